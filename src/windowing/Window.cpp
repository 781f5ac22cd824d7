/*
 * Builds a window from nested parts: a frame host holds a title bar above a content host, the
 * caption buttons sit in the title bar, and an edge overlay lies over them all. The private part
 * records each piece and clears its pointers when one leaves, so most code here must cope with
 * null parts. Backdrop resolution combines the requested effect, the theme and the platform's
 * answer into one state, which painting then reads. Geometry flows one way: frame margins, frame
 * shape, title-bar insets, then the chrome options used for hit testing, so handlers of resize,
 * show and state changes call the sync methods in that order.
 */
#include "windowing/Window.h"

#include "basicinput/Button.h"
#include "core/AnchorLayout.h"
#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "core/Painting.h"
#include "core/Painting_p.h"
#include "core/ParentLoop_p.h"
#include "core/Typography.h"
#include "status_info/ToolTip.h"
#include "windowing/ClientSideFrameEdgeOverlay.h"
#include "windowing/ElementTree_p.h"
#include "windowing/TitleBar.h"
#include "windowing/Window_p.h"
#include "windowing/compatibility/RuntimePlatformCapabilities_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <cmath>

namespace velora::windowing {

namespace {

// With three buttons this makes a strip 3 * 46 = 138 pixels wide, which is also the trailing width
// the title bar keeps free.
constexpr int kCaptionButtonWidth = 46;
constexpr int kCaptionButtonCount = 3;
// Serves twice: as the border handed to the chrome helper, and as the least width of the outer
// band in resizeEdgesAtLocalPos().
constexpr int kResizeBorderWidth = 8;
constexpr double kInactiveCaptionOpacity = 0.55;
constexpr int kMaximumResizeBand = 8;

// Translates at each call instead of keeping the text, so applyCaptionTexts() picks up a new
// language just by asking again.
QString defaultCaptionText(WindowPrivate::Caption caption)
{
    switch (caption) {
    case WindowPrivate::Minimize:
        return QCoreApplication::translate("velora::windowing::Window", "Minimize");
    case WindowPrivate::Maximize:
        return QCoreApplication::translate("velora::windowing::Window", "Maximize");
    case WindowPrivate::Close:
        return QCoreApplication::translate("velora::windowing::Window", "Close");
    case WindowPrivate::Restore:
        return QCoreApplication::translate("velora::windowing::Window", "Restore");
    }
    return QString();
}

// The band of a frame that still counts as its edge: half the frame at most, 8 pixels at the widest.
int resizeBand(int extent)
{
    // The small case keeps the band at one pixel or more, where halving an extent of 1 would give
    // 0. An extent of 10 gives 5, and 16 or more gives 8.
    return extent < 4 ? 1 : std::min(extent / 2, kMaximumResizeBand);
}

const compatibility::detail::RuntimePlatformCapabilities &runtimeFlags()
{
    return compatibility::detail::runtimePlatformCapabilities();
}

} // namespace

// Both trackers call back into this object when a widget leaves: innerWidgets for the window's own
// parts, hostedContent for the application's widget.
WindowPrivate::WindowPrivate(Window *q)
    : q(q)
    , innerWidgets(q,
          [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
              innerWidgetDeparted(widget, departure);
          })
    , chrome(q)
    // Only the content is recorded. Its layout drops it by itself when it leaves.
    , hostedContent(q, [this](QObject *, velora::detail::HostedWidgets::Departure) { loseContent(); })
{
    innerWidgets.setHoldTest([this](const QWidget *widget) { return holdsInnerWidget(widget); });
}

// Answers whether a recorded part still sits where the constructor put it. The frame host and
// overlay belong directly under the window, the title bar and content host under the frame host,
// and the caption host under the title bar. What remains must be a caption button, whose parent is
// the caption host.
bool WindowPrivate::holdsInnerWidget(const QWidget *widget) const
{
    const QWidget *parent = widget->parentWidget();
    if (frameHost.is(widget) || edgeOverlay.is(widget))
        return parent == q;
    if (titleBar.is(widget) || contentHost.is(widget))
        return frameHost.is(parent);
    if (captionHost.is(widget))
        return titleBar.is(parent);
    return captionHost.is(parent);
}

// Clears the pointer of the part that left and lets go of the parts nested inside it, since they
// left too. Losing the frame host therefore also drops the title bar, the caption buttons, the
// content host and the content.
void WindowPrivate::innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // A deleted widget is only an address, but what it carries is still whole at this point and leaves
    // with it.
    const bool alive = departure == velora::detail::HostedWidgets::Departure::Moved;
    // A widget that merely moved lives on under another parent, and its signals must no longer
    // drive this window.
    if (alive)
        QObject::disconnect(widget, nullptr, q, nullptr);
    if (frameHost.is(widget)) {
        frameHost = nullptr;
        dropTitleBar();
        dropContentHost();
    } else if (titleBar.is(widget)) {
        titleBar = nullptr;
        dropCaptionHost();
    } else if (contentHost.is(widget)) {
        contentHost = nullptr;
        // The content went with its host; the window no longer has it.
        hostedContent.forget(content);
        loseContent();
    } else if (captionHost.is(widget)) {
        // The pointer is cleared before the call below, so dropCaptionHost() only lets go of the
        // buttons. Otherwise it would disconnect the caption host itself, which may already be
        // half destroyed.
        captionHost = nullptr;
        dropCaptionHost();
    } else if (edgeOverlay.is(widget)) {
        if (alive)
            edgeOverlay->setMouseEventHandler({});
        edgeOverlay = nullptr;
    } else {
        for (velora::detail::InnerPart<basicinput::Button> &button : buttons) {
            if (button.is(widget))
                button = nullptr;
        }
    }
    // The remaining parts are fitted to the new situation. Each of these calls accepts missing
    // parts, so they can run whichever widget left.
    syncClientSideFrameShape();
    q->syncTitleBarSystemInsets();
    q->updateChromeOptions();
    q->update();
}

// Stops tracking a part and cuts its connections to this window, without deleting or reparenting
// it. Null is accepted, so callers can pass a member that is already empty.
void WindowPrivate::dropInnerWidget(QWidget *widget)
{
    if (!widget)
        return;
    innerWidgets.forget(widget);
    QObject::disconnect(widget, nullptr, q, nullptr);
}

void WindowPrivate::dropCaptionHost()
{
    // The exchange empties the member first, so nothing reached from here can find the button
    // through the array any more.
    for (velora::detail::InnerPart<basicinput::Button> &button : buttons)
        dropInnerWidget(std::exchange(button, nullptr));
    dropInnerWidget(std::exchange(captionHost, nullptr));
}

void WindowPrivate::dropTitleBar()
{
    dropCaptionHost();
    dropInnerWidget(std::exchange(titleBar, nullptr));
}

// Clears the content pointer at once but announces it later. Calling it again with no content does
// nothing, so one loss is announced once.
void WindowPrivate::loseContent()
{
    if (!content)
        return;
    content = nullptr;
    // It goes while Qt, or this window, is busy with it: the change is announced from the event loop.
    QMetaObject::invokeMethod(
        q,
        [window = q] {
            // By the time this runs the application may have set another content widget, which was
            // announced on its own. A null sent then would contradict the current value, so the
            // content is checked again.
            if (!window->contentWidget())
                Q_EMIT window->contentWidgetChanged(nullptr);
        },
        Qt::QueuedConnection);
}

void WindowPrivate::dropContentHost()
{
    // This has to come before loseContent(), which clears the pointer that tells the tracker what
    // to forget.
    hostedContent.forget(content);
    loseContent();
    dropInnerWidget(std::exchange(contentHost, nullptr));
}

WindowPrivate *WindowPrivate::get(Window *window)
{
    return window ? window->d_ptr.get() : nullptr;
}

// --- Backdrop resolution -----------------------------------------------------------------------------

