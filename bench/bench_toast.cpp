// A toast repainted during its fade (opacity effect on, cached shadowed surface, its children) beside a
// QLabel of the same size and text carrying a QGraphicsDropShadowEffect; and re-laying a stack of three
// toasts on a window with 2,000 other children beside one plain scan of that window's direct children.
// The stack re-lay scans the children once for the list and once more per toast for its offset, so
// about 4 scans plus the card layouts are expected. Times are medians of a few rounds; only the ratios
// are meant to be compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"

#include "core/Resources.h"
#include "status_info/Toast.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using velora::status_info::Toast;

using zuzezuza::bench::compare;

namespace {

constexpr int kRepaints = 2000;
constexpr int kRelayouts = 2000;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();

    {
        QWidget window;
        window.resize(800, 600);
        auto *toast = new Toast(&window);
        toast->setMessage(QStringLiteral("Your changes were saved"));
        toast->setDuration(0);
        toast->setAnimationEnabled(false);
        toast->present(&window);
        toast->setToastProgress(0.5);

        QLabel label(toast->message());
        label.resize(toast->size());
        auto *shadow = new QGraphicsDropShadowEffect(&label);
        shadow->setBlurRadius(24);
        shadow->setOffset(0, 8);
        label.setGraphicsEffect(shadow);

        QImage image(toast->size(), QImage::Format_ARGB32_Premultiplied);
        const auto [toastNs, labelNs] = compare(
            kRepaints,
            [&](int i) {
                // A fade step, then the paint it asks for.
                toast->setToastProgress(0.25 + (i % 50) / 100.0);
                image.fill(Qt::transparent);
                toast->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            },
            [&](int) {
                image.fill(Qt::transparent);
                label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            });
        std::printf("toast fade repaint  toast %8.0f ns  shadowed label %8.0f ns  ratio %.2f"
                    " (target <= 1.00)\n",
            toastNs, labelNs, toastNs / labelNs);
        zuzezuza::bench::reportTarget("Toast fade repaint vs shadowed label", toastNs / labelNs, 1.0);
    }

    {
        QWidget window;
        window.resize(800, 600);
        for (int i = 0; i < 2000; ++i)
            new QWidget(&window);
        for (const char *text : { "First", "Second", "Third" }) {
            auto *toast = new Toast(&window);
            toast->setMessage(QString::fromLatin1(text));
            toast->setDuration(0);
            toast->setAnimationEnabled(false);
            toast->present(&window);
        }
        int found = 0;
        const auto [relayNs, scanNs] = compare(
            kRelayouts, [&](int) { Toast::relayoutHostStack(&window, Toast::Top); },
            [&](int) {
                for (QObject *child : window.children())
                    found += qobject_cast<Toast *>(child) ? 1 : 0;
            });
        std::printf("stack re-lay, 3 toasts among 2003 children  re-lay %8.0f ns  one scan %8.0f ns"
                    "  ratio %.2f (target <= 10.00)\n",
            relayNs, scanNs, relayNs / scanNs);
        zuzezuza::bench::reportTarget(
            "Toast stack re-lay among 2003 children vs one scan", relayNs / scanNs, 10.0);
        if (found < 0)
            std::printf("%d\n", found);
    }
    return 0;
}
