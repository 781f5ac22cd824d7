#include "collections/TreeView.h"

#include "collections/TreeItemDelegate_p.h"
#include "collections/TreeView_p.h"
#include "scrolling/OverscrollController.h"
#include "scrolling/ScrollBar.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QScrollBar>

#include <cmath>
#include <cstdlib>

namespace velora::collections {

namespace {

// The delegate owns every row: no style-painted row backgrounds, and no frame around a frameless view.
class DelegateOwnedRowStyle final : public QProxyStyle
{
public:
    DelegateOwnedRowStyle()
        : QProxyStyle(nullptr)
    {
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        if (element == QStyle::PE_PanelItemViewRow)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        if (element == QStyle::CE_ShapedFrame) {
            if (const auto *frame = qobject_cast<const QFrame *>(widget); frame && frame->frameShape() == QFrame::NoFrame)
                return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

QRect TreeViewPrivate::currentItemFocusRect() const
{
    return ItemViewPrivate::currentItemFocusRect().translated(0, overscrollOffset());
}

TreeViewPrivate::TreeViewPrivate(TreeView *view)
    : ItemViewPrivate(view, view)
    , q(view)
{
    frameCorners = FrameCorners::WithBorderOrBackground;
    frameOutline = FrameOutline::Surface;
}

void TreeViewPrivate::updateViewportMargins()
{
    q->setViewportMargins(0, std::max(2, headerBandHeight()), 0, 0);
}

void TreeViewPrivate::applyThemeStyle()
{
    ItemViewPrivate::applyThemeStyle();
    updateViewportMargins();
    layoutHeaderLabel();
    chrome.sync();
    q->update();
}

TreeView::TreeView(QWidget *parent)
    : QTreeView(parent)
    , d(std::make_unique<TreeViewPrivate>(this))
{
    auto *rowStyle = new DelegateOwnedRowStyle;
    rowStyle->setParent(this);
    setStyle(rowStyle);

    setFrameStyle(0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_MouseTracking);
    setIndentation(16);
    setItemsExpandable(true);
    setRootIsDecorated(false);
    setAnimated(false);
    setExpandsOnDoubleClick(false);
    setHeaderHidden(true);
    QAbstractItemView::setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Qt's own delegate shows neither the selection (the palette's highlight is clear), the state of a
    // disabled view, nor which rows open: the view starts with rows in its own look.
    setItemDelegate(new detail::TreeItemDelegate(this));

    connect(this, &QAbstractItemView::pressed, this, &TreeView::itemPressed);
    connect(this, &QAbstractItemView::clicked, this, &TreeView::itemClicked);

    scrolling::OverscrollController::Hooks hooks = d->overscrollHooks();
    hooks.defaultWheel = [this](QWheelEvent *event) { QAbstractScrollArea::wheelEvent(event); };
    detail::ItemViewScrollChrome::Options options;
    options.verticalBarName = QStringLiteral("veloraTreeViewVScrollBar");
    options.horizontalBarName = QStringLiteral("veloraTreeViewHScrollBar");
    // Both bars keep 4 px inside the view's edges, and 4 px clear of the header.
    options.gaps = { .top = 4, .belowTopWidget = 5, .right = 4, .bottom = 4, .horizontalLeft = 4,
        .horizontalRight = 4, .horizontalBottom = 4 };
    options.topWidget = d->createHeaderLabel(QStringLiteral("veloraTreeViewHeader"));
    options.overscrollHooks = std::move(hooks);
    d->chrome.install(std::move(options));

    const VeloraElement::Animation animation = themeAnimation();
    d->indicatorDuration = animation.normal;
    d->indicatorAnimation = new QVariantAnimation(this);
    d->indicatorAnimation->setObjectName(QStringLiteral("veloraTreeViewIndicatorAnimation"));
    d->indicatorAnimation->setDuration(animation.normal);
    d->indicatorAnimation->setEasingCurve(animation.decelerate);
    d->indicatorAnimation->setStartValue(0.0);
    d->indicatorAnimation->setEndValue(1.0);
    connect(d->indicatorAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (d->setIndicatorMotionProgress(value.toDouble()))
            viewport()->update(d->indicatorMotionDirtyRect());
    });
    connect(d->indicatorAnimation, &QVariantAnimation::finished, this, [this] {
        if (d->setIndicatorMotionProgress(1.0))
            viewport()->update(d->indicatorMotionDirtyRect());
    });

    d->revealAnimation = new QVariantAnimation(this);
    d->revealAnimation->setObjectName(QStringLiteral("veloraTreeViewRevealAnimation"));
    d->revealAnimation->setDuration(animation.fast);
    d->revealAnimation->setEasingCurve(animation.standard);
    connect(d->revealAnimation, &QVariantAnimation::valueChanged, this, [this] { viewport()->update(); });
    connect(d->revealAnimation, &QVariantAnimation::finished, this, [this] {
        if (d->collapsePending)
            d->finalizeDeferredCollapse();
        else
            d->clearExpandRevealState();
    });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (d->expandAnimationEnabled)
            d->startExpandReveal(index);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) { d->handleCollapsed(index); });

