/*
 * Holds the state behind a ring together with the helpers that derive geometry, colour and timer
 * state from it. The widget's methods read and write these members directly, so range checks and
 * signals live in the setters, not here.
 */
#pragma once

#include "status_info/ProgressRing.h"

#include <QtCore/QBasicTimer>
#include <QtGui/QAccessible>
#include <QtGui/QColor>

namespace velora::status_info {

class ProgressRingPrivate
{
public:
    explicit ProgressRingPrivate(ProgressRing *q);

    static ProgressRingPrivate *get(ProgressRing *ring) { return ring->d_ptr.get(); }
    static const ProgressRingPrivate *get(const ProgressRing *ring) { return ring->d_ptr.get(); }

    QRectF ringRect(double stroke) const;
    QColor indicatorColor() const;
    void updateThemeColors();
    bool shouldAnimate() const;
    void updateAnimationState();
    void onMotionModeChanged();
    /// Re-times and repaints after a state setter stored its value, then sends the state change.
    void afterStateChange(const QAccessible::State &changed);

    ProgressRing *const q;
    QBasicTimer timer;
    // Clockwise turn from 12 o'clock in degrees, from 0 to below 360.
    double angle = 0.0;
    // Divisor of the tick step, so it must stay above zero.
    double cycleMs = 1.0;
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    double strokeWidth = 3.0;
    ProgressRing::ProgressRingSize ringSize = ProgressRing::Medium;
    ProgressRing::ProgressRingStatus status = ProgressRing::Running;
    bool active = false;
    bool animationEnabled = true;
    bool indeterminate = true;
    bool backgroundVisible = false;

    // Copies of theme colours, valid only after updateThemeColors has run.
    QColor accentColor;
    QColor pausedColor;
    QColor errorColor;
    QColor disabledColor;
    QColor trackColor;
};

} // namespace velora::status_info
