/*
 * Keeps the layer list, scene clip and renderer state of a texture-layer host without drawing
 * anything. Callers first set the layer count and then fill layers by index, because setLayer()
 * never grows the list. State lives in the private object: the setters write it, while isReady(),
 * rendererName() and statistics() only read it. The frame, capture and paint methods are empty and
 * leave that state alone.
 */
#include "spatial/SpatialTextureHost.h"

#include "spatial/SpatialRuntime.h"
#include "spatial/SpatialTextureHost_p.h"

#include <QtCore/QtEnvironmentVariables>

#include <algorithm>

namespace velora::spatial {

SpatialTextureHost::SpatialTextureHost(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<SpatialTextureHostPrivate>())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

// Defaulted here, where the private class is complete; the public header only declares it, and
// unique_ptr needs the full type to delete it.
SpatialTextureHost::~SpatialTextureHost() = default;

bool SpatialTextureHost::isSupported()
{
    return false;
}

bool SpatialTextureHost::isPreferred()
{
    // The support test comes first, so while it is false the environment variable is not even
    // read.
    return isSupported()
        && qEnvironmentVariable("VELORA_QT_SPATIAL_BACKEND").toLower() == QLatin1String("rhi");
}

bool SpatialTextureHost::prepareWindow(velora::windowing::Window *window)
{
    if (isPreferred())
        return false;
    return SpatialRuntime::prepareWindow(window);
}

QString SpatialTextureHost::preflightFailure()
{
    return tr("A hardware graphics device is unavailable.");
}

bool SpatialTextureHost::isReady() const
{
    return d_ptr->ready;
}

QString SpatialTextureHost::rendererName() const
{
    return d_ptr->rendererName;
}

QImage SpatialTextureHost::grabFramebuffer()
{
    return {};
}

void SpatialTextureHost::synchronizeFrame() { }

void SpatialTextureHost::requestFrame() { }

void SpatialTextureHost::clearFrameCaches() { }

void SpatialTextureHost::paintLayer(QPainter *, int, const QRegion &) { }

void SpatialTextureHost::setLayerCount(int count)
{
    // Out-of-range counts are clamped, not rejected: 100 gives 64 layers and -3 gives none.
    d_ptr->layers.resize(std::clamp(count, 0, SpatialTextureHostPrivate::kMaximumLayers));
}

void SpatialTextureHost::setLayer(int index, const QRectF &source, const QTransform &transform,
    quint64 revision, double radius, const QColor &material, const QColor &reflection, double progress,
    double shadowOpacity)
{
    if (index < 0 || index >= d_ptr->layers.size())
        return;
    // The values follow the member order of SpatialTextureLayer, not the parameter order: progress
    // and shadowOpacity come before the colours. Swapping two of the doubles would still compile.
    d_ptr->layers[index]
        = { source, transform, revision, radius, progress, shadowOpacity, material, reflection };
}

void SpatialTextureHost::setSceneClip(const QRectF &clip)
{
    d_ptr->sceneClip = clip;
}

QMap<QString, QVariant> SpatialTextureHost::statistics() const
{
    return {
        { QStringLiteral("backend"), d_ptr->backendName },
        { QStringLiteral("renderer"), d_ptr->rendererName },
        { QStringLiteral("paints"), d_ptr->paints },
        { QStringLiteral("captures"), d_ptr->captures },
        { QStringLiteral("uploads"), d_ptr->uploads },
        { QStringLiteral("cacheDpr"), d_ptr->cacheDpr },
        { QStringLiteral("cacheEstimatedBytes"), d_ptr->cacheEstimatedBytes },
        { QStringLiteral("cacheBudgetBytes"), SpatialTextureHostPrivate::kCacheBudgetBytes },
        { QStringLiteral("maxCacheDimension"), d_ptr->maxCacheDimension },
    };
}

void SpatialTextureHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

} // namespace velora::spatial
