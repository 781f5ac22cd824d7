/*
 * Paints an opaque window background as a plain fill or as one of two layered materials: a tinted
 * base colour, translucent gradients, then a faint tiled noise. paint() picks the branch by effect
 * and, for the layered ones, first tries to draw a copy kept in a shared pixmap, painting straight
 * to the target when that is refused. Both routes end in the same layer code, so the look is
 * defined once. Colours come from the options, with a fallback for each invalid one. The state
 * kept here between calls is a mutex-guarded table of noise tiles.
 */
#include "windowing/WindowBackdropMaterial.h"

#include "core/Painting_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QPixmapCache>
#include <QtGui/QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velora::windowing {

namespace {

// Last resort for a colour that is still invalid when it reaches converted(). It equals the light
// value in baseOf(), so a change to one probably needs the other.
const QColor kFallbackBase(243, 243, 243);
const QColor kFallbackAccent(0, 120, 212);

// Yields an RGB colour with full alpha, whatever came in. The materials depend on this: a
// translucent base or tint from the options would otherwise let old pixels show through.
QColor converted(const QColor &color)
{
    QColor rgb = color.isValid() ? color.toRgb() : QColor();
    if (!rgb.isValid())
        rgb = kFallbackBase;
    rgb.setAlpha(255);
    return rgb;
}

// Linear mix per channel: t = 0 gives the first colour, t = 1 the second, and t outside that range
// is clamped. An invalid second colour leaves the first unchanged. Example: 255 mixed with 243 at
// 0.9 gives 255 - 12 * 0.9 = 244.2.
QColor blend(const QColor &first, const QColor &second, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const QColor a = converted(first);
    const QColor b = second.isValid() ? converted(second) : a;
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), 1.0f);
}

QColor baseOf(const WindowBackdropMaterialOptions &options)
{
    if (options.baseColor.isValid())
        return converted(options.baseColor);
    // Chosen here and not left to converted(), whose fallback is light and would be wrong for a
    // dark appearance.
    return options.darkAppearance ? QColor(32, 32, 32) : QColor(243, 243, 243);
}

QColor accentOf(const WindowBackdropMaterialOptions &options)
{
    return converted(options.accentColor.isValid() ? options.accentColor : kFallbackAccent);
}

// Replaces the colour's alpha and does not multiply it, so whatever alpha the colour carried is
// lost.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// A point at the given fractions of the rectangle's width and height.
QPointF at(const QRectF &rect, double fx, double fy)
{
    return QPointF(rect.left() + fx * rect.width(), rect.top() + fy * rect.height());
}

bool isEmpty(const QRectF &rect)
{
    // Written as negated comparisons so that a NaN side counts as empty, as zero and negative
    // sides do.
    return !(rect.width() > 0.0) || !(rect.height() > 0.0);
}

// Noise tiles by the key of backdropGrainKey(). Nothing is evicted, but the table stays small:
// those keys combine 15 scale steps (2 to 16 quarters) with two endings, so 30 tiles at most.
struct GrainCache
{
    QMutex mutex;
    QHash<int, QPixmap> tiles;
};

GrainCache &grainCache()
{
    static GrainCache cache;
    return cache;
}

// Builds the opaque grey noise tile for a key from backdropGrainKey(). The last digit tells the
// effect, the rest is the scale in quarters. Key 62 gives q = 6, Acrylic, scale 1.5 and a
// 144-pixel image, which covers 96 logical pixels once the ratio is set.
QPixmap makeGrainTile(int key)
{
    const int q = key / 10;
    const bool acrylic = key % 10 == 2;
    const double scale = q / 4.0;
    const int n = std::max(1, int(std::lround(96 * scale)));
    QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
    // The seed depends only on the key, so a tile always comes out the same. It must not be zero,
    // since the shift and xor steps below would then yield zero for ever; the last constant's top
    // bit, which the other terms leave alone, ensures that.
    std::uint32_t state = std::uint32_t(q) ^ (acrylic ? 146488950u : 73244475u) ^ 0x8F3D7A21u;
    for (int y = 0; y < n; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < n; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The top byte gives a grey from 0 to 255. The pixels are opaque, so the strength of
            // the noise is set entirely by the painter's opacity in paintGrain().
            const int g = int(state >> 24);
            line[x] = qRgba(g, g, g, 255);
        }
    }
    QPixmap tile = QPixmap::fromImage(image);
    tile.setDevicePixelRatio(scale);
    return tile;
}

