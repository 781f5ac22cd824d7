/*
 * Tests a chart model through its public calls and the signals it sends. A log object listens to
 * the model, so a test can compare the order of begin and end signals as a list of short strings,
 * and an empty list shows that a refused or needless change stayed silent. Where a test has a
 * table, the slot ending in _data fills it and Qt Test runs the matching slot once per row. The
 * later tests change or delete the model from inside its own begin signals and call it from a
 * second thread.
 */
#include "ChartTestSupport.h"
#include "TestRunner.h"

#include "charts/ChartData_p.h"
#include "charts/ChartModel.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace velora::charts;
using zuzezuza::test::NaN;

namespace {

// Every item-model signal the model may emit, in order, as short names.
class SignalLog : public QObject
{
public:
    // The log is the context object, so the connections end when either side is destroyed. On one
    // thread the lambdas run inside the emit, which keeps the entries in emission order. Tests
    // build the log after their setup when the setup's own reset should not appear in it.
    explicit SignalLog(ChartModel *model)
    {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { log << "aboutToReset"; });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { log << "reset"; });
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int a, int b) {
                // Both rows are inclusive: one row appended to two is logged as 2-2.
                log << QStringLiteral("aboutToInsert %1-%2").arg(a).arg(b);
            });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int a, int b) {
            log << QStringLiteral("inserted %1-%2").arg(a).arg(b);
        });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { log << "dataChanged"; });
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int a, int b) {
            // The orientation is logged as its number, so 1 stands for Qt::Horizontal.
            log << QStringLiteral("header %1 %2-%3").arg(o).arg(a).arg(b);
        });
        connect(
            model, &ChartModel::nameChanged, this, [this](const QString &name) { log << "name " + name; });
    }
    QStringList log;
};

// Gives each x the y value 2x and keeps the order, so { 2, 1 } yields the falling series (2, 4),
// (1, 2).
QList<QPointF> points(std::initializer_list<double> xs)
{
    QList<QPointF> result;
    for (double x : xs)
        result.append(QPointF(x, x * 2.0));
    return result;
}

// Reaches indexes that index() would refuse, to show that data() checks them itself.
class IndexingModel : public ChartModel
{
public:
    using ChartModel::createIndex;
};

// The shift by (100, 1000) makes a value read through the virtual pointAt() differ from the stored
// one in both columns.
class OffsetModel : public ChartModel
{
public:
    QPointF pointAt(int row) const override { return ChartModel::pointAt(row) + QPointF(100.0, 1000.0); }
};

} // namespace

class ChartModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemModelFace();
    void dataFollowsTheVirtualPoint();
    void appendPoints_data();
    void appendPoints();
    void snapshotTakenBeforeAppendKeepsItsRows();
    void replacingTheSeries();
    void setName();
    void changesFromOwnBeginSignalsAreRefused_data();
    void changesFromOwnBeginSignalsAreRefused();
    void deletionInsideBeginEndsWithFalse_data();
    void deletionInsideBeginEndsWithFalse();
    void otherThreadsAreRefused();
};

void ChartModelTest::itemModelFace()
{
    IndexingModel model;
    model.setName(QStringLiteral("Sales"));
    QVERIFY(model.setPoints({ { 1, 10 }, { 2, NaN } }, { QStringLiteral("Jan"), QString() }));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 2);
    // The model is a flat table: a cell used as parent must report no rows and no columns.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QCOMPARE(model.columnCount(model.index(0, 0)), 0);
    QCOMPARE(model.data(model.index(0, 0)), QVariant(1.0));
    QCOMPARE(model.data(model.index(0, 1), Qt::EditRole), QVariant(10.0));
    // A gap is a double holding NaN, not an invalid variant. NaN is unequal to itself, so the type
    // and the value are checked separately.
    const QVariant gap = model.data(model.index(1, 1));
    QCOMPARE(gap.metaType(), QMetaType::fromType<double>());
    QVERIFY(std::isnan(gap.toDouble()));
    QVERIFY(!model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
    // With two rows and two columns, column 2 and then row 2 are the first values past the end.
    QVERIFY(!model.data(model.createIndex(0, 2)).isValid());
    QVERIFY(!model.data(model.createIndex(2, 0)).isValid());
    // The foreign index has a row and column that exist here too, so only the model stored in it
    // can tell it apart.
    ChartModel other;
    QVERIFY(other.setPoints({ { 1, 1 }, { 2, 2 } }));
    QVERIFY(!model.data(other.index(0, 0)).isValid());

    QCOMPARE(model.headerData(0, Qt::Horizontal), QVariant(QStringLiteral("X")));
    QCOMPARE(model.headerData(1, Qt::Horizontal), QVariant(QStringLiteral("Sales")));
    // A section past the end gives a variant with an empty string, while an unsupported role gives
    // an invalid variant.
    QCOMPARE(model.headerData(2, Qt::Horizontal), QVariant(QString()));
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QCOMPARE(model.headerData(0, Qt::Vertical), QVariant(QStringLiteral("Jan")));
    QCOMPARE(model.headerData(5, Qt::Vertical), QVariant(QString()));
}

