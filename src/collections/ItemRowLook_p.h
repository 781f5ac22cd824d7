#pragma once

#include "core/VeloraElement.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QStyle>

// How the rows the list and the tree paint by default show their state: one look for both, so that a
// selected or hovered row reads the same in either.
namespace velora::collections::detail {

/// The rounded fill of a row in @p state: the hover's (deeper while pressed), else the selection's;
/// none for a row at rest or in a disabled view.
inline QColor itemRowStateFill(const VeloraElement::Colors &colors, QStyle::State state)
{
    if (!state.testFlag(QStyle::State_Enabled))
        return QColor();
    if (state.testFlag(QStyle::State_MouseOver))
        return state.testFlag(QStyle::State_Sunken) ? colors.subtleTertiary : colors.subtleSecondary;
    if (state.testFlag(QStyle::State_Selected))
        return colors.subtleSecondary;
    return QColor();
}

/// The text font of a selected row: @p font at weight 600.
inline QFont selectedItemRowFont(QFont font)
{
    // A style name would pin the face and hide the weight.
    font.setStyleName(QString());
    font.setWeight(QFont::Weight(600));
    return font;
}

} // namespace velora::collections::detail
