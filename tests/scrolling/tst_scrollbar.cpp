#include "ImageComparison.h"
#include "ScreenComparison.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "core/VeloraElement.h"
#include "scrolling/ScrollBar.h"
#include "scrolling/ScrollBar_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QStyleOptionSlider>

#include <limits>

using velora::MotionPolicy;
using velora::scrolling::ScrollBar;

namespace {

int maxAlpha(const QImage &image, const QRect &area)
{
    int alpha = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
    return alpha;
}

QImage renderBar(ScrollBar &bar)
{
    QImage image(bar.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void enter(ScrollBar &bar)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), bar.mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(&bar, &event);
}

void leave(ScrollBar &bar)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&bar, &event);
}

QTimer *hideTimer(ScrollBar &bar)
{
    return bar.findChild<QTimer *>();
}

QPropertyAnimation *fade(ScrollBar &bar)
{
    return bar.findChild<QPropertyAnimation *>();
}

bool fadingOut(ScrollBar &bar)
{
    return fade(bar)->endValue().toDouble() == 0.0;
}

/// A window whose background varies from pixel to pixel, so that any difference in blending shows, with a
/// bar at a fractional thumb position over it.
struct PatternWindow
{
    QWidget window;
    ScrollBar *bar = nullptr;

    explicit PatternWindow(Qt::Orientation orientation = Qt::Vertical)
    {
        QImage tile(37, 23, QImage::Format_RGB32);
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x)
                tile.setPixel(x, y, qRgb((x * 7) % 256, (y * 11) % 256, (x * y) % 256));
        QPalette palette = window.palette();
        palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(tile)));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        bar = new ScrollBar(orientation, &window);
        bar->setRange(0, 997);
        bar->setPageStep(113);
        bar->setValue(333);
        bar->setGeometry(orientation == Qt::Vertical ? QRect(100, 10, 7, 200) : QRect(10, 100, 200, 7));
        window.resize(220, 220);
    }

    /// Whether the screen holds what a repaint of the whole window gives.
    bool showsAFreshPaint()
    {
        const QImage shown = zuzezuza::test::onScreen(&window);
        window.repaint();
        return shown == zuzezuza::test::onScreen(&window);
    }
};

/// Delivers the pending paints and nothing driven by timers.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace

class ScrollBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void defaults();
    void opacityIsClamped_data();
    void opacityIsClamped();
    void thicknessDrivesTheSizeHint();
    void thumbGeometry_data();
    void thumbGeometry();
    void valueChangeShowsAVisibleBarAndHidesItAgain();
    void hoverAndPressNeedAnEnabledRange_data();
    void hoverAndPressNeedAnEnabledRange();
    void hoverKeepsTheBarPastTheTimer();
    void paintsThumbAndHoverTrack();
    void valueChangesRepaintTheThumb_data();
    void valueChangesRepaintTheThumb();
    void runOfValueChangesKeepsTheFadeTiming();
    void opacityRepaintsOnlyWhenThePixelsChange_data();
    void opacityRepaintsOnlyWhenThePixelsChange();
    void repaintBeneathAwayFromTheThumb_data();
    void repaintBeneathAwayFromTheThumb();
};

void ScrollBarTest::init()
{
    // Fades jump to their end so that opacity can be read right after a trigger.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
}

