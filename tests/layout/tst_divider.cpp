/*
 * Checks a divider's size hints, thickness limits, insets and colour, and above all the pixels it
 * paints at whole and fractional device pixel ratios. Images are filled with opaque red and lines
 * are drawn in blue, so a pixel that is no longer exactly red was touched by a divider;
 * renderDivider makes such an image and touchedSpan reads the extent of the line from it. The last
 * test publishes a backdrop state on the parent and checks when the divider erases what lies
 * beneath it and when it blends over it. The theme is shared state and is restored by cleanup.
 */
#include "TestRunner.h"

#include "core/VeloraElement.h"
#include "layout/Card.h"
#include "layout/Divider.h"
#include "windowing/BackdropState.h"

#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using velora::VeloraElement;
using velora::layout::Card;
using velora::layout::Divider;
namespace windowing = velora::windowing;

namespace {

// Red without blue, against a line of blue without red: red left in a line pixel shows that it was
// blended, no red shows that it was replaced.
const QColor kBackground(255, 0, 0);
// Half transparent on purpose. Blended over the red it gives about (127, 0, 128) at full alpha;
// written straight into the image it keeps its alpha of 128.
const QColor kLine(0, 0, 255, 128);

// Renders the divider alone over an opaque background, at a device pixel ratio.
QImage renderDivider(Divider &divider, qreal ratio = 1.0)
{
    // The image is counted in device pixels: a divider of 40 by 10 at ratio 1.5 needs 60 by 15.
    QImage image((QSizeF(divider.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Has to be set before rendering, or the divider would be drawn at one device pixel per
    // logical pixel and fill just a corner of the image.
    image.setDevicePixelRatio(ratio);
    image.fill(kBackground);
    divider.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Undoes the premultiplied alpha, so that pixel values can be compared with ordinary colours,
    // a half transparent one included.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The columns (horizontal divider) or rows (vertical) whose middle pixel is not the background.
QList<int> touchedSpan(const QImage &image, Qt::Orientation orientation)
{
    QList<int> span;
    const int length = orientation == Qt::Horizontal ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        // For a divider 9 px across, the middle is 9 / 2 = 4, the row or column the line lies on.
        // A line elsewhere would give an empty span.
        const QRgb pixel = orientation == Qt::Horizontal ? image.pixel(i, image.height() / 2)
                                                         : image.pixel(image.width() / 2, i);
        if (pixel != kBackground.rgba())
            span.append(i);
    }
    return span;
}

// Built by hand, so the outcome does not depend on the desktop the tests run on. The clearing test
// changes nothing but surfaceMode to get its opposite case.
windowing::BackdropState compositedTransparent()
{
    windowing::BackdropState state;
    state.requestedEffect = windowing::BackdropEffect::Acrylic;
    state.effectiveEffect = windowing::BackdropEffect::Acrylic;
    state.backend = windowing::BackdropBackend::LinuxCompositor;
    state.fidelity = windowing::BackdropFidelity::Composited;
    state.surfaceMode = windowing::BackdropSurfaceMode::CompositedTransparent;
    state.platformApplied = true;
    state.reason = QStringLiteral("test");
    return state;
}

} // namespace

// The rows hold results worked out by hand, so a change to the divider's rounding or limits means
// changing the rows too.
class DividerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void sizeHintsFollowOrientationAndThickness_data();
    void sizeHintsFollowOrientationAndThickness();
    void thicknessIsClampedAndComparedFuzzily_data();
    void thicknessIsClampedAndComparedFuzzily();
    void insetsAndColour();
    void paintsBetweenInsets_data();
    void paintsBetweenInsets();
    void lineLandsOnWholeDevicePixels_data();
    void lineLandsOnWholeDevicePixels();
    void stackedLinesShareOneWeight_data();
    void stackedLinesShareOneWeight();
    void clearsOnTransparentWindowUnlessOnSurface_data();
    void clearsOnTransparentWindowUnlessOnSurface();
};

// insetsAndColour ends in the dark theme and relies on this to return to light.
void DividerTest::cleanup()
{
    VeloraElement::setTheme(VeloraElement::Theme::Light);
}

void DividerTest::sizeHintsFollowOrientationAndThickness_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<double>("thickness");
    // The whole number of pixels kept free across the line. It is at least 1, even for thickness
    // 0, is 3 for 2.5, and stops at 16384 for infinity.
    QTest::addColumn<int>("reserved");
    for (const auto orientation : { Qt::Horizontal, Qt::Vertical }) {
        const char *name = orientation == Qt::Horizontal ? "horizontal" : "vertical";
        QTest::addRow("%s default", name) << orientation << 1.0 << 1;
        QTest::addRow("%s zero", name) << orientation << 0.0 << 1;
        QTest::addRow("%s 2.5", name) << orientation << 2.5 << 3;
        QTest::addRow("%s infinite", name) << orientation << std::numeric_limits<double>::infinity() << 16384;
    }
}

void DividerTest::sizeHintsFollowOrientationAndThickness()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(double, thickness);
    QFETCH(int, reserved);

