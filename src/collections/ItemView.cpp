/*
 * Draws and styles what surrounds the items of a QAbstractItemView: surface fill, outline,
 * placeholder, focus ring and header label, and also wires overscroll and moves rows in a standard
 * item model. Theme colours and fonts reach the view through applyThemeStyle(), while the paint
 * methods read the theme again as they run. Rounded corners take two steps: updateCorners() masks
 * the corner pixels out of the viewport and records them in m_cornerRegion, then an event filter
 * on the view has paintCornersBeneath() fill them. Anything that changes the border, the
 * background or the viewport's size must therefore lead back to updateCorners(), or mask and
 * painting disagree.
 */
#include "collections/ItemView_p.h"

#include "core/KeyboardFocus_p.h"
#include "core/Logging.h"
#include "core/LayoutDirection_p.h"
#include "core/Painting.h"
#include "core/Painting_p.h"
#include "core/SaturatedArithmetic_p.h"
#include "core/StyleSheetColor_p.h"
#include "core/VeloraElement.h"
#include "scrolling/ScrollBar.h"
#include "windowing/BackdropState.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace velora::collections {

namespace {

// The viewport's mask, the corner fill and the snapped outline all use this one radius; with
// different values the arcs would no longer meet at the mask's edge.
constexpr qreal kFrameRadius = 4.0;

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, so an offset rounds alike in both directions.
int roundHalfAway(double value)
{
    return int(std::lround(value));
}

} // namespace

/// The view's own paints, which reach the pixels the viewport's mask leaves to it, and the viewport's
/// size, which the mask follows.
class ItemViewCornerFilter final : public QObject
{
public:
    // The reference stays valid because the ItemViewPrivate it names also owns the filter.
    explicit ItemViewCornerFilter(ItemViewPrivate &d)
        : d(d)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter runs before the view's own paint handling, so whatever the view paints
        // afterwards lies over the corners.
        if (event->type() == QEvent::Paint && watched == d.view)
            d.paintCornersBeneath(static_cast<QPaintEvent *>(event)->region());
        else if (event->type() == QEvent::Resize && watched == d.view->viewport())
            d.updateCorners();
        // The event is never consumed: the view still has to paint itself and the viewport still
        // has to handle its resize.
        return false;
    }

private:
    ItemViewPrivate &d;
};

namespace detail {

bool acceptsSelectionModel(const QAbstractItemView *view, const QItemSelectionModel *selectionModel)
{
    // Only null is refused; whether the selection model suits the view's model is not checked
    // here.
    if (selectionModel)
        return true;
    qCWarning(logging::layoutCategory).nospace()
        << view->metaObject()->className()
        << "::setSelectionModel() refuses a null selection model; the view keeps its own";
    return false;
}

// Gives the nearest whole pixel inside the area. With x running from 0 to 99, 250 gives 99, minus
// infinity gives 0 and 41.6 gives 42.
QPoint pointInside(const QPointF &position, const QRect &area)
{
    // Clamped as doubles, before anything is rounded or subtracted: an infinite or huge position lands
    // on the area's edge instead of overflowing.
    const auto inside = [](double value, int low, int high) {
        // Both cases must leave before std::clamp: NaN would pass through it into lround, and
        // bounds in the wrong order, as an empty QRect has them, are undefined behaviour.
        if (std::isnan(value) || high < low)
            return low;
        return int(std::lround(std::clamp(value, double(low), double(high))));
    };
    return QPoint(
        inside(position.x(), area.left(), area.right()), inside(position.y(), area.top(), area.bottom()));
}

// A positive delta lowers the value: 100 with a delta of 30.4 gives 70. NaN leaves the value as it
// is.
int scrolledValue(int value, double delta)
{
    if (std::isnan(delta))
        return value;
    // Any delta beyond int's range scrolls to the end as that range does.
    constexpr double reach = 4294967296.0;
    // The limit of 2 to the power 32 exceeds the distance between any two ints, so clamping never
    // changes where a scroll ends; it only keeps llround and the 64-bit subtraction from
    // overflowing.
    return velora::detail::saturatedInt(qint64(value) - std::llround(std::clamp(delta, -reach, reach)));
}

} // namespace detail

