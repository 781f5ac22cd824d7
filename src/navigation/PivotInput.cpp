// Painting, hit testing, mouse, keyboard and focus of the pivot, on the row Pivot.cpp lays out.

#include "navigation/Pivot.h"

#include "core/IconCatalog.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "navigation/NavigationSelectionAccessibility_p.h"
#include "navigation/Pivot_p.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

#include <cmath>

namespace velora::navigation {

using accessibility::detail::notifyLogicalItemAccessibilityFocus;
namespace metrics = detail::pivotmetrics;

namespace {

// Halves round away from zero, so that a press and a release on the same spot hit the same part.
QPoint snapped(const QPointF &position)
{
    return QPoint(int(std::round(position.x())), int(std::round(position.y())));
}

} // namespace

QColor Pivot::Private::headerTextColor(int index) const
{
    const Colors &colors = q->themeColorsRef();
    if (!q->isEnabled() || !isSelectableIndex(index))
        return colors.textDisabled;
    const HitRecord header { HeaderHit, index };
    if (index == selectedIndex || sameHit(hoveredHit, header) || sameHit(pressedHit, header))
        return colors.textPrimary;
    return colors.textSecondary;
}

QColor Pivot::Private::overflowButtonColor(const HitRecord &hit, bool available) const
{
    const Colors &colors = q->themeColorsRef();
    if (!available)
        return colors.textDisabled;
    return sameHit(hoveredHit, hit) || sameHit(pressedHit, hit) ? colors.textPrimary : colors.textSecondary;
}

void Pivot::Private::paintBackground(QPainter &painter) const
{
    painter.fillRect(q->rect(), q->themeColorsRef().bgLayer);
}

void Pivot::Private::paintIcon(QPainter &painter, const QRect &rect, const QString &glyph) const
{
    if (iconFontFamily == Typography::FontFamily::VeloraIcons) {
        Typography::Icons::paintGlyph(painter, QRectF(rect), glyph, metrics::IconSize, Qt::AlignCenter);
        return;
    }
    // An application font with glyphs of its own: the glyph string is drawn as text in that family.
    painter.setFont(iconFont(metrics::IconSize));
    painter.drawText(rect, Qt::AlignCenter, glyph);
}

void Pivot::Private::paintHeader(QPainter &painter, const HeaderRecord &record) const
{
    if (record.rect.isEmpty() || !isValidIndex(record.itemIndex))
        return;
    const PivotItem &item = items.at(record.itemIndex);
    const QColor color = headerTextColor(record.itemIndex);
    painter.save();
    painter.setPen(color);
    if (!record.iconRect.isEmpty())
        paintIcon(painter, record.iconRect, item.iconGlyph);
    painter.setFont(itemFont());
    painter.drawText(record.textRect,
        int(QStyle::visualAlignment(q->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)), item.header);
    if (record.itemIndex == selectedIndex && record.enabled && !record.indicatorRect.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(q->themeColorsRef().accentDefault);
        const qreal radius = metrics::IndicatorThickness / 2.0;
        painter.drawRoundedRect(QRectF(record.indicatorRect), radius, radius);
    }
    painter.restore();
}

void Pivot::Private::paintOverflowButton(
    QPainter &painter, const QRect &rect, const QString &glyph, const HitRecord &hit, bool available) const
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setPen(overflowButtonColor(hit, available));
    paintIcon(painter, rect, glyph);
    painter.restore();
}

Pivot::Private::HitRecord Pivot::Private::hitTest(const QPoint &point)
{
    ensureLayout();
    if (backButtonRect.contains(point))
        return { BackHit, -1 };
    if (forwardButtonRect.contains(point))
        return { ForwardHit, -1 };
    if (moreButtonRect.contains(point))
        return { MoreHit, -1 };
    for (const HeaderRecord &record : std::as_const(records)) {
        if (record.rect.contains(point))
            return { HeaderHit, record.itemIndex };
    }
    return {};
}

bool Pivot::Private::isInteractiveHit(const HitRecord &hit) const
{
    if (!q->isEnabled())
        return false;
    switch (hit.kind) {
    case HeaderHit:
        return isSelectableIndex(hit.itemIndex);
    case BackHit:
        return !backButtonRect.isEmpty() && backAvailable();
    case ForwardHit:
        return !forwardButtonRect.isEmpty() && forwardAvailable();
    case MoreHit:
        return !moreButtonRect.isEmpty() && !hiddenIndexes.isEmpty();
    default:
        return false;
    }
}

bool Pivot::Private::sameHit(const HitRecord &a, const HitRecord &b)
{
    return a.kind == b.kind && a.itemIndex == b.itemIndex;
}

void Pivot::Private::setHoveredHit(const HitRecord &hit)
{
    const HitRecord hovered = isInteractiveHit(hit) ? hit : HitRecord();
    if (sameHit(hovered, hoveredHit))
        return;
    hoveredHit = hovered;
    q->update();
}

