/*
 * Puts a blur behind translucent windows on X11 by writing a region property that KWin reads, and
 * reports what the platform can do. Xlib is loaded at run time, and each operation opens its own
 * short connection, whose X errors are collected and judged on closing. Applying the blur first
 * probes the compositor and the window's depth, then computes the region, writes it and reads it
 * back. After that an updater attached to the window rewrites the region when the window changes,
 * and withdraws the blur when a rewrite or a periodic check fails.
 */
#include "windowing/compatibility/LinuxCompositorBlur_p.h"

#include "windowing/compatibility/WindowChromeCompat.h"

#include <QtCore/QEvent>
#include <QtCore/QLibrary>
#include <QtCore/QVariant>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace velora::compatibility {

using windowing::BackdropBackend;
using windowing::BackdropCapabilities;
using windowing::BackdropEffect;
using windowing::BackdropFidelity;
using windowing::BackdropSurfaceMode;

namespace detail {

namespace {

// Xlib's ABI, declared here rather than taken from its headers: those define None, Success, Bool and
// Status as macros, which break Qt code compiled after them.
struct XlibDisplay;
using XID = unsigned long;
using XAtom = unsigned long;
using XBool = int;
using XErrorHandler = int (*)(XlibDisplay *, void *);
constexpr XBool kXTrue = 1;
constexpr XBool kXFalse = 0;
constexpr int kXSuccess = 0;
constexpr XAtom kAnyPropertyType = 0;
constexpr XAtom kNoAtom = 0;
constexpr int kPropModeReplace = 0;
constexpr int kRevertToParent = 2;
constexpr unsigned long kCurrentTime = 0;

// Used in two places: as a property written on a window, and as an entry looked up in the root
// window's property list to learn whether the compositor supports it.
constexpr char kBlurAtomName[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";
constexpr char kUpdaterName[] = "_veloraKWinBlurRegionUpdater";
constexpr int kHealthCheckInterval = 2000;
// Logical pixels cut from each side of a frameless window that publishes no surface rectangle of
// its own.
constexpr int kFramelessInset = 16;
constexpr int kDefaultRegionRadius = 8;

// Xlib entry points filled in by loadedX11Api(). The signatures must match Xlib's C ABI exactly,
// since the symbols are cast without any check.
struct X11Api
{
    XlibDisplay *(*openDisplay)(const char *) = nullptr;
    int (*closeDisplay)(XlibDisplay *) = nullptr;
    int (*defaultScreen)(XlibDisplay *) = nullptr;
    int (*screenCount)(XlibDisplay *) = nullptr;
    XID (*rootWindow)(XlibDisplay *, int) = nullptr;
    XAtom (*internAtom)(XlibDisplay *, const char *, XBool) = nullptr;
    XID (*getSelectionOwner)(XlibDisplay *, XAtom) = nullptr;
    XAtom *(*listProperties)(XlibDisplay *, XID, int *) = nullptr;
    int (*getWindowProperty)(XlibDisplay *, XID, XAtom, long, long, XBool, XAtom, XAtom *, int *,
        unsigned long *, unsigned long *, unsigned char **)
        = nullptr;
    int (*changeProperty)(XlibDisplay *, XID, XAtom, XAtom, int, int, const unsigned char *, int) = nullptr;
    int (*deleteProperty)(XlibDisplay *, XID, XAtom) = nullptr;
    int (*flush)(XlibDisplay *) = nullptr;
    int (*free)(void *) = nullptr;
    int (*getGeometry)(
        XlibDisplay *, XID, XID *, int *, int *, unsigned *, unsigned *, unsigned *, unsigned *)
        = nullptr;
    int (*mapRaised)(XlibDisplay *, XID) = nullptr;
    int (*raiseWindow)(XlibDisplay *, XID) = nullptr;
    int (*setInputFocus)(XlibDisplay *, XID, int, unsigned long) = nullptr;
    // Not one of the required functions: without it an X error simply takes Xlib's own course.
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
};

// Process-wide loading state. The pointers in api belong to the current library and are resolved
// again on every loadedX11Api() call.
struct X11Loader
{
    std::unique_ptr<QLibrary> library;
    // Replaced libraries stay mapped: function pointers taken from them may still be in use.
    std::vector<std::unique_ptr<QLibrary>> retired;
    // Library name and major version, tried in order; a negative version loads the plain name.
    QList<QPair<QString, int>> candidates;
    X11Api api;
};

QList<QPair<QString, int>> defaultCandidates()
{
    // Desktops ship the runtime name libX11.so.6; the bare libX11.so exists only with development files.
    return { { QStringLiteral("X11"), 6 }, { QStringLiteral("X11"), -1 } };
}

X11Loader &loader()
{
    static X11Loader instance { nullptr, {}, defaultCandidates(), {} };
    return instance;
}

template<typename Function> bool resolve(QLibrary &library, const char *name, Function &target)
{
    target = reinterpret_cast<Function>(library.resolve(name));
    return target != nullptr;
}

// The loaded Xlib with every function resolved, or null.
const X11Api *loadedX11Api()
{
    X11Loader &state = loader();
    // The search stops at the first candidate that loads; whether it has every function is decided
    // only afterwards.
    if (!state.library || !state.library->isLoaded()) {
        state.library.reset();
        for (const auto &[name, version] : std::as_const(state.candidates)) {
            auto library
                = version >= 0 ? std::make_unique<QLibrary>(name, version) : std::make_unique<QLibrary>(name);
            if (library->load()) {
                state.library = std::move(library);
                break;
            }
        }
        if (!state.library)
            return nullptr;
    }
    QLibrary &library = *state.library;
    X11Api &api = state.api;
    // The chain stops at the first missing symbol and leaves later pointers unset, so callers get
    // the table only when all of these resolved.
    const bool complete = resolve(library, "XOpenDisplay", api.openDisplay)
        && resolve(library, "XCloseDisplay", api.closeDisplay)
        && resolve(library, "XDefaultScreen", api.defaultScreen)
        && resolve(library, "XScreenCount", api.screenCount)
        && resolve(library, "XRootWindow", api.rootWindow) && resolve(library, "XInternAtom", api.internAtom)
        && resolve(library, "XGetSelectionOwner", api.getSelectionOwner)
        && resolve(library, "XListProperties", api.listProperties)
        && resolve(library, "XGetWindowProperty", api.getWindowProperty)
        && resolve(library, "XChangeProperty", api.changeProperty)
        && resolve(library, "XDeleteProperty", api.deleteProperty) && resolve(library, "XFlush", api.flush)
        && resolve(library, "XFree", api.free) && resolve(library, "XGetGeometry", api.getGeometry)
        && resolve(library, "XMapRaised", api.mapRaised) && resolve(library, "XRaiseWindow", api.raiseWindow)
        && resolve(library, "XSetInputFocus", api.setInputFocus);
    // Kept out of the chain above because its absence must not make the library count as unusable.
    resolve(library, "XSetErrorHandler", api.setErrorHandler);
    return complete ? &api : nullptr;
}

// Errors of the library's own short-lived connection are counted, not left to Xlib's default handler,
// which ends the process (a window can be destroyed between winId() and the request). Errors of any
// other connection go to whoever handled them before.
XlibDisplay *s_guardedDisplay = nullptr;
int s_guardedErrors = 0;
XErrorHandler s_previousHandler = nullptr;

// Xlib ignores the return value of an error handler, so counting is all that is needed here;
// close() turns the count into a failure.
int guardedErrorHandler(XlibDisplay *display, void *event)
{
    if (display == s_guardedDisplay) {
        ++s_guardedErrors;
        return 0;
    }
    return s_previousHandler ? s_previousHandler(display, event) : 0;
}

/// One connection, opened for one operation and closed before it returns.
class Connection
{
public:
    explicit Connection(const X11Api *api)
        : m_api(api)
    {
        if (!api)
            return;
        m_display = api->openDisplay(nullptr);
        // The error handler is global to the process, so only one connection can own it at a time.
        // A connection opened while another is guarded runs without its own guard and leaves the
        // handler alone.
        if (m_display && api->setErrorHandler && !s_guardedDisplay) {
            s_guardedDisplay = m_display;
            s_guardedErrors = 0;
            s_previousHandler = api->setErrorHandler(&guardedErrorHandler);
            m_guarded = true;
        }
    }
    ~Connection() { close(); }
    Q_DISABLE_COPY_MOVE(Connection)

    XlibDisplay *display() const { return m_display; }
    // Valid only when the connection was built with a non-null table.
    const X11Api &api() const { return *m_api; }
    /// Closes the connection; true when Xlib reports 0 and no X error came back meanwhile.
    bool close()
    {
        if (!m_display)
            return false;
        // XCloseDisplay synchronises with the server first, so errors of requests still in flight
        // arrive during this call. The guard must therefore stay installed until it returns;
        // restoring the handler earlier would send them to the previous one.
        const bool closed = m_api->closeDisplay(m_display) == 0;
        m_display = nullptr;
        bool clean = true;
        if (m_guarded) {
            clean = s_guardedErrors == 0;
            m_api->setErrorHandler(s_previousHandler);
            s_guardedDisplay = nullptr;
            s_previousHandler = nullptr;
            s_guardedErrors = 0;
            m_guarded = false;
        }
        return closed && clean;
    }

private:
    const X11Api *m_api = nullptr;
    XlibDisplay *m_display = nullptr;
    bool m_guarded = false;
};

XID nativeWindowId(QWidget *window)
{
    return window ? XID(window->winId()) : XID(0);
}

// Reads the property back over a server round trip. With an expected list, type, format, count and
// every value must match; with null, the property must not exist.
bool verifyKWinBlurProperty(const X11Api &api, XlibDisplay *display, XID window, XAtom property, XAtom type,
    const QList<long> *expected)
{
    XAtom actualType = kNoAtom;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char *data = nullptr;
    // The length counts 32-bit units. Asking for exactly the expected number makes a longer
    // property show up as remaining bytes; at least one unit is requested so that an absence check
    // also notices leftover data.
    const long length = expected ? std::max<long>(expected->size(), 1) : 1;
    const int status = api.getWindowProperty(display, window, property, 0, length, kXFalse,
        expected ? type : kAnyPropertyType, &actualType, &actualFormat, &count, &bytesAfter, &data);
    if (status != kXSuccess) {
        if (data)
            api.free(data);
        return false;
    }
    bool ok = bytesAfter == 0;
    if (ok && expected) {
        ok = actualType == type && actualFormat == 32
            && count == static_cast<unsigned long>(expected->size());
        // Format-32 items come back as C longs, whatever the size of long.
        const auto *items = reinterpret_cast<const long *>(data);
        for (qsizetype i = 0; ok && i < expected->size(); ++i)
            ok = items[i] == expected->at(i);
    } else if (ok) {
        // This is how Xlib reports a property that does not exist: the call succeeds with no type,
        // format 0 and no items.
        ok = actualType == kNoAtom && actualFormat == 0 && count == 0;
    }
    if (data)
        api.free(data);
    return ok;
}

SystemBackdropResult notApplied(const QString &reason)
{
    SystemBackdropResult result;
    result.reason = reason;
    return result;
}

bool probeComplete(const LinuxBackdropProbe &probe)
{
    return probe.onX11 && probe.x11LibraryUsable && probe.compositorActive && probe.blurRegionAdvertised;
}

} // namespace

QString loadedX11LibraryFileName()
{
    const X11Loader &state = loader();
    return state.library && state.library->isLoaded() ? state.library->fileName() : QString();
}

// Replaces the libraries to try; an empty list restores the defaults. The current library is
// retired rather than destroyed and the table is cleared, so the next loadedX11Api() call starts
// loading afresh.
void setX11LibraryCandidates(const QList<QPair<QString, int>> &candidates)
{
    X11Loader &state = loader();
    if (state.library)
        state.retired.push_back(std::move(state.library));
    state.candidates = candidates.isEmpty() ? defaultCandidates() : candidates;
    state.api = {};
}

// Fills the probe step by step and returns early, so the fields already set tell how far it got:
// platform, library, compositor, blur support.
LinuxBackdropProbe queryLinuxBackdropCapabilities()
{
    LinuxBackdropProbe probe;
    if (!isXcbPlatform())
        return probe;
    probe.onX11 = true;
    const X11Api *api = loadedX11Api();
    if (!api)
        return probe;
    probe.x11LibraryUsable = true;
    Connection connection(api);
    XlibDisplay *display = connection.display();
    if (!display)
        return probe;
    const int screens = api->screenCount(display);
    const int screen = api->defaultScreen(display);
    if (screens <= 0 || screen < 0 || screen >= screens) {
        connection.close();
        return probe;
    }
    // A compositing manager owns one selection per screen, named by the screen number:
    // _NET_WM_CM_S0 for screen 0.
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screen);
    // Both lookups ask only for existing atoms. No atom means nobody on this server has used the
    // name, which already answers the question without creating it.
    const XAtom compositor = api->internAtom(display, selection.constData(), kXTrue);
    const XAtom blur = api->internAtom(display, kBlurAtomName, kXTrue);
    const XID root = api->rootWindow(display, screen);
    probe.compositorActive = compositor != kNoAtom && api->getSelectionOwner(display, compositor) != 0;
    if (probe.compositorActive && root != 0 && blur != kNoAtom) {
        int count = 0;
        // The list is null when the root window has no properties; otherwise Xlib allocated it and
        // it has to go back through XFree.
        if (XAtom *properties = api->listProperties(display, root, &count)) {
            probe.blurRegionAdvertised = std::find(properties, properties + std::max(count, 0), blur)
                != properties + std::max(count, 0);
            api->free(properties);
        }
    }
    // An X error makes every answer above doubtful, so the whole probe is dropped, including the
    // flag for running on X11.
    if (!connection.close())
        return LinuxBackdropProbe();
    return probe;
}

// Asks the server for the real depth of the native window, since the translucency attribute alone
// does not prove that the window was created with an alpha channel. Only depth 32 counts.
bool x11WindowHasAlphaSurface(QWidget *window)
{
    if (!window || !isXcbPlatform() || !window->testAttribute(Qt::WA_TranslucentBackground))
        return false;
    // winId() creates the native window if there is none yet, so this has to happen before the
    // connection can ask about it.
    const XID id = nativeWindowId(window);
    const X11Api *api = loadedX11Api();
    if (id == 0 || !api)
        return false;
    Connection connection(api);
    if (!connection.display())
        return false;
    XID root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    const bool geometry
        = api->getGeometry(connection.display(), id, &root, &x, &y, &width, &height, &border, &depth) != 0;
    const bool alpha = geometry && root != 0 && width > 0 && height > 0 && depth == 32;
    return connection.close() && alpha;
}

// Builds the property's content: four numbers per rectangle (x, y, width, height) in device
// pixels, relative to the window. An empty list means there is no area to blur, and callers treat
// it as failure.
QList<long> kwinBlurRegionData(const QWidget *window)
{
    if (!window)
        return {};
    const QRect bounds = window->rect();
    QRect area;
    const QVariant surface = window->property("veloraOverlaySurfaceRect");
    // The published rectangle is clipped to the window. If nothing remains, or none was published,
    // the choice falls to the inset area for a frameless window and then to the full bounds.
    if (surface.canConvert<QRect>())
        area = surface.toRect() & bounds;
    if (area.isEmpty()) {
        const QRect inset
            = bounds.adjusted(kFramelessInset, kFramelessInset, -kFramelessInset, -kFramelessInset);
        if (window->windowFlags().testFlag(Qt::FramelessWindowHint) && !inset.isEmpty())
            area = inset;
        else if (!bounds.isEmpty())
            area = bounds;
        else
            return {};
    }

    int radius = 0;
    const QVariant published = window->property("veloraClientSideFrameRadius");
    if (!published.isValid()) {
        // Without a published radius, a region filling the whole window stays square, while a
        // smaller surface gets the default rounding.
        radius = area == bounds ? 0 : kDefaultRegionRadius;
    } else {
        // A fractional radius rounds up, so 7.5 becomes 8, and is then limited to half the shorter
        // side: a surface 100 by 12 gets at most 6.
        radius = int(std::ceil(published.toDouble()));
        radius = std::clamp(radius, 0, std::min(area.width(), area.height()) / 2);
    }

    QRegion region(area);
    if (radius > 0) {
        const int d = 2 * radius;
        // The rounded shape is a cross of two rectangles plus a circle in each corner. For a 100
        // by 50 area at the origin and radius 8, the cross leaves out 8 by 8 corners, and the
        // right-hand circles start at 99 - 16 + 1 = 84 and so end on the last column.
        region
            = QRegion(area.adjusted(radius, 0, -radius, 0)) | QRegion(area.adjusted(0, radius, 0, -radius));
        region |= QRegion(QRect(area.left(), area.top(), d, d), QRegion::Ellipse);
        region |= QRegion(QRect(area.right() - d + 1, area.top(), d, d), QRegion::Ellipse);
        region |= QRegion(QRect(area.left(), area.bottom() - d + 1, d, d), QRegion::Ellipse);
        region |= QRegion(QRect(area.right() - d + 1, area.bottom() - d + 1, d, d), QRegion::Ellipse);
    }

    const double scale = std::max(window->devicePixelRatioF(), 1.0);
    QList<long> data;
    for (const QRect &rect : region) {
        // The values are sent as CARDINAL, an unsigned type, so a rectangle with a negative origin
        // cannot be expressed and is left out.
        if (!rect.isValid() || rect.left() < 0 || rect.top() < 0)
            continue;
        // Origins round down and sizes round up. At ratio 1.5 the rectangle (3, 5, 101, 7) becomes
        // 4, 7, 152, 11.
        data << long(std::floor(rect.left() * scale)) << long(std::floor(rect.top() * scale))
             << long(std::ceil(rect.width() * scale)) << long(std::ceil(rect.height() * scale));
    }
    return data;
}

// Writes or deletes the property on a native window. Deletion ignores the data and is read back
// whatever verify says; enabling with an empty list fails without touching the window.
bool applyKWinBlurRegionToWindow(WId windowId, bool enable, const QList<long> &data, bool verify)
{
    const X11Api *api = loadedX11Api();
    if (windowId == 0 || !api)
        return false;
    Connection connection(api);
    XlibDisplay *display = connection.display();
    if (!display)
        return false;
    const XID window = XID(windowId);
    // Unlike the probe, this creates missing atoms, because a property cannot be written or
    // compared without them.
    const XAtom blur = api->internAtom(display, kBlurAtomName, kXFalse);
    const XAtom cardinal = api->internAtom(display, "CARDINAL", kXFalse);
    if (blur == kNoAtom || cardinal == kNoAtom) {
        connection.close();
        return false;
    }
    bool result = false;
    if (!enable) {
        // Xlib's return values only say that the request was queued. The read-back shows whether
        // the server carried it out.
        if (api->deleteProperty(display, window, blur) != 0 && api->flush(display) != 0)
            result = verifyKWinBlurProperty(*api, display, window, blur, cardinal, nullptr);
    } else if (!data.isEmpty()) {
        // For format 32 Xlib expects an array of C longs, even where long is 64 bits wide, so the
        // values must not be narrowed to 32 bits.
        const std::vector<long> items(data.cbegin(), data.cend());
        if (api->changeProperty(display, window, blur, cardinal, 32, kPropModeReplace,
                reinterpret_cast<const unsigned char *>(items.data()), int(items.size()))
            != 0) {
            result = api->flush(display) != 0;
            if (result && verify)
                result = verifyKWinBlurProperty(*api, display, window, blur, cardinal, &data);
        }
    }
    // Closing comes first in the expression so that it also runs after a failed write and late X
    // errors can still overturn a success.
    return connection.close() && result;
}

// One complete write or removal. A verified enable first checks compositor and window depth; an
// unverified one skips those probes and the read-back, which keeps rewrites during a resize cheap.
// Removal needs no probe, so it is still attempted after the compositor has gone.
bool applyKWinBlurBehindNow(QWidget *window, bool enable, bool verify)
{
    if (!window || !isXcbPlatform())
        return false;
    if (enable && verify
        && (!probeComplete(queryLinuxBackdropCapabilities()) || !x11WindowHasAlphaSurface(window)))
        return false;
    const WId id = window->winId();
    if (!enable)
        return applyKWinBlurRegionToWindow(id, false, {}, verify);
    const QList<long> data = kwinBlurRegionData(window);
    if (data.isEmpty())
        return false;
    return applyKWinBlurRegionToWindow(id, true, data, verify);
}

KWinBlurRegionUpdater *findKWinBlurRegionUpdater(QWidget *window)
{
    if (!window)
        return nullptr;
    return window->findChild<KWinBlurRegionUpdater *>(
        QLatin1String(kUpdaterName), Qt::FindDirectChildrenOnly);
}

// Switches the blur and its upkeep together. The updater is created only after the first verified
// write succeeds, and reused on later calls.
bool setKWinBlurBehind(QWidget *window, bool enable)
{
    if (!window || !isXcbPlatform())
        return false;
    if (!enable) {
        // Deactivated before the property is removed, so that a refresh already queued finds the
        // updater inactive and does not write the region again.
        if (KWinBlurRegionUpdater *updater = findKWinBlurRegionUpdater(window))
            updater->setActive(false);
        return applyKWinBlurBehindNow(window, false, true);
    }
    if (!applyKWinBlurBehindNow(window, true, true))
        return false;
    KWinBlurRegionUpdater *updater = findKWinBlurRegionUpdater(window);
    if (!updater)
        updater = new KWinBlurRegionUpdater(window);
    updater->setActive(true);
    return true;
}

// --- Updater -----------------------------------------------------------------------------------------

KWinBlurRegionUpdater::KWinBlurRegionUpdater(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // findKWinBlurRegionUpdater() searches the window's direct children by this name, which is how
    // a second updater for the same window is avoided.
    setObjectName(QLatin1String(kUpdaterName));
    m_healthTimer.setInterval(kHealthCheckInterval);
    m_healthTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_healthTimer, &QTimer::timeout, this, &KWinBlurRegionUpdater::checkHealth);
    window->installEventFilter(this);
}

