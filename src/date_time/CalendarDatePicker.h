#pragma once

#include <zuzezuza/basicinput/Button.h>

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <memory>

namespace velora::date_time {

class CalendarView;
class CalendarDatePickerPopup;
class CalendarDatePickerPrivate;

/*!
    A button that shows one date (or a placeholder) followed by a calendar glyph, and opens a flyout
    with a CalendarView in which the user picks a day. Activating a day commits it and closes the
    flyout; Escape, a press outside or disabling the control close it without a change.

    The date is kept inside the optional range (clamped, never refused; an inverted range is repaired
    by raising the maximum). The date, range, locale and first day of the week are handed to the
    calendar whenever they change, while the calendar keeps showing the month it showed.

    A screen reader hears the control by the name the application gives it (setAccessibleName()), or
    the caption of the Field it stands in, and hears the date as its value, in the description ahead of
    any description of the application's. The control never writes its accessibleName() itself; without
    any name it is heard by the whole display text.

    The size hint fits the whole display text. An application that makes the control narrower sees the
    text elided at its end: text() is then the elided text, while displayText() and what a reader hears
    keep the whole date.
*/
class VELORA_EXPORT CalendarDatePicker : public basicinput::Button
{
    Q_OBJECT
    /// Shown while no date is set. Empty by default.
    Q_PROPERTY(
        QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY placeholderTextChanged)
    /// The chosen date; null (the default) for none.
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged)
    /// Lower bound; null (the default) means unbounded.
    Q_PROPERTY(QDate minDate READ minDate WRITE setMinDate NOTIFY minDateChanged)
    /// Upper bound; null (the default) means unbounded. Never before minDate.
    Q_PROPERTY(QDate maxDate READ maxDate WRITE setMaxDate NOTIFY maxDateChanged)
    /// The widget locale, used for the shown date and handed to the calendar.
    Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged)
    /// Qt date format of the shown date; empty (the default) shows the locale's short format.
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat NOTIFY displayFormatChanged)
    /// Weekday of the calendar's first column; follows the locale until set, and again after the reset.
    Q_PROPERTY(Qt::DayOfWeek firstDayOfWeek READ firstDayOfWeek WRITE setFirstDayOfWeek RESET
            resetFirstDayOfWeek NOTIFY firstDayOfWeekChanged)
    /// Whether the calendar flyout is open.
    Q_PROPERTY(bool calendarOpen READ isCalendarOpen WRITE setCalendarOpen NOTIFY calendarOpenChanged)

public:
    explicit CalendarDatePicker(QWidget *parent = nullptr);
    ~CalendarDatePicker() override;

    QString placeholderText() const;
    void setPlaceholderText(const QString &text);
    QDate date() const;
    void setDate(QDate date);
    QDate minDate() const;
    void setMinDate(QDate date);
    QDate maxDate() const;
    void setMaxDate(QDate date);
    /// Sets both bounds at once; a null date leaves that end unbounded, and a maximum before the minimum
    /// becomes the minimum. The date is clamped into the new range.
    void setDateRange(QDate minDate, QDate maxDate);
    QLocale locale() const;
    void setLocale(const QLocale &locale);
    QString displayFormat() const;
    void setDisplayFormat(const QString &format);
    Qt::DayOfWeek firstDayOfWeek() const;
    /// A day outside Monday..Sunday means the locale's first day; either way the locale stops leading.
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    void resetFirstDayOfWeek();

    bool isCalendarOpen() const;
    /// Whether the calendar flyout is open; the same as `calendarOpen`.
    bool isOpen() const;
    void setCalendarOpen(bool open);

    /// The placeholder without a date, else the date in displayFormat or the locale's short format.
    QString displayText() const;
    /// Whether \a date is valid and inside the range.
    bool isDateSelectable(const QDate &date) const;
    /// The calendar inside the flyout; null before the first open.
    CalendarView *calendarView() const;
    /// The month the calendar shows, or would open on.
    QDate visibleMonth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void onThemeUpdated() override;

public Q_SLOTS:
    /// Opens the flyout on the month of the date (else of today, kept inside the range) and focuses the
    /// calendar; does nothing while the control is disabled. When already open, it is only repositioned.
    void openCalendar();
    /// Closes the flyout without changing the date.
    void closeCalendar();
    /// Sets the date to none, showing the placeholder.
    void clearDate();

Q_SIGNALS:
    void placeholderTextChanged(const QString &text);
    void dateChanged(QDate date);
    void minDateChanged(QDate date);
    void maxDateChanged(QDate date);
    void localeChanged(const QLocale &locale);
    void displayFormatChanged(const QString &format);
    void firstDayOfWeekChanged(Qt::DayOfWeek day);
    void calendarOpenChanged(bool open);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class CalendarDatePickerPopup;
    Q_DISABLE_COPY_MOVE(CalendarDatePicker)
    std::unique_ptr<CalendarDatePickerPrivate> const d_ptr;
};

} // namespace velora::date_time
