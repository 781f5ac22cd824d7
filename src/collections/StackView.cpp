/*
 * Does the bookkeeping, layout and release of widgets for a navigation stack on top of
 * QStackedWidget, plus its plain properties, size hints and back keys. StackEntries holds the
 * ordered entries with a lazily rebuilt position map and a count of items that are not Inactive;
 * StackViewPrivate changes the stack through it and keeps the base's pages in step, raising
 * internalChange around its own page changes so that the handlers can tell them from outside ones.
 * Geometry changes, reparenting and signals can run foreign code that deletes the view or an item,
 * so QPointers are tested again after such calls before any member is touched.
 */
#include "collections/StackView.h"
#include "collections/StackView_p.h"

#include "core/KeyboardFocus_p.h"
#include "core/ParentLoop_p.h"

#include <QtCore/QParallelAnimationGroup>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velora::collections {

using Status = StackView::StackViewItemStatus;

// ---- detail ----------------------------------------------------------------------------------------

QRect detail::scaledTransitionRect(const QRect &rect, double factor)
{
    // Rounds to the nearest pixel and keeps the centre. A 101x51 rect at (0, 0) with factor 0.9
    // becomes 91x46, and moving it to the centre (50, 25) gives the top left corner (5, 3).
    const int width = int(std::lround(rect.width() * factor));
    const int height = int(std::lround(rect.height() * factor));
    QRect scaled(0, 0, width, height);
    scaled.moveCenter(rect.center());
    return scaled;
}

void detail::StackEntries::append(StackEntry entry)
{
    if (entry.status != Status::Inactive)
        ++m_nonInactiveCount;
    // The size before the append is the index the new entry will get. An invalid map is left
    // alone, as indexOf() rebuilds it from the list anyway.
    if (m_positionsValid)
        m_positions.insert(entry.widgetKey, m_entries.size());
    m_entries.append(std::move(entry));
}

detail::StackEntry detail::StackEntries::takeLast()
{
    StackEntry entry = m_entries.takeLast();
    // The entry is already off the list, so the current size equals the index it had. forget()
    // recognises a removal from the top by exactly that, so it must run after the take.
    forget(entry, m_entries.size());
    return entry;
}

detail::StackEntry detail::StackEntries::takeAt(qsizetype index)
{
    StackEntry entry = m_entries.takeAt(index);
    // Below the top this makes forget() drop the whole position map, because every entry above the
    // gap has moved down by one.
    forget(entry, index);
    return entry;
}

void detail::StackEntries::replace(qsizetype index, StackEntry entry)
{
    // Must run before the slot is overwritten: it reads the old entry by reference to record its
    // widget and to take its status out of the count.
    forget(m_entries.at(index), index);
    if (entry.status != Status::Inactive)
        ++m_nonInactiveCount;
    m_positionsValid = false;
    m_entries[index] = std::move(entry);
}

QList<detail::StackEntry> detail::StackEntries::takeAll()
{
    // Does not go through forget(), so the departures are recorded here, bottom first, and the
    // bookkeeping is reset in one go. An empty map is a valid one for an empty list.
    if (departures) {
        for (const StackEntry &entry : std::as_const(m_entries))
            departures->append(entry.widget);
    }
    m_positions.clear();
    m_positionsValid = true;
    m_nonInactiveCount = 0;
    return std::exchange(m_entries, {});
}

void detail::StackEntries::setStatus(qsizetype index, Status status)
{
    StackEntry &entry = m_entries[index];
    // Adds the difference between the new and the old state: Inactive to Activating gives +1,
    // Activating to Active 0, Deactivating to Inactive -1. The old status has to be read before it
    // is overwritten.
    m_nonInactiveCount += int(status != Status::Inactive) - int(entry.status != Status::Inactive);
    entry.status = status;
}

