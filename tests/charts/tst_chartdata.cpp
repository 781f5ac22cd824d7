/*
 * Tests ChartData, an immutable-looking series of points with optional labels, and the pyramid of
 * Summary entries that answers its range queries. Small hand-worked series pin down single rules,
 * such as ties, gaps, clamping and rejected input, while seeded random series are compared with
 * the plain scans in chartreference. Most tests build through ChartData::fromPoints and reach the
 * pyramid through ChartDataPrivate::of; the append test drives ChartDataPrivate::rebuildTail
 * directly. Windows are half-open, [first, last), and a row of -1 means no row in a Summary and a
 * gap in a sampled list.
 */
#include "ChartDataReference.h"
#include "ChartTestSupport.h"
#include "TestRunner.h"

#include "charts/ChartData.h"
#include "charts/ChartData_p.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QVariant>
#include <QtTest/QTest>

#include <cmath>
#include <limits>

using namespace velora::charts;
using zuzezuza::test::NaN;
using zuzezuza::test::Inf;
using zuzezuza::test::IntMax;

namespace {

const QString UnsortedMessage = QStringLiteral("X must be finite and sorted; Y must be finite or NaN.");
const QString LabelMessage = QStringLiteral("Labels must be empty or match the point count.");

// Uses the row number as X, so the points are sorted and finite in X whatever the Y values are,
// and tests can think in rows alone.
QList<QPointF> series(const QList<double> &ys)
{
    QList<QPointF> points;
    for (qsizetype i = 0; i < ys.size(); ++i)
        points.append(QPointF(double(i), ys.at(i)));
    return points;
}

// Y stays within -10 and 10 and has no gaps, so a test can plant -100 or 100 as a certain extreme
// and can expect the count to equal the number of rows.
QList<QPointF> ramp(int rows)
{
    QList<QPointF> points;
    for (int i = 0; i < rows; ++i)
        points.append(QPointF(i, std::sin(i * 0.37) * 10.0));
    return points;
}

// Entries per pyramid level, finest level first: 321 rows give 6, 3, 2, 1.
QList<qsizetype> levelSizes(const ChartData &data)
{
    QList<qsizetype> sizes;
    for (const QList<Summary> &level : ChartDataPrivate::of(data)->levels)
        sizes.append(level.size());
    return sizes;
}

} // namespace

class ChartDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls a slot ending in _data first to fill the table, then runs the slot of the same
    // name once for each row of it.
    void validation_data();
    void validation();
    void rowLimitIsComputedWide_data();
    void rowLimitIsComputedWide();
    void emptyAndInvalidSnapshotsAnswerNeutralValues();
    void pyramidShape_data();
    void pyramidShape();
    void readersOfSmallSeries();
    void tiesGoToTheEarliestRow_data();
    void tiesGoToTheEarliestRow();
    void sumsStayFiniteNearTheLargestDouble();
    void windowsAreClamped();
    void sampling_data();
    void sampling();
    void agreesWithBruteForce_data();
    void agreesWithBruteForce();
    void bucketsAgreeWithBruteForce_data();
    void bucketsAgreeWithBruteForce();
    void appendRebuildsOnlyTheTail_data();
    void appendRebuildsOnlyTheTail();
    void copiesShareUntilWritten();
    void planningAtTheRowLimit();
    void travelsInAVariant();
};

// An empty message marks input that must be accepted. NaN is allowed in Y, where it means a gap,
// but not in X, since a NaN has no place in a sorted order.
void ChartDataTest::validation_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << QList<QPointF>() << QStringList() << QString();
    QTest::newRow("equal x") << QList<QPointF> { { 0, 1 }, { 0, 2 } } << QStringList() << QString();
    QTest::newRow("nan y is a gap") << QList<QPointF> { { 0, 1 }, { 1, NaN } } << QStringList() << QString();
    QTest::newRow("labels match") << QList<QPointF> { { 0, 1 }, { 1, 2 } } << QStringList { "a", "b" }
                                  << QString();
    QTest::newRow("unsorted") << QList<QPointF> { { 1, 0 }, { 0, 0 } } << QStringList() << UnsortedMessage;
    QTest::newRow("nan x") << QList<QPointF> { { 0, 0 }, { NaN, 0 } } << QStringList() << UnsortedMessage;
    QTest::newRow("infinite x") << QList<QPointF> { { -Inf, 0 } } << QStringList() << UnsortedMessage;
    QTest::newRow("infinite y") << QList<QPointF> { { 0, 0 }, { 1, Inf } } << QStringList()
                                << UnsortedMessage;
    QTest::newRow("negative infinite y")
        << QList<QPointF> { { 0, -Inf } } << QStringList() << UnsortedMessage;
    QTest::newRow("label count") << QList<QPointF> { { 0, 0 }, { 1, 0 }, { 2, 0 } }
                                 << QStringList { "a", "b" } << LabelMessage;
    // The label check comes before the scan of the points.
    QTest::newRow("label count before unsorted")
        << QList<QPointF> { { 2, 0 }, { 1, 0 } } << QStringList { "a" } << LabelMessage;
    QTest::newRow("labels without points") << QList<QPointF>() << QStringList { "a" } << LabelMessage;
}

