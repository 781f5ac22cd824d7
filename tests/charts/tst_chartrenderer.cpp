/*
 * Tests how chart renderers turn data into drawings. project() maps a model and a context to pixel
 * geometry (segments, markers, vertices and shapes), and paint() then draws that geometry. Most
 * tests compare the geometry directly, or paint into a fake engine that writes down each primitive
 * with the pen, brush and antialiasing in force. hit() is checked on projections built by hand.
 * The last test paints real images with the theme palettes and looks for the series colours in the
 * pixels.
 */
#include "ChartTestSupport.h"
#include "TestRunner.h"

#include "charts/ChartModel.h"
#include "charts/ChartRenderers_p.h"
#include "core/ThemeRegistry.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace velora::charts;
using namespace velora::charts::detail;
using zuzezuza::test::NaN;
using zuzezuza::test::Inf;
using zuzezuza::test::IntMax;

namespace {

using Factory = std::unique_ptr<ChartRenderer> (*)();

// A series whose sampled rows or single points a test dictates.
class ScriptedModel : public ChartModel
{
public:
    // Returned by sampledRows() while scripted is true. An entry of -1 stands for a gap that ends
    // a run.
    QList<int> rows;
    bool scripted = false;
    // Takes effect when a point is read, so a value such as an infinite x reaches the projection
    // without passing through setPoints().
    QHash<int, QPointF> replaced;
    // A scripted answer ignores the range and the budget, so the projection gets exactly these
    // rows whatever the plot size.
    QList<int> sampledRows(int first, int last, int budget) const override
    {
        return scripted ? rows : ChartModel::sampledRows(first, last, budget);
    }
    QPointF pointAt(int row) const override { return replaced.value(row, ChartModel::pointAt(row)); }
};

// X equals the row number, so tests can use one for the other. A NaN in ys makes a gap.
QList<QPointF> seriesOf(const QList<double> &ys)
{
    QList<QPointF> points;
    for (qsizetype i = 0; i < ys.size(); ++i)
        points.append(QPointF(double(i), ys.at(i)));
    return points;
}

// Fields not set here keep their defaults; tests that need a series number, a series count or a
// pixel ratio set them afterwards.
Context context(const QRectF &plot, double xMin, double xMax, double yMin, double yMax)
{
    Context c;
    c.plot = plot;
    c.xMinimum = xMin;
    c.xMaximum = xMax;
    c.yMinimum = yMin;
    c.yMaximum = yMax;
    c.pointBudget = 4096;
    // Three colours let a test see the palette wrap: series 3 gets red again.
    c.palette = { Qt::red, Qt::green, Qt::blue };
    c.trackColor = Qt::gray;
    return c;
}

// Records what a renderer asks the painter to draw, with the state in force at the time.
struct Drawn
{
    QString kind;
    QPen pen;
    QBrush brush;
    bool antialiased = false;
    QRectF bounds;
    // Polygon vertices or path elements; fixed at 2 for a line, 4 for a rectangle and 0 for an
    // ellipse.
    int points = 0;
};

// Draws nothing and keeps a list instead. QPainter reports state changes through updateState()
// before the primitive they apply to, so copying the current members into each record gives the
// state in force for it.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating missing ones, which could replace a
    // primitive with others before it arrives here.
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }
    // A false here would make QPainter::begin() fail, and nothing would be recorded.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Copies only what is flagged as changed. A new pen leaves the remembered brush and
    // antialiasing as they were.
    void updateState(const QPaintEngineState &changed) override
    {
        if (changed.state() & DirtyPen)
            m_pen = changed.pen();
        if (changed.state() & DirtyBrush)
            m_brush = changed.brush();
        if (changed.state() & DirtyHints)
            m_antialiased = changed.renderHints().testFlag(QPainter::Antialiasing);
    }
    // The base class leaves this pure virtual, so it must exist. Pixmaps are not recorded.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    // Each line of a batch becomes its own record, so counts do not depend on how a renderer
    // groups its calls. Normalizing drops the direction of the line but keeps its extent.
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(QStringLiteral("line"), QRectF(lines[i].p1(), lines[i].p2()).normalized(), 2);
    }
    void drawEllipse(const QRectF &rect) override { record(QStringLiteral("ellipse"), rect, 0); }
    void drawPath(const QPainterPath &path) override
    {
        record(QStringLiteral("path"), path.boundingRect(), path.elementCount());
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        record(QStringLiteral("polygon"), QPolygonF(QList<QPointF>(points, points + count)).boundingRect(),
            count);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(QStringLiteral("rect"), rects[i], 4);
    }

    // In drawing order, so a later entry lies on top of an earlier one.
    QList<Drawn> drawn;

private:
    void record(const QString &kind, const QRectF &bounds, int points)
    {
        drawn.append({ kind, m_pen, m_brush, m_antialiased, bounds, points });
    }
    QPen m_pen;
    QBrush m_brush;
    bool m_antialiased = false;
};

QList<Drawn> record(const ChartRenderer &renderer, const Context &c, const Projection &projection)
{
    zuzezuza::test::RecordingDevice<RecordingEngine> device;
    {
        // The inner block destroys the painter, which ends the painting before the list is read
        // and before the device goes away.
        QPainter painter(&device);
        renderer.paint(painter, c, projection);
    }
    return device.engine.drawn;
}

