#include "date_time/TimePickerFlyout_p.h"

#include "date_time/PickerAccessibility_p.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

#include <algorithm>
#include <cmath>

namespace velora::date_time {

namespace {

constexpr int kShadowMargin = 16;

QString pickerText(const char *source)
{
    return QCoreApplication::translate("PickerAccessibility", source);
}

} // namespace

TimePickerFlyout::TimePickerFlyout(TimePicker *picker)
    : Flyout(picker)
    , m_picker(picker)
{
    setObjectName(QStringLiteral("TimePickerFlyout"));
    setAnimationEnabled(false);
    setPlacement(Flyout::Auto);
    setAnchorOffset(4);
    setModal(false);
    setDim(false);
    setClosePolicy(ClosePolicy(CloseOnPressOutside) | CloseOnEscape);

    m_panel = new detail::PickerWheelPanel(QStringLiteral("TimePickerFlyoutPanel"), 242, this);
    m_hourColumn = new TimePickerColumn(this, TimePicker::Hour, m_panel);
    m_hourColumn->setObjectName(QStringLiteral("TimePickerHourColumn"));
    m_minuteColumn = new TimePickerColumn(this, TimePicker::Minute, m_panel);
    m_minuteColumn->setObjectName(QStringLiteral("TimePickerMinuteColumn"));
    m_periodColumn = new TimePickerColumn(this, TimePicker::Period, m_panel);
    m_periodColumn->setObjectName(QStringLiteral("TimePickerPeriodColumn"));
    m_panel->setColumns({ m_hourColumn, m_minuteColumn, m_periodColumn });
    m_panel->initializeActions(
        QStringLiteral("TimePickerConfirmButton"), QStringLiteral("TimePickerCancelButton"),
        [this] { commit(); }, [this] { cancel(); });
    refreshActionAccessibility();

    connect(this, &Popup::closed, this, [this] {
        if (m_picker)
            m_picker->handleFlyoutClosed();
    });
}

TimePickerFlyout::~TimePickerFlyout() = default;

TimePickerColumn *TimePickerFlyout::column(TimePicker::TimeField field) const
{
    switch (field) {
    case TimePicker::Hour:
        return m_hourColumn;
    case TimePicker::Minute:
        return m_minuteColumn;
    case TimePicker::Period:
        return m_periodColumn;
    }
    return nullptr;
}

int TimePickerFlyout::minuteIncrement() const
{
    return m_picker ? m_picker->minuteIncrement() : 1;
}

bool TimePickerFlyout::twentyFourHour() const
{
    return m_picker && m_picker->clockIdentifier() == TimePicker::TwentyFourHourClock;
}

void TimePickerFlyout::refreshActionAccessibility()
{
    const QString confirm = m_picker && !m_picker->confirmButtonAccessibleName().isEmpty()
        ? m_picker->confirmButtonAccessibleName()
        : pickerText("Confirm time");
    const QString cancel = m_picker && !m_picker->cancelButtonAccessibleName().isEmpty()
        ? m_picker->cancelButtonAccessibleName()
        : pickerText("Cancel");
    m_panel->setActionAccessibleNames(confirm, cancel);
}

void TimePickerFlyout::showForPicker()
{
    if (!m_picker)
        return;
    setPendingTime(m_picker->time());
    refreshLayout();
    const QPointer<TimePickerFlyout> self(this);
    if (isOpen() || isVisible()) {
        show();
        raise();
        setFocus(Qt::PopupFocusReason);
    } else {
        showAt(m_picker);
        if (!self)
            return;
    }
    if (detail::PickerWheelColumn *first = m_panel->firstVisibleColumn())
        first->setFocus(Qt::PopupFocusReason);
}

void TimePickerFlyout::setPendingTime(const QTime &time)
{
    if (!m_picker)
        return;
    const QTime next = m_picker->normalizeTime(time.isValid() ? time : m_picker->time());
    if (next == m_pendingTime)
        return;
    const QTime old = m_pendingTime;
    m_pendingTime = next;
    updateColumns();
    notifyColumnValueChanges(old, next);
}

void TimePickerFlyout::refreshLayout()
{
    if (!m_picker)
        return;
    const QList<TimePicker::TimeField> fields = visibleFields();
    QList<int> widths;
    QList<bool> visible;
    for (TimePicker::TimeField field : { TimePicker::Hour, TimePicker::Minute, TimePicker::Period }) {
        widths.append(preferredColumnWidth(field));
        visible.append(fields.contains(field));
    }
    m_panel->configureColumns(m_picker->font(), visible, widths);
    const QSize size = m_panel->sizeHint();
    setFixedSize(size.width() + 2 * kShadowMargin, size.height() + 2 * kShadowMargin);
    m_panel->setGeometry(kShadowMargin, kShadowMargin, size.width(), size.height());
    setAnchor(m_picker);
    if (isOpen() || isVisible())
        move(computePosition());
}

void TimePickerFlyout::commit()
{
    const QPointer<TimePickerFlyout> self(this);
    if (m_picker && m_pendingTime.isValid()) {
        // A slot of the picker's signals may delete the picker, and this flyout with it.
        m_picker->applyPendingTime(m_pendingTime);
        if (!self)
            return;
    }
    close();
}

void TimePickerFlyout::cancel()
{
    close();
}

void TimePickerFlyout::updateColumns()
{
    // Only the wheels change with the pending value, and mostly only the one that moved; repainting the
    // panel or the card would repaint the card's shadow under them on every step.
    m_panel->updateChangedColumns();
}

QTime TimePickerFlyout::shifted(TimePicker::TimeField field, int delta) const
{
    return m_picker ? m_picker->shiftedTime(m_pendingTime, field, delta) : QTime();
}

bool TimePickerFlyout::canShift(TimePicker::TimeField field, int delta) const
{
    const QTime target = shifted(field, delta);
    return target.isValid() && target != m_pendingTime;
}

void TimePickerFlyout::shiftField(TimePicker::TimeField field, int delta)
{
    if (!m_picker || delta == 0)
        return;
    const QTime target = shifted(field, delta);
    if (!target.isValid() || target == m_pendingTime)
        return;
    const QTime old = m_pendingTime;
    m_pendingTime = target;
    updateColumns();
    notifyColumnValueChanges(old, target);
}

QString TimePickerFlyout::displayText(TimePicker::TimeField field, const QTime &time) const
{
    return m_picker ? m_picker->formatField(field, time) : QString();
}

Qt::Alignment TimePickerFlyout::textAlignment(TimePicker::TimeField field) const
{
    return m_picker ? m_picker->fieldTextAlignment(field) : Qt::Alignment(Qt::AlignLeft);
}

int TimePickerFlyout::preferredColumnWidth(TimePicker::TimeField field) const
{
    return m_picker ? m_picker->preferredFieldWidth(field) : 80;
}

QList<TimePicker::TimeField> TimePickerFlyout::visibleFields() const
{
    return m_picker ? m_picker->visibleFields() : QList<TimePicker::TimeField>();
}

bool TimePickerFlyout::isFirstVisibleField(TimePicker::TimeField field) const
{
    const QList<TimePicker::TimeField> fields = visibleFields();
    return !fields.isEmpty() && fields.first() == field;
}

bool TimePickerFlyout::isLastVisibleField(TimePicker::TimeField field) const
{
    const QList<TimePicker::TimeField> fields = visibleFields();
    return !fields.isEmpty() && fields.last() == field;
}

void TimePickerFlyout::notifyColumnValueChanges(const QTime &before, const QTime &after)
{
    if (!m_panel || before == after)
        return;
    if (before.hour() != after.hour())
        detail::notifyPickerColumnValueChanged(m_hourColumn);
    if (before.minute() != after.minute())
        detail::notifyPickerColumnValueChanged(m_minuteColumn);
    if ((before.hour() < 12) != (after.hour() < 12))
        detail::notifyPickerColumnValueChanged(m_periodColumn);
}

void TimePickerFlyout::onThemeUpdated()
{
    applyPopupTheme();
    if (m_panel)
        m_panel->refreshTheme();
}

QPoint TimePickerFlyout::computePosition() const
{
    if (!m_picker || !m_panel || !m_picker->window())
        return Flyout::computePosition();
    return detail::pickerFlyoutPosition(m_picker, m_panel, size(), clampToWindow());
}

void TimePickerFlyout::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        commit();
        return;
    case Qt::Key_Escape:
        event->accept();
        cancel();
        return;
    default:
        Flyout::keyPressEvent(event);
    }
}

