#pragma once

#include <zuzezuza/basicinput/Button.h>

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QRect>

#include <memory>

namespace velora::date_time {

class DatePickerFlyout;
class DatePickerPrivate;

/*!
    A button-like field showing a date as up to three segments (month, day, year, always in that
    order) that opens a flyout of looping wheels over itself; the wheels edit a pending copy of the
    date, which the confirm button applies and the cancel button, Escape or a press outside drops.

    Without a selected date the face shows the per-field placeholders (empty by default) and `date`
    reads the fallback: today clamped into the range, later the last selected date. The range defaults
    to today ± 100 years; selected dates are clamped into it.

    Keys: Space, Return, Enter, F4 or Alt+Down open the flyout with the keyboard focus in its first
    wheel. There Up and Down turn the focused wheel by one row, Page Up and Page Down by five; Tab
    moves to the next wheel, then to the Confirm and the Cancel button, and Shift+Tab back, staying
    inside the flyout. Return or Enter in a wheel confirms the pending date; on a focused button it
    presses that button, as Space does. Escape cancels.

    Right to left, the face and the flyout mirror: the first field stands at the right, and so does
    the confirm button.
*/
class VELORA_EXPORT DatePicker : public basicinput::Button
{
    Q_OBJECT
    /// The selected date, else the fallback date. Setting an invalid date is ignored.
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged)
    /// The committed date; invalid while nothing is selected. Setting an invalid date clears it.
    Q_PROPERTY(QDate selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
    /// Earliest selectable date; never after the maximum. Default today − 100 years.
    Q_PROPERTY(QDate minimumDate READ minimumDate WRITE setMinimumDate NOTIFY minimumDateChanged)
    /// Latest selectable date. Default today + 100 years.
    Q_PROPERTY(QDate maximumDate READ maximumDate WRITE setMaximumDate NOTIFY maximumDateChanged)
    /// Field visibility; hiding the last visible field is refused. Default true each.
    Q_PROPERTY(bool monthVisible READ isMonthVisible WRITE setMonthVisible NOTIFY monthVisibleChanged)
    /// Whether the day field is shown; hiding the last visible field is refused. Default true.
    Q_PROPERTY(bool dayVisible READ isDayVisible WRITE setDayVisible NOTIFY dayVisibleChanged)
    /// Whether the year field is shown; hiding the last visible field is refused. Default true.
    Q_PROPERTY(bool yearVisible READ isYearVisible WRITE setYearVisible NOTIFY yearVisibleChanged)
    /// How each field reads. Default FullMonthName, DayInteger and FullYear. A value that names no
    /// member is stored as it is, and its field reads as an empty text.
    Q_PROPERTY(MonthFormat monthFormat READ monthFormat WRITE setMonthFormat NOTIFY monthFormatChanged)
    /// How the day field reads. Default DayInteger. A value that names no member is stored as it is, and
    /// the field reads as an empty text.
    Q_PROPERTY(DayFormat dayFormat READ dayFormat WRITE setDayFormat NOTIFY dayFormatChanged)
    /// How the year field reads. Default FullYear. A value that names no member is stored as it is, and
    /// the field reads as an empty text.
    Q_PROPERTY(YearFormat yearFormat READ yearFormat WRITE setYearFormat NOTIFY yearFormatChanged)
    /// Whether the flyout is shown for this picker.
    Q_PROPERTY(bool dropDownOpen READ isDropDownOpen NOTIFY dropDownOpenChanged)
    /// The locale of month and day names; the widget's own locale.
    Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged)
    /// Accessible names of the flyout's action buttons; empty means "Confirm date" and "Cancel".
    Q_PROPERTY(QString confirmButtonAccessibleName READ confirmButtonAccessibleName WRITE
            setConfirmButtonAccessibleName NOTIFY confirmButtonAccessibleNameChanged)
    /// Accessible name of the flyout's cancel button; empty means "Cancel". Default empty.
    Q_PROPERTY(QString cancelButtonAccessibleName READ cancelButtonAccessibleName WRITE
            setCancelButtonAccessibleName NOTIFY cancelButtonAccessibleNameChanged)

public:
    /// The segments of the face and the wheels of the flyout, always shown in this order.
    enum DateField : int {
        Month = 0, ///< The month of the year.
        Day = 1, ///< The day of the month.
        Year = 2, ///< The year.
    };
    Q_ENUM(DateField)

    enum MonthFormat : int {
        FullMonthName = 0, ///< The locale's long month name ("January").
        AbbreviatedMonthName = 1, ///< The locale's short month name ("Jan").
        NumericMonth = 2, ///< The month number without a leading zero ("1").
        TwoDigitMonth = 3, ///< The month number with a leading zero ("01").
    };
    Q_ENUM(MonthFormat)

    /// How the day field reads.
    enum DayFormat : int {
        DayInteger = 0, ///< The day without a leading zero ("5").
        TwoDigitDay = 1, ///< The day with a leading zero ("05").
        DayIntegerWithAbbreviatedWeekday = 2, ///< The day and the locale's short weekday name ("5 (Mon)").
    };
    Q_ENUM(DayFormat)

    /// How the year field reads.
    enum YearFormat : int {
        FullYear = 0, ///< The whole year without leading zeros ("2024").
        TwoDigitYear = 1, ///< The last two digits of the year ("24").
    };
    Q_ENUM(YearFormat)