// Lays the noise over the finished layers. The tile pattern starts at the rectangle's top left
// corner, so it looks the same wherever the rectangle lies; the cached copy relies on that. The
// given opacity replaces the painter's own.
void paintGrain(QPainter &painter, const QRectF &rect, const WindowBackdropMaterialOptions &options,
    double opacity)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
    double ratio = options.devicePixelRatio;
    // A ratio that is zero, negative or NaN means "ask the device". Without a device it stays as
    // it is, and backdropGrainKey() turns it into 1.
    if (!(ratio > 0.0) && painter.device())
        ratio = painter.device()->devicePixelRatioF();
    const QPixmap tile = detail::backdropGrainTile(detail::backdropGrainKey(ratio, options.effect));
    painter.drawTiledPixmap(rect, tile, QPointF(0, 0));
    painter.restore();
}

void fillGradient(QPainter &painter, const QRectF &rect, const QGradient &gradient)
{
    painter.fillRect(rect, QBrush(gradient));
}

// Must name everything that changes a pixel: an option missing here would let one look be served
// for another. The device pixel ratio takes part through the grain key, since it only selects the
// tile.
QString materialCacheKey(const QSize &deviceSize, double scale, const WindowBackdropMaterialOptions &options,
    int grainKey, QPainter::RenderHints hints)
{
    // An invalid colour selects a fallback, so it must not share a key with any valid one.
    const auto rgba = [](const QColor &color) { return color.isValid() ? quint64(color.rgba64()) : 0; };
    // One bit per colour: base 1, accent 2, Mica tint 4, Acrylic tint 8. A valid base and Mica
    // tint alone give 5. The bits are needed because a valid, fully transparent black also has the
    // value 0, yet converted() makes it opaque black and no fallback is used.
    const int valid = int(options.baseColor.isValid()) | int(options.accentColor.isValid()) << 1
        | int(options.micaTint.isValid()) << 2 | int(options.acrylicTint.isValid()) << 3;
    return QString::asprintf(
        "velora.backdrop:%dx%d@%.9g:%d:%d:%d:%llx:%llx:%llx:%.9g:%llx:%.9g:%.9g:%d:%d:%d:%d",
        deviceSize.width(), deviceSize.height(), scale, int(options.effect), grainKey, valid,
        qulonglong(rgba(options.baseColor)), qulonglong(rgba(options.accentColor)),
        qulonglong(rgba(options.micaTint)), options.micaOpacity, qulonglong(rgba(options.acrylicTint)),
        options.acrylicTintOpacity, options.acrylicLuminosityOpacity, options.acrylicBlurRadius,
        int(options.darkAppearance), int(options.active), int(hints));
}