void detail::StackEntries::forget(const StackEntry &entry, qsizetype index)
{
    // Set while a DepartureRecorder is at work, which thereby learns of every widget that leaves
    // during its scope.
    if (departures)
        departures->append(entry.widget);
    if (entry.status != Status::Inactive)
        --m_nonInactiveCount;
    if (!m_positionsValid)
        return;
    // Only the top leaves without moving the entries above it.
    const auto found = m_positions.constFind(entry.widgetKey);
    // Taking the last of three entries leaves size 2 with index 2, so one key is erased; taking
    // index 0 leaves size 2 too, but the others have shifted and the map is marked invalid. The
    // stored position is compared as well, since another entry may hold the same key.
    if (index == m_entries.size() && found != m_positions.cend() && *found == index)
        m_positions.erase(found);
    else
        m_positionsValid = false;
}

qsizetype detail::StackEntries::indexOf(const QWidget *widget) const
{
    // Without this, null would match an entry whose widget is destroyed, because its guarded
    // pointer reads as null.
    if (!widget)
        return -1;
    if (!m_positionsValid) {
        // Rebuilt on demand, so a run of removals costs one rebuild at the next lookup. Walking
        // down from the top lets the lowest entry win when two share a key.
        m_positions.clear();
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
            m_positions.insert(m_entries.at(i).widgetKey, i);
        m_positionsValid = true;
    }
    // An entry is found by the address it was made with; a destroyed widget's entry, which leaves the
    // stack when its destruction is announced, could share it with a new widget until then.
    const qsizetype found = m_positions.value(widget, -1);
    // The key is a bare address, so a hit counts once the guarded pointer agrees. A miss in the
    // map is final; a hit on an outdated entry falls through to the search below.
    if (found < 0 || m_entries.at(found).widget == widget)
        return found;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).widget == widget)
            return i;
    }
    return -1;
}

QList<qsizetype> detail::StackEntries::nonInactivePositions() const
{
    // They lie near the top: an item steps down to Inactive when it leaves the top.
    QList<qsizetype> positions;
    // Stops as soon as the counted number is found. With five entries of which 3 and 4 are not
    // Inactive, it looks at two and returns [3, 4]; prepending keeps the positions ascending,
    // which itemsToSettle() relies on.
    for (qsizetype i = m_entries.size() - 1; i >= 0 && positions.size() < m_nonInactiveCount; --i) {
        if (m_entries.at(i).status != Status::Inactive)
            positions.prepend(i);
    }
    return positions;
}

// ---- OperationGuard --------------------------------------------------------------------------------

StackViewPrivate::OperationGuard::OperationGuard(StackView *view)
    : m_view(view)
{
    // Only the guard that finds the flag down raises it and later lowers it. A nested guard does
    // nothing, so its end cannot open the view to new operations while the outer one still runs.
    if (view && !view->d_ptr->inOperation) {
        view->d_ptr->inOperation = true;
        m_ownsFlag = true;
    }
}

StackViewPrivate::OperationGuard::~OperationGuard()
{
    release();
}

void StackViewPrivate::OperationGuard::release()
{
    // May be called before the destructor. Clearing the members makes the second call do nothing,
    // so it cannot lower a flag that a later guard has raised since.
    if (m_view && m_ownsFlag)
        m_view->d_ptr->inOperation = false;
    m_view = nullptr;
    m_ownsFlag = false;
}

// ---- DepartureRecorder -----------------------------------------------------------------------------

StackViewPrivate::DepartureRecorder::DepartureRecorder(StackView *view)
    : m_view(view)
{
    if (!view)
        return;
    // Recorders nest: the inner one takes over the list and the outer one gets its place back in
    // finish(). Departures in the inner scope therefore do not show up in the outer list, and
    // recorders have to finish in reverse order of their creation.
    m_outer = std::exchange(view->d_ptr->entries.departures, &m_departed);
    m_recording = true;
}

StackViewPrivate::DepartureRecorder::~DepartureRecorder()
{
    finish();
}

