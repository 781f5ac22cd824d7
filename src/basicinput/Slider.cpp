#include "basicinput/Slider.h"

#include "basicinput/Slider_p.h"
#include "core/BoundedReal_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/MotionPolicy.h"
#include "core/Painting_p.h"
#include "core/SaturatedArithmetic_p.h"
#include "core/ScreenExtent_p.h"
#include "status_info/ToolTip.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

#include <algorithm>

namespace velora::basicinput {

namespace {

// The focus ring runs along the slider's edge, round rail and handle. The handle keeps this far from
// every edge, across the slider and at both ends of its travel, so that two pixels of the page stay
// between the ring and the handle's outline: laid on the handle, the ring cut it flat.
constexpr int kTrackMargin = int(painting::detail::kFocusIndicatorWidth) + 2;
// 160 px for rail and handle, and the ring's width at either end.
constexpr int kPreferredLength = 160 + 2 * int(painting::detail::kFocusIndicatorWidth);

} // namespace

namespace detail {

QList<int> sliderTickValues(int minimum, int maximum, int tickInterval, int singleStep, int pageStep)
{
    constexpr qint64 kMostIntervals = 99;
    const qint64 range = qint64(maximum) - qint64(minimum);
    qint64 step = tickInterval;
    if (step <= 0) {
        step = std::max(singleStep, 1);
        if (range / step > kMostIntervals) {
            if (pageStep <= 0)
                return {};
            step = pageStep;
        }
    }
    const qint64 count = range / step;
    if (count < 1 || count > kMostIntervals)
        return {};
    QList<int> values;
    values.reserve(count + 1);
    for (qint64 i = 0; i <= count; ++i)
        values.append(int(qint64(minimum) + i * step));
    return values;
}

} // namespace detail

Slider::Slider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
    , d_ptr(std::make_unique<SliderPrivate>())
{ }

Slider::Slider(QWidget *parent)
    : Slider(Qt::Horizontal, parent)
{ }

Slider::~Slider() = default;

int Slider::handleSize() const
{
    return d_ptr->handleSize;
}

void Slider::setHandleSize(int size)
{
    size = velora::detail::boundedSignedExtent(size);
    if (size == d_ptr->handleSize)
        return;
    d_ptr->handleSize = size;
    updateGeometry();
    update();
    Q_EMIT handleSizeChanged(size);
}

int Slider::trackHeight() const
{
    return d_ptr->trackHeight;
}

void Slider::setTrackHeight(int height)
{
    height = velora::detail::boundedSignedExtent(height);
    if (height == d_ptr->trackHeight)
        return;
    d_ptr->trackHeight = height;
    updateGeometry();
    update();
    Q_EMIT trackHeightChanged(height);
}

double Slider::hoverRatio() const
{
    return d_ptr->hoverRatio;
}

void Slider::setHoverRatio(double ratio)
{
    ratio = velora::detail::finiteReal(ratio, 0.0, 1.0);
    if (ratio == d_ptr->hoverRatio)
        return;
    d_ptr->hoverRatio = ratio;
    update();
    Q_EMIT hoverRatioChanged(ratio);
}

double Slider::pressRatio() const
{
    return d_ptr->pressRatio;
}

void Slider::setPressRatio(double ratio)
{
    ratio = velora::detail::finiteReal(ratio, 0.0, 1.0);
    if (ratio == d_ptr->pressRatio)
        return;
    d_ptr->pressRatio = ratio;
    update();
    Q_EMIT pressRatioChanged(ratio);
}

int Slider::valueToPixelPos(int value) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const int start = kTrackMargin + d_ptr->handleSize / 2;
    const int length = option.orientation == Qt::Horizontal ? width() : height();
    const int span = std::max(0, length - 2 * start);
    if (maximum() == minimum())
        return start + (option.upsideDown ? span : 0);
    const qint64 clamped = std::clamp(value, minimum(), maximum());
    const qint64 offset = option.upsideDown ? qint64(maximum()) - clamped : clamped - qint64(minimum());
    const qint64 range = qint64(maximum()) - qint64(minimum());
    // Adding half the range before the truncating division rounds to the nearest pixel.
    return start + int((qint64(span) * offset + range / 2) / range);
}

int Slider::pixelPosToRangeValue(int pos) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const int half = d_ptr->handleSize / 2;
    const int length = option.orientation == Qt::Horizontal ? width() : height();
    const int span = length - 2 * half - 2 * kTrackMargin;
    if (span <= 0)
        return minimum();
    return QStyle::sliderValueFromPosition(minimum(), maximum(),
        velora::detail::saturatedInt(qint64(pos) - half - kTrackMargin), span, option.upsideDown);
}

void Slider::showToolTip()
{
    status_info::ToolTip *tip = d_ptr->toolTip.ensure([] { return new status_info::ToolTip(nullptr); });
    tip->setText(QString::number(sliderPosition()));
    updateToolTipPos();
    tip->show();
    tip->raise();
}

