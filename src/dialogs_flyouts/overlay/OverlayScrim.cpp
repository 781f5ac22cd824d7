#include "dialogs_flyouts/overlay/OverlayScrim.h"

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
    return m_modal;
}

bool OverlayScrim::isDim() const
{
    return m_dim;
}

void OverlayScrim::setModalAndDim(bool modal, bool dim)
{
    m_modal = modal;
    m_dim = dim;
    setAttribute(Qt::WA_TransparentForMouseEvents, !modal);
    update();
}

double OverlayScrim::opacityProgress() const
{
    return m_progress;
}

void OverlayScrim::setOpacityProgress(double progress)
{
    progress = velora::detail::boundedReal(progress, 0.0, 1.0);
    if (std::abs(progress - m_progress) <= 0.0001)
        return;
    m_progress = progress;
    update();
    Q_EMIT progressChanged(progress);
}

QColor OverlayScrim::color() const
{
    return m_color;
}

void OverlayScrim::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

int OverlayScrim::surfaceRadius() const
{
    return m_surfaceRadius;
}

void OverlayScrim::setSurfaceRadius(int radius)
{
    radius = velora::detail::boundedExtent(radius);
    if (m_surfaceRadius == radius)
        return;
    m_surfaceRadius = radius;
    update();
}

bool OverlayScrim::isSpotlightEnabled() const
{
    return m_spotlightEnabled;
}

void OverlayScrim::setSpotlightEnabled(bool enabled)
{
    if (m_spotlightEnabled == enabled)
        return;
    m_spotlightEnabled = enabled;
    update();
}

QRect OverlayScrim::spotlightRect() const
{
    return m_spotlightRect;
}

void OverlayScrim::setSpotlightRect(const QRect &rect)
{
    if (m_spotlightRect == rect)
        return;
    m_spotlightRect = rect;
    if (m_spotlightEnabled)
        update();
    Q_EMIT spotlightRectChanged(rect);
}

int OverlayScrim::spotlightRadius() const
{
    return m_spotlightRadius;
}

void OverlayScrim::setSpotlightRadius(int radius)
{
    radius = velora::detail::boundedSignedExtent(radius);
    if (m_spotlightRadius == radius)
        return;
    m_spotlightRadius = radius;
    if (m_spotlightEnabled)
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
    event->setAccepted(m_modal);
}

void OverlayScrim::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(m_modal);
}

void OverlayScrim::mouseMoveEvent(QMouseEvent *event)
{
    event->setAccepted(m_modal);
}

void OverlayScrim::wheelEvent(QWheelEvent *event)
{
    event->setAccepted(m_modal);
}

void OverlayScrim::paintEvent(QPaintEvent *)
{
    if (!m_dim)
        return;

    QColor color;
    double alpha = 0.0;
    if (m_color.isValid()) {
        color = m_color;
        alpha = m_color.alphaF();
    } else {
        const Smoke smoke = themeSmoke();
        color = smoke.baseColor;
        alpha = smoke.opacity;
    }
    color.setAlphaF(float(std::clamp(alpha * m_progress, 0.0, 1.0)));

    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    const QRectF bounds(0, 0, width(), height());
    QPainterPath shape;
    if (m_surfaceRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        shape.addRoundedRect(bounds, m_surfaceRadius, m_surfaceRadius, Qt::AbsoluteSize);
    } else {
        shape.addRect(bounds);
    }

    if (m_spotlightEnabled && m_spotlightRect.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath hole;
        hole.addRoundedRect(QRectF(m_spotlightRect), m_spotlightRadius, m_spotlightRadius, Qt::AbsoluteSize);
        shape = shape.subtracted(hole);
    }
    painter.fillPath(shape, color);
}

} // namespace velora::overlay
