#include "collections/GridView.h"

#include "collections/GridView_p.h"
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

bool nearlyEqual(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01;
}

QPointF leftMiddle(const QRect &r) { return QPointF(r.left(), (r.top() + r.bottom()) / 2); }
QPointF rightMiddle(const QRect &r) { return QPointF(r.right(), (r.top() + r.bottom()) / 2); }

double distance(const QPointF &a, const QPointF &b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

} // namespace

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

double gridDropHysteresis(const QSize &cellSize)
{
    const int m = std::min(cellSize.width(), cellSize.height());
    return std::clamp(0.06 * std::max(1, m), 4.0, 10.0);
}

int gridSlotAt(const GridSlotRects &rects, const QPointF &point)
{
    double best = kNoDistance;
    int result = 0;
    for (int k = 0; k < rects.count; ++k) {
        const QRect r = rects.rectOf(k);
        const double d1 = distance(point, leftMiddle(r));
        if (d1 < best) {
            best = d1;
            result = k;
        }
        const double d2 = distance(point, rightMiddle(r));
        if (d2 < best) {
            best = d2;
            result = k + 1;
        }
    }
    return result;
}

double gridSlotDistance(const GridSlotRects &rects, const QPointF &point, int slot)
{
    double best = kNoDistance;
    if (slot >= 0 && slot < rects.count)
        best = std::min(best, distance(point, leftMiddle(rects.rectOf(slot))));
    if (slot - 1 >= 0 && slot - 1 < rects.count)
        best = std::min(best, distance(point, rightMiddle(rects.rectOf(slot - 1))));
    return best;
}

int gridStabilizedSlot(const GridSlotRects &rects, const QPointF &point, int current, double hysteresis)
{
    const int next = gridSlotAt(rects, point);
    const int count = rects.count;
    if (current < 0 || current == next || current > count || next < 0 || next > count
        || std::abs(next - current) != 1)
        return next;
    const double dc = gridSlotDistance(rects, point, current);
    const double dn = gridSlotDistance(rects, point, next);
    if (dc < kNoDistance && dn < kNoDistance && dc <= hysteresis + dn)
        return current;
    return next;
}

QPointF gridDisplacementTarget(int row, int position, int insertAt, int draggedCount, int columns, const QSize &pitch)
{
    const int d = position >= insertAt ? position + draggedCount : position;
    return QPointF((d % columns - row % columns) * pitch.width(), (d / columns - row / columns) * pitch.height());
}

} // namespace detail

QList<int> GridView::Private::remainingRows() const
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

detail::GridSlotRects GridView::Private::slotRects(const QList<int> &remaining) const
{
    return { int(remaining.size()), [this, &remaining](int k) { return q->QListView::visualRect(rowIndex(remaining[k])); } };
}

void GridView::Private::cancelReorder()
{
    dragging = false;
    dragSourceRow = -1;
    dragRows.clear();
    pressedOnSelection = false;
    resetFeedback();
}

void GridView::Private::watchModel(QAbstractItemModel *model)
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
    modelConnections[3] = QObject::connect(model, &QAbstractItemModel::layoutChanged, q,
        [this](const QList<QPersistentModelIndex> &parents) {
            if (parents.isEmpty() || parents.contains(QPersistentModelIndex(q->rootIndex())))
                onRowsChanged(q->rootIndex());
        });
    modelConnections[4] = QObject::connect(model, &QAbstractItemModel::modelReset, q, [this] { cancelReorder(); });
    modelConnections[5] = QObject::connect(model, &QObject::destroyed, q, [this] { cancelReorder(); });
}

void GridView::Private::onRowsChanged(const QModelIndex &parent)
{
    if (committing || !isPressOrDragPending())
        return;
    // A removed ancestor leaves the root invalid; Qt then shows the top level.
    if (parent == q->rootIndex() || (rootChosen && !q->rootIndex().isValid()))
        cancelReorder();
    else
        q->viewport()->update();
}

