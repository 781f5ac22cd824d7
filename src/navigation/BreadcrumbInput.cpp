// Painting, hit testing, mouse, keyboard and focus of the breadcrumb, on the row Breadcrumb.cpp lays out.

#include "navigation/Breadcrumb.h"

#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/Painting_p.h"
#include "navigation/Breadcrumb_p.h"
#include "navigation/NavigationSelectionAccessibility_p.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

#include <cmath>

namespace velora::navigation {

using accessibility::detail::notifyLogicalItemAccessibilityFocus;

namespace {

// Halves round away from zero, so that a press and a release on the same spot hit the same cell.
QPoint snapped(const QPointF &position)
{
    // A 20 pixel wide cell at x = 0 contains 0 to 19, so a pointer at 19.4 still hits it while
    // 19.6 becomes 20 and falls past its edge.
    return QPoint(int(std::round(position.x())), int(std::round(position.y())));
}

} // namespace

// The disabled test comes first, so a disabled item stays dimmed even when hovered. Hover and
// press are compared by record index, the position in the laid-out row, and not by item index; the
// two differ because separators and the overflow cell are records too.
QColor BreadcrumbPrivate::textColorForRecord(const DisplayRecord &record, int recordIndex) const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    // The index test must stay ahead of items.at(), which needs a valid index.
    if (!q->isEnabled() || !isValidIndex(record.itemIndex) || !items.at(record.itemIndex).enabled)
        return colors.textDisabled;
    if (recordIndex == hoveredRecord || recordIndex == pressedRecord)
        return colors.textSecondary;
    return colors.textPrimary;
}

void BreadcrumbPrivate::paintItem(QPainter &painter, const DisplayRecord &record, int recordIndex) const
{
    if (record.rect.isEmpty() || !isValidIndex(record.itemIndex))
        return;
    painter.save();
    const QFont font = contentFont();
    painter.setFont(font);
    painter.setPen(textColorForRecord(record, recordIndex));
    QString text = items.at(record.itemIndex).text;
    // Measured with the very font the painter uses; otherwise the fit test and the drawn text
    // could disagree and a text could run out of its cell.
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(text) > record.contentRect.width())
        text = fm.elidedText(text, Qt::ElideRight, qMax(0, record.contentRect.width()));
    // Right to left turns AlignLeft into AlignRight. visualAlignment() also marks the result as
    // absolute, so the painter does not mirror it a second time.
    painter.drawText(record.contentRect,
        int(QStyle::visualAlignment(q->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)), text);
    painter.restore();
}

void BreadcrumbPrivate::paintIconRecord(QPainter &painter, const DisplayRecord &record, int recordIndex) const
{
    if (record.rect.isEmpty())
        return;
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const Metrics m = metrics();
    QColor color = q->isEnabled() ? colors.textSecondary : colors.textDisabled;
    QString glyph;
    int size = 0;
    if (record.type == Overflow) {
        // The overflow cell goes from secondary to primary when hovered or pressed, the reverse of
        // an item's text. Separators skip this branch and keep their color.
        if (q->isEnabled() && (recordIndex == hoveredRecord || recordIndex == pressedRecord))
            color = colors.textPrimary;
        glyph = Typography::Icons::More;
        size = m.overflowGlyphSize;
    } else {
        // The chevrons point from the root toward the current location.
        glyph = q->layoutDirection() == Qt::RightToLeft ? Typography::Icons::ChevronLeftMed
                                                        : Typography::Icons::ChevronRightMed;
        size = m.separatorGlyphSize;
    }
    painter.save();
    paintIconGlyph(painter, record.contentRect, glyph, color, size);
    painter.restore();
}

void BreadcrumbPrivate::paintIconGlyph(
    QPainter &painter, const QRect &rect, const QString &glyph, const QColor &color, int pixelSize)
{
    if (rect.isEmpty() || glyph.isEmpty())
        return;
    painter.save();
    painter.setPen(color);
    Typography::Icons::paintGlyph(painter, QRectF(rect), glyph, pixelSize, Qt::AlignCenter);
    painter.restore();
}

// Brings the layout up to date first, so the result indexes the current row and holds only until
// the records are rebuilt. Gives -1 when no cell contains the point; where cells overlap, the
// later one wins.
int BreadcrumbPrivate::recordAt(const QPoint &point)
{
    ensureLayout();
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        if (records.at(i).rect.contains(point))
            return int(i);
    }
    return -1;
}

void BreadcrumbPrivate::setHoveredRecord(int record)
{
    // Records that cannot be acted on count as no hover, so moving from one of them to another
    // causes no repaint.
    const int hovered = isRecordInteractive(record) ? record : -1;
    if (hovered == hoveredRecord)
        return;
    hoveredRecord = hovered;
    q->update();
}

void BreadcrumbPrivate::resetPressedRecord()
{
    if (pressedRecord < 0)
        return;
    pressedRecord = -1;
    q->update();
}