// The stored point (1, 2) must come out as 1 + 100 and 2 + 1000. If data() read the storage
// directly, views would ignore what a subclass does in pointAt().
void ChartModelTest::dataFollowsTheVirtualPoint()
{
    OffsetModel model;
    QVERIFY(model.setPoints({ { 1, 2 } }));
    QCOMPARE(model.data(model.index(0, 0)), QVariant(101.0));
    QCOMPARE(model.data(model.index(0, 1)), QVariant(1002.0));
}

void ChartModelTest::appendPoints_data()
{
    QTest::addColumn<QList<QPointF>>("initial");
    QTest::addColumn<QStringList>("initialLabels");
    QTest::addColumn<QList<QPointF>>("batch");
    QTest::addColumn<QStringList>("batchLabels");
    QTest::addColumn<bool>("accepted");
    // Labels expected on all rows afterwards. Rows past the end of this list must have an empty
    // label.
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("signalLog");

    const QStringList none;
    // An empty batch succeeds silently, as there is no row range to announce: it would run from
    // row 2 back to row 1.
    QTest::newRow("nothing") << points({ 1, 2 }) << none << QList<QPointF>() << none << true << none << none;
    QTest::newRow("a label without points")
        << points({ 1, 2 }) << none << QList<QPointF>() << QStringList { "a" } << false << none << none;
    // X may repeat from one row to the next but may not fall.
    QTest::newRow("equal x continues") << points({ 1, 5 }) << none << points({ 5 }) << none << true << none
                                       << QStringList { "aboutToInsert 2-2", "inserted 2-2" };
    QTest::newRow("smaller x refused")
        << points({ 1, 5 }) << none << points({ 4 }) << none << false << none << none;
    // Both values exceed the stored 1, so the order inside the batch is the only ground for
    // refusal.
    QTest::newRow("unsorted batch refused")
        << points({ 1 }) << none << points({ 3, 2 }) << none << false << none << none;
    QTest::newRow("infinite y refused")
        << points({ 1 }) << none << QList<QPointF> { { 2, std::numeric_limits<double>::infinity() } } << none
        << false << none << none;
    // One label for two points is refused, not padded.
    QTest::newRow("label count refused")
        << points({ 1 }) << none << points({ 2, 3 }) << QStringList { "a" } << false << none << none;
    // The two old rows get empty labels, so that "a" lands on row 2 and not on row 0.
    QTest::newRow("labels onto unlabelled rows")
        << points({ 1, 2 }) << none << points({ 3, 4, 5 }) << QStringList { "a", "b", "c" } << true
        << QStringList { "", "", "a", "b", "c" } << QStringList { "aboutToInsert 2-4", "inserted 2-4" };
    QTest::newRow("unlabelled onto labelled rows")
        << points({ 1 }) << QStringList { "x" } << points({ 2, 3 }) << none << true
        << QStringList { "x", "", "" } << QStringList { "aboutToInsert 1-2", "inserted 1-2" };
    // There is no last x to compare with, so a negative start is fine.
    QTest::newRow("onto an empty series") << QList<QPointF>() << none << points({ -3, -3 }) << none << true
                                          << none << QStringList { "aboutToInsert 0-1", "inserted 0-1" };
}

