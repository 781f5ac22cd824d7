/*
 * Checks how paintRoundedSurface turns a logical rectangle, fill, border and radius into drawing,
 * and how DpiPaintMetrics snaps edges to device pixels. Geometry tests paint through an engine
 * that logs each path or rectangle it is handed, so positions and pen widths can be compared as
 * numbers under different transforms. Pixel tests paint into QImages instead and compare colours,
 * either with computed edges or with a second image painted another way. Qt Test runs each slot
 * once per row of its matching _data slot. The last two tests also reach into the detail
 * namespace, and the final one depends on corners kept between paint calls, so there the order of
 * rows and formats matters.
 */
#include "RecordingDevice.h"
#include "TestRunner.h"

#include "core/Painting.h"
#include "core/Painting_p.h"

#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtTest/QTest>

#include <cmath>

using velora::painting::DpiPaintMetrics;
using velora::painting::paintRoundedSurface;
using velora::painting::RoundedSurfacePaint;

// Needed so that the struct can be a test data column and be read back with QFETCH. It has to
// stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(velora::painting::RoundedSurfacePaint)

namespace {

// Records what reaches the engine, in logical coordinates, with the pen and hints in force, so the
// exact geometry can be checked also under rotated and unevenly scaled transforms.
class RecordingEngine : public QPaintEngine
{
public:
    // One primitive as the engine got it. Pen, brush and hint are copied at that moment, because
    // the painter's own state is put back before a test gets to look at it.
    struct Call
    {
        // Bounds of the shape alone, without the pen's thickness. For a stroked surface this is
        // the centre line of the border, half a pen width inside the outer edge.
        QRectF bounds;
        QPen pen;
        QBrush brush;
        bool antialiased = false;
    };

    // Claiming every feature keeps QPainter from transforming or emulating shapes on the engine's
    // behalf, so rectangles and paths arrive in logical coordinates even under a rotation.
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }

    // Has to return true, or the painter does not become active and nothing reaches the engine.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Nothing is tracked here, since record() reads the state straight from the active painter.
    void updateState(const QPaintEngineState &) override { }
    // Pixmap draws leave no entry, so the call counts in the tests cover paths and rectangles.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawPath(const QPainterPath &path) override { record(path.boundingRect()); }
    // QPainter may hand over several rectangles at once. Each becomes its own entry, so a fill and
    // a border sent together would still count as two.
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(rects[i]);
    }
    Type type() const override { return QPaintEngine::User; }

    // Grows in painting order until a test clears it, and stays readable after the painter has
    // ended.
    QList<Call> calls;

private:
    void record(const QRectF &bounds)
    {
        // painter() is valid only while painting is active, which holds during a draw call.
        const QPainter *p = painter();
        calls.append({ bounds, p->pen(), p->brush(), p->testRenderHint(QPainter::Antialiasing) });
    }
};

using RecordingDevice = zuzezuza::test::RecordingDevice<RecordingEngine>;

// The tolerance is absolute because expected values such as 16 / 1.5 have no exact binary form,
// and a coordinate may be zero, where a relative comparison breaks down.
bool fuzzyRectEqual(const QRectF &a, const QRectF &b)
{
    const auto close = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    return close(a.x(), b.x()) && close(a.y(), b.y()) && close(a.width(), b.width())
        && close(a.height(), b.height());
}

QString describe(const QRectF &r)
{
    // Twelve significant digits are enough to show a difference near the 1e-9 tolerance at
    // coordinates around 100; the default of six would print two unequal rectangles alike.
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(r.x(), 0, 'g', 12)
        .arg(r.y(), 0, 'g', 12)
        .arg(r.width(), 0, 'g', 12)
        .arg(r.height(), 0, 'g', 12);
}

// Both colours are opaque and differ in every channel, so a blended edge pixel matches neither of
// them.
const QColor fillColor(40, 90, 200);
const QColor borderColor(230, 120, 20);

// A background of varying colour and alpha, so that any difference in blending shows.
QImage patternBackground(QSize pixels, QImage::Format format, double dpr)
{
    // Built in a 32-bit format with plain alpha, so channel values can be written directly as QRgb
    // and the conversion below does the premultiplying or drops the alpha. Pixel (10, 4), for
    // example, gets red 70, green 20, blue 14 and alpha 34.
    QImage pattern(pixels, QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(pattern.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            line[x] = qRgba((x * 7) % 256, (y * 5) % 256, (x + y) % 256, (x * 3 + y) % 256);
    }
    QImage background = pattern.convertToFormat(format);
    background.setDevicePixelRatio(dpr);
    return background;
}

// The first pixel where @p actual differs from @p reference, or an empty string.
QString firstDifference(const QImage &actual, const QImage &reference)
{
    // The whole-image comparison decides equality, and the loops below only look for a place to
    // report. Callers test the result with isEmpty().
    if (actual == reference)
        return {};
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            // Goes row by row from the top, so the reported pixel is the topmost one, and the
            // leftmost in its row. Both values are printed as eight hex digits, alpha first.
            if (actual.pixel(x, y) != reference.pixel(x, y))
                return QStringLiteral("format %1: pixel (%2, %3) is %4, expected %5")
                    .arg(int(reference.format()))
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(reference.pixel(x, y), 8, 16, QLatin1Char('0'));
        }
    }
    // Reached when the images compare unequal although no pixel within the reference's bounds
    // differs.
    return QStringLiteral("the images differ in size or format");
}

} // namespace

