/*
 * Presents the breadcrumb, pivot, selector bar and tab view to assistive technology as controls
 * with logical children addressed by index. A factory picks the interface from the object's class;
 * the pivot and the selector bar share one implementation and differ only in how they find their
 * row. The interfaces look their control up again on each call and answer with empty values when
 * there is none. State and text are read from the control, while actions and selection changes go
 * back into it and may run application code that deletes it, so those methods either end with that
 * call or hold a guard across it.
 */
#include "navigation/NavigationSelectionAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "navigation/Breadcrumb.h"
#include "navigation/Breadcrumb_p.h"
#include "navigation/Pivot.h"
#include "navigation/Pivot_p.h"
#include "navigation/SelectorBar.h"
#include "navigation/SelectorBar_p.h"
#include "navigation/TabStrip.h"
#include "navigation/TabStrip_p.h"
#include "navigation/TabView.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

namespace velora::navigation::detail {

using accessibility::detail::LogicalChildState;
using accessibility::detail::LogicalItemAccessibleAdapter;

namespace {

// Indexes count from 0 but are announced from 1: index 2 of 5 reads "Item 3 of 5".
QString positionDescription(int index, int count)
{
    return QCoreApplication::translate("NavigationSelectionAccessibility", "Item %1 of %2")
        .arg(index + 1)
        .arg(count);
}

/// The answer for a part that does not exist, or whose control is gone.
LogicalChildState missingChild()
{
    // valid is not set here, whereas the paths for an existing child set it explicitly.
    LogicalChildState state;
    state.enabled = true;
    state.focusable = true;
    state.selectable = true;
    state.invisible = true;
    return state;
}

// Goes by the object's type and ignores the class name it is given, so classes derived from these
// controls get the same interface. A null answer means that this factory has nothing for the
// object.
QAccessibleInterface *navigationSelectionAccessibilityFactory(const QString &, QObject *object)
{
    if (!object)
        return nullptr;
    if (auto *breadcrumb = dynamic_cast<Breadcrumb *>(object))
        return new BreadcrumbAccessible(breadcrumb);
    if (auto *pivot = dynamic_cast<Pivot *>(object))
        return new PivotAccessible(pivot);
    if (auto *bar = dynamic_cast<SelectorBar *>(object))
        return new SelectorBarAccessible(bar);
    if (auto *view = dynamic_cast<TabView *>(object))
        return new TabViewAccessible(view);
    return nullptr;
}

} // namespace

BreadcrumbAccessible::BreadcrumbAccessible(Breadcrumb *breadcrumb)
    : LogicalItemAccessibleAdapter(breadcrumb, QAccessible::List)
{ }

BreadcrumbAccessible::~BreadcrumbAccessible() = default;

// Null when the widget is gone, since qobject_cast passes null through; the methods below check
// for it before they use the result.
Breadcrumb *BreadcrumbAccessible::breadcrumb() const
{
    return qobject_cast<Breadcrumb *>(widget());
}

int BreadcrumbAccessible::logicalChildCount() const
{
    const Breadcrumb *crumb = breadcrumb();
    return crumb ? crumb->itemCount() : 0;
}

QAccessible::Role BreadcrumbAccessible::logicalChildRole(int) const
{
    return QAccessible::Link;
}

QString BreadcrumbAccessible::logicalChildText(int index, QAccessible::Text kind) const
{
    const Breadcrumb *crumb = breadcrumb();
    const int count = logicalChildCount();
    if (!crumb || index < 0 || index >= count)
        return QString();
    if (kind == QAccessible::Name) {
        const BreadcrumbItem item = crumb->itemAt(index);
        // A name given for accessibility replaces the visible text; without one the text is read.
        return item.accessibleName.isEmpty() ? item.text : item.accessibleName;
    }
    if (kind != QAccessible::Description)
        return QString();
    const QString position = positionDescription(index, count);
    // The last item is the current location: of 4 items, index 3 reads "Current location, Item 4
    // of 4", while index 2 reads just "Item 3 of 4".
    if (index == count - 1)
        return QCoreApplication::translate("NavigationSelectionAccessibility", "Current location, %1")
            .arg(position);
    return position;
}

QRect BreadcrumbAccessible::logicalChildRect(int index) const
{
    const Breadcrumb *crumb = breadcrumb();
    return crumb ? toGlobalRect(crumb->itemGeometry(index)) : QRect();
}

LogicalChildState BreadcrumbAccessible::logicalChildState(int index) const
{
    const Breadcrumb *crumb = breadcrumb();
    const int count = logicalChildCount();
    if (!crumb || index < 0 || index >= count)
        return missingChild();
    const bool current = index == count - 1;
    LogicalChildState state;
    state.valid = true;
    state.enabled = crumb->isEnabled() && crumb->itemAt(index).enabled;
    // The current location takes no focus and, in the two lines below, is the one item reported as
    // selectable and selected.
    state.focusable = state.enabled && !current;
    state.selectable = current;
    state.selected = current;
    state.focused = logicalFocusChild() == index;
    // A null cell is an item collapsed into the overflow cell.
    state.offscreen = !crumb->itemGeometry(index).isValid();
    return state;
}

int BreadcrumbAccessible::logicalFocusChild() const
{
    const Breadcrumb *crumb = breadcrumb();
    // Without the control's own focus no item may claim it, whatever index the breadcrumb holds.
    if (!crumb || !crumb->hasFocus())
        return -1;
    return crumb->d_ptr->focusedItemIndex();
}

QStringList BreadcrumbAccessible::logicalChildActions(int index) const
{
    // The current location is where the user already is: nothing to activate.
    if (index == logicalChildCount() - 1)
        return {};
    // Disabled or out-of-range items are left to the base class; only the last item is excluded
    // here.
    return LogicalItemAccessibleAdapter::logicalChildActions(index);
}

void BreadcrumbAccessible::performLogicalChildAction(int index, const QString &actionName)
{
    Breadcrumb *crumb = breadcrumb();
    // The activation refuses the current location and disabled items; its slots may delete the control,
    // so nothing of this interface is touched afterwards.
    if (crumb && actionName == QAccessibleActionInterface::pressAction())
        crumb->d_ptr->activateItem(index);
}

bool BreadcrumbAccessible::logicalSelectionSupported() const
{
    // Which item is current follows from its place at the end, so there is no selection for a
    // client to change, even though the child states report one as selected.
    return false;
}

// Shared by the pivot and the selector bar, which supply the row through row(). As that is a
// virtual call, it must not be made from this constructor, when the derived part does not exist
// yet.
HeaderRowAccessible::HeaderRowAccessible(QWidget *control)
    : LogicalItemAccessibleAdapter(control, QAccessible::PageTabList)
{ }

HeaderRowAccessible::~HeaderRowAccessible() = default;

int HeaderRowAccessible::logicalChildCount() const
{
    const HeaderRowPrivate *r = row();
    return r ? r->itemCount() : 0;
}

QAccessible::Role HeaderRowAccessible::logicalChildRole(int) const
{
    return QAccessible::PageTab;
}

QString HeaderRowAccessible::logicalChildText(int index, QAccessible::Text kind) const
{
    const HeaderRowPrivate *r = row();
    if (!r || !r->isValidIndex(index))
        return QString();
    if (kind == QAccessible::Name)
        return r->announcedName(index);
    // The position counts every item of the list, including those that isItemInRow() leaves out,
    // so that it agrees with the child indexes.
    return kind == QAccessible::Description ? positionDescription(index, r->itemCount()) : QString();
}

QRect HeaderRowAccessible::logicalChildRect(int index) const
{
    HeaderRowPrivate *r = row();
    return r ? toGlobalRect(r->itemGeometry(index)) : QRect();
}

LogicalChildState HeaderRowAccessible::logicalChildState(int index) const
{
    HeaderRowPrivate *r = row();
    if (!r || !r->isValidIndex(index))
        return missingChild();
    // An item that is not in the row keeps its index and remains a child, so that the indexes of
    // the others hold; it is reported as disabled and invisible instead.
    const bool inRow = r->isItemInRow(index);
    LogicalChildState state;
    state.valid = true;
    state.enabled = r->control->isEnabled() && r->isItemEnabled(index) && inRow;
    state.focusable = true;
    state.selectable = true;
    state.selected = index == r->selectedIndex;
    // Both tests are needed: the row remembers its focused item separately from whether the
    // control has the focus.
    state.focused = r->control->hasFocus() && index == r->focusedItem();
    state.invisible = !inRow;
    // Scrolled out of the row or behind the More button.
    state.offscreen = inRow && !r->itemGeometry(index).isValid();
    return state;
}

int HeaderRowAccessible::logicalFocusChild() const
{
    const HeaderRowPrivate *r = row();
    // focusedItem() is -1 while one of the row's buttons holds the focus, so no child is named
    // then either.
    return r && r->control->hasFocus() ? r->focusedItem() : -1;
}

void HeaderRowAccessible::performLogicalChildAction(int index, const QString &actionName)
{
    // Only what the part offers: a disabled control is not activated either. The activation may end
    // with the control deleted.
    HeaderRowPrivate *r = row();
    if (r && actionName == QAccessibleActionInterface::pressAction()
        && logicalChildActions(index).contains(actionName))
        r->activateItem(index);
}

bool HeaderRowAccessible::clearLogicalSelection()
{
    HeaderRowPrivate *r = row();
    if (!r || r->selectedIndex < 0)
        return false;
    // Clearing the selection may run application code that deletes the control.
    const QPointer<QWidget> guard(r->control);
    r->setSelectedIndexInternal(-1, true);
    // The guard comes first, because row() may be called only while the control still exists. The
    // index is read afresh, as a handler may have selected another item meanwhile, and then the
    // clearing did not hold.
    return guard && row()->selectedIndex < 0;
}

PivotAccessible::PivotAccessible(Pivot *pivot)
    : HeaderRowAccessible(pivot)
{ }

PivotAccessible::~PivotAccessible() = default;

Pivot *PivotAccessible::pivot() const
{
    return qobject_cast<Pivot *>(widget());
}

// Hands the base class the pivot's private part as a plain row, or null when the pivot is gone.
HeaderRowPrivate *PivotAccessible::row() const
{
    const Pivot *p = pivot();
    return p ? PivotPrivate::get(p) : nullptr;
}

SelectorBarAccessible::SelectorBarAccessible(SelectorBar *bar)
    : HeaderRowAccessible(bar)
{ }

SelectorBarAccessible::~SelectorBarAccessible() = default;

SelectorBar *SelectorBarAccessible::bar() const
{
    return qobject_cast<SelectorBar *>(widget());
}

// Same contract as for the pivot: null tells the base class to answer with empty values.
HeaderRowPrivate *SelectorBarAccessible::row() const
{
    const SelectorBar *b = bar();
    return b ? SelectorBarPrivate::get(b) : nullptr;
}

TabViewAccessible::TabViewAccessible(TabView *view)
    : LogicalItemAccessibleAdapter(view, QAccessible::PageTabList)
{ }

TabViewAccessible::~TabViewAccessible() = default;

TabView *TabViewAccessible::view() const
{
    return qobject_cast<TabView *>(widget());
}

TabStrip *TabViewAccessible::strip() const
{
    const TabView *v = view();
    // Only direct children are searched, so that the strip of a tab view nested deeper, in a page
    // for example, is not taken for this view's own. The result can be null even while the view
    // exists.
    return v ? v->findChild<TabStrip *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The translated text is itself the identifier of the action: the list of actions, the key
// bindings and the execution all compare against this function's result. The same holds for the
// two move actions.
QString TabViewAccessible::closeTabAction()
{
    return QCoreApplication::translate("NavigationSelectionAccessibility", "Close tab");
}

QString TabViewAccessible::moveTabBackwardAction()
{
    return QCoreApplication::translate("NavigationSelectionAccessibility", "Move tab backward");
}

QString TabViewAccessible::moveTabForwardAction()
{
    return QCoreApplication::translate("NavigationSelectionAccessibility", "Move tab forward");
}

int TabViewAccessible::logicalChildCount() const
{
    // The add button is the child after the last tab: 3 tabs make 4 children, with the button at
    // index 3. It is counted even while hidden, and its state then says invisible.
    const TabView *v = view();
    return v ? v->tabCount() + 1 : 0;
}

QAccessible::Role TabViewAccessible::logicalChildRole(int index) const
{
    const TabView *v = view();
    // An index equal to the tab count is the add button, so only greater ones are out of range;
    // the same bound recurs in the methods below.
    if (!v || index < 0 || index > v->tabCount())
        return QAccessible::NoRole;
    return index == v->tabCount() ? QAccessible::Button : QAccessible::PageTab;
}

QString TabViewAccessible::logicalChildText(int index, QAccessible::Text kind) const
{
    const TabView *v = view();
    if (!v || index < 0 || index > v->tabCount())
        return QString();
    // The button has a name but no position, since "Item %1 of %2" counts tabs alone.
    if (index == v->tabCount())
        return kind == QAccessible::Name
            ? QCoreApplication::translate("NavigationSelectionAccessibility", "Add tab")
            : QString();
    if (kind == QAccessible::Name) {
        const TabViewItem tab = v->tabAt(index);
        return tab.accessibleName.isEmpty() ? tab.text : tab.accessibleName;
    }
    if (kind == QAccessible::Description)
        return positionDescription(index, v->tabCount());
    return QString();
}

QRect TabViewAccessible::logicalChildRect(int index) const
{
    const TabView *v = view();
    if (!v || index < 0 || index > v->tabCount())
        return QRect();
    return toGlobalRect(index == v->tabCount() ? v->addButtonGeometry() : v->tabGeometry(index));
}

LogicalChildState TabViewAccessible::logicalChildState(int index) const
{
    const TabView *v = view();
    const TabStrip *row = strip();
    // The strip is required as well, because the focus is held there and not by the view.
    if (!v || !row || index < 0 || index > v->tabCount())
        return missingChild();
    const bool rowFocused = row->hasFocus();
    const TabStrip::HitRecord focus = row->focusedHit();
    LogicalChildState state;
    state.valid = true;
    state.focusable = true;
    // The button returns early and leaves selectable and selected unset, since those apply to
    // tabs.
    if (index == v->tabCount()) {
        state.enabled = v->isEnabled();
        state.focused = rowFocused && focus.kind == TabStrip::HitRecord::AddButton;
        state.invisible = !v->addTabButtonVisible();
        // Offscreen is kept for a button that should be shown but has no cell; a hidden one is
        // invisible only.
        state.offscreen = !state.invisible && !v->addButtonGeometry().isValid();
        return state;
    }
    state.enabled = v->isEnabled() && v->tabAt(index).enabled;
    state.selectable = true;
    state.selected = index == v->selectedIndex();
    // The kind is compared along with the index, so that focus on another part of the strip does
    // not mark the tab with that index as focused.
    state.focused = rowFocused && focus.kind == TabStrip::HitRecord::Tab && focus.index == index;
    state.offscreen = !v->tabGeometry(index).isValid();
    return state;
}

int TabViewAccessible::logicalFocusChild() const
{
    const TabView *v = view();
    const TabStrip *row = strip();
    if (!v || !row || !row->hasFocus())
        return -1;
    const TabStrip::HitRecord focus = row->focusedHit();
    // Translated to the button's child index, one past the last tab.
    if (focus.kind == TabStrip::HitRecord::AddButton)
        return v->tabCount();
    if (focus.kind == TabStrip::HitRecord::Tab && v->isValidIndex(focus.index))
        return focus.index;
    // Focus on any other part, or on an index the view does not have, belongs to no child.
    return -1;
}

QStringList TabViewAccessible::logicalChildActions(int index) const
{
    const TabView *v = view();
    if (!v || index < 0 || index > v->tabCount())
        return {};
    if (index == v->tabCount()) {
        // performLogicalChildAction() tests the same two conditions again before it emits the
        // request.
        if (v->isEnabled() && v->addTabButtonVisible())
            return { QAccessibleActionInterface::pressAction() };
        return {};
    }
    QStringList actions = LogicalItemAccessibleAdapter::logicalChildActions(index);
    if (v->isCloseableIndex(index))
        actions.append(closeTabAction());
    // Of 3 tabs, the first can only move forward, the middle one both ways and the last only
    // backward; a single tab gets neither action.
    if (v->isEnabled() && v->tabReorderEnabled()) {
        if (index > 0)
            actions.append(moveTabBackwardAction());
        if (index < v->tabCount() - 1)
            actions.append(moveTabForwardAction());
    }
    return actions;
}

QStringList TabViewAccessible::logicalChildKeyBindings(int index, const QString &actionName) const
{
    const TabView *v = view();
    // A key is announced only for an action the part offers: the accelerators refuse what the action
    // would refuse (a disabled tab, a disabled view).
    if (!v || !v->keyboardAcceleratorsEnabled() || !logicalChildActions(index).contains(actionName))
        return {};
    const bool press = actionName == QAccessibleActionInterface::pressAction();
    if (index == v->tabCount())
        return press ? QStringList { QStringLiteral("Ctrl+T") } : QStringList();
    // Ctrl+W is announced for the selected tab alone; another closeable tab offers the action
    // without a key.
    if (actionName == closeTabAction())
        return index == v->selectedIndex() ? QStringList { QStringLiteral("Ctrl+W") } : QStringList();
    if (!press)
        return {};
    // Ctrl+1 to Ctrl+8 pick tabs by position, Ctrl+9 picks the last enabled tab wherever it stands; a
    // tab can be reached both ways.
    QStringList bindings;
    // Index 0 gives Ctrl+1 and index 7 gives Ctrl+8; from index 8 on, position gives no key.
    if (index < 8)
        bindings.append(QStringLiteral("Ctrl+%1").arg(index + 1));
    // With 5 enabled tabs, index 4 has both Ctrl+5 and Ctrl+9. If that tab is disabled, Ctrl+9
    // belongs to index 3 next to its Ctrl+4.
    if (index == lastEnabledTab(v->tabs()))
        bindings.append(QStringLiteral("Ctrl+9"));
    return bindings;
}

void TabViewAccessible::performLogicalChildAction(int index, const QString &actionName)
{
    TabView *v = view();
    if (!v || index < 0 || index > v->tabCount())
        return;
    // Every branch ends with the call that may reach the application, whose slots may delete the view
    // and with it this interface.
    if (index == v->tabCount()) {
        if (actionName == QAccessibleActionInterface::pressAction() && v->isEnabled()
            && v->addTabButtonVisible())
            Q_EMIT v->addTabRequested();
        return;
    }
    if (actionName == QAccessibleActionInterface::pressAction()) {
        // The view clears its selection for a tab that cannot be selected; pressing a disabled tab
        // must not do that.
        if (v->isEnabled() && v->isSelectableIndex(index))
            v->setSelectedIndex(index);
    } else if (actionName == closeTabAction()) {
        // Closing is only requested: the signal leaves it to the application to remove the tab.
        if (v->isCloseableIndex(index))
            Q_EMIT v->tabCloseRequested(index);
    } else if (actionName == moveTabBackwardAction()) {
        v->moveTab(index, index - 1);
    } else if (actionName == moveTabForwardAction()) {
        v->moveTab(index, index + 1);
    }
}

bool TabViewAccessible::clearLogicalSelection()
{
    TabView *v = view();
    if (!v || v->selectedIndex() < 0)
        return false;
    const QPointer<TabView> guard(v);
    v->setSelectedIndex(-1);
    // Asks through the guard and not through view(), as this interface may have gone with the
    // control. False also covers a handler that selected a tab again.
    return guard && guard->selectedIndex() < 0;
}

void ensureNavigationSelectionAccessibilityFactory()
{
    // A local static is initialised once, even with concurrent callers, so repeated calls install
    // the factory a single time.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(navigationSelectionAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velora::navigation::detail
