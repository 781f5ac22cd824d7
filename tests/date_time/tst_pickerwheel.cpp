#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "core/VeloraElement.h"
#include "date_time/PickerWheel_p.h"
#include "scrolling/ScrollingClock_p.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using velora::VeloraElement;
using velora::date_time::detail::PickerWheelColumn;
using velora::date_time::detail::PickerWheelHit;
using velora::date_time::detail::PickerWheelPanel;
namespace detail = velora::date_time::detail;

namespace {

// A column that records the shifts, commits and cancels it is asked for.
class RecordingColumn : public PickerWheelColumn
{
public:
    // Refreshing happens here because virtual calls made while the base is being constructed do
    // not reach the overrides below. When this body runs, the fields those overrides read already
    // have their initial values.
    explicit RecordingColumn(int widthHint = 100, QWidget *parent = nullptr)
        : PickerWheelColumn(widthHint, parent)
    {
        refreshProperties();
    }

    // Steps in the order they were asked for, negative towards earlier rows. The column holds no
    // value that moves, so repeated input always starts from the same state.
    QList<int> shifts;
    int commits = 0;
    int cancels = 0;
    // A lone column is both first and last. Tests that place columns side by side, or want a
    // different edge, must clear these by hand, because the panel does not write them.
    bool first = true;
    bool last = true;
    bool rowsEnabled = true;
    QString label;
    Qt::Alignment alignment = Qt::AlignHCenter;

    bool shiftable = true;

    // A shift of 0 is refused, so a click on the selected row leaves the record empty.
    bool canShiftBy(int delta) const override { return shiftable && delta != 0; }
    void shiftBy(int delta) override { shifts.append(delta); }
    void commitPickerValue() override { ++commits; }
    void cancelPickerValue() override { ++cancels; }
    // The offset is part of the text, so the rows of one column all read differently and a row
    // painted in the wrong place shows up in an image comparison.
    QString displayTextForOffset(int offset) const override { return label + QString::number(offset); }
    bool isRowSelectable(int) const override { return true; }
    // The row at offset 0 stays enabled even when the others are switched off, so both text states
    // appear in one image.
    bool isRowTextEnabled(int offset) const override { return rowsEnabled || offset == 0; }
    Qt::Alignment columnTextAlignment() const override { return alignment; }
    bool isFirstVisibleColumn() const override { return first; }
    bool isLastVisibleColumn() const override { return last; }
    // The name and value answers from here on are empty, and the setter ignores its argument. The
    // tests check shifts rather than values, so nothing below compares them.
    QString pickerColumnName() const override { return {}; }
    QString pickerColumnValueText() const override { return {}; }
    QVariant pickerColumnCurrentValue() const override { return {}; }
    QVariant pickerColumnMinimumValue() const override { return {}; }
    QVariant pickerColumnMaximumValue() const override { return {}; }
    QVariant pickerColumnStepSize() const override { return {}; }
    void pickerColumnSetValue(const QVariant &) override { }
};

// The wheel clock, driven by the test.
struct WheelClock
{
    // The installed function captures this object's address, so the object must stay in place and
    // outlive the events sent under it. A test moves time by adding milliseconds to now.
    WheelClock()
    {
        velora::scrolling::detail::setScrollingClock([this] { return now; });
    }
    // Replaces the function that points to this object before the object goes away; otherwise a
    // later wheel event would read a dead clock. It also runs when a failed check leaves the test
    // early.
    ~WheelClock() { velora::scrolling::detail::setScrollingClock({}); }
    qint64 now = 1000;
};

// Delivery is synchronous, so the record can be compared as soon as this returns. The pixel and
// angle deltas are passed separately because the column treats them differently; a null point
// means the event carries no delta of that kind.
void sendWheelAngle(QWidget *target, const QPoint &pixel, const QPoint &angle)
{
    const QPointF pos(10, 10);
    QWheelEvent event(
        pos, target->mapToGlobal(pos), pixel, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The column as it paints, at a device pixel ratio. In place, the painter carries a clip of its own, under
// which no row is copied from the shared cache: every pixel is painted where it lands.
QImage renderColumn(QWidget &column, qreal ratio, bool inPlace)
{
    // The image holds device pixels while the painter works in logical ones. At ratio 2 a column
    // 120 wide gives an image 240 wide, and drawing code still sees 120.
    QImage image(column.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The clip is the whole column, so it cuts nothing off. It only changes the way the rows are
    // painted, which lets the two images be compared for equality.
    if (inPlace)
        painter.setClipRect(column.rect());
    // Passing DrawChildren alone leaves out the window background, so the transparent fill stays
    // wherever the column paints nothing, and differences in alpha count too.
    column.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class PickerWheelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so a row cannot
    // inherit another mode. With motion disabled, fades reach their end value at once and can be
    // checked without waiting.
    void init() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled); }

    // Both ends of the range are included: 1 to 31 has 31 values, so 32 comes back as 1. For -121
    // in 0 to 59, two full turns of 60 leave -1, which is 59. An empty range yields its minimum.
    void wrapsValues_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("expected");
        QTest::newRow("below the first day") << 0 << 1 << 31 << 31;
        QTest::newRow("past the last day") << 32 << 1 << 31 << 1;
        QTest::newRow("before minute zero") << -1 << 0 << 59 << 59;
        QTest::newRow("many turns back") << -121 << 0 << 59 << 59;
        QTest::newRow("empty range") << 5 << 3 << 2 << 3;
        // The smallest int is 8 below a multiple of 24, so it wraps to 24 - 8 = 16. The row also
        // catches arithmetic that overflows when it negates the value or subtracts from it.
        QTest::newRow("extreme value") << std::numeric_limits<int>::min() << 0 << 23 << 16;
    }
    void wrapsValues()
    {
        QFETCH(int, value);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, expected);
        QCOMPARE(detail::wrappedPickerValue(value, minimum, maximum), expected);
    }

