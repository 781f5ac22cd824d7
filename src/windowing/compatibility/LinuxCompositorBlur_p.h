#pragma once

#include "core/VeloraGlobal.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtGui/qwindowdefs.h>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// The X11 side of the window backdrop: compositor probe, the blur-behind region on a window and the
// watcher that keeps it in step. Xlib is loaded at run time; no Xlib type or header appears here.
namespace velora::compatibility::detail {

/// What one look at the desktop found.
struct LinuxBackdropProbe
{
    bool onX11 = false;
    bool x11LibraryUsable = false;
    bool compositorActive = false;
    bool blurRegionAdvertised = false;
};

VELORA_EXPORT LinuxBackdropProbe queryLinuxBackdropCapabilities();
/// The native window of @p window has a 32-bit (alpha) visual.
VELORA_EXPORT bool x11WindowHasAlphaSurface(QWidget *window);
/// Switches the blur on (with its updater) or off for @p window.
VELORA_EXPORT bool setKWinBlurBehind(QWidget *window, bool enable);
/// Writes (or removes) the blur region of @p window now; @p verify reads it back.
VELORA_EXPORT bool applyKWinBlurBehindNow(QWidget *window, bool enable, bool verify);
/*!
    The blur property's items for @p window: (x, y, width, height) in device pixels for each rectangle of
    the rounded visible frame. Empty when the window has no area.
*/
VELORA_EXPORT QList<long> kwinBlurRegionData(const QWidget *window);
/// Writes @p data (or removes the property when @p enable is false) on the X window @p windowId.
VELORA_EXPORT bool applyKWinBlurRegionToWindow(
    WId windowId, bool enable, const QList<long> &data, bool verify);

/// The file name the Xlib loader opened, or an empty string while none is loaded.
VELORA_EXPORT QString loadedX11LibraryFileName();
/*!
    Replaces the names the loader tries, as (name, major version) pairs, a version below 0 meaning
    unversioned, and forgets the loaded library. An empty list restores the default order: major
    version 6 first, the unversioned development name second.
*/
VELORA_EXPORT void setX11LibraryCandidates(const QList<QPair<QString, int>> &candidates);

/*!
    Keeps a window's blur region in step with its frame and drops the blur when the compositor goes
    away. A child of the window, named "_veloraKWinBlurRegionUpdater"; at most one per window.
*/
class VELORA_EXPORT KWinBlurRegionUpdater : public QObject
{
    Q_OBJECT

public:
    explicit KWinBlurRegionUpdater(QWidget *window);

    bool isActive() const;
    void setActive(bool active);
    QTimer &healthTimer();
    /// Region writes made by refreshes, for tests of the coalescing.
    int refreshWrites() const;
    void scheduleRefresh(bool verify);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void checkHealth();
    void withdraw();

    QPointer<QWidget> m_window;
    bool m_active = false;
    bool m_refreshPending = false;
    bool m_verifyOnRefresh = false;
    int m_refreshWrites = 0;
    QTimer m_healthTimer;
};

VELORA_EXPORT KWinBlurRegionUpdater *findKWinBlurRegionUpdater(QWidget *window);

} // namespace velora::compatibility::detail
