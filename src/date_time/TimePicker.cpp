#include "date_time/TimePicker.h"

#include "date_time/PickerWheel_p.h"
#include "date_time/TimePickerFlyout_p.h"
#include "date_time/TimePicker_p.h"

#include <QtGui/QKeyEvent>

#include <algorithm>

namespace velora::date_time {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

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
        texts.append(picker()->formatField(TimePicker::Period, QTime(0, 0)));
        texts.append(picker()->formatField(TimePicker::Period, QTime(13, 0)));
        break;
    }
    return texts;
}

TimePicker::TimePicker(QWidget *parent)
    : Button(parent)
    , d(std::make_unique<TimePickerPrivate>(this))
{
    d->internalTime = normalizeTime(QTime::currentTime());
    connect(this, &QPushButton::clicked, this, &TimePicker::openPicker);
    d->initialize(QStringLiteral("TimePicker"));
}

TimePicker::~TimePicker()
{
    d->destroyFlyout();
}

QTime TimePicker::time() const
{
    return d->selectedTime.isValid() ? d->selectedTime : d->internalTime;
}

QTime TimePicker::selectedTime() const
{
    return d->selectedTime;
}

int TimePicker::minuteIncrement() const
{
    return d->minuteIncrement;
}

TimePicker::ClockIdentifier TimePicker::clockIdentifier() const
{
    return d->clock;
}

bool TimePicker::isDropDownOpen() const
{
    return d->dropDownOpen;
}

bool TimePicker::isOpen() const
{
    return d->dropDownOpen;
}

QLocale TimePicker::locale() const
{
    return QWidget::locale();
}

QString TimePicker::confirmButtonAccessibleName() const
{
    return d->confirmName;
}

QString TimePicker::cancelButtonAccessibleName() const
{
    return d->cancelName;
}

QString TimePicker::placeholderText(TimeField field) const
{
    return d->placeholderText(field);
}

Qt::Alignment TimePicker::fieldTextAlignment(TimeField field) const
{
    return d->fieldTextAlignment(field);
}

QString TimePicker::fieldDisplayText(TimeField field) const
{
    return d->fieldDisplayText(field);
}

QList<int> TimePicker::minuteValues() const
{
    const int step = std::clamp(d->minuteIncrement, 1, 59);
    QList<int> values;
    for (int minute = 0; minute < 60; minute += step)
        values.append(minute);
    return values;
}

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
        const int index = int(values.indexOf(n.minute()));
        const int next = detail::wrappedPickerValue(qint64(index) + delta, 0, int(values.size()) - 1);
        return QTime(n.hour(), values.at(next));
    }
    case Period:
        if (delta == 1 && n.hour() < 12)
            return QTime(n.hour() + 12, n.minute());
        if (delta == -1 && n.hour() >= 12)
            return QTime(n.hour() - 12, n.minute());
        return QTime();
    case Hour: {
        if (d->clock == TwentyFourHourClock)
            return QTime(detail::wrappedPickerValue(qint64(n.hour()) + delta, 0, 23), n.minute());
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
        if (d->clock == TwentyFourHourClock)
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
    return d->isFieldShown(field);
}

QList<TimePicker::TimeField> TimePicker::visibleFields() const
{
    QList<TimeField> fields;
    for (int field : d->visibleFields())
        fields.append(TimeField(field));
    return fields;
}

QRect TimePicker::fieldSurfaceRect() const
{
    return d->faceRect();
}

QList<TimePicker::FieldSegment> TimePicker::fieldSegments() const
{
    QList<FieldSegment> segments;
    for (const auto &[field, rect] : d->faceSegments())
        segments.append({ TimeField(field), rect });
    return segments;
}

QSize TimePicker::sizeHint() const
{
    return d->faceSizeHint();
}

QSize TimePicker::minimumSizeHint() const
{
    return d->minimumFaceSize();
}

void TimePicker::onThemeUpdated()
{
    Button::onThemeUpdated();
    d->onThemeUpdated();
}

