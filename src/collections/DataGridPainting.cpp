#include "collections/DataGrid_p.h"

#include "collections/ItemRowLook_p.h"
#include "core/StateColors_p.h"
#include "core/TextGrowth_p.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace velora::collections::detail {

namespace {

QPen dividerPen(const QColor &colour)
{
    return QPen(colour, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

/// The colour of a brush the model gives for @p value, or nothing when it gives none.
std::optional<QColor> modelBrushColor(const QVariant &value)
{
    if (!value.isValid() || !value.canConvert<QBrush>())
        return std::nullopt;
    const QBrush brush = qvariant_cast<QBrush>(value);
    if (brush.style() == Qt::NoBrush)
        return std::nullopt;
    return brush.color();
}

/// The first and the last column that @p grid shows, in the order its header shows them; -1 for none.
std::pair<int, int> shownEndColumns(const DataGrid *grid)
{
    const QHeaderView *header = grid->horizontalHeader();
    if (!header)
        return { -1, -1 };
    const auto shown = [&](int visual) {
        const int logical = header->logicalIndex(visual);
        return grid->isColumnHidden(logical) ? -1 : logical;
    };
    int first = -1;
    for (int v = 0; v < header->count() && first < 0; ++v)
        first = shown(v);
    int last = -1;
    for (int v = header->count() - 1; v >= 0 && last < 0; --v)
        last = shown(v);
    return { first, last };
}

/*!
    The outline of @p cell, @p colour a pixel inside its edges and above its rule: all four sides for a
    cell in a state of its own; for a cell of a row in a state, the top and bottom alone, and the side
    at the row's @p start or @p end where the cell is the first or last one the row shows.
*/
void paintCellOutline(QPainter &painter, const QRect &cell, const QColor &colour, bool start, bool end,
    Qt::LayoutDirection direction)
{
    const bool rtl = direction == Qt::RightToLeft;
    const bool left = rtl ? end : start;
    const bool right = rtl ? start : end;
    const int x0 = cell.left() + (left ? 1 : 0);
    const int x1 = cell.right() - (right ? 1 : 0);
    const int top = cell.top() + 1;
    const int bottom = cell.bottom() - 2;
    if (x1 < x0 || bottom < top)
        return;
    painter.fillRect(QRect(x0, top, x1 - x0 + 1, 1), colour);
    painter.fillRect(QRect(x0, bottom, x1 - x0 + 1, 1), colour);
    if (left)
        painter.fillRect(QRect(x0, top, 1, bottom - top + 1), colour);
    if (right)
        painter.fillRect(QRect(x1, top, 1, bottom - top + 1), colour);
}

// How far in from a column's edge a cell's text lands: the cell's 12 px padding and the margin the
// style keeps around an item view's text. A header label set at the padding alone would stand a few
// pixels outside the column's text.
int columnTextInset(const QWidget *grid)
{
    const QStyle *style = grid ? grid->style() : QApplication::style();
    return kDataGridCellPadding + style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
}

} // namespace

DataGridHeaderView::DataGridHeaderView(Qt::Orientation orientation, DataGrid *grid)
    : QHeaderView(orientation, grid)
    , grid(grid)
{
    setAttribute(Qt::WA_MouseTracking);
    viewport()->setAttribute(Qt::WA_MouseTracking);
    viewport()->setAutoFillBackground(false);
    setHighlightSections(false);
    // As a QTableView's own headers: a click on a section selects, and sorts when sorting is on.
    setSectionsClickable(true);
    // Hover events make the header repaint the sections the pointer leaves and enters; mouse tracking
    // alone repaints nothing, and the hover fill would stay where it was first painted.
    setAttribute(Qt::WA_Hover);
    viewport()->setAttribute(Qt::WA_Hover);
}

DataGridHeaderView::~DataGridHeaderView() = default;

void DataGridHeaderView::paintEvent(QPaintEvent *event)
{
    if (grid) {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), grid->themeColorsRef().bgLayerAlt);
    }
    QHeaderView::paintEvent(event);
}

