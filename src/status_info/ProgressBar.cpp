/*
 * Implements a progress bar that paints either a fill in proportion to its value or, when
 * indeterminate, a segment sweeping across the band. Setters drop requests that change nothing;
 * the others store the new value, schedule a repaint, tell accessibility where it is concerned,
 * and emit their signal last. The timer advances a phase between 0 and 1, which painting turns
 * into the segment's position. Whether the timer may run depends on several conditions at once, so
 * a change to one of them has to lead to a new check of them all.
 */
#include "status_info/ProgressBar.h"

#include "core/LayoutDirection_p.h"
#include "core/MotionPolicy.h"
#include "core/ScreenExtent_p.h"
#include "core/ValueAccessibleAdapter_p.h"
#include "status_info/ProgressAccessibility_p.h"
#include "status_info/ProgressBar_p.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimerEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace velora::status_info {

using accessibility::detail::notifyValueAccessibilityState;
using accessibility::detail::notifyValueAccessibilityText;
using accessibility::detail::notifyValueAccessibilityValue;

namespace {

constexpr int kTickMs = 16;
// Differences below this count as no change. The comparison is with the stored value, so small
// steps add up: from 0.5, setValue(0.5004) is dropped, but setValue(0.5012) is taken.
constexpr double kThreshold = 0.001;

bool movedBy(double a, double b)
{
    return std::abs(a - b) >= kThreshold;
}

} // namespace

ProgressBarPrivate::ProgressBarPrivate(ProgressBar *owner)
    : q(owner)
{ }

// Centres the band in the widget: a bar width of 100 in a widget 300 wide starts at x = 100. In a
// widget 20 high the band's top is (20 - 32) / 2 = -6, which still puts the track's centre at 10,
// the middle of the widget.
QRectF ProgressBarPrivate::barRect() const
{
    const double width = std::max(0, q->width());
    const double height = q->height();
    const double bandWidth = std::min(width, double(barWidth));
    const double bandHeight = std::max(32.0, trackThickness);
    return { (width - bandWidth) / 2.0, (height - bandHeight) / 2.0, bandWidth, bandHeight };
}

// The order is the precedence: disabled hides an error, and an error hides a pause, just as the
// accessible description puts error before paused.
QColor ProgressBarPrivate::indicatorColor() const
{
    if (!q->isEnabled())
        return disabledColor;
    if (error)
        return errorColor;
    if (paused)
        return pausedColor;
    return accentColor;
}

void ProgressBarPrivate::updateThemeColors()
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    accentColor = colors.accentDefault;
    pausedColor = colors.systemCaution;
    errorColor = colors.systemCritical;
    disabledColor = colors.accentDisabled;
    railColor = colors.strokeStrong;
    // The rail is a line one pixel high, so a faint theme stroke is raised to a minimum opacity,
    // higher on dark themes. A stroke already more opaque keeps its alpha.
    const int minimumAlpha = q->effectiveThemeUsesDarkAppearance() ? 138 : 112;
    if (railColor.alpha() < minimumAlpha)
        railColor.setAlpha(minimumAlpha);
}

void ProgressBarPrivate::refreshCycle()
{
    // At least 1, because timerEvent divides by the cycle and a theme may set its duration to 0. A
    // normal duration of 250 ms gives a sweep of 1000 ms.
    cycleMs = std::max(1, 4 * q->themeAnimation().normal);
}

bool ProgressBarPrivate::shouldAnimate() const
{
    return MotionPolicy::instance().shouldAnimate(true, MotionPolicy::Continuous) && indeterminate && !paused
        && !error && q->isEnabled() && q->isVisible();
}

// Leaves out visibility and the motion policy, unlike shouldAnimate. A bar held still by the
// policy is therefore painted at its current phase, whereas a paused, failed or disabled one shows
// a centred segment.
bool ProgressBarPrivate::isRunningState() const
{
    return !paused && !error && q->isEnabled();
}

