#include "collections/TreeView.h"

#include "collections/ItemViewScrollChrome_p.h"
#include "collections/TreeView_p.h"
#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "core/Painting.h"
#include "core/StyleSheetColor_p.h"
#include "scrolling/OverscrollController.h"
#include "scrolling/ScrollBar.h"
#include "windowing/BackdropState.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QScrollBar>

#include <cmath>
#include <cstdlib>

namespace velora::collections {

namespace {

int roundHalfAway(double value)
{
    return int(std::lround(value));
}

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

TreeViewPrivate::TreeViewPrivate(TreeView *view)
    : q(view)
{
}

int TreeViewPrivate::overscrollOffset() const
{
    return overscroll ? roundHalfAway(overscroll->offset()) : 0;
}

void TreeViewPrivate::setViewportHovered(bool hovered)
{
    if (viewportHovered == hovered)
        return;
    viewportHovered = hovered;
    Q_EMIT q->viewportHoveredChanged();
}

void TreeViewPrivate::hideNativeBars()
{
    for (QScrollBar *bar : { q->QAbstractScrollArea::verticalScrollBar(), q->QAbstractScrollArea::horizontalScrollBar() }) {
        bar->setAttribute(Qt::WA_DontShowOnScreen);
        bar->hide();
    }
}

void TreeViewPrivate::syncVeloraScrollBar()
{
    hideNativeBars();
    if (!verticalBar)
        return;
    // Range first: a value copied into a stale range would be clamped and written back.
    QScrollBar *native = q->QAbstractScrollArea::verticalScrollBar();
    verticalBar->setRange(native->minimum(), native->maximum());
    verticalBar->setPageStep(native->pageStep());
    verticalBar->setValue(native->value());
    const bool visible = native->minimum() < native->maximum();
    verticalBar->setVisible(visible);
    if (visible) {
        const int t = verticalBar->thickness();
        const int top = (headerLabel && !headerLabel->isHidden()) ? headerLabel->geometry().bottom() + 5 : 4;
        verticalBar->setGeometry(QRect(q->width() - 4 - t, top, t, std::max(0, q->height() - top - 4)));
        detail::raiseAboveSiblings(verticalBar, { horizontalBar });
    }
}

void TreeViewPrivate::syncVeloraHScrollBar()
{
    hideNativeBars();
    if (!horizontalBar)
        return;
    if (!horizontalVeloraScrollBarEnabled) {
        horizontalBar->hide();
        return;
    }
    QScrollBar *native = q->QAbstractScrollArea::horizontalScrollBar();
    horizontalBar->setRange(native->minimum(), native->maximum());
    horizontalBar->setPageStep(native->pageStep());
    horizontalBar->setValue(native->value());
    const bool visible = native->minimum() < native->maximum();
    horizontalBar->setVisible(visible);
    if (visible) {
        const int t = horizontalBar->thickness();
        horizontalBar->setGeometry(QRect(4, q->height() - 4 - t, std::max(0, q->width() - 8), t));
        detail::raiseAboveSiblings(horizontalBar, { verticalBar });
    }
}

void TreeViewPrivate::updateViewportMargins()
{
    // The label's own visibility, not isVisible(): margins must be right before the view is shown.
    const int top = (headerLabel && !headerLabel->isHidden()) ? headerLabel->sizeHint().height() + 8 : 2;
    q->setViewportMargins(0, top, 0, 0);
}

void TreeViewPrivate::layoutHeader()
{
    if (headerLabel && !headerLabel->isHidden()) {
        headerLabel->setGeometry(QRect(0, 0, q->width(), headerLabel->sizeHint().height() + 8));
        headerLabel->raise();
    }
}

void TreeViewPrivate::applyThemeStyle()
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    QPalette palette = q->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Highlight, Qt::transparent);
    palette.setColor(QPalette::Text, colors.textPrimary);
    palette.setColor(QPalette::HighlightedText, colors.textPrimary);
    q->setPalette(palette);
    q->setFont(q->themeFont(fontRole).toQFont());
    if (QWidget *viewport = q->viewport()) {
        viewport->setAutoFillBackground(false);
        QPalette vp = viewport->palette();
        vp.setColor(QPalette::Base, Qt::transparent);
        vp.setColor(QPalette::Window, Qt::transparent);
        viewport->setPalette(vp);
        detail::setViewportOpaque(viewport, backgroundVisible, colors.bgLayer);
    }
    if (headerLabel) {
        headerLabel->setFont(q->themeFont(Typography::FontRole::Subtitle).toQFont());
        headerLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                       .arg(velora::detail::styleSheetColor(colors.textPrimary)));
    }
    updateViewportMargins();
    layoutHeader();
    syncVeloraScrollBar();
    q->update();
}

