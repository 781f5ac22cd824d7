/*
 * Checks the slider's geometry, painting, input handling and value tip. Geometry tests call the
 * value and pixel mappings directly; painting tests render the widget into an image and compare
 * pixels with theme colours; input tests send mouse, key, wheel, enter and leave events and look
 * for the tip among the top-level windows. Theme and motion mode are shared by the whole process,
 * so they are reset before each test, and tests that need ratios to change at once switch motion
 * off. Many expected numbers rest on the 20 px handle and 6 px margin, which put the first handle
 * centre at 16.
 */
#include "ContrastRatio.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"
#include "ToggleTestSupport.h"

#include "../core/ThemeTestSupport.h"

#include "basicinput/Slider.h"
#include "basicinput/Slider_p.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "status_info/ToolTip.h"

#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <climits>
#include <memory>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::basicinput::Slider;
using velora::status_info::ToolTip;

namespace {

// DrawChildren without DrawWindowBackground leaves the page unpainted, so pixels the widget does
// not touch keep alpha 0. inkedColumns() depends on that: with a background drawn, a whole row
// would count as ink.
QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// \a top painted over \a bottom over nothing, as translucent tokens layer.
QColor layered(const QColor &bottom, const QColor &top)
{
    // Uses the same premultiplied format as render(), so both blend and round alike. A translucent
    // top gives a mix that is neither token, which is why expected fill colours are built here and
    // not read from the theme.
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::transparent);
    QPainter painter(&pixel);
    painter.fillRect(pixel.rect(), bottom);
    painter.fillRect(pixel.rect(), top);
    painter.end();
    return pixel.convertToFormat(QImage::Format_ARGB32).pixelColor(0, 0);
}

bool closeTo(const QColor &a, const QColor &b)
{
    // Three steps of slack per channel, alpha included, absorb the rounding of blending and of
    // undoing the premultiplication: a channel of 100 matches 97 to 103 but not 104.
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3
        && qAbs(a.alpha() - b.alpha()) <= 3;
}

// The columns of one image row holding any ink.
QList<int> inkedColumns(const QImage &image, int y)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) > 0)
            columns.append(x);
    }
    return columns;
}

// The visible value tip of the application, if any.
ToolTip *shownValueTip()
{
    // The tip has no parent, so it cannot be found among the slider's children and is looked up by
    // type among the top-level windows. Hidden tips are skipped because the slider keeps its tip
    // after a release. With several visible tips the first is returned.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *tip = qobject_cast<ToolTip *>(widget); tip && tip->isVisible())
            return tip;
    }
    return nullptr;
}

