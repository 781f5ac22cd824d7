/*
 * Tests that a StackView keeps its stack right when pages are deleted, removed, reparented, made
 * current or added by other means than its own push and pop. A test builds a named stack with
 * StackFixture, attaches a Recorder only then so that the building is not logged, makes the
 * change, and compares the logged signals in their exact order. Then namesOnStack or verifyAtRest
 * compares what is left with the QStackedWidget pages. The last test takes an item out of a pop or
 * push and checks that the view lets go of it.
 */
#include "TestRunner.h"

#include "StackViewTestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QVBoxLayout>

using namespace stackviewtest;

class StackViewOutsideChangesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deletedItems_data();
    void deletedItems();
    void pageRemovedThroughBase();
    void bringToTop_data();
    void bringToTop();
    void ignoredCurrentChanges();
    void adoption_data();
    void adoption();
    void itemsTakenByTheApplication_data();
    void itemsTakenByTheApplication();
};

namespace {

// Lists the items from bottom to top. The loop runs over depth(), not count(), so a page that was
// added but is no item yet does not appear.
QStringList namesOnStack(const StackView &view)
{
    QStringList names;
    for (int i = 0; i < view.depth(); ++i)
        names.append(nameOf(view.itemAt(i)));
    return names;
}

// Checks that the top item, and nothing else, is shown. QCOMPARE returns only from this helper:
// after a failure here the calling test is marked failed but still runs on.
void verifyAtRest(const StackFixture &f)
{
    QWidget *top = f.view->currentItem();
    if (top) {
        QCOMPARE(f.view->currentWidget(), top);
        QCOMPARE(f.view->itemStatus(top), Status::Active);
    }
    // Includes pages that are not items. With an empty stack top is null, and every page left must
    // be invisible.
    for (int i = 0; i < f.view->count(); ++i)
        QCOMPARE(f.view->widget(i)->isVisible(), f.view->widget(i) == top);
}

// Counts the moves and resizes of a widget.
class GeometryWatch : public QObject
{
public:
    int changes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            ++changes;
        return false;
    }
};

} // namespace

void StackViewOutsideChangesTest::deletedItems_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("after");
    // Deleting the top uncovers A, which turns Active before the new depth is reported; B itself
    // gets no line.
    QTest::newRow("current") << "B"
                             << QStringList { "itemStatusChanged(A,Active)", "depthChanged(1)",
                                    "currentItemChanged(A)" }
                             << QStringList { "A" };
    // B stays on top and Active, so neither a status line nor currentItemChanged is expected.
    QTest::newRow("initial") << "A" << QStringList { "depthChanged(1)", "initialItemChanged(B)" }
                             << QStringList { "B" };
}

void StackViewOutsideChangesTest::deletedItems()
{
    QFETCH(QString, deleted);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, after);
    StackFixture f;
    f.build({ "A", "B" });
    Recorder recorder(f.view);
    delete f.page(deleted);
    QCOMPARE(recorder.lines, expected);
    QCOMPARE(namesOnStack(*f.view), after);
    verifyAtRest(f);
}

void StackViewOutsideChangesTest::pageRemovedThroughBase()
{
    StackFixture f;
    f.build({ "A", "B" });
    Recorder recorder(f.view);
    // QStackedWidget::removeWidget() takes the page out of the layout but leaves it a child of the
    // widget, hence the unchanged parent below.
    f.view->removeWidget(f.page("A"));
    QCOMPARE(recorder.lines,
        QStringList({ "itemStatusChanged(A,Inactive)", "depthChanged(1)", "initialItemChanged(B)" }));
    QCOMPARE(namesOnStack(*f.view), QStringList({ "B" }));
    QCOMPARE(f.page("A")->parentWidget(), f.view.data()); // not released
    QVERIFY(f.page("A")->isHidden());
    verifyAtRest(f);

    // Moved to another parent: the same, and it is no longer the view's to release.
    recorder.reset();
    // The stack is now B, C with B at the bottom, so taking B away makes C the initial item.
    f.build({ "C" });
    recorder.reset();
    f.page("B")->setParent(f.holder);
    QCOMPARE(recorder.lines,
        QStringList({ "itemStatusChanged(B,Inactive)", "depthChanged(1)", "initialItemChanged(C)" }));
    delete f.view.data();
    QVERIFY(f.page("B"));
    QCOMPARE(f.page("B")->parentWidget(), f.holder);
}

