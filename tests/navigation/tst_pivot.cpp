/*
 * Checks the Pivot, a row of selectable headers with an overflow, from its layout and item
 * mutations to keyboard, mouse, accessibility events and painting. Row builds a pivot with
 * predictable 48 px headers, PivotSignalLog turns its signals into an ordered list of strings, and
 * the image helpers draw what a part of the row should look like for a pixel comparison. Most
 * tables set up a row, attach the log or a spy, run one operation or key sequence, and compare
 * selection, focused header and signals. Selection and focused header are separate indexes, so
 * they are compared separately. Input tests call Row::show() first, since keys need an active
 * window.
 */
#include "AccessibilityEventRecorder.h"
#include "ContrastRatio.h"
#include "ImageComparison.h"
#include "TestRunner.h"

#include "core/IconCatalog.h"
#include "core/Resources.h"
#include "navigation/Pivot.h"
#include "navigation/Pivot_p.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <functional>

using velora::navigation::Pivot;
using velora::navigation::PivotItem;
using velora::navigation::detail::pivotFocusedIndex;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

using Operation = std::function<bool(Pivot &)>;

// The default item list: five headers of 48 px need 240 px, so a width of 200 overflows and 400
// leaves room to spare.
const QList<bool> kFiveEnabled { true, true, true, true, true };

/*!
    A pivot of one-digit headers, each 48 px wide (the smallest header), so that the row of five
    needs 240 px. Without contents margins the header cells start at the left edge.
*/
struct Row
{
    // Headers are numbered from 1 and indexes from 0, so the item at index 1 has the header "2".
    // The first enabled item added becomes the selected one, so a default row starts with
    // selection and focus at 0.
    explicit Row(int width, const QList<bool> &enabled = kFiveEnabled,
        Pivot::OverflowBehavior behavior = Pivot::ScrollButtons)
    {
        pivot.setContentsMargins(0, 0, 0, 0);
        pivot.setOverflowBehavior(behavior);
        for (int i = 0; i < enabled.size(); ++i)
            pivot.addItem(PivotItem(QString::number(i + 1), QString(), enabled.at(i)));
        // 44 px is the height of the header row: cells start at y 4 and are 36 px high, which
        // leaves 4 px below them.
        pivot.resize(width, 44);
    }

    // Kept apart from the constructor because layout, mutation and painting checks work on a pivot
    // that is not shown. The focus may arrive a little after the window becomes active, so it is
    // awaited.
    void show()
    {
        pivot.show();
        pivot.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&pivot));
        pivot.setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(pivot.hasFocus());
    }

    Pivot pivot;
};

/// Every signal of the pivot, in the order it arrived.
class PivotSignalLog
{
public:
    // Connect it after the row is set up, or the setup's own signals end up in the list. Entries
    // consist of a word and the arguments: activating index 1 with header "2" gives "activated 1
    // 2", and hidden headers 3 and 4 give "overflow 3,4".
    explicit PivotSignalLog(Pivot &pivot)
    {
        // Copied into the slots below; the copy holds the pointer to this log, so the log has to
        // stay at its address while connected.
        const auto add = [this](const QString &entry) { entries.append(entry); };
        QObject::connect(&pivot, &Pivot::itemCountChanged, &m_context,
            [add](int count) { add(QStringLiteral("count %1").arg(count)); });
        QObject::connect(&pivot, &Pivot::itemsChanged, &m_context, [add] { add(QStringLiteral("items")); });
        QObject::connect(&pivot, &Pivot::itemActivated, &m_context, [add](int index, const PivotItem &item) {
            add(QStringLiteral("activated %1 %2").arg(index).arg(item.header));
        });
        QObject::connect(&pivot, &Pivot::selectedIndexChanged, &m_context,
            [add](int index) { add(QStringLiteral("selected %1").arg(index)); });
        QObject::connect(&pivot, &Pivot::currentChanged, &m_context,
            [add](int index) { add(QStringLiteral("current %1").arg(index)); });
        QObject::connect(&pivot, &Pivot::overflowBehaviorChanged, &m_context,
            [add] { add(QStringLiteral("overflowBehavior")); });
        QObject::connect(
            &pivot, &Pivot::itemFontRoleChanged, &m_context, [add] { add(QStringLiteral("itemFontRole")); });
        QObject::connect(&pivot, &Pivot::iconFontFamilyChanged, &m_context,
            [add](const QString &family) { add(QStringLiteral("iconFontFamily ") + family); });
        QObject::connect(&pivot, &Pivot::overflowActivated, &m_context, [add](const QList<int> &hidden) {
            QStringList indexes;
            for (const int index : hidden)
                indexes.append(QString::number(index));
            add(QStringLiteral("overflow ") + indexes.join(QLatin1Char(',')));
        });
    }

    // Open to the tests, which clear it between steps to compare one step at a time.
    QStringList entries;

private:
    // Receiver of the connections. When the log is destroyed this object goes too and cuts them,
    // so a pivot that lives longer does not write into a dead list.
    QObject m_context;
};

