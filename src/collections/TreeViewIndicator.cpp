/*
 * Moves a selection mark between rows of a tree view and computes the rectangle to paint for a
 * progress from 0 to 1. A change of current row enters through updateIndicatorMotionForIndex,
 * which stores the two end indexes, classifies the move by direction and depth, and then starts
 * the animation. No geometry is stored: selectedIndicatorRect derives it from the indexes on each
 * call, so the mark follows scrolling and layout changes. Slots may destroy the view while a
 * signal is emitted, so the state setters return false in that case, and callers must then return
 * without touching a member.
 */
#include "collections/TreeView.h"

#include "collections/TreeView_p.h"
#include "core/LayoutDirection_p.h"
#include "core/MotionPolicy.h"
#include "core/ScreenExtent_p.h"
#include "core/StateColors_p.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

#include <cmath>

namespace velora::collections {

namespace {

// Caps each of the two walks in classifyIndicatorVerticalDirection, so a distant pair of rows
// costs at most 20000 steps.
constexpr int kDirectionWalkLimit = 10000;

// qFuzzyCompare is relative and fails when one side is 0, hence the shift by 1. For small values
// this makes the test an absolute one.
bool fuzzyEqual(double a, double b)
{
    return qFuzzyCompare(a + 1.0, b + 1.0);
}

// Negative values and NaN both become 0; positive infinity passes through.
double clampNonNegative(double value)
{
    return std::isnan(value) ? 0.0 : std::max(0.0, value);
}

double boundedLength(double value)
{
    return velora::detail::boundedExtent(clampNonNegative(value));
}

} // namespace

// Walks up the parents of index, so an index is not its own descendant. The ancestor is moved to
// column 0 first, because parents in Qt models are by convention column 0 indexes and a cell from
// another column would never match.
bool TreeViewPrivate::isDescendantOf(const QModelIndex &index, const QModelIndex &ancestor) const
{
    if (!index.isValid() || !ancestor.isValid())
        return false;
    const QModelIndex target = ancestor.siblingAtColumn(0);
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        if (parent == target)
            return true;
    }
    return false;
}

// A row can start or end a motion only if neither it nor an ancestor is hidden and every ancestor
// is expanded. Scroll position is not considered here; selectedIndicatorBaseRect handles rows
// outside the viewport.
bool TreeViewPrivate::isIndicatorEndpointUsable(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != q->model())
        return false;
    for (QModelIndex row = index; row.isValid(); row = row.parent()) {
        const QModelIndex parent = row.parent();
        if (q->isRowHidden(row.row(), parent))
            return false;
        if (parent.isValid() && !q->isExpanded(parent))
            return false;
    }
    return true;
}

// Counts ancestors: a top-level row has depth 0, its child 1.
int TreeViewPrivate::indicatorHierarchyDepth(const QModelIndex &index) const
{
    int depth = 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++depth;
    return depth;
}

// Compares the vertical centres of both rows first, which is cheap. If a rectangle is invalid or
// the centres are equal, it steps through the visible rows, first down and then up. None means no
// order was found within the limit, and selectedIndicatorRect then shows the mark at the target
// without sliding.
TreeView::IndicatorVerticalDirection TreeViewPrivate::classifyIndicatorVerticalDirection(
    const QModelIndex &from, const QModelIndex &to) const
{
    if (!from.isValid() || !to.isValid() || from == to)
        return IndicatorVerticalDirection::None;
    // The qualified call runs the base class version even if TreeView overrides visualRect.
    const QRect a = q->QTreeView::visualRect(from);
    const QRect b = q->QTreeView::visualRect(to);
    if (a.isValid() && b.isValid()) {
        const int ca = (a.top() + a.bottom()) / 2;
        const int cb = (b.top() + b.bottom()) / 2;
        if (cb > ca)
            return IndicatorVerticalDirection::Down;
        if (cb < ca)
            return IndicatorVerticalDirection::Up;
    }
    QModelIndex walk = from;
    for (int i = 0; i < kDirectionWalkLimit; ++i) {
        walk = q->indexBelow(walk);
        if (!walk.isValid())
            break;
        if (walk == to)
            return IndicatorVerticalDirection::Down;
    }
    walk = from;
    for (int i = 0; i < kDirectionWalkLimit; ++i) {
        walk = q->indexAbove(walk);
        if (!walk.isValid())
            break;
        if (walk == to)
            return IndicatorVerticalDirection::Up;
    }
    return IndicatorVerticalDirection::None;
}

