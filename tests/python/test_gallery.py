"""The gallery renders every page in every theme (a page builder that breaks shows up here first)."""
import os
import pathlib
import re
import signal
import subprocess
import sys
import time

import pytest

GALLERY = pathlib.Path(__file__).resolve().parents[2] / "examples" / "gallery.py"


def test_every_page_renders_in_every_theme(tmp_path):
    # Without a display or a platform of the caller's: screenshots render offscreen by themselves.
    env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY")}
    # A sanitized build renders some five times slower.
    limit = 1500 if os.environ.get("ZUZEZUZA_SANITIZED") else 300
    result = subprocess.run([sys.executable, str(GALLERY), "--screenshot", str(tmp_path)], capture_output=True,
                            text=True, env=env, timeout=limit)
    assert result.returncode == 0, result.stderr[-2000:]
    # The offscreen platform's notice for every window with a size limit said nothing of use.
    assert "propagateSizeHints" not in result.stderr, result.stderr[-2000:]
    shots = sorted(p.name for p in tmp_path.glob("*.png"))
    assert result.stdout == f"gallery: wrote {len(shots)} screenshots to {tmp_path}\n"
    pages = {name.rsplit("-", 1)[0] for name in shots}
    assert len(shots) == 3 * len(pages)
    declared = re.findall(r'^@page\("([^"]+)"\)', GALLERY.read_text(), re.MULTILINE)
    assert declared
    for page in declared:
        for theme in ("Light", "Dark", "HighContrast"):
            assert f"{page}-{theme}.png" in shots


# Every page rendered as the screenshots render it, at text size 200 % in the three themes, and what of
# its text is cut: the inspector's clipped-text findings (labels on one line), and every label that wraps
# but was given less height than its lines need. The inspector page's form is flawed on purpose.
_CLIPPED_TEXT = """
import importlib.util
import sys
from PySide6.QtCore import Qt
from PySide6.QtWidgets import QApplication, QLabel, QWidget
import _zuzezuza as zz
zz.prepareHighDpiApplication()
app = QApplication([])
zz.initializeResources()
direction = sys.argv[2]
if direction == "application":
    app.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
found = importlib.util.spec_from_file_location("gallery", sys.argv[1])
gallery = importlib.util.module_from_spec(found)
found.loader.exec_module(gallery)
zz.setFontScale(2.0)
for name, builder in gallery.PAGES:
    for theme in gallery.THEMES:
        page = gallery.build_page(builder, theme)
        if direction == "window":
            page.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
        page.adjustSize()
        page.resize(max(page.sizeHint().width(), 1000), max(page.sizeHint().height(), 200))
        page.show()
        for _ in range(3):
            app.processEvents()
        flawed = page.findChild(QWidget, "flawedForm")
        report = zz.inspectWidgetForBinding(page, 1, 1, 1, True, False, False, False, False, False, False)
        for finding in report["findings"]:
            if "flawedForm" not in finding["path"]:
                print(name, theme, finding["path"], repr(finding["details"]["text"][:40]))
        for label in page.findChildren(QLabel):
            if (label.isVisible() and label.wordWrap() and label.text() and not (flawed and flawed.isAncestorOf(label))
                    and label.height() < label.heightForWidth(label.width())):
                print(name, theme, "wrapped", repr(label.text()[:40]), label.height(), label.heightForWidth(label.width()))
        page.close()
        page.deleteLater()
        app.processEvents()
"""


@pytest.mark.parametrize("direction", ["none", "application", "window"])
def test_every_page_holds_its_texts_whole_at_200_percent(direction):
    # Fixed sizes made for text at 100 % cut cards, panes, grids and tips short at 200 %. The pages size
    # by what their content asks, left to right, right to left and in a right-to-left window alike.
    limit = 1500 if os.environ.get("ZUZEZUZA_SANITIZED") else 300
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([sys.executable, "-c", _CLIPPED_TEXT, str(GALLERY), direction], capture_output=True,
                            text=True, env=env, timeout=limit)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout == "", result.stdout