void ScrollBarTest::cleanup()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void ScrollBarTest::defaults()
{
    ScrollBar vertical;
    QCOMPARE(vertical.orientation(), Qt::Vertical);
    QCOMPARE(vertical.thickness(), 7);
    QCOMPARE(vertical.opacity(), 0.0);
    QCOMPARE(vertical.contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(vertical.testAttribute(Qt::WA_Hover));
    QVERIFY(!vertical.autoFillBackground());
    QCOMPARE(hideTimer(vertical)->interval(), 500);

    // A new bar paints nothing visible.
    ScrollBar horizontal(Qt::Horizontal);
    horizontal.setRange(0, 100);
    horizontal.resize(200, 7);
    QCOMPARE(maxAlpha(renderBar(horizontal), horizontal.rect()), 0);
}

void ScrollBarTest::opacityIsClamped_data()
{
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("stored");
    QTest::newRow("above one") << 1.7 << 1.0;
    QTest::newRow("negative") << -3.0 << 0.0;
    QTest::newRow("inside") << 0.25 << 0.25;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void ScrollBarTest::opacityIsClamped()
{
    QFETCH(double, input);
    QFETCH(double, stored);
    ScrollBar bar;
    bar.setOpacity(0.5);
    bar.setOpacity(input);
    QCOMPARE(bar.opacity(), stored);
}

void ScrollBarTest::thicknessDrivesTheSizeHint()
{
    ScrollBar vertical;
    QSignalSpy spy(&vertical, &ScrollBar::thicknessChanged);
    vertical.setThickness(7);
    QCOMPARE(spy.count(), 0);
    vertical.setThickness(10);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(vertical.sizeHint().width(), 10);
    QCOMPARE(vertical.minimumSizeHint(), vertical.sizeHint());

    ScrollBar horizontal(Qt::Horizontal);
    horizontal.setThickness(12);
    QCOMPARE(horizontal.sizeHint().height(), 12);
}

void ScrollBarTest::thumbGeometry_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("upsideDown");
    QTest::addColumn<QRectF>("thumb");

    // 104 px leave 101 px (and 7 px leave 4): half a pixel of inset and a margin on each end.
    QTest::newRow("short thumb raised to 16")
        << int(Qt::Vertical) << QSize(7, 104) << 1000 << 100 << 0 << false << false << QRectF(1.5, 1.5, 4, 16);
    QTest::newRow("at the maximum")
        << int(Qt::Vertical) << QSize(7, 104) << 1000 << 100 << 1000 << false << false << QRectF(1.5, 86.5, 4, 16);
    QTest::newRow("proportional")
        << int(Qt::Vertical) << QSize(7, 104) << 101 << 101 << 0 << false << false << QRectF(1.5, 1.5, 4, 50.5);
    QTest::newRow("empty range fills the length")
        << int(Qt::Vertical) << QSize(7, 104) << 0 << 10 << 0 << false << false << QRectF(1.5, 1.5, 4, 101);
    QTest::newRow("page step 0 counts as 1")
        << int(Qt::Vertical) << QSize(7, 104) << 1 << 0 << 0 << false << false << QRectF(1.5, 1.5, 4, 50.5);
    QTest::newRow("page step 1 the same")
        << int(Qt::Vertical) << QSize(7, 104) << 1 << 1 << 0 << false << false << QRectF(1.5, 1.5, 4, 50.5);
    QTest::newRow("vertical upside down")
        << int(Qt::Vertical) << QSize(7, 104) << 1000 << 100 << 0 << false << true << QRectF(1.5, 86.5, 4, 16);
    QTest::newRow("horizontal")
        << int(Qt::Horizontal) << QSize(104, 7) << 1000 << 100 << 0 << false << false << QRectF(1.5, 1.5, 16, 4);
    QTest::newRow("right to left starts at the right")
        << int(Qt::Horizontal) << QSize(104, 7) << 1000 << 100 << 0 << true << false << QRectF(86.5, 1.5, 16, 4);
    QTest::newRow("right to left and upside down start at the left")
        << int(Qt::Horizontal) << QSize(104, 7) << 1000 << 100 << 0 << true << true << QRectF(1.5, 1.5, 16, 4);
    QTest::newRow("no length left")
        << int(Qt::Vertical) << QSize(7, 3) << 100 << 10 << 0 << false << false << QRectF();
}

void ScrollBarTest::thumbGeometry()
{
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(int, maximum);
    QFETCH(int, pageStep);
    QFETCH(int, position);
    QFETCH(bool, rightToLeft);
    QFETCH(bool, upsideDown);
    QFETCH(QRectF, thumb);

    QStyleOptionSlider option;
    option.orientation = Qt::Orientation(orientation);
    option.minimum = 0;
    option.maximum = maximum;
    option.pageStep = pageStep;
    option.sliderPosition = position;
    option.upsideDown = upsideDown;
    option.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    const QRectF track = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF result = velora::scrolling::detail::overlayThumbRect(track, option, 16, QMargins(1, 1, 1, 1));
    if (thumb.isNull()) {
        QVERIFY(result.isEmpty());
        return;
    }
    QCOMPARE(result, thumb);
}

void ScrollBarTest::valueChangeShowsAVisibleBarAndHidesItAgain()
{
    ScrollBar bar;
    bar.setRange(0, 100);
    bar.setValue(10);
    QCOMPARE(bar.opacity(), 0.0); // hidden widgets do not fade in

    bar.resize(7, 100);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setValue(20);
    QCOMPARE(bar.opacity(), 1.0);
    QVERIFY(hideTimer(bar)->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(bar.opacity(), 0.0, 2000);
}

void ScrollBarTest::hoverAndPressNeedAnEnabledRange_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("press");
    QTest::addColumn<double>("opacity");
    QTest::newRow("hover with a range") << true << 100 << false << 1.0;
    QTest::newRow("press with a range") << true << 100 << true << 1.0;
    QTest::newRow("hover, empty range") << true << 0 << false << 0.0;
    QTest::newRow("press, empty range") << true << 0 << true << 0.0;
    QTest::newRow("hover, disabled") << false << 100 << false << 0.0;
}

void ScrollBarTest::hoverAndPressNeedAnEnabledRange()
{
    QFETCH(bool, enabled);
    QFETCH(int, maximum);
    QFETCH(bool, press);
    QFETCH(double, opacity);
    ScrollBar bar;
    bar.setRange(0, maximum);
    bar.setEnabled(enabled);
    bar.resize(7, 100);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    if (press)
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(3, 90));
    else
        enter(bar);
    QCOMPARE(bar.opacity(), opacity);
}

