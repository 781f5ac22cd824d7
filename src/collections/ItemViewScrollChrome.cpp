#include "collections/ItemViewScrollChrome_p.h"

#include "core/LayoutDirection_p.h"
#include "core/Painting_p.h"
#include "core/SaturatedArithmetic_p.h"
#include "scrolling/ScrollBar.h"

#include <QtGui/QBackingStore>
#include <QtGui/QColor>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPalette>
#include <QtGui/QRegion>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace velora::collections::detail {

void raiseAboveSiblings(QWidget *widget, std::initializer_list<const QWidget *> peers)
{
    QWidget *parent = widget ? widget->parentWidget() : nullptr;
    if (!parent)
        return;
    const QObjectList &siblings = parent->children();
    for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
        QObject *sibling = siblings.at(i);
        if (sibling->isWidgetType() && std::find(peers.begin(), peers.end(), sibling) == peers.end()) {
            widget->raise();
            return;
        }
    }
}

void setViewportOpaque(QWidget *viewport, bool backgroundVisible, const QColor &fill)
{
    if (viewport)
        viewport->setAttribute(Qt::WA_OpaquePaintEvent, backgroundVisible && fill.alpha() == 255);
}

void repaintScrolledFrameCorners(QWidget *viewport, const QRect &frame, int reach, int dx, int dy)
{
    if (!viewport || reach <= 0 || frame.isEmpty() || scrollsAcrossViewport(viewport, dx, dy))
        return;
    // The steps of a scroll repeat one move over one frame: their bands are built once, and again only
    // when the viewport, the frame or the move changes.
    struct Bands
    {
        QRect area;
        QRect frame;
        int reach = 0;
        int dx = 0;
        int dy = 0;
        bool built = false;
        QRegion region;
    };
    static Bands cached;
    const QRect area = viewport->rect();
    if (cached.area != area || cached.frame != frame || cached.reach != reach || cached.dx != dx
        || cached.dy != dy || !cached.built) {
        // Where the corners belong, and where the move carried the old ones. Between its corners an
        // edge across the move is a line one pixel wide: beside it the moved pixels are already right.
        const int right = frame.right() + 1 - reach;
        const int bottom = frame.bottom() + 1 - reach;
        QRegion bands;
        if (dy != 0) {
            QRegion top(frame.left(), frame.top(), frame.width(), 1);
            top += QRect(frame.left(), frame.top(), reach, reach);
            top += QRect(right, frame.top(), reach, reach);
            QRegion low(frame.left(), frame.bottom(), frame.width(), 1);
            low += QRect(frame.left(), bottom, reach, reach);
            low += QRect(right, bottom, reach, reach);
            bands += top + low + top.translated(0, dy) + low.translated(0, dy);
        }
        if (dx != 0) {
            QRegion left(frame.left(), frame.top(), 1, frame.height());
            left += QRect(frame.left(), frame.top(), reach, reach);
            left += QRect(frame.left(), bottom, reach, reach);
            QRegion far(frame.right(), frame.top(), 1, frame.height());
            far += QRect(right, frame.top(), reach, reach);
            far += QRect(right, bottom, reach, reach);
            bands += left + far + left.translated(dx, 0) + far.translated(dx, 0);
        }
        cached = { area, frame, reach, dx, dy, true, bands & area };
    }
    if (!cached.region.isEmpty())
        viewport->update(cached.region);
}

void repaintBeneathMask(QWidget *viewport, const QRect &moved)
{
    QWidget *parent = viewport ? viewport->parentWidget() : nullptr;
    if (!parent)
        return;
    const QRegion mask = viewport->mask();
    if (mask.isEmpty())
        return;
    const QRegion beneath = QRegion(moved & viewport->rect()) - mask;
    if (!beneath.isEmpty())
        parent->update(beneath.translated(viewport->pos()));
}

