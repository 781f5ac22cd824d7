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

QPixmap stackedDragImage(
    const QPixmap &top, const QList<QPixmap> &under, int count, const DragStackLook &look)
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
        painter.drawPixmap(QPoint(4 * layer, 4 * layer), faded);
    }
    painter.setOpacity(1.0);
    drawCardLayer(painter, QPoint(0, 0), top, look);

    const QRect badge(logical.width() - 22, 2, 20, 20);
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
    // Opaque: the items under the floating cards would otherwise print through the top card's label.
    painter.drawPixmap(floatingDragImageRect(image, pointer, area).topLeft(), image);
}

} // namespace velora::collections::detail
