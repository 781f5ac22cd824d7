/*
 * Presents a pager to assistive technology as a flat list of logical children, worked out from the
 * widget on demand. Indices below the page count stand for pages, and the two after them for the
 * buttons, so an index changes meaning when the page count changes. The adapter keeps no copy of
 * the pager's state, and a press goes back through the pager's own public methods. The factory at
 * the end builds the adapter for pager objects and is registered through a separate function.
 */
#include "scrolling/PipsPagerAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "scrolling/PipsPager.h"

#include <QtCore/QCoreApplication>

#include <limits>

namespace velora::scrolling::detail {

using accessibility::detail::LogicalChildState;

PipsPagerAccessible::PipsPagerAccessible(QWidget *widget)
    : LogicalItemAccessibleAdapter(widget, QAccessible::PageTabList)
{
}

PipsPager *PipsPagerAccessible::pager() const
{
    // The cast gives null for a null widget or one of another type, so each caller checks the
    // result before using it.
    return qobject_cast<PipsPager *>(widget());
}

int PipsPagerAccessible::logicalChildCount() const
{
    const PipsPager *p = pager();
    if (!p)
        return 0;
    // The sum is made in 64 bits because adding 2 could overflow int: 10 pages give 12 children,
    // while a count at the int limit stays there.
    return int(std::min<qint64>(qint64(p->numberOfPages()) + 2, std::numeric_limits<int>::max()));
}

QAccessible::Role PipsPagerAccessible::logicalChildRole(int index) const
{
    const PipsPager *p = pager();
    if (p && index >= 0 && index < p->numberOfPages())
        return QAccessible::PageTab;
    return QAccessible::Button;
}

QString PipsPagerAccessible::logicalChildText(int index, QAccessible::Text kind) const
{
    const PipsPager *p = pager();
    if (!p || kind != QAccessible::Name || index < 0)
        return QString();
    const int n = p->numberOfPages();
    if (index < n)
        return QCoreApplication::translate("PipsPagerAccessibility", "Page %1 of %2")
            .arg(qint64(index) + 1)
            .arg(n);
    if (index == n)
        return QCoreApplication::translate("PipsPagerAccessibility", "Previous page");
    // Widened because n + 1 would overflow when n is the largest int.
    if (qint64(index) == qint64(n) + 1)
        return QCoreApplication::translate("PipsPagerAccessibility", "Next page");
    return QString();
}

QRect PipsPagerAccessible::logicalChildRect(int index) const
{
    const PipsPager *p = pager();
    if (!p || index < 0)
        return QRect();
    const int n = p->numberOfPages();
    if (index < n)
        return toGlobalRect(p->pipHitRect(index));
    if (index == n)
        return toGlobalRect(p->previousButtonRect());
    if (qint64(index) == qint64(n) + 1)
        return toGlobalRect(p->nextButtonRect());
    return QRect();
}

LogicalChildState PipsPagerAccessible::logicalChildState(int index) const
{
    const PipsPager *p = pager();
    LogicalChildState state;
    if (!p)
        return state;
    const int n = p->numberOfPages();
    const bool isPrevious = index == n;
    const bool isNext = qint64(index) == qint64(n) + 1;
    // With 10 pages, index 12 lies past both buttons and returns here, before valid is set.
    if (index < 0 || (index >= n && !isPrevious && !isNext)) {
        state.enabled = true;
        state.focusable = true;
        state.invisible = true;
        return state;
    }
    state.valid = true;
    state.focusable = true;
    if (index < n) {
        state.enabled = p->isEnabled();
        state.selectable = true;
        state.selected = index == p->selectedPageIndex();
        // Must agree with logicalFocusChild(): the widget holds the keyboard focus, and the
        // selected page reports it.
        state.focused = state.selected && p->hasFocus();
        // A page outside the sliding window has a null rectangle, yet stays a valid, selectable
        // child.
        state.offscreen = p->pipHitRect(index).isEmpty();
        return state;
    }
    const bool collapsed = (isPrevious ? p->previousButtonVisibility() : p->nextButtonVisibility())
        == PipsPager::Collapsed;
    state.enabled = p->isEnabled() && (isPrevious ? p->hasPreviousPage() : p->hasNextPage());
    state.invisible = collapsed;
    // A collapsed button also has a null rectangle; the first test keeps it from being reported as
    // offscreen besides invisible.
    state.offscreen = !collapsed && (isPrevious ? p->previousButtonRect() : p->nextButtonRect()).isEmpty();
    return state;
}

int PipsPagerAccessible::logicalFocusChild() const
{
    const PipsPager *p = pager();
    if (!p || !p->hasFocus() || p->numberOfPages() <= 0)
        return -1;
    return p->selectedPageIndex();
}

QStringList PipsPagerAccessible::logicalChildActions(int index) const
{
    return LogicalItemAccessibleAdapter::logicalChildActions(index);
}

void PipsPagerAccessible::performLogicalChildAction(int index, const QString &actionName)
{
    PipsPager *p = pager();
    if (!p || index < 0 || actionName != QAccessibleActionInterface::pressAction())
        return;
    const int n = p->numberOfPages();
    if (index < n)
        p->setSelectedPageIndex(index);
    else if (index == n)
        p->goToPreviousPage();
    else if (qint64(index) == qint64(n) + 1)
        p->goToNextPage();
}

bool PipsPagerAccessible::clearLogicalSelection()
{
    // A pager with pages always has one selected, so there is no empty selection to change to.
    return false;
}

QAccessibleInterface *pipsPagerAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *pager = dynamic_cast<PipsPager *>(object))
        return new PipsPagerAccessible(pager);
    return nullptr;
}

void ensurePipsPagerAccessibilityFactory()
{
    // The static's initializer runs once, even with concurrent first calls, so repeated calls
    // install a single factory.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(pipsPagerAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velora::scrolling::detail