// Each test slot has a _data slot of the same name plus that suffix, which Qt Test calls first to
// build the table. The names must stay paired, and both must stay private slots to be found.
class RoundedSurfaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void metrics_data();
    void metrics();
    void alignedOuterRect_data();
    void alignedOuterRect();

    void strokeGeometry_data();
    void strokeGeometry();
    void fillGeometry_data();
    void fillGeometry();
    void drawsNothing_data();
    void drawsNothing();
    void restoresPainterState_data();
    void restoresPainterState();

    void crispEdgesOnDevicePixels_data();
    void crispEdgesOnDevicePixels();

    void splitMatchesSinglePrimitive_data();
    void splitMatchesSinglePrimitive();
    void keptCornersFollowEveryInput_data();
    void keptCornersFollowEveryInput();
};

void RoundedSurfaceTest::metrics_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<bool>("pixelAligned");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");

    // The scales are the absolute values of the diagonal matrix entries, not lengths of
    // transformed axes. Mirroring by -2 therefore gives 2, 45 degrees gives the cosine, and 90
    // degrees gives 0.
    QTest::newRow("identity") << QTransform() << true << 1.0 << 1.0;
    QTest::newRow("scale and translate") << QTransform(1.5, 0, 0, 1.25, 7.3, -2) << true << 1.5 << 1.25;
    QTest::newRow("mirrored") << QTransform(-2, 0, 0, -1.5, 0, 0) << true << 2.0 << 1.5;
    QTest::newRow("rotated 45") << QTransform().rotate(45) << false << std::cos(M_PI / 4)
                                << std::cos(M_PI / 4);
    QTest::newRow("rotated 90") << QTransform().rotate(90) << false << 0.0 << 0.0;
    // Even a shear of 0.001 rules out alignment, because edges then no longer run along pixel rows
    // and columns. The scales still come out as 1.
    QTest::newRow("sheared") << QTransform().shear(0.001, 0) << false << 1.0 << 1.0;
    // A zero scale cannot be divided back into logical units, so it must not count as aligned.
    QTest::newRow("zero scale") << QTransform::fromScale(0, 1) << false << 0.0 << 1.0;
    QTest::newRow("degenerate projective") << QTransform(1, 0, 0, 0, 1, 0, 0, 0, 0) << false << 1.0 << 1.0;
}

void RoundedSurfaceTest::metrics()
{
    QFETCH(QTransform, transform);
    const DpiPaintMetrics metrics(transform);
    QCOMPARE(metrics.deviceTransform, transform);
    QTEST(metrics.pixelAligned, "pixelAligned");
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);
    // An absolute bound also works for the rows that expect 0, where the relative comparison
    // QCOMPARE uses for doubles would be of no use.
    QVERIFY(std::abs(metrics.scaleX - scaleX) < 1e-12);
    QVERIFY(std::abs(metrics.scaleY - scaleY) < 1e-12);
}

