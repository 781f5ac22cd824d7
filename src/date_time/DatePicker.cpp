/*
 * Keeps a picker's dates, range, formats and field visibility in a private object and turns
 * changes to them into signals, repaints and flyout refreshes. A chosen date is clamped into the
 * range and stored twice, as the selection and as the fallback that `date` reads once the
 * selection is cleared. The formatting and shifting helpers serve both the face and the flyout, so
 * a wheel row and a face segment read alike. Setters write their state before they emit. A slot
 * may delete the picker, so a QPointer or the result of the flyout refresh decides whether the
 * object may still be touched.
 */
#include "date_time/DatePicker.h"

#include "date_time/DatePicker_p.h"
#include "date_time/PickerWheel_p.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

#include <algorithm>

namespace velora::date_time {

namespace {

// Pulls the day back to the last one of the target month, because QDate would be invalid
// otherwise: 31 in February 2024 becomes 29, and in February 2025 it becomes 28. Year and month
// must form a valid date themselves.
QDate withYearMonth(int year, int month, int day)
{
    const int days = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, std::min(day, days));
}

} // namespace

// QT_TRANSLATE_NOOP only marks the strings for extraction and yields the plain literals, so a
// later lookup has to use the same "PickerAccessibility" context.
DatePickerPrivate::DatePickerPrivate(DatePicker *picker)
    : PickerButtonPrivateOf(picker,
        { 296, { 134, 80, 80 }, QT_TRANSLATE_NOOP("PickerAccessibility", "Date picker"),
            QT_TRANSLATE_NOOP("PickerAccessibility", "No date selected") })
{ }

bool DatePickerPrivate::isFieldShown(int field) const
{
    // The field check must come first: it keeps a number outside the three fields from indexing
    // the array.
    return isField(field) && visible[field];
}

bool DatePickerPrivate::hasSelection() const
{
    return selectedDate.isValid();
}

QString DatePickerPrivate::selectedFieldText(int field) const
{
    return picker()->formatField(DatePicker::DateField(field), selectedDate);
}

// Gives sample texts in the current format and locale instead of every possible text. A field
// outside the three yields an empty list.
QStringList DatePickerPrivate::fieldTexts(int field) const
{
    QStringList texts;
    switch (field) {
    case DatePicker::Month:
        // The first day exists in every month, and the month formats read nothing but the month,
        // so the year used here has no effect.
        for (int month = 1; month <= 12; ++month)
            texts.append(picker()->formatField(DatePicker::Month, QDate(2026, month, 1)));
        break;
    case DatePicker::Day:
        // The weekday names differ in length, so all seven are listed beside a two-digit day. The
        // pattern repeats the one in formatField by hand; change both together.
        if (dayFormat == DatePicker::DayIntegerWithAbbreviatedWeekday) {
            const QLocale locale = q->locale();
            for (int weekday = 1; weekday <= 7; ++weekday)
                texts.append(QStringLiteral("31 (%1)").arg(locale.dayName(weekday, QLocale::ShortFormat)));
        } else {
            texts.append(picker()->formatField(DatePicker::Day, QDate(2026, 1, 31)));
        }
        break;
    case DatePicker::Year:
        // In FullYear these read "1", "8888" and "9999", in TwoDigitYear "01", "88" and "99".
        for (int year : { 1, 8888, 9999 })
            texts.append(picker()->formatField(DatePicker::Year, QDate(year, 1, 1)));
        break;
    }
    return texts;
}

DatePicker::DatePicker(QWidget *parent)
    : Button(parent)
    , d_ptr(std::make_unique<DatePickerPrivate>(this))
{
    const QDate today = QDate::currentDate();
    // Both ends have to be set before the fallback is computed, since clampDate reads them and
    // skips an end that is still invalid.
    d_ptr->minimumDate = today.addYears(-100);
    d_ptr->maximumDate = today.addYears(100);
    d_ptr->fallbackDate = clampDate(today);
    connect(this, &QPushButton::clicked, this, &DatePicker::openPicker);
    d_ptr->initialize(QStringLiteral("DatePicker"));
}

