#include "collections/GridView_p.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace velora::collections::detail {

namespace {

void paintCellState(QPainter *painter, const QRectF &cell, const VeloraElement::Colors &colors, double radius,
    bool enabled, bool selected, bool hovered)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The selection's fill goes over the hover's, so that a selected cell under the pointer still reads
    // as selected where opaque fills would let the later one hide the earlier.
    if (hovered) {
        painter->setBrush(colors.subtleSecondary);
        painter->drawRoundedRect(cell, radius, radius);
    }
    if (selected && enabled) {
        painter->setBrush(colors.controlAltTertiary);
        painter->drawRoundedRect(cell, radius, radius);
    }
    if (selected) {
        painter->setBrush(Qt::NoBrush);
        constexpr double half = kCellSelectionOutline / 2.0;
        painter->setPen(QPen(enabled ? colors.accentDefault : colors.accentDisabled, kCellSelectionOutline));
        const double inner = std::max(0.0, radius - half);
        painter->drawRoundedRect(cell.adjusted(half, half, -half, -half), inner, inner);
    }
    painter->restore();
}

} // namespace

GridViewCellDelegate::GridViewCellDelegate(GridView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{ }

void GridViewCellDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!painter || !index.isValid())
        return;
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = enabled && option.state.testFlag(QStyle::State_MouseOver);
    // Most cells, and nearly all that a scroll step uncovers, are neither: they draw their content alone,
    // without a round trip of the painter's state or a copy of the option.
    if (hovered || selected) {
        paintCellState(painter, QRectF(option.rect), m_view->themeColorsRef(), m_view->themeRadius().control,
            enabled, selected, hovered);
    }

    // The content goes without the style's marks of these states, nor its focus rectangle: the view draws
    // the theme's focus indicator, and the style's, lying on the selection outline, darkened it after a
    // click as well.
    constexpr QStyle::State marks = QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus;
    if (!option.state.testAnyFlags(marks)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem content(option);
    content.state &= ~marks;
    QStyledItemDelegate::paint(painter, content, index);
}

} // namespace velora::collections::detail
