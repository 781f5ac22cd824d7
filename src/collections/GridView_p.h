#pragma once

#include "collections/GridView.h"
#include "collections/ItemView_p.h"

#include <QtCore/QCache>
#include <QtCore/QHash>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QVarLengthArray>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <functional>

QT_BEGIN_NAMESPACE
class QPainter;
class QStandardItemModel;
class QTextLayout;
class QVariantAnimation;
QT_END_NAMESPACE

namespace velora::collections {

namespace detail {

/// Columns the reorder preview assumes: as many pitches as fit, capped by @p maxColumns when that is
/// between 1 and the fitting count; one when nothing fits or the pitch is not positive.
VELORA_EXPORT int gridPreviewColumns(int viewportWidth, int pitchWidth, int maxColumns);

/// How much nearer a neighbouring slot must be before the drop indicator moves to it.
VELORA_EXPORT double gridDropHysteresis(const QSize &cellSize);

/// Geometry of the rows that stay put during a drag, in ascending row order: @p rectOf(k) is the
/// undisplaced rectangle of the k-th of @p count rows. The slot before a row lies at its leading edge,
/// the right one in a right-to-left grid, where the rows run from the right.
struct GridSlotRects
{
    int count = 0;
    std::function<QRect(int k)> rectOf;
    bool rightToLeft = false;
};

/// The slot nearest to @p point: k is before the k-th remaining row, count after the last. The
/// rectangles must come in grid lines of non-decreasing top (as a wrapping grid lays them out), which
/// lets the search stop at lines farther away than the best slot found.
VELORA_EXPORT int gridSlotAt(const GridSlotRects &rects, const QPointF &point);
/// Distance from @p point to where slot @p slot is drawn; the largest double when it has no place.
VELORA_EXPORT double gridSlotDistance(const GridSlotRects &rects, const QPointF &point, int slot);
/// gridSlotAt(), except that a move to a neighbouring slot waits until it is @p hysteresis nearer.
VELORA_EXPORT int gridStabilizedSlot(const GridSlotRects &rects, const QPointF &point, int current, double hysteresis);

/// Preview offset of a row that is not dragged: @p position is its place among the remaining rows.
VELORA_EXPORT QPointF gridDisplacementTarget(
    int row, int position, int insertAt, int draggedCount, int columns, const QSize &pitch);

/// Where every row heads while a drag previews, computed per row instead of stored for each.
struct GridPreview
{
    bool active = false;
    QList<int> dragRows; // ascending
    int insertAt = 0;
    int columns = 1;
    QSize pitch;
    /// The rows run from the right: a row moving on to a later column moves left.
    bool rightToLeft = false;

