/*
 * Turns pointer input on the list into selection, clicks and row reordering, and paints the
 * feedback for each. A left press only records the row; the release either selects and clicks that
 * same row or, once the pointer has travelled far enough, drops the dragged one. During a drag the
 * layout itself stays put: rows between the old and new place get animated vertical offsets, which
 * the drop-row search and painting both take into account. Signals and selection changes can run
 * slots that delete the view, so code that continues after them checks a guard or a bool result
 * first.
 */
#include "collections/ListView_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace velora::collections {

namespace {

// The Rows flag in these sets widens the selection to every column of a row, so selecting one
// index selects the whole row.
constexpr auto clickSelect = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current
    | QItemSelectionModel::Rows;
// Neither this nor selectRows contains a clear, so rows selected earlier stay selected.
constexpr auto toggleRows = QItemSelectionModel::Toggle | QItemSelectionModel::Rows;
constexpr auto selectRows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
constexpr auto clearSelectRows = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;

// Press, hover and click all hit-test through this rounding, so one pointer position leads to the
// same row in each of them.
QPoint roundedPosition(const QMouseEvent *event)
{
    const QPointF p = event->position();
    return QPoint(detail::roundHalfAway(p.x()), detail::roundHalfAway(p.y()));
}

} // namespace

namespace detail {

// Returns the row before which a drop at y would insert, from 0 to rowCount, rowCount meaning
// after the last row. With four rows 20 high the unshifted middles are 9, 29, 49 and 69. Dragging
// row 1 with row 2 already moved up by 20 and y at 35, the search finds row 2 (49 > 35) but skips
// it for its offset, giving 3. Row 2 is then judged at its painted middle, 29, and does not
// qualify, so 3 stands. Judging it by 49 would flip the answer back to 2 and make the gap jitter.
int dropRowFor(int rowCount, int dragRow, const QHash<int, double> &offsets, int y,
    const std::function<int(int row, int shift)> &middle)
{
    if (rowCount <= 0)
        return 0;
    const auto shifted = [&](int row) { return offsets.contains(row) ? roundHalfAway(offsets.value(row)) : 0; };
    // First row whose unshifted middle lies below y, then past the rows the binary search must not
    // judge by their unshifted place.
    int lo = 0;
    // Starting at rowCount rather than the last row lets a point below every middle come out as
    // "after the end".
    int hi = rowCount;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (middle(mid, 0) > y)
            hi = mid;
        else
            lo = mid + 1;
    }
    int best = lo;
    // Skipping dragRow means the result is never the dragged row itself: hovering over its own
    // place yields the row after it or an earlier one.
    while (best < rowCount && (best == dragRow || offsets.contains(best)))
        ++best;
    // Rows with an offset are judged where they are painted.
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
        const int row = it.key();
        // The hash has no order, so only rows before the current best are considered; the loop
        // thereby ends on the smallest one that qualifies.
        if (row == dragRow || row < 0 || row >= rowCount || row >= best)
            continue;
        if (middle(row, shifted(row)) > y)
            best = row;
    }
    // An unshifted row before the binary search's answer cannot qualify; one after it that the skip
    // passed over is covered by the offsets loop.
    return std::min(best, rowCount);
}

// Closes the gap left by the dragged row and opens one at the drop row. Dragging row 1 to drop row
// 4 moves rows 2 and 3 up by h; dragging row 3 to drop row 1 moves rows 1 and 2 down by h. The
// dragged row itself gets 0.
double displacementTarget(int row, int dragRow, int dropRow, int h)
{
    if (dragRow < row && row < dropRow)
        return -h;
    if (dropRow <= row && row < dragRow)
        return h;
    return 0.0;
}

} // namespace detail

// Row -1 stands for no feedback. The early return spares a repaint for each mouse move within the
// same row.
void ListViewPrivate::updatePressedHoverRow(int row)
{
    if (pressedHoverRow == row)
        return;
    pressedHoverRow = row;
    q->viewport()->update();
}