/*
    Two radial light layers and the grain over a whole window cost many times a plain fill, yet the
    material depends only on its size, scale and options. Painted once into a shared pixmap, an opaque
    copy reproduces it pixel for pixel wherever the rectangle lands on whole device pixels of a raster
    device without a clip of the painter's own (an antialiased clip edge would blend the copy
    differently from the layers). Anything else is painted directly.
*/
bool paintCachedMaterial(QPainter &painter, const QRectF &rect, const WindowBackdropMaterialOptions &options)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) // the pixmap cache belongs to the GUI thread
        return false;
    const double scale = painting::detail::wholePixelCopyScale(painter, rect, true);
    if (scale <= 0.0)
        return false;
    // Size in device pixels: 800 x 600 at scale 1.5 becomes 1200 x 900. At four bytes a pixel that
    // is 4,320,000 bytes, compared below with the cache limit, which Qt counts in kilobytes. The
    // product is taken in 64 bits so that a huge surface cannot overflow it.
    const QSize deviceSize(int(std::lround(rect.width() * scale)), int(std::lround(rect.height() * scale)));
    // A surface bigger than the whole cache would only push everything else out and then fail.
    if (qint64(deviceSize.width()) * deviceSize.height() * 4 > qint64(QPixmapCache::cacheLimit()) * 1024)
        return false;

    // Resolved against the real target, because inside the callback the painter's device is the
    // cached pixmap.
    double ratio = options.devicePixelRatio;
    if (!(ratio > 0.0) && painter.device())
        ratio = painter.device()->devicePixelRatioF();
    const int grainKey = detail::backdropGrainKey(ratio, options.effect);
    const QString key = materialCacheKey(deviceSize, scale, options, grainKey, painter.renderHints());
    const QPixmap pixmap = painting::detail::sharedPaintedPixmap(
        key, deviceSize, scale, painter.renderHints(), [&](QPainter &cachePainter) {
            // Pins the resolved ratio, so that paintGrain() picks the very tile named in the cache
            // key.
            WindowBackdropMaterialOptions fixed = options;
            fixed.devicePixelRatio = ratio;
            // Starting at the origin is harmless: gradient centres are fractions of the rectangle
            // and the grain starts at its corner, so position does not affect the result.
            const QRectF area(0, 0, rect.width(), rect.height());
            // Calls the layer painters directly; going through paint() would enter the cache
            // again. Only Mica and Acrylic get here, as paint() filters the rest.
            if (options.effect == BackdropEffect::Acrylic)
                WindowBackdropMaterial::paintAcrylic(cachePainter, area, fixed);
            else
                WindowBackdropMaterial::paintMica(cachePainter, area, fixed);
        });
    // The material is opaque on every pixel, so blending it (full opacity, source-over, both checked
    // above) gives exactly the pixels of a Source copy. Qt blends an opaque premultiplied image with
    // whole-vector stores, while its Source path blits line by line at up to twice the cost on a
    // window-sized surface; and no painter state needs saving for it.
    painter.drawPixmap(rect.topLeft(), pixmap);
    return true;
}

} // namespace

// Fills in the colours and strengths for a light or dark theme. The effect, the active flag and
// the device pixel ratio keep their defaults, so the caller sets those afterwards. Invalid colours
// may be passed; they are resolved when painting.
WindowBackdropMaterialOptions WindowBackdropMaterialOptions::forTheme(
    bool darkAppearance, const QColor &baseColor, const QColor &accentColor)
{
    WindowBackdropMaterialOptions options;
    options.baseColor = baseColor;
    options.accentColor = accentColor;
    options.micaTint = darkAppearance ? QColor(32, 32, 32) : QColor(243, 242, 241);
    options.micaOpacity = 0.9;
    options.acrylicTint = darkAppearance ? QColor(44, 44, 44) : QColor(252, 252, 252);
    options.acrylicTintOpacity = darkAppearance ? 0.65 : 0.6;
    options.acrylicLuminosityOpacity = darkAppearance ? 0.16 : 0.22;
    options.acrylicBlurRadius = 30;
    options.darkAppearance = darkAppearance;
    return options;
}

// The flat colour beneath the gradients and grain, always opaque. For Mica with the light theme
// values and a base of 243, blue goes 243 - 2 * 0.9 = 241.2; an inactive window then moves 34
// percent back to the base, about 241.8.
QColor WindowBackdropMaterial::opaqueBaseColor(const WindowBackdropMaterialOptions &options)
{
    const QColor base = baseOf(options);
    switch (options.effect) {
    case BackdropEffect::Mica: {
        const QColor tint = options.micaTint.isValid() ? options.micaTint : base;
        QColor result = blend(base, tint, options.micaOpacity);
        if (!options.active)
            result = blend(result, base, 0.34);
        return result;
    }
    // Mixes in a brightened tint first, then the tint itself. With the dark theme values and a
    // base of 32, the tint 44 brightens to about 53.7, the first mix gives 35.5 and the second 41.
    // Inactive, both strengths shrink by 0.72 and the result is pulled 18 percent back to the
    // base, ending near 37.7.
    case BackdropEffect::Acrylic: {
        const QColor tint = converted(options.acrylicTint.isValid() ? options.acrylicTint : base);
        const QColor luminosity = tint.lighter(options.darkAppearance ? 122 : 106);
        const double k = options.active ? 1.0 : 0.72;
        const QColor r1 = blend(base, luminosity, k * options.acrylicLuminosityOpacity);
        QColor result = blend(r1, tint, k * options.acrylicTintOpacity);
        if (!options.active)
            result = blend(result, base, 0.18);
        return result;
    }
    default:
        return base;
    }
}

