#include "status_info/ShimmerFrameCache_p.h"

#include "core/Painting_p.h"
#include "status_info/ShimmerPainter_p.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velora::status_info::detail {

namespace {

// Larger layers than this are no skeleton placeholder; they are painted directly.
constexpr qint64 kLargestLayer = 4096 * 4096;

bool samePalette(const ShimmerPainter::Palette &a, const ShimmerPainter::Palette &b)
{
    return a.base == b.base && a.highlight == b.highlight && a.outline == b.outline;
}

// Weight of the peak colour in 1/256 at a position t across the band: the gradient's stops at 0,
// 0.48 and 1.
int bandWeight(double t)
{
    if (!(t > 0.0) || !(t < 1.0))
        return 0;
    const double w = t <= 0.48 ? t / 0.48 : (1.0 - t) / 0.52;
    return std::clamp(int(std::lround(w * 256.0)), 0, 256);
}

// (a * (256 - w) + b * w) / 256 on the four 8-bit channels of premultiplied pixels.
inline quint32 lerpPixel(quint32 a, quint32 b, quint32 w)
{
    const quint32 iw = 256 - w;
    const quint32 rb = (((a & 0x00ff00ffu) * iw + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    const quint32 ag = (((a >> 8) & 0x00ff00ffu) * iw + ((b >> 8) & 0x00ff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
}

// One row of the band: every pixel moves from the base towards the peak by its column's weight.
void lerpRow(quint32 *out, const quint32 *base, const quint32 *peak, const quint16 *weights, int count)
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel widened to 16 bits: x * (256 - w) + y * w stays below 2^16.
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(256);
    const auto mix = [whole](__m128i x, __m128i y, __m128i w) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(x, _mm_sub_epi16(whole, w)), _mm_mullo_epi16(y, w)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(base + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(peak + i));
        const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(weights + i));
        const __m128i pairs = _mm_unpacklo_epi16(w, w);
        const __m128i low
            = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi32(pairs, pairs));
        const __m128i high
            = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi32(pairs, pairs));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i)
        out[i] = lerpPixel(base[i], peak[i], weights[i]);
}

} // namespace

void ShimmerFrameCache::clear()
{
    m_valid = false;
    m_elements.clear();
    m_base = QImage();
    m_peak = QImage();
    m_band = QImage();
}

void ShimmerFrameCache::rebuild(
    const QList<ShimmerPainter::Element> &elements, const ShimmerPainter::Palette &palette, double scale)
{
    m_valid = true;
    m_empty = true;
    m_elements = elements;
    m_palette = palette;
    m_scale = scale;
    m_base = QImage();
    m_peak = QImage();
    m_band = QImage();

    QPainterPath path;
    if (!buildShimmerShapes(elements, path, m_bounds))
        return;
    // The outline and antialiasing reach a little beyond the shapes.
    const QRectF device(
        m_bounds.x() * scale, m_bounds.y() * scale, m_bounds.width() * scale, m_bounds.height() * scale);
    m_area = device.adjusted(-2, -2, 2, 2).toAlignedRect();
    if (m_area.isEmpty() || qint64(m_area.width()) * m_area.height() > kLargestLayer)
        return;
    m_empty = false;

    const auto layer = [&](const ShimmerPainter::Palette &layerPalette) {
        QImage image(m_area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(-m_area.x(), -m_area.y());
        painter.scale(scale, scale);
        ShimmerPainter::paint(&painter, elements, layerPalette, 0.0, false);
        painter.end();
        image.setDevicePixelRatio(scale);
        return image;
    };
    m_base = layer(palette);
    m_peak = layer({ shimmerBandPeak(palette), palette.highlight, palette.outline });
    m_band = m_base.copy();

    m_rowUsed.resize(m_area.height());
    for (int y = 0; y < m_area.height(); ++y) {
        const auto *base = reinterpret_cast<const quint32 *>(m_base.constScanLine(y));
        const auto *peak = reinterpret_cast<const quint32 *>(m_peak.constScanLine(y));
        bool used = false;
        for (int x = 0; x < m_area.width() && !used; ++x)
            used = base[x] != peak[x];
        m_rowUsed[y] = used;
    }
}

void ShimmerFrameCache::blendBand(int first, int last, double bandLeft, double bandRight)
{
    const int width = last - first;
    // The gradient is sampled at pixel centres, in the painter's coordinates.
    m_weights.resize(width);
    const double span = bandRight - bandLeft;
    for (int i = 0; i < width; ++i) {
        const double x = (m_area.x() + first + i + 0.5) / m_scale;
        m_weights[i] = quint16(bandWeight((x - bandLeft) / span));
    }
    // Rows without shapes hold the base already; they are never written.
    for (int y = 0; y < m_area.height(); ++y) {
        if (!m_rowUsed.at(y))
            continue;
        auto *out = reinterpret_cast<quint32 *>(m_band.scanLine(y)) + first;
        const auto *base = reinterpret_cast<const quint32 *>(m_base.constScanLine(y)) + first;
        const auto *peak = reinterpret_cast<const quint32 *>(m_peak.constScanLine(y)) + first;
        lerpRow(out, base, peak, m_weights.constData(), width);
    }
}

void ShimmerFrameCache::paint(QPainter *painter, const QList<ShimmerPainter::Element> &elements,
    const ShimmerPainter::Palette &palette, double progress, bool animate)
{
    if (!painter || elements.isEmpty())
        return;
    // The layers are kept relative to the painter's origin, which must sit on a whole device pixel.
    const double scale = painting::detail::wholePixelCopyScale(*painter, QRectF(), true);
    if (scale <= 0.0) {
        ShimmerPainter::paint(painter, elements, palette, progress, animate);
        return;
    }
    if (!m_valid || m_scale != scale || !samePalette(m_palette, palette) || m_elements != elements)
        rebuild(elements, palette, scale);
    if (m_empty) {
        if (m_base.isNull()) // nothing to draw, or too large a layer to keep
            ShimmerPainter::paint(painter, elements, palette, progress, animate);
        return;
    }

    const int width = m_area.width();
    const int height = m_area.height();
    const auto target = [&](int x, int w) {
        return QRectF((m_area.x() + x) / scale, m_area.y() / scale, w / scale, height / scale);
    };
    int first = 0;
    int last = 0;
    ShimmerBand band;
    if (animate && palette.highlight.alpha() > 0) {
        band = shimmerBand(m_bounds, progress);
        // Columns whose centre lies inside the band; beyond it the gradient pads with the base.
        first = std::clamp(int(std::floor(band.left * scale - m_area.x() - 0.5)) + 1, 0, width);
        last = std::clamp(int(std::ceil(band.right * scale - m_area.x() - 0.5)), first, width);
    }

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (first >= last) {
        painter->drawImage(target(0, width), m_base, QRectF(0, 0, width, height));
    } else {
        blendBand(first, last, band.left, band.right);
        if (first > 0)
            painter->drawImage(target(0, first), m_base, QRectF(0, 0, first, height));
        painter->drawImage(target(first, last - first), m_band, QRectF(first, 0, last - first, height));
        if (last < width)
            painter->drawImage(target(last, width - last), m_base, QRectF(last, 0, width - last, height));
    }
    painter->restore();
}

} // namespace velora::status_info::detail
