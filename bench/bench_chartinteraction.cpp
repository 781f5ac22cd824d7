// Cost of one pointer move over a line chart of four series of 10^6 rows each: the hit test, the cursor,
// the read-out card laid out and placed, and the repaint of chart and card that the move asks for. The
// median and the 95th percentile per move are compared with a 16.7 ms frame; the target is 2 ms. A plain
// repaint of the same chart without a cursor is measured beside it.

#include "BenchSupport.h"
#include "charts/ChartModel.h"
#include "charts/ChartView_p.h"
#include "charts/LineChart.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using velora::charts::ChartModel;
using velora::charts::ChartViewPrivate;
using velora::charts::LineChart;

namespace {

constexpr double Frame = 1e9 / 60.0;
constexpr double Target = 2e6;

std::unique_ptr<ChartModel> modelOf(int rows, int series)
{
    auto model = std::make_unique<ChartModel>();
    model->setName(QStringLiteral("Series %1").arg(series + 1));
    QList<QPointF> points;
    points.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const double x = double(i);
        points.append(
            QPointF(x, std::sin(x * 0.0007 + series) * 100.0 + std::fmod(x * 7.31, 13.0) + 40 * series));
    }
    model->setPoints(std::move(points));
    return model;
}

double percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    const auto index = std::min(samples.size() - 1, size_t(std::ceil(p * double(samples.size()))) - 1);
    return samples[index];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::vector<std::unique_ptr<ChartModel>> models;
    QWidget window;
    window.resize(900, 480);
    auto *chart = new LineChart(&window);
    chart->setTitle(QStringLiteral("Four series"));
    chart->setGeometry(20, 20, 860, 440);
    for (int s = 0; s < 4; ++s) {
        models.push_back(modelOf(1'000'000, s));
        chart->addSeries(models.back().get());
    }
    window.show();
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    QImage card(400, 300, QImage::Format_ARGB32_Premultiplied);
    chart->render(&image);
    QCoreApplication::processEvents();

    const QRectF plot = chart->plotRect();
    const double y = plot.center().y();
    constexpr int Moves = 200;
    const auto positionOf = [&](int i) {
        return QPointF(std::round(plot.left() + 1 + (plot.width() - 2) * (i % Moves) / double(Moves)), y);
    };
    const auto move = [&](int i) {
        const QPointF point = positionOf(i);
        QMouseEvent event(
            QEvent::MouseMove, point, chart->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &event);
        chart->render(&image);
        if (auto *readout = ChartViewPrivate::get(chart)->readout.data())
            readout->render(&card);
    };
    const auto plain = [&](int) { chart->render(&image); };
    // The move's own work without any painting: hit test, cursor and the card's layout and placement.
    const auto handled = [&](int i) {
        const QPointF point = positionOf(i);
        QMouseEvent event(
            QEvent::MouseMove, point, chart->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &event);
    };

    // Warm-up, then per-move samples over several sweeps, alternating with plain repaints.
    for (int i = 0; i < Moves / 4; ++i)
        move(i);
    std::vector<double> moves;
    std::vector<double> repaints;
    std::vector<double> handling;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < Moves; ++i) {
            moves.push_back(double(zuzezuza::bench::timeOf(1, [&](int) { move(i); })));
            repaints.push_back(double(zuzezuza::bench::timeOf(1, plain)));
            handling.push_back(double(zuzezuza::bench::timeOf(1, [&](int) { handled(Moves - 1 - i); })));
        }
    }
    const quint64 builds = chart->projectionBuildCount();
    const bool open
        = ChartViewPrivate::get(chart)->readout && ChartViewPrivate::get(chart)->readout->isOpen();

    const double median = percentile(moves, 0.5);
    const double p95 = percentile(moves, 0.95);
    const double plainMedian = percentile(repaints, 0.5);
    std::printf("pointer move over 4 x 10^6 rows: median %.3f ms, 95th percentile %.3f ms (read-out %s, "
                "%llu projections); plain repaint median %.3f ms; frame %.1f ms\n",
        median / 1e6, p95 / 1e6, open ? "open" : "closed", static_cast<unsigned long long>(builds),
        plainMedian / 1e6, Frame / 1e6);
    std::printf("of which the move's handling without painting: median %.3f ms, 95th percentile %.3f ms\n",
        percentile(handling, 0.5) / 1e6, percentile(handling, 0.95) / 1e6);
    zuzezuza::bench::reportTarget(
        "chart pointer move, median / 16.7 ms frame", median / Frame, Target / Frame);
    zuzezuza::bench::reportTarget(
        "chart pointer move, 95th percentile / 16.7 ms frame", p95 / Frame, Target / Frame);
    return 0;
}
