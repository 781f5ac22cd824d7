/*
 * Lays out, measures and paints tree rows and handles clicks on their chevron and check box.
 * layoutRow() is the one source of positions: paint() draws into its rectangles and editorEvent()
 * tests clicks against them through partsOf(), so picture and click target stay together.
 * sizeHint() adds up the same constants separately and has to change along with layoutRow(). These
 * methods work on a copy of the option completed by initStyleOption(), because the check box, icon
 * and text are known only after that call.
 */
#include "collections/TreeItemDelegate_p.h"

#include "basicinput/ToggleControlSupport_p.h"
#include "collections/ItemRowLook_p.h"
#include "collections/ListViewRowGeometry_p.h"
#include "collections/TreeView.h"
#include "core/IconCatalog.h"
#include "core/LayoutDirection_p.h"
#include "core/Painting_p.h"
#include "core/StateColors_p.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace velora::collections::detail {

namespace {

// Rows as high as a standard button; the parts after the pill from the leading edge: chevron slot,
// check box, decoration, text.
constexpr int kRowHeight = 32;
// The slot is wider than the 12 px glyph, which is centred in it; the slot is also the width of
// the click target.
constexpr int kChevronSlot = 16;
constexpr int kChevronSize = 12;
constexpr int kChevronGap = 4;
constexpr int kCheckSide = 16;
constexpr int kCheckGap = 8;
constexpr int kIconGap = 8;
// Kept free between the text and the trailing edge of the fill.
constexpr int kTextEnd = 8;
constexpr int kDefaultIconSide = 16;

// Rectangles of one row, already mirrored for its direction. A part the row does not have stays a
// null rectangle, which callers test with isEmpty().
struct RowLayout
{
    QRectF fill;
    QRectF pill;
    // Reserved in the tree column for leaf rows too, so that siblings' texts line up. Whether a
    // chevron belongs there needs a separate hasChildren() test.
    QRect chevron;
    QRect check;
    QRect icon;
    QRectF text;
};

// Takes the first usable size of the option, the view and the 16 px default. One bad dimension
// discards the whole size: 24 x 0 falls through to the view's.
QSize decorationSizeOf(const QStyleOptionViewItem &option, const TreeView *view)
{
    QSize size = option.decorationSize;
    if ((size.width() <= 0 || size.height() <= 0) && view)
        size = view->iconSize();
    if (size.width() <= 0 || size.height() <= 0)
        size = QSize(kDefaultIconSide, kDefaultIconSide);
    return size;
}

// The chevron and the accent pill belong to a single column, so they do not repeat along a row
// with several.
bool inTreeColumn(const QModelIndex &index, const TreeView *view)
{
    return view && index.column() == view->treePosition();
}

// The flag is set by initStyleOption(), so the option must have been through it.
bool hasCheck(const QStyleOptionViewItem &option)
{
    return option.features.testFlag(QStyleOptionViewItem::HasCheckIndicator);
}

// Also asks for a real icon, so that an empty one leaves no gap before the text.
bool hasDecoration(const QStyleOptionViewItem &option)
{
    return option.features.testFlag(QStyleOptionViewItem::HasDecoration) && !option.icon.isNull();
}

// Laid out from the leading edge, then placed for the layout direction.
RowLayout layoutRow(const QStyleOptionViewItem &option, const QModelIndex &index, const TreeView *view)
{
    // x walks from the leading edge, and each part present moves it on by its size and gap.
    // Starting at 10 with all parts and a 16 px icon, the chevron lies at 10, the check box at 30,
    // the icon at 54 and the text at 78. Mirroring happens part by part, so x itself is never
    // reversed.
    const QRect &rect = option.rect;
    const Qt::LayoutDirection direction = option.direction;
    RowLayout row;
    row.fill = listRowFillRect(rect);
    row.pill = listRowPillRect(row.fill, direction);
    int x = int(listRowTextLeft(row.fill));
    // Integer division puts an odd pixel below: a 16 px box in a 33 px row has 8 px above it and 9
    // below.
    const auto centred = [&rect](int left, int width, int height) {
        return QRect(left, rect.top() + (rect.height() - height) / 2, width, height);
    };
    if (inTreeColumn(index, view)) {
        row.chevron
            = velora::detail::visualRect(direction, rect, QRect(x, rect.top(), kChevronSlot, rect.height()));
        x += kChevronSlot + kChevronGap;
    }
    if (hasCheck(option)) {
        row.check = velora::detail::visualRect(direction, rect, centred(x, kCheckSide, kCheckSide));
        x += kCheckSide + kCheckGap;
    }
    if (hasDecoration(option)) {
        const QSize size = decorationSizeOf(option, view);
        row.icon = velora::detail::visualRect(direction, rect, centred(x, size.width(), size.height()));
        x += size.width() + kIconGap;
    }
    // In a row too narrow for its parts the text width becomes 0 instead of negative.
    const double right = row.fill.x() + row.fill.width() - kTextEnd;
    row.text = velora::detail::visualRect(
        direction, QRectF(rect), QRectF(x, row.fill.y(), std::max(0.0, right - x), row.fill.height()));
    return row;
}

} // namespace