void RoundedSurfaceTest::alignedOuterRect_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("expected");

    // Each edge is rounded on its own in device pixels and mapped back. Here left 10.3 becomes 10
    // and right 110.3 becomes 110, so the width stays 100.
    QTest::newRow("scale 1") << QTransform() << QRectF(10.3, 10.3, 100, 50) << QRectF(10, 10, 100, 50);
    // Top -2.5 goes to -3 and bottom -1.5 to -2, so the height of 1 survives. Rounding halves
    // towards zero would give -2 and -1 instead.
    QTest::newRow("scale 1, halves round away from zero")
        << QTransform() << QRectF(10.5, -2.5, 10, 1) << QRectF(11, -3, 10, 1);
    // Left 10 is 12.5 device pixels, which rounds to 13 and maps back to 13 / 1.25 = 10.4. Right
    // 30 is 37.5, which becomes 38 and then 30.4.
    QTest::newRow("scale 1.25") << QTransform::fromScale(1.25, 1.25) << QRectF(10, 10, 20, 20)
                                << QRectF(10.4, 10.4, 20, 20);
    QTest::newRow("scale 1.5, already aligned")
        << QTransform::fromScale(1.5, 1.5) << QRectF(10, 10, 100, 50) << QRectF(10, 10, 100, 50);
    // Each axis uses its own scale: x 10.3 is 20.6 device pixels, rounds to 21 and returns as
    // 10.5, while y 10.3 simply becomes 10.
    QTest::newRow("uneven scale") << QTransform::fromScale(2, 1) << QRectF(10.3, 10.3, 100, 50)
                                  << QRectF(10.5, 10, 100, 50);
    // The translation takes part in the rounding. Left 10.3 lands at 300 - 15.45 = 284.55, rounds
    // to 285 and maps back to 10, and the result keeps a positive width.
    QTest::newRow("mirrored") << QTransform(-1.5, 0, 0, 1.5, 300, 0) << QRectF(10.3, 10, 100, 50)
                              << QRectF(10, 10, 100, 50);
    // Both edges, 10.1 and 10.4, round to 10. The width becomes 0 and is not raised to one pixel.
    QTest::newRow("thinner than a pixel collapses")
        << QTransform() << QRectF(10.1, 0, 0.3, 5) << QRectF(10, 0, 0, 5);
    // A rectangle that is empty or has a negative side comes back unchanged, with 10.3 left
    // unrounded. The same goes for a transform that is not pixel aligned, as in the last row.
    QTest::newRow("empty") << QTransform::fromScale(1.5, 1.5) << QRectF(10.3, 10, 0, 5)
                           << QRectF(10.3, 10, 0, 5);
    QTest::newRow("negative height") << QTransform() << QRectF(10.3, 10, 5, -5) << QRectF(10.3, 10, 5, -5);
    QTest::newRow("rotated") << QTransform().rotate(30) << QRectF(10.3, 10.3, 100, 50)
                             << QRectF(10.3, 10.3, 100, 50);
}

void RoundedSurfaceTest::alignedOuterRect()
{
    QFETCH(QTransform, transform);
    QFETCH(QRectF, rect);
    QFETCH(QRectF, expected);
    const QRectF actual = DpiPaintMetrics(transform).alignedOuterRect(rect);
    QVERIFY2(fuzzyRectEqual(actual, expected), qPrintable(describe(actual)));
}

void RoundedSurfaceTest::strokeGeometry_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("borderWidth");
    QTest::addColumn<bool>("withFill");
    QTest::addColumn<QRectF>("expectedStroke");
    QTest::addColumn<double>("expectedPenWidth");

    // The expected stroke is the snapped outer rectangle, inset on each side by half the snapped
    // pen width. At scale 1 that turns 10 to 110 into 10.5 to 109.5, which is 99 wide.
    const QRectF rect(10, 10, 100, 50);
    const QRectF odd(10.3, 10.3, 100, 50);
    QTest::newRow("scale 1") << QTransform() << rect << 1.0 << true << QRectF(10.5, 10.5, 99, 49) << 1.0;
    QTest::newRow("scale 1, fractional rect")
        << QTransform() << odd << 1.0 << true << QRectF(10.5, 10.5, 99, 49) << 1.0;
    QTest::newRow("scale 1, border only")
        << QTransform() << odd << 1.0 << false << QRectF(10.5, 10.5, 99, 49) << 1.0;
    // 1.25 device px round to 1; the outer edge snaps to (13, 13)-(138, 75).
    QTest::newRow("scale 1.25") << QTransform::fromScale(1.25, 1.25) << rect << 1.0 << true
                                << QRectF(10.8, 10.8, 99.2, 48.8) << 0.8;
    // 1.5 device px round to 2.
    QTest::newRow("scale 1.5") << QTransform::fromScale(1.5, 1.5) << rect << 1.0 << true
                               << QRectF(16 / 1.5, 16 / 1.5, 148 / 1.5, 73 / 1.5) << 2 / 1.5;
    // The outer edge 15.3 snaps to device pixel 15 and the pen is 2 pixels wide, so its centre is
    // at 16. Taking off the offset of 0.3 gives the 15.7 that is divided by the scale.
    QTest::newRow("scale 1.5, offset") << QTransform(1.5, 0, 0, 1.5, 0.3, 0.3) << rect << 1.0 << true
                                       << QRectF(15.7 / 1.5, 15.7 / 1.5, 148 / 1.5, 73 / 1.5) << 2 / 1.5;
    QTest::newRow("scale 1.5, mirrored") << QTransform(-1.5, 0, 0, 1.5, 300, 0) << rect << 1.0 << true
                                         << QRectF(16 / 1.5, 16 / 1.5, 148 / 1.5, 73 / 1.5) << 2 / 1.5;
    // A width of 1.5 is exactly 3 device pixels here, so it stays as it is. Half of it, 0.75, is
    // the inset.
    QTest::newRow("scale 2, width 1.5")
        << QTransform::fromScale(2, 2) << rect << 1.5 << true << QRectF(10.75, 10.75, 98.5, 48.5) << 1.5;
    // 0.25 is about 0.31 device pixels and would round to 0. It is raised to one device pixel, 0.8
    // logical units, giving the same geometry as a width of 1 at this scale.
    QTest::newRow("scale 1.25, hairline stays one device pixel")
        << QTransform::fromScale(1.25, 1.25) << rect << 0.25 << true << QRectF(10.8, 10.8, 99.2, 48.8) << 0.8;
    // With a border, uneven scales and rotations use the rectangle and width as given: 10.3 plus
    // half of 1 is 10.8. Only the inset by half a pen remains, so the border still lies inside the
    // rectangle.
    QTest::newRow("uneven scale is not snapped")
        << QTransform::fromScale(2, 1) << odd << 1.0 << true << QRectF(10.8, 10.8, 99, 49) << 1.0;
    QTest::newRow("rotated is not snapped")
        << QTransform().rotate(45) << odd << 1.0 << true << QRectF(10.8, 10.8, 99, 49) << 1.0;
    QTest::newRow("rotated, wide border")
        << QTransform().rotate(45) << odd << 3.0 << true << QRectF(11.8, 11.8, 97, 47) << 3.0;
}

