/*
 * Keeps the calendar's selected day, focused day, visible month, range and content level
 * consistent with each other. A setter typically normalizes its input, returns if nothing changes,
 * stores the value, repairs what depends on it, refreshes and repaints, and only then emits its
 * signal and tells accessibility. The visible month is stored as its first day, and the 42-cell
 * day grid is derived from it and the first day of the week. A slot may delete the view, so code
 * that continues after a signal first checks a QPointer.
 */
#include "date_time/CalendarView.h"

#include "core/Graphemes_p.h"
#include "core/SaturatedArithmetic_p.h"
#include "date_time/CalendarViewAccessibility_p.h"
#include "date_time/CalendarView_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>

namespace velora::date_time {

namespace {

QDate firstOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

// Adding one day less than the month's length covers leap years too: 1 February 2024 plus 28 days
// is 29 February. An invalid date gives a null one.
QDate lastOfMonth(const QDate &date)
{
    const QDate first = firstOfMonth(date);
    return first.isValid() ? first.addDays(first.daysInMonth() - 1) : QDate();
}

bool validDayOfWeek(int day)
{
    return day >= Qt::Monday && day <= Qt::Sunday;
}

// An empty label counts as a failure, as it would leave a column unnamed. Searching from i + 1
// compares each pair once.
bool allDistinct(const QStringList &labels)
{
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (labels.at(i).isEmpty() || labels.indexOf(labels.at(i), i + 1) >= 0)
            return false;
    }
    return true;
}

} // namespace

namespace detail {

QLocale calendarNumberLocale(const QLocale &locale)
{
    QLocale numbers(locale);
    // The locale's other number options are kept. Without the added one a year such as 2024 could
    // read "2,024".
    numbers.setNumberOptions(numbers.numberOptions() | QLocale::OmitGroupSeparator);
    return numbers;
}

// The list starts with Monday whatever the first column is, so index 0 is Monday. The shortest
// form that tells all seven days apart is wanted: English "Tue" and "Thu" cut to "Tu" and "Th"
// pass, while the narrow "T" and "T" would not. If both short forms clash, the uncut short names
// are returned even if they repeat.
QStringList calendarWeekdayLabels(const QLocale &locale)
{
    QStringList shortNames;
    QStringList cut;
    QStringList narrow;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        shortNames.append(locale.standaloneDayName(day, QLocale::ShortFormat));
        cut.append(velora::detail::leadingGraphemes(shortNames.last(), 2));
        narrow.append(locale.standaloneDayName(day, QLocale::NarrowFormat));
    }
    if (allDistinct(cut))
        return cut;
    if (allDistinct(narrow))
        return narrow;
    return shortNames;
}

} // namespace detail

// ---- CalendarViewPrivate: model helpers
// -------------------------------------------------------------------------

QDate CalendarViewPrivate::normalizeDateForRange(const QDate &date) const
{
    // An invalid date means no selection and stays null instead of being pulled to a bound.
    if (!date.isValid())
        return {};
    if (minDate.isValid() && date < minDate)
        return minDate;
    if (maxDate.isValid() && date > maxDate)
        return maxDate;
    return date;
}

QDate CalendarViewPrivate::boundedMonthForRange(const QDate &date) const
{
    // Reading the clock costs a time-zone conversion; only an invalid date needs it.
    QDate month = firstOfMonth(date);
    if (!month.isValid())
        month = firstOfMonth(QDate::currentDate());
    // Whole months are compared, so a month that the range only touches is kept: with a minimum of
    // 20 March, March stays visible, while February moves up to March.
    if (minDate.isValid() && lastOfMonth(month) < firstOfMonth(minDate))
        month = firstOfMonth(minDate);
    if (maxDate.isValid() && month > firstOfMonth(maxDate))
        month = firstOfMonth(maxDate);
    return month;
}

QDate CalendarViewPrivate::shiftedVisibleMonthFrom(const QDate &from, int delta) const
{
    if (!from.isValid())
        return boundedMonthForRange(from);
    // QDate's own arithmetic steps over the missing year 0; plain year sums would build QDate(0, …).
    QDate shifted;
    // One step of delta is one page of the current level: a month, a year, or twelve years. At the
    // Year level a delta of -1 takes May 2024 to May 2012.
    switch (contentLevel) {
    case Day:
        shifted = firstOfMonth(from).addMonths(delta);
        break;
    case Month:
        shifted = firstOfMonth(from).addYears(delta);
        break;
    case Year:
        shifted = firstOfMonth(from).addYears(12 * delta);
        break;
    }
    // A shift that yields no valid date falls back to the starting month; passed on as it is, it
    // would jump to the current month instead.
    return boundedMonthForRange(shifted.isValid() ? shifted : firstOfMonth(from));
}

