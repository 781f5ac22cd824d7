/*
 * Checks what DrawerView tells assistive technology: its states, its dismiss action and the events
 * it raises. A test puts a drawer in a shown window, drives it through its setters, and reads the
 * result back through the drawer's QAccessible interface or the event recorder. The recorder is
 * built anew around every test function and data row, so events from one do not count in the next.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"

#include "collections/DrawerView.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>

#include <memory>
#include <optional>

using velora::collections::DrawerView;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// The drawer is a child of the window, so freeing the window frees both, and the raw pointer must
// not outlive the scene.
struct AccessibleScene
{
    AccessibleScene()
        : window(std::make_unique<QWidget>())
    {
        window->resize(640, 480);
        drawer = new DrawerView(window.get());
        // Without animation open() and close() take effect at once; the tests read the result
        // right after them and do not wait.
        drawer->setAnimationEnabled(false);
    }

    std::unique_ptr<QWidget> window;
    DrawerView *drawer = nullptr;
};

QAccessibleInterface *drawerAccessible(DrawerView *drawer)
{
    return QAccessible::queryAccessibleInterface(drawer);
}

QAccessibleActionInterface *actions(DrawerView *drawer)
{
    return drawerAccessible(drawer)->actionInterface();
}

const QString dismiss = QStringLiteral("dismiss");

} // namespace

class DrawerViewAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_events.emplace(); }
    void cleanup() { m_events.reset(); }

    void statesFollowTheOpenState();
    void dismissAction_data();
    void dismissAction();
    void notifications();

private:
    std::optional<AccessibilityEventRecorder> m_events;
};

void DrawerViewAccessibilityTest::statesFollowTheOpenState()
{
    AccessibleScene scene;
    scene.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(scene.window.get()));
    QAccessibleInterface *iface = drawerAccessible(scene.drawer);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Pane);
    QVERIFY(iface->text(QAccessible::Name).isEmpty());

    // A State is a plain copy that does not follow the drawer, so state() is asked again after
    // each change.
    QAccessible::State closed = iface->state();
    QVERIFY(closed.invisible && closed.offscreen && closed.collapsed && closed.expandable);
    QVERIFY(!closed.expanded && !closed.focusable && !closed.active && !closed.modal);

    scene.drawer->open();
    QAccessible::State open = iface->state();
    QVERIFY(!open.invisible && open.expanded && open.active && open.modal && open.focusable);
    QVERIFY(!open.collapsed && open.expandable);

    scene.drawer->setModal(false);
    QVERIFY(!iface->state().modal);
    // Disabled: still open, but no longer focusable.
    scene.drawer->setEnabled(false);
    QVERIFY(iface->state().expanded && !iface->state().focusable);
}

void DrawerViewAccessibilityTest::dismissAction_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("offered");
    QTest::newRow("default")
        << int(DrawerView::CloseOnPressOutside | DrawerView::CloseOnEscape) << true << true;
    QTest::newRow("escape only") << int(DrawerView::CloseOnEscape) << true << true;
    // The action goes with the Escape flag: a drawer that closes on an outside press alone offers
    // nothing to invoke.
    QTest::newRow("outside press only") << int(DrawerView::CloseOnPressOutside) << true << false;
    QTest::newRow("no auto close") << int(DrawerView::NoAutoClose) << true << false;
    QTest::newRow("disabled") << int(DrawerView::CloseOnEscape) << false << false;
}

void DrawerViewAccessibilityTest::dismissAction()
{
    QFETCH(int, policy);
    QFETCH(bool, enabled);
    QFETCH(bool, offered);

    AccessibleScene scene;
    scene.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(scene.window.get()));
    scene.drawer->setClosePolicy(DrawerView::ClosePolicy(policy));
    // A closed drawer has no action, whatever its policy.
    QVERIFY(actions(scene.drawer)->actionNames().isEmpty());
    scene.drawer->open();
    scene.drawer->setEnabled(enabled);

    QAccessibleActionInterface *a = actions(scene.drawer);
    QCOMPARE(a->actionNames(), offered ? QStringList { dismiss } : QStringList());
    // The key binding disappears with the action, while the localized name and description below
    // are answered in both cases.
    QCOMPARE(a->keyBindingsForAction(dismiss), offered ? QStringList { "Escape" } : QStringList());
    QCOMPARE(a->localizedActionName(dismiss), QStringLiteral("Dismiss"));
    QCOMPARE(a->localizedActionDescription(dismiss), QStringLiteral("Closes the drawer"));
    // The action is invoked even where it is not offered; it must then do nothing, which leaves
    // the drawer open.
    a->doAction(dismiss);
    QCOMPARE(scene.drawer->isOpen(), !offered);
}

void DrawerViewAccessibilityTest::notifications()
{
    AccessibleScene scene;
    scene.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(scene.window.get()));
    DrawerView *drawer = scene.drawer;

    // Closed: modal and policy changes raise nothing.
    drawer->setModal(false);
    drawer->setClosePolicy(DrawerView::CloseOnEscape);
    QVERIFY(m_events->surfaceEvents(drawer).isEmpty());

    // The lists are compared in order, so the state change has to come before the action change.
    const QList<QAccessible::Event> openChange { QAccessible::StateChanged, QAccessible::ActionChanged };
    drawer->open();
    QCOMPARE(m_events->surfaceEvents(drawer), openChange);
    // The changed flags mark what is announced as different, not the new values: collapsed and
    // invisible are set here although opening turns them off.
    QAccessible::State changed = m_events->firstStateChange(drawer).changed;
    QVERIFY(changed.expanded && changed.collapsed && changed.invisible && changed.modal && changed.active);

    m_events->clear();
    // On an open drawer the three setters raise one event each, in the order of the calls.
    drawer->setModal(true);
    drawer->setClosePolicy(DrawerView::NoAutoClose);
    drawer->setContentWidget(new QWidget, velora::WidgetOwnership::Owned);
    QCOMPARE(m_events->surfaceEvents(drawer), (QList<QAccessible::Event> { QAccessible::StateChanged,
        QAccessible::ActionChanged, QAccessible::ObjectReorder }));
    QVERIFY(m_events->firstStateChange(drawer).changed.modal);
    QVERIFY(!m_events->firstStateChange(drawer).changed.expanded);

    m_events->clear();
    drawer->close();
    // The policy is NoAutoClose by now, so there is no dismiss action to withdraw, yet closing
    // still announces an action change.
    QCOMPARE(m_events->surfaceEvents(drawer), openChange);
}

ZUZEZUZA_TEST(DrawerViewAccessibilityTest);

#include "tst_drawerviewaccessibility.moc"