// Ends the recording and returns the list; further calls, including the one from the destructor,
// change nothing. The reference lives as long as the recorder.
const QList<QPointer<QWidget>> &StackViewPrivate::DepartureRecorder::finish()
{
    // A destroyed view recorded its last departures while it went and has nothing to restore.
    if (std::exchange(m_recording, false) && m_view)
        m_view->d_ptr->entries.departures = m_outer;
    return m_departed;
}

// ---- Private ---------------------------------------------------------------------------------------

StackViewPrivate::StackViewPrivate(StackView *view)
    : q(view)
{ }

StackViewPrivate::Remembered StackViewPrivate::remember() const
{
    // Has to be taken before the entries change, as emitChangesSince() compares this snapshot with
    // the state it finds later.
    return { QPointer<StackView>(q), top(), entries.isEmpty() ? nullptr : entries.first().widget.data(),
        int(entries.size()) };
}

void StackViewPrivate::emitChangesSince(const Remembered &before)
{
    if (!before.view)
        return;
    // The order is fixed: depth, initial item, current item. A push onto an empty stack announces
    // all three, a push onto a single item just depth and current. Each slot may delete the view,
    // hence the test after each signal.
    emitDepthIfChanged(before.oldDepth);
    if (!before.view)
        return;
    emitInitialIfChanged(before.oldInitial);
    if (!before.view)
        return;
    emitCurrentIfChanged(before.oldCurrent);
}

bool StackViewPrivate::canStartOperation() const
{
    return !busy && !inOperation && !finishing;
}

detail::StackEntry StackViewPrivate::makeEntry(
    QWidget *widget, QWidget *previousParent, WidgetOwnership ownership, Status status)
{
    detail::StackEntry entry;
    entry.widget = widget;
    // Keeps the address after the guarded pointer has become null, so the entry can still be found
    // by the address that destroyed() reports.
    entry.widgetKey = widget;
    entry.previousParent = previousParent;
    entry.ownership = ownership;
    entry.status = status;
    StackView *view = q;
    // The view is the context object, so the connection ends with it. The handle is kept because
    // cleanupPendingRemoval() must cut the connection before it deletes the widget itself.
    entry.destroyedConnection = QObject::connect(
        widget, &QObject::destroyed, view, [view](QObject *object) { view->d_ptr->onItemDestroyed(object); });
    return entry;
}

void StackViewPrivate::prepareItem(QWidget *widget)
{
    if (!widget)
        return;
    QPointer<StackView> view(q);
    QPointer<QWidget> guarded(widget);
    markUnplaced(widget);
    if (!isPage(widget)) {
        // Adding the first page makes it current in the base, which emits currentChanged() at
        // once; the flag marks that as the view's own doing. If the view dies in the call, the
        // flag went with it and must not be written.
        internalChange = true;
        q->QStackedWidget::addWidget(widget);
        if (!view)
            return;
        internalChange = false;
    }
    if (guarded)
        guarded->setGeometry(itemRect());
    // The new page stays hidden until layout or a transition shows it.
    if (view && guarded)
        guarded->hide();
}

void StackViewPrivate::layoutStackItems()
{
    const QRect rect = itemRect();
    const QPointer<QWidget> current = top();
    // A copy with guarded pointers, because placing and showing items can run code that changes
    // the stack or destroys items during the loop.
    QList<QPointer<QWidget>> items;
    items.reserve(entries.size());
    for (const detail::StackEntry &entry : entries)
        items.append(entry.widget);
    unplacedItems.clear();
    // Remembered so that layoutChangedItems() can tell whether items it would skip still have the
    // right geometry.
    laidOutRect = rect;
    // While a transition runs, the items it does not own keep their places for now.
    wholeLayoutDue = busy;
    layoutItems(items, rect, current);
}

