/*
 * Runs a themed list on top of QListView: it builds and tears down the view, hosts a header and
 * footer, and ties overscroll, selection pills and painting together. The state sits in
 * ListViewPrivate; setters and event handlers change it, realign the overlay bars and the pill,
 * and then signal the change. Slots may delete the view, so emitting code is guarded by a QPointer
 * or does its emitting last, and a false result from a helper ends the caller's work. Header and
 * footer occupy the viewport's margins, so changing one runs through margins, strip geometry and
 * chrome.sync(). Overscroll reaches the rows through the two offset functions, along the flow
 * axis.
 */
#include "collections/ListView.h"

#include "collections/ListView_p.h"
#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "core/ParentLoop_p.h"
#include "core/SaturatedArithmetic_p.h"
#include "scrolling/OverscrollController.h"
#include "scrolling/ScrollBar.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

#include <cmath>

namespace velora::collections {

namespace detail {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The value must fit an int, since
// lround's result is narrowed.
int roundHalfAway(double value)
{
    return int(std::lround(value));
}

} // namespace detail

// Insets the base rectangle by 2 px at the sides and 1 px above and below, so 200 x 36 becomes 196
// x 34. An empty rectangle stays empty.
QRect ListViewPrivate::currentItemFocusRect() const
{
    return ItemViewPrivate::currentItemFocusRect().adjusted(2, 1, -2, -1);
}

ListViewPrivate::ListViewPrivate(ListView *view)
    : ItemViewPrivate(view, view)
    , q(view)
    , edgeWidgets(view,
          [this](QObject *widget, velora::detail::HostedWidgets::Departure) {
              // The kind of departure makes no difference: whatever is reported, the slot that
              // held the widget is cleared the same way.
              handleEdgeWidgetDeparted(widget);
          })
    , rowSizes(view)
{
    // The corners show with the background even without a border; without a background the list
    // paints a flat surface beneath it itself, which spares Qt painting the parents on every step.
    frameCorners = FrameCorners::WithBorderOrBackground;
    adoptsFlatSurface = true;
}

// Yields an invalid index without a model or for a row outside 0 to rowCount() - 1, so -1 may be
// passed as "no row".
QModelIndex ListViewPrivate::rowIndex(int row) const
{
    QAbstractItemModel *model = q->model();
    if (!model || row < 0 || row >= model->rowCount())
        return {};
    return model->index(row, 0);
}

int ListViewPrivate::rowCount() const
{
    return q->model() ? q->model()->rowCount() : 0;
}

// Reserves room beside the rows for the strips: a header whose size hint is 24 px high takes 32
// px, an absent or hidden one takes none. isHidden() is asked instead of isVisible() because a
// child of a view not yet shown is invisible without being hidden, and its room must still count.
// The 8 px must match layoutHeader() and layoutFooter(), or strip and rows would overlap or leave
// a gap.
void ListViewPrivate::updateViewportMargins()
{
    const int top = (header && !header->isHidden()) ? header->sizeHint().height() + 8 : 0;
    const int bottom = (footer && !footer->isHidden()) ? footer->sizeHint().height() + 8 : 0;
    q->setViewportMargins(0, top, 0, bottom);
}

// Works in the view's coordinates, not the viewport's, because the strip lies in the margin above
// the viewport.
void ListViewPrivate::layoutHeader()
{
    if (header && !header->isHidden()) {
        header->setGeometry(QRect(0, 0, q->width(), header->sizeHint().height() + 8));
        header->raise();
    }
}

// Anchored to the lower edge, so it must run again whenever the view's height changes: with a view
// 300 px high and a hint of 20 px, h is 28 and the strip starts at y 272.
void ListViewPrivate::layoutFooter()
{
    if (footer && !footer->isHidden()) {
        const int h = footer->sizeHint().height() + 8;
        footer->setGeometry(QRect(0, q->height() - h, q->width(), h));
        footer->raise();
    }
}

// Puts a widget, or null for none, into the header or footer slot. False means that a slot of an
// emitted signal deleted the view, and the caller must not touch it again; an unchanged or refused
// widget returns true.
bool ListViewPrivate::installEdgeWidget(bool top, QWidget *widget)
{
    QPointer<QWidget> &slot = top ? header : footer;
    bool &owns = top ? ownsHeader : ownsFooter;
    // Setting the same widget again leaves the ownership flag alone, so the view's own label stays
    // its own.
    if (slot == widget)
        return true;
    // Parenting the view's ancestor, or the view itself, to the view would close a cycle in the
    // widget tree.
    if (velora::detail::closesParentLoop(q, widget)) {
        qCWarning(logging::layoutCategory) << "ListView refuses itself or an ancestor as" << (top ? "header" : "footer");
        return true;
    }
    // An old widget that another parent took meanwhile is no longer the list's to hide.
    if (QWidget *old = edgeWidgets.forget(slot.data())) {
        old->hide();
        // Only a label made by setEdgeText() is deleted. Other widgets belong to the application
        // and merely stay hidden.
        if (owns)
            old->deleteLater();
    }
    // A widget is in one place: moving it into this slot empties the other one.
    QPointer<QWidget> &other = top ? footer : header;
    // Worked out before the slots change. The test for null matters: removing a header while there
    // is no footer would otherwise count as a move and emit footerChanged().
    const bool otherEmptied = widget && other == widget;
    if (otherEmptied) {
        other = nullptr;
        (top ? ownsFooter : ownsHeader) = false;
        // The header has moved to the footer slot, so the chrome must no longer treat it as the
        // widget at the top.
        if (!top)
            chrome.setTopWidget(nullptr);
    }
    slot = widget;
    // Ownership starts out false for every widget; setEdgeText() raises the flag after this call
    // for the labels it creates.
    owns = false;
    if (widget) {
        edgeWidgets.add(widget, WidgetOwnership::Owned);
        widget->setParent(q);
        // setParent() hides a widget even if it was visible before, so it has to be shown again.
        widget->show();
    }
    if (top)
        chrome.setTopWidget(widget);
    updateViewportMargins();
    layoutHeader();
    layoutFooter();
    chrome.sync();
    // Slots, margins and geometry are all settled by now, so a connected slot sees the finished
    // state. The emptied slot is announced first, and the view may be gone after either signal.
    const QPointer<ListView> guard(q);
    if (otherEmptied) {
        Q_EMIT(top ? q->footerChanged() : q->headerChanged());
        if (!guard)
            return false;
    }
    Q_EMIT(top ? q->headerChanged() : q->footerChanged());
    return !guard.isNull();
}

// Clears the slot of a widget that left without installEdgeWidget(). The pointer is only compared,
// since the object may be in the middle of its destruction.
void ListViewPrivate::handleEdgeWidgetDeparted(QObject *widget)
{
    // While destroyed() is emitted the guarded pointers are not cleared yet: both compare.
    const bool top = header.data() == widget;
    if (!top && footer.data() != widget)
        return;
    (top ? header : footer) = nullptr;
    (top ? ownsHeader : ownsFooter) = false;
    if (top)
        chrome.setTopWidget(nullptr);
    // The remaining strip needs no new geometry, because its place depends on the view's size and
    // its own hint, not on the other strip.
    updateViewportMargins();
    chrome.sync();
    // Comes last, as a slot may delete the view and nothing here may run after that.
    Q_EMIT(top ? q->headerChanged() : q->footerChanged());
}

// Stores the text, then creates, relabels or removes the view's own label, and emits the text
// signal at the end. The stored text is independent of the widget: replacing the label through
// setHeader() or setFooter() leaves it as it was.
void ListViewPrivate::setEdgeText(bool top, const QString &text)
{
    QString &stored = top ? headerText : footerText;
    if (stored == text)
        return;
    // Copied before the overwrite, because stored is a reference and nameAfterHeader() is given
    // the former text.
    const QString old = stored;
    stored = text;
    if (top)
        nameAfterHeader(old);
    const QPointer<QWidget> &slot = top ? header : footer;
    const bool &owns = top ? ownsHeader : ownsFooter;
    if (!text.isEmpty()) {
        // Only the view's own label is reused. A QLabel that the application set as header has its
        // flag false, so it is replaced and its text is not changed.
        auto *label = owns ? qobject_cast<QLabel *>(slot.data()) : nullptr;
        if (!label) {
            label = new QLabel(q);
            label->setObjectName(top ? QStringLiteral("veloraListViewHeader") : QStringLiteral("veloraListViewFooter"));
            label->setIndent(12);
            // Set before installing, because installEdgeWidget() sizes the margin from the label's
            // size hint.
            label->setText(text);
            if (!installEdgeWidget(top, label))
                return;
            (top ? ownsHeader : ownsFooter) = true;
        }
        label->setText(text);
        const QPointer<ListView> guard(q);
        // Gives the label its font and colour and measures the margins again, as the new text may
        // need another height.
        applyThemeStyle();
        if (!guard)
            return;
    } else if (owns && slot && !installEdgeWidget(top, nullptr)) {
        return;
    }
    Q_EMIT(top ? q->headerTextChanged() : q->footerTextChanged());
}

// Applies the theme from the inside out: fonts first, then the strips measured with them, then the
// bars and the pill that depend on the strips.
void ListViewPrivate::applyThemeStyle()
{
    // Emptied before the base applies the new style, so nothing kept from the former one is used
    // afterwards.
    rowSizes.clear();
    ItemViewPrivate::applyThemeStyle();
    const VeloraElement::Colors colors = q->themeColors();
    // The flag keeps the styling to labels made by setEdgeText(); a widget from the application
    // keeps its own look.
    if (auto *label = ownsHeader ? qobject_cast<QLabel *>(header.data()) : nullptr)
        styleEdgeLabel(label, Typography::FontRole::Subtitle, colors.textPrimary);
    if (auto *label = ownsFooter ? qobject_cast<QLabel *>(footer.data()) : nullptr)
        styleEdgeLabel(label, Typography::FontRole::Caption, colors.textSecondary);
    updateViewportMargins();
    layoutHeader();
    layoutFooter();
    // The header's height follows its font; the vertical bar starts below it.
    chrome.sync();
    if (usesMovingSelectedIndicator() && !refreshSelectedIndicatorGeometry(false))
        return;
    // The view and its viewport are separate widgets, and each needs its own repaint request.
    q->update();
    q->viewport()->update();
}

// Finds the inclusive range of rows in view by hit testing inward from both ends of the flow axis,
// then widens it. Without rows, or when no point hits one, the span comes back in its default
// state, with both ends negative.
detail::RowSpan ListViewPrivate::visibleRows() const
{
    detail::RowSpan span;
    const int count = rowCount();
    QWidget *viewport = q->viewport();
    if (count == 0 || !viewport)
        return span;
    const QRect area = viewport->rect();
    // Probe along the viewport's diagonal-free edges for the first and last rows that meet it.
    const auto rowAt = [this](const QPoint &p) {
        const QModelIndex index = q->QListView::indexAt(p);
        return index.isValid() ? index.row() : -1;
    };
    const bool vertical = topToBottom();
    const int length = vertical ? area.height() : area.width();
    const int across = vertical ? area.width() : area.height();
    const auto probe = [&](int along) {
        // Tries about eight points across the axis, since an item need not cover the full breadth:
        // at 400 px the step is 50. Below 8 px the division gives 0, and the minimum of 1 keeps
        // the loop moving.
        for (int a = 0; a < across; a += std::max(1, across / 8)) {
            const int row = rowAt(vertical ? QPoint(a, along) : QPoint(along, a));
            if (row >= 0)
                return row;
        }
        return -1;
    };
    // Advances pixel by pixel because the spacing between items hits no row; the first hit ends
    // the search.
    for (int along = 0; along < length && span.first < 0; ++along)
        span.first = probe(along);
    for (int along = length - 1; along >= 0 && span.last < 0; --along)
        span.last = probe(along);
    if (span.first < 0 || span.last < 0)
        return {};
    // In a left-to-right flow under a right-to-left layout the lower rows lie on the right, so a
    // probe that finds 7 and then 3 must become 3 to 7.
    if (span.first > span.last)
        std::swap(span.first, span.last);
    // Rows that peek in by a pixel or wrap into the same band.
    span.first = std::max(0, span.first - 1);
    // The clamps keep the widened span inside the model: with 10 rows, 4 to 9 becomes 3 to 9.
    span.last = std::min(count - 1, span.last + 1);
    // With wrapping or icons, the rows found at the two ends need not enclose all those in
    // between, so the whole model counts as visible.
    if (q->QListView::viewMode() == QListView::IconMode || q->isWrapping()) {
        span.first = 0;
        span.last = count - 1;
    }
    return span;
}

ListView::ListView(QWidget *parent)
    : QListView(parent)
    , d_ptr(std::make_unique<ListViewPrivate>(this))
{
    // The base calls the selection overrides while it sets up; they need the indicator's animation.
    const VeloraElement::Animation animation = themeAnimation();
    d_ptr->indicatorAnimation = new QVariantAnimation(this);
    d_ptr->indicatorAnimation->setDuration(animation.normal);
    d_ptr->indicatorAnimation->setEasingCurve(animation.decelerate);
    // The animation carries only a fraction of the way, 0 at the old row and 1 at the new one; the
    // geometry is derived from it elsewhere.
    d_ptr->indicatorAnimation->setStartValue(0.0);
    d_ptr->indicatorAnimation->setEndValue(1.0);
    connect(d_ptr->indicatorAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (d_ptr->setSelectedIndicatorProgress(value.toDouble()))
            d_ptr->repaintSelectedIndicator();
    });
    // Settles the progress at exactly 1, the value that stands for a pill at rest.
    connect(d_ptr->indicatorAnimation, &QVariantAnimation::finished, this, [this] {
        if (d_ptr->setSelectedIndicatorProgress(1.0))
            d_ptr->repaintSelectedIndicator();
    });