// Draws the row under a held button by running its delegate with the mouse-over state set.
void ListViewPrivate::paintPressedHoverFeedback(QPainter &painter) const
{
    const QModelIndex index = rowIndex(pressedHoverRow);
    if (!index.isValid())
        return;
    const QRect rect = q->visualRect(index);
    if (!rect.isValid() || !rect.intersects(q->viewport()->rect()))
        return;
    QStyleOptionViewItem option;
    q->initViewItemOption(&option);
    option.rect = rect;
    option.widget = q->viewport();
    option.font = q->font();
    option.state.setFlag(QStyle::State_Enabled, q->isEnabled());
    if (q->selectionModel() && q->selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    option.state |= QStyle::State_MouseOver;
    // Sunken is kept for the row that was pressed: after pressing row 2 and sliding to row 4, row
    // 4 is drawn as hovered only.
    if (pressedHoverRow == pressed.row())
        option.state |= QStyle::State_Sunken;
    if (q->hasFocus())
        option.state |= QStyle::State_Active;
    if (QAbstractItemDelegate *delegate = q->itemDelegateForIndex(index))
        delegate->paint(&painter, option, index);
}

// Gives the top row of the first valid range, which need not be the lowest selected row: ranges 5
// to 6 and then 2 yield 5. Returns -1 when nothing is selected.
int ListView::selectedIndex() const
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection || !selection->hasSelection())
        return -1;
    // The first selected row in the selection's own order, without listing every index.
    const QItemSelection ranges = selection->selection();
    for (const QItemSelectionRange &range : ranges) {
        if (range.isValid())
            return range.top();
    }
    return -1;
}

// A row without a valid index, such as -1, clears the selection instead.
void ListView::setSelectedIndex(int row)
{
    const QModelIndex index = d_ptr->rowIndex(row);
    if (!index.isValid()) {
        // Clearing notifies slots that may delete the view, so the private data is touched again
        // only if the guard still holds.
        const QPointer<ListView> guard(this);
        clearSelection();
        if (guard)
            d_ptr->clearSelectedIndicatorState();
        return;
    }
    // While hidden, the change goes straight to the selection model and bypasses the view's own
    // setCurrentIndex; clickSelect makes that one call both move the current index and select the
    // row.
    if (isVisible())
        setCurrentIndex(index);
    else if (selectionModel())
        selectionModel()->setCurrentIndex(index, clickSelect);
}

QList<int> ListView::selectedRows() const { return d_ptr->selectedRows(); }

// Called on release for the clicked row. Rows that are disabled or not selectable change neither
// the selection nor the current index. A null event counts as a click without modifiers.
void ListView::applyPointerSelection(const QModelIndex &index, QMouseEvent *event)
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection || !index.isValid())
        return;
    const Qt::ItemFlags flags = index.flags();
    if (!flags.testFlag(Qt::ItemIsSelectable) || !flags.testFlag(Qt::ItemIsEnabled))
        return;
    const Qt::KeyboardModifiers modifiers = event ? event->modifiers() : Qt::NoModifier;
    const bool control = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    const bool shift = modifiers & Qt::ShiftModifier;
    const auto toggle = [&] {
        selection->select(index, toggleRows);
        // NoUpdate moves the current index without touching the selection; other flags here could
        // undo the toggle just made.
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    };
    const auto range = [&](QItemSelectionModel::SelectionFlags rangeFlags) {
        QAbstractItemModel *m = model();
        // The current index serves as the anchor, so it must be read before it moves below. With
        // row 3 current, a shift-click on 6 selects 3 to 6 and makes 6 current; a following
        // shift-click on 4 then selects 4 to 6. Without a current index the range is just the
        // clicked row.
        const QModelIndex anchor = selection->currentIndex();
        const int first = anchor.isValid() ? std::min(anchor.row(), index.row()) : index.row();
        const int last = anchor.isValid() ? std::max(anchor.row(), index.row()) : index.row();
        selection->select(QItemSelection(m->index(first, index.column(), index.parent()),
                              m->index(last, index.column(), index.parent())),
            rangeFlags);
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    };
    switch (d_ptr->chrome.selectionMode()) {
    case velora::collections::SelectionMode::None:
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        break;
    case velora::collections::SelectionMode::Single:
        selection->setCurrentIndex(index, clickSelect);
        break;
    case velora::collections::SelectionMode::Multiple:
        toggle();
        break;
    case velora::collections::SelectionMode::Extended:
        // Both modifiers are tested together first, since the control branch alone would otherwise
        // catch this case. Control with shift adds the range to the selection, while shift alone
        // replaces the selection with it.
        if (control && shift && model())
            range(selectRows);
        else if (control)
            toggle();
        else if (shift && model())
            range(clearSelectRows);
        else
            selection->setCurrentIndex(index, clickSelect);
        break;
    }
}