void StackViewPrivate::layoutChangedItems()
{
    const QRect rect = itemRect();
    // Placing just the marked items is enough only while the others already fill the present
    // rectangle.
    if (wholeLayoutDue || rect != laidOutRect) {
        layoutStackItems();
        return;
    }
    QList<qsizetype> positions;
    positions.reserve(unplacedItems.size() + 1);
    // These are plain pointers that may outlive their widgets; they are compared by address and
    // not dereferenced. Those that have left the stack drop out here.
    for (const QWidget *item : std::as_const(unplacedItems)) {
        const qsizetype position = entries.indexOf(item);
        if (position >= 0)
            positions.append(position);
    }
    unplacedItems.clear();
    if (!entries.isEmpty())
        positions.append(entries.size() - 1);
    // An item may be marked twice, and the top may be marked as well as added above. With five
    // entries, marks at 4, 2, 4 plus the top give [4, 2, 4, 4], which becomes [2, 4]: each placed
    // once, from the bottom up.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QList<QPointer<QWidget>> items;
    items.reserve(positions.size());
    for (const qsizetype position : std::as_const(positions))
        items.append(entries.at(position).widget);
    layoutItems(items, rect, top());
}

void StackViewPrivate::markUnplaced(const QWidget *widget)
{
    if (!widget || wholeLayoutDue)
        return;
    // Past the number of items, laying out every item costs no more than finding those.
    if (unplacedItems.size() >= entries.size()) {
        // With three items the fourth mark gives up the list and asks for a whole layout. On an
        // empty stack the first mark does so already.
        unplacedItems.clear();
        wholeLayoutDue = true;
        return;
    }
    unplacedItems.append(widget);
}

void StackViewPrivate::layoutItems(
    const QList<QPointer<QWidget>> &items, const QRect &rect, const QPointer<QWidget> &current)
{
    QPointer<StackView> view(q);
    for (const QPointer<QWidget> &item : items) {
        if (!item)
            continue;
        // While a transition runs it owns the geometry of every item but the incoming one.
        if (busy && item != current)
            continue;
        item->setGeometry(rect);
        if (!view)
            return;
        // The geometry is set before the item is shown, so it does not appear at its old place. If
        // the current item is destroyed during the loop, its pointer is null and the remaining
        // items are hidden.
        if (item)
            item->setVisible(item == current);
        if (!view)
            return;
    }
}

void StackViewPrivate::cleanupPendingRemoval(const detail::PendingRemoval &removal, bool immediate)
{
    // Comes first so that deleting an Owned widget below does not return through
    // onItemDestroyed().
    QObject::disconnect(removal.destroyedConnection);
    QPointer<StackView> view(q);
    QPointer<QWidget> widget = removal.widget;
    // A widget that left the base while it waited is not the view's to release: it stays with
    // whatever parent it has now.
    const int page = pageIndexOf(widget);
    if (page < 0)
        return;
    // Tells the widgetRemoved() handler that this removal is the view's own and needs no pruning.
    internalChange = true;
    removePage(page);
    if (!view)
        return;
    internalChange = false;
    if (!widget)
        return;
    // Taking the page out of the layout neither hides the widget nor changes its parent; both are
    // done from here on.
    widget->hide();
    switch (removal.ownership) {
    case WidgetOwnership::Owned:
        // deleteLater() lets a widget finish when its own handler caused the navigation. The
        // destructor asks for immediate deletion instead.
        if (immediate)
            delete widget.data();
        else
            widget->deleteLater();
        break;
    case WidgetOwnership::Reparented:
        // When the former parent is gone, the widget ends up without one, just like a Borrowed
        // widget.
        widget->setParent(removal.previousParent ? removal.previousParent.data() : nullptr);
        break;
    case WidgetOwnership::Borrowed:
    default:
        widget->setParent(nullptr);
        break;
    }
}

void StackViewPrivate::cleanupAll(bool immediate)
{
    // The stack is emptied before the first widget is released, so code that runs during a release
    // sees depth 0 and not entries that are about to go.
    const QList<detail::StackEntry> moved = entries.takeAll();
    QPointer<StackView> view(q);
    for (const detail::StackEntry &entry : moved) {
        cleanupPendingRemoval(detail::PendingRemoval::from(entry), immediate);
        if (!view)
            return;
    }
}