namespace {

/// What a widget on the way up from a translucent viewport paints over the viewport's area.
enum class Beneath { Nothing, FlatFill, Unknown };

Beneath paintedBeneath(const QWidget *widget, const QWidget *child, QColor *fill)
{
    if (widget->graphicsEffect() || widget->testAttribute(Qt::WA_StyledBackground))
        return Beneath::Unknown;
    // A scroll area paints only its frame around the viewport (its own paint event is not the virtual
    // one that the item views override: that one paints the viewport). One that is a window of its own
    // still has Qt fill its background first, as every window.
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(widget);
        area && area->viewport() == child) {
        if (!widget->autoFillBackground() && !widget->isWindow())
            return Beneath::Nothing;
    } else if (widget->metaObject() != &QWidget::staticMetaObject) {
        // A class of its own may paint anything in its paint event.
        return Beneath::Unknown;
    }
    const bool window = widget->isWindow();
    if (window
        && (widget->testAttribute(Qt::WA_TranslucentBackground)
            || widget->testAttribute(Qt::WA_NoSystemBackground)))
        return Beneath::Unknown;
    if (!window && !widget->autoFillBackground())
        return Beneath::Nothing;
    const QBrush &brush = widget->palette().brush(window ? QPalette::Window : widget->backgroundRole());
    // An opaque window's fill replaces what its backing store held, whatever its alpha (the item views
    // give their own a transparent one): one flat colour all the same, though not one to paint with.
    if (brush.style() == Qt::SolidPattern && (brush.color().alpha() == 255 || window)) {
        *fill = brush.color();
        return Beneath::FlatFill;
    }
    // A window always fills its background; an invisible fill elsewhere paints nothing.
    const bool invisible
        = brush.style() == Qt::NoBrush || (brush.style() == Qt::SolidPattern && brush.color().alpha() == 0);
    return invisible && !window ? Beneath::Nothing : Beneath::Unknown;
}

} // namespace

std::optional<QColor> flatSurfaceBeneath(const QWidget *viewport)
{
    if (!viewport || viewport->isWindow() || viewport->graphicsEffect())
        return std::nullopt;
    QRect area = viewport->rect();
    const QWidget *child = viewport;
    for (const QWidget *widget = viewport->parentWidget(); widget;
         child = widget, widget = widget->parentWidget()) {
        area.translate(child->pos());
        // Siblings stacked below the child show through wherever they overlap the area.
        const QObjectList &siblings = widget->children();
        const qsizetype index = siblings.indexOf(const_cast<QWidget *>(child));
        for (qsizetype i = 0; i < index; ++i) {
            const QObject *sibling = siblings.at(i);
            if (!sibling->isWidgetType())
                continue;
            const auto *below = static_cast<const QWidget *>(sibling);
            if (!below->isWindow() && below->isVisible() && below->geometry().intersects(area))
                return std::nullopt;
        }
        QColor fill;
        switch (paintedBeneath(widget, child, &fill)) {
        case Beneath::FlatFill:
            return fill;
        case Beneath::Unknown:
            return std::nullopt;
        case Beneath::Nothing:
            break;
        }
    }
    return std::nullopt;
}

bool showsFlatSurfaceBeneath(const QWidget *viewport)
{
    return flatSurfaceBeneath(viewport).has_value();
}

std::optional<QColor> adoptFlatSurfaceBeneath(QWidget *viewport, const QPainter &painter)
{
    if (!viewport)
        return std::nullopt;
    std::optional<QColor> surface = flatSurfaceBeneath(viewport);
    // Painting a see-through colour would not cover what the backing store held.
    if (surface && surface->alpha() != 255)
        surface.reset();
    // The mark follows the paints on screen. A rendering elsewhere (a grab, a drag image) fills only
    // while the mark keeps Qt from painting what lies beneath, and otherwise keeps showing what its
    // target holds.
    QBackingStore *store = viewport->backingStore();
    const QPaintEngine *engine = painter.paintEngine();
    const bool onScreen = store && engine && engine->paintDevice() == store->paintDevice();
    const bool wasOpaque = viewport->testAttribute(Qt::WA_OpaquePaintEvent);
    if (onScreen && surface.has_value() != wasOpaque) {
        viewport->setAttribute(Qt::WA_OpaquePaintEvent, surface.has_value());
        // Qt did not paint what lies beneath for this paint; the next one shows it again.
        if (wasOpaque)
            viewport->update();
    }
    return onScreen || wasOpaque ? surface : std::nullopt;
}

QRect scrolledViewportPart(const QWidget *viewport, std::initializer_list<const QWidget *> overlays)
{
    if (!viewport)
        return {};
    QRect open = viewport->rect();
    for (const QWidget *overlay : overlays) {
        if (!overlay || !overlay->isVisible() || overlay->parentWidget() != viewport->parentWidget())
            continue;
        const QRect covered = overlay->geometry().translated(-viewport->pos()) & open;
        if (covered.isEmpty())
            continue;
        // A bar runs along one edge; the open part is what lies on the other side of it.
        if (covered.height() >= covered.width()) {
            if (covered.center().x() >= open.center().x())
                open.setRight(covered.left() - 1);
            else
                open.setLeft(covered.right() + 1);
        } else if (covered.center().y() >= open.center().y()) {
            open.setBottom(covered.top() - 1);
        } else {
            open.setTop(covered.bottom() + 1);
        }
    }
    return open;
}

namespace {

void moveChildWidgets(QWidget *viewport, int dx, int dy)
{
    const QObjectList children = viewport->children();
    for (QObject *child : children) {
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow()) {
            auto *widget = static_cast<QWidget *>(child);
            const QPoint pos = widget->pos();
            widget->move(velora::detail::saturatedInt(qint64(pos.x()) + dx),
                velora::detail::saturatedInt(qint64(pos.y()) + dy));
        }
    }
}