// --- TimePickerColumn -------------------------------------------------------------------------------

TimePickerColumn::TimePickerColumn(TimePickerFlyout *flyout, TimePicker::TimeField field, QWidget *parent)
    : PickerWheelColumn(82, parent)
    , m_flyout(flyout)
    , m_field(field)
{
    refreshProperties();
}

bool TimePickerColumn::canShiftBy(int delta) const
{
    return m_flyout && m_flyout->canShift(m_field, delta);
}

void TimePickerColumn::shiftBy(int delta)
{
    if (m_flyout)
        m_flyout->shiftField(m_field, delta);
}

void TimePickerColumn::commitPickerValue()
{
    if (m_flyout)
        m_flyout->commit();
}

void TimePickerColumn::cancelPickerValue()
{
    if (m_flyout)
        m_flyout->cancel();
}

QString TimePickerColumn::displayTextForOffset(int offset) const
{
    return m_flyout ? m_flyout->displayText(m_field, m_flyout->shifted(m_field, offset)) : QString();
}

bool TimePickerColumn::isRowSelectable(int offset) const
{
    return canShiftBy(offset);
}

bool TimePickerColumn::isRowTextEnabled(int offset) const
{
    return offset == 0 || canShiftBy(offset);
}

Qt::Alignment TimePickerColumn::columnTextAlignment() const
{
    return m_flyout ? m_flyout->textAlignment(m_field) : Qt::Alignment(Qt::AlignLeft);
}

