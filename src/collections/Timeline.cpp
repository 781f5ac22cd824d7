/*
 * Keeps a table of the colour each row's node was last painted in and, when a row's data changes,
 * moves that colour to its new target through an animation. dataChanged() hands the affected rows
 * to transition(), whose animation writes each step back to the table and repaints the row.
 * Whatever upsets the table as a whole, such as a new model, moved rows, a theme change or hiding,
 * goes through settle(), which drops colours and fades together. Scrolling and resizing only prune
 * the rows that left the viewport. Both tables are keyed by persistent indexes, so entries follow
 * their rows when the model shifts them.
 */
#include "collections/Timeline.h"

#include "collections/TimelineAccessibility_p.h"
#include "collections/TimelineDelegate.h"
#include "collections/Timeline_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QAccessible>
#include <QtGui/QResizeEvent>

#include <algorithm>
#include <utility>

namespace velora::collections {

TimelineNodeTransition::TimelineNodeTransition(TimelinePrivate *owner, QObject *parent)
    : QVariantAnimation(parent)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("timelineMarkerTransition"));
}

// The depth is a count because updates can nest: a slot that starts another row's fade raises it
// to 2, and the return to 1 still makes settle() wait.
void TimelineNodeTransition::updateCurrentTime(int msecs)
{
    // valueChanged() and every slot on it run in here; the animation must outlive them.
    ++m_owner->transitionSignalDepth;
    const auto leave = qScopeGuard([owner = m_owner] { --owner->transitionSignalDepth; });
    QVariantAnimation::updateCurrentTime(msecs);
}

TimelinePrivate::TimelinePrivate(Timeline *timeline)
    : q(timeline)
{ }

void TimelinePrivate::refreshFonts()
{
    titleFont = q->themeFont(Typography::FontRole::BodyStrong).toQFont();
    captionFont = q->themeFont(Typography::FontRole::Caption).toQFont();
    titleMetrics = QFontMetrics(titleFont);
    captionMetrics = QFontMetrics(captionFont);
    // Title lines are at least 20 pixels high: a font height of 17 gives 20, one of 26 stays 26.
    titleLineHeight = std::max(20, titleMetrics.height());
}

// Callers take the animation out of nodeAnimations first. Disconnecting before the stop keeps a
// late value from writing the row's colour back into the table, and deleteLater() allows a call
// from within the animation's own signal.
void TimelinePrivate::discardTransition(QVariantAnimation *animation)
{
    QObject::disconnect(animation, nullptr, q, nullptr);
    animation->stop();
    animation->deleteLater();
}