// The pressed fill follows the left button; the base repaints nothing on its own when the sections
// do not highlight.
void DataGridHeaderView::mousePressEvent(QMouseEvent *event)
{
    const int section = logicalIndexAt(event->position().toPoint());
    QHeaderView::mousePressEvent(event);
    if (section >= 0)
        updateSection(section);
}

void DataGridHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    const int section = logicalIndexAt(event->position().toPoint());
    QHeaderView::mouseReleaseEvent(event);
    if (section >= 0)
        updateSection(section);
}

QRect DataGridHeaderView::sectionTextRect(const QRect &rect, int logicalIndex) const
{
    if (orientation() != Qt::Horizontal)
        return rect.adjusted(4, 0, -4, 0);
    const int inset = columnTextInset(grid);
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    // The chevron's room stands at the trailing end, where the chevron is painted.
    const int trailing = sorted ? kDataGridSortIndicatorRoom : inset;
    return layoutDirection() == Qt::RightToLeft ? rect.adjusted(trailing, 0, -inset, 0)
                                                 : rect.adjusted(inset, 0, -trailing, 0);
}

QSize DataGridHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const QAbstractItemModel *m = model();
    if (!grid || !m)
        return size;
    QFont font = this->font();
    const QVariant fontValue = m->headerData(logicalIndex, orientation(), Qt::FontRole);
    if (fontValue.isValid() && fontValue.canConvert<QFont>())
        font = qvariant_cast<QFont>(fontValue);
    const QString label = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const int text = int(std::ceil(QFontMetricsF(font).horizontalAdvance(label)));
    if (orientation() == Qt::Horizontal) {
        // Any section may become the sorted one: with the indicator shown, each keeps the chevron's
        // room, so that sorting by another column never elides a label that fitted.
        const int inset = columnTextInset(grid);
        size.setWidth(inset + text + (isSortIndicatorShown() ? kDataGridSortIndicatorRoom : inset));
    } else {
        size.setWidth(std::max(size.width(), text + 8));
    }
    return size;
}

int DataGridHeaderView::lastShownLogicalIndex() const
{
    // The model's last column ends without a divider wherever it stands; when the columns after it
    // are hidden, the last one still shown takes its place: a divider there would double the frame.
    for (int logical = count() - 1; logical >= 0; --logical) {
        if (!isSectionHidden(logical))
            return logical;
    }
    return -1;
}

void DataGridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!painter || rect.right() < rect.left() || rect.bottom() < rect.top() || !grid || !model())
        return;
    const VeloraElement::Colors &colors = grid->themeColorsRef();
    const bool horizontal = orientation() == Qt::Horizontal;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(rect, colors.bgLayerAlt);

    QColor stateFill;
    if (isEnabled() && testAttribute(Qt::WA_UnderMouse)
        && rect.contains(viewport()->mapFromGlobal(QCursor::pos()))) {
        const bool pressed = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
        stateFill = pressed ? colors.subtleTertiary : colors.subtleSecondary;
        painter->fillRect(rect, stateFill);
    }

    painter->setPen(dividerPen(colors.strokeDivider));
    if (horizontal) {
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        if (logicalIndex != lastShownLogicalIndex())
            painter->drawLine(rect.right(), rect.top() + 10, rect.right(), rect.bottom() - 10);
    } else {
        painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    // Where the fill is lost on the header (high contrast), the section is outlined instead, a pixel
    // clear of its dividers, its corners rounded as the frame's are.
    if (stateFill.isValid()) {
        velora::detail::paintStateOutline(*painter, QRectF(rect).adjusted(1, 1, -2, -2),
            grid->themeRadius().control, *grid, stateFill, colors.bgLayerAlt);
    }

    const QAbstractItemModel *m = model();
    QColor text = isEnabled() ? colors.textSecondary : colors.textDisabled;
    if (const auto brush = modelBrushColor(m->headerData(logicalIndex, orientation(), Qt::ForegroundRole)))
        text = *brush;
    painter->setPen(text);

    QFont font = this->font();
    const QVariant fontValue = m->headerData(logicalIndex, orientation(), Qt::FontRole);
    if (fontValue.isValid() && fontValue.canConvert<QFont>())
        font = qvariant_cast<QFont>(fontValue);
    painter->setFont(font);

    const QVariant alignValue = m->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
    const Qt::Alignment alignment = alignValue.isValid()
        ? Qt::Alignment(alignValue.toInt())
        : (horizontal ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignVCenter);

    const bool sorted = horizontal && isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    const QRect textRect = sectionTextRect(rect, logicalIndex);
    const QString label = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QString elided = QFontMetrics(font).elidedText(label, Qt::ElideRight, textRect.width());
    // The painter starts with the application's direction: the label follows the header's own, as the
    // rectangle it is drawn in does.
    painter->setLayoutDirection(layoutDirection());
    painter->drawText(textRect, int(QStyle::visualAlignment(layoutDirection(), alignment)), elided);

    if (sorted) {
        const qreal x = layoutDirection() == Qt::RightToLeft ? rect.left() + 12 : rect.right() - 12;
        const qreal cy = (rect.top() + rect.bottom()) / 2 + 0.5;
        const qreal dir = sortIndicatorOrder() == Qt::DescendingOrder ? 1.0 : -1.0;
        QPainterPath chevron;
        chevron.moveTo(x - 3.5, cy - 1.5 * dir);
        chevron.lineTo(x, cy + 2 * dir);
        chevron.lineTo(x + 3.5, cy - 1.5 * dir);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(text, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(chevron);
    }
    painter->restore();
}

DataGridCellDelegate::DataGridCellDelegate(DataGrid *grid)
    : QStyledItemDelegate(grid)
    , grid(grid)
{
}

DataGridCellDelegate::~DataGridCellDelegate() = default;

QSize DataGridCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The content is painted 12 px in from either side of the cell.
    size.setWidth(size.width() + 2 * kDataGridCellPadding);
    const int row = grid ? velora::detail::grownHeight(kDataGridRowHeight, *grid, Typography::FontRole::Body)
                         : kDataGridRowHeight;
    size.setHeight(std::max(size.height(), row));
    return size;
}

void DataGridCellDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!painter || !grid || !index.isValid())
        return;
    const VeloraElement::Colors &colors = grid->themeColorsRef();
    const QItemSelectionModel *selection = grid->selectionModel();
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const bool rowSelected = selection && grid->selectionBehavior() == QAbstractItemView::SelectRows
        && selection->isRowSelected(index.row(), index.parent());
    const bool hovered = enabled && grid->d_ptr->hoveredRow == index.row();
    const QRect &r = option.rect;

    // The model is asked each role once per paint: a model in Python answers every question through the
    // interpreter, and a live grid repaints its changed cells many times a second. Where the content is
    // drawn, the style option asks for all of them, the fill's and the ink's included; elsewhere only
    // those two are needed.
    const QRect contentRect = r.adjusted(kDataGridCellPadding, 0, -kDataGridCellPadding, 0);
    std::optional<QStyleOptionViewItem> content;
    std::optional<QColor> modelFill;
    std::optional<QColor> modelInk;
    if (grid->d_ptr->exposedCells.shows(contentRect)) {
        content.emplace(option);
        initStyleOption(&*content, index);
        if (content->backgroundBrush.style() != Qt::NoBrush)
            modelFill = content->backgroundBrush.color();
        // A model's foreground lands in the text role of every group, where the grid's own palette has
        // one colour for enabled and another for disabled text.
        const QPalette &own = option.palette;
        const QBrush &ink = content->palette.brush(QPalette::Active, QPalette::Text);
        const bool inkGiven = ink != own.brush(QPalette::Active, QPalette::Text)
            || content->palette.brush(QPalette::Disabled, QPalette::Text)
                != own.brush(QPalette::Disabled, QPalette::Text);
        if (inkGiven && ink.style() != Qt::NoBrush)
            modelInk = ink.color();
    } else {
        std::array<QModelRoleData, 2> roles { QModelRoleData(Qt::BackgroundRole),
            QModelRoleData(Qt::ForegroundRole) };
        index.multiData(roles);
        modelFill = modelBrushColor(roles[0].data());
        modelInk = modelBrushColor(roles[1].data());
    }
    const QColor fill
        = modelFill.value_or(grid->d_ptr->backgroundVisible ? colors.bgLayer : QColor(Qt::transparent));
    const QColor text = modelInk.value_or(enabled ? colors.textPrimary : colors.textDisabled);

    painter->save();
    // Pixels kept beneath the overlay bars are drawn already where this cell meets them; a fill that does
    // not cover them would lay itself over them a second time.
    if (const QRegion &cells = grid->d_ptr->barBands->cellRegion(); fill.alpha() != 255 && !cells.isEmpty())
        painter->setClipRegion(cells, Qt::IntersectClip);
    painter->fillRect(r, fill);
    // A selected row and the row under the pointer are told apart by their fills, the selection's the
    // stronger one (the selection's fill laid over the hover's): a selected row under the pointer still
    // reads as selected.
    const bool selected = enabled && (option.state.testFlag(QStyle::State_Selected) || rowSelected);
    const QColor selectionFill = selected ? velora::detail::selectedRowFill(colors) : QColor();
    if (selected)
        painter->fillRect(r, selectionFill);
    else if (hovered)
        painter->fillRect(r, colors.subtleSecondary);

    // The one-pixel rule from left to right on the bottom row, filled as the pixels it covers: stroking
    // it as a line costs as much as the cell's text on every scrolled frame.
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colors.strokeDivider);

    // A scroll step repaints the band beneath the overlay bar along the cells' far edge, where no
    // content is drawn: the text and icon, the costly part of a cell, are left out where they do not show.
    if (content) {
        content->state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Selected);
        content->backgroundBrush = Qt::NoBrush;
        // The palette is edited only where it would not give the text colour already: a copy of it per
        // cell costs more than the rest of the cell's fills.
        const QPalette::ColorGroup group = !enabled ? QPalette::Disabled
            : content->state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                             : QPalette::Inactive;
        if (content->palette.color(group, QPalette::Text) != text
            || content->palette.color(group, QPalette::WindowText) != text) {
            for (const QPalette::ColorGroup each :
                { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
                content->palette.setColor(each, QPalette::Text, text);
                content->palette.setColor(each, QPalette::WindowText, text);
            }
        }
        content->rect = contentRect;
        // Drawn from the prepared option directly: the base paint() would initialise it again from the
        // model and bring back the model's background over the hover and selection fill.
        QStyle *style = content->widget ? content->widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &*content, painter, content->widget);
    }

    // The accent pill at the leading edge marks a selection: a selected row's in its first shown
    // column, a cell selected on its own (items or columns) in the cell. The shared fill alone stands
    // barely apart from the hover's and the page's, and a selected cell read as a hovered row.
    const bool cellSelected = !rowSelected && option.state.testFlag(QStyle::State_Selected);
    bool marked = cellSelected;

    // Where the fills are lost on the grid's surface (high contrast), a row under the pointer or
    // selected as a whole is outlined across its cells, and a cell selected by itself on its own.
    const VeloraElement::Theme theme = grid->effectiveTheme();
    const QColor rowOutline = rowSelected && enabled
        ? velora::detail::stateOutline(colors, theme, selectionFill, colors.bgLayer)
        : hovered ? velora::detail::stateOutline(colors, theme, colors.subtleSecondary, colors.bgLayer)
                  : QColor();
    std::pair<int, int> ends { -1, -1 };
    if (rowSelected || rowOutline.isValid())
        ends = shownEndColumns(grid);
    if (rowSelected && grid->horizontalHeader())
        marked = ends.first == index.column();
    if (rowOutline.isValid()) {
        paintCellOutline(*painter, r, rowOutline, ends.first == index.column(), ends.second == index.column(),
            grid->layoutDirection());
    }
    if (cellSelected && enabled) {
        if (const QColor outline = velora::detail::stateOutline(colors, theme, selectionFill, colors.bgLayer);
            outline.isValid())
            paintCellOutline(*painter, r, outline, true, true, grid->layoutDirection());
    }

    if (marked) {
        const int x = grid->layoutDirection() == Qt::RightToLeft ? r.right() - 6 : r.left() + 4;
        const int cy = (r.top() + r.bottom()) / 2;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(velora::detail::selectionMarkColor(colors, enabled));
        painter->drawRoundedRect(QRectF(x, cy - 8, 3, 16), 1.5, 1.5);
    }

    painter->restore();
}

