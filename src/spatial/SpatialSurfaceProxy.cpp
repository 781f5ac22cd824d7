/*
 * Draws the frame and shadow of a widget hosted in a graphics scene and animates its rise on
 * hover. Hover and press events on the proxy choose a target of 0 or 1, the animation moves the
 * progress there, and setProgress() hands each step to the decoration and to the liftChanged
 * callback. The decoration blends two cached shadow images by that progress. Apart from this, a
 * proxy that moves, changes visibility or changes scene sends its widget one deferred event.
 */
#include "spatial/SpatialSurfaceProxy_p.h"

#include "core/MotionPolicy.h"
#include "dialogs_flyouts/overlay/Presentation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace velora::spatial {

namespace {

// The room left around the surface for its shadow, larger below because shadows are shifted down.
// The bounding rectangle, the image size and the pixel positions all use these margins and must
// agree.
constexpr double kMarginSide = 32.0;
constexpr double kMarginBottom = 40.0;
constexpr double kLongestShadowSide = 1536.0;
constexpr int kHoverDurationMs = 180;

// The offset moves the shadow down; the blur divides the distance to the outline, so a larger
// value gives a softer edge.
struct ShadowShape
{
    double offset;
    double blur;
};

constexpr ShadowShape kResting { 5.0, 10.0 };
constexpr ShadowShape kLifted { 12.0, 18.0 };

// Key and contact shadow of a rounded surface, cut out where the surface itself lies.
QImage buildShadow(const QRectF &surface, double radius, ShadowShape key, double s)
{
    const double x = surface.x();
    const double y = surface.y();
    const double w = surface.width();
    const double h = surface.height();
    // A surface of 200 by 100 needs 264 columns and 172 rows at s = 1, and twice as many of each
    // at s = 2.
    const int columns = int(std::ceil((w + 2 * kMarginSide) * s));
    const int rows = int(std::ceil((h + kMarginSide + kMarginBottom) * s));
    QImage image(columns, rows, QImage::Format_ARGB32_Premultiplied);
    // Lets drawImage() show the image at its logical size, and serves paint() as the record of the
    // scale it was built for.
    image.setDevicePixelRatio(s);

    const double cx = x + w / 2;
    const double cy = y + h / 2;
    // Signed distance to the rounded outline moved down by the third argument: negative inside, 0
    // on it, positive outside. For a 200 by 100 surface at the origin with radius 8, the point
    // (210, 50) gives qx = 18 and qy = -42, hence 18 + 0 - 8 = 10.
    const auto distance = [&](double px, double py, double down) {
        const double qx = std::abs(px - cx) - (w / 2 - radius);
        const double qy = std::abs(py - cy - down) - (h / 2 - radius);
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
    for (int j = 0; j < rows; ++j) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(j));
        // The centre of the pixel row in surface coordinates; at s = 1 the first row lies at
        // -31.5.
        const double py = (j + 0.5) / s + y - kMarginSide;
        for (int i = 0; i < columns; ++i) {
            const double px = (i + 0.5) / s + x - kMarginSide;
            // erfc() falls from 2 deep inside through 1 on the shifted outline towards 0 outside,
            // which gives the soft edge.
            const double k = std::erfc(distance(px, py, key.offset) / key.blur);
            const double c = std::erfc(distance(px, py, 1.5) / 2.4);
            // Zero inside the surface and rising to 1 over one device pixel beyond it, so the
            // shadow never darkens the widget.
            const double m = std::clamp(distance(px, py, 0.0) * s, 0.0, 1.0);
            // The two shadows combine like stacked layers, not as a sum: with k = c = 1 and m = 1
            // it is 1 - 0.875 * 0.92 = 0.195, an alpha of 50.
            const double alpha = 255.0 * m * (1.0 - (1.0 - 0.125 * k) * (1.0 - 0.08 * c));
            line[i] = qRgba(0, 0, 0, int(std::lround(alpha)));
        }
    }
    return image;
}

} // namespace

