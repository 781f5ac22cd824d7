#pragma once

#include <zuzezuza/collections/SelectionMode.h>
#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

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
    /// How clicks and keys select rows: None, Single, Multiple (a click toggles a row) or Extended (Ctrl
    /// toggles, Shift selects a range), applied as Qt's NoSelection, SingleSelection, MultiSelection and
    /// ExtendedSelection. A change puts the selection pills afresh on the selected rows. Default Single.
    Q_PROPERTY(velora::collections::SelectionMode selectionMode READ selectionMode WRITE setSelectionMode NOTIFY
            selectionModeChanged)
    /// Type ramp role of the view's font, which the rows and the placeholder use; the theme's font for the
    /// role is applied again on every theme change. Default Body.
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    /// Whether the mouse pointer is over the view. Default false.
    Q_PROPERTY(bool viewportHovered READ viewportHovered NOTIFY viewportHoveredChanged)
    /// Whether rows run TopToBottom or LeftToRight; the rubber-band overscroll and the pill follow that
    /// axis, and LeftToRight also scrolls per pixel. A value that is no member of the enumeration is
    /// ignored with a warning. Default TopToBottom.
    Q_PROPERTY(QListView::Flow flow READ flow WRITE setFlow NOTIFY flowChanged)
    /// Progress of the moving pill from its old row (0) to its new one (1); 1 while it rests. Default 1.
    Q_PROPERTY(double selectedIndicatorProgress READ selectedIndicatorProgress NOTIFY
            selectedIndicatorProgressChanged)
    /// Which way the pill of Single mode set off for the newly selected row, also when the move is not
    /// animated; None when it was put in place without a move (no earlier row in view, a cleared selection,
    /// a row drag, a change of flow or of the rows' layout). Default None.
    Q_PROPERTY(IndicatorMotionDirection selectedIndicatorMotionDirection READ selectedIndicatorMotionDirection
            NOTIFY selectedIndicatorMotionDirectionChanged)
    /// The view's own switch for the pill's motion between rows and the growth of newly selected pills;
    /// turning it off ends both at once. While on, the global motion policy may still shorten or skip them.
    /// Default true.
    Q_PROPERTY(bool selectedIndicatorAnimationEnabled READ selectedIndicatorAnimationEnabled WRITE
            setSelectedIndicatorAnimationEnabled NOTIFY selectedIndicatorAnimationEnabledChanged)
    /// Whether selected rows carry the accent pill (never in None mode, nor while a row is dragged).
    /// Default true.
    Q_PROPERTY(bool selectionIndicatorVisible READ selectionIndicatorVisible WRITE setSelectionIndicatorVisible
            NOTIFY selectionIndicatorVisibleChanged)
    /// Whether a 1 px rounded border in the theme's stroke colour is drawn round the view. Default true.
    Q_PROPERTY(bool borderVisible READ borderVisible WRITE setBorderVisible NOTIFY borderVisibleChanged)
    /// Whether the view fills its surface with the theme's layer colour; when off, what lies beneath shows
    /// through. Default true.
    Q_PROPERTY(bool backgroundVisible READ backgroundVisible WRITE setBackgroundVisible NOTIFY
            backgroundVisibleChanged)
    /// A widget shown above the rows across the view's width; the rows start below it. It becomes the
    /// view's child and stays so when replaced, only hidden (the label made for headerText is deleted
    /// instead); a deleted widget counts as removed. The view itself and its ancestors are refused with a
    /// warning. Default no widget.
    Q_PROPERTY(QWidget *header READ header WRITE setHeader NOTIFY headerChanged)
    /// A widget shown below the rows across the view's width, handled as the header is. Default no widget.
    Q_PROPERTY(QWidget *footer READ footer WRITE setFooter NOTIFY footerChanged)
    /// Non-empty text shows a label of the view's own as header, in place of a header widget set before;
    /// empty text removes only that label. The text also names the view for assistive technology unless
    /// the application gave it a name of its own. Default empty.
    Q_PROPERTY(QString headerText READ headerText WRITE setHeaderText NOTIFY headerTextChanged)
    /// Non-empty text shows a caption label of the view's own as footer, in place of a footer widget set
    /// before; empty text removes only that label. Default empty.
    Q_PROPERTY(QString footerText READ footerText WRITE setFooterText NOTIFY footerTextChanged)
    /// Shown centred in the theme's tertiary text colour while there is no model or it has no rows.
    /// Default empty.
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY
            placeholderTextChanged)
    /// Whether the user may drag a row with the left button to another place in the list. The drop moves
    /// the row through the model's moveRows (a QStandardItemModel that refuses gets the row taken and
    /// inserted; any other model that refuses stays as it is), makes it current and emits itemReordered.
    /// A change to the model's rows during the drag ends it without a move. Default false.
    Q_PROPERTY(bool canReorderItems READ canReorderItems WRITE setCanReorderItems NOTIFY canReorderItemsChanged)
    /// Whether wheel and touchpad scrolling that reaches an end is left to the parent to scroll, instead of
    /// pulling the rows past the edge. Default false.
    Q_PROPERTY(bool scrollChainingEnabled READ isScrollChainingEnabled WRITE setScrollChainingEnabled NOTIFY
            scrollChainingEnabledChanged)
    /// Whether each run of rows with one section key gets a band above its first row that shows the key;
    /// the bands also need the keys (setSectionKeyFunction; setListViewSectionKeys in Python).
    /// Default false.
    Q_PROPERTY(bool sectionEnabled READ sectionEnabled WRITE setSectionEnabled NOTIFY sectionEnabledChanged)

