/*
 * Draws a radio button with its own circle, dot and text on top of QRadioButton, which keeps the
 * checked state, the grouping and the signals. Two animated numbers drive the dot: one runs from 0
 * to 1 after a click, the other rises slightly while a checked button is hovered. The animations
 * write them through the property setters, which schedule a repaint, and paintEvent multiplies
 * both into the dot's diameter. Sizing and painting share one row layout and the stored text font,
 * so what is measured is what is drawn. Theme changes replace that font only until the application
 * has chosen its own.
 */
#include "basicinput/RadioButton.h"

#include "basicinput/ToggleControlSupport_p.h"
#include "core/BoundedReal_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Painting_p.h"
#include "core/RoleFontFollower_p.h"
#include "core/ScreenExtent_p.h"

#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

namespace velora::basicinput {

class RadioButtonPrivate
{
public:
    QPropertyAnimation *progressAnimation = nullptr;
    QPropertyAnimation *dotAnimation = nullptr;
    // Rests at 1 whether the button is checked or not: paintEvent reads it as the dot's growth
    // when checked and as its shrinkage when unchecked, so an unchecked button at rest shows no
    // dot.
    double checkProgress = 1.0;
    double dotScale = 1.0;
    int circleSize = 20;
    int textGap = 8;
    // Read directly by sizeHint and paintEvent, which do not ask the widget for its font.
    QFont textFont;
    velora::detail::RoleFontFollower font;

