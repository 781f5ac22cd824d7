#pragma once

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace velora::basicinput {
class ColorPicker;
}

namespace velora::basicinput::detail {

/// Installs the interfaces of the picker and its spectrum, hue bar and preview, once per process.
void ensureColorPickerAccessibilityFactory();

/// The picker's colour text changed (on the picker and its preview).
void notifyColorPickerValueChanged(ColorPicker *picker);
/// The hue bar's 0..359 value changed.
void notifyColorPickerHueChanged(QWidget *hueBar);
/// The spectrum's saturation or brightness changed.
void notifyColorPickerSpectrumChanged(QWidget *spectrum);
/// The picker's set of inputs changed (the alpha inputs appeared or went).
void notifyColorPickerStructureChanged(ColorPicker *picker);

} // namespace velora::basicinput::detail