QRect StackViewPrivate::itemRect() const
{
    return QRect(0, 0, q->width(), q->height());
}

void StackViewPrivate::setItemStatus(QWidget *widget, Status status)
{
    if (!widget)
        return;
    const int index = stackIndexOf(widget);
    // The widget has left the stack, so there is nowhere to store the status. It is still
    // announced, which is how a popped item reports Deactivating and Inactive; repeats are not
    // filtered here.
    if (index < 0) {
        Q_EMIT q->itemStatusChanged(widget, status);
        return;
    }
    if (entries.at(index).status == status)
        return;
    // Stored before the signal, so a slot that asks itemStatus() gets the new value. Nothing
    // follows the signal, as a slot may delete the view.
    entries.setStatus(index, status);
    Q_EMIT q->itemStatusChanged(widget, status);
}

void StackViewPrivate::emitItemStatus(QWidget *widget, Status status)
{
    // Announces without looking at or changing the stored status.
    if (widget)
        Q_EMIT q->itemStatusChanged(widget, status);
}

void StackViewPrivate::emitDepthIfChanged(int oldDepth)
{
    const int depth = int(entries.size());
    if (depth != oldDepth)
        Q_EMIT q->depthChanged(depth);
}

void StackViewPrivate::emitCurrentIfChanged(QWidget *oldCurrent)
{
    QWidget *current = top();
    if (current != oldCurrent)
        Q_EMIT q->currentItemChanged(current);
}

void StackViewPrivate::emitInitialIfChanged(QWidget *oldInitial)
{
    QWidget *initial = q->initialItem();
    if (initial != oldInitial)
        Q_EMIT q->initialItemChanged(initial);
}

void StackViewPrivate::setBusy(bool value)
{
    if (busy == value)
        return;
    // The flag changes before the signal, so slots see the state they are told about.
    busy = value;
    Q_EMIT q->busyChanged(value);
}

int StackViewPrivate::stackIndexOf(const QWidget *widget) const
{
    return int(entries.indexOf(widget));
}

int StackViewPrivate::pageIndexOf(const QWidget *widget) const
{
    // A page is a child of the view: the base's layout lets a page go the moment it gets another
    // parent. Pages are kept in the order they came, and navigation works on the latest ones.
    if (!widget || widget->parentWidget() != q)
        return -1;
    for (int i = q->count() - 1; i >= 0; --i) {
        if (q->widget(i) == widget)
            return i;
    }
    return -1;
}

bool StackViewPrivate::isPage(const QWidget *widget) const
{
    return pageIndexOf(widget) >= 0;
}

void StackViewPrivate::removePage(int pageIndex)
{
    // QStackedWidget::removeWidget() walks every page to find the one to remove.
    QLayout *pages = q->layout();
    // This deletes the layout item, not the widget, which remains a child of the view. The take
    // makes the base emit widgetRemoved(), and currentChanged() too if the page was current, so
    // callers set internalChange first.
    delete pages->takeAt(pageIndex);
    pages->invalidate();
}

void StackViewPrivate::setBaseCurrent(QWidget *widget)
{
    QPointer<StackView> view(q);
    internalChange = true;
    // QStackedWidget::setCurrentWidget() looks for the page from the first one; one that is not a page
    // still goes there for its warning.
    if (const int page = pageIndexOf(widget); page >= 0)
        q->QStackedWidget::setCurrentIndex(page);
    else
        q->QStackedWidget::setCurrentWidget(widget);
    if (view)
        internalChange = false;
}

QWidget *StackViewPrivate::top() const
{
    // Also null when the top entry is still listed but its widget is already destroyed.
    return entries.isEmpty() ? nullptr : entries.last().widget.data();
}

