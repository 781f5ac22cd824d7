/*
 * Tests what StackView does while it navigates. The main table names a starting stack, an
 * operation as text and the signals expected in order; run() turns the text into a call, a
 * recorder writes the signals down, and a mark shows which of them came before the call returned.
 * The other tests cover operations that must be refused, slots that start an operation or delete
 * an item or the view in the middle of one, parents that would form a loop, and what becomes of a
 * widget when the stack lets it go under each ownership.
 */
#include "TestRunner.h"

#include "StackViewTestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace stackviewtest;

class StackViewNavigationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalOrder_data();
    void signalOrder();
    void refusals();
    void operationsFromSlotsAreRefusedUntilFinished();
    void slotDeletingArrivingItemEndsPopWithoutTransition();
    void slotDeletingViewEndsOperation_data();
    void slotDeletingViewEndsOperation();
    void parentCyclesAreRefused();
    void setInitialItemKeepsPresentOwnedItem();
    void releasedByOwnership();
    void otherOwnershipReleasesAsBorrowed();
};

namespace {

// "push X", "push X,Y", "pop", "popToItem A", "popToRoot", "replace X", "replace 0 X", "clear",
// "setInitialItem X".
bool run(StackFixture &f, const QString &operation)
{
    const QStringList words = operation.split(u' ');
    const QString verb = words.at(0);
    // The list form has to be tested before the plain one, which would look for a single page
    // named "X,Y".
    if (verb == u"push" && words.at(1).contains(u',')) {
        QList<QWidget *> items;
        for (const QString &name : words.at(1).split(u','))
            items.append(f.page(name));
        return f.view->push(items, WidgetOwnership::Borrowed);
    }
    if (verb == u"push")
        return f.view->push(f.page(words.at(1)), WidgetOwnership::Borrowed);
    if (verb == u"pop")
        return f.view->pop();
    if (verb == u"popToItem")
        return f.view->popToItem(f.page(words.at(1)));
    if (verb == u"popToRoot")
        return f.view->popToRoot();
    // Three words mean that an index comes first: "replace 0 X" calls replace(0, X). This goes
    // before the next branch, which would take "0" for the name of a page.
    if (verb == u"replace" && words.size() == 3)
        return f.view->replace(words.at(1).toInt(), f.page(words.at(2)), WidgetOwnership::Borrowed);
    if (verb == u"replace")
        return f.view->replace(f.page(words.at(1)), WidgetOwnership::Borrowed);
    if (verb == u"clear")
        return f.view->clear();
    if (verb == u"setInitialItem")
        return f.view->setInitialItem(f.page(words.at(1)), WidgetOwnership::Borrowed);
    // Ends the test program, so a misspelt row cannot pass for a refused operation.
    qFatal("unknown operation");
}

QStringList stackNames(const StackView &view)
{
    QStringList names;
    for (int i = 0; i < view.depth(); ++i)
        names.append(nameOf(view.itemAt(i)));
    return names;
}

} // namespace