    setFrameStyle(0);
    // Hidden, Qt's bars still hold the scroll range and value; only their display is left to the
    // overlay bars.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_MouseTracking);
    setSpacing(2);

    d_ptr->defaultDelegate = new DefaultListItemDelegate(this, this);
    QListView::setItemDelegate(d_ptr->defaultDelegate);

    // Qualified, because this class's own setter takes another enum and goes through the chrome,
    // which is not installed yet.
    QAbstractItemView::setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        Q_EMIT itemClicked(index.row());
    });

    // The overscroll follows the flow's axis; the overlay bars follow the overscroll.
    const auto horizontal = [this] { return !d_ptr->topToBottom(); };
    scrolling::OverscrollController::Hooks hooks = d_ptr->overscrollHooks(horizontal);
    hooks.changed = [this, horizontal] {
        d_ptr->followOverscroll(horizontal());
        d_ptr->chrome.sync();
    };
    // Names the base's handler explicitly: a virtual call would land in ListView::wheelEvent(),
    // which hands the event straight back to the chrome.
    hooks.defaultWheel = [this](QWheelEvent *event) { QListView::wheelEvent(event); };
    detail::ItemViewScrollChrome::Options options;
    options.verticalBarName = QStringLiteral("veloraListViewScrollBar");
    options.horizontalBarName = QStringLiteral("veloraListViewHScrollBar");
    options.gaps.right = 2;
    options.gaps.horizontalBottom = 0;
    options.overscrollHooks = std::move(hooks);
    d_ptr->chrome.install(std::move(options));

    d_ptr->chrome.sync();
    // The first styling must wait until the chrome is installed, since applyThemeStyle() syncs it.
    onThemeUpdated();
}

