#pragma once

#include "collections/ItemViewScrollChrome_p.h"
#include "core/Typography.h"

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include <array>
#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QAbstractItemModel;
class QAbstractItemView;
class QColor;
class QItemSelectionModel;
class QLabel;
class QPainter;
class QPointF;
class QRect;
class QRegion;
class QWidget;
QT_END_NAMESPACE

namespace velora {
class VeloraElement;
}

namespace velora::collections {

namespace detail {

/*!
    @p position, a pointer position in viewport coordinates, rounded half away from zero and kept inside
    @p area. A drag goes on wherever the pointer goes, far outside the view too, and an event may carry
    a position that is no number (NaN counts as the area's top-left corner): what a view computes from
    the drag's pointer then stays within its own coordinates.
*/
QPoint pointInside(const QPointF &position, const QRect &area);

/*!
    Whether @p view takes @p selectionModel in place of the one it has. A null selection model is
    refused with a warning on the "zuzezuza.layout" logging category: Qt's views dereference it, and
    the view keeps its model and its selection model.
*/
bool acceptsSelectionModel(const QAbstractItemView *view, const QItemSelectionModel *selectionModel);

/// A scroll value @p value less a wheel's @p delta rounded half away from zero, without overflowing:
/// the extremes answer with the nearest int. A delta that is no number leaves the value.
int scrolledValue(int value, double delta);

/*!
    The item a left press went down on, for a view that clicks on release itself rather than through
    the base view. It follows the item through the model's changes: a release clicks the pressed item
    only, never a row that took its place, and nothing once the item is gone. While a press is held
    its release is the view's own, even when the item went: the base view never saw that press.
*/
class PressedItem
{
public:
    void press(const QModelIndex &index)
    {
        m_index = index;
        m_held = true;
    }
    /// The press is kept but clicks nothing: its drag, or its item, ended before the release.
    void forget() { m_index = QPersistentModelIndex(); }
    void clear()
    {
        m_index = QPersistentModelIndex();
        m_held = false;
    }
    /// A left press waits for its release.
    bool isHeld() const { return m_held; }
    /// The pressed item, invalid without one.
    QModelIndex index() const { return m_index; }
    /// The pressed item's row, -1 without one.
    int row() const { return m_index.isValid() ? m_index.row() : -1; }
    /// Whether a release over @p index clicks: it is the pressed item, still there.
    bool clicks(const QModelIndex &index) const
    {
        return m_index.isValid() && index.isValid() && m_index == index;
    }

private:
    QPersistentModelIndex m_index;
    bool m_held = false;
};

} // namespace detail

/*!
    What the library's item views (list, tree, grid, flow view and data grid) share beneath their own
    private parts, as Qt's item views share their abstract view's: the surface properties (font role,
    border, background, header text, placeholder, the viewport's hover), the header label, the theme
    style, the scroll chrome with its overscroll, and the paint pipeline around the items: the surface
    beneath them (background, a window backdrop's transparent clear, placeholder) and the rounded
    frame above them. A fix made here reaches every view.

    The setters return true when the value changed; the view then emits its own signal.
*/
class ItemViewPrivate
{
public:
    /// When the view rounds the corners of its viewport, showing what lies behind the view outside them.
    enum class FrameCorners {
        /// Never: the view shows only its outline.
        None,
        /// Together with the outline.
        WithBorder,
        /// While the outline or the background shows.
        WithBorderOrBackground,
    };

    /// What draws the outline.
    enum class FrameOutline {
        /// The shared frame (detail::RoundedViewFrame) at every scale.
        Frame,
        /// The shared frame while whole pixels fall on whole device pixels; otherwise the rounded
        /// surface's outline (painting::paintRoundedSurface()), which keeps to device pixels.
        FrameOnWholePixels,
        /// The rounded surface's outline at every scale.
        Surface,
    };

    ItemViewPrivate(QAbstractItemView *view, const VeloraElement *theme);
    virtual ~ItemViewPrivate();

