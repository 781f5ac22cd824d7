#pragma once

#include "date_time/DatePicker.h"

#include <QtCore/QPointer>

#include <array>

namespace velora::date_time {

class DatePickerFlyout;

class DatePickerPrivate
{
public:
    static const DatePickerPrivate *get(const DatePicker *picker)
    {
        return picker ? picker->d.get() : nullptr;
    }

    QPointer<DatePickerFlyout> flyout;
    QDate fallbackDate;
    QDate selectedDate;
    QDate minimumDate;
    QDate maximumDate;
    std::array<bool, 3> visible { true, true, true };
    bool dropDownOpen = false;
    DatePicker::MonthFormat monthFormat = DatePicker::FullMonthName;
    DatePicker::DayFormat dayFormat = DatePicker::DayInteger;
    DatePicker::YearFormat yearFormat = DatePicker::FullYear;
    QLocale localeCopy;
    std::array<QString, 3> placeholders;
    QString confirmName;
    QString cancelName;
    std::array<Qt::Alignment, 3> alignments { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter };
    // preferredFieldWidth() per field once measured; -1 until then.
    std::array<int, 3> preferredWidths { -1, -1, -1 };
};

} // namespace velora::date_time