QDate CalendarViewPrivate::transitionTargetVisibleMonth() const
{
    return transitionVisibleMonth.isValid() ? transitionVisibleMonth : visibleMonth;
}

// Runs after setDateRange() has stored the new bounds. Lowering the maximum to 10 May with 20 May
// selected makes 10 May both selected and focused. The signal is emitted before the visible month
// is adjusted, and the caller has to check that the view survived it.
void CalendarViewPrivate::enforceSelectedDateInRange()
{
    if (!selectedDate.isValid())
        return;
    const QDate clamped = normalizeDateForRange(selectedDate);
    if (clamped == selectedDate)
        return;
    selectedDate = clamped;
    focusedDate = clamped;
    focusIndicatorVisible = false;
    const QPointer<CalendarView> self(q);
    Q_EMIT q->selectedDateChanged(selectedDate);
    if (self)
        detail::notifyCalendarViewAccessibilitySelection(q);
}

// Focus may rest on a day of a neighbouring month as long as the grid shows it. Otherwise it goes
// to the selected day or today, or becomes null if neither is usable; moveFocusByDays() copes with
// a null focus.
void CalendarViewPrivate::repairFocusInGrid()
{
    if (!focusedDate.isValid() || !q->dateInGrid(focusedDate))
        focusedDate = q->focusFallbackDate(false);
}

void CalendarViewPrivate::moveMonth(int delta, bool showFocus)
{
    // Remembered first because setVisibleMonth() may replace the focused day while repairing it
    // for the new grid.
    const QDate old = focusedDate;
    const QPointer<CalendarView> self(q);
    q->setVisibleMonth(visibleMonth.addMonths(delta));
    if (!self)
        return;
    // The day of the month is carried over and cut to the new month's length: 31 January becomes
    // 29 February in 2024. The month is read back from visibleMonth, since the range may have
    // stopped the move.
    if (old.isValid())
        focusedDate
            = QDate(visibleMonth.year(), visibleMonth.month(), qMin(old.day(), visibleMonth.daysInMonth()));
    if (!q->isDateSelectable(focusedDate))
        focusedDate = q->focusFallbackDate(false);
    // Set after the month change, which switches the indicator off.
    focusIndicatorVisible = showFocus && focusedDate.isValid();
    q->refreshProperties();
    q->update();
    if (focusIndicatorVisible)
        detail::notifyCalendarViewAccessibilityFocus(q);
}

// Unlike moveMonth(), this does not carry the day of the month over; focus is left to the repair
// in setVisibleMonth().
void CalendarViewPrivate::moveYear(int delta)
{
    const QPointer<CalendarView> self(q);
    q->setVisibleMonth(visibleMonth.addYears(delta));
    if (!self)
        return;
    q->refreshProperties();
    q->update();
}

void CalendarViewPrivate::moveYearPage(int delta)
{
    const QPointer<CalendarView> self(q);
    // Twelve years match the page length of yearPageStart(), so 2024 on the page from 2016 leads
    // to 2036 in the same place on the page from 2028.
    q->setVisibleMonth(visibleMonth.addYears(12 * delta));
    if (!self)
        return;
    q->refreshProperties();
    q->update();
}

// A month index uses -1 for none, while a year uses 0, which is no year in QDate's calendar.
void CalendarViewPrivate::clearContentInteractionState()
{
    hoveredDate = QDate();
    pressedDate = QDate();
    hoveredMonth = -1;
    pressedMonth = -1;
    hoveredYear = 0;
    pressedYear = 0;
}

QString CalendarViewPrivate::titleTextForLevel(CalendarContentLevel level, const QDate &date) const
{
    const QDate d = date.isValid() ? date : QDate::currentDate();
    const QLocale &locale = numberLocale;
    switch (level) {
    case Day:
        return locale.standaloneMonthName(d.month(), QLocale::LongFormat)
            + QStringLiteral(" %1").arg(locale.toString(d.year()));
    case Month:
        return locale.toString(d.year());
    case Year: {
        // A page is titled by its first and last year, so 2024 gives "2016 - 2027" in Western
        // digits.
        const int start = CalendarView::yearPageStart(d.year());
        return QStringLiteral("%1 - %2").arg(locale.toString(start), locale.toString(start + 11));
    }
    }
    return {};
}

