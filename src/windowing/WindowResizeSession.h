#pragma once

#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/windowing/compatibility/WindowChromeCompat.h>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>

namespace velora::windowing {

/// The window edges a hit-test result drags; none for the client area and the caption.
VELORA_EXPORT Qt::Edges resizeEdgesForHitTest(compatibility::WindowChromeCompat::HitTest hit);
/// The resize cursor for @p edges; the arrow when there is none.
VELORA_EXPORT Qt::CursorShape cursorShapeForResizeEdges(Qt::Edges edges);
/*!
    @p start with @p edges moved by @p delta. A moving edge stops where the window would become smaller
    than @p minimumSize; the opposite edge never moves.
*/
VELORA_EXPORT QRect resizedGeometryForEdges(
    const QRect &start, Qt::Edges edges, const QPoint &delta, const QSize &minimumSize);

/// A manual resize in progress: where the press was, the geometry then, and the edges dragged.
struct VELORA_EXPORT WindowResizeSession
{
    QPoint pressGlobalPos;
    QRect startGeometry;
    /// Empty while no resize runs.
    Qt::Edges edges;

    bool isActive() const { return edges != Qt::Edges(); }
    void start(Qt::Edges edges, const QPoint &globalPos, const QRect &geometry);
    void finish();
    QRect geometryForGlobalPoint(const QPoint &globalPos, const QSize &minimumSize) const;
};

} // namespace velora::windowing
