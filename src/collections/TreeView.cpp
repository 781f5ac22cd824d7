/*
 * Builds a tree view whose rows, scroll bars, header label and animations replace Qt's own. The
 * widget mostly forwards to TreeViewPrivate and its scroll chrome, and emits a change signal when
 * they report a change. Model, selection and expansion events start or clear two animations, one
 * for the selection indicator and one for a revealed subtree; drawRow() and paintEvent() read
 * their progress. The overscroll offset shifts painting but not Qt's layout, so code that maps
 * between the two has to apply it. Signals can run code that deletes the view, hence the QPointer
 * guards around calls that emit.
 */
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
        // Skipping this element leaves the row background to TreeItemDelegate, which paints the
        // state fill itself.
        if (element == QStyle::PE_PanelItemViewRow)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        if (element == QStyle::CE_ShapedFrame) {
            // A frame with a real shape still goes to the base style. The cast also copes with a
            // null widget or one that is not a QFrame.
            if (const auto *frame = qobject_cast<const QFrame *>(widget); frame && frame->frameShape() == QFrame::NoFrame)
                return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

// Moves the focus rectangle by the same offset that drawRow() applies to the rows, so that it
// stays on its item during overscroll.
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
    // The header label sits in this margin above the viewport. Without a header band 2 px remain;
    // a 36 px band gives 36.
    q->setViewportMargins(0, std::max(2, headerBandHeight()), 0, 0);
}

// Also run by setHeaderText(), so that the margin, label and scroll bars follow the new header.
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
    , d_ptr(std::make_unique<TreeViewPrivate>(this))
{
    // setStyle() does not take ownership, so the view becomes the style's parent and deletes it.
    auto *rowStyle = new DelegateOwnedRowStyle;
    rowStyle->setParent(this);
    setStyle(rowStyle);

    // Gives the NoFrame shape for which DelegateOwnedRowStyle::drawControl() skips the frame.
    setFrameStyle(0);
    // Hides Qt's bars while their values still drive the scrolling; the chrome installed below
    // supplies the visible ones.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_MouseTracking);
    setIndentation(16);
    setItemsExpandable(true);
    setRootIsDecorated(false);
    // Qt's own expand animation stays off because revealAnimation and drawRow() do that work; both
    // together would move the rows twice.
    setAnimated(false);
    // Opening a row is left to the delegate, which toggles it when the mouse is released on the
    // chevron.
    setExpandsOnDoubleClick(false);
    setHeaderHidden(true);
    // Names the base class because this class has a setSelectionMode() of its own with another
    // enum.
    QAbstractItemView::setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // scrollContentsBy() moves pixels instead of repainting only in this mode.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Qt's own delegate shows neither the selection (the palette's highlight is clear), the state of a
    // disabled view, nor which rows open: the view starts with rows in its own look.
    setItemDelegate(new detail::TreeItemDelegate(this));

    connect(this, &QAbstractItemView::pressed, this, &TreeView::itemPressed);
    connect(this, &QAbstractItemView::clicked, this, &TreeView::itemClicked);

    scrolling::OverscrollController::Hooks hooks = d_ptr->overscrollHooks();
    // Calls the base class by name: this view's wheelEvent() passes events to the chrome, so a
    // virtual call would send the event straight back there.
    hooks.defaultWheel = [this](QWheelEvent *event) { QAbstractScrollArea::wheelEvent(event); };
    detail::ItemViewScrollChrome::Options options;
    options.verticalBarName = QStringLiteral("veloraTreeViewVScrollBar");
    options.horizontalBarName = QStringLiteral("veloraTreeViewHScrollBar");
    // Both bars keep 4 px inside the view's edges, and 4 px clear of the header.
    options.gaps = { .top = 4, .belowTopWidget = 5, .right = 4, .bottom = 4, .horizontalLeft = 4,
        .horizontalRight = 4, .horizontalBottom = 4 };
    options.topWidget = d_ptr->createHeaderLabel(QStringLiteral("veloraTreeViewHeader"));
    options.overscrollHooks = std::move(hooks);
    d_ptr->chrome.install(std::move(options));

    const VeloraElement::Animation animation = themeAnimation();
    d_ptr->indicatorDuration = animation.normal;
    d_ptr->indicatorAnimation = new QVariantAnimation(this);
    d_ptr->indicatorAnimation->setObjectName(QStringLiteral("veloraTreeViewIndicatorAnimation"));
    d_ptr->indicatorAnimation->setDuration(animation.normal);
    d_ptr->indicatorAnimation->setEasingCurve(animation.decelerate);
    d_ptr->indicatorAnimation->setStartValue(0.0);
    d_ptr->indicatorAnimation->setEndValue(1.0);
    // Progress runs from 0 to 1, and a step repaints just the area the indicator touches, provided
    // the private state accepts the new value.
    connect(d_ptr->indicatorAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (d_ptr->setIndicatorMotionProgress(value.toDouble()))
            viewport()->update(d_ptr->indicatorMotionDirtyRect());
    });
    // Sets the end position explicitly, so the indicator does not depend on the last value step to
    // arrive there.
    connect(d_ptr->indicatorAnimation, &QVariantAnimation::finished, this, [this] {
        if (d_ptr->setIndicatorMotionProgress(1.0))
            viewport()->update(d_ptr->indicatorMotionDirtyRect());
    });

    d_ptr->revealAnimation = new QVariantAnimation(this);
    d_ptr->revealAnimation->setObjectName(QStringLiteral("veloraTreeViewRevealAnimation"));
    d_ptr->revealAnimation->setDuration(animation.fast);
    d_ptr->revealAnimation->setEasingCurve(animation.standard);
    // Repaints the whole viewport, because the rows below the subtree move along with it.
    connect(d_ptr->revealAnimation, &QVariantAnimation::valueChanged, this, [this] { viewport()->update(); });
    // The same animation serves opening and closing. After a deferred collapse, the collapse
    // itself is still to be completed; otherwise just the reveal state is dropped.
    connect(d_ptr->revealAnimation, &QVariantAnimation::finished, this, [this] {
        if (d_ptr->collapsePending)
            d_ptr->finalizeDeferredCollapse();
        else
            d_ptr->clearExpandRevealState();
    });
    // With the animation switched off no reveal starts, and drawRow() shows the new rows in place
    // at once.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (d_ptr->expandAnimationEnabled)
            d_ptr->startExpandReveal(index);
    });
    connect(this, &QTreeView::collapsed, this,
        [this](const QModelIndex &index) { d_ptr->handleCollapsed(index); });

    d_ptr->chrome.sync();
    onThemeUpdated();
}

