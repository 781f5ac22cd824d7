/*
 * Turns a mouse press on a cell into a drag that reorders rows and shows the outcome before
 * anything in the model changes. A press records the source row, the first move past the start
 * distance collects the dragged rows, and later moves pick a drop slot, slide the cells towards a
 * preview of the new order and repaint. The release commits the slot to the model. Three
 * numberings must be kept apart: rows as the model has them now, slots counted among the rows that
 * are not dragged, and places rows would have after the drop. The row lists have to stay ascending
 * and unique, because the searches over them are binary.
 */
#include "collections/GridView.h"

#include "collections/GridView_p.h"
#include "collections/ItemViewDragImage_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QSet>
#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velora::collections {

namespace detail {

namespace {

constexpr double kNoDistance = std::numeric_limits<double>::max();

// Offsets less than a hundredth of a pixel apart count as the same, so rounding left by an
// interrupted slide does not start a new one.
bool nearlyEqual(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01;
}

QPointF leftMiddle(const QRect &r) { return QPointF(r.left(), (r.top() + r.bottom()) / 2); }
QPointF rightMiddle(const QRect &r) { return QPointF(r.right(), (r.top() + r.bottom()) / 2); }
// "Before" and "after" follow reading order: right to left, the edge before a cell is its right
// one.
QPointF beforeMiddle(const GridSlotRects &rects, const QRect &r)
{
    return rects.rightToLeft ? rightMiddle(r) : leftMiddle(r);
}
QPointF afterMiddle(const GridSlotRects &rects, const QRect &r)
{
    return rects.rightToLeft ? leftMiddle(r) : rightMiddle(r);
}

double distance(const QPointF &a, const QPointF &b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

} // namespace

// Matches the column count of the wrapping layout so that the preview breaks lines alike. A
// 500-pixel viewport with a pitch of 116 fits 4 columns; maxColumns 3 lowers that to 3, while 0 or
// 6 leaves it at 4. The result is never below 1, which the divisions by the column count rely on.
int gridPreviewColumns(int viewportWidth, int pitchWidth, int maxColumns)
{
    // Cell width and spacing are taken unclamped, so the pitch can be zero or negative.
    if (pitchWidth <= 0)
        return 1;
    const int fit = viewportWidth / pitchWidth;
    if (fit <= 0)
        return 1;
    return (maxColumns >= 1 && maxColumns < fit) ? maxColumns : fit;
}

// Gives 6 percent of the shorter cell side, kept within 4 to 10 pixels: a 112 x 112 cell gives
// 6.72, a side of 50 gives 4 and one of 200 gives 10. A zero or negative side counts as 1 and so
// gives 4 too.
double gridDropHysteresis(const QSize &cellSize)
{
    const int m = std::min(cellSize.width(), cellSize.height());
    return std::clamp(0.06 * std::max(1, m), 4.0, 10.0);
}

// Finds the slot whose edge point is nearest to the pointer without measuring each row. It needs
// rectangles whose vertical middles never decrease with k: a binary search finds the line at the
// pointer, and two walks go out from there. The result lies in 0 to count, where count means after
// the last row.
int gridSlotAt(const GridSlotRects &rects, const QPointF &point)
{
    if (rects.count <= 0)
        return 0;
    // Candidates in ascending order are 2k (before row k, slot k) and 2k + 1 (after it, slot k + 1);
    // among equal distances the earliest wins, so the outward search below compares that order too.
    double best = kNoDistance;
    int bestOrder = std::numeric_limits<int>::max();
    const auto consider = [&](int k, const QRect &r) {
        const double d1 = distance(point, beforeMiddle(rects, r));
        if (d1 < best || (d1 == best && 2 * k < bestOrder)) {
            best = d1;
            bestOrder = 2 * k;
        }
        const double d2 = distance(point, afterMiddle(rects, r));
        if (d2 < best || (d2 == best && 2 * k + 1 < bestOrder)) {
            best = d2;
            bestOrder = 2 * k + 1;
        }
    };
    // First row whose line is not above the point.
    int lo = 0;
    int hi = rects.count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const QRect r = rects.rectOf(mid);
        if ((r.top() + r.bottom()) / 2 < point.y())
            lo = mid + 1;
        else
            hi = mid;
    }
    // Every candidate of a line is at least its vertical distance away; lines farther than the best
    // candidate so far cannot win.
    for (int k = lo; k < rects.count; ++k) {
        const QRect r = rects.rectOf(k);
        if (std::abs((r.top() + r.bottom()) / 2 - point.y()) > best)
            break;
        consider(k, r);
    }
    for (int k = lo - 1; k >= 0; --k) {
        const QRect r = rects.rectOf(k);
        if (std::abs((r.top() + r.bottom()) / 2 - point.y()) > best)
            break;
        consider(k, r);
    }
    // Turns the candidate's order back into a slot: order 6 is before row 3 and gives 3, order 7
    // is after row 3 and gives 3 + 1 = 4.
    return bestOrder / 2 + bestOrder % 2;
}

// A slot can have two edge points, before its own row and after the preceding one. At a line break
// these lie at opposite ends of two lines, so the nearer one counts. A slot with neither, as when
// there are no rows, returns kNoDistance.
double gridSlotDistance(const GridSlotRects &rects, const QPointF &point, int slot)
{
    double best = kNoDistance;
    if (slot >= 0 && slot < rects.count)
        best = std::min(best, distance(point, beforeMiddle(rects, rects.rectOf(slot))));
    if (slot - 1 >= 0 && slot - 1 < rects.count)
        best = std::min(best, distance(point, afterMiddle(rects, rects.rectOf(slot - 1))));
    return best;
}

// Keeps the line from flickering between two slots while the pointer rests near their border. With
// a hysteresis of 6.72 and the current slot 30 pixels away, a neighbour at 25 does not take over
// (30 <= 31.72), but one at 23 does (30 > 29.72).
int gridStabilizedSlot(const GridSlotRects &rects, const QPointF &point, int current, double hysteresis)
{
    const int next = gridSlotAt(rects, point);
    const int count = rects.count;
    // Only a step to the neighbouring slot is held back. A longer jump, a current slot of -1 at
    // the start of a drag, or one out of range takes the new slot at once.
    if (current < 0 || current == next || current > count || next < 0 || next > count
        || std::abs(next - current) != 1)
        return next;
    const double dc = gridSlotDistance(rects, point, current);
    const double dn = gridSlotDistance(rects, point, next);
    if (dc < kNoDistance && dn < kNoDistance && dc <= hysteresis + dn)
        return current;
    return next;
}

// Measures how far a row that is not dragged moves from its present cell to its future one, as if
// read left to right. The position is its index among the remaining rows; those at or past
// insertAt make room for the dragged block. With 4 columns, a pitch of 116 and one row inserted at
// 3, row 3 at position 3 goes to place 4: the offset is (-348, 116), the start of the next line.
// The column count must be at least 1.
QPointF gridDisplacementTarget(int row, int position, int insertAt, int draggedCount, int columns, const QSize &pitch)
{
    const int d = position >= insertAt ? position + draggedCount : position;
    return QPointF((d % columns - row % columns) * pitch.width(), (d / columns - row / columns) * pitch.height());
}

// Counts the dragged rows above this one by binary search, so dragRows must be ascending without
// duplicates.
int GridPreview::draggedBefore(int row) const
{
    return int(std::lower_bound(dragRows.cbegin(), dragRows.cend(), row) - dragRows.cbegin());
}

bool GridPreview::isDragged(int row) const
{
    return std::binary_search(dragRows.cbegin(), dragRows.cend(), row);
}

// Maps a present row to its place after the drop. With rows 1 and 4 dragged to slot 2, row 1 goes
// to 2 and row 4 to 3, while row 3, at position 2 among the rest, goes to 4; the new order is 0,
// 2, 1, 4, 3, 5.
int GridPreview::destination(int row) const
{
    // Dragged rows are ascending, so the number of them before a dragged row is its place in the block.
    if (isDragged(row))
        return insertAt + draggedBefore(row);
    const int position = row - draggedBefore(row);
    return position >= insertAt ? position + int(dragRows.size()) : position;
}

// The inverse of destination(). With rows 1 and 4 dragged to slot 2, place 4 is position 2 among
// the rest; stepping over dragged row 1 gives row 3. Places past the end can yield a row beyond
// the model, so callers check the result against the row count.
int GridPreview::rowLandingAt(int place) const
{
    const int count = int(dragRows.size());
    if (place >= insertAt && place < insertAt + count)
        return dragRows.at(place - insertAt);
    const int position = place < insertAt ? place : place - count;
    // The position-th row that is not dragged.
    int row = position;
    // Each dragged row at or before the candidate pushes it one further. This works in one pass
    // only because the dragged rows ascend.
    for (int dragged : dragRows) {
        if (dragged <= row)
            ++row;
        else
            break;
    }
    return row;
}

QPointF GridPreview::target(int row) const
{
    if (!active)
        return {};
    QPointF offset;
    if (isDragged(row)) {
        // The dragged cells wait, dimmed, in the places they will take: left where they were, the
        // cells that slide into those places would be painted over them.
        const int d = destination(row);
        offset = QPointF(
            (d % columns - row % columns) * pitch.width(), (d / columns - row / columns) * pitch.height());
    } else {
        offset = gridDisplacementTarget(
            row, row - draggedBefore(row), insertAt, int(dragRows.size()), columns, pitch);
    }
    // Columns run leftwards in a mirrored layout, so only the horizontal part changes sign.
    if (rightToLeft)
        offset.setX(-offset.x());
    return offset;
}

} // namespace detail

