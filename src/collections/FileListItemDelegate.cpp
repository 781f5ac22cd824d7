/*
 * Paints the file rows and feeds the height each one needs back into the list's layout. A row
 * starts at the default height; paint() wraps its texts, learns how tall they are and hands the
 * result to rememberHeight(). A changed height queues one flushHeights(), which asks the view for
 * a new layout, and sizeHint() then answers from the remembered value. Heights, hover and press
 * state and running transitions live in the view's private object and refer to rows by persistent
 * index, so they follow a row when others are inserted or removed.
 */
#include "collections/FileListView_p.h"

#include "collections/ItemRowLook_p.h"
#include "core/IconCatalog.h"
#include "core/StateColors_p.h"

#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include <cmath>

namespace velora::collections {

namespace {

// Also what a missing entry in rowHeights means: sizeHint() falls back to it, paint() never goes
// below it and rememberHeight() stores only heights that differ from it.
constexpr int kDefaultRowHeight = 64;

const QString kDocumentGlyph = QStringLiteral("ic_velora_document_20_regular");
const QString kReadyGlyph = QStringLiteral("ic_velora_checkmark_circle_12_regular");
const QString kUploadingGlyph = QStringLiteral("ic_velora_arrow_upload_16_regular");
const QString kRejectedGlyph = QStringLiteral("ic_velora_error_circle_12_regular");
const QString kRemoveGlyph = QStringLiteral("ic_velora_dismiss_16_regular");
const QString kRetryGlyph = QStringLiteral("ic_velora_arrow_clockwise_16_regular");

QColor withAlphaScaled(QColor color, double factor)
{
    color.setAlphaF(float(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return color;
}

} // namespace

namespace detail {

double layoutText(QTextLayout &layout, double width, double minimumLineHeight, Qt::LayoutDirection direction)
{
    if (layout.text().isEmpty())
        return 0.0;
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double y = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        const double box = std::max(double(line.height()), minimumLineHeight);
        line.setPosition(QPointF(0.0, y + (box - line.height()) / 2.0));
        y += box;
    }
    layout.endLayout();
    return y;
}

} // namespace detail

FileListItemDelegate::FileListItemDelegate(FileListView *view)
    : QStyledItemDelegate(view)
    , view(view)
{
}

FileListItemDelegate::~FileListItemDelegate() = default;

// Measures no text, so laying out a long list stays cheap; a row's true height is known only once
// paint() has seen it.
QSize FileListItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int width = std::max(view->viewport()->width(), 1);
    const FileListViewPrivate *d = view->d_ptr.get();
    // Most rows keep the default height; skip the persistent-index lookup while nothing is remembered.
    if (!d || d->rowHeights.isEmpty())
        return QSize(width, kDefaultRowHeight);
    const int height = d->rowHeights.value(QPersistentModelIndex(index), kDefaultRowHeight);
    return QSize(width, height);
}

void FileListItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    FileListViewPrivate *d = view->d_ptr.get();
    if (!painter || !d || index.row() < 0 || index.column() < 0 || !index.model())
        return;

    const VeloraElement::Colors &colors = view->themeColorsRef();
    const double radius = view->themeRadius().control;
    const Qt::LayoutDirection direction = view->layoutDirection();
    const bool rtl = direction == Qt::RightToLeft;
    const QRect R = option.rect;
    const RowGeometry g = detail::rowGeometry(QRectF(R), index, direction);
    const QRectF &T = g.text;

    QString name = index.data(Qt::DisplayRole).toString();
    QString meta = index.data(FileListView::MetadataRole).toString();
    if (meta.isEmpty())
        meta = detail::statusText(index);
    const FileListView::Status status = detail::fileStatus(index);
    const bool enabled = detail::commandEnabled(view, index);
    const QPersistentModelIndex row(index);

    const VeloraElement::FontStyle bodyStyle = view->themeFont(Typography::FontRole::Body);
    const VeloraElement::FontStyle captionStyle = view->themeFont(Typography::FontRole::Caption);
    QTextLayout nameLayout(name, bodyStyle.toQFont());
    QTextLayout metaLayout(meta, captionStyle.toQFont());
    const double nameHeight = detail::layoutText(nameLayout, T.width(), bodyStyle.lineHeight, direction);
    const double metaHeight
        = detail::layoutText(metaLayout, std::max(T.width() - 16, 1.0), captionStyle.lineHeight, direction);