void WindowBackdropMaterial::paint(
    QPainter &painter, const QRectF &rect, const WindowBackdropMaterialOptions &options)
{
    if (isEmpty(rect))
        return;
    // Only the layered materials are worth caching; a plain fill is cheap already. A refused copy
    // has drawn nothing, so the switch below can paint from scratch.
    const bool layered = options.effect == BackdropEffect::Mica || options.effect == BackdropEffect::Acrylic;
    if (layered && paintCachedMaterial(painter, rect, options))
        return;
    switch (options.effect) {
    case BackdropEffect::Mica:
        paintMica(painter, rect, options);
        break;
    case BackdropEffect::Acrylic:
        paintAcrylic(painter, rect, options);
        break;
    default:
        paintNormal(painter, rect, options);
        break;
    }
}

void WindowBackdropMaterial::paintNormal(
    QPainter &painter, const QRectF &rect, const WindowBackdropMaterialOptions &options)
{
    if (isEmpty(rect))
        return;
    painter.save();
    painter.setOpacity(1.0);
    // Source mode at full opacity overwrites what was there, alpha included, instead of blending
    // with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, baseOf(options));
    painter.restore();
}

void WindowBackdropMaterial::paintMica(
    QPainter &painter, const QRectF &rect, const WindowBackdropMaterialOptions &options)
{
    if (isEmpty(rect))
        return;
    // Forces the effect on a copy, because opaqueBaseColor() and the grain key both branch on it
    // and a direct caller may have passed another one.
    WindowBackdropMaterialOptions mica = options;
    mica.effect = BackdropEffect::Mica;
    const bool dark = mica.darkAppearance;

    painter.save();
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, opaqueBaseColor(mica));
    // Back to blending: in Source mode the translucent gradients would replace the opaque base
    // instead of tinting it.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // An inactive window keeps 42 percent of each gradient's strength, so the dark glow's centre
    // drops from 0.13 to about 0.055.
    const double k = mica.active ? 1.0 : 0.42;
    const double m = std::max(rect.width(), rect.height());
    const QColor accent = accentOf(mica);

    // Centre and radius scale with the rectangle: at 1000 x 600 the glow sits at (100, 12) with
    // radius 920. The lower bound keeps the radius at 1 or more for tiny rectangles.
    QRadialGradient glow(
        at(rect, 0.10, 0.02), std::max(1.0, 0.92 * m));
    glow.setColorAt(0.0, withAlpha(accent, (dark ? 0.13 : 0.085) * k));
    glow.setColorAt(0.56, withAlpha(accent, (dark ? 0.035 : 0.022) * k));
    // Fading to transparent black does not darken the edge, since Qt by default interpolates
    // gradient colours premultiplied.
    glow.setColorAt(1.0, Qt::transparent);
    fillGradient(painter, rect, glow);

    const QColor warm = dark ? QColor(Qt::white) : QColor(66, 45, 28);
    QRadialGradient corner(
        at(rect, 0.92, 0.96), std::max(1.0, 0.78 * m));
    corner.setColorAt(0.0, withAlpha(warm, (dark ? 0.032 : 0.025) * k));
    corner.setColorAt(1.0, Qt::transparent);
    fillGradient(painter, rect, corner);

    // Comes last so that the noise also breaks up the gradients. At 0.018 it shifts a channel by
    // less than 5 of 255 levels.
    paintGrain(painter, rect, mica, mica.active ? 0.018 : 0.01);
    painter.restore();
}

