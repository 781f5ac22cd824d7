#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QMap>
#include <QtCore/QRectF>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtGui/QTransform>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::windowing {
class Window;
}

namespace velora::spatial {

class SpatialTextureHostPrivate;

/*!
    The interface of a texture-layer renderer for spatial scenes: up to 64 layers, each a source
    rectangle placed by a transform with a content revision, corner radius, material and reflection
    colours, progress and shadow opacity; a scene clip; frame synchronisation, per-layer painting,
    frame capture and cache statistics.

    No platform supports it yet: isSupported() is false, so the host is never preferred, never
    becomes ready, renders nothing and emits none of its signals. The layer and clip setters store
    what they are given. The host lets mouse events through and never takes focus.
*/
class VELORA_EXPORT SpatialTextureHost : public QWidget
{
    Q_OBJECT

public:
    explicit SpatialTextureHost(QWidget *parent = nullptr);
    ~SpatialTextureHost() override;

    /// Always false.
    static bool isSupported();
    /// Supported and chosen through VELORA_QT_SPATIAL_BACKEND=rhi (any case); hence always false.
    static bool isPreferred();
    /// False when preferred; otherwise SpatialRuntime::prepareWindow() for an OpenGL surface.
    static bool prepareWindow(velora::windowing::Window *window);
    /// Always "A hardware graphics device is unavailable.".
    static QString preflightFailure();

    /// Whether the renderer is ready to draw; always false, as no platform supports the host.
    bool isReady() const;
    /// The renderer's name; always empty.
    QString rendererName() const;
    /// A null image.
    QImage grabFramebuffer();

    /// The frame synchronisation step of a renderer; does nothing here.
    virtual void synchronizeFrame();
    /// Asks a renderer for a new frame; does nothing.
    void requestFrame();
    /// Drops a renderer's frame caches; does nothing.
    void clearFrameCaches();
    /// Paints \a region of layer \a index with \a painter in a renderer; does nothing here.
    virtual void paintLayer(QPainter *painter, int index, const QRegion &region);

    /// Clamped to 0..64; growing appends default layers, shrinking drops layers from the end.
    void setLayerCount(int count);
    /// Replaces layer \a index; ignored outside 0..layer count - 1.
    void setLayer(int index, const QRectF &source, const QTransform &transform, quint64 revision,
        double radius = 0, const QColor &material = Qt::transparent,
        const QColor &reflection = Qt::transparent, double progress = 0, double shadowOpacity = 0);
    /// Stores \a clip as the scene clip; nothing reads it. Default (0, 0, 0, 0).
    void setSceneClip(const QRectF &clip);

    /*!
        "backend", "renderer", "paints", "captures", "uploads", "cacheDpr", "cacheEstimatedBytes",
        "cacheBudgetBytes" (always 201326592) and "maxCacheDimension".
    */
    QMap<QString, QVariant> statistics() const;

Q_SIGNALS:
    /// Would report that the renderer became ready; never emitted.
    void initialized();
    /// Would report that rendering failed; never emitted.
    void renderingFailed();
    /// Would report that the frame cache cannot be used; never emitted.
    void cacheUnavailable();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(SpatialTextureHost)
    friend class SpatialTextureHostPrivate;
    std::unique_ptr<SpatialTextureHostPrivate> const d_ptr;
};

} // namespace velora::spatial