void TreeViewPrivate::paintBorder(QPainter &painter, const QRect &area) const
{
    painting::RoundedSurfacePaint paint;
    paint.border = q->themeColorsRef().strokeDefault;
    paint.borderWidth = 1.0;
    paint.radius = 4.0;
    painting::paintRoundedSurface(painter, QRectF(area), paint);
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

    connect(this, &QAbstractItemView::pressed, this, &TreeView::itemPressed);
    connect(this, &QAbstractItemView::clicked, this, &TreeView::itemClicked);

    d->headerLabel = new QLabel(this);
    d->headerLabel->setObjectName(QStringLiteral("veloraTreeViewHeader"));
    d->headerLabel->setIndent(12);
    d->headerLabel->hide();

    QScrollBar *nativeV = QAbstractScrollArea::verticalScrollBar();
    d->verticalBar = new scrolling::ScrollBar(Qt::Vertical, this);
    d->verticalBar->setObjectName(QStringLiteral("veloraTreeViewVScrollBar"));
    d->verticalBar->hide();
    connect(nativeV, &QScrollBar::valueChanged, d->verticalBar, &QScrollBar::setValue);
    connect(d->verticalBar, &QScrollBar::valueChanged, nativeV, &QScrollBar::setValue);
    connect(nativeV, &QScrollBar::rangeChanged, this, [this] { d->syncVeloraScrollBar(); });

    QScrollBar *nativeH = QAbstractScrollArea::horizontalScrollBar();
    d->horizontalBar = new scrolling::ScrollBar(Qt::Horizontal, this);
    d->horizontalBar->setObjectName(QStringLiteral("veloraTreeViewHScrollBar"));
    d->horizontalBar->hide();
    connect(nativeH, &QScrollBar::valueChanged, d->horizontalBar, &QScrollBar::setValue);
    connect(d->horizontalBar, &QScrollBar::valueChanged, nativeH, &QScrollBar::setValue);
    connect(nativeH, &QScrollBar::rangeChanged, this, [this] { d->syncVeloraHScrollBar(); });

    scrolling::OverscrollController::Hooks hooks;
    hooks.scrollBar = [this]() -> QScrollBar * { return QAbstractScrollArea::verticalScrollBar(); };
    hooks.scrollBy = [this](double delta) {
        QScrollBar *bar = QAbstractScrollArea::verticalScrollBar();
        const int before = bar->value();
        bar->setValue(before - roundHalfAway(delta));
        return bar->value() != before;
    };
    hooks.changed = [this] {
        const int before = d->shownOverscroll;
        if (detail::followOverscroll(viewport(), d->shownOverscroll, d->overscrollOffset(), false,
                { d->verticalBar, d->horizontalBar }))
            d->repaintScrolledCorners(0, d->shownOverscroll - before);
    };
    hooks.defaultWheel = [this](QWheelEvent *event) { QAbstractScrollArea::wheelEvent(event); };
    d->overscroll = new scrolling::OverscrollController(viewport(), 40.0, std::move(hooks), this);

    const VeloraElement::Animation animation = themeAnimation();
    d->indicatorDuration = animation.normal;
    d->indicatorAnimation = new QVariantAnimation(this);
    d->indicatorAnimation->setObjectName(QStringLiteral("veloraTreeViewIndicatorAnimation"));
    d->indicatorAnimation->setDuration(animation.normal);
    d->indicatorAnimation->setEasingCurve(animation.decelerate);
    d->indicatorAnimation->setStartValue(0.0);
    d->indicatorAnimation->setEndValue(1.0);
    connect(d->indicatorAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        d->setIndicatorMotionProgress(value.toDouble());
        viewport()->update(d->indicatorMotionDirtyRect());
    });
    connect(d->indicatorAnimation, &QVariantAnimation::finished, this, [this] {
        d->setIndicatorMotionProgress(1.0);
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

    d->syncVeloraScrollBar();
    d->syncVeloraHScrollBar();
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

velora::collections::SelectionMode TreeView::selectionMode() const { return d->selectionMode; }

void TreeView::setSelectionMode(velora::collections::SelectionMode mode)
{
    if (d->selectionMode == mode)
        return;
    d->selectionMode = mode;
    static constexpr QAbstractItemView::SelectionMode qtModes[] = { QAbstractItemView::NoSelection,
        QAbstractItemView::SingleSelection, QAbstractItemView::MultiSelection, QAbstractItemView::ExtendedSelection };
    const int value = int(mode);
    // An unknown value is kept and announced, but Qt's mode stays as it was.
    if (value >= 0 && value <= 3)
        QAbstractItemView::setSelectionMode(qtModes[value]);
    Q_EMIT selectionModeChanged();
}

Typography::FontRole TreeView::fontRole() const { return d->fontRole; }

void TreeView::setFontRole(Typography::FontRole role)
{
    if (!velora::detail::acceptEnumValue(role, velora::logging::typographyCategory()))
        return;
    if (d->fontRole == role)
        return;
    d->fontRole = role;
    d->applyThemeStyle();
    Q_EMIT fontRoleChanged();
}

bool TreeView::viewportHovered() const { return d->viewportHovered; }
bool TreeView::isViewportHovered() const { return d->viewportHovered; }
bool TreeView::borderVisible() const { return d->borderVisible; }
bool TreeView::isBorderVisible() const { return d->borderVisible; }

void TreeView::setBorderVisible(bool visible)
{
    if (d->borderVisible == visible)
        return;
    d->borderVisible = visible;
    update();
    viewport()->update();
    Q_EMIT borderVisibleChanged();
}

bool TreeView::backgroundVisible() const { return d->backgroundVisible; }
bool TreeView::isBackgroundVisible() const { return d->backgroundVisible; }

void TreeView::setBackgroundVisible(bool visible)
{
    if (d->backgroundVisible == visible)
        return;
    d->backgroundVisible = visible;
    detail::setViewportOpaque(viewport(), visible, themeColorsRef().bgLayer);
    viewport()->update();
    Q_EMIT backgroundVisibleChanged();
}

QString TreeView::headerText() const { return d->headerText; }

void TreeView::setHeaderText(const QString &text)
{
    if (d->headerText == text)
        return;
    d->headerText = text;
    d->headerLabel->setText(text);
    d->headerLabel->setVisible(!text.isEmpty());
    d->applyThemeStyle();
    Q_EMIT headerTextChanged();
}

QString TreeView::placeholderText() const { return d->placeholderText; }

void TreeView::setPlaceholderText(const QString &text)
{
    if (d->placeholderText == text)
        return;
    d->placeholderText = text;
    viewport()->update();
    Q_EMIT placeholderTextChanged();
}

bool TreeView::isScrollChainingEnabled() const { return d->overscroll->isScrollChainingEnabled(); }

void TreeView::setScrollChainingEnabled(bool enabled)
{
    if (d->overscroll->isScrollChainingEnabled() == enabled)
        return;
    d->overscroll->setScrollChainingEnabled(enabled);
    Q_EMIT scrollChainingEnabledChanged();
}

bool TreeView::isOverscrollEnabled() const { return d->overscroll->isOverscrollEnabled(); }

void TreeView::setOverscrollEnabled(bool enabled)
{
    if (d->overscroll->isOverscrollEnabled() == enabled)
        return;
    d->overscroll->setOverscrollEnabled(enabled);
    Q_EMIT overscrollEnabledChanged();
}

bool TreeView::isHorizontalVeloraScrollBarEnabled() const { return d->horizontalVeloraScrollBarEnabled; }

void TreeView::setHorizontalVeloraScrollBarEnabled(bool enabled)
{
    if (d->horizontalVeloraScrollBarEnabled == enabled)
        return;
    d->horizontalVeloraScrollBarEnabled = enabled;
    if (!enabled)
        d->horizontalBar->hide();
    d->syncVeloraHScrollBar();
}

scrolling::ScrollBar *TreeView::verticalVeloraScrollBar() const { return d->verticalBar; }
scrolling::ScrollBar *TreeView::horizontalVeloraScrollBar() const { return d->horizontalBar; }

void TreeView::refreshVeloraScrollChrome()
{
    d->syncVeloraScrollBar();
    d->syncVeloraHScrollBar();
}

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
        clearSelection();
        setCurrentIndex(QModelIndex());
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
    d->clearIndicatorMotionState();
    d->clearExpandRevealState();
    QTreeView::setModel(model);
    d->connectIndicatorMotionModel(model);
    d->connectDragModel(model);
}

void TreeView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    d->clearIndicatorMotionState();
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
    d->overscroll->handleWheel(event);
}

