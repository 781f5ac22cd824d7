/*
 * Presents pickers and their wheel columns to assistive technology. The factory gives a picker a
 * menu-button interface and a column a spin-box interface, and both read their answers from
 * PickerButtonPrivate or the column's host at the moment they are asked. Requests travel the other
 * way, into openPicker() or the host's shift and set calls. The notify functions raise events for
 * value and popup changes, and return early while nobody hears them.
 */
#include "date_time/PickerAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/ValueAccessibleAdapter_p.h"
#include "date_time/PickerButton_p.h"
#include "date_time/PickerFlyout_p.h"
#include "date_time/PickerWheel_p.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::date_time::detail {

namespace {

// The open flyout, taken from the picker's own guarded pointer: opening moves the flyout into the
// top-level window, so it is no descendant of the picker any more.
QWidget *openFlyoutOf(const QWidget *widget)
{
    const PickerButtonPrivate *d = PickerButtonPrivate::get(widget);
    QWidget *flyout = d ? d->flyout.data() : nullptr;
    // The pointer alone does not mean an open popup: openPicker() creates the flyout before it is
    // shown, and sets dropDownOpen only after showForPicker() has returned.
    return flyout && d->dropDownOpen && flyout->isVisible() ? flyout : nullptr;
}

class PickerRootAccessible : public QAccessibleWidget
{
public:
    explicit PickerRootAccessible(QWidget *picker)
        : QAccessibleWidget(picker, QAccessible::ButtonMenu)
    { }

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        // The shown date or time is heard with the picker through its description (see
        // valueTextDescription()), ahead of any description the application gave.
        if (kind == QAccessible::Description)
            return accessibility::detail::valueTextDescription(pickerRootValueText(widget()), own);
        // A non-empty text from the base, such as an accessible name the application set, wins;
        // the cases below only fill gaps.
        if (!own.isEmpty())
            return own;
        switch (kind) {
        case QAccessible::Name: {
            const PickerButtonPrivate *d = PickerButtonPrivate::get(widget());
            return d ? d->defaultAccessibleName() : QString();
        }
        case QAccessible::Value:
            return pickerRootValueText(widget());
        default:
            return {};
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.hasPopup = true;
        const PickerButtonPrivate *d = PickerButtonPrivate::get(widget());
        const bool open = d && d->dropDownOpen;
        // Exactly one of the two flags is set, so a closed picker reads as collapsed rather than
        // as having no popup state.
        s.expanded = open;
        s.collapsed = !open;
        return s;
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        // A relation names what the other object is to this one: the flyout is controlled by the
        // picker, which screen readers hear as the picker being its controller.
        if (match & QAccessible::Controlled) {
            // The relation exists only while the flyout is open and visible, and a flyout without
            // an interface is left out rather than listed as null.
            if (QWidget *flyout = openFlyoutOf(widget())) {
                if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(flyout))
                    found.append({ iface, QAccessible::Controlled });
            }
        }
        return found;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        const QWidget *w = widget();
        if (w && w->isEnabled()) {
            // Both names lead to the same opening and are offered only while the picker is
            // enabled, the condition doAction() checks too. The test keeps a name the base already
            // lists from appearing twice.
            for (const QString &action : { pressAction(), showMenuAction() }) {
                if (!names.contains(action))
                    names.append(action);
            }
        }
        return names;
    }