TreeView::~TreeView()
{
    // Stops the view's own signals, so no outside code is called with a half-destroyed view.
    blockSignals(true);
    // Children outlive the private state: nothing they emit while they go may reach it.
    QAbstractScrollArea::verticalScrollBar()->disconnect(this);
    QAbstractScrollArea::horizontalScrollBar()->disconnect(this);
    d_ptr->indicatorAnimation->disconnect(this);
    d_ptr->revealAnimation->disconnect(this);
    d_ptr->indicatorAnimation->stop();
    d_ptr->revealAnimation->stop();
    // Model connections go before the model is replaced below, so that change does not reach the
    // drag or indicator code.
    d_ptr->disconnectIndicatorMotionModel();
    for (auto &connection : d_ptr->dragModelConnections)
        disconnect(connection);
    setItemDelegate(nullptr);
    // The base version is named so that the override does not run and connect anew. It must stay
    // in the destructor's body: QTreeView::setModel() installs a selection model through the
    // virtual setSelectionModel(), which uses d_ptr.
    QTreeView::setModel(nullptr);
}

velora::collections::SelectionMode TreeView::selectionMode() const
{
    return d_ptr->chrome.selectionMode();
}

void TreeView::setSelectionMode(velora::collections::SelectionMode mode)
{
    // An unknown value is kept and announced, but Qt's mode stays as it was.
    if (d_ptr->chrome.setSelectionMode(mode))
        Q_EMIT selectionModeChanged();
}

Typography::FontRole TreeView::fontRole() const { return d_ptr->fontRole; }

// The setters here share one pattern: the private setter returns whether something changed, and
// the signal follows only then.
void TreeView::setFontRole(Typography::FontRole role)
{
    if (d_ptr->setFontRole(role))
        Q_EMIT fontRoleChanged();
}

bool TreeView::viewportHovered() const { return d_ptr->viewportHovered; }
bool TreeView::isViewportHovered() const { return d_ptr->viewportHovered; }
bool TreeView::borderVisible() const { return d_ptr->borderVisible; }
bool TreeView::isBorderVisible() const { return d_ptr->borderVisible; }

