/*
 * Implements one renderer for each chart type and hands them out through the factory functions at
 * the end. Line, area, sparkline and scatter charts project through projectPolyline(), pie and
 * donut charts through projectSectors(), while the two bar renderers group the visible rows into
 * buckets and lay out their own slots. Painting reads only the projection and the context, so
 * project() must put there whatever paint() and hit() will need.
 */
#include "charts/ChartModel.h"
#include "charts/ChartRenderers_p.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>

namespace velora::charts::detail {

namespace {

/// A whole number of slots from a pixel extent; the extent may be any double, the result stays an int.
int slotCount(double pixels, double perSlot, int budget)
{
    // The budget is applied while the value is still a double, because converting one beyond the
    // int range is undefined. 600 pixels at 16 per slot give 37. The negated test turns NaN, like
    // zero and negative extents, into 0.
    const double slots = std::floor(pixels / perSlot);
    if (!(slots > 0.0))
        return 0;
    return int(std::min<double>(budget, slots));
}

// Rounds up for a non-negative a and a positive b: 10 and 4 give 13 / 4 = 3. The 64-bit sum cannot
// overflow for row counts that fit an int.
qint64 ceilDivide(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

// Draws with the painter's current pen and brush; callers clear the pen first, so size is the full
// diameter.
void paintDot(QPainter &painter, const QPointF &centre, double size)
{
    painter.drawEllipse(QRectF(centre.x() - size / 2.0, centre.y() - size / 2.0, size, size));
}

// Base of the area and sparkline renderers, which keep its projection and only paint something
// extra around the line.
class LineRenderer : public ChartRenderer
{
public:
    Projection project(const Context &context, const ChartModel &model) const override
    {
        return projectPolyline(context, model);
    }
    void paint(QPainter &painter, const Context &context, const Projection &projection) const override
    {
        paintPolyline(painter, context, projection);
    }
};

class AreaRenderer : public LineRenderer
{
public:
    bool includesZero() const override { return true; }
    void paint(QPainter &painter, const Context &context, const Projection &projection) const override
    {
        QColor fill = context.color(context.series);
        fill.setAlphaF(context.highContrast ? 0.2f : 0.1f);
        painter.save();
        // Neighbouring quadrilaterals share an upright edge; smoothing it twice in a translucent
        // colour would show as a faint seam.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // The Y pixel of the zero line; the X passed in has no effect on it.
        const double base = context.map(context.xMinimum, 0.0).y();
        // One quadrilateral per segment follows the gaps of the line without building one large polygon.
        for (const QLineF &segment : projection.segments) {
            const QPointF quad[4]
                = { segment.p1(), segment.p2(), QPointF(segment.x2(), base), QPointF(segment.x1(), base) };
            painter.drawPolygon(quad, 4, Qt::OddEvenFill);
        }
        painter.restore();
        // The line comes after the fill so that it lies on top at full strength.
        paintPolyline(painter, context, projection);
    }
};

// Upright bars, each showing the mean of a bucket of rows. The projection holds shapes and no
// vertices, so the inherited hit() finds a bar only when the point is inside it.
class BarRenderer : public ChartRenderer
{
public:
    bool includesZero() const override { return true; }
    bool categories() const override { return true; }
    bool sharedCursor() const override { return false; }
    int legendMarker() const override { return BoxMarker; }

    Projection project(const Context &context, const ChartModel &model) const override
    {
        Projection projection;
        const int first = model.lowerBound(context.xMinimum);
        const int last = model.upperBound(context.xMaximum);
        // Taken in 64 bits so that the subtraction cannot overflow an int.
        const qint64 n = qint64(last) - first;
        if (n <= 0)
            return projection;
        const int seriesCount = std::max(context.seriesCount, 1);
        const double width = context.plot.width();
        // A slot needs 8 pixels per series. For 600 pixels and two series that makes 37 slots if
        // the budget allows; 100 rows then go into buckets of ceil(100 / 37) = 3. With only 10
        // rows the bucket stays 1 and each row gets a slot of 60 pixels.
        const int slots = slotCount(width, 8.0 * seriesCount, context.pointBudget);
        qint64 bucket = 1;
        double slotWidth = width;
        if (slots > 1) {
            bucket = std::max<qint64>(1, ceilDivide(n, slots));
            if (n > slots)
                slotWidth = width / slots;
            else if (n > 1)
                slotWidth = width / double(n);
        } else {
            // With no more than one slot, the visible rows share a single bar.
            bucket = n > 1 ? n : 1;
        }
        // 72 % of the slot is divided among the series, less 5 pixels each, and held between 1 and
        // 18. A 60-pixel slot with two series gives 21.6 - 5 = 16.6 per bar, a gap of 5 and a
        // group 38.2 wide.
        const double g = slotWidth * 0.72 / seriesCount - 5.0;
        const double w = g >= 18.0 ? 18.0 : (g > 1.0 ? g : 1.0);
        const double gap = std::min(w / 3.0, 5.0);
        const double stride = w + gap;
        const double groupWidth = seriesCount * stride - gap;

        for (const RowWindow &rows : bucketWindows(first, first, last, bucket)) {
            const double m = model.mean(rows.first, rows.last);
            // A bucket without a finite mean gets no bar, and its place stays open because bars
            // are positioned by their X values.
            if (!std::isfinite(m))
                continue;
            // The group is centred halfway between the X values of the bucket's first and last
            // row.
            const double cx = (model.pointAt(rows.first).x() + model.pointAt(rows.last - 1).x()) / 2.0;
            const QPointF top = context.map(cx, m);
            const double base = context.map(cx, 0.0).y();
            // The minimum and the absolute difference give a rectangle of positive height whether
            // the bar rises above the zero line or hangs below it.
            const QRectF slot(top.x() - groupWidth / 2.0 + context.series * stride, std::min(base, top.y()),
                w, std::abs(top.y() - base));
            // Clipping comes before rounding, so a bar that runs past the plot gets its rounded
            // end at the plot's edge.
            const QPainterPath path = roundedBar(slot.intersected(context.plot), false, m >= 0.0);
            projection.shapes.append({ path, rows.first, rows.last, context.series, m, QRectF(),
                shapeCentre(path, slot.center(), context.plot) });
        }
        return projection;
    }
    void paint(QPainter &painter, const Context &context, const Projection &projection) const override
    {
        paintShapes(painter, context, projection);
    }
};

// Here X only selects the rows; bars are stacked from the top in bucket order, and the Y range
// runs along the width of the plot.
class HorizontalBarRenderer : public BarRenderer
{
public:
    int layout() const override { return HorizontalLayout; }

    Projection project(const Context &context, const ChartModel &model) const override
    {
        Projection projection;
        const int first = model.lowerBound(context.xMinimum);
        const int last = model.upperBound(context.xMaximum);
        const qint64 n = qint64(last) - first;
        if (n <= 0)
            return projection;
        const int seriesCount = std::max(context.seriesCount, 1);
        const QRectF &plot = context.plot;
        // At least one slot is kept, since the next line divides by it. A height of 300 with one
        // series gives 10 slots; 25 rows then make buckets of 3.
        const int slots = std::max(1, slotCount(plot.height(), 28.0 * seriesCount, context.pointBudget));
        const qint64 bucket = std::max<qint64>(1, ceilDivide(n, slots));
        // The height is shared by the buckets that exist, not by the slots available: 25 rows in
        // threes are 9 buckets of 33.3 pixels. The bar thickness then comes to 21.7 - 4 = 17.7 and
        // is cut to 16.
        const qint64 rowsShown = std::max<qint64>(1, ceilDivide(n, bucket));
        const double slotHeight = plot.height() / double(rowsShown);
        const double t = std::clamp(slotHeight * 0.65 / seriesCount - 4.0, 1.0, 16.0);
        const double x0 = plot.left() + plot.width() * normalized(0.0, context.yMinimum, context.yMaximum);

        // Skipped buckets still take their slot, so the buckets after a gap keep their positions.
        int k = -1;
        for (const RowWindow &rows : bucketWindows(first, first, last, bucket)) {
            ++k;
            const double m = model.mean(rows.first, rows.last);
            if (!std::isfinite(m))
                continue;
            // The series are spread evenly about the middle of the slot: two bars of thickness 10
            // sit at -7 and +7, which leaves 4 pixels between them.
            const double centre = (context.series - (seriesCount - 1) * 0.5) * (4.0 + t)
                + (k + 0.5) * slotHeight + plot.top();
            const double x1 = plot.left() + plot.width() * normalized(m, context.yMinimum, context.yMaximum);
            const QRectF slot(std::min(x0, x1), centre - t / 2.0, std::abs(x1 - x0), t);
            const QPainterPath path = roundedBar(slot.intersected(plot), true, m >= 0.0);
            // The track spans the whole plot width at the bar's height, so the lane shows even
            // where the bar itself is empty.
            projection.shapes.append({ path, rows.first, rows.last, context.series, m,
                QRectF(plot.left(), centre - t / 2.0, plot.width(), t),
                shapeCentre(path, slot.center(), plot) });
        }
        return projection;
    }
};

class PieRenderer : public ChartRenderer
{
public:
    explicit PieRenderer(double inner = 0.0)
        : m_inner(inner)
    { }
    int layout() const override { return RadialLayout; }
    bool sharedCursor() const override { return false; }
    double innerRadius() const override { return m_inner; }
    Projection project(const Context &context, const ChartModel &model) const override
    {
        return projectSectors(context, model, m_inner);
    }
    void paint(QPainter &painter, const Context &context, const Projection &projection) const override
    {
        paintShapes(painter, context, projection);
    }

private:
    const double m_inner;
};

// The hole takes 72 % of the diameter: a disc 200 pixels across has a hole of 144 and a ring 28
// thick.
class DonutRenderer : public PieRenderer
{
public:
    DonutRenderer()
        : PieRenderer(0.72)
    { }
};

// Borrows the polyline projection for its sampling and its skipping of non-finite points, then
// keeps only the vertices. These serve both for painting and for hit(), which measures in both
// directions here.
class ScatterRenderer : public ChartRenderer
{
public:
    bool sharedCursor() const override { return false; }
    int legendMarker() const override { return DotMarker; }
    Projection project(const Context &context, const ChartModel &model) const override
    {
        Projection projection = projectPolyline(context, model);
        projection.segments.clear();
        projection.markers.clear();
        return projection;
    }
    void paint(QPainter &painter, const Context &context, const Projection &projection) const override
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(context.color(context.series));
        for (const Vertex &vertex : projection.vertices)
            paintDot(painter, vertex.position, 7.0);
        painter.restore();
    }
};

class SparklineRenderer : public LineRenderer
{
public:
    int layout() const override { return SparklineLayout; }
    void paint(QPainter &painter, const Context &context, const Projection &projection) const override
    {
        paintPolyline(painter, context, projection);
        // Without a projected point there is no last vertex to read.
        if (projection.vertices.isEmpty())
            return;
        // The dot marks the latest value.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(context.color(context.series));
        paintDot(painter, projection.vertices.constLast().position, 6.0);
        painter.restore();
    }
};

} // namespace

// Each factory returns a new renderer owned by the caller. The factories share one signature
// because ChartViewPrivate::selectRenderer() keeps them in a table indexed by chart type.
std::unique_ptr<ChartRenderer> makeLineRenderer()
{
    return std::make_unique<LineRenderer>();
}

std::unique_ptr<ChartRenderer> makeAreaRenderer()
{
    return std::make_unique<AreaRenderer>();
}

std::unique_ptr<ChartRenderer> makeBarRenderer()
{
    return std::make_unique<BarRenderer>();
}

std::unique_ptr<ChartRenderer> makeHorizontalBarRenderer()
{
    return std::make_unique<HorizontalBarRenderer>();
}

std::unique_ptr<ChartRenderer> makePieRenderer()
{
    return std::make_unique<PieRenderer>();
}

std::unique_ptr<ChartRenderer> makeDonutRenderer()
{
    return std::make_unique<DonutRenderer>();
}

std::unique_ptr<ChartRenderer> makeScatterRenderer()
{
    return std::make_unique<ScatterRenderer>();
}

std::unique_ptr<ChartRenderer> makeSparklineRenderer()
{
    return std::make_unique<SparklineRenderer>();
}

} // namespace velora::charts::detail
