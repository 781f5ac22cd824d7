/*
 * Decides from the platform name and the current OpenGL context whether and how OpenGL can be
 * used. The public functions pass the running platform's name to functions in detail, which take
 * it as a parameter and look it up in one table of traits. The preflight joins both sides: it
 * makes a context of its own, reads the renderer name from it and classifies that name. The state
 * kept between calls is the replaceable classifier and the application style. A window has to be
 * prepared before it is first shown.
 */
#include "spatial/SpatialRuntime.h"

#include "spatial/GpuCompatibleNativeStyle_p.h"
#include "spatial/SpatialRuntime_p.h"
#include "windowing/Window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <array>
#include <memory>

namespace velora::spatial {

namespace {

const char kWrappedStyleProperty[] = "galleryGpuCompatibleStyle";

// The function-local static is built on first use, whatever the initialisation order of other
// files. Returning a reference lets the setter and the reader work on the same object.
std::function<bool(const QString &)> &rendererClassifier()
{
    static std::function<bool(const QString &)> classifier;
    return classifier;
}

// QWidget::destroy() is protected; a member pointer taken through a derived class reaches it legally.
struct NativeWindowAccess : QWidget
{
    using QWidget::destroy;
};

} // namespace

namespace detail {

// A name that matches no branch keeps the defaults: not probed, able to show OpenGL, no glyph rule
// and no style wrapping. Wayland is matched by prefix, so "wayland-egl" counts too.
PlatformTraits platformTraits(const QString &platformName)
{
    PlatformTraits traits;
    if (platformName == QLatin1String("windows")) {
        traits.probed = true;
        traits.glyphCoverage = GlyphCoverageRule::FromOneBelowTwo;
    } else if (platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland"))) {
        traits.probed = true;
        traits.glyphCoverage = GlyphCoverageRule::AtOne;
    } else if (platformName == QLatin1String("cocoa")) {
        traits.probed = true;
        traits.wrapsNativeStyle = true;
    } else if (platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal")
        || platformName == QLatin1String("vnc")) {
        traits.opensOpenGLDisplay = false;
    }
    return traits;
}

// At a ratio of 1.5 the answer is true on "windows" and false on "xcb"; at 2.0 it is false on
// both.
bool needsNativeGlyphCoverage(const QString &platformName, double nativeDpr)
{
    switch (platformTraits(platformName).glyphCoverage) {
    case GlyphCoverageRule::FromOneBelowTwo:
        return nativeDpr >= 1.0 && nativeDpr < 2.0;
    case GlyphCoverageRule::AtOne:
        return qFuzzyCompare(nativeDpr, 1.0);
    case GlyphCoverageRule::Never:
        break;
    }
    return false;
}

QString preflightFailure(const QString &platformName)
{
    // The empty result means only that no test was made. For "offscreen" it comes back empty
    // although supportsOpenGLDisplay() says false, so the two questions have to be asked
    // separately.
    if (!platformTraits(platformName).probed)
        return {};

    // Making the test context current replaces the caller's, so context and surface are noted
    // first. The QPointer turns null if the context is destroyed in the meantime.
    const QPointer<QOpenGLContext> previous = QOpenGLContext::currentContext();
    QSurface *const previousSurface = previous ? previous->surface() : nullptr;

    const QString initializationFailed
        = QCoreApplication::translate("QObject", "OpenGL initialization failed.");
    QString failure;
    {
        auto context = std::make_unique<QOpenGLContext>();
        if (!context->create()) {
            failure = initializationFailed;
        } else {
            auto surface = std::make_unique<QOffscreenSurface>();
            // The format is taken after the context was created, when it describes what was really
            // obtained; a surface of another format might not be accepted by makeCurrent().
            surface->setFormat(context->format());
            surface->create();
            if (!surface->isValid() || !context->makeCurrent(surface.get())) {
                failure = initializationFailed;
            } else {
                // The renderer name can be read only while the test context is current, so this
                // has to come before doneCurrent().
                const bool hardware = classifiesAsHardware(SpatialRuntime::currentRendererName());
                context->doneCurrent();
                if (!hardware) {
                    failure = QCoreApplication::translate(
                        "QObject", "A hardware OpenGL renderer is unavailable.");
                }
            }
            // The surface goes before the context, and both are gone before the caller's context
            // is made current again.
            surface.reset();
        }
    }

    if (previous && previousSurface)
        previous->makeCurrent(previousSurface);
    return failure;
}

bool prepareWindow(const QString &platformName, QWidget *window, QSurface::SurfaceType surfaceType)
{
    // Preparing may destroy the native window, which must not happen to one that is on screen.
    if (!window || !window->isWindow() || window->isVisible())
        return false;
    if (!platformTraits(platformName).probed)
        return false;
    if (const QWindow *handle = window->windowHandle(); handle && handle->surfaceType() == surfaceType)
        return true;

    // A platform window keeps the surface type it was created with: make a new one.
    (window->*&NativeWindowAccess::destroy)(true, true);
    // setAttribute() does nothing when the attribute already has the wanted value, so it is
    // cleared first. Setting it again gives the widget a new QWindow.
    window->setAttribute(Qt::WA_NativeWindow, false);
    window->setAttribute(Qt::WA_NativeWindow, true);
    QWindow *handle = window->windowHandle();
    if (!handle)
        return false;
    // The type has to be set while the QWindow has no platform window yet; one created earlier
    // would keep its old type.
    handle->setSurfaceType(surfaceType);
    return true;
}

void prepareApplication(const QString &platformName)
{
    if (!platformTraits(platformName).wrapsNativeStyle)
        return;
    QStyle *style = QApplication::style();
    if (!style || !style->objectName().contains(QLatin1String("mac"), Qt::CaseInsensitive))
        return;
    // The wrapper is given the native style's object name below, so the name test above accepts it
    // as well. Without this check a second call would wrap the wrapper.
    if (style->property(kWrappedStyleProperty).toBool())
        return;
    // The proxy takes the native style as its base and so keeps it alive when the application
    // style changes.
    auto *wrapped = new compatibility::detail::GpuCompatibleNativeStyle(style);
    wrapped->setObjectName(style->objectName());
    // QApplication takes ownership of the style it is given.
    QApplication::setStyle(wrapped);
}

bool classifiesAsHardware(const QString &renderer)
{
    // An empty std::function tests as false and falls through to the real classification.
    if (const auto &classifier = rendererClassifier())
        return classifier(renderer);
    return SpatialRuntime::isHardwareRenderer(renderer);
}

void setRendererClassifierForTesting(std::function<bool(const QString &)> classifier)
{
    rendererClassifier() = std::move(classifier);
}

} // namespace detail

QString SpatialRuntime::currentRendererName()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return {};
    const GLubyte *renderer = context->functions()->glGetString(GL_RENDERER);
    // A null answer becomes an empty string, which isHardwareRenderer() counts as not hardware.
    return renderer ? QString::fromLatin1(reinterpret_cast<const char *>(renderer)) : QString();
}

