#pragma once

#include "collections/SelectionMode.h"
#include "core/InnerWidget_p.h"
#include "core/VeloraGlobal.h"
#include "scrolling/OverscrollController.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPolygonF>
#include <QtGui/QRegion>
#include <QtWidgets/QAbstractItemView>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QAbstractItemDelegate;
class QPainter;
class QRect;
class QScrollBar;
class QWheelEvent;
class QWidget;
QT_END_NAMESPACE

namespace velora::scrolling {
class ScrollBar;
}

namespace velora::collections::detail {

/*
    Scroll steps of the item views move the pixels already painted and paint only the uncovered strip.
    That holds only while nothing forces Qt to repaint the whole viewport: an opaque viewport (a
    translucent one needs what lies beneath repainted), no sibling raised again on every step, and
    overscroll that repaints only when its displacement changes. These helpers keep those conditions.
*/

/// Raises @p widget unless it already lies above every sibling widget other than @p peers. Qt repaints
/// everything a raised widget covers, even when the raise changes nothing on screen.
VELORA_EXPORT void raiseAboveSiblings(QWidget *widget, std::initializer_list<const QWidget *> peers = {});

/// Marks @p viewport opaque exactly when the view fills all of it with @p fill (its background is shown
/// and the colour has no transparency), so that Qt may move its pixels instead of repainting what lies
/// beneath. A translucent or hidden background, such as a window backdrop that needs a transparent
/// clear, keeps the full repaint it needs.
VELORA_EXPORT void setViewportOpaque(QWidget *viewport, bool backgroundVisible, const QColor &fill);

/// Rows or columns from the edge that the item views' rounded frames (radius 4, square-capped arcs)
/// touch at a corner.
inline constexpr int kScrolledCornerReach = 6;

/// After a scroll step of (@p dx, @p dy) moved the viewport's pixels: repaints the squares of @p reach
/// pixels at the corners of @p frame (in viewport coordinates) that hold its fixed rounded corners, the
/// one-pixel lines of its edges across the move, and the places the move carried the old ones to.
/// Straight frame edges along the move look alike along their length and stay.
VELORA_EXPORT void repaintScrolledFrameCorners(
    QWidget *viewport, const QRect &frame, int reach, int dx, int dy);

/// After the pixels of @p viewport within @p moved moved: a move copies pixels into the places that
/// the viewport's mask leaves to its parent too, and Qt repaints none of them for the viewport. Repaints
/// them on the parent; an unmasked viewport has none.
VELORA_EXPORT void repaintBeneathMask(QWidget *viewport, const QRect &moved);

/// True when what shows through the translucent @p viewport is one flat fill under all of it, so that
/// its pixels may move as an opaque viewport's do. Only what is known to paint nothing there (plain
/// widgets, the scroll area's own frame) or one solid fill (a plain widget's opaque background, a plain
/// window's, also that of a scroll area which is a window itself) counts; anything else that may paint
/// beneath, such as a control of its own, a sibling lying below, a styled or translucent background or
/// a graphics effect, keeps the full repaint a translucent viewport needs.
VELORA_EXPORT bool showsFlatSurfaceBeneath(const QWidget *viewport);
/// The colour of that flat fill, when showsFlatSurfaceBeneath(). An opaque window's fill may be
/// see-through: Qt writes it as it is, replacing what lay there.
VELORA_EXPORT std::optional<QColor> flatSurfaceBeneath(const QWidget *viewport);

/// For the paint of a viewport whose view draws no background of its own, with @p painter: the colour
/// of the flat surface beneath it, which the paint fills its region with. A paint on screen marks the
/// viewport opaque while there is such a surface, so that Qt no longer paints its parents under every
/// strip a step uncovers, and takes the mark off again when there is none (repainting once more, as
/// this paint could not show what lies beneath). A rendering elsewhere (a grab, a drag image) gets the
/// colour only while the mark keeps Qt from painting what lies beneath.
VELORA_EXPORT std::optional<QColor> adoptFlatSurfaceBeneath(QWidget *viewport, const QPainter &painter);

/// The part of @p viewport that none of the visible @p overlays lies over: the pixels scrollViewport()
/// moves. The bands from each overlay to the viewport's far edge repaint instead.
VELORA_EXPORT QRect scrolledViewportPart(
    const QWidget *viewport, std::initializer_list<const QWidget *> overlays);

/// Whether a step of (@p dx, @p dy) carries every pixel of @p viewport out of it. Such a step leaves
/// nothing to move: scrollViewport() and scrollFramedViewport() repaint the whole viewport for it, and
/// repaintScrolledFrameCorners() has nothing left to add.
VELORA_EXPORT bool scrollsAcrossViewport(const QWidget *viewport, int dx, int dy);

/// Moves the viewport's pixels by (@p dx, @p dy) as Qt's item views do, but only in the part of the
/// viewport that none of the visible @p overlays (the overlay bars) lies over: any sibling above the
/// scrolled area makes Qt repaint all of it instead. The covered bands repaint. With @p moveChildren
/// the viewport's child widgets (editors, index widgets) move along as a scroll moves them. A
/// translucent viewport over a flat surface (showsFlatSurfaceBeneath()) moves its pixels too; the
/// uncovered strip then repaints with what lies beneath it. With @p bandsStay the view vouches that what
/// it paints in the covered bands looks the same after the move (nothing there moves with the content),
/// and they keep their pixels.
VELORA_EXPORT void scrollViewport(QWidget *viewport, int dx, int dy,
    std::initializer_list<const QWidget *> overlays, bool moveChildren, bool bandsStay = false);

/// A vertical step of @p dy for a viewport whose rounded frame (corners reaching @p reach pixels in) lies
/// along its edges with straight runs of an opaque colour, which look the same wherever the content
/// is: as scrollViewport(), except that the frame's top and bottom lines keep their pixels, and the
/// uncovered strip takes in the line on its side. Besides the strip only the corners at the other end
/// and the places the move carried the corners of the strip's end to repaint.
VELORA_EXPORT void scrollFramedViewport(QWidget *viewport, int dy, int reach,
    std::initializer_list<const QWidget *> overlays, bool moveChildren, bool bandsStay = false);

/// Moves the viewport's pixels by the change of the shown overscroll displacement, @p shown (updated
/// here) to @p offset along one axis, so that a rubber band paints only the strip it uncovers and a
/// notch that leaves the displacement alone paints nothing. Children of the viewport stay where they
/// are, as they did when the displacement only repainted. True when the displacement changed.
VELORA_EXPORT bool followOverscroll(QWidget *viewport, int &shown, int offset, bool horizontal,
    std::initializer_list<const QWidget *> overlays);

/// True when whole pixels of the painter's coordinates fall on whole device pixels, so that a fill of
/// whole pixels gives the same pixels with or without antialiasing. An antialiased fill goes through the
/// rasterizer span by span, which for a band or an edge a few pixels wide costs a span a row: such
/// fills are cheaper with antialiasing off where this holds.
VELORA_EXPORT bool fillsWholeDevicePixels(const QPainter &painter);

/// Fills the part of @p rect that lies in @p region (both in the painter's coordinates) with @p colour,
/// rectangle by rectangle. A fill that a scroll step's region clips runs span by span, one a row; Qt's
/// raster engine hands a translucent fill of many such spans to its painting threads, and for a band
/// a few pixels wide the hand-off costs far more than the fill: such fills go in runs of fewer rows.
VELORA_EXPORT void fillExposed(
    QPainter &painter, const QRegion &region, const QRect &rect, const QColor &colour);

/*!
    The item views' rounded frame (radius 4, one pixel wide) along the edges of a viewport's rectangle:
    the pieces outside the rounded corners, filled with what lies around the view, and the outline.
    The outline's straight runs cover whole pixels and are filled as such, and only the four arcs go
    through the stroker, which would otherwise walk the whole outline each time a scroll step paints.
    Only what meets the paint's region is drawn.
*/
class VELORA_EXPORT RoundedViewFrame
{
public:
    struct Colors
    {
        /// Outside the rounded corners; invalid: left alone.
        QColor corners;
        /// The outline; invalid: none.
        QColor stroke;
        /// An opaque colour that the view paints beneath the straight runs and that nothing drawn
        /// there covers; the runs are then filled with the outline blended over it. Invalid: blended
        /// over what is there.
        QColor beneath;
    };

