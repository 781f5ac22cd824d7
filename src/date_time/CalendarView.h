#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::date_time {

class CalendarViewPrivate;

namespace detail {
class CalendarViewAccessible;
}

/*!
    A month calendar of fixed size, 320 × 352 at font scale 1 and larger as larger text needs: a header
    with a title button (to the coarser level) and previous and next page buttons, above the 6 × 7 days
    around one month (Day level), the twelve months of one year (Month level) or a page of twelve years
    (Year level).

    It keeps a selected date, the visible month, an optional inclusive date range, a locale and the
    first day of the week. Dates outside the range are clamped, never refused; an inverted range is
    repaired by raising the maximum. A committed choice (click, Space or Return on a day, or the press
    action of a day cell) is reported by dateActivated(), after the selection and month signals.

    Month changes slide the days vertically and level changes zoom the content, both under the motion
    policy; a hidden view applies every change at once. The wheel turns one page per notch or per
    touchpad gesture. Assistive technology sees a table of three header buttons and the cells.

    Right to left the view mirrors, as a printed calendar of such a script does: the first day of the
    week stands at the right, the title at the right and the page buttons at the left, and Left moves
    the keyboard focus to the day shown at the left, which is the next one.
*/
class VELORA_EXPORT CalendarView : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The chosen date, invalid for none (the default); kept inside the range.
    Q_PROPERTY(QDate selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
    /// First day of the shown month; invalid means the current month. Kept within the range's months.
    Q_PROPERTY(QDate visibleMonth READ visibleMonth WRITE setVisibleMonth NOTIFY visibleMonthChanged)
    /// Inclusive lower bound; invalid (the default) means unbounded.
    Q_PROPERTY(QDate minDate READ minDate WRITE setMinDate NOTIFY minDateChanged)
    /// Inclusive upper bound; invalid (the default) means unbounded. Never before minDate.
    Q_PROPERTY(QDate maxDate READ maxDate WRITE setMaxDate NOTIFY maxDateChanged)
    /// The widget locale: names, title, accessible texts and the default first day of the week.
    Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged)
    /// Weekday of the first grid column; follows the locale until set, and again after the reset.
    Q_PROPERTY(Qt::DayOfWeek firstDayOfWeek READ firstDayOfWeek WRITE setFirstDayOfWeek RESET
            resetFirstDayOfWeek NOTIFY firstDayOfWeekChanged)
    /// Day (the default), Month or Year.
    Q_PROPERTY(
        CalendarContentLevel contentLevel READ contentLevel WRITE setContentLevel NOTIFY contentLevelChanged)
    /// Whether the border is painted. Default true.
    Q_PROPERTY(bool frameVisible READ isFrameVisible WRITE setFrameVisible NOTIFY frameVisibleChanged)

public:
    enum CalendarContentLevel : int {
        Day = 0,
        Month = 1,
        Year = 2,
    };
    Q_ENUM(CalendarContentLevel)

    /// The month shown at Day level.
    struct DayPageKey
    {
        int year = 0;
        int month = 0;
        friend bool operator==(const DayPageKey &, const DayPageKey &) = default;
    };

    explicit CalendarView(QWidget *parent = nullptr);
    ~CalendarView() override;

    QDate selectedDate() const;
    QDate visibleMonth() const;
    QDate minDate() const;
    QDate maxDate() const;
    QLocale locale() const;
    Qt::DayOfWeek firstDayOfWeek() const;
    CalendarContentLevel contentLevel() const;
    bool isFrameVisible() const;

    /// Whether \a date is valid and inside the range.
    bool isDateSelectable(const QDate &date) const;
    /// Whether the month overlaps the range.
    bool isMonthSelectable(int year, int month) const;
    /// Whether the year overlaps the range; year 0 does not exist and never is.
    bool isYearSelectable(int year) const;
    /// First of the 42 days shown at Day level; always on firstDayOfWeek.
    QDate gridStartDate() const;
    /// First year of the twelve-year page holding \a year: pages are 12-aligned, also below year 0.
    static int yearPageStart(int year);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// The header's previous-page button, 32 × 32 near the right edge.
    QRect previousButtonRect() const;
    /// The header's next-page button, 32 × 32 at the right edge.
    QRect nextButtonRect() const;
    /// The header's title button, from the left edge up to the page buttons; at least 72 wide.
    QRect titleButtonRect() const;
    /// The 6 × 7 day grid below the weekday row.
    QRect gridRect() const;
    /// Everything below the header divider.
    QRect contentRect() const;
    /// Day cell; columns share the width's remainder from the left.
    QRect cellRect(int row, int column) const;
    /// Month or year cell of the 3 × 4 grid inside contentRect().
    QRect contentCellRect(int row, int column) const;
    /// The cell of \a date at Day level; null when it is not one of the 42 days shown.
    QRect dateCellRect(const QDate &date) const;
    /// The day under \a pos at Day level (also an unselectable one); invalid elsewhere.
    QDate dateAt(const QPoint &pos) const;

    void onThemeUpdated() override;

public Q_SLOTS:
    /// The shown month stays as it is, also when @p date lies in another one (QCalendarWidget turns to
    /// the date's month instead): call setVisibleMonth() as well to show the date.
    void setSelectedDate(QDate date);
    void setVisibleMonth(QDate month);
    void setMinDate(QDate date);
    void setMaxDate(QDate date);
    /// Sets both bounds at once; an invalid date leaves that end unbounded, and a maximum before the
    /// minimum becomes the minimum. The selected date and the visible month are moved into the new range.
    void setDateRange(QDate minDate, QDate maxDate);
    void setLocale(const QLocale &locale);
    /// A day outside Monday..Sunday means the locale's first day; either way the locale stops leading.
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    void resetFirstDayOfWeek();
    void setContentLevel(velora::date_time::CalendarView::CalendarContentLevel level);
    void setFrameVisible(bool visible);

Q_SIGNALS:
    void selectedDateChanged(QDate date);
    void visibleMonthChanged(QDate month);
    void minDateChanged(QDate date);
    void maxDateChanged(QDate date);
    void localeChanged(const QLocale &locale);
    void firstDayOfWeekChanged(Qt::DayOfWeek day);
    void contentLevelChanged(velora::date_time::CalendarView::CalendarContentLevel level);
    void frameVisibleChanged(bool visible);
    /// The user or assistive technology committed \a date.
    void dateActivated(QDate date);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class detail::CalendarViewAccessible;
    friend class CalendarViewPrivate;

    Q_DISABLE_COPY_MOVE(CalendarView)

    void activateDate(const QDate &date);
    void navigatePage(int delta, bool showFocus);
    void moveFocusByDays(int days);
    void switchToParentContentLevel();
    QDate shiftedVisibleMonth(int delta) const;
    QDate focusFallbackDate(bool anySelectable) const;
    bool dateInGrid(const QDate &date) const;
    void resetWheelGesture();
    void refreshProperties();

    std::unique_ptr<CalendarViewPrivate> const d_ptr;
};

} // namespace velora::date_time
