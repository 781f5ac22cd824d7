#pragma once

#include "basicinput/ColorPicker.h"
#include "basicinput/ColorPickerHex_p.h"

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
    ColorPicker *const m_picker;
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
    ColorPicker *const m_picker;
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
    ColorPicker *const m_picker;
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
    ColorSpectrumWidget *spectrum = nullptr;
    HueBarWidget *hueBar = nullptr;
    ColorPreviewPaneWidget *previewPane = nullptr;
    Slider *valueSlider = nullptr;
    Slider *alphaSlider = nullptr;
    QWidget *alphaSliderRow = nullptr;
    QWidget *alphaFieldRow = nullptr;
    textfields::LineEdit *redEdit = nullptr;
    textfields::LineEdit *greenEdit = nullptr;
    textfields::LineEdit *blueEdit = nullptr;
    textfields::LineEdit *alphaEdit = nullptr;
    textfields::LineEdit *hexEdit = nullptr;
    bool updating = false;
    // Set while the spectrum, the hue bar or the brightness slider sets the colour: the pane announces
    // its own change once, which setColor() would otherwise announce a second time.
    bool paneAnnounces = false;
};

} // namespace velora::basicinput