void TimePicker::setTime(const QTime &time)
{
    if (!time.isValid())
        return;
    const QTime n = normalizeTime(time);
    if (n == d->internalTime)
        return;
    d->internalTime = n;
    const QPointer<TimePicker> self(this);
    if (!d->selectedTime.isValid()) {
        Q_EMIT timeChanged(n);
        if (!self)
            return;
    }
    if (d->dropDownOpen && d->flyout)
        d->pickerFlyout()->setPendingTime(d->internalTime);
    update();
}

void TimePicker::setSelectedTime(const QTime &time)
{
    if (!time.isValid()) {
        clearSelectedTime();
        return;
    }
    const QTime n = normalizeTime(time);
    const QTime oldEffective = this->time();
    const QTime oldSelected = d->selectedTime;
    d->internalTime = n;
    d->selectedTime = n;
    const QPointer<TimePicker> self(this);
    if (oldSelected != n) {
        d->notifyValueChanged();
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
    if (!d->selectedTime.isValid())
        return;
    d->selectedTime = QTime();
    d->notifyValueChanged();
    const QPointer<TimePicker> self(this);
    Q_EMIT selectedTimeChanged(QTime());
    if (self)
        update();
}

void TimePicker::setMinuteIncrement(int increment)
{
    const int clamped = std::clamp(increment, 1, 59);
    if (clamped == d->minuteIncrement)
        return;
    const QTime oldEffective = time();
    const QTime oldSelected = d->selectedTime;
    d->minuteIncrement = clamped;
    d->invalidateFieldWidths();
    d->internalTime = normalizeTime(d->internalTime);
    if (d->selectedTime.isValid())
        d->selectedTime = normalizeTime(d->selectedTime);
    const bool selectedChanged = oldSelected != d->selectedTime;
    if (selectedChanged)
        d->notifyValueChanged();
    const QPointer<TimePicker> self(this);
    Q_EMIT minuteIncrementChanged(clamped);
    if (!self)
        return;
    if (selectedChanged) {
        Q_EMIT selectedTimeChanged(d->selectedTime);
        if (!self)
            return;
    }
    if (oldEffective != time()) {
        Q_EMIT timeChanged(time());
        if (!self)
            return;
    }
    if (d->refreshOpenFlyout())
        update();
}

void TimePicker::setClockIdentifier(ClockIdentifier clock)
{
    if (clock == d->clock)
        return;
    d->clock = clock;
    d->invalidateFieldWidths();
    if (d->selectedTime.isValid())
        d->notifyValueChanged();
    if (!d->refreshOpenFlyout())
        return;
    updateGeometry();
    update();
    Q_EMIT clockIdentifierChanged(clock);
}

void TimePicker::setLocale(const QLocale &locale)
{
    if (locale != QWidget::locale())
        QWidget::setLocale(locale);
}

void TimePicker::setPlaceholderText(TimeField field, const QString &text)
{
    if (d->setPlaceholderText(field, text))
        Q_EMIT placeholderTextChanged(field, text);
}

void TimePicker::setConfirmButtonAccessibleName(const QString &name)
{
    if (d->setConfirmName(name))
        Q_EMIT confirmButtonAccessibleNameChanged(name);
}

void TimePicker::setCancelButtonAccessibleName(const QString &name)
{
    if (d->setCancelName(name))
        Q_EMIT cancelButtonAccessibleNameChanged(name);
}

void TimePicker::setFieldTextAlignment(TimeField field, Qt::Alignment alignment)
{
    d->setFieldTextAlignment(field, alignment);
}

void TimePicker::openPicker()
{
    d->openPicker();
}

void TimePicker::closePicker()
{
    d->closePicker();
}

void TimePicker::keyPressEvent(QKeyEvent *event)
{
    if (!d->openFromKey(event))
        QPushButton::keyPressEvent(event);
}

void TimePicker::paintEvent(QPaintEvent *event)
{
    d->paintFace(event);
}

void TimePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void TimePicker::changeEvent(QEvent *event)
{
    Button::changeEvent(event);
    if (d->handleChange(event))
        Q_EMIT localeChanged(QWidget::locale());
}

void TimePicker::applyPendingTime(const QTime &time)
{
    setSelectedTime(time);
}

} // namespace velora::date_time