    // Starts in the other orientation, so setOrientation is a real change with one signal, and the
    // hints and size policies have to be swapped after construction.
    Divider divider(orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal);
    QSignalSpy spy(&divider, &Divider::orientationChanged);
    divider.setOrientation(orientation);
    QCOMPARE(spy.count(), 1);
    divider.setThickness(thickness);
    if (orientation == Qt::Horizontal) {
        // 16 is just a preferred length along the line; the minimum there is 0, so a layout may
        // shrink it away. Across the line, both hints give the reserved pixels.
        QCOMPARE(divider.sizeHint(), QSize(16, reserved));
        QCOMPARE(divider.minimumSizeHint(), QSize(0, reserved));
        QCOMPARE(divider.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(divider.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    } else {
        QCOMPARE(divider.sizeHint(), QSize(reserved, 16));
        QCOMPARE(divider.minimumSizeHint(), QSize(reserved, 0));
        QCOMPARE(divider.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(divider.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }
}

void DividerTest::thicknessIsClampedAndComparedFuzzily_data()
{
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("signals");
    QTest::newRow("same") << 1.0 << 1.0 << 0;
    // A difference of 1e-14 counts as no change: the stored value stays 1.0 and no signal goes
    // out.
    QTest::newRow("within tolerance") << 1.0 + 1e-14 << 1.0 << 0;
    QTest::newRow("thicker") << 2.5 << 2.5 << 1;
    // Stored as a real zero, although the size hints still reserve 1 px for it.
    QTest::newRow("zero") << 0.0 << 0.0 << 1;
    QTest::newRow("negative") << -4.0 << 0.0 << 1;
    // NaN fails every ordering comparison, so std::clamp would hand it back unchanged. The divider
    // has to end at 0.0 all the same.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 1;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 16384.0 << 1;
    QTest::newRow("huge") << 1e300 << 16384.0 << 1;
}

void DividerTest::thicknessIsClampedAndComparedFuzzily()
{
    QFETCH(double, input);
    QFETCH(double, stored);
    // The name signals compiles because Qt's keyword macros are switched off for this code; with
    // them on, it would be replaced by an access specifier. The class uses Q_SLOTS for the same
    // reason.
    QFETCH(int, signals);

    Divider divider;
    divider.resize(100, 20);
    QSignalSpy spy(&divider, &Divider::thicknessChanged);
    divider.setThickness(input);
    QCOMPARE(divider.thickness(), stored);
    // QCOMPARE itself compares doubles fuzzily, so in the row with 1e-14 it is this count that
    // shows the value was not taken over.
    QCOMPARE(spy.count(), signals);
    // first() needs at least one recorded signal. The signal has to carry the stored value, so
    // setting -4.0 reports 0.0.
    if (signals)
        QCOMPARE(spy.first().first().toDouble(), stored);
    // Painting a clamped thickness stays finite and within the widget.
    divider.setColor(kLine);
    const QImage image = renderDivider(divider);
    QCOMPARE(image.size(), QSize(100, 20));
}

void DividerTest::insetsAndColour()
{
    Divider divider;
    QSignalSpy leading(&divider, &Divider::leadingInsetChanged);
    QSignalSpy trailing(&divider, &Divider::trailingInsetChanged);
    QSignalSpy colour(&divider, &Divider::colorChanged);

    // The value is limited before it is compared: -5 becomes 0, which is already set, so there is
    // no signal. After the 8 below, the same call is a change from 8 to 0 and gives the second
    // signal.
    divider.setLeadingInset(-5);
    QCOMPARE(divider.leadingInset(), 0);
    QCOMPARE(leading.count(), 0);
    divider.setLeadingInset(8);
    divider.setLeadingInset(-5);
    QCOMPARE(divider.leadingInset(), 0);
    QCOMPARE(leading.count(), 2);
    divider.setTrailingInset(3);
    divider.setTrailingInset(3);
    QCOMPARE(trailing.count(), 1);

    // An invalid colour means that the theme decides. Setting QColor() later returns to that state
    // and counts as a change.
    QVERIFY(!divider.color().isValid());
    QCOMPARE(divider.resolvedColor(), divider.themeColorsRef().strokeDivider);
    divider.setColor(kLine);
    divider.setColor(kLine);
    QCOMPARE(colour.count(), 1);
    QCOMPARE(divider.resolvedColor(), kLine);
    divider.setColor(QColor());
    QCOMPARE(colour.count(), 2);
    // Comes after the divider's own colour was dropped, so the resolved colour has to be the dark
    // stroke and not one remembered from the light theme.
    VeloraElement::setTheme(VeloraElement::Theme::Dark);
    QCOMPARE(divider.resolvedColor(), divider.themeColorsRef().strokeDivider);
}

void DividerTest::paintsBetweenInsets_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("leading");
    QTest::addColumn<int>("trailing");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    // 100 px less 12 at each end leaves 76, from column 12 to column 87.
    QTest::newRow("horizontal 12/12") << Qt::Horizontal << 12 << 12 << kLine << 12 << 76;
    // 100 - 5 - 20 = 75 rows, from 5 to 79. Unequal insets would reveal leading and trailing being
    // swapped.
    QTest::newRow("vertical 5/20") << Qt::Vertical << 5 << 20 << kLine << 5 << 75;
    // The insets add up to 120 on a length of 100, so nothing may be painted. With a count of 0
    // the test does not look at first, hence the -1.
    QTest::newRow("insets eat the length") << Qt::Horizontal << 60 << 60 << kLine << -1 << 0;
    QTest::newRow("transparent colour") << Qt::Horizontal << 0 << 0 << QColor(0, 0, 255, 0) << -1 << 0;
}

void DividerTest::paintsBetweenInsets()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, leading);
    QFETCH(int, trailing);
    QFETCH(QColor, color);
    QFETCH(int, first);
    QFETCH(int, count);

    Divider divider(orientation);
    // Nine pixels across have a true middle, index 4. With an even number a line of 1 px would
    // fall between two pixels.
    divider.resize(orientation == Qt::Horizontal ? QSize(100, 9) : QSize(9, 100));
    divider.setLeadingInset(leading);
    divider.setTrailingInset(trailing);
    divider.setColor(color);
    const QImage image = renderDivider(divider);
    const QList<int> span = touchedSpan(image, orientation);
    QCOMPARE(span.size(), count);
    if (count) {
        QCOMPARE(span.first(), first);
        QCOMPARE(span.last(), first + count - 1);
        // Centred across: one pixel in the middle of nine.
        int across = 0;
        for (int i = 0; i < 9; ++i) {
            const QRgb pixel = orientation == Qt::Horizontal ? image.pixel(50, i) : image.pixel(i, 50);
            if (pixel != kBackground.rgba()) {
                QCOMPARE(i, 4);
                ++across;
            }
        }
        QCOMPARE(across, 1);
    }
}

// Each row gives a line that is not a whole number of device pixels thick: 1.5, 1.25, 1.5 and 1.5.
// Drawn with plain antialiasing, such a line would leave a partly covered row.
void DividerTest::lineLandsOnWholeDevicePixels_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<double>("thickness");
    QTest::newRow("1.5x, 1 px") << qreal(1.5) << 1.0;
    QTest::newRow("1.25x, 1 px") << qreal(1.25) << 1.0;
    QTest::newRow("1x, 1.5 px") << qreal(1.0) << 1.5;
    QTest::newRow("2x, 0.75 px") << qreal(2.0) << 0.75;
}

