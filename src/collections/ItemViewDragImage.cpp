#include "collections/ItemViewDragImage_p.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>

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
    const QSize logical(w + 4 * extra, h + 4 * extra);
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
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeColor);
    painter.drawEllipse(badge);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(numberColor);
    painter.drawText(badge, Qt::AlignCenter, QString::number(count));
    return canvas;
}

} // namespace velora::collections::detail
