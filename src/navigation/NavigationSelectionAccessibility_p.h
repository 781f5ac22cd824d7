#pragma once

#include "core/LogicalItemAccessibleAdapter_p.h"

namespace velora::navigation {

class Breadcrumb;
class HeaderRowPrivate;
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

/*!
    A header row (a pivot or a selector bar) as a page-tab list, one page tab per item. An item that
    takes no place in the row (a hidden segment) stays a child, reported invisible and disabled, so that
    indexes match the control's; one scrolled out of the row or behind the More button is offscreen but
    keeps its press action.
*/
class HeaderRowAccessible : public accessibility::detail::LogicalItemAccessibleAdapter
{
public:
    int logicalChildCount() const override;
    QAccessible::Role logicalChildRole(int index) const override;
    QString logicalChildText(int index, QAccessible::Text kind) const override;
    QRect logicalChildRect(int index) const override;
    accessibility::detail::LogicalChildState logicalChildState(int index) const override;
    int logicalFocusChild() const override;
    void performLogicalChildAction(int index, const QString &actionName) override;
    bool clearLogicalSelection() override;

protected:
    explicit HeaderRowAccessible(QWidget *control);
    ~HeaderRowAccessible() override;

    /// The row of the control; null when the control is gone.
    virtual HeaderRowPrivate *row() const = 0;
};

class PivotAccessible final : public HeaderRowAccessible
{
public:
    explicit PivotAccessible(Pivot *pivot);

    Pivot *pivot() const;

private:
    ~PivotAccessible() override;
    HeaderRowPrivate *row() const override;
};

class SelectorBarAccessible final : public HeaderRowAccessible
{
public:
    explicit SelectorBarAccessible(SelectorBar *bar);

    SelectorBar *bar() const;

private:
    ~SelectorBarAccessible() override;
    HeaderRowPrivate *row() const override;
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

} // namespace detail

} // namespace velora::navigation