/*
    A vertical move of @p rect that writes none of the places the viewport's mask leaves to its parent
    (@p outside, within @p rect), so that the parent need not repaint them: the columns clear of them
    move as one, and each side's columns without the rows the mask cuts at either end. Those rows stay
    as they were and lie in the corners a move repaints (see repaintScrolledFrameCorners()). False,
    having moved nothing, when the mask's places are not a corner's on each side.
*/
bool moveBesideMask(QWidget *viewport, int dy, const QRect &rect, const QRegion &outside)
{
    const int middle = rect.left() + rect.width() / 2;
    QRect left;
    QRect right;
    for (const QRect &part : outside) {
        if (part.right() < middle)
            left |= part;
        else if (part.left() > middle)
            right |= part;
        else
            return false;
    }
    const int inner = left.isValid() ? left.right() + 1 : rect.left();
    const int outer = right.isValid() ? right.left() - 1 : rect.right();
    if (outer < inner)
        return false;
    viewport->scroll(0, dy, QRect(QPoint(inner, rect.top()), QPoint(outer, rect.bottom())));
    const int centre = rect.top() + rect.height() / 2;
    for (const QRect &side : { left, right }) {
        if (!side.isValid())
            continue;
        QRect columns(QPoint(side.left(), rect.top()), QPoint(side.right(), rect.bottom()));
        const QRegion cut = outside & columns;
        for (const QRect &part : cut) {
            if (part.bottom() < centre)
                columns.setTop(std::max(columns.top(), part.bottom() + 1));
            else
                columns.setBottom(std::min(columns.bottom(), part.top() - 1));
        }
        if (!columns.isEmpty() && !cut.intersects(columns))
            viewport->scroll(0, dy, columns);
    }
    return true;
}

void movePixels(QWidget *viewport, int dx, int dy, const QRect &rect)
{
    // Qt repaints all of a translucent widget on a scroll, as what lies beneath might not move with it;
    // over a flat surface the pixels are the same wherever they move. The widget is opaque only for the
    // move: the uncovered strip still repaints what lies beneath first.
    const bool lend
        = !viewport->testAttribute(Qt::WA_OpaquePaintEvent) && showsFlatSurfaceBeneath(viewport);
    if (lend)
        viewport->setAttribute(Qt::WA_OpaquePaintEvent);
    // A move copies pixels into the places the mask leaves to the parent too; a vertical one keeps
    // clear of them, which spares the parent a repaint beneath the corners on every step.
    const QRegion mask = viewport->mask();
    const QRegion outside = mask.isEmpty() ? QRegion() : QRegion(rect) - mask;
    const bool besideMask = dx == 0 && !outside.isEmpty() && moveBesideMask(viewport, dy, rect, outside);
    if (!besideMask)
        viewport->scroll(dx, dy, rect);
    if (lend)
        viewport->setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (!besideMask)
        repaintBeneathMask(viewport, rect);
}

// A step across the whole viewport: Qt's own scroll would shift pixels by more than an int holds.
void repaintAcross(QWidget *viewport, int dx, int dy, bool moveChildren)
{
    if (moveChildren)
        moveChildWidgets(viewport, dx, dy);
    viewport->update();
}

} // namespace

bool scrollsAcrossViewport(const QWidget *viewport, int dx, int dy)
{
    return viewport
        && (std::abs(qint64(dx)) >= viewport->width() || std::abs(qint64(dy)) >= viewport->height());
}

void scrollViewport(QWidget *viewport, int dx, int dy, std::initializer_list<const QWidget *> overlays,
    bool moveChildren, bool bandsStay)
{
    if (!viewport || (dx == 0 && dy == 0))
        return;
    if (scrollsAcrossViewport(viewport, dx, dy)) {
        repaintAcross(viewport, dx, dy, moveChildren);
        return;
    }
    const QRect open = scrolledViewportPart(viewport, overlays);
    if (moveChildren)
        moveChildWidgets(viewport, dx, dy);
    if (!open.isEmpty())
        movePixels(viewport, dx, dy, open);
    QRegion rest = QRegion(viewport->rect()) - open;
    if (bandsStay) {
        // Only the bands' share of the strip the move uncovers repaints, with the strip: that keeps the
        // strip one rectangle, which costs less to paint than a strip beside an untouched band.
        const QRect area = viewport->rect();
        QRegion uncovered;
        if (dy < 0)
            uncovered += QRect(area.left(), area.bottom() + 1 + dy, area.width(), -dy);
        else if (dy > 0)
            uncovered += QRect(area.left(), area.top(), area.width(), dy);
        if (dx < 0)
            uncovered += QRect(area.right() + 1 + dx, area.top(), -dx, area.height());
        else if (dx > 0)
            uncovered += QRect(area.left(), area.top(), dx, area.height());
        rest &= uncovered;
    }
    if (!rest.isEmpty())
        viewport->update(rest);
}

