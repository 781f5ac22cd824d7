// Cost of a page switch without animation in a navigation view's content host with 50 pages, beside
// QStackedWidget::setCurrentIndex; and of one step of an animated layout change (geometry of the
// content host and three chrome widgets, repaint), beside QSplitter::setSizes moving the same kind of
// widgets. Only the ratios are meant to be compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"

#include "core/MotionPolicy.h"
#include "navigation/NavigationView.h"
#include "navigation/StackContentHost.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>

#include <cstdio>

using velora::navigation::NavigationView;
using velora::navigation::StackContentHost;

namespace {

constexpr int kPages = 50;

void pageSwitch()
{
    NavigationView view;
    view.resize(1200, 800);
    StackContentHost *host = view.contentHost();
    QStackedWidget stack;
    stack.resize(880, 800);
    for (int i = 0; i < kPages; ++i) {
        host->insertPage(i, new QLabel(QStringLiteral("page %1").arg(i)));
        stack.addWidget(new QLabel(QStringLiteral("page %1").arg(i)));
    }
    view.show();
    stack.show();
    QApplication::processEvents();
    const auto [library, baseline] = zuzezuza::bench::compare(
        20000, [&](int i) { host->setCurrentIndex(i % kPages, 0, false); },
        [&](int i) { stack.setCurrentIndex(i % kPages); });
    std::printf("page switch, %d pages: host %.0f ns, QStackedWidget %.0f ns, ratio %.2f\n", kPages, library,
        baseline, library / baseline);
    zuzezuza::bench::reportTarget("navigation page switch vs QStackedWidget", library / baseline, 1.5);
}

void transitionStep()
{
    NavigationView view;
    view.setDisplayMode(NavigationView::DisplayMode::Left);
    view.resize(1200, 800);
    view.setHeaderChromeWidget(new QLabel(QStringLiteral("header")));
    view.setMainChromeWidget(new QLabel(QStringLiteral("main")));
    view.setFooterChromeWidget(new QLabel(QStringLiteral("footer")));
    view.contentHost()->insertPage(0, new QLabel(QStringLiteral("content")));
    view.contentHost()->setCurrentIndex(0);
    view.show();
    QApplication::processEvents();
    // A running change whose progress the loop drives by hand.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
    view.setPaneOpen(false);

    QSplitter splitter;
    splitter.resize(1200, 800);
    auto *side = new QSplitter(Qt::Vertical, &splitter);
    side->addWidget(new QLabel(QStringLiteral("header")));
    side->addWidget(new QLabel(QStringLiteral("main")));
    side->addWidget(new QLabel(QStringLiteral("footer")));
    splitter.addWidget(new QLabel(QStringLiteral("content")));
    splitter.show();
    QApplication::processEvents();

    const auto [library, baseline] = zuzezuza::bench::compare(
        4000,
        [&](int i) {
            view.setLayoutTransitionProgress((i % 100) / 100.0 + 0.001);
            view.update();
        },
        [&](int i) {
            const int pane = 48 + (i % 100) * 272 / 100;
            splitter.setSizes({ pane, 1200 - pane });
            splitter.update();
        });
    std::printf("layout step: view %.0f ns, QSplitter::setSizes %.0f ns, ratio %.2f\n", library, baseline,
        library / baseline);
    zuzezuza::bench::reportTarget("navigation layout step vs QSplitter::setSizes", library / baseline, 2.0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    pageSwitch();
    transitionStep();
    return 0;
}
