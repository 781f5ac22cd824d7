/*
 * Presents a DataGrid to assistive technology as a Qt accessible table whose children are made
 * from the model on request. One 64-bit logical number identifies the corner, a header section or
 * a cell; the table turns numbers into interfaces, registers them with QAccessible and keeps their
 * ids in a cache that is checked at lookup and trimmed from the event loop. The child list walked
 * by index covers the part in view, while cellAt() reaches cells anywhere by row and column. The
 * factory must be installed before a grid's interface is first queried; the two notify functions
 * then raise focus and selection events on the same cell interfaces.
 */
#include "collections/DataGridAccessibility_p.h"

#include "collections/DataGrid.h"
#include "core/AccessibilityFactory_p.h"

#include <QtCore/QHash>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QHeaderView>

#include <algorithm>
#include <utility>

namespace velora::collections::detail {

namespace {

/*
    Every child of the table has a logical number r·S + c with the stride S = C + 1: row 0 is the header
    row, column 0 the row-header column. The numbers are 64-bit: a table of a few million rows and a
    thousand columns already has more cells than an int counts, and each of them must stay reachable.
*/
qint64 strideFor(int columns)
{
    // Widening before the addition keeps the stride, and every product formed with it, in 64 bits.
    return qint64(columns) + 1;
}

qint64 cellNumber(int row, int column, int columns)
{
    // With three columns the stride is 4, so row 2, column 1 becomes (2 + 1) * 4 + 1 + 1 = 14.
    // Dividing 14 by 4 gives quotient 3 and remainder 2, each one more than the model's row and
    // column.
    return (qint64(row) + 1) * strideFor(columns) + column + 1;
}

qint64 rowHeaderNumber(int row, int columns)
{
    // This is the first number of a row's block: with three columns row 2 gives 3 * 4 = 12, and
    // its cells follow as 13, 14 and 15.
    return (qint64(row) + 1) * strideFor(columns);
}

// Past this many screens of children the ones scrolled out of view are dropped again, so that walking a
// long table does not keep an object for every row it passed.
constexpr qsizetype kCachedScreens = 4;
// Below this the cache is never trimmed: a screenful of a small grid is not worth the bookkeeping.
constexpr qsizetype kMinimumCacheBound = 64;
// Above this many cells a selection change is announced as one change of the table's selection.
constexpr qint64 kSelectionEventLimit = 64;

// Supplies the part of a selection command that widens it to a whole row or column. NoUpdate is
// zero, so combining it with a command in a grid that selects single items leaves that command
// limited to the one index.
QItemSelectionModel::SelectionFlags behaviourFlags(const QAbstractItemView *view)
{
    switch (view->selectionBehavior()) {
    case QAbstractItemView::SelectRows:
        return QItemSelectionModel::Rows;
    case QAbstractItemView::SelectColumns:
        return QItemSelectionModel::Columns;
    case QAbstractItemView::SelectItems:
        break;
    }
    return QItemSelectionModel::NoUpdate;
}

// DataGrid hides Qt's selection mode behind its own enum; the accessible table speaks Qt's.
QAbstractItemView::SelectionMode qtSelectionMode(const DataGrid *grid)
{
    // The qualified name reaches the base class function past the one that hides it; an
    // unqualified call would find DataGrid's own.
    return grid->QAbstractItemView::selectionMode();
}

QRect globalRect(const QWidget *widget)
{
    // QAccessible rectangles and hit tests use screen coordinates, so visibility is compared in
    // those too.
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

class DataGridAccessible;

// Declared ahead because the table's deferred trim calls it from inside the class body, while its
// definition needs that class to be complete for the dynamic cast.
DataGridAccessible *tableFor(DataGrid *grid);

// The corner, headers and cells are leaves parented to the table; they hold the grid weakly, so an
// interface outliving its grid turns invalid instead of dangling.
class DataGridChildInterface : public QAccessibleInterface
{
public:
    explicit DataGridChildInterface(DataGrid *grid)
        : grid(grid)
    {
    }

    // These children have no QObject behind them, so QAccessible knows them solely by the id they
    // get at registration, and they must be deleted through that id.
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessibleInterface *parent() const override
    {
        // The table is looked up at each call instead of being stored, so a child holds no pointer
        // to a table interface that may since have been deleted.
        return grid ? QAccessible::queryAccessibleInterface(grid.data()) : nullptr;
    }

    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    // Lets the table turn away a child of another grid before it uses that child's row or section.
    DataGrid *owner() const { return grid; }

protected:
    QPointer<DataGrid> grid;
};

// A cell is tied to a persistent index, so when rows are inserted or moved it follows its item and
// not its old position. Its row, column and logical number can therefore change during its life,
// which is why the table recomputes the number before it reuses a cached cell.
class DataGridAccessibleCell final : public DataGridChildInterface,
                                     public QAccessibleTableCellInterface,
                                     public QAccessibleActionInterface
{
public:
    DataGridAccessibleCell(DataGrid *grid, const QModelIndex &index)
        : DataGridChildInterface(grid)
        , index(index)
    {
    }

    ~DataGridAccessibleCell() override = default;

    bool isValid() const override
    {
        // The last comparison matters after the grid has been given another model: the persistent
        // index may still be valid, but in the old model.
        return grid && grid->model() && index.isValid() && index.model() == grid->model();
    }


    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        switch (type) {
        case QAccessible::Name: {
            // A non-empty accessible text from the model takes precedence; a model that leaves
            // that role out falls back to the text on display.
            const QString accessible = index.data(Qt::AccessibleTextRole).toString();
            return accessible.isEmpty() ? index.data(Qt::DisplayRole).toString() : accessible;
        }
        case QAccessible::Description:
            return index.data(Qt::AccessibleDescriptionRole).toString();
        case QAccessible::Value:
            // The value is read from the same role that setText() writes, so a client reads back
            // what the model stored and not its display formatting.
            return index.data(Qt::EditRole).toString();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text type, const QString &text) override
    {
        // The write goes straight to the model without opening an editor, so the grid's edit
        // triggers and the item's editable flag have to be tested here. Without them a client
        // could change a cell that the user cannot edit.
        if (type != QAccessible::Value || !isValid()
            || grid->editTriggers() == QAbstractItemView::NoEditTriggers
            || !(grid->model()->flags(index) & Qt::ItemIsEditable))
            return;
        grid->model()->setData(index, text, Qt::EditRole);
    }

    QRect rect() const override
    {
        // A hidden row or column has no place on screen; the empty rectangle is what state() later
        // reads as invisible.
        if (!isValid() || grid->isRowHidden(index.row()) || grid->isColumnHidden(index.column()))
            return {};
        const QRect visual = grid->visualRect(index);
        if (visual.isEmpty())
            return {};
        // visualRect() answers in viewport coordinates, so the viewport is the origin to map from.
        // Mapping from the grid would shift each cell by the width of the row headers and the
        // height of the column headers.
        return visual.translated(grid->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override { return QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // After the item is removed or the grid is gone, default flags would describe an ordinary
        // visible cell, so both flags are set and nothing else is read.
        if (!isValid()) {
            state.invisible = true;
            state.invalid = true;
            return state;
        }
        const Qt::ItemFlags flags = grid->model()->flags(index);
        state.disabled = !grid->isEnabled() || !(flags & Qt::ItemIsEnabled);
        state.readOnly
            = grid->editTriggers() == QAbstractItemView::NoEditTriggers || !(flags & Qt::ItemIsEditable);
        // Read-only and editable are not plain opposites: an editable item in a disabled grid with
        // edit triggers is neither.
        state.editable = !state.disabled && !state.readOnly;
        const QAbstractItemView::SelectionMode mode = qtSelectionMode(grid);
        const bool selectable
            = !state.disabled && (flags & Qt::ItemIsSelectable) && mode != QAbstractItemView::NoSelection;
        state.selectable = selectable;
        state.focusable = selectable;
        if (selectable) {
            // At most one of these two is set; single and contiguous selection set neither, and
            // such a cell is merely selectable.
            state.multiSelectable = mode == QAbstractItemView::MultiSelection;
            state.extSelectable = mode == QAbstractItemView::ExtendedSelection;
        }
        if (const QItemSelectionModel *selection = grid->selectionModel()) {
            state.selected = selection->isSelected(index);
            state.focused = selection->currentIndex() == index;
        }
        const QVariant check = index.data(Qt::CheckStateRole);
        // The item flag alone is not enough: the model must also supply a check state. A partially
        // checked item is checkable but does not count as checked, as it differs from Qt::Checked.
        state.checkable = (flags & Qt::ItemIsUserCheckable) && check.isValid();
        state.checked = state.checkable && check.toInt() == Qt::Checked;

        const QRect cell = rect();
        // A cell without a rectangle ends here as invisible but not offscreen. One whose rectangle
        // lies outside the viewport goes on and gets both flags, which tells a client that
        // scrolling can bring it into view.
        if (cell.isEmpty()) {
            state.invisible = true;
            return state;
        }
        const QWidget *viewport = grid->viewport();
        const bool inView = cell.intersects(globalRect(viewport));
        state.invisible = !grid->isVisible() || !inView;
        state.offscreen = !inView;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The static casts move the pointer to the right base subobject before it becomes a void
        // pointer. With several bases, returning this unchanged would hand Qt the wrong address.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        if (!isValid() || !grid->selectionModel())
            return false;
        return grid->selectionModel()->isSelected(index);
    }

    // These two are defined after DataGridAccessible, because they call its members.
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;

    int columnIndex() const override { return index.isValid() ? index.column() : -1; }
    int rowIndex() const override { return index.isValid() ? index.row() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    QStringList actionNames() const override
    {
        // Uses the same selectable flag that doAction() tests, so a disabled cell or a grid
        // without selection offers no action.
        if (!state().selectable)
            return {};
        return { QAccessibleActionInterface::toggleAction() };
    }

    void doAction(const QString &name) override
    {
        // The conditions are tested again because a client may call this without having asked for
        // the action names first.
        if (name != QAccessibleActionInterface::toggleAction() || !isValid() || !grid->selectionModel()
            || !state().selectable)
            return;
        QItemSelectionModel *selection = grid->selectionModel();
        // In single-selection mode the toggle replaces the selection, so repeating it on a
        // selected cell leaves that cell selected. In the other modes a second call takes the
        // cell, or its whole row or column, out again.
        const QItemSelectionModel::SelectionFlags command = behaviourFlags(grid)
            | (qtSelectionMode(grid) == QAbstractItemView::SingleSelection
                    ? QItemSelectionModel::ClearAndSelect
                    : QItemSelectionModel::Toggle);
        // The current cell moves first and with NoUpdate, so that the move itself selects nothing.
        // If it did, the Toggle below would undo it at once.
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        selection->select(index, command);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    const QPersistentModelIndex &modelIndex() const { return index; }

private:
    QPersistentModelIndex index;
};

// A header stands for a logical section, so dragging a column elsewhere leaves it on the same
// model column. Unlike a cell it holds a plain number, which does not follow its row or column
// when sections are inserted or removed before it.
class DataGridAccessibleHeader final : public DataGridChildInterface
{
public:
    DataGridAccessibleHeader(DataGrid *grid, int section, Qt::Orientation orientation)
        : DataGridChildInterface(grid)
        , section(section)
        , orientation(orientation)
    {
    }

    ~DataGridAccessibleHeader() override = default;

    bool isValid() const override
    {
        if (!grid || !grid->model() || section < 0)
            return false;
        // The count is read from the model at each call, so a header left over after its section
        // was removed turns invalid by itself.
        const QModelIndex root = grid->rootIndex();
        const int count = orientation == Qt::Horizontal ? grid->model()->columnCount(root)
                                                        : grid->model()->rowCount(root);
        return section < count;
    }


    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        const QAbstractItemModel *model = grid->model();
        if (type == QAccessible::Name) {
            const QString accessible
                = model->headerData(section, orientation, Qt::AccessibleTextRole).toString();
            return accessible.isEmpty() ? model->headerData(section, orientation, Qt::DisplayRole).toString()
                                        : accessible;
        }
        if (type == QAccessible::Description)
            return model->headerData(section, orientation, Qt::AccessibleDescriptionRole).toString();
        return {};
    }

    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        const QHeaderView *header = headerView();
        if (!header || !isValid() || !header->isVisible() || header->isSectionHidden(section))
            return {};
        const QPoint origin = header->mapToGlobal(QPoint(0, 0));
        // The position already includes the scroll offset and is negative for a section that
        // starts before the edge. A 120-pixel column at position 80 covers x from 80 to 199
        // relative to the header's origin, and its height is that of the header.
        const int position = header->sectionViewportPosition(section);
        const int size = header->sectionSize(section);
        if (orientation == Qt::Horizontal)
            return QRect(origin + QPoint(position, 0), QSize(size, header->height()));
        return QRect(origin + QPoint(0, position), QSize(header->width(), size));
    }

    QAccessible::Role role() const override
    {
        return orientation == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        const QHeaderView *header = headerView();
        state.disabled = !header || !header->isEnabled();
        const QRect sectionRect = rect();
        const bool intersects = header && sectionRect.intersects(globalRect(header));
        // Invisible covers an invalid, a hidden and a scrolled-out section. Offscreen is left for
        // the last case, where the section has a rectangle but no part of it lies over the header.
        state.invisible = !isValid() || sectionRect.isEmpty() || !intersects;
        state.offscreen = !sectionRect.isEmpty() && !intersects;
        return state;
    }

    int logicalSection() const { return section; }
    Qt::Orientation headerOrientation() const { return orientation; }

private:
    QHeaderView *headerView() const
    {
        if (!grid)
            return nullptr;
        return orientation == Qt::Horizontal ? grid->horizontalHeader() : grid->verticalHeader();
    }

    int section;
    Qt::Orientation orientation;
};

// Fills logical number 0, where the header row and the row-header column meet, so that the
// numbering has no gap there. It has no text or rectangle and reports itself invisible, yet it is
// valid while the grid lives and stands first in the child list.
class DataGridAccessibleCorner final : public DataGridChildInterface
{
public:
    explicit DataGridAccessibleCorner(DataGrid *grid)
        : DataGridChildInterface(grid)
    {
    }

    ~DataGridAccessibleCorner() override = default;

    bool isValid() const override { return !grid.isNull(); }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Pane; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = true;
        return state;
    }
};

// The table makes its children and ends their life: registration gives them to QAccessible, and
// the table later deletes them by id. Pointers it hands out are borrowed and can go with a later
// trim or structural change, so callers should not keep them across a return to the event loop.
class DataGridAccessible final : public QAccessibleWidget,
                                 public QAccessibleTableInterface,
                                 public QAccessibleSelectionInterface
{
public:
    explicit DataGridAccessible(DataGrid *grid)
        : QAccessibleWidget(grid, QAccessible::Table, QString())
    {
    }

    // The children have no QObject whose destruction would remove them from QAccessible's
    // registry, so the table has to delete them itself.
    ~DataGridAccessible() override { clearChildCache(); }

    // Gives null once the grid is gone, or while its destructor has already passed into a base
    // class; callers test for that.
    DataGrid *grid() const { return qobject_cast<DataGrid *>(object()); }

    // --- children -------------------------------------------------------------------------------------

    QList<qint64> visibleLogicalChildren() const
    {
        // The order is corner, column headers, then for each row its header and its cells. With
        // three columns and rows 5 and 6 in view the list is 0, 1, 2, 3, 24, 25, 26, 27, 28, 29,
        // 30, 31. Columns are taken in visual order, so a moved column is listed where it is
        // shown.
        QList<qint64> children;
        DataGrid *g = grid();
        QAbstractItemModel *model = g ? g->model() : nullptr;
        if (!model)
            return children;
        const QModelIndex root = g->rootIndex();
        const int rows = model->rowCount(root);
        const int columns = model->columnCount(root);
        const QWidget *viewport = g->viewport();
        children.append(0);

        QList<int> visibleColumns;
        if (const QHeaderView *header = g->horizontalHeader()) {
            // Without a width there is nothing to clip against; the range then stays the whole
            // header and the position test in the loop is skipped.
            const int width = viewport ? viewport->width() : 0;
            int from = 0;
            int to = header->count() - 1;
            if (width > 0) {
                // Only the visual positions under the viewport can qualify; walking just those keeps the
                // cost with the visible area even for a very wide model. Right to left, position 0 is
                // the last visual section, hence the ordering.
                const int left = header->visualIndexAt(0);
                const int right = header->visualIndexAt(width - 1);
                // visualIndexAt() returns -1 where no section lies. If six sections end at pixel
                // 500 of an 800-pixel viewport, left is 0 and right is -1, so the second branch
                // starts at 0 and leaves the end at 5. If both are -1 the full range stays, and
                // the position test below does the filtering.
                if (left >= 0 && right >= 0) {
                    from = std::min(left, right);
                    to = std::max(left, right);
                } else if (left >= 0 || right >= 0) {
                    // The sections end inside the viewport: from the first one in view to the last.
                    from = std::max(left, right);
                }
            }
            for (int v = from; v <= to; ++v) {
                const int c = header->logicalIndex(v);
                // A section with no matching model column must not get through: its number would
                // run past the row's block and name a child of the next row.
                if (c < 0 || c >= columns || g->isColumnHidden(c))
                    continue;
                if (width > 0) {
                    const int position = header->sectionViewportPosition(c);
                    // One visible pixel is enough. A section of 30 pixels at position -30 ends
                    // exactly at the edge and is left out; at position -29 it stays.
                    if (position >= width || position + header->sectionSize(c) <= 0)
                        continue;
                }
                visibleColumns.append(c);
            }
        }
        // When no column qualifies, the first eight at most stand in, so that a client still finds
        // something to enter. Hidden ones among those eight are skipped and not replaced by later
        // columns.
        if (visibleColumns.isEmpty()) {
            for (int c = 0; c < std::min(columns, 8); ++c) {
                if (!g->isColumnHidden(c))
                    visibleColumns.append(c);
            }
        }
        for (const int c : std::as_const(visibleColumns))
            children.append(c + 1);

        if (rows <= 0)
            return children;
        // rowAt() returns -1 where there is no row, which is taken as row 0 here.
        const int first = std::max(g->rowAt(0), 0);
        int last = viewport ? g->rowAt(std::max(viewport->height() - 1, 0)) : -1;
        // When the rows end above the bottom edge, last is -1 and the range has to be estimated. A
        // 300-pixel viewport with 30-pixel rows gives 300 / 30 + 2 = 12, so from row 0 the list
        // runs to row 12 or to the last row, whichever comes first.
        if (!viewport || last < first) {
            int estimate = 8;
            if (viewport) {
                const QHeaderView *vertical = g->verticalHeader();
                const int rowHeight = vertical ? std::max(vertical->defaultSectionSize(), 1) : 1;
                estimate = std::max(viewport->height() / rowHeight + 2, 1);
            }
            // The sum is formed in 64 bits, so it cannot overflow before it is capped at the last
            // row.
            last = int(std::min<qint64>(qint64(first) + estimate, rows - 1));
        }
        // The second bound covers a view whose geometry still reflects more rows than the model
        // now has.
        for (int row = first; row <= last && row < rows; ++row) {
            if (g->isRowHidden(row))
                continue;
            children.append(rowHeaderNumber(row, columns));
            for (const int c : std::as_const(visibleColumns))
                children.append(cellNumber(row, c, columns));
        }
        lastVisibleCount = children.size();
        return children;
    }

    // Child interfaces are made here and nowhere else. A cached one is returned if it still exists
    // and still stands for the number; otherwise its entry is dropped and a new one is built from
    // the number's quotient and remainder. The result is null for a number the model has no place
    // for.
    QAccessibleInterface *interfaceForLogicalChild(qint64 number) const
    {
        DataGrid *g = grid();
        QAbstractItemModel *model = g ? g->model() : nullptr;
        if (!model || number < 0)
            return nullptr;
        if (const auto it = childIds.constFind(number); it != childIds.cend()) {
            const QAccessible::Id id = it.value();
            QAccessibleInterface *existing = QAccessible::accessibleInterface(id);
            // Qt's views report structural changes only while assistive technology listens; a child
            // whose row, column or stride has moved since must not answer for this number.
            if (existing && logicalNumberOf(existing) == number)
                return existing;
            // With three columns, the cell cached under 14 sits at row 2, column 1. If a row is
            // inserted above, it follows its item to row 3 and now counts as 18, so entry 14 is
            // discarded and a new cell is made for the item at that place.
            childIds.remove(number);
            if (existing)
                QAccessible::deleteAccessibleInterface(id);
        }
        const QModelIndex root = g->rootIndex();
        const int rows = model->rowCount(root);
        const qint64 stride = strideFor(model->columnCount(root));
        // With three columns, 3 splits into r = 0 and c = 3, the header of column 2, while 12
        // splits into r = 3 and c = 0, the header of row 2.
        const qint64 r = number / stride;
        const int c = int(number % stride);
        // Beyond the last row there is nothing to name; this also keeps the row within an int.
        if (r > rows)
            return nullptr;
        QAccessibleInterface *made = nullptr;
        if (r == 0 && c == 0) {
            made = new DataGridAccessibleCorner(g);
        } else if (r == 0) {
            made = new DataGridAccessibleHeader(g, c - 1, Qt::Horizontal);
        } else if (c == 0) {
            made = new DataGridAccessibleHeader(g, int(r - 1), Qt::Vertical);
        } else {
            const QModelIndex index = model->index(int(r - 1), c - 1, root);
            // A model may refuse an index within its bounds; returning here leaves the cache
            // without an entry for it.
            if (!index.isValid())
                return nullptr;
            made = new DataGridAccessibleCell(g, index);
        }
        // Registration passes ownership to QAccessible. The new interface is still good to return
        // after the next call, since that call at most schedules a trim and deletes nothing
        // itself.
        childIds.insert(number, QAccessible::registerAccessibleInterface(made));
        boundChildCache();
        return made;
    }

    void clearChildCache() const
    {
        // The hash is emptied before the first deletion, so anything that asks for a child while
        // interfaces are being destroyed meets an empty cache and not ids that are about to
        // vanish.
        const QHash<qint64, QAccessible::Id> taken = std::exchange(childIds, {});
        for (const QAccessible::Id id : taken)
            QAccessible::deleteAccessibleInterface(id);
    }

    /// Drops the children outside the visible list, except the focus child.
    void trimChildCache() const
    {
        // Reset before the early return as well; if it stayed set, no further trim would be
        // scheduled.
        trimPending = false;
        if (childIds.isEmpty())
            return;
        const QList<qint64> visible = visibleLogicalChildren();
        const QSet<qint64> keep(visible.cbegin(), visible.cend());
        // This is -1 when there is no current cell, which matches no key because cached numbers
        // start at 0.
        const qint64 focus = focusNumber();
        // Ids are collected first and deleted after the loop, so that no iterator into the hash is
        // live while interfaces are destroyed.
        QList<QAccessible::Id> dropped;
        for (auto it = childIds.begin(); it != childIds.end();) {
            if (keep.contains(it.key()) || it.key() == focus) {
                ++it;
                continue;
            }
            dropped.append(it.value());
            it = childIds.erase(it);
        }
        for (const QAccessible::Id id : std::as_const(dropped))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface *child(int index) const override
    {
        // The list is built anew at each call, so the same index can name another child once the
        // grid has scrolled.
        const QList<qint64> children = visibleLogicalChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return interfaceForLogicalChild(children.at(index));
    }

    int childCount() const override { return int(visibleLogicalChildren().size()); }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const qint64 number = logicalNumberOf(child);
        // The result is also -1 for a child of this table that is out of view, because its number
        // is then not found in the list.
        if (number < 0)
            return -1;
        return int(visibleLogicalChildren().indexOf(number));
    }

    QAccessibleInterface *focusChild() const override
    {
        const DataGrid *g = grid();
        if (!g)
            return nullptr;
        // The current cell is returned even when it is scrolled out of view, and whether or not
        // the grid has the keyboard focus.
        const QModelIndex current = g->currentIndex();
        return current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        DataGrid *g = grid();
        QAbstractItemModel *model = g ? g->model() : nullptr;
        if (!model)
            return nullptr;
        const QPoint point(x, y);
        const QModelIndex root = g->rootIndex();
        const int columns = model->columnCount(root);
        if (const QHeaderView *header = g->horizontalHeader();
            header && header->isVisible() && globalRect(header).contains(point)) {
            const int section = header->logicalIndexAt(header->mapFromGlobal(point));
            // Section 3 in a table of three columns would get the number 4, which belongs to the
            // header of row 0, so anything outside the model's range has to be turned away before
            // numbering.
            if (section < 0 || section >= columns)
                return nullptr;
            return interfaceForLogicalChild(qint64(section) + 1);
        }
        if (const QHeaderView *header = g->verticalHeader();
            header && header->isVisible() && globalRect(header).contains(point)) {
            const int section = header->logicalIndexAt(header->mapFromGlobal(point));
            if (section < 0 || section >= model->rowCount(root))
                return nullptr;
            return interfaceForLogicalChild(rowHeaderNumber(section, columns));
        }
        // Headers lie outside the viewport and were handled above; indexAt() expects viewport
        // coordinates, hence the mapping through the viewport and not the grid.
        const QModelIndex index = g->indexAt(g->viewport()->mapFromGlobal(point));
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const DataGrid *g = grid();
        if (!g) {
            state.readOnly = true;
            state.editable = false;
            return state;
        }
        const bool editing = g->editTriggers() != QAbstractItemView::NoEditTriggers;
        state.readOnly = !editing;
        // As with the cells, a disabled grid that has edit triggers is neither read-only nor
        // editable.
        state.editable = editing && g->isEnabled();
        const QAbstractItemView::SelectionMode mode = qtSelectionMode(g);
        state.multiSelectable = mode == QAbstractItemView::MultiSelection;
        state.extSelectable = mode == QAbstractItemView::ExtendedSelection;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        if (type == QAccessible::SelectionInterface)
            return static_cast<QAccessibleSelectionInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // --- table ----------------------------------------------------------------------------------------

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        const DataGrid *g = grid();
        QAbstractItemModel *model = g ? g->model() : nullptr;
        if (!model || row < 0 || column < 0)
            return nullptr;
        const QModelIndex root = g->rootIndex();
        const int columns = model->columnCount(root);
        // Without the column test, numbers would collide: in a table of three columns, row 0 with
        // column 4 gives 4 + 4 + 1 = 9, which is also the number of row 1, column 0.
        if (row >= model->rowCount(root) || column >= columns)
            return nullptr;
        const QModelIndex index = model->index(row, column, root);
        if (!index.isValid() || index.model() != model)
            return nullptr;
        return interfaceForLogicalChild(cellNumber(row, column, columns));
    }

    int selectedCellCount() const override
    {
        const DataGrid *g = grid();
        // Counts single indexes, so one selected row in a table of three columns counts as three.
        return g && g->selectionModel() ? int(g->selectionModel()->selectedIndexes().size()) : 0;
    }

    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        const DataGrid *g = grid();
        if (!g || !g->selectionModel())
            return cells;
        const QModelIndexList selected = g->selectionModel()->selectedIndexes();
        for (const QModelIndex &index : selected) {
            // An index that cellAt() cannot resolve is left out, so the list can be shorter than
            // selectedCellCount().
            if (QAccessibleInterface *cell = cellAt(index.row(), index.column()))
                cells.append(cell);
        }
        return cells;
    }

    QString columnDescription(int column) const override
    {
        const DataGrid *g = grid();
        if (!g || !g->model() || column < 0 || column >= g->model()->columnCount(g->rootIndex()))
            return {};
        return g->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }

    QString rowDescription(int row) const override
    {
        const DataGrid *g = grid();
        if (!g || !g->model() || row < 0 || row >= g->model()->rowCount(g->rootIndex()))
            return {};
        return g->model()->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
    }

    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }

    int columnCount() const override
    {
        const DataGrid *g = grid();
        return g && g->model() ? g->model()->columnCount(g->rootIndex()) : 0;
    }

    int rowCount() const override
    {
        const DataGrid *g = grid();
        return g && g->model() ? g->model()->rowCount(g->rootIndex()) : 0;
    }

    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        const DataGrid *g = grid();
        if (!g || !g->selectionModel())
            return columns;
        const QModelIndex root = g->rootIndex();
        // selectedColumns(0) gives the row 0 index of each fully selected column, so a column with
        // a few selected cells is not listed. The parent test drops columns that belong to another
        // level of the model than the one shown.
        for (const QModelIndex &index : g->selectionModel()->selectedColumns(0)) {
            if (index.parent() == root)
                columns.append(index.column());
        }
        return columns;
    }

