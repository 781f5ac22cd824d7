/*
 * Tests what assistive technology gets from the breadcrumb, pivot, selector bar and tab view,
 * whose items are logical children and not widgets of their own. A test shows a control, fetches
 * its accessible interface through interfaceOf, reads children or runs their actions, and compares
 * the outcome with the control's own geometry, selection and signals. Event tests create an
 * AccessibilityEventRecorder after set-up, so that it holds just the changes under test, and
 * partEvents turns the record into one string to compare. Keyboard tests need an active window,
 * which the fixtures wait for. Some tests delete the control from a slot that an accessibility
 * action sets off.
 */
#include "AccessibilityEventRecorder.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "navigation/Breadcrumb.h"
#include "navigation/NavigationSelectionAccessibility_p.h"
#include "navigation/Pivot.h"
#include "navigation/SelectorBar.h"
#include "navigation/TabStrip.h"
#include "navigation/TabView.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

using velora::MotionPolicy;
using velora::accessibility::detail::LogicalItemAccessibleAdapter;
using velora::navigation::Breadcrumb;
using velora::navigation::BreadcrumbItem;
using velora::navigation::Pivot;
using velora::navigation::PivotItem;
using velora::navigation::SelectorBar;
using velora::navigation::SelectorBarItem;
using velora::navigation::TabStrip;
using velora::navigation::TabView;
using velora::navigation::TabViewItem;
using velora::navigation::detail::BreadcrumbAccessible;
using velora::navigation::detail::PivotAccessible;
using velora::navigation::detail::SelectorBarAccessible;
using velora::navigation::detail::TabViewAccessible;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

const QString kPress = QAccessibleActionInterface::pressAction();
// Actions are found by these strings, so they must equal the names the tab view reports, letter
// for letter.
const QString kClose = QStringLiteral("Close tab");
const QString kBackward = QStringLiteral("Move tab backward");
const QString kForward = QStringLiteral("Move tab forward");

// Gives null both when there is no interface and when the control is served by one of another
// type, so a check for non-null also checks the type. The interface stays with Qt's accessibility
// cache, and callers must not delete it.
template<typename Interface> Interface *interfaceOf(QWidget *widget)
{
    return dynamic_cast<Interface *>(QAccessible::queryAccessibleInterface(widget));
}

// A null child and a child without an action interface both give an empty list. An expected empty
// list therefore does not prove that the child exists; tests that depend on it check the child
// first.
QStringList actionsOf(QAccessibleInterface *child)
{
    return child && child->actionInterface() ? child->actionInterface()->actionNames() : QStringList();
}

/// The events for @p widget and its parts as "Selection 2, Reorder, …" (no index: the widget itself).
QString partEvents(const AccessibilityEventRecorder &recorder, const QObject *widget)
{
    // Serves both as the filter and as the dictionary: event types that are not listed here are
    // left out of the result. A new type needs one entry, and each type may appear once, since the
    // lookup below keeps the last match.
    static const QList<std::pair<QAccessible::Event, QString>> names {
        { QAccessible::ObjectReorder, QStringLiteral("Reorder") },
        { QAccessible::Selection, QStringLiteral("Selection") },
        { QAccessible::Focus, QStringLiteral("Focus") },
        { QAccessible::NameChanged, QStringLiteral("Name") },
        { QAccessible::StateChanged, QStringLiteral("State") },
    };
    QList<QAccessible::Event> types;
    for (const auto &entry : names)
        types.append(entry.first);
    QStringList found;
    for (const auto &[type, part] : recorder.partEventsFor(widget, types)) {
        QString name;
        for (const auto &entry : names) {
            if (entry.first == type)
                name = entry.second;
        }
        // For example, a Selection event with part 2 becomes "Selection 2", and one with part -1
        // becomes "Selection".
        found.append(part < 0 ? name : QStringLiteral("%1 %2").arg(name).arg(part));
    }
    return found.join(QStringLiteral(", "));
}

/*
    Tabs written as words: "a b c"; a leading "!" disables a tab and a leading "~" makes it not
    closable.
*/
QList<TabViewItem> parseStripTabs(const QString &tabsText)
{
    QList<TabViewItem> tabs;
    // Each word is a copy because its marks are cut off below. Empty parts are skipped, so an
    // empty text gives no tabs at all, which the add button test relies on.
    for (QString word : tabsText.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        TabViewItem item;
        // Marks are taken off one at a time in either order: "!~c" and "~!c" both give a disabled
        // tab "c" that cannot be closed.
        while (word.startsWith(QLatin1Char('!')) || word.startsWith(QLatin1Char('~'))) {
            if (word.startsWith(QLatin1Char('!')))
                item.enabled = false;
            else
                item.closable = false;
            word.remove(0, 1);
        }
        item.text = word;
        tabs.append(item);
    }
    return tabs;
}

// A trail of three different cases: Home is an ordinary earlier location, Docs is disabled, and
// Reports is the current location with an accessible name of its own. Tests refer to them by index
// 0, 1 and 2, so changing the items changes their expectations.
struct CrumbFixture
{
    explicit CrumbFixture(bool shown = true)
    {
        crumb.setItems({ BreadcrumbItem(QStringLiteral("Home")),
            BreadcrumbItem(QStringLiteral("Docs"), QVariant(), false),
            BreadcrumbItem(QStringLiteral("Reports"), QVariant(), true, QStringLiteral("Annual reports")) });
        crumb.resize(400, 20);
        // Keyboard focus is given to the active window, so waiting for mere exposure would not be
        // enough for the focus test.
        if (shown) {
            crumb.show();
            crumb.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&crumb));
        }
    }

    BreadcrumbAccessible *iface() { return interfaceOf<BreadcrumbAccessible>(&crumb); }

    Breadcrumb crumb;
};

// A shown tab view whose tabs come from the word notation of parseStripTabs. Its accessible
// children are the tabs followed by the add button, so with "a b c" the button is child 3. A
// smaller width than the default pushes tabs out of the row.
struct TabFixture
{
    TabFixture(const QString &tabsText, int selected, int width = 640)
    {
        view.resize(width, 40);
        for (const TabViewItem &item : parseStripTabs(tabsText))
            view.addTab(item);
        // Set after the tabs are added, since the index refers to them. With -1 no tab is
        // selected.
        view.setSelectedIndex(selected);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
    }

    TabViewAccessible *iface() { return interfaceOf<TabViewAccessible>(&view); }
    // The strip inside the view is the widget that ends up with the keyboard focus, so focus
    // checks and key clicks go to it and not to the view.
    TabStrip *strip() { return view.findChild<TabStrip *>(); }

    TabView view;
};

} // namespace

class NavigationAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without animations, geometry and visibility can be checked right after a change. The policy
    // is one shared instance, so cleanup puts full motion back for whatever runs next in the
    // process.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void factoryServesOnlyItsControls()
    {
        Breadcrumb crumb;
        Pivot pivot;
        SelectorBar bar;
        TabView view;
        QLabel label;
        QVERIFY(interfaceOf<BreadcrumbAccessible>(&crumb));
        QVERIFY(interfaceOf<PivotAccessible>(&pivot));
        QVERIFY(interfaceOf<SelectorBarAccessible>(&bar));
        QVERIFY(interfaceOf<TabViewAccessible>(&view));
        // Empty strips have no children.
        QCOMPARE(QAccessible::queryAccessibleInterface(&crumb)->childCount(), 0);
        QCOMPARE(QAccessible::queryAccessibleInterface(&pivot)->childCount(), 0);
        QCOMPARE(QAccessible::queryAccessibleInterface(&bar)->childCount(), 0);
        // A plain label may well have an interface from Qt, so the check is on its type and not on
        // null.
        QVERIFY(!dynamic_cast<LogicalItemAccessibleAdapter *>(QAccessible::queryAccessibleInterface(&label)));
        // Subclasses are served too: the factory does not go by class name.
        class OwnCrumb : public Breadcrumb
        {
        };
        OwnCrumb own;
        QVERIFY(interfaceOf<BreadcrumbAccessible>(&own));
    }

    // One row for each item of CrumbFixture. The last row is the odd one: the current location is
    // enabled, yet it is neither focusable nor pressable, because there is nowhere to go from it.
    void breadcrumbChildren_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("focusable");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("earlier location") << 0 << "Home"
                                          << "Item 1 of 3" << true << true << false << QStringList { kPress };
        QTest::newRow("disabled location") << 1 << "Docs"
                                           << "Item 2 of 3" << false << false << false << QStringList();
        QTest::newRow("current location, own name")
            << 2 << "Annual reports"
            << "Current location, Item 3 of 3" << true << false << true << QStringList();
    }

    void breadcrumbChildren()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, enabled);
        QFETCH(bool, focusable);
        QFETCH(bool, selected);
        QFETCH(QStringList, actions);
        CrumbFixture f;
        BreadcrumbAccessible *iface = f.iface();
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::List);
        QCOMPARE(iface->childCount(), 3);
        // A trail navigates rather than selects, though the current location says it is selected.
        QCOMPARE(iface->selectionInterface(), nullptr);

        QAccessibleInterface *child = iface->child(index);
        QVERIFY(child);
        QCOMPARE(iface->indexOfChild(child), index);
        // QCOMPARE needs both sides to have the same type, and parent() returns the base interface
        // pointer.
        QCOMPARE(child->parent(), static_cast<QAccessibleInterface *>(iface));
        QCOMPARE(child->role(), QAccessible::Link);
        QCOMPARE(child->text(QAccessible::Name), name);
        QCOMPARE(child->text(QAccessible::Description), description);
        QVERIFY(child->text(QAccessible::Help).isEmpty());
        const QAccessible::State state = child->state();
        QVERIFY(!state.invalid);
        QCOMPARE(state.disabled, !enabled);
        QCOMPARE(state.focusable, focusable);
        QCOMPARE(state.selected, selected);
        QVERIFY(!state.linked);
        QVERIFY(!state.invisible);
        QVERIFY(!state.offscreen);
        QCOMPARE(actionsOf(child), actions);
        // Accessible rectangles are in screen coordinates while itemGeometry is local to the
        // control, so the corner is mapped and the size is kept.
        QCOMPARE(child->rect(),
            QRect(f.crumb.mapToGlobal(f.crumb.itemGeometry(index).topLeft()),
                f.crumb.itemGeometry(index).size()));
        // The hit test must be the inverse of rect(): the centre of the rectangle leads back to
        // the same child.
        QCOMPARE(iface->childAt(child->rect().center().x(), child->rect().center().y()), child);
    }

    void breadcrumbOutsideAndEmpty()
    {
        CrumbFixture f;
        BreadcrumbAccessible *iface = f.iface();
        QCOMPARE(iface->child(3), nullptr);
        QCOMPARE(iface->child(-1), nullptr);
        // The trail has indexes 0 to 2. Queries for 3, -1 or 5 must answer with empty values,
        // because a client may still hold an index from before a change.
        const auto outside = iface->logicalChildState(3);
        QVERIFY(!outside.valid && outside.invisible && !outside.selected);
        QVERIFY(iface->logicalChildText(3, QAccessible::Name).isEmpty());
        QVERIFY(iface->logicalChildText(-1, QAccessible::Description).isEmpty());
        QVERIFY(iface->logicalChildActions(5).isEmpty());
        QVERIFY(!iface->logicalChildRect(3).isValid());
        // The list is not one of its own children, so it has no index.
        QCOMPARE(iface->indexOfChild(iface), -1);

        // The same interface is used after the items have gone: it reads the live trail and keeps
        // no count of its own.
        f.crumb.clearItems();
        QCOMPARE(iface->childCount(), 0);
        QCOMPARE(iface->focusChild(), nullptr);
    }

    void breadcrumbCollapsedItemsAreOffscreen()
    {
        Breadcrumb crumb;
        // Eight locations do not fit into 220 pixels, so some are collapsed. Which ones depends on
        // the font, so the test asks the control and does not name indexes.
        crumb.setOverflowMode(Breadcrumb::Beginning);
        crumb.setItems(QList<QString> {
            "Computer", "Local disk", "Users", "Everyone", "Documents", "Reports", "Quarterly", "Final" });
        crumb.resize(220, 20);
        crumb.show();
        QVERIFY(QTest::qWaitForWindowExposed(&crumb));
        const QList<int> hidden = crumb.hiddenItemIndexes();
        QVERIFY(!hidden.isEmpty());
        BreadcrumbAccessible *iface = interfaceOf<BreadcrumbAccessible>(&crumb);
        // Collapsed locations are expected to be offscreen with an invalid rectangle. The one
        // location without actions is the last, index 7 of 8, because it is the current one and
        // not because of its place in the row.
        for (int i = 0; i < crumb.itemCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            QCOMPARE(child->state().offscreen, hidden.contains(i));
            QCOMPARE(child->rect().isValid(), !hidden.contains(i));
            // A collapsed location can still be chosen.
            QCOMPARE(actionsOf(child).isEmpty(), i == crumb.itemCount() - 1);
        }
        // Hiding the whole control is a different state from collapsing an item: the children
        // become invisible.
        crumb.hide();
        QVERIFY(iface->child(0)->state().invisible);
    }

    void breadcrumbFocusFollowsTheKeyboard()
    {
        CrumbFixture f;
        // With a fourth item, Reports at index 2 is no longer the current location and so can take
        // the focus. Without it, the Right key would find nothing to move to past the disabled
        // item at index 1.
        f.crumb.appendItem(QStringLiteral("Summary"));
        BreadcrumbAccessible *iface = f.iface();
        f.crumb.clearFocus();
        QCOMPARE(iface->focusChild(), nullptr);
        // Created after the focus was cleared, so that the record begins with the focus coming in.
        AccessibilityEventRecorder recorder;
        f.crumb.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.crumb.hasFocus());
        QCOMPARE(iface->focusChild(), iface->child(0));
        QVERIFY(iface->child(0)->state().focused);
        // The focused location is announced after Qt's focus event for the whole trail, so that a
        // screen reader reads the location and not just the list.
        QTRY_COMPARE(partEvents(recorder, &f.crumb), QStringLiteral("Focus, Focus 0"));
        // The disabled location is skipped.
        QTest::keyClick(&f.crumb, Qt::Key_Right);
        QCOMPARE(iface->focusChild(), iface->child(2));
        QVERIFY(!iface->child(0)->state().focused);
        QVERIFY(iface->child(2)->state().focused);
        // The recorder has not been cleared, so the string holds the earlier events too, and the
        // key press adds exactly one.
        QCOMPARE(partEvents(recorder, &f.crumb), QStringLiteral("Focus, Focus 0, Focus 2"));

        f.crumb.clearFocus();
        QTRY_VERIFY(!f.crumb.hasFocus());
        QCOMPARE(iface->focusChild(), nullptr);
        QVERIFY(!iface->child(2)->state().focused);
    }

    void breadcrumbPressActivates()
    {
        CrumbFixture f;
        // Choosing a location cuts off whatever follows it, which lets a single press test the
        // activation and the structure change together.
        f.crumb.setAutoTruncateOnItemClick(true);
        QSignalSpy clicked(&f.crumb, &Breadcrumb::itemClicked);
        AccessibilityEventRecorder recorder;
        // Three requests that must do nothing: a press on the disabled location, a press on the
        // current location, and an action name that the trail does not know. The last goes
        // straight to the adapter method. One click count of 0 covers all three.
        QAccessibleInterface *disabled = f.iface()->child(1);
        disabled->actionInterface()->doAction(kPress);
        f.iface()->child(2)->actionInterface()->doAction(kPress);
        f.iface()->performLogicalChildAction(0, QStringLiteral("unknown"));
        QCOMPARE(clicked.count(), 0);

        f.iface()->child(0)->actionInterface()->doAction(kPress);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().at(0).toInt(), 0);
        // The trail was cut after the chosen location: a new name for the whole trail, one structure
        // change, and the chosen location is now the current one.
        QCOMPARE(f.crumb.itemCount(), 1);
        QCOMPARE(partEvents(recorder, &f.crumb), QStringLiteral("Name, Reorder"));
        QCOMPARE(f.iface()->childCount(), 1);
        QCOMPARE(f.iface()->child(0)->text(QAccessible::Description),
            QStringLiteral("Current location, Item 1 of 1"));
        QVERIFY(f.iface()->child(0)->state().selected);
    }

    // A slot of the application deleting the control from the activation that a press action starts.
    void pressDeletingTheControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("throughSelection");
        // Gives five rows: a press for each control, and a selection for the pivot and the
        // selector bar. The breadcrumb has no selection interface, so it gets no selection row.
        for (const char *control : { "breadcrumb", "pivot", "selector bar" }) {
            QTest::addRow("%s press", control) << control << false;
            if (QByteArray(control) != "breadcrumb")
                QTest::addRow("%s select", control) << control << true;
        }
    }

    // The slot destroys the control while the action call is still on the stack. Code on the way
    // back from the signal must therefore not touch the control or its interface again, and any
    // change to the press or select path has to keep to that.
    void pressDeletingTheControl()
    {
        QFETCH(QString, control);
        QFETCH(bool, throughSelection);
        QWidget *widget = nullptr;
        if (control == "breadcrumb") {
            auto *crumb = new Breadcrumb;
            crumb->setItems(QList<QString> { "Home", "Docs" });
            // The control is its own context object, so the connection ends together with it. The
            // captured pointer is used once, for the delete.
            connect(crumb, &Breadcrumb::itemClicked, crumb, [crumb] { delete crumb; });
            widget = crumb;
        } else if (control == "pivot") {
            auto *pivot = new Pivot;
            pivot->addItem(QStringLiteral("Mail"));
            pivot->addItem(QStringLiteral("Files"));
            connect(pivot, &Pivot::itemActivated, pivot, [pivot] { delete pivot; });
            widget = pivot;
        } else {
            auto *bar = new SelectorBar;
            bar->addItem(QStringLiteral("Mail"));
            bar->addItem(QStringLiteral("Files"));
            connect(bar, &SelectorBar::itemActivated, bar, [bar] { delete bar; });
            widget = bar;
        }
        // Follows the control, since the raw widget pointer says nothing once the slot has run.
        const QPointer<QWidget> guard(widget);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        // The first segment of a pivot or selector bar is already selected; a breadcrumb's last item is
        // the current location.
        QAccessibleInterface *target = iface->child(control == "breadcrumb" ? 0 : 1);
        // select() has to answer false here although the activation did take place, because the
        // control no longer exists when it returns.
        if (throughSelection)
            QVERIFY(!iface->selectionInterface()->select(target));
        else
            target->actionInterface()->doAction(kPress);
        QVERIFY(!guard);
    }

    // Mail is plain, Files is disabled and Photos is announced as Pictures. Selecting index 2
    // keeps the selected, the disabled and the ordinary header apart, so no two flags can be
    // mistaken for one another.
    void pivotChildren()
    {
        Pivot pivot;
        pivot.addItem(PivotItem(QStringLiteral("Mail")));
        pivot.addItem(PivotItem(QStringLiteral("Files"), QString(), false));
        pivot.addItem(
            PivotItem(QStringLiteral("Photos"), QString(), true, QVariant(), QStringLiteral("Pictures")));
        pivot.setSelectedIndex(2);
        pivot.resize(400, 44);
        pivot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pivot));
        PivotAccessible *iface = interfaceOf<PivotAccessible>(&pivot);
        QCOMPARE(iface->role(), QAccessible::PageTabList);
        QCOMPARE(iface->childCount(), 3);
        const QStringList names { "Mail", "Files", "Pictures" };
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *child = iface->child(i);
            QCOMPARE(iface->indexOfChild(child), i);
            QCOMPARE(child->role(), QAccessible::PageTab);
            QCOMPARE(child->text(QAccessible::Name), names.at(i));
            QCOMPARE(child->text(QAccessible::Description), QStringLiteral("Item %1 of 3").arg(i + 1));
            QCOMPARE(child->state().disabled, i == 1);
            QCOMPARE(child->state().selected, i == 2);
            QCOMPARE(child->state().selectable, i != 1);
            QCOMPARE(actionsOf(child), i == 1 ? QStringList() : QStringList { kPress });
            const QRect header = pivot.itemHeaderGeometry(i);
            // Built from the control's own header geometry, mapped to the screen, so the test
            // holds for any font or style.
            QCOMPARE(child->rect(), QRect(pivot.mapToGlobal(header.topLeft()), header.size()));
        }

        QSignalSpy activated(&pivot, &Pivot::itemActivated);
        iface->child(1)->actionInterface()->doAction(kPress);
        QCOMPARE(activated.count(), 0);
        // Selecting through this interface counts as an activation, just like a press: the count
        // goes from 0 to 1 and stays there, as the refused selection of the disabled header, the
        // clearing and the press on a disabled pivot add nothing.
        QAccessibleSelectionInterface *selection = iface->selectionInterface();
        QVERIFY(selection);
        QVERIFY(selection->select(iface->child(0)));
        QCOMPARE(pivot.selectedIndex(), 0);
        QCOMPARE(activated.count(), 1);
        QVERIFY(!selection->select(iface->child(1)));
        // clear() reports whether it changed something. The first call takes the selection from 0
        // to -1 and gives true; the second finds nothing selected and gives false.
        QVERIFY(selection->clear());
        QCOMPARE(pivot.selectedIndex(), -1);
        QVERIFY(!selection->clear());
        pivot.setEnabled(false);
        QVERIFY(actionsOf(iface->child(0)).isEmpty());
        iface->child(0)->actionInterface()->doAction(kPress);
        QCOMPARE(activated.count(), 1);
    }

    void pivotHeadersOutOfTheRowAreOffscreen()
    {
        Pivot pivot;
        for (int i = 1; i <= 12; ++i)
            pivot.addItem(QStringLiteral("Header %1").arg(i));
        pivot.resize(260, 44);
        pivot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pivot));
        // A snapshot taken before the press. The press on header 11 changes the row, so the last
        // check asks the interface again and does not use this list.
        const QList<int> shown = pivot.visibleItemIndexes();
        // Makes sure that something has overflowed; otherwise the offscreen checks would pass
        // without testing anything.
        QVERIFY(shown.size() < 12);
        PivotAccessible *iface = interfaceOf<PivotAccessible>(&pivot);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(iface->child(i)->state().offscreen, !shown.contains(i));
        // Out of the row, still chosen by its press action, which brings it into view.
        iface->child(11)->actionInterface()->doAction(kPress);
        QCOMPARE(pivot.selectedIndex(), 11);
        QVERIFY(!iface->child(11)->state().offscreen);
    }

    void pivotFocusAndEvents()
    {
        Pivot pivot;
        for (const char *header : { "Mail", "Files", "Photos" })
            pivot.addItem(QString::fromLatin1(header));
        pivot.resize(400, 44);
        pivot.show();
        pivot.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&pivot));
        pivot.clearFocus();
        PivotAccessible *iface = interfaceOf<PivotAccessible>(&pivot);
        QCOMPARE(iface->focusChild(), nullptr);
        AccessibilityEventRecorder recorder;
        pivot.setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(partEvents(recorder, &pivot), QStringLiteral("Focus, Focus 0"));
        // End moves the keyboard focus to the last header and leaves the selection on the first,
        // as the Selection events expected below show.
        QTest::keyClick(&pivot, Qt::Key_End);
        QCOMPARE(iface->focusChild(), iface->child(2));
        QVERIFY(iface->child(2)->state().focused);
        // Drops the focus events, so that the string compared at the end belongs to the four edits
        // alone.
        recorder.clear();
        // Starts with Mail selected at 0. Inserting Inbox gives "Reorder, Selection 1", renaming
        // Mail gives "Name 1", and disabling it gives "State 1, Selection 2" as the selection
        // moves on to Files. Removing Inbox shifts Files back, giving "Reorder, Selection 1".
        pivot.insertItem(0, QStringLiteral("Inbox"));
        pivot.setItemHeader(1, QStringLiteral("Post"));
        pivot.setItemEnabled(1, false);
        pivot.removeItem(0);
        QCOMPARE(partEvents(recorder, &pivot),
            QStringLiteral("Reorder, Selection 1, Name 1, State 1, Selection 2, Reorder, Selection 1"));
    }

    void selectorBarChildren_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("invisible");
        QTest::addColumn<bool>("selected");
        QTest::newRow("selected") << 0 << "Recent" << true << false << true;
        // The item is built enabled but not visible, and a hidden segment is still expected to be
        // reported as disabled and without actions.
        QTest::newRow("hidden") << 1 << "Shared" << false << true << false;
        QTest::newRow("disabled") << 2 << "Starred" << false << false << false;
        QTest::newRow("own name") << 3 << "Deleted items" << true << false << false;
    }

    void selectorBarChildren()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QFETCH(bool, invisible);
        QFETCH(bool, selected);
        SelectorBar bar;
        // Four segments in the order of the data rows. The last is created as Bin and named
        // afterwards, which tests that the accessible name wins over the text.
        bar.addItem(SelectorBarItem(QStringLiteral("Recent")));
        bar.addItem(SelectorBarItem(QStringLiteral("Shared"), QString(), true, false));
        bar.addItem(SelectorBarItem(QStringLiteral("Starred"), QString(), false));
        bar.addItem(SelectorBarItem(QStringLiteral("Bin")));
        bar.setItemAccessibleName(3, QStringLiteral("Deleted items"));
        bar.setSelectedIndex(0);
        bar.resize(400, 40);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        SelectorBarAccessible *iface = interfaceOf<SelectorBarAccessible>(&bar);
        QCOMPARE(iface->role(), QAccessible::PageTabList);
        // A hidden segment keeps its place among the children.
        QCOMPARE(iface->childCount(), 4);
        QAccessibleInterface *child = iface->child(index);
        QCOMPARE(iface->indexOfChild(child), index);
        QCOMPARE(child->role(), QAccessible::PageTab);
        QCOMPARE(child->text(QAccessible::Name), name);
        // The hidden segment is counted as well: Starred is "Item 3 of 4", although just three
        // segments are shown.
        QCOMPARE(child->text(QAccessible::Description), QStringLiteral("Item %1 of 4").arg(index + 1));
        const QAccessible::State state = child->state();
        QCOMPARE(state.disabled, !enabled);
        QCOMPARE(state.invisible, invisible);
        QCOMPARE(state.selected, selected);
        QVERIFY(!state.offscreen);
        // A hidden segment has no place on the screen, so its rectangle is invalid, but it is
        // called invisible and not offscreen.
        QCOMPARE(child->rect().isValid(), !invisible);
        QCOMPARE(actionsOf(child), enabled ? QStringList { kPress } : QStringList());
    }

    void selectorBarActionsAndSelection()
    {
        SelectorBar bar;
        for (const char *text : { "Recent", "Shared", "Starred" })
            bar.addItem(QString::fromLatin1(text));
        bar.resize(400, 40);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        SelectorBarAccessible *iface = interfaceOf<SelectorBarAccessible>(&bar);
        // The bar selects its first segment by itself when items are added, which the next step
        // needs.
        QCOMPARE(bar.selectedIndex(), 0);
        QSignalSpy activated(&bar, &SelectorBar::itemActivated);
        QSignalSpy selections(&bar, &SelectorBar::selectedIndexChanged);
        // The selected segment answers its press with nothing at all.
        iface->child(0)->actionInterface()->doAction(kPress);
        QCOMPARE(activated.count() + selections.count(), 0);
        iface->child(2)->actionInterface()->doAction(kPress);
        QCOMPARE(bar.selectedIndex(), 2);
        QCOMPARE(activated.count(), 1);
        QAccessibleSelectionInterface *selection = iface->selectionInterface();
        // Selection is single, so the list holds exactly the segment that was pressed.
        QCOMPARE(selection->selectedItems(), QList<QAccessibleInterface *> { iface->child(2) });
        QVERIFY(selection->clear());
        QCOMPARE(bar.selectedIndex(), -1);
        // The spy has counted the changes so far. Emptying it lets the count of 0 show that
        // clearing an empty selection raises no signal.
        selections.clear();
        QVERIFY(!selection->clear());
        QCOMPARE(selections.count(), 0);
    }

    void selectorBarSegmentsBehindTheMoreButtonAreOffscreen()
    {
        SelectorBar bar;
        bar.setOverflowBehavior(SelectorBar::OverflowBehavior::MoreButton);
        for (int i = 1; i <= 10; ++i)
            bar.addItem(QStringLiteral("Segment %1").arg(i));
        // Hidden by the application, unlike the segments that merely do not fit. The loop below
        // must tell these two kinds of absence apart.
        bar.setItemVisible(1, false);
        bar.resize(260, 40);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QList<int> hidden = bar.hiddenItemIndexes();
        // Confirms that the last segment starts behind the button, so that its press later has
        // something to bring into view.
        QVERIFY(hidden.contains(9));
        SelectorBarAccessible *iface = interfaceOf<SelectorBarAccessible>(&bar);
        for (int i = 0; i < 10; ++i) {
            const QAccessible::State state = iface->child(i)->state();
            QCOMPARE(state.invisible, i == 1);
            // Invisible wins over offscreen: segment 1 is expected not to be offscreen, whether or
            // not the bar lists it among the hidden ones.
            QCOMPARE(state.offscreen, i != 1 && hidden.contains(i));
        }
        iface->child(9)->actionInterface()->doAction(kPress);
        QCOMPARE(bar.selectedIndex(), 9);
        QVERIFY(!iface->child(9)->state().offscreen);
    }

    void selectorBarFocusAndEvents()
    {
        SelectorBar bar;
        for (const char *text : { "Recent", "Shared", "Starred" })
            bar.addItem(QString::fromLatin1(text));
        bar.resize(400, 40);
        bar.show();
        bar.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&bar));
        bar.clearFocus();
        SelectorBarAccessible *iface = interfaceOf<SelectorBarAccessible>(&bar);
        AccessibilityEventRecorder recorder;
        bar.setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(partEvents(recorder, &bar), QStringLiteral("Focus, Focus 0"));
        QCOMPARE(iface->focusChild(), iface->child(0));
        recorder.clear();
        // Recent is selected and focused at 0. The new text gives "Name 2". Hiding Recent moves
        // selection and focus on before its own state is announced: "Selection 1, Focus 1, State
        // 0". Inserting All gives "Reorder, Selection 2", and clearing the bar gives "Reorder,
        // Selection", without an index because nothing is selected any more.
        bar.setItemText(2, QStringLiteral("Favourites"));
        bar.setItemVisible(0, false);
        bar.insertItem(0, QStringLiteral("All"));
        bar.clearItems();
        QCOMPARE(partEvents(recorder, &bar),
            QStringLiteral(
                "Name 2, Selection 1, Focus 1, State 0, Reorder, Selection 2, Reorder, Selection"));
    }

    void tabViewChildren_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("actions");
        // "a !b ~c d" with d selected: a closable, b disabled, c not closable.
        QTest::newRow("first tab") << 0 << QAccessible::PageTab << "Inbox"
                                   << "Item 1 of 4" << true << false << QStringList { kPress, kClose };
        QTest::newRow("disabled tab") << 1 << QAccessible::PageTab << "b"
                                      << "Item 2 of 4" << false << false << QStringList();
        QTest::newRow("tab that cannot close") << 2 << QAccessible::PageTab << "c"
                                               << "Item 3 of 4" << true << false << QStringList { kPress };
        QTest::newRow("selected tab") << 3 << QAccessible::PageTab << "d"
                                      << "Item 4 of 4" << true << true << QStringList { kPress, kClose };
        // The add button follows the tabs as child 4. It is a plain button: it has no position
        // text, cannot be selected and offers no close action.
        QTest::newRow("add button") << 4 << QAccessible::Button << "Add tab"
                                    << "" << true << false << QStringList { kPress };
    }

    void tabViewChildren()
    {
        QFETCH(int, index);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, enabled);
        QFETCH(bool, selected);
        QFETCH(QStringList, actions);
        // Four tabs and the add button make the five children expected below. The tab "a" is then
        // given an accessible name of its own, which is why its row expects Inbox.
        TabFixture f("a !b ~c d", 3);
        f.view.setTabAccessibleName(0, QStringLiteral("Inbox"));
        TabViewAccessible *iface = f.iface();
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::PageTabList);
        QCOMPARE(iface->childCount(), 5);
        QAccessibleInterface *child = iface->child(index);
        QVERIFY(child);
        QCOMPARE(iface->indexOfChild(child), index);
        QCOMPARE(child->role(), role);
        QCOMPARE(child->text(QAccessible::Name), name);
        QCOMPARE(child->text(QAccessible::Description), description);
        const QAccessible::State state = child->state();
        QCOMPARE(state.disabled, !enabled);
        QCOMPARE(state.selected, selected);
        // Just an enabled tab can be selected, while the add button can take the focus without
        // being selectable.
        QCOMPARE(state.selectable, enabled && role == QAccessible::PageTab);
        QCOMPARE(state.focusable, enabled);
        QVERIFY(!state.invisible && !state.offscreen && !state.invalid);
        QCOMPARE(actionsOf(child), actions);
        // Indexes 0 to 3 are tabs; index 4 is the add button, which has a geometry getter of its
        // own.
        const QRect local = index < 4 ? f.view.tabGeometry(index) : f.view.addButtonGeometry();
        QCOMPARE(child->rect(), QRect(f.view.mapToGlobal(local.topLeft()), local.size()));
    }

    void tabViewMoveActionsFollowReordering()
    {
        TabFixture f("a b c", 0);
        TabViewAccessible *iface = f.iface();
        // Move actions are offered once reordering is switched on, so they are absent at first.
        QVERIFY(!actionsOf(iface->child(1)).contains(kBackward));
        f.view.setTabReorderEnabled(true);
        // The ends of the row offer one direction each and the middle tab both. The lists are
        // compared in order, so the order in which actions are reported matters too.
        QCOMPARE(actionsOf(iface->child(0)), QStringList({ kPress, kClose, kForward }));
        QCOMPARE(actionsOf(iface->child(1)), QStringList({ kPress, kClose, kBackward, kForward }));
        QCOMPARE(actionsOf(iface->child(2)), QStringList({ kPress, kClose, kBackward }));
        f.view.setTabsClosable(false);
        QCOMPARE(actionsOf(iface->child(1)), QStringList({ kPress, kBackward, kForward }));

        QSignalSpy moved(&f.view, &TabView::tabMoved);
        // Traced from "a b c": moving child 2 backward gives "a c b", then moving child 0 forward
        // gives "c a b". The selected tab a goes from index 0 to 1, and the selection goes with
        // it.
        iface->child(2)->actionInterface()->doAction(kBackward);
        QCOMPARE(f.view.tabAt(1).text, QStringLiteral("c"));
        iface->child(0)->actionInterface()->doAction(kForward);
        QCOMPARE(f.view.tabAt(1).text, QStringLiteral("a"));
        // A move past either end is ignored.
        iface->child(0)->actionInterface()->doAction(kBackward);
        iface->child(2)->actionInterface()->doAction(kForward);
        QCOMPARE(moved.count(), 2);
        QCOMPARE(f.view.selectedIndex(), 1);

        // A disabled view offers no actions, on its tabs or on the add button, which is child 3.
        f.view.setEnabled(false);
        QCOMPARE(actionsOf(iface->child(1)), QStringList());
        QCOMPARE(actionsOf(iface->child(3)), QStringList());
    }

    void tabViewAddButtonVisibility()
    {
        TabFixture f("", -1);
        TabViewAccessible *iface = f.iface();
        // A view without tabs still has its add button.
        QCOMPARE(iface->childCount(), 1);
        QCOMPARE(iface->child(0)->role(), QAccessible::Button);
        QVERIFY(!iface->child(0)->state().invisible);
        AccessibilityEventRecorder recorder;
        // Hiding the button is a change of its state and not of the structure: one State event and
        // no Reorder.
        f.view.setAddTabButtonVisible(false);
        QCOMPARE(partEvents(recorder, &f.view), QStringLiteral("State 0"));
        QVERIFY(iface->child(0)->state().invisible);
        QVERIFY(actionsOf(iface->child(0)).isEmpty());
        QSignalSpy requests(&f.view, &TabView::addTabRequested);
        // The press is sent even though the action is no longer listed, as a client working from
        // an old list might do.
        iface->child(0)->actionInterface()->doAction(kPress);
        QCOMPARE(requests.count(), 0);
        // An invisible part is never found under the pointer.
        const QPoint corner = f.view.mapToGlobal(QPoint(f.view.width() - 10, 20));
        QCOMPARE(iface->childAt(corner.x(), corner.y()), nullptr);
    }

    void tabViewOverflowedTabsAreOffscreen()
    {
        // Twelve tabs in 300 pixels overflow the row. The loop stops before child 12, the add
        // button, as it is not among the visible tab indexes.
        TabFixture f("a b c d e f g h i j k l", 0, 300);
        const QList<int> shown = f.view.visibleTabIndexes();
        QVERIFY(shown.size() < 12);
        TabViewAccessible *iface = f.iface();
        for (int i = 0; i < 12; ++i) {
            QAccessibleInterface *child = iface->child(i);
            QCOMPARE(child->state().offscreen, !shown.contains(i));
            // A tab out of the row can still be chosen.
            QVERIFY(actionsOf(child).contains(kPress));
        }
        // Pressing an overflowed tab has to select it and scroll it into the row, so the state is
        // read again after the press.
        iface->child(11)->actionInterface()->doAction(kPress);
        QCOMPARE(f.view.selectedIndex(), 11);
        QVERIFY(f.view.visibleTabIndexes().contains(11));
        QVERIFY(!iface->child(11)->state().offscreen);
    }

    void tabViewActions()
    {
        TabFixture f("a !b c", 0);
        // Children 0 to 2 are the tabs, with b disabled, and child 3 is the add button.
        TabViewAccessible *iface = f.iface();
        QSignalSpy closes(&f.view, &TabView::tabCloseRequested);
        QSignalSpy adds(&f.view, &TabView::addTabRequested);
        iface->child(2)->actionInterface()->doAction(kPress);
        QCOMPARE(f.view.selectedIndex(), 2);
        // Pressing a disabled tab leaves the selection alone instead of clearing it.
        iface->performLogicalChildAction(1, kPress);
        QCOMPARE(f.view.selectedIndex(), 2);
        // A disabled tab cannot be closed through accessibility either, so no close request is
        // raised. This too goes straight to the adapter, past the list of offered actions.
        iface->performLogicalChildAction(1, kClose);
        QCOMPARE(closes.count(), 0);
        iface->child(0)->actionInterface()->doAction(kClose);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(closes.first().at(0).toInt(), 0);
        // Closing is the application's answer: the tab is still there.
        QCOMPARE(f.view.tabCount(), 3);
        // The press raises one request. The close action sent to the add button afterwards must be
        // ignored and must not be taken for a tab at index 3.
        iface->child(3)->actionInterface()->doAction(kPress);
        iface->performLogicalChildAction(3, kClose);
        QCOMPARE(adds.count(), 1);
        // In a disabled view, presses on the button and on a tab both have no effect: the request
        // count stays at 1 and the selection at 2.
        f.view.setEnabled(false);
        iface->child(3)->actionInterface()->doAction(kPress);
        iface->child(0)->actionInterface()->doAction(kPress);
        QCOMPARE(adds.count(), 1);
        QCOMPARE(f.view.selectedIndex(), 2);
    }

    void tabViewKeyBindings_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("bindings");
        // Ten tabs are enough to separate the ninth tab from the last one.
        const QString ten = QStringLiteral("a b c d e f g h i j");
        QTest::newRow("first tab") << ten << 0 << 0 << kPress << QStringList { "Ctrl+1" };
        QTest::newRow("eighth tab") << ten << 0 << 7 << kPress << QStringList { "Ctrl+8" };
        // Ctrl+9 picks the last enabled tab, not the ninth.
        QTest::newRow("ninth of ten") << ten << 0 << 8 << kPress << QStringList();
        QTest::newRow("tenth of ten") << ten << 0 << 9 << kPress << QStringList { "Ctrl+9" };
        // The last enabled tab is c at index 2, so it answers to its own number and to Ctrl+9 as
        // well.
        QTest::newRow("last enabled before a disabled one")
            << "a b c !d" << 0 << 2 << kPress << QStringList { "Ctrl+3", "Ctrl+9" };
        // With j disabled, the ninth tab i is the last enabled one and gets Ctrl+9 on that ground.
        QTest::newRow("ninth, last enabled")
            << "a b c d e f g h i !j" << 0 << 8 << kPress << QStringList { "Ctrl+9" };
        QTest::newRow("disabled tab") << "a b !c d" << 0 << 2 << kPress << QStringList();
        // The close key acts on the selected tab, so it is announced there and not on the tab of
        // the next row.
        QTest::newRow("close the selected tab") << "a b c" << 1 << 1 << kClose << QStringList { "Ctrl+W" };
        QTest::newRow("close another tab") << "a b c" << 1 << 0 << kClose << QStringList();
        QTest::newRow("add button") << "a b c" << 1 << 3 << kPress << QStringList { "Ctrl+T" };
        QTest::newRow("move") << "a b c" << 1 << 1 << kForward << QStringList();
        // Three tabs and the add button use children 0 to 3, so index 4 names nothing.
        QTest::newRow("outside") << "a b c" << 1 << 4 << kPress << QStringList();
    }

    void tabViewKeyBindings()
    {
        QFETCH(QString, tabs);
        QFETCH(int, selected);
        QFETCH(int, index);
        QFETCH(QString, action);
        QFETCH(QStringList, bindings);
        TabFixture f(tabs, selected);
        f.view.setTabReorderEnabled(true);
        TabViewAccessible *iface = f.iface();
        // Asks the adapter directly first, since this also works for an index without a child. The
        // child interface is then asked the same question where there is one.
        QCOMPARE(iface->logicalChildKeyBindings(index, action), bindings);
        if (QAccessibleInterface *child = iface->child(index))
            QCOMPARE(child->actionInterface()->keyBindingsForAction(action), bindings);
        // Keys that no longer work must not be announced, so switching the accelerators off
        // empties the list for every row.
        f.view.setKeyboardAcceleratorsEnabled(false);
        QVERIFY(iface->logicalChildKeyBindings(index, action).isEmpty());
    }

    // Every announced "Ctrl+<digit>" selects the tab that announces it.
    void tabViewAnnouncedKeysDoWhatTheySay_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::newRow("ten tabs") << "a b c d e f g h i j";
        QTest::newRow("disabled last tab") << "a b c d e f g h i !j";
        QTest::newRow("four tabs, last disabled") << "a b c !d";
    }

    void tabViewAnnouncedKeysDoWhatTheySay()
    {
        QFETCH(QString, tabs);
        TabFixture f(tabs, -1);
        TabViewAccessible *iface = f.iface();
        for (int i = 0; i < f.view.tabCount(); ++i) {
            // A disabled tab announces no keys and the loop body does not run for it. In "a b c
            // !d", tab 2 is tried twice, with Ctrl+3 and with Ctrl+9.
            for (const QString &binding : iface->logicalChildKeyBindings(i, kPress)) {
                // Cleared before each key, so that a key without effect cannot pass on the
                // selection left by the one before.
                f.view.setSelectedIndex(-1);
                // Parses the announced text as a shortcut and sends its first key combination, so
                // the text itself is tested and not a copy of it.
                const QKeySequence sequence(binding);
                QTest::keyClick(&f.view, Qt::Key(sequence[0].key()), sequence[0].keyboardModifiers());
                QVERIFY2(f.view.selectedIndex() == i,
                    qPrintable(QStringLiteral("%1 on tab %2").arg(binding).arg(i)));
            }
        }
    }

    void tabViewFocus()
    {
        TabFixture f("a b c", 1);
        TabViewAccessible *iface = f.iface();
        // The fixture may have left the focus in the strip. It is taken away before the recorder
        // starts, so that setFocus brings it in anew.
        f.strip()->clearFocus();
        QCOMPARE(iface->focusChild(), nullptr);
        AccessibilityEventRecorder recorder;
        f.view.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.strip()->hasFocus());
        // Focus enters at the selected tab, index 1, and not at the start of the row.
        QCOMPARE(iface->focusChild(), iface->child(1));
        QVERIFY(iface->child(1)->state().focused);
        // The focused tab comes after Qt's focus events for the view and its strip.
        QTRY_COMPARE(partEvents(recorder, &f.view), QStringLiteral("Focus, Focus 1"));
        QTest::keyClick(f.strip(), Qt::Key_Right);
        QCOMPARE(iface->focusChild(), iface->child(2));
        QVERIFY(!iface->child(1)->state().focused);
        QVERIFY(iface->child(2)->state().focused);
        // The second Home finds the focus already on tab 0 and must not announce it again: the
        // record gains a single "Focus 0".
        QTest::keyClick(f.strip(), Qt::Key_Home);
        QTest::keyClick(f.strip(), Qt::Key_Home);
        QCOMPARE(partEvents(recorder, &f.view), QStringLiteral("Focus, Focus 1, Focus 2, Focus 0"));
        // Takes the focus off tab 0 again, so that the click below moves it from an ordinary tab
        // to the button.
        QTest::keyClick(f.strip(), Qt::Key_Right);

        // A click on the add button puts the keyboard focus there.
        const QPoint add = f.view.addButtonGeometry().center();
        QTest::mousePress(&f.view, Qt::LeftButton, {}, add);
        // Checked between press and release, because the press alone has to move the focus.
        QCOMPARE(iface->focusChild(), iface->child(3));
        QVERIFY(iface->child(3)->state().focused);
        QTest::mouseRelease(&f.view, Qt::LeftButton, {}, add);

        f.strip()->clearFocus();
        QTRY_VERIFY(!f.strip()->hasFocus());
        QCOMPARE(iface->focusChild(), nullptr);
    }

    void tabViewSelectionInterface()
    {
        TabFixture f("a !b c", 0);
        QAccessibleSelectionInterface *selection = f.iface()->selectionInterface();
        QVERIFY(selection);
        QAccessibleInterface *c = f.iface()->child(2);
        QCOMPARE(selection->selectedItems(), QList<QAccessibleInterface *> { f.iface()->child(0) });
        QVERIFY(selection->select(c));
        QCOMPARE(f.view.selectedIndex(), 2);
        QVERIFY(selection->isSelected(c));
        // Refused in turn: a disabled tab, the add button, which is no tab, taking one tab out of
        // the selection, and selecting all tabs at once. The selection must still be 2 afterwards.
        QVERIFY(!selection->select(f.iface()->child(1)));
        QVERIFY(!selection->select(f.iface()->child(3)));
        QVERIFY(!selection->unselect(c));
        QVERIFY(!selection->selectAll());
        QCOMPARE(f.view.selectedIndex(), 2);
        // Clearing is allowed where unselecting a single tab is not. As with the pivot, a second
        // call has nothing to change and gives false.
        QVERIFY(selection->clear());
        QCOMPARE(f.view.selectedIndex(), -1);
        QCOMPARE(selection->selectedItemCount(), 0);
        QVERIFY(!selection->clear());
    }

    // Slots of the application that delete the view from inside an accessibility action.
    void tabViewActionDeletingTheView_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("throughSelection");
        QTest::newRow("press") << kPress << 2 << false;
        QTest::newRow("select") << kPress << 2 << true;
        QTest::newRow("close") << kClose << 1 << false;
        QTest::newRow("move") << kForward << 0 << false;
        QTest::newRow("add") << kPress << 3 << false;
        // This row carries no action name, which sends the test to the clear() branch.
        QTest::newRow("clear selection") << QString() << 0 << true;
    }

    void tabViewActionDeletingTheView()
    {
        QFETCH(QString, action);
        QFETCH(int, index);
        QFETCH(bool, throughSelection);
        auto *view = new TabView;
        view->setTabReorderEnabled(true);
        for (const TabViewItem &item : parseStripTabs(QStringLiteral("a b c")))
            view->addTab(item);
        QPointer<TabView> guard(view);
        // One slot serves all four signals. Whichever the action raises first deletes the view,
        // and the connections end with it, so the view is deleted once.
        auto destroy = [view] { delete view; };
        // Connected after the tabs are added, so that a change of the current tab during set-up
        // cannot delete the view.
        connect(view, &TabView::currentChanged, view, destroy);
        connect(view, &TabView::tabCloseRequested, view, destroy);
        connect(view, &TabView::tabMoved, view, destroy);
        connect(view, &TabView::addTabRequested, view, destroy);
        // The pointer is good until the action runs. After that only the guard may be looked at,
        // since the view is gone.
        TabViewAccessible *iface = interfaceOf<TabViewAccessible>(view);
        if (!throughSelection)
            iface->child(index)->actionInterface()->doAction(action);
        else if (action.isEmpty())
            QVERIFY(!iface->clear());
        else
            QVERIFY(!iface->select(iface->child(index)));
        QVERIFY(!guard);
    }

    // The expected strings start from "a b c" with tab 1 selected. Inserting at 0 pushes the
    // selection to 2. Removing tab 1 lets c move into its place, so index 1 is announced again
    // although the number is the same.
    void tabViewEvents_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("events");
        QTest::newRow("insert before the selection") << "insert"
                                                     << "Reorder, Selection 2";
        QTest::newRow("remove the selected tab") << "remove"
                                                 << "Reorder, Selection 1";
        QTest::newRow("move the selected tab") << "move"
                                               << "Reorder, Selection 0";
        QTest::newRow("clear") << "clear"
                               << "Reorder, Selection";
        QTest::newRow("select") << "select"
                                << "Selection 2";
        QTest::newRow("select nothing") << "deselect"
                                        << "Selection";
        QTest::newRow("rename") << "rename"
                                << "Name 0";
        QTest::newRow("own name") << "name"
                                  << "Name 2";
        // The state change is announced before the selection moves on to the next enabled tab.
        QTest::newRow("disable the selected tab") << "disable"
                                                  << "State 1, Selection 2";
        QTest::newRow("not closable") << "closable"
                                      << "State 0";
        // Changes what all tabs offer, so a single Reorder stands in for an event on each tab. The
        // row above changes one tab and expects a State event for that tab alone.
        QTest::newRow("tabs closable") << "tabsclosable"
                                       << "Reorder";
        QTest::newRow("reordering") << "reorder"
                                    << "Reorder";
        // Child 3 is the add button, after the three tabs.
        QTest::newRow("hide the add button") << "addbutton"
                                             << "State 3";
    }

    void tabViewEvents()
    {
        QFETCH(QString, operation);
        QFETCH(QString, events);
        TabFixture f("a b c", 1);
        // The events name parts that the interface knows: it exists before they are raised.
        QVERIFY(f.iface());
        AccessibilityEventRecorder recorder;
        // The names must match the data rows. One that matches no branch would leave the view
        // unchanged and fail the comparison, as each row expects at least one event.
        if (operation == "insert")
            f.view.insertTab(0, QStringLiteral("z"));
        else if (operation == "remove")
            f.view.removeTab(1);
        else if (operation == "move")
            f.view.moveTab(1, 0);
        else if (operation == "clear")
            f.view.clearTabs();
        else if (operation == "select")
            f.view.setSelectedIndex(2);
        else if (operation == "deselect")
            f.view.setSelectedIndex(-1);
        else if (operation == "rename")
            f.view.setTabText(0, QStringLiteral("renamed"));
        else if (operation == "name")
            f.view.setTabAccessibleName(2, QStringLiteral("Third"));
        else if (operation == "disable")
            f.view.setTabEnabled(1, false);
        else if (operation == "closable")
            f.view.setTabClosable(0, false);
        else if (operation == "tabsclosable")
            f.view.setTabsClosable(false);
        else if (operation == "reorder")
            f.view.setTabReorderEnabled(true);
        else if (operation == "addbutton")
            f.view.setAddTabButtonVisible(false);
        QCOMPARE(partEvents(recorder, &f.view), events);
    }
};

ZUZEZUZA_TEST(NavigationAccessibilityTest);
#include "tst_navigationaccessibility.moc"
