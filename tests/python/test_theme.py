"""Theme, token and font module functions, the token map and the VeloraWidget base."""
import math

import pytest
from PySide6.QtCore import QEasingCurve
from PySide6.QtGui import QColor, QFont
from PySide6.QtWidgets import QWidget


@pytest.fixture
def theme(zz, qapp):
    zz.resetThemeTokens()
    zz.setTheme(zz.velora.Theme.Light)
    yield zz
    zz.resetThemeTokens()
    zz.setTheme(zz.velora.Theme.Light)


class CountingWidget:
    """Builds a VeloraWidget subclass that counts its theme notifications."""

    @staticmethod
    def make(zz, parent=None):
        class Counting(zz.velora.VeloraWidget):
            def __init__(self, parent=None):
                super().__init__(parent)
                self.calls = 0
                self.hook = None

            def _onThemeUpdated(self):
                self.calls += 1
                if self.hook:
                    self.hook()

        return Counting(parent)


def test_set_theme_notifies_once_per_change(theme):
    widget = CountingWidget.make(theme)
    theme.setTheme(theme.velora.Theme.Dark)
    theme.setTheme(theme.velora.Theme.Dark)
    assert widget.calls == 1
    assert theme.currentTheme() == theme.velora.Theme.Dark
    assert widget._effectiveTheme() == theme.velora.Theme.Dark


@pytest.mark.parametrize("name,dark", [("Light", False), ("Dark", True), ("HighContrast", True)])
def test_theme_uses_dark_appearance(theme, name, dark):
    assert theme.themeUsesDarkAppearance(theme.velora.Theme[name]) is dark


def test_font_scale_scales_fonts_and_refuses_bad_values(theme):
    body = theme.fontForRole(theme.FontRole.Body).pixelSize()
    revision = theme.themeRevision()
    theme.setFontScale(1.5)
    assert theme.fontScale() == 1.5
    assert theme.themeRevision() == revision + 1
    assert theme.fontForRole(theme.FontRole.Body).pixelSize() == round(body * 1.5)
    for bad in (0, -1, math.nan):
        theme.setFontScale(bad)
        assert theme.fontScale() == 1.5
    theme.resetThemeTokens()
    assert theme.fontScale() == 1.0


@pytest.mark.parametrize("call, message", [
    (lambda z: z.setFontScale(-1), "setFontScale: ignored -1, which is not a finite number above 0"),
    (lambda z: z.setFontScale(0), "setFontScale: ignored 0, which is not a finite number above 0"),
    (lambda z: z.setFontScale(math.nan), "setFontScale: ignored nan, which is not a finite number above 0"),
    (lambda z: z.setFontScale(math.inf), "setFontScale: ignored inf, which is not a finite number above 0"),
    (lambda z: z.setAccentColor("not a colour"), "setAccentColor: ignored a colour that is not valid"),
    (lambda z: z.setAccentColor(QColor()), "setAccentColor: ignored a colour that is not valid"),
], ids=["scale -1", "scale 0", "scale nan", "scale inf", "colour name", "invalid QColor"])
def test_ignored_token_values_are_reported_once(theme, warnings_seen, call, message):
    revision, scale, accent = theme.themeRevision(), theme.fontScale(), theme.accentColor()
    call(theme)
    assert warnings_seen == [("zuzezuza.theme", message)]
    assert (theme.themeRevision(), theme.fontScale(), theme.accentColor()) == (revision, scale, accent)


