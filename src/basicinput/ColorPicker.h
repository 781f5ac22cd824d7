#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::basicinput {

class ColorPickerPrivate;

/*!
    A colour chooser: a saturation/brightness square beside a hue strip and a preview swatch, a
    brightness and an alpha slider, and hex, red, green, blue and alpha fields (typed text applies on
    Return). Every input goes through setColor(), so colorChanged() comes once per effective change.

    Hue, saturation and brightness are kept beside the colour, so that a grey keeps the hue it was
    reached from and black keeps its saturation. With `alphaEnabled` off the alpha inputs are hidden
    and the hex text has six digits; the colour keeps its alpha.
*/
class VELORA_EXPORT ColorPicker : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The chosen colour. Default opaque white.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// Whether the alpha slider and field are shown and the hex text carries alpha. Default true.
    Q_PROPERTY(bool alphaEnabled READ alphaEnabled WRITE setAlphaEnabled NOTIFY alphaEnabledChanged)

public:
    explicit ColorPicker(QWidget *parent = nullptr);
    ~ColorPicker() override;

    QColor color() const;
    /// Stores \a color as it is (also an invalid one); hue, saturation and brightness follow it
    /// except where the colour cannot carry them.
    void setColor(const QColor &color);
    bool alphaEnabled() const;
    void setAlphaEnabled(bool enabled);

    /// Hue, saturation and brightness (value) in [0, 1].
    double hue() const;
    /// The saturation, in [0, 1].
    double saturation() const;
    /// The brightness (HSV value), in [0, 1].
    double value() const;
    /// Sets the hue, clamped to [0, 1] (NaN gives 0), keeping saturation, brightness and alpha.
    void setHueFromBar(double hue);
    /// Sets saturation and brightness, each clamped to [0, 1], keeping hue and alpha.
    void setSVFromSpectrum(double saturation, double value);

    void onThemeUpdated() override;

public Q_SLOTS:
    /// Applies the red, green, blue (and, with alpha on, alpha) field texts, each clamped to 0..255.
    void handleChannelEdited();
    /// Applies the hex field text, or rewrites the field from the colour when it is not #RRGGBB[AA].
    void handleHexEdited();

Q_SIGNALS:
    void colorChanged(QColor color);
    void alphaEnabledChanged(bool enabled);

private:
    Q_DISABLE_COPY_MOVE(ColorPicker)
    friend class ColorPickerPrivate;
    std::unique_ptr<ColorPickerPrivate> const d_ptr;
};

} // namespace velora::basicinput