// A sliding row has an entry of its own, which takes precedence; any other row sits exactly at its
// preview target, or at zero offset while no preview is active.
QPointF GridViewPrivate::displacementOffset(int row) const
{
    const auto it = displacementOffsets.constFind(row);
    return it != displacementOffsets.cend() ? *it : preview.target(row);
}

// Walks the model rows and the ascending dragRows side by side, which costs one pass however many
// rows are dragged. A row's index in the returned list is the slot number dropIndicatorIndex uses.
QList<int> GridViewPrivate::remainingRows() const
{
    QList<int> remaining;
    const int count = rowCount();
    remaining.reserve(std::max(0, count - int(dragRows.size())));
    auto dragged = dragRows.cbegin();
    for (int r = 0; r < count; ++r) {
        while (dragged != dragRows.cend() && *dragged < r)
            ++dragged;
        if (dragged != dragRows.cend() && *dragged == r)
            continue;
        remaining.append(r);
    }
    return remaining;
}

// The returned object refers to the given list instead of copying it, so the list must outlive it.
// Rectangles come from QListView's own visualRect, the layout at rest: measured on cells that
// slide, the slots would move under the pointer and change the choice that made them slide.
detail::GridSlotRects GridViewPrivate::slotRects(const QList<int> &remaining) const
{
    return { int(remaining.size()),
        [this, &remaining](int k) { return q->QListView::visualRect(rowIndex(remaining[k])); },
        q->isRightToLeft() };
}

