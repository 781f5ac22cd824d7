#pragma once

#include "basicinput/ColorPicker.h"
#include "basicinput/ColorPickerHex_p.h"
#include "core/InnerWidget_p.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace velora::textfields {
class LineEdit;
}

namespace velora::basicinput {

class Slider;

/// The saturation (x) and brightness (y) square of a picker, in the picker's current hue.
class ColorSpectrumWidget : public QWidget
{
public:
    explicit ColorSpectrumWidget(ColorPicker *picker);
    ~ColorSpectrumWidget() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void pick(const QPointF &position);
    const QImage &square(const QSize &size, double radius, qreal dpr);
    // Null once the picker is gone; a pane another window took may outlive it.
    const QPointer<ColorPicker> m_picker;
    // The square at the last hue, and the rounded shape that cuts it, kept until they change.
    QImage m_square;
    QImage m_shape;
    float m_squareHue = -1;
    double m_shapeRadius = -1;
};

/// The vertical hue strip of a picker: red at both ends, the hue growing downwards.
class HueBarWidget : public QWidget
{
public:
    explicit HueBarWidget(ColorPicker *picker);
    ~HueBarWidget() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void pick(const QPointF &position);
    // Null once the picker is gone; a pane another window took may outlive it.
    const QPointer<ColorPicker> m_picker;
    // The strip does not depend on the colour: painted once per size.
    QImage m_strip;
};

/// The swatch of a picker's colour over a checkerboard that shows its transparency.
class ColorPreviewPaneWidget : public QWidget
{
public:
    explicit ColorPreviewPaneWidget(ColorPicker *picker);
    ~ColorPreviewPaneWidget() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Null once the picker is gone; a pane another window took may outlive it.
    const QPointer<ColorPicker> m_picker;
};

class ColorPickerPrivate : public QObject
{
public:
    explicit ColorPickerPrivate(ColorPicker *picker)
        : q(picker)
    { }

    bool eventFilter(QObject *watched, QEvent *event) override;

    void initUi();
    void updateTabOrder();
    void updateFromColor();
    void setValueFromSlider(int position);
    void setAlphaFromSlider(int position);
    QColor colorFromHsv() const;
    void repaintPanes();

    ColorPicker *const q;

    QColor color;
    bool alphaEnabled = true;
    double hue = 0.0;
    double saturation = 0.0;
    double value = 1.0;
    // The parts, each while it is still inside the picker: an application may take or delete any of
    // them, and the picker goes on with the others.
    velora::detail::InnerWidget<ColorSpectrumWidget> spectrum { q };
    velora::detail::InnerWidget<HueBarWidget> hueBar { q };
    velora::detail::InnerWidget<ColorPreviewPaneWidget> previewPane { q };
    velora::detail::InnerWidget<Slider> valueSlider { q };
    velora::detail::InnerWidget<Slider> alphaSlider { q };
    velora::detail::InnerWidget<QWidget> alphaSliderRow { q };
    velora::detail::InnerWidget<QWidget> alphaFieldRow { q };
    velora::detail::InnerWidget<textfields::LineEdit> redEdit { q };
    velora::detail::InnerWidget<textfields::LineEdit> greenEdit { q };
    velora::detail::InnerWidget<textfields::LineEdit> blueEdit { q };
    velora::detail::InnerWidget<textfields::LineEdit> alphaEdit { q };
    velora::detail::InnerWidget<textfields::LineEdit> hexEdit { q };
    bool updating = false;
    // Set while the spectrum, the hue bar or the brightness slider sets the colour: the pane announces
    // its own change once, which setColor() would otherwise announce a second time.
    bool paneAnnounces = false;
};

} // namespace velora::basicinput
