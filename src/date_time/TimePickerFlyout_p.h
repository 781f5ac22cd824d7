#pragma once

#include "date_time/PickerWheel_p.h"
#include "date_time/TimePicker.h"
#include "dialogs_flyouts/Flyout.h"

#include <QtCore/QPointer>
#include <QtCore/QTime>

namespace velora::date_time {

class TimePickerColumn;

/*!
    The flyout of a TimePicker: hour, minute and period wheels over a pending time, placed so that the
    selected row lies on the picker's vertical centre. Confirming applies the pending time as the
    selected time; cancelling or dismissing drops it.
*/
class TimePickerFlyout : public dialogs_flyouts::Flyout
{
public:
    explicit TimePickerFlyout(TimePicker *picker);
    ~TimePickerFlyout() override;

    void showForPicker();
    void refreshLayout();
    void setPendingTime(const QTime &time);
    QTime pendingTime() const { return m_pendingTime; }
    void commit();
    void cancel();
    void refreshActionAccessibility();
    void updateColumns();

    QTime shifted(TimePicker::TimeField field, int delta) const;
    bool canShift(TimePicker::TimeField field, int delta) const;
    void shiftField(TimePicker::TimeField field, int delta);
    QString displayText(TimePicker::TimeField field, const QTime &time) const;
    Qt::Alignment textAlignment(TimePicker::TimeField field) const;
    int preferredColumnWidth(TimePicker::TimeField field) const;
    QList<TimePicker::TimeField> visibleFields() const;
    bool isFirstVisibleField(TimePicker::TimeField field) const;
    bool isLastVisibleField(TimePicker::TimeField field) const;
    void notifyColumnValueChanges(const QTime &before, const QTime &after);

    TimePicker *picker() const { return m_picker; }
    detail::PickerWheelPanel *panel() const { return m_panel; }
    TimePickerColumn *column(TimePicker::TimeField field) const;
    /// Minute increment and clock of the picker, with the 12-hour defaults without one.
    int minuteIncrement() const;
    bool twentyFourHour() const;

    void onThemeUpdated() override;

protected:
    QPoint computePosition() const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<TimePicker> m_picker;
    QTime m_pendingTime;
    detail::PickerWheelPanel *m_panel = nullptr;
    TimePickerColumn *m_hourColumn = nullptr;
    TimePickerColumn *m_minuteColumn = nullptr;
    TimePickerColumn *m_periodColumn = nullptr;
};

/// The wheel of one time field; every answer comes from the flyout's pending time.
class TimePickerColumn : public detail::PickerWheelColumn
{
public:
    TimePickerColumn(TimePickerFlyout *flyout, TimePicker::TimeField field, QWidget *parent);

    TimePicker::TimeField field() const { return m_field; }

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
    int visibleItemCountProperty() const override;
    bool refreshPropertiesOnFocus() const override;

    QString pickerColumnName() const override;
    QString pickerColumnValueText() const override;
    QVariant pickerColumnCurrentValue() const override;
    QVariant pickerColumnMinimumValue() const override;
    QVariant pickerColumnMaximumValue() const override;
    QVariant pickerColumnStepSize() const override;
    void pickerColumnSetValue(const QVariant &value) override;

private:
    QPointer<TimePickerFlyout> m_flyout;
    const TimePicker::TimeField m_field;
};

} // namespace velora::date_time
