"""Checks the generated fonts, icon catalog and legacy glyph aliases under src/res."""

import json
import os
import re
from collections import Counter
from pathlib import Path

import pytest
from fontTools.ttLib import TTFont

RES = Path(__file__).resolve().parents[2] / "src" / "res"
FONTS = RES / "fonts"
ICONS = RES / "icons"

UI_FACES = [
    ("ZuzezuZaUIText-Regular.ttf", "ZuzezuZa UI Text", "Regular", 400),
    ("ZuzezuZaUIText-Semibold.ttf", "ZuzezuZa UI Text", "Semibold", 600),
    ("ZuzezuZaUIHeading-Semibold.ttf", "ZuzezuZa UI Heading", "Semibold", 600),
    ("ZuzezuZaUIDisplay-Semibold.ttf", "ZuzezuZa UI Display", "Semibold", 600),
]

# The legacy one-character glyph constants and their code points.
LEGACY = dict(item.split("=") for item in """
GlobalNav=E700 ChevronDown=E70D ChevronUp=E70E ChevronLeft=E76B ChevronRight=E76C ChevronDownMed=E972
ChevronUpMed=E971 ChevronLeftMed=E973 ChevronRightMed=E974 FlipViewPrevH=EDD9 FlipViewNextH=EDDA
FlipViewPrevV=EDDB FlipViewNextV=EDDC Back=E72B Forward=E72A Home=E80F Menu=E700 Up=E74A Down=E74B
FullScreen=E740 BackToWindow=E73F More=E712 AllApps=E71D TitleBarBack=E830 ChromeMinimize=E921
ChromeMaximize=E922 ChromeRestore=E923 ChromeClose=E8BB Add=E710 Cancel=E711 Delete=E74D Save=E74E
SaveAs=E792 Search=E721 View=E890 Hide=ED1A Settings=E713 Edit=E70F Refresh=E72C Share=E72D Copy=E8C8
Cut=E8C6 Paste=E8C7 Filter=E71C Link=E71B FavoriteStar=E734 FavoriteStarFill=E735 Pin=E718 PinFill=E746
Unpin=E77A Flag=E7C1 Block=E733 Zoom=E71E ZoomIn=E8A3 ZoomOut=E71F Undo=E7A7 Redo=E7A6 SelectAll=E8B3
Play=E768 Pause=E769 Stop=E71A Volume=E767 Mute=E74F Microphone=E720 Video=E714 Camera=E722 Music=E8D6
Movie=E8B2 Headphones=E7F6 Speaker=E7F5 SkipBack=E892 SkipForward=E893 Mail=E715 People=E716 Phone=E717
Message=E8BD Send=E724 Contact=E77B Group=E902 Emoji=E899 World=E909 ContactInfo=E779 Accounts=E910
Folder=E838 File=E8A5 Document=E8A5 Cloud=E753 Download=E896 Upload=E898 Sync=E895 Storage=E8B7
Calculator=E8EF Calendar=E787 Clock=E917 History=E81C Wifi=E701 Bluetooth=E702 Battery=E83F Print=E749
Laptop=E7F8 Mobile=E8EA Desktop=E9EE AppIconDefault=EA3A Mouse=E962 Keyboard=E92E Controller=E7FC
Power=E7E8 Brightness=E706 Airplane=E709 Warning=E7BA ErrorIcon=E783 Info=E946 CheckMark=E73E
Success=E73E AsteriskBadge12=E625 CheckmarkBadge12=E65F ErrorBadge12=EDAE ImportantBadge12=EDB1
Hyphen=E738 Shield=EA18 Lock=E72E Unlock=E785 PasswordKeyShow=E9A8 PasswordKeyHide=E9A9
RevealPasswordMedium=F78D Heart=EB51 HeartFill=EB52 Star=E74C Dismiss=E894 Clear=E894 Brush=E790
Color=E790 Font=E8D2 Grid=E80A List=EA37 AlignLeft=E8E4 AlignCenter=E8E3 AlignRight=E8E2 MapPin=E707
Sunny=E706 CloudWeather=E753 Rain=E9D5 Snow=E944
""".split())
LEGACY_CODEPOINTS = sorted({int(cp, 16) for cp in LEGACY.values()})