    d->chrome.sync();
    onThemeUpdated();
}

TreeView::~TreeView()
{
    blockSignals(true);
    // Children outlive the private state: nothing they emit while they go may reach it.
    QAbstractScrollArea::verticalScrollBar()->disconnect(this);
    QAbstractScrollArea::horizontalScrollBar()->disconnect(this);
    d->indicatorAnimation->disconnect(this);
    d->revealAnimation->disconnect(this);
    d->indicatorAnimation->stop();
    d->revealAnimation->stop();
    d->disconnectIndicatorMotionModel();
    for (auto &connection : d->dragModelConnections)
        disconnect(connection);
    setItemDelegate(nullptr);
    QTreeView::setModel(nullptr);
}

velora::collections::SelectionMode TreeView::selectionMode() const
{
    return d->chrome.selectionMode();
}

void TreeView::setSelectionMode(velora::collections::SelectionMode mode)
{
    // An unknown value is kept and announced, but Qt's mode stays as it was.
    if (d->chrome.setSelectionMode(mode))
        Q_EMIT selectionModeChanged();
}

Typography::FontRole TreeView::fontRole() const { return d->fontRole; }

void TreeView::setFontRole(Typography::FontRole role)
{
    if (d->setFontRole(role))
        Q_EMIT fontRoleChanged();
}

bool TreeView::viewportHovered() const { return d->viewportHovered; }
bool TreeView::isViewportHovered() const { return d->viewportHovered; }
bool TreeView::borderVisible() const { return d->borderVisible; }
bool TreeView::isBorderVisible() const { return d->borderVisible; }

void TreeView::setBorderVisible(bool visible)
{
    if (d->setBorderVisible(visible))
        Q_EMIT borderVisibleChanged();
}

bool TreeView::backgroundVisible() const { return d->backgroundVisible; }
bool TreeView::isBackgroundVisible() const { return d->backgroundVisible; }

void TreeView::setBackgroundVisible(bool visible)
{
    if (d->setBackgroundVisible(visible))
        Q_EMIT backgroundVisibleChanged();
}

QString TreeView::headerText() const { return d->headerText; }

void TreeView::setHeaderText(const QString &text)
{
    if (!d->setHeaderText(text))
        return;
    d->applyThemeStyle();
    Q_EMIT headerTextChanged();
}

QString TreeView::placeholderText() const { return d->placeholderText; }

void TreeView::setPlaceholderText(const QString &text)
{
    if (d->setPlaceholderText(text))
        Q_EMIT placeholderTextChanged();
}

bool TreeView::isScrollChainingEnabled() const { return d->chrome.isScrollChainingEnabled(); }

void TreeView::setScrollChainingEnabled(bool enabled)
{
    if (d->chrome.setScrollChainingEnabled(enabled))
        Q_EMIT scrollChainingEnabledChanged();
}

bool TreeView::isOverscrollEnabled() const { return d->chrome.isOverscrollEnabled(); }

void TreeView::setOverscrollEnabled(bool enabled)
{
    if (d->chrome.setOverscrollEnabled(enabled))
        Q_EMIT overscrollEnabledChanged();
}

bool TreeView::isHorizontalVeloraScrollBarEnabled() const { return d->chrome.isHorizontalBarEnabled(); }
void TreeView::setHorizontalVeloraScrollBarEnabled(bool enabled)
{
    if (enabled == isHorizontalVeloraScrollBarEnabled())
        return;
    d->chrome.setHorizontalBarEnabled(enabled);
    Q_EMIT horizontalVeloraScrollBarEnabledChanged(enabled);
}
scrolling::ScrollBar *TreeView::verticalVeloraScrollBar() const { return d->chrome.verticalBar(); }
scrolling::ScrollBar *TreeView::horizontalVeloraScrollBar() const { return d->chrome.horizontalBar(); }
void TreeView::refreshVeloraScrollChrome() { d->chrome.sync(); }

QModelIndexList TreeView::selectedItems() const
{
    return selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
}

QModelIndex TreeView::selectedItem() const
{
    if (!selectionModel())
        return {};
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    return indexes.isEmpty() ? QModelIndex() : indexes.first();
}

void TreeView::setSelectedItem(const QModelIndex &index)
{
    if (!index.isValid()) {
        const QPointer<TreeView> guard(this);
        clearSelection();
        if (guard)
            setCurrentIndex(QModelIndex());
        if (guard)
            d->clearIndicatorMotionState();
        return;
    }
    if (isVisible()) {
        setCurrentIndex(index);
    } else if (selectionModel()) {
        selectionModel()->setCurrentIndex(index,
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows | QItemSelectionModel::Current);
    }
}

void TreeView::onThemeUpdated()
{
    // The theme manager may call in while the view is still being built.
    if (d)
        d->applyThemeStyle();
}

void TreeView::setModel(QAbstractItemModel *model)
{
    d->resetDrag();
    d->disconnectIndicatorMotionModel();
    if (!d->clearIndicatorMotionState())
        return;
    d->clearExpandRevealState();
    const QPointer<TreeView> guard(this);
    QTreeView::setModel(model);
    if (!guard)
        return;
    d->connectIndicatorMotionModel(model);
    d->connectDragModel(model);
}

void TreeView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    if (detail::acceptsSelectionModel(this, selectionModel) && d->clearIndicatorMotionState())
        QTreeView::setSelectionModel(selectionModel);
}