QList<QPointer<QWidget>> StackViewPrivate::itemsToSettle() const
{
    QList<qsizetype> positions = entries.nonInactivePositions();
    // The top is included even when it is Inactive. With four entries and position 2 alone not
    // Inactive, the result covers 2 and 3, bottom first.
    if (!entries.isEmpty() && (positions.isEmpty() || positions.constLast() != entries.size() - 1))
        positions.append(entries.size() - 1);
    QList<QPointer<QWidget>> items;
    items.reserve(positions.size());
    for (const qsizetype position : std::as_const(positions))
        items.append(entries.at(position).widget);
    return items;
}

bool StackViewPrivate::refusesAsItem(QWidget *widget) const
{
    // Null is ruled out first. The last test refuses a widget that holds the view, since adopting
    // it would make the view its own ancestor.
    return !widget || stackIndexOf(widget) >= 0 || velora::detail::closesParentLoop(q, widget);
}

// ---- StackView -------------------------------------------------------------------------------------

StackView::StackView(QWidget *parent)
    : QStackedWidget(parent)
    , d_ptr(std::make_unique<StackViewPrivate>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The base's page layout places pages over its whole rectangle whatever its margins and spacing;
    // the style's defaults would only read as off the grid.
    if (QLayout *pages = layout()) {
        pages->setContentsMargins(0, 0, 0, 0);
        pages->setSpacing(0);
    }
    // The pages cover the stack: its keyboard focus shows above them.
    new velora::detail::KeyboardFocusFrame(this, this);
    d_ptr->transitionDuration = themeAnimation().normal;
    // The index is -1 when the last page has gone; widget() then returns null, which
    // markUnplaced() ignores.
    d_ptr->currentChangedConnection = connect(this, &QStackedWidget::currentChanged, this, [this](int index) {
        // The base shows its new current page, whoever made it current.
        d_ptr->markUnplaced(widget(index));
        d_ptr->onCurrentChanged(index);
    });
    d_ptr->widgetRemovedConnection = connect(this, &QStackedWidget::widgetRemoved, this, [this](int) {
        // Past this test, a page was taken out through the base or by reparenting, and the stack
        // has to follow.
        if (d_ptr->internalChange || d_ptr->destroying)
            return;
        d_ptr->letGoOfDepartedTransitionItems();
        d_ptr->pruneRemovedWidgets();
    });
}

StackView::~StackView()
{
    // Set first so that page removals during the teardown do not start pruning.
    d_ptr->destroying = true;
    if (d_ptr->transitionGroup) {
        d_ptr->stopTransitionGroup();
        // Items that outlive the view must not keep its half-faded effects.
        d_ptr->clearGraphicsOpacity(d_ptr->transitionFromItem, d_ptr->fromOpacityEffect);
        d_ptr->clearGraphicsOpacity(d_ptr->transitionToItem, d_ptr->toOpacityEffect);
    }
    const QList<detail::PendingRemoval> removals = std::exchange(d_ptr->pendingRemovals, {});
    // Both this and cleanupAll() must come before the base destructor, which deletes all remaining
    // children: Borrowed and Reparented widgets survive because they have been handed off by then.
    for (const detail::PendingRemoval &removal : removals)
        d_ptr->cleanupPendingRemoval(removal, true);
    d_ptr->cleanupAll(true);
    // The base removes the remaining pages after d is gone; its signals must not reach it.
    disconnect(d_ptr->currentChangedConnection);
    disconnect(d_ptr->widgetRemovedConnection);
}

int StackView::depth() const
{
    return int(d_ptr->entries.size());
}

bool StackView::canPop() const
{
    return depth() > 1;
}

QWidget *StackView::currentItem() const
{
    return d_ptr->top();
}

QWidget *StackView::initialItem() const
{
    return d_ptr->entries.isEmpty() ? nullptr : d_ptr->entries.first().widget.data();
}

QWidget *StackView::itemAt(int index) const
{
    if (index < 0 || index >= d_ptr->entries.size())
        return nullptr;
    return d_ptr->entries.at(index).widget.data();
}

int StackView::indexOf(QWidget *item) const
{
    return d_ptr->stackIndexOf(item);
}

