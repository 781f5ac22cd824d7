/*
 * Holds the current motion mode and turns full animation lengths into the lengths that mode
 * allows. Starting a transition records the full length of each variant or pause animation in it,
 * writes the resolved lengths into them and then starts the animation. A mode change emits a
 * signal that the tracker handles directly, finishing the running transitions or re-timing them
 * from the recorded lengths. The full lengths must therefore be on the animation before the
 * tracker reads them, because resolving overwrites them.
 */
#include "core/MotionPolicy.h"

#include <QtCore/QAnimationGroup>
#include <QtCore/QList>
#include <QtCore/QPauseAnimation>
#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>

#include <algorithm>

namespace velora {

class MotionPolicyPrivate
{
public:
    MotionPolicy::Mode mode = MotionPolicy::Full;
};

namespace {
constexpr int reducedDurationCapMs = 50;
} // namespace

MotionPolicy::MotionPolicy()
    : d_ptr(std::make_unique<MotionPolicyPrivate>())
{ }

MotionPolicy::~MotionPolicy() = default;

MotionPolicy &MotionPolicy::instance()
{
    // Never destroyed: widgets that outlive the other statics at exit (owned by the interpreter, say)
    // still ask it from their destructors.
    static MotionPolicy *const policy = new MotionPolicy;
    return *policy;
}

MotionPolicy::Mode MotionPolicy::mode() const
{
    return d_ptr->mode;
}

void MotionPolicy::setMode(Mode mode)
{
    // Setting the current mode again returns here too, so modeChanged() is emitted for real
    // changes only.
    if (int(mode) < int(Full) || int(mode) > int(Disabled) || mode == d_ptr->mode)
        return;
    // Stored before the signal: the tracker's handler resolves durations through the policy and
    // has to read the new mode.
    d_ptr->mode = mode;
    Q_EMIT modeChanged(mode);
}

bool MotionPolicy::shouldAnimate(bool localAnimationEnabled, Kind kind) const
{
    if (!localAnimationEnabled || d_ptr->mode == Disabled)
        return false;
    return d_ptr->mode == Full || kind == Transition;
}

int MotionPolicy::resolvedDuration(int fullDurationMs, bool localAnimationEnabled) const
{
    if (!shouldAnimate(localAnimationEnabled, Transition))
        return 0;
    const int duration = std::max(fullDurationMs, 0);
    // In Reduced mode 200 becomes 50, while 30 stays 30.
    return d_ptr->mode == Reduced ? std::min(duration, reducedDurationCapMs) : duration;
}

namespace detail {
namespace {

struct AnimationTiming
{
    QPointer<QAbstractAnimation> animation;
    // The length before the policy touched it, so that going from Reduced back to Full can restore
    // it.
    int baseDuration = 0;
};

// Collects the leaves of nested groups depth first. Groups get no entry of their own, since their
// length follows from their children.
void appendAnimationTimings(QAbstractAnimation *animation, QList<AnimationTiming> &timings)
{
    if (!animation)
        return;
    if (qobject_cast<QVariantAnimation *>(animation) || qobject_cast<QPauseAnimation *>(animation)) {
        timings.append({ animation, std::max(animation->duration(), 0) });
        return;
    }
    if (auto *group = qobject_cast<QAnimationGroup *>(animation)) {
        for (int i = 0; i < group->animationCount(); ++i)
            appendAnimationTimings(group->animationAt(i), timings);
    }
}

// QAbstractAnimation has no setDuration(), so the two leaf types are told apart here, matching
// those that appendAnimationTimings() collects.
void setLeafDuration(QAbstractAnimation *leaf, int durationMs)
{
    if (auto *variant = qobject_cast<QVariantAnimation *>(leaf))
        variant->setDuration(durationMs);
    else if (auto *pause = qobject_cast<QPauseAnimation *>(leaf))
        pause->setDuration(durationMs);
}

void applyResolvedTimings(
    const QList<AnimationTiming> &timings, bool localAnimationEnabled, bool preserveElapsed)
{
    const MotionPolicy &policy = MotionPolicy::instance();
    for (const AnimationTiming &timing : timings) {
        QAbstractAnimation *leaf = timing.animation.data();
        if (!leaf)
            continue;
        // With a full length of 200 ms and 120 ms already run, a switch to Reduced gives 50 + 120
        // = 170. At 180 ms run the sum of 230 is held to the full 200.
        int duration = policy.resolvedDuration(timing.baseDuration, localAnimationEnabled);
        // Keep what has already run so the leaf ends within the cap from now, not from its start.
        if (preserveElapsed && policy.mode() == MotionPolicy::Reduced)
            duration = std::min(timing.baseDuration, duration + leaf->currentTime());
        setLeafDuration(leaf, duration);
    }
}

void finishAnimation(QAbstractAnimation *animation)
{
    // The end of a backward run is time 0, and every loop has to be consumed, or the animation would
    // keep running at its old length after motion was switched off.
    const int total = animation->totalDuration();
    // A negative total means there is no defined end, as with an endless loop, so there is no time
    // to jump to.
    if (total < 0)
        return;
    animation->setCurrentTime(animation->direction() == QAbstractAnimation::Backward ? 0 : total);
}

class ActiveTransitionTracker
{
public:
    struct Entry
    {
        QPointer<QAbstractAnimation> animation;
        bool localAnimationEnabled = true;
        QList<AnimationTiming> timings;
    };

