"""Card, Divider and Field from Python: keywords, enumerations, signals, subclassing and editor ownership."""
import enum
import gc

import shiboken6
from PySide6.QtCore import QEvent, QPoint, QSize, Qt
from PySide6.QtGui import QColor, QImage, QRegion
from PySide6.QtWidgets import QApplication, QFrame, QLineEdit, QWidget

from conftest import run_python


def _flush_deletes():
    QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)


def test_bases_and_enumerations(zz):
    v = zz.velora
    assert v.Card.__mro__[1] is QFrame
    assert v.Divider.__mro__[1] is QWidget
    assert v.Field.__mro__[1] is QWidget
    assert issubclass(v.Card.Appearance, enum.IntEnum)
    assert [(e.name, int(e)) for e in v.Card.Appearance] == [("Layer", 0), ("LayerAlt", 1), ("Canvas", 2)]
    assert [(e.name, int(e)) for e in v.Field.ValidationState] == [
        ("None_", 0), ("Error", 1), ("Warning", 2), ("Success", 3)]
    assert "_setEditorWithOwnership" in vars(v.Field)
    assert "onThemeUpdated" not in vars(v.Field)


def test_card_keywords_and_published_surface(zzr, qapp):
    card = zzr.velora.Card(appearance=zzr.velora.Card.Appearance.Canvas, borderVisible=False)
    assert card.appearance() == zzr.velora.Card.Appearance.Canvas
    assert not card.isBorderVisible()
    surface = card.property("veloraSurfaceColor")
    assert isinstance(surface, QColor) and surface == card.surfaceColor()
    seen = []
    card.appearanceChanged.connect(seen.append)
    card.setAppearance(zzr.velora.Card.Appearance.LayerAlt)
    card.setAppearance(zzr.velora.Card.Appearance.LayerAlt)
    assert seen == [zzr.velora.Card.Appearance.LayerAlt]
    assert card.property("veloraSurfaceColor") == card.surfaceColor()


def test_card_subclass_paints_through_the_base(zzr, qapp):
    class Badge(zzr.velora.Card):
        def __init__(self):
            super().__init__()
            self.paints = 0

        def paintEvent(self, event):
            self.paints += 1
            super().paintEvent(event)

    badge = Badge()
    badge.resize(40, 30)
    image = QImage(badge.size(), QImage.Format.Format_ARGB32_Premultiplied)
    image.fill(Qt.GlobalColor.transparent)
    badge.render(image, QPoint(), QRegion(), QWidget.RenderFlag(0))
    assert badge.paints == 1
    assert image.pixelColor(20, 15) == badge.surfaceColor()


def test_divider_reserves_whole_pixels(zzr, qapp):
    divider = zzr.velora.Divider(thickness=2.5, leadingInset=-4)
    assert divider.sizeHint() == QSize(16, 3)
    assert divider.leadingInset() == 0
    vertical = zzr.velora.Divider(Qt.Orientation.Vertical, thickness=float("inf"))
    assert vertical.thickness() == 16384.0
    assert vertical.sizeHint() == QSize(16384, 16)


def test_field_lends_its_caption_to_an_unnamed_editor(zzr, qapp):
    field = zzr.velora.Field(labelText="Name", required=True)
    edit = QLineEdit()
    assert field.setEditor(edit)
    assert field.editor() is edit
    assert edit.accessibleName() == "Name"
    field.setLabelText("Full name")
    assert edit.accessibleName() == "Full name"
    field.releaseEditor()
    assert edit.accessibleName() == ""
    assert edit.parent() is None


def test_validation_state_round_trip(zzr, qapp):
    states = []
    field = zzr.velora.Field(validationMessage="Required", validationStateChanged=states.append)
    field.setValidationState(zzr.velora.Field.ValidationState.Error)
    field.setProperty("validationState", zzr.velora.Field.ValidationState.Error)
    field.setValidationState(zzr.velora.Field.ValidationState.None_)
    assert states == [zzr.velora.Field.ValidationState.Error, zzr.velora.Field.ValidationState.None_]
    assert field.validationState() == zzr.velora.Field.ValidationState.None_


def test_owned_editor_goes_with_the_field(zz, qapp):
    field = zz.velora.Field()
    assert field._setEditorWithOwnership(QLineEdit(), zz.velora.WidgetOwnership.Owned)
    gc.collect()
    editor = field.editor()
    assert editor is not None and shiboken6.isValid(editor)
    assert field.editorOwnership() == zz.velora.WidgetOwnership.Owned
    field.deleteLater()
    del field
    _flush_deletes()
    assert not shiboken6.isValid(editor)


def test_taken_editor_belongs_to_python(zz, qapp):
    field = zz.velora.Field()
    field._setEditorWithOwnership(QLineEdit(), zz.velora.WidgetOwnership.Owned)
    taken = field.takeEditor()
    assert taken is not None and field.editor() is None
    assert field.takeEditor() is None
    field.deleteLater()
    del field
    _flush_deletes()
    assert shiboken6.isValid(taken)
    assert taken.parent() is None


def test_field_subclass_keeps_native_theme_handling(zzr, qapp):
    class Row(zzr.velora.Field):
        pass

    row = Row(labelText="Email")
    row.setValidationMessage("Taken")
    row.setValidationState(zzr.velora.Field.ValidationState.Warning)
    zzr.setTheme(zzr.velora.Theme.Dark)
    zzr.setTheme(zzr.velora.Theme.Light)
    assert row.accessibleName() == "Email"
    assert row.accessibleDescription() == "Taken"


def test_signatures_resolve_without_warnings():
    result = run_python(
        "from PySide6 import QtWidgets\nimport _zuzezuza as zz\n"
        "app = QtWidgets.QApplication([])\n"
        "field = zz.velora.Field()\ncard = zz.velora.Card()\n"
        "try:\n    field._setEditorWithOwnership(1, 2)\nexcept TypeError:\n    print('ok')\n"
        "try:\n    card.setAppearance('x')\nexcept TypeError:\n    print('ok')\n"
        "try:\n    field.setValidationState('x')\nexcept TypeError:\n    print('ok')"
    )
    assert result.returncode == 0, result.stderr
    assert "UNRECOGNIZED" not in result.stderr
    assert result.stdout.split() == ["ok", "ok", "ok"]


def test_card_and_divider_subclasses_hook_the_theme(zzr, qapp):
    class Surface(zzr.velora.Card):
        def __init__(self):
            super().__init__()
            self.updates = 0

        def onThemeUpdated(self):
            self.updates += 1
            super().onThemeUpdated()

    class Rule(zzr.velora.Divider):
        def __init__(self):
            super().__init__()
            self.updates = 0

        def onThemeUpdated(self):
            self.updates += 1
            super().onThemeUpdated()

    surface, rule = Surface(), Rule()
    light = surface.surfaceColor()
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert surface.updates >= 1 and rule.updates >= 1
    # The base still publishes the new theme's colour.
    assert surface.property("veloraSurfaceColor") == surface.surfaceColor() != light
    assert rule.resolvedColor() == zzr.themeTokensForWidgetForBinding(rule)["colors"]["strokeDivider"]
