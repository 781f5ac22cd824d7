/*
 * Presents the closed control, its "Select all" box and its drop-down list to screen readers
 * through Qt's accessibility layer, and announces changes of the open state and of the choice. One
 * factory looks at the object Qt asks about and picks the matching adapter. The adapters keep no
 * copy of any state: they read the live widget, its model or its selection model at each question,
 * and actions change those same objects. Qt keeps the first interface it builds for an object, so
 * the factory must be installed before these widgets are first queried.
 */
#include "basicinput/MultiSelectComboBoxAccessibility_p.h"

#include "basicinput/MultiSelectComboBox.h"
#include "collections/ListView.h"
#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "dialogs_flyouts/Flyout.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListView>

namespace velora::basicinput::detail {

namespace {

using accessibility::detail::LogicalChildState;
using accessibility::detail::LogicalItemAccessibleAdapter;

// Keeps an action from being offered twice when the base class already lists it.
void appendOnce(QStringList &names, const QString &name)
{
    if (!names.contains(name, Qt::CaseSensitive))
        names.append(name);
}

// The closed control as a button with a menu. Texts, state and actions come from the control's
// public interface, so an action asked for by a reader takes the same path as a call from the
// application.
class MultiSelectComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit MultiSelectComboBoxAccessible(MultiSelectComboBox *control)
        : QAccessibleWidget(control, QAccessible::ButtonMenu)
    { }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        auto result = QAccessibleWidget::relations(match);
        MultiSelectComboBox *box = control();
        // A relation names what the other object is to this one: the open list is controlled by the
        // box, which screen readers hear as the box being the list's controller.
        if (box && match.testFlag(QAccessible::Controlled)) {
            // The controller is null while the drop-down is closed, so the relation exists only as
            // long as there is a list to point to.
            if (QObject *controller = box->accessibilityController()) {
                if (QAccessibleInterface *list = QAccessible::queryAccessibleInterface(controller))
                    result.append({ list, QAccessible::Controlled });
            }
        }
        return result;
    }
    // These three overrides must agree: with no child, a count of 0 and an index of -1, the
    // control is one single element to a reader, whatever child widgets it has.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        MultiSelectComboBox *box = control();
        // A text the application set itself wins; the cases below only fill in for an empty one.
        // With an accessible name "Fruit" and a placeholder "Choose", the name read out is
        // "Fruit".
        if (!own.isEmpty() || !box)
            return own;
        switch (t) {
        case QAccessible::Value:
            return box->accessibleValueText();
        // Unnamed by the application, the box is known by the placeholder it shows.
        case QAccessible::Name:
            return box->placeholderText();
        // The bus carries only numeric values: a reader hears the chosen texts in the description,
        // as it does for the other controls whose value is a text.
        case QAccessible::Description:
            return box->accessibleValueText();
        default:
            return own;
        }
    }

    QAccessible::State state() const override
    {
        MultiSelectComboBox *box = control();
        // The base class reads the widget without a null check, so this test has to come before
        // its state() is called.
        if (!box)
            return QAccessible::State();
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = box->isEnabled() && box->focusPolicy() != Qt::NoFocus;
        state.focused = box->hasFocus();
        state.expandable = true;
        state.hasPopup = true;
        // Both flags derive from the same isOpen(), so exactly one of them is set.
        state.expanded = box->isOpen();
        state.collapsed = !box->isOpen();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (control() && control()->isEnabled()) {
            appendOnce(names, pressAction());
            appendOnce(names, showMenuAction());
        }
        return names;
    }

    void doAction(const QString &name) override
    {
        MultiSelectComboBox *box = control();
        // Tested again although actionNames() leaves these actions out for a disabled control: a
        // reader may act on a list it fetched earlier.
        if (box && box->isEnabled()) {
            if (name == pressAction()) {
                // Press toggles the drop-down, while the show-menu action below only ever opens
                // it; on an open one, open() merely repositions it.
                box->setIsOpen(!box->isOpen());
                return;
            }
            if (name == showMenuAction()) {
                box->open();
                return;
            }
        }
        QAccessibleWidget::doAction(name);
    }

    // These strings are only read out to the user. Changing them does not change which keys the
    // control reacts to.
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return { QStringLiteral("Space"), QStringLiteral("Enter") };
        if (name == showMenuAction())
            return { QStringLiteral("Alt+Down"), QStringLiteral("F4") };
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    // Null once the widget is gone, which can happen while a reader still holds the interface;
    // callers check for it.
    MultiSelectComboBox *control() const { return qobject_cast<MultiSelectComboBox *>(object()); }
};

