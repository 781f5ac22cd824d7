#pragma once

#include "dialogs_flyouts/Flyout.h"

#include <QtCore/QPointer>

namespace velora::date_time {

class CalendarDatePicker;
class CalendarView;

/*!
    The calendar flyout of a CalendarDatePicker: a 16 px shadow margin around a card that keeps a
    4 px margin around the calendar. It opens below its picker, or above when the card does not fit
    below and there is more room above, and stays 4 px inside the window's overlay surface.
*/
class CalendarDatePickerPopup : public dialogs_flyouts::Flyout
{
    Q_OBJECT

public:
    CalendarDatePickerPopup(CalendarDatePicker *picker, QWidget *parent);
    ~CalendarDatePickerPopup() override;

    CalendarDatePicker *picker() const;
    CalendarView *calendarView() const;
    /// Sizes the popup around the calendar's fixed size and places the calendar in the card.
    void layoutCalendar();
    /// Moves an open popup to its placement and brings it to the front.
    void reposition();

    void onThemeUpdated() override;

protected:
    QPoint computePosition() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// Tab and Backtab stay with the calendar while the flyout is open, as in the date and time
    /// pickers' flyouts: Escape or a choice closes it and gives the focus back.
    bool focusNextPrevChild(bool next) override;

private:
    QPointer<CalendarDatePicker> m_picker;
    CalendarView *const m_calendar;
};

} // namespace velora::date_time
