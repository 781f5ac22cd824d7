#pragma once

#include <QtCore/QVariantAnimation>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsProxyWidget>

#include <functional>

namespace velora::spatial {

/*!
    The soft shadow and thin gradient frame of one surface, a child item of its proxy drawn over the
    hosted widget. The shadows are transparent over the surface itself and are cached as two images,
    at rest and lifted, that cross-fade as the surface rises. Takes no part in hit tests.
*/
class SpatialSurfaceDecoration : public QGraphicsItem
{
public:
    explicit SpatialSurfaceDecoration(QGraphicsItem *parent);
    ~SpatialSurfaceDecoration() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    /// Takes a new surface size or corner radius, dropping both cached shadows.
    void reshape(const QSizeF &size, double cornerRadius);
    /// Both shadow images at scale \a s, in device pixels per surface pixel.
    void rebuildShadows(double s);

    QRectF surfaceRect { 0, 0, 0, 0 };
    double radius = 4.0;
    double intensity = 0.0;
    double progress = 0.0;
    bool dark = false;
    QColor highlightColor;
    QColor edgeColor;
    QImage restingShadow;
    QImage liftedShadow;
};

/*!
    The graphics proxy of one hosted widget: lifts on hover with an eased animation, holds the lift
    still while a button is pressed on it, and tells its widget, once per burst of moves, transforms,
    visibility and scene changes, that its presentation may have changed, so that popups anchored in
    the widget place themselves again.
*/
class SpatialSurfaceProxy : public QGraphicsProxyWidget
{
public:
    SpatialSurfaceProxy();
    ~SpatialSurfaceProxy() override;

    /// 1 when hovered over a surface with a frame or a lift, else 0.
    double hoverTarget() const;
    /// Moves the hover progress to \a target, animated as the motion policy allows.
    void settleTo(double target);
    /// Puts hover, press and progress back to rest at once.
    void resetHover();

    std::function<void()> liftChanged;
    SpatialSurfaceDecoration *decoration = nullptr;
    QVariantAnimation hoverAnimation;
    double hoverLift = 0.0;
    double surfaceIntensity = 0.0;
    double hoverProgress = 0.0;
    bool hovered = false;
    bool pressed = false;
    bool overlayNotifyQueued = false;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void setProgress(double progress);
};

} // namespace velora::spatial
