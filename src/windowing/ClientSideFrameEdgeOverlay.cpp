/*
 * Draws the rounded edge of a window frame and keeps eight unpainted widgets around it that catch
 * resize input. Setters store state in the private object; those that move or enable the zones end
 * in syncHitZones(), which recomputes their rectangles, masks, visibility and stacking, while
 * radius and stroke changes only ask for a repaint. Input on a zone comes back through
 * eventFilter(), which copies the zone's cursor and offers presses, moves and releases to the
 * installed handler.
 */
#include "windowing/ClientSideFrameEdgeOverlay.h"

#include "windowing/ClientSideFrame.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace velora::windowing {

class ClientSideFrameEdgeOverlayPrivate
{
public:
    QRect frameVisualRect;
    QColor frameStroke;
    double frameRadius = 0.0;
    int hitZoneThickness = 1;
    bool resizeInputEnabled = false;
    // Fixed at construction. True makes the zones siblings of the overlay: their geometry is then
    // in the parent's coordinates, and the destructor has to delete them.
    bool zonesHostedByParent = false;
    // Guarded: raising reorders the parent's children, so the parent may delete a zone before this.
    std::array<QPointer<QWidget>, ClientSideFrameEdgeOverlay::kZoneCount> zones;
    // Where the zones were put; a zone another parent took is no longer the overlay's.
    QPointer<QWidget> zoneParent;
    QPointer<QWidget> exclusion;
    ClientSideFrameEdgeOverlay::MouseEventHandler mouseHandler;
};

namespace {

// A paler stroke is raised to this: the fallback black of alpha 34 is drawn at 58.
constexpr int kMinimumStrokeAlpha = 58;

// Indexed like the rectangles in syncHitZones(), so both orders must change together. Opposite
// corners share a diagonal: 4 (top-left) and 7 (bottom-right) are both SizeFDiagCursor.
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
    // The corners are inclusive: x0 == x1 is a strip one pixel wide, and only x1 < x0 is empty.
    if (x1 < x0 || y1 < y0)
        return QRect();
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

} // namespace

ClientSideFrameEdgeOverlay::ClientSideFrameEdgeOverlay(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<ClientSideFrameEdgeOverlayPrivate>())
{
    d_ptr->zonesHostedByParent = parent != nullptr;
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    if (d_ptr->zonesHostedByParent)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    QWidget *zoneParent = d_ptr->zonesHostedByParent ? parent : this;
    d_ptr->zoneParent = zoneParent;
    for (int i = 0; i < kZoneCount; ++i) {
        auto *zone = new QWidget(zoneParent);
        zone->setObjectName(QStringLiteral("veloraWindowResizeHitZone%1").arg(i));
        zone->setAttribute(Qt::WA_NoSystemBackground);
        zone->setAttribute(Qt::WA_TranslucentBackground);
        // Without tracking, moves arrive only while a button is held, and the handler would miss
        // plain ones.
        zone->setAttribute(Qt::WA_MouseTracking);
        zone->setAttribute(Qt::WA_Hover);
        zone->setCursor(kZoneCursors[i]);
        zone->installEventFilter(this);
        zone->hide();
        d_ptr->zones[size_t(i)] = zone;
    }
}

ClientSideFrameEdgeOverlay::~ClientSideFrameEdgeOverlay()
{
    // Zones hosted by the parent outlive this overlay otherwise; one another parent took is its own.
    if (d_ptr->zonesHostedByParent) {
        // ownZone() gives null for a zone already deleted or reparented, and deleting null does
        // nothing.
        for (const QPointer<QWidget> &zone : d_ptr->zones)
            delete ownZone(zone);
    }
}

QWidget *ClientSideFrameEdgeOverlay::ownZone(QWidget *zone) const
{
    return zone && d_ptr->zoneParent && zone->parentWidget() == d_ptr->zoneParent ? zone : nullptr;
}

