#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::layout {

class DividerPrivate;

/*!
    A thin separator line, horizontal or vertical, with optional insets at both ends. It takes no input
    and has no children. The line is snapped to whole device pixels.

    On a translucent window whose backdrop is composited through a transparent surface, the divider
    clears its own area to transparency unless an ancestor inside the window publishes the colour of
    the surface it sits on ("veloraSurfaceColor", as a card does).
*/
class VELORA_EXPORT Divider : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Direction of the line. Default Qt::Horizontal.
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
    /// Gap before the line (left or top) in pixels, 0 to 16,384. Default 0.
    Q_PROPERTY(int leadingInset READ leadingInset WRITE setLeadingInset NOTIFY leadingInsetChanged)
    /// Gap after the line (right or bottom) in pixels, 0 to 16,384. Default 0.
    Q_PROPERTY(int trailingInset READ trailingInset WRITE setTrailingInset NOTIFY trailingInsetChanged)
    /// Line thickness in pixels, 0 to 16,384. Default 1.
    Q_PROPERTY(double thickness READ thickness WRITE setThickness NOTIFY thicknessChanged)
    /// Explicit line colour; an invalid colour (the default) follows the theme's divider stroke.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit Divider(QWidget *parent = nullptr);
    explicit Divider(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~Divider() override;

    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation orientation);

    int leadingInset() const;
    /// Negative values become 0.
    void setLeadingInset(int inset);
    int trailingInset() const;
    /// Negative values become 0.
    void setTrailingInset(int inset);

    double thickness() const;
    /// Values not above 0 (NaN too) become 0; larger ones than the widget size limit are clamped to it.
    void setThickness(double thickness);

    QColor color() const;
    void setColor(const QColor &color);

    /// The colour painting uses: color() when valid, else the theme's strokeDivider.
    QColor resolvedColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void orientationChanged(Qt::Orientation orientation);
    void leadingInsetChanged(int inset);
    void trailingInsetChanged(int inset);
    void thicknessChanged(double thickness);
    void colorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(Divider)

    void applySizePolicy();
    int reservedThickness() const;
    bool sitsOnPublishedSurface() const;

    std::unique_ptr<DividerPrivate> const d_ptr;
};

} // namespace velora::layout
