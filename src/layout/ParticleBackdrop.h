#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QMargins>
#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::layout {

class ParticleBackdropPrivate;

/*!
    A decorative, animated background for hero areas and splash content: flowing ribbons, floating
    dots or a starfield in colours derived from the accent colour, optionally over an opaque
    background with a soft glow and faded out towards its edges.

    When interactive, particles swirl around the pointer and a left click sends out a ripple ring that
    pushes them aside. The backdrop animates only while it can be seen (shown, not minimised, not
    clipped away by its ancestors), enabled, not in the HighContrast theme, allowed continuous motion
    by the motion policy and, unless pauseWhenInactive is false, while the application is active.

    Every picture is a function of the settings and the simulated time, so two backdrops with equal
    settings at the same time look the same. Another renderer can take over the painting through
    ParticleBackdropRenderAccess.
*/
class VELORA_EXPORT ParticleBackdrop : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The drawing. Default FlowingRibbons; switching starts a fresh simulation.
    Q_PROPERTY(Effect effect READ effect WRITE setEffect NOTIFY effectChanged)
    /// The backdrop's own permission to animate. Default true.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)
    /// True while the frame timer runs.
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)
    /// Lets a GPU renderer claim the backdrop; it changes nothing else here. Default false.
    Q_PROPERTY(bool gpuAccelerationEnabled READ isGpuAccelerationEnabled WRITE setGpuAccelerationEnabled
            NOTIFY gpuAccelerationEnabledChanged)
    /// Simulated seconds per real second, 0..4; 0 stops the animation. Default 1.
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    /// Number of particles, 0..960. Default 240.
    Q_PROPERTY(int particleCount READ particleCount WRITE setParticleCount NOTIFY particleCountChanged)
    /// Frames per second, 1..60. Default 30.
    Q_PROPERTY(int maximumFrameRate READ maximumFrameRate WRITE setMaximumFrameRate NOTIFY
            maximumFrameRateChanged)
    /// Pointer swirl and click ripples; also turns mouse tracking on or off. Default false.
    Q_PROPERTY(bool interactive READ isInteractive WRITE setInteractive NOTIFY interactiveChanged)
    /// Stop while the application is not active. Default true.
    Q_PROPERTY(bool pauseWhenInactive READ isPauseWhenInactive WRITE setPauseWhenInactive NOTIFY
            pauseWhenInactiveChanged)
    /// Transparent draws over what lies beneath; Solid paints the background colour with a glow.
    Q_PROPERTY(BackgroundMode backgroundMode READ backgroundMode WRITE setBackgroundMode NOTIFY
            backgroundModeChanged)
    /// Width of the soft fade at each edge in pixels, each at least 0. Default none.
    Q_PROPERTY(QMarginsF fadeMargins READ fadeMargins WRITE setFadeMargins NOTIFY fadeMarginsChanged)

public:
    enum Effect : int {
        FlowingRibbons = 0,
        FloatingDots = 1,
        Starfield = 2,
    };
    Q_ENUM(Effect)

    enum BackgroundMode : int {
        Transparent = 0,
        Solid = 1,
    };
    Q_ENUM(BackgroundMode)

    explicit ParticleBackdrop(QWidget *parent = nullptr);
    ~ParticleBackdrop() override;

    Effect effect() const;
    /// Values outside the enumeration are ignored.
    void setEffect(Effect effect);

    bool isAnimationEnabled() const;
    void setAnimationEnabled(bool enabled);

    bool isAnimating() const;

    bool isGpuAccelerationEnabled() const;
    void setGpuAccelerationEnabled(bool enabled);

    double speed() const;
    /// Clamped to 0..4; non-finite values are ignored.
    void setSpeed(double speed);

    int particleCount() const;
    void setParticleCount(int count);

    int maximumFrameRate() const;
    void setMaximumFrameRate(int framesPerSecond);

    bool isInteractive() const;
    void setInteractive(bool interactive);

    bool isPauseWhenInactive() const;
    void setPauseWhenInactive(bool pause);

    BackgroundMode backgroundMode() const;
    /// Values outside the enumeration are ignored.
    void setBackgroundMode(BackgroundMode mode);

    QMarginsF fadeMargins() const;
    /// Negative sides become 0; margins with a non-finite side are ignored.
    void setFadeMargins(const QMarginsF &margins);

    /*!
        Sends out a ripple ring from \a position (widget coordinates), also when the backdrop is not
        interactive. At most three ripples live at once; the oldest gives way. Ignored while the
        backdrop may not animate for reasons other than visibility (speed 0, disabled, HighContrast,
        motion policy) and for non-finite positions.
    */
    Q_INVOKABLE void triggerRipple(const QPointF &position);

    void onThemeUpdated() override;

Q_SIGNALS:
    void effectChanged(velora::layout::ParticleBackdrop::Effect effect);
    void animationEnabledChanged(bool enabled);
    void animatingChanged(bool animating);
    void gpuAccelerationEnabledChanged(bool enabled);
    void speedChanged(double speed);
    void particleCountChanged(int count);
    void maximumFrameRateChanged(int framesPerSecond);
    void interactiveChanged(bool interactive);
    void pauseWhenInactiveChanged(bool pause);
    void backgroundModeChanged(velora::layout::ParticleBackdrop::BackgroundMode mode);
    void fadeMarginsChanged(const QMarginsF &margins);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(ParticleBackdrop)
    friend class ParticleBackdropPrivate;
    std::unique_ptr<ParticleBackdropPrivate> const d_ptr;
};

} // namespace velora::layout