void scrollFramedViewport(QWidget *viewport, int dy, int reach,
    std::initializer_list<const QWidget *> overlays, bool moveChildren, bool bandsStay)
{
    if (!viewport || dy == 0)
        return;
    if (scrollsAcrossViewport(viewport, 0, dy)) {
        repaintAcross(viewport, 0, dy, moveChildren);
        return;
    }
    const QRect area = viewport->rect();
    const QRect open = scrolledViewportPart(viewport, overlays);
    if (moveChildren)
        moveChildWidgets(viewport, 0, dy);
    const int step = std::abs(dy);
    // The frame's top and bottom lines stay where they are; between them the pixels move. The strip the
    // move uncovers takes in the line on its side, so that it stays one rectangle. Besides it repaint
    // the corners at the other end, over what moved beneath them, and the places the move carried the
    // corners of the strip's end to, all but the line's row of them.
    QRect moving = open;
    moving.setTop(std::max(open.top(), area.top() + 1));
    moving.setBottom(std::min(open.bottom(), area.bottom() - 1));
    const int right = area.right() + 1 - reach;
    QRect strip;
    QRect corners[4];
    if (dy < 0) {
        strip = QRect(area.left(), area.bottom() - step, area.width(), step + 1);
        corners[0] = QRect(area.left(), area.top(), reach, reach);
        corners[1] = QRect(right, area.top(), reach, reach);
        corners[2] = QRect(area.left(), area.bottom() + 1 - reach, reach, reach - 1).translated(0, dy);
        corners[3] = QRect(right, area.bottom() + 1 - reach, reach, reach - 1).translated(0, dy);
    } else {
        strip = QRect(area.left(), area.top(), area.width(), step + 1);
        corners[0] = QRect(area.left(), area.bottom() + 1 - reach, reach, reach);
        corners[1] = QRect(right, area.bottom() + 1 - reach, reach, reach);
        corners[2] = QRect(area.left(), area.top() + 1, reach, reach - 1).translated(0, dy);
        corners[3] = QRect(right, area.top() + 1, reach, reach - 1).translated(0, dy);
    }
    if (open.isEmpty() || moving.height() <= step) {
        viewport->update();
        return;
    }
    movePixels(viewport, 0, dy, moving);
    QRegion dirty = QRegion(strip & area);
    for (const QRect &corner : corners)
        dirty += corner;
    const QRegion bands = QRegion(area) - open;
    if (bandsStay)
        dirty -= bands - strip;
    else
        dirty += bands;
    viewport->update(dirty & area);
}

bool followOverscroll(QWidget *viewport, int &shown, int offset, bool horizontal,
    std::initializer_list<const QWidget *> overlays)
{
    if (offset == shown)
        return false;
    const int delta = offset - shown;
    shown = offset;
    scrollViewport(viewport, horizontal ? delta : 0, horizontal ? 0 : delta, overlays, false);
    return true;
}

bool fillsWholeDevicePixels(const QPainter &painter)
{
    // A unit square copied to whole device pixels means every whole-pixel rectangle lands on them too.
    return painting::detail::wholePixelCopyScale(painter, QRectF(0, 0, 1, 1), false) >= 1.0;
}

namespace {

/// Fills @p rect with @p colour. Below 96 spans a fill stays on the painting thread: Qt's raster engine
/// hands a translucent fill of many spans to its painting threads, and for a band a few pixels wide the
/// hand-off costs far more than the fill, so such fills go in runs of fewer rows.
void fillInRuns(QPainter &painter, const QRect &rect, const QColor &colour)
{
    constexpr int kRowsPerRun = 64;
    if (colour.alpha() == 255 || rect.height() <= kRowsPerRun) {
        painter.fillRect(rect, colour);
        return;
    }
    for (int y = rect.top(); y <= rect.bottom(); y += kRowsPerRun)
        painter.fillRect(
            QRect(rect.left(), y, rect.width(), std::min(kRowsPerRun, rect.bottom() + 1 - y)), colour);
}

/*
    Qt fills a rectangle in one go only when its clip is a rectangle or the largest rectangle of the
    clip's region holds it. Elsewhere in a step's region (the band beneath a bar, the edges along it) it
    clips span by span, after building clip lines for every row of the region, once per painter: within
    a region of several rectangles each part gets a clip of its own rectangle.
*/
class PartClip
{
public:
    PartClip(QPainter &painter, const QRegion &region)
        : m_painter(painter)
        , m_clip(region.rectCount() > 1)
        , m_userClip(painter.hasClipping())
    {
    }
    ~PartClip()
    {
        if (m_ownClip)
            m_painter.setClipping(false);
    }
    void enter(const QRect &part)
    {
        if (m_clip && m_userClip) {
            m_painter.save();
            m_painter.setClipRect(part, Qt::IntersectClip);
        } else if (m_clip) {
            m_painter.setClipRect(part, Qt::ReplaceClip);
            m_ownClip = true;
        }
    }
    void leave()
    {
        if (m_clip && m_userClip)
            m_painter.restore();
    }

private:
    QPainter &m_painter;
    const bool m_clip;
    const bool m_userClip;
    bool m_ownClip = false;
    Q_DISABLE_COPY_MOVE(PartClip)
};

} // namespace

