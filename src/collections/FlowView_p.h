#pragma once

#include "collections/FlowView.h"
#include "collections/ItemView_p.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyleOptionViewItem>

#include <algorithm>
#include <cstdint>

QT_BEGIN_NAMESPACE
class QMouseEvent;
class QPainter;
class QVariantAnimation;
QT_END_NAMESPACE

namespace velora::collections {

namespace detail {

/*!
    The band rule of the flow, shared by the view's layout pass and by anything that previews another
    order of the same items: an item that does not fit the rest of the band starts the next one, except
    that the first item of a band always stays in it, however wide.
*/
struct FlowBandCursor
{
    int left = 0;
    /// Right limit an item may reach: left + max(1, available width).
    int limit = 1;
    int horizontalSpacing = 0;
    int verticalSpacing = 0;

    int x = 0;
    int bandTop = 0;
    int bandHeight = 0;
    /// Rightmost item edge so far, exclusive.
    int widestRight = 0;

    bool opensBand(int width) const { return x != left && x + width > limit; }
    void nextBand()
    {
        bandTop += bandHeight + verticalSpacing;
        bandHeight = 0;
        x = left;
    }
    /// Places an item at the cursor, after opensBand() was honoured.
    QRect place(const QSize &size)
    {
        const QRect rect(x, bandTop, size.width(), size.height());
        widestRight = std::max(widestRight, x + size.width());
        x += size.width() + horizontalSpacing;
        bandHeight = std::max(bandHeight, size.height());
        return rect;
    }
};

} // namespace detail

class FlowViewPrivate : public ItemViewPrivate
{
public:
    using LayoutBand = FlowView::LayoutBand;

    explicit FlowViewPrivate(FlowView *view);

    // The delegate whose sizes the layout was measured with; another one was set through the stock setter.
    QPointer<QAbstractItemDelegate> layoutDelegate;

    FlowView *const q;

    // Properties.
    QSize defaultItemSize { 120, 64 };
    QSize minimumItemSize { 24, 24 };
    QSize maximumItemSize { -1, -1 };
    int itemSizeRole = Qt::SizeHintRole;
    int horizontalSpacing = 8;
    int verticalSpacing = 8;
    QMargins contentMargins { 8, 8, 8, 8 };

    // Layout, in content coordinates. Queries are const and lay out on demand. The layout is made from
    // the leading edge: right to left, content coordinates run from the right and only the mapping to
    // the viewport mirrors them, so that layout, hit tests and the drag's slots have one rule.
    mutable QList<QRect> rowRects;
    mutable QList<LayoutBand> bands;
    mutable int contentWidth = 0;
    mutable int contentHeight = 0;
    mutable bool layoutDirty = true;
    mutable int validRowCount = 0;
    mutable quint64 layoutGeneration = 0;
    mutable bool layoutRunning = false;
    mutable bool layoutUpdatePending = false;
    /// Passes abandoned in a row because the model changed while they measured items.
    mutable int abandonedPasses = 0;
    bool painting = false;
    bool scrollSyncRunning = false;
    QList<QMetaObject::Connection> modelConnections;

    // Pointer.
    int hoverRow = -1;

    // ---- Drag reorder state (see FlowViewReorder.cpp) -------------------------------------------
    bool canReorderItems = false;
    int dragAnchorRow = -1;
    bool selectOnRelease = false;
    QPoint pressPos;
    bool dragActive = false;
    QPoint dragPos;
    /// Ascending, without duplicates.
    QList<int> dragRows;
    QPixmap dragPixmap;
    int dropSlot = -1;
    mutable QList<QRect> dropIndicatorRects;
    QHash<int, QPointF> displacementOffsets;
    QHash<int, QPointF> displacementStarts;
    QHash<int, QPointF> displacementTargets;
    QVariantAnimation *displacementAnimation = nullptr;
    /// How far up or down any row is shown from its own place during the current slide, so that the
    /// paint pass knows how far beyond the exposed area to look for rows carried into it.
    int displacementReach = 0;
    /// True only while the item pass paints with displacement offsets; visualRect() adds them then.
    mutable bool applyDisplacement = false;
    /// Set while the drop moves rows, so that its own model signals do not end it.
    bool committing = false;
    /// The press was made under a chosen root; the root vanishing with an ancestor changes the rows.
    bool pressRootValid = false;
    /// The layout generation the displacement offsets were computed on.
    quint64 displacementGeneration = 0;
    // ---------------------------------------------------------------------------------------------

