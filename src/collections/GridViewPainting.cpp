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

GridViewCellDelegate::GridViewCellDelegate(GridView *view, const ExposedItemFilter *exposed)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_exposed(exposed)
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
    const QRect contentRect = contentRectIn(option, index);
    if (!option.state.testAnyFlags(marks) && contentRect == option.rect) {
        if (m_exposed && !m_exposed->shows(lineBandIn(option, index)))
            return;
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem content(option);
    content.state &= ~marks;
    content.rect = contentRect;
    QStyledItemDelegate::paint(painter, content, index);
}

bool GridViewCellDelegate::fillsCell(const QModelIndex &index) const
{
    const QSize cell = m_view->cellSize();
    return cell.width() > 0 && cell.height() > 0 && !index.data(Qt::SizeHintRole).isValid();
}

QRect GridViewCellDelegate::contentRectIn(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The style puts an icon on the top edge of the item and centres the text in the room below: in a
    // whole cell the two would drift apart. Icon and text stay together, centred as one in the cell.
    if (!fillsCell(index) || !index.data(Qt::DecorationRole).isValid() || !option.rect.isValid())
        return option.rect;
    const int height = std::min(QStyledItemDelegate::sizeHint(option, index).height(), option.rect.height());
    return QRect(option.rect.left(), option.rect.top() + (option.rect.height() - height) / 2,
        option.rect.width(), height);
}

QRect GridViewCellDelegate::lineBandIn(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A cell is mostly empty room around its text, and a scroll step uncovers a strip of it: a cell whose
    // text lies outside the strip need not lay out that text at all. Only one line in the view's font,
    // which the style centres, is known to keep to a band about the middle.
    if (!fillsCell(index) || m_view->wordWrap() || index.data(Qt::FontRole).isValid())
        return option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator))
        return option.rect;
    const int line = option.fontMetrics.height() + 4;
    if (line >= option.rect.height())
        return option.rect;
    return QRect(
        option.rect.left(), option.rect.top() + (option.rect.height() - line) / 2, option.rect.width(), line);
}

QSize GridViewCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Qt's icon mode measures an item's text against the icon's width, not the cell's: a word of a few
    // letters was cut short in a cell wide enough for it. With one size for all items, the one item Qt
    // measures sets it for the rest, so the cell, not the text, decides.
    return fillsCell(index) ? m_view->cellSize() : QStyledItemDelegate::sizeHint(option, index);
}

} // namespace velora::collections::detail