TreeView::IndicatorHierarchyTransition TreeViewPrivate::classifyIndicatorHierarchyTransition(
    const QModelIndex &from, const QModelIndex &to) const
{
    if (!from.isValid() || !to.isValid() || from == to)
        return IndicatorHierarchyTransition::None;
    const int a = indicatorHierarchyDepth(from);
    const int b = indicatorHierarchyDepth(to);
    if (b > a)
        return IndicatorHierarchyTransition::Inward;
    if (b < a)
        return IndicatorHierarchyTransition::Outward;
    return IndicatorHierarchyTransition::SameLevel;
}

// Gives the resting rectangle of the mark for one row in viewport coordinates, or an empty one if
// the row lies fully outside the viewport. The mark is centred vertically: a row at top 40 with
// height 30 and a mark height of 16 gives y = 40 + 15 - 8 = 47.
QRectF TreeViewPrivate::selectedIndicatorBaseRect(const QModelIndex &index) const
{
    QWidget *viewport = q->viewport();
    if (!index.isValid() || index.model() != q->model() || !viewport)
        return QRectF(0, 0, 0, 0);
    const QRect r = q->QTreeView::visualRect(index);
    if (!r.isValid() || !r.intersects(viewport->rect()))
        return QRectF(0, 0, 0, 0);
    const SelectionIndicatorStyle &style = selectionIndicatorStyle;
    double inset = style.inset;
    // A role of 0 or more lets the model set the inset per row. Data that does not convert to a
    // number leaves the style's inset in force.
    if (style.insetRole >= 0) {
        bool ok = false;
        const double value = index.data(style.insetRole).toDouble(&ok);
        if (ok)
            inset = clampNonNegative(value);
    }
    return velora::detail::visualRect(q->layoutDirection(), QRectF(r),
        QRectF(r.left() + inset, r.top() + r.height() * 0.5 - style.height * 0.5, style.width, style.height));
}

QRectF TreeViewPrivate::currentSelectedIndicatorRect() const
{
    return q->selectedIndicatorRect();
}

void TreeViewPrivate::paintSelectedIndicator(QPainter &painter) const
{
    if (!q->selectionModel())
        return;
    const VeloraElement::Colors &colors = q->themeColorsRef();
    if (!colors.accentDefault.isValid())
        return;
    const QColor accent = velora::detail::selectionMarkColor(colors, q->isEnabled());
    const QRectF rect = currentSelectedIndicatorRect();
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    // Half the width as radius gives a tall, narrow mark round ends.
    painter.drawRoundedRect(rect, rect.width() / 2, rect.width() / 2);
    painter.restore();
}

// With the background visible, the area is a full-width band spanning both end rows plus 2 pixels
// above and below. Rows at 40 to 59 and 100 to 119 give top 38 and height 84. Without a
// background, or when neither row has a rectangle, the whole viewport is returned.
QRect TreeViewPrivate::indicatorMotionDirtyRect() const
{
    QWidget *viewport = q->viewport();
    if (!viewport)
        return {};
    if (backgroundVisible) {
        QRect band;
        for (const QPersistentModelIndex &index : { motionCurrentIndex, motionPreviousIndex }) {
            if (index.isValid())
                band = band.united(q->QTreeView::visualRect(index));
        }
        if (!band.isEmpty())
            return QRect(0, band.top() - 2, viewport->width(), band.height() + 4);
    }
    return viewport->rect();
}

