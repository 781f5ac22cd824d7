#include "collections/GridView.h"

#include "collections/GridView_p.h"
#include "collections/ItemViewDragImage_p.h"
#include "core/SaturatedArithmetic_p.h"
#include "core/ScreenExtent_p.h"
#include "scrolling/OverscrollController.h"
#include "scrolling/ScrollBar.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <utility>

namespace velora::collections {

GridViewPrivate::GridViewPrivate(GridView *view)
    : ItemViewPrivate(view, view)
    , q(view)
{
    // The outline lies over the grid's own background, where no cell is drawn (see opaqueFrameLines()).
    frameCorners = FrameCorners::WithBorder;
    outlineOverBackground = true;
}

void GridViewPrivate::applyThemeStyle()
{
    ItemViewPrivate::applyThemeStyle();
    // The label's height follows its font, and the margin and bar follow the label.
    updateViewportMargins();
    layoutHeaderLabel();
    chrome.sync();
    q->update();
    q->viewport()->update();
}

bool GridViewPrivate::currentCellSelected() const
{
    const QItemSelectionModel *selection = q->selectionModel();
    return selection && selection->isSelected(q->currentIndex());
}

QRect GridViewPrivate::currentItemFocusRect() const
{
    QRect rect = ItemViewPrivate::currentItemFocusRect();
    if (!rect.isEmpty() && currentCellSelected()) {
        // On the outline the ring would hide the selection, and in HighContrast, where the accent and the
        // ring share one colour, change next to nothing.
        constexpr int outline = detail::kCellSelectionOutline;
        rect.adjust(outline, outline, -outline, -outline);
    }
    return rect;
}

double GridViewPrivate::currentItemFocusRadius() const
{
    const double radius = ItemViewPrivate::currentItemFocusRadius();
    return currentCellSelected() ? std::max(0.0, radius - detail::kCellSelectionOutline) : radius;
}

void GridViewPrivate::applyGridSize()
{
    q->setGridSize(cellSize + QSize(horizontalSpacing, verticalSpacing));
}

void GridViewPrivate::updateViewportMargins()
{
    q->setViewportMargins(0, headerBandHeight(), 0, 0);
}

void GridViewPrivate::releaseThroughBase(QMouseEvent *event)
{
    holdClicked = true;
    heldClickedRow = -1;
    q->QListView::mouseReleaseEvent(event);
    holdClicked = false;
    const int row = std::exchange(heldClickedRow, -1);
    if (row >= 0)
        Q_EMIT q->itemClicked(row);
}

int GridViewPrivate::rowCount() const
{
    QAbstractItemModel *model = q->model();
    return model ? model->rowCount(q->rootIndex()) : 0;
}

QModelIndex GridViewPrivate::rowIndex(int row) const
{
    QAbstractItemModel *model = q->model();
    if (!model || row < 0 || row >= model->rowCount(q->rootIndex()))
        return {};
    return model->index(row, 0, q->rootIndex());
}

GridView::GridView(QWidget *parent)
    : QListView(parent)
    , d_ptr(std::make_unique<GridViewPrivate>(this))
{
    setViewMode(QListView::IconMode);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setUniformItemSizes(true);
    setFrameStyle(0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_MouseTracking);
    // Reordering tracks the mouse itself; Qt's drag and drop stays off.
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::IgnoreAction);
    QAbstractItemView::setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (d_ptr->holdClicked)
            d_ptr->heldClickedRow = index.row();
        else
            Q_EMIT itemClicked(index.row());
    });

    scrolling::OverscrollController::Hooks hooks = d_ptr->overscrollHooks();
    hooks.defaultWheel = [this](QWheelEvent *event) { QListView::wheelEvent(event); };
    detail::ItemViewScrollChrome::Options options;
    options.verticalBarName = QStringLiteral("veloraGridViewScrollBar");
    options.topWidget = d_ptr->createHeaderLabel(QStringLiteral("veloraGridViewHeader"));
    options.overscrollHooks = std::move(hooks);
    d_ptr->chrome.install(std::move(options));

    d_ptr->applyGridSize();
    d_ptr->chrome.sync();
    d_ptr->applyThemeStyle();
    d_ptr->cells = new detail::GridViewCellDelegate(this, &d_ptr->exposedItems);
    QListView::setItemDelegate(d_ptr->cells);
}

GridView::~GridView()
{
    d_ptr->clearDisplacementAnimations();
    for (auto &connection : d_ptr->modelConnections)
        disconnect(connection);
    QAbstractScrollArea::verticalScrollBar()->disconnect(this);
    QListView::setItemDelegate(nullptr);
    QListView::setModel(nullptr);
}

