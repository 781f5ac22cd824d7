"""Timeline from Python: keyword construction, enums, a model filled with the data roles and kept alive,
the animation switch, subclassing, and the list view's withheld members."""
import enum
import gc

from PySide6.QtCore import QAbstractAnimation, QVariantAnimation
from PySide6.QtGui import QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QApplication, QListView

from conftest import run_python


def _events(v, rows):
    model = QStandardItemModel()
    for title, timestamp, description, status in rows:
        item = QStandardItem(title)
        item.setData(timestamp, v.Timeline.DataRole.TimestampRole)
        item.setData(description, v.Timeline.DataRole.DescriptionRole)
        item.setData(int(status), v.Timeline.DataRole.StatusRole)
        model.appendRow(item)
    return model


def test_exposure_enums_and_withheld_members(zz, qapp):
    v = zz.velora
    T = v.Timeline
    assert T.__mro__[1] is v.ListView
    assert issubclass(T, QListView)
    for enumeration in (T.NodeAlignment, T.Status, T.DataRole):
        assert issubclass(enumeration, enum.IntEnum)
    assert [(m.name, int(m)) for m in T.NodeAlignment] == [("Leading", 0), ("Trailing", 1), ("Alternate", 2)]
    assert [(m.name, int(m)) for m in T.Status] == [
        ("Neutral", 0), ("Active", 1), ("Success", 2), ("Warning", 3), ("Error", 4)]
    assert [(m.name, int(m)) for m in T.DataRole] == [
        ("DescriptionRole", 257), ("TimestampRole", 258), ("StatusRole", 259)]
    for withheld in ("verticalVeloraScrollBar", "horizontalVeloraScrollBar", "setSectionKeyFunction"):
        assert not hasattr(T, withheld)
    # The name reaches QAbstractItemView's own method: the timeline selects nothing.
    assert T().selectionMode() == QListView.SelectionMode.NoSelection


def test_keywords_model_from_python_and_accessible_rows(zzr, window):
    v = zzr.velora
    S = v.Timeline.Status
    timeline = v.Timeline(window, nodeAlignment=v.Timeline.NodeAlignment.Alternate, animationEnabled=False)
    assert timeline.nodeAlignment() == v.Timeline.NodeAlignment.Alternate
    assert not timeline.isAnimationEnabled()
    timeline.setModel(_events(v, [
        ("Ordered", "Mon 09:12", "Payment received", S.Success),
        ("Shipped", "Tue 14:03", "Left the depot", S.Warning),
        ("Delivered", "", "", S.Neutral),
    ]))
    # The timeline keeps the model alive.
    gc.collect()
    timeline.resize(420, 400)
    timeline.show()
    QApplication.processEvents()
    model = timeline.model()
    assert model.rowCount() == 3
    assert model.index(1, 0).data(v.Timeline.DataRole.StatusRole) == 3
    first = timeline.visualRect(model.index(0, 0))
    assert first.height() > 48
    assert timeline.visualRect(model.index(2, 0)).height() == 48

    from PySide6.QtGui import QAccessible
    iface = QAccessible.queryAccessibleInterface(timeline)
    assert iface.childCount() == 3
    row = iface.child(1)
    assert row.text(QAccessible.Text.Name) == "Shipped"
    assert row.text(QAccessible.Text.Description) == "Tue 14:03; Left the depot; Warning"

    alignments = []
    timeline.nodeAlignmentChanged.connect(alignments.append)
    timeline.setProperty("nodeAlignment", 1)
    assert alignments == [v.Timeline.NodeAlignment.Trailing]
    timeline.setNodeAlignment(v.Timeline.NodeAlignment.Trailing)
    assert len(alignments) == 1
    timeline.setModel(None)
    assert iface.childCount() == 0


def test_animation_enabled_round_trip(zz, qapp):
    timeline = zz.velora.Timeline()
    seen = []
    timeline.animationEnabledChanged.connect(seen.append)
    timeline.setAnimationEnabled(False)
    timeline.setAnimationEnabled(False)
    timeline.setProperty("animationEnabled", True)
    assert seen == [False, True]
    assert timeline.property("animationEnabled") is True


def test_subclass_theme_hook_and_status_fade(zzr, window):
    v = zzr.velora

    class Feed(v.Timeline):
        def __init__(self, parent):
            super().__init__(parent)
            self.themes = []

        def onThemeUpdated(self):
            self.themes.append(zzr.currentTheme())
            super().onThemeUpdated()

    feed = Feed(window)
    model = _events(v, [("Build started", "12:00", "", v.Timeline.Status.Active)])
    feed.setModel(model)
    feed.resize(300, 200)
    feed.show()
    QApplication.processEvents()
    zzr.setTheme(v.Theme.Dark)
    assert feed.themes and feed.themes[-1] == v.Theme.Dark
    # A subclass still fades its painted nodes through the native delegate.
    feed.viewport().repaint()
    model.setData(model.index(0, 0), int(v.Timeline.Status.Error), v.Timeline.DataRole.StatusRole)
    fades = feed.findChildren(QVariantAnimation, "timelineMarkerTransition")
    assert len(fades) == 1
    assert fades[0].state() == QAbstractAnimation.State.Running
    assert fades[0].endValue() == zzr.themeTokensForWidgetForBinding(feed)["colors"]["systemCritical"]


def test_signature_names_the_keyword_properties():
    result = run_python(
        "from PySide6 import QtWidgets\nimport _zuzezuza as zz\n"
        "from shibokensupport.signature import get_signature\n"
        "app = QtWidgets.QApplication([])\n"
        "print(get_signature(zz.velora.Timeline))\n"
        "try:\n    zz.velora.Timeline().setNodeAlignment('x')\nexcept TypeError:\n    print('refused')"
    )
    assert result.returncode == 0, result.stderr
    assert "UNRECOGNIZED" not in result.stderr
    assert "nodeAlignment: Optional[_zuzezuza.velora.Timeline.NodeAlignment] = None" in result.stdout
    assert "animationEnabled: Optional[bool] = None" in result.stdout
    assert result.stdout.split()[-1] == "refused"
