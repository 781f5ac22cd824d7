/*
 * Gives assistive tools a view of the colour picker and its panes. One factory chooses the
 * interface for an object: by type for the picker, by object name for the panes inside it. The
 * interfaces keep no colour of their own; a call climbs from the object to its picker, reads hue,
 * saturation or brightness there and writes through the picker's setters. The notify functions
 * work in the other direction and build their values with the same helpers, so an event and a
 * later query agree.
 */
#include "basicinput/ColorPickerAccessibility_p.h"

#include "basicinput/ColorPicker.h"
#include "basicinput/ColorPicker_p.h"
#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/ValueAccessibleAdapter_p.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

#include <algorithm>
#include <cmath>

namespace velora::basicinput::detail {

namespace {

// The lookup runs on each call, so a name kept as a plain literal follows a change of language.
QString tr(const char *text)
{
    return QCoreApplication::translate("ColorPickerAccessibility", text);
}

// The climb stops at the window, so a pane that was moved into another window finds no picker. The
// cast comes before the window test because the picker may itself be the window.
ColorPicker *pickerOf(QObject *object)
{
    for (QObject *current = object; current; current = current->parent()) {
        if (auto *picker = qobject_cast<ColorPicker *>(current))
            return picker;
        if (current->isWidgetType() && static_cast<QWidget *>(current)->isWindow())
            break;
    }
    return nullptr;
}

// Opaque red reads "#FF0000FF" with alpha enabled and "#FF0000" without; an invalid colour reads
// as empty text.
QString colorValueText(const ColorPicker *picker)
{
    if (!picker || !picker->color().isValid())
        return {};
    return colorToHex(picker->color(), picker->alphaEnabled());
}

QString spectrumValueText(const ColorPicker *picker)
{
    if (!picker)
        return {};
    return tr("Saturation %1%, brightness %2%")
        .arg(std::lround(100.0 * picker->saturation()))
        .arg(std::lround(100.0 * picker->value()));
}

// Maps hue 0..1 to 0..359, both ends included: 0.5 gives 179.5, rounded to 180. Writers divide by
// the same 359, so a number set here reads back unchanged. The picker must not be null.
int hueValue(const ColorPicker *picker)
{
    return int(std::lround(359.0 * picker->hue()));
}

/// The picker and its preview: both read the colour as their value and differ only in role and name.
class ColorValueAccessible : public QAccessibleWidget
{
public:
    // Only the pointer to the name is kept, so it must outlive the interface, as a string literal
    // does.
    ColorValueAccessible(QWidget *widget, QAccessible::Role role, const char *name)
        : QAccessibleWidget(widget, role)
        , m_name(name)
    { }

    QString text(QAccessible::Text kind) const override
    {
        // A text the widget itself supplies, such as an accessible name set by the application,
        // wins over the built-in ones.
        const QString base = QAccessibleWidget::text(kind);
        if (!base.isEmpty())
            return base;
        if (kind == QAccessible::Name)
            return tr(m_name);
        if (kind == QAccessible::Value)
            return colorValueText(pickerOf(object()));
        return base;
    }

private:
    const char *m_name;
};

// Qt's bridge carries a value change only for an object with a value, so the spectrum has one: its
// brightness in percent, which its increase and decrease actions step. The two numbers together are
// its value text, and they lead its description, where a reader hears both.
class SpectrumAccessible : public accessibility::detail::ValueAccessibleAdapter
{
public:
    explicit SpectrumAccessible(QWidget *widget)
        : ValueAccessibleAdapter(widget, QAccessible::ColorChooser)
    { }

    QString text(QAccessible::Text kind) const override
    {
        const QString base = QAccessibleWidget::text(kind);
        // Handled before the test for an existing text: the two numbers have to appear even when
        // the widget has a description of its own.
        if (kind == QAccessible::Description)
            return accessibility::detail::valueTextDescription(spectrumValueText(pickerOf(object())), base);
        if (!base.isEmpty())
            return base;
        if (kind == QAccessible::Name)
            return tr("Saturation and brightness");
        return ValueAccessibleAdapter::text(kind);
    }

    bool accessibleValueReadOnly() const override { return false; }

    bool canIncreaseAccessibleValue() const override
    {
        const ColorPicker *picker = usablePicker();
        return picker && picker->value() < 1.0;
    }

    bool canDecreaseAccessibleValue() const override
    {
        const ColorPicker *picker = usablePicker();
        return picker && picker->value() > 0.0;
    }

    void changeAccessibleValueByStep(int step) override
    {
        // One step is one percent of brightness. The clamp stops at the ends, so a step up from
        // 0.995 gives 1.0.
        if (ColorPicker *picker = usablePicker())
            picker->setSVFromSpectrum(
                picker->saturation(), std::clamp(picker->value() + 0.01 * step, 0.0, 1.0));
    }

    QString accessibleValueText() const override { return spectrumValueText(pickerOf(object())); }

    QVariant currentValue() const override
    {
        const ColorPicker *picker = pickerOf(object());
        return picker ? QVariant(int(std::lround(100.0 * picker->value()))) : QVariant();
    }

