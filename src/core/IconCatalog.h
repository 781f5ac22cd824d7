#pragma once

#include "core/VeloraGlobal.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>

class QPainter;

/*!
    The icon catalog: every icon is one character of the embedded icon font, named by a catalog key
    ("ic_velora_<name>_<size>_regular"), by a one-character legacy glyph (the constants of
    Typography::Icons in Typography.h) or by a glyph string taken from the catalog. The tables are
    built on first use from the embedded JSON and are read-only afterwards.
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
    The glyph to draw for a key, a legacy glyph or a catalog glyph at \a pixelSize: the same icon at its
    designed size nearest the snapped request, the larger one on a tie. The input comes back unchanged
    when nothing resolves.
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
