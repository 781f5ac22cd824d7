/*
 * Gives assistive technology a child interface for each logical item of a widget, though no
 * QObject stands behind such an item. The adapter builds these children on demand and remembers
 * them by index; a child stores only the widget and that index, and sends its queries back to the
 * adapter's logicalChild functions. Selection works the same way, by index, and by default selects
 * through a press. The free functions at the end go the other way: they look up the widget's
 * interface and raise events on a child or on the widget itself.
 */
#include "core/LogicalItemAccessibleAdapter_p.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <limits>

namespace velora::accessibility::detail {

namespace {

// Null both for a missing widget and for one whose interface is of another class, so callers need
// a single check. The query may create the widget's interface if it has none yet.
LogicalItemAccessibleAdapter *adapterFor(QWidget *widget)
{
    if (!widget)
        return nullptr;
    return dynamic_cast<LogicalItemAccessibleAdapter *>(QAccessible::queryAccessibleInterface(widget));
}

/*
    A child holds no pointer to its adapter: Qt may replace or delete the widget's interface at any
    time, so every query finds the adapter again through the widget.
*/
class LogicalItemAccessibleChild final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    LogicalItemAccessibleChild(QWidget *widget, int index)
        : m_widget(widget)
        , m_index(index)
    {
    }

    QWidget *widget() const { return m_widget; }
    int index() const { return m_index; }

    // The index is the child's whole identity: with four items, child 4 is invalid, and once item
    // 1 is removed, child 1 describes the item that moved into its place.
    bool isValid() const override
    {
        const LogicalItemAccessibleAdapter *adapter = adapterFor(m_widget);
        return adapter && m_index >= 0 && m_index < adapter->logicalChildCount();
    }

    // With no object to follow, Qt cannot drop this interface when a QObject dies; the adapter
    // deletes it in resetChildCache().
    QObject *object() const override { return nullptr; }

    QAccessibleInterface *parent() const override
    {
        return m_widget ? QAccessible::queryAccessibleInterface(m_widget) : nullptr;
    }

    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    // Like the rectangle, role and action queries, this passes the index on unchecked; only
    // isValid() and state() compare it with the count. The adapter's functions may therefore be
    // asked about an index past the end by a child kept since the list was longer.
    QString text(QAccessible::Text kind) const override
    {
        const LogicalItemAccessibleAdapter *adapter = adapterFor(m_widget);
        return adapter ? adapter->logicalChildText(m_index, kind) : QString();
    }

    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        const LogicalItemAccessibleAdapter *adapter = adapterFor(m_widget);
        return adapter ? adapter->logicalChildRect(m_index) : QRect();
    }

    QAccessible::Role role() const override
    {
        const LogicalItemAccessibleAdapter *adapter = adapterFor(m_widget);
        return adapter ? adapter->logicalChildRole(m_index) : QAccessible::NoRole;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const LogicalItemAccessibleAdapter *adapter = adapterFor(m_widget);
        // A child without an adapter or an item still has to answer, so it reports itself invalid
        // and invisible rather than a default state that would look usable.
        if (!adapter || m_index < 0 || m_index >= adapter->logicalChildCount()) {
            state.invalid = true;
            state.invisible = true;
            return state;
        }
        const LogicalChildState part = adapter->logicalChildState(m_index);
        state.invalid = !part.valid;
        state.disabled = !part.enabled;
        // A disabled part is offered neither for focus nor for selection, yet it may still read as
        // selected or focused below.
        state.focusable = part.enabled && part.focusable;
        state.selectable = part.enabled && part.selectable;
        state.selected = part.selected;
        state.focused = part.focused;
        state.invisible = part.invisible || !m_widget || !m_widget->isVisible();
        // A part that is visible but has an empty rectangle counts as offscreen even if the
        // adapter did not say so. This needs the invisible flag set just above, since a hidden
        // part is not marked offscreen on that ground.
        state.offscreen
            = part.offscreen || (!state.invisible && adapter->logicalChildRect(m_index).isEmpty());
        state.readOnly = part.readOnly;
        state.hasPopup = part.hasPopup;
        state.linked = part.linked;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must name the action base: the class has two bases, and a plain this turned
        // into void* would point at the wrong one.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        const LogicalItemAccessibleAdapter *adapter = adapterFor(m_widget);
        return adapter ? adapter->logicalChildActions(m_index) : QStringList();
    }