void RoundedSurfaceTest::strokeGeometry()
{
    QFETCH(QTransform, transform);
    QFETCH(QRectF, rect);
    QFETCH(double, borderWidth);
    QFETCH(bool, withFill);
    QFETCH(QRectF, expectedStroke);
    QFETCH(double, expectedPenWidth);

    RecordingDevice device(QSize(400, 300));
    {
        // The transform is set before painting because the snapping is derived from the painter's
        // state. The inner scope ends the painter before the log is read.
        QPainter painter(&device);
        painter.setTransform(transform);
        // The fields go in as fill, border, border width and radius. An invalid QColor stands for
        // no fill.
        paintRoundedSurface(painter, rect, { withFill ? fillColor : QColor(), borderColor, borderWidth, 8 });
    }
    // Fill and border are one primitive.
    QCOMPARE(device.engine.calls.size(), 1);
    const RecordingEngine::Call &call = device.engine.calls.constFirst();
    QVERIFY2(fuzzyRectEqual(call.bounds, expectedStroke), qPrintable(describe(call.bounds)));
    QVERIFY2(std::abs(call.pen.widthF() - expectedPenWidth) < 1e-9,
        qPrintable(QString::number(call.pen.widthF())));
    QCOMPARE(call.pen.style(), Qt::SolidLine);
    QCOMPARE(call.pen.color(), borderColor);
    // The brush colour means nothing under NoBrush, so it is compared only when there is a fill.
    if (withFill)
        QCOMPARE(call.brush.color(), fillColor);
    QCOMPARE(call.brush.style(), withFill ? Qt::SolidPattern : Qt::NoBrush);
}

void RoundedSurfaceTest::fillGeometry_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<double>("borderWidth");
    QTest::addColumn<QRectF>("expected");

    const QRectF odd(10.3, 10.3, 100, 50);
    // Has the border's channels but alpha 0. It must count as no border at all, so the fill covers
    // the full snapped rectangle and is not inset for a pen.
    const QColor transparentBorder(230, 120, 20, 0);
    QTest::newRow("scale 1") << QTransform() << odd << QColor() << 0.0 << QRectF(10, 10, 100, 50);
    QTest::newRow("transparent border")
        << QTransform() << odd << transparentBorder << 1.0 << QRectF(10, 10, 100, 50);
    QTest::newRow("zero border width")
        << QTransform() << odd << borderColor << 0.0 << QRectF(10, 10, 100, 50);
    QTest::newRow("negative border width")
        << QTransform() << odd << borderColor << -1.0 << QRectF(10, 10, 100, 50);
    // 10.4 is 15.6 device pixels and snaps to 16, and 110.4 is 165.6 and snaps to 166. The 150
    // pixels between them are 100 logical units.
    QTest::newRow("scale 1.5") << QTransform::fromScale(1.5, 1.5) << QRectF(10.4, 10.4, 100, 50) << QColor()
                               << 0.0 << QRectF(16 / 1.5, 16 / 1.5, 100, 50);
    // Without a border an uneven scale is still snapped.
    QTest::newRow("uneven scale") << QTransform::fromScale(2, 1) << odd << QColor() << 0.0
                                  << QRectF(10.5, 10, 100, 50);
    QTest::newRow("rotated") << QTransform().rotate(45) << odd << QColor() << 0.0 << odd;
}