void StackViewOutsideChangesTest::bringToTop_data()
{
    QTest::addColumn<bool>("throughBase");
    QTest::newRow("view slot") << false;
    QTest::newRow("base class") << true;
}

void StackViewOutsideChangesTest::bringToTop()
{
    QFETCH(bool, throughBase);
    StackFixture f;
    f.build({ "A", "B", "C" });
    Recorder recorder(f.view);
    const int page = f.view->QStackedWidget::indexOf(f.page("A"));
    // setCurrentIndex() is not virtual in QStackedWidget: through the base pointer the base's
    // version runs, and the view has to follow.
    if (throughBase)
        static_cast<QStackedWidget *>(f.view.data())->setCurrentIndex(page);
    else
        f.view->setCurrentIndex(page);
    // The chosen item moves to the top and the others keep their order. The depth stays 3, so
    // depthChanged is not expected; the initial item changes because A was at the bottom.
    QCOMPARE(namesOnStack(*f.view), QStringList({ "B", "C", "A" }));
    QCOMPARE(recorder.lines,
        QStringList({ "itemStatusChanged(C,Inactive)", "itemStatusChanged(A,Active)", "initialItemChanged(B)",
            "currentItemChanged(A)" }));
    verifyAtRest(f);

    // The present top again: nothing changes.
    recorder.reset();
    f.view->setCurrentWidget(f.page("A"));
    QVERIFY(recorder.lines.isEmpty());
    QCOMPARE(f.page("A")->geometry(), QRect(0, 0, 800, 600));
}

void StackViewOutsideChangesTest::ignoredCurrentChanges()
{
    StackFixture f;
    f.build({ "A", "B" });
    Recorder recorder(f.view);
    f.view->setCurrentIndex(5);
    f.view->setCurrentIndex(-1);
    f.view->setCurrentWidget(f.page("X")); // not a page
    f.view->setCurrentWidget(nullptr);
    QVERIFY(recorder.lines.isEmpty());

    // Ten seconds keep the push of C running during the next calls. Until it ends, a request to
    // raise A must change nothing.
    f.view->setTransitionDuration(10000);
    QVERIFY(f.view->push(f.page("C")));
    recorder.reset();
    f.view->setCurrentWidget(f.page("A"));
    QVERIFY(recorder.lines.isEmpty());
    QCOMPARE(namesOnStack(*f.view), QStringList({ "A", "B", "C" }));
}

void StackViewOutsideChangesTest::adoption_data()
{
    QTest::addColumn<QStringList>("stack");
    QTest::addColumn<bool>("throughBase");
    QTest::addColumn<QStringList>("expected");

    // QStackedWidget makes its first page current by itself, so addWidget() alone causes the
    // adoption and throughBase is not used in this row.
    QTest::newRow("first page of an empty view")
        << QStringList {} << true
        << QStringList { "itemPushed(X)", "depthChanged(1)", "initialItemChanged(X)", "currentItemChanged(X)",
               "itemStatusChanged(X,Active)" };
    // A page made current while another item is on top joins as the visible, active top.
    const QStringList onTop = { "itemPushed(X)", "depthChanged(3)", "currentItemChanged(X)",
        "itemStatusChanged(B,Inactive)", "itemStatusChanged(X,Active)" };
    QTest::newRow("view slot, over B") << QStringList { "A", "B" } << false << onTop;
    QTest::newRow("base class, over B") << QStringList { "A", "B" } << true << onTop;
}

void StackViewOutsideChangesTest::adoption()
{
    QFETCH(QStringList, stack);
    QFETCH(bool, throughBase);
    QFETCH(QStringList, expected);

    StackFixture f;
    f.build(stack);
    // Must exist before addWidget(): with an empty stack the expected lines are logged inside that
    // call.
    Recorder recorder(f.view);
    QWidget *page = f.page("X");
    const int index = f.view->addWidget(page); // a page, not yet an item
    if (!stack.isEmpty()) {
        QVERIFY(recorder.lines.isEmpty());
        QVERIFY(!f.view->contains(page));
        if (throughBase)
            static_cast<QStackedWidget *>(f.view.data())->setCurrentIndex(index);
        else
            f.view->setCurrentIndex(index);
    }
    QCOMPARE(recorder.lines, expected);
    QCOMPARE(f.view->currentItem(), page);
    verifyAtRest(f);

    // Adopted pages are borrowed: they survive the view.
    delete f.view.data();
    QVERIFY(f.page("X"));
    QCOMPARE(f.page("X")->parentWidget(), nullptr);
}

