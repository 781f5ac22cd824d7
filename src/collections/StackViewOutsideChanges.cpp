/*
 * Brings the entries back in line with the pages when a widget is destroyed, leaves the base class
 * or is made current there. Destruction and removal drop entries and reactivate whatever is then
 * on top. Selecting a page moves its entry to the end through bringToTop(), or lets adoptWidget()
 * create one if it has none. A snapshot taken before the edits lets the later signals report what
 * changed, and guarded pointers are checked after steps that may run slots.
 */
#include "collections/StackView.h"
#include "collections/StackView_p.h"

namespace velora::collections {

// Changes made behind the view's back: items deleted, pages removed or made current through
// QStackedWidget. None of them animates; each leaves the top item as the only visible page.

void StackViewPrivate::onItemDestroyed(QObject *object)
{
    // While the view itself is being torn down, its entries are no longer kept up to date.
    if (destroying || !object)
        return;
    const Remembered before = remember();
    OperationGuard guard(q);
    bool removed = false;
    // Runs from the end, so removing an entry doesn't shift the ones still to be visited.
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        // Qt clears guarded pointers before destroyed() is emitted, so the entry can only be found
        // by its stored address, which is compared and not dereferenced.
        if (entries.at(i).widgetKey == object) {
            entries.removeAt(i);
            removed = true;
        }
    }
    if (!removed)
        return;

    // Runs even if the lost item was further down; the top is then simply confirmed as current and
    // Active.
    if (const QPointer<QWidget> current = top()) {
        setBaseCurrent(current);
        if (before.view && current)
            setItemStatus(current, Status::Active);
        if (before.view)
            layoutStackItems();
    } else {
        layoutStackItems();
    }
    emitChangesSince(before);
}

void StackViewPrivate::pruneRemovedWidgets()
{
    const Remembered before = remember();
    OperationGuard guard(q);
    bool removed = false;
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        // Slots called below may shorten the list. If i is 3 and only two entries remain, 3 and 2
        // are skipped and the loop goes on at 1.
        if (i >= entries.size())
            continue;
        const QPointer<QWidget> widget = entries.at(i).widget;
        // Entries whose widget is already gone are left to onItemDestroyed(); those that are still
        // pages are in order.
        if (!widget || isPage(widget))
            continue;
        // Left through the base: not released, it stays with whatever parent it has now.
        const QWidget *key = entries.at(i).widgetKey;
        // The widget lives on outside the stack, so its later destruction must not come back here.
        QObject::disconnect(entries.at(i).destroyedConnection);
        widget->hide();
        if (!before.view)
            return;
        emitItemStatus(widget, Status::Inactive);
        if (!before.view)
            return;
        // Searched again by key, since slots of hide() or of the status signal may have moved or
        // removed the entry at i.
        for (int j = int(entries.size()) - 1; j >= 0; --j) {
            if (entries.at(j).widgetKey == key) {
                entries.removeAt(j);
                break;
            }
        }
        removed = true;
    }
    if (!removed)
        return;

    // A slot may have moved the new top elsewhere too, so it is made current only if it is still a
    // page.
    const QPointer<QWidget> current = top();
    if (current && isPage(current)) {
        setBaseCurrent(current);
        if (before.view && current)
            setItemStatus(current, Status::Active);
    }
    if (!before.view)
        return;
    layoutStackItems();
    emitChangesSince(before);
}

// Moves the page's entry to the end and gives every item its status: with A B C, bringing A up
// yields B C A, A Active and the others Inactive. False means the view or the page was lost on the
// way and the caller must stop.
bool StackViewPrivate::bringToTop(QWidget *page)
{
    const QPointer<StackView> view(q);
    const QPointer<QWidget> target(page);
    const int index = stackIndexOf(page);
    if (index >= 0 && index != entries.size() - 1)
        entries.append(entries.takeAt(index));

    // A separate list of guarded pointers, because slots of setItemStatus() may change entries
    // during the loop.
    QList<QPointer<QWidget>> items;
    for (const detail::StackEntry &entry : std::as_const(entries))
        items.append(entry.widget);
    for (const QPointer<QWidget> &item : std::as_const(items)) {
        if (item)
            setItemStatus(item, item == target ? Status::Active : Status::Inactive);
        if (!view || !target)
            return false;
    }
    return true;
}

