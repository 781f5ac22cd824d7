// Everything that happens on the handle strips: hit testing, hover and cursor, the mouse drag, the
// handle pills and the value operations behind the keyboard handles and assistive technology.

#include "collections/SplitView.h"

#include "collections/SplitViewAccessibility_p.h"
#include "collections/SplitView_p.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>

namespace velora::collections {

namespace detail {

int SplitViewPrivate::hitTestHandle(const QPoint &pos) const
{
    // A disabled view reports no strip at all, which also ends hovering at the next hit test.
    if (!q->isEnabled())
        return -1;
    for (qsizetype i = 0; i < handleRects.size(); ++i) {
        if (handleRects.at(i).contains(pos))
            return int(i);
    }
    return -1;
}

int SplitViewPrivate::handleLeadingPaneIndex(int handle) const
{
    // The index is checked against handleRects but read from handlePairs, so the two lists must
    // have equal length and the same order.
    return validHandle(handle) ? handlePairs.at(handle).leading : -1;
}

int SplitViewPrivate::handleTrailingPaneIndex(int handle) const
{
    return validHandle(handle) ? handlePairs.at(handle).trailing : -1;
}

int SplitViewPrivate::dragStartLength(int pane) const
{
    if (!validPane(pane))
        return 0;
    const PaneRecord &record = panes.at(pane);
    const int length = axisLength(record.geometry.size());
    // The laid-out length comes first because a fill pane is usually not at its preferred length:
    // one that prefers 160 but is laid out at 380 counts as 380. The preferred length stands in
    // while the geometry has no extent along the axis.
    return length > 0 ? length : record.limits.preferredSize;
}

int SplitViewPrivate::handleAccessibleValue(int handle) const
{
    const int leading = handleLeadingPaneIndex(handle);
    return validPane(leading) ? dragStartLength(leading) : 0;
}

namespace {

// Both panes must exist; the two callers check that first. Lengths of 200 and 300 with minimums of
// 48 and default maximums give 48 to 452 for the leading pane.
SplitViewHandleRange handleRangeOf(const SplitViewPrivate &d, int handle)
{
    const int leading = d.handleLeadingPaneIndex(handle);
    const int trailing = d.handleTrailingPaneIndex(handle);
    const std::int64_t total = std::int64_t(d.dragStartLength(leading)) + d.dragStartLength(trailing);
    return splitViewHandleRange(d.layoutLimits(leading), d.layoutLimits(trailing), total);
}

} // namespace

int SplitViewPrivate::handleAccessibleMinimum(int handle) const
{
    if (!validPane(handleLeadingPaneIndex(handle)) || !validPane(handleTrailingPaneIndex(handle)))
        return 0;
    return clampSplitViewLength(handleRangeOf(*this, handle).minimum);
}

int SplitViewPrivate::handleAccessibleMaximum(int handle) const
{
    if (!validPane(handleLeadingPaneIndex(handle)) || !validPane(handleTrailingPaneIndex(handle)))
        return 0;
    return clampSplitViewLength(handleRangeOf(*this, handle).maximum);
}

// Moves a handle by rewriting the preferred lengths of its two panes and laying out again. Returns
// false when the view is disabled, a pane is missing or the limited value equals the current one;
// no signal is sent then.
bool SplitViewPrivate::setHandleAccessibleValue(int handle, int value)
{
    const int leading = handleLeadingPaneIndex(handle);
    const int trailing = handleTrailingPaneIndex(handle);
    if (!q->isEnabled() || !validPane(leading) || !validPane(trailing))
        return false;
    const int current = handleAccessibleValue(handle);
    // The maximum is applied first so that the minimum wins when the range is inverted. Two panes
    // with minimums of 48 sharing 80 have a range of 48 to 32, and the result is 48; std::clamp
    // does not allow such bounds.
    value = std::min(value, handleAccessibleMaximum(handle));
    value = std::max(value, handleAccessibleMinimum(handle));
    if (value == current)
        return false;

    // Measured before the preferred lengths are overwritten, because dragStartLength falls back on
    // them for a pane that has no laid-out length yet.
    const std::int64_t total = std::int64_t(dragStartLength(leading)) + dragStartLength(trailing);
    SplitViewPaneLimits &lead = panes[leading].limits;
    SplitViewPaneLimits &trail = panes[trailing].limits;
    const int oldLeading = lead.preferredSize;
    const int oldTrailing = trail.preferredSize;
    lead.preferredSize = value;
    // The trailing pane takes what is left of the pair: with a total of 500, a value of 208 leaves
    // 292.
    trail.preferredSize = clampSplitViewLength(total - value);
    normalizeSplitViewPane(lead);
    normalizeSplitViewPane(trail);
    // Runs once both lengths are stored, so the layout never sees a pair with only one side moved.
    updateLayout();

    // A slot may remove panes; the indexes above are stale then and the removal has notified already.
    const QPointer<SplitView> guard(q);
    const quint64 generation = structureGeneration;
    emitPaneSizeIfChanged(leading, oldLeading);
    // Still true, since the move was made before the slot ran.
    if (!guard || generation != structureGeneration)
        return true;
    emitPaneSizeIfChanged(trailing, oldTrailing);
    if (!guard || generation != structureGeneration)
        return true;
    notifySplitViewAccessibilityHandleValueChanged(q, handle);
    return true;
}

void SplitViewPrivate::setHoveredHandle(int handle)
{
    if (hoveredHandle == handle)
        return;
    // The colour depends on hoveredHandle, so the strip being left and the strip being entered are
    // both repainted.
    updateHandle(hoveredHandle);
    hoveredHandle = handle;
    updateCursorForHover();
    updateHandle(handle);
}

void SplitViewPrivate::setResizing(bool value)
{
    if (resizing == value)
        return;
    resizing = value;
    updateCursorForHover();
    // Emitted last, so a slot sees the new flag and cursor. The slot may delete the view; callers
    // that go on using it must hold a guard.
    Q_EMIT q->resizingChanged(value);
}

void SplitViewPrivate::clearDragState()
{
    // Has to come before the reset below, which forgets which strip was pressed.
    updateHandle(pressedHandle);
    dragLeadingStartLength = 0;
    dragTrailingStartLength = 0;
    pressedHandle = -1;
    dragHandle = -1;
    dragLeadingPane = -1;
    dragTrailingPane = -1;
    dragStartPosition = 0;
    if (QWidget::mouseGrabber() == q)
        q->releaseMouse();
    // Kept at the end because it may emit resizingChanged, and a slot must find the drag fields
    // already cleared. After a normal release the flag is already false and nothing is emitted
    // here.
    setResizing(false);
}

void SplitViewPrivate::updateCursorForHover()
{
    // Runs on every layout pass, so a cursor that is already right is left alone.
    if (hoveredHandle >= 0 || resizing) {
        const Qt::CursorShape shape = horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor;
        // The attribute is tested too, because cursor() reports the parent's cursor when the view
        // has none of its own, and that shape might match by chance.
        if (!q->testAttribute(Qt::WA_SetCursor) || q->cursor().shape() != shape)
            q->setCursor(shape);
    } else if (q->testAttribute(Qt::WA_SetCursor)) {
        q->unsetCursor();
    }
}

QColor SplitViewPrivate::handleColor(int handle) const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    // The order sets the precedence: disabled, then pressed, then hovered. A strip that is both
    // pressed and hovered gets the accent colour.
    if (!q->isEnabled())
        return colors.textDisabled;
    if (handle == pressedHandle)
        return colors.accentDefault;
    if (handle == hoveredHandle)
        return colors.strokeStrong;
    return colors.strokeDivider;
}

} // namespace detail

