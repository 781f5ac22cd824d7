/*
 * Places a model's rows left to right in bands that wrap at the viewport's width, and maps the
 * cached rectangles to the viewport for painting, hit testing and scrolling. A change goes through
 * invalidateFlowLayout(), which marks the layout dirty and queues one syncVeloraScrollBar(). The
 * measuring itself happens in ensureLayout(), on the next query or sync, whichever comes first.
 * Cached geometry is in unscrolled, unmirrored content coordinates; scroll offset and
 * right-to-left mirroring enter only in the conversion functions. The flags layoutRunning,
 * painting and scrollSyncRunning keep these steps from re-entering each other when model or
 * delegate code calls back into the view.
 */
#include "collections/FlowView.h"

#include "collections/FlowViewAccessibility_p.h"
#include "collections/FlowView_p.h"
#include "core/Logging.h"
#include "core/SaturatedArithmetic_p.h"
#include "core/ScreenExtent_p.h"
#include "scrolling/OverscrollController.h"
#include "scrolling/ScrollBar.h"

#include <QtCore/QPointer>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <utility>

namespace velora::collections {

namespace {

// A model that changes itself whenever it is measured would abandon every pass; after this many in a
// row the view keeps its last layout and waits for a change from outside a pass.
constexpr int kAbandonedPassRetries = 3;

// A size with a zero or negative side counts as no answer, which sends itemSizeForIndex() on to
// its next source.
bool isUsableSize(const QSize &size) { return size.width() > 0 && size.height() > 0; }

} // namespace

FlowViewPrivate::FlowViewPrivate(FlowView *view)
    : ItemViewPrivate(view, view)
    , q(view)
{
    // The flow always fills its viewport and shows no corners around its outline; the outline keeps
    // to whole device pixels at fractional scales.
    frameCorners = FrameCorners::None;
    frameOutline = FrameOutline::FrameOnWholePixels;
}

int FlowViewPrivate::modelRowCount() const
{
    const QAbstractItemModel *model = q->model();
    return model ? model->rowCount(q->rootIndex()) : 0;
}

// An out-of-range row yields an invalid index, so the -1 that rowAt() returns for a miss can be
// passed straight in.
QModelIndex FlowViewPrivate::indexForRow(int row) const
{
    const QAbstractItemModel *model = q->model();
    if (!model || row < 0 || row >= model->rowCount(q->rootIndex()))
        return {};
    return model->index(row, 0, q->rootIndex());
}

// Takes the first usable size from three sources: the model's itemSizeRole, the delegate's size
// hint, then the default size. Each result is clamped. A negative itemSizeRole skips the first
// source.
QSize FlowViewPrivate::itemSizeForIndex(const QModelIndex &index) const
{
    if (index.isValid() && itemSizeRole >= 0) {
        const QVariant value = index.data(itemSizeRole);
        if (value.canConvert<QSize>()) {
            const QSize size = value.toSize();
            if (isUsableSize(size))
                return clampedItemSize(size);
        }
    }
    if (index.isValid()) {
        if (QAbstractItemDelegate *delegate = q->itemDelegate()) {
            QStyleOptionViewItem option;
            q->initViewItemOption(&option);
            option.font = q->font();
            // Delegates that derive their hint from the option's rectangle, for instance to wrap
            // text, see the default item size here.
            option.rect = QRect(QPoint(0, 0), defaultItemSize);
            const QSize hint = delegate->sizeHint(option, index);
            if (isUsableSize(hint))
                return clampedItemSize(hint);
        }
    }
    return clampedItemSize(defaultItemSize);
}

// Fills in missing sides, then applies the minimum and after it the maximum, so the maximum wins
// when they conflict. With a minimum of 100 by 50 and a maximum of 150 by 60, a 200 by 40 item
// becomes 200 by 50 and then 150 by 50. A limit takes effect only if both its sides are set:
// non-negative for the minimum, positive for the maximum.
QSize FlowViewPrivate::clampedItemSize(QSize size) const
{
    if (size.width() <= 0)
        size.setWidth(defaultItemSize.width());
    if (size.height() <= 0)
        size.setHeight(defaultItemSize.height());
    if (minimumItemSize.width() >= 0 && minimumItemSize.height() >= 0) {
        size.setWidth(std::max({ size.width(), minimumItemSize.width(), 1 }));
        size.setHeight(std::max({ size.height(), minimumItemSize.height(), 1 }));
    }
    if (maximumItemSize.width() > 0 && maximumItemSize.height() > 0) {
        size.setWidth(std::min(size.width(), maximumItemSize.width()));
        size.setHeight(std::min(size.height(), maximumItemSize.height()));
    }
    return size;
}

detail::FlowBandCursor FlowViewPrivate::bandCursor() const
{
    const QMargins &m = contentMargins;
    const int width = q->viewport()->width();
    detail::FlowBandCursor cursor;
    cursor.left = m.left();
    // At least one pixel of width remains even when the margins exceed the viewport. A width of
    // 300 with margins of 10 gives the limit 290; a width of 15 gives 11.
    cursor.limit = m.left() + std::max(1, width - m.left() - m.right());
    cursor.horizontalSpacing = horizontalSpacing;
    cursor.verticalSpacing = verticalSpacing;
    cursor.x = m.left();
    cursor.bandTop = m.top();
    cursor.widestRight = m.left();
    return cursor;
}

// Brings the cached rectangles, bands and content size up to date if they are dirty. The pass
// collects its results in local lists and stores them only if no invalidation came in between, so
// an abandoned pass leaves the previous layout whole. Callers must therefore allow for layoutDirty
// still being set afterwards.
void FlowViewPrivate::ensureLayout() const
{
    // After too many abandoned passes only a change from outside a pass tries again: every query or
    // repaint measuring the items would otherwise set the model off once more.
    if (!layoutDirty || layoutRunning || painting || abandonedPasses > kAbandonedPassRetries)
        return;
    // Measuring runs model and delegate code that may query the view. Such a nested query returns
    // at once and sees the previous layout.
    const QScopedValueRollback<bool> running(layoutRunning, true);

    // Taken before the first call into the model, so that even a change made by rowCount() is
    // noticed.
    const quint64 generation = layoutGeneration;
    const int n = modelRowCount();
    const QMargins &m = contentMargins;
    const QSize viewportSize = q->viewport()->size();
    detail::FlowBandCursor cursor = bandCursor();

    // Only rows appended at the end can reuse the old layout. With 10 rows laid out and 3 added,
    // validRowCount and rowRects both stand at 10 and the pass starts at row 10. If any earlier
    // row was invalidated, validRowCount is smaller than rowRects and everything is measured
    // again.
    const bool incremental = validRowCount > 0 && rowRects.size() == validRowCount && validRowCount <= n
        && !bands.isEmpty();
    int firstRow = 0;
    int bandFirst = 0;
    if (incremental) {
        const LayoutBand &last = bands.constLast();
        firstRow = validRowCount;
        bandFirst = last.firstRow;
        // Reopens the last band, since the new rows may still fit beside its items. If the last
        // item's right() is 109 and the spacing 8, the next one starts at 118.
        cursor.bandTop = last.top;
        cursor.bandHeight = last.bottom - last.top + 1;
        cursor.x = rowRects.at(validRowCount - 1).right() + 1 + horizontalSpacing;
        cursor.widestRight = contentWidth - m.right();
    }

    QList<QRect> newRects;
    QList<LayoutBand> newBands;
    newRects.reserve(n - firstRow);

    // The first three abandoned passes in a row queue another try. The fourth logs the warning,
    // and from then on ensureLayout() refuses until an invalidation from outside a pass resets the
    // count.
    const auto abandon = [this] {
        ++abandonedPasses;
        if (abandonedPasses <= kAbandonedPassRetries) {
            scheduleLayoutUpdate();
            q->viewport()->update();
        } else if (abandonedPasses == kAbandonedPassRetries + 1) {
            qCWarning(logging::layoutCategory(),
                "FlowView: the model changed while its items were measured, %d passes in a row; keeping the "
                "previous layout",
                abandonedPasses);
        }
    };

    for (int row = firstRow; row < n; ++row) {
        const QSize size = itemSizeForIndex(indexForRow(row));
        // Checked after every measured item, because the rows still to come may no longer be the
        // ones that were counted.
        if (layoutGeneration != generation) {
            abandon();
            return;
        }
        if (cursor.opensBand(size.width())) {
            // Bands store an exclusive end row but an inclusive bottom: a band with top 10 and
            // height 64 ends at 73.
            newBands.append({ bandFirst, row, cursor.bandTop, cursor.bandTop + cursor.bandHeight - 1 });
            cursor.nextBand();
            bandFirst = row;
        }
        newRects.append(cursor.place(size));
    }
    if (n > 0)
        newBands.append({ bandFirst, n, cursor.bandTop, cursor.bandTop + cursor.bandHeight - 1 });
    // Also covers a model without rows, for which the loop and its check never ran.
    if (layoutGeneration != generation) {
        abandon();
        return;
    }

    if (incremental) {
        rowRects.append(newRects);
        // The first new band begins at the reopened band's first row and so replaces it. Keeping
        // both would list its rows twice.
        bands.removeLast();
        bands.append(newBands);
    } else {
        rowRects = std::move(newRects);
        bands = std::move(newBands);
    }
    // The bottom is inclusive, hence the added one: a last band ending at 73 with a bottom margin
    // of 10 gives a height of 84.
    const int height = bands.isEmpty() ? m.top() + m.bottom() : bands.constLast().bottom + 1 + m.bottom();
    contentHeight = std::max(height, viewportSize.height());
    contentWidth = std::max(cursor.widestRight + m.right(), viewportSize.width());
    layoutDirty = false;
    validRowCount = n;
    abandonedPasses = 0;
    // A pass started by a mere query leaves the scroll range outdated, so a sync is queued. When
    // the sync itself asked for the pass, it sets the range right afterwards.
    if (!scrollSyncRunning)
        scheduleLayoutUpdate();
}

// Marks the layout stale from fromRow on. Raising the generation is what makes a running pass give
// up. The valid row count only shrinks here, so invalidating from 20 and then from 5 before the
// next pass keeps 5.
void FlowViewPrivate::invalidateFlowLayout(int fromRow)
{
    ++layoutGeneration;
    layoutDirty = true;
    validRowCount = std::max(0, std::min(fromRow, validRowCount));
    dropIndicatorRects.clear();
    // A change made while a pass measures the items abandons that pass; the pass decides whether to
    // try again, so that a model changing itself on every measurement cannot keep the loop busy.
    if (layoutRunning)
        return;
    abandonedPasses = 0;
    scheduleLayoutUpdate();
    q->viewport()->update();
}

// Any number of changes in one event loop turn lead to a single sync. The view is the timer's
// context object, so the call is dropped if the view is destroyed first.
void FlowViewPrivate::scheduleLayoutUpdate() const
{
    if (layoutUpdatePending)
        return;
    layoutUpdatePending = true;
    QTimer::singleShot(0, q, [view = q] {
        // Cleared before the sync, so that the sync can queue a further one.
        view->d_ptr->layoutUpdatePending = false;
        view->d_ptr->syncVeloraScrollBar();
    });
}

// Binary search by band bottom, which works because bands are stored from top to bottom. With
// bands at 10 to 73 and 82 to 145, y 73 gives 0 and y 78, in the gap, gives 1. Below the last band
// the result is bands.size(), which callers must check.
int FlowViewPrivate::firstLayoutBandIntersectingY(int y) const
{
    ensureLayout();
    const auto it = std::lower_bound(
        bands.cbegin(), bands.cend(), y, [](const LayoutBand &band, int value) { return band.bottom < value; });
    return int(it - bands.cbegin());
}

// Finds the band first and then scans only its rows. Positions in the spacing between items or
// bands, or in the margins, give -1.
int FlowViewPrivate::rowAt(const QPoint &viewportPos) const
{
    ensureLayout();
    const QPoint p = viewportToContent(viewportPos);
    const int b = firstLayoutBandIntersectingY(p.y());
    if (b >= bands.size())
        return -1;
    const LayoutBand &band = bands.at(b);
    if (p.y() < band.top || p.y() > band.bottom)
        return -1;
    const int end = std::min<int>(band.endRow, rowRects.size());
    for (int row = band.firstRow; row < end; ++row) {
        if (rowRects.at(row).contains(p))
            return row;
    }
    return -1;
}

bool FlowViewPrivate::mirrored() const { return q->isRightToLeft(); }

// Applies the scroll offset, then mirrors for right to left. In a viewport 300 wide, an item at
// left 10 with width 100 appears at left 190. A null rectangle is not mirrored, so it does not
// pick up a position.
QRect FlowViewPrivate::contentToViewport(const QRect &rect) const
{
    QRect shown = rect.translated(-q->horizontalOffset(), -q->verticalOffset());
    if (mirrored() && !shown.isNull())
        shown.moveLeft(q->viewport()->width() - shown.left() - shown.width());
    return shown;
}

// Inverse of contentToViewport() for one pixel: mirrored at width 300, viewport x 190 becomes
// content x 109, the last pixel of an item spanning 10 to 109.
QPoint FlowViewPrivate::viewportToContent(const QPoint &point) const
{
    // A pointer far outside the view stays far outside the content.
    const qint64 x = mirrored() ? qint64(q->viewport()->width()) - 1 - point.x() : qint64(point.x());
    return QPoint(velora::detail::saturatedInt(x + q->horizontalOffset()),
        velora::detail::saturatedInt(qint64(point.y()) + q->verticalOffset()));
}

QRegion FlowViewPrivate::viewportToContent(const QRegion &region) const
{
    if (!mirrored())
        return region.translated(q->horizontalOffset(), q->verticalOffset());
    const int width = q->viewport()->width();
    QRegion content;
    // A translation cannot mirror a region, so each of its rectangles is converted separately.
    for (const QRect &rect : region) {
        content += QRect(width - rect.left() - rect.width() + q->horizontalOffset(),
            rect.top() + q->verticalOffset(), rect.width(), rect.height());
    }
    return content;
}

// A distance has no origin, so mirroring only flips its horizontal sign; width and scroll offset
// play no part.
QPointF FlowViewPrivate::contentToViewportDelta(const QPointF &delta) const
{
    return mirrored() ? QPointF(-delta.x(), delta.y()) : delta;
}

// Hides the native scroll bars, updates the layout, sets the native vertical range from it and
// then lets the chrome follow. The hidden native bar still holds the scroll position.
void FlowViewPrivate::syncVeloraScrollBar()
{
    if (layoutRunning || painting || scrollSyncRunning)
        return;
    const QScopedValueRollback<bool> syncing(scrollSyncRunning, true);
    for (QScrollBar *bar :
        { q->QAbstractScrollArea::horizontalScrollBar(), q->QAbstractScrollArea::verticalScrollBar() }) {
        if (bar) {
            bar->setAttribute(Qt::WA_DontShowOnScreen);
            bar->hide();
        }
    }
    ensureLayout();
    // The pass was refused or abandoned, so the range keeps matching the layout still in use.
    if (layoutDirty)
        return;
    if (QScrollBar *native = q->QAbstractScrollArea::verticalScrollBar()) {
        const int viewportHeight = q->viewport()->height();
        // A content height of 900 in a viewport of 400 gives the range 0 to 500.
        native->setRange(0, std::max(0, contentHeight - viewportHeight));
        native->setPageStep(viewportHeight > 0 ? viewportHeight : 1);
        native->setSingleStep(24);
        // Changing the range emits signals, and a handler may invalidate the layout. The range
        // just set is then outdated and needs another sync.
        if (layoutDirty)
            scheduleLayoutUpdate();
    }
    chrome.sync();
}

// Moves the native bar within its range and reports whether the position changed. At the end of
// the range it returns false without touching the bar.
bool FlowViewPrivate::scrollBy(double delta)
{
    QScrollBar *bar = q->QAbstractScrollArea::verticalScrollBar();
    if (!bar)
        return false;
    const int before = bar->value();
    const int target = std::clamp(detail::scrolledValue(before, delta), bar->minimum(), bar->maximum());
    if (target == before)
        return false;
    // The value change scrolls the viewport's pixels through scrollContentsBy().
    bar->setValue(target);
    syncVeloraScrollBar();
    return true;
}

void FlowViewPrivate::clearModelConnections()
{
    for (const QMetaObject::Connection &connection : std::as_const(modelConnections))
        QObject::disconnect(connection);
    modelConnections.clear();
}

void FlowViewPrivate::onRowsRemovedOrMoved(const QModelIndex &parent)
{
    reorderRowsChanged(parent);
}

// Connects the changes handled here; insertions and data changes arrive through the overridden
// rowsInserted() and dataChanged(). The handlers update the reorder state and the layout before
// they notify accessibility, so a client that queries back meets the new state.
void FlowViewPrivate::connectModelSignals(QAbstractItemModel *model)
{
    if (!model)
        return;
    modelConnections.append(QObject::connect(model, &QAbstractItemModel::layoutChanged, q,
        [this](const QList<QPersistentModelIndex> &parents) {
            reorderLayoutChanged(parents);
            invalidateFlowLayout(0);
            detail::notifyFlowViewModelChanged(q, QAccessibleTableModelChangeEvent::ModelReset);
        }));
    modelConnections.append(QObject::connect(model, &QAbstractItemModel::rowsMoved, q,
        [this](const QModelIndex &source, int, int, const QModelIndex &destination) {
            reorderRowsChanged(source);
            if (destination != source)
                reorderRowsChanged(destination);
            invalidateFlowLayout(0);
            detail::notifyFlowViewModelChanged(q, QAccessibleTableModelChangeEvent::ModelReset);
        }));
    // Announced while the rows still exist, because afterwards they can no longer be looked up in
    // the model.
    modelConnections.append(QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, q,
        [this](const QModelIndex &parent, int first, int last) {
            if (parent == q->rootIndex())
                detail::notifyFlowViewRowsRemoving(q, first, last);
        }));
    modelConnections.append(QObject::connect(model, &QAbstractItemModel::rowsRemoved, q,
        [this](const QModelIndex &parent, int first, int last) {
            reorderRowsChanged(parent);
            // Removals under another parent do not touch the displayed rows, so they neither
            // invalidate the layout nor reach accessibility.
            if (parent == q->rootIndex()) {
                invalidateFlowLayout(0);
                detail::notifyFlowViewRowsRemoved(q, first, last);
            }
        }));
}