void StackViewPrivate::onCurrentChanged(int index)
{
    // QStackedWidget reports -1 when no page is left; there is then nothing to bring up.
    if (internalChange || destroying || !canStartOperation() || index < 0)
        return;
    const QPointer<QWidget> page = q->widget(index);
    if (!page)
        return;
    // The page was added through the base class and has no entry yet. Nobody stated an ownership,
    // so it is adopted as Borrowed.
    if (stackIndexOf(page) < 0) {
        adoptWidget(page, WidgetOwnership::Borrowed);
        return;
    }
    const Remembered before = remember();
    OperationGuard guard(q);
    // The base already shows this page, so only the entries, statuses and layout have to follow.
    if (!bringToTop(page))
        return;
    layoutStackItems();
    if (before.view && page)
        emitChangesSince(before);
}

void StackViewPrivate::setCurrentIndex(int index)
{
    if (!canStartOperation() || index < 0 || index >= q->count())
        return;
    const QPointer<QWidget> page = q->widget(index);
    if (!page)
        return;
    if (stackIndexOf(page) < 0) {
        adoptWidget(page, WidgetOwnership::Borrowed);
        return;
    }
    const Remembered before = remember();
    OperationGuard guard(q);
    if (!bringToTop(page))
        return;
    // Unlike in onCurrentChanged(), the base still shows the old page here and has to be switched.
    setBaseCurrent(page);
    if (!before.view || !page)
        return;
    layoutStackItems();
    if (before.view && page)
        emitChangesSince(before);
}

bool StackViewPrivate::adoptWidget(QWidget *widget, WidgetOwnership ownership)
{
    // A widget that already has an entry is refused, which keeps entries free of duplicates.
    if (!widget || !canStartOperation() || stackIndexOf(widget) >= 0)
        return false;
    const Remembered before = remember();
    OperationGuard guard(q);
    const QPointer<QWidget> adopted(widget);
    QWidget *parent = widget->parentWidget();
    prepareItem(widget);
    if (!before.view || !adopted)
        return true;

    // The adopted page always becomes the visible, active top; the former top steps down to
    // Inactive like any other reordering does.
    entries.append(makeEntry(widget, parent, ownership, Status::Active));
    // Shown, made current and laid out before the signals, so slots of itemPushed find the page in
    // its final state.
    widget->show();
    if (!before.view || !adopted)
        return true;
    setBaseCurrent(widget);
    if (!before.view || !adopted)
        return true;
    layoutStackItems();
    if (!before.view || !adopted)
        return true;

    Q_EMIT q->itemPushed(widget);
    if (!before.view || !adopted)
        return true;
    emitDepthIfChanged(before.oldDepth);
    if (!before.view || !adopted)
        return true;
    emitInitialIfChanged(before.oldInitial);
    if (!before.view || !adopted)
        return true;
    emitCurrentIfChanged(before.oldCurrent);
    if (!before.view || !adopted)
        return true;
    // On an empty stack there is no former top to step down, and the adopted widget must not be
    // set Inactive.
    if (before.oldCurrent && before.oldCurrent.data() != widget) {
        setItemStatus(before.oldCurrent, Status::Inactive);
        if (!before.view || !adopted)
            return true;
    }
    Q_EMIT q->itemStatusChanged(widget, Status::Active);
    return true;
}

// ---- public slots ----------------------------------------------------------------------------------

void StackView::setCurrentIndex(int index)
{
    d_ptr->setCurrentIndex(index);
}

void StackView::setCurrentWidget(QWidget *widget)
{
    if (!widget)
        return;
    // A widget that isn't a page gives -1 and the call has no effect.
    const int index = QStackedWidget::indexOf(widget);
    if (index >= 0)
        setCurrentIndex(index);
}

} // namespace velora::collections