    /// Paints the frame of a viewport of @p size at the painter's origin, where it meets @p region.
    void paint(QPainter &painter, const QRegion &region, const QSize &size, const Colors &colors);

private:
    void ensurePieces(const QSize &size);
    /// Draws the pieces of @p corner (0 to 3: top left, top right, bottom left, bottom right) that
    /// meet @p region, or all of them without one.
    void drawPieces(QPainter &painter, int corner, const QRegion *region, const QColor &colour) const;
    static void drawArc(QPainter &painter, int corner, const QSize &size, const QColor &colour);

    QSize m_size;
    std::array<QList<QPolygonF>, 4> m_cornerPieces;
    // Each corner's square as drawn, for the size, device scale and colours below.
    std::array<QImage, 4> m_cornerImages;
    QSize m_imageSize;
    qreal m_imageScale = 0;
    QColor m_imageCorners;
    QColor m_imageStroke;
};

/*!
    Qt's list views draw every item that meets the bounding rectangle of a paint event's region. A
    scroll step's region is the uncovered strip plus the fixed frame's bands and the band beneath the
    overlay bar, so its bounding rectangle is the whole viewport. While armed with the region of the
    paint under way, the filter hands each item that misses the region a delegate that draws nothing
    (the painter is clipped to the region, so nothing of it would show), and a step draws only the
    items that show. The view routes its itemDelegateForIndex() through delegateFor().
*/
class VELORA_EXPORT ExposedItemFilter
{
public:
    ExposedItemFilter();
    ~ExposedItemFilter();

