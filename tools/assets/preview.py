#!/usr/bin/env python3
"""Renders the generated fonts to a PNG on standard output, for checking them by eye.

    tools/dev python3 tools/assets/preview.py [--sizes 16,20] [--zoom 4] [--keys k1,k2] > sheet.png

Each legacy glyph (and each given catalog key) is drawn the way the library draws icons: into an
N x N cell with QPainter::drawText and Qt::AlignCenter. Cells are outlined in grey so clipping and
off-centre glyphs show; the sheet is magnified without smoothing so pixels stay visible. The UI faces
follow as a line of text each.
"""

import argparse
import json
import os
import sys
from pathlib import Path

if not os.environ.get("QT_QPA_PLATFORM"):
    os.environ["QT_QPA_PLATFORM"] = "offscreen"

from PySide6.QtCore import QBuffer, QByteArray, QIODevice, QRect, Qt  # noqa: E402
from PySide6.QtGui import QColor, QFont, QFontDatabase, QImage, QPainter, QPen  # noqa: E402
from PySide6.QtWidgets import QApplication  # noqa: E402

RES = Path(__file__).resolve().parents[2] / "src" / "res"


def icon_font(size):
    font = QFont("ZuzezuZa Icons")
    font.setPixelSize(size)
    font.setHintingPreference(QFont.PreferVerticalHinting)
    font.setStyleStrategy(QFont.StyleStrategy(QFont.PreferQuality | QFont.PreferAntialias
                                              | QFont.NoSubpixelAntialias))
    return font


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sizes", default="16,20")
    parser.add_argument("--zoom", type=int, default=4)
    parser.add_argument("--keys", default="", help="catalog keys or stems (all sizes) to add")
    parser.add_argument("--columns", type=int, default=20)
    parser.add_argument("--no-legacy", action="store_true")
    parser.add_argument("--no-text", action="store_true")
    args = parser.parse_args()

    app = QApplication.instance() or QApplication([])
    for path in sorted((RES / "fonts").glob("*.ttf")) + [RES / "icons" / "ZuzezuZaIcons.ttf"]:
        if QFontDatabase.addApplicationFont(str(path)) < 0:
            sys.exit(f"cannot load {path}")
    catalog = json.loads((RES / "icons" / "ZuzezuZaIcons.json").read_text())
    aliases = json.loads((RES / "icons" / "ZuzezuZaIconAliases.json").read_text())

    rows = []  # each a list of (pixel size, code point)
    sizes = [int(s) for s in args.sizes.split(",") if s]
    if not args.no_legacy:
        legacy = [int(cp, 16) for cp in aliases]
        for size in sizes:
            for start in range(0, len(legacy), args.columns):
                rows.append([(size, cp) for cp in legacy[start:start + args.columns]])
    for item in filter(None, args.keys.split(",")):
        if item in catalog:
            rows.append([(int(item.rsplit("_", 2)[1]), catalog[item])])
            continue
        rows.append([(size, catalog[f"ic_velora_{item}_{size}_regular"])
                     for size in (10, 12, 16, 20, 24, 28, 32, 48)
                     if f"ic_velora_{item}_{size}_regular" in catalog])

    gap = 4
    lines = []  # (y, cells)
    y = gap
    width = 0
    for cells in rows:
        lines.append((y, cells))
        width = max(width, gap + sum(size + gap for size, _ in cells))
        y += max((size for size, _ in cells), default=0) + gap
    texts = [] if args.no_text else [
        ("ZuzezuZa UI Text", "Regular", 400, 14), ("ZuzezuZa UI Text", "Semibold", 600, 14),
        ("ZuzezuZa UI Heading", "Semibold", 600, 20), ("ZuzezuZa UI Display", "Semibold", 600, 28)]
    for *_, px in texts:
        y += px + 8
    width = max(width, 560 if texts else 0)
    image = QImage(width, y + gap, QImage.Format_RGB32)
    image.fill(QColor("white"))
    painter = QPainter(image)
    painter.setRenderHint(QPainter.TextAntialiasing)
    for top, cells in lines:
        x = gap
        for size, cp in cells:
            painter.setFont(icon_font(size))
            cell = QRect(x, top, size, size)
            painter.setPen(QColor(200, 200, 200))
            painter.drawRect(cell.adjusted(-1, -1, 0, 0))
            painter.setPen(QColor("black"))
            painter.drawText(cell, Qt.AlignCenter, chr(cp))
            x += size + gap
    ty = y - sum(px + 8 for *_, px in texts)
    for family, style, weight, px in texts:
        font = QFont(family)
        font.setPixelSize(px)
        font.setStyleName(style)
        font.setWeight(QFont.Weight(weight))
        painter.setFont(font)
        painter.setPen(QColor("black"))
        painter.drawText(QRect(gap, ty, width - gap, px + 8), Qt.AlignLeft | Qt.AlignVCenter,
                         f"{family} {style} — Ärger Ωμέγα Жёлтый 0123")
        ty += px + 8
    painter.end()
    if args.zoom > 1:
        image = image.scaled(image.width() * args.zoom, image.height() * args.zoom,
                             Qt.IgnoreAspectRatio, Qt.FastTransformation)
    data = QByteArray()
    buffer = QBuffer(data)
    buffer.open(QIODevice.WriteOnly)
    image.save(buffer, "PNG")
    sys.stdout.buffer.write(bytes(data))
    del app


if __name__ == "__main__":
    main()