    /// Number of dragged rows before @p row.
    int draggedBefore(int row) const;
    bool isDragged(int row) const;
    /// Place of @p row in the final order; the dragged rows take the places from insertAt on.
    int destination(int row) const;
    /// The row that ends at final place @p place.
    int rowLandingAt(int place) const;
    QPointF target(int row) const;
};

/// Everything that shapes the pixels of a plain cell's line band (see GridViewCellDelegate).
struct CellBandKey
{
    QString text;
    QFont font;
    QSize cell;
    int bandTop = 0;
    int bandHeight = 0;
    double scale = 0;
    quint64 beneath = 0;
    quint64 ink = 0;
    uint state = 0;
    uint alignment = 0;
    uint features = 0;
    int elide = 0;
    int direction = 0;
    uint hints = 0;
    int dpiX = 0;
    int dpiY = 0;
    const QStyle *style = nullptr;
    bool operator==(const CellBandKey &) const = default;
};
size_t qHash(const CellBandKey &key, size_t seed = 0);

/// Everything that shapes the pixels of a cell's marks of state over the grid's surface.
struct CellStateKey
{
    QSize cell;
    double scale = 0;
    double radius = 0;
    quint64 beneath = 0;
    quint64 hover = 0;
    quint64 selection = 0;
    quint64 outline = 0;
    quint64 hoverOutline = 0;
    uint hints = 0;
    bool operator==(const CellStateKey &) const = default;
};
size_t qHash(const CellStateKey &key, size_t seed = 0);

/// Width of the accent outline a selected cell wears along its edge.
inline constexpr int kCellSelectionOutline = 2;

/*!
    The grid's cells: the base delegate's icon and text over the grid's own marks of state. Qt's style
    would draw the selection in the palette's highlight, which the theme leaves transparent, so that a
    selected cell looked like any other; here a cell under the pointer takes the hover fill (and an
    outline where that fill is lost on the surface, in high contrast), and a selected one the selection
    fill and an accent outline (the disabled accent in a disabled view).
    An item without a size hint of its own fills its cell, so that its text has the cell's width.

    Laying a text out costs far more than copying its pixels, and a scroll step shows most texts in
    parts, one strip at a time: the band of a plain cell's single line is painted once over the grid's
    opaque surface and kept for its look, and each later paint of that band copies it.
*/
class GridViewCellDelegate final : public QStyledItemDelegate
{
public:
    /// @p exposed, when given, tells which parts of the view the paint under way shows.
    GridViewCellDelegate(GridView *view, const ExposedItemFilter *exposed);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    /// The opaque colour the view's surface has beneath the cells it is about to paint, or an invalid
    /// colour when something else may lie there: plain cells keep their bands only over a known colour.
    void setSurfaceBeneath(const QColor &surface) { m_surface = surface; }

private:
    /// Whether @p index takes the whole cell: it has no size hint of its own, and the cell has a size.
    bool fillsCell(const QModelIndex &index) const;
    /// Where the style draws the icon and text of @p index in its item rectangle.
    QRect contentRectIn(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    /// The part of the item rectangle the content of a cell drawn without marks can ink.
    QRect lineBandIn(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    /// Copies the marks of state of the cell @p option draws from the marks kept for their look,
    /// painting and keeping them first when there are none; false, having drawn nothing, when a copy
    /// would not land exactly.
    bool paintKeptState(QPainter *painter, const QStyleOptionViewItem &option,
        const VeloraElement::Colors &colors, double radius, bool enabled, bool selected, bool hovered,
        const QColor &outline) const;
    /// Copies @p band, the line band of a cell whose content @p option draws over @p beneath, from the
    /// band kept for its look, painting and keeping it first when there is none; false, having drawn
    /// nothing, when a copy would not land exactly.
    bool paintKeptBand(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
        const QRect &band, const QColor &beneath) const;
    /// Draws the line of text of @p look, a plain cell's option filled in for its item, in @p ink as the
    /// style draws it, from a line laid out once for @p key (whatever lies beneath it); false, having
    /// drawn nothing, where only the style knows how it draws.
    bool paintKeptLine(QPainter &painter, const QStyleOptionViewItem &look, const CellBandKey &key,
        const QColor &ink) const;
    /// Where @p style lays out the line of text of a cell without icon or check box that @p look draws,
    /// on the device of @p key.
    QRect lineRectIn(const QStyleOptionViewItem &look, const QStyle *style, const CellBandKey &key) const;

    GridView *const m_view;
    const ExposedItemFilter *const m_exposed;
    QColor m_surface;
    // A null pixmap stands for a look that cannot be kept. Costs are bytes.
    mutable QCache<CellBandKey, QPixmap> m_bands;
    // A few looks: hovered, selected, both, disabled.
    mutable QCache<CellStateKey, QPixmap> m_states { 8 };
    // Lines laid out for their bands, whatever lies beneath them (keys without it): a cell that the
    // pointer comes to rest on during a scroll lays out no text again. A null layout stands for a line
    // only the style draws.
    struct KeptLine;
    mutable QCache<CellBandKey, KeptLine> m_lines { 64 };
    // What the style's text rectangle of a cell without icon or check box depends on, and that rectangle
    // within the cell.
    struct TextPlace
    {
        QSize cell;
        QFont font;
        uint state = 0;
        uint features = 0;
        uint alignment = 0;
        int decoration = 0;
        int direction = 0;
        int dpiX = 0;
        int dpiY = 0;
        const QStyle *style = nullptr;
        const QWidget *widget = nullptr;
        bool operator==(const TextPlace &) const = default;
    };
    mutable TextPlace m_textPlace;
    mutable QRect m_textRect;
};

} // namespace detail

class GridViewPrivate : public ItemViewPrivate
{
public:
    explicit GridViewPrivate(GridView *view);