velora::collections::SelectionMode GridView::selectionMode() const { return d_ptr->chrome.selectionMode(); }

void GridView::setSelectionMode(velora::collections::SelectionMode mode)
{
    if (d_ptr->chrome.setSelectionMode(mode))
        Q_EMIT selectionModeChanged();
}

Typography::FontRole GridView::fontRole() const { return d_ptr->fontRole; }

void GridView::setFontRole(Typography::FontRole role)
{
    if (d_ptr->setFontRole(role))
        Q_EMIT fontRoleChanged();
}

bool GridView::viewportHovered() const { return d_ptr->viewportHovered; }
bool GridView::isViewportHovered() const { return d_ptr->viewportHovered; }
bool GridView::canReorderItems() const { return d_ptr->canReorderItems; }

void GridView::setCanReorderItems(bool enabled)
{
    if (d_ptr->canReorderItems == enabled)
        return;
    d_ptr->canReorderItems = enabled;
    if (!enabled)
        d_ptr->cancelReorder();
    Q_EMIT canReorderItemsChanged();
}

bool GridView::isScrollChainingEnabled() const { return d_ptr->chrome.isScrollChainingEnabled(); }

void GridView::setScrollChainingEnabled(bool enabled)
{
    if (d_ptr->chrome.setScrollChainingEnabled(enabled))
        Q_EMIT scrollChainingEnabledChanged();
}

bool GridView::isOverscrollEnabled() const { return d_ptr->chrome.isOverscrollEnabled(); }

void GridView::setOverscrollEnabled(bool enabled)
{
    if (d_ptr->chrome.setOverscrollEnabled(enabled))
        Q_EMIT overscrollEnabledChanged();
}

bool GridView::borderVisible() const { return d_ptr->borderVisible; }
bool GridView::isBorderVisible() const { return d_ptr->borderVisible; }

void GridView::setBorderVisible(bool visible)
{
    if (d_ptr->setBorderVisible(visible))
        Q_EMIT borderVisibleChanged();
}

bool GridView::backgroundVisible() const { return d_ptr->backgroundVisible; }
bool GridView::isBackgroundVisible() const { return d_ptr->backgroundVisible; }

void GridView::setBackgroundVisible(bool visible)
{
    if (d_ptr->setBackgroundVisible(visible))
        Q_EMIT backgroundVisibleChanged();
}

QString GridView::headerText() const { return d_ptr->headerText; }

void GridView::setHeaderText(const QString &text)
{
    if (!d_ptr->setHeaderText(text))
        return;
    d_ptr->updateViewportMargins();
    d_ptr->layoutHeaderLabel();
    d_ptr->chrome.sync();
    Q_EMIT headerTextChanged();
}

QString GridView::placeholderText() const { return d_ptr->placeholderText; }

void GridView::setPlaceholderText(const QString &text)
{
    if (d_ptr->setPlaceholderText(text))
        Q_EMIT placeholderTextChanged();
}

QSize GridView::cellSize() const { return d_ptr->cellSize; }

void GridView::setCellSize(const QSize &requested)
{
    const QSize size = velora::detail::boundedSignedExtent(requested);
    if (d_ptr->cellSize == size)
        return;
    d_ptr->cellSize = size;
    d_ptr->applyGridSize();
    Q_EMIT cellSizeChanged();
}

int GridView::horizontalSpacing() const { return d_ptr->horizontalSpacing; }

void GridView::setHorizontalSpacing(int spacing)
{
    spacing = velora::detail::boundedSignedExtent(spacing);
    if (d_ptr->horizontalSpacing == spacing)
        return;
    d_ptr->horizontalSpacing = spacing;
    d_ptr->applyGridSize();
    Q_EMIT horizontalSpacingChanged();
}

int GridView::verticalSpacing() const { return d_ptr->verticalSpacing; }

void GridView::setVerticalSpacing(int spacing)
{
    spacing = velora::detail::boundedSignedExtent(spacing);
    if (d_ptr->verticalSpacing == spacing)
        return;
    d_ptr->verticalSpacing = spacing;
    d_ptr->applyGridSize();
    Q_EMIT verticalSpacingChanged();
}

int GridView::maxColumns() const { return d_ptr->maxColumns; }

void GridView::setMaxColumns(int columns)
{
    // Zero and below mean no cap and stay as given.
    columns = std::min(columns, velora::detail::kMaximumPartCount);
    if (d_ptr->maxColumns == columns)
        return;
    d_ptr->maxColumns = columns;
    d_ptr->applyGridSize();
    Q_EMIT maxColumnsChanged();
}

