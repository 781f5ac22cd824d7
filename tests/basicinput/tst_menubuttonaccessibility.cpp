/*
 * Checks what DropDownButton, SplitButton and ToggleSplitButton report through Qt accessibility:
 * role, name, states, actions, key bindings and change events. A handler installed before each
 * test copies incoming events into one shared list, and tests that count events clear that list
 * just before the step they measure. Data functions pass a kind string, from which a helper builds
 * the button, and a second helper attaches menus whatever the button's class. Menus have no
 * parent, so the test that creates one also has to delete it.
 */
#include "TestRunner.h"

#include "basicinput/DropDownButton.h"
#include "basicinput/SplitButton.h"
#include "basicinput/ToggleSplitButton.h"
#include "core/Resources.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <memory>

using velora::basicinput::DropDownButton;
using velora::basicinput::SplitButton;
using velora::basicinput::ToggleSplitButton;

namespace {

// A copy of what the tests need from an event, because the event itself is valid only while the
// handler runs. The object pointer is kept for comparing identity and may outlive its button, so
// it must not be followed later.
struct MenuEvent
{
    QAccessible::Event type;
    QObject *object;
    bool hadInterface;
    // Holds which flags changed, not their new values, and stays all clear for events other than
    // StateChanged.
    QAccessible::State changed;
};

// Global because Qt's update handler is a plain function pointer with no room for a context
// argument.
QList<MenuEvent> menuEvents;

void recordMenuEvent(QAccessibleEvent *event)
{
    // Asking for the interface, as a platform bridge does, makes Qt create and cache one.
    MenuEvent record { event->type(), event->object(), event->accessibleInterface() != nullptr, {} };
    // Only state-change events carry changedStates(), so the type is tested before the downcast.
    if (event->type() == QAccessible::StateChanged)
        record.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    menuEvents << record;
}

// Filters the recorded events by type and keeps their order; the result is empty if none match, so
// tests check its size before calling first().
QList<MenuEvent> menuEventsOf(QAccessible::Event type)
{
    QList<MenuEvent> result;
    for (const MenuEvent &event : std::as_const(menuEvents)) {
        if (event.type == type)
            result << event;
    }
    return result;
}

// Flags other than these four stay clear. Comparing with the result therefore also fails when an
// event reports some further flag.
QAccessible::State accessibleStates(bool expanded, bool collapsed, bool expandable, bool hasPopup)
{
    QAccessible::State state;
    state.expanded = expanded;
    state.collapsed = collapsed;
    state.expandable = expandable;
    state.hasPopup = hasPopup;
    return state;
}

QMenu *menuWithAction()
{
    // No parent is set, so the caller owns the menu and must delete it or hold it in a unique_ptr.
    auto *menu = new QMenu;
    menu->addAction(QStringLiteral("One"));
    return menu;
}

const QString kPress = QAccessibleActionInterface::pressAction();
const QString kToggle = QAccessibleActionInterface::toggleAction();
const QString kShowMenu = QAccessibleActionInterface::showMenuAction();

// One of each menu button, for tests that hold for all of them.
std::unique_ptr<QAbstractButton> makeButton(const QString &kind, const QString &text = QString())
{
    // A kind that is neither "dropdown" nor "split" yields a ToggleSplitButton, so a misspelt kind
    // in a data row would quietly test that class.
    if (kind == QLatin1String("dropdown"))
        return std::make_unique<DropDownButton>(text);
    if (kind == QLatin1String("split"))
        return std::make_unique<SplitButton>(text);
    return std::make_unique<ToggleSplitButton>(text);
}

void setMenuOf(QAbstractButton *button, QMenu *menu)
{
    // QAbstractButton has no setMenu(), hence the casts. Whatever is not a DropDownButton must be
    // a SplitButton, which includes ToggleSplitButton, as the second cast is used without a check.
    // A null menu detaches the current one.
    if (auto *dropDown = qobject_cast<DropDownButton *>(button))
        dropDown->setMenu(menu);
    else
        qobject_cast<SplitButton *>(button)->setMenu(menu);
}

} // namespace

