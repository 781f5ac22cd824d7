#include "basicinput/ComboBoxAccessibility_p.h"

#include "basicinput/ComboBox.h"
#include "basicinput/ComboBox_p.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLineEdit>

namespace velora::basicinput::detail {

namespace {

class ComboBoxAccessible final : public QAccessibleWidget
{
public:
    explicit ComboBoxAccessible(ComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    { }

    // The editor of an editable box is its one child; the list lives in the window's overlay layer
    // while it is open and is reached through the relation below.
    int childCount() const override { return editor() ? 1 : 0; }

    QAccessibleInterface *child(int index) const override
    {
        QLineEdit *edit = editor();
        return index == 0 && edit ? QAccessible::queryAccessibleInterface(edit) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QLineEdit *edit = editor();
        return child && edit && child->object() == edit ? 0 : -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        QLineEdit *edit = editor();
        return edit && edit->hasFocus() ? QAccessible::queryAccessibleInterface(edit) : nullptr;
    }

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
        QAccessible::installFactory(comboBoxAccessibilityFactory);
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