void sendEnter(QWidget *widget)
{
    QEnterEvent enter(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the rows for
// the slot named without the suffix, which then runs once for each row, with init() before it and
// cleanup() after it.
class SliderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sizeHint_data();
    void sizeHint();
    void settersStoreAsGiven();
    void sizeChangeReachesTheLayout();
    void valueToPixelPos_data();
    void valueToPixelPos();
    void pixelPositionsRoundTrip_data();
    void pixelPositionsRoundTrip();
    void tickValues_data();
    void tickValues();
    void ticksArePaintedWhileHovered_data();
    void ticksArePaintedWhileHovered();
    void fillRunsFromMinimumToHandle_data();
    void fillRunsFromMinimumToHandle();
    void themeChangeRepaints();
    void partsStandOutFromThePage_data();
    void partsStandOutFromThePage();
    void focusRingLeavesTheHandleWhole_data();
    void focusRingLeavesTheHandleWhole();
    void pressJumpsAndDragShowsValueTip();
    void valueTipFollowsHandleWithTrackingOff();
    void verticalValueTipSitsBesideHandle();
    void otherButtonsAreIgnored();
    void hoverAndPressAnimate();
    void releaseOutsideShrinksTheDot_data();
    void releaseOutsideShrinksTheDot();
    void keyboardAndWheelShowNoTip();
    void valueTipGoesWithTheSlider();
    void valueTipDeletedFirst_data();
    void valueTipDeletedFirst();
};

void SliderTest::initTestCase()
{
    velora::initializeResources();
}

void SliderTest::init()
{
    // Runs before each data row as well, so a theme or motion mode set by one row does not reach
    // the next. hoverAndPressAnimate() needs full motion to see the ratio still at 0 right after
    // the enter event.
    zuzezuza::test::resetThemeState();
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void SliderTest::cleanup()
{
    // A failed check returns from the test at once, so the mode is put back here and not at the
    // end of the tests that switch it.
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void SliderTest::sizeHint_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("handleSize");
    QTest::addColumn<int>("trackHeight");
    QTest::addColumn<QSize>("expected");

    // 6 px round the handle or the rail on every side: the focus ring's 4 px and 2 px of page.
    QTest::newRow("horizontal") << int(Qt::Horizontal) << 20 << 4 << QSize(168, 32);
    QTest::newRow("vertical") << int(Qt::Vertical) << 20 << 4 << QSize(32, 168);
    // Across the slider, the hint is the larger of handle and rail plus 2 * 6: 30 + 12 = 42 in
    // this row, and 16 + 12 = 28 in the next, where the rail is thicker than the 10 px handle. The
    // length stays 168.
    QTest::newRow("big handle") << int(Qt::Horizontal) << 30 << 4 << QSize(168, 42);
    QTest::newRow("thick track") << int(Qt::Vertical) << 10 << 16 << QSize(28, 168);
}

void SliderTest::sizeHint()
{
    QFETCH(int, orientation);
    QFETCH(int, handleSize);
    QFETCH(int, trackHeight);
    QFETCH(QSize, expected);

    Slider slider(Qt::Orientation(orientation), nullptr);
    slider.setHandleSize(handleSize);
    slider.setTrackHeight(trackHeight);
    QCOMPARE(slider.sizeHint(), expected);
}

void SliderTest::settersStoreAsGiven()
{
    Slider slider;
    QCOMPARE(slider.orientation(), Qt::Horizontal);
    QCOMPARE(slider.handleSize(), 20);
    QCOMPARE(slider.trackHeight(), 4);
    QCOMPARE(slider.hoverRatio(), 0.0);
    QCOMPARE(slider.pressRatio(), 0.0);

    // No clamping: these are raw look settings. Each change is announced once.
    QSignalSpy hover(&slider, &Slider::hoverRatioChanged);
    QSignalSpy press(&slider, &Slider::pressRatioChanged);
    QSignalSpy handle(&slider, &Slider::handleSizeChanged);
    QSignalSpy track(&slider, &Slider::trackHeightChanged);
    // The second pass sets the values the first one stored, so a setter that emitted without
    // comparing would bring the counts to 2.
    for (int pass = 0; pass < 2; ++pass) {
        slider.setHoverRatio(1.5);
        slider.setPressRatio(-0.5);
        slider.setHandleSize(-3);
        slider.setTrackHeight(9);
    }
    QCOMPARE(slider.hoverRatio(), 1.5);
    QCOMPARE(slider.pressRatio(), -0.5);
    QCOMPARE(slider.handleSize(), -3);
    QCOMPARE(slider.trackHeight(), 9);
    QCOMPARE(hover.count(), 1);
    QCOMPARE(press.count(), 1);
    QCOMPARE(handle.count(), 1);
    QCOMPARE(track.count(), 1);
    QCOMPARE(handle.at(0).at(0).toInt(), -3);
}

// The size hint grows with the handle and the rail: a layout holding the slider must hear it.
void SliderTest::sizeChangeReachesTheLayout()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *slider = new Slider;
    layout->addWidget(slider);
    layout->addStretch(1);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(slider->height(), 32);
    slider->setHandleSize(40);
    // The layout reacts through the event loop, hence the retries: 40 + 12 = 52, then 60 + 12 = 72
    // once the rail outgrows the handle. A setter that only repainted would leave the height at
    // 32.
    QTRY_COMPARE(slider->height(), 52);
    slider->setTrackHeight(60);
    QTRY_COMPARE(slider->height(), 72);
}

void SliderTest::valueToPixelPos_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");

    // Length 200: the handle centre runs from 16 to 184.
    QTest::newRow("minimum") << int(Qt::Horizontal) << false << false << 0 << 100 << 0 << 16;
    QTest::newRow("maximum") << int(Qt::Horizontal) << false << false << 0 << 100 << 100 << 184;
    QTest::newRow("middle") << int(Qt::Horizontal) << false << false << 0 << 100 << 50 << 100;
    // The travel is 184 - 16 = 168, so value 1 of 5 lies at 16 + 33.6 = 49.6; truncating would
    // give 49.
    QTest::newRow("rounds to nearest") << int(Qt::Horizontal) << false << false << 0 << 5 << 1 << 50;
    QTest::newRow("clamped above") << int(Qt::Horizontal) << false << false << 0 << 100 << 500 << 184;
    QTest::newRow("clamped below") << int(Qt::Horizontal) << false << false << 0 << 100 << -5 << 16;
    // An empty range has no span to divide by; the handle rests at the start, which a
    // right-to-left layout puts at 184.
    QTest::newRow("empty range") << int(Qt::Horizontal) << false << false << 7 << 7 << 7 << 16;
    QTest::newRow("empty range rtl") << int(Qt::Horizontal) << true << false << 7 << 7 << 7 << 184;
    QTest::newRow("rtl minimum at right") << int(Qt::Horizontal) << true << false << 0 << 100 << 0 << 184;
    // Inversion counts from the far end: 184 - 168 * 25 / 100 = 142.
    QTest::newRow("inverted") << int(Qt::Horizontal) << false << true << 0 << 100 << 25 << 142;
    // Pixel y grows downwards while values grow upwards, so an ordinary vertical slider has its
    // minimum at the larger coordinate.
    QTest::newRow("vertical minimum at bottom")
        << int(Qt::Vertical) << false << false << 0 << 100 << 0 << 184;
    QTest::newRow("vertical inverted") << int(Qt::Vertical) << false << true << 0 << 100 << 0 << 16;
    // INT_MAX - INT_MIN does not fit in an int, so the span must not be computed in one. Value 0
    // is half-way: 16 + 84 = 100.
    QTest::newRow("int limits") << int(Qt::Horizontal) << false << false << INT_MIN << INT_MAX << 0 << 100;
    QTest::newRow("int limits top") << int(Qt::Horizontal) << false << false << INT_MIN << INT_MAX << INT_MAX
                                    << 184;
}

