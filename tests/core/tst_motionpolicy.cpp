/*
 * Checks the motion policy, a single shared object whose mode decides whether animations run and
 * how long they last, together with the two helpers that start one animation or a whole group
 * under it. The first tests cover mode changes and the pure decisions, the next ones the moment of
 * starting, and the rest what a mode change does to transitions that are already running. Since
 * the policy is shared by the whole process, a mode set in one test would leak into the next if it
 * were not reset after each run. The running tests move animations with setCurrentTime() and
 * compare before the event loop spins, so the expected numbers do not depend on real time.
 */
#include "TestRunner.h"

#include "core/MotionPolicy.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QParallelAnimationGroup>
#include <QtCore/QPauseAnimation>
#include <QtCore/QPointer>
#include <QtCore/QSequentialAnimationGroup>
#include <QtCore/QVariantAnimation>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::MotionPolicy;
using velora::detail::startMotionTransition;
using velora::detail::startMotionTransitionGroup;

namespace {

// Builds an animation from 0.0 to 100.0, so that currentValue() reads as percent of progress and
// shows which end a run stopped at. With durationMs left at 0 the duration stays at Qt's default
// of 250 ms; tests that do this pass the real length to the start helper instead.
QVariantAnimation *makeAnimation(QObject *parent, int durationMs = 0)
{
    auto *animation = new QVariantAnimation(parent);
    animation->setStartValue(0.0);
    animation->setEndValue(100.0);
    if (durationMs > 0)
        animation->setDuration(durationMs);
    return animation;
}

} // namespace

class MotionPolicyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot after each test function and after each data row, also when a
    // QCOMPARE has returned early, so a failing test cannot hand its mode to the next one.
    void cleanup();

    void startsInFullMode();
    void setMode();
    void modeIsRegistered();
    void shouldAnimate_data();
    void shouldAnimate();
    void resolvedDuration_data();
    void resolvedDuration();

    void startTransition_data();
    void startTransition();
    void startIgnoresNull();
    void zeroDurationDeletesWhenStopped();
    void startGroup_data();
    void startGroup();

    void reducedShortensRunningTransition();
    void reducedShortensRunningGroupLeaves();
    void disabledFinishesRunningTransitions();
    void disabledFinishesBackwardAndLoopingRuns();
    void pausedTransitionsAreLeftAlone();
    void restartUpdatesRunningTransition();
    void restartWithLocalSwitchOff();
    void deletedAnimationsAreForgotten();
    void finishedSlotsMayDeleteOrStartTransitions();
};

void MotionPolicyTest::cleanup()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void MotionPolicyTest::startsInFullMode()
{
    // Every test puts the mode back to Full, so this holds whenever it runs.
    QCOMPARE(MotionPolicy::instance().mode(), MotionPolicy::Full);
    // The address must be the same on each call, and without a QObject parent no other object's
    // destruction takes the shared instance down with it.
    QCOMPARE(&MotionPolicy::instance(), &MotionPolicy::instance());
    QVERIFY(!MotionPolicy::instance().parent());
}

void MotionPolicyTest::setMode()
{
    MotionPolicy &policy = MotionPolicy::instance();
    QSignalSpy spy(&policy, &MotionPolicy::modeChanged);

    // None of these three calls may emit modeChanged: the first sets the mode already in force,
    // the other two lie just outside the valid range of 0 to 2 and must leave the mode as it was.
    policy.setMode(MotionPolicy::Full);
    policy.setMode(MotionPolicy::Mode(3));
    policy.setMode(MotionPolicy::Mode(-1));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(policy.mode(), MotionPolicy::Full);

    // Three calls but two signals: the repeated Reduced is silent, and the write through the
    // property system must emit just as the setter does. setProperty() returns true only if the
    // property is declared, writable and accepts the value's type.
    policy.setMode(MotionPolicy::Reduced);
    policy.setMode(MotionPolicy::Reduced);
    QVERIFY(policy.setProperty("mode", QVariant::fromValue(MotionPolicy::Disabled)));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).value<MotionPolicy::Mode>(), MotionPolicy::Reduced);
    QCOMPARE(spy.at(1).at(0).value<MotionPolicy::Mode>(), MotionPolicy::Disabled);
    QCOMPARE(policy.property("mode").value<MotionPolicy::Mode>(), MotionPolicy::Disabled);
}