void ChartDataTest::validation()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QStringList, labels);
    QFETCH(QString, message);

    const ChartData data = ChartData::fromPoints(points, labels);
    QCOMPARE(data.errorString(), message);
    QCOMPARE(data.isValid(), message.isEmpty());
    // Rejected input leaves a snapshot without rows, levels or labels, so the size is 0 even if
    // points were passed in.
    QCOMPARE(data.size(), message.isEmpty() ? points.size() : 0);
    if (!message.isEmpty()) {
        QVERIFY(ChartDataPrivate::of(data)->levels.isEmpty());
        QVERIFY(data.labelAt(0).isEmpty());
    }
}

// The limit is IntMax rows in total. The columns are qint64 because a sum such as IntMax + 1 does
// not fit in an int and could come out negative, which would look like a small count.
void ChartDataTest::rowLimitIsComputedWide_data()
{
    QTest::addColumn<qint64>("existing");
    QTest::addColumn<qint64>("added");
    QTest::addColumn<bool>("exceeds");

    QTest::newRow("exactly the limit") << qint64(IntMax - 3) << qint64(3) << false;
    QTest::newRow("one past, would wrap in int") << qint64(IntMax) << qint64(1) << true;
    QTest::newRow("both halves") << qint64(IntMax) << qint64(IntMax) << true;
    // The cast comes before the addition, so the test value itself is computed in 64 bits.
    QTest::newRow("batch alone too large") << qint64(0) << qint64(IntMax) + 1 << true;
}

void ChartDataTest::rowLimitIsComputedWide()
{
    QFETCH(qint64, existing);
    QFETCH(qint64, added);
    QFETCH(bool, exceeds);
    QCOMPARE(detail::exceedsRowLimit(existing, added), exceeds);
}

// A default-constructed, an empty and a rejected snapshot must be indistinguishable to readers.
// Bounds answer 0 so that callers get usable numbers, while a mean or a point, which has no
// sensible neutral number, answers NaN.
void ChartDataTest::emptyAndInvalidSnapshotsAnswerNeutralValues()
{
    const ChartData empty = ChartData::fromPoints({});
    const ChartData invalid = ChartData::fromPoints({ { 1, 0 }, { 0, 0 } });
    for (const ChartData &data : { ChartData(), empty, invalid }) {
        QCOMPARE(data.size(), 0);
        QVERIFY(ChartDataPrivate::of(data)->levels.isEmpty());
        QCOMPARE(data.minimumX(), 0.0);
        QCOMPARE(data.maximumX(), 0.0);
        QCOMPARE(data.minimumY(), 0.0);
        QCOMPARE(data.maximumY(), 0.0);
        QVERIFY(std::isnan(data.mean(0, 0)));
        QCOMPARE(data.positiveFraction(0, 0), 0.0);
        QVERIFY(std::isnan(data.pointAt(0).x()) && std::isnan(data.pointAt(0).y()));
        QVERIFY(data.labelAt(0).isEmpty());
        QCOMPARE(data.lowerBound(1.0), 0);
        QCOMPARE(data.upperBound(1.0), 0);
        QVERIFY(data.sampledRows(0, 100, 100).isEmpty());
    }
}

// Level 0 holds one entry for each 64 rows, rounded up, and each further level halves the one
// before, rounded up, until a single entry is left. For 129 rows that is 3, then 2, then 1.
void ChartDataTest::pyramidShape_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<qsizetype>>("levels");

    QTest::newRow("1") << 1 << QList<qsizetype> { 1 };
    QTest::newRow("64") << 64 << QList<qsizetype> { 1 };
    QTest::newRow("65") << 65 << QList<qsizetype> { 2, 1 };
    QTest::newRow("128") << 128 << QList<qsizetype> { 2, 1 };
    QTest::newRow("129") << 129 << QList<qsizetype> { 3, 2, 1 };
    QTest::newRow("64 * 5 + 1") << 321 << QList<qsizetype> { 6, 3, 2, 1 };
}