void fillExposed(QPainter &painter, const QRegion &region, const QRect &rect, const QColor &colour)
{
    const QRegion parts = region & rect;
    PartClip clip(painter, region);
    for (const QRect &part : parts) {
        clip.enter(part);
        fillInRuns(painter, part, colour);
        clip.leave();
    }
}

namespace {

constexpr qreal kFrameRadius = 4;

} // namespace

void RoundedViewFrame::ensurePieces(const QSize &size)
{
    if (m_size == size)
        return;
    // Path subtraction is costly, and a path spanning the whole view is costly to fill on every frame:
    // the four pieces are built once per size, each within its own small bounds.
    const QRectF bounds(0, 0, size.width(), size.height());
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, kFrameRadius, kFrameRadius);
    const qreal r = std::min<qreal>(kFrameRadius, std::min(bounds.width(), bounds.height()) / 2);
    const QPointF origins[] = { bounds.topLeft(), QPointF(bounds.right() - r, 0), QPointF(0, bounds.bottom() - r),
        QPointF(bounds.right() - r, bounds.bottom() - r) };
    for (int i = 0; i < 4; ++i) {
        QPainterPath square;
        square.addRect(QRectF(origins[i], QSizeF(r, r)));
        m_cornerPieces[i] = square.subtracted(rounded).toFillPolygons();
    }
    m_size = size;
}

void RoundedViewFrame::drawPieces(QPainter &painter, int corner, const QRegion *region, const QColor &colour) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const QPolygonF &piece : m_cornerPieces[corner]) {
        if (!region || region->intersects(piece.boundingRect().toAlignedRect()))
            painter.drawPolygon(piece);
    }
}