void RoundedSurfaceTest::fillGeometry()
{
    QFETCH(QTransform, transform);
    QFETCH(QRectF, rect);
    QFETCH(QColor, border);
    QFETCH(double, borderWidth);
    QFETCH(QRectF, expected);

    RecordingDevice device(QSize(400, 300));
    {
        QPainter painter(&device);
        painter.setTransform(transform);
        paintRoundedSurface(painter, rect, { fillColor, border, borderWidth, 4 });
    }
    QCOMPARE(device.engine.calls.size(), 1);
    const RecordingEngine::Call &call = device.engine.calls.constFirst();
    QVERIFY2(fuzzyRectEqual(call.bounds, expected), qPrintable(describe(call.bounds)));
    // Without a visible border the pen has to be off, or a stroke would widen the shape beyond the
    // snapped edges.
    QCOMPARE(call.pen.style(), Qt::NoPen);
    QCOMPARE(call.brush.color(), fillColor);
}

void RoundedSurfaceTest::drawsNothing_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<double>("borderWidth");

    const QRectF rect(10, 10, 100, 50);
    QTest::newRow("zero width") << QRectF(10, 10, 0, 50) << fillColor << borderColor << 1.0;
    QTest::newRow("negative height") << QRectF(10, 10, 100, -5) << fillColor << borderColor << 1.0;
    QTest::newRow("invalid colours") << rect << QColor() << QColor() << 1.0;
    // Alpha 0 counts as nothing to draw, whatever the other channels hold and although both
    // colours are valid.
    QTest::newRow("transparent colours") << rect << QColor(0, 0, 0, 0) << QColor(255, 255, 255, 0) << 1.0;
    // Zero must not reach the pen as its width, since Qt draws a zero-width pen as a line one
    // device pixel wide.
    QTest::newRow("border of no width, no fill") << rect << QColor() << borderColor << 0.0;
}

void RoundedSurfaceTest::drawsNothing()
{
    QFETCH(QRectF, rect);
    QFETCH(QColor, fill);
    QFETCH(QColor, border);
    QFETCH(double, borderWidth);

    RecordingDevice device(QSize(400, 300));
    QPainter painter(&device);
    // A pen unlike the surface's own, so the last check shows that the path that draws nothing
    // also leaves the caller's pen alone.
    painter.setPen(QPen(Qt::red, 3));
    paintRoundedSurface(painter, rect, { fill, border, borderWidth, 8 });
    QVERIFY(device.engine.calls.isEmpty());
    QCOMPARE(painter.pen(), QPen(Qt::red, 3));
}

void RoundedSurfaceTest::restoresPainterState_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("callerAntialiasing");
    QTest::addColumn<bool>("expectedAntialiasing");

    // The hint in force while drawing follows the radius, not the caller: off for square corners
    // and on for rounded ones. The caller's setting must be back in place afterwards.
    QTest::newRow("square, caller antialiased") << 0.0 << true << false;
    QTest::newRow("rounded, caller aliased") << 8.0 << false << true;
    QTest::newRow("rounded, caller antialiased") << 8.0 << true << true;
}

void RoundedSurfaceTest::restoresPainterState()
{
    QFETCH(double, radius);
    QFETCH(bool, callerAntialiasing);
    QFETCH(bool, expectedAntialiasing);

    RecordingDevice device(QSize(400, 300));
    QPainter painter(&device);
    // Dashes and a dense pattern are styles the surface does not use itself, so leftover state
    // would show in the comparisons below.
    const QPen pen(Qt::red, 3, Qt::DashLine);
    const QBrush brush(Qt::green, Qt::Dense4Pattern);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setRenderHint(QPainter::Antialiasing, callerAntialiasing);
    // One look with a border and one with only a fill, since the two set up pen and brush
    // differently and both have to restore them.
    for (const RoundedSurfacePaint &paint : { RoundedSurfacePaint { fillColor, borderColor, 1.0, radius },
             RoundedSurfacePaint { fillColor, QColor(), 0.0, radius } }) {
        // Cleared for each look, so the count of one applies to this call alone.
        device.engine.calls.clear();
        paintRoundedSurface(painter, QRectF(10, 10, 100, 50), paint);
        QCOMPARE(device.engine.calls.size(), 1);
        QCOMPARE(device.engine.calls.constFirst().antialiased, expectedAntialiasing);
        QCOMPARE(painter.pen(), pen);
        QCOMPARE(painter.brush(), brush);
        QCOMPARE(painter.testRenderHint(QPainter::Antialiasing), callerAntialiasing);
    }
}

void RoundedSurfaceTest::crispEdgesOnDevicePixels_data()
{
    QTest::addColumn<double>("dpr");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("borderWidth");
    QTest::addColumn<double>("radius");

    // One rectangle on whole coordinates and one with fractions, whose edges have to be snapped
    // even at a ratio of 1. Their positions differ, which keeps the row names unique.
    const QList<QRectF> rects { QRectF(10, 10, 100, 50), QRectF(10.3, 7.7, 90.6, 40.2) };
    for (double dpr : { 1.0, 1.25, 1.5, 2.0 }) {
        for (double radius : { 0.0, 8.0 }) {
            for (const QRectF &rect : rects) {
                for (double borderWidth : { 0.0, 1.0, 2.0 }) {
                    const QByteArray name = QStringLiteral("dpr %1, radius %2, border %3, at %4,%5")
                                                .arg(dpr)
                                                .arg(radius)
                                                .arg(borderWidth)
                                                .arg(rect.x())
                                                .arg(rect.y())
                                                .toUtf8();
                    QTest::newRow(name.constData()) << dpr << rect << borderWidth << radius;
                }
            }
        }
    }
}

