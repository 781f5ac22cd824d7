/*
 * Checks the loading placeholder at three levels: the stateless painter that lays out and draws
 * shapes, the frame cache that draws the same from kept layers, and the widget that adds
 * templates, a timer, mirroring and accessibility. Pictures are painted into transparent or filled
 * images and compared by pixel, with the direct painting as the reference for the cache and the
 * widget. Progress is a position in a repeating cycle and places the light band; without animation
 * the shapes are painted alone. The shared motion policy can stop the band, so tests that change
 * its mode restore it through a guard.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "ImageComparison.h"

#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/ScreenExtent_p.h"
#include "status_info/Shimmer.h"
#include "status_info/ShimmerFrameCache_p.h"
#include "status_info/ShimmerPainter.h"

#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::status_info::Shimmer;
using velora::status_info::ShimmerPainter;
using velora::status_info::detail::ShimmerFrameCache;
using zuzezuza::test::AccessibilityEventRecorder;
using zuzezuza::test::maxChannelDifference;
using Element = ShimmerPainter::Element;

// The data tables hold these types in columns, which pass through QVariant, so their metatypes
// must be declared ahead of the first addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(QList<ShimmerPainter::Element>)
Q_DECLARE_METATYPE(ShimmerPainter::Palette)

namespace {

// Opaque red shapes with a white band and no outline, easy to tell apart in pixels.
ShimmerPainter::Palette testPalette()
{
    return { QColor(200, 0, 0), QColor(255, 255, 255, 255), QColor(0, 0, 0, 0) };
}

// Paints on a transparent 64 by 64 canvas, so any alpha found afterwards comes from the shapes.
// The defaults give a still picture without the band.
QImage paintElements(const QList<Element> &elements, double progress = 0.0, bool animate = false,
    const ShimmerPainter::Palette &palette = testPalette())
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ShimmerPainter::paint(&painter, elements, palette, progress, animate);
    return image;
}

// Renders the widget at one pixel per logical unit, shown or not. DrawChildren alone leaves out
// the window background, which would otherwise fill the pixels between the shapes and make them
// opaque.
QImage grabShimmer(Shimmer &shimmer)
{
    QImage image(shimmer.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    shimmer.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A single pixel with any alpha is enough for false, so even a faint trace of a shape or outline
// counts as painted.
bool transparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() != 0)
                return false;
        }
    }
    return true;
}

// An image of @p size logical pixels at @p scale, filled with @p background.
QImage canvas(const QSize &size, double scale, const QColor &background)
{
    // The pixel size grows with the scale while painting stays in logical coordinates: 240 by 72
    // at 1.5 gives 360 by 108 pixels, and a shape at x = 8 is still given as 8.
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(background);
    return image;
}

// Puts the shared motion mode back when the scope ends. QVERIFY and QCOMPARE leave the function on
// failure, so a reset written as the last statement would be skipped and the wrong mode would
// reach the following tests.
struct MotionModeGuard
{
    ~MotionModeGuard() { MotionPolicy::instance().setMode(MotionPolicy::Full); }
};

} // namespace

class ShimmerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void defaultsAndTextBlock();
    void templatesAndSizeHints_data();
    void templatesAndSizeHints();
    void progressWraps_data();
    void progressWraps();
    void tickAdvancesByFixedStep();
    void customElements();
    void defaultRadii_data();
    void defaultRadii();
    void motionPolicyStopsTheBand();
    void disabledAndInactive();
    void paletteFollowsBackground();
    void paintKeepsCallersClip();
    void cachedFrameMatchesDirectPainting_data();
    void cachedFrameMatchesDirectPainting();
    void cachedFrameFollowsChanges();
    void unusableElementsAreSkipped();
    void rightToLeftIsTheMirrorImage_data();
    void rightToLeftIsTheMirrorImage();
    void accessibility();
};

void ShimmerTest::initTestCase()
{
    velora::initializeResources();
    // Accessibility is switched on by hand, so the event checks do not depend on an assistive tool
    // running on the machine.
    QAccessible::setActive(true);
}

void ShimmerTest::defaultsAndTextBlock()
{
    Shimmer shimmer;
    QVERIFY(shimmer.isActive());
    QVERIFY(shimmer.isAnimationEnabled());
    QCOMPARE(shimmer.shimmerTemplate(), Shimmer::TextBlock);
    QCOMPARE(shimmer.cycleDuration(), 1400);
    QCOMPARE(shimmer.shimmerProgress(), 0.0);
    QCOMPARE(shimmer.sizeHint(), QSize(240, 72));
    QCOMPARE(shimmer.minimumSizeHint(), QSize(32, 24));
    // Not started before the first show.
    QVERIFY(!shimmer.isAnimationRunning());

    // The area is inset by half a pixel on each side, leaving x = 8.5 and a width of 223. Three 12
    // px lines with 8 px gaps are 52 high and sit centred in the 56 px area, so the first starts
    // at 8 + 2 = 10 and the others follow 20 apart. The widths come to 205.16, 169.48 and 138.26.
    const QList<Element> lines = ShimmerPainter::textBlockElements(QRectF(8, 8, 224, 56), 3);
    QCOMPARE(lines.size(), 3);
    const double widths[] = { 0.92, 0.76, 0.62 };
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lines[i].shape, 3);
        QCOMPARE(lines[i].rect, QRectF(8.5, 10 + 20 * i, widths[i] * 223, 12));
    }
    // A width of 1 is used up by the inset, and a count of 0 asks for nothing; both give an empty
    // list instead of shapes without size.
    QVERIFY(ShimmerPainter::textBlockElements(QRectF(0, 0, 1, 40), 3).isEmpty());
    QVERIFY(ShimmerPainter::textBlockElements(QRectF(0, 0, 40, 40), 0).isEmpty());
    // A huge count is bounded to what can be laid out, in the same pattern.
    const QList<Element> many = ShimmerPainter::textBlockElements(QRectF(8, 8, 224, 56), std::numeric_limits<int>::max());
    QCOMPARE(many.size(), velora::detail::kMaximumPartCount);
    QCOMPARE(many.first().rect.width(), 0.92 * 223);
    QCOMPARE(many.last().rect.width(), 0.62 * 223);
}

void ShimmerTest::templatesAndSizeHints_data()
{
    QTest::addColumn<int>("shimmerTemplate");
    QTest::addColumn<QSize>("hint");
    QTest::addColumn<int>("elementCount");
    // The count is the number of shapes the template is made of: one card, a circle with two
    // lines, or three lines.
    QTest::newRow("image card") << int(Shimmer::ImageCard) << QSize(240, 140) << 1;
    QTest::newRow("avatar row") << int(Shimmer::AvatarTextRow) << QSize(240, 56) << 3;
    QTest::newRow("text block") << int(Shimmer::TextBlock) << QSize(240, 72) << 3;
}

void ShimmerTest::templatesAndSizeHints()
{
    QFETCH(int, shimmerTemplate);
    QFETCH(QSize, hint);
    QFETCH(int, elementCount);
    Shimmer shimmer;
    shimmer.setShimmerTemplate(Shimmer::ShimmerTemplate(shimmerTemplate));
    QCOMPARE(shimmer.sizeHint(), hint);
    // The layout area is the hint less a margin of 8 on each side, so the 240 by 140 card is laid
    // out in 224 by 124.
    const QRectF area(8, 8, hint.width() - 16, hint.height() - 16);
    QList<Element> elements;
    if (shimmerTemplate == Shimmer::ImageCard)
        elements = ShimmerPainter::imageCardElements(area, 4);
    else if (shimmerTemplate == Shimmer::AvatarTextRow)
        elements = ShimmerPainter::avatarTextRowElements(area);
    else
        elements = ShimmerPainter::textBlockElements(area, 3);
    QCOMPARE(elements.size(), elementCount);
    // Degenerate areas give no shapes.
    QVERIFY(ShimmerPainter::imageCardElements(QRectF(0, 0, 1, 1), 4).isEmpty());
    QVERIFY(ShimmerPainter::avatarTextRowElements(QRectF(0, 0, 40, 1)).isEmpty());

    const QList<Element> avatar = ShimmerPainter::avatarTextRowElements(QRectF(8, 8, 224, 40));
    // h' = 39: diameter 31, centre line 8.5 + 19.5 = 28; text from 8.5 + 31 + 12.
    QCOMPARE(avatar[0].rect, QRectF(8.5, 28 - 15.5, 31, 31));
    // The two lines start 20 apart, like those of the text block, and lie around the avatar's
    // centre line at 28.
    QCOMPARE(avatar[1].rect.topLeft(), QPointF(51.5, 12));
    QCOMPARE(avatar[2].rect.topLeft(), QPointF(51.5, 32));
}

void ShimmerTest::progressWraps_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("stored");
    QTest::addColumn<bool>("signalled");
    // Only the fraction of the cycle is kept, and negative input counts back from the end: -0.25
    // becomes 0.75.
    QTest::newRow("1.25") << 1.25 << 0.25 << true;
    QTest::newRow("-0.25") << -0.25 << 0.75 << true;
    // A full cycle lands on 0.0, which is the value already stored, so no signal is due. Input
    // that is not finite must end at 0.0 as well, since it has no fraction to keep.
    QTest::newRow("1.0") << 1.0 << 0.0 << false;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.0 << false;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0.0 << false;
}

void ShimmerTest::progressWraps()
{
    QFETCH(double, value);
    QFETCH(double, stored);
    QFETCH(bool, signalled);
    Shimmer shimmer;
    QSignalSpy spy(&shimmer, &Shimmer::shimmerProgressChanged);
    shimmer.setShimmerProgress(value);
    QCOMPARE(shimmer.shimmerProgress(), stored);
    QCOMPARE(spy.size(), signalled ? 1 : 0);
}

void ShimmerTest::tickAdvancesByFixedStep()
{
    Shimmer shimmer;
    QSignalSpy duration(&shimmer, &Shimmer::cycleDurationChanged);
    // Durations below 250 are raised to 250. The first call changes the default of 1400 and
    // signals once; asking for 200 ends at 250 again and is silent.
    shimmer.setCycleDuration(100);
    QCOMPARE(shimmer.cycleDuration(), 250);
    QCOMPARE(duration.size(), 1);
    shimmer.setCycleDuration(200);
    QCOMPARE(duration.size(), 1);

    shimmer.resize(shimmer.sizeHint());
    QSignalSpy progress(&shimmer, &Shimmer::shimmerProgressChanged);
    shimmer.show();
    QVERIFY(shimmer.isAnimationRunning());
    QTRY_VERIFY(progress.size() >= 2);
    // The values are taken from the recorded signals and not from the widget, because further
    // ticks may have moved the progress by the time the wait ends.
    const double first = progress.at(0).first().toDouble();
    const double second = progress.at(1).first().toDouble();
    // 16 / 250, not an integer division.
    QCOMPARE(first, 0.064);
    // The second value is a sum of two steps, so it is compared with a tolerance.
    QVERIFY(qFuzzyCompare(second, 0.128));
    shimmer.hide();
    QVERIFY(!shimmer.isAnimationRunning());
}

void ShimmerTest::customElements()
{
    Shimmer shimmer;
    shimmer.setShimmerTemplate(Shimmer::ImageCard);
    QSignalSpy templateSpy(&shimmer, &Shimmer::shimmerTemplateChanged);
    QSignalSpy elementsSpy(&shimmer, &Shimmer::elementsChanged);
    // An element is a shape number, a rectangle and a corner radius, where -1 asks for the shape's
    // default radius.
    const QList<Element> circles { { 2, QRectF(0, 0, 10, 10), -1 }, { 2, QRectF(20, 0, 10, 10), -1 },
        { 2, QRectF(40, 0, 10, 10), -1 } };
    shimmer.setElements(circles);
    // Giving the widget shapes of its own also selects the Custom template. The spies were created
    // after ImageCard was set, so this switch is the first template change they see.
    QCOMPARE(shimmer.shimmerTemplate(), Shimmer::Custom);
    QCOMPARE(templateSpy.size(), 1);
    QCOMPARE(templateSpy.first().first().value<Shimmer::ShimmerTemplate>(), Shimmer::Custom);
    QCOMPARE(elementsSpy.size(), 1);
    QCOMPARE(shimmer.elements(), circles);

    // An equal list is still reported; another template keeps the list for a return to Custom.
    shimmer.setElements(circles);
    QCOMPARE(elementsSpy.size(), 2);
    QCOMPARE(templateSpy.size(), 1);
    shimmer.setShimmerTemplate(Shimmer::TextBlock);
    QCOMPARE(shimmer.elements(), circles);

    // Clearing a filled list signals once and leaves the chosen template alone; clearing the empty
    // list again signals nothing.
    shimmer.clearElements();
    QCOMPARE(elementsSpy.size(), 3);
    QCOMPARE(shimmer.shimmerTemplate(), Shimmer::TextBlock);
    shimmer.clearElements();
    QCOMPARE(elementsSpy.size(), 3);
}

void ShimmerTest::defaultRadii_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("cornerFilled");
    // Pixel (1, 1) of a 12 px high shape: inside a 4 px corner, outside a 6 px one.
    QTest::newRow("rounded rectangle, default 4") << 1 << -1.0 << true;
    QTest::newRow("pill, default half height") << 3 << -1.0 << false;
    QTest::newRow("pill, radius 2") << 3 << 2.0 << true;
    // A plain rectangle ignores the radius it is given, so its corner stays filled even with 20.
    QTest::newRow("rectangle") << 0 << 20.0 << true;
    QTest::newRow("ellipse") << 2 << -1.0 << false;
}

void ShimmerTest::defaultRadii()
{
    QFETCH(int, shape);
    QFETCH(double, radius);
    QFETCH(bool, cornerFilled);
    // A wide shape is used so that the pill's default radius, half of the height, is 6 and not
    // limited by the width.
    const QImage image = paintElements({ { shape, QRectF(0, 0, 40, 12), radius } });
    QVERIFY(image.pixelColor(20, 6).alpha() == 255);
    if (cornerFilled)
        QVERIFY(image.pixelColor(1, 1).alpha() > 200);
    else
        QVERIFY(image.pixelColor(1, 1).alpha() < 60);
}

void ShimmerTest::motionPolicyStopsTheBand()
{
    MotionModeGuard guard;
    Shimmer shimmer;
    shimmer.resize(shimmer.sizeHint());
    // Half way through the cycle the band lies over the shapes, so a frame with it must differ
    // from one without it.
    shimmer.setShimmerProgress(0.5);
    shimmer.show();
    QVERIFY(shimmer.isAnimationRunning());
    const QImage moving = grabShimmer(shimmer);

    for (auto mode : { MotionPolicy::Reduced, MotionPolicy::Disabled }) {
        MotionPolicy::instance().setMode(mode);
        QVERIFY(!shimmer.isAnimationRunning());
        // The timer has been running since the previous pass or the first show, so the progress is
        // fixed again before the picture is taken.
        shimmer.setShimmerProgress(0.5);
        const QImage still = grabShimmer(shimmer);
        QVERIFY(!transparent(still));
        QVERIFY(still != moving);
        QImage expected(shimmer.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        // The reference uses the same shapes, palette and progress with animation off. The exact
        // match shows that a stopped shimmer keeps its shapes in their normal colours and loses
        // just the band.
        ShimmerPainter::paint(&painter,
            ShimmerPainter::textBlockElements(QRectF(8, 8, shimmer.width() - 16, shimmer.height() - 16), 3),
            ShimmerPainter::paletteFromTheme(shimmer.themeColors(), true), 0.5, false);
        painter.end();
        QCOMPARE(still, expected);
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        // Returning to Full has to restart the timer of a visible shimmer without a new show().
        QVERIFY(shimmer.isAnimationRunning());
    }
}

void ShimmerTest::disabledAndInactive()
{
    Shimmer shimmer;
    shimmer.resize(shimmer.sizeHint());
    shimmer.show();
    // Disabling stops the band but keeps the shapes, painted with the disabled palette.
    // Inactivity, tested further down, removes the picture altogether.
    shimmer.setEnabled(false);
    QVERIFY(!shimmer.isAnimationRunning());
    QImage expected(shimmer.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    QPainter painter(&expected);
    ShimmerPainter::paint(&painter,
        ShimmerPainter::textBlockElements(QRectF(8, 8, shimmer.width() - 16, shimmer.height() - 16), 3),
        ShimmerPainter::paletteFromTheme(shimmer.themeColors(), false), shimmer.shimmerProgress(), false);
    painter.end();
    QCOMPARE(grabShimmer(shimmer), expected);
    QCOMPARE(ShimmerPainter::paletteFromTheme(shimmer.themeColors(), false).base, shimmer.themeColors().controlDisabled);

    shimmer.setEnabled(true);
    shimmer.setActive(false);
    QVERIFY(!shimmer.isAnimationRunning());
    QVERIFY(transparent(grabShimmer(shimmer)));
}

void ShimmerTest::paletteFollowsBackground()
{
    // The palette is derived from the canvas colour: a dark one is lightened and a light one
    // darkened, so the shapes stand out from either.
    VeloraElement::Colors colors;
    colors.bgCanvas = QColor(32, 32, 32);
    colors.strokeDefault = QColor();
    const ShimmerPainter::Palette dark = ShimmerPainter::paletteFromTheme(colors, true);
    // 12 % towards white: 255 * 0.12 + 32 * 0.88.
    QCOMPARE(dark.base, QColor(59, 59, 59));
    QCOMPARE(dark.highlight, QColor(255, 255, 255, 68));
    // The stroke colour is invalid in this test, so the outline falls back to a faint black.
    QCOMPARE(dark.outline, QColor(0, 0, 0, 18));

    // An invalid canvas colour is treated as white: 255 * 0.925 gives 236.
    colors.bgCanvas = QColor();
    const ShimmerPainter::Palette light = ShimmerPainter::paletteFromTheme(colors, true);
    // White blended 7.5 % towards black.
    QCOMPARE(light.base, QColor(236, 236, 236));
    QCOMPARE(light.highlight, QColor(255, 255, 255, 218));
    // Without a valid disabled colour the base falls back to a nearly transparent black, and the
    // band's highlight is weaker too.
    colors.controlDisabled = QColor();
    QCOMPARE(ShimmerPainter::paletteFromTheme(colors, false).base, QColor(0, 0, 0, 8));
    QCOMPARE(ShimmerPainter::paletteFromTheme(colors, false).highlight, QColor(255, 255, 255, 50));
}

void ShimmerTest::paintKeepsCallersClip()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The caller's clip cuts through the middle of the shape, so base, outline and band would all
    // show on the right if the painter replaced the clip instead of narrowing it.
    painter.setClipRect(QRect(0, 0, 32, 64));
    ShimmerPainter::Palette palette = testPalette();
    palette.outline = QColor(0, 0, 255);
    ShimmerPainter::paint(&painter, { { 0, QRectF(4, 4, 56, 56), -1 } }, palette, 0.5, true);
    // Whatever clip was set for drawing the band, the caller must get its own back.
    QVERIFY(painter.hasClipping());
    QCOMPARE(painter.clipBoundingRect(), QRectF(0, 0, 32, 64));
    painter.end();
    for (int y = 0; y < 64; ++y) {
        for (int x = 33; x < 64; ++x)
            QVERIFY2(image.pixelColor(x, y).alpha() == 0, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
    // Inside the clip the band brightened the base.
    QVERIFY(image.pixelColor(30, 32).green() > 0);
}

void ShimmerTest::cachedFrameMatchesDirectPainting_data()
{
    QTest::addColumn<QList<Element>>("elements");
    QTest::addColumn<ShimmerPainter::Palette>("palette");
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("animate");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QColor>("background");

    // Light and dark colours give different palettes; the disabled one, with its translucent base,
    // would reveal a layer that is blended twice.
    VeloraElement::Colors light;
    light.bgCanvas = QColor(243, 243, 243);
    light.strokeDefault = QColor(0, 0, 0, 15);
    VeloraElement::Colors dark;
    dark.bgCanvas = QColor(32, 32, 32);
    dark.strokeDefault = QColor(255, 255, 255, 20);
    light.controlDisabled = QColor(0, 0, 0, 40);
    const auto lightPalette = ShimmerPainter::paletteFromTheme(light, true);
    const auto darkPalette = ShimmerPainter::paletteFromTheme(dark, true);
    const auto disabledPalette = ShimmerPainter::paletteFromTheme(light, false); // a translucent base

    const QList<Element> text = ShimmerPainter::textBlockElements(QRectF(8, 8, 224, 56), 3);
    const QList<Element> avatar = ShimmerPainter::avatarTextRowElements(QRectF(8, 8, 224, 40));
    // All four shapes with default and explicit radii, some at fractional positions, so that
    // partly covered edge pixels are compared as well.
    const QList<Element> mixed { { 0, QRectF(4, 4, 30, 20), -1 }, { 1, QRectF(40.25, 6.5, 50, 30), 7 },
        { 2, QRectF(100, 3, 36, 36), -1 }, { 3, QRectF(150.5, 10, 80, 12), -1 },
        { 3, QRectF(20, 48, 200, 12), 3 } };

    const QColor clear(Qt::transparent);
    const QColor white(Qt::white);
    // The rows move the band from one end to the other and vary the background: on a clear one the
    // alpha itself has to match, on an opaque one the blended result. Scales 2 and 1.5 check that
    // layers are made in device pixels.
    QTest::newRow("text block, band entering") << text << lightPalette << 0.05 << true << 1.0 << white;
    QTest::newRow("text block, band midway") << text << lightPalette << 0.5 << true << 1.0 << clear;
    QTest::newRow("text block, band leaving") << text << darkPalette << 0.95 << true << 1.0 << white;
    QTest::newRow("text block, still") << text << lightPalette << 0.5 << false << 1.0 << clear;
    QTest::newRow("avatar row, dark") << avatar << darkPalette << 0.4 << true << 1.0 << QColor(32, 32, 32);
    QTest::newRow("mixed shapes") << mixed << lightPalette << 0.3 << true << 1.0 << clear;
    QTest::newRow("mixed shapes, disabled") << mixed << disabledPalette << 0.6 << true << 1.0 << white;
    QTest::newRow("mixed shapes, scale 2") << mixed << darkPalette << 0.45 << true << 2.0 << clear;
    QTest::newRow("text block, scale 1.5") << text << lightPalette << 0.7 << true << 1.5 << white;
}

// The frame built from cached layers shows what painting the shapes directly shows: the band's
// gradient is reproduced to within rounding of one or two levels per channel.
void ShimmerTest::cachedFrameMatchesDirectPainting()
{
    QFETCH(QList<Element>, elements);
    QFETCH(ShimmerPainter::Palette, palette);
    QFETCH(double, progress);
    QFETCH(bool, animate);
    QFETCH(double, scale);
    QFETCH(QColor, background);

    const QSize size(240, 72);
    QImage direct = canvas(size, scale, background);
    {
        // The inner scopes end each painter, so an image is finished before it is compared.
        QPainter painter(&direct);
        ShimmerPainter::paint(&painter, elements, palette, progress, animate);
    }
    ShimmerFrameCache cache;
    QImage cached = canvas(size, scale, background);
    QImage again = canvas(size, scale, background);
    {
        QPainter painter(&cached);
        cache.paint(&painter, elements, palette, progress, animate);
    }
    {
        QPainter painter(&again);
        cache.paint(&painter, elements, palette, progress, animate); // from the kept layers
    }
    QVERIFY2(maxChannelDifference(direct, cached) <= 2,
        qPrintable(QString::number(maxChannelDifference(direct, cached))));
    // The second frame must be identical, not just close: reusing the kept layers may not change a
    // single pixel.
    QCOMPARE(again, cached);
    // The band is really there: a frame elsewhere in the cycle differs.
    if (animate) {
        QImage other = canvas(size, scale, background);
        QPainter painter(&other);
        // Same cache and shapes, with the band moved by half a cycle. The limit of 4 lies above
        // the 2 levels allowed for rounding, so a cache that returned its old frame would be
        // caught.
        cache.paint(&painter, elements, palette, progress + 0.5, animate);
        painter.end();
        QVERIFY(maxChannelDifference(other, cached) > 4);
    }
}

// One cache through a shimmer's life: every change of shapes, palette or scale shows at once, and a
// painter the layers cannot reproduce (a clip of its own) gets the direct painting.
void ShimmerTest::cachedFrameFollowsChanges()
{
    const ShimmerPainter::Palette palette = testPalette();
    ShimmerPainter::Palette outlined = palette;
    outlined.base = QColor(0, 120, 0);
    outlined.outline = QColor(0, 0, 255);
    const QList<Element> first { { 1, QRectF(4, 4, 56, 20), -1 } };
    const QList<Element> second { { 2, QRectF(8, 30, 30, 30), -1 }, { 0, QRectF(40, 40, 20, 20), -1 } };

    struct Step
    {
        QList<Element> elements;
        ShimmerPainter::Palette palette;
        double scale;
        bool clip;
    };
    // Successive steps change the shapes, then the palette, then the scale. The fifth adds a clip,
    // whose edge at 20.5 falls between logical pixels, and the last returns to the first step's
    // input, so the clipped frame must leave nothing behind in the cache.
    const Step steps[] = { { first, palette, 1.0, false }, { second, palette, 1.0, false },
        { second, outlined, 1.0, false }, { second, outlined, 2.0, false }, { first, outlined, 2.0, true },
        { first, palette, 1.0, false } };
    ShimmerFrameCache cache;
    int index = 0;
    for (const Step &step : steps) {
        QImage direct = canvas(QSize(64, 64), step.scale, Qt::transparent);
        QImage cached = direct;
        // The loop goes through pointers so that the two images themselves are painted, and both
        // get the same scale and clip before the drawing differs.
        for (QImage *image : { &direct, &cached }) {
            QPainter painter(image);
            if (step.clip)
                painter.setClipRect(QRectF(0, 0, 20.5, 64));
            if (image == &direct)
                ShimmerPainter::paint(&painter, step.elements, step.palette, 0.4, true);
            else
                cache.paint(&painter, step.elements, step.palette, 0.4, true);
        }
        QVERIFY2(maxChannelDifference(direct, cached) <= 2, qPrintable(QStringLiteral("step %1").arg(index)));
        ++index;
    }

    // The widget paints through its cache: its frames follow a resize and a change of shapes.
    Shimmer shimmer;
    shimmer.resize(200, 60);
    // Builds the reference from the shimmer's current size, colours and progress, and asks the
    // motion policy whether the band belongs in it. The shimmer is not shown in this test, so no
    // tick moves the progress in between.
    const auto expected = [&shimmer](const QList<Element> &elements) {
        QImage image = canvas(shimmer.size(), 1.0, Qt::transparent);
        QPainter painter(&image);
        ShimmerPainter::paint(&painter, elements,
            ShimmerPainter::paletteFromTheme(shimmer.themeColorsRef(), true), shimmer.shimmerProgress(),
            MotionPolicy::instance().shouldAnimate(true, MotionPolicy::Continuous));
        return image;
    };
    shimmer.setShimmerProgress(0.3);
    // The layout area is the widget less 8 on each side: 200 by 60 gives 184 by 44, and after the
    // resize 120 gives 104.
    QVERIFY(maxChannelDifference(
                grabShimmer(shimmer), expected(ShimmerPainter::textBlockElements(QRectF(8, 8, 184, 44), 3)))
        <= 2);
    shimmer.resize(120, 60);
    QVERIFY(maxChannelDifference(
                grabShimmer(shimmer), expected(ShimmerPainter::textBlockElements(QRectF(8, 8, 104, 44), 3)))
        <= 2);
    shimmer.setElements(second);
    QVERIFY(maxChannelDifference(grabShimmer(shimmer), expected(second)) <= 2);
}

void ShimmerTest::unusableElementsAreSkipped()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The first shape is usable, as just its radius is not a number. The others have coordinates
    // that are not finite, sizes too large to draw, or a negative size with an unknown shape
    // number, and must count neither for painting nor for the bounds.
    const QList<Element> elements { { 1, QRectF(16, 16, 32, 32), nan }, { 0, QRectF(nan, 0, 10, 10), -1 },
        { 2, QRectF(-inf, 0, inf, 10), -1 }, { 3, QRectF(0, 0, 1e308, 1e308), -1 },
        { 0, QRectF(0, -1e300, 10, 1e300), -1 }, { 9, QRectF(50, 50, -5, -5), -1 } };
    // The band is centred on the one usable shape: the others do not stretch the bounds.
    const QImage image = paintElements(elements, 0.48, true);
    // Strong green in the red base means the band's bright part is at (32, 32), the middle of the
    // shape from 16 to 48. Bounds stretched by a huge neighbour would put it elsewhere.
    QVERIFY(image.pixelColor(32, 32).green() > 150);
    // These two points lie outside the usable shape but inside the huge one that starts at 0, 0,
    // so they would be filled if it were drawn.
    QCOMPARE(image.pixelColor(4, 4).alpha(), 0);
    QCOMPARE(image.pixelColor(60, 60).alpha(), 0);
    // Default corners for the non-finite radius.
    QVERIFY(image.pixelColor(16, 16).alpha() < 200);

    // An empty rectangle and an unknown shape number with a good rectangle are each left out.
    QVERIFY(transparent(paintElements({ { 0, QRectF(0, 0, 0, 10), -1 }, { 7, QRectF(0, 0, 10, 10), -1 } })));
    // A null painter must be tolerated; the check is that the call returns.
    ShimmerPainter::paint(nullptr, elements, testPalette(), 0, true);
}

void ShimmerTest::rightToLeftIsTheMirrorImage_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("progress");
    // The card alone is its own mirror image: only its band tells the directions apart.
    QTest::newRow("image card, band at 0.3") << int(Shimmer::ImageCard) << 0.3;
    // These layouts differ from their mirror image even without a band, so they can also be
    // compared at the very start of the cycle.
    for (const double progress : { 0.0, 0.3 }) {
        QTest::addRow("avatar and text, band at %g", progress) << int(Shimmer::AvatarTextRow) << progress;
        QTest::addRow("text block, band at %g", progress) << int(Shimmer::TextBlock) << progress;
        QTest::addRow("custom shapes, band at %g", progress) << int(Shimmer::Custom) << progress;
    }
}

// A skeleton stands for content that is laid out from the leading edge: right to left, templates,
// custom shapes (their x counted from the leading edge) and the band sweeping from the leading edge
// make the mirror image of the left-to-right picture. The shapes given stay as they were set.
void ShimmerTest::rightToLeftIsTheMirrorImage()
{
    QFETCH(int, shape);
    QFETCH(double, progress);
    MotionModeGuard guard;
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    // Not shown, so that no tick moves the band between the two pictures; painted, it is drawn where
    // the progress puts it.
    Shimmer shimmer;
    const QList<Element> custom { { 2, QRectF(8, 8, 32, 32), -1 }, { 3, QRectF(52, 10, 140, 12), -1 },
        { 1, QRectF(52, 28, 90, 12), 3 } };
    if (shape == Shimmer::Custom)
        shimmer.setElements(custom);
    else
        shimmer.setShimmerTemplate(Shimmer::ShimmerTemplate(shape));
    // The width is set apart from the 240 of the built-in hints, so the mirroring has to use the
    // real width. A custom line from 52 to 192 then belongs at 68 to 208.
    shimmer.resize(260, shimmer.sizeHint().height());
    shimmer.setShimmerProgress(progress);
    const QImage leftToRight = grabShimmer(shimmer);
    shimmer.setLayoutDirection(Qt::RightToLeft);
    const QImage rightToLeft = grabShimmer(shimmer);
    // Makes sure the picture is lopsided by more than the tolerance used below. Without this, a
    // widget that ignored the layout direction could still pass.
    QVERIFY(maxChannelDifference(leftToRight, leftToRight.mirrored(true, false)) > 8);
    // Antialiased edges land on mirrored sub-pixel places, which the rasteriser covers a shade apart.
    const int apart = maxChannelDifference(rightToLeft, leftToRight.mirrored(true, false));
    QVERIFY2(apart <= 8, qPrintable(QStringLiteral("%1 apart from the mirror image").arg(apart)));
    // Mirroring happens while painting: the list handed back still counts from the leading edge,
    // so switching direction back and forth does not alter it.
    if (shape == Shimmer::Custom)
        QCOMPARE(shimmer.elements().at(1).rect, custom.at(1).rect);
}

void ShimmerTest::accessibility()
{
    Shimmer shimmer;
    shimmer.resize(shimmer.sizeHint());
    shimmer.show();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&shimmer);
    QCOMPARE(iface->role(), QAccessible::Animation);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Loading"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Content is loading"));
    // A placeholder offers nothing to press, whether it has no action interface or one without
    // names.
    QVERIFY(iface->actionInterface() == nullptr || iface->actionInterface()->actionNames().isEmpty());
    QAccessible::State state = iface->state();
    QVERIFY(state.busy);
    QVERIFY(state.animated);
    QVERIFY(state.readOnly);
    QVERIFY(!state.invisible);

    // The recorder is created after the first show, so it starts with the change under test.
    AccessibilityEventRecorder recorder;
    shimmer.setActive(false);
    state = iface->state();
    QVERIFY(state.invisible);
    QVERIFY(!state.busy);
    QVERIFY(!state.animated);
    // The change event must name exactly these three flags: an inactive shimmer stops being busy
    // and animated and counts as invisible, although the widget itself has not been hidden.
    QAccessible::State changed;
    changed.busy = true;
    changed.animated = true;
    changed.invisible = true;
    QCOMPARE(recorder.firstStateChange(&shimmer).changed, changed);

    shimmer.setActive(true);
    recorder.clear();
    {
        MotionModeGuard guard;
        MotionPolicy::instance().setMode(MotionPolicy::Reduced);
        // Under reduced motion just the animated flag changes. Busy is not reported, since the
        // content is still loading.
        QAccessible::State animated;
        animated.animated = true;
        QCOMPARE(recorder.firstStateChange(&shimmer).changed, animated);
        QVERIFY(!iface->state().animated);
        // A mode change that leaves the timer stopped says nothing.
        recorder.clear();
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);
        QCOMPARE(recorder.eventsFor(&shimmer, { QAccessible::StateChanged }).size(), 0);
    }

    // The guard has just set the mode back to Full, which restarts the timer and may be reported,
    // so the record is emptied before the next case.
    recorder.clear();
    shimmer.setEnabled(false);
    QAccessible::State enabledChange;
    enabledChange.busy = true;
    enabledChange.animated = true;
    // QWidget announces the change of its disabled flag itself, so the expected change is looked
    // for among all recorded ones instead of being required as the first.
    QVERIFY(recorder.stateChanges(&shimmer).contains(enabledChange));
    QVERIFY(!iface->state().busy);
}

// The moc output for the class above is included last, since it needs the complete declaration.
ZUZEZUZA_TEST(ShimmerTest);
#include "tst_shimmer.moc"