    // Laid out as the check box is: the focus ring along the edge keeps off the circle and the text.
    detail::IndicatorRow row() const { return { detail::kIndicatorMargin, circleSize, textGap }; }
};

RadioButton::RadioButton(const QString &text, QWidget *parent)
    : QRadioButton(text, parent)
    , d_ptr(std::make_unique<RadioButtonPrivate>())
{
    // WA_Hover makes Qt repaint on enter and leave, which the hover colors chosen in paintEvent
    // depend on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    d_ptr->textFont = themeFont(Typography::FontRole::Body).toQFont();
    d_ptr->font.follow(this, d_ptr->textFont);

    const Animation motion = themeAnimation();
    // The animations find their setters by property name, so these strings must match the
    // Q_PROPERTY declarations. The button is their parent as well as their target and so deletes
    // them.
    d_ptr->progressAnimation = new QPropertyAnimation(this, "checkProgress", this);
    d_ptr->progressAnimation->setDuration(motion.fast);
    d_ptr->progressAnimation->setEasingCurve(motion.decelerate);
    d_ptr->dotAnimation = new QPropertyAnimation(this, "dotScale", this);
    d_ptr->dotAnimation->setDuration(motion.fast);
    d_ptr->dotAnimation->setEasingCurve(motion.decelerate);
}

RadioButton::RadioButton(QWidget *parent)
    : RadioButton(QString(), parent)
{ }

RadioButton::~RadioButton() = default;

double RadioButton::checkProgress() const
{
    return d_ptr->checkProgress;
}

void RadioButton::setCheckProgress(double progress)
{
    progress = velora::detail::finiteReal(progress, 0.0, 1.0);
    if (progress == d_ptr->checkProgress)
        return;
    d_ptr->checkProgress = progress;
    update();
    Q_EMIT checkProgressChanged(progress);
}

double RadioButton::dotScale() const
{
    return d_ptr->dotScale;
}

void RadioButton::setDotScale(double scale)
{
    // An infinite scale stands for the dot filling the circle, at 2.
    scale = velora::detail::finiteReal(scale, 0.0, 2.0);
    if (qFuzzyCompare(d_ptr->dotScale, scale))
        return;
    d_ptr->dotScale = scale;
    update();
    Q_EMIT dotScaleChanged(scale);
}

int RadioButton::circleSize() const
{
    return d_ptr->circleSize;
}

void RadioButton::setCircleSize(int size)
{
    size = velora::detail::boundedSignedExtent(size);
    if (d_ptr->circleSize == size)
        return;
    d_ptr->circleSize = size;
    updateGeometry();
    update();
    Q_EMIT circleSizeChanged();
}

int RadioButton::textGap() const
{
    return d_ptr->textGap;
}

void RadioButton::setTextGap(int gap)
{
    gap = velora::detail::boundedSignedExtent(gap);
    if (d_ptr->textGap == gap)
        return;
    d_ptr->textGap = gap;
    updateGeometry();
    update();
    Q_EMIT textGapChanged();
}

QFont RadioButton::textFont() const
{
    return d_ptr->textFont;
}

void RadioButton::setTextFont(const QFont &font)
{
    // Comes before the comparison, so that passing the very font already in use still counts as
    // the application's choice and later theme changes leave it alone.
    d_ptr->font.takeApplicationFont();
    if (d_ptr->textFont == font)
        return;
    d_ptr->textFont = font;
    setFont(font);
    updateGeometry();
    update();
    Q_EMIT textFontChanged();
}

QSize RadioButton::sizeHint() const
{
    const QFontMetrics metrics(d_ptr->textFont);
    return d_ptr->row().sizeHint(metrics, text(), themeSpacing().gap.tight);
}

QSize RadioButton::minimumSizeHint() const
{
    return sizeHint();
}

void RadioButton::onThemeUpdated()
{
    // The base can call in while the control is still being built or already torn down.
    if (!d_ptr)
        return;
    const QFont roleFont = themeFont(Typography::FontRole::Body).toQFont();
    const bool fontChanged = !d_ptr->font.isApplicationFont() && roleFont != d_ptr->textFont;
    if (fontChanged) {
        d_ptr->textFont = roleFont;
        d_ptr->font.follow(this, roleFont);
    }
    // Runs even when the font stays, because the spacing in sizeHint and the colors in paintEvent
    // come from the theme too.
    updateGeometry();
    update();
    if (fontChanged)
        Q_EMIT textFontChanged();
}

void RadioButton::changeEvent(QEvent *event)
{
    QRadioButton::changeEvent(event);
    if (d_ptr)
        d_ptr->font.noteChange(event);
}

void RadioButton::mousePressEvent(QMouseEvent *event)
{
    // update() only schedules the repaint, so the paint that follows already sees the pressed
    // state the base class sets after this line.
    update();
    QRadioButton::mousePressEvent(event);
}

void RadioButton::keyPressEvent(QKeyEvent *event)
{
    update();
    QRadioButton::keyPressEvent(event);
}

void RadioButton::focusInEvent(QFocusEvent *event)
{
    QRadioButton::focusInEvent(event);
    update();
}

void RadioButton::focusOutEvent(QFocusEvent *event)
{
    QRadioButton::focusOutEvent(event);
    update();
}

void RadioButton::enterEvent(QEnterEvent *event)
{
    QRadioButton::enterEvent(event);
    // Starts from the current scale, so that re-entering during the shrink does not make the dot
    // jump.
    if (isChecked() && isEnabled())
        detail::runTransition(d_ptr->dotAnimation, d_ptr->dotScale, 1.2, themeAnimation().fast);
}

void RadioButton::leaveEvent(QEvent *event)
{
    QRadioButton::leaveEvent(event);
    // Does not ask whether the button is checked: its group may have unchecked it under the
    // pointer, and the scale must still return to 1.
    if (isEnabled())
        detail::runTransition(d_ptr->dotAnimation, d_ptr->dotScale, 1.0, themeAnimation().fast);
}

void RadioButton::paintEvent(QPaintEvent *)
{
    const Colors &colors = themeColorsRef();
    const bool enabled = isEnabled();
    const bool hovered = testAttribute(Qt::WA_UnderMouse);
    const bool pressed = isDown();
    const bool checked = isChecked();

    const detail::IndicatorColors paint = detail::indicatorColors(colors, enabled, checked, pressed, hovered);
    const QColor &fill = paint.fill;
    const QColor &border = paint.border;

    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    const detail::IndicatorRow row = d_ptr->row();
    const QRectF circle = row.indicatorRect(layoutDirection(), rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);

    if (border.isValid()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(border, 1.0));
        // A 1 px pen straddles its path, so moving the path in by half a pixel keeps the whole
        // stroke inside the filled circle.
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    // A button unchecked through its own click shrinks its dot; one unchecked by its group loses it at once.
    double factor = 0.0;
    // After a click that unchecks, progress again runs from 0 to 1, so at 0.25 the factor is 0.75
    // and the dot is on its way out.
    if (checked)
        factor = d_ptr->checkProgress;
    else if (d_ptr->checkProgress < 1.0)
        factor = 1.0 - d_ptr->checkProgress;
    if (factor * d_ptr->dotScale > 0.0) {
        // At rest a 20 px circle gets a dot of 20 * 0.5 = 10 px; the hover scale of 1.2 makes it
        // 12 px.
        const double diameter = d_ptr->circleSize * 0.5 * factor * d_ptr->dotScale;
        painter.setPen(Qt::NoPen);
        painter.setBrush(enabled ? colors.textOnAccent : colors.textDisabled);
        painter.drawEllipse(circle.center(), diameter / 2.0, diameter / 2.0);
    }

    if (!text().isEmpty()) {
        const QRect textRect = row.textRect(layoutDirection(), rect());
        painter.setFont(d_ptr->textFont);
        painter.setPen(enabled ? colors.textPrimary : colors.textDisabled);
        // visualAlignment swaps left for right in right-to-left layouts and marks the result as
        // absolute, so drawText does not swap it back.
        painter.drawText(textRect,
            int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)), text());
    }

    if (velora::detail::showsKeyboardFocus(this)) {
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), themeRadius().control, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

void RadioButton::nextCheckState()
{
    // A slot of toggled() may delete the button; Qt's click handling allows that.
    const QPointer<RadioButton> guard(this);
    QRadioButton::nextCheckState();
    if (!guard)
        return;
    setDotScale(1.0);
    // Qt calls nextCheckState from its click handling and not from setChecked(), so a change made
    // in code leaves the progress at 1 and shows the finished dot at once.
    if (d_ptr->progressAnimation)
        detail::runTransition(d_ptr->progressAnimation, 0.0, 1.0, themeAnimation().fast);
}

bool RadioButton::hitButton(const QPoint &pos) const
{
    // The style's click area follows its own indicator and spacing, not the circle and text painted here.
    return rect().contains(pos);
}

} // namespace velora::basicinput
