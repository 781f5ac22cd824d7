#pragma once

class QItemSelection;
class QModelIndex;

namespace velora::collections {
class DataGrid;
}

namespace velora::collections::detail {

/// Installs the data grid's accessibility factory once per process; every DataGrid constructor calls it.
void ensureDataGridAccessibilityFactory();

/// Tells assistive technology that @p current became the grid's current cell (while the grid has focus).
void notifyDataGridCurrentCell(DataGrid *grid, const QModelIndex &current);

/// Tells assistive technology which cells were selected and deselected.
void notifyDataGridSelection(
    DataGrid *grid, const QItemSelection &selected, const QItemSelection &deselected);

} // namespace velora::collections::detail