void ChartDataTest::pyramidShape()
{
    QFETCH(int, rows);
    QFETCH(QList<qsizetype>, levels);
    const ChartData data = ChartData::fromPoints(ramp(rows));
    QCOMPARE(levelSizes(data), levels);
    // The top entry covers the whole series.
    const Summary &top = ChartDataPrivate::of(data)->levels.constLast().constFirst();
    // Summary counts leave out NaN rows, so this equality holds because ramp() makes no gaps.
    QCOMPARE(top.count, rows);
}

void ChartDataTest::readersOfSmallSeries()
{
    const ChartData data = ChartData::fromPoints(series({ -4, 2, 6 }));
    QCOMPARE(data.mean(0, 3), 4.0 / 3.0);
    // The share is taken of the positive values of the whole series, not of the window: 2 / (2 +
    // 6) = 0.25. The -4 does not count.
    QCOMPARE(data.positiveFraction(1, 2), 0.25);
    QCOMPARE(data.minimumY(), -4.0);
    QCOMPARE(data.maximumY(), 6.0);
    QCOMPARE(data.minimumX(), 0.0);
    QCOMPARE(data.maximumX(), 2.0);
    QVERIFY(data.labelAt(1).isEmpty());
    QVERIFY(std::isnan(data.pointAt(-1).x()));
    QVERIFY(std::isnan(data.pointAt(3).y()));

    // X = 2 occurs in rows 1 and 2. The lower bound is the first row not below 2, row 1, and the
    // upper bound is the first row above it, row 3, so the pair spans exactly the equal rows.
    const ChartData steps = ChartData::fromPoints({ { 1, 0 }, { 2, 0 }, { 2, 0 }, { 3, 0 } });
    QCOMPARE(steps.lowerBound(2), 1);
    QCOMPARE(steps.upperBound(2), 3);
    // Comparisons with NaN are false: no row is below it, which gives 0, and no row is above it,
    // which gives the size, 4.
    QCOMPARE(steps.lowerBound(NaN), 0);
    QCOMPARE(steps.upperBound(NaN), 4);
    QCOMPARE(steps.lowerBound(10), 4);

    // A series of nothing but gaps is valid and has rows, but no values: the Y bounds fall back to
    // 0, the mean is NaN, and the summary reports the gap with a count of 0.
    const ChartData gaps = ChartData::fromPoints(series({ NaN, NaN }));
    QCOMPARE(gaps.minimumY(), 0.0);
    QCOMPARE(gaps.maximumY(), 0.0);
    QVERIFY(std::isnan(gaps.mean(0, 2)));
    const Summary top = ChartDataPrivate::of(gaps)->range(0, 2);
    QVERIFY(top.hasNaN);
    QCOMPARE(top.count, 0);
}

// Each row plants the same extreme in two places that a range query reaches by different routes,
// to check that combining the partial results keeps the earlier row.
void ChartDataTest::tiesGoToTheEarliestRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("extremeRows");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("expected");

    QTest::newRow("inside one block") << 4 << QList<int> { 0, 3 } << 0 << 4 << 0;
    // Window 10..1000: head rows 10..63, body summaries, tail rows 960..999.
    QTest::newRow("head before body") << 1000 << QList<int> { 20, 300 } << 10 << 1000 << 20;
    QTest::newRow("body before tail") << 1000 << QList<int> { 300, 970 } << 10 << 1000 << 300;
    // Rows 130 and 700 lie on either side of row 512, so no aligned block that fits in the window
    // holds both and the tie is settled between separate entries.
    QTest::newRow("two body levels") << 1000 << QList<int> { 130, 700 } << 0 << 1000 << 130;
    QTest::newRow("head before tail") << 1000 << QList<int> { 40, 980 } << 10 << 1000 << 40;
    // Rows 520 and 600 are in the neighbouring 64-row blocks 8 and 9, which share one parent
    // covering 512..639. The tie is therefore settled when that parent is built.
    QTest::newRow("later block pair") << 1000 << QList<int> { 520, 600 } << 0 << 1000 << 520;
}