# Small scales size text as asked, rounded half away from zero (Body's 3.5 px at 0.25 go up to 4), down
# to 1 px, below which a font is not valid; large ones stop at ten times the ramp.
@pytest.mark.parametrize("scale, caption, body, display, said", [
    (0.25, 3, 4, 17, None),
    (0.04, 1, 1, 3, "text is sized at 1 pixel at least"),
    (1e-6, 1, 1, 1, "text is sized at 1 pixel at least"),
    (100, 120, 140, 680, "text is sized at 10"),
    (1e6, 120, 140, 680, "text is sized at 10"),
    (1e300, 120, 140, 680, "text is sized at 10"),
])
def test_font_scale_beyond_readable_text_is_kept_but_bounded(theme, warnings_seen, scale, caption, body,
                                                             display, said):
    from PySide6.QtWidgets import QApplication

    theme.setFontScale(scale)
    assert theme.fontScale() == scale
    if said is None:
        assert warnings_seen == []
    else:
        assert [category for category, _ in warnings_seen] == ["zuzezuza.theme"]
        assert said in warnings_seen[0][1]
    for role, size in ((theme.FontRole.Caption, caption), (theme.FontRole.Body, body),
                       (theme.FontRole.Display, display)):
        assert theme.fontForRole(role).pixelSize() == size
    # Controls sized by such text still paint, and say nothing more while they do.
    v = theme.velora
    window = QWidget()
    window.resize(400, 300)
    for control in (v.Button(window), v.Label("Display text", window), v.InfoBar(window)):
        control.show()
    window.show()
    QApplication.processEvents()
    for child in window.children():
        if isinstance(child, QWidget):
            assert not child.grab().isNull()
    theme.setFontScale(scale)
    window.close()
    assert len(warnings_seen) == (0 if said is None else 1), warnings_seen


def test_font_for_role_matches_the_ramp(theme):
    font = theme.fontForRole(theme.FontRole.Display)
    assert font.family() == "ZuzezuZa UI Display"
    assert font.pixelSize() == 68
    assert font.weight() == QFont.Weight(600)
    assert font.styleName() == "Semibold"
    assert font.hintingPreference() == QFont.HintingPreference.PreferVerticalHinting
    assert int(font.styleStrategy().value) == 0x8C0


def test_accent_follows_the_global_theme(theme):
    light = theme.accentColor()
    theme.setTheme(theme.velora.Theme.HighContrast)
    contrast = theme.accentColor()
    assert light != contrast
    assert theme.themeTokensForWidgetForBinding(None)["colors"]["accentDefault"] == contrast


def test_widget_overrides_need_a_library_control(theme):
    plain = QWidget()
    assert theme.widgetThemeOverridesForBinding(plain) == {}
    assert theme.widgetThemeOverridesForBinding(None) == {}
    assert theme.setWidgetThemeOverridesForBinding(plain, {"radius": {"control": 2}}) is False
    assert theme.setWidgetThemeOverridesForBinding(None, {"radius": {"control": 2}}) is False


def test_widget_overrides_apply_once_and_reach_the_token_map(theme):
    widget = CountingWidget.make(theme)
    spec = {"radius": {"control": 2}}
    assert theme.setWidgetThemeOverridesForBinding(widget, spec) is True
    assert theme.setWidgetThemeOverridesForBinding(widget, spec) is False
    assert theme.widgetThemeOverridesForBinding(widget) == spec
    assert widget._themeTokens()["radius"]["control"] == 2
    assert widget.calls == 1
    assert theme.setWidgetThemeOverridesForBinding(widget, {"radius": "wide"}) is False
    assert theme.widgetThemeOverridesForBinding(widget) == spec


def test_refresh_walks_the_subtree_and_survives_deleting_handlers(theme):
    root = QWidget()
    middle = QWidget(root)
    first = CountingWidget.make(theme, middle)
    doomed = CountingWidget.make(theme, middle)
    last = CountingWidget.make(theme, root)

    # A handler that deletes a sibling still waiting in the walk must not crash it.
    import shiboken6

    first.hook = lambda: shiboken6.delete(doomed)
    theme.refreshWidgetThemeForBinding(root)
    first.hook = None
    assert first.calls == 1
    assert last.calls == 1
    assert not shiboken6.isValid(doomed)


def test_refresh_refuses_none(theme):
    with pytest.raises(TypeError):
        theme.refreshWidgetThemeForBinding(None)