    GridView *const q;
    detail::ExposedItemFilter exposedItems;
    /// The view's own delegate, while it lives.
    QPointer<detail::GridViewCellDelegate> cells;
    // While a paint filters the items: the item whose rectangle the base asked for last, and that.
    mutable QModelIndex paintedIndex;
    mutable QRect paintedRect;
    // The outline's straight runs for the viewport size they were built for.
    mutable QRegion frameLines;
    mutable QSize frameLinesSize;
    QSize cellSize { 112, 112 };
    int horizontalSpacing = 4;
    int verticalSpacing = 4;
    int maxColumns = 0;

    // Reorder state.
    bool canReorderItems = false;
    bool dragging = false;
    bool pressedOnSelection = false;
    // Set while the drop moves rows, so that its own model signals do not cancel it.
    bool committing = false;
    // The view shows the children of a root the application chose; its removal changes the rows shown.
    bool rootChosen = false;
    QPoint pressPos;
    QPoint dragPos;
    QPixmap dragPixmap;
    int dragSourceRow = -1;
    QList<int> dragRows;
    int dropIndicatorIndex = -1;
    detail::GridPreview preview;
    // Offsets of rows that are sliding; every other row sits at its preview target.
    QHash<int, QPointF> displacementOffsets;
    QHash<int, QPointF> displacementTargets;
    QHash<int, QVariantAnimation *> displacementAnimations;
    mutable bool displacementActive = false;
    std::array<QMetaObject::Connection, 6> modelConnections;
    // Qt's release handling reads its own state after it emits clicked(); itemClicked() waits until
    // it has returned, so that a slot may delete the view.
    bool holdClicked = false;
    int heldClickedRow = -1;

    void applyThemeStyle() override;
    /// Inside a selected cell's outline, which takes the place the indicator has on other cells.
    QRect currentItemFocusRect() const override;
    /// Inside a selected cell's outline, the radius of the outline's inner edge.
    double currentItemFocusRadius() const override;
    /// Whether the current cell is selected, and so wears the outline.
    bool currentCellSelected() const;
    /// Space between the frame's top edge and the first line of cells: half the vertical spacing, as Qt
    /// leaves half the horizontal spacing on either side of a cell.
    int topInset() const { return std::max(0, verticalSpacing) / 2; }
    /// The rectangles, far apart, in which the base draws the items of a paint of @p shown, in order;
    /// empty when one visit of the base draws them all.
    using PaintClusters = QVarLengthArray<QRect, 16>;
    PaintClusters itemPaintClusters(const QRegion &shown) const;
    /// Whether a scroll step of (@p dx, @p dy) leaves what the viewport shows beneath the overlay bar as
    /// it is, so that the band need not repaint.
    bool barBandStaysOnStep(int dx, int dy) const;
    /// Where the outline is drawn in an opaque colour over the whole pixel, in viewport coordinates.
    QRegion opaqueFrameLines(const QRect &area) const;
    void applyGridSize();
    void updateViewportMargins();
    void releaseThroughBase(QMouseEvent *event);

    int rowCount() const;
    QModelIndex rowIndex(int row) const;
    QList<int> remainingRows() const;
    detail::GridSlotRects slotRects(const QList<int> &remaining) const;

    bool isPressOrDragPending() const { return dragging || dragSourceRow >= 0 || pressedOnSelection; }
    void cancelReorder();
    void watchModel(QAbstractItemModel *model);
    void onRowsChanged(const QModelIndex &parent);
    void startDrag();
    void updateDragDisplacement();
    /// The offset row @p row is painted with while a drag previews.
    QPointF displacementOffset(int row) const;
    void clearDisplacementAnimations();
    void resetFeedback();
    /// True when the view survived the signals of the commit.
    bool commitDrop();
    QPixmap renderItemPixmap(int row) const;
    QPixmap renderDragPixmap() const;
    void paintDragFeedback(QPainter &painter);
};

} // namespace velora::collections
