#include "collections/TreeView.h"

#include "collections/TreeView_p.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace velora::collections {

namespace detail {

Qt::CheckState aggregateCheckState(int participating, int checked, int unchecked)
{
    if (participating > 0 && checked == participating)
        return Qt::Checked;
    if (participating > 0 && unchecked == participating)
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

} // namespace detail

namespace {

QPoint roundedPosition(const QMouseEvent *event)
{
    const QPointF p = event->position();
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

// Contiguous rows of one parent become one range, so a large batch stays a short selection.
void appendRowRanges(QItemSelection &selection, const std::vector<QPersistentModelIndex> &persistent)
{
    // Rows that a slot removed on the way are left out.
    std::vector<QModelIndex> rows;
    rows.reserve(persistent.size());
    for (const QPersistentModelIndex &index : persistent) {
        if (index.isValid())
            rows.push_back(index);
    }
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) {
        if (a.parent() != b.parent())
            return a.parent() < b.parent();
        return a.row() < b.row();
    });
    const QAbstractItemModel *model = rows.empty() ? nullptr : rows.front().model();
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        const QModelIndex parent = rows[i].parent();
        while (j + 1 < rows.size() && rows[j + 1].row() == rows[j].row() + 1 && rows[j + 1].parent() == parent)
            ++j;
        const int lastColumn = std::max(0, model->columnCount(parent) - 1);
        selection.append(QItemSelectionRange(rows[i], model->index(rows[j].row(), lastColumn, parent)));
        i = j + 1;
    }
}

} // namespace

bool TreeViewPrivate::shouldSyncCheckStateWithSelection(const QModelIndex &index) const
{
    const velora::collections::SelectionMode selectionMode = chrome.selectionMode();
    if (selectionMode != velora::collections::SelectionMode::Multiple
        && selectionMode != velora::collections::SelectionMode::Extended)
        return false;
    const QAbstractItemModel *model = q->model();
    if (!index.isValid() || !model || index.model() != model || index.column() != 0)
        return false;
    if (!(model->flags(index) & Qt::ItemIsUserCheckable))
        return false;
    return model->data(index, Qt::CheckStateRole).isValid();
}