void ProgressBarPrivate::updateAnimationState()
{
    const bool animate = shouldAnimate();
    // A running timer is left alone, so repeated calls don't delay the next tick. The phase isn't
    // reset, and the sweep resumes where it stopped.
    if (animate && !timer.isActive()) {
        refreshCycle();
        timer.start(kTickMs, Qt::CoarseTimer, q);
    } else if (!animate && timer.isActive()) {
        timer.stop();
    }
}

double ProgressBarPrivate::normalizedValue(double v) const
{
    // std::clamp would let NaN through, and it would then reach painting and the signals.
    // Infinities take this path too, so positive infinity gives the minimum, not the maximum.
    if (!std::isfinite(v))
        return minimum;
    return std::clamp(v, minimum, maximum);
}

void ProgressBarPrivate::onMotionModeChanged()
{
    const bool wasActive = timer.isActive();
    updateAnimationState();
    q->update();
    // Accessibility hears of it when the timer really started or stopped. Busy isn't flagged,
    // because it doesn't depend on the motion policy.
    if (wasActive != timer.isActive())
        notifyValueAccessibilityState(q, detail::progressStateFlags(true, false));
}

// The flag is a reference to one of this object's own fields and must be written first: the
// animation check and the value sent below both read the fields. Callers have already ruled out an
// unchanged flag, and they emit their own signal afterwards.
void ProgressBarPrivate::applyStateFlag(bool &flag, bool on, bool sendValue)
{
    flag = on;
    updateAnimationState();
    q->update();
    notifyValueAccessibilityState(q, detail::progressStateFlags(true, true));
    if (sendValue)
        notifyValueAccessibilityValue(q, indeterminate ? QVariant() : QVariant(value));
    notifyValueAccessibilityText(q, QAccessible::DescriptionChanged);
}

ProgressBar::ProgressBar(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<ProgressBarPrivate>(this))
{
    detail::ensureProgressAccessibilityFactory();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    d_ptr->updateThemeColors();
    d_ptr->refreshCycle();
    // With the bar as context object, the connection ends when the bar is destroyed. No timer is
    // started in the constructor, as the widget isn't visible yet; showEvent does that.
    connect(&MotionPolicy::instance(), &MotionPolicy::modeChanged, this,
        [this] { d_ptr->onMotionModeChanged(); });
}

ProgressBar::~ProgressBar()
{
    d_ptr->timer.stop();
}

bool ProgressBar::isIndeterminate() const
{
    return d_ptr->indeterminate;
}

void ProgressBar::setIsIndeterminate(bool indeterminate)
{
    if (d_ptr->indeterminate == indeterminate)
        return;
    d_ptr->applyStateFlag(d_ptr->indeterminate, indeterminate, true);
    Q_EMIT isIndeterminateChanged(indeterminate);
}

double ProgressBar::minimum() const
{
    return d_ptr->minimum;
}

double ProgressBar::maximum() const
{
    return d_ptr->maximum;
}

double ProgressBar::value() const
{
    return d_ptr->value;
}

void ProgressBar::setMinimum(double minimum)
{
    // Goes through setRange, where the minimum wins over a conflicting maximum: setMinimum(150) on
    // a range of 0 to 100 gives 150 to 151.
    setRange(minimum, d_ptr->maximum);
}

void ProgressBar::setMaximum(double maximum)
{
    setRange(d_ptr->minimum, maximum);
}