FlowView::FlowView(QWidget *parent)
    : QAbstractItemView(parent)
    , d_ptr(std::make_unique<FlowViewPrivate>(this))
{
    detail::ensureFlowViewAccessibilityFactory();
    setObjectName(QStringLiteral("FlowView"));
    setFrameStyle(0);
    setAttribute(Qt::WA_MouseTracking);
    // Mouse events go to the viewport, which needs tracking of its own to report moves without a
    // pressed button.
    viewport()->setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    QAbstractItemView::setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Reordering tracks the mouse itself; Qt's drag and drop stays off.
    setDragEnabled(false);
    setDefaultDropAction(Qt::IgnoreAction);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        Q_EMIT itemClicked(index.row());
    });

    scrolling::OverscrollController::Hooks hooks = d_ptr->overscrollHooks();
    hooks.scrollBy = [this](double delta) { return d_ptr->scrollBy(delta); };
    detail::ItemViewScrollChrome::Options options;
    options.verticalBarName = QStringLiteral("veloraFlowViewScrollBar");
    options.topWidget = d_ptr->createHeaderLabel(QStringLiteral("veloraFlowViewHeader"));
    options.overscrollHooks = std::move(hooks);
    options.syncRequest = [this] { d_ptr->syncVeloraScrollBar(); };
    d_ptr->chrome.install(std::move(options));

    d_ptr->applyThemeStyle();
    d_ptr->updateViewportMargins();
    // Comes last because the layout takes its width from the viewport, whose size depends on the
    // margins set just before.
    d_ptr->syncVeloraScrollBar();
}