void SplitView::paintEvent(QPaintEvent *event)
{
    if (d_ptr->handleRects.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = d_ptr->handleVisualThickness / 2.0;
    for (qsizetype i = 0; i < d_ptr->handleRects.size(); ++i) {
        const QRect r = d_ptr->handleRects.at(i);
        if (!event->rect().intersects(r))
            continue;
        QRect pill;
        // An empty strip keeps a null pill, which draws nothing.
        if (r.right() >= r.left() && r.bottom() >= r.top()) {
            if (d_ptr->horizontal()) {
                // A strip 8 wide and 300 high at x = 100 with a thickness of 2 gets a pill at x =
                // 103 that is 292 high, leaving 4 pixels free at each end.
                const int e = std::max(std::min(d_ptr->handleVisualThickness, r.width()), 1);
                pill = QRect(r.left() + (r.width() - e) / 2, r.top() + 4, e, std::max(r.height() - 8, 0));
            } else {
                const int e = std::max(std::min(d_ptr->handleVisualThickness, r.height()), 1);
                pill = QRect(r.left() + 4, r.top() + (r.height() - e) / 2, std::max(r.width() - 8, 0), e);
            }
        }
        painter.setBrush(d_ptr->handleColor(int(i)));
        painter.drawRoundedRect(QRectF(pill), radius, radius, Qt::AbsoluteSize);
    }
}

void SplitView::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int handle = d_ptr->hitTestHandle(pos);
    if (handle < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    d_ptr->pressedHandle = handle;
    d_ptr->dragHandle = handle;
    d_ptr->dragLeadingPane = d_ptr->handlePairs.at(handle).leading;
    d_ptr->dragTrailingPane = d_ptr->handlePairs.at(handle).trailing;
    d_ptr->dragStartPosition = d_ptr->axisPosition(pos);
    // Start lengths are frozen here and every move is computed from them, so rounding or overshoot
    // cannot add up during the drag.
    d_ptr->dragLeadingStartLength = d_ptr->dragStartLength(d_ptr->dragLeadingPane);
    d_ptr->dragTrailingStartLength = d_ptr->dragStartLength(d_ptr->dragTrailingPane);
    const QPointer<SplitView> guard(this);
    // The drag fields are complete before this emits. A slot may delete the view, hence the guard
    // before the mouse is grabbed.
    d_ptr->setResizing(true);
    if (!guard)
        return;
    grabMouse();
    d_ptr->updateHandle(handle);
    event->accept();
}

void SplitView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Without a running drag on two existing panes, a move only updates the hover state.
    if (!d_ptr->resizing || d_ptr->dragHandle < 0 || !d_ptr->validPane(d_ptr->dragLeadingPane)
        || !d_ptr->validPane(d_ptr->dragTrailingPane)) {
        d_ptr->setHoveredHandle(d_ptr->hitTestHandle(pos));
        QWidget::mouseMoveEvent(event);
        return;
    }

    const int handle = d_ptr->dragHandle;
    const int leading = d_ptr->dragLeadingPane;
    const int trailing = d_ptr->dragTrailingPane;
    // The pair keeps its total length for the whole drag.
    const std::int64_t total = std::int64_t(d_ptr->dragLeadingStartLength) + d_ptr->dragTrailingStartLength;
    detail::SplitViewPaneLimits &lead = d_ptr->panes[leading].limits;
    detail::SplitViewPaneLimits &trail = d_ptr->panes[trailing].limits;
    const detail::SplitViewHandleRange range
        = detail::splitViewHandleRange(d_ptr->layoutLimits(leading), d_ptr->layoutLimits(trailing), total);
    const int oldLeading = lead.preferredSize;
    const int oldTrailing = trail.preferredSize;
    // Stays in force when the range is inverted: the leading pane then keeps its stored length,
    // and std::clamp is not called with bounds it does not allow.
    std::int64_t length = lead.preferredSize;
    if (range.minimum <= range.maximum) {
        // With a leading start length of 200, a press at 204 and the pointer now at 250, the
        // wanted length is 246. A pointer that went past a limit moves the strip again only once
        // it is back within the range.
        const std::int64_t wanted = std::int64_t(d_ptr->dragLeadingStartLength) + d_ptr->axisPosition(pos)
            - d_ptr->dragStartPosition;
        length = std::clamp(wanted, range.minimum, range.maximum);
    }
    lead.preferredSize = detail::clampSplitViewLength(length);
    trail.preferredSize = detail::clampSplitViewLength(total - length);
    detail::normalizeSplitViewPane(lead);
    detail::normalizeSplitViewPane(trail);
    d_ptr->updateLayout();

    const QPointer<SplitView> guard(this);
    // Taken before the first signal; if a slot inserts or removes a pane, the counter differs and
    // the local indexes must not be used again.
    const quint64 generation = d_ptr->structureGeneration;
    d_ptr->emitPaneSizeIfChanged(leading, oldLeading);
    if (!guard || generation != d_ptr->structureGeneration)
        return;
    d_ptr->emitPaneSizeIfChanged(trailing, oldTrailing);
    if (!guard || generation != d_ptr->structureGeneration)
        return;
    // Compares the stored lengths with those from before this move, so a drag held against a limit
    // sends no further value events.
    if (d_ptr->panes.at(leading).limits.preferredSize != oldLeading
        || d_ptr->panes.at(trailing).limits.preferredSize != oldTrailing)
        detail::notifySplitViewAccessibilityHandleValueChanged(this, handle);
    event->accept();
}

void SplitView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!d_ptr->resizing || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (mouseGrabber() == this)
        releaseMouse();
    // Saved because clearing the drag resets the index, while this strip still needs a repaint out
    // of its pressed colour.
    const int pressed = d_ptr->pressedHandle;
    const QPointer<SplitView> guard(this);
    d_ptr->setResizing(false);
    if (!guard)
        return;
    d_ptr->pressedHandle = -1;
    d_ptr->clearDragState();
    if (!guard)
        return;
    // Hover is not followed during a drag, and the pointer may be released away from the strip, so
    // it is tested again here.
    d_ptr->setHoveredHandle(d_ptr->hitTestHandle(event->position().toPoint()));
    d_ptr->updateHandle(pressed);
    event->accept();
}

void SplitView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Sets the hover state on entry instead of waiting for the first move.
    d_ptr->setHoveredHandle(d_ptr->hitTestHandle(mapFromGlobal(QCursor::pos())));
}

void SplitView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // During a drag the pointer may leave the view without ending the hover; the release settles
    // it.
    if (!d_ptr->resizing)
        d_ptr->setHoveredHandle(-1);
}

} // namespace velora::collections