    // Nothing is read after the action, because it may delete the widget and this child with it.
    void doAction(const QString &actionName) override
    {
        if (LogicalItemAccessibleAdapter *adapter = adapterFor(m_widget))
            adapter->performLogicalChildAction(m_index, actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        const LogicalItemAccessibleAdapter *adapter = adapterFor(m_widget);
        return adapter ? adapter->logicalChildKeyBindings(m_index, actionName) : QStringList();
    }

private:
    // Turns null when the widget is deleted, so a late query gets the empty answers above instead
    // of a dangling pointer.
    QPointer<QWidget> m_widget;
    int m_index;
};

// Falls back to the widget's own interface when the index has no child, such as -1 for "no current
// item", or when the interface is no adapter. The event then speaks for the widget as a whole.
QAccessibleInterface *notifyTarget(QWidget *widget, int index)
{
    if (!widget)
        return nullptr;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (auto *adapter = dynamic_cast<LogicalItemAccessibleAdapter *>(iface)) {
        if (QAccessibleInterface *child = adapter->child(index))
            return child;
    }
    return iface;
}

void notifyIndexed(QWidget *widget, int index, QAccessible::Event type)
{
    if (QAccessibleInterface *target = notifyTarget(widget, index)) {
        QAccessibleEvent event(target, type);
        QAccessible::updateAccessibility(&event);
    }
}

/// An event of \a type for each existing child of \a widget from \a first to \a last.
void notifyChildren(QWidget *widget, int first, int last, QAccessible::Event type)
{
    if (!widget || first < 0 || last < first)
        return;
    QAccessibleInterface *const iface = QAccessible::queryAccessibleInterface(widget);
    // Cuts the range to the children that exist: first 2 and last 9 with five children gives 2 to
    // 4. It also keeps the loop counter from overflowing when last is the largest int; without an
    // interface, -1 leaves the loop empty.
    const int end = iface ? std::min(last, iface->childCount() - 1) : -1;
    for (int index = first; index <= end; ++index) {
        if (QAccessibleInterface *const child = iface->child(index)) {
            QAccessibleEvent event(child, type);
            QAccessible::updateAccessibility(&event);
        }
    }
}

} // namespace

LogicalItemAccessibleAdapter::LogicalItemAccessibleAdapter(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role, QString())
{
}

// The children are registered with Qt separately from the widget's interface, so they have to be
// deleted here or they would outlive their adapter.
LogicalItemAccessibleAdapter::~LogicalItemAccessibleAdapter()
{
    resetChildCache();
}

// Only the corner is mapped and the size is kept. A rectangle without width or height becomes a
// null one, which state() reports as offscreen if the adapter returns it for a visible child.
QRect LogicalItemAccessibleAdapter::toGlobalRect(const QRect &rect) const
{
    const QWidget *w = widget();
    if (!w || !rect.isValid())
        return QRect();
    return QRect(w->mapToGlobal(rect.topLeft()), rect.size());
}