    void setCurrentValue(const QVariant &value) override
    {
        ColorPicker *picker = usablePicker();
        bool ok = false;
        const int requested = value.toInt(&ok);
        // Out-of-range requests are clamped, so 150 sets brightness 1.0; a value that does not
        // convert to a number changes nothing.
        if (picker && ok)
            picker->setSVFromSpectrum(picker->saturation(), std::clamp(requested, 0, 100) / 100.0);
    }

    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // Gates the actions and writes only. The reading methods use pickerOf() directly, so a
    // disabled spectrum still tells its value.
    ColorPicker *usablePicker() const
    {
        ColorPicker *picker = pickerOf(object());
        return picker && widget()->isEnabled() ? picker : nullptr;
    }
};

class HueBarAccessible : public accessibility::detail::ValueAccessibleAdapter
{
public:
    explicit HueBarAccessible(QWidget *widget)
        : ValueAccessibleAdapter(widget, QAccessible::Slider)
    { }

    QString text(QAccessible::Text kind) const override
    {
        const QString base = QAccessibleWidget::text(kind);
        if (!base.isEmpty())
            return base;
        if (kind == QAccessible::Name)
            return tr("Hue");
        return ValueAccessibleAdapter::text(kind);
    }

    bool accessibleValueReadOnly() const override { return false; }
    bool canIncreaseAccessibleValue() const override { return pickerOf(object()) && widget()->isEnabled(); }
    // Hue is a circle: stepping wraps at both ends, so neither direction runs out and the two
    // answers are the same.
    bool canDecreaseAccessibleValue() const override { return canIncreaseAccessibleValue(); }

    void changeAccessibleValueByStep(int step) override
    {
        ColorPicker *picker = pickerOf(object());
        if (!picker)
            return;
        // Passing an end lands on the opposite end whatever the step: 359 + 1 gives 0, 0 - 1 gives
        // 359, and 355 + 10 also gives 0, not 5.
        int n = hueValue(picker) + step;
        if (n < 0)
            n = 359;
        else if (n >= 360)
            n = 0;
        picker->setHueFromBar(n / 359.0);
    }

    QString accessibleValueText() const override
    {
        const ColorPicker *picker = pickerOf(object());
        if (!picker)
            return {};
        return tr("%1 degrees").arg(hueValue(picker));
    }

    QVariant currentValue() const override
    {
        const ColorPicker *picker = pickerOf(object());
        return picker ? QVariant(hueValue(picker)) : QVariant();
    }

    void setCurrentValue(const QVariant &value) override
    {
        ColorPicker *picker = pickerOf(object());
        bool ok = false;
        const int requested = value.toInt(&ok);
        if (!picker || !widget()->isEnabled() || !ok)
            return;
        // A direct value is clamped, not wrapped as a step is: 400 becomes 359, which is hue 1.0.
        picker->setHueFromBar(std::clamp(requested, 0, 359) / 359.0);
    }

    QVariant maximumValue() const override { return 359; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// A null result leaves the object to Qt's other factories. The picker is tested first, as it is a
// widget too; the panes are known by object name, and only inside a picker, so a widget elsewhere
// with the same name is not claimed. Renaming a pane therefore costs it its interface.
QAccessibleInterface *colorPickerAccessibilityFactory(const QString &, QObject *object)
{
    if (!object)
        return nullptr;
    if (auto *picker = qobject_cast<ColorPicker *>(object))
        return new ColorValueAccessible(picker, QAccessible::ColorChooser, QT_TR_NOOP("Color picker"));
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (!pickerOf(widget))
        return nullptr;
    const QString name = widget->objectName();
    if (name == QLatin1String("ColorPicker.HueBar"))
        return new HueBarAccessible(widget);
    if (name == QLatin1String("ColorPicker.Spectrum"))
        return new SpectrumAccessible(widget);
    if (name == QLatin1String("ColorPicker.PreviewPane"))
        return new ColorValueAccessible(widget, QAccessible::Graphic, QT_TR_NOOP("Selected color"));
    return nullptr;
}

} // namespace

void ensureColorPickerAccessibilityFactory()
{
    // A local static is initialised once, even with several threads, so further calls install
    // nothing.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(colorPickerAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyColorPickerValueChanged(ColorPicker *picker)
{
    if (!picker)
        return;
    const QString text = colorValueText(picker);
    QAccessibleValueChangeEvent event(picker, text);
    QAccessible::updateAccessibility(&event);
    // The preview is looked up at each change, since the application may have taken or deleted it;
    // the picker's own event goes out regardless.
    if (auto *preview = picker->findChild<QWidget *>(QStringLiteral("ColorPicker.PreviewPane"))) {
        QAccessibleValueChangeEvent previewEvent(preview, text);
        QAccessible::updateAccessibility(&previewEvent);
    }
}

void notifyColorPickerHueChanged(QWidget *hueBar)
{
    if (!hueBar)
        return;
    const ColorPicker *picker = pickerOf(hueBar);
    // A bar that no longer sits in a picker sends an empty value.
    QAccessibleValueChangeEvent event(hueBar, picker ? QVariant(hueValue(picker)) : QVariant());
    QAccessible::updateAccessibility(&event);
}

void notifyColorPickerSpectrumChanged(QWidget *spectrum)
{
    if (!spectrum)
        return;
    // Announces the text with both numbers, because the numeric value is brightness alone and
    // would not show a change of saturation.
    accessibility::detail::notifyValueAccessibilityValueText(spectrum, spectrumValueText(pickerOf(spectrum)));
}

void notifyColorPickerStructureChanged(ColorPicker *picker)
{
    if (!picker)
        return;
    accessibility::detail::notifyLogicalItemAccessibilityStructure(picker);
}

} // namespace velora::basicinput::detail
