#pragma once

#include <QtCore/QString>
#include <QtGui/QSurface>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace velora::spatial::detail {

/// When text at a device pixel ratio needs the platform's own glyph coverage.
enum class GlyphCoverageRule {
    Never,
    FromOneBelowTwo, // 1 <= dpr < 2
    AtOne, // dpr fuzzily equal to 1
};

/// Everything the runtime decides by platform name, in one place.
struct PlatformTraits
{
    /// Preflight probes a test context and windows can be prepared for an OpenGL surface.
    bool probed = false;
    bool opensOpenGLDisplay = true;
    GlyphCoverageRule glyphCoverage = GlyphCoverageRule::Never;
    /// Native elements are handed to OpenGL painters through the GPU-compatible style.
    bool wrapsNativeStyle = false;
};

/// The traits of a QGuiApplication::platformName(), compared exactly.
PlatformTraits platformTraits(const QString &platformName);

bool needsNativeGlyphCoverage(const QString &platformName, double nativeDpr);
QString preflightFailure(const QString &platformName);
bool prepareWindow(const QString &platformName, QWidget *window, QSurface::SurfaceType surfaceType);
void prepareApplication(const QString &platformName);

/// Hardware by isHardwareRenderer(), unless a test has installed a classifier of its own.
bool classifiesAsHardware(const QString &renderer);

/*!
    Lets a test decide which renderer strings count as hardware, so that the OpenGL paths run on a
    software rasteriser too; an empty function restores the real classification. Tests only.
*/
void setRendererClassifierForTesting(std::function<bool(const QString &)> classifier);

} // namespace velora::spatial::detail
