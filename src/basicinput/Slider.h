#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QSlider>

#include <memory>

QT_BEGIN_NAMESPACE
class QPropertyAnimation;
class QStyleOptionSlider;
QT_END_NAMESPACE

namespace velora::basicinput {

class SliderPrivate;

/*!
    The library's slider. QSlider supplies range, value, steps, tracking, keyboard and wheel handling;
    the slider paints a rounded rail, the filled part from the minimum to the handle and a round handle
    whose inner dot grows while hovered. Horizontal and vertical sliders draw their tick marks while
    hovered.

    Pressing anywhere jumps the handle to the pointer and starts a drag; while the button is down a
    themed tool tip shows the value next to the handle. Keyboard and wheel changes show no tip.
*/
class VELORA_EXPORT Slider : public QSlider, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Diameter of the handle in pixels, -16,384 to 16,384; 20 by default. The size hint follows it.
    Q_PROPERTY(int handleSize READ handleSize WRITE setHandleSize NOTIFY handleSizeChanged)
    /// Thickness of the rail in pixels, -16,384 to 16,384; 4 by default. The size hint follows it.
    Q_PROPERTY(int trackHeight READ trackHeight WRITE setTrackHeight NOTIFY trackHeightChanged)
    /// Hover progress 0..1, animated on enter and leave; stored as given while finite (NaN as 0, an
    /// infinity as the end it points to).
    Q_PROPERTY(double hoverRatio READ hoverRatio WRITE setHoverRatio NOTIFY hoverRatioChanged)
    /// Press progress 0..1, animated on press and release; stored as given while finite (NaN as 0, an
    /// infinity as the end it points to).
    Q_PROPERTY(double pressRatio READ pressRatio WRITE setPressRatio NOTIFY pressRatioChanged)

public:
    explicit Slider(Qt::Orientation orientation, QWidget *parent = nullptr);
    explicit Slider(QWidget *parent = nullptr);
    ~Slider() override;

    int handleSize() const;
    void setHandleSize(int size);
    int trackHeight() const;
    void setTrackHeight(int height);
    double hoverRatio() const;
    void setHoverRatio(double ratio);
    double pressRatio() const;
    void setPressRatio(double ratio);

    /// The pixel position along the slider's axis of the handle centre for \a value (clamped to the range).
    int valueToPixelPos(int value) const;
    /// The value whose handle centre is nearest to pixel position \a pos along the axis.
    int pixelPosToRangeValue(int pos) const;

    /// Shows the value tip next to the handle, creating it on first use.
    void showToolTip();
    /// Hides the value tip; nothing happens when none is shown.
    void hideToolTip();
    /// Moves a shown value tip to the handle and refreshes its text.
    void updateToolTipPos();

    /// 168 long by the handle's diameter (or the rail's thickness, when thicker) plus 12 across, 168 x 32
    /// by default: 6 pixels on every side keep the keyboard focus ring, drawn along the edge, off the handle.
    QSize sizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void handleSizeChanged(int size);
    void trackHeightChanged(int height);
    void hoverRatioChanged(double ratio);
    void pressRatioChanged(double ratio);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(Slider)

    void animateTo(QPropertyAnimation *&animation, const char *name, double end);
    void moveHandleTo(const QPointF &position);
    void paintHorizontal(QPainter &painter, const QStyleOptionSlider &option);
    void paintVertical(QPainter &painter, const QStyleOptionSlider &option);

    std::unique_ptr<SliderPrivate> const d_ptr;
};

} // namespace velora::basicinput