void StackViewNavigationTest::signalOrder_data()
{
    QTest::addColumn<QStringList>("stack");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<QStringList>("expected"); // "|" marks where the operation returned
    QTest::addColumn<QStringList>("after");

    // The lines up to the return of an animated push. The new item is announced before any status
    // changes, and the transition starts last, when busy is already true.
    const QStringList push
        = { "itemPushed(X)", "depthChanged(3)", "currentItemChanged(X)", "itemStatusChanged(B,Deactivating)",
              "itemStatusChanged(X,Activating)", "busyChanged(true)", "transitionStarted(Push,B,X)" };
    // An animated and an immediate push end with the same lines; only the place of the mark
    // differs. The arriving item turns active before the leaving one turns inactive, and busy is
    // false before the finish is announced.
    const QStringList pushEnd = { "itemStatusChanged(X,Active)", "itemStatusChanged(B,Inactive)",
        "busyChanged(false)", "transitionFinished(Push,B,X)" };
    QTest::newRow("push, animated") << QStringList { "A", "B" } << "push X" << true
                                    << push + QStringList { "|" } + pushEnd << QStringList { "A", "B", "X" };
    QTest::newRow("push, immediate") << QStringList { "A", "B" } << "push X" << false
                                     << push + pushEnd + QStringList { "|" } << QStringList { "A", "B", "X" };

    // With no item to move out the transition does not outlast the call, so all its lines lie
    // before the mark although the row is animated.
    QTest::newRow("first push completes at once")
        << QStringList {} << "push A" << true
        << QStringList { "itemPushed(A)", "depthChanged(1)", "initialItemChanged(A)", "currentItemChanged(A)",
               "itemStatusChanged(A,Activating)", "busyChanged(true)", "transitionStarted(Push,null,A)",
               "itemStatusChanged(A,Active)", "busyChanged(false)", "transitionFinished(Push,null,A)", "|" }
        << QStringList { "A" };

    // Each item is announced, but depth and current item change once: depth goes from 1 to 3 in a
    // single step, and X, which ends up below the top, has no status line at all.
    QTest::newRow("push list, animated")
        << QStringList { "A" } << "push X,Y" << true
        << QStringList { "itemPushed(X)", "itemPushed(Y)", "depthChanged(3)", "currentItemChanged(Y)",
               "itemStatusChanged(A,Deactivating)", "itemStatusChanged(Y,Activating)", "busyChanged(true)",
               "transitionStarted(Push,A,Y)", "|", "itemStatusChanged(Y,Active)",
               "itemStatusChanged(A,Inactive)", "busyChanged(false)", "transitionFinished(Push,A,Y)" }
        << QStringList { "A", "X", "Y" };

    // Unlike in a push, the statuses change before the item is announced as popped.
    const QStringList pop
        = { "itemStatusChanged(B,Deactivating)", "itemStatusChanged(A,Activating)", "itemPopped(B)",
              "depthChanged(1)", "currentItemChanged(A)", "busyChanged(true)", "transitionStarted(Pop,B,A)" };
    // B takes part in the transition, so it is held until the end and released after it turns
    // inactive, yet before busy turns false.
    const QStringList popEnd = { "itemStatusChanged(A,Active)", "itemStatusChanged(B,Inactive)",
        "released(B)", "busyChanged(false)", "transitionFinished(Pop,B,A)" };
    QTest::newRow("pop, animated") << QStringList { "A", "B" } << "pop" << true
                                   << pop + QStringList { "|" } + popEnd << QStringList { "A" };
    QTest::newRow("pop, immediate") << QStringList { "A", "B" } << "pop" << false
                                    << pop + popEnd + QStringList { "|" } << QStringList { "A" };

    // Items leave from the top down: D, C, B. C and B take no part in the transition from D to A,
    // so they turn inactive and are released before it starts, while D is held until the end.
    const QStringList popTo = { "itemStatusChanged(D,Deactivating)", "itemPopped(D)",
        "itemStatusChanged(C,Deactivating)", "itemPopped(C)", "itemStatusChanged(B,Deactivating)",
        "itemPopped(B)", "itemStatusChanged(A,Activating)", "depthChanged(1)", "currentItemChanged(A)",
        "itemStatusChanged(C,Inactive)", "released(C)", "itemStatusChanged(B,Inactive)", "released(B)",
        "busyChanged(true)", "transitionStarted(Pop,D,A)" };
    const QStringList popToEnd = { "itemStatusChanged(A,Active)", "itemStatusChanged(D,Inactive)",
        "released(D)", "busyChanged(false)", "transitionFinished(Pop,D,A)" };
    QTest::newRow("popToItem, animated") << QStringList { "A", "B", "C", "D" } << "popToItem A" << true
                                         << popTo + QStringList { "|" } + popToEnd << QStringList { "A" };
    QTest::newRow("popToRoot, immediate") << QStringList { "A", "B", "C", "D" } << "popToRoot" << false
                                          << popTo + popToEnd + QStringList { "|" } << QStringList { "A" };

    const QStringList replaceTop
        = { "itemReplaced(B,X)", "currentItemChanged(X)", "itemStatusChanged(B,Deactivating)",
              "itemStatusChanged(X,Activating)", "busyChanged(true)", "transitionStarted(Replace,B,X)" };
    const QStringList replaceTopEnd = { "itemStatusChanged(X,Active)", "itemStatusChanged(B,Inactive)",
        "released(B)", "busyChanged(false)", "transitionFinished(Replace,B,X)" };
    QTest::newRow("replace top, animated")
        << QStringList { "A", "B" } << "replace X" << true << replaceTop + QStringList { "|" } + replaceTopEnd
        << QStringList { "A", "X" };
    QTest::newRow("replace top, immediate")
        << QStringList { "A", "B" } << "replace X" << false
        << replaceTop + replaceTopEnd + QStringList { "|" } << QStringList { "A", "X" };
    // The top item B is not touched, so there is no transition and no busy phase, and A is
    // released within the call. As A was the bottom item, the initial item changes with it.
    QTest::newRow("replace below the top") << QStringList { "A", "B" } << "replace 0 X" << true
                                           << QStringList { "itemReplaced(A,X)", "initialItemChanged(X)",
                                                  "itemStatusChanged(A,Deactivating)", "released(A)", "|" }
                                           << QStringList { "X", "B" };

    // Items leave from the bottom up, the reverse of popToItem, and each is finished with before
    // the next begins. Nothing arrives, so the Clear transition starts and ends inside the call
    // even in an animated row; it still names B as its source, although B has been released by
    // then.
    QTest::newRow("clear") << QStringList { "A", "B" } << "clear" << true
                           << QStringList { "itemStatusChanged(A,Deactivating)",
                                  "itemStatusChanged(A,Inactive)", "itemPopped(A)", "released(A)",
                                  "itemStatusChanged(B,Deactivating)", "itemStatusChanged(B,Inactive)",
                                  "itemPopped(B)", "released(B)", "depthChanged(0)",
                                  "initialItemChanged(null)", "currentItemChanged(null)", "busyChanged(true)",
                                  "transitionStarted(Clear,B,null)", "busyChanged(false)",
                                  "transitionFinished(Clear,B,null)", "|" }
                           << QStringList {};

    // The old items go without a status or itemPopped line, and X is active straight away, with no
    // Activating step and no transition.
    QTest::newRow("setInitialItem") << QStringList { "A", "B" } << "setInitialItem X" << true
                                    << QStringList { "released(A)", "released(B)", "itemPushed(X)",
                                           "depthChanged(1)", "initialItemChanged(X)",
                                           "currentItemChanged(X)", "itemStatusChanged(X,Active)", "|" }
                                    << QStringList { "X" };
}