scrolling::ScrollBar *GridView::verticalVeloraScrollBar() const { return d_ptr->chrome.verticalBar(); }
void GridView::refreshVeloraScrollChrome() { d_ptr->chrome.sync(); }
void GridView::syncVeloraScrollBar() { d_ptr->chrome.sync(); }

int GridView::selectedIndex() const { return d_ptr->firstListedSelectedRow(); }

void GridView::setSelectedIndex(int index)
{
    const QModelIndex target = d_ptr->rowIndex(index);
    if (target.isValid())
        setCurrentIndex(target);
    else if (QItemSelectionModel *selection = selectionModel())
        selection->clearSelection();
}

QList<int> GridView::selectedRows() const { return d_ptr->selectedRows(); }

void GridView::setModel(QAbstractItemModel *model)
{
    if (model != this->model()) {
        d_ptr->cancelReorder();
        d_ptr->rootChosen = false;
    }
    d_ptr->watchModel(model);
    QListView::setModel(model);
}

void GridView::setRootIndex(const QModelIndex &index)
{
    if (index != rootIndex())
        d_ptr->cancelReorder();
    d_ptr->rootChosen = index.isValid();
    QListView::setRootIndex(index);
}

void GridView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    if (detail::acceptsSelectionModel(this, selectionModel))
        QListView::setSelectionModel(selectionModel);
}

QRect GridView::visualRect(const QModelIndex &index) const
{
    QRect rect = QListView::visualRect(index);
    if (d_ptr->displacementActive && index.isValid()) {
        const QPointF offset = d_ptr->displacementOffset(index.row());
        rect.translate(qRound(offset.x()), qRound(offset.y()));
    }
    if (d_ptr->exposedItems.isArmed()) {
        d_ptr->paintedIndex = index;
        d_ptr->paintedRect = rect;
    }
    return rect;
}

QAbstractItemDelegate *GridView::itemDelegateForIndex(const QModelIndex &index) const
{
    QAbstractItemDelegate *delegate = QListView::itemDelegateForIndex(index);
    if (!d_ptr->exposedItems.isArmed())
        return delegate;
    // The base's paint asks for the item's rectangle just before its delegate.
    const QRect rect = index == d_ptr->paintedIndex ? d_ptr->paintedRect : visualRect(index);
    return d_ptr->exposedItems.delegateFor(delegate, rect);
}

int GridView::verticalOffset() const
{
    // Qt lays the first line of cells on the viewport's top edge; moving every line down by the inset
    // keeps the cells off the frame. The contents end with a whole spacing below the last line, so the
    // scroll range needs no change.
    return d_ptr->chrome.adjustedVerticalOffset(QListView::verticalOffset()) - d_ptr->topInset();
}

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QPointer<GridView> guard(this);
    QListView::scrollTo(index, hint);
    if (!guard || !index.isValid())
        return;
    // Qt scrolls a cell to the viewport's very edge; the inset stays between them, as above the first line.
    const int inset = d_ptr->topInset();
    const QRect rect = visualRect(index);
    const int room = viewport()->height() - 2 * inset;
    if (inset == 0 || rect.isEmpty() || rect.height() > room)
        return;
    QScrollBar *native = QAbstractScrollArea::verticalScrollBar();
    if (rect.top() < inset)
        native->setValue(native->value() - (inset - rect.top()));
    else if (rect.bottom() >= viewport()->height() - inset)
        native->setValue(native->value() + rect.bottom() - (viewport()->height() - 1 - inset));
}

void GridView::wheelEvent(QWheelEvent *event) { d_ptr->chrome.handleWheel(event); }

void GridView::enterEvent(QEnterEvent *event)
{
    const QPointer<GridView> guard(this);
    if (d_ptr->setViewportHovered(true))
        Q_EMIT viewportHoveredChanged();
    if (guard)
        QListView::enterEvent(event);
}

void GridView::leaveEvent(QEvent *event)
{
    const QPointer<GridView> guard(this);
    if (d_ptr->setViewportHovered(false))
        Q_EMIT viewportHoveredChanged();
    if (guard)
        QListView::leaveEvent(event);
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    d_ptr->chrome.sync();
    d_ptr->layoutHeaderLabel();
}

void GridView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d_ptr->chrome.sync();
    d_ptr->layoutHeaderLabel();
    // The base lays items out after the first show; the range it sets then arrives late.
    QTimer::singleShot(0, this, [this] { d_ptr->chrome.sync(); });
}

void GridView::onThemeUpdated() { d_ptr->applyThemeStyle(); }