    const double gap = (nameHeight > 0 && metaHeight > 0) ? 2.0 : 0.0;
    const double metaTop = T.y() + nameHeight + gap;
    // Centred on the first metadata line: with a line height of 16 the glyph starts 2 pixels below
    // metaTop. The metadata text is 16 narrower than the text area, which leaves room for the 12
    // pixel glyph and a gap of 4 on either side of the layout direction.
    const QRectF statusRect(
        rtl ? T.x() + T.width() - 12 : T.x(), metaTop + (captionStyle.lineHeight - 12) / 2.0, 12, 12);
    const QPointF metaOrigin(rtl ? T.x() : T.x() + 16, metaTop);

    const bool uploading = status == FileListView::Status::Uploading;
    // Adds 24 pixels to the texts and, while uploading, 7 for the progress bar (a gap of 4 and a
    // track of 3), then rounds up to a multiple of 4. A name of 20 with metadata of 16 gives 20 +
    // 2 + 16 + 24 = 62, so 64; uploading makes it 69, so 72.
    const double block = nameHeight + gap + metaHeight + 24 + (uploading ? 7 : 0);
    const int height = std::max(kDefaultRowHeight, 4 * int(std::ceil(block / 4.0)));
    d->rememberHeight(row, height);

    painter->save();
    // The row may still be laid out at an older, smaller height, so the clip keeps its text off
    // the neighbouring rows.
    painter->setClipRect(R, Qt::ReplaceClip);
    painter->setRenderHint(QPainter::Antialiasing);

    const QRectF plate(R.x(), R.y() + 1, R.width(), R.height() - 2);
    // What lies beneath the row's buttons: the plate as drawn over the view's surface.
    QColor beneathButtons = colors.bgLayer;
    if (enabled) {
        const QStyle::State state = option.state;
        const bool over = state & QStyle::State_MouseOver;
        const bool sunken = state & QStyle::State_Sunken;
        const bool selected = state & QStyle::State_Selected;
        QColor token = colors.subtleSecondary;
        // Selected, or pressed under the pointer, the plate shows at full strength. Otherwise it
        // follows the hover: full on the hovered row, absent elsewhere, in between while a
        // transition runs.
        bool hoverEmphasis = true;
        if (over && sunken) {
            token = colors.subtleTertiary;
            hoverEmphasis = false;
        } else if (over && selected) {
            hoverEmphasis = false;
        } else if (!over && selected) {
            hoverEmphasis = false;
        } else if (!over && sunken) {
            token = colors.subtleTertiary;
        }
        QColor fill = token;
        double emphasis = 1.0;
        if (hoverEmphasis) {
            // A running transition is asked before the hovered row, so a row the pointer has just
            // left can fade out instead of losing its plate at once.
            const auto running = d->hoverTransitions.constFind(row);
            if (running != d->hoverTransitions.cend()) {
                emphasis = running->value(d->clock.elapsed());
                fill = withAlphaScaled(fill, emphasis);
            } else if (d->hovered != row) {
                emphasis = 0.0;
                fill.setAlpha(0);
            }
        }
        if (fill.alpha() > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(plate, radius, radius);
            // The outline that stands in for a fill lost on the surface fades with the hover.
            velora::detail::paintStateOutline(*painter, plate, radius, *view, token, colors.bgLayer, emphasis);
            beneathButtons = velora::detail::blendedOver(fill, colors.bgLayer);
        }
    }

    painter->setPen(enabled ? colors.textSecondary : colors.textDisabled);
    Typography::Icons::paintGlyph(*painter, g.icon, kDocumentGlyph, 20, Qt::AlignCenter);

    if (nameHeight > 0) {
        painter->setPen(enabled ? colors.textPrimary : colors.textDisabled);
        nameLayout.draw(painter, T.topLeft());
    }
    if (metaHeight > 0) {
        QColor metaColor = colors.textDisabled;
        if (enabled)
            metaColor
                = status == FileListView::Status::Rejected ? colors.systemCritical : colors.textSecondary;
        painter->setPen(metaColor);
        metaLayout.draw(painter, metaOrigin);
    }

