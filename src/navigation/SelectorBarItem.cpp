/*
 * Both constructors only copy their arguments into the public fields; the selected flag keeps its
 * false default, because the bar computes it.
 */
#include "navigation/SelectorBarItem.h"

namespace velora::navigation {

SelectorBarItem::SelectorBarItem(const QString &text)
    : text(text)
{ }

SelectorBarItem::SelectorBarItem(const QString &text, const QString &iconGlyph, bool enabled, bool visible,
    const QVariant &data, const QString &accessibleName)
    : text(text)
    , iconGlyph(iconGlyph)
    , enabled(enabled)
    , visible(visible)
    , data(data)
    , accessibleName(accessibleName)
{ }

} // namespace velora::navigation