    QList<int> selectedRows() const override
    {
        QList<int> rows;
        const DataGrid *g = grid();
        if (!g || !g->selectionModel())
            return rows;
        const QModelIndex root = g->rootIndex();
        // Column 0 merely serves as the representative of each fully selected row; the parent test
        // works as in selectedColumns().
        for (const QModelIndex &index : g->selectionModel()->selectedRows(0)) {
            if (index.parent() == root)
                rows.append(index.row());
        }
        return rows;
    }

    bool isColumnSelected(int column) const override
    {
        const DataGrid *g = grid();
        if (!g || !g->selectionModel() || column < 0 || column >= columnCount())
            return false;
        return g->selectionModel()->isColumnSelected(column, g->rootIndex());
    }

    bool isRowSelected(int row) const override
    {
        const DataGrid *g = grid();
        if (!g || !g->selectionModel() || row < 0 || row >= rowCount())
            return false;
        return g->selectionModel()->isRowSelected(row, g->rootIndex());
    }

    bool selectRow(int row) override
    {
        return selectLine(row, QItemSelectionModel::Rows);
    }

    bool selectColumn(int column) override
    {
        return selectLine(column, QItemSelectionModel::Columns);
    }

    bool unselectRow(int row) override
    {
        return unselectLine(row, QItemSelectionModel::Rows);
    }

