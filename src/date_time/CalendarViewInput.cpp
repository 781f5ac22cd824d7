/*
 * Turns mouse, keyboard and wheel input on the calendar into page turns, level changes and day
 * activation. The hit tests map a point to a button, day, month or year, with a fixed "none" value
 * for a miss; hover and press handling store those results in the private object, where painting
 * reads them. A press records its target, and the release acts only when it lands on the same one.
 * Wheel events run through a gesture state of source, direction, time, distance and a page-turned
 * flag, which keeps one continuous swipe to one page.
 */
#include "date_time/CalendarView.h"

#include "core/LogicalItemAccessibleAdapter_p.h"
#include "date_time/CalendarViewAccessibility_p.h"
#include "date_time/CalendarView_p.h"
#include "scrolling/ScrollingClock_p.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>

#include <cmath>

namespace velora::date_time {

namespace {

// One step of an ordinary mouse wheel in angleDelta units. Pixel deltas are summed against the
// same number, so a touchpad swipe has to cover 120 pixels.
constexpr double kNotch = 120.0;
// A pause longer than this, in milliseconds, makes the next event start a new gesture.
constexpr qint64 kWheelGapMs = 120;
// The longer pause allowed to a pixel stream that has already turned a page and keeps its
// direction, so that its thinning tail is not taken for a second swipe.
constexpr qint64 kPixelTurnedGapMs = 220;

} // namespace

// ---- Hit testing ------------------------------------------------------------------------------------

QRect CalendarViewPrivate::navigationButtonAt(const QPoint &pos) const
{
    // The rectangle doubles as the button's identity: hover and press state store it, and painting
    // and release compare it with the current button rectangles.
    if (q->previousButtonRect().contains(pos))
        return q->previousButtonRect();
    if (q->nextButtonRect().contains(pos))
        return q->nextButtonRect();
    return {};
}

// The gate for every cell hit. During a month slide the cells are drawn away from their resting
// rectangles, so a hit would name the wrong one and is refused. The position passes through
// unchanged, and out is written only on success.
bool CalendarViewPrivate::adjustedTransitionHitPosition(
    const QPoint &pos, const QRect &area, QPoint *out) const
{
    if (!area.contains(pos) || monthTransitionActive())
        return false;
    *out = pos;
    return true;
}

QDate CalendarView::dateAt(const QPoint &pos) const
{
    QPoint p;
    if (!d_ptr->adjustedTransitionHitPosition(pos, gridRect(), &p))
        return {};
    // Rows grow with the day numbers at larger font scales.
    const int row = (p.y() - gridRect().top()) / cellRect(0, 0).height();
    // The row follows from a division because rows are equally high, but columns may differ by a
    // pixel and are mirrored right to left, so they are tested one by one. With the grid at 88 and
    // rows of 44, y = 200 gives row 2; column 3 there is the grid's first day plus 17.
    for (int column = 0; column < 7; ++column) {
        if (cellRect(row, column).contains(p))
            return gridStartDate().addDays(row * 7 + column);
    }
    return {};
}

int CalendarViewPrivate::contentCellIndexAt(const QPoint &pos) const
{
    QPoint p;
    if (!adjustedTransitionHitPosition(pos, q->contentRect(), &p))
        return -1;
    // Three columns by four rows, counted row by row: index 7 is row 2, column 1.
    for (int i = 0; i < 12; ++i) {
        if (q->contentCellRect(i / 3, i % 3).contains(p))
            return i;
    }
    return -1;
}

int CalendarViewPrivate::monthAt(const QPoint &pos) const
{
    const int index = contentCellIndexAt(pos);
    if (index < 0)
        return -1;
    // Index 0 is January. A month outside the selectable range counts as a miss, so it can be
    // neither hovered nor pressed.
    return q->isMonthSelectable(visibleMonth.year(), index + 1) ? index + 1 : -1;
}

int CalendarViewPrivate::yearAt(const QPoint &pos) const
{
    const int index = contentCellIndexAt(pos);
    if (index < 0)
        return 0;
    // The same page start as in paintYearContent, so that the year hit is the year drawn. Zero can
    // mean "none" because QDate has no year 0.
    const int year = CalendarView::yearPageStart(visibleMonth.year()) + index;
    return q->isYearSelectable(year) ? year : 0;
}

// ---- Hover ------------------------------------------------------------------------------------------

bool CalendarViewPrivate::updateHoverStateAt(const QPoint &pos)
{
    // Only the current level's cells are tested; the other levels get their "none" values, which
    // also clears a hover left over from before a level change.
    const QDate date = contentLevel == Day ? q->dateAt(pos) : QDate();
    const QRect nav = navigationButtonAt(pos);
    const bool title = q->titleButtonRect().contains(pos);
    const int month = contentLevel == Month ? monthAt(pos) : -1;
    const int year = contentLevel == Year ? yearAt(pos) : 0;
    if (date == hoveredDate && nav == hoveredNavButtonRect && title == titleButtonHovered
        && month == hoveredMonth && year == hoveredYear)
        return false;
    hoveredDate = date;
    hoveredNavButtonRect = nav;
    titleButtonHovered = title;
    hoveredMonth = month;
    hoveredYear = year;
    return true;
}

// These values must equal what updateHoverStateAt stores for a miss, or its comparison would
// report a change where there is none.
void CalendarViewPrivate::clearHoverState()
{
    hoveredDate = QDate();
    hoveredNavButtonRect = QRect();
    titleButtonHovered = false;
    hoveredMonth = -1;
    hoveredYear = 0;
}

void CalendarViewPrivate::refreshHoverFromCursor()
{
    // The content can change under a resting pointer, which sends no move event, so the position
    // is asked for. A pointer outside the view leaves the hover state alone.
    const QPoint p = q->mapFromGlobal(QCursor::pos());
    if (q->rect().contains(p) && updateHoverStateAt(p))
        q->update();
}

void CalendarView::mouseMoveEvent(QMouseEvent *event)
{
    if (d_ptr->updateHoverStateAt(event->position().toPoint()))
        update();
    QWidget::mouseMoveEvent(event);
}

void CalendarView::leaveEvent(QEvent *event)
{
    d_ptr->clearHoverState();
    update();
    QWidget::leaveEvent(event);
}

// ---- Press and release ------------------------------------------------------------------------------

void CalendarView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (previousButtonRect().contains(p) || nextButtonRect().contains(p)) {
        d_ptr->pressedNavButtonRect = d_ptr->navigationButtonAt(p);
        update();
        event->accept();
        return;
    }
    if (titleButtonRect().contains(p)) {
        d_ptr->titleButtonPressed = true;
        update();
        event->accept();
        return;
    }
    if (d_ptr->contentLevel == Day) {
        const QDate date = dateAt(p);
        if (isDateSelectable(date)) {
            // Read before setFocus: a view that gains the focus here announces the day from
            // focusInEvent, so only one that already had it needs the notification below.
            const bool hadFocus = hasFocus();
            d_ptr->focusIndicatorVisible = false;
            d_ptr->pressedDate = date;
            // Set before setFocus, since focusInEvent replaces an invalid focused day with a
            // fallback.
            d_ptr->focusedDate = date;
            refreshProperties();
            setFocus(Qt::MouseFocusReason);
            update();
            if (hadFocus)
                detail::notifyCalendarViewAccessibilityFocus(this);
            event->accept();
            return;
        }
    }
    if (d_ptr->contentLevel == Month) {
        const int month = d_ptr->monthAt(p);
        if (month > 0) {
            d_ptr->pressedMonth = month;
            update();
            event->accept();
            return;
        }
    }
    if (d_ptr->contentLevel == Year) {
        const int year = d_ptr->yearAt(p);
        if (year != 0) {
            d_ptr->pressedYear = year;
            update();
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void CalendarView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (d_ptr->pressedNavButtonRect.isValid()) {
        // Cleared before navigating, so that a repaint caused by the page turn no longer shows the
        // button pressed. If the view was resized since the press, the rectangle matches neither
        // button and nothing happens.
        const QRect pressed = std::exchange(d_ptr->pressedNavButtonRect, QRect());
        if (pressed == previousButtonRect() && pressed.contains(p)) {
            navigatePage(-1, false);
            event->accept();
            return;
        }
        if (pressed == nextButtonRect() && pressed.contains(p)) {
            navigatePage(1, false);
            event->accept();
            return;
        }
        update();
    }
    if (d_ptr->titleButtonPressed) {
        d_ptr->titleButtonPressed = false;
        if (titleButtonRect().contains(p)) {
            switchToParentContentLevel();
            event->accept();
            return;
        }
        update();
    }
    if (d_ptr->pressedDate.isValid()) {
        const QDate pressed = std::exchange(d_ptr->pressedDate, QDate());
        if (dateAt(p) == pressed && isDateSelectable(pressed)) {
            // Accepted first, because neither the event nor the view is used once activateDate has
            // returned.
            event->accept();
            activateDate(pressed);
            return;
        }
        update();
    }
    if (d_ptr->pressedMonth > 0) {
        const int pressed = std::exchange(d_ptr->pressedMonth, -1);
        if (d_ptr->monthAt(p) == pressed) {
            // Changing the month can run connected code that destroys the view; the pointer is
            // then null and the level is left alone.
            const QPointer<CalendarView> self(this);
            setVisibleMonth(QDate(d_ptr->visibleMonth.year(), pressed, 1));
            if (self)
                setContentLevel(Day);
            event->accept();
            return;
        }
        update();
    }
    if (d_ptr->pressedYear != 0) {
        const int pressed = std::exchange(d_ptr->pressedYear, 0);
        if (d_ptr->yearAt(p) == pressed) {
            const QPointer<CalendarView> self(this);
            // The month is kept and day 1 exists in each: pressing 2027 while March 2020 is shown
            // leads to 1 March 2027, then to that year's months.
            setVisibleMonth(QDate(pressed, d_ptr->visibleMonth.month(), 1));
            if (self)
                setContentLevel(Month);
            event->accept();
            return;
        }
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- Keyboard and focus -----------------------------------------------------------------------------

void CalendarView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        activateDate(d_ptr->focusedDate);
        return;
    // The arrows move by what they show: right to left, the next day stands at the left.
    case Qt::Key_Left:
        moveFocusByDays(isRightToLeft() ? 1 : -1);
        break;
    case Qt::Key_Right:
        moveFocusByDays(isRightToLeft() ? -1 : 1);
        break;
    case Qt::Key_Up:
        moveFocusByDays(-7);
        break;
    case Qt::Key_Down:
        moveFocusByDays(7);
        break;
    case Qt::Key_PageUp:
        // The second argument is true for the keyboard only; the buttons and the wheel pass false.
        navigatePage(-1, true);
        break;
    case Qt::Key_PageDown:
        navigatePage(1, true);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CalendarView::focusInEvent(QFocusEvent *event)
{
    // Any selectable day in view rather than none, so that the focus shows where it arrived.
    if (!d_ptr->focusedDate.isValid())
        d_ptr->focusedDate = focusFallbackDate(true);
    refreshProperties();
    update();
    // The day after Qt's focus event for the table itself, so that the day is what a screen reader
    // hears last.
    accessibility::detail::notifyAccessibilityFocusedPartLater(this);
    QWidget::focusInEvent(event);
}

void CalendarView::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

// ---- Wheel ------------------------------------------------------------------------------------------

void CalendarView::wheelEvent(QWheelEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Over the header the base class ignores the event, so a surrounding scroll area can still
    // scroll.
    if (!contentRect().contains(p)) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();

    using detail::WheelSource;
    switch (event->phase()) {
    case Qt::ScrollBegin:
        resetWheelGesture();
        // Set after the reset, so that the updates which follow do not look like a change of
        // source.
        d_ptr->wheelLastSource = WheelSource::Phased;
        return;
    case Qt::ScrollEnd:
        resetWheelGesture();
        return;
    case Qt::ScrollMomentum:
        // Momentum is swallowed: the inertia after the fingers lift turns no further page.
        return;
    default:
        break;
    }

    WheelSource source = WheelSource::None;
    double delta = 0.0;
    if (event->phase() == Qt::NoScrollPhase) {
        if (!event->pixelDelta().isNull()) {
            source = WheelSource::Pixel;
            delta = event->pixelDelta().y();
        } else if (!event->angleDelta().isNull()) {
            source = WheelSource::Wheel;
            delta = event->angleDelta().y();
        }
    } else {
        source = WheelSource::Phased;
        if (!event->pixelDelta().isNull())
            delta = event->pixelDelta().y();
        else if (!event->angleDelta().isNull())
            delta = event->angleDelta().y();
        else
            source = WheelSource::None;
    }
    // A purely horizontal movement has no vertical delta and leaves here without touching the
    // gesture.
    if (source == WheelSource::None || std::abs(delta) <= 1e-12)
        return;

    const int direction = delta > 0 ? -1 : 1;
    const double magnitude = std::abs(delta);
    // A monotonic clock: a wall-clock jump would end or prolong a gesture at random.
    const qint64 now = scrolling::detail::scrollingClockNow();
    const qint64 gap = d_ptr->wheelLastEventMs != 0 ? now - d_ptr->wheelLastEventMs : 0;
    const bool reversed = d_ptr->wheelLastDirection != 0 && d_ptr->wheelLastDirection != direction;
    const bool otherSource = d_ptr->wheelLastSource != WheelSource::None && d_ptr->wheelLastSource != source;

    auto record = [&] {
        d_ptr->wheelLastDirection = direction;
        d_ptr->wheelLastSource = source;
        d_ptr->wheelLastEventMs = now;
    };
    // The page turn's own month change resets the gesture; the turn must still count as this
    // gesture's page, or a swipe without a running slide would turn a page per 120 units.
    auto turnPage = [&] {
        const QPointer<CalendarView> self(this);
        navigatePage(direction, false);
        if (!self)
            return;
        record();
        d_ptr->wheelAccumulatedDelta = 0.0;
        d_ptr->wheelPageTurned = true;
    };

    if (d_ptr->contentTransitionActive() || d_ptr->monthTransitionActive()) {
        // Dropped without being recorded, so the gesture keeps the direction of its page turn
        // while the slide runs.
        if (d_ptr->wheelPageTurned && reversed)
            return;
        if (!d_ptr->wheelPageTurned
            && (d_ptr->wheelLastEventMs == 0 || otherSource || reversed
                || (source != WheelSource::Phased && gap > kWheelGapMs)))
            resetWheelGesture();
        record();
        d_ptr->wheelAccumulatedDelta = 0.0;
        // Movement during a transition is spent, not saved up: the rest of the swipe must not turn
        // another page when the slide ends.
        d_ptr->wheelPageTurned = true;
        return;
    }

    if (source == WheelSource::Wheel && magnitude >= kNotch) {
        // A full notch is a gesture of its own and turns one page, also when a single event
        // reports 240.
        resetWheelGesture();
        turnPage();
        return;
    }

    // A negative limit means no time limit: a phased gesture ends with its scroll phase, however
    // long the fingers rest.
    qint64 limit = -1;
    if (source == WheelSource::Wheel)
        limit = kWheelGapMs;
    else if (source == WheelSource::Pixel)
        limit = d_ptr->wheelPageTurned && !reversed ? kPixelTurnedGapMs : kWheelGapMs;
    if (d_ptr->wheelLastEventMs == 0 || otherSource || (limit >= 0 && gap > limit)
        || (!d_ptr->wheelPageTurned && reversed))
        resetWheelGesture();
    record();
    if (d_ptr->wheelPageTurned)
        return;
    // Deltas of 50, 50 and 30 add up to 130 and turn the page at the third event; the surplus 10
    // is dropped.
    d_ptr->wheelAccumulatedDelta += magnitude;
    if (d_ptr->wheelAccumulatedDelta >= kNotch)
        turnPage();
}

} // namespace velora::date_time