// Ends a press or drag without moving rows. It also serves as the cleanup after a committed drop,
// once commitDrop() has taken what it needs from dragRows.
void GridViewPrivate::cancelReorder()
{
    // A press held on the selection clicks nothing now.
    pressed.forget();
    dragging = false;
    dragSourceRow = -1;
    dragRows.clear();
    pressedOnSelection = false;
    resetFeedback();
}

// Drops the connections to the earlier model before making new ones, so it can be called for each
// model change; a null model leaves none. The view is the context object, so the handlers end with
// it.
void GridViewPrivate::watchModel(QAbstractItemModel *model)
{
    for (QMetaObject::Connection &connection : modelConnections) {
        QObject::disconnect(connection);
        connection = {};
    }
    if (!model)
        return;
    // Press and drag hold plain row numbers: a change in their numbering ends both without a move.
    const auto underRoot = [this](const QModelIndex &parent) { onRowsChanged(parent); };
    modelConnections[0] = QObject::connect(model, &QAbstractItemModel::rowsInserted, q, underRoot);
    modelConnections[1] = QObject::connect(model, &QAbstractItemModel::rowsRemoved, q, underRoot);
    modelConnections[2] = QObject::connect(model, &QAbstractItemModel::rowsMoved, q,
        [this](const QModelIndex &source, int, int, const QModelIndex &destination) {
            onRowsChanged(source);
            onRowsChanged(destination);
        });
    // An empty parent list stands for a layout change of the whole model, which includes the
    // root's rows.
    modelConnections[3] = QObject::connect(model, &QAbstractItemModel::layoutChanged, q,
        [this](const QList<QPersistentModelIndex> &parents) {
            if (parents.isEmpty() || parents.contains(QPersistentModelIndex(q->rootIndex())))
                onRowsChanged(q->rootIndex());
        });
    modelConnections[4] = QObject::connect(model, &QAbstractItemModel::modelReset, q, [this] { cancelReorder(); });
    modelConnections[5] = QObject::connect(model, &QObject::destroyed, q, [this] { cancelReorder(); });
}