// Qt Test calls init() and cleanup() around every data row, so neither recorded events nor open
// menus carry over from one row to the next.
class MenuButtonAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void roleAndName_data();
    void roleAndName();
    void stateFlags_data();
    void stateFlags();
    void dropDownActions_data();
    void dropDownActions();
    void splitActions_data();
    void splitActions();
    void actionsDoWhatTheySay_data();
    void actionsDoWhatTheySay();
    void disabledOrOpenMenuDoesNothing_data();
    void disabledOrOpenMenuDoesNothing();
    void menuChangesAreAnnounced_data();
    void menuChangesAreAnnounced();
    void openStateIsAnnounced_data();
    void openStateIsAnnounced();
    void replacesAnInterfaceBuiltTooEarly_data();
    void replacesAnInterfaceBuiltTooEarly();

private:
    // The handler that was active before init(), possibly null, put back by cleanup().
    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

void MenuButtonAccessibilityTest::initTestCase()
{
    // A failure here makes Qt Test skip the remaining test functions.
    QVERIFY(velora::initializeResources());
}

void MenuButtonAccessibilityTest::init()
{
    menuEvents.clear();
    // Installed before a test builds its button, so events raised during construction are recorded
    // too.
    m_previousHandler = QAccessible::installUpdateHandler(recordMenuEvent);
}

void MenuButtonAccessibilityTest::cleanup()
{
    // Restored before the menus are hidden, so that hiding them no longer reaches the recorder.
    QAccessible::installUpdateHandler(m_previousHandler);
    menuEvents.clear();
    // A failed check returns from the test at once and can leave a popup open, which would disturb
    // input in later tests.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu *>(widget))
            widget->hide();
    }
}

void MenuButtonAccessibilityTest::roleAndName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("name");

    // An empty accessibleName column means the name comes from the text: "&Save" gives "Save",
    // "Fish && Chips" keeps one ampersand, and the lone one ending "Open&" is dropped. In the
    // fourth row the explicit name replaces the text altogether.
    for (const char *kind : { "dropdown", "split", "togglesplit" }) {
        const QString k = QLatin1String(kind);
        QTest::addRow("%s mnemonic", kind) << k << "&Save" << QString() << "Save";
        QTest::addRow("%s doubled ampersand", kind) << k << "Fish && Chips" << QString() << "Fish & Chips";
        QTest::addRow("%s trailing ampersand", kind) << k << "Open&" << QString() << "Open";
        QTest::addRow("%s own name wins", kind) << k << "&Save"
                                                << "Store everything"
                                                << "Store everything";
    }
}

void MenuButtonAccessibilityTest::roleAndName()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, accessibleName);

    auto button = makeButton(kind, text);
    button->setAccessibleName(accessibleName);
    // Must follow the text, because QAbstractButton::setText() resets the shortcut to the text's
    // mnemonic.
    button->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ButtonMenu);
    QTEST(iface->text(QAccessible::Name), "name");
    // Compared in native form, since the spelling of key names depends on the platform.
    QCOMPARE(iface->text(QAccessible::Accelerator),
        QKeySequence(QStringLiteral("Ctrl+K")).toString(QKeySequence::NativeText));
    QVERIFY(iface->text(QAccessible::Help).isEmpty());
}