void TreeView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QPointer<TreeView> guard(this);
    QTreeView::selectionChanged(selected, deselected);
    d->syncCheckStatesWithSelection(selected, deselected);
    if (!guard)
        return;
    if (selected.indexes().isEmpty() && (!selectionModel() || !selectionModel()->hasSelection()))
        d->clearIndicatorMotionState();
}

void TreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    d->updateIndicatorMotionForIndex(current, previous);
}

void TreeView::wheelEvent(QWheelEvent *event)
{
    d->chrome.handleWheel(event);
}

void TreeView::enterEvent(QEnterEvent *event)
{
    const QPointer<TreeView> guard(this);
    if (d->setViewportHovered(true))
        Q_EMIT viewportHoveredChanged();
    if (guard)
        QWidget::enterEvent(event);
}

void TreeView::leaveEvent(QEvent *event)
{
    const QPointer<TreeView> guard(this);
    if (d->setViewportHovered(false))
        Q_EMIT viewportHoveredChanged();
    if (guard)
        QWidget::leaveEvent(event);
}

void TreeView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    d->updateViewportMargins();
    d->chrome.sync();
    d->layoutHeaderLabel();
}

void TreeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d->updateViewportMargins();
    d->layoutHeaderLabel();
    QTimer::singleShot(0, this, [this] {
        if (currentIndex().isValid())
            scrollTo(currentIndex(), QAbstractItemView::EnsureVisible);
        d->chrome.sync();
    });
}