void ScrollBarTest::hoverKeepsTheBarPastTheTimer()
{
    ScrollBar bar;
    bar.setRange(0, 100);
    bar.resize(7, 100);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    enter(bar);
    QCOMPARE(bar.opacity(), 1.0);
    QTRY_VERIFY_WITH_TIMEOUT(!hideTimer(bar)->isActive(), 2000);
    QCOMPARE(bar.opacity(), 1.0);

    // Leaving only repaints: the bar stays until the next trigger starts a new period.
    leave(bar);
    QCOMPARE(bar.opacity(), 1.0);
    QVERIFY(!hideTimer(bar)->isActive());
    bar.setValue(50);
    QTRY_COMPARE_WITH_TIMEOUT(bar.opacity(), 0.0, 2000);
}

void ScrollBarTest::paintsThumbAndHoverTrack()
{
    ScrollBar bar;
    bar.setRange(0, 1000);
    bar.setPageStep(100);
    bar.resize(7, 104);
    bar.setOpacity(1.0);
    const auto &colors = bar.themeColorsRef();

    // At rest: the thumb in the tertiary text colour, nothing below it.
    QImage rest = renderBar(bar);
    const QColor thumb = QColor::fromRgba(rest.pixel(3, 8));
    QVERIFY(qAbs(thumb.red() - colors.textTertiary.red()) <= 2);
    QVERIFY(thumb.alphaF() >= 0.37);
    QCOMPARE(maxAlpha(rest, QRect(0, 40, 7, 60)), 0);

    // Hovered: a faint track along the whole bar and the stronger secondary thumb.
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    enter(bar);
    QImage hovered = renderBar(bar);
    const int trackAlpha = qAlpha(hovered.pixel(3, 60));
    QVERIFY(trackAlpha > 0);
    QVERIFY(trackAlpha <= 52);
    QVERIFY(qAlpha(hovered.pixel(3, 8)) >= int(0.62 * 255) - 1);
}

