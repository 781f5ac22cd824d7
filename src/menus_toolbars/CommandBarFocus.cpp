/*
 * Manages keyboard focus in a command bar as one tab stop whose commands and More button are
 * reached with the arrow keys. focusTargets() builds a fresh list of what can take focus, and the
 * other methods work with indexes into it, so an index is good only until commands change.
 * rememberedAction, rememberedMore and rememberedIndex record where the user was; syncTabStop()
 * turns that record into focus policies. eventFilter() drives this from the events of the bar, its
 * More button and its presenters. When commands change, preemptInvalidFocusedPresenter() moves
 * focus off a presenter that is no longer allowed, and repairBarFocus() settles on a target among
 * those left.
 */
#include "menus_toolbars/CommandBar.h"

#include "menus_toolbars/CommandBarOverflowPopup_p.h"
#include "menus_toolbars/CommandBar_p.h"
#include "menus_toolbars/CommandPresenter_p.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace velora::menus_toolbars {

using detail::CommandActionModel;

// Lists targets from left to right on screen, whatever the layout direction: commands A, B, C with
// More give A, B, C, More, or More, C, B, A when right-to-left. The Left and Right keys can
// therefore step the index by one without looking at the direction. Separators and disabled
// commands are left out.
QList<CommandBarPrivate::FocusTarget> CommandBarPrivate::focusTargets() const
{
    QList<FocusTarget> targets;
    for (QAction *action : visibleActions) {
        if (!action || action->isSeparator() || !action->isEnabled())
            continue;
        QWidget *widget = presenters.value(action);
        // isVisibleTo() asks whether the presenter would show if the bar did, so the list is also
        // right while the bar itself is hidden.
        if (widget && !presenterIsSeparator.value(action) && widget->isVisibleTo(q))
            targets.append(FocusTarget { widget, action, false });
    }
    const bool rightToLeft = q->layoutDirection() == Qt::RightToLeft;
    if (rightToLeft)
        std::reverse(targets.begin(), targets.end());
    if (moreButton && moreButton->isVisibleTo(q)) {
        const FocusTarget more { moreButton, nullptr, true };
        if (rightToLeft)
            targets.prepend(more);
        else
            targets.append(more);
    }
    return targets;
}

// For More, C, B, A in a right-to-left bar the scan starts at index 3 and returns it for A. An
// empty list also gives 0, so check for targets before using the result as an index.
int CommandBarPrivate::firstCommandTarget(const QList<FocusTarget> &targets) const
{
    // The first command in reading order, which a right-to-left bar lists last; the More button only
    // when no command is left in the bar.
    const bool rightToLeft = q->layoutDirection() == Qt::RightToLeft;
    for (qsizetype k = 0; k < targets.size(); ++k) {
        const qsizetype i = rightToLeft ? targets.size() - 1 - k : k;
        if (!targets.at(i).isMore)
            return int(i);
    }
    return 0;
}

int CommandBarPrivate::lastTarget(const QList<FocusTarget> &targets) const
{
    // The last target in reading order, the More button when it is shown, on either side of the bar.
    if (targets.isEmpty())
        return 0;
    return q->layoutDirection() == Qt::RightToLeft ? 0 : int(targets.size()) - 1;
}

// Gives -1 for anything that is not a target at this moment, including a hidden presenter or one
// whose action is disabled.
int CommandBarPrivate::focusTargetIndex(const QObject *object) const
{
    const QList<FocusTarget> targets = focusTargets();
    for (qsizetype i = 0; i < targets.size(); ++i) {
        if (targets.at(i).widget.data() == object)
            return int(i);
    }
    return -1;
}

// Picks where focus enters the bar: the remembered target if it is still listed, else the first
// command. A remembered More button takes precedence over a remembered action. The list must not
// be empty if the result is used as an index.
int CommandBarPrivate::entryTarget(const QList<FocusTarget> &targets) const
{
    int index = firstCommandTarget(targets);
    if (rememberedMore) {
        const auto it = std::find_if(
            targets.cbegin(), targets.cend(), [](const FocusTarget &target) { return target.isMore; });
        index = it == targets.cend() ? index : int(it - targets.cbegin());
    } else if (QAction *remembered = rememberedAction) {
        const auto it = std::find_if(targets.cbegin(), targets.cend(),
            [remembered](const FocusTarget &target) { return target.action.data() == remembered; });
        index = it == targets.cend() ? index : int(it - targets.cbegin());
    }
    return index;
}

