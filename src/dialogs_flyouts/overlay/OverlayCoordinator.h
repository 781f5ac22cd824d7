#pragma once

#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/dialogs_flyouts/overlay/OverlayScrim.h>

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::overlay {

class OverlayCoordinatorPrivate;

/// Set to true on every surface a coordinator serves, so that Escape handling can find the innermost
/// transient surface around a widget.
inline constexpr char kOverlaySurfaceProperty[] = "_velora_qt_overlay_surface";
/// Published by the library's window on itself: the part of the window that overlays may cover.
inline constexpr char kOverlaySurfaceRectProperty[] = "veloraOverlaySurfaceRect";

/*!
    The part of top-level \a window that transient surfaces may cover, in the window's coordinates:
    its "veloraOverlaySurfaceRect" clipped to its rectangle, or the whole rectangle when the property
    is missing, is not a rectangle or misses the window. Null for a null window.
*/
VELORA_EXPORT QRect overlaySurfaceRect(const QWidget *window);

/// The window that finally shows \a owner while it lives, else the one showing \a fallback, else null.
VELORA_EXPORT QWidget *resolveOwningTopLevel(const QPointer<QWidget> &owner, QWidget *fallback);
/// The window an event for \a receiver belongs to: the receiver's own when it is a widget, else the
/// one of the focus widget; null when nothing has focus.
VELORA_EXPORT QWidget *eventTopLevel(QObject *receiver);

/*!
    Keeps one transient surface inside the top-level window it belongs to, without a native window of
    its own: the surface (and its scrim) become ordinary children of the host, the scrim covers the
    host's overlay surface rectangle, and raiseStack() puts the scrim and then the surface above every
    other child. The coordinator follows the host's resizes and forgets it when it is destroyed.

    Every operation tolerates a surface, host or scrim that has gone away meanwhile.
*/
class VELORA_EXPORT OverlayCoordinator : public QObject
{
    Q_OBJECT

public:
    /// How releaseScrim() disposes of the scrim.
    enum class ScrimDeletion {
        Deferred = 0, ///< hidden now, deleted from the event loop
        Immediate = 1,
    };

    /// Marks \a surface with "_velora_qt_overlay_surface" = true.
    OverlayCoordinator(QWidget *surface, QObject *parent);
    /// Stops watching the host and deletes the scrim at once.
    ~OverlayCoordinator() override;

    QWidget *host() const;
    OverlayScrim *scrim() const;
    /// Whether the surface takes keyboard focus when it opens. Default true.
    bool focusOnOpen() const;
    void setFocusOnOpen(bool enabled);

    /*!
        Makes \a host the window the surface lives in: the surface and the scrim become its plain
        children (which hides them; callers show them again) and the host is watched. A null host is
        ignored; attaching to the current host again only repairs the parenting.
    */
    void attachTo(QWidget *host);
    /// Stops watching the host and forgets it; the surface and scrim stay where they are.
    void detach();

    /*!
        The scrim of this surface, created as a child of the host named \a name when there is none yet
        (an existing scrim keeps its name). Null without a host.
    */
    OverlayScrim *ensureScrim(const QString &name);
    void releaseScrim(ScrimDeletion how);
    /// Sizes the scrim to the host's overlay surface rectangle.
    void syncScrimGeometry();
    /// Raises the scrim, then the surface when it is visible, above the host's other children.
    void raiseStack();

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    /// The host was resized; the scrim already follows it.
    void hostGeometryChanged();
    /// The host is being destroyed; the coordinator has forgotten it and its scrim.
    void hostDestroyed();
    /// A left press on the scrim, in global coordinates.
    void scrimPressed(QPoint globalPos);

private:
    void reparentIntoHost(QWidget *widget) const;
    void forgetDestroyedHost();

    std::unique_ptr<OverlayCoordinatorPrivate> const d_ptr;
};

} // namespace velora::overlay
