/*
 * Turns key presses, focus changes and value requests on one strip into calls on the view's
 * private object, which holds the real numbers. The handle keeps just its strip index and a
 * snapshot of value and range; current numbers are fetched anew through view(), so without a view
 * it answers 0 or -1 and moves do nothing. Keys run through stepBy or setValue into
 * setHandleAccessibleValue, which limits the value and lays out the panes. The snapshot serves
 * consumeSemanticChange, which reports what moved since the previous call.
 */
#include "collections/SplitViewHandle_p.h"

#include "collections/SplitView_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/Painting_p.h"

#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <limits>

namespace velora::collections::detail {

SplitViewHandle::SplitViewHandle(SplitView *view, int index)
    : QWidget(view)
    , m_view(view)
    , m_index(index)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Takes the baseline here so that the first consumeSemanticChange compares with the strip's
    // real numbers instead of zeros.
    resetSemanticSnapshot();
}

SplitView *SplitViewHandle::view() const
{
    // The QPointer turns null when the view is destroyed; the parent check covers a handle that
    // was moved to another widget while the view lives on.
    QWidget *owner = m_view.data();
    return owner && parentWidget() == owner ? static_cast<SplitView *>(owner) : nullptr;
}

void SplitViewHandle::detachFromView()
{
    m_view = nullptr;
    m_index = -1;
}

int SplitViewHandle::currentValue() const
{
    const SplitViewPrivate *d = SplitViewPrivate::get(view());
    return d ? d->handleAccessibleValue(m_index) : 0;
}

int SplitViewHandle::minimumValue() const
{
    const SplitViewPrivate *d = SplitViewPrivate::get(view());
    return d ? d->handleAccessibleMinimum(m_index) : 0;
}

int SplitViewHandle::maximumValue() const
{
    const SplitViewPrivate *d = SplitViewPrivate::get(view());
    return d ? d->handleAccessibleMaximum(m_index) : 0;
}

int SplitViewHandle::leadingPaneIndex() const
{
    const SplitViewPrivate *d = SplitViewPrivate::get(view());
    return d ? d->handleLeadingPaneIndex(m_index) : -1;
}

int SplitViewHandle::trailingPaneIndex() const
{
    const SplitViewPrivate *d = SplitViewPrivate::get(view());
    return d ? d->handleTrailingPaneIndex(m_index) : -1;
}

void SplitViewHandle::setValue(int value)
{
    if (SplitViewPrivate *d = SplitViewPrivate::get(view()))
        d->setHandleAccessibleValue(m_index, value);
}

void SplitViewHandle::stepBy(int delta)
{
    // Added in 64 bits because a delta near the int limits would overflow. The clamp only makes
    // the result fit an int; setHandleAccessibleValue applies the pair's own range.
    const qint64 target = qint64(currentValue()) + delta;
    setValue(int(std::clamp<qint64>(target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

void SplitViewHandle::resetSemanticSnapshot()
{
    m_snapshotValue = currentValue();
    m_snapshotMinimum = minimumValue();
    m_snapshotMaximum = maximumValue();
}

bool SplitViewHandle::consumeSemanticChange(bool *actionsChanged)
{
    const int value = currentValue();
    const int minimum = minimumValue();
    const int maximum = maximumValue();
    // Decrease is available while value > minimum, increase while value < maximum. In a range of
    // 48 to 300, going from 100 to 108 changes the value but no action; going from 100 to 48 also
    // takes the decrease action away. This must be worked out before the snapshot is overwritten
    // below.
    if (actionsChanged) {
        *actionsChanged = (m_snapshotValue > m_snapshotMinimum) != (value > minimum)
            || (m_snapshotValue < m_snapshotMaximum) != (value < maximum);
    }
    const bool changed = value != m_snapshotValue || minimum != m_snapshotMinimum || maximum != m_snapshotMaximum;
    m_snapshotValue = value;
    m_snapshotMinimum = minimum;
    m_snapshotMaximum = maximum;
    return changed;
}

void SplitViewHandle::keyPressEvent(QKeyEvent *event)
{
    const SplitView *owner = view();
    // Passed to the base class, which ignores the key so that a parent can still handle it.
    if (!owner || !isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Eight pixels a step, or one with Shift for fine placement.
    const int step = event->modifiers().testFlag(Qt::ShiftModifier) ? 1 : 8;
    const bool horizontal = owner->orientation() == Qt::Horizontal;
    // The arrow moves the strip its way; right to left the first pane grows towards the left.
    const bool mirrored = horizontal && owner->layoutDirection() == Qt::RightToLeft;
    const int decrease = horizontal ? (mirrored ? Qt::Key_Right : Qt::Key_Left) : Qt::Key_Up;
    const int increase = horizontal ? (mirrored ? Qt::Key_Left : Qt::Key_Right) : Qt::Key_Down;
    const int key = event->key();
    if (key == decrease)
        stepBy(-step);
    else if (key == increase)
        stepBy(step);
    else if (key == Qt::Key_Home)
        setValue(minimumValue());
    else if (key == Qt::Key_End)
        setValue(maximumValue());
    else {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when the value already stood at its limit, so an arrow key at the end of the
    // range does not travel on to a parent.
    event->accept();
}

void SplitViewHandle::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The indicator is painted only while the handle has focus, so gaining and losing focus both
    // need a repaint.
    update();
    QAccessibleEvent focus(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void SplitViewHandle::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SplitViewHandle::paintEvent(QPaintEvent *)
{
    const SplitView *owner = view();
    if (!owner || !hasFocus())
        return;
    const int w = width();
    const int h = height();
    const VeloraElement::Colors &colors = owner->themeColorsRef();
    // The focus indicator where the strip holds it; a thinner strip keeps the bar along its middle.
    if (std::min(w, h) >= 2 * painting::detail::kFocusIndicatorWidth) {
        if (velora::detail::showsKeyboardFocus(this)) {
            QPainter painter(this);
            painting::detail::paintFocusIndicator(painter, QRectF(rect()), std::min(w, h) / 2.0,
                colors.strokeFocusOuter, colors.strokeFocusInner);
        }
        // A strip thick enough for the ring never gets the bar, even when keyboard focus is not to
        // be shown.
        return;
    }
    QRect indicator;
    if (w > 0 && h > 0) {
        if (owner->orientation() == Qt::Horizontal) {
            // For a strip 5 wide and 200 high the bar is 2 wide at x = 1, starts at y = 4 and is
            // 192 high. Strips of 8 or less in length leave a bar of length 0.
            const int e = std::min(2, w);
            indicator = QRect((w - e) / 2, 4, e, std::max(h - 8, 0));
        } else {
            const int e = std::min(2, h);
            indicator = QRect(4, (h - e) / 2, std::max(w - 8, 0), e);
        }
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.accentDefault);
    painter.drawRoundedRect(QRectF(indicator), 1.0, 1.0, Qt::AbsoluteSize);
}

} // namespace velora::collections::detail
