"""The ZuzezuZa gallery: every control of the library on a page, in the Light, Dark and HighContrast themes.

    python3 examples/gallery.py                      a window (needs a display)
    python3 examples/gallery.py --screenshot DIR     renders DIR/<page>-<theme>.png offscreen and exits
    python3 examples/gallery.py --screenshot DIR --page glyphs

Run it through `tools/dev gallery`, which builds the module and puts it on the module path.
"""
from __future__ import annotations

import argparse
import json
import os
import signal
import sys
from typing import Callable

from PySide6.QtCore import (
    QElapsedTimer,
    QEvent,
    QFile,
    QMargins,
    QMarginsF,
    QObject,
    QPoint,
    QPointF,
    QRect,
    QRectF,
    QSize,
    QSizeF,
    Qt,
    QTimer,
    QUrl,
)
from PySide6.QtGui import (
    QAction,
    QColor,
    QFocusEvent,
    QFont,
    QFontMetricsF,
    QIcon,
    QIconEngine,
    QPainter,
    QPalette,
    QPixmap,
)
from PySide6.QtWidgets import (
    QAbstractScrollArea,
    QApplication,
    QGridLayout,
    QHBoxLayout,
    QLabel,
    QLayout,
    QListView,
    QPushButton,
    QScrollArea,
    QSizePolicy,
    QSlider,
    QStackedWidget,
    QStyle,
    QToolButton,
    QVBoxLayout,
    QWidget,
)

import _zuzezuza as zz

THEMES = ("Light", "Dark", "HighContrast")
ACCENTS = {"System default": "", "Orange": "#ca5010", "Green": "#107c10", "Purple": "#8764b8"}

PageBuilder = Callable[[], QWidget]
PAGES: list[tuple[str, PageBuilder]] = []


def page(name: str) -> Callable[[PageBuilder], PageBuilder]:
    def register(builder: PageBuilder) -> PageBuilder:
        PAGES.append((name, builder))
        return builder

    return register


def build_page(builder: PageBuilder, theme: str) -> QWidget:
    """Switches the library's global theme, then builds the page on the theme's canvas and text colours."""
    zz.setTheme(getattr(zz.velora.Theme, theme))
    widget = builder()
    colors = zz.themeTokensForWidgetForBinding(None)["colors"]
    palette = widget.palette()
    palette.setColor(QPalette.ColorRole.Window, colors["bgSolid"])
    palette.setColor(QPalette.ColorRole.WindowText, colors["textPrimary"])
    palette.setColor(QPalette.ColorRole.Text, colors["textPrimary"])
    widget.setPalette(palette)
    widget.setAutoFillBackground(True)
    return widget


def text_label(text: str, role=None) -> QWidget:
    """A caption or description in the library's own label, on its type ramp (Body unless a role is given),
    so that a page shows one typeface: the embedded UI font the controls use."""
    label = zz.velora.Label(text)
    if role is not None:
        label.setVeloraTypography(role)
    return label


class GlyphIconEngine(QIconEngine):
    """An icon of the icon font, by catalog key, for the places that take a QIcon (actions, item models).
    The library's own FontIcon draws it at the moment it is painted: sharp at every device pixel ratio
    (a pixmap made beforehand would be one Qt scales up) and in the text colour, or the disabled text
    colour, of the theme in force then, so a theme change needs no new icons."""

    def __init__(self, key: str) -> None:
        super().__init__()
        self._key = key

    def paint(self, painter: QPainter, rect, mode, state) -> None:
        from PySide6.QtGui import QRegion

        glyph = zz.velora.FontIcon(self._key, iconSize=min(rect.width(), rect.height()))
        glyph.setEnabled(mode != QIcon.Mode.Disabled)
        glyph.resize(rect.size())
        # Only the glyph: the widget's window background would cover what lies below the icon.
        glyph.render(painter, rect.topLeft(), QRegion(), QWidget.RenderFlag.DrawChildren)

    def pixmap(self, size: QSize, mode, state) -> QPixmap:
        return self.scaledPixmap(size, mode, state, 1.0)

    def scaledPixmap(self, size: QSize, mode, state, scale: float) -> QPixmap:  # noqa: N802 (Qt naming)
        pixmap = QPixmap(size * scale)
        pixmap.setDevicePixelRatio(scale)
        pixmap.fill(Qt.GlobalColor.transparent)
        painter = QPainter(pixmap)
        self.paint(painter, QRect(0, 0, size.width(), size.height()), mode, state)
        painter.end()
        return pixmap

    def clone(self) -> QIconEngine:
        return GlyphIconEngine(self._key)


def glyph_icon(key: str) -> QIcon:
    """The icon of a catalog key ("ic_velora_add_20_regular") at whatever size it is drawn: the catalog
    picks the design nearest that size."""
    return QIcon(GlyphIconEngine(key))


def paragraph(text: str, role=None) -> QWidget:
    """A description of a sentence or more: it wraps within the page's width, so that a larger text size
    makes it taller rather than the page wider than the window."""
    label = text_label(text, role)
    label.setWordWrap(True)
    return label


def section(title: str) -> QWidget:
    return text_label(title, zz.FontRole.Subtitle)


def page_title(title: str) -> QWidget:
    return text_label(title, zz.FontRole.Title)


@page("typography")
def typography_page() -> QWidget:
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Type ramp"))
    ramp = ["Caption", "Body", "BodyStrong", "BodyLarge", "BodyLargeStrong", "Subtitle", "Title", "TitleLarge",
            "Display"]
    # Each specimen is one line in the gallery's window: the larger roles show a shorter part of the
    # sentence rather than wrap and leave a word alone on a line of its own.
    phrases = ("The quick brown fox jumps over the lazy dog", "The quick brown fox jumps", "The quick brown fox")
    for name in ramp:
        metrics = QFontMetricsF(zz.fontForRole(zz.FontRole[name]))
        texts = [f"{name} — {phrase}" for phrase in phrases]
        text = next((text for text in texts if metrics.horizontalAdvance(text) <= 880), texts[-1])
        layout.addWidget(text_label(text, zz.FontRole[name]))
    layout.addStretch(1)
    return root


