/*
 * Carries a stack operation from its edit to its end, with or without animation. startTransition()
 * stores the two items and the staged removals, raises busy, announces the start, and then either
 * has buildAnimation() set up a parallel group or goes straight to completeTransition(). The
 * group's finished signal leads to that same method, which settles places and statuses, releases
 * the removals and lowers busy. The transition fields, the two opacity effects and pendingRemovals
 * are shared by these steps and last until completion resets them.
 */
#include "collections/StackView.h"
#include "collections/StackView_p.h"

#include "core/MotionPolicy.h"

#include <QtCore/QParallelAnimationGroup>
#include <QtCore/QPropertyAnimation>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velora::collections {

namespace {

// In a slide the upper item in the stack order travels the full extent and the lower one only this
// share of it: 100 pixels for a width of 400.
constexpr double kSlideExtentFactor = 0.25;
// The item revealed by a sliding pop starts almost opaque instead of fading in from nothing.
constexpr double kSlidePopStartOpacity = 0.85;
// The two scales swap roles. On push and replace the new item grows from 0.94 and the old one
// grows to 1.045; on pop the new item shrinks from 1.045 and the old one shrinks to 0.94.
constexpr double kScaleSmall = 0.94;
constexpr double kScaleLarge = 1.045;

} // namespace

void StackViewPrivate::startTransition(
    Operation operation, QWidget *from, QWidget *to, const QList<detail::PendingRemoval> &removals)
{
    QPointer<StackView> view(q);
    QPointer<QWidget> fromItem(from);
    QPointer<QWidget> toItem(to);
    // Stored before setBusy(), so slots that run from there on already see the transition's items
    // and removals.
    transitionOperation = operation;
    transitionFromItem = from;
    transitionToItem = to;
    pendingRemovals = removals;

    setBusy(true);
    if (!view)
        return;
    Q_EMIT q->transitionStarted(operation, fromItem.data(), toItem.data());
    if (!view)
        return;
    // An item that a slot of the operation's signals moved elsewhere is not the view's to animate.
    QWidget *animatedFrom = isPage(fromItem) ? fromItem.data() : nullptr;
    QWidget *animatedTo = isPage(toItem) ? toItem.data() : nullptr;
    // Without animation, completion runs inside this call, so transitionFinished is emitted before
    // startTransition() returns.
    if (shouldAnimate(animatedFrom, animatedTo))
        buildAnimation(operation, animatedFrom, animatedTo);
    else
        completeTransition();
}

// Detaches an item that stopped being a page during the animation, so the group no longer moves or
// fades it. The other item's animations stay in the group.
void StackViewPrivate::letGoOfDepartedTransitionItems()
{
    QParallelAnimationGroup *group = transitionGroup;
    if (!group)
        return;
    const auto letGo = [&](QWidget *item, QPointer<QGraphicsOpacityEffect> &effect) {
        if (!item || isPage(item))
            return;
        // Backwards, because takeAnimation() shifts the later indexes. An item can have two
        // animations, one on the widget and one on its opacity effect.
        for (int i = group->animationCount() - 1; i >= 0; --i) {
            auto *animation = qobject_cast<QPropertyAnimation *>(group->animationAt(i));
            if (animation && (animation->targetObject() == item || animation->targetObject() == effect.data()))
                delete group->takeAnimation(i);
        }
        clearGraphicsOpacity(item, effect);
    };
    letGo(transitionFromItem, fromOpacityEffect);
    letGo(transitionToItem, toOpacityEffect);
}

bool StackViewPrivate::shouldAnimate(QWidget *from, QWidget *to) const
{
    // Both ends must be present and different; a first push, for example, has no from item and
    // completes at once.
    return transitionAnimationEnabled && transitionType != Type::Immediate && transitionDuration > 0 && from
        && to && from != to;
}