ZUZEZUZA_TEST(StackViewOutsideChangesTest);

#include "tst_stackviewoutsidechanges.moc"

void StackViewOutsideChangesTest::itemsTakenByTheApplication_data()
{
    QTest::addColumn<Type>("type");
    QTest::addColumn<bool>("pop"); // otherwise a push of B onto A
    QTest::addColumn<QString>("taken");
    QTest::addColumn<bool>("inPoppedSlot"); // otherwise while the transition runs
    QTest::addColumn<WidgetOwnership>("ownership");
    QTest::newRow("kept in itemPopped, owned") << Type::SlideFade << true << "B" << true << WidgetOwnership::Owned;
    // An Immediate pop has no running phase in which the page could be taken, so the slot is the
    // only chance.
    QTest::newRow("kept in itemPopped, borrowed, no animation")
        << Type::Immediate << true << "B" << true << WidgetOwnership::Borrowed;
    QTest::newRow("outgoing of a pop, owned") << Type::ScaleFade << true << "B" << false << WidgetOwnership::Owned;
    QTest::newRow("outgoing of a pop, borrowed")
        << Type::SlideFade << true << "B" << false << WidgetOwnership::Borrowed;
    // With B popped and A taken no item is left, so verifyAtRest() meets an empty stack.
    QTest::newRow("incoming of a pop") << Type::SlideFade << true << "A" << false << WidgetOwnership::Owned;
    QTest::newRow("outgoing of a push") << Type::SlideFade << false << "A" << false << WidgetOwnership::Owned;
    QTest::newRow("incoming of a push") << Type::ScaleFade << false << "B" << false << WidgetOwnership::Owned;
}

void StackViewOutsideChangesTest::itemsTakenByTheApplication()
{
    // A page moved to another parent stays with that parent, as a QStackedWidget's page does: the
    // view neither drives nor fades it any longer, and does not release or delete it at the end.
    QFETCH(Type, type);
    QFETCH(bool, pop);
    QFETCH(QString, taken);
    QFETCH(bool, inPoppedSlot);
    QFETCH(WidgetOwnership, ownership);
    StackFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.build(pop ? QStringList { "A", "B" } : QStringList { "A" }, ownership);
    f.view->setTransitionType(type);
    f.view->setTransitionDuration(150);
    auto *shelf = new QWidget(f.window.get());
    shelf->setGeometry(0, 0, 200, 300);
    auto *shelfLayout = new QVBoxLayout(shelf);
    shelf->show();
    const QPointer<QWidget> page = f.page(taken);
    // Also the context of the connection below: it is destroyed before the fixture, so the lambda
    // cannot run later with references to dead locals.
    GeometryWatch watch;
    const auto take = [&] {
        shelfLayout->addWidget(page);
        page->show();
        // Places the page at once. Otherwise the layout would do so later from a posted event, and
        // the filter installed next would count it.
        shelfLayout->activate();
        page->installEventFilter(&watch);
    };
    if (inPoppedSlot)
        connect(f.view, &StackView::itemPopped, &watch, [&](QWidget *item) {
            if (item == page)
                take();
        });

    QVERIFY(pop ? f.view->pop() : f.view->push(f.page("B"), ownership));
    if (!inPoppedSlot) {
        QVERIFY(f.view->busy());
        take();
        QVERIFY(!page->graphicsEffect());
    }
    QTRY_VERIFY(!f.view->busy());
    // Runs any pending deleteLater() now, so that a deletion the view had scheduled for the page
    // shows in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(page);
    QCOMPARE(page->parentWidget(), shelf);
    QCOMPARE(shelfLayout->indexOf(page), 0);
    QVERIFY(!page->graphicsEffect());
    QCOMPARE(watch.changes, 0);
    QCOMPARE(f.view->indexOf(page), -1);
    verifyAtRest(f);
}
