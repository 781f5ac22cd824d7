import pytest
from PySide6.QtCore import QObject


def _bind(zz, mode):
    source, target = QObject(), QObject()
    source.setObjectName("a")
    return zz.bindProperties(source, "objectName", target, "objectName", mode)


# Each module function that takes an enumeration, called with a pseudo-member: PySide6 builds one of any
# integer, and it passes the binding run time's type check.
NON_MEMBER_CALLS = [
    ("setTheme", lambda zz: zz.setTheme(zz.velora.Theme(7))),
    ("themeUsesDarkAppearance", lambda zz: zz.themeUsesDarkAppearance(zz.velora.Theme(7))),
    ("fontForRole", lambda zz: zz.fontForRole(zz.FontRole(42))),
    ("setMotionMode", lambda zz: zz.setMotionMode(zz.velora.MotionMode(5))),
    ("shouldAnimateMotion", lambda zz: zz.shouldAnimateMotion(True, zz.velora.MotionKind(9))),
    ("bindProperties", lambda zz: _bind(zz, zz.velora.BindingMode(4))),
    ("VeloraWidget._themeFont", lambda zz: zz.velora.VeloraWidget()._themeFont(zz.FontRole(42))),
]


@pytest.mark.parametrize("name, call", NON_MEMBER_CALLS, ids=[name for name, _ in NON_MEMBER_CALLS])
def test_functions_refuse_enumeration_non_members(zzr, name, call):
    theme, mode = zzr.currentTheme(), zzr.currentMotionMode()
    with pytest.raises(TypeError, match=rf"_zuzezuza\.(velora\.)?{name}\(\).*no member"):
        call(zzr)
    assert zzr.currentTheme() == theme
    assert zzr.currentMotionMode() == mode


MEMBER_CALLS = [
    ("setTheme", lambda zz: zz.setTheme(zz.velora.Theme.Dark),
     lambda zz, result: zz.currentTheme() == zz.velora.Theme.Dark),
    ("themeUsesDarkAppearance", lambda zz: zz.themeUsesDarkAppearance(zz.velora.Theme.HighContrast),
     lambda zz, result: result is True),
    ("fontForRole", lambda zz: zz.fontForRole(zz.FontRole.Display), lambda zz, result: result.pixelSize() > 0),
    ("setMotionMode", lambda zz: zz.setMotionMode(zz.velora.MotionMode.Reduced),
     lambda zz, result: zz.currentMotionMode() == zz.velora.MotionMode.Reduced),
    ("shouldAnimateMotion", lambda zz: zz.shouldAnimateMotion(True, zz.velora.MotionKind.Transition),
     lambda zz, result: result is True),
    ("bindProperties", lambda zz: _bind(zz, zz.velora.BindingMode.TwoWay), lambda zz, result: isinstance(result, bool)),
    ("VeloraWidget._themeFont", lambda zz: zz.velora.VeloraWidget()._themeFont(zz.FontRole.Display),
     lambda zz, result: result.pixelSize() > 0),
]


@pytest.mark.parametrize("name, call, check", MEMBER_CALLS, ids=[name for name, _, _ in MEMBER_CALLS])
def test_functions_take_members(zzr, name, call, check):
    assert check(zzr, call(zzr))


@pytest.mark.parametrize(
    "cls, getter, setter, enumeration, outside",
    [
        ("Avatar", "shape", "setShape", "AvatarShape", 9),
        ("Card", "appearance", "setAppearance", "Appearance", 9),
        ("ProgressRing", "status", "setStatus", "ProgressRingStatus", 9),
    ],
)
def test_control_setters_keep_their_value(zzr, cls, getter, setter, enumeration, outside):
    control = getattr(zzr.velora, cls)()
    before = getattr(control, getter)()
    getattr(control, setter)(getattr(getattr(zzr.velora, cls), enumeration)(outside))
    assert getattr(control, getter)() == before
