#pragma once

#include "core/LayoutDirection_p.h"

#include <QtCore/QRect>
#include <QtCore/QRectF>

// Where a list row's fill, selection pill and text lie, for the list view and for the lists that embed
// one and paint their own rows: a row of theirs carries the list's pill, and its text keeps clear of it.
// Each is laid out from the left; a right-to-left row shows it mirrored (velora::detail::visualRect),
// with the pill at the right.
namespace velora::collections::detail {

/// The row's rounded fill within its item rectangle @p item.
inline QRectF listRowFillRect(const QRect &item)
{
    return QRectF(item.x() + 2, item.y() + 1, item.width() - 4, item.height() - 2);
}

/// The pill of a selected row in a top-to-bottom list: its distance from the fill's leading edge, its
/// thickness and its length.
inline constexpr double kListPillInset = 4;
inline constexpr double kListPillThickness = 3;
inline constexpr double kListPillLength = 16;

/// Room between the pill and the row's text.
inline constexpr double kListPillTextGap = 7;

/// The pill of a selected row whose fill is @p fill, centred on it across the flow, at its leading edge.
inline QRectF listRowPillRect(const QRectF &fill, Qt::LayoutDirection direction = Qt::LeftToRight)
{
    return velora::detail::visualRect(direction, fill,
        QRectF(fill.x() + kListPillInset, fill.y() + fill.height() / 2 - kListPillLength / 2,
            kListPillThickness, kListPillLength));
}

/// Where the text of a row whose fill is @p fill starts: past the pill by the gap.
inline double listRowTextLeft(const QRectF &fill)
{
    return fill.x() + kListPillInset + kListPillThickness + kListPillTextGap;
}

} // namespace velora::collections::detail
