// The backdrop's caches and paint pipeline: background with glow, dot sprites, fade strips.

#include "layout/ParticleBackdrop_p.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>

#include <cmath>

namespace velora::layout {

namespace {

constexpr double kMarginEpsilon = 1e-12;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// The tiny threshold treats margins that are zero but for rounding as none, which spares the extra
// fade layer.
bool hasFadeMargins(const QMarginsF &margins)
{
    return margins.left() > kMarginEpsilon || margins.top() > kMarginEpsilon
        || margins.right() > kMarginEpsilon || margins.bottom() > kMarginEpsilon;
}

} // namespace

// No real pixel size is negative, so (-1, -1) makes the next ensureCache() rebuild. Call this
// after changing anything that the cache holds but does not compare: theme colours, effect,
// background mode or margins.
void ParticleBackdropPrivate::invalidateCaches()
{
    ++revision;
    cachePixelSize = QSize(-1, -1);
    cacheDevicePixelRatio = 0;
    cacheIsolated = false;
    backgroundCache = QPixmap();
    fadeMasks = {};
    dotSprites = {};
    fadeLayer = QImage();
}

std::array<QColor, 3> ParticleBackdropPrivate::palette(bool dark) const
{
    double hue = backdrop->themeColorsRef().accentDefault.hsvHueF();
    // Qt reports a hue of -1 for greys, which have none, so a fixed hue takes its place.
    if (hue < 0)
        hue = 0.55;
    const float saturation = dark ? 0.6f : 0.78f;
    const float value = dark ? 0.95f : 0.66f;
    std::array<QColor, 3> colors;
    const std::array offsets { -0.1, 0.06, -0.03 };
    // Adding 1 before the remainder keeps the hue within 0..1 on both sides: 0.05 - 0.1 becomes
    // 0.95, and 0.98 + 0.06 becomes 0.04.
    for (int i = 0; i < 3; ++i)
        colors[i] = QColor::fromHsvF(float(std::fmod(hue + offsets[i] + 1, 1.0)), saturation, value, 1.0f);
    return colors;
}

void ParticleBackdropPrivate::ensureCache(
    const QColor &background, const std::array<QColor, 3> &palette, bool dark, bool isolated)
{
    const double dpr = backdrop->devicePixelRatioF();
    const double w = backdrop->width();
    const double h = backdrop->height();
    const QSize pixelSize(int(std::ceil(w * dpr)), int(std::ceil(h * dpr)));
    // Only size, pixel ratio and the isolated flag are compared. The colour arguments are not, so
    // a change of colour takes effect only after invalidateCaches().
    if (pixelSize == cachePixelSize && dpr == cacheDevicePixelRatio && isolated == cacheIsolated)
        return;
    cachePixelSize = pixelSize;
    cacheDevicePixelRatio = dpr;
    cacheIsolated = isolated;

    fadeLayer = QImage();
    const bool solid = backgroundMode == ParticleBackdrop::Solid;

    if (effect == ParticleBackdrop::FloatingDots) {
        // The sprite is 32 logical units wide whatever the screen: a pixel ratio of 1.5 gives 48
        // real pixels.
        const int side = int(std::ceil(32 * dpr));
        for (int i = 0; i < 3; ++i) {
            QPixmap sprite(side, side);
            sprite.setDevicePixelRatio(dpr);
            sprite.fill(Qt::transparent);
            QRadialGradient gradient(QPointF(16, 16), 16);
            gradient.setColorAt(0, withAlpha(palette[i], 0.85));
            gradient.setColorAt(0.1, withAlpha(palette[i], 0.65));
            gradient.setColorAt(0.2, withAlpha(palette[i], 0.16));
            gradient.setColorAt(0.5, withAlpha(palette[i], 0.05));
            gradient.setColorAt(1, Qt::transparent);
            QPainter painter(&sprite);
            painter.fillRect(QRectF(0, 0, 32, 32), gradient);
            painter.end();
            dotSprites[i] = sprite;
        }
    }

    if (solid) {
        backgroundCache = QPixmap();
        if (!pixelSize.isEmpty()) {
            QPixmap pixmap(pixelSize);
            pixmap.setDevicePixelRatio(dpr);
            pixmap.fill(background);
            QRadialGradient glow(QPointF(0.76 * w, 0.42 * h), 0.52 * w);
            glow.setColorAt(0, withAlpha(palette[1], dark ? 0.12 : 0.08));
            glow.setColorAt(1, Qt::transparent);
            QPainter painter(&pixmap);
            painter.fillRect(QRectF(0, 0, w, h), glow);
            painter.end();
            backgroundCache = pixmap;
        }
    } else if (hasFadeMargins(fadeMargins) && !isolated && !pixelSize.isEmpty()) {
        // Needed only when transparent content must fade over a target that is not isolated. Solid
        // hides its edges under background colour instead, and an isolated target can be masked
        // directly.
        fadeLayer = QImage(pixelSize, QImage::Format_ARGB32_Premultiplied);
        fadeLayer.setDevicePixelRatio(dpr);
    }

    const std::array margins { fadeMargins.left(), fadeMargins.top(), fadeMargins.right(),
        fadeMargins.bottom() };
    for (int side = 0; side < 4; ++side) {
        const bool horizontal = side == 0 || side == 2;
        const double extent = horizontal ? w : h;
        const double other = horizontal ? h : w;
        const double m = std::min(extent, margins[side]);
        if (m <= 0 || other <= 0)
            continue;
        // Each mask is a strip one logical pixel thick that is later tiled along its edge. A left
        // margin of 40 at a pixel ratio of 2 needs just 80 by 2 pixels.
        const QSize size = horizontal ? QSize(int(std::ceil(dpr * m)), int(std::ceil(dpr)))
                                      : QSize(int(std::ceil(dpr)), int(std::ceil(dpr * m)));
        QPixmap mask(size);
        mask.setDevicePixelRatio(dpr);
        mask.fill(Qt::transparent);
        QLinearGradient gradient(QPointF(0, 0), horizontal ? QPointF(m, 0) : QPointF(0, m));
        const QColor color = solid ? background : QColor(Qt::black);
        const bool far = side >= 2;
        // In Solid mode the alpha says how much background covers the edge: 1 outside, 0 inside.
        // In Transparent mode it says how much of the picture remains: 0 outside, 1 inside. Right
        // and bottom strips start at their inner side, so far flips the direction.
        gradient.setColorAt(0, withAlpha(color, far != solid ? 1 : 0));
        if (side == 0)
            gradient.setColorAt(0.48, withAlpha(color, solid ? 0.94 : 0.06));
        gradient.setColorAt(1, withAlpha(color, far == solid ? 1 : 0));
        QPainter painter(&mask);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size) / dpr), gradient);
        painter.end();
        fadeMasks[side] = mask;
    }
}

