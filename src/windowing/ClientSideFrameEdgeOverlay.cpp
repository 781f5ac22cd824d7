#include "windowing/ClientSideFrameEdgeOverlay.h"

#include "windowing/ClientSideFrame.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace velora::windowing {

namespace {

constexpr int kMinimumStrokeAlpha = 58;

const Qt::CursorShape kZoneCursors[ClientSideFrameEdgeOverlay::kZoneCount] = {
    Qt::SizeVerCursor,
    Qt::SizeVerCursor,
    Qt::SizeHorCursor,
    Qt::SizeHorCursor,
    Qt::SizeFDiagCursor,
    Qt::SizeBDiagCursor,
    Qt::SizeBDiagCursor,
    Qt::SizeFDiagCursor,
};

// A closed range clamped into [low, high]; an empty range stays empty.
QRect zoneRect(int x0, int x1, int y0, int y1, const QRect &bounds)
{
    x0 = std::clamp(x0, bounds.left(), bounds.right());
    x1 = std::clamp(x1, bounds.left(), bounds.right());
    y0 = std::clamp(y0, bounds.top(), bounds.bottom());
    y1 = std::clamp(y1, bounds.top(), bounds.bottom());
    if (x1 < x0 || y1 < y0)
        return QRect();
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

} // namespace

ClientSideFrameEdgeOverlay::ClientSideFrameEdgeOverlay(QWidget *parent)
    : QWidget(parent)
    , m_zonesHostedByParent(parent != nullptr)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_zonesHostedByParent)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    QWidget *zoneParent = m_zonesHostedByParent ? parent : this;
    m_zoneParent = zoneParent;
    for (int i = 0; i < kZoneCount; ++i) {
        auto *zone = new QWidget(zoneParent);
        zone->setObjectName(QStringLiteral("veloraWindowResizeHitZone%1").arg(i));
        zone->setAttribute(Qt::WA_NoSystemBackground);
        zone->setAttribute(Qt::WA_TranslucentBackground);
        zone->setAttribute(Qt::WA_MouseTracking);
        zone->setAttribute(Qt::WA_Hover);
        zone->setCursor(kZoneCursors[i]);
        zone->installEventFilter(this);
        zone->hide();
        m_zones[size_t(i)] = zone;
    }
}

ClientSideFrameEdgeOverlay::~ClientSideFrameEdgeOverlay()
{
    // Zones hosted by the parent outlive this overlay otherwise; one another parent took is its own.
    if (m_zonesHostedByParent) {
        for (const QPointer<QWidget> &zone : m_zones)
            delete ownZone(zone);
    }
}

QWidget *ClientSideFrameEdgeOverlay::ownZone(QWidget *zone) const
{
    return zone && m_zoneParent && zone->parentWidget() == m_zoneParent ? zone : nullptr;
}

QRect ClientSideFrameEdgeOverlay::frameVisualRect() const
{
    return m_frameVisualRect;
}

void ClientSideFrameEdgeOverlay::setFrameVisualRect(const QRect &rect)
{
    if (rect == m_frameVisualRect)
        return;
    m_frameVisualRect = rect;
    syncHitZones();
    update();
}

double ClientSideFrameEdgeOverlay::frameRadius() const
{
    return m_frameRadius;
}

void ClientSideFrameEdgeOverlay::setFrameRadius(double radius)
{
    const double scale = std::max(std::abs(radius), std::abs(m_frameRadius));
    if (std::abs(radius - m_frameRadius) <= 1e-12 * scale)
        return;
    m_frameRadius = radius;
    update();
}

QColor ClientSideFrameEdgeOverlay::frameStroke() const
{
    return m_frameStroke;
}

void ClientSideFrameEdgeOverlay::setFrameStroke(const QColor &color)
{
    if (color == m_frameStroke)
        return;
    m_frameStroke = color;
    update();
}

bool ClientSideFrameEdgeOverlay::isResizeInputEnabled() const
{
    return m_resizeInputEnabled;
}

int ClientSideFrameEdgeOverlay::hitZoneThickness() const
{
    return m_hitZoneThickness;
}

void ClientSideFrameEdgeOverlay::setResizeInputEnabled(bool enabled, int thickness)
{
    thickness = std::max(1, thickness);
    if (enabled == m_resizeInputEnabled && thickness == m_hitZoneThickness)
        return;
    m_resizeInputEnabled = enabled;
    m_hitZoneThickness = thickness;
    setAttribute(Qt::WA_TransparentForMouseEvents, m_zonesHostedByParent || !enabled);
    setAttribute(Qt::WA_MouseTracking, enabled);
    setAttribute(Qt::WA_Hover, enabled);
    if (!enabled)
        unsetCursor();
    syncHitZones();
}

void ClientSideFrameEdgeOverlay::setMouseEventHandler(MouseEventHandler handler)
{
    m_mouseHandler = std::move(handler);
}

