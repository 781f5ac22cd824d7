#pragma once

#include "collections/SelectionMode.h"
#include "core/QMLPlus.h"
#include "core/Typography.h"
#include "core/VeloraElement.h"
#include "core/VeloraGlobal.h"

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
    rubber-band overscroll. It paints no branches: the application's delegate owns each whole row and
    may turn its chevrons by chevronRotation(). The current row carries an optional accent pill that
    travels between rows; subtrees open and close with an animated reveal. In Multiple and Extended
    mode selection drives the check state of checkable rows and their ancestors; with canReorderItems
    a row of a QStandardItemModel can be dragged before, after or into another row.
*/
class VELORA_EXPORT TreeView : public QTreeView, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    Q_PROPERTY(velora::collections::SelectionMode selectionMode READ selectionMode WRITE setSelectionMode NOTIFY
            selectionModeChanged)
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    Q_PROPERTY(bool viewportHovered READ viewportHovered NOTIFY viewportHoveredChanged)
    Q_PROPERTY(double indicatorMotionProgress READ indicatorMotionProgress NOTIFY indicatorMotionProgressChanged)
    Q_PROPERTY(IndicatorVerticalDirection indicatorMotionDirection READ indicatorMotionDirection NOTIFY
            indicatorMotionDirectionChanged)
    Q_PROPERTY(IndicatorHierarchyTransition indicatorHierarchyTransition READ indicatorHierarchyTransition NOTIFY
            indicatorHierarchyTransitionChanged)
    Q_PROPERTY(bool indicatorMotionAnimationEnabled READ isIndicatorMotionAnimationEnabled WRITE
            setIndicatorMotionAnimationEnabled NOTIFY indicatorMotionAnimationEnabledChanged)
    Q_PROPERTY(bool horizontalVeloraScrollBarEnabled READ isHorizontalVeloraScrollBarEnabled WRITE
            setHorizontalVeloraScrollBarEnabled)
    Q_PROPERTY(bool borderVisible READ borderVisible WRITE setBorderVisible NOTIFY borderVisibleChanged)
    Q_PROPERTY(bool backgroundVisible READ backgroundVisible WRITE setBackgroundVisible NOTIFY
            backgroundVisibleChanged)
    Q_PROPERTY(QString headerText READ headerText WRITE setHeaderText NOTIFY headerTextChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY
            placeholderTextChanged)
    Q_PROPERTY(bool canReorderItems READ canReorderItems WRITE setCanReorderItems NOTIFY canReorderItemsChanged)
    Q_PROPERTY(bool scrollChainingEnabled READ isScrollChainingEnabled WRITE setScrollChainingEnabled NOTIFY
            scrollChainingEnabledChanged)
    Q_PROPERTY(bool overscrollEnabled READ isOverscrollEnabled WRITE setOverscrollEnabled NOTIFY
            overscrollEnabledChanged)

public:
    enum class IndicatorVerticalDirection : int {
        None = 0,
        Up = 1,
        Down = 2,
    };
    Q_ENUM(IndicatorVerticalDirection)

    enum class IndicatorHierarchyTransition : int {
        None = 0,
        SameLevel = 1,
        Inward = 2,
        Outward = 3,
    };
    Q_ENUM(IndicatorHierarchyTransition)

    struct SelectionIndicatorStyle
    {
        double inset = 6.0;
        double width = 3.0;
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
    bool isViewportHovered() const;

    bool borderVisible() const;
    bool isBorderVisible() const;
    void setBorderVisible(bool visible);
    bool backgroundVisible() const;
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

    scrolling::ScrollBar *verticalVeloraScrollBar() const;
    scrolling::ScrollBar *horizontalVeloraScrollBar() const;
    /// Re-places the overlay bars after an owner changed the view's geometry or content from outside.
    void refreshVeloraScrollChrome();

    QModelIndexList selectedItems() const;
    QModelIndex selectedItem() const;
    /// An invalid index clears the selection and the current row.
    void setSelectedItem(const QModelIndex &index);

    /// Animated expand or collapse, for a click on a chevron.
    void toggleExpanded(const QModelIndex &index);
    /// Bulk changes, never animated.
    void expandAll();
    void collapseAll();
    /// 0 collapsed ... 1 expanded, following a running reveal of @p index.
    double chevronRotation(const QModelIndex &index) const;

    bool selectionIndicatorVisible() const;
    void setSelectionIndicatorVisible(bool visible);
    SelectionIndicatorStyle selectionIndicatorStyle() const;
    void setSelectionIndicatorStyle(const SelectionIndicatorStyle &style);
    double selectionIndicatorInset() const;
    void setSelectionIndicatorInset(double inset);
    double selectionIndicatorHeight() const;
    void setSelectionIndicatorHeight(double height);

    double indicatorMotionProgress() const;
    IndicatorVerticalDirection indicatorMotionDirection() const;
    IndicatorHierarchyTransition indicatorHierarchyTransition() const;
    bool isIndicatorMotionAnimationEnabled() const;
    void setIndicatorMotionAnimationEnabled(bool enabled);
    QModelIndex indicatorMotionPreviousIndex() const;
    QModelIndex indicatorMotionCurrentIndex() const;
    bool isIndicatorMotionActiveForIndex(const QModelIndex &index) const;
    double selectedIndicatorProgress(const QModelIndex &index) const;
    /// The pill as painted now, or an empty rectangle.
    QRectF selectedIndicatorRect() const;
    QRectF selectedIndicatorRect(double progress) const;

    void setModel(QAbstractItemModel *model) override;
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
    void itemPressed(const QModelIndex &index);
    void itemClicked(const QModelIndex &index);
    void canReorderItemsChanged();
    void scrollChainingEnabledChanged();
    void overscrollEnabledChanged();
    void itemReordered(const QModelIndex &srcParent, int srcRow, const QModelIndex &dstParent, int dstRow);
    void indicatorMotionProgressChanged();
    void indicatorMotionDirectionChanged();
    void indicatorHierarchyTransitionChanged();
    void indicatorMotionAnimationEnabledChanged();
    void selectionIndicatorStyleChanged();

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
    std::unique_ptr<TreeViewPrivate> const d;
    Q_DISABLE_COPY_MOVE(TreeView)
};

} // namespace velora::collections
