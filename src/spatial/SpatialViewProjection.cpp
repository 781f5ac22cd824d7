/*
 * Turns item placement and pointer position into a 2-D transform for each surface, and smooths the
 * pointer over time. pointerMoved() sets a target within -1 to 1 on each axis, motionTick() moves
 * the current pointer toward it, and updateProjection() derives from the current pointer one tilt
 * shared by all surfaces. Each surface's corners are then placed in 3-D and projected through the
 * camera, and the resulting quad becomes the proxy's transform. motionReset() returns pointer and
 * hover to rest when motion is no longer allowed.
 */
#include "core/MotionPolicy.h"
#include "spatial/SpatialCanvas_p.h"
#include "spatial/SpatialSurfaceProxy_p.h"
#include "spatial/SpatialView_p.h"

#include <QtCore/QTimer>
#include <QtGui/QMatrix4x4>
#include <QtGui/QTransform>
#include <QtWidgets/QGraphicsScene>

#include <algorithm>
#include <array>
#include <cmath>

namespace velora::spatial {

namespace {

// Pointer distance below which the tilt counts as arrived. With a maximum of 16 degrees this
// leaves a jump of at most 0.016 degrees.
constexpr double kSettled = 0.001;
constexpr double kMinimumDeterminant = 1e-12;

double gap(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y());
}

// Brings the decoration in line with the widget's surface and theme.
void refreshDecoration(SpatialSurfaceDecoration *decoration, const SpatialSurfaceProxy *proxy,
    const VeloraElement *themeSource, double intensity)
{
    const bool dark = themeSource->effectiveThemeUsesDarkAppearance();
    const VeloraElement::Colors &colors = themeSource->themeColorsRef();
    const double radius = themeSource->themeRadius().control;
    if (decoration->surfaceRect.size() != proxy->size() || decoration->radius != radius)
        decoration->reshape(proxy->size(), radius);
    // Compared before the fields are overwritten, so a repaint is requested only for a real change
    // although this runs at each tilt step.
    const bool changed = decoration->intensity != intensity || decoration->dark != dark
        || decoration->highlightColor != colors.grey10 || decoration->edgeColor != colors.grey190;
    decoration->intensity = intensity;
    decoration->dark = dark;
    decoration->highlightColor = colors.grey10;
    decoration->edgeColor = colors.grey190;
    if (changed)
        decoration->update();
    decoration->setVisible(intensity > 0.0);
}

// The projected quad of a w x h surface under model matrix m, or nothing when a corner cannot be
// projected (non-finite, at or behind the camera plane).
bool projectQuad(const QMatrix4x4 &m, const QPointF &pivot, double w, double h, double camera, double zoom,
    QPolygonF *quad)
{
    const std::array<QPointF, 4> corners { QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h) };
    quad->clear();
    for (const QPointF &corner : corners) {
        const QVector3D mapped
            = m.map(QVector3D(float(corner.x() - pivot.x()), float(corner.y() - pivot.y()), 0));
        const double x = mapped.x();
        const double y = mapped.y();
        const double z = mapped.z();
        // The margin of one pixel keeps the divisor away from zero and the factor below camera *
        // zoom.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || camera - z <= 1.0)
            return false;
        // With camera 1000 and zoom 1, a corner at z = 0 keeps its size, z = 500 doubles it and z
        // = -1000 halves it.
        const double f = camera * zoom / (camera - z);
        quad->append(QPointF(x * f, y * f));
    }
    return true;
}

} // namespace

