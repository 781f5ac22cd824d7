#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QString>
#include <QtGui/QSurface>

namespace velora::windowing {
class Window;
}

namespace velora::spatial {

/*!
    The platform and OpenGL questions that the spatial presentation asks before it uses OpenGL.

    Every function is static, runs on the GUI thread and caches nothing: each call asks the platform
    and the current OpenGL context afresh. None throws or logs. The class itself is empty; it exists
    so that Python programs reach the functions through one type.
*/
class VELORA_EXPORT SpatialRuntime
{
public:
    /// The current context's GL_RENDERER text; empty without a current context.
    static QString currentRendererName();
    /// The smallest of the current context's texture, renderbuffer and viewport limits; 0 without one.
    static int maximumTextureDimension();
    /*!
        Wraps the application style in the GPU-compatible native style where native elements would
        otherwise reach an OpenGL painter unchanged (the "cocoa" platform with its native style).
        Elsewhere, or when the style is already wrapped, nothing happens.
    */
    static void prepareApplication();
    /*!
        Makes a hidden top-level \a window create its native surface as \a surfaceType when it is
        shown. False for null, a child widget or a visible window (left untouched), on platforms that
        show no OpenGL windows of their own, and when no window handle could be made.
    */
    static bool prepareWindow(velora::windowing::Window *window, QSurface::SurfaceType surfaceType);
    /// prepareWindow() for an OpenGL surface.
    static bool prepareWindow(velora::windowing::Window *window);
    /// False for an empty text and for the names of software rasterisers, in any letter case.
    static bool isHardwareRenderer(const QString &renderer);
    /// Whether the Qt platform can show OpenGL at all ("offscreen", "minimal" and "vnc" cannot).
    static bool supportsOpenGLDisplay();
    /// Whether text at \a nativeDpr must be drawn with the platform's own glyph coverage.
    static bool needsNativeGlyphCoverage(double nativeDpr);
    /*!
        Why OpenGL may not be used, as a user-facing text; empty when it may, and on platforms that
        are not probed. Creates a throw-away context and surface; the caller's current context is
        current again afterwards. Needs a QGuiApplication.
    */
    static QString preflightFailure();
};

} // namespace velora::spatial