    ActiveTransitionTracker()
    {
        MotionPolicy &policy = MotionPolicy::instance();
        m_connection = QObject::connect(
            &policy, &MotionPolicy::modeChanged, &policy,
            [this](MotionPolicy::Mode mode) { handleModeChanged(mode); }, Qt::DirectConnection);
    }

    // The policy is never destroyed but this static tracker is, so the connection must go or a
    // later mode change would call into a dead object.
    ~ActiveTransitionTracker() { QObject::disconnect(m_connection); }

    Q_DISABLE_COPY_MOVE(ActiveTransitionTracker)

    void start(
        QAbstractAnimation *animation, bool localAnimationEnabled, QAbstractAnimation::DeletionPolicy policy)
    {
        if (!animation)
            return;
        prune();
        // An animation restarted while still tracked reuses its entry, so a mode change handles it
        // once.
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
            [animation](const Entry &entry) { return entry.animation == animation; });
        if (it == m_entries.end()) {
            m_entries.append({ animation, localAnimationEnabled, {} });
            it = std::prev(m_entries.end());
        }
        it->localAnimationEnabled = localAnimationEnabled;
        // Read afresh on each start, since the caller may have set new lengths.
        it->timings.clear();
        appendAnimationTimings(animation, it->timings);

        // Setting durations emits signals; work on a copy and a guard in case a slot reaches back here
        // or deletes the animation.
        const QList<AnimationTiming> timings = it->timings;
        const QPointer<QAbstractAnimation> guard(animation);
        applyResolvedTimings(timings, localAnimationEnabled, false);
        if (guard)
            animation->start(policy);
    }

private:
    void prune()
    {
        // Runs backwards so that removing an entry does not shift those still to be visited.
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
            const QAbstractAnimation *animation = m_entries.at(i).animation.data();
            if (!animation || animation->state() == QAbstractAnimation::Stopped)
                m_entries.removeAt(i);
        }
    }

    void handleModeChanged(MotionPolicy::Mode mode)
    {
        prune();
        // Finishing emits finished(), whose slots may start, stop or delete transitions.
        const QList<Entry> entries = m_entries;
        for (const Entry &entry : entries) {
            QAbstractAnimation *animation = entry.animation.data();
            if (!animation || animation->state() != QAbstractAnimation::Running)
                continue;
            // The remaining modes re-time: Full puts the recorded lengths back, Reduced also
            // counts the time already run.
            if (mode == MotionPolicy::Disabled || !entry.localAnimationEnabled)
                finishAnimation(animation);
            else
                applyResolvedTimings(entry.timings, true, mode == MotionPolicy::Reduced);
        }
    }

    QList<Entry> m_entries;
    QMetaObject::Connection m_connection;
};

ActiveTransitionTracker &transitionTracker()
{
    static ActiveTransitionTracker tracker;
    return tracker;
}

} // namespace

void startMotionTransition(QVariantAnimation *animation, int durationMs, bool localAnimationEnabled,
    QAbstractAnimation::DeletionPolicy policy)
{
    if (!animation)
        return;
    // Must come before start(), which takes the duration found on the animation as its full
    // length.
    animation->setDuration(std::max(durationMs, 0));
    transitionTracker().start(animation, localAnimationEnabled, policy);
}

void startMotionTransitionGroup(
    QAnimationGroup *group, bool localAnimationEnabled, QAbstractAnimation::DeletionPolicy policy)
{
    if (!group)
        return;
    transitionTracker().start(group, localAnimationEnabled, policy);
}

} // namespace detail
} // namespace velora