// The drop moves rows itself and so triggers these same signals; the committing flag keeps it from
// cancelling its own drag. Changes under another parent leave the row numbers valid and only need
// a repaint.
void GridViewPrivate::onRowsChanged(const QModelIndex &parent)
{
    if (committing || !isPressOrDragPending())
        return;
    // A removed ancestor leaves the root invalid; Qt then shows the top level.
    if (parent == q->rootIndex() || (rootChosen && !q->rootIndex().isValid()))
        cancelReorder();
    else
        q->viewport()->update();
}

// Fixes the set of dragged rows for the whole drag: the selected ones if the press was on the
// selection, otherwise just the pressed cell. Later selection changes do not alter it.
void GridViewPrivate::startDrag()
{
    dragging = true;
    dragRows.clear();
    if (pressedOnSelection && q->selectionModel()) {
        for (const QModelIndex &index : q->selectionModel()->selectedIndexes()) {
            if (index.parent() == q->rootIndex())
                dragRows.append(index.row());
        }
    }
    // The pressed row is always part of the drag, even if it has left the selection since the
    // press.
    if (!dragRows.contains(dragSourceRow))
        dragRows.append(dragSourceRow);
    // A selection lists indexes in no set order and may hold several columns of one row. The
    // searches in GridPreview and the walk in remainingRows() need each row once, ascending.
    std::sort(dragRows.begin(), dragRows.end());
    dragRows.erase(std::unique(dragRows.begin(), dragRows.end()), dragRows.end());
    // With no slot yet, the first move takes the nearest one without hysteresis and counts as a
    // change, which starts the preview.
    dropIndicatorIndex = -1;
    clearDisplacementAnimations();
    dragPixmap = renderDragPixmap();
}

void GridViewPrivate::clearDisplacementAnimations()
{
    for (QVariantAnimation *animation : std::as_const(displacementAnimations)) {
        // Disconnecting comes before stopping so that no last signal can write to the maps while
        // this loop reads them or after they are cleared.
        animation->disconnect(q);
        animation->stop();
        animation->deleteLater();
    }
    displacementAnimations.clear();
    displacementOffsets.clear();
    displacementTargets.clear();
    preview = {};
    if (QWidget *viewport = q->viewport())
        viewport->update();
}