// Cuts the connections while the private state still exists. The base destructors run after d_ptr
// is gone, so a signal or override that reached it then would use freed memory.
ListView::~ListView()
{
    d_ptr->destroying = true;
    // Children outlive the private state: nothing they emit while they go may reach it.
    d_ptr->edgeWidgets.forget(d_ptr->header.data());
    d_ptr->edgeWidgets.forget(d_ptr->footer.data());
    QAbstractScrollArea::verticalScrollBar()->disconnect(this);
    QAbstractScrollArea::horizontalScrollBar()->disconnect(this);
    for (QVariantAnimation *animation : findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly))
        animation->disconnect(this);
    d_ptr->indicatorAnimation->stop();
    d_ptr->clearMultiSelectedIndicatorState();
    d_ptr->disconnectSelectedIndicatorModel();
    for (auto &connection : d_ptr->dragModelConnections)
        disconnect(connection);
    // Detaching delegate and model here means that overrides called on the way still find d_ptr.
    // The base versions are named so that ListView::setModel() does not set the indicator up
    // again.
    QListView::setItemDelegate(nullptr);
    QListView::setModel(nullptr);
}

velora::collections::SelectionMode ListView::selectionMode() const { return d_ptr->chrome.selectionMode(); }

void ListView::setSelectionMode(velora::collections::SelectionMode mode)
{
    // The indicator is cleared only once the chrome has accepted the mode; otherwise the pills on
    // show stay untouched.
    if (!d_ptr->chrome.setSelectionMode(mode) || !d_ptr->clearSelectedIndicatorState())
        return;
    if (d_ptr->usesMovingSelectedIndicator()) {
        if (!d_ptr->updateSelectedIndicatorFromSelection(QModelIndex()))
            return;
    } else if (d_ptr->usesRevealSelectedIndicators() && selectionModel()) {
        // Nothing was selected or deselected by this call, so both difference lists are empty.
        d_ptr->syncMultiSelectedIndicators(QItemSelection(), QItemSelection());
    }
    Q_EMIT selectionModeChanged();
}