    /// Filters by @p region, in viewport coordinates, until disarm(). A region of one rectangle is its
    /// own bounding rectangle and leaves the filter idle, unless items that meet @p drawn, which an
    /// earlier part of the same paint drew, are to be left out.
    void arm(const QRegion &region, const QRegion &drawn = QRegion());
    void disarm();
    bool isArmed() const { return m_armed; }
    /// Whether anything drawn within @p rect shows in the paint under way.
    bool shows(const QRect &rect) const
    {
        return !m_armed || (m_region.intersects(rect) && !m_drawn.intersects(rect));
    }
    /// @p delegate, or while armed and @p itemRect misses the region, the one that draws nothing.
    QAbstractItemDelegate *delegateFor(QAbstractItemDelegate *delegate, const QRect &itemRect) const;

private:
    QRegion m_region;
    QRegion m_drawn;
    bool m_armed = false;
    std::unique_ptr<QAbstractItemDelegate> m_blank;
    Q_DISABLE_COPY_MOVE(ExposedItemFilter)
};

/*!
    The scroll chrome shared by the library's item views: Qt's native bars stay hidden but keep the
    authoritative range and value (so keyboard navigation and scrollTo() keep working), thin overlay
    bars mirror them, an optional overscroll controller takes the wheel, and the library's selection
    mode is mapped onto Qt's.

    Each view holds one instance in its private part (ItemViewPrivate), calls install() once in its
    constructor and forwards its wheel, offset and selection-mode members to it. Bars and controller
    are Qt children of the view.
*/
class VELORA_EXPORT ItemViewScrollChrome
{
public:
    /// What the vertical bar's top follows: the view's top or the top widget below it, or the viewport's
    /// top (views with a column header).
    enum class Placement { Edge, Inset };