FlowView::~FlowView()
{
    d_ptr->clearDragAnimations();
    d_ptr->clearModelConnections();
    QAbstractScrollArea::verticalScrollBar()->disconnect(this);
    // The qualified calls bypass this class's own overrides, which would invalidate the layout and
    // queue a sync for a view being destroyed.
    QAbstractItemView::setItemDelegate(nullptr);
    QAbstractItemView::setModel(nullptr);
}

velora::collections::SelectionMode FlowView::selectionMode() const { return d_ptr->chrome.selectionMode(); }

void FlowView::setSelectionMode(velora::collections::SelectionMode mode)
{
    if (d_ptr->chrome.setSelectionMode(mode))
        Q_EMIT selectionModeChanged();
}

QSize FlowView::defaultItemSize() const { return d_ptr->defaultItemSize; }

void FlowView::setDefaultItemSize(const QSize &size)
{
    // Each side falls back separately: 0 by 80 becomes 120 by 80. The comparison uses the adjusted
    // value, so a request that adjusts to the current size emits nothing.
    const QSize value = velora::detail::boundedExtent(
        QSize(size.width() <= 0 ? 120 : size.width(), size.height() <= 0 ? 64 : size.height()));
    if (d_ptr->defaultItemSize == value)
        return;
    d_ptr->defaultItemSize = value;
    d_ptr->invalidateFlowLayout(0);
    Q_EMIT defaultItemSizeChanged();
}