void TreeView::enterEvent(QEnterEvent *event)
{
    d->setViewportHovered(true);
    QWidget::enterEvent(event);
}

void TreeView::leaveEvent(QEvent *event)
{
    d->setViewportHovered(false);
    QWidget::leaveEvent(event);
}

void TreeView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    d->updateViewportMargins();
    d->syncVeloraScrollBar();
    d->syncVeloraHScrollBar();
    d->layoutHeader();
}

void TreeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d->updateViewportMargins();
    d->layoutHeader();
    QTimer::singleShot(0, this, [this] {
        if (currentIndex().isValid())
            scrollTo(currentIndex(), QAbstractItemView::EnsureVisible);
        d->syncVeloraScrollBar();
        d->syncVeloraHScrollBar();
    });
}

void TreeView::scrollContentsBy(int dx, int dy)
{
    // Qt's tree repaints everything once a step is longer than its count of rows in view, and per-pixel
    // scrolling counts the step in pixels: nearly every step would repaint all. A vertical step shorter
    // than the viewport moves the pixels instead, beside the overlay bars (which would otherwise make Qt
    // repaint the whole viewport); the base, given no step, still cancels a pending auto-scroll and
    // flushes the pending dirty region as it does before moving them.
    if (dx == 0 && dy != 0 && verticalScrollMode() == QAbstractItemView::ScrollPerPixel
        && std::abs(dy) < viewport()->height()) {
        QTreeView::scrollContentsBy(0, 0);
        detail::scrollViewport(viewport(), 0, dy, { d->verticalBar, d->horizontalBar }, true);
    } else {
        QTreeView::scrollContentsBy(dx, dy);
    }
    d->repaintScrolledCorners(dx, dy);
}