void GridView::Private::startDrag()
{
    dragging = true;
    dragRows.clear();
    if (pressedOnSelection && q->selectionModel()) {
        for (const QModelIndex &index : q->selectionModel()->selectedIndexes()) {
            if (index.parent() == q->rootIndex())
                dragRows.append(index.row());
        }
    }
    if (!dragRows.contains(dragSourceRow))
        dragRows.append(dragSourceRow);
    std::sort(dragRows.begin(), dragRows.end());
    dragRows.erase(std::unique(dragRows.begin(), dragRows.end()), dragRows.end());
    dropIndicatorIndex = -1;
    clearDisplacementAnimations();
    dragPixmap = renderDragPixmap();
}

void GridView::Private::clearDisplacementAnimations()
{
    for (QVariantAnimation *animation : std::as_const(displacementAnimations)) {
        animation->disconnect(q);
        animation->stop();
        animation->deleteLater();
    }
    displacementAnimations.clear();
    displacementOffsets.clear();
    displacementTargets.clear();
    if (QWidget *viewport = q->viewport())
        viewport->update();
}

void GridView::Private::resetFeedback()
{
    dropIndicatorIndex = -1;
    dragPixmap = QPixmap();
    clearDisplacementAnimations();
}

void GridView::Private::updateDragDisplacement()
{
    const int count = rowCount();
    if (dragRows.isEmpty() || dropIndicatorIndex < 0 || !q->model()) {
        clearDisplacementAnimations();
        return;
    }
    const QSize pitch = cellSize + QSize(horizontalSpacing, verticalSpacing);
    const int columns = detail::gridPreviewColumns(q->viewport()->width(), pitch.width(), maxColumns);
    const int draggedCount = int(dragRows.size());
    const int remainingCount = std::max(0, count - draggedCount);
    const int insertAt = std::clamp(dropIndicatorIndex, 0, remainingCount);

    // Only rows on or next to the screen slide; the others take their place at once, which paints
    // the same picture without one animation per row of a large model.
    const QRect band = q->viewport()->rect().adjusted(0, -std::abs(pitch.height()), 0, std::abs(pitch.height()));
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
    const auto isNear = [&](int row) { return row >= firstNear && row < endNear; };

    const VeloraElement::Animation animation = q->themeAnimation();
    auto dragged = dragRows.cbegin();
    int position = 0;
    for (int r = 0; r < count; ++r) {
        while (dragged != dragRows.cend() && *dragged < r)
            ++dragged;
        const bool isDragged = dragged != dragRows.cend() && *dragged == r;
        QPointF target;
        int destination = r;
        if (!isDragged) {
            target = detail::gridDisplacementTarget(r, position, insertAt, draggedCount, columns, pitch);
            destination = position >= insertAt ? position + draggedCount : position;
            ++position;
        }

        QPointF current = displacementOffsets.value(r);
        if (QVariantAnimation *running = displacementAnimations.value(r)) {
            const QVariant value = running->currentValue();
            if (value.canConvert<QPointF>())
                current = value.toPointF();
            const auto heading = displacementTargets.constFind(r);
            if (heading != displacementTargets.cend() && detail::nearlyEqual(*heading, target))
                continue;
            running->disconnect(q);
            running->stop();
            running->deleteLater();
            displacementAnimations.remove(r);
        }

        if (!isNear(r) && !isNear(destination)) {
            if (target.isNull()) {
                displacementTargets.remove(r);
                displacementOffsets.remove(r);
            } else {
                displacementTargets.insert(r, target);
                displacementOffsets.insert(r, target);
            }
            continue;
        }
        displacementTargets.insert(r, target);
        if (detail::nearlyEqual(current, target)) {
            displacementOffsets.insert(r, target);
            continue;
        }
        auto *slide = new QVariantAnimation(q);
        slide->setStartValue(current);
        slide->setEndValue(target);
        slide->setDuration(animation.fast);
        slide->setEasingCurve(animation.decelerate);
        QObject::connect(slide, &QVariantAnimation::valueChanged, q, [this, r](const QVariant &value) {
            displacementOffsets.insert(r, value.toPointF());
            q->viewport()->update();
        });
        QObject::connect(slide, &QVariantAnimation::finished, q, [this, r, slide, target] {
            displacementOffsets.insert(r, target);
            if (displacementAnimations.value(r) == slide)
                displacementAnimations.remove(r);
            slide->deleteLater();
            q->viewport()->update();
        });
        displacementAnimations.insert(r, slide);
        velora::detail::startMotionTransition(slide, animation.fast, true, QAbstractAnimation::KeepWhenStopped);
    }
    q->viewport()->update();
}

