#pragma once

#include <zuzezuza/basicinput/Button.h>

#include <QtCore/QLocale>
#include <QtCore/QRect>
#include <QtCore/QTime>

#include <memory>

namespace velora::date_time {

class TimePickerFlyout;
class TimePickerPrivate;

/*!
    A button-like field showing a time of day as hour, minute and, on a 12-hour clock, the day period;
    it opens a flyout of looping wheels over itself in which the user picks a time and confirms or
    cancels it.

    Times are kept to whole minutes that are multiples of the minute increment: every time set is
    snapped to the nearest minute value, ties going up, never into the next hour. `time` reads the
    selected time, else an internal time that starts at the current time; the face shows only a
    selected time and the per-field placeholders (empty by default) otherwise.

    Keys: Space, Return, Enter, F4 or Alt+Down open the flyout with the keyboard focus in its first
    wheel. There Up and Down turn the focused wheel by one row, Page Up and Page Down by five; Tab
    moves to the next wheel, then to the Confirm and the Cancel button, and Shift+Tab back, staying
    inside the flyout. Return or Enter in a wheel confirms the pending time; on a focused button it
    presses that button, as Space does. Escape cancels.

    Right to left, the face and the flyout mirror: the first field stands at the right, and so does
    the confirm button.
*/
class VELORA_EXPORT TimePicker : public basicinput::Button
{
    Q_OBJECT
    /// The selected time, else the internal time. Setting an invalid time is ignored.
    Q_PROPERTY(QTime time READ time WRITE setTime NOTIFY timeChanged)
    /// The committed time; invalid while nothing is selected. Setting an invalid time clears it.
    Q_PROPERTY(QTime selectedTime READ selectedTime WRITE setSelectedTime NOTIFY selectedTimeChanged)
    /// Step of the minute values, 1..59 (clamped). Default 1.
    Q_PROPERTY(
        int minuteIncrement READ minuteIncrement WRITE setMinuteIncrement NOTIFY minuteIncrementChanged)
    /// 12-hour clock with a period segment, or 24-hour clock. Default TwelveHourClock. A value that
    /// names no member is stored as it is, and shows a 12-hour clock without the period segment.
    Q_PROPERTY(ClockIdentifier clockIdentifier READ clockIdentifier WRITE setClockIdentifier NOTIFY
            clockIdentifierChanged)
    /// Whether the flyout is shown for this picker.
    Q_PROPERTY(bool dropDownOpen READ isDropDownOpen NOTIFY dropDownOpenChanged)
    /// The locale of the period texts; the widget's own locale.
    Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged)
    /// Accessible names of the flyout's action buttons; empty means "Confirm time" and "Cancel".
    Q_PROPERTY(QString confirmButtonAccessibleName READ confirmButtonAccessibleName WRITE
            setConfirmButtonAccessibleName NOTIFY confirmButtonAccessibleNameChanged)
    /// Accessible name of the flyout's cancel button; empty means "Cancel". Default empty.
    Q_PROPERTY(QString cancelButtonAccessibleName READ cancelButtonAccessibleName WRITE
            setCancelButtonAccessibleName NOTIFY cancelButtonAccessibleNameChanged)

public:
    /// The segments of the face and the wheels of the flyout, always shown in this order.
    enum TimeField : int {
        Hour = 0, ///< The hour: 1 to 12 on a 12-hour clock, 00 to 23 on a 24-hour clock.
        Minute = 1, ///< The minute, two digits.
        Period = 2, ///< The locale's AM or PM text; shown on a 12-hour clock only.
    };
    Q_ENUM(TimeField)

    enum ClockIdentifier : int {
        TwelveHourClock = 0, ///< Hours 1 to 12 and a period field.
        TwentyFourHourClock = 1, ///< Hours 00 to 23, no period field.
    };
    Q_ENUM(ClockIdentifier)