// The image starts out transparent, so a part that the pivot did not paint would differ from the
// opaque layer colour. One logical pixel is one image pixel, which lets widget rectangles be used
// for copy() directly.
QImage rendered(Pivot &pivot)
{
    QImage image(pivot.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    pivot.render(&image);
    return image;
}

// What a part of the row looks like when @p paint draws into it over the layer colour.
QImage reference(const Pivot &pivot, const QSize &size, const std::function<void(QPainter &)> &paint)
{
    // The layer colour goes in first because antialiased glyph edges blend with what lies beneath
    // them; another ground would change the edge pixels and fail the exact comparison.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(pivot.themeColorsRef().bgLayer);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

// An overflow button whose glyph is drawn in @p ink.
QImage buttonReference(const Pivot &pivot, const QString &glyph, const QColor &ink)
{
    // Painted at the origin in the size of a button, 40 × 36, to be compared with the same
    // rectangle cut out of the rendered row.
    return reference(pivot, QSize(40, 36), [&](QPainter &painter) {
        painter.setPen(ink);
        Typography::Icons::paintGlyph(painter, QRectF(0, 0, 40, 36), glyph, 16, Qt::AlignCenter);
    });
}

// The text part of a header (without the selection bar rows) drawn in @p ink.
QImage headerTextReference(const Pivot &pivot, const QRect &cell, const QString &text, const QColor &ink)
{
    // A cell keeps 16 px free on both sides, so the text is 32 px narrower than the cell. The
    // picture has 33 rows, but the text is centred in the full 36: centring it in 33 would put it
    // higher than the pivot does.
    return reference(pivot, QSize(cell.width() - 32, 33), [&](QPainter &painter) {
        painter.setFont(pivot.themeFont(Typography::FontRole::Body).toQFont());
        painter.setPen(ink);
        painter.drawText(QRect(0, 0, cell.width() - 32, 36), Qt::AlignLeft | Qt::AlignVCenter, text);
    });
}

// The place in the row that matches headerTextReference(): the cell (48, 4, 48, 36) gives (64, 4,
// 16, 33). It ends at row 36, just above the selection bar that starts at row 37.
QRect headerTextArea(const QRect &cell)
{
    return QRect(cell.left() + 16, cell.top(), cell.width() - 32, 33);
}

bool looksLike(const QImage &actual, const QImage &expected)
{
    // No tolerance: a single channel of one pixel that is off by 1 fails. This is what tells apart
    // inks that are close to each other, so references have to use the same font, rectangle and
    // alignment as the pivot.
    return zuzezuza::test::maxChannelDifference(actual, expected) == 0;
}

} // namespace

// addColumn() and QFETCH store values by meta-type, so the function type has to be declared before
// tables can carry operations.
Q_DECLARE_METATYPE(Operation)

class PivotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before the first test function.
    void initTestCase() { velora::initializeResources(); }

    void defaults()
    {
        Pivot pivot;
        QCOMPARE(pivot.itemCount(), 0);
        // -1 stands for "none", both for the selection here and for the focused header below.
        QCOMPARE(pivot.selectedIndex(), -1);
        QCOMPARE(pivot.overflowBehavior(), Pivot::ScrollButtons);
        QCOMPARE(pivot.itemFontRole(), Typography::FontRole::Body);
        QCOMPARE(pivot.iconFontFamily(), Typography::FontFamily::VeloraIcons);
        QCOMPARE(pivot.sizeHint(), QSize(640, 44));
        QCOMPARE(pivot.minimumSizeHint(), QSize(120, 44));
        QCOMPARE(pivot.focusPolicy(), Qt::StrongFocus);
        QVERIFY(pivot.hasMouseTracking());
        QVERIFY(pivot.testAttribute(Qt::WA_Hover));
        QCOMPARE(pivotFocusedIndex(&pivot), -1);
    }

    // The window of shown headers and the places of headers and buttons.
    void layout_data()
    {
        // shown and cells run in parallel: cells.at(i) is the place of header shown.at(i). A null
        // rectangle for back, forward or more means that this button is not there.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("behavior");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("select");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<QRect>>("cells");
        QTest::addColumn<QRect>("back");
        QTest::addColumn<QRect>("forward");
        QTest::addColumn<QRect>("more");

        const QRect none;
        // Five headers of 48 px fill 240 px to the last pixel, and no button appears. One pixel
        // less would be an overflow.
        QTest::newRow("fits exactly")
            << 240 << int(Pivot::ScrollButtons) << false << 0 << QList<int> { 0, 1, 2, 3, 4 }
            << QList<QRect> { { 0, 4, 48, 36 }, { 48, 4, 48, 36 }, { 96, 4, 48, 36 }, { 144, 4, 48, 36 },
                   { 192, 4, 48, 36 } }
            << none << none << none;
        // Two buttons of 40 px leave 120 of the 200 px. Two headers take 96; a third would need
        // 144.
        QTest::newRow("scroll buttons")
            << 200 << int(Pivot::ScrollButtons) << false << 0 << QList<int> { 0, 1 }
            << QList<QRect> { { 40, 4, 48, 36 }, { 88, 4, 48, 36 } } << QRect(0, 4, 40, 36)
            << QRect(160, 4, 40, 36) << none;
        // A single button at the right leaves 160 px, enough for three headers (144) but not for
        // four (192).
        QTest::newRow("more button") << 200 << int(Pivot::MoreButton) << false << 0 << QList<int> { 0, 1, 2 }
                                     << QList<QRect> { { 0, 4, 48, 36 }, { 48, 4, 48, 36 },
                                            { 96, 4, 48, 36 } }
                                     << none << none << QRect(160, 4, 40, 36);
        // Selecting a header outside the window makes it the first one shown. The window is not
        // pulled back to fill up: header 4 stands alone although a second one would fit.
        QTest::newRow("selecting the last moves the window")
            << 200 << int(Pivot::ScrollButtons) << false << 4 << QList<int> { 4 }
            << QList<QRect> { { 40, 4, 48, 36 } } << QRect(0, 4, 40, 36) << QRect(160, 4, 40, 36) << none;
        QTest::newRow("more button, last selected")
            << 200 << int(Pivot::MoreButton) << false << 4 << QList<int> { 4 }
            << QList<QRect> { { 0, 4, 48, 36 } } << none << none << QRect(160, 4, 40, 36);
        // The left-to-right places mirrored within 200 px: the first cell goes from 40 to 200 - 40
        // - 48 = 112, the second from 88 to 64, and the buttons swap sides.
        QTest::newRow("right to left") << 200 << int(Pivot::ScrollButtons) << true << 0 << QList<int> { 0, 1 }
                                       << QList<QRect> { { 112, 4, 48, 36 }, { 64, 4, 48, 36 } }
                                       << QRect(160, 4, 40, 36) << QRect(0, 4, 40, 36) << none;
        // A value outside the enumeration is laid out as scroll buttons.
        QTest::newRow("behaviour outside the members")
            << 200 << 7 << false << 0 << QList<int> { 0, 1 }
            << QList<QRect> { { 40, 4, 48, 36 }, { 88, 4, 48, 36 } } << QRect(0, 4, 40, 36)
            << QRect(160, 4, 40, 36) << none;
        // The first header of the window is shown even without room; its cell is then empty.
        QTest::newRow("no room") << 50 << int(Pivot::ScrollButtons) << false << 0 << QList<int> { 0 }
                                 << QList<QRect> { { 40, 4, 0, 36 } } << QRect(0, 4, 40, 36)
                                 << QRect(10, 4, 40, 36) << none;
    }

    void layout()
    {
        QFETCH(int, width);
        QFETCH(int, behavior);
        QFETCH(bool, rightToLeft);
        QFETCH(int, select);
        QFETCH(QList<int>, shown);
        QFETCH(QList<QRect>, cells);
        QFETCH(QRect, back);
        QFETCH(QRect, forward);
        QFETCH(QRect, more);

        Row row(width, kFiveEnabled, Pivot::OverflowBehavior(behavior));
        if (rightToLeft)
            row.pivot.setLayoutDirection(Qt::RightToLeft);
        // The selection can move the window of shown headers, so it is made before any geometry is
        // read.
        row.pivot.setSelectedIndex(select);
        // The stored value comes back unchanged, even the 7 that is laid out as scroll buttons.
        QCOMPARE(int(row.pivot.overflowBehavior()), behavior);
        QCOMPARE(row.pivot.visibleItemIndexes(), shown);
        // The expected hidden list is whatever is not shown, in ascending order, so headers before
        // the window and after it both count as hidden.
        QList<int> hidden;
        for (int i = 0; i < 5; ++i) {
            if (!shown.contains(i))
                hidden.append(i);
        }
        QCOMPARE(row.pivot.hiddenItemIndexes(), hidden);
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(row.pivot.itemHeaderGeometry(shown.at(i)), cells.at(i));
            // A cell without width has no point to hit, so the hit test is left out for it.
            if (!cells.at(i).isEmpty())
                QCOMPARE(
                    velora::navigation::detail::pivotHeaderAt(&row.pivot, cells.at(i).center()), shown.at(i));
        }
        // A button is not a header: a hit on it has to answer -1, or a click there would also
        // activate an item.
        for (const QRect &button : { back, forward, more }) {
            if (!button.isNull())
                QCOMPARE(velora::navigation::detail::pivotHeaderAt(&row.pivot, button.center()), -1);
        }
        // A header outside the window has no place and answers with a null rectangle, so callers
        // must not take its geometry for a position.
        for (const int index : std::as_const(hidden))
            QVERIFY(row.pivot.itemHeaderGeometry(index).isNull());
        QCOMPARE(row.pivot.overflowBackGeometry(), back);
        QCOMPARE(row.pivot.overflowForwardGeometry(), forward);
        QCOMPARE(row.pivot.overflowGeometry(), more);
        QCOMPARE(row.pivot.headerRowGeometry(), QRect(0, 0, width, 44));
        // Painting an unusual layout reads nothing past it.
        QVERIFY(!rendered(row.pivot).isNull());
    }

    void headerWidthsAndParts()
    {
        Pivot pivot;
        pivot.setContentsMargins(0, 0, 0, 0);
        pivot.resize(900, 60);
        // The expected width is measured with the same theme font that the headers use by default,
        // so the test does not depend on the fonts of one machine.
        const QFontMetrics fm(pivot.themeFont(Typography::FontRole::Body).toQFont());
        const QString wide(60, QLatin1Char('W'));
        // Makes sure that the text is really wider than the limit; otherwise the 220 px below
        // would not prove a limit.
        QVERIFY(fm.horizontalAdvance(wide) > 220);
        const QString medium = QStringLiteral("Messages");
        pivot.addItem(QStringLiteral("a"));
        pivot.addItem(wide);
        pivot.addItem(PivotItem(QString(), Typography::Icons::Add));
        pivot.addItem(PivotItem(medium, Typography::Icons::Add));
        // The four items cover the width rule: 32 px of padding plus the text, plus 24 px for an
        // icon, held between 48 and 220. "a" is raised to the minimum, the long text is cut to the
        // maximum, and an icon without text gives 32 + 24 = 56.
        QCOMPARE(pivot.itemHeaderGeometry(0).width(), 48);
        QCOMPARE(pivot.itemHeaderGeometry(1).width(), 220);
        QCOMPARE(pivot.itemHeaderGeometry(2).width(), 32 + 24);
        const QRect cell = pivot.itemHeaderGeometry(3);
        // The cell starts after the three before it, at 48 + 220 + 56 = 324, and its top stays at
        // 4 although the control is 60 px high.
        QCOMPARE(cell, QRect(48 + 220 + 56, 4, fm.horizontalAdvance(medium) + 32 + 24, 36));
        // The bar spans the content width at the bottom of the cell; a taller control leaves the rest empty.
        QCOMPARE(pivot.selectedIndicatorGeometry(3), QRect(cell.left() + 16, 37, cell.width() - 32, 3));
        // There are four items, so index 7 is out of range and gets an empty rectangle instead of
        // an error.
        QCOMPARE(pivot.selectedIndicatorGeometry(7), QRect());

        // Contents margins move the row.
        pivot.setContentsMargins(10, 6, 0, 0);
        // The margins take 10 px off the width, 900 - 10 = 890, and shift the row down by 6, but
        // the row keeps its 44 px. The first cell therefore moves from y 4 to 10.
        QCOMPARE(pivot.headerRowGeometry(), QRect(10, 6, 890, 44));
        QCOMPARE(pivot.itemHeaderGeometry(0), QRect(10, 10, 48, 36));
    }

    // Selection and focus repair after every mutation, with the signals each one emits.
    void mutations_data()
    {
        // The last column lists the signals in the order they must arrive: the selection pair
        // first, then the count if it changed, then "items". A slot on any of them can rely on
        // that order. A select value of -1 means that the row starts without a selection.
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<int>("select");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("focused");
        QTest::addColumn<QStringList>("signals");

        // The helpers capture their arguments by value, because the operation is stored in the
        // table and runs after this function has returned.
        const auto insert = [](int index, bool enabled) {
            return Operation(
                [=](Pivot &p) { return p.insertItem(index, PivotItem(QStringLiteral("N"), {}, enabled)); });
        };
        const auto remove
            = [](int index) { return Operation([=](Pivot &p) { return p.removeItem(index); }); };
        const auto enable = [](int index, bool enabled) {
            return Operation([=](Pivot &p) { return p.setItemEnabled(index, enabled); });
        };
        const QList<bool> six { true, true, true, true, true, true };

        // The selected page stays the same but its index goes from 3 to 4, and that new index is
        // announced like a change of selection. The focus moves along.
        QTest::newRow("insert before the selection")
            << kFiveEnabled << 3 << insert(1, true) << 4 << 4
            << QStringList { "selected 4", "current 4", "count 6", "items" };
        // An item inserted at the selected index goes in front of the selected one, which moves on
        // to 3; the new item does not take over the selection.
        QTest::newRow("insert at the selection")
            << kFiveEnabled << 2 << insert(2, true) << 3 << 3
            << QStringList { "selected 3", "current 3", "count 6", "items" };
        QTest::newRow("insert after the selection")
            << kFiveEnabled << 1 << insert(3, true) << 1 << 1 << QStringList { "count 6", "items" };
        QTest::newRow("first enabled item into an empty pivot")
            << QList<bool> {} << -1 << insert(0, true) << 0 << 0
            << QStringList { "selected 0", "current 0", "count 1", "items" };
        // A disabled item cannot be selected, so the pivot holds an item and still has neither a
        // selection nor a focused header.
        QTest::newRow("first item disabled")
            << QList<bool> {} << -1 << insert(0, false) << -1 << -1 << QStringList { "count 1", "items" };
        QTest::newRow("enabled item beside disabled ones")
            << QList<bool> { false, false } << -1 << insert(2, true) << 2 << 2
            << QStringList { "selected 2", "current 2", "count 3", "items" };
        // Without a selection every insertion selects as soon as any item is enabled.
        QTest::newRow("empty selection, disabled insert")
            << QList<bool> { true, true } << -1 << insert(0, false) << 1 << 1
            << QStringList { "selected 1", "current 1", "count 3", "items" };
        // The inserted item itself is selected, not the first enabled one at 0. The focused header
        // was already valid and stays at 0, so selection and focus differ afterwards.
        QTest::newRow("empty selection, enabled insert")
            << QList<bool> { true, true } << -1 << insert(2, true) << 2 << 0
            << QStringList { "selected 2", "current 2", "count 3", "items" };
        // The counterpart of inserting before the selection: the same item slides from 3 to 2, and
        // the focus with it.
        QTest::newRow("remove before the selection")
            << kFiveEnabled << 3 << remove(1) << 2 << 2
            << QStringList { "selected 2", "current 2", "count 4", "items" };
        QTest::newRow("remove after the selection")
            << kFiveEnabled << 1 << remove(3) << 1 << 1 << QStringList { "count 4", "items" };
        // The item that takes the removed selected one's place is a new page at the same index.
        QTest::newRow("remove the selected item")
            << six << 3 << remove(3) << 3 << 3
            << QStringList { "selected 3", "current 3", "count 5", "items" };
        // After the removal index 3 holds the disabled item. The selection then goes to the first
        // enabled item, 0, not to the nearest enabled neighbour at 2 or 4.
        QTest::newRow("remove the selected item at 3 of 6 before a disabled one")
            << QList<bool> { true, false, true, true, false, true } << 3 << remove(3) << 0 << 0
            << QStringList { "selected 0", "current 0", "count 5", "items" };
        // No item is left at index 4, so the new last item takes over. This differs from the row
        // above, where a disabled successor sends the selection to the front.
        QTest::newRow("remove the selected last item")
            << kFiveEnabled << 4 << remove(4) << 3 << 3
            << QStringList { "selected 3", "current 3", "count 4", "items" };
        QTest::newRow("remove the only item")
            << QList<bool> { true } << 0 << remove(0) << -1 << -1
            << QStringList { "selected -1", "current -1", "count 0", "items" };
        // Removing index 2 leaves 0 and 1; the selection takes the place nearest to the removed
        // one, 1, while the focus stays at 0.
        QTest::newRow("remove with no selection selects")
            << QList<bool> { true, true, true } << -1 << remove(2) << 1 << 0
            << QStringList { "selected 1", "current 1", "count 2", "items" };
        // Disabling leaves the count alone, so no "count" entry appears. The last item has no
        // successor, so the one before it is selected.
        QTest::newRow("disable the selected last item") << kFiveEnabled << 4 << enable(4, false) << 3 << 3
                                                        << QStringList { "selected 3", "current 3", "items" };
        // The next item takes over. In the row below that next item, 3, is disabled as well, and
        // the selection falls back to the first enabled one, 0.
        QTest::newRow("disable the selected item") << kFiveEnabled << 2 << enable(2, false) << 3 << 3
                                                   << QStringList { "selected 3", "current 3", "items" };
        QTest::newRow("disable the selected item before a disabled one") << QList<bool> { true, true, true,
            false } << 2 << enable(2, false) << 0 << 0 << QStringList { "selected 0", "current 0", "items" };
        // With no enabled item left the selection ends at -1 although two items remain.
        QTest::newRow("disable the only enabled item")
            << QList<bool> { true, false } << 0 << enable(0, false) << -1 << -1
            << QStringList { "selected -1", "current -1", "items" };
        QTest::newRow("disable another item")
            << kFiveEnabled << 0 << enable(2, false) << 0 << 0 << QStringList { "items" };
        QTest::newRow("enable with no selection")
            << QList<bool> { false, false } << -1 << enable(1, true) << 1 << 1
            << QStringList { "selected 1", "current 1", "items" };
        // clearItems() returns nothing, so the wrapper answers true to fit the table. The
        // selection is given up before the count drops to 0.
        QTest::newRow("clear the items") << kFiveEnabled << 2 << Operation([](Pivot &p) {
            p.clearItems();
            return true;
        }) << -1 << -1 << QStringList { "selected -1", "current -1", "count 0", "items" };
        // Clearing the selection leaves the focused header where it was, at 2, so the keyboard
        // goes on from there. The items did not change, so "items" is missing.
        QTest::newRow("clear the selection") << kFiveEnabled << 2 << Operation([](Pivot &p) {
            p.clearSelection();
            return true;
        }) << -1 << 2 << QStringList { "selected -1", "current -1" };
        QTest::newRow("select") << kFiveEnabled << 0 << Operation([](Pivot &p) {
            p.setSelectedIndex(3);
            return true;
        }) << 3 << 3 << QStringList { "selected 3", "current 3" };
    }

    void mutations()
    {
        QFETCH(QList<bool>, enabled);
        QFETCH(int, select);
        QFETCH(Operation, operation);
        QFETCH(int, selected);
        QFETCH(int, focused);
        QFETCH(QStringList, signals);

        // 400 px hold even six headers (288 px), so overflow plays no part in these rows.
        Row row(400, enabled);
        // setSelectedIndex(-1) is refused and changes nothing, so a row without a selection needs
        // clearSelection().
        if (select >= 0)
            row.pivot.setSelectedIndex(select);
        else
            row.pivot.clearSelection();
        QCOMPARE(row.pivot.selectedIndex(), select);
        // Attached after the setup, so the list holds the signals of the operation alone.
        PivotSignalLog log(row.pivot);
        QVERIFY(operation(row.pivot));
        QCOMPARE(row.pivot.selectedIndex(), selected);
        QCOMPARE(pivotFocusedIndex(&row.pivot), focused);
        QCOMPARE(log.entries, signals);
        // The accessible description has to follow the repaired selection too: the header of the
        // new selected item, or empty text when there is none.
        const QString header = selected >= 0 ? row.pivot.itemAt(selected).header : QString();
        QCOMPARE(row.pivot.accessibleDescription(), header);
    }

    // Requests that change nothing answer false and emit nothing.
    void refusedRequests_data()
    {
        QTest::addColumn<Operation>("operation");

        // Each entry relies on the row that refusedRequests() builds: five items, index 3 disabled
        // and index 1 selected. A change there can turn a refused request into a real one.
        const auto add = [](const char *name, Operation operation) { QTest::newRow(name) << operation; };
        add("insert before the start", [](Pivot &p) { return p.insertItem(-1, QStringLiteral("x")); });
        // Index 5 would append to the five items and be accepted, so 6 is the first index past the
        // end for an insertion. For the other calls it is 5.
        add("insert past the end", [](Pivot &p) { return p.insertItem(6, QStringLiteral("x")); });
        add("remove before the start", [](Pivot &p) { return p.removeItem(-1); });
        add("remove past the end", [](Pivot &p) { return p.removeItem(5); });
        add("header of an invalid index", [](Pivot &p) { return p.setItemHeader(5, QStringLiteral("x")); });
        add("equal header", [](Pivot &p) { return p.setItemHeader(0, QStringLiteral("1")); });
        add("glyph of an invalid index",
            [](Pivot &p) { return p.setItemIconGlyph(-1, QStringLiteral("x")); });
        add("equal glyph", [](Pivot &p) { return p.setItemIconGlyph(0, QString()); });
        add("enabled of an invalid index", [](Pivot &p) { return p.setItemEnabled(5, false); });
        // Item 3 is already disabled, so this asks for the state it has.
        add("equal enabled", [](Pivot &p) { return p.setItemEnabled(3, false); });
        add("data of an invalid index", [](Pivot &p) { return p.setItemData(5, 1); });
        add("equal data", [](Pivot &p) { return p.setItemData(0, QVariant()); });
        add("name of an invalid index",
            [](Pivot &p) { return p.setItemAccessibleName(5, QStringLiteral("x")); });
        add("equal name", [](Pivot &p) { return p.setItemAccessibleName(0, QString()); });
        // Wraps calls that return nothing and answers false for them, so what proves their refusal
        // is the empty log and the unchanged state.
        const auto none = [](std::function<void(Pivot &)> call) {
            return Operation([call](Pivot &p) {
                call(p);
                return false;
            });
        };
        // -1 is read out of the selection but is not accepted as a way to clear it.
        add("select nothing", none([](Pivot &p) { p.setSelectedIndex(-1); }));
        add("select a disabled item", none([](Pivot &p) { p.setSelectedIndex(3); }));
        add("select past the end", none([](Pivot &p) { p.setSelectedIndex(5); }));
        add("select the selected item", none([](Pivot &p) { p.setSelectedIndex(1); }));
        add("equal behaviour", none([](Pivot &p) { p.setOverflowBehavior(Pivot::ScrollButtons); }));
        add("equal font role", none([](Pivot &p) { p.setItemFontRole(Typography::FontRole::Body); }));
        // Blank text stands for the default family, which is already set, so nothing changes.
        add("blank icon family while default",
            none([](Pivot &p) { p.setIconFontFamily(QStringLiteral("  ")); }));
        add("equal icon family",
            none([](Pivot &p) { p.setIconFontFamily(Typography::FontFamily::VeloraIcons); }));
    }

    void refusedRequests()
    {
        QFETCH(Operation, operation);
        Row row(400, { true, true, true, false, true });
        row.pivot.setSelectedIndex(1);
        // Taken before the operation, so the count afterwards is compared with the real starting
        // point.
        const QList<PivotItem> before = row.pivot.items();
        PivotSignalLog log(row.pivot);
        QVERIFY(!operation(row.pivot));
        QCOMPARE(log.entries, QStringList());
        QCOMPARE(row.pivot.itemCount(), before.size());
        QCOMPARE(row.pivot.selectedIndex(), 1);
        QCOMPARE(pivotFocusedIndex(&row.pivot), 1);
    }

    void itemAccess()
    {
        Pivot pivot;
        const QVariant data(42);
        // addItem() answers with the index of the new item, while insertItem() below answers
        // whether it was accepted.
        QCOMPARE(pivot.addItem(PivotItem(
                     QStringLiteral("Mail"), QStringLiteral("g"), true, data, QStringLiteral("Inbox"))),
            0);
        QCOMPARE(pivot.addItem(QStringLiteral("News")), 1);
        // Inserting at 1 pushes "News" to index 2, so the first invalid index is 3.
        QVERIFY(pivot.insertItem(1, QStringLiteral("Chat")));
        QCOMPARE(pivot.itemAt(0).data, data);
        QCOMPARE(pivot.itemAt(0).accessibleName, QStringLiteral("Inbox"));
        QCOMPARE(pivot.itemAt(1).header, QStringLiteral("Chat"));
        // An index out of range yields a default item. That item counts as enabled, so the enabled
        // flag does not tell whether the index was valid.
        for (const int invalid : { -1, 3 }) {
            const PivotItem item = pivot.itemAt(invalid);
            QVERIFY(
                item.header.isEmpty() && item.iconGlyph.isEmpty() && item.enabled && !item.data.isValid());
        }
        // Data and glyph have no signal of their own in the log; each accepted change emits
        // itemsChanged once, hence two.
        QSignalSpy items(&pivot, &Pivot::itemsChanged);
        QVERIFY(pivot.setItemData(1, QStringLiteral("chat")));
        QVERIFY(pivot.setItemIconGlyph(1, QStringLiteral("c")));
        QCOMPARE(items.count(), 2);
        QCOMPARE(pivot.itemAt(1).data.toString(), QStringLiteral("chat"));
        QCOMPARE(pivot.items().size(), 3);
    }

    void propertySetters()
    {
        Pivot pivot;
        PivotSignalLog log(pivot);
        pivot.setOverflowBehavior(Pivot::MoreButton);
        pivot.setItemFontRole(Typography::FontRole::Title);
        // The name is trimmed before it is compared and stored. The next call with "Serif" is
        // therefore equal and silent, and the empty name goes back to the default family: five
        // setter calls, four entries.
        pivot.setIconFontFamily(QStringLiteral("  Serif "));
        pivot.setIconFontFamily(QStringLiteral("Serif"));
        pivot.setIconFontFamily(QString());
        QCOMPARE(log.entries,
            (QStringList { "overflowBehavior", "itemFontRole", "iconFontFamily Serif",
                "iconFontFamily " + Typography::FontFamily::VeloraIcons }));
        // The enumeration can also be set by property name with a plain int, as style or designer
        // code would do.
        QVERIFY(pivot.setProperty("overflowBehavior", int(Pivot::ScrollButtons)));
        QCOMPARE(pivot.overflowBehavior(), Pivot::ScrollButtons);
    }

    // The accessible description follows the selection unless the application wrote its own.
    void accessibleDescription()
    {
        Row row(400, { true, true });
        // The first item is selected as it is added, so its header already serves as the
        // description.
        QCOMPARE(row.pivot.accessibleDescription(), QStringLiteral("1"));
        // An item's accessible name takes precedence over its header, and changing it on the
        // selected item updates the description at once.
        QVERIFY(row.pivot.setItemAccessibleName(0, QStringLiteral("First page")));
        QCOMPARE(row.pivot.accessibleDescription(), QStringLiteral("First page"));
        row.pivot.clearSelection();
        QCOMPARE(row.pivot.accessibleDescription(), QString());
        // From here on the text is the application's own; the next selection must not overwrite
        // it.
        row.pivot.setAccessibleDescription(QStringLiteral("Pages"));
        row.pivot.setSelectedIndex(1);
        QCOMPARE(row.pivot.accessibleDescription(), QStringLiteral("Pages"));
        QVERIFY(row.pivot.accessibleName().isEmpty());
    }

    void accessibilityEvents()
    {
        Row row(400, { true, true, true });
        AccessibilityEventRecorder recorder;
        // Focus is in the list although no step expects it, so a focus event from this pivot,
        // which is not shown and has no focus, would fail the comparison.
        const QList<QAccessible::Event> ours { QAccessible::ObjectReorder, QAccessible::Selection,
            QAccessible::Focus, QAccessible::NameChanged, QAccessible::StateChanged };
        // Returns the events since the last call and clears the recorder, so each step is compared
        // without the events of the steps before it.
        const auto take = [&] {
            const QList<QAccessible::Event> events = recorder.eventsWithPartsFor(&row.pivot, ours);
            recorder.clear();
            return events;
        };
        // Inserting at the front moves the selection from 0 to 1, so the new order is followed by
        // a selection event. The insertion at the end below moves nothing and reports the order
        // alone.
        QVERIFY(row.pivot.insertItem(0, QStringLiteral("New")));
        QCOMPARE(take(), (QList<QAccessible::Event> { QAccessible::ObjectReorder, QAccessible::Selection }));
        QVERIFY(row.pivot.insertItem(4, QStringLiteral("Last")));
        QCOMPARE(take(), QList<QAccessible::Event> { QAccessible::ObjectReorder });
        // Header and accessible name both feed the name that assistive tools read, so each change
        // reports NameChanged.
        QVERIFY(row.pivot.setItemHeader(2, QStringLiteral("Two")));
        QVERIFY(row.pivot.setItemAccessibleName(2, QStringLiteral("Second")));
        QCOMPARE(take(), (QList<QAccessible::Event> { QAccessible::NameChanged, QAccessible::NameChanged }));
        // Item 1 is the selected one since the first insertion. Its state is reported first, then
        // the selection that moves away from it.
        QVERIFY(row.pivot.setItemEnabled(1, false));
        QCOMPARE(take(), (QList<QAccessible::Event> { QAccessible::StateChanged, QAccessible::Selection }));
        // Emptying the row reports the new order first and the lost selection second.
        row.pivot.clearItems();
        QCOMPARE(take(), (QList<QAccessible::Event> { QAccessible::ObjectReorder, QAccessible::Selection }));
    }

    void focusEvents()
    {
        Row row(400, { true, true, true });
        row.show();
        AccessibilityEventRecorder recorder;
        const QList<QAccessible::Event> types { QAccessible::Selection, QAccessible::Focus };
        // An arrow key moves the focused header from 0 to 1 and leaves the selection, so no
        // Selection event may come.
        QTest::keyClick(&row.pivot, Qt::Key_Right);
        QCOMPARE(
            recorder.eventsWithPartsFor(&row.pivot, types), QList<QAccessible::Event> { QAccessible::Focus });
        recorder.clear();
        // Control+Tab steps from the selection (0) to the focused header: only the selection moves to it,
        // but the focus segment differs from the previous selection and is announced again.
        QTest::keyClick(&row.pivot, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(recorder.eventsWithPartsFor(&row.pivot, types),
            (QList<QAccessible::Event> { QAccessible::Selection, QAccessible::Focus }));
        recorder.clear();
        // Now selection and focus both stand at 1 and go to 2: the focus moves first, the
        // selection follows, and the focus is announced once more after it.
        QTest::keyClick(&row.pivot, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(recorder.eventsWithPartsFor(&row.pivot, types),
            (QList<QAccessible::Event> { QAccessible::Focus, QAccessible::Selection, QAccessible::Focus }));
        recorder.clear();
        // Nothing is announced for a focus segment that does not move.
        QTest::keyClick(&row.pivot, Qt::Key_Home);
        // The first Home goes from 2 to 0; the second finds the focus there already and must stay
        // silent, so one event covers both.
        QTest::keyClick(&row.pivot, Qt::Key_Home);
        QCOMPARE(
            recorder.eventsWithPartsFor(&row.pivot, types), QList<QAccessible::Event> { QAccessible::Focus });
    }

    void keyboard_data()
    {
        // The rows run at a width of 200, where the window holds two headers, so firstShown tells
        // whether a key moved it. activations counts itemActivated, which may differ from the
        // number of selection changes.
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("select");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("focused");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("firstShown");
        QTest::addColumn<int>("activations");

        const int right = Qt::Key_Right;
        const int left = Qt::Key_Left;
        // Key and modifiers are packed into one int so that a list of ints can hold plain and
        // combined keys; keyboard() takes them apart again.
        const int controlTab = (Qt::ControlModifier | Qt::Key_Tab).toCombined();
        const QList<bool> all = kFiveEnabled;
        const QList<bool> secondOff { true, false, true, true, true };
        const QList<bool> lastOff { true, true, true, true, false };

        // Arrows move the focused header and leave the selection for Space, Return or Enter.
        QTest::newRow("right moves only the focus")
            << all << false << 0 << QList<int> { right } << 1 << 0 << 0 << 0;
        // The window shows 0 and 1. Moving the focus to 2 makes 2 the first header shown, as a
        // selection outside the window does.
        QTest::newRow("focus past the window moves it")
            << all << false << 0 << QList<int> { right, right } << 2 << 0 << 2 << 0;
        QTest::newRow("space selects the focused header")
            << all << false << 0 << QList<int> { right, Qt::Key_Space } << 1 << 1 << 0 << 1;
        QTest::newRow("return selects")
            << all << false << 0 << QList<int> { right, Qt::Key_Return } << 1 << 1 << 0 << 1;
        QTest::newRow("enter selects")
            << all << false << 0 << QList<int> { right, Qt::Key_Enter } << 1 << 1 << 0 << 1;
        // From 0 the focus jumps over the disabled header 1 to 2, which is outside the window and
        // moves it.
        QTest::newRow("arrows skip disabled headers")
            << secondOff << false << 0 << QList<int> { right } << 2 << 0 << 2 << 0;
        QTest::newRow("left at the start stays")
            << all << false << 0 << QList<int> { left } << 0 << 0 << 0 << 0;
        // End goes to the last enabled header, here 3 instead of 4.
        QTest::newRow("end skips a disabled last header")
            << lastOff << false << 0 << QList<int> { Qt::Key_End } << 3 << 0 << 3 << 0;
        QTest::newRow("home comes back")
            << all << false << 0 << QList<int> { Qt::Key_End, Qt::Key_Home } << 0 << 0 << 0 << 0;
        QTest::newRow("control tab selects the next")
            << all << false << 0 << QList<int> { controlTab } << 1 << 1 << 0 << 1;
        QTest::newRow("control tab skips disabled")
            << secondOff << false << 0 << QList<int> { controlTab } << 2 << 2 << 2 << 1;
        // Selecting 2 first moves the window to start at 2. Going back to 1 moves it again, so 1
        // becomes the first one shown.
        QTest::newRow("control shift tab goes back")
            << all << false << 2
            << QList<int> { (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Tab).toCombined() } << 1 << 1
            << 1 << 1;
        // Shift+Tab may reach a widget as Key_Tab or as Key_Backtab, so both forms have to step
        // back.
        QTest::newRow("control backtab goes back")
            << all << false << 2
            << QList<int> { (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab).toCombined() } << 1
            << 1 << 1 << 1;
        // The step does not wrap round to the start. It stays on the last header and still
        // activates it, so one activation comes without a change of selection.
        QTest::newRow("control tab at the end activates again")
            << all << false << 4 << QList<int> { controlTab } << 4 << 4 << 4 << 1;
        // Without a selection the step starts from the focused header, 0, and selects 1.
        QTest::newRow("control tab without a selection starts at the focus")
            << all << false << -1 << QList<int> { controlTab } << 1 << 1 << 0 << 1;
        // In a mirrored row the next header lies to the left, so the arrows swap their meaning
        // while the indexes keep theirs.
        QTest::newRow("right to left: left moves up")
            << all << true << 0 << QList<int> { left } << 1 << 0 << 0 << 0;
        QTest::newRow("right to left: right moves down")
            << all << true << 2 << QList<int> { right } << 1 << 2 << 1 << 0;
        // Keys that the row has no use for change neither focus, selection nor window.
        QTest::newRow("other keys pass")
            << all << false << 1 << QList<int> { Qt::Key_Up, Qt::Key_Down, Qt::Key_Escape } << 1 << 1 << 0
            << 0;
    }

    void keyboard()
    {
        QFETCH(QList<bool>, enabled);
        QFETCH(bool, rightToLeft);
        QFETCH(int, select);
        QFETCH(QList<int>, keys);
        QFETCH(int, focused);
        QFETCH(int, selected);
        QFETCH(int, firstShown);
        QFETCH(int, activations);

        Row row(200, enabled);
        if (rightToLeft)
            row.pivot.setLayoutDirection(Qt::RightToLeft);
        if (select >= 0)
            row.pivot.setSelectedIndex(select);
        else
            row.pivot.clearSelection();
        row.show();
        // Created after the setup so that it counts what the keys activate.
        QSignalSpy activated(&row.pivot, &Pivot::itemActivated);
        for (const int key : std::as_const(keys)) {
            const QKeyCombination combination = QKeyCombination::fromCombined(key);
            QTest::keyClick(&row.pivot, combination.key(), combination.keyboardModifiers());
        }
        // Control+Tab must not take the focus out of the pivot, and neither must an arrow at
        // either end.
        QVERIFY(row.pivot.hasFocus());
        QCOMPARE(pivotFocusedIndex(&row.pivot), focused);
        QCOMPARE(row.pivot.selectedIndex(), selected);
        QCOMPARE(row.pivot.visibleItemIndexes().value(0), firstShown);
        QCOMPARE(activated.count(), activations);
    }

    // Scrolling the window away from the focused header and focusing it again brings it back into view.
    void refocusedHeaderIsShownAgain_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Home") << int(Qt::Key_Home);
        QTest::newRow("Left at the start") << int(Qt::Key_Left);
    }

    void refocusedHeaderIsShownAgain()
    {
        QFETCH(int, key);
        Row row(200);
        row.show();
        QCOMPARE(pivotFocusedIndex(&row.pivot), 0);
        // Each click scrolls by one header, from 0, 1 to 2, 3. Scrolling leaves the focused header
        // at 0, which is now out of sight.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, row.pivot.overflowForwardGeometry().center());
        QCOMPARE(row.pivot.visibleItemIndexes(), (QList<int> { 2, 3 }));
        // The focused index is 0 before and after the key. The window has to come back all the
        // same, so showing the header must not depend on the index changing.
        QTest::keyClick(&row.pivot, Qt::Key(key));
        QCOMPARE(pivotFocusedIndex(&row.pivot), 0);
        QCOMPARE(row.pivot.visibleItemIndexes(), (QList<int> { 0, 1 }));
        QCOMPARE(row.pivot.selectedIndex(), 0);
    }

    // Tab and Shift+Tab pass through the pivot; Control+Tab stays in it.
    void tabLeavesTheRow()
    {
        QWidget window;
        // The three widgets are created in the order in which Tab should visit them, as Qt builds
        // the default tab order from that.
        auto *layout = new QHBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *pivot = new Pivot(&window);
        auto *after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(pivot);
        layout->addWidget(after);
        pivot->addItem(QStringLiteral("One"));
        pivot->addItem(QStringLiteral("Two"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(pivot->hasFocus());
        // The same key with Control is used up inside the row: the selection goes from 0 to 1 and
        // the focus stays.
        QTest::keyClick(pivot, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(pivot->hasFocus());
        QCOMPARE(pivot->selectedIndex(), 1);
        QTest::keyClick(pivot, Qt::Key_Tab);
        QVERIFY(after->hasFocus());
        QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(pivot->hasFocus());
        QTest::keyClick(pivot, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(before->hasFocus());
        // Passing through the row in both directions has not touched the selection.
        QCOMPARE(pivot->selectedIndex(), 1);
    }

    void mouse()
    {
        Row row(200);
        row.show();
        PivotSignalLog log(row.pivot);
        // Both points are taken while the window starts at 0. After scrolling, the same points
        // would hit other headers.
        const QPoint first = row.pivot.itemHeaderGeometry(0).center();
        const QPoint second = row.pivot.itemHeaderGeometry(1).center();

        // Pressing focuses; the action needs the release on the same header.
        QTest::mousePress(&row.pivot, Qt::LeftButton, {}, first);
        // The button is released over another header, so neither of the two is activated.
        QTest::mouseRelease(&row.pivot, Qt::LeftButton, {}, second);
        QCOMPARE(log.entries, QStringList());
        QCOMPARE(pivotFocusedIndex(&row.pivot), 0);
        // itemActivated comes before the selection signals, so its slots still see the old
        // selection.
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, second);
        QCOMPARE(log.entries, (QStringList { "activated 1 2", "selected 1", "current 1" }));
        log.entries.clear();
        // A click on the selected header activates it again but reports no change of selection.
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, second);
        QCOMPARE(log.entries, QStringList { "activated 1 2" });
        log.entries.clear();
        QTest::mouseClick(&row.pivot, Qt::RightButton, {}, first);
        QCOMPARE(log.entries, QStringList());

        // The back button is unavailable at the start; the forward button scrolls one header per click.
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, row.pivot.overflowBackGeometry().center());
        QCOMPARE(row.pivot.visibleItemIndexes(), (QList<int> { 0, 1 }));
        // The button keeps its place while the row scrolls, so the point can be used for all the
        // clicks that follow.
        const QPoint forward = row.pivot.overflowForwardGeometry().center();
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, forward);
        QCOMPARE(row.pivot.visibleItemIndexes(), (QList<int> { 1, 2 }));
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, forward);
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, forward);
        QCOMPARE(row.pivot.visibleItemIndexes(), (QList<int> { 3, 4 }));
        // The last header is already in view, so the forward button has become unavailable and the
        // window stays at 3, 4.
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, forward);
        QCOMPARE(row.pivot.visibleItemIndexes(), (QList<int> { 3, 4 }));
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, row.pivot.overflowBackGeometry().center());
        QCOMPARE(row.pivot.visibleItemIndexes(), (QList<int> { 2, 3 }));
        // Scrolling is not a change of selection or items and emits none of the logged signals.
        QCOMPARE(log.entries, QStringList());

        // A press abandoned by leaving does nothing on release.
        const QPoint third = row.pivot.itemHeaderGeometry(3).center();
        QTest::mousePress(&row.pivot, Qt::LeftButton, {}, third);
        // Sent directly to the pivot, so the test does not depend on where the real pointer is.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&row.pivot, &leave);
        QTest::mouseRelease(&row.pivot, Qt::LeftButton, {}, third);
        QCOMPARE(log.entries, QStringList());

        // The whole control disabled: nothing reacts.
        row.pivot.setEnabled(false);
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, third);
        QTest::keyClick(&row.pivot, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(log.entries, QStringList());
    }

    void disabledHeaderIsNotClickable()
    {
        Row row(400, { true, false, true });
        row.show();
        QSignalSpy activated(&row.pivot, &Pivot::itemActivated);
        // The click neither activates the disabled header nor moves the focused header to it.
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, row.pivot.itemHeaderGeometry(1).center());
        QCOMPARE(activated.count(), 0);
        QCOMPARE(pivotFocusedIndex(&row.pivot), 0);
    }

    void moreButtonReportsHiddenHeaders()
    {
        Row row(200, kFiveEnabled, Pivot::MoreButton);
        row.show();
        PivotSignalLog log(row.pivot);
        // At 200 px the more button leaves room for headers 0 to 2, so 3 and 4 are reported.
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, row.pivot.overflowGeometry().center());
        QCOMPARE(log.entries, QStringList { "overflow 3,4" });
        // The control opens nothing; an application selects a hidden item and the window follows.
        row.pivot.setSelectedIndex(3);
        // Selecting 3 makes it the first one shown, and the hidden headers now lie before the
        // window instead of after it.
        QCOMPARE(row.pivot.visibleItemIndexes(), (QList<int> { 3, 4 }));
        QCOMPARE(row.pivot.hiddenItemIndexes(), (QList<int> { 0, 1, 2 }));
    }

    // Slots that delete the control from itemActivated, by every way of activating.
    void slotDeletesThePivot_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("control tab") << "control tab";
        QTest::newRow("space") << "space";
        QTest::newRow("accessibility") << "accessibility";
    }

    void slotDeletesThePivot()
    {
        QFETCH(QString, how);
        // Created on the heap without a parent, because the slot deletes it; the guard turns null
        // when that happens.
        auto *pivot = new Pivot;
        const QPointer<Pivot> guard(pivot);
        pivot->addItem(QStringLiteral("One"));
        pivot->addItem(QStringLiteral("Two"));
        pivot->resize(300, 44);
        pivot->show();
        pivot->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pivot));
        pivot->setFocus();
        QTRY_VERIFY(pivot->hasFocus());
        // itemActivated comes first, so after emitting it the pivot must notice that it is gone
        // and leave the selection alone. A count of 0 shows that no selection signal followed.
        QSignalSpy selected(pivot, &Pivot::selectedIndexChanged);
        connect(pivot, &Pivot::itemActivated, pivot, [pivot] { delete pivot; });
        // Each branch reaches the activation by its own route, and each route has its own code
        // after the signal that must not touch the deleted pivot. Space activates header 0, the
        // others header 1.
        if (how == QLatin1String("click"))
            QTest::mouseClick(pivot, Qt::LeftButton, {}, pivot->itemHeaderGeometry(1).center());
        else if (how == QLatin1String("control tab"))
            QTest::keyClick(pivot, Qt::Key_Tab, Qt::ControlModifier);
        else if (how == QLatin1String("space"))
            QTest::keyClick(pivot, Qt::Key_Space);
        else
            velora::navigation::detail::activatePivotHeader(pivot, 1);
        QVERIFY(!guard);
        QCOMPARE(selected.count(), 0);
    }

    void slotChangesTheItemsWhileActivating()
    {
        Row row(400);
        row.show();
        // The activated header is gone when the selection would follow it: the selection stays.
        connect(&row.pivot, &Pivot::itemActivated, &row.pivot,
            [&row](int index) { row.pivot.removeItem(index); });
        // The click activates header 4 and the slot removes it. Index 4 is then out of range, so
        // the selection stays at 0 and does not go to the new last item.
        QTest::mouseClick(&row.pivot, Qt::LeftButton, {}, row.pivot.itemHeaderGeometry(4).center());
        QCOMPARE(row.pivot.itemCount(), 4);
        QCOMPARE(row.pivot.selectedIndex(), 0);
    }

    void overflowButtonColours()
    {
        Row row(200);
        row.show();
        const auto &colors = row.pivot.themeColorsRef();
        const QRect back = row.pivot.overflowBackGeometry();
        const QRect forward = row.pivot.overflowForwardGeometry();
        // Named after the direction the glyph points in, not after the button: in a mirrored row
        // the back button uses the right one.
        const QString &left = Typography::Icons::ChevronLeftMed;
        const QString &right = Typography::Icons::ChevronRightMed;
        QImage image = rendered(row.pivot);
        // At the start there is nothing to go back to, so the back button has the disabled ink
        // while the forward button has the normal one.
        QVERIFY(looksLike(image.copy(back), buttonReference(row.pivot, left, colors.textDisabled)));
        QVERIFY(looksLike(image.copy(forward), buttonReference(row.pivot, right, colors.textSecondary)));

        // The hover ink may take a moment to appear, so the row is rendered again until it
        // matches.
        QTest::mouseMove(&row.pivot, forward.center());
        QTRY_VERIFY(looksLike(
            rendered(row.pivot).copy(forward), buttonReference(row.pivot, right, colors.textPrimary)));
        // An unavailable button is never hovered.
        QTest::mouseMove(&row.pivot, back.center());
        image = rendered(row.pivot);
        // The move onto the back button also ends the hover of the forward button, which returns
        // to the secondary ink.
        QVERIFY(looksLike(image.copy(back), buttonReference(row.pivot, left, colors.textDisabled)));
        QVERIFY(looksLike(image.copy(forward), buttonReference(row.pivot, right, colors.textSecondary)));

        // Right to left: the back button sits at the right edge and points right.
        row.pivot.setLayoutDirection(Qt::RightToLeft);
        // The 40 px button at the far side of 200 px starts at 160.
        QCOMPARE(row.pivot.overflowBackGeometry(), QRect(160, 4, 40, 36));
        QVERIFY(looksLike(rendered(row.pivot).copy(row.pivot.overflowBackGeometry()),
            buttonReference(row.pivot, right, colors.textDisabled)));

        // Availability, not the control's enabled state, colours the buttons.
        row.pivot.setLayoutDirection(Qt::LeftToRight);
        // The forward button can still scroll as far as the layout goes, so it keeps the secondary
        // ink in a disabled control.
        row.pivot.setEnabled(false);
        QVERIFY(looksLike(
            rendered(row.pivot).copy(forward), buttonReference(row.pivot, right, colors.textSecondary)));

        // This row is not shown: render() lays out and paints a widget without a window on the
        // screen.
        Row more(200, kFiveEnabled, Pivot::MoreButton);
        QVERIFY(looksLike(rendered(more.pivot).copy(more.pivot.overflowGeometry()),
            buttonReference(more.pivot, Typography::Icons::More, colors.textSecondary)));
    }

    void headerColoursAndSelectionBar()
    {
        // 400 px keep the three headers free of overflow. Item 0 is selected, 1 is a plain header
        // and 2 is disabled, one for each ink.
        Row row(400, { true, true, false });
        row.show();
        const auto &colors = row.pivot.themeColorsRef();
        // Renders the row anew on each call, so it can be repeated inside QTRY_VERIFY until the
        // hover has arrived.
        const auto check = [&](int index, const QColor &ink) {
            const QRect cell = row.pivot.itemHeaderGeometry(index);
            return looksLike(rendered(row.pivot).copy(headerTextArea(cell)),
                headerTextReference(row.pivot, cell, row.pivot.itemAt(index).header, ink));
        };
        // The pivot gives the place of the bar for unselected headers too. Its centre shows the
        // accent under the selected header and the bare layer colour elsewhere.
        const auto barPixel = [&](int index) {
            const QRect bar = row.pivot.selectedIndicatorGeometry(index);
            return rendered(row.pivot).pixel(bar.center());
        };
        QVERIFY(check(0, colors.textPrimary));
        QVERIFY(check(1, colors.textSecondary));
        QVERIFY(check(2, colors.textDisabled));
        QCOMPARE(barPixel(0), colors.accentDefault.rgba());
        QCOMPARE(barPixel(1), colors.bgLayer.rgba());

        QTest::mouseMove(&row.pivot, row.pivot.itemHeaderGeometry(1).center());
        QTRY_VERIFY(check(1, colors.textPrimary));
        // A disabled header is never hovered.
        QTest::mouseMove(&row.pivot, row.pivot.itemHeaderGeometry(2).center());
        QTRY_VERIFY(check(1, colors.textSecondary));
        QVERIFY(check(2, colors.textDisabled));

        // The disabled control dims every text and the bar under the selection, which stays in place.
        row.pivot.setEnabled(false);
        // Both texts are equally dim now; the selection can be told by the bar alone.
        QVERIFY(check(0, colors.textDisabled));
        QVERIFY(check(1, colors.textDisabled));
        // The dimmed bar is compared by contrast and not by an exact colour: it has to differ from
        // the accent and stand out less from the layer.
        const QColor disabledBar = QColor::fromRgba(barPixel(0));
        QVERIFY(disabledBar != colors.accentDefault);
        QVERIFY(zuzezuza::test::contrastRatio(disabledBar, colors.bgLayer)
            < zuzezuza::test::contrastRatio(colors.accentDefault, colors.bgLayer));
    }

    // An icon family of the application's draws the glyph string as text in that family.
    void iconInAnotherFamily()
    {
        Pivot pivot;
        pivot.setContentsMargins(0, 0, 0, 0);
        pivot.resize(300, 44);
        const QString family = pivot.themeFont(Typography::FontRole::Body).toQFont().family();
        pivot.addItem(PivotItem(QStringLiteral("Mail"), QStringLiteral("M")));
        pivot.setIconFontFamily(family);
        const QColor ink = pivot.themeColorsRef().textPrimary;
        // The expected icon is plain text of 16 px, centred in a 16 × 16 box. It uses the primary
        // ink, as the single item is the selected one.
        const QImage expected = reference(pivot, QSize(16, 16), [&](QPainter &painter) {
            QFont font(family);
            font.setPixelSize(16);
            painter.setFont(font);
            painter.setPen(ink);
            painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("M"));
        });
        // The icon starts after the 16 px of padding, and its top is the cell's 4 px plus half of
        // the spare height: 4 + (36 - 16) / 2 = 14.
        QVERIFY(looksLike(rendered(pivot).copy(QRect(16, 14, 16, 16)), expected));
    }

    void opaqueBackground()
    {
        Pivot pivot;
        // 60 px is more than the 44 px of the row, so the corner at (199, 59) lies below it: the
        // pivot has to fill its whole area, not just the row.
        pivot.resize(200, 60);
        const QImage image = rendered(pivot);
        QCOMPARE(image.pixel(0, 0), pivot.themeColorsRef().bgLayer.rgba());
        QCOMPARE(image.pixel(199, 59), pivot.themeColorsRef().bgLayer.rgba());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included after its
// definition.
ZUZEZUZA_TEST(PivotTest);
#include "tst_pivot.moc"
