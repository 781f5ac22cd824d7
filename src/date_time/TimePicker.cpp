/*
 * Keeps a time of day in two values, the committed selection and an internal time that stands in
 * while nothing is selected, and turns both into the texts of the hour, minute and period fields.
 * A time that is set passes through normalizeTime() before it is stored, so the stored minutes
 * always lie on the grid minuteValues() builds. Clicks and opening keys lead to openPicker(); a
 * pending time comes back through applyPendingTime() and takes the same path as setSelectedTime().
 * Setters store the whole new state first and emit afterwards, and they watch for slots that
 * delete the picker.
 */
#include "date_time/TimePicker.h"

#include "date_time/PickerWheel_p.h"
#include "date_time/TimePickerFlyout_p.h"
#include "date_time/TimePicker_p.h"

#include <QtGui/QKeyEvent>

#include <algorithm>

namespace velora::date_time {

namespace {

// Pads with a zero, so 7 gives "07". The plain %1 keeps the digits independent of the locale; %L1
// would localize them.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// QT_TRANSLATE_NOOP only marks the two texts for extraction; they are passed on untranslated.
TimePickerPrivate::TimePickerPrivate(TimePicker *picker)
    : PickerButtonPrivateOf(picker,
        { 242, { 80, 80, 80 }, QT_TRANSLATE_NOOP("PickerAccessibility", "Time picker"),
            QT_TRANSLATE_NOOP("PickerAccessibility", "No time selected") })
{ }

bool TimePickerPrivate::isFieldShown(int field) const
{
    return field == TimePicker::Hour || field == TimePicker::Minute
        || (field == TimePicker::Period && clock == TimePicker::TwelveHourClock);
}

bool TimePickerPrivate::hasSelection() const
{
    return selectedTime.isValid();
}

QString TimePickerPrivate::selectedFieldText(int field) const
{
    return picker()->formatField(TimePicker::TimeField(field), selectedTime);
}

// Lists the texts a field can take. The result depends on the clock and the minute increment,
// which is why the setters of both call invalidateFieldWidths().
QStringList TimePickerPrivate::fieldTexts(int field) const
{
    QStringList texts;
    switch (field) {
    case TimePicker::Hour:
        for (int hour = 0; hour < 24; ++hour)
            texts.append(picker()->formatField(TimePicker::Hour, QTime(hour, 0)));
        break;
    case TimePicker::Minute:
        for (int minute : picker()->minuteValues())
            texts.append(picker()->formatField(TimePicker::Minute, QTime(0, minute)));
        break;
    case TimePicker::Period:
        // One hour from each side of noon is enough to get both period texts.
        texts.append(picker()->formatField(TimePicker::Period, QTime(0, 0)));
        texts.append(picker()->formatField(TimePicker::Period, QTime(13, 0)));
        break;
    }
    return texts;
}

TimePicker::TimePicker(QWidget *parent)
    : Button(parent)
    , d_ptr(std::make_unique<TimePickerPrivate>(this))
{
    // normalizeTime() reads the minute increment through d_ptr, so this can run only once the
    // private object is in place.
    d_ptr->internalTime = normalizeTime(QTime::currentTime());
    connect(this, &QPushButton::clicked, this, &TimePicker::openPicker);
    d_ptr->initialize(QStringLiteral("TimePicker"));
}

TimePicker::~TimePicker()
{
    // The flyout goes first, while d_ptr still exists; members are destroyed only after this body.
    d_ptr->destroyFlyout();
}

QTime TimePicker::time() const
{
    return d_ptr->selectedTime.isValid() ? d_ptr->selectedTime : d_ptr->internalTime;
}

QTime TimePicker::selectedTime() const
{
    return d_ptr->selectedTime;
}

int TimePicker::minuteIncrement() const
{
    return d_ptr->minuteIncrement;
}

TimePicker::ClockIdentifier TimePicker::clockIdentifier() const
{
    return d_ptr->clock;
}

bool TimePicker::isDropDownOpen() const
{
    return d_ptr->dropDownOpen;
}

bool TimePicker::isOpen() const
{
    return d_ptr->dropDownOpen;
}

QLocale TimePicker::locale() const
{
    return QWidget::locale();
}

QString TimePicker::confirmButtonAccessibleName() const
{
    return d_ptr->confirmName;
}

QString TimePicker::cancelButtonAccessibleName() const
{
    return d_ptr->cancelName;
}

QString TimePicker::placeholderText(TimeField field) const
{
    return d_ptr->placeholderText(field);
}

Qt::Alignment TimePicker::fieldTextAlignment(TimeField field) const
{
    return d_ptr->fieldTextAlignment(field);
}

QString TimePicker::fieldDisplayText(TimeField field) const
{
    return d_ptr->fieldDisplayText(field);
}

QList<int> TimePicker::minuteValues() const
{
    // The clamp also keeps the loop finite, since a step of 0 would never reach 60. The list
    // always starts at 0 and may end unevenly: a step of 25 gives 0, 25, 50.
    const int step = std::clamp(d_ptr->minuteIncrement, 1, 59);
    QList<int> values;
    for (int minute = 0; minute < 60; minute += step)
        values.append(minute);
    return values;
}

// Picks the nearest value within the same hour. With a step of 15, minute 53 becomes 45, because
// 60 is not a candidate.
int TimePicker::snappedMinute(int minute) const
{
    const int m = std::clamp(minute, 0, 59);
    int best = 0;
    for (int value : minuteValues()) {
        // Values ascend, so "<=" lets the larger value win a tie.
        if (std::abs(value - m) <= std::abs(best - m))
            best = value;
    }
    return best;
}

// Drops seconds and milliseconds along with the snapping. An invalid time yields the current time,
// so callers that must keep "nothing selected" have to test validity first.
QTime TimePicker::normalizeTime(const QTime &time) const
{
    const QTime base = time.isValid() ? time : QTime::currentTime();
    return QTime(base.hour(), snappedMinute(base.minute()));
}

QTime TimePicker::shiftedTime(const QTime &time, TimeField field, int delta) const
{
    const QTime n = normalizeTime(time.isValid() ? time : this->time());
    if (delta == 0)
        return n;
    switch (field) {
    case Minute: {
        const QList<int> values = minuteValues();
        // Always found, because n was snapped to this same list. With a step of 15, 45 shifted by
        // 1 goes from index 3 to 4, wraps to 0 and gives minute 0 with the hour unchanged.
        const int index = int(values.indexOf(n.minute()));
        const int next = detail::wrappedPickerValue(qint64(index) + delta, 0, int(values.size()) - 1);
        return QTime(n.hour(), values.at(next));
    }
    // The period does not loop: only +1 from AM and -1 from PM succeed. Any other shift returns an
    // invalid time, which callers must expect.
    case Period:
        if (delta == 1 && n.hour() < 12)
            return QTime(n.hour() + 12, n.minute());
        if (delta == -1 && n.hour() >= 12)
            return QTime(n.hour() - 12, n.minute());
        return QTime();
    case Hour: {
        if (d_ptr->clock == TwentyFourHourClock)
            return QTime(detail::wrappedPickerValue(qint64(n.hour()) + delta, 0, 23), n.minute());
        // Turns within the twelve shown hours and keeps the period. 23:00 shows 11; one step up
        // gives 12, which maps to 0 plus 12, so noon and not midnight. From 12 a further step
        // wraps to 1.
        const bool pm = n.hour() >= 12;
        const int shown = n.hour() % 12 == 0 ? 12 : n.hour() % 12;
        const int value = detail::wrappedPickerValue(qint64(shown) + delta, 1, 12);
        const int hour = (value == 12 ? 0 : value) + (pm ? 12 : 0);
        return QTime(hour, n.minute());
    }
    }
    return n;
}

QString TimePicker::formatField(TimeField field, const QTime &time) const
{
    if (!time.isValid())
        return {};
    switch (field) {
    case Hour:
        if (d_ptr->clock == TwentyFourHourClock)
            return twoDigits(time.hour());
        return QString::number(time.hour() % 12 == 0 ? 12 : time.hour() % 12);
    case Minute:
        return twoDigits(time.minute());
    case Period:
        return time.hour() < 12 ? QWidget::locale().amText() : QWidget::locale().pmText();
    }
    return {};
}

bool TimePicker::isFieldVisible(TimeField field) const
{
    return d_ptr->isFieldShown(field);
}

QList<TimePicker::TimeField> TimePicker::visibleFields() const
{
    QList<TimeField> fields;
    for (int field : d_ptr->visibleFields())
        fields.append(TimeField(field));
    return fields;
}

QRect TimePicker::fieldSurfaceRect() const
{
    return d_ptr->faceRect();
}

QList<TimePicker::FieldSegment> TimePicker::fieldSegments() const
{
    QList<FieldSegment> segments;
    for (const auto &[field, rect] : d_ptr->faceSegments())
        segments.append({ TimeField(field), rect });
    return segments;
}

QSize TimePicker::sizeHint() const
{
    return d_ptr->faceSizeHint();
}

QSize TimePicker::minimumSizeHint() const
{
    return d_ptr->minimumFaceSize();
}

void TimePicker::onThemeUpdated()
{
    Button::onThemeUpdated();
    d_ptr->onThemeUpdated();
}

void TimePicker::setTime(const QTime &time)
{
    if (!time.isValid())
        return;
    const QTime n = normalizeTime(time);
    // Compares the snapped time: with a step of 15, setting 10:07 over 10:00 changes nothing.
    if (n == d_ptr->internalTime)
        return;
    d_ptr->internalTime = n;
    const QPointer<TimePicker> self(this);
    // While a time is selected, time() reads that one, so a new internal time is no change to
    // report.
    if (!d_ptr->selectedTime.isValid()) {
        Q_EMIT timeChanged(n);
        if (!self)
            return;
    }
    // Checked after the signal, as a slot may have closed the flyout.
    if (d_ptr->dropDownOpen && d_ptr->flyout)
        d_ptr->pickerFlyout()->setPendingTime(d_ptr->internalTime);
    update();
}

void TimePicker::setSelectedTime(const QTime &time)
{
    if (!time.isValid()) {
        clearSelectedTime();
        return;
    }
    const QTime n = normalizeTime(time);
    // Taken before the writes below, since time() reads both stored values. Selecting a time equal
    // to the internal one emits selectedTimeChanged but not timeChanged.
    const QTime oldEffective = this->time();
    const QTime oldSelected = d_ptr->selectedTime;
    d_ptr->internalTime = n;
    d_ptr->selectedTime = n;
    // A slot may delete the picker; after each signal this pointer tells whether members can still
    // be touched.
    const QPointer<TimePicker> self(this);
    if (oldSelected != n) {
        d_ptr->notifyValueChanged();
        Q_EMIT selectedTimeChanged(n);
        if (!self)
            return;
    }
    if (oldEffective != n) {
        Q_EMIT timeChanged(n);
        if (!self)
            return;
    }
    update();
}

void TimePicker::clearSelectedTime()
{
    if (!d_ptr->selectedTime.isValid())
        return;
    d_ptr->selectedTime = QTime();
    d_ptr->notifyValueChanged();
    const QPointer<TimePicker> self(this);
    Q_EMIT selectedTimeChanged(QTime());
    if (self)
        update();
}

void TimePicker::setMinuteIncrement(int increment)
{
    const int clamped = std::clamp(increment, 1, 59);
    if (clamped == d_ptr->minuteIncrement)
        return;
    const QTime oldEffective = time();
    const QTime oldSelected = d_ptr->selectedTime;
    // Must precede the normalizing below, which snaps to the stored increment. Going from 1 to 15
    // moves a selected 10:50 to 10:45, and both times are settled before the first signal.
    d_ptr->minuteIncrement = clamped;
    d_ptr->invalidateFieldWidths();
    d_ptr->internalTime = normalizeTime(d_ptr->internalTime);
    // Without this test normalizeTime() would turn an empty selection into the current time.
    if (d_ptr->selectedTime.isValid())
        d_ptr->selectedTime = normalizeTime(d_ptr->selectedTime);
    const bool selectedChanged = oldSelected != d_ptr->selectedTime;
    if (selectedChanged)
        d_ptr->notifyValueChanged();
    const QPointer<TimePicker> self(this);
    Q_EMIT minuteIncrementChanged(clamped);
    if (!self)
        return;
    if (selectedChanged) {
        Q_EMIT selectedTimeChanged(d_ptr->selectedTime);
        if (!self)
            return;
    }
    if (oldEffective != time()) {
        Q_EMIT timeChanged(time());
        if (!self)
            return;
    }
    if (d_ptr->refreshOpenFlyout())
        update();
}

void TimePicker::setClockIdentifier(ClockIdentifier clock)
{
    if (clock == d_ptr->clock)
        return;
    d_ptr->clock = clock;
    d_ptr->invalidateFieldWidths();
    // The stored time stays the same, but its texts do not: 13:05 shows hour 1 on one clock and 13
    // on the other.
    if (d_ptr->selectedTime.isValid())
        d_ptr->notifyValueChanged();
    // When this returns false the picker is not touched again, and no signal follows.
    if (!d_ptr->refreshOpenFlyout())
        return;
    updateGeometry();
    update();
    Q_EMIT clockIdentifierChanged(clock);
}

// Emits nothing itself: QWidget reports the change as an event, and changeEvent() emits
// localeChanged. That path also covers a locale inherited from the parent.
void TimePicker::setLocale(const QLocale &locale)
{
    if (locale != QWidget::locale())
        QWidget::setLocale(locale);
}

void TimePicker::setPlaceholderText(TimeField field, const QString &text)
{
    if (d_ptr->setPlaceholderText(field, text))
        Q_EMIT placeholderTextChanged(field, text);
}

void TimePicker::setConfirmButtonAccessibleName(const QString &name)
{
    if (d_ptr->setConfirmName(name))
        Q_EMIT confirmButtonAccessibleNameChanged(name);
}

void TimePicker::setCancelButtonAccessibleName(const QString &name)
{
    if (d_ptr->setCancelName(name))
        Q_EMIT cancelButtonAccessibleNameChanged(name);
}

void TimePicker::setFieldTextAlignment(TimeField field, Qt::Alignment alignment)
{
    d_ptr->setFieldTextAlignment(field, alignment);
}

void TimePicker::openPicker()
{
    d_ptr->openPicker();
}

void TimePicker::closePicker()
{
    d_ptr->closePicker();
}

void TimePicker::keyPressEvent(QKeyEvent *event)
{
    // Keys that do not open the flyout go straight to QPushButton, passing over Button's own
    // handler.
    if (!d_ptr->openFromKey(event))
        QPushButton::keyPressEvent(event);
}

void TimePicker::paintEvent(QPaintEvent *event)
{
    // No base class paints here; the face comes from paintFace() alone.
    d_ptr->paintFace(event);
}

void TimePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void TimePicker::changeEvent(QEvent *event)
{
    Button::changeEvent(event);
    if (d_ptr->handleChange(event))
        Q_EMIT localeChanged(QWidget::locale());
}

void TimePicker::applyPendingTime(const QTime &time)
{
    setSelectedTime(time);
}

} // namespace velora::date_time