void StackViewPrivate::buildAnimation(Operation operation, QWidget *from, QWidget *to)
{
    const QRect rect = itemRect();
    const bool isPop = operation == Operation::Pop;
    const VeloraElement::Animation tokens = q->themeAnimation();

    auto *group = new QParallelAnimationGroup(q);
    transitionGroup = group;
    markUnplaced(from);
    markUnplaced(to);
    const auto addAnimation
        = [&](QObject *target, const QByteArray &property, const QVariant &start, const QVariant &end) {
              auto *animation = new QPropertyAnimation(target, property, group);
              animation->setDuration(transitionDuration);
              animation->setEasingCurve(tokens.decelerate);
              animation->setStartValue(start);
              animation->setEndValue(end);
              group->addAnimation(animation);
          };

    // Scaling always starts the new item at 0; only the slide branch may raise this value.
    double toStartOpacity = 0.0;
    if (transitionType == Type::ScaleFade) {
        if (to) {
            // Placed and made transparent before show(), so it is not seen at its old place first.
            to->setGeometry(detail::scaledTransitionRect(rect, isPop ? kScaleLarge : kScaleSmall));
            setGraphicsOpacity(to, 0.0, toOpacityEffect);
        }
        if (from) {
            from->setGeometry(rect);
            setGraphicsOpacity(from, 1.0, fromOpacityEffect);
            from->show();
            from->raise();
        }
        if (to) {
            to->show();
            // Raised after the old item, so the new one lies on top on pop as well as on push.
            to->raise();
            // The start is read back from the widget, because setGeometry() may have been held to
            // its size limits.
            addAnimation(to, "geometry", to->geometry(), rect);
        }
        if (from)
            addAnimation(from, "geometry", from->geometry(),
                detail::scaledTransitionRect(rect, isPop ? kScaleSmall : kScaleLarge));
    } else {
        const bool horizontal = orientation == Qt::Horizontal;
        const bool vertical = orientation == Qt::Vertical;
        const int extent = horizontal ? rect.width() : (vertical ? rect.height() : 0);
        // Rounds to the nearest pixel, halves away from zero: an extent of 410 gives 102.5 and so
        // 103.
        const int quarter = int(std::lround(extent * kSlideExtentFactor));
        const auto along = [&](int offset) { return horizontal ? QPoint(offset, 0) : QPoint(0, offset); };
        toStartOpacity = isPop ? kSlidePopStartOpacity : 0.0;
        if (to) {
            // With a width of 400 at x = 0, a push moves the new item from 400 to 0 and the old
            // one from 0 to -100. A pop reverses this: the new item goes from -100 to 0 and the
            // old one from 0 to 400.
            to->setGeometry(rect.translated(along(isPop ? -quarter : extent)));
            setGraphicsOpacity(to, toStartOpacity, toOpacityEffect);
        }
        if (from) {
            from->setGeometry(rect);
            setGraphicsOpacity(from, 1.0, fromOpacityEffect);
            from->show();
            from->raise();
        }
        if (to) {
            to->show();
            to->raise();
            // A slide keeps the size, so animating pos is enough; scaling has to animate the whole
            // geometry.
            addAnimation(to, "pos", to->pos(), rect.topLeft());
        }
        if (from)
            addAnimation(from, "pos", from->pos(), rect.topLeft() + along(isPop ? extent : -quarter));
    }
    if (toOpacityEffect)
        addAnimation(toOpacityEffect, "opacity", toStartOpacity, 1.0);
    if (fromOpacityEffect)
        addAnimation(fromOpacityEffect, "opacity", 1.0, 0.0);

    StackView *view = q;
    // The view is the context object, so the connection ends with it and the captured pointer is
    // not used after its destruction.
    QObject::connect(
        group, &QAbstractAnimation::finished, view, [view] { view->d_ptr->completeTransition(); });
    // The group is kept when it stops, because completeTransition() and stopTransitionGroup()
    // delete it themselves.
    velora::detail::startMotionTransitionGroup(
        group, transitionAnimationEnabled, QAbstractAnimation::KeepWhenStopped);
}

void StackViewPrivate::setGraphicsOpacity(
    QWidget *widget, double opacity, QPointer<QGraphicsOpacityEffect> &slot)
{
    if (!widget)
        return;
    auto *effect = new QGraphicsOpacityEffect(widget);
    // An opacity effect renders its widget offscreen; only pay for that while it is see-through.
    QObject::connect(effect, &QGraphicsOpacityEffect::opacityChanged, effect,
        [effect](qreal value) { effect->setEnabled(value < 1.0); });
    effect->setOpacity(opacity);
    // Set directly as well, since opacityChanged is emitted only when the value really changes. At
    // 1.0 the effect starts disabled, at 0.0 enabled.
    effect->setEnabled(opacity < 1.0);
    // The widget takes ownership of the effect and deletes the one it had before.
    widget->setGraphicsEffect(effect);
    slot = effect;
}

