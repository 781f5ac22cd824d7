#include "BindingFunctions.h"

#include "core/MotionPolicy.h"

QList<QPointF> _zuzezuzaPointFListCarrier(const QList<QPointF> &points)
{
    return points;
}

void setMotionMode(velora::binding::MotionMode mode)
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Mode(int(mode)));
}

velora::binding::MotionMode currentMotionMode()
{
    return velora::binding::MotionMode(int(velora::MotionPolicy::instance().mode()));
}

bool shouldAnimateMotion(bool localAnimationEnabled, velora::binding::MotionKind kind)
{
    return velora::MotionPolicy::instance().shouldAnimate(localAnimationEnabled,
                                                          velora::MotionPolicy::Kind(int(kind)));
}

int resolvedMotionDuration(int fullDurationMs, bool localAnimationEnabled)
{
    return velora::MotionPolicy::instance().resolvedDuration(fullDurationMs, localAnimationEnabled);
}