void ChartDataTest::tiesGoToTheEarliestRow()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, extremeRows);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, expected);

    // Two series: the extremes are a shared lowest and a shared highest value.
    for (const double extreme : { -100.0, 100.0 }) {
        // A fresh ramp for each pass, so the low extremes of the first pass are gone when the high
        // ones are planted.
        QList<QPointF> points = ramp(rows);
        for (int r : extremeRows)
            points[r].setY(extreme);
        const ChartData data = ChartData::fromPoints(points);
        const Summary s = ChartDataPrivate::of(data)->range(first, last);
        QCOMPARE(extreme < 0 ? s.minRow : s.maxRow, expected);
    }
    // Equal values throughout: both extremes are the first row.
    const ChartData flat = ChartData::fromPoints(series(QList<double>(rows, 7.0)));
    // With equal values everywhere, any step that let a later row replace an equal earlier one
    // would move the result away from the first row of the window.
    const Summary s = ChartDataPrivate::of(flat)->range(first, last);
    QCOMPARE(s.minRow, first);
    QCOMPARE(s.maxRow, first);

    // Both ties at once within one block: the two 1s give row 1 as the minimum and the two 5s give
    // row 0 as the maximum.
    const ChartData edges = ChartData::fromPoints(series({ 5, 1, 1, 5 }));
    const Summary &top = ChartDataPrivate::of(edges)->levels.constLast().constFirst();
    QCOMPARE(top.minRow, 1);
    QCOMPARE(top.maxRow, 0);
}

// Two values of 1.7e308 already add up to more than a double can hold, so a sum kept in double
// would turn infinite and spoil each mean and share taken from it.
void ChartDataTest::sumsStayFiniteNearTheLargestDouble()
{
    const double big = 1.7e308;
    QList<double> ys;
    // The pattern is +big, +big, -big, so each group of three rows adds up to big.
    for (int i = 0; i < 300; ++i)
        ys.append(i % 3 == 2 ? -big : big);
    const ChartData data = ChartData::fromPoints(series(ys));
    // 200 of +big and 100 of -big: the true sum is 100 · big, far beyond the largest double.
    QVERIFY(std::isfinite(data.mean(0, 300)));
    QCOMPARE(data.mean(0, 300), big / 3.0);
    // The sum is 2 · big, beyond a double, although the mean itself is just big.
    QCOMPARE(data.mean(0, 2), big);
    QCOMPARE(data.positiveFraction(0, 300), 1.0);
    // The first 150 rows hold 100 of the 200 positive values.
    QCOMPARE(data.positiveFraction(0, 150), 0.5);
    QCOMPARE(data.minimumY(), -big);
    QCOMPARE(data.maximumY(), big);
}

// Callers may pass windows that stick out of the series or run backwards. The part outside is cut
// off, and a reversed window counts as empty and gives a summary with rows -1 and zero counts.
void ChartDataTest::windowsAreClamped()
{
    const ChartData data = ChartData::fromPoints(ramp(200));
    const ChartDataPrivate *p = ChartDataPrivate::of(data);
    const Summary whole = p->range(-5, 10);
    const Summary clamped = p->range(0, 10);
    QCOMPARE(whole.minRow, clamped.minRow);
    QCOMPARE(whole.count, clamped.count);
    const Summary reversed = p->range(10, 3);
    QCOMPARE(reversed.minRow, -1);
    QCOMPARE(reversed.maxRow, -1);
    QCOMPARE(reversed.count, 0);
    QVERIFY(!reversed.hasNaN);
    QCOMPARE(reversed.scale, 0.0);
    QCOMPARE(p->range(150, IntMax).count, 50);
    // -IntMax - 1 is the smallest int, written so that no step of the expression overflows. A
    // window over the entire int range must still be cut to the 200 rows.
    QCOMPARE(p->range(-IntMax - 1, IntMax).count, 200);
    // After clamping, 10 rows are left, which is within the budget of 16, so each row is returned
    // as it is.
    QCOMPARE(
        data.sampledRows(190, IntMax, 16), (QList<int> { 190, 191, 192, 193, 194, 195, 196, 197, 198, 199 }));
    QVERIFY(data.sampledRows(IntMax, -3, 100).isEmpty());
}