QSize FlowView::minimumItemSize() const { return d_ptr->minimumItemSize; }

void FlowView::setMinimumItemSize(const QSize &size)
{
    const QSize value = velora::detail::boundedExtent(size, 1);
    if (d_ptr->minimumItemSize == value)
        return;
    d_ptr->minimumItemSize = value;
    d_ptr->invalidateFlowLayout(0);
    Q_EMIT minimumItemSizeChanged();
}

QSize FlowView::maximumItemSize() const { return d_ptr->maximumItemSize; }

void FlowView::setMaximumItemSize(const QSize &requested)
{
    const QSize size = velora::detail::boundedSignedExtent(requested);
    if (d_ptr->maximumItemSize == size)
        return;
    // In clampedItemSize() a maximum with a side at or below zero limits nothing, not even the
    // other side.
    d_ptr->maximumItemSize = size;
    d_ptr->invalidateFlowLayout(0);
    Q_EMIT maximumItemSizeChanged();
}

int FlowView::itemSizeRole() const { return d_ptr->itemSizeRole; }

void FlowView::setItemSizeRole(int role)
{
    if (d_ptr->itemSizeRole == role)
        return;
    // Any negative role turns the lookup off, and sizes then come from the delegate or the
    // default.
    d_ptr->itemSizeRole = role;
    d_ptr->invalidateFlowLayout(0);
    Q_EMIT itemSizeRoleChanged();
}