SpatialSurfaceDecoration::SpatialSurfaceDecoration(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

SpatialSurfaceDecoration::~SpatialSurfaceDecoration() = default;

QRectF SpatialSurfaceDecoration::boundingRect() const
{
    return surfaceRect.adjusted(-kMarginSide, -kMarginSide, kMarginSide, kMarginBottom);
}

QPainterPath SpatialSurfaceDecoration::shape() const
{
    // Never part of hit tests: the widget below takes every press.
    return {};
}

void SpatialSurfaceDecoration::reshape(const QSizeF &size, double cornerRadius)
{
    // Must come before surfaceRect changes, because boundingRect() is derived from it and the
    // scene has to learn of the old area first.
    prepareGeometryChange();
    surfaceRect = QRectF(QPointF(0, 0), size);
    radius = cornerRadius;
    // A new size or radius does not show in the image's pixel ratio, so the images are emptied to
    // make the next paint() rebuild them.
    restingShadow = QImage();
    liftedShadow = QImage();
}

void SpatialSurfaceDecoration::rebuildShadows(double s)
{
    restingShadow = buildShadow(surfaceRect, radius, kResting, s);
    liftedShadow = buildShadow(surfaceRect, radius, kLifted, s);
}

void SpatialSurfaceDecoration::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const double w = surfaceRect.width();
    const double h = surfaceRect.height();
    if (intensity <= 0.0 || w <= 0.0 || h <= 0.0)
        return;

    const QPointF origin = boundingRect().topLeft();
    const double deviceRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The longer side of a shadow image never exceeds 1536 device pixels.
    const double s = std::min(
        kLongestShadowSide / std::max(w + 2 * kMarginSide, h + kMarginSide + kMarginBottom), deviceRatio);
    // On a screen of ratio 2, a 1000 by 700 surface gets s = 1536 / 1064, about 1.44. A changed
    // device ratio or limit leads to a rebuild; otherwise the images are reused through the whole
    // animation.
    if (restingShadow.isNull() || !qFuzzyCompare(restingShadow.devicePixelRatio(), s))
        rebuildShadows(s);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double strength = dark ? intensity * 1.7 : intensity;
    // A shadow at opacity 0 changes no pixel; at rest or fully lifted only one is drawn.
    const double restingOpacity = std::min(1.0, (1.0 - progress) * strength);
    // At progress 0.5 and intensity 0.4 in dark mode, the strength is 0.68 and each shadow is
    // drawn at 0.34.
    const double liftedOpacity = std::min(1.0, progress * strength);
    if (restingOpacity > 0.0) {
        painter->setOpacity(restingOpacity);
        painter->drawImage(origin, restingShadow);
    }
    if (liftedOpacity > 0.0) {
        painter->setOpacity(liftedOpacity);
        painter->drawImage(origin, liftedShadow);
    }
    painter->restore();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The inset keeps the one-pixel pen within the surface: its stroke covers 0.25 to 1.25 from
    // the edge.
    const QRectF frame = surfaceRect.adjusted(0.75, 0.75, -0.75, -0.75);
    QLinearGradient gradient(frame.topLeft(), frame.bottomLeft());
    QColor highlight = highlightColor;
    highlight.setAlphaF(float((dark ? 0.28 : 0.9) * intensity));
    QColor edge = edgeColor;
    edge.setAlphaF(float((dark ? 0.22 : 0.13) * intensity));
    gradient.setColorAt(0.0, highlight);
    gradient.setColorAt(0.35, Qt::transparent);
    gradient.setColorAt(1.0, edge);
    painter->setPen(QPen(QBrush(gradient), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(frame, radius, radius, Qt::AbsoluteSize);
    painter->restore();
}

SpatialSurfaceProxy::SpatialSurfaceProxy()
    : QGraphicsProxyWidget(nullptr, Qt::WindowFlags())
{
    // As a child item it is deleted together with the proxy.
    decoration = new SpatialSurfaceDecoration(this);
    hoverAnimation.setEasingCurve(QEasingCurve::OutCubic);
    // Without this flag itemChange() would not hear of position and transform changes.
    setFlag(QGraphicsItem::ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    QObject::connect(&hoverAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setProgress(value.toReal()); });
}

SpatialSurfaceProxy::~SpatialSurfaceProxy()
{
    hoverAnimation.stop();
    // Cleared so that nothing can call back into the owner while the base classes are being
    // destroyed.
    liftChanged = nullptr;
}

void SpatialSurfaceProxy::setProgress(double progress)
{
    hoverProgress = progress;
    if (decoration->progress != progress) {
        decoration->progress = progress;
        decoration->update();
    }
    // Called at each step, even if the decoration already had this value.
    if (liftChanged)
        liftChanged();
}

double SpatialSurfaceProxy::hoverTarget() const
{
    // A surface with neither intensity nor lift has nothing to show on hover, so it stays at 0.
    return hovered && (surfaceIntensity > 0.0 || hoverLift > 0.0) ? 1.0 : 0.0;
}

void SpatialSurfaceProxy::settleTo(double target)
{
    if (target == hoverProgress)
        return;
    hoverAnimation.stop();
    const int duration = MotionPolicy::instance().resolvedDuration(kHoverDurationMs, true);
    if (duration > 0) {
        hoverAnimation.setDuration(duration);
        // Starting from the present progress avoids a jump when the direction turns: leaving at
        // 0.6 runs from 0.6 to 0.
        hoverAnimation.setStartValue(hoverProgress);
        hoverAnimation.setEndValue(target);
        hoverAnimation.start();
    } else {
        setProgress(target);
    }
}

// Returns to rest at once. Unlike setProgress() it does not call liftChanged, so the caller has to
// apply the lowered position itself.
void SpatialSurfaceProxy::resetHover()
{
    hoverAnimation.stop();
    hoverProgress = 0.0;
    hovered = false;
    pressed = false;
    if (decoration->progress != 0.0) {
        decoration->progress = 0.0;
        decoration->update();
    }
}

QVariant SpatialSurfaceProxy::itemChange(GraphicsItemChange change, const QVariant &value)
{
    const QVariant result = QGraphicsProxyWidget::itemChange(change, value);
    const bool presentationMoved = change == ItemPositionHasChanged || change == ItemTransformHasChanged
        || change == ItemVisibleHasChanged || change == ItemSceneHasChanged;
    if (presentationMoved && widget() && !overlayNotifyQueued) {
        // Position, transform and visibility often change together; the flag folds them into one
        // event, sent once control is back in the event loop. The timer is bound to this proxy and
        // dies with it.
        overlayNotifyQueued = true;
        QTimer::singleShot(0, this, [this] {
            overlayNotifyQueued = false;
            // Only an event, never the property: popups anchored in the widget place themselves again.
            if (QWidget *hosted = widget()) {
                QDynamicPropertyChangeEvent notice(overlay::kPresentationTransformProperty);
                QCoreApplication::sendEvent(hosted, &notice);
            }
        });
    }
    return result;
}

void SpatialSurfaceProxy::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsProxyWidget::hoverEnterEvent(event);
    hovered = true;
    // While a button is held the progress stays frozen and only the hover state is noted; the
    // release catches up.
    if (!pressed)
        settleTo(hoverTarget());
}

void SpatialSurfaceProxy::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsProxyWidget::hoverLeaveEvent(event);
    hovered = false;
    if (!pressed)
        settleTo(0.0);
}

void SpatialSurfaceProxy::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Set before the base handler, since delivering the press runs widget code. No member is
    // touched after that call.
    pressed = true;
    hoverAnimation.stop();
    QGraphicsProxyWidget::mousePressEvent(event);
}

void SpatialSurfaceProxy::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The widget's reaction to the release may delete this proxy.
    const QPointer<QGraphicsProxyWidget> guard(this);
    QGraphicsProxyWidget::mouseReleaseEvent(event);
    if (!guard)
        return;
    pressed = false;
    // If the pointer left during the press, hovered is false by now and the surface sinks back to
    // 0.
    settleTo(hoverTarget());
}

} // namespace velora::spatial
