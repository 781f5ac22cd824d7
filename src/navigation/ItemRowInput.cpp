// Hover, press and click, keyboard focus movement and focus changes of a row, for every row alike.

#include "navigation/ItemRow_p.h"

#include "core/SaturatedArithmetic_p.h"
#include "navigation/NavigationSelectionAccessibility_p.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <cmath>

namespace velora::navigation {

namespace {

// Halves round away from zero, so that a press and a release on the same spot hit the same part; a
// position beyond int's range (or NaN) from a synthesised event lands on its edge.
QPoint snapped(const QPointF &position)
{
    return QPoint(velora::detail::roundedSaturatedInt(position.x()), velora::detail::roundedSaturatedInt(position.y()));
}

} // namespace

void ItemRowPrivate::setHoveredHit(const Hit &hit)
{
    const Hit hovered = isInteractiveHit(hit) ? hit : Hit {};
    if (hovered == hoveredHit)
        return;
    changeHoveredHit(hovered);
}

void ItemRowPrivate::changeHoveredHit(const Hit &hit)
{
    hoveredHit = hit;
    control->update();
}

void ItemRowPrivate::clearPressedHit()
{
    if (pressedHit.kind == NoHit)
        return;
    pressedHit = {};
    control->update();
}

void ItemRowPrivate::pressed(const Hit &hit, const QPoint &)
{
    if (hit.kind == ItemHit)
        focusItem(hit.index);
}

bool ItemRowPrivate::mousePress(QMouseEvent *event)
{
    if (!control->isEnabled() || event->button() != Qt::LeftButton)
        return false;
    // Taking the focus runs application code (focus handlers) that may delete the control.
    const QPointer<QWidget> guard(control);
    control->setFocus(Qt::MouseFocusReason);
    if (!guard)
        return true;
    const QPoint position = snapped(event->position());
    const Hit hit = hitTest(position);
    if (!isInteractiveHit(hit))
        return false;
    // A press only takes note; the action waits for the release over the same part.
    pressedHit = hit;
    pressed(hit, position);
    control->update();
    event->accept();
    return true;
}

bool ItemRowPrivate::mouseMove(QMouseEvent *event)
{
    if (!control->isEnabled())
        return false;
    setHoveredHit(hitTest(snapped(event->position())));
    event->accept();
    return true;
}

bool ItemRowPrivate::mouseRelease(QMouseEvent *event)
{
    if (!control->isEnabled() || event->button() != Qt::LeftButton)
        return false;
    const Hit hit = hitTest(snapped(event->position()));
    const Hit pressed = pressedHit;
    clearPressedHit();
    if (pressed != hit || !isInteractiveHit(hit))
        return false;
    event->accept();
    activateHit(hit);
    return true;
}

void ItemRowPrivate::leave()
{
    // A press dragged out of the row activates nothing, even when it comes back.
    setHoveredHit({});
    clearPressedHit();
}

bool ItemRowPrivate::keyPress(QKeyEvent *event)
{
    if (!control->isEnabled())
        return false;
    const int key = event->key();
    const bool withControl = event->modifiers().testFlag(Qt::ControlModifier);
    int target = -1;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Without Control, Tab leaves the row. xkb keyboards report Shift+Tab as Backtab, so Control
        // with Backtab steps backward too.
        if (!controlTabSelects || !withControl)
            return false;
        const bool backward = key == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        const int from = selectedIndex >= 0 ? selectedIndex : focusedItem();
        target = nextSelectableIndex(from, backward ? -1 : 1);
        if (target < 0)
            return false;
        focusItem(target);
        event->accept();
        activateHit({ ItemHit, target });
        return true;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!isInteractiveHit(focusedHit))
            return false;
        event->accept();
        activateHit(focusedHit);
        return true;
    case Qt::Key_Home:
        target = firstSelectableIndex();
        break;
    case Qt::Key_End:
        target = lastSelectableIndex();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool forward = (key == Qt::Key_Right) == (control->layoutDirection() == Qt::LeftToRight);
        // A part of an item (a tab's close button) counts as its item.
        const int from = focusedHit.index >= 0 ? focusedHit.index : selectedIndex;
        target = nextSelectableIndex(from, forward ? 1 : -1);
        break;
    }
    default:
        return false;
    }
    // The arrows, Home and End move only the keyboard focus; Space or Enter then activates.
    focusItem(target);
    event->accept();
    return true;
}

void ItemRowPrivate::focusIn(QFocusEvent *)
{
    if (!isInteractiveHit(focusedHit))
        focusItem(selectedIndex >= 0 ? selectedIndex : firstSelectableIndex());
    focusChanged();
    // After Qt's focus event for the control itself, so that the item is what a screen reader reads last.
    accessibility::detail::notifyAccessibilityFocusedPartLater(accessibleControl());
}

void ItemRowPrivate::focusOut()
{
    clearPressedHit();
    focusChanged();
}

} // namespace velora::navigation