void StackViewNavigationTest::signalOrder()
{
    QFETCH(QStringList, stack);
    QFETCH(QString, operation);
    QFETCH(bool, animated);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, after);

    StackFixture f;
    f.build(stack);
    f.view->setTransitionType(animated ? Type::SlideFade : Type::Immediate);
    // Made after the starting stack is built, so the signals of the setup are not among the lines.
    Recorder recorder(f.view);
    for (const auto &[name, page] : f.pages)
        recorder.watch(page);

    QVERIFY(run(f, operation));
    recorder.mark(QStringLiteral("|"));
    // A row whose last line is the mark is over when the call returns. Waiting there for a finish
    // would fail the rows that replace below the top or set the initial item, since they run no
    // transition.
    if (expected.last() != u"|")
        QTRY_VERIFY(recorder.finished == 1);
    QCOMPARE(recorder.lines, expected);

    QCOMPARE(stackNames(*f.view), after);
    QVERIFY(!f.view->busy());
    // At rest only the top item is shown, on the whole view, as the base's current page.
    if (QWidget *top = f.view->currentItem()) {
        QCOMPARE(f.view->currentWidget(), top);
        QCOMPARE(top->geometry(), QRect(0, 0, 800, 600));
        QCOMPARE(f.view->itemStatus(top), Status::Active);
        QVERIFY(!top->graphicsEffect());
    }
    // After a clear there is no current item, so no page may be visible. Released pages count as
    // well: one that lost its parent and stayed visible would be a window of its own.
    for (const auto &[name, page] : f.pages)
        QCOMPARE(page->isVisible(), page == f.view->currentItem());
}