// Brings a drag position that may lie outside the viewport to the nearest pixel within it.
QPoint ItemViewPrivate::dragPoint(const QPointF &position) const
{
    return detail::pointInside(position, view->viewport()->rect());
}

// No corner filter is installed yet; the first updateCorners() that finds rounded corners wanted
// does that.
ItemViewPrivate::ItemViewPrivate(QAbstractItemView *view, const VeloraElement *theme)
    : view(view)
    , theme(theme)
    , chrome(view)
{
}

// Defined here because destroying m_cornerFilter needs the complete ItemViewCornerFilter type.
ItemViewPrivate::~ItemViewPrivate() = default;

// Like the setters below, returns true only when the value really changed, so a caller can tell
// whether there is anything to announce.
bool ItemViewPrivate::setFontRole(Typography::FontRole role)
{
    if (fontRole == role)
        return false;
    fontRole = role;
    applyThemeStyle();
    return true;
}

bool ItemViewPrivate::setBorderVisible(bool visible)
{
    if (borderVisible == visible)
        return false;
    borderVisible = visible;
    // Both widgets repaint: the viewport holds the straight edges of the outline, the view holds
    // the arcs in the masked corners.
    view->update();
    view->viewport()->update();
    updateCorners();
    return true;
}

bool ItemViewPrivate::setBackgroundVisible(bool visible)
{
    if (backgroundVisible == visible)
        return false;
    backgroundVisible = visible;
    // The viewport's opacity has to follow the fill: one that Qt takes for opaque but that no
    // longer fills itself would show stale pixels.
    detail::setViewportOpaque(view->viewport(), visible, theme->themeColorsRef().bgLayer);
    view->viewport()->update();
    // With FrameCorners::WithBorderOrBackground the background alone decides whether the corners
    // are round, so the mask may appear or go here.
    updateCorners();
    return true;
}

bool ItemViewPrivate::setPlaceholderText(const QString &text)
{
    if (placeholderText == text)
        return false;
    placeholderText = text;
    view->viewport()->update();
    return true;
}

bool ItemViewPrivate::setViewportHovered(bool hovered)
{
    if (viewportHovered == hovered)
        return false;
    viewportHovered = hovered;
    return true;
}

bool ItemViewPrivate::setHeaderText(const QString &text)
{
    if (headerText == text)
        return false;
    // Kept because nameAfterHeader() recognises a name taken from the previous header by comparing
    // it with that text.
    const QString old = headerText;
    headerText = text;
    if (QLabel *label = headerLabel) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    }
    nameAfterHeader(old);
    return true;
}

// Gives the view its header as accessible name while the current name is empty or came from a
// header. With the header going from Files to Music, a view named Files becomes Music, while one
// named My list keeps its name.
void ItemViewPrivate::nameAfterHeader(const QString &oldHeader)
{
    const QString current = view->accessibleName();
    // A name the application chose itself is never replaced.
    if (!current.isEmpty() && current != oldHeader && current != autoAccessibleName)
        return;
    autoAccessibleName = headerText;
    if (!autoAccessibleName.isEmpty())
        view->setAccessibleName(autoAccessibleName);
}

QFont ItemViewPrivate::roleFont(Typography::FontRole role) const
{
    return theme->themeFont(role).toQFont();
}

// Must run again after each change of theme or font role. It ends with updateCorners(), which
// repaints the corners in the new colours even when their shape stays the same.
void ItemViewPrivate::applyThemeStyle()
{
    // A copy: the palette and font changes below may reach code that changes the theme's tokens.
    const VeloraElement::Colors colors = theme->themeColors();
    QPalette palette = view->palette();
    // Base, Window and Highlight are transparent so that Qt fills nothing by itself; the surface
    // comes from paintSurface().
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, colors.textPrimary);
    palette.setColor(QPalette::Highlight, Qt::transparent);
    palette.setColor(QPalette::HighlightedText, colors.textPrimary);
    view->setPalette(palette);
    view->setFont(roleFont(fontRole));
    if (QWidget *viewport = view->viewport()) {
        viewport->setAutoFillBackground(false);
        QPalette transparent = viewport->palette();
        transparent.setColor(QPalette::Base, Qt::transparent);
        transparent.setColor(QPalette::Window, Qt::transparent);
        viewport->setPalette(transparent);
        detail::setViewportOpaque(viewport, backgroundVisible, colors.bgLayer);
    }
    if (QLabel *label = headerLabel)
        styleEdgeLabel(label, Typography::FontRole::Subtitle, colors.textPrimary);
    updateCorners();
}