void SliderTest::valueToPixelPos()
{
    QFETCH(int, orientation);
    QFETCH(bool, rightToLeft);
    QFETCH(bool, inverted);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, expected);

    Slider slider(Qt::Orientation(orientation), nullptr);
    slider.resize(orientation == Qt::Horizontal ? QSize(200, 24) : QSize(24, 200));
    slider.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    slider.setInvertedAppearance(inverted);
    slider.setRange(minimum, maximum);
    QCOMPARE(slider.valueToPixelPos(value), expected);
}

void SliderTest::pixelPositionsRoundTrip_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("rightToLeft");

    QTest::newRow("horizontal") << int(Qt::Horizontal) << false;
    QTest::newRow("rtl") << int(Qt::Horizontal) << true;
    QTest::newRow("vertical") << int(Qt::Vertical) << false;
}

void SliderTest::pixelPositionsRoundTrip()
{
    QFETCH(int, orientation);
    QFETCH(bool, rightToLeft);

    Slider slider(Qt::Orientation(orientation), nullptr);
    slider.resize(orientation == Qt::Horizontal ? QSize(224, 24) : QSize(24, 224));
    slider.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    slider.setRange(-50, 50);
    // The travel is 224 - 32 = 192 px for 100 steps, 1.92 px each. Rounding to a whole pixel
    // shifts a position by at most half a pixel, about 0.26 of a step, so the way back must return
    // the same value. A range with more steps than pixels could not pass.
    for (int value = -50; value <= 50; ++value)
        QCOMPARE(slider.pixelPosToRangeValue(slider.valueToPixelPos(value)), value);
    // Beyond the ends the value stays at the range limits.
    const int first = slider.valueToPixelPos(-50);
    // In the right-to-left and vertical rows first is the larger coordinate, so the 30 px
    // overshoot changes sign with the direction.
    const int last = slider.valueToPixelPos(50);
    QCOMPARE(slider.pixelPosToRangeValue(first + (first < last ? -30 : 30)), -50);
    QCOMPARE(slider.pixelPosToRangeValue(last + (first < last ? 30 : -30)), 50);

    // Too short to hold the handle: everything maps to the minimum.
    slider.resize(orientation == Qt::Horizontal ? QSize(20, 24) : QSize(24, 20));
    // The handle centre needs 16 px at each end, 32 in all, and only 20 are there: no travel is
    // left, and the mapping must not divide by it.
    QCOMPARE(slider.pixelPosToRangeValue(15), -50);
}

void SliderTest::tickValues_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("tickInterval");
    QTest::addColumn<int>("singleStep");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");

    // With no tick interval the single step is tried first. Its 500 intervals are too many, so the
    // page step is used: 500 / 10 = 50 intervals, 51 ticks.
    QTest::newRow("falls back to page step") << 0 << 500 << 0 << 1 << 10 << 51 << 0 << 10;
    QTest::newRow("no page step, no ticks") << 0 << 500 << 0 << 1 << 0 << 0 << 0 << 0;
    QTest::newRow("tick interval") << 0 << 100 << 10 << 1 << 10 << 11 << 0 << 10;
    // The limit is on intervals, not ticks, and 100 is already refused. A tick interval that is
    // too small gives no ticks at all: it does not fall back to the page step, which would make 10
    // intervals here.
    QTest::newRow("100 intervals is too many") << 0 << 100 << 1 << 1 << 10 << 0 << 0 << 0;
    QTest::newRow("page step gives 100") << 0 << 1000 << 0 << 1 << 10 << 0 << 0 << 0;
    // The single step makes 10 / 2 = 5 intervals, so it wins over the page step: -5, -3, -1, 1, 3,
    // 5. Counting starts at the minimum, not at multiples of the step.
    QTest::newRow("single steps") << -5 << 5 << 0 << 2 << 10 << 6 << -5 << -3;
    // A step of 0 would never advance; taken as 1 it gives the five ticks 0 to 4.
    QTest::newRow("zero single step counts as 1") << 0 << 4 << 0 << 0 << 0 << 5 << 0 << 1;
    QTest::newRow("empty range") << 3 << 3 << 1 << 1 << 1 << 0 << 0 << 0;
    // Ranges near the int limits: the span and the tick values must not wrap.
    QTest::newRow("whole int range") << INT_MIN << INT_MAX << (1 << 30) << 1 << 10 << 4 << INT_MIN
                                     << INT_MIN + (1 << 30);
    // The span 2^32 - 1 holds 63 whole intervals of 2^26, hence 64 ticks; in the row above, 2^30
    // fits 3 times and gives 4. One more step from the last tick would pass INT_MAX, so an int
    // cannot simply be stepped until it exceeds the maximum.
    QTest::newRow("whole int range, page step")
        << INT_MIN << INT_MAX << 0 << 1 << (1 << 26) << 64 << INT_MIN << INT_MIN + (1 << 26);
    QTest::newRow("top of the range")
        << INT_MAX - 20 << INT_MAX << 10 << 1 << 10 << 3 << INT_MAX - 20 << INT_MAX - 10;
}

