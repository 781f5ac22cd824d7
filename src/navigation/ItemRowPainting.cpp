// The selection indicator of a row and how it travels, and the glyphs and focus ring rows paint.

#include "navigation/ItemRow_p.h"

#include "core/IconCatalog.h"
#include "core/MotionPolicy.h"
#include "core/Painting_p.h"
#include "core/VeloraElement.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace velora::navigation {

namespace {

// The 16-pixel pill the indicator shrinks to while it travels: centred on the rectangle, same height.
QRect narrowed(const QRect &rect)
{
    const int width = qMin(16, rect.width());
    return QRect((rect.left() + rect.right()) / 2 - width / 2, rect.top(), width, rect.height());
}

} // namespace

void ItemRowPrivate::createIndicatorAnimation(IndicatorMotion motion)
{
    indicatorMotion = motion;
    indicatorAnimation = new QVariantAnimation(control);
    configureIndicatorAnimation();
    QObject::connect(indicatorAnimation, &QVariantAnimation::valueChanged, control,
        [this](const QVariant &value) { setIndicatorRect(value.toRect()); });
    QObject::connect(
        indicatorAnimation, &QVariantAnimation::finished, control, [this] { indicatorArrived(); });
}

void ItemRowPrivate::configureIndicatorAnimation()
{
    if (!indicatorAnimation)
        return;
    const VeloraElement::Animation timing = element->themeAnimation();
    indicatorAnimation->setDuration(timing.fast);
    indicatorAnimation->setEasingCurve(timing.decelerate);
}

bool ItemRowPrivate::isIndicatorMoving() const
{
    return indicatorAnimation && indicatorAnimation->state() == QAbstractAnimation::Running;
}

void ItemRowPrivate::moveIndicator(const QRect &from, const QRect &to)
{
    if (!indicatorAnimation) {
        setIndicatorRect(to);
        return;
    }
    indicatorAnimation->stop();
    const bool pill = indicatorMotion == IndicatorMotion::Pill;
    // A hidden row, a cleared selection or a slide without a start: the indicator is simply there.
    if (!control->isVisible() || !to.isValid() || (!pill && !from.isValid())) {
        setIndicatorRect(to);
        return;
    }
    if (pill) {
        const QRect start = narrowed(from.isValid() ? from : to);
        setIndicatorRect(start);
        indicatorAnimation->setKeyValues({ { 0.0, start }, { 0.55, narrowed(to) }, { 1.0, to } });
    } else {
        indicatorAnimation->setKeyValues({ { 0.0, from }, { 1.0, to } });
    }
    velora::detail::startMotionTransition(
        indicatorAnimation, element->themeAnimation().fast, true, QAbstractAnimation::KeepWhenStopped);
}

void ItemRowPrivate::setIndicatorRect(const QRect &rect)
{
    if (rect == indicatorRect)
        return;
    indicatorRect = rect;
    indicatorRectChanged();
    control->update();
}

void ItemRowPrivate::settleIndicator(const QRect &rect)
{
    // The pass that follows an invalidation runs before the paint it asked for: no repaint of its own.
    if (isIndicatorMoving() || rect == indicatorRect)
        return;
    indicatorRect = rect;
    indicatorRectChanged();
}

void ItemRowPrivate::indicatorRectChanged() { }

void ItemRowPrivate::indicatorArrived() { }

void ItemRowPrivate::paintSelectionIndicator(QPainter &painter) const
{
    if (!indicatorRect.isValid())
        return;
    const VeloraElement::Colors &colors = element->themeColorsRef();
    painter.save();
    painter.setPen(Qt::NoPen);
    // A disabled row's selection stays where it is, in the disabled accent as its labels are in the
    // disabled ink: in full accent it would claim the row still takes input.
    painter.setBrush(control->isEnabled() ? colors.accentDefault : colors.accentDisabled);
    // Fully rounded ends on the 3-pixel bar.
    painter.drawRoundedRect(QRectF(indicatorRect), 1.5, 1.5);
    painter.restore();
}

void ItemRowPrivate::paintGlyph(
    QPainter &painter, const QRect &rect, const QString &glyph, int pixelSize) const
{
    if (iconFontFamily == Typography::FontFamily::VeloraIcons) {
        Typography::Icons::paintGlyph(painter, QRectF(rect), glyph, pixelSize, Qt::AlignCenter);
        return;
    }
    // An application font with glyphs of its own: the glyph string is drawn as text in that family.
    painter.save();
    painter.setFont(iconFont(pixelSize));
    painter.drawText(rect, Qt::AlignCenter, glyph);
    painter.restore();
}

void ItemRowPrivate::paintFocusRing(QPainter &painter, const QRect &rect, int radius) const
{
    if (!rect.isValid())
        return;
    const VeloraElement::Colors &colors = element->themeColorsRef();
    painting::detail::paintFocusIndicator(
        painter, QRectF(rect), radius, colors.strokeFocusOuter, colors.strokeFocusInner);
}

} // namespace velora::navigation