def test_switches_and_ratings_are_named_as_an_application_names_them(zzr):
    # Their visible texts describe the state or the value; the name is the application's to give.
    import importlib.util

    found = importlib.util.spec_from_file_location("gallery", GALLERY)
    gallery = importlib.util.module_from_spec(found)
    found.loader.exec_module(gallery)
    page = gallery.toggles_page()
    controls = page.findChildren(zzr.velora.ToggleSwitch) + page.findChildren(zzr.velora.RatingControl)
    assert len(controls) == 9
    names = [control.accessibleName() for control in controls]
    assert all(names) and len(set(names)) == len(names), names
    page.deleteLater()


# A fresh interpreter with the module's resources and the gallery loaded as `gallery`.
_WITH_GALLERY = f"""
import importlib.util
from PySide6.QtWidgets import QApplication, QLabel
import _zuzezuza as zz
app = QApplication([])
zz.initializeResources()
found = importlib.util.spec_from_file_location("gallery", {str(GALLERY)!r})
gallery = importlib.util.module_from_spec(found)
found.loader.exec_module(gallery)

def each_page(theme):
    # Every page built in the theme, as (name, page); each is deleted once the next is asked for.
    for name, builder in gallery.PAGES:
        page = gallery.build_page(builder, theme)
        yield name, page
        page.deleteLater()
        app.processEvents()
"""


def test_page_texts_are_set_in_the_library_type_ramp():
    # A caption in the platform font beside controls in the embedded UI font shows two typefaces.
    from conftest import run_python

    code = _WITH_GALLERY + f"""
families = {{zz.fontForRole(role).family() for role in zz.FontRole}} | {{"ZuzezuZa Icons"}}
for name, page in each_page("Light"):
    for label in page.findChildren(QLabel):
        if label.text() and label.font().family() not in families:
            print(name, repr(label.text()[:40]), label.font().family())
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout == ""


def test_every_menu_in_the_gallery_is_the_library_own():
    # A plain QMenu shows Qt's white menu with small text in every theme; the menus the pages give their
    # buttons are the library's, themed and on its type ramp.
    from conftest import run_python

    code = _WITH_GALLERY + """
from PySide6.QtWidgets import QMenu
for name, page in each_page("Dark"):
    for menu in page.findChildren(QMenu):
        if not isinstance(menu, zz.velora.VeloraMenu):
            print(name, repr(menu.title()))
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout == ""


def test_every_tip_in_the_gallery_is_the_library_own():
    # A plain toolTip() shows Qt's own pale square tip in every theme; the gallery is what applications
    # copy, so every tip it gives a widget is a themed one, attached to the widget it describes. Widgets
    # that the library's controls build for themselves are theirs, and the inspector's flawed form is
    # plain Qt on purpose.
    from conftest import run_python

    code = _WITH_GALLERY + """
import shiboken6
from PySide6.QtWidgets import QWidget
for name, page in each_page("Dark"):
    app.processEvents()
    flawed = page.findChild(QWidget, "flawedForm")
    for widget in [page] + page.findChildren(QWidget):
        if not widget.toolTip() or not shiboken6.createdByPython(widget):
            continue
        if flawed is not None and flawed.isAncestorOf(widget):
            continue
        attached = [child for child in widget.findChildren(zz.velora.ToolTip, "VeloraAttachedToolTip")
                    if child.parent() is widget]
        if not attached or attached[0].text() != widget.toolTip():
            print(name, type(widget).__name__, repr(widget.toolTip()))
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout == ""


def test_the_focused_cell_grid_shows_its_focus_ring():
    # The page focuses its grid for the caption "Focused cell"; focus that came by no key press shows
    # no ring, so the picture showed none. A pointer press elsewhere takes the ring away: what changes
    # then, at a contrast that can be seen, is the ring.
    from conftest import run_python

    code = _WITH_GALLERY + """
from PySide6.QtCore import QEvent, QPointF, Qt
from PySide6.QtGui import QMouseEvent

def seen_changes(before, after):
    def luminance(colour):
        def linear(v):
            return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF())
    count = 0
    for y in range(before.height()):
        for x in range(before.width()):
            a, b = before.pixelColor(x, y), after.pixelColor(x, y)
            if a != b:
                la, lb = luminance(a), luminance(b)
                count += (max(la, lb) + 0.05) / (min(la, lb) + 0.05) >= 3.0
    return count