    QAbstractItemView *const view;
    const VeloraElement *const theme;
    detail::ItemViewScrollChrome chrome;
    /// Created by views with a header line of their own; null otherwise, and once an application
    /// took the label away or deleted it.
    velora::detail::InnerWidget<QLabel> headerLabel;

    Typography::FontRole fontRole = Typography::FontRole::Body;
    bool borderVisible = true;
    bool backgroundVisible = true;
    bool viewportHovered = false;
    QString headerText;
    /// The accessible name last taken from the header text.
    QString autoAccessibleName;
    QString placeholderText;
    /// The overscroll displacement the viewport's pixels show.
    int shownOverscroll = 0;

    FrameCorners frameCorners = FrameCorners::None;
    FrameOutline frameOutline = FrameOutline::Frame;
    /// The outline's runs lie over the view's own opaque background, which nothing drawn there covers.
    bool outlineOverBackground = false;
    /// Without a background of its own the view paints the flat surface beneath it (see
    /// detail::adoptFlatSurfaceBeneath()).
    bool adoptsFlatSurface = false;

    // Properties; each returns true on a change.
    /// Also rejects a role the theme does not know. Applies the theme style.
    bool setFontRole(Typography::FontRole role);
    bool setBorderVisible(bool visible);
    bool setBackgroundVisible(bool visible);
    bool setPlaceholderText(const QString &text);
    bool setViewportHovered(bool hovered);
    /// Shows the header label exactly while the text is not empty, and names the view after it.
    bool setHeaderText(const QString &text);
    /*!
        Names the view after its header text, which replaced @p oldHeader: a reader hears what the
        header shows. A name the application set itself stays; an empty header leaves the name as it is.
    */
    void nameAfterHeader(const QString &oldHeader);

    // Theme.
    QFont roleFont(Typography::FontRole role) const;
    /// Palette, font and viewport of the view, and the header label; views add their own after it.
    virtual void applyThemeStyle();
    /// The look of a label of the view's own above or below the items.
    void styleEdgeLabel(QLabel *label, Typography::FontRole role, const QColor &colour) const;

    // Header line.
    /// Creates the hidden header label; returns it, for the scroll chrome's top widget.
    QWidget *createHeaderLabel(const QString &objectName);
    /// The height the shown header label takes above the viewport, 0 without one.
    int headerBandHeight() const;
    /// The shown header label across the view's top, above its siblings.
    void layoutHeaderLabel();

    // Scrolling.
    /// The overscroll controller's offset, rounded half away from zero; 0 without a controller.
    int overscrollOffset() const;
    /// Hooks for an overscroll controller on the vertical axis, or on the horizontal one while
    /// @p horizontal says so: the native bar of the axis, stepped without a clamp, and the viewport's
    /// pixels following the displacement. The view adds its own default wheel handling.
    scrolling::OverscrollController::Hooks overscrollHooks(std::function<bool()> horizontal = {});
    /// Moves the viewport's pixels with a changed overscroll displacement; true when it changed.
    bool followOverscroll(bool horizontal);
    /// After the viewport's pixels moved: the frame's corners stay where they are.
    void repaintScrolledCorners(int dx, int dy);

    // Painting.
    /// Whether the frame paints anything over the viewport.
    bool framed() const;
    /// The background in the exposed @p region of the viewport's @p area, or, without one, the flat
    /// surface beneath or the transparent clear a translucent window's backdrop needs. Leaves the
    /// painter's composition mode as it found it.
    void paintSurface(QPainter &painter, const QRegion &region, const QRect &area);
    /// Whether the viewport must be cleared to transparent beneath a view without a background: in a
    /// translucent window whose backdrop asks for it, unless the view or its viewport keeps the
    /// surface of its parent ("veloraPreserveParentSurface").
    bool needsTransparentClear() const;
    /// The placeholder text in @p rect with @p flags, when there is one.
    void paintPlaceholder(QPainter &painter, const QRect &rect, int flags = Qt::AlignCenter) const;
    /// The rounded frame's outline over the viewport's @p area where it meets @p region, as framed()
    /// says.
    void paintFrame(QPainter &painter, const QRegion &region, const QRect &area);
    /// Whether the view rounds its viewport's corners, as frameCorners says.
    bool roundsCorners() const;
    /*!
        Brings the rounded corners up to what they show (the background, the outline, the theme, the
        viewport's size). The viewport's mask leaves every pixel that the rounded rectangle does not
        cover whole to the view beneath it: Qt paints what lies behind the view there, and the view
        paints the rounded edge of its surface and outline over it. The viewport stays opaque
        everywhere else, so that a scroll step still only moves its pixels.
    */
    void updateCorners();

