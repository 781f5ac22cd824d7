/*
 * Moves the view from one layout to the next by blending two stored layouts. The state shared here
 * is the from and to layouts, the transition kind and a progress from 0 to 1: starting a
 * transition sets them, the progress setter advances the last, and finishing sets the kind to None
 * and the progress to 1. currentVisualLayout() derives the rectangles to show from that state, and
 * outside a transition it returns currentLayout unchanged.
 */
#include "navigation/NavigationView.h"
#include "navigation/NavigationView_p.h"

#include "core/MotionPolicy.h"

#include <QtCore/QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace velora::navigation {

namespace {

int roundAway(double value)
{
    return int(std::lround(value));
}

int lerp(int a, int b, double t)
{
    return roundAway(a + (b - a) * t);
}

// QRect counts a zero width or height as invalid, so a blend that has shrunk to nothing comes back
// as the plain QRect() that callers test with isValid().
QRect nonEmptyOrNull(const QRect &rect)
{
    return rect.isValid() ? rect : QRect();
}

} // namespace

QRect detail::interpolatedRect(const QRect &from, const QRect &to, double t)
{
    if (!from.isValid() && !to.isValid())
        return QRect();
    // A missing end collapses to the other end's top-left corner: a 200 by 100 target without a
    // start is 100 by 50 at t = 0.5, with its corner unmoved.
    const QRect a = from.isValid() ? from : QRect(to.topLeft(), QSize(0, 0));
    const QRect b = to.isValid() ? to : QRect(from.topLeft(), QSize(0, 0));
    return nonEmptyOrNull(QRect(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t),
        std::max(0, lerp(a.width(), b.width(), t)), std::max(0, lerp(a.height(), b.height(), t))));
}

QRect detail::horizontallyInterpolatedRect(
    const QRect &from, const QRect &to, double t, Qt::LayoutDirection direction)
{
    if (!from.isValid() && !to.isValid())
        return QRect();
    // QRect::right() is x + width - 1, hence the + 1. Right to left, a pane opening to x 680 and
    // width 320 starts at x 1000; at t = 0.25 it has x 920 and width 80, so its right edge stays
    // put.
    const auto leadingEdge
        = [direction](const QRect &r) { return direction == Qt::RightToLeft ? r.right() + 1 : r.left(); };
    const QRect a = from.isValid() ? from : QRect(leadingEdge(to), to.top(), 0, to.height());
    const QRect b = to.isValid() ? to : QRect(leadingEdge(from), from.top(), 0, from.height());
    // Top and height come from the target end at once; only x and width are blended.
    return nonEmptyOrNull(QRect(
        lerp(a.x(), b.x(), t), b.top(), std::max(0, lerp(a.width(), b.width(), t)), std::max(0, b.height())));
}

QRect detail::offsetRevealRect(const QRect &r, const QPoint &offset, double t)
{
    if (!r.isValid())
        return QRect();
    // The size stays whole while the position runs from the full offset to none: with x 0 and an
    // offset of -320, t = 0.25 gives -240.
    return QRect(QPoint(roundAway(r.x() + offset.x() - offset.x() * t),
                     roundAway(r.y() + offset.y() - offset.y() * t)),
        r.size());
}

NavigationView::LayoutTransitionKind NavigationViewPrivate::transitionKind(DisplayMode from, DisplayMode to)
{
    if (from == to)
        return LayoutTransitionKind::None;
    if ((from == DisplayMode::Top) != (to == DisplayMode::Top))
        return LayoutTransitionKind::SideTop;
    return LayoutTransitionKind::SideSide;
}

bool NavigationViewPrivate::shouldAnimateLayoutTransition(
    const LayoutState &from, const LayoutState &to) const
{
    const QWidget *window = q->window();
    if (!animationEnabled || !q->isVisible() || !window || !window->isVisible() || inResize)
        return false;
    // Both layouts must fill the same bounds in the same direction, otherwise the change is
    // applied without motion.
    if (!from.bounds.isValid() || !to.bounds.isValid() || from.bounds != to.bounds
        || from.direction != to.direction)
        return false;
    if (transitionKind(from.mode, to.mode) != LayoutTransitionKind::None)
        return true;
    // The mode is unchanged here but the pane's rectangle differs, as when it opens or closes.
    // transitionKind() answers None for this case, and startLayoutTransition() animates only when
    // given another kind.
    return isSideMode(from.mode) && isSideMode(to.mode) && from.chrome != to.chrome;
}