// ---- CalendarView -----------------------------------------------------------------------------------

CalendarView::CalendarView(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<CalendarViewPrivate>(this))
{
    detail::ensureCalendarViewAccessibilityFactory();
    // The locale last acted on is remembered so that changeEvent() can tell a real change from a
    // repeated event.
    d_ptr->appliedLocale = QWidget::locale();
    d_ptr->firstDayOfWeek = d_ptr->appliedLocale.firstDayOfWeek();
    d_ptr->weekdayLabels = detail::calendarWeekdayLabels(d_ptr->appliedLocale);
    d_ptr->numberLocale = detail::calendarNumberLocale(d_ptr->appliedLocale);
    setObjectName(QStringLiteral("CalendarView"));
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    // The text is measured before sizeHint() is read, the same order as in onThemeUpdated().
    d_ptr->measureTextGrowth();
    setFixedSize(sizeHint());
    // No range exists yet, so today needs no clamping.
    const QDate today = QDate::currentDate();
    d_ptr->visibleMonth = firstOfMonth(today);
    d_ptr->focusedDate = today;
    d_ptr->createAnimations();
    refreshProperties();
}

CalendarView::~CalendarView()
{
    // Both animations are stopped while the private object still exists, so that no further step
    // reaches a view being torn down.
    d_ptr->monthTransitionAnimation->stop();
    d_ptr->contentTransitionAnimation->stop();
}

QDate CalendarView::selectedDate() const
{
    return d_ptr->selectedDate;
}

QDate CalendarView::visibleMonth() const
{
    return d_ptr->visibleMonth;
}

QDate CalendarView::minDate() const
{
    return d_ptr->minDate;
}

QDate CalendarView::maxDate() const
{
    return d_ptr->maxDate;
}

QLocale CalendarView::locale() const
{
    return QWidget::locale();
}

Qt::DayOfWeek CalendarView::firstDayOfWeek() const
{
    return d_ptr->firstDayOfWeek;
}

CalendarView::CalendarContentLevel CalendarView::contentLevel() const
{
    return d_ptr->contentLevel;
}

bool CalendarView::isFrameVisible() const
{
    return d_ptr->frameVisible;
}

// Both bounds are inclusive, and an unset bound leaves its side open.
bool CalendarView::isDateSelectable(const QDate &date) const
{
    return date.isValid() && (!d_ptr->minDate.isValid() || date >= d_ptr->minDate)
        && (!d_ptr->maxDate.isValid() || date <= d_ptr->maxDate);
}

// A month counts as selectable if at least one of its days is in the range: a minimum of 31 May
// still admits May. A month number outside 1 to 12 makes the date invalid and is refused.
bool CalendarView::isMonthSelectable(int year, int month) const
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return false;
    const QDate last = first.addDays(first.daysInMonth() - 1);
    if (d_ptr->minDate.isValid() && last < d_ptr->minDate)
        return false;
    return !d_ptr->maxDate.isValid() || d_ptr->maxDate >= first;
}

// Applies the same overlap rule to a whole year. Year 0 is refused because QDate cannot represent
// it.
bool CalendarView::isYearSelectable(int year) const
{
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    if (!first.isValid() || !last.isValid())
        return false;
    if (d_ptr->minDate.isValid() && last < d_ptr->minDate)
        return false;
    return !d_ptr->maxDate.isValid() || d_ptr->maxDate >= first;
}

QDate CalendarView::gridStartDate() const
{
    const QDate first = firstOfMonth(d_ptr->visibleMonth);
    if (!first.isValid())
        return {};
    // Steps back to the nearest first day of the week, by 0 to 6 days; adding 7 keeps the
    // remainder from going negative. 1 May 2024 is a Wednesday (3), so with Sunday (7) first the
    // offset is (3 - 7 + 7) % 7 = 3 and the grid starts on 28 April.
    return first.addDays(-((first.dayOfWeek() - d_ptr->firstDayOfWeek + 7) % 7));
}

int CalendarView::yearPageStart(int year)
{
    // Floor division: year -5 belongs to -12 .. -1, not to the page of 0 .. 11. The page of the
    // lowest years starts below the lowest int.
    const qint64 y = year;
    // Adding 11 rounds negative years away from zero: -12 gives page -1, starting at -12, and -13
    // gives page -2, starting at -24. The 64-bit type lets even the lowest int be negated.
    const qint64 page = y >= 0 ? y / 12 : -((-y + 11) / 12);
    return velora::detail::saturatedInt(page * 12);
}