void WindowPrivate::refreshBackdropCapabilities()
{
    capabilities = chrome.backdropCapabilities();
}

// The requested effect itself is left alone, so when the theme leaves high contrast the next
// resolution brings the material back.
BackdropEffect WindowPrivate::shownEffect() const
{
    // High contrast keeps to the theme's own solid colours: no tinted material, and nothing of the
    // desktop showing through the window.
    const bool highContrast = q->effectiveTheme() == VeloraElement::Theme::HighContrast;
    return highContrast ? BackdropEffect::Solid : requestedEffect;
}

// Gives the state that holds when the platform contributes nothing: an emulated, opaque material
// painted by the window, or for a solid effect the plain defaults of BackdropState.
// resolveBackdropState() starts from it and replaces only what the platform reports.
BackdropState WindowPrivate::paintedFallbackState(const QString &reason) const
{
    BackdropState fallback;
    fallback.requestedEffect = requestedEffect;
    fallback.effectiveEffect = shownEffect();
    if (fallback.effectiveEffect != BackdropEffect::Solid) {
        fallback.backend = BackdropBackend::PaintedMaterial;
        fallback.fidelity = BackdropFidelity::Emulated;
        fallback.surfaceMode = BackdropSurfaceMode::PaintedOpaque;
    }
    fallback.platformApplied = false;
    fallback.reason = reason;
    return fallback;
}

bool WindowPrivate::transparentMaterialRequested() const
{
    return capabilities.supportsTransparentMaterial(shownEffect());
}

// Turns the requested effect into the state that painting uses. A hidden window that could have a
// transparent material stays on the painted fallback and is marked pending. A visible one asks the
// platform, for a solid effect too. A material the platform cannot make transparent goes straight
// to the fallback.
void WindowPrivate::resolveBackdropState(bool visible, bool passThrough)
{
    const BackdropEffect shown = shownEffect();
    const bool solid = shown == BackdropEffect::Solid;
    BackdropState next = paintedFallbackState(
        solid ? QStringLiteral("solid-requested") : QStringLiteral("painted-fallback"));
    const bool transparentMaterial = transparentMaterialRequested();
    if (!visible && transparentMaterial) {
        next.reason = QStringLiteral("platform-backdrop-pending");
    } else if (visible && (solid || transparentMaterial)) {
        const compatibility::SystemBackdropResult result = chrome.applySystemBackdropDetailed(
            shown, q->effectiveThemeUsesDarkAppearance(), passThrough);
        if (result.applied) {
            next.backend = result.backend;
            next.fidelity = result.fidelity;
            next.surfaceMode = result.surfaceMode;
            next.reason = result.reason;
            // An applied result does not by itself mean the desktop shows through. Only a
            // composited transparent surface counts as platform-applied here.
            next.platformApplied = result.surfaceMode == BackdropSurfaceMode::CompositedTransparent;
        } else if (!result.reason.isEmpty()) {
            next.reason = result.reason;
        }
    } else if (!solid && !capabilities.provider.isEmpty()) {
        // Reached for a material without transparent support, whether the window is visible or
        // not. A provider called "abc" would give the reason "abc-fallback".
        next.reason = QStringLiteral("%1-fallback").arg(capabilities.provider);
    }
    // Checked last so that it overrides any reason chosen above: the effect differs from the
    // request only because the theme forced it.
    if (shown != requestedEffect)
        next.reason = QStringLiteral("high-contrast");
    setEffectiveBackdropState(next);
}

// Stores the state and publishes it as properties on every call, but drops the cache, repaints and
// emits the signal only when the state differs from the last one. Repeated resolutions are
// therefore cheap and silent.
void WindowPrivate::setEffectiveBackdropState(const BackdropState &next)
{
    // Compared before the assignment below, which would otherwise make the two equal every time.
    const bool unchanged = next == state;
    state = next;

    q->setProperty("veloraWindowBackdropEffect", int(state.requestedEffect));
    q->setProperty("veloraMicaBackdrop", state.surfaceMode == BackdropSurfaceMode::CompositedTransparent);
    q->setProperty("veloraBackdropSurfaceMode", int(state.surfaceMode));
    q->setProperty("veloraBackdropBackend", int(state.backend));
    publishWindowBackdropState(q, state);
    if (unchanged)
        return;

    invalidatePaintedSurfaceCache();
    if (logging::windowingCategory().isDebugEnabled()) {
        qCDebug(logging::windowingCategory()).noquote()
            << QStringLiteral("Window backdrop resolved requested=%1 effective=%2 backend=%3 fidelity=%4 "
                              "surface=%5 platformApplied=%6 provider=%7 reason=%8")
                   .arg(int(state.requestedEffect))
                   .arg(int(state.effectiveEffect))
                   .arg(int(state.backend))
                   .arg(int(state.fidelity))
                   .arg(int(state.surfaceMode))
                   .arg(state.platformApplied ? 1 : 0)
                   .arg(capabilities.provider, state.reason);
    }
    q->update();
    for (QWidget *child : q->findChildren<QWidget *>())
        child->update();
    Q_EMIT q->backdropStateChanged(state);
}

// Collapses any number of requests into one resolution on the next pass of the event loop. The
// timer is bound to the window, so it does not fire once the window is gone.
void WindowPrivate::scheduleBackdropResolution()
{
    if (resolutionScheduled)
        return;
    resolutionScheduled = true;
    QTimer::singleShot(0, q, [this] { runScheduledResolution(); });
}

void WindowPrivate::runScheduledResolution()
{
    // Cleared before the work starts, so a request raised during the resolution schedules another
    // run and is not lost.
    resolutionScheduled = false;
    refreshBackdropCapabilities();
    q->updateChromeOptions();
    const bool visible = q->isVisible();
    resolveBackdropState(visible, visible);
    syncClientSideFrameShape();
    q->update();
}

void WindowPrivate::updateTranslucency()
{
    // Once true, the flag stays true: switching custom chrome off later does not take the
    // translucent background away again.
    translucent = translucent || capabilities.supportsTransparentMaterial(BackdropEffect::Mica)
        || capabilities.supportsTransparentMaterial(BackdropEffect::Acrylic)
        || chrome.clientSideFrameMargin() > 0;
    q->setAttribute(Qt::WA_TranslucentBackground, translucent);
}

// --- Chrome ------------------------------------------------------------------------------------------

bool WindowPrivate::usesCustomChrome() const
{
    return chrome.usesCustomWindowChrome();
}

// Builds the caption strip the first time custom chrome is in use and returns early if it already
// exists. Switching custom chrome off only hides the strip, through syncCaptionButtons(), so
// switching it on again reuses the same buttons.
void WindowPrivate::setupCaptionButtons()
{
    if (!titleBar || !usesCustomChrome() || captionHost)
        return;
    captionHost = new QWidget(titleBar);
    captionHost->setObjectName(QStringLiteral("veloraWindowCaptionButtonHost"));
    captionHost->setAttribute(Qt::WA_StyledBackground, false);
    captionHost->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(captionHost);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    static const char *const names[kCaptionButtonCount] = {
        "veloraWindowMinimizeButton",
        "veloraWindowMaximizeButton",
        "veloraWindowCloseButton",
    };
    const QString glyphs[kCaptionButtonCount] = {
        Typography::Icons::ChromeMinimize,
        Typography::Icons::ChromeMaximize,
        Typography::Icons::ChromeClose,
    };
    // The index is cast to Caption, so both tables above must keep the enum's order of minimize,
    // maximize, close.
    for (int i = 0; i < kCaptionButtonCount; ++i) {
        auto *button = new basicinput::Button(captionHost);
        button->setObjectName(QLatin1String(names[i]));
        status_info::ToolTip::attach(button, captionToolTip(Caption(i)), status_info::ToolTip::Above);
        button->setAccessibleName(captionAccessibleName(Caption(i)));
        button->setVeloraStyle(basicinput::Button::Subtle);
        button->setVeloraLayout(basicinput::Button::IconOnly);
        button->setVeloraSize(basicinput::Button::Small);
        button->setIconGlyph(glyphs[i], 16, Typography::FontFamily::VeloraIcons);
        // A click on a caption button leaves the keyboard focus with the content.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCornerRadii(QMargins(0, 0, 0, 0));
        button->setCriticalOnHover(i == Close);
        layout->addWidget(button);
        buttons[i] = button;
        // Recorded so that a button which is deleted or moved away is reported to
        // innerWidgetDeparted() and its slot is emptied.
        innerWidgets.add(button, WidgetOwnership::Owned);
    }
    innerWidgets.add(captionHost, WidgetOwnership::Owned);
    QObject::connect(buttons[Minimize], &QPushButton::clicked, q, &Window::minimizeWindow);
    QObject::connect(buttons[Maximize], &QPushButton::clicked, q, &Window::toggleMaximizeRestore);
    QObject::connect(buttons[Close], &QPushButton::clicked, q, &Window::closeWindow);

    anchorCaptionButtons();
    q->syncCaptionButtons();
    // The title bar's signal reports changes only, so the present activation has to be applied
    // once by hand to new buttons.
    q->syncCaptionButtonActivation(titleBar->isWindowActive());
}

