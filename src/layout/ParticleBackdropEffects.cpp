// The three effects and the ripple rings. Every picture is a closed-form function of the simulated
// time, so any frame can be drawn again at will; nothing here changes the simulation state.

#include "layout/ParticleBackdrop_p.h"

#include <QtGui/QPainter>

#include <cmath>
#include <numbers>

namespace velora::layout {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// Unlike std::fmod, this wraps negative values upwards: -0.25 becomes 0.75. A dot that rises past
// the top therefore comes back at the bottom.
double fract(double value)
{
    return value - std::floor(value);
}

} // namespace

// Applies the pointer swirl first and then each ripple in turn, each working on the position the
// previous step left behind. The result can lie outside the widget.
QPointF ParticleBackdropPrivate::displaced(QPointF point) const
{
    double x = point.x();
    double y = point.y();
    if (hoverAmount > 0.001) {
        const double dx = x - pointerPosition.x();
        const double dy = y - pointerPosition.y();
        // The strength falls off as a bell curve and drops to about 37 percent at 161 pixels from
        // the pointer, the square root of 26000.
        const double c = hoverAmount * std::exp(-(dx * dx + dy * dy) / 26000);
        // The 0.24 terms push away from the pointer and the 0.32 terms turn around it. At full
        // hover, a point 100 pixels to the right has c = 0.68 and moves about 16 pixels right and
        // 22 down.
        x += (0.24 * dx - 0.32 * dy) * c;
        y += (0.24 * dy + 0.32 * dx) * c;
    }
    for (const Ripple &ripple : ripples) {
        const double d = std::hypot(x - ripple.x, y - ripple.y);
        // At the very centre there is no direction to push in, and the division by d below would
        // fail at 0.
        if (d <= 1)
            continue;
        const double age = simulationTime - ripple.startTime;
        // The push peaks on a crest that travels at 280 pixels per simulated second, the same
        // speed as the ring in drawPulses(). At age 0.5 the crest is at 140 pixels; a point at 178
        // has k = 1 and gets about 37 percent of the peak force. Keep both speeds equal, or the
        // push and the visible ring drift apart.
        const double k = (d - 280 * age) / 38;
        const double force = std::exp(-k * k) * (1 - age / kRippleLifetime) * 24;
        x += (x - ripple.x) / d * force;
        y += (y - ripple.y) / d * force;
    }
    return QPointF(x, y);
}

void ParticleBackdropPrivate::draw(QPainter &painter, const std::array<QColor, 3> &palette) const
{
    // The effects scale and wrap by the size; with a width of 0, the std::fmod() for the dust
    // would give NaN.
    if (backdrop->width() <= 0 || backdrop->height() <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    switch (effect) {
    case ParticleBackdrop::FloatingDots:
        // The sprites are 32 units wide but are drawn 8 to 28 wide, so they are scaled in each
        // frame.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawDots(painter);
        break;
    case ParticleBackdrop::Starfield:
        drawStarfield(painter, palette);
        break;
    case ParticleBackdrop::FlowingRibbons:
        drawRibbons(painter, palette);
        break;
    }
    // Drawn last, so that the rings lie over the particles of every effect.
    drawPulses(painter, palette[2]);
}

void ParticleBackdropPrivate::drawDots(QPainter &painter) const
{
    const double w = backdrop->width();
    const double h = backdrop->height();
    const double t = simulationTime;
    for (std::size_t i = 0; i < fieldParticles.size(); ++i) {
        const FieldParticle &dot = fieldParticles[i];
        const double s = dot.weight;
        // Dots rise by 0.008 to 0.022 of the height per simulated second, heavier ones faster:
        // weight 1 needs about 45 seconds for the full height, weight 0 needs 125.
        const double y = fract(dot.y - (0.014 * s + 0.008) * t) * h;
        const double x = fract(dot.x + 0.025 * std::sin(0.18 * t + kTwoPi * dot.phase)) * w;
        const QPointF centre = displaced(QPointF(x, y));
        const double radius = 10 * s + 4;
        // Fades a dot out near the border so that its wrap to the opposite side is not seen. With
        // radius 9, a centre 9 pixels from the edge gives 0.5; one pushed outside gives a negative
        // value, which is clamped to 0.
        const double edge
            = std::min({ centre.x(), w - centre.x(), centre.y(), h - centre.y() }) / (2 * radius);
        const QPixmap &sprite = dotSprites[i % 3];
        if (sprite.isNull())
            continue;
        painter.setOpacity((0.55 * s + 0.45) * std::clamp(edge, 0.0, 1.0));
        painter.drawPixmap(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), sprite,
            QRectF(sprite.rect()));
    }
    // Later drawing with the same painter, such as the ripple rings, must not inherit the last
    // dot's opacity.
    painter.setOpacity(1);
}

