#pragma once

#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::accessibility::detail {

/// What a control reports about one painted part; the child interface turns it into a QAccessible::State.
struct LogicalChildState {
    bool valid = false;
    bool enabled = false;
    bool focusable = false;
    bool selectable = false;
    bool selected = false;
    bool focused = false;
    bool invisible = false;
    bool offscreen = false;
    bool readOnly = false;
    bool hasPopup = false;
    bool linked = false;
};

/*!
    Base of the accessible interface of a control whose parts are painted rather than child widgets.
    Each part is presented as a lightweight child interface known only by its index; everything about a
    part is asked from the subclass through the logical* hooks. The hooks may be called with any index,
    also one that no longer exists after the parts shrank, and must answer it with an invalid state and
    empty values.

    Child interfaces are registered with Qt and reused per index; after the parts change the control
    raises notifyLogicalItemAccessibilityStructure() and clients query the children again.
*/
class LogicalItemAccessibleAdapter : public QAccessibleWidget, public QAccessibleSelectionInterface
{
public:
    LogicalItemAccessibleAdapter(QWidget *widget, QAccessible::Role role);

    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    int selectedItemCount() const override;
    QList<QAccessibleInterface *> selectedItems() const override;
    bool isSelected(QAccessibleInterface *childItem) const override;
    bool select(QAccessibleInterface *childItem) override;
    bool unselect(QAccessibleInterface *childItem) override;
    bool selectAll() override;
    bool clear() override;

    virtual int logicalChildCount() const = 0;
    virtual QAccessible::Role logicalChildRole(int index) const = 0;
    virtual QString logicalChildText(int index, QAccessible::Text kind) const = 0;
    /// The part's rectangle in global screen coordinates (see toGlobalRect()).
    virtual QRect logicalChildRect(int index) const = 0;
    virtual LogicalChildState logicalChildState(int index) const = 0;
    /// The index of the part with the keyboard focus, -1 for none.
    virtual int logicalFocusChild() const;
    /// The press action for a valid, enabled and focusable part, else none.
    virtual QStringList logicalChildActions(int index) const;
    virtual QStringList logicalChildKeyBindings(int index, const QString &actionName) const;
    virtual void performLogicalChildAction(int index, const QString &actionName) = 0;
    /// Selecting presses a valid, enabled, selectable part and answers whether it became selected;
    /// parts cannot be deselected.
    virtual bool setLogicalChildSelected(int index, bool selected);
    virtual bool clearLogicalSelection();
    virtual bool logicalSelectionSupported() const;

    /// Deletes every child interface handed out so far; the next child() creates fresh ones.
    void resetChildCache() const;

protected:
    ~LogicalItemAccessibleAdapter() override;

    /// \a rect in widget coordinates moved to global coordinates; a null rectangle when \a rect is
    /// invalid or the widget is gone.
    QRect toGlobalRect(const QRect &rect) const;

private:
    mutable QHash<int, QAccessible::Id> m_childIds;
};

/// Whether accessibility events reach anyone: a platform bridge or an installed update handler. Controls
/// ask it before work that only an event needs.
bool accessibilityEventsHeard();

/// An object-reorder event for the widget itself, after parts were added, removed or moved.
void notifyLogicalItemAccessibilityStructure(QWidget *widget);

/// The parts \a first to \a last were just added: one created event for each of them and none for the
/// other parts. Meant for a few parts at a time; a larger change is announced once, on the widget.
void notifyLogicalItemAccessibilityInserted(QWidget *widget, int first, int last);
/// The parts \a first to \a last are about to go: one destroyed event for each, raised while they are
/// still there for a client to identify.
void notifyLogicalItemAccessibilityRemoving(QWidget *widget, int first, int last);

// The indexed notifications address the part's child interface, or the widget's own interface when the
// widget has no logical-item adapter or no part at \a index (-1 included).
void notifyLogicalItemAccessibilitySelection(QWidget *widget, int index);
void notifyLogicalItemAccessibilityFocus(QWidget *widget, int index);
void notifyLogicalItemAccessibilityName(QWidget *widget, int index);
void notifyLogicalItemAccessibilityState(QWidget *widget, int index);

/// A focus event for the part of \a widget that has the keyboard focus (its interface's focusChild()),
/// if there is one; for controls whose parts are not widgets, logical items or cells alike.
void notifyAccessibilityFocusedPart(QWidget *widget);
/// The same once the event loop runs again: for focusInEvent(), after which Qt raises the focus event
/// of the widget itself, which would otherwise be the last one a screen reader hears.
void notifyAccessibilityFocusedPartLater(QWidget *widget);

} // namespace velora::accessibility::detail
