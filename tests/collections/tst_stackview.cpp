/*
 * Tests StackView apart from the order of its signals: defaults, setters, lookups, size hints, the
 * keys that go back, layout on resize and the tracking of item positions. The key tests put the
 * view into a parent that notes what it receives, so a handled key and a passed one can be told
 * apart. Where a test needs a running transition it sets a duration of ten seconds; where a
 * transition would be in the way it uses the immediate type, with which an operation is over when
 * the call returns.
 */
#include "TestRunner.h"

#include "StackViewTestSupport.h"

#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QStackedWidget>

using namespace stackviewtest;

class StackViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void settersEmitOnlyOnChange();
    void queries();
    void sizeHints();
    void backKeys_data();
    void backKeys();
    void backKeyDuringTransitionIsSwallowed();
    void resizeLaysOutItems();
    void positionsFollowEveryChange();
};

namespace {

// Records the keys that reach it, so that a key the view passes on can be seen arriving.
class KeySink : public QWidget
{
public:
    using QWidget::QWidget;
    QList<int> keys;

protected:
    // The base class is not called, so the event stays accepted and travels no further up.
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

class Hinted : public QWidget
{
public:
    QSize hint;
    QSize minimum;
    QSize sizeHint() const override { return hint; }
    QSize minimumSizeHint() const override { return minimum; }
};

} // namespace

void StackViewTest::defaults()
{
    StackView view;
    QCOMPARE(view.depth(), 0);
    QVERIFY(!view.currentItem());
    QVERIFY(!view.initialItem());
    QVERIFY(!view.busy());
    QVERIFY(!view.canPop());
    QCOMPARE(view.transitionDuration(), 250);
    QCOMPARE(view.transitionType(), Type::SlideFade);
    QCOMPARE(view.orientation(), Qt::Horizontal);
    QVERIFY(view.transitionAnimationEnabled());
    QCOMPARE(view.defaultItemOwnership(), WidgetOwnership::Owned);
    QCOMPARE(view.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(view.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(view.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    const QMetaObject &meta = StackView::staticMetaObject;
    // For an enum the meta-object does not know, the index is -1 and keyToValue() returns -1, so
    // these lines check the registration as well as the numbers.
    const QMetaEnum operation = meta.enumerator(meta.indexOfEnumerator("StackViewTransitionOperation"));
    QCOMPARE(operation.keyToValue("None"), 4);
    QCOMPARE(meta.enumerator(meta.indexOfEnumerator("StackViewItemStatus")).keyToValue("Deactivating"), 3);
    QCOMPARE(meta.enumerator(meta.indexOfEnumerator("StackViewTransitionType")).keyToValue("Immediate"), 2);
}

void StackViewTest::settersEmitOnlyOnChange()
{
    StackView view;
    QSignalSpy orientation(&view, &StackView::orientationChanged);
    QSignalSpy duration(&view, &StackView::transitionDurationChanged);
    QSignalSpy type(&view, &StackView::transitionTypeChanged);
    QSignalSpy ownership(&view, &StackView::defaultItemOwnershipChanged);
    QSignalSpy enabled(&view, &StackView::transitionAnimationEnabledChanged);

    view.setOrientation(Qt::Horizontal);
    view.setTransitionDuration(250);
    view.setTransitionType(Type::SlideFade);
    view.setDefaultItemOwnership(WidgetOwnership::Owned);
    view.setTransitionAnimationEnabled(true);
    QCOMPARE(orientation.size() + duration.size() + type.size() + ownership.size() + enabled.size(), 0);

    view.setOrientation(Qt::Vertical);
    // A negative duration is raised to 0 before it is stored and emitted: -5 turns 250 into 0, and
    // the signal carries 0.
    view.setTransitionDuration(-5);
    view.setTransitionType(Type::ScaleFade);
    view.setDefaultItemOwnership(WidgetOwnership::Borrowed);
    view.setTransitionAnimationEnabled(false);
    QCOMPARE(view.transitionDuration(), 0);
    QCOMPARE(duration.takeFirst().at(0).toInt(), 0);
    QCOMPARE(orientation.size(), 1);
    QCOMPARE(type.size(), 1);
    QCOMPARE(ownership.size(), 1);
    QCOMPARE(enabled.size(), 1);
    // takeFirst() has emptied the spy. -1 becomes 0 again, which is no change, so the spy must
    // stay empty.
    view.setTransitionDuration(-1);
    QCOMPARE(duration.size(), 0);

    // Properties reach the same setters through the meta-object system.
    QVERIFY(view.setProperty("transitionType", QVariant::fromValue(Type::Immediate)));
    QCOMPARE(view.transitionType(), Type::Immediate);
}

void StackViewTest::queries()
{
    StackFixture f;
    f.build({ "A", "B" });
    QCOMPARE(f.view->itemAt(-1), nullptr);
    QCOMPARE(f.view->itemAt(2), nullptr);
    QCOMPARE(f.view->itemAt(0), f.page("A"));
    QCOMPARE(f.view->indexOf(nullptr), -1);
    QCOMPARE(f.view->indexOf(f.page("B")), 1);
    QCOMPARE(f.view->indexOf(f.page("X")), -1);
    QVERIFY(f.view->contains(f.page("A")));
    QVERIFY(!f.view->contains(f.page("X")));
    // An item that is not on the stack reports the same status as one below the top, so it takes
    // contains() or indexOf() to tell them apart.
    QCOMPARE(f.view->itemStatus(f.page("X")), Status::Inactive);
    QCOMPARE(f.view->itemStatus(f.page("A")), Status::Inactive);
    QCOMPARE(f.view->itemStatus(f.page("B")), Status::Active);
    QVERIFY(f.view->canPop());
    QCOMPARE(f.view->property("initialItem").value<QWidget *>(), f.page("A"));

    // Writing initialItem goes through setInitialItem with the default ownership.
    f.view->setDefaultItemOwnership(WidgetOwnership::Borrowed);
    QVERIFY(f.view->setProperty("initialItem", QVariant::fromValue<QWidget *>(f.page("X"))));
    QCOMPARE(f.view->depth(), 1);
    QCOMPARE(f.view->currentItem(), f.page("X"));
    QCOMPARE(f.page("A")->parentWidget(), nullptr);
}

void StackViewTest::sizeHints()
{
    StackView view;
    QCOMPARE(view.sizeHint(), QSize(360, 240));
    QCOMPARE(view.minimumSizeHint(), QSize(120, 80));

    auto *page = new Hinted;
    page->hint = QSize(500, 0);
    page->minimum = QSize(200, 150);
    view.push(page, WidgetOwnership::Owned);
    QCOMPARE(view.sizeHint(), QSize(360, 240)); // a dimension of 0 falls back as a whole
    QCOMPARE(view.minimumSizeHint(), QSize(200, 150));
    // The view is not told of this change, so the new answer shows that it asks the current item
    // again instead of keeping an earlier hint.
    page->hint = QSize(500, 300);
    QCOMPARE(view.sizeHint(), QSize(500, 300));
}

void StackViewTest::backKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("goesBack");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Back") << int(Qt::Key_Back) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    QTest::newRow("Alt+Shift+Left") << int(Qt::Key_Left)
                                    << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier) << true;
    QTest::newRow("Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false;
}

void StackViewTest::backKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, goesBack);

    KeySink sink;
    sink.resize(800, 600);
    auto *view = new StackView(&sink);
    // With an animated type the second push would leave the view busy, and the key would be
    // swallowed instead of popping.
    view->setTransitionType(Type::Immediate);
    view->resize(800, 600);
    QWidget *a = new QWidget;
    QWidget *b = new QWidget;
    view->push(a);

    // One item: nothing to go back to, the key reaches the parent.
    QTest::keyClick(view, Qt::Key(key), modifiers);
    // Only the key under test is counted, as keyClick() also sends presses of the modifier keys,
    // which may reach the sink as well.
    QCOMPARE(sink.keys.count(key), 1);

    view->push(b);
    sink.keys.clear();
    QTest::keyClick(view, Qt::Key(key), modifiers);
    QCOMPARE(view->depth(), goesBack ? 1 : 2);
    QCOMPARE(sink.keys.count(key), goesBack ? 0 : 1);
}

void StackViewTest::backKeyDuringTransitionIsSwallowed()
{
    KeySink sink;
    sink.resize(800, 600);
    auto *view = new StackView(&sink);
    view->resize(800, 600);
    // The first push has nothing to move out and completes at once; the second is still running
    // when the key arrives.
    view->setTransitionDuration(10000);
    view->push(new QWidget);
    view->push(new QWidget);
    QVERIFY(view->busy());
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    // If the view ignored the key while busy, Qt would offer it to the parent, which might then go
    // back on its own account in mid-transition.
    QVERIFY(!sink.keys.contains(Qt::Key_Left));
    QCOMPARE(view->depth(), 2);
    QVERIFY(view->busy());
}

void StackViewTest::resizeLaysOutItems()
{
    StackFixture f;
    f.build({ "A", "B" });
    f.view->resize(640, 480);
    // At rest the hidden item below the top is resized as well, so it has the right size before it
    // is shown again.
    QCOMPARE(f.page("B")->geometry(), QRect(0, 0, 640, 480));
    QCOMPARE(f.page("A")->geometry(), QRect(0, 0, 640, 480));
    QVERIFY(f.page("B")->isVisible());
    QVERIFY(f.page("A")->isHidden());

    // During a transition the incoming item is placed on the new size; the outgoing one stays shown
    // for the animation.
    f.view->setTransitionDuration(10000);
    QVERIFY(f.view->push(f.page("C")));
    f.view->resize(700, 500);
    QCOMPARE(f.page("C")->geometry(), QRect(0, 0, 700, 500));
    QVERIFY(f.page("B")->isVisible());
    QVERIFY(f.page("A")->isHidden());
    // Turning animation off ends the running transition at once, so the outgoing item is hidden
    // without waiting for the ten seconds to pass.
    f.view->setTransitionAnimationEnabled(false);
    QVERIFY(f.page("B")->isHidden());
}

// The view keeps each item's position at hand; every way the stack changes, in the middle as at the
// top, must leave indexOf(), contains() and itemStatus() telling the stack as it is.
void StackViewTest::positionsFollowEveryChange()
{
    StackFixture f;
    f.build({ "A", "B", "C", "D" });
    // Gives false at the first mismatch, so the QVERIFY around the call points to the step that
    // failed. It compares the names from bottom to top, indexOf() as the inverse of itemAt(), and
    // the status, where only the top may be active. Pages that are not expected must be unknown to
    // the view; deleted ones are skipped, as their pointer is null.
    const auto check = [&](const QStringList &expected) {
        QStringList names;
        for (int i = 0; i < f.view->depth(); ++i) {
            QWidget *item = f.view->itemAt(i);
            names << nameOf(item);
            if (f.view->indexOf(item) != i)
                return false;
            const bool top = i == f.view->depth() - 1;
            if (f.view->itemStatus(item) != (top ? Status::Active : Status::Inactive))
                return false;
        }
        for (auto &[name, page] : f.pages) {
            if (page && !expected.contains(name) && (f.view->contains(page) || f.view->indexOf(page) != -1))
                return false;
        }
        return names == expected;
    };
    QVERIFY(check({ "A", "B", "C", "D" }));
    // Called through the base class, this moves B to the top instead of taking off what lies above
    // it: A, B, C, D becomes A, C, D, B.
    static_cast<QStackedWidget *>(f.view.data())->setCurrentWidget(f.page("B"));
    QVERIFY(check({ "A", "C", "D", "B" }));
    // A deletion from outside, in the middle of the stack: D goes from index 2 to 1 and B from 3
    // to 2.
    delete f.page("C");
    QVERIFY(check({ "A", "D", "B" }));
    QVERIFY(f.view->replace(0, f.page("X"), WidgetOwnership::Borrowed));
    QVERIFY(check({ "X", "D", "B" }));
    // The operations from here on change the top. With an animated type the top would still be
    // activating when check() looks at it, and the next operation would be refused.
    f.view->setTransitionType(Type::Immediate);
    QVERIFY(f.view->pop());
    QVERIFY(check({ "X", "D" }));
    QVERIFY(f.view->push(f.page("B"), WidgetOwnership::Borrowed));
    QVERIFY(check({ "X", "D", "B" }));
    QVERIFY(f.view->popToItem(f.page("X")));
    QVERIFY(check({ "X" }));
    QVERIFY(f.view->push({ f.page("A"), f.page("B") }, WidgetOwnership::Borrowed));
    QVERIFY(check({ "X", "A", "B" }));
    // Removal through the base class must close the gap too: B goes from index 2 to 1.
    static_cast<QStackedWidget *>(f.view.data())->removeWidget(f.page("A"));
    QVERIFY(check({ "X", "B" }));
    QVERIFY(f.view->setInitialItem(f.page("Y"), WidgetOwnership::Borrowed));
    QVERIFY(check({ "Y" }));
    QVERIFY(f.view->clear());
    QVERIFY(check({}));
}

ZUZEZUZA_TEST(StackViewTest);

#include "tst_stackview.moc"