// A budget of 15 or less yields nothing. If the window fits the budget, each row is listed, with
// -1 for a gap. Otherwise each bucket gives its first, lowest, highest and last row, in row order
// and without duplicates.
void ChartDataTest::sampling_data()
{
    QTest::addColumn<QList<double>>("ys");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("budget");
    QTest::addColumn<QList<int>>("expected");

    QList<double> sixteen(16, 1.0);
    QTest::newRow("budget 15") << sixteen << 0 << 16 << 15 << QList<int> {};
    QTest::newRow("empty window") << sixteen << 4 << 4 << 100 << QList<int> {};
    QTest::newRow("every row") << sixteen << 0 << 16 << 16
                               << QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
    QList<double> gap = sixteen;
    gap[3] = NaN;
    QTest::newRow("gap in place") << gap << 0 << 6 << 16 << QList<int> { 0, 1, 2, -1, 4, 5 };

    // Budgets below 20 allow one bucket. 100 rows touch two buckets of 64, so the size doubles to
    // 128 and one bucket covers them: first 0, lowest 40, highest 70, last 99.
    QList<double> hundred(100, 0.0);
    hundred[40] = -3;
    hundred[70] = 9;
    QTest::newRow("one bucket, budget 19") << hundred << 0 << 100 << 19 << QList<int> { 0, 40, 70, 99 };
    // The earliest row wins both ties, so lowest and highest are row 0 as well and only two
    // distinct rows remain.
    QList<double> flat(100, 2.0);
    QTest::newRow("flat bucket keeps first and last") << flat << 0 << 100 << 19 << QList<int> { 0, 99 };

    QList<double> nanBucket(256, 1.0);
    for (int i = 128; i < 256; ++i)
        nanBucket[i] = NaN;
    // budget 20: two buckets of 128, the second all gaps.
    QTest::newRow("bucket of gaps") << nanBucket << 0 << 256 << 20 << QList<int> { 0, 127, -1 };

    // The first bucket, 0..127, has a gap at row 10, so -1 is put before each of its rows 0, 50
    // and 127 and once after them. A line drawn through the samples then cannot bridge the gap.
    // The second bucket is free of gaps and flat, and gives 128 and 255.
    QList<double> holed(256, 1.0);
    holed[10] = NaN;
    holed[50] = 5;
    QTest::newRow("bucket with a gap isolates its rows")
        << holed << 0 << 256 << 20 << QList<int> { -1, 0, -1, 50, -1, 127, -1, 128, 255 };
}

void ChartDataTest::sampling()
{
    QFETCH(QList<double>, ys);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, budget);
    QFETCH(QList<int>, expected);
    const ChartData data = ChartData::fromPoints(series(ys));
    QCOMPARE(data.sampledRows(first, last, budget), expected);
}

// The kinds of Y value: whole numbers from 0 to 4, values between -100 and 100, and the latter
// scaled to reach about 1.7e308.
enum class Values { SmallIntegers, Wide, NearLargestDouble };
Q_DECLARE_METATYPE(Values)

void ChartDataTest::agreesWithBruteForce_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("gapEvery"); // one NaN in about this many rows
    QTest::addColumn<int>("maximumRows");
    QTest::addColumn<quint32>("seed");

    // Small integers make many equal values, so ties between head, pyramid and tail are exercised.
    QTest::newRow("ties") << Values::SmallIntegers << 40 << 700 << 11u;
    QTest::newRow("wide values") << Values::Wide << 40 << 700 << 12u;
    QTest::newRow("near the largest double") << Values::NearLargestDouble << 40 << 700 << 13u;
    QTest::newRow("dense gaps") << Values::Wide << 4 << 700 << 14u;
    // The row limit is exclusive. Up to 8999 rows make 141 blocks and nine levels, against at most
    // five levels for the series of fewer than 700 rows.
    QTest::newRow("long series") << Values::SmallIntegers << 200 << 9000 << 15u;
    QTest::newRow("long gappy series") << Values::NearLargestDouble << 6 << 9000 << 16u;
}

