// What the selector bar paints from its laid-out row, and how its selection indicator moves.

#include "navigation/SelectorBar.h"

#include "core/IconCatalog.h"
#include "core/MotionPolicy.h"
#include "navigation/SelectorBar_p.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

namespace velora::navigation {

namespace {

// The 16-pixel pill the indicator shrinks to while it travels: centred on the rectangle, same height.
QRect narrowed(const QRect &rect)
{
    const int width = qMin(16, rect.width());
    return QRect((rect.left() + rect.right()) / 2 - width / 2, rect.top(), width, rect.height());
}

} // namespace

QFont SelectorBar::Private::itemFont() const
{
    return q->themeFont(itemFontRole).toQFont();
}

QFont SelectorBar::Private::iconFont(int pixelSize) const
{
    QFont font(iconFontFamily);
    font.setPixelSize(pixelSize);
    return font;
}

QColor SelectorBar::Private::itemTextColor(int index) const
{
    const Colors &colors = q->themeColorsRef();
    if (!q->isEnabled() || !isValidIndex(index) || !items.at(index).enabled)
        return colors.textDisabled;
    const HitRecord hit { HitRecord::Item, index };
    if (index == selectedIndex || hit == hoveredHit || hit == pressedHit)
        return colors.textPrimary;
    return colors.textSecondary;
}

void SelectorBar::Private::paintGlyph(QPainter &painter, const QRect &rect, const QString &glyph) const
{
    const int size = metrics().iconSize;
    if (iconFontFamily == Typography::FontFamily::VeloraIcons) {
        Typography::Icons::paintGlyph(painter, QRectF(rect), glyph, size, Qt::AlignCenter);
        return;
    }
    painter.save();
    painter.setFont(iconFont(size));
    painter.drawText(rect, Qt::AlignCenter, glyph);
    painter.restore();
}

void SelectorBar::Private::paintItem(QPainter &painter, const ItemRecord &record) const
{
    if (!record.rect.isValid() || !isValidIndex(record.index))
        return;
    const SelectorBarItem &item = items.at(record.index);
    painter.setPen(itemTextColor(record.index));
    if (record.iconRect.isValid())
        paintGlyph(painter, record.iconRect, item.iconGlyph);
    // Long labels are clipped by their rectangle, not elided.
    painter.save();
    painter.setClipRect(record.textRect, Qt::IntersectClip);
    painter.setFont(layoutFont);
    painter.drawText(record.textRect,
        int(QStyle::visualAlignment(q->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)), item.text);
    painter.restore();
}

void SelectorBar::Private::paintSelectedIndicator(QPainter &painter) const
{
    if (!animatedIndicatorRect.isValid())
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(q->themeColorsRef().accentDefault);
    painter.drawRoundedRect(QRectF(animatedIndicatorRect), 1.5, 1.5);
    painter.restore();
}

void SelectorBar::Private::paintOverflowButton(
    QPainter &painter, const QRect &rect, const QString &glyph, const HitRecord &hit, bool enabled) const
{
    if (rect.isNull())
        return;
    const Colors &colors = q->themeColorsRef();
    QColor color = colors.textSecondary;
    if (!enabled)
        color = colors.textDisabled;
    else if (hit == hoveredHit || hit == pressedHit)
        color = colors.textPrimary;
    painter.setPen(color);
    paintGlyph(painter, rect, glyph);
}

void SelectorBar::Private::configureIndicatorAnimation()
{
    const VeloraElement::Animation timing = q->themeAnimation();
    indicatorAnimation->setDuration(timing.fast);
    indicatorAnimation->setEasingCurve(timing.decelerate);
}

void SelectorBar::Private::setAnimatedIndicatorRect(const QRect &rect)
{
    if (rect == animatedIndicatorRect)
        return;
    animatedIndicatorRect = rect;
    q->setProperty("animatedIndicatorRect", rect);
    q->update();
}

void SelectorBar::Private::animateIndicator(const QRect &from, const QRect &to)
{
    indicatorAnimation->stop();
    if (!q->isVisible() || !to.isValid()) {
        setAnimatedIndicatorRect(to);
        return;
    }
    const QRect start = narrowed(from.isValid() ? from : to);
    setAnimatedIndicatorRect(start);
    indicatorAnimation->setKeyValues({ { 0.0, start }, { 0.55, narrowed(to) }, { 1.0, to } });
    velora::detail::startMotionTransition(
        indicatorAnimation, q->themeAnimation().fast, true, QAbstractAnimation::KeepWhenStopped);
}

void SelectorBar::paintEvent(QPaintEvent *)
{
    d->ensureLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), themeColorsRef().bgLayer);
    for (const Private::ItemRecord &record : std::as_const(d->records))
        d->paintItem(painter, record);
    d->paintSelectedIndicator(painter);

    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    using Hit = Private::HitRecord;
    d->paintOverflowButton(painter, d->overflowBackRect,
        rightToLeft ? Typography::Icons::ChevronRightMed : Typography::Icons::ChevronLeftMed,
        Hit { Hit::Back, -1 }, d->backButtonEnabled());
    d->paintOverflowButton(painter, d->overflowForwardRect,
        rightToLeft ? Typography::Icons::ChevronLeftMed : Typography::Icons::ChevronRightMed,
        Hit { Hit::Forward, -1 }, d->forwardButtonEnabled());
    d->paintOverflowButton(painter, d->overflowMoreRect, Typography::Icons::More, Hit { Hit::More, -1 },
        !d->hiddenIndexes.isEmpty());
}

void SelectorBar::onThemeUpdated()
{
    // Theme broadcasts may arrive while the bar is still being built.
    if (!d || !d->indicatorAnimation)
        return;
    d->configureIndicatorAnimation();
    d->invalidateLayout(false);
}

} // namespace velora::navigation