void RoundedSurfaceTest::crispEdgesOnDevicePixels()
{
    QFETCH(double, dpr);
    QFETCH(QRectF, rect);
    QFETCH(double, borderWidth);
    QFETCH(double, radius);

    // The canvas is 130 by 70 logical units while the rectangles end at 110 by 60 at most. This
    // leaves room for the walk to read one pixel beyond each edge.
    QImage image(QSize(int(std::ceil(130 * dpr)), int(std::ceil(70 * dpr))), QImage::Format_ARGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintRoundedSurface(painter, rect, { fillColor, borderColor, borderWidth, radius });
    }

    // Works out the expected edges separately from the code under test. At ratio 1.25 the left
    // edge 10.3 is 12.875 and becomes 13, and the right edge 100.9 is 126.125 and becomes 126.
    const auto n = [](double v) { return int(std::lround(v)); };
    const int left = n(rect.left() * dpr);
    const int right = n(rect.right() * dpr);
    const int top = n(rect.top() * dpr);
    const int bottom = n(rect.bottom() * dpr);
    // The same rule as for the stroke: rounded to whole device pixels but at least one when there
    // is a border. At ratio 1.5 a width of 1 becomes 2 pixels.
    const int border = borderWidth > 0 ? std::max(1, n(borderWidth * dpr)) : 0;

    // Walk straight through the middle of each side: outside, border, fill, border, outside, and every
    // pixel exactly one colour, with nothing blended at the edges.
    const QColor outside(Qt::transparent);
    // The range is half open: first belongs to the surface and end does not. For 10 to 110 with a
    // border of 1, pixels 9 and 110 are outside, 10 and 109 are border, and 11 to 108 are fill. An
    // empty result means the run matched.
    const auto expectRun = [&](bool horizontal, int fixed, int first, int end) -> QString {
        for (int i = first - 1; i <= end; ++i) {
            QColor expected = fillColor;
            if (i < first || i >= end)
                expected = outside;
            else if (i < first + border || i >= end - border)
                expected = borderColor;
            const QPoint p = horizontal ? QPoint(i, fixed) : QPoint(fixed, i);
            const QColor actual = image.pixelColor(p);
            // Two fully transparent pixels count as equal whatever their colour channels hold.
            if (actual.rgba() != expected.rgba() && !(expected.alpha() == 0 && actual.alpha() == 0))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(p.x())
                    .arg(p.y())
                    .arg(actual.name(QColor::HexArgb), expected.name(QColor::HexArgb));
        }
        return {};
    };
    // The middle row and column stay clear of the corners, since the radius is at most 8 and the
    // shorter side is at least 40 logical units.
    const QString row = expectRun(true, (top + bottom) / 2, left, right);
    QVERIFY2(row.isEmpty(), qPrintable(row));
    const QString column = expectRun(false, (left + right) / 2, top, bottom);
    QVERIFY2(column.isEmpty(), qPrintable(column));
}

void RoundedSurfaceTest::splitMatchesSinglePrimitive_data()
{
    QTest::addColumn<double>("dpr");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("borderWidth");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<bool>("translatedAndClipped");

    struct Colours
    {
        const char *name;
        QColor fill;
        QColor border;
    };
    // Translucent borders over a fill are where the fill shows through the border's inner half.
    const Colours palettes[] = {
        { "opaque", fillColor, borderColor },
        { "translucent", QColor(40, 90, 200, 77), QColor(0, 0, 0, 15) },
        { "opaque fill, translucent border", fillColor, QColor(255, 255, 255, 140) },
        { "border only", QColor(), QColor(0, 0, 0, 37) },
        { "fill only", QColor(250, 250, 250, 179), QColor() },
    };
    struct Size
    {
        const char *name;
        QRectF rect;
    };
    // From a surface so small that its corners leave hardly any middle, up to one that is mostly
    // straight edges and plain fill.
    const Size sizes[] = {
        { "3x3", QRectF(6, 5, 3, 3) },
        { "small", QRectF(6.3, 4.6, 40, 24.4) },
        { "large", QRectF(7, 6, 300, 180) },
        { "odd, fractional", QRectF(5.45, 7.8, 151.3, 61.7) },
    };
    for (double dpr : { 1.0, 1.25, 1.5, 2.0 }) {
        for (const Size &size : sizes) {
            // A radius of 1000 is more than half the side of every size above, so it covers
            // corners that have to be limited to the rectangle.
            for (double radius : { 0.0, 4.0, 8.0, 1000.0 }) {
                for (double borderWidth : { 0.0, 1.0, 2.0 }) {
                    for (const Colours &colours : palettes) {
                        // No border width and no fill would draw nothing, so there is nothing to
                        // compare. That leaves 14 looks per size and radius, and 1792 rows in
                        // total.
                        if (borderWidth == 0 && !colours.fill.isValid())
                            continue;
                        for (bool moved : { false, true }) {
                            const QByteArray name = QStringLiteral("dpr %1, %2, radius %3, border %4, %5%6")
                                                        .arg(dpr)
                                                        .arg(QLatin1StringView(size.name))
                                                        .arg(radius)
                                                        .arg(borderWidth)
                                                        .arg(QLatin1StringView(colours.name),
                                                            moved ? QStringLiteral(", translated, clipped")
                                                                  : QString())
                                                        .toUtf8();
                            QTest::newRow(name.constData()) << dpr << size.rect << radius << borderWidth
                                                            << colours.fill << colours.border << moved;
                        }
                    }
                }
            }
        }
    }
}