void ProgressBar::setRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    if (minimum >= maximum)
        maximum = minimum + 1.0;
    const double oldMinimum = d_ptr->minimum;
    const double oldMaximum = d_ptr->maximum;
    const double oldValue = d_ptr->value;
    d_ptr->minimum = minimum;
    d_ptr->maximum = maximum;
    // Clamped again once both new ends are in place, since normalizedValue reads them: a value of
    // 80 becomes 50 when the range shrinks to 0 to 50.
    d_ptr->value = d_ptr->normalizedValue(d_ptr->value);
    const bool minimumMoved = movedBy(oldMinimum, d_ptr->minimum);
    const bool maximumMoved = movedBy(oldMaximum, d_ptr->maximum);
    const bool valueMoved = movedBy(oldValue, d_ptr->value);
    if (!minimumMoved && !maximumMoved && !valueMoved)
        return;
    update();
    notifyValueAccessibilityValue(this, d_ptr->value);
    // A slot may delete the bar. The guard is then null, and the remaining signals are skipped
    // instead of reading freed memory.
    QPointer<ProgressBar> guard(this);
    if (minimumMoved)
        Q_EMIT minimumChanged(d_ptr->minimum);
    if (guard && maximumMoved)
        Q_EMIT maximumChanged(d_ptr->maximum);
    if (guard && valueMoved)
        Q_EMIT valueChanged(d_ptr->value);
}

void ProgressBar::setValue(double value)
{
    // Clamped before the comparison, so a bar already at its maximum of 100 ignores setValue(120)
    // and emits nothing.
    const double normalized = d_ptr->normalizedValue(value);
    if (!movedBy(normalized, d_ptr->value))
        return;
    d_ptr->value = normalized;
    update();
    notifyValueAccessibilityValue(this, d_ptr->value);
    Q_EMIT valueChanged(d_ptr->value);
}

bool ProgressBar::showPaused() const
{
    return d_ptr->paused;
}

void ProgressBar::setShowPaused(bool paused)
{
    if (d_ptr->paused == paused)
        return;
    d_ptr->applyStateFlag(d_ptr->paused, paused, false);
    Q_EMIT showPausedChanged(paused);
}

bool ProgressBar::showError() const
{
    return d_ptr->error;
}

void ProgressBar::setShowError(bool error)
{
    if (d_ptr->error == error)
        return;
    d_ptr->applyStateFlag(d_ptr->error, error, false);
    Q_EMIT showErrorChanged(error);
}

int ProgressBar::barWidth() const
{
    return d_ptr->barWidth;
}

void ProgressBar::setBarWidth(int width)
{
    // Capped before the comparison, so a second request for an oversized width counts as
    // unchanged. The size hint depends on this width, hence the updateGeometry call below.
    width = std::min(width, velora::detail::kMaximumExtent);
    if (width <= 0 || width == d_ptr->barWidth)
        return;
    d_ptr->barWidth = width;
    updateGeometry();
    update();
    Q_EMIT barWidthChanged(width);
}

double ProgressBar::trackThickness() const
{
    return d_ptr->trackThickness;
}

void ProgressBar::setTrackThickness(double thickness)
{
    if (!std::isfinite(thickness) || thickness <= 0.0)
        return;
    thickness = std::min(thickness, double(velora::detail::kMaximumExtent));
    if (!movedBy(thickness, d_ptr->trackThickness))
        return;
    d_ptr->trackThickness = thickness;
    update();
    Q_EMIT trackThicknessChanged(thickness);
}

bool ProgressBar::railVisible() const
{
    return d_ptr->railVisible;
}

void ProgressBar::setRailVisible(bool visible)
{
    if (d_ptr->railVisible == visible)
        return;
    d_ptr->railVisible = visible;
    update();
    Q_EMIT railVisibleChanged(visible);
}

double ProgressBar::progressRatio() const
{
    const double span = d_ptr->maximum - d_ptr->minimum;
    // The span can be 0 at magnitudes where adding 1.0 is lost in a double, and infinite when the
    // ends lie near opposite limits of double. Both give 0 here instead of a NaN.
    if (!(span > 0.0) || !std::isfinite(span))
        return 0.0;
    return std::clamp((d_ptr->value - d_ptr->minimum) / span, 0.0, 1.0);
}

QString ProgressBar::progressText() const
{
    // Rounded in double so that values beyond the int range keep every digit; + 0.0 drops a negative zero.
    return QString::number(std::round(d_ptr->value) + 0.0, 'f', 0);
}