SIZES = (10, 12, 16, 20, 24, 28, 32, 48)
KEY = re.compile(r"^ic_velora_([a-z0-9_]+)_(10|12|16|20|24|28|32|48)_regular$")
REQUIRED_KEYS = [
    "ic_velora_checkmark_16_regular",
    "ic_velora_checkmark_circle_12_regular",
    "ic_velora_checkmark_circle_16_regular",
    "ic_velora_error_circle_12_regular",
    "ic_velora_error_circle_16_regular",
    "ic_velora_dismiss_16_regular",
    "ic_velora_document_20_regular",
    "ic_velora_arrow_upload_16_regular",
    "ic_velora_arrow_clockwise_16_regular",
]


def load_json(path):
    # Duplicate member names would silently collapse in a dict; refuse them.
    def no_duplicates(pairs):
        names = [name for name, _ in pairs]
        assert len(names) == len(set(names)), f"duplicate members in {path.name}"
        return dict(pairs)

    return json.loads(path.read_text(encoding="utf-8"), object_pairs_hook=no_duplicates)


@pytest.fixture(scope="module")
def catalog():
    return load_json(ICONS / "ZuzezuZaIcons.json")


@pytest.fixture(scope="module")
def aliases():
    return load_json(ICONS / "ZuzezuZaIconAliases.json")


@pytest.fixture(scope="module")
def icon_font():
    return TTFont(ICONS / "ZuzezuZaIcons.ttf")


def name_record(font, name_id):
    record = font["name"].getName(name_id, 3, 1, 0x409)
    return None if record is None else record.toUnicode()


# --- Faces ----------------------------------------------------------------------------------------

@pytest.mark.parametrize("file,family,style,weight", UI_FACES + [
    ("../icons/ZuzezuZaIcons.ttf", "ZuzezuZa Icons", "Regular", 400)])
def test_face_names_and_weight(file, family, style, weight):
    font = TTFont(FONTS / file)
    assert name_record(font, 1) == family
    assert name_record(font, 16) == family
    assert name_record(font, 2) == style
    assert name_record(font, 17) == style
    postscript = f"{family.replace(' ', '')}-{style}"
    assert name_record(font, 6) == postscript
    assert font["OS/2"].usWeightClass == weight
    # No name record may still carry the upstream family.
    assert not [r for r in font["name"].names if "Inter" == r.toUnicode().split(" ")[0]]


@pytest.mark.parametrize("file,family,style,weight", UI_FACES)
def test_ui_face_is_unhinted_truetype_with_kerning(file, family, style, weight):
    font = TTFont(FONTS / file)
    assert "glyf" in font and "CFF " not in font
    assert not {"fpgm", "prep", "cvt "} & set(font.keys())
    features = {r.FeatureTag for r in font["GPOS"].table.FeatureList.FeatureRecord}
    assert "kern" in features
    cmap = font.getBestCmap()
    for text in ("Ag", "Ωμέγα", "Жёлтый", "—…€"):
        assert all(ord(c) in cmap for c in text), text


@pytest.mark.parametrize("file,family,style,weight", UI_FACES)
def test_ui_face_draws_the_ideographic_comma(file, family, style, weight):
    # The multi-select combo box joins its texts with U+3001; without a glyph of its own a machine
    # that has no East Asian font shows a missing-glyph box there.
    font = TTFont(FONTS / file)
    name = font.getBestCmap().get(0x3001)
    assert name is not None
    glyph = font["glyf"][name]
    assert glyph.numberOfContours > 0
    advance, _ = font["hmtx"][name]
    upm = font["head"].unitsPerEm
    assert 0 < glyph.xMin < glyph.xMax < advance <= upm
    # A mark on the baseline, well inside the line.
    assert font["hhea"].descent < glyph.yMin < 0 < glyph.yMax < font["OS/2"].sxHeight