bool StackView::contains(QWidget *item) const
{
    return indexOf(item) != -1;
}

StackView::StackViewItemStatus StackView::itemStatus(QWidget *item) const
{
    const int index = d_ptr->stackIndexOf(item);
    return index < 0 ? StackViewItemStatus::Inactive : d_ptr->entries.at(index).status;
}

bool StackView::busy() const
{
    return d_ptr->busy;
}

Qt::Orientation StackView::orientation() const
{
    return d_ptr->orientation;
}

void StackView::setOrientation(Qt::Orientation orientation)
{
    if (d_ptr->orientation == orientation)
        return;
    d_ptr->orientation = orientation;
    Q_EMIT orientationChanged(orientation);
}

bool StackView::transitionAnimationEnabled() const
{
    return d_ptr->transitionAnimationEnabled;
}

int StackView::transitionDuration() const
{
    return d_ptr->transitionDuration;
}

void StackView::setTransitionDuration(int durationMs)
{
    // Clamped before the comparison, so setting -5 while the duration is 0 emits nothing.
    durationMs = std::max(durationMs, 0);
    if (d_ptr->transitionDuration == durationMs)
        return;
    d_ptr->transitionDuration = durationMs;
    Q_EMIT transitionDurationChanged(durationMs);
}

StackView::StackViewTransitionType StackView::transitionType() const
{
    return d_ptr->transitionType;
}

void StackView::setTransitionType(StackViewTransitionType type)
{
    if (d_ptr->transitionType == type)
        return;
    d_ptr->transitionType = type;
    Q_EMIT transitionTypeChanged(type);
}

WidgetOwnership StackView::defaultItemOwnership() const
{
    return d_ptr->defaultItemOwnership;
}

void StackView::setDefaultItemOwnership(WidgetOwnership ownership)
{
    if (d_ptr->defaultItemOwnership == ownership)
        return;
    d_ptr->defaultItemOwnership = ownership;
    Q_EMIT defaultItemOwnershipChanged(ownership);
}

QSize StackView::sizeHint() const
{
    QSize hint = QStackedWidget::sizeHint();
    if (QWidget *current = currentItem())
        hint = hint.expandedTo(current->sizeHint());
    // The fallback replaces the whole hint if either side is empty: 500x0 becomes 360x240, not
    // 500x240.
    if (hint.width() <= 0 || hint.height() <= 0)
        return QSize(360, 240);
    return hint;
}

QSize StackView::minimumSizeHint() const
{
    QSize hint = QStackedWidget::minimumSizeHint();
    if (QWidget *current = currentItem())
        hint = hint.expandedTo(current->minimumSizeHint());
    // The same rule as in sizeHint(): one empty side replaces both.
    if (hint.width() <= 0 || hint.height() <= 0)
        return QSize(120, 80);
    return hint;
}

void StackView::onThemeUpdated()
{
    update();
}

void StackView::keyPressEvent(QKeyEvent *event)
{
    const bool back = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Back
        || (event->key() == Qt::Key_Left && event->modifiers().testFlag(Qt::AltModifier));
    if (!back) {
        QStackedWidget::keyPressEvent(event);
        return;
    }
    // The key is swallowed during a transition; passed on, it could make a parent go back instead.
    if (d_ptr->busy) {
        event->accept();
        return;
    }
    // With nothing to go back to, the base ignores the event and it travels on to the parent, so
    // an enclosing stack can handle it.
    if (depth() < 2) {
        QStackedWidget::keyPressEvent(event);
        return;
    }
    // The result of goBack() is not looked at, so the key counts as handled even when the
    // operation is refused.
    event->accept();
    goBack();
}

void StackView::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    // During a transition this moves just the arriving item and leaves wholeLayoutDue set, so the
    // next layoutChangedItems() places all items again.
    d_ptr->layoutStackItems();
}

} // namespace velora::collections

#include "moc_StackView.cpp"