void GridView::scrollContentsBy(int dx, int dy)
{
    if (state() == QAbstractItemView::DragSelectingState || state() == QAbstractItemView::DraggingState) {
        // The base also moves the rubber band or the dragged items.
        QListView::scrollContentsBy(dx, dy);
    } else {
        // The base, given no step, still cancels a pending auto-scroll; the pixels then move beside the
        // overlay bar, which would otherwise make Qt repaint the whole viewport.
        QListView::scrollContentsBy(0, 0);
        const int sx = isRightToLeft() ? velora::detail::saturatedInt(-qint64(dx)) : dx;
        const bool bandStays = d_ptr->barBandStaysOnStep(dx, dy);
        if (sx == 0 && !d_ptr->opaqueFrameLines(viewport()->rect()).isEmpty()) {
            detail::scrollFramedViewport(viewport(), dy, detail::kScrolledCornerReach,
                { d_ptr->chrome.verticalBar() }, true, bandStays);
            return;
        }
        detail::scrollViewport(viewport(), sx, dy, { d_ptr->chrome.verticalBar() }, true, bandStays);
    }
    d_ptr->repaintScrolledCorners(dx, dy);
}

GridViewPrivate::PaintClusters GridViewPrivate::itemPaintClusters(const QRegion &shown) const
{
    // Only items that never overlap may be drawn part by part: the order in which they are drawn then
    // changes no pixel. So only while nothing moves them and the base draws nothing over them.
    PaintClusters clusters;
    const int count = shown.rectCount();
    if (count < 2 || displacementActive || dragging
        || q->state() != QAbstractItemView::NoState || !q->uniformItemSizes()
        || q->viewMode() != QListView::IconMode)
        return clusters;
    const QSize grid = q->gridSize();
    QAbstractItemModel *model = q->model();
    if (!grid.isValid() || !model || model->rowCount(q->rootIndex()) == 0 || q->isRowHidden(0))
        return clusters;
    const QRect first = q->QListView::visualRect(model->index(0, q->modelColumn(), q->rootIndex()));
    if (first.width() > grid.width() || first.height() > grid.height())
        return clusters;
    // A part of its own costs a visit to the base; merging two parts costs the items in the space
    // between them, of about a cell each. Parts merge while that space is less than two cells.
    const qint64 slack = 2 * qint64(grid.width()) * grid.height();
    const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
    const auto mergeable = [&](const QRect &a, const QRect &b) {
        return a.intersects(b) || area(a | b) - area(a) - area(b) < slack;
    };
    for (const QRect &rect : shown) {
        bool merged = false;
        for (QRect &cluster : clusters) {
            if (mergeable(cluster, rect)) {
                cluster |= rect;
                merged = true;
                break;
            }
        }
        if (!merged)
            clusters.append(rect);
    }
    // Grown clusters may now meet each other.
    for (bool merged = true; merged && clusters.size() > 1;) {
        merged = false;
        for (qsizetype i = 0; i < clusters.size() && !merged; ++i) {
            for (qsizetype j = i + 1; j < clusters.size() && !merged; ++j) {
                if (mergeable(clusters[i], clusters[j])) {
                    clusters[i] |= clusters[j];
                    clusters.remove(j);
                    merged = true;
                }
            }
        }
    }
    if (clusters.size() < 2)
        clusters.clear();
    return clusters;
}

bool GridViewPrivate::barBandStaysOnStep(int dx, int dy) const
{
    // Beneath the bar the view paints its background and the frame's right edge, both alike all the way
    // down, and whatever items reach under it. A vertical step leaves that band looking the same unless
    // an item reaches into it: the frame's corners and lines across the move repaint on their own.
    if (dx != 0 || dy == 0 || dragging || preview.active || !displacementOffsets.isEmpty())
        return false;
    if (rowCount() == 0)
        return placeholderText.isEmpty();
    QWidget *vp = q->viewport();
    const QRect open = detail::scrolledViewportPart(vp, { chrome.verticalBar() });
    const QRect area = vp->rect();
    if (open.top() != area.top() || open.bottom() != area.bottom())
        return false;
    // The columns lie at the same places on every line when all items share one size, so the first line
    // tells which of them reach under the bar. The fixed layout keeps that; a subclass may change it.
    if (!q->uniformItemSizes() || q->viewMode() != QListView::IconMode || q->flow() != QListView::LeftToRight
        || !q->isWrapping())
        return false;
    QAbstractItemModel *model = q->model();
    const QModelIndex root = q->rootIndex();
    const int rows = model->rowCount(root);
    constexpr int kMaxLine = 1024;
    int lineTop = 0;
    bool first = true;
    int seen = 0;
    for (int row = 0; row < rows && seen < kMaxLine; ++row) {
        if (q->isRowHidden(row))
            continue;
        ++seen;
        const QRect rect = q->QListView::visualRect(model->index(row, q->modelColumn(), root));
        if (rect.isEmpty())
            continue;
        if (first) {
            lineTop = rect.top();
            first = false;
        } else if (rect.top() != lineTop) {
            return true;
        }
        if (rect.right() >= open.right() + 1 || rect.left() < open.left())
            return false;
    }
    return seen < kMaxLine;
}