int FlowView::horizontalSpacing() const { return d_ptr->horizontalSpacing; }

void FlowView::setHorizontalSpacing(int spacing)
{
    spacing = velora::detail::boundedExtent(spacing);
    if (d_ptr->horizontalSpacing == spacing)
        return;
    d_ptr->horizontalSpacing = spacing;
    d_ptr->invalidateFlowLayout(0);
    Q_EMIT horizontalSpacingChanged();
}

int FlowView::verticalSpacing() const { return d_ptr->verticalSpacing; }

void FlowView::setVerticalSpacing(int spacing)
{
    spacing = velora::detail::boundedExtent(spacing);
    if (d_ptr->verticalSpacing == spacing)
        return;
    d_ptr->verticalSpacing = spacing;
    d_ptr->invalidateFlowLayout(0);
    Q_EMIT verticalSpacingChanged();
}

QMargins FlowView::contentMargins() const { return d_ptr->contentMargins; }

void FlowView::setContentMargins(const QMargins &margins)
{
    const QMargins value = velora::detail::boundedExtent(margins);
    if (d_ptr->contentMargins == value)
        return;
    d_ptr->contentMargins = value;
    d_ptr->invalidateFlowLayout(0);
    Q_EMIT contentMarginsChanged();
}

bool FlowView::isScrollChainingEnabled() const { return d_ptr->chrome.isScrollChainingEnabled(); }

