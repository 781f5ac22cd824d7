/*
 * Tests how SplitView writes its state to bytes and reads it back. A record holds a magic, a
 * version, the orientation, the fill index, a pane count and one preferred size per pane; the
 * tests spell such records in hex and compare them with saveState() or hand them to
 * restoreState(). Two tables feed the last two tests: a refused record must leave the view
 * unchanged and silent, while an accepted one may still be adjusted to the limits of the panes.
 */
#include "TestRunner.h"

#include "collections/SplitView.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>
#include <vector>

using velora::collections::SplitView;

namespace {

std::unique_ptr<SplitView> makeSplitView(int panes)
{
    auto view = std::make_unique<SplitView>();
    view->resize(600, 100);
    for (int i = 0; i < panes; ++i)
        view->addPane(new QWidget);
    return view;
}

// fromHex() skips characters that are not hex digits, so the spaces between the fields do not
// reach the bytes. A header takes 4 + 2 + 4 + 4 + 4 = 18 bytes and each pane adds 4.
QByteArray record(const QByteArray &hex)
{
    return QByteArray::fromHex(hex);
}

// Every signal of the view, so that a refusal can be shown to emit nothing at all.
struct AllSignals
{
    explicit AllSignals(SplitView *view)
    {
        const QMetaObject *meta = view->metaObject();
        // methodOffset() is where the methods of the class itself begin, so signals inherited from
        // QWidget or another base are not counted.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                spies.push_back(std::make_unique<QSignalSpy>(view, meta->method(i)));
        }
    }
    int total() const
    {
        int count = 0;
        for (const auto &spy : spies)
            count += int(spy->count());
        return count;
    }
    // Held by pointer, as a spy cannot be copied to new storage when the vector grows.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

} // namespace

class SplitViewStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedBytes();
    void roundTrip();
    void emptyView();
    void refused_data();
    void refused();
    void accepted_data();
    void accepted();
};

void SplitViewStateTest::savedBytes()
{
    auto view = makeSplitView(2);
    // No pane is flagged as fill, yet the record names index 1, the last visible pane; 0xA0 gives
    // both sizes as 160.
    QCOMPARE(view->saveState(), record("53505631 0001 00000001 00000001 00000002 000000A0 000000A0"));
    view->setOrientation(Qt::Vertical);
    view->setPanePreferredSize(0, 300);
    view->paneAt(1)->hide();
    view->paneAt(0)->hide();
    // Hidden panes are recorded; with none visible the fill index is -1.
    QCOMPARE(view->saveState(), record("53505631 0001 00000002 FFFFFFFF 00000002 0000012C 000000A0"));
}

void SplitViewStateTest::roundTrip()
{
    auto source = makeSplitView(3);
    // Size, fill pane and orientation all differ from those of a fresh view, so a restore that
    // skipped one of them would be caught.
    source->setPanePreferredSize(0, 220);
    source->setPaneFill(1, true);
    source->setOrientation(Qt::Vertical);
    const QByteArray saved = source->saveState();
    QCOMPARE(saved.size(), 30);

    auto target = makeSplitView(3);
    target->resize(100, 600);
    QSignalSpy orientation(target.get(), &SplitView::orientationChanged);
    QSignalSpy fill(target.get(), &SplitView::fillPaneIndexChanged);
    QSignalSpy sizes(target.get(), &SplitView::paneSizeChanged);
    QSignalSpy config(target.get(), &SplitView::paneConfigurationChanged);
    QVERIFY(target->restoreState(saved));
    QCOMPARE(target->orientation(), Qt::Vertical);
    QCOMPARE(target->panePreferredSize(0), 220);
    QCOMPARE(target->fillPaneIndex(), 1);
    // Pane 2 keeps its 160 at the lower end of the view, from 440 to 600, since the fill pane
    // above it takes up the spare length.
    QCOMPARE(target->paneGeometry(2), QRect(0, 600 - 160, 100, 160));
    QCOMPARE(target->saveState(), saved);
    // Orientation and fill pane are announced once each, but sizes and configuration not at all,
    // even though pane 0 went from 160 to 220.
    QCOMPARE(orientation.count(), 1);
    QCOMPARE(fill.count(), 1);
    QCOMPARE(sizes.count(), 0);
    QCOMPARE(config.count(), 0);

    // The implicit fill pane becomes explicit; the layout stays; orientation is still announced.
    auto implicit = makeSplitView(2);
    const QRect before = implicit->paneGeometry(1);
    QSignalSpy again(implicit.get(), &SplitView::orientationChanged);
    QVERIFY(implicit->restoreState(implicit->saveState()));
    QVERIFY(implicit->isPaneFill(1));
    QCOMPARE(implicit->paneGeometry(1), before);
    QCOMPARE(again.count(), 1);
}