// Returns false only when the view was destroyed during a signal. An invalid or unusable current
// row clears the motion instead of starting one.
bool TreeViewPrivate::updateIndicatorMotionForIndex(const QModelIndex &current, const QModelIndex &previous)
{
    if (!current.isValid() || !isIndicatorEndpointUsable(current))
        return clearIndicatorMotionState();
    // A repeated call for the same row must not restart a running animation.
    if (motionCurrentIndex.isValid() && motionCurrentIndex == current)
        return true;
    // The row the mark last moved to takes precedence over the caller's previous index, which
    // serves only when no motion row is stored. Interrupting a motion therefore starts the next
    // one from the resting place of the interrupted target, not from the point reached.
    QModelIndex from = motionCurrentIndex;
    if (!from.isValid() && previous.isValid())
        from = previous;
    IndicatorVerticalDirection direction = IndicatorVerticalDirection::None;
    IndicatorHierarchyTransition transition = IndicatorHierarchyTransition::None;
    bool animate = false;
    if (from.isValid() && isIndicatorEndpointUsable(from)) {
        direction = classifyIndicatorVerticalDirection(from, current);
        transition = classifyIndicatorHierarchyTransition(from, current);
        motionPreviousIndex = from;
        animate = indicatorMotionAnimationEnabled;
    } else {
        motionPreviousIndex = QModelIndex();
    }
    // The indexes are stored before the setters emit, so slots already see the new pair. The
    // short-circuiting && below stops at the first setter that finds the view gone.
    motionCurrentIndex = current;
    motionTargetIndex = current;
    return setIndicatorMotionDirection(direction) && setIndicatorHierarchyTransition(transition)
        && startIndicatorMotionAnimation(animate);
}

bool TreeViewPrivate::startIndicatorMotionAnimation(bool animate)
{
    // Stops the old run first, so that it cannot go on reporting progress over the values set
    // below.
    indicatorAnimation->stop();
    if (!animate) {
        if (!setIndicatorMotionProgress(1.0))
            return false;
        q->viewport()->update();
        return true;
    }
    if (!setIndicatorMotionProgress(0.0))
        return false;
    indicatorAnimation->setStartValue(0.0);
    indicatorAnimation->setEndValue(1.0);
    // Without motion the animation ends at once, and its end reports the progress.
    const QPointer<TreeView> guard(q);
    velora::detail::startMotionTransition(indicatorAnimation, indicatorDuration,
        indicatorMotionAnimationEnabled, QAbstractAnimation::KeepWhenStopped);
    return !guard.isNull();
}

// Returns to the neutral state: no indexes, no direction, no transition and progress 1. The
// indexes go first, so a slot that asks for the rectangle during these signals gets an empty one.
bool TreeViewPrivate::clearIndicatorMotionState()
{
    if (indicatorAnimation)
        indicatorAnimation->stop();
    motionPreviousIndex = QModelIndex();
    motionCurrentIndex = QModelIndex();
    motionTargetIndex = QModelIndex();
    if (!setIndicatorMotionDirection(IndicatorVerticalDirection::None)
        || !setIndicatorHierarchyTransition(IndicatorHierarchyTransition::None)
        || !setIndicatorMotionProgress(1.0))
        return false;
    q->viewport()->update();
    return true;
}

// Any row removal or reset clears the motion, even if the removed rows are not its ends. Call
// disconnectIndicatorMotionModel before connecting another model: the stored handles are
// overwritten here, and the old model would otherwise keep clearing the motion.
void TreeViewPrivate::connectIndicatorMotionModel(QAbstractItemModel *model)
{
    if (!model)
        return;
    const auto clear = [this] { clearIndicatorMotionState(); };
    modelConnections[0] = QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, q, clear);
    modelConnections[1] = QObject::connect(model, &QAbstractItemModel::modelReset, q, clear);
    modelConnections[2] = QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, q, clear);
}

void TreeViewPrivate::disconnectIndicatorMotionModel()
{
    for (QMetaObject::Connection &connection : modelConnections) {
        QObject::disconnect(connection);
        // An empty handle makes a second disconnect a harmless no-op.
        connection = {};
    }
}

bool TreeViewPrivate::setIndicatorMotionProgress(double p)
{
    // NaN is tested separately because std::clamp would let it through.
    p = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    if (fuzzyEqual(p, indicatorMotionProgress))
        return true;
    indicatorMotionProgress = p;
    // The guard turns null if a slot deletes the view; after that, this object's members must not
    // be read either.
    const QPointer<TreeView> guard(q);
    Q_EMIT q->indicatorMotionProgressChanged();
    return !guard.isNull();
}

