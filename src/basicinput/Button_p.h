#pragma once

#include <QtCore/QMargins>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QPainterPath>

#include "core/VeloraElement.h"

class QFont;
class QFontMetrics;
class QPainter;

namespace velora::basicinput::detail {

/*!
    The outline shared by a button's surface, border and focus ring. Radii are read as corners (left =
    top-left, top = top-right, right = bottom-right, bottom = bottom-left), each clamped to half the
    shorter side, and drawn as one quadratic segment whose control point is the rectangle's corner.
*/
QPainterPath roundedRectPath(const QRectF &rect, const QMargins &radii);

/*!
    Draws one icon glyph centred in \a rect moved by \a offset, rotated by \a rotation degrees and
    scaled by \a scale about the rectangle's centre. Glyphs of the icon font go through the icon
    catalog; any other family is drawn as text. The painter's font is changed.
*/
void drawCenteredIconGlyph(QPainter &painter, const QString &glyph, const QString &family, int pixelSize,
    const QRectF &rect, const QPointF &offset, double rotation, double scale);

/*!
    What \a metrics (made for \a font) gives as the horizontal advance of \a text. Shaping a text costs
    far more than looking it up: the advances measured last are kept, by text, font and resolution,
    for every button, so a command measured by a bar button and a menu row, or by a surface built again,
    is shaped once. Forgotten when the application's fonts change.
*/
int sharedTextAdvance(const QFontMetrics &metrics, const QFont &font, const QString &text);

/*!
    The outline of a button face that is not hovered or pressed: the accent column (an accent or a
    checked button) and the standard column have their own, and a disabled face one that recedes.
    Every button face draws it, whole or split into parts, so that a high-contrast theme shows the
    same extent for each.
*/
QColor buttonFaceBorder(const VeloraElement::Colors &colors, bool accentColumn, bool enabled);

/*!
    Clips @p painter to the columns of @p content over the height of @p whole: a button's content ends
    at the sides of its content rectangle, before a menu button's chevron or divider, however long its
    text is. The caller saves the painter before and restores it after.
*/
void clipToContentColumns(QPainter &painter, const QRectF &content, const QRectF &whole);

} // namespace velora::basicinput::detail
