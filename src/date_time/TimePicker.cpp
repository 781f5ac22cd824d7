#include "date_time/TimePicker.h"

#include "date_time/PickerAccessibility_p.h"
#include "date_time/PickerWheel_p.h"
#include "date_time/TimePickerFlyout_p.h"
#include "date_time/TimePicker_p.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>

#include <algorithm>

namespace velora::date_time {

namespace {

constexpr int kMinimumFaceWidth = 242;

bool isField(TimePicker::TimeField field)
{
    return field >= TimePicker::Hour && field <= TimePicker::Period;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

TimePicker::TimePicker(QWidget *parent)
    : Button(parent)
    , d(std::make_unique<TimePickerPrivate>())
{
    detail::ensurePickerAccessibilityFactory();
    d->localeCopy = QWidget::locale();
    d->internalTime = normalizeTime(QTime::currentTime());
    setObjectName(QStringLiteral("TimePicker"));
    setFocusPolicy(Qt::StrongFocus);
    setVeloraStyle(Standard);
    setVeloraSize(StandardSize);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, this, &TimePicker::openPicker);
    onThemeUpdated();
    detail::ensurePickerRootAccessibility(this);
}

TimePicker::~TimePicker()
{
    if (TimePickerFlyout *flyout = d->flyout.data()) {
        d->flyout.clear();
        flyout->setAnimationEnabled(false);
        flyout->close();
        delete flyout;
    }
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
    return isField(field) ? d->placeholders[field] : QString();
}

Qt::Alignment TimePicker::fieldTextAlignment(TimeField field) const
{
    return isField(field) ? d->alignments[field] : Qt::Alignment(Qt::AlignLeft);
}

QString TimePicker::fieldDisplayText(TimeField field) const
{
    if (!isFieldVisible(field))
        return {};
    if (d->selectedTime.isValid())
        return formatField(field, d->selectedTime);
    return d->placeholders[field];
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
        const int next = detail::wrappedPickerValue(index + delta, 0, int(values.size()) - 1);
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
            return QTime(detail::wrappedPickerValue(n.hour() + delta, 0, 23), n.minute());
        const bool pm = n.hour() >= 12;
        const int shown = n.hour() % 12 == 0 ? 12 : n.hour() % 12;
        const int value = detail::wrappedPickerValue(shown + delta, 1, 12);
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
    return field == Hour || field == Minute || (field == Period && d->clock == TwelveHourClock);
}

QList<TimePicker::TimeField> TimePicker::visibleFields() const
{
    QList<TimeField> fields { Hour, Minute };
    if (d->clock == TwelveHourClock)
        fields.append(Period);
    return fields;
}

int TimePicker::preferredFieldWidth(TimeField field) const
{
    if (!isField(field))
        return 80;
    const QFontMetrics metrics(font());
    int widest = metrics.horizontalAdvance(d->placeholders[field]);
    const auto widen
        = [&](const QString &text) { widest = std::max(widest, metrics.horizontalAdvance(text)); };
    switch (field) {
    case Hour:
        for (int hour = 0; hour < 24; ++hour)
            widen(formatField(Hour, QTime(hour, 0)));
        break;
    case Minute:
        for (int minute : minuteValues())
            widen(formatField(Minute, QTime(0, minute)));
        break;
    case Period:
        widen(formatField(Period, QTime(0, 0)));
        widen(formatField(Period, QTime(13, 0)));
        break;
    }
    return std::max(widest + 24, 80);
}

QRect TimePicker::fieldSurfaceRect() const
{
    return QRect(0, 0, width(), std::min(detail::pickerEntryHeight(font()), height()));
}

QList<TimePicker::FieldSegment> TimePicker::fieldSegments() const
{
    const QList<TimeField> fields = visibleFields();
    QList<int> preferred;
    for (TimeField field : fields)
        preferred.append(preferredFieldWidth(field));
    const QList<QRect> rects = detail::pickerFaceSegments(fieldSurfaceRect(), preferred);
    QList<FieldSegment> segments;
    for (qsizetype i = 0; i < rects.size(); ++i)
        segments.append({ fields.at(i), rects.at(i) });
    return segments;
}

QSize TimePicker::sizeHint() const
{
    const QList<TimeField> fields = visibleFields();
    int width = int(fields.size()) - 1;
    for (TimeField field : fields)
        width += preferredFieldWidth(field);
    return QSize(std::max(kMinimumFaceWidth, width), detail::pickerEntryHeight(font()));
}

QSize TimePicker::minimumSizeHint() const
{
    return QSize(kMinimumFaceWidth, detail::pickerEntryHeight(font()));
}

void TimePicker::onThemeUpdated()
{
    Button::onThemeUpdated();
    if (d->flyout)
        d->flyout->onThemeUpdated();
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
        d->flyout->setPendingTime(d->internalTime);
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
        detail::notifyPickerRootValueChanged(this);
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
    detail::notifyPickerRootValueChanged(this);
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
    d->internalTime = normalizeTime(d->internalTime);
    if (d->selectedTime.isValid())
        d->selectedTime = normalizeTime(d->selectedTime);
    const bool selectedChanged = oldSelected != d->selectedTime;
    if (selectedChanged)
        detail::notifyPickerRootValueChanged(this);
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
    if (d->dropDownOpen && d->flyout)
        d->flyout->showForPicker();
    if (self)
        update();
}

void TimePicker::setClockIdentifier(ClockIdentifier clock)
{
    if (clock == d->clock)
        return;
    d->clock = clock;
    if (d->selectedTime.isValid())
        detail::notifyPickerRootValueChanged(this);
    const QPointer<TimePicker> self(this);
    if (d->dropDownOpen && d->flyout)
        d->flyout->showForPicker();
    if (!self)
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
    if (!isField(field) || d->placeholders[field] == text)
        return;
    d->placeholders[field] = text;
    updateGeometry();
    update();
    Q_EMIT placeholderTextChanged(field, text);
}

void TimePicker::setConfirmButtonAccessibleName(const QString &name)
{
    if (d->confirmName == name)
        return;
    d->confirmName = name;
    if (d->flyout)
        d->flyout->refreshActionAccessibility();
    Q_EMIT confirmButtonAccessibleNameChanged(name);
}

void TimePicker::setCancelButtonAccessibleName(const QString &name)
{
    if (d->cancelName == name)
        return;
    d->cancelName = name;
    if (d->flyout)
        d->flyout->refreshActionAccessibility();
    Q_EMIT cancelButtonAccessibleNameChanged(name);
}

void TimePicker::setFieldTextAlignment(TimeField field, Qt::Alignment alignment)
{
    if (!isField(field))
        return;
    const Qt::Alignment normalized
        = detail::normalizedPickerHorizontalAlignment(alignment, d->alignments[field]);
    if (normalized == d->alignments[field])
        return;
    d->alignments[field] = normalized;
    const QPointer<TimePicker> self(this);
    if (d->dropDownOpen && d->flyout)
        d->flyout->showForPicker();
    if (self)
        update();
}

void TimePicker::openPicker()
{
    if (!isEnabled())
        return;
    const QPointer<TimePicker> self(this);
    if (!d->flyout) {
        // A flyout destroyed while open never reported its close.
        setDropDownOpen(false);
        if (!self)
            return;
        d->flyout = new TimePickerFlyout(this);
    }
    d->flyout->showForPicker();
    if (!self)
        return;
    setDropDownOpen(true);
    if (self)
        update();
}

void TimePicker::closePicker()
{
    if (d->flyout)
        d->flyout->cancel();
}

void TimePicker::keyPressEvent(QKeyEvent *event)
{
    if (!d->dropDownOpen && isEnabled() && detail::isPickerOpenKey(event)) {
        event->accept();
        openPicker();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TimePicker::paintEvent(QPaintEvent *event)
{
    // The open flyout's wheels lie over most of the face: a step of a wheel would repaint it beneath.
    const detail::PickerWheelPanel *panel = d->flyout ? d->flyout->panel() : nullptr;
    if (detail::pickerPaintHiddenByWheels(this, event, panel))
        return;
    QPainter painter(this);
    if (!detail::clipToPickerFaceShown(painter, this, event->region(), panel))
        return;
    QList<detail::PickerFaceSegment> segments;
    for (const FieldSegment &segment : fieldSegments())
        segments.append({ segment.rect, fieldDisplayText(segment.field), fieldTextAlignment(segment.field) });
    detail::paintPickerFace(painter, this, *this, fieldSurfaceRect(), segments, isDown());
}

void TimePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void TimePicker::changeEvent(QEvent *event)
{
    Button::changeEvent(event);
    const QPointer<TimePicker> self(this);
    switch (event->type()) {
    case QEvent::FontChange:
        updateGeometry();
        if (d->dropDownOpen && d->flyout)
            d->flyout->refreshLayout();
        update();
        break;
    case QEvent::LocaleChange: {
        const QLocale current = QWidget::locale();
        if (current == d->localeCopy)
            break;
        d->localeCopy = current;
        if (d->dropDownOpen && d->flyout)
            d->flyout->showForPicker();
        if (!self)
            return;
        updateGeometry();
        update();
        if (d->selectedTime.isValid())
            detail::notifyPickerRootValueChanged(this);
        Q_EMIT localeChanged(current);
        break;
    }
    case QEvent::EnabledChange:
        if (!isEnabled())
            closePicker();
        if (self)
            update();
        break;
    default:
        break;
    }
}

void TimePicker::applyPendingTime(const QTime &time)
{
    setSelectedTime(time);
}

void TimePicker::handleFlyoutClosed()
{
    setDropDownOpen(false);
}

void TimePicker::setDropDownOpen(bool open)
{
    if (d->dropDownOpen == open)
        return;
    d->dropDownOpen = open;
    detail::notifyPickerRootPopupChanged(this);
    const QPointer<TimePicker> self(this);
    Q_EMIT dropDownOpenChanged(open);
    if (self)
        update();
}

} // namespace velora::date_time