void NavigationViewPrivate::startLayoutTransition(
    const LayoutState &from, const LayoutState &to, LayoutTransitionKind kind)
{
    if (!layoutAnimation || kind == LayoutTransitionKind::None) {
        stopLayoutTransition();
        return;
    }
    layoutAnimation->stop();
    fromLayout = from;
    toLayout = to;
    activeTransitionKind = kind;
    // Set directly, not through the setter, so the children can be placed at the start without a
    // change signal.
    layoutTransitionProgress = 0.0;
    // The view may be gone once the children have been placed, so nothing of it is touched before
    // this guard is checked.
    QPointer<NavigationView> guard(q);
    applyChildGeometries();
    if (!guard)
        return;
    q->update();
    const VeloraElement::Animation animation = q->themeAnimation();
    layoutAnimation->setStartValue(0.0);
    layoutAnimation->setEndValue(1.0);
    layoutAnimation->setEasingCurve(animation.decelerate);
    // KeepWhenStopped lets the same animation object serve the next transition; deleting it on
    // stop would leave layoutAnimation dangling.
    velora::detail::startMotionTransition(
        layoutAnimation, animation.normal, animationEnabled, QAbstractAnimation::KeepWhenStopped);
}

void NavigationViewPrivate::stopLayoutTransition()
{
    if (layoutAnimation)
        layoutAnimation->stop();
    finishLayoutTransition();
}

// Needs currentLayout to hold the final layout already, since the children are placed by it.
void NavigationViewPrivate::finishLayoutTransition()
{
    activeTransitionKind = LayoutTransitionKind::None;
    layoutTransitionProgress = 1.0;
    applyChildGeometries(currentLayout);
    q->update();
}

NavigationViewPrivate::LayoutState NavigationViewPrivate::currentVisualLayout() const
{
    const bool active = activeTransitionKind != LayoutTransitionKind::None
        && (layoutTransitionProgress < 1.0 || std::isnan(layoutTransitionProgress));
    if (!active)
        return currentLayout;
    return interpolatedLayout(fromLayout, toLayout, layoutTransitionProgress, activeTransitionKind);
}

NavigationViewPrivate::LayoutState NavigationViewPrivate::interpolatedLayout(
    const LayoutState &from, const LayoutState &to, double t, LayoutTransitionKind kind)
{
    LayoutState result;
    result.bounds = to.bounds;
    result.direction = to.direction;
    // Only the arriving chrome is shown, sliding in as one piece because all its parts share one
    // offset. The old chrome is dropped from the first frame, while the content blends between
    // both layouts.
    if (kind == LayoutTransitionKind::SideTop) {
        result.mode = to.mode;
        // A pane comes in from the edge it stands at.
        const int paneShift = to.direction == Qt::RightToLeft ? to.chrome.width() : -to.chrome.width();
        const QPoint offset
            = to.mode == DisplayMode::Top ? QPoint(0, -to.chrome.height()) : QPoint(paneShift, 0);
        result.chrome = detail::offsetRevealRect(to.chrome, offset, t);
        result.headerChrome = detail::offsetRevealRect(to.headerChrome, offset, t);
        result.mainChrome = detail::offsetRevealRect(to.mainChrome, offset, t);
        result.footerChrome = detail::offsetRevealRect(to.footerChrome, offset, t);
        result.content = detail::interpolatedRect(from.content, to.content, t);
        return result;
    }
    // A mode has no halfway value, so it switches at the midpoint: 0.49 still gives the old one,
    // 0.5 the new one.
    result.mode = t < 0.5 ? from.mode : to.mode;
    const auto blend = [kind, direction = to.direction](const QRect &a, const QRect &b, double progress) {
        return kind == LayoutTransitionKind::SideSide
            ? detail::horizontallyInterpolatedRect(a, b, progress, direction)
            : detail::interpolatedRect(a, b, progress);
    };
    result.chrome = blend(from.chrome, to.chrome, t);
    result.content = blend(from.content, to.content, t);
    result.headerChrome = blend(from.headerChrome, to.headerChrome, t);
    result.mainChrome = blend(from.mainChrome, to.mainChrome, t);
    result.footerChrome = blend(from.footerChrome, to.footerChrome, t);
    return result;
}

double NavigationView::layoutTransitionProgress() const
{
    return d_ptr->layoutTransitionProgress;
}

void NavigationView::setLayoutTransitionProgress(double progress)
{
    progress = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    // Steps of at most 0.0001 are ignored, which saves a pass over the children and a signal.
    if (std::abs(progress - d_ptr->layoutTransitionProgress) <= 1e-4)
        return;
    d_ptr->layoutTransitionProgress = progress;
    d_ptr->applyChildGeometries();
    update();
    Q_EMIT layoutTransitionProgressChanged(progress);
}

} // namespace velora::navigation
