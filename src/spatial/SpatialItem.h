#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtGui/QPolygonF>
#include <QtGui/QVector3D>

#include <memory>

namespace velora::spatial {

class SpatialView;

class SpatialItemPrivate;
class SpatialViewPrivate;

/*!
    The 3-D placement of one widget hosted by a SpatialView: position, rotation, scale and pivot,
    whether it is shown, how strongly its surface is framed and shadowed, and how far it lifts on
    hover. Only SpatialView::addWidget() creates items; the view is their Qt parent.

    Setters ignore non-finite values and clamp the rest; a value that does not change after clamping
    emits nothing. While the item belongs to a view every change re-projects the view's surfaces; a
    detached item (its widget taken, released or destroyed) still stores and signals but projects
    nothing. Deleting an attached item releases its widget by the ownership it was added with.
*/
class VELORA_EXPORT SpatialItem : public QObject
{
    Q_OBJECT
    /// Pixels: x to the right, y downward, z toward the viewer. Default (0, 0, 0).
    Q_PROPERTY(QVector3D position READ position WRITE setPosition NOTIFY positionChanged)
    /// Degrees about the x, y and z axes, each reduced into -180..180. Default (0, 0, 0).
    Q_PROPERTY(QVector3D rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    /// Uniform scale, 0.05..8. Default 1.
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)
    /// The point rotated and scaled about, as fractions 0..1 of the widget's size. Default (0.5, 0.5).
    Q_PROPERTY(QPointF pivot READ pivot WRITE setPivot NOTIFY pivotChanged)
    /// Whether the widget is shown. Default true.
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)
    /// Strength of the surface's frame and shadow, 0..1; 0 draws neither. Default 0.
    Q_PROPERTY(double surfaceIntensity READ surfaceIntensity WRITE setSurfaceIntensity NOTIFY
            surfaceIntensityChanged)
    /// How far the surface rises on hover, 0..16 pixels. Default 0.
    Q_PROPERTY(double hoverLift READ hoverLift WRITE setHoverLift NOTIFY hoverLiftChanged)

public:
    ~SpatialItem() override;

    QVector3D position() const;
    void setPosition(const QVector3D &position);
    QVector3D rotation() const;
    void setRotation(const QVector3D &rotation);
    double scale() const;
    void setScale(double scale);
    QPointF pivot() const;
    void setPivot(const QPointF &pivot);
    bool isVisible() const;
    void setVisible(bool visible);
    double surfaceIntensity() const;
    void setSurfaceIntensity(double intensity);
    double hoverLift() const;
    void setHoverLift(double pixels);

    /// The hosted widget; null once it is gone.
    QWidget *widget() const;
    /*!
        The widget's outline as the user sees it, in the view's coordinates. Empty for an item that is
        hidden, detached or whose widget is gone, and for a surface the projection had to hide.
    */
    QPolygonF projectedPolygon() const;

Q_SIGNALS:
    void positionChanged(QVector3D position);
    void rotationChanged(QVector3D rotation);
    void scaleChanged(double scale);
    void pivotChanged(QPointF pivot);
    void visibleChanged(bool visible);
    void surfaceIntensityChanged(double intensity);
    void hoverLiftChanged(double pixels);

private:
    explicit SpatialItem(SpatialView *view);
    Q_DISABLE_COPY_MOVE(SpatialItem)
    void changed();

    friend class SpatialView;
    friend class SpatialViewPrivate;
    friend class SpatialItemPrivate;
    std::unique_ptr<SpatialItemPrivate> const d_ptr;
};

} // namespace velora::spatial