QPixmap GridView::Private::renderItemPixmap(int row) const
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

QPixmap GridView::Private::renderDragPixmap() const
{
    if (dragRows.isEmpty())
        return {};
    const QPixmap source = renderItemPixmap(dragSourceRow);
    if (source.isNull() || dragRows.size() == 1)
        return source;
    const int n = int(dragRows.size());
    const int extra = std::min(n, 3) - 1;
    const qreal dpr = source.devicePixelRatio();
    const int w = int(source.width() / dpr);
    const int h = int(source.height() / dpr);
    const QSize logical(w + 4 * extra, h + 4 * extra);
    QPixmap canvas((QSizeF(logical) * dpr).toSize());
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::transparent);
    QList<int> others;
    for (int row : dragRows) {
        if (row != dragSourceRow)
            others.append(row);
    }
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int k = extra; k >= 1; --k) {
        const QPixmap layer = k - 1 < others.size() ? renderItemPixmap(others.at(k - 1)) : QPixmap();
        if (layer.isNull())
            continue;
        painter.setOpacity(0.6);
        painter.drawPixmap(QPoint(4 * k, 4 * k), layer);
    }
    painter.setOpacity(1.0);
    painter.drawPixmap(QPoint(0, 0), source);

    const QRect badge(QPoint(logical.width() - 22, 2), QPoint(logical.width() - 3, 21));
    const QColor accent = q->themeColorsRef().accentDefault;
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(badge);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, QString::number(n));
    return canvas;
}

void GridView::Private::paintDragFeedback(QPainter &painter)
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    QColor ghost = colors.bgLayer;
    ghost.setAlphaF(0.7f);
    for (int row : std::as_const(dragRows)) {
        const QRect rect = q->QListView::visualRect(rowIndex(row));
        if (rect.isValid())
            painter.fillRect(rect, ghost);
    }

    const QList<int> remaining = remainingRows();
    if (dropIndicatorIndex >= 0 && !remaining.isEmpty()) {
        const int hs = horizontalSpacing;
        QRect rect;
        int x = 0;
        displacementActive = !displacementOffsets.isEmpty();
        if (dropIndicatorIndex < remaining.size()) {
            rect = q->visualRect(rowIndex(remaining.at(dropIndicatorIndex)));
            x = rect.left() - hs / 2;
        } else {
            rect = q->visualRect(rowIndex(remaining.last()));
            x = rect.right() + hs - hs / 2;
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
            painter.drawEllipse(QRect(QPoint(x - 3, top - 1), QPoint(x + 2, top + 4)));
            painter.drawEllipse(QRect(QPoint(x - 3, bottom - 5), QPoint(x + 2, bottom)));
            painter.restore();
        }
    }

    if (!dragPixmap.isNull()) {
        painter.save();
        painter.setOpacity(0.85);
        const qreal dpr = dragPixmap.devicePixelRatio();
        const QPoint half(int(dragPixmap.width() / (2 * dpr)), int(dragPixmap.height() / (2 * dpr)));
        painter.drawPixmap(dragPos - half, dragPixmap);
        painter.restore();
    }
}