void MotionPolicyTest::modeIsRegistered()
{
    // Pins names and numbers of both enums as the meta-object system sees them. A new mode changes
    // the key count here and also makes Mode(3) valid, which setMode() above uses as an
    // out-of-range value.
    const QMetaEnum mode = QMetaEnum::fromType<MotionPolicy::Mode>();
    QCOMPARE(mode.keyCount(), 3);
    QCOMPARE(mode.keyToValue("Full"), 0);
    QCOMPARE(mode.keyToValue("Reduced"), 1);
    QCOMPARE(mode.keyToValue("Disabled"), 2);
    const QMetaEnum kind = QMetaEnum::fromType<MotionPolicy::Kind>();
    QCOMPARE(kind.keyCount(), 2);
    QCOMPARE(kind.keyToValue("Transition"), 0);
    QCOMPARE(kind.keyToValue("Continuous"), 1);
}

void MotionPolicyTest::shouldAnimate_data()
{
    QTest::addColumn<MotionPolicy::Mode>("mode");
    QTest::addColumn<bool>("local");
    QTest::addColumn<MotionPolicy::Kind>("kind");
    QTest::addColumn<bool>("expected");

    // The kind matters only in Reduced mode, where transitions still run but continuous motion
    // does not. Full allows both kinds and Disabled neither, and a false local switch wins over
    // the mode in each row that has one.
    QTest::newRow("full transition") << MotionPolicy::Full << true << MotionPolicy::Transition << true;
    QTest::newRow("full continuous") << MotionPolicy::Full << true << MotionPolicy::Continuous << true;
    QTest::newRow("reduced transition") << MotionPolicy::Reduced << true << MotionPolicy::Transition << true;
    QTest::newRow("reduced continuous") << MotionPolicy::Reduced << true << MotionPolicy::Continuous << false;
    QTest::newRow("disabled transition")
        << MotionPolicy::Disabled << true << MotionPolicy::Transition << false;
    QTest::newRow("disabled continuous")
        << MotionPolicy::Disabled << true << MotionPolicy::Continuous << false;
    QTest::newRow("full, local off") << MotionPolicy::Full << false << MotionPolicy::Transition << false;
    QTest::newRow("full continuous, local off")
        << MotionPolicy::Full << false << MotionPolicy::Continuous << false;
    QTest::newRow("reduced, local off")
        << MotionPolicy::Reduced << false << MotionPolicy::Transition << false;
}

void MotionPolicyTest::shouldAnimate()
{
    QFETCH(MotionPolicy::Mode, mode);
    QFETCH(bool, local);
    QFETCH(MotionPolicy::Kind, kind);
    MotionPolicy::instance().setMode(mode);
    // QTEST compares the result with the named column of the current data row, so the expected
    // value needs no QFETCH of its own.
    QTEST(MotionPolicy::instance().shouldAnimate(local, kind), "expected");
}

void MotionPolicyTest::resolvedDuration_data()
{
    QTest::addColumn<MotionPolicy::Mode>("mode");
    QTest::addColumn<int>("full");
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("expected");

    // Expected values follow from the mode: Full keeps the length, Reduced takes the smaller of
    // the length and 50, Disabled gives 0. So 250 becomes 50 in Reduced mode while 30 stays 30.
    // Negative lengths come out as 0 instead of reaching QVariantAnimation, and a false local
    // switch gives 0 whatever the length.
    QTest::newRow("full") << MotionPolicy::Full << 250 << true << 250;
    QTest::newRow("full, negative") << MotionPolicy::Full << -5 << true << 0;
    QTest::newRow("full, local off") << MotionPolicy::Full << 250 << false << 0;
    QTest::newRow("reduced, capped") << MotionPolicy::Reduced << 250 << true << 50;
    QTest::newRow("reduced, at the cap") << MotionPolicy::Reduced << 50 << true << 50;
    QTest::newRow("reduced, below the cap") << MotionPolicy::Reduced << 30 << true << 30;
    QTest::newRow("reduced, negative") << MotionPolicy::Reduced << -5 << true << 0;
    QTest::newRow("reduced, local off") << MotionPolicy::Reduced << 250 << false << 0;
    QTest::newRow("disabled") << MotionPolicy::Disabled << 250 << true << 0;
}