void ItemViewPrivate::styleEdgeLabel(QLabel *label, Typography::FontRole role, const QColor &colour) const
{
    label->setFont(roleFont(role));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(velora::detail::styleSheetColor(colour)));
}

// The label starts hidden and empty, and headerText is not copied into it, so create it before the
// first setHeaderText().
QWidget *ItemViewPrivate::createHeaderLabel(const QString &objectName)
{
    headerLabel.reset(view, new QLabel(view));
    headerLabel->setObjectName(objectName);
    headerLabel->setIndent(12);
    headerLabel->hide();
    return headerLabel;
}

// The room to keep free above the items: a label 20 px high gives 28, a missing or hidden one
// gives 0.
int ItemViewPrivate::headerBandHeight() const
{
    // The label's own visibility, not isVisible(): the margin must be right before the view is shown.
    const QLabel *label = headerLabel;
    return label && !label->isHidden() ? label->sizeHint().height() + 8 : 0;
}

void ItemViewPrivate::layoutHeaderLabel()
{
    QLabel *label = headerLabel;
    if (const int band = headerBandHeight(); label && band) {
        label->setGeometry(QRect(0, 0, view->width(), band));
        // The label and the viewport are siblings, so without raising it the viewport could cover
        // it.
        label->raise();
    }
}

int ItemViewPrivate::overscrollOffset() const
{
    const scrolling::OverscrollController *overscroll = chrome.overscroll();
    return overscroll ? roundHalfAway(overscroll->offset()) : 0;
}

// The direction is asked for anew at every call, so a view that switches its scroll axis needs no
// new hooks. An empty function means vertical.
scrolling::OverscrollController::Hooks ItemViewPrivate::overscrollHooks(std::function<bool()> horizontal)
{
    const auto onHorizontal = [horizontal] { return horizontal && horizontal(); };
    const auto bar = [this, onHorizontal]() -> QScrollBar * {
        return onHorizontal() ? view->QAbstractScrollArea::horizontalScrollBar()
                              : view->QAbstractScrollArea::verticalScrollBar();
    };
    scrolling::OverscrollController::Hooks hooks;
    hooks.scrollBar = bar;
    hooks.scrollBy = [bar](double delta) {
        QScrollBar *native = bar();
        const int before = native->value();
        native->setValue(detail::scrolledValue(before, delta));
        // The bar limits the value to its range, so false means that the scroll was already at its
        // end or that the delta rounded to nothing.
        return native->value() != before;
    };
    hooks.changed = [this, onHorizontal] { followOverscroll(onHorizontal()); };
    // Moving is allowed here because the lambdas above captured a copy of their own.
    if (horizontal)
        hooks.horizontal = std::move(horizontal);
    return hooks;
}

// Shifts the viewport's content to the current overscroll offset. shownOverscroll is the offset
// already on screen, so going from 0 to 12 moves the content by 12, and only that difference
// concerns the corners.
bool ItemViewPrivate::followOverscroll(bool horizontal)
{
    const int before = shownOverscroll;
    if (!detail::followOverscroll(view->viewport(), shownOverscroll, overscrollOffset(), horizontal,
            { chrome.verticalBar(), chrome.horizontalBar() }))
        return false;
    const int moved = shownOverscroll - before;
    repaintScrolledCorners(horizontal ? moved : 0, horizontal ? 0 : moved);
    return true;
}

void ItemViewPrivate::repaintScrolledCorners(int dx, int dy)
{
    // Without a frame there is no fixed arc that a scroll could have dragged along with the items.
    if (!framed())
        return;
    QWidget *viewport = view->viewport();
    detail::repaintScrolledFrameCorners(viewport, viewport->rect(), detail::kScrolledCornerReach, dx, dy);
    // Also after a move of Qt's own, which copies pixels across the mask as the shared moves do.
    if (!detail::scrollsAcrossViewport(viewport, dx, dy))
        detail::repaintBeneathMask(viewport, viewport->rect());
}

