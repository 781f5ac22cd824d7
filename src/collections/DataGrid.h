#pragma once

#include <zuzezuza/collections/SelectionMode.h>
#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QTableView>

#include <memory>

namespace velora::scrolling {
class ScrollBar;
}

namespace velora::collections {

class DataGridPrivate;

namespace detail {
class DataGridHeaderView;
class DataGridCellDelegate;
class DataGridFrameOverlay;
} // namespace detail

/*!
    The themed table over any QAbstractItemModel: a fixed-height column header with painted sections
    and sort chevron, rows of fixed height divided by rules, hover and selection fills, an accent pill
    on selected rows, a focus ring on the current cell, a rounded frame over everything, a centred
    placeholder while there is nothing to show, and thin overlay bars on both axes.

    There is no rubber-band overscroll; with scrollChainingEnabled a wheel turn past either end is
    left to the parent. While the placeholder shows, its text doubles as the accessible description,
    unless the application set a description of its own.

    Sorting, the sort indicator and editing stay off until the application turns them on through the
    QTableView and QHeaderView bases. Subclasses override Qt's virtuals and call this class's version.
*/
class VELORA_EXPORT DataGrid : public QTableView, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Default Single.
    Q_PROPERTY(velora::collections::SelectionMode selectionMode READ selectionMode WRITE setSelectionMode
            NOTIFY selectionModeChanged)
    /// Drawn centred while there is no model or the model has no rows or no columns.
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY
            placeholderTextChanged)
    /// Default true.
    Q_PROPERTY(bool borderVisible READ isBorderVisible WRITE setBorderVisible NOTIFY borderVisibleChanged)
    /// Default true.
    Q_PROPERTY(bool backgroundVisible READ isBackgroundVisible WRITE setBackgroundVisible NOTIFY
            backgroundVisibleChanged)
    /// Default false: at an end the wheel stays with the grid.
    Q_PROPERTY(bool scrollChainingEnabled READ isScrollChainingEnabled WRITE setScrollChainingEnabled NOTIFY
            scrollChainingEnabledChanged)

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    velora::collections::SelectionMode selectionMode() const;
    void setSelectionMode(velora::collections::SelectionMode mode);
    QString placeholderText() const;
    void setPlaceholderText(const QString &text);
    bool isBorderVisible() const;
    void setBorderVisible(bool visible);
    bool isBackgroundVisible() const;
    void setBackgroundVisible(bool visible);
    bool isScrollChainingEnabled() const;
    void setScrollChainingEnabled(bool enabled);

    /// True when placeholderText is set and the model is missing or has no rows or no columns at its
    /// top level (whatever the root index).
    bool isShowingPlaceholder() const;

    scrolling::ScrollBar *verticalVeloraScrollBar() const;
    scrolling::ScrollBar *horizontalVeloraScrollBar() const;
    /// Re-places the overlay bars, above the view's frame, after an owner changed the view's geometry or
    /// content from outside.
    void syncVeloraScrollBars();

    void setModel(QAbstractItemModel *model) override;
    /// As QAbstractItemView's, except that None (a null selection model) is refused with a warning on the
    /// "zuzezuza.layout" logging category: the view keeps its model and selection model.
    void setSelectionModel(QItemSelectionModel *selectionModel) override;

Q_SIGNALS:
    void selectionModeChanged();
    void placeholderTextChanged();
    void borderVisibleChanged();
    void backgroundVisibleChanged();
    void scrollChainingEnabledChanged();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    /// Tab from an open editor moves on to the next cell, and out of the grid after the last one.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void onThemeUpdated() override;

    friend class DataGridPrivate;
    friend class detail::DataGridHeaderView;
    friend class detail::DataGridCellDelegate;
    friend class detail::DataGridFrameOverlay;
    std::unique_ptr<DataGridPrivate> const d_ptr;
    Q_DISABLE_COPY_MOVE(DataGrid)
};

} // namespace velora::collections