    // Keyboard focus.
    /// Where the current item's keyboard focus indicator goes, in viewport coordinates: the item's
    /// visual rectangle unless the view draws its items inset in it. Null for none.
    virtual QRect currentItemFocusRect() const;
    /// The outer corner radius of that indicator: the theme's control radius unless the view draws
    /// something rounded around it.
    virtual double currentItemFocusRadius() const;
    /// Whether the view shows the keyboard focus indicator: the keyboard brought the view's focus.
    bool showsCurrentItemFocus() const;
    /// The keyboard focus indicator around the current item while it shows, or around the whole
    /// viewport when there is no current item; the views paint it over their items, beneath the frame.
    void paintCurrentItemFocus(QPainter &painter) const;

    // Pointer.
    /// A left press the view handles itself (list and flow views, and the grid view's press on its
    /// selection).
    detail::PressedItem pressed;
    /// The pointer of a drag inside the viewport: see detail::pointInside().
    QPoint dragPoint(const QPointF &position) const;

    // Selection.
    /// The row of the first index the selection model lists, -1 without one.
    int firstListedSelectedRow() const;
    /// The distinct selected rows, ascending.
    QList<int> selectedRows() const;

    // Reordering.
    /// Calls @p changed on every change of the model that renumbers rows (rows inserted, removed or
    /// moved, a layout change, a reset, the model's end), after dropping the previous @p connections.
    static void watchRowNumbering(std::array<QMetaObject::Connection, 6> &connections,
        QAbstractItemModel *model, QObject *context, const std::function<void()> &changed);
    /// What moveStandardItemRows() returns when it moved nothing, or when the view did not survive it.
    enum : int { NothingMoved = -1, ViewDestroyed = -2 };
    /*!
        Moves the ascending @p rows among the children of the view's root in a QStandardItemModel so
        that they stand together from @p slot on, counted among the rows left, keeping the selection on
        the moved items and making the first of them current. @p committing is set while the model
        changes. Returns the row the first moved item now has; NothingMoved for another model, an
        empty move or a root without an item; ViewDestroyed when a slot on the model's or the
        selection's signals destroyed the view, whose state may then no longer be touched.
    */
    int moveStandardItemRows(const QList<int> &rows, int slot, bool &committing);

private:
    /// The pixels of the viewport that its rounded corners do not cover whole, in its coordinates;
    /// empty while the corners are square.
    QRegion cornerRegion() const;
    /// The view's own paint over @p exposed (its coordinates): the corners beneath the viewport.
    void paintCornersBeneath(const QRegion &exposed);
    /// What the view paints at its corners where they meet @p region, in the viewport's coordinates:
    /// the rounded edge of the background and the outline, as the viewport paints them.
    void paintCornerLayer(QPainter &painter, const QRegion &region, const QRect &area);
    friend class ItemViewCornerFilter;

    detail::RoundedViewFrame m_frame;
    /// Hears the view's paints and the viewport's size; made once the corners round.
    std::unique_ptr<QObject> m_cornerFilter;
    QRegion m_cornerRegion;
    // Each corner's layer as drawn, for the size, device scale and colours below.
    std::array<QImage, 4> m_cornerLayers;
    QSize m_cornerLayerSize;
    qreal m_cornerLayerScale = 0;
    QColor m_cornerLayerFill;
    QColor m_cornerLayerStroke;
    Q_DISABLE_COPY_MOVE(ItemViewPrivate)
};

} // namespace velora::collections
