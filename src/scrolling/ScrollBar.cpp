#include "scrolling/ScrollBar.h"
#include "scrolling/ScrollBar_p.h"

#include "core/MotionPolicy.h"
#include "core/ScreenExtent_p.h"

#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

#include <algorithm>

namespace velora::scrolling {

class ScrollBarPrivate
{
public:
    QPropertyAnimation *opacityAnimation = nullptr;
    QTimer *hideTimer = nullptr;
    QMargins thumbMargins { 1, 1, 1, 1 };
    // The thumb as the last paint placed it; a value change repaints it and the new one only.
    QRectF paintedThumb;
    double opacity = 0.0;
    int thickness = 7;
    int minimumThumbLength = 16;
    bool hovered = false;
    bool pressed = false;
};

namespace {

QColor withAlphaAtMost(QColor color, double limit)
{
    if (color.isValid() && color.alphaF() > limit)
        color.setAlphaF(float(limit));
    return color;
}

QColor withAlphaAtLeast(QColor color, double floor)
{
    if (color.isValid() && color.alphaF() < floor)
        color.setAlphaF(float(floor));
    return color;
}

/// The step of painter opacity that the raster engine blends with: two opacities of one step paint the
/// same pixels, so a fade that moves within a step needs no repaint.
int paintedOpacityStep(double opacity)
{
    return int(opacity * 256);
}

} // namespace

QRectF detail::overlayThumbRect(
    const QRectF &track, const QStyleOptionSlider &option, int minimumThumbLength, const QMargins &margins)
{
    const bool vertical = option.orientation == Qt::Vertical;
    const QRectF available
        = track.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    const double length = vertical ? available.height() : available.width();
    if (length <= 0.0)
        return {};

    const double range = double(option.maximum) - double(option.minimum);
    const double page = option.pageStep > 1 ? option.pageStep : 1;
    const double shortest = std::min(double(minimumThumbLength), length);
    double thumb = length;
    double travel = 0.0;
    double fraction = 0.0;
    if (range > 0.0) {
        thumb = std::max(std::min(length * page / (page + range), length), shortest);
        travel = std::max(length - thumb, 0.0);
        fraction = std::clamp((double(option.sliderPosition) - option.minimum) / range, 0.0, 1.0);
    } else {
        thumb = std::max(length, shortest);
    }

    const QPointF origin = track.topLeft() + QPointF(margins.left(), margins.top());
    if (vertical) {
        const double shift = option.upsideDown ? (1.0 - fraction) * travel : fraction * travel;
        return QRectF(origin + QPointF(0.0, shift), QSizeF(available.width(), thumb));
    }
    const bool mirrored = (option.direction == Qt::RightToLeft) != option.upsideDown;
    const double shift = mirrored ? (1.0 - fraction) * travel : fraction * travel;
    return QRectF(origin + QPointF(shift, 0.0), QSizeF(thumb, available.height()));
}

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
    , d_ptr(std::make_unique<ScrollBarPrivate>())
{
    init();
}

ScrollBar::ScrollBar(QWidget *parent)
    : ScrollBar(Qt::Vertical, parent)
{ }

ScrollBar::~ScrollBar() = default;

void ScrollBar::init()
{
    setAttribute(Qt::WA_Hover, true);
    setAttribute(Qt::WA_MouseTracking, true);
    setAttribute(Qt::WA_NoSystemBackground, false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    ensureAnimation();
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (isVisible())
            showWithAutoHide();
    });
}

int ScrollBar::thickness() const
{
    return d_ptr->thickness;
}

void ScrollBar::setThickness(int thickness)
{
    thickness = velora::detail::boundedSignedExtent(thickness);
    if (d_ptr->thickness == thickness)
        return;
    d_ptr->thickness = thickness;
    updateGeometry();
    update();
    Q_EMIT thicknessChanged();
}

double ScrollBar::opacity() const
{
    return d_ptr->opacity;
}

void ScrollBar::setOpacity(double opacity)
{
    // NaN fails both comparisons of the clamp; treat it as transparent rather than store it.
    const double clamped = opacity == opacity ? std::clamp(opacity, 0.0, 1.0) : 0.0;
    if (qFuzzyCompare(1.0 + clamped, 1.0 + d_ptr->opacity))
        return;
    const bool repaint = paintedOpacityStep(clamped) != paintedOpacityStep(d_ptr->opacity);
    d_ptr->opacity = clamped;
    if (repaint)
        update();
    Q_EMIT opacityChanged(clamped);
}

QSize ScrollBar::sizeHint() const
{
    const QSize base = QScrollBar::sizeHint();
    return orientation() == Qt::Vertical ? QSize(d_ptr->thickness, base.height())
                                         : QSize(base.width(), d_ptr->thickness);
}

QSize ScrollBar::minimumSizeHint() const
{
    return sizeHint();
}

void ScrollBar::onThemeUpdated()
{
    update();
}

void ScrollBar::ensureAnimation()
{
    if (d_ptr->opacityAnimation && d_ptr->hideTimer)
        return;
    const Animation motion = themeAnimation();
    if (!d_ptr->opacityAnimation) {
        d_ptr->opacityAnimation = new QPropertyAnimation(this, "opacity", this);
        d_ptr->opacityAnimation->setDuration(motion.fast);
        d_ptr->opacityAnimation->setEasingCurve(motion.decelerate);
        d_ptr->opacityAnimation->setStartValue(0.0);
        d_ptr->opacityAnimation->setEndValue(1.0);
    }
    if (!d_ptr->hideTimer) {
        d_ptr->hideTimer = new QTimer(this);
        d_ptr->hideTimer->setSingleShot(true);
        d_ptr->hideTimer->setInterval(2 * motion.normal);
        connect(d_ptr->hideTimer, &QTimer::timeout, this, &ScrollBar::fadeOut);
    }
}