void ParticleBackdropPrivate::drawStarfield(QPainter &painter, const std::array<QColor, 3> &palette) const
{
    const double w = backdrop->width();
    const double h = backdrop->height();
    const double t = simulationTime;
    const QPointF centre(0.5 * w, 0.48 * h);
    const QRect visibleArea(QPoint(-8, -8), QPoint(int(w) + 7, int(h) + 7));
    for (std::size_t i = 0; i < fieldParticles.size(); ++i) {
        const FieldParticle &star = fieldParticles[i];
        const double s = star.weight;
        // Position in the star's cycle, from 0 when far to 1 when near. A cycle lasts between
        // about 11 and 18 simulated seconds, and the phase keeps the stars from starting together.
        const double f = fract((0.035 * s + 0.055) * t + star.phase);
        const double depth = 1 - 0.88 * f;
        const QPointF spread((star.x - 0.5) * w * 1.5, (star.y - 0.5) * h * 1.5);
        // Perspective by division: depth shrinks from 1 to 0.12, so the factor grows from 0.32 to
        // about 2.67 and stars speed up as they leave the centre. At f = 0.5 the depth is 0.56 and
        // the factor 0.57.
        const QPointF head = displaced(centre + spread * (0.32 / depth));
        if (!visibleArea.contains(head.toPoint()))
            continue;
        // The tail is the same star slightly deeper. The limit of 1 keeps a newborn star's tail
        // from starting beyond the far end.
        const double tailDepth = std::min(depth + 0.025, 1.0);
        const QPointF tail = displaced(centre + spread * (0.32 / tailDepth));
        // Fades in over the first 8 percent of the cycle and out over the last 12, which hides the
        // jump from near back to far. At f = 0.04 the result is 0.276 * 0.5, about 0.14.
        const double brightness = (0.65 * f + 0.25) * std::min((1 - f) / 0.12, std::min(f / 0.08, 1.0));
        const QColor &color = palette[i % 3];
        painter.setPen(QPen(QBrush(withAlpha(color, 0.45 * brightness)), f + 0.7, Qt::SolidLine, Qt::RoundCap,
            Qt::BevelJoin));
        painter.drawLine(tail, head);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(color, brightness));
        const double radius = 1.5 * f + 0.6;
        painter.drawEllipse(head, radius, radius);
    }
}

// A point on a tilted ellipse around (0.76 w, 0.4 h), with a wave of two periods per turn added
// across it. Theta and theta + 2 pi give the same point, so the ribbon closes. Lane shifts the
// point sideways by up to 19 and 14 pixels; lane 0 is the line itself. The tilt is -0.36, -0.2 and
// -0.04 radians for bands 0 to 2.
QPointF ParticleBackdropPrivate::ribbonPoint(int band, double theta, double lane) const
{
    const double w = backdrop->width();
    const double h = backdrop->height();
    const double a = 0.16 * band - 0.36;
    const double rx = (0.38 * w + 19 * lane) * std::cos(theta);
    const double u = std::sin(2 * theta + 0.22 * simulationTime + 1.8 * band) * 0.045 * h
        + (0.23 * h + 14 * lane) * std::sin(theta);
    return displaced(
        QPointF(0.76 * w + rx * std::cos(a) - u * std::sin(a), 0.4 * h + rx * std::sin(a) + u * std::cos(a)));
}