bool CalendarView::dateInGrid(const QDate &date) const
{
    if (!date.isValid())
        return false;
    const qint64 offset = gridStartDate().daysTo(date);
    // The grid is six weeks of seven days, offsets 0 to 41, and includes the days of neighbouring
    // months at its edges.
    return offset >= 0 && offset <= 41;
}

QDate CalendarView::shiftedVisibleMonth(int delta) const
{
    return d_ptr->shiftedVisibleMonthFrom(d_ptr->visibleMonth, delta);
}

// Prefers the selected day, then today, each only if selectable and on the grid. Passing false
// stops there and may return null, which suits repairs; passing true searches on for a starting
// point for keyboard movement.
QDate CalendarView::focusFallbackDate(bool anySelectable) const
{
    if (isDateSelectable(d_ptr->selectedDate) && dateInGrid(d_ptr->selectedDate))
        return d_ptr->selectedDate;
    const QDate today = QDate::currentDate();
    if (isDateSelectable(today) && dateInGrid(today))
        return today;
    if (!anySelectable)
        return {};
    const QDate start = gridStartDate();
    // The first pass accepts only days of the visible month, so that focus does not start on a
    // leading day of the previous one. The second pass accepts those neighbours when the month
    // itself has no selectable day.
    for (int i = 0; i < 42; ++i) {
        const QDate day = start.addDays(i);
        if (day.month() == d_ptr->visibleMonth.month() && day.year() == d_ptr->visibleMonth.year()
            && isDateSelectable(day))
            return day;
    }
    for (int i = 0; i < 42; ++i) {
        const QDate day = start.addDays(i);
        if (isDateSelectable(day))
            return day;
    }
    return {};
}

// A null date clears the selection but leaves the focused day in place. The visible month is not
// moved, so a day outside the grid becomes selected without keeping the focus; activateDate()
// moves the month as well.
void CalendarView::setSelectedDate(QDate date)
{
    const QDate normalized = d_ptr->normalizeDateForRange(date);
    // The clamped value is compared, so asking for 20 May while the maximum, 10 May, is already
    // selected changes nothing and emits nothing.
    if (normalized == d_ptr->selectedDate)
        return;
    d_ptr->selectedDate = normalized;
    if (normalized.isValid())
        d_ptr->focusedDate = normalized;
    d_ptr->focusIndicatorVisible = false;
    d_ptr->repairFocusInGrid();
    refreshProperties();
    update();
    const QPointer<CalendarView> self(this);
    Q_EMIT selectedDateChanged(d_ptr->selectedDate);
    if (self)
        detail::notifyCalendarViewAccessibilitySelection(this);
}

// Any day may be passed: it is reduced to the first of its month and held inside the range. An
// invalid date leads to the current month.
void CalendarView::setVisibleMonth(QDate month)
{
    const QDate bounded = d_ptr->boundedMonthForRange(month);
    if (bounded == d_ptr->visibleMonth)
        return;
    const QDate old = d_ptr->visibleMonth;
    resetWheelGesture();
    // A running transition is finished while visibleMonth still holds the old month, before the
    // next one starts from there.
    d_ptr->finishMonthTransition();
    d_ptr->focusIndicatorVisible = false;
    d_ptr->visibleMonth = bounded;
    d_ptr->startMonthTransition(old, bounded, 0.0, true);
    // Has to follow the assignment of visibleMonth, from which the grid is computed.
    d_ptr->repairFocusInGrid();
    refreshProperties();
    update();
    const QPointer<CalendarView> self(this);
    Q_EMIT visibleMonthChanged(d_ptr->visibleMonth);
    if (self)
        detail::notifyCalendarViewAccessibilityReset(this);
}

void CalendarView::setMinDate(QDate date)
{
    setDateRange(date, d_ptr->maxDate);
}

void CalendarView::setMaxDate(QDate date)
{
    setDateRange(d_ptr->minDate, date);
}

