#include "spatial/SpatialItem.h"

#include "spatial/SpatialCanvas_p.h"
#include "spatial/SpatialSurfaceProxy_p.h"
#include "spatial/SpatialView_p.h"

#include <algorithm>
#include <cmath>

namespace velora::spatial {

namespace {

bool finite(const QVector3D &v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// IEEE remainder by 360: the result lies in -180..180, halves going to the even multiple.
float reducedAngle(float degrees)
{
    return float(std::remainder(double(degrees), 360.0));
}

} // namespace

SpatialItem::SpatialItem(SpatialView *view)
    : QObject(view)
    , d(std::make_unique<SpatialItemPrivate>())
{
    d->view = view;
}

SpatialItem::~SpatialItem()
{
    // Deleting an attached item is one of its removal paths: the widget goes by its ownership.
    if (SpatialView *view = d->view)
        view->detachItem(this, true);
}

void SpatialItem::changed()
{
    if (d->view)
        d->view->updateProjection();
}

QVector3D SpatialItem::position() const
{
    return d->position;
}

void SpatialItem::setPosition(const QVector3D &position)
{
    if (!finite(position) || position == d->position)
        return;
    d->position = position;
    changed();
    Q_EMIT positionChanged(d->position);
}

QVector3D SpatialItem::rotation() const
{
    return d->rotation;
}

void SpatialItem::setRotation(const QVector3D &rotation)
{
    if (!finite(rotation))
        return;
    const QVector3D reduced(
        reducedAngle(rotation.x()), reducedAngle(rotation.y()), reducedAngle(rotation.z()));
    // Exact comparison: QVector3D's operator== is fuzzy.
    if (reduced.x() == d->rotation.x() && reduced.y() == d->rotation.y() && reduced.z() == d->rotation.z())
        return;
    d->rotation = reduced;
    changed();
    Q_EMIT rotationChanged(d->rotation);
}

double SpatialItem::scale() const
{
    return d->scale;
}

void SpatialItem::setScale(double scale)
{
    if (!std::isfinite(scale))
        return;
    scale = std::clamp(scale, 0.05, 8.0);
    if (scale == d->scale)
        return;
    d->scale = scale;
    changed();
    Q_EMIT scaleChanged(scale);
}

QPointF SpatialItem::pivot() const
{
    return d->pivot;
}

void SpatialItem::setPivot(const QPointF &pivot)
{
    if (!std::isfinite(pivot.x()) || !std::isfinite(pivot.y()))
        return;
    const QPointF clamped(std::clamp(pivot.x(), 0.0, 1.0), std::clamp(pivot.y(), 0.0, 1.0));
    if (clamped == d->pivot)
        return;
    d->pivot = clamped;
    changed();
    Q_EMIT pivotChanged(clamped);
}

bool SpatialItem::isVisible() const
{
    return d->visible;
}

void SpatialItem::setVisible(bool visible)
{
    if (visible == d->visible)
        return;
    d->visible = visible;
    if (SpatialView *view = d->view) {
        if (view->isSpatialEnabled())
            view->updateProjection();
        else if (QWidget *widget = d->widget)
            widget->setVisible(visible);
    }
    Q_EMIT visibleChanged(visible);
}

double SpatialItem::surfaceIntensity() const
{
    return d->surfaceIntensity;
}

void SpatialItem::setSurfaceIntensity(double intensity)
{
    if (!std::isfinite(intensity))
        return;
    intensity = std::clamp(intensity, 0.0, 1.0);
    if (intensity == d->surfaceIntensity)
        return;
    d->surfaceIntensity = intensity;
    changed();
    Q_EMIT surfaceIntensityChanged(intensity);
}

double SpatialItem::hoverLift() const
{
    return d->hoverLift;
}

void SpatialItem::setHoverLift(double pixels)
{
    if (!std::isfinite(pixels))
        return;
    pixels = std::clamp(pixels, 0.0, 16.0);
    if (pixels == d->hoverLift)
        return;
    d->hoverLift = pixels;
    changed();
    Q_EMIT hoverLiftChanged(pixels);
}

QWidget *SpatialItem::widget() const
{
    return d->widget;
}

QPolygonF SpatialItem::projectedPolygon() const
{
    SpatialView *view = d->view;
    QWidget *widget = d->widget;
    if (!view || !widget || !d->visible)
        return {};
    if (!view->isSpatialEnabled())
        return QPolygonF(QRectF(widget->mapTo(view, QPoint(0, 0)), QSizeF(widget->size())));

    SpatialSurfaceProxy *proxy = d->proxy;
    if (!proxy || !proxy->isVisible())
        return {};
    QGraphicsView *canvas = proxy->scene() ? SpatialViewPrivate::get(view)->canvas : nullptr;
    if (!canvas)
        return {};
    const QPolygon onViewport = canvas->mapFromScene(proxy->mapToScene(proxy->boundingRect()));
    QPolygonF polygon(onViewport);
    polygon.translate(QPointF(canvas->viewport()->mapTo(view, QPoint(0, 0))));
    return polygon;
}

} // namespace velora::spatial
