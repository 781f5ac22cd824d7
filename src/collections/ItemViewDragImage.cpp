#include "collections/ItemViewDragImage_p.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>

namespace velora::collections::detail {

QPixmap stackedDragImage(const QPixmap &top, const QList<QPixmap> &under, int count, const QColor &badgeColor,
    const QColor &numberColor)
{
    if (top.isNull() || count <= 1)
        return top;
    const int extra = std::min(count, 3) - 1;
    const qreal dpr = top.devicePixelRatio();
    const int w = int(top.width() / dpr);
    const int h = int(top.height() / dpr);
    // Items of their own sizes (a flow view's) may reach past the top one: the canvas holds every
    // layer whole, so none is cut off with a hard edge.
    QSize logical(w + 4 * extra, h + 4 * extra);
    for (int layer = 1; layer <= extra && layer - 1 < under.size(); ++layer) {
        const QPixmap &image = under.at(layer - 1);
        if (image.isNull())
            continue;
        const qreal ratio = image.devicePixelRatio();
        logical = logical.expandedTo(
            QSize(4 * layer + int(image.width() / ratio), 4 * layer + int(image.height() / ratio)));
    }
    QPixmap canvas(QSize(int(std::lround(logical.width() * dpr)), int(std::lround(logical.height() * dpr))));
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::transparent);

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int layer = extra; layer >= 1; --layer) {
        const QPixmap image = layer - 1 < under.size() ? under.at(layer - 1) : QPixmap();
        if (image.isNull())
            continue;
        painter.setOpacity(0.6);
        painter.drawPixmap(QPoint(4 * layer, 4 * layer), image);
    }
    painter.setOpacity(1.0);
    painter.drawPixmap(QPoint(0, 0), top);

    const QRect badge(logical.width() - 22, 2, 20, 20);
    // A ring in the number's colour keeps the badge apart from an item that is itself filled with
    // the badge colour (a selected chip), where a bare fill would leave only the digits.
    painter.setPen(QPen(numberColor, 1.5));
    painter.setBrush(badgeColor);
    painter.drawEllipse(QRectF(badge).adjusted(0.25, 0.25, -0.25, -0.25));
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(numberColor);
    painter.drawText(badge, Qt::AlignCenter, QString::number(count));
    return canvas;
}

QRect floatingDragImageRect(const QPixmap &image, const QPoint &pointer, const QRect &area)
{
    const qreal dpr = image.devicePixelRatio();
    const QSize size(int(std::lround(image.width() / dpr)), int(std::lround(image.height() / dpr)));
    QPoint topLeft = pointer - QPoint(size.width() / 2, size.height() / 2);
    // An image larger than the area keeps its top-left corner inside it.
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
    return QRect(topLeft, size);
}

void paintFloatingDragImage(QPainter &painter, const QPixmap &image, const QPoint &pointer, const QRect &area)
{
    if (image.isNull())
        return;
    painter.save();
    painter.setOpacity(0.85);
    painter.drawPixmap(floatingDragImageRect(image, pointer, area).topLeft(), image);
    painter.restore();
}

} // namespace velora::collections::detail
