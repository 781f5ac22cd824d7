/*
 * Changes what the stack holds: push, pop, replace, clear and reset. An operation first checks its
 * arguments and canStartOperation(), then takes a Remembered snapshot and an OperationGuard, edits
 * entries and emits signals based on the snapshot. Push, pop and a replace at the top then release
 * the guard and hand over to startTransition(), which sees the status changes and staged removals
 * through. False means the request was refused before anything changed; true also covers an
 * operation that was cut short because a slot deleted the view or the widget concerned. The
 * StackView methods at the end are thin forwards that fill in a default ownership or an index.
 */
#include "collections/StackView.h"
#include "collections/StackView_p.h"

#include "core/ParentLoop_p.h"

#include <utility>

namespace velora::collections {

using detail::PendingRemoval;
using detail::StackEntry;

// Every step that follows a signal checks the view first (a slot may delete it, and with it this
// object) and then the widget the operation is about, whose loss ends the operation early.
//
// Widgets taken off the stack wait in pendingRemovals from the moment they are taken, not only once
// the transition starts: a view deleted by a slot in between must still release them by their
// ownership instead of deleting them as its children.

void StackViewPrivate::releaseStaged()
{
    const QPointer<StackView> view(q);
    // The member is emptied before the loop, so code that runs during a cleanup doesn't find
    // removals already being handled here.
    const QList<PendingRemoval> staged = std::exchange(pendingRemovals, {});
    for (const PendingRemoval &removal : staged) {
        cleanupPendingRemoval(removal, false);
        if (!view)
            return;
    }
}

bool StackViewPrivate::pushOne(QWidget *item, WidgetOwnership ownership)
{
    if (refusesAsItem(item) || !canStartOperation())
        return false;
    // Taken before the first edit, because the emit...IfChanged() calls below need the depth,
    // initial item and current item as they were.
    const Remembered before = remember();
    OperationGuard guard(q);
    QPointer<QWidget> pushed(item);
    // Read before prepareItem() runs, so the entry records the parent the widget came from.
    QWidget *parent = item->parentWidget();
    prepareItem(item);
    if (!before.view || !pushed)
        return true;

    // The entry goes in before any signal, so slots of itemPushed already find the new item on the
    // stack, still Inactive. It becomes Activating only after the depth, initial and current
    // signals.
    entries.append(makeEntry(item, parent, ownership, Status::Inactive));
    Q_EMIT q->itemPushed(item);
    if (!before.view || !pushed)
        return true;
    emitDepthIfChanged(before.oldDepth);
    if (!before.view || !pushed)
        return true;
    emitInitialIfChanged(before.oldInitial);
    if (!before.view || !pushed)
        return true;
    emitCurrentIfChanged(before.oldCurrent);
    if (!before.view || !pushed)
        return true;
    // On an empty stack there is no old item to step down. startTransition() then gets a null from
    // item, which shouldAnimate() rejects, so the first push completes at once.
    if (before.oldCurrent) {
        setItemStatus(before.oldCurrent, Status::Deactivating);
        if (!before.view || !pushed)
            return true;
    }
    setItemStatus(item, Status::Activating);
    if (!before.view || !pushed)
        return true;
    // The guard spans the edit and its signals; startTransition() raises busy itself.
    guard.release();
    startTransition(Operation::Push, before.oldCurrent, item, {});
    return true;
}

bool StackViewPrivate::pushList(const QList<QWidget *> &items, WidgetOwnership ownership)
{
    if (!canStartOperation() || items.isEmpty())
        return false;
    // The whole list is checked before anything is touched, so one bad item refuses them all.
    // indexOf() finds the first occurrence: in {a, b, a} the item at 2 is found at 0, which marks
    // it as a duplicate.
    for (int i = 0; i < items.size(); ++i) {
        if (refusesAsItem(items.at(i)) || items.indexOf(items.at(i)) != i)
            return false;
    }
    if (items.size() == 1)
        return pushOne(items.constFirst(), ownership);

    const Remembered before = remember();
    OperationGuard guard(q);
    // Guarded pointers, because a slot that runs for one item may delete a later one. A lost item
    // is skipped and the rest are still pushed.
    QList<QPointer<QWidget>> pushed;
    for (QWidget *widget : items)
        pushed.append(widget);
    for (const QPointer<QWidget> &widget : std::as_const(pushed)) {
        if (!widget)
            continue;
        QWidget *parent = widget->parentWidget();
        prepareItem(widget);
        if (!before.view)
            return true;
        if (!widget)
            continue;
        entries.append(makeEntry(widget, parent, ownership, Status::Inactive));
        // Hidden here because only the last item is to be seen; the transition shows that one.
        widget->hide();
        if (!before.view)
            return true;
        if (!widget)
            continue;
        Q_EMIT q->itemPushed(widget);
        if (!before.view)
            return true;
    }
    // Called once for the whole batch: three items pushed on a depth of 1 are compared as 1
    // against 4, with no steps between, although itemPushed goes out for each item.
    emitChangesSince(before);
    if (!before.view)
        return true;
    if (before.oldCurrent) {
        setItemStatus(before.oldCurrent, Status::Deactivating);
        if (!before.view)
            return true;
    }

    // Slots may have deleted the last item. If {a, b} was pushed and b is gone, a is now the top
    // and is animated instead; if none of the batch is on top, no transition starts.
    const QPointer<QWidget> next = top();
    if (next && pushed.contains(next)) {
        setItemStatus(next, Status::Activating);
        if (before.view && next) {
            guard.release();
            startTransition(Operation::Push, before.oldCurrent, next, {});
        }
    }
    return true;
}

bool StackViewPrivate::pop()
{
    // The last remaining item can't be popped; clear() is the way to empty the stack.
    if (!canStartOperation() || entries.size() < 2)
        return false;
    const Remembered before = remember();
    OperationGuard guard(q);
    const PendingRemoval removal = PendingRemoval::from(entries.takeLast());
    pendingRemovals = { removal };
    const QPointer<QWidget> oldTop = removal.widget;
    // The entry is already gone, so top() gives the item that will be revealed.
    const QPointer<QWidget> next = top();

    // The popped item's fallback: release it now and settle the rest without a transition.
    const auto fallback = [&] {
        releaseStaged();
        if (before.view)
            layoutStackItems();
        return true;
    };

    if (oldTop) {
        // The popped widget has no entry any more, so its status is announced with
        // emitItemStatus(), while the new top, still in entries, goes through setItemStatus().
        emitItemStatus(oldTop, Status::Deactivating);
        if (!before.view)
            return true;
    }
    if (next) {
        setItemStatus(next, Status::Activating);
        if (!before.view)
            return true;
    }
    if (!next)
        return fallback();
    // A status slot may have deleted the old top, in which case slots receive null here.
    Q_EMIT q->itemPopped(oldTop.data());
    if (!before.view)
        return true;
    if (!next)
        return fallback();
    emitDepthIfChanged(before.oldDepth);
    if (!before.view)
        return true;
    if (!next)
        return fallback();
    emitInitialIfChanged(before.oldInitial);
    if (!before.view)
        return true;
    if (!next)
        return fallback();
    emitCurrentIfChanged(before.oldCurrent);
    if (!before.view)
        return true;
    if (!next)
        return fallback();
    guard.release();
    // A copy is passed because startTransition() takes a reference and assigns it to
    // pendingRemovals, the very member it would otherwise refer to.
    startTransition(Operation::Pop, oldTop, next, QList<PendingRemoval>(pendingRemovals));
    return true;
}

bool StackViewPrivate::popToItem(QWidget *item)
{
    if (!item || !canStartOperation())
        return false;
    const int index = stackIndexOf(item);
    if (index < 0)
        return false;
    // Already on top counts as success, without signals or a transition.
    if (index == entries.size() - 1)
        return true;

    const Remembered before = remember();
    OperationGuard guard(q);
    const QPointer<QWidget> target(item);
    // A reference to the member, so each item taken below is staged at once. It dies with the
    // view, which is why the paths that lose the view return without touching it.
    QList<PendingRemoval> &removals = pendingRemovals;
    const auto fallback = [&] {
        releaseStaged();
        if (before.view)
            layoutStackItems();
        return true;
    };

    // The target's position is looked up again each round because slots may change the stack. With
    // A B C D and target A, the loop takes D, C and B, so removals holds them in that order and
    // its first element is the old top.
    while (target && stackIndexOf(target) >= 0 && stackIndexOf(target) < entries.size() - 1) {
        removals.append(PendingRemoval::from(entries.takeLast()));
        const QPointer<QWidget> widget = removals.constLast().widget;
        if (widget) {
            emitItemStatus(widget, Status::Deactivating);
            if (!before.view)
                return true;
        }
        Q_EMIT q->itemPopped(widget.data());
        if (!before.view)
            return true;
        if (!target)
            return fallback();
    }
    // The loop also ends when a slot has taken the target off the stack, so its place on top has
    // to be confirmed before it is activated.
    if (!target || stackIndexOf(target) < 0 || top() != target.data())
        return fallback();

    setItemStatus(target, Status::Activating);
    if (!before.view)
        return true;
    if (!target)
        return fallback();
    emitDepthIfChanged(before.oldDepth);
    if (!before.view)
        return true;
    if (!target)
        return fallback();
    emitInitialIfChanged(before.oldInitial);
    if (!before.view)
        return true;
    if (!target)
        return fallback();
    emitCurrentIfChanged(before.oldCurrent);
    if (!before.view)
        return true;
    if (!target)
        return fallback();

    // Only the old top animates; the items between it and the target leave now.
    while (removals.size() > 1) {
        // Index 0 is the old top and stays for the transition. From [D, C, B] this settles C, then
        // B, and leaves [D].
        if (const QPointer<QWidget> widget = removals.at(1).widget) {
            // Deactivating was announced when the item was taken; Inactive ends the sequence for
            // an item that gets no transition.
            emitItemStatus(widget, Status::Inactive);
            if (!before.view)
                return true;
        }
        // Taken out of the list before its cleanup, so nothing else that walks pendingRemovals can
        // handle it a second time.
        cleanupPendingRemoval(removals.takeAt(1), false);
        if (!before.view)
            return true;
    }
    if (!target)
        return fallback();
    guard.release();
    startTransition(Operation::Pop, removals.constFirst().widget, target, QList<PendingRemoval>(removals));
    return true;
}

bool StackViewPrivate::replace(int index, QWidget *item, WidgetOwnership ownership)
{
    if (refusesAsItem(item) || !canStartOperation())
        return false;
    // Comes before the range check on purpose: replace(item) on an empty stack passes depth() - 1,
    // which is -1, and still has to work as a push.
    if (entries.isEmpty())
        return pushOne(item, ownership);
    if (index < 0 || index >= entries.size())
        return false;

    const Remembered before = remember();
    OperationGuard guard(q);
    const QPointer<QWidget> incoming(item);
    // A copy, since entries may change while prepareItem() runs and a reference could then point
    // at another entry or at none.
    const StackEntry oldEntry = entries.at(index);
    const QPointer<QWidget> oldItem = oldEntry.widget;
    QWidget *parent = item->parentWidget();
    prepareItem(item);
    if (!before.view || !incoming)
        return true;

    const PendingRemoval removal = PendingRemoval::from(oldEntry);
    // The old entry may have moved while prepareItem let slots run; find it by its key.
    int slot = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).widgetKey == oldEntry.widgetKey)
            slot = i;
    }
    // The old entry left the stack in the meantime, so there is no place to fill and the new item
    // gets no entry.
    if (slot < 0) {
        layoutStackItems();
        return true;
    }
    entries.replace(slot, makeEntry(item, parent, ownership, Status::Inactive));
    pendingRemovals = { removal };
    // Only a replacement at the top is animated. With three entries, index 2 leads to a
    // transition, while index 0 is settled at once by the fallback.
    const bool atTop = slot == entries.size() - 1;

    const auto fallback = [&] {
        releaseStaged();
        if (before.view)
            layoutStackItems();
        return true;
    };

    Q_EMIT q->itemReplaced(oldItem.data(), item);
    if (!before.view)
        return true;
    if (!incoming)
        return fallback();
    // One entry took the place of another, so the depth is unchanged and has no signal here.
    emitInitialIfChanged(before.oldInitial);
    if (!before.view)
        return true;
    if (!incoming)
        return fallback();
    // Replacing an item further down leaves the current item as it was.
    if (top() == incoming.data()) {
        emitCurrentIfChanged(before.oldCurrent);
        if (!before.view)
            return true;
        if (!incoming)
            return fallback();
    }
    if (oldItem) {
        emitItemStatus(oldItem, Status::Deactivating);
        if (!before.view)
            return true;
        if (!incoming)
            return fallback();
    }
    setItemStatus(incoming, top() == incoming.data() ? Status::Activating : Status::Inactive);
    if (!before.view)
        return true;
    if (!incoming)
        return fallback();

    // Both tests are needed: atTop was worked out before the signals, and a slot may since have
    // put something else on top.
    if (atTop && top() == incoming.data()) {
        guard.release();
        startTransition(Operation::Replace, oldItem, incoming, QList<PendingRemoval>(pendingRemovals));
        return true;
    }
    return fallback();
}

