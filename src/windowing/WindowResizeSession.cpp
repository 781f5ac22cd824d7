/*
 * Turns a mouse press on a window border into a sequence of new window rectangles. A hit-test
 * result becomes a set of edges, and the session keeps those edges with the press point and the
 * starting geometry. Each later pointer position is measured against that fixed start, not the
 * previous move, so nothing accumulates and a drag back to the press point restores the starting
 * size.
 */
#include "windowing/WindowResizeSession.h"

#include <algorithm>

namespace velora::windowing {

using HitTest = compatibility::WindowChromeCompat::HitTest;

Qt::Edges resizeEdgesForHitTest(HitTest hit)
{
    switch (hit) {
    case HitTest::Left:
        return Qt::LeftEdge;
    case HitTest::Right:
        return Qt::RightEdge;
    case HitTest::Top:
        return Qt::TopEdge;
    case HitTest::Bottom:
        return Qt::BottomEdge;
    case HitTest::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case HitTest::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case HitTest::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HitTest::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

// Diagonally opposite corners share a cursor, so corners are tested before the plain vertical
// cases.
Qt::CursorShape cursorShapeForResizeEdges(Qt::Edges edges)
{
    const bool left = edges.testFlag(Qt::LeftEdge);
    const bool right = edges.testFlag(Qt::RightEdge);
    const bool top = edges.testFlag(Qt::TopEdge);
    const bool bottom = edges.testFlag(Qt::BottomEdge);
    if (top) {
        if (left)
            return Qt::SizeFDiagCursor;
        if (bottom && right)
            return Qt::SizeFDiagCursor;
        if (bottom)
            return Qt::SizeVerCursor;
        if (right)
            return Qt::SizeBDiagCursor;
        return Qt::SizeVerCursor;
    }
    if (bottom) {
        if (right)
            return Qt::SizeFDiagCursor;
        if (left)
            return Qt::SizeBDiagCursor;
        return Qt::SizeVerCursor;
    }
    if (left || right)
        return Qt::SizeHorCursor;
    return Qt::ArrowCursor;
}

// QRect's right and bottom are inclusive, hence the one-pixel corrections. With left 100, right
// 499 and a minimum width of 200, dragging the left edge by 350 gives min(450, 300) = 300, which
// leaves exactly 200 pixels.
QRect resizedGeometryForEdges(
    const QRect &start, Qt::Edges edges, const QPoint &delta, const QSize &minimumSize)
{
    int left = start.left();
    int top = start.top();
    int right = start.right();
    int bottom = start.bottom();
    if (edges.testFlag(Qt::LeftEdge))
        left = std::min(left + delta.x(), right - minimumSize.width() + 1);
    if (edges.testFlag(Qt::RightEdge))
        right = std::max(right + delta.x(), left + minimumSize.width() - 1);
    if (edges.testFlag(Qt::TopEdge))
        top = std::min(top + delta.y(), bottom - minimumSize.height() + 1);
    if (edges.testFlag(Qt::BottomEdge))
        bottom = std::max(bottom + delta.y(), top + minimumSize.height() - 1);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Passing no edges leaves the session inactive, because isActive() looks at the edges alone.
void WindowResizeSession::start(Qt::Edges dragged, const QPoint &globalPos, const QRect &geometry)
{
    pressGlobalPos = globalPos;
    startGeometry = geometry;
    edges = dragged;
}

void WindowResizeSession::finish()
{
    pressGlobalPos = QPoint();
    startGeometry = QRect();
    edges = {};
}

QRect WindowResizeSession::geometryForGlobalPoint(const QPoint &globalPos, const QSize &minimumSize) const
{
    return resizedGeometryForEdges(startGeometry, edges, globalPos - pressGlobalPos, minimumSize);
}

} // namespace velora::windowing
