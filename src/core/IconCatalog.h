#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>

class QPainter;

/*!
    The icon catalog: every icon is one character of the embedded icon font, named by a catalog key
    ("ic_velora_<name>_<size>_regular"), by a one-character legacy glyph (the constants of
    Typography::Icons in Typography.h) or by a glyph string taken from the catalog. Keys and code
    points are built into the library; the display names of catalog() are read from the embedded
    catalog JSON on first use. Everything is read-only afterwards.
*/
namespace Typography::Icons {

struct VELORA_EXPORT IconInfo {
    QString key;
    QString name; ///< display name, e.g. "Arrow Repeat 1"
    char32_t codepoint = 0;
    int size = 0; ///< designed pixel size; 0 when the key is not a catalog key

    QString glyph() const;
};

/// All catalog entries sorted by display name (case-insensitive), then size.
VELORA_EXPORT const QList<IconInfo> &catalog();

/// The glyph of the entry whose key equals \a key exactly; empty when there is none.
VELORA_EXPORT QString glyph(const QString &key);

/*!
    The catalog keys that match \a text; every key when \a text holds no word. Text and keys split into
    words at blanks, underscores and hyphens, and a key matches when each word of \a text, in any letter
    case, begins one of its words: "arrow up 20" finds "ic_velora_arrow_up_20_regular" and
    "ic_velora_arrow_upload_20_regular". Keys that match word for word come first: each word of \a text
    is a whole word of the key, and the icon's name has no word that \a text lacks ("pin 20" lists
    "ic_velora_pin_20_regular" before "ic_velora_calendar_pin_20_regular"). Within each of the two
    groups the keys are ordered by icon name and then by size.
*/
VELORA_EXPORT QStringList searchKeys(const QString &text);

/*!
    The glyph to draw for a key, a legacy glyph or a catalog glyph at \a pixelSize: the same icon at its
    designed size nearest the snapped request, the larger one on a tie. The input comes back unchanged
    when nothing resolves; an input that begins as a key does ("ic_velora_") but is none is said once
    per key on the "zuzezuza.typography" logging category, so a mistyped key is drawn as its text.
*/
VELORA_EXPORT QString glyphForSize(const QString &nameOrGlyph, int pixelSize);

/// The pixel size icon glyphs are rendered at: 16 for p <= 0, p below 12, else the nearest step.
VELORA_EXPORT int snapIconPixelSize(int pixelSize);

/// The icon font at the snapped pixel size.
VELORA_EXPORT QFont font(int pixelSize);

/*!
    Draws the resolved glyph into \a rect, snapped to whole device pixels, with the painter's current
    pen. Missing horizontal or vertical alignment flags default to centring.
*/
VELORA_EXPORT void paintGlyph(QPainter &painter, const QRectF &rect, const QString &nameOrGlyph, int pixelSize,
                              Qt::Alignment alignment = Qt::AlignCenter);

} // namespace Typography::Icons
