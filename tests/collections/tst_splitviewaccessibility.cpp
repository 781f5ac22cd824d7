/*
 * Exercises SplitView through Qt's accessibility interfaces: the tree of panes and resize handles,
 * the handles' names, values and actions, and the events raised when these change. Each test
 * builds its own view with makeAccessibleSplitView, then checks what the interfaces report or do,
 * often against the view's own getters such as panePreferredSize. Events come from a recorder that
 * lives for one test function; tests that look at events clear it after building the view, so that
 * only the change under test is seen.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"

#include "collections/SplitView.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <memory>
#include <optional>

using velora::collections::SplitView;
using velora::collections::SplitViewPaneOptions;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// The panes get no options of their own, so the expectations below rest on SplitView's defaults:
// 160 px preferred, 48 px minimum and 8 px handles. The view is not shown; a test that needs real
// focus has to call show() itself.
std::unique_ptr<SplitView> makeAccessibleSplitView(int panes)
{
    auto view = std::make_unique<SplitView>();
    view->resize(600, 100);
    for (int i = 0; i < panes; ++i)
        view->addPane(new QWidget);
    return view;
}

// Children are numbered panes first, hidden ones included, then handles, so with three panes
// handle 1 is child 4. Neither lookup is checked for null, so the handle must exist.
QAccessibleInterface *handleInterface(SplitView &view, int handle)
{
    return QAccessible::queryAccessibleInterface(&view)->child(view.paneCount() + handle);
}

} // namespace

class SplitViewAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init before and cleanup after each test function, so no event carries over from
    // one test to the next.
    void init() { m_events.emplace(); }
    void cleanup() { m_events.reset(); }

    void children();
    void names();
    void values();
    void actionsFollowTheRange();
    void valueThenActionEventsLeavingTheMinimum();
    void orientationChangesBindings();
    void disabledView();
    void focusChildAndChildAt();
    void structureEvents();

private:
    std::optional<AccessibilityEventRecorder> m_events;
};

void SplitViewAccessibilityTest::children()
{
    auto view = makeAccessibleSplitView(3);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Splitter);
    // Three panes plus the two handles between them.
    QCOMPARE(iface->childCount(), 5);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(iface->child(i)->object(), view->paneAt(i));
    QAccessibleInterface *second = iface->child(4);
    QVERIFY(second);
    QCOMPARE(second->role(), QAccessible::Grip);
    QCOMPARE(iface->indexOfChild(second), 4);
    QCOMPARE(iface->indexOfChild(iface->child(1)), 1);
    QCOMPARE(iface->child(5), nullptr);
    QCOMPARE(iface->child(-1), nullptr);

    // Hidden panes stay children; their handle goes.
    view->paneAt(1)->hide();
    QCOMPARE(iface->childCount(), 4);
    QCOMPARE(iface->child(3)->role(), QAccessible::Grip);
}

void SplitViewAccessibilityTest::names()
{
    auto view = makeAccessibleSplitView(3);
    QAccessibleInterface *handle = handleInterface(*view, 0);
    QCOMPARE(handle->text(QAccessible::Name), QStringLiteral("Resize Pane 1 and Pane 2"));
    view->paneAt(0)->setAccessibleName(QStringLiteral("Folders"));
    QCOMPARE(handle->text(QAccessible::Name), QStringLiteral("Resize Folders and Pane 2"));
    // A pane whose own interface names it (a label's text) lends that name.
    view->insertPane(1, new QLabel(QStringLiteral("Preview")));
    // Handle 0 now sits between pane 0 and the inserted label; the unnamed pane has moved to index
    // 2. The interface fetched before the insertion is still in use here, so the handle has to
    // survive it.
    QCOMPARE(handle->text(QAccessible::Name), QStringLiteral("Resize Folders and Preview"));
    // A name the application set wins.
    handle->object()->setProperty("accessibleName", QStringLiteral("Sidebar edge"));
    QCOMPARE(handle->text(QAccessible::Name), QStringLiteral("Sidebar edge"));
    QCOMPARE(handle->text(QAccessible::Description), QString());
}

void SplitViewAccessibilityTest::values()
{
    auto view = makeAccessibleSplitView(3);
    QAccessibleInterface *handle = handleInterface(*view, 0);
    QCOMPARE(handle->text(QAccessible::Value), QStringLiteral("160 pixels"));
    QAccessibleValueInterface *value = handle->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue(), QVariant(160));
    QCOMPARE(value->minimumValue(), QVariant(48));
    // A handle only moves length between its two neighbours: they hold 160 + 160 = 320 px, and the
    // second must keep its 48, which leaves 272 for the first.
    QCOMPARE(value->maximumValue(), QVariant(160 + 160 - 48));
    QCOMPARE(value->minimumStepSize(), QVariant(1));
    value->setCurrentValue(100);
    QCOMPARE(view->panePreferredSize(0), 100);
    // The pair still totals 320, so the second pane gets 320 - 100 = 220.
    QCOMPARE(view->panePreferredSize(1), 220);
}

void SplitViewAccessibilityTest::actionsFollowTheRange()
{
    auto view = makeAccessibleSplitView(2);
    QAccessibleInterface *handle = handleInterface(*view, 0);
    QAccessibleActionInterface *actions = handle->actionInterface();
    QVERIFY(actions);
    const QString decrease = QAccessibleActionInterface::decreaseAction();
    const QString increase = QAccessibleActionInterface::increaseAction();
    // 160 px lies above the minimum of 48 and below the maximum, so both directions are offered.
    QCOMPARE(actions->actionNames(), (QStringList { decrease, increase }));
    QCOMPARE(actions->keyBindingsForAction(increase), (QStringList { "Right", "Shift+Right" }));
    QCOMPARE(actions->keyBindingsForAction(decrease), (QStringList { "Left", "Shift+Left" }));
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList());
    QCOMPARE(actions->localizedActionName(decrease), QStringLiteral("Move splitter backward"));
    QCOMPARE(actions->localizedActionName(increase), QStringLiteral("Move splitter forward"));
    QCOMPARE(actions->localizedActionDescription(decrease), QStringLiteral("Makes the leading pane smaller"));
    QCOMPARE(actions->localizedActionDescription(increase), QStringLiteral("Makes the leading pane larger"));

    // One action moves the handle by 8 px: 160 + 8 = 168.
    actions->doAction(increase);
    QCOMPARE(view->panePreferredSize(0), 168);
    view->setPanePreferredSize(0, 48);
    // At its minimum the leading pane can only grow. The list is read again through the same
    // interface pointer, so it has to follow the current range.
    QCOMPARE(actions->actionNames(), QStringList { increase });
    // Asking for the action that is no longer listed leaves the length at 48.
    actions->doAction(decrease);
    QCOMPARE(view->panePreferredSize(0), 48);
}

void SplitViewAccessibilityTest::valueThenActionEventsLeavingTheMinimum()
{
    auto view = makeAccessibleSplitView(2);
    // Starting at the minimum makes the first step, 48 to 56, the one that brings the decrease
    // action back.
    view->setPanePreferredSize(0, 48);
    QAccessibleInterface *handle = handleInterface(*view, 0);
    QObject *handleWidget = handle->object();
    m_events->clear();

    handle->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(view->panePreferredSize(0), 56);
    // Only these two event types are looked at, and the comparison includes their order: the new
    // value is announced before the changed set of actions.
    const QList<QAccessible::Event> ours { QAccessible::ValueChanged, QAccessible::ActionChanged };
    QCOMPARE(m_events->eventsFor(handleWidget, ours),
             (QList<QAccessible::Event> { QAccessible::ValueChanged, QAccessible::ActionChanged }));

    // A further step changes the value but no action's availability.
    m_events->clear();
    handle->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(m_events->eventsFor(handleWidget, ours), QList<QAccessible::Event> { QAccessible::ValueChanged });

    // A step that changes nothing raises nothing.
    view->setPanePreferredSize(0, 48);
    // Cleared after the setter, so that events from moving back to 48 are not counted against the
    // refused step.
    m_events->clear();
    handle->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    QCOMPARE(m_events->eventsFor(handleWidget, ours), QList<QAccessible::Event>());
}

void SplitViewAccessibilityTest::orientationChangesBindings()
{
    auto view = makeAccessibleSplitView(3);
    view->resize(600, 600); // the same lengths either way, so only the bindings change
    // The widgets are kept rather than their interfaces because the recorder looks events up by
    // object.
    QObject *first = handleInterface(*view, 0)->object();
    QObject *second = handleInterface(*view, 1)->object();
    m_events->clear();
    view->setOrientation(Qt::Vertical);
    // Each handle reports once that its actions changed, since their keys go from Left and Right
    // to Up and Down.
    QCOMPARE(m_events->eventsFor(first, { QAccessible::ActionChanged }).size(), 1);
    QCOMPARE(m_events->eventsFor(second, { QAccessible::ActionChanged }).size(), 1);
    QCOMPARE(handleInterface(*view, 0)->actionInterface()->keyBindingsForAction(
                 QAccessibleActionInterface::increaseAction()),
             (QStringList { "Down", "Shift+Down" }));
}

void SplitViewAccessibilityTest::disabledView()
{
    auto view = makeAccessibleSplitView(2);
    QAccessibleInterface *handle = handleInterface(*view, 0);
    QVERIFY(handle->state().focusable);
    QVERIFY(handle->state().sizeable);
    view->setEnabled(false);
    QVERIFY(!handle->state().focusable);
    QVERIFY(!handle->state().sizeable);
    QCOMPARE(handle->actionInterface()->actionNames(), QStringList());
    // 100 is inside the range, so only the disabled state can keep the pane at 160.
    handle->valueInterface()->setCurrentValue(100);
    QCOMPARE(view->panePreferredSize(0), 160);
}

void SplitViewAccessibilityTest::focusChildAndChildAt()
{
    auto view = makeAccessibleSplitView(2);
    // The focusable widget sits inside the third pane, so that focus deep within a pane is covered
    // and not just focus on a direct child.
    auto *edit = new QWidget;
    auto *nested = new QWidget(edit);
    nested->setFocusPolicy(Qt::StrongFocus);
    view->addPane(edit);
    view->show();
    // A widget only receives focus in an active window, hence the wait before setFocus().
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view.get());

    QAccessibleInterface *handle = handleInterface(*view, 1);
    static_cast<QWidget *>(handle->object())->setFocus();
    QTRY_VERIFY(handle->state().focused);
    QCOMPARE(iface->focusChild(), handle);
    nested->setFocus();
    // The focus is on the nested widget, yet the view names its own direct child that contains it,
    // pane 2.
    QTRY_COMPARE(iface->focusChild(), iface->child(2));

    // childAt() takes screen coordinates, while handleGeometry() and paneGeometry() are relative
    // to the view.
    const QPoint globalHandle = view->mapToGlobal(view->handleGeometry(0).center());
    QCOMPARE(iface->childAt(globalHandle.x(), globalHandle.y()), handleInterface(*view, 0));
    const QPoint globalPane = view->mapToGlobal(view->paneGeometry(1).center());
    QCOMPARE(iface->childAt(globalPane.x(), globalPane.y()), iface->child(1));
}

void SplitViewAccessibilityTest::structureEvents()
{
    auto view = makeAccessibleSplitView(2);
    m_events->clear();
    view->addPane(new QWidget);
    view->paneAt(0)->hide();
    // The hidden pane 0 keeps its index, so index 2 is the pane just added. The test disposes of
    // the pane it has taken out.
    view->takePaneAt(2)->deleteLater();
    // One event for each change: adding, hiding and taking.
    QCOMPARE(m_events->eventsFor(view.get(), { QAccessible::ObjectReorder }).size(), 3);
}

ZUZEZUZA_TEST(SplitViewAccessibilityTest);

#include "tst_splitviewaccessibility.moc"