// Keeps the drawing order, so at(0) is the first primitive of that kind.
QList<Drawn> ofKind(const QList<Drawn> &drawn, const QString &kind)
{
    QList<Drawn> result;
    for (const Drawn &d : drawn) {
        if (d.kind == kind)
            result.append(d);
    }
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Factory)

class ChartRendererTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizedPositions_data();
    void normalizedPositions();
    void paddedWindowAtTheRowLimit_data();
    void paddedWindowAtTheRowLimit();
    void traits_data();
    void traits();
    void projections_data();
    void projections();
    void polylineRunsAndMarkers();
    void polylinePens();
    void areaFillsEachSegmentDownToZero();
    void scatterAndSparklineDots();
    void sectors();
    void verticalBars();
    void horizontalBars();
    void roundedBarEnds_data();
    void roundedBarEnds();
    void hitPrefersShapesThenNearestVertex();
    void paintsWithThePalettesOfTheThemes();
};

void ChartRendererTest::normalizedPositions_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("expected");

    // A range of no width would divide by zero; the answer is the middle.
    QTest::newRow("empty range") << 5.0 << 5.0 << 5.0 << 0.5;
    // The plain quotient would be (1 - 2) / (1 - 2) = 1, but a reversed range is treated like an
    // empty one.
    QTest::newRow("reversed range") << 1.0 << 2.0 << 1.0 << 0.5;
    QTest::newRow("small range") << 0.25 << 0.0 << 0.5 << 0.5;
    QTest::newRow("plain") << 7.5 << 5.0 << 10.0 << 0.5;
    // hi - lo is 3.4e308, beyond the largest double. Computed directly it becomes infinite and the
    // quotient 0, not 0.5.
    QTest::newRow("near the largest double") << 0.0 << -1.7e308 << 1.7e308 << 0.5;
    // The result is not clamped: 20 in the range 0 to 10 gives 2.
    QTest::newRow("outside") << 20.0 << 0.0 << 10.0 << 2.0;
}

void ChartRendererTest::normalizedPositions()
{
    QFETCH(double, v);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, expected);
    QCOMPARE(normalized(v, lo, hi), expected);
    // Here v - lo overflows as well, and infinity divided by infinity would be NaN.
    QVERIFY(std::isfinite(normalized(1.5e308, -1.7e308, 1.7e308)));
    QCOMPARE(mix(2.0, 4.0, 0.25), 2.5);
}

// The window is half-open and grows by one row on each side within 0 to rows, so 5 to 10 of 20
// rows becomes 4 to 11. Lines can then run on to the neighbours just outside the visible range.
void ChartRendererTest::paddedWindowAtTheRowLimit_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("paddedFirst");
    QTest::addColumn<int>("paddedLast");

    QTest::newRow("inside") << 5 << 10 << 20 << 4 << 11;
    QTest::newRow("at the ends") << 0 << 20 << 20 << 0 << 20;
    // Neither end may leave the range: first stays 0 and does not become -1.
    QTest::newRow("empty series") << 0 << 0 << 0 << 0 << 0;
    // last + 1 wraps in int.
    QTest::newRow("largest row count") << IntMax - 5 << IntMax << IntMax << IntMax - 6 << IntMax;
}

void ChartRendererTest::paddedWindowAtTheRowLimit()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, rows);
    QFETCH(int, paddedFirst);
    QFETCH(int, paddedLast);
    QCOMPARE(paddedWindow(first, last, rows), (RowWindow { paddedFirst, paddedLast }));
}

void ChartRendererTest::traits_data()
{
    QTest::addColumn<Factory>("factory");
    // Compared as a number: line, area, bar and scatter share 0, horizontal bars have 1, pie and
    // donut 2, the sparkline 3.
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("includesZero");
    // Bars are centred on their rows, so these charts need half a row more at each end: 16 rows
    // span -0.5 to 15.5.
    QTest::addColumn<bool>("categories");
    // With this set, hit() measures along X alone.
    QTest::addColumn<bool>("sharedCursor");
    QTest::addColumn<int>("legendMarker");
    // A fraction of the outer radius, so 0.72 on a radius of 100 pixels leaves a hole of radius
    // 72.
    QTest::addColumn<double>("innerRadius");

    QTest::newRow("line") << &makeLineRenderer << 0 << false << false << true << 0 << 0.0;
    QTest::newRow("area") << &makeAreaRenderer << 0 << true << false << true << 0 << 0.0;
    QTest::newRow("bar") << &makeBarRenderer << 0 << true << true << false << 1 << 0.0;
    QTest::newRow("horizontal bar") << &makeHorizontalBarRenderer << 1 << true << true << false << 1 << 0.0;
    QTest::newRow("pie") << &makePieRenderer << 2 << false << false << false << 0 << 0.0;
    QTest::newRow("donut") << &makeDonutRenderer << 2 << false << false << false << 0 << 0.72;
    QTest::newRow("scatter") << &makeScatterRenderer << 0 << false << false << false << 2 << 0.0;
    QTest::newRow("sparkline") << &makeSparklineRenderer << 3 << false << false << true << 0 << 0.0;
}