void Pivot::Private::clearPressedHit()
{
    if (pressedHit.kind == NoHit)
        return;
    pressedHit = {};
    q->update();
}

void Pivot::Private::activateHit(const HitRecord &hit)
{
    if (!isInteractiveHit(hit))
        return;
    switch (hit.kind) {
    case HeaderHit:
        activateHeader(hit.itemIndex);
        break;
    case BackHit:
        scrollOverflow(-1);
        break;
    case ForwardHit:
        scrollOverflow(1);
        break;
    case MoreHit:
        Q_EMIT q->overflowActivated(hiddenIndexes);
        break;
    default:
        break;
    }
}

void Pivot::Private::focusItem(int index)
{
    if (!isSelectableIndex(index) || index == focusedIndex)
        return;
    focusedIndex = index;
    ensureLayout();
    // A header outside the window becomes the first one shown.
    if (index < firstVisibleIndex || !visibleIndexes.contains(index)) {
        firstVisibleIndex = index;
        invalidateLayout(false);
    }
    if (q->hasFocus())
        notifyLogicalItemAccessibilityFocus(q, focusedIndex);
    q->update();
}

void Pivot::paintEvent(QPaintEvent *)
{
    d->ensureLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    d->paintBackground(painter);
    for (const Private::HeaderRecord &record : std::as_const(d->records))
        d->paintHeader(painter, record);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QString &back
        = rightToLeft ? Typography::Icons::ChevronRightMed : Typography::Icons::ChevronLeftMed;
    const QString &forward
        = rightToLeft ? Typography::Icons::ChevronLeftMed : Typography::Icons::ChevronRightMed;
    d->paintOverflowButton(painter, d->backButtonRect, back, { Private::BackHit, -1 }, d->backAvailable());
    d->paintOverflowButton(
        painter, d->forwardButtonRect, forward, { Private::ForwardHit, -1 }, d->forwardAvailable());
    d->paintOverflowButton(painter, d->moreButtonRect, Typography::Icons::More, { Private::MoreHit, -1 },
        !d->hiddenIndexes.isEmpty());
}

void Pivot::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const Private::HitRecord hit = d->hitTest(snapped(event->position()));
    if (!d->isInteractiveHit(hit)) {
        QWidget::mousePressEvent(event);
        return;
    }
    d->pressedHit = hit;
    if (hit.kind == Private::HeaderHit)
        d->focusItem(hit.itemIndex);
    update();
    event->accept();
}

void Pivot::mouseMoveEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    d->setHoveredHit(d->hitTest(snapped(event->position())));
    event->accept();
}

void Pivot::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Private::HitRecord hit = d->hitTest(snapped(event->position()));
    const Private::HitRecord pressed = d->pressedHit;
    d->clearPressedHit();
    if (Private::sameHit(pressed, hit) && d->isInteractiveHit(hit)) {
        event->accept();
        // The activation may delete this control; nothing is touched afterwards.
        d->activateHit(hit);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void Pivot::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
}

void Pivot::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    d->setHoveredHit({});
    d->clearPressedHit();
}

void Pivot::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int arrowFrom = d->focusedIndex >= 0 ? d->focusedIndex : d->selectedIndex;
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // xkb keyboards report Shift+Tab as Backtab, so Control with Backtab is the backward step too.
        if (!control) {
            QWidget::keyPressEvent(event);
            return;
        }
        const bool backward = event->key() == Qt::Key_Backtab || modifiers.testFlag(Qt::ShiftModifier);
        const int from = d->selectedIndex >= 0 ? d->selectedIndex : d->focusedIndex;
        target = d->nextEnabledIndex(from, backward ? -1 : 1);
        if (target < 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        d->focusItem(target);
        event->accept();
        // A slot of itemActivated() may delete this control; nothing is touched afterwards.
        d->activateHeader(target);
        return;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!d->isSelectableIndex(d->focusedIndex)) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        d->activateHeader(d->focusedIndex);
        return;
    case Qt::Key_Home:
        target = d->firstEnabledIndex();
        break;
    case Qt::Key_End:
        target = d->lastEnabledIndex();
        break;
    case Qt::Key_Left:
        target = d->nextEnabledIndex(arrowFrom, rightToLeft ? 1 : -1);
        break;
    case Qt::Key_Right:
        target = d->nextEnabledIndex(arrowFrom, rightToLeft ? -1 : 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    d->focusItem(target);
    event->accept();
}

void Pivot::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!d->isSelectableIndex(d->focusedIndex))
        d->focusItem(d->selectedIndex >= 0 ? d->selectedIndex : d->firstEnabledIndex());
    // After Qt's focus event for the pivot itself, so that the header is what a screen reader reads.
    detail::notifyFocusedPartLater(this);
    update();
}

void Pivot::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    d->clearPressedHit();
    update();
}

} // namespace velora::navigation