void StackViewNavigationTest::refusals()
{
    StackFixture f;
    Recorder recorder(f.view);
    QVERIFY(!f.view->pop());
    QVERIFY(!f.view->popToRoot());
    QVERIFY(f.view->clear()); // nothing to clear is not a refusal
    QVERIFY(!f.view->push(nullptr));
    QVERIFY(!f.view->push(QList<QWidget *> {}, WidgetOwnership::Borrowed));
    QVERIFY(recorder.lines.isEmpty());

    f.build({ "A" });
    recorder.reset();
    // pop() refuses to take the last item, while popToRoot() succeeds with nothing to do, because
    // the root is already on top.
    QVERIFY(!f.view->pop());
    QVERIFY(f.view->popToRoot());
    QVERIFY(!f.view->push(f.page("A")));
    QVERIFY(!f.view->replace(f.page("A")));
    QVERIFY(!f.view->replace(1, f.page("X"), WidgetOwnership::Borrowed));
    QVERIFY(!f.view->replace(-1, f.page("X"), WidgetOwnership::Borrowed));
    QVERIFY(!f.view->popToItem(f.page("X")));
    // A list is taken whole or not at all: one entry that is already on the stack, listed twice or
    // null refuses the others with it.
    QVERIFY(!f.view->push({ f.page("X"), f.page("A") }, WidgetOwnership::Borrowed));
    QVERIFY(!f.view->push({ f.page("X"), f.page("X") }, WidgetOwnership::Borrowed));
    QVERIFY(!f.view->push({ f.page("X"), nullptr }, WidgetOwnership::Borrowed));
    QVERIFY(recorder.lines.isEmpty());
    QCOMPARE(f.view->depth(), 1);
    // X still has its old parent, so a list must be checked in full before any widget in it is
    // reparented.
    QCOMPARE(f.page("X")->parentWidget(), f.holder);

    // While a transition runs every operation is refused and nothing is queued.
    QVERIFY(f.view->push(f.page("B")));
    QVERIFY(f.view->busy());
    QVERIFY(!f.view->push(f.page("X")));
    QVERIFY(!f.view->pop());
    QVERIFY(!f.view->clear());
    QVERIFY(!f.view->setInitialItem(f.page("X")));
    QVERIFY(!f.view->replace(f.page("X")));
    QTRY_VERIFY(!f.view->busy());
    QCOMPARE(stackNames(*f.view), QStringList({ "A", "B" }));

    // pop(item) pops to a named item and pop(nullptr) pops the top; setInitialItem(nullptr) clears.
    f.view->setTransitionType(Type::Immediate);
    QVERIFY(f.view->push({ f.page("C"), f.page("D") }, WidgetOwnership::Borrowed));
    // X is not on the stack, so nothing is popped; pop(B) then takes off D and C and leaves B on
    // top.
    QVERIFY(!f.view->pop(f.page("X")));
    QVERIFY(f.view->pop(f.page("B")));
    QCOMPARE(stackNames(*f.view), QStringList({ "A", "B" }));
    QVERIFY(f.view->pop(nullptr));
    QCOMPARE(stackNames(*f.view), QStringList({ "A" }));
    QVERIFY(f.view->setInitialItem(nullptr));
    QCOMPARE(f.view->depth(), 0);
}