    // Exactly one horizontal flag must come out. Centre beats right, right beats left, and
    // vertical flags are dropped; with no horizontal flag the result is left, the fallback passed
    // in the call.
    void normalizesAlignment_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("expected");
        QTest::newRow("left and right") << int(Qt::AlignLeft | Qt::AlignRight) << int(Qt::AlignRight);
        QTest::newRow("centre wins") << int(Qt::AlignRight | Qt::AlignHCenter) << int(Qt::AlignHCenter);
        QTest::newRow("vertical only") << int(Qt::AlignVCenter) << int(Qt::AlignLeft);
        QTest::newRow("right with vertical") << int(Qt::AlignRight | Qt::AlignBottom) << int(Qt::AlignRight);
    }
    void normalizesAlignment()
    {
        QFETCH(int, requested);
        QFETCH(int, expected);
        QCOMPARE(int(detail::normalizedPickerHorizontalAlignment(Qt::Alignment(requested), Qt::AlignLeft)),
            expected);
    }

    // The expected widths add up to the total and fit a rounded share of what is left, column by
    // column. For 301 over three equal weights: 301 / 3 gives 100, then 201 / 2 = 100.5 gives 101,
    // and 100 remains. With no room or no weights the list is empty.
    void distributesWidths_data()
    {
        QTest::addColumn<QList<int>>("weights");
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("equal with a rest")
            << QList<int> { 100, 100, 100 } << 301 << QList<int> { 100, 101, 100 };
        QTest::newRow("non-positive weights count as one")
            << QList<int> { 0, -3 } << 10 << QList<int> { 5, 5 };
        QTest::newRow("no room") << QList<int> { 1, 2 } << 0 << QList<int>();
        QTest::newRow("no weights") << QList<int>() << 100 << QList<int>();
        // The weights sum to 294. The first column gets 296 * 134 / 294, about 134.9, so 135; the
        // remaining 161 split evenly is 80.5, so 81, and the last one takes 80.
        QTest::newRow("date fields") << QList<int> { 134, 80, 80 } << 296 << QList<int> { 135, 81, 80 };
    }
    void distributesWidths()
    {
        QFETCH(QList<int>, weights);
        QFETCH(int, total);
        QFETCH(QList<int>, expected);
        QCOMPARE(detail::distributedPickerWidths(weights, total), expected);
    }

    // The segments touch without a gap: each starts where the one before ends, at 0, 135 and 216,
    // and the last ends at 296. This differs from the panel, which keeps 1 px between its columns
    // for the divider.
    void splitsTheFace()
    {
        const QList<QRect> segments = detail::pickerFaceSegments(QRect(0, 0, 296, 32), { 134, 80, 80 });
        QCOMPARE(
            segments, (QList<QRect> { QRect(0, 0, 135, 32), QRect(135, 0, 81, 32), QRect(216, 0, 80, 32) }));
        // A tiny preferred width still gets 32 px; the last field takes what is left.
        const QList<QRect> narrow = detail::pickerFaceSegments(QRect(0, 0, 100, 32), { 1, 1000 });
        QCOMPARE(narrow.at(0).width(), 32);
        QCOMPARE(narrow.at(1).width(), 68);
        QVERIFY(detail::pickerFaceSegments(QRect(), { 10 }).isEmpty());
    }

    void metricsFollowTheFont_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("small") << 12;
        QTest::newRow("large") << 40;
    }
    // Expected sizes are worked out from the font's measured line height, so the test holds for
    // whatever font the platform supplies. The small size is meant to meet the minimum heights,
    // the large one to exceed them.
    void metricsFollowTheFont()
    {
        QFETCH(int, pixelSize);
        QFont font;
        font.setPixelSize(pixelSize);
        const int line = QFontMetrics(font).height();
        const int row = detail::pickerRowHeight(font);
        QCOMPARE(row, std::max(40, line + 12));
        QCOMPARE(detail::pickerEntryHeight(font), std::max(32, line + 12));
        // Seven rows plus 48 px for the two 24 px buttons. With 40 px rows that is 328, the height
        // several tests below use directly.
        QCOMPARE(detail::pickerColumnHeight(font), 7 * row + 48);

        // The panel's selected-row centre is where a laid-out column really paints its middle row.
        PickerWheelPanel panel(QStringLiteral("panel"), 296, nullptr);
        // Created without a parent and not deleted here: setColumns makes the panel its parent, as
        // checked below, and a Qt parent deletes its children.
        auto *column = new RecordingColumn;
        panel.setColumns({ column });
        panel.configureColumns(font, { true }, { 120 });
        panel.resize(panel.sizeHint());
        QCOMPARE(column->parentWidget(), &panel);
        // rowRect is in the column's coordinates, so the column's own top is added to reach the
        // panel's. Row 3 is the middle of rows 0 to 6. With 40 px rows: 8 + 144 + 20 = 172.
        QCOMPARE(column->geometry().top() + column->rowRect(3).top() + row / 2, panel.selectedRowCenterY());
        QCOMPARE(panel.property("selectedRowCenterY").toInt(), panel.selectedRowCenterY());
        QCOMPARE(panel.sizeHint().height(), detail::pickerColumnHeight(font) + 49);
    }

    // A step takes 120 units of angle, gathered over events no more than 120 ms apart, that limit
    // included. A negative delta moves forward, so two events of -60 give one shift of +1. A
    // single event gives at most one step, however large it is.
    void wheelStepsOnTheClock_data()
    {
        // Each event: vertical angle delta and the milliseconds since the previous event.
        QTest::addColumn<QList<QPoint>>("events");
        QTest::addColumn<QList<int>>("shifts");
        QTest::newRow("two halves within the window")
            << QList<QPoint> { { -60, 0 }, { -60, 100 } } << QList<int> { 1 };
        QTest::newRow("two halves too far apart")
            << QList<QPoint> { { -60, 0 }, { -60, 130 } } << QList<int>();
        QTest::newRow("reversal resets") << QList<QPoint> { { 60, 0 }, { -60, 50 } } << QList<int>();
        QTest::newRow("one big event moves one row") << QList<QPoint> { { -240, 0 } } << QList<int> { 1 };
        QTest::newRow("away from the user goes back")
            << QList<QPoint> { { 120, 0 }, { 120, 10 } } << QList<int> { -1, -1 };
        QTest::newRow("exactly at the window edge")
            << QList<QPoint> { { -60, 0 }, { -60, 120 } } << QList<int> { 1 };
    }
    void wheelStepsOnTheClock()
    {
        QFETCH(QList<QPoint>, events);
        QFETCH(QList<int>, shifts);
        WheelClock clock;
        RecordingColumn column;
        column.resize(100, 328);
        for (const QPoint &event : events) {
            // Time moves before the event is sent, so the number in each row is the gap that this
            // event sees. The x of the point is the angle and y is the gap.
            clock.now += event.y();
            sendWheelAngle(&column, QPoint(), QPoint(0, event.x()));
        }
        QCOMPARE(column.shifts, shifts);
    }

    // Pixel deltas need 120 px for a step: eleven events of 10 reach 110 and must do nothing, and
    // the twelfth completes it. If the angle of 120 were used instead, the first event would
    // already shift. The 5 ms gaps keep all of them within the window.
    void wheelPrefersPixelDelta()
    {
        WheelClock clock;
        RecordingColumn column;
        // Twelve pixel events of 10 make one step though each carries a whole notch of angle.
        for (int i = 0; i < 11; ++i) {
            sendWheelAngle(&column, QPoint(0, -10), QPoint(0, 120));
            clock.now += 5;
        }
        QVERIFY(column.shifts.isEmpty());
        sendWheelAngle(&column, QPoint(0, -10), QPoint(0, 120));
        QCOMPARE(column.shifts, QList<int> { 1 });
        // A purely horizontal wheel does nothing.
        sendWheelAngle(&column, QPoint(), QPoint(240, 0));
        QCOMPARE(column.shifts, QList<int> { 1 });
    }

    // The shift is the clicked row minus the middle row 3. A click at y = 244 lies 220 px below
    // the button, in row 5, so it shifts by 2. Row 0 gives -3, and row 3 gives 0, which is no
    // shift. The rows end at 304, so 320 hits the next button.
    void clicksShiftByTheRowOffset_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("button");
        QTest::addColumn<QList<int>>("shifts");
        // Rows are 40 px high below a 24 px button in the default font.
        QTest::newRow("previous button") << 10 << int(Qt::LeftButton) << QList<int> { -1 };
        QTest::newRow("next button") << 320 << int(Qt::LeftButton) << QList<int> { 1 };
        QTest::newRow("two rows below") << 24 + 5 * 40 + 20 << int(Qt::LeftButton) << QList<int> { 2 };
        QTest::newRow("three rows above") << 24 + 20 << int(Qt::LeftButton) << QList<int> { -3 };
        QTest::newRow("selected row") << 24 + 3 * 40 + 20 << int(Qt::LeftButton) << QList<int>();
        QTest::newRow("right button") << 10 << int(Qt::RightButton) << QList<int>();
    }
    void clicksShiftByTheRowOffset()
    {
        QFETCH(int, y);
        QFETCH(int, button);
        QFETCH(QList<int>, shifts);
        RecordingColumn column;
        QFont font;
        font.setPixelSize(12);
        column.setFont(font);
        // Checked first because the click positions in the table hold only for 40 px rows. A font
        // that made them taller would fail here rather than with a puzzling shift.
        QCOMPARE(detail::pickerRowHeight(font), 40);
        column.resize(100, detail::pickerColumnHeight(font));
        // A release without a press is enough, since the column acts when the button is let go.
        QTest::mouseRelease(&column, Qt::MouseButton(button), Qt::NoModifier, QPoint(50, y));
        QCOMPARE(column.shifts, shifts);
    }

    // Page keys move five rows. The left arrow is sent to show that it adds nothing, which is why
    // five keys leave four shifts. Return and Enter both commit, hence two commits.
    void keysMapToShifts()
    {
        RecordingColumn column;
        for (Qt::Key key : { Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left })
            QTest::keyClick(&column, key);
        QCOMPARE(column.shifts, (QList<int> { -1, 1, -5, 5 }));
        QTest::keyClick(&column, Qt::Key_Return);
        QTest::keyClick(&column, Qt::Key_Enter);
        QTest::keyClick(&column, Qt::Key_Escape);
        QCOMPARE(column.commits, 2);
        QCOMPARE(column.cancels, 1);
    }

    void hoverFadesTheButtons()
    {
        RecordingColumn column;
        column.resize(100, 328);
        QCOMPARE(column.property("navButtonOpacity").toDouble(), 0.0);
        // The event is built by hand and sent straight to the column, so the test neither moves
        // the real pointer nor needs a visible window.
        QMouseEvent move(QEvent::MouseMove, QPointF(50, 10), column.mapToGlobal(QPointF(50, 10)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&column, &move);
        // With motion off the fade ends at once.
        QCOMPARE(column.property("columnHovered").toBool(), true);
        QCOMPARE(column.property("navButtonTargetOpacity").toDouble(), 1.0);
        QCOMPARE(column.navButtonOpacity(), 1.0);
        QCOMPARE(column.hoverHit(), (PickerWheelHit { 1, -1 }));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&column, &leave);
        QCOMPARE(column.navButtonOpacity(), 0.0);
        QCOMPARE(column.hoverHit(), PickerWheelHit());
    }

    // Hints under 48 are raised to 48, and the size hint follows the raised value. A selected row
    // height of 0 must not survive either: it reads back as the row height for the column's font.
    void widthHintHasAFloor()
    {
        RecordingColumn column;
        column.setWidthHint(10);
        QCOMPARE(column.widthHint(), 48);
        QCOMPARE(column.sizeHint().width(), 48);
        column.setProperty("selectedRowHeight", 0);
        column.setWidthHint(48);
        QCOMPARE(column.property("selectedRowHeight").toInt(), detail::pickerRowHeight(column.font()));
    }

    void panelLaysOutColumnsAndActions()
    {
        PickerWheelPanel panel(QStringLiteral("panel"), 296, nullptr);
        auto *month = new RecordingColumn(134);
        auto *day = new RecordingColumn(80);
        auto *year = new RecordingColumn(80);
        panel.setColumns({ month, day, year });
        int confirms = 0;
        panel.initializeActions(QStringLiteral("ok"), QStringLiteral("no"), [&] { ++confirms; }, {});
        panel.setActionAccessibleNames(QStringLiteral("Confirm"), QStringLiteral("Cancel"));
        panel.configureColumns(panel.font(), { true, true, true }, { 134, 80, 80 });
        const int columnHeight = detail::pickerColumnHeight(panel.font());
        // The sum with two gaps is 296, which the minimum width matches.
        QCOMPARE(panel.sizeHint(), QSize(296, columnHeight + 49));
        // A hidden panel gets no resize event; lay it out as its flyout does when it shows.
        panel.resize(panel.sizeHint());
        panel.layoutContent();
        // Columns start 8 px down with 1 px between them: 0 + 134 + 1 = 135, then 135 + 80 + 1 =
        // 216.
        QCOMPARE(month->geometry(), QRect(0, 8, 134, columnHeight));
        QCOMPARE(day->geometry(), QRect(135, 8, 80, columnHeight));
        QCOMPARE(year->geometry(), QRect(216, 8, 80, columnHeight));
        // Two buttons and three 4 px margins fill the width: 4 + 142 + 4 + 142 + 4 = 296.
        // Vertically they end at the column height plus 45, and 4 px more make the 49 in the size
        // hint.
        QCOMPARE(panel.confirmButton()->geometry(), QRect(4, columnHeight + 12, 142, 33));
        QCOMPARE(panel.cancelButton()->geometry(), QRect(150, columnHeight + 12, 142, 33));
        QCOMPARE(panel.confirmButton()->accessibleName(), QStringLiteral("Confirm"));
        panel.confirmButton()->click();
        panel.cancelButton()->click(); // an empty callback does nothing
        QCOMPARE(confirms, 1);

        // A hidden column takes no room and no focus.
        panel.configureColumns(panel.font(), { true, false, true }, { 134, 80, 80 });
        QVERIFY(day->isHidden());
        QVERIFY(!day->isEnabled());
        QCOMPARE(panel.visibleColumns(), (QList<PickerWheelColumn *> { month, year }));
        // With one column hidden a single 1 px gap remains, so 295 px are shared in the ratio 134
        // to 80. The first gets 184.7, rounded to 185, and the other takes 110, starting at 185 +
        // 1 = 186.
        QCOMPARE(panel.columnWidths(), (QList<int> { 185, 110 }));
        panel.layoutContent();
        QCOMPARE(year->geometry().left(), 186);
        QCOMPARE(panel.firstVisibleColumn(), month);
    }

    // The panel draws each divider between wheels in short pieces; together they must cover exactly
    // the pixels of one antialiased square-capped line, with no gap and no doubled row at the joins.
    void dividersPaintAsWholeLines_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QList<bool>>("visible");
        QTest::newRow("three wheels") << 0 << QList<bool> { true, true, true };
        QTest::newRow("large font, two wheels") << 23 << QList<bool> { true, false, true };
    }
    void dividersPaintAsWholeLines()
    {
        QFETCH(int, pixelSize);
        QFETCH(QList<bool>, visible);
        PickerWheelPanel panel(QStringLiteral("panel"), 296, nullptr);
        panel.setColumns({ new RecordingColumn(134), new RecordingColumn(80), new RecordingColumn(80) });
        QFont font = panel.font();
        if (pixelSize > 0)
            font.setPixelSize(pixelSize);
        panel.configureColumns(font, visible, { 134, 80, 80 });
        panel.resize(panel.sizeHint());
        const int columnHeight = detail::pickerColumnHeight(font);
        // Makes sure the divider cannot consist of whole 32 px lengths alone, so a shorter end is
        // covered too. With 40 px rows the height is 328, which leaves 8.
        QVERIFY(columnHeight % 32 != 0);

        // An opaque colour under the lines makes blending visible: a partly covered pixel painted
        // twice comes out different from one painted once.
        const QColor background(0x20, 0x60, 0xa0);
        QImage painted(panel.size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(background);
        panel.render(&painted, QPoint(), QRegion(), QWidget::RenderFlags()); // the panel alone
        QImage expected(panel.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(background);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(panel.themeColorsRef().strokeDivider, 1));
            // Each divider lies in the gap after a column, so x skips the column's width and then
            // the 1 px gap. For 134, 80 and 80 the lines are at 134 and 215; no line follows the
            // last column.
            int x = 0;
            const QList<int> widths = panel.columnWidths();
            for (qsizetype j = 0; j + 1 < widths.size(); ++j) {
                x += widths.at(j);
                painter.drawLine(QPointF(x, 8), QPointF(x, columnHeight + 8));
                x += 1;
            }
            painter.drawLine(QPointF(0, columnHeight + 8), QPointF(panel.width(), columnHeight + 8));
        }
        // Without this check, two images holding nothing but the background would compare as equal
        // and the test would pass with no divider painted.
        QVERIFY(painted != [&] {
            QImage plain(panel.size(), QImage::Format_ARGB32_Premultiplied);
            plain.fill(background);
            return plain;
        }());
        QCOMPARE(painted, expected);
    }

    // Row texts are laid out once and kept; a column whose font, direction or width changed after it
    // painted paints exactly like one that had them from the start.
    void rowTextsFollowFontDirectionAndWidth_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("font") << QStringLiteral("font");
        QTest::newRow("direction") << QStringLiteral("direction");
        QTest::newRow("width") << QStringLiteral("width");
    }
    void rowTextsFollowFontDirectionAndWidth()
    {
        QFETCH(QString, change);
        const auto prepare = [](RecordingColumn &column) {
            column.label = QStringLiteral("September ");
            column.alignment = Qt::AlignLeft;
            column.resize(120, column.sizeHint().height());
        };
        // Both columns go through the same change, so the only difference between them is that one
        // had already painted. A mismatch therefore means something kept from the first paint was
        // used again.
        const auto apply = [&change](RecordingColumn &column) {
            if (change == QLatin1String("font")) {
                QFont font = column.font();
                font.setPixelSize(21);
                column.setFont(font);
            } else if (change == QLatin1String("direction")) {
                column.setLayoutDirection(Qt::RightToLeft);
            } else {
                column.resize(70, column.height());
            }
        };
        const auto render = [](RecordingColumn &column) {
            QImage image(column.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            column.render(&image);
            return image;
        };
        RecordingColumn changed;
        prepare(changed);
        const QImage before = render(changed);
        apply(changed);
        RecordingColumn fresh;
        prepare(fresh);
        apply(fresh);
        const QImage expected = render(fresh);
        QVERIFY(expected != before); // the change shows
        QCOMPARE(render(changed), expected);
    }

    // Rows are copied from a cache shared by every wheel, and a column keeps its last frame whole. After
    // any input of a column's pixels changes, a column that painted before must paint exactly what it
    // paints in place.
    void copiedRowsMatchRowsPaintedInPlace_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<qreal>("ratio");
        const QStringList changes { QStringLiteral("nothing"), QStringLiteral("text"),
            QStringLiteral("disabled rows"), QStringLiteral("not first"), QStringLiteral("not last"),
            QStringLiteral("alignment"), QStringLiteral("width"), QStringLiteral("font"),
            QStringLiteral("direction"), QStringLiteral("dark"), QStringLiteral("high contrast"),
            QStringLiteral("hovered row"), QStringLiteral("hovered button"), QStringLiteral("cannot shift"),
            QStringLiteral("ratio") };
        // Each of the changes runs at both ratios. The ratio is part of the row name, as in "text
        // at 2", because row names have to tell the runs apart.
        for (const qreal ratio : { 1.0, 2.0 }) {
            for (const QString &change : changes)
                QTest::addRow("%s at %g", qPrintable(change), ratio) << change << ratio;
        }
    }
    void copiedRowsMatchRowsPaintedInPlace()
    {
        QFETCH(QString, change);
        QFETCH(qreal, ratio);
        // The theme is shared by all elements, and a failed check returns from the function at
        // once. The guard puts the light theme back on every way out, so later rows do not start
        // in dark or high contrast.
        const auto restoreTheme = qScopeGuard([] { VeloraElement::setTheme(VeloraElement::Theme::Light); });
        RecordingColumn column;
        column.label = QStringLiteral("Sep ");
        column.resize(120, column.sizeHint().height());
        const auto moveTo = [&column](const QPoint &pos) {
            QMouseEvent move(
                QEvent::MouseMove, pos, column.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&column, &move);
        };
        if (change == QLatin1String("cannot shift")) {
            moveTo(column.previousButtonRect().center()); // the buttons show whether they can shift
            QCOMPARE(column.navButtonOpacity(), 1.0);
        }
        // This paint comes first on purpose: it leaves the column with a kept frame from before
        // the change, which is what the later comparison puts to the test.
        const QImage before = renderColumn(column, ratio, false);
        QCOMPARE(before, renderColumn(column, ratio, true));

        qreal afterRatio = ratio;
        // Text, disabled rows, first, last and alignment are plain field writes with no update()
        // call. The column can learn of them only by asking its overrides again when it paints.
        if (change == QLatin1String("text")) {
            column.label = QStringLiteral("Oct ");
        } else if (change == QLatin1String("disabled rows")) {
            column.rowsEnabled = false;
        } else if (change == QLatin1String("not first")) {
            column.first = false;
        } else if (change == QLatin1String("not last")) {
            column.last = false;
        } else if (change == QLatin1String("alignment")) {
            column.alignment = Qt::AlignRight;
        } else if (change == QLatin1String("width")) {
            column.resize(90, column.height());
        } else if (change == QLatin1String("font")) {
            QFont font = column.font();
            font.setPixelSize(17);
            column.setFont(font);
        } else if (change == QLatin1String("direction")) {
            // Left alignment is set as well, because centred text has no side to swap when the
            // direction turns.
            column.alignment = Qt::AlignLeft;
            column.setLayoutDirection(Qt::RightToLeft);
        } else if (change == QLatin1String("dark")) {
            VeloraElement::setTheme(VeloraElement::Theme::Dark);
        } else if (change == QLatin1String("high contrast")) {
            VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
        } else if (change == QLatin1String("hovered row")) {
            // Row 5 is two below the middle row 3, which gives the 2 in the expected hit.
            moveTo(column.rowRect(5).center());
            QCOMPARE(column.hoverHit(), (PickerWheelHit { 3, 2 }));
        } else if (change == QLatin1String("hovered button")) {
            moveTo(column.previousButtonRect().center());
            QCOMPARE(column.hoverHit(), (PickerWheelHit { 1, -1 }));
            QCOMPARE(column.navButtonOpacity(), 1.0);
        } else if (change == QLatin1String("cannot shift")) {
            column.shiftable = false;
            column.update();
        } else if (change == QLatin1String("ratio")) {
            // Switches to the other ratio, so a row kept at one pixel density must not be reused
            // at the other. The images then differ in size, so the final comparison is the one
            // that matters here.
            afterRatio = ratio == 1.0 ? 2.0 : 1.0;
        }
        const QImage after = renderColumn(column, afterRatio, false);
        if (change != QLatin1String("nothing"))
            QVERIFY(after != before); // the change shows
        QCOMPARE(after, renderColumn(column, afterRatio, true));
    }

    void selectedBandRunsAcrossColumns()
    {
        PickerWheelPanel panel(QStringLiteral("panel"), 200, nullptr);
        auto *left = new RecordingColumn(100);
        auto *right = new RecordingColumn(100);
        // The inner edges are declared by hand: the left column is no longer last and the right
        // one no longer first, so the band should run on between them.
        left->last = false;
        right->first = false;
        panel.setColumns({ left, right });
        panel.configureColumns(panel.font(), { true, true }, { 100, 100 });
        panel.resize(panel.sizeHint());
        QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Rendering a widget that was never shown first delivers its pending resize, so the
        // positions read below match what was painted.
        panel.render(&image);
        const QColor accent = left->themeColorsRef().accentDefault;
        const int y = panel.selectedRowCenterY();
        // Inner edges of the band are square and reach the divider; outer ones keep a 4 px inset.
        QCOMPARE(image.pixelColor(left->geometry().right(), y), accent);
        QCOMPARE(image.pixelColor(right->geometry().left(), y), accent);
        QVERIFY(image.pixelColor(1, y) != accent);
        QVERIFY(image.pixelColor(right->geometry().right() - 1, y) != accent);
        // Rows away from the selected one carry no band.
        QVERIFY(image.pixelColor(left->geometry().right(), y - 60) != accent);
    }
};

ZUZEZUZA_TEST(PickerWheelTest);

#include "tst_pickerwheel.moc"
