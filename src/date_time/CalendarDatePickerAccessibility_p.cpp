/*
 * Presents the picker to assistive technology as a button whose name, description and value are
 * computed from the widget on each query. The factory answers only for pickers and returns null
 * for other objects. Reading and notifying both turn on namedByItsText(): the date is either the
 * name itself, or the value with a copy in the description, and a change is announced through
 * whichever of these carries it.
 */
#include "date_time/CalendarDatePickerAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/ValueAccessibleAdapter_p.h"
#include "date_time/CalendarDatePicker.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::date_time::detail {

namespace {

class CalendarDatePickerAccessible final : public QAccessibleWidget
{
public:
    explicit CalendarDatePickerAccessible(CalendarDatePicker *picker)
        : QAccessibleWidget(picker, QAccessible::Button)
    { }

    /// Whether nothing names the picker but the text it shows: no accessible name, no buddy label.
    bool namedByItsText() const { return QAccessibleWidget::text(QAccessible::Name).isEmpty(); }

    QString text(QAccessible::Text kind) const override
    {
        // The cast gives null once the widget is gone, so each query checks the picker before
        // reading it.
        const CalendarDatePicker *p = picker();
        if (!p)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return namedByItsText() ? p->displayText() : QAccessibleWidget::text(kind);
        case QAccessible::Description: {
            const QString own = QAccessibleWidget::text(kind);
            // Named by its text, the picker says its date once, in the name.
            return namedByItsText() ? own
                                    : accessibility::detail::valueTextDescription(p->displayText(), own);
        }
        case QAccessible::Value:
            return calendarDatePickerValueText(p);
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (const CalendarDatePicker *p = picker())
            s.pressed = p->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // A disabled picker leaves out the press action but still lists the inherited ones.
        if (const CalendarDatePicker *p = picker(); p && p->isEnabled())
            names.append(pressAction());
        names += QAccessibleWidget::actionNames();
        return names;
    }

    void doAction(const QString &actionName) override
    {
        CalendarDatePicker *p = picker();
        if (p && actionName == pressAction()) {
            // A press is consumed here even while the picker is disabled, so it does not reach the
            // base class.
            if (p->isEnabled())
                p->click();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction())
            return {};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    CalendarDatePicker *picker() const { return qobject_cast<CalendarDatePicker *>(object()); }
};

QAccessibleInterface *calendarDatePickerAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *picker = qobject_cast<CalendarDatePicker *>(object))
        return new CalendarDatePickerAccessible(picker);
    return nullptr;
}

} // namespace

void ensureCalendarDatePickerAccessibility(QWidget *picker)
{
    // The initializer of the static runs on the first call only, so the factory is registered once
    // however many pickers are built.
    static const bool installed = [] {
        accessibility::detail::installAccessibilityFactory(calendarDatePickerAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
    accessibility::detail::dropInterfaceBuiltTooEarly(picker, [](QAccessibleInterface *iface) {
        return dynamic_cast<CalendarDatePickerAccessible *>(iface) != nullptr;
    });
}

QString calendarDatePickerValueText(const QWidget *picker)
{
    const auto *p = qobject_cast<const CalendarDatePicker *>(picker);
    // A null or foreign widget fails the cast and yields an empty text, just like a picker without
    // a date.
    return p && p->date().isValid() ? p->displayText() : QString();
}

void notifyCalendarDatePickerTextChanged(QWidget *picker)
{
    // Leaving early when no one listens matters because the query below builds an interface for
    // the widget if none exists yet.
    if (!picker || !accessibility::detail::accessibilityEventsHeard())
        return;
    const auto *iface
        = dynamic_cast<CalendarDatePickerAccessible *>(QAccessible::queryAccessibleInterface(picker));
    // An interface of another class fails the cast and is treated like a named picker, so the
    // change goes out as a value.
    if (iface && iface->namedByItsText())
        accessibility::detail::notifyValueAccessibilityText(picker, QAccessible::NameChanged);
    else
        accessibility::detail::notifyValueAccessibilityValueText(picker, calendarDatePickerValueText(picker));
}

} // namespace velora::date_time::detail