void StackViewNavigationTest::operationsFromSlotsAreRefusedUntilFinished()
{
    StackFixture f;
    f.build({ "A" });
    QStringList attempts;
    QObject context; // goes before the locals the slots use
    // Each signal tries to start another operation once; only the end of the transition may.
    const auto attempt = [&](const QString &signal) {
        // Each signal is tried at its first emission, which for busyChanged is the one with true.
        // Looking for an earlier entry also ends the recursion: the push of Y that succeeds emits
        // the same signals again, and those must not start yet another push.
        if (attempts.filter(signal + u':').isEmpty())
            attempts.append(
                signal + (f.view->push(f.page("Y")) ? QStringLiteral(":ran") : QStringLiteral(":refused")));
    };
    connect(f.view, &StackView::itemPushed, &context, [&] { attempt("itemPushed"); });
    connect(f.view, &StackView::depthChanged, &context, [&] { attempt("depthChanged"); });
    connect(f.view, &StackView::currentItemChanged, &context, [&] { attempt("currentItemChanged"); });
    connect(f.view, &StackView::itemStatusChanged, &context, [&] { attempt("itemStatusChanged"); });
    connect(f.view, &StackView::busyChanged, &context, [&] { attempt("busyChanged"); });
    connect(f.view, &StackView::transitionStarted, &context, [&] { attempt("transitionStarted"); });
    connect(f.view, &StackView::transitionFinished, &context, [&] { attempt("transitionFinished"); });

    QVERIFY(f.view->push(f.page("X")));
    QTRY_VERIFY(attempts.size() == 7);
    // Busy is already false when transitionFinished is emitted, so a push from its slot is taken
    // and Y lands on top of X.
    QCOMPARE(attempts,
        QStringList({ "itemPushed:refused", "depthChanged:refused", "currentItemChanged:refused",
            "itemStatusChanged:refused", "busyChanged:refused", "transitionStarted:refused",
            "transitionFinished:ran" }));
    QTRY_VERIFY(!f.view->busy());
    QCOMPARE(stackNames(*f.view), QStringList({ "A", "X", "Y" }));
}

void StackViewNavigationTest::slotDeletingArrivingItemEndsPopWithoutTransition()
{
    StackFixture f;
    f.build({ "A", "B" });
    Recorder recorder(f.view);
    recorder.watch(f.page("B"));
    QObject context;
    connect(f.view, &StackView::itemStatusChanged, &context, [](QWidget *item, Status status) {
        // A is deleted while pop() is still at work, after B began to leave but before B is
        // announced as popped.
        if (status == Status::Activating)
            delete item;
    });
    // The pop still counts as done: B is off the stack and released at once, because there is no
    // transition left to hold it.
    QVERIFY(f.view->pop());
    QVERIFY(!f.page("A"));
    QVERIFY(!recorder.lines.filter("transitionStarted").size());
    QVERIFY(recorder.lines.contains("released(B)"));
    QCOMPARE(f.page("B")->parentWidget(), nullptr);
    QCOMPARE(f.view->depth(), 0);
    QVERIFY(!f.view->busy());
    // The view accepts the next operation.
    QVERIFY(f.view->push(f.page("X")));
}

void StackViewNavigationTest::slotDeletingViewEndsOperation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<bool>("animated");

    QTest::newRow("push, itemPushed") << "push X" << QByteArray("itemPushed") << false;
    QTest::newRow("push, transitionStarted animated") << "push X" << QByteArray("transitionStarted") << true;
    QTest::newRow("pop, itemPopped") << "pop" << QByteArray("itemPopped") << true;
    QTest::newRow("popToItem, itemPopped") << "popToItem A" << QByteArray("itemPopped") << true;
    QTest::newRow("replace, itemReplaced") << "replace X" << QByteArray("itemReplaced") << true;
    QTest::newRow("clear, itemPopped") << "clear" << QByteArray("itemPopped") << false;
    QTest::newRow("setInitialItem, itemPushed") << "setInitialItem X" << QByteArray("itemPushed") << false;
    QTest::newRow("push, busyChanged immediate") << "push X" << QByteArray("busyChanged") << false;
}