for theme in gallery.THEMES:
    page = gallery.build_page(gallery.datagrid_page, theme)
    page.resize(page.sizeHint())
    for _ in range(5):
        app.processEvents()
    caption = next(label for label in page.findChildren(zz.velora.Label)
                   if label.text() == "Focused cell, item selection")
    grid = caption.parentWidget().findChild(zz.velora.DataGrid)
    focused = grid.hasFocus()
    ringed = grid.grab().toImage()
    at = QPointF(2, 2)
    for kind, held in ((QEvent.Type.MouseButtonPress, Qt.MouseButton.LeftButton),
                       (QEvent.Type.MouseButtonRelease, Qt.MouseButton.NoButton)):
        app.sendEvent(page, QMouseEvent(kind, at, page.mapToGlobal(at), Qt.MouseButton.LeftButton, held,
                                        Qt.KeyboardModifier.NoModifier))
    app.processEvents()
    print(theme, focused, seen_changes(grid.grab().toImage(), ringed))
    page.close()
    page.deleteLater()
    app.processEvents()
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    rows = [line.split() for line in result.stdout.splitlines()]
    assert [row[:2] for row in rows] == [[theme, "True"] for theme in ("Light", "Dark", "HighContrast")], rows
    for theme, _, changed in rows:
        # The ring round a cell of 150 x 36 px changes several hundred pixels.
        assert int(changed) >= 400, (theme, changed)


def test_the_expanded_command_bar_flyout_keeps_clear_of_the_page_edges():
    # The page is rendered as its own window, whose edges clamp the flyout: centred under a button at
    # the page's left the card ran into the left edge and lost its shadow there.
    from conftest import run_python

    code = _WITH_GALLERY + f"""
for theme in gallery.THEMES:
    page = gallery.build_page(gallery.command_bar_flyout_page, theme)
    page.adjustSize()
    page.resize(max(page.sizeHint().width(), 640), max(page.sizeHint().height(), 200))
    app.processEvents()
    for flyout in page.findChildren(zz.velora.CommandBarFlyout):
        card = flyout.geometry().adjusted(16, 16, -16, -16)
        print(theme, flyout.showMode().name, card.left(), page.width() - 1 - card.right())
    page.deleteLater()
    app.processEvents()
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    rows = [line.split() for line in result.stdout.splitlines()]
    assert len(rows) == 6, result.stdout
    for theme, mode, left, right in rows:
        assert int(left) >= 16 and int(right) >= 16, (theme, mode, left, right)


def test_theme_and_accent_changes_leave_no_pages_behind():
    # Each change used to keep every page built before it alive beside the new ones.
    from conftest import run_python

    code = _WITH_GALLERY + """
from PySide6.QtCore import QCoreApplication, QEvent
names = [name for name, _ in gallery.PAGES]
window = gallery.GalleryWindow(names.index("typography"))
window.show()

def settled():
    for _ in range(3):
        app.processEvents()
        QCoreApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)
    return len(QApplication.allWidgets())

counts = [settled()]
for theme in ("Dark", "HighContrast", "Light", "Dark"):
    window._theme.setCurrentText(theme)
    counts.append(settled())
for accent in ("Orange", "System default"):
    window._accent.setCurrentText(accent)
    counts.append(settled())
print(*counts)
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    counts = [int(word) for word in result.stdout.split()]
    assert len(counts) == 7 and len(set(counts)) == 1, counts


def test_the_window_frame_is_the_library_own():
    # The choices and the page tabs beside the library's controls were drawn in Qt's plain style.
    from conftest import run_python

    code = _WITH_GALLERY + """
from PySide6.QtWidgets import QComboBox, QScrollArea, QTabBar, QTabWidget, QWidget
window = gallery.GalleryWindow()
v = zz.velora
frame = [w for w in window.findChildren(QWidget) if not window._stack.isAncestorOf(w)]
plain = [type(w).__name__ for w in frame if type(w) in (QComboBox, QScrollArea, QTabBar, QTabWidget)]
print(len(window.findChildren(v.ComboBox)), len(window.findChildren(v.TabView)), len(plain))
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.split() == ["3", "1", "0"], result.stdout


def test_the_typography_page_fits_the_default_window():
    # The larger roles of the ramp ran past the window's right edge.
    from conftest import run_python

    code = _WITH_GALLERY + """
