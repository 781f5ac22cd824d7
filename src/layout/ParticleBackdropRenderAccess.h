#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QtTypes>

#include <functional>

QT_BEGIN_NAMESPACE
class QObject;
class QPainter;
QT_END_NAMESPACE

namespace velora::layout {

class ParticleBackdrop;

/*!
    Lets another renderer take over the painting of a ParticleBackdrop, for example to draw it into a
    texture of its own.

    A renderer claims the backdrop: from then on the widget paints nothing itself and, on each
    animation frame, advances its simulation and calls the renderer's callback instead of repainting.
    The renderer draws the current frame with paintIsolated() whenever revision() has changed. A claim
    belongs to one owner at a time and ends when the owner releases it or is destroyed; the widget then
    paints itself again.

    Every function accepts a null backdrop. GUI thread only.
*/
class VELORA_EXPORT ParticleBackdropRenderAccess
{
public:
    ParticleBackdropRenderAccess() = delete;

    /*!
        Gives the backdrop's painting to \a owner; \a callback runs on every animation frame. False for
        a null backdrop or owner, an empty callback, or while another living owner holds the claim.
        A repeated claim by the same owner succeeds and keeps the first callback.
    */
    static bool claim(ParticleBackdrop *backdrop, QObject *owner, std::function<void()> callback);
    /// Whether the claim is held by \a owner, which still exists.
    static bool isClaimedBy(const ParticleBackdrop *backdrop, const QObject *owner);
    /// Ends the claim if \a owner holds it, so that the widget paints itself again; otherwise nothing.
    static void release(ParticleBackdrop *backdrop, QObject *owner);
    /// A counter that grows whenever the picture may have changed; 0 for a null backdrop.
    static quint64 revision(const ParticleBackdrop *backdrop);
    /*!
        Whether the backdrop is shown, its window is not minimised and its rectangle stays non-empty
        when clipped by each ancestor up to its window. Speed, theme and motion do not matter here.
    */
    static bool isInViewport(const ParticleBackdrop *backdrop);
    /*!
        Paints the current frame onto \a painter, also while the backdrop is claimed. With fade
        margins in Transparent mode the edges fade by cutting the alpha of what the target already
        holds, so a caller that wants the backdrop alone clears its target to transparent first.
    */
    static void paintIsolated(ParticleBackdrop *backdrop, QPainter &painter);
};

} // namespace velora::layout
