#include "date_time/DatePickerFlyout_p.h"

#include "date_time/PickerAccessibility_p.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

#include <algorithm>
#include <cstdlib>

namespace velora::date_time {

namespace {

constexpr int kShadowMargin = 16;

QString pickerText(const char *source)
{
    return QCoreApplication::translate("PickerAccessibility", source);
}

int fieldOf(const QDate &date, DatePicker::DateField field)
{
    switch (field) {
    case DatePicker::Month:
        return date.month();
    case DatePicker::Day:
        return date.day();
    case DatePicker::Year:
        return date.year();
    }
    return 0;
}

} // namespace

DatePickerFlyout::DatePickerFlyout(DatePicker *picker)
    : Flyout(picker)
    , m_picker(picker)
{
    setObjectName(QStringLiteral("DatePickerFlyout"));
    setAnimationEnabled(false);
    setPlacement(Flyout::Auto);
    setAnchorOffset(4);
    setModal(false);
    setDim(false);
    setClosePolicy(ClosePolicy(CloseOnPressOutside) | CloseOnEscape);

    m_panel = new detail::PickerWheelPanel(QStringLiteral("DatePickerFlyoutPanel"), 296, this);
    m_monthColumn = new PickerColumn(this, DatePicker::Month, m_panel);
    m_monthColumn->setObjectName(QStringLiteral("DatePickerMonthColumn"));
    m_dayColumn = new PickerColumn(this, DatePicker::Day, m_panel);
    m_dayColumn->setObjectName(QStringLiteral("DatePickerDayColumn"));
    m_yearColumn = new PickerColumn(this, DatePicker::Year, m_panel);
    m_yearColumn->setObjectName(QStringLiteral("DatePickerYearColumn"));
    m_panel->setColumns({ m_monthColumn, m_dayColumn, m_yearColumn });
    m_panel->initializeActions(
        QStringLiteral("DatePickerConfirmButton"), QStringLiteral("DatePickerCancelButton"),
        [this] { commit(); }, [this] { cancel(); });
    refreshActionAccessibility();

    connect(this, &Popup::closed, this, [this] {
        if (m_picker)
            m_picker->handleFlyoutClosed();
    });
}

DatePickerFlyout::~DatePickerFlyout() = default;

PickerColumn *DatePickerFlyout::column(DatePicker::DateField field) const
{
    switch (field) {
    case DatePicker::Month:
        return m_monthColumn;
    case DatePicker::Day:
        return m_dayColumn;
    case DatePicker::Year:
        return m_yearColumn;
    }
    return nullptr;
}

void DatePickerFlyout::refreshActionAccessibility()
{
    const QString confirm = m_picker && !m_picker->confirmButtonAccessibleName().isEmpty()
        ? m_picker->confirmButtonAccessibleName()
        : pickerText("Confirm date");
    const QString cancel = m_picker && !m_picker->cancelButtonAccessibleName().isEmpty()
        ? m_picker->cancelButtonAccessibleName()
        : pickerText("Cancel");
    m_panel->setActionAccessibleNames(confirm, cancel);
}

void DatePickerFlyout::showForPicker()
{
    if (!m_picker)
        return;
    setPendingDate(m_picker->selectedDate().isValid() ? m_picker->selectedDate() : m_picker->date());
    refreshLayout();
    if (isOpen() || isVisible()) {
        show();
        raise();
        setFocus(Qt::PopupFocusReason);
        return;
    }
    const QPointer<DatePickerFlyout> self(this);
    showAt(m_picker);
    if (!self)
        return;
    if (detail::PickerWheelColumn *first = m_panel->firstVisibleColumn())
        first->setFocus(Qt::PopupFocusReason);
}

void DatePickerFlyout::setPendingDate(const QDate &date)
{
    if (!m_picker)
        return;
    const QDate next = m_picker->clampDate(date.isValid() ? date : m_picker->date());
    if (next == m_pendingDate)
        return;
    const QDate old = m_pendingDate;
    m_pendingDate = next;
    updateColumns();
    notifyColumnValueChanges(old, next);
}

void DatePickerFlyout::refreshLayout()
{
    if (!m_picker)
        return;
    QList<int> widths;
    QList<bool> visible;
    const QList<DatePicker::DateField> fields = visibleFields();
    for (DatePicker::DateField field : { DatePicker::Month, DatePicker::Day, DatePicker::Year }) {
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

void DatePickerFlyout::commit()
{
    const QPointer<DatePickerFlyout> self(this);
    if (m_picker && isDateSelectable(m_pendingDate)) {
        // A slot of the picker's signals may delete the picker, and this flyout with it.
        m_picker->applyPendingDate(m_pendingDate);
        if (!self)
            return;
    }
    close();
}

void DatePickerFlyout::cancel()
{
    close();
}

void DatePickerFlyout::updateColumns()
{
    // Only the wheels change with the pending value, and mostly only the one that moved; repainting the
    // panel or the card would repaint the card's shadow under them on every step.
    m_panel->updateChangedColumns();
}

QDate DatePickerFlyout::shifted(DatePicker::DateField field, int delta) const
{
    if (!m_picker)
        return {};
    // A repaint of the wheels asks for each shown row's date several times (text, selectable, enabled),
    // and for a valid date the answer depends on the date alone.
    const auto fieldIndex = std::size_t(field);
    if (!m_pendingDate.isValid() || std::abs(delta) > kShownOffset || fieldIndex >= m_shiftedRows.size())
        return m_picker->shiftedDate(m_pendingDate, field, delta);
    if (m_shiftedFrom != m_pendingDate) {
        m_shiftedFrom = m_pendingDate;
        m_shiftedRows = {};
    }
    std::optional<QDate> &row = m_shiftedRows[fieldIndex][std::size_t(delta + kShownOffset)];
    if (!row)
        row = m_picker->shiftedDate(m_pendingDate, field, delta);
    return *row;
}

bool DatePickerFlyout::isDateSelectable(const QDate &date) const
{
    return m_picker && date.isValid() && date >= m_picker->minimumDate() && date <= m_picker->maximumDate();
}

bool DatePickerFlyout::canShift(DatePicker::DateField field, int delta) const
{
    const QDate target = shifted(field, delta);
    return isDateSelectable(target) && target != m_pendingDate;
}

void DatePickerFlyout::shiftField(DatePicker::DateField field, int delta)
{
    if (delta == 0 || !m_picker)
        return;
    const QDate target = shifted(field, delta);
    if (!isDateSelectable(target) || target == m_pendingDate)
        return;
    const QDate old = m_pendingDate;
    m_pendingDate = target;
    updateColumns();
    notifyColumnValueChanges(old, target);
}

QString DatePickerFlyout::displayText(DatePicker::DateField field, const QDate &date) const
{
    return m_picker ? m_picker->formatField(field, date) : QString();
}

Qt::Alignment DatePickerFlyout::textAlignment(DatePicker::DateField field) const
{
    return m_picker ? m_picker->fieldTextAlignment(field) : Qt::Alignment(Qt::AlignLeft);
}

int DatePickerFlyout::preferredColumnWidth(DatePicker::DateField field) const
{
    if (m_picker)
        return m_picker->preferredFieldWidth(field);
    return field == DatePicker::Month ? 134 : 80;
}

QList<DatePicker::DateField> DatePickerFlyout::visibleFields() const
{
    QList<DatePicker::DateField> fields;
    if (!m_picker)
        return fields;
    for (DatePicker::DateField field : { DatePicker::Month, DatePicker::Day, DatePicker::Year }) {
        if (m_picker->isFieldVisible(field))
            fields.append(field);
    }
    return fields;
}

bool DatePickerFlyout::isFirstVisibleField(DatePicker::DateField field) const
{
    const QList<DatePicker::DateField> fields = visibleFields();
    return !fields.isEmpty() && fields.first() == field;
}

bool DatePickerFlyout::isLastVisibleField(DatePicker::DateField field) const
{
    const QList<DatePicker::DateField> fields = visibleFields();
    return !fields.isEmpty() && fields.last() == field;
}

void DatePickerFlyout::notifyColumnValueChanges(const QDate &before, const QDate &after)
{
    if (!m_panel || before == after)
        return;
    for (DatePicker::DateField field : { DatePicker::Month, DatePicker::Day, DatePicker::Year }) {
        if (fieldOf(before, field) != fieldOf(after, field))
            detail::notifyPickerColumnValueChanged(column(field));
    }
}

void DatePickerFlyout::onThemeUpdated()
{
    applyPopupTheme();
    if (m_panel)
        m_panel->refreshTheme();
}

QPoint DatePickerFlyout::computePosition() const
{
    if (!m_picker || !m_panel)
        return Flyout::computePosition();
    return detail::pickerFlyoutPosition(m_picker, m_panel, size(), clampToWindow());
}

void DatePickerFlyout::keyPressEvent(QKeyEvent *event)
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

// --- PickerColumn -----------------------------------------------------------------------------------

PickerColumn::PickerColumn(DatePickerFlyout *flyout, DatePicker::DateField field, QWidget *parent)
    : PickerWheelColumn(100, parent)
    , m_flyout(flyout)
    , m_field(field)
{
    refreshProperties();
}

bool PickerColumn::canShiftBy(int delta) const
{
    return m_flyout && m_flyout->canShift(m_field, delta);
}

void PickerColumn::shiftBy(int delta)
{
    if (m_flyout)
        m_flyout->shiftField(m_field, delta);
}

void PickerColumn::commitPickerValue()
{
    if (m_flyout)
        m_flyout->commit();
}

void PickerColumn::cancelPickerValue()
{
    if (m_flyout)
        m_flyout->cancel();
}

QString PickerColumn::displayTextForOffset(int offset) const
{
    return m_flyout ? m_flyout->displayText(m_field, m_flyout->shifted(m_field, offset)) : QString();
}

bool PickerColumn::isRowSelectable(int offset) const
{
    return m_flyout && m_flyout->isDateSelectable(m_flyout->shifted(m_field, offset));
}

bool PickerColumn::isRowTextEnabled(int offset) const
{
    return isRowSelectable(offset);
}

Qt::Alignment PickerColumn::columnTextAlignment() const
{
    return m_flyout ? m_flyout->textAlignment(m_field) : Qt::Alignment(Qt::AlignLeft);
}

bool PickerColumn::isFirstVisibleColumn() const
{
    return m_flyout && m_flyout->isFirstVisibleField(m_field);
}

bool PickerColumn::isLastVisibleColumn() const
{
    return m_flyout && m_flyout->isLastVisibleField(m_field);
}

QString PickerColumn::pickerColumnName() const
{
    switch (m_field) {
    case DatePicker::Month:
        return pickerText("Month");
    case DatePicker::Day:
        return pickerText("Day");
    case DatePicker::Year:
        return pickerText("Year");
    }
    return {};
}

QString PickerColumn::pickerColumnValueText() const
{
    return m_flyout ? m_flyout->displayText(m_field, m_flyout->pendingDate()) : QString();
}

QVariant PickerColumn::pickerColumnCurrentValue() const
{
    if (!m_flyout || !m_flyout->pendingDate().isValid())
        return {};
    return fieldOf(m_flyout->pendingDate(), m_field);
}

QVariant PickerColumn::pickerColumnMinimumValue() const
{
    const DatePicker *picker = m_flyout ? m_flyout->picker() : nullptr;
    if (!picker)
        return {};
    const QDate minimum = picker->minimumDate();
    const QDate pending = m_flyout->pendingDate();
    switch (m_field) {
    case DatePicker::Year:
        return minimum.year();
    case DatePicker::Month:
        return pending.year() == minimum.year() ? minimum.month() : 1;
    case DatePicker::Day:
        return pending.year() == minimum.year() && pending.month() == minimum.month() ? minimum.day() : 1;
    }
    return {};
}

QVariant PickerColumn::pickerColumnMaximumValue() const
{
    const DatePicker *picker = m_flyout ? m_flyout->picker() : nullptr;
    if (!picker)
        return {};
    const QDate maximum = picker->maximumDate();
    const QDate pending = m_flyout->pendingDate();
    switch (m_field) {
    case DatePicker::Year:
        return maximum.year();
    case DatePicker::Month:
        return pending.year() == maximum.year() ? maximum.month() : 12;
    case DatePicker::Day:
        if (!pending.isValid())
            return {};
        return pending.year() == maximum.year() && pending.month() == maximum.month() ? maximum.day()
                                                                                      : pending.daysInMonth();
    }
    return {};
}

QVariant PickerColumn::pickerColumnStepSize() const
{
    return 1;
}

void PickerColumn::pickerColumnSetValue(const QVariant &value)
{
    bool ok = false;
    const int requested = value.toInt(&ok);
    const QVariant current = pickerColumnCurrentValue();
    if (!ok || !m_flyout || !current.isValid())
        return;
    const int minimum = pickerColumnMinimumValue().toInt();
    const int maximum = pickerColumnMaximumValue().toInt();
    const int target = std::clamp(requested, minimum, std::max(minimum, maximum));
    if (target != current.toInt())
        m_flyout->shiftField(m_field, target - current.toInt());
}

} // namespace velora::date_time
