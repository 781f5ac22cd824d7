/*
 * Paints a circular progress arc and drives its spin. The state setters store their value in the
 * private object and call afterStateChange, which settles the timer, repaints and tells assistive
 * technology before the setter emits its signal. shouldAnimate holds the whole condition for
 * spinning; while it is true, ticks advance an angle that paintEvent uses for the indeterminate
 * arc. A determinate arc takes its length from progressRatio instead. Theme colours are cached, so
 * a theme change has to refresh them before the repaint.
 */
#include "status_info/ProgressRing.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "core/MotionPolicy.h"
#include "core/ScreenExtent_p.h"
#include "core/ValueAccessibleAdapter_p.h"
#include "status_info/ProgressAccessibility_p.h"
#include "status_info/ProgressRing_p.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimerEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace velora::status_info {

using accessibility::detail::notifyValueAccessibilityState;
using accessibility::detail::notifyValueAccessibilityText;
using accessibility::detail::notifyValueAccessibilityValue;

namespace {

// The step in timerEvent contains this interval as 5760, which is 16 ms times 360 degrees, so the
// two have to change together.
constexpr int kTickMs = 16;
// QPainter::drawArc counts in sixteenths of a degree and sweeps clockwise for negative spans.
constexpr int kIndeterminateSpan = -105 * 16;

} // namespace

ProgressRingPrivate::ProgressRingPrivate(ProgressRing *owner)
    : q(owner)
{ }

// Centres the largest square that fits and insets it by half the stroke, because the pen straddles
// the outline. In a 40 x 32 widget with a stroke of 3 the square is 32 wide, the rectangle starts
// at (5.5, 1.5) and measures 29 a side, so the painted ring reaches exactly from x 4 to 36.
QRectF ProgressRingPrivate::ringRect(double stroke) const
{
    const double side = std::min(q->width(), q->height());
    return { (q->width() - side) / 2.0 + stroke / 2.0, (q->height() - side) / 2.0 + stroke / 2.0,
        side - stroke, side - stroke };
}

// The order decides which colour wins: a disabled ring shows the disabled colour even while paused
// or in error.
QColor ProgressRingPrivate::indicatorColor() const
{
    if (!q->isEnabled())
        return disabledColor;
    if (status == ProgressRing::Paused)
        return pausedColor;
    if (status == ProgressRing::Error)
        return errorColor;
    return accentColor;
}

void ProgressRingPrivate::updateThemeColors()
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    accentColor = colors.accentDefault;
    pausedColor = colors.systemCaution;
    errorColor = colors.systemCritical;
    disabledColor = colors.accentDisabled;
    trackColor = q->effectiveThemeUsesDarkAppearance() ? colors.strokeSurface : colors.strokeSecondary;
    // Keeps a faint theme stroke visible as a full circle: an alpha of 20 is raised to 64, one of
    // 90 stays.
    if (trackColor.alpha() < 64)
        trackColor.setAlpha(64);
}

// isVisible is false before the first show, so setters called during setup never start the timer;
// showEvent asks again.
bool ProgressRingPrivate::shouldAnimate() const
{
    return active && MotionPolicy::instance().shouldAnimate(animationEnabled, MotionPolicy::Continuous)
        && indeterminate && status == ProgressRing::Running && q->isEnabled() && q->isVisible();
}

void ProgressRingPrivate::updateAnimationState()
{
    const bool animate = shouldAnimate();
    if (animate && !timer.isActive()) {
        // Read only when the timer starts, so a running spin keeps its pace until it stops and
        // starts again. The floor of 1 keeps the divisor in timerEvent above zero. A normal
        // duration of 250 gives a cycle of 1000 ms and a step of 5.76 degrees per tick.
        cycleMs = std::max(1, 4 * q->themeAnimation().normal);
        // The events go to the widget, not to this object, which is why ProgressRing::timerEvent
        // compares timer ids.
        timer.start(kTickMs, Qt::CoarseTimer, q);
    } else if (!animate && timer.isActive()) {
        timer.stop();
    }
}

