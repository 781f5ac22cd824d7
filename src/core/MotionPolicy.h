#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QAbstractAnimation>
#include <QtCore/QObject>

#include <memory>

QT_BEGIN_NAMESPACE
class QAnimationGroup;
class QVariantAnimation;
QT_END_NAMESPACE

namespace velora {

class MotionPolicyPrivate;

/*!
    The process-wide switch for motion. Every animated control asks it whether an animation may run
    and how long a transition may take; one-shot transitions are started through
    detail::startMotionTransition() so that a later mode change reaches them while they run.

    The mode starts as Full and changes only through setMode(); the library never reads it from a
    platform setting.
*/
class VELORA_EXPORT MotionPolicy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)

public:
    enum Mode : int {
        Full = 0, ///< transitions and continuous animations run at their full length
        Reduced = 1, ///< transitions last at most 50 ms; continuous animations do not run
        Disabled = 2, ///< nothing animates; transitions jump to their end
    };
    Q_ENUM(Mode)

    enum Kind : int {
        Transition = 0, ///< a one-shot change between two states
        Continuous = 1, ///< an animation that loops while something is shown
    };
    Q_ENUM(Kind)

    static MotionPolicy &instance();

    Mode mode() const;
    /// Values outside Full..Disabled are ignored.
    void setMode(Mode mode);

    /// Whether an animation of @p kind may run for a control whose own switch is @p localAnimationEnabled.
    bool shouldAnimate(bool localAnimationEnabled, Kind kind) const;
    /// The duration a transition of full length @p fullDurationMs gets: 0 when it may not run,
    /// capped in Reduced mode; negative lengths count as 0.
    int resolvedDuration(int fullDurationMs, bool localAnimationEnabled) const;

Q_SIGNALS:
    void modeChanged(velora::MotionPolicy::Mode mode);

private:
    MotionPolicy();
    ~MotionPolicy() override;
    Q_DISABLE_COPY_MOVE(MotionPolicy)

    std::unique_ptr<MotionPolicyPrivate> const d_ptr;
};

namespace detail {

/*!
    Starts @p animation as a transition of full length @p durationMs under the motion policy. The
    animation's duration becomes what the policy allows (0 finishes it at its end value before this
    returns), and it stays tracked while it runs so that mode changes re-time or finish it.
    A null animation is ignored.
*/
VELORA_EXPORT void startMotionTransition(QVariantAnimation *animation, int durationMs,
    bool localAnimationEnabled, QAbstractAnimation::DeletionPolicy policy);

/*!
    Starts @p group under the motion policy. The durations its leaf animations carry now are taken as
    their full lengths and replaced by what the policy allows, so a caller that restarts the same group
    sets the full lengths again first. A null group is ignored.
*/
VELORA_EXPORT void startMotionTransitionGroup(
    QAnimationGroup *group, bool localAnimationEnabled, QAbstractAnimation::DeletionPolicy policy);

} // namespace detail
} // namespace velora