void DividerTest::lineLandsOnWholeDevicePixels()
{
    QFETCH(qreal, ratio);
    QFETCH(double, thickness);

    Divider divider;
    divider.resize(40, 10);
    // Opaque, so a mixed colour can only come from partial coverage and not from the ink itself.
    divider.setColor(QColor(0, 0, 255));
    divider.setThickness(thickness);
    const QImage image = renderDivider(divider, ratio);
    int lineRows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb pixel = image.pixel(image.width() / 2, y);
        // Every row is either wholly line or wholly background: no half-covered hairline.
        QVERIFY2(pixel == kBackground.rgba() || pixel == QColor(0, 0, 255).rgba(),
            qPrintable(QStringLiteral("row %1: %2").arg(y).arg(pixel, 8, 16)));
        lineRows += pixel != kBackground.rgba();
    }
    QVERIFY(lineRows >= 1);
    // Leaves one row of room for rounding: 1 px at 1.25 gives ceil(1.25) + 1 = 3 at most. The
    // exact number of rows is the subject of stackedLinesShareOneWeight.
    QVERIFY(lineRows <= int(std::ceil(thickness * ratio)) + 1);
}

void DividerTest::stackedLinesShareOneWeight_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<double>("thickness");
    QTest::addColumn<int>("orientation");
    // Thickness times ratio, rounded to the nearest whole number with halves going up: 1.25 gives
    // 1, 1.75 gives 2, 2.5 gives 3 and 1.5 gives 2.
    QTest::addColumn<int>("deviceWeight");
    for (const Qt::Orientation orientation : { Qt::Horizontal, Qt::Vertical }) {
        const char *name = orientation == Qt::Horizontal ? "horizontal" : "vertical";
        QTest::addRow("%s, 1.25x, 1 px", name) << qreal(1.25) << 1.0 << int(orientation) << 1;
        QTest::addRow("%s, 1.75x, 1 px", name) << qreal(1.75) << 1.0 << int(orientation) << 2;
        QTest::addRow("%s, 1.25x, 2 px", name) << qreal(1.25) << 2.0 << int(orientation) << 3;
        QTest::addRow("%s, 1.5x, 1 px", name) << qreal(1.5) << 1.0 << int(orientation) << 2;
        QTest::addRow("%s, 1x, 1 px", name) << qreal(1.0) << 1.0 << int(orientation) << 1;
    }
}

