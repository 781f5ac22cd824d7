#pragma once

#include "BindingEnums.h"

#include <QtCore/QList>
#include <QtCore/QPointF>

// Module-level functions of _zuzezuza: plain functions in the global namespace named after their
// Python names. Names ending in ForBinding exist only for the module.

// The generator only emits a list type for containers that some signature uses. Until a public
// function takes a QList<QPointF>, this one does; the module removes it from its namespace at the end
// of initialisation, so Python never sees it.
QList<QPointF> _zuzezuzaPointFListCarrier(const QList<QPointF> &points);

// Motion
void setMotionMode(velora::binding::MotionMode mode);
velora::binding::MotionMode currentMotionMode();
bool shouldAnimateMotion(bool localAnimationEnabled, velora::binding::MotionKind kind);
int resolvedMotionDuration(int fullDurationMs, bool localAnimationEnabled);
