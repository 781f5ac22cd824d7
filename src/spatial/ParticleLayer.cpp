/*
 * Paints a particle backdrop into a multisampled framebuffer, resolves that into a plain texture,
 * and keeps both buffers while size, pixel ratio and context stay the same. render() goes through
 * checks, allocation, painting, resolve and claim in that order, and skips the painting when the
 * backdrop's revision is unchanged. release() undoes all of it and is also reached from the
 * backdrop's signals and events and from the context's destruction. Both emit activeChanged(),
 * whose slots may delete the layer, so the emission comes last or is followed by a check that the
 * layer still exists.
 */
#include "spatial/ParticleLayer.h"

#include "layout/ParticleBackdrop.h"
#include "layout/ParticleBackdropRenderAccess.h"
#include "spatial/ParticleLayer_p.h"

#include <QtCore/QEvent>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QPainter>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLPaintDevice>

#include <algorithm>
#include <array>
#include <cmath>

#ifndef GL_RGBA8
#define GL_RGBA8 0x8058
#endif

namespace velora::spatial {

using velora::layout::ParticleBackdrop;
using velora::layout::ParticleBackdropRenderAccess;

namespace {

// Gives the caller back its framebuffer binding and viewport, however the work in between ends.
class TargetScope
{
public:
    TargetScope()
        : context(QOpenGLContext::currentContext())
    {
        // With no current context nothing is saved, and the null pointer makes the destructor do
        // nothing either.
        if (!context)
            return;
        functions = context->functions();
        functions->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
        functions->glGetIntegerv(GL_VIEWPORT, savedViewport.data());
    }

    ~TargetScope()
    {
        // The saved values mean something only in their own context, so they are dropped if it is
        // gone or another one is current.
        if (!context || QOpenGLContext::currentContext() != context)
            return;
        // The default target of a context can be a framebuffer object with its own id, so a saved
        // 0 is replaced by that id.
        functions->glBindFramebuffer(GL_FRAMEBUFFER,
            savedFramebuffer != 0 ? GLuint(savedFramebuffer) : context->defaultFramebufferObject());
        functions->glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    }

