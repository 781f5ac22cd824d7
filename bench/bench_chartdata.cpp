// Cost of the chart series index. sampledRows of a whole series for a budget of 1,600 points must cost
// about the same at 10^6 and at 10^7 rows (it reads block summaries, not rows) and a small fraction of a
// plain min/max scan of the rows; appending 100 points must cost about the same onto 10^7 rows as onto
// 10^3 rows (only the tail of the index is recomputed, and no reset happens).

#include "BenchSupport.h"
#include "charts/ChartModel.h"

#include <QtCore/QCoreApplication>

#include <cmath>
#include <cstdio>
#include <limits>

using velora::charts::ChartModel;

namespace {

QList<QPointF> wave(qsizetype rows, double from = 0.0)
{
    QList<QPointF> points;
    points.reserve(rows);
    for (qsizetype i = 0; i < rows; ++i) {
        const double x = from + double(i);
        points.append(QPointF(x, std::sin(x * 0.001) * 100.0 + std::fmod(x * 7.31, 13.0)));
    }
    return points;
}

std::unique_ptr<ChartModel> modelOf(qsizetype rows)
{
    auto model = std::make_unique<ChartModel>();
    // The list goes out of scope, so the model holds the only reference and appends need no copy.
    model->setPoints(wave(rows));
    return model;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int Budget = 1600;

    const auto million = modelOf(1'000'000);
    const auto tenMillion = modelOf(10'000'000);
    volatile qsizetype sink = 0;

    const auto [sampleLarge, sampleSmall] = zuzezuza::bench::compare(
        200, [&](int) { sink = sink + tenMillion->sampledRows(0, tenMillion->rowCount(), Budget).size(); },
        [&](int) { sink = sink + million->sampledRows(0, million->rowCount(), Budget).size(); });
    std::printf("sampledRows, budget %d: %.1f us at 10^6 rows, %.1f us at 10^7 rows\n", Budget,
        sampleSmall / 1000.0, sampleLarge / 1000.0);
    zuzezuza::bench::reportTarget("chart sampledRows 10^7 / 10^6 rows", sampleLarge / sampleSmall, 1.5);

    const auto [scan, sample] = zuzezuza::bench::compare(
        20,
        [&](int) {
            // The plain alternative: visit every row for its smallest and largest value.
            double lo = std::numeric_limits<double>::infinity();
            double hi = -lo;
            const int count = tenMillion->rowCount();
            for (int r = 0; r < count; ++r) {
                const double y = tenMillion->ChartModel::pointAt(r).y();
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
            sink = sink + qsizetype(hi - lo);
        },
        [&](int) { sink = sink + tenMillion->sampledRows(0, tenMillion->rowCount(), Budget).size(); });
    std::printf("min/max scan of 10^7 rows: %.1f ms; sampledRows: %.1f us\n", scan / 1e6, sample / 1000.0);
    zuzezuza::bench::reportTarget("chart sampledRows / min-max scan at 10^7 rows", sample / scan, 1.0 / 50.0);

    const auto small = modelOf(1'000);
    double nextLarge = tenMillion->maximumX() + 1.0;
    double nextSmall = small->maximumX() + 1.0;
    const auto [appendLarge, appendSmall] = zuzezuza::bench::compare(
        400,
        [&](int) {
            tenMillion->appendPoints(wave(100, nextLarge));
            nextLarge += 100.0;
        },
        [&](int) {
            small->appendPoints(wave(100, nextSmall));
            nextSmall += 100.0;
        });
    // Both series grow by the appends themselves (the small one to about 2 · 10^5 rows), which changes
    // neither side's cost: an append touches its own points and one path of the index.
    std::printf("appendPoints of 100 points: %.1f us onto 10^3 rows, %.1f us onto 10^7 rows\n",
        appendSmall / 1000.0, appendLarge / 1000.0);
    zuzezuza::bench::reportTarget("chart appendPoints onto 10^7 / 10^3 rows", appendLarge / appendSmall, 2.0);
    return 0;
}
