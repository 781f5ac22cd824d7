#pragma once

#include "date_time/TimePicker.h"

#include <QtCore/QPointer>

#include <array>

namespace velora::date_time {

class TimePickerFlyout;

class TimePickerPrivate
{
public:
    static const TimePickerPrivate *get(const TimePicker *picker)
    {
        return picker ? picker->d.get() : nullptr;
    }

    QPointer<TimePickerFlyout> flyout;
    QTime internalTime;
    QTime selectedTime;
    int minuteIncrement = 1;
    TimePicker::ClockIdentifier clock = TimePicker::TwelveHourClock;
    QLocale localeCopy;
    std::array<QString, 3> placeholders;
    QString confirmName;
    QString cancelName;
    std::array<Qt::Alignment, 3> alignments { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter };
    bool dropDownOpen = false;
};

} // namespace velora::date_time