DatePicker::~DatePicker()
{
    // The flyout goes while the picker and its private object are still whole; after this body the
    // members and then the base classes are destroyed.
    d_ptr->destroyFlyout();
}

QDate DatePicker::date() const
{
    // The fallback is assigned from clampDate results, which are valid, so callers get a usable
    // date even when nothing is selected.
    return d_ptr->selectedDate.isValid() ? d_ptr->selectedDate : d_ptr->fallbackDate;
}

QDate DatePicker::selectedDate() const
{
    return d_ptr->selectedDate;
}

QDate DatePicker::minimumDate() const
{
    return d_ptr->minimumDate;
}

QDate DatePicker::maximumDate() const
{
    return d_ptr->maximumDate;
}

bool DatePicker::isMonthVisible() const
{
    return d_ptr->visible[Month];
}

bool DatePicker::isDayVisible() const
{
    return d_ptr->visible[Day];
}

bool DatePicker::isYearVisible() const
{
    return d_ptr->visible[Year];
}

DatePicker::MonthFormat DatePicker::monthFormat() const
{
    return d_ptr->monthFormat;
}

DatePicker::DayFormat DatePicker::dayFormat() const
{
    return d_ptr->dayFormat;
}

DatePicker::YearFormat DatePicker::yearFormat() const
{
    return d_ptr->yearFormat;
}

bool DatePicker::isDropDownOpen() const
{
    return d_ptr->dropDownOpen;
}

bool DatePicker::isOpen() const
{
    return d_ptr->dropDownOpen;
}

QLocale DatePicker::locale() const
{
    return QWidget::locale();
}

QString DatePicker::confirmButtonAccessibleName() const
{
    return d_ptr->confirmName;
}

QString DatePicker::cancelButtonAccessibleName() const
{
    return d_ptr->cancelName;
}

QString DatePicker::placeholderText(DateField field) const
{
    return d_ptr->placeholderText(field);
}

Qt::Alignment DatePicker::fieldTextAlignment(DateField field) const
{
    return d_ptr->fieldTextAlignment(field);
}

QString DatePicker::fieldDisplayText(DateField field) const
{
    return d_ptr->fieldDisplayText(field);
}

QDate DatePicker::clampDate(const QDate &date) const
{
    // Today is only a starting point and is clamped like any other date: with a range that ended
    // in 2020, an invalid date gives the maximum.
    QDate result = date.isValid() ? date : QDate::currentDate();
    if (d_ptr->minimumDate.isValid() && result < d_ptr->minimumDate)
        result = d_ptr->minimumDate;
    if (d_ptr->maximumDate.isValid() && result > d_ptr->maximumDate)
        result = d_ptr->maximumDate;
    return result;
}

QDate DatePicker::shiftedDate(const QDate &date, DateField field, int delta) const
{
    // An invalid date starts from today clamped into the range, so the result then depends on the
    // range and the current day as well.
    const QDate start = date.isValid() ? date : clampDate(QDate::currentDate());
    if (delta == 0)
        return start;
    switch (field) {
    case Month: {
        // The sum is formed in 64 bits, so a large delta cannot overflow before it is wrapped.
        // December plus 1 gives January of the same year; the year is not carried.
        const int month = detail::wrappedPickerValue(qint64(start.month()) + delta, 1, 12);
        // 31 January 2024 moved by one month becomes 29 February 2024. Moving back gives 29
        // January, as the original day is not remembered.
        return withYearMonth(std::clamp(start.year(), 1, 9999), month, start.day());
    }
    case Day:
        // Wraps at the length of the start month: 30 April plus 1 is 1 April. Year and month stay
        // as they are, so the day needs no further correction.
        return QDate(start.year(), start.month(),
            detail::wrappedPickerValue(qint64(start.day()) + delta, 1, start.daysInMonth()));
    case Year: {
        // Clamping happens before the cast to int, so the value always fits. 29 February 2024 plus
        // 1 year becomes 28 February 2025 through withYearMonth.
        const int year = int(std::clamp<qint64>(qint64(start.year()) + delta, 1, 9999));
        return withYearMonth(year, start.month(), start.day());
    }
    }
    return start;
}

