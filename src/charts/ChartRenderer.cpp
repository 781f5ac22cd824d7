/*
 * Turns model rows into pixel geometry and paints it, for the chart renderers to share. Projection
 * maps data points through the value ranges of a Context into lines, markers, vertices or sector
 * paths. Painting and the default hit test then work from that Projection alone, without going
 * back to the model, so a cached projection serves both. The functions keep nothing between calls,
 * and the painting ones save and restore the painter's state.
 */
#include "charts/ChartModel.h"
#include "charts/ChartRenderer_p.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>

namespace velora::charts::detail {

// The Y term is subtracted from the bottom edge because widget pixels grow downward: with top 10,
// height 200 and a range of 0 to 100, the value 25 maps to 10 + 200 - 50 = 160. Nothing is
// clamped, so points outside the ranges land outside the plot.
QPointF Context::map(double x, double y) const
{
    return QPointF(plot.left() + normalized(x, xMinimum, xMaximum) * plot.width(),
        plot.top() + plot.height() - normalized(y, yMinimum, yMaximum) * plot.height());
}

QColor Context::color(int index) const
{
    if (palette.isEmpty())
        return QColor();
    const int size = int(palette.size());
    // The second modulo lifts negative remainders: index -1 with 4 colours gives -1, then 3, then
    // 3.
    return palette.at(((index % size) + size) % size);
}

ChartRenderer::~ChartRenderer() = default;

// The caller must seed hit.distance with the largest squared distance it accepts; left at its
// default of 0, no vertex could be found. A containing shape overwrites any earlier result and
// sets 0, which no vertex in a later call can beat. The series field is left to the caller.
void ChartRenderer::hit(const QPointF &point, const Projection &projection, Hit &hit) const
{
    for (const Shape &shape : projection.shapes) {
        if (shape.path.contains(point)) {
            hit.distance = 0.0;
            hit.firstRow = shape.firstRow;
            hit.lastRow = shape.lastRow;
            return;
        }
    }
    const bool alongX = sharedCursor();
    for (const Vertex &vertex : projection.vertices) {
        const double dx = vertex.position.x() - point.x();
        const double dy = vertex.position.y() - point.y();
        const double distance = alongX ? dx * dx : dx * dx + dy * dy;
        if (distance < hit.distance) {
            hit.distance = distance;
            hit.firstRow = vertex.row;
            hit.lastRow = vertex.row + 1;
        }
    }
}

// This form never computes b - a, which could overflow for large values of opposite sign.
double mix(double a, double b, double t)
{
    return (1.0 - t) * a + t * b;
}

double normalized(double v, double lo, double hi)
{
    // For -1e308 to 1e308 the plain span would be infinite; divided by m the range is -1 to 1, the
    // span 2, and v = 0 gives 0.5. Below 1 the division is skipped, since m may be 0 there.
    const double m = std::max(std::abs(lo), std::abs(hi));
    if (m < 1.0) {
        const double span = hi - lo;
        return span > 0.0 ? (v - lo) / span : 0.5;
    }
    // Dividing by the magnitude first keeps hi - lo finite for ranges near the largest double.
    const double low = lo / m;
    const double span = hi / m - low;
    return span > 0.0 ? (v / m - low) / span : 0.5;
}

RowWindow paddedWindow(int first, int last, int rowCount)
{
    const qint64 f = std::max<qint64>(qint64(first) - 1, 0);
    // The upper limit is at least f because std::clamp needs ordered bounds. With 10 rows, a first
    // of 50 gives the empty window 49 to 49; 5 and 9 with 20 rows give 4 to 10.
    const qint64 l = std::clamp<qint64>(qint64(last) + 1, f, std::max<qint64>(rowCount, f));
    return { int(f), int(l) };
}

Projection projectPolyline(const Context &context, const ChartModel &model)
{
    Projection projection;
    const RowWindow window = paddedWindow(
        model.lowerBound(context.xMinimum), model.upperBound(context.xMaximum), model.rowCount());
    const QList<int> rows = model.sampledRows(window.first, window.last, context.pointBudget);
    projection.vertices.reserve(rows.size());

    int runLength = 0;
    QPointF previous;
    // A run of one point has no segment and would vanish, so it becomes a marker. For A, gap, B, C
    // the result is a marker at A and one segment from B to C.
    auto endRun = [&] {
        if (runLength == 1)
            projection.markers.append(previous);
        runLength = 0;
    };
    for (const int row : rows) {
        // A negative entry in the sampled rows stands for a break in the line.
        if (row < 0) {
            endRun();
            continue;
        }
        const QPointF value = model.pointAt(row);
        const QPointF position = context.map(value.x(), value.y());
        // Testing the mapped position rather than the value also catches results that became
        // non-finite in the mapping.
        if (!std::isfinite(position.x()) || !std::isfinite(position.y())) {
            endRun();
            continue;
        }
        projection.vertices.append({ position, row, value });
        if (runLength > 0)
            projection.segments.append(QLineF(previous, position));
        previous = position;
        ++runLength;
    }
    // The last run has no gap after it, so it is closed here; otherwise a lone final point would
    // be lost.
    endRun();
    return projection;
}

Projection projectSectors(const Context &context, const ChartModel &model, double innerRadius)
{
    Projection projection;
    if (context.series != 0)
        return projection;
    const double side = std::min(context.plot.width(), context.plot.height());
    const QRectF square(
        context.plot.center().x() - side / 2.0, context.plot.center().y() - side / 2.0, side, side);
    QPainterPath hole;
    if (innerRadius > 0.0) {
        const double diameter = innerRadius * side;
        hole.addEllipse(QRectF(
            square.center().x() - diameter / 2.0, square.center().y() - diameter / 2.0, diameter, diameter));
    }

    const int rows = model.rowCount();
    const int sectors = std::min(rows, 12);
    // Qt counts angles anticlockwise from three o'clock, so 90 is the top and the negative sweep
    // below runs clockwise.
    double start = 90.0;
    for (int i = 0; i < sectors; ++i) {
        // The twelfth sector gathers every remaining row.
        const int lastRow = i == 11 ? rows : i + 1;
        const double fraction = model.positiveFraction(i, lastRow);
        // The negated test also drops a NaN fraction. A dropped row does not advance start, so it
        // leaves no hole in the ring.
        if (!(fraction > 0.0))
            continue;
        // The gap is in degrees, at most a quarter of the sector's sweep so that slivers survive:
        // 0.25 sweeps 90 - 1 = 89, while 0.005 loses 0.45 of its 1.8.
        const double gap = rows == 1 ? 0.0 : std::min(fraction * 90.0, 1.0);
        QPainterPath path;
        path.moveTo(square.center());
        path.arcTo(square, start - gap / 2.0, -(360.0 * fraction - gap));
        path.closeSubpath();
        if (innerRadius > 0.0)
            path = path.subtracted(hole);
        projection.shapes.append({ path, i, lastRow, i, fraction, QRectF(), path.boundingRect().center() });
        start -= 360.0 * fraction;
    }
    return projection;
}

void paintPolyline(QPainter &painter, const Context &context, const Projection &projection)
{
    // Dense lines lose little from aliasing and gain a lot of speed without it.
    const bool antialiased
        = projection.vertices.size() <= context.devicePixelRatio * context.plot.width() * 0.25;
    // The limit is one vertex per four device pixels: a plot 800 wide at ratio 2 stays antialiased
    // up to 400 vertices.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    const QColor color = context.color(context.series);
    QPen pen(color, 2.0);
    pen.setJoinStyle(Qt::BevelJoin);
    pen.setCapStyle(antialiased ? Qt::RoundCap : Qt::FlatCap);
    pen.setStyle(seriesPenStyle(context.series));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (!projection.segments.isEmpty())
        painter.drawLines(projection.segments);
    painter.setBrush(color);
    for (const QPointF &marker : projection.markers)
        painter.drawEllipse(QRectF(marker.x() - 3.0, marker.y() - 3.0, 6.0, 6.0));
    painter.restore();
}

Qt::PenStyle seriesPenStyle(int series)
{
    static constexpr Qt::PenStyle styles[] = { Qt::SolidLine, Qt::DashLine, Qt::DotLine };
    return styles[((series % 3) + 3) % 3];
}

void paintShapes(QPainter &painter, const Context &context, const Projection &projection)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    for (const Shape &shape : projection.shapes) {
        // The lane goes down before its bar, which would otherwise be covered by it.
        if (shape.track.width() > 0.0 && shape.track.height() > 0.0) {
            painter.setBrush(context.trackColor);
            painter.drawRoundedRect(shape.track, 4.0, 4.0);
        }
        painter.setBrush(context.color(shape.colorIndex));
        painter.drawPath(shape.path);
    }
    painter.restore();
}

QPainterPath roundedBar(const QRectF &rect, bool horizontal, bool positive)
{
    const double r = std::min({ 4.0, rect.width() / 2.0, rect.height() / 2.0 });
    QPainterPath path;
    // The square added below overlaps the rounded rectangle; with the default odd-even rule the
    // overlap would be cut out instead of joined.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(rect, r, r);
    QRectF square;
    if (horizontal)
        square = QRectF(positive ? rect.left() : rect.right() - r, rect.top(), r, rect.height());
    else
        square = QRectF(rect.left(), positive ? rect.bottom() - r : rect.top(), rect.width(), r);
    path.addRect(square);
    return path.simplified();
}

QPointF shapeCentre(const QPainterPath &path, const QPointF &laidOut, const QRectF &plot)
{
    if (!path.isEmpty())
        return path.boundingRect().center();
    return QPointF(std::clamp(laidOut.x(), plot.left(), plot.right()),
        std::clamp(laidOut.y(), plot.top(), plot.bottom()));
}

} // namespace velora::charts::detail
