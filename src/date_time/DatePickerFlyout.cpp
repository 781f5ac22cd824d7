/*
 * Edits a pending copy of the picker's date through three wheels and hands it back on
 * confirmation. The wheels hold no dates of their own: a row is an offset from the pending date,
 * and its text and state come from the date that offset leads to. Each column also exposes its
 * field as a number with bounds, and turns a requested number into an offset for the flyout. The
 * picker supplies range, shifting and formatting, and most methods first check that it still
 * exists.
 */
#include "date_time/DatePickerFlyout_p.h"

#include "date_time/PickerAccessibility_p.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace velora::date_time {

namespace {

// An invalid date gives 0 for each part, as does an unknown field.
int dateFieldValue(const QDate &date, int field)
{
    switch (field) {
    case DatePicker::Month:
        return date.month();
    case DatePicker::Day:
        return date.day();
    case DatePicker::Year:
        return date.year();
    }
    return 0;
}

} // namespace

DatePickerFlyout::DatePickerFlyout(DatePicker *picker)
    : PickerFlyoutOf(
        picker, QStringLiteral("DatePicker"), 296, QT_TRANSLATE_NOOP("PickerAccessibility", "Confirm date"))
{
    // Columns and names are matched by position, so both lists must keep the same order.
    setColumns({ new PickerColumn(this, DatePicker::Month, panel()),
                   new PickerColumn(this, DatePicker::Day, panel()),
                   new PickerColumn(this, DatePicker::Year, panel()) },
        { QT_TRANSLATE_NOOP("PickerAccessibility", "Month"), QT_TRANSLATE_NOOP("PickerAccessibility", "Day"),
            QT_TRANSLATE_NOOP("PickerAccessibility", "Year") });
}

DatePickerFlyout::~DatePickerFlyout() = default;

PickerColumn *DatePickerFlyout::column(DatePicker::DateField field) const
{
    // The cast holds because the constructor passes nothing but PickerColumn objects to
    // setColumns.
    return static_cast<PickerColumn *>(fieldColumn(field));
}

void DatePickerFlyout::resetPendingValue()
{
    // Starts from `date`, not `selectedDate`, so with nothing selected the wheels stand at the
    // fallback.
    setPendingDate(picker()->date());
}

void DatePickerFlyout::applyPendingValue()
{
    // Also false when the picker is gone, which protects the call below. A pending date that is
    // invalid or out of range is not applied.
    if (isSelectable(pendingDate()))
        picker()->applyPendingDate(pendingDate());
}

void DatePickerFlyout::setPendingDate(const QDate &date)
{
    // An invalid date is replaced by the picker's own date first; clampDate alone would turn it
    // into today.
    if (const DatePicker *owner = picker())
        setPendingValue(owner->clampDate(date.isValid() ? date : owner->date()));
}

QDate DatePickerFlyout::shifted(int field, int delta) const
{
    const DatePicker *owner = picker();
    if (!owner)
        return {};
    const QDate pending = pendingDate();
    const auto dateField = DatePicker::DateField(field);
    // A repaint of the wheels asks for each shown row's date several times (text, selectable, enabled),
    // and for a valid date the answer depends on the date alone.
    const auto fieldIndex = std::size_t(field);
    // These cases bypass the cache. An invalid pending date starts from today, which can change,
    // and a negative field becomes a huge index that fails the size check.
    if (!pending.isValid() || std::abs(delta) > kShownOffset || fieldIndex >= m_shiftedRows.size())
        return owner->shiftedDate(pending, dateField, delta);
    // Rows of all fields are dropped together, since moving one field changes the full date behind
    // the rows of the others.
    if (m_shiftedFrom != pending) {
        m_shiftedFrom = pending;
        m_shiftedRows = {};
    }
    // Adding kShownOffset maps the offsets from -kShownOffset upwards to indexes from 0. The
    // reference lets the computed date stay in the cache.
    std::optional<QDate> &row = m_shiftedRows[fieldIndex][std::size_t(delta + kShownOffset)];
    if (!row)
        row = owner->shiftedDate(pending, dateField, delta);
    return *row;
}

bool DatePickerFlyout::isSelectable(const QDate &date) const
{
    const DatePicker *owner = picker();
    return owner && date.isValid() && date >= owner->minimumDate() && date <= owner->maximumDate();
}