void ChartRendererTest::traits()
{
    QFETCH(Factory, factory);
    QFETCH(int, layout);
    QFETCH(bool, includesZero);
    QFETCH(bool, categories);
    QFETCH(bool, sharedCursor);
    QFETCH(int, legendMarker);
    QFETCH(double, innerRadius);
    const std::unique_ptr<ChartRenderer> renderer = factory();
    QCOMPARE(renderer->layout(), layout);
    QCOMPARE(renderer->includesZero(), includesZero);
    QCOMPARE(renderer->categories(), categories);
    QCOMPARE(renderer->sharedCursor(), sharedCursor);
    QCOMPARE(renderer->legendMarker(), legendMarker);
    QCOMPARE(renderer->innerRadius(), innerRadius);
}

// The edge cases of the shared projection and of the chart types, as counts of what comes out.
void ChartRendererTest::projections_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QList<double>>("ys");
    QTest::addColumn<QList<int>>("sampled");
    QTest::addColumn<int>("series");
    QTest::addColumn<QList<int>>("counts"); // segments, markers, vertices, shapes

    const QList<double> five { 1, 2, 3, 4, 5 };
    // The gaps split the rows into 0-1, 2 and 3-4. The two pairs give a segment each, the lone row
    // gives a marker, and all five rows become vertices.
    const QList<int> gapped { 0, 1, -1, 2, -1, 3, 4 };
    QTest::newRow("line with gaps") << &makeLineRenderer << five << gapped << 0 << QList<int> { 2, 1, 5, 0 };
    QTest::newRow("area with gaps") << &makeAreaRenderer << five << gapped << 0 << QList<int> { 2, 1, 5, 0 };
    QTest::newRow("scatter keeps vertices only")
        << &makeScatterRenderer << five << gapped << 0 << QList<int> { 0, 0, 5, 0 };
    // An empty sampled list means that the model's own sampling is used, here as in the rows
    // below.
    QTest::newRow("sparkline without finite point") << &makeSparklineRenderer << QList<double> { NaN, NaN }
                                                    << QList<int>() << 0 << QList<int> { 0, 0, 0, 0 };
    QTest::newRow("line of gaps only")
        << &makeLineRenderer << five << QList<int> { -1, -1 } << 0 << QList<int> { 0, 0, 0, 0 };
    // Twelve sectors are the limit; the last one gathers the rows that are left over.
    QTest::newRow("pie of 15 rows") << &makePieRenderer << QList<double>(15, 2.0) << QList<int>() << 0
                                    << QList<int> { 0, 0, 0, 12 };
    // No row is positive, so there is no sum to take shares of and no sector.
    QTest::newRow("pie of non-positive rows")
        << &makePieRenderer << QList<double> { 0, -1, NaN } << QList<int>() << 0 << QList<int> { 0, 0, 0, 0 };
    // Only 3 and 1 count; the row with -1 gets no sector.
    QTest::newRow("pie skips negative rows")
        << &makeDonutRenderer << QList<double> { 3, -1, 1 } << QList<int>() << 0 << QList<int> { 0, 0, 0, 2 };
    // The context asks for series 1, the second one, and a pie leaves it out.
    QTest::newRow("pie draws the first series only")
        << &makePieRenderer << five << QList<int>() << 1 << QList<int> { 0, 0, 0, 0 };
    QTest::newRow("bar per row") << &makeBarRenderer << five << QList<int>() << 0
                                 << QList<int> { 0, 0, 0, 5 };
    QTest::newRow("bar skips gap bucket")
        << &makeBarRenderer << QList<double> { 1, NaN, 3 } << QList<int>() << 0 << QList<int> { 0, 0, 0, 2 };
    QTest::newRow("horizontal bar skips gap bucket")
        << &makeHorizontalBarRenderer << QList<double> { NaN, 2, 3 } << QList<int>() << 0
        << QList<int> { 0, 0, 0, 2 };
}

void ChartRendererTest::projections()
{
    QFETCH(Factory, factory);
    QFETCH(QList<double>, ys);
    QFETCH(QList<int>, sampled);
    QFETCH(int, series);
    QFETCH(QList<int>, counts);

    ScriptedModel model;
    QVERIFY(model.setPoints(::seriesOf(ys)));
    model.scripted = !sampled.isEmpty();
    model.rows = sampled;
    // Half a row on each side gives every row a full slot, so the first and last bars fit into the
    // plot.
    Context c = context(QRectF(0, 0, 400, 300), -0.5, ys.size() - 0.5, -10, 10);
    c.series = series;
    c.seriesCount = 2;
    const Projection p = factory()->project(c, model);
    QCOMPARE((QList<int> { int(p.segments.size()), int(p.markers.size()), int(p.vertices.size()),
                 int(p.shapes.size()) }),
        counts);
}