DataGridFrameOverlay::DataGridFrameOverlay(DataGrid *grid)
    : QWidget(grid)
    , grid(grid)
{
}

DataGridFrameOverlay::~DataGridFrameOverlay() = default;

void DataGridFrameOverlay::paintEvent(QPaintEvent *event)
{
    if (!grid || parentWidget() != grid || !grid->isBorderVisible())
        return;
    QPainter painter(this);
    paintDataGridFrame(painter, grid, size(), event->region());
}

int dataGridFrameCornerReach(const DataGrid *grid)
{
    // The arcs end where the straight runs start, one pixel in from the radius.
    return std::max(0, grid->themeRadius().control) + 2;
}

void paintDataGridFrame(QPainter &painter, const DataGrid *grid, const QSize &size, const QRegion &region)
{
    const int w = size.width();
    const int h = size.height();
    const int radius = std::clamp(grid->themeRadius().control, 0, std::min(w, h) / 2);
    const QColor stroke = grid->themeColorsRef().strokeCard;
    // The outline of the rounded rectangle (0.5, 0.5, w - 1, h - 1), one pixel wide: its straight runs
    // cover whole pixels and are filled as such, and only the corner arcs go through the stroker, which
    // would otherwise walk the whole outline each time a scrolled viewport repaints beneath the frame.
    fillExposed(painter, region, QRect(radius, 0, std::max(0, w - 2 * radius), 1), stroke);
    fillExposed(painter, region, QRect(radius, h - 1, std::max(0, w - 2 * radius), 1), stroke);
    fillExposed(painter, region, QRect(0, radius, 1, std::max(0, h - 2 * radius)), stroke);
    fillExposed(painter, region, QRect(w - 1, radius, 1, std::max(0, h - 2 * radius)), stroke);
    if (radius <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(stroke, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    const qreal d = 2.0 * radius;
    const qreal right = w - 0.5 - d;
    const qreal bottom = h - 0.5 - d;
    // Each arc goes through the stroker, clipped or not: only those whose corner the paint reaches.
    const int reach = radius + 2;
    const auto arc = [&](const QRectF &bounds, int start, const QPoint &corner) {
        if (region.intersects(QRect(corner, QSize(reach, reach))))
            painter.drawArc(bounds, start, 90 * 16);
    };
    arc(QRectF(0.5, 0.5, d, d), 90 * 16, QPoint(0, 0));
    arc(QRectF(right, 0.5, d, d), 0, QPoint(w - reach, 0));
    arc(QRectF(0.5, bottom, d, d), 180 * 16, QPoint(0, h - reach));
    arc(QRectF(right, bottom, d, d), 270 * 16, QPoint(w - reach, h - reach));
}

} // namespace velora::collections::detail