// Pins the strip to one side only and centres it vertically, leaving its width to the fixed size
// set in syncCaptionButtons(). It runs again when the layout direction changes, and does nothing
// if the title bar has no AnchorLayout.
void WindowPrivate::anchorCaptionButtons()
{
    auto *anchorLayout = titleBar ? qobject_cast<AnchorLayout *>(titleBar->layout()) : nullptr;
    if (!anchorLayout || !captionHost)
        return;
    // At the trailing end of the bar: the left one in a right-to-left window.
    AnchorLayout::Anchors anchors;
    if (titleBar->layoutDirection() == Qt::RightToLeft)
        anchors.left = { titleBar.data(), AnchorLayout::Left, 0 };
    else
        anchors.right = { titleBar.data(), AnchorLayout::Right, 0 };
    anchors.verticalCenter = { titleBar.data(), AnchorLayout::VerticalCenter, 0 };
    anchorLayout->addAnchoredWidget(captionHost, anchors);
    anchorLayout->invalidate();
}

// One button plays two roles. Restore is a text index and not a button of its own, so the glyph,
// tool tip and accessible name are switched together in the Maximize slot.
void WindowPrivate::updateMaximizeButtonIcon()
{
    basicinput::Button *button = buttons[Maximize];
    if (!button)
        return;
    const bool maximized = isEffectivelyMaximized();
    const int index = maximized ? Restore : Maximize;
    button->setIconGlyph(maximized ? Typography::Icons::ChromeRestore : Typography::Icons::ChromeMaximize, 16,
        Typography::FontFamily::VeloraIcons);
    status_info::ToolTip::attach(button, captionToolTip(Caption(index)), status_info::ToolTip::Above);
    button->setAccessibleName(captionAccessibleName(Caption(index)));
}

QString WindowPrivate::captionToolTip(Caption caption) const
{
    // Tool tips the application set are kept as they are, an empty one too.
    return captionToolTipsSet ? toolTips[caption] : defaultCaptionText(caption);
}

// Unlike tool tips, an empty name means the default text, so a caption button is never left
// without a name for assistive tools.
QString WindowPrivate::captionAccessibleName(Caption caption) const
{
    const QString &name = accessibleNames[caption];
    return name.isEmpty() ? defaultCaptionText(caption) : name;
}

void WindowPrivate::applyCaptionTexts()
{
    using status_info::ToolTip;
    for (const Caption caption : { Minimize, Close }) {
        if (basicinput::Button *button = buttons[caption]) {
            ToolTip::attach(button, captionToolTip(caption), ToolTip::Above);
            button->setAccessibleName(captionAccessibleName(caption));
        }
    }
    // The middle button is left out of the loop because its texts depend on whether the window is
    // maximized.
    updateMaximizeButtonIcon();
}

// With native chrome, or with no caption strip, the platform says how much room its own buttons
// need. Otherwise the strip's width counts, or 46 * 3 = 138 pixels while it has none.
int WindowPrivate::captionButtonReservedWidth() const
{
    if (!captionHost || !usesCustomChrome())
        return chrome.nativeTitleBarTrailingInset();
    return captionHost->width() > 0 ? captionHost->width() : kCaptionButtonWidth * kCaptionButtonCount;
}

// A hosted window is a plain child widget inside another one, on platforms that ask for it. It has
// no window states of its own, so minimizing hides it and maximizing fills the parent.
bool WindowPrivate::usesHostedWindowSurface() const
{
    return runtimeFlags().hostedWindowSurface && q->parentWidget() && !q->isWindow();
}

bool WindowPrivate::isEffectivelyActive() const
{
    return q->isActiveWindow() || usesHostedWindowSurface();
}

QRect WindowPrivate::parentRect() const
{
    QWidget *parent = q->parentWidget();
    return parent ? QRect(QPoint(0, 0), parent->size()) : QRect();
}

// For a hosted window, being maximized is pure geometry: in an 800 x 600 parent it is the
// rectangle at (0, 0) of 800 x 600. No flag is kept, so resizing the parent can change the answer.
bool WindowPrivate::isEffectivelyMaximized() const
{
    return q->isMaximized() || (usesHostedWindowSurface() && q->geometry() == parentRect());
}

// The room around the frame applies only to a normal window; maximized and full-screen windows use
// every pixel. The chrome helper's own margin stays as it is, which matters to
// usesClientSideResizeInput().
int WindowPrivate::activeClientSideFrameMargin() const
{
    if (isEffectivelyMaximized() || q->isFullScreen())
        return 0;
    return chrome.clientSideFrameMargin();
}

QRect WindowPrivate::windowFrameRect() const
{
    return q->chromeFrameRect();
}

// Insets the frame host by the active margin on all four sides. With an unchanged margin it
// returns before touching the shape, so callers that also changed size or theme must call
// syncClientSideFrameShape() themselves.
void WindowPrivate::syncClientSideFrameMargins()
{
    if (!rootLayout)
        return;
    const int m = activeClientSideFrameMargin();
    if (rootLayout->contentsMargins() == QMargins(m, m, m, m))
        return;
    rootLayout->setContentsMargins(m, m, m, m);
    // The frame host takes its new place now, not at the next layout pass: the shape below reads it.
    rootLayout->activate();
    q->updateGeometry();
    syncClientSideFrameShape();
    q->update();
}