def test_token_map_shape(theme):
    tokens = theme.themeTokensForWidgetForBinding(None)
    assert sorted(tokens) == [
        "animation", "backdrop", "breakpoints", "colors", "elevation", "material", "radius", "spacing", "theme",
    ]
    assert len(tokens["colors"]) == 51
    assert len(tokens["spacing"]) == 11
    assert tokens["spacing"]["border"] == {"normal": 1, "focused": 2}
    assert isinstance(tokens["colors"]["textPrimary"], QColor)
    assert isinstance(tokens["colors"]["charts"], list)
    assert sorted(tokens["elevation"]) == ["high", "low", "medium", "none", "veryHigh"]
    assert tokens["theme"] == 0
    theme.setTheme(theme.velora.Theme.Dark)
    assert theme.themeTokensForWidgetForBinding(None)["theme"] == 1


@pytest.mark.parametrize("source", ["module", "widget"])
def test_token_map_easing_curves(theme, source):
    # Qt copies a Back curve with its amplitude back at 1.0; the map still reads the entrance curve's 0.5.
    tokens = (theme.themeTokensForWidgetForBinding(None) if source == "module"
              else theme.velora.VeloraWidget()._themeTokens())
    easing = tokens["animation"]["easing"]
    assert {name: curve.type() for name, curve in easing.items()} == {
        "standard": QEasingCurve.Type.InOutSine, "accelerate": QEasingCurve.Type.InCubic,
        "decelerate": QEasingCurve.Type.OutCubic, "entrance": QEasingCurve.Type.OutBack,
        "exit": QEasingCurve.Type.InQuint,
    }
    entrance = easing["entrance"]
    assert entrance.amplitude() == 0.5
    # Amplitude does not shape a Back curve: the overshoot and the values are the default curve's.
    assert entrance.overshoot() == pytest.approx(1.70158)
    assert entrance.valueForProgress(0.5) == QEasingCurve(QEasingCurve.Type.OutBack).valueForProgress(0.5)
    assert all(easing[name].amplitude() == 1.0 for name in ("standard", "accelerate", "decelerate", "exit"))


def test_plain_widget_takes_tokens_of_the_nearest_control(theme):
    control = theme.velora.VeloraWidget()
    control.setProperty("veloraThemeOverride", "Dark")
    inner = QWidget(control)
    assert theme.themeTokensForWidgetForBinding(inner)["theme"] == 1
    assert theme.themeTokensForWidgetForBinding(QWidget()) == theme.themeTokensForWidgetForBinding(None)


def test_velora_widget_fonts_and_default_repaint(theme):
    widget = theme.velora.VeloraWidget()
    assert widget._themeFont().pixelSize() == 14
    assert widget._themeFont(theme.FontRole.Display).pixelSize() == 68
    with pytest.raises(TypeError):
        widget._themeFont(3)
    widget._onThemeUpdated()  # native implementation: repaint only


def test_build_info(theme):
    info = theme.bindingBuildInfo()
    assert sorted(info) == [
        "architecture", "pyside6_version", "qt_compile_version", "qt_runtime_version",
        "shiboken6_generator_version", "shiboken6_version", "zuzezuza_version",
    ]
    assert info["zuzezuza_version"] == "1.9.2"
    import PySide6

    assert info["pyside6_version"] == PySide6.__version__
    assert info["qt_runtime_version"] == PySide6.QtCore.qVersion()


def test_initialize_resources_is_stable(theme):
    assert theme.initializeResources() is True
    assert theme.initializeResources() is True


@pytest.mark.parametrize(
    "call",
    [
        lambda z: z.setTheme(1),
        lambda z: z.setTheme(theme=z.velora.Theme.Dark),
        lambda z: z.themeUsesDarkAppearance("Dark"),
        lambda z: z.fontForRole(2),
        lambda z: z.setFontScale("big"),
        lambda z: z.themeTokensForWidgetForBinding(42),
        lambda z: z.themeRevision(1),
    ],
    ids=["int-theme", "keyword", "string-theme", "int-role", "string-scale", "non-widget", "extra-argument"],
)
def test_wrong_arguments_raise_type_error(theme, call):
    with pytest.raises(TypeError):
        call(theme)