void MotionPolicyTest::resolvedDuration()
{
    QFETCH(MotionPolicy::Mode, mode);
    QFETCH(int, full);
    QFETCH(bool, local);
    MotionPolicy::instance().setMode(mode);
    QTEST(MotionPolicy::instance().resolvedDuration(full, local), "expected");
}

void MotionPolicyTest::startTransition_data()
{
    QTest::addColumn<MotionPolicy::Mode>("mode");
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("expectedDuration");

    QTest::newRow("full") << MotionPolicy::Full << 250 << true << 250;
    QTest::newRow("reduced") << MotionPolicy::Reduced << 250 << true << 50;
    QTest::newRow("reduced, short") << MotionPolicy::Reduced << 30 << true << 30;
    QTest::newRow("disabled") << MotionPolicy::Disabled << 250 << true << 0;
    QTest::newRow("full, local off") << MotionPolicy::Full << 250 << false << 0;
    QTest::newRow("full, negative base") << MotionPolicy::Full << -20 << true << 0;
}

void MotionPolicyTest::startTransition()
{
    QFETCH(MotionPolicy::Mode, mode);
    QFETCH(int, base);
    QFETCH(bool, local);
    QFETCH(int, expectedDuration);
    MotionPolicy::instance().setMode(mode);

    QObject owner;
    // The preset 999 matches no expected duration, so the comparison below passes only if the
    // start helper really replaced the animation's own length with the resolved one.
    QVariantAnimation *animation = makeAnimation(&owner, 999);
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    startMotionTransition(animation, base, local, QAbstractAnimation::KeepWhenStopped);

    QCOMPARE(animation->duration(), expectedDuration);
    if (expectedDuration == 0) {
        // No time: the end value and finished() arrive before the start call returns.
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(animation->currentValue().toDouble(), 100.0);
    } else {
        QCOMPARE(animation->state(), QAbstractAnimation::Running);
        QCOMPARE(finished.count(), 0);
        // Spins the event loop until the run ends or the macro's timeout expires; the animation
        // needs the loop to advance.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(animation->currentValue().toDouble(), 100.0);
    }
}

void MotionPolicyTest::startIgnoresNull()
{
    // There is nothing to compare: the test passes if both helpers return without touching the
    // null pointer, even with a deletion policy that would otherwise act on it.
    startMotionTransition(nullptr, 100, true, QAbstractAnimation::DeleteWhenStopped);
    startMotionTransitionGroup(nullptr, true, QAbstractAnimation::DeleteWhenStopped);
}

void MotionPolicyTest::zeroDurationDeletesWhenStopped()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    // No parent owns this animation, so only DeleteWhenStopped can free it. The QPointer turns
    // null when that happens.
    QPointer<QVariantAnimation> animation = makeAnimation(nullptr);
    startMotionTransition(animation, 250, true, QAbstractAnimation::DeleteWhenStopped);
    // The run has already ended here, but Qt deletes a stopped animation through deleteLater(), so
    // it can still be read until the event loop runs. The next line spins the loop and waits for
    // the deletion.
    QCOMPARE(animation->currentValue().toDouble(), 100.0);
    QTRY_VERIFY(animation.isNull());
}

void MotionPolicyTest::startGroup_data()
{
    QTest::addColumn<MotionPolicy::Mode>("mode");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QList<int>>("expectedLeaves");

    // Leaves: a 250 ms fade and, in a sequence, a 100 ms pause before a 400 ms slide.
    QTest::newRow("full") << MotionPolicy::Full << true << QList<int> { 250, 100, 400 };
    // The cap applies to each leaf, not to the group: pause and slide take 50 ms each, so the
    // sequence lasts 100 ms and the whole group does too.
    QTest::newRow("reduced") << MotionPolicy::Reduced << true << QList<int> { 50, 50, 50 };
    QTest::newRow("disabled") << MotionPolicy::Disabled << true << QList<int> { 0, 0, 0 };
    QTest::newRow("local off") << MotionPolicy::Full << false << QList<int> { 0, 0, 0 };
}

