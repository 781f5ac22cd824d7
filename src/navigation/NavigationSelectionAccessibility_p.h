#pragma once

#include "core/LogicalItemAccessibleAdapter_p.h"

namespace velora::navigation {

class Breadcrumb;
class Pivot;
class SelectorBar;
class TabStrip;
class TabView;

namespace detail {

/*!
    A breadcrumb as a list of links, one per location. The last location is the current one: it
    reports itself selected and offers no action, but the list offers no selection interface, since
    choosing an earlier location navigates rather than selects.
*/
class BreadcrumbAccessible final : public accessibility::detail::LogicalItemAccessibleAdapter
{
public:
    explicit BreadcrumbAccessible(Breadcrumb *breadcrumb);

    int logicalChildCount() const override;
    QAccessible::Role logicalChildRole(int index) const override;
    QString logicalChildText(int index, QAccessible::Text kind) const override;
    QRect logicalChildRect(int index) const override;
    accessibility::detail::LogicalChildState logicalChildState(int index) const override;
    int logicalFocusChild() const override;
    QStringList logicalChildActions(int index) const override;
    void performLogicalChildAction(int index, const QString &actionName) override;
    bool logicalSelectionSupported() const override;

    Breadcrumb *breadcrumb() const;

private:
    ~BreadcrumbAccessible() override;
};

/// A pivot as a page-tab list, one page tab per header; a header scrolled out of the row is offscreen.
class PivotAccessible final : public accessibility::detail::LogicalItemAccessibleAdapter
{
public:
    explicit PivotAccessible(Pivot *pivot);

    int logicalChildCount() const override;
    QAccessible::Role logicalChildRole(int index) const override;
    QString logicalChildText(int index, QAccessible::Text kind) const override;
    QRect logicalChildRect(int index) const override;
    accessibility::detail::LogicalChildState logicalChildState(int index) const override;
    int logicalFocusChild() const override;
    void performLogicalChildAction(int index, const QString &actionName) override;
    bool clearLogicalSelection() override;

    Pivot *pivot() const;

private:
    ~PivotAccessible() override;
};

/*!
    A selector bar as a page-tab list, one page tab per segment. Hidden segments stay children, reported
    invisible and disabled, so that indexes match the bar's.
*/
class SelectorBarAccessible final : public accessibility::detail::LogicalItemAccessibleAdapter
{
public:
    explicit SelectorBarAccessible(SelectorBar *bar);

    int logicalChildCount() const override;
    QAccessible::Role logicalChildRole(int index) const override;
    QString logicalChildText(int index, QAccessible::Text kind) const override;
    QRect logicalChildRect(int index) const override;
    accessibility::detail::LogicalChildState logicalChildState(int index) const override;
    int logicalFocusChild() const override;
    void performLogicalChildAction(int index, const QString &actionName) override;
    bool clearLogicalSelection() override;

    SelectorBar *bar() const;

private:
    ~SelectorBarAccessible() override;
};

/*!
    A tab view as a page-tab list: one page tab per tab, then the add button. The view's close, move
    and accelerator keys are offered as actions and key bindings of the tabs.
*/
class TabViewAccessible final : public accessibility::detail::LogicalItemAccessibleAdapter
{
public:
    explicit TabViewAccessible(TabView *view);

    int logicalChildCount() const override;
    QAccessible::Role logicalChildRole(int index) const override;
    QString logicalChildText(int index, QAccessible::Text kind) const override;
    QRect logicalChildRect(int index) const override;
    accessibility::detail::LogicalChildState logicalChildState(int index) const override;
    int logicalFocusChild() const override;
    QStringList logicalChildActions(int index) const override;
    QStringList logicalChildKeyBindings(int index, const QString &actionName) const override;
    void performLogicalChildAction(int index, const QString &actionName) override;
    bool clearLogicalSelection() override;

    TabView *view() const;

    static QString closeTabAction();
    static QString moveTabBackwardAction();
    static QString moveTabForwardAction();

private:
    ~TabViewAccessible() override;

    /// The row that holds the view's keyboard focus; null when the view is gone.
    TabStrip *strip() const;
};

/// Installs the interfaces of the breadcrumb, pivot, selector bar and tab view, once per process.
void ensureNavigationSelectionAccessibilityFactory();

/// A focus event for the part of @p control that has the keyboard focus, if any.
void notifyFocusedPart(QWidget *control);
/// The same once the event loop runs again: for focusInEvent(), after which Qt raises the focus
/// event of the widget itself, which would otherwise be the last one a screen reader hears.
void notifyFocusedPartLater(QWidget *control);

} // namespace detail

} // namespace velora::navigation
