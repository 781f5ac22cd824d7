/*
 * Hands the painting of a backdrop to another renderer and back, working directly on the
 * backdrop's private object. A successful claim stores the owner and callback there, release and
 * the owner's destruction both finish in endClaim(), and the remaining calls read state or paint
 * on request.
 */
#include "layout/ParticleBackdropRenderAccess.h"

#include "layout/ParticleBackdrop_p.h"

namespace velora::layout {

bool ParticleBackdropRenderAccess::claim(
    ParticleBackdrop *backdrop, QObject *owner, std::function<void()> callback)
{
    if (!backdrop || !owner || !callback)
        return false;
    ParticleBackdropPrivate *d = ParticleBackdropPrivate::get(backdrop);
    if (d->isClaimed())
        return d->claimOwner == owner;
    // A connection left from an earlier claim would end this new one when that former owner is
    // destroyed.
    QObject::disconnect(d->claimConnection);
    d->claimOwner = owner;
    d->claimCallback = std::move(callback);
    // A QWidget owner announces its destruction before its guarded pointers clear, so the handler
    // does not rely on them.
    d->claimConnection = QObject::connect(owner, &QObject::destroyed, backdrop, [d] { d->endClaim(); });
    backdrop->update();
    return true;
}

bool ParticleBackdropRenderAccess::isClaimedBy(const ParticleBackdrop *backdrop, const QObject *owner)
{
    if (!backdrop || !owner)
        return false;
    const ParticleBackdropPrivate *d = ParticleBackdropPrivate::get(backdrop);
    return d->isClaimed() && d->claimOwner.data() == owner;
}

void ParticleBackdropRenderAccess::release(ParticleBackdrop *backdrop, QObject *owner)
{
    // The ownership test keeps one renderer from ending a claim held by another.
    if (!isClaimedBy(backdrop, owner))
        return;
    ParticleBackdropPrivate::get(backdrop)->endClaim();
}

quint64 ParticleBackdropRenderAccess::revision(const ParticleBackdrop *backdrop)
{
    // The counter starts at 1, so 0 cannot be mistaken for the first picture of a real backdrop.
    return backdrop ? ParticleBackdropPrivate::get(backdrop)->revision : 0;
}

bool ParticleBackdropRenderAccess::isInViewport(const ParticleBackdrop *backdrop)
{
    return backdrop && ParticleBackdropPrivate::get(backdrop)->isInViewport();
}

void ParticleBackdropRenderAccess::paintIsolated(ParticleBackdrop *backdrop, QPainter &painter)
{
    if (backdrop)
        ParticleBackdropPrivate::get(backdrop)->paint(painter, true);
}

} // namespace velora::layout
