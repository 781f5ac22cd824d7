#pragma once

#include "date_time/PickerFlyout_p.h"
#include "date_time/TimePicker.h"

#include <QtCore/QPointer>
#include <QtCore/QTime>

namespace velora::date_time {

class TimePickerColumn;

/*!
    The flyout of a TimePicker: hour, minute and period wheels over a pending time. The hour and minute
    wheels loop; the period wheel offers only the other period.
*/
class TimePickerFlyout : public PickerFlyoutOf<QTime>
{
public:
    explicit TimePickerFlyout(TimePicker *picker);
    ~TimePickerFlyout() override;

    /// Starts the edit from \a time, or from the picker's time when it is invalid, snapped to the increment.
    void setPendingTime(const QTime &time);
    QTime pendingTime() const { return pendingValue(); }

    /// Null where the field cannot go: the period beyond its two values.
    QTime shifted(int field, int delta) const override;
    bool isSelectable(const QTime &time) const override;
    QString displayText(int field, const QTime &time) const override;
    bool isRowSelectable(int field, int offset) const override;
    bool isRowTextEnabled(int field, int offset) const override;

    TimePicker *picker() const { return static_cast<TimePicker *>(pickerWidget()); }
    TimePickerColumn *column(TimePicker::TimeField field) const;
    /// Minute increment and clock of the picker, with the 12-hour defaults without one.
    int minuteIncrement() const;
    bool twentyFourHour() const;

protected:
    void resetPendingValue() override;
    void applyPendingValue() override;
    int fieldValue(const QTime &time, int field) const override;
};

/// The wheel of one time field, read by assistive technology as a value on the picker's clock.
class TimePickerColumn : public PickerFieldColumn
{
public:
    TimePickerColumn(TimePickerFlyout *flyout, TimePicker::TimeField field, QWidget *parent);

    TimePicker::TimeField field() const { return TimePicker::TimeField(fieldNumber()); }

    int visibleItemCountProperty() const override;
    bool refreshPropertiesOnFocus() const override;

    QVariant pickerColumnCurrentValue() const override;
    QVariant pickerColumnMinimumValue() const override;
    QVariant pickerColumnMaximumValue() const override;
    QVariant pickerColumnStepSize() const override;
    void pickerColumnSetValue(const QVariant &value) override;

private:
    TimePickerFlyout *flyout() const { return static_cast<TimePickerFlyout *>(pickerFlyout()); }
};

} // namespace velora::date_time