// The header band is the top part of the first row of a section. With a band of 24 and a row top
// of 100, y from 100 to 123 is header and 124 belongs to the item.
bool ListViewPrivate::isPointInSectionHeader(const QPoint &point) const
{
    // The proxy draws the bands only while it is the view's delegate, so with another delegate
    // installed no point counts as header.
    if (!sectionEnabled || !sectionProxy || q->itemDelegate() != sectionProxy)
        return false;
    const QModelIndex index = q->indexAt(point);
    if (!index.isValid() || !sectionProxy->isSectionStart(index.row()))
        return false;
    return point.y() < q->QListView::visualRect(index).top() + sectionBandHeight();
}

// State from an earlier press is dropped first, so a press on a header or empty space leaves no
// row to click or drag. A left press on a row does not reach the base class, and selection waits
// for mouseReleaseEvent.
void ListView::mousePressEvent(QMouseEvent *event)
{
    d_ptr->pressed.clear();
    d_ptr->updatePressedHoverRow(-1);
    d_ptr->dragRow = -1;
    const QPoint pos = roundedPosition(event);
    if (d_ptr->isPointInSectionHeader(pos)) {
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && index.isValid()) {
        d_ptr->pressed.press(index);
        d_ptr->updatePressedHoverRow(index.row());
        d_ptr->pressPosition = pos;
        // This only arms a drag; mouseMoveEvent starts it once the pointer has moved far enough.
        if (d_ptr->canReorder)
            d_ptr->dragRow = index.row();
        // A list that takes no focus (one driven by another control's keys) leaves the focus where it is.
        if (focusPolicy() & Qt::ClickFocus)
            setFocus(Qt::MouseFocusReason);
        QPointer<ListView> guard(this);
        Q_EMIT pressed(index);
        if (guard)
            event->accept();
        return;
    }
    QAbstractItemView::mousePressEvent(event);
}

