/*
 * Draws a dimming layer and decides whether mouse input stops at it. Setters store their value in
 * the private object and schedule a repaint; paintEvent() then works out colour and shape from
 * that state, so no painted result is cached. The modal flag acts twice: as the widget's
 * mouse-transparency attribute and as the accept flag in the mouse and wheel handlers. Setters
 * that compare first return without repainting or emitting when nothing changed.
 */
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
    , d_ptr(std::make_unique<OverlayScrimPrivate>())
{
    if (!name.isEmpty())
        setObjectName(name);
    // Without a system background, whatever paintEvent() leaves out, such as the spotlight hole,
    // shows the widgets below.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // A click on the scrim leaves the keyboard focus where it is.
    setFocusPolicy(Qt::NoFocus);
    setModalAndDim(true, true);
}

OverlayScrim::~OverlayScrim() = default;

bool OverlayScrim::isModal() const
{
    return d_ptr->modal;
}

bool OverlayScrim::isDim() const
{
    return d_ptr->dim;
}

void OverlayScrim::setModalAndDim(bool modal, bool dim)
{
    d_ptr->modal = modal;
    d_ptr->dim = dim;
    // Must change together with the flag, which the event handlers read on their own.
    setAttribute(Qt::WA_TransparentForMouseEvents, !modal);
    update();
}

double OverlayScrim::opacityProgress() const
{
    return d_ptr->progress;
}

void OverlayScrim::setOpacityProgress(double progress)
{
    progress = velora::detail::boundedReal(progress, 0.0, 1.0);
    // Compared with the stored value, not the last request, so tiny steps add up: from 0.5, a
    // request for 0.50006 is dropped and a following 0.50012 is taken.
    if (std::abs(progress - d_ptr->progress) <= 0.0001)
        return;
    d_ptr->progress = progress;
    update();
    Q_EMIT progressChanged(progress);
}

QColor OverlayScrim::color() const
{
    return d_ptr->color;
}

void OverlayScrim::setColor(const QColor &color)
{
    if (d_ptr->color == color)
        return;
    d_ptr->color = color;
    update();
}

int OverlayScrim::surfaceRadius() const
{
    return d_ptr->surfaceRadius;
}

void OverlayScrim::setSurfaceRadius(int radius)
{
    radius = velora::detail::boundedExtent(radius);
    if (d_ptr->surfaceRadius == radius)
        return;
    d_ptr->surfaceRadius = radius;
    update();
}

bool OverlayScrim::isSpotlightEnabled() const
{
    return d_ptr->spotlightEnabled;
}

void OverlayScrim::setSpotlightEnabled(bool enabled)
{
    if (d_ptr->spotlightEnabled == enabled)
        return;
    d_ptr->spotlightEnabled = enabled;
    update();
}

QRect OverlayScrim::spotlightRect() const
{
    return d_ptr->spotlightRect;
}

void OverlayScrim::setSpotlightRect(const QRect &rect)
{
    if (d_ptr->spotlightRect == rect)
        return;
    d_ptr->spotlightRect = rect;
    // While the spotlight is off the new rectangle changes nothing on screen, but it is still
    // stored and announced.
    if (d_ptr->spotlightEnabled)
        update();
    Q_EMIT spotlightRectChanged(rect);
}

int OverlayScrim::spotlightRadius() const
{
    return d_ptr->spotlightRadius;
}

void OverlayScrim::setSpotlightRadius(int radius)
{
    radius = velora::detail::boundedSignedExtent(radius);
    if (d_ptr->spotlightRadius == radius)
        return;
    d_ptr->spotlightRadius = radius;
    if (d_ptr->spotlightEnabled)
        update();
}

void OverlayScrim::onThemeUpdated()
{
    update();
}

void OverlayScrim::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A slot may delete the scrim, for example by closing the overlay; after that neither
        // members nor d_ptr may be touched.
        const QPointer<OverlayScrim> self(this);
        Q_EMIT pressed(event->globalPosition().toPoint());
        if (!self)
            return;
    }
    // Read after the signal, so a slot that switched the modality already decides this press. An
    // ignored event travels on to the parent widget.
    event->setAccepted(d_ptr->modal);
}

void OverlayScrim::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(d_ptr->modal);
}

void OverlayScrim::mouseMoveEvent(QMouseEvent *event)
{
    event->setAccepted(d_ptr->modal);
}

void OverlayScrim::wheelEvent(QWheelEvent *event)
{
    event->setAccepted(d_ptr->modal);
}

void OverlayScrim::paintEvent(QPaintEvent *)
{
    if (!d_ptr->dim)
        return;

    QColor color;
    double alpha = 0.0;
    if (d_ptr->color.isValid()) {
        color = d_ptr->color;
        alpha = d_ptr->color.alphaF();
    } else {
        const Smoke smoke = themeSmoke();
        color = smoke.baseColor;
        alpha = smoke.opacity;
    }
    // A colour with alpha 0.4 at progress 0.5 is painted with alpha 0.2. For the theme colour, the
    // smoke opacity replaces the base colour's own alpha.
    color.setAlphaF(float(std::clamp(alpha * d_ptr->progress, 0.0, 1.0)));

    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    const QRectF bounds(0, 0, width(), height());
    QPainterPath shape;
    if (d_ptr->surfaceRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        shape.addRoundedRect(bounds, d_ptr->surfaceRadius, d_ptr->surfaceRadius, Qt::AbsoluteSize);
    } else {
        shape.addRect(bounds);
    }

    if (d_ptr->spotlightEnabled && d_ptr->spotlightRect.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath hole;
        hole.addRoundedRect(
            QRectF(d_ptr->spotlightRect), d_ptr->spotlightRadius, d_ptr->spotlightRadius, Qt::AbsoluteSize);
        shape = shape.subtracted(hole);
    }
    painter.fillPath(shape, color);
}

} // namespace velora::overlay
