// Cost of AnchorLayout::setGeometry and sizeHint for 10, 100 and 500 anchored items. The items form
// rows of chained widgets (each anchored to the one before it), rows stacked under each other, centred
// and stretched items, and one two-item cycle. Reports the cost per item and how it grows from 100 to
// 500 items: a per-item ratio near 1 (total ratio near 5) means linear growth, a quadratic layout would
// show a per-item ratio near 5 (total near 25).

#include "BenchSupport.h"
#include "core/AnchorLayout.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using velora::AnchorLayout;

namespace {

class Box : public QWidget
{
public:
    Box(QSize hint, QWidget *parent)
        : QWidget(parent)
        , m_hint(hint)
    { }
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_hint / 2; }

private:
    QSize m_hint;
};

constexpr int RowLength = 10;

struct Scene
{
    std::unique_ptr<QWidget> host;
    AnchorLayout *layout = nullptr;
};

Scene buildScene(int count)
{
    Scene scene;
    scene.host = std::make_unique<QWidget>();
    scene.layout = new AnchorLayout(scene.host.get());
    scene.layout->setContentsMargins(8, 8, 8, 8);
    QWidget *host = scene.host.get();
    QList<QWidget *> items;
    QWidget *rowHead = nullptr;
    for (int i = 0; i < count; ++i) {
        auto *item = new Box(QSize(20 + i % 7, 12 + i % 5), host);
        AnchorLayout::Anchors anchors;
        const int column = i % RowLength;
        if (i >= count - 2 && count > 2) {
            // One cycle: the last two items anchor to each other (and to the host vertically).
            QWidget *partner = i == count - 2 ? nullptr : items.at(count - 2);
            if (partner) {
                anchors.left = { partner, AnchorLayout::Right, 4 };
                // Close the cycle on the partner, which was added first.
                AnchorLayout::Anchors partnerAnchors;
                partnerAnchors.right = { item, AnchorLayout::Left, -4 };
                partnerAnchors.bottom = { host, AnchorLayout::Bottom, -4 };
                scene.layout->addAnchoredWidget(partner, partnerAnchors);
            }
            anchors.bottom = { host, AnchorLayout::Bottom, -4 };
        } else if (column == 0) {
            anchors.left = { host, AnchorLayout::Left, 4 };
            anchors.top = rowHead ? AnchorLayout::Anchor { rowHead, AnchorLayout::Bottom, 6 }
                                  : AnchorLayout::Anchor { host, AnchorLayout::Top, 4 };
            rowHead = item;
        } else if (column == RowLength - 1) {
            // Stretched between its predecessor and the host's right edge.
            anchors.left = { items.last(), AnchorLayout::Right, 4 };
            anchors.right = { host, AnchorLayout::Right, -4 };
            anchors.verticalCenter = { items.last(), AnchorLayout::VerticalCenter, 0 };
        } else if (column == 5) {
            anchors.horizontalCenter = { items.last(), AnchorLayout::Right, 12 };
            anchors.top = { items.last(), AnchorLayout::Top, 0 };
        } else {
            anchors.left = { items.last(), AnchorLayout::Right, 4 };
            anchors.top = { items.last(), AnchorLayout::Top, 0 };
        }
        scene.layout->addAnchoredWidget(item, anchors);
        items.append(item);
    }
    return scene;
}

// Best of several rounds, in nanoseconds per call.
double timePerCall(int repetitions, const std::function<void(int)> &call)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repetitions; ++i)
            call(i);
        best = std::min(best, double(timer.nsecsElapsed()) / repetitions);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The cycle is intentional; its one warning would only clutter the report.
    QLoggingCategory::setFilterRules(QStringLiteral("zuzezuza.layout.warning=false"));

    const int counts[] = { 10, 100, 500 };
    // About the same number of item placements per measurement, whatever the count.
    constexpr int ItemCallsPerRound = 40000;
    struct Result
    {
        int count;
        double setGeometry;
        double sizeHint;
    };
    std::vector<Result> results;

    std::printf(
        "%8s %16s %16s %16s %16s\n", "items", "setGeometry us", "per item ns", "sizeHint us", "per item ns");
    for (const int count : counts) {
        Scene scene = buildScene(count);
        const int repetitions = std::max(4, ItemCallsPerRound / count);
        const QRect rects[] = { QRect(0, 0, 800, 2000), QRect(0, 0, 900, 2100) };
        scene.layout->setGeometry(rects[0]); // first pass polishes
        const double geometry
            = timePerCall(repetitions, [&](int i) { scene.layout->setGeometry(rects[i % 2]); });
        QSize sink;
        const double hint
            = timePerCall(repetitions, [&](int) { sink = sink.expandedTo(scene.layout->sizeHint()); });
        results.push_back({ count, geometry, hint });
        std::printf("%8d %16.1f %16.1f %16.1f %16.1f   (hint %dx%d)\n", count, geometry / 1000.0,
            geometry / count, hint / 1000.0, hint / count, sink.width(), sink.height());
    }

    const Result &hundred = results.at(1);
    const Result &fiveHundred = results.at(2);
    const auto perItemRatio = [](double small, int smallCount, double large, int largeCount) {
        return (large / largeCount) / (small / smallCount);
    };
    std::printf(
        "\ngrowth 100 -> 500 items (linear: per item ~1, total ~5; quadratic: per item ~5, total ~25)\n");
    std::printf("  setGeometry: per item x%.2f, total x%.2f\n",
        perItemRatio(hundred.setGeometry, 100, fiveHundred.setGeometry, 500),
        fiveHundred.setGeometry / hundred.setGeometry);
    std::printf("  sizeHint:    per item x%.2f, total x%.2f\n",
        perItemRatio(hundred.sizeHint, 100, fiveHundred.sizeHint, 500),
        fiveHundred.sizeHint / hundred.sizeHint);
    // Linear stays near 1 per item and a square growth near 5: 2 tells them apart through timing noise.
    zuzezuza::bench::reportTarget("AnchorLayout setGeometry per item, 500 vs 100 items",
        perItemRatio(hundred.setGeometry, 100, fiveHundred.setGeometry, 500), 2.0);
    zuzezuza::bench::reportTarget("AnchorLayout sizeHint per item, 500 vs 100 items",
        perItemRatio(hundred.sizeHint, 100, fiveHundred.sizeHint, 500), 2.0);
    return 0;
}