void WindowBackdropMaterial::paintAcrylic(
    QPainter &painter, const QRectF &rect, const WindowBackdropMaterialOptions &options)
{
    if (isEmpty(rect))
        return;
    WindowBackdropMaterialOptions acrylic = options;
    // As in paintMica(), keeps the base colour and the grain in step with the method called.
    acrylic.effect = BackdropEffect::Acrylic;
    const bool dark = acrylic.darkAppearance;

    painter.save();
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, opaqueBaseColor(acrylic));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const double k = acrylic.active ? 1.0 : 0.48;
    const double m = std::max(rect.width(), rect.height());
    // The blur radius does not blur anything here; it only sets a minimum size for the accent
    // glow. A radius of 30 gives 300, which wins on a 200-pixel surface (216) but not on a
    // 1000-pixel one (1080).
    const double r0 = acrylic.acrylicBlurRadius > 12 ? acrylic.acrylicBlurRadius * 10.0 : 120.0;
    const double r = std::max(r0, 1.08 * m);
    const QColor accent = accentOf(acrylic);

    // Vertical light: white fades out over the top 40 percent, then black builds up towards the
    // bottom edge.
    QLinearGradient sheen(rect.topLeft(), rect.bottomLeft());
    sheen.setColorAt(0.0, withAlpha(Qt::white, (dark ? 0.075 : 0.18) * k));
    sheen.setColorAt(0.4, Qt::transparent);
    sheen.setColorAt(1.0, withAlpha(Qt::black, (dark ? 0.11 : 0.035) * k));
    fillGradient(painter, rect, sheen);

    QRadialGradient glow(at(rect, 0.9, 0.02), std::max(1.0, r));
    glow.setColorAt(0.0, withAlpha(accent, (dark ? 0.25 : 0.24) * k));
    glow.setColorAt(0.58, withAlpha(accent, (dark ? 0.075 : 0.065) * k));
    glow.setColorAt(1.0, Qt::transparent);
    fillGradient(painter, rect, glow);

    const QColor light = accent.lighter(dark ? 128 : 145);
    QRadialGradient corner(
        at(rect, 0.96, 0.96), std::max(1.0, 0.86 * m));
    corner.setColorAt(0.0, withAlpha(light, (dark ? 0.13 : 0.16) * k));
    corner.setColorAt(0.62, withAlpha(light, (dark ? 0.035 : 0.028) * k));
    corner.setColorAt(1.0, Qt::transparent);
    fillGradient(painter, rect, corner);

    QRadialGradient highlight(
        at(rect, 0.12, 0.08), std::max(1.0, 0.72 * m));
    highlight.setColorAt(0.0, withAlpha(Qt::white, (dark ? 0.065 : 0.12) * k));
    highlight.setColorAt(0.44, withAlpha(Qt::white, (dark ? 0.018 : 0.028) * k));
    highlight.setColorAt(1.0, Qt::transparent);
    fillGradient(painter, rect, highlight);

    paintGrain(painter, rect, acrylic, acrylic.active ? 0.052 : 0.03);
    painter.restore();
}

namespace detail {

// Rounds the ratio to quarter steps within 0.5 to 4, so that close ratios share a tile, and
// appends 2 for Acrylic or 1 for anything else. A ratio of 1.5 gives 61 or 62, and 1.1 rounds to
// 1.0, giving 41 or 42. makeGrainTile() takes the number apart again, so both must change
// together.
int backdropGrainKey(double devicePixelRatio, BackdropEffect effect)
{
    double s = devicePixelRatio;
    // Infinity is caught here too and becomes 1, not the upper limit of 4.
    if (!std::isfinite(s) || !(s > 0.0))
        s = 1.0;
    if (s >= 4.0)
        s = 4.0;
    else if (!(s > 0.5))
        s = 0.5;
    const int q = int(std::floor(4.0 * s + 0.5));
    return 10 * q + (effect == BackdropEffect::Acrylic ? 2 : 1);
}

QPixmap backdropGrainTile(int key)
{
    GrainCache &cache = grainCache();
    // Held while the tile is built as well, so two callers asking for the same new key cannot both
    // build it.
    QMutexLocker locker(&cache.mutex);
    auto it = cache.tiles.constFind(key);
    if (it != cache.tiles.constEnd())
        return it.value();
    QPixmap tile = makeGrainTile(key);
    cache.tiles.insert(key, tile);
    return tile;
}

} // namespace detail

} // namespace velora::windowing