void MotionPolicyTest::startGroup()
{
    QFETCH(MotionPolicy::Mode, mode);
    QFETCH(bool, local);
    QFETCH(QList<int>, expectedLeaves);
    MotionPolicy::instance().setMode(mode);

    auto *group = new QParallelAnimationGroup;
    QPointer<QParallelAnimationGroup> guard(group);
    QVariantAnimation *fade = makeAnimation(group, 250);
    auto *sequence = new QSequentialAnimationGroup(group);
    auto *pause = new QPauseAnimation(100, sequence);
    QVariantAnimation *slide = makeAnimation(sequence, 400);
    // The order of these two calls puts the pause ahead of the slide in the sequence.
    sequence->addAnimation(pause);
    sequence->addAnimation(slide);
    group->addAnimation(fade);
    group->addAnimation(sequence);
    QSignalSpy finished(group, &QAbstractAnimation::finished);

    startMotionTransitionGroup(group, local, QAbstractAnimation::DeleteWhenStopped);

    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE((QList<int> { fade->duration(), pause->duration(), slide->duration() }), expectedLeaves);
    // The first leaf is enough to choose the branch, because each row's leaves are either all zero
    // or all above zero. In the zero case the group must have finished inside the start call, and
    // its leaves are still readable because deletion waits for the event loop.
    if (expectedLeaves.constFirst() == 0) {
        QCOMPARE(finished.count(), 1);
        QCOMPARE(fade->currentValue().toDouble(), 100.0);
        QCOMPARE(slide->currentValue().toDouble(), 100.0);
    } else {
        QCOMPARE(group->state(), QAbstractAnimation::Running);
        QTRY_COMPARE(finished.count(), 1);
    }
    QTRY_VERIFY(guard.isNull());
}

void MotionPolicyTest::reducedShortensRunningTransition()
{
    QObject owner;
    QVariantAnimation *animation = makeAnimation(&owner);
    startMotionTransition(animation, 400, true, QAbstractAnimation::KeepWhenStopped);
    animation->setCurrentTime(100);

    MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    // A running transition gets 50 ms more from where it stands, so at 100 of 400 ms its new
    // duration is 100 + 50 = 150. The current time itself must not move.
    QCOMPARE(animation->duration(), 150);
    QCOMPARE(animation->currentTime(), 100);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);

    // Going back before it ends restores the full length and continues from where it is.
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    QCOMPARE(animation->duration(), 400);
    QCOMPARE(animation->currentTime(), 100);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);

    // Near its end, Reduced never stretches it past its full length.
    animation->setCurrentTime(380);
    MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    // Here 380 + 50 would be 430, more than the full 400, so the full length wins and 20 ms
    // remain.
    QCOMPARE(animation->duration(), 400);

    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(animation->currentValue().toDouble(), 100.0);
}

void MotionPolicyTest::reducedShortensRunningGroupLeaves()
{
    QParallelAnimationGroup group;
    QVariantAnimation *fade = makeAnimation(&group, 250);
    QVariantAnimation *slide = makeAnimation(&group, 400);
    group.addAnimation(fade);
    group.addAnimation(slide);
    startMotionTransitionGroup(&group, true, QAbstractAnimation::KeepWhenStopped);
    group.setCurrentTime(120);

    MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    // Each leaf is re-timed from its own current time: both stand at 120, so both end at 120 + 50
    // = 170. The parallel group reports its longest child, hence also 170.
    QCOMPARE(fade->duration(), 170);
    QCOMPARE(slide->duration(), 170);
    QCOMPARE(group.duration(), 170);

    MotionPolicy::instance().setMode(MotionPolicy::Full);
    // Each leaf must get back its own length, so a single stored length for the group would not be
    // enough.
    QCOMPARE(fade->duration(), 250);
    QCOMPARE(slide->duration(), 400);
    QCOMPARE(group.state(), QAbstractAnimation::Running);
}