names = [name for name, _ in gallery.PAGES]
window = gallery.GalleryWindow(names.index("typography"))
window.show()
for _ in range(3):
    app.processEvents()
scroll = window.findChildren(zz.velora.ScrollView)[0]
page = scroll.widget()
print(scroll.horizontalScrollBar().maximum())
for label in page.findChildren(QLabel):
    print(label.geometry().right() < scroll.viewport().width(), label.height() >= label.heightForWidth(label.width()))
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    lines = result.stdout.split("\n")
    assert lines[0] == "0", result.stdout
    assert len(lines) > 9 and set(lines[1:-1]) == {"True True"}, result.stdout


def test_an_unknown_page_lists_the_pages():
    result = subprocess.run([sys.executable, str(GALLERY), "--page", "nosuch"], capture_output=True, text=True,
                            timeout=120)
    assert result.returncode == 2
    said = result.stderr.strip()
    assert said.startswith("gallery: no page named 'nosuch'; the pages are: typography, "), said
    declared = re.findall(r'^@page\("([^"]+)"\)', GALLERY.read_text(), re.MULTILINE)
    assert said.endswith(", ".join(declared[-2:])), said


@pytest.fixture
def x_display():
    """A private X server, ended by the test. Without -noreset the server resets whenever its last client
    leaves (each xdotool look-up below), and the gallery connecting during that reset is refused."""
    import shutil

    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        pytest.skip("needs Xvfb and xdotool")
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset", "-screen",
                               "0", "1280x800x24"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        assert number, "Xvfb did not report its display"
        yield f":{number}"
    finally:
        server.terminate()
        server.wait(timeout=30)


def test_ctrl_c_ends_the_gallery_window(x_display):
    env = {k: v for k, v in os.environ.items() if k != "QT_QPA_PLATFORM"}
    env["DISPLAY"] = x_display
    gallery = subprocess.Popen([sys.executable, str(GALLERY)], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    try:
        # The window is mapped once the event loop runs: that is when Ctrl+C used to go unheard.
        deadline = time.monotonic() + 240
        while gallery.poll() is None and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "ZuzezuZa gallery"],
                                   env=env, capture_output=True, text=True)
            if found.stdout.strip():
                break
            time.sleep(0.1)
        assert gallery.poll() is None, gallery.communicate()[1][-2000:]
        assert found.stdout.strip(), "the gallery's window never showed"
        gallery.send_signal(signal.SIGINT)
        gallery.wait(timeout=20)
        assert gallery.returncode == -signal.SIGINT, gallery.communicate()[1][-2000:]
    finally:
        if gallery.poll() is None:
            gallery.kill()
            gallery.wait()


