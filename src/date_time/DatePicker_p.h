/*
 * Holds one date picker's dates, visible fields and formats, from which its overrides answer the
 * questions of the shared picker base. The template arguments bind it to DatePicker and to the
 * flyout class that an opening creates.
 */
#pragma once

#include "date_time/DatePicker.h"
#include "date_time/DatePickerFlyout_p.h"
#include "date_time/PickerButton_p.h"

#include <QtCore/QDate>

#include <array>

namespace velora::date_time {

class DatePickerPrivate : public PickerButtonPrivateOf<DatePicker, DatePickerFlyout>
{
public:
    explicit DatePickerPrivate(DatePicker *picker);

    // A null picker gives null instead of reading its d_ptr.
    static DatePickerPrivate *get(const DatePicker *picker) { return picker ? picker->d_ptr.get() : nullptr; }

    bool isFieldShown(int field) const override;
    bool hasSelection() const override;
    QString selectedFieldText(int field) const override;
    QStringList fieldTexts(int field) const override;

    QDate fallbackDate;
    QDate selectedDate;
    QDate minimumDate;
    QDate maximumDate;
    // Indexed by field number, 0 to 2.
    PerPickerField<bool> visible { true, true, true };
    DatePicker::MonthFormat monthFormat = DatePicker::FullMonthName;
    DatePicker::DayFormat dayFormat = DatePicker::DayInteger;
    DatePicker::YearFormat yearFormat = DatePicker::FullYear;
};

} // namespace velora::date_time