void ChartRendererTest::polylineRunsAndMarkers()
{
    ScriptedModel model;
    QVERIFY(model.setPoints(seriesOf({ 1, 2, 3, 4, 5, 6 })));
    model.scripted = true;
    model.rows = { 0, 1, -1, 2, -1, 3, 4 };
    const Context c = context(QRectF(0, 0, 100, 100), 0, 5, 0, 10);
    Projection p = projectPolyline(c, model);
    QCOMPARE(
        p.segments, (QList<QLineF> { QLineF(c.map(0, 1), c.map(1, 2)), QLineF(c.map(3, 4), c.map(4, 5)) }));
    QCOMPARE(p.markers, QList<QPointF> { c.map(2, 3) });
    // A vertex keeps its model row. Gaps take no place in the list, so row 2 is at index 2
    // although a -1 precedes it in the script.
    QCOMPARE(p.vertices.at(2).row, 2);
    QCOMPARE(p.vertices.at(2).value, QPointF(2, 3));
    QCOMPARE(p.vertices.at(4).position, c.map(4, 5));

    // A point that maps to no finite pixel ends the run; the single point before it becomes a marker.
    model.rows = { 0, -1, 1, 2, 3, 4 };
    // Only the reading of row 2 changes; the stored series stays finite and sorted.
    model.replaced.insert(2, QPointF(Inf, 3));
    p = projectPolyline(c, model);
    // Row 0 stands alone because of the gap after it, row 1 because row 2 has no finite position.
    QCOMPARE(p.markers, QList<QPointF> { c.map(0, 1) } << c.map(1, 2));
    QCOMPARE(p.segments, QList<QLineF> { QLineF(c.map(3, 4), c.map(4, 5)) });
    // Rows 0, 1, 3 and 4; the point without a finite position yields no vertex.
    QCOMPARE(p.vertices.size(), 4);

    // The window reaches one row beyond the visible X range on each side.
    ChartModel plain;
    QVERIFY(plain.setPoints(seriesOf({ 1, 2, 3, 4, 5, 6, 7, 8 })));
    // Rows 3 and 4 are visible between 2.5 and 4.5. Rows 2 and 5 are the extra ones, which carry
    // the line to the edges of the plot.
    p = projectPolyline(context(QRectF(0, 0, 100, 100), 2.5, 4.5, 0, 10), plain);
    QCOMPARE(p.vertices.constFirst().row, 2);
    QCOMPARE(p.vertices.constLast().row, 5);
}

void ChartRendererTest::polylinePens()
{
    ChartModel model;
    QVERIFY(model.setPoints(seriesOf({ 1, 2, 3 })));
    const std::unique_ptr<ChartRenderer> line = makeLineRenderer();
    // The dash pattern repeats after three series, as the three colours do, so the fourth series
    // is solid again.
    const Qt::PenStyle styles[] = { Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::SolidLine };
    for (int series = 0; series < 4; ++series) {
        Context c = context(QRectF(0, 0, 400, 300), 0, 2, 0, 4);
        c.series = series;
        const QList<Drawn> lines = ofKind(record(*line, c, line->project(c, model)), QStringLiteral("line"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).pen.style(), styles[series]);
        QCOMPARE(lines.at(0).pen.color(), c.palette.at(series % 3));
        QCOMPARE(lines.at(0).pen.widthF(), 2.0);
        QCOMPARE(lines.at(0).pen.joinStyle(), Qt::BevelJoin);
        QCOMPARE(lines.at(0).pen.capStyle(), Qt::RoundCap);
        QVERIFY(lines.at(0).antialiased);
    }

    // More than one vertex per four device pixels of plot width: no antialiasing, flat caps.
    Context dense = context(QRectF(0, 0, 8, 300), 0, 2, 0, 4);
    // At a device pixel ratio of 1 the plot allows 8 × 0.25 = 2 vertices before it counts as
    // dense, and the series has 3. The 400 pixels used above allow 100.
    QList<Drawn> lines = ofKind(record(*line, dense, line->project(dense, model)), QStringLiteral("line"));
    QVERIFY(!lines.at(0).antialiased);
    QCOMPARE(lines.at(0).pen.capStyle(), Qt::FlatCap);
    dense.devicePixelRatio = 1.5; // 3 vertices ≤ 1.5 × 8 × 0.25
    lines = ofKind(record(*line, dense, line->project(dense, model)), QStringLiteral("line"));
    // Exactly at the limit the line is still drawn with antialiasing.
    QVERIFY(lines.at(0).antialiased);
}