def test_the_notice_filter_drops_only_the_size_hint_notice():
    from conftest import run_python

    code = _WITH_GALLERY + """
from PySide6.QtCore import qWarning
gallery.quiet_platform_notices()
qWarning("This plugin does not support propagateSizeHints()")
qWarning("a warning that matters")
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stderr.strip().splitlines() == ["a warning that matters"], result.stderr


@pytest.fixture(scope="module")
def gallery(qapp):
    import importlib.util

    found = importlib.util.spec_from_file_location("gallery_recipes", GALLERY)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


@pytest.fixture
def shown(qapp):
    """Shows a widget as a window for the test, and deletes it afterwards."""
    from PySide6.QtWidgets import QApplication

    widgets = []

    def show(widget, width, height):
        widget.resize(width, height)
        widget.show()
        QApplication.processEvents()
        widgets.append(widget)
        return widget

    yield show
    for widget in widgets:
        widget.close()
        widget.deleteLater()
    QApplication.processEvents()


def _click(widget, position=None):
    from PySide6.QtCore import QEvent, QPointF, Qt
    from PySide6.QtGui import QMouseEvent
    from PySide6.QtWidgets import QApplication

    local = QPointF(position if position is not None else widget.rect().center())
    for kind, buttons in ((QEvent.Type.MouseButtonPress, Qt.MouseButton.LeftButton),
                          (QEvent.Type.MouseButtonRelease, Qt.MouseButton.NoButton)):
        QApplication.sendEvent(widget, QMouseEvent(kind, local, widget.mapToGlobal(local), Qt.MouseButton.LeftButton,
                                                   buttons, Qt.KeyboardModifier.NoModifier))


def _key(widget, key, modifiers=None):
    from PySide6.QtCore import QEvent, Qt
    from PySide6.QtGui import QKeyEvent
    from PySide6.QtWidgets import QApplication

    modifiers = modifiers or Qt.KeyboardModifier.NoModifier
    for kind in (QEvent.Type.KeyPress, QEvent.Type.KeyRelease):
        QApplication.sendEvent(widget, QKeyEvent(kind, key, modifiers))


@pytest.mark.parametrize("mode", ["Left", "LeftCompact", "LeftMinimal", "Top"])
def test_navigation_recipe_shows_the_chosen_place_and_goes_back(zzr, gallery, shown, mode):
    from PySide6.QtWidgets import QLabel

    v = zzr.velora
    Mode = v.NavigationView.DisplayMode
    zzr.setMotionMode(v.MotionMode.Disabled)
    pages = [QLabel(title) for title in ("Home", "Albums", "Artists")]
    frame = gallery.navigation_frame([("ic_velora_home_20_regular", page.text(), page) for page in pages])
    view = frame.findChild(v.NavigationView)
    view.setDisplayMode(Mode[mode])
    view.setPaneOpen(mode == "Left")
    shown(frame, 900, 500)
    host = view.contentHost()

    def showing():
        assert [page.isVisible() for page in pages].count(True) == 1
        return next(page.text() for page in pages if page.isVisible())

    def visible_button(name):
        found = [b for b in frame.findChildren(v.Button) if b.accessibleName() == name and b.isVisible()]
        assert len(found) == 1, (name, len(found))
        return found[0]

    assert showing() == "Home" and not visible_button("Back").isEnabled()
    if mode in ("LeftCompact", "LeftMinimal"):
        _click(visible_button("Navigation"))
        assert view.isPaneOpen()
        # The open pane shows one Back and one pane button, not the bar's and the header's both.
        visible_button("Back")
        visible_button("Navigation")
    if mode == "Top":
        assert not [b for b in frame.findChildren(v.Button) if b.accessibleName() == "Navigation" and b.isVisible()]
    places = view.mainChromeWidget()
    _click(places.viewport(), places.visualRect(places.model().index(2, 0)).center())
    assert showing() == "Artists" and host.currentIndex() == 2
    # The pane that lay over the content closed once a place was chosen.
    assert view.isPaneOpen() == (mode == "Left")
    _click(visible_button("Back"))
    assert showing() == "Home" and places.selectedIndex() == 0
    assert not visible_button("Back").isEnabled()


def test_navigation_recipe_follows_the_arrow_keys(zzr, gallery, shown):
    from PySide6.QtCore import Qt
    from PySide6.QtWidgets import QLabel

    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    pages = [QLabel(title) for title in ("Home", "Albums")]
    frame = shown(gallery.navigation_frame([("ic_velora_home_20_regular", p.text(), p) for p in pages]), 1200, 500)
    places = frame.findChild(zzr.velora.NavigationView).mainChromeWidget()
    places.setFocus()
    _key(places, Qt.Key.Key_Down)
    assert pages[1].isVisible() and not pages[0].isVisible()


def test_tab_recipe_keeps_each_tab_with_its_page(zzr, gallery, shown):
    import gc

    import shiboken6
    from PySide6.QtCore import Qt
    from PySide6.QtWidgets import QLabel

    v = zzr.velora
    made = iter(range(1, 10))

    def new_tab():
        page = QLabel(f"New {next(made)}")
        return "ic_velora_document_16_regular", page.text(), page

    pages = [QLabel(title) for title in ("Report", "Inbox", "Archive")]
    frame = gallery.tabbed_pages([("ic_velora_document_16_regular", p.text(), p) for p in pages], new_tab)
    shown(frame, 700, 300)
    view = frame.findChild(v.TabView)
    host = frame.findChild(v.StackContentHost)

    def in_step():
        # Tab i and page i belong together, and the selected tab's page is the one shown.
        titles = [view.tabAt(i).text for i in range(view.tabCount())]
        assert [host.pageWidget(i).text() for i in range(host.count())] == titles
        shown_pages = [host.pageWidget(i).text() for i in range(host.count()) if host.pageWidget(i).isVisible()]
        assert shown_pages == [titles[view.selectedIndex()]]
        return shown_pages[0]

    assert in_step() == "Report"
    _click(view, view.tabGeometry(2).center())
    assert in_step() == "Archive"
    archive = pages[2]
    view.setFocus()
    _key(view, Qt.Key.Key_W, Qt.KeyboardModifier.ControlModifier)
    assert view.tabCount() == 2 and not shiboken6.isValid(archive)
    assert in_step() == "Inbox"
    _click(view, view.addButtonGeometry().center())
    # The host keeps the new page, which nothing of Python's refers to.
    gc.collect()
    assert in_step() == "New 1"
    assert view.moveTab(0, 2)
    assert in_step() == "New 1"
    _click(view, view.tabGeometry(0).center())
    assert in_step() == "Inbox"


def _full_ink_share(image) -> float:
    """The share of a glyph's inked pixels that carry its full ink: antialiasing softens only the edges of a
    glyph drawn at the device's resolution, all of one scaled up after drawing."""
    alphas = [image.pixelColor(x, y).alpha() for y in range(image.height()) for x in range(image.width())]
    inked = [alpha for alpha in alphas if alpha]
    assert inked, "nothing was drawn"
    return sum(1 for alpha in inked if alpha >= max(inked) - 2) / len(inked)