void StackViewNavigationTest::slotDeletingViewEndsOperation()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, signal);
    QFETCH(bool, animated);

    StackFixture f;
    f.build({ "A", "B", "C" });
    f.view->setTransitionType(animated ? Type::SlideFade : Type::Immediate);
    Recorder recorder(f.view);
    StackView *view = f.view;
    bool deleted = false;
    QObject context;
    QObject *deleter = &context;
    const auto deleteView = [&] {
        if (!deleted) {
            deleted = true;
            delete view;
        }
    };
    // A signal name without a branch of its own falls through to transitionStarted, so a row that
    // uses a further signal needs a branch here.
    if (signal == "itemPushed")
        connect(view, &StackView::itemPushed, deleter, deleteView);
    else if (signal == "itemPopped")
        connect(view, &StackView::itemPopped, deleter, deleteView);
    else if (signal == "itemReplaced")
        connect(view, &StackView::itemReplaced, deleter, deleteView);
    else if (signal == "busyChanged")
        connect(view, &StackView::busyChanged, deleter, deleteView);
    else
        connect(view, &StackView::transitionStarted, deleter, deleteView);

    // The call must come back with true although the view died inside it. After each signal an
    // operation may therefore touch no member until it knows that the view still lives.
    QVERIFY(run(f, operation));
    QVERIFY(deleted);
    QVERIFY(!f.view);
    QCOMPARE(recorder.finished, 0);
    QTest::qWait(60); // no transition outlives the view
    QCOMPARE(recorder.finished, 0);
    // Borrowed items were unparented, not deleted.
    for (const char *name : { "A", "B", "C" })
        QVERIFY(f.page(name));
}

void StackViewNavigationTest::parentCyclesAreRefused()
{
    StackFixture f;
    f.build({ "A" });
    // An ancestor in another window still closes the loop.
    auto *dialog = new QWidget(f.page("X"), Qt::Window);
    // X holds the dialog and the dialog holds this view, so pushing X would make it a child of its
    // own descendant. QWidget::isAncestorOf() stops at window borders and would not notice.
    auto *inner = new StackView(dialog);
    QVERIFY(!inner->push(inner));
    QVERIFY(!inner->push(dialog));
    QVERIFY(!inner->push(f.page("X")));
    QVERIFY(!inner->push({ f.page("Y"), f.page("X") }, WidgetOwnership::Borrowed));
    QVERIFY(!inner->setInitialItem(f.page("X")));
    QVERIFY(inner->push(f.page("Y"), WidgetOwnership::Borrowed));
    QVERIFY(!inner->replace(0, f.page("X"), WidgetOwnership::Borrowed));
    QVERIFY(!inner->replace(dialog));
    QCOMPARE(inner->depth(), 1);
    QCOMPARE(f.page("X")->parentWidget(), f.holder);
    QVERIFY(!f.view->push(f.window.get()));
    QVERIFY(!f.view->setInitialItem(f.view));
}

void StackViewNavigationTest::setInitialItemKeepsPresentOwnedItem()
{
    StackFixture f;
    f.build({ "A" }, WidgetOwnership::Owned);
    f.build({ "B" }, WidgetOwnership::Owned);
    Recorder recorder(f.view);

    // B is already on the stack as an owned item. Releasing the old stack must pass over it, or B
    // would be deleted right after it became the initial item.
    QVERIFY(f.view->setInitialItem(f.page("B"), WidgetOwnership::Reparented));
    // Owned items are deleted later. This runs the pending deletions now, so one scheduled for B
    // by mistake would show in the checks that follow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f.page("A")); // the other owned item went
    QVERIFY(f.page("B"));
    QCOMPARE(f.view->depth(), 1);
    QCOMPARE(f.view->currentItem(), f.page("B"));
    QCOMPARE(f.view->currentWidget(), f.page("B"));
    QVERIFY(f.page("B")->isVisible());
    // The stack went from A, B to B alone, so depth and initial item change; B was on top before,
    // so no currentItemChanged is expected.
    QCOMPARE(recorder.lines,
        QStringList(
            { "itemPushed(B)", "depthChanged(1)", "initialItemChanged(B)", "itemStatusChanged(B,Active)" }));

    // The new ownership applies, with the parent B had when it was first handed in.
    QVERIFY(f.view->clear());
    QCOMPARE(f.page("B")->parentWidget(), f.holder);
}