void ProgressRingPrivate::onMotionModeChanged()
{
    const bool wasActive = timer.isActive();
    updateAnimationState();
    q->update();
    // A mode change need not affect this ring, for example a determinate one, so the state change
    // is sent only if the timer really started or stopped.
    if (wasActive != timer.isActive())
        notifyValueAccessibilityState(q, detail::progressStateFlags(true, false));
}

void ProgressRingPrivate::afterStateChange(const QAccessible::State &changed)
{
    // The timer is settled first, so a listener that asks isAnimationRunning during the
    // notification gets the new answer.
    updateAnimationState();
    q->update();
    notifyValueAccessibilityState(q, changed);
}

ProgressRing::ProgressRing(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<ProgressRingPrivate>(this))
{
    detail::ensureProgressAccessibilityFactory();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The cached colours are invalid until this first fill.
    d_ptr->updateThemeColors();
    // The policy object is shared; passing this as context ties the connection to the lifetime of
    // the ring.
    connect(&MotionPolicy::instance(), &MotionPolicy::modeChanged, this,
        [this] { d_ptr->onMotionModeChanged(); });
}

ProgressRing::~ProgressRing()
{
    d_ptr->timer.stop();
}

bool ProgressRing::isActive() const
{
    return d_ptr->active;
}

void ProgressRing::setIsActive(bool active)
{
    if (d_ptr->active == active)
        return;
    d_ptr->active = active;
    d_ptr->afterStateChange(detail::progressStateFlags(true, true));
    notifyValueAccessibilityText(this, QAccessible::DescriptionChanged);
    // Emitted last, as in the other setters, so that nothing here touches the ring after a slot
    // has deleted it.
    Q_EMIT isActiveChanged(active);
}

bool ProgressRing::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void ProgressRing::setAnimationEnabled(bool enabled)
{
    if (d_ptr->animationEnabled == enabled)
        return;
    d_ptr->animationEnabled = enabled;
    // Other stops, such as pausing or hiding, keep the angle, and the spin resumes from there.
    if (!enabled)
        d_ptr->angle = 0.0;
    d_ptr->afterStateChange(detail::progressStateFlags(true, false));
    Q_EMIT animationEnabledChanged(enabled);
}

bool ProgressRing::isIndeterminate() const
{
    return d_ptr->indeterminate;
}

void ProgressRing::setIsIndeterminate(bool indeterminate)
{
    if (d_ptr->indeterminate == indeterminate)
        return;
    d_ptr->indeterminate = indeterminate;
    d_ptr->afterStateChange(detail::progressStateFlags(true, true));
    // An empty variant stands for having no value while indeterminate; the stored value survives
    // and is sent again on the way back.
    notifyValueAccessibilityValue(this, indeterminate ? QVariant() : QVariant(d_ptr->value));
    notifyValueAccessibilityText(this, QAccessible::DescriptionChanged);
    Q_EMIT isIndeterminateChanged(indeterminate);
}

int ProgressRing::minimum() const
{
    return d_ptr->minimum;
}

int ProgressRing::maximum() const
{
    return d_ptr->maximum;
}

int ProgressRing::value() const
{
    return d_ptr->value;
}

// A minimum at or above the maximum pushes the maximum up: 150 on a range of 0 to 100 gives 150 to
// 151, and the value moves to 150.
void ProgressRing::setMinimum(int minimum)
{
    setRange(minimum, d_ptr->maximum);
}

void ProgressRing::setMaximum(int maximum)
{
    setRange(d_ptr->minimum, maximum);
}