void RoundedViewFrame::drawArc(QPainter &painter, int corner, const QSize &size, const QColor &colour)
{
    // The outline of the rounded rectangle (0.5, 0.5, w - 1, h - 1), one quarter arc per corner.
    painter.setPen(QPen(colour, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    const qreal d = 2 * kFrameRadius;
    const qreal right = size.width() - 0.5 - d;
    const qreal bottom = size.height() - 0.5 - d;
    const QRectF arcs[] = { QRectF(0.5, 0.5, d, d), QRectF(right, 0.5, d, d), QRectF(0.5, bottom, d, d),
        QRectF(right, bottom, d, d) };
    const int starts[] = { 90, 0, 180, 270 };
    painter.drawArc(arcs[corner], starts[corner] * 16, 90 * 16);
}

void RoundedViewFrame::paint(
    QPainter &painter, const QRegion &region, const QSize &size, const Colors &colors)
{
    constexpr int reach = kScrolledCornerReach;
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0)
        return;
    const QRect corners[] = { QRect(0, 0, reach, reach), QRect(w - reach, 0, reach, reach),
        QRect(0, h - reach, reach, reach), QRect(w - reach, h - reach, reach, reach) };
    // The outline's straight runs: top, bottom, left, right.
    const QRect runs[] = { QRect(4, 0, std::max(0, w - 8), 1), QRect(4, h - 1, std::max(0, w - 8), 1),
        QRect(0, 4, 1, std::max(0, h - 8)), QRect(w - 1, 4, 1, std::max(0, h - 8)) };
    const bool wholePixels = fillsWholeDevicePixels(painter);
    // Over a known opaque colour the blended colour is known and filled as is.
    QColor edge = colors.stroke;
    const QColor &under = colors.beneath;
    if (edge.isValid() && under.isValid() && under.alpha() == 255 && edge.alpha() < 255) {
        const float a = edge.alphaF();
        edge = QColor::fromRgbF(a * edge.redF() + (1 - a) * under.redF(),
            a * edge.greenF() + (1 - a) * under.greenF(), a * edge.blueF() + (1 - a) * under.blueF());
    }
    if (colors.corners.isValid())
        ensurePieces(size);
    painter.save();
    if (wholePixels && w >= 2 * reach && h >= 2 * reach) {
        // A step repaints all four corners, and the stroker and the antialiased fills of their arcs and
        // pieces cost more than the rest of the frame: each corner's square is drawn once into an image
        // per size, scale and colours, and copied from there. The squares lie apart, so each image
        // holds its own corner alone.
        const qreal scale = painter.deviceTransform().m11();
        if (m_imageSize != size || m_imageScale != scale || m_imageCorners != colors.corners
            || m_imageStroke != colors.stroke) {
            for (int i = 0; i < 4; ++i) {
                QImage image(QSize(reach, reach) * int(scale), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(scale);
                image.fill(Qt::transparent);
                QPainter corner(&image);
                corner.setRenderHint(QPainter::Antialiasing);
                corner.translate(-corners[i].topLeft());
                if (colors.corners.isValid())
                    drawPieces(corner, i, nullptr, colors.corners);
                if (colors.stroke.isValid())
                    drawArc(corner, i, size, colors.stroke);
                corner.end();
                m_cornerImages[i] = image;
            }
            m_imageSize = size;
            m_imageScale = scale;
            m_imageCorners = colors.corners;
            m_imageStroke = colors.stroke;
        }
        // Rectangle by rectangle of the region, everything of the frame within it under one clip of
        // that rectangle: runs first, then the corners over them. A corner copied under the region's own
        // clip would make Qt build its clip lines for every row.
        painter.setRenderHint(QPainter::Antialiasing, false);
        PartClip clip(painter, region);
        for (const QRect &part : region) {
            bool meets = false;
            for (int i = 0; i < 4 && !meets; ++i)
                meets = (edge.isValid() && runs[i].intersects(part)) || corners[i].intersects(part);
            if (!meets)
                continue;
            clip.enter(part);
            if (edge.isValid()) {
                for (const QRect &run : runs) {
                    const QRect piece = run & part;
                    if (!piece.isEmpty())
                        fillInRuns(painter, piece, edge);
                }
            }
            for (int i = 0; i < 4; ++i) {
                if (corners[i].intersects(part))
                    painter.drawImage(corners[i].topLeft(), m_cornerImages[i]);
            }
            clip.leave();
        }
    } else {
        if (edge.isValid()) {
            painter.setRenderHint(QPainter::Antialiasing, !wholePixels);
            for (const QRect &run : runs)
                fillExposed(painter, region, run, edge);
        }
        painter.setRenderHint(QPainter::Antialiasing);
        if (colors.corners.isValid()) {
            for (int i = 0; i < 4; ++i)
                drawPieces(painter, i, &region, colors.corners);
        }
        if (colors.stroke.isValid()) {
            for (int i = 0; i < 4; ++i) {
                if (region.intersects(corners[i]))
                    drawArc(painter, i, size, colors.stroke);
            }
        }
    }
    painter.restore();
}

namespace {

/// Syncs the bars once a view's new direction has been laid out: right to left they take the other
/// edge, as Qt's own bars do.
class DirectionFollower final : public QObject
{
public:
    DirectionFollower(QAbstractItemView *view, std::function<void()> request)
        : QObject(view)
        , m_request(std::move(request))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::LayoutDirectionChange)
            QMetaObject::invokeMethod(this, m_request, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> m_request;
};

/// Draws nothing; a layout that runs in the middle of a paint still gets the sizes of the delegate
/// it stands in for.
class BlankDelegate final : public QAbstractItemDelegate
{
public:
    QPointer<QAbstractItemDelegate> standsFor;

    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override { }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return standsFor ? standsFor->sizeHint(option, index) : QSize();
    }
};

} // namespace

ExposedItemFilter::ExposedItemFilter() = default;
ExposedItemFilter::~ExposedItemFilter() = default;

void ExposedItemFilter::arm(const QRegion &region, const QRegion &drawn)
{
    m_armed = region.rectCount() > 1 || !drawn.isEmpty();
    if (!m_armed)
        return;
    m_region = region;
    m_drawn = drawn;
    if (!m_blank)
        m_blank = std::make_unique<BlankDelegate>();
}

void ExposedItemFilter::disarm()
{
    m_armed = false;
    m_region = QRegion();
    m_drawn = QRegion();
}

QAbstractItemDelegate *ExposedItemFilter::delegateFor(
    QAbstractItemDelegate *delegate, const QRect &itemRect) const
{
    if (!delegate || shows(itemRect))
        return delegate;
    auto *blank = static_cast<BlankDelegate *>(m_blank.get());
    blank->standsFor = delegate;
    return blank;
}

ItemViewScrollChrome::ItemViewScrollChrome(QAbstractItemView *view)
    : m_view(view)
{
}

ItemViewScrollChrome::~ItemViewScrollChrome() = default;

void ItemViewScrollChrome::install(Options options)
{
    if (m_installed)
        return;
    m_placement = options.placement;
    m_gaps = options.gaps;
    m_topWidget.reset(m_view, options.topWidget);
    m_baseWheel = std::move(options.baseWheel);
    const auto request = options.syncRequest ? options.syncRequest : std::function<void()>([this] { sync(); });

    const auto makeBar = [&](Qt::Orientation orientation, const QString &name, QScrollBar *native) {
        auto *bar = new scrolling::ScrollBar(orientation, m_view);
        bar->setObjectName(name);
        bar->hide();
        // setValue() emits only on a change, so the pair settles after one round.
        QObject::connect(native, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
        QObject::connect(bar, &QScrollBar::valueChanged, native, &QScrollBar::setValue);
        QObject::connect(native, &QScrollBar::rangeChanged, m_view, [request] { request(); });
        return bar;
    };
    m_vbar.reset(m_view,
        makeBar(Qt::Vertical, options.verticalBarName, m_view->QAbstractScrollArea::verticalScrollBar()));
    new DirectionFollower(m_view, request);
    if (options.overscrollHooks) {
        m_overscroll = new scrolling::OverscrollController(
            m_view->viewport(), 40.0, std::move(*options.overscrollHooks), m_view);
    }
    if (!options.horizontalBarName.isEmpty()) {
        m_hbar.reset(m_view,
            makeBar(Qt::Horizontal, options.horizontalBarName,
                m_view->QAbstractScrollArea::horizontalScrollBar()));
    }
    m_installed = true;
}

void ItemViewScrollChrome::mirror(QScrollBar *native, scrolling::ScrollBar *overlay)
{
    // Range before value: a value copied into a stale range would be clamped and written back.
    overlay->setRange(native->minimum(), native->maximum());
    overlay->setPageStep(native->pageStep());
    overlay->setValue(native->value());
}

void ItemViewScrollChrome::sync()
{
    // Views may sync from hooks that a sync itself sets off.
    if (m_syncing)
        return;
    m_syncing = true;
    for (QScrollBar *bar :
        { m_view->QAbstractScrollArea::horizontalScrollBar(), m_view->QAbstractScrollArea::verticalScrollBar() }) {
        if (bar) {
            bar->setAttribute(Qt::WA_DontShowOnScreen);
            bar->hide();
        }
    }
    // A view with two bars syncs only once both exist; a bar the application took is skipped.
    if (m_installed) {
        scrolling::ScrollBar *vbar = m_vbar;
        scrolling::ScrollBar *hbar = m_hbar;
        if (vbar)
            syncVertical();
        if (hbar) {
            syncHorizontal();
            if (vbar) {
                raiseAboveSiblings(vbar, { hbar });
                raiseAboveSiblings(hbar, { vbar });
            }
        }
    }
    m_syncing = false;
}

void ItemViewScrollChrome::syncVertical()
{
    QScrollBar *native = m_view->QAbstractScrollArea::verticalScrollBar();
    scrolling::ScrollBar *vbar = m_vbar;
    if (!native || !vbar)
        return;
    mirror(native, vbar);
    const bool visible = native->maximum() > native->minimum();
    vbar->setVisible(visible);
    if (!visible)
        return;
    const int t = vbar->thickness();
    const int w = m_view->width();
    const int h = m_view->height();
    int top = m_gaps.top;
    if (m_placement == Placement::Inset)
        top += m_view->viewport()->y();
    // Whether the header shows within the view, not on screen: a view synced before it is shown, or
    // painted without being shown, must still start the bar below its header.
    else if (const QWidget *header = m_topWidget; header && header->isVisibleTo(m_view))
        top = header->geometry().bottom() + m_gaps.belowTopWidget;
    const int right = m_gaps.right.value_or(m_placement == Placement::Inset ? 2 : 0);
    vbar->setGeometry(velora::detail::visualRect(m_view->layoutDirection(), m_view->rect(),
        QRect(w - t - right, top, t, std::max(0, h - top - m_gaps.bottom))));
    raiseAboveSiblings(vbar, { m_hbar });
}

void ItemViewScrollChrome::syncHorizontal()
{
    QScrollBar *native = m_view->QAbstractScrollArea::horizontalScrollBar();
    scrolling::ScrollBar *hbar = m_hbar;
    if (!native || !hbar)
        return;
    if (!m_horizontalEnabled) {
        hbar->hide();
        return;
    }
    mirror(native, hbar);
    const bool visible = native->maximum() > native->minimum();
    hbar->setVisible(visible);
    if (!visible)
        return;
    const int t = hbar->thickness();
    // The viewport's leading edge, as the view lays it out from the left.
    const QRect viewport = m_view->viewport()->geometry();
    const int x = velora::detail::visualRect(m_view->layoutDirection(), m_view->rect(), viewport).x()
        + m_gaps.horizontalLeft;
    hbar->setGeometry(velora::detail::visualRect(m_view->layoutDirection(), m_view->rect(),
        QRect(x, m_view->height() - t - m_gaps.horizontalBottom,
            std::max(0, m_view->width() - x - m_gaps.horizontalRight), t)));
}

void ItemViewScrollChrome::setTopWidget(QWidget *widget)
{
    m_topWidget.reset(m_view, widget);
}

bool ItemViewScrollChrome::isHorizontalBarEnabled() const
{
    return m_horizontalEnabled;
}

void ItemViewScrollChrome::setHorizontalBarEnabled(bool enabled)
{
    if (m_horizontalEnabled == enabled)
        return;
    m_horizontalEnabled = enabled;
    sync();
}

void ItemViewScrollChrome::handleWheel(QWheelEvent *event)
{
    if (m_overscroll) {
        m_overscroll->handleWheel(event);
        return;
    }
    QScrollBar *native = m_view->QAbstractScrollArea::verticalScrollBar();
    const int delta = event->angleDelta().y();
    if (m_chaining && delta != 0 && native) {
        const bool beyondStart = delta > 0 && native->value() <= native->minimum();
        const bool beyondEnd = delta < 0 && native->value() >= native->maximum();
        if (beyondStart || beyondEnd) {
            // Left unaccepted so that the parent scrolls.
            event->ignore();
            return;
        }
    }
    if (m_baseWheel)
        m_baseWheel(event);
    sync();
}

int ItemViewScrollChrome::adjustedVerticalOffset(int base) const
{
    return m_overscroll ? base - qRound(m_overscroll->offset()) : base;
}

namespace {

QAbstractItemView::SelectionMode toQtSelectionMode(SelectionMode mode)
{
    static constexpr QAbstractItemView::SelectionMode qtModes[] = { QAbstractItemView::NoSelection,
        QAbstractItemView::SingleSelection, QAbstractItemView::MultiSelection, QAbstractItemView::ExtendedSelection };
    return qtModes[std::clamp(int(mode), 0, 3)];
}

} // namespace

SelectionMode ItemViewScrollChrome::selectionMode() const
{
    // QAbstractItemView::setSelectionMode() is not virtual: the stock setter, reached through a base
    // pointer or from Python, changes Qt's mode behind the stored one. What Qt applies is what counts.
    const QAbstractItemView::SelectionMode applied = m_view->QAbstractItemView::selectionMode();
    if (applied == m_appliedQtMode)
        return m_selectionMode;
    switch (applied) {
    case QAbstractItemView::NoSelection:
        return SelectionMode::None;
    case QAbstractItemView::SingleSelection:
        return SelectionMode::Single;
    case QAbstractItemView::MultiSelection:
        return SelectionMode::Multiple;
    case QAbstractItemView::ExtendedSelection:
    case QAbstractItemView::ContiguousSelection:
        break;
    }
    return SelectionMode::Extended;
}

bool ItemViewScrollChrome::setSelectionMode(SelectionMode mode)
{
    const bool changed = selectionMode() != mode;
    m_selectionMode = mode;
    // Also when unchanged: a ContiguousSelection set through the stock setter reads as Extended, and
    // setting Extended must still make it Extended. A value that names no mode is kept and leaves
    // Qt's mode as it is.
    if (int(mode) >= int(SelectionMode::None) && int(mode) <= int(SelectionMode::Extended))
        m_view->QAbstractItemView::setSelectionMode(toQtSelectionMode(mode));
    m_appliedQtMode = m_view->QAbstractItemView::selectionMode();
    return changed;
}

scrolling::ScrollBar *ItemViewScrollChrome::verticalBar() const { return m_vbar; }
scrolling::ScrollBar *ItemViewScrollChrome::horizontalBar() const { return m_hbar; }
scrolling::OverscrollController *ItemViewScrollChrome::overscroll() const { return m_overscroll; }

bool ItemViewScrollChrome::isScrollChainingEnabled() const
{
    return m_overscroll ? m_overscroll->isScrollChainingEnabled() : m_chaining;
}

bool ItemViewScrollChrome::setScrollChainingEnabled(bool enabled)
{
    if (isScrollChainingEnabled() == enabled)
        return false;
    if (m_overscroll)
        m_overscroll->setScrollChainingEnabled(enabled);
    else
        m_chaining = enabled;
    return true;
}

bool ItemViewScrollChrome::isOverscrollEnabled() const
{
    return m_overscroll && m_overscroll->isOverscrollEnabled();
}

bool ItemViewScrollChrome::setOverscrollEnabled(bool enabled)
{
    if (!m_overscroll || m_overscroll->isOverscrollEnabled() == enabled)
        return false;
    m_overscroll->setOverscrollEnabled(enabled);
    return true;
}

} // namespace velora::collections::detail