// Derives all that follows from the frame's position and corner radius: the published properties,
// the frame mask and the edge overlay. It reads the frame host's geometry, so the margins must
// already be in place.
void WindowPrivate::syncClientSideFrameShape()
{
    const int margin = activeClientSideFrameMargin();
    QRect surface = q->rect();
    if (margin > 0) {
        // The frame is clipped to the window. If nothing is left, as before the first layout, the
        // whole window stands in for it.
        const QRect visible = q->chromeFrameRect() & q->rect();
        if (!visible.isEmpty())
            surface = visible;
    }
    if (q->property("veloraOverlaySurfaceRect").toRect() != surface)
        q->setProperty("veloraOverlaySurfaceRect", surface);

    // Zero means square corners. It applies whenever there is no margin, and below it removes the
    // mask and hides the overlay.
    double radius = 0.0;
    if (margin >= 1 && frameHost && !frameHost->size().isEmpty()) {
        const VeloraElement::Radius radii = q->themeRadius();
        radius = double(std::max(radii.control, radii.overlay));
    }
    const auto publishRadius = [radius](QWidget *target) {
        const QVariant current = target->property("veloraClientSideFrameRadius");
        // qFuzzyCompare() is unreliable when one side is zero, so both are shifted by one. Radii
        // of 0 and 0 are compared as 1 and 1 and count as equal.
        if (!current.isValid() || !qFuzzyCompare(current.toDouble() + 1.0, radius + 1.0))
            target->setProperty("veloraClientSideFrameRadius", radius);
    };
    publishRadius(q);
    if (frameHost)
        publishRadius(frameHost);

    if (frameHost) {
        if (radius > 0.0) {
            const QRegion region = detail::clientSideFrameMask(frameHost->size(), radius);
            // This runs on each resize and theme change, so the mask is set only when its region
            // really differs.
            if (frameHost->mask() != region)
                frameHost->setMask(region);
        } else if (!frameHost->mask().isEmpty()) {
            frameHost->clearMask();
        }
    }

    if (edgeOverlay) {
        edgeOverlay->setGeometry(q->rect());
        edgeOverlay->setFrameVisualRect(q->chromeFrameRect());
        edgeOverlay->setFrameRadius(radius);
        edgeOverlay->setFrameStroke(q->themeColorsRef().strokeDefault);
        // The caption buttons lie under the overlay near the corner; excluding their host keeps
        // presses there going to the buttons.
        edgeOverlay->setInputExclusionWidget(captionHost);
        edgeOverlay->setVisible(radius > 0.0);
        // The overlay takes resize input only while the chrome is interactive and the frame is
        // rounded. For a window of 400 x 600 the band is min(400 / 2, 8) = 8 pixels.
        const bool resizable = usesClientSideResizeInput() && chromeInteractive && radius > 0.0;
        const int n = std::min(edgeOverlay->width(), edgeOverlay->height());
        edgeOverlay->setResizeInputEnabled(resizable, resizable ? resizeBand(n) : 1);
        // Widgets added to the window later would otherwise stack above the overlay and cover its
        // edge.
        edgeOverlay->raise();
        edgeOverlay->update();
    }

    if (titleBar)
        titleBar->update();
    q->syncCaptionButtons();
}

ClientSideFramePaintOptions WindowPrivate::clientSideFramePaintOptions() const
{
    const bool active = isEffectivelyActive();
    const VeloraElement::Colors &colors = q->themeColorsRef();
    ClientSideFramePaintOptions options;
    options.windowRect = q->rect();
    options.frameRect = windowFrameRect();
    // An invalid colour means that no chrome fill applies, and the theme's backdrop for the
    // current activation is used. paintEvent() falls back in the same way.
    options.fill = windowChromeBackdropFill(*q, q, active);
    if (!options.fill.isValid())
        options.fill = q->themeBackdrop(active);
    options.stroke = colors.strokeDefault;
    const VeloraElement::Radius radii = q->themeRadius();
    options.radius = double(std::max(radii.control, radii.overlay));
    options.shadow = q->themeShadow(Elevation::Level::VeryHigh);
    options.darkAppearance = q->effectiveThemeUsesDarkAppearance();
    options.compositedSurface = state.surfaceMode == BackdropSurfaceMode::CompositedTransparent;
    options.paintedSurface = state.surfaceMode == BackdropSurfaceMode::PaintedOpaque;
    options.effect = requestedEffect;
    options.material = materialOptions();
    return options;
}

// --- Resize input ------------------------------------------------------------------------------------

bool WindowPrivate::usesClientSideResizeInput() const
{
    // Looks at the helper's own margin and not the active one, so it stays true while the window
    // is maximized. The mouse handler tests for that case separately.
    return usesCustomChrome() && chrome.clientSideFrameMargin() > 0;
}

void WindowPrivate::syncClientSideResizeInput()
{
    if (!usesClientSideResizeInput())
        endResizeSession();
    syncClientSideFrameShape();
}

void WindowPrivate::endResizeSession()
{
    // Read before finish() resets the session. The cursor is restored only after a real drag, so
    // calling this with no session leaves a cursor the application set untouched.
    const bool running = resizeSession.isActive();
    resizeSession.finish();
    resizeGrab = false;
    if (QWidget::mouseGrabber() == q)
        q->releaseMouse();
    if (running)
        q->unsetCursor();
}

// Tries three sources in turn: the chrome helper's hit test, a band along the window's outer edge,
// and a band just inside the visible frame. Near a corner two edges are returned together. The
// last two apply only while there is a margin around the frame.
Qt::Edges WindowPrivate::resizeEdgesAtLocalPos(const QPoint &p) const
{
    const Qt::Edges hit = resizeEdgesForHitTest(chrome.hitTestLocal(p));
    const int margin = activeClientSideFrameMargin();
    if (hit != Qt::Edges() || margin <= 0)
        return hit;
    if (q->rect().contains(p)) {
        // In a 400-pixel-wide window with a margin of 10, b is 10. Positions 0 to 9 then count as
        // the left edge, and those above 399 - 10 = 389, that is 390 to 399, as the right edge.
        const int b = std::max(margin, kResizeBorderWidth);
        Qt::Edges edges;
        if (p.x() < b)
            edges |= Qt::LeftEdge;
        if (p.x() > (q->width() - 1) - b)
            edges |= Qt::RightEdge;
        if (p.y() < b)
            edges |= Qt::TopEdge;
        if (p.y() > (q->height() - 1) - b)
            edges |= Qt::BottomEdge;
        if (edges != Qt::Edges())
            return edges;
    }
    const QRect frame = q->chromeFrameRect();
    if (!frame.contains(p))
        return {};
    // For the same window with a height of 600, the frame spans 10 to 389 across and t is 8. The
    // left edge takes 10 to 17 and the right edge 382 to 389, since QRect::right() is the last
    // pixel inside.
    const int t = resizeBand(std::min(frame.width(), frame.height()));
    Qt::Edges edges;
    if (p.x() < frame.left() + t)
        edges |= Qt::LeftEdge;
    if (p.y() < frame.top() + t)
        edges |= Qt::TopEdge;
    if (p.x() > frame.right() - t)
        edges |= Qt::RightEdge;
    if (p.y() > frame.bottom() - t)
        edges |= Qt::BottomEdge;
    return edges;
}

void WindowPrivate::resizeFromGlobalPoint(const QPoint &globalPos)
{
    q->setGeometry(resizeSession.geometryForGlobalPoint(globalPos, q->minimumSize()));
}

// Receives mouse events from the window's own handlers and from the edge overlay, and returns true
// when it has used one up. A running resize is served first, so the drag goes on even when the
// pointer crosses the caption buttons.
bool WindowPrivate::handleResizeBorderMouseEvent(QWidget *source, QMouseEvent *event)
{
    if (!source || !event || !usesClientSideResizeInput())
        return false;
    if (resizeSession.isActive()) {
        // Another widget took the grab (or the window system broke it): the drag is over.
        if (resizeGrab && QWidget::mouseGrabber() != q) {
            endResizeSession();
            return false;
        }
        if (event->type() == QEvent::MouseMove) {
            resizeFromGlobalPoint(event->globalPosition().toPoint());
            event->accept();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton) {
            endResizeSession();
            q->updateChromeOptions();
            event->accept();
            return true;
        }
    }
    if (captionHost && (source == captionHost || captionHost->isAncestorOf(source)))
        return false;
    if (!chromeInteractive || isEffectivelyMaximized())
        return false;
    QPoint local = event->position().toPoint();
    // mapTo() needs the window to be an ancestor of the source, so only this window and its
    // descendants may be passed in.
    if (source != q)
        local = source->mapTo(q, local);
    if (event->type() != QEvent::MouseButtonPress || event->button() != Qt::LeftButton)
        return false;
    // The hit test works from the options last configured, so they are brought up to date before
    // it is asked.
    q->updateChromeOptions();
    const Qt::Edges edges = resizeEdgesAtLocalPos(local);
    if (edges == Qt::Edges())
        return false;
    const QPoint globalPos = event->globalPosition().toPoint();
    // The window system gets the first chance and, if it accepts, runs the resize itself with no
    // session here. If it declines and a manual fallback is not allowed, the press is left to
    // normal handling.
    if (!chrome.beginSystemResize(edges, globalPos)) {
        if (!chrome.manualMoveResizeFallbackAllowed())
            return false;
        resizeSession.start(edges, globalPos, q->geometry());
        q->setCursor(cursorShapeForResizeEdges(edges));
        // An existing grab by another widget is respected. resizeGrab remembers that this window
        // took the mouse, so the check for a lost grab above applies only in that case.
        if (!QWidget::mouseGrabber()) {
            q->grabMouse();
            resizeGrab = true;
        }
    }
    event->accept();
    return true;
}