void CalendarView::setDateRange(QDate minDate, QDate maxDate)
{
    if (!minDate.isValid())
        minDate = QDate();
    if (!maxDate.isValid())
        maxDate = QDate();
    // An inverted range collapses onto the minimum: 10 May to 1 May becomes 10 May to 10 May.
    if (minDate.isValid() && maxDate.isValid() && maxDate < minDate)
        maxDate = minDate;
    if (minDate == d_ptr->minDate && maxDate == d_ptr->maxDate)
        return;
    // Both flags are taken before the members are overwritten, and both bounds are stored before
    // the first signal, so a slot sees the complete new range.
    const bool minChanged = minDate != d_ptr->minDate;
    const bool maxChanged = maxDate != d_ptr->maxDate;
    d_ptr->minDate = minDate;
    d_ptr->maxDate = maxDate;
    // Listeners may delete the view from any of the signals below.
    const QPointer<CalendarView> self(this);
    d_ptr->enforceSelectedDateInRange();
    if (!self)
        return;
    // Passing the current month again sends it through the new bounds; it changes only if it now
    // lies outside them.
    setVisibleMonth(d_ptr->visibleMonth);
    if (!self)
        return;
    // The focused day can still be on the grid yet outside the new range, which
    // repairFocusInGrid() does not check.
    if (!isDateSelectable(d_ptr->focusedDate))
        d_ptr->focusedDate = focusFallbackDate(false);
    refreshProperties();
    update();
    if (minChanged)
        Q_EMIT minDateChanged(d_ptr->minDate);
    if (self && maxChanged)
        Q_EMIT maxDateChanged(d_ptr->maxDate);
    if (self)
        detail::notifyCalendarViewAccessibilityReset(this);
}

void CalendarView::setLocale(const QLocale &locale)
{
    if (locale == QWidget::locale())
        return;
    // Only the widget's locale is set here. The resulting LocaleChange event updates labels,
    // numbers and week start in changeEvent(), so a locale inherited from a parent takes the same
    // path.
    QWidget::setLocale(locale);
}

void CalendarView::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    // Cleared before the early return, so setting the day that already applies still detaches it
    // from later locale changes.
    d_ptr->firstDayOfWeekFollowsLocale = false;
    const Qt::DayOfWeek value = validDayOfWeek(day) ? day : QWidget::locale().firstDayOfWeek();
    if (value == d_ptr->firstDayOfWeek)
        return;
    d_ptr->firstDayOfWeek = value;
    d_ptr->repairFocusInGrid();
    refreshProperties();
    update();
    const QPointer<CalendarView> self(this);
    Q_EMIT firstDayOfWeekChanged(value);
    if (self)
        detail::notifyCalendarViewAccessibilityReset(this);
}

void CalendarView::resetFirstDayOfWeek()
{
    // Set even when the day stays the same, so that the next locale change leads again.
    d_ptr->firstDayOfWeekFollowsLocale = true;
    const Qt::DayOfWeek value = QWidget::locale().firstDayOfWeek();
    if (value == d_ptr->firstDayOfWeek)
        return;
    d_ptr->firstDayOfWeek = value;
    d_ptr->repairFocusInGrid();
    refreshProperties();
    update();
    const QPointer<CalendarView> self(this);
    Q_EMIT firstDayOfWeekChanged(value);
    if (self)
        detail::notifyCalendarViewAccessibilityReset(this);
}

void CalendarView::setContentLevel(CalendarContentLevel level)
{
    // Refuses values cast from outside the enumeration, which the switches on the level do not
    // handle.
    if (level != Day && level != Month && level != Year)
        return;
    if (level == d_ptr->contentLevel)
        return;
    const CalendarContentLevel old = d_ptr->contentLevel;
    d_ptr->contentLevel = level;
    resetWheelGesture();
    d_ptr->startContentTransition(old, level);
    // Hovered and pressed cells belong to the level being left and would mean nothing in the new
    // one.
    d_ptr->clearContentInteractionState();
    refreshProperties();
    update();
    const QPointer<CalendarView> self(this);
    Q_EMIT contentLevelChanged(level);
    if (self)
        detail::notifyCalendarViewAccessibilityReset(this);
}

void CalendarView::setFrameVisible(bool visible)
{
    if (visible == d_ptr->frameVisible)
        return;
    d_ptr->frameVisible = visible;
    refreshProperties();
    update();
    Q_EMIT frameVisibleChanged(visible);
}

// Selects the day, shows its month and then reports the activation, in that order, so a slot on
// dateActivated finds the first two done. The report also goes out when the day was already
// selected. Days outside the range are ignored, not clamped.
void CalendarView::activateDate(const QDate &date)
{
    if (!isDateSelectable(date))
        return;
    QPointer<CalendarView> self(this);
    setSelectedDate(date);
    if (!self)
        return;
    setVisibleMonth(firstOfMonth(date));
    if (!self)
        return;
    Q_EMIT dateActivated(date);
}

