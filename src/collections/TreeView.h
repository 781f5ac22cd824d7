#pragma once

#include <zuzezuza/collections/SelectionMode.h>
#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QTreeView>

#include <memory>

namespace velora::scrolling {
class ScrollBar;
}

namespace velora::collections {

class TreeViewPrivate;

/*!
    The library's themed tree. Paints its own rounded surface, one-device-pixel border, placeholder
    and header label, keeps Qt's scroll bars hidden behind two overlay bars and gives its vertical axis
    rubber-band overscroll. It paints no branches: the delegate owns each whole row and may turn its
    chevrons by chevronRotation(). The view starts with a delegate of its own, in the look of the list's
    rows: a chevron on rows that have children (a press on it opens or closes the row), a check box on
    checkable rows, the selection's fill and accent pill, and the disabled ink while the view is
    disabled; setItemDelegate() replaces it. The current row carries an optional accent pill that
    travels between rows; subtrees open and close with an animated reveal. In Multiple and Extended
    mode selection drives the check state of checkable rows and their ancestors; with canReorderItems
    a row of a QStandardItemModel can be dragged before, after or into another row.
*/
class VELORA_EXPORT TreeView : public QTreeView, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// How clicks and keys select rows: None, Single, Multiple or Extended, applied as Qt's NoSelection,
    /// SingleSelection, MultiSelection and ExtendedSelection. In Multiple and Extended mode the selection
    /// also checks and unchecks checkable rows. A value outside the enumeration is stored and announced but
    /// leaves Qt's mode as it was. Default Single.
    Q_PROPERTY(velora::collections::SelectionMode selectionMode READ selectionMode WRITE setSelectionMode NOTIFY
            selectionModeChanged)
    /// Type ramp role of the view's font, which the rows and the placeholder use; the theme's font for the
    /// role is applied again on every theme change. Default Body.
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    /// Whether the mouse pointer is over the view. Default false.
    Q_PROPERTY(bool viewportHovered READ viewportHovered NOTIFY viewportHoveredChanged)
    /// Progress of the selection pill from the row it left (0) to the current row (1); 1 while it rests.
    /// Default 1.
    Q_PROPERTY(double indicatorMotionProgress READ indicatorMotionProgress NOTIFY indicatorMotionProgressChanged)
    /// Whether the current row lies above (Up) or below (Down) the row the pill left, also when the move
    /// is not animated; None when the pill was put in place without a move or its motion state was
    /// cleared (model reset, rows removed, selection cleared, a collapse that hides its row).
    /// Default None.
    Q_PROPERTY(IndicatorVerticalDirection indicatorMotionDirection READ indicatorMotionDirection NOTIFY
            indicatorMotionDirectionChanged)
    /// How the depth changed from the row the pill left to the current row: SameLevel, Inward (deeper) or
    /// Outward (shallower); None when the pill did not move. Default None.
    Q_PROPERTY(IndicatorHierarchyTransition indicatorHierarchyTransition READ indicatorHierarchyTransition NOTIFY
            indicatorHierarchyTransitionChanged)
    /// The view's own switch for the pill's motion between rows; turning it off puts the pill at rest on
    /// the current row at once. While on, the global motion policy may still shorten or skip the motion.
    /// Default true.
    Q_PROPERTY(bool indicatorMotionAnimationEnabled READ isIndicatorMotionAnimationEnabled WRITE
            setIndicatorMotionAnimationEnabled NOTIFY indicatorMotionAnimationEnabledChanged)
    /// Whether the horizontal overlay bar may show; it shows only while the rows are wider than the view.
    /// It has no notify signal. Default true.
    Q_PROPERTY(bool horizontalVeloraScrollBarEnabled READ isHorizontalVeloraScrollBarEnabled WRITE
            setHorizontalVeloraScrollBarEnabled NOTIFY horizontalVeloraScrollBarEnabledChanged)
    /// Whether a rounded border, one device pixel wide, is drawn round the view in the theme's stroke
    /// colour. Default true.
    Q_PROPERTY(bool borderVisible READ borderVisible WRITE setBorderVisible NOTIFY borderVisibleChanged)
    /// Whether the view fills its surface with the theme's layer colour; when off, what lies beneath shows
    /// through. Default true.
    Q_PROPERTY(bool backgroundVisible READ backgroundVisible WRITE setBackgroundVisible NOTIFY
            backgroundVisibleChanged)
    /// Text of a label shown above the rows across the view's width; empty text hides the label. The text
    /// also names the view for assistive technology unless the application gave it a name of its own.
    /// Default empty.
    Q_PROPERTY(QString headerText READ headerText WRITE setHeaderText NOTIFY headerTextChanged)
    /// Shown centred in the theme's tertiary text colour while there is no model or it has no top-level
    /// rows. Default empty.
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY
            placeholderTextChanged)
    /// Whether the user may drag a row with the left button: a drop on another row's upper or lower quarter
    /// places it before or after that row, a drop on its middle makes it that row's last child (and expands
    /// it), a drop below all rows puts it last. Only a QStandardItemModel is changed: the row moves with its
    /// subtree, becomes current and itemReordered is emitted; other models show the drag and keep their
    /// rows. A change to the model's rows during the drag ends it without a move; turning this property
    /// off does not. Default false.
    Q_PROPERTY(bool canReorderItems READ canReorderItems WRITE setCanReorderItems NOTIFY canReorderItemsChanged)
    /// Whether wheel and touchpad scrolling that reaches an end is left to the parent to scroll, instead of
    /// pulling the rows past the edge. Default false.
    Q_PROPERTY(bool scrollChainingEnabled READ isScrollChainingEnabled WRITE setScrollChainingEnabled NOTIFY
            scrollChainingEnabledChanged)
    /// Whether wheel and touchpad scrolling that reaches the top or the bottom pulls the rows past the edge
    /// and lets them spring back. Default true.
    Q_PROPERTY(bool overscrollEnabled READ isOverscrollEnabled WRITE setOverscrollEnabled NOTIFY
            overscrollEnabledChanged)

