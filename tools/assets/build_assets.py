#!/usr/bin/env python3
"""Builds the library's bundled fonts, icon font, icon catalog and legacy glyph aliases.

Run it through tools/assets/regenerate, which fetches and verifies the icon tarball on the host and
then calls this script inside the build environment (where fontTools and fonts-inter live):

    tools/dev python3 tools/assets/build_assets.py --tabler-tarball - --out src/res ... < tarball

Everything written is a pure function of the pinned inputs: no dates, sorted JSON, fixed font
timestamps.
"""

import argparse
import base64
import hashlib
import io
import json
import logging
import re
import subprocess
import sys
import tarfile
from pathlib import Path

from fontTools import subset
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

FONT_TIMESTAMP = timestampFromString("Mon Jan  1 00:00:00 2024")

# --- UI faces -------------------------------------------------------------------------------------

INTER_DIR = Path("/usr/share/fonts/opentype/inter")
INTER_COPYRIGHT = Path("/usr/share/doc/fonts-inter/copyright")

# (output file, source file, family, style, weight)
UI_FACES = [
    ("ZuzezuZaUIText-Regular.ttf", "Inter-Regular.otf", "ZuzezuZa UI Text", "Regular", 400),
    ("ZuzezuZaUIText-Semibold.ttf", "Inter-SemiBold.otf", "ZuzezuZa UI Text", "Semibold", 600),
    ("ZuzezuZaUIHeading-Semibold.ttf", "Inter-SemiBold.otf", "ZuzezuZa UI Heading", "Semibold", 600),
    ("ZuzezuZaUIDisplay-Semibold.ttf", "InterDisplay-SemiBold.otf", "ZuzezuZa UI Display", "Semibold", 600),
]

# Latin, Latin extended, Greek, Cyrillic and the punctuation and symbols that UI text meets.
UI_UNICODE_RANGES = [
    (0x0020, 0x007E), (0x00A0, 0x024F), (0x0250, 0x02AF), (0x02B0, 0x036F), (0x0370, 0x03FF),
    (0x0400, 0x052F), (0x1C80, 0x1C8F), (0x1E00, 0x1EFF), (0x1F00, 0x1FFF), (0x2000, 0x206F),
    (0x2070, 0x209F), (0x20A0, 0x20CF), (0x2100, 0x214F), (0x2150, 0x218F), (0x2190, 0x21FF),
    (0x2200, 0x22FF), (0x2300, 0x23FF), (0x2460, 0x24FF), (0x2500, 0x257F), (0x25A0, 0x25FF),
    (0x2600, 0x26FF), (0x2700, 0x27BF), (0x2C60, 0x2C7F), (0x2DE0, 0x2DFF), (0x2E00, 0x2E7F),
    (0xA640, 0xA69F), (0xA720, 0xA7FF), (0xFB00, 0xFB06), (0xFEFF, 0xFEFF), (0xFFFC, 0xFFFD),
]

# Features worth keeping beyond the shaping defaults: tabular and case-sensitive forms are what
# numeric fields and all-caps labels ask for.
UI_EXTRA_FEATURES = ["tnum", "case", "zero", "sups", "subs", "frac", "ordn"]

# Name records kept from the source face (credits and licence); everything else is rewritten.
UI_KEPT_NAME_IDS = (0, 8, 9, 11, 12, 13, 14)

# Characters the library itself puts into UI text that the source faces lack, drawn here so that they
# never fall back to a system font (or to a missing-glyph box where there is none): code point ->
# glyph name. The multi-select combo box joins the chosen texts with the ideographic comma.
UI_OWN_GLYPHS = {0x3001: "uni3001"}

# --- Icon font ------------------------------------------------------------------------------------

ICON_FAMILY = "ZuzezuZa Icons"
ICON_UPM = 1000
# The source draws its 24-unit view box over x 0..1000 and y -100..900. The em box is moved to sit on
# the baseline (descent 0) so ascent and descent are whole pixels at every pixel size; a glyph then
# fills an N x N cell exactly and text layout centres it without half-pixel offsets.
ICON_ASCENT = 1000
ICON_DESCENT = 0
ICON_SHIFT_Y = 100

SIZES = (10, 12, 16, 20, 24, 28, 32, 48)
OUTLINE_SIZES = (16, 20, 24, 28, 32, 48)
FILLED_SIZES = (16, 20, 24)
LIGHT_FROM = 28  # sizes from here on use the lighter stroke
KEY_PREFIX = "ic_velora_"
KEY_SUFFIX = "_regular"
KEY_PATTERN = re.compile(r"^(ic_velora_.+)_([0-9]+)_regular$")
NAME_PATTERN = re.compile(r"^[a-z0-9_]+$")

BMP_PUA = (0xE000, 0xF8FF)
PLANE15_START = 0xF0000
PLANE15_END = 0xFFFFD