QString DatePicker::formatField(DateField field, const QDate &date) const
{
    if (!date.isValid())
        return {};
    const QLocale locale = QWidget::locale();
    // Pads with zeros to a width of two, so 5 reads "05" and 12 stays "12".
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    switch (field) {
    case Month:
        switch (d_ptr->monthFormat) {
        case FullMonthName:
            return locale.monthName(date.month(), QLocale::LongFormat);
        case AbbreviatedMonthName:
            return locale.monthName(date.month(), QLocale::ShortFormat);
        case NumericMonth:
            return QString::number(date.month());
        case TwoDigitMonth:
            return twoDigits(date.month());
        }
        // Reached when the stored format names no member; the segment then reads as empty.
        return {};
    case Day:
        switch (d_ptr->dayFormat) {
        case DayInteger:
            return QString::number(date.day());
        case TwoDigitDay:
            return twoDigits(date.day());
        case DayIntegerWithAbbreviatedWeekday:
            // The day fills %1 first; being a plain number, it cannot bring in a marker that the
            // second arg call would replace.
            return QStringLiteral("%1 (%2)")
                .arg(date.day())
                .arg(locale.dayName(date.dayOfWeek(), QLocale::ShortFormat));
        }
        return {};
    case Year:
        switch (d_ptr->yearFormat) {
        case FullYear:
            return QString::number(date.year());
        case TwoDigitYear:
            // The remainder loses its leading zero, which the padding restores: 2005 gives 5 and
            // reads "05", 2000 reads "00".
            return twoDigits(date.year() % 100);
        }
        return {};
    }
    return {};
}

int DatePicker::preferredFieldWidth(DateField field) const
{
    return d_ptr->preferredFieldWidth(field);
}

bool DatePicker::isFieldVisible(DateField field) const
{
    return d_ptr->isFieldShown(field);
}

int DatePicker::visibleFieldCount() const
{
    return int(std::count(d_ptr->visible.begin(), d_ptr->visible.end(), true));
}

QRect DatePicker::fieldSurfaceRect() const
{
    return d_ptr->faceRect();
}

QList<DatePicker::FieldSegment> DatePicker::fieldSegments() const
{
    QList<FieldSegment> segments;
    for (const auto &[field, rect] : d_ptr->faceSegments())
        segments.append({ DateField(field), rect });
    return segments;
}

QSize DatePicker::sizeHint() const
{
    return d_ptr->faceSizeHint();
}

QSize DatePicker::minimumSizeHint() const
{
    return d_ptr->minimumFaceSize();
}

void DatePicker::onThemeUpdated()
{
    Button::onThemeUpdated();
    d_ptr->onThemeUpdated();
}

void DatePicker::setDate(const QDate &date)
{
    // An invalid date has to stop here, because setSelectedDate would take it as a request to
    // clear.
    if (date.isValid())
        setSelectedDate(date);
}

void DatePicker::setSelectedDate(const QDate &date)
{
    if (!date.isValid()) {
        clearSelectedDate();
        return;
    }
    const QDate clamped = clampDate(date);
    const QDate oldSelected = d_ptr->selectedDate;
    // Both old values are read before the write because the two signals are independent. If
    // nothing is selected and `date` already reads today, selecting today emits
    // selectedDateChanged but not dateChanged.
    const QDate oldDate = this->date();
    d_ptr->selectedDate = clamped;
    // The fallback follows each selection, so clearing later leaves `date` unchanged.
    d_ptr->fallbackDate = clamped;
    // Turns null if a slot deletes the picker; after each signal it is tested before any member is
    // used again.
    const QPointer<DatePicker> self(this);
    if (oldSelected != clamped) {
        d_ptr->notifyValueChanged();
        Q_EMIT selectedDateChanged(clamped);
        if (!self)
            return;
    }
    // Reads the date anew, since a slot of the previous signal may have set another one; the
    // signal carries the value current at that moment.
    if (oldDate != this->date()) {
        Q_EMIT dateChanged(this->date());
        if (!self)
            return;
    }
    update();
}

