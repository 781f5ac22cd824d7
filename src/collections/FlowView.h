#pragma once

#include <zuzezuza/collections/SelectionMode.h>
#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtCore/QSize>
#include <QtWidgets/QAbstractItemView>

#include <memory>

namespace velora::scrolling {
class ScrollBar;
}

namespace velora::collections {

class FlowViewPrivate;

/*!
    Items of individual sizes flowed left to right in wrapping bands, for tags, photo strips and
    cards. The rows of column 0 under the root index are laid out by the view itself: each item takes
    its size from the model's size role, else from the delegate, else from defaultItemSize, clamped
    between minimumItemSize and maximumItemSize.

    The layout is lazy and appends cheaply: rows added at the end continue the last band instead of
    laying the whole model out again. The view scrolls vertically with an overlay bar and rubber-band
    overscroll, moves the current item with the arrow keys to the visually nearest item, and with
    canReorderItems reorders items of a QStandardItemModel by dragging them inside the view.

    Subclasses extend the view by overriding Qt's virtuals and calling this class's implementation.
*/
class VELORA_EXPORT FlowView : public QAbstractItemView, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Default Single.
    Q_PROPERTY(velora::collections::SelectionMode selectionMode READ selectionMode WRITE setSelectionMode NOTIFY
            selectionModeChanged)
    /// Default Body.
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    /// Default true.
    Q_PROPERTY(bool borderVisible READ isBorderVisible WRITE setBorderVisible NOTIFY borderVisibleChanged)
    /// Shown above the flow when not empty; also the accessible name unless the application set one.
    Q_PROPERTY(QString headerText READ headerText WRITE setHeaderText NOTIFY headerTextChanged)
    /// Shown centred while there are no rows.
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY
            placeholderTextChanged)
    /// Default 120 x 64; a width or height of 0 or less takes the default's, one above 16,384 becomes
    /// 16,384.
    Q_PROPERTY(QSize defaultItemSize READ defaultItemSize WRITE setDefaultItemSize NOTIFY defaultItemSizeChanged)
    /// Default 24 x 24; each side 1 to 16,384 (0 or less becomes 1).
    Q_PROPERTY(QSize minimumItemSize READ minimumItemSize WRITE setMinimumItemSize NOTIFY minimumItemSizeChanged)
    /// Default (-1, -1): no maximum. Applies only when both dimensions are positive; each side is
    /// bounded to -16,384..16,384.
    Q_PROPERTY(QSize maximumItemSize READ maximumItemSize WRITE setMaximumItemSize NOTIFY maximumItemSizeChanged)
    /// Default Qt::SizeHintRole; a negative role leaves sizing to the delegate.
    Q_PROPERTY(int itemSizeRole READ itemSizeRole WRITE setItemSizeRole NOTIFY itemSizeRoleChanged)
    /// Default 8; 0 to 16,384 (negative becomes 0).
    Q_PROPERTY(int horizontalSpacing READ horizontalSpacing WRITE setHorizontalSpacing NOTIFY
            horizontalSpacingChanged)
    /// Default 8; 0 to 16,384 (negative becomes 0).
    Q_PROPERTY(int verticalSpacing READ verticalSpacing WRITE setVerticalSpacing NOTIFY verticalSpacingChanged)
    /// Default 8 on every side; each side 0 to 16,384 (negative becomes 0).
    Q_PROPERTY(QMargins contentMargins READ contentMargins WRITE setContentMargins NOTIFY contentMarginsChanged)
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

public:
    /// One horizontal band of laid-out items, in content coordinates.
    struct LayoutBand
    {
        int firstRow = 0;
        /// One past the band's last row.
        int endRow = 0;
        int top = 0;
        /// Inclusive: top + band height - 1.
        int bottom = 0;

        friend bool operator==(const LayoutBand &, const LayoutBand &) = default;
    };

    explicit FlowView(QWidget *parent = nullptr);
    ~FlowView() override;

    velora::collections::SelectionMode selectionMode() const;
    void setSelectionMode(velora::collections::SelectionMode mode);
    Typography::FontRole fontRole() const;
    void setFontRole(Typography::FontRole role);
    /// The same as isBorderVisible().
    bool borderVisible() const;
    bool isBorderVisible() const;
    void setBorderVisible(bool visible);
    QString headerText() const;
    void setHeaderText(const QString &text);
    QString placeholderText() const;
    void setPlaceholderText(const QString &text);
    QSize defaultItemSize() const;
    void setDefaultItemSize(const QSize &size);
    QSize minimumItemSize() const;
    void setMinimumItemSize(const QSize &size);
    QSize maximumItemSize() const;
    void setMaximumItemSize(const QSize &size);
    int itemSizeRole() const;
    void setItemSizeRole(int role);
    int horizontalSpacing() const;
    void setHorizontalSpacing(int spacing);
    int verticalSpacing() const;
    void setVerticalSpacing(int spacing);
    QMargins contentMargins() const;
    void setContentMargins(const QMargins &margins);
    bool viewportHovered() const;
    /// The same as viewportHovered().
    bool isViewportHovered() const;
    bool canReorderItems() const;
    void setCanReorderItems(bool enabled);
    bool isScrollChainingEnabled() const;
    void setScrollChainingEnabled(bool enabled);
    bool isOverscrollEnabled() const;
    void setOverscrollEnabled(bool enabled);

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

    /// Hides QAbstractItemView's: item sizes may come from the delegate, so the layout starts over. A
    /// delegate set through QAbstractItemView::setItemDelegate() starts it over at the next layout.
    void setItemDelegate(QAbstractItemDelegate *delegate);
    void doItemsLayout() override;
    void setModel(QAbstractItemModel *model) override;
    void setRootIndex(const QModelIndex &index) override;
    /// As QAbstractItemView's, except that None (a null selection model) is refused with a warning on the
    /// "zuzezuza.layout" logging category: the view keeps its model and selection model.
    void setSelectionModel(QItemSelectionModel *selectionModel) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void reset() override;

Q_SIGNALS:
    void selectionModeChanged();
    void fontRoleChanged();
    void borderVisibleChanged();
    void headerTextChanged();
    void placeholderTextChanged();
    void defaultItemSizeChanged();
    void minimumItemSizeChanged();
    void maximumItemSizeChanged();
    void itemSizeRoleChanged();
    void horizontalSpacingChanged();
    void verticalSpacingChanged();
    void contentMarginsChanged();
    void viewportHoveredChanged();
    void canReorderItemsChanged();
    void scrollChainingEnabledChanged();
    void overscrollEnabledChanged();
    /// Emitted after QAbstractItemView::clicked() when the left button is pressed and released on one
    /// item; @p row is that item's row. Not emitted at the end of a reorder drag.
    void itemClicked(int row);
    /// After a committed drag: @p fromIndex is the smallest moved row before the move, @p toIndex the
    /// row the first moved item now has.
    void itemReordered(int fromIndex, int toIndex);

protected Q_SLOTS:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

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
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

public:
    void onThemeUpdated() override;

private:
    friend class FlowViewPrivate;
    std::unique_ptr<FlowViewPrivate> const d_ptr;
    Q_DISABLE_COPY_MOVE(FlowView)
};

} // namespace velora::collections