// Rows 0-1 and 5-6 form segments and row 3 stands alone between gaps. The plot maps -10 to 10 onto
// 200 pixels, which puts zero at y = 100.
void ChartRendererTest::areaFillsEachSegmentDownToZero()
{
    ChartModel model;
    QVERIFY(model.setPoints(seriesOf({ 4, 6, NaN, 5, NaN, 2, 3 })));
    const std::unique_ptr<ChartRenderer> area = makeAreaRenderer();
    for (const bool highContrast : { false, true }) {
        Context c = context(QRectF(0, 0, 600, 200), 0, 6, -10, 10);
        c.highContrast = highContrast;
        const Projection p = area->project(c, model);
        QCOMPARE(p.markers.size(), 1); // row 3 stands alone
        const QList<Drawn> drawn = record(*area, c, p);
        const QList<Drawn> fills = ofKind(drawn, QStringLiteral("polygon"));
        // One quadrilateral per segment; the gaps and the isolated point get none.
        QCOMPARE(fills.size(), 2);
        for (const Drawn &fill : fills) {
            QCOMPARE(fill.points, 4);
            QCOMPARE(fill.bounds.bottom(), 100.0); // the zero line
            // Quadrilaterals of neighbouring segments share an edge. Antialiasing would blend that
            // edge twice and leave a visible seam.
            QVERIFY(!fill.antialiased);
            QCOMPARE(fill.pen.style(), Qt::NoPen);
            // The colour stores alpha with limited precision, so the comparison allows a small
            // tolerance.
            QVERIFY(qAbs(fill.brush.color().alphaF() - (highContrast ? 0.2 : 0.1)) < 1e-3);
        }
        QCOMPARE(fills.at(0).bounds.left(), c.map(0, 0).x());
        QCOMPARE(fills.at(0).bounds.right(), c.map(1, 0).x());
        // The second fill starts at row 5, not at the isolated row 3.
        QCOMPARE(fills.at(1).bounds.left(), c.map(5, 0).x());
        // The line and the marker come after the fill.
        QCOMPARE(drawn.constLast().kind, QStringLiteral("ellipse"));
        QCOMPARE(ofKind(drawn, QStringLiteral("line")).size(), 2);
    }
}

void ChartRendererTest::scatterAndSparklineDots()
{
    ChartModel model;
    QVERIFY(model.setPoints(seriesOf({ 1, 2, NaN, 4 })));
    const Context c = context(QRectF(0, 0, 300, 100), 0, 3, 0, 5);

    const std::unique_ptr<ChartRenderer> scatter = makeScatterRenderer();
    QList<Drawn> drawn = record(*scatter, c, scatter->project(c, model));
    // Four rows, of which the NaN row gets no dot.
    QCOMPARE(drawn.size(), 3);
    for (const Drawn &dot : drawn) {
        QCOMPARE(dot.kind, QStringLiteral("ellipse"));
        QCOMPARE(dot.bounds.size(), QSizeF(7, 7));
        QVERIFY(dot.antialiased);
    }
    // The third dot belongs to row 3, because the gap at row 2 is skipped.
    QCOMPARE(drawn.at(2).bounds.center(), c.map(3, 4));

    const std::unique_ptr<ChartRenderer> sparkline = makeSparklineRenderer();
    drawn = record(*sparkline, c, sparkline->project(c, model));
    const QList<Drawn> dots = ofKind(drawn, QStringLiteral("ellipse"));
    // The isolated last point gets its marker, then the end dot on top.
    QCOMPARE(dots.size(), 2);
    // The end dot is 6 pixels across, so its rectangle starts 3 pixels left of and above the last
    // vertex.
    QCOMPARE(dots.constLast().bounds, QRectF(c.map(3, 4) - QPointF(3, 3), QSizeF(6, 6)));
    QCOMPARE(dots.constLast().pen.style(), Qt::NoPen);

    ChartModel gaps;
    QVERIFY(gaps.setPoints(seriesOf({ NaN, NaN })));
    // Without a finite point there is no last vertex to carry the end dot, so nothing at all is
    // drawn.
    QVERIFY(record(*sparkline, c, sparkline->project(c, gaps)).isEmpty());
}

void ChartRendererTest::sectors()
{
    // The shorter side sets the diameter: 200 pixels around the centre (150, 100).
    const QRectF plot(0, 0, 300, 200);
    const Context c = context(plot, 0, 1, 0, 1);

    ChartModel many;
    QVERIFY(many.setPoints(seriesOf(QList<double>(15, 1.0))));
    Projection p = projectSectors(c, many, 0.0);
    QCOMPARE(p.shapes.size(), 12);
    // Sectors 0 to 10 hold one row each. The twelfth covers rows 11 to 14, with 15 as the
    // exclusive end, and its value is their share of the sum, 4 of 15.
    QCOMPARE(p.shapes.at(11).firstRow, 11);
    QCOMPARE(p.shapes.at(11).lastRow, 15);
    QCOMPARE(p.shapes.at(11).value, 4.0 / 15.0);
    QCOMPARE(p.shapes.at(11).colorIndex, 11);
    // The first sector starts at twelve o'clock and runs clockwise.
    QVERIFY(p.shapes.at(0).path.contains(QPointF(160, 20)));
    // A share of 1/15 spans 24 degrees. The point (160, 20) lies about 7 degrees past twelve
    // o'clock and so inside it; (140, 20) lies as far before it.
    QVERIFY(!p.shapes.at(0).path.contains(QPointF(140, 20)));

    ChartModel one;
    QVERIFY(one.setPoints(seriesOf({ 3 })));
    p = projectSectors(c, one, 0.0);
    QCOMPARE(p.shapes.size(), 1);
    QCOMPARE(p.shapes.at(0).value, 1.0);
    // A full circle without gap: the square of side 200 centred in the plot.
    for (const QPointF &edge : { QPointF(150, 2), QPointF(52, 100), QPointF(248, 100), QPointF(150, 198) })
        QVERIFY(p.shapes.at(0).path.contains(edge));
    QCOMPARE(p.shapes.at(0).path.boundingRect(), QRectF(50, 0, 200, 200));

    // The donut's hole has 0.72 of the outer diameter.
    p = projectSectors(c, one, 0.72);
    QVERIFY(!p.shapes.at(0).path.contains(QPointF(150, 100)));
    // The hole has a radius of 72 pixels: 70 above the centre is still in it, while 80 is in the
    // ring.
    QVERIFY(!p.shapes.at(0).path.contains(QPointF(150, 100 - 70)));
    QVERIFY(p.shapes.at(0).path.contains(QPointF(150, 100 - 80)));

    // Two equal rows: each half, with a one-degree gap between them.
    ChartModel halves;
    QVERIFY(halves.setPoints(seriesOf({ 1, 1 })));
    p = projectSectors(c, halves, 0.0);
    QCOMPARE(p.shapes.size(), 2);
    // Straight up lies in the gap between the two halves.
    QVERIFY(!p.shapes.at(0).path.contains(QPointF(150, 3)));
    QVERIFY(!p.shapes.at(1).path.contains(QPointF(150, 3)));
    // Clockwise from the top, the first half is the right one and the second the left one.
    QVERIFY(p.shapes.at(0).path.contains(QPointF(200, 100)));
    QVERIFY(p.shapes.at(1).path.contains(QPointF(100, 100)));
}

