/*
 * Keeps a TimePicker's times, minute step and clock, and supplies its button with field visibility
 * and texts by overriding the shared picker base.
 */
#pragma once

#include "date_time/PickerButton_p.h"
#include "date_time/TimePicker.h"
#include "date_time/TimePickerFlyout_p.h"

#include <QtCore/QTime>

namespace velora::date_time {

class TimePickerPrivate : public PickerButtonPrivateOf<TimePicker, TimePickerFlyout>
{
public:
    explicit TimePickerPrivate(TimePicker *picker);

    static TimePickerPrivate *get(const TimePicker *picker) { return picker ? picker->d_ptr.get() : nullptr; }

    bool isFieldShown(int field) const override;
    bool hasSelection() const override;
    QString selectedFieldText(int field) const override;
    QStringList fieldTexts(int field) const override;

    QTime internalTime;
    QTime selectedTime;
    // This default and the 12-hour clock below match what TimePickerFlyout assumes without a
    // picker.
    int minuteIncrement = 1;
    TimePicker::ClockIdentifier clock = TimePicker::TwelveHourClock;
};

} // namespace velora::date_time
