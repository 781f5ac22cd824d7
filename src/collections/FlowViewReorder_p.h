#pragma once

#include "collections/FlowView_p.h"
#include "core/VeloraGlobal.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>

namespace velora::collections::detail {

/// One drop indicator per insertion position among items of @p sizes (the items that stay while a
/// block of @p dragged size is carried), flowed from @p cursor, in content coordinates: entry i sits
/// before the i-th item, the last after all of them. Empty when @p dragged is empty.
VELORA_EXPORT QList<QRect> flowDropIndicatorRects(
    const QList<QSize> &sizes, const QSize &dragged, FlowBandCursor cursor);

/// Distance from @p point to an indicator: only its left edge counts across, and nothing counts along
/// its height. Infinite for an invalid rectangle.
VELORA_EXPORT double flowDropIndicatorDistance(const QRect &indicator, const QPoint &point);

/// The indicator nearest to @p point, the lowest on ties; 0 without indicators. The indicators must
/// come as flowDropIndicatorRects() makes them: band by band, all of one height.
VELORA_EXPORT int flowNearestDropIndicator(const QList<QRect> &indicators, const QPoint &point);

/// How much nearer a neighbouring slot must be before the drop slot moves to it.
VELORA_EXPORT double flowDropHysteresis(const QSize &defaultItemSize);

} // namespace velora::collections::detail
