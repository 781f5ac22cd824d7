#include "collections/ItemViewDragImage_p.h"

#include "core/Painting.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>

namespace velora::collections::detail {

namespace {

// One layer of the stack: its card, then the item on it.
void drawCardLayer(QPainter &painter, const QPoint &at, const QPixmap &image, const DragStackLook &look)
{
    const qreal ratio = image.devicePixelRatio();
    const QRectF card(at, QSizeF(image.width() / ratio, image.height() / ratio));
    painting::paintRoundedSurface(painter, card, { look.card, look.cardBorder, 1.0, look.cardRadius });
    painter.drawPixmap(at, image);
}

} // namespace

DragStackLook dragStackLook(const VeloraElement &view)
{
    const VeloraElement::Colors &colors = view.themeColorsRef();
    // The number takes the text-on-accent colour: white is unreadable on the light accents of the
    // dark and high-contrast themes.
    return { colors.bgLayer, colors.strokeCard, double(view.themeRadius().control), colors.accentDefault,
        colors.textOnAccent };
}

QPixmap stackedDragImage(const QPixmap &top, const QList<QPixmap> &under, int count,
    const DragStackLook &look, Qt::LayoutDirection direction)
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

    const bool rightToLeft = direction == Qt::RightToLeft;
    // A layer of @p size @p step steps down the stack: to the right and down, or to the left and down.
    const auto layerAt = [&](int step, const QPixmap &image) {
        const int width = int(image.width() / image.devicePixelRatio());
        return QPoint(rightToLeft ? logical.width() - 4 * step - width : 4 * step, 4 * step);
    };

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int layer = extra; layer >= 1; --layer) {
        const QPixmap image = layer - 1 < under.size() ? under.at(layer - 1) : QPixmap();
        if (image.isNull())
            continue;
        // The card and its item fade as one: faded apart, the item's label would show through its card.
        QPixmap faded(image.size());
        faded.setDevicePixelRatio(image.devicePixelRatio());
        faded.fill(Qt::transparent);
        {
            QPainter layerPainter(&faded);
            layerPainter.setRenderHint(QPainter::Antialiasing);
            drawCardLayer(layerPainter, QPoint(0, 0), image, look);
        }
        painter.setOpacity(0.6);
        painter.drawPixmap(layerAt(layer, faded), faded);
    }
    painter.setOpacity(1.0);
    drawCardLayer(painter, layerAt(0, top), top, look);

    const QRect badge(rightToLeft ? 2 : logical.width() - 22, 2, 20, 20);
    // A ring in the number's colour keeps the badge apart from an item that is itself filled with
    // the badge colour (a selected chip), where a bare fill would leave only the digits.
    painter.setPen(QPen(look.number, 1.5));
    painter.setBrush(look.badge);
    painter.drawEllipse(QRectF(badge).adjusted(0.25, 0.25, -0.25, -0.25));
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(look.number);
    painter.drawText(badge, Qt::AlignCenter, QString::number(count));
    return canvas;
}

QRect floatingDragImageRect(
    const QPixmap &image, const QPoint &pointer, const QRect &area, Qt::LayoutDirection direction)
{
    const qreal dpr = image.devicePixelRatio();
    const QSize size(int(std::lround(image.width() / dpr)), int(std::lround(image.height() / dpr)));
    // Right to left the pointer is taken into the mirror image of the area, placed there as left to
    // right, and the place mirrored back: the whole drag is then the mirror image, pixel for pixel.
    const bool rightToLeft = direction == Qt::RightToLeft;
    const int mirror = area.left() + area.right();
    const QPoint at(rightToLeft ? mirror - pointer.x() : pointer.x(), pointer.y());
    QPoint topLeft = at - QPoint(size.width() / 2, size.height() / 2);
    // An image larger than the area keeps its leading top corner inside it.
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
    if (rightToLeft)
        topLeft.setX(mirror + 1 - topLeft.x() - size.width());
    return QRect(topLeft, size);
}

void paintFloatingDragImage(QPainter &painter, const QPixmap &image, const QPoint &pointer, const QRect &area,
    Qt::LayoutDirection direction)
{
    if (image.isNull())
        return;
    // Opaque: the items under the floating cards would otherwise print through the top card's label.
    painter.drawPixmap(floatingDragImageRect(image, pointer, area, direction).topLeft(), image);
}

} // namespace velora::collections::detail