void SliderTest::tickValues()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, tickInterval);
    QFETCH(int, singleStep);
    QFETCH(int, pageStep);
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, second);

    const QList<int> values
        = velora::basicinput::detail::sliderTickValues(minimum, maximum, tickInterval, singleStep, pageStep);
    QCOMPARE(values.size(), count);
    if (count == 0)
        return;
    QCOMPARE(values.at(0), first);
    QCOMPARE(values.at(1), second);
    // A sum that wrapped past INT_MAX would come out negative and break the order.
    QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
    QVERIFY(values.constLast() <= maximum);
}

void SliderTest::ticksArePaintedWhileHovered_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("tickPosition");
    QTest::addColumn<int>("offset");

    // Offsets from the track's near edge (above, left) or far edge (below, right) to the tick row.
    QTest::newRow("below") << int(Qt::Horizontal) << int(QSlider::TicksBelow) << 4;
    QTest::newRow("both sides draw below") << int(Qt::Horizontal) << int(QSlider::TicksBothSides) << 4;
    QTest::newRow("above") << int(Qt::Horizontal) << int(QSlider::TicksAbove) << -3;
    QTest::newRow("vertical right") << int(Qt::Vertical) << int(QSlider::TicksRight) << 4;
    QTest::newRow("vertical left") << int(Qt::Vertical) << int(QSlider::TicksLeft) << -3;
}

void SliderTest::ticksArePaintedWhileHovered()
{
    QFETCH(int, orientation);
    QFETCH(int, tickPosition);
    QFETCH(int, offset);

    const bool horizontal = orientation == Qt::Horizontal;
    Slider slider(Qt::Orientation(orientation), nullptr);
    slider.resize(horizontal ? QSize(224, 40) : QSize(40, 224));
    slider.setRange(0, 100);
    slider.setTickInterval(10);
    slider.setTickPosition(QSlider::TickPosition(tickPosition));
    slider.setValue(0);

    // The tick row, transposed for vertical sliders so that one scan serves both.
    const auto tickRow = [&](const QImage &image) {
        // The matrix swaps x and y, so a column of the scan is a y coordinate of the vertical
        // slider and compares directly with valueToPixelPos().
        const QImage scan = horizontal ? image : image.transformed(QTransform(0, 1, 1, 0, 0, 0));
        const int centre = (horizontal ? slider.height() : slider.width()) / 2;
        const int trackNear = centre - slider.trackHeight() / 2;
        // The slider is 40 px across and the rail 4, so the rail starts at row 18. Offset 4 looks
        // at row 18 + 4 + 4 = 26, offset -3 at row 15.
        const int row = offset < 0 ? trackNear + offset : trackNear + slider.trackHeight() + offset;
        QList<int> columns = inkedColumns(scan, row);
        // The handle at the minimum covers that tick and reaches into the row.
        columns.removeIf(
            [&](int x) { return qAbs(x - slider.valueToPixelPos(0)) <= slider.handleSize() / 2 + 1; });
        return columns;
    };

    // Ticks depend on the hover ratio and must leave no ink at 0.1. Setting the ratio directly
    // skips the animation.
    slider.setHoverRatio(0.1);
    QVERIFY(tickRow(render(slider)).isEmpty());

    slider.setHoverRatio(1.0);
    const QList<int> inked = tickRow(render(slider));
    // A tick wherever a multiple of the interval maps, and nowhere else.
    for (int value = 10; value <= 100; value += 10) {
        const int at = slider.valueToPixelPos(value);
        QVERIFY2(inked.contains(at), qPrintable(QStringLiteral("no tick at %1 for %2").arg(at).arg(value)));
    }
    for (int x : inked) {
        // A tick is two columns wide: the nearer one can map to the value next to the multiple.
        const int value = qRound(slider.pixelPosToRangeValue(x) / 10.0) * 10;
        // The tick for 10 is at 16 + 19.2, rounded to 35. Column 34 stands for about 9.4, which
        // still rounds to 10, and is one pixel away, so it passes; ink half-way between two ticks
        // fails.
        QVERIFY2(qAbs(slider.valueToPixelPos(value) - x) <= 1, qPrintable(QString::number(x)));
    }

    slider.setTickPosition(QSlider::NoTicks);
    QVERIFY(tickRow(render(slider)).isEmpty());
}

