#pragma once

#include "date_time/DatePicker.h"
#include "date_time/PickerWheel_p.h"
#include "dialogs_flyouts/Flyout.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>

#include <array>
#include <optional>

namespace velora::date_time {

class PickerColumn;

/*!
    The flyout of a DatePicker: month, day and year wheels over a pending copy of the picker's date,
    placed so that the selected row lies on the picker's vertical centre. Confirming hands the pending
    date to the picker; cancelling or dismissing drops it.
*/
class DatePickerFlyout : public dialogs_flyouts::Flyout
{
public:
    explicit DatePickerFlyout(DatePicker *picker);
    ~DatePickerFlyout() override;

    void showForPicker();
    void refreshLayout();
    void setPendingDate(const QDate &date);
    QDate pendingDate() const { return m_pendingDate; }
    void commit();
    void cancel();
    void refreshActionAccessibility();
    void updateColumns();

    QDate shifted(DatePicker::DateField field, int delta) const;
    bool canShift(DatePicker::DateField field, int delta) const;
    void shiftField(DatePicker::DateField field, int delta);
    bool isDateSelectable(const QDate &date) const;
    QString displayText(DatePicker::DateField field, const QDate &date) const;
    Qt::Alignment textAlignment(DatePicker::DateField field) const;
    int preferredColumnWidth(DatePicker::DateField field) const;
    QList<DatePicker::DateField> visibleFields() const;
    bool isFirstVisibleField(DatePicker::DateField field) const;
    bool isLastVisibleField(DatePicker::DateField field) const;
    void notifyColumnValueChanges(const QDate &before, const QDate &after);

    DatePicker *picker() const { return m_picker; }
    detail::PickerWheelPanel *panel() const { return m_panel; }
    PickerColumn *column(DatePicker::DateField field) const;

    void onThemeUpdated() override;

protected:
    QPoint computePosition() const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<DatePicker> m_picker;
    QDate m_pendingDate;
    detail::PickerWheelPanel *m_panel = nullptr;
    PickerColumn *m_monthColumn = nullptr;
    PickerColumn *m_dayColumn = nullptr;
    PickerColumn *m_yearColumn = nullptr;
    // The dates the wheels show around m_shiftedFrom, per field and row, found as they are asked for.
    static constexpr int kShownOffset = 3;
    mutable QDate m_shiftedFrom;
    mutable std::array<std::array<std::optional<QDate>, 2 * kShownOffset + 1>, 3> m_shiftedRows;
};

/// The wheel of one date field; every answer goes through the flyout and the picker's arithmetic.
class PickerColumn : public detail::PickerWheelColumn
{
public:
    PickerColumn(DatePickerFlyout *flyout, DatePicker::DateField field, QWidget *parent);

    DatePicker::DateField field() const { return m_field; }

    bool canShiftBy(int delta) const override;
    void shiftBy(int delta) override;
    void commitPickerValue() override;
    void cancelPickerValue() override;
    QString displayTextForOffset(int offset) const override;
    bool isRowSelectable(int offset) const override;
    bool isRowTextEnabled(int offset) const override;
    Qt::Alignment columnTextAlignment() const override;
    bool isFirstVisibleColumn() const override;
    bool isLastVisibleColumn() const override;

    QString pickerColumnName() const override;
    QString pickerColumnValueText() const override;
    QVariant pickerColumnCurrentValue() const override;
    QVariant pickerColumnMinimumValue() const override;
    QVariant pickerColumnMaximumValue() const override;
    QVariant pickerColumnStepSize() const override;
    void pickerColumnSetValue(const QVariant &value) override;

private:
    QPointer<DatePickerFlyout> m_flyout;
    const DatePicker::DateField m_field;
};

} // namespace velora::date_time