class GlyphSheet(QWidget):
    """The legacy glyph code points drawn from the icon font at one pixel size."""

    def __init__(self, pixel_size: int, code_points: list[int]) -> None:
        super().__init__()
        self._pixel_size = pixel_size
        self._code_points = code_points
        self._cell = pixel_size + 12
        self._columns = 24
        rows = (len(code_points) + self._columns - 1) // self._columns
        self.setFixedSize(self._columns * self._cell, rows * self._cell)

    def paintEvent(self, event) -> None:  # noqa: N802 (Qt naming)
        painter = QPainter(self)
        font = QFont("ZuzezuZa Icons")
        font.setPixelSize(self._pixel_size)
        font.setHintingPreference(QFont.HintingPreference.PreferVerticalHinting)
        painter.setFont(font)
        # The sheet shows the raw glyphs at their own code points, not resized catalog icons.
        painter.setPen(self.palette().color(QPalette.ColorRole.WindowText))
        for index, code_point in enumerate(self._code_points):
            column = index % self._columns
            # Rows read from the leading edge.
            if self.isRightToLeft():
                column = self._columns - 1 - column
            x = column * self._cell + 6
            y = (index // self._columns) * self._cell + 6
            rect = QRectF(x, y, self._pixel_size, self._pixel_size)
            painter.drawText(rect, Qt.AlignmentFlag.AlignCenter, chr(code_point))


def _legacy_code_points() -> list[int]:
    aliases = QFile(":/res/icons/ZuzezuZaIconAliases.json")
    if not aliases.open(QFile.OpenModeFlag.ReadOnly):
        return []
    data = json.loads(bytes(aliases.readAll()).decode("utf-8"))
    return sorted(int(key, 16) for key in data)


@page("icons")
def icons_page() -> QWidget:
    F = zz.velora.FontIcon
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Font icons"))
    grid = QGridLayout()
    grid.setHorizontalSpacing(24)
    grid.setVerticalSpacing(6)
    disabled = F("ic_velora_delete_24_regular", iconSize=24)
    disabled.setEnabled(False)
    icons = (
        (F("ic_velora_home_16_regular", iconSize=16), "Home, 16 px"),
        (F("ic_velora_settings_20_regular", iconSize=20), "Settings, 20 px"),
        (F("ic_velora_arrow_clockwise_24_regular", iconSize=24), "Arrow, 24 px"),
        (F("ic_velora_chevron_right_32_regular", iconSize=32, rotation=90), "Chevron, 32 px, turned 90°"),
        (F("ic_velora_heart_48_regular", iconSize=48), "Heart, 48 px"),
        (F("ic_velora_star_filled_24_regular", iconSize=24, color=zz.accentColor()), "Star, accent colour"),
        (disabled, "Delete, disabled"),
    )
    for column, (icon, text) in enumerate(icons):
        grid.addWidget(icon, 0, column, Qt.AlignmentFlag.AlignHCenter | Qt.AlignmentFlag.AlignBottom)
        grid.addWidget(text_label(text, zz.FontRole.Caption), 1, column, Qt.AlignmentFlag.AlignHCenter)
    grid.setColumnStretch(len(icons), 1)
    layout.addLayout(grid)
    layout.addStretch(1)
    return root


@page("glyphs")
def glyphs_page() -> QWidget:
    root = QWidget()
    layout = QVBoxLayout(root)
    code_points = _legacy_code_points()
    if not code_points:
        layout.addWidget(paragraph("The icon resources are not part of this build."))
        return root
    for size in (16, 20):
        layout.addWidget(section(f"Legacy glyphs at {size} px"))
        layout.addWidget(GlyphSheet(size, code_points))
    layout.addStretch(1)
    return root


class _DirectionFollower(QObject):
    """Calls ``apply`` with the widget's layout direction now and whenever it changes: a page is built in the
    application's direction and may be put into a window of the other one afterwards."""

    def __init__(self, widget: QWidget, apply: Callable[[Qt.LayoutDirection], None]) -> None:
        super().__init__(widget)
        self._apply = apply
        widget.installEventFilter(self)
        apply(widget.layoutDirection())

    def eventFilter(self, watched, event) -> bool:  # noqa: N802 (Qt naming)
        if event.type() == QEvent.Type.LayoutDirectionChange:
            self._apply(watched.layoutDirection())
        return False


def follow_direction(widget: QWidget, apply: Callable[[Qt.LayoutDirection], None]) -> None:
    """Keeps what depends on the reading direction (a glyph that points forward, a text that names a side)
    in step with ``widget``'s layout direction."""
    _DirectionFollower(widget, apply)


def by_direction(direction: Qt.LayoutDirection, left_to_right, right_to_left):
    """Of two values, the one for ``direction``: a glyph, a text or a side that reads one way or the other."""
    return right_to_left if direction == Qt.LayoutDirection.RightToLeft else left_to_right


def from_leading(widget: QWidget, x: float) -> float:
    """The x of a point ``x`` pixels in from ``widget``'s leading edge: its left, or its right right to left.
    Scripted pointer positions name a part of a control by where it lies in reading order."""
    return widget.width() - x if widget.isRightToLeft() else x


def show_focused(widget: QWidget) -> None:
    """Focuses a control as Tab would. Screenshots are taken of pages that are never shown in an active
    window, where focus never arrives; the control is then told directly so that it shows the state, and,
    for the controls that draw their focus only while they hold it, the page is shown and activated for
    the picture (one control per page)."""
    widget.setFocus(Qt.FocusReason.TabFocusReason)
    if not widget.hasFocus():
        target = widget.focusProxy() or widget
        QApplication.sendEvent(target, QFocusEvent(QEvent.Type.FocusIn, Qt.FocusReason.TabFocusReason))
        QTimer.singleShot(0, lambda: _focus_in_active_page(widget))


def _focus_in_active_page(widget: QWidget) -> None:
    page_window = widget.window()
    if page_window.isVisible():
        # The page went into a shown window, where the focus is the user's: the control is told that it has
        # lost the focus it was told about, or it would keep looking focused while the focus is elsewhere
        # and show no change when Tab brings the focus to it.
        if not widget.hasFocus():
            target = widget.focusProxy() or widget
            QApplication.sendEvent(target, QFocusEvent(QEvent.Type.FocusOut, Qt.FocusReason.OtherFocusReason))
        return
    if page_window.parentWidget() is not None:
        return
    page_window.show()
    page_window.activateWindow()
    for _ in range(20):
        QApplication.processEvents()
        if page_window.isActiveWindow():
            break
    widget.setFocus(Qt.FocusReason.TabFocusReason)


def show_all_rows(view: QWidget, size: QSize, across: bool = False) -> None:
    """Fixes an item view at the ``size`` of its specimen, taller (wider for a view that flows across) where
    its rows need more at the text size in force: the specimen shows every row, where a fixed size cut the
    last ones off at 200 %. The view lays its rows out in a rendering to tell how far they reach, twice:
    rows that learn their heights as they are painted have them by the second."""
    room = 3000
    view.setFixedSize(QSize(room, size.height()) if across else QSize(size.width(), room))
    for _ in range(2):
        view.grab()
        QApplication.processEvents()
    model = view.model()
    root = view.rootIndex()
    if model is None or model.rowCount(root) == 0:
        view.setFixedSize(size)
        return
    first = model.index(0, 0, root)
    last = model.index(model.rowCount(root) - 1, 0, root)
    if hasattr(view, "indexBelow"):
        # A tree's last row on screen is the last one of its open branches.
        below = view.indexBelow(last)
        while below.isValid():
            last, below = below, view.indexBelow(below)
    start, end = view.visualRect(first), view.visualRect(last)
    viewport = view.viewport()
    # The room before the first row is the room after the last one.
    span = start.united(end)
    if across:
        before = viewport.width() - 1 - start.right() if view.isRightToLeft() else start.left()
        reach = view.width() - viewport.width() + span.width() + 2 * before
        view.setFixedSize(max(size.width(), reach), size.height())
    else:
        reach = view.height() - viewport.height() + span.height() + 2 * start.top()
        view.setFixedSize(size.width(), max(size.height(), reach))


def _row(*widgets: QWidget, align: Qt.AlignmentFlag | None = None) -> QHBoxLayout:
    """Widgets side by side from the left. Fields of different heights line up along ``align``: the bottom
    for boxes with and without a header (the boxes then share one line), the top for fields that grow."""
    row = QHBoxLayout()
    for widget in widgets:
        if align is None:
            row.addWidget(widget)
        else:
            row.addWidget(widget, 0, align)
    row.addStretch(1)
    return row


def fitted_card(content: QWidget, size: QSize) -> QSize:
    """The size of a card that holds ``content`` (its filled content host) whole: ``size`` where that holds
    it, wider where a line of the content needs more, and as tall as the content's layout asks at that
    width, so that a larger text size grows the card instead of cutting its text off."""
    layout = content.layout()
    width = max(size.width(), layout.minimumSize().width())
    height = layout.heightForWidth(width) if layout.hasHeightForWidth() else layout.sizeHint().height()
    return QSize(width, max(size.height(), height))


@page("buttons")
def buttons_page() -> QWidget:
    B = zz.velora.Button
    root = QWidget()
    layout = QVBoxLayout(root)

    layout.addWidget(section("Styles and sizes"))
    grid = QGridLayout()
    for column, heading in enumerate(("Small", "Standard size", "Large", "Disabled"), start=1):
        grid.addWidget(text_label(heading), 0, column)
    sizes = (B.ButtonSize.Small, B.ButtonSize.StandardSize, B.ButtonSize.Large, B.ButtonSize.StandardSize)
    for row, style in enumerate(B.ButtonStyle, start=1):
        grid.addWidget(text_label(style.name), row, 0)
        for column, size in enumerate(sizes, start=1):
            button = B(f"{style.name} button", veloraStyle=style, veloraSize=size)
            button.setEnabled(column != 4)
            grid.addWidget(button, row, column)
    layout.addLayout(grid)

    layout.addWidget(section("States"))
    hover = B("Hover", interactionState=B.InteractionState.Hover)
    pressed = B("Pressed", interactionState=B.InteractionState.Pressed)
    accent_pressed = B("Accent pressed", veloraStyle=B.ButtonStyle.Accent, interactionState=B.InteractionState.Pressed)
    critical = B("Delete", criticalOnHover=True, interactionState=B.InteractionState.Hover)
    checked = B("Checked", checkable=True, checked=True)
    focused = B("Focused", focusVisual=True)
    layout.addLayout(_row(hover, pressed, accent_pressed, critical, checked, focused))

    layout.addWidget(section("Icons"))
    before = B("Add item", veloraLayout=B.ButtonLayout.IconBefore)
    before.setIconGlyph("ic_velora_add_20_regular", 20)
    after = B("Next", veloraLayout=B.ButtonLayout.IconAfter, veloraStyle=B.ButtonStyle.Accent)
    # Next points the way the text reads.
    follow_direction(after, lambda direction: after.setIconGlyph(by_direction(
        direction, "ic_velora_chevron_right_20_regular", "ic_velora_chevron_left_20_regular"), 20))
    only = B("Settings", veloraLayout=B.ButtonLayout.IconOnly, veloraStyle=B.ButtonStyle.Subtle)
    only.setIconGlyph("ic_velora_settings_20_regular", 20)
    zz.velora.ToolTip.attach(only, "Settings")
    disabled_icon = B("Save", veloraLayout=B.ButtonLayout.IconBefore)
    disabled_icon.setIconGlyph("ic_velora_save_20_regular", 20)
    disabled_icon.setEnabled(False)
    right_to_left = B("Add item", veloraLayout=B.ButtonLayout.IconBefore)
    right_to_left.setIconGlyph("ic_velora_add_20_regular", 20)
    right_to_left.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
    rounded = B("Pill", veloraStyle=B.ButtonStyle.Accent, cornerRadii=QMargins(16, 16, 16, 16))
    layout.addLayout(_row(before, after, only, disabled_icon, right_to_left, rounded))

    layout.addWidget(section("Compound, toggle and repeat"))
    compound = zz.velora.CompoundButton("Back up now", "Copies new and changed files")
    compound_accent = zz.velora.CompoundButton("Install update", "Restarts when you are ready",
                                               veloraStyle=B.ButtonStyle.Accent)
    layout.addLayout(_row(compound, compound_accent))
    toggle = zz.velora.ToggleButton("Bold")
    toggle_checked = zz.velora.ToggleButton("Italic", checked=True)
    toggle_partial = zz.velora.ToggleButton("Mixed", threeState=True)
    toggle_partial.setCheckState(Qt.CheckState.PartiallyChecked)
    toggle_subtle = zz.velora.ToggleButton("Pin", veloraStyle=B.ButtonStyle.Subtle, checked=True)
    count = text_label("0")
    repeat = zz.velora.RepeatButton("+1 while held")
    repeat.clicked.connect(lambda: count.setText(str(int(count.text()) + 1)))
    layout.addLayout(_row(toggle, toggle_checked, toggle_partial, toggle_subtle, repeat, count))

    layout.addWidget(section("Hyperlinks"))
    link = zz.velora.HyperlinkButton("Read the documentation", QUrl("https://example.org/docs"))
    underlined = zz.velora.HyperlinkButton("Underlined on hover", QUrl("https://example.org"), showUnderline=True,
                                           interactionState=B.InteractionState.Hover)
    disabled_link = zz.velora.HyperlinkButton("Unavailable link", QUrl("https://example.org"))
    disabled_link.setEnabled(False)
    layout.addLayout(_row(link, underlined, disabled_link))
    layout.addStretch(1)
    show_focused(focused)
    return root


@page("toggles")
def toggles_page() -> QWidget:
    v = zz.velora
    root = QWidget()
    layout = QVBoxLayout(root)

    layout.addWidget(section("Check boxes"))
    row = QHBoxLayout()
    row.addWidget(v.CheckBox("Unchecked"))
    row.addWidget(v.CheckBox("Checked", checked=True))
    indeterminate = v.CheckBox("Indeterminate", tristate=True)
    indeterminate.setCheckState(Qt.CheckState.PartiallyChecked)
    row.addWidget(indeterminate)
    row.addWidget(v.CheckBox("Disabled", enabled=False))
    row.addWidget(v.CheckBox("Disabled checked", checked=True, enabled=False))
    row.addStretch(1)
    layout.addLayout(row)

    layout.addWidget(section("Radio buttons"))
    group = QVBoxLayout()
    for index, label in enumerate(("Small", "Medium", "Large")):
        group.addWidget(v.RadioButton(label, checked=index == 1))
    group.addWidget(v.RadioButton("Unavailable", enabled=False))
    layout.addLayout(group)

    layout.addWidget(section("Toggle switches"))
    row = QHBoxLayout()
    row.setSpacing(24)
    row.addWidget(v.ToggleSwitch(onContent="On", offContent="Off", accessibleName="Notifications"))
    row.addWidget(v.ToggleSwitch(isOn=True, onContent="Wi-Fi on", offContent="Wi-Fi off", accessibleName="Wi-Fi"))
    row.addWidget(v.ToggleSwitch(offContent="Disabled", enabled=False, accessibleName="Bluetooth"))
    row.addWidget(v.ToggleSwitch(isOn=True, onContent="Disabled on", enabled=False,
                                 accessibleName="Location"))
    focused_switch = v.ToggleSwitch(offContent="Focused", accessibleName="Airplane mode")
    row.addWidget(focused_switch)
    row.addStretch(1)
    layout.addLayout(row)

    layout.addWidget(section("Rating"))
    ratings = QVBoxLayout()
    ratings.addWidget(v.RatingControl(value=3.5, caption="3.5 of 5", accessibleName="Your rating"))
    ratings.addWidget(v.RatingControl(value=4, isReadOnly=True, caption="Read-only",
                                      accessibleName="Average rating"))
    ratings.addWidget(v.RatingControl(placeholderValue=2, caption="Placeholder, no rating yet",
                                      accessibleName="Rate this report"))
    ratings.addWidget(v.RatingControl(value=2, enabled=False, caption="Disabled",
                                      accessibleName="Rating of the old report"))
    layout.addLayout(ratings)

    layout.addStretch(1)
    show_focused(focused_switch)
    return root


@page("menubuttons")
def menubuttons_page() -> QWidget:
    B = zz.velora.Button
    root = QWidget()
    layout = QVBoxLayout(root)

    def with_menu(button, *entries: str):
        # The library's menu: themed, on the type ramp and in the button's direction.
        menu = zz.velora.VeloraMenu("", root)
        for entry in entries or ("First", "Second", "Third"):
            menu.addAction(entry)
        button.setMenu(menu)
        return button

    def with_glyph(button, key: str):
        button.setIconGlyph(key, 20)
        return button

    layout.addWidget(section("Drop-down buttons"))
    send = with_menu(zz.velora.DropDownButton("Send"), "Send now", "Send later", "Save as draft")
    new = with_menu(zz.velora.DropDownButton("New", veloraStyle=B.ButtonStyle.Accent), "Document", "Folder")
    sort = with_glyph(with_menu(zz.velora.DropDownButton("Sort", veloraLayout=B.ButtonLayout.IconBefore), "Name",
                                "Date modified"), "ic_velora_arrows_sort_20_regular")
    small = with_menu(zz.velora.DropDownButton("Small", veloraSize=B.ButtonSize.Small))
    # Setting a menu takes the open state from the menu, so the state shown comes afterwards.
    opened = with_menu(zz.velora.DropDownButton("Open menu"))
    opened.setOpen(True)
    right_to_left = with_menu(zz.velora.DropDownButton("Right to left"))
    right_to_left.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
    layout.addLayout(_row(send, new, sort, small, opened, right_to_left))

    layout.addWidget(section("Split buttons"))
    paste = with_glyph(with_menu(zz.velora.SplitButton("Paste", veloraLayout=B.ButtonLayout.IconBefore),
                                 "Keep formatting", "Text only"), "ic_velora_clipboard_paste_20_regular")
    save = with_menu(zz.velora.SplitButton("Save", veloraStyle=B.ButtonStyle.Accent), "Save as", "Save all")
    add = with_glyph(with_menu(zz.velora.SplitButton("Add", veloraLayout=B.ButtonLayout.IconOnly)),
                     "ic_velora_add_20_regular")
    zz.velora.ToolTip.attach(add, "Add")
    split_small = with_menu(zz.velora.SplitButton("Small", veloraSize=B.ButtonSize.Small))
    split_right_to_left = with_menu(zz.velora.SplitButton("Right to left"))
    split_right_to_left.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
    layout.addLayout(_row(paste, save, add, split_small, split_right_to_left))
    hovered = with_menu(zz.velora.SplitButton("Pointer on the menu part"))
    pressed = with_menu(zz.velora.SplitButton("Pressed"))
    pressed_accent = with_menu(zz.velora.SplitButton("Accent pressed", veloraStyle=B.ButtonStyle.Accent))
    focused = with_menu(zz.velora.SplitButton("Focused"))
    layout.addLayout(_row(hovered, pressed, pressed_accent, focused))

    layout.addWidget(section("Toggle split buttons"))
    bullets = with_glyph(with_menu(zz.velora.ToggleSplitButton("Bullets", veloraLayout=B.ButtonLayout.IconBefore),
                                   "Disc", "Circle", "Square"), "ic_velora_text_bullet_list_20_regular")
    numbering = with_menu(zz.velora.ToggleSplitButton("Numbering", checked=True), "1, 2, 3", "a, b, c")
    layout.addLayout(_row(bullets, numbering))

    layout.addWidget(section("Disabled"))
    disabled_drop_down = with_menu(zz.velora.DropDownButton("Send", enabled=False))
    disabled_accent = with_menu(zz.velora.DropDownButton("New", veloraStyle=B.ButtonStyle.Accent, enabled=False))
    disabled_split = with_menu(zz.velora.SplitButton("Paste", enabled=False))
    disabled_toggle = with_menu(zz.velora.ToggleSplitButton("Bullets", checked=True, enabled=False))
    layout.addLayout(_row(disabled_drop_down, disabled_accent, disabled_split, disabled_toggle))
    layout.addStretch(1)

    # The pointer states come from the mouse, as a user's would; the buttons need their final size first.
    # The menu part is the trailing one, the main part the leading one.
    root.adjustSize()
    _send_mouse(hovered, QEvent.Type.MouseMove,
                QPointF(from_leading(hovered, hovered.width() - 16), hovered.height() / 2))
    for button in (pressed, pressed_accent):
        _send_mouse(button, QEvent.Type.MouseButtonPress, QPointF(from_leading(button, 16), button.height() / 2))
    show_focused(focused)
    return root


def _send_mouse(widget: QWidget, kind: QEvent.Type, pos: QPointF) -> None:
    from PySide6.QtGui import QMouseEvent

    pressed = kind == QEvent.Type.MouseButtonPress
    button = Qt.MouseButton.LeftButton if pressed else Qt.MouseButton.NoButton
    buttons = Qt.MouseButton.LeftButton if pressed else Qt.MouseButton.NoButton
    QApplication.sendEvent(widget, QMouseEvent(kind, pos, QPointF(widget.mapToGlobal(pos.toPoint())), button, buttons,
                                               Qt.KeyboardModifier.NoModifier))


def labelled(text: str, widget: QWidget) -> QWidget:
    row = QWidget()
    layout = QHBoxLayout(row)
    layout.setContentsMargins(0, 0, 0, 0)
    caption = text_label(text)
    caption.setMinimumWidth(180)
    layout.addWidget(caption)
    layout.addWidget(widget)
    layout.addStretch(1)
    return row


@page("slider")
def slider_page() -> QWidget:
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Horizontal"))
    layout.addWidget(labelled("Value 40", zz.velora.Slider(maximum=100, value=40, minimumWidth=240)))
    # Ticks show while the pointer is over a slider; these are drawn as if it were.
    layout.addWidget(labelled("Ticks below (hovered)", zz.velora.Slider(
        maximum=100, value=70, tickInterval=10, tickPosition=QSlider.TickPosition.TicksBelow, hoverRatio=1.0,
        minimumWidth=240)))
    layout.addWidget(labelled("Ticks above (hovered)", zz.velora.Slider(
        maximum=10, value=3, tickPosition=QSlider.TickPosition.TicksAbove, hoverRatio=1.0, minimumWidth=240)))
    disabled = zz.velora.Slider(maximum=100, value=60, minimumWidth=240)
    disabled.setEnabled(False)
    layout.addWidget(labelled("Disabled", disabled))
    rtl = zz.velora.Slider(maximum=100, value=25, minimumWidth=240)
    rtl.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
    layout.addWidget(labelled("Right to left", rtl))
    focused = zz.velora.Slider(maximum=100, value=0, minimumWidth=240)
    layout.addWidget(labelled("Focused, at the minimum", focused))

    layout.addWidget(section("Vertical"))
    row = QHBoxLayout()
    row.addWidget(zz.velora.Slider(Qt.Orientation.Vertical, maximum=100, value=30))
    row.addWidget(zz.velora.Slider(Qt.Orientation.Vertical, maximum=100, value=80, tickInterval=20,
                                   tickPosition=QSlider.TickPosition.TicksRight, hoverRatio=1.0))
    vertical_disabled = zz.velora.Slider(Qt.Orientation.Vertical, maximum=100, value=50)
    vertical_disabled.setEnabled(False)
    row.addWidget(vertical_disabled)
    row.addStretch(1)
    layout.addLayout(row)
    layout.addStretch(1)
    show_focused(focused)
    return root


class ToolTipPreview(QWidget):
    """A tool tip painted into the page: real tips are windows of their own, which a page capture misses."""

    def __init__(self, text: str) -> None:
        super().__init__()
        self._tip = zz.velora.ToolTip(animationEnabled=False)
        self._tip.setText(text)

        def follow(direction: Qt.LayoutDirection) -> None:
            # The tip is a window of its own, which the page's direction does not reach.
            self._tip.setLayoutDirection(direction)
            self._tip.adjustSize()
            self.setFixedSize(self._tip.size())
            self.update()

        follow_direction(self, follow)

    def paintEvent(self, event) -> None:  # noqa: N802 (Qt naming)
        # The tip fades in through its opacity effect; it is never shown here, so paint it without.
        effect = self._tip.graphicsEffect()
        effect.setEnabled(False)
        pixmap = self._tip.grab()
        effect.setEnabled(True)
        QPainter(self).drawPixmap(0, 0, pixmap)


@page("tooltip")
def tooltip_page() -> QWidget:
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Tool tips"))
    previews = QHBoxLayout()
    previews.addWidget(ToolTipPreview("Save the document"))
    previews.addWidget(ToolTipPreview("Ctrl+Shift+P opens the command palette"))
    previews.addWidget(ToolTipPreview("42"))
    previews.addStretch(1)
    layout.addLayout(previews)

    layout.addWidget(section("Attached to widgets (hover them)"))
    buttons = QHBoxLayout()
    for placement in zz.velora.ToolTip.Placement:
        button = zz.velora.Button(placement.name)
        zz.velora.ToolTip.attach(button, f"Opens {placement.name.lower()}", placement)
        buttons.addWidget(button)
    buttons.addStretch(1)
    layout.addLayout(buttons)
    layout.addWidget(section("Value tip"))
    layout.addWidget(labelled("Drag the handle", zz.velora.Slider(maximum=100, value=50, minimumWidth=240)))
    layout.addStretch(1)
    return root


class MenuStage(QWidget):
    """A menu and its open submenu as they appear on screen, painted from their own renderings: a popup
    menu is a window of its own and cannot sit inside a page."""

    def __init__(self, menu, submenu, submenu_row) -> None:
        super().__init__()
        self._overlap = 12 + 16

        def render(direction: Qt.LayoutDirection) -> None:
            # The menus are windows of their own, which a page's direction does not reach: they take the
            # stage's, and are rendered again in it.
            for shown in (menu, submenu):
                shown.setLayoutDirection(direction)
                shown.resize(shown.sizeHint())
            self._menu = menu.grab()
            self._submenu = submenu.grab()
            # Where Qt opens a submenu beside its row, after the menu moved it onto its shadow margin.
            row = menu.actionGeometry(submenu_row)
            self._submenu_top = row.top() - submenu.contentsMargins().top()
            self.setFixedSize(menu.width() - self._overlap + submenu.width(),
                              max(menu.height(), self._submenu_top + submenu.height()))
            self.update()

        follow_direction(self, render)

    def paintEvent(self, event) -> None:  # noqa: N802 (Qt naming)
        painter = QPainter(self)
        menu_width = self._menu.deviceIndependentSize().width()
        submenu_width = self._submenu.deviceIndependentSize().width()
        # Right to left a submenu opens on the menu's left.
        if self.isRightToLeft():
            menu_x, submenu_x = int(submenu_width) - self._overlap, 0
        else:
            menu_x, submenu_x = 0, int(menu_width) - self._overlap
        painter.drawPixmap(menu_x, 0, self._menu)
        painter.drawPixmap(submenu_x, self._submenu_top, self._submenu)


@page("menus")
def menus_page() -> QWidget:
    from PySide6.QtCore import QEvent, QPointF
    from PySide6.QtGui import QKeySequence, QMouseEvent

    root = QWidget()
    layout = QVBoxLayout(root)

    layout.addWidget(section("Menu with icons, shortcuts, a submenu and a checked item"))
    menu = zz.velora.VeloraMenu("File", root)
    menu.addAction(glyph_icon("ic_velora_document_16_regular"), "&New").setShortcut(QKeySequence("Ctrl+N"))
    menu.addAction(glyph_icon("ic_velora_folder_open_16_regular"), "&Open…").setShortcut(QKeySequence("Ctrl+O"))
    recent = zz.velora.VeloraMenu("Open &recent", menu)
    recent.addAction(glyph_icon("ic_velora_document_16_regular"), "Quarterly report.txt")
    recent.addAction(glyph_icon("ic_velora_document_16_regular"), "Notes && ideas.md")
    recent.addSeparator()
    recent.addAction("Clear list")
    recent_row = menu.addMenu(recent)
    recent_row.setIcon(glyph_icon("ic_velora_history_16_regular"))
    menu.addSeparator()
    menu.addAction(glyph_icon("ic_velora_save_16_regular"), "&Save").setShortcut(QKeySequence("Ctrl+S"))
    menu.addAction("Save &as…\tCtrl+Shift+S")
    wrap = menu.addAction("&Word wrap")
    wrap.setCheckable(True)
    wrap.setChecked(True)
    printing = menu.addAction(glyph_icon("ic_velora_print_16_regular"), "&Print…")
    printing.setShortcut(QKeySequence("Ctrl+P"))
    printing.setEnabled(False)
    menu.addSeparator()
    menu.addAction("E&xit")
    menu.resize(menu.sizeHint())
    menu.setActiveAction(recent_row)
    recent.resize(recent.sizeHint())
    recent.setActiveAction(recent.actions()[0])
    stage_row = QHBoxLayout()
    stage_row.addWidget(MenuStage(menu, recent, recent_row))
    stage_row.addStretch(1)
    layout.addLayout(stage_row)

    layout.addWidget(section("Menu bar"))
    bar = zz.velora.VeloraMenuBar()
    for title, entries in (("&File", ("New", "Open…")), ("&Edit", ("Undo", "Redo")), ("&View", ("Zoom in",)),
                           ("&Window", ()), ("&Help", ("About",))):
        bar_menu = zz.velora.VeloraMenu(title, bar)
        for entry in entries:
            bar_menu.addAction(entry)
        bar.addMenu(bar_menu).setEnabled(bool(entries))
    edit_item = bar.actions()[1]
    # The pointer rests on Edit.
    position = QPointF(bar.veloraActionGeometry(edit_item).center())
    QApplication.sendEvent(bar, QMouseEvent(QEvent.Type.MouseMove, position, bar.mapToGlobal(position),
                                            Qt.MouseButton.NoButton, Qt.MouseButton.NoButton,
                                            Qt.KeyboardModifier.NoModifier))
    layout.addWidget(bar)
    layout.addStretch(1)
    return root


@page("textfields")
def textfields_page() -> QWidget:
    v = zz.velora
    L = v.Label
    root = QWidget()
    layout = QVBoxLayout(root)

    layout.addWidget(section("Labels"))
    roles = QGridLayout()
    samples = (
        (zz.FontRole.Title, L.TextColorRole.Default, "Title, default colour"),
        (zz.FontRole.Subtitle, L.TextColorRole.Primary, "Subtitle, primary"),
        (zz.FontRole.BodyStrong, L.TextColorRole.Secondary, "Body strong, secondary"),
        (zz.FontRole.Body, L.TextColorRole.Tertiary, "Body, tertiary"),
        (zz.FontRole.Caption, L.TextColorRole.Disabled, "Caption, disabled"),
        (zz.FontRole.Body, L.TextColorRole.Accent, "Body, accent"),
    )
    for index, (role, colour, text) in enumerate(samples):
        label = L(text, veloraTypography=role)
        label.setTextColorRole(colour)
        roles.addWidget(label, index // 2, index % 2)
    layout.addLayout(roles)
    elided = L("An elided label keeps its full text and shows it in a tip while hovered",
               textElideMode=Qt.TextElideMode.ElideRight)
    elided.setFixedWidth(260)
    middle = L("/home/user/documents/projects/very/deep/folder/report.txt",
               textElideMode=Qt.TextElideMode.ElideMiddle)
    middle.setFixedWidth(260)
    selectable = L("Selectable: right-click to copy")
    selectable.setTextInteractionFlags(Qt.TextInteractionFlag.TextSelectableByMouse)
    layout.addLayout(_row(elided, middle, selectable))

    layout.addWidget(section("Line edits"))
    plain = v.LineEdit(placeholderText="Placeholder text", minimumWidth=220)
    filled = v.LineEdit(text="Filled in", minimumWidth=220)
    disabled = v.LineEdit(text="Disabled", enabled=False, minimumWidth=220)
    read_only = v.LineEdit(text="Read-only", readOnly=True, minimumWidth=220)
    large = v.LineEdit(placeholderText="Body large", fontRole=zz.FontRole.BodyLarge, minimumWidth=220,
                       minimumHeight=40)
    focused = v.LineEdit(text="Focused", minimumWidth=220)
    # One grid, so that the fields stand in two columns: the larger font widens its field, and a row of
    # its own would push the field beside it out of line.
    edits = QGridLayout()
    for index, edit in enumerate((plain, filled, disabled, read_only, large, focused)):
        edits.addWidget(edit, index // 2, index % 2, Qt.AlignmentFlag.AlignBottom)
    edits.setColumnStretch(2, 1)
    layout.addLayout(edits)

    layout.addWidget(section("Password boxes"))
    P = v.PasswordBox
    hidden = P(password="hunter2", minimumWidth=220)
    titled = P(header="Password", password="correct horse", minimumWidth=220)
    revealed = P(header="Visible", password="shown on purpose", passwordRevealMode=P.PasswordRevealMode.Visible,
                 minimumWidth=220)
    never = P(header="Hidden mode", password="never shown", passwordRevealMode=P.PasswordRevealMode.Hidden,
              minimumWidth=220)
    empty = P(header="Empty", placeholderText="Enter a password", minimumWidth=220)
    disabled_box = P(header="Disabled", password="hunter2", enabled=False, minimumWidth=220)
    layout.addLayout(_row(hidden, titled, revealed, align=Qt.AlignmentFlag.AlignBottom))
    layout.addLayout(_row(never, empty, disabled_box, align=Qt.AlignmentFlag.AlignBottom))
    layout.addStretch(1)
    show_focused(focused)
    return root


_EDIT_COMMANDS = ("Undo", "Redo", None, "Cut", "Copy", "Paste", "Delete", None, "SelectAll")


def _fill_edit_menu(menu: QWidget, router) -> None:
    menu.clear()
    for name in _EDIT_COMMANDS:
        if name is None:
            menu.addSeparator()
        else:
            menu.addAction(router.action(getattr(zz.velora.EditingCommandRouter.Command, name)))


class _EditingPage(QWidget):
    """The router serves one window; once the gallery hosts the page inside its own window, the Edit menu
    switches to that window's router."""

    def __init__(self) -> None:
        super().__init__()
        self.page_router = zz.velora.EditingCommandRouter(self)
        self.edit_menu = None

    def showEvent(self, event) -> None:
        super().showEvent(event)
        window = self.window()
        if window is self or self.page_router is None or self.edit_menu is None:
            return
        self.page_router.deleteLater()
        self.page_router = None
        found = window.findChildren(zz.velora.EditingCommandRouter, "", Qt.FindChildOption.FindDirectChildrenOnly)
        _fill_edit_menu(self.edit_menu, found[0] if found else zz.velora.EditingCommandRouter(window))


@page("textedit")
def textedit_page() -> QWidget:
    v = zz.velora
    root = _EditingPage()
    layout = QVBoxLayout(root)

    layout.addWidget(section("Edit menu"))
    bar = v.VeloraMenuBar()
    root.edit_menu = v.VeloraMenu("&Edit", bar)
    _fill_edit_menu(root.edit_menu, root.page_router)
    bar.addMenu(root.edit_menu)
    layout.addWidget(bar)
    layout.addWidget(paragraph("Undo, Redo, Cut, Copy, Paste, Delete and Select All act on the focused field below."))

    def field(text: str = "", placeholder: str = "", **options) -> QWidget:
        edit = v.TextEdit(minimumWidth=260, **options)
        edit.setPlaceholderText(placeholder)
        edit.setPlainText(text)
        return edit

    layout.addWidget(section("Text edits"))
    empty = field(placeholder="Add a comment")
    two = field("A note that runs over\ntwo lines.")
    long_text = "\n".join(f"Line {n}: the field stops growing after four lines" for n in range(1, 9))
    overflowing = field(long_text)
    read_only = field("Read-only: select and copy")
    read_only.setReadOnly(True)
    disabled = field("Disabled")
    disabled.setEnabled(False)
    focused = field("Focused field with the accent line")
    layout.addLayout(_row(empty, two, align=Qt.AlignmentFlag.AlignTop))
    layout.addLayout(_row(overflowing, read_only, align=Qt.AlignmentFlag.AlignTop))
    layout.addLayout(_row(disabled, focused, align=Qt.AlignmentFlag.AlignTop))
    layout.addStretch(1)
    # Keep the overflowing field's bar in sight for the picture.
    overflowing.verticalScrollBar().setOpacity(1.0)
    show_focused(focused)
    return root


@page("numberbox")
def numberbox_page() -> QWidget:
    v = zz.velora
    N = v.NumberBox
    Mode = N.SpinButtonPlacementMode
    root = QWidget()
    layout = QVBoxLayout(root)

    layout.addWidget(section("Spin buttons"))
    hidden = N(header="Hidden", value=42.0, minimumWidth=220)
    compact = N(header="Compact", spinButtonPlacementMode=Mode.Compact, formatStep=0.5, value=3.5, minimumWidth=220)
    inline = N(header="Inline", spinButtonPlacementMode=Mode.Inline, displayPrecision=2, value=1.25,
               minimumWidth=220)
    layout.addLayout(_row(hidden, compact, inline))

    layout.addWidget(section("States"))
    plain = N(placeholderText="No header", spinButtonPlacementMode=Mode.Inline, minimumWidth=220)
    disabled = N(header="Disabled", spinButtonPlacementMode=Mode.Inline, value=7.0, enabled=False, minimumWidth=220)
    read_only = N(header="Read-only", spinButtonPlacementMode=Mode.Compact, value=7.0, readOnly=True,
                  minimumWidth=220)
    layout.addLayout(_row(plain, disabled, read_only))
    focused = N(header="Focused, expressions", spinButtonPlacementMode=Mode.Inline, acceptsExpression=True,
                minimumWidth=220)
    focused.setText("2*(3+4)")
    at_maximum = N(header="At maximum (0 to 10)", spinButtonPlacementMode=Mode.Inline, minimum=0.0, maximum=10.0,
                   value=10.0, minimumWidth=220)
    unparsable = N(header="Unparsable: no value", spinButtonPlacementMode=Mode.Compact, minimumWidth=220)
    unparsable.setText("12 apples")
    unparsable.commitInput()
    layout.addLayout(_row(focused, at_maximum, unparsable))
    layout.addStretch(1)
    show_focused(focused)
    return root


@page("autosuggest")
def autosuggest_page() -> QWidget:
    from PySide6.QtCore import QPointF
    from PySide6.QtGui import QHoverEvent, QKeyEvent

    A = zz.velora.AutoSuggestBox
    Place = A.QueryButtonPlacement
    root = QWidget()
    root.setMinimumWidth(760)
    layout = QVBoxLayout(root)
    layout.addWidget(section("Auto-suggest boxes"))
    layout.addWidget(paragraph("Suggestions drop down while typing; Down and Up preview them, Enter chooses one."))
    titled = A(header="Header", placeholderText="Search documents", minimumWidth=220)
    # Right places the button at the end of the input and Left at its start, whatever the direction.
    right = A(text="Query button at the end", minimumWidth=220)
    left = A(text="Query button at the start", queryButtonPlacement=Place.Left, minimumWidth=220)
    layout.addLayout(_row(titled, right, left, align=Qt.AlignmentFlag.AlignBottom))
    disabled = A(header="Disabled", text="Not now", enabled=False, minimumWidth=220)
    read_only = A(header="Read-only", text="Fixed query", readOnly=True, minimumWidth=220)
    plain = A(header="No query button", text="Plain", queryIconVisible=False, minimumWidth=220)
    layout.addLayout(_row(disabled, read_only, plain, align=Qt.AlignmentFlag.AlignBottom))
    # Each box shows its text whole beside its buttons, at any text size.
    metrics = QFontMetricsF(zz.fontForRole(zz.FontRole.Body))
    for box in (titled, right, left, disabled, read_only, plain):
        shown = box.text() or box.placeholderText()
        box.setMinimumWidth(max(220, round(metrics.horizontalAdvance(shown) + 3 * metrics.height() + 24)))

    layout.addWidget(section("Suggestion list"))
    layout.addWidget(paragraph("Open: the second row is selected from the keyboard, the fourth is hovered and the "
                            "long one is elided."))
    cities = A(header="City", minimumWidth=300)
    cities.setSuggestions(["Amsterdam", "Antwerp", "Athens",
                           "Auckland, the largest city of New Zealand, on the North Island", "Austin",
                           "Avignon", "Ayutthaya"])
    layout.addLayout(_row(cities))
    # Room for the list below the box, as tall as the open list is at the text size in force.
    room = QWidget()
    room.setFixedHeight(290)
    layout.addWidget(room)
    layout.addStretch(1)

    def press(*keys) -> None:
        for key in keys:
            QApplication.sendEvent(cities, QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier))

    def open_list():
        # Opened from the keyboard as a user would (F4); every box has a list of its own, the open one
        # holds the rows.
        press(Qt.Key.Key_F4)
        lists = [view for view in root.findChildren(zz.velora.ListView, "AutoSuggestBoxSuggestionList")
                 if view.model().rowCount() > 0]
        return lists[0] if lists else None

    # Laid out first so that the list opens where the box will stay; opened once to learn its height.
    root.adjustSize()
    suggestion_list = open_list()
    if suggestion_list is not None:
        surface = suggestion_list
        while surface.parentWidget() is not None and surface.parentWidget() is not root:
            surface = surface.parentWidget()
        if surface.height() > room.height():
            press(Qt.Key.Key_Escape)
            room.setFixedHeight(surface.height())
            root.adjustSize()
            suggestion_list = open_list()
    if suggestion_list is not None:
        # The screenshot is taken at once; the selection pill would still be on its way.
        suggestion_list.setSelectedIndicatorAnimationEnabled(False)
    # Down twice selects the second row from the keyboard.
    press(Qt.Key.Key_Down, Qt.Key.Key_Down)
    if suggestion_list is not None:
        hovered = QPointF(suggestion_list.visualRect(suggestion_list.model().index(3, 0)).center())
        viewport = suggestion_list.viewport()
        QApplication.sendEvent(viewport, QHoverEvent(QEvent.Type.HoverEnter, hovered, QPointF(viewport.mapToGlobal(
            hovered)), QPointF(-1, -1)))
        QApplication.sendEvent(viewport, QHoverEvent(QEvent.Type.HoverMove, hovered, QPointF(viewport.mapToGlobal(
            hovered)), QPointF(-1, -1)))
    return root


@page("popups")
def popups_page() -> QWidget:
    B = zz.velora.Button
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Flyout"))
    layout.addWidget(paragraph("A flyout opens next to the button that shows it; Escape or a click elsewhere "
                            "closes it."))
    share = B("Share", veloraStyle=B.ButtonStyle.Accent)
    share.setIconGlyph("ic_velora_share_20_regular", 20)
    share.setVeloraLayout(B.ButtonLayout.IconBefore)
    row = QHBoxLayout()
    row.addSpacing(140)
    row.addWidget(share)
    row.addStretch(1)
    layout.addLayout(row)
    # Room for the flyout below the button.
    layout.addSpacing(230)
    layout.addStretch(1)

    flyout = zz.velora.Flyout(share, placement=zz.velora.Flyout.Placement.Bottom)
    content = QVBoxLayout(flyout)
    content.setContentsMargins(16, 12, 16, 16)
    content.setSpacing(8)
    title = zz.velora.Label("Share the report", veloraTypography=zz.FontRole.BodyStrong)
    body = zz.velora.Label("Anyone with the link can view the quarterly report. The link stops working after "
                           "7 days.")
    body.setWordWrap(True)
    content.addWidget(title)
    content.addWidget(body)
    content.addSpacing(4)
    copy = B("Copy link", veloraStyle=B.ButtonStyle.Accent)
    cancel = B("Cancel")
    cancel.clicked.connect(flyout.close)
    copy.clicked.connect(lambda: flyout.closeWithReason(zz.velora.Popup.CloseReason.ActionButton))
    content.addLayout(_row(copy, cancel))
    share.clicked.connect(lambda: flyout._showAt(share))

    # Shown open, without the fade, so that the page (and its screenshot) shows the flyout.
    root.adjustSize()
    flyout.setAnimationEnabled(False)
    flyout._showAt(share)
    flyout.setAnimationEnabled(True)
    return root


@page("coachmark")
def coachmark_page() -> QWidget:
    B = zz.velora.Button
    CoachMark = zz.velora.CoachMark
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Coach mark"))
    layout.addWidget(paragraph("A coach mark points at a control to explain it. It follows the control and closes "
                            "on Escape or when the control goes away."))
    export = B("Export")
    export.setIconGlyph("ic_velora_arrow_download_20_regular", 20)
    export.setVeloraLayout(B.ButtonLayout.IconBefore)
    row = QHBoxLayout()
    row.addSpacing(140)
    row.addWidget(export)
    row.addStretch(1)
    layout.addLayout(row)
    # Room for the coach mark below the button, once the card's size is known.
    room = QWidget()
    layout.addWidget(room)
    layout.addStretch(1)

    mark = CoachMark(export, placement=CoachMark.Placement.Bottom)
    content = QVBoxLayout(mark.contentHost())
    content.setContentsMargins(16, 12, 16, 16)
    content.setSpacing(8)
    title = zz.velora.Label("Export your report", veloraTypography=zz.FontRole.BodyStrong)
    body = zz.velora.Label("Save the report as a PDF or a spreadsheet to share it with people who do not "
                           "use the app.")
    body.setWordWrap(True)
    content.addWidget(title)
    content.addWidget(body)
    content.addStretch(1)
    got_it = B("Got it", veloraStyle=B.ButtonStyle.Accent)
    got_it.clicked.connect(mark.close)
    content.addLayout(_row(got_it))
    mark.setCardSize(fitted_card(mark.contentHost(), QSize(320, 160)))
    # The beak and a gap above the card.
    room.setFixedHeight(mark.cardSize().height() + 40)
    mark._setTarget(export)
    export.clicked.connect(mark.open)

    # Shown open at full opacity, so that the page (and its screenshot) shows the coach mark.
    root.adjustSize()
    motion = zz.currentMotionMode()
    zz.setMotionMode(zz.velora.MotionMode.Disabled)
    mark.open()
    zz.setMotionMode(motion)
    return root


@page("dialogs")
def dialogs_page() -> QWidget:
    v = zz.velora
    B = v.Button
    root = QWidget()
    # Window-sized, since dialogs centre themselves in the window that shows them.
    root.setMinimumSize(980, 600)
    layout = QVBoxLayout(root)
    layout.addWidget(section("Dialogs"))
    layout.addWidget(paragraph("A dialog lives inside its window: it dims and blocks the window behind it and "
                            "returns a result when it closes."))
    result = text_label("")
    show_content = B("Show content dialog", veloraStyle=B.ButtonStyle.Accent)
    show_plain = B("Show dialog")
    layout.addLayout(_row(show_content, show_plain, result))
    layout.addStretch(1)

    def content_dialog(parent: QWidget) -> "zz.velora.ContentDialog":
        dialog = v.ContentDialog(parent, title="Save changes to Quarterly report?",
                                 primaryButtonText="Save", secondaryButtonText="Don't save",
                                 closeButtonText="Cancel", defaultButton=v.ContentDialog.ContentDialogButton.Primary)
        # Parented at once: handing it to the dialog does not keep the Python object alive.
        body = v.Label("Your changes will be lost if you don't save them. The report was last saved "
                       "two hours ago by you.", dialog)
        body.setWordWrap(True)
        dialog._setContent(body)
        dialog.resize(460, 80)
        return dialog

    def plain_dialog(parent: QWidget) -> "zz.velora.Dialog":
        dialog = v.Dialog(parent, closePolicy=v.Dialog.CloseFlag.CloseOnEscape)
        content = QVBoxLayout(dialog)
        content.setContentsMargins(24, 20, 24, 24)
        content.setSpacing(12)
        content.addWidget(v.Label("Rename file", veloraTypography=zz.FontRole.Subtitle))
        # 260 px, or the whole file name at the text size in force.
        name = "Quarterly report.docx"
        width = QFontMetricsF(zz.fontForRole(zz.FontRole.Body)).horizontalAdvance(name) + 48
        content.addWidget(v.LineEdit(text=name, minimumWidth=max(260, round(width))))
        rename = B("Rename", veloraStyle=B.ButtonStyle.Accent)
        cancel = B("Cancel")
        rename.clicked.connect(dialog.accept)
        cancel.clicked.connect(dialog.reject)
        buttons = QHBoxLayout()
        buttons.addStretch(1)
        buttons.addWidget(rename)
        buttons.addWidget(cancel)
        content.addLayout(buttons)
        return dialog

    def run(make) -> None:
        dialog = make(root)
        dialog.finished.connect(lambda code: result.setText(f"Last result: {code}"))
        dialog.finished.connect(dialog.deleteLater)
        dialog.open()

    show_content.clicked.connect(lambda: run(content_dialog))
    show_plain.clicked.connect(lambda: run(plain_dialog))

    def show_open() -> None:
        # Only a page that is its own window (the screenshot) shows them open; inside the gallery
        # window they would cover the gallery, so there the buttons open them.
        if not root.isWindow():
            return
        dialogs = [make(root) for make in (plain_dialog, content_dialog)]
        # Side by side below the buttons, 40 px from the page's edges and at least 30 px apart, on a page
        # grown to hold them at the text size in force before they open over it.
        sizes = [dialog.sizeHint().expandedTo(dialog.size()) for dialog in dialogs]
        places = [40, max(470, 40 + sizes[0].width() + 30)]
        width = places[1] + sizes[1].width() + 40
        height = 130 + max(size.height() for size in sizes) + 40
        if width > root.width() or height > root.height():
            root.resize(max(width, root.width()), max(height, root.height()))
            QApplication.processEvents()
        for dialog, x in zip(dialogs, places):
            dialog.setAnimationEnabled(False)
            dialog.open()
            dialog.move(x, max(130, (root.height() - dialog.height()) // 2 + 40))

    QTimer.singleShot(0, show_open)
    return root


@page("teachingtip")
def teachingtip_page() -> QWidget:
    B, T = zz.velora.Button, zz.velora.TeachingTip
    root = QWidget()
    root.setMinimumWidth(760)
    layout = QVBoxLayout(root)
    layout.addWidget(section("Teaching tip"))
    layout.addWidget(paragraph("A teaching tip points at the control it explains; its own buttons close it."))
    save = B("Save draft", veloraStyle=B.ButtonStyle.Accent)
    sync = B("Sync now")
    row = QHBoxLayout()
    row.addSpacing(24)
    row.addWidget(save)
    row.addStretch(1)
    row.addWidget(sync)
    row.addSpacing(24)
    layout.addLayout(row)
    # Room for the tip below the first button, once the card's size is known.
    room = QWidget()
    layout.addWidget(room)
    layout.addStretch(1)

    def make_tip(target, placement, title: str, text: str, action: str | None):
        tip = T(target, preferredPlacement=placement)
        content = QVBoxLayout(tip.contentHost())
        content.setContentsMargins(16, 12, 16, 14)
        content.setSpacing(6)
        heading = zz.velora.Label(title, veloraTypography=zz.FontRole.BodyStrong)
        body = zz.velora.Label(text)
        body.setWordWrap(True)
        content.addWidget(heading)
        content.addWidget(body)
        content.addStretch(1)
        close = B("Got it")
        close.clicked.connect(lambda: tip.closeWithReason(T.CloseReason.CloseButton))
        buttons = [close]
        if action:
            act = B(action, veloraStyle=B.ButtonStyle.Accent)
            act.clicked.connect(lambda: tip.closeWithReason(T.CloseReason.ActionButton))
            buttons.insert(0, act)
        content.addLayout(_row(*buttons))
        tip.setCardSize(fitted_card(tip.contentHost(), QSize(290, 150)))
        target.clicked.connect(lambda: tip._showAt(target))
        return tip

    tips = [(save, make_tip(save, T.PreferredPlacement.BottomLeft, "Drafts are kept for 30 days",
                            "Save a draft now and then; it comes back when you open the report again.", "Save now")),
            (sync, make_tip(sync, T.PreferredPlacement.LeftTop, "Sync when you are ready",
                            "Changes stay on this device until you sync them with your team.", None))]
    # Wide enough for both cards side by side, and the tail and a gap below the first one.
    cards = [tip.cardSize() for _, tip in tips]
    root.setMinimumWidth(max(760, cards[0].width() + cards[1].width() + sync.sizeHint().width() + 120))
    room.setFixedHeight(cards[0].height() + 40)
    root.adjustSize()
    for target, tip in tips:
        # Shown open, without the fade, so that the page (and its screenshot) shows the tip.
        tip.setAnimationEnabled(False)
        tip._showAt(target)
        tip.setAnimationEnabled(True)
    return root


class CardGrid(zz.velora.ScrollViewZoomAwareWidget):
    """A grid of cards that a zooming scroll view resizes; it paints its cards at the zoomed scale. A card
    is 88 x 56 or as large as its two lines of caption text need, which start at its leading edge."""

    COLUMNS, ROWS, GAP, PADDING = 3, 8, 12, 8

    def __init__(self) -> None:
        super().__init__()
        self._factor = 1.0
        self._font = zz.fontForRole(zz.FontRole.Caption)
        metrics = QFontMetricsF(self._font)
        texts = [f"Card {self.COLUMNS * self.ROWS}", "Zoom 1.5"]
        self.card = QSize(max(88, int(max(metrics.horizontalAdvance(t) for t in texts)) + 2 * self.PADDING + 2),
                          max(56, int(2 * metrics.height() + metrics.leading()) + 2 * self.PADDING - 4))
        self.resize(self._unscaled().toSize())

    def _unscaled(self) -> QSizeF:
        return QSizeF(self.COLUMNS * (self.card.width() + self.GAP) + self.GAP,
                      self.ROWS * (self.card.height() + self.GAP) + self.GAP)

    def scrollViewUnscaledSize(self) -> QSizeF:  # noqa: N802 (Qt naming)
        return self._unscaled()

    def setScrollViewZoomFactor(self, factor: float) -> None:  # noqa: N802 (Qt naming)
        self._factor = factor
        self.update()

    def paintEvent(self, event) -> None:  # noqa: N802 (Qt naming)
        colors = zz.themeTokensForWidgetForBinding(self)["colors"]
        painter = QPainter(self)
        painter.setRenderHint(QPainter.RenderHint.Antialiasing)
        painter.fillRect(self.rect(), colors["bgCanvas"])
        painter.scale(self._factor, self._factor)
        painter.setFont(self._font)
        # The painter starts in the application's direction; the captions read in the grid's, where
        # AlignLeading is the grid's leading edge.
        painter.setLayoutDirection(self.layoutDirection())
        leading = Qt.AlignmentFlag.AlignLeading
        unscaled_width = self._unscaled().width()
        for index in range(self.COLUMNS * self.ROWS):
            column, row = index % self.COLUMNS, index // self.COLUMNS
            x = self.GAP + column * (self.card.width() + self.GAP)
            if self.isRightToLeft():
                x = unscaled_width - x - self.card.width()
            y = self.GAP + row * (self.card.height() + self.GAP)
            card = QRectF(x + 0.5, y + 0.5, self.card.width() - 1, self.card.height() - 1)
            painter.setPen(colors["strokeCard"])
            painter.setBrush(colors["bgLayer"])
            painter.drawRoundedRect(card, 6, 6)
            text = card.adjusted(self.PADDING, self.PADDING - 2, -self.PADDING, -(self.PADDING - 2))
            painter.setPen(colors["textPrimary"])
            painter.drawText(text, leading | Qt.AlignmentFlag.AlignTop, f"Card {index + 1}")
            painter.setPen(colors["textSecondary"])
            painter.drawText(text, leading | Qt.AlignmentFlag.AlignBottom, "Zoom 1.5")


def _overlay_bar_panel(orientation, opacity: float) -> QWidget:
    """A bar laid over the edge of a canvas panel, as views place it over their content."""
    colors = zz.themeTokensForWidgetForBinding(None)["colors"]
    panel = QWidget()
    panel.setFixedSize(160, 120)
    palette = panel.palette()
    palette.setColor(QPalette.ColorRole.Window, colors["bgCanvas"])
    panel.setPalette(palette)
    panel.setAutoFillBackground(True)
    bar = zz.velora.ScrollBar(orientation, panel, maximum=100, pageStep=40, value=30)
    bar.setOpacity(opacity)

    def place(direction: Qt.LayoutDirection) -> None:
        # A vertical bar runs along the trailing edge, the left one right to left.
        if orientation == Qt.Orientation.Vertical:
            bar.setGeometry(QStyle.visualRect(direction, panel.rect(), QRect(
                panel.width() - bar.thickness(), 0, bar.thickness(), panel.height())))
        else:
            bar.setGeometry(0, panel.height() - bar.thickness(), panel.width(), bar.thickness())

    follow_direction(panel, place)
    return panel


@page("scrolling")
def scrolling_page() -> QWidget:
    V = zz.velora.ScrollView
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Zoomed scroll view"))
    layout.addWidget(paragraph("Ctrl + wheel or a pinch zooms; the vertical bar is always drawn over the content."))
    view = V(verticalScrollBarVisibility=V.ScrollBarVisibility.Visible, zoomMode=V.ZoomMode.Enabled)
    cards = CardGrid()
    zoom = 1.5
    # Three columns of zoomed cards across and three rows down, at any text size.
    view.setFixedSize(max(480, round(zoom * cards.width()) + 24), max(300, round(zoom * 3 * (cards.card.height()
                                                                                               + cards.GAP))))
    view.setContentWidget(cards)
    view.zoomTo(zoom)
    # Scrolled by two rows of cards, to the middle of the gap above the third: no card is cut under
    # the caption.
    pitch = cards.card.height() + cards.GAP
    view.scrollTo(0, round(zoom * (2 * pitch + cards.GAP / 2)))
    # The overlay bar fades in when used; show it as it looks while scrolling.
    view.viewport().findChild(zz.velora.ScrollBar, "veloraScrollViewFloatingVerticalBar").setOpacity(1.0)
    layout.addWidget(view)

    layout.addWidget(section("Overlay scroll bars"))
    bars = QHBoxLayout()
    bars.setSpacing(24)
    for caption, panel in (("Vertical, in use", _overlay_bar_panel(Qt.Orientation.Vertical, 1.0)),
                           ("Horizontal, in use", _overlay_bar_panel(Qt.Orientation.Horizontal, 1.0)),
                           ("At rest (transparent)", _overlay_bar_panel(Qt.Orientation.Vertical, 0.0))):
        column = QVBoxLayout()
        column.addWidget(text_label(caption))
        # The outline shows the panel where its canvas matches the page (HighContrast).
        column.addWidget(Outlined(panel), 0, Qt.AlignmentFlag.AlignLeft)
        column.addStretch(1)
        bars.addLayout(column)
    bars.addStretch(1)
    layout.addLayout(bars)
    layout.addStretch(1)
    return root


class _LetterSections(QWidget):
    """Tall content with one heading per letter, for the annotated scroll bar: each section holds its
    heading and a line of text with room to spare at the text size in force (120 px at 100 %), and the
    texts start at the leading edge."""

    def __init__(self) -> None:
        super().__init__()
        colors = zz.themeTokensForWidgetForBinding(None)["colors"]
        self._text = colors["textPrimary"]
        self._muted = colors["textSecondary"]
        self._rule = colors["strokeDivider"]
        self._heading = zz.fontForRole(zz.FontRole.Subtitle)
        self._body = zz.fontForRole(zz.FontRole.Body)
        heading = QFontMetricsF(self._heading)
        body = QFontMetricsF(self._body)
        self.section = max(120, int(heading.height() + body.height()) + 64)
        width = int(body.horizontalAdvance("Entries starting with W")) + 32
        self.setFixedSize(max(360, width), 26 * self.section)

    def paintEvent(self, event) -> None:  # noqa: N802 (Qt naming)
        painter = QPainter(self)
        # The painter starts in the application's direction; the texts read in the widget's, where
        # AlignLeading is the widget's leading edge.
        painter.setLayoutDirection(self.layoutDirection())
        leading = Qt.AlignmentFlag.AlignLeading
        heading = QFontMetricsF(self._heading)
        body = QFontMetricsF(self._body)
        for index in range(26):
            top = index * self.section
            painter.setPen(self._rule)
            painter.drawLine(16, top + 4, self.width() - 16, top + 4)
            letter = chr(ord("A") + index)
            lines = QRectF(16, top + 12, self.width() - 32, heading.height())
            painter.setFont(self._heading)
            painter.setPen(self._text)
            painter.drawText(lines, leading | Qt.AlignmentFlag.AlignTop, letter)
            painter.setFont(self._body)
            painter.setPen(self._muted)
            painter.drawText(lines.translated(0, heading.height() + 4).adjusted(0, 0, 0, body.height()),
                             leading | Qt.AlignmentFlag.AlignTop, f"Entries starting with {letter}")


@page("pagers")
def pagers_page() -> QWidget:
    v = zz.velora
    Visibility = v.PipsPager.PipsPagerButtonVisibility
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Annotated scroll bar"))
    layout.addWidget(paragraph("The letters jump to their sections; the bar follows the view."))
    view = v.ScrollView()
    sections = _LetterSections()
    # Three sections in view, and the bar as tall as the view.
    view.setFixedSize(sections.width() + 20, max(320, round(2.7 * sections.section)))
    view.setContentWidget(sections)
    bar = v.AnnotatedScrollBar()
    bar.setFixedHeight(view.height())
    bar.setLabels([v.AnnotatedScrollBarLabel(chr(ord("A") + i), i * sections.section, f"Section {chr(ord('A') + i)}")
                   for i in range(26)])
    bar.connectToScrollView(view)
    view.scrollTo(0, 7 * sections.section)
    layout.addLayout(_row(view, bar))

    layout.addWidget(section("Pips pagers"))
    grid = QGridLayout()
    grid.setHorizontalSpacing(24)
    grid.setVerticalSpacing(12)
    samples = (
        ("3 pages, buttons", dict(numberOfPages=3, selectedPageIndex=1)),
        ("12 pages, 5 shown", dict(numberOfPages=12, selectedPageIndex=6)),
        ("Right to left", dict(numberOfPages=12, selectedPageIndex=2)),
        ("Buttons on pointer over", dict(numberOfPages=12, selectedPageIndex=0,
                                         previousButtonVisibility=Visibility.VisibleOnPointerOver,
                                         nextButtonVisibility=Visibility.VisibleOnPointerOver)),
        ("Pointer over a pip", dict(numberOfPages=5, selectedPageIndex=1,
                                    previousButtonVisibility=Visibility.VisibleOnPointerOver,
                                    nextButtonVisibility=Visibility.VisibleOnPointerOver)),
        ("Disabled", dict(numberOfPages=5, selectedPageIndex=2, enabled=False)),
    )
    pagers = {}
    for row, (caption, options) in enumerate(samples):
        options.setdefault("previousButtonVisibility", Visibility.Visible)
        options.setdefault("nextButtonVisibility", Visibility.Visible)
        pager = v.PipsPager(selectionAnimationEnabled=False, **options)
        if caption == "Right to left":
            pager.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
        pager.setAccessibleName(caption)
        pagers[caption] = pager
        grid.addWidget(text_label(caption), row, 0)
        grid.addWidget(pager, row, 1, Qt.AlignmentFlag.AlignLeft)
    vertical = v.PipsPager(numberOfPages=12, selectedPageIndex=9, orientation=Qt.Orientation.Vertical,
                           previousButtonVisibility=Visibility.Visible, nextButtonVisibility=Visibility.Visible,
                           selectionAnimationEnabled=False)
    vertical.setAccessibleName("Vertical")
    grid.addWidget(text_label("Vertical, 12 pages"), 0, 2)
    grid.addWidget(vertical, 1, 2, len(samples) - 1, 1, Qt.AlignmentFlag.AlignLeft | Qt.AlignmentFlag.AlignTop)
    grid.setColumnStretch(3, 1)
    layout.addLayout(grid)
    layout.addStretch(1)

    # The pointer rests on the fourth pip, counted from the leading edge, as a user's would, and brings the
    # buttons out; the pager needs its final size first.
    root.adjustSize()
    pointed = pagers["Pointer over a pip"]
    button = pointed.property("navigationButtonSize")
    cell = pointed.property("pipCellSize")
    _send_mouse(pointed, QEvent.Type.MouseMove, QPointF(from_leading(
        pointed, (pointed.width() - pointed.sizeHint().width()) // 2 + button + 3.5 * cell), pointed.height() / 2))
    QApplication.sendEvent(pointed, QEvent(QEvent.Type.Enter))
    return root


class _StackDemoPage(QWidget):
    """One level of the stack view demo: a card with a heading, a line of text and its two buttons."""

    def __init__(self, path: list[str], text: str, parent: QWidget) -> None:
        super().__init__(parent)
        colors = zz.themeTokensForWidgetForBinding(None)["colors"]
        self._fill = colors["bgLayer"]
        self._stroke = colors["strokeCard"]
        layout = QVBoxLayout(self)
        layout.setContentsMargins(24, 20, 24, 20)
        layout.setSpacing(8)
        trail = zz.velora.Label("  /  ".join(path[:-1]) or "Home", veloraTypography=zz.FontRole.Caption)
        layout.addWidget(trail)
        layout.addWidget(zz.velora.Label(path[-1], veloraTypography=zz.FontRole.Subtitle))
        layout.addWidget(zz.velora.Label(text))
        layout.addStretch(1)
        self.back = zz.velora.Button("Back")
        self.open = zz.velora.Button("Open", veloraStyle=zz.velora.Button.ButtonStyle.Accent)
        layout.addLayout(_row(self.back, self.open))

    def paintEvent(self, event) -> None:  # noqa: N802 (Qt naming)
        painter = QPainter(self)
        painter.setRenderHint(QPainter.RenderHint.Antialiasing)
        painter.setPen(self._stroke)
        painter.setBrush(self._fill)
        painter.drawRoundedRect(QRectF(self.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8)


@page("stackview")
def stackview_page() -> QWidget:
    v = zz.velora
    StackView = v.StackView
    Type = StackView.StackViewTransitionType
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Stack view"))
    layout.addWidget(paragraph("Open goes one level deeper; Back, Backspace or Alt+Left return. "
                            "The pickers set how the next step moves."))

    view = StackView(transitionType=Type.SlideFade)
    view.setMinimumSize(560, 220)

    pickers = QHBoxLayout()
    types = QWidget()
    type_row = QHBoxLayout(types)
    type_row.setContentsMargins(0, 0, 0, 0)
    type_row.addWidget(text_label("Transition"))
    for kind in (Type.SlideFade, Type.ScaleFade, Type.Immediate):
        choice = v.RadioButton(kind.name, checked=kind == Type.SlideFade)
        choice.toggled.connect(lambda on, kind=kind: on and view.setTransitionType(kind))
        type_row.addWidget(choice)
    orientations = QWidget()
    orientation_row = QHBoxLayout(orientations)
    orientation_row.setContentsMargins(0, 0, 0, 0)
    orientation_row.addWidget(text_label("Orientation"))
    for axis in (Qt.Orientation.Horizontal, Qt.Orientation.Vertical):
        choice = v.RadioButton(axis.name, checked=axis == Qt.Orientation.Horizontal)
        choice.toggled.connect(lambda on, axis=axis: on and view.setOrientation(axis))
        orientation_row.addWidget(choice)
    pickers.addWidget(types)
    pickers.addSpacing(24)
    pickers.addWidget(orientations)
    pickers.addStretch(1)
    layout.addLayout(pickers)
    layout.addWidget(view, 1)

    levels = [
        ("Projects", "Three projects are open. Open one to see its reports."),
        ("Quarterly report", "Revenue, costs and the outlook for the next quarter."),
        ("Revenue by region", "The last level: Back returns to the report."),
    ]

    def make(level: int) -> QWidget:
        # A Python child of the view, so that Python keeps the page alive while the view holds it.
        item = _StackDemoPage([title for title, _ in levels[: level + 1]], levels[level][1], view)
        item.back.setEnabled(level > 0)
        item.back.clicked.connect(view.goBack)
        item.open.setEnabled(level + 1 < len(levels))
        item.open.clicked.connect(lambda: view._pushItemWithOwnership(make(level + 1), v.WidgetOwnership.Owned))
        return item

    # At rest on the first level, where there is nothing to go back to, placed without a transition.
    view.setTransitionAnimationEnabled(False)
    view._pushItemWithOwnership(make(0), v.WidgetOwnership.Owned)
    view.setTransitionAnimationEnabled(True)
    return root


def _window_snapshot(effect, active: bool, size: QSize, *, chrome: bool = False, maximized: bool = False,
                     title: str = "", frame_only: bool = False,
                     direction: Qt.LayoutDirection = Qt.LayoutDirection.LeftToRight) -> QPixmap:
    """A library window rendered into a pixmap: windows are top-level and cannot sit inside a page. An
    active snapshot shows and activates the window for a moment, since activity is the platform's. With
    custom chrome the window's TitleBar (``window.titleBar()``) draws the title and caption buttons;
    ``frame_only`` keeps its rounded frame alone, without the shadow around it, for a crop of part of
    the frame, whose cut edges would otherwise show the shadow's wedges at the corners."""
    windowing = zz.velora.windowing
    window = windowing.Window(backdropEffect=effect)
    window.setLayoutDirection(direction)
    window.setMinimumSize(0, 0)
    if chrome:
        window.setCustomWindowChromeEnabled(True)
        window.setCaptionButtonToolTips("Minimize", "Maximize", "Close", "Restore down")
        if title:
            label = zz.velora.Label(title)
            # At the title bar's leading edge: a label places text by the text's own direction, and a
            # title in a left-to-right script would stay at the left of a right-to-left bar.
            label.setAlignment(Qt.AlignmentFlag.AlignVCenter | by_direction(
                direction, Qt.AlignmentFlag.AlignLeft, Qt.AlignmentFlag.AlignRight))
            window.titleBar().setContentWidget(label)
    window.resize(size)
    if active:
        window.show()
        window.activateWindow()
        for _ in range(20):
            QApplication.processEvents()
            if window.isActiveWindow():
                break
    QApplication.processEvents()
    if maximized:
        # The caption follows the state at once; the platform's new geometry arrives later, so the
        # snapshot keeps the size of the others.
        window.setWindowState(Qt.WindowState.WindowMaximized)
    pixmap = window.grab()
    if frame_only:
        # The window publishes where its frame lies and how round it is, for surfaces drawn over it.
        surface = window.property("veloraOverlaySurfaceRect")
        radius = float(window.property("veloraClientSideFrameRadius") or 0.0)
        if surface is not None and not surface.isEmpty():
            pixmap = _clipped_to_rounded_rect(pixmap, QRectF(surface), radius)
    window.hide()
    window.deleteLater()
    return pixmap


def _clipped_to_rounded_rect(pixmap: QPixmap, rect: QRectF, radius: float) -> QPixmap:
    """The part of ``pixmap`` inside ``rect`` (logical pixels) with rounded corners, transparent around it."""
    from PySide6.QtGui import QPainterPath

    clipped = QPixmap(pixmap.size())
    clipped.setDevicePixelRatio(pixmap.devicePixelRatio())
    clipped.fill(Qt.GlobalColor.transparent)
    path = QPainterPath()
    path.addRoundedRect(rect, radius, radius)
    painter = QPainter(clipped)
    painter.setRenderHint(QPainter.RenderHint.Antialiasing)
    painter.setClipPath(path)
    painter.drawPixmap(0, 0, pixmap)
    painter.end()
    return clipped


def _snapshot_label(render: Callable[[Qt.LayoutDirection], QPixmap], caption: str,
                    outlined: bool = False) -> QWidget:
    """A snapshot over its caption; ``outlined`` draws its bounds, for a surface of the page's own colour.
    ``render`` makes the snapshot in a direction, again whenever the page's direction changes, so that the
    window pictured reads as the page does."""
    box = QWidget()
    layout = QVBoxLayout(box)
    layout.setContentsMargins(0, 0, 0, 0)
    layout.setSpacing(4)
    image = QLabel()
    layout.addWidget(Outlined(image) if outlined else image, 0, Qt.AlignmentFlag.AlignLeft)
    layout.addWidget(zz.velora.Label(caption, veloraTypography=zz.FontRole.Caption))
    follow_direction(box, lambda direction: image.setPixmap(render(direction)))
    return box


@page("window")
def window_page() -> QWidget:
    effects = zz.velora.windowing.BackdropEffect
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Title bar and caption buttons"))
    layout.addWidget(paragraph("With custom chrome the window draws its own title bar; a press on free title-bar "
                            "space drags the window, a double-click maximizes or restores it."))
    strips = QGridLayout()
    strips.setHorizontalSpacing(16)
    strips.setVerticalSpacing(12)
    def title_strip(active: bool, maximized: bool, direction) -> QPixmap:
        window = _window_snapshot(effects.Mica, active, QSize(440, 80), chrome=True, maximized=maximized,
                                  title="Quarterly report", frame_only=True, direction=direction)
        # A normal custom-chrome window has a transparent shadow margin around its frame.
        ratio = window.devicePixelRatio()
        margin = 0 if maximized else int(16 * ratio)
        return window.copy(margin, margin, window.width() - 2 * margin, int(36 * ratio))

    for row, maximized in enumerate((False, True)):
        for column, active in enumerate((True, False)):
            caption = f"{'Active' if active else 'Inactive'}, {'maximized' if maximized else 'normal'}"
            strips.addWidget(_snapshot_label(lambda direction, active=active, maximized=maximized: title_strip(
                active, maximized, direction), caption), row, column)
    layout.addLayout(strips)

    layout.addWidget(section("Backdrops"))
    layout.addWidget(paragraph("Mica and Acrylic are painted by the window when the desktop cannot render them; "
                            "an inactive window shows them calmer. HighContrast keeps every window on the "
                            "theme's solid colour."))
    swatches = QGridLayout()
    swatches.setHorizontalSpacing(16)
    swatches.setVerticalSpacing(12)
    for column, effect in enumerate((effects.Solid, effects.Mica, effects.Acrylic)):
        for row, active in enumerate((True, False)):
            caption = f"{effect.name}, {'active' if active else 'inactive'}"
            # A solid high-contrast window is as black as the page around it.
            swatches.addWidget(_snapshot_label(lambda direction, effect=effect, active=active: _window_snapshot(
                effect, active, QSize(200, 120), direction=direction), caption, outlined=True), row, column)
    layout.addLayout(swatches)
    layout.addStretch(1)
    return root


@page("customchrome")
def customchrome_page() -> QWidget:
    effects = zz.velora.windowing.BackdropEffect
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Custom chrome"))
    layout.addWidget(paragraph("A custom-chrome window draws its own rounded frame with a soft shadow in a "
                            "transparent margin and a one-pixel stroke; its edges and corners resize it."))
    grid = QGridLayout()
    grid.setHorizontalSpacing(8)
    grid.setVerticalSpacing(8)
    for row, effect in enumerate((effects.Mica, effects.Acrylic)):
        for column, active in enumerate((True, False)):
            caption = f"{effect.name}, {'active' if active else 'inactive'}"
            grid.addWidget(_snapshot_label(lambda direction, effect=effect, active=active: _window_snapshot(
                effect, active, QSize(380, 230), chrome=True, title="Design review", direction=direction),
                caption), row, column)
    layout.addLayout(grid)
    layout.addStretch(1)
    return root


class Outlined(QWidget):
    """Holds a widget inside a one-pixel outline in the theme's card stroke, so that its bounds show even
    where it paints nothing (a transparent backdrop in HighContrast)."""

    def __init__(self, inner: QWidget) -> None:
        super().__init__()
        self._stroke = zz.themeTokensForWidgetForBinding(None)["colors"]["strokeCard"]
        layout = QVBoxLayout(self)
        layout.setContentsMargins(1, 1, 1, 1)
        # The outline hugs the widget: stretched by a wider grid column, it stood apart from a fixed-size
        # widget, whose own edge then read as a cut through the picture.
        layout.setSizeConstraint(QLayout.SizeConstraint.SetMinAndMaxSize)
        layout.addWidget(inner)

    def paintEvent(self, event) -> None:  # noqa: N802 (Qt naming)
        # Filled on the outermost whole device pixels, as the library's frames are: a one-pixel pen
        # centred on the edge lands half outside the widget at fractional scales and loses the top and
        # left sides.
        ratio = self.devicePixelRatioF()
        side = max(1, round(ratio)) / ratio
        w = self.width()
        h = self.height()
        painter = QPainter(self)
        edges = ((0, 0, w, side), (0, h - side, w, side), (0, 0, side, h), (w - side, 0, side, h))
        for x, y, width, height in edges:
            painter.fillRect(QRectF(x, y, width, height), QColor(self._stroke))


@page("particlebackdrop")
def particlebackdrop_page() -> QWidget:
    P = zz.velora.ParticleBackdrop
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Particle backdrop"))
    if zz.currentTheme() == zz.velora.Theme.HighContrast:
        layout.addWidget(paragraph("The high-contrast theme turns particles off: a solid backdrop paints only "
                                    "its background colour, a transparent one paints nothing."))
    grid = QGridLayout()
    grid.setHorizontalSpacing(16)
    grid.setVerticalSpacing(8)
    effects = (("Flowing ribbons", P.Effect.FlowingRibbons), ("Floating dots", P.Effect.FloatingDots),
               ("Starfield", P.Effect.Starfield))
    # Speed 0 holds the first frame, so the page looks the same on every render.
    for column, (title, effect) in enumerate(effects):
        solid = P(effect=effect, speed=0.0, backgroundMode=P.BackgroundMode.Solid)
        solid.setFixedSize(280, 170)
        grid.addWidget(text_label(f"{title}, solid"), 0, column)
        grid.addWidget(Outlined(solid), 1, column)
        faded = P(effect=effect, speed=0.0, backgroundMode=P.BackgroundMode.Transparent,
                  fadeMargins=QMarginsF(40, 24, 40, 24))
        faded.setFixedSize(280, 170)
        grid.addWidget(text_label(f"{title}, transparent with faded edges"), 2, column)
        grid.addWidget(Outlined(faded), 3, column)
    layout.addLayout(grid)
    layout.addStretch(1)
    return root


@page("splitview")
def splitview_page() -> QWidget:
    v = zz.velora
    colors = zz.themeTokensForWidgetForBinding(None)["colors"]
    root = QWidget()
    root.setMinimumWidth(760)
    layout = QVBoxLayout(root)
    layout.addWidget(section("Split view"))
    layout.addWidget(paragraph("Drag a handle, or focus it with Tab and use the arrow keys (Shift for single pixels), "
                            "Home and End."))

    def pane(parent: QWidget, title: str, lines: tuple[str, ...], layer: bool) -> QWidget:
        widget = QWidget(parent)
        if layer:
            palette = widget.palette()
            palette.setColor(QPalette.ColorRole.Window, colors["bgLayer"])
            widget.setPalette(palette)
            widget.setAutoFillBackground(True)
        column = QVBoxLayout(widget)
        column.setContentsMargins(12, 10, 12, 10)
        column.addWidget(v.Label(title, veloraTypography=zz.FontRole.BodyStrong))
        for line in lines:
            column.addWidget(v.Label(line))
        column.addStretch(1)
        widget.setAccessibleName(title)
        return widget

    # Each pane starts at its own size or at what its texts need, whichever is more; the sidebar may shrink
    # to 120 px or to its widest word.
    outer = v.SplitView()
    folders = pane(outer, "Folders", ("Inbox", "Drafts", "Archive", "Sent"), True)
    sidebar = v.SplitViewPaneOptions()
    sidebar.minimumSize = max(120, folders.minimumSizeHint().width())
    sidebar.preferredSize = max(180, folders.sizeHint().width())
    outer._addPaneWithOwnership(folders, v.WidgetOwnership.Owned, sidebar)

    inner = v.SplitView(outer, orientation=Qt.Orientation.Vertical)
    message_list = pane(inner, "Messages", ("Quarterly report", "Team lunch on Friday"), False)
    preview = pane(inner, "Preview", ("The figures for the third quarter are in.",), False)
    messages = v.SplitViewPaneOptions()
    messages.preferredSize = max(130, message_list.sizeHint().height())
    inner._addPaneWithOwnership(message_list, v.WidgetOwnership.Owned, messages)
    inner._addPaneWithOwnership(preview, v.WidgetOwnership.Owned)
    fill = v.SplitViewPaneOptions()
    fill.fill = True
    outer._addPaneWithOwnership(inner, v.WidgetOwnership.Owned, fill)

    about = pane(outer, "Details", ("From: Dana", "Received: 09:12", "Size: 48 KB"), True)
    details = v.SplitViewPaneOptions()
    details.preferredSize = max(190, about.sizeHint().width())
    outer._addPaneWithOwnership(about, v.WidgetOwnership.Owned, details)
    # Tall enough for the message list and the preview below it.
    outer.setMinimumHeight(max(320, messages.preferredSize + preview.sizeHint().height() + 16,
                               folders.sizeHint().height(), about.sizeHint().height()))
    layout.addWidget(outer, 1)

    # The handle after the sidebar takes the focus and shows its pill. Focus needs a shown, active window;
    # offscreen renders show the page for that.
    handles = [child for child in outer.children() if isinstance(child, QWidget) and outer.indexOf(child) < 0]
    if handles:
        if QApplication.platformName() == "offscreen":
            root.show()
            QApplication.processEvents()
        handles[0].setFocus()
    return root


@page("cards")
def cards_page() -> QWidget:
    v = zz.velora
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Cards and fields"))

    cards = QGridLayout()
    cards.setHorizontalSpacing(16)
    cards.setVerticalSpacing(12)
    for column, appearance in enumerate(v.Card.Appearance):
        for row, border in enumerate((True, False)):
            card = v.Card(appearance=appearance, borderVisible=border)
            # 220 x 84, or what its two lines need at a larger text size.
            card.setMinimumSize(220, 84)
            inner = QVBoxLayout(card)
            inner.setContentsMargins(16, 12, 16, 12)
            inner.addWidget(v.Label(appearance.name, veloraTypography=zz.FontRole.BodyStrong))
            inner.addWidget(v.Label("with border" if border else "without border"))
            cards.addWidget(card, row, column)
    cards.setColumnStretch(3, 1)
    layout.addLayout(cards)

    layout.addWidget(section("Dividers"))
    strip = v.Card()
    strip.setMinimumSize(460, 120)
    strip_layout = QHBoxLayout(strip)
    strip_layout.setContentsMargins(16, 12, 16, 12)
    column = QVBoxLayout()
    column.addWidget(v.Label("Full width"))
    column.addWidget(v.Divider())
    column.addWidget(v.Label("Insets 24 and 24"))
    column.addWidget(v.Divider(leadingInset=24, trailingInset=24))
    column.addWidget(v.Label("Thickness 3, accent"))
    column.addWidget(v.Divider(thickness=3.0, color=zz.accentColor()))
    strip_layout.addLayout(column, 1)
    strip_layout.addWidget(v.Divider(Qt.Orientation.Vertical))
    strip_layout.addWidget(v.Label("Vertical"))
    strip_layout.addWidget(v.Divider(Qt.Orientation.Vertical, leadingInset=20, trailingInset=20))
    strip_layout.addWidget(v.Label("Inset 20"))
    layout.addWidget(strip, 0, Qt.AlignmentFlag.AlignLeft)

    layout.addWidget(section("Fields"))
    form = v.Card()
    form.setMinimumWidth(460)
    form_layout = QVBoxLayout(form)
    form_layout.setContentsMargins(16, 16, 16, 16)
    form_layout.setSpacing(12)
    S = v.Field.ValidationState
    rows = (
        ("Display name", True, "Shown to other people.", "", S.None_),
        ("Email", True, "", "Enter an email address.", S.Error),
        ("Password", False, "At least eight characters.", "This password is easy to guess.", S.Warning),
        ("User name", False, "", "This name is available.", S.Success),
        ("Notes", False, "", "Saved as plain text.", S.None_),
    )
    for index, (caption, required, helper, message, state) in enumerate(rows):
        if index:
            form_layout.addWidget(v.Divider())
        field = v.Field(labelText=caption, required=required, helperText=helper, validationMessage=message,
                        validationState=state)
        edit = v.LineEdit()
        edit.setPlaceholderText(caption)
        field._setEditorWithOwnership(edit, v.WidgetOwnership.Owned)
        form_layout.addWidget(field)
    layout.addWidget(form, 0, Qt.AlignmentFlag.AlignLeft)
    layout.addStretch(1)
    return root


@page("expanders")
def expanders_page() -> QWidget:
    v = zz.velora
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Accordion"))

    accordion = v.Accordion()
    sections = (
        ("General", "Name, language and region of this device.", True, True),
        ("Notifications", "Which apps may show banners and play sounds.", False, True),
        ("Privacy", "Location, camera and microphone access.", False, True),
        ("Developer options", "Not available on this device.", False, False),
    )
    for title, text, opened, enabled in sections:
        expander = v.Expander(headerText=title, animationEnabled=False)
        body = QWidget()
        body_layout = QVBoxLayout(body)
        body_layout.setContentsMargins(16, 12, 16, 12)
        label = v.Label(text)
        label.setWordWrap(True)
        body_layout.addWidget(label)
        expander._setContentWidgetWithOwnership(body, v.WidgetOwnership.Owned)
        expander.setEnabled(enabled)
        accordion._addItemWithOwnership(expander, v.WidgetOwnership.Owned)
        expander.setExpanded(opened)
    # 460 px, or as wide as the headers need at the text size in force.
    accordion.setFixedWidth(max(460, accordion.sizeHint().width()))
    layout.addWidget(accordion)

    layout.addWidget(section("Expander with a form"))
    expander = v.Expander(headerText="Advanced connection settings", animationEnabled=False)
    form = QWidget()
    form_layout = QVBoxLayout(form)
    form_layout.setContentsMargins(16, 12, 16, 16)
    form_layout.setSpacing(12)
    for caption, placeholder, helper in (
        ("Proxy server", "proxy.example.org", "Leave empty to connect directly."),
        ("Port", "8080", ""),
    ):
        field = v.Field(labelText=caption, helperText=helper)
        edit = v.LineEdit()
        edit.setPlaceholderText(placeholder)
        field._setEditorWithOwnership(edit, v.WidgetOwnership.Owned)
        form_layout.addWidget(field)
    expander._setContentWidgetWithOwnership(form, v.WidgetOwnership.Owned)
    expander.setExpanded(True)
    expander.setFixedWidth(max(460, expander.sizeHint().width()))
    layout.addWidget(expander)
    layout.addStretch(1)
    return root


def portrait(width: int, height: int) -> QPixmap:
    """A painted stand-in for a photo: a sky gradient with a head-and-shoulders silhouette."""
    from PySide6.QtGui import QLinearGradient

    pixmap = QPixmap(width, height)
    painter = QPainter(pixmap)
    painter.setRenderHint(QPainter.RenderHint.Antialiasing)
    sky = QLinearGradient(0, 0, 0, height)
    sky.setColorAt(0.0, QColor("#7fb2e5"))
    sky.setColorAt(1.0, QColor("#f3d9b1"))
    painter.fillRect(pixmap.rect(), sky)
    painter.setPen(Qt.PenStyle.NoPen)
    painter.setBrush(QColor("#3b4a5a"))
    painter.drawEllipse(QRectF(width * 0.5 - height * 0.45, height * 0.62, height * 0.9, height * 0.8))
    painter.setBrush(QColor("#c98e6b"))
    painter.drawEllipse(QRectF(width * 0.5 - height * 0.17, height * 0.2, height * 0.34, height * 0.42))
    painter.end()
    return pixmap


@page("progress")
def progress_page() -> QWidget:
    v = zz.velora
    ring_size = v.ProgressRing.ProgressRingSize
    ring_status = v.ProgressRing.ProgressRingStatus
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(page_title("Progress and badges"))

    layout.addWidget(section("Progress bars"))
    bars = QGridLayout()
    bar_states = (
        ("Determinate, 0", dict(value=0.0)),
        ("Determinate, 0.5 (a dot)", dict(value=0.5)),
        ("Determinate, 62", dict(value=62.0)),
        ("Complete", dict(value=100.0)),
        ("Indeterminate", dict(isIndeterminate=True)),
        ("Indeterminate, paused", dict(isIndeterminate=True, showPaused=True)),
        ("Indeterminate, error", dict(isIndeterminate=True, showError=True)),
        ("Determinate, paused at 40", dict(value=40.0, showPaused=True)),
        ("Determinate, error at 75", dict(value=75.0, showError=True)),
        ("Disabled at 50", dict(value=50.0, enabled=False)),
        ("Thick track, no rail", dict(value=70.0, trackThickness=6.0, railVisible=False)),
    )
    for index, (label, keywords) in enumerate(bar_states):
        bars.addWidget(text_label(label), index // 2, (index % 2) * 2)
        bars.addWidget(v.ProgressBar(accessibleName=label, **keywords), index // 2, (index % 2) * 2 + 1)
    layout.addLayout(bars)

    def let_it_sweep() -> None:
        # The sweep runs only while the bar is shown, and starts just left of the band. A page rendered
        # for a picture is never shown: it is shown for a moment so that the segment is in the band.
        if not root.isWindow() or root.isVisible():
            return
        root.show()
        waited = QElapsedTimer()
        waited.start()
        while waited.elapsed() < 500:
            QApplication.processEvents()
        root.hide()

    QTimer.singleShot(0, let_it_sweep)

    layout.addWidget(section("Progress rings"))
    rings = QGridLayout()
    ring_states = (
        ("Inactive with track", dict(backgroundVisible=True)),
        ("Indeterminate", dict(isActive=True)),
        ("With track", dict(isActive=True, backgroundVisible=True)),
        ("25 %", dict(isActive=True, isIndeterminate=False, value=25, backgroundVisible=True)),
        ("70 %", dict(isActive=True, isIndeterminate=False, value=70)),
        ("Paused", dict(isActive=True, isIndeterminate=False, value=60, status=ring_status.Paused,
                        backgroundVisible=True)),
        ("Error", dict(isActive=True, isIndeterminate=False, value=35, status=ring_status.Error,
                       backgroundVisible=True)),
        ("Disabled", dict(isActive=True, isIndeterminate=False, value=50, enabled=False, backgroundVisible=True)),
    )
    for column, (label, keywords) in enumerate(ring_states):
        rings.addWidget(text_label(label), 0, column, Qt.AlignmentFlag.AlignHCenter)
        for row, size in enumerate((ring_size.Small, ring_size.Medium, ring_size.Large), start=1):
            ring = v.ProgressRing(ringSize=size, accessibleName=label, **keywords)
            rings.addWidget(ring, row, column, Qt.AlignmentFlag.AlignHCenter)
    layout.addLayout(rings)

    layout.addWidget(section("Info badges"))
    badges = QHBoxLayout()
    badges.setSpacing(16)
    status = v.InfoBadge.InfoBadgeStatus
    # Bare glyphs: a glyph with a ring of its own turns into a blot inside the badge's circle.
    glyphs = {"Informational": "ic_velora_important_12_regular", "Attention": "ic_velora_important_12_regular",
              "Caution": "ic_velora_important_12_regular", "Success": "ic_velora_checkmark_12_regular",
              "Critical": "ic_velora_dismiss_12_regular"}
    for name in ("Informational", "Attention", "Caution", "Success", "Critical"):
        column = QVBoxLayout()
        column.addWidget(text_label(name), 0, Qt.AlignmentFlag.AlignHCenter)
        row = QHBoxLayout()
        row.addWidget(v.InfoBadge(status=status[name]))
        row.addWidget(v.InfoBadge(status=status[name], iconGlyph=glyphs[name]))
        row.addWidget(v.InfoBadge(status=status[name], value=5))
        row.addWidget(v.InfoBadge(status=status[name], value=1000))
        column.addLayout(row)
        badges.addLayout(column)
    column = QVBoxLayout()
    column.addWidget(text_label("Disabled"), 0, Qt.AlignmentFlag.AlignHCenter)
    row = QHBoxLayout()
    row.addWidget(v.InfoBadge(value=12, enabled=False))
    row.addWidget(v.InfoBadge(enabled=False))
    column.addLayout(row)
    badges.addLayout(column)
    badges.addStretch(1)
    layout.addLayout(badges)

    layout.addWidget(section("Avatars"))
    avatars = QGridLayout()
    avatars.setHorizontalSpacing(16)
    sizes = v.Avatar.AvatarSize
    presence = v.Avatar.PresenceStatus
    photo = portrait(400, 300)
    kinds = (
        ("Image", dict(name="Photo Person", image=photo, presence=presence.Available)),
        ("Initials", dict(name="Alpha Beta", presence=presence.Away)),
        ("One word", dict(name="Zuzana", presence=presence.Busy)),
        ("Glyph", dict(presence=presence.DoNotDisturb)),
        ("Square", dict(name="Gamma Delta", shape=v.Avatar.AvatarShape.Square, presence=presence.Offline)),
        ("No presence", dict(name="Epsilon Zeta")),
        ("Disabled", dict(name="Eta Theta", enabled=False, presence=presence.Available)),
    )
    for column, (label, keywords) in enumerate(kinds):
        avatars.addWidget(text_label(label), 0, column, Qt.AlignmentFlag.AlignHCenter)
        for row, size in enumerate((sizes.Small, sizes.Medium, sizes.Large, sizes.ExtraLarge), start=1):
            avatars.addWidget(v.Avatar(avatarSize=size, **keywords), row, column, Qt.AlignmentFlag.AlignHCenter)
    layout.addLayout(avatars)

    layout.addStretch(1)
    return root


@page("filedropzone")
def filedropzone_page() -> QWidget:
    from PySide6.QtCore import QMimeData, QPoint
    from PySide6.QtGui import QDragEnterEvent

    v = zz.velora
    root = QWidget()
    grid = QGridLayout(root)
    grid.setHorizontalSpacing(24)

    def zone(width: int, state: str) -> QWidget:
        widget = v.FileDropZone()
        widget.setFixedWidth(width)
        if state == "hint":
            widget.setHintText("PNG, JPG or PDF, up to 10 MB each")
        elif state == "error":
            widget.setErrorMessage("report.exe is not a supported file type")
        elif state == "drag":
            # A drag of three local files hovering over the zone, as the pointer would bring it.
            data = QMimeData()
            data.setUrls([QUrl.fromLocalFile(f"/home/user/photo {n}.jpg") for n in range(1, 4)])
            event = QDragEnterEvent(QPoint(20, 20), Qt.DropAction.CopyAction, data, Qt.MouseButton.LeftButton,
                                    Qt.KeyboardModifier.NoModifier)
            QApplication.sendEvent(widget, event)
        elif state == "disabled":
            widget.setHintText("Uploads are paused")
            widget.setEnabled(False)
        # As tall as the zone asks for its texts at that width, the hint and the error included.
        widget.setFixedHeight(widget.heightForWidth(width))
        return widget

    states = (("Idle", "idle"), ("With a hint", "hint"), ("In error", "error"), ("Drag active", "drag"),
              ("Disabled", "disabled"))
    for column, width in enumerate((399, 640)):
        grid.addWidget(section(f"{width} px wide"), 0, column)
        for row, (caption, state) in enumerate(states):
            cell = QWidget()
            cell_layout = QVBoxLayout(cell)
            cell_layout.setContentsMargins(0, 0, 0, 8)
            cell_layout.addWidget(text_label(caption))
            cell_layout.addWidget(zone(width, state))
            grid.addWidget(cell, row + 1, column, Qt.AlignmentFlag.AlignTop | Qt.AlignmentFlag.AlignLeft)
    return root


@page("lists")
def lists_page() -> QWidget:
    from PySide6.QtCore import QItemSelectionModel
    from PySide6.QtGui import QStandardItem, QStandardItemModel

    v = zz.velora
    root = QWidget()
    root.setMinimumWidth(760)
    layout = QVBoxLayout(root)
    layout.addWidget(section("List view"))
    layout.addWidget(paragraph("Rows are selected on release; the accent pill marks the selection. "
                            "The first list reorders by dragging a row."))
    grid = QGridLayout()
    grid.setSpacing(16)

    def keep(view: QWidget, model) -> None:
        # The gallery page owns its models.
        model.setParent(view)

    files = QStandardItemModel()
    for key, text in (("ic_velora_folder_24_regular", "Documents"), ("ic_velora_camera_24_regular", "Pictures"),
                      ("ic_velora_music_24_regular", "Music"), ("ic_velora_video_24_regular", "Videos"),
                      ("ic_velora_arrow_download_24_regular", "Downloads")):
        files.appendRow(QStandardItem(glyph_icon(key), text))
    with_header = v.ListView(headerText="Library", canReorderItems=True)
    with_header.setIconSize(QSize(16, 16))
    with_header.setModel(files)
    keep(with_header, files)
    show_all_rows(with_header, QSize(340, 300))
    with_header.setSelectedIndicatorAnimationEnabled(False)
    with_header.setSelectedIndex(1)
    grid.addWidget(text_label("Header, icons and the selection pill"), 0, 0)
    grid.addWidget(with_header, 1, 0)

    fruit = QStandardItemModel()
    for text in ("Apricot", "Banana", "Cherry", "Damson", "Elderberry", "Fig", "Grape"):
        fruit.appendRow(QStandardItem(text))
    multiple = v.ListView(footerText="Three of seven selected")
    multiple.setProperty("selectionMode", 2)
    multiple.setModel(fruit)
    keep(multiple, fruit)
    show_all_rows(multiple, QSize(340, 300))
    multiple.setSelectedIndicatorAnimationEnabled(False)
    for row in (0, 2, 3):
        multiple.selectionModel().select(fruit.index(row, 0), QItemSelectionModel.SelectionFlag.Select)
    grid.addWidget(text_label("Multiple selection"), 0, 1)
    grid.addWidget(multiple, 1, 1)

    empty = v.ListView(placeholderText="No items to show")
    empty.setModel(QStandardItemModel(empty))
    show_all_rows(empty, QSize(340, 120))
    grid.addWidget(text_label("Placeholder"), 2, 0)
    grid.addWidget(empty, 3, 0)

    steps = QStandardItemModel()
    for text in ("One", "Two", "Three", "Four"):
        steps.appendRow(QStandardItem(text))
    horizontal = v.ListView(flow=QListView.Flow.LeftToRight)
    horizontal.setModel(steps)
    keep(horizontal, steps)
    show_all_rows(horizontal, QSize(340, 60), across=True)
    horizontal.setSelectedIndicatorAnimationEnabled(False)
    horizontal.setSelectedIndex(2)
    grid.addWidget(text_label("Flowing across"), 2, 1)
    grid.addWidget(horizontal, 3, 1, Qt.AlignmentFlag.AlignTop)

    seasons = QStandardItemModel()
    for text in ("Spring", "Summer", "Autumn"):
        seasons.appendRow(QStandardItem(text))
    disabled = v.ListView()
    disabled.setModel(seasons)
    keep(disabled, seasons)
    show_all_rows(disabled, QSize(340, 130))
    disabled.setSelectedIndicatorAnimationEnabled(False)
    disabled.setSelectedIndex(1)
    disabled.setEnabled(False)
    grid.addWidget(text_label("Disabled"), 4, 0)
    grid.addWidget(disabled, 5, 0)
    layout.addLayout(grid)
    layout.addStretch(1)
    # With nothing to stand on, the focus rings the whole view.
    show_focused(empty)
    return root


@page("tree")
def tree_page() -> QWidget:
    from PySide6.QtCore import QItemSelectionModel
    from PySide6.QtGui import QStandardItem, QStandardItemModel

    v = zz.velora
    root = QWidget()
    root.setMinimumWidth(760)
    layout = QVBoxLayout(root)
    layout.addWidget(section("Tree view"))
    layout.addWidget(paragraph("Selecting a folder checks it with its contents; a folder with some of its "
                            "contents checked shows a partial box. Rows reorder by dragging."))
    grid = QGridLayout()
    grid.setSpacing(16)

    def checkable(text: str) -> QStandardItem:
        item = QStandardItem(text)
        item.setCheckable(True)
        item.setCheckState(Qt.CheckState.Unchecked)
        return item

    model = QStandardItemModel()
    projects = checkable("Projects")
    for name, files in (("Website", ("index.html", "styles.css")), ("Reports", ("Q1.pdf", "Q2.pdf", "Q3.pdf"))):
        folder = checkable(name)
        for file in files:
            folder.appendRow(checkable(file))
        projects.appendRow(folder)
    model.appendRow(projects)
    photos = checkable("Photos")
    photos.appendRow(checkable("Holiday"))
    model.appendRow(photos)

    tree = v.TreeView(headerText="Workspace", canReorderItems=True)
    tree.setModel(model)
    model.setParent(tree)
    tree.setProperty("selectionMode", 2)
    tree.setIndicatorMotionAnimationEnabled(False)
    tree.setSelectionIndicatorVisible(True)
    tree.expandAll()
    tree.collapse(model.indexFromItem(photos))
    reports = projects.child(1)
    tree.selectionModel().select(model.indexFromItem(reports),
                                 QItemSelectionModel.SelectionFlag.Select | QItemSelectionModel.SelectionFlag.Rows)
    # Selecting the folder checks and selects its files and leaves the last of them current; the pill
    # marks the current row, so the folder the page picked is made current again.
    tree.selectionModel().setCurrentIndex(model.indexFromItem(reports), QItemSelectionModel.SelectionFlag.NoUpdate)
    show_all_rows(tree, QSize(360, 340))
    grid.addWidget(text_label("Three levels, check boxes and the selection pill"), 0, 0)
    grid.addWidget(tree, 1, 0)

    empty = v.TreeView(placeholderText="No folders to show", headerText="Shared")
    empty.setModel(QStandardItemModel(empty))
    show_all_rows(empty, QSize(340, 160))
    grid.addWidget(text_label("Empty tree with placeholder"), 0, 1)
    side = QVBoxLayout()
    side.setSpacing(16)
    side.addWidget(empty)

    # The view's own rows: chevrons on folders, the selected row's pill, and the disabled ink.
    plain = QStandardItemModel()
    documents = QStandardItem("Documents")
    documents.appendRow(QStandardItem("Drafts"))
    plain.appendRow(documents)
    plain.appendRow(QStandardItem("Music"))
    disabled = v.TreeView(headerText="Disabled")
    disabled.setModel(plain)
    plain.setParent(disabled)
    disabled.setSelectedItem(plain.index(1, 0))
    disabled.setEnabled(False)
    show_all_rows(disabled, QSize(340, 160))
    side.addWidget(disabled)
    side.addStretch(1)
    grid.addLayout(side, 1, 1)
    layout.addLayout(grid)
    layout.addStretch(1)
    return root


@page("infobar")
def infobar_page() -> QWidget:
    v = zz.velora
    S = v.InfoBar.InfoBarSeverity
    root = QWidget()
    root.setMinimumWidth(700)
    layout = QVBoxLayout(root)
    layout.addWidget(section("Info bar and shimmer"))
    bars = (
        (S.Informational, "Update available", "A new version is ready to install."),
        (S.Success, "Saved", "All changes are stored in the cloud."),
        (S.Warning, "Low storage", "Less than 1 GB is left on this device."),
        (S.Error, "Sync failed", "The server could not be reached; the changes stay local."),
    )
    for severity, title, message in bars:
        layout.addWidget(v.InfoBar(severity=severity, title=title, message=message))

    layout.addWidget(text_label("Several lines with an action widget"))
    multi = v.InfoBar(severity=S.Warning, singleLine=False, title="Restart required",
                      message="The update is installed. Restart the application to finish; unsaved documents "
                              "will be offered for saving before it closes.")
    multi._setActionWidget(v.Button("Restart now", veloraStyle=v.Button.ButtonStyle.Accent))
    layout.addWidget(multi)

    layout.addWidget(text_label("Disabled"))
    disabled = v.InfoBar(severity=S.Error, title="Offline", message="Reconnect to continue.")
    disabled.setEnabled(False)
    layout.addWidget(disabled)

    layout.addWidget(text_label("Shimmer templates (motion off)"))
    row = QHBoxLayout()
    row.setSpacing(16)
    T = v.Shimmer.ShimmerTemplate
    for template in (T.ImageCard, T.AvatarTextRow, T.TextBlock):
        shimmer = v.Shimmer(shimmerTemplate=template, animationEnabled=False)
        shimmer.setFixedWidth(220)
        row.addWidget(Outlined(shimmer), 0, Qt.AlignmentFlag.AlignTop)
    row.addStretch(1)
    layout.addLayout(row)
    layout.addStretch(1)
    return root


@page("drawerflip")
def drawer_flip_page() -> QWidget:
    v = zz.velora
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Drawer and flip view"))
    row = QHBoxLayout()
    row.setSpacing(24)

    # The drawer lives over its window; a frame stands in for an application window here, and the drawer
    # keeps to it through its available margins.
    frame = v.Card()
    # The window's canvas, so that the drawer's own layer reads as a panel above it.
    frame.setAppearance(v.Card.Appearance.Canvas)
    panel = QWidget()
    panel_layout = QVBoxLayout(panel)
    panel_layout.setContentsMargins(16, 16, 16, 16)
    panel_layout.setSpacing(10)
    panel_layout.addWidget(v.Label("Navigation", veloraTypography=zz.FontRole.BodyStrong))
    for item in ("Home", "Albums", "Artists", "Playlists", "Settings"):
        panel_layout.addWidget(v.Label(item))
    panel_layout.addStretch(1)
    # 196 px, or as wide as the panel's texts; the frame holds the panel and leaves the rest beside it.
    length = max(196, panel.sizeHint().width())
    frame.setMinimumSize(length + 264, max(300, panel.sizeHint().height() + 2))
    frame_layout = QVBoxLayout(frame)
    frame_layout.addWidget(v.Label("Library", veloraTypography=zz.FontRole.Subtitle))
    side = v.Label()
    frame_layout.addWidget(side)
    frame_layout.addWidget(v.Label("Escape closes."))
    frame_layout.addStretch(1)
    toggle = v.Button("Toggle drawer")
    frame_layout.addWidget(toggle)
    drawer = v.DrawerView(frame, animationEnabled=False, drawerLength=length, dim=False, modal=False)
    drawer._setContentWidgetWithOwnership(panel, v.WidgetOwnership.Owned)
    toggle.clicked.connect(lambda: drawer.setIsOpen(not drawer.isOpen()))

    def along(direction) -> None:
        # The drawer comes in from the side text starts on, and the frame's texts keep clear of it. The
        # drawer's edges are the window's own sides, whatever the direction: the side is chosen here.
        leading = by_direction(direction, v.DrawerView.DrawerEdge.Left, v.DrawerView.DrawerEdge.Right)
        drawer.setEdge(leading)
        side.setText(by_direction(direction, "Drag in from the left.", "Drag in from the right."))
        clear = length + 20
        frame_layout.setContentsMargins(*by_direction(direction, (clear, 16, 16, 16), (16, 16, clear, 16)))
        if drawer.isOpen():
            QTimer.singleShot(0, open_in_frame)

    def open_in_frame() -> None:
        window = frame.window()
        top_left = frame.mapTo(window, frame.rect().topLeft())
        right = window.width() - (top_left.x() + frame.width())
        bottom = window.height() - (top_left.y() + frame.height())
        drawer.setAvailableMargins(QMargins(top_left.x() + 1, top_left.y() + 1, right + 1, bottom + 1))
        drawer.open()

    follow_direction(frame, along)
    # Once the page has its final size.
    QTimer.singleShot(0, open_in_frame)
    row.addWidget(frame)

    card = v.Card()
    card.setFixedSize(440, frame.minimumHeight())
    card_layout = QVBoxLayout(card)
    card_layout.setContentsMargins(16, 16, 16, 16)
    flip = v.FlipView()
    # Mid-tone scenes keep the page dots readable in light and dark themes alike.
    scenes = (("#7fb2e5", "#5f86ad", "Morning"), ("#355c7d", "#9a5a73", "Dusk"),
              ("#2b5876", "#5b5588", "Night"), ("#56ab2f", "#4f8a3a", "Meadow"))
    for top, bottom, caption in scenes:
        flip._addPageWithOwnership(_FlipScene(QColor(top), QColor(bottom), caption), v.WidgetOwnership.Owned)
    card_layout.addWidget(flip)
    row.addWidget(card)
    row.addStretch(1)
    layout.addLayout(row)
    layout.addStretch(1)
    return root


class _FlipScene(QWidget):
    """A painted stand-in for a photo in the flip view: a gradient with a caption at its leading bottom
    corner, in the title font of the text size in force."""

    def __init__(self, top: QColor, bottom: QColor, caption: str) -> None:
        super().__init__()
        self._top, self._bottom, self._caption = top, bottom, caption
        self.setAccessibleName(caption)

    def sizeHint(self) -> QSize:  # noqa: N802 (Qt naming)
        return QSize(408, 268)

    def paintEvent(self, event) -> None:  # noqa: N802 (Qt naming)
        from PySide6.QtGui import QLinearGradient

        painter = QPainter(self)
        gradient = QLinearGradient(0, 0, 0, self.height())
        gradient.setColorAt(0.0, self._top)
        gradient.setColorAt(1.0, self._bottom)
        painter.fillRect(self.rect(), gradient)
        painter.setPen(QColor("white"))
        painter.setFont(zz.fontForRole(zz.FontRole.Title))
        # The painter starts in the application's direction; the caption reads in the scene's, where
        # AlignLeading is the scene's leading edge.
        painter.setLayoutDirection(self.layoutDirection())
        painter.drawText(self.rect().adjusted(20, 0, -20, -36), Qt.AlignmentFlag.AlignLeading | Qt.AlignmentFlag.AlignBottom,
                         self._caption)


def _splash_logo(size: int = 96):
    from PySide6.QtGui import QIcon, QLinearGradient

    pixmap = QPixmap(size, size)
    pixmap.fill(Qt.GlobalColor.transparent)
    painter = QPainter(pixmap)
    painter.setRenderHint(QPainter.RenderHint.Antialiasing)
    accent = zz.themeTokensForWidgetForBinding(None)["colors"]["accentDefault"]
    gradient = QLinearGradient(0, 0, size, size)
    gradient.setColorAt(0.0, QColor(accent).lighter(130))
    gradient.setColorAt(1.0, QColor(accent).darker(120))
    painter.setBrush(gradient)
    painter.setPen(Qt.PenStyle.NoPen)
    painter.drawRoundedRect(QRect(4, 4, size - 8, size - 8), size * 0.22, size * 0.22)
    painter.setBrush(QColor(255, 255, 255, 235))
    painter.drawEllipse(QRect(size // 3, size // 3, size // 3, size // 3))
    painter.end()
    return QIcon(pixmap)


@page("splash")
def splash_page() -> QWidget:
    v = zz.velora
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(page_title("Splash screen"))
    layout.addWidget(section("Branded, 42 %, and simple with a ring"))

    motion = zz.currentMotionMode()
    zz.setMotionMode(v.MotionMode.Disabled)
    row = QHBoxLayout()
    logo = _splash_logo()
    for presentation, keywords in (
        (v.SplashScreen.Presentation.Branded,
         dict(title="Northwind Studio", subtitle="Design workspace", text="Loading projects…")),
        (v.SplashScreen.Presentation.Simple, dict(text="Connecting to the server…")),
    ):
        panel = QWidget()
        QPushButton("Covered content", panel).move(12, 12)
        splash = v.SplashScreen(panel, presentation=presentation, icon=logo, iconSize=QSize(72, 72), **keywords)
        # 420 x 320, grown by what its texts need beyond their room at 100 %: a title that would be
        # elided, and taller lines with as much room again around them.
        texts = {name: splash.findChild(QLabel, name) for name in ("splashTitle", "splashSubtitle",
                                                                     "splashStatusText")}
        hints = {name: label.sizeHint() if label is not None and label.text() else QSize(0, 0)
                 for name, label in texts.items()}
        panel.setFixedSize(max(420, hints["splashTitle"].width() + 72),
                           max(320, 192 + 2 * sum(hint.height() for hint in hints.values())))
        if presentation == v.SplashScreen.Presentation.Branded:
            splash.setProgress(42, 100)
        else:
            # The screenshot renders the page without showing it, and the ring only turns while shown.
            splash.findChild(v.ProgressRing, "splashProgressRing").setIsActive(True)
        splash.show()
        row.addWidget(panel)
    row.addStretch(1)
    layout.addLayout(row)
    layout.addStretch(1)
    zz.setMotionMode(motion)
    return root


def _timeline_model(rows):
    from PySide6.QtGui import QStandardItem, QStandardItemModel

    R = zz.velora.Timeline.DataRole
    model = QStandardItemModel()
    for entry in rows:
        title, timestamp, description, status = entry[:4]
        item = QStandardItem(title)
        item.setData(timestamp, R.TimestampRole)
        item.setData(description, R.DescriptionRole)
        item.setData(int(status), R.StatusRole)
        options = entry[4] if len(entry) > 4 else {}
        if "icon" in options:
            item.setIcon(glyph_icon(options["icon"]))
        if options.get("disabled"):
            item.setEnabled(False)
        model.appendRow(item)
    return model


@page("timeline")
def timeline_page() -> QWidget:
    v = zz.velora
    T = v.Timeline
    S = T.Status
    root = QWidget()
    root.setMinimumWidth(980)
    layout = QVBoxLayout(root)
    layout.addWidget(section("Timeline"))
    layout.addWidget(paragraph("Status nodes on a connector line; a status change cross-fades the node. "
                            "Neutral nodes show only their ring, a row with an icon gets a larger node."))
    grid = QGridLayout()
    grid.setSpacing(16)

    def add(caption: str, alignment, rows, row: int, column: int, size: QSize, span: int = 1) -> None:
        timeline = T(nodeAlignment=alignment, animationEnabled=False)
        model = _timeline_model(rows)
        timeline.setModel(model)
        model.setParent(timeline)
        show_all_rows(timeline, size)
        grid.addWidget(text_label(caption), row, column, 1, span)
        grid.addWidget(timeline, row + 1, column, 1, span, Qt.AlignmentFlag.AlignTop)

    add("Leading: an order", T.NodeAlignment.Leading, [
        ("Order placed", "Mon 3 March, 09:12", "Payment received by card.", S.Success),
        ("Packed", "Mon 3 March, 16:40", "", S.Success, {"icon": "ic_velora_box_24_regular"}),
        ("On its way", "Tue 4 March, 07:05", "The parcel left the depot and is with the courier.", S.Active),
        ("Delivery attempt", "Tue 4 March, 13:30", "Nobody was at home; the courier will try again.", S.Warning),
        ("Delivered", "Expected Wed 5 March", "", S.Neutral),
    ], 0, 0, QSize(470, 420))
    add("Trailing: release history", T.NodeAlignment.Trailing, [
        ("Version 2.4", "12 May", "Faster start-up and a new export dialog.", S.Success),
        ("Version 2.3.1", "2 April", "Withdrawn: the update broke saved layouts.", S.Error),
        ("Version 2.3", "28 March", "Dark theme for the editor.", S.Neutral),
        ("Version 2.2", "3 February", "No longer supported.", S.Neutral, {"disabled": True}),
    ], 0, 1, QSize(470, 420))
    add("Alternate: activity", T.NodeAlignment.Alternate, [
        ("Build started", "12:00", "Commit 4f2a9c on main", S.Active),
        ("Tests passed", "12:07", "1,204 tests in 6 minutes", S.Success),
        ("Deployment waiting", "12:09", "Needs an approval from the release team", S.Warning),
        ("Rolled back", "12:31", "Error rate above 2 %", S.Error),
        ("Nightly build skipped", "00:00", "", S.Neutral, {"disabled": True}),
    ], 2, 0, QSize(956, 400), 2)
    layout.addLayout(grid)
    layout.addStretch(1)
    return root


@page("filelist")
def filelist_page() -> QWidget:
    from PySide6.QtGui import QStandardItem, QStandardItemModel

    v = zz.velora
    Role = v.FileListView.DataRole
    Status = v.FileListView.Status
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("File list view"))
    layout.addWidget(paragraph("Rows report remove and retry requests; the application changes the model. "
                            "The second column is the same model laid out right to left."))

    model = QStandardItemModel(root)
    rows = (
        ("quarterly-report.pdf", "2.4 MB", Status.Ready, 0.0, True, False, True),
        ("holiday-photo.jpg", "", Status.Uploading, 0.4, True, False, True),
        ("presentation-final.pptx", "18 MB", Status.Uploading, 0.9, True, False, True),
        ("installer.exe", "This file type is not allowed", Status.Rejected, 0.0, True, True, True),
        ("signed-contract.pdf", "Required, cannot be removed", Status.Ready, 0.0, False, False, True),
        ("minutes of the annual general meeting held in the main hall, with every attachment and appendix.docx",
         "640 KB", Status.Ready, 0.0, True, False, True),
        ("archive-2019.zip", "Waiting for the other uploads", Status.Ready, 0.0, True, False, False),
    )
    for name, meta, status, progress, removable, retryable, enabled in rows:
        item = QStandardItem(name)
        item.setData(meta, Role.MetadataRole)
        item.setData(int(status), Role.StatusRole)
        item.setData(progress, Role.ProgressRole)
        item.setData(removable, Role.RemovableRole)
        item.setData(retryable, Role.RetryableRole)
        if not enabled:
            item.setFlags(item.flags() & ~Qt.ItemFlag.ItemIsEnabled)
        model.appendRow(item)

    grid = QGridLayout()
    grid.setHorizontalSpacing(24)
    for column, (caption, direction) in enumerate((("Left to right", Qt.LayoutDirection.LeftToRight),
                                                   ("Right to left", Qt.LayoutDirection.RightToLeft))):
        view = v.FileListView(animationEnabled=False)
        view.setLayoutDirection(direction)
        view.setModel(model)
        show_all_rows(view, QSize(420, 560))
        view.setCurrentIndex(model.index(0, 0))
        # Rows learn their heights when painted; paint once so the page shows them settled.
        view.grab()
        for _ in range(3):
            QApplication.processEvents()
        grid.addWidget(text_label(caption), 0, column)
        grid.addWidget(view, 1, column, Qt.AlignmentFlag.AlignTop)
    layout.addLayout(grid)
    layout.addStretch(1)
    return root


@page("toasts")
def toasts_page() -> QWidget:
    v = zz.velora
    T = v.Toast
    S, P = T.Severity, T.Placement
    root = QWidget()
    layout = QVBoxLayout(root)

    def make(message: str, severity=S.Informational, placement=P.Top, title: str = "") -> QWidget:
        # Parented, so that Python keeps the toast as long as the page.
        return T(root, message=message, severity=severity, placement=placement, title=title,
                 animationEnabled=False, duration=0)

    undo = QAction("&Undo", root)
    with_action = make("Photo moved to the recycle bin", S.Success, P.TopEnd)
    with_action.setAction(undo)
    with_action.setClosable(True)
    stacks = {
        P.TopStart: [make(message, severity, P.TopStart) for severity, message in (
            (S.Informational, "New messages arrived"), (S.Success, "Settings saved"), (S.Warning, "Battery is low"),
            (S.Error, "Upload failed"))],
        P.TopEnd: [make("Version 2.4 installs when the app restarts.", S.Informational, P.TopEnd, "Update ready"),
                   with_action],
        P.Bottom: [make("Copied to the clipboard", S.Success, P.Bottom),
                   make("Downloading 3 files", S.Informational, P.Bottom)],
    }

    def extent(toasts) -> QSize:
        hints = [toast.sizeHint() for toast in toasts]
        return QSize(max(hint.width() for hint in hints), sum(hint.height() for hint in hints))

    # The stacks at the top and the bottom keep clear of the page's text and of each other, at any text
    # size: the page is as large as they and its text need, 900 x 640 at the least.
    top = max(extent(stacks[P.TopStart]).height(), extent(stacks[P.TopEnd]).height())
    bottom = extent(stacks[P.Bottom]).height()
    layout.addSpacing(top)
    layout.addWidget(section("Toasts"))
    layout.addWidget(paragraph("Toasts float over their window in stacks per placement, the oldest at the edge. "
                               "This page shows them without animation and without a time-out."))
    show_plain = v.Button("Show a toast")
    show_action = v.Button("Show one with an action", veloraStyle=v.Button.ButtonStyle.Accent)
    layout.addLayout(_row(show_plain, show_action))
    layout.addStretch(1)
    layout.addSpacing(bottom)
    root.setMinimumSize(max(900, extent(stacks[P.TopStart]).width() + extent(stacks[P.TopEnd]).width() + 32),
                        max(640, layout.sizeHint().height()))

    def present_all() -> None:
        # Only a page that is its own window (the screenshot) shows them; inside the gallery window
        # they would cover the gallery, so there the buttons show them.
        if not root.isWindow():
            return
        for toasts in stacks.values():
            for toast in toasts:
                toast._present(root)

    def show_at(button: QWidget, action: bool) -> None:
        toast = T(button.window(), message="Photo moved to the recycle bin" if action else "Settings saved",
                  severity=S.Success, duration=4000, closable=action)
        if action:
            toast.setAction(undo)
        toast.dismissed.connect(toast.deleteLater)
        toast._present(button)

    show_plain.clicked.connect(lambda: show_at(show_plain, False))
    show_action.clicked.connect(lambda: show_at(show_action, True))
    QTimer.singleShot(0, present_all)
    return root


@page("combobox")
def combobox_page() -> QWidget:
    from PySide6.QtCore import QPoint, QPointF
    from PySide6.QtGui import QEnterEvent, QMouseEvent

    v = zz.velora
    fruits = ["Apple", "Banana", "Cherry", "Dragon fruit", "Elderberry", "Fig", "Grape"]
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    layout.addWidget(section("Combo box and colour picker"))

    def box(caption: str, current: int = 0, cls=None) -> tuple[QWidget, QWidget]:
        widget = (cls or v.ComboBox)()
        widget.addItems(fruits)
        widget.setCurrentIndex(current)
        # 180 px, or as wide as the longest fruit at the text size in force.
        widget.setMinimumWidth(180)
        cell = QWidget()
        cell_layout = QVBoxLayout(cell)
        cell_layout.setContentsMargins(0, 0, 0, 0)
        cell_layout.addWidget(text_label(caption))
        cell_layout.addWidget(widget)
        return cell, widget

    class HeldDown(v.ComboBox):
        """Shows the pressed look without opening its list."""

        def showPopup(self):
            pass

    rest_cell, _ = box("At rest")
    hover_cell, hovered = box("Hovered", 1)
    QApplication.sendEvent(hovered, QEnterEvent(QPointF(20, 10), QPointF(20, 10), QPointF(20, 10)))
    pressed_cell, pressed = box("Pressed", 2, HeldDown)
    QApplication.sendEvent(pressed, QMouseEvent(QEvent.Type.MouseButtonPress, QPointF(20, 10), QPointF(20, 10),
                                                Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton,
                                                Qt.KeyboardModifier.NoModifier))
    pressed.setPressProgress(0.5)
    disabled_cell, disabled = box("Disabled", 3)
    disabled.setEnabled(False)
    layout.addLayout(_row(rest_cell, hover_cell, pressed_cell, disabled_cell))

    editable_cell, editable = box("Editable")
    editable.setEditable(True)
    editable.setEditText("Kiwi")
    rtl_cell, rtl = box("Right to left", 5)
    rtl.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
    open_cell, opened = box("Open list (seven items)", 4)
    layout.addLayout(_row(open_cell, editable_cell, rtl_cell))

    pickers = QHBoxLayout()
    pickers.setSpacing(24)
    # Room under the open box for its six visible rows, as wide as the list.
    pickers.addSpacing(max(300, open_cell.sizeHint().width() + 24))
    for caption, alpha in (("Colour picker, alpha on", True), ("Alpha off", False)):
        cell = QWidget()
        cell_layout = QVBoxLayout(cell)
        cell_layout.setContentsMargins(0, 0, 0, 0)
        cell_layout.addWidget(text_label(caption))
        picker = v.ColorPicker(alphaEnabled=alpha)
        picker.setColor(QColor(0, 120, 215, 200) if alpha else QColor(202, 80, 16))
        # 320 x 500, or what its inputs need at the text size in force.
        picker.setMinimumSize(320, 500)
        cell_layout.addWidget(picker)
        pickers.addWidget(cell, 0, Qt.AlignmentFlag.AlignTop)
    pickers.addStretch(1)
    layout.addLayout(pickers)
    layout.addStretch(1)

    def show_open() -> None:
        # Only the screenshot (the page as its own window) shows the list open; in the gallery a
        # press on the box opens it.
        if root.isWindow():
            opened.showPopup()

    QTimer.singleShot(0, show_open)
    return root


@page("gridview")
def gridview_page() -> QWidget:
    from PySide6.QtCore import QItemSelectionModel, QPoint, QPointF
    from PySide6.QtGui import QIcon, QMouseEvent, QRegion, QStandardItem, QStandardItemModel

    v = zz.velora
    root = QWidget()
    root.setMinimumWidth(820)
    layout = QVBoxLayout(root)
    layout.addWidget(section("Grid view"))
    layout.addWidget(paragraph("Equal cells that wrap with the width. The lower grids reorder by dragging; "
                            "the second one is shown in the middle of a drag of three cells."))

    def icon(key: str) -> QIcon:
        glyph = v.FontIcon(key, iconSize=32)
        glyph.resize(32, 32)
        pixmap = QPixmap(32 * 2, 32 * 2)
        pixmap.setDevicePixelRatio(2.0)
        pixmap.fill(Qt.GlobalColor.transparent)
        glyph.render(pixmap, QPoint(), QRegion(), QWidget.RenderFlag.DrawChildren)
        return QIcon(pixmap)

    places = (("ic_velora_folder_24_regular", "Documents"), ("ic_velora_camera_24_regular", "Pictures"),
              ("ic_velora_music_24_regular", "Music"), ("ic_velora_video_24_regular", "Videos"),
              ("ic_velora_arrow_download_24_regular", "Downloads"), ("ic_velora_star_24_regular", "Favourites"),
              ("ic_velora_cloud_24_regular", "Cloud"), ("ic_velora_home_24_regular", "Home"))
    # 96 x 80, or as large as the longest name below its 32 px icon needs at the text size in force.
    metrics = QFontMetricsF(zz.fontForRole(zz.FontRole.Body))
    cell = QSize(max(96, round(max(metrics.horizontalAdvance(text) for _, text in places)) + 20),
                 max(80, 32 + round(metrics.height()) + 28))
    # The views hold four and three columns of cells, as at 100 %.
    wide, narrow = 4 * (cell.width() + 4) + 12, max(340, 3 * (cell.width() + 4) + 28)

    def grid_view(**keywords) -> QWidget:
        model = QStandardItemModel()
        for key, text in places:
            item = QStandardItem(icon(key), text)
            item.setSizeHint(cell)
            model.appendRow(item)
        view = v.GridView(cellSize=cell, **keywords)
        view.setIconSize(QSize(32, 32))
        view.setModel(model)
        # The gallery page owns its models.
        model.setParent(view)
        return view

    grid = QGridLayout()
    grid.setSpacing(16)
    library = grid_view(headerText="Library")
    show_all_rows(library, QSize(wide, 250))
    library.setSelectedIndex(1)
    grid.addWidget(text_label("Header and selection"), 0, 0)
    grid.addWidget(library, 1, 0)

    empty = v.GridView(placeholderText="No pictures yet")
    empty.setModel(QStandardItemModel(empty))
    empty.setFixedSize(narrow, library.height())
    grid.addWidget(text_label("Placeholder"), 0, 1)
    grid.addWidget(empty, 1, 1)

    reorder = grid_view(canReorderItems=True)
    show_all_rows(reorder, QSize(wide, 270))
    grid.addWidget(text_label("Reorder by dragging"), 2, 0)
    grid.addWidget(reorder, 3, 0)

    dragging = grid_view(canReorderItems=True)
    dragging.setProperty("selectionMode", 2)
    show_all_rows(dragging, QSize(narrow, 270))
    for row in (1, 2, 5):
        dragging.selectionModel().select(dragging.model().index(row, 0), QItemSelectionModel.SelectionFlag.Select)
    grid.addWidget(text_label("In the middle of a drag"), 2, 1)
    grid.addWidget(dragging, 3, 1)
    # The room the page has beyond the views goes to the right, so that they line up with the texts above.
    grid.setColumnStretch(2, 1)
    layout.addLayout(grid)
    layout.addStretch(1)

    def show_mid_drag() -> None:
        # Motion off for the synthetic drag, so the frame shows where the cells slide to.
        mode = zz.currentMotionMode()
        zz.setMotionMode(zz.velora.MotionMode.Disabled)
        viewport = dragging.viewport()
        start = QPointF(dragging.visualRect(dragging.model().index(2, 0)).center())
        # Over the second cell: nearest to the slot after the first one. The carried stack then covers
        # the places it would land in, and leaves the cells that make room readable.
        end = QPointF(dragging.visualRect(dragging.model().index(1, 0)).center())
        held = Qt.MouseButton.LeftButton
        for kind, pos, button, buttons in (
                (QEvent.Type.MouseButtonPress, start, held, held),
                (QEvent.Type.MouseMove, start + QPointF(8, 0), Qt.MouseButton.NoButton, held),
                (QEvent.Type.MouseMove, end, Qt.MouseButton.NoButton, held)):
            event = QMouseEvent(kind, pos, QPointF(viewport.mapToGlobal(pos.toPoint())), button, buttons,
                                Qt.KeyboardModifier.NoModifier)
            QApplication.sendEvent(viewport, event)
        zz.setMotionMode(mode)

    QTimer.singleShot(0, show_mid_drag)
    return root


@page("flowview")
def flowview_page() -> QWidget:
    from PySide6.QtCore import QRectF
    from PySide6.QtGui import QFontMetrics, QStandardItem, QStandardItemModel
    from PySide6.QtWidgets import QStyle, QStyledItemDelegate

    v = zz.velora
    colors = zz.themeTokensForWidgetForBinding(None)["colors"]
    root = QWidget()
    root.setMinimumWidth(820)
    layout = QVBoxLayout(root)
    layout.addWidget(section("Flow view"))
    layout.addWidget(paragraph("Items of their own sizes flow in the reading direction and wrap into bands as the width runs out."))

    class ChipDelegate(QStyledItemDelegate):
        """A rounded chip with its text centred; selected chips take the accent."""

        def paint(self, painter, option, index) -> None:  # noqa: D102
            painter.save()
            painter.setRenderHint(QPainter.RenderHint.Antialiasing)
            rect = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5)
            selected = bool(option.state & QStyle.StateFlag.State_Selected)
            hovered = bool(option.state & QStyle.StateFlag.State_MouseOver)
            fill = colors["accentDefault"] if selected else colors["subtleSecondary" if hovered else "bgLayerAlt"]
            painter.setPen(colors["strokeCard"])
            painter.setBrush(fill)
            radius = min(8.0, rect.height() / 2)
            painter.drawRoundedRect(rect, radius, radius)
            painter.setPen(colors["textOnAccent" if selected else "textPrimary"])
            painter.setFont(option.font)
            painter.drawText(option.rect, Qt.AlignmentFlag.AlignCenter, index.data())
            painter.restore()

    def flow_view(entries, **keywords) -> QWidget:
        view = v.FlowView(**keywords)
        metrics = QFontMetrics(view.font())
        model = QStandardItemModel(view)
        for text, size in entries:
            item = QStandardItem(text)
            # A chip as wide as its text; a picture of its own size, or larger where its name needs it.
            fits = QSize(metrics.horizontalAdvance(text) + 28, max(32, metrics.height() + 12))
            item.setSizeHint(size.expandedTo(fits) if size else fits)
            model.appendRow(item)
        view.setModel(model)
        view.setItemDelegate(ChipDelegate(view))
        return view

    tags = [(text, None) for text in ("Python", "Qt", "Widgets", "Design tokens", "Accessibility", "Motion",
                                      "High contrast", "Icons", "Fonts", "Layout", "Scrolling", "Keyboard")]
    cards = [("Landscape", QSize(150, 84)), ("Portrait", QSize(84, 120)), ("Square", QSize(96, 96)),
             ("Panorama", QSize(230, 64)), ("Note", QSize(120, 56)), ("Poster", QSize(90, 132))]

    grid = QGridLayout()
    grid.setSpacing(16)
    mixed = flow_view(tags[:7] + cards[:3] + tags[7:] + cards[3:], headerText="Tags and pictures")
    mixed.setProperty("selectionMode", 3)
    for row in (1, 8):
        mixed.selectionModel().select(mixed.model().index(row, 0), mixed.selectionModel().SelectionFlag.Select)
    mixed.setFixedSize(440, 420)
    # The last band runs below the view; its bar, transparent at rest, shows that the flow scrolls.
    def show_scroll_bar() -> None:
        # Laid out at its final size first: the bar appears once the flow knows its height.
        mixed.grab()
        QApplication.processEvents()
        mixed.findChild(v.ScrollBar, "veloraFlowViewScrollBar").setOpacity(1.0)

    QTimer.singleShot(0, show_scroll_bar)
    grid.addWidget(text_label("Mixed sizes under a header"), 0, 0)
    grid.addWidget(mixed, 1, 0)

    empty = flow_view([], placeholderText="No tags yet")
    empty.setFixedSize(320, 200)
    grid.addWidget(text_label("Placeholder"), 0, 1, Qt.AlignmentFlag.AlignTop)
    grid.addWidget(empty, 1, 1, Qt.AlignmentFlag.AlignTop)
    layout.addLayout(grid)

    layout.addWidget(paragraph("In the middle of a drag: three selected tags are carried to the front of the flow"))
    # A wide first tag leaves room between the indicator in front of it and the carried image.
    carried = [(text, None) for text in ("Accessibility", "Python", "Widgets", "Qt", "Design tokens", "Motion",
                                         "High contrast", "Icons", "Fonts", "Layout", "Scrolling", "Keyboard")]
    dragging = flow_view(carried, canReorderItems=True)
    dragging.setProperty("selectionMode", 2)
    for row in (2, 4, 9):
        dragging.selectionModel().select(dragging.model().index(row, 0),
                                         dragging.selectionModel().SelectionFlag.Select)
    show_all_rows(dragging, QSize(440, 150))
    layout.addWidget(dragging)
    layout.addStretch(1)

    def show_mid_drag() -> None:
        from PySide6.QtCore import QPointF
        from PySide6.QtGui import QMouseEvent

        # A page that is rendered without being shown gets its final size only when it is grabbed; the
        # drag must see the flow at that size.
        dragging.grab()
        # Motion off for the synthetic drag, so the frame shows where the other tags slide to.
        mode = zz.currentMotionMode()
        zz.setMotionMode(zz.velora.MotionMode.Disabled)
        viewport = dragging.viewport()
        start = QPointF(dragging.visualRect(dragging.model().index(2, 0)).center())
        first = dragging.visualRect(dragging.model().index(0, 0))
        # Nearest to the slot in front of the first tag, and far enough past its leading edge that the
        # carried image leaves the drop indicator in view.
        leading = first.right() - 54 if dragging.isRightToLeft() else first.left() + 54
        end = QPointF(leading, first.center().y())
        held = Qt.MouseButton.LeftButton
        for kind, pos, button, buttons in (
                (QEvent.Type.MouseButtonPress, start, held, held),
                (QEvent.Type.MouseMove, start + QPointF(8, 0), Qt.MouseButton.NoButton, held),
                (QEvent.Type.MouseMove, end, Qt.MouseButton.NoButton, held)):
            event = QMouseEvent(kind, pos, QPointF(viewport.mapToGlobal(pos.toPoint())), button, buttons,
                                Qt.KeyboardModifier.NoModifier)
            QApplication.sendEvent(viewport, event)
        zz.setMotionMode(mode)

    QTimer.singleShot(0, show_mid_drag)
    return root


def _fill_command_bar(bar, owner: QWidget, with_secondary: bool = True) -> None:
    from PySide6.QtGui import QAction

    for key, text in (("add", "New"), ("edit", "Edit"), ("share", "Share"), (None, None), ("copy", "Copy"),
                      ("cut", "Cut"), (None, None), ("delete", "Delete")):
        if key is None:
            separator = QAction(owner)
            separator.setSeparator(True)
            bar.addPrimaryAction(separator)
        else:
            bar.addPrimaryAction(QAction(glyph_icon(f"ic_velora_{key}_20_regular"), text, owner))
    if with_secondary:
        bar.addSecondaryAction(QAction(glyph_icon("ic_velora_settings_20_regular"), "Settings", owner))
        bar.addSecondaryAction(QAction(glyph_icon("ic_velora_print_20_regular"), "Print", owner))


class CommandBarStage(QWidget):
    """A narrow command bar with its overflow popup open, painted from a rendering: the popup opens only
    from a bar that is shown, which a page being built is not yet. It is rendered again in the stage's
    direction whenever that changes."""

    def __init__(self) -> None:
        super().__init__()
        self._pixmap = QPixmap()
        follow_direction(self, self._render)

    def _render(self, direction: Qt.LayoutDirection) -> None:
        host = QWidget()
        host.setAttribute(Qt.WidgetAttribute.WA_DontShowOnScreen)
        host.setLayoutDirection(direction)
        colors = zz.themeTokensForWidgetForBinding(None)["colors"]
        palette = host.palette()
        palette.setColor(QPalette.ColorRole.Window, colors["bgSolid"])
        host.setPalette(palette)
        host.setAutoFillBackground(True)
        host.resize(420, 330)
        bar = zz.velora.CommandBar(host)
        _fill_command_bar(bar, host)
        height = max(48, bar.sizeHint().height())
        bar.setGeometry(QStyle.visualRect(direction, host.rect(), QRect(0, 0, 230, height)))
        host.show()
        QApplication.processEvents()
        # The stage holds the open popup whole below the bar, whatever its size at the text size in force:
        # short of room, a popup is moved up over the bar and its list cut. The stage grows until it is not.
        for attempt in range(6):
            bar.setOverflowOpen(True)
            QApplication.processEvents()
            popups = [popup for popup in host.findChildren(zz.velora.Popup) if popup.isVisible()]
            spans = [(popup.mapTo(host, QPoint(0, 0)).y(), popup.mapTo(host, QPoint(0, popup.height())).y())
                     for popup in popups]
            if attempt == 5 or all(top >= 0 and bottom < host.height() - 8 for top, bottom in spans):
                break
            bar.setOverflowOpen(False)
            QApplication.processEvents()
            host.resize(host.width(), host.height() * 3 // 2)
        # Down to the popup's foot.
        shown = max([330] + [bottom + 8 for _, bottom in spans])
        self._pixmap = host.grab(QRect(0, 0, host.width(), min(host.height(), shown)))
        bar.setOverflowOpen(False)
        host.close()
        host.deleteLater()
        self.setFixedSize(self._pixmap.deviceIndependentSize().toSize())
        self.update()

    def paintEvent(self, event) -> None:  # noqa: N802 (Qt naming)
        QPainter(self).drawPixmap(0, 0, self._pixmap)


@page("command bar")
def command_bar_page() -> QWidget:
    root = QWidget()
    layout = QVBoxLayout(root)

    layout.addWidget(section("Command bar with icons, labels and separators"))
    wide = zz.velora.CommandBar()
    _fill_command_bar(wide, root)
    layout.addWidget(wide)

    layout.addWidget(section("Narrow bar: overflowed and secondary commands behind More"))
    stage_row = QHBoxLayout()
    stage_row.addWidget(CommandBarStage())
    stage_row.addStretch(1)
    layout.addLayout(stage_row)

    layout.addWidget(section("Collapsed labels"))
    collapsed = zz.velora.CommandBar(labelPosition=zz.velora.CommandBar.LabelPosition.Collapsed)
    _fill_command_bar(collapsed, root)
    layout.addWidget(collapsed)

    layout.addWidget(section("Unavailable commands and a disabled bar"))
    partly = zz.velora.CommandBar()
    disabled = zz.velora.CommandBar(enabled=False)
    for bar in (partly, disabled):
        for key, text, available in (("add", "New", True), ("edit", "Edit", True), ("cut", "Cut", False),
                                     ("delete", "Delete", False)):
            action = QAction(glyph_icon(f"ic_velora_{key}_20_regular"), text, root)
            action.setEnabled(available)
            bar.addPrimaryAction(action)
    layout.addLayout(_row(partly, disabled))

    layout.addWidget(section("Right to left"))
    mirrored = zz.velora.CommandBar()
    mirrored.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
    _fill_command_bar(mirrored, root)
    layout.addWidget(mirrored)
    layout.addStretch(1)
    return root


@page("command bar flyout")
def command_bar_flyout_page() -> QWidget:
    from PySide6.QtGui import QAction, QKeySequence

    B = zz.velora.Button
    CommandBarFlyout = zz.velora.CommandBarFlyout
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.addWidget(section("Command bar flyout"))
    layout.addWidget(paragraph("Standard opens expanded and takes focus; Transient opens collapsed and leaves focus "
                            "where it is, with a More button for the rest."))
    standard_button = B("Edit text")
    transient_button = B("Selection")
    # The expanded flyout opens centred under its button: the button sits in the middle of a page wider
    # than the flyout, which keeps clear of both page edges.
    root.setMinimumWidth(980)
    standard_row = QHBoxLayout()
    standard_row.addStretch(1)
    standard_row.addWidget(standard_button)
    standard_row.addStretch(1)
    layout.addLayout(standard_row)
    # Room for the expanded flyout, then the collapsed one further right.
    layout.addSpacing(460)
    transient_row = QHBoxLayout()
    transient_row.addSpacing(420)
    transient_row.addWidget(transient_button)
    transient_row.addStretch(1)
    layout.addLayout(transient_row)
    layout.addSpacing(90)
    layout.addStretch(1)

    def command(owner, text, glyph=None, shortcut=None, checked=None):
        action = QAction(text, owner)
        if glyph:
            action.setIcon(glyph_icon(glyph))
        if shortcut:
            action.setShortcut(QKeySequence(shortcut))
        if checked is not None:
            action.setCheckable(True)
            action.setChecked(checked)
        return action

    def separator(owner):
        action = QAction(owner)
        action.setSeparator(True)
        return action

    standard = CommandBarFlyout(root, showMode=CommandBarFlyout.ShowMode.Standard)
    for entry in (command(standard, "Cut", "ic_velora_cut_16_regular"),
                  command(standard, "Copy", "ic_velora_copy_16_regular"),
                  command(standard, "Paste", "ic_velora_clipboard_paste_16_regular"),
                  separator(standard),
                  command(standard, "Bold", "ic_velora_bold_16_regular"),
                  command(standard, "Italic", "ic_velora_italic_16_regular"),
                  command(standard, "Share", "ic_velora_share_16_regular"),
                  command(standard, "Pin", "ic_velora_pin_16_regular"),
                  command(standard, "Delete", "ic_velora_delete_16_regular"),
                  command(standard, "Star", "ic_velora_star_16_regular"),
                  command(standard, "Flag", "ic_velora_flag_16_regular"),
                  command(standard, "Mail", "ic_velora_mail_16_regular")):
        standard.addPrimaryAction(entry)
    for entry in (command(standard, "Select all", shortcut="Ctrl+A"),
                  command(standard, "Word wrap", checked=True),
                  separator(standard),
                  command(standard, "Properties…", "ic_velora_edit_16_regular", shortcut="Alt+Return")):
        standard.addSecondaryAction(entry)

    transient = CommandBarFlyout(root, showMode=CommandBarFlyout.ShowMode.Transient)
    for entry in (command(transient, "Cut", "ic_velora_cut_16_regular"),
                  command(transient, "Copy", "ic_velora_copy_16_regular"),
                  command(transient, "Paste", "ic_velora_clipboard_paste_16_regular")):
        transient.addPrimaryAction(entry)
    transient.addSecondaryAction(command(transient, "Flag", "ic_velora_flag_16_regular"))
    transient.addSecondaryAction(command(transient, "Mail", "ic_velora_mail_16_regular"))

    standard_button.clicked.connect(lambda: standard.showAt(standard_button))
    transient_button.clicked.connect(lambda: transient.showAt(transient_button))

    def show_open() -> None:
        # Only a page that is its own window (the screenshot) shows them open; in the gallery window
        # the buttons open them.
        if not root.isWindow():
            return
        for flyout, anchor in ((standard, standard_button), (transient, transient_button)):
            flyout.setAnimationEnabled(False)
            flyout.showAt(anchor)
            flyout.setAnimationEnabled(True)

    QTimer.singleShot(0, show_open)
    return root


@page("multiselect")
def multiselect_page() -> QWidget:
    from PySide6.QtGui import QStandardItem, QStandardItemModel

    v = zz.velora
    fruits = ["Apple", "Banana", "Cherry", "Dragon fruit", "Elderberry", "Fig", "Grape", "Pear"]
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    layout.addWidget(section("Multi-select"))
    models = []

    def control(caption: str, rows: list[int], **keywords) -> tuple[QWidget, QWidget]:
        model = QStandardItemModel(root)
        for text in fruits:
            model.appendRow(QStandardItem(text))
        models.append(model)
        widget = v.MultiSelectComboBox(placeholderText="Choose fruit", **keywords)
        widget.setModel(model)
        widget.setSelectedRows(rows)
        widget.setFixedWidth(220)
        cell = QWidget()
        cell_layout = QVBoxLayout(cell)
        cell_layout.setContentsMargins(0, 0, 0, 0)
        cell_layout.addWidget(text_label(caption))
        cell_layout.addWidget(widget)
        return cell, widget

    placeholder_cell, _ = control("Placeholder", [])
    joined_cell, _ = control("Joined texts", [0, 6])
    pill_cell, _ = control("Count pill", [0, 1, 2, 3, 4])
    layout.addLayout(_row(placeholder_cell, joined_cell, pill_cell))

    disabled_cell, disabled = control("Disabled", [1, 2])
    disabled.setEnabled(False)
    rtl_cell, rtl = control("Right to left", [2, 5])
    rtl.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
    open_cell, opened = control("Open, searching", [0, 6], searchEnabled=True)
    # A row the user cannot choose.
    opened.model().item(7).setEnabled(False)
    layout.addLayout(_row(open_cell, disabled_cell, rtl_cell))
    # Room below for the open popup: its search field, "Select all" and its visible rows, at the text size
    # in force.
    row_height = max(36, round(QFontMetricsF(zz.fontForRole(zz.FontRole.Body)).height()) + 20)
    layout.addSpacing(max(320, (opened.maximumVisibleItems() + 2) * row_height + 24))
    layout.addStretch(1)

    def show_open() -> None:
        # Only the screenshot (the page as its own window) shows the popup open.
        if root.isWindow():
            # The page is rendered without being shown: lay it out first, so the popup is placed
            # against the control's final geometry.
            for widget in [root, *root.findChildren(QWidget)]:
                if widget.layout() is not None:
                    widget.layout().activate()
            opened.open()
            search = root.findChild(v.LineEdit, "MultiSelectComboBox.Search")
            if search is not None:
                search.setText("e")

    QTimer.singleShot(0, show_open)
    return root


@page("datagrid")
def datagrid_page() -> QWidget:
    from PySide6.QtCore import QItemSelectionModel, QPointF
    from PySide6.QtGui import QMouseEvent, QStandardItem, QStandardItemModel
    from PySide6.QtWidgets import QAbstractItemView

    v = zz.velora
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    layout.addWidget(section("Data grid"))
    layout.addWidget(paragraph("A table over any item model: 200 orders sorted by amount, two selected rows with "
                            "their pill and the pointer over a third; below, a focused cell beside a selected "
                            "one, an empty grid and a grid without border."))

    headers = ["Order", "Customer", "City", "Product", "Quantity", "Amount", "Status", "Date"]
    customers = ["Ada Moreau", "Björn Lund", "Chiara Rossi", "Dev Patel", "Elif Kaya", "Femi Adeyemi",
                 "Grace Liu", "Hugo Lefèvre"]
    cities = ["Lyon", "Malmö", "Torino", "Pune", "Izmir", "Lagos", "Taipei", "Nantes"]
    products = ["Desk lamp", "Notebook", "Headphones", "Kettle", "Backpack", "Monitor arm", "Chair", "Keyboard"]
    statuses = ["Shipped", "Pending", "Delivered", "Returned"]

    def orders(rows: int, owner: QWidget) -> QStandardItemModel:
        model = QStandardItemModel(rows, len(headers), owner)
        model.setHorizontalHeaderLabels(headers)
        for r in range(rows):
            values = [f"#{10400 + r}", customers[r % 8], cities[(r * 3) % 8], products[(r * 5) % 8],
                      str(1 + (r * 7) % 9), f"{(r * 37) % 500 + 12.5:.2f}", statuses[(r * 3) % 4],
                      f"2026-{1 + r % 12:02d}-{1 + (r * 11) % 28:02d}"]
            for c, value in enumerate(values):
                item = QStandardItem(value)
                if c in (4, 5):
                    item.setData(int(Qt.AlignmentFlag.AlignRight | Qt.AlignmentFlag.AlignVCenter),
                                 Qt.ItemDataRole.TextAlignmentRole)
                    item.setData(float(value), Qt.ItemDataRole.UserRole)
                model.setItem(r, c, item)
        for c in (4, 5):
            model.setHeaderData(c, Qt.Orientation.Horizontal,
                                int(Qt.AlignmentFlag.AlignRight | Qt.AlignmentFlag.AlignVCenter),
                                Qt.ItemDataRole.TextAlignmentRole)
        model.setSortRole(Qt.ItemDataRole.UserRole)
        return model

    records = v.DataGrid()
    records.setModel(orders(200, records))
    records.setSelectionBehavior(QAbstractItemView.SelectionBehavior.SelectRows)
    records.setProperty("selectionMode", 3)
    records.setSortingEnabled(True)
    records.sortByColumn(5, Qt.SortOrder.DescendingOrder)
    # Every column as wide as its widest text, its header's sort arrow included, at any text size.
    records.resizeColumnsToContents()
    records.horizontalHeader().setStretchLastSection(True)
    # As wide as its columns, 820 px at the least; 330 px of the 200 rows in view.
    records.setSizeAdjustPolicy(QAbstractScrollArea.SizeAdjustPolicy.AdjustToContents)
    records.setSizePolicy(QSizePolicy.Policy.Fixed, QSizePolicy.Policy.Fixed)
    records.setMinimumWidth(820)
    records.setFixedHeight(330)
    for row in (1, 2):
        records.selectionModel().select(records.model().index(row, 0),
                                        QItemSelectionModel.SelectionFlag.Select | QItemSelectionModel.SelectionFlag.Rows)
    layout.addWidget(records)

    def first_columns(grid: QWidget, widths: tuple[int, ...], height: int) -> None:
        # A small grid shows the leading columns whole, each as wide as given or as its texts need, the
        # last one taking the rest of the width, and all its rows: no column cut off at the frame and no
        # text cut short at a larger text size.
        for c in range(grid.model().columnCount()):
            grid.setColumnHidden(c, c >= len(widths))
        # Measured unstretched: a stretched last column would report the width it was stretched to.
        grid.horizontalHeader().setStretchLastSection(False)
        for c, width in enumerate(widths):
            grid.resizeColumnToContents(c)
            grid.setColumnWidth(c, max(width, grid.columnWidth(c)))
        show_all_rows(grid, QSize(sum(grid.columnWidth(c) for c in range(len(widths))) + 2, height))
        grid.horizontalHeader().setStretchLastSection(True)

    focused = v.DataGrid()
    focused.setModel(orders(6, focused))
    first_columns(focused, (84, 150, 100), 250)
    focused.setCurrentIndex(focused.model().index(2, 1))
    focused.selectionModel().clearSelection()
    focused.selectionModel().select(focused.model().index(4, 2), QItemSelectionModel.SelectionFlag.Select)

    empty = v.DataGrid(placeholderText="No orders match the filter")
    empty.setModel(QStandardItemModel(0, 3, empty))
    empty.model().setHorizontalHeaderLabels(headers[:3])
    first_columns(empty, (84, 120, 80), 250)

    borderless = v.DataGrid(borderVisible=False)
    borderless.setModel(orders(5, borderless))
    first_columns(borderless, (84, 120, 80), 250)

    def captioned(caption: str, widget: QWidget) -> QWidget:
        cell = QWidget()
        cell_layout = QVBoxLayout(cell)
        cell_layout.setContentsMargins(0, 0, 0, 0)
        cell_layout.addWidget(text_label(caption))
        cell_layout.addWidget(widget)
        return cell

    layout.addLayout(_row(captioned("Focused cell, item selection", focused), captioned("Placeholder", empty),
                          captioned("Without border", borderless)))
    layout.addStretch(1)

    def show_state() -> None:
        # The pointer rests on a row; the screenshot (the page as its own window) also shows focus.
        viewport = records.viewport()
        pos = QPointF(300, records.rowViewportPosition(4) + 18)
        QApplication.sendEvent(viewport, QMouseEvent(QEvent.Type.MouseMove, pos,
                                                     QPointF(viewport.mapToGlobal(pos.toPoint())),
                                                     Qt.MouseButton.NoButton, Qt.MouseButton.NoButton,
                                                     Qt.KeyboardModifier.NoModifier))
        if root.isWindow():
            root.show()
            root.activateWindow()
            QApplication.processEvents()
            # As Tab brings it: focus given by code alone shows no ring.
            focused.setFocus(Qt.FocusReason.TabFocusReason)

    QTimer.singleShot(0, show_state)
    return root


@page("charts")
def charts_page() -> QWidget:
    v = zz.velora
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setContentsMargins(12, 12, 12, 12)
    layout.setSpacing(12)
    layout.addWidget(section("Charts"))
    layout.addWidget(paragraph("The eight chart types, each a card with its title, axes and legend."))

    months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

    def series(chart, name, values, labels=None):
        # The chart keeps the model as its child: views never own the models they show.
        model = v.ChartModel(chart)
        model.setName(name)
        model.setPoints([QPointF(i, value) for i, value in enumerate(values)], labels or [])
        chart.addSeries(model)
        return model

    def sized(chart, width=520, height=300):
        # Above font scale 1 a chart asks for more than its hint at scale 1 (676 x 420, a sparkline
        # 220 x 56), so that its texts fit: the card keeps that growth. Called once the chart has its
        # texts and series.
        base = QSize(220, 56) if isinstance(chart, v.Sparkline) else QSize(676, 420)
        growth = (chart.sizeHint() - base).expandedTo(QSize(0, 0))
        chart.setFixedSize(QSize(width, height) + growth)
        return chart

    revenue = [42, 48, 45, 53, 61, 58, 66, 72, 69, 78, 84, 91]
    costs = [30, 33, 35, 34, 38, 41, 40, 44, 47, 46, 50, 52]
    line = v.LineChart(title="Revenue", subtitle="Thousands, this year")
    series(line, "Revenue", revenue, months)
    series(line, "Costs", costs, months)
    series(line, "Forecast", [value * 1.08 for value in costs], months)

    area = v.AreaChart(title="Active users", subtitle="Daily average")
    series(area, "Web", [12, 15, 14, 18, 21, 19, 24, 26, 25, 29, 31, 34], months)
    series(area, "Mobile", [8, 9, 11, 12, 12, 15, 17, 16, 19, 22, 21, 25], months)

    bar = v.BarChart(title="Orders per quarter")
    quarters = ["Q1", "Q2", "Q3", "Q4"]
    series(bar, "2025", [120, 135, 128, 160], quarters)
    series(bar, "2026", [138, 149, 162, 181], quarters)

    horizontal = v.HorizontalBarChart(title="Top regions", valueSuffix=" k")
    series(horizontal, "Sales", [48.2, 36.5, 29.1, 22.8, 12.4],
           ["North", "West", "South", "East", "Central"])

    sources = ["Search", "Direct", "Social", "Email", "Referral"]
    pie = v.PieChart(title="Traffic sources")
    series(pie, "Visits", [44, 25, 15, 10, 6], sources)

    donut = v.DonutChart(title="Storage", centerText="1.2 TB", centerCaption="of 2 TB used")
    series(donut, "Used", [520, 310, 240, 130], ["Photos", "Video", "Documents", "Other"])

    scatter = v.ScatterChart(title="Response time by load", valueSuffix=" ms")
    series(scatter, "Server A", [18, 22, 21, 27, 30, 29, 35, 41, 40, 47, 52, 58])
    series(scatter, "Server B", [25, 24, 29, 31, 30, 36, 38, 37, 44, 45, 49, 51])

    loading = v.LineChart(title="Conversions", loading=True)
    series(loading, "Conversions", revenue)
    empty = v.BarChart(title="Returns")

    grid = QGridLayout()
    grid.setHorizontalSpacing(16)
    grid.setVerticalSpacing(16)
    for index, chart in enumerate((line, area, bar, horizontal, pie, donut, scatter, loading, empty)):
        grid.addWidget(sized(chart), index // 2, index % 2)

    # Sparklines sit in rows of text, without a card of their own; the names share a column, so that the
    # lines start together.
    sparks = QVBoxLayout()
    sparks.setSpacing(8)
    sparks.addWidget(text_label("Sparklines", zz.FontRole.BodyStrong))
    rows = QGridLayout()
    rows.setHorizontalSpacing(12)
    rows.setVerticalSpacing(8)
    for index, (name, values) in enumerate((("CPU", [22, 35, 31, 48, 52, 40, 38, 61, 57, 45, 50, 43]),
                                            ("Memory", [61, 62, 64, 63, 66, 70, 69, 71, 74, 73, 75, 78]))):
        rows.addWidget(text_label(name), index, 0)
        # A sparkline draws no title; it still names the chart for screen readers.
        spark = sized(v.Sparkline(title=f"{name} load"), 220, 56)
        series(spark, name, values)
        rows.addWidget(spark, index, 1)
    rows.setColumnStretch(2, 1)
    sparks.addLayout(rows)
    sparks.addStretch(1)
    grid.addLayout(sparks, 4, 1)

    # The chart view itself is not locked to a type: the application switches it, here from a selector bar.
    C = v.ChartView
    switchable = C(title="Signups", subtitle="The same data as line, area, bars or points")
    signups = [14, 18, 17, 23, 26, 24, 31, 35, 33, 38, 41, 45]
    series(switchable, "Signups", signups, months)
    sized(switchable)
    types = [("Line", C.ChartType.Line), ("Area", C.ChartType.Area), ("Bars", C.ChartType.Bar),
             ("Points", C.ChartType.Scatter)]
    chooser = v.SelectorBar(accessibleName="Chart type")
    for text, _ in types:
        chooser.addItem(text)
    chooser.setSelectedIndex(0)
    chooser.selectedIndexChanged.connect(
        lambda index, chart=switchable: index >= 0 and chart.setChartType(types[index][1]))
    switcher = QVBoxLayout()
    switcher.setSpacing(8)
    switcher.addWidget(chooser)
    switcher.addWidget(switchable)
    grid.addLayout(switcher, 5, 0)
    grid.setColumnStretch(2, 1)
    layout.addLayout(grid)
    layout.addStretch(1)

    def show_current() -> None:
        # A current point shows the cursor and the read-out card, which is drawn only for a chart on
        # screen: the screenshot (the page as its own window) is shown for it. A grab projects the series,
        # so the card opens at once.
        if root.isWindow():
            root.show()
        for chart, row in ((line, 9), (donut, 1)):
            chart.grab()
            chart.setCurrentPoint(0, row)

    QTimer.singleShot(0, show_current)
    return root


def navigation_frame(places: list[tuple[str, str, QWidget]]) -> QWidget:
    """A working application frame, ready to copy: ``places`` are (icon key, title, page) triples. The
    pane lists them and the navigation view's own content host holds their pages: choosing a place (by
    pointer or arrow keys) shows its page, Back returns to the pages shown before, and the pane button
    opens and closes the pane in every display mode. The frame returned holds the view
    (``frame.findChild(zz.velora.NavigationView)``), which takes the pages; set its displayMode, or
    leave it at Auto to have it follow its width."""
    from PySide6.QtGui import QStandardItem, QStandardItemModel
    from PySide6.QtWidgets import QBoxLayout

    v = zz.velora
    Mode = v.NavigationView.DisplayMode
    B = v.Button
    frame = QWidget()
    view = v.NavigationView()
    host = view.contentHost()
    history: list[int] = []

    def icon_button(text: str, key: str) -> QWidget:
        button = B(text, veloraLayout=B.ButtonLayout.IconOnly, veloraStyle=B.ButtonStyle.Subtle)
        button.setIconGlyph(key, 16)
        zz.velora.ToolTip.attach(button, text)
        button.setAccessibleName(text)
        return button

    def buttons(direction) -> tuple[QWidget, QBoxLayout, QWidget, QWidget]:
        box = QWidget()
        box_layout = QBoxLayout(direction, box)
        box_layout.setContentsMargins(4, 4, 4, 4)
        back = icon_button("Back", "ic_velora_arrow_left_20_regular")
        # Back points against the reading direction.
        follow_direction(back, lambda direction, back=back: back.setIconGlyph(by_direction(
            direction, "ic_velora_arrow_left_20_regular", "ic_velora_arrow_right_20_regular"), 16))
        back.setEnabled(False)
        pane_button = icon_button("Navigation", "ic_velora_line_horizontal_3_20_regular")
        pane_button.clicked.connect(lambda: view.setPaneOpen(not view.isPaneOpen()))
        for button in (back, pane_button):
            # At the leading edge, as wide as the icon: a push button would take the pane's width.
            box_layout.addWidget(button, 0, Qt.AlignmentFlag.AlignLeft)
        box_layout.addStretch(1)
        return box, box_layout, back, pane_button

    # The pane's header, and a bar above the view for LeftMinimal, where a closed pane is gone and
    # its header with it.
    header, header_layout, header_back, header_pane_button = buttons(QBoxLayout.Direction.TopToBottom)
    bar, _, bar_back, _ = buttons(QBoxLayout.Direction.LeftToRight)
    backs = (header_back, bar_back)

    model = QStandardItemModel()
    for index, (key, title, page_widget) in enumerate(places):
        model.appendRow(QStandardItem(glyph_icon(key), title))
        host._insertPageWithOwnership(index, page_widget, v.WidgetOwnership.Owned)
    pane_list = v.ListView(backgroundVisible=False, borderVisible=False, accessibleName="Places")
    pane_list.setIconSize(QSize(16, 16))
    pane_list.setModel(model)
    model.setParent(pane_list)
    view._setHeaderChromeWidgetWithOwnership(header, v.WidgetOwnership.Owned)
    view._setMainChromeWidgetWithOwnership(pane_list, v.WidgetOwnership.Owned)

    def show(index: int, direction: int) -> None:
        host.setCurrentIndex(index, direction)
        pane_list.setSelectedIndex(index)
        for back in backs:
            back.setEnabled(bool(history))
        # An open pane that lies over the content has done its work.
        if view.effectiveDisplayMode() in (Mode.LeftCompact, Mode.LeftMinimal):
            view.setPaneOpen(False)

    def chosen(*_) -> None:
        index, current = pane_list.selectedIndex(), host.currentIndex()
        if index < 0 or index == current:
            return
        if current >= 0:
            history.append(current)
        show(index, 0)

    def go_back() -> None:
        if history:
            show(history.pop(), -1)

    def arrange(*_) -> None:
        mode = view.effectiveDisplayMode()
        top = mode == Mode.Top
        header_layout.setDirection(QBoxLayout.Direction.LeftToRight if top else QBoxLayout.Direction.TopToBottom)
        pane_list.setFlow(QListView.Flow.LeftToRight if top else QListView.Flow.TopToBottom)
        # Along the bar the list takes the width of its places; down the pane, the pane's width.
        hints = [pane_list.sizeHintForIndex(model.index(row, 0)).width() for row in range(model.rowCount())]
        pane_list.setMinimumWidth(sum(hints) + 8 * len(hints) if top else 0)
        # In LeftMinimal the bar above the view carries Back and the pane button, also while the pane
        # lies open below it: the header's own pair would show them twice.
        minimal = mode == Mode.LeftMinimal
        header_back.setVisible(not minimal)
        header_pane_button.setVisible(not top and not minimal)
        bar.setVisible(minimal)

    pane_list.selectionModel().selectionChanged.connect(chosen)
    for back in backs:
        back.clicked.connect(go_back)
    view.effectiveDisplayModeChanged.connect(arrange)
    arrange()
    if places:
        host.setCurrentIndex(0, 0, False)
        pane_list.setSelectedIndex(0)
    layout = QVBoxLayout(frame)
    layout.setContentsMargins(0, 0, 0, 0)
    layout.setSpacing(0)
    layout.addWidget(bar)
    layout.addWidget(view, 1)
    return frame


def _sample_page(title: str, detail: str) -> QWidget:
    page_widget = QWidget()
    page_layout = QVBoxLayout(page_widget)
    page_layout.setContentsMargins(24, 20, 24, 20)
    page_layout.addWidget(zz.velora.Label(title, veloraTypography=zz.FontRole.Subtitle))
    page_layout.addWidget(zz.velora.Label(detail))
    page_layout.addStretch(1)
    return page_widget


@page("navigation view")
def navigation_view_page() -> QWidget:
    v = zz.velora
    Mode = v.NavigationView.DisplayMode
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    layout.addWidget(section("Navigation view"))
    about = text_label("A working application frame (navigation_frame in this file): the places in the pane show "
                       "their pages, Back returns, and the pane button opens and closes the pane. Choose a display "
                       "mode; Auto follows the width.")
    about.setWordWrap(True)
    layout.addWidget(about)
    frame = navigation_frame([
        ("ic_velora_home_20_regular", "Home", _sample_page("Home", "Welcome back.")),
        ("ic_velora_album_20_regular", "Albums", _sample_page("Albums", "Recently added, sorted by artist.")),
        ("ic_velora_people_20_regular", "Artists", _sample_page("Artists", "Everyone in your library.")),
        ("ic_velora_list_20_regular", "Playlists", _sample_page("Playlists", "Your mixes and the shared ones.")),
    ])
    frame.setFixedSize(720, 320)
    view = frame.findChild(v.NavigationView)
    view.setAccessibleName("Music")
    modes = v.ComboBox(accessibleName="Display mode")
    modes.addItems([mode.name for mode in Mode])
    modes.currentTextChanged.connect(lambda name: view.setDisplayMode(Mode[name]))
    modes.setCurrentText(Mode.Left.name)
    layout.addLayout(_row(text_label("Display mode"), modes, align=Qt.AlignmentFlag.AlignVCenter))
    layout.addWidget(frame)
    layout.addStretch(1)
    return root


@page("stack content host")
def stack_content_host_page() -> QWidget:
    v = zz.velora
    colors = zz.themeTokensForWidgetForBinding(None)["colors"]
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    layout.addWidget(section("Stack content host"))
    layout.addWidget(paragraph("The page host of the navigation view on its own: one page shows at a time and "
                                "the next slides in; a blank page shows only the surface."))

    def host(current: int) -> QWidget:
        stack = v.StackContentHost()
        stack.setContentSurface(colors["bgLayerOverlay"], 8, colors["strokeCard"])
        # 360 x 140, or as large as the largest page asks at the text size in force.
        size = QSize(360, 140)
        for index, (title, detail) in enumerate((("Inbox", "12 unread messages"),
                                                 ("Drafts", "2 messages not sent yet"),
                                                 ("Sent", "Everything you sent this week"))):
            page_widget = _sample_page(title, detail)
            size = size.expandedTo(page_widget.sizeHint())
            stack._insertPageWithOwnership(index, page_widget, v.WidgetOwnership.Owned)
        stack.setFixedSize(size)
        stack._insertPageWithOwnership(3, None, v.WidgetOwnership.Owned)  # a blank page
        stack.setCurrentIndex(current, 0, False)
        return stack

    interactive = host(0)
    previous_button = v.Button("Previous")
    next_button = v.Button("Next")
    previous_button.clicked.connect(
        lambda: interactive.setCurrentIndex((interactive.currentIndex() - 1) % interactive.count(), -1))
    next_button.clicked.connect(
        lambda: interactive.setCurrentIndex((interactive.currentIndex() + 1) % interactive.count(), 1))
    buttons = QHBoxLayout()
    buttons.addWidget(previous_button)
    buttons.addWidget(next_button)
    buttons.addStretch(1)
    layout.addWidget(text_label("Pages that slide in, forward or back", zz.FontRole.BodyStrong))
    layout.addWidget(interactive)
    layout.addLayout(buttons)
    layout.addWidget(text_label("The second page current", zz.FontRole.BodyStrong))
    layout.addWidget(host(1))
    layout.addWidget(text_label("A blank page current", zz.FontRole.BodyStrong))
    layout.addWidget(host(3))
    layout.addStretch(1)
    return root


@page("spatial runtime")
def spatial_runtime_page() -> QWidget:
    v = zz.velora
    runtime = v.SpatialRuntime
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    layout.addWidget(section("Spatial runtime"))
    layout.addWidget(paragraph("What the spatial presentation learns about this platform before it uses OpenGL, "
                                "beside a particle backdrop that paints itself."))

    ratio = root.devicePixelRatioF()
    failure = runtime.preflightFailure()
    host_failure = v._SpatialTextureHost.preflightFailure()
    backdrop = v.ParticleBackdrop(speed=0.0, backgroundMode=v.ParticleBackdrop.BackgroundMode.Solid,
                                  gpuAccelerationEnabled=True)
    backdrop.setFixedSize(300, 190)
    # Without a current OpenGL context the layer declines, and the backdrop keeps painting itself.
    layer = v.ParticleLayer(backdrop, backdrop)
    rendered = layer.render(ratio)

    def yes_no(value: bool) -> str:
        return "Yes" if value else "No"

    answers = (
        ("Platform", QApplication.platformName()),
        ("OpenGL display", yes_no(runtime.supportsOpenGLDisplay())),
        ("Preflight", failure or "No failure known"),
        ("Renderer", runtime.currentRendererName() or "No current context"),
        (f"Native glyph coverage at {ratio:g}x", yes_no(runtime.needsNativeGlyphCoverage(ratio))),
        ("Texture host", "Supported" if v._SpatialTextureHost.isSupported() else host_failure),
        ("Particle layer", "Renders into a texture" if rendered else "Backdrop paints itself"),
    )
    table = QGridLayout()
    table.setHorizontalSpacing(16)
    table.setVerticalSpacing(6)
    for row, (name, answer) in enumerate(answers):
        table.addWidget(text_label(name, zz.FontRole.BodyStrong), row, 0)
        table.addWidget(text_label(answer), row, 1)
    table.setColumnStretch(2, 1)

    columns = QHBoxLayout()
    columns.setSpacing(24)
    columns.addLayout(table)
    columns.addWidget(Outlined(backdrop), 0, Qt.AlignmentFlag.AlignTop)
    columns.addStretch(1)
    layout.addLayout(columns)
    layout.addStretch(1)
    return root


@page("spatial")
def spatial_page() -> QWidget:
    from PySide6.QtGui import QVector3D

    v = zz.velora
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setContentsMargins(24, 24, 24, 24)
    layout.setSpacing(12)
    layout.addWidget(section("Spatial view"))
    layout.addWidget(paragraph("Ordinary controls as framed surfaces that tilt toward the pointer and lift on "
                                "hover. Without full motion, or in HighContrast, the same controls stand flat "
                                "on a scrolling page."))

    view = v.SpatialView(responseTime=120)
    view.setFixedSize(720, 400)
    controls = (
        (v.Button("Send", accessibleName="Send"), (-210, -90, 20), (0, 10, 0)),
        (v.Button("Archive", accessibleName="Archive"), (0, -90, 0), (0, 0, 0)),
        (v.ToggleSwitch(isOn=True, onContent="Sync on", offContent="Sync off", accessibleName="Sync"),
         (210, -90, 20), (0, -10, 0)),
        (v.Slider(Qt.Orientation.Horizontal, maximum=100, value=60, minimumWidth=240, accessibleName="Volume"),
         (-130, 70, 0), (6, 8, 0)),
        (v.LineEdit(placeholderText="Search files", minimumWidth=220, accessibleName="Search"),
         (170, 70, 30), (6, -8, 0)),
    )
    for control, position, rotation in controls:
        item = view._addWidgetWithOwnership(control, v.WidgetOwnership.Owned)
        item.setPosition(QVector3D(*position))
        item.setRotation(QVector3D(*rotation))
        item.setSurfaceIntensity(1.0)
        item.setHoverLift(8.0)
    layout.addWidget(view)

    state = text_label("")

    def describe() -> None:
        shown = "Spatial" if view.isSpatialEnabled() else "Flat page"
        backend = view.activeBackend().name
        reason = view.fallbackReason()
        state.setText(f"{shown}, {backend} canvas" + (f": {reason}" if reason else ""))

    view.rendererChanged.connect(describe)
    view.spatialEnabledChanged.connect(lambda _enabled: describe())
    describe()
    layout.addWidget(state)
    layout.addStretch(1)
    return root


def tabbed_pages(tabs: list[tuple[str, str, QWidget]],
                 new_tab: Callable[[], tuple[str, str, QWidget]] | None = None) -> QWidget:
    """Document tabs over their pages, ready to copy: ``tabs`` are (icon key, title, page) triples. A
    TabView keeps the tabs and the library's StackContentHost below it the pages, in the same order:
    choosing a tab shows its page, closing a tab (its button or Ctrl+W) deletes its page, dragging a
    tab moves its page along, and the add button (or Ctrl+T) shows the page that ``new_tab`` makes.
    The host takes the pages; as the view's page host, Ctrl+Tab and Ctrl+Page Down/Up switch tabs
    from an editor in a page too."""
    v = zz.velora
    frame = QWidget()
    layout = QVBoxLayout(frame)
    layout.setContentsMargins(0, 0, 0, 0)
    layout.setSpacing(0)
    host = v.StackContentHost()
    view = v.TabView(tabReorderEnabled=True, addTabButtonVisible=new_tab is not None, pageHost=host)
    layout.addWidget(view)
    layout.addWidget(host, 1)

    def insert(index: int, key: str, title: str, page_widget: QWidget) -> None:
        # The page first: a tab that becomes selected asks the host for it at once.
        host._insertPageWithOwnership(index, page_widget, v.WidgetOwnership.Owned)
        view.insertTab(index, v.TabViewItem(title, key))

    def close(index: int) -> None:
        # The page first, so that the tab selected next finds its own page at its index.
        if host._releasePageWithOwnership(index):
            view.removeTab(index)

    def add() -> None:
        insert(view.tabCount(), *new_tab())
        view.setSelectedIndex(view.tabCount() - 1)

    for tab in tabs:
        insert(view.tabCount(), *tab)
    host.setCurrentIndex(view.selectedIndex(), 0, False)
    view.currentChanged.connect(lambda index: host.setCurrentIndex(index, 0, False))
    view.tabMoved.connect(host.movePage)
    view.tabCloseRequested.connect(close)
    if new_tab is not None:
        view.addTabRequested.connect(add)
    return frame


@page("tab view")
def tab_view_page() -> QWidget:
    v = zz.velora
    T = v.TabView
    document, mail, folder, settings = ("ic_velora_document_16_regular", "ic_velora_mail_16_regular",
                                        "ic_velora_folder_16_regular", "ic_velora_settings_16_regular")
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    # Margins on the 4 px grid, so that the inspector judges the controls, not the page.
    layout.setContentsMargins(12, 12, 12, 12)
    layout.addWidget(section("Tab view"))
    layout.addWidget(paragraph("Document tabs with close and add buttons; the application keeps the pages. "
                                "Ctrl+T adds a tab, Ctrl+W closes the selected one, Ctrl+1 to 9 select."))
    layout.addWidget(text_label("Tabs with their pages (tabbed_pages in this file)", zz.FontRole.BodyStrong))
    untitled = iter(range(1, 1000))

    def new_document() -> tuple[str, str, QWidget]:
        title = f"Untitled {next(untitled)}"
        return document, title, _sample_page(title, "A new document.")

    pages = [(document, "Report.docx", _sample_page("Report.docx", "Quarterly figures, draft 3.")),
             (mail, "Inbox", _sample_page("Inbox", "12 unread messages.")),
             (folder, "Archive", _sample_page("Archive", "Everything older than a year."))]
    documents = tabbed_pages(pages, new_document)
    # 600 x 180, or the tabs and the largest page at the text size in force.
    tallest = max(page_widget.sizeHint().height() for _, _, page_widget in pages)
    documents.setFixedSize(QSize(600, 180).expandedTo(QSize(documents.sizeHint().width(), tallest + documents.findChild(
        v.TabView).sizeHint().height())))
    layout.addWidget(Outlined(documents))

    def tabs(mode, items, selected: int, width: int = 600) -> QWidget:
        view = T(tabWidthMode=mode, tabReorderEnabled=True)
        view.setFixedWidth(width)
        for item in items:
            view.addTab(item)
        view.setSelectedIndex(selected)
        view.tabCloseRequested.connect(view.closeTab)
        view.addTabRequested.connect(lambda: view.addTab(v.TabViewItem("Untitled", document)))
        return view

    equal = [v.TabViewItem("Report.docx", document), v.TabViewItem("Inbox", mail),
             v.TabViewItem("Archive", folder, True, False), v.TabViewItem("Settings", settings, False)]
    layout.addWidget(text_label("Equal widths, a disabled tab and one that cannot be closed", zz.FontRole.BodyStrong))
    layout.addWidget(tabs(T.TabWidthMode.Equal, equal, 0, 760))
    many = [v.TabViewItem(title, document) for title in
            ("Notes", "Quarterly figures", "Minutes of the meeting", "Budget", "Travel plan", "Ideas",
             "Shopping list", "Letters")]
    layout.addWidget(text_label("Sized to the titles, overflowing with scroll buttons", zz.FontRole.BodyStrong))
    layout.addWidget(tabs(T.TabWidthMode.SizeToContent, many, 1))
    compact = [v.TabViewItem("Mail", mail), v.TabViewItem("Files", folder), v.TabViewItem("Drafts"),
               v.TabViewItem("Settings", settings)]
    layout.addWidget(text_label("Compact: only the selected tab shows its title", zz.FontRole.BodyStrong))
    layout.addWidget(tabs(T.TabWidthMode.Compact, compact, 1))
    mirrored = tabs(T.TabWidthMode.SizeToContent,
                    [v.TabViewItem(t, document) for t in ("First", "Second", "Third")], 0)
    mirrored.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
    layout.addWidget(text_label("Right to left", zz.FontRole.BodyStrong))
    layout.addWidget(mirrored)
    layout.addStretch(1)
    return root


@page("stepper and breadcrumb")
def stepper_breadcrumb_page() -> QWidget:
    v = zz.velora
    State = v.Stepper.State
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    # Margins on the 4 px grid, so that the inspector judges the controls, not the page.
    layout.setContentsMargins(12, 12, 12, 12)
    layout.addWidget(section("Stepper"))
    layout.addWidget(paragraph("Click a step to go there; the arrows, Home and End move between enabled steps."))

    def stepper(orientation) -> QWidget:
        steps = v.Stepper(orientation=orientation)
        for text, description, state, enabled in (
                ("Account", "Name and e-mail", State.Completed, True),
                ("Address", "", State.Error, True),
                ("Payment", "Card or invoice", State.Pending, True),
                ("Review", "", State.Pending, True),
                ("Gift wrap", "Not offered", State.Pending, False)):
            item = v.StepperItem(text, description)
            item.state = state
            item.enabled = enabled
            steps.addItem(item)
        steps.setCurrentIndex(2)
        steps.stepRequested.connect(steps.setCurrentIndex)
        return steps

    horizontal = stepper(Qt.Orientation.Horizontal)
    horizontal.setMinimumWidth(620)
    layout.addWidget(horizontal)
    vertical = stepper(Qt.Orientation.Vertical)
    vertical.setFixedSize(320, 5 * 64)
    layout.addWidget(vertical)
    # Shown with the keyboard focus on one of its steps.
    show_focused(horizontal)

    layout.addWidget(section("Breadcrumb"))
    trail = ("Home", "Documents", "Projects", "Quarterly reports", "Drafts", "Final version")
    Mode = v.Breadcrumb.OverflowMode
    Size = v.Breadcrumb.BreadcrumbSize
    for size, width in ((Size.Standard, 360), (Size.Large, 560)):
        for mode in (Mode.None_, Mode.Beginning, Mode.Middle):
            crumb = v.Breadcrumb(breadcrumbSize=size, overflowMode=mode)
            for text in trail:
                crumb.appendItem(text)
            crumb.setFixedWidth(width)
            row = QHBoxLayout()
            row.addWidget(crumb)
            row.addSpacing(16)
            row.addWidget(text_label(f"{size.name}, overflow {mode.name.rstrip('_')}", zz.FontRole.Caption))
            row.addStretch(1)
            layout.addLayout(row)
    layout.addStretch(1)
    return root


@page("pivot and selector bar")
def pivot_selector_bar_page() -> QWidget:
    v = zz.velora
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    # Margins on the 4 px grid, so that the inspector judges the controls, not the page.
    layout.setContentsMargins(12, 12, 12, 12)

    # -- Pivot ---------------------------------------------------------------------------------------------
    P = v.Pivot
    home, mail, flag, star, document, folder, settings, search = (
        f"ic_velora_{name}_16_regular" for name in ("home", "mail", "flag", "star", "document", "folder", "settings",
                                                    "search"))
    headers = (("All", home, True), ("Unread", mail, True), ("Flagged", flag, True), ("Favourites", star, True),
               ("Drafts", document, False), ("Archive", folder, True), ("Search results", search, True),
               ("Settings", settings, True))
    layout.addWidget(section("Pivot"))
    layout.addWidget(paragraph("Page headers with an accent bar under the selected one. Control+Tab selects the "
                                "next header; the arrows, Home and End move the focus and Space selects."))

    def open_hidden_headers(pivot, hidden) -> None:
        # The control only reports what it hides; the application decides how to offer it.
        menu = v.VeloraMenu("Hidden headers", pivot)
        menu.setAttribute(Qt.WidgetAttribute.WA_DeleteOnClose)
        for index in hidden:
            item = pivot.itemAt(index)
            action = menu.addAction(item.header)
            action.setEnabled(item.enabled)
            action.triggered.connect(lambda checked=False, i=index: pivot.setSelectedIndex(i))
        menu.popup(pivot.mapToGlobal(pivot.overflowGeometry().bottomLeft()))

    def pivot_row(behavior, width: int, selected: int, caption: str, items=headers) -> QWidget:
        pivot = P(overflowBehavior=behavior)
        pivot.setFixedWidth(width)
        for text, glyph, enabled in items:
            pivot.addItem(v.PivotItem(text, glyph, enabled))
        pivot.setSelectedIndex(selected)
        shown = text_label("", zz.FontRole.Caption)

        def show_page(index: int, pivot=pivot, shown=shown) -> None:
            shown.setText(f"Showing the page “{pivot.itemAt(index).header}”" if index >= 0 else "No page")

        pivot.currentChanged.connect(show_page)
        pivot.overflowActivated.connect(lambda hidden, pivot=pivot: open_hidden_headers(pivot, hidden))
        show_page(pivot.selectedIndex())
        layout.addWidget(text_label(caption, zz.FontRole.BodyStrong))
        layout.addWidget(pivot)
        layout.addWidget(shown)
        return pivot

    pivot_row(P.OverflowBehavior.ScrollButtons, 900, 1, "All headers fit; “Drafts” is disabled")
    pivot_row(P.OverflowBehavior.ScrollButtons, 460, 1, "Scroll buttons move the window one header at a time")
    pivot_row(P.OverflowBehavior.MoreButton, 460, 0, "The more button opens a menu of the hidden headers")
    mirrored = pivot_row(P.OverflowBehavior.ScrollButtons, 460, 2, "Right to left", headers[:6])
    mirrored.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
    # -- end of the pivot ----------------------------------------------------------------------------------

    # ---- Selector bar part of the page ----
    B = v.SelectorBar
    Item = v.SelectorBarItem
    recent, shared, favourite, folder, archive = (
        f"ic_velora_{name}_16_regular" for name in ("history", "people", "star", "folder", "document"))
    layout.addWidget(section("Selector bar"))
    layout.addWidget(paragraph("A row of segments with a sliding underline. Click a segment, or move with the "
                                "arrows, Home and End and choose with Space or Enter."))

    def selector(items, selected: int, width: int, behavior=B.OverflowBehavior.ScrollButtons) -> QWidget:
        bar = B(overflowBehavior=behavior)
        bar.setFixedWidth(width)
        for item in items:
            bar.addItem(item)
        bar.setSelectedIndex(selected)
        return bar

    # The hidden item takes no room; the disabled one is drawn dimmed and cannot be chosen.
    files = [Item("Recent", recent), Item("Shared", shared), Item("Drafts", folder, True, False),
             Item("Favourites", favourite), Item("Archive", archive, False)]
    layout.addWidget(text_label("With icons, a hidden item (Drafts) and a disabled one (Archive)",
                                zz.FontRole.BodyStrong))
    layout.addWidget(selector(files, 1, 560))
    words = [Item(t) for t in ("Day", "Week", "Month", "Quarter", "Year", "Decade", "Century")]
    layout.addWidget(text_label("Overflowing with scroll buttons", zz.FontRole.BodyStrong))
    layout.addWidget(selector(words, 2, 300))
    layout.addWidget(text_label("Overflowing with a More button", zz.FontRole.BodyStrong))
    layout.addWidget(selector(words, 0, 300, B.OverflowBehavior.MoreButton))
    mirrored = selector([Item("Recent", recent), Item("Shared", shared), Item("Favourites", favourite),
                         Item("Archive", archive)], 0, 420)
    mirrored.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
    layout.addWidget(text_label("Right to left", zz.FontRole.BodyStrong))
    layout.addWidget(mirrored)
    # ---- end of the selector bar part ----

    layout.addStretch(1)
    return root


@page("calendar")
def calendar_page() -> QWidget:
    from PySide6.QtCore import QDate, QLocale

    v = zz.velora
    Level = v.CalendarView.CalendarContentLevel
    today = QDate.currentDate()
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    layout.addWidget(section("Calendar"))
    layout.addWidget(paragraph("A month calendar with month and year pages, a date range (greyed days lie outside "
                                "it), today filled in the accent colour and a selected day ringed; and date "
                                "buttons that open it in a flyout."))

    def calendar(locale: QLocale, level) -> QWidget:
        view = v.CalendarView(locale=locale)
        view.setDateRange(today.addDays(-20), today.addDays(40))
        view.setSelectedDate(today.addDays(3))
        view.setVisibleMonth(today)
        view.setContentLevel(level)
        return view

    def picker(locale: QLocale, date: QDate | None) -> QWidget:
        button = v.CalendarDatePicker(locale=locale, placeholderText="Pick a date" if locale.language()
                                      == QLocale.Language.English else "اختر تاريخًا")
        if date is not None:
            button.setDate(date)
        return button

    for title, locale in (("English (United States)", QLocale(QLocale.Language.English, QLocale.Country.UnitedStates)),
                          ("Arabic (Egypt)", QLocale(QLocale.Language.Arabic, QLocale.Country.Egypt))):
        layout.addWidget(text_label(title, zz.FontRole.BodyStrong))
        row = QHBoxLayout()
        row.setSpacing(16)
        for level in (Level.Day, Level.Month, Level.Year):
            row.addWidget(calendar(locale, level))
        pickers = QVBoxLayout()
        pickers.setSpacing(8)
        pickers.addWidget(picker(locale, None))
        pickers.addWidget(picker(locale, QDate(2024, 3, 14)))
        pickers.addStretch(1)
        row.addLayout(pickers)
        row.addStretch(1)
        layout.addLayout(row)
    layout.addStretch(1)
    return root


@page("date and time pickers")
def date_and_time_pickers_page() -> QWidget:
    from PySide6.QtCore import QDate, QTime

    v = zz.velora
    D, T = v.DatePicker, v.TimePicker
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    layout.addWidget(section("Date and time pickers"))
    layout.addWidget(paragraph("A click opens looping wheels over the field; the check mark confirms the new value, "
                                "the cross, Escape or a click outside keeps the old one."))

    # One grid: the captions share a column as wide as the widest of them (200 px at the least), the
    # pickers start together beside it.
    fields = QGridLayout()
    fields.setColumnMinimumWidth(0, 200)
    fields.setColumnStretch(2, 1)

    def labelled(caption: str, picker: QWidget) -> None:
        row = fields.count() // 2
        fields.addWidget(text_label(caption), row, 0)
        fields.addWidget(picker, row, 1, Qt.AlignmentFlag.AlignLeft)

    empty = D()
    empty.setPlaceholderText(D.DateField.Month, "month")
    empty.setPlaceholderText(D.DateField.Day, "day")
    empty.setPlaceholderText(D.DateField.Year, "year")
    labelled("No date yet", empty)
    for caption, month, day, year in (
            ("Full names", D.MonthFormat.FullMonthName, D.DayFormat.DayInteger, D.YearFormat.FullYear),
            ("With the weekday", D.MonthFormat.AbbreviatedMonthName, D.DayFormat.DayIntegerWithAbbreviatedWeekday,
             D.YearFormat.FullYear),
            ("Numbers", D.MonthFormat.TwoDigitMonth, D.DayFormat.TwoDigitDay, D.YearFormat.TwoDigitYear)):
        labelled(caption, D(selectedDate=QDate(2026, 3, 14), monthFormat=month, dayFormat=day, yearFormat=year))
    no_time = T(minuteIncrement=15)
    for field, text in ((T.TimeField.Hour, "hour"), (T.TimeField.Minute, "minute"), (T.TimeField.Period, "AM/PM")):
        no_time.setPlaceholderText(field, text)
    labelled("No time yet", no_time)
    twelve = T(minuteIncrement=15, selectedTime=QTime(9, 45))
    labelled("12-hour, every 15 minutes", twelve)
    twenty_four = T(minuteIncrement=15, selectedTime=QTime(18, 30),
                    clockIdentifier=T.ClockIdentifier.TwentyFourHourClock)
    labelled("24-hour, every 15 minutes", twenty_four)
    layout.addLayout(fields)

    # Room for the open wheels below the fields.
    open_date = D(selectedDate=QDate(2026, 3, 14))
    open_time = T(minuteIncrement=15, selectedTime=QTime(9, 45))
    layout.addSpacing(200)
    row = QHBoxLayout()
    row.addWidget(open_date)
    row.addSpacing(60)
    row.addWidget(open_time)
    row.addStretch(1)
    layout.addLayout(row)
    layout.addSpacing(200)
    layout.addStretch(1)

    def show_open() -> None:
        # Only a page that is its own window (the screenshot) shows them open; in the gallery window
        # the fields open them.
        if not root.isWindow():
            return
        open_date.openPicker()
        open_time.openPicker()

    QTimer.singleShot(0, show_open)
    return root


def render_screenshots(directory: str, only: str | None) -> int:
    os.makedirs(directory, exist_ok=True)
    written = 0
    for name, builder in PAGES:
        if only and name != only:
            continue
        for theme in THEMES:
            # Each render builds the page anew so that it is laid out and painted in the theme.
            content = build_page(builder, theme)
            content.adjustSize()
            content.resize(max(content.sizeHint().width(), 640), max(content.sizeHint().height(), 200))
            content.ensurePolished()
            QApplication.processEvents()
            path = os.path.join(directory, f"{name}-{theme}.png")
            if not content.grab().save(path):
                print(f"gallery: could not write {path}", file=sys.stderr)
                return 1
            written += 1
            content.deleteLater()
    if written == 0:
        print(f"gallery: no page named {only!r}", file=sys.stderr)
        return 1
    print(f"gallery: wrote {written} screenshots to {directory}")
    return 0


@page("inspector")
def inspector_page() -> QWidget:
    v = zz.velora
    root = QWidget()
    layout = QVBoxLayout(root)
    layout.setSpacing(12)
    layout.addWidget(section("Inspector"))
    layout.addWidget(paragraph("A form with deliberate flaws, and what the inspector reports about it."))

    # The flawed form: a clipped label, an icon-only button without a name, a 20 px button, margins off
    # the 4 px grid, a scroll area inside a scroll area and two tool buttons sharing one action.
    form = QWidget()
    form.setObjectName("flawedForm")
    form_layout = QVBoxLayout(form)
    form_layout.setContentsMargins(7, 7, 7, 7)
    form_layout.setSpacing(5)
    clipped = v.Label("A description far too long for the room it was given")
    clipped.setObjectName("clippedLabel")
    clipped.setFixedWidth(140)
    form_layout.addWidget(clipped)
    row = QHBoxLayout()
    icon_only = v.Button()
    icon_only.setObjectName("iconOnlyButton")
    icon_only.setIconGlyph("ic_velora_settings_20_regular", 20)
    row.addWidget(icon_only)
    tiny = v.Button("x")
    tiny.setObjectName("tinyButton")
    tiny.setFixedSize(20, 20)
    row.addWidget(tiny)
    shared = QAction("Share", form)
    for name in ("shareFirst", "shareSecond"):
        tool = QToolButton()
        tool.setObjectName(name)
        tool.setDefaultAction(shared)
        row.addWidget(tool)
    row.addStretch(1)
    form_layout.addLayout(row)
    outer = QScrollArea()
    outer.setObjectName("outerScroll")
    outer.setFixedHeight(70)
    inner = QScrollArea()
    inner.setObjectName("innerScroll")
    inner.setFixedSize(260, 160)
    inner.setWidget(v.Label("\n".join(f"Nested line {line}" for line in range(1, 13))))
    # Both areas scroll vertically: the inner one is taller than the outer one's view.
    outer.setWidget(inner)
    form_layout.addWidget(outer)
    form.setFixedWidth(300)
    # The inspector judges what a user could see, so the form is shown once, off the screen, to be inspected.
    form.setAttribute(Qt.WidgetAttribute.WA_DontShowOnScreen)
    form.show()
    QApplication.processEvents()
    report = zz.inspectWidgetForBinding(form, 24, 24, 4, True, True, True, True, True, True, True)
    form.setAttribute(Qt.WidgetAttribute.WA_DontShowOnScreen, False)
    findings = QVBoxLayout()
    findings.setSpacing(4)
    findings.addWidget(text_label(f"{len(report['findings'])} findings", zz.FontRole.BodyStrong))
    for finding in report["findings"]:
        line = v.Label(f"{finding['code']}  {finding['path']}")
        line.setTextFormat(Qt.TextFormat.PlainText)
        line.setWordWrap(True)
        findings.addWidget(line)
    findings.addStretch(1)
    side_by_side = QHBoxLayout()
    side_by_side.setSpacing(24)
    side_by_side.addWidget(form, 0, Qt.AlignmentFlag.AlignTop)
    side_by_side.addLayout(findings, 1)
    layout.addLayout(side_by_side)

    layout.addWidget(section("Shimmer elements from JSON"))
    shimmer = v.Shimmer(animationEnabled=False)
    shimmer.setFixedSize(320, 64)
    elements = [
        {"shape": 2, "x": 8, "y": 8, "width": 48, "height": 48},
        {"shape": 1, "x": 68, "y": 12, "width": 220, "height": 14},
        {"shape": 3, "x": 68, "y": 36, "width": 150, "height": 12},
    ]
    zz.setShimmerElementsJsonForBinding(shimmer, json.dumps(elements))
    layout.addWidget(shimmer)
    layout.addStretch(1)
    return root


class GalleryWindow(QWidget):
    """Choices of theme, accent and motion above a tab for every page. A page is built when its tab is
    first chosen; a change of theme or accent throws away the pages built so far (they were built in
    the old one), so the window never holds more than one set of pages."""

    def __init__(self, start: int = 0) -> None:
        super().__init__()
        v = zz.velora
        self.setWindowTitle("ZuzezuZa gallery")
        self._tabs = v.TabView(tabsClosable=False, addTabButtonVisible=False,
                               tabWidthMode=v.TabView.TabWidthMode.SizeToContent)
        self._tabs.setAccessibleName("Pages")
        for name, _ in PAGES:
            self._tabs.addTab(name)
        self._stack = QStackedWidget()
        self._built: dict[int, QWidget] = {}
        self._theme = self._choice("Theme", THEMES, self._rebuild)
        self._accent = self._choice("Accent", ACCENTS, self._set_accent)
        self._motion = self._choice("Motion", [mode.name for mode in v.MotionMode],
                                    lambda name: zz.setMotionMode(v.MotionMode[name]))
        bar = QHBoxLayout()
        for label, box in (("Theme", self._theme), ("Accent", self._accent), ("Motion", self._motion)):
            bar.addWidget(text_label(label))
            bar.addWidget(box)
        bar.addStretch(1)
        layout = QVBoxLayout(self)
        layout.addLayout(bar)
        layout.addWidget(self._tabs)
        layout.addWidget(self._stack, 1)
        self._tabs.currentChanged.connect(self._show_page)
        self._apply_theme()
        self._tabs.setSelectedIndex(start)
        self._show_page(self._tabs.selectedIndex())
        self.resize(1000, 720)

    @staticmethod
    def _choice(name: str, items, changed) -> QWidget:
        box = zz.velora.ComboBox()
        box.addItems(list(items))
        box.setAccessibleName(name)
        box.currentTextChanged.connect(changed)
        return box

    def _apply_theme(self) -> None:
        zz.setTheme(getattr(zz.velora.Theme, self._theme.currentText()))
        colors = zz.themeTokensForWidgetForBinding(None)["colors"]
        palette = self.palette()
        palette.setColor(QPalette.ColorRole.Window, colors["bgSolid"])
        palette.setColor(QPalette.ColorRole.WindowText, colors["textPrimary"])
        self.setPalette(palette)
        self.setAutoFillBackground(True)

    def _set_accent(self, name: str) -> None:
        if name == "System default":
            zz.resetThemeTokens()
        else:
            zz.setAccentColor(QColor(ACCENTS[name]))
        self._rebuild()

    def _rebuild(self, *_) -> None:
        for built in self._built.values():
            self._stack.removeWidget(built)
            built.deleteLater()
        self._built.clear()
        self._apply_theme()
        self._show_page(self._tabs.selectedIndex())

    def _show_page(self, index: int) -> None:
        if not 0 <= index < len(PAGES):
            return
        if index not in self._built:
            scroll = zz.velora.ScrollView()
            scroll.setWidgetResizable(True)
            scroll.setWidget(build_page(PAGES[index][1], self._theme.currentText()))
            self._built[index] = scroll
            self._stack.addWidget(scroll)
        self._stack.setCurrentWidget(self._built[index])


def quiet_platform_notices() -> None:
    """Drops the one notice that platforms without window-manager hints (offscreen among them) print for
    every window that sets a size limit: the gallery sets many, and nothing is wrong. Every other message
    reaches the handler that was in place before, or standard error as Qt would write it."""
    from PySide6.QtCore import qFormatLogMessage, qInstallMessageHandler

    previous = None

    def handler(mode, context, message: str) -> None:
        if message == "This plugin does not support propagateSizeHints()":
            return
        if previous is not None:
            previous(mode, context, message)
        else:
            print(qFormatLogMessage(mode, context, message), file=sys.stderr, flush=True)

    previous = qInstallMessageHandler(handler)


def page_names() -> str:
    return ", ".join(name for name, _ in PAGES)


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--screenshot", metavar="DIR", help="render every page and theme to DIR and exit")
    parser.add_argument("--page", help="only this page (in a window: the page it opens at)")
    args = parser.parse_args(argv[1:])
    names = [name for name, _ in PAGES]
    if args.page is not None and args.page not in names:
        print(f"gallery: no page named {args.page!r}; the pages are: {page_names()}", file=sys.stderr)
        return 2

    # Python runs its own Ctrl+C handler only between Python statements, and app.exec() runs none: the
    # default action ends the process at once, as closing the window does.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    if args.screenshot and not os.environ.get("QT_QPA_PLATFORM"):
        # Screenshots need no display; a platform the caller chose still wins.
        os.environ["QT_QPA_PLATFORM"] = "offscreen"
    quiet_platform_notices()
    zz.prepareHighDpiApplication()
    app = QApplication(argv[:1])
    zz.initializeResources()

    if args.screenshot:
        return render_screenshots(args.screenshot, args.page)
    if QApplication.platformName() in ("offscreen", "minimal"):
        print("gallery: no display; use --screenshot DIR", file=sys.stderr)
        return 2
    window = GalleryWindow(names.index(args.page) if args.page else 0)
    window.show()
    return app.exec()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
