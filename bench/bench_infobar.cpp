// A shimmer frame (one tick of the band plus a paint) beside a widget that fills the same shapes with
// a flat colour, for the TextBlock template and for 50 custom shapes; and resizing an info bar beside
// resizing two QLabels and a QPushButton in a QHBoxLayout. Times are medians of a few rounds; only the
// ratios are meant to be compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"

#include "core/Resources.h"
#include "status_info/InfoBar.h"
#include "status_info/Shimmer.h"
#include "status_info/ShimmerPainter.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using velora::status_info::InfoBar;
using velora::status_info::Shimmer;
using velora::status_info::ShimmerPainter;

using zuzezuza::bench::compare;

namespace {

constexpr int kFrames = 4000;
constexpr int kResizes = 20000;

// The baseline: the same shapes as one path, filled flat.
class FlatShapes : public QWidget
{
public:
    explicit FlatShapes(const QList<ShimmerPainter::Element> &elements)
    {
        for (const auto &element : elements) {
            switch (element.shape) {
            case 2:
                m_path.addEllipse(element.rect);
                break;
            case 0:
                m_path.addRect(element.rect);
                break;
            default: {
                const double radius = element.radius < 0 ? element.rect.height() / 2 : element.radius;
                m_path.addRoundedRect(element.rect, radius, radius);
            }
            }
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(m_path, QColor(236, 236, 236));
    }

private:
    QPainterPath m_path;
};

void shimmerRow(const char *name, Shimmer &shimmer, const QList<ShimmerPainter::Element> &elements)
{
    FlatShapes flat(elements);
    flat.resize(shimmer.size());
    QImage image(shimmer.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const auto [shimmerNs, flatNs] = compare(
        kFrames,
        [&](int) {
            // What a timer tick does, then the paint it asks for.
            shimmer.setShimmerProgress(shimmer.shimmerProgress() + 16.0 / shimmer.cycleDuration());
            shimmer.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        },
        [&](int) { flat.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); });
    std::printf("shimmer frame, %-22s shimmer %8.0f ns  flat fill %8.0f ns  ratio %.2f (target <= 2.00)\n", name,
        shimmerNs, flatNs, shimmerNs / flatNs);
    zuzezuza::bench::reportTarget(
        (QByteArray("Shimmer frame, ") + name + " vs flat fill").constData(), shimmerNs / flatNs, 2.0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();

    Shimmer textBlock;
    textBlock.resize(480, 96);
    shimmerRow("TextBlock", textBlock,
        ShimmerPainter::textBlockElements(QRectF(8, 8, textBlock.width() - 16, textBlock.height() - 16), 3));

    Shimmer custom;
    custom.resize(480, 240);
    QList<ShimmerPainter::Element> elements;
    for (int i = 0; i < 50; ++i) {
        const int column = i % 10;
        const int row = i / 10;
        elements.append({ i % 4, QRectF(8 + column * 46, 8 + row * 46, 40, 36), -1.0 });
    }
    custom.setElements(elements);
    shimmerRow("50 custom elements", custom, elements);

    InfoBar bar;
    bar.setTitle(QStringLiteral("Update available"));
    bar.setMessage(QStringLiteral("A new version is ready to install."));
    bar.setActionWidget(new QPushButton(QStringLiteral("Install")));
    bar.show();

    QWidget stock;
    auto *layout = new QHBoxLayout(&stock);
    layout->addWidget(new QLabel(QStringLiteral("Update available")));
    layout->addWidget(new QLabel(QStringLiteral("A new version is ready to install.")), 1);
    layout->addWidget(new QPushButton(QStringLiteral("Install")));
    stock.show();
    QApplication::processEvents();

    // Both widths leave room for the whole message: the stock labels cannot elide, so eliding would
    // compare text layout with none.
    const auto width = [](int i) { return 700 + (i % 2) * 60; };
    const auto [barNs, stockNs] = compare(
        kResizes, [&](int i) { bar.resize(width(i), 50); }, [&](int i) { stock.resize(width(i), 50); });
    std::printf("info bar resize                 info bar %8.0f ns  layout    %8.0f ns  ratio %.2f (target <= 1.50)\n",
        barNs, stockNs, barNs / stockNs);
    zuzezuza::bench::reportTarget("InfoBar resize vs stock layout", barNs / stockNs, 1.5);
    return 0;
}