void DatePicker::clearSelectedDate()
{
    if (!d_ptr->selectedDate.isValid())
        return;
    d_ptr->selectedDate = QDate();
    d_ptr->notifyValueChanged();
    const QPointer<DatePicker> self(this);
    Q_EMIT selectedDateChanged(QDate());
    if (self)
        update();
}

void DatePicker::setMinimumDate(const QDate &date)
{
    setDateRange(date, d_ptr->maximumDate);
}

void DatePicker::setMaximumDate(const QDate &date)
{
    setDateRange(d_ptr->minimumDate, date);
}

void DatePicker::setDateRange(const QDate &minimumDate, const QDate &maximumDate)
{
    const QDate minimum = minimumDate.isValid() ? minimumDate : d_ptr->minimumDate;
    QDate maximum = maximumDate.isValid() ? maximumDate : d_ptr->maximumDate;
    // The minimum wins a conflict. With a range of 2020-01-01 to 2020-12-31, setting the minimum
    // to 2021-03-01 moves the maximum there too, and both signals are emitted.
    if (maximum < minimum)
        maximum = minimum;
    if (minimum == d_ptr->minimumDate && maximum == d_ptr->maximumDate)
        return;
    // Compared before the members are overwritten, so that each signal is emitted only for an end
    // that really moved.
    const bool minimumChanged = minimum != d_ptr->minimumDate;
    const bool maximumChanged = maximum != d_ptr->maximumDate;
    const QDate oldDate = date();
    d_ptr->minimumDate = minimum;
    d_ptr->maximumDate = maximum;

    const QPointer<DatePicker> self(this);
    if (minimumChanged) {
        Q_EMIT minimumDateChanged(minimum);
        if (!self)
            return;
    }
    if (maximumChanged) {
        Q_EMIT maximumDateChanged(maximum);
        if (!self)
            return;
    }
    // A selection outside the new range is moved to the nearest end, not cleared. Both ends are
    // already stored, as clampDate needs.
    if (d_ptr->selectedDate.isValid()) {
        const QDate clamped = clampDate(d_ptr->selectedDate);
        if (clamped != d_ptr->selectedDate) {
            d_ptr->selectedDate = clamped;
            d_ptr->fallbackDate = clamped;
            d_ptr->notifyValueChanged();
            Q_EMIT selectedDateChanged(clamped);
            if (!self)
                return;
        }
    } else {
        // Without a selection just the fallback moves, so dateChanged may follow but
        // selectedDateChanged does not. Widening the range later does not bring the earlier
        // fallback back.
        d_ptr->fallbackDate = clampDate(d_ptr->fallbackDate);
    }
    if (oldDate != date()) {
        Q_EMIT dateChanged(date());
        if (!self)
            return;
    }
    // The refresh returns false when the picker did not survive it, so nothing may be touched in
    // that case.
    if (d_ptr->refreshOpenFlyout())
        update();
}

void DatePicker::setFieldVisible(DateField field, bool visible)
{
    // The array is indexed without a check, so the field must be Month, Day or Year, as the three
    // setters below pass.
    if (d_ptr->visible[field] == visible)
        return;
    // Refusing leaves the state unchanged and emits nothing; at least one field stays on the face.
    if (!visible && visibleFieldCount() <= 1)
        return;
    d_ptr->visible[field] = visible;
    if (!d_ptr->refreshOpenFlyout())
        return;
    updateGeometry();
    update();
    if (d_ptr->selectedDate.isValid())
        d_ptr->notifyValueChanged();
    // The signal comes last, so no member is used after a slot that might delete the picker.
    switch (field) {
    case Month:
        Q_EMIT monthVisibleChanged(visible);
        break;
    case Day:
        Q_EMIT dayVisibleChanged(visible);
        break;
    case Year:
        Q_EMIT yearVisibleChanged(visible);
        break;
    }
}

