#pragma once

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <utility>

QT_BEGIN_NAMESPACE
class QEvent;
class QKeyEvent;
class QPaintEvent;
class QWidget;
QT_END_NAMESPACE

namespace velora::basicinput {
class Button;
}

namespace velora::date_time {

class PickerFlyout;

/// A picker shows up to three fields, numbered as in the member's own field enumeration.
inline constexpr int kPickerFieldCount = 3;

/// One entry for each field of a picker, in field order.
template<typename T>
using PerPickerField = std::array<T, kPickerFieldCount>;

/// What a member's face is made of that is no behaviour: its sizes and the texts it speaks.
struct PickerButtonTraits
{
    int minimumFaceWidth = 0;
    /// The least width of each field's segment and wheel.
    PerPickerField<int> minimumFieldWidths {};
    /// Untranslated, in the context "PickerAccessibility": the accessible name of a picker that was
    /// given none, and its value while nothing is selected.
    const char *name = "";
    const char *noSelection = "";
};

/*!
    What the date and the time picker share beneath their own fields: a face of up to three segments
    that opens a flyout of wheels, the per-field placeholders, alignments and widths, the names of the
    flyout's action buttons, and the value the face speaks to assistive technology.

    A field is the number of the member's own field enumeration (0 to 2); the face and the flyout show
    the visible fields in that order. The member answers the virtual questions from its value model and
    emits its signals; everything else lives here once.
*/
class PickerButtonPrivate
{
public:
    PickerButtonPrivate(basicinput::Button *picker, const PickerButtonTraits &traits);
    virtual ~PickerButtonPrivate();

    /// The shared part of a date or time picker; null for any other widget.
    static PickerButtonPrivate *get(const QWidget *picker);
    static bool isField(int field) { return field >= 0 && field < kPickerFieldCount; }

    /// The end of the member's constructor, once the member's own state can be read: names the picker,
    /// sets its button state and applies the theme.
    void initialize(const QString &objectName);
    /// The start of the member's destructor: closes and deletes a flyout that still exists.
    void destroyFlyout();

    // --- answered by the member ---
    virtual bool isFieldShown(int field) const = 0;
    virtual bool hasSelection() const = 0;
    /// The text of \a field of the selected value.
    virtual QString selectedFieldText(int field) const = 0;
    /// Every text \a field can show, measured for its width.
    virtual QStringList fieldTexts(int field) const = 0;
    virtual PickerFlyout *createFlyout() = 0;
    virtual void emitDropDownOpenChanged(bool open) = 0;

    // --- fields and face ---
    /// The shown fields in face order.
    QList<int> visibleFields() const;
    /// What the segment of \a field shows: empty when hidden, the placeholder while nothing is selected.
    QString fieldDisplayText(int field) const;
    /// The visible fields' texts joined by spaces, or that nothing is selected.
    QString valueText() const;
    /// The accessible name of a picker that was given none.
    QString defaultAccessibleName() const;
    /// preferredFieldWidth() of the member, measured once until invalidateFieldWidths().
    int preferredFieldWidth(int field) const;
    /// Drops the measured widths after a change of anything a field text is measured from.
    void invalidateFieldWidths();
    QRect faceRect() const;
    QList<std::pair<int, QRect>> faceSegments() const;
    QSize faceSizeHint() const;
    QSize minimumFaceSize() const;
    void paintFace(QPaintEvent *event);

    // --- shared properties; the setters return whether the member's signal is due ---
    QString placeholderText(int field) const;
    bool setPlaceholderText(int field, const QString &text);
    Qt::Alignment fieldTextAlignment(int field) const;
    void setFieldTextAlignment(int field, Qt::Alignment alignment);
    bool setConfirmName(const QString &name);
    bool setCancelName(const QString &name);

    // --- the flyout ---
    void openPicker();
    void closePicker();
    void setDropDownOpen(bool open);
    /// Rebuilds an open flyout from the picker's state, dropping the pending edit. False when the
    /// picker did not survive it.
    bool refreshOpenFlyout();
    /// Opens a closed, enabled picker for one of its keys; false for any other key.
    bool openFromKey(QKeyEvent *event);
    /// The shared part of the member's changeEvent(), after the button's. True when the locale changed
    /// and the picker still exists to emit localeChanged().
    bool handleChange(QEvent *event);
    void onThemeUpdated();

    /// Raises the accessible value change of the face.
    void notifyValueChanged();

    basicinput::Button *const q;
    QPointer<PickerFlyout> flyout;
    bool dropDownOpen = false;
    QLocale localeCopy;
    PerPickerField<QString> placeholders;
    QString confirmName;
    QString cancelName;
    PerPickerField<Qt::Alignment> alignments { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter };

private:
    const PickerButtonTraits m_traits;
    // preferredFieldWidth() per field once measured; -1 until then. Measuring shapes up to two dozen
    // texts, and every paint, layout and opening of the flyout asks.
    mutable PerPickerField<int> m_preferredWidths { -1, -1, -1 };

    Q_DISABLE_COPY_MOVE(PickerButtonPrivate)
};

/*!
    The typed side of a member's private class: its own picker and flyout classes, and the signal of
    its open state.
*/
template<typename Picker, typename Flyout>
class PickerButtonPrivateOf : public PickerButtonPrivate
{
public:
    PickerButtonPrivateOf(Picker *picker, const PickerButtonTraits &traits)
        : PickerButtonPrivate(picker, traits)
    { }

    Picker *picker() const { return static_cast<Picker *>(q); }
    Flyout *pickerFlyout() const { return static_cast<Flyout *>(flyout.data()); }

    PickerFlyout *createFlyout() override { return new Flyout(picker()); }
    void emitDropDownOpenChanged(bool open) override { Q_EMIT picker()->dropDownOpenChanged(open); }
};

} // namespace velora::date_time
