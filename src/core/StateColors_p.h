#pragma once

#include "core/VeloraElement.h"

#include <QtGui/QColor>

// Colours that keep two states of a control apart in every theme, the high-contrast one included,
// where the token a state would take has the same ink as the state it must differ from.
namespace velora::detail {

/*!
    The stroke of a disabled control that an enabled one draws with @p stroke. A high-contrast theme
    draws every stroke in the ink of enabled text; there a disabled control's outline takes the
    disabled text ink, as its label does, so that the control reads as disabled as a whole.
*/
inline QColor disabledStroke(const VeloraElement::Colors &colors, const QColor &stroke)
{
    return stroke.rgba() == colors.textPrimary.rgba() ? colors.textDisabled : stroke;
}

/*!
    The ink of placeholder text, @p preferred (a secondary or tertiary text token) unless that has the
    ink of a value (a high-contrast theme draws all three text tokens alike): a hint must never be
    mistaken for something the user entered, so it then takes the disabled text ink.
*/
inline QColor placeholderText(const VeloraElement::Colors &colors, const QColor &preferred)
{
    return preferred.rgba() == colors.textPrimary.rgba() ? colors.textDisabled : preferred;
}

} // namespace velora::detail