void ListView::mouseMoveEvent(QMouseEvent *event)
{
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    if (d_ptr->canReorder && d_ptr->dragRow >= 0) {
        if (!leftHeld) {
            QListView::mouseMoveEvent(event);
            return;
        }
        const QPoint pos = d_ptr->dragPoint(event->position());
        // The distance is the sum of both axes: with a start distance of 10, a move by (6, 4)
        // starts the drag. Shorter moves fall through to the hover feedback below, and a release
        // then still counts as a click.
        if (!d_ptr->dragActive
            && (pos - d_ptr->pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
            d_ptr->dragPixmap = d_ptr->renderItemPixmap(d_ptr->dragRow);
            d_ptr->dragActive = true;
            d_ptr->updatePressedHoverRow(-1);
            if (d_ptr->usesMovingSelectedIndicator() && !d_ptr->refreshSelectedIndicatorGeometry(true))
                return;
        }
        if (d_ptr->dragActive) {
            d_ptr->dragPosition = pos;
            const int row = d_ptr->dropIndicatorRow(pos);
            // Displacements are recomputed only when the drop row changes, because each call
            // replaces the running animations and would keep restarting them on every move.
            if (row != d_ptr->dropRow) {
                d_ptr->dropRow = row;
                d_ptr->updateDragDisplacement();
            }
            viewport()->update();
            event->accept();
            return;
        }
    }
    if (!d_ptr->pressed.isHeld() || !leftHeld) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // A press whose row went shows no feedback.
    const QPoint pos = roundedPosition(event);
    int row = -1;
    if (d_ptr->pressed.row() >= 0 && !d_ptr->isPointInSectionHeader(pos)) {
        const QModelIndex index = indexAt(pos);
        row = index.isValid() ? index.row() : -1;
    }
    d_ptr->updatePressedHoverRow(row);
    event->accept();
}

// An active drag is settled first, so its release never also selects or clicks. Otherwise
// selection is applied before clicked is emitted, and slots see the new selection.
void ListView::mouseReleaseEvent(QMouseEvent *event)
{
    const auto reset = [this] {
        d_ptr->pressed.clear();
        d_ptr->updatePressedHoverRow(-1);
        d_ptr->dragRow = -1;
    };
    if (d_ptr->dragActive && event->button() == Qt::LeftButton) {
        QPointer<ListView> guard(this);
        if (!d_ptr->dropDragged() || !guard)
            return;
        event->accept();
        return;
    }
    // Only the item pressed is clicked: not a row that took its place while the button was down.
    if (!d_ptr->dragActive && event->button() == Qt::LeftButton && d_ptr->pressed.isHeld()) {
        const QModelIndex index = indexAt(roundedPosition(event));
        if (d_ptr->pressed.clicks(index)) {
            QPointer<ListView> guard(this);
            applyPointerSelection(index, event);
            if (!guard)
                return;
            Q_EMIT clicked(index);
            if (!guard)
                return;
        }
        reset();
        event->accept();
        return;
    }
    if (d_ptr->canReorder)
        reset();
    QListView::mouseReleaseEvent(event);
}

// Outside painting that sets applyDragOffsets, this is the plain layout rectangle, so hit-testing
// and geometry are not disturbed by the animation.
QRect ListView::visualRect(const QModelIndex &index) const
{
    QRect r = QListView::visualRect(index);
    if (!d_ptr->applyDragOffsets || !index.isValid())
        return r;
    if (d_ptr->dragActive && index.row() == d_ptr->dragRow) {
        // Parks the dragged row fully above the viewport, since it is shown by its pixmap instead:
        // a height of 32 puts its top at -64 and its bottom at -33.
        r.moveTop(-2 * r.height());
        return r;
    }
    const auto it = d_ptr->dragOffsets.constFind(index.row());
    if (it != d_ptr->dragOffsets.cend())
        r.translate(0, detail::roundHalfAway(it.value()));
    return r;
}

// Paints one row into an image of its own for the drag. A null pixmap comes back when the row has
// no index or no usable size.
QPixmap ListViewPrivate::renderItemPixmap(int row) const
{
    const QModelIndex index = rowIndex(row);
    if (!index.isValid())
        return {};
    const QRect base = q->QListView::visualRect(index);
    if (!base.isValid())
        return {};
    int height = base.height();
    QAbstractItemDelegate *delegate = q->itemDelegate();
    // The wrapped delegate is used directly and the band height taken off, so dragging the first
    // row of a section does not carry the section header along.
    if (auto *proxy = dynamic_cast<SectionProxyDelegate *>(delegate)) {
        if (proxy->wrappedDelegate())
            delegate = proxy->wrappedDelegate();
        if (proxy->isSectionStart(row))
            height -= sectionBandHeight();
    }
    if (height <= 0 || base.width() <= 0)
        return {};
    const qreal dpr = std::max<qreal>(1.0, q->devicePixelRatioF());
    // The size is in device pixels while painting stays in logical ones: a 200 by 40 row at ratio
    // 1.5 gives a 300 by 60 pixmap.
    QPixmap pixmap(QSize(base.width(), height) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    const VeloraElement::Colors &colors = q->themeColorsRef();
    QColor background = colors.bgLayer;
    // The nearest ancestor that has the property decides, even if its colour is invalid or fully
    // transparent; in that case the theme's layer colour stays.
    for (QWidget *w = q->parentWidget(); w; w = w->parentWidget()) {
        const QVariant surface = w->property("veloraSurfaceColor");
        if (surface.isValid()) {
            const QColor color = surface.value<QColor>();
            if (color.isValid() && color.alpha() > 0)
                background = color;
            break;
        }
    }
    // A new pixmap has undefined content, so it must be filled before the delegate draws on it.
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QStyleOptionViewItem option;
    q->initViewItemOption(&option);
    option.rect = QRect(0, 0, base.width(), height);
    option.widget = q->viewport();
    option.font = q->font();
    option.state.setFlag(QStyle::State_Enabled, q->isEnabled());
    if (q->selectionModel() && q->selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    if (delegate)
        delegate->paint(&painter, option, index);
    return pixmap;
}

int ListViewPrivate::dropIndicatorRow(const QPoint &point) const
{
    QAbstractItemModel *model = q->model();
    if (!model)
        return 0;
    const auto middle = [this, model](int row, int shift) {
        // The base class rectangle is asked for explicitly, so that the shift passed in is the
        // only displacement and is not added twice.
        const QRect r = q->QListView::visualRect(model->index(row, 0));
        return (r.top() + shift + r.bottom() + shift) / 2;
    };
    return detail::dropRowFor(model->rowCount(), dragRow, dragOffsets, point.y(), middle);
}

// With rows 30 high, a spacing of 4 and the dragged row at 34 to 63, the next row's top at 68
// gives 68 - 34 = 34. If it is the last row, the previous bottom at 29 gives 63 - 29 = 34 as well.
int ListViewPrivate::dragPitch(const QRect &dragged) const
{
    // The rows between take the dragged row's place in the layout, the spacing beside it included, so
    // that the gap they open is one row and each stands where the drop puts it. Rows that do not stack
    // (a left-to-right flow) slide by the row's height.
    const int count = rowCount();
    if (topToBottom() && dragRow + 1 < count) {
        const int next = q->QListView::visualRect(rowIndex(dragRow + 1)).top();
        if (next > dragged.top())
            return next - dragged.top();
    }
    if (topToBottom() && dragRow > 0) {
        const int previous = q->QListView::visualRect(rowIndex(dragRow - 1)).bottom();
        if (previous < dragged.top())
            return dragged.bottom() - previous;
    }
    return dragged.height();
}

// Starts one animation per row that must move, from where it stands now to its new target. A
// missing drag row, drop row or model resets all offsets at once.
void ListViewPrivate::updateDragDisplacement()
{
    QAbstractItemModel *model = q->model();
    if (dragRow < 0 || dropRow < 0 || !model) {
        clearDragAnimations();
        return;
    }
    const QRect dragged = q->QListView::visualRect(model->index(dragRow, 0));
    if (dragged.height() < 1)
        return;
    const int h = dragPitch(dragged);
    // Rows outside the span between the two rows and without an offset keep target and offset 0.
    QList<int> rows;
    const int count = model->rowCount();
    for (int j = std::max(0, std::min(dragRow, dropRow)); j <= std::min(count - 1, std::max(dragRow, dropRow)); ++j)
        rows.append(j);
    // Rows that were displaced for an earlier drop row must slide back to 0. With dragRow 1 and
    // dropRow going from 4 to 2, the span covers rows 1 and 2, and row 3 gets in through its old
    // offset. Collecting rows beforehand also keeps this iteration clear of the animation
    // handlers, which insert into dragOffsets.
    for (auto it = dragOffsets.cbegin(); it != dragOffsets.cend(); ++it) {
        if (it.key() < std::min(dragRow, dropRow) || it.key() > std::max(dragRow, dropRow))
            rows.append(it.key());
    }
    const VeloraElement::Animation tokens = q->themeAnimation();
    for (const int j : std::as_const(rows)) {
        const double target = detail::displacementTarget(j, dragRow, dropRow, h);
        const double current = dragOffsets.value(j, 0.0);
        if (QVariantAnimation *running = dragAnimations.take(j)) {
            running->stop();
            running->deleteLater();
        }
        // qFuzzyCompare is unreliable when one side is 0, a common value here, hence the shift by
        // 1.
        if (qFuzzyCompare(current + 1.0, target + 1.0))
            continue;
        auto *animation = new QVariantAnimation(q);
        animation->setStartValue(current);
        animation->setEndValue(target);
        animation->setEasingCurve(tokens.decelerate);
        QObject::connect(animation, &QVariantAnimation::valueChanged, q, [this, j](const QVariant &value) {
            dragOffsets.insert(j, value.toDouble());
            q->viewport()->update();
        });
        QObject::connect(animation, &QVariantAnimation::finished, q, [this, j, target, animation] {
            dragOffsets.insert(j, target);
            // A newer animation may have taken over this row, and its entry must stay.
            if (dragAnimations.value(j) == animation)
                dragAnimations.remove(j);
        });
        // Registered before the start, so that an animation finishing straight away finds its
        // entry and removes it.
        dragAnimations.insert(j, animation);
        velora::detail::startMotionTransition(animation, tokens.fast, true, QAbstractAnimation::DeleteWhenStopped);
    }
}

void ListViewPrivate::clearDragAnimations()
{
    // The map is emptied before anything is stopped, so handlers that run during stop() cannot
    // alter the container being walked. Offsets are cleared last, which also discards a value
    // written meanwhile.
    const auto animations = std::exchange(dragAnimations, {});
    for (QVariantAnimation *animation : animations) {
        animation->stop();
    }
    dragOffsets.clear();
    q->viewport()->update();
}

// Ends a drag without moving the row; a press that has not become a drag keeps its click. On false
// the caller must return at once without touching the view, as connectDragModel does.
bool ListViewPrivate::cancelDrag()
{
    if (dragRow < 0 && !dragActive)
        return true;
    const bool wasActive = dragActive;
    dragActive = false;
    dragRow = -1;
    dropRow = -1;
    dragPixmap = QPixmap();
    clearDragAnimations();
    if (wasActive) {
        // The release that ends the press clicks nothing.
        pressed.forget();
        updatePressedHoverRow(-1);
        if (usesMovingSelectedIndicator() && !refreshSelectedIndicatorGeometry(true))
            return false;
    }
    q->viewport()->update();
    return true;
}

void ListViewPrivate::connectDragModel(QAbstractItemModel *model)
{
    // Drag rows are plain row numbers: any change of the numbering ends the drag without a move. The
    // press feedback goes with the pressed item, or away with it.
    watchRowNumbering(dragModelConnections, model, q, [this] {
        if (!cancelDrag())
            return;
        if (pressed.isHeld())
            updatePressedHoverRow(pressed.row());
    });
}

void ListViewPrivate::paintDropLine(QPainter &painter)
{
    QAbstractItemModel *model = q->model();
    const int count = rowCount();
    if (!model || count == 0)
        return;
    // Makes visualRect return displaced positions for the two lookups below, so the line follows
    // the sliding rows; it is switched off again at the end.
    applyDragOffsets = true;
    int y = 0;
    if (dropRow < count) {
        y = q->visualRect(model->index(dropRow, 0)).top() - 1;
    } else {
        y = q->visualRect(model->index(count - 1, 0)).bottom() + 1;
    }
    const QColor accent = q->themeColorsRef().accentDefault;
    const int w = q->viewport()->width();
    painter.save();
    painter.setPen(QPen(accent, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(QPoint(12, y), QPoint(w - 12, y));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    // The dots are centred on the ends of the line: in a viewport 200 wide the line runs from 12
    // to 188, and the 6-pixel dots start at 9 and 185.
    painter.drawEllipse(QRect(9, y - 3, 6, 6));
    painter.drawEllipse(QRect(w - 15, y - 3, 6, 6));
    painter.restore();
    applyDragOffsets = false;
}

// Finishes the drag and moves the row in the model. The result tells whether the view is still
// usable, not whether a row moved: a drop at the old place returns true.
bool ListViewPrivate::dropDragged()
{
    // Both rows are copied because cleanUp resets the members.
    const int from = dragRow;
    const int drop = dropRow;
    QPointer<QAbstractItemModel> model = q->model();
    // Clean up first: the move below renumbers rows, and the watchers would cancel mid-way.
    const auto cleanUp = [this] {
        dragActive = false;
        pressed.clear();
        updatePressedHoverRow(-1);
        dragRow = -1;
        dropRow = -1;
        dragPixmap = QPixmap();
        clearDragAnimations();
        if (usesMovingSelectedIndicator() && !refreshSelectedIndicatorGeometry(true))
            return false;
        q->viewport()->update();
        return true;
    };
    if (!cleanUp())
        return false;
    if (from < 0 || drop < 0 || !model)
        return true;
    // The drop row counts the dragged row, the final row does not. From 1 with drop 4 the row ends
    // at 3; from 3 with drop 1 it ends at 1.
    const int to = from < drop ? drop - 1 : drop;
    const int count = model->rowCount();
    if (to == from || from >= count || to < 0 || to >= count)
        return true;
    // A slot on the model's signals may delete the view: the row still moves, and nothing after it.
    QPointer<ListView> guard(q);
    // moveRows expects the row to insert before in the numbering prior to the move, so a downward
    // move passes to + 1: ending at 3 means passing 4.
    bool moved = model->moveRows(QModelIndex(), from, 1, QModelIndex(), from < to ? to + 1 : to);
    // Models that do not implement moveRows return false. For a standard item model the row is
    // taken out and inserted again, and since it is already gone by then, "to" is used without the
    // + 1.
    if (!moved) {
        auto *standard = qobject_cast<QStandardItemModel *>(model.data());
        if (!standard)
            return !guard.isNull();
        QList<QStandardItem *> items = standard->takeRow(from);
        if (items.isEmpty())
            return !guard.isNull();
        if (to <= standard->rowCount()) {
            standard->insertRow(to, items);
            moved = standard->item(to, 0) == items.value(0);
        }
        if (!moved) {
            // Put the row back where it was rather than lose it.
            standard->insertRow(std::min(from, standard->rowCount()), items);
            return !guard.isNull();
        }
    }
    if (!guard)
        return false;
    // The model is held by a QPointer because slots run by the move may have deleted it as well.
    if (model)
        q->QAbstractItemView::setCurrentIndex(model->index(to, 0));
    if (!guard)
        return false;
    Q_EMIT q->itemReordered(from, to);
    return bool(guard);
}

} // namespace velora::collections