@pytest.mark.parametrize("colour", [QColor("#ff0000"), "red", 0xFF0000])
def test_set_accent_colour_changes_light_and_dark(theme, colour):
    revision = theme.themeRevision()
    theme.setAccentColor(colour)
    assert theme.themeRevision() == revision + 1
    for name in ("Light", "Dark"):
        theme.setTheme(theme.velora.Theme[name])
        assert theme.accentColor() == QColor("#ff0000")
    theme.setTheme(theme.velora.Theme.HighContrast)
    assert theme.accentColor() != QColor("#ff0000")


def test_invalid_accent_changes_nothing(theme):
    revision = theme.themeRevision()
    theme.setAccentColor(QColor())
    assert theme.themeRevision() == revision


def test_global_overrides_validate_and_apply_once(theme):
    revision = theme.themeRevision()
    assert theme.applyThemeOverridesForBinding({"radius": "round"}) is False
    assert theme.themeRevision() == revision
    assert theme.applyThemeOverridesForBinding({"radius": {"control": 6}}) is True
    assert theme.applyThemeOverridesForBinding({"radius": {"control": 6}}) is False
    assert theme.themeTokensForWidgetForBinding(None)["radius"]["control"] == 6


def test_apply_user_theme_without_a_file_restores_defaults(theme, tmp_path, monkeypatch):
    from PySide6.QtCore import QStandardPaths

    QStandardPaths.setTestModeEnabled(True)
    monkeypatch.setenv("HOME", str(tmp_path))
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path / "data"))
    try:
        theme.setFontScale(2.0)
        theme.applyUserTheme()
        assert theme.fontScale() == 1.0
    finally:
        QStandardPaths.setTestModeEnabled(False)


def test_probe_inside_a_broadcast_keeps_the_walk_intact(theme):
    # Asking for the global token map creates and destroys a temporary theme client, i.e. changes the
    # set of registered elements while setTheme is walking it.
    class Probing(theme.velora.VeloraWidget):
        def __init__(self):
            super().__init__()
            self.calls = 0

        def _onThemeUpdated(self):
            self.calls += 1
            theme.themeTokensForWidgetForBinding(None)

    widgets = [Probing() for _ in range(20)]
    theme.setTheme(theme.velora.Theme.Dark)
    assert [w.calls for w in widgets] == [1] * 20


def test_prepare_high_dpi_after_the_application_only_warns(theme):
    from PySide6.QtCore import Qt
    from PySide6.QtGui import QGuiApplication

    before = QGuiApplication.highDpiScaleFactorRoundingPolicy()
    theme.prepareHighDpiApplication()
    assert QGuiApplication.highDpiScaleFactorRoundingPolicy() == before
    with pytest.raises(TypeError):
        theme.prepareHighDpiApplication(True)


@pytest.mark.parametrize("value,expected", [
    (0, "Light"), (1, "Dark"), (2, "HighContrast"), ("1", "Dark"), (" dark ", "Dark"),
    ("HIGHCONTRAST", "HighContrast"), ("Sepia", None), ("4294967297", None), (3, None), (-1, None),
    (2**32 + 1, None), (2**32 + 2, None), (-(2**32) + 1, None), (2**63 - 1, None), (-(2**63), None),
    (1.0, "Dark"), (4294967297.0, None),
], ids=repr)
def test_override_value_selects_a_theme_or_falls_through_to_the_parent(theme, value, expected):
    # The parent's override shows through where the child's value names no theme.
    fallback = "Light" if expected == "HighContrast" else "HighContrast"
    parent = QWidget()
    parent.setProperty("veloraThemeOverride", fallback)
    widget = CountingWidget.make(theme, parent)
    widget.setProperty("veloraThemeOverride", value)
    assert widget._effectiveTheme() == theme.velora.Theme[expected or fallback]


@pytest.mark.parametrize("name", ["Light", "Dark", "HighContrast"])
def test_override_given_as_an_enumeration_value_selects_it(theme, name):
    widget = CountingWidget.make(theme)
    widget.setProperty("veloraThemeOverride", theme.velora.Theme[name])
    assert widget._effectiveTheme() == theme.velora.Theme[name]