void ChartModelTest::appendPoints()
{
    QFETCH(QList<QPointF>, initial);
    QFETCH(QStringList, initialLabels);
    QFETCH(QList<QPointF>, batch);
    QFETCH(QStringList, batchLabels);
    QFETCH(bool, accepted);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, signalLog);

    ChartModel model;
    QVERIFY(model.setPoints(initial, initialLabels));
    SignalLog spy(&model);
    QCOMPARE(model.appendPoints(batch, batchLabels), accepted);
    QCOMPARE(spy.log, signalLog);
    // A refused batch is refused whole: none of its rows may arrive.
    const qsizetype rows = initial.size() + (accepted ? batch.size() : 0);
    QCOMPARE(model.rowCount(), rows);
    for (qsizetype r = 0; r < rows; ++r) {
        QCOMPARE(model.pointAt(int(r)), r < initial.size() ? initial.at(r) : batch.at(r - initial.size()));
        QCOMPARE(model.labelAt(int(r)), r < labels.size() ? labels.at(r) : QString());
    }
    // The summaries cover the grown series.
    const ChartData snapshot = model.dataSnapshot();
    // The first entry of the last level counts every row, so 2 old and 3 new rows must give 5.
    // constLast() and constFirst() need non-empty lists, hence the guard.
    if (rows > 0)
        QCOMPARE(ChartDataPrivate::of(snapshot)->levels.constLast().constFirst().count, rows);
}

void ChartModelTest::snapshotTakenBeforeAppendKeepsItsRows()
{
    ChartModel model;
    QList<QPointF> start;
    for (int i = 0; i < 200; ++i)
        start.append(QPointF(i, i));
    QVERIFY(model.setPoints(start));
    const ChartData before = model.dataSnapshot();
    const double meanBefore = before.mean(0, 200);

    // The new values lie far outside 0 to 199, so a leak into the snapshot would move its maximum.
    // They cancel in the sum, yet the mean would still drop from 19900 / 200 = 99.5 to 19900 /
    // 202, about 98.5.
    QVERIFY(model.appendPoints({ { 200, 1000 }, { 201, -1000 } }));
    QCOMPARE(before.size(), 200);
    QCOMPARE(before.maximumY(), 199.0);
    // The end of the range is cut to the snapshot's 200 rows.
    QCOMPARE(before.mean(0, 500), meanBefore);
    QCOMPARE(ChartDataPrivate::of(before)->levels.constLast().constFirst().count, 200);

    QCOMPARE(model.rowCount(), 202);
    QCOMPARE(model.maximumY(), 1000.0);
    QCOMPARE(model.minimumY(), -1000.0);
    // Rows 198 to 201 hold 198, 199, 1000 and -1000, and the last two cancel.
    QCOMPARE(model.dataSnapshot().mean(198, 202), (198.0 + 199.0) / 4.0);
}

void ChartModelTest::replacingTheSeries()
{
    ChartModel model;
    SignalLog spy(&model);
    model.clear();
    QCOMPARE(spy.log, QStringList());

    QVERIFY(model.setPoints(points({ 1, 2, 3 })));
    QCOMPARE(spy.log, (QStringList { "aboutToReset", "reset" }));
    spy.log.clear();

    // Setting the data the model already holds succeeds but sends no reset.
    QVERIFY(model.setDataSnapshot(model.dataSnapshot()));
    QVERIFY(!model.setDataSnapshot(ChartData::fromPoints(points({ 2, 1 }))));
    QVERIFY(!model.setPoints(points({ 2, 1 })));
    QCOMPARE(spy.log, QStringList());
    QCOMPARE(model.rowCount(), 3);

    const ChartData other = ChartData::fromPoints(points({ 7 }));
    QVERIFY(model.setDataSnapshot(other));
    QCOMPARE(model.pointAt(0), QPointF(7, 14));
    QCOMPARE(spy.log, (QStringList { "aboutToReset", "reset" }));
    spy.log.clear();

    model.clear();
    QCOMPARE(spy.log, (QStringList { "aboutToReset", "reset" }));
    QCOMPARE(model.rowCount(), 0);
}

void ChartModelTest::setName()
{
    ChartModel model;
    SignalLog spy(&model);
    // A new model's name is empty, so this is no change.
    model.setName(QString());
    QCOMPARE(spy.log, QStringList());
    model.setName(QStringLiteral("Load"));
    // Section 1 is the Y column, whose header shows the name. The header signal comes before
    // nameChanged.
    QCOMPARE(spy.log, (QStringList { "header 1 1-1", "name Load" }));
    QCOMPARE(model.property("name").toString(), QStringLiteral("Load"));
    spy.log.clear();
    model.setName(QStringLiteral("Load"));
    QCOMPARE(spy.log, QStringList());
}

using Change = std::function<bool(ChartModel &)>;
Q_DECLARE_METATYPE(Change)

