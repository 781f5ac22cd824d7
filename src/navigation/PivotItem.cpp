/*
 * Builds the plain value that describes one pivot header; text alone leaves it enabled, without
 * icon or payload, through the in-class defaults.
 */
#include "navigation/PivotItem.h"

namespace velora::navigation {

PivotItem::PivotItem() = default;

PivotItem::PivotItem(const QString &header)
    : header(header)
{ }

PivotItem::PivotItem(const QString &header, const QString &iconGlyph, bool enabled, const QVariant &data,
    const QString &accessibleName)
    : header(header)
    , iconGlyph(iconGlyph)
    , enabled(enabled)
    , data(data)
    , accessibleName(accessibleName)
{ }

} // namespace velora::navigation