# The library's own icon names, each drawn by one source icon ("name" outline, "name:filled").
# A library name that is also a source name must denote the same icon.
VOCABULARY = {
    "line_horizontal_3": "menu-2",
    "chevron_down": "chevron-down",
    "chevron_up": "chevron-up",
    "chevron_left": "chevron-left",
    "chevron_right": "chevron-right",
    "arrow_left": "arrow-left",
    "arrow_right": "arrow-right",
    "arrow_up": "arrow-up",
    "arrow_down": "arrow-down",
    "home": "home",
    "full_screen_maximize": "arrows-maximize",
    "full_screen_minimize": "arrows-minimize",
    "more_horizontal": "dots",
    "all_apps": "grid-dots",
    "line_horizontal_1": "minus",
    "square": "square",
    "square_multiple": "copy",
    "dismiss": "x",
    "add": "plus",
    "subtract": "minus",
    "delete": "trash",
    "save": "device-floppy",
    "save_edit": "file-pencil",
    "search": "search",
    "eye": "eye",
    "eye_off": "eye-off",
    "settings": "settings",
    "edit": "edit",
    "arrow_clockwise": "rotate-clockwise",
    "share": "share",
    "copy": "copy",
    "cut": "cut",
    "clipboard_paste": "clipboard",
    "filter": "filter",
    "link": "link",
    "star": "star",
    "flag": "flag",
    "prohibited": "ban",
    "zoom_fit": "zoom",
    "zoom_in": "zoom-in",
    "zoom_out": "zoom-out",
    "arrow_undo": "arrow-back-up",
    "arrow_redo": "arrow-forward-up",
    "select_all_on": "select-all",
    "play": "player-play",
    "pause": "player-pause",
    "stop": "player-stop",
    "speaker_2": "volume",
    "speaker_mute": "volume-3",
    "mic": "microphone",
    "video": "video",
    "camera": "camera",
    "music_note": "music",
    "movies_and_tv": "movie",
    "headphones": "headphones",
    "speaker": "device-speaker",
    "previous": "player-skip-back",
    "next": "player-skip-forward",
    "mail": "mail",
    "people": "users",
    "call": "phone",
    "chat": "message",
    "send": "send",
    "person": "user",
    "people_team": "users-group",
    "emoji": "mood-smile",
    "world": "world",
    "contact_card": "id",
    "person_accounts": "user-circle",
    "folder": "folder",
    "document": "file-text",
    "cloud": "cloud",
    "arrow_download": "download",
    "arrow_upload": "upload",
    "arrow_sync": "refresh",
    "storage": "database",
    "calculator": "calculator",
    "calendar": "calendar",
    "clock": "clock",
    "history": "history",
    "wifi": "wifi",
    "bluetooth": "bluetooth",
    "battery": "battery",
    "print": "printer",
    "laptop": "device-laptop",
    "phone_mobile": "device-mobile",
    "desktop": "device-desktop",
    "app_generic": "app-window",
    "mouse": "mouse",
    "keyboard": "keyboard",
    "games": "device-gamepad-2",
    "power": "power",
    "weather_sunny": "sun",
    "airplane": "plane",
    "warning": "alert-triangle",
    "error_circle": "alert-circle",
    "info": "info-circle",
    "checkmark": "check",
    "checkmark_circle": "circle-check",
    "asterisk": "asterisk",
    "important": "exclamation-mark",
    "shield": "shield",
    "lock_closed": "lock",
    "lock_open": "lock-open",
    "heart": "heart",
    "paint_brush": "brush",
    "text_font": "typography",
    "grid": "layout-grid",
    "text_bullet_list": "list",
    "text_align_left": "align-left",
    "text_align_center": "align-center",
    "text_align_right": "align-right",
    "map_pin": "map-pin",
    "weather_rain": "cloud-rain",
    "weather_snow": "snowflake",
}
VOCABULARY_SIZES = (12, 16, 20, 24, 28, 32, 48)
TEN_PIXEL_STEMS = ("chevron_down", "chevron_up", "chevron_left", "chevron_right",
                   "dismiss", "checkmark", "add", "subtract")

