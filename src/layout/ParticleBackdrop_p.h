#pragma once

#include "layout/ParticleBackdrop.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <array>
#include <functional>
#include <vector>

namespace velora::layout {

class ParticleBackdropPrivate
{
public:
    /// A particle riding one ribbon band.
    struct Particle
    {
        double phase = 0; // radians along the band
        double lane = 0; // -1..1 across the band
        double radius = 0; // px
        double alpha = 0;
    };

    /// A dot or star: position, phase and weight, each 0..1.
    struct FieldParticle
    {
        double x = 0;
        double y = 0;
        double phase = 0;
        double weight = 0;
    };

    struct Ripple
    {
        double x = 0;
        double y = 0;
        double startTime = 0;
    };

    struct DustMote
    {
        double x = 0;
        double y = 0;
        double speed = 0; // px per simulated second
    };

    static constexpr int kMaxParticles = 960;
    static constexpr int kMaxRipples = 3;
    static constexpr double kRippleLifetime = 1.6;
    static constexpr double kMaxFrameDelta = 0.1;

    explicit ParticleBackdropPrivate(ParticleBackdrop *q);

    static ParticleBackdropPrivate *get(ParticleBackdrop *backdrop) { return backdrop->d_ptr.get(); }
    static const ParticleBackdropPrivate *get(const ParticleBackdrop *backdrop)
    {
        return backdrop->d_ptr.get();
    }

    /// fract(sin(127.1 n + 311.7) * 43758.5453): the only source of particle variety.
    static double hash01(int n);

    void reseedParticles();
    void buildFixedTables();

    bool shouldAnimate() const;
    void updateAnimationState();
    void scheduleVisibility();
    void watchAncestors();
    void unwatchAncestors();
    /// Shown, not minimised and not clipped away by its ancestors up to its window.
    bool isInViewport() const;
    void tick();

    bool isClaimed() const;
    void endClaim();

    void invalidateCaches();
    void ensureCache(
        const QColor &background, const std::array<QColor, 3> &palette, bool dark, bool isolated);
    std::array<QColor, 3> palette(bool dark) const;
    void paint(QPainter &painter, bool isolated);
    void paintFadeMasks(QPainter &painter) const;

    // Effects.
    void draw(QPainter &painter, const std::array<QColor, 3> &palette) const;
    void drawDots(QPainter &painter) const;
    void drawStarfield(QPainter &painter, const std::array<QColor, 3> &palette) const;
    void drawRibbons(QPainter &painter, const std::array<QColor, 3> &palette) const;
    void drawPulses(QPainter &painter, const QColor &color) const;
    /// Pointer swirl, then the push of every ripple.
    QPointF displaced(QPointF point) const;
    QPointF ribbonPoint(int band, double theta, double lane) const;

    ParticleBackdrop *const backdrop;
    QTimer frameTimer;
    QElapsedTimer frameClock;
    bool animationEnabled = true;
    bool interactive = false;
    bool pauseWhenInactive = true;
    bool gpuAccelerationEnabled = false;
    bool pointerInside = false;
    bool visibilityCheckScheduled = false;
    double speed = 1.0;
    int particleCount = 240;
    int maximumFrameRate = 30;
    ParticleBackdrop::Effect effect = ParticleBackdrop::FlowingRibbons;
    ParticleBackdrop::BackgroundMode backgroundMode = ParticleBackdrop::Transparent;
    QMarginsF fadeMargins;
    double simulationTime = 0;
    double hoverAmount = 0;
    QPointF pointerPosition;
    std::array<std::vector<Particle>, 3> ribbonParticles;
    std::vector<FieldParticle> fieldParticles;
    std::array<DustMote, 72> dustMotes {};
    std::array<QPointF, 193> unitCircle {};
    std::vector<Ripple> ripples;
    std::vector<QPointer<QObject>> watchedAncestors;

    QPixmap backgroundCache;
    std::array<QPixmap, 4> fadeMasks; // left, top, right, bottom
    std::array<QPixmap, 3> dotSprites;
    QImage fadeLayer;
    QSize cachePixelSize { -1, -1 };
    double cacheDevicePixelRatio = 0;
    bool cacheIsolated = false;

    quint64 revision = 1;

    QPointer<QObject> claimOwner;
    std::function<void()> claimCallback;
    QMetaObject::Connection claimConnection;
};

namespace detail {

/*!
    Puts the backdrop's simulation clock at \a seconds and repaints, as if that much simulated time had
    passed; for pictures at fixed times (tests, benchmarks). Non-finite or negative times are ignored.
*/
void setParticleBackdropSimulationTime(ParticleBackdrop *backdrop, double seconds);

} // namespace detail
} // namespace velora::layout
