/*
 * Presents toasts on a window, arranges them in stacks along its top and bottom edges, and updates
 * or evicts the managed ones. Stacks are not stored anywhere: each lookup collects the host's open
 * toast children and sorts them by an order number drawn from a process-wide counter. Positions
 * follow from those lists, as a card's distance from its edge is the sum of its margin, the older
 * cards in its stack and the shift caused by earlier stacks at that edge. A change therefore has
 * to set the open flag and the placement first and re-lay the edge afterwards. Signals are emitted
 * midway and their slots may close or delete toasts, so pointers are checked again after them.
 */
#include "status_info/Toast.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "status_info/Toast_p.h"

#include "core/MotionPolicy.h"
#include "core/ScreenExtent_p.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"

#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QLayout>

#include <algorithm>
#include <array>

namespace velora::status_info {

namespace {

// Used in both directions: between the cards of one stack, and as the least sideways clearance
// between two stacks before one has to shift.
constexpr int kStackGap = 8;
constexpr double kEntranceSlide = 8.0;
constexpr int kMoveMs = 220;

// Plain process-wide values: every toast lives on the GUI thread.
quint64 g_stackOrder = 0;
int g_maximumVisible = 3;

// A toast without the property yields 0 and sorts before every numbered one, since numbering
// starts at 1.
quint64 stackOrder(const Toast *toast)
{
    return toast->property(kToastStackOrderProperty).toULongLong();
}

bool isManaged(const Toast *toast)
{
    return toast->property(kManagedToastProperty).toBool();
}

// The placements of one window edge, in the order in which their stacks make room for one another.
std::array<Toast::Placement, 3> edgePlacements(Toast::Placement placement)
{
    // The order matters to edgeShift(): a stack gives way only to those listed before it, so the
    // start stack never shifts.
    if (Toast::isTopPlacement(placement))
        return { Toast::TopStart, Toast::Top, Toast::TopEnd };
    return { Toast::BottomStart, Toast::Bottom, Toast::BottomEnd };
}

// The left edge of a card of cardWidth for placement in area, inset by margins.
int cardLeftIn(
    const QRect &area, Toast::Placement placement, const QMargins &margins, int cardWidth, bool rightToLeft)
{
    const int leftX = area.left() + margins.left();
    // QRect::right() is the last column inside the area, hence the + 1. With an area of columns 0
    // to 799, a right margin of 16 and a 220 px card this gives 564: the card covers 564 to 783
    // and 16 columns stay free.
    const int rightX = area.right() - margins.right() - cardWidth + 1;
    if (Toast::isStartPlacement(placement))
        return rightToLeft ? rightX : leftX;
    if (Toast::isEndPlacement(placement))
        return rightToLeft ? leftX : rightX;
    // A card wider than the room between the margins keeps its start edge at the left margin.
    return rightX >= leftX
        ? std::max(leftX, std::min(rightX, (area.left() + area.right()) / 2 - cardWidth / 2))
        : leftX;
}

// What a stack covers: the columns its cards span and its depth from the edge, gaps included.
struct StackBand
{
    int left = 0;
    int right = -1;
    int depth = 0;