void ChartRendererTest::verticalBars()
{
    const std::unique_ptr<ChartRenderer> bars = makeBarRenderer();
    ChartModel ten;
    QVERIFY(ten.setPoints(seriesOf(QList<double>(10, 5.0))));
    // Ten slots of 40 pixels leave room for one bar per row.
    Context c = context(QRectF(0, 0, 400, 300), -0.5, 9.5, 0, 10);
    Projection p = bars->project(c, ten);
    QCOMPARE(p.shapes.size(), 10);
    for (int i = 0; i < 10; ++i) {
        const Shape &bar = p.shapes.at(i);
        QCOMPARE(bar.firstRow, i);
        QCOMPARE(bar.lastRow, i + 1);
        QCOMPARE(bar.value, 5.0);
        // The bar is 18 pixels wide around its row's position. A value of 5 on a scale of 0 to 10
        // fills the lower half of the 300 pixels.
        QCOMPARE(bar.path.boundingRect(), QRectF(c.map(i, 5).x() - 9, 150, 18, 150));
    }

    // Three series in 240 pixels: 10 slots, buckets of 100 rows, bars of 1 pixel a third apart.
    ChartModel thousand;
    QList<double> ys;
    for (int i = 0; i < 1000; ++i)
        ys.append(i < 100 ? 2.0 : 4.0);
    QVERIFY(thousand.setPoints(seriesOf(ys)));
    c = context(QRectF(0, 0, 240, 100), -0.5, 999.5, 0, 10);
    c.seriesCount = 3;
    c.series = 1;
    p = bars->project(c, thousand);
    QCOMPARE(p.shapes.size(), 10);
    QCOMPARE(p.shapes.at(0).firstRow, 0);
    QCOMPARE(p.shapes.at(0).lastRow, 100);
    QCOMPARE(p.shapes.at(9).firstRow, 900);
    QCOMPARE(p.shapes.at(9).lastRow, 1000);
    // The step in the data sits at row 100, so the mean is exactly 2 only if the bucket ends
    // there. One row more would give 204 / 101, about 2.02.
    QCOMPARE(p.shapes.at(0).value, 2.0);
    const QRectF first = p.shapes.at(0).path.boundingRect();
    QCOMPARE(first.width(), 1.0);
    // Group of 3 bars of width 1 with gaps of 1/3: series 1 starts 4/3 after the group's left edge.
    const double groupLeft = c.map(49.5, 0).x() - (3 * (4.0 / 3.0) - 1.0 / 3.0) / 2.0;
    // Rows 0 to 99 have their middle at 49.5. The group is 3 × 4/3 - 1/3 = 11/3 pixels wide, as no
    // gap follows the last bar. Thirds are not exact in a double, hence the tolerance.
    QVERIFY(qAbs(first.left() - (groupLeft + 4.0 / 3.0)) < 1e-9);

    // A negative mean grows down from the zero line.
    ChartModel negative;
    QVERIFY(negative.setPoints(seriesOf({ -5, 5 })));
    // The scale is 10 pixels per unit with zero at y = 100, so -5 reaches down to 150 and 5 ends
    // at the zero line.
    c = context(QRectF(0, 0, 200, 200), -0.5, 1.5, -10, 10);
    p = bars->project(c, negative);
    QCOMPARE(p.shapes.at(0).path.boundingRect().top(), 100.0);
    QCOMPARE(p.shapes.at(0).path.boundingRect().bottom(), 150.0);
    QCOMPARE(p.shapes.at(1).path.boundingRect().bottom(), 100.0);
}

