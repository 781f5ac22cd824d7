/*
 * Holds the placement values of one hosted widget and keeps its view in step with them. The
 * setters work in one order: reject or limit the input where needed, compare it with the stored
 * value, store it, update the view, then emit. A slot connected to a change signal therefore runs
 * after the view was told. A null view pointer in the private data turns the view update off and
 * leaves the rest working.
 */
#include "spatial/SpatialItem.h"

#include "spatial/SpatialCanvas_p.h"
#include "spatial/SpatialSurfaceProxy_p.h"
#include "spatial/SpatialView_p.h"

#include <algorithm>
#include <cmath>

namespace velora::spatial {

namespace {

// A NaN compares unequal to everything, so without this test it would pass the setters' "no
// change" comparison and be stored.
bool finite(const QVector3D &v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// IEEE remainder by 360: the result lies in -180..180, halves going to the even multiple.
float reducedAngle(float degrees)
{
    // 270 becomes -90 and 370 becomes 10. At the halves, 180 stays 180 (the quotient 0.5 goes to
    // 0) while 540 becomes -180 (1.5 goes to 2).
    return float(std::remainder(double(degrees), 360.0));
}

} // namespace

SpatialItem::SpatialItem(SpatialView *view)
    : QObject(view)
    , d_ptr(std::make_unique<SpatialItemPrivate>())
{
    d_ptr->view = view;
}

SpatialItem::~SpatialItem()
{
    // Deleting an attached item is one of its removal paths: the widget goes by its ownership.
    if (SpatialView *view = d_ptr->view)
        view->detachItem(this, true);
}

void SpatialItem::changed()
{
    if (d_ptr->view)
        d_ptr->view->updateProjection();
}

QVector3D SpatialItem::position() const
{
    return d_ptr->position;
}

void SpatialItem::setPosition(const QVector3D &position)
{
    if (!finite(position) || position == d_ptr->position)
        return;
    d_ptr->position = position;
    changed();
    Q_EMIT positionChanged(d_ptr->position);
}

QVector3D SpatialItem::rotation() const
{
    return d_ptr->rotation;
}

void SpatialItem::setRotation(const QVector3D &rotation)
{
    if (!finite(rotation))
        return;
    // Reducing comes before the comparison, so setting 370 degrees on an item that stands at 10
    // changes nothing and emits nothing.
    const QVector3D reduced(
        reducedAngle(rotation.x()), reducedAngle(rotation.y()), reducedAngle(rotation.z()));
    // Exact comparison: QVector3D's operator== is fuzzy.
    if (reduced.x() == d_ptr->rotation.x() && reduced.y() == d_ptr->rotation.y()
        && reduced.z() == d_ptr->rotation.z())
        return;
    d_ptr->rotation = reduced;
    changed();
    Q_EMIT rotationChanged(d_ptr->rotation);
}

double SpatialItem::scale() const
{
    return d_ptr->scale;
}

void SpatialItem::setScale(double scale)
{
    if (!std::isfinite(scale))
        return;
    // Limited before the comparison: with 8 stored, a call with 20 ends at the next test without a
    // signal.
    scale = std::clamp(scale, 0.05, 8.0);
    if (scale == d_ptr->scale)
        return;
    d_ptr->scale = scale;
    changed();
    Q_EMIT scaleChanged(scale);
}

QPointF SpatialItem::pivot() const
{
    return d_ptr->pivot;
}

void SpatialItem::setPivot(const QPointF &pivot)
{
    if (!std::isfinite(pivot.x()) || !std::isfinite(pivot.y()))
        return;
    const QPointF clamped(std::clamp(pivot.x(), 0.0, 1.0), std::clamp(pivot.y(), 0.0, 1.0));
    if (clamped == d_ptr->pivot)
        return;
    d_ptr->pivot = clamped;
    changed();
    Q_EMIT pivotChanged(clamped);
}

bool SpatialItem::isVisible() const
{
    return d_ptr->visible;
}

void SpatialItem::setVisible(bool visible)
{
    if (visible == d_ptr->visible)
        return;
    d_ptr->visible = visible;
    // In the spatial presentation the projection applies the new visibility. In the flat one
    // nothing is projected, so the widget itself is shown or hidden here.
    if (SpatialView *view = d_ptr->view) {
        if (view->isSpatialEnabled())
            view->updateProjection();
        else if (QWidget *widget = d_ptr->widget)
            widget->setVisible(visible);
    }
    Q_EMIT visibleChanged(visible);
}

double SpatialItem::surfaceIntensity() const
{
    return d_ptr->surfaceIntensity;
}

void SpatialItem::setSurfaceIntensity(double intensity)
{
    if (!std::isfinite(intensity))
        return;
    intensity = std::clamp(intensity, 0.0, 1.0);
    if (intensity == d_ptr->surfaceIntensity)
        return;
    d_ptr->surfaceIntensity = intensity;
    changed();
    Q_EMIT surfaceIntensityChanged(intensity);
}

double SpatialItem::hoverLift() const
{
    return d_ptr->hoverLift;
}

void SpatialItem::setHoverLift(double pixels)
{
    if (!std::isfinite(pixels))
        return;
    pixels = std::clamp(pixels, 0.0, 16.0);
    if (pixels == d_ptr->hoverLift)
        return;
    d_ptr->hoverLift = pixels;
    changed();
    Q_EMIT hoverLiftChanged(pixels);
}

QWidget *SpatialItem::widget() const
{
    return d_ptr->widget;
}

QPolygonF SpatialItem::projectedPolygon() const
{
    SpatialView *view = d_ptr->view;
    QWidget *widget = d_ptr->widget;
    if (!view || !widget || !d_ptr->visible)
        return {};
    if (!view->isSpatialEnabled())
        return QPolygonF(QRectF(widget->mapTo(view, QPoint(0, 0)), QSizeF(widget->size())));

    SpatialSurfaceProxy *proxy = d_ptr->proxy;
    if (!proxy || !proxy->isVisible())
        return {};
    QGraphicsView *canvas = proxy->scene() ? SpatialViewPrivate::get(view)->canvas : nullptr;
    if (!canvas)
        return {};
    // The mapped corners keep the rotation and perspective of the proxy, but mapFromScene() rounds
    // them to whole viewport pixels. The shift below then turns viewport into view coordinates:
    // with the viewport at (10, 20), a corner at (100, 50) becomes (110, 70).
    const QPolygon onViewport = canvas->mapFromScene(proxy->mapToScene(proxy->boundingRect()));
    QPolygonF polygon(onViewport);
    polygon.translate(QPointF(canvas->viewport()->mapTo(view, QPoint(0, 0))));
    return polygon;
}

} // namespace velora::spatial
