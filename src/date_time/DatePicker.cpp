#include "date_time/DatePicker.h"

#include "date_time/DatePickerFlyout_p.h"
#include "date_time/DatePicker_p.h"
#include "date_time/PickerAccessibility_p.h"
#include "date_time/PickerWheel_p.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>

#include <algorithm>

namespace velora::date_time {

namespace {

constexpr int kMinimumFaceWidth = 296;

bool isField(DatePicker::DateField field)
{
    return field >= DatePicker::Month && field <= DatePicker::Year;
}

QDate withYearMonth(int year, int month, int day)
{
    const int days = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, std::min(day, days));
}

int measuredFieldWidth(const DatePicker &picker, const DatePickerPrivate &d, DatePicker::DateField field)
{
    const QFontMetrics metrics(picker.font());
    int widest = metrics.horizontalAdvance(d.placeholders[field]);
    const auto widen
        = [&](const QString &text) { widest = std::max(widest, metrics.horizontalAdvance(text)); };
    switch (field) {
    case DatePicker::Month:
        for (int month = 1; month <= 12; ++month)
            widen(picker.formatField(DatePicker::Month, QDate(2026, month, 1)));
        return std::max(widest + 24, 134);
    case DatePicker::Day:
        if (d.dayFormat == DatePicker::DayIntegerWithAbbreviatedWeekday) {
            const QLocale locale = picker.locale();
            for (int weekday = 1; weekday <= 7; ++weekday)
                widen(QStringLiteral("31 (%1)").arg(locale.dayName(weekday, QLocale::ShortFormat)));
        } else {
            widen(picker.formatField(DatePicker::Day, QDate(2026, 1, 31)));
        }
        return std::max(widest + 24, 80);
    case DatePicker::Year:
        for (int year : { 1, 8888, 9999 })
            widen(picker.formatField(DatePicker::Year, QDate(year, 1, 1)));
        return std::max(widest + 24, 80);
    }
    return 80;
}

} // namespace

DatePicker::DatePicker(QWidget *parent)
    : Button(parent)
    , d(std::make_unique<DatePickerPrivate>())
{
    const QDate today = QDate::currentDate();
    d->minimumDate = today.addYears(-100);
    d->maximumDate = today.addYears(100);
    d->fallbackDate = clampDate(today);
    d->localeCopy = QWidget::locale();
    detail::ensurePickerAccessibilityFactory();
    setObjectName(QStringLiteral("DatePicker"));
    setFocusPolicy(Qt::StrongFocus);
    setVeloraStyle(Standard);
    setVeloraSize(StandardSize);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, this, &DatePicker::openPicker);
    onThemeUpdated();
    detail::ensurePickerRootAccessibility(this);
}

DatePicker::~DatePicker()
{
    if (DatePickerFlyout *flyout = d->flyout.data()) {
        d->flyout.clear();
        flyout->setAnimationEnabled(false);
        flyout->close();
        delete flyout;
    }
}

QDate DatePicker::date() const
{
    return d->selectedDate.isValid() ? d->selectedDate : d->fallbackDate;
}

QDate DatePicker::selectedDate() const
{
    return d->selectedDate;
}

QDate DatePicker::minimumDate() const
{
    return d->minimumDate;
}

QDate DatePicker::maximumDate() const
{
    return d->maximumDate;
}

bool DatePicker::isMonthVisible() const
{
    return d->visible[Month];
}

bool DatePicker::isDayVisible() const
{
    return d->visible[Day];
}

bool DatePicker::isYearVisible() const
{
    return d->visible[Year];
}

DatePicker::MonthFormat DatePicker::monthFormat() const
{
    return d->monthFormat;
}

DatePicker::DayFormat DatePicker::dayFormat() const
{
    return d->dayFormat;
}

DatePicker::YearFormat DatePicker::yearFormat() const
{
    return d->yearFormat;
}

bool DatePicker::isDropDownOpen() const
{
    return d->dropDownOpen;
}

bool DatePicker::isOpen() const
{
    return d->dropDownOpen;
}

QLocale DatePicker::locale() const
{
    return QWidget::locale();
}