    bool unselectColumn(int column) override
    {
        return unselectLine(column, QItemSelectionModel::Columns);
    }

    void modelChange(QAccessibleTableModelChangeEvent *event) override
    {
        // Logical numbers depend on the column count, so any structural change invalidates them all.
        if (!event || event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            clearChildCache();
    }

    // --- selection ------------------------------------------------------------------------------------

    int selectedItemCount() const override { return selectedCellCount(); }
    QList<QAccessibleInterface *> selectedItems() const override { return selectedCells(); }

    bool isSelected(QAccessibleInterface *item) const override
    {
        // Headers, the corner and a null item all fail the cast and count as not selected.
        const auto *cell = dynamic_cast<const DataGridAccessibleCell *>(item);
        return cell && cell->isSelected();
    }

    bool select(QAccessibleInterface *item) override
    {
        QItemSelectionModel *selection = selectionFor(item);
        if (!selection || qtSelectionMode(grid()) == QAbstractItemView::NoSelection)
            return false;
        // The static cast relies on selectionFor() having established that the item is a cell. The
        // index is copied out, so it no longer depends on the interface once slots run.
        const QModelIndex index = static_cast<DataGridAccessibleCell *>(item)->modelIndex();
        const bool single = qtSelectionMode(grid()) == QAbstractItemView::SingleSelection;
        const QItemSelectionModel::SelectionFlags command = behaviourFlags(grid())
            | (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
        selection->select(index, command);
        // The outcome is read back because the request may have no effect, for instance on an item
        // without the selectable flag.
        return selection->isSelected(index);
    }

    bool unselect(QAccessibleInterface *item) override
    {
        QItemSelectionModel *selection = selectionFor(item);
        if (!selection || qtSelectionMode(grid()) == QAbstractItemView::NoSelection)
            return false;
        const QModelIndex index = static_cast<DataGridAccessibleCell *>(item)->modelIndex();
        // The behaviour flags apply here too: in a grid that selects rows, deselecting one cell
        // takes its whole row out.
        selection->select(index, QItemSelectionModel::Deselect | behaviourFlags(grid()));
        return !selection->isSelected(index);
    }

    bool selectAll() override
    {
        DataGrid *g = grid();
        if (!g || !g->selectionModel() || qtSelectionMode(g) == QAbstractItemView::NoSelection)
            return false;
        g->selectAll();
        // Slots run by the selection change may have altered the grid, so the selection model is
        // fetched and tested again.
        if (!g->selectionModel())
            return false;
        if (g->selectionModel()->hasSelection())
            return true;
        // Nothing is selected at this point. That counts as success for a table without cells, and
        // as failure for one that has some.
        const QAbstractItemModel *model = g->model();
        return !model || model->rowCount(g->rootIndex()) == 0 || model->columnCount(g->rootIndex()) == 0;
    }

    bool clear() override
    {
        // Clearing the selection runs slots that could delete the grid, so it is held weakly. If
        // the grid or its selection model is gone afterwards, there is no selection left and the
        // call reports success.
        QPointer<DataGrid> g = grid();
        if (!g || !g->selectionModel())
            return false;
        g->clearSelection();
        return !g || !g->selectionModel() || g->selectionModel()->selectedIndexes().isEmpty();
    }

private:
    // The inverse of interfaceForLogicalChild(), worked out from where the child stands now. It
    // returns -1 for null, for a child of another grid, for a cell whose item was removed and for
    // a foreign kind of interface. Callers have to test for a negative result, as 0 is the corner.
    qint64 logicalNumberOf(const QAccessibleInterface *child) const
    {
        const DataGrid *g = grid();
        const QAbstractItemModel *model = g ? g->model() : nullptr;
        if (!model || !child)
            return -1;
        const int columns = model->columnCount(g->rootIndex());
        if (const auto *cell = dynamic_cast<const DataGridAccessibleCell *>(child)) {
            const QPersistentModelIndex &index = cell->modelIndex();
            if (cell->owner() != g || !index.isValid() || index.model() != model)
                return -1;
            return cellNumber(index.row(), index.column(), columns);
        }
        if (const auto *header = dynamic_cast<const DataGridAccessibleHeader *>(child)) {
            if (header->owner() != g || header->logicalSection() < 0)
                return -1;
            // A column header's number does not involve the stride, so it survives a change of the
            // column count; those of row headers and cells do not.
            return header->headerOrientation() == Qt::Horizontal
                ? qint64(header->logicalSection()) + 1
                : rowHeaderNumber(header->logicalSection(), columns);
        }
        if (const auto *corner = dynamic_cast<const DataGridAccessibleCorner *>(child))
            return corner->owner() == g ? 0 : -1;
        return -1;
    }

    qint64 focusNumber() const
    {
        const DataGrid *g = grid();
        const QModelIndex current = g ? g->currentIndex() : QModelIndex();
        // Without a grid the index is invalid, so the test returns before the grid pointer is
        // used. No interface is created here, which keeps the trim from adding to the cache it is
        // shrinking.
        if (!current.isValid() || current.model() != g->model())
            return -1;
        return cellNumber(current.row(), current.column(), g->model()->columnCount(g->rootIndex()));
    }

    /*
        Trimming waits for the event loop: an interface handed out stays alive at least until the caller
        returns to it, so a client collecting children (or selectedCells() filling its list) never holds
        one that a later request of the same pass deleted.
    */
    void boundChildCache() const
    {
        // Both bounds must be exceeded. With 200 children in view trimming starts above 800
        // entries; with 10 in view four screens would be 40, so the minimum of 64 decides. Before
        // the list has first been built the remembered count is 0, and again the minimum decides.
        if (trimPending || childIds.size() <= kMinimumCacheBound)
            return;
        if (childIds.size() <= kCachedScreens * lastVisibleCount)
            return;
        DataGrid *g = grid();
        if (!g)
            return;
        trimPending = true;
        // With the grid as context the call is dropped if the grid dies first. The table is looked
        // up again when the timer fires instead of being captured, since its interface may be gone
        // by then.
        QTimer::singleShot(0, g, [g = QPointer<DataGrid>(g)] {
            if (auto *table = tableFor(g))
                table->trimChildCache();
        });
    }

    QItemSelectionModel *selectionFor(QAccessibleInterface *item) const
    {
        // Accepts a valid cell of this grid and nothing else, so that select() and unselect()
        // cannot apply an index to a selection model it does not belong to. Null means the request
        // is refused.
        const auto *cell = dynamic_cast<const DataGridAccessibleCell *>(item);
        const DataGrid *g = grid();
        if (!cell || !cell->isValid() || !g || cell->owner() != g)
            return nullptr;
        return g->selectionModel();
    }

    bool selectLine(int line, QItemSelectionModel::SelectionFlag unit)
    {
        DataGrid *g = grid();
        if (!g || !g->model() || !g->selectionModel() || qtSelectionMode(g) == QAbstractItemView::NoSelection)
            return false;
        const bool rows = unit == QItemSelectionModel::Rows;
        if (line < 0 || line >= (rows ? rowCount() : columnCount()))
            return false;
        // One index is enough, because the Rows or Columns flag makes the selection model widen it
        // to the line: row 5 is selected through (5, 0) and column 2 through (0, 2).
        const QModelIndex index
            = rows ? g->model()->index(line, 0, g->rootIndex()) : g->model()->index(0, line, g->rootIndex());
        const QItemSelectionModel::SelectionFlags command
            = unit
            | (qtSelectionMode(g) == QAbstractItemView::SingleSelection ? QItemSelectionModel::ClearAndSelect
                                                                        : QItemSelectionModel::Select);
        g->selectionModel()->select(index, command);
        // The answer comes from the selection model after the change and is not assumed from
        // having made the call.
        return rows ? isRowSelected(line) : isColumnSelected(line);
    }

    bool unselectLine(int line, QItemSelectionModel::SelectionFlag unit)
    {
        DataGrid *g = grid();
        if (!g || !g->model() || !g->selectionModel())
            return false;
        const bool rows = unit == QItemSelectionModel::Rows;
        if (line < 0 || line >= (rows ? rowCount() : columnCount()))
            return false;
        const QModelIndex index
            = rows ? g->model()->index(line, 0, g->rootIndex()) : g->model()->index(0, line, g->rootIndex());
        g->selectionModel()->select(index, QItemSelectionModel::Deselect | unit);
        // Success means the line is no longer fully selected, so a line that was not selected to
        // begin with also reports true.
        return !(rows ? isRowSelected(line) : isColumnSelected(line));
    }

    // Maps logical numbers to registered ids. Ids are kept instead of pointers so that an
    // interface deleted elsewhere is found missing at lookup. The cache members are mutable
    // because Qt's const accessors create children on demand.
    mutable QHash<qint64, QAccessible::Id> childIds;
    // Set from the scheduling of a trim until it runs, so a long walk through the cells queues one
    // timer and not one for each new child.
    mutable bool trimPending = false;
    // The size of the visible list when it was last built; bounds the cache without rebuilding it.
    mutable qsizetype lastVisibleCount = 0;
};

DataGridAccessible *tableFor(DataGrid *grid)
{
    if (!grid)
        return nullptr;
    // The query creates the interface if there is none yet. The cast gives null when the grid is
    // served by another kind of interface, so callers have to test the result.
    return dynamic_cast<DataGridAccessible *>(QAccessible::queryAccessibleInterface(grid));
}

QList<QAccessibleInterface *> DataGridAccessibleCell::columnHeaderCells() const
{
    const DataGridAccessible *table = isValid() ? tableFor(grid) : nullptr;
    const int column = index.column();
    if (!table || column < 0 || column >= table->columnCount())
        return {};
    // The header comes from the table's cache, so two cells of one column get the same header
    // interface while it stays cached.
    QAccessibleInterface *header = table->interfaceForLogicalChild(qint64(column) + 1);
    return header ? QList<QAccessibleInterface *> { header } : QList<QAccessibleInterface *> {};
}

QList<QAccessibleInterface *> DataGridAccessibleCell::rowHeaderCells() const
{
    const DataGridAccessible *table = isValid() ? tableFor(grid) : nullptr;
    const int row = index.row();
    if (!table || row < 0 || row >= table->rowCount())
        return {};
    QAccessibleInterface *header
        = table->interfaceForLogicalChild(rowHeaderNumber(row, table->columnCount()));
    return header ? QList<QAccessibleInterface *> { header } : QList<QAccessibleInterface *> {};
}

QAccessibleInterface *dataGridAccessibilityFactory(const QString &, QObject *object)
{
    // Matching by dynamic type and not by the class name covers subclasses of DataGrid too. Null
    // for any other object lets QAccessible go on to its other factories.
    auto *grid = dynamic_cast<DataGrid *>(object);
    return grid ? new DataGridAccessible(grid) : nullptr;
}

} // namespace

void ensureDataGridAccessibilityFactory()
{
    // The initializer of a function-level static runs once, even with concurrent first calls, so
    // the factory is installed a single time however often this is called.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(dataGridAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

/*
    The table lists only what is in view, so a child index means a position in that list, not a cell;
    the events below are raised on the cells' own registered interfaces, which name the right cell
    wherever it is, also before the view has scrolled to it.
*/
void notifyDataGridCurrentCell(DataGrid *grid, const QModelIndex &current)
{
    // A change of the current cell is announced only while the grid has the keyboard focus;
    // otherwise a change made by the program would draw a screen reader away from the widget in
    // use. With no client active, no interface is made at all.
    if (!grid || !current.isValid() || !grid->hasFocus() || !QAccessible::isActive())
        return;
    DataGridAccessible *table = tableFor(grid);
    // An index of another model or parent would be reduced to its row and column and so announce
    // an unrelated cell of this table.
    if (!table || current.model() != grid->model() || current.parent() != grid->rootIndex())
        return;
    if (QAccessibleInterface *cell = table->cellAt(current.row(), current.column())) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void notifyDataGridSelection(DataGrid *grid, const QItemSelection &selected, const QItemSelection &deselected)
{
    if (!grid || !QAccessible::isActive())
        return;
    DataGridAccessible *table = tableFor(grid);
    const QAbstractItemModel *model = grid->model();
    if (!table || !model)
        return;
    const QModelIndex root = grid->rootIndex();
    // The same test serves counting and raising, so ranges of another model or parent neither
    // count towards the limit nor produce events.
    const auto shown = [&](const QItemSelectionRange &range) {
        return range.isValid() && range.model() == model && range.parent() == root;
    };
    const auto cellsIn = [&](const QItemSelection &selection) {
        qint64 cells = 0;
        for (const QItemSelectionRange &range : selection) {
            // Multiplied in 64 bits, since a million rows by three thousand columns already
            // exceeds an int.
            if (shown(range))
                cells += qint64(range.width()) * range.height();
        }
        return cells;
    };
    const qint64 added = cellsIn(selected);
    // Removed and added cells count together: moving a row selection across 40 columns changes 80
    // cells, which is above the limit of 64 and yields a single event.
    const qint64 changed = added + cellsIn(deselected);
    if (changed == 0)
        return;
    // Selecting all of a long table would otherwise make an interface and an event for every cell.
    if (changed > kSelectionEventLimit) {
        QAccessibleEvent event(grid, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&event);
        return;
    }
    const auto raise = [&](const QItemSelection &selection, QAccessible::Event type) {
        for (const QItemSelectionRange &range : selection) {
            if (!shown(range))
                continue;
            // The bounds are inclusive, so rows 2 to 4 and columns 1 to 2 give six events, the
            // same number that cellsIn() counts.
            for (int row = range.top(); row <= range.bottom(); ++row) {
                for (int column = range.left(); column <= range.right(); ++column) {
                    if (QAccessibleInterface *cell = table->cellAt(row, column)) {
                        QAccessibleEvent event(cell, type);
                        QAccessible::updateAccessibility(&event);
                    }
                }
            }
        }
    };
    // Removals go out first, so a client that follows the events ends with the new selection and
    // does not see old and new cells selected together.
    raise(deselected, QAccessible::SelectionRemove);
    // A cell that is now the whole selection is announced as such; otherwise each one was added.
    const QItemSelectionModel *selection = grid->selectionModel();
    // Moving a single selection adds one cell and leaves a total of one, which is announced as
    // Selection. Adding a second cell to an existing one also adds one but leaves two, so it is
    // SelectionAdd. The total is counted only when exactly one cell was added.
    const bool sole = added == 1 && selection && cellsIn(selection->selection()) == 1;
    raise(selected, sole ? QAccessible::Selection : QAccessible::SelectionAdd);
}

} // namespace velora::collections::detail