void StackViewNavigationTest::releasedByOwnership()
{
    StackFixture f;
    f.view->setTransitionType(Type::Immediate);
    auto *formerParent = new QWidget(f.window.get());
    f.page("C")->setParent(formerParent);
    f.view->push(f.page("A"), WidgetOwnership::Owned);
    f.view->push(f.page("B"), WidgetOwnership::Owned);
    f.view->push(f.page("C"), WidgetOwnership::Reparented);
    f.view->push(f.page("D"), WidgetOwnership::Reparented);

    // Reparented: back to the former parent, hidden; with that parent gone: no parent, hidden.
    QVERIFY(f.view->pop());
    QCOMPARE(f.page("D")->parentWidget(), f.holder);
    QVERIFY(f.page("D")->isHidden());
    // C is on the stack by now and does not go down with this parent. The view must notice that
    // the parent is gone and not try to give C back to it.
    delete formerParent; // C's former parent
    QVERIFY(f.page("C"));
    QVERIFY(f.view->pop());
    QVERIFY(f.page("C"));
    QCOMPARE(f.page("C")->parentWidget(), nullptr);
    QVERIFY(f.page("C")->isHidden());

    // Owned and released by navigation: deleted later.
    QVERIFY(f.view->pop());
    // The page is still there right after the pop, because its deletion waits for the event loop,
    // which QTRY_VERIFY keeps running.
    QVERIFY(f.page("B"));
    QVERIFY(f.page("B")->isHidden());
    QTRY_VERIFY(!f.page("B"));

    // Owned and still on the stack: deleted with the view.
    delete f.view.data();
    QVERIFY(!f.page("A"));
}

// An ownership that names no member is taken, as the default as well, and releases like Borrowed: the
// widget is unparented, neither given back to its former parent nor deleted.
void StackViewNavigationTest::otherOwnershipReleasesAsBorrowed()
{
    StackFixture f;
    f.view->setTransitionType(Type::Immediate);
    const auto other = WidgetOwnership(9);
    QSignalSpy defaultChanged(f.view.data(), &StackView::defaultItemOwnershipChanged);
    f.view->setDefaultItemOwnership(other);
    QCOMPARE(f.view->defaultItemOwnership(), other);
    QCOMPARE(defaultChanged.size(), 1);

    // The value goes in by four ways: with the initial item, through the default, with a list and
    // with a replacement. The stack ends as A, B, D.
    QVERIFY(f.view->setInitialItem(f.page("A"), other));
    QVERIFY(f.view->push(f.page("B")));
    QVERIFY(f.view->push(QList<QWidget *> { f.page("C") }, other));
    QVERIFY(f.view->replace(f.page("D"), other));
    QCOMPARE(f.view->depth(), 3);
    QCOMPARE(f.view->currentItem(), f.page("D"));
    QVERIFY(f.page("C"));
    QCOMPARE(f.page("C")->parentWidget(), nullptr); // replaced: unparented, not given back

    // A is left for the last check, as pop() refuses to take the only item.
    for (const char *name : { "D", "B" }) {
        QVERIFY(f.view->pop());
        QVERIFY(f.page(QString::fromLatin1(name)));
        QCOMPARE(f.page(QString::fromLatin1(name))->parentWidget(), nullptr);
        QVERIFY(f.page(QString::fromLatin1(name))->isHidden());
    }
    delete f.view.data();
    // Deleting a widget deletes its children, so A lives on only because the view unparents it
    // first.
    QVERIFY(f.page("A"));
    QCOMPARE(f.page("A")->parentWidget(), nullptr);
}

ZUZEZUZA_TEST(StackViewNavigationTest);

#include "tst_stackviewnavigation.moc"