Typography::FontRole ListView::fontRole() const { return d_ptr->fontRole; }

void ListView::setFontRole(Typography::FontRole role)
{
    if (d_ptr->setFontRole(role))
        Q_EMIT fontRoleChanged();
}

bool ListView::viewportHovered() const { return d_ptr->viewportHovered; }
bool ListView::isViewportHovered() const { return d_ptr->viewportHovered; }
QListView::Flow ListView::flow() const { return QListView::flow(); }

void ListView::setFlow(QListView::Flow flow)
{
    // A cast or a script binding can deliver a number outside the enumeration, which must not
    // reach the base.
    if (!velora::detail::acceptEnumValue(
            flow, QListView::LeftToRight, QListView::TopToBottom, velora::logging::layoutCategory()))
        return;
    if (QListView::flow() == flow)
        return;
    // The overscroll offset belongs to the old axis. Left in place, it would shift the rows along
    // the new one, because the offset functions choose the axis by the flow.
    d_ptr->chrome.overscroll()->cancel();
    QListView::setFlow(flow);
    // Recorded at once, so the next doItemsLayout() sees no difference and does not announce the
    // same change again.
    d_ptr->appliedFlow = flow;
    if (flow == QListView::LeftToRight)
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (d_ptr->usesMovingSelectedIndicator() && !d_ptr->refreshSelectedIndicatorGeometry(true))
        return;
    d_ptr->chrome.sync();
    Q_EMIT flowChanged();
}