bool TreeViewPrivate::setIndicatorMotionDirection(IndicatorVerticalDirection direction)
{
    if (indicatorMotionDirection == direction)
        return true;
    indicatorMotionDirection = direction;
    const QPointer<TreeView> guard(q);
    Q_EMIT q->indicatorMotionDirectionChanged();
    return !guard.isNull();
}

bool TreeViewPrivate::setIndicatorHierarchyTransition(IndicatorHierarchyTransition transition)
{
    if (indicatorHierarchyTransition == transition)
        return true;
    indicatorHierarchyTransition = transition;
    const QPointer<TreeView> guard(q);
    Q_EMIT q->indicatorHierarchyTransitionChanged();
    return !guard.isNull();
}

bool TreeView::selectionIndicatorVisible() const { return d_ptr->selectionIndicatorVisible; }

void TreeView::setSelectionIndicatorVisible(bool visible)
{
    if (d_ptr->selectionIndicatorVisible == visible)
        return;
    d_ptr->selectionIndicatorVisible = visible;
    viewport()->update();
}

TreeView::SelectionIndicatorStyle TreeView::selectionIndicatorStyle() const
{
    return d_ptr->selectionIndicatorStyle;
}

// Compares after normalising, so setting an inset of -4 while 0 is stored neither repaints nor
// emits. Any negative role is stored as -1, which means no role.
void TreeView::setSelectionIndicatorStyle(const SelectionIndicatorStyle &style)
{
    SelectionIndicatorStyle clamped = style;
    clamped.inset = boundedLength(style.inset);
    clamped.width = boundedLength(style.width);
    clamped.height = boundedLength(style.height);
    clamped.insetRole = std::max(-1, style.insetRole);
    const SelectionIndicatorStyle &stored = d_ptr->selectionIndicatorStyle;
    if (fuzzyEqual(clamped.inset, stored.inset) && fuzzyEqual(clamped.width, stored.width)
        && fuzzyEqual(clamped.height, stored.height) && clamped.insetRole == stored.insetRole)
        return;
    d_ptr->selectionIndicatorStyle = clamped;
    viewport()->update();
    Q_EMIT selectionIndicatorStyleChanged();
}

double TreeView::selectionIndicatorInset() const { return d_ptr->selectionIndicatorStyle.inset; }

// Goes through the whole-style setter, so limits, change test, repaint and signal stay in one
// place.
void TreeView::setSelectionIndicatorInset(double inset)
{
    SelectionIndicatorStyle style = d_ptr->selectionIndicatorStyle;
    style.inset = inset;
    setSelectionIndicatorStyle(style);
}

double TreeView::selectionIndicatorHeight() const { return d_ptr->selectionIndicatorStyle.height; }

void TreeView::setSelectionIndicatorHeight(double height)
{
    SelectionIndicatorStyle style = d_ptr->selectionIndicatorStyle;
    style.height = height;
    setSelectionIndicatorStyle(style);
}

double TreeView::indicatorMotionProgress() const { return d_ptr->indicatorMotionProgress; }
TreeView::IndicatorVerticalDirection TreeView::indicatorMotionDirection() const
{
    return d_ptr->indicatorMotionDirection;
}

TreeView::IndicatorHierarchyTransition TreeView::indicatorHierarchyTransition() const
{
    return d_ptr->indicatorHierarchyTransition;
}

bool TreeView::isIndicatorMotionAnimationEnabled() const { return d_ptr->indicatorMotionAnimationEnabled; }

// Turning motion off during a run moves the mark straight to its target. Turning it on affects
// only later row changes.
void TreeView::setIndicatorMotionAnimationEnabled(bool enabled)
{
    if (d_ptr->indicatorMotionAnimationEnabled == enabled)
        return;
    d_ptr->indicatorMotionAnimationEnabled = enabled;
    if (!enabled) {
        d_ptr->indicatorAnimation->stop();
        if (!d_ptr->setIndicatorMotionProgress(1.0))
            return;
        viewport()->update();
    }
    Q_EMIT indicatorMotionAnimationEnabledChanged();
}