bool StackViewPrivate::clear()
{
    if (!canStartOperation())
        return false;
    if (entries.isEmpty())
        return true;
    const Remembered before = remember();
    OperationGuard guard(q);
    // All entries leave before the first signal, so slots see an empty stack while the widgets are
    // announced one by one.
    for (const StackEntry &entry : entries.takeAll())
        pendingRemovals.append(PendingRemoval::from(entry));
    while (!pendingRemovals.isEmpty()) {
        // The record stays in pendingRemovals while its signals run, so it is still staged if a
        // slot deletes the view. A widget that is already gone gets no signals, but its record is
        // cleaned up all the same.
        if (const QPointer<QWidget> widget = pendingRemovals.constFirst().widget) {
            emitItemStatus(widget, Status::Deactivating);
            if (!before.view)
                return true;
            emitItemStatus(widget, Status::Inactive);
            if (!before.view)
                return true;
            Q_EMIT q->itemPopped(widget);
            if (!before.view)
                return true;
        }
        cleanupPendingRemoval(pendingRemovals.takeFirst(), false);
        if (!before.view)
            return true;
    }
    emitChangesSince(before);
    if (!before.view)
        return true;

    // Nothing is left to animate, yet busy is raised and lowered and the started and finished
    // signals are sent, so listeners see the same sequence as for other operations.
    setBusy(true);
    if (!before.view)
        return true;
    guard.release();
    Q_EMIT q->transitionStarted(Operation::Clear, before.oldCurrent, nullptr);
    if (!before.view)
        return true;
    // Set while busy drops, as in completeTransition(), and reset before transitionFinished, whose
    // slots therefore find it false.
    finishing = true;
    setBusy(false);
    if (!before.view)
        return true;
    finishing = false;
    Q_EMIT q->transitionFinished(Operation::Clear, before.oldCurrent, nullptr);
    return true;
}