// Eight dividers one under the other land on every fraction of a device pixel there is at these
// ratios; each must draw as many device pixels across as the others.
void DividerTest::stackedLinesShareOneWeight()
{
    QFETCH(qreal, ratio);
    QFETCH(double, thickness);
    QFETCH(int, orientation);
    QFETCH(int, deviceWeight);
    const auto along = Qt::Orientation(orientation);
    const bool horizontal = along == Qt::Horizontal;
    constexpr int kCount = 8;
    // At ratio 1.25 a pitch of 5 starts the dividers at device positions 0, 6.25, 12.5, 18.75 and
    // so on. If the two edges of a line were rounded separately, the first divider would get 1
    // device pixel and the fourth 2.
    constexpr int kPitch = 5;
    const QColor ink(0, 0, 255);

    QWidget stack;
    stack.resize(horizontal ? QSize(40, kCount * kPitch) : QSize(kCount * kPitch, 40));
    for (int i = 0; i < kCount; ++i) {
        // The stack is the parent and deletes the dividers.
        auto *divider = new Divider(along, &stack);
        divider->setColor(ink);
        divider->setThickness(thickness);
        divider->setGeometry(
            horizontal ? QRect(0, i * kPitch, 40, kPitch) : QRect(i * kPitch, 0, kPitch, 40));
    }
    QImage image((QSizeF(stack.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(kBackground);
    // DrawChildren alone leaves out the stack's window background, which would cover the red.
    stack.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image = image.convertToFormat(QImage::Format_ARGB32);

    // The device pixels across the stack at its middle, each assigned to the divider whose line it is.
    QList<int> weights(kCount, 0);
    const int middle = (horizontal ? image.width() : image.height()) / 2;
    const int length = horizontal ? image.height() : image.width();
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = horizontal ? image.pixel(middle, i) : image.pixel(i, middle);
        if (pixel == kBackground.rgba())
            continue;
        // What is not background has to be full ink, or a partly covered pixel would be counted as
        // a whole one.
        QVERIFY2(pixel == ink.rgba(), qPrintable(QStringLiteral("pixel %1: %2").arg(i).arg(pixel, 8, 16)));
        // Goes from device pixel to logical position to divider: at ratio 1.25, pixel 21 is at
        // 16.8, and 16.8 / 5 = 3.36 gives divider 3. The clamp keeps the index inside the list at
        // the far end.
        const int owner = std::clamp(int(std::floor(i / ratio / kPitch)), 0, kCount - 1);
        ++weights[owner];
    }
    QCOMPARE(weights, QList<int>(kCount, deviceWeight));
}

// Clearing is expected when the window is translucent, the state says CompositedTransparent and no
// card lies between the divider and its window. Each row that expects no clearing breaks exactly
// one of these conditions.
void DividerTest::clearsOnTransparentWindowUnlessOnSurface_data()
{
    QTest::addColumn<QString>("placement");
    QTest::addColumn<bool>("translucent");
    QTest::addColumn<bool>("composited");
    QTest::addColumn<bool>("clears");
    QTest::newRow("directly in the content") << "content" << true << true << true;
    QTest::newRow("inside a card") << "card" << true << true << false;
    QTest::newRow("under a plain widget in a card") << "deep card" << true << true << false;
    // The search for a surface ends at the nearest window, so the card outside that window does
    // not count.
    QTest::newRow("window-flagged widget inside a card") << "window in card" << true << true << true;
    QTest::newRow("opaque window") << "content" << false << true << false;
    QTest::newRow("painted backdrop") << "content" << true << false << false;
}

void DividerTest::clearsOnTransparentWindowUnlessOnSurface()
{
    QFETCH(QString, placement);
    QFETCH(bool, translucent);
    QFETCH(bool, composited);
    QFETCH(bool, clears);

    // Declared from the outside in, so each child is destroyed before its parent. In the other
    // order a parent would try to delete an object that lives on the stack.
    QWidget top;
    top.setAttribute(Qt::WA_TranslucentBackground, translucent);
    QWidget content(&top);
    Card card(&content);
    QWidget inner(&card);
    QWidget innerWindow(&card, Qt::Window);
    innerWindow.setAttribute(Qt::WA_TranslucentBackground, translucent);
    // A surface published on the window-flagged widget itself is not consulted either.
    innerWindow.setProperty("veloraSurfaceColor", QColor(Qt::white));

    QWidget *parent = &content;
    if (placement == QLatin1String("card"))
        parent = &card;
    else if (placement == QLatin1String("deep card"))
        parent = &inner;
    else if (placement == QLatin1String("window in card"))
        parent = &innerWindow;
    windowing::BackdropState state = compositedTransparent();
    if (!composited)
        state.surfaceMode = windowing::BackdropSurfaceMode::PaintedOpaque;
    // Published before the divider is made, so the state is in place when it first paints.
    windowing::publishWindowBackdropState(parent, state);

    Divider divider(parent);
    // At 7 px high, the line of 1 px lies in row 3 and row 0 is free of it; the two pixels read
    // below rely on that.
    divider.resize(30, 7);
    divider.setColor(kLine);
    const QImage image = renderDivider(divider);

    const QRgb outside = image.pixel(15, 0);
    const QRgb line = image.pixel(15, 3);
    if (clears) {
        // The image was filled with opaque red, so an alpha of 0 beside the line means that the
        // divider erased its area before drawing.
        QCOMPARE(qAlpha(outside), 0);
        // Source composition: the line's pixels are the line colour itself, alpha included.
        QCOMPARE(QColor::fromRgba(line).alpha(), kLine.alpha());
        // One step of tolerance for the rounding on the way through premultiplied alpha.
        QVERIFY(std::abs(QColor::fromRgba(line).blue() - kLine.blue()) <= 1);
        QCOMPARE(QColor::fromRgba(line).red(), 0);
    } else {
        QCOMPARE(outside, kBackground.rgba());
        QCOMPARE(qAlpha(line), 255);
        // The background still shows through the half transparent line, which proves blending.
        QVERIFY(QColor::fromRgba(line).red() > 0);
    }
}

ZUZEZUZA_TEST(DividerTest);
#include "tst_divider.moc"
