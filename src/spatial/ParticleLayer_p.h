#pragma once

#include "layout/ParticleBackdrop.h"
#include "spatial/ParticleLayer.h"

#include <QtCore/QPointer>
#include <QtCore/QSize>

#include <memory>

QT_BEGIN_NAMESPACE
class QOpenGLContext;
class QOpenGLFramebufferObject;
QT_END_NAMESPACE

namespace velora::spatial {

namespace detail {

/// The name of the per-context cache of the probed sample count.
inline constexpr char kPaintSamplesProperty[] = "_zuzezuza_particleLayerPaintSamples";

/// Pixel size of a backdrop of \a logicalSize at \a dpr: each side rounded up.
QSize particleLayerPixelSize(const QSize &logicalSize, double dpr);

/// Whether \a logicalSize at \a dpr, a ratio in (0, 4], fits the context's \a maximumDimension.
bool particleLayerFits(const QSize &logicalSize, double dpr, int maximumDimension);

/*!
    The framebuffer bytes for \a logicalSize at \a dpr with \a samples samples, given the context's
    \a maximumDimension; 0 for an empty size, a ratio outside (0, 4] or not finite, a side beyond the
    limit, or fewer than 2 samples. Summed in 64 bits.
*/
quint64 particleLayerEstimatedBytes(const QSize &logicalSize, double dpr, int maximumDimension, int samples);

/// Bytes of a multisampled buffer with \a samples samples and its single-sample resolve buffer.
quint64 particleLayerBufferBytes(const QSize &pixelSize, int samples);

} // namespace detail

class ParticleLayerPrivate
{
public:
    explicit ParticleLayerPrivate(velora::layout::ParticleBackdrop *backdrop);
    ~ParticleLayerPrivate();

    static ParticleLayerPrivate *get(ParticleLayer *layer) { return layer->d_ptr.get(); }

    QPointer<velora::layout::ParticleBackdrop> backdrop;
    QPointer<QOpenGLContext> renderContext;
    QMetaObject::Connection contextConnection;
    std::unique_ptr<QOpenGLFramebufferObject> multisampleBuffer;
    std::unique_ptr<QOpenGLFramebufferObject> resolveBuffer;
    quint64 lastRevision = 0;
    quint64 allocatedBytes = 0;
    quint64 renderedFrameCount = 0;
    double renderedDpr = 0;
    bool active = false;
};

} // namespace velora::spatial
