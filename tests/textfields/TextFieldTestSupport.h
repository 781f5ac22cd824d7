#pragma once

#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"

#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace zuzezuza::test {

// Opaque, pairwise different colours for the tokens the text fields paint with, so that a pixel names
// the token it came from.
inline const QList<std::pair<const char *, QColor>> &textFieldColours()
{
    static const QList<std::pair<const char *, QColor>> colours = {
        { "controlDefault", QColor(0x20, 0x00, 0x00) },
        { "controlSecondary", QColor(0x21, 0x00, 0x00) },
        { "controlTertiary", QColor(0x22, 0x00, 0x00) },
        { "controlDisabled", QColor(0x23, 0x00, 0x00) },
        { "controlAltSecondary", QColor(0x24, 0x00, 0x00) },
        { "bgSolid", QColor(0x25, 0x00, 0x00) },
        { "strokeDefault", QColor(0x00, 0x20, 0x00) },
        { "strokeSecondary", QColor(0x00, 0x21, 0x00) },
        { "strokeDivider", QColor(0x00, 0x22, 0x00) },
        { "accentDefault", QColor(0x30, 0x00, 0x00) },
        { "textPrimary", QColor(0x00, 0x00, 0xF0) },
        { "textSecondary", QColor(0x00, 0x00, 0xF1) },
        { "textTertiary", QColor(0x00, 0x00, 0xF2) },
        { "textDisabled", QColor(0x00, 0x00, 0xF3) },
        { "textOnAccent", QColor(0x00, 0x00, 0xF4) },
        { "textAccentPrimary", QColor(0x00, 0x00, 0xF5) },
    };
    return colours;
}

inline QColor token(const QByteArray &name)
{
    for (const auto &[key, colour] : textFieldColours()) {
        if (name == key)
            return colour;
    }
    return QColor();
}

/// Gives \a element the colours of textFieldColours() in every theme.
inline void useTokenColours(velora::VeloraElement &element)
{
    QJsonObject colours;
    for (const auto &[key, colour] : textFieldColours())
        colours.insert(QLatin1String(key), colour.name(QColor::HexRgb));
    element.setThemeOverrides(
        QJsonObject { { "light", colours }, { "dark", colours }, { "contrast", colours } });
}

/// The widget painted on its own (no window background) over white.
inline QImage renderWidget(QWidget &widget, qreal dpr = 1.0)
{
    QImage image((QSizeF(widget.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline void resetThemeState()
{
    velora::ThemeRegistry::instance().resetToDefaults();
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
}

} // namespace zuzezuza::test