void MotionPolicyTest::disabledFinishesRunningTransitions()
{
    QObject owner;
    QVariantAnimation *single = makeAnimation(&owner);
    QParallelAnimationGroup group;
    QVariantAnimation *fade = makeAnimation(&group, 250);
    QVariantAnimation *slide = makeAnimation(&group, 400);
    group.addAnimation(fade);
    group.addAnimation(slide);
    QSignalSpy singleFinished(single, &QAbstractAnimation::finished);
    QSignalSpy groupFinished(&group, &QAbstractAnimation::finished);

    startMotionTransition(single, 400, true, QAbstractAnimation::KeepWhenStopped);
    startMotionTransitionGroup(&group, true, QAbstractAnimation::KeepWhenStopped);
    // Both runs are put just after their beginning, so reaching the end values below can only come
    // from the mode change and not from time passing.
    single->setCurrentTime(10);
    group.setCurrentTime(10);

    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    QCOMPARE(single->state(), QAbstractAnimation::Stopped);
    // A count of exactly 1, read without spinning the event loop, shows that finished() is emitted
    // during setMode() and not a second time.
    QCOMPARE(singleFinished.count(), 1);
    QCOMPARE(single->currentValue().toDouble(), 100.0);
    QCOMPARE(group.state(), QAbstractAnimation::Stopped);
    QCOMPARE(groupFinished.count(), 1);
    QCOMPARE(fade->currentValue().toDouble(), 100.0);
    QCOMPARE(slide->currentValue().toDouble(), 100.0);

    // Later starts finish inside the start call.
    QVariantAnimation *later = makeAnimation(&owner);
    QSignalSpy laterFinished(later, &QAbstractAnimation::finished);
    startMotionTransition(later, 250, true, QAbstractAnimation::KeepWhenStopped);
    QCOMPARE(laterFinished.count(), 1);
    QCOMPARE(later->currentValue().toDouble(), 100.0);
}

void MotionPolicyTest::disabledFinishesBackwardAndLoopingRuns()
{
    QObject owner;
    QVariantAnimation *backward = makeAnimation(&owner);
    // A backward run starts at its end and finishes at time 0, so being finished means holding the
    // start value 0.0, not 100.0.
    backward->setDirection(QAbstractAnimation::Backward);
    QVariantAnimation *looping = makeAnimation(&owner);
    // Three loops of 400 ms make 1200 ms in total. Finishing must skip the remaining loops too,
    // instead of ending only the current one, and still emit finished() once.
    looping->setLoopCount(3);
    QSignalSpy backwardFinished(backward, &QAbstractAnimation::finished);
    QSignalSpy loopingFinished(looping, &QAbstractAnimation::finished);

    startMotionTransition(backward, 400, true, QAbstractAnimation::KeepWhenStopped);
    startMotionTransition(looping, 400, true, QAbstractAnimation::KeepWhenStopped);
    QCOMPARE(backward->state(), QAbstractAnimation::Running);
    QCOMPARE(looping->state(), QAbstractAnimation::Running);

    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    QCOMPARE(backwardFinished.count(), 1);
    QCOMPARE(backward->currentValue().toDouble(), 0.0);
    QCOMPARE(loopingFinished.count(), 1);
    QCOMPARE(looping->currentValue().toDouble(), 100.0);
}

void MotionPolicyTest::pausedTransitionsAreLeftAlone()
{
    QObject owner;
    QVariantAnimation *animation = makeAnimation(&owner);
    startMotionTransition(animation, 400, true, QAbstractAnimation::KeepWhenStopped);
    animation->setCurrentTime(100);
    animation->pause();

    MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    // Reduced would give a running transition 150 ms here; a paused one keeps its 400.
    QCOMPARE(animation->duration(), 400);
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    // Even Disabled must neither finish nor resume a paused transition; it stays paused at 100 ms.
    QCOMPARE(animation->state(), QAbstractAnimation::Paused);
    QCOMPARE(animation->currentTime(), 100);
}