// --- Painting ----------------------------------------------------------------------------------------

WindowBackdropMaterialOptions WindowPrivate::materialOptions() const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    WindowBackdropMaterialOptions options = WindowBackdropMaterialOptions::forTheme(
        q->effectiveThemeUsesDarkAppearance(), colors.bgCanvas, colors.accentDefault);
    options.effect = requestedEffect;
    options.active = isEffectivelyActive();
    options.devicePixelRatio = q->devicePixelRatioF();
    return options;
}

void WindowPrivate::paintSurfaceContent(QPainter &painter, bool withFrame)
{
    if (withFrame) {
        paintClientSideFrame(painter, clientSideFramePaintOptions());
        return;
    }
    WindowBackdropMaterial::paint(painter, QRectF(0, 0, q->width(), q->height()), materialOptions());
}

// Paints from a pixmap that is rebuilt when the device size, pixel ratio or frame flag changes.
// Theme, activation and backdrop are not part of that test, so code that changes them must call
// invalidatePaintedSurfaceCache() or the old picture stays.
void WindowPrivate::paintPaintedSurface(QPainter &painter, bool withFrame)
{
    if (!runtimeFlags().cachePaintedSurface) {
        paintSurfaceContent(painter, withFrame);
        return;
    }
    const double ratio = std::max(q->devicePixelRatioF(), 0.5);
    // Rounded up so that the pixmap covers the last partial pixel: 401 wide at a ratio of 1.5 is
    // 601.5, giving 602. The minimum of one matters because a painter cannot open an empty pixmap.
    const QSize deviceSize(std::max(1, int(std::ceil(q->width() * ratio))),
        std::max(1, int(std::ceil(q->height() * ratio))));
    const bool reusable = surfaceCache && surfaceCacheSize == deviceSize && surfaceCacheWithFrame == withFrame
        && qFuzzyCompare(surfaceCacheRatio, ratio);
    if (!reusable) {
        auto pixmap = std::make_unique<QPixmap>(deviceSize);
        pixmap->setDevicePixelRatio(ratio);
        // A new pixmap has undefined content, and with a frame some of it may stay unpainted.
        pixmap->fill(Qt::transparent);
        {
            // The inner block ends this painter before the pixmap is moved into the cache and
            // drawn.
            QPainter cachePainter(pixmap.get());
            paintSurfaceContent(cachePainter, withFrame);
        }
        surfaceCache = std::move(pixmap);
        surfaceCacheSize = deviceSize;
        surfaceCacheRatio = ratio;
        surfaceCacheWithFrame = withFrame;
        q->setProperty("veloraPaintedSurfaceCacheGeneration",
            q->property("veloraPaintedSurfaceCacheGeneration").toInt() + 1);
    }
    // Without the frame the cached surface is opaque everywhere. Where it lands 1:1 on whole device
    // pixels at full opacity, blending it over gives the pixels of a Source copy and takes Qt's
    // fastest path for a large image (whole-vector stores rather than a line-by-line blit).
    const QRectF area(0, 0, q->width(), q->height());
    if (!withFrame && qFuzzyCompare(painting::detail::wholePixelCopyScale(painter, area, false), ratio)) {
        painter.drawPixmap(QPointF(0, 0), *surfaceCache);
        return;
    }
    painter.save();
    // An opaque surface simply replaces what is below. With a frame the default blending is kept,
    // so transparent parts around it do not overwrite the target as they would with Source.
    if (!withFrame)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(QPointF(0, 0), *surfaceCache);
    painter.restore();
}

// Resetting the pixmap alone forces a rebuild, because a missing cache is never reusable; the
// frame flag can therefore keep its old value.
void WindowPrivate::invalidatePaintedSurfaceCache()
{
    surfaceCache.reset();
    surfaceCacheSize = QSize();
    surfaceCacheRatio = 0.0;
}

// --- Window ------------------------------------------------------------------------------------------

Window::Window(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<WindowPrivate>(this))
{
    detail::registerBackdropMetaTypes();
    d_ptr->refreshBackdropCapabilities();
    // Qt needs the translucent attribute before the native window is created, so it is decided
    // here from the capabilities and not at the first show.
    if (d_ptr->capabilities.supportsTransparentMaterial(BackdropEffect::Mica)
        || d_ptr->capabilities.supportsTransparentMaterial(BackdropEffect::Acrylic)
        || d_ptr->chrome.clientSideFrameMargin() > 0) {
        d_ptr->translucent = true;
        setAttribute(Qt::WA_TranslucentBackground);
    }
    d_ptr->chrome.applyPlatformWindowFlags();
    setAutoFillBackground(false);
    setMinimumSize(320, 500);
    // Nothing is applied to the platform yet. The state starts as pending or painted, and
    // showEvent() resolves it properly.
    d_ptr->setEffectiveBackdropState(d_ptr->paintedFallbackState(d_ptr->transparentMaterialRequested()
            ? QStringLiteral("platform-backdrop-pending")
            : QStringLiteral("painted-fallback")));

    d_ptr->rootLayout = new QVBoxLayout(this);
    d_ptr->rootLayout->setContentsMargins(0, 0, 0, 0);
    d_ptr->rootLayout->setSpacing(0);

    auto *frameHost = new QWidget(this);
    d_ptr->frameHost = frameHost;
    frameHost->setObjectName(QStringLiteral("veloraWindowFrameHost"));
    frameHost->setAutoFillBackground(false);
    auto *frameLayout = new QVBoxLayout(frameHost);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    d_ptr->rootLayout->addWidget(frameHost, 1);
    d_ptr->innerWidgets.add(frameHost, WidgetOwnership::Owned);

    auto *titleBar = new TitleBar(frameHost);
    d_ptr->titleBar = titleBar;
    frameLayout->addWidget(titleBar, 0);
    d_ptr->innerWidgets.add(titleBar, WidgetOwnership::Owned);

    auto *contentHost = new QWidget(frameHost);
    d_ptr->contentHost = contentHost;
    contentHost->setObjectName(QStringLiteral("veloraWindowContentHost"));
    contentHost->setAutoFillBackground(false);
    d_ptr->hostedContent.addHolder(contentHost);
    auto *contentLayout = new QVBoxLayout(contentHost);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // The stretch of 1 against the title bar's 0 gives the content host all the height the bar
    // does not use.
    frameLayout->addWidget(contentHost, 1);
    d_ptr->innerWidgets.add(contentHost, WidgetOwnership::Owned);

    titleBar->setSystemReservedLeadingWidth(0);
    titleBar->setVisible(d_ptr->usesCustomChrome());
    d_ptr->setupCaptionButtons();

    auto *edgeOverlay = new ClientSideFrameEdgeOverlay(this);
    d_ptr->edgeOverlay = edgeOverlay;
    edgeOverlay->setObjectName(QStringLiteral("veloraWindowFrameEdgeOverlay"));
    // The handler captures this window, so it has to be cleared before the private part goes; the
    // destructor and innerWidgetDeparted() both do so.
    edgeOverlay->setMouseEventHandler([this](QWidget *source, QMouseEvent *event) {
        return d_ptr->handleResizeBorderMouseEvent(source, event);
    });
    edgeOverlay->hide();
    d_ptr->innerWidgets.add(edgeOverlay, WidgetOwnership::Owned);

    // Connected after the parts are built, so their set-up does not call back here. The sync calls
    // at the end of the constructor catch up on whatever changed meanwhile.
    connect(titleBar, &TitleBar::chromeGeometryChanged, this, &Window::updateChromeOptions);
    connect(titleBar, &TitleBar::dragStarted, this, &Window::handleTitleBarDragStarted);
    connect(titleBar, &TitleBar::dragMoved, this, &Window::handleTitleBarDragMoved);
    connect(titleBar, &TitleBar::dragFinished, this, &Window::handleTitleBarDragFinished);
    connect(titleBar, &TitleBar::doubleClicked, this, &Window::handleTitleBarDoubleClicked);
    connect(titleBar, &TitleBar::contextMenuRequested, this, &Window::handleTitleBarContextMenuRequested);
    connect(titleBar, &TitleBar::titleBarHeightChanged, this, &Window::syncCaptionButtons);
    connect(titleBar, &TitleBar::windowActiveChanged, this, &Window::syncCaptionButtonActivation);

    // Any earlier theme call found no private part and returned, so the theme is applied now. The
    // chrome options come last because they read the final position of the title bar.
    onThemeUpdated();
    d_ptr->syncClientSideFrameMargins();
    d_ptr->syncClientSideFrameShape();
    syncTitleBarSystemInsets();
    updateChromeOptions();
}