void GridViewPrivate::resetFeedback()
{
    dropIndicatorIndex = -1;
    dragPixmap = QPixmap();
    clearDisplacementAnimations();
}

// Recomputes the preview for the current slot and starts, redirects or drops slides to match.
// Without dragged rows, a slot or a model, all displacement goes at once instead.
void GridViewPrivate::updateDragDisplacement()
{
    const int count = rowCount();
    if (dragRows.isEmpty() || dropIndicatorIndex < 0 || !q->model()) {
        clearDisplacementAnimations();
        return;
    }
    const QSize pitch = cellSize + QSize(horizontalSpacing, verticalSpacing);
    // The old preview is kept because a row without an entry of its own now stands at its old
    // target, and a new slide has to begin there for the cell not to jump.
    const detail::GridPreview previous = preview;
    preview.active = true;
    preview.dragRows = dragRows;
    // The highest slot is the number of rows that are not dragged: 10 rows with 3 dragged allow 0
    // to 7.
    preview.insertAt = std::clamp(dropIndicatorIndex, 0, std::max(0, count - int(dragRows.size())));
    preview.columns = detail::gridPreviewColumns(q->viewport()->width(), pitch.width(), maxColumns);
    preview.pitch = pitch;
    preview.rightToLeft = q->isRightToLeft();

    // Rows are not stored one by one: each sits at its preview target unless it slides. Only rows on
    // or next to the screen slide, which paints the same picture without one animation per row of a
    // large model.
    const QRect band = q->viewport()->rect().adjusted(0, -std::abs(pitch.height()), 0, std::abs(pitch.height()));
    // Binary search over the rows for the first one meeting the condition. It relies on rectangles
    // moving down as rows ascend, so that the condition turns from false to true once; if no row
    // meets it, the result is the row count.
    const auto firstRowWhere = [&](auto &&pred) {
        int lo = 0;
        int hi = count;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (pred(q->QListView::visualRect(rowIndex(mid))))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    const int firstNear = firstRowWhere([&](const QRect &r) { return r.bottom() >= band.top(); });
    const int endNear = firstRowWhere([&](const QRect &r) { return r.top() > band.bottom(); });
    const auto isNear = [&](int place) { return place >= firstNear && place < endNear; };

    QList<int> visit;
    // For each place near the screen three rows can matter: the one laid out there, the one about
    // to land there and the one the previous preview showed there. Leaving out the last would make
    // it vanish instead of sliding away.
    for (int r = firstNear; r < endNear; ++r) {
        visit.append(r);
        const int landing = preview.rowLandingAt(r);
        if (landing >= 0 && landing < count)
            visit.append(landing);
        const int leaving = previous.active ? previous.rowLandingAt(r) : -1;
        if (leaving >= 0 && leaving < count)
            visit.append(leaving);
    }
    // Rows still sliding from earlier are visited wherever they are, so that their entries are
    // redirected or removed and do not outlast the new preview.
    for (auto it = displacementOffsets.cbegin(); it != displacementOffsets.cend(); ++it)
        visit.append(it.key());
    std::sort(visit.begin(), visit.end());
    visit.erase(std::unique(visit.begin(), visit.end()), visit.end());

    const VeloraElement::Animation animation = q->themeAnimation();
    for (int r : std::as_const(visit)) {
        const QPointF target = preview.target(r);
        QPointF current = displacementOffsets.contains(r) ? displacementOffsets.value(r) : previous.target(r);
        if (QVariantAnimation *running = displacementAnimations.value(r)) {
            // A row caught in mid-slide continues from where it is now, not from the start of its
            // old slide.
            const QVariant value = running->currentValue();
            if (value.canConvert<QPointF>())
                current = value.toPointF();
            const auto heading = displacementTargets.constFind(r);
            // A slide already heading for this target keeps running; restarting it at each slot
            // change would stretch its duration.
            if (heading != displacementTargets.cend() && detail::nearlyEqual(*heading, target))
                continue;
            running->disconnect(q);
            running->stop();
            running->deleteLater();
            displacementAnimations.remove(r);
        }
        const bool slides = isNear(r) || isNear(preview.destination(r));
        // Without an entry the row is drawn at its preview target, so removing both entries places
        // it there at once.
        if (!slides || detail::nearlyEqual(current, target)) {
            displacementOffsets.remove(r);
            displacementTargets.remove(r);
            continue;
        }
        displacementTargets.insert(r, target);
        displacementOffsets.insert(r, current);
        auto *slide = new QVariantAnimation(q);
        slide->setStartValue(current);
        slide->setEndValue(target);
        slide->setDuration(animation.fast);
        slide->setEasingCurve(animation.decelerate);
        QObject::connect(slide, &QVariantAnimation::valueChanged, q, [this, r](const QVariant &value) {
            displacementOffsets.insert(r, value.toPointF());
            q->viewport()->update();
        });
        QObject::connect(slide, &QVariantAnimation::finished, q, [this, r, slide] {
            // Only the slide still registered for the row may clear its entries; otherwise a
            // replaced one could erase the state of its successor.
            if (displacementAnimations.value(r) == slide) {
                displacementAnimations.remove(r);
                // Arrived: the row sits at its preview target again.
                displacementOffsets.remove(r);
                displacementTargets.remove(r);
            }
            slide->deleteLater();
            q->viewport()->update();
        });
        // The slide is registered before it starts, so that the finished handler recognises it
        // even if it ends during the start call.
        displacementAnimations.insert(r, slide);
        // KeepWhenStopped leaves deletion to the deleteLater() calls here, so the object is not
        // deleted by the animation framework as well.
        velora::detail::startMotionTransition(slide, animation.fast, true, QAbstractAnimation::KeepWhenStopped);
    }
    q->viewport()->update();
}

// Draws one cell through its delegate, in the selected state and from its own origin. The pixmap
// is sized in device pixels to stay sharp: 112 x 112 at a ratio of 1.5 gives 168 x 168. An invalid
// row or rectangle returns a null pixmap.
QPixmap GridViewPrivate::renderItemPixmap(int row) const
{
    const QModelIndex index = rowIndex(row);
    if (!index.isValid())
        return {};
    const QRect rect = q->QListView::visualRect(index);
    if (!rect.isValid())
        return {};
    const qreal dpr = q->devicePixelRatioF();
    QPixmap pixmap((QSizeF(rect.size()) * dpr).toSize());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QStyleOptionViewItem option;
    q->initViewItemOption(&option);
    option.state |= QStyle::State_Selected;
    option.rect = QRect(QPoint(0, 0), rect.size());
    QPainter painter(&pixmap);
    q->itemDelegateForIndex(index)->paint(&painter, option, index);
    return pixmap;
}

QPixmap GridViewPrivate::renderDragPixmap() const
{
    if (dragRows.isEmpty())
        return {};
    const QPixmap source = renderItemPixmap(dragSourceRow);
    if (source.isNull() || dragRows.size() == 1)
        return source;
    QList<QPixmap> others;
    for (int row : dragRows) {
        // The stack shows at most two cells behind the pressed one, so a large selection costs no
        // more than three renderings; the total count is passed on separately.
        if (others.size() == 2)
            break;
        if (row != dragSourceRow)
            others.append(renderItemPixmap(row));
    }
    return detail::stackedDragImage(
        source, others, int(dragRows.size()), detail::dragStackLook(*q), q->layoutDirection());
}

// Paints the veil over the dragged cells and the line marking the drop slot. Rectangles are asked
// of the view's own visualRect with displacementActive raised, unlike the resting ones used to
// choose the slot, and the flag is lowered again after each group of reads.
void GridViewPrivate::paintDragFeedback(QPainter &painter)
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    QColor ghost = colors.bgLayer;
    ghost.setAlphaF(0.7f);
    // The ghosts go where the dragged cells are painted: their places in the preview.
    displacementActive = preview.active || !displacementOffsets.isEmpty();
    for (int row : std::as_const(dragRows)) {
        const QRect rect = q->visualRect(rowIndex(row));
        if (rect.isValid())
            painter.fillRect(rect, ghost);
    }
    displacementActive = false;

    const QList<int> remaining = remainingRows();
    // When all rows are dragged there is no cell left to place the line beside, so none is drawn.
    if (dropIndicatorIndex >= 0 && !remaining.isEmpty()) {
        const int hs = horizontalSpacing;
        QRect rect;
        int x = 0;
        displacementActive = preview.active || !displacementOffsets.isEmpty();
        // The line stands in the gap before the row, or after the last one; right to left both are
        // mirrored, with the 2-pixel line and its dots on the same pixels as a mirror image shows.
        const bool rightToLeft = q->isRightToLeft();
        if (dropIndicatorIndex < remaining.size()) {
            rect = q->visualRect(rowIndex(remaining.at(dropIndicatorIndex)));
            // With a spacing of 4, a cell starting at 116 puts the line at 114, in the middle of
            // the gap.
            x = rightToLeft ? rect.right() + 1 + hs / 2 : rect.left() - hs / 2;
        } else {
            rect = q->visualRect(rowIndex(remaining.last()));
            x = rightToLeft ? rect.left() + 1 - hs + hs / 2 : rect.right() + hs - hs / 2;
        }
        displacementActive = false;
        if (rect.isValid()) {
            const int top = rect.top();
            const int bottom = rect.bottom();
            painter.save();
            painter.setPen(QPen(colors.accentDefault, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.drawLine(QPoint(x, top + 2), QPoint(x, bottom - 2));
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.accentDefault);
            // QRect includes both corner points, so each dot is 6 pixels wide: for x = 114 it
            // covers 111 to 116, three pixels on either side of the middle of the 2-pixel line.
            painter.drawEllipse(QRect(QPoint(x - 3, top - 1), QPoint(x + 2, top + 4)));
            painter.drawEllipse(QRect(QPoint(x - 3, bottom - 5), QPoint(x + 2, bottom)));
            painter.restore();
        }
    }
}

// Moves the rows and reports the move. It returns false only if the view was destroyed on the way,
// after which the caller must not touch any member; a drop that moved nothing returns true and
// emits no signal.
bool GridViewPrivate::commitDrop()
{
    // A copy, because handlers run by the move or the signal may end the drag and empty dragRows.
    const QList<int> rows = dragRows;
    const int target = moveStandardItemRows(rows, dropIndicatorIndex, committing);
    if (target < 0)
        return target != ViewDestroyed;
    QPointer<GridView> guard(q);
    Q_EMIT q->itemReordered(rows.first(), target);
    return !guard.isNull();
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    d_ptr->pressedOnSelection = false;
    d_ptr->pressed.clear();
    if (d_ptr->canReorderItems && event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const QModelIndex index = indexAt(pos);
        if (index.isValid()) {
            d_ptr->dragSourceRow = index.row();
            d_ptr->pressPos = pos;
            const collections::SelectionMode mode = d_ptr->chrome.selectionMode();
            // QListView would answer a press on a selected cell by changing the selection at once,
            // toggling the cell or reducing the selection to it. That decision waits for the
            // release, when it is known whether the press became a drag.
            if ((mode == collections::SelectionMode::Multiple || mode == collections::SelectionMode::Extended) && selectionModel()
                && selectionModel()->isSelected(index)) {
                d_ptr->pressedOnSelection = true;
                d_ptr->pressed.press(index);
                // Since the base class does not see this press, focus and the pressed() signal are
                // supplied here. A handler of that signal may delete the view, hence the guard.
                setFocus(Qt::MouseFocusReason);
                QPointer<GridView> guard(this);
                Q_EMIT pressed(index);
                if (!guard)
                    return;
                // The selection stays as it is, so all selected cells can be dragged.
                event->accept();
                return;
            }
        }
    }
    // Any other press is QListView's to handle, selection included. The source row recorded above
    // still allows a drag, then of that one cell.
    QListView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    // Moves are not passed on to QListView in any case, so its own drag selection does not compete
    // with the reorder.
    if (!d_ptr->canReorderItems || d_ptr->dragSourceRow < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = d_ptr->dragPoint(event->position());
    if (!d_ptr->dragging) {
        // Small tremors must not turn a click into a drag. With a start distance of 10, moving 6
        // right and 3 down (9) does nothing yet, while 6 and 4 (10) begins the drag.
        if ((pos - d_ptr->pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        d_ptr->startDrag();
    }
    d_ptr->dragPos = pos;
    const QList<int> remaining = d_ptr->remainingRows();
    const int slot = detail::gridStabilizedSlot(d_ptr->slotRects(remaining), QPointF(pos),
        d_ptr->dropIndicatorIndex, detail::gridDropHysteresis(d_ptr->cellSize));
    // The preview is rebuilt only when the slot changes; the repaint below happens on each move,
    // as the pointer's position does change.
    if (slot != d_ptr->dropIndicatorIndex) {
        d_ptr->dropIndicatorIndex = slot;
        d_ptr->updateDragDisplacement();
    }
    viewport()->update();
    event->accept();
}

// A release ends one of three things: a drag, which is committed; a press held on the selection,
// whose postponed selection change and click happen now; or an ordinary press, which goes to the
// base class.
void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && d_ptr->dragging) {
        if (!d_ptr->commitDrop())
            return;
        d_ptr->cancelReorder();
        d_ptr->pressed.clear();
        viewport()->update();
        event->accept();
        return;
    }
    // A press on the selection went around the base view, which would answer the release with its own
    // record of an earlier press: the release is this view's, also when the rows changed meanwhile.
    if (d_ptr->pressed.isHeld()) {
        // The index is persistent, so it follows its cell if rows shifted since the press and
        // turns invalid if the cell was removed; then neither the selection changes nor a click
        // follows.
        const QPersistentModelIndex pressedIndex = d_ptr->pressed.index();
        d_ptr->pressed.clear();
        bool isClick = false;
        if (pressedIndex.isValid()) {
            if (QItemSelectionModel *selection = selectionModel()) {
                const collections::SelectionMode mode = d_ptr->chrome.selectionMode();
                // Makes up for the change held back at the press: Multiple, or Extended with
                // Control, takes the cell out of the selection, and a plain release in Extended
                // leaves only this cell selected.
                if (mode == collections::SelectionMode::Multiple
                    || (mode == collections::SelectionMode::Extended && (event->modifiers() & Qt::ControlModifier)))
                    selection->select(pressedIndex, QItemSelectionModel::Toggle);
                else if (mode == collections::SelectionMode::Extended)
                    selection->select(pressedIndex, QItemSelectionModel::ClearAndSelect);
            }
            isClick = event->button() == Qt::LeftButton && indexAt(event->position().toPoint()) == pressedIndex;
        }
        d_ptr->dragSourceRow = -1;
        d_ptr->dragRows.clear();
        d_ptr->pressedOnSelection = false;
        event->accept();
        // The signal comes last, with the press state already cleared, because a handler may
        // delete the view or begin something new.
        if (isClick)
            Q_EMIT clicked(pressedIndex);
        return;
    }
    if (!d_ptr->canReorderItems) {
        d_ptr->releaseThroughBase(event);
        return;
    }
    // The drag fields are reset before the release is handed on, since the handlers it sets off
    // may destroy the view; nothing is read after it.
    d_ptr->dragSourceRow = -1;
    d_ptr->dragRows.clear();
    d_ptr->releaseThroughBase(event);
}

} // namespace velora::collections
