#pragma once

#include "basicinput/Button.h"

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
    /// 12-hour clock with a period segment, or 24-hour clock. Default TwelveHourClock.
    Q_PROPERTY(ClockIdentifier clockIdentifier READ clockIdentifier WRITE setClockIdentifier NOTIFY
            clockIdentifierChanged)
    /// Whether the flyout is shown for this picker.
    Q_PROPERTY(bool dropDownOpen READ isDropDownOpen NOTIFY dropDownOpenChanged)
    /// The locale of the period texts; the widget's own locale.
    Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged)
    /// Accessible names of the flyout's action buttons; empty means "Confirm time" and "Cancel".
    Q_PROPERTY(QString confirmButtonAccessibleName READ confirmButtonAccessibleName WRITE
            setConfirmButtonAccessibleName NOTIFY confirmButtonAccessibleNameChanged)
    Q_PROPERTY(QString cancelButtonAccessibleName READ cancelButtonAccessibleName WRITE
            setCancelButtonAccessibleName NOTIFY cancelButtonAccessibleNameChanged)

public:
    enum TimeField {
        Hour = 0,
        Minute = 1,
        Period = 2,
    };
    Q_ENUM(TimeField)

    enum ClockIdentifier {
        TwelveHourClock = 0,
        TwentyFourHourClock = 1,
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
    void clearSelectedTime();
    void setMinuteIncrement(int increment);
    void setClockIdentifier(velora::date_time::TimePicker::ClockIdentifier clock);
    void setLocale(const QLocale &locale);
    void setPlaceholderText(velora::date_time::TimePicker::TimeField field, const QString &text);
    void setConfirmButtonAccessibleName(const QString &name);
    void setCancelButtonAccessibleName(const QString &name);
    void setFieldTextAlignment(velora::date_time::TimePicker::TimeField field, Qt::Alignment alignment);
    void openPicker();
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
    std::unique_ptr<TimePickerPrivate> const d;
};

} // namespace velora::date_time