bool KWinBlurRegionUpdater::isActive() const
{
    return m_active;
}

// Repeated activation leaves a running timer alone, so frequent calls cannot keep postponing the
// health check.
void KWinBlurRegionUpdater::setActive(bool active)
{
    m_active = active;
    if (!active)
        m_healthTimer.stop();
    else if (!m_healthTimer.isActive())
        m_healthTimer.start();
}

QTimer &KWinBlurRegionUpdater::healthTimer()
{
    return m_healthTimer;
}

// Counts attempted refreshes, including those whose write failed.
int KWinBlurRegionUpdater::refreshWrites() const
{
    return m_refreshWrites;
}

// Merges a burst of events into one write on the next event loop pass. The request to verify is
// sticky: a Resize followed by a Show before that pass gives one refresh, with verification.
void KWinBlurRegionUpdater::scheduleRefresh(bool verify)
{
    m_verifyOnRefresh = m_verifyOnRefresh || verify;
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, &KWinBlurRegionUpdater::refresh);
}

bool KWinBlurRegionUpdater::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !m_active)
        return false;
    switch (event->type()) {
    // After these events the native window, its screen or its scale may be different, so the
    // earlier checks no longer hold and the write must be verified again.
    case QEvent::Show:
    case QEvent::WindowStateChange:
    case QEvent::WinIdChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::DevicePixelRatioChange:
        scheduleRefresh(true);
        break;
    // Only the region's size changes here; the window and its compositor stay the same.
    case QEvent::Resize:
        scheduleRefresh(false);
        break;
    case QEvent::DynamicPropertyChange: {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName();
        // The two properties kwinBlurRegionData() reads; a change to either one alters the region.
        if (name == "veloraOverlaySurfaceRect" || name == "veloraClientSideFrameRadius")
            scheduleRefresh(false);
        break;
    }
    default:
        break;
    }
    // The filter only observes; the window must still receive every event.
    return false;
}