# The legacy one-character glyph constants, in declaration order, with the catalog icon each stands
# for: (constant, code point, stem, designed size).
LEGACY = [
    ("GlobalNav", 0xE700, "line_horizontal_3", 20),
    ("ChevronDown", 0xE70D, "chevron_down", 20),
    ("ChevronUp", 0xE70E, "chevron_up", 20),
    ("ChevronLeft", 0xE76B, "chevron_left", 20),
    ("ChevronRight", 0xE76C, "chevron_right", 20),
    ("ChevronDownMed", 0xE972, "chevron_down", 16),
    ("ChevronUpMed", 0xE971, "chevron_up", 16),
    ("ChevronLeftMed", 0xE973, "chevron_left", 16),
    ("ChevronRightMed", 0xE974, "chevron_right", 16),
    ("FlipViewPrevH", 0xEDD9, "chevron_left", 20),
    ("FlipViewNextH", 0xEDDA, "chevron_right", 20),
    ("FlipViewPrevV", 0xEDDB, "chevron_up", 20),
    ("FlipViewNextV", 0xEDDC, "chevron_down", 20),
    ("Back", 0xE72B, "arrow_left", 20),
    ("Forward", 0xE72A, "arrow_right", 20),
    ("Home", 0xE80F, "home", 20),
    ("Menu", 0xE700, "line_horizontal_3", 20),
    ("Up", 0xE74A, "arrow_up", 20),
    ("Down", 0xE74B, "arrow_down", 20),
    ("FullScreen", 0xE740, "full_screen_maximize", 20),
    ("BackToWindow", 0xE73F, "full_screen_minimize", 20),
    ("More", 0xE712, "more_horizontal", 20),
    ("AllApps", 0xE71D, "all_apps", 20),
    ("TitleBarBack", 0xE830, "arrow_left", 20),
    ("ChromeMinimize", 0xE921, "line_horizontal_1", 16),
    ("ChromeMaximize", 0xE922, "square", 16),
    ("ChromeRestore", 0xE923, "square_multiple", 16),
    ("ChromeClose", 0xE8BB, "dismiss", 16),
    ("Add", 0xE710, "add", 20),
    ("Cancel", 0xE711, "dismiss", 20),
    ("Delete", 0xE74D, "delete", 20),
    ("Save", 0xE74E, "save", 20),
    ("SaveAs", 0xE792, "save_edit", 20),
    ("Search", 0xE721, "search", 20),
    ("View", 0xE890, "eye", 20),
    ("Hide", 0xED1A, "eye_off", 20),
    ("Settings", 0xE713, "settings", 20),
    ("Edit", 0xE70F, "edit", 20),
    ("Refresh", 0xE72C, "arrow_clockwise", 20),
    ("Share", 0xE72D, "share", 20),
    ("Copy", 0xE8C8, "copy", 20),
    ("Cut", 0xE8C6, "cut", 20),
    ("Paste", 0xE8C7, "clipboard_paste", 20),
    ("Filter", 0xE71C, "filter", 20),
    ("Link", 0xE71B, "link", 20),
    ("FavoriteStar", 0xE734, "star", 20),
    ("FavoriteStarFill", 0xE735, "star_filled", 20),
    ("Pin", 0xE718, "pinned", 20),
    ("PinFill", 0xE746, "pinned_filled", 20),
    ("Unpin", 0xE77A, "pinned_off", 20),
    ("Flag", 0xE7C1, "flag", 20),
    ("Block", 0xE733, "prohibited", 20),
    ("Zoom", 0xE71E, "zoom_fit", 20),
    ("ZoomIn", 0xE8A3, "zoom_in", 20),
    ("ZoomOut", 0xE71F, "zoom_out", 20),
    ("Undo", 0xE7A7, "arrow_undo", 20),
    ("Redo", 0xE7A6, "arrow_redo", 20),
    ("SelectAll", 0xE8B3, "select_all_on", 20),
    ("Play", 0xE768, "play", 20),
    ("Pause", 0xE769, "pause", 20),
    ("Stop", 0xE71A, "stop", 20),
    ("Volume", 0xE767, "speaker_2", 20),
    ("Mute", 0xE74F, "speaker_mute", 20),
    ("Microphone", 0xE720, "mic", 20),
    ("Video", 0xE714, "video", 20),
    ("Camera", 0xE722, "camera", 20),
    ("Music", 0xE8D6, "music_note", 20),
    ("Movie", 0xE8B2, "movies_and_tv", 20),
    ("Headphones", 0xE7F6, "headphones", 20),
    ("Speaker", 0xE7F5, "speaker", 20),
    ("SkipBack", 0xE892, "previous", 20),
    ("SkipForward", 0xE893, "next", 20),
    ("Mail", 0xE715, "mail", 20),
    ("People", 0xE716, "people", 20),
    ("Phone", 0xE717, "call", 20),
    ("Message", 0xE8BD, "chat", 20),
    ("Send", 0xE724, "send", 20),
    ("Contact", 0xE77B, "person", 20),
    ("Group", 0xE902, "people_team", 20),
    ("Emoji", 0xE899, "emoji", 20),
    ("World", 0xE909, "world", 20),
    ("ContactInfo", 0xE779, "contact_card", 20),
    ("Accounts", 0xE910, "person_accounts", 20),
    ("Folder", 0xE838, "folder", 20),
    ("File", 0xE8A5, "document", 20),
    ("Document", 0xE8A5, "document", 20),
    ("Cloud", 0xE753, "cloud", 20),
    ("Download", 0xE896, "arrow_download", 20),
    ("Upload", 0xE898, "arrow_upload", 20),
    ("Sync", 0xE895, "arrow_sync", 20),
    ("Storage", 0xE8B7, "storage", 20),
    ("Calculator", 0xE8EF, "calculator", 20),
    ("Calendar", 0xE787, "calendar", 20),
    ("Clock", 0xE917, "clock", 20),
    ("History", 0xE81C, "history", 20),
    ("Wifi", 0xE701, "wifi", 20),
    ("Bluetooth", 0xE702, "bluetooth", 20),
    ("Battery", 0xE83F, "battery", 20),
    ("Print", 0xE749, "print", 20),
    ("Laptop", 0xE7F8, "laptop", 20),
    ("Mobile", 0xE8EA, "phone_mobile", 20),
    ("Desktop", 0xE9EE, "desktop", 20),
    ("AppIconDefault", 0xEA3A, "app_generic", 20),
    ("Mouse", 0xE962, "mouse", 20),
    ("Keyboard", 0xE92E, "keyboard", 20),
    ("Controller", 0xE7FC, "games", 20),
    ("Power", 0xE7E8, "power", 20),
    ("Brightness", 0xE706, "weather_sunny", 20),
    ("Airplane", 0xE709, "airplane", 20),
    ("Warning", 0xE7BA, "warning", 20),
    ("ErrorIcon", 0xE783, "error_circle", 20),
    ("Info", 0xE946, "info", 20),
    ("CheckMark", 0xE73E, "checkmark", 20),
    ("Success", 0xE73E, "checkmark", 20),
    ("AsteriskBadge12", 0xE625, "asterisk", 12),
    ("CheckmarkBadge12", 0xE65F, "checkmark_circle", 12),
    ("ErrorBadge12", 0xEDAE, "error_circle", 12),
    ("ImportantBadge12", 0xEDB1, "important", 16),
    ("Hyphen", 0xE738, "subtract", 16),
    ("Shield", 0xEA18, "shield", 20),
    ("Lock", 0xE72E, "lock_closed", 20),
    ("Unlock", 0xE785, "lock_open", 20),
    ("PasswordKeyShow", 0xE9A8, "eye", 20),
    ("PasswordKeyHide", 0xE9A9, "eye_off", 20),
    ("RevealPasswordMedium", 0xF78D, "eye", 20),
    ("Heart", 0xEB51, "heart", 20),
    ("HeartFill", 0xEB52, "heart_filled", 20),
    ("Star", 0xE74C, "star", 20),
    ("Dismiss", 0xE894, "dismiss", 20),
    ("Clear", 0xE894, "dismiss", 20),
    ("Brush", 0xE790, "paint_brush", 20),
    ("Color", 0xE790, "paint_brush", 20),
    ("Font", 0xE8D2, "text_font", 20),
    ("Grid", 0xE80A, "grid", 20),
    ("List", 0xEA37, "text_bullet_list", 20),
    ("AlignLeft", 0xE8E4, "text_align_left", 20),
    ("AlignCenter", 0xE8E3, "text_align_center", 20),
    ("AlignRight", 0xE8E2, "text_align_right", 20),
    ("MapPin", 0xE707, "map_pin", 20),
    ("Sunny", 0xE706, "weather_sunny", 20),
    ("CloudWeather", 0xE753, "cloud", 20),
    ("Rain", 0xE9D5, "weather_rain", 20),
    ("Snow", 0xE944, "weather_snow", 20),
]

