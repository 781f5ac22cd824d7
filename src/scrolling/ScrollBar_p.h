#pragma once

#include <QtCore/QMargins>
#include <QtCore/QRectF>

QT_BEGIN_NAMESPACE
class QStyleOptionSlider;
QT_END_NAMESPACE

namespace velora::scrolling::detail {

/// Where the overlay bar paints its thumb inside the track rectangle @p track (the widget rectangle
/// inset by half a pixel), for the slider state in @p option. An empty rectangle when the track leaves
/// no length after @p margins.
QRectF overlayThumbRect(
    const QRectF &track, const QStyleOptionSlider &option, int minimumThumbLength, const QMargins &margins);

} // namespace velora::scrolling::detail
