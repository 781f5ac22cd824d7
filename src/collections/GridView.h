#pragma once

#include <zuzezuza/collections/SelectionMode.h>
#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtWidgets/QListView>

#include <memory>

namespace velora::scrolling {
class ScrollBar;
}

namespace velora::collections {

class GridViewPrivate;

/*!
    A wrapping grid of equal cells for galleries and pickers: a QListView in icon mode whose grid size
    is always the cell size plus the spacing, with an optional header line, a placeholder while there
    are no rows, a rounded border, an overlay scroll bar with rubber-band overscroll and, with
    canReorderItems, reordering of one cell or all selected cells by dragging them inside the view.

    Reordering moves rows only in a QStandardItemModel, among the children of the root index. Any
    other structural change of those rows while a cell is pressed or dragged cancels the drag.

    Subclasses extend the view by overriding Qt's virtuals and calling this class's implementation.
*/
class VELORA_EXPORT GridView : public QListView, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Default Single.
    Q_PROPERTY(velora::collections::SelectionMode selectionMode READ selectionMode WRITE setSelectionMode NOTIFY
            selectionModeChanged)
    /// Default Body.
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    /// True while the mouse pointer is over the view, from its enter event to its leave event.
    Q_PROPERTY(bool viewportHovered READ viewportHovered NOTIFY viewportHoveredChanged)
    /// Default false.
    Q_PROPERTY(bool canReorderItems READ canReorderItems WRITE setCanReorderItems NOTIFY canReorderItemsChanged)
    /// Default false: at an end the wheel is left to the parent instead of bouncing.
    Q_PROPERTY(bool scrollChainingEnabled READ isScrollChainingEnabled WRITE setScrollChainingEnabled NOTIFY
            scrollChainingEnabledChanged)
    /// Default true.
    Q_PROPERTY(bool overscrollEnabled READ isOverscrollEnabled WRITE setOverscrollEnabled NOTIFY
            overscrollEnabledChanged)
    /// Default true.
    Q_PROPERTY(bool borderVisible READ isBorderVisible WRITE setBorderVisible NOTIFY borderVisibleChanged)
    /// Default true.
    Q_PROPERTY(bool backgroundVisible READ isBackgroundVisible WRITE setBackgroundVisible NOTIFY
            backgroundVisibleChanged)
    /// Shown above the grid when not empty.
    Q_PROPERTY(QString headerText READ headerText WRITE setHeaderText NOTIFY headerTextChanged)
    /// Shown centred while there are no rows.
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY
            placeholderTextChanged)
    /// Default 112 x 112. Each side is bounded to -16,384..16,384 pixels, and not clamped otherwise. An
    /// item without a size hint of its own (Qt::SizeHintRole) fills its cell, its icon and text centred.
    Q_PROPERTY(QSize cellSize READ cellSize WRITE setCellSize NOTIFY cellSizeChanged)
    /// Default 4. Bounded to -16,384..16,384 pixels, and not clamped otherwise.
    Q_PROPERTY(int horizontalSpacing READ horizontalSpacing WRITE setHorizontalSpacing NOTIFY
            horizontalSpacingChanged)
    /// Space between lines of cells; half of it (when positive) keeps the first line off the top edge.
    /// Default 4. Bounded to -16,384..16,384 pixels, and not clamped otherwise.
    Q_PROPERTY(int verticalSpacing READ verticalSpacing WRITE setVerticalSpacing NOTIFY verticalSpacingChanged)
    /// Default 0 (no cap). Caps only the column count the reorder preview assumes; the layout itself
    /// keeps placing as many cells per row as fit, so with a cap below that the preview differs from
    /// where the cells land. At most 1,024.
    Q_PROPERTY(int maxColumns READ maxColumns WRITE setMaxColumns NOTIFY maxColumnsChanged)

public:
    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    velora::collections::SelectionMode selectionMode() const;
    void setSelectionMode(velora::collections::SelectionMode mode);
    Typography::FontRole fontRole() const;
    void setFontRole(Typography::FontRole role);
    bool viewportHovered() const;
    /// The same as viewportHovered().
    bool isViewportHovered() const;
    bool canReorderItems() const;
    void setCanReorderItems(bool enabled);
    bool isScrollChainingEnabled() const;
    void setScrollChainingEnabled(bool enabled);
    bool isOverscrollEnabled() const;
    void setOverscrollEnabled(bool enabled);
    /// The same as isBorderVisible().
    bool borderVisible() const;
    bool isBorderVisible() const;
    void setBorderVisible(bool visible);
    /// The same as isBackgroundVisible().
    bool backgroundVisible() const;
    bool isBackgroundVisible() const;
    void setBackgroundVisible(bool visible);
    QString headerText() const;
    void setHeaderText(const QString &text);
    QString placeholderText() const;
    void setPlaceholderText(const QString &text);
    QSize cellSize() const;
    void setCellSize(const QSize &size);
    int horizontalSpacing() const;
    void setHorizontalSpacing(int spacing);
    int verticalSpacing() const;
    void setVerticalSpacing(int spacing);
    int maxColumns() const;
    void setMaxColumns(int columns);

    scrolling::ScrollBar *verticalVeloraScrollBar() const;
    /// Re-places the overlay bar after an owner changed the view's geometry or content from outside.
    void refreshVeloraScrollChrome();
    /// The same as refreshVeloraScrollChrome().
    void syncVeloraScrollBar();

    /// Row of the first index the selection model lists, -1 when nothing is selected.
    int selectedIndex() const;
    /// Makes @p index current (selecting it by the selection mode); out of range clears the selection.
    void setSelectedIndex(int index);
    /// The distinct selected rows, ascending.
    QList<int> selectedRows() const;

    void setModel(QAbstractItemModel *model) override;
    void setRootIndex(const QModelIndex &index) override;
    /// As QAbstractItemView's, except that None (a null selection model) is refused with a warning on the
    /// "zuzezuza.layout" logging category: the view keeps its model and selection model.
    void setSelectionModel(QItemSelectionModel *selectionModel) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QAbstractItemDelegate *itemDelegateForIndex(const QModelIndex &index) const override;

Q_SIGNALS:
    void selectionModeChanged();
    void fontRoleChanged();
    void viewportHoveredChanged();
    void canReorderItemsChanged();
    void scrollChainingEnabledChanged();
    void overscrollEnabledChanged();
    void borderVisibleChanged();
    void backgroundVisibleChanged();
    void headerTextChanged();
    void placeholderTextChanged();
    void cellSizeChanged();
    void horizontalSpacingChanged();
    void verticalSpacingChanged();
    void maxColumnsChanged();
    /// Emitted after QAbstractItemView::clicked() when the left button is pressed and released on one
    /// cell; @p index is that cell's row. Not emitted at the end of a reorder drag.
    void itemClicked(int index);
    /// After a committed drag: @p fromIndex is the smallest moved row before the move, @p toIndex the
    /// row the first moved item now has.
    void itemReordered(int fromIndex, int toIndex);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    int verticalOffset() const override;

public:
    void onThemeUpdated() override;

private:
    friend class GridViewPrivate;
    std::unique_ptr<GridViewPrivate> const d_ptr;
    Q_DISABLE_COPY_MOVE(GridView)
};

} // namespace velora::collections