def test_multiselect_separator_comes_from_the_embedded_face(zzr):
    from PySide6.QtGui import QRawFont, QStandardItem, QStandardItemModel

    box = zzr.velora.MultiSelectComboBox()
    model = QStandardItemModel(box)
    for text in ("Apple", "Banana", "Grape"):
        model.appendRow(QStandardItem(text))
    box.setModel(model)
    box.setSelectedRows([0, 2])
    assert box.accessibleValueText() == "Apple\u3001Grape"
    # The control's own face has the character: no fallback font and no box is needed for it.
    raw = QRawFont.fromFont(box.font())
    assert raw.familyName() == box.font().family()
    assert raw.supportsCharacter(0x3001)


# --- Catalog --------------------------------------------------------------------------------------

def test_catalog_keys_follow_the_pattern(catalog):
    bad = [key for key in catalog if not KEY.match(key)]
    assert not bad, bad[:10]


def test_catalog_code_points_are_distinct_private_use_numbers(catalog):
    values = list(catalog.values())
    assert all(type(cp) is int for cp in values)
    assert len(set(values)) == len(values)
    outside = [cp for cp in values if not (0xE000 <= cp <= 0xF8FF or 0xF0000 <= cp <= 0x10FFFD)]
    assert not outside, [hex(cp) for cp in outside[:10]]
    assert not set(values) & set(LEGACY_CODEPOINTS)


@pytest.mark.parametrize("key", REQUIRED_KEYS)
def test_required_key_present(catalog, key):
    assert key in catalog


def test_catalog_covers_a_full_icon_set(catalog):
    sizes_of = {}
    for key in catalog:
        stem, size = KEY.match(key).groups()
        sizes_of.setdefault(stem, set()).add(int(size))
    assert len(sizes_of) > 4000
    missing = [stem for stem, sizes in sizes_of.items() if not {16, 20, 24} <= sizes]
    assert not missing, missing[:10]
    counts = Counter(size for sizes in sizes_of.values() for size in sizes)
    assert counts[48] > len(sizes_of) // 2
    assert counts[12] > 100


# --- Aliases --------------------------------------------------------------------------------------

def test_aliases_cover_every_legacy_code_point(aliases):
    assert len(LEGACY) == 143
    assert len(aliases) == 136
    assert all(re.fullmatch(r"[0-9A-F]{4}", name) for name in aliases)
    assert sorted(int(name, 16) for name in aliases) == LEGACY_CODEPOINTS


def test_alias_targets_are_catalog_keys(aliases, catalog):
    assert not [target for target in aliases.values() if target not in catalog]
    assert not {int(name, 16) for name in aliases} & set(catalog.values())
    sizes = Counter(int(KEY.match(target).group(2)) for target in aliases.values())
    assert sizes == {20: 123, 16: 10, 12: 3}


@pytest.mark.parametrize("constant,stem", [
    ("ChevronDown", "chevron_down"), ("ChromeClose", "dismiss"), ("Dismiss", "dismiss"),
    ("GlobalNav", "line_horizontal_3"), ("ChromeMinimize", "line_horizontal_1"),
    ("ChromeMaximize", "square"), ("ChromeRestore", "square_multiple"), ("CheckMark", "checkmark"),
    ("PasswordKeyShow", "eye"), ("Document", "document"), ("Upload", "arrow_upload"),
    ("Refresh", "arrow_clockwise"), ("ErrorBadge12", "error_circle"),
])
def test_alias_names_the_expected_icon(aliases, constant, stem):
    target = aliases[LEGACY[constant]]
    assert KEY.match(target).group(1) == stem


# --- Icon font ------------------------------------------------------------------------------------

