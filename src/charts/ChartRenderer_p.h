#pragma once

#include "charts/ChartData_p.h"

#include <QtCore/QLineF>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QPainterPath>

class QPainter;

namespace velora::charts {

class ChartModel;

namespace detail {

/// What a renderer needs to project and paint one series.
struct Context
{
    QRectF plot; ///< plot rectangle in widget pixels
    double xMinimum = 0.0;
    double xMaximum = 1.0;
    double yMinimum = 0.0;
    double yMaximum = 1.0;
    double devicePixelRatio = 1.0;
    int pointBudget = 16; ///< rows a renderer may request per series
    int series = 0;
    int seriesCount = 1;
    QList<QColor> palette; ///< series colours; never empty
    QColor trackColor; ///< lanes behind horizontal bars
    bool highContrast = false;

    /// The data point in plot pixels; values grow upward.
    QPointF map(double x, double y) const;
    /// The palette entry of @p index, wrapping around.
    QColor color(int index) const;
};

struct Vertex
{
    QPointF position; ///< pixels
    int row = -1;
    QPointF value; ///< the data point
};

struct Shape
{
    QPainterPath path;
    int firstRow = -1;
    int lastRow = -1; ///< the row after the last one covered
    int colorIndex = 0;
    double value = 0.0; ///< the bar's mean or the sector's fraction
    QRectF track; ///< lane painted behind the shape; empty when there is none
    /// The middle of the shape where it is laid out: a bar of value 0, or one outside the value range,
    /// has an empty path but keeps its slot.
    QPointF centre;
};

/// The pixel geometry of one series.
struct Projection
{
    QList<QLineF> segments;
    QList<QPointF> markers; ///< isolated points (runs of one point)
    QList<Vertex> vertices; ///< every projected point, for hit testing and the cursor
    QList<Shape> shapes;
};

struct Hit
{
    int series = -1;
    int firstRow = -1;
    int lastRow = -1; ///< exclusive
    double distance = 0.0; ///< squared pixels; hit() only ever lowers it
};

/*!
    Draws one chart type. project() turns a series into pixel geometry, which the view caches; paint()
    draws such a projection on every paint; hit() finds what lies under the pointer. Renderers hold no
    state, so one instance serves every series of a view.
*/
class ChartRenderer
{
public:
    enum Layout { CartesianLayout = 0, HorizontalLayout = 1, RadialLayout = 2, SparklineLayout = 3 };
    enum LegendMarker { LineMarker = 0, BoxMarker = 1, DotMarker = 2 };

    virtual ~ChartRenderer();

    virtual int layout() const { return CartesianLayout; }
    /// The automatic value range always contains 0 (shapes grow from the zero line).
    virtual bool includesZero() const { return false; }
    /// Rows are drawn as category shapes (bars).
    virtual bool categories() const { return false; }
    /// The cursor picks points by X distance alone.
    virtual bool sharedCursor() const { return true; }
    virtual int legendMarker() const { return LineMarker; }
    /// Above 0: sectors have a hole of this ratio to the outer radius.
    virtual double innerRadius() const { return 0.0; }

    virtual Projection project(const Context &context, const ChartModel &model) const = 0;
    virtual void paint(QPainter &painter, const Context &context, const Projection &projection) const = 0;
    /// The first shape containing @p point wins; otherwise the nearest vertex, when nearer than
    /// hit.distance, with the earlier vertex kept on ties.
    virtual void hit(const QPointF &point, const Projection &projection, Hit &hit) const;
};

/// (1 - t) × a + t × b.
double mix(double a, double b, double t);
/// The position of @p v in [lo, hi] as a fraction; 0.5 when the range is empty or reversed. Stays finite
/// for ranges near the largest double.
double normalized(double v, double lo, double hi);

/// The window [first - 1, last + 1) clamped to the rows, so lines run on to the plot edges; computed in
/// 64 bits because last may be the largest row count.
RowWindow paddedWindow(int first, int last, int rowCount);

Projection projectPolyline(const Context &context, const ChartModel &model);
Projection projectSectors(const Context &context, const ChartModel &model, double innerRadius);
/// Solid, dashed and dotted in turn, so that series stay apart without colour.
Qt::PenStyle seriesPenStyle(int series);
void paintPolyline(QPainter &painter, const Context &context, const Projection &projection);
void paintShapes(QPainter &painter, const Context &context, const Projection &projection);
/// A bar rounded only at its value end; the end at the zero line stays square.
QPainterPath roundedBar(const QRectF &rect, bool horizontal, bool positive);
/// The centre of @p path's bounds, or, when the path is empty, @p laidOut held inside @p plot.
QPointF shapeCentre(const QPainterPath &path, const QPointF &laidOut, const QRectF &plot);

} // namespace detail

} // namespace velora::charts