Window::~Window()
{
    // Children outlive the private part by a moment; nothing of theirs may reach back into it.
    if (d_ptr->titleBar)
        d_ptr->titleBar->disconnect(this);
    // Disconnecting from this window alone leaves connections that lead to the application's own
    // objects in place.
    for (basicinput::Button *button : d_ptr->buttons) {
        if (button)
            button->disconnect(this);
    }
    if (d_ptr->edgeOverlay)
        d_ptr->edgeOverlay->setMouseEventHandler({});
    if (mouseGrabber() == this)
        releaseMouse();
    d_ptr->invalidatePaintedSurfaceCache();
}

TitleBar *Window::titleBar() const
{
    return d_ptr->titleBar;
}

QWidget *Window::contentHost() const
{
    return d_ptr->contentHost;
}

QWidget *Window::contentWidget() const
{
    return d_ptr->content;
}

// Swaps the content at once and announces it directly, in contrast to loseContent(). A refused
// widget changes nothing, and null just removes the present content.
void Window::setContentWidget(QWidget *widget)
{
    if (widget == d_ptr->content.data())
        return;
    // The content lives in the content host: the host, this window and its ancestors would close a loop.
    if (widget && !d_ptr->contentHost) {
        qCWarning(velora::logging::windowingCategory,
            "Window: refused a content widget: the application took the content host that would hold it");
        return;
    }
    if (!velora::detail::acceptChildWithoutLoop(d_ptr->contentHost, widget,
            "Window: refused a content widget that is the window itself, its content host or one of its "
            "ancestors"))
        return;
    // The old widget is forgotten before it is reparented, so its leaving is not taken for a loss.
    // It is handed back with no parent and not deleted. Content exists only while the content host
    // does, so the host can be used here without a check.
    if (QWidget *previous = d_ptr->hostedContent.forget(d_ptr->content)) {
        d_ptr->contentHost->layout()->removeWidget(previous);
        previous->setParent(nullptr);
    }
    d_ptr->content = widget;
    if (widget) {
        d_ptr->hostedContent.add(widget, WidgetOwnership::Borrowed);
        widget->setParent(d_ptr->contentHost);
        static_cast<QVBoxLayout *>(d_ptr->contentHost->layout())->addWidget(widget, 0);
        detail::refreshElementDescendants(d_ptr->contentHost);
    }
    Q_EMIT contentWidgetChanged(widget);
}

BackdropEffect Window::backdropEffect() const
{
    return d_ptr->requestedEffect;
}

void Window::setBackdropEffect(BackdropEffect effect)
{
    if (!velora::detail::acceptEnumValue(effect, velora::logging::windowingCategory()))
        return;
    if (effect == d_ptr->requestedEffect)
        return;
    d_ptr->requestedEffect = effect;
    const bool visible = isVisible();
    // Resolving first means that backdropStateChanged(), if the state changes, is emitted before
    // backdropEffectChanged(). On a hidden window this only records the fallback, and showing it
    // does the rest.
    d_ptr->resolveBackdropState(visible, visible);
    Q_EMIT backdropEffectChanged(effect);
}

BackdropState Window::backdropState() const
{
    return d_ptr->state;
}

BackdropCapabilities Window::backdropCapabilities() const
{
    return d_ptr->capabilities;
}

void Window::reapplySystemBackdrop()
{
    // A hidden window has nothing to reapply, as showEvent() refreshes the capabilities and
    // resolves the backdrop again.
    if (!isVisible())
        return;
    d_ptr->refreshBackdropCapabilities();
    updateChromeOptions();
    d_ptr->resolveBackdropState(true, true);
    d_ptr->syncClientSideFrameMargins();
    d_ptr->syncClientSideFrameShape();
    syncTitleBarSystemInsets();
    update();
}

bool Window::customWindowChromeEnabled() const
{
    return d_ptr->usesCustomChrome();
}

void Window::setCustomWindowChromeEnabled(bool enabled)
{
    if (enabled == d_ptr->usesCustomChrome())
        return;
    // Starting from the current options changes the chrome mode alone and keeps the rectangles and
    // other settings.
    compatibility::WindowChromeOptions options = d_ptr->chrome.options();
    options.customChrome = enabled;
    d_ptr->chrome.configure(options);
    d_ptr->chrome.applyPlatformWindowFlags();
    d_ptr->refreshBackdropCapabilities();
    d_ptr->updateTranslucency();
    const bool visible = isVisible();
    d_ptr->resolveBackdropState(visible, false);
    // The helper must already be configured at this point, since the buttons are built only while
    // custom chrome is in use. The sync calls after it then size the buttons and reserve their
    // width.
    d_ptr->setupCaptionButtons();
    d_ptr->syncClientSideResizeInput();
    d_ptr->syncClientSideFrameMargins();
    d_ptr->syncClientSideFrameShape();
    syncTitleBarSystemInsets();
    updateChromeOptions();
    update();
}

bool Window::isChromeInteractive() const
{
    return d_ptr->chromeInteractive;
}

// Turns off the caption strip, edge resizing and hit testing together. The title-bar drag,
// double-click and menu handlers read the same flag, so the bar stays visible but no longer acts
// on the window.
void Window::setChromeInteractive(bool interactive)
{
    if (interactive == d_ptr->chromeInteractive)
        return;
    d_ptr->chromeInteractive = interactive;
    if (d_ptr->captionHost)
        d_ptr->captionHost->setEnabled(interactive);
    d_ptr->syncClientSideResizeInput();
    updateChromeOptions();
}

QRect Window::chromeFrameRect() const
{
    // The frame host is a direct child, so its geometry is already in window coordinates. Without
    // a frame host the whole window is the frame.
    return d_ptr->frameHost ? d_ptr->frameHost->geometry() : rect();
}

void Window::setCaptionButtonToolTips(
    const QString &minimize, const QString &maximize, const QString &close, const QString &restore)
{
    d_ptr->toolTips[WindowPrivate::Minimize] = minimize;
    d_ptr->toolTips[WindowPrivate::Maximize] = maximize;
    d_ptr->toolTips[WindowPrivate::Close] = close;
    // An empty restore text borrows the one for maximize, so the button keeps the same tip in both
    // states.
    d_ptr->toolTips[WindowPrivate::Restore] = restore.isEmpty() ? maximize : restore;
    d_ptr->captionToolTipsSet = true;
    d_ptr->applyCaptionTexts();
}