/*
    The result equals writing each changed row's subtree and then re-aggregating its ancestors, one
    row after the other (deselections first), but every row is written once: subtree states are
    resolved first, each touched ancestor is aggregated once, deepest first, and the selection is
    changed in two batched calls. An ancestor that a later subtree write covers keeps that write.
*/
void TreeViewPrivate::syncCheckStatesWithSelection(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (checkSyncActive)
        return;
    const velora::collections::SelectionMode selectionMode = chrome.selectionMode();
    if (selectionMode != velora::collections::SelectionMode::Multiple
        && selectionMode != velora::collections::SelectionMode::Extended)
        return;
    QAbstractItemModel *model = q->model();
    QItemSelectionModel *selection = q->selectionModel();
    if (!model || !selection)
        return;

    checkSyncActive = true;
    QPointer<TreeView> guard(q);

    // Final state of every written row, with the step that wrote it last.
    struct Write
    {
        Qt::CheckState state;
        int step;
    };
    QHash<QModelIndex, Write> writes;
    QHash<QModelIndex, int> ancestorSteps;
    std::vector<QModelIndex> order;
    int step = 0;

    const auto visit = [&](const QModelIndexList &roots, Qt::CheckState state) {
        std::vector<QModelIndex> stack;
        for (const QModelIndex &root : roots) {
            if (!shouldSyncCheckStateWithSelection(root))
                continue;
            ++step;
            stack.push_back(root);
            while (!stack.empty()) {
                const QModelIndex index = stack.back();
                stack.pop_back();
                auto it = writes.find(index);
                if (it == writes.end()) {
                    writes.insert(index, Write { state, step });
                    order.push_back(index);
                } else {
                    *it = Write { state, step };
                }
                const int rows = model->rowCount(index);
                for (int row = rows - 1; row >= 0; --row) {
                    const QModelIndex child = model->index(row, 0, index);
                    if (shouldSyncCheckStateWithSelection(child))
                        stack.push_back(child);
                }
            }
            for (QModelIndex parent = root.parent(); parent.isValid(); parent = parent.parent())
                ancestorSteps.insert(parent, step);
        }
    };
    visit(deselected.indexes(), Qt::Unchecked);
    visit(selected.indexes(), Qt::Checked);

    // Deepest first, so each ancestor sees its children's final states.
    std::multimap<int, QModelIndex, std::greater<int>> ancestors;
    for (auto it = ancestorSteps.cbegin(); it != ancestorSteps.cend(); ++it) {
        const auto written = writes.constFind(it.key());
        if (written != writes.cend() && written->step > it.value())
            continue;
        if (shouldSyncCheckStateWithSelection(it.key()))
            ancestors.emplace(indicatorHierarchyDepth(it.key()), it.key());
    }

    const auto stateOf = [&](const QModelIndex &index) {
        const auto it = writes.constFind(index);
        return it != writes.cend() ? it->state : Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    };
    for (const auto &[depth, parent] : ancestors) {
        Q_UNUSED(depth);
        int participating = 0, checked = 0, unchecked = 0;
        const int rows = model->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = model->index(row, 0, parent);
            if (!shouldSyncCheckStateWithSelection(child))
                continue;
            ++participating;
            const Qt::CheckState state = stateOf(child);
            checked += state == Qt::Checked;
            unchecked += state == Qt::Unchecked;
        }
        if (!writes.contains(parent))
            order.push_back(parent);
        writes.insert(parent, Write { detail::aggregateCheckState(participating, checked, unchecked), step + 1 });
    }

    // Write in the order the rows were reached; the last checked one becomes current. Slots of the
    // model may change it meanwhile, so the rows are held as persistent indexes from here on.
    std::vector<std::pair<QPersistentModelIndex, Qt::CheckState>> results;
    results.reserve(order.size());
    std::vector<QPersistentModelIndex> selectRows;
    std::vector<QPersistentModelIndex> deselectRows;
    QModelIndex lastChecked;
    for (const QModelIndex &index : order) {
        const Qt::CheckState state = writes.value(index).state;
        (state == Qt::Checked ? selectRows : deselectRows).push_back(index);
        if (state == Qt::Checked)
            lastChecked = index;
        if (index.data(Qt::CheckStateRole).toInt() != int(state))
            results.emplace_back(index, state);
    }
    const QPersistentModelIndex current(lastChecked);
    for (const auto &[index, state] : results) {
        if (!guard)
            return;
        if (index.isValid())
            model->setData(index, int(state), Qt::CheckStateRole);
    }
    if (!guard)
        return;
    QItemSelection toSelect;
    QItemSelection toDeselect;
    appendRowRanges(toDeselect, deselectRows);
    appendRowRanges(toSelect, selectRows);
    if (QItemSelectionModel *selectionModel = q->selectionModel()) {
        if (!toDeselect.isEmpty())
            selectionModel->select(toDeselect, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        if (guard && !toSelect.isEmpty())
            selectionModel->select(toSelect, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (guard && current.isValid())
            selectionModel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    if (!guard)
        return;
    checkSyncActive = false;
    q->viewport()->update();
}

QPixmap TreeViewPrivate::renderRowPixmap(const QModelIndex &index) const
{
    if (!index.isValid() || !q->model())
        return {};
    const QRect rect = q->QTreeView::visualRect(index);
    if (!rect.isValid())
        return {};
    const int w = rect.width();
    const int h = rect.height();
    const qreal ratio = q->devicePixelRatioF();
    QPixmap pixmap(QSize(int(std::lround(w * ratio)), int(std::lround(h * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QStyleOptionViewItem option;
        q->initViewItemOption(&option);
        option.rect = QRect(0, 0, w, h);
        option.state &= ~QStyle::State_MouseOver;
        option.state |= QStyle::State_Enabled | QStyle::State_Selected;
        q->itemDelegate()->paint(&painter, option, index);
    }
    const int sw = int(std::lround(w * 0.75));
    const int sh = int(std::lround(h * 0.75));
    QPixmap scaled = pixmap.scaled(QSize(int(std::lround(sw * ratio)), int(std::lround(sh * ratio))),
        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

void TreeViewPrivate::computeDropTarget(const QPoint &point)
{
    dropMode = 0;
    dropParentIndex = QModelIndex();
    dropRow = -1;
    dropTargetIndex = QModelIndex();
    QAbstractItemModel *model = q->model();
    if (!model)
        return;
    const QModelIndex row = q->indexAt(point).siblingAtColumn(0);
    if (!row.isValid()) {
        dropMode = 1;
        dropRow = model->rowCount(q->rootIndex());
        dropParentIndex = q->rootIndex();
        return;
    }
    if (row == dragSourceIndex || isDescendantOf(row, dragSourceIndex))
        return;
    const QRect rect = q->QTreeView::visualRect(row);
    const int h = rect.height();
    if (h <= 0)
        return;
    const int dy = point.y() - rect.top();
    if (dy < h / 4) {
        dropMode = 1;
        dropParentIndex = row.parent();
        dropRow = row.row();
    } else if (dy > (3 * h) / 4) {
        dropMode = 1;
        dropParentIndex = row.parent();
        dropRow = row.row() + 1;
    } else {
        dropMode = 2;
        dropTargetIndex = row;
    }
}

void TreeViewPrivate::resetDrag()
{
    const bool wasDragging = dragging;
    dragging = false;
    dragSourceIndex = QModelIndex();
    dropParentIndex = QModelIndex();
    dropTargetIndex = QModelIndex();
    dropMode = 0;
    dropRow = -1;
    dragGhost = QPixmap();
    if (wasDragging)
        q->viewport()->update();
}

void TreeViewPrivate::connectDragModel(QAbstractItemModel *model)
{
    // The drop place comes from the last pointer move; any change of the rows makes it stale.
    watchRowNumbering(dragModelConnections, model, q, [this] { resetDrag(); });
}

void TreeViewPrivate::paintDropFeedback()
{
    const QColor accent = q->themeColorsRef().accentDefault;
    QWidget *viewport = q->viewport();
    QAbstractItemModel *model = q->model();
    if (dropMode == 2 && dropTargetIndex.isValid()) {
        const QRect r = q->QTreeView::visualRect(dropTargetIndex);
        if (r.isValid()) {
            QPainter painter(viewport);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor fill = accent;
            fill.setAlphaF(0.12f);
            painter.setPen(QPen(accent, 2.0));
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(r.left() + 1, r.top(), r.width() - 2, r.height()), 4, 4);
        }
    }
    if (dropMode == 1 && dropRow >= 0 && model) {
        const int n = model->rowCount(dropParentIndex);
        int y = 0;
        if (dropRow < n)
            y = q->QTreeView::visualRect(model->index(dropRow, 0, dropParentIndex)).top();
        else if (n > 0)
            y = q->QTreeView::visualRect(model->index(n - 1, 0, dropParentIndex)).bottom() + 1;
        const int vw = viewport->width();
        QPainter painter(viewport);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(accent, 2.0));
        painter.drawLine(QPoint(12, y), QPoint(vw - 12, y));
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(QRectF(9, y - 3, 6, 6));
        painter.drawEllipse(QRectF(vw - 15, y - 3, 6, 6));
    }
    if (!dragGhost.isNull()) {
        QPainter painter(viewport);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(0.85);
        const int half = int(std::lround(dragGhost.height() / dragGhost.devicePixelRatio())) / 2;
        painter.drawPixmap(QPoint(dragPosition.x() + 8, dragPosition.y() - half + 4), dragGhost);
    }
}

/*
    Moves the dragged row to the last drop place. Every check happens before the row is taken: the
    destination must exist, lie outside the moved subtree and take the row at the computed place. A
    drop into the row's own slot is no move. The moved subtree keeps its expanded rows. Returns false
    when a slot of itemReordered destroyed the view.
*/
bool TreeViewPrivate::commitDrop()
{
    auto *model = qobject_cast<QStandardItemModel *>(q->model());
    const QPersistentModelIndex source = dragSourceIndex;
    const int mode = dropMode;
    const QPersistentModelIndex dropParent = dropParentIndex;
    const QPersistentModelIndex dropTarget = dropTargetIndex;
    const int row = dropRow;
    resetDrag();
    if (mode == 0 || !model || !source.isValid())
        return true;

    // Persistent, so that the signal names the parents where they are after the move.
    const QPersistentModelIndex srcParent = source.parent();
    const int srcRow = source.row();
    QStandardItem *sourceParentItem = srcParent.isValid() ? model->itemFromIndex(srcParent) : model->invisibleRootItem();
    QStandardItem *destination = nullptr;
    QPersistentModelIndex dstParent;
    int dstRow = -1;
    if (mode == 2) {
        if (!dropTarget.isValid())
            return true;
        destination = model->itemFromIndex(dropTarget);
        dstParent = dropTarget;
    } else {
        destination = dropParent.isValid() ? model->itemFromIndex(dropParent) : model->invisibleRootItem();
        dstParent = dropParent;
    }
    if (!sourceParentItem || !destination)
        return true;
    const QModelIndex destinationIndex = destination->index();
    if (destinationIndex.isValid()
        && (destinationIndex.siblingAtColumn(0) == QModelIndex(source) || isDescendantOf(destinationIndex, source)))
        return true;
    const bool sameParent = destination == sourceParentItem;
    const int countAfterTake = destination->rowCount() - (sameParent ? 1 : 0);
    if (mode == 2) {
        dstRow = countAfterTake;
    } else {
        dstRow = row - ((sameParent && srcRow < row) ? 1 : 0);
    }
    if (dstRow < 0 || dstRow > countAfterTake)
        return true;
    if (sameParent && dstRow == srcRow)
        return true;

    // Expansion lives in the view by index; the items survive the move, so remember them by item.
    QList<QStandardItem *> expandedItems;
    {
        std::vector<QModelIndex> stack { QModelIndex(source) };
        while (!stack.empty()) {
            const QModelIndex index = stack.back();
            stack.pop_back();
            if (!q->isExpanded(index))
                continue;
            expandedItems.append(model->itemFromIndex(index));
            for (int r = 0; r < model->rowCount(index); ++r)
                stack.push_back(model->index(r, 0, index));
        }
    }

    completeActiveExpandReveal();
    // A slot on the model's signals may delete the view: the row still moves, and nothing after it.
    QPointer<TreeView> guard(q);
    QList<QStandardItem *> items = sourceParentItem->takeRow(srcRow);
    if (items.isEmpty())
        return !guard.isNull();
    destination->insertRow(dstRow, items);
    // Top-level items report no parent item.
    QStandardItem *expectedParent = destination == model->invisibleRootItem() ? nullptr : destination;
    if (items.first()->model() != model || items.first()->parent() != expectedParent) {
        // Refused: put the row back where it was.
        sourceParentItem->insertRow(srcRow, items);
        return !guard.isNull();
    }
    if (!guard)
        return false;
    const bool wasAnimating = expandAnimationEnabled;
    expandAnimationEnabled = false;
    for (QStandardItem *item : std::as_const(expandedItems))
        q->setExpanded(model->indexFromItem(item), true);
    expandAnimationEnabled = wasAnimating;
    if (mode == 2)
        q->expand(dropTarget);
    // The current row's indicator signals come first and may reach a slot that deletes the view.
    q->setCurrentIndex(model->indexFromItem(items.first()));
    if (!guard)
        return false;
    Q_EMIT q->itemReordered(QModelIndex(srcParent), srcRow, QModelIndex(dstParent), dstRow);
    return !guard.isNull();
}

bool TreeView::canReorderItems() const { return d_ptr->canReorderItems; }

void TreeView::setCanReorderItems(bool enabled)
{
    if (d_ptr->canReorderItems == enabled)
        return;
    d_ptr->canReorderItems = enabled;
    Q_EMIT canReorderItemsChanged();
}

void TreeView::mousePressEvent(QMouseEvent *event)
{
    if (d_ptr->canReorderItems && event->button() == Qt::LeftButton) {
        const QPoint pos = roundedPosition(event);
        const QModelIndex index = indexAt(pos);
        if (index.isValid()) {
            d_ptr->pressPosition = pos;
            d_ptr->dragSourceIndex = index.siblingAtColumn(0);
        }
    }
    QTreeView::mousePressEvent(event);
}

void TreeView::mouseMoveEvent(QMouseEvent *event)
{
    if (d_ptr->canReorderItems && d_ptr->dragSourceIndex.isValid() && (event->buttons() & Qt::LeftButton)) {
        const QPoint pos = d_ptr->dragPoint(event->position());
        if (!d_ptr->dragging) {
            const QPoint delta = pos - d_ptr->pressPosition;
            if (delta.manhattanLength() < QApplication::startDragDistance()) {
                QTreeView::mouseMoveEvent(event);
                return;
            }
            d_ptr->dragGhost = d_ptr->renderRowPixmap(d_ptr->dragSourceIndex);
            d_ptr->dragging = true;
        }
        d_ptr->dragPosition = pos;
        d_ptr->computeDropTarget(pos);
        viewport()->update();
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void TreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!d_ptr->dragging || event->button() != Qt::LeftButton) {
        if (d_ptr->canReorderItems)
            d_ptr->dragSourceIndex = QModelIndex();
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    if (!d_ptr->commitDrop())
        return;
    viewport()->update();
    event->accept();
}

} // namespace velora::collections
