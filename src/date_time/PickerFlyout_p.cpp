#include "date_time/PickerFlyout_p.h"

#include "basicinput/Button.h"
#include "date_time/PickerButton_p.h"
#include "dialogs_flyouts/overlay/ModalFocusTrap_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace velora::date_time {

namespace {

// The popup's shadow around the card, on every side.
constexpr int kShadowMargin = 16;

} // namespace

PickerFlyout::PickerFlyout(
    basicinput::Button *picker, const QString &namePrefix, int minimumWidth, const char *confirmName)
    : Flyout(picker)
    , m_picker(picker)
    , m_owner(PickerButtonPrivate::get(picker))
    , m_namePrefix(namePrefix)
    , m_confirmName(confirmName)
{
    setObjectName(namePrefix + QStringLiteral("Flyout"));
    setAnimationEnabled(false);
    setPlacement(Flyout::Auto);
    setAnchorOffset(4);
    setModal(false);
    setDim(false);
    setClosePolicy(ClosePolicy(CloseOnPressOutside) | CloseOnEscape);
    // The card itself is no stop of the Tab round; a press on it still takes the focus.
    setFocusPolicy(Qt::ClickFocus);
    m_panel = new detail::PickerWheelPanel(namePrefix + QStringLiteral("FlyoutPanel"), minimumWidth, this);

    connect(this, &Popup::closed, this, [this] {
        if (PickerButtonPrivate *d = owner())
            d->setDropDownOpen(false);
    });
}

PickerFlyout::~PickerFlyout() = default;

void PickerFlyout::setColumns(
    const PerPickerField<PickerFieldColumn *> &columns, const PerPickerField<const char *> &fieldNames)
{
    m_columns = columns;
    QList<detail::PickerWheelColumn *> wheels;
    for (std::size_t field = 0; field < columns.size(); ++field) {
        PickerFieldColumn *column = columns[field];
        column->m_fieldName = fieldNames[field];
        column->setObjectName(m_namePrefix + QLatin1String(fieldNames[field]) + QStringLiteral("Column"));
        wheels.append(column);
    }
    m_panel->setColumns(wheels);
    m_panel->initializeActions(
        m_namePrefix + QStringLiteral("ConfirmButton"), m_namePrefix + QStringLiteral("CancelButton"),
        [this] { commit(); }, [this] { cancel(); });
    refreshActionAccessibility();
}

PickerButtonPrivate *PickerFlyout::owner() const
{
    return m_picker ? m_owner : nullptr;
}

PickerFieldColumn *PickerFlyout::fieldColumn(int field) const
{
    return PickerButtonPrivate::isField(field) ? m_columns[std::size_t(field)] : nullptr;
}

void PickerFlyout::refreshActionAccessibility()
{
    const PickerButtonPrivate *d = owner();
    const QString confirm = d && !d->confirmName.isEmpty()
        ? d->confirmName
        : QCoreApplication::translate("PickerAccessibility", m_confirmName);
    const QString cancel = d && !d->cancelName.isEmpty()
        ? d->cancelName
        : QCoreApplication::translate("PickerAccessibility", "Cancel");
    m_panel->setActionAccessibleNames(confirm, cancel);
}

void PickerFlyout::showForPicker()
{
    if (!m_picker)
        return;
    resetPendingValue();
    refreshLayout();
    // Opening focuses the flyout before its first wheel: heard by its picker's name, not as a nameless
    // panel.
    if (const PickerButtonPrivate *d = owner()) {
        const QString name = m_picker->accessibleName();
        setAccessibleName(name.isEmpty() ? d->defaultAccessibleName() : name);
    }
    const QPointer<PickerFlyout> self(this);
    if (isOpen() || isVisible()) {
        show();
        raise();
        setFocus(Qt::PopupFocusReason);
    } else {
        showAt(m_picker);
        if (!self)
            return;
    }
    // Also after a refresh of an open flyout: the keys move a wheel only while one has the focus.
    if (detail::PickerWheelColumn *first = m_panel->firstVisibleColumn())
        first->setFocus(Qt::PopupFocusReason);
}

void PickerFlyout::refreshLayout()
{
    const PickerButtonPrivate *d = owner();
    if (!d)
        return;
    QList<int> widths;
    QList<bool> visible;
    for (int field = 0; field < kPickerFieldCount; ++field) {
        widths.append(d->preferredFieldWidth(field));
        visible.append(d->isFieldShown(field));
    }
    // The flyout mirrors with its picker, whatever the direction of the window it is shown in.
    setLayoutDirection(m_picker->layoutDirection());
    m_panel->configureColumns(m_picker->font(), visible, widths);
    const QSize size = m_panel->sizeHint();
    setFixedSize(size.width() + 2 * kShadowMargin, size.height() + 2 * kShadowMargin);
    m_panel->setGeometry(kShadowMargin, kShadowMargin, size.width(), size.height());
    setAnchor(m_picker);
    if (isOpen() || isVisible())
        move(computePosition());
}

void PickerFlyout::commit()
{
    const QPointer<PickerFlyout> self(this);
    if (m_picker) {
        // A slot of the picker's signals may delete the picker, and this flyout with it.
        applyPendingValue();
        if (!self)
            return;
    }
    close();
}