void SliderTest::fillRunsFromMinimumToHandle_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("ltr") << false << true;
    QTest::newRow("rtl") << true << true;
    QTest::newRow("disabled") << false << false;
}

void SliderTest::fillRunsFromMinimumToHandle()
{
    QFETCH(bool, rightToLeft);
    QFETCH(bool, enabled);

    Slider slider;
    slider.resize(224, 24);
    slider.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    slider.setEnabled(enabled);
    slider.setRange(0, 100);
    slider.setValue(50);
    const VeloraElement::Colors colors = slider.themeColors();
    const QColor rail = enabled ? colors.strokeStrong : colors.textDisabled;
    // The fill is painted over the rail, not in place of it, so a translucent accent lets the rail
    // show through and the expected colour has to be mixed.
    const QColor fill = layered(rail, enabled ? colors.accentDefault : colors.accentDisabled);

    const QImage image = render(slider);
    const int y = slider.height() / 2;
    const int minimumEnd = slider.valueToPixelPos(0);
    const int maximumEnd = slider.valueToPixelPos(100);
    // Sampling half-way keeps clear of the handle. Left to right the ends are 16 and 208 and the
    // handle is at 112, so the samples are columns 64 and 160; right to left the ends trade places
    // and so do the samples.
    const int towardsMinimum = (minimumEnd + slider.valueToPixelPos(50)) / 2;
    const int towardsMaximum = (maximumEnd + slider.valueToPixelPos(50)) / 2;
    QVERIFY2(closeTo(image.pixelColor(towardsMinimum, y), fill),
        qPrintable(image.pixelColor(towardsMinimum, y).name()));
    QVERIFY2(closeTo(image.pixelColor(towardsMaximum, y), rail),
        qPrintable(image.pixelColor(towardsMaximum, y).name()));
    // The handle: a solid disc with the dot in the middle.
    const QColor dot = layered(colors.bgSolid, enabled ? colors.accentDefault : colors.textDisabled);
    QVERIFY(closeTo(image.pixelColor(slider.valueToPixelPos(50), y), dot));
    // 7 px from the centre is inside the handle's 10 px radius and must already be outside the
    // dot.
    QVERIFY(closeTo(image.pixelColor(slider.valueToPixelPos(50) + 7, y), colors.bgSolid));

    // An empty range has no fill: the handle sits at the start and the rail shows everywhere else.
    slider.setRange(5, 5);
    const QImage empty = render(slider);
    QVERIFY(closeTo(empty.pixelColor(slider.width() / 2, y), rail));
}

void SliderTest::themeChangeRepaints()
{
    Slider slider;
    slider.resize(224, 24);
    slider.setValue(0);
    // Value 75 is at column 160, well away from the handle at 16, so the sample is unfilled rail.
    // The same slider is rendered twice: colours kept from the first render would fail the checks
    // on the second.
    const int x = slider.valueToPixelPos(75);
    const QColor lightRail = render(slider).pixelColor(x, 12);
    VeloraElement::setTheme(VeloraElement::Theme::Dark);
    const QColor darkRail = render(slider).pixelColor(x, 12);
    QVERIFY(closeTo(darkRail, slider.themeColorsRef().strokeStrong));
    QVERIFY(lightRail != darkRail);
}

void SliderTest::partsStandOutFromThePage_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("page");
    for (const auto &[name, theme] : { std::pair { "light", VeloraElement::Theme::Light },
             std::pair { "dark", VeloraElement::Theme::Dark },
             std::pair { "high contrast", VeloraElement::Theme::HighContrast } }) {
        QTest::newRow(qPrintable(QStringLiteral("%1 on canvas").arg(QLatin1String(name)))) << int(theme)
                                                                                           << QStringLiteral("bgCanvas");
        QTest::newRow(qPrintable(QStringLiteral("%1 on layer").arg(QLatin1String(name)))) << int(theme)
                                                                                          << QStringLiteral("bgLayer");
    }
}