void ChartRendererTest::horizontalBars()
{
    const std::unique_ptr<ChartRenderer> bars = makeHorizontalBarRenderer();
    ChartModel model;
    QVERIFY(model.setPoints(seriesOf({ 3, NaN, -2, 5 })));
    // Values now run along X at 15 pixels per unit with zero at x = 150, and rows run down the
    // plot.
    const Context c = context(QRectF(0, 0, 300, 280), -0.5, 3.5, -10, 10);
    const Projection p = bars->project(c, model);
    QCOMPARE(p.shapes.size(), 3);
    // Four slots of 70 pixels; bars of 16. The gap keeps its slot, so row 2 is centred at 2.5 slots.
    const Shape &negative = p.shapes.at(1);
    QCOMPARE(negative.firstRow, 2);
    // The track spans the full width of the plot whatever the value; only its height matches the
    // bar.
    QCOMPARE(negative.track, QRectF(0, 175 - 8, 300, 16));
    // The value -2 covers 30 pixels to the left of zero, from 120 to 150. The top edge is 175 - 8
    // = 167.
    QCOMPARE(negative.path.boundingRect(), QRectF(120, 167, 30, 16));
    QCOMPARE(p.shapes.at(2).path.boundingRect(), QRectF(150, 245 - 8, 75, 16));

    const QList<Drawn> drawn = record(*bars, c, p);
    QCOMPARE(drawn.size(), 6); // a track behind every bar
    // Track and bar alternate, and the track comes first so that the bar covers it.
    QCOMPARE(drawn.at(0).brush.color(), QColor(Qt::gray));
    QCOMPARE(drawn.at(1).brush.color(), QColor(Qt::red));
}

void ChartRendererTest::roundedBarEnds_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("positive");
    QTest::addColumn<QPointF>("squareCorner");
    QTest::addColumn<QPointF>("roundCorner");

    const QRectF bar(10, 10, 40, 40);
    QTest::newRow("up") << false << true << QPointF(10.2, 49.8) << QPointF(10.2, 10.2);
    QTest::newRow("down") << false << false << QPointF(10.2, 10.2) << QPointF(10.2, 49.8);
    QTest::newRow("right") << true << true << QPointF(10.2, 10.2) << QPointF(49.8, 10.2);
    QTest::newRow("left") << true << false << QPointF(49.8, 49.8) << QPointF(10.2, 49.8);
}

void ChartRendererTest::roundedBarEnds()
{
    QFETCH(bool, horizontal);
    QFETCH(bool, positive);
    QFETCH(QPointF, squareCorner);
    QFETCH(QPointF, roundCorner);
    const QPainterPath path = roundedBar(QRectF(10, 10, 40, 40), horizontal, positive);
    QVERIFY(path.contains(squareCorner));
    QVERIFY(!path.contains(roundCorner));
    // Rounding cuts corners only; the bar keeps its full extent, so its length still shows the
    // value.
    QCOMPARE(path.boundingRect(), QRectF(10, 10, 40, 40));

    // A bar two pixels wide is rounded with radius 1: its corner pixel stays out, its middle is in.
    const QPainterPath thin = roundedBar(QRectF(0, 0, 2, 40), false, true);
    // The arc is centred at (1, 1). The corner point is about 1.27 away and falls outside, while
    // the point at the middle is 0.8 away and falls inside.
    QVERIFY(!thin.contains(QPointF(0.1, 0.1)));
    QVERIFY(thin.contains(QPointF(1.0, 0.2)));
    QVERIFY(thin.contains(QPointF(0.1, 39.9)));
}

// The distance in a Hit goes in as the limit to beat and comes out as the squared distance of what
// was found. A shape that contains the point counts as distance 0. Rows are half-open, and a first
// row of -1 means that nothing was found.
void ChartRendererTest::hitPrefersShapesThenNearestVertex()
{
    Projection p;
    QPainterPath a;
    a.addRect(0, 0, 10, 10);
    QPainterPath b;
    b.addRect(5, 5, 10, 10);
    p.shapes = { { a, 0, 3, 0, 1.0, {}, {} }, { b, 3, 4, 0, 1.0, {}, {} } };
    p.vertices = { { QPointF(100, 0), 7, {} }, { QPointF(120, 0), 8, {} } };
    const std::unique_ptr<ChartRenderer> bars = makeBarRenderer();

    Hit hit { 2, -1, -1, 25.0 };
    bars->hit(QPointF(7, 7), p, hit);
    QCOMPARE(hit.series, 2);
    // The point (7, 7) lies in both shapes, and the one listed first wins. The series number is
    // left as the caller set it.
    QCOMPARE(hit.firstRow, 0);
    QCOMPARE(hit.lastRow, 3);
    QCOMPARE(hit.distance, 0.0);

    // Equal distances keep the earlier vertex.
    hit = Hit { 0, -1, -1, 1e9 };
    bars->hit(QPointF(110, 0), p, hit);
    // Both vertices are 10 pixels away, squared 100. The vertex stands for the single row 7, so
    // the end is 8.
    QCOMPARE(hit.firstRow, 7);
    QCOMPARE(hit.lastRow, 8);
    QCOMPARE(hit.distance, 100.0);

    // Nothing nearer than the starting distance: the hit is left alone.
    hit = Hit { 0, -1, -1, 50.0 };
    bars->hit(QPointF(110, 0), p, hit);
    // The squared distance of 100 does not beat the limit of 50.
    QCOMPARE(hit.firstRow, -1);

    // A shared cursor measures along X only.
    p.shapes.clear();
    p.vertices = { { QPointF(100, 0), 1, {} }, { QPointF(104, 500), 2, {} } };
    hit = Hit { 0, -1, -1, std::numeric_limits<double>::max() };
    makeLineRenderer()->hit(QPointF(103, 0), p, hit);
    // Along X the vertices are 3 and 1 pixels away, so the second wins although it lies 500 pixels
    // lower.
    QCOMPARE(hit.firstRow, 2);
    QCOMPARE(hit.distance, 1.0);
    hit = Hit { 0, -1, -1, std::numeric_limits<double>::max() };
    makeScatterRenderer()->hit(QPointF(103, 0), p, hit);
    // Measured in both directions the first vertex wins with 3 × 3 = 9, against 1 + 500 × 500 for
    // the other.
    QCOMPARE(hit.firstRow, 1);
    QCOMPARE(hit.distance, 9.0);
}

