#pragma once

#include "core/VeloraElement.h"
#include "core/VeloraGlobal.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace velora::collections::detail {

/// The colours of a stacked drag image: the cards that back each item and the count badge.
struct DragStackLook
{
    QColor card;
    QColor cardBorder;
    double cardRadius = 0;
    QColor badge;
    QColor number;
};

/// The look of a stacked drag image in @p view's theme.
VELORA_EXPORT DragStackLook dragStackLook(const VeloraElement &view);

/*!
    The floating image of a reorder drag that carries @p count items: @p top at full opacity, and
    below it up to two of @p under (entry i - 1 for the layer i steps down), each offset by 4 px per
    step at opacity 0.6, with a round badge in @p look's badge colour, ringed in its number colour,
    showing @p count in the number colour in the top-right corner. Right to left (@p direction) the
    stack is the mirror image: the layers step down to the left and the badge sits top-left, while
    each item's own image stays as the view painted it. Every layer lies on an opaque card
    of its own size: an item painted on the view's page has no background, and the labels of the
    layers below would otherwise print through the top one's. The canvas grows to hold layers larger
    than @p top. One item, or a null @p top, gives @p top unchanged. Null entries of @p under leave
    their layer out. The result keeps the device pixel ratio of @p top.
*/
VELORA_EXPORT QPixmap stackedDragImage(const QPixmap &top, const QList<QPixmap> &under, int count,
    const DragStackLook &look, Qt::LayoutDirection direction = Qt::LeftToRight);

/// Where the floating image @p image of a drag lies: centred on @p pointer, but kept inside @p area
/// where it fits, so that neither the stack nor its badge is cut by the view's edge or frame. An image
/// larger than the area keeps its leading top corner inside it; right to left the place is the mirror
/// image, within @p area, of the place left to right.
VELORA_EXPORT QRect floatingDragImageRect(const QPixmap &image, const QPoint &pointer, const QRect &area,
    Qt::LayoutDirection direction = Qt::LeftToRight);

/// Paints @p image at floatingDragImageRect(), opaque (the image's own layers carry any fading). A
/// view paints it last, over its frame.
VELORA_EXPORT void paintFloatingDragImage(QPainter &painter, const QPixmap &image, const QPoint &pointer,
    const QRect &area, Qt::LayoutDirection direction = Qt::LeftToRight);

} // namespace velora::collections::detail