void SliderTest::partsStandOutFromThePage()
{
    QFETCH(int, theme);
    QFETCH(QString, page);
    VeloraElement::setTheme(VeloraElement::Theme(theme));
    Slider slider;
    slider.resize(224, 24);
    slider.setRange(0, 100);
    slider.setValue(50);
    const VeloraElement::Colors colors = slider.themeColors();
    const QColor background = page == QLatin1String("bgLayer") ? colors.bgLayer : colors.bgCanvas;
    // Starts from the page colour, where render() starts from transparency, because contrast is
    // judged on the pixels as they look once mixed with the page. The slider is captured by
    // reference, so the lambda serves the enabled and the disabled state.
    const auto onPage = [&slider, &background] {
        QImage image(slider.size(), QImage::Format_ARGB32);
        image.fill(background);
        slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const int y = slider.height() / 2;
    const int filled = (slider.valueToPixelPos(0) + slider.valueToPixelPos(50)) / 2;
    const int empty = (slider.valueToPixelPos(100) + slider.valueToPixelPos(50)) / 2;
    const auto ratio = [&background](const QImage &image, int x, int y) {
        return zuzezuza::test::contrastRatio(image.pixelColor(x, y), background, background);
    };

    // The unfilled rail is the slider's boundary: at the minimum it is all there is beside the handle.
    const QImage enabled = onPage();
    const double enabledRail = ratio(enabled, empty, y);
    const double enabledFill = ratio(enabled, filled, y);
    QVERIFY2(enabledRail >= 3.0, qPrintable(QString::number(enabledRail)));

    // Disabled, no part stands out more than it does enabled: neither the rail nor the fill.
    slider.setEnabled(false);
    const QImage disabled = onPage();
    const double disabledRail = ratio(disabled, empty, y);
    const double disabledFill = ratio(disabled, filled, y);
    QVERIFY2(disabledRail > 1.2 && disabledRail < enabledRail,
        qPrintable(QStringLiteral("rail %1 vs %2").arg(disabledRail).arg(enabledRail)));
    QVERIFY2(disabledFill < enabledFill, qPrintable(QStringLiteral("fill %1 vs %2").arg(disabledFill).arg(enabledFill)));
    // Nor does the filled part stand out from the rail more than an enabled one's does.
    const double enabledStep = zuzezuza::test::contrastRatio(enabled.pixelColor(filled, y), enabled.pixelColor(empty, y));
    // Measured between fill and rail themselves, since both could fade against the page while the
    // step between them grew.
    const double disabledStep = zuzezuza::test::contrastRatio(disabled.pixelColor(filled, y), disabled.pixelColor(empty, y));
    QVERIFY2(disabledStep <= enabledStep, qPrintable(QStringLiteral("step %1 vs %2").arg(disabledStep).arg(enabledStep)));
}

void SliderTest::focusRingLeavesTheHandleWhole_data()
{
    zuzezuza::test::addThemeScaleRows();
}

// The ring round a slider at its size hint hides nothing of it: the handle stays whole at both ends of
// the travel, its disc and outline included, and so do the rail and the ticks. Laid along the edge of a
// slider only as thick as its handle, the ring cut the handle's outline flat and ran into its disc.
void SliderTest::focusRingLeavesTheHandleWhole()
{
    const zuzezuza::test::ThemeScaleRow row;
    // An animation still running between the two renders could count as a difference made by the
    // ring.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    const QColor page = zuzezuza::test::toggles::pageColour(QStringLiteral("bgCanvas"));
    for (const Qt::Orientation orientation : { Qt::Horizontal, Qt::Vertical }) {
        auto *slider = new Slider(orientation);
        slider->setRange(0, 100);
        slider->setTickInterval(10);
        slider->setTickPosition(QSlider::TicksBothSides);
        // This leaves 6 px on either side of the 20 px handle, which is all the room the ring has.
        slider->resize(slider->sizeHint());
        zuzezuza::test::toggles::FocusHost host(slider);
        // Keyboard focus needs an active window; an exposed one is not enough.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        // Ticks show only while hovered: set once the window's own pointer events are past.
        slider->setHoverRatio(1.0);
        for (const int value : { 0, 100 }) {
            slider->setValue(value);
            const auto [bare, ringed] = host.renderBeforeAndAfterTab(*slider, page, row.scale);
            QVERIFY(slider->hasFocus());
            // Without this check a ring that was never drawn would pass the next one.
            QVERIFY(!zuzezuza::test::differingPixels(bare, ringed).isEmpty());
            const QList<QPoint> hidden = zuzezuza::test::inkChanged(bare, ringed, page);
            // value(0) returns a null point for an empty list, where at(0) would assert, so the
            // message can be built even if the check passes.
            QVERIFY2(hidden.isEmpty(),
                qPrintable(
                    QStringLiteral("%1 at %2: the ring covers %3 pixels of the slider, the first at (%4, %5)")
                        .arg(orientation == Qt::Horizontal ? "horizontal" : "vertical")
                        .arg(value)
                        .arg(hidden.size())
                        .arg(hidden.value(0).x())
                        .arg(hidden.value(0).y())));
        }
    }
}

void SliderTest::pressJumpsAndDragShowsValueTip()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    QWidget window;
    window.setGeometry(200, 200, 300, 100);
    auto *slider = new Slider(&window);
    slider->setGeometry(38, 38, 224, 24);
    slider->setRange(0, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy values(slider, &QAbstractSlider::valueChanged);
    QSignalSpy pressed(slider, &QAbstractSlider::sliderPressed);

    // Value 70 is at 16 + 134.4, rounded to 150. The press lands at y = 3, 9 px off the centre
    // line, so only the coordinate along the slider may pick the value, and the value must get
    // there in one change, not by page steps.
    const int at70 = slider->valueToPixelPos(70);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(at70, 3));
    QCOMPARE(slider->value(), 70);
    QVERIFY(slider->isSliderDown());
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(values.count(), 1);
    QCOMPARE(slider->pressRatio(), 1.0);

    ToolTip *tip = shownValueTip();
    QVERIFY(tip);
    QCOMPARE(tip->text(), QStringLiteral("70"));
    // Centred above the handle, clear of it by the medium spacing.
    const QPoint handle = slider->mapToGlobal(QPoint(at70, slider->height() / 2));
    QCOMPARE(tip->x(), handle.x() - tip->width() / 2);
    // The tip's bottom edge is 22 px above the handle centre: the 10 px radius and a gap of 12.
    QCOMPARE(tip->y() + tip->height(), handle.y() - 12 - 10);

    const int at20 = slider->valueToPixelPos(20);
    // y = 40 is below the 24 px slider: the drag goes on outside the widget, and the same tip
    // object follows it.
    QTest::mouseMove(slider, QPoint(at20, 40));
    QCOMPARE(slider->value(), 20);
    QCOMPARE(tip->text(), QStringLiteral("20"));
    QCOMPARE(tip->x(), slider->mapToGlobal(QPoint(at20, 0)).x() - tip->width() / 2);

    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(at20, 40));
    QVERIFY(!slider->isSliderDown());
    QCOMPARE(slider->pressRatio(), 0.0);
    // The tip may take a few turns of the event loop to hide, whereas the press ratio and the
    // slider state are due at once.
    QTRY_VERIFY(!tip->isVisible());
    QCOMPARE(slider->value(), 20);
}