void SpatialView::updateProjection()
{
    // A call that arrives while the loop below is still running returns at once instead of
    // nesting.
    if (d_ptr->tearingDown || d_ptr->projecting || !d_ptr->canvas || !d_ptr->scene)
        return;
    d_ptr->projecting = true;

    const QSize viewportSize = d_ptr->canvas->viewport()->size();
    const double width = viewportSize.width();
    const double height = viewportSize.height();
    // Puts the origin in the middle of the viewport: 800 x 600 gives a scene from (-400, -300) to
    // (400, 300).
    d_ptr->scene->setSceneRect(-width / 2, -height / 2, width, height);

    QMatrix4x4 tilt;
    // The axes cross over: horizontal pointer movement turns about y, vertical about x. With
    // maximumTilt (10, 16), pointer (0.5, -1) gives 8 degrees about y and 10 about x.
    tilt.rotate(float(d_ptr->currentPointer.x() * d_ptr->maximumTilt.y()), 0, 1, 0);
    tilt.rotate(float(-d_ptr->currentPointer.y() * d_ptr->maximumTilt.x()), 1, 0, 0);

    // Iterating over a copy keeps the loop valid if the view's list changes meanwhile; it does not
    // keep the items alive.
    const QList<SpatialItem *> snapshot = d_ptr->items;
    for (SpatialItem *item : snapshot) {
        SpatialItemPrivate *data = SpatialViewPrivate::itemData(item);
        SpatialSurfaceProxy *proxy = data->proxy;
        QWidget *widget = data->widget;
        if (!proxy || !widget)
            continue;

        const double w = widget->width();
        const double h = widget->height();
        // The item's pivot is a fraction of the widget's size: (0.5, 0.5) on 200 x 100 gives (100,
        // 50).
        const QPointF pivot(data->pivot.x() * w, data->pivot.y() * h);
        proxy->hoverLift = data->hoverLift;
        proxy->surfaceIntensity = data->surfaceIntensity;

        const auto *widgetElement = dynamic_cast<const VeloraElement *>(widget);
        refreshDecoration(
            proxy->decoration, proxy, widgetElement ? widgetElement : this, data->surfaceIntensity);

        // The step written last acts on a point first: scale, the rotations about x, y and z,
        // hover lift, position, then tilt. The lift is therefore unaffected by the item's own
        // rotation, and the tilt swings all surfaces about the common origin.
        QMatrix4x4 model = tilt;
        model.translate(data->position);
        model.translate(0, float(-proxy->hoverProgress * data->hoverLift), 0);
        model.rotate(data->rotation.z(), 0, 0, 1);
        model.rotate(data->rotation.y(), 0, 1, 0);
        model.rotate(data->rotation.x(), 1, 0, 0);
        model.scale(float(data->scale));

        QPolygonF projected;
        if (!projectQuad(model, pivot, w, h, d_ptr->cameraDistance, d_ptr->zoom, &projected) || w <= 0
            || h <= 0) {
            // A surface that cannot be projected stays hidden, at its last transform, until one succeeds.
            proxy->setVisible(false);
            continue;
        }
        QTransform transform;
        const QPolygonF source(QRectF(0, 0, w, h));
        // A surface seen edge-on collapses to a line and has no usable transform. Writing the test
        // as a negated comparison also rejects a NaN determinant.
        if (!QTransform::quadToQuad(source.first(4), projected, transform)
            || !(std::abs(transform.determinant()) > kMinimumDeterminant)) {
            proxy->setVisible(false);
            continue;
        }
        // The item's own flag is applied only after a successful projection, which brings back a
        // surface hidden by an earlier failure but not one hidden on purpose.
        proxy->setVisible(data->visible);
        proxy->setTransform(transform);
        // Surfaces are stacked by the depth of their centre, wherever the pivot lies, so the one
        // nearer the camera covers the others.
        const QVector3D centre = model.map(QVector3D(float(w / 2 - pivot.x()), float(h / 2 - pivot.y()), 0));
        proxy->setZValue(centre.z());
    }

    // Failures in the loop use continue so that this line is reached; a return there would leave
    // projection switched off.
    d_ptr->projecting = false;
}

bool SpatialViewPrivate::motionAllowed() const
{
    return spatialEnabled && pointerTrackingEnabled && view->effectiveTheme() != Theme::HighContrast
        && MotionPolicy::instance().shouldAnimate(true, MotionPolicy::Continuous) && view->isVisible()
        && view->isActiveWindow();
}

void SpatialViewPrivate::pointerMoved(const QPointF &position)
{
    if (!motionAllowed() || sceneGrabbed())
        return;
    targetPointer = QPointF(std::clamp(position.x(), -1.0, 1.0), std::clamp(position.y(), -1.0, 1.0));
    if (responseTime == 0) {
        currentPointer = targetPointer;
        motionTimer->stop();
        view->updateProjection();
        return;
    }
    // A running timer picks up the new target at its next tick. Restarting the clock here would
    // discard time already elapsed.
    if (motionTimer->isActive())
        return;
    if (gap(targetPointer, currentPointer) > kSettled) {
        motionClock.start();
        motionTimer->start();
    }
}

void SpatialViewPrivate::motionTick()
{
    if (!motionAllowed()) {
        motionReset();
        return;
    }
    if (sceneGrabbed()) {
        // A drag inside a surface freezes the tilt where it is.
        motionTimer->stop();
        // Dropping the old target keeps the tilt from heading there after the drag; the next
        // pointer move sets a new one.
        targetPointer = currentPointer;
        return;
    }
    const qint64 elapsed = motionClock.restart();
    if (responseTime == 0 || gap(targetPointer, currentPointer) < kSettled) {
        currentPointer = targetPointer;
        motionTimer->stop();
        view->updateProjection();
        return;
    }
    // Exponential smoothing with time constant responseTime, whatever the frame rate.
    const double dt = std::clamp(double(elapsed), 1.0, 100.0);
    // With responseTime 140, a 16 ms tick covers about 11 % of the remaining distance, and the 100
    // ms cap limits a stalled tick to about 51 %. Zero never reaches this division, as it is
    // handled above.
    const double blend = 1.0 - std::exp(-dt / responseTime);
    currentPointer += blend * (targetPointer - currentPointer);
    view->updateProjection();
}

void SpatialViewPrivate::motionReset()
{
    motionTimer->stop();
    currentPointer = QPointF();
    targetPointer = QPointF();
    // Hover is reset on the proxies first, because the single projection at the end reads their
    // hoverProgress.
    for (SpatialItem *item : std::as_const(items)) {
        if (SpatialSurfaceProxy *proxy = itemData(item)->proxy)
            proxy->resetHover();
    }
    view->updateProjection();
}

} // namespace velora::spatial
