#pragma once

#include "../core/ThemeTestSupport.h"
#include "PixelTestSupport.h"

#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"

#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <optional>

namespace zuzezuza::test {

// Opaque, pairwise different colours for every token a button paints with, so that a pixel names the
// token it came from. Explicit accent companions keep the accent from deriving its own.
inline const QList<std::pair<const char *, QColor>> &tokenColours()
{
    static const QList<std::pair<const char *, QColor>> colours = {
        { "controlDefault", QColor(0x20, 0x00, 0x00) },
        { "controlSecondary", QColor(0x21, 0x00, 0x00) },
        { "controlTertiary", QColor(0x22, 0x00, 0x00) },
        { "controlDisabled", QColor(0x23, 0x00, 0x00) },
        { "strokeDefault", QColor(0x00, 0x20, 0x00) },
        { "strokeDivider", QColor(0x00, 0x21, 0x00) },
        { "strokeStrong", QColor(0x00, 0x22, 0x00) },
        { "textPrimary", QColor(0x00, 0x00, 0xF0) },
        { "textSecondary", QColor(0x00, 0x00, 0xF1) },
        { "textDisabled", QColor(0x00, 0x00, 0xF2) },
        { "textOnAccent", QColor(0x00, 0x00, 0xF3) },
        { "textAccentPrimary", QColor(0x00, 0x00, 0xF4) },
        { "accentDefault", QColor(0x30, 0x00, 0x00) },
        { "accentSecondary", QColor(0x31, 0x00, 0x00) },
        { "accentTertiary", QColor(0x32, 0x00, 0x00) },
        { "subtleSecondary", QColor(0x40, 0x00, 0x00) },
        { "subtleTertiary", QColor(0x41, 0x00, 0x00) },
        { "systemCritical", QColor(0x50, 0x00, 0x00) },
        { "strokeFocusOuter", QColor(0x00, 0x60, 0x00) },
        { "strokeFocusInner", QColor(0x00, 0x61, 0x00) },
    };
    return colours;
}

inline QColor token(const char *name)
{
    for (const auto &[key, colour] : tokenColours()) {
        if (qstrcmp(key, name) == 0)
            return colour;
    }
    return QColor();
}

/// Gives \a element the colours of tokenColours() in every theme.
inline void useTokenColours(velora::VeloraElement &element)
{
    QJsonObject colours;
    for (const auto &[key, colour] : tokenColours())
        colours.insert(QLatin1String(key), colour.name(QColor::HexRgb));
    element.setThemeOverrides(
        QJsonObject { { "light", colours }, { "dark", colours }, { "contrast", colours } });
}

/// The widget painted on its own (no window background) over \a background.
inline QImage renderWidget(QWidget &widget, qreal dpr = 1.0, const QColor &background = Qt::white)
{
    return renderOnPage(widget, background, dpr);
}

/// The bounding box, in device pixels, of the pixels that have exactly \a colour.
inline QRect boundsOf(const QImage &image, const QColor &colour)
{
    const QRgb wanted = colour.rgba();
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == wanted)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

/// The bounding box of the pixels that differ from \a background inside \a area (device pixels).
inline QRect inkBounds(const QImage &image, const QColor &background, const QRect &area)
{
    const QRgb plain = background.rgba();
    QRect bounds;
    const QRect region = area.intersected(image.rect());
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (image.pixel(x, y) != plain)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace zuzezuza::test