// Lays out first, then compares the flow in force with the one last followed up. They normally
// agree and the pass ends there. After a direct QListView::setFlow() they differ once, and the
// follow-up uses positions from the new layout.
void ListView::doItemsLayout()
{
    QListView::doItemsLayout();
    const QListView::Flow flow = QListView::flow();
    if (flow == d_ptr->appliedFlow)
        return;
    // QListView::setFlow() is not virtual: the flow it set meets this view's follow-up here. A layout
    // pass may run inside Qt's own code, which a slot deleting the view would pull out from under it:
    // the signal comes from the event loop.
    d_ptr->appliedFlow = flow;
    d_ptr->chrome.overscroll()->cancel();
    if (flow == QListView::LeftToRight)
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (d_ptr->usesMovingSelectedIndicator() && !d_ptr->refreshSelectedIndicatorGeometry(true))
        return;
    d_ptr->chrome.sync();
    // A queued call is dropped if the view is destroyed before the event loop delivers it.
    QMetaObject::invokeMethod(this, &ListView::flowChanged, Qt::QueuedConnection);
}

double ListView::selectedIndicatorProgress() const { return d_ptr->progress; }
ListView::IndicatorMotionDirection ListView::selectedIndicatorMotionDirection() const
{
    return d_ptr->motionDirection;
}
bool ListView::selectedIndicatorAnimationEnabled() const { return d_ptr->indicatorAnimationEnabled; }
bool ListView::isSelectedIndicatorAnimationEnabled() const { return d_ptr->indicatorAnimationEnabled; }