void DatePicker::setMonthVisible(bool visible)
{
    setFieldVisible(Month, visible);
}

void DatePicker::setDayVisible(bool visible)
{
    setFieldVisible(Day, visible);
}

void DatePicker::setYearVisible(bool visible)
{
    setFieldVisible(Year, visible);
}

namespace {

// The shared ritual of the three format setters; returns false when nothing changed or the picker
// did not survive the flyout refresh.
template<typename Format>
bool storeFormat(DatePicker *picker, DatePickerPrivate *d, Format &slot, Format format)
{
    if (slot == format)
        return false;
    slot = format;
    // The widths belong to the old format and have to be dropped before updateGeometry, which
    // makes a layout ask for the size hint again.
    d->invalidateFieldWidths();
    picker->updateGeometry();
    // On false, `slot` may refer into a destroyed object, so neither it nor the picker is used
    // from here on, and the callers skip their signal.
    if (!d->refreshOpenFlyout())
        return false;
    picker->update();
    if (d->selectedDate.isValid())
        d->notifyValueChanged();
    return true;
}

} // namespace

void DatePicker::setMonthFormat(MonthFormat format)
{
    if (storeFormat(this, d_ptr.get(), d_ptr->monthFormat, format))
        Q_EMIT monthFormatChanged(format);
}

void DatePicker::setDayFormat(DayFormat format)
{
    if (storeFormat(this, d_ptr.get(), d_ptr->dayFormat, format))
        Q_EMIT dayFormatChanged(format);
}

void DatePicker::setYearFormat(YearFormat format)
{
    if (storeFormat(this, d_ptr.get(), d_ptr->yearFormat, format))
        Q_EMIT yearFormatChanged(format);
}

void DatePicker::setLocale(const QLocale &locale)
{
    // Emits nothing itself: QWidget::setLocale sends a change event, and changeEvent announces the
    // locale. A locale inherited from the parent widget is thereby announced the same way.
    if (locale != QWidget::locale())
        QWidget::setLocale(locale);
}

void DatePicker::setPlaceholderText(DateField field, const QString &text)
{
    if (d_ptr->setPlaceholderText(field, text))
        Q_EMIT placeholderTextChanged(field, text);
}

void DatePicker::setConfirmButtonAccessibleName(const QString &name)
{
    if (d_ptr->setConfirmName(name))
        Q_EMIT confirmButtonAccessibleNameChanged(name);
}

void DatePicker::setCancelButtonAccessibleName(const QString &name)
{
    if (d_ptr->setCancelName(name))
        Q_EMIT cancelButtonAccessibleNameChanged(name);
}

void DatePicker::setFieldTextAlignment(DateField field, Qt::Alignment alignment)
{
    d_ptr->setFieldTextAlignment(field, alignment);
}

void DatePicker::openPicker()
{
    d_ptr->openPicker();
}

void DatePicker::closePicker()
{
    d_ptr->closePicker();
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    // A key taken by openFromKey is not passed on, so QPushButton cannot turn the same press into
    // a click as well.
    if (!d_ptr->openFromKey(event))
        QPushButton::keyPressEvent(event);
}

void DatePicker::paintEvent(QPaintEvent *event)
{
    d_ptr->paintFace(event);
}

void DatePicker::changeEvent(QEvent *event)
{
    Button::changeEvent(event);
    if (d_ptr->handleChange(event))
        Q_EMIT localeChanged(QWidget::locale());
}

void DatePicker::applyPendingDate(const QDate &date)
{
    // Confirming takes the same path as a call from outside, with clamping and signals. Confirming
    // an untouched flyout while nothing is selected therefore selects the fallback date.
    setSelectedDate(date);
}

} // namespace velora::date_time
