/*
 * Keeps the state and helpers behind TreeView for the selection indicator's motion, check-state
 * sync, row dragging and the animated reveal of a subtree. Indicator and reveal meet in
 * handleCollapsed(), which ends the motions whose rows a collapse took away. Rows are remembered
 * as persistent indexes, which follow model changes and turn invalid when their row is removed, so
 * they need a validity test before use.
 */
#pragma once

#include "collections/ItemView_p.h"
#include "collections/TreeView.h"

#include <QtCore/QPersistentModelIndex>
#include <QtGui/QPixmap>

#include <array>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
class QItemSelection;
QT_END_NAMESPACE

namespace velora::collections {

namespace detail {

/// Tri-state of a parent from the states of its participating children.
Qt::CheckState aggregateCheckState(int participating, int checked, int unchecked);

} // namespace detail

// The reveal and the indicator have one set of fields each, so the view can track one motion of
// each kind at a time.
class TreeViewPrivate : public ItemViewPrivate
{
public:
    using IndicatorVerticalDirection = TreeView::IndicatorVerticalDirection;
    using IndicatorHierarchyTransition = TreeView::IndicatorHierarchyTransition;
    using SelectionIndicatorStyle = TreeView::SelectionIndicatorStyle;

    explicit TreeViewPrivate(TreeView *view);

    /// Moved with the rows while an overscroll displaces them.
    QRect currentItemFocusRect() const override;

    TreeView *const q;

    // selection indicator
    std::array<QMetaObject::Connection, 3> modelConnections;
    QPersistentModelIndex motionPreviousIndex;
    QPersistentModelIndex motionCurrentIndex;
    QPersistentModelIndex motionTargetIndex;
    QVariantAnimation *indicatorAnimation = nullptr;
    int indicatorDuration = 250;
    // 1.0 is the settled value; handleCollapsed() jumps to it when the indicator's starting row
    // disappears.
    double indicatorMotionProgress = 1.0;
    IndicatorVerticalDirection indicatorMotionDirection = IndicatorVerticalDirection::None;
    IndicatorHierarchyTransition indicatorHierarchyTransition = IndicatorHierarchyTransition::None;
    bool indicatorMotionAnimationEnabled = true;
    bool selectionIndicatorVisible = false;
    SelectionIndicatorStyle selectionIndicatorStyle;

    // check sync and drag
    bool checkSyncActive = false;
    bool canReorderItems = false;
    bool dragging = false;
    QPersistentModelIndex dragSourceIndex;
    QPoint pressPosition;
    QPoint dragPosition;
    QPixmap dragGhost;
    int dropMode = 0;
    QPersistentModelIndex dropParentIndex;
    int dropRow = -1;
    QPersistentModelIndex dropTargetIndex;
    std::array<QMetaObject::Connection, 6> dragModelConnections;

    // reveal
    QVariantAnimation *revealAnimation = nullptr;
    // A valid index does not prove that a motion runs, so readers ask revealRunning() as well.
    QPersistentModelIndex revealIndex;
    // When false, toggleExpanded() collapses at once; the start methods also pass it on to
    // startMotionTransition().
    bool expandAnimationEnabled = true;
    // Direction of the reveal; true is also the resting value.
    bool revealExpanding = true;
    // Full height in pixels, kept when an opening turns into a collapse. At progress 0.5 a height
    // of 90 shows 45.
    double revealSubtreeHeight = 0.0;
    // True while a closing motion has yet to collapse the row; until then isExpanded() still
    // answers true.
    bool collapsePending = false;

    // chrome
    void updateViewportMargins();
    void applyThemeStyle() override;

    // indicator
    bool isDescendantOf(const QModelIndex &index, const QModelIndex &ancestor) const;
    bool isIndicatorEndpointUsable(const QModelIndex &index) const;
    int indicatorHierarchyDepth(const QModelIndex &index) const;
    IndicatorVerticalDirection classifyIndicatorVerticalDirection(const QModelIndex &from, const QModelIndex &to) const;
    IndicatorHierarchyTransition classifyIndicatorHierarchyTransition(const QModelIndex &from, const QModelIndex &to) const;
    QRectF selectedIndicatorBaseRect(const QModelIndex &index) const;
    QRectF currentSelectedIndicatorRect() const;
    void paintSelectedIndicator(QPainter &painter) const;
    QRect indicatorMotionDirtyRect() const;
    // The indicator's state changes emit the view's motion signals. Each answers whether the view
    // survived them: after false, a slot has deleted it and nothing may touch it.
    bool updateIndicatorMotionForIndex(const QModelIndex &current, const QModelIndex &previous);
    bool clearIndicatorMotionState();
    void connectIndicatorMotionModel(QAbstractItemModel *model);
    void disconnectIndicatorMotionModel();
    bool setIndicatorMotionProgress(double p);
    bool setIndicatorMotionDirection(IndicatorVerticalDirection direction);
    bool setIndicatorHierarchyTransition(IndicatorHierarchyTransition transition);
    bool startIndicatorMotionAnimation(bool animate);
    // Slots run from here may delete the view and nothing is returned to tell, so make this a
    // caller's last step.
    void handleCollapsed(const QModelIndex &index);

    // check sync
    bool shouldSyncCheckStateWithSelection(const QModelIndex &index) const;
    void syncCheckStatesWithSelection(const QItemSelection &selected, const QItemSelection &deselected);

    // drag
    QPixmap renderRowPixmap(const QModelIndex &index) const;
    void computeDropTarget(const QPoint &point);
    void resetDrag();
    void connectDragModel(QAbstractItemModel *model);
    void paintDropFeedback();
    bool commitDrop();

    // reveal
    double computeSubtreeHeight(const QModelIndex &index) const;
    // Needs the row already expanded in the base view; otherwise its height measures 0 and the
    // state is cleared without a motion.
    void startExpandReveal(const QModelIndex &index);
    // Needs the row still expanded. With no height to animate, the row collapses before this
    // returns.
    void startCollapseReveal(const QModelIndex &index);
    // Takes a running reveal straight to its end state, in either direction; does nothing when
    // none runs.
    void completeActiveExpandReveal();
    void finalizeDeferredCollapse();
    void clearExpandRevealState();
    bool revealRunning() const;
    double revealProgress() const;
};

} // namespace velora::collections