void KWinBlurRegionUpdater::refresh()
{
    // Both flags are cleared before the early return. Otherwise a refresh that finds the window
    // hidden would leave the pending flag set and block all later ones.
    m_refreshPending = false;
    const bool verify = m_verifyOnRefresh;
    m_verifyOnRefresh = false;
    if (!m_active || !m_window || !m_window->isVisible())
        return;
    ++m_refreshWrites;
    if (!applyKWinBlurBehindNow(m_window, true, verify))
        withdraw();
}

// A compositor can stop, or drop its blur support, without any event reaching the window, so this
// is polled. Hidden windows are skipped; their Show event brings a verified refresh.
void KWinBlurRegionUpdater::checkHealth()
{
    if (!m_active || !m_window || !m_window->isVisible())
        return;
    if (probeComplete(queryLinuxBackdropCapabilities()) && x11WindowHasAlphaSurface(m_window))
        return;
    withdraw();
}

// Gives up the blur and has the window's backdrop chosen again. Deactivating first stops the timer
// and further refreshes; the removal is best effort, and its result does not hold back the
// re-evaluation.
void KWinBlurRegionUpdater::withdraw()
{
    setActive(false);
    applyKWinBlurBehindNow(m_window, false, false);
    requestWindowBackdropReevaluation(m_window);
}

