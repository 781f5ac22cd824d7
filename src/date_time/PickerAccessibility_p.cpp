#include "date_time/PickerAccessibility_p.h"

#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/ValueAccessibleAdapter_p.h"
#include "date_time/DatePicker.h"
#include "date_time/DatePickerFlyout_p.h"
#include "date_time/DatePicker_p.h"
#include "date_time/PickerWheel_p.h"
#include "date_time/TimePicker.h"
#include "date_time/TimePickerFlyout_p.h"
#include "date_time/TimePicker_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::date_time::detail {

namespace {

QString pickerText(const char *source)
{
    return QCoreApplication::translate("PickerAccessibility", source);
}

QString dateValueText(const DatePicker *picker)
{
    if (!picker->selectedDate().isValid())
        return pickerText("No date selected");
    QStringList parts;
    for (DatePicker::DateField field : { DatePicker::Month, DatePicker::Day, DatePicker::Year }) {
        if (picker->isFieldVisible(field))
            parts.append(picker->fieldDisplayText(field));
    }
    return parts.join(QLatin1Char(' '));
}

QString timeValueText(const TimePicker *picker)
{
    if (!picker || !picker->selectedTime().isValid())
        return pickerText("No time selected");
    QStringList parts { picker->fieldDisplayText(TimePicker::Hour),
        picker->fieldDisplayText(TimePicker::Minute) };
    if (picker->clockIdentifier() == TimePicker::TwelveHourClock)
        parts.append(picker->fieldDisplayText(TimePicker::Period));
    return parts.join(QLatin1Char(' '));
}

bool pickerOpen(const QWidget *widget)
{
    if (const auto *date = qobject_cast<const DatePicker *>(widget))
        return date->isDropDownOpen();
    if (const auto *time = qobject_cast<const TimePicker *>(widget))
        return time->isDropDownOpen();
    return false;
}

// The open flyout, taken from the picker's own guarded pointer: opening moves the flyout into the
// top-level window, so it is no descendant of the picker any more.
QWidget *openFlyoutOf(const QWidget *widget)
{
    QWidget *flyout = nullptr;
    if (const auto *date = qobject_cast<const DatePicker *>(widget)) {
        const DatePickerPrivate *d = DatePickerPrivate::get(date);
        flyout = d->flyout.data();
    } else if (const auto *time = qobject_cast<const TimePicker *>(widget)) {
        const TimePickerPrivate *d = TimePickerPrivate::get(time);
        flyout = d->flyout.data();
    }
    return flyout && pickerOpen(widget) && flyout->isVisible() ? flyout : nullptr;
}

void openPickerOf(QWidget *widget)
{
    if (auto *date = qobject_cast<DatePicker *>(widget))
        date->openPicker();
    else if (auto *time = qobject_cast<TimePicker *>(widget))
        time->openPicker();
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
        if (!own.isEmpty())
            return own;
        switch (kind) {
        case QAccessible::Name:
            return qobject_cast<const DatePicker *>(widget()) ? pickerText("Date picker")
                                                              : pickerText("Time picker");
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
        const bool open = pickerOpen(widget());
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
        if (w && w->isEnabled() && (actionName == pressAction() || actionName == showMenuAction())) {
            openPickerOf(w);
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction())
            return { QStringLiteral("Space"), QStringLiteral("Enter") };
        if (actionName == showMenuAction())
            return { QStringLiteral("Alt+Down"), QStringLiteral("F4") };
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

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
        if (host() && m_column->isEnabled())
            host()->pickerColumnSetValue(value);
    }

    bool accessibleValueReadOnly() const override { return false; }

    bool canIncreaseAccessibleValue() const override
    {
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

QAccessibleInterface *pickerAccessibilityFactory(const QString &, QObject *object)
{
    if (!object)
        return nullptr;
    if (qobject_cast<DatePicker *>(object) || qobject_cast<TimePicker *>(object))
        return new PickerRootAccessible(static_cast<QWidget *>(object));
    if (auto *host = dynamic_cast<PickerColumnAccessibilityHost *>(object)) {
        if (QWidget *column = host->pickerColumnWidget())
            return new PickerColumnAccessible(column, host);
    }
    return nullptr;
}

void ensurePickerAccessibilityFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(pickerAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void ensurePickerRootAccessibility(QWidget *picker)
{
    ensurePickerAccessibilityFactory();
    if (!picker || !QAccessible::isActive())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(picker);
    if (iface && iface->role() != QAccessible::ButtonMenu) {
        // Built while the button part was constructed (a name change asks for one); replace it.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

QString pickerRootValueText(const QWidget *picker)
{
    if (const auto *date = qobject_cast<const DatePicker *>(picker))
        return dateValueText(date);
    if (const auto *time = qobject_cast<const TimePicker *>(picker))
        return timeValueText(time);
    return {};
}

// Each notification formats the value it carries; a wheel step or an open should not pay for that
// while no bridge or update handler hears it.
void notifyPickerRootValueChanged(QWidget *picker)
{
    if (!picker || !accessibility::detail::accessibilityEventsHeard())
        return;
    accessibility::detail::notifyValueAccessibilityValue(picker, pickerRootValueText(picker));
}

void notifyPickerRootPopupChanged(QWidget *picker)
{
    if (!picker || !accessibility::detail::accessibilityEventsHeard())
        return;
    const QPointer<QWidget> guard(picker);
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
    auto *host = dynamic_cast<PickerColumnAccessibilityHost *>(column);
    if (!host || !accessibility::detail::accessibilityEventsHeard())
        return;
    accessibility::detail::notifyValueAccessibilityValue(column, host->pickerColumnCurrentValue());
}

} // namespace velora::date_time::detail
