// The painted header strips with 100 items, each beside a QTabBar with the same 100 labels, both wide
// enough to lay out every item:
// - a full repaint (the whole widget rendered into an image of its size);
// - a hit test per item (the pointer moved to the centre of each item in turn: a mouse move for the
//   strip, whose hover follows mouse tracking, a hover move for the tab bar, whose hover follows those).
// Alternating rounds and medians; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "navigation/SelectorBar.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>

#include <cstdio>

using zuzezuza::bench::compare;
using zuzezuza::bench::reportTarget;

namespace {

constexpr int kItems = 100;
constexpr int kStripWidth = 12000;
constexpr int kStripHeight = 44;

QString label(int i)
{
    return QStringLiteral("Section %1").arg(i + 1);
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
    QCoreApplication::processEvents();
    if (bar.visibleItemIndexes().size() != kItems || tabs.tabRect(kItems - 1).right() >= kStripWidth) {
        std::printf("selector bar: not every item is laid out; the comparison would be unfair\n");
        return;
    }

    QImage image(kStripWidth, kStripHeight, QImage::Format_ARGB32_Premultiplied);
    const auto paintBar = [&](int) { bar.render(&image); };
    const auto paintTabs = [&](int) { tabs.render(&image); };
    const auto [barPaintNs, tabsPaintNs] = compare(100, paintBar, paintTabs, 7);
    std::printf("selector bar, %d items: full repaint %.1f us, QTabBar %.1f us\n", kItems,
        barPaintNs / 1000.0, tabsPaintNs / 1000.0);
    reportTarget("selector bar full repaint / QTabBar", barPaintNs / tabsPaintNs, 2.0);

    QList<QPointF> barCentres;
    QList<QPointF> tabCentres;
    for (int i = 0; i < kItems; ++i) {
        barCentres.append(QPointF(bar.itemGeometry(i).center()));
        tabCentres.append(QPointF(tabs.tabRect(i).center()));
    }
    const auto hitBar = [&](int) {
        for (const QPointF &centre : std::as_const(barCentres)) {
            QMouseEvent move(QEvent::MouseMove, centre, bar.mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
            QCoreApplication::sendEvent(&bar, &move);
        }
    };
    const auto hitTabs = [&](int) {
        for (const QPointF &centre : std::as_const(tabCentres)) {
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
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    long long sink = 0;
    benchSelectorBar(sink);
    std::printf("(%lld)\n", sink);
    return 0;
}