void FlowView::setScrollChainingEnabled(bool enabled)
{
    if (d_ptr->chrome.setScrollChainingEnabled(enabled))
        Q_EMIT scrollChainingEnabledChanged();
}

bool FlowView::isOverscrollEnabled() const { return d_ptr->chrome.isOverscrollEnabled(); }

void FlowView::setOverscrollEnabled(bool enabled)
{
    if (d_ptr->chrome.setOverscrollEnabled(enabled))
        Q_EMIT overscrollEnabledChanged();
}

scrolling::ScrollBar *FlowView::verticalVeloraScrollBar() const { return d_ptr->chrome.verticalBar(); }
void FlowView::refreshVeloraScrollChrome() { d_ptr->syncVeloraScrollBar(); }
void FlowView::syncVeloraScrollBar() { d_ptr->syncVeloraScrollBar(); }

void FlowView::setItemDelegate(QAbstractItemDelegate *delegate)
{
    QAbstractItemView::setItemDelegate(delegate);
    // Remembers the delegate the layout belongs to, so that doItemsLayout() does not invalidate a
    // second time for the same change.
    d_ptr->layoutDelegate = itemDelegate();
    d_ptr->invalidateFlowLayout(0);
}

void FlowView::doItemsLayout()
{
    QAbstractItemView::doItemsLayout();
    // QAbstractItemView::setItemDelegate() is not virtual, and the layout it asks for arrives here.
    if (itemDelegate() == d_ptr->layoutDelegate)
        return;
    d_ptr->layoutDelegate = itemDelegate();
    d_ptr->invalidateFlowLayout(0);
}