bool GridView::Private::commitDrop()
{
    const QList<int> rows = dragRows;
    const int slot = dropIndicatorIndex;
    auto *model = qobject_cast<QStandardItemModel *>(q->model());
    if (slot < 0 || rows.isEmpty() || !model)
        return true;
    const QModelIndex root = q->rootIndex();
    QStandardItem *parent = root.isValid() ? model->itemFromIndex(root) : model->invisibleRootItem();
    if (!parent)
        return true;

    QSet<QStandardItem *> selected;
    if (QItemSelectionModel *selection = q->selectionModel()) {
        for (const QModelIndex &index : selection->selectedIndexes()) {
            if (QStandardItem *item = model->itemFromIndex(index))
                selected.insert(item);
        }
    }
    committing = true;
    QList<QList<QStandardItem *>> taken;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it < parent->rowCount())
            taken.prepend(parent->takeRow(*it));
    }
    const int insertAt = std::min(slot, parent->rowCount());
    for (int i = 0; i < taken.size(); ++i)
        parent->insertRow(insertAt + i, taken.at(i));
    committing = false;

    if (QItemSelectionModel *selection = q->selectionModel()) {
        selection->clearSelection();
        for (int r = 0; r < parent->rowCount(); ++r) {
            if (selected.contains(parent->child(r, 0)))
                selection->select(model->index(r, 0, root), QItemSelectionModel::Select);
        }
    }
    const int t = std::min(slot, parent->rowCount() - int(taken.size()));
    if (QItemSelectionModel *selection = q->selectionModel())
        selection->setCurrentIndex(model->index(t, 0, root), QItemSelectionModel::NoUpdate);
    QPointer<GridView> guard(q);
    Q_EMIT q->itemReordered(rows.first(), t);
    return !guard.isNull();
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    d->pressedOnSelection = false;
    if (d->canReorderItems && event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const QModelIndex index = indexAt(pos);
        if (index.isValid()) {
            d->dragSourceRow = index.row();
            d->pressPos = pos;
            const collections::SelectionMode mode = d->chrome.selectionMode();
            if ((mode == collections::SelectionMode::Multiple || mode == collections::SelectionMode::Extended) && selectionModel()
                && selectionModel()->isSelected(index)) {
                d->pressedOnSelection = true;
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
    QListView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    if (!d->canReorderItems || d->dragSourceRow < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->position().toPoint();
    if (!d->dragging) {
        if ((pos - d->pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        d->startDrag();
    }
    d->dragPos = pos;
    const QList<int> remaining = d->remainingRows();
    const int slot = detail::gridStabilizedSlot(
        d->slotRects(remaining), QPointF(pos), d->dropIndicatorIndex, detail::gridDropHysteresis(d->cellSize));
    if (slot != d->dropIndicatorIndex) {
        d->dropIndicatorIndex = slot;
        d->updateDragDisplacement();
    }
    viewport()->update();
    event->accept();
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && d->dragging) {
        if (!d->commitDrop())
            return;
        d->cancelReorder();
        viewport()->update();
        event->accept();
        return;
    }
    if (!d->canReorderItems) {
        d->releaseThroughBase(event);
        return;
    }
    if (d->pressedOnSelection) {
        const QModelIndex pressedIndex = d->rowIndex(d->dragSourceRow);
        bool isClick = false;
        if (pressedIndex.isValid()) {
            if (QItemSelectionModel *selection = selectionModel()) {
                const collections::SelectionMode mode = d->chrome.selectionMode();
                if (mode == collections::SelectionMode::Multiple
                    || (mode == collections::SelectionMode::Extended && (event->modifiers() & Qt::ControlModifier)))
                    selection->select(pressedIndex, QItemSelectionModel::Toggle);
                else if (mode == collections::SelectionMode::Extended)
                    selection->select(pressedIndex, QItemSelectionModel::ClearAndSelect);
            }
            isClick = event->button() == Qt::LeftButton && indexAt(event->position().toPoint()) == pressedIndex;
        }
        d->dragSourceRow = -1;
        d->dragRows.clear();
        d->pressedOnSelection = false;
        event->accept();
        if (isClick)
            Q_EMIT clicked(pressedIndex);
        return;
    }
    d->dragSourceRow = -1;
    d->dragRows.clear();
    d->releaseThroughBase(event);
}

} // namespace velora::collections