void TreeView::setBorderVisible(bool visible)
{
    if (d_ptr->setBorderVisible(visible))
        Q_EMIT borderVisibleChanged();
}

bool TreeView::backgroundVisible() const { return d_ptr->backgroundVisible; }
bool TreeView::isBackgroundVisible() const { return d_ptr->backgroundVisible; }

void TreeView::setBackgroundVisible(bool visible)
{
    if (d_ptr->setBackgroundVisible(visible))
        Q_EMIT backgroundVisibleChanged();
}

QString TreeView::headerText() const { return d_ptr->headerText; }

void TreeView::setHeaderText(const QString &text)
{
    if (!d_ptr->setHeaderText(text))
        return;
    // Laid out before the signal, so a slot that reads the geometry meets the new header.
    d_ptr->applyThemeStyle();
    Q_EMIT headerTextChanged();
}

QString TreeView::placeholderText() const { return d_ptr->placeholderText; }

void TreeView::setPlaceholderText(const QString &text)
{
    if (d_ptr->setPlaceholderText(text))
        Q_EMIT placeholderTextChanged();
}

bool TreeView::isScrollChainingEnabled() const { return d_ptr->chrome.isScrollChainingEnabled(); }

void TreeView::setScrollChainingEnabled(bool enabled)
{
    if (d_ptr->chrome.setScrollChainingEnabled(enabled))
        Q_EMIT scrollChainingEnabledChanged();
}

bool TreeView::isOverscrollEnabled() const { return d_ptr->chrome.isOverscrollEnabled(); }

void TreeView::setOverscrollEnabled(bool enabled)
{
    if (d_ptr->chrome.setOverscrollEnabled(enabled))
        Q_EMIT overscrollEnabledChanged();
}

bool TreeView::isHorizontalVeloraScrollBarEnabled() const { return d_ptr->chrome.isHorizontalBarEnabled(); }
void TreeView::setHorizontalVeloraScrollBarEnabled(bool enabled)
{
    // Compared here rather than in a private setter; unlike the signals above, this one carries
    // the new value.
    if (enabled == isHorizontalVeloraScrollBarEnabled())
        return;
    d_ptr->chrome.setHorizontalBarEnabled(enabled);
    Q_EMIT horizontalVeloraScrollBarEnabledChanged(enabled);
}
scrolling::ScrollBar *TreeView::verticalVeloraScrollBar() const { return d_ptr->chrome.verticalBar(); }
scrolling::ScrollBar *TreeView::horizontalVeloraScrollBar() const { return d_ptr->chrome.horizontalBar(); }
void TreeView::refreshVeloraScrollChrome() { d_ptr->chrome.sync(); }

// Holds one index per selected cell, not per row: with whole rows selected, one row in a
// three-column model gives three.
QModelIndexList TreeView::selectedItems() const
{
    return selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
}

QModelIndex TreeView::selectedItem() const
{
    if (!selectionModel())
        return {};
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    // The first entry in the selection model's order, which need not be the current or the topmost
    // item.
    return indexes.isEmpty() ? QModelIndex() : indexes.first();
}

void TreeView::setSelectedItem(const QModelIndex &index)
{
    if (!index.isValid()) {
        // Clearing the selection emits signals whose slots may delete the view, so it is checked
        // again before the next steps.
        const QPointer<TreeView> guard(this);
        clearSelection();
        if (guard)
            setCurrentIndex(QModelIndex());
        if (guard)
            d_ptr->clearIndicatorMotionState();
        return;
    }
    // In a visible view setCurrentIndex() lets the selection mode decide what gets selected. A
    // hidden view instead replaces the selection with the index's whole row, and showEvent()
    // scrolls to it later.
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
    if (d_ptr)
        d_ptr->applyThemeStyle();
}

// The order matters: the drag, indicator and reveal states hold on to the old model, so they are
// cleared while it is still set. The new model is connected only after QTreeView has taken it. If
// clearing the indicator state returns false, the old model stays.
void TreeView::setModel(QAbstractItemModel *model)
{
    d_ptr->resetDrag();
    d_ptr->disconnectIndicatorMotionModel();
    if (!d_ptr->clearIndicatorMotionState())
        return;
    d_ptr->clearExpandRevealState();
    // Changing the model emits signals that may delete the view, after which d_ptr must not be
    // touched.
    const QPointer<TreeView> guard(this);
    QTreeView::setModel(model);
    if (!guard)
        return;
    d_ptr->connectIndicatorMotionModel(model);
    d_ptr->connectDragModel(model);
}