TreeItemDelegate::TreeItemDelegate(TreeView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{ }

TreeItemDelegate::~TreeItemDelegate() = default;

// Unlike layoutRow(), drops the chevron of a row without children, so a click in its empty slot
// counts as a click on the row.
TreeItemDelegate::Parts TreeItemDelegate::partsOf(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem filled(option);
    initStyleOption(&filled, index);
    const RowLayout row = layoutRow(filled, index, m_view);
    const QAbstractItemModel *model = index.model();
    const bool parent = model && model->hasChildren(index);
    return { parent ? row.chevron : QRect(), row.check };
}

QSize TreeItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The model's size is returned as it is, without the minimum height below.
    if (const QVariant own = index.data(Qt::SizeHintRole); own.isValid())
        return own.toSize();
    QStyleOptionViewItem filled(option);
    initStyleOption(&filled, index);
    // Measured in the selected row's weight, so that selecting a row never elides it.
    const QFontMetrics metrics(selectedItemRowFont(filled.font));
    // Laying out a dummy row at the origin yields the distance from the row's edge to its first
    // part, so the width follows the shared row geometry.
    int width = int(std::ceil(listRowTextLeft(listRowFillRect(QRect(0, 0, 1, 1))))) + kTextEnd + 2;
    // Text and icon each get 8 px of air: a font 28 px high gives a 36 px row, and a 32 px icon
    // raises that to 40.
    int height = std::max(kRowHeight, metrics.height() + 8);
    if (inTreeColumn(index, m_view))
        width += kChevronSlot + kChevronGap;
    if (hasCheck(filled))
        width += kCheckSide + kCheckGap;
    if (hasDecoration(filled)) {
        const QSize icon = decorationSizeOf(filled, m_view);
        width += icon.width() + kIconGap;
        height = std::max(height, icon.height() + 8);
    }
    width += metrics.horizontalAdvance(filled.text);
    return QSize(width, height);
}

void TreeItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!painter || !index.isValid() || !index.model() || !m_view)
        return;
    QStyleOptionViewItem filled(option);
    initStyleOption(&filled, index);
    const VeloraElement::Colors &colors = m_view->themeColorsRef();
    const double radius = m_view->themeRadius().control;
    const bool enabled = filled.state.testFlag(QStyle::State_Enabled);
    const bool selected = filled.state.testFlag(QStyle::State_Selected);
    const bool rightToLeft = filled.direction == Qt::RightToLeft;
    const RowLayout row = layoutRow(filled, index, m_view);

    painter->save();
    // The view's painter starts with the application's direction; texts follow the row's.
    painter->setLayoutDirection(filled.direction);
    painter->setRenderHints(
        QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    paintItemRowState(*painter, row.fill, radius, *m_view, filled.state);
    // The fill alone barely parts a selected row from the page and from a hovered row: the accent pill
    // marks it, unless the view's own pill travels to it.
    if (selected && inTreeColumn(index, m_view) && !m_view->selectionIndicatorVisible()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(velora::detail::selectionMarkColor(colors, enabled));
        painter->drawRoundedRect(row.pill, kListPillThickness / 2, kListPillThickness / 2);
    }

    if (!row.chevron.isEmpty() && index.model()->hasChildren(index)) {
        // Pointing along the row when closed, down when open, turning as the view reveals the subtree.
        const double turn = 90.0 * m_view->chevronRotation(index) * (rightToLeft ? -1 : 1);
        // The glyph turns about the centre of its slot, so the origin moves there first. A
        // right-pointing chevron turned by 90 degrees points down; the left-pointing one of a
        // right-to-left row needs -90 to do the same.
        painter->save();
        painter->setPen(enabled ? colors.textPrimary : colors.textDisabled);
        painter->translate(QRectF(row.chevron).center());
        painter->rotate(turn);
        const QRectF square(-kChevronSlot / 2.0, -kChevronSlot / 2.0, kChevronSlot, kChevronSlot);
        Typography::Icons::paintGlyph(*painter, square,
            rightToLeft ? Typography::Icons::ChevronLeft : Typography::Icons::ChevronRight, kChevronSize);
        painter->restore();
    }

    if (!row.check.isEmpty()) {
        const Qt::CheckState state = filled.checkState;
        const bool hovered = filled.state.testFlag(QStyle::State_MouseOver);
        // A partly checked box gets the colours of a checked one; the two differ in the glyph, a
        // hyphen instead of a check mark.
        const auto [boxFill, border, mark]
            = basicinput::detail::indicatorColors(colors, enabled, state != Qt::Unchecked, false, hovered);
        const QRectF box(row.check);
        painter->setPen(Qt::NoPen);
        painter->setBrush(boxFill);
        painter->drawRoundedRect(box, radius, radius);
        if (border.isValid()) {
            painter->setPen(QPen(border, 1.0));
            painter->setBrush(Qt::NoBrush);
            // A 1 px pen is centred on its path, so moving the path in by half a pixel keeps the
            // whole border inside the box.
            painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        }
        if (state != Qt::Unchecked) {
            painter->setPen(mark);
            Typography::Icons::paintGlyph(*painter, box,
                state == Qt::Checked ? Typography::Icons::CheckMark : Typography::Icons::Hyphen, 12);
        }
    }

    if (!row.icon.isEmpty()) {
        const qreal dpr
            = std::max<qreal>(1.0, painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
        const QPixmap pixmap = painting::detail::stateIconPixmap(
            filled.icon, row.icon.size(), dpr, enabled, enabled ? colors.textPrimary : colors.textDisabled);
        // The target is in logical pixels and the source in the pixmap's own, so a 32 px pixmap
        // fills a 16 px icon at ratio 2.
        painter->drawPixmap(QRectF(row.icon), pixmap, QRectF(pixmap.rect()));
    }

    // The selected font can be wider, so the text is elided with the metrics of the font actually
    // drawn.
    const QFont font = selected ? selectedItemRowFont(filled.font) : filled.font;
    painter->setFont(font);
    painter->setPen(enabled ? colors.textPrimary : colors.textDisabled);
    const QFontMetricsF metrics(font);
    const QString elided = metrics.elidedText(filled.text, Qt::ElideRight, int(row.text.width() + 0.5));
    const double offset = painting::detail::steadyBaselineOffset(metrics, row.fill);
    // visualAlignment() resolves the side for the row's direction and marks it absolute; the
    // painter, set to the same direction, does not flip it again.
    painter->drawText(row.text.translated(0, offset),
        int(QStyle::visualAlignment(filled.direction, Qt::AlignLeft | Qt::AlignVCenter)), elided);
    painter->restore();
}

// Returning true consumes the event; false leaves it to the view, which can then select the row.
// Press and double-click on a chevron or toggling check box are consumed without effect and the
// release acts, so a double-click on a chevron toggles it twice.
bool TreeItemDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The base would look for the check box where the style would draw it, not where it is drawn here.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !m_view || !model || !index.isValid())
        return false;
    const Parts parts = partsOf(option, index);
    const QPoint at = mouse->position().toPoint();
    if (parts.chevron.contains(at)) {
        if (type == QEvent::MouseButtonRelease)
            m_view->toggleExpanded(index);
        return true;
    }
    const Qt::ItemFlags flags = model->flags(index);
    // A box that is not user-checkable, or whose item is disabled, behaves like the rest of the
    // row.
    if (!parts.check.contains(at) || !flags.testFlag(Qt::ItemIsUserCheckable)
        || !flags.testFlag(Qt::ItemIsEnabled))
        return false;
    // Where the selection checks rows, a click on the box selects the row and the selection checks it.
    const SelectionMode mode = m_view->selectionMode();
    if (mode == SelectionMode::Multiple || mode == SelectionMode::Extended)
        return false;
    if (type != QEvent::MouseButtonRelease)
        return true;
    const auto state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    // Without tristate, a partly checked box becomes checked. With it, the values 0, 1, 2 cycle:
    // unchecked, partly checked, checked, unchecked.
    Qt::CheckState next = state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    if (flags.testFlag(Qt::ItemIsUserTristate))
        next = Qt::CheckState((int(state) + 1) % 3);
    // A model that refuses the change makes this false, so the release is not reported as handled.
    return model->setData(index, next, Qt::CheckStateRole);
}

} // namespace velora::collections::detail