    // Depth can stand for emptiness because each card adds at least the gap to it.
    bool isEmpty() const { return depth == 0; }
    bool comesNear(const StackBand &other) const
    {
        // True when fewer than 8 free columns lie between the bands. If one ends at column 99,
        // another starting at 107 is near, while one starting at 108 leaves exactly 8 columns and
        // is not.
        return left <= other.right + kStackGap && other.left <= right + kStackGap;
    }
};

StackBand bandOf(QWidget *host, Toast::Placement placement, const QRect &area, bool rightToLeft)
{
    // Cards of one stack may differ in width and margins, so the band spans the outermost columns
    // of them all. Two cards 52 px high give a depth of 120, including the gap after the last
    // card, where a stack standing behind this one can start directly.
    StackBand band;
    for (const Toast *toast : Toast::openToastsFor(host, placement)) {
        const QSize card = toast->visibleCardSizeHint();
        const int left = cardLeftIn(area, placement, toast->placementMargins(), card.width(), rightToLeft);
        band.left = band.isEmpty() ? left : std::min(band.left, left);
        band.right = band.isEmpty() ? left + card.width() - 1 : std::max(band.right, left + card.width() - 1);
        band.depth += card.height() + kStackGap;
    }
    return band;
}

/*
    How far the stack of placement stands back from its edge so that it does not overlap the stacks
    before it at that edge: a stack whose cards would come near an earlier stack's starts below it
    (above it, at the bottom edge). Wide cards, at large text sizes or in narrow windows, otherwise
    lie over each other.
*/
int edgeShift(QWidget *host, Toast::Placement placement, const QRect &area, bool rightToLeft)
{
    const std::array<Toast::Placement, 3> placements = edgePlacements(placement);
    std::array<StackBand, 3> bands;
    // Shifts build on each other. If Top comes near a TopStart stack 60 deep, it shifts by 60; if
    // TopEnd then comes near a Top stack that is also 60 deep, it shifts by 60 + 60 = 120. The
    // maximum is taken so that a stack clears every earlier one it comes near.
    std::array<int, 3> shifts {};
    for (std::size_t k = 0; k < placements.size(); ++k) {
        bands[k] = bandOf(host, placements[k], area, rightToLeft);
        for (std::size_t j = 0; j < k; ++j) {
            if (!bands[j].isEmpty() && !bands[k].isEmpty() && bands[j].comesNear(bands[k]))
                shifts[k] = std::max(shifts[k], shifts[j] + bands[j].depth);
        }
        if (placements[k] == placement)
            return shifts[k];
    }
    return 0;
}

} // namespace

bool Toast::present(QWidget *anchor)
{
    if (!anchor || !anchor->window())
        return false;
    QWidget *host = anchor->window();

    const bool wasOpen = d_ptr->open;
    // A closed toast, or one moving to another window, plays its entrance from the start. An open
    // one on the same window keeps its progress and place.
    const bool restart = !wasOpen || d_ptr->coordinator->host() != host;
    // An open toast presented on another window leaves the stack it stood in there.
    const QPointer<QWidget> formerHost = wasOpen && restart ? d_ptr->liveHost() : nullptr;

    // An open toast may be fading out at this point. Stopping the fade, dropping its finish
    // connection and clearing the dismissing flag call that dismissal off, so that it cannot close
    // the toast being presented.
    d_ptr->presentation->stop();
    if (restart)
        d_ptr->positionAnimation->stop();
    d_ptr->dropFinishConnection();
    d_ptr->timer->stop();
    d_ptr->dismissing = false;
    d_ptr->timerPaused = false;
    d_ptr->remainingMs = d_ptr->duration;
    d_ptr->dismissReason = Programmatic;

    // Has to precede every stack lookup below, because openToastsFor() searches only the direct
    // children of the host.
    d_ptr->coordinator->attachTo(host);

    // The toast is now a child of the window, so an override set between the anchor and the window
    // is no longer among its ancestors and is looked up from the anchor instead.
    if (dialogs_flyouts::detail::applyThemeOverride(this, dialogs_flyouts::detail::firstThemeOverrideFrom(anchor)))
        onThemeUpdated();

    // Wrapping, polish and layout come before syncGeometry() reads the size hint, which depends on
    // them.
    d_ptr->updateMessageWrapping();
    ensurePolished();
    if (layout())
        layout()->activate();

    // Set before any geometry is computed: a closed toast is left out of the stack lists, and
    // resolvedEndPosition() adds no edge shift for it.
    d_ptr->open = true;
    // A toast that already has a number keeps it, so presenting it again does not change its age
    // in the stack.
    if (!property(kToastStackOrderProperty).isValid())
        setProperty(kToastStackOrderProperty, QVariant::fromValue<quint64>(++g_stackOrder));
    d_ptr->syncAccessibleName();

    if (restart) {
        // Makes syncGeometry() put the toast straight at its place instead of moving it there from
        // an old position.
        d_ptr->positioned = false;
        if (d_ptr->animationEnabled) {
            d_ptr->slideActive = true;
            d_ptr->slideStartProgress = 0.0;
            // The sign makes the card enter from its own edge: from above at the top, from below
            // at the bottom.
            d_ptr->slideDistance = isTopPlacement(d_ptr->placement) ? -kEntranceSlide : kEntranceSlide;
            setToastProgress(0.0);
        } else {
            setToastProgress(1.0);
        }
    } else if (!d_ptr->animationEnabled) {
        // Without animation nothing would finish an interrupted fade, so the toast becomes fully
        // visible at once. With animation, startAnimation() below carries on from the present
        // progress.
        setToastProgress(1.0);
    }

    // Placed before show(), so that the toast does not appear at a stale position first.
    syncGeometry(!restart);
    show();
    d_ptr->coordinator->raiseStack();
    relayoutHostStack(host, d_ptr->placement);
    // The toasts left behind close the gap.
    if (formerHost)
        relayoutHostStack(formerHost, d_ptr->placement);

    // Slots of the signals below may dismiss or delete this toast. Members are touched again only
    // after both self and the open flag have been checked.
    QPointer<Toast> self(this);
    if (wasOpen) {
        Q_EMIT presented();
    } else {
        Q_EMIT isOpenChanged(true);
        if (self && d_ptr->open)
            Q_EMIT presented();
    }
    if (!self || !d_ptr->open)
        return false;
    d_ptr->announceAccessibility();
    if (!self || !d_ptr->open)
        return false;
    if (d_ptr->animationEnabled)
        d_ptr->startAnimation(1.0);
    d_ptr->restartDurationTimer();
    return true;
}

Toast::Placement Toast::placement() const
{
    return d_ptr->placement;
}

// The new value is stored before the re-lay, because the stack lists filter by it. The former edge
// is laid out first to close the gap, then the new edge to make room; placementChanged() follows
// once the geometry has been updated.
void Toast::setPlacement(Placement placement)
{
    if (!velora::detail::acceptEnumValue(placement, velora::logging::layoutCategory()))
        return;
    if (d_ptr->placement == placement)
        return;
    const Placement previous = d_ptr->placement;
    d_ptr->placement = placement;
    QWidget *host = d_ptr->liveHost();
    if (d_ptr->open && host) {
        relayoutHostStack(host, previous);
        relayoutHostStack(host, placement);
    } else {
        syncGeometry(false);
    }
    Q_EMIT placementChanged(placement);
}

QList<Toast *> Toast::openToastsFor(QWidget *host, Placement placement)
{
    QList<Toast *> stack;
    if (!host)
        return stack;
    for (QObject *child : host->children()) {
        auto *toast = qobject_cast<Toast *>(child);
        if (toast && toast->d_ptr->open && toast->d_ptr->placement == placement)
            stack.append(toast);
    }
    // The order of children cannot serve as age, since raising a widget moves it to the end of its
    // parent's list.
    std::stable_sort(stack.begin(), stack.end(),
        [](const Toast *a, const Toast *b) { return stackOrder(a) < stackOrder(b); });
    return stack;
}

QList<Toast *> Toast::managedOpenToastsFor(QWidget *host, Placement placement)
{
    QList<Toast *> managed = openToastsFor(host, placement);
    managed.removeIf([](const Toast *toast) { return !isManaged(toast); });
    return managed;
}

void Toast::relayoutHostStack(QWidget *host, Placement placement)
{
    ToastPrivate::syncEdge(host, placement, true);
}

void ToastPrivate::syncEdge(QWidget *host, Toast::Placement placement, bool animate)
{
    // Guarded pointers, because sizing or moving one toast can run code that deletes another in
    // the list.
    QList<QPointer<Toast>> toasts;
    for (const Toast::Placement stack : edgePlacements(placement)) {
        for (Toast *toast : Toast::openToastsFor(host, stack))
            toasts.append(toast);
    }
    // Every card takes its size first: where a stack stands depends on the sizes of the stacks before
    // it at the same edge.
    for (const QPointer<Toast> &toast : std::as_const(toasts)) {
        if (toast)
            toast->d_ptr->updateMessageWrapping();
    }
    for (const QPointer<Toast> &toast : std::as_const(toasts)) {
        if (toast)
            toast->syncGeometry(animate);
    }
}

Toast *ToastPrivate::firstOfEdge(QWidget *host, Toast::Placement placement)
{
    for (const Toast::Placement stack : edgePlacements(placement)) {
        const QList<Toast *> toasts = Toast::openToastsFor(host, stack);
        if (!toasts.isEmpty())
            return toasts.first();
    }
    return nullptr;
}

int Toast::stackOffset() const
{
    QWidget *host = d_ptr->liveHost();
    if (!host)
        return 0;
    int offset = 0;
    // Stops at this toast, so only older cards count: behind two cards of 52 px the offset is 120.
    // A closed toast is not in the list and gets the depth of the whole stack, the place behind
    // its last card.
    for (const Toast *toast : openToastsFor(host, d_ptr->placement)) {
        if (toast == this)
            break;
        offset += toast->visibleCardSizeHint().height() + kStackGap;
    }
    return offset;
}

// Works from the toast's current size, so syncGeometry() resizes before calling it.
QPoint Toast::resolvedEndPosition() const
{
    QWidget *host = d_ptr->liveHost();
    if (!host)
        return pos();
    const QRect area = overlay::overlaySurfaceRect(host);
    const int cardWidth = std::max(0, width() - 2 * kToastShadowMargin);
    const int cardHeight = std::max(0, height() - 2 * kToastShadowMargin);
    const QMargins &margins = d_ptr->placementMargins;
    const bool rightToLeft = host->layoutDirection() == Qt::RightToLeft;
    const int offset
        = stackOffset() + (d_ptr->open ? edgeShift(host, d_ptr->placement, area, rightToLeft) : 0);

    const int x = cardLeftIn(area, d_ptr->placement, margins, cardWidth, rightToLeft);
    // With an area of rows 0 to 599, 16 px margins, a 52 px card and an offset of 60, the card's
    // top is row 76 at the top edge and 599 - 16 - 52 - 60 + 1 = 472 at the bottom. The widget
    // itself starts 16 px further up and left, because its shadow margin surrounds the card.
    const int y = isTopPlacement(d_ptr->placement) ? area.top() + margins.top() + offset
                                               : area.bottom() - margins.bottom() - cardHeight - offset + 1;
    return QPoint(x - kToastShadowMargin, y - kToastShadowMargin);
}

void Toast::syncGeometry(bool animate)
{
    if (!d_ptr->liveHost())
        return;
    d_ptr->updateMessageWrapping();
    const QSize hint = sizeHint();
    if (size() != hint) {
        resize(hint);
        // A toast that changes size jumps to its new place; only moves at a constant size are
        // animated.
        animate = false;
    }
    if (layout())
        layout()->setGeometry(rect());

    const QPoint end = resolvedEndPosition();
    // A toast that has not been placed yet, is hidden or has motion reduced or switched off takes
    // the other branch and jumps.
    const bool moveSmoothly = animate && d_ptr->positioned && isVisible() && d_ptr->animationEnabled
        && MotionPolicy::instance().mode() == MotionPolicy::Full;
    if (moveSmoothly) {
        // A re-lay does not restart a move that already heads for the same place.
        if (end != d_ptr->endPosition) {
            d_ptr->positionAnimation->stop();
            d_ptr->endPosition = end;
            d_ptr->positionAnimation->setStartValue(d_ptr->basePosition);
            d_ptr->positionAnimation->setEndValue(QPointF(end));
            d_ptr->positionAnimation->setEasingCurve(themeAnimation().decelerate);
            // KeepWhenStopped leaves the animation object alive for later moves.
            velora::detail::startMotionTransition(d_ptr->positionAnimation, kMoveMs, d_ptr->animationEnabled,
                QAbstractAnimation::KeepWhenStopped);
        }
    } else {
        // From here on the toast has a valid position from which later moves can be animated.
        d_ptr->positioned = true;
        d_ptr->positionAnimation->stop();
        d_ptr->endPosition = end;
        d_ptr->basePosition = end;
        d_ptr->updatePresentationPosition();
    }
    if (d_ptr->open)
        d_ptr->coordinator->raiseStack();
}

// An open toast whose height changes moves the cards behind it and possibly neighbouring stacks,
// so the whole edge is laid out. A closed one affects no other toast.
void Toast::refreshStackGeometry()
{
    d_ptr->updateMessageWrapping();
    QWidget *host = d_ptr->liveHost();
    if (host && d_ptr->open)
        relayoutHostStack(host, d_ptr->placement);
    else
        syncGeometry(false);
}

Toast *Toast::showToast(QWidget *widget, const QString &message, Severity severity, int durationMs,
    Placement placement, const QMargins &margins)
{
    if (!widget || !widget->window())
        return nullptr;
    QWidget *window = widget->window();
    auto *created = new Toast(window);
    // Marked and filled in before present(), so that the toast already counts as managed and has
    // its final content when it is first laid out and announced.
    created->setProperty(kManagedToastProperty, true);
    created->d_ptr->deleteWhenDismissed = true;
    created->setMessage(message);
    created->setSeverity(severity);
    created->setDuration(durationMs);
    created->setPlacement(placement);
    created->setPlacementMargins(margins);

    QPointer<Toast> toast(created);
    QPointer<QWidget> host(window);
    if (!created->present(widget)) {
        // The toast may still exist here if a slot merely closed it. If a slot deleted it, the
        // pointer is null and the delete does nothing.
        delete toast.data();
        return nullptr;
    }
    if (!toast || !host)
        return nullptr;

    // Only managed toasts count towards the limit; others in the same stack take up room but are
    // never evicted. The new toast is included: with a limit of 3 and three already open, the list
    // holds four and the oldest goes.
    QList<Toast *> managed = managedOpenToastsFor(host, placement);
    while (managed.size() > g_maximumVisible) {
        QPointer<Toast> oldest = managed.first();
        if (!oldest || oldest == toast)
            break;
        oldest->d_ptr->deleteWhenDismissed = true;
        oldest->d_ptr->requestDismiss(Evicted, true);
        if (!toast || !host)
            return nullptr;
        // A slot that presented the evicted toast again keeps it; do not spin on it.
        if (oldest && oldest->isOpen())
            break;
        // Fetched anew in each round, since slots run by the eviction may have opened or closed
        // further toasts.
        managed = managedOpenToastsFor(host, placement);
    }
    relayoutHostStack(host, placement);
    return toast.data();
}

Toast *Toast::showOrUpdateToast(QWidget *widget, const QString &updateKey, const QString &message,
    Severity severity, int durationMs, Placement placement, const QMargins &margins)
{
    if (!widget || !widget->window())
        return nullptr;
    if (updateKey.isEmpty())
        return showToast(widget, message, severity, durationMs, placement, margins);

    const QList<Toast *> managed = managedOpenToastsFor(widget->window(), placement);
    Toast *found = nullptr;
    // Walks from the newest to the oldest, so the newest toast wins if several carry the key.
    for (auto it = managed.crbegin(); it != managed.crend(); ++it) {
        if ((*it)->updateKey() == updateKey) {
            found = *it;
            break;
        }
    }
    if (found) {
        QPointer<Toast> toast(found);
        // Each setter can emit a change signal whose slot deletes the toast, hence the check after
        // every one. Title, action and the other properties keep their values.
        found->setMessage(message);
        if (!toast)
            return nullptr;
        found->setSeverity(severity);
        if (!toast)
            return nullptr;
        found->setDuration(durationMs);
        if (!toast)
            return nullptr;
        found->setPlacementMargins(margins);
        if (!toast)
            return nullptr;
        // Called explicitly so that the time starts over even when the duration is the same as
        // before.
        found->d_ptr->restartDurationTimer();
        found->syncGeometry(false);
        Q_EMIT found->updated();
        if (!toast)
            return nullptr;
        if (found->d_ptr->open)
            found->d_ptr->announceAccessibility();
        return toast.data();
    }

    QPointer<Toast> toast = showToast(widget, message, severity, durationMs, placement, margins);
    if (toast)
        toast->setUpdateKey(updateKey);
    return toast.data();
}

int Toast::maximumVisible()
{
    return g_maximumVisible;
}

void Toast::setMaximumVisible(int count)
{
    // Takes effect with the next showToast(), which may then evict several: with three open and
    // the limit lowered to 1, the fourth toast pushes out all three.
    g_maximumVisible = velora::detail::boundedPartCount(count, 1);
}

} // namespace velora::status_info