void ListView::setSelectedIndicatorAnimationEnabled(bool enabled)
{
    if (d_ptr->indicatorAnimationEnabled == enabled)
        return;
    d_ptr->indicatorAnimationEnabled = enabled;
    if (!enabled) {
        // Stopping leaves the progress where it was, say 0.4, with the pill between two rows;
        // setting it to 1 below puts the pill at its destination.
        d_ptr->indicatorAnimation->stop();
        d_ptr->clearMultiSelectedIndicatorState();
        if (!d_ptr->setSelectedIndicatorProgress(1.0))
            return;
        viewport()->update();
    }
    Q_EMIT selectedIndicatorAnimationEnabledChanged();
}

bool ListView::selectionIndicatorVisible() const { return d_ptr->indicatorVisible; }

void ListView::setSelectionIndicatorVisible(bool visible)
{
    if (d_ptr->indicatorVisible == visible)
        return;
    d_ptr->indicatorVisible = visible;
    // Before it shows again, the moving pill is placed afresh from the current selection. Hiding
    // it needs only the repaint.
    if (visible && d_ptr->usesMovingSelectedIndicator()
        && !d_ptr->updateSelectedIndicatorFromSelection(QModelIndex()))
        return;
    viewport()->update();
    Q_EMIT selectionIndicatorVisibleChanged();
}

bool ListView::borderVisible() const { return d_ptr->borderVisible; }
bool ListView::isBorderVisible() const { return d_ptr->borderVisible; }

void ListView::setBorderVisible(bool visible)
{
    if (d_ptr->setBorderVisible(visible))
        Q_EMIT borderVisibleChanged();
}

bool ListView::backgroundVisible() const { return d_ptr->backgroundVisible; }
bool ListView::isBackgroundVisible() const { return d_ptr->backgroundVisible; }

void ListView::setBackgroundVisible(bool visible)
{
    if (d_ptr->setBackgroundVisible(visible))
        Q_EMIT backgroundVisibleChanged();
}

QWidget *ListView::header() const { return d_ptr->header; }
void ListView::setHeader(QWidget *header) { d_ptr->installEdgeWidget(true, header); }
QWidget *ListView::footer() const { return d_ptr->footer; }
void ListView::setFooter(QWidget *footer) { d_ptr->installEdgeWidget(false, footer); }
QString ListView::headerText() const { return d_ptr->headerText; }
void ListView::setHeaderText(const QString &text) { d_ptr->setEdgeText(true, text); }
QString ListView::footerText() const { return d_ptr->footerText; }
void ListView::setFooterText(const QString &text) { d_ptr->setEdgeText(false, text); }
QString ListView::placeholderText() const { return d_ptr->placeholderText; }

void ListView::setPlaceholderText(const QString &text)
{
    if (d_ptr->setPlaceholderText(text))
        Q_EMIT placeholderTextChanged();
}

bool ListView::canReorderItems() const { return d_ptr->canReorder; }

void ListView::setCanReorderItems(bool enabled)
{
    if (d_ptr->canReorder == enabled)
        return;
    d_ptr->canReorder = enabled;
    Q_EMIT canReorderItemsChanged();
}

bool ListView::isScrollChainingEnabled() const { return d_ptr->chrome.isScrollChainingEnabled(); }

void ListView::setScrollChainingEnabled(bool enabled)
{
    if (d_ptr->chrome.setScrollChainingEnabled(enabled))
        Q_EMIT scrollChainingEnabledChanged();
}

scrolling::ScrollBar *ListView::verticalVeloraScrollBar() const { return d_ptr->chrome.verticalBar(); }
scrolling::ScrollBar *ListView::horizontalVeloraScrollBar() const { return d_ptr->chrome.horizontalBar(); }
void ListView::refreshVeloraScrollChrome() { d_ptr->chrome.sync(); }

void ListView::onThemeUpdated()
{
    // The theme manager may call in while the view is still being built.
    if (d_ptr)
        d_ptr->applyThemeStyle();
}

void ListView::setModel(QAbstractItemModel *model)
{
    // A drag refers to rows of the old model, so it has to end before that model is replaced.
    if (!d_ptr->cancelDrag())
        return;
    d_ptr->disconnectSelectedIndicatorModel();
    if (!d_ptr->clearSelectedIndicatorState())
        return;
    const QPointer<ListView> guard(this);
    // The base creates a new selection model and installs it through the virtual
    // setSelectionModel(), so the override below runs inside this call. Slots may run too, hence
    // the guard.
    QListView::setModel(model);
    if (!guard)
        return;
    d_ptr->connectSelectedIndicatorModel(model);
    d_ptr->connectDragModel(model);
    if (d_ptr->usesMovingSelectedIndicator())
        d_ptr->updateSelectedIndicatorFromSelection(QModelIndex());
}

