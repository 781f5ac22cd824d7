#pragma once

#include "core/Painting.h"
#include "core/VeloraElement.h"

#include <QtGui/QColor>

#include <algorithm>
#include <cmath>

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
    The ink of text that must read as lesser than the primary text beside it, @p preferred (a secondary
    or tertiary text token) unless that has the primary ink (a high-contrast theme draws all three text
    tokens alike): it then takes the disabled text ink, the one lesser ink such a theme has.
*/
inline QColor lesserText(const VeloraElement::Colors &colors, const QColor &preferred)
{
    return preferred.rgba() == colors.textPrimary.rgba() ? colors.textDisabled : preferred;
}

/*!
    The ink of placeholder text: a hint must never be mistaken for something the user entered, so it
    is lesser text (lesserText()) of @p preferred.
*/
inline QColor placeholderText(const VeloraElement::Colors &colors, const QColor &preferred)
{
    return lesserText(colors, preferred);
}

/*!
    The accent mark that shows which rows are selected (the pill of a list, a tree or a data grid) on a
    view that is @p enabled or not. A disabled view keeps its selection in view in the disabled accent,
    as its rows' text takes the disabled ink: in full accent it would claim the view still takes input.
*/
inline QColor selectionMarkColor(const VeloraElement::Colors &colors, bool enabled)
{
    return enabled ? colors.accentDefault : colors.accentDisabled;
}

/*!
    The fill of a selected row in a list whose hovered rows take subtleSecondary: the selection fill laid
    over the hover's, as one colour. The selection fill alone is barely past the hover's in the light
    themes, and a selected row read as one more hovered row.
*/
inline QColor selectedRowFill(const VeloraElement::Colors &colors)
{
    const QColor top = colors.controlAltTertiary.toRgb();
    const QColor under = colors.subtleSecondary.toRgb();
    const double a1 = top.alphaF();
    const double a2 = under.alphaF() * (1 - a1);
    const double a = a1 + a2;
    if (a <= 0)
        return QColor(Qt::transparent);
    const auto mix = [&](double c1, double c2) { return float((c1 * a1 + c2 * a2) / a); };
    return QColor::fromRgbF(mix(top.redF(), under.redF()), mix(top.greenF(), under.greenF()),
        mix(top.blueF(), under.blueF()), float(a));
}

/*!
    The ink of a glyph or number on a disabled accent fill (accentDisabled), as a disabled badge shows
    it: the disabled text ink, unless the theme gives the two one colour (the high-contrast set does),
    which would hide the glyph; the ink meant for accent fills then reads on it.
*/
inline QColor inkOnDisabledAccent(const VeloraElement::Colors &colors)
{
    return colors.textDisabled.rgba() == colors.accentDisabled.rgba() ? colors.textOnAccent
                                                                      : colors.textDisabled;
}

/// WCAG's relative luminance of @p colour, its alpha ignored.
inline double relativeLuminance(const QColor &colour)
{
    const auto linear
        = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

/// WCAG's contrast ratio of the opaque colours @p a and @p b, their alpha ignored.
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The opaque colour that @p ink shows laid over the opaque @p surface.
inline QColor blendedOver(const QColor &ink, const QColor &surface)
{
    const QColor top = ink.toRgb();
    const QColor under = surface.toRgb();
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a),
        top.greenF() * a + under.greenF() * (1 - a), top.blueF() * a + under.blueF() * (1 - a));
}

/*!
    Of the two inks @p first and @p second, the one that reads better on @p fill (the higher WCAG
    contrast; @p first on a tie). Content laid on a fill that the data or the application chooses,
    light or dark in any theme, takes its ink from the fill rather than from the theme.
*/
inline QColor inkOnFill(const QColor &fill, const QColor &first, const QColor &second)
{
    return contrastRatio(second, fill) > contrastRatio(first, fill) ? second : first;
}

/*!
    The outline that keeps a row or cell in a state (hovered, pressed, selected) apart from the
    @p surface it lies on where its state @p fill does not. The high-contrast theme's state fills are
    greys barely off its black (1.3:1 for a hovered row, 2:1 for a pressed one), so there the state is
    outlined, in the strong stroke or the text ink, whichever reads better on the surface. Invalid,
    nothing to draw, in the other themes, whose state fills are tints beside like tints, for no fill,
    and for a fill that stands 3:1 from the surface by itself.
*/
inline QColor stateOutline(const VeloraElement::Colors &colors, VeloraElement::Theme theme,
    const QColor &fill, const QColor &surface)
{
    if (theme != VeloraElement::Theme::HighContrast || !fill.isValid() || fill.alpha() == 0)
        return QColor();
    if (contrastRatio(blendedOver(fill, surface), surface) >= 3.0)
        return QColor();
    return inkOnFill(surface, colors.strokeStrong, colors.textPrimary);
}

/*!
    Outlines @p rect, with corners of @p radius, where @p element paints the state @p fill there over
    @p surface and the fill alone does not stand out from it: the outline of stateOutline() in
    @p element's colours and theme, at @p opacity (a fading hover's, clamped to 0..1). Nothing where that
    gives none.
*/
inline void paintStateOutline(QPainter &painter, const QRectF &rect, double radius,
    const VeloraElement &element, const QColor &fill, const QColor &surface, double opacity = 1.0)
{
    // The theme is looked up only for a state that has a fill.
    if (!fill.isValid() || fill.alpha() == 0)
        return;
    QColor outline = stateOutline(element.themeColorsRef(), element.effectiveTheme(), fill, surface);
    if (!outline.isValid())
        return;
    outline.setAlphaF(float(outline.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    painting::paintRoundedSurface(painter, rect, { QColor(), outline, 1.0, radius });
}

} // namespace velora::detail