void Window::setCaptionButtonAccessibleNames(
    const QString &minimize, const QString &maximize, const QString &close, const QString &restore)
{
    d_ptr->accessibleNames[WindowPrivate::Minimize] = minimize;
    d_ptr->accessibleNames[WindowPrivate::Maximize] = maximize;
    d_ptr->accessibleNames[WindowPrivate::Close] = close;
    // Stored as given, even when empty: the lookup then uses the default "Restore" and not the
    // maximize name, unlike the tool tips.
    d_ptr->accessibleNames[WindowPrivate::Restore] = restore;
    d_ptr->applyCaptionTexts();
}

void Window::requestForegroundActivation()
{
    if (!isVisible())
        show();
    // Wayland does not let a client raise or activate itself in this way, so there the request
    // rests on the chrome helper alone.
    if (!compatibility::detail::isWaylandPlatform()) {
        raise();
        activateWindow();
        if (QWindow *handle = windowHandle())
            handle->requestActivate();
    }
    d_ptr->chrome.requestForegroundActivation();
}

void Window::prepareForNativeRestore()
{
    for (basicinput::Button *button : d_ptr->buttons) {
        if (!button)
            continue;
        // The release or leave event that would normally reset a button may not arrive around a
        // native restore. Its pressed and hover states are cleared by hand so it does not come
        // back looking pressed.
        button->setDown(false);
        button->setInteractionState(basicinput::Button::Rest);
        button->setAttribute(Qt::WA_UnderMouse, false);
        button->update();
    }
    updateChromeOptions();
    d_ptr->chrome.applyPlatformWindowFlags();
    d_ptr->syncClientSideFrameMargins();
    d_ptr->syncClientSideFrameShape();
    syncTitleBarSystemInsets();
}

void Window::minimizeWindow()
{
    // A slot connected to the signal may delete the window, so the guard is tested before any
    // member is touched again. The signal announces the action and cannot cancel it.
    // toggleMaximizeRestore() and closeWindow() work the same way.
    QPointer<Window> guard(this);
    Q_EMIT minimizeRequested();
    if (!guard)
        return;
    if (d_ptr->usesHostedWindowSurface())
        hide();
    else
        showMinimized();
}

void Window::toggleMaximizeRestore()
{
    QPointer<Window> guard(this);
    const bool hosted = d_ptr->usesHostedWindowSurface();
    if (d_ptr->isEffectivelyMaximized()) {
        Q_EMIT restoreRequested();
        if (!guard)
            return;
        if (hosted) {
            if (d_ptr->restoreGeometry.isValid()) {
                setGeometry(d_ptr->restoreGeometry);
            } else {
                const QSize parentSize = parentWidget()->size();
                // With no saved geometry, a hosted window takes three quarters of its parent, but
                // not less than its minimum size, and is centred. In a 1000 x 800 parent that is
                // 750 x 600 at (125, 100).
                const QSize size(std::max(minimumWidth(), (3 * parentSize.width()) / 4),
                    std::max(minimumHeight(), (3 * parentSize.height()) / 4));
                setGeometry(QRect(QPoint((parentSize.width() - size.width()) / 2,
                                      (parentSize.height() - size.height()) / 2),
                    size));
            }
        } else {
            showNormal();
        }
    } else {
        Q_EMIT maximizeRequested();
        if (!guard)
            return;
        if (hosted) {
            d_ptr->restoreGeometry = geometry();
            setGeometry(d_ptr->parentRect());
        } else {
            showMaximized();
        }
    }
    // Changing the window state or geometry runs event handlers that may also delete the window,
    // so the guard is tested a second time.
    if (!guard)
        return;
    d_ptr->updateMaximizeButtonIcon();
    updateChromeOptions();
}

void Window::closeWindow()
{
    QPointer<Window> guard(this);
    Q_EMIT closeRequested();
    if (!guard)
        return;
    close();
}

// Measures the title bar and its drag exclusions in window coordinates and passes them to the
// chrome helper for hit testing. It reads the layout as it stands, so it belongs after any change
// of margins, insets or visibility.
void Window::updateChromeOptions()
{
    if (!d_ptr->titleBar)
        return;
    compatibility::WindowChromeOptions options = d_ptr->chrome.options();
    // isVisibleTo() ignores whether the window itself is shown, so the rectangles are right before
    // the first show. A hidden bar gives an empty rectangle and no exclusions.
    const bool titleBarVisible = d_ptr->titleBar->isVisibleTo(this);
    options.titleBarRect = titleBarVisible
        ? QRect(d_ptr->titleBar->mapTo(this, QPoint(0, 0)), d_ptr->titleBar->size())
        : QRect();
    options.dragExclusionRects.clear();
    if (titleBarVisible) {
        const QPoint offset = d_ptr->titleBar->mapTo(this, QPoint(0, 0));
        // Exclusions come in title-bar coordinates. For a bar at (10, 10), one starting at (100,
        // 0) becomes (110, 10).
        for (const QRect &exclusion : d_ptr->titleBar->dragExclusionRects())
            options.dragExclusionRects.append(exclusion.translated(offset));
    }
    options.resizeBorderWidth = kResizeBorderWidth;
    options.hitTestEnabled = d_ptr->chromeInteractive;
    d_ptr->chrome.configure(options);

    // The published width is 8 only while the edges can really be dragged, and 0 for native,
    // inactive, maximized or full-screen chrome.
    const int borderWidth = d_ptr->usesCustomChrome() && d_ptr->chromeInteractive
            && !d_ptr->isEffectivelyMaximized() && !isFullScreen()
        ? kResizeBorderWidth
        : 0;
    const QVariant published = property("veloraWindowResizeBorderWidth");
    if (!published.isValid() || published.toInt() != borderWidth)
        setProperty("veloraWindowResizeBorderWidth", borderWidth);
}

void Window::syncTitleBarSystemInsets()
{
    if (!d_ptr->titleBar)
        return;
    d_ptr->titleBar->setSystemReservedLeadingWidth(d_ptr->chrome.nativeTitleBarLeadingInset());
    // Sizes the caption strip first, because the trailing width below is read from it: 138 pixels
    // with custom chrome.
    syncCaptionButtons();
    d_ptr->titleBar->setSystemReservedTrailingWidth(d_ptr->captionButtonReservedWidth());
    d_ptr->titleBar->setVisible(d_ptr->usesCustomChrome());
}

void Window::syncCaptionButtons()
{
    if (!d_ptr->captionHost || !d_ptr->titleBar)
        return;
    // The strip follows the bar's height. At the default of 36 it is 138 x 36, with buttons of 46
    // x 36.
    const int height = d_ptr->titleBar->titleBarHeight();
    d_ptr->captionHost->setFixedSize(kCaptionButtonWidth * kCaptionButtonCount, height);
    for (basicinput::Button *button : d_ptr->buttons) {
        if (button)
            button->setFixedSize(kCaptionButtonWidth, height);
    }
    d_ptr->captionHost->setVisible(d_ptr->usesCustomChrome());
    d_ptr->updateMaximizeButtonIcon();
}

void Window::syncCaptionButtonActivation(bool active)
{
    for (basicinput::Button *button : d_ptr->buttons) {
        if (button)
            button->setContentOpacity(active ? 1.0 : kInactiveCaptionOpacity);
    }
}

// Offers the move to the window system first. Only if that declines and a manual fallback is
// allowed does manualDrag become true, and the later move signals are ignored without it.
void Window::handleTitleBarDragStarted(QPoint globalPos)
{
    if (!d_ptr->chromeInteractive || d_ptr->isEffectivelyMaximized())
        return;
    updateChromeOptions();
    d_ptr->manualDrag = false;
    if (d_ptr->chrome.beginSystemMove(globalPos) || !d_ptr->chrome.manualMoveResizeFallbackAllowed())
        return;
    d_ptr->manualDrag = true;
    // The grip point is kept relative to the window's corner. Pressing at (530, 215) on a window
    // at (500, 200) stores (30, 15), and moving to (600, 300) then puts the corner at (570, 285).
    d_ptr->dragOffset = globalPos - mapToGlobal(QPoint(0, 0));
}

