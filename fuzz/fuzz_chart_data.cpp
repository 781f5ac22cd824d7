// Chart series from raw bytes: points with NaN, infinities, values near the largest double, unsorted
// runs and duplicate X; then windows and budgets. The snapshot must be valid exactly when the rules say
// so, carry the right message otherwise, and answer every window like a plain scan of the rows.

#include "FuzzSupport.h"

#include "../tests/charts/ChartDataReference.h"

#include "charts/ChartData.h"
#include "charts/ChartData_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using velora::charts::ChartData;
using velora::charts::ChartDataPrivate;
using velora::charts::Summary;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr int MaximumPoints = 6000;

class Reader
{
public:
    Reader(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    { }
    size_t left() const { return m_size - m_at; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    double rawDouble()
    {
        uint8_t bytes[8] = {};
        for (uint8_t &b : bytes)
            b = byte();
        double value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    int32_t rawInt()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | byte();
        return int32_t(value);
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

double special(uint8_t code, Reader &in, double previous)
{
    switch (code % 8) {
    case 0:
        return NaN;
    case 1:
        return Inf;
    case 2:
        return -Inf;
    case 3:
        return 1.7e308;
    case 4:
        return -1.7e308;
    case 5:
        return in.rawDouble();
    case 6:
        return previous - 1.0; // an unsorted step
    default:
        return 0.0;
    }
}

QList<QPointF> readPoints(Reader &in)
{
    const int count = std::min<int>(MaximumPoints, in.byte() * 24 + in.byte());
    QList<QPointF> points;
    double x = -50.0;
    for (int i = 0; i < count && in.left() > 0; ++i) {
        const uint8_t control = in.byte();
        // Mostly sorted X with equal neighbours; now and then a special or raw value.
        x = (control & 0x80) ? special(control >> 3, in, x) : x + (control & 0x07);
        const uint8_t kind = in.byte();
        double y;
        if (kind < 40)
            y = special(kind, in, 0.0);
        else
            y = double(int8_t(in.byte())) * (kind & 1 ? 1.0 : 1e300);
        points.append(QPointF(x, y));
    }
    return points;
}

QString expectedMessage(const QList<QPointF> &points, const QList<QString> &labels)
{
    if (!labels.isEmpty() && labels.size() != points.size())
        return QStringLiteral("Labels must be empty or match the point count.");
    double previous = -Inf;
    for (const QPointF &p : points) {
        if (std::isnan(p.x()) || std::isinf(p.x()) || p.x() < previous || std::isinf(p.y()))
            return QStringLiteral("X must be finite and sorted; Y must be finite or NaN.");
        previous = p.x();
    }
    return {};
}

int readRow(Reader &in, int size)
{
    const uint8_t how = in.byte();
    if (how & 1)
        return in.rawInt();
    return int(in.byte() * 256 + in.byte()) % (size + 10) - 5;
}

void checkWindow(const ChartData &data, const QList<QPointF> &points, int first, int last, int budget)
{
    const Summary s = ChartDataPrivate::of(data)->range(first, last);
    const chartreference::Scan expected = chartreference::scan(points, first, last);
    FUZZ_CHECK(s.minRow == expected.minRow && s.maxRow == expected.maxRow);
    FUZZ_CHECK(s.count == expected.count && s.hasNaN == expected.hasNaN);
    FUZZ_CHECK(std::isfinite(s.sum) && std::isfinite(s.positiveSum));

    const double mean = data.mean(first, last);
    const double expectedMean = chartreference::mean(points, first, last);
    FUZZ_CHECK(std::isnan(mean) == std::isnan(expectedMean));
    // Below the smallest normal double a mean has no relative precision left: a few subnormal steps
    // of rounding are all either side can promise.
    const double meanTolerance =
        std::max(1e-9 * expected.scale, 16 * std::numeric_limits<double>::denorm_min());
    if (!std::isnan(mean))
        FUZZ_CHECK(std::abs(mean - expectedMean) <= meanTolerance);

    // The shares are relative to the largest magnitude of the series; a positive total that vanishes
    // beside it (1e-300 against 1e300) cannot be told apart from none.
    const chartreference::Scan total = chartreference::scan(points, 0, points.size());
    const double fraction = data.positiveFraction(first, last);
    FUZZ_CHECK(fraction >= 0.0 && fraction <= 1.0 + 1e-9);
    if (total.positiveSum > 1e-250L * total.scale)
        FUZZ_CHECK(std::abs(fraction - chartreference::positiveFraction(points, first, last)) <= 1e-9);

    const QList<int> rows = data.sampledRows(first, last, budget);
    FUZZ_CHECK(rows == chartreference::sampledRows(points, first, last, budget));
    int previous = -1;
    for (int row : rows) {
        if (row < 0)
            continue;
        FUZZ_CHECK(row > previous && std::isfinite(points.at(row).y()));
        previous = row;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    Reader in(bytes, size);
    const uint8_t labelMode = in.byte() % 4;
    const QList<QPointF> points = readPoints(in);
    QList<QString> labels;
    if (labelMode != 0) {
        const qsizetype count = points.size() + (labelMode == 2 ? -1 : labelMode == 3 ? 1 : 0);
        for (qsizetype i = 0; i < count; ++i)
            labels.append(QString::number(i));
    }

    const ChartData data = ChartData::fromPoints(points, labels);
    const QString message = expectedMessage(points, labels);
    FUZZ_CHECK(data.errorString() == message);
    FUZZ_CHECK(data.isValid() == message.isEmpty());
    if (!data.isValid()) {
        FUZZ_CHECK(data.size() == 0 && ChartDataPrivate::of(data)->levels.isEmpty());
        FUZZ_CHECK(std::isnan(data.mean(0, 1)) && data.positiveFraction(0, 1) == 0.0);
        FUZZ_CHECK(data.sampledRows(0, 100, 100).isEmpty());
        return 0;
    }
    FUZZ_CHECK(data.size() == points.size());

    const ChartData copy = data;
    checkWindow(copy, points, 0, int(points.size()), 1600);
    while (in.left() >= 3) {
        const int first = readRow(in, int(points.size()));
        const int last = readRow(in, int(points.size()));
        const uint8_t b = in.byte();
        const int budget = b < 200 ? b : (b - 199) * 97;
        checkWindow(copy, points, first, last, budget);
    }
    return 0;
}