void TreeView::scrollContentsBy(int dx, int dy)
{
    // Qt's tree repaints everything once a step is longer than its count of rows in view, and per-pixel
    // scrolling counts the step in pixels: nearly every step would repaint all. A vertical step shorter
    // than the viewport moves the pixels instead, beside the overlay bars (which would otherwise make Qt
    // repaint the whole viewport); the base, given no step, still cancels a pending auto-scroll and
    // flushes the pending dirty region as it does before moving them. So does a step in pixels across
    // the whole viewport, which leaves no pixel to move (and may be more than Qt's own scroll can shift).
    if (verticalScrollMode() == QAbstractItemView::ScrollPerPixel
        && horizontalScrollMode() == QAbstractItemView::ScrollPerPixel
        && detail::scrollsAcrossViewport(viewport(), dx, dy)) {
        QTreeView::scrollContentsBy(0, 0);
        detail::scrollViewport(
            viewport(), dx, dy, { d->chrome.verticalBar(), d->chrome.horizontalBar() }, true);
        return;
    }
    if (dx == 0 && dy != 0 && verticalScrollMode() == QAbstractItemView::ScrollPerPixel
        && std::abs(qint64(dy)) < viewport()->height()) {
        QTreeView::scrollContentsBy(0, 0);
        detail::scrollViewport(viewport(), 0, dy, { d->chrome.verticalBar(), d->chrome.horizontalBar() }, true);
    } else {
        QTreeView::scrollContentsBy(dx, dy);
    }
    d->repaintScrolledCorners(dx, dy);
}

int TreeView::verticalOffset() const
{
    return QTreeView::verticalOffset() - d->overscrollOffset();
}

void TreeView::drawBranches(QPainter *, const QRect &, const QModelIndex &) const { }

void TreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int offset = d->overscrollOffset();
    if (offset != 0)
        painter->translate(0, offset);

    bool drawn = false;
    if (d->revealIndex.isValid() && d->revealRunning() && index != d->revealIndex) {
        const double p = d->revealProgress();
        const double height = d->revealSubtreeHeight;
        const int bottom = QTreeView::visualRect(d->revealIndex).bottom();
        if (d->isDescendantOf(index, d->revealIndex)) {
            const double limit = bottom + 1 + height * p;
            if (option.rect.top() < limit) {
                painter->save();
                QRect clip = option.rect;
                clip.setBottom(std::min(int(std::floor(limit)), option.rect.bottom()));
                painter->setClipRect(clip, Qt::ReplaceClip);
                QTreeView::drawRow(painter, option, index);
                painter->restore();
            }
            drawn = true;
        } else if (option.rect.top() >= bottom) {
            painter->save();
            painter->translate(0, -(1.0 - p) * height);
            QTreeView::drawRow(painter, option, index);
            painter->restore();
            drawn = true;
        }
    }
    if (!drawn) {
        if (d->dragging && index.siblingAtColumn(0) == d->dragSourceIndex) {
            painter->save();
            painter->setOpacity(0.3);
            QTreeView::drawRow(painter, option, index);
            painter->restore();
        } else {
            QTreeView::drawRow(painter, option, index);
        }
    }

    if (offset != 0)
        painter->translate(0, -offset);
}

void TreeView::paintEvent(QPaintEvent *event)
{
    QWidget *vp = viewport();
    const QRect area = vp->rect();
    {
        QPainter painter(vp);
        d->paintSurface(painter, event->region(), area);
        if (!model() || model()->rowCount(rootIndex()) == 0)
            d->paintPlaceholder(painter, area);
    }

    if (const int displacement = d->overscrollOffset()) {
        // Rows are laid out undisplaced and moved while drawn: the rows that show in the exposed
        // part lie that far away in the layout.
        QPaintEvent widened(event->region() | event->region().translated(0, -displacement));
        QTreeView::paintEvent(&widened);
    } else {
        QTreeView::paintEvent(event);
    }

    if (!d->dragging) {
        if (d->selectionIndicatorVisible) {
            QPainter painter(vp);
            painter.setRenderHint(QPainter::Antialiasing);
            d->paintSelectedIndicator(painter);
        }
    } else {
        d->paintDropFeedback();
    }

    QPainter painter(vp);
    painter.setRenderHint(QPainter::Antialiasing);
    d->paintCurrentItemFocus(painter);
    d->paintFrame(painter, event->region(), area);
}

} // namespace velora::collections