void MenuButtonAccessibilityTest::stateFlags_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : { "dropdown", "split", "togglesplit" })
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void MenuButtonAccessibilityTest::stateFlags()
{
    QFETCH(QString, kind);
    auto button = makeButton(kind, QStringLiteral("Go"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button.get());

    // No menu is attached yet, so none of the four menu flags may be set.
    QAccessible::State state = iface->state();
    QVERIFY(!state.expandable && !state.hasPopup && !state.expanded && !state.collapsed);
    QVERIFY(state.focusable);
    // The flags are bit-fields, so the value is converted to bool before the comparison.
    QCOMPARE(bool(state.checkable), kind == QLatin1String("togglesplit"));
    QVERIFY(!state.checked);

    QMenu *menu = menuWithAction();
    setMenuOf(button.get(), menu);
    // state() returns a snapshot, so it has to be read again after each change.
    state = iface->state();
    QVERIFY(state.expandable && state.hasPopup && state.collapsed && !state.expanded);

    menu->popup(QPoint(10, 10));
    state = iface->state();
    QVERIFY(state.expanded && !state.collapsed);
    menu->hide();

    // Must come before setChecked(), which has no effect on a button that is not checkable.
    button->setCheckable(true);
    button->setChecked(true);
    button->setDown(true);
    qobject_cast<QPushButton *>(button.get())->setDefault(true);
    state = iface->state();
    QVERIFY(state.checkable && state.checked && state.pressed && state.defaultButton);

    button->setEnabled(false);
    QVERIFY(!iface->state().focusable);
    // Enabled again so that the next check shows the focus policy alone clearing the flag.
    button->setEnabled(true);
    button->setFocusPolicy(Qt::NoFocus);
    QVERIFY(!iface->state().focusable);
    delete menu;
}

void MenuButtonAccessibilityTest::dropDownActions_data()
{
    QTest::addColumn<bool>("withMenu");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("boundAction");
    QTest::addColumn<QStringList>("bindings");

    // With a menu the only action is showing it, bound to four keys. Without one the action is
    // press, or toggle if checkable, and just Space remains.
    QTest::newRow("menu") << true << false << QStringList { kShowMenu } << kShowMenu
                          << QStringList { "Space", "Enter", "Alt+Down", "F4" };
    QTest::newRow("no menu") << false << false << QStringList { kPress } << kPress << QStringList { "Space" };
    QTest::newRow("no menu, checkable")
        << false << true << QStringList { kToggle } << kToggle << QStringList { "Space" };
}

void MenuButtonAccessibilityTest::dropDownActions()
{
    QFETCH(bool, withMenu);
    QFETCH(bool, checkable);
    QFETCH(QStringList, names);
    QFETCH(QString, boundAction);

    DropDownButton button(QStringLiteral("Pick"));
    // Declared after the button, so the menu is destroyed first, while the button still exists.
    std::unique_ptr<QMenu> menu(withMenu ? menuWithAction() : nullptr);
    button.setMenu(menu.get());
    button.setCheckable(checkable);
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(&button)->actionInterface();
    QVERIFY(actions);

    QCOMPARE(actions->actionNames(), names);
    QTEST(actions->keyBindingsForAction(boundAction), "bindings");
    // Keys must belong to the bound action alone: in the "menu" row, for instance, press, toggle
    // and set-focus must each return an empty list.
    for (const QString &other :
        { kPress, kToggle, kShowMenu, QAccessibleActionInterface::setFocusAction() }) {
        if (other != boundAction)
            QVERIFY2(actions->keyBindingsForAction(other).isEmpty(), qPrintable(other));
    }

    // Disabled: no actions, but the bindings still answer.
    button.setEnabled(false);
    QVERIFY(actions->actionNames().isEmpty());
    QTEST(actions->keyBindingsForAction(boundAction), "bindings");
}

void MenuButtonAccessibilityTest::splitActions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withMenu");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("split with menu") << "split" << true << QStringList { kPress, kShowMenu };
    QTest::newRow("split without menu") << "split" << false << QStringList { kPress };
    // Toggle takes the place of press here; the two are not offered together.
    QTest::newRow("toggle split with menu") << "togglesplit" << true << QStringList { kToggle, kShowMenu };
}

void MenuButtonAccessibilityTest::splitActions()
{
    QFETCH(QString, kind);
    QFETCH(bool, withMenu);
    QFETCH(QStringList, names);

    auto button = makeButton(kind, QStringLiteral("Save"));
    std::unique_ptr<QMenu> menu(withMenu ? menuWithAction() : nullptr);
    setMenuOf(button.get(), menu.get());
    QAccessibleActionInterface *actions
        = QAccessible::queryAccessibleInterface(button.get())->actionInterface();

    QCOMPARE(actions->actionNames(), names);
    // The main action has to be listed first and owns Space, which is why Space is not among the
    // menu keys below.
    QCOMPARE(actions->keyBindingsForAction(names.first()), QStringList { "Space" });
    const QStringList menuKeys = withMenu ? QStringList { "Alt+Down", "F4" } : QStringList();
    QCOMPARE(actions->keyBindingsForAction(kShowMenu), menuKeys);
    QVERIFY(actions->keyBindingsForAction(QAccessibleActionInterface::increaseAction()).isEmpty());

    button->setEnabled(false);
    QVERIFY(actions->actionNames().isEmpty());
    QCOMPARE(actions->keyBindingsForAction(kShowMenu), menuKeys);
}

