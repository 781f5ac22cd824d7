#pragma once

#include "status_info/ProgressBar.h"

#include <QtCore/QBasicTimer>
#include <QtGui/QColor>

namespace velora::status_info {

class ProgressBarPrivate
{
public:
    explicit ProgressBarPrivate(ProgressBar *q);

    static ProgressBarPrivate *get(ProgressBar *bar) { return bar->d_ptr.get(); }
    static const ProgressBarPrivate *get(const ProgressBar *bar) { return bar->d_ptr.get(); }

    QRectF barRect() const;
    QColor indicatorColor() const;
    void updateThemeColors();
    void refreshCycle();
    bool shouldAnimate() const;
    bool isRunningState() const;
    void updateAnimationState();
    double normalizedValue(double value) const;
    /// Re-evaluates the timer after a change of the motion mode; tells assistive technology when the
    /// timer started or stopped.
    void onMotionModeChanged();
    /// Store, re-time, repaint and notify for the three state flags.
    void applyStateFlag(bool &flag, bool on, bool sendValue);

    ProgressBar *const q;
    QBasicTimer timer;
    double phase = 0.0;
    double cycleMs = 1.0;
    double minimum = 0.0;
    double maximum = 100.0;
    double value = 0.0;
    double trackThickness = 3.0;
    int barWidth = 220;
    bool indeterminate = false;
    bool paused = false;
    bool error = false;
    bool railVisible = true;

    QColor accentColor;
    QColor pausedColor;
    QColor errorColor;
    QColor disabledColor;
    QColor railColor;
};

} // namespace velora::status_info