void Slider::hideToolTip()
{
    if (d_ptr->toolTip)
        d_ptr->toolTip->hide();
}

void Slider::updateToolTipPos()
{
    status_info::ToolTip *tip = d_ptr->toolTip.get();
    if (!tip || !tip->isVisible())
        return;
    // The handle's position, not the value: with tracking off the value only catches up after the
    // pointer event, and the tip belongs next to the handle.
    const int shown = sliderPosition();
    tip->setText(QString::number(shown));
    const int p = valueToPixelPos(shown);
    const bool horizontal = orientation() == Qt::Horizontal;
    const QPoint anchor = mapToGlobal(horizontal ? QPoint(p, height() / 2) : QPoint(width() / 2, p));
    const int gap = themeSpacing().medium;
    const int half = d_ptr->handleSize / 2;
    const QSize size = tip->size();
    if (horizontal)
        tip->move(anchor.x() - size.width() / 2, anchor.y() - size.height() - gap - half);
    else
        tip->move(anchor.x() + gap + half, anchor.y() - size.height() / 2);
}

QSize Slider::sizeHint() const
{
    const int thickness = std::max(d_ptr->handleSize, d_ptr->trackHeight) + 2 * kTrackMargin;
    return orientation() == Qt::Horizontal ? QSize(kPreferredLength, thickness)
                                           : QSize(thickness, kPreferredLength);
}

void Slider::onThemeUpdated()
{
    update();
}

void Slider::animateTo(QPropertyAnimation *&animation, const char *name, double end)
{
    // The animations are built on first use, so that a form full of sliders that are never hovered
    // carries none; a ratio that already stands at the end needs no run to build one for.
    if (!animation) {
        if (property(name).toDouble() == end)
            return;
        const Animation motion = themeAnimation();
        animation = new QPropertyAnimation(this, name, this);
        animation->setDuration(motion.normal);
        animation->setEasingCurve(motion.decelerate);
    }
    // No start value: each run starts from wherever the property stands now.
    animation->stop();
    animation->setEndValue(end);
    velora::detail::startMotionTransition(
        animation, themeAnimation().normal, true, QAbstractAnimation::KeepWhenStopped);
}

void Slider::moveHandleTo(const QPointF &position)
{
    const int along = qRound(orientation() == Qt::Horizontal ? position.x() : position.y());
    setSliderPosition(pixelPosToRangeValue(along));
    updateToolTipPos();
    triggerAction(QAbstractSlider::SliderMove);
    update();
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    d_ptr->dragging = true;
    setSliderDown(true);
    animateTo(d_ptr->pressAnimation, "pressRatio", 1.0);
    showToolTip();
    moveHandleTo(event->position());
}

void Slider::mouseMoveEvent(QMouseEvent *event)
{
    if (!d_ptr->dragging) {
        event->ignore();
        return;
    }
    event->accept();
    moveHandleTo(event->position());
}

void Slider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    d_ptr->dragging = false;
    setSliderDown(false);
    animateTo(d_ptr->pressAnimation, "pressRatio", 0.0);
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        animateTo(d_ptr->hoverAnimation, "hoverRatio", 0.0);
    hideToolTip();
    triggerAction(QAbstractSlider::SliderMove);
    update();
}

void Slider::enterEvent(QEnterEvent *event)
{
    animateTo(d_ptr->hoverAnimation, "hoverRatio", 1.0);
    QSlider::enterEvent(event);
}

void Slider::leaveEvent(QEvent *event)
{
    if (!d_ptr->dragging)
        animateTo(d_ptr->hoverAnimation, "hoverRatio", 0.0);
    QSlider::leaveEvent(event);
}

void Slider::paintEvent(QPaintEvent *)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (option.orientation == Qt::Horizontal)
        paintHorizontal(painter, option);
    else
        paintVertical(painter, option);
    if (velora::detail::showsKeyboardFocus(this)) {
        const Colors &colors = themeColorsRef();
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), themeRadius().control, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

