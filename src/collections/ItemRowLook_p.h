#pragma once

#include "core/Painting.h"
#include "core/StateColors_p.h"
#include "core/VeloraElement.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStyle>

#include <algorithm>

// How the rows the list and the tree paint by default show their state: one look for both, so that a
// selected or hovered row reads the same in either. The outline that stands in for a state fill lost on
// its surface comes from the one rule every control uses.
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

/*!
    Paints the state of a row of @p view in @p state over its rounded @p rect: the fill of
    itemRowStateFill(), and where that fill does not stand out from the view's surface (the
    high-contrast theme) the outline that shows the state instead.
*/
inline void paintItemRowState(
    QPainter &painter, const QRectF &rect, double radius, const VeloraElement &view, QStyle::State state)
{
    const VeloraElement::Colors &colors = view.themeColorsRef();
    const QColor fill = itemRowStateFill(colors, state);
    if (!fill.isValid() || fill.alpha() == 0)
        return;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, fill);
    velora::detail::paintStateOutline(painter, rect, radius, view, fill, colors.bgLayer);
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