@pytest.mark.parametrize("key, size", [
    ("ic_velora_document_16_regular", 16),  # a menu row
    ("ic_velora_add_20_regular", 20),  # a command bar button
    ("ic_velora_folder_24_regular", 16),  # a list row, which asks for a smaller size than the key's
    ("ic_velora_box_24_regular", 18),  # a timeline node
])
def test_glyph_icons_are_as_sharp_as_the_library_glyph_at_a_fractional_scale(zzr, gallery, key, size):
    from PySide6.QtCore import QPoint, QSize, Qt
    from PySide6.QtGui import QPainter, QPixmap, QRegion
    from PySide6.QtWidgets import QWidget

    def canvas():
        pixmap = QPixmap(QSize(size, size) * 1.5)
        pixmap.setDevicePixelRatio(1.5)
        pixmap.fill(Qt.GlobalColor.transparent)
        return pixmap

    reference = canvas()
    glyph = zzr.velora.FontIcon(key, iconSize=size)
    glyph.resize(size, size)
    glyph.render(reference, QPoint(), QRegion(), QWidget.RenderFlag.DrawChildren)
    expected = _full_ink_share(reference.toImage())

    icon = gallery.glyph_icon(key)
    painted = canvas()
    painter = QPainter(painted)
    icon.paint(painter, 0, 0, size, size)
    painter.end()
    asked = icon.pixmap(QSize(size, size), 1.5)
    assert asked.size() == QSize(size, size) * 1.5
    for image in (painted.toImage(), asked.toImage()):
        assert _full_ink_share(image) == pytest.approx(expected, abs=0.05)


def test_glyph_icons_take_the_ink_of_the_theme_in_force(zzr, gallery):
    from PySide6.QtCore import QSize
    from PySide6.QtGui import QIcon

    icon = gallery.glyph_icon("ic_velora_document_16_regular")
    for theme in ("Dark", "HighContrast", "Light"):
        zzr.setTheme(getattr(zzr.velora.Theme, theme))
        colors = zzr.themeTokensForWidgetForBinding(None)["colors"]
        for mode, token in ((QIcon.Mode.Normal, "textPrimary"), (QIcon.Mode.Disabled, "textDisabled")):
            image = icon.pixmap(QSize(16, 16), 1.5, mode).toImage()
            pixels = [image.pixelColor(x, y) for y in range(image.height()) for x in range(image.width())]
            ink = max(pixels, key=lambda color: color.alpha())
            assert (ink.rgb(), ink.alpha()) == (colors[token].rgb(), colors[token].alpha()), (theme, token)


def test_the_gallery_names_icons_by_key():
    # A code point of the icon font's private use area says nothing to a reader and breaks when the font
    # is rebuilt; a catalog key says which icon it is.
    source = GALLERY.read_text(encoding="utf-8")
    raw = re.findall(r"chr\(0x[eEfF][0-9a-fA-F]{3}\)|\\u[eEfF][0-9a-fA-F]{3}|[\ue000-\uf8ff]", source)
    assert not raw
