#pragma once

#include "date_time/DatePicker.h"
#include "date_time/PickerFlyout_p.h"

#include <QtCore/QDate>

#include <array>
#include <optional>

namespace velora::date_time {

class PickerColumn;

/*!
    The flyout of a DatePicker: month, day and year wheels over a pending copy of the picker's date.
    The wheels move within the picker's range: a row outside it can be neither reached nor confirmed.
*/
class DatePickerFlyout : public PickerFlyoutOf<QDate>
{
public:
    explicit DatePickerFlyout(DatePicker *picker);
    ~DatePickerFlyout() override;

    /// Starts the edit from \a date, or from the picker's date when it is invalid, clamped into the range.
    void setPendingDate(const QDate &date);
    QDate pendingDate() const { return pendingValue(); }

    QDate shifted(int field, int delta) const override;
    bool isSelectable(const QDate &date) const override;
    QString displayText(int field, const QDate &date) const override;
    bool isRowSelectable(int field, int offset) const override;
    bool isRowTextEnabled(int field, int offset) const override;

    DatePicker *picker() const { return static_cast<DatePicker *>(pickerWidget()); }
    PickerColumn *column(DatePicker::DateField field) const;

protected:
    void resetPendingValue() override;
    void applyPendingValue() override;
    int fieldValue(const QDate &date, int field) const override;

private:
    // The dates the wheels show around m_shiftedFrom, per field and row, found as they are asked for.
    static constexpr int kShownOffset = 3;
    mutable QDate m_shiftedFrom;
    mutable std::array<std::array<std::optional<QDate>, 2 * kShownOffset + 1>, 3> m_shiftedRows;
};

/// The wheel of one date field, read by assistive technology as a value within the range.
class PickerColumn : public PickerFieldColumn
{
public:
    PickerColumn(DatePickerFlyout *flyout, DatePicker::DateField field, QWidget *parent);

    DatePicker::DateField field() const { return DatePicker::DateField(fieldNumber()); }

    QVariant pickerColumnCurrentValue() const override;
    QVariant pickerColumnMinimumValue() const override;
    QVariant pickerColumnMaximumValue() const override;
    QVariant pickerColumnStepSize() const override;
    void pickerColumnSetValue(const QVariant &value) override;

private:
    DatePickerFlyout *flyout() const { return static_cast<DatePickerFlyout *>(pickerFlyout()); }
};

} // namespace velora::date_time