    /// How far the overlay bars keep from the view's edges, in pixels.
    struct Gaps
    {
        /// Vertical bar: below the view's top (Edge) or the viewport's top (Inset).
        int top = 2;
        /// Vertical bar, Edge: added to the last row of a shown top widget, in place of top.
        int belowTopWidget = 2;
        /// Vertical bar: unset, flush with the right edge (Edge) or 2 px inside it (Inset).
        std::optional<int> right;
        int bottom = 3;
        /// Horizontal bar: right of the viewport's left edge, and from the view's right and bottom edges.
        int horizontalLeft = 2;
        int horizontalRight = 2;
        int horizontalBottom = 2;
    };

    struct Options
    {
        QString verticalBarName;
        /// Empty: the view has no horizontal overlay bar.
        QString horizontalBarName;
        Placement placement = Placement::Edge;
        Gaps gaps;
        /// A header whose bottom edge, while visible, sets the vertical bar's top; may be null.
        QWidget *topWidget = nullptr;
        /// Present: wheel events go to an overscroll controller built with these hooks.
        std::optional<scrolling::OverscrollController::Hooks> overscrollHooks;
        /// The view's own wheel handling, used when there is no controller.
        std::function<void(QWheelEvent *)> baseWheel;
        /// The view's sync entry, run on native range changes (it may do more than sync()).
        std::function<void()> syncRequest;
    };

    explicit ItemViewScrollChrome(QAbstractItemView *view);
    ~ItemViewScrollChrome();

    /// Expects both native scroll-bar policies to be Qt::ScrollBarAlwaysOff already. Runs once.
    void install(Options options);

    void sync();
    /// The header whose bottom edge sets the vertical bar's top from the next sync on; may be null.
    void setTopWidget(QWidget *widget);
    bool isHorizontalBarEnabled() const;
    /// A disabled horizontal bar stays hidden, whatever the range; syncs at once.
    void setHorizontalBarEnabled(bool enabled);
    void handleWheel(QWheelEvent *event);
    /// @p base minus the rubber-band offset, rounded half away from zero.
    int adjustedVerticalOffset(int base) const;

    /// The stored mode while Qt's mode is the one it left; after QAbstractItemView's own setter changed
    /// Qt's mode, the mode that Qt applies (ContiguousSelection reads as Extended).
    SelectionMode selectionMode() const;
    /// True when the value changed; the view then emits selectionModeChanged().
    bool setSelectionMode(SelectionMode mode);

    scrolling::ScrollBar *verticalBar() const;
    scrolling::ScrollBar *horizontalBar() const;
    scrolling::OverscrollController *overscroll() const;

    bool isScrollChainingEnabled() const;
    /// True when the value changed.
    bool setScrollChainingEnabled(bool enabled);
    bool isOverscrollEnabled() const;
    /// True when the value changed; views without a controller have no overscroll to turn on.
    bool setOverscrollEnabled(bool enabled);

private:
    void syncVertical();
    void syncHorizontal();
    void mirror(QScrollBar *native, scrolling::ScrollBar *overlay);

    QAbstractItemView *m_view;
    // The bars and the header are the view's parts only while they stay in its tree: an application
    // may take them away or delete them, and the chrome goes on without them.
    velora::detail::InnerWidget<scrolling::ScrollBar> m_vbar;
    velora::detail::InnerWidget<scrolling::ScrollBar> m_hbar;
    QPointer<scrolling::OverscrollController> m_overscroll;
    velora::detail::InnerWidget<QWidget> m_topWidget;
    Placement m_placement = Placement::Edge;
    Gaps m_gaps;
    std::function<void(QWheelEvent *)> m_baseWheel;
    SelectionMode m_selectionMode = SelectionMode::Single;
    // Qt's mode when m_selectionMode was stored: another one was set through the stock setter since.
    QAbstractItemView::SelectionMode m_appliedQtMode = QAbstractItemView::SingleSelection;
    bool m_installed = false;
    bool m_horizontalEnabled = true;
    bool m_chaining = false;
    bool m_syncing = false;
    Q_DISABLE_COPY_MOVE(ItemViewScrollChrome)
};

} // namespace velora::collections::detail
