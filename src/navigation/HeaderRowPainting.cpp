// What a header row paints from its layout, and its parts under the pointer: headers and overflow
// buttons.

#include "navigation/HeaderRow_p.h"

#include "core/IconCatalog.h"
#include "core/VeloraElement.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace velora::navigation {

namespace metrics = detail::headerrow;

QColor HeaderRowPrivate::itemTextColor(int index) const
{
    const VeloraElement::Colors &colors = element->themeColorsRef();
    if (!control->isEnabled() || !isValidIndex(index) || !isItemEnabled(index))
        return colors.textDisabled;
    const Hit item { ItemHit, index };
    if (index == selectedIndex || item == hoveredHit || item == pressedHit)
        return colors.textPrimary;
    return colors.textSecondary;
}

void HeaderRowPrivate::paint(QPainter &painter)
{
    ensureLayout();
    painter.setRenderHint(QPainter::Antialiasing);
    // The row is opaque.
    painter.fillRect(control->rect(), element->themeColorsRef().bgLayer);
    for (const Record &record : std::as_const(records))
        paintItem(painter, record);
    paintSelectionIndicator(painter);

    const bool dimmed = dimsButtonsWhenDisabled && !control->isEnabled();
    const bool rightToLeft = control->layoutDirection() == Qt::RightToLeft;
    const QString &back
        = rightToLeft ? Typography::Icons::ChevronRightMed : Typography::Icons::ChevronLeftMed;
    const QString &forward
        = rightToLeft ? Typography::Icons::ChevronLeftMed : Typography::Icons::ChevronRightMed;
    paintOverflowButton(painter, backRect, back, { BackHit, -1 }, !dimmed && isBackAvailable());
    paintOverflowButton(painter, forwardRect, forward, { ForwardHit, -1 }, !dimmed && isForwardAvailable());
    paintOverflowButton(
        painter, moreRect, Typography::Icons::More, { MoreHit, -1 }, !dimmed && !hiddenIndexes.isEmpty());

    if (showsFocusRing())
        paintFocusRing(painter, focusedPartRect(), element->themeRadius().control);
}

QRect HeaderRowPrivate::focusedPartRect() const
{
    switch (focusedHit.kind) {
    case ItemHit:
        for (const Record &record : std::as_const(records)) {
            if (record.index != focusedHit.index)
                continue;
            // The ring ends a pixel above the row of the selection indicator, on every header alike:
            // around the whole cell it covered the indicator of a selected, focused header, which then
            // looked focused only (in HighContrast ring and indicator share one colour).
            QRect ring = record.rect;
            if (!record.indicatorRect.isNull())
                ring.setBottom(std::min(ring.bottom(), record.indicatorRect.top() - 2));
            return ring;
        }
        return {};
    case BackHit:
        return backRect;
    case ForwardHit:
        return forwardRect;
    case MoreHit:
        return moreRect;
    default:
        return {};
    }
}

void HeaderRowPrivate::paintItem(QPainter &painter, const Record &record) const
{
    if (!record.rect.isValid() || !isValidIndex(record.index))
        return;
    // Headers have no fill or border: their state shows in the text colour and the indicator, and the
    // keyboard focus in the ring that the row paints over them.
    painter.setPen(itemTextColor(record.index));
    if (record.iconRect.isValid())
        paintGlyph(painter, record.iconRect, itemIconGlyph(record.index), metrics::IconSize);
    painter.save();
    if (clipsLabels)
        painter.setClipRect(record.textRect, Qt::IntersectClip);
    painter.setFont(layoutFont);
    painter.drawText(record.textRect,
        int(QStyle::visualAlignment(control->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)),
        itemLabel(record.index));
    painter.restore();
}

void HeaderRowPrivate::paintOverflowButton(
    QPainter &painter, const QRect &rect, const QString &glyph, const Hit &hit, bool available) const
{
    if (rect.isNull())
        return;
    const VeloraElement::Colors &colors = element->themeColorsRef();
    QColor color = colors.textSecondary;
    if (!available)
        color = colors.textDisabled;
    else if (hit == hoveredHit || hit == pressedHit)
        color = colors.textPrimary;
    // The buttons have no background, border or hover fill either.
    painter.setPen(color);
    paintGlyph(painter, rect, glyph, metrics::IconSize);
}

HeaderRowPrivate::Hit HeaderRowPrivate::hitTest(const QPoint &point)
{
    ensureLayout();
    if (backRect.contains(point))
        return { BackHit, -1 };
    if (forwardRect.contains(point))
        return { ForwardHit, -1 };
    if (moreRect.contains(point))
        return { MoreHit, -1 };
    for (const Record &record : std::as_const(records)) {
        if (record.rect.contains(point))
            return { ItemHit, record.index };
    }
    return {};
}

bool HeaderRowPrivate::isInteractiveHit(const Hit &hit)
{
    if (!control->isEnabled())
        return false;
    ensureLayout();
    switch (hit.kind) {
    case ItemHit:
        return isSelectableIndex(hit.index);
    case BackHit:
        return !backRect.isNull() && isBackAvailable();
    case ForwardHit:
        return !forwardRect.isNull() && isForwardAvailable();
    case MoreHit:
        return !moreRect.isNull() && !hiddenIndexes.isEmpty();
    default:
        return false;
    }
}

void HeaderRowPrivate::activateHit(const Hit &hit)
{
    if (!isInteractiveHit(hit))
        return;
    switch (hit.kind) {
    case ItemHit:
        activateItem(hit.index);
        break;
    case BackHit:
        scrollOverflow(-1);
        break;
    case ForwardHit:
        scrollOverflow(1);
        break;
    case MoreHit:
        // The row opens nothing itself: the application shows the hidden items as it likes.
        emitOverflowActivated();
        break;
    default:
        break;
    }
}

} // namespace velora::navigation