// Compares items and not records: a screen reader is told only when the focus lands on a different
// item. The item has to be read once before and once after the assignment for that.
void BreadcrumbPrivate::setFocusedRecordNotifying(int record)
{
    const int before = focusedItemIndex();
    focusedRecord = record;
    const int after = focusedItemIndex();
    if (after >= 0 && after != before)
        notifyLogicalItemAccessibilityFocus(q, after);
}

void Breadcrumb::paintEvent(QPaintEvent *)
{
    // The loop and the focus frame below index the records directly, so a stale row has to be
    // rebuilt before either runs.
    d_ptr->ensureLayout();
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < d_ptr->records.size(); ++i) {
        const BreadcrumbPrivate::DisplayRecord &record = d_ptr->records.at(i);
        if (record.type == BreadcrumbPrivate::Item)
            d_ptr->paintItem(painter, record, i);
        else
            d_ptr->paintIconRecord(painter, record, i);
    }
    // Drawn after all cells so that none paints over the frame. The check also guards the
    // records.at() below, as focusedRecord is -1 while no record has the focus.
    if (velora::detail::showsKeyboardFocus(this) && d_ptr->isRecordInteractive(d_ptr->focusedRecord)) {
        const Colors &colors = themeColorsRef();
        painting::detail::paintFocusIndicator(painter, QRectF(d_ptr->records.at(d_ptr->focusedRecord).rect),
            themeRadius().control, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

void Breadcrumb::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Comes before the hit test, so a click on a separator also gives the control the focus.
    // focusInEvent() may pick the first interactive record here; the pressed one replaces it
    // below.
    setFocus(Qt::MouseFocusReason);
    const int record = d_ptr->recordAt(snapped(event->position()));
    if (!d_ptr->isRecordInteractive(record)) {
        QWidget::mousePressEvent(event);
        return;
    }
    d_ptr->pressedRecord = record;
    d_ptr->setFocusedRecordNotifying(record);
    update();
    event->accept();
}

void Breadcrumb::mouseMoveEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    d_ptr->setHoveredRecord(d_ptr->recordAt(snapped(event->position())));
    event->accept();
}

void Breadcrumb::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Record indexes of the row as it is now: a press on a row rebuilt since then may not match.
    const int record = d_ptr->recordAt(snapped(event->position()));
    // Copied before the reset clears it, and the reset comes before the activation because no
    // member may be touched after that. A press on record 2 released over record 4 activates
    // nothing.
    const int pressed = d_ptr->pressedRecord;
    d_ptr->resetPressedRecord();
    if (pressed >= 0 && pressed == record && d_ptr->isRecordInteractive(record)) {
        event->accept();
        // The activation may delete this control; nothing is touched afterwards.
        d_ptr->activateRecord(record);
        return;
    }
    update();
    QWidget::mouseReleaseEvent(event);
}

void Breadcrumb::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    d_ptr->setHoveredRecord(-1);
}

void Breadcrumb::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    d_ptr->setHoveredRecord(-1);
    d_ptr->resetPressedRecord();
}

void Breadcrumb::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    d_ptr->ensureLayout();
    // Without a focused record the first interactive one is adopted, so an arrow key steps on from
    // there and not from -1.
    if (d_ptr->focusedRecord < 0) {
        d_ptr->focusedRecord = d_ptr->firstInteractiveRecord();
        if (d_ptr->focusedItemIndex() >= 0)
            notifyLogicalItemAccessibilityFocus(this, d_ptr->focusedItemIndex());
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // A placeholder: each case that reaches the code after the switch assigns its own target.
    int target = 0;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (d_ptr->isRecordInteractive(d_ptr->focusedRecord)) {
            // Accepted before the activation, and the case returns right after it, because the
            // activation may delete the control.
            event->accept();
            d_ptr->activateRecord(d_ptr->focusedRecord);
        } else {
            QWidget::keyPressEvent(event);
        }
        return;
    case Qt::Key_Home:
        target = d_ptr->firstInteractiveRecord();
        break;
    case Qt::Key_End:
        target = d_ptr->lastInteractiveRecord();
        break;
    case Qt::Key_Left:
        // Records run from the root on. Right to left puts the root at the right edge, so Left
        // then leads toward the current location, a step of +1.
        target = d_ptr->nextInteractiveRecord(d_ptr->focusedRecord, rightToLeft ? 1 : -1);
        break;
    case Qt::Key_Right:
        target = d_ptr->nextInteractiveRecord(d_ptr->focusedRecord, rightToLeft ? -1 : 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    d_ptr->setFocusedRecordNotifying(target);
    update();
    event->accept();
}

void Breadcrumb::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    d_ptr->ensureLayout();
    // Assigned without a notification, since the focused part is reported by the call below. A
    // record focused earlier is kept when the focus returns.
    if (d_ptr->focusedRecord < 0)
        d_ptr->focusedRecord = d_ptr->firstInteractiveRecord();
    accessibility::detail::notifyAccessibilityFocusedPartLater(this);
    update();
}

void Breadcrumb::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // With the press forgotten, a release that arrives later fails the pressed >= 0 test and
    // activates nothing. The focused record stays for the next time the control gets the focus.
    d_ptr->resetPressedRecord();
    update();
}

} // namespace velora::navigation
