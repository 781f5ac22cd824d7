#include "dialogs_flyouts/overlay/OverlayScrim.h"
#include "dialogs_flyouts/overlay/OverlayScrim_p.h"

#include "core/BoundedReal_p.h"
#include "core/ScreenExtent_p.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QWheelEvent>

#include <algorithm>
#include <cmath>

namespace velora::overlay {

OverlayScrim::OverlayScrim(QWidget *parent, const QString &name)
    : QWidget(parent)
    , d(std::make_unique<OverlayScrimPrivate>())
{
    if (!name.isEmpty())
        setObjectName(name);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setModalAndDim(true, true);
}

OverlayScrim::~OverlayScrim() = default;

bool OverlayScrim::isModal() const
{
    return d->modal;
}

bool OverlayScrim::isDim() const
{
    return d->dim;
}

void OverlayScrim::setModalAndDim(bool modal, bool dim)
{
    d->modal = modal;
    d->dim = dim;
    setAttribute(Qt::WA_TransparentForMouseEvents, !modal);
    update();
}

double OverlayScrim::opacityProgress() const
{
    return d->progress;
}

void OverlayScrim::setOpacityProgress(double progress)
{
    progress = velora::detail::boundedReal(progress, 0.0, 1.0);
    if (std::abs(progress - d->progress) <= 0.0001)
        return;
    d->progress = progress;
    update();
    Q_EMIT progressChanged(progress);
}

QColor OverlayScrim::color() const
{
    return d->color;
}

void OverlayScrim::setColor(const QColor &color)
{
    if (d->color == color)
        return;
    d->color = color;
    update();
}

int OverlayScrim::surfaceRadius() const
{
    return d->surfaceRadius;
}

void OverlayScrim::setSurfaceRadius(int radius)
{
    radius = velora::detail::boundedExtent(radius);
    if (d->surfaceRadius == radius)
        return;
    d->surfaceRadius = radius;
    update();
}

bool OverlayScrim::isSpotlightEnabled() const
{
    return d->spotlightEnabled;
}

void OverlayScrim::setSpotlightEnabled(bool enabled)
{
    if (d->spotlightEnabled == enabled)
        return;
    d->spotlightEnabled = enabled;
    update();
}

QRect OverlayScrim::spotlightRect() const
{
    return d->spotlightRect;
}

void OverlayScrim::setSpotlightRect(const QRect &rect)
{
    if (d->spotlightRect == rect)
        return;
    d->spotlightRect = rect;
    if (d->spotlightEnabled)
        update();
    Q_EMIT spotlightRectChanged(rect);
}

int OverlayScrim::spotlightRadius() const
{
    return d->spotlightRadius;
}

void OverlayScrim::setSpotlightRadius(int radius)
{
    radius = velora::detail::boundedSignedExtent(radius);
    if (d->spotlightRadius == radius)
        return;
    d->spotlightRadius = radius;
    if (d->spotlightEnabled)
        update();
}

void OverlayScrim::onThemeUpdated()
{
    update();
}

void OverlayScrim::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointer<OverlayScrim> self(this);
        Q_EMIT pressed(event->globalPosition().toPoint());
        if (!self)
            return;
    }
    event->setAccepted(d->modal);
}

void OverlayScrim::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(d->modal);
}

void OverlayScrim::mouseMoveEvent(QMouseEvent *event)
{
    event->setAccepted(d->modal);
}

void OverlayScrim::wheelEvent(QWheelEvent *event)
{
    event->setAccepted(d->modal);
}

void OverlayScrim::paintEvent(QPaintEvent *)
{
    if (!d->dim)
        return;

    QColor color;
    double alpha = 0.0;
    if (d->color.isValid()) {
        color = d->color;
        alpha = d->color.alphaF();
    } else {
        const Smoke smoke = themeSmoke();
        color = smoke.baseColor;
        alpha = smoke.opacity;
    }
    color.setAlphaF(float(std::clamp(alpha * d->progress, 0.0, 1.0)));

    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    const QRectF bounds(0, 0, width(), height());
    QPainterPath shape;
    if (d->surfaceRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        shape.addRoundedRect(bounds, d->surfaceRadius, d->surfaceRadius, Qt::AbsoluteSize);
    } else {
        shape.addRect(bounds);
    }

    if (d->spotlightEnabled && d->spotlightRect.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath hole;
        hole.addRoundedRect(QRectF(d->spotlightRect), d->spotlightRadius, d->spotlightRadius, Qt::AbsoluteSize);
        shape = shape.subtracted(hole);
    }
    painter.fillPath(shape, color);
}

} // namespace velora::overlay
