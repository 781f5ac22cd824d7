/*
 * Drives a TabView through its methods, keys and mouse, and compares the tabs, the selection and
 * the exact order of its signals with the expected ones. Tabs are written as short words that
 * parseTabs() turns into items; TabViewFixture fills and selects first and attaches its SignalLog
 * last, so the log holds only what the tested call emits. The view passes its tabs and settings on
 * to a TabStrip child, and several tests check that the two agree. Functions ending in _data
 * supply the rows for the test of the same name. Motion mode and font scale are shared by the
 * whole process and are put back after use.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "core/MotionPolicy.h"
#include "core/ThemeRegistry.h"
#include "diagnostics/Inspector.h"
#include "navigation/StackContentHost.h"
#include "navigation/TabStrip.h"
#include "navigation/TabView.h"
#include "textfields/TextEdit.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using velora::MotionPolicy;
using velora::navigation::StackContentHost;
using velora::navigation::TabStrip;
using velora::navigation::TabView;
using velora::navigation::TabViewItem;

namespace {

/*
    Tabs written as words: "a b c"; a leading "!" disables a tab and a leading "~" makes it not closable
    ("!~x" is both).
*/
QList<TabViewItem> parseTabs(const QString &tabsText)
{
    QList<TabViewItem> tabs;
    // Skipping empty parts makes an empty text give no tabs, where a plain split would give one
    // with an empty title. The word is a copy, since the loop below cuts its markers off.
    for (QString word : tabsText.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        TabViewItem item;
        // Takes one marker per round, in either order: "!~x" first clears enabled and becomes
        // "~x", then clears closable and becomes "x".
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

// The reverse of parseTabs() without the markers, so an order can be compared as one string such
// as "b c a d".
QString titles(const TabView &view)
{
    QStringList words;
    for (const TabViewItem &item : view.tabs())
        words << item.text;
    return words.join(QLatin1Char(' '));
}

// The view's signals in the order they came, as "selected(1)", "current(1)", "tabs", "moved(0,2)", ….
struct SignalLog
{
    // The lambdas keep a pointer to this log, so it must stay at one address while connected. They
    // are tied to the context member, whose destruction ends the connections.
    explicit SignalLog(TabView *view)
    {
        QObject::connect(view, &TabView::selectedIndexChanged, &context,
            [this](int i) { entries << QStringLiteral("selected(%1)").arg(i); });
        QObject::connect(view, &TabView::currentChanged, &context,
            [this](int i) { entries << QStringLiteral("current(%1)").arg(i); });
        QObject::connect(
            view, &TabView::tabsChanged, &context, [this] { entries << QStringLiteral("tabs"); });
        QObject::connect(view, &TabView::tabMoved, &context,
            [this](int from, int to) { entries << QStringLiteral("moved(%1,%2)").arg(from).arg(to); });
        QObject::connect(view, &TabView::tabCloseRequested, &context,
            [this](int i) { entries << QStringLiteral("close(%1)").arg(i); });
        QObject::connect(
            view, &TabView::addTabRequested, &context, [this] { entries << QStringLiteral("add"); });
    }
    QObject context;
    QStringList entries;
};

// A view holding @p tabsText with @p selected selected, and a log that starts empty.
struct TabViewFixture
{
    TabViewFixture(const QString &tabsText, int selected)
    {
        view.resize(640, 40);
        // Adding an enabled tab to an empty view already selects it, so the wanted selection is
        // set only after all tabs are in. An index that is outside or disabled clears the
        // selection, which is how rows with -1 start.
        for (const TabViewItem &item : parseTabs(tabsText))
            view.addTab(item);
        view.setSelectedIndex(selected);
        log = std::make_unique<SignalLog>(&view);
    }
    TabView view;
    // Declared after the view and therefore destroyed before it, so the log is disconnected by the
    // time the view goes.
    std::unique_ptr<SignalLog> log;
};

// Counts the key presses that reach a widget, leaving out the modifier keys themselves.
struct TabKeyCounter : QObject
{
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A simulated click with Control held sends a press of the Control key first. Counting
        // that one would make a shortcut look as if it had reached the widget.
        static const QList<int> modifierKeys { Qt::Key_Control, Qt::Key_Meta, Qt::Key_Shift };
        if (event->type() == QEvent::KeyPress
            && !modifierKeys.contains(static_cast<QKeyEvent *>(event)->key()))
            ++presses;
        // Returning false lets the event go on to the widget, so counting does not change what the
        // key does.
        return false;
    }
    int presses = 0;
};

TabStrip *stripOf(TabView *view)
{
    // Found by type and object name; null if the view has no such child. The strip belongs to the
    // view and goes with it.
    return view->findChild<TabStrip *>(QStringLiteral("TabViewTabStrip"));
}

} // namespace

class TabViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The mode lives in a singleton. QtTest calls cleanup() after a failed check too, so later
    // tests find Full again.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void defaults()
    {
        TabView view;
        QCOMPARE(view.tabCount(), 0);
        // Without tabs there is no selection, and -1 stands for that throughout.
        QCOMPARE(view.selectedIndex(), -1);
        QCOMPARE(view.tabWidthMode(), TabView::TabWidthMode::Equal);
        QCOMPARE(view.closeButtonOverlayMode(), TabView::CloseButtonOverlayMode::Auto);
        QVERIFY(view.tabsClosable() && view.addTabButtonVisible() && view.keyboardAcceleratorsEnabled());
        QVERIFY(!view.tabReorderEnabled());
        QCOMPARE(view.sizeHint(), QSize(640, 40));
        QCOMPARE(view.minimumSizeHint(), QSize(120, 40));
        TabStrip *strip = stripOf(&view);
        QVERIFY(strip);
        // Strong focus means that the strip takes the focus both by the Tab key and by a click,
        // which the focus tests further down depend on.
        QCOMPARE(strip->focusPolicy(), Qt::StrongFocus);
        QVERIFY(strip->testAttribute(Qt::WA_Hover));
    }

    void insertTab_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QStringList>("signals");
        // The order matters: the selection signals come before tabsChanged, so a slot on
        // tabsChanged already sees the final selection.
        QTest::newRow("enabled into empty selects it")
            << "" << -1 << 0 << "x" << true << 0 << QStringList { "selected(0)", "current(0)", "tabs" };
        QTest::newRow("disabled into empty selects nothing")
            << "" << -1 << 0 << "!x" << true << -1 << QStringList { "tabs" };
        // The same tab stays selected, but its index changes: "b" moves from 1 to 2, and that
        // alone is announced.
        QTest::newRow("before the selection shifts it")
            << "a b" << 1 << 0 << "x" << true << 2 << QStringList { "selected(2)", "current(2)", "tabs" };
        // Index 2 equals the count of "a b" and appends. Valid positions run from 0 to the count,
        // so with one tab the rows below are refused at -1 and at 2, without a signal.
        QTest::newRow("after the selection") << "a b" << 0 << 2 << "x" << true << 0 << QStringList { "tabs" };
        QTest::newRow("below zero") << "a" << 0 << -1 << "x" << false << 0 << QStringList {};
        QTest::newRow("past the end") << "a" << 0 << 2 << "x" << false << 0 << QStringList {};
    }
    void insertTab()
    {
        QFETCH(QString, tabs);
        QFETCH(int, selected);
        QFETCH(int, index);
        QFETCH(QString, item);
        QFETCH(bool, accepted);
        QFETCH(int, selectedAfter);
        QFETCH(QStringList, signals);
        TabViewFixture f(tabs, selected);
        QCOMPARE(f.view.insertTab(index, parseTabs(item).constFirst()), accepted);
        QCOMPARE(f.view.selectedIndex(), selectedAfter);
        QCOMPARE(f.log->entries, signals);
        // The strip holds its own list of items and its own selection, so both are compared with
        // the view's, after refused inserts too.
        QCOMPARE(stripOf(&f.view)->items().size(), f.view.tabCount());
        QCOMPARE(stripOf(&f.view)->selectedIndex(), selectedAfter);
    }

    void removeTab_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QStringList>("signals");
        const QStringList tabsOnly { "tabs" };
        // Removing the selected last tab leaves "a b", and the selection goes to the new last
        // index, 1. In the next row that tab is disabled, so the selection falls to "a" at 0.
        QTest::newRow("selected last, new last enabled")
            << "a b c" << 2 << 2 << 1 << QStringList { "selected(1)", "current(1)", "tabs" };
        QTest::newRow("selected last, new last disabled")
            << "a !b c" << 2 << 2 << 0 << QStringList { "selected(0)", "current(0)", "tabs" };
        // After the removal "!c" slides into index 1. It is disabled and cannot be selected, so
        // the selection goes to 0.
        QTest::newRow("selected, next disabled")
            << "a b !c" << 1 << 1 << 0 << QStringList { "selected(0)", "current(0)", "tabs" };
        // The index stays 1, but the tab there is now "c" instead of "b". Comparing old and new
        // index alone would miss this change, so the signals must be sent all the same.
        QTest::newRow("selected middle keeps its index and still announces")
            << "a b c" << 1 << 1 << 1 << QStringList { "selected(1)", "current(1)", "tabs" };
        // The selected "c" slides from 2 to 1 and stays selected, so only its index is announced.
        QTest::newRow("before the selection")
            << "a b c" << 2 << 0 << 1 << QStringList { "selected(1)", "current(1)", "tabs" };
        QTest::newRow("after the selection") << "a b c" << 0 << 2 << 0 << tabsOnly;
        QTest::newRow("the only tab")
            << "a" << 0 << 0 << -1 << QStringList { "selected(-1)", "current(-1)", "tabs" };
        QTest::newRow("invalid") << "a b" << 0 << 2 << 0 << QStringList {};
    }
    void removeTab()
    {
        QFETCH(QString, tabs);
        QFETCH(int, selected);
        QFETCH(int, index);
        QFETCH(int, selectedAfter);
        QFETCH(QStringList, signals);
        TabViewFixture f(tabs, selected);
        const int before = f.view.tabCount();
        // The one refused row is the one without signals, so the expected return value and the
        // expected count are both derived from the signal list.
        QCOMPARE(f.view.removeTab(index), !signals.isEmpty());
        QCOMPARE(f.view.tabCount(), signals.isEmpty() ? before : before - 1);
        QCOMPARE(f.view.selectedIndex(), selectedAfter);
        QCOMPARE(f.log->entries, signals);
    }

    void closeTab_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<bool>("tabsClosable");
        QTest::addColumn<bool>("closed");
        // Closing needs three things at once: the tab is closable, the tab is enabled and the view
        // allows closing. Each of the other rows takes away exactly one of them.
        QTest::newRow("closable") << "a b" << true << true;
        QTest::newRow("not closable") << "a ~b" << true << false;
        QTest::newRow("disabled") << "a !b" << true << false;
        QTest::newRow("view not closable") << "a b" << false << false;
    }
    void closeTab()
    {
        QFETCH(QString, tabs);
        QFETCH(bool, tabsClosable);
        QFETCH(bool, closed);
        TabViewFixture f(tabs, 0);
        f.view.setTabsClosable(tabsClosable);
        // Unlike a close button or Ctrl+W, which only send a request, this call removes the tab
        // itself.
        QCOMPARE(f.view.closeTab(1), closed);
        QCOMPARE(f.view.tabCount(), closed ? 1 : 2);
    }

    void moveTab_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QStringList>("signals");
        // The target is the index the tab has afterwards: "a" goes from 0 to 2 and the row reads
        // "b c a d". The selected "b" moves from 1 to 0 with it. The selection signals come last
        // here, after tabsChanged, unlike for inserting and removing.
        QTest::newRow("forward past the selection")
            << 1 << 0 << 2 << "b c a d" << 0
            << QStringList { "moved(0,2)", "tabs", "selected(0)", "current(0)" };
        // "d" going from 3 to 0 pushes the selected "b" from 1 to 2.
        QTest::newRow("backward past the selection")
            << 1 << 3 << 0 << "d a b c" << 2
            << QStringList { "moved(3,0)", "tabs", "selected(2)", "current(2)" };
        QTest::newRow("the selected tab itself")
            << 0 << 0 << 3 << "b c d a" << 3
            << QStringList { "moved(0,3)", "tabs", "selected(3)", "current(3)" };
        // Both positions lie before the selected index 3, so no selection signal is sent.
        QTest::newRow("selection untouched")
            << 3 << 0 << 1 << "b a c d" << 3 << QStringList { "moved(0,1)", "tabs" };
        QTest::newRow("same index") << 0 << 1 << 1 << "a b c d" << 0 << QStringList {};
        // A target equal to the count is refused, although insertTab() accepts that position: four
        // tabs can only end up at 0 to 3.
        QTest::newRow("target outside") << 0 << 1 << 4 << "a b c d" << 0 << QStringList {};
        QTest::newRow("source outside") << 0 << -1 << 2 << "a b c d" << 0 << QStringList {};
    }
    void moveTab()
    {
        QFETCH(int, selected);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        QFETCH(int, selectedAfter);
        QFETCH(QStringList, signals);
        TabViewFixture f("a b c d", selected);
        QCOMPARE(f.view.moveTab(from, to), !signals.isEmpty());
        QCOMPARE(titles(f.view), order);
        QCOMPARE(f.view.selectedIndex(), selectedAfter);
        QCOMPARE(f.log->entries, signals);
    }

    void clearTabs_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<QStringList>("signals");
        // The signals depend on what there was to lose: with a selection all three are sent, with
        // only disabled tabs just "tabs", and clearing an empty view sends nothing.
        QTest::newRow("with a selection") << "a b" << QStringList { "selected(-1)", "current(-1)", "tabs" };
        QTest::newRow("all disabled") << "!a !b" << QStringList { "tabs" };
        QTest::newRow("empty") << "" << QStringList {};
    }
    void clearTabs()
    {
        QFETCH(QString, tabs);
        QFETCH(QStringList, signals);
        // Index 0 suits all rows: where that tab is disabled or does not exist, the fixture starts
        // with no selection at all.
        TabViewFixture f(tabs, 0);
        f.view.clearTabs();
        QCOMPARE(f.view.tabCount(), 0);
        QCOMPARE(f.view.selectedIndex(), -1);
        QCOMPARE(f.log->entries, signals);
    }

    void selectionFollowsEnabling_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("selectedAfter");
        // A disabled tab keeps its place, so the selection has to move to another one. The next
        // tab is preferred; at the end of the row, where there is none, the one before takes over.
        QTest::newRow("disabling the selected last selects the one before")
            << "a b c" << 2 << 2 << false << 1;
        QTest::newRow("disabling the selected middle selects the next") << "a b c" << 1 << 1 << false << 2;
        QTest::newRow("next disabled: first enabled") << "a b !c" << 1 << 1 << false << 0;
        // With no enabled tab left the selection becomes -1. The row below goes the other way: the
        // first tab to be enabled is selected at once, since nothing was selected before.
        QTest::newRow("the only enabled tab") << "!a b" << 1 << 1 << false << -1;
        QTest::newRow("enabling without a selection selects") << "!a !b" << -1 << 1 << true << 1;
        QTest::newRow("enabling beside a selection") << "a !b" << 0 << 1 << true << 0;
    }
    void selectionFollowsEnabling()
    {
        QFETCH(QString, tabs);
        QFETCH(int, selected);
        QFETCH(int, index);
        QFETCH(bool, enabled);
        QFETCH(int, selectedAfter);
        TabViewFixture f(tabs, selected);
        // Checks the starting point of the row, because an index the view refuses would have
        // cleared the selection without any complaint.
        QCOMPARE(f.view.selectedIndex(), selected);
        QVERIFY(f.view.setTabEnabled(index, enabled));
        QCOMPARE(f.view.selectedIndex(), selectedAfter);
        // Enabling or disabling always sends "tabs". The selection signals come before it, and
        // only if the index changed.
        const QStringList expected = selectedAfter == selected
            ? QStringList { "tabs" }
            : QStringList { QStringLiteral("selected(%1)").arg(selectedAfter),
                  QStringLiteral("current(%1)").arg(selectedAfter), "tabs" };
        QCOMPARE(f.log->entries, expected);
    }

    void setSelectedIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("enabled") << 2 << 2;
        // An index that cannot be selected clears the selection and does not leave the old one
        // standing, so callers cannot count on a bad index being ignored.
        QTest::newRow("disabled clears") << 1 << -1;
        QTest::newRow("below zero clears") << -5 << -1;
        QTest::newRow("past the end clears") << 3 << -1;
        QTest::newRow("same") << 0 << 0;
    }
    void setSelectedIndex()
    {
        QFETCH(int, index);
        QFETCH(int, selectedAfter);
        TabViewFixture f("a !b c", 0);
        f.view.setSelectedIndex(index);
        QCOMPARE(f.view.selectedIndex(), selectedAfter);
        // Only the "same" row ends at 0, where the fixture started, so 0 stands for no change and
        // no signals.
        const QStringList expected = selectedAfter == 0
            ? QStringList {}
            : QStringList { QStringLiteral("selected(%1)").arg(selectedAfter),
                  QStringLiteral("current(%1)").arg(selectedAfter) };
        QCOMPARE(f.log->entries, expected);
    }

    // Each per-tab setter: refused for an invalid index and for the stored value; otherwise stored with one
    // tabsChanged().
    void perTabSetters_data()
    {
        QTest::addColumn<int>("setter");
        QTest::newRow("text") << 0;
        QTest::newRow("accessible name") << 1;
        QTest::newRow("icon glyph") << 2;
        QTest::newRow("closable") << 3;
        QTest::newRow("data") << 4;
    }
    void perTabSetters()
    {
        QFETCH(int, setter);
        // With change false each case passes the value that the tab "a" already holds: its text,
        // an empty name and glyph, closable, and no data. That is the call which must be refused
        // as a repetition.
        auto apply = [setter](TabView &view, int index, bool change) {
            switch (setter) {
            case 0:
                return view.setTabText(index, change ? "new" : "a");
            case 1:
                return view.setTabAccessibleName(index, change ? "new" : "");
            case 2:
                return view.setTabIconGlyph(index, change ? "\ue700" : "");
            case 3:
                // Tabs are closable by default, so the new value is false and the flag has to be
                // turned round.
                return view.setTabClosable(index, !change);
            default:
                return view.setTabData(index, change ? QVariant(7) : QVariant());
            }
        };
        TabViewFixture f("a", 0);
        QVERIFY(!apply(f.view, -1, true));
        QVERIFY(!apply(f.view, 1, true));
        QVERIFY(!apply(f.view, 0, false));
        QVERIFY(f.log->entries.isEmpty());
        QVERIFY(apply(f.view, 0, true));
        QCOMPARE(f.log->entries, QStringList { "tabs" });
        // The same call that succeeded a moment ago now repeats the stored value and is refused.
        QVERIFY(!apply(f.view, 0, true));
    }

    void invalidIndexQueries_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        // For the two tabs "a b" the count, 2, is the first index past the end.
        QTest::newRow("count") << 2;
        QTest::newRow("far") << 1000;
    }
    void invalidIndexQueries()
    {
        QFETCH(int, index);
        TabViewFixture f("a b", 0);
        // Tab 0 gets data so that an item taken from a real tab would show up in the checks below.
        // Setting it emits tabsChanged, hence the cleared log.
        f.view.setTabData(0, 5);
        f.log->entries.clear();
        const TabViewItem item = f.view.tabAt(index);
        QVERIFY(item.text.isEmpty() && item.accessibleName.isEmpty() && item.iconGlyph.isEmpty());
        // The item for an invalid index is a default one: closable, enabled and without data. It
        // cannot be told apart from a real untitled tab by its flags, so callers need to check the
        // index themselves.
        QVERIFY(item.closable && item.enabled && !item.data.isValid());
        QVERIFY(f.view.tabGeometry(index).isNull());
        QVERIFY(f.view.closeButtonGeometry(index).isNull());
        QVERIFY(!f.view.removeTab(index) && !f.view.closeTab(index) && !f.view.moveTab(index, 0));
        QVERIFY(!f.view.setTabEnabled(index, false));
        QVERIFY(f.log->entries.isEmpty());
    }

    // Casts and the Python binding can hand in numbers outside the enumerations: the view keeps them,
    // and the strip lays out and shows close buttons by its first member instead.
    void enumerationOutsideItsMembers()
    {
        TabViewFixture f("a b", 0);
        // Starting from members other than the first makes the fallback visible: the strip has to
        // change from Compact to Equal and from Always to Auto. The spies come after this and so
        // count only the strange values.
        f.view.setTabWidthMode(TabView::TabWidthMode::Compact);
        f.view.setCloseButtonOverlayMode(TabView::CloseButtonOverlayMode::Always);
        QSignalSpy width(&f.view, &TabView::tabWidthModeChanged);
        QSignalSpy overlay(&f.view, &TabView::closeButtonOverlayModeChanged);
        f.view.setTabWidthMode(TabView::TabWidthMode(9));
        f.view.setCloseButtonOverlayMode(TabView::CloseButtonOverlayMode(-3));
        QCOMPARE(f.view.tabWidthMode(), TabView::TabWidthMode(9));
        QCOMPARE(f.view.closeButtonOverlayMode(), TabView::CloseButtonOverlayMode(-3));
        QCOMPARE(width.count(), 1);
        QCOMPARE(overlay.count(), 1);
        TabStrip *strip = stripOf(&f.view);
        QVERIFY(strip);
        QCOMPARE(strip->widthMode(), TabStrip::WidthMode::Equal);
        QCOMPARE(strip->closeButtonOverlayMode(), TabStrip::CloseButtonOverlayMode::Auto);
        // The strip on its own maps a stranger to its first member.
        TabStrip alone;
        alone.setWidthMode(TabStrip::WidthMode(9));
        alone.setCloseButtonOverlayMode(TabStrip::CloseButtonOverlayMode(7));
        QCOMPARE(alone.widthMode(), TabStrip::WidthMode::Equal);
        QCOMPARE(alone.closeButtonOverlayMode(), TabStrip::CloseButtonOverlayMode::Auto);
    }

    void settingsReachTheStrip()
    {
        TabView view;
        // The strip exists as soon as the view does, so each setter below has to pass its value on
        // to a strip that is already there.
        TabStrip *strip = stripOf(&view);
        QSignalSpy family(&view, &TabView::iconFontFamilyChanged);
        view.setTabWidthMode(TabView::TabWidthMode::SizeToContent);
        view.setCloseButtonOverlayMode(TabView::CloseButtonOverlayMode::OnHover);
        view.setTabsClosable(false);
        view.setAddTabButtonVisible(false);
        view.setTabReorderEnabled(true);
        view.setKeyboardAcceleratorsEnabled(false);
        view.setTabFontRole(Typography::FontRole::BodyStrong);
        // The family name is stored without the spaces around it, in the view and in the strip
        // alike.
        view.setIconFontFamily("  Some Family ");
        QCOMPARE(strip->widthMode(), TabStrip::WidthMode::SizeToContent);
        QCOMPARE(strip->closeButtonOverlayMode(), TabStrip::CloseButtonOverlayMode::OnHover);
        QVERIFY(!strip->tabsClosable() && !strip->addButtonVisible() && strip->tabReorderEnabled());
        QVERIFY(!strip->keyboardAcceleratorsEnabled());
        QCOMPARE(strip->tabFontRole(), Typography::FontRole::BodyStrong);
        QCOMPARE(strip->iconFontFamily(), QStringLiteral("Some Family"));
        QCOMPARE(view.iconFontFamily(), QStringLiteral("Some Family"));
        // Equal to the trimmed name already stored, so no signal is sent. The blank name below
        // brings back the default icon font, which makes two signals in all: one for the new name
        // and one for the reset.
        view.setIconFontFamily("Some Family");
        view.setIconFontFamily("   ");
        QCOMPARE(view.iconFontFamily(), Typography::FontFamily::VeloraIcons);
        QCOMPARE(strip->iconFontFamily(), Typography::FontFamily::VeloraIcons);
        QCOMPARE(family.count(), 2);
    }

    void accessibleDescriptionMirrorsTheSelection()
    {
        TabViewFixture f("a b", 0);
        f.view.setTabAccessibleName(1, "Second tab");
        // Tab 0 has no accessible name, so its text is used; tab 1 has one, and that wins over its
        // text "b".
        QCOMPARE(f.view.accessibleDescription(), QStringLiteral("a"));
        f.view.setSelectedIndex(1);
        QCOMPARE(f.view.accessibleDescription(), QStringLiteral("Second tab"));
        // A description set from outside ends the mirroring, so the selection change below leaves
        // "Documents" in place. Setting an empty one gives the description back to the view, and
        // the next selection fills it again.
        f.view.setAccessibleDescription("Documents");
        f.view.setSelectedIndex(0);
        QCOMPARE(f.view.accessibleDescription(), QStringLiteral("Documents"));
        f.view.setAccessibleDescription(QString());
        f.view.setSelectedIndex(1);
        QCOMPARE(f.view.accessibleDescription(), QStringLiteral("Second tab"));
        f.view.clearTabs();
        QVERIFY(f.view.accessibleDescription().isEmpty());
    }

    void accessibilityNotifications_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QList<QAccessible::Event>>("events");
        using E = QAccessible::Event;
        // The first tab selects itself, so a Selection event follows the reorder. Names and states
        // of tabs already there do not change, and no such events are expected.
        QTest::newRow("insert into empty")
            << 0 << QList<E> { QAccessible::ObjectReorder, QAccessible::Selection };
        QTest::newRow("rename") << 1 << QList<E> { QAccessible::NameChanged };
        // Moving tab 0 to 1 stays clear of the selected index 2, so the order is announced but no
        // selection.
        QTest::newRow("move without selection change") << 2 << QList<E> { QAccessible::ObjectReorder };
        QTest::newRow("disable") << 3 << QList<E> { QAccessible::StateChanged };
        QTest::newRow("reorder switch") << 4 << QList<E> { QAccessible::ObjectReorder };
        QTest::newRow("remove selected")
            << 5 << QList<E> { QAccessible::ObjectReorder, QAccessible::Selection };
    }
    void accessibilityNotifications()
    {
        QFETCH(int, operation);
        QFETCH(QList<QAccessible::Event>, events);
        TabView view;
        view.resize(640, 40);
        view.addTab("a");
        view.addTab("b");
        view.addTab("c");
        // Selecting the last tab lets renaming, moving and disabling act on tab 0 without touching
        // the selection, while the removal of tab 2 hits exactly the selected one.
        view.setSelectedIndex(2);
        // The empty view has to be ready before the recorder exists, or the events of clearing
        // would be counted with those of the insert.
        if (operation == 0)
            view.clearTabs();
        zuzezuza::test::AccessibilityEventRecorder recorder;
        switch (operation) {
        case 0:
            view.addTab("x");
            break;
        case 1:
            view.setTabText(0, "renamed");
            break;
        case 2:
            view.moveTab(0, 1);
            break;
        case 3:
            view.setTabEnabled(0, false);
            break;
        case 4:
            view.setTabReorderEnabled(true);
            break;
        default:
            view.removeTab(2);
            break;
        }
        // Only these four kinds are compared. Other events the view may send are filtered out, so
        // they do not upset the expected order.
        const QList<QAccessible::Event> ours { QAccessible::ObjectReorder, QAccessible::Selection,
            QAccessible::NameChanged, QAccessible::StateChanged };
        // Events about one tab address that tab's part of the view.
        QCOMPARE(recorder.eventsWithPartsFor(&view, ours), events);
    }

    // Slots that delete the view or change its tabs from inside its own signals.
    void reentrancy_data()
    {
        // Eight pairs of signal and trigger, each with the three reactions, give 24 rows. The
        // trigger is the outer action, and the reaction runs inside the signal which that action
        // sends.
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("reaction");
        QTest::addColumn<QString>("trigger");
        for (const char *reaction : { "delete", "remove", "clear" }) {
            QTest::addRow("currentChanged %s on select", reaction) << "current" << reaction << "select";
            QTest::addRow("currentChanged %s on remove", reaction) << "current" << reaction << "remove";
            QTest::addRow("currentChanged %s on insert", reaction) << "current" << reaction << "insert";
            QTest::addRow("currentChanged %s on move", reaction) << "current" << reaction << "move";
            QTest::addRow("tabMoved %s on move", reaction) << "moved" << reaction << "move";
            QTest::addRow("tabMoved %s on drag", reaction) << "moved" << reaction << "drag";
            QTest::addRow("tabCloseRequested %s on Ctrl+W", reaction) << "close" << reaction << "ctrlw";
            QTest::addRow("tabCloseRequested %s on close button", reaction)
                << "close" << reaction << "button";
        }
    }
    void reentrancy()
    {
        QFETCH(QString, signal);
        QFETCH(QString, reaction);
        QFETCH(QString, trigger);
        auto *view = new TabView;
        // The view is on the heap because a slot may delete it; the guard then turns null, while
        // the plain pointer must no longer be used.
        QPointer<TabView> guard(view);
        view->resize(640, 40);
        view->setTabReorderEnabled(true);
        for (const char *title : { "a", "b", "c", "d" })
            view->addTab(title);
        // With index 1 selected, each trigger for currentChanged has something to announce:
        // selecting 2, removing the selected tab, inserting at 0, which shifts it to 2, and moving
        // tab 0 to 2, which shifts it to 0.
        view->setSelectedIndex(1);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        int reactions = 0;
        auto react = [&] {
            // Only the outer emission reacts; the nested ones it causes just pass.
            if (!guard || reactions > 0)
                return;
            ++reactions;
            if (reaction == "delete")
                delete guard.data();
            else if (reaction == "remove")
                guard->removeTab(0);
            else
                guard->clearTabs();
        };
        if (signal == "current")
            connect(view, &TabView::currentChanged, view, react);
        else if (signal == "moved")
            connect(view, &TabView::tabMoved, view, react);
        else
            connect(view, &TabView::tabCloseRequested, view, react);

        TabStrip *strip = stripOf(view);
        if (trigger == "select") {
            view->setSelectedIndex(2);
        } else if (trigger == "remove") {
            view->removeTab(1);
        } else if (trigger == "insert") {
            view->insertTab(0, "x");
        } else if (trigger == "move") {
            view->moveTab(0, 2);
        } else if (trigger == "ctrlw") {
            QTest::keyClick(strip, Qt::Key_W, Qt::ControlModifier);
        } else if (trigger == "button") {
            // The geometry is in the strip's coordinates, and childAt() takes the same ones to
            // find the button there. The click below then needs the button's own coordinates,
            // hence its rect().
            const QRect close = strip->closeButtonGeometry(1);
            QVERIFY(close.isValid());
            QWidget *button = strip->childAt(close.center());
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        } else {
            // A drag by hand: press on tab 0, move to 20 pixels right of the centre of tab 2, and
            // release there. Reordering was switched on above for this.
            const QRect tab = strip->tabGeometry(0);
            QTest::mousePress(strip, Qt::LeftButton, {}, tab.center());
            QTest::mouseMove(strip, strip->tabGeometry(2).center() + QPoint(20, 0));
            QTest::mouseRelease(strip, Qt::LeftButton, {}, strip->tabGeometry(2).center() + QPoint(20, 0));
        }
        // Exactly one reaction also proves that the trigger did send the signal; without this
        // check a row whose signal never came would pass unnoticed.
        QCOMPARE(reactions, 1);
        // Carries out pending deleteLater() calls, so the checks below see the state after such
        // objects are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (reaction == "delete") {
            QVERIFY(guard.isNull());
            return;
        }
        QVERIFY(guard);
        // What exactly is selected depends on the row, so only the rules are checked: either
        // nothing or a selectable tab is selected, and the strip agrees with the view on the
        // number of tabs, on the selection and on the tabs it shows.
        QVERIFY(view->selectedIndex() == -1 || view->isSelectableIndex(view->selectedIndex()));
        QCOMPARE(strip->items().size(), view->tabCount());
        QCOMPARE(strip->selectedIndex(), view->selectedIndex());
        QCOMPARE(strip->visibleTabIndexes().size(), view->tabCount());
        delete view;
    }

    void acceleratorKeys_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QStringList>("signals");
        QTest::addColumn<bool>("consumed");
        const int ctrl = Qt::ControlModifier;
        // The view only asks for a new tab: the log shows "add" but no "tabs". Ctrl+W below works
        // the same way, with "close(0)" and the tab still there.
        QTest::newRow("Ctrl+T") << "a b" << int(Qt::Key_T) << ctrl << 0 << QStringList { "add" } << true;
        QTest::newRow("Meta+Shift+T") << "a b" << int(Qt::Key_T) << int(Qt::MetaModifier | Qt::ShiftModifier)
                                      << 0 << QStringList { "add" } << true;
        QTest::newRow("Ctrl+W") << "a b" << int(Qt::Key_W) << ctrl << 0 << QStringList { "close(0)" } << true;
        // Nothing happens, yet the key is consumed. An accelerator the view knows does not fall
        // through to the focused widget just because it has no effect at the moment.
        QTest::newRow("Ctrl+W, not closable")
            << "~a b" << int(Qt::Key_W) << ctrl << 0 << QStringList {} << true;
        // The digits count from one, so Ctrl+2 selects index 1.
        QTest::newRow("Ctrl+2") << "a b" << int(Qt::Key_2) << ctrl << 1
                                << QStringList { "selected(1)", "current(1)" } << true;
        QTest::newRow("Ctrl+2, disabled") << "a !b" << int(Qt::Key_2) << ctrl << 0 << QStringList {} << true;
        QTest::newRow("Ctrl+8, missing") << "a b" << int(Qt::Key_8) << ctrl << 0 << QStringList {} << true;
        // The digit 9 is not the ninth tab but the last enabled one: in "a b !c" that is "b" at
        // index 1.
        QTest::newRow("Ctrl+9, last enabled")
            << "a b !c" << int(Qt::Key_9) << ctrl << 1 << QStringList { "selected(1)", "current(1)" } << true;
        QTest::newRow("Ctrl+9, none enabled")
            << "!a !b" << int(Qt::Key_9) << ctrl << -1 << QStringList {} << true;
        // The next and the previous tab go round the ends and pass disabled tabs by.
        const QStringList second { "selected(1)", "current(1)" };
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+Tab") << "a b" << int(Qt::Key_Tab) << ctrl << 1 << second << true;
        // With no other tab to go to, the key is the focused widget's.
        QTest::newRow("Ctrl+Tab, the others disabled")
            << "a !b" << int(Qt::Key_Tab) << ctrl << 0 << QStringList {} << false;
        // Shift+Tab can arrive as Backtab or as Tab with Shift held. Both forms must step back, so
        // each has its own row.
        QTest::newRow("Ctrl+Shift+Tab round the start")
            << "a b" << int(Qt::Key_Backtab) << ctrlShift << 1 << second << true;
        QTest::newRow("Ctrl+Shift+Tab as Tab with Shift")
            << "a b" << int(Qt::Key_Tab) << ctrlShift << 1 << second << true;
        QTest::newRow("Ctrl+PageDown") << "a b" << int(Qt::Key_PageDown) << ctrl << 1 << second << true;
        // Going back from index 0 wraps round to 2, which is disabled, so the search goes on to 1.
        QTest::newRow("Ctrl+PageUp round the start, past a disabled tab")
            << "a b !c" << int(Qt::Key_PageUp) << ctrl << 1 << second << true;
        QTest::newRow("Ctrl+A") << "a b" << int(Qt::Key_A) << ctrl << 0 << QStringList {} << false;
        QTest::newRow("plain 2") << "a b" << int(Qt::Key_2) << 0 << 0 << QStringList {} << false;
    }
    // The accelerators answer even while a line edit of the page holds the focus, and consume their keys.
    void acceleratorKeys()
    {
        QFETCH(QString, tabs);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, selectedAfter);
        QFETCH(QStringList, signals);
        QFETCH(bool, consumed);
        QWidget window;
        window.resize(700, 200);
        auto *layout = new QVBoxLayout(&window);
        auto *view = new TabView;
        // With the add button hidden, the click at x = 600 further down cannot land on it and add
        // a request to the log.
        view->setAddTabButtonVisible(false);
        // No selection is set by hand: the first enabled tab added becomes the selected one, which
        // gives index 0 in most rows and -1 for "!a !b".
        for (const TabViewItem &item : parseTabs(tabs))
            view->addTab(item);
        auto *page = new QLineEdit;
        layout->addWidget(view);
        layout->addWidget(page);
        // Attached after the tabs are in, so their own signals are not logged, and destroyed
        // before the window that owns the view.
        SignalLog log(view);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        page->setFocus();
        QTRY_VERIFY(page->hasFocus());
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(600, 20)); // beside the tabs, takes ownership
        // The click on the view may have taken the focus away, and the key has to be sent to a
        // line edit that holds it.
        page->setFocus();
        TabKeyCounter counter;
        page->installEventFilter(&counter);
        QTest::keyClick(page, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(view->selectedIndex(), selectedAfter);
        QCOMPARE(log.entries, signals);
        // A consumed key does not reach the line edit at all. This tells "known but without
        // effect" from "not an accelerator", which look the same in selection and signals.
        QCOMPARE(counter.presses == 0, consumed);
    }

    void acceleratorOwnership()
    {
        QWidget window;
        window.resize(1300, 100);
        auto *layout = new QHBoxLayout(&window);
        auto *first = new TabView;
        auto *second = new TabView;
        for (TabView *view : { first, second }) {
            view->addTab("a");
            view->addTab("b");
            layout->addWidget(view);
        }
        // A child of the same window but not in the layout, and hidden explicitly so that showing
        // the window does not show it too.
        auto *hidden = new TabView(&window);
        hidden->addTab("a");
        hidden->addTab("b");
        hidden->hide();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::mouseClick(second, Qt::LeftButton, {}, second->tabGeometry(0).center());
        QTest::keyClick(second, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(second->selectedIndex(), 1);
        QCOMPARE(first->selectedIndex(), 0);

        // A press on the first view hands the accelerators over.
        QTest::mouseClick(first, Qt::LeftButton, {}, first->tabGeometry(0).center());
        // The key goes to the window itself and to neither view, so only the ownership decides who
        // answers. The first view does, moving from 0 to 1.
        QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(first->selectedIndex(), 1);
        QCOMPARE(second->selectedIndex(), 1);

        // A hidden view neither takes ownership from a key press nor answers.
        QTest::keyClick(hidden, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(hidden->selectedIndex(), 0);

        // The owner of an inactive window leaves the keys to whatever has the focus.
        QWidget other;
        auto *edit = new QLineEdit(&other);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Back to 0, so that an answer to Ctrl+2 from the first view would show as a change to 1.
        first->setSelectedIndex(0);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(first->selectedIndex(), 0);

        // The owner gone, a key press inside another view makes that one the owner.
        delete first;
        // The second view still stands at index 1, so Ctrl+1 moving it to 0 shows that it answers
        // now.
        QTest::keyClick(second, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(second->selectedIndex(), 0);
    }

    void acceleratorsSwitchedOff()
    {
        TabViewFixture f("a b", 0);
        f.view.setKeyboardAcceleratorsEnabled(false);
        f.view.show();
        f.view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.view));
        QTest::keyClick(&f.view, Qt::Key_2, Qt::ControlModifier);
        QTest::keyClick(&f.view, Qt::Key_T, Qt::ControlModifier);
        // Switching the accelerators off covers the Delete key as well as the combinations with
        // Control, so the log stays empty for all three.
        QTest::keyClick(&f.view, Qt::Key_Delete);
        QVERIFY(f.log->entries.isEmpty());
        // The accelerators are on again, so it is the disabled view alone that keeps the key from
        // being answered.
        f.view.setKeyboardAcceleratorsEnabled(true);
        f.view.setEnabled(false);
        QTest::keyClick(&f.view, Qt::Key_2, Qt::ControlModifier);
        QVERIFY(f.log->entries.isEmpty());
    }

    void tabKeysSwitchTabsFromAnEditor_data()
    {
        // The editor sits in one of three places: in the view itself, as page 0 of the page host,
        // or in the window beside both. The focus is expected as the object name of the nearest
        // named widget.
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("tabCount");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<QString>("textAfter");
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("inside the view: Ctrl+Tab") << "view" << 3 << int(Qt::Key_Tab) << ctrl << 1 << "editor" << "";
        QTest::newRow("inside the view: Ctrl+Shift+Tab")
            << "view" << 3 << int(Qt::Key_Backtab) << ctrlShift << 2 << "editor" << "";
        // The page shown below the view is the view's own: the next page shows, and takes the focus.
        QTest::newRow("in a page of the host: Ctrl+Tab")
            << "host" << 3 << int(Qt::Key_Tab) << ctrl << 1 << "page 1" << "";
        QTest::newRow("in a page of the host: Ctrl+Shift+Tab")
            << "host" << 3 << int(Qt::Key_Backtab) << ctrlShift << 2 << "page 2" << "";
        // Beside the view Ctrl+Tab is the editor's way out: the tab stays and the focus moves on.
        QTest::newRow("beside the view: Ctrl+Tab leaves the editor")
            << "beside" << 3 << int(Qt::Key_Tab) << ctrl << 0 << "after" << "";
        // Going backwards from the editor the focus lands on the tab strip, named here by its
        // object name, and the selection stays at 0.
        QTest::newRow("beside the view: Ctrl+Shift+Tab leaves the editor")
            << "beside" << 3 << int(Qt::Key_Backtab) << ctrlShift << 0 << "TabViewTabStrip" << "";
        for (const char *where : { "view", "host", "beside" }) {
            const QByteArray prefix = QByteArray(where) + ": ";
            // In the host the editor is itself a page, so a tab change replaces it and the focus
            // goes to the new page. In the other two places the editor stays where it is and keeps
            // the focus.
            const bool inHost = qstrcmp(where, "host") == 0;
            QTest::newRow(prefix + "Ctrl+Page Down")
                << where << 3 << int(Qt::Key_PageDown) << ctrl << 1 << (inHost ? "page 1" : "editor") << "";
            QTest::newRow(prefix + "Ctrl+Page Up")
                << where << 3 << int(Qt::Key_PageUp) << ctrl << 2 << (inHost ? "page 2" : "editor") << "";
            QTest::newRow(prefix + "Tab types a tab") << where << 3 << int(Qt::Key_Tab) << 0 << 0 << "editor" << "\t";
            // With a single tab there is nowhere to switch to, so Ctrl+Tab leaves the editor in
            // all three places, even inside the view. The text stays empty, as no tab character
            // may be typed on the way.
            QTest::newRow(prefix + "Ctrl+Tab with no other tab leaves the editor")
                << where << 1 << int(Qt::Key_Tab) << ctrl << 0 << "after" << "";
        }
    }

    // The next and the previous tab answer from an editor that types Tab itself inside the view or
    // inside the page host below it, as from any widget of the window; its plain Tab stays its own, and
    // an editor beside the view leaves with Ctrl+Tab. The pages follow the tabs as in the gallery's
    // tabbed pages. Keys come through the window, as from a keyboard.
    void tabKeysSwitchTabsFromAnEditor()
    {
        QFETCH(QString, where);
        QFETCH(int, tabCount);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, selectedAfter);
        QFETCH(QString, focusAfter);
        QFETCH(QString, textAfter);
        QWidget window;
        window.resize(700, 500);
        auto *layout = new QVBoxLayout(&window);
        auto *view = new TabView;
        view->setAddTabButtonVisible(false);
        auto *host = new StackContentHost;
        // Without transitions a page change is complete at once, so the focus can be checked right
        // after the key.
        host->setTransitionAnimationEnabled(false);
        // This ties the host to the view, so that an editor on one of its pages counts as inside
        // the view although it is not a child of it.
        view->setPageHost(host);
        auto *editor = new velora::textfields::TextEdit;
        editor->setObjectName("editor");
        for (int i = 0; i < tabCount; ++i) {
            // For the host case page 0 is the editor under test and the others are editors named
            // "page 1" and "page 2". In the other cases the pages are plain widgets that refuse
            // the focus, so Tab cannot stop at them.
            QWidget *page = where == QLatin1String("host") ? new velora::textfields::TextEdit : new QWidget;
            if (where == QLatin1String("host") && i == 0)
                page = editor;
            else
                page->setObjectName(where == QLatin1String("host") ? QStringLiteral("page %1").arg(i)
                                                                   : QStringLiteral("host page"));
            page->setFocusPolicy(where == QLatin1String("host") ? Qt::StrongFocus : Qt::NoFocus);
            host->insertPage(i, page);
            view->addTab(QString::number(i));
        }
        // The first tab was selected while it was added, before the connection below existed, so
        // the host has to be set to page 0 by hand.
        host->setCurrentIndex(0, 0, false);
        connect(view, &TabView::currentChanged, host, [host](int index) { host->setCurrentIndex(index, 0, false); });
        auto *after = new QLineEdit;
        after->setObjectName("after");
        layout->addWidget(view);
        layout->addWidget(host, 1);
        if (where == QLatin1String("view")) {
            // The editor placed below covers y from 48 to 148 in the view, so the view has to be
            // taller than its usual single row. No layout manages the editor there, hence the
            // fixed geometry.
            view->setMinimumHeight(200);
            editor->setParent(view);
            editor->setGeometry(0, 48, 400, 100);
        } else if (where == QLatin1String("beside")) {
            layout->addWidget(editor);
        }
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus may sit on a widget inside the editor and not on the editor itself, so the
        // whole subtree counts. With no focus widget the answer is false.
        const auto inEditor = [editor] { return editor->isAncestorOf(QApplication::focusWidget()); };
        editor->setFocus();
        QTRY_VERIFY(inEditor());
        QCOMPARE(view->selectedIndex(), 0);

        // Sent to the native window and not to the editor, so the event takes Qt's usual route to
        // the focus widget, shortcuts included.
        QTest::keyClick(window.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(view->selectedIndex(), selectedAfter);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // The named widget the focus is in.
        while (focus->objectName().isEmpty() && focus->parentWidget())
            focus = focus->parentWidget();
        QCOMPARE(inEditor() ? QStringLiteral("editor") : focus->objectName(), focusAfter);
        QCOMPARE(editor->toPlainText(), textAfter);
    }

    // The page host is held weakly and said to change when it goes.
    void pageHostIsForgottenWhenDestroyed()
    {
        TabView view;
        QSignalSpy changes(&view, &TabView::pageHostChanged);
        auto *host = new QWidget;
        view.setPageHost(host);
        // The same host again is no change, so the count stays at one.
        view.setPageHost(host);
        QCOMPARE(changes.size(), 1);
        delete host;
        QCOMPARE(view.pageHost(), nullptr);
        // The destruction is announced like any other change, with a null host as the argument.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.last().at(0).value<QWidget *>(), nullptr);
    }

    void focusPassesThroughTheView()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit;
        auto *view = new TabView;
        view->setAddTabButtonVisible(false);
        auto *after = new QLineEdit;
        view->addTab("a");
        view->addTab("b");
        view->addTab("c");
        layout->addWidget(before);
        layout->addWidget(view);
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        TabStrip *strip = stripOf(view);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(strip->hasFocus());
        // Entering the strip with Tab puts its inner focus on the first tab.
        QCOMPARE(strip->focusedHit().index, 0);
        // One more Tab leaves the strip although it has three tabs: the whole row is a single stop
        // in the focus chain, in both directions.
        QTest::keyClick(strip, Qt::Key_Tab);
        QTRY_VERIFY(after->hasFocus());
        QTest::keyClick(after, Qt::Key_Backtab);
        QTRY_VERIFY(strip->hasFocus());
        QTest::keyClick(strip, Qt::Key_Backtab);
        QTRY_VERIFY(before->hasFocus());
    }

    void selectedTabStaysInViewWhenTheRowIsLaidOutAgain_data()
    {
        QTest::addColumn<double>("fontScale");
        QTest::addColumn<bool>("scaledWhileShown");
        QTest::newRow("font scale 1") << 1.0 << false;
        QTest::newRow("font scale 2") << 2.0 << false;
        QTest::newRow("font scale 2 once shown") << 2.0 << true;
    }

    // A view sized to its titles, its selection set before it had its width: the run of tabs chosen
    // then no longer fits once it stands laid out, at a larger font scale above all, and the selected
    // tab must still be in it, whole, between the overflow buttons. A run the user scrolled stays.
    void selectedTabStaysInViewWhenTheRowIsLaidOutAgain()
    {
        QFETCH(double, fontScale);
        QFETCH(bool, scaledWhileShown);
        // The font scale applies to the whole process. The guard resets it on every way out,
        // including the early return of a failed check.
        const auto restore = qScopeGuard([] { velora::ThemeRegistry::instance().setFontScale(1.0); });
        if (!scaledWhileShown)
            velora::ThemeRegistry::instance().setFontScale(fontScale);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new TabView;
        view->setTabWidthMode(TabView::TabWidthMode::SizeToContent);
        // Too narrow for eight tabs sized to their titles, so the strip can show only a run of
        // them between its overflow buttons.
        view->setFixedWidth(600);
        for (const char *title : { "Notes", "Quarterly figures", "Minutes of the meeting", "Budget",
                 "Travel plan", "Ideas", "Shopping list", "Letters" })
            view->addTab(TabViewItem(title, Typography::Icons::Document));
        view->setSelectedIndex(1);
        layout->addWidget(view);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The third row changes the scale only now, so a row that already stood laid out has to be
        // laid out again with wider tabs.
        if (scaledWhileShown)
            velora::ThemeRegistry::instance().setFontScale(fontScale);

        const auto selectedIsWhole = [view] {
            const QRect tab = view->tabGeometry(1);
            // Being in the visible run is not enough, because the tab could still reach under a
            // button. Its left edge must lie beyond the back button and its right edge before the
            // forward button.
            return view->visibleTabIndexes().contains(1) && tab.isValid()
                && tab.left() > view->overflowBackGeometry().right()
                && tab.right() < view->overflowForwardGeometry().left();
        };
        QTRY_VERIFY(selectedIsWhole());
        // As wide as where every tab fits, not cut at the end of the row.
        TabView wide;
        wide.setTabWidthMode(TabView::TabWidthMode::SizeToContent);
        wide.resize(10000, 100);
        for (const TabViewItem &item : view->tabs())
            wide.addTab(item);
        QCOMPARE(view->tabGeometry(1).width(), wide.tabGeometry(1).width());

        TabStrip *strip = stripOf(view);

        // Two steps forward take the selected tab 1 out of the visible run, which the check below
        // confirms before the real test begins.
        strip->scrollOverflow(1);
        strip->scrollOverflow(1);
        const QList<int> scrolled = view->visibleTabIndexes();
        QVERIFY(!scrolled.contains(1));
        // A new layout without any change of selection must leave the run the user scrolled to
        // alone and not pull the selected tab back into it.
        strip->invalidateLayout();
        QCOMPARE(view->visibleTabIndexes(), scrolled);
    }

    // The rows of the gallery page: nothing a user meets there is clipped, unnamed or out of reach.
    void inspectorFindsNothing()
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        // Returns the view so that the calls below can go on to set a selection or a layout
        // direction. The page owns the view through its layout.
        auto addView = [layout](TabView::TabWidthMode mode, const QList<TabViewItem> &items) {
            auto *view = new TabView;
            view->setTabWidthMode(mode);
            view->setFixedWidth(600);
            for (const TabViewItem &item : items)
                view->addTab(item);
            layout->addWidget(view);
            return view;
        };
        const QString document = Typography::Icons::Document;
        // The four rows between them cover the three width modes, tabs with and without an icon, a
        // row too long for its 600 pixels and a layout from right to left.
        addView(TabView::TabWidthMode::Equal,
            { TabViewItem("Report.docx", document), TabViewItem("Inbox", document),
                TabViewItem("Archive", document, true, false), TabViewItem("Settings", document, false) });
        QList<TabViewItem> many;
        for (const char *title : { "Notes", "Quarterly figures", "Minutes of the meeting", "Budget",
                 "Travel plan", "Ideas", "Shopping list", "Letters" })
            many.append(TabViewItem(title, document));
        addView(TabView::TabWidthMode::SizeToContent, many)->setSelectedIndex(1);
        addView(TabView::TabWidthMode::Compact,
            { TabViewItem("Mail", document), TabViewItem("Files"), TabViewItem("Drafts") });
        addView(TabView::TabWidthMode::SizeToContent, { TabViewItem("First"), TabViewItem("Second") })
            ->setLayoutDirection(Qt::RightToLeft);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Lets pending layout and paint events run first, so that the inspector measures the final
        // geometry.
        QCoreApplication::processEvents();
        velora::diagnostics::InspectorOptions options;
        options.checkLayoutGrid = false; // the page's own layout is not under test
        QStringList found;
        for (const velora::diagnostics::InspectorFinding &finding :
            velora::diagnostics::inspectFindings(&page, options))
            found << finding.path + QStringLiteral(": ") + finding.code + QStringLiteral(" ")
                    + finding.message;
        // The findings are joined into one message with path, code and text, so a failure lists
        // them all at once and not just the first.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

ZUZEZUZA_TEST(TabViewTest);

#include "tst_tabview.moc"