CSS_RULE = re.compile(r'\.ti-([a-z0-9-]+):before\s*\{\s*content:\s*"\\([0-9a-f]+)";')


def fail(message):
    print(f"build_assets: {message}", file=sys.stderr)
    sys.exit(1)


def key_for(stem, size):
    return f"{KEY_PREFIX}{stem}_{size}{KEY_SUFFIX}"


def snake(name):
    return name.replace("-", "_")


# --- Sources --------------------------------------------------------------------------------------

class TablerSource:
    """The pinned icon tarball: three stroke weights plus the filled set, and their name tables."""

    def __init__(self, data, integrity):
        digest = "sha512-" + base64.b64encode(hashlib.sha512(data).digest()).decode()
        if digest != integrity:
            fail(f"icon tarball integrity {digest} does not match the pinned {integrity}")
        self.tar = tarfile.open(fileobj=io.BytesIO(data), mode="r:gz")
        self.regular = self._font("tabler-icons.ttf")
        self.light = self._font("tabler-icons-300.ttf")
        self.filled = self._font("tabler-icons-filled.ttf")
        self.outline_names = self._names("tabler-icons.css")
        if self._names("tabler-icons-300.css") != self.outline_names:
            fail("the light weight does not carry the same icons as the regular weight")
        self.filled_names = self._names("tabler-icons-filled.css")
        self.license = self._read("LICENSE")
        self.package = json.loads(self._read("package.json"))

    def _read(self, member):
        return self.tar.extractfile(f"package/{member}").read()

    def _font(self, file):
        return TTFont(io.BytesIO(self._read(f"dist/fonts/{file}")))

    def _names(self, css_file):
        # Deprecated spellings follow the current name and share its code point; keep the first.
        names = {}
        seen = set()
        for name, hexcp in CSS_RULE.findall(self._read(f"dist/{css_file}").decode()):
            cp = int(hexcp, 16)
            if cp not in seen:
                seen.add(cp)
                names[name] = cp
        return names