public:
    /// Which way the selection pill travels to a newly selected row.
    enum class IndicatorMotionDirection : int {
        /// The pill does not move.
        None = 0,
        /// To a row above, in a top-to-bottom list.
        Up = 1,
        /// To a row below, in a top-to-bottom list.
        Down = 2,
        /// To a row on the left, in a left-to-right list.
        Left = 3,
        /// To a row on the right, in a left-to-right list.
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
    /// Same as viewportHovered().
    bool isViewportHovered() const;
    QListView::Flow flow() const;
    void setFlow(QListView::Flow flow);
    /// A flow set through QListView::setFlow() gets what setFlow() does at the next layout, and
    /// flowChanged() from the event loop.
    void doItemsLayout() override;

    double selectedIndicatorProgress() const;
    IndicatorMotionDirection selectedIndicatorMotionDirection() const;
    bool selectedIndicatorAnimationEnabled() const;
    /// Same as selectedIndicatorAnimationEnabled().
    bool isSelectedIndicatorAnimationEnabled() const;
    void setSelectedIndicatorAnimationEnabled(bool enabled);
    bool selectionIndicatorVisible() const;
    void setSelectionIndicatorVisible(bool visible);

    bool borderVisible() const;
    /// Same as borderVisible().
    bool isBorderVisible() const;
    void setBorderVisible(bool visible);
    bool backgroundVisible() const;
    /// Same as backgroundVisible().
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
    /// The function set last; empty by default.
    std::function<QString(int)> sectionKeyFunction() const;

    /// The overlay bar that stands in for Qt's hidden vertical bar; a child of the view.
    scrolling::ScrollBar *verticalVeloraScrollBar() const;
    /// The overlay bar that stands in for Qt's hidden horizontal bar; a child of the view.
    scrolling::ScrollBar *horizontalVeloraScrollBar() const;
    /// Re-places the overlay bars after an owner changed the view's geometry or content from outside.
    void refreshVeloraScrollChrome();

    /// Row of the first selected index, -1 when nothing is selected.
    int selectedIndex() const;
    /// Makes @p row current and selects it as the selection mode selects a current row (None and Multiple
    /// mode only make it current); while the view is hidden it becomes the only selected row in any mode.
    /// A row out of range clears the selection.
    void setSelectedIndex(int row);
    /// The distinct selected rows, ascending.
    QList<int> selectedRows() const;

    /// The pill of Single mode as painted now, in viewport coordinates; a null rectangle in other modes,
    /// while the indicator is hidden or when the selected row is out of view.
    QRectF selectedIndicatorRect() const;
    /// The same pill at @p progress (bounded to 0..1) of its current move.
    QRectF selectedIndicatorRect(double progress) const;
    /// The pill of @p row as painted now, in viewport coordinates; a null rectangle when the row carries
    /// none (not selected, out of range or out of view, indicator hidden, None mode, or in Single mode a
    /// row other than the first selected one).
    QRectF selectedIndicatorRectForRow(int row) const;
    /// The same at @p progress (bounded to 0..1): in Single mode the moving pill at that point of its move;
    /// in Multiple and Extended mode the row's pill grown to that share of its reveal, from 35 % to its full
    /// length.
    QRectF selectedIndicatorRectForRow(int row, double progress) const;

    void setModel(QAbstractItemModel *model) override;
    /// As QAbstractItemView's, except that None (a null selection model) is refused with a warning on the
    /// "zuzezuza.layout" logging category: the view keeps its model and selection model.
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
    /// Emitted after a left-button press and release on the same row (not after a row drag), once the
    /// click's selection is applied; @p index is the row. Disabled and unselectable rows report the click
    /// too, without being selected.
    void itemClicked(int index);
    /// Emitted after a row drag moved a row from @p fromRow to @p toRow, its row after the move, where it
    /// is now the current row. A drop into its own place, or a model that refuses the move, emits nothing.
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
    std::unique_ptr<ListViewPrivate> const d_ptr;
    Q_DISABLE_COPY_MOVE(ListView)
};

} // namespace velora::collections