def test_icon_font_maps_every_code_point(icon_font, catalog):
    subtables = {(t.platformID, t.platEncID): t for t in icon_font["cmap"].tables}
    full = subtables[(3, 10)]
    bmp = subtables[(3, 1)]
    assert full.format == 12 and bmp.format == 4
    glyf = icon_font["glyf"]
    wanted = set(catalog.values()) | set(LEGACY_CODEPOINTS)
    missing = [cp for cp in wanted if cp not in full.cmap]
    assert not missing, [hex(cp) for cp in missing[:10]]
    empty = [cp for cp in wanted if glyf[full.cmap[cp]].numberOfContours == 0]
    assert not empty, [hex(cp) for cp in empty[:10]]
    assert {cp for cp in wanted if cp <= 0xFFFF} <= set(bmp.cmap)
    assert all(bmp.cmap[cp] == full.cmap[cp] for cp in bmp.cmap)


def test_legacy_glyph_is_its_alias_target(icon_font, aliases, catalog):
    cmap = icon_font.getBestCmap()
    differing = [name for name, target in aliases.items()
                 if cmap[int(name, 16)] != cmap[catalog[target]]]
    assert not differing


def test_icon_glyphs_fill_the_em(icon_font):
    upm = icon_font["head"].unitsPerEm
    hhea, os2 = icon_font["hhea"], icon_font["OS/2"]
    assert hhea.ascent - hhea.descent == upm and hhea.lineGap == 0
    assert (os2.sTypoAscender, os2.sTypoDescender) == (hhea.ascent, hhea.descent)
    assert (os2.usWinAscent, -os2.usWinDescent) == (hhea.ascent, hhea.descent)
    assert {advance for advance, _ in icon_font["hmtx"].metrics.values()} == {upm}
    head = icon_font["head"]
    assert 0 <= head.xMin and head.xMax <= upm
    assert hhea.descent <= head.yMin and head.yMax <= hhea.ascent


@pytest.fixture(scope="module")
def qt_icon_family(qapp):
    qtgui = pytest.importorskip("PySide6.QtGui")
    font_id = qtgui.QFontDatabase.addApplicationFont(str(ICONS / "ZuzezuZaIcons.ttf"))
    assert font_id >= 0
    yield qtgui.QFontDatabase.applicationFontFamilies(font_id)
    qtgui.QFontDatabase.removeApplicationFont(font_id)


@pytest.mark.parametrize("pixel_size", [12, 16, 20, 24, 32])
@pytest.mark.parametrize("constant", ["ChromeMaximize", "Dismiss", "GlobalNav", "ErrorIcon"])
def test_glyph_drawn_centred_in_its_cell(qt_icon_family, aliases, catalog, constant, pixel_size):
    from PySide6.QtCore import QRect, Qt
    from PySide6.QtGui import QColor, QFont, QImage, QPainter

    assert qt_icon_family == ["ZuzezuZa Icons"]
    margin = pixel_size
    image = QImage(3 * pixel_size, 3 * pixel_size, QImage.Format_ARGB32)
    image.fill(QColor(0, 0, 0, 0))
    painter = QPainter(image)
    font = QFont("ZuzezuZa Icons")
    font.setPixelSize(pixel_size)
    font.setHintingPreference(QFont.PreferVerticalHinting)
    painter.setFont(font)
    painter.setPen(QColor("black"))
    painter.drawText(QRect(margin, margin, pixel_size, pixel_size), Qt.AlignCenter,
                     chr(int(LEGACY[constant], 16)))
    painter.end()
    inked = [(x, y) for y in range(image.height()) for x in range(image.width())
             if image.pixelColor(x, y).alpha() > 24]
    assert inked
    left = min(x for x, _ in inked) - margin
    top = min(y for _, y in inked) - margin
    right = margin + pixel_size - 1 - max(x for x, _ in inked)
    bottom = margin + pixel_size - 1 - max(y for _, y in inked)
    # Inside the cell and centred to within a pixel on both axes.
    assert min(left, top, right, bottom) >= 0
    assert abs(left - right) <= 1 and abs(top - bottom) <= 1