// Gives Tab a single way into the bar: the entry target gets StrongFocus and the other command
// presenters ClickFocus, which Tab skips. Call it after a change to the remembered target or to
// the set of targets, or Tab may lead to a stale one.
void CommandBarPrivate::syncTabStop()
{
    const QList<FocusTarget> targets = focusTargets();
    QWidget *stop = targets.isEmpty() ? nullptr : targets.at(entryTarget(targets)).widget.data();
    const auto setPolicy = [](QWidget *widget, Qt::FocusPolicy policy) {
        if (widget && widget->focusPolicy() != policy)
            widget->setFocusPolicy(policy);
    };
    for (auto it = presenters.cbegin(); it != presenters.cend(); ++it) {
        if (!presenterIsSeparator.value(it.key()))
            setPolicy(it.value(), it.value() == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // Without a More button or any target both pointers are null and compare equal; setPolicy()
    // ignores the null widget.
    setPolicy(moreButton, moreButton == stop ? Qt::StrongFocus : Qt::ClickFocus);
    // The bar is a tab stop itself only while it has no target, so that it can still be reached
    // when empty.
    setPolicy(q, stop ? Qt::ClickFocus : Qt::StrongFocus);
    // Presenters are made after the widgets that follow the bar, at the end of the window's chain.
    if (stop && q->nextInFocusChain() != stop)
        QWidget::setTabOrder(q, stop);
}

// Records the target and makes it the tab stop, without moving focus. An index out of range leaves
// the record as it was.
void CommandBarPrivate::rememberFocusTarget(int index)
{
    const QList<FocusTarget> targets = focusTargets();
    if (index < 0 || index >= targets.size())
        return;
    const FocusTarget &target = targets.at(index);
    rememberedAction = target.action;
    rememberedMore = target.isMore;
    // The position counts all primary commands, not just targets: in A, separator, B, the command
    // B is target 1 but is remembered as 2. repairBarFocus() uses it to look for neighbours when
    // there is no remembered action.
    rememberedIndex = target.action
        ? int(model.actions(CommandActionModel::Section::Primary).indexOf(target.action.data()))
        : -1;
    syncTabStop();
}

void CommandBarPrivate::focusTarget(int index, Qt::FocusReason reason)
{
    const QList<FocusTarget> targets = focusTargets();
    if (index < 0 || index >= targets.size())
        return;
    // Done here as well as on FocusIn, because the event filter remembers nothing while
    // structuralUpdate is set.
    rememberFocusTarget(index);
    if (QWidget *widget = targets.at(index).widget)
        widget->setFocus(reason);
}

// Focuses the allowed command closest to index, a position among the primary commands; a negative
// index means the remembered position. If none qualifies, focus goes to the More button when
// allowMore is set, else to the bar itself.
void CommandBarPrivate::focusNearestAllowed(const QSet<QAction *> &allowed, int index, bool allowMore)
{
    const QList<QAction *> actions = model.actions(CommandActionModel::Section::Primary);
    const int count = int(actions.size());
    if (index < 0)
        index = rememberedIndex;
    const auto qualifies = [&](int k) {
        return k >= 0 && k < count && allowed.contains(actions.at(k)) && presenters.value(actions.at(k));
    };
    int chosen = -1;
    if (qualifies(index)) {
        chosen = index;
    } else {
        // At equal distance the earlier command wins: from position 2, with 1 and 3 allowed, 1 is
        // chosen. Going up to count lets a start at -1 or at count, just outside the list, still
        // reach the far end.
        for (int distance = 1; distance <= count && chosen < 0; ++distance) {
            if (qualifies(index - distance))
                chosen = index - distance;
            else if (qualifies(index + distance))
                chosen = index + distance;
        }
    }
    if (chosen >= 0) {
        // The three remembered fields are set directly because chosen is a position among the
        // primary commands, while rememberFocusTarget() expects an index into focusTargets().
        rememberedAction = actions.at(chosen);
        rememberedMore = false;
        rememberedIndex = chosen;
        syncTabStop();
        presenters.value(actions.at(chosen))->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (allowMore) {
        // The button must be shown first: focusTargets() lists it only when visible, and
        // syncTabStop() could not make it the tab stop otherwise.
        moreButton->show();
        rememberedAction = nullptr;
        rememberedMore = true;
        rememberedIndex = -1;
        syncTabStop();
        moreButton->setFocus(Qt::OtherFocusReason);
        return;
    }
    q->setFocus(Qt::OtherFocusReason);
}

// Moves focus only when it sits on the More button or a presenter that may not keep it; focus
// anywhere else is left alone. Doing so while the widget can still hold focus keeps Qt from
// passing focus along the tab chain, possibly out of the bar.
void CommandBarPrivate::preemptInvalidFocusedPresenter(const QList<QAction *> &candidates, bool moreAllowed)
{
    const QList<QAction *> primary = model.actions(CommandActionModel::Section::Primary);
    QSet<QAction *> allowed;
    for (QAction *action : candidates) {
        if (action && primary.contains(action) && !presenterIsSeparator.value(action)
            && !action->isSeparator() && action->isVisible() && action->isEnabled()
            && model.isPresentable(action))
            allowed.insert(action);
    }

    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    if (focus == moreButton) {
        // Starting one past the end finds the last allowed command: with four commands the search
        // begins at 4 and tries 3 first. That is the one nearest to where More follows the
        // commands.
        if (!moreAllowed)
            focusNearestAllowed(allowed, int(primary.size()), false);
        return;
    }
    for (auto it = presenters.cbegin(); it != presenters.cend(); ++it) {
        if (it.value() != focus)
            continue;
        // If the action has already left the model, indexOf() gives -1 and the search starts from
        // the remembered position instead.
        if (!allowed.contains(it.key()))
            focusNearestAllowed(allowed, int(primary.indexOf(it.key())), moreAllowed);
        return;
    }
}

// Tries the remembered target, then its neighbours, then the More button, and last fallbackIndex,
// which is an index into the targets. The choice is remembered even without giveFocus, so the tab
// stop stays valid; giveFocus also moves the focus there.
void CommandBarPrivate::repairBarFocus(int fallbackIndex, bool giveFocus)
{
    // Raised before any early return, so that each call cancels the delayed refocus an earlier one
    // has queued.
    const quint64 generation = ++focusRepairGeneration;
    const QList<FocusTarget> targets = focusTargets();
    if (targets.isEmpty()) {
        rememberedAction = nullptr;
        rememberedMore = false;
        rememberedIndex = -1;
        if (giveFocus)
            q->setFocus(Qt::OtherFocusReason);
        return;
    }

    // A pass while focus is outside a bar the user never entered chooses nothing for them: the first
    // target of a pass made while the bar was narrow (the More button, with every command overflowed)
    // would otherwise be where Tab enters the bar once the commands are back.
    if (!giveFocus && !rememberedAction && rememberedIndex < 0 && !rememberedMore)
        return;

    const QList<QAction *> primary = model.actions(CommandActionModel::Section::Primary);
    const auto targetOfAction = [&targets](const QAction *action) {
        for (qsizetype i = 0; i < targets.size(); ++i) {
            if (!targets.at(i).isMore && targets.at(i).action.data() == action)
                return int(i);
        }
        return -1;
    };
    const auto firstMore = [&targets] {
        for (qsizetype i = 0; i < targets.size(); ++i) {
            if (targets.at(i).isMore)
                return int(i);
        }
        return -1;
    };

    QAction *remembered = rememberedAction;
    const int p = remembered ? int(primary.indexOf(remembered)) : rememberedIndex;
    int chosen = -1;
    if (rememberedMore) {
        chosen = firstMore();
    } else if (remembered) {
        chosen = targetOfAction(remembered);
    }
    if (chosen < 0 && !rememberedMore && p >= 0 && primary.size() >= 2) {
        // Searches outwards, the earlier side first: for a remembered action at 2 of five the
        // order is 1, 3, 0, 4. Positions without a current target, such as separators or
        // overflowed commands, yield -1 and are passed over.
        for (int k = 0; k <= int(primary.size()) - 2 && chosen < 0; ++k) {
            if (p - 1 - k >= 0 && p - 1 - k < primary.size())
                chosen = targetOfAction(primary.at(p - 1 - k));
            if (chosen < 0 && p + 1 + k < primary.size())
                chosen = targetOfAction(primary.at(p + 1 + k));
        }
    }
    // Reached only with giveFocus, as the return above handles an empty record without it.
    if (chosen < 0 && !remembered && rememberedIndex < 0 && !rememberedMore && fallbackIndex < 0)
        chosen = 0;
    if (chosen < 0) {
        chosen = firstMore();
        // The clamp keeps an old index usable: a fallback of 7 with three targets becomes 2.
        if (chosen < 0)
            chosen = fallbackIndex >= 0 ? std::min(fallbackIndex, int(targets.size()) - 1) : 0;
    }

    rememberFocusTarget(chosen);
    if (!giveFocus)
        return;
    focusTarget(chosen, Qt::OtherFocusReason);

    // Deferred deletions and geometry changes of this event-loop turn can still take focus away.
    const QPointer<QAction> carriedAction = targets.at(chosen).action;
    // Action and More flag are carried rather than the index, since the list can differ by the
    // time the timer fires.
    const bool carriedMore = targets.at(chosen).isMore;
    QTimer::singleShot(0, q, [this, generation, carriedAction, carriedMore] {
        if (generation != focusRepairGeneration || isOverflowOpen())
            return;
        QWidget *focus = QApplication::focusWidget();
        // Focus on some other widget means it was moved on purpose or by other code, and is not
        // pulled back. No focus at all, or focus on the bar, still gets the repair.
        if (focus && focus != q && focusTargetIndex(focus) < 0)
            return;
        const QList<FocusTarget> now = focusTargets();
        for (qsizetype i = 0; i < now.size(); ++i) {
            const bool match = carriedMore
                ? now.at(i).isMore
                : (carriedAction && !now.at(i).isMore && now.at(i).action == carriedAction);
            if (match) {
                focusTarget(int(i), Qt::OtherFocusReason);
                return;
            }
        }
    });
}

// Walks the focus chain from the bar, not from the focused target, and skips the bar's own
// descendants, so Tab leaves the bar in one step. The chain is circular: coming back to the bar
// means there is nowhere to go, and false leaves the key to Qt.
bool CommandBarPrivate::focusOutsideBar(bool forward)
{
    if (!QApplication::focusWidget())
        return false;
    QWidget *widget = forward ? q->nextInFocusChain() : q->previousInFocusChain();
    while (widget && widget != q) {
        if (!q->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
    }
    return false;
}

// Returns true when the key is used up; false lets the focused widget handle it. The index must
// come from the current focusTargets().
bool CommandBarPrivate::handleTargetKey(int index, QKeyEvent *event)
{
    const QList<FocusTarget> targets = focusTargets();
    if (index < 0 || index >= targets.size())
        return false;
    const int count = int(targets.size());
    const FocusTarget &target = targets.at(index);
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        event->accept();
        break;
    default:
        break;
    }
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QAbstractButton *>(target.widget.data())) {
            event->accept();
            // Keep this last: slots connected to the button run inside click() and may delete the
            // bar, so no member should be used afterwards.
            button->click();
            return true;
        }
        return false;
    case Qt::Key_Tab:
        if (event->modifiers() & Qt::ShiftModifier) {
            if (focusOutsideBar(false)) {
                event->accept();
                return true;
            }
            return false;
        }
        if (focusOutsideBar(true)) {
            event->accept();
            return true;
        }
        return false;
    case Qt::Key_Backtab:
        if (focusOutsideBar(false)) {
            event->accept();
            return true;
        }
        return false;
    case Qt::Key_Home:
        focusTarget(firstCommandTarget(targets), Qt::OtherFocusReason);
        return true;
    case Qt::Key_End:
        focusTarget(lastTarget(targets), Qt::OtherFocusReason);
        return true;
    case Qt::Key_Left:
        // Movement stops at the ends instead of wrapping. In a right-to-left bar listing More, C,
        // B, A, Left on A goes from 3 to 2, which is B.
        focusTarget(std::max(0, index - 1), Qt::OtherFocusReason);
        return true;
    case Qt::Key_Right:
        focusTarget(std::min(index + 1, count - 1), Qt::OtherFocusReason);
        return true;
    case Qt::Key_Up:
        // A button moves focus down Qt's tab chain on arrow keys it does not use, which would take it
        // out of the bar: Up and Down do nothing on a command, and Up does nothing on More.
        event->accept();
        return true;
    case Qt::Key_Down:
        event->accept();
        if (!target.isMore)
            return true;
        if (auto *popup = overflowPopup.data(); popup && popup->isOpen()) {
            // Opened with the mouse: focus is still on the More button.
            popup->focusRowAt(0);
            return true;
        }
        openOverflow(true);
        return true;
    default:
        return false;
    }
}

// Handles the bar's own events first, then the More button's mouse state, then events of current
// targets. Returning true keeps the event from the watched widget.
bool CommandBarPrivate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == q) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Keys a target left unhandled propagate to the bar; only the bar's own focus counts here.
            const QList<FocusTarget> targets = focusTargets();
            if (targets.isEmpty() || QApplication::focusWidget() != q)
                return false;
            const auto *key = static_cast<QKeyEvent *>(event);
            // With focus on the bar itself, the key only brings focus to a target and is used up
            // by that: End goes to the last target, other keys to the first command.
            focusTarget(key->key() == Qt::Key_End ? lastTarget(targets) : firstCommandTarget(targets),
                Qt::OtherFocusReason);
            event->accept();
            return true;
        }
        case QEvent::FocusIn: {
            // During a structural update the presenters are in flux, so the bar holds the focus
            // itself instead of handing it to one of them.
            if (structuralUpdate)
                return false;
            const QList<FocusTarget> targets = focusTargets();
            if (targets.isEmpty())
                return false;
            focusTarget(entryTarget(targets), static_cast<QFocusEvent *>(event)->reason());
            return false;
        }
        case QEvent::Paint: {
            if (backgroundVisible) {
                QPainter painter(q);
                painter.fillRect(q->rect(), q->themeColors().bgCanvas);
            }
            // Returning true replaces the bar's own painting altogether, also when no background
            // is drawn.
            return true;
        }
        // A bar that a slot deleted takes the event no further.
        case QEvent::Resize:
        case QEvent::Show:
            return !(structurePending ? settleStructure() : recomputeLayout());
        case QEvent::LayoutDirectionChange:
        case QEvent::FontChange:
            return !refreshPresenters();
        default:
            return false;
        }
    }

    if (watched == moreButton) {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            focusFirstRowOnOpen = false;
        if (event->type() == QEvent::MouseButtonRelease && suppressMoreClick) {
            // Cleared only in a later event-loop turn because the button emits its click while
            // handling this release, after the filter returns; the flag must still be set then.
            QTimer::singleShot(0, q, [this] { suppressMoreClick = false; });
        }
    }

    // A target hidden or disabled outside the bar's own passes (an application took it) hands the tab
    // stop on before Qt moves the focus on from it along the chain.
    if ((event->type() == QEvent::Hide || event->type() == QEvent::EnabledChange) && !structuralUpdate)
        syncTabStop();

    const int index = focusTargetIndex(watched);
    if (index < 0)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus changes caused by a structural update must not overwrite where the user was.
        if (!structuralUpdate)
            rememberFocusTarget(index);
        return false;
    case QEvent::MouseButtonPress:
        // Focus moves before the button sees the press; returning false then lets the press go on
        // as an ordinary click.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            focusTarget(index, Qt::MouseFocusReason);
        return false;
    case QEvent::KeyPress:
        return handleTargetKey(index, static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}

} // namespace velora::menus_toolbars