namespace {

struct SliderColors
{
    QColor rail;
    QColor fill;
    QColor disc;
    QColor ring;
    QColor dot;
};

/*
    The rail takes the strong stroke: at the minimum it is all that shows beside the handle, and the
    faint fills vanish into light and dark pages. A disabled slider is drawn in the disabled inks, each
    part fainter than the same part enabled in every theme: the rail and the handle's ring in the
    disabled text ink, as the check box outlines, the filled part in the disabled accent over it. A
    high-contrast theme has one grey for both; there the handle alone tells a disabled slider's value.
*/
SliderColors sliderColors(const VeloraElement::Colors &colors, bool enabled, double hover, double press)
{
    if (!enabled)
        return { colors.textDisabled, colors.accentDisabled, colors.bgSolid, colors.textDisabled,
            colors.textDisabled };
    const QColor dot = press > 0.5 ? colors.accentTertiary
        : hover > 0.5              ? colors.accentSecondary
                                   : colors.accentDefault;
    return { colors.strokeStrong, colors.accentDefault, colors.bgSolid, colors.strokeStrong, dot };
}

// Two pixels wide and centred on a pixel boundary, a tick covers two whole pixel columns.
QPen tickPen(const VeloraElement::Colors &colors)
{
    return QPen(colors.textSecondary, 2.0, Qt::SolidLine, Qt::FlatCap);
}

// A disc with a hairline ring, and the dot inside it that grows while hovered.
void paintHandle(
    QPainter &painter, const QPointF &centre, int handleSize, double hoverRatio, const SliderColors &paint)
{
    const double outer = handleSize * 0.5;
    const double inner = (0.45 + 0.25 * hoverRatio) * outer;
    painter.setBrush(paint.disc);
    painter.setPen(QPen(paint.ring, 1.0));
    painter.drawEllipse(centre, outer, outer);
    painter.setPen(Qt::NoPen);
    painter.setBrush(paint.dot);
    painter.drawEllipse(centre, inner, inner);
}

} // namespace

void Slider::paintHorizontal(QPainter &painter, const QStyleOptionSlider &option)
{
    const VeloraElement::Colors &colors = themeColorsRef();
    const SliderColors paint = sliderColors(colors, isEnabled(), d_ptr->hoverRatio, d_ptr->pressRatio);
    const int start = kTrackMargin + d_ptr->handleSize / 2;
    const int cy = height() / 2;
    const int trackTop = cy - d_ptr->trackHeight / 2;
    const double trackRadius = d_ptr->trackHeight * 0.5;

    painter.setPen(Qt::NoPen);
    painter.setBrush(paint.rail);
    painter.drawRoundedRect(
        QRectF(start, trackTop, width() - 2 * start, d_ptr->trackHeight), trackRadius, trackRadius);

    const int handle = valueToPixelPos(sliderPosition());
    const int origin = valueToPixelPos(minimum());
    if (handle != origin && paint.fill.isValid()) {
        painter.setBrush(paint.fill);
        painter.drawRoundedRect(
            QRectF(std::min(handle, origin), trackTop, std::abs(handle - origin), d_ptr->trackHeight),
            trackRadius, trackRadius);
    }

    // Ticks go under the handle, so the one at the handle does not cross its dot.
    if (option.tickPosition != QSlider::NoTicks && d_ptr->hoverRatio > 0.1) {
        painter.setPen(tickPen(colors));
        const bool above = option.tickPosition == QSlider::TicksAbove;
        const int top = above ? trackTop - 4 : trackTop + d_ptr->trackHeight + 3;
        for (int value :
            detail::sliderTickValues(minimum(), maximum(), tickInterval(), singleStep(), pageStep())) {
            const int x = valueToPixelPos(value);
            painter.drawLine(x, top, x, top + 2);
        }
    }

    paintHandle(painter, QPointF(handle, cy), d_ptr->handleSize, d_ptr->hoverRatio, paint);
}

void Slider::paintVertical(QPainter &painter, const QStyleOptionSlider &option)
{
    const VeloraElement::Colors &colors = themeColorsRef();
    const SliderColors paint = sliderColors(colors, isEnabled(), d_ptr->hoverRatio, d_ptr->pressRatio);
    const int start = kTrackMargin + d_ptr->handleSize / 2;
    const int cx = width() / 2;
    const int trackLeft = cx - d_ptr->trackHeight / 2;
    const double trackRadius = d_ptr->trackHeight * 0.5;

    painter.setPen(Qt::NoPen);
    painter.setBrush(paint.rail);
    painter.drawRoundedRect(
        QRectF(trackLeft, start, d_ptr->trackHeight, height() - 2 * start), trackRadius, trackRadius);

    const int handle = valueToPixelPos(sliderPosition());
    const int origin = valueToPixelPos(minimum());
    if (handle != origin && paint.fill.isValid()) {
        painter.setBrush(paint.fill);
        painter.drawRoundedRect(
            QRectF(trackLeft, std::min(handle, origin), d_ptr->trackHeight, std::abs(handle - origin)),
            trackRadius, trackRadius);
    }

    if (option.tickPosition != QSlider::NoTicks && d_ptr->hoverRatio > 0.1) {
        painter.setPen(tickPen(colors));
        const bool left = option.tickPosition == QSlider::TicksLeft;
        const int x0 = left ? trackLeft - 4 : trackLeft + d_ptr->trackHeight + 3;
        for (int value :
            detail::sliderTickValues(minimum(), maximum(), tickInterval(), singleStep(), pageStep())) {
            const int y = valueToPixelPos(value);
            painter.drawLine(x0, y, x0 + 2, y);
        }
    }

    paintHandle(painter, QPointF(cx, handle), d_ptr->handleSize, d_ptr->hoverRatio, paint);
}

} // namespace velora::basicinput