void PickerFlyout::cancel()
{
    close();
}

void PickerFlyout::updateColumns()
{
    // Only the wheels change with the pending value, and mostly only the one that moved; repainting the
    // panel or the card would repaint the card's shadow under them on every step.
    m_panel->updateChangedColumns();
}

Qt::Alignment PickerFlyout::textAlignment(int field) const
{
    const PickerButtonPrivate *d = owner();
    return d ? d->fieldTextAlignment(field) : Qt::Alignment(Qt::AlignLeft);
}

QList<int> PickerFlyout::visibleFields() const
{
    const PickerButtonPrivate *d = owner();
    return d ? d->visibleFields() : QList<int>();
}

bool PickerFlyout::isFirstVisibleField(int field) const
{
    const QList<int> fields = visibleFields();
    return !fields.isEmpty() && fields.first() == field;
}

bool PickerFlyout::isLastVisibleField(int field) const
{
    const QList<int> fields = visibleFields();
    return !fields.isEmpty() && fields.last() == field;
}

void PickerFlyout::onThemeUpdated()
{
    applyPopupTheme();
    if (m_panel)
        m_panel->refreshTheme();
}

QPoint PickerFlyout::computePosition() const
{
    if (!m_picker || !m_panel || !m_picker->window())
        return Flyout::computePosition();
    const QWidget *window = compat::widgetPresentationWindow(m_picker);
    if (!window)
        return QPoint(0, 0);
    // The card aligned with the picker's leading edge and its selected row on the picker's vertical
    // centre, then kept 4 px inside the window's overlay surface.
    const QRect anchor = overlay::presentedRectInTopLevel(m_picker);
    const int cardWidth = std::max(width() - 2 * kShadowMargin, 0);
    int x = m_picker->isRightToLeft() ? anchor.right() + 1 - cardWidth : anchor.left();
    int y = (anchor.top() + anchor.bottom()) / 2 - m_panel->selectedRowCenterY();
    const QRect bounds = overlay::overlaySurfaceRect(window);
    if (clampToWindow() && !bounds.isEmpty()) {
        const int minX = bounds.left() + 4;
        const int minY = bounds.top() + 4;
        const int maxX = bounds.right() - cardWidth - 3;
        const int maxY = bounds.bottom() - std::max(height() - 2 * kShadowMargin, 0) - 3;
        x = maxX < minX ? minX : std::clamp(x, minX, maxX);
        y = maxY < minY ? minY : std::clamp(y, minY, maxY);
    }
    return QPoint(x - kShadowMargin, y - kShadowMargin);
}

void PickerFlyout::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // A button of the flyout leaves Return to its window outside a dialog; here it presses the
        // focused button, so Return on Cancel cancels.
        if (auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            button && button->isEnabled() && isAncestorOf(button)) {
            button->click();
            return;
        }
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

bool PickerFlyout::focusNextPrevChild(bool next)
{
    return overlay::detail::moveFocusWithin(this, next);
}

// --- PickerFieldColumn -------------------------------------------------------------------------------

PickerFieldColumn::PickerFieldColumn(PickerFlyout *flyout, int field, int widthHint, QWidget *parent)
    : PickerWheelColumn(widthHint, parent)
    , m_flyout(flyout)
    , m_field(field)
{ }

bool PickerFieldColumn::canShiftBy(int delta) const
{
    return m_flyout && m_flyout->canShift(m_field, delta);
}

void PickerFieldColumn::shiftBy(int delta)
{
    if (m_flyout)
        m_flyout->shiftField(m_field, delta);
}

void PickerFieldColumn::commitPickerValue()
{
    if (m_flyout)
        m_flyout->commit();
}

void PickerFieldColumn::cancelPickerValue()
{
    if (m_flyout)
        m_flyout->cancel();
}

QString PickerFieldColumn::displayTextForOffset(int offset) const
{
    return m_flyout ? m_flyout->rowText(m_field, offset) : QString();
}

bool PickerFieldColumn::isRowSelectable(int offset) const
{
    return m_flyout && m_flyout->isRowSelectable(m_field, offset);
}

bool PickerFieldColumn::isRowTextEnabled(int offset) const
{
    return m_flyout && m_flyout->isRowTextEnabled(m_field, offset);
}

Qt::Alignment PickerFieldColumn::columnTextAlignment() const
{
    return m_flyout ? m_flyout->textAlignment(m_field) : Qt::Alignment(Qt::AlignLeft);
}

bool PickerFieldColumn::isFirstVisibleColumn() const
{
    return m_flyout && m_flyout->isFirstVisibleField(m_field);
}

bool PickerFieldColumn::isLastVisibleColumn() const
{
    return m_flyout && m_flyout->isLastVisibleField(m_field);
}

QString PickerFieldColumn::pickerColumnName() const
{
    return QCoreApplication::translate("PickerAccessibility", m_fieldName);
}

QString PickerFieldColumn::pickerColumnValueText() const
{
    return m_flyout ? m_flyout->pendingText(m_field) : QString();
}

} // namespace velora::date_time