QModelIndex TreeView::indicatorMotionPreviousIndex() const { return d_ptr->motionPreviousIndex; }
QModelIndex TreeView::indicatorMotionCurrentIndex() const { return d_ptr->motionCurrentIndex; }

bool TreeView::isIndicatorMotionActiveForIndex(const QModelIndex &index) const
{
    return index.isValid() && d_ptr->motionTargetIndex.isValid() && d_ptr->motionTargetIndex == index;
}

// Rows other than the motion target report 1, meaning settled.
double TreeView::selectedIndicatorProgress(const QModelIndex &index) const
{
    return isIndicatorMotionActiveForIndex(index) ? d_ptr->indicatorMotionProgress : 1.0;
}

QRectF TreeView::selectedIndicatorRect() const
{
    return selectedIndicatorRect(d_ptr->indicatorMotionProgress);
}

// Falls back in order: empty without a current row or a visible target, then the target itself
// when there is no source row, no direction, finished progress or a source outside the viewport.
// Only after that are two rectangles blended.
QRectF TreeView::selectedIndicatorRect(double progress) const
{
    if (!d_ptr->motionCurrentIndex.isValid())
        return QRectF(0, 0, 0, 0);
    const QRectF target = d_ptr->selectedIndicatorBaseRect(d_ptr->motionCurrentIndex);
    if (target.width() <= 0 || target.height() <= 0)
        return QRectF(0, 0, 0, 0);
    if (!d_ptr->motionPreviousIndex.isValid()
        || d_ptr->indicatorMotionDirection == IndicatorVerticalDirection::None)
        return target;
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    if (qFuzzyCompare(p + 1.0, 2.0))
        return target;
    const QRectF source = d_ptr->selectedIndicatorBaseRect(d_ptr->motionPreviousIndex);
    if (source.width() <= 0 || source.height() <= 0)
        return target;
    if (qFuzzyCompare(p + 1.0, 1.0))
        return source;

    const auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    if (d_ptr->indicatorHierarchyTransition == IndicatorHierarchyTransition::Inward
        || d_ptr->indicatorHierarchyTransition == IndicatorHierarchyTransition::Outward) {
        // Change column first, then slide.
        const double e = std::clamp(p / 0.18, 0.0, 1.0);
        // Position, width and height finish changing at p = 0.18, while the centre moves evenly
        // over the whole run. At p = 0.09, e is 0.5, so the size is halfway but the centre has
        // covered only 9 percent.
        const double h = lerp(source.height(), target.height(), e);
        const double c = lerp(source.center().y(), target.center().y(), p);
        return QRectF(lerp(source.x(), target.x(), e), c - h / 2, lerp(source.width(), target.width(), e), h);
    }
    // The leading edge stretches towards the target before the trailing edge lets go.
    const double lead = std::clamp(1.35 * p, 0.0, 1.0);
    // The trailing edge waits until p = 0.18 and arrives at 1; the leading edge arrives at about
    // 0.74. Going down from y 0 to y 100 with height 16, p = 0.5 gives lead 0.675 and trail 0.39,
    // so the mark spans from about 39 to 83.5.
    const double trail = std::clamp((p - 0.18) / 0.82, 0.0, 1.0);
    const bool down = d_ptr->indicatorMotionDirection == IndicatorVerticalDirection::Down;
    const double fBottom = down ? lead : trail;
    const double fTop = down ? trail : lead;
    const double bottom = lerp(source.y() + source.height(), target.y() + target.height(), fBottom);
    const double top = lerp(source.y(), target.y(), fTop);
    // The direction was fixed when the motion began, but the rectangles are current. If rows have
    // since changed order, the edges can cross, and min and abs keep the height from going
    // negative.
    return QRectF(lerp(source.x(), target.x(), p), std::min(top, bottom), lerp(source.width(), target.width(), p),
        std::abs(bottom - top));
}

} // namespace velora::collections