bool StackViewPrivate::setInitialItem(QWidget *item, WidgetOwnership ownership)
{
    if (!canStartOperation())
        return false;
    // Null empties the stack through clear(), and the ownership argument plays no part.
    if (!item)
        return clear();
    if (velora::detail::closesParentLoop(q, item))
        return false;

    const Remembered before = remember();
    OperationGuard guard(q);
    const QPointer<QWidget> incoming(item);

    // A widget that is already an item stays: releasing it first would hand an owned one to a
    // deferred deletion that later destroys the only item. It keeps the parent it first came from.
    QPointer<QWidget> parent = item->parentWidget();
    const int present = stackIndexOf(item);
    if (present >= 0) {
        // Taken out so that cleanupAll() leaves it alone. With A B C and item B, A and C are
        // released and B comes back as the only entry, so the depth goes from 3 to 1.
        const StackEntry kept = entries.takeAt(present);
        QObject::disconnect(kept.destroyedConnection);
        parent = kept.previousParent;
    }
    cleanupAll(false);
    if (!before.view)
        return true;
    if (!incoming)
        return true;

    prepareItem(item);
    if (!before.view || !incoming)
        return true;
    // No transition runs here, so the entry starts as Active and the steps a transition would do
    // at its end, making it current, placing, showing and raising it, follow by hand.
    entries.append(makeEntry(item, parent, ownership, Status::Active));
    setBaseCurrent(item);
    if (!before.view || !incoming)
        return true;
    item->setGeometry(itemRect());
    if (!before.view || !incoming)
        return true;
    item->show();
    if (!before.view || !incoming)
        return true;
    item->raise();
    if (!before.view || !incoming)
        return true;

    // Signals start only now, when the item is in place and visible.
    Q_EMIT q->itemPushed(item);
    if (!before.view || !incoming)
        return true;
    emitDepthIfChanged(before.oldDepth);
    if (!before.view || !incoming)
        return true;
    emitInitialIfChanged(before.oldInitial);
    if (!before.view || !incoming)
        return true;
    emitCurrentIfChanged(before.oldCurrent);
    if (!before.view || !incoming)
        return true;
    // The entry was created Active, so the signal is emitted directly instead of through
    // setItemStatus().
    Q_EMIT q->itemStatusChanged(item, Status::Active);
    return true;
}