    /// One laid-out segment of the face.
    struct FieldSegment
    {
        TimeField field = Hour;
        QRect rect;
    };

    explicit TimePicker(QWidget *parent = nullptr);
    ~TimePicker() override;

    QTime time() const;
    QTime selectedTime() const;
    int minuteIncrement() const;
    ClockIdentifier clockIdentifier() const;
    bool isDropDownOpen() const;
    /// Whether the flyout is shown for this picker; the same as `dropDownOpen`.
    bool isOpen() const;
    QLocale locale() const;
    QString confirmButtonAccessibleName() const;
    QString cancelButtonAccessibleName() const;

    /// Empty for a field outside Hour, Minute and Period.
    QString placeholderText(TimeField field) const;
    /// Qt::AlignLeft for a field outside Hour, Minute and Period.
    Qt::Alignment fieldTextAlignment(TimeField field) const;
    /// What the segment shows now: empty when hidden, the placeholder while nothing is selected.
    QString fieldDisplayText(TimeField field) const;

    /// The shown fields in face order: Hour, Minute, and Period on a 12-hour clock.
    QList<TimeField> visibleFields() const;
    /// The face: the widget's top strip as high as one entry.
    QRect fieldSurfaceRect() const;
    QList<FieldSegment> fieldSegments() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void onThemeUpdated() override;

public Q_SLOTS:
    void setTime(const QTime &time);
    void setSelectedTime(const QTime &time);
    /// Clears the selected time; `time` then keeps reading the last selected time, so only
    /// selectedTimeChanged is emitted.
    void clearSelectedTime();
    void setMinuteIncrement(int increment);
    void setClockIdentifier(velora::date_time::TimePicker::ClockIdentifier clock);
    void setLocale(const QLocale &locale);
    /// The text \a field shows while no time is selected; a field outside Hour, Minute and Period is
    /// ignored.
    void setPlaceholderText(velora::date_time::TimePicker::TimeField field, const QString &text);
    void setConfirmButtonAccessibleName(const QString &name);
    void setCancelButtonAccessibleName(const QString &name);
    /// Horizontal alignment of \a field on the face and in its wheel: left, centre or right (centre wins
    /// over right, right over left; vertical flags are dropped, and no horizontal flag keeps the current
    /// one). Default left for the hour, centred for minute and period. A field outside the three is
    /// ignored.
    void setFieldTextAlignment(velora::date_time::TimePicker::TimeField field, Qt::Alignment alignment);
    /// Opens the flyout, as a click or Space, Return, Enter, F4 or Alt+Down does; does nothing while
    /// the picker is disabled.
    void openPicker();
    /// Closes the flyout as cancel does: the pending time is dropped.
    void closePicker();

Q_SIGNALS:
    void timeChanged(const QTime &time);
    void selectedTimeChanged(const QTime &time);
    void minuteIncrementChanged(int increment);
    void clockIdentifierChanged(velora::date_time::TimePicker::ClockIdentifier clock);
    void dropDownOpenChanged(bool open);
    void localeChanged(const QLocale &locale);
    void confirmButtonAccessibleNameChanged(const QString &name);
    void cancelButtonAccessibleNameChanged(const QString &name);
    /// Emitted when the placeholder of \a field changes to \a text.
    void placeholderTextChanged(velora::date_time::TimePicker::TimeField field, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TimePickerFlyout;
    friend class TimePickerPrivate;

    QTime normalizeTime(const QTime &time) const;
    QList<int> minuteValues() const;
    int snappedMinute(int minute) const;
    QTime shiftedTime(const QTime &time, TimeField field, int delta) const;
    QString formatField(TimeField field, const QTime &time) const;
    bool isFieldVisible(TimeField field) const;
    void applyPendingTime(const QTime &time);

    Q_DISABLE_COPY_MOVE(TimePicker)
    std::unique_ptr<TimePickerPrivate> const d_ptr;
};

} // namespace velora::date_time