void SplitViewStateTest::emptyView()
{
    SplitView view;
    const QByteArray saved = view.saveState();
    QCOMPARE(saved, record("53505631 0001 00000001 FFFFFFFF 00000000"));
    QVERIFY(view.restoreState(record("53505631 0001 00000002 FFFFFFFF 00000000")));
    QCOMPARE(view.orientation(), Qt::Vertical);
}

void SplitViewStateTest::refused_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated header") << record("53505631 0001 00000001 000000");
    QTest::newRow("other magic") << record("53505632 0001 00000001 00000001 00000002 000000A0 000000A0");
    QTest::newRow("version 2") << record("53505631 0002 00000001 00000001 00000002 000000A0 000000A0");
    QTest::newRow("three panes") << record("53505631 0001 00000001 00000001 00000003 000000A0 000000A0 000000A0");
    QTest::newRow("negative count") << record("53505631 0001 00000001 00000001 FFFFFFFE");
    QTest::newRow("orientation 0") << record("53505631 0001 00000000 00000001 00000002 000000A0 000000A0");
    QTest::newRow("orientation 3") << record("53505631 0001 00000003 00000001 00000002 000000A0 000000A0");
    // With two panes the valid indexes are 0 and 1; the next row shows that -1, the mark for no
    // fill pane, does not open the way for other negative values.
    QTest::newRow("fill 2") << record("53505631 0001 00000001 00000002 00000002 000000A0 000000A0");
    QTest::newRow("fill -2") << record("53505631 0001 00000001 FFFFFFFE 00000002 000000A0 000000A0");
    // 24 bytes where two panes need 18 + 2 * 4 = 26. The first size is whole, so this also shows
    // that it is not applied before the second is found missing.
    QTest::newRow("lengths cut short") << record("53505631 0001 00000001 00000001 00000002 000000A0 0000");
}

void SplitViewStateTest::refused()
{
    QFETCH(QByteArray, state);
    auto view = makeSplitView(2);
    // These settings differ from those in the rows, so a record applied in part would change the
    // saved bytes.
    view->setPanePreferredSize(0, 210);
    view->setOrientation(Qt::Vertical);
    const QByteArray before = view->saveState();
    const QRect geometry = view->paneGeometry(0);
    AllSignals spies(view.get());
    QVERIFY(!view->restoreState(state));
    QCOMPARE(view->saveState(), before);
    QCOMPARE(view->paneGeometry(0), geometry);
    // saveState() writes the same index for an implicit and an explicit fill pane, so the flag
    // needs a check of its own.
    QVERIFY(!view->isPaneFill(1));
    QCOMPARE(spies.total(), 0);
}

void SplitViewStateTest::accepted_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QList<int>>("preferred");
    QTest::addColumn<int>("fillFlag");

    QTest::newRow("trailing bytes") << record("53505631 0001 00000001 00000000 00000002 000000C8 000000A0 DEADBEEF")
                                    << QList<int> { 200, 160 } << 0;
    QTest::newRow("no fill flag") << record("53505631 0001 00000001 FFFFFFFF 00000002 000000A0 000000A0")
                                  << QList<int> { 160, 160 } << -1;
    // 0x0A is 10 and FFFFFFFF is read as -1; both are raised to 48.
    QTest::newRow("clamped to the minimum") << record("53505631 0001 00000001 00000001 00000002 0000000A FFFFFFFF")
                                            << QList<int> { 48, 48 } << 1;
    // The maximum of 400 set on pane 0 cuts 0x7FFFFFFF down, while pane 1 takes 0x100 as 256.
    QTest::newRow("clamped to the maximum") << record("53505631 0001 00000002 00000001 00000002 7FFFFFFF 00000100")
                                            << QList<int> { 400, 256 } << 1;
}

void SplitViewStateTest::accepted()
{
    QFETCH(QByteArray, state);
    QFETCH(QList<int>, preferred);
    QFETCH(int, fillFlag);

    auto view = makeSplitView(2);
    view->setPaneMaximumSize(0, 400);
    // Pane 0 is flagged beforehand, so the rows with a fill index of 1 or -1 also show that a
    // restore clears an old flag.
    view->setPaneFill(0, true);
    QVERIFY(view->restoreState(state));
    QCOMPARE(view->panePreferredSize(0), preferred.at(0));
    QCOMPARE(view->panePreferredSize(1), preferred.at(1));
    QCOMPARE(view->isPaneFill(0), fillFlag == 0);
    QCOMPARE(view->isPaneFill(1), fillFlag == 1);
    // Without a flag the last visible pane fills.
    QCOMPARE(view->fillPaneIndex(), fillFlag < 0 ? 1 : fillFlag);
}

ZUZEZUZA_TEST(SplitViewStateTest);

#include "tst_splitviewstate.moc"