    Q_DISABLE_COPY_MOVE(TargetScope)

private:
    QPointer<QOpenGLContext> context;
    QOpenGLFunctions *functions = nullptr;
    GLint savedFramebuffer = 0;
    std::array<GLint, 4> savedViewport { 0, 0, 0, 0 };
};

// The samples a multisampled paint target really gets in this context, probed once per context.
int actualPaintSamples(QOpenGLContext *context)
{
    // A property that was never set is invalid, while a stored 0 is valid, so a context without
    // multisampling is not probed again.
    if (const QVariant cached = context->property(detail::kPaintSamplesProperty); cached.isValid())
        return cached.toInt();
    int samples = 0;
    {
        // Declared before the probe and so destroyed after it: the binding is restored once the
        // probe's framebuffer is gone.
        TargetScope scope;
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setInternalTextureFormat(GL_RGBA8);
        // A request only; format() of the finished object tells how many samples were granted.
        format.setSamples(4);
        const QOpenGLFramebufferObject probe(1, 1, format);
        samples = probe.isValid() ? probe.format().samples() : 0;
    }
    context->setProperty(detail::kPaintSamplesProperty, samples);
    return samples;
}

} // namespace

namespace detail {

QSize particleLayerPixelSize(const QSize &logicalSize, double dpr)
{
    // 101 by 50 at 1.25 is 126.25 by 62.5 and becomes 127 by 63.
    return QSize(int(std::ceil(logicalSize.width() * dpr)), int(std::ceil(logicalSize.height() * dpr)));
}

quint64 particleLayerBufferBytes(const QSize &pixelSize, int samples)
{
    // Counts 12 bytes per sample and 4 per pixel for the resolve buffer: 100 by 100 pixels with 4
    // samples give 10000 * 52 = 520000. The sides are widened before multiplying, so the product
    // is not formed in int.
    return quint64(pixelSize.width()) * quint64(pixelSize.height()) * (quint64(samples) * 12 + 4);
}

bool particleLayerFits(const QSize &logicalSize, double dpr, int maximumDimension)
{
    // NaN passes both comparisons of dpr, so isfinite() has to catch it.
    if (logicalSize.width() <= 0 || logicalSize.height() <= 0 || !std::isfinite(dpr) || dpr <= 0 || dpr > 4)
        return false;
    // Compared before rounding, which is enough: the limit is a whole number, so a product within
    // it cannot round up past it.
    return logicalSize.width() * dpr <= maximumDimension && logicalSize.height() * dpr <= maximumDimension;
}

quint64 particleLayerEstimatedBytes(const QSize &logicalSize, double dpr, int maximumDimension, int samples)
{
    // A context granting one sample or none is treated like a size that does not fit; render()
    // takes the 0 as a failure.
    if (!particleLayerFits(logicalSize, dpr, maximumDimension) || samples <= 1)
        return 0;
    return particleLayerBufferBytes(particleLayerPixelSize(logicalSize, dpr), samples);
}

} // namespace detail

ParticleLayerPrivate::ParticleLayerPrivate(ParticleBackdrop *backdrop)
    : backdrop(backdrop)
{ }

// Defined here, where QOpenGLFramebufferObject is a complete type, as the unique_ptr members need
// for deleting it.
ParticleLayerPrivate::~ParticleLayerPrivate() = default;

ParticleLayer::ParticleLayer(ParticleBackdrop *backdrop, QObject *parent)
    : QObject(parent)
    , d_ptr(std::make_unique<ParticleLayerPrivate>(backdrop))
{
    if (!backdrop)
        return;
    backdrop->installEventFilter(this);
    // Only switching off needs a reaction; once it is on again, the next render() builds the
    // buffers anew.
    connect(backdrop, &ParticleBackdrop::gpuAccelerationEnabledChanged, this, [this](bool enabled) {
        if (!enabled)
            release();
    });
    connect(backdrop, &QObject::destroyed, this, [this] {
        // Cleared first, so that release() works without a backdrop whose derived parts are
        // already destroyed.
        d_ptr->backdrop.clear();
        release();
    });
}

ParticleLayer::~ParticleLayer()
{
    // Going away is no change of state worth announcing.
    d_ptr->active = false;
    release();
}

ParticleBackdrop *ParticleLayer::backdrop() const
{
    return d_ptr->backdrop;
}

bool ParticleLayer::isActive() const
{
    // The flag alone is not enough. If the claim is gone while the flag is still set, this is
    // false without any signal, and the next render() paints and claims again.
    return d_ptr->active && ParticleBackdropRenderAccess::isClaimedBy(d_ptr->backdrop, this);
}

GLuint ParticleLayer::textureId() const
{
    return d_ptr->resolveBuffer ? d_ptr->resolveBuffer->texture() : 0;
}

QSize ParticleLayer::textureSize() const
{
    return d_ptr->resolveBuffer ? d_ptr->resolveBuffer->size() : QSize();
}

quint64 ParticleLayer::allocatedBytes() const
{
    return d_ptr->allocatedBytes;
}

quint64 ParticleLayer::renderedFrameCount() const
{
    return d_ptr->renderedFrameCount;
}

quint64 ParticleLayer::estimatedBytes(const QSize &logicalSize, double devicePixelRatio)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context || !context->isValid())
        return 0;
    QOpenGLFunctions *gl = context->functions();
    GLint texture = 0;
    GLint renderbuffer = 0;
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    gl->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    // The multisampled buffer is a renderbuffer and the resolve target a texture, so the smaller
    // limit decides.
    const int limit = std::min(texture, renderbuffer);
    // The probe runs only for a size the context could hold at all.
    if (!detail::particleLayerFits(logicalSize, devicePixelRatio, limit))
        return 0;
    return detail::particleLayerEstimatedBytes(
        logicalSize, devicePixelRatio, limit, actualPaintSamples(context));
}