// Random series, windows and budgets; every reader must match a plain scan of the rows.
void ChartDataTest::agreesWithBruteForce()
{
    QFETCH(Values, values);
    QFETCH(int, gapEvery);
    QFETCH(int, maximumRows);
    QFETCH(quint32, seed);

    // A fixed seed repeats the same series and queries on each run, so a failure can be
    // reproduced.
    QRandomGenerator random(seed);
    for (int round = 0; round < 8; ++round) {
        const int rows = int(random.bounded(1, maximumRows));
        QList<QPointF> points;
        double x = random.bounded(100.0) - 50.0;
        for (int r = 0; r < rows; ++r) {
            x += random.bounded(3) == 0 ? 0.0 : random.bounded(2.0); // equal X now and then
            double y
                = values == Values::SmallIntegers ? double(random.bounded(5)) : random.bounded(200.0) - 100.0;
            // At most 100 · 1.7e306 = 1.7e308 in size, so each value stays finite and the series
            // valid, while sums of a few of them leave the range of a double.
            if (values == Values::NearLargestDouble)
                y *= 1.7e306;
            if (random.bounded(gapEvery) == 0)
                y = NaN;
            points.append(QPointF(x, y));
        }
        const ChartData data = ChartData::fromPoints(points);
        QVERIFY(data.isValid());
        const ChartDataPrivate *p = ChartDataPrivate::of(data);

        for (int query = 0; query < 60; ++query) {
            // Bounds run from 10 before the first row to 9 past the end, and a may be greater than
            // b, so clamped and reversed windows turn up among the ordinary ones.
            const int a = int(random.bounded(-10, rows + 10));
            const int b = int(random.bounded(-10, rows + 10));
            const int budget = int(random.bounded(10, 400));
            const chartreference::Scan expected = chartreference::scan(points, a, b);
            const Summary s = p->range(a, b);
            // Names the round, window and budget in a failure message, since these loops are not
            // separate data rows.
            const QByteArray where = QByteArray::number(round) + " [" + QByteArray::number(a) + ", "
                + QByteArray::number(b) + ") budget " + QByteArray::number(budget);
            QVERIFY2(s.minRow == expected.minRow && s.maxRow == expected.maxRow, where);
            QVERIFY2(s.count == expected.count && s.hasNaN == expected.hasNaN, where);

            const double mean = data.mean(a, b);
            const double expectedMean = chartreference::mean(points, a, b);
            QVERIFY2(std::isnan(mean) == std::isnan(expectedMean), where);
            // The pyramid adds the values in another grouping than the scan, so rounding may
            // differ. The tolerance scales with the largest value in the window, not with the
            // mean, which can be close to 0 when large values cancel.
            if (!std::isnan(mean))
                QVERIFY2(std::abs(mean - expectedMean) <= 1e-9 * expected.scale, where);
            QVERIFY2(std::abs(data.positiveFraction(a, b) - chartreference::positiveFraction(points, a, b))
                    <= 1e-9,
                where);
            QCOMPARE(data.sampledRows(a, b, budget), chartreference::sampledRows(points, a, b, budget));
        }
    }
}

// GapRuns has 700 gaps at the start of each 9000 rows plus a few stray ones, Ties draws from three
// values, FlatRuns may change its value each 5000 rows, and Flat never changes.
enum class SeriesShape { GapRuns, Ties, FlatRuns, Flat };
Q_DECLARE_METATYPE(SeriesShape)

void ChartDataTest::bucketsAgreeWithBruteForce_data()
{
    QTest::addColumn<SeriesShape>("shape");
    QTest::addColumn<int>("rows");

    // Long enough for buckets of many pyramid levels; lengths off the block grid leave a partial last
    // bucket beside the whole aligned ones.
    QTest::newRow("gap runs between clean stretches") << SeriesShape::GapRuns << 70'001;
    // 40'960 rows are exactly 640 blocks of 64, so this series has no partial last block.
    QTest::newRow("ties") << SeriesShape::Ties << 40'960;
    QTest::newRow("flat runs") << SeriesShape::FlatRuns << 70'001;
    QTest::newRow("flat series") << SeriesShape::Flat << 33'000;
}

