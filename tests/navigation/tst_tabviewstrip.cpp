/*
 * Drives the tab strip, alone and inside a TabView, and checks its layout, overflow run, input
 * handling, reordering, painting and animations. Most tests build a StripFixture, act on its
 * strip, then read the geometry back or count the request signals in a spy; the separator test
 * calls the geometry helper without any widget. The strip lays itself out in a 40-pixel row, so
 * expected rectangles are written as exact pixels. Motion is off when a test starts, so states
 * settle at once, and tests about animation turn it on themselves. Tests that need focus, hover or
 * dragging ask the fixture for a shown window.
 */
#include "ContrastRatio.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "basicinput/Button.h"
#include "core/MotionPolicy.h"
#include "navigation/TabStrip.h"
#include "navigation/TabStrip_p.h"
#include "navigation/TabView.h"
#include "textfields/Label.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QImage>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using velora::MotionPolicy;
using velora::basicinput::Button;
using velora::navigation::TabStrip;
using velora::navigation::TabView;
using velora::navigation::TabViewItem;
using velora::textfields::Label;
using Hit = TabStrip::HitRecord;

namespace {

// @p count tabs without title, icon or close button: each is exactly the 48-pixel minimum wide.
QList<TabViewItem> bareTabs(int count)
{
    QList<TabViewItem> tabs;
    for (int i = 0; i < count; ++i)
        tabs.append(TabViewItem(QString(), QString(), false));
    return tabs;
}

// Only the title is given, so these tabs keep the default of being closable. That makes even an
// untitled one wider than a bare tab: 56 pixels instead of 48 when sized to content.
QList<TabViewItem> titledTabs(const QStringList &titles)
{
    QList<TabViewItem> tabs;
    for (const QString &title : titles)
        tabs.append(TabViewItem(title));
    return tabs;
}

// A strip of @p width showing @p items with tab @p selected selected.
struct StripFixture
{
    // The selection follows the items so that the index names a tab already present. Showing comes
    // last because a hidden strip places its indicator at once: a fixture built with motion on
    // therefore still starts with the bar settled.
    StripFixture(const QList<TabViewItem> &items, int width, int selected = 0,
        TabStrip::WidthMode mode = TabStrip::WidthMode::Equal, bool shown = false)
    {
        strip.setWidthMode(mode);
        strip.resize(width, 40);
        strip.setItems(items);
        strip.setSelectedIndex(selected);
        if (shown) {
            // Focus belongs to the active window only, so key and focus tests must wait for
            // activation. A timeout just warns, and a test that needs no focus can still pass.
            strip.show();
            strip.activateWindow();
            if (!QTest::qWaitForWindowActive(&strip))
                qWarning("the strip's window did not become active");
        }
    }
    // Finds the title label of a tab by its text and its top edge. The horizontal position is left
    // out on purpose: during a drag the label slides sideways while the tab's record keeps the
    // laid-out place. Titles must differ within a strip, since the first match wins. The tab must
    // have a record, as the pointer is not checked; the result is null when no label matches.
    Label *label(int index)
    {
        // isVisibleTo asks whether the label would show if the strip did, so the lookup also works
        // on a strip that was never shown.
        const QRect text = strip.recordForTab(index)->textRect;
        for (Label *label : strip.findChildren<Label *>()) {
            if (label->isVisibleTo(&strip) && label->text() == strip.items().at(index).text
                && label->geometry().top() == text.top())
                return label;
        }
        return nullptr;
    }
    TabStrip strip;
};

// Sends one wheel event to the middle of the row. sendEvent delivers it before returning, so the
// caller can read the new scroll value straight away.
void sendWheel(QWidget *widget, const QPoint &pixels, const QPoint &angle)
{
    const QPointF position(widget->width() / 2.0, 20);
    QWheelEvent event(position, widget->mapToGlobal(position), pixels, angle, Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which runs once for
// each row. The names and types in QFETCH must match the columns exactly, or the test aborts at
// run time.
class TabStripTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row. Without it the
    // comparisons that follow a change directly would meet values still on their way.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    // Runs after a failed test as well, so the mode, which all strips in the process share, does
    // not leak from one test into the next.
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    // The widths agree with 24 pixels of fixed space plus 32 each for an icon and a close button.
    // Nothing gives 24, raised to the minimum of 48; one of the two gives 56; both give 88. A very
    // long title stops at 220.
    void naturalWidth_data()
    {
        QTest::addColumn<TabViewItem>("item");
        QTest::addColumn<int>("width");
        QTest::newRow("nothing: the minimum") << TabViewItem(QString(), QString(), false) << 48;
        QTest::newRow("icon only") << TabViewItem(QString(), QStringLiteral("\ue700"), false) << 56;
        QTest::newRow("closable reserves its button while hidden") << TabViewItem(QString()) << 56;
        QTest::newRow("icon and close") << TabViewItem(QString(), QStringLiteral("\ue700")) << 88;
        QTest::newRow("long title: the maximum") << TabViewItem(QString(200, QLatin1Char('W'))) << 220;
    }
    void naturalWidth()
    {
        QFETCH(TabViewItem, item);
        QFETCH(int, width);
        // The tab is the second, so it is neither selected nor showing its close button.
        StripFixture f(
            { TabViewItem(QString(), QString(), false), item }, 1000, 0, TabStrip::WidthMode::SizeToContent);
        // The row is 1000 wide and needs at most 48 + 220 + 40, so no overflow can disturb the
        // natural width.
        QCOMPARE(f.strip.tabGeometry(1).width(), width);
        // Two different questions: the button has no geometry while it is not shown, yet the
        // record of a closable tab still holds the place reserved for it. This is why the tab does
        // not change its width when the button appears.
        QVERIFY(f.strip.closeButtonGeometry(1).isNull());
        QCOMPARE(f.strip.recordForTab(1)->closeRect.isValid(), item.closable);
    }

    // Titles are measured once and remembered: a tab keeps no width of a title or font it no longer has.
    void naturalWidthFollowsTitleAndFont_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<Typography::FontRole>("role");
        QTest::newRow("longer title")
            << QStringLiteral("Quarterly report, final") << Typography::FontRole::Body;
        QTest::newRow("shorter title") << QStringLiteral("Q") << Typography::FontRole::Body;
        QTest::newRow("larger font") << QStringLiteral("Report") << Typography::FontRole::Subtitle;
        QTest::newRow("smaller font") << QStringLiteral("Report") << Typography::FontRole::Caption;
    }
    // Compares a strip that was changed with one that never held the old title. Both must give the
    // same width, otherwise something measured earlier has survived the change.
    void naturalWidthFollowsTitleAndFont()
    {
        QFETCH(QString, title);
        QFETCH(Typography::FontRole, role);
        const auto items = [](const QString &second) {
            return QList<TabViewItem> {
                TabViewItem(QString(), QString(), false), TabViewItem(second, QString(), false)
            };
        };
        StripFixture changed(items(QStringLiteral("Report")), 1000, 0, TabStrip::WidthMode::SizeToContent);
        // Reading the width here makes the strip measure the old title in the old font before
        // either changes. Without this read there might be nothing stale to catch.
        const int before = changed.strip.tabGeometry(1).width();
        changed.strip.setTabFontRole(role);
        changed.strip.setItems(items(title));

        StripFixture fresh(items(title), 1000, 0, TabStrip::WidthMode::SizeToContent);
        fresh.strip.setTabFontRole(role);
        const int expected = fresh.strip.tabGeometry(1).width();
        // Guards against an empty pass: if the new width happened to equal the old one, a stale
        // measurement would go unnoticed below.
        QVERIFY(expected != before);
        QCOMPARE(changed.strip.tabGeometry(1).width(), expected);
    }

    // The add button takes 40 of the 600 pixels and leaves 560. Five tabs get 560 / 5 = 112 each;
    // two would get 280 and are held at the maximum of 220.
    void equalMode_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tabWidth");
        QTest::newRow("five share the row") << 5 << 112;
        QTest::newRow("two are capped") << 2 << 220;
    }
    void equalMode()
    {
        QFETCH(int, count);
        QFETCH(int, tabWidth);
        QStringList titles;
        for (int i = 0; i < count; ++i)
            titles << QStringLiteral("T%1").arg(i);
        StripFixture f(titledTabs(titles), 600);
        for (int i = 0; i < count; ++i)
            QCOMPARE(f.strip.tabGeometry(i), QRect(i * tabWidth, 4, tabWidth, 32));
        // The same place is expected in both rows. Two tabs end at 440, yet the button stays at
        // 560: it is fixed to the end of the row and does not follow the last tab.
        QCOMPARE(f.strip.addButtonGeometry(), QRect(560, 4, 40, 32));
        QVERIFY(f.strip.overflowBackGeometry().isNull() && f.strip.overflowForwardGeometry().isNull());
    }

