"""Global motion policy through the module functions."""
import pytest


@pytest.fixture
def motion(zz):
    previous = zz.currentMotionMode()
    yield zz
    zz.setMotionMode(previous)


def test_mode_round_trips(motion):
    Mode = motion.velora.MotionMode
    for mode in (Mode.Reduced, Mode.Disabled, Mode.Full):
        motion.setMotionMode(mode)
        assert motion.currentMotionMode() == mode
        assert isinstance(motion.currentMotionMode(), Mode)


@pytest.mark.parametrize(
    "mode,local,kind,animates",
    [
        ("Full", True, "Continuous", True),
        ("Full", False, "Transition", False),
        ("Reduced", True, "Transition", True),
        ("Reduced", True, "Continuous", False),
        ("Disabled", True, "Transition", False),
    ],
)
def test_should_animate(motion, mode, local, kind, animates):
    v = motion.velora
    motion.setMotionMode(v.MotionMode[mode])
    assert motion.shouldAnimateMotion(local, v.MotionKind[kind]) is animates


@pytest.mark.parametrize(
    "mode,duration,local,expected",
    [
        ("Full", 400, True, 400),
        ("Full", -5, True, 0),
        ("Full", 400, False, 0),
        ("Reduced", 250, True, 50),
        ("Reduced", 30, True, 30),
        ("Disabled", 250, True, 0),
    ],
)
def test_resolved_duration(motion, mode, duration, local, expected):
    motion.setMotionMode(motion.velora.MotionMode[mode])
    assert motion.resolvedMotionDuration(duration, local) == expected


@pytest.mark.parametrize(
    "call",
    [
        lambda z: z.setMotionMode(1),
        lambda z: z.setMotionMode(z.velora.MotionKind.Continuous),
        lambda z: z.shouldAnimateMotion(True, 0),
        lambda z: z.currentMotionMode(z.velora.MotionMode.Full),
        lambda z: z.setMotionMode(mode=z.velora.MotionMode.Full),
    ],
    ids=["int-for-enum", "wrong-enum", "int-for-kind", "extra-argument", "keyword"],
)
def test_wrong_arguments_raise_type_error(motion, call):
    with pytest.raises(TypeError):
        call(motion)
