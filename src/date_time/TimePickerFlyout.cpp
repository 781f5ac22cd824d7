/*
 * Edits one pending QTime through three wheels for hour, minute and period. The pending time is
 * loaded from the picker by resetPendingValue(), moved with the picker's own time arithmetic, and
 * handed back by applyPendingValue() if it is valid. The columns store no time themselves: they
 * read the pending time from the flyout, express it as a number on the picker's clock, and turn a
 * requested number into a relative shift for shiftField().
 */
#include "date_time/TimePickerFlyout_p.h"

#include "date_time/PickerAccessibility_p.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>

namespace velora::date_time {

TimePickerFlyout::TimePickerFlyout(TimePicker *picker)
    : PickerFlyoutOf(
        picker, QStringLiteral("TimePicker"), 242, QT_TRANSLATE_NOOP("PickerAccessibility", "Confirm time"))
{
    // The columns and their names are matched by position, so both lists must keep the same order.
    setColumns({ new TimePickerColumn(this, TimePicker::Hour, panel()),
                   new TimePickerColumn(this, TimePicker::Minute, panel()),
                   new TimePickerColumn(this, TimePicker::Period, panel()) },
        { QT_TRANSLATE_NOOP("PickerAccessibility", "Hour"),
            QT_TRANSLATE_NOOP("PickerAccessibility", "Minute"),
            QT_TRANSLATE_NOOP("PickerAccessibility", "Period") });
}

TimePickerFlyout::~TimePickerFlyout() = default;

TimePickerColumn *TimePickerFlyout::column(TimePicker::TimeField field) const
{
    // The cast holds because the constructor installs only TimePickerColumn objects.
    return static_cast<TimePickerColumn *>(fieldColumn(field));
}

int TimePickerFlyout::minuteIncrement() const
{
    const TimePicker *owner = picker();
    return owner ? owner->minuteIncrement() : 1;
}

bool TimePickerFlyout::twentyFourHour() const
{
    const TimePicker *owner = picker();
    return owner && owner->clockIdentifier() == TimePicker::TwentyFourHourClock;
}

void TimePickerFlyout::resetPendingValue()
{
    setPendingTime(picker()->time());
}

void TimePickerFlyout::applyPendingValue()
{
    if (isSelectable(pendingTime()))
        picker()->applyPendingTime(pendingTime());
}

void TimePickerFlyout::setPendingTime(const QTime &time)
{
    // An invalid time falls back to the picker's own, and either one passes through
    // normalizeTime() before it becomes pending. Without a picker the pending value stays as it
    // was.
    if (const TimePicker *owner = picker())
        setPendingValue(owner->normalizeTime(time.isValid() ? time : owner->time()));
}

QTime TimePickerFlyout::shifted(int field, int delta) const
{
    const TimePicker *owner = picker();
    return owner ? owner->shiftedTime(pendingTime(), TimePicker::TimeField(field), delta) : QTime();
}

bool TimePickerFlyout::isSelectable(const QTime &time) const
{
    // An invalid QTime stands for a move that cannot be made, as shifted() returns without a
    // picker, so validity is the whole test.
    return time.isValid();
}

QString TimePickerFlyout::displayText(int field, const QTime &time) const
{
    const TimePicker *owner = picker();
    return owner ? owner->formatField(TimePicker::TimeField(field), time) : QString();
}

bool TimePickerFlyout::isRowSelectable(int field, int offset) const
{
    return canShift(field, offset);
}

bool TimePickerFlyout::isRowTextEnabled(int field, int offset) const
{
    // Rows that would not change the time (a repeated minute, the missing period) are drawn disabled.
    return offset == 0 || canShift(field, offset);
}

int TimePickerFlyout::fieldValue(const QTime &time, int field) const
{
    switch (field) {
    case TimePicker::Hour:
        return time.hour();
    case TimePicker::Minute:
        return time.minute();
    case TimePicker::Period:
        return time.hour() < 12 ? 0 : 1;
    }
    return 0;
}

// --- TimePickerColumn -------------------------------------------------------------------------------

TimePickerColumn::TimePickerColumn(TimePickerFlyout *flyout, TimePicker::TimeField field, QWidget *parent)
    : PickerFieldColumn(flyout, field, 82, parent)
{
    // Called from this constructor because virtual calls made while the base is being constructed
    // would not reach overrides such as visibleItemCountProperty().
    refreshProperties();
}

int TimePickerColumn::visibleItemCountProperty() const
{
    return field() == TimePicker::Period ? 2 : 7;
}

bool TimePickerColumn::refreshPropertiesOnFocus() const
{
    return true;
}

QVariant TimePickerColumn::pickerColumnCurrentValue() const
{
    const TimePickerFlyout *owner = flyout();
    if (!owner || !owner->pendingTime().isValid())
        return {};
    const QTime pending = owner->pendingTime();
    switch (field()) {
    case TimePicker::Hour:
        if (owner->twentyFourHour())
            return pending.hour();
        // The 12-hour clock has no zero: hours 0 and 12 both read as 12, and 13 reads as 1. The
        // period column tells the two halves of the day apart.
        return pending.hour() % 12 == 0 ? 12 : pending.hour() % 12;
    case TimePicker::Minute:
        return pending.minute();
    case TimePicker::Period:
        return pending.hour() < 12 ? 0 : 1;
    }
    return {};
}

QVariant TimePickerColumn::pickerColumnMinimumValue() const
{
    if (field() == TimePicker::Hour)
        return flyout() && flyout()->twentyFourHour() ? 0 : 1;
    return 0;
}

QVariant TimePickerColumn::pickerColumnMaximumValue() const
{
    switch (field()) {
    case TimePicker::Hour:
        return flyout() && flyout()->twentyFourHour() ? 23 : 12;
    case TimePicker::Minute: {
        const int step = flyout() ? flyout()->minuteIncrement() : 1;
        // The last multiple of the step within the hour: a step of 15 gives 59 - 14 = 45, a step
        // of 1 gives 59.
        return 59 - (59 % step);
    }
    case TimePicker::Period:
        return 1;
    }
    return {};
}

QVariant TimePickerColumn::pickerColumnStepSize() const
{
    if (field() == TimePicker::Minute)
        return flyout() ? flyout()->minuteIncrement() : 1;
    return 1;
}

// Turns an absolute value into a relative move. Values that are not numbers are ignored, numbers
// outside the column's range are clamped to it, and a request for the current value shifts
// nothing.
void TimePickerColumn::pickerColumnSetValue(const QVariant &value)
{
    bool ok = false;
    const int requested = value.toInt(&ok);
    const QVariant currentValue = pickerColumnCurrentValue();
    if (!flyout() || !ok || !currentValue.isValid())
        return;
    const int current = currentValue.toInt();
    const int maximum = pickerColumnMaximumValue().toInt();
    const int target = std::clamp(requested, pickerColumnMinimumValue().toInt(), maximum);
    if (target == current)
        return;
    // For hour and period one row is one unit, counted in displayed values: going from 12 to 3 on
    // the 12-hour clock sends -9.
    int delta = target - current;
    if (field() == TimePicker::Minute) {
        const int step = flyout()->minuteIncrement();
        const int snapped = std::min(int(std::lround(double(target) / step)) * step, maximum);
        // Minute rows are steps, not minutes. With a step of 15 and 15 pending, a request for 40
        // snaps to 45 and gives 3 - 1 = 2 rows.
        delta = snapped / step - current / step;
    }
    flyout()->shiftField(field(), delta);
}

} // namespace velora::date_time
