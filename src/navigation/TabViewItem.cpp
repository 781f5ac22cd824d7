/*
 * Builds a tab value from its parts; a tab made from nothing or from a text alone keeps the member
 * defaults, so it is closable and enabled.
 */
#include "navigation/TabViewItem.h"

namespace velora::navigation {

TabViewItem::TabViewItem() = default;

TabViewItem::TabViewItem(const QString &itemText)
    : text(itemText)
{ }

TabViewItem::TabViewItem(const QString &itemText, const QString &itemIconGlyph, bool itemClosable,
    bool itemEnabled, const QVariant &itemData, const QString &itemAccessibleName)
    : text(itemText)
    , iconGlyph(itemIconGlyph)
    , closable(itemClosable)
    , enabled(itemEnabled)
    , data(itemData)
    , accessibleName(itemAccessibleName)
{ }

} // namespace velora::navigation