// The same strips serve both modes; the caller's composition mode decides whether they cover or
// cut. Strips overlap in the corners and add up: with DestinationIn, two masks of 0.5 leave 0.25.
void ParticleBackdropPrivate::paintFadeMasks(QPainter &painter) const
{
    const double w = backdrop->width();
    const double h = backdrop->height();
    const double right = std::min(w, fadeMargins.right());
    const double bottom = std::min(h, fadeMargins.bottom());
    const std::array<QRectF, 4> rects { QRectF(0, 0, std::min(w, fadeMargins.left()), h),
        QRectF(0, 0, w, std::min(h, fadeMargins.top())), QRectF(w - right, 0, right, h),
        QRectF(0, h - bottom, w, bottom) };
    for (int side = 0; side < 4; ++side) {
        if (fadeMasks[side].isNull())
            continue;
        painter.save();
        // Replaces any clip the caller has set and confines the strip to its margin; restore()
        // brings the old clip back.
        painter.setClipRect(rects[side], Qt::ReplaceClip);
        painter.drawTiledPixmap(rects[side], fadeMasks[side], QPointF(0, 0));
        painter.restore();
    }
}

void ParticleBackdropPrivate::paint(QPainter &painter, bool isolated)
{
    const VeloraElement::Colors &colors = backdrop->themeColorsRef();
    const bool solid = backgroundMode == ParticleBackdrop::Solid;
    // HighContrast shows no particles, glow or fade: a plain background in Solid mode and nothing
    // at all in Transparent mode.
    if (backdrop->effectiveTheme() == VeloraElement::Theme::HighContrast) {
        if (solid)
            painter.fillRect(backdrop->rect(), colors.bgSolid);
        return;
    }
    const bool dark = backdrop->effectiveThemeUsesDarkAppearance();
    const std::array<QColor, 3> colorsOfPalette = palette(dark);
    const QColor background = colors.bgSolid;
    ensureCache(background, colorsOfPalette, dark, isolated);

    if (solid) {
        if (!backgroundCache.isNull())
            painter.drawPixmap(QPointF(0, 0), backgroundCache);
        // The order matters: particles go over the background, then the fade strips cover both
        // with plain background colour towards the edges.
        draw(painter, colorsOfPalette);
        paintFadeMasks(painter);
        return;
    }
    if (isolated && hasFadeMargins(fadeMargins)) {
        // No layer of our own: the masks cut the alpha of whatever the caller's target holds.
        painter.save();
        draw(painter, colorsOfPalette);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        paintFadeMasks(painter);
        painter.restore();
        return;
    }
    // Without fade margins there is no layer, and the effect goes straight onto the target.
    if (fadeLayer.isNull()) {
        draw(painter, colorsOfPalette);
        return;
    }
    // The layer is reused between frames, so the previous picture must be wiped first. Masking
    // happens inside the layer because DestinationIn on the widget itself would also cut away what
    // lies beneath it.
    fadeLayer.fill(Qt::transparent);
    QPainter layerPainter(&fadeLayer);
    draw(layerPainter, colorsOfPalette);
    layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    paintFadeMasks(layerPainter);
    layerPainter.end();
    painter.drawImage(QPointF(0, 0), fadeLayer);
}

} // namespace velora::layout