    void doAction(const QString &actionName) override
    {
        QWidget *w = widget();
        PickerButtonPrivate *d = PickerButtonPrivate::get(w);
        // A non-null d implies a non-null w, because get() returns null for a null widget; testing
        // d first is what makes w->isEnabled() valid.
        if (d && w->isEnabled() && (actionName == pressAction() || actionName == showMenuAction())) {
            d->openPicker();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        // Together these are the keys isOpenKey() accepts in the button code, where each of them
        // opens the picker. A change to that set has to be repeated here, or users are told the
        // wrong keys.
        if (actionName == pressAction())
            return { QStringLiteral("Space"), QStringLiteral("Enter") };
        if (actionName == showMenuAction())
            return { QStringLiteral("Alt+Down"), QStringLiteral("F4") };
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

// The spin-box interface of one wheel column. The host pointer is raw and cannot tell when its
// object is gone, so methods reach it through host(), which asks the guarded widget pointer first
// and gives null once the column is destroyed.
class PickerColumnAccessible : public accessibility::detail::ValueAccessibleAdapter
{
public:
    PickerColumnAccessible(QWidget *column, PickerColumnAccessibilityHost *host)
        : ValueAccessibleAdapter(column, QAccessible::SpinBox)
        , m_column(column)
        , m_host(host)
    { }

    QString text(QAccessible::Text kind) const override
    {
        const QString own = ValueAccessibleAdapter::text(kind);
        if (own.isEmpty() && kind == QAccessible::Name && host())
            return host()->pickerColumnName();
        return own;
    }

    QString accessibleValueText() const override
    {
        return host() ? host()->pickerColumnValueText() : QString();
    }

    QVariant currentValue() const override
    {
        return host() ? host()->pickerColumnCurrentValue() : QVariant();
    }
    QVariant minimumValue() const override
    {
        return host() ? host()->pickerColumnMinimumValue() : QVariant();
    }
    QVariant maximumValue() const override
    {
        return host() ? host()->pickerColumnMaximumValue() : QVariant();
    }
    QVariant minimumStepSize() const override { return host() ? host()->pickerColumnStepSize() : QVariant(); }

    void setCurrentValue(const QVariant &value) override
    {
        // Only the enabled state is checked here; the value reaches the host as it came, without
        // being clamped.
        if (host() && m_column->isEnabled())
            host()->pickerColumnSetValue(value);
    }

    bool accessibleValueReadOnly() const override { return false; }

    bool canIncreaseAccessibleValue() const override
    {
        // Asks the host about one step of +1, as the decrease below asks about -1, so the sign
        // convention is the same as in changeAccessibleValueByStep().
        return host() && m_column->isEnabled() && host()->pickerColumnCanShift(1);
    }

    bool canDecreaseAccessibleValue() const override
    {
        return host() && m_column->isEnabled() && host()->pickerColumnCanShift(-1);
    }

    void changeAccessibleValueByStep(int steps) override
    {
        if (host())
            host()->pickerColumnShift(steps);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        // The wheel's own key directions: Down moves to later values.
        if (actionName == increaseAction())
            return { QStringLiteral("Down") };
        if (actionName == decreaseAction())
            return { QStringLiteral("Up") };
        return ValueAccessibleAdapter::keyBindingsForAction(actionName);
    }

private:
    PickerColumnAccessibilityHost *host() const { return m_column ? m_host : nullptr; }

    QPointer<QWidget> m_column;
    PickerColumnAccessibilityHost *const m_host;
};

} // namespace

// The class name is ignored: both tests go by the object's runtime type, so subclasses are
// recognised as well. Null says that the object is neither a picker nor a wheel column.
QAccessibleInterface *pickerAccessibilityFactory(const QString &, QObject *object)
{
    if (!object)
        return nullptr;
    if (auto *widget = qobject_cast<QWidget *>(object); widget && PickerButtonPrivate::get(widget))
        return new PickerRootAccessible(widget);
    // A sideways cast from QObject to another base of the same object, which dynamic_cast resolves
    // from the runtime type.
    if (auto *host = dynamic_cast<PickerColumnAccessibilityHost *>(object)) {
        if (QWidget *column = host->pickerColumnWidget())
            return new PickerColumnAccessible(column, host);
    }
    return nullptr;
}

void ensurePickerAccessibilityFactory()
{
    // The initializer of a function-local static runs on the first call only, so the calls made
    // while each picker is set up install the factory once.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(pickerAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void ensurePickerRootAccessibility(QWidget *picker)
{
    ensurePickerAccessibilityFactory();
    if (!QAccessible::isActive())
        return;
    // While the Button base is still being constructed, qobject_cast does not yet see a date or
    // time picker, so the factory turns the widget down and Qt may cache another interface for it.
    // The role tells the two apart, as PickerRootAccessible reports ButtonMenu.
    accessibility::detail::dropInterfaceBuiltTooEarly(
        picker, [](QAccessibleInterface *iface) { return iface->role() == QAccessible::ButtonMenu; });
}

QString pickerRootValueText(const QWidget *picker)
{
    const PickerButtonPrivate *d = PickerButtonPrivate::get(picker);
    return d ? d->valueText() : QString();
}

// Each notification formats the value it carries; a wheel step or an open should not pay for that
// while no bridge or update handler hears it.
void notifyPickerRootValueChanged(QWidget *picker)
{
    if (!picker || !accessibility::detail::accessibilityEventsHeard())
        return;
    accessibility::detail::notifyValueAccessibilityValueText(picker, pickerRootValueText(picker));
}

void notifyPickerRootPopupChanged(QWidget *picker)
{
    if (!picker || !accessibility::detail::accessibilityEventsHeard())
        return;
    // Code reacting to the state event may delete the picker; the guard keeps the second event
    // from being built on a dead object.
    const QPointer<QWidget> guard(picker);
    // Marks which flags changed, not their new values. Both are set because state() flips them
    // together on opening and on closing.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    accessibility::detail::notifyValueAccessibilityState(picker, changed);
    if (!guard)
        return;
    QAccessibleEvent event(picker, QAccessible::ActionChanged);
    QAccessible::updateAccessibility(&event);
}

void notifyPickerColumnValueChanged(QWidget *column)
{
    // The cast of a null column is null too, so that case and a widget that is no host end at the
    // same test, before any value is read.
    auto *host = dynamic_cast<PickerColumnAccessibilityHost *>(column);
    if (!host || !accessibility::detail::accessibilityEventsHeard())
        return;
    accessibility::detail::notifyValueAccessibilityValue(column, host->pickerColumnCurrentValue());
}

} // namespace velora::date_time::detail