void MenuButtonAccessibilityTest::actionsDoWhatTheySay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withMenu");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("opens");

    // The clicks column counts clicked() signals and opens tells whether the menu ends up visible.
    // A drop-down with a menu ignores press entirely, giving 0 clicks and no menu, while the same
    // action without a menu clicks once.
    QTest::newRow("dropdown show menu") << "dropdown" << true << kShowMenu << 0 << true;
    QTest::newRow("dropdown press with menu") << "dropdown" << true << kPress << 0 << false;
    QTest::newRow("dropdown press") << "dropdown" << false << kPress << 1 << false;
    QTest::newRow("dropdown show menu without one") << "dropdown" << false << kShowMenu << 0 << false;
    QTest::newRow("split press") << "split" << true << kPress << 1 << false;
    QTest::newRow("split show menu") << "split" << true << kShowMenu << 0 << true;
    QTest::newRow("split unknown") << "split" << true << QAccessibleActionInterface::scrollUpAction() << 0
                                   << false;
    QTest::newRow("toggle split toggle") << "togglesplit" << true << kToggle << 1 << false;
    QTest::newRow("toggle split press is not its action") << "togglesplit" << true << kPress << 0 << false;
}

void MenuButtonAccessibilityTest::actionsDoWhatTheySay()
{
    QFETCH(QString, kind);
    QFETCH(bool, withMenu);
    QFETCH(QString, action);
    QFETCH(int, clicks);
    QFETCH(bool, opens);

    auto button = makeButton(kind, QStringLiteral("Go"));
    // Created even for rows that do not attach it, so the visibility check below works in every
    // row.
    std::unique_ptr<QMenu> menu(menuWithAction());
    if (withMenu)
        setMenuOf(button.get(), menu.get());
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    int clicked = 0;
    connect(button.get(), &QAbstractButton::clicked, this, [&clicked] { ++clicked; });

    // The results are read straight after this call with no event loop in between, so the action
    // has to take effect synchronously.
    QAccessible::queryAccessibleInterface(button.get())->actionInterface()->doAction(action);
    QCOMPARE(clicked, clicks);
    QCOMPARE(menu->isVisible(), opens);
    // The button starts unchecked, so one click leaves it checked and a refused action leaves it
    // unchecked.
    if (kind == QLatin1String("togglesplit"))
        QCOMPARE(button->isChecked(), clicks == 1);
}

void MenuButtonAccessibilityTest::disabledOrOpenMenuDoesNothing_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : { "dropdown", "split" })
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void MenuButtonAccessibilityTest::disabledOrOpenMenuDoesNothing()
{
    QFETCH(QString, kind);
    auto button = makeButton(kind, QStringLiteral("Go"));
    std::unique_ptr<QMenu> menu(menuWithAction());
    setMenuOf(button.get(), menu.get());
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    QAccessibleActionInterface *actions
        = QAccessible::queryAccessibleInterface(button.get())->actionInterface();
    int shown = 0;
    // aboutToShow counts each attempt to open, which would reveal a menu that was shown again
    // although it already looked open.
    connect(menu.get(), &QMenu::aboutToShow, this, [&shown] { ++shown; });

    button->setEnabled(false);
    actions->doAction(kShowMenu);
    QCOMPARE(shown, 0);

    button->setEnabled(true);
    // Opened directly rather than through the action, which sets the count to 1 as the baseline
    // for the second attempt.
    menu->popup(QPoint(10, 10));
    QCOMPARE(shown, 1);
    const QPoint position = menu->pos();
    actions->doAction(kShowMenu);
    QCOMPARE(shown, 1);
    // An unchanged position shows that the open menu was not popped up again at the button.
    QCOMPARE(menu->pos(), position);
}

