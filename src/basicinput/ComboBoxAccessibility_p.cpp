#include "basicinput/ComboBoxAccessibility_p.h"

#include "basicinput/ComboBox.h"
#include "basicinput/ComboBox_p.h"
#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QLineEdit>

namespace velora::basicinput::detail {

namespace {

using accessibility::detail::LogicalChildState;
using accessibility::detail::LogicalItemAccessibleAdapter;

/*
    The items are the box's children, with the current one selected, so that a reader reads the
    choice of a closed box from the selection as it does from Qt's own combo box, whose list is always
    its child. The open list in the window's overlay layer is reached through the relation below.
    An editable box has its editor as its one child instead: the editor's text is its choice.
*/
class ComboBoxAccessible final : public LogicalItemAccessibleAdapter
{
public:
    explicit ComboBoxAccessible(ComboBox *box)
        : LogicalItemAccessibleAdapter(box, QAccessible::ComboBox)
    { }

    int childCount() const override { return editor() ? 1 : LogicalItemAccessibleAdapter::childCount(); }

    QAccessibleInterface *child(int index) const override
    {
        if (QLineEdit *edit = editor())
            return index == 0 ? QAccessible::queryAccessibleInterface(edit) : nullptr;
        return LogicalItemAccessibleAdapter::child(index);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (QLineEdit *edit = editor())
            return child && child->object() == edit ? 0 : -1;
        return LogicalItemAccessibleAdapter::indexOfChild(child);
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return editor() ? QAccessibleWidget::childAt(x, y) : LogicalItemAccessibleAdapter::childAt(x, y);
    }

    QAccessibleInterface *focusChild() const override
    {
        QLineEdit *edit = editor();
        return edit && edit->hasFocus() ? QAccessible::queryAccessibleInterface(edit) : nullptr;
    }

    int logicalChildCount() const override
    {
        const ComboBox *b = box();
        return b && !editor() ? b->count() : 0;
    }

    QAccessible::Role logicalChildRole(int) const override { return QAccessible::ListItem; }

    QString logicalChildText(int index, QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name && kind != QAccessible::Value)
            return {};
        const ComboBox *b = box();
        return b && index >= 0 && index < logicalChildCount() ? b->itemText(index) : QString();
    }

    // The items are seen only in the open list, which has objects of its own.
    QRect logicalChildRect(int) const override { return {}; }

    LogicalChildState logicalChildState(int index) const override
    {
        LogicalChildState state;
        const ComboBox *b = box();
        if (!b || index < 0 || index >= logicalChildCount())
            return state;
        const QModelIndex item = b->model()->index(index, b->modelColumn(), b->rootModelIndex());
        const Qt::ItemFlags flags = b->model()->flags(item);
        state.valid = true;
        state.enabled = b->isEnabled() && flags.testFlag(Qt::ItemIsEnabled);
        state.selectable = flags.testFlag(Qt::ItemIsSelectable);
        state.selected = index == b->currentIndex();
        state.invisible = true;
        state.readOnly = true;
        return state;
    }

    void performLogicalChildAction(int, const QString &) override { }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        // The open list is controlled by the box, which screen readers hear as the box being its
        // controller.
        if (match & QAccessible::Controlled) {
            if (QWidget *list = openList()) {
                if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list))
                    found.append({ iface, QAccessible::Controlled });
            }
        }
        return found;
    }

    QString text(QAccessible::Text kind) const override
    {
        const ComboBox *b = box();
        if (!b)
            return {};
        const QString value = b->isEditable() && b->lineEdit() ? b->lineEdit()->text() : b->currentText();
        if (kind == QAccessible::Value)
            return value;
        const QString base = QAccessibleWidget::text(kind);
        // Unnamed, the box is heard by its choice, as Qt names combo boxes on this platform.
        if (kind == QAccessible::Name && base.isEmpty())
            return value;
        return base;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const ComboBox *b = box();
        if (!b)
            return s;
        const bool open = openList() != nullptr;
        s.expandable = true;
        s.hasPopup = true;
        s.expanded = open;
        s.collapsed = !open;
        s.editable = b->isEditable();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        const ComboBox *b = box();
        if (!b || !b->isEnabled())
            return names;
        for (const QString &name : { showMenuAction(), pressAction() }) {
            if (!names.contains(name))
                names.append(name);
        }
        return names;
    }

    void doAction(const QString &name) override
    {
        ComboBox *b = box();
        if (b && b->isEnabled() && (name == showMenuAction() || name == pressAction())) {
            // Press toggles as a click on the box does; show menu only opens.
            if (name == pressAction() && openList())
                b->hidePopup();
            else
                b->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == showMenuAction())
            return { QStringLiteral("Alt+Down"), QStringLiteral("F4") };
        if (name == pressAction())
            return { QStringLiteral("Space") };
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    ComboBox *box() const { return qobject_cast<ComboBox *>(object()); }
    QLineEdit *editor() const
    {
        const ComboBox *b = box();
        return b && b->isEditable() ? b->lineEdit() : nullptr;
    }
    QWidget *openList() const
    {
        const ComboBoxPrivate *d = ComboBoxPrivate::get(box());
        return d ? d->openList() : nullptr;
    }
};

QAccessibleInterface *comboBoxAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<ComboBox *>(object))
        return new ComboBoxAccessible(box);
    return nullptr;
}

} // namespace

void ensureComboBoxAccessibilityFactory()
{
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(comboBoxAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyComboBoxOpenChanged(ComboBox *box)
{
    if (!box)
        return;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(box, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace velora::basicinput::detail
