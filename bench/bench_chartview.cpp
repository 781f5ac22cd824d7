// Cost of one chart repaint that re-projects a line series. The projection reads at most two rows per
// device pixel of the plot, so a series of 10^7 rows must cost about what one of 10^6 rows costs at the
// same width, each doubling of the plot width may at most about double the cost, and at 10^6 rows the
// repaint must cost a small fraction of drawing every point with QPainter::drawPolyline and the chart's
// 2 px pen into an image of the same size.

#include "BenchSupport.h"
#include "charts/ChartModel.h"
#include "charts/ChartView_p.h"
#include "charts/LineChart.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cmath>
#include <cstdio>
#include <memory>

using velora::charts::ChartModel;
using velora::charts::ChartViewPrivate;
using velora::charts::LineChart;

namespace {

constexpr int Height = 420;
// The plot is the widget less its 64 px value axis and 24 px right margin.
constexpr int PlotMargin = 88;

std::unique_ptr<ChartModel> modelOf(qsizetype rows)
{
    auto model = std::make_unique<ChartModel>();
    QList<QPointF> points;
    points.reserve(rows);
    for (qsizetype i = 0; i < rows; ++i) {
        const double x = double(i);
        points.append(QPointF(x, std::sin(x * 0.001) * 100.0 + std::fmod(x * 7.31, 13.0)));
    }
    // The list goes out of scope, so the model holds the only copy of the rows.
    model->setPoints(std::move(points));
    return model;
}

// One chart of a fixed plot width, repainted into an image after every invalidation.
struct Repaint
{
    LineChart chart;
    QImage image;

    Repaint(ChartModel *model, int plotWidth)
        : image(plotWidth + PlotMargin, Height, QImage::Format_ARGB32_Premultiplied)
    {
        chart.resize(image.size());
        chart.setLegendVisible(false);
        chart.addSeries(model);
        chart.setAttribute(Qt::WA_DontShowOnScreen);
    }

    void operator()(int)
    {
        ChartViewPrivate::get(&chart)->invalidate(true);
        chart.render(&image);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const auto million = modelOf(1'000'000);
    const auto tenMillion = modelOf(10'000'000);
    constexpr int Widths[] = { 400, 800, 1600 };

    double worstRows = 0.0;
    double worstDoubling = 0.0;
    double previous = 0.0;
    double millionAt800 = 0.0;
    for (const int width : Widths) {
        Repaint small(million.get(), width);
        Repaint large(tenMillion.get(), width);
        const auto [largeCost, smallCost] = zuzezuza::bench::compare(
            40, [&](int i) { large(i); }, [&](int i) { small(i); });
        const quint64 builds = small.chart.projectionBuildCount();
        std::printf(
            "line chart repaint, plot %d px: %.2f ms at 10^6 rows, %.2f ms at 10^7 rows (%d points drawn, "
            "%llu projections)\n",
            width, smallCost / 1e6, largeCost / 1e6, small.chart.renderedPointCount(),
            static_cast<unsigned long long>(builds));
        worstRows = std::max(worstRows, largeCost / smallCost);
        if (previous > 0.0)
            worstDoubling = std::max(worstDoubling, smallCost / previous);
        previous = smallCost;
        if (width == 800)
            millionAt800 = smallCost;
    }
    zuzezuza::bench::reportTarget("chart repaint 10^7 / 10^6 rows, same width (worst)", worstRows, 1.5);
    zuzezuza::bench::reportTarget("chart repaint, plot width doubled (worst)", worstDoubling, 2.5);

    // The plain alternative: every point in plot pixels, drawn as one polyline. It takes seconds, so it is
    // measured once.
    Repaint chart(million.get(), 800);
    chart(0);
    const QRectF plot = chart.chart.plotRect();
    const double yMinimum = chart.chart.minimumY();
    const double yMaximum = chart.chart.maximumY();
    QPolygonF polyline;
    polyline.reserve(million->rowCount());
    const double xScale = plot.width() / (million->maximumX() - million->minimumX());
    for (int row = 0; row < million->rowCount(); ++row) {
        const QPointF p = million->pointAt(row);
        polyline.append(QPointF(plot.left() + (p.x() - million->minimumX()) * xScale,
            plot.bottom() - (p.y() - yMinimum) / (yMaximum - yMinimum) * plot.height()));
    }
    QImage image(chart.image.size(), QImage::Format_ARGB32_Premultiplied);
    QPen pen(QColor(0, 95, 184), 2.0);
    pen.setJoinStyle(Qt::BevelJoin);
    pen.setCapStyle(Qt::FlatCap);
    const auto [plain, repaint] = zuzezuza::bench::compare(
        1,
        [&](int) {
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setPen(pen);
            painter.drawPolyline(polyline);
        },
        [&](int i) { chart(i); }, 1);
    std::printf("10^6 rows, plot 800 px: chart repaint %.2f ms (%.2f ms in the sweep); drawPolyline of every "
                "point %.1f ms\n",
        repaint / 1e6, millionAt800 / 1e6, plain / 1e6);
    zuzezuza::bench::reportTarget(
        "chart repaint / drawPolyline of every point, 10^6 rows", repaint / plain, 0.1);
    return 0;
}