void MenuButtonAccessibilityTest::menuChangesAreAnnounced_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : { "dropdown", "split" })
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void MenuButtonAccessibilityTest::menuChangesAreAnnounced()
{
    QFETCH(QString, kind);
    auto button = makeButton(kind, QStringLiteral("Go"));
    // The expected mask names all four flags, including expanded, although a closed menu leaves
    // that one false before and after.
    const QAccessible::State menuStates = accessibleStates(true, true, true, true);
    QMenu *first = menuWithAction();
    QMenu *second = menuWithAction();

    // Drops the events raised while the button was being built, so that only those from attaching
    // the menu are counted.
    menuEvents.clear();
    setMenuOf(button.get(), first);
    QCOMPARE(menuEventsOf(QAccessible::StateChanged).size(), 1);
    QCOMPARE(menuEventsOf(QAccessible::StateChanged).first().changed, menuStates);
    QCOMPARE(menuEventsOf(QAccessible::ActionChanged).size(), 1);
    // The order matters: the action change must come after the state change.
    QCOMPARE(menuEvents.last().type, QAccessible::ActionChanged);
    QCOMPARE(menuEvents.last().object, button.get());

    // Replacing one closed menu by another changes only the actions.
    menuEvents.clear();
    setMenuOf(button.get(), second);
    // Counts events of every type, so a needless state change would fail here.
    QCOMPARE(menuEvents.size(), 1);
    QCOMPARE(menuEvents.first().type, QAccessible::ActionChanged);

    menuEvents.clear();
    setMenuOf(button.get(), nullptr);
    QCOMPARE(menuEventsOf(QAccessible::StateChanged).size(), 1);
    QCOMPARE(menuEventsOf(QAccessible::StateChanged).first().changed, menuStates);
    QCOMPARE(menuEventsOf(QAccessible::ActionChanged).size(), 1);

    // A destroyed menu counts as gone.
    setMenuOf(button.get(), first);
    menuEvents.clear();
    // Deleted while still attached, so the button has to notice by itself; the same events as for
    // an explicit detach are expected, and the button must stop being expandable.
    delete first;
    QCOMPARE(menuEventsOf(QAccessible::StateChanged).size(), 1);
    QCOMPARE(menuEventsOf(QAccessible::StateChanged).first().changed, menuStates);
    QCOMPARE(menuEventsOf(QAccessible::ActionChanged).size(), 1);
    QVERIFY(!QAccessible::queryAccessibleInterface(button.get())->state().expandable);
    // Already detached by the null menu above, so deleting it no longer concerns the button.
    delete second;
}

void MenuButtonAccessibilityTest::openStateIsAnnounced_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : { "dropdown", "split" })
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void MenuButtonAccessibilityTest::openStateIsAnnounced()
{
    QFETCH(QString, kind);
    auto button = makeButton(kind, QStringLiteral("Go"));
    std::unique_ptr<QMenu> menu(menuWithAction());
    setMenuOf(button.get(), menu.get());
    // Fetched once before the menu opens, so the later checks show that the same interface follows
    // the menu's live state.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button.get());

    menuEvents.clear();
    menu->popup(QPoint(10, 10));
    QList<MenuEvent> changes = menuEventsOf(QAccessible::StateChanged);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().object, button.get());
    // Opening flips expanded and collapsed together; expandable and hasPopup stay out of the mask
    // because the menu is still attached.
    QCOMPARE(changes.first().changed, accessibleStates(true, true, false, false));
    QVERIFY(iface->state().expanded);

    menuEvents.clear();
    menu->hide();
    changes = menuEventsOf(QAccessible::StateChanged);
    QCOMPARE(changes.size(), 1);
    // The mask is the same as for opening, since it says what changed and not which way; the state
    // read below gives the direction.
    QCOMPARE(changes.first().changed, accessibleStates(true, true, false, false));
    QVERIFY(iface->state().collapsed);
}

void MenuButtonAccessibilityTest::replacesAnInterfaceBuiltTooEarly_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : { "dropdown", "split", "togglesplit" })
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void MenuButtonAccessibilityTest::replacesAnInterfaceBuiltTooEarly()
{
    // Setting the text while the push-button part is built raises a name change; answering it makes Qt
    // create and cache a push-button interface for the object. The menu-button interface must win.
    QFETCH(QString, kind);
    auto button = makeButton(kind, QStringLiteral("Go"));
    // Confirms the premise first: the recorder from init() must have received the name change and
    // been given an interface at that point. Otherwise the role check below would prove nothing
    // about replacing one.
    QVERIFY(!menuEvents.isEmpty() && menuEvents.first().type == QAccessible::NameChanged
        && menuEvents.first().hadInterface);
    QCOMPARE(QAccessible::queryAccessibleInterface(button.get())->role(), QAccessible::ButtonMenu);
}

ZUZEZUZA_TEST(MenuButtonAccessibilityTest);
#include "tst_menubuttonaccessibility.moc"