// Sampling takes whole aligned buckets from the pyramid and looks for gaps only in buckets that hold
// one: windows on and off the block grid must still give what a scan of every row gives.
void ChartDataTest::bucketsAgreeWithBruteForce()
{
    QFETCH(SeriesShape, shape);
    QFETCH(int, rows);

    QRandomGenerator random(7);
    QList<QPointF> points;
    // Declared outside the loop because FlatRuns sets it at each 5000th row and must carry it over
    // the rows between.
    double y = 0.0;
    for (int r = 0; r < rows; ++r) {
        switch (shape) {
        case SeriesShape::GapRuns:
            y = r % 9000 < 700 ? NaN : random.bounded(100.0) - 50.0;
            if (random.bounded(20'000) == 0)
                y = NaN;
            break;
        case SeriesShape::Ties:
            y = double(random.bounded(3));
            break;
        case SeriesShape::FlatRuns:
            if (r % 5000 == 0)
                y = double(random.bounded(4));
            break;
        case SeriesShape::Flat:
            y = 2.5;
            break;
        }
        points.append(QPointF(r, y));
    }
    const ChartData data = ChartData::fromPoints(points);
    const ChartDataPrivate *p = ChartDataPrivate::of(data);

    // Some windows start and end on large powers of two, others cut blocks at one or both ends.
    // The last, 63..129, has just 66 rows but touches three blocks of 64.
    const QList<detail::RowWindow> windows { { 0, rows }, { 0, 32'768 }, { 8192, 24'576 }, { 4096, rows },
        { 70, rows - 3 }, { 1000, 31'000 }, { 63, 129 } };
    for (const detail::RowWindow &window : windows) {
        // A tenth of the budget is the most buckets allowed: 16 and 19 give one, 20 gives two, 37
        // three, 200 twenty and 1600 up to 160. A window no longer than the budget is listed row
        // by row instead.
        for (const int budget : { 16, 19, 20, 37, 200, 1600 }) {
            const QByteArray where = "[" + QByteArray::number(window.first) + ", "
                + QByteArray::number(window.last) + ") budget " + QByteArray::number(budget);
            QVERIFY2(data.sampledRows(window.first, window.last, budget)
                    == chartreference::sampledRows(points, window.first, window.last, budget),
                where);
            detail::forEachSamplingBucket(
                window.first, window.last, budget, [&](detail::RowWindow bucket, qint64 bucketSize) {
                    // The shortcut for a bucket must equal the general range query in each field.
                    // The sums are compared exactly, without the tolerance used against the plain
                    // scan.
                    const Summary fast = p->bucketSummary(bucket, bucketSize);
                    const Summary full = p->range(bucket.first, bucket.last);
                    QVERIFY2(fast.minRow == full.minRow && fast.maxRow == full.maxRow
                            && fast.count == full.count && fast.hasNaN == full.hasNaN
                            && fast.scale == full.scale && fast.sum == full.sum
                            && fast.positiveSum == full.positiveSum,
                        where + " bucket at " + QByteArray::number(bucket.first));
                });
        }
    }
}

// The last column is the number of summaries that rebuildTail() reports as computed, written as
// one term for each level, finest first.
void ChartDataTest::appendRebuildsOnlyTheTail_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("computed");

    // 1000 rows: 16 blocks on level 0, then 8, 4, 2, 1.
    QTest::newRow("into the last block") << 1000 << 1 << 1 + 1 + 1 + 1 + 1;
    // Row 1023 is the last row of block 15, so the append changes one entry on each of the five
    // levels and adds none.
    QTest::newRow("fills the last block") << 1000 << 24 << 1 + 1 + 1 + 1 + 1;
    // Blocks 15 to 17, and on each level the old last entry and the new ones.
    QTest::newRow("spans new blocks") << 1000 << 100 << 3 + 2 + 2 + 2 + 2 + 1;
    // 1024 rows fill 16 blocks and end in a single top entry. One more row opens block 16 and with
    // it a new last entry on each level, then a sixth level above the old top, which stays as it
    // was.
    QTest::newRow("opens a new top level") << 1024 << 1 << 1 + 1 + 1 + 1 + 1 + 1;
    QTest::newRow("first block") << 10 << 5 << 1;
}

void ChartDataTest::appendRebuildsOnlyTheTail()
{
    QFETCH(int, rows);
    QFETCH(int, added);
    QFETCH(int, computed);

    const QList<QPointF> all = ramp(rows + added);
    ChartDataPrivate grown;
    grown.points = all.first(rows);
    // Starting from row 0 builds the pyramid from scratch. The second call names the first
    // appended row and must come after the points are in place, because it summarises them.
    grown.rebuildTail(0);
    grown.points.append(all.sliced(rows));
    QCOMPARE(grown.rebuildTail(rows), computed);

    // The reference: the same points summarised in one go. The grown pyramid must have the same
    // levels and equal entries, or entries kept from before the append were out of date.
    ChartDataPrivate whole;
    whole.points = all;
    whole.rebuildTail(0);
    QCOMPARE(grown.levels.size(), whole.levels.size());
    for (qsizetype k = 0; k < whole.levels.size(); ++k) {
        QCOMPARE(grown.levels.at(k).size(), whole.levels.at(k).size());
        for (qsizetype j = 0; j < whole.levels.at(k).size(); ++j) {
            const Summary &a = grown.levels.at(k).at(j);
            const Summary &b = whole.levels.at(k).at(j);
            QVERIFY(a.minRow == b.minRow && a.maxRow == b.maxRow && a.count == b.count);
            QCOMPARE(a.sum, b.sum);
        }
    }
}

// A copy points to the same private data as its source. Self-assignment and a move must keep the
// rows, and giving c a new value must leave a untouched.
void ChartDataTest::copiesShareUntilWritten()
{
    const ChartData a = ChartData::fromPoints(ramp(100), QStringList(100, QStringLiteral("l")));
    ChartData b = a;
    QCOMPARE(ChartDataPrivate::of(a), ChartDataPrivate::of(b));
    b = b;
    QCOMPARE(b.size(), 100);
    ChartData c(std::move(b));
    QCOMPARE(c.size(), 100);
    QCOMPARE(c.labelAt(99), QStringLiteral("l"));
    c = ChartData();
    QCOMPARE(c.size(), 0);
    QCOMPARE(a.size(), 100);
}

// The sizes and starts of buckets and pyramid blocks pass 2^31 near the largest row count; they must
// come out as a finite, gapless cover of the window.
void ChartDataTest::planningAtTheRowLimit()
{
    // Checks that the windows start and end where asked, that none is empty, and that each begins
    // where the one before it ends, so no row is missed or taken twice.
    auto checkCover = [](const QList<detail::RowWindow> &windows, int first, int last) {
        QVERIFY(!windows.isEmpty());
        QCOMPARE(windows.constFirst().first, first);
        QCOMPARE(windows.constLast().last, last);
        for (qsizetype i = 0; i < windows.size(); ++i) {
            QVERIFY(windows.at(i).first < windows.at(i).last);
            if (i > 0)
                QCOMPARE(windows.at(i).first, windows.at(i - 1).last);
        }
    };

    // A budget of 16 wants one bucket: the bucket size doubles to 2^31.
    QCOMPARE(detail::samplingBucketSize(0, IntMax, 1), qint64(1) << 31);
    QList<detail::RowWindow> whole = detail::samplingBuckets(0, IntMax, 16);
    QCOMPARE(whole.size(), 1);
    checkCover(whole, 0, IntMax);

    QList<detail::RowWindow> fine = detail::samplingBuckets(0, IntMax, 1600);
    QVERIFY(fine.size() <= 160);
    checkCover(fine, 0, IntMax);

    // The last aligned block starts below the limit and its end would wrap.
    QList<detail::RowWindow> tail = detail::samplingBuckets(IntMax - 1000, IntMax, 100);
    QVERIFY(tail.size() <= 10);
    checkCover(tail, IntMax - 1000, IntMax);

    // Consecutive bar buckets: b + bucket passes the limit.
    checkCover(detail::bucketWindows(IntMax - 10, IntMax - 10, IntMax, 7), IntMax - 10, IntMax);
    // The first bucket would already end at 5 + IntMax - 1, past the limit, so its end has to be
    // cut to IntMax.
    checkCover(detail::bucketWindows(5, 5, IntMax, IntMax - 1), 5, IntMax);

    // The pyramid of 2^31 - 1 rows has 26 levels; its top blocks hold 2^30 and 2^31 rows.
    QList<std::pair<int, int>> visited;
    qint64 covered = 0;
    // The return value is the first row that the blocks leave uncovered. As the cover starts at
    // row 0, it must equal the number of rows in the visited blocks.
    const qint64 rest = detail::forEachCoveringBlock(0, IntMax, 26, [&](int level, int entry) {
        visited.append({ level, entry });
        covered += qint64(64) << level;
    });
    // Blocks may grow and then shrink again along the window, so two for each level is the bound.
    // The first is level 24, 64 · 2^24 = 2^30 rows, as a block of 2^31 would not fit. Fewer than
    // 64 rows are left over.
    QVERIFY(visited.size() <= 2 * 26);
    QCOMPARE(visited.constFirst(), std::make_pair(24, 0));
    QCOMPARE(covered, rest);
    QVERIFY(IntMax - rest < 64 && IntMax - rest >= 0);

    visited.clear();
    // From row 2^30 on, 2^30 - 1 rows remain, one too few for a level 24 block. The cover
    // therefore begins on level 23 with blocks of 2^29 rows, and row 2^30 is where entry 2 starts.
    const qint64 upper = detail::forEachCoveringBlock(qint64(1) << 30, IntMax, 26, [&](int level, int entry) {
        visited.append({ level, entry });
    });
    QCOMPARE(visited.constFirst(), std::make_pair(23, 2));
    QVERIFY(IntMax - upper < 64);
}

void ChartDataTest::travelsInAVariant()
{
    const ChartData data = ChartData::fromPoints(ramp(3));
    const QVariant variant = QVariant::fromValue(data);
    // The variant must hold the ChartData type itself, and the value read back must still have its
    // three rows.
    QCOMPARE(variant.metaType(), QMetaType::fromType<ChartData>());
    QCOMPARE(variant.value<ChartData>().size(), 3);
}

ZUZEZUZA_TEST(ChartDataTest);

#include "tst_chartdata.moc"