QRegion GridViewPrivate::opaqueFrameLines(const QRect &area) const
{
    // The straight runs of the outline cover whole pixels in an opaque colour (see paintEvent()), so no
    // item shows through them; a scroll step repaints them along the edges across the move.
    if (!borderVisible)
        return {};
    const VeloraElement::Colors &colors = q->themeColorsRef();
    if (colors.strokeDefault.alpha() != 255 && !(backgroundVisible && colors.bgLayer.alpha() == 255))
        return {};
    if (frameLinesSize != area.size()) {
        const int w = area.width();
        const int h = area.height();
        frameLines = QRegion(4, 0, std::max(0, w - 8), 1);
        frameLines += QRect(4, h - 1, std::max(0, w - 8), 1);
        frameLines += QRect(0, 4, 1, std::max(0, h - 8));
        frameLines += QRect(w - 1, 4, 1, std::max(0, h - 8));
        frameLinesSize = area.size();
    }
    return frameLines;
}

void GridView::paintEvent(QPaintEvent *event)
{
    QWidget *vp = viewport();
    const QRect area = vp->rect();
    {
        QPainter painter(vp);
        // Rectangle by rectangle, and antialiased only where whole pixels miss whole device pixels: a
        // fill clipped against a scroll step's region, or an antialiased one, runs span by span.
        painter.setRenderHint(QPainter::Antialiasing, !detail::fillsWholeDevicePixels(painter));
        d_ptr->paintSurface(painter, event->region(), area);
    }
    if (d_ptr->rowCount() == 0 && !d_ptr->placeholderText.isEmpty()) {
        QPainter painter(vp);
        d_ptr->paintPlaceholder(painter, area);
    }

    d_ptr->displacementActive = d_ptr->preview.active || !d_ptr->displacementOffsets.isEmpty();
    // Beneath cells that stay in their places lies the background alone.
    if (d_ptr->cells) {
        const QColor &layer = themeColorsRef().bgLayer;
        d_ptr->cells->setSurfaceBeneath(
            d_ptr->backgroundVisible && !d_ptr->displacementActive && !d_ptr->dragging ? layer : QColor());
    }
    const QRegion shown = event->region() - d_ptr->opaqueFrameLines(area);
    const GridViewPrivate::PaintClusters clusters = d_ptr->itemPaintClusters(shown);
    if (clusters.isEmpty()) {
        d_ptr->exposedItems.arm(shown);
        QListView::paintEvent(event);
        d_ptr->exposedItems.disarm();
    } else {
        // The base visits every item that meets the rectangle of its paint event: far-apart parts of
        // the region go through it one at a time, each item drawn in the first part it meets.
        QRegion drawn;
        for (const QRect &cluster : clusters) {
            const QRegion part = shown & cluster;
            d_ptr->exposedItems.arm(part, drawn);
            QPaintEvent partEvent(cluster);
            QListView::paintEvent(&partEvent);
            d_ptr->exposedItems.disarm();
            drawn += part;
        }
    }
    d_ptr->paintedIndex = QModelIndex();
    d_ptr->displacementActive = false;
    if (d_ptr->cells)
        d_ptr->cells->setSurfaceBeneath(QColor());

    if (d_ptr->dragging) {
        QPainter painter(vp);
        painter.setRenderHint(QPainter::Antialiasing);
        d_ptr->paintDragFeedback(painter);
    }

    if (d_ptr->framed() || d_ptr->showsCurrentItemFocus()) {
        QPainter painter(vp);
        d_ptr->paintCurrentItemFocus(painter);
        d_ptr->paintFrame(painter, event->region(), area);
    }

    // The dragged stack goes over the frame and stays inside it, its count badge included.
    if (d_ptr->dragging) {
        QPainter painter(vp);
        painter.setRenderHint(QPainter::Antialiasing);
        detail::paintFloatingDragImage(
            painter, d_ptr->dragPixmap, d_ptr->dragPos, d_ptr->framed() ? area.adjusted(1, 1, -1, -1) : area,
            layoutDirection());
    }
}

} // namespace velora::collections