    // Model access.
    int modelRowCount() const;
    QModelIndex indexForRow(int row) const;

    // Layout (FlowView.cpp).
    QSize itemSizeForIndex(const QModelIndex &index) const;
    QSize clampedItemSize(QSize size) const;
    detail::FlowBandCursor bandCursor() const;
    void ensureLayout() const;
    void invalidateFlowLayout(int fromRow);
    void scheduleLayoutUpdate() const;
    int firstLayoutBandIntersectingY(int y) const;
    int rowAt(const QPoint &viewportPos) const;
    /// True when content coordinates are mirrored onto the viewport (right to left).
    bool mirrored() const;
    QRect contentToViewport(const QRect &rect) const;
    QPoint viewportToContent(const QPoint &point) const;
    QRegion viewportToContent(const QRegion &region) const;
    /// A move in content coordinates as it shows in the viewport.
    QPointF contentToViewportDelta(const QPointF &delta) const;
    void syncVeloraScrollBar();
    bool scrollBy(double delta);
    void clearModelConnections();
    void connectModelSignals(QAbstractItemModel *model);
    void onRowsRemovedOrMoved(const QModelIndex &parent);

    // Painting and header (FlowViewPainting.cpp).
    void updateViewportMargins();
    QStyleOptionViewItem optionForIndex(const QModelIndex &index, const QRect &rect) const;

    // Navigation and selection (FlowViewInput.cpp).
    QModelIndex nearestVerticalIndex(int row, int direction) const;
    void applyPointerSelection(const QModelIndex &index, Qt::KeyboardModifiers modifiers);

    // ---- Drag reorder (FlowViewReorder.cpp) -----------------------------------------------------
    bool isDraggedRow(int row) const { return std::binary_search(dragRows.cbegin(), dragRows.cend(), row); }
    /// Left press on @p row at the rounded viewport position @p pos, after the anchor was armed.
    void reorderPress(const QPoint &pos, int row);
    /// The move handler's drag part; false hands the event to the base handling.
    bool reorderMove(QMouseEvent *event);
    /// The release handler's drag part; true when it took the event (the view may be gone then).
    bool reorderRelease(QMouseEvent *event);
    /// Drop indicator and drag image, painted after the items while a drag runs.
    void paintReorderFeedback(QPainter &painter);
    /// A structural change of the rows under @p parent; the view's rows change when it is the root.
    void reorderRowsChanged(const QModelIndex &parent);
    /// A layout change of the children of @p parents; all levels when the list is empty.
    void reorderLayoutChanged(const QList<QPersistentModelIndex> &parents);
    /// Ends a press or drag outright: reordering turned off, a reset, a new model or a new root.
    void endReorder();
    void clearDragAnimations();
    void resetDragReorderFeedback();
    void startDrag(Qt::KeyboardModifiers modifiers);
    /// Moves the dragged rows to the drop slot in a QStandardItemModel; false when the view is gone.
    bool commitDrop();
    QList<int> remainingRows() const;
    /// The laid-out size of @p row, without asking the model again.
    QSize currentItemSize(int row) const;
    QPixmap renderItemPixmap(int row) const;
    QPixmap renderDragPixmap() const;
    void rebuildDropIndicatorRects() const;
    int dropIndicatorIndex(const QPoint &viewportPos) const;
    QRect dropIndicatorRectForSlot(int slot) const;
    double dropIndicatorDistance(const QPoint &viewportPos, int slot) const;
    int stabilizedDropIndicatorIndex(const QPoint &viewportPos) const;
    double dropTargetHysteresis() const;
    /// The band layout of @p rows in this order, leaving the view's own layout alone.
    void computeLayoutForRows(const QList<int> &rows, QHash<int, QRect> *rects, QSize *contentSize) const;
    /// Without @p animate the items take their new offsets at once.
    void updateDragDisplacement(bool animate = true);
    /// Recomputes the displacement when the layout changed under a running drag; called before painting.
    void followRelayout();
    // ---------------------------------------------------------------------------------------------
};

} // namespace velora::collections
