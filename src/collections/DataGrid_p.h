#pragma once

#include "collections/DataGrid.h"
#include "collections/DataGridBarBands_p.h"
#include "collections/ItemView_p.h"
#include "core/InnerWidget_p.h"

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>

#include <memory>

namespace velora::collections {

namespace detail {

/// Paints the column header (and the row header the grid keeps hidden) from the grid's tokens.
class VELORA_EXPORT DataGridHeaderView : public QHeaderView
{
public:
    DataGridHeaderView(Qt::Orientation orientation, DataGrid *grid);
    ~DataGridHeaderView() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    /// What paintSection() takes for the section's label: its insets and the sort chevron's room.
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    /// Where the label of the section at @p rect is drawn, mirrored with the header.
    QRect sectionTextRect(const QRect &rect, int logicalIndex) const;
    /// The last column of the model that is not hidden; -1 when every column is.
    int lastShownLogicalIndex() const;

    QPointer<DataGrid> grid;
};

/// Heights for Body cells and Caption headers at font scale 1.
inline constexpr int kDataGridRowHeight = 36;
inline constexpr int kDataGridMinimumRowHeight = 32;
inline constexpr int kDataGridHeaderHeight = 36;
/// Column width for Body cells at font scale 1.
inline constexpr int kDataGridColumnWidth = 120;
/// Space between a cell's edges and its content, on either side.
inline constexpr int kDataGridCellPadding = 12;
/// The trailing room of a sorted column's label, which holds the sort chevron.
inline constexpr int kDataGridSortIndicatorRoom = 32;

/// Paints every cell: fill, hover and selection, row rule, content, selected-row pill and focus ring.
class VELORA_EXPORT DataGridCellDelegate : public QStyledItemDelegate
{
public:
    explicit DataGridCellDelegate(DataGrid *grid);
    ~DataGridCellDelegate() override;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    /// Never below the grid's row height, whatever the model asks for; as wide as the content with the
    /// padding painted around it.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    DataGrid *grid;
};

/// The grid's rounded frame for a grid of @p size, in the grid's coordinates, where it meets @p region.
void paintDataGridFrame(QPainter &painter, const DataGrid *grid, const QSize &size, const QRegion &region);

/// Rows or columns from the grid's edge that the frame's rounded corners touch.
int dataGridFrameCornerReach(const DataGrid *grid);

/*
    The rounded frame drawn above header, cells and scroll bars alike; mouse events pass through it.
    Its mask leaves out the viewport, where the grid's own paintEvent draws the same frame: a widget
    above the viewport, even a transparent one, would keep Qt from moving the viewport's pixels on a
    scroll step and repaint all of it.
*/
class VELORA_EXPORT DataGridFrameOverlay : public QWidget
{
public:
    explicit DataGridFrameOverlay(DataGrid *grid);
    ~DataGridFrameOverlay() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Moved into another window, the overlay has no grid to draw the frame of.
    QPointer<DataGrid> grid;
};

} // namespace detail

class DataGridPrivate : public ItemViewPrivate
{
public:
    explicit DataGridPrivate(DataGrid *grid);

    DataGrid *const q;
    detail::ExposedItemFilter exposedCells;
    int hoveredRow = -1;
    bool scrollSyncQueued = false;
    // The description this grid set by itself; any other non-empty description is the application's.
    QString automaticDescription;
    QList<QMetaObject::Connection> modelConnections;
    // An application may take the overlay away or delete it; the grid then goes on without it.
    velora::detail::InnerWidget<detail::DataGridFrameOverlay> frameOverlay;
    std::unique_ptr<detail::DataGridBarBands> barBands;

    // The row and header heights the grid set itself, which grow with the font scale; a height the
    // application set stays.
    int appliedRowHeight = 0;
    int appliedMinimumRowHeight = 0;
    int appliedHeaderHeight = 0;
    int appliedColumnWidth = 0;

    void setHoveredRow(int row);
    void applyThemePalette();
    void applyTextHeights();
    /// Keeps the frame overlay's mask to the part of the grid outside the viewport.
    void updateFrameMask();
    void updateAutomaticAccessibleDescription();
    void refreshModelPresentation();
    void connectModelSignals(QAbstractItemModel *model);
    void disconnectModelSignals();
    void announceModelReset(const QPointer<QAbstractItemModel> &model);
};

} // namespace velora::collections