void ProgressRing::setRange(int minimum, int maximum)
{
    if (minimum >= maximum) {
        // Worked out in 64 bits: minimum + 1 and maximum - 1 may both leave the int range.
        if (minimum < INT_MAX)
            maximum = minimum + 1;
        else if (qint64(maximum) - 1 >= qint64(INT_MIN))
            minimum = maximum - 1;
        else
            minimum = INT_MAX - 1, maximum = INT_MAX;
    }
    const int oldMinimum = d_ptr->minimum;
    const int oldMaximum = d_ptr->maximum;
    const int oldValue = d_ptr->value;
    d_ptr->minimum = minimum;
    d_ptr->maximum = maximum;
    // The repair above guarantees minimum < maximum, which std::clamp relies on. Narrowing the
    // range can move the value: 80 becomes 50 when the range shrinks to 0 to 50, and valueChanged
    // follows.
    d_ptr->value = std::clamp(d_ptr->value, minimum, maximum);
    if (oldMinimum == d_ptr->minimum && oldMaximum == d_ptr->maximum && oldValue == d_ptr->value)
        return;
    update();
    notifyValueAccessibilityValue(this, d_ptr->value);
    // A slot may delete the ring, so the guard is tested before the members are read again. All
    // three new values are stored before the first signal, so no slot sees a half-changed range.
    QPointer<ProgressRing> guard(this);
    if (oldMinimum != d_ptr->minimum)
        Q_EMIT minimumChanged(d_ptr->minimum);
    if (guard && oldMaximum != d_ptr->maximum)
        Q_EMIT maximumChanged(d_ptr->maximum);
    if (guard && oldValue != d_ptr->value)
        Q_EMIT valueChanged(d_ptr->value);
}

void ProgressRing::setValue(int value)
{
    // Clamped before the comparison, so asking for 150 twice with a maximum of 100 changes and
    // signals at most once.
    value = std::clamp(value, d_ptr->minimum, d_ptr->maximum);
    if (value == d_ptr->value)
        return;
    d_ptr->value = value;
    update();
    notifyValueAccessibilityValue(this, value);
    Q_EMIT valueChanged(value);
}

ProgressRing::ProgressRingSize ProgressRing::ringSize() const
{
    return d_ptr->ringSize;
}

void ProgressRing::setRingSize(ProgressRingSize size)
{
    if (d_ptr->ringSize == size)
        return;
    d_ptr->ringSize = size;
    // With a Fixed size policy, the ring gets its new diameter from a layout only once the layout
    // asks sizeHint again.
    updateGeometry();
    update();
    Q_EMIT ringSizeChanged(size);
}

double ProgressRing::strokeWidth() const
{
    return d_ptr->strokeWidth;
}

void ProgressRing::setStrokeWidth(double width)
{
    if (!std::isfinite(width) || width <= 0.0)
        return;
    width = std::min(width, double(velora::detail::kMaximumExtent));
    // Compared after bounding, so repeating an oversized width counts as no change; 3.0005 on a
    // width of 3 is dropped too.
    if (std::abs(width - d_ptr->strokeWidth) < 0.001)
        return;
    d_ptr->strokeWidth = width;
    update();
    Q_EMIT strokeWidthChanged(width);
}

ProgressRing::ProgressRingStatus ProgressRing::status() const
{
    return d_ptr->status;
}

void ProgressRing::setStatus(ProgressRingStatus status)
{
    // Checked before storing, because an unknown status would paint in the accent colour yet never
    // spin.
    if (!velora::detail::acceptEnumValue(status, velora::logging::layoutCategory()))
        return;
    if (d_ptr->status == status)
        return;
    d_ptr->status = status;
    d_ptr->afterStateChange(detail::progressStateFlags(true, true));
    notifyValueAccessibilityText(this, QAccessible::DescriptionChanged);
    Q_EMIT statusChanged(status);
}

bool ProgressRing::backgroundVisible() const
{
    return d_ptr->backgroundVisible;
}

bool ProgressRing::isBackgroundVisible() const
{
    return d_ptr->backgroundVisible;
}

void ProgressRing::setBackgroundVisible(bool visible)
{
    if (d_ptr->backgroundVisible == visible)
        return;
    d_ptr->backgroundVisible = visible;
    update();
    Q_EMIT backgroundVisibleChanged(visible);
}