// ---- public operations -----------------------------------------------------------------------------

bool StackView::push(QWidget *item)
{
    return d_ptr->pushOne(item, d_ptr->defaultItemOwnership);
}

bool StackView::push(QWidget *item, WidgetOwnership ownership)
{
    return d_ptr->pushOne(item, ownership);
}

bool StackView::push(const QList<QWidget *> &items, WidgetOwnership ownership)
{
    return d_ptr->pushList(items, ownership);
}

bool StackView::pop()
{
    return d_ptr->pop();
}

bool StackView::pop(QWidget *item)
{
    // Null means pop one item here, whereas popToItem() refuses it.
    return item ? d_ptr->popToItem(item) : d_ptr->pop();
}

bool StackView::goBack()
{
    return d_ptr->pop();
}

bool StackView::popToItem(QWidget *item)
{
    return d_ptr->popToItem(item);
}

bool StackView::popToRoot()
{
    // An empty stack is refused. Unlike pop(), which refuses at depth 1, popToItem() reports
    // success when its target is already the top.
    if (d_ptr->entries.isEmpty())
        return false;
    return d_ptr->popToItem(initialItem());
}

bool StackView::replace(int index, QWidget *item, WidgetOwnership ownership)
{
    return d_ptr->replace(index, item, ownership);
}

bool StackView::replace(QWidget *item, WidgetOwnership ownership)
{
    // An empty stack gives index -1, which the private replace() accepts and turns into a push.
    return d_ptr->replace(depth() - 1, item, ownership);
}

bool StackView::replace(QWidget *item)
{
    return d_ptr->replace(depth() - 1, item, d_ptr->defaultItemOwnership);
}

bool StackView::clear()
{
    return d_ptr->clear();
}

bool StackView::setInitialItem(QWidget *item)
{
    return d_ptr->setInitialItem(item, d_ptr->defaultItemOwnership);
}

bool StackView::setInitialItem(QWidget *item, WidgetOwnership ownership)
{
    return d_ptr->setInitialItem(item, ownership);
}

} // namespace velora::collections