void ListView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    // The check comes first, so a refused selection model leaves the indicator's state as it is.
    if (!detail::acceptsSelectionModel(this, selectionModel) || !d_ptr->clearSelectedIndicatorState())
        return;
    const QPointer<ListView> guard(this);
    QListView::setSelectionModel(selectionModel);
    if (guard && d_ptr->usesMovingSelectedIndicator())
        d_ptr->updateSelectedIndicatorFromSelection(QModelIndex());
}

void ListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListView::selectionChanged(selected, deselected);
    if (d_ptr->usesMovingSelectedIndicator())
        d_ptr->updateSelectedIndicatorFromSelection(QModelIndex());
    else
        d_ptr->syncMultiSelectedIndicators(selected, deselected);
}

void ListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // Hands on the index that was current before, which selectionChanged() does not have.
    if (d_ptr->usesMovingSelectedIndicator())
        d_ptr->updateSelectedIndicatorFromSelection(previous);
}

int ListView::horizontalOffset() const
{
    const int base = QListView::horizontalOffset();
    return d_ptr->topToBottom() ? base : base - d_ptr->overscrollOffset();
}

// Subtracting the overscroll moves the rows with the pull: at the top, a base of 0 and an
// overscroll of 30 give -30, which draws the first row 30 px lower. Only the flow's axis is
// shifted; horizontalOffset() does the same for the other flow.
int ListView::verticalOffset() const
{
    const int base = QListView::verticalOffset();
    return QListView::flow() == QListView::TopToBottom ? base - d_ptr->overscrollOffset() : base;
}

// The chrome sees every wheel event first; the base's handling is reached through the defaultWheel
// hook set in the constructor.
void ListView::wheelEvent(QWheelEvent *event)
{
    d_ptr->chrome.handleWheel(event);
}

void ListView::enterEvent(QEnterEvent *event)
{
    const QPointer<ListView> guard(this);
    if (d_ptr->setViewportHovered(true))
        Q_EMIT viewportHoveredChanged();
    if (guard)
        QListView::enterEvent(event);
}

void ListView::leaveEvent(QEvent *event)
{
    const QPointer<ListView> guard(this);
    if (d_ptr->setViewportHovered(false))
        Q_EMIT viewportHoveredChanged();
    if (!guard)
        return;
    // -1 stands for no row, and paintEvent() then leaves out the pressed feedback.
    if (d_ptr->pressed.isHeld())
        d_ptr->updatePressedHoverRow(-1);
    QListView::leaveEvent(event);
}

void ListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    d_ptr->chrome.sync();
    // The strips follow the view's width and height. The margins are not measured again, as they
    // depend on size hints alone.
    d_ptr->layoutHeader();
    d_ptr->layoutFooter();
    if (d_ptr->usesMovingSelectedIndicator())
        d_ptr->refreshSelectedIndicatorGeometry(false);
    else
        viewport()->update();
}

void ListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Size hints may have changed while the view was hidden, so margins, bars and strips are
    // brought up to date before scrolling to the current row.
    d_ptr->updateViewportMargins();
    d_ptr->chrome.sync();
    d_ptr->layoutHeader();
    d_ptr->layoutFooter();
    if (currentIndex().isValid())
        scrollTo(currentIndex(), QAbstractItemView::EnsureVisible);
    if (d_ptr->usesMovingSelectedIndicator()) {
        if (!d_ptr->updateSelectedIndicatorFromSelection(QModelIndex())
            || !d_ptr->refreshSelectedIndicatorGeometry(true))
            return;
    } else if (d_ptr->usesRevealSelectedIndicators()) {
        d_ptr->syncMultiSelectedIndicators(QItemSelection(), QItemSelection());
    }
    // Runs once control returns to the event loop, so layout work finished after this event is
    // taken into account. With the view as context, the call lapses if the view is deleted first.
    QTimer::singleShot(0, this, [this] {
        d_ptr->chrome.sync();
        if (d_ptr->usesMovingSelectedIndicator())
            d_ptr->refreshSelectedIndicatorGeometry(true);
        else
            viewport()->update();
    });
}