void MotionPolicyTest::restartUpdatesRunningTransition()
{
    QObject owner;
    QVariantAnimation *animation = makeAnimation(&owner);
    startMotionTransition(animation, 400, true, QAbstractAnimation::KeepWhenStopped);
    animation->setCurrentTime(100);

    // Starting an animation that is already running does not rewind it: it stays at 100 ms and
    // only its length changes, from 400 to 300.
    startMotionTransition(animation, 300, true, QAbstractAnimation::KeepWhenStopped);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    QCOMPARE(animation->currentTime(), 100);
    QCOMPARE(animation->duration(), 300);

    // The new length is the one the policy scales from now on.
    MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    // 100 + 50 = 150 is below the new length of 300. The switch back to Full then has to give 300,
    // which shows that the earlier 400 was replaced.
    QCOMPARE(animation->duration(), 150);
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    QCOMPARE(animation->duration(), 300);
}

void MotionPolicyTest::restartWithLocalSwitchOff()
{
    QObject owner;
    QVariantAnimation *animation = makeAnimation(&owner);
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    startMotionTransition(animation, 400, true, QAbstractAnimation::KeepWhenStopped);
    animation->setCurrentTime(100);

    // The same running animation is started again, now with its local switch off, so its resolved
    // duration drops to 0 although the mode is still Full.
    startMotionTransition(animation, 400, false, QAbstractAnimation::KeepWhenStopped);
    QCOMPARE(animation->duration(), 0);

    // A transition whose control switched its animations off is finished, not re-timed.
    MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    // The count is read only after the mode change, so the test leaves open which of the two calls
    // ends the run, but finished() must come once in total.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    QCOMPARE(animation->currentValue().toDouble(), 100.0);
}

void MotionPolicyTest::deletedAnimationsAreForgotten()
{
    QVariantAnimation *single = makeAnimation(nullptr);
    auto *group = new QParallelAnimationGroup;
    QVariantAnimation *leaf = makeAnimation(group, 400);
    group->addAnimation(leaf);
    // Keeps the group from becoming empty when the leaf is deleted, since a Qt animation group
    // stops once its last child is removed.
    QVariantAnimation *survivor = makeAnimation(group, 400);
    group->addAnimation(survivor);

    startMotionTransition(single, 400, true, QAbstractAnimation::KeepWhenStopped);
    startMotionTransitionGroup(group, true, QAbstractAnimation::KeepWhenStopped);
    // Both are deleted in mid-run, one standing alone and one inside a group that lives on. The
    // mode change that follows must skip them and still re-time the survivor.
    delete single;
    delete leaf;

    MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    // The current time is added instead of assuming 0, so the check also holds if the group has
    // advanced a little by now.
    QCOMPARE(survivor->duration(), 50 + survivor->currentTime());
    delete group;
    // With the group gone too, these calls have no transition from this test left to act on; they
    // pass if no deleted animation is touched.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void MotionPolicyTest::finishedSlotsMayDeleteOrStartTransitions()
{
    QObject owner;
    QVariantAnimation *first = makeAnimation(&owner);
    QPointer<QVariantAnimation> second = makeAnimation(&owner);
    QVariantAnimation *third = makeAnimation(&owner);
    QVariantAnimation *startedFromSlot = makeAnimation(&owner);
    QSignalSpy thirdFinished(third, &QAbstractAnimation::finished);
    QSignalSpy slotStartFinished(startedFromSlot, &QAbstractAnimation::finished);

    startMotionTransition(first, 400, true, QAbstractAnimation::KeepWhenStopped);
    startMotionTransition(second, 400, true, QAbstractAnimation::KeepWhenStopped);
    startMotionTransition(third, 400, true, QAbstractAnimation::KeepWhenStopped);
    // This slot runs while setMode() is still finishing transitions, and changes what it is
    // working through: one running transition is deleted and a new one is started. Deleting
    // through the QPointer is harmless if it is already null.
    connect(first, &QAbstractAnimation::finished, &owner, [&] {
        delete second.data();
        startMotionTransition(startedFromSlot, 400, true, QAbstractAnimation::KeepWhenStopped);
    });

    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    QVERIFY(second.isNull());
    // The deletion must not make the policy skip the third transition or finish it twice. The one
    // started from the slot must also be finished by now, although no event loop has run since the
    // mode change.
    QCOMPARE(thirdFinished.count(), 1);
    QCOMPARE(slotStartFinished.count(), 1);
    QCOMPARE(startedFromSlot->currentValue().toDouble(), 100.0);
}

ZUZEZUZA_TEST(MotionPolicyTest);
#include "tst_motionpolicy.moc"
