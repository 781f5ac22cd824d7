#pragma once

#include "collections/SelectionMode.h"
#include "core/QMLPlus.h"
#include "core/Typography.h"
#include "core/VeloraElement.h"
#include "core/VeloraGlobal.h"

#include <QtCore/QList>
#include <QtWidgets/QListView>

#include <functional>
#include <memory>

namespace velora::scrolling {
class ScrollBar;
}

namespace velora::collections {

class ListViewPrivate;
class DefaultListItemDelegate;
class SectionProxyDelegate;

/*!
    The library's themed list. Paints its own rounded surface, border, placeholder and header/footer
    strip, keeps Qt's scroll bars hidden behind two overlay bars and gives its flow axis rubber-band
    overscroll. Rows are selected when the left button is released over the row it was pressed on;
    selected rows carry an accent pill (one moving pill in Single mode, one revealed pill per row in
    Multiple and Extended). With canReorderItems a row can be dragged to another place in the list;
    with sections on and a key function set, runs of rows with one key get a header band.

    Subclasses extend the view by overriding Qt's virtuals and calling this class's implementation.
*/
class VELORA_EXPORT ListView : public QListView, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Default Single.
    Q_PROPERTY(velora::collections::SelectionMode selectionMode READ selectionMode WRITE setSelectionMode NOTIFY
            selectionModeChanged)
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    Q_PROPERTY(bool viewportHovered READ viewportHovered NOTIFY viewportHoveredChanged)
    Q_PROPERTY(QListView::Flow flow READ flow WRITE setFlow NOTIFY flowChanged)
    /// Progress of the moving pill from its old row (0) to its new one (1).
    Q_PROPERTY(double selectedIndicatorProgress READ selectedIndicatorProgress NOTIFY
            selectedIndicatorProgressChanged)
    Q_PROPERTY(IndicatorMotionDirection selectedIndicatorMotionDirection READ selectedIndicatorMotionDirection
            NOTIFY selectedIndicatorMotionDirectionChanged)
    Q_PROPERTY(bool selectedIndicatorAnimationEnabled READ selectedIndicatorAnimationEnabled WRITE
            setSelectedIndicatorAnimationEnabled NOTIFY selectedIndicatorAnimationEnabledChanged)
    Q_PROPERTY(bool selectionIndicatorVisible READ selectionIndicatorVisible WRITE setSelectionIndicatorVisible
            NOTIFY selectionIndicatorVisibleChanged)
    Q_PROPERTY(bool borderVisible READ borderVisible WRITE setBorderVisible NOTIFY borderVisibleChanged)
    Q_PROPERTY(bool backgroundVisible READ backgroundVisible WRITE setBackgroundVisible NOTIFY
            backgroundVisibleChanged)
    /// A widget shown above the rows. It becomes the view's child; a replaced one is only hidden, a
    /// deleted one counts as removed. The view itself and its ancestors are refused.
    Q_PROPERTY(QWidget *header READ header WRITE setHeader NOTIFY headerChanged)
    Q_PROPERTY(QWidget *footer READ footer WRITE setFooter NOTIFY footerChanged)
    /// Non-empty text shows a label of the view's own as header; empty text removes only that label.
    Q_PROPERTY(QString headerText READ headerText WRITE setHeaderText NOTIFY headerTextChanged)
    Q_PROPERTY(QString footerText READ footerText WRITE setFooterText NOTIFY footerTextChanged)
    /// Shown centred while the model has no rows.
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY
            placeholderTextChanged)
    Q_PROPERTY(bool canReorderItems READ canReorderItems WRITE setCanReorderItems NOTIFY canReorderItemsChanged)
    Q_PROPERTY(bool scrollChainingEnabled READ isScrollChainingEnabled WRITE setScrollChainingEnabled NOTIFY
            scrollChainingEnabledChanged)
    Q_PROPERTY(bool sectionEnabled READ sectionEnabled WRITE setSectionEnabled NOTIFY sectionEnabledChanged)