void Window::handleTitleBarDragMoved(QPoint globalPos)
{
    if (!d_ptr->manualDrag)
        return;
    QPoint target = globalPos - d_ptr->dragOffset;
    // move() takes parent coordinates for a child widget, so the screen position is converted for
    // a hosted window.
    if (d_ptr->usesHostedWindowSurface())
        target = parentWidget()->mapFromGlobal(target);
    move(target);
}

void Window::handleTitleBarDragFinished()
{
    d_ptr->manualDrag = false;
}

void Window::handleTitleBarDoubleClicked(QPoint globalPos)
{
    Q_UNUSED(globalPos);
    // The first press of the double-click may have begun a manual drag, which would otherwise go
    // on moving the window after it is maximized or restored.
    d_ptr->manualDrag = false;
    if (!d_ptr->chromeInteractive)
        return;
    // The platform's own double-click action takes precedence. Maximizing or restoring here is
    // only the fallback when it reports nothing done.
    if (d_ptr->chrome.performTitleBarDoubleClick())
        updateChromeOptions();
    else
        toggleMaximizeRestore();
}

void Window::handleTitleBarContextMenuRequested(QPoint globalPos)
{
    if (d_ptr->chromeInteractive)
        d_ptr->chrome.showSystemMenu(globalPos);
}

bool Window::event(QEvent *event)
{
    // This event is used up here. The resolution is only scheduled, so a burst of such events
    // leads to a single run.
    if (compatibility::detail::isWindowBackdropReevaluationEvent(event)) {
        d_ptr->scheduleBackdropResolution();
        return true;
    }
    const QEvent::Type type = event->type();
    // A hidden window would not see the release that ends the drag, so the session and its mouse
    // grab are ended now.
    if (type == QEvent::Hide && d_ptr->resizeSession.isActive())
        d_ptr->endResizeSession();
    const bool result = QWidget::event(event);
    // A new native handle, screen or pixel ratio makes both the cached surface and the applied
    // backdrop stale. A hidden window is skipped because showing it resolves the backdrop anyway.
    if ((type == QEvent::WinIdChange || type == QEvent::ScreenChangeInternal
            || type == QEvent::DevicePixelRatioChange)
        && isVisible()) {
        d_ptr->invalidatePaintedSurfaceCache();
        d_ptr->scheduleBackdropResolution();
    }
    return result;
}

void Window::mousePressEvent(QMouseEvent *event)
{
    // Resizing gets the first look at each press, move and release; only events it does not use go
    // on to QWidget.
    if (!d_ptr->handleResizeBorderMouseEvent(this, event))
        QWidget::mousePressEvent(event);
}

void Window::mouseReleaseEvent(QMouseEvent *event)
{
    if (!d_ptr->handleResizeBorderMouseEvent(this, event))
        QWidget::mouseReleaseEvent(event);
}

void Window::mouseMoveEvent(QMouseEvent *event)
{
    if (!d_ptr->handleResizeBorderMouseEvent(this, event))
        QWidget::mouseMoveEvent(event);
}

void Window::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // With a margin around the frame, the frame painting covers the whole window, through the
    // cache only when the surface is painted and opaque. Otherwise the surface mode alone decides
    // what is drawn.
    if (d_ptr->activeClientSideFrameMargin() > 0) {
        if (d_ptr->state.surfaceMode == BackdropSurfaceMode::PaintedOpaque)
            d_ptr->paintPaintedSurface(painter, true);
        else
            paintClientSideFrame(painter, d_ptr->clientSideFramePaintOptions());
        return;
    }
    const bool active = d_ptr->isEffectivelyActive();
    switch (d_ptr->state.surfaceMode) {
    case BackdropSurfaceMode::CompositedTransparent:
        // Source mode is needed because blending a transparent colour over old pixels would leave
        // them as they are.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        break;
    case BackdropSurfaceMode::PaintedOpaque:
        d_ptr->paintPaintedSurface(painter, false);
        break;
    case BackdropSurfaceMode::SolidOpaque: {
        QColor fill = windowChromeBackdropFill(*this, this, active);
        if (!fill.isValid())
            fill = themeBackdrop(active);
        painter.fillRect(rect(), fill);
        if (d_ptr->usesCustomChrome()) {
            painting::paintRoundedSurface(
                painter, QRectF(rect()), { QColor(), themeColorsRef().strokeDefault, 1.0, 0.0 });
        }
        break;
    }
    }
}

void Window::resizeEvent(QResizeEvent *event)
{
    d_ptr->invalidatePaintedSurfaceCache();
    QWidget::resizeEvent(event);
    // Remembers the last geometry that does not fill the parent. Maximizing passes through here
    // too, and the comparison keeps it from overwriting the geometry to return to.
    if (d_ptr->usesHostedWindowSurface() && geometry() != d_ptr->parentRect())
        d_ptr->restoreGeometry = geometry();
    d_ptr->syncClientSideFrameMargins();
    d_ptr->syncClientSideFrameShape();
    syncTitleBarSystemInsets();
    updateChromeOptions();
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d_ptr->chrome.applyPlatformWindowFlags();
    d_ptr->refreshBackdropCapabilities();
    d_ptr->resolveBackdropState(true, false);
    d_ptr->syncClientSideFrameMargins();
    d_ptr->syncClientSideFrameShape();
    syncTitleBarSystemInsets();
    updateChromeOptions();
    // The first show of a window with a transparent material gets one more resolution from the
    // event loop, after the show has finished. The flag keeps later shows from repeating it.
    if (d_ptr->transparentMaterialRequested() && !d_ptr->firstShowResolutionScheduled) {
        d_ptr->firstShowResolutionScheduled = true;
        d_ptr->scheduleBackdropResolution();
    }
}

bool Window::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    // The helper alone decides: its return value tells Qt whether the message is finished with,
    // and the base class is not called.
    return d_ptr->chrome.handleNativeEvent(eventType, message, result);
}

void Window::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    const QEvent::Type type = event->type();
    bool insetsChanged = type == QEvent::WindowStateChange;
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    insetsChanged = insetsChanged || type == QEvent::SafeAreaMarginsChange;
#endif
    if (insetsChanged) {
        syncTitleBarSystemInsets();
        syncCaptionButtons();
        updateChromeOptions();
    }
    // Refreshes the default texts in the new language, while texts the application supplied come
    // out unchanged.
    if (type == QEvent::LanguageChange)
        d_ptr->applyCaptionTexts();
    if (type == QEvent::LayoutDirectionChange)
        d_ptr->anchorCaptionButtons();
    if (type == QEvent::ActivationChange) {
        // The painted material depends on whether the window is active, but the cache does not
        // test for that, so it is dropped explicitly.
        d_ptr->invalidatePaintedSurfaceCache();
        update();
    }
    if (type == QEvent::WindowStateChange) {
        // Maximizing or going full screen takes the margin to zero and leaving restores it. That
        // moves the title bar, so the insets and chrome options are computed again after it.
        d_ptr->syncClientSideFrameMargins();
        d_ptr->syncClientSideFrameShape();
        syncTitleBarSystemInsets();
        updateChromeOptions();
    }
}

void Window::onThemeUpdated()
{
    // Reached from the element base while this window is still being built.
    if (!d_ptr)
        return;
    // The cached surface holds the old theme's colours, and the resolution below drops it only if
    // the backdrop state changes.
    d_ptr->invalidatePaintedSurfaceCache();
    const bool visible = isVisible();
    d_ptr->resolveBackdropState(visible, false);
    // The title bar keeps its override private, so it is called through the element base. The bar
    // and buttons are updated before the frame shape, which repaints the bar.
    if (d_ptr->titleBar)
        static_cast<VeloraElement *>(d_ptr->titleBar)->onThemeUpdated();
    for (basicinput::Button *button : d_ptr->buttons) {
        if (button)
            button->onThemeUpdated();
    }
    d_ptr->syncClientSideFrameShape();
    update();
}

} // namespace velora::windowing
