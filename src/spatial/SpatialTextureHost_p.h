/*
 * Holds the stored state behind SpatialTextureHost: the layer list, the scene clip and the figures
 * its accessors and statistics() report.
 */
#pragma once

#include "spatial/SpatialTextureHost.h"

#include <QtCore/QList>

namespace velora::spatial {

// Filled by position in setLayer(), so reordering or inserting members means changing that
// initialiser too.
struct SpatialTextureLayer
{
    QRectF source;
    QTransform transform;
    quint64 revision = 0;
    double radius = 0;
    double progress = 0;
    double shadowOpacity = 0;
    QColor material;
    QColor reflection;
};

class SpatialTextureHostPrivate
{
public:
    static constexpr int kMaximumLayers = 64;
    static constexpr qint64 kCacheBudgetBytes = 192LL * 1024 * 1024;

    // Reaches the host's private pointer through friendship; the host keeps ownership, so the
    // result is valid only while the host lives.
    static SpatialTextureHostPrivate *get(SpatialTextureHost *host) { return host->d_ptr.get(); }
    static const SpatialTextureHostPrivate *get(const SpatialTextureHost *host) { return host->d_ptr.get(); }

    QList<SpatialTextureLayer> layers;
    QRectF sceneClip { 0, 0, 0, 0 };
    bool ready = false;
    QString rendererName;
    QString backendName;
    double cacheDpr = 0;
    qint64 captures = 0;
    qint64 uploads = 0;
    qint64 paints = 0;
    qint64 cacheEstimatedBytes = 0;
    int maxCacheDimension = 0;
};

} // namespace velora::spatial