QRectF ScrollBar::thumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    return detail::overlayThumbRect(track, option, d_ptr->minimumThumbLength, d_ptr->thumbMargins);
}

void ScrollBar::sliderChange(SliderChange change)
{
    // A value change moves only the thumb. While the track is painted (hovered or pressed) the whole bar
    // repaints, as for every other change, and so does a style whose bars flash on a change.
    if (change != SliderValueChange || d_ptr->hovered || d_ptr->pressed
        || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
        QScrollBar::sliderChange(change);
        return;
    }
    // Exact comparison: a move by a fraction of a pixel changes the antialiased edges. Those stay
    // within the pixels the rectangle touches.
    const QRectF thumb = thumbRect();
    const QRectF &painted = d_ptr->paintedThumb;
    if (thumb.x() != painted.x() || thumb.y() != painted.y() || thumb.width() != painted.width()
        || thumb.height() != painted.height()) {
        update(QRegion(painted.toAlignedRect()) + thumb.toAlignedRect());
        d_ptr->paintedThumb = thumb;
    }
}

void ScrollBar::showWithAutoHide()
{
    ensureAnimation();
    // Already fully shown and not fading: a new fade to 1.0 would change nothing on screen; only the
    // fade-out moves back.
    if (d_ptr->opacity >= 1.0
        && (d_ptr->opacityAnimation->state() != QAbstractAnimation::Running
            || d_ptr->opacityAnimation->endValue().toDouble() >= 1.0)) {
        d_ptr->hideTimer->start();
        return;
    }
    // A fade-in that an earlier trigger started and that has not moved since: starting it again from
    // the same opacity would run it exactly as it runs now. A run of value changes within one animation
    // frame therefore only moves the fade-out back.
    QPropertyAnimation *fade = d_ptr->opacityAnimation;
    if (fade->state() == QAbstractAnimation::Running && fade->currentTime() == 0
        && fade->endValue().toDouble() >= 1.0 && fade->startValue().toDouble() == d_ptr->opacity
        && fade->duration() == MotionPolicy::instance().resolvedDuration(themeAnimation().fast, true)) {
        d_ptr->hideTimer->start();
        return;
    }
    d_ptr->hideTimer->stop();
    d_ptr->opacityAnimation->stop();
    d_ptr->opacityAnimation->setStartValue(d_ptr->opacity);
    d_ptr->opacityAnimation->setEndValue(1.0);
    velora::detail::startMotionTransition(
        d_ptr->opacityAnimation, themeAnimation().fast, true, QAbstractAnimation::KeepWhenStopped);
    d_ptr->hideTimer->start();
}

void ScrollBar::fadeOut()
{
    if (d_ptr->hovered || d_ptr->pressed)
        return;
    d_ptr->opacityAnimation->stop();
    d_ptr->opacityAnimation->setStartValue(d_ptr->opacity);
    d_ptr->opacityAnimation->setEndValue(0.0);
    velora::detail::startMotionTransition(
        d_ptr->opacityAnimation, themeAnimation().fast, true, QAbstractAnimation::KeepWhenStopped);
}

void ScrollBar::enterEvent(QEnterEvent *event)
{
    d_ptr->hovered = true;
    if (isEnabled() && minimum() < maximum())
        showWithAutoHide();
    QWidget::enterEvent(event);
}

void ScrollBar::leaveEvent(QEvent *event)
{
    d_ptr->hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void ScrollBar::mousePressEvent(QMouseEvent *event)
{
    d_ptr->pressed = true;
    if (isEnabled() && minimum() < maximum())
        showWithAutoHide();
    QScrollBar::mousePressEvent(event);
}

void ScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    d_ptr->pressed = false;
    update();
    QScrollBar::mouseReleaseEvent(event);
}

void ScrollBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}

void ScrollBar::paintEvent(QPaintEvent *event)
{
    const QRectF thumb = thumbRect();
    d_ptr->paintedThumb = thumb;
    const bool active = d_ptr->hovered || d_ptr->pressed;
    // The raster engine blends nothing below the first opacity step. A repaint of something beneath
    // the bar away from the thumb (and without the track) leaves the bar's pixels as they are; the
    // margin of a pixel keeps a device pixel shared with the thumb's edge at a fractional scale.
    const bool thumbInside
        = !thumb.isEmpty() && event->region().intersects(thumb.toAlignedRect().adjusted(-1, -1, 1, 1));
    if (paintedOpacityStep(d_ptr->opacity) == 0 || (!active && !thumbInside))
        return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(d_ptr->opacity);
    painter.setPen(Qt::NoPen);

    const Colors &colors = themeColorsRef();
    const bool dark = effectiveThemeUsesDarkAppearance();
    const bool vertical = orientation() == Qt::Vertical;
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    const QColor trackColor = withAlphaAtMost(colors.subtleSecondary, dark ? 0.18 : 0.20);
    if (active && trackColor.isValid() && trackColor.alpha() > 0) {
        const double radius = (vertical ? track.width() : track.height()) / 2.0;
        painter.setBrush(trackColor);
        painter.drawRoundedRect(track, radius, radius);
    }

    if (!thumbInside)
        return;
    const QColor thumbColor = active ? withAlphaAtLeast(colors.textSecondary, dark ? 0.70 : 0.62)
                                     : withAlphaAtLeast(colors.textTertiary, dark ? 0.42 : 0.38);
    const double radius = (vertical ? thumb.width() : thumb.height()) / 2.0;
    painter.setBrush(thumbColor);
    painter.drawRoundedRect(thumb, radius, radius);
}

} // namespace velora::scrolling