void ScrollBarTest::valueChangesRepaintTheThumb_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("hovered");
    QTest::newRow("vertical") << int(Qt::Vertical) << false << false;
    QTest::newRow("horizontal, right to left") << int(Qt::Horizontal) << true << false;
    QTest::newRow("hovered, with its track") << int(Qt::Vertical) << false << true;
}

// A value change repaints the thumb where it was and where it goes (the whole bar while the track
// shows), and the screen then holds what a paint of everything gives: no trail of an old thumb, also
// after changes that move the thumb by less than a pixel or that change the range.
void ScrollBarTest::valueChangesRepaintTheThumb()
{
    QFETCH(int, orientation);
    QFETCH(bool, rightToLeft);
    QFETCH(bool, hovered);
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(40, 120, 200));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto *bar = new ScrollBar(Qt::Orientation(orientation), &window);
    bar->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    bar->setRange(0, 1000);
    bar->setPageStep(100);
    const bool vertical = orientation == Qt::Vertical;
    bar->setGeometry(vertical ? QRect(100, 10, 7, 200) : QRect(10, 100, 200, 7));
    window.resize(220, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (hovered)
        enter(*bar);
    bar->setValue(10);
    settle();
    QCOMPARE(bar->opacity(), 1.0);

    zuzezuza::test::PaintRecorder recorder;
    bar->installEventFilter(&recorder);
    struct Step
    {
        int value;
        int maximum;
    };
    // Far, a fraction of a pixel, back, to the end, and within a new range.
    const Step steps[]
        = { { 400, 1000 }, { 401, 1000 }, { 120, 1000 }, { 1000, 1000 }, { 150, 300 }, { 0, 300 } };
    for (const Step &step : steps) {
        const bool rangeChange = step.maximum != bar->maximum();
        recorder.painted = QRegion();
        bar->setMaximum(step.maximum);
        bar->setValue(step.value);
        settle();
        if (hovered || rangeChange) {
            QCOMPARE(recorder.painted, QRegion(bar->rect()));
        } else {
            // The thumb where it was and where it is, each with its antialiased edges; never the
            // 200 px of the track.
            const double thumb = std::max(16.0, 197.0 * bar->pageStep() / (bar->pageStep() + bar->maximum()));
            for (const QRect &part : recorder.painted) {
                QVERIFY2((vertical ? part.height() : part.width()) <= 2 * thumb + 2,
                    qPrintable(QStringLiteral("repainted %1 for value %2")
                                   .arg(QDebug::toString(part))
                                   .arg(step.value)));
            }
        }
        QCOMPARE(
            zuzezuza::test::maxChannelDifference(zuzezuza::test::onScreen(&window), window.grab().toImage()),
            0);
    }
}

