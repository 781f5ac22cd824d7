// Cost of a whole file drag over a FileDropZone (enter, 100 moves, drop) carrying 10,000 local file
// URLs, beside a plain QWidget that accepts the same drag after checking that every URL is a local file.
// Times are medians of a few rounds; only the ratio and the slowest single event are meant to be
// compared with the 2x and one-frame (16.7 ms at 60 Hz) targets. Nothing here asserts on time.

#include "BenchSupport.h"
#include "basicinput/FileDropZone.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using velora::basicinput::FileDropZone;

namespace {

int kUrls = 10000;
constexpr int kMoves = 100;
constexpr int kRounds = 7;

// What a hand-written drop target does: all URLs local, copy offered; the drop takes the list.
class PlainDropTarget : public QWidget
{
public:
    PlainDropTarget() { setAcceptDrops(true); }
    qsizetype delivered = 0;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (acceptable(event))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override
    {
        if (!acceptable(event))
            return;
        const QList<QUrl> urls = event->mimeData()->urls();
        delivered = urls.size();
        event->acceptProposedAction();
    }

private:
    static bool acceptable(const QDropEvent *event)
    {
        if (!event->mimeData()->hasUrls() || !event->possibleActions().testFlag(Qt::CopyAction))
            return false;
        const QList<QUrl> urls = event->mimeData()->urls();
        return std::all_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
    }
};

struct Timing
{
    double totalNs = 0;
    double slowestEventNs = 0;
};

// One drag from enter to drop; the slowest single event is kept beside the total.
Timing dragOnce(QWidget &target, const QMimeData &data)
{
    Timing timing;
    QElapsedTimer total;
    QElapsedTimer single;
    const auto time = [&](QEvent &event) {
        single.start();
        QApplication::sendEvent(&target, &event);
        timing.slowestEventNs = std::max(timing.slowestEventNs, double(single.nsecsElapsed()));
    };
    total.start();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    time(enter);
    for (int i = 0; i < kMoves; ++i) {
        QDragMoveEvent move(QPoint(10 + i, 20), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
            Qt::NoModifier);
        time(move);
    }
    QDropEvent drop(QPointF(110, 20), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    time(drop);
    timing.totalNs = double(total.nsecsElapsed());
    return timing;
}

Timing median(std::vector<Timing> samples)
{
    std::sort(samples.begin(), samples.end(), [](const Timing &a, const Timing &b) { return a.totalNs < b.totalNs; });
    Timing result = samples[samples.size() / 2];
    for (const Timing &sample : samples)
        result.slowestEventNs = std::max(result.slowestEventNs, sample.slowestEventNs);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();
    // An optional first argument changes the number of URLs, to tell the per-URL cost from the fixed one.
    if (argc > 1)
        kUrls = std::max(1, QByteArray(argv[1]).toInt());
    // Transitions would only add timer work outside the handlers; the handlers are what is measured.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);

    QList<QUrl> urls;
    urls.reserve(kUrls);
    for (int i = 0; i < kUrls; ++i)
        urls.append(QUrl::fromLocalFile(QStringLiteral("/home/user/Pictures/holiday %1 äöü.jpg").arg(i)));
    QMimeData data;
    data.setUrls(urls);

    FileDropZone zone;
    zone.resize(640, 320);
    zone.show();
    PlainDropTarget plain;
    plain.resize(640, 320);
    plain.show();
    QApplication::processEvents();

    qsizetype zoneDelivered = 0;
    QObject::connect(&zone, &FileDropZone::filesDropped, &zone,
        [&zoneDelivered](const QList<QUrl> &dropped) { zoneDelivered = dropped.size(); });

    for (int i = 0; i < 2; ++i) {
        dragOnce(zone, data);
        dragOnce(plain, data);
    }
    std::vector<Timing> zoneSamples;
    std::vector<Timing> plainSamples;
    for (int round = 0; round < kRounds; ++round) {
        zoneSamples.push_back(dragOnce(zone, data));
        plainSamples.push_back(dragOnce(plain, data));
    }
    if (zoneDelivered != kUrls || plain.delivered != kUrls) {
        std::fprintf(stderr, "bench_filedropzone: drop not delivered (%lld, %lld)\n", qlonglong(zoneDelivered),
            qlonglong(plain.delivered));
        return 1;
    }
    const Timing zoneTiming = median(zoneSamples);
    const Timing plainTiming = median(plainSamples);
    const double frameNs = 1e9 / 60.0;

    std::printf("drag of %d file URLs: enter, %d moves, drop (median of %d)\n", kUrls, kMoves, kRounds);
    std::printf("  FileDropZone   %9.3f ms total, slowest event %7.3f ms\n", zoneTiming.totalNs / 1e6,
        zoneTiming.slowestEventNs / 1e6);
    std::printf("  plain QWidget  %9.3f ms total, slowest event %7.3f ms\n", plainTiming.totalNs / 1e6,
        plainTiming.slowestEventNs / 1e6);
    std::printf("  ratio FileDropZone / QWidget: %.2f (target <= 2)\n", zoneTiming.totalNs / plainTiming.totalNs);
    zuzezuza::bench::reportTarget(
        "FileDropZone drag of 10,000 URLs vs plain QWidget", zoneTiming.totalNs / plainTiming.totalNs, 2.0);
    std::printf("  slowest event / 60 Hz frame: %.3f (target < 1)\n", zoneTiming.slowestEventNs / frameNs);
    zuzezuza::bench::reportTarget(
        "FileDropZone slowest drag event vs 60 Hz frame", zoneTiming.slowestEventNs / frameNs, 1.0);
    return 0;
}
