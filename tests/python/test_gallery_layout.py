"""Gallery pages as the gallery's own window shows them: specimens on one line, fields and sparklines that
line up in columns."""
import importlib.util
import pathlib

import pytest
from PySide6.QtGui import QFontMetricsF
from PySide6.QtWidgets import QApplication

GALLERY = pathlib.Path(__file__).resolve().parents[2] / "examples" / "gallery.py"


@pytest.fixture(scope="module")
def gallery(qapp, zz):
    zz.initializeResources()
    found = importlib.util.spec_from_file_location("gallery", GALLERY)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    yield module
    zz.setTheme(zz.velora.Theme.Light)


@pytest.fixture
def shown(gallery):
    """Opens the gallery's window at a page and returns the page, laid out at the window's width."""
    windows = []

    def show(name):
        names = [page for page, _ in gallery.PAGES]
        window = gallery.GalleryWindow(names.index(name))
        window.show()
        QApplication.processEvents()
        windows.append(window)
        return window._stack.currentWidget().widget()

    yield show
    for window in windows:
        window.close()
        window.deleteLater()
    QApplication.processEvents()


def _left(widget, page):
    return widget.mapTo(page, widget.rect().topLeft()).x()


def test_every_specimen_of_the_type_ramp_stands_whole_on_one_line(zz, shown):
    page = shown("typography")
    ramp = [role.name for role in zz.FontRole]
    specimens = [label for label in page.findChildren(zz.velora.Label) if label.text().split(" ")[0] in ramp]
    assert len(specimens) == len(ramp)
    for label in specimens:
        metrics = QFontMetricsF(label.font())
        # A second line (a word wrapped off the end) or a cut end both show here.
        assert label.height() < 2 * metrics.lineSpacing(), label.text()
        assert label.contentsRect().width() >= metrics.horizontalAdvance(label.text()), label.text()


def test_line_edits_stand_in_two_columns(zz, shown):
    page = shown("textfields")
    edits = [edit for edit in page.findChildren(zz.velora.LineEdit) if type(edit) is zz.velora.LineEdit]
    rows = {}
    for edit in edits:
        rows.setdefault(edit.mapTo(page, edit.rect().bottomLeft()).y(), []).append(edit)
    assert len(rows) == 3
    columns = list(zip(*(sorted(row, key=lambda edit: _left(edit, page)) for row in rows.values())))
    for column in columns:
        assert len({_left(edit, page) for edit in column}) == 1, [edit.text() for edit in column]


def test_sparklines_start_together(zz, shown):
    page = shown("charts")
    sparks = page.findChildren(zz.velora.Sparkline)
    assert len(sparks) == 2
    assert _left(sparks[0], page) == _left(sparks[1], page)