QString DatePicker::confirmButtonAccessibleName() const
{
    return d->confirmName;
}

QString DatePicker::cancelButtonAccessibleName() const
{
    return d->cancelName;
}

QString DatePicker::placeholderText(DateField field) const
{
    return isField(field) ? d->placeholders[field] : QString();
}

Qt::Alignment DatePicker::fieldTextAlignment(DateField field) const
{
    return isField(field) ? d->alignments[field] : Qt::Alignment(Qt::AlignLeft);
}

QString DatePicker::fieldDisplayText(DateField field) const
{
    if (!isFieldVisible(field))
        return {};
    if (!d->selectedDate.isValid())
        return d->placeholders[field];
    return formatField(field, d->selectedDate);
}

QDate DatePicker::clampDate(const QDate &date) const
{
    QDate result = date.isValid() ? date : QDate::currentDate();
    if (d->minimumDate.isValid() && result < d->minimumDate)
        result = d->minimumDate;
    if (d->maximumDate.isValid() && result > d->maximumDate)
        result = d->maximumDate;
    return result;
}

QDate DatePicker::shiftedDate(const QDate &date, DateField field, int delta) const
{
    const QDate start = date.isValid() ? date : clampDate(QDate::currentDate());
    if (delta == 0)
        return start;
    switch (field) {
    case Month: {
        const int month = detail::wrappedPickerValue(start.month() + delta, 1, 12);
        return withYearMonth(std::clamp(start.year(), 1, 9999), month, start.day());
    }
    case Day:
        return QDate(start.year(), start.month(),
            detail::wrappedPickerValue(start.day() + delta, 1, start.daysInMonth()));
    case Year: {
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
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    switch (field) {
    case Month:
        switch (d->monthFormat) {
        case FullMonthName:
            return locale.monthName(date.month(), QLocale::LongFormat);
        case AbbreviatedMonthName:
            return locale.monthName(date.month(), QLocale::ShortFormat);
        case NumericMonth:
            return QString::number(date.month());
        case TwoDigitMonth:
            return twoDigits(date.month());
        }
        return {};
    case Day:
        switch (d->dayFormat) {
        case DayInteger:
            return QString::number(date.day());
        case TwoDigitDay:
            return twoDigits(date.day());
        case DayIntegerWithAbbreviatedWeekday:
            return QStringLiteral("%1 (%2)")
                .arg(date.day())
                .arg(locale.dayName(date.dayOfWeek(), QLocale::ShortFormat));
        }
        return {};
    case Year:
        switch (d->yearFormat) {
        case FullYear:
            return QString::number(date.year());
        case TwoDigitYear:
            return twoDigits(date.year() % 100);
        }
        return {};
    }
    return {};
}

int DatePicker::preferredFieldWidth(DateField field) const
{
    if (!isField(field))
        return 80;
    // Measuring shapes up to sixteen texts, and every paint, layout and opening of the flyout asks; the
    // widths stay until the font, the locale, a format or a placeholder changes.
    int &width = d->preferredWidths[field];
    if (width < 0)
        width = measuredFieldWidth(*this, *d, field);
    return width;
}

bool DatePicker::isFieldVisible(DateField field) const
{
    return isField(field) && d->visible[field];
}

int DatePicker::visibleFieldCount() const
{
    return int(std::count(d->visible.begin(), d->visible.end(), true));
}

QRect DatePicker::fieldSurfaceRect() const
{
    return QRect(0, 0, width(), std::min(detail::pickerEntryHeight(font()), height()));
}

QList<DatePicker::FieldSegment> DatePicker::fieldSegments() const
{
    QList<DateField> fields;
    QList<int> preferred;
    for (DateField field : { Month, Day, Year }) {
        if (d->visible[field]) {
            fields.append(field);
            preferred.append(preferredFieldWidth(field));
        }
    }
    const QList<QRect> rects = detail::pickerFaceSegments(fieldSurfaceRect(), preferred);
    QList<FieldSegment> segments;
    for (qsizetype i = 0; i < rects.size(); ++i)
        segments.append({ fields.at(i), rects.at(i) });
    return segments;
}

QSize DatePicker::sizeHint() const
{
    int width = 0;
    for (DateField field : { Month, Day, Year }) {
        if (d->visible[field])
            width += preferredFieldWidth(field);
    }
    width += std::max(visibleFieldCount() - 1, 0);
    return QSize(std::max(kMinimumFaceWidth, width), detail::pickerEntryHeight(font()));
}

QSize DatePicker::minimumSizeHint() const
{
    return QSize(kMinimumFaceWidth, detail::pickerEntryHeight(font()));
}

void DatePicker::onThemeUpdated()
{
    Button::onThemeUpdated();
    if (d->flyout)
        d->flyout->onThemeUpdated();
}

void DatePicker::setDate(const QDate &date)
{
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
    const QDate oldSelected = d->selectedDate;
    const QDate oldDate = this->date();
    d->selectedDate = clamped;
    d->fallbackDate = clamped;
    const QPointer<DatePicker> self(this);
    if (oldSelected != clamped) {
        detail::notifyPickerRootValueChanged(this);
        Q_EMIT selectedDateChanged(clamped);
        if (!self)
            return;
    }
    if (oldDate != this->date()) {
        Q_EMIT dateChanged(this->date());
        if (!self)
            return;
    }
    update();
}

void DatePicker::clearSelectedDate()
{
    if (!d->selectedDate.isValid())
        return;
    d->selectedDate = QDate();
    detail::notifyPickerRootValueChanged(this);
    const QPointer<DatePicker> self(this);
    Q_EMIT selectedDateChanged(QDate());
    if (self)
        update();
}

void DatePicker::setMinimumDate(const QDate &date)
{
    setDateRange(date, d->maximumDate);
}

void DatePicker::setMaximumDate(const QDate &date)
{
    setDateRange(d->minimumDate, date);
}

void DatePicker::setDateRange(const QDate &minimumDate, const QDate &maximumDate)
{
    const QDate minimum = minimumDate.isValid() ? minimumDate : d->minimumDate;
    QDate maximum = maximumDate.isValid() ? maximumDate : d->maximumDate;
    if (maximum < minimum)
        maximum = minimum;
    if (minimum == d->minimumDate && maximum == d->maximumDate)
        return;
    const bool minimumChanged = minimum != d->minimumDate;
    const bool maximumChanged = maximum != d->maximumDate;
    const QDate oldDate = date();
    d->minimumDate = minimum;
    d->maximumDate = maximum;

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
    if (d->selectedDate.isValid()) {
        const QDate clamped = clampDate(d->selectedDate);
        if (clamped != d->selectedDate) {
            d->selectedDate = clamped;
            d->fallbackDate = clamped;
            detail::notifyPickerRootValueChanged(this);
            Q_EMIT selectedDateChanged(clamped);
            if (!self)
                return;
        }
    } else {
        d->fallbackDate = clampDate(d->fallbackDate);
    }
    if (oldDate != date()) {
        Q_EMIT dateChanged(date());
        if (!self)
            return;
    }
    if (d->dropDownOpen && d->flyout)
        d->flyout->showForPicker();
    if (self)
        update();
}

void DatePicker::setFieldVisible(DateField field, bool visible)
{
    if (d->visible[field] == visible)
        return;
    if (!visible && visibleFieldCount() <= 1)
        return;
    d->visible[field] = visible;
    const QPointer<DatePicker> self(this);
    if (d->dropDownOpen && d->flyout)
        d->flyout->showForPicker();
    if (!self)
        return;
    updateGeometry();
    update();
    if (d->selectedDate.isValid())
        detail::notifyPickerRootValueChanged(this);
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
    d->preferredWidths.fill(-1);
    const QPointer<DatePicker> self(picker);
    picker->updateGeometry();
    if (d->dropDownOpen && d->flyout)
        d->flyout->showForPicker();
    if (!self)
        return false;
    picker->update();
    if (d->selectedDate.isValid())
        detail::notifyPickerRootValueChanged(picker);
    return true;
}

} // namespace

void DatePicker::setMonthFormat(MonthFormat format)
{
    if (storeFormat(this, d.get(), d->monthFormat, format))
        Q_EMIT monthFormatChanged(format);
}

void DatePicker::setDayFormat(DayFormat format)
{
    if (storeFormat(this, d.get(), d->dayFormat, format))
        Q_EMIT dayFormatChanged(format);
}

void DatePicker::setYearFormat(YearFormat format)
{
    if (storeFormat(this, d.get(), d->yearFormat, format))
        Q_EMIT yearFormatChanged(format);
}

void DatePicker::setLocale(const QLocale &locale)
{
    if (locale != QWidget::locale())
        QWidget::setLocale(locale);
}

void DatePicker::setPlaceholderText(DateField field, const QString &text)
{
    if (!isField(field) || d->placeholders[field] == text)
        return;
    d->placeholders[field] = text;
    d->preferredWidths.fill(-1);
    updateGeometry();
    update();
    Q_EMIT placeholderTextChanged(field, text);
}

void DatePicker::setConfirmButtonAccessibleName(const QString &name)
{
    if (d->confirmName == name)
        return;
    d->confirmName = name;
    if (d->flyout)
        d->flyout->refreshActionAccessibility();
    Q_EMIT confirmButtonAccessibleNameChanged(name);
}

void DatePicker::setCancelButtonAccessibleName(const QString &name)
{
    if (d->cancelName == name)
        return;
    d->cancelName = name;
    if (d->flyout)
        d->flyout->refreshActionAccessibility();
    Q_EMIT cancelButtonAccessibleNameChanged(name);
}

void DatePicker::setFieldTextAlignment(DateField field, Qt::Alignment alignment)
{
    if (!isField(field))
        return;
    const Qt::Alignment normalized
        = detail::normalizedPickerHorizontalAlignment(alignment, d->alignments[field]);
    if (normalized == d->alignments[field])
        return;
    d->alignments[field] = normalized;
    const QPointer<DatePicker> self(this);
    if (d->dropDownOpen && d->flyout)
        d->flyout->showForPicker();
    if (self)
        update();
}

void DatePicker::openPicker()
{
    if (!isEnabled() || visibleFieldCount() == 0)
        return;
    const QPointer<DatePicker> self(this);
    if (!d->flyout) {
        // A flyout destroyed while open never reported its close.
        setDropDownOpen(false);
        if (!self)
            return;
        d->flyout = new DatePickerFlyout(this);
    }
    d->flyout->showForPicker();
    if (!self)
        return;
    setDropDownOpen(true);
    if (self)
        update();
}

void DatePicker::closePicker()
{
    if (d->flyout)
        d->flyout->cancel();
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    if (!d->dropDownOpen && isEnabled() && detail::isPickerOpenKey(event)) {
        event->accept();
        openPicker();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void DatePicker::paintEvent(QPaintEvent *event)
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

void DatePicker::changeEvent(QEvent *event)
{
    Button::changeEvent(event);
    const QPointer<DatePicker> self(this);
    switch (event->type()) {
    case QEvent::FontChange:
        d->preferredWidths.fill(-1);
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
        d->preferredWidths.fill(-1);
        if (d->dropDownOpen && d->flyout)
            d->flyout->showForPicker();
        if (!self)
            return;
        updateGeometry();
        if (d->selectedDate.isValid())
            detail::notifyPickerRootValueChanged(this);
        update();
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

void DatePicker::applyPendingDate(const QDate &date)
{
    setSelectedDate(date);
}

void DatePicker::handleFlyoutClosed()
{
    setDropDownOpen(false);
}

void DatePicker::setDropDownOpen(bool open)
{
    if (d->dropDownOpen == open)
        return;
    d->dropDownOpen = open;
    detail::notifyPickerRootPopupChanged(this);
    const QPointer<DatePicker> self(this);
    Q_EMIT dropDownOpenChanged(open);
    if (self)
        update();
}

DatePickerFlyout *DatePicker::flyout() const
{
    return d->flyout.data();
}

} // namespace velora::date_time