// The border always frames the view; a background does so only where the corner setting asks for
// it.
bool ItemViewPrivate::framed() const
{
    return borderVisible || (backgroundVisible && frameCorners == FrameCorners::WithBorderOrBackground);
}

// True only in a translucent window whose backdrop needs its pixels cleared. Setting the property
// on the view or on its viewport opts out, leaving the parent's surface visible.
bool ItemViewPrivate::needsTransparentClear() const
{
    if (view->property("veloraPreserveParentSurface").toBool()
        || view->viewport()->property("veloraPreserveParentSurface").toBool())
        return false;
    QWidget *top = view->window();
    return top && top->testAttribute(Qt::WA_TranslucentBackground)
        && windowing::windowBackdropRequiresTransparentClear(top);
}

// Picks the first that applies: the theme's fill, the flat surface found beneath, or a clear to
// transparent. If none applies nothing is painted, and what lies beneath stays visible.
void ItemViewPrivate::paintSurface(QPainter &painter, const QRegion &region, const QRect &area)
{
    QWidget *viewport = view->viewport();
    // Whole pixels, unblended: at a fractional scale an antialiased edge would cover its last device
    // row or column only in part, and an opaque viewport leaves the rest showing whatever the screen
    // held there. Unblended, the fill covers exactly the device pixels Qt gives the viewport.
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (backgroundVisible) {
        detail::fillExposed(painter, region, area, theme->themeColorsRef().bgLayer);
    } else if (const std::optional<QColor> surface
        = adoptsFlatSurface ? detail::adoptFlatSurfaceBeneath(viewport, painter) : std::nullopt) {
        // Painting the flat surface beneath itself spares Qt painting the parents under every strip a
        // scroll step uncovers.
        detail::fillExposed(painter, region, area, *surface);
    } else if (needsTransparentClear()) {
        const QPainter::CompositionMode mode = painter.compositionMode();
        // Source mode replaces the pixels; in the default mode a transparent fill would leave them
        // unchanged.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(mode);
    }
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

void ItemViewPrivate::paintPlaceholder(QPainter &painter, const QRect &rect, int flags) const
{
    if (placeholderText.isEmpty())
        return;
    painter.save();
    velora::detail::followWidgetDirection(painter, *view);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(theme->themeColorsRef().textTertiary);
    painter.setFont(roleFont(fontRole));
    // A painter starts with the application's direction; the text follows its view's, as a label does.
    const Qt::LayoutDirection direction = view->layoutDirection();
    painter.setLayoutDirection(direction);
    const int alignMask = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
    // Only the alignment bits are mirrored; the others, such as word wrap, are added back
    // unchanged. In a right-to-left view AlignLeft becomes AlignRight with AlignAbsolute, which
    // stops drawText() from mirroring it a second time.
    const int alignment = int(QStyle::visualAlignment(direction, Qt::Alignment(flags & alignMask)));
    painter.drawText(rect, alignment | (flags & ~alignMask), placeholderText);
    painter.restore();
}

QRect ItemViewPrivate::currentItemFocusRect() const
{
    // In viewport coordinates, as visualRect() gives them; an empty rectangle makes
    // paintCurrentItemFocus() draw no ring.
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? view->visualRect(current) : QRect();
}

double ItemViewPrivate::currentItemFocusRadius() const
{
    return theme->themeRadius().control;
}

bool ItemViewPrivate::showsCurrentItemFocus() const
{
    return velora::detail::showsKeyboardFocus(view);
}

void ItemViewPrivate::paintCurrentItemFocus(QPainter &painter) const
{
    if (!showsCurrentItemFocus())
        return;
    const VeloraElement::Colors &colors = theme->themeColorsRef();
    if (!view->currentIndex().isValid()) {
        // Nothing to stand on (an empty view shows its placeholder): the ring goes round the whole
        // viewport, just inside the frame, so that Tab never lands on a view that shows no focus.
        const QRectF inside = QRectF(view->viewport()->rect()).adjusted(1, 1, -1, -1);
        // The ring lies 1 px inside the frame, so a radius smaller by 1 keeps its arcs concentric
        // with the frame's.
        painting::detail::paintFocusIndicator(
            painter, inside, kFrameRadius - 1, colors.strokeFocusOuter, colors.strokeFocusInner);
        return;
    }
    const QRect rect = currentItemFocusRect();
    if (rect.isEmpty())
        return;
    painting::detail::paintFocusIndicator(
        painter, QRectF(rect), currentItemFocusRadius(), colors.strokeFocusOuter, colors.strokeFocusInner);
}

// Draws the outline only. A background without a border may round the corners but gets no line.
void ItemViewPrivate::paintFrame(QPainter &painter, const QRegion &region, const QRect &area)
{
    if (!framed() || !borderVisible)
        return;
    const VeloraElement::Colors &colors = theme->themeColorsRef();
    bool shared = frameOutline == FrameOutline::Frame;
    // The shared frame is used only at an equal whole scale on both axes without rotation: 1 and 2
    // qualify, 1.5 does not and falls through to the snapped outline below.
    if (frameOutline == FrameOutline::FrameOnWholePixels) {
        const QTransform transform = painter.deviceTransform();
        const qreal scale = transform.m11();
        shared = transform.type() <= QTransform::TxScale && scale >= 1 && scale == transform.m22()
            && scale == std::round(scale);
    }
    if (shared) {
        detail::RoundedViewFrame::Colors frame;
        frame.stroke = colors.strokeDefault;
        if (outlineOverBackground && backgroundVisible)
            frame.beneath = colors.bgLayer;
        m_frame.paint(painter, region, area.size(), frame);
        return;
    }
    // Snapped to device pixels: whole device pixels wide at any scale.
    painting::RoundedSurfacePaint outline;
    outline.border = colors.strokeDefault;
    outline.borderWidth = 1.0;
    outline.radius = kFrameRadius;
    painting::paintRoundedSurface(painter, QRectF(area), outline);
}

bool ItemViewPrivate::roundsCorners() const
{
    return frameCorners != FrameCorners::None && framed();
}

// The pixels outside the rounded interior, in viewport coordinates; empty means that there is
// nothing to cut off.
QRegion ItemViewPrivate::cornerRegion() const
{
    const QRect area = view->viewport()->rect();
    const QRegion interior = painting::detail::roundedRectInterior(area.size(), kFrameRadius);
    // A viewport too small to keep any pixel stays square.
    return interior.isEmpty() ? QRegion() : QRegion(area) - interior;
}

// Brings the mask and m_cornerRegion in line with the current state. Repeated calls are harmless:
// the filter is installed once and the mask is set only when it differs.
void ItemViewPrivate::updateCorners()
{
    if (frameCorners == FrameCorners::None)
        return;
    QWidget *viewport = view->viewport();
    if (!viewport)
        return;
    if (!m_cornerFilter) {
        m_cornerFilter = std::make_unique<ItemViewCornerFilter>(*this);
        view->installEventFilter(m_cornerFilter.get());
        viewport->installEventFilter(m_cornerFilter.get());
    }
    const QRegion corners = roundsCorners() ? cornerRegion() : QRegion();
    // An empty region stands for square corners and leads to clearMask() below.
    const QRegion shown = corners.isEmpty() ? QRegion() : QRegion(viewport->rect()) - corners;
    if (viewport->mask() != shown) {
        if (shown.isEmpty())
            viewport->clearMask();
        else
            viewport->setMask(shown);
    }
    // What the view paints there follows the background, the outline and the theme.
    const QRegion dirty = corners | m_cornerRegion;
    m_cornerRegion = corners;
    if (!dirty.isEmpty())
        view->update(dirty.translated(viewport->pos()));
}

// Paints the pixels that the mask leaves to the view. The exposed region comes in view coordinates
// and is shifted to the viewport's: with the viewport at (0, 28), y 30 becomes 2.
void ItemViewPrivate::paintCornersBeneath(const QRegion &exposed)
{
    QWidget *viewport = view->viewport();
    if (m_cornerRegion.isEmpty() || !viewport)
        return;
    const QPoint origin = viewport->pos();
    const QRegion region = m_cornerRegion & exposed.translated(-origin);
    if (region.isEmpty())
        return;
    const QRect area = viewport->rect();
    QPainter painter(view);
    painter.translate(origin);
    // The clip keeps this painting off everything but the exposed corner pixels.
    painter.setClipRegion(region);
    // Nothing lies behind a view that is a window of its own but its canvas.
    if (view->isWindow())
        painter.fillRect(area, theme->themeColorsRef().bgCanvas);
    constexpr int reach = detail::kScrolledCornerReach;
    const QRect squares[] = { QRect(0, 0, reach, reach), QRect(area.width() - reach, 0, reach, reach),
        QRect(0, area.height() - reach, reach, reach),
        QRect(area.width() - reach, area.height() - reach, reach, reach) };
    const qreal scale = painter.deviceTransform().m11();
    // The cached images need whole device pixels and four squares that do not overlap. Otherwise
    // the corners are painted directly, at the full cost each time.
    if (!detail::fillsWholeDevicePixels(painter) || area.width() < 2 * reach || area.height() < 2 * reach) {
        paintCornerLayer(painter, region, area);
        return;
    }
    // Every step repaints the corners, and their rounded fill and arcs cost more than the rest of the
    // view's part of the step: each corner is drawn once into an image per size, scale and look.
    const VeloraElement::Colors &colors = theme->themeColorsRef();
    // An invalid colour stands for a part that is not shown, so hiding the fill or the border also
    // changes the cache key.
    const QColor fill = backgroundVisible ? colors.bgLayer : QColor();
    const QColor stroke = borderVisible ? colors.strokeDefault : QColor();
    if (m_cornerLayerSize != area.size() || m_cornerLayerScale != scale || m_cornerLayerFill != fill
        || m_cornerLayerStroke != stroke) {
        for (int i = 0; i < 4; ++i) {
            // The scale is whole here, so the cast loses nothing; at scale 2 the image has twice
            // the pixels each way and still draws at its logical size.
            QImage image(QSize(reach, reach) * int(scale), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            QPainter layer(&image);
            // Shifts the corner to the image's origin, so paintCornerLayer() can work in viewport
            // coordinates for both the image and the view.
            layer.translate(-squares[i].topLeft());
            paintCornerLayer(layer, QRegion(squares[i]), area);
            // Ended before the assignment, because copying a QImage that is still being painted on
            // makes a deep copy.
            layer.end();
            m_cornerLayers[i] = image;
        }
        m_cornerLayerSize = area.size();
        m_cornerLayerScale = scale;
        m_cornerLayerFill = fill;
        m_cornerLayerStroke = stroke;
    }
    for (int i = 0; i < 4; ++i) {
        if (region.intersects(squares[i]))
            painter.drawImage(squares[i].topLeft(), m_cornerLayers[i]);
    }
}

// Paints the fill first and the outline over it, either straight onto the view or into a cached
// corner image.
void ItemViewPrivate::paintCornerLayer(QPainter &painter, const QRegion &region, const QRect &area)
{
    if (backgroundVisible) {
        // The rounded edge of the viewport's fill, on the device pixels the fill keeps to: at each
        // corner the region meets, a rounded rectangle just big enough to hold its arc, which there
        // runs where the viewport's own would.
        painting::RoundedSurfacePaint surface;
        surface.fill = theme->themeColorsRef().bgLayer;
        surface.radius = kFrameRadius;
        // With a radius of 4 the side is 10, so a viewport of 200 by 100 gets pieces at (0, 0),
        // (190, 0), (0, 90) and (190, 90). A smaller viewport limits them to its own size.
        const qreal side = 2 * kFrameRadius + 2;
        const qreal w = std::min<qreal>(side, area.width());
        const qreal h = std::min<qreal>(side, area.height());
        const QRectF pieces[] = { QRectF(0, 0, w, h), QRectF(area.width() - w, 0, w, h),
            QRectF(0, area.height() - h, w, h), QRectF(area.width() - w, area.height() - h, w, h) };
        for (const QRectF &piece : pieces) {
            if (region.intersects(piece.toAlignedRect()))
                painting::paintRoundedSurface(painter, piece, surface);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, region, area);
}

// The row the selection model lists first, which need not be the topmost one; -1 if nothing is
// selected.
int ItemViewPrivate::firstListedSelectedRow() const
{
    const QItemSelectionModel *selection = view->selectionModel();
    if (!selection)
        return -1;
    const QModelIndexList indexes = selection->selectedIndexes();
    return indexes.isEmpty() ? -1 : indexes.first().row();
}

// Each selected row once, in ascending order. Several selected cells of one row repeat it, so 4,
// 2, 4 becomes 2, 4.
QList<int> ItemViewPrivate::selectedRows() const
{
    QList<int> rows;
    const QItemSelectionModel *selection = view->selectionModel();
    if (!selection)
        return rows;
    for (const QModelIndex &index : selection->selectedIndexes())
        rows.append(index.row());
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Calls the callback after any change that can give a row number to another item. The connections
// of the previous model are dropped first; a null model leaves none.
void ItemViewPrivate::watchRowNumbering(std::array<QMetaObject::Connection, 6> &connections,
    QAbstractItemModel *model, QObject *context, const std::function<void()> &changed)
{
    for (QMetaObject::Connection &connection : connections) {
        QObject::disconnect(connection);
        connection = {};
    }
    if (!model)
        return;
    connections[0] = QObject::connect(model, &QAbstractItemModel::rowsInserted, context, changed);
    connections[1] = QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, changed);
    connections[2] = QObject::connect(model, &QAbstractItemModel::rowsMoved, context, changed);
    connections[3] = QObject::connect(model, &QAbstractItemModel::layoutChanged, context, changed);
    connections[4] = QObject::connect(model, &QAbstractItemModel::modelReset, context, changed);
    // The signal comes from the QObject destructor, when the model's own part is already gone, so
    // the callback must not read that model.
    connections[5] = QObject::connect(model, &QObject::destroyed, context, changed);
}

// Moves rows so that the first lands at slot, counted among the rows that stay, and returns where
// it landed. The rows must be ascending and distinct. Moving 1 and 3 of A B C D E to slot 1 takes
// out B and D, leaves A C E and gives A B D C E.
int ItemViewPrivate::moveStandardItemRows(const QList<int> &rows, int slot, bool &committing)
{
    auto *model = qobject_cast<QStandardItemModel *>(view->model());
    if (slot < 0 || rows.isEmpty() || !model)
        return NothingMoved;
    // The view shows the children of its root index, so that is where the rows move.
    const QModelIndex root = view->rootIndex();
    QStandardItem *parent = root.isValid() ? model->itemFromIndex(root) : model->invisibleRootItem();
    if (!parent)
        return NothingMoved;

    // Taking, inserting and selecting all emit signals whose slots may delete the view or its
    // selection model, so both are checked again after such steps.
    const QPointer<QAbstractItemView> guard(view);
    const QPointer<QItemSelectionModel> selection = view->selectionModel();
    // Remembered by item and not by index, since an item keeps its address when its row is taken
    // out and put back.
    QSet<QStandardItem *> selected;
    if (selection) {
        for (const QModelIndex &index : selection->selectedIndexes()) {
            if (QStandardItem *item = model->itemFromIndex(index))
                selected.insert(item);
        }
    }
    // Not a scoped rollback: a slot on the model's signals may delete the view, and with it the flag.
    committing = true;
    QList<QList<QStandardItem *>> taken;
    // Taken from the last row upwards, so the numbers still to come stay valid; prepending
    // restores the original order. Between takeRow() and insertRow() the model does not own these
    // items.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it < parent->rowCount())
            taken.prepend(parent->takeRow(*it));
    }
    // Measured after the removal, so a slot beyond the end appends the rows.
    const int target = std::min(slot, parent->rowCount());
    for (qsizetype i = 0; i < taken.size(); ++i)
        parent->insertRow(target + int(i), taken.at(i));
    if (!guard)
        return ViewDestroyed;
    // Reached only while the view lives, as the flag may be gone with it. It is cleared before the
    // selection is restored, so selection signals arrive with committing false.
    committing = false;

    if (selection) {
        selection->clearSelection();
        // The selection model is tested again in each round because select() emits signals as
        // well.
        for (int r = 0; selection && r < parent->rowCount(); ++r) {
            if (selected.contains(parent->child(r, 0)))
                selection->select(model->index(r, 0, root), QItemSelectionModel::Select);
        }
        // NoUpdate makes the first moved row current without changing the selection just restored.
        if (selection)
            selection->setCurrentIndex(model->index(target, 0, root), QItemSelectionModel::NoUpdate);
        if (!guard)
            return ViewDestroyed;
    }
    return target;
}

} // namespace velora::collections
