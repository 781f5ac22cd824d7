#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtGui/QTransform>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

/*!
    Where a widget is really shown when its window is embedded in a graphics scene through a
    QGraphicsProxyWidget and drawn by a QGraphicsView, possibly several embeddings deep. Every walk
    across embeddings stops after 32 hops, so a cyclic or absurdly deep chain ends with no answer
    instead of hanging.
*/
namespace velora::compat {

/// One embedding of a widget's window: the view's viewport that shows it and the mapping into it.
struct PresentationBridge
{
    /// The viewport of the graphics view showing the window; null when the window is not embedded.
    QWidget *viewport = nullptr;
    /// Maps the proxied window's coordinates to the viewport's; identity without a viewport.
    QTransform transform;
    /// Whether the proxy item is visible; false without a viewport.
    bool visible = false;
};

/*!
    The embedding of \a widget's window. Among several views of the scene the one that is visible and
    active wins, then the first visible one, then the first one.
*/
VELORA_EXPORT PresentationBridge widgetPresentationBridge(const QWidget *widget);

/// The top-level window that finally shows \a widget; null for a null widget or a chain deeper than
/// 32 embeddings.
VELORA_EXPORT QWidget *widgetPresentationWindow(const QWidget *widget);

/*!
    Keeps \a popup a native window: Qt would otherwise embed a popup opened from a proxied widget into
    the same scene, where it is clipped by the view and drawn through the proxy's transform. A proxy
    the popup already has is released and deleted.
*/
VELORA_EXPORT void prepareNativeWidgetPopup(QWidget *popup);

} // namespace velora::compat