// Old connections go first, so setting the same model again does not double them. The new ones are
// made after the base class's, whose slots therefore run first on a shared signal.
void FlowView::setModel(QAbstractItemModel *model)
{
    d_ptr->clearModelConnections();
    QAbstractItemView::setModel(model);
    d_ptr->connectModelSignals(model);
    d_ptr->invalidateFlowLayout(0);
}

void FlowView::setRootIndex(const QModelIndex &index)
{
    // Compared before the base class call, which replaces the root index.
    const bool changed = index != rootIndex();
    QAbstractItemView::setRootIndex(index);
    if (!changed)
        return;
    // The reorder state and hover row hold row numbers under the old root, which mean nothing
    // under the new one.
    d_ptr->endReorder();
    d_ptr->hoverRow = -1;
    d_ptr->invalidateFlowLayout(0);
}

void FlowView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    // A selection model that is not accepted is dropped, and the current one stays in use.
    if (detail::acceptsSelectionModel(this, selectionModel))
        QAbstractItemView::setSelectionModel(selectionModel);
}

QRect FlowView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= d_ptr->modelRowCount())
        return {};
    d_ptr->ensureLayout();
    const int row = index.row();
    // The cached layout can be shorter than the model when a pass was abandoned; rows beyond it
    // have no rectangle yet.
    QRect rect = row < d_ptr->rowRects.size() ? d_ptr->rowRects.at(row) : QRect();
    if (rect.isNull())
        return rect;
    rect = d_ptr->contentToViewport(rect);
    // Shifts the item by its displacement offset only while applyDisplacement is set. rowAt() uses
    // the plain layout, so hit testing does not follow the shift.
    if (d_ptr->applyDisplacement) {
        const QPointF offset = d_ptr->contentToViewportDelta(d_ptr->displacementOffsets.value(row));
        rect.translate(qRound(offset.x()), qRound(offset.y()));
    }
    return rect;
}