void TreeView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    // The acceptance test comes first, so a rejected selection model leaves the indicator's motion
    // undisturbed.
    if (detail::acceptsSelectionModel(this, selectionModel) && d_ptr->clearIndicatorMotionState())
        QTreeView::setSelectionModel(selectionModel);
}

void TreeView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QPointer<TreeView> guard(this);
    QTreeView::selectionChanged(selected, deselected);
    d_ptr->syncCheckStatesWithSelection(selected, deselected);
    if (!guard)
        return;
    // Deselecting one of several rows keeps the indicator; it is cleared when nothing was newly
    // selected and no selection is left.
    if (selected.indexes().isEmpty() && (!selectionModel() || !selectionModel()->hasSelection()))
        d_ptr->clearIndicatorMotionState();
}

// Both indexes are passed on, because the indicator's motion needs the row it leaves as well as
// the one it goes to.
void TreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    d_ptr->updateIndicatorMotionForIndex(current, previous);
}

void TreeView::wheelEvent(QWheelEvent *event)
{
    d_ptr->chrome.handleWheel(event);
}

void TreeView::enterEvent(QEnterEvent *event)
{
    // A slot on the hover signal may delete the view; the base handler then must not run.
    // leaveEvent() does the same.
    const QPointer<TreeView> guard(this);
    if (d_ptr->setViewportHovered(true))
        Q_EMIT viewportHoveredChanged();
    if (guard)
        QWidget::enterEvent(event);
}

void TreeView::leaveEvent(QEvent *event)
{
    const QPointer<TreeView> guard(this);
    if (d_ptr->setViewportHovered(false))
        Q_EMIT viewportHoveredChanged();
    if (guard)
        QWidget::leaveEvent(event);
}

void TreeView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    d_ptr->updateViewportMargins();
    d_ptr->chrome.sync();
    d_ptr->layoutHeaderLabel();
}

void TreeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d_ptr->updateViewportMargins();
    d_ptr->layoutHeaderLabel();
    // Waits for the event loop, so the scroll happens after the pending show and layout work. With
    // the view as context object, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (currentIndex().isValid())
            scrollTo(currentIndex(), QAbstractItemView::EnsureVisible);
        d_ptr->chrome.sync();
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
        // This path returns before the corner repaint below, since a step across the whole
        // viewport keeps no old pixels whose corners could be stale.
        QTreeView::scrollContentsBy(0, 0);
        detail::scrollViewport(
            viewport(), dx, dy, { d_ptr->chrome.verticalBar(), d_ptr->chrome.horizontalBar() }, true);
        return;
    }
    // Widened to 64 bits because the absolute value of the smallest int does not fit in an int. In
    // a 400 px viewport a step of -120 moves pixels; a step with a horizontal part goes to Qt.
    if (dx == 0 && dy != 0 && verticalScrollMode() == QAbstractItemView::ScrollPerPixel
        && std::abs(qint64(dy)) < viewport()->height()) {
        QTreeView::scrollContentsBy(0, 0);
        detail::scrollViewport(
            viewport(), 0, dy, { d_ptr->chrome.verticalBar(), d_ptr->chrome.horizontalBar() }, true);
    } else {
        QTreeView::scrollContentsBy(dx, dy);
    }
    d_ptr->repaintScrolledCorners(dx, dy);
}

// Positive overscroll moves the rows down, so it lowers the offset: scrolled to 0 with an
// overscroll of 30 this gives -30, which agrees with the translation in drawRow().
int TreeView::verticalOffset() const
{
    return QTreeView::verticalOffset() - d_ptr->overscrollOffset();
}

// Left empty so that Qt paints no branch lines or arrows; the delegate draws the chevron within
// the row.
void TreeView::drawBranches(QPainter *, const QRect &, const QModelIndex &) const { }

