#pragma once

#include "date_time/PickerAccessibility_p.h"
#include "date_time/PickerButton_p.h"
#include "date_time/PickerWheel_p.h"
#include "dialogs_flyouts/Flyout.h"

#include <QtCore/QPointer>

#include <array>

namespace velora::date_time {

class PickerFieldColumn;

/*!
    The flyout a date or a time picker opens: one wheel per field of the picker over a pending copy of
    its value, a confirm and a cancel button below them, placed so that the selected row lies on the
    picker's vertical centre. Confirming hands the pending value to the picker; cancelling, Escape or a
    press outside drops it.

    The member keeps the pending value and answers the per-field questions of the wheels; layout,
    keyboard, placement, the action bar and the hand-over to the picker live here once. Fields are
    numbered as in PickerButtonPrivate.
*/
class PickerFlyout : public dialogs_flyouts::Flyout
{
public:
    /// Names the flyout, its panel and its buttons after \a namePrefix ("DatePickerFlyout",
    /// "DatePickerFlyoutPanel", "DatePickerConfirmButton", …). \a confirmName is the untranslated
    /// accessible name, in the context "PickerAccessibility", of the confirm button while the picker
    /// names none.
    PickerFlyout(
        basicinput::Button *picker, const QString &namePrefix, int minimumWidth, const char *confirmName);
    ~PickerFlyout() override;

    /// Starts a new edit from the picker's value, lays the wheels out for its fields and shows them
    /// with the keyboard focus in the first visible wheel.
    void showForPicker();
    void refreshLayout();
    /// Hands the pending value to the picker, if it takes it, and closes.
    void commit();
    void cancel();
    void refreshActionAccessibility();
    void updateColumns();

    Qt::Alignment textAlignment(int field) const;
    QList<int> visibleFields() const;
    bool isFirstVisibleField(int field) const;
    bool isLastVisibleField(int field) const;

    detail::PickerWheelPanel *panel() const { return m_panel; }
    PickerFieldColumn *fieldColumn(int field) const;

    void onThemeUpdated() override;

    // --- answered from the pending value (PickerFlyoutOf) and the member ---
    virtual bool canShift(int field, int delta) const = 0;
    virtual void shiftField(int field, int delta) = 0;
    /// The text of the row \a offset rows away from the selected one.
    virtual QString rowText(int field, int offset) const = 0;
    /// The text of the selected row.
    virtual QString pendingText(int field) const = 0;
    virtual bool isRowSelectable(int field, int offset) const = 0;
    virtual bool isRowTextEnabled(int field, int offset) const = 0;

protected:
    /// Takes the member's wheels, one per field in field order, names them after their fields and builds
    /// the action bar. Called once by the member's constructor. \a fieldNames are untranslated, in the
    /// context "PickerAccessibility": a wheel's object name holds its field's ("DatePickerMonthColumn"),
    /// its accessible name the translation.
    void setColumns(
        const PerPickerField<PickerFieldColumn *> &columns, const PerPickerField<const char *> &fieldNames);
    /// The picker, or null once it is gone.
    basicinput::Button *pickerWidget() const { return m_picker; }
    /// The shared part of the picker, or null once it is gone.
    PickerButtonPrivate *owner() const;

    /// Sets the pending value from the picker's own.
    virtual void resetPendingValue() = 0;
    /// Hands the pending value to the picker when the picker can take it.
    virtual void applyPendingValue() = 0;

    QPoint computePosition() const override;
    void keyPressEvent(QKeyEvent *event) override;
    /// Tab and Backtab go round the wheels and the buttons: the flyout stays open until it is
    /// confirmed, cancelled or dismissed, so the focus stays with it.
    bool focusNextPrevChild(bool next) override;

private:
    QPointer<basicinput::Button> m_picker;
    // The picker's shared part lives as long as the picker's QObject part, and a picker deletes its
    // flyout before its own part goes: read only while m_picker is set.
    PickerButtonPrivate *const m_owner;
    const QString m_namePrefix;
    const char *const m_confirmName;
    detail::PickerWheelPanel *m_panel = nullptr;
    PerPickerField<PickerFieldColumn *> m_columns {};
};

/// The wheel of one field of a picker flyout; every answer about its rows comes from the flyout.
class PickerFieldColumn : public detail::PickerWheelColumn
{
public:
    PickerFieldColumn(PickerFlyout *flyout, int field, int widthHint, QWidget *parent);

    bool canShiftBy(int delta) const override;
    void shiftBy(int delta) override;
    void commitPickerValue() override;
    void cancelPickerValue() override;
    QString displayTextForOffset(int offset) const override;
    bool isRowSelectable(int offset) const override;
    bool isRowTextEnabled(int offset) const override;
    Qt::Alignment columnTextAlignment() const override;
    bool isFirstVisibleColumn() const override;
    bool isLastVisibleColumn() const override;

    QString pickerColumnName() const override;
    QString pickerColumnValueText() const override;

protected:
    PickerFlyout *pickerFlyout() const { return m_flyout; }
    int fieldNumber() const { return m_field; }

private:
    friend class PickerFlyout;

    QPointer<PickerFlyout> m_flyout;
    const int m_field;
    const char *m_fieldName = "";
};

/*!
    The pending value of a member's flyout and how the wheels move it: a wheel takes the value the
    member's arithmetic gives for a step when the picker can take that value and it differs from the
    pending one, and every wheel whose field changed announces its new value.
*/
template<typename Value>
class PickerFlyoutOf : public PickerFlyout
{
public:
    using PickerFlyout::PickerFlyout;

    /// The pending value moved by \a delta steps of \a field, as the member's arithmetic moves it.
    virtual Value shifted(int field, int delta) const = 0;
    /// Whether the picker can take \a value.
    virtual bool isSelectable(const Value &value) const = 0;
    /// The text of \a field of \a value.
    virtual QString displayText(int field, const Value &value) const = 0;

    bool canShift(int field, int delta) const override
    {
        const Value target = shifted(field, delta);
        return isSelectable(target) && target != m_pending;
    }

    void shiftField(int field, int delta) override
    {
        if (delta == 0 || !pickerWidget())
            return;
        if (const Value target = shifted(field, delta); isSelectable(target))
            setPendingValue(target);
    }

    QString rowText(int field, int offset) const override
    {
        return displayText(field, shifted(field, offset));
    }
    QString pendingText(int field) const override { return displayText(field, m_pending); }

protected:
    /// What of \a value the wheel of \a field shows; its change is announced for that wheel.
    virtual int fieldValue(const Value &value, int field) const = 0;

    const Value &pendingValue() const { return m_pending; }

    void setPendingValue(const Value &value)
    {
        if (value == m_pending)
            return;
        const Value old = m_pending;
        m_pending = value;
        updateColumns();
        for (int field = 0; field < kPickerFieldCount; ++field) {
            if (fieldValue(old, field) != fieldValue(value, field))
                detail::notifyPickerColumnValueChanged(fieldColumn(field));
        }
    }

private:
    Value m_pending;
};

} // namespace velora::date_time