bool ParticleLayer::render(double devicePixelRatio, quint64 maximumBytes)
{
    const QPointer<QOpenGLContext> context = QOpenGLContext::currentContext();
    if (!d_ptr->backdrop || !context || !context->isValid()) {
        release();
        return false;
    }
    if (!d_ptr->backdrop->isGpuAccelerationEnabled()
        || !ParticleBackdropRenderAccess::isInViewport(d_ptr->backdrop)) {
        release();
        return false;
    }

    // Restores the caller's binding and viewport on every return below, the early ones included.
    const TargetScope scope;
    const QSize logicalSize = d_ptr->backdrop->size();
    // Rejects an oversized request before anything is allocated; the budget is checked again below
    // with the samples really granted.
    const quint64 estimate = estimatedBytes(logicalSize, devicePixelRatio);
    if (estimate == 0 || estimate > maximumBytes) {
        release();
        return false;
    }
    const QSize pixelSize = detail::particleLayerPixelSize(logicalSize, devicePixelRatio);
    QOpenGLFunctions *gl = context->functions();

    // The ratio is compared as well as the size, because different ratios can round to the same
    // pixels: 100 by 100 gives 125 by 125 at both 1.249 and 1.25, yet is painted at another scale.
    const bool reusable = d_ptr->renderContext && d_ptr->renderContext == context && d_ptr->resolveBuffer
        && d_ptr->resolveBuffer->size() == pixelSize && d_ptr->renderedDpr == devicePixelRatio;
    if (!reusable) {
        // Releasing may emit activeChanged(false), whose slots may delete this layer or the
        // backdrop, or change the current context.
        const QPointer<ParticleLayer> self(this);
        release();
        // Tested before d_ptr is touched again, since d_ptr dies with the layer.
        if (!self)
            return false;
        if (!d_ptr->backdrop || !context || QOpenGLContext::currentContext() != context
            || !ParticleBackdropRenderAccess::isInViewport(d_ptr->backdrop)) {
            return false;
        }

        QOpenGLFramebufferObjectFormat multisampleFormat;
        // The OpenGL paint engine needs a stencil buffer to fill paths and to clip to shapes.
        multisampleFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        multisampleFormat.setInternalTextureFormat(GL_RGBA8);
        multisampleFormat.setSamples(actualPaintSamples(context));
        auto multisample = std::make_unique<QOpenGLFramebufferObject>(pixelSize, multisampleFormat);
        QOpenGLFramebufferObjectFormat resolveFormat;
        // A multisampled QOpenGLFramebufferObject offers no texture, hence this second one, which
        // needs colour only.
        resolveFormat.setAttachment(QOpenGLFramebufferObject::NoAttachment);
        resolveFormat.setInternalTextureFormat(GL_RGBA8);
        resolveFormat.setSamples(0);
        auto resolve = std::make_unique<QOpenGLFramebufferObject>(pixelSize, resolveFormat);
        // Nothing is stored in d_ptr yet, so a return here frees both buffers through the local
        // pointers.
        if (!multisample->isValid() || !resolve->isValid() || gl->glGetError() != GL_NO_ERROR)
            return false;
        // format() can report 0 samples if multisampling was not granted; at least one is counted.
        const quint64 bytes
            = detail::particleLayerBufferBytes(pixelSize, std::max(1, multisample->format().samples()));
        if (bytes > maximumBytes)
            return false;

        // Clamping keeps linear filtering at the border from mixing in the opposite edge.
        gl->glBindTexture(GL_TEXTURE_2D, resolve->texture());
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        d_ptr->multisampleBuffer = std::move(multisample);
        d_ptr->resolveBuffer = std::move(resolve);
        d_ptr->renderContext = context.data();
        d_ptr->allocatedBytes = bytes;
        d_ptr->renderedDpr = devicePixelRatio;
        // Frees the buffers while their context still exists. release() disconnects this again, so
        // a rebuild does not add a second connection.
        d_ptr->contextConnection
            = connect(context.data(), &QOpenGLContext::aboutToBeDestroyed, this, &ParticleLayer::release);
    }

    // Read before painting: if the revision moves on meanwhile, the older number is stored and the
    // next render() paints again.
    const quint64 revision = ParticleBackdropRenderAccess::revision(d_ptr->backdrop);
    // A matching revision counts only while active, because a newly made buffer holds no picture
    // yet.
    if (isActive() && revision == d_ptr->lastRevision)
        return true;

    d_ptr->multisampleBuffer->bind();
    gl->glViewport(0, 0, pixelSize.width(), pixelSize.height());
    // glClear() obeys the scissor test and the write masks, so settings left by the caller could
    // keep parts of the previous frame.
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glStencilMask(~GLuint(0));
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    {
        // This device paints into whatever framebuffer is bound, so the multisampled one must stay
        // bound until the painter ends.
        QOpenGLPaintDevice device(pixelSize);
        device.setDevicePixelRatio(devicePixelRatio);
        QPainter painter(&device);
        if (!painter.isActive()) {
            release();
            return false;
        }
        painter.save();
        ParticleBackdropRenderAccess::paintIsolated(d_ptr->backdrop, painter);
        painter.restore();
        painter.end();
    }

    // Painting may have switched the scissor test on for a clip, and a blit obeys it too. Without
    // this only part of the picture might reach the texture.
    gl->glDisable(GL_SCISSOR_TEST);
    QOpenGLFramebufferObject::blitFramebuffer(
        d_ptr->resolveBuffer.get(), d_ptr->multisampleBuffer.get(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (gl->glGetError() != GL_NO_ERROR) {
        release();
        return false;
    }

    // Read before claim(), which can change the answer, so activeChanged(true) marks a real change
    // and not every frame.
    const bool wasActive = isActive();
    const QPointer<ParticleLayer> self(this);
    // The callback holds a guarded pointer, so it does nothing once the layer is gone.
    const bool claimed = ParticleBackdropRenderAccess::claim(d_ptr->backdrop, this, [self] {
        if (self)
            Q_EMIT self->frameRequested();
    });
    if (!claimed) {
        release();
        return false;
    }
    ++d_ptr->renderedFrameCount;
    d_ptr->lastRevision = revision;
    d_ptr->active = true;
    // Emitted after all state is stored, and nothing touches the layer afterwards, because a slot
    // may delete it.
    if (!wasActive)
        Q_EMIT activeChanged(true);
    return true;
}

void ParticleLayer::release()
{
    // The flag is taken and cleared first, so a repeated or nested call emits no second signal.
    const bool wasActive = d_ptr->active;
    d_ptr->active = false;
    ParticleBackdropRenderAccess::release(d_ptr->backdrop, this);
    QObject::disconnect(d_ptr->contextConnection);
    d_ptr->contextConnection = {};
    d_ptr->resolveBuffer.reset();
    d_ptr->multisampleBuffer.reset();
    d_ptr->renderContext.clear();
    d_ptr->renderedDpr = 0;
    d_ptr->lastRevision = 0;
    d_ptr->allocatedBytes = 0;
    // Last, since a slot may delete the layer.
    if (wasActive)
        Q_EMIT activeChanged(false);
}

bool ParticleLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Hide && event->type() != QEvent::ParentChange)
        return QObject::eventFilter(watched, event);
    // A backdrop being destroyed hides itself from QWidget's destructor, when its own part is gone: it
    // is no backdrop any more, nothing of it may be reached, and the destroyed() handler releases.
    auto *backdrop = qobject_cast<ParticleBackdrop *>(watched);
    if (backdrop && backdrop == d_ptr->backdrop) {
        const QPointer<ParticleLayer> self(this);
        const QPointer<QObject> target(watched);
        release();
        // A slot on activeChanged(false) may have deleted either: nothing may reach them now.
        if (!self || !target)
            return true;
    }
    // The base returns false, so the backdrop still handles the event itself.
    return QObject::eventFilter(watched, event);
}

} // namespace velora::spatial
