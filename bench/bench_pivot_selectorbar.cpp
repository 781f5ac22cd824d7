// The painted header rows with 100 items, each beside a QTabBar with the same 100 labels, measured in the
// same run: a full repaint of the row, and a hit test at the centre of every item.
// Alternating rounds and medians; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "navigation/Pivot.h"
#include "navigation/Pivot_p.h"
#include "navigation/SelectorBar.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>

#include <cstdio>

using velora::navigation::Pivot;
using zuzezuza::bench::compare;
using zuzezuza::bench::reportTarget;

namespace {

constexpr int kItems = 100;
// 12000 px for 100 items leaves 120 px per header on average. If the labels or the font grow past
// that, the check in benchSelectorBar stops its comparison.
constexpr int kStripWidth = 12000;
constexpr int kStripHeight = 44;

// Both rows take their texts from here, so they shape and draw the same strings: index 0 gives
// "Page 1", index 99 gives "Page 100".
QString label(int i)
{
    return QStringLiteral("Page %1").arg(i + 1);
}

// A tab bar with the same labels, wide enough to show every tab as the row it is compared with.
void fillTabBar(QTabBar &bar, int width, int height)
{
    bar.setUsesScrollButtons(false);
    // Tabs keep the width of their label; an expanding bar would stretch them over the spare width
    // of the strip.
    bar.setExpanding(false);
    for (int i = 0; i < kItems; ++i)
        bar.addTab(label(i));
    bar.resize(width, height);
}

// ---- Selector bar -------------------------------------------------------------------------------------

void benchSelectorBar(long long &sink)
{
    using velora::navigation::SelectorBar;

    SelectorBar bar;
    QTabBar tabs;
    for (int i = 0; i < kItems; ++i) {
        bar.addItem(label(i));
        tabs.addTab(label(i));
    }
    tabs.setExpanding(false);
    bar.resize(kStripWidth, kStripHeight);
    tabs.resize(kStripWidth, kStripHeight);
    bar.show();
    tabs.show();
    // Showing only queues part of the work. Layout and first paint have to be done before geometry
    // is read and before the timing starts.
    QCoreApplication::processEvents();
    // Tabs run from left to right, so the right edge of tab 99 stands for all of them. On failure
    // no target is reported and main still runs to its normal end.
    if (bar.visibleItemIndexes().size() != kItems || tabs.tabRect(kItems - 1).right() >= kStripWidth) {
        std::printf("selector bar: not every item is laid out; the comparison would be unfair\n");
        return;
    }

    // One image serves both rows and all rounds, which keeps its allocation out of the timed work.
    QImage image(kStripWidth, kStripHeight, QImage::Format_ARGB32_Premultiplied);
    const auto paintBar = [&](int) { bar.render(&image); };
    const auto paintTabs = [&](int) { tabs.render(&image); };
    const auto [barPaintNs, tabsPaintNs] = compare(100, paintBar, paintTabs, 7);
    std::printf("selector bar, %d items: full repaint %.1f us, QTabBar %.1f us\n", kItems,
        barPaintNs / 1000.0, tabsPaintNs / 1000.0);
    reportTarget("selector bar full repaint / QTabBar", barPaintNs / tabsPaintNs, 2.0);

    // The centres are collected up front, so that the timed lambdas do not pay for the geometry
    // lookups.
    QList<QPointF> barCentres;
    QList<QPointF> tabCentres;
    for (int i = 0; i < kItems; ++i) {
        barCentres.append(QPointF(bar.itemGeometry(i).center()));
        tabCentres.append(QPointF(tabs.tabRect(i).center()));
    }
    // The bar is probed through real mouse moves, so event dispatch is part of the cost. With no
    // button held they count as hovering. sendEvent returns after delivery, which lets the event
    // live on the stack.
    const auto hitBar = [&](int) {
        for (const QPointF &centre : std::as_const(barCentres)) {
            QMouseEvent move(QEvent::MouseMove, centre, bar.mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
            QCoreApplication::sendEvent(&bar, &move);
        }
    };
    const auto hitTabs = [&](int) {
        for (const QPointF &centre : std::as_const(tabCentres)) {
            // The tab bar gets hover events through the same kind of dispatch, so both sides carry
            // that overhead.
            QHoverEvent move(QEvent::HoverMove, centre, tabs.mapToGlobal(centre), centre);
            QCoreApplication::sendEvent(&tabs, &move);
        }
        sink += tabs.tabAt(tabCentres.last().toPoint());
    };
    const auto [barHitNs, tabsHitNs] = compare(200, hitBar, hitTabs, 7);
    std::printf("selector bar, %d items: a hit test per item %.1f us, QTabBar %.1f us\n", kItems,
        barHitNs / 1000.0, tabsHitNs / 1000.0);
    reportTarget("selector bar hit test per item / QTabBar", barHitNs / tabsHitNs, 2.0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();
    // Without motion, no animation frames mix into the timed repaints.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    // Collects hit test results from both sections and is printed at the end, so the lookups have
    // a visible use and cannot be optimised away.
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
        // Headers that are not shown would make the repaint cheaper than that of 100 tabs. Unlike
        // the selector bar's check, this one ends the program with exit code 1, before the
        // selector bar is measured.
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
        // Here both sides call their lookup function directly, with no events involved. One call
        // tests all 100 centres and the printed time is not divided by kItems.
        const auto hitPivot = [&](int) {
            for (const QPoint &point : std::as_const(pivotCentres))
                sink += velora::navigation::detail::pivotHeaderAt(&pivot, point);
        };
        // Every tab is hit at its own centre, so one call adds 0 + 1 + ... + 99 = 4950 to the
        // sink.
        const auto hitBar = [&](int) {
            for (const QPoint &point : std::as_const(tabCentres))
                sink += bar.tabAt(point);
        };
        const auto [pivotHitNs, barHitNs] = compare(2000, hitPivot, hitBar, 7);
        std::printf("pivot, 100 headers: one hit test per header %.2f us, QTabBar::tabAt per tab %.2f us\n",
            pivotHitNs / 1000.0, barHitNs / 1000.0);
        reportTarget("pivot hit test per item, 100 items / QTabBar", pivotHitNs / barHitNs, 2.0);
    }

    // ---- Selector bar --------------------------------------------------------------------------------
    benchSelectorBar(sink);

    std::printf("(%lld)\n", sink);
    return 0;
}