public:
    enum class IndicatorMotionDirection : int {
        None = 0,
        Up = 1,
        Down = 2,
        Left = 3,
        Right = 4,
    };
    Q_ENUM(IndicatorMotionDirection)

    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    velora::collections::SelectionMode selectionMode() const;
    void setSelectionMode(velora::collections::SelectionMode mode);
    Typography::FontRole fontRole() const;
    void setFontRole(Typography::FontRole role);
    bool viewportHovered() const;
    bool isViewportHovered() const;
    QListView::Flow flow() const;
    void setFlow(QListView::Flow flow);

    double selectedIndicatorProgress() const;
    IndicatorMotionDirection selectedIndicatorMotionDirection() const;
    bool selectedIndicatorAnimationEnabled() const;
    bool isSelectedIndicatorAnimationEnabled() const;
    void setSelectedIndicatorAnimationEnabled(bool enabled);
    bool selectionIndicatorVisible() const;
    void setSelectionIndicatorVisible(bool visible);

    bool borderVisible() const;
    bool isBorderVisible() const;
    void setBorderVisible(bool visible);
    bool backgroundVisible() const;
    bool isBackgroundVisible() const;
    void setBackgroundVisible(bool visible);

    QWidget *header() const;
    void setHeader(QWidget *header);
    QWidget *footer() const;
    void setFooter(QWidget *footer);
    QString headerText() const;
    void setHeaderText(const QString &text);
    QString footerText() const;
    void setFooterText(const QString &text);
    QString placeholderText() const;
    void setPlaceholderText(const QString &text);

    bool canReorderItems() const;
    void setCanReorderItems(bool enabled);
    bool isScrollChainingEnabled() const;
    void setScrollChainingEnabled(bool enabled);

    bool sectionEnabled() const;
    void setSectionEnabled(bool enabled);
    /// Row to section key; called from painting and size hints, so it must be cheap and without side
    /// effects. An empty function switches the bands off.
    void setSectionKeyFunction(std::function<QString(int)> keyFunction);
    std::function<QString(int)> sectionKeyFunction() const;

    scrolling::ScrollBar *verticalVeloraScrollBar() const;
    scrolling::ScrollBar *horizontalVeloraScrollBar() const;
    /// Re-places the overlay bars after an owner changed the view's geometry or content from outside.
    void refreshVeloraScrollChrome();

    /// Row of the first selected index, -1 when nothing is selected.
    int selectedIndex() const;
    /// Makes @p row current and selected; a row out of range clears the selection.
    void setSelectedIndex(int row);
    /// The distinct selected rows, ascending.
    QList<int> selectedRows() const;

    /// The pill as painted now, or a null rectangle.
    QRectF selectedIndicatorRect() const;
    QRectF selectedIndicatorRect(double progress) const;
    QRectF selectedIndicatorRectForRow(int row) const;
    QRectF selectedIndicatorRectForRow(int row, double progress) const;

    void setModel(QAbstractItemModel *model) override;
    void setSelectionModel(QItemSelectionModel *selectionModel) override;
    QRect visualRect(const QModelIndex &index) const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void selectionModeChanged();
    void fontRoleChanged();
    void viewportHoveredChanged();
    void flowChanged();
    void borderVisibleChanged();
    void backgroundVisibleChanged();
    void headerChanged();
    void footerChanged();
    void headerTextChanged();
    void footerTextChanged();
    void placeholderTextChanged();
    void canReorderItemsChanged();
    void scrollChainingEnabledChanged();
    void sectionEnabledChanged();
    void selectedIndicatorProgressChanged();
    void selectedIndicatorMotionDirectionChanged();
    void selectedIndicatorAnimationEnabledChanged();
    void selectionIndicatorVisibleChanged();
    void itemClicked(int index);
    void itemReordered(int fromRow, int toRow);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;

    /// The selection rule of a completed click; @p event may be null.
    void applyPointerSelection(const QModelIndex &index, QMouseEvent *event);

private:
    friend class ListViewPrivate;
    friend class SectionProxyDelegate;
    friend class DefaultListItemDelegate;
    std::unique_ptr<ListViewPrivate> const d;
    Q_DISABLE_COPY_MOVE(ListView)
};

} // namespace velora::collections