    // Overflow starts when the tabs are wider than the row less the add button, not when they fill it.
    void overflowThreshold_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("overflow");
        // Five bare tabs take 240 and the add button 40, so 280 is the narrowest width that needs
        // no scrolling.
        QTest::newRow("exactly fits") << 5 * 48 + 40 << false;
        QTest::newRow("one pixel short") << 5 * 48 + 39 << true;
    }
    void overflowThreshold()
    {
        QFETCH(int, width);
        QFETCH(bool, overflow);
        StripFixture f(bareTabs(5), width, 0, TabStrip::WidthMode::SizeToContent);
        QCOMPARE(f.strip.overflowBackGeometry().isValid(), overflow);
        QCOMPARE(f.strip.overflowForwardGeometry().isValid(), overflow);
        // At 279 wide the two scroll buttons take another 80 pixels, which leaves 159 and room for
        // three tabs. Starting to overflow therefore costs more than the one missing pixel.
        QCOMPARE(f.strip.visibleTabIndexes().size() < 5, overflow);
    }

    void overflowRun()
    {
        // 300 wide: 300 − 40 (add) − 80 (back and forward) leaves 180, room for three 48-pixel tabs.
        StripFixture f(bareTabs(10), 300, 0, TabStrip::WidthMode::SizeToContent);
        // The scroll value is the index of the first tab shown, not a distance in pixels.
        f.strip.setOverflowScrollValue(3);
        QCOMPARE(f.strip.visibleTabIndexes(), QList<int>({ 3, 4, 5 }));
        QCOMPARE(f.strip.overflowBackGeometry(), QRect(0, 4, 40, 32));
        // The three tabs end at 40 + 144 = 184, but the forward button stays at 220, directly
        // before the add button at 260. The scroll buttons do not move with the width of the run.
        QCOMPARE(f.strip.overflowForwardGeometry(), QRect(220, 4, 40, 32));
        QCOMPARE(f.strip.tabGeometry(3).left(), 40);
        // A tab outside the run has a null rectangle, not one off to the side. Callers can use
        // that to tell whether a tab is shown.
        QVERIFY(f.strip.tabGeometry(2).isNull());

        // Removing tabs pulls a scroll value past the end back to the last tab.
        f.strip.setOverflowScrollValue(9);
        QList<TabViewItem> fewer = bareTabs(8);
        f.strip.setItems(fewer);
        // The limit is the last index, not the last full page. At 7 the run holds a single tab
        // although three would fit.
        QCOMPARE(f.strip.overflowScrollValue(), 7);
        QCOMPARE(f.strip.visibleTabIndexes().constFirst(), 7);

        // Once everything fits again the run starts at the first tab.
        f.strip.resize(1000, 40);
        QCOMPARE(f.strip.visibleTabIndexes().size(), 8);
        QCOMPARE(f.strip.overflowScrollValue(), 0);
    }

    void overflowRunEndsAtTheLastWholeTab_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("from the first tab") << 0 << QList<int> { 0, 1, 2 };
        QTest::newRow("scrolled") << 1 << QList<int> { 1, 2, 3 };
    }

    // 919 wide with the add button: four 220-pixel tabs overflow (880 > 879), which leaves 799 between
    // back and forward, room for three whole tabs. The fourth is scrolled to, never squeezed in.
    void overflowRunEndsAtTheLastWholeTab()
    {
        // Of the 799 pixels the three tabs use 660, so 139 stay empty before the forward button at
        // 919 - 80 = 839. The checks below would fail if a fourth tab were cut down to fill that
        // gap.
        QFETCH(int, scroll);
        QFETCH(QList<int>, shown);
        const QString title(200, QLatin1Char('W'));
        StripFixture f(titledTabs({ title, title, title, title }), 919, 0, TabStrip::WidthMode::SizeToContent);
        f.strip.setOverflowScrollValue(scroll);
        QCOMPARE(f.strip.visibleTabIndexes(), shown);
        QCOMPARE(f.strip.overflowBackGeometry(), QRect(0, 4, 40, 32));
        QCOMPARE(f.strip.overflowForwardGeometry(), QRect(839, 4, 40, 32));
        // Here k counts places in the run while shown.at(k) is the tab's index. With a scroll
        // value of 1, tab 1 sits at x = 40 and tab 2 at 260.
        for (qsizetype k = 0; k < shown.size(); ++k)
            QCOMPARE(f.strip.tabGeometry(shown.at(k)), QRect(40 + 220 * int(k), 4, 220, 32));
        // Together with the loop above this accounts for all four tabs: each one is either whole
        // and in its place or absent.
        for (int index = 0; index < 4; ++index) {
            if (!shown.contains(index))
                QVERIFY(f.strip.tabGeometry(index).isNull());
        }
    }

    void selectedTabScrollsIntoViewWhole_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("width");
        const QString longTitle = QStringLiteral("Document with a long title ") + QString(40, QLatin1Char('D'));
        QStringList same;
        for (int i = 0; i < 32; ++i)
            same.append(longTitle);
        QTest::newRow("32 long titles") << same << 919;
        // A run of narrow tabs counts more tabs than fit once the wide ones at the end come into it.
        QStringList mixed(12, QString());
        // At 600 wide 480 pixels lie between the scroll buttons, enough for ten narrow tabs.
        // Stepping back ten from the last tab, 14, would start the run at 5 with seven narrow
        // tabs, 336 pixels, leaving 144. Three tabs wider than 48 cannot fit there, so the start
        // must be found from the widths of the tabs that end the run.
        mixed << longTitle << longTitle << longTitle;
        QTest::newRow("narrow tabs, then wide ones") << mixed << 600;
    }

    // Selecting the last tab scrolls it into the run at its natural width, its title as wide as in a
    // strip where every tab fits.
    void selectedTabScrollsIntoViewWhole()
    {
        QFETCH(QStringList, titles);
        QFETCH(int, width);
        QList<TabViewItem> tabs;
        for (const QString &title : std::as_const(titles))
            tabs.append(TabViewItem(title, QString(), false));
        const int last = int(tabs.size()) - 1;
        // The reference strip is wide enough for every case: 32 tabs of at most 220 plus the add
        // button need 7080 of its 10000 pixels. The last tab is selected here too, so both widths
        // are those of a selected tab.
        StripFixture wide(tabs, 10000, last, TabStrip::WidthMode::SizeToContent);
        StripFixture f(tabs, width, 0, TabStrip::WidthMode::SizeToContent);
        // The fixture began with tab 0 selected, so any scrolling has to come from this call.
        f.strip.setSelectedIndex(last);
        // Confirms that the strip really overflows; otherwise the remaining checks would pass
        // without testing any scrolling.
        QVERIFY(f.strip.overflowForwardGeometry().isValid());
        QCOMPARE(f.strip.visibleTabIndexes().constLast(), last);
        QCOMPARE(f.strip.tabGeometry(last).width(), wide.strip.tabGeometry(last).width());
        QCOMPARE(f.strip.recordForTab(last)->textRect.width(), wide.strip.recordForTab(last)->textRect.width());
        // right() is the last pixel inside the tab, so a tab that touches the button still passes
        // and an overlap of one pixel fails.
        QVERIFY(f.strip.tabGeometry(last).right() < f.strip.overflowForwardGeometry().left());
    }

    // Between the buttons 200 - 120 = 80 pixels remain, while the first tab wants 220. The run
    // must still show it: a strict rule of whole tabs only would leave the row empty and the tab
    // unreachable.
    void firstTabOfTheRunShowsWhenTooWide()
    {
        StripFixture f(titledTabs({ QString(200, QLatin1Char('W')), QStringLiteral("b") }), 200, 0,
            TabStrip::WidthMode::SizeToContent);
        QCOMPARE(f.strip.visibleTabIndexes(), QList<int>({ 0 }));
        QVERIFY(f.strip.tabGeometry(0).isValid());
    }

    // All rows start at scroll value 3, so both directions have room to move. A notch of 120 angle
    // units moves one tab, and a negative delta moves forward.
    void wheelScrollsTheRun_data()
    {
        QTest::addColumn<QList<QPoint>>("pixels");
        QTest::addColumn<QList<QPoint>>("angles");
        QTest::addColumn<int>("scroll");
        QTest::newRow("one notch down") << QList<QPoint> { {} } << QList<QPoint> { { 0, -120 } } << 4;
        QTest::newRow("one notch up") << QList<QPoint> { {} } << QList<QPoint> { { 0, 120 } } << 2;
        // The deltas point opposite ways: the larger one, -120 across, has to win over the 10 down
        // the other axis, which would scroll back.
        QTest::newRow("horizontal notch") << QList<QPoint> { {} } << QList<QPoint> { { -120, 10 } } << 4;
        QTest::newRow("half a notch") << QList<QPoint> { {} } << QList<QPoint> { { 0, -60 } } << 3;
        // Parts of a notch add up between events: -60 alone stays at 3, and the second -60
        // completes the step to 4.
        QTest::newRow("two half notches")
            << QList<QPoint> { {}, {} } << QList<QPoint> { { 0, -60 }, { 0, -60 } } << 4;
        // When an event has a pixel delta, that counts and the angle is ignored. Two parts of 40
        // make the 80 pixels of one step, so the result is 4; the two full notches sent along with
        // them would have given 5.
        QTest::newRow("80 pixels in two parts")
            << QList<QPoint> { { 0, -40 }, { 0, -40 } } << QList<QPoint> { { 0, -120 }, { 0, -120 } } << 4;
        // One pixel less than a step does nothing, even though the angle alone would have been a
        // full notch.
        QTest::newRow("79 pixels") << QList<QPoint> { { 0, -79 } } << QList<QPoint> { { 0, -120 } } << 3;
    }
    void wheelScrollsTheRun()
    {
        QFETCH(QList<QPoint>, pixels);
        QFETCH(QList<QPoint>, angles);
        QFETCH(int, scroll);
        StripFixture f(bareTabs(10), 300, 0, TabStrip::WidthMode::SizeToContent);
        f.strip.setOverflowScrollValue(3);
        // Nothing before this has asked for geometry, so the layout is brought up to date here,
        // before the first wheel event relies on it.
        f.strip.ensureLayout();
        for (int i = 0; i < pixels.size(); ++i)
            sendWheel(&f.strip, pixels.at(i), angles.at(i));
        QCOMPARE(f.strip.overflowScrollValue(), scroll);
    }

    // Tabbing in puts the focus on the selected tab, here 0, and five steps take it to 5. The run
    // first shows tabs 0 to 2, so it has to scroll along to keep the focused tab visible, and Home
    // has to bring it all the way back.
    void keyboardFocusScrollsTheRun()
    {
        StripFixture f(bareTabs(10), 300, 0, TabStrip::WidthMode::SizeToContent, true);
        f.strip.setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&f.strip, Qt::Key_Right);
        QCOMPARE(f.strip.focusedHit().index, 5);
        QVERIFY(f.strip.visibleTabIndexes().contains(5));
        QTest::keyClick(&f.strip, Qt::Key_Home);
        QCOMPARE(f.strip.overflowScrollValue(), 0);
    }

    void compactMode()
    {
        QList<TabViewItem> items = titledTabs({ "Selected", "Other", "Third" });
        items[0].iconGlyph = Typography::Icons::Document;
        StripFixture f(items, 800, 0, TabStrip::WidthMode::Compact, true);
        // Both records are copied, so they keep describing the strip at rest while the hover below
        // changes the layout.
        const TabStrip::TabRecord selected = *f.strip.recordForTab(0);
        QVERIFY(selected.iconRect.isValid() && selected.textRect.isValid());
        QVERIFY(f.label(0) && f.label(0)->isVisible());
        const TabStrip::TabRecord other = *f.strip.recordForTab(1);
        QCOMPARE(other.tabRect.width(), 48);
        QVERIFY(other.iconRect.isValid()); // no glyph of its own, still an icon box
        QVERIFY(other.textRect.isNull());
        QVERIFY(!other.closeVisible);

        // Hover grows the tab to make room for its close button, which shows once it has grown.
        QTest::mouseMove(&f.strip, other.tabRect.center());
        // With motion off the expansion is complete as soon as the move has been handled, so no
        // waiting is needed.
        QCOMPARE(f.strip.compactExpansionProgress(1), 1.0);
        // The collapsed 48 pixels plus 32 for the close button. The title stays hidden even in the
        // grown tab.
        QCOMPARE(f.strip.tabGeometry(1).width(), 80);
        QVERIFY(f.strip.closeButtonGeometry(1).isValid());
        QVERIFY(f.strip.recordForTab(1)->textRect.isNull());
    }

    // Positions are mirrored as x = 600 - left - width, and the indexes stay as they are. Tab 0
    // goes from 0 to 380, tab 1 from 220 to 160, and the add button from 560 to 0.
    void rightToLeft()
    {
        StripFixture f(titledTabs({ "a", "b" }), 600);
        f.strip.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(f.strip.tabGeometry(0), QRect(600 - 220, 4, 220, 32));
        QCOMPARE(f.strip.tabGeometry(1), QRect(600 - 440, 4, 220, 32));
        QCOMPARE(f.strip.addButtonGeometry(), QRect(0, 4, 40, 32));
    }

    void indicator()
    {
        StripFixture hidden(titledTabs({ "a", "b" }), 600);
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        hidden.strip.setSelectedIndex(1);
        // The bar is inset by 4 pixels on each side of the tab, hence 220 - 8 = 212 wide, and
        // covers the tab's last three rows, 33 to 35. A hidden strip moves it there at once, even
        // with motion on.
        QCOMPARE(hidden.strip.animatedIndicatorRect(), QRect(220 + 4, 33, 220 - 8, 3));

        StripFixture f(titledTabs({ "a", "b" }), 600, 0, TabStrip::WidthMode::Equal, true);
        const QRect start = f.strip.animatedIndicatorRect();
        QCOMPARE(start, QRect(4, 33, 212, 3));
        f.strip.setSelectedIndex(1);
        // A layout while the bar moves leaves the moving rectangle alone.
        f.strip.invalidateLayout();
        f.strip.ensureLayout();
        // Must come before the event loop runs again, while the bar has not had time to arrive. If
        // the layout had put it in its final place, the two rectangles would be equal here.
        QVERIFY(f.strip.animatedIndicatorRect() != QRect(224, 33, 212, 3));
        // Polls while processing events, which is what lets the animation advance to its end.
        QTRY_COMPARE(f.strip.animatedIndicatorRect(), QRect(224, 33, 212, 3));
    }

    // Titles are text: markup in them is shown as typed, as the layout measured it.
    void titlesArePlainText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("italic tags") << "<i>notes</i>.txt";
        QTest::newRow("entity") << "a &lt; b";
        QTest::newRow("heading") << "<h1>";
    }
    void titlesArePlainText()
    {
        QFETCH(QString, title);
        StripFixture f(titledTabs({ title }), 600, 0, TabStrip::WidthMode::SizeToContent, true);
        Label *label = f.label(0);
        QVERIFY(label);
        // With automatic format detection, Qt would take the tags for rich text and hide them. The
        // label would then show something other than the string the layout measured.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), title);
        // The tab is sized to its content, so a cut title would mean that the measured width and
        // the label's real need differ.
        QVERIFY(!label->isTextElided());
    }

    // The button is named after the tab's accessible name, and after the title when that is empty,
    // so a screen reader can tell the close buttons apart.
    void closeButtonNames_data()
    {
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("title") << QString() << "Close Report";
        QTest::newRow("accessible name") << "Quarterly report"
                                         << "Close Quarterly report";
    }
    void closeButtonNames()
    {
        QFETCH(QString, accessibleName);
        QFETCH(QString, buttonName);
        TabViewItem item(QStringLiteral("Report"));
        item.accessibleName = accessibleName;
        StripFixture f({ item }, 600);
        f.strip.ensureLayout();
        // findChildren also returns hidden buttons. The forward button is therefore found although
        // a single tab in 600 pixels does not overflow.
        QStringList names;
        for (Button *button : f.strip.findChildren<Button *>())
            names << button->accessibleName();
        QVERIFY2(names.contains(buttonName), qPrintable(names.join(", ")));
        QVERIFY(names.contains("Add tab") && names.contains("Scroll tabs forward"));
    }

    // Goes through TabView because adding a tab there is what starts the fade. The window must be
    // exposed first, since a row that is not visible skips the animation.
    void newTabsFadeIn()
    {
        TabView view;
        view.resize(600, 40);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *strip = view.findChild<TabStrip *>();
        view.addTab("a");
        QCOMPARE(strip->tabRevealOpacity(0), 1.0); // motion disabled: at once
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        view.addTab("b");
        // Read directly after the call: no event has been processed yet, so the fade must still be
        // at its very start.
        QCOMPARE(strip->tabRevealOpacity(1), 0.0);
        QTRY_COMPARE(strip->tabRevealOpacity(1), 1.0);
        // Nobody sees a hidden row fade, so tabs added before it shows are there at once.
        view.hide();
        view.addTab("c");
        QCOMPARE(strip->tabRevealOpacity(2), 1.0);
    }

    // NaN compares false with every number, so a plain range check can let it through. It has to
    // be stored as 0, and painting with it must still work; grab renders the view without showing
    // it.
    void revealOpacityOfNaNIsTransparent()
    {
        TabView view;
        view.resize(600, 40);
        view.addTab("a");
        auto *strip = view.findChild<TabStrip *>();
        strip->setTabRevealOpacity(0, qQNaN());
        QCOMPARE(strip->tabRevealOpacity(0), 0.0);
        QVERIFY(!view.grab().isNull());
    }

    // An item holds the tab's rectangle, then whether it is selected, then whether it is filled.
    // The three boxes touch each other, so the shared edges lie at x = 100 and x = 200.
    void separators_data()
    {
        using Item = velora::navigation::detail::TabSeparatorGeometryItem;
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<QList<QRect>>("separators");
        const QRect a(0, 4, 100, 32), b(100, 4, 100, 32), c(200, 4, 100, 32);
        // A separator is one pixel wide and 16 high, centred in the 32-pixel tab: 4 + (32 - 16) /
        // 2 = 12.
        QTest::newRow("plain neighbours") << QList<Item> { { a }, { b }, { c } }
                                          << QList<QRect> { QRect(100, 12, 1, 16), QRect(200, 12, 1, 16) };
        // The selected tab is in the middle, so it removes the separator on both of its sides and
        // none is left.
        QTest::newRow("none beside the selected tab")
            << QList<Item> { { a }, { b, true }, { c } } << QList<QRect> {};
        QTest::newRow("none beside a filled tab")
            << QList<Item> { { a }, { b }, { c, false, true } } << QList<QRect> { QRect(100, 12, 1, 16) };
        // The items come in reading order, so the right-hand box is first. The line still belongs
        // on the edge they share, 200, which is the left edge of the first item here and not of
        // the second.
        QTest::newRow("right to left")
            << QList<Item> { { c }, { b } } << QList<QRect> { QRect(200, 12, 1, 16) };
        // The line stays within the height both tabs have in common. The second covers 10 pixels
        // from y = 10, less than the usual 16, so the separator shrinks to exactly that.
        QTest::newRow("a lower neighbour")
            << QList<Item> { { a }, { QRect(100, 10, 100, 10) } } << QList<QRect> { QRect(100, 10, 1, 10) };
        QTest::newRow("one tab") << QList<Item> { { a } } << QList<QRect> {};
    }
    void separators()
    {
        using Item = velora::navigation::detail::TabSeparatorGeometryItem;
        QFETCH(QList<Item>, items);
        QFETCH(QList<QRect>, separators);
        QCOMPARE(velora::navigation::detail::tabSeparatorRects(items), separators);
    }

    void selectedTabFlaresIntoTheContent()
    {
        StripFixture f(titledTabs({ "a", "b" }), 600, 1);
        // The image has the strip's size, so widget coordinates are pixel coordinates. Magenta
        // makes a spot the strip failed to paint differ from the colours compared below.
        QImage image(600, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        f.strip.render(&image);
        // Row 2 lies above the tabs, which start at 4, so this is the strip's own background.
        const QRgb canvas = image.pixel(300, 2);
        // Row 38 is below the tab's rectangle, which ends at 35. Finding the fill there shows that
        // the selected tab is painted down to the strip's foot.
        const QRgb tabFill = image.pixel(f.strip.tabGeometry(1).left() + 10, 38);
        QVERIFY(tabFill != canvas);
        const int left = f.strip.tabGeometry(1).left();
        QCOMPARE(image.pixel(left - 2, 39), tabFill); // the foot reaches out along the bottom
        QCOMPARE(image.pixel(left - 11, 37), canvas); // and curves away above it
        QCOMPARE(image.pixel(left - 2, 5), canvas); // the tab itself starts at its edge
    }

    void selectedTabStandsOut_data()
    {
        zuzezuza::test::addThemeRows();
    }

    // Where the selected tab's layer has the strip's own colour, an outline must still tell it from the
    // others: its strongest pixel stands out from the strip more than any of an unselected tab, and at
    // least 3:1 where nothing else marks it.
    void selectedTabStandsOut()
    {
        QFETCH(int, theme);
        // Declared before the fixture, and so destroyed after it: the theme scope encloses the
        // strip's whole life.
        const zuzezuza::test::ThemeScope themeScope(theme);
        StripFixture f(bareTabs(3), 600, 1);
        QImage image(600, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        f.strip.render(&image);
        const QColor canvas = image.pixelColor(500, 2);
        const auto strongest = [&](int index) {
            // Inside the tab box, clear of the separators at its sides.
            return zuzezuza::test::strongestContrast(
                image, f.strip.tabGeometry(index).adjusted(0, 0, 0, -1), canvas);
        };
        const double selected = strongest(1);
        QVERIFY2(selected > strongest(0) && selected > strongest(2),
            qPrintable(QStringLiteral("%1 vs %2, %3").arg(selected).arg(strongest(0)).arg(strongest(2))));
        const auto &colors = f.strip.themeColorsRef();
        // With equal colours the fill shows nothing and the outline has to reach the ratio by
        // itself. In the other themes only the comparison with the neighbours applies.
        if (colors.bgLayer.rgba() == colors.bgCanvas.rgba())
            QVERIFY2(selected >= 3.0, qPrintable(QString::number(selected)));
    }

    // A high-contrast theme marks the selected tab by its outline alone; without a line along the
    // strip's foot its curved feet ended in empty space. The line is open beneath the selected tab only.
    void highContrastSelectedTabStandsOnABaseline()
    {
        const zuzezuza::test::ThemeScope themeScope(int(velora::VeloraElement::Theme::HighContrast));
        StripFixture f(bareTabs(3), 600, 1);
        QImage image(600, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        f.strip.render(&image);
        const QColor canvas = image.pixelColor(500, 2);
        const QRect selected = f.strip.tabGeometry(1);
        // Two equal colours have a ratio of 1, so anything below 1.1 means that no line runs under
        // the middle of the selected tab.
        QVERIFY(
            zuzezuza::test::contrastRatio(image.pixelColor(selected.center().x(), 39), canvas, canvas) < 1.1);
        // Checks the bottom row pixel by pixel, so a gap of a single pixel is reported with its
        // position. The 12 pixels left out on either side belong to the curved feet, where the
        // outline bends into the line.
        for (int x = 0; x < 600; ++x) {
            if (x >= selected.left() - 12 && x <= selected.right() + 12)
                continue;
            QVERIFY2(zuzezuza::test::contrastRatio(image.pixelColor(x, 39), canvas, canvas) >= 3.0,
                qPrintable(QStringLiteral("no baseline at %1").arg(x)));
        }
    }

    // In the tabs column each word is a title, and a leading exclamation mark disables that tab.
    // Three tabs in 800 pixels are capped at 220, so a shift of 220 releases on the same spot of
    // the next tab.
    void click_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<bool>("reorder");
        QTest::addColumn<int>("pressTab");
        QTest::addColumn<QPoint>("releaseShift");
        QTest::addColumn<QList<int>>("requested");
        QTest::newRow("press and release on a tab") << "a b c" << false << 1 << QPoint() << QList<int> { 1 };
        QTest::newRow("released on another tab") << "a b c" << false << 1 << QPoint(220, 0) << QList<int> {};
        QTest::newRow("a disabled tab") << "a !b c" << false << 1 << QPoint() << QList<int> {};
        // Four pixels are too few to start a drag, so a slightly unsteady click must still select
        // the tab and must not move it.
        QTest::newRow("short move with reorder on")
            << "a b c" << true << 1 << QPoint(4, 0) << QList<int> { 1 };
    }
    void click()
    {
        QFETCH(QString, tabs);
        QFETCH(bool, reorder);
        QFETCH(int, pressTab);
        QFETCH(QPoint, releaseShift);
        QFETCH(QList<int>, requested);
        QList<TabViewItem> items;
        for (const QString &word : tabs.split(' ')) {
            TabViewItem item(word.startsWith('!') ? word.mid(1) : word);
            item.enabled = !word.startsWith('!');
            items.append(item);
        }
        StripFixture f(items, 800, 0, TabStrip::WidthMode::Equal, true);
        f.strip.setTabReorderEnabled(reorder);
        // Showing the window may have given the strip focus already. Clearing it makes the check
        // after the press prove that the press itself takes focus, which is expected on a disabled
        // tab too.
        f.strip.clearFocus();
        QSignalSpy selected(&f.strip, &TabStrip::selectedIndexRequested);
        QSignalSpy moved(&f.strip, &TabStrip::tabMoveRequested);
        const QPoint press = f.strip.tabGeometry(pressTab).center();
        QTest::mousePress(&f.strip, Qt::LeftButton, {}, press);
        QVERIFY(f.strip.hasFocus());
        // The request belongs to the release. Until then the user can still slide off the tab and
        // change their mind.
        QCOMPARE(selected.count(), 0);
        QTest::mouseMove(&f.strip, press + releaseShift);
        QTest::mouseRelease(&f.strip, Qt::LeftButton, {}, press + releaseShift);
        // The indexes are gathered in a list, so a request sent twice fails as well as one for the
        // wrong tab.
        QList<int> got;
        for (const QList<QVariant> &arguments : std::as_const(selected))
            got << arguments.at(0).toInt();
        QCOMPARE(got, requested);
        QCOMPARE(moved.count(), 0);
        QVERIFY(!f.strip.isDragActive());
    }

    // The target is the index the tab will have after the move, counted with the tab taken out of
    // its old place. Dropping tab 0 past the middle of tab 2 gives the order 1, 2, 0, 3 and so
    // target 2; before that middle it gives 1, 0, 2, 3 and target 1. Dropping tab 3 just past tab
    // 2 leaves it where it was.
    void dropTarget_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("overTab");
        QTest::addColumn<int>("side"); // -1 before the middle of overTab in reading order, +1 after it
        QTest::addColumn<int>("target");
        for (bool rtl : { false, true }) {
            const char *dir = rtl ? "rtl" : "ltr";
            QTest::addRow("%s: 0 past the middle of 2", dir) << rtl << 0 << 2 << 1 << 2;
            QTest::addRow("%s: 0 before the middle of 2", dir) << rtl << 0 << 2 << -1 << 1;
            QTest::addRow("%s: 0 past the middle of 3", dir) << rtl << 0 << 3 << 1 << 3;
            QTest::addRow("%s: 3 before the middle of 1", dir) << rtl << 3 << 1 << -1 << 1;
            QTest::addRow("%s: 3 before the middle of 0", dir) << rtl << 3 << 0 << -1 << 0;
            QTest::addRow("%s: 3 past the middle of 2", dir) << rtl << 3 << 2 << 1 << 3;
        }
    }
    void dropTarget()
    {
        QFETCH(bool, rightToLeft);
        QFETCH(int, dragged);
        QFETCH(int, overTab);
        QFETCH(int, side);
        QFETCH(int, target);
        StripFixture f(titledTabs({ "a", "b", "c", "d" }), 800, 0, TabStrip::WidthMode::Equal, true);
        f.strip.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        f.strip.setTabReorderEnabled(true);
        QSignalSpy moved(&f.strip, &TabStrip::tabMoveRequested);
        const QRect draggedRect = f.strip.tabGeometry(dragged);
        const QRect over = f.strip.tabGeometry(overTab);
        // Later in reading order means further left in a right-to-left strip, so the sign flips
        // there.
        const int readingSide = rightToLeft ? -side : side;
        // Four tabs share 760 pixels, 190 each. Thirty pixels from the middle is clearly on one
        // side and still well inside the tab.
        const QPoint drop(over.center().x() + readingSide * 30, over.center().y());
        QTest::mousePress(&f.strip, Qt::LeftButton, {}, draggedRect.center());
        // This first move only has to be long enough to turn the press into a drag; the second one
        // carries the tab to the drop point.
        QTest::mouseMove(&f.strip, draggedRect.center() + QPoint(readingSide * 20, 0));
        QTest::mouseMove(&f.strip, drop);
        QVERIFY(f.strip.isDragActive());
        QCOMPARE(f.strip.dropTargetIndex(), target);
        // A drop that would change nothing shows no marker and, after the release, sends no
        // request.
        QCOMPARE(f.strip.dragInsertionIndicatorRect().isValid(), target != dragged);
        QTest::mouseRelease(&f.strip, Qt::LeftButton, {}, drop);
        QCOMPARE(moved.count(), target != dragged ? 1 : 0);
        if (target != dragged)
            QCOMPARE(moved.at(0), QList<QVariant>({ dragged, target }));
        QVERIFY(!f.strip.isDragActive());
    }

    void dragDisplacesTabsAndStaysInside()
    {
        StripFixture f(titledTabs({ "a", "b", "c", "d" }), 800, 0, TabStrip::WidthMode::Equal, true);
        f.strip.setTabReorderEnabled(true);
        const int width = f.strip.tabGeometry(0).width();
        // The resting places are noted before the drag, because the labels move during it while
        // tabGeometry keeps returning the laid-out positions.
        const QRect laidOut1 = f.label(1)->geometry();
        const QRect laidOut3 = f.label(3)->geometry();
        QTest::mousePress(&f.strip, Qt::LeftButton, {}, f.strip.tabGeometry(3).center());
        QTest::mouseMove(&f.strip, f.strip.tabGeometry(3).center() - QPoint(20, 0));
        QTest::mouseMove(&f.strip, QPoint(f.strip.tabGeometry(1).center().x() - 30, 20));
        QCOMPARE(f.strip.dropTargetIndex(), 1);
        // Tabs 1 and 2 slide right by the dragged tab's width; the marker sits at tab 1's left edge.
        QCOMPARE(f.label(1)->geometry(), laidOut1.translated(width, 0));
        // The marker is 2 pixels wide and centred on the edge between the tabs, so it starts one
        // pixel before it. It is 5 shorter than the tab at the top and at the bottom: 4 + 5 = 9,
        // and 32 - 10 = 22.
        QCOMPARE(f.strip.dragInsertionIndicatorRect(), QRect(f.strip.tabGeometry(1).left() - 1, 9, 2, 22));
        // Pulled far past the end the dragged tab stops at the contents' edge.
        QTest::mouseMove(&f.strip, QPoint(5000, 20));
        // The second check makes sure that the tab did follow the pointer to the right before it
        // was stopped.
        QVERIFY(f.label(3)->geometry().right() < f.strip.width());
        QVERIFY(f.label(3)->geometry().left() > laidOut3.left());

        // A new list or a direction change ends the drag.
        f.strip.setItems(f.strip.items());
        // Even an identical list ends the drag, since the index being dragged may no longer name
        // the same tab. The displaced labels return to their places at once.
        QVERIFY(!f.strip.isDragActive());
        QCOMPARE(f.label(1)->geometry(), laidOut1);
    }

    void dragEndsOnDirectionChange()
    {
        StripFixture f(titledTabs({ "a", "b", "c" }), 800, 0, TabStrip::WidthMode::Equal, true);
        f.strip.setTabReorderEnabled(true);
        QSignalSpy moved(&f.strip, &TabStrip::tabMoveRequested);
        QTest::mousePress(&f.strip, Qt::LeftButton, {}, f.strip.tabGeometry(0).center());
        QTest::mouseMove(&f.strip, f.strip.tabGeometry(2).center() + QPoint(30, 0));
        QVERIFY(f.strip.isDragActive());
        // Mirroring turns the drop positions around under the pointer. The drag is given up, and
        // the release that follows must not request a move.
        f.strip.setLayoutDirection(Qt::RightToLeft);
        QVERIFY(!f.strip.isDragActive());
        QTest::mouseRelease(&f.strip, Qt::LeftButton, {}, f.strip.tabGeometry(2).center());
        QCOMPARE(moved.count(), 0);
    }

    // The same gesture as in the test above, but reordering is not turned on here, so the press
    // never becomes a drag.
    void dragNeedsReorder()
    {
        StripFixture f(titledTabs({ "a", "b", "c" }), 800, 0, TabStrip::WidthMode::Equal, true);
        QTest::mousePress(&f.strip, Qt::LeftButton, {}, f.strip.tabGeometry(0).center());
        QTest::mouseMove(&f.strip, f.strip.tabGeometry(2).center() + QPoint(30, 0));
        QVERIFY(!f.strip.isDragActive());
        QTest::mouseRelease(&f.strip, Qt::LeftButton, {}, f.strip.tabGeometry(2).center() + QPoint(30, 0));
    }

    void arrowKeys()
    {
        QList<TabViewItem> items = titledTabs({ "a", "b", "c", "d" });
        // The last tab is disabled, so the arrow keys have to treat tab 2 as the end of the row.
        items[3].enabled = false;
        StripFixture f(items, 800, 1, TabStrip::WidthMode::Equal, true);
        QSignalSpy selected(&f.strip, &TabStrip::selectedIndexRequested);
        f.strip.setFocus(Qt::TabFocusReason);
        QCOMPARE(f.strip.focusedHit().index, 1);
        QTest::keyClick(&f.strip, Qt::Key_Right);
        QCOMPARE(f.strip.focusedHit().index, 2);
        QTest::keyClick(&f.strip, Qt::Key_Right); // the last enabled tab: no wrap
        // An index of -1 means that the focused part is no tab.
        QCOMPARE(f.strip.focusedHit().index, -1);
        QTest::keyClick(&f.strip, Qt::Key_Right); // starts again from the selection
        QCOMPARE(f.strip.focusedHit().index, 2);
        // Moving the focus must not select anything; only the Space key below asks for the focused
        // tab.
        QCOMPARE(selected.count(), 0);
        QTest::keyClick(&f.strip, Qt::Key_Space);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 2);
        f.strip.setLayoutDirection(Qt::RightToLeft);
        QTest::keyClick(&f.strip, Qt::Key_Right);
        // In a right-to-left strip the right arrow moves towards lower indexes, because the
        // earlier tab lies on that side.
        QCOMPARE(f.strip.focusedHit().index, 1);
    }

    void stripAccelerators_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("closes");
        QTest::addColumn<int>("adds");
        QTest::newRow("Delete") << true << int(Qt::Key_Delete) << 0 << 1 << 0;
        QTest::newRow("Ctrl+Delete") << true << int(Qt::Key_Delete) << int(Qt::ControlModifier) << 1 << 0;
        QTest::newRow("Ctrl+T") << true << int(Qt::Key_T) << int(Qt::ControlModifier) << 0 << 1;
        QTest::newRow("Delete, switched off") << false << int(Qt::Key_Delete) << 0 << 0 << 0;
        QTest::newRow("Ctrl+T, switched off")
            << false << int(Qt::Key_T) << int(Qt::ControlModifier) << 0 << 0;
    }
    void stripAccelerators()
    {
        QFETCH(bool, enabled);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, closes);
        QFETCH(int, adds);
        StripFixture f(titledTabs({ "a", "b" }), 600);
        f.strip.setKeyboardAcceleratorsEnabled(enabled);
        QSignalSpy close(&f.strip, &TabStrip::tabCloseRequested);
        QSignalSpy add(&f.strip, &TabStrip::addTabRequested);
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        // The key is handed over directly, so neither focus nor a shown window is needed. The
        // result tells the forwarder whether the strip used the key, which must be true exactly
        // when a request was sent.
        QCOMPARE(f.strip.handleForwardedKeyEvent(&event), closes + adds > 0);
        QCOMPARE(close.count(), closes);
        QCOMPARE(add.count(), adds);
    }

    // Reveal and expansion entries of tabs that are gone are dropped, and no animation outlives its tab.
    void animationsDoNotPileUp()
    {
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        TabView view;
        view.setTabWidthMode(TabView::TabWidthMode::Compact);
        view.resize(600, 40);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *strip = view.findChild<TabStrip *>();
        view.addTab("keep");
        // The first tab stays, while index 1 is added, animated and removed again without the
        // event loop running in between. Each removal therefore hits animations that are still in
        // progress.
        for (int i = 0; i < 1000; ++i) {
            view.addTab("x");
            strip->animateCompactExpansion(1, 0.0, 1.0);
            view.removeTab(1);
        }
        // Objects given to deleteLater stay children until their deferred delete event is handled.
        // Sending these events now keeps them out of the count below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One animation is expected to remain, not none. The polling also gives those still
        // running for the kept tab time to finish.
        QTRY_COMPARE(strip->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly).size(), 1);
        // Index 1 no longer exists. The values for an unknown tab are fully opaque and not
        // expanded, so leftovers from the loop would show up here.
        QCOMPARE(strip->tabRevealOpacity(1), 1.0);
        QCOMPARE(strip->compactExpansionProgress(1), 0.0);
    }
};

ZUZEZUZA_TEST(TabStripTest);

#include "tst_tabviewstrip.moc"