void ClientSideFrameEdgeOverlay::setInputExclusionWidget(QWidget *widget)
{
    if (widget == m_exclusion)
        return;
    if (m_exclusion)
        m_exclusion->removeEventFilter(this);
    m_exclusion = widget;
    if (widget)
        widget->installEventFilter(this);
    syncHitZones();
}

QWidget *ClientSideFrameEdgeOverlay::hitZone(int index) const
{
    return index >= 0 && index < kZoneCount ? ownZone(m_zones[size_t(index)]) : nullptr;
}

bool ClientSideFrameEdgeOverlay::event(QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        syncHitZones();
    return QWidget::event(event);
}

bool ClientSideFrameEdgeOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_exclusion) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
            syncHitZones();
        return false;
    }
    auto *zone = qobject_cast<QWidget *>(watched);
    if (!zone || !watched->isWidgetType())
        return false;
    // A zone another window holds now no longer resizes this one.
    if (!ownZone(zone)) {
        zone->removeEventFilter(this);
        return false;
    }
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::Enter:
        setCursor(zone->cursor());
        if (QWidget *top = zone->window())
            top->setCursor(zone->cursor());
        return false;
    case QEvent::MouseMove:
        setCursor(zone->cursor());
        if (QWidget *top = zone->window())
            top->setCursor(zone->cursor());
        [[fallthrough]];
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (m_mouseHandler && m_mouseHandler(zone, static_cast<QMouseEvent *>(event))) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        unsetCursor();
        if (QWidget *top = zone->window())
            top->unsetCursor();
        return false;
    default:
        return false;
    }
}

void ClientSideFrameEdgeOverlay::paintEvent(QPaintEvent *event)
{
    if (!(m_frameRadius > 0.0) || rect().isEmpty())
        return;
    const QRect area = m_frameVisualRect.isValid() ? m_frameVisualRect : rect();
    QColor color = m_frameStroke.isValid() ? m_frameStroke : QColor(0, 0, 0, 34);
    color.setAlpha(std::max(color.alpha(), kMinimumStrokeAlpha));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    detail::paintFrameEdge(painter, QRectF(area), color, m_frameRadius, event->rect());
}

void ClientSideFrameEdgeOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncHitZones();
}

void ClientSideFrameEdgeOverlay::syncHitZones()
{
    const QRect bounds = rect();
    if (bounds.isEmpty())
        return;
    const QRect frame = (m_frameVisualRect.isValid() ? m_frameVisualRect : bounds) & bounds;
    if (frame.isEmpty())
        return;
    const int n = std::min(frame.width(), frame.height());
    const int t = std::min(m_hitZoneThickness, n < 4 ? 1 : n / 2);
    const auto clampX = [&](int x) { return std::clamp(x, bounds.left(), bounds.right()); };
    const auto clampY = [&](int y) { return std::clamp(y, bounds.top(), bounds.bottom()); };
    const int lr = clampX(frame.left() + t - 1);
    const int rl = clampX(frame.right() - t + 1);
    const int tb = clampY(frame.top() + t - 1);
    const int bt = clampY(frame.bottom() - t + 1);
    const QRect zones[kZoneCount] = {
        zoneRect(lr + 1, rl - 1, bounds.top(), tb, bounds),
        zoneRect(lr + 1, rl - 1, bt, bounds.bottom(), bounds),
        zoneRect(bounds.left(), lr, tb + 1, bt - 1, bounds),
        zoneRect(rl, bounds.right(), tb + 1, bt - 1, bounds),
        zoneRect(bounds.left(), lr, bounds.top(), tb, bounds),
        zoneRect(rl, bounds.right(), bounds.top(), tb, bounds),
        zoneRect(bounds.left(), lr, bt, bounds.bottom(), bounds),
        zoneRect(rl, bounds.right(), bt, bounds.bottom(), bounds),
    };
    const bool visible = m_resizeInputEnabled && isVisible();
    const QPoint offset = m_zonesHostedByParent ? pos() : QPoint();
    QWidget *zoneParent = m_zonesHostedByParent ? parentWidget() : this;
    QRect excluded;
    if (m_exclusion && zoneParent && m_exclusion->isVisibleTo(m_exclusion->window())) {
        const QPoint origin = zoneParent->mapFromGlobal(m_exclusion->mapToGlobal(QPoint(0, 0)));
        excluded = QRect(origin, m_exclusion->size());
    }
    for (int i = 0; i < kZoneCount; ++i) {
        QWidget *zone = ownZone(m_zones[size_t(i)]);
        if (!zone)
            continue;
        const QRect geometry = zones[i].translated(offset);
        zone->setGeometry(geometry);
        const QRect overlap = excluded & geometry;
        if (overlap.isEmpty())
            zone->clearMask();
        else
            zone->setMask(QRegion(zone->rect()) - QRegion(overlap.translated(-geometry.topLeft())));
        zone->setVisible(visible);
        if (visible)
            zone->raise();
    }
}

} // namespace velora::windowing
