#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace zuzezuza::test {

/// The widget and its children painted alone on a transparent image of its size.
inline QImage renderAlone(QWidget &widget, qreal dpr = 1.0)
{
    QImage image((QSizeF(widget.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

/// Number of pixels in row \a y with any ink.
inline int inkInRow(const QImage &image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

/// Whether any pixel of the image has ink.
inline bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        if (inkInRow(image, y) > 0)
            return true;
    }
    return false;
}

/// First and last column with ink in row \a y; (-1, -1) for an empty row.
inline std::pair<int, int> inkSpan(const QImage &image, int y)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) > 0) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return { first, last };
}

/// Whether two colours agree within \a tolerance per channel (antialiasing and premultiplication).
inline bool closeColor(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace zuzezuza::test
