/*
 * Checks how a ToggleSwitch presents itself to assistive technology: the interface it gets, its
 * state, actions, texts and raised events. Around each test, init() installs recordSwitchEvent as
 * Qt's accessibility update handler and cleanup() puts the previous one back. The handler writes
 * through the file-level pointer switchEvents into the fixture's m_raised, where the tests look
 * for what a change of the switch raised.
 */
#include "TestRunner.h"
#include "ToggleTestSupport.h"

#include "basicinput/ToggleSwitch.h"
#include "basicinput/ToggleSwitchAccessibility_p.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>

using velora::basicinput::ToggleSwitch;
using velora::basicinput::detail::ToggleSwitchAccessible;

namespace {

// Its own Q_OBJECT gives it a different meta-object class name, so factory() can show that a
// subclass still gets the switch interface.
class LabelledSwitch : public ToggleSwitch
{
    Q_OBJECT

public:
    using ToggleSwitch::ToggleSwitch;
};

// File-level because an update handler is a plain function and cannot carry a pointer to the
// fixture. While it is null the handler drops events.
QList<QAccessible::Event> *switchEvents = nullptr;

void recordSwitchEvent(QAccessibleEvent *event)
{
    if (switchEvents && qobject_cast<ToggleSwitch *>(event->object()))
        switchEvents->append(event->type());
}

} // namespace

class ToggleSwitchAccessibleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init() and cleanup() around each test function, and around each data row of
    // toggleAction().
    void init();
    void cleanup();
    void factory();
    void checkedStateFollowsTheSwitch();
    void toggleAction_data();
    void toggleAction();
    void texts();

private:
    QAccessible::UpdateHandler m_previousHandler = nullptr;
    QList<QAccessible::Event> m_raised;
};

void ToggleSwitchAccessibleTest::init()
{
    zuzezuza::test::toggles::resetState();
    // Set before the handler is installed, so that the handler has a list from its first event.
    switchEvents = &m_raised;
    m_previousHandler = QAccessible::installUpdateHandler(recordSwitchEvent);
}

void ToggleSwitchAccessibleTest::cleanup()
{
    QAccessible::installUpdateHandler(m_previousHandler);
    switchEvents = nullptr;
    m_raised.clear();
}

void ToggleSwitchAccessibleTest::factory()
{
    ToggleSwitch plain;
    LabelledSwitch derived;
    QWidget other;
    QVERIFY(dynamic_cast<ToggleSwitchAccessible *>(QAccessible::queryAccessibleInterface(&plain)));
    QVERIFY(dynamic_cast<ToggleSwitchAccessible *>(QAccessible::queryAccessibleInterface(&derived)));
    QCOMPARE(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::CheckBox);

    namespace detail = velora::basicinput::detail;
    QCOMPARE(detail::basicValueAccessibilityFactory(QStringLiteral("QWidget"), &other), nullptr);
    QCOMPARE(detail::basicValueAccessibilityFactory(QStringLiteral("ToggleSwitch"), nullptr), nullptr);
    // The key is not consulted: the object's type decides.
    QAccessibleInterface *made = detail::basicValueAccessibilityFactory(QStringLiteral("QLabel"), &plain);
    QVERIFY(dynamic_cast<ToggleSwitchAccessible *>(made));
    // The direct factory call bypassed Qt's own lookup, so the test must dispose of the result:
    // registering it yields the id that deletion needs.
    QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(made));
}

void ToggleSwitchAccessibleTest::checkedStateFollowsTheSwitch()
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    ToggleSwitch toggle;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&toggle);
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);
    toggle.setIsOn(true);
    QVERIFY(iface->state().checked);
    QVERIFY(m_raised.contains(QAccessible::StateChanged));
}

void ToggleSwitchAccessibleTest::toggleAction_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enabled") << true;
    QTest::newRow("disabled") << false;
}

void ToggleSwitchAccessibleTest::toggleAction()
{
    QFETCH(bool, enabled);
    ToggleSwitch toggle;
    toggle.setEnabled(enabled);
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(&toggle)->actionInterface();
    QVERIFY(actions);
    const QString toggleName = QAccessibleActionInterface::toggleAction();
    // A disabled switch does not offer the toggle action, yet it still reports Space as the key
    // for it.
    QCOMPARE(actions->actionNames().count(toggleName), enabled ? 1 : 0);
    QCOMPARE(actions->keyBindingsForAction(toggleName), QStringList { QStringLiteral("Space") });

    // Called by name even when the action is not offered: a disabled switch must stay off.
    actions->doAction(toggleName);
    QCOMPARE(toggle.isOn(), enabled);
    QCOMPARE(QAccessible::queryAccessibleInterface(&toggle)->state().checked, enabled);
    // Pressing must not act as a second toggle: an enabled switch stays on here instead of going
    // back off.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(toggle.isOn(), enabled);
}

void ToggleSwitchAccessibleTest::texts()
{
    ToggleSwitch toggle;
    toggle.setAccessibleName(QStringLiteral("Bluetooth"));
    toggle.setOnContent(QStringLiteral("Connected"));
    toggle.setOffContent(QStringLiteral("Off"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&toggle);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Bluetooth"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Off"));
    // Drops events raised by the setters above, so a DescriptionChanged found below comes from
    // switching on.
    m_raised.clear();
    toggle.setIsOn(true);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Connected"));
    QVERIFY(m_raised.contains(QAccessible::DescriptionChanged));
}

ZUZEZUZA_TEST(ToggleSwitchAccessibleTest);

#include "tst_toggleswitchaccessible.moc"