void StackViewPrivate::clearGraphicsOpacity(QWidget *widget, QPointer<QGraphicsOpacityEffect> &slot)
{
    // Removes only the effect installed for the transition; one that other code has put in its
    // place stays.
    if (widget && slot && widget->graphicsEffect() == slot.data())
        widget->setGraphicsEffect(nullptr);
    slot = nullptr;
}

void StackViewPrivate::stopTransitionGroup()
{
    QParallelAnimationGroup *group = transitionGroup;
    if (!group)
        return;
    // Stopping at the end would announce finished(); the completion must not run from here.
    QObject::disconnect(group, &QAbstractAnimation::finished, q, nullptr);
    group->stop();
    // Only the group is disposed of here; effects, stored items, removals and busy are left as
    // they are.
    group->deleteLater();
    transitionGroup = nullptr;
}

void StackViewPrivate::completeTransition()
{
    // Copied first, because the members are reset before transitionFinished needs these values.
    const QPointer<QWidget> from = transitionFromItem;
    const QPointer<QWidget> to = transitionToItem;
    const Operation operation = transitionOperation;
    QPointer<StackView> view(q);

    if (transitionGroup) {
        QObject::disconnect(transitionGroup, &QAbstractAnimation::finished, q, nullptr);
        // This often runs from the group's own finished signal, so the group must not be deleted
        // on the spot.
        transitionGroup->deleteLater();
        transitionGroup = nullptr;
    }
    clearGraphicsOpacity(from, fromOpacityEffect);
    clearGraphicsOpacity(to, toOpacityEffect);

    if (to && isPage(to)) {
        markUnplaced(to);
        setBaseCurrent(to);
        if (view && to)
            to->setGeometry(itemRect());
        if (view && to)
            to->show();
        if (view && to)
            to->raise();
        if (view && to)
            setItemStatus(to, Status::Active);
    }
    if (!view)
        return;

    QWidget *current = top();
    // The stack may have changed during the transition. Whatever is on top now becomes the
    // current, active page, even if it isn't the item animated in.
    if (current && current != to.data()) {
        setBaseCurrent(current);
        if (!view)
            return;
        setItemStatus(current, Status::Active);
        if (!view)
            return;
    }

    for (const QPointer<QWidget> &item : itemsToSettle()) {
        if (!item)
            continue;
        // top() is asked anew for each item, as slots of the previous status change may have
        // altered the stack.
        setItemStatus(item, item == top() ? Status::Active : Status::Inactive);
        if (!view)
            return;
    }

    // After a push the old item still has an entry and is not handled here. Only one that waits in
    // pendingRemovals is told Inactive, before its cleanup below.
    if (from && from.data() != top()) {
        const bool leftTheStack = std::any_of(pendingRemovals.cbegin(), pendingRemovals.cend(),
            [&](const detail::PendingRemoval &removal) { return removal.widget == from; });
        if (leftTheStack) {
            emitItemStatus(from, Status::Inactive);
            if (!view)
                return;
        }
    }

    // Emptied before the loop so that a removal isn't processed twice if a cleanup leads back
    // here.
    const QList<detail::PendingRemoval> removals = std::exchange(pendingRemovals, {});
    for (const detail::PendingRemoval &removal : removals) {
        cleanupPendingRemoval(removal, false);
        if (!view)
            return;
    }

    // Reset before busy drops, so slots of that change no longer see a running transition.
    transitionOperation = Operation::None;
    transitionFromItem = nullptr;
    transitionToItem = nullptr;

    finishing = true;
    setBusy(false);
    if (!view)
        return;
    // Still under finishing, which is cleared only after the layout and before transitionFinished
    // is announced.
    layoutChangedItems();
    if (!view)
        return;
    finishing = false;
    Q_EMIT q->transitionFinished(operation, from.data(), to.data());
}

void StackView::setTransitionAnimationEnabled(bool enabled)
{
    if (d_ptr->transitionAnimationEnabled == enabled)
        return;
    d_ptr->transitionAnimationEnabled = enabled;
    QPointer<StackView> view(this);
    Q_EMIT transitionAnimationEnabledChanged(enabled);
    // Switching off in mid-transition jumps to its end; switching on leaves a running one alone.
    if (!view || enabled || !d_ptr->transitionGroup)
        return;
    QParallelAnimationGroup *group = d_ptr->transitionGroup;
    // Disconnected before stop(), so that completion runs exactly once, through the explicit call
    // below.
    QObject::disconnect(group, &QAbstractAnimation::finished, this, nullptr);
    group->stop();
    d_ptr->completeTransition();
}

} // namespace velora::collections