def check_debian_package(package, version):
    try:
        found = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                               check=True, capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        fail(f"Debian package {package} is not installed in this environment")
    if found != version:
        fail(f"Debian package {package} is {found}, the assets are pinned to {version}")


# --- UI faces -------------------------------------------------------------------------------------

def cff_to_glyf(font):
    glyph_set = font.getGlyphSet()
    order = font.getGlyphOrder()
    glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        # Cubic CFF contours run counter-clockwise; TrueType wants them clockwise.
        glyph_set[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        glyphs[name] = pen.glyph()
    font["loca"] = newTable("loca")
    glyf = font["glyf"] = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    glyf.compile(font)
    hmtx = font["hmtx"]
    for name, glyph in glyphs.items():
        hmtx[name] = (hmtx[name][0], getattr(glyph, "xMin", 0))
    maxp = font["maxp"] = newTable("maxp")
    maxp.tableVersion = 0x00010000
    maxp.maxZones = 1
    for field in ("maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.compile(font)
    post = font["post"]
    post.formatType = 3.0
    post.extraNames = []
    post.mapping = {}
    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\000\001\000\000"


def rename_ui_face(font, family, style, weight):
    name = font["name"]
    kept = {nid: name.getDebugName(nid) for nid in UI_KEPT_NAME_IDS if name.getDebugName(nid)}
    source_version = name.getDebugName(5) or "Version 1.000"
    name.names = []
    full = f"{family} {style}"
    postscript = f"{family.replace(' ', '')}-{style}"
    records = dict(kept)
    records.update({
        1: family,
        2: style,
        3: f"{postscript};{source_version}",
        4: full,
        5: source_version,
        6: postscript,
        16: family,
        17: style,
    })
    for nid in sorted(records):
        name.setName(records[nid], nid, 3, 1, 0x409)
    os2 = font["OS/2"]
    os2.usWeightClass = weight
    # Regular and Semibold are two weights of one family, so only the regular face is flagged REGULAR;
    # USE_TYPO_METRICS is kept.
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | (0b1000000 if weight == 400 else 0)
    font["head"].macStyle = 0
    font["post"].isFixedPitch = 0


def ideographic_comma_glyph(weight):
    """U+3001 as a short stroke falling from upper left to lower right, narrow at its head and
    swelling to a round tail that sits just below the baseline (units of a 2048 em). It keeps the
    half-em advance of the half-width form, which reads as a separator between Latin words."""
    stroke = 1.0 if weight < 600 else 1.25
    head, tail = (232.0, 302.0), (500.0, -40.0)
    dx, dy = tail[0] - head[0], tail[1] - head[1]
    length = (dx * dx + dy * dy) ** 0.5
    ux, uy = dx / length, dy / length  # along the stroke
    nx, ny = -uy, ux                    # across it, towards the upper right
    head_half, tail_half = 34.0 * stroke, 92.0 * stroke

    def at(point, across, along):
        return (round(point[0] + nx * across + ux * along), round(point[1] + ny * across + uy * along))

    pen = TTGlyphPen(None)
    # Clockwise, as TrueType outer contours run: down the upper-right flank, round the tail, up the
    # lower-left flank and round the head. Two off-curve points give each round end.
    pen.moveTo(at(head, head_half, 0))
    pen.lineTo(at(tail, tail_half, 0))
    pen.qCurveTo(at(tail, tail_half, tail_half), at(tail, -tail_half, tail_half), at(tail, -tail_half, 0))
    pen.lineTo(at(head, -head_half, 0))
    pen.qCurveTo(at(head, -head_half, -head_half), at(head, head_half, -head_half), at(head, head_half, 0))
    pen.closePath()
    return pen.glyph(), 1024


def add_own_glyphs(font, weight):
    """Gives a converted face the glyphs of UI_OWN_GLYPHS and maps them in every Unicode cmap."""
    order = list(font.getGlyphOrder())
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    drawers = {0x3001: ideographic_comma_glyph}
    for codepoint, name in sorted(UI_OWN_GLYPHS.items()):
        glyph, advance = drawers[codepoint](weight)
        glyph.recalcBounds(glyf)
        order.append(name)
        glyf.glyphs[name] = glyph
        hmtx[name] = (advance, glyph.xMin)
        for table in font["cmap"].tables:
            if table.isUnicode():
                table.cmap[codepoint] = name
    font.setGlyphOrder(order)
    glyf.glyphOrder = order


def build_ui_face(source, family, style, weight):
    font = TTFont(source, recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = list(options.layout_features) + UI_EXTRA_FEATURES
    options.name_IDs = ["*"]
    options.name_languages = [0x409]
    options.name_legacy = True
    options.notdef_outline = True
    options.hinting = False
    options.desubroutinize = True
    options.glyph_names = False
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    unicodes = [cp for lo, hi in UI_UNICODE_RANGES for cp in range(lo, hi + 1)]
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    cff_to_glyf(font)
    add_own_glyphs(font, weight)
    rename_ui_face(font, family, style, weight)
    head = font["head"]
    head.created = head.modified = FONT_TIMESTAMP
    return font


# --- Icon catalog ---------------------------------------------------------------------------------

class IconSet:
    """Catalog keys, the source glyph behind each, and the legacy code point aliases."""

    def __init__(self, tabler):
        self.tabler = tabler
        self.stems = {}  # stem -> {size: glyph ref}; a glyph ref is (weight, source name)
        for name in tabler.outline_names:
            stem = snake(name)
            self.stems[stem] = {size: self._outline_ref(name, size) for size in OUTLINE_SIZES}
        for name in tabler.filled_names:
            stem = snake(name) + "_filled"
            if stem in self.stems:
                fail(f"filled icon {name} collides with an outline icon")
            self.stems[stem] = {size: ("filled", name) for size in FILLED_SIZES}
        common = set()
        for stem, source in VOCABULARY.items():
            name, _, kind = source.partition(":")
            if kind == "filled":
                if name not in tabler.filled_names:
                    fail(f"library icon {stem}: no filled source icon {name}")
                refs = {size: ("filled", name) for size in VOCABULARY_SIZES}
                source_stem = snake(name) + "_filled"
            else:
                if name not in tabler.outline_names:
                    fail(f"library icon {stem}: no source icon {name}")
                refs = {size: self._outline_ref(name, size) for size in VOCABULARY_SIZES}
                source_stem = snake(name)
            if stem in self.stems and stem != source_stem:
                fail(f"library icon {stem} would take the name of a different source icon")
            self.stems.setdefault(stem, {}).update(refs)
            common.update((stem, source_stem))
        for _, _, stem, _ in LEGACY:
            common.add(stem)
        # Small sizes for the icons that controls draw in dense places.
        for stem in sorted(common):
            if stem not in self.stems:
                fail(f"legacy glyph target {stem} is neither a library nor a source icon")
            ref16 = self.stems[stem][16]
            self.stems[stem].setdefault(12, ref16)
        for stem in TEN_PIXEL_STEMS:
            self.stems[stem][10] = self.stems[stem][16]
        for stem, sizes in self.stems.items():
            if not NAME_PATTERN.match(stem):
                fail(f"icon name {stem} has characters outside a-z, 0-9 and _")
            for size in sizes:
                if size not in SIZES:
                    fail(f"{stem}: size {size} is not a designed size")

        self.legacy_cps = {}
        for constant, cp, stem, size in LEGACY:
            target = key_for(stem, size)
            if self.legacy_cps.setdefault(cp, target) != target:
                fail(f"{constant} shares U+{cp:04X} but names another icon")
        self.refs = {key_for(stem, size): ref
                     for stem, sizes in self.stems.items() for size, ref in sizes.items()}
        for cp, target in self.legacy_cps.items():
            if target not in self.refs:
                fail(f"alias U+{cp:04X} targets {target}, which is not a catalog key")

        self.codepoints = {}
        free = self._free_codepoints()
        for key in sorted(self.refs):
            self.codepoints[key] = next(free)

    @staticmethod
    def _outline_ref(name, size):
        return ("light" if size >= LIGHT_FROM else "regular", name)

    def _free_codepoints(self):
        legacy = set(self.legacy_cps)
        for cp in range(BMP_PUA[0], BMP_PUA[1] + 1):
            if cp not in legacy:
                yield cp
        for cp in range(PLANE15_START, PLANE15_END + 1):
            yield cp
        fail("ran out of private-use code points")

    def catalog(self):
        return {key: self.codepoints[key] for key in sorted(self.codepoints)}

    def aliases(self):
        return {f"{cp:04X}": target for cp, target in sorted(self.legacy_cps.items())}

    def cmap_refs(self):
        """Code point -> glyph ref for every catalog and legacy code point, ascending."""
        refs = {cp: self.refs[key] for key, cp in self.codepoints.items()}
        for cp, target in self.legacy_cps.items():
            refs[cp] = self.refs[target]
        return dict(sorted(refs.items()))


def source_glyph_name(font, name, codepoints):
    glyph = font.getBestCmap().get(codepoints[name])
    if glyph is None:
        fail(f"source font has no glyph for {name}")
    return glyph


def build_icon_font(icons, version):
    tabler = icons.tabler
    sources = {
        "regular": (tabler.regular, tabler.outline_names),
        "light": (tabler.light, tabler.outline_names),
        "filled": (tabler.filled, tabler.filled_names),
    }
    glyph_sets = {weight: font.getGlyphSet() for weight, (font, _) in sources.items()}

    order = [".notdef"]
    glyph_of_ref = {}
    cmap = {}
    for cp, ref in icons.cmap_refs().items():
        if ref not in glyph_of_ref:
            weight, name = ref
            glyph_of_ref[ref] = f"{snake(name)}.{weight}"
            order.append(glyph_of_ref[ref])
        cmap[cp] = glyph_of_ref[ref]

    glyphs = {".notdef": notdef_glyph()}
    metrics = {".notdef": (ICON_UPM, 0)}
    for ref, glyph_name in glyph_of_ref.items():
        weight, name = ref
        font, codepoints = sources[weight]
        source = source_glyph_name(font, name, codepoints)
        glyphs[glyph_name] = em_glyph(glyph_sets[weight][source])

    builder = FontBuilder(ICON_UPM, isTTF=True)
    builder.font.recalcTimestamp = False
    builder.updateHead(created=FONT_TIMESTAMP, modified=FONT_TIMESTAMP, fontRevision=1.0,
                       flags=0b1011)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    for glyph_name, glyph in glyphs.items():
        metrics[glyph_name] = (ICON_UPM, getattr(glyph, "xMin", 0))
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ICON_ASCENT, descent=-ICON_DESCENT, lineGap=0)
    copyright = f"Icons: Copyright (c) Paweł Kuna, Tabler Icons {version}, MIT License"
    builder.setupNameTable({
        "copyright": copyright,
        "familyName": ICON_FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"ZuzezuZaIcons-Regular;{version}",
        "fullName": f"{ICON_FAMILY} Regular",
        "version": f"Version 1.000; icons {version}",
        "psName": "ZuzezuZaIcons-Regular",
        "licenseDescription": "MIT License",
        "typographicFamily": ICON_FAMILY,
        "typographicSubfamily": "Regular",
    }, mac=False)
    builder.setupOS2(
        version=4, usWeightClass=400, usWidthClass=5, fsType=0,
        fsSelection=0b11000000,  # REGULAR, USE_TYPO_METRICS
        sTypoAscender=ICON_ASCENT, sTypoDescender=-ICON_DESCENT, sTypoLineGap=0,
        usWinAscent=ICON_ASCENT, usWinDescent=ICON_DESCENT,
        sxHeight=ICON_ASCENT // 2, sCapHeight=ICON_ASCENT, achVendID="NONE",
        ulCodePageRange1=0, ulCodePageRange2=0,
    )
    builder.setupPost(keepGlyphNames=False)
    builder.setupMaxp()
    return builder.font


def em_glyph(source):
    """The source glyph moved onto the em box; the few that overshoot it are shrunk about its centre
    so that no icon spills out of its cell."""
    bounds = BoundsPen(None)
    source.draw(TransformPen(bounds, (1, 0, 0, 1, 0, ICON_SHIFT_Y)))
    scale = 1.0
    if bounds.bounds:
        half = ICON_UPM / 2
        reach = max(half - bounds.bounds[0], half - bounds.bounds[1],
                    bounds.bounds[2] - half, bounds.bounds[3] - half)
        scale = min(1.0, half / reach)
    centre = ICON_UPM / 2 * (1 - scale)
    transform = (1, 0, 0, 1, 0, ICON_SHIFT_Y) if scale == 1.0 else \
        (scale, 0, 0, scale, centre, centre + ICON_SHIFT_Y * scale)
    pen = TTGlyphPen(None)
    source.draw(TransformPen(pen, transform))
    glyph = pen.glyph()
    if glyph.numberOfContours:
        glyph.recalcBounds(None)
        # Rounding may still push a point one unit over.
        if min(glyph.xMin, glyph.yMin) < 0 or max(glyph.xMax, glyph.yMax) > ICON_UPM:
            coords = glyph.coordinates
            for i, (x, y) in enumerate(coords):
                coords[i] = (min(max(x, 0), ICON_UPM), min(max(y, 0), ICON_UPM))
    return glyph


def notdef_glyph():
    pen = TTGlyphPen(None)
    for (x0, y0, x1, y1), clockwise in (((100, 0, 900, 1000), True), ((180, 80, 820, 920), False)):
        points = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
        if not clockwise:
            points.reverse()
        pen.moveTo(points[0])
        for point in points[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.glyph()


# --- Output ---------------------------------------------------------------------------------------

def save_font(font, path):
    font.recalcTimestamp = False
    path.parent.mkdir(parents=True, exist_ok=True)
    buffer = io.BytesIO()
    font.save(buffer, reorderTables=True)
    path.write_bytes(buffer.getvalue())


def write_json(obj, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(obj, indent=1, sort_keys=True, ensure_ascii=True) + "\n",
                    encoding="ascii")


def size_counts(catalog):
    counts = {size: 0 for size in SIZES}
    for key in catalog:
        counts[int(KEY_PATTERN.match(key).group(2))] += 1
    return counts


def write_readme(path, args, catalog, aliases, outline_count, filled_count, fonttools_version):
    counts = size_counts(catalog)
    stems = {KEY_PATTERN.match(key).group(1) for key in catalog}
    bmp = sum(1 for cp in catalog.values() if cp <= 0xFFFF)
    lines = [
        "# Bundled resources",
        "",
        "Everything under `fonts/`, `icons/` and `LICENSES/` is generated; do not edit it by hand.",
        "Regenerate it from the checkout root with",
        "",
        "    tools/assets/regenerate",
        "",
        "which downloads the pinned icon package into a cache outside the checkout (verifying its",
        "sha512 integrity), then runs `tools/assets/build_assets.py` inside the build environment.",
        "The output is deterministic: the same sources give the same bytes.",
        "",
        "## Sources",
        "",
        "| source | version | licence | licence text |",
        "|---|---|---|---|",
        f"| Debian package `{args.inter_package}` (Inter) | {args.inter_version} | SIL Open Font "
        f"License 1.1 | `LICENSES/{args.inter_package}-copyright.txt` |",
        f"| npm package `{args.tabler_package}` (Tabler Icons) | {args.tabler_version} | MIT | "
        f"`LICENSES/tabler-icons-webfont-LICENSE.txt` |",
        "",
        f"Built with fontTools {fonttools_version}.",
        "",
        "## Files",
        "",
        "| file | made from |",
        "|---|---|",
    ]
    for out, source, family, style, weight in UI_FACES:
        lines.append(f"| `fonts/{out}` | `{source}` of `{args.inter_package}`, renamed to family "
                     f"\"{family}\", style \"{style}\" (weight {weight}), converted to TrueType "
                     f"outlines, subset to Latin, Greek, Cyrillic and common symbols, plus the library's own "
                     f"ideographic comma (U+3001) |")
    lines += [
        f"| `icons/ZuzezuZaIcons.ttf` | family \"{ICON_FAMILY}\": the regular stroke "
        f"(`tabler-icons.ttf`) for 10–24 px keys, the light stroke (`tabler-icons-300.ttf`) for "
        f"28–48 px keys, and `tabler-icons-filled.ttf` for `_filled` icons |",
        f"| `icons/ZuzezuZaIcons.json` | the icon catalog: key → code point |",
        f"| `icons/ZuzezuZaIconAliases.json` | legacy glyph code point → catalog key |",
        "",
        "The fonts were renamed as the Open Font License asks of modified versions.",
        "",
        "## Icon catalog",
        "",
        f"{len(catalog)} keys of {len(stems)} icons ({outline_count} outline and {filled_count} "
        f"filled source icons plus the library's own names, which reuse source glyphs).",
        f"Code points are assigned in key order from U+E000 ({bmp} keys in U+E000–U+F8FF, skipping "
        f"the {len(aliases)} legacy code points) and then from U+F0000.",
        "",
        "| size | keys |",
        "|---|---|",
    ]
    lines += [f"| {size} | {count} |" for size, count in counts.items()]
    lines += [""]
    path.write_text("\n".join(lines), encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tabler-tarball", required=True, help="path, or - for standard input")
    parser.add_argument("--tabler-package", required=True)
    parser.add_argument("--tabler-version", required=True)
    parser.add_argument("--tabler-integrity", required=True)
    parser.add_argument("--inter-package", required=True)
    parser.add_argument("--inter-version", required=True)
    parser.add_argument("--fonttools-version", help="expected fontTools version (warns if another)")
    parser.add_argument("--out", required=True, type=Path)
    args = parser.parse_args()
    # The icon fonts carry a harmless padding quirk in their glyph names that fontTools reports.
    logging.getLogger("fontTools.ttLib.tables._p_o_s_t").setLevel(logging.ERROR)

    import fontTools
    if args.fonttools_version and fontTools.version != args.fonttools_version:
        print(f"build_assets: warning: fontTools {fontTools.version}, the committed assets were "
              f"made with {args.fonttools_version}; bytes may differ", file=sys.stderr)
    check_debian_package(args.inter_package, args.inter_version)

    if args.tabler_tarball == "-":
        data = sys.stdin.buffer.read()
    else:
        data = Path(args.tabler_tarball).read_bytes()
    tabler = TablerSource(data, args.tabler_integrity)
    if tabler.package.get("version") != args.tabler_version:
        fail(f"tarball holds version {tabler.package.get('version')}, not {args.tabler_version}")

    out = args.out
    for file, source, family, style, weight in UI_FACES:
        save_font(build_ui_face(INTER_DIR / source, family, style, weight), out / "fonts" / file)

    icons = IconSet(tabler)
    catalog = icons.catalog()
    aliases = icons.aliases()
    save_font(build_icon_font(icons, args.tabler_version), out / "icons" / "ZuzezuZaIcons.ttf")
    write_json(catalog, out / "icons" / "ZuzezuZaIcons.json")
    write_json(aliases, out / "icons" / "ZuzezuZaIconAliases.json")

    licenses = out / "LICENSES"
    licenses.mkdir(parents=True, exist_ok=True)
    (licenses / f"{args.inter_package}-copyright.txt").write_bytes(INTER_COPYRIGHT.read_bytes())
    (licenses / "tabler-icons-webfont-LICENSE.txt").write_bytes(tabler.license)
    write_readme(out / "README.md", args, catalog, aliases, len(tabler.outline_names),
                 len(tabler.filled_names), fontTools.version)

    counts = size_counts(catalog)
    print(f"catalog: {len(catalog)} keys; " + ", ".join(f"{s}: {n}" for s, n in counts.items()))
    print(f"aliases: {len(aliases)}")


if __name__ == "__main__":
    main()
