#pragma once

#include "layout/ParticleBackdrop.h"
#include "layout/ParticleBackdropRenderAccess.h"

#include "ImageComparison.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <functional>

#include <algorithm>
#include <cstdlib>

namespace zuzezuza::test {

inline bool isFullyTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

/*!
    A foreign renderer as a GPU presentation would be: it claims a backdrop, is called back on every
    frame and repaints its own image through paintIsolated() only when the revision moved on.
*/
class ParticleTestRenderer : public QObject
{
public:
    using Access = velora::layout::ParticleBackdropRenderAccess;

    explicit ParticleTestRenderer(velora::layout::ParticleBackdrop *backdrop)
        : backdrop(backdrop)
    {
    }

    bool claim()
    {
        return Access::claim(backdrop, this, [this] { onFrame(); });
    }

    void release() { Access::release(backdrop, this); }

    /// Repaints when the revision changed; true if it did.
    bool render()
    {
        if (!backdrop)
            return false;
        const quint64 now = Access::revision(backdrop);
        if (now == renderedRevision)
            return false;
        renderedRevision = now;
        image = QImage(backdrop->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Access::paintIsolated(backdrop, painter);
        ++repaints;
        return true;
    }

    QPointer<velora::layout::ParticleBackdrop> backdrop;
    QImage image;
    quint64 renderedRevision = 0;
    int callbacks = 0;
    int repaints = 0;
    /// Runs inside the frame callback after rendering; may release the claim or delete this renderer.
    std::function<void(ParticleTestRenderer *)> hook;

private:
    void onFrame()
    {
        ++callbacks;
        render();
        if (hook) {
            const auto run = hook;
            run(this);
        }
    }
};

} // namespace zuzezuza::test