bool ProgressBar::isAnimationRunning() const
{
    return d_ptr->timer.isActive();
}

QSize ProgressBar::sizeHint() const
{
    return { d_ptr->barWidth, 32 };
}

QSize ProgressBar::minimumSizeHint() const
{
    return { 16, 32 };
}

void ProgressBar::onThemeUpdated()
{
    d_ptr->updateThemeColors();
    // A running sweep takes up the new duration at its next tick. It doesn't jump, because the
    // phase is a fraction of the cycle and not a time.
    d_ptr->refreshCycle();
    update();
}

void ProgressBar::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != d_ptr->timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // A tick that finds the conditions no longer met stops the timer without moving the phase.
    if (!d_ptr->shouldAnimate()) {
        d_ptr->timer.stop();
        return;
    }
    // A fixed step per tick, in double: an integer step would be 0 for any cycle above 16 ms.
    d_ptr->phase = std::fmod(d_ptr->phase + double(kTickMs) / d_ptr->cycleMs, 1.0);
    update();
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    const QRectF band = d_ptr->barRect();
    const double bw = band.width();
    const double bh = band.height();
    if (bw <= 0.0 || bh <= 0.0)
        return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = std::min(d_ptr->trackThickness, std::max(bh, 1.0));
    const double cy = band.top() + bh / 2.0;
    const double r = t / 2.0;
    const double trackTop = cy - r;

    painter.setPen(Qt::NoPen);
    if (d_ptr->railVisible) {
        painter.setBrush(d_ptr->railColor);
        painter.drawRoundedRect(QRectF(band.left(), cy - 0.5, bw, 1.0), 0.5, 0.5);
    }

    painter.setBrush(d_ptr->indicatorColor());
    // Laid out from the left; right to left the bar fills, and the segment sweeps, from the right.
    const Qt::LayoutDirection direction = layoutDirection();
    if (!d_ptr->indeterminate) {
        const double ratio = std::clamp(progressRatio(), 0.0, 1.0);
        if (ratio <= 0.0)
            return;
        // At least as wide as the track is thick, so that the rounded ends keep their shape: 1 %
        // of a band 200 wide would be 2 pixels, but a track 4 thick draws 4. A ratio of 0 has
        // already returned and draws no dot.
        const double fill = std::min(bw, std::max(ratio * bw, t));
        painter.drawRoundedRect(
            velora::detail::visualRect(direction, band, QRectF(band.left(), trackTop, fill, t)), r, r);
        return;
    }

    // With a band 100 wide and a thin track the segment is 44 wide. Measured from the band's left
    // edge, it starts at -44 for phase 0, at 28 for phase 0.5 and nears 100 towards phase 1. Both
    // ends of the sweep lie outside the band, so the wrap back to 0 isn't seen.
    const double segment = std::max(0.44 * bw, t);
    const double left = d_ptr->isRunningState() ? band.left() - segment + (bw + segment) * d_ptr->phase
                                            : band.left() + (bw - segment) / 2.0;
    painter.save();
    // Cuts off the parts of the segment beyond the band's sides. The extra pixel above and below
    // leaves room for the smoothed edges.
    painter.setClipRect(QRectF(band.left(), trackTop - 1.0, bw, t + 2.0));
    painter.drawRoundedRect(
        velora::detail::visualRect(direction, band, QRectF(left, trackTop, segment, t)), r, r);
    painter.restore();
}

void ProgressBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The widget already counts as visible when this event arrives, so the check can start the
    // timer.
    d_ptr->updateAnimationState();
}

void ProgressBar::hideEvent(QHideEvent *event)
{
    d_ptr->timer.stop();
    QWidget::hideEvent(event);
}

void ProgressBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        d_ptr->updateAnimationState();
        update();
        // Busy and animated are flagged along with disabled, because enabling or disabling an
        // indeterminate bar can change all three.
        notifyValueAccessibilityState(this, detail::progressStateFlags(true, true, true));
    }
}

} // namespace velora::status_info
