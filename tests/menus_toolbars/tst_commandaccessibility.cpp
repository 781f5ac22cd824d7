/*
 * Checks what command controls tell assistive technology: role, name, shortcut, state and the
 * actions on offer. The role tests call the accessibility factory directly with a tagged widget,
 * while the others create real buttons and presenters and ask Qt for their interface. An interface
 * is fetched once and then queried again after the QAction or widget has changed, so the answers
 * have to follow the live state.
 */
#include "MenuTestSupport.h"
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"

#include "core/Resources.h"
#include "menus_toolbars/CommandAccessibility_p.h"
#include "menus_toolbars/CommandPresenter_p.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtTest/QTest>

using namespace velora::menus_toolbars::detail;
using namespace zuzezuza::test;

class CommandAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rolesByTag_data();
    void rolesByTag();
    void moreButtonAnnouncesEachChange();
    void barButtonNamesItsCommand();
    void rowCarriesItsShortcut();
    void disabledPresenterOffersNoPress();
};

void CommandAccessibilityTest::initTestCase()
{
    velora::initializeResources();
    // No assistive tool runs during the tests, and Qt code commonly skips its notifications while
    // accessibility is inactive.
    QAccessible::setActive(true);
}

// Tags 0 to 6 lead to a role. The values just outside, -1 and 7, must yield no interface, which
// the role column writes as -1.
void CommandAccessibilityTest::rolesByTag_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("role");
    QTest::newRow("bar") << 0 << int(QAccessible::ToolBar);
    QTest::newRow("popup surface") << 1 << int(QAccessible::PopupMenu);
    QTest::newRow("primary row") << 2 << int(QAccessible::ToolBar);
    QTest::newRow("menu content") << 3 << int(QAccessible::PopupMenu);
    QTest::newRow("bar button") << 4 << int(QAccessible::PushButton);
    QTest::newRow("menu item") << 5 << int(QAccessible::MenuItem);
    QTest::newRow("more button") << 6 << int(QAccessible::PushButton);
    QTest::newRow("beyond the table") << 7 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void CommandAccessibilityTest::rolesByTag()
{
    QFETCH(int, tag);
    QFETCH(int, role);
    ensureCommandAccessibilityFactoryInstalled();
    QWidget widget;
    widget.setProperty(kCommandAccessibleRoleProperty, tag);
    // The factory is called directly because queryAccessibleInterface() would go on to other
    // factories after a refusal and so hide the null result.
    QAccessibleInterface *made = commandAccessibilityFactory(QStringLiteral("QWidget"), &widget);
    if (role < 0) {
        QVERIFY(!made);
        return;
    }
    QVERIFY(made);
    // Interfaces are deleted through the accessibility cache only.
    const auto release = qScopeGuard([made] { QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(made)); });
    QCOMPARE(int(made->role()), role);
    // Tags 4, 5 and 6 are the button-like ones and get the interface class with button behaviour;
    // 0 to 3 must not.
    QCOMPARE(bool(dynamic_cast<CommandButtonAccessible *>(made)), tag >= 4);

    // The same valid tag on an object that is no widget is refused.
    QObject notAWidget;
    notAWidget.setProperty(kCommandAccessibleRoleProperty, tag);
    QVERIFY(!commandAccessibilityFactory(QStringLiteral("QObject"), &notAWidget));
}

void CommandAccessibilityTest::moreButtonAnnouncesEachChange()
{
    CommandMoreButton more; // constructed collapsed and not expandable: announces nothing
    AccessibilityEventRecorder recorder;
    const auto announced = [&] { return recorder.surfaceEvents(&more).count(QAccessible::StateChanged); };

    // These are the values the button was constructed with, so nothing has changed and nothing is
    // announced.
    more.setExpandedState(false, false);
    QCOMPARE(announced(), 0);
    more.setExpandedState(false, true);
    QCOMPARE(announced(), 1);
    const RaisedAccessibilityEvent first = recorder.firstStateChange(&more);
    // The flags in the event name the states to read again, not their new values: expanded is
    // among them although the button is still collapsed.
    QVERIFY(first.changed.expanded && first.changed.collapsed && first.changed.expandable && first.changed.hasPopup);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&more);
    QVERIFY(iface);
    QVERIFY(iface->state().expandable && iface->state().collapsed && iface->state().hasPopup);
    QVERIFY(!iface->state().expanded);

    more.setExpandedState(true, true);
    QCOMPARE(announced(), 2);
    QVERIFY(iface->state().expanded && !iface->state().collapsed);
    // Repeating the current values leaves the count at 2.
    more.setExpandedState(true, true);
    QCOMPARE(announced(), 2);
}

void CommandAccessibilityTest::barButtonNamesItsCommand()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    QAction action(QIcon(pixmap), QStringLiteral("&Pin"));
    CommandPresenter presenter(&action, CommandPresenter::Mode::Bar, {});
    // With the label collapsed the name must still come from the command, and without the mnemonic
    // marker: "&Pin" is read as "Pin".
    presenter.setPrimaryLabelCollapsed(true);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&presenter);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::PushButton);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Pin"));

    // With no command text the name is the widget's own.
    presenter.setProperty(kCommandTextProperty, QString());
    presenter.setAccessibleName(QStringLiteral("Fallback"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Fallback"));
}

void CommandAccessibilityTest::rowCarriesItsShortcut()
{
    QAction action(QStringLiteral("Find"));
    action.setCheckable(true);
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    CommandPresenter row(&action, CommandPresenter::Mode::Row, {});
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&row);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::MenuItem);
    // The native form differs between platforms, for example Ctrl+F on Windows and a symbol on
    // macOS, so the expected text is computed instead of written out.
    const QString native = QKeySequence(QStringLiteral("Ctrl+F")).toString(QKeySequence::NativeText);
    QCOMPARE(iface->text(QAccessible::Accelerator), native);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList { native });
    QVERIFY(iface->state().checkable && !iface->state().checked);
    // The change is made on the QAction, and the row's existing interface must reflect it.
    action.setChecked(true);
    QVERIFY(iface->state().checked);
}

void CommandAccessibilityTest::disabledPresenterOffersNoPress()
{
    QAction action(QStringLiteral("Print"));
    int clicks = 0;
    CommandPresenter presenter(&action, CommandPresenter::Mode::Bar, [&clicks](QAction *) { ++clicks; });
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&presenter);
    QAccessibleActionInterface *actions = iface->actionInterface();
    // Pressing through the interface runs the presenter's callback before the call returns, so the
    // count can be read at once.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks, 1);

    action.setEnabled(false);
    QVERIFY(actions->actionNames().isEmpty());
    QVERIFY(!iface->state().focusable);
    // A client may still ask for an action that is no longer offered; the request must leave the
    // count at 1.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks, 1);
}

ZUZEZUZA_TEST(CommandAccessibilityTest);
#include "tst_commandaccessibility.moc"