// The tri-state box above the list. It differs from a plain check box in that the partly checked
// state is reported as mixed and is never the result of an action.
class MultiSelectComboBoxSelectAllAccessible : public QAccessibleWidget
{
public:
    explicit MultiSelectComboBoxSelectAllAccessible(QCheckBox *box)
        : QAccessibleWidget(box, QAccessible::CheckBox)
    { }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // Without an accessible name of its own, the box is known by its visible label.
        if (own.isEmpty() && t == QAccessible::Name && box())
            return box()->text();
        return own;
    }

    QAccessible::State state() const override
    {
        QCheckBox *check = box();
        if (!check) {
            QAccessible::State state;
            state.checkable = true;
            return state;
        }
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        // Partly checked gives checked false and mixed true; unchecked leaves both false.
        state.checked = check->checkState() == Qt::Checked;
        state.checkStateMixed = check->checkState() == Qt::PartiallyChecked;
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (box() && box()->isEnabled()) {
            appendOnce(names, pressAction());
            appendOnce(names, toggleAction());
        }
        return names;
    }

    void doAction(const QString &name) override
    {
        QCheckBox *check = box();
        if (check && check->isEnabled() && (name == pressAction() || name == toggleAction())) {
            // Sets the target state directly instead of stepping through the three states:
            // unchecked and partly checked both become checked, and checked becomes unchecked.
            check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction() || name == toggleAction())
            return { QStringLiteral("Space") };
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    QCheckBox *box() const { return qobject_cast<QCheckBox *>(object()); }
};

// Presents the rows of the list, which are no widgets, as logical children. A child's index is its
// row under the view's root index, so it is valid only until the model changes and is resolved
// anew in each method.
class MultiSelectComboBoxListAccessible : public LogicalItemAccessibleAdapter
{
public:
    explicit MultiSelectComboBoxListAccessible(collections::ListView *view)
        : LogicalItemAccessibleAdapter(view, QAccessible::List)
    { }

    int logicalChildCount() const override
    {
        const QAbstractItemView *list = view();
        return list && list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
    }
    QAccessible::Role logicalChildRole(int) const override { return QAccessible::ListItem; }