// The showFocus argument matters only at the Day level; the other two levels move without it.
void CalendarView::navigatePage(int delta, bool showFocus)
{
    if (delta == 0)
        return;
    switch (d_ptr->contentLevel) {
    case Day:
        d_ptr->moveMonth(delta, showFocus);
        break;
    case Month:
        d_ptr->moveYear(delta);
        break;
    case Year:
        d_ptr->moveYearPage(delta);
        break;
    }
}

void CalendarView::moveFocusByDays(int days)
{
    const QDate start = d_ptr->focusedDate.isValid() ? d_ptr->focusedDate : focusFallbackDate(true);
    if (!start.isValid())
        return;
    const int step = days < 0 ? -1 : 1;
    QDate candidate = start.addDays(days);
    // A step that lands outside the range walks on day by day, but never far: a closed range edge
    // keeps the focus where it is.
    for (int tries = 0; tries < 80; ++tries) {
        if (!candidate.isValid())
            return;
        if (isDateSelectable(candidate)) {
            // Stored before the month changes, so that the repair in setVisibleMonth() finds this
            // day on the new grid and keeps it.
            d_ptr->focusedDate = candidate;
            const QPointer<CalendarView> self(this);
            setVisibleMonth(firstOfMonth(candidate));
            if (!self)
                return;
            // Comes after setVisibleMonth(), which hides the indicator when the month changes.
            d_ptr->focusIndicatorVisible = true;
            refreshProperties();
            update();
            detail::notifyCalendarViewAccessibilityFocus(this);
            return;
        }
        candidate = candidate.addDays(step);
    }
}

// Goes up one level at a time and wraps from Year back to Day, so three calls return to the start.
void CalendarView::switchToParentContentLevel()
{
    switch (d_ptr->contentLevel) {
    case Day:
        setContentLevel(Month);
        break;
    case Month:
        setContentLevel(Year);
        break;
    case Year:
        setContentLevel(Day);
        break;
    }
}

// Called on each change of month or level, so that wheel movement gathered on one page does not
// count towards the next.
void CalendarView::resetWheelGesture()
{
    d_ptr->wheelAccumulatedDelta = 0.0;
    d_ptr->wheelLastDirection = 0;
    d_ptr->wheelLastSource = detail::WheelSource::None;
    d_ptr->wheelPageTurned = false;
    d_ptr->wheelLastEventMs = 0;
}

void CalendarView::onThemeUpdated()
{
    if (!d_ptr)
        return;
    // A new font scale resizes the view, which is as large as its text needs.
    d_ptr->measureTextGrowth();
    // setFixedSize() sets both the minimum and the maximum, so both are compared, and an unchanged
    // hint causes no new layout.
    if (const QSize size = sizeHint(); minimumSize() != size || maximumSize() != size)
        setFixedSize(size);
    update();
}

void CalendarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshProperties();
}

void CalendarView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // The header and the grids mirror: the published rectangles are measured again.
        d_ptr->dayRectsSize = QSize();
        d_ptr->contentRectsSize = QSize();
        refreshProperties();
        update();
        return;
    }
    if (event->type() != QEvent::LocaleChange)
        return;
    const QLocale current = QWidget::locale();
    if (current == d_ptr->appliedLocale)
        return;
    d_ptr->appliedLocale = current;
    d_ptr->weekdayLabels = detail::calendarWeekdayLabels(current);
    const QPointer<CalendarView> self(this);
    d_ptr->numberLocale = detail::calendarNumberLocale(current);
    // A day set explicitly survives the change. While following, a switch from US English to
    // German moves the first column from Sunday to Monday. Labels and number format are already
    // updated when this signal is emitted, and localeChanged comes after it.
    if (d_ptr->firstDayOfWeekFollowsLocale && current.firstDayOfWeek() != d_ptr->firstDayOfWeek) {
        d_ptr->firstDayOfWeek = current.firstDayOfWeek();
        Q_EMIT firstDayOfWeekChanged(d_ptr->firstDayOfWeek);
        if (!self)
            return;
    }
    // A new week start shifts the grid by some days, which can push the focused day off it.
    d_ptr->repairFocusInGrid();
    refreshProperties();
    updateGeometry();
    update();
    Q_EMIT localeChanged(current);
    if (self)
        detail::notifyCalendarViewAccessibilityReset(this);
}

} // namespace velora::date_time