// Moves the viewport's pixels and keeps indicatorShown covering every place where the pill may now
// be painted: its old place and the places shifted by dx and by -dx, which holds for both reading
// directions. A pill at y 100 to 119 scrolled by dy -30 leaves y 70 to 119 noted.
void ListView::scrollContentsBy(int dx, int dy)
{
    if (state() == QAbstractItemView::DragSelectingState || state() == QAbstractItemView::DraggingState) {
        // The base also moves the rubber band or the dragged items.
        QListView::scrollContentsBy(dx, dy);
    } else {
        // The base, given no step, still cancels a pending auto-scroll; the pixels then move beside the
        // overlay bars, which would otherwise make Qt repaint the whole viewport.
        QListView::scrollContentsBy(0, 0);
        // Right-to-left layouts move the contents the other way. Negating in 64 bits and
        // saturating avoids overflow for the smallest int, which becomes 2147483647.
        const int sx = isRightToLeft() ? velora::detail::saturatedInt(-qint64(dx)) : dx;
        detail::scrollViewport(viewport(), sx, dy,
            { d_ptr->chrome.verticalBar(), d_ptr->chrome.horizontalBar() }, true);
    }
    // The moved pixels carry rows, their pills and feedback along; only the fixed frame corners and a
    // change of the indicator's state need painting.
    d_ptr->repaintScrolledCorners(dx, dy);
    // The pill moved with the pixels, or stayed where a band kept its pixels. A step across the whole
    // viewport repaints all of it, and the paint notes where the pill lands.
    if (const QRect shown = d_ptr->indicatorShown;
        !shown.isEmpty() && !detail::scrollsAcrossViewport(viewport(), dx, dy))
        d_ptr->indicatorShown = shown | shown.translated(dx, dy) | shown.translated(-dx, dy);
    if (d_ptr->usesMovingSelectedIndicator())
        d_ptr->followScrolledIndicator();
}

// Paints in layers: surface and placeholder, the base's rows, pressed feedback, then the pill or
// the drag's drop line and pixmap, the focus mark, and the frame on top of everything.
void ListView::paintEvent(QPaintEvent *event)
{
    QWidget *vp = viewport();
    const QRect area = vp->rect();
    {
        // Scoped so that it ends before the base opens its own painter; a widget takes only one
        // active painter at a time.
        QPainter painter(vp);
        d_ptr->paintSurface(painter, event->region(), area);
        if (!model() || model()->rowCount() == 0)
            d_ptr->paintPlaceholder(painter, area);
    }

    // Raised only while the base paints the rows and lowered straight after, so the layers painted
    // next find it off.
    d_ptr->applyDragOffsets = !d_ptr->dragOffsets.isEmpty();
    QListView::paintEvent(event);
    d_ptr->applyDragOffsets = false;

    QPainter painter(vp);
    painter.setRenderHint(QPainter::Antialiasing);
    if (d_ptr->pressed.isHeld() && d_ptr->pressedHoverRow >= 0)
        d_ptr->paintPressedHoverFeedback(painter);
    if (!d_ptr->dragActive) {
        d_ptr->paintSelectedIndicator(painter);
    } else {
        if (d_ptr->dropRow >= 0)
            d_ptr->paintDropLine(painter);
        if (!d_ptr->dragPixmap.isNull()) {
            painter.save();
            painter.setOpacity(0.85);
            // The pixmap's height is in device pixels: 80 at a ratio of 2 is 40 in view units, so
            // half is 20. With the drag at y 100 the pixmap starts at y 80, centred on the
            // pointer.
            const int half
                = detail::roundHalfAway(d_ptr->dragPixmap.height() / d_ptr->dragPixmap.devicePixelRatio())
                / 2;
            painter.drawPixmap(QPoint(0, d_ptr->dragPosition.y() - half), d_ptr->dragPixmap);
            painter.restore();
        }
    }
    d_ptr->paintCurrentItemFocus(painter);
    d_ptr->paintFrame(painter, event->region(), area);
}

} // namespace velora::collections