// --- Platform entry points ---------------------------------------------------------------------------

BackdropCapabilities platformBackdropCapabilities()
{
    BackdropCapabilities capabilities;
    capabilities.provider = QStringLiteral("painted-material");
    // On Wayland windows can be translucent, but no blur is claimed, so the provider remains the
    // painted material.
    if (isWaylandPlatform()) {
        capabilities.alphaSurfaceSupported = true;
        return capabilities;
    }
    if (!isXcbPlatform())
        return capabilities;
    const LinuxBackdropProbe probe = queryLinuxBackdropCapabilities();
    // Translucency needs only a running compositor; blur also needs the advertised property. The
    // provider name changes only when both are there.
    if (probe.x11LibraryUsable && probe.compositorActive) {
        capabilities.alphaSurfaceSupported = true;
        if (probe.blurRegionAdvertised) {
            capabilities.compositorBlur = true;
            capabilities.provider = QStringLiteral("kwin-x11-blur");
        }
    }
    return capabilities;
}

bool platformSupportsSystemBackdrop()
{
    return platformBackdropCapabilities().compositorBlur;
}

// The checks run from general to specific, so the reason names the first obstacle found. Every
// refusal returns a result that is not applied.
SystemBackdropResult applyPlatformSystemBackdrop(
    QWidget *window, BackdropEffect effect, bool darkAppearance, bool passThrough)
{
    Q_UNUSED(darkAppearance);
    Q_UNUSED(passThrough);
    // Any other effect needs no system backdrop, so removing an earlier blur is enough and the
    // request counts as applied even if there was none to remove.
    if (effect != BackdropEffect::Mica && effect != BackdropEffect::Acrylic) {
        if (window && isXcbPlatform())
            setKWinBlurBehind(window, false);
        SystemBackdropResult result;
        result.applied = true;
        result.reason = QStringLiteral("solid-requested");
        return result;
    }
    if (!window)
        return notApplied(QStringLiteral("native-window-unavailable"));
    if (isWaylandPlatform())
        return notApplied(QStringLiteral("wayland-compositor-blur-unavailable"));
    if (!isXcbPlatform())
        return notApplied(QStringLiteral("linux-compositor-blur-unavailable"));
    // Blur shows what lies behind the window, which fits Acrylic only. This branch returns without
    // touching a blur that is already set.
    if (effect == BackdropEffect::Mica)
        return notApplied(QStringLiteral("linux-blur-represents-acrylic-only"));
    // setKWinBlurBehind() repeats these checks but returns a bare false; probing here is what
    // allows a precise reason.
    const LinuxBackdropProbe probe = queryLinuxBackdropCapabilities();
    if (!probe.compositorActive)
        return notApplied(QStringLiteral("x11-compositor-inactive"));
    if (!probe.blurRegionAdvertised)
        return notApplied(QStringLiteral("x11-compositor-blur-unavailable"));
    if (!x11WindowHasAlphaSurface(window))
        return notApplied(QStringLiteral("x11-alpha-surface-unavailable"));
    if (!setKWinBlurBehind(window, true))
        return notApplied(QStringLiteral("kwin-blur-property-apply-failed"));
    SystemBackdropResult result;
    result.applied = true;
    result.backend = BackdropBackend::LinuxCompositor;
    result.fidelity = BackdropFidelity::Composited;
    result.surfaceMode = BackdropSurfaceMode::CompositedTransparent;
    result.reason = QStringLiteral("kwin-x11-blur-active");
    return result;
}

// Maps and raises the window before asking for focus, because the X server rejects focus for a
// window that is not viewable. Such an error arrives after the calls have returned and shows up
// only when the connection closes.
bool requestPlatformForegroundActivation(QWidget *window)
{
    if (!window || !isXcbPlatform())
        return false;
    const XID id = nativeWindowId(window);
    const X11Api *api = loadedX11Api();
    if (id == 0 || !api)
        return false;
    Connection connection(api);
    XlibDisplay *display = connection.display();
    if (!display)
        return false;
    const bool mapped = api->mapRaised(display, id) != 0;
    const bool raised = api->raiseWindow(display, id) != 0;
    const bool focused = api->setInputFocus(display, id, kRevertToParent, kCurrentTime) != 0;
    const bool flushed = api->flush(display) != 0;
    return connection.close() && mapped && raised && focused && flushed;
}

} // namespace detail

} // namespace velora::compatibility