// Every chart type painted with the series colours of the light and dark themes. The pixels must show
// several series colours on the background. With ZUZEZUZA_CHART_IMAGES set to a folder the images are
// written there to be looked at.
void ChartRendererTest::paintsWithThePalettesOfTheThemes()
{
    using Theme = velora::VeloraElement::Theme;
    const QList<std::pair<const char *, Factory>> renderers
        = { { "line", &makeLineRenderer }, { "area", &makeAreaRenderer }, { "bar", &makeBarRenderer },
              { "horizontalbar", &makeHorizontalBarRenderer }, { "pie", &makePieRenderer },
              { "donut", &makeDonutRenderer }, { "scatter", &makeScatterRenderer },
              { "sparkline", &makeSparklineRenderer } };
    // A QObject can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<ChartModel>> models;
    for (int s = 0; s < 3; ++s) {
        QList<QPointF> points;
        for (int i = 0; i < 16; ++i) {
            // The sine term and the offset keep the values between 1 and 9 for the three series,
            // inside the Y range of 0 or 0.5 to 10 used below.
            const double y = 4.0 + 3.0 * std::sin(i * 0.45 + s * 1.3) + s;
            // The first series has a gap at row 9, so gaps are painted too.
            points.append(QPointF(i, i == 9 && s == 0 ? NaN : y));
        }
        models.push_back(std::make_unique<ChartModel>());
        QVERIFY(models.back()->setPoints(points));
    }
    // Empty when the variable is not set, and then no image is written.
    const QString folder = qEnvironmentVariable("ZUZEZUZA_CHART_IMAGES");

    for (const Theme theme : { Theme::Light, Theme::Dark }) {
        const velora::VeloraElement::Colors &colors = velora::ThemeRegistry::instance().colors(theme);
        QVERIFY(colors.charts.size() >= 3);
        for (const auto &[name, factory] : renderers) {
            const std::unique_ptr<ChartRenderer> renderer = factory();
            QImage image(640, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(colors.bgLayer);
            QPainter painter(&image);
            const bool categories = renderer->categories();
            // A radial chart draws the first series only, so expecting colours of three series
            // would fail.
            const int seriesCount = renderer->layout() == ChartRenderer::RadialLayout ? 1 : 3;
            for (int s = 0; s < seriesCount; ++s) {
                Context c = context(QRectF(10, 10, 620, 280), categories ? -0.5 : 0, categories ? 15.5 : 15,
                    renderer->includesZero() ? 0 : 0.5, 10);
                c.palette = colors.charts;
                c.trackColor = colors.bgLayerAlt;
                c.series = s;
                c.seriesCount = seriesCount;
                // The series share one painter, so later ones may cover parts of earlier ones. The
                // check below therefore asks for a single matching pixel per series.
                renderer->paint(painter, c, renderer->project(c, *models.at(s)));
            }
            // Painting must be finished before the image is saved and read.
            painter.end();
            if (!folder.isEmpty())
                image.save(QDir(folder).filePath(
                    QStringLiteral("%1-%2.png")
                        .arg(QLatin1String(name), theme == Theme::Light ? "light" : "dark")));

            // Count pixels that carry a series colour (antialiased edges blend with the background).
            QList<int> seen(seriesCount, 0);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    for (int s = 0; s < seriesCount; ++s) {
                        // Sectors are coloured by their own index and not by series. For a pie the
                        // one colour looked for is therefore at index 3, wrapped if the palette is
                        // shorter.
                        const int index = renderer->layout() == ChartRenderer::RadialLayout ? s + 3 : s;
                        const QColor wanted = colors.charts.at(index % colors.charts.size());
                        // Adds up the differences of the three channels; less than 24 in total, or
                        // about 8 per channel, passes as the series colour.
                        if (qAbs(qRed(pixel) - wanted.red()) + qAbs(qGreen(pixel) - wanted.green())
                                + qAbs(qBlue(pixel) - wanted.blue())
                            < 24)
                            ++seen[s];
                    }
                }
            }
            for (int s = 0; s < seriesCount; ++s)
                QVERIFY2(seen.at(s) > 0, name);
        }
    }
}

ZUZEZUZA_TEST(ChartRendererTest);

#include "tst_chartrenderer.moc"