QModelIndex FlowView::indexAt(const QPoint &point) const { return d_ptr->indexForRow(d_ptr->rowAt(point)); }

void FlowView::reset()
{
    QAbstractItemView::reset();
    d_ptr->hoverRow = -1;
    d_ptr->endReorder();
    d_ptr->invalidateFlowLayout(0);
    detail::notifyFlowViewModelChanged(this, QAccessibleTableModelChangeEvent::ModelReset);
}

void FlowView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // An empty role list means that anything may have changed. The display text counts as well,
    // since a delegate's size hint usually depends on it. Other roles only need a repaint.
    if (roles.isEmpty() || roles.contains(d_ptr->itemSizeRole) || roles.contains(Qt::SizeHintRole)
        || roles.contains(Qt::DisplayRole))
        d_ptr->invalidateFlowLayout(0);
    else
        viewport()->update();
    if (topLeft.parent() == rootIndex()
        && (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::AccessibleTextRole)))
        detail::notifyFlowViewItemsChanged(this, topLeft.row(), bottomRight.row());
}

void FlowView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    d_ptr->reorderRowsChanged(parent);
    // Appending keeps the earlier rows: 3 rows added to 10 arrive as 10 to 12 with a count of 13,
    // so the layout is invalidated from 10. Any other insertion shifts rows and starts from 0.
    // This precedes the base class call, so geometry queried from there is already recomputed.
    if (parent == rootIndex())
        d_ptr->invalidateFlowLayout(d_ptr->modelRowCount() - 1 == end ? start : 0);
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent == rootIndex())
        detail::notifyFlowViewRowsInserted(this, start, end);
}

// Items wrap at the viewport's width, so there is no horizontal scrolling.
int FlowView::horizontalOffset() const { return 0; }

int FlowView::verticalOffset() const
{
    const QScrollBar *native = QAbstractScrollArea::verticalScrollBar();
    // The chrome may adjust the bar's value, so code that maps positions must use this offset and
    // not the bar's own value.
    return d_ptr->chrome.adjustedVerticalOffset(native ? native->value() : 0);
}

bool FlowView::isIndexHidden(const QModelIndex &) const { return false; }

void FlowView::setSelection(const QRect &, QItemSelectionModel::SelectionFlags) { }

QRegion FlowView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QRect rect = visualRect(d_ptr->indexForRow(row));
            // Rows without a place in the layout yield an invalid rectangle and add nothing to the
            // region.
            if (rect.isValid())
                region += rect;
        }
    }
    return region;
}

void FlowView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    d_ptr->layoutHeaderLabel();
    // The wrap points depend on the viewport's width, so no earlier row can be kept.
    d_ptr->invalidateFlowLayout(0);
}

void FlowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d_ptr->layoutHeaderLabel();
    d_ptr->syncVeloraScrollBar();
}

} // namespace velora::collections