// The bar stays shown through a run of value changes and fades out the same 500 ms after the last of
// them; a change during the fade-out brings it back. Changes faster than the animation frames find the
// fade-in just started from the same opacity: it keeps running from its start while each change moves the
// fade-out back; a change after the fade has moved starts it again from where it is.
void ScrollBarTest::runOfValueChangesKeepsTheFadeTiming()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    ScrollBar bar;
    bar.setRange(0, 100);
    bar.resize(7, 100);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setValue(1);
    QPropertyAnimation *animation = fade(bar);
    QCOMPARE(animation->endValue().toDouble(), 1.0);
    for (int value = 2; value < 6; ++value) {
        bar.setValue(value);
        QCOMPARE(animation->state(), QAbstractAnimation::Running);
        QCOMPARE(animation->startValue().toDouble(), 0.0);
        QCOMPARE(animation->endValue().toDouble(), 1.0);
        QVERIFY(hideTimer(bar)->isActive());
        QVERIFY(hideTimer(bar)->remainingTime() > 400);
    }
    // A frame of the fade has run.
    animation->setCurrentTime(40);
    const double reached = bar.opacity();
    QVERIFY(reached > 0.0 && reached < 1.0);
    bar.setValue(0);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    QCOMPARE(animation->startValue().toDouble(), reached);
    QCOMPARE(animation->currentTime(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(bar.opacity(), 1.0, 2000);

    QElapsedTimer sinceLast;
    for (int value = 2; value < 8; ++value) {
        bar.setValue(value);
        sinceLast.start();
        QCOMPARE(bar.opacity(), 1.0);
        QVERIFY(!fadingOut(bar));
        QVERIFY(hideTimer(bar)->isActive());
        QVERIFY(hideTimer(bar)->remainingTime() > 400);
        // No wait between changes: a loaded machine must not let the hide timer run out mid-run.
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY_WITH_TIMEOUT(fadingOut(bar), 3000);
    // A coarse timer may fire up to 5 % early.
    QVERIFY2(sinceLast.elapsed() >= 475, qPrintable(QString::number(sinceLast.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(bar.opacity(), 0.0, 2000);

    // Fully shown with the fade-out just begun: a change must turn it round.
    bar.setValue(10);
    QTRY_COMPARE_WITH_TIMEOUT(bar.opacity(), 1.0, 2000);
    QVERIFY(QMetaObject::invokeMethod(hideTimer(bar), "timeout"));
    QVERIFY(fadingOut(bar));
    QCOMPARE(bar.opacity(), 1.0);
    bar.setValue(20);
    QCOMPARE(fade(bar)->endValue().toDouble(), 1.0);
    QVERIFY(hideTimer(bar)->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(bar.opacity(), 1.0, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(bar.opacity(), 0.0, 3000);
}

void ScrollBarTest::opacityRepaintsOnlyWhenThePixelsChange_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<bool>("hovered");
    QTest::newRow("light") << int(velora::VeloraElement::Theme::Light) << false;
    QTest::newRow("dark, hovered") << int(velora::VeloraElement::Theme::Dark) << true;
    QTest::newRow("high contrast") << int(velora::VeloraElement::Theme::HighContrast) << false;
}

// A fade moves the opacity in steps far finer than the painted pixels can show. A change that paints the
// same pixels is not repainted, and the screen holds what a fresh paint gives after every change, also
// across the edges of the painted steps and at the ends of the fade.
void ScrollBarTest::opacityRepaintsOnlyWhenThePixelsChange()
{
    QFETCH(int, theme);
    QFETCH(bool, hovered);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme(theme));
    PatternWindow fixture;
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    ScrollBar *bar = fixture.bar;
    if (hovered)
        enter(*bar);
    bar->setOpacity(0.5);
    settle();

    zuzezuza::test::PaintRecorder recorder;
    bar->installEventFilter(&recorder);
    const double step = 1.0 / 256;
    const double opacities[] = { 0.5 + 0.3 * step, 0.5 + 0.99 * step, 0.5 + step, 0.5 + step - 1e-9,
        0.5 + 1.5 * step, 0.75, 0.9999, 1.0 - 1e-9, 1.0, 0.2 * step, 0.9 * step, 0.0, step, 0.0 };
    int unpainted = 0;
    for (const double opacity : opacities) {
        recorder.painted = QRegion();
        bar->setOpacity(opacity);
        settle();
        unpainted += recorder.painted.isEmpty() ? 1 : 0;
        QVERIFY(fixture.showsAFreshPaint());
    }
    // Within the step before: 0.3 and 0.99 of a step on from 0.5, 1 - 1e-9 after 0.9999, and 0.9 of the
    // first step and 0 after 0.2 of it.
    QCOMPARE(unpainted, 5);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
}

void ScrollBarTest::repaintBeneathAwayFromTheThumb_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("hovered");
    for (const qreal scale : { 1.0, 1.25, 1.5, 2.0 }) {
        QTest::addRow("vertical at %g", scale) << int(Qt::Vertical) << scale << false;
        QTest::addRow("horizontal at %g", scale) << int(Qt::Horizontal) << scale << false;
    }
    QTest::newRow("hovered, with its track") << int(Qt::Vertical) << qreal(1.5) << true;
}

// Something beneath the bar repaints a band that ends just before the thumb's pixels (or starts just
// after them): what the bar paints into that band, at every device pixel ratio, is what a paint of the
// whole bar leaves there. Also on screen, after a sibling beneath repaints such bands.
void ScrollBarTest::repaintBeneathAwayFromTheThumb()
{
    QFETCH(int, orientation);
    QFETCH(qreal, scale);
    QFETCH(bool, hovered);
    const bool vertical = orientation == Qt::Vertical;
    PatternWindow fixture { Qt::Orientation(orientation) };
    ScrollBar *bar = fixture.bar;
    bar->setOpacity(1.0);
    if (hovered)
        enter(*bar);

    const QRect all = bar->rect();
    // The bands before and after the pixels the thumb's rectangle touches, from right beside them to
    // 2 px apart.
    const auto bandsBesideTheThumb = [&] {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.sliderPosition = bar->sliderPosition();
        const QRectF track = QRectF(all).adjusted(0.5, 0.5, -0.5, -0.5);
        const QRect thumb
            = velora::scrolling::detail::overlayThumbRect(track, option, 16, QMargins(1, 1, 1, 1))
                  .toAlignedRect();
        QList<QRect> bands;
        for (int gap = 0; gap <= 2; ++gap) {
            if (vertical) {
                bands << QRect(0, 0, all.width(), thumb.top() - gap)
                      << QRect(0, thumb.bottom() + 1 + gap, all.width(), all.height());
            } else {
                bands << QRect(0, 0, thumb.left() - gap, all.height())
                      << QRect(thumb.right() + 1 + gap, 0, all.width(), all.height());
            }
        }
        return bands;
    };

    const QSize pixels = (QSizeF(all.size()) * scale).toSize() + QSize(1, 1);
    const auto render = [&](QWidget *widget, const QRegion &region, const QColor &fill) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(fill);
        widget->render(&image, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
        return image;
    };
    // Where a repaint of a region lands in device pixels: an opaque widget shows it.
    QWidget probe;
    probe.resize(all.size());
    QPalette palette = probe.palette();
    palette.setColor(QPalette::Window, Qt::black);
    probe.setPalette(palette);
    probe.setAutoFillBackground(true);

    // Thumb ends at many fractions of a pixel, some close to a device pixel shared with a band.
    const QColor background(40, 120, 200);
    for (int value = 300; value < 420; value += 7) {
        bar->setValue(value);
        const QImage whole = render(bar, QRegion(all), background);
        for (const QRect &band : bandsBesideTheThumb()) {
            const QImage footprint = render(&probe, QRegion(band), Qt::transparent);
            QImage expected(pixels, QImage::Format_ARGB32_Premultiplied);
            expected.setDevicePixelRatio(scale);
            expected.fill(background);
            for (int y = 0; y < pixels.height(); ++y) {
                for (int x = 0; x < pixels.width(); ++x) {
                    if (qAlpha(footprint.pixel(x, y)) != 0)
                        expected.setPixel(x, y, whole.pixel(x, y));
                }
            }
            QVERIFY2(render(bar, QRegion(band), background) == expected,
                qPrintable(QStringLiteral("value %1, band %2").arg(value).arg(QDebug::toString(band))));
        }
    }

    // On screen at the window's own ratio: a sibling beneath the bar repaints each band.
    auto *beneath = new QWidget(&fixture.window);
    beneath->setGeometry(bar->geometry());
    beneath->stackUnder(bar);
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    settle();
    for (const QRect &band : bandsBesideTheThumb()) {
        beneath->update(band);
        settle();
        QVERIFY(fixture.showsAFreshPaint());
    }
}

ZUZEZUZA_TEST(ScrollBarTest);

#include "tst_scrollbar.moc"