    QString statusGlyph = kReadyGlyph;
    QColor statusColor = colors.systemSuccess;
    if (uploading) {
        const QRectF track(T.x(), metaTop + metaHeight + 4, T.width(), 3);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colors.controlAltSecondary);
        painter->drawRoundedRect(track, 1.5, 1.5);
        double progress = detail::fileProgress(index);
        // While a glide runs, the bar shows its intermediate value, not the model's;
        // paintedProgress keeps what was really drawn.
        const auto running = d->progressTransitions.constFind(row);
        if (running != d->progressTransitions.cend())
            progress = running->value(d->clock.elapsed());
        d->paintedProgress.insert(row, progress);
        const double fillWidth = progress * track.width();
        if (fillWidth > 0) {
            const QRectF fill(
                rtl ? track.right() - fillWidth : track.x(), track.y(), fillWidth, track.height());
            painter->setBrush(enabled ? colors.accentDefault : colors.accentDisabled);
            painter->drawRoundedRect(fill, 1.5, 1.5);
        }
        statusGlyph = kUploadingGlyph;
        statusColor = colors.textSecondary;
    } else if (status == FileListView::Status::Rejected) {
        statusGlyph = kRejectedGlyph;
        statusColor = colors.systemCritical;
    }
    painter->setPen(enabled ? statusColor : colors.textDisabled);
    Typography::Icons::paintGlyph(*painter, statusRect, statusGlyph, 12, Qt::AlignCenter);

    const bool rowHovered = d->hovered == row;
    const bool rowPressed = d->pressed == row;
    // Draws nothing for an empty rectangle. The held look needs the same action to be both pressed
    // and under the pointer on this row, so a held button loses its plate once hoveredAction moves
    // off it.
    const auto button = [&](const QRectF &rect, FileAction action, const QString &glyph) {
        if (rect.width() <= 0 || rect.height() <= 0)
            return;
        if (rowHovered && enabled && d->hoveredAction == action) {
            painter->setPen(Qt::NoPen);
            const bool held = rowPressed && d->pressedAction == action;
            const QColor fill = held ? colors.subtleTertiary : colors.subtleSecondary;
            painter->setBrush(fill);
            painter->drawRoundedRect(rect, radius, radius);
            // A fill the plate beneath takes as well (high contrast) shows the button by its outline.
            velora::detail::paintStateOutline(*painter, rect, radius, *view, fill, beneathButtons);
        }
        painter->setPen(enabled ? colors.textSecondary : colors.textDisabled);
        Typography::Icons::paintGlyph(*painter, rect, glyph, 16, Qt::AlignCenter);
    };
    button(g.remove, FileAction::Remove, kRemoveGlyph);
    button(g.retry, FileAction::Retry, kRetryGlyph);
    // The keyboard focus indicator is the list's, drawn over the current row.
    painter->restore();
}

// Called from paint(), so an unchanged height must return early: otherwise every paint would ask
// for a layout, which paints again. Going back to the default height erases the entry but still
// counts as a change that needs a layout.
void FileListViewPrivate::rememberHeight(const QPersistentModelIndex &row, int height)
{
    const auto it = rowHeights.find(row);
    if (it != rowHeights.end()) {
        if (it.value() == height)
            return;
        if (height == kDefaultRowHeight)
            rowHeights.erase(it);
        else
            it.value() = height;
    } else {
        if (height == kDefaultRowHeight)
            return;
        rowHeights.insert(row, height);
    }
    pendingHeightRows.insert(row);
    // One flush, run from the event loop after painting, serves all the rows whose height changed
    // in the meantime. With q as its context the call is dropped if the view is destroyed first.
    if (!layoutFlushPending) {
        layoutFlushPending = true;
        QTimer::singleShot(0, q, [this] { flushHeights(); });
    }
}

// The flag and the set are cleared first, so a height noted from here on queues a flush of its
// own. One surviving row of the current model is enough, because the scheduled layout covers the
// whole list; rows removed or left over from another model cause none.
void FileListViewPrivate::flushHeights()
{
    layoutFlushPending = false;
    const QSet<QPersistentModelIndex> rows = std::exchange(pendingHeightRows, {});
    QAbstractItemModel *model = q->model();
    for (const QPersistentModelIndex &row : rows) {
        if (row.isValid() && row.model() == model) {
            q->scheduleDelayedItemsLayout();
            return;
        }
    }
}

} // namespace velora::collections