// The split drawing must land on exactly the pixels of the single antialiased primitive, over a
// background of varying colour and alpha so that any difference in blending shows, in the formats of
// widget backing stores and in one the split leaves to the primitive.
void RoundedSurfaceTest::splitMatchesSinglePrimitive()
{
    QFETCH(double, dpr);
    QFETCH(QRectF, rect);
    QFETCH(double, radius);
    QFETCH(double, borderWidth);
    QFETCH(QColor, fill);
    QFETCH(QColor, border);
    QFETCH(bool, translatedAndClipped);

    const RoundedSurfacePaint paint { fill, border, borderWidth, radius };
    // Leaves a margin of more than 15 units on the right and below, enough for the translation.
    // The rectangle ending at 156.75 gives 172 logical units, or 215 pixels at ratio 1.25.
    const QSize logical(int(rect.right()) + 16, int(rect.bottom()) + 16);
    const QSize pixels(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr)));
    for (QImage::Format format :
        { QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_ARGB32 }) {
        const QImage background = patternBackground(pixels, format, dpr);
        // Both start from the same pixels. QImage shares data until it is written, so painting
        // into one does not touch the other.
        QImage split = background;
        QImage reference = background;
        bool didSplit = false;
        for (QImage *image : { &split, &reference }) {
            QPainter painter(image);
            // The offset of 0.4 changes how edges round, so snapping has to take it into account.
            // The clip is set after it and moves along, keeping a middle band: 107 to 257.3 for
            // the rectangle 300 wide, with a right edge inside a pixel.
            if (translatedAndClipped) {
                painter.translate(0.4, 3);
                painter.setClipRect(
                    QRectF(rect.x() + rect.width() / 3, 0, rect.width() / 2 + 0.3, rect.bottom()));
            }
            if (image == &split) {
                // A false return must mean that nothing was painted yet. The whole surface is then
                // drawn over the same background, and translucent colours applied twice would no
                // longer match the reference.
                didSplit = velora::painting::detail::paintRoundedSurfaceSplit(painter, rect, paint);
                if (!didSplit)
                    paintRoundedSurface(painter, rect, paint);
            } else {
                // The reference comes from the single primitive directly, with the same
                // translation and clip.
                velora::painting::detail::paintRoundedSurfaceUnsplit(painter, rect, paint);
            }
        }
        // Large surfaces with small corners in a backing-store format are what the split is for;
        // anything else may fall back, and must then still land on the same pixels.
        if (format != QImage::Format_ARGB32 && rect.width() > 100 && (radius == 4 || radius == 8))
            QVERIFY(didSplit);
        const QString difference = firstDifference(split, reference);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void RoundedSurfaceTest::keptCornersFollowEveryInput_data()
{
    QTest::addColumn<double>("firstDpr");
    QTest::addColumn<double>("secondDpr");
    QTest::addColumn<RoundedSurfacePaint>("first");
    QTest::addColumn<RoundedSurfacePaint>("second");
    QTest::addColumn<bool>("secondSmooth");
    QTest::addColumn<bool>("secondKept");

    // Colours of their own, so that no other test has kept corners of these looks.
    const RoundedSurfacePaint look { QColor(31, 97, 163, 201), QColor(211, 17, 89, 133), 1.0, 7.0 };
    // Copies the base look and applies one change, so each row differs from it in a single input.
    // Each changed look must also be unlike those of the other rows, or its corners would already
    // be kept and the count of one would fail.
    const auto with = [&look](auto change) {
        RoundedSurfacePaint changed = look;
        change(changed);
        return changed;
    };
    // The only row that expects kept corners. Ratio, look and hints are the same, and only
    // position and size differ, neither of which may cause a new painting.
    QTest::newRow("same look elsewhere") << 1.25 << 1.25 << look << look << false << true;
    QTest::newRow("fill colour") << 1.25 << 1.25 << look
                                 << with([](auto &p) { p.fill = QColor(32, 97, 163, 201); }) << false
                                 << false;
    QTest::newRow("fill alpha") << 1.25 << 1.25 << look << with([](auto &p) { p.fill.setAlpha(202); })
                                << false << false;
    QTest::newRow("no fill") << 1.25 << 1.25 << look << with([](auto &p) { p.fill = QColor(); }) << false
                             << false;
    QTest::newRow("border colour") << 1.25 << 1.25 << look
                                   << with([](auto &p) { p.border = QColor(211, 18, 89, 133); }) << false
                                   << false;
    QTest::newRow("border alpha") << 1.25 << 1.25 << look << with([](auto &p) { p.border.setAlpha(255); })
                                  << false << false;
    QTest::newRow("no border") << 1.25 << 1.25 << look << with([](auto &p) { p.borderWidth = 0; }) << false
                               << false;
    QTest::newRow("border width") << 1.25 << 1.25 << look << with([](auto &p) { p.borderWidth = 2; }) << false
                                  << false;
    QTest::newRow("radius") << 1.25 << 1.25 << look << with([](auto &p) { p.radius = 6.5; }) << false
                            << false;
    // The ratio alone changes, because corners painted for 1.25 have the wrong pixel size at 1.5.
    QTest::newRow("scale") << 1.25 << 1.5 << look << look << false << false;
    // Smooth pixmap transform need not change how the corners look, but a differing hint must
    // still be told apart from the first painting.
    QTest::newRow("render hints") << 1.25 << 1.25 << look << look << true << false;
}

// Corners are painted once per look and copied after: a second surface, at another device position and
// size, must land on the pixels that painting its corners afresh gives, and every input of the look must
// be told apart. A clip of the painter's own, here one that clips nothing, makes the corners be painted
// afresh.
void RoundedSurfaceTest::keptCornersFollowEveryInput()
{
    QFETCH(double, firstDpr);
    QFETCH(double, secondDpr);
    QFETCH(RoundedSurfacePaint, first);
    QFETCH(RoundedSurfacePaint, second);
    QFETCH(bool, secondSmooth);
    QFETCH(bool, secondKept);

    // The same surface over the same background: image takes the ordinary way, which may reuse
    // corners, and afresh is the reference.
    struct Surface
    {
        QImage image;
        QImage afresh;
    };
    const auto paintBoth
        = [](const QImage &background, const QRectF &rect, const RoundedSurfacePaint &paint, bool smooth) {
              Surface surface { background, background };
              for (QImage *image : { &surface.image, &surface.afresh }) {
                  QPainter painter(image);
                  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
                  // The clip is given in logical units, hence the device independent size: 240 by
                  // 230 pixels at ratio 1.5 are 160 wide and about 153 high.
                  if (image == &surface.afresh)
                      painter.setClipRect(QRectF(QPointF(0, 0), background.deviceIndependentSize()));
                  paintRoundedSurface(painter, rect, paint);
              }
              return surface;
          };

    // The order matters for the count below, which expects new corners in the premultiplied pass
    // and reuse in the pass after it.
    for (QImage::Format format : { QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32 }) {
        // Besides being checked itself, this leaves the corners of the first look kept for the
        // second surface to find or pass over.
        const Surface one = paintBoth(
            patternBackground(QSize(220, 90), format, firstDpr), QRectF(3.3, 4.1, 160, 48), first, false);
        const QString firstDiff = firstDifference(one.image, one.afresh);
        QVERIFY2(firstDiff.isEmpty(), qPrintable(firstDiff));

        // The counter runs on across tests and rows, so only its growth during the second painting
        // is used.
        const quint64 paintedBefore = velora::painting::detail::cornerTilesPainted();
        // Position, size and fractions all differ from the first surface, so reused corners have
        // to fit another place and other edge lengths.
        const Surface two = paintBoth(patternBackground(QSize(240, 230), format, secondDpr),
            QRectF(11.7, 60.45, 121.6, 77.3), second, secondSmooth);
        // The difference covers both images of the pair. A new look must add exactly one, not one
        // per corner, and the clipped painting must add nothing.
        const quint64 painted = velora::painting::detail::cornerTilesPainted() - paintedBefore;
        // Only the first format paints corners of a new look; the second finds them kept.
        QCOMPARE(painted, quint64(secondKept || format != QImage::Format_ARGB32_Premultiplied ? 0 : 1));
        const QString secondDiff = firstDifference(two.image, two.afresh);
        QVERIFY2(secondDiff.isEmpty(), qPrintable(secondDiff));
    }
}

// The test class is defined in a source file, so the moc output that Q_OBJECT calls for is
// included here at the end, after the full class definition.
ZUZEZUZA_TEST(RoundedSurfaceTest);
#include "tst_roundedsurface.moc"