    /// One laid-out segment of the face.
    struct FieldSegment
    {
        DateField field = Month;
        QRect rect;
    };

    explicit DatePicker(QWidget *parent = nullptr);
    ~DatePicker() override;

    QDate date() const;
    QDate selectedDate() const;
    QDate minimumDate() const;
    QDate maximumDate() const;
    bool isMonthVisible() const;
    bool isDayVisible() const;
    bool isYearVisible() const;
    MonthFormat monthFormat() const;
    DayFormat dayFormat() const;
    YearFormat yearFormat() const;
    bool isDropDownOpen() const;
    /// Whether the flyout is shown for this picker; the same as `dropDownOpen`.
    bool isOpen() const;
    QLocale locale() const;
    QString confirmButtonAccessibleName() const;
    QString cancelButtonAccessibleName() const;

    /// Empty for a field outside Month, Day and Year.
    QString placeholderText(DateField field) const;
    /// Qt::AlignLeft for a field outside Month, Day and Year.
    Qt::Alignment fieldTextAlignment(DateField field) const;
    /// What the segment shows now: empty when hidden, the placeholder while nothing is selected.
    QString fieldDisplayText(DateField field) const;

    /// \a date clamped into the range; an invalid date becomes today first.
    QDate clampDate(const QDate &date) const;
    /// \a date moved by \a delta in \a field as the wheels move it: months and days wrap within the
    /// year and the month, years stop at 1 and 9999; not clamped into the range.
    QDate shiftedDate(const QDate &date, DateField field, int delta) const;
    /// \a field of \a date in its format and the picker's locale; empty for an invalid date.
    QString formatField(DateField field, const QDate &date) const;
    /// Width the field needs for its widest text plus padding: at least 134 for the month, else 80.
    int preferredFieldWidth(DateField field) const;
    /// Whether \a field is shown; false for a field outside Month, Day and Year.
    bool isFieldVisible(DateField field) const;
    /// How many of the three fields are shown, 1 to 3.
    int visibleFieldCount() const;
    /// The face: the widget's top strip as high as one entry.
    QRect fieldSurfaceRect() const;
    QList<FieldSegment> fieldSegments() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void onThemeUpdated() override;

public Q_SLOTS:
    void setDate(const QDate &date);
    void setSelectedDate(const QDate &date);
    /// Clears the selected date; `date` then keeps reading the last selected date, so only
    /// selectedDateChanged is emitted.
    void clearSelectedDate();
    void setMinimumDate(const QDate &date);
    void setMaximumDate(const QDate &date);
    /// Sets both ends at once. An invalid end keeps its current value; a maximum before the minimum
    /// becomes the minimum. The selected date is clamped into the new range.
    void setDateRange(const QDate &minimumDate, const QDate &maximumDate);
    void setMonthVisible(bool visible);
    void setDayVisible(bool visible);
    void setYearVisible(bool visible);
    void setMonthFormat(velora::date_time::DatePicker::MonthFormat format);
    void setDayFormat(velora::date_time::DatePicker::DayFormat format);
    void setYearFormat(velora::date_time::DatePicker::YearFormat format);
    void setLocale(const QLocale &locale);
    /// The text \a field shows while no date is selected; a field outside Month, Day and Year is ignored.
    void setPlaceholderText(velora::date_time::DatePicker::DateField field, const QString &text);
    void setConfirmButtonAccessibleName(const QString &name);
    void setCancelButtonAccessibleName(const QString &name);
    /// Horizontal alignment of \a field on the face and in its wheel: left, centre or right (centre wins
    /// over right, right over left; vertical flags are dropped, and no horizontal flag keeps the current
    /// one). Default left for the month, centred for day and year. A field outside the three is ignored.
    void setFieldTextAlignment(velora::date_time::DatePicker::DateField field, Qt::Alignment alignment);
    /// Opens the flyout, as a click or Space, Return, Enter, F4 or Alt+Down does; does nothing while
    /// the picker is disabled.
    void openPicker();
    /// Closes the flyout as cancel does: the pending date is dropped.
    void closePicker();

Q_SIGNALS:
    void dateChanged(const QDate &date);
    void selectedDateChanged(const QDate &date);
    void minimumDateChanged(const QDate &date);
    void maximumDateChanged(const QDate &date);
    void monthVisibleChanged(bool visible);
    void dayVisibleChanged(bool visible);
    void yearVisibleChanged(bool visible);
    void monthFormatChanged(velora::date_time::DatePicker::MonthFormat format);
    void dayFormatChanged(velora::date_time::DatePicker::DayFormat format);
    void yearFormatChanged(velora::date_time::DatePicker::YearFormat format);
    void dropDownOpenChanged(bool open);
    void localeChanged(const QLocale &locale);
    void confirmButtonAccessibleNameChanged(const QString &name);
    void cancelButtonAccessibleNameChanged(const QString &name);
    /// Emitted when the placeholder of \a field changes to \a text.
    void placeholderTextChanged(velora::date_time::DatePicker::DateField field, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class DatePickerFlyout;
    friend class DatePickerPrivate;

    void applyPendingDate(const QDate &date);
    void setFieldVisible(DateField field, bool visible);

    Q_DISABLE_COPY_MOVE(DatePicker)
    std::unique_ptr<DatePickerPrivate> const d_ptr;
};

} // namespace velora::date_time