double ProgressRing::progressRatio() const
{
    // In 64 bits: both differences overflow int on wide ranges such as -2e9 .. 2e9.
    const qint64 span = qint64(d_ptr->maximum) - d_ptr->minimum;
    if (span <= 0)
        return 0.0;
    // The offset from the minimum counts, not the bare value: 0 in a range of -50 to 150 gives 50
    // / 200, or 0.25.
    return std::clamp(double(qint64(d_ptr->value) - d_ptr->minimum) / double(span), 0.0, 1.0);
}

bool ProgressRing::isAnimationRunning() const
{
    return d_ptr->timer.isActive();
}

int ProgressRing::diameterForSize() const
{
    switch (d_ptr->ringSize) {
    case Small:
        return 16;
    case Large:
        return 64;
    case Medium:
    default:
        return 32;
    }
}

QSize ProgressRing::sizeHint() const
{
    const int side = diameterForSize();
    return { side, side };
}

QSize ProgressRing::minimumSizeHint() const
{
    return sizeHint();
}

void ProgressRing::onThemeUpdated()
{
    d_ptr->updateThemeColors();
    update();
}

void ProgressRing::timerEvent(QTimerEvent *event)
{
    // Timers other than the spin timer belong to the base class.
    if (event->timerId() != d_ptr->timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Asked again on each tick, so a condition that lapsed without a call to updateAnimationState
    // still ends the spin.
    if (!d_ptr->shouldAnimate()) {
        d_ptr->timer.stop();
        return;
    }
    // One turn per cycle at the nominal tick rate; a real division, as in the bar.
    d_ptr->angle = std::fmod(d_ptr->angle + 5760.0 / d_ptr->cycleMs, 360.0);
    update();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    const double side = std::min(width(), height());
    if (side <= 0.0)
        return;
    // Limits the pen so that a tiny ring keeps some area: a side of 2 with a stroke of 3 paints
    // with 1. A side of 1 leaves a zero-width rectangle and returns below.
    const double stroke = std::min(d_ptr->strokeWidth, std::max(side - 1.0, 1.0));
    const QRectF rect = d_ptr->ringRect(stroke);
    if (rect.width() <= 0.0)
        return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen pen(d_ptr->trackColor, stroke);
    pen.setCapStyle(Qt::RoundCap);
    if (d_ptr->backgroundVisible) {
        painter.setPen(pen);
        painter.drawArc(rect, 0, 360 * 16);
    }
    if (!d_ptr->active)
        return;

    pen.setColor(d_ptr->indicatorColor());
    painter.setPen(pen);
    if (d_ptr->indeterminate) {
        // Qt measures angles counterclockwise from 3 o'clock, so 90 is the top and subtracting
        // turns clockwise: an angle of 30 starts the arc at 60 degrees, passed as 960.
        painter.drawArc(rect, int((90.0 - d_ptr->angle) * 16.0), kIndeterminateSpan);
        return;
    }
    // A ratio of 0.25 gives -1440, a quarter turn from 12 to 3 o'clock. Ratios below 1/5760
    // truncate to 0 and draw no arc.
    const int span = int(progressRatio() * -360.0 * 16.0);
    if (span == 0)
        return;
    painter.drawArc(rect, 90 * 16, span);
}

void ProgressRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d_ptr->updateAnimationState();
}

void ProgressRing::hideEvent(QHideEvent *event)
{
    // Stops without asking shouldAnimate, since a minimised window can receive a hide event while
    // isVisible still returns true.
    d_ptr->timer.stop();
    QWidget::hideEvent(event);
}

void ProgressRing::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt also sends this when a parent is enabled or disabled; both the colour and the spin depend
    // on it.
    if (event->type() == QEvent::EnabledChange) {
        d_ptr->updateAnimationState();
        update();
        notifyValueAccessibilityState(this, detail::progressStateFlags(true, true, true));
    }
}

} // namespace velora::status_info
