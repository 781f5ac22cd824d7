/*
 * Arranges child widgets along one axis with a strip between neighbours, and reports changes to
 * panes, sizes and orientation by signal. A change lands first in a pane record or a view setting;
 * updateLayout() then derives pane geometry, strip rectangles, handle widgets and Tab order from
 * that state. Signals follow the layout, so slots see finished geometry. A slot may delete the
 * view, hence the QPointer guards tested between one emission and the next use of a member.
 * structureGeneration grows whenever a pane enters or leaves, which tells the next layout to
 * rebuild the Tab order.
 */
#include "collections/SplitView.h"

#include "collections/SplitViewAccessibility_p.h"
#include "collections/SplitViewHandle_p.h"
#include "collections/SplitView_p.h"
#include "core/EnumMember_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Logging.h"
#include "core/ParentLoop_p.h"
#include "core/ScreenExtent_p.h"

#include <QtCore/QEvent>
#include <QtCore/QHash>

#include <algorithm>

namespace velora::collections {

namespace detail {

// Departures reported by the hosted records go to handlePaneDeparted(), which finds the pane by
// its key and drops its record.
SplitViewPrivate::SplitViewPrivate(SplitView *view)
    : q(view)
    , hosted(view, [this](QObject *key, velora::detail::HostedWidgets::Departure departure) {
        handlePaneDeparted(key, departure);
    })
{ }

// Turns a stretch of the axis into a rectangle spanning the whole cross side. In a 300 by 100
// horizontal view, position 0 and length 80 give x 0 left to right and x 220 right to left. A
// vertical view stacks from the top in either direction.
QRect SplitViewPrivate::stripRect(int position, int length) const
{
    // A strip may start at the size limit; a longer one would overflow QRect's right edge.
    length = std::min(length, kSplitViewSizeLimit);
    // Side by side, the first pane stands at the leading edge: at the right, right to left.
    return horizontal()
        ? velora::detail::visualRect(q->layoutDirection(), q->rect(), QRect(position, 0, length, q->height()))
        : QRect(0, position, q->width(), length);
}

// Goes by the hidden flag rather than isVisible(), so panes are laid out and counted in size hints
// before the window is on screen. The indexes come out ascending, and each names a record whose
// widget still exists; paneHint() relies on that when it dereferences them.
QList<int> SplitViewPrivate::visiblePaneIndexes() const
{
    QList<int> visible;
    for (qsizetype i = 0; i < panes.size(); ++i) {
        const QWidget *widget = panes.at(i).widget.data();
        if (widget && !widget->isHidden())
            visible.append(int(i));
    }
    return visible;
}

// One entry per pane, hidden ones included, so a pane index addresses this list directly.
QList<SplitViewPaneLimits> SplitViewPrivate::limits() const
{
    QList<SplitViewPaneLimits> result;
    result.reserve(panes.size());
    for (const PaneRecord &record : panes)
        result.append(record.limits);
    return result;
}

// Works on a copy: the widget's own minimum counts for this layout but does not enter the
// configured limits, which the public getters return. A pane set to 50 whose widget has a minimum
// width of 120 is laid out with at least 120 in a horizontal view. The limits are normalized again
// because the raised minimum may pass the preferred or maximum size.
SplitViewPaneLimits SplitViewPrivate::layoutLimits(int index) const
{
    SplitViewPaneLimits limits = panes.at(index).limits;
    // setGeometry() keeps a widget at its own minimum size whatever it is given: a shorter length
    // would push it over its neighbours.
    if (const QWidget *widget = panes.at(index).widget.data()) {
        const int own = horizontal() ? widget->minimumWidth() : widget->minimumHeight();
        limits.minimumSize = std::max(limits.minimumSize, own);
        normalizeSplitViewPane(limits);
    }
    return limits;
}

QList<SplitViewPaneLimits> SplitViewPrivate::layoutLimits() const
{
    QList<SplitViewPaneLimits> result;
    result.reserve(panes.size());
    for (qsizetype i = 0; i < panes.size(); ++i)
        result.append(layoutLimits(int(i)));
    return result;
}

// Derived on each call from the configured limits and the panes now showing, not stored. Callers
// that report a change therefore read it before and after touching the panes.
int SplitViewPrivate::effectiveFillPaneIndex() const
{
    return splitViewFillPane(limits(), visiblePaneIndexes());
}

// Recomputes everything derived from the panes and must follow any change to them, to the handle
// width, the orientation or the view's size. It emits none of the view's own signals itself;
// callers do that afterwards.
void SplitViewPrivate::updateLayout()
{
    // While this is set, eventFilter() ignores the panes' show and hide events, so the show()
    // calls below cannot start a nested layout.
    layoutInProgress = true;
    // Kept so that updateMovedHandles() can compare the old strips with the new ones at the end.
    const QList<QRect> previousHandles = handleRects;
    handleRects.clear();
    handlePairs.clear();

    const QList<int> visible = visiblePaneIndexes();
    // With nothing to show there are no strips either. Going on would make visible.size() - 1
    // equal to -1 and the handle total negative.
    if (visible.isEmpty()) {
        for (PaneRecord &record : panes)
            record.geometry = QRect();
        hoveredHandle = -1;
        pressedHandle = -1;
        layoutInProgress = false;
        // The call stands left of the || because it must run on every layout: it also moves the
        // handle widgets. Swapped, a changed generation would short-circuit past it.
        if (syncAccessibilityHandles() || tabOrderGeneration != structureGeneration)
            syncTabOrder();
        updateMovedHandles(previousHandles);
        return;
    }

    const int fill = effectiveFillPaneIndex();
    // Strips are taken off before the panes share the rest. Three visible panes with strips of 8
    // in a view 616 long leave 616 - 16 = 600. The sum is 64-bit so that large widths cannot
    // overflow, and a view shorter than its strips leaves 0, not a negative length.
    const std::int64_t handles = std::int64_t(visible.size() - 1) * handleWidth;
    const std::int64_t available = std::max<std::int64_t>(axisLength(q->size()) - handles, 0);

    // This writes the normalized limits back to the records; the widgets' own minimums are added
    // afterwards, to the working copy alone.
    for (int index : visible)
        normalizeSplitViewPane(panes[index].limits);
    QList<SplitViewPaneLimits> working = layoutLimits();
    const QList<int> lengths = splitViewLengths(working, visible, fill, available);

    // Walks the axis from the leading edge. The lengths are indexed by place among the visible
    // panes, not by pane index. With lengths 200 and 392 and strips of 8, the first pane starts at
    // 0, the strip at 200 and the second pane at 208, ending at 600. The last pane has no strip
    // after it.
    std::int64_t position = 0;
    for (qsizetype k = 0; k < visible.size(); ++k) {
        PaneRecord &record = panes[visible.at(k)];
        record.geometry = stripRect(clampSplitViewLength(position), lengths.at(k));
        if (QWidget *widget = record.widget.data()) {
            widget->setGeometry(record.geometry);
            widget->show();
        }
        position += lengths.at(k);
        if (k + 1 < visible.size()) {
            handleRects.append(stripRect(clampSplitViewLength(position), handleWidth));
            // Strip k lies between these two panes. They need not have adjacent indexes: with pane
            // 1 hidden, panes 0 and 2 share a strip.
            handlePairs.append({ visible.at(k), visible.at(k + 1) });
            position += handleWidth;
        }
    }
    // A hidden pane keeps no geometry from an earlier layout, so paneGeometry() returns an empty
    // rectangle for it.
    for (qsizetype i = 0; i < panes.size(); ++i) {
        if (!visible.contains(int(i)))
            panes[i].geometry = QRect();
    }

    // Fewer strips may have come out than before, so the remembered indexes are checked against
    // the new ones before the cursor is chosen from them.
    if (!validHandle(hoveredHandle))
        hoveredHandle = -1;
    if (!validHandle(pressedHandle))
        pressedHandle = -1;
    updateCursorForHover();

    layoutInProgress = false;
    if (syncAccessibilityHandles() || tabOrderGeneration != structureGeneration)
        syncTabOrder();
    updateMovedHandles(previousHandles);
}

void SplitViewPrivate::updateMovedHandles(const QList<QRect> &previous)
{
    // The view paints nothing but the pills, and the panes repaint themselves when they move, so only
    // strips that moved, appeared or went need painting again; a drag then repaints two panes, not all.
    const qsizetype count = std::max(previous.size(), handleRects.size());
    // value() gives an empty rectangle past the end of the shorter list, so a strip that appeared
    // or went counts as moved. A strip going from x 200 to x 210 has both places repainted, the
    // old one to clear its pill.
    for (qsizetype i = 0; i < count; ++i) {
        const QRect before = previous.value(i);
        const QRect after = handleRects.value(i);
        if (before == after)
            continue;
        if (!before.isEmpty())
            q->update(before);
        if (!after.isEmpty())
            q->update(after);
    }
}

void SplitViewPrivate::updateHandle(int handle)
{
    if (validHandle(handle))
        q->update(handleRects.at(handle));
}

// Matches the handle widgets to the strips of the layout just made, keeping those it has and
// adding or dropping at the end. Returns whether their number differed on entry, which makes
// updateLayout() redo the Tab order.
bool SplitViewPrivate::syncAccessibilityHandles()
{
    const bool changed = handleWidgets.size() != handleRects.size();
    while (handleWidgets.size() > handleRects.size()) {
        // A handle another window took is that window's: it is forgotten, not deleted.
        SplitViewHandle *handle = handleWidget(handleWidgets.size() - 1);
        // The entry leaves the list before the widget is detached, so the list holds no handle
        // that is on its way out.
        handleWidgets.removeLast();
        if (handle)
            detachHandle(handle);
    }
    while (handleWidgets.size() < handleRects.size())
        handleWidgets.append(new SplitViewHandle(q, int(handleWidgets.size())));
    // Raising restacks and repaints every strip, so it happens only when something was stacked above.
    const bool raise = !handlesOnTop();
    for (qsizetype i = 0; i < handleWidgets.size(); ++i) {
        SplitViewHandle *handle = handleWidget(i);
        if (!handle)
            continue;
        handle->setIndex(int(i));
        handle->setGeometry(handleRects.at(i));
        handle->show();
        if (raise)
            handle->raise();
    }
    return changed;
}

// Orders the stops pane by pane, each strip's handle right after the pane on its leading side:
// panes A and B with handle h give A's stops, h, then B's stops. It walks the window's focus chain
// once to collect them, then relinks them.
void SplitViewPrivate::syncTabOrder()
{
    // Recorded before the early returns, so a view with nothing to order does not try again on
    // every layout until its panes change.
    tabOrderGeneration = structureGeneration;
    // Qt appends a widget to the Tab order when it enters the window: a handle made for a new pane
    // would come after that pane, and a pane inserted in front after all the others.
    QHash<const QWidget *, qsizetype> paneOf;
    for (qsizetype i = 0; i < panes.size(); ++i) {
        if (const QWidget *widget = panes.at(i).widget.data())
            paneOf.insert(widget, i);
    }
    if (paneOf.isEmpty())
        return;
    // Each pane's stops keep the order they have among themselves. A widget with a focus proxy moves
    // too: left behind, Tab would reach it after the pane and be sent back into it.
    const auto isStop = [](const QWidget *widget) { return widget->focusPolicy() != Qt::NoFocus; };
    QList<QList<QWidget *>> stops(panes.size());
    QWidget *window = q->window();
    QWidget *firstStop = nullptr;
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the window itself.
    for (QWidget *widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain()) {
        if (!isStop(widget) || !q->isAncestorOf(widget))
            continue;
        if (!firstStop)
            firstStop = widget;
        // Climbs from the stop to the view's direct child that holds it, since a pane may contain
        // many stops. The loop ends because the view was just found to be an ancestor.
        const QWidget *child = widget;
        while (child->parentWidget() != q)
            child = child->parentWidget();
        // Handles are direct children of the view but not panes, so they find no entry here;
        // handlePairs places them below.
        const auto pane = paneOf.constFind(child);
        if (pane != paneOf.constEnd())
            stops[*pane].append(widget);
    }
    QList<QWidget *> order;
    for (qsizetype i = 0; i < panes.size(); ++i) {
        order += stops.at(i);
        for (qsizetype k = 0; k < handlePairs.size() && k < handleWidgets.size(); ++k) {
            QWidget *handle = handleWidget(k);
            // Matched by pane index, as hidden panes make the strip's number differ from the
            // number of the pane before it.
            if (handlePairs.at(k).leading == i && handle && handle->focusPolicy() != Qt::NoFocus)
                order.append(handle);
        }
    }
    // Past this point firstStop is set too: whatever is in the order is a stop inside the view,
    // and the walk above came across it.
    if (order.isEmpty())
        return;
    // The view's stops keep their place among the window's others: they follow the stop before the
    // first of them.
    for (QWidget *widget = firstStop->previousInFocusChain(); widget && widget != window;
         widget = widget->previousInFocusChain()) {
        if (isStop(widget) && !q->isAncestorOf(widget)) {
            QWidget::setTabOrder(widget, order.constFirst());
            break;
        }
    }
    // Each call puts the second widget right after the first, so linking must go from front to
    // back: every pair starts at a widget that already has its final place.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// Qt paints later children over earlier ones, so only the tail of the list is examined. With one
// handle, children p0, p1, h0 pass, while p0, h0, p1 fail because a pane added later covers the
// strip.
bool SplitViewPrivate::handlesOnTop() const
{
    // The handle widgets must be the last children of the view, above every pane.
    const QObjectList &children = q->children();
    qsizetype handles = 0;
    for (qsizetype i = 0; i < handleWidgets.size(); ++i) {
        if (handleWidget(i))
            ++handles;
    }
    if (children.size() < handles)
        return false;
    for (qsizetype i = children.size() - handles; i < children.size(); ++i) {
        if (!qobject_cast<SplitViewHandle *>(children.at(i)))
            return false;
    }
    return true;
}

// Null both for an empty entry and for a handle that now has another parent, so callers need a
// single test before they move, raise or detach it.
SplitViewHandle *SplitViewPrivate::handleWidget(qsizetype index) const
{
    auto *handle = qobject_cast<SplitViewHandle *>(handleWidgets.at(index).data());
    return handle && handle->parentWidget() == q ? handle : nullptr;
}

void SplitViewPrivate::detachHandle(QWidget *handle)
{
    // The handle's key handler or accessible action may be running when a slot of paneSizeChanged hides
    // or removes a pane, so it is not deleted under its own frame: it leaves the view (and with it the
    // accessible tree) now and goes away on the next pass of the event loop.
    handle->hide();
    if (auto *splitHandle = qobject_cast<SplitViewHandle *>(handle))
        splitHandle->detachFromView();
    handle->setParent(nullptr);
    handle->deleteLater();
}

// First half of a removal. forget() drops the hosted record, so ownership and former parent have
// to be read before this call. The strips still describe the old set of panes until
// finishPaneRemoval() runs, which each caller must do next.
void SplitViewPrivate::extractPaneRecord(int index, PaneRecord &record)
{
    record = panes.takeAt(index);
    ++structureGeneration;
    if (QWidget *widget = hosted.forget(record.widget.data())) {
        widget->removeEventFilter(q);
        widget->hide();
    }
}

// Second half of a removal, shared by take, release and departure. The layout comes before the
// signals, so a slot finds the remaining panes in place. The widget is null when the pane no
// longer exists.
void SplitViewPrivate::finishPaneRemoval(int index, QWidget *widget)
{
    if (hoveredHandle >= handleRects.size())
        hoveredHandle = -1;
    const QPointer<SplitView> guard(q);
    // Ending a drag can run slots, so the view may be gone when this returns.
    clearDragState();
    if (!guard)
        return;
    updateLayout();
    Q_EMIT q->paneRemoved(index, widget);
    if (!guard)
        return;
    Q_EMIT q->paneCountChanged(q->paneCount());
    if (!guard)
        return;
    // Sent on every removal, even if the number stays the same: after the indexes shift, it may
    // name another pane.
    Q_EMIT q->fillPaneIndexChanged(q->fillPaneIndex());
    if (!guard)
        return;
    notifySplitViewAccessibilityStructureChanged(q);
}

// Compares by key, which stays comparable as an address even when the widget pointer has been
// cleared. A pane taken by another parent is still alive, so it loses the event filter and is
// named in paneRemoved(); otherwise the signal carries null.
void SplitViewPrivate::handlePaneDeparted(QObject *key, velora::detail::HostedWidgets::Departure departure)
{
    const bool moved = departure == velora::detail::HostedWidgets::Departure::Moved;
    for (qsizetype i = 0; i < panes.size(); ++i) {
        if (panes.at(i).key == key) {
            QWidget *widget = moved ? panes.at(i).key : nullptr;
            if (widget)
                widget->removeEventFilter(q);
            panes.removeAt(i);
            ++structureGeneration;
            finishPaneRemoval(int(i), widget);
            // Leaves at once, since slots run by finishPaneRemoval() may have changed the list
            // being walked or deleted the view.
            return;
        }
    }
}

// Compares the stored size after normalization and layout with the one before, so a request that
// ends at the same value emits nothing.
void SplitViewPrivate::emitPaneSizeIfChanged(int index, int oldPreferred)
{
    if (validPane(index) && panes.at(index).limits.preferredSize != oldPreferred)
        Q_EMIT q->paneSizeChanged(index, panes.at(index).limits.preferredSize);
}

} // namespace detail

using detail::notifySplitViewAccessibilityAllHandleValuesChanged;
using detail::SplitViewPrivate;

SplitView::SplitView(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<SplitViewPrivate>(this))
{
    detail::ensureSplitViewAccessibilityFactory();
    // Mouse tracking delivers moves with no button held, which hovering over a strip needs. The
    // view takes no focus itself; the stops inside it are ordered by syncTabOrder().
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::NoFocus);
}

// Runs before QWidget's destructor deletes the children, the last moment at which panes the view
// does not own can be moved out. Ownership and former parent are read first because forget() drops
// the record that holds them. No pane signals are emitted here.
SplitView::~SplitView()
{
    for (SplitViewPrivate::PaneRecord &record : d_ptr->panes) {
        QWidget *widget = record.widget.data();
        const WidgetOwnership ownership = d_ptr->hosted.ownership(widget);
        const QPointer<QWidget> previousParent = d_ptr->hosted.formerParent(widget);
        if (!d_ptr->hosted.forget(widget))
            continue;
        widget->removeEventFilter(this);
        switch (ownership) {
        case WidgetOwnership::Borrowed:
            widget->setParent(nullptr);
            break;
        case WidgetOwnership::Reparented:
            // If the former parent has been deleted meanwhile, its QPointer is null and the pane
            // ends up without a parent.
            widget->setParent(previousParent.data());
            break;
        case WidgetOwnership::Owned:
            // Qt's deletion of the children takes it.
            break;
        }
    }
}

// Returns the index where the pane went, or -1 when it was refused: an unaccepted ownership value,
// a null pane, a parent loop, or a pane already here. Other indexes are clamped, so with two panes
// -5 inserts at 0 and 9 at 2.
int SplitView::insertPane(int index, QWidget *pane, WidgetOwnership ownership, const SplitViewPaneOptions &options)
{
    if (!velora::detail::acceptEnumValue(ownership, velora::logging::layoutCategory()))
        return -1;
    if (!pane || velora::detail::closesParentLoop(this, pane) || indexOf(pane) >= 0)
        return -1;

    const int countBefore = paneCount();
    index = std::clamp(index, 0, countBefore);

    SplitViewPrivate::PaneRecord record;
    record.widget = pane;
    record.key = pane;
    record.limits = { options.minimumSize, options.preferredSize, options.maximumSize, options.fill };
    detail::normalizeSplitViewPane(record.limits);
    // Added while the pane still has its earlier parent, which setParent() below replaces.
    d_ptr->hosted.add(pane, ownership);

    if (pane->parentWidget() != this)
        pane->setParent(this);
    pane->installEventFilter(this);
    // setParent() hides a widget, so it must be shown to count as visible. The record is not in
    // the list yet, so eventFilter() finds no match for this show event and the one layout happens
    // below, after the insertion.
    pane->show();

    d_ptr->panes.insert(index, record);
    ++d_ptr->structureGeneration;
    d_ptr->updateLayout();

    const QPointer<SplitView> guard(this);
    Q_EMIT paneAdded(index, pane);
    if (!guard)
        return index;
    // A slot of paneAdded() may have removed a pane again. If two panes became three and then two,
    // the count is back where it began and is not announced a second time.
    if (paneCount() != countBefore) {
        Q_EMIT paneCountChanged(paneCount());
        if (!guard)
            return index;
    }
    Q_EMIT fillPaneIndexChanged(fillPaneIndex());
    if (!guard)
        return index;
    detail::notifySplitViewAccessibilityStructureChanged(this);
    return index;
}

int SplitView::insertPane(int index, QWidget *pane, const SplitViewPaneOptions &options)
{
    return insertPane(index, pane, WidgetOwnership::Owned, options);
}

int SplitView::addPane(QWidget *pane, WidgetOwnership ownership, const SplitViewPaneOptions &options)
{
    return insertPane(paneCount(), pane, ownership, options);
}

int SplitView::addPane(QWidget *pane, const SplitViewPaneOptions &options)
{
    return insertPane(paneCount(), pane, WidgetOwnership::Owned, options);
}

// Hands the pane to the caller without a parent, whatever its ownership was. The hosted record is
// gone before setParent(), so this move is not treated as a departure. The QPointer makes the
// result null if a slot deletes the pane during the signals.
QWidget *SplitView::takePaneAt(int index)
{
    if (!d_ptr->validPane(index))
        return nullptr;
    SplitViewPrivate::PaneRecord record;
    d_ptr->extractPaneRecord(index, record);
    const QPointer<QWidget> widget = record.widget;
    if (widget)
        widget->setParent(nullptr);
    d_ptr->finishPaneRemoval(index, widget.data());
    return widget.data();
}

QWidget *SplitView::removePaneAt(int index)
{
    return takePaneAt(index);
}

// indexOf() gives -1 for a null or foreign widget, which takePaneAt() answers with null.
bool SplitView::removePane(QWidget *pane)
{
    return takePaneAt(indexOf(pane)) != nullptr;
}

// Unlike takePaneAt(), lets the recorded ownership decide what becomes of the pane. Ownership and
// former parent are fetched up front because extractPaneRecord() drops them.
bool SplitView::releasePaneAt(int index)
{
    if (!d_ptr->validPane(index))
        return false;
    QWidget *pane = d_ptr->panes.at(index).widget.data();
    const WidgetOwnership ownership = d_ptr->hosted.ownership(pane);
    const QPointer<QWidget> previousParent = d_ptr->hosted.formerParent(pane);
    SplitViewPrivate::PaneRecord record;
    d_ptr->extractPaneRecord(index, record);
    // During the signals the pane is still a hidden child of the view. If a slot deletes the view,
    // the pane goes with it and this pointer turns null, so the check below stops before the view
    // is used.
    const QPointer<QWidget> widget = record.widget;
    d_ptr->finishPaneRemoval(index, widget.data());
    // A slot of the removal may have given it another home meanwhile: then it is that home's.
    if (widget && widget->parentWidget() == this)
        velora::detail::HostedWidgets::dispose(widget.data(), ownership, previousParent.data());
    return true;
}

bool SplitView::releasePane(QWidget *pane)
{
    return releasePaneAt(indexOf(pane));
}

int SplitView::paneCount() const
{
    return int(d_ptr->panes.size());
}

// Strips of the last layout: one less than the visible panes, and none when no pane shows. Hidden
// panes make it smaller than paneCount() - 1.
int SplitView::handleCount() const
{
    return int(d_ptr->handleRects.size());
}

QWidget *SplitView::paneAt(int index) const
{
    return d_ptr->validPane(index) ? d_ptr->panes.at(index).widget.data() : nullptr;
}

int SplitView::indexOf(QWidget *pane) const
{
    if (!pane)
        return -1;
    for (qsizetype i = 0; i < d_ptr->panes.size(); ++i) {
        if (d_ptr->panes.at(i).key == pane)
            return int(i);
    }
    return -1;
}

QRect SplitView::paneGeometry(int index) const
{
    return d_ptr->validPane(index) ? d_ptr->panes.at(index).geometry : QRect();
}

QRect SplitView::handleGeometry(int index) const
{
    return d_ptr->validHandle(index) ? d_ptr->handleRects.at(index) : QRect();
}

// An invalid index answers Borrowed, the same as a borrowed pane, so check the index first where
// the difference matters.
WidgetOwnership SplitView::paneOwnershipAt(int index) const
{
    return d_ptr->validPane(index) ? d_ptr->hosted.ownership(d_ptr->panes.at(index).widget.data())
                               : WidgetOwnership::Borrowed;
}

// The configured limit, without the widget's own minimum that layoutLimits() adds. The size
// getters return -1 for an invalid index, and their widget overloads do the same for a widget that
// is not a pane.
int SplitView::paneMinimumSize(int index) const
{
    return d_ptr->validPane(index) ? d_ptr->panes.at(index).limits.minimumSize : -1;
}

int SplitView::paneMinimumSize(QWidget *pane) const
{
    return paneMinimumSize(indexOf(pane));
}

int SplitView::panePreferredSize(int index) const
{
    return d_ptr->validPane(index) ? d_ptr->panes.at(index).limits.preferredSize : -1;
}

int SplitView::panePreferredSize(QWidget *pane) const
{
    return panePreferredSize(indexOf(pane));
}

int SplitView::paneMaximumSize(int index) const
{
    return d_ptr->validPane(index) ? d_ptr->panes.at(index).limits.maximumSize : -1;
}

int SplitView::paneMaximumSize(QWidget *pane) const
{
    return paneMaximumSize(indexOf(pane));
}

bool SplitView::isPaneFill(int index) const
{
    return d_ptr->validPane(index) && d_ptr->panes.at(index).limits.fill;
}

bool SplitView::isPaneFill(QWidget *pane) const
{
    return isPaneFill(indexOf(pane));
}

void SplitView::setPaneMinimumSize(int index, int size)
{
    if (!d_ptr->validPane(index))
        return;
    size = std::max(size, 0);
    detail::SplitViewPaneLimits &limits = d_ptr->panes[index].limits;
    if (limits.minimumSize == size)
        return;
    limits.minimumSize = size;
    detail::normalizeSplitViewPane(limits);
    d_ptr->updateLayout();
    const QPointer<SplitView> guard(this);
    Q_EMIT paneConfigurationChanged(index);
    if (guard)
        notifySplitViewAccessibilityAllHandleValuesChanged(this);
}

void SplitView::setPaneMinimumSize(QWidget *pane, int size)
{
    setPaneMinimumSize(indexOf(pane), size);
}

// Has no early return: a valid index brings paneConfigurationChanged() even if the size stays as
// it was. paneSizeChanged() and the accessibility update depend on the normalized size, so a
// request that normalizing brings back to the old value triggers neither.
void SplitView::setPanePreferredSize(int index, int size)
{
    if (!d_ptr->validPane(index))
        return;
    detail::SplitViewPaneLimits &limits = d_ptr->panes[index].limits;
    const int old = limits.preferredSize;
    limits.preferredSize = size;
    detail::normalizeSplitViewPane(limits);
    const bool changed = limits.preferredSize != old;
    d_ptr->updateLayout();
    const QPointer<SplitView> guard(this);
    d_ptr->emitPaneSizeIfChanged(index, old);
    if (!guard)
        return;
    Q_EMIT paneConfigurationChanged(index);
    if (guard && changed)
        notifySplitViewAccessibilityAllHandleValuesChanged(this);
}

void SplitView::setPanePreferredSize(QWidget *pane, int size)
{
    setPanePreferredSize(indexOf(pane), size);
}

void SplitView::setPaneMaximumSize(int index, int size)
{
    if (!d_ptr->validPane(index))
        return;
    size = std::max(size, 0);
    detail::SplitViewPaneLimits &limits = d_ptr->panes[index].limits;
    if (limits.maximumSize == size)
        return;
    limits.maximumSize = size;
    detail::normalizeSplitViewPane(limits);
    d_ptr->updateLayout();
    const QPointer<SplitView> guard(this);
    Q_EMIT paneConfigurationChanged(index);
    if (guard)
        notifySplitViewAccessibilityAllHandleValuesChanged(this);
}

void SplitView::setPaneMaximumSize(QWidget *pane, int size)
{
    setPaneMaximumSize(indexOf(pane), size);
}

// Leaves the other panes' flags alone, so several may be set at once, and splitViewFillPane()
// picks one. That is why the effective index is compared before and after instead of assuming this
// pane became the fill pane.
void SplitView::setPaneFill(int index, bool fill)
{
    if (!d_ptr->validPane(index) || d_ptr->panes.at(index).limits.fill == fill)
        return;
    const int before = fillPaneIndex();
    d_ptr->panes[index].limits.fill = fill;
    d_ptr->updateLayout();
    const QPointer<SplitView> guard(this);
    const int after = fillPaneIndex();
    if (after != before) {
        Q_EMIT fillPaneIndexChanged(after);
        if (!guard)
            return;
    }
    Q_EMIT paneConfigurationChanged(index);
    if (guard)
        notifySplitViewAccessibilityAllHandleValuesChanged(this);
}

void SplitView::setPaneFill(QWidget *pane, bool fill)
{
    setPaneFill(indexOf(pane), fill);
}

Qt::Orientation SplitView::orientation() const
{
    return d_ptr->orientation;
}

// The new orientation is stored before the drag is ended, so slots that run during
// clearDragState() already read it. The layout waits until the view is known to have survived.
void SplitView::setOrientation(Qt::Orientation orientation)
{
    if (d_ptr->orientation == orientation)
        return;
    d_ptr->orientation = orientation;
    const QPointer<SplitView> guard(this);
    d_ptr->clearDragState();
    if (!guard)
        return;
    d_ptr->updateLayout();
    Q_EMIT orientationChanged(orientation);
    if (!guard)
        return;
    detail::notifySplitViewAccessibilityOrientationChanged(this);
    notifySplitViewAccessibilityAllHandleValuesChanged(this);
}

bool SplitView::isResizing() const
{
    return d_ptr->resizing;
}

int SplitView::handleWidth() const
{
    return d_ptr->handleWidth;
}

void SplitView::setHandleWidth(int width)
{
    width = velora::detail::boundedExtent(width, 1);
    if (d_ptr->handleWidth == width)
        return;
    d_ptr->handleWidth = width;
    // The pill cannot be thicker than its strip: narrowing strips to 4 brings a thickness of 6
    // down to 4.
    if (d_ptr->handleVisualThickness > width)
        d_ptr->handleVisualThickness = width;
    d_ptr->updateLayout();
    const QPointer<SplitView> guard(this);
    Q_EMIT handleWidthChanged(width);
    if (guard)
        notifySplitViewAccessibilityAllHandleValuesChanged(this);
}

int SplitView::handleVisualThickness() const
{
    return d_ptr->handleVisualThickness;
}

void SplitView::setHandleVisualThickness(int thickness)
{
    // With strips of 8, a request for 12 becomes 8 and one for 0 becomes 1.
    thickness = std::max(std::min(thickness, d_ptr->handleWidth), 1);
    if (d_ptr->handleVisualThickness == thickness)
        return;
    d_ptr->handleVisualThickness = thickness;
    // The strips keep their width, so a repaint is enough and no layout is needed.
    update();
    Q_EMIT handleVisualThicknessChanged(thickness);
}

int SplitView::fillPaneIndex() const
{
    return d_ptr->effectiveFillPaneIndex();
}

// Clears the flag on all panes but the target, unlike setPaneFill(). An invalid index such as -1
// clears every flag, and the effective index then follows from splitViewFillPane() alone.
void SplitView::setFillPaneIndex(int index)
{
    const int before = fillPaneIndex();
    const int target = d_ptr->validPane(index) ? index : -1;
    for (qsizetype i = 0; i < d_ptr->panes.size(); ++i)
        d_ptr->panes[i].limits.fill = i == target;
    d_ptr->updateLayout();
    const QPointer<SplitView> guard(this);
    const int after = fillPaneIndex();
    if (after != before) {
        Q_EMIT fillPaneIndexChanged(after);
        if (!guard)
            return;
        if (target >= 0) {
            Q_EMIT paneConfigurationChanged(target);
            if (!guard)
                return;
        }
        notifySplitViewAccessibilityAllHandleValuesChanged(this);
    } else if (target >= 0) {
        Q_EMIT paneConfigurationChanged(target);
    }
}

QSize SplitView::defaultSizeHint() const
{
    return d_ptr->defaultSizeHint;
}

void SplitView::setDefaultSizeHint(const QSize &size)
{
    const QSize bounded = velora::detail::boundedExtent(size, 1);
    if (d_ptr->defaultSizeHint == bounded)
        return;
    d_ptr->defaultSizeHint = bounded;
    // Tells a surrounding layout to ask for the hints again; the panes inside do not move.
    updateGeometry();
    Q_EMIT defaultSizeHintChanged(bounded);
}

QSize SplitView::defaultMinimumSizeHint() const
{
    return d_ptr->defaultMinimumSizeHint;
}

void SplitView::setDefaultMinimumSizeHint(const QSize &size)
{
    const QSize bounded = velora::detail::boundedExtent(size, 1);
    if (d_ptr->defaultMinimumSizeHint == bounded)
        return;
    d_ptr->defaultMinimumSizeHint = bounded;
    updateGeometry();
    Q_EMIT defaultMinimumSizeHintChanged(bounded);
}

// Stores the orientation, the effective fill pane and the preferred size of each pane, hidden ones
// included. Minimum and maximum sizes are not put in the record.
QByteArray SplitView::saveState() const
{
    detail::SplitViewStateRecord record;
    record.orientation = int(d_ptr->orientation);
    record.fillPane = fillPaneIndex();
    for (const SplitViewPrivate::PaneRecord &pane : d_ptr->panes)
        record.preferredSizes.append(pane.limits.preferredSize);
    return detail::writeSplitViewState(record);
}

bool SplitView::restoreState(const QByteArray &state)
{
    // A copy that starts from the present limits, so a state that is rejected leaves the view as
    // it was.
    QList<detail::SplitViewPaneLimits> limits = d_ptr->limits();
    int orientation = int(d_ptr->orientation);
    // Everything is read and checked before the view is touched.
    if (!detail::applySplitViewState(state, limits, orientation))
        return false;

    const Qt::Orientation before = d_ptr->orientation;
    d_ptr->orientation = Qt::Orientation(orientation);
    for (qsizetype i = 0; i < d_ptr->panes.size(); ++i)
        d_ptr->panes[i].limits = limits.at(i);
    const QPointer<SplitView> guard(this);
    // The restored limits and orientation are in place before slots can run. From here on the
    // result is true even if a slot deletes the view, because the state was accepted.
    d_ptr->clearDragState();
    if (!guard)
        return true;
    d_ptr->updateLayout();
    Q_EMIT orientationChanged(d_ptr->orientation);
    if (!guard)
        return true;
    Q_EMIT fillPaneIndexChanged(fillPaneIndex());
    if (!guard)
        return true;
    if (d_ptr->orientation != before)
        detail::notifySplitViewAccessibilityOrientationChanged(this);
    notifySplitViewAccessibilityAllHandleValuesChanged(this);
    return true;
}

namespace {

// What a Qt layout gives a widget at least: its own minimum size where it set one, else its hint.
QSize ownMinimumSize(const QWidget &widget)
{
    const QSize hint = widget.minimumSizeHint();
    const QSize own = widget.minimumSize();
    // Width and height are decided separately: a minimum of 100 by 0 with a hint of 80 by 40 gives
    // 100 by 40.
    return QSize(own.width() > 0 ? own.width() : hint.width(),
                 own.height() > 0 ? own.height() : hint.height());
}

// The sum of the panes' lengths along the axis and the largest cross length, for both size hints.
QSize paneHint(const SplitViewPrivate &d, const QSize &floor, bool minimum)
{
    // Without panes the default hint is used whole. With panes, only its cross side counts, as a
    // lower bound; the axis side comes from the panes.
    if (d.panes.isEmpty())
        return floor;
    const QList<int> visible = d.visiblePaneIndexes();
    std::int64_t axis = 0;
    int cross = std::max(d.crossLength(floor), 0);
    for (int index : visible) {
        const QWidget &widget = *d.panes.at(index).widget;
        const detail::SplitViewPaneLimits limits = d.layoutLimits(index);
        // Two visible panes with minimums of 100 and 150 and a strip of 8 give an axis length of
        // 258. The limits come from layoutLimits(), so the minimum hint leaves room for what each
        // widget insists on. Summing in 64 bits lets the total be clamped once at the end.
        axis += minimum ? limits.minimumSize : limits.preferredSize;
        // A widget may hint at less than its own minimum, so the hint is raised to that before the
        // cross sides are compared.
        const QSize own
            = minimum ? ownMinimumSize(widget) : widget.sizeHint().expandedTo(widget.minimumSize());
        cross = std::max(cross, d.crossLength(own));
    }
    // With every pane hidden the count less one is -1, which would take a strip's width off the
    // total.
    if (!visible.isEmpty())
        axis += std::int64_t(visible.size() - 1) * d.handleWidth;
    const int length = detail::clampSplitViewLength(axis);
    return d.horizontal() ? QSize(length, cross) : QSize(cross, length);
}

} // namespace

QSize SplitView::sizeHint() const
{
    return paneHint(*d_ptr, d_ptr->defaultSizeHint, false);
}

QSize SplitView::minimumSizeHint() const
{
    return paneHint(*d_ptr, d_ptr->defaultMinimumSizeHint, true);
}

bool SplitView::eventFilter(QObject *watched, QEvent *event)
{
    // The "to parent" events follow the pane's own hidden flag, which is what decides visibility here;
    // plain show and hide events also come with the window and never while the view is not shown.
    if (!d_ptr->layoutInProgress
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        for (const SplitViewPrivate::PaneRecord &record : std::as_const(d_ptr->panes)) {
            if (record.key == watched) {
                // Hiding a pane directly with hide() or showing it again thus closes or reopens
                // its space. The loop ends right after, as one record matches the widget.
                d_ptr->updateLayout();
                detail::notifySplitViewAccessibilityStructureChanged(this);
                break;
            }
        }
    }
    // The event is passed on in every case, so watching a pane does not keep events from it.
    return QWidget::eventFilter(watched, event);
}

void SplitView::onThemeUpdated()
{
    // Colours do not affect geometry here, so no layout is run.
    update();
}

void SplitView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Changing between left to right and right to left mirrors a horizontal view: stripRect()
    // reads the direction, so the stored rectangles must be computed again.
    if (event->type() == QEvent::LayoutDirectionChange)
        d_ptr->updateLayout();
}

void SplitView::resizeEvent(QResizeEvent *)
{
    // The pane lengths depend on the view's size, so the values that the handles report to
    // assistive tools are announced after the new layout.
    d_ptr->updateLayout();
    notifySplitViewAccessibilityAllHandleValuesChanged(this);
}

} // namespace velora::collections