QRect ClientSideFrameEdgeOverlay::frameVisualRect() const
{
    return d_ptr->frameVisualRect;
}

void ClientSideFrameEdgeOverlay::setFrameVisualRect(const QRect &rect)
{
    if (rect == d_ptr->frameVisualRect)
        return;
    d_ptr->frameVisualRect = rect;
    syncHitZones();
    update();
}

double ClientSideFrameEdgeOverlay::frameRadius() const
{
    return d_ptr->frameRadius;
}

void ClientSideFrameEdgeOverlay::setFrameRadius(double radius)
{
    // The tolerance is relative: at radius 8 it is 8e-12. Between 0 and 0 the scale is 0 and the
    // test still holds, while a step from 0 to a tiny radius counts as a change.
    const double scale = std::max(std::abs(radius), std::abs(d_ptr->frameRadius));
    if (std::abs(radius - d_ptr->frameRadius) <= 1e-12 * scale)
        return;
    d_ptr->frameRadius = radius;
    update();
}

QColor ClientSideFrameEdgeOverlay::frameStroke() const
{
    return d_ptr->frameStroke;
}

void ClientSideFrameEdgeOverlay::setFrameStroke(const QColor &color)
{
    if (color == d_ptr->frameStroke)
        return;
    d_ptr->frameStroke = color;
    update();
}

bool ClientSideFrameEdgeOverlay::isResizeInputEnabled() const
{
    return d_ptr->resizeInputEnabled;
}

int ClientSideFrameEdgeOverlay::hitZoneThickness() const
{
    return d_ptr->hitZoneThickness;
}

void ClientSideFrameEdgeOverlay::setResizeInputEnabled(bool enabled, int thickness)
{
    thickness = std::max(1, thickness);
    if (enabled == d_ptr->resizeInputEnabled && thickness == d_ptr->hitZoneThickness)
        return;
    d_ptr->resizeInputEnabled = enabled;
    d_ptr->hitZoneThickness = thickness;
    // With a parent the overlay stays transparent to the mouse whatever is passed. Without one it
    // must take input while enabled, because the attribute would cut off its child zones too.
    setAttribute(Qt::WA_TransparentForMouseEvents, d_ptr->zonesHostedByParent || !enabled);
    setAttribute(Qt::WA_MouseTracking, enabled);
    setAttribute(Qt::WA_Hover, enabled);
    // The event filter may have left a resize cursor on the overlay.
    if (!enabled)
        unsetCursor();
    syncHitZones();
}

void ClientSideFrameEdgeOverlay::setMouseEventHandler(MouseEventHandler handler)
{
    d_ptr->mouseHandler = std::move(handler);
}

void ClientSideFrameEdgeOverlay::setInputExclusionWidget(QWidget *widget)
{
    if (widget == d_ptr->exclusion)
        return;
    if (d_ptr->exclusion)
        d_ptr->exclusion->removeEventFilter(this);
    d_ptr->exclusion = widget;
    if (widget)
        widget->installEventFilter(this);
    syncHitZones();
}

QWidget *ClientSideFrameEdgeOverlay::hitZone(int index) const
{
    return index >= 0 && index < kZoneCount ? ownZone(d_ptr->zones[size_t(index)]) : nullptr;
}

bool ClientSideFrameEdgeOverlay::event(QEvent *event)
{
    // Sibling zones do not show or hide along with the overlay, so its own visibility has to be
    // carried over to them.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        syncHitZones();
    return QWidget::event(event);
}

bool ClientSideFrameEdgeOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d_ptr->exclusion) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
            syncHitZones();
        // The widget is only observed; its events go on to it.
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
    // A move refreshes the cursor as hovering does, then falls through to be offered to the
    // handler like a press.
    case QEvent::MouseMove:
        setCursor(zone->cursor());
        if (QWidget *top = zone->window())
            top->setCursor(zone->cursor());
        [[fallthrough]];
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // True from the handler ends the event here; false, or no handler, lets the zone process
        // it.
        if (d_ptr->mouseHandler && d_ptr->mouseHandler(zone, static_cast<QMouseEvent *>(event))) {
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
    // The negated comparison turns away a NaN radius along with zero and negative ones.
    if (!(d_ptr->frameRadius > 0.0) || rect().isEmpty())
        return;
    const QRect area = d_ptr->frameVisualRect.isValid() ? d_ptr->frameVisualRect : rect();
    QColor color = d_ptr->frameStroke.isValid() ? d_ptr->frameStroke : QColor(0, 0, 0, 34);
    color.setAlpha(std::max(color.alpha(), kMinimumStrokeAlpha));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    detail::paintFrameEdge(painter, QRectF(area), color, d_ptr->frameRadius, event->rect());
}

void ClientSideFrameEdgeOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Needed even with a fixed frame rectangle, because the zones reach out to the overlay's own
    // edges.
    syncHitZones();
}

void ClientSideFrameEdgeOverlay::syncHitZones()
{
    const QRect bounds = rect();
    if (bounds.isEmpty())
        return;
    const QRect frame = (d_ptr->frameVisualRect.isValid() ? d_ptr->frameVisualRect : bounds) & bounds;
    if (frame.isEmpty())
        return;
    const int n = std::min(frame.width(), frame.height());
    // At most half the shorter side, so that opposite bands meet without overlapping: in a frame
    // 10 wide a thickness of 8 becomes 5, the left band ends at left + 4 and the right one starts
    // at left + 5.
    const int t = std::min(d_ptr->hitZoneThickness, n < 4 ? 1 : n / 2);
    const auto clampX = [&](int x) { return std::clamp(x, bounds.left(), bounds.right()); };
    const auto clampY = [&](int y) { return std::clamp(y, bounds.top(), bounds.bottom()); };
    // Last column of the left band, first of the right, last row of the top, first of the bottom.
    // For a 100 by 80 frame at (10, 10) in a 120 by 100 overlay and t = 6 they are 15, 104, 15 and
    // 84; the top zone then spans x 16 to 103 and y 0 to 15, and the top-left corner 0 to 15 both
    // ways.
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
    const bool visible = d_ptr->resizeInputEnabled && isVisible();
    const QPoint offset = d_ptr->zonesHostedByParent ? pos() : QPoint();
    QWidget *zoneParent = d_ptr->zonesHostedByParent ? parentWidget() : this;
    QRect excluded;
    // Asks about visibility relative to the widget's window, so the mask can be ready before that
    // window is shown.
    if (d_ptr->exclusion && zoneParent && d_ptr->exclusion->isVisibleTo(d_ptr->exclusion->window())) {
        // Goes through global coordinates because the widget need not share a parent with the
        // zones.
        const QPoint origin = zoneParent->mapFromGlobal(d_ptr->exclusion->mapToGlobal(QPoint(0, 0)));
        excluded = QRect(origin, d_ptr->exclusion->size());
    }
    for (int i = 0; i < kZoneCount; ++i) {
        QWidget *zone = ownZone(d_ptr->zones[size_t(i)]);
        if (!zone)
            continue;
        const QRect geometry = zones[i].translated(offset);
        zone->setGeometry(geometry);
        const QRect overlap = excluded & geometry;
        // A mask is in the zone's own coordinates. With the zone at (16, 0) and an overlap at (70,
        // 4), the hole is cut at (54, 4). Without an overlap an earlier mask must be cleared, or
        // its hole would stay.
        if (overlap.isEmpty())
            zone->clearMask();
        else
            zone->setMask(QRegion(zone->rect()) - QRegion(overlap.translated(-geometry.topLeft())));
        zone->setVisible(visible);
        // Siblings stacked above a zone would otherwise take its presses.
        if (visible)
            zone->raise();
    }
}

} // namespace velora::windowing
