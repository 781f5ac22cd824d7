"""Expander and Accordion from Python: keywords, ownership methods, signals and subclassing."""
import enum
import gc

import pytest
import shiboken6
from PySide6.QtCore import QEvent, QSize
from PySide6.QtWidgets import QApplication, QLabel, QWidget


def _flush_deletes():
    QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)


class TallLabel(QLabel):
    """A label whose natural height is 200 px, measured through a Python override."""

    def sizeHint(self):
        return QSize(160, 200)


def test_bases_and_exposed_members(zz):
    v = zz.velora
    assert v.Expander.__mro__[1] is v.Card
    assert v.Accordion.__mro__[1] is QWidget
    assert issubclass(v.Accordion.ExpansionMode, enum.IntEnum)
    assert [(e.name, int(e)) for e in v.Accordion.ExpansionMode] == [("Single", 0), ("Multiple", 1)]
    for kept in ("setContentWidget", "_setContentWidgetWithOwnership", "takeContentWidget", "onThemeUpdated"):
        assert hasattr(v.Expander, kept), kept
    for kept in ("_addItemWithOwnership", "_insertItemWithOwnership", "removeItem", "takeItem", "itemAt",
                 "indexOf", "itemOwnershipAt", "onThemeUpdated"):
        assert hasattr(v.Accordion, kept), kept
    for withheld in ("addItem", "insertItem"):
        assert not hasattr(v.Accordion, withheld), withheld


def test_expander_by_keyword_reaches_its_full_height(zzr, qapp):
    v = zzr.velora
    expander = v.Expander(headerText="Advanced", animationEnabled=False)
    assert expander.headerText() == "Advanced" and not expander.isAnimationEnabled()
    assert expander.height() == 44
    # The label is only referenced by the expander now; it must not be collected.
    assert expander.setContentWidget(TallLabel("Details"))
    gc.collect()
    heights = []
    finished = []
    expander.layoutHeightChanged.connect(heights.append)
    expander.expansionTransitionFinished.connect(finished.append)
    expander.setExpanded(True)
    assert expander.height() == 245
    assert heights[-1] == 245 and finished == [True]
    assert expander.property("expanded") is True
    assert expander.contentOwnership() == v.WidgetOwnership.Borrowed


def test_refused_ancestors_are_not_kept(zzr, qapp):
    # A refused ancestor kept by the child would form a reference cycle that the collector then tears
    # down in the wrong order.
    v = zzr.velora
    parent = QWidget()
    expander = v.Expander(parent)
    assert not expander._setContentWidgetWithOwnership(parent, v.WidgetOwnership.Owned)
    assert not expander.setContentWidget(parent)
    assert expander.contentWidget() is None
    holder = v.Expander()
    accordion = v.Accordion(holder)
    assert not accordion._addItemWithOwnership(holder, v.WidgetOwnership.Owned)
    assert not accordion._insertItemWithOwnership(0, holder, v.WidgetOwnership.Borrowed)
    assert accordion.count() == 0
    del parent, expander, holder, accordion
    gc.collect()


def test_taken_content_belongs_to_python(zz, qapp):
    v = zz.velora
    expander = v.Expander()
    assert expander._setContentWidgetWithOwnership(QLabel("owned"), v.WidgetOwnership.Owned)
    gc.collect()
    content = expander.contentWidget()
    assert content is not None and shiboken6.isValid(content)
    taken = expander.takeContentWidget()
    assert taken is content and expander.contentWidget() is None
    assert expander.contentOwnership() == v.WidgetOwnership.Borrowed
    expander.deleteLater()
    del expander
    _flush_deletes()
    assert shiboken6.isValid(taken) and taken.parent() is None


def test_single_mode_reports_collapses_before_the_expansion(zzr, qapp):
    v = zzr.velora
    accordion = v.Accordion(expansionMode=v.Accordion.ExpansionMode.Single)
    for name in ("One", "Two", "Three"):
        assert accordion._addItemWithOwnership(v.Expander(headerText=name, animationEnabled=False),
                                               v.WidgetOwnership.Owned)
    gc.collect()
    assert accordion.count() == 3
    assert accordion.itemAt(1).headerText() == "Two"
    assert accordion.itemOwnershipAt(1) == v.WidgetOwnership.Owned

    seen = []
    accordion.itemExpansionChanged.connect(lambda index, expanded: seen.append((index, expanded)))
    accordion.itemAt(0).setExpanded(True)
    accordion.itemAt(2).setExpanded(True)
    assert seen == [(0, True), (0, False), (2, True)]
    assert [accordion.itemAt(i).isExpanded() for i in range(3)] == [False, False, True]


def test_taken_item_belongs_to_python(zz, qapp):
    v = zz.velora
    accordion = v.Accordion()
    counts = []
    accordion.countChanged.connect(counts.append)
    assert accordion._insertItemWithOwnership(0, v.Expander(headerText="A"), v.WidgetOwnership.Owned)
    assert accordion._insertItemWithOwnership(0, v.Expander(headerText="B"), v.WidgetOwnership.Owned)
    taken = accordion.takeItem(1)
    assert taken.headerText() == "A" and taken.parent() is None and taken.isHidden()
    assert accordion.removeItem(0) and not accordion.removeItem(0)
    assert accordion.takeItem(0) is None
    assert counts == [1, 2, 1, 0]
    accordion.deleteLater()
    del accordion
    _flush_deletes()
    gc.collect()
    assert shiboken6.isValid(taken)


@pytest.mark.parametrize("name", ["Expander", "Accordion"])
def test_subclass_hooks_theme_updates(zzr, qapp, name):
    calls = []

    class Themed(getattr(zzr.velora, name)):
        def onThemeUpdated(self):
            calls.append(zzr.currentTheme())
            super().onThemeUpdated()

    widget = Themed()
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert calls and calls[-1] == zzr.velora.Theme.Dark
    if name == "Expander":
        assert widget.property("veloraSurfaceColor") == widget.surfaceColor()
