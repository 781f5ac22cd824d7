#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace velora::navigation {

/*!
    One segment of a SelectorBar, held by value. A segment is selectable while it is both enabled and
    visible. The bar owns the `selected` flag: whatever a caller writes there is ignored, and every item
    the bar hands out has it set exactly for the selected segment.
*/
class VELORA_EXPORT SelectorBarItem
{
public:
    SelectorBarItem() = default;
    SelectorBarItem(const QString &text);
    SelectorBarItem(const QString &text, const QString &iconGlyph, bool enabled = true, bool visible = true,
        const QVariant &data = QVariant(), const QString &accessibleName = QString());

    /// The label.
    QString text;
    /// One glyph drawn before the label in the bar's icon font family; empty shows no icon.
    QString iconGlyph;
    /// A disabled segment cannot be selected, focused or activated.
    bool enabled = true;
    /// An invisible segment takes no room and cannot be selected or focused.
    bool visible = true;
    /// Output only: true for the selected segment in items the bar hands out.
    bool selected = false;
    /// Application data, never read by the bar.
    QVariant data;
    /// Announced instead of the text when not empty.
    QString accessibleName;
};

} // namespace velora::navigation

Q_DECLARE_METATYPE(velora::navigation::SelectorBarItem)