public:
    /// Which way the selection pill travels to the new current row.
    enum class IndicatorVerticalDirection : int {
        /// The pill does not move.
        None = 0,
        /// The new row lies above the old one.
        Up = 1,
        /// The new row lies below the old one.
        Down = 2,
    };
    Q_ENUM(IndicatorVerticalDirection)

    /// How the depth of the current row (its number of ancestors) changed when the selection pill moved.
    enum class IndicatorHierarchyTransition : int {
        /// The pill does not move.
        None = 0,
        /// Both rows have the same depth: the pill stretches towards the new row, then contracts onto it.
        SameLevel = 1,
        /// The new row is deeper: the pill slides while it takes the new row's inset and size early on.
        Inward = 2,
        /// The new row is shallower: the pill slides while it takes the new row's inset and size early on.
        Outward = 3,
    };
    Q_ENUM(IndicatorHierarchyTransition)

    /// The pill of the selected row, in pixels: its distance from the row's left edge, its width and its
    /// height, each 0 to 16,384 (negative and NaN become 0).
    struct SelectionIndicatorStyle
    {
        /// Distance from the row's left edge. Default 6.
        double inset = 6.0;
        /// Default 3.
        double width = 3.0;
        /// Default 16.
        double height = 16.0;
        /// Item data role that gives a row its own inset; negative means none.
        int insetRole = -1;
    };

    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    velora::collections::SelectionMode selectionMode() const;
    void setSelectionMode(velora::collections::SelectionMode mode);
    Typography::FontRole fontRole() const;
    void setFontRole(Typography::FontRole role);
    bool viewportHovered() const;
    /// Same as viewportHovered().
    bool isViewportHovered() const;

    bool borderVisible() const;
    /// Same as borderVisible().
    bool isBorderVisible() const;
    void setBorderVisible(bool visible);
    bool backgroundVisible() const;
    /// Same as backgroundVisible().
    bool isBackgroundVisible() const;
    void setBackgroundVisible(bool visible);
    QString headerText() const;
    void setHeaderText(const QString &text);
    QString placeholderText() const;
    void setPlaceholderText(const QString &text);

    bool isScrollChainingEnabled() const;
    void setScrollChainingEnabled(bool enabled);
    bool isOverscrollEnabled() const;
    void setOverscrollEnabled(bool enabled);
    bool isHorizontalVeloraScrollBarEnabled() const;
    void setHorizontalVeloraScrollBarEnabled(bool enabled);
    bool canReorderItems() const;
    void setCanReorderItems(bool enabled);

    /// The overlay bar that stands in for Qt's hidden vertical bar; a child of the view.
    scrolling::ScrollBar *verticalVeloraScrollBar() const;
    /// The overlay bar that stands in for Qt's hidden horizontal bar; a child of the view.
    scrolling::ScrollBar *horizontalVeloraScrollBar() const;
    /// Re-places the overlay bars after an owner changed the view's geometry or content from outside.
    void refreshVeloraScrollChrome();

    /// The selected indexes, one for each selected cell (every column of a selected row); empty without a
    /// selection model.
    QModelIndexList selectedItems() const;
    /// The first of selectedItems(), or an invalid index when nothing is selected.
    QModelIndex selectedItem() const;
    /// Makes @p index current and selects its row as the selection mode selects a current row (None and
    /// Multiple mode only make it current); while the view is hidden it becomes the only selected row in
    /// any mode. An invalid index clears the selection and the current row.
    void setSelectedItem(const QModelIndex &index);

    /// Animated expand or collapse, for a click on a chevron; toggling a row again while it moves reverses
    /// the motion from where it is. A collapsing row stays expanded in Qt until its motion ends.
    void toggleExpanded(const QModelIndex &index);
    /// Expands every row at once, without the reveal.
    void expandAll();
    /// Collapses every row at once, without the reveal.
    void collapseAll();
    /// 0 collapsed ... 1 expanded, following a running reveal of @p index.
    double chevronRotation(const QModelIndex &index) const;

    /// Whether the current row carries the accent pill (not while a row is dragged); there is no notify
    /// signal. Default false.
    bool selectionIndicatorVisible() const;
    /// Shows or hides the pill of the current row.
    void setSelectionIndicatorVisible(bool visible);
    /// The pill's inset, width, height and inset role.
    SelectionIndicatorStyle selectionIndicatorStyle() const;
    /// Stores @p style, bounded as SelectionIndicatorStyle says, and emits selectionIndicatorStyleChanged
    /// when it differs from the stored one.
    void setSelectionIndicatorStyle(const SelectionIndicatorStyle &style);
    /// The pill's distance in pixels from the row's left edge, for rows without an inset of their own.
    /// Default 6.
    double selectionIndicatorInset() const;
    /// Sets selectionIndicatorInset(), bounded to 0..16,384 (NaN becomes 0); emits
    /// selectionIndicatorStyleChanged on a change.
    void setSelectionIndicatorInset(double inset);
    /// The pill's height in pixels. Default 16.
    double selectionIndicatorHeight() const;
    /// Sets selectionIndicatorHeight(), bounded to 0..16,384 (NaN becomes 0); emits
    /// selectionIndicatorStyleChanged on a change.
    void setSelectionIndicatorHeight(double height);

    double indicatorMotionProgress() const;
    IndicatorVerticalDirection indicatorMotionDirection() const;
    IndicatorHierarchyTransition indicatorHierarchyTransition() const;
    bool isIndicatorMotionAnimationEnabled() const;
    void setIndicatorMotionAnimationEnabled(bool enabled);
    /// The row the pill left in its latest move (kept after it arrived), or an invalid index when it was
    /// put in place without a move.
    QModelIndex indicatorMotionPreviousIndex() const;
    /// The current row the pill moves to or rests on, or an invalid index when it shows on no row.
    QModelIndex indicatorMotionCurrentIndex() const;
    /// Whether @p index is the row the pill moves to or rests on.
    bool isIndicatorMotionActiveForIndex(const QModelIndex &index) const;
    /// indicatorMotionProgress for the pill's own row and 1 for any other, so that a delegate can bring a
    /// row's highlight in step with the pill.
    double selectedIndicatorProgress(const QModelIndex &index) const;
    /// The pill as it stands now, in viewport coordinates (also while it is not painted), or an empty
    /// rectangle.
    QRectF selectedIndicatorRect() const;
    /// The same pill at @p progress (bounded to 0..1, NaN as 0) of its current move.
    QRectF selectedIndicatorRect(double progress) const;

    void setModel(QAbstractItemModel *model) override;
    /// As QAbstractItemView's, except that None (a null selection model) is refused with a warning on the
    /// "zuzezuza.layout" logging category: the view keeps its model and selection model.
    void setSelectionModel(QItemSelectionModel *selectionModel) override;
    QModelIndex indexAt(const QPoint &point) const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void selectionModeChanged();
    void fontRoleChanged();
    void viewportHoveredChanged();
    void borderVisibleChanged();
    void backgroundVisibleChanged();
    void headerTextChanged();
    void placeholderTextChanged();
    /// Emitted when a mouse button goes down on an enabled row; @p index is the cell under the pointer.
    void itemPressed(const QModelIndex &index);
    /// Emitted when the left button is pressed and released on the same row, but not after a row drag;
    /// @p index is the cell under the pointer.
    void itemClicked(const QModelIndex &index);
    void canReorderItemsChanged();
    void scrollChainingEnabledChanged();
    void overscrollEnabledChanged();
    /// Emitted after a row drag moved a row with its subtree: it was row @p srcRow of @p srcParent and is
    /// now row @p dstRow of @p dstParent, where it is the current row. Both parents are given as they stand
    /// after the move; an invalid parent means the top level.
    void itemReordered(const QModelIndex &srcParent, int srcRow, const QModelIndex &dstParent, int dstRow);
    void indicatorMotionProgressChanged();
    void indicatorMotionDirectionChanged();
    void indicatorHierarchyTransitionChanged();
    void indicatorMotionAnimationEnabledChanged();
    /// Emitted when the pill's inset, width, height or inset role changed (setSelectionIndicatorInset,
    /// setSelectionIndicatorHeight or setSelectionIndicatorStyle).
    void selectionIndicatorStyleChanged();
    void horizontalVeloraScrollBarEnabledChanged(bool enabled);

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
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    int verticalOffset() const override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;

private:
    friend class TreeViewPrivate;
    std::unique_ptr<TreeViewPrivate> const d_ptr;
    Q_DISABLE_COPY_MOVE(TreeView)
};

} // namespace velora::collections