// Forgets all stored colours and ends all fades, so rows are next painted in the colour of their
// present status. While a transition is signalling, the work is queued once however many requests
// arrive, and the queued call lapses if the timeline is destroyed first.
void TimelinePrivate::settle()
{
    if (transitionSignalDepth > 0) {
        // Deleting a transition from inside its own signal would pull it out from under Qt.
        if (!settlePending) {
            settlePending = true;
            QMetaObject::invokeMethod(
                q,
                [this] {
                    // Cleared before the retry, which calls settle() and not settleNow(): a slot
                    // running its own event loop can deliver this call while the depth is still
                    // above zero, and it must then be able to queue again.
                    settlePending = false;
                    settle();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    settleNow();
}

// Deletes the animations at once, so it must not run while one of them is on the call stack unless
// the timeline itself is going.
void TimelinePrivate::settleNow()
{
    // The table is emptied before the deletions, so it never holds a pointer to a deleted
    // animation.
    const QHash<QPersistentModelIndex, QVariantAnimation *> animations = std::exchange(nodeAnimations, {});
    for (QVariantAnimation *animation : animations) {
        QObject::disconnect(animation, nullptr, q, nullptr);
        animation->stop();
        delete animation;
    }
    nodeColors.clear();
    q->viewport()->update();
}

// Drops the colour and fade of rows that were removed or lie wholly outside the viewport; a partly
// visible row keeps both. A row scrolled back in starts again from its current colour, without a
// fade.
void TimelinePrivate::prune()
{
    const QRect area = q->viewport()->rect();
    for (auto it = nodeColors.begin(); it != nodeColors.end();) {
        const QPersistentModelIndex &key = it.key();
        if (key.isValid() && q->visualRect(key).intersects(area)) {
            ++it;
            continue;
        }
        // The key is a reference into the colour entry, so the animation is looked up before that
        // entry is erased.
        if (QVariantAnimation *animation = nodeAnimations.take(key))
            discardTransition(animation);
        it = nodeColors.erase(it);
    }
}

// Starts from the colour stored now, which may be the middle of an earlier fade: a node halfway
// from grey to green that turns red continues from that mix without a jump.
void TimelinePrivate::transition(const QPersistentModelIndex &key)
{
    const auto stored = nodeColors.constFind(key);
    // A row not painted yet records its colour when it is first painted.
    if (stored == nodeColors.cend())
        return;
    // Copied, because the inserts further down may invalidate the iterator.
    const QColor from = *stored;
    const QColor target = detail::timelineTargetColor(q, key);
    // A fade already heading for this colour goes on undisturbed, so repeated change notices do
    // not restart it.
    if (QVariantAnimation *running = nodeAnimations.value(key)) {
        if (running->endValue().value<QColor>() == target)
            return;
        // Also when the colour painted now is the new target: the old fade would carry it away again.
        nodeAnimations.remove(key);
        discardTransition(running);
    }
    if (from == target)
        return;
    if (!animationEnabled || !q->isVisible() || !q->isEnabled()) {
        nodeColors.insert(key, target);
        return;
    }

    const VeloraElement::Animation motion = q->themeAnimation();
    auto *animation = new TimelineNodeTransition(this, q);
    animation->setStartValue(from);
    animation->setEndValue(target);
    animation->setEasingCurve(motion.decelerate);
    // Registered and connected before the start, so that a fade which ends immediately still
    // delivers its value and finds its own entry to remove.
    nodeAnimations.insert(key, animation);
    QObject::connect(animation, &QVariantAnimation::valueChanged, q, [this, key](const QVariant &value) {
        nodeColors.insert(key, value.value<QColor>());
        if (key.isValid())
            q->viewport()->update(q->visualRect(key));
    });
    // The entry is removed only while it names this animation, which leaves a newer fade of the
    // same row in place.
    QObject::connect(animation, &QAbstractAnimation::finished, q, [this, key, animation] {
        if (nodeAnimations.value(key) == animation)
            nodeAnimations.remove(key);
        animation->deleteLater();
    });
    // The animation must not delete itself on stopping, since the finished handler,
    // discardTransition() and settleNow() each see to its deletion.
    velora::detail::startMotionTransition(
        animation, motion.normal, animationEnabled, QAbstractAnimation::KeepWhenStopped);
}

void TimelinePrivate::disconnectModel()
{
    for (const QMetaObject::Connection &connection : std::as_const(modelConnections))
        QObject::disconnect(connection);
    modelConnections.clear();
}

Timeline::Timeline(QWidget *parent)
    : ListView(parent)
    , d_ptr(std::make_unique<TimelinePrivate>(this))
{
    d_ptr->refreshFonts();
    // The list's own delegate stays its child; only the row painting changes.
    setItemDelegate(new TimelineDelegate(this));
    setSelectionMode(velora::collections::SelectionMode::None);
    setSelectionIndicatorVisible(false);
    setBorderVisible(false);
    setBackgroundVisible(false);
    // Rows wrap their texts and differ in height, so one row's size cannot stand for the others.
    setUniformItemSizes(false);
    setLayoutMode(QListView::Batched);
    setBatchSize(64);
    setSpacing(0);
    setResizeMode(QListView::Adjust);
    detail::ensureTimelineAccessibilityFactory();
    // The policy lives for the whole process; the timeline as context ends the connection with it.
    connect(&MotionPolicy::instance(), &MotionPolicy::modeChanged, this, [this] { d_ptr->settle(); });
}

// The model goes first so that its signals no longer reach the private state. The fades are
// deleted directly, because a call queued by settle() would be dropped with the timeline and leave
// child animations pointing at freed state.
Timeline::~Timeline()
{
    d_ptr->disconnectModel();
    d_ptr->settleNow();
    // The delegate reads the private state, which goes before the list base does.
    QListView::setItemDelegate(nullptr);
}

Timeline::NodeAlignment Timeline::nodeAlignment() const
{
    return d_ptr->nodeAlignment;
}

void Timeline::setNodeAlignment(NodeAlignment alignment)
{
    // The test relies on the enumerators being contiguous: 0 to 2 pass, 3 or -1 is ignored.
    if (int(alignment) < Leading || int(alignment) > Alternate || alignment == d_ptr->nodeAlignment)
        return;
    d_ptr->nodeAlignment = alignment;
    d_ptr->settle();
    scheduleDelayedItemsLayout();
    updateGeometry();
    Q_EMIT nodeAlignmentChanged(alignment);
}

bool Timeline::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void Timeline::setAnimationEnabled(bool enabled)
{
    if (d_ptr->animationEnabled == enabled)
        return;
    d_ptr->animationEnabled = enabled;
    // A fade under way does not run to its end; the row's next paint shows the final colour.
    d_ptr->settle();
    Q_EMIT animationEnabledChanged(enabled);
}

void Timeline::setModel(QAbstractItemModel *model)
{
    // Done even when the same model is set again, so its signals are never connected twice.
    d_ptr->disconnectModel();
    d_ptr->settle();
    // The list's indicator signals may reach a slot that deletes the view.
    const QPointer<Timeline> guard(this);
    ListView::setModel(model);
    if (!guard)
        return;
    if (model) {
        const auto structureChanged = [this] {
            d_ptr->settle();
            accessibility::detail::notifyLogicalItemAccessibilityStructure(this);
        };
        // Connected after the base class has taken the model, so slots the base connected directly
        // there run before these. The handles are kept for disconnectModel().
        d_ptr->modelConnections = {
            connect(model, &QAbstractItemModel::rowsInserted, this, structureChanged),
            connect(model, &QAbstractItemModel::rowsRemoved, this, structureChanged),
            connect(model, &QAbstractItemModel::rowsMoved, this, structureChanged),
            connect(model, &QAbstractItemModel::modelReset, this, structureChanged),
            connect(model, &QAbstractItemModel::layoutChanged, this, structureChanged),
            connect(model, &QObject::destroyed, this, structureChanged),
        };
    }
    accessibility::detail::notifyLogicalItemAccessibilityStructure(this);
}

void Timeline::dataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // These roles never change a row's height, so the cached sizes stay and only the rows repaint.
    static constexpr int paintOnlyRoles[]
        = { StatusRole, Qt::DecorationRole, Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole };
    // An empty role list means anything may have changed, and a foreign delegate may size rows
    // from these roles, so both take the full path. StatusRole alone only repaints; StatusRole
    // with Qt::DisplayRole does not qualify.
    const bool paintOnly = dynamic_cast<TimelineDelegate *>(itemDelegate()) && !roles.isEmpty()
        && std::all_of(roles.cbegin(), roles.cend(), [](int role) {
               return std::find(std::begin(paintOnlyRoles), std::end(paintOnlyRoles), role)
                   != std::end(paintOnlyRoles);
           });
    if (paintOnly)
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    else
        ListView::dataChanged(topLeft, bottomRight, roles);

    if (topLeft.isValid() && bottomRight.isValid()) {
        // transition() writes to the table; walk the rows it had before.
        const QList<QPersistentModelIndex> seen = d_ptr->nodeColors.keys();
        const QModelIndex parent = topLeft.parent();
        // The cost follows the stored rows, not the changed range: with 12 colours stored, a
        // change of rows 0 to 9999 checks 12 keys. The parent is compared because row numbers
        // repeat under different parents.
        for (const QPersistentModelIndex &key : seen) {
            if (key.isValid() && key.parent() == parent && key.row() >= topLeft.row()
                && key.row() <= bottomRight.row())
                d_ptr->transition(key);
        }
    }

    QAccessibleEvent event(this, QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&event);
}

void Timeline::onThemeUpdated()
{
    ListView::onThemeUpdated();
    // The theme manager may call in while the timeline is still being built or torn down.
    if (!d_ptr)
        return;
    d_ptr->refreshFonts();
    d_ptr->settle();
    scheduleDelayedItemsLayout();
}

void Timeline::resizeEvent(QResizeEvent *event)
{
    ListView::resizeEvent(event);
    // Qt lays a top-to-bottom list out again only when its height changes; wrapped rows follow the width.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
    d_ptr->prune();
}

// Pruning on each scroll keeps the colour table near the number of visible rows, however long the
// model is.
void Timeline::scrollContentsBy(int dx, int dy)
{
    ListView::scrollContentsBy(dx, dy);
    d_ptr->prune();
}

void Timeline::hideEvent(QHideEvent *event)
{
    d_ptr->settle();
    ListView::hideEvent(event);
}

// Ends fades begun before the switch, in line with transition(), which starts none on a disabled
// timeline.
void Timeline::changeEvent(QEvent *event)
{
    ListView::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        d_ptr->settle();
}

namespace detail {

qreal TimelineInspector::titleLineHeight(const Timeline *timeline)
{
    return timeline->d_ptr->titleLineHeight;
}

// An invalid colour means the row has no stored entry.
QColor TimelineInspector::nodeColor(const Timeline *timeline, const QModelIndex &index)
{
    return timeline->d_ptr->nodeColors.value(QPersistentModelIndex(index));
}

int TimelineInspector::colorEntryCount(const Timeline *timeline)
{
    return int(timeline->d_ptr->nodeColors.size());
}

// Null when the row has no fade. The timeline keeps ownership, and a later settle or prune can
// delete the animation.
QVariantAnimation *TimelineInspector::transition(const Timeline *timeline, const QModelIndex &index)
{
    return timeline->d_ptr->nodeAnimations.value(QPersistentModelIndex(index));
}

int TimelineInspector::transitionCount(const Timeline *timeline)
{
    return int(timeline->d_ptr->nodeAnimations.size());
}

} // namespace detail

} // namespace velora::collections
