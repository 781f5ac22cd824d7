#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QScrollBar>

#include <memory>

namespace velora::scrolling {

class ScrollBarPrivate;

/*!
    The library's thin overlay scroll bar. It keeps all of QScrollBar's range, value, paging, keyboard
    and mouse behaviour and paints only a rounded thumb, with a faint rounded track while the pointer is
    over it or a button is held on it.

    A new bar is fully transparent. It fades in (the theme's fast motion) when its value changes while it
    is visible, or when the pointer enters or presses it while it is enabled and has a range, and fades
    out again 500 ms after the last of these, unless the pointer is over it or pressing it then; in that
    case it stays visible until the next trigger. The widget itself stays shown throughout: visibility
    is carried by `opacity` alone.
*/
class VELORA_EXPORT ScrollBar : public QScrollBar, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Cross-axis size in pixels reported by the size hints, -16,384 to 16,384. Default 7.
    Q_PROPERTY(int thickness READ thickness WRITE setThickness NOTIFY thicknessChanged)
    /// Opacity of everything the bar paints, 0..1. Default 0; driven by the fades.
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)

public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    /// A vertical bar.
    explicit ScrollBar(QWidget *parent = nullptr);
    ~ScrollBar() override;

    int thickness() const;
    void setThickness(int thickness);

    double opacity() const;
    /// Clamped to 0..1; repaints without a signal.
    void setOpacity(double opacity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void thicknessChanged();
    void opacityChanged(double opacity);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void sliderChange(SliderChange change) override;

private:
    QRectF thumbRect() const;
    void init();
    void ensureAnimation();
    void showWithAutoHide();
    void fadeOut();

    friend class ScrollBarPrivate;
    std::unique_ptr<ScrollBarPrivate> const d_ptr;
    Q_DISABLE_COPY_MOVE(ScrollBar)
};

} // namespace velora::scrolling
