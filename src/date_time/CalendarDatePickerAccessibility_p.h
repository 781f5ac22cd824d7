#pragma once

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

/*
    The calendar date picker is presented as a button named by what names it (the application, or the
    caption of the form row it stands in) and valued by the date it shows, which is also heard in its
    description: a date is no name, and a label that names the control must not be lost to it. Without
    any name of its own it is named by the whole text it shows, so that it is never heard unnamed.
*/
namespace velora::date_time::detail {

/// Installs the factory once and makes sure \a picker is presented by it, also when Qt cached another
/// interface for it while its button part was being built.
void ensureCalendarDatePickerAccessibility(QWidget *picker);

/// The text the picker's date is heard by: its display text while a date is set, else empty.
QString calendarDatePickerValueText(const QWidget *picker);

/// Tells a reader that the shown text changed: as a name change while the text is the name, else as a
/// value change carrying the new date and the change of the description that holds it.
void notifyCalendarDatePickerTextChanged(QWidget *picker);

} // namespace velora::date_time::detail