void SliderTest::valueTipFollowsHandleWithTrackingOff()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    QWidget window;
    window.setGeometry(200, 200, 300, 100);
    auto *slider = new Slider(&window);
    slider->setGeometry(38, 38, 224, 24);
    slider->setRange(0, 100);
    slider->setValue(10);
    // Without tracking, value() keeps 10 until the release and only sliderPosition() moves. A tip
    // fed from value() would show 10 and stay at the old place, so its text and x are checked
    // while the button is still down.
    slider->setTracking(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const int at80 = slider->valueToPixelPos(80);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(at80, 12));
    ToolTip *tip = shownValueTip();
    QVERIFY(tip);
    QCOMPARE(tip->text(), QStringLiteral("80"));
    QCOMPARE(tip->x(), slider->mapToGlobal(QPoint(at80, 0)).x() - tip->width() / 2);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(at80, 12));
    QCOMPARE(slider->value(), 80);
}

void SliderTest::verticalValueTipSitsBesideHandle()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    QWidget window;
    window.setGeometry(200, 200, 100, 300);
    auto *slider = new Slider(Qt::Vertical, &window);
    slider->setGeometry(38, 38, 24, 224);
    slider->setRange(0, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const int at25 = slider->valueToPixelPos(25);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(12, at25));
    QCOMPARE(slider->value(), 25);
    ToolTip *tip = shownValueTip();
    QVERIFY(tip);
    const QPoint handle = slider->mapToGlobal(QPoint(slider->width() / 2, at25));
    // To the right of the handle by the same 22 px from its centre, and level with it; 25 lies at
    // y = 208 - 48 = 160.
    QCOMPARE(tip->x(), handle.x() + 12 + 10);
    QCOMPARE(tip->y(), handle.y() - tip->height() / 2);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(12, at25));
}

void SliderTest::otherButtonsAreIgnored()
{
    Slider slider;
    slider.resize(224, 24);
    slider.setRange(0, 100);
    QSignalSpy pressed(&slider, &QAbstractSlider::sliderPressed);

    // Built by hand and not with QTest::mousePress(), because the accept flag has to be read
    // afterwards. An ignored press can travel on to a parent widget.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(slider.valueToPixelPos(60), 12),
        slider.mapToGlobal(QPointF(slider.valueToPixelPos(60), 12)), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(&slider, &press);
    QVERIFY(!press.isAccepted());
    QCOMPARE(slider.value(), 0);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(!slider.isSliderDown());
    QVERIFY(!shownValueTip());

    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 12), slider.mapToGlobal(QPointF(10, 12)),
        Qt::RightButton, Qt::NoButton, {});
    QApplication::sendEvent(&slider, &release);
    QVERIFY(!release.isAccepted());

    // Moving without a press does nothing either.
    QTest::mouseMove(&slider, QPoint(slider.valueToPixelPos(90), 12));
    QCOMPARE(slider.value(), 0);
}

void SliderTest::hoverAndPressAnimate()
{
    Slider slider;
    slider.resize(224, 24);
    sendEnter(&slider);
    // Read before the event loop runs again, when the enter event has only started the animation;
    // the retry below then lets it run to the end.
    QCOMPARE(slider.hoverRatio(), 0.0);
    QTRY_COMPARE(slider.hoverRatio(), 1.0);
    sendLeave(&slider);
    QTRY_COMPARE(slider.hoverRatio(), 0.0);

    // While dragging, leaving keeps the hover look.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    // With motion disabled the ratios must reach their targets inside the event handlers, so plain
    // comparisons are enough.
    sendEnter(&slider);
    QCOMPARE(slider.hoverRatio(), 1.0);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(50, 12));
    QCOMPARE(slider.pressRatio(), 1.0);
    sendLeave(&slider);
    QCOMPARE(slider.hoverRatio(), 1.0);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(50, 12));
    QCOMPARE(slider.pressRatio(), 0.0);
}