int SpatialRuntime::maximumTextureDimension()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return 0;
    QOpenGLFunctions *gl = context->functions();
    // The limits start at 0, so a query that writes nothing pulls the result down to 0 instead of
    // leaving a random number. With 16384 for texture and renderbuffer and a viewport of 32768 by
    // 8192, the result is 8192.
    GLint texture = 0;
    GLint renderbuffer = 0;
    std::array<GLint, 2> viewport { 0, 0 };
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    gl->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    gl->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport.data());
    return std::min({ texture, renderbuffer, viewport[0], viewport[1] });
}

void SpatialRuntime::prepareApplication()
{
    detail::prepareApplication(QGuiApplication::platformName());
}

bool SpatialRuntime::prepareWindow(velora::windowing::Window *window, QSurface::SurfaceType surfaceType)
{
    return detail::prepareWindow(QGuiApplication::platformName(), window, surfaceType);
}

bool SpatialRuntime::prepareWindow(velora::windowing::Window *window)
{
    return prepareWindow(window, QSurface::OpenGLSurface);
}

bool SpatialRuntime::isHardwareRenderer(const QString &renderer)
{
    const QString lower = renderer.toLower();
    if (lower.isEmpty())
        return false;
    // These are searched as substrings of the lower-cased name, so entries must be in lower case.
    // "llvmpipe (LLVM, 256 bits)" is found by its first word; a name that contains none of them
    // counts as hardware.
    static const char *const software[]
        = { "llvmpipe", "softpipe", "swiftshader", "software", "basic render driver", "warp", "gdi generic" };
    return std::none_of(std::begin(software), std::end(software),
        [&lower](const char *name) { return lower.contains(QLatin1String(name)); });
}

bool SpatialRuntime::supportsOpenGLDisplay()
{
    return detail::platformTraits(QGuiApplication::platformName()).opensOpenGLDisplay;
}

bool SpatialRuntime::needsNativeGlyphCoverage(double nativeDpr)
{
    return detail::needsNativeGlyphCoverage(QGuiApplication::platformName(), nativeDpr);
}

QString SpatialRuntime::preflightFailure()
{
    return detail::preflightFailure(QGuiApplication::platformName());
}

} // namespace velora::spatial