// Pointers to children handed out earlier dangle after this; the next child() call builds a new
// interface under a new id.
void LogicalItemAccessibleAdapter::resetChildCache() const
{
    // Empty the cache before deleting: a deletion may come back into this adapter.
    const QList<QAccessible::Id> ids = m_childIds.values();
    m_childIds.clear();
    for (const QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}

int LogicalItemAccessibleAdapter::childCount() const
{
    // A negative logical count reads as no children, so the index checks and loops here need no
    // case for it.
    return qMax(0, logicalChildCount());
}

QAccessibleInterface *LogicalItemAccessibleAdapter::child(int index) const
{
    QWidget *w = widget();
    if (!w || index < 0 || index >= childCount())
        return nullptr;

    const auto cached = m_childIds.constFind(index);
    // The cache holds ids rather than pointers, so an interface that was deleted elsewhere shows
    // up as a failed lookup. Its entry is then dropped and a new child takes its place; otherwise
    // the same index keeps giving the same interface.
    if (cached != m_childIds.cend()) {
        if (QAccessibleInterface *iface = QAccessible::accessibleInterface(*cached))
            return iface;
        m_childIds.erase(cached);
    }

    auto *iface = new LogicalItemAccessibleChild(w, index);
    // Registering hands ownership to Qt and yields the id by which resetChildCache() later deletes
    // the child.
    m_childIds.insert(index, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

int LogicalItemAccessibleAdapter::indexOfChild(const QAccessibleInterface *child) const
{
    // The cast rejects null and foreign interfaces, and the widget comparison rejects another
    // adapter's children. The index is returned as stored, without a look at the present count.
    const auto *item = dynamic_cast<const LogicalItemAccessibleChild *>(child);
    const QWidget *w = widget();
    if (!item || !w || item->widget() != w)
        return -1;
    return item->index();
}

QAccessibleInterface *LogicalItemAccessibleAdapter::childAt(int x, int y) const
{
    const QPoint point(x, y);
    // Runs from the last child to the first, so where children 1 and 3 overlap, 3 is found. The
    // point is in screen coordinates, as the children's rectangles have to be.
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface *iface = child(i);
        if (!iface || iface->state().invisible)
            continue;
        if (iface->rect().contains(point))
            return iface;
    }
    return nullptr;
}

QAccessibleInterface *LogicalItemAccessibleAdapter::focusChild() const
{
    // An index of -1, the default, is refused by child(), so null means that no part has the
    // focus.
    return child(logicalFocusChild());
}

void *LogicalItemAccessibleAdapter::interface_cast(QAccessible::InterfaceType type)
{
    // A client sees the selection interface only if the adapter supports selection; otherwise the
    // base class decides.
    if (type == QAccessible::SelectionInterface && logicalSelectionSupported())
        return static_cast<QAccessibleSelectionInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int LogicalItemAccessibleAdapter::selectedItemCount() const
{
    int count = 0;
    const int total = childCount();
    for (int i = 0; i < total; ++i) {
        // Asks the adapter directly, so counting creates no child interfaces.
        if (logicalChildState(i).selected)
            ++count;
    }
    return count;
}

QList<QAccessibleInterface *> LogicalItemAccessibleAdapter::selectedItems() const
{
    QList<QAccessibleInterface *> items;
    const int total = childCount();
    for (int i = 0; i < total; ++i) {
        // Checked before child() is called, so that interfaces are built for the selected items
        // alone.
        if (!logicalChildState(i).selected)
            continue;
        if (QAccessibleInterface *iface = child(i))
            items.append(iface);
    }
    return items;
}

bool LogicalItemAccessibleAdapter::isSelected(QAccessibleInterface *childItem) const
{
    const int index = indexOfChild(childItem);
    return index >= 0 && logicalChildState(index).selected;
}

bool LogicalItemAccessibleAdapter::select(QAccessibleInterface *childItem)
{
    // A child that is not this adapter's gives -1 and is refused before any press is sent.
    const int index = indexOfChild(childItem);
    return index >= 0 && setLogicalChildSelected(index, true);
}

bool LogicalItemAccessibleAdapter::unselect(QAccessibleInterface *childItem)
{
    const int index = indexOfChild(childItem);
    return index >= 0 && setLogicalChildSelected(index, false);
}

bool LogicalItemAccessibleAdapter::selectAll()
{
    // Refused without touching the selection; select() takes one child at a time.
    return false;
}

bool LogicalItemAccessibleAdapter::clear()
{
    return clearLogicalSelection();
}

int LogicalItemAccessibleAdapter::logicalFocusChild() const
{
    return -1;
}

QStringList LogicalItemAccessibleAdapter::logicalChildActions(int index) const
{
    const LogicalChildState part = logicalChildState(index);
    // Depends on focusable, not selectable: a part that can only be selected lists no action,
    // though setLogicalChildSelected() still presses it.
    if (part.valid && part.enabled && part.focusable)
        return {QAccessibleActionInterface::pressAction()};
    return {};
}

QStringList LogicalItemAccessibleAdapter::logicalChildKeyBindings(int, const QString &) const
{
    return {};
}

bool LogicalItemAccessibleAdapter::setLogicalChildSelected(int index, bool selected)
{
    // A press is the only means used here, and it is used only to select, so unselecting is
    // refused.
    if (!selected)
        return false;
    const LogicalChildState part = logicalChildState(index);
    if (!part.valid || !part.enabled || !part.selectable)
        return false;
    // The press reaches the application, which may delete the widget and with it this interface.
    const QPointer<QWidget> guard(widget());
    performLogicalChildAction(index, QAccessibleActionInterface::pressAction());
    // The result is the state after the press, not the fact that one was sent: a press that
    // toggles an already selected part off returns false. The guard comes first because
    // logicalChildState() must not run on a deleted adapter.
    return guard && logicalChildState(index).selected;
}

bool LogicalItemAccessibleAdapter::clearLogicalSelection()
{
    return false;
}

bool LogicalItemAccessibleAdapter::logicalSelectionSupported() const
{
    return true;
}

bool accessibilityEventsHeard()
{
    if (QAccessible::isActive())
        return true;
    // An installed update handler receives events while no platform bridge is active.
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    // Qt offers no way to read the handler, so it is taken out and put straight back. An event
    // raised between the two calls would miss it.
    QAccessible::installUpdateHandler(handler);
    return handler != nullptr;
}

void notifyLogicalItemAccessibilityStructure(QWidget *widget)
{
    if (!widget)
        return;
#if QT_CONFIG(accessibility_atspi_bridge)
    // Qt's AT-SPI bridge turns a reorder into children-changed signals that carry the child's path as a
    // plain string where the protocol has a variant, and libatspi drops every one of them. While the
    // bridge is active, a created event per child makes it send the same "add" for each child, correctly
    // typed; without it (an update handler of its own, or no listener) the reorder itself is raised.
    if (QAccessible::isActive()) {
        notifyChildren(widget, 0, std::numeric_limits<int>::max(), QAccessible::ObjectCreated);
        return;
    }
#endif
    QAccessibleEvent event(widget, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

// Call it after the items are in: with three children, announcing index 3 beforehand finds no such
// child and raises nothing.
void notifyLogicalItemAccessibilityInserted(QWidget *widget, int first, int last)
{
    notifyChildren(widget, first, last, QAccessible::ObjectCreated);
}

// Call it while the items still exist, since indexes past the count are skipped. It only raises
// events; cached children stay until resetChildCache().
void notifyLogicalItemAccessibilityRemoving(QWidget *widget, int first, int last)
{
    notifyChildren(widget, first, last, QAccessible::ObjectDestroyed);
}

void notifyLogicalItemAccessibilitySelection(QWidget *widget, int index)
{
    notifyIndexed(widget, index, QAccessible::Selection);
}

void notifyLogicalItemAccessibilityFocus(QWidget *widget, int index)
{
    notifyIndexed(widget, index, QAccessible::Focus);
}

void notifyLogicalItemAccessibilityName(QWidget *widget, int index)
{
    notifyIndexed(widget, index, QAccessible::NameChanged);
}

void notifyLogicalItemAccessibilityState(QWidget *widget, int index)
{
    QAccessibleInterface *target = notifyTarget(widget, index);
    if (!target)
        return;
    // These flags name the states that may have changed, not their new values, which a listener
    // reads from the target. The caller does not say what changed, so a broad set is sent.
    QAccessible::State changed;
    changed.disabled = true;
    changed.selected = true;
    changed.focusable = true;
    changed.focused = true;
    changed.readOnly = true;
    changed.invisible = true;
    changed.offscreen = true;
    changed.selectable = true;
    changed.hasPopup = true;
    QAccessibleStateChangeEvent event(target, changed);
    QAccessible::updateAccessibility(&event);
}

void notifyAccessibilityFocusedPart(QWidget *widget)
{
    if (!widget || !accessibilityEventsHeard())
        return;
    const QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    // Works with any interface that reports a focus child, not just this adapter; with none, no
    // event is raised.
    if (QAccessibleInterface *part = iface ? iface->focusChild() : nullptr) {
        QAccessibleEvent event(part, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

// Runs once control is back in the event loop and announces the part that has the focus by then.
// Listeners are checked here to spare the timer and again when it fires.
void notifyAccessibilityFocusedPartLater(QWidget *widget)
{
    if (!widget || !accessibilityEventsHeard())
        return;
    // The widget as context: the call is dropped when the widget is deleted first.
    QTimer::singleShot(0, widget, [widget] { notifyAccessibilityFocusedPart(widget); });
}

} // namespace velora::accessibility::detail