void ParticleBackdropPrivate::drawRibbons(QPainter &painter, const std::array<QColor, 3> &palette) const
{
    const double w = backdrop->width();
    const double h = backdrop->height();
    const double t = simulationTime;

    // Dust drifts on its own, untouched by pointer and ripples.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(palette[1], 0.18));
    for (const DustMote &mote : dustMotes) {
        // Motes leave at the right edge and re-enter at the left. The sum stays non-negative
        // because simulated time does, so std::fmod is enough here.
        const double x = std::fmod(t * mote.speed + mote.x * w, w);
        const double y = mote.y * h;
        painter.drawEllipse(QRectF(x - 1.1, y - 1.1, 2.2, 2.2));
    }

    std::array<QPointF, 141> curve;
    std::array<QLineF, 140> segments;
    std::array<QPointF, 6> comet;
    for (int band = 0; band < 3; ++band) {
        const QColor &color = palette[band];
        // 140 steps need 141 points; the last one lies at 2 pi and meets the first to close the
        // loop.
        for (int k = 0; k <= 140; ++k)
            curve[k] = ribbonPoint(band, kTwoPi * k / 140, 0);
        for (int k = 0; k < 140; ++k)
            segments[k] = QLineF(curve[k], curve[k + 1]);
        painter.setBrush(Qt::NoBrush);
        // Wide, faint strokes look the same without antialiasing and cost far less.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QBrush(withAlpha(color, 0.025)), 18, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        painter.drawPolyline(curve.data(), int(curve.size()));
        painter.setPen(QPen(QBrush(withAlpha(color, 0.08)), 5, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        painter.drawPolyline(curve.data(), int(curve.size()));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QBrush(withAlpha(color, 0.38)), 0.8, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        painter.drawLines(segments.data(), int(segments.size()));
        painter.setPen(Qt::NoPen);

        const double bandSpeed = 0.09 + 0.025 * band;
        for (const Particle &particle : ribbonParticles[band]) {
            painter.setBrush(withAlpha(color, particle.alpha));
            // Particles travel along the same formula as the line, so they follow its waves and
            // displacements. Band 0 moves at 0.09 radians per simulated second, about 70 seconds
            // per lap.
            const QPointF centre = ribbonPoint(band, bandSpeed * t + particle.phase, particle.lane);
            painter.drawEllipse(centre, particle.radius, particle.radius);
        }

        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < 6; ++i) {
            const double head = kTwoPi * i / 6 + (0.22 + 0.035 * band) * t + band;
            // Each comet is four slices of five steps, drawn from the tail to the head so that the
            // brighter, wider slices end up on top. Slice q ends where slice q + 1 begins, so
            // there are no gaps; the whole comet spans 20 * 0.009 = 0.18 radians.
            for (int q = 3; q >= 0; --q) {
                for (int n = 0; n < 6; ++n)
                    comet[n] = ribbonPoint(band, head - (5 * q + n) * 0.009, 0);
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.setPen(
                    QPen(QBrush(withAlpha(color, 0.07)), 8 - q, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
                painter.drawPolyline(comet.data(), int(comet.size()));
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setPen(QPen(QBrush(withAlpha(color, 0.95 - 0.22 * q)), 2.6 - 0.5 * q, Qt::SolidLine,
                    Qt::RoundCap, Qt::BevelJoin));
                painter.drawPolyline(comet.data(), int(comet.size()));
            }
        }
    }
    painter.setBrush(Qt::NoBrush);
}

void ParticleBackdropPrivate::drawPulses(QPainter &painter, const QColor &color) const
{
    painter.setBrush(Qt::NoBrush);
    std::array<QLineF, 192> ring;
    for (const Ripple &ripple : ripples) {
        const double age = simulationTime - ripple.startTime;
        const double fade = 1 - age / kRippleLifetime;
        // Squaring the fade dims the ring quickly at first: the alpha starts at 0.35 and is about
        // 0.09 at half the lifetime.
        painter.setPen(QPen(QBrush(withAlpha(color, std::min(1.0, 0.35 * fade * fade))), 1, Qt::SolidLine,
            Qt::FlatCap, Qt::BevelJoin));
        const QPointF centre(ripple.x, ripple.y);
        const double radius = 280 * age;
        // Scales the prepared unit circle, so no sines are computed per frame. The ring itself is
        // not passed through displaced() and stays a true circle.
        for (int k = 0; k < 192; ++k)
            ring[k] = QLineF(centre + radius * unitCircle[k], centre + radius * unitCircle[k + 1]);
        painter.drawLines(ring.data(), int(ring.size()));
    }
}

} // namespace velora::layout