void SliderTest::releaseOutsideShrinksTheDot_data()
{
    QTest::addColumn<bool>("outside");

    QTest::newRow("inside") << false;
    QTest::newRow("outside") << true;
}

void SliderTest::releaseOutsideShrinksTheDot()
{
    QFETCH(bool, outside);

    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    QWidget window;
    window.setGeometry(200, 200, 300, 100);
    auto *slider = new Slider(&window);
    slider->setGeometry(38, 38, 224, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    sendEnter(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(50, 12));
    const QPoint releaseAt = outside ? QPoint(50, 80) : QPoint(60, 12);
    // The real cursor goes to the release point too, so event and cursor agree whichever the
    // slider reads. (50, 80) is below the 24 px slider. The test sends no leave event, so the
    // release itself has to drop the hover look; after a release inside, the look stays.
    QCursor::setPos(slider->mapToGlobal(releaseAt));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, releaseAt);
    QCOMPARE(slider->hoverRatio(), outside ? 0.0 : 1.0);
}

void SliderTest::keyboardAndWheelShowNoTip()
{
    QWidget window;
    auto *slider = new Slider(&window);
    slider->setRange(0, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    slider->setFocus();
    QSignalSpy values(slider, &QAbstractSlider::valueChanged);

    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_PageUp);
    // From 0, a single step of 1 and a page step of 10 give 11, in two separate changes.
    QCOMPARE(slider->value(), 11);
    QCOMPARE(values.count(), 2);

    // A delta of 120 is one notch of an ordinary wheel. How far that moves the value depends on
    // the application's scroll lines setting, so only the fact of a change is checked.
    QWheelEvent wheel(QPointF(10, 10), slider->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    QVERIFY(slider->value() != 11);
    QVERIFY(!shownValueTip());
}

void SliderTest::valueTipGoesWithTheSlider()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    auto *slider = new Slider;
    slider->resize(224, 24);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(50, 12));
    QPointer<ToolTip> tip = shownValueTip();
    QVERIFY(tip);
    QVERIFY(tip->isWindow());
    // Without a parent no QObject tree deletes the tip, so it must go as part of the slider's own
    // destruction. The pointer is read right after the delete, so a deferred deletion would fail.
    QCOMPARE(tip->parent(), nullptr);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(50, 12));
    QVERIFY(!tip.isNull());
    delete slider;
    QVERIFY(tip.isNull());
}

void SliderTest::valueTipDeletedFirst_data()
{
    QTest::addColumn<bool>("whileShown");
    QTest::addColumn<bool>("allWindows");
    QTest::newRow("hidden tip") << false << false;
    QTest::newRow("shown tip") << true << false;
    QTest::newRow("every window but the slider's") << false << true;
}

// The tip is a top-level window: applications delete those, and may do so before the slider.
void SliderTest::valueTipDeletedFirst()
{
    QFETCH(bool, whileShown);
    QFETCH(bool, allWindows);
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    auto window = std::make_unique<QWidget>();
    auto *slider = new Slider(window.get());
    slider->setGeometry(0, 0, 224, 24);
    window->show();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(50, 12));
    QPointer<ToolTip> tip = shownValueTip();
    QVERIFY(tip);
    // After a release the tip is deleted while hidden; without one it is deleted in the middle of
    // a drag.
    if (!whileShown)
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(50, 12));
    if (allWindows) {
        // Guarded: a window may own another one in the list.
        QList<QPointer<QWidget>> windows;
        for (QWidget *other : QApplication::topLevelWidgets())
            windows.append(other);
        // Deleting one window can destroy others in the list; their guards turn null, and deleting
        // null does nothing. The slider's own window has to survive, as the slider is used below.
        for (const QPointer<QWidget> &other : std::as_const(windows)) {
            if (other != window.get())
                delete other.data();
        }
    } else {
        delete tip.data();
    }
    QVERIFY(tip.isNull());
    // A drag that goes on moves no deleted tip; the next press builds a new one.
    QTest::mouseMove(slider, QPoint(80, 12));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(80, 12));
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(120, 12));
    tip = shownValueTip();
    QVERIFY(tip);
    // No range was set here, so the text is compared with whatever value the press at 120
    // produced.
    QCOMPARE(tip->text(), QString::number(slider->value()));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(120, 12));
    // The slider goes as a child of the window and must take the second tip with it, just as it
    // would the first.
    window.reset();
    QVERIFY(tip.isNull());
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here, after the
// class.
ZUZEZUZA_TEST(SliderTest);
#include "tst_slider.moc"
