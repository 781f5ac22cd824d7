// Shimmer shapes built from raw bytes (any shape code, NaN, infinities, 1e308, negative sizes, up to
// thousands of elements) painted into a 64 x 64 image at a progress and with a band taken from the
// input. The painter must come back with the caller's clip and state, whatever the shapes were.

#include "status_info/ShimmerPainter.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

using velora::status_info::ShimmerPainter;

namespace {

struct Reader
{
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;

    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }

    // Mostly small coordinates, with the special values the painter must survive.
    double number()
    {
        switch (byte() % 8) {
        case 0:
            return std::numeric_limits<double>::quiet_NaN();
        case 1:
            return std::numeric_limits<double>::infinity();
        case 2:
            return -std::numeric_limits<double>::infinity();
        case 3:
            return (byte() & 1) ? 1e308 : -1e308;
        case 4: {
            double value = 0;
            std::uint8_t raw[sizeof(double)];
            for (auto &b : raw)
                b = byte();
            std::memcpy(&value, raw, sizeof value);
            return value;
        }
        default:
            return double(std::int8_t(byte())) * 0.75;
        }
    }
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Reader in { data, size };
    const std::uint8_t head = in.byte();
    const double progress = in.number();
    const bool animate = head & 1;
    QList<ShimmerPainter::Element> elements;
    while (!in.done() && elements.size() < 4096) {
        ShimmerPainter::Element element;
        element.shape = int(std::int8_t(in.byte()));
        element.rect = QRectF(in.number(), in.number(), in.number(), in.number());
        element.radius = in.number();
        elements.append(element);
    }

    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRect clip(head % 32, (head >> 3) % 32, 32, 32);
    if (head & 2)
        painter.setClipRect(clip);
    const ShimmerPainter::Palette palette { QColor(200, 0, 0), QColor(255, 255, 255, 218), QColor(0, 0, 255) };
    ShimmerPainter::paint(&painter, elements, palette, progress, animate);
    check(painter.hasClipping() == bool(head & 2));
    if (head & 2)
        check(painter.clipBoundingRect() == QRectF(clip));
    painter.end();
    return 0;
}
