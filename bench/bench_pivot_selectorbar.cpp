// The painted header rows with 100 items, each beside a QTabBar with the same 100 labels, measured in the
// same run: a full repaint of the row, and a hit test at the centre of every item.
// Alternating rounds and medians; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "navigation/Pivot.h"
#include "navigation/Pivot_p.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>

#include <cstdio>

using velora::navigation::Pivot;
using zuzezuza::bench::compare;
using zuzezuza::bench::reportTarget;

namespace {

constexpr int kItems = 100;

QString label(int i)
{
    return QStringLiteral("Page %1").arg(i + 1);
}

// A tab bar with the same labels, wide enough to show every tab as the row it is compared with.
void fillTabBar(QTabBar &bar, int width, int height)
{
    bar.setUsesScrollButtons(false);
    bar.setExpanding(false);
    for (int i = 0; i < kItems; ++i)
        bar.addTab(label(i));
    bar.resize(width, height);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    long long sink = 0;

    // ---- Pivot -------------------------------------------------------------------------------------
    {
        Pivot pivot;
        for (int i = 0; i < kItems; ++i)
            pivot.addItem(label(i));
        pivot.resize(12000, 44);
        pivot.show();
        QTabBar bar;
        fillTabBar(bar, 12000, 44);
        bar.show();
        QCoreApplication::processEvents();
        if (pivot.visibleItemIndexes().size() != kItems) {
            std::fprintf(stderr, "the pivot does not show all %d headers\n", kItems);
            return 1;
        }

        QImage pivotImage(pivot.size(), QImage::Format_ARGB32_Premultiplied);
        QImage barImage(bar.size(), QImage::Format_ARGB32_Premultiplied);
        const auto paintPivot = [&](int) { pivot.render(&pivotImage); };
        const auto paintBar = [&](int) { bar.render(&barImage); };
        const auto [pivotPaintNs, barPaintNs] = compare(200, paintPivot, paintBar, 7);
        std::printf("pivot, 100 headers: full repaint %.1f us, QTabBar of 100 tabs %.1f us\n",
            pivotPaintNs / 1000.0, barPaintNs / 1000.0);
        reportTarget("pivot repaint, 100 items / QTabBar", pivotPaintNs / barPaintNs, 2.0);

        QList<QPoint> pivotCentres;
        QList<QPoint> tabCentres;
        for (int i = 0; i < kItems; ++i) {
            pivotCentres.append(pivot.itemHeaderGeometry(i).center());
            tabCentres.append(bar.tabRect(i).center());
        }
        const auto hitPivot = [&](int) {
            for (const QPoint &point : std::as_const(pivotCentres))
                sink += velora::navigation::detail::pivotHeaderAt(&pivot, point);
        };
        const auto hitBar = [&](int) {
            for (const QPoint &point : std::as_const(tabCentres))
                sink += bar.tabAt(point);
        };
        const auto [pivotHitNs, barHitNs] = compare(2000, hitPivot, hitBar, 7);
        std::printf("pivot, 100 headers: one hit test per header %.2f us, QTabBar::tabAt per tab %.2f us\n",
            pivotHitNs / 1000.0, barHitNs / 1000.0);
        reportTarget("pivot hit test per item, 100 items / QTabBar", pivotHitNs / barHitNs, 2.0);
    }

    std::printf("(%lld)\n", sink);
    return 0;
}