void ChartModelTest::changesFromOwnBeginSignalsAreRefused_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<Change>("change");

    // These changes are valid in themselves, and x 60 lies above every x used here, so a refusal
    // can only come from the moment of the call.
    const Change setPoints = [](ChartModel &m) { return m.setPoints({ { 50, 5 } }); };
    const Change append = [](ChartModel &m) { return m.appendPoints({ { 60, 6 } }); };
    const Change snapshot = [](ChartModel &m) {
        return m.setDataSnapshot(ChartData::fromPoints({ { 70, 7 } }));
    };
    // clear() returns nothing, so the row count tells whether it took effect; false means refused.
    const Change clear = [](ChartModel &m) {
        m.clear();
        return m.rowCount() == 0;
    };
    for (const bool inAppend : { false, true }) {
        const char *when = inAppend ? "during append: " : "during reset: ";
        QTest::addRow("%ssetPoints", when) << inAppend << setPoints;
        QTest::addRow("%sappendPoints", when) << inAppend << append;
        QTest::addRow("%ssetDataSnapshot", when) << inAppend << snapshot;
        QTest::addRow("%sclear", when) << inAppend << clear;
    }
}

// A slot on a begin signal runs when the outer change is announced but not yet made. A nested
// change there must be refused and must not disturb the outer one, which still has to finish and
// return true.
void ChartModelTest::changesFromOwnBeginSignalsAreRefused()
{
    QFETCH(bool, append);
    QFETCH(Change, change);

    ChartModel model;
    QVERIFY(model.setPoints({ { 0, 0 }, { 1, 1 } }));
    QList<bool> results;
    QList<int> rowsSeen;
    auto nested = [&] {
        rowsSeen.append(model.rowCount());
        results.append(change(model));
    };
    if (append)
        connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, &model, nested);
    else
        connect(&model, &QAbstractItemModel::modelAboutToBeReset, &model, nested);

    const bool outer = append ? model.appendPoints({ { 2, 2 }, { 3, 3 } })
                              : model.setPoints({ { 10, 1 }, { 11, 2 }, { 12, 3 } });
    QVERIFY(outer);
    // value(0) is false for an empty list too. The comparison of rowsSeen below is what proves
    // that the nested call ran, and ran once.
    QCOMPARE(results.value(0), false);
    // Readers inside the begin signal see the old series.
    QCOMPARE(rowsSeen, QList<int> { 2 });
    QCOMPARE(model.rowCount(), append ? 4 : 3);
    QCOMPARE(model.pointAt(append ? 3 : 0), append ? QPointF(3, 3) : QPointF(10, 1));
    // After the end signal the model takes changes again.
    QVERIFY(model.setPoints({ { 0, 0 } }));
}

void ChartModelTest::deletionInsideBeginEndsWithFalse_data()
{
    QTest::addColumn<bool>("append");
    QTest::newRow("reset") << false;
    QTest::newRow("insert") << true;
}

// When a slot deletes the model during a begin signal, the call in progress has no object left to
// finish on. It must return false and not go on to the change and the end signal.
void ChartModelTest::deletionInsideBeginEndsWithFalse()
{
    QFETCH(bool, append);
    auto *model = new ChartModel;
    QVERIFY(model->setPoints({ { 0, 0 } }));
    QPointer<ChartModel> guard(model);
    // The context object outlives the model, so the slot does not belong to the object it
    // destroys.
    QObject receiver;
    if (append)
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, &receiver, [model] { delete model; });
    else
        connect(model, &QAbstractItemModel::modelAboutToBeReset, &receiver, [model] { delete model; });
    const bool result = append ? model->appendPoints({ { 1, 1 } }) : model->setPoints({ { 5, 5 } });
    // From here on the raw pointer dangles. Use only result and guard, which turns null when the
    // model is destroyed.
    QVERIFY(!result);
    QVERIFY(guard.isNull());
}

// The model takes changes only from the thread it was made on. Calls with a result return false
// elsewhere; clear() and setName() do nothing.
void ChartModelTest::otherThreadsAreRefused()
{
    ChartModel model;
    model.setName(QStringLiteral("mine"));
    QVERIFY(model.setPoints({ { 0, 0 } }));
    SignalLog spy(&model);
    QList<bool> results;
    std::thread worker([&] {
        results << model.setPoints({ { 1, 1 } }) << model.appendPoints({ { 2, 2 } })
                << model.setDataSnapshot(ChartData::fromPoints({ { 3, 3 } }));
        model.clear();
        model.setName(QStringLiteral("theirs"));
    });
    // The join puts the worker's writes before the reads below, so results needs no lock.
    worker.join();
    QCOMPARE(results, (QList<bool> { false, false, false }));
    QCOMPARE(spy.log, QStringList());
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.name(), QStringLiteral("mine"));
}

ZUZEZUZA_TEST(ChartModelTest);

#include "tst_chartmodel.moc"