// Draws a row in one of three ways during a reveal: descendants of the revealed row are clipped,
// rows below it are shifted up, and rows above it and the row itself are drawn as usual. The
// layout already has the subtree at full height, so the motion exists only in the painting.
void TreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int offset = d_ptr->overscrollOffset();
    if (offset != 0)
        painter->translate(0, offset);

    bool drawn = false;
    if (d_ptr->revealIndex.isValid() && d_ptr->revealRunning() && index != d_ptr->revealIndex) {
        const double p = d_ptr->revealProgress();
        const double height = d_ptr->revealSubtreeHeight;
        const int bottom = QTreeView::visualRect(d_ptr->revealIndex).bottom();
        if (d_ptr->isDescendantOf(index, d_ptr->revealIndex)) {
            // The y down to which the subtree shows. With the revealed row ending at 131, a
            // subtree of 96 px and p = 0.25 the limit is 132 + 24 = 156: a child at 132 is cut off
            // there and one at 164 is left out.
            const double limit = bottom + 1 + height * p;
            if (option.rect.top() < limit) {
                painter->save();
                QRect clip = option.rect;
                clip.setBottom(std::min(int(std::floor(limit)), option.rect.bottom()));
                // Replaces the clip Qt set for the paint event; the surrounding save() and
                // restore() bring that one back for the next row.
                painter->setClipRect(clip, Qt::ReplaceClip);
                QTreeView::drawRow(painter, option, index);
                painter->restore();
            }
            // Set even when the row lies beyond the limit and nothing was painted, or the ordinary
            // path below would draw it in full.
            drawn = true;
        } else if (option.rect.top() >= bottom) {
            painter->save();
            // Closes the part of the subtree not yet revealed. In the example above, the first row
            // after the subtree lies at 228 in the layout and moves up by 72 to 156, right where
            // the subtree ends.
            painter->translate(0, -(1.0 - p) * height);
            QTreeView::drawRow(painter, option, index);
            painter->restore();
            drawn = true;
        }
    }
    if (!drawn) {
        // Compared through column 0, so the dragged row fades whichever column the index is in.
        if (d_ptr->dragging && index.siblingAtColumn(0) == d_ptr->dragSourceIndex) {
            painter->save();
            painter->setOpacity(0.3);
            QTreeView::drawRow(painter, option, index);
            painter->restore();
        } else {
            QTreeView::drawRow(painter, option, index);
        }
    }

    // The painter is shared by the rows of one paint pass. Without the step back the offsets would
    // add up, and at 30 px the second row would already lie 60 px lower.
    if (offset != 0)
        painter->translate(0, -offset);
}

// Paints in layers from back to front: surface and placeholder, rows, indicator or drop feedback,
// then focus and frame. The frame comes last so that no row covers it.
void TreeView::paintEvent(QPaintEvent *event)
{
    QWidget *vp = viewport();
    const QRect area = vp->rect();
    {
        // The inner scope ends this painter before QTreeView::paintEvent() opens its own, as a
        // widget can have just one active painter at a time.
        QPainter painter(vp);
        d_ptr->paintSurface(painter, event->region(), area);
        // The placeholder shows without a model, and also when the current root has no rows.
        if (!model() || model()->rowCount(rootIndex()) == 0)
            d_ptr->paintPlaceholder(painter, area);
    }

    if (const int displacement = d_ptr->overscrollOffset()) {
        // Rows are laid out undisplaced and moved while drawn: the rows that show in the exposed
        // part lie that far away in the layout.
        QPaintEvent widened(event->region() | event->region().translated(0, -displacement));
        // With a displacement of 30, an exposed strip from 0 to 50 also asks for the layout from
        // -30 to 20, where the rows that appear there are laid out.
        QTreeView::paintEvent(&widened);
    } else {
        QTreeView::paintEvent(event);
    }

    // During a drag the drop feedback takes the place of the selection indicator.
    if (!d_ptr->dragging) {
        if (d_ptr->selectionIndicatorVisible) {
            QPainter painter(vp);
            painter.setRenderHint(QPainter::Antialiasing);
            d_ptr->paintSelectedIndicator(painter);
        }
    } else {
        d_ptr->paintDropFeedback();
    }

    // Opened only now because the indicator's painter has ended with its scope.
    QPainter painter(vp);
    painter.setRenderHint(QPainter::Antialiasing);
    d_ptr->paintCurrentItemFocus(painter);
    d_ptr->paintFrame(painter, event->region(), area);
}

} // namespace velora::collections
