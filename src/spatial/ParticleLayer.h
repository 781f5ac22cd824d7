#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtGui/qopengl.h>

#include <memory>

namespace velora::layout {
class ParticleBackdrop;
}

namespace velora::spatial {

class ParticleLayerPrivate;

/*!
    Renders a ParticleBackdrop into an OpenGL texture, so that a caller drawing with OpenGL can
    compose the backdrop as a texture instead of letting it paint itself.

    With an OpenGL context current, the caller calls render(): the layer paints the backdrop into a
    multisampled framebuffer, resolves it into the texture that textureId() names, and takes over the
    backdrop's painting. While it holds the backdrop, each animation frame emits frameRequested(), and
    the caller answers with another render(), which repaints only when the picture changed. Whenever a
    precondition fails (no context, GPU acceleration off, backdrop hidden, reparented or destroyed,
    budget exceeded, a GL error) the layer frees its buffers and the backdrop paints itself again.
    The caller's framebuffer binding and viewport survive every call. GUI thread only.
*/
class VELORA_EXPORT ParticleLayer : public QObject
{
    Q_OBJECT
    /// Whether the layer holds the backdrop's painting and a current frame is in the texture. Default false.
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    explicit ParticleLayer(velora::layout::ParticleBackdrop *backdrop, QObject *parent = nullptr);
    ~ParticleLayer() override;

    /// The backdrop while it exists.
    velora::layout::ParticleBackdrop *backdrop() const;
    bool isActive() const;
    /// The resolved texture; 0 while released.
    GLuint textureId() const;
    /// The texture's size in device pixels; invalid while released.
    QSize textureSize() const;
    /// Bytes accounted for the two framebuffers; 0 while released.
    quint64 allocatedBytes() const;
    /// Frames painted since construction; releases keep it.
    quint64 renderedFrameCount() const;

    /*!
        Brings the texture up to date with the context current; true when it holds a current frame.
        The framebuffers may take at most \a maximumBytes (default 64 MiB). False, and released,
        without a current context or on any failure.
    */
    bool render(double devicePixelRatio, quint64 maximumBytes = 67108864);
    /// Frees the framebuffers and gives the backdrop its own painting back.
    void release();

    /*!
        Bytes that framebuffers for a backdrop of \a logicalSize at \a devicePixelRatio would take in
        the current context; 0 without a current context, beyond its texture limits, for a ratio
        outside (0, 4], or when the context has no multisampling.
    */
    static quint64 estimatedBytes(const QSize &logicalSize, double devicePixelRatio);

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    /// On each animation frame of the backdrop while the layer holds it, in place of the backdrop's own
    /// repaint; answer with render() in the context. A slot may release or delete the layer.
    void frameRequested();
    void activeChanged(bool active);

private:
    Q_DISABLE_COPY_MOVE(ParticleLayer)
    friend class ParticleLayerPrivate;
    std::unique_ptr<ParticleLayerPrivate> const d_ptr;
};

} // namespace velora::spatial