void TreeViewPrivate::repaintScrolledCorners(int dx, int dy)
{
    if (borderVisible || backgroundVisible)
        detail::repaintScrolledFrameCorners(
            q->viewport(), q->viewport()->rect(), detail::kScrolledCornerReach, dx, dy);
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
    const VeloraElement::Colors &colors = themeColorsRef();
    const QRect area = vp->rect();
    {
        QPainter painter(vp);
        if (d->backgroundVisible) {
            painter.fillRect(area, colors.bgLayer);
        } else {
            const bool preserve = property("veloraPreserveParentSurface").toBool()
                || vp->property("veloraPreserveParentSurface").toBool();
            QWidget *top = window();
            if (!preserve && top && top->testAttribute(Qt::WA_TranslucentBackground)
                && windowing::windowBackdropRequiresTransparentClear(top)) {
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.fillRect(area, Qt::transparent);
            }
        }
        if ((!model() || model()->rowCount(rootIndex()) == 0) && !d->placeholderText.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setPen(colors.textTertiary);
            painter.setFont(themeFont(d->fontRole).toQFont());
            painter.drawText(area, Qt::AlignHCenter | Qt::AlignVCenter, d->placeholderText);
        }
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
    if (d->borderVisible || d->backgroundVisible) {
        // Four small corner pieces, built once per size: a path over the whole viewport would be
        // rasterised over its full area on every scrolled frame.
        if (d->cornerMaskSize != area.size()) {
            const QRectF bounds(0, 0, area.width(), area.height());
            QPainterPath rounded;
            rounded.addRoundedRect(bounds, 4, 4);
            const double r = std::min({ 4.0, bounds.width() / 2, bounds.height() / 2 });
            const QRectF corners[] = { QRectF(0, 0, r, r), QRectF(bounds.width() - r, 0, r, r),
                QRectF(0, bounds.height() - r, r, r), QRectF(bounds.width() - r, bounds.height() - r, r, r) };
            for (int i = 0; i < 4; ++i) {
                QPainterPath corner;
                corner.addRect(corners[i]);
                d->cornerMask[i] = corner.subtracted(rounded);
            }
            d->cornerMaskSize = area.size();
        }
        QColor fill = colors.bgCanvas;
        if (QWidget *parent = parentWidget()) {
            const QColor parentColor = parent->palette().color(QPalette::Current, QPalette::Window);
            if (parentColor.alpha() > 0)
                fill = parentColor;
        }
        for (const QPainterPath &corner : d->cornerMask)
            painter.fillPath(corner, fill);
    }
    if (d->borderVisible)
        d->paintBorder(painter, area);
}

} // namespace velora::collections