    QString logicalChildText(int index, QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name && kind != QAccessible::Value)
            return QString();
        const QModelIndex item = childIndex(index);
        return item.isValid() ? item.data(Qt::DisplayRole).toString() : QString();
    }

    QRect logicalChildRect(int index) const override
    {
        const QModelIndex item = childIndex(index);
        if (!item.isValid())
            return QRect();
        // visualRect() is relative to the viewport, so the viewport's position inside the list is
        // added before mapping to the screen: a row at y 40 in a viewport at y 2 lies at y 42 in
        // the list. An empty rectangle is not shifted, as that would give it a position.
        const QRect rect = view()->visualRect(item);
        if (rect.isEmpty())
            return QRect();
        return toGlobalRect(rect.translated(view()->viewport()->pos()));
    }

    LogicalChildState logicalChildState(int index) const override
    {
        LogicalChildState state;
        const QModelIndex item = childIndex(index);
        // A row that no longer exists is reported as neither visible nor on screen. Past this
        // return the view is known to exist, because a valid index can only come from it.
        if (!item.isValid()) {
            state.invisible = true;
            state.offscreen = true;
            return state;
        }
        const QAbstractItemView *list = view();
        const Qt::ItemFlags flags = item.flags();
        state.valid = true;
        state.enabled = isEnabled(item);
        state.focusable = state.selectable = flags.testFlag(Qt::ItemIsSelectable);
        state.selected = list->selectionModel() && list->selectionModel()->isSelected(item);
        // The current row stays set when the keyboard focus is elsewhere, so the list must have
        // the focus too before a row claims it.
        state.focused = list->hasFocus() && list->currentIndex() == item;
        state.invisible = !list->isVisible();
        // A partly visible row counts as on screen. In a viewport 200 high, a row starting at y
        // 190 still intersects it, and one starting at y 200 does not.
        state.offscreen = !list->viewport() || !list->visualRect(item).intersects(list->viewport()->rect());
        return state;
    }

    // Gives the current row whether or not the list has the focus, and -1 when there is none.
    int logicalFocusChild() const override
    {
        const QAbstractItemView *list = view();
        if (!list || !list->currentIndex().isValid())
            return -1;
        return list->currentIndex().row();
    }

    QStringList logicalChildActions(int index) const override
    {
        const QModelIndex item = childIndex(index);
        if (isEnabled(item) && item.flags().testFlag(Qt::ItemIsSelectable))
            return { QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction() };
        return {};
    }

    QStringList logicalChildKeyBindings(int, const QString &action) const override
    {
        if (action == QAccessibleActionInterface::pressAction() || action == QAccessibleActionInterface::toggleAction())
            return { QStringLiteral("Space"), QStringLiteral("Enter") };
        return {};
    }

    void performLogicalChildAction(int index, const QString &action) override
    {
        if (action != QAccessibleActionInterface::pressAction() && action != QAccessibleActionInterface::toggleAction())
            return;
        const QModelIndex item = childIndex(index);
        QAbstractItemView *list = view();
        // isEnabled() has to be asked first: it is false for an invalid index, which covers a
        // missing view, and so keeps the null pointer from being used.
        if (!isEnabled(item) || !list->selectionModel())
            return;
        // select() runs its listeners before it returns, and one of them may destroy the list. The
        // guard then turns null and the rest is skipped.
        QPointer<QAbstractItemView> guard(list);
        // Toggle leaves the other rows alone: with rows 1 and 3 chosen, acting on row 3 leaves row
        // 1, and acting on row 4 gives 1, 3 and 4.
        list->selectionModel()->select(item, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        if (guard && guard->selectionModel()) {
            // NoUpdate moves the current row without touching the choice just made.
            guard->selectionModel()->setCurrentIndex(item, QItemSelectionModel::NoUpdate);
            guard->viewport()->update();
        }
    }

    // Sets a given state instead of toggling, so repeating a call changes nothing further. Unlike
    // the press action, it leaves the current row where it is.
    bool setLogicalChildSelected(int index, bool selected) override
    {
        const QModelIndex item = childIndex(index);
        QAbstractItemView *list = view();
        if (!isEnabled(item) || !list->selectionModel())
            return false;
        QPointer<QItemSelectionModel> selection = list->selectionModel();
        selection->select(item,
            (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
        // Reads the outcome back instead of assuming it, and reports failure when the selection
        // model was destroyed by a listener or the row did not take the wanted state.
        return selection && selection->isSelected(item) == selected;
    }

    bool clearLogicalSelection() override
    {
        // Routed through the control so that selections a shared model holds elsewhere survive.
        QAbstractItemView *list = view();
        if (!list || !list->selectionModel())
            return false;
        // The popup may live in the window's overlay layer; its anchor is the control.
        if (auto *popup = qobject_cast<dialogs_flyouts::Flyout *>(list->parentWidget())) {
            if (auto *control = qobject_cast<MultiSelectComboBox *>(popup->anchor())) {
                control->clearSelection();
                return true;
            }
        }
        // Reached only when the list does not sit directly in a flyout anchored to the control. No
        // scope is known then, so the whole selection model is cleared.
        list->selectionModel()->clearSelection();
        return true;
    }

private:
    QAbstractItemView *view() const { return qobject_cast<QAbstractItemView *>(object()); }

    // Maps a child number to the index in the column the list shows. Only negative numbers are
    // turned away here; for a row past the end it relies on the model's index() returning an
    // invalid index. A valid result also proves that the view and its model exist, which the
    // callers build on.
    QModelIndex childIndex(int index) const
    {
        const auto *list = qobject_cast<const QListView *>(view());
        if (!list || !list->model() || index < 0)
            return {};
        return list->model()->index(index, list->modelColumn(), list->rootIndex());
    }

    // The validity test comes first because view() may be null when the index is invalid. A row
    // counts as enabled only if the list is enabled as well.
    bool isEnabled(const QModelIndex &item) const
    {
        return item.isValid() && view()->isEnabled() && item.flags().testFlag(Qt::ItemIsEnabled);
    }
};

// Matches by cast instead of by the class name passed in, so subclasses of the control are
// covered. Check boxes and lists are common elsewhere in an application, hence the object names:
// they must equal those set on the drop-down's widgets. For anything else null lets Qt try its
// other factories. Qt takes over the returned interface.
QAccessibleInterface *multiSelectComboBoxAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *control = qobject_cast<MultiSelectComboBox *>(object))
        return new MultiSelectComboBoxAccessible(control);
    if (auto *box = qobject_cast<QCheckBox *>(object); box && box->objectName() == QLatin1String("MultiSelectComboBox.SelectAll"))
        return new MultiSelectComboBoxSelectAllAccessible(box);
    if (auto *list = qobject_cast<collections::ListView *>(object);
        list && list->objectName() == QLatin1String("MultiSelectComboBox.ListView"))
        return new MultiSelectComboBoxListAccessible(list);
    return nullptr;
}

} // namespace

// The static local runs the installation on the first call only, so this may be called for each
// control created.
void ensureMultiSelectComboBoxAccessibilityFactory()
{
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(multiSelectComboBoxAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

bool multiSelectAccessibilityListening()
{
    return accessibility::detail::accessibilityEventsHeard();
}

void notifyMultiSelectComboBoxOpenChanged(MultiSelectComboBox *control)
{
    if (!control)
        return;
    // The flags in this event say which states changed, not their new values, so both are set for
    // opening and closing alike. Readers fetch the values from state(), so the event must be sent
    // after isOpen() has its new result.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

// Call this after the selection has changed, since the text is read from the control right here.
void notifyMultiSelectComboBoxSelectionChanged(MultiSelectComboBox *control)
{
    if (!control)
        return;
    // The value joins every chosen text, which over very long selections costs more than the rest of
    // the change; it is built only when the event reaches someone.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    // With no interface or nobody listening, the event carries an empty text instead of the joined
    // one.
    QAccessibleValueChangeEvent value(
        control, iface && multiSelectAccessibilityListening() ? iface->text(QAccessible::Value) : QString());
    QAccessible::updateAccessibility(&value);
    // The description holds the chosen texts, which changed.
    QAccessibleEvent description(control, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

} // namespace velora::basicinput::detail
