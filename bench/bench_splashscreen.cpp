// Event dispatch in a window while a splash screen is shown (every event of the application passes its
// filter) beside the same dispatch with the splash hidden; and one reveal frame of a branded splash
// (cached background, moving glow, logo with its sweep) beside a flat fill of the same size. Times are
// medians of a few rounds; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"

#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "status_info/SplashScreen.h"
#include "status_info/SplashScreen_p.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using velora::status_info::SplashScreen;
using velora::status_info::SplashScreenPrivate;

using zuzezuza::bench::compare;

namespace {

constexpr int kEvents = 200000;
constexpr int kFrames = 400;

class FlatFill : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(243, 243, 243)); }
};

QIcon logo()
{
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 120, 212));
    painter.drawRoundedRect(QRect(4, 4, 88, 88), 20, 20);
    return QIcon(pixmap);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);

    // A window with a covered content area and a bar outside it, each holding a few nested widgets.
    QWidget window;
    window.resize(800, 600);
    auto *content = new QWidget(&window);
    content->setGeometry(0, 40, 800, 560);
    auto *bar = new QWidget(&window);
    bar->setGeometry(0, 0, 800, 40);
    QWidget *deepCovered = content;
    for (int i = 0; i < 6; ++i) {
        deepCovered = new QWidget(deepCovered);
        deepCovered->setGeometry(2, 2, 300, 300);
    }
    auto *outside = new QPushButton(QStringLiteral("Outside"), bar);
    auto *splash = new SplashScreen(content);
    window.show();
    QApplication::processEvents();

    const QPointF at(5, 5);
    QMouseEvent move(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QEvent polish(QEvent::UpdateRequest);
    const auto dispatch = [&](int i) {
        // Mouse moves pass the filter inside the covered area; other events go elsewhere in the window.
        switch (i % 3) {
        case 0:
            QApplication::sendEvent(deepCovered, &move);
            break;
        case 1:
            QApplication::sendEvent(outside, &move);
            break;
        default:
            QApplication::sendEvent(bar, &polish);
            break;
        }
    };
    splash->show();
    const auto shownNs = compare(kEvents, dispatch, [](int) {}).first;
    splash->hide();
    const auto hiddenNs = compare(kEvents, dispatch, [](int) {}).first;
    std::printf("event dispatch     splash shown %8.0f ns  none  %8.0f ns  ratio %.2f (target <= 1.50)\n", shownNs,
        hiddenNs, shownNs / hiddenNs);
    zuzezuza::bench::reportTarget(
        "SplashScreen event dispatch while shown vs hidden", shownNs / hiddenNs, 1.5);

    // One reveal frame: the step a reveal animation takes, then a paint of the whole splash.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
    SplashScreen reveal;
    reveal.setIcon(logo());
    reveal.setTitle(QStringLiteral("Northwind Studio"));
    reveal.setSubtitle(QStringLiteral("Design workspace"));
    reveal.resize(800, 600);
    FlatFill flat;
    flat.resize(reveal.size());
    QImage image(reveal.size(), QImage::Format_ARGB32_Premultiplied);
    SplashScreenPrivate *d = SplashScreenPrivate::get(&reveal);
    const auto [revealNs, flatNs] = compare(
        kFrames,
        [&](int i) {
            d->onRevealValue(0.05 + 0.9 * (i % 100) / 100.0);
            reveal.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        },
        [&](int) { flat.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); });
    // No target: a reveal frame paints a logo, a glow and a sweep where the flat fill paints one colour; the
    // ratio is kept to see a change in its cost.
    std::printf("reveal frame       splash       %8.0f ns  flat  %8.0f ns  ratio %.2f (reported)\n", revealNs, flatNs,
        revealNs / flatNs);
    return 0;
}
