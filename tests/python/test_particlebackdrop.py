"""The particle backdrop from Python: keyword properties, enumerations, signals, subclassing, painting."""
import enum

from PySide6.QtCore import QMarginsF, QPointF
from PySide6.QtGui import QImage
from PySide6.QtWidgets import QApplication, QWidget

from conftest import run_python


def test_one_qt_base_and_int_enumerations(zz):
    cls = zz.velora.ParticleBackdrop
    assert cls.__mro__[1] is QWidget
    assert issubclass(cls.Effect, enum.IntEnum) and issubclass(cls.BackgroundMode, enum.IntEnum)
    assert [int(e) for e in cls.Effect] == [0, 1, 2]
    assert [e.name for e in cls.Effect] == ["FlowingRibbons", "FloatingDots", "Starfield"]
    assert [int(m) for m in cls.BackgroundMode] == [0, 1]
    assert not hasattr(zz.velora, "ParticleBackdropRenderAccess")


def test_keyword_properties_are_clamped(zz, qapp):
    backdrop = zz.velora.ParticleBackdrop(effect=zz.velora.ParticleBackdrop.Effect.Starfield, particleCount=2000,
                                          speed=9.0, maximumFrameRate=0,
                                          backgroundMode=zz.velora.ParticleBackdrop.BackgroundMode.Solid,
                                          fadeMargins=QMarginsF(-3, 8, 0, 0), interactive=True)
    assert backdrop.effect() == zz.velora.ParticleBackdrop.Effect.Starfield
    assert backdrop.particleCount() == 960
    assert backdrop.speed() == 4.0
    assert backdrop.maximumFrameRate() == 1
    assert backdrop.backgroundMode() == zz.velora.ParticleBackdrop.BackgroundMode.Solid
    assert backdrop.fadeMargins() == QMarginsF(0, 8, 0, 0)
    assert backdrop.isInteractive()
    assert not backdrop.isAnimating()


def test_showing_and_hiding_switch_the_animation(zzr, window):
    seen = []
    backdrop = zzr.velora.ParticleBackdrop(window, pauseWhenInactive=False, animatingChanged=seen.append)
    backdrop.resize(200, 120)
    backdrop.show()
    QApplication.processEvents()
    assert seen == [True]
    assert backdrop.property("animating") is True
    backdrop.hide()
    QApplication.processEvents()
    assert seen == [True, False]


def test_subclass_hears_theme_changes_and_triggers_ripples(zzr, qapp):
    class Backdrop(zzr.velora.ParticleBackdrop):
        def __init__(self, **keywords):
            super().__init__(**keywords)
            self.themes = 0

        def onThemeUpdated(self):
            self.themes += 1
            super().onThemeUpdated()

    backdrop = Backdrop(backgroundMode=zzr.velora.ParticleBackdrop.BackgroundMode.Solid)
    backdrop.resize(160, 100)
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert backdrop.themes >= 1

    def paint():
        image = QImage(backdrop.size(), QImage.Format.Format_ARGB32_Premultiplied)
        backdrop.render(image)
        return image

    before = paint()
    # Invokable: callable from Python even though the backdrop is not interactive.
    backdrop.triggerRipple(QPointF(80, 50))
    rippled = paint()
    assert rippled != before  # the young ring already pushes the ribbons near it
    backdrop.triggerRipple(QPointF(float("nan"), 1))
    assert paint() == rippled


def test_signatures_resolve():
    result = run_python(
        "from PySide6 import QtWidgets\nimport _zuzezuza as zz\n"
        "app = QtWidgets.QApplication([])\n"
        "b = zz.velora.ParticleBackdrop(effect=zz.velora.ParticleBackdrop.Effect.FloatingDots)\n"
        "try:\n    b.setEffect('x')\nexcept TypeError:\n    print('ok')"
    )
    assert result.returncode == 0, result.stderr
    assert "UNRECOGNIZED" not in result.stderr
    assert result.stdout.strip() == "ok"