bool TimePickerColumn::isFirstVisibleColumn() const
{
    return m_flyout && m_flyout->isFirstVisibleField(m_field);
}

bool TimePickerColumn::isLastVisibleColumn() const
{
    return m_flyout && m_flyout->isLastVisibleField(m_field);
}

int TimePickerColumn::visibleItemCountProperty() const
{
    return m_field == TimePicker::Period ? 2 : 7;
}

bool TimePickerColumn::refreshPropertiesOnFocus() const
{
    return true;
}

QString TimePickerColumn::pickerColumnName() const
{
    switch (m_field) {
    case TimePicker::Hour:
        return pickerText("Hour");
    case TimePicker::Minute:
        return pickerText("Minute");
    case TimePicker::Period:
        return pickerText("Period");
    }
    return {};
}

QString TimePickerColumn::pickerColumnValueText() const
{
    return m_flyout ? m_flyout->displayText(m_field, m_flyout->pendingTime()) : QString();
}

QVariant TimePickerColumn::pickerColumnCurrentValue() const
{
    if (!m_flyout || !m_flyout->pendingTime().isValid())
        return {};
    const QTime pending = m_flyout->pendingTime();
    switch (m_field) {
    case TimePicker::Hour:
        if (m_flyout->twentyFourHour())
            return pending.hour();
        return pending.hour() % 12 == 0 ? 12 : pending.hour() % 12;
    case TimePicker::Minute:
        return pending.minute();
    case TimePicker::Period:
        return pending.hour() < 12 ? 0 : 1;
    }
    return {};
}

QVariant TimePickerColumn::pickerColumnMinimumValue() const
{
    if (m_field == TimePicker::Hour)
        return m_flyout && m_flyout->twentyFourHour() ? 0 : 1;
    return 0;
}

QVariant TimePickerColumn::pickerColumnMaximumValue() const
{
    switch (m_field) {
    case TimePicker::Hour:
        return m_flyout && m_flyout->twentyFourHour() ? 23 : 12;
    case TimePicker::Minute: {
        const int step = m_flyout ? m_flyout->minuteIncrement() : 1;
        return 59 - (59 % step);
    }
    case TimePicker::Period:
        return 1;
    }
    return {};
}

QVariant TimePickerColumn::pickerColumnStepSize() const
{
    if (m_field == TimePicker::Minute)
        return m_flyout ? m_flyout->minuteIncrement() : 1;
    return 1;
}

void TimePickerColumn::pickerColumnSetValue(const QVariant &value)
{
    bool ok = false;
    const int requested = value.toInt(&ok);
    const QVariant currentValue = pickerColumnCurrentValue();
    if (!m_flyout || !ok || !currentValue.isValid())
        return;
    const int current = currentValue.toInt();
    const int maximum = pickerColumnMaximumValue().toInt();
    const int target = std::clamp(requested, pickerColumnMinimumValue().toInt(), maximum);
    if (target == current)
        return;
    int delta = target - current;
    if (m_field == TimePicker::Minute) {
        const int step = m_flyout->minuteIncrement();
        const int snapped = std::min(int(std::lround(double(target) / step)) * step, maximum);
        delta = snapped / step - current / step;
    }
    m_flyout->shiftField(m_field, delta);
}

} // namespace velora::date_time