QString DatePickerFlyout::displayText(int field, const QDate &date) const
{
    const DatePicker *owner = picker();
    return owner ? owner->formatField(DatePicker::DateField(field), date) : QString();
}

bool DatePickerFlyout::isRowSelectable(int field, int offset) const
{
    // Judges the whole resulting date, not just the field. With a maximum of 2024-06-15 and
    // 2024-05-20 pending, the June row means 2024-06-20 and is not selectable.
    return isSelectable(shifted(field, offset));
}

bool DatePickerFlyout::isRowTextEnabled(int field, int offset) const
{
    // Rows outside the range are drawn disabled; the others read as choices, the selected one included.
    return isRowSelectable(field, offset);
}

int DatePickerFlyout::fieldValue(const QDate &date, int field) const
{
    return dateFieldValue(date, field);
}

// --- PickerColumn -----------------------------------------------------------------------------------

PickerColumn::PickerColumn(DatePickerFlyout *flyout, DatePicker::DateField field, QWidget *parent)
    : PickerFieldColumn(flyout, field, 100, parent)
{
    // Virtual calls made while the base is being constructed do not reach this class's overrides;
    // from this body they do.
    refreshProperties();
}

QVariant PickerColumn::pickerColumnCurrentValue() const
{
    const DatePickerFlyout *owner = flyout();
    // The empty QVariant says there is no value, and pickerColumnSetValue relies on it to refuse a
    // change.
    if (!owner || !owner->pendingDate().isValid())
        return {};
    return dateFieldValue(owner->pendingDate(), field());
}

QVariant PickerColumn::pickerColumnMinimumValue() const
{
    const DatePicker *picker = flyout() ? flyout()->picker() : nullptr;
    if (!picker)
        return {};
    const QDate minimum = picker->minimumDate();
    const QDate pending = flyout()->pendingDate();
    // The bound depends on the pending date. With a minimum of 2024-03-10, the month starts at 3
    // while 2024 is pending and at 1 in 2025; the day starts at 10 in March 2024 alone.
    switch (field()) {
    case DatePicker::Year:
        return minimum.year();
    case DatePicker::Month:
        return pending.year() == minimum.year() ? minimum.month() : 1;
    case DatePicker::Day:
        return pending.year() == minimum.year() && pending.month() == minimum.month() ? minimum.day() : 1;
    }
    return {};
}

QVariant PickerColumn::pickerColumnMaximumValue() const
{
    const DatePicker *picker = flyout() ? flyout()->picker() : nullptr;
    if (!picker)
        return {};
    const QDate maximum = picker->maximumDate();
    const QDate pending = flyout()->pendingDate();
    switch (field()) {
    case DatePicker::Year:
        return maximum.year();
    case DatePicker::Month:
        return pending.year() == maximum.year() ? maximum.month() : 12;
    case DatePicker::Day:
        // An invalid date has no month length to report, so there is no maximum either.
        if (!pending.isValid())
            return {};
        // With a maximum of 2024-06-15, June 2024 ends at 15 while February 2024 keeps its 29
        // days.
        return pending.year() == maximum.year() && pending.month() == maximum.month() ? maximum.day()
                                                                                      : pending.daysInMonth();
    }
    return {};
}

QVariant PickerColumn::pickerColumnStepSize() const
{
    return 1;
}

void PickerColumn::pickerColumnSetValue(const QVariant &value)
{
    bool ok = false;
    const int requested = value.toInt(&ok);
    const QVariant current = pickerColumnCurrentValue();
    if (!ok || !flyout() || !current.isValid())
        return;
    const int minimum = pickerColumnMinimumValue().toInt();
    const int maximum = pickerColumnMaximumValue().toInt();
    // std::clamp requires that the upper bound is not below the lower one, which std::max
    // guarantees.
    const int target = std::clamp(requested, minimum, std::max(minimum, maximum));
    // The flyout moves by steps, so the absolute value becomes a difference: month 5 pending, 20
    // requested and a maximum of 12 gives a shift of 7.
    if (target != current.toInt())
        flyout()->shiftField(field(), target - current.toInt());
}

} // namespace velora::date_time
