#include "collections/StackView.h"
#include "collections/StackView_p.h"

#include "core/EnumMember_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/Logging.h"

#include <QtCore/QParallelAnimationGroup>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velora::collections {

using Status = StackView::StackViewItemStatus;

// ---- detail ----------------------------------------------------------------------------------------

QRect detail::scaledTransitionRect(const QRect &rect, double factor)
{
    const int width = int(std::lround(rect.width() * factor));
    const int height = int(std::lround(rect.height() * factor));
    QRect scaled(0, 0, width, height);
    scaled.moveCenter(rect.center());
    return scaled;
}

bool detail::wouldCreateParentCycle(const QWidget *container, const QWidget *widget)
{
    for (const QWidget *ancestor = container; ancestor; ancestor = ancestor->parentWidget()) {
        if (ancestor == widget)
            return true;
    }
    return false;
}

// ---- OperationGuard --------------------------------------------------------------------------------

StackViewPrivate::OperationGuard::OperationGuard(StackView *view)
    : m_view(view)
{
    if (view && !view->d->inOperation) {
        view->d->inOperation = true;
        m_ownsFlag = true;
    }
}

StackViewPrivate::OperationGuard::~OperationGuard()
{
    release();
}

void StackViewPrivate::OperationGuard::release()
{
    if (m_view && m_ownsFlag)
        m_view->d->inOperation = false;
    m_view = nullptr;
    m_ownsFlag = false;
}

// ---- Private ---------------------------------------------------------------------------------------

StackViewPrivate::StackViewPrivate(StackView *view)
    : q(view)
{ }

StackViewPrivate::Remembered StackViewPrivate::remember() const
{
    return { QPointer<StackView>(q), top(), entries.isEmpty() ? nullptr : entries.constFirst().widget.data(),
        int(entries.size()) };
}

void StackViewPrivate::emitChangesSince(const Remembered &before)
{
    if (!before.view)
        return;
    emitDepthIfChanged(before.oldDepth);
    if (!before.view)
        return;
    emitInitialIfChanged(before.oldInitial);
    if (!before.view)
        return;
    emitCurrentIfChanged(before.oldCurrent);
}

bool StackViewPrivate::canStartOperation() const
{
    return !busy && !inOperation && !finishing;
}

detail::StackEntry StackViewPrivate::makeEntry(
    QWidget *widget, QWidget *previousParent, WidgetOwnership ownership, Status status)
{
    detail::StackEntry entry;
    entry.widget = widget;
    entry.widgetKey = widget;
    entry.previousParent = previousParent;
    entry.ownership = ownership;
    entry.status = status;
    StackView *view = q;
    entry.destroyedConnection = QObject::connect(
        widget, &QObject::destroyed, view, [view](QObject *object) { view->d->onItemDestroyed(object); });
    return entry;
}

void StackViewPrivate::prepareItem(QWidget *widget)
{
    if (!widget)
        return;
    QPointer<StackView> view(q);
    QPointer<QWidget> guarded(widget);
    if (!isPage(widget)) {
        internalChange = true;
        q->QStackedWidget::addWidget(widget);
        if (!view)
            return;
        internalChange = false;
    }
    if (guarded)
        guarded->setGeometry(itemRect());
    if (view && guarded)
        guarded->hide();
}

void StackViewPrivate::layoutStackItems()
{
    const QRect rect = itemRect();
    const QPointer<QWidget> current = top();
    QList<QPointer<QWidget>> items;
    items.reserve(entries.size());
    for (const detail::StackEntry &entry : std::as_const(entries))
        items.append(entry.widget);
    QPointer<StackView> view(q);
    for (const QPointer<QWidget> &item : std::as_const(items)) {
        if (!item)
            continue;
        // While a transition runs it owns the geometry of every item but the incoming one.
        if (busy && item != current)
            continue;
        item->setGeometry(rect);
        if (!view)
            return;
        if (item)
            item->setVisible(item == current);
        if (!view)
            return;
    }
}

void StackViewPrivate::cleanupPendingRemoval(const detail::PendingRemoval &removal, bool immediate)
{
    QObject::disconnect(removal.destroyedConnection);
    QPointer<StackView> view(q);
    QPointer<QWidget> widget = removal.widget;
    if (widget && isPage(widget)) {
        internalChange = true;
        q->QStackedWidget::removeWidget(widget);
        if (!view)
            return;
        internalChange = false;
    }
    if (!view || !widget)
        return;
    widget->hide();
    switch (removal.ownership) {
    case WidgetOwnership::Owned:
        if (immediate)
            delete widget.data();
        else
            widget->deleteLater();
        break;
    case WidgetOwnership::Reparented:
        widget->setParent(removal.previousParent ? removal.previousParent.data() : nullptr);
        break;
    case WidgetOwnership::Borrowed:
    default:
        widget->setParent(nullptr);
        break;
    }
}

void StackViewPrivate::cleanupAll(bool immediate)
{
    const QList<detail::StackEntry> moved = std::exchange(entries, {});
    QPointer<StackView> view(q);
    for (const detail::StackEntry &entry : moved) {
        cleanupPendingRemoval(detail::PendingRemoval::from(entry), immediate);
        if (!view)
            return;
    }
}

QRect StackViewPrivate::itemRect() const
{
    return QRect(0, 0, q->width(), q->height());
}

void StackViewPrivate::setItemStatus(QWidget *widget, Status status)
{
    if (!widget)
        return;
    const int index = stackIndexOf(widget);
    if (index < 0) {
        Q_EMIT q->itemStatusChanged(widget, status);
        return;
    }
    if (entries[index].status == status)
        return;
    entries[index].status = status;
    Q_EMIT q->itemStatusChanged(widget, status);
}

void StackViewPrivate::emitItemStatus(QWidget *widget, Status status)
{
    if (widget)
        Q_EMIT q->itemStatusChanged(widget, status);
}

void StackViewPrivate::emitDepthIfChanged(int oldDepth)
{
    const int depth = int(entries.size());
    if (depth != oldDepth)
        Q_EMIT q->depthChanged(depth);
}

void StackViewPrivate::emitCurrentIfChanged(QWidget *oldCurrent)
{
    QWidget *current = top();
    if (current != oldCurrent)
        Q_EMIT q->currentItemChanged(current);
}

void StackViewPrivate::emitInitialIfChanged(QWidget *oldInitial)
{
    QWidget *initial = q->initialItem();
    if (initial != oldInitial)
        Q_EMIT q->initialItemChanged(initial);
}

void StackViewPrivate::setBusy(bool value)
{
    if (busy == value)
        return;
    busy = value;
    Q_EMIT q->busyChanged(value);
}

int StackViewPrivate::stackIndexOf(const QWidget *widget) const
{
    if (!widget)
        return -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).widget == widget)
            return i;
    }
    return -1;
}

bool StackViewPrivate::isPage(const QWidget *widget) const
{
    return widget && q->QStackedWidget::indexOf(widget) >= 0;
}

void StackViewPrivate::setBaseCurrent(QWidget *widget)
{
    QPointer<StackView> view(q);
    internalChange = true;
    q->QStackedWidget::setCurrentWidget(widget);
    if (view)
        internalChange = false;
}

QWidget *StackViewPrivate::top() const
{
    return entries.isEmpty() ? nullptr : entries.constLast().widget.data();
}

bool StackViewPrivate::refusesAsItem(QWidget *widget) const
{
    return !widget || stackIndexOf(widget) >= 0 || detail::wouldCreateParentCycle(q, widget);
}

// ---- StackView -------------------------------------------------------------------------------------

StackView::StackView(QWidget *parent)
    : QStackedWidget(parent)
    , d(std::make_unique<StackViewPrivate>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The pages cover the stack: its keyboard focus shows above them.
    new velora::detail::KeyboardFocusFrame(this, this);
    d->transitionDuration = themeAnimation().normal;
    d->currentChangedConnection = connect(
        this, &QStackedWidget::currentChanged, this, [this](int index) { d->onCurrentChanged(index); });
    d->widgetRemovedConnection = connect(this, &QStackedWidget::widgetRemoved, this, [this](int) {
        if (!d->internalChange && !d->destroying)
            d->pruneRemovedWidgets();
    });
}

StackView::~StackView()
{
    d->destroying = true;
    if (d->transitionGroup) {
        d->stopTransitionGroup();
        // Items that outlive the view must not keep its half-faded effects.
        d->clearGraphicsOpacity(d->transitionFromItem, d->fromOpacityEffect);
        d->clearGraphicsOpacity(d->transitionToItem, d->toOpacityEffect);
    }
    const QList<detail::PendingRemoval> removals = std::exchange(d->pendingRemovals, {});
    for (const detail::PendingRemoval &removal : removals)
        d->cleanupPendingRemoval(removal, true);
    d->cleanupAll(true);
    // The base removes the remaining pages after d is gone; its signals must not reach it.
    disconnect(d->currentChangedConnection);
    disconnect(d->widgetRemovedConnection);
}

int StackView::depth() const
{
    return int(d->entries.size());
}

bool StackView::canPop() const
{
    return depth() > 1;
}

QWidget *StackView::currentItem() const
{
    return d->top();
}

QWidget *StackView::initialItem() const
{
    return d->entries.isEmpty() ? nullptr : d->entries.constFirst().widget.data();
}

QWidget *StackView::itemAt(int index) const
{
    if (index < 0 || index >= d->entries.size())
        return nullptr;
    return d->entries.at(index).widget.data();
}

int StackView::indexOf(QWidget *item) const
{
    return d->stackIndexOf(item);
}

bool StackView::contains(QWidget *item) const
{
    return indexOf(item) != -1;
}

StackView::StackViewItemStatus StackView::itemStatus(QWidget *item) const
{
    const int index = d->stackIndexOf(item);
    return index < 0 ? StackViewItemStatus::Inactive : d->entries.at(index).status;
}

bool StackView::busy() const
{
    return d->busy;
}

Qt::Orientation StackView::orientation() const
{
    return d->orientation;
}

void StackView::setOrientation(Qt::Orientation orientation)
{
    if (!velora::detail::acceptEnumValue(
            orientation, Qt::Horizontal, Qt::Vertical, velora::logging::layoutCategory()))
        return;
    if (d->orientation == orientation)
        return;
    d->orientation = orientation;
    Q_EMIT orientationChanged(orientation);
}

bool StackView::transitionAnimationEnabled() const
{
    return d->transitionAnimationEnabled;
}

int StackView::transitionDuration() const
{
    return d->transitionDuration;
}

void StackView::setTransitionDuration(int durationMs)
{
    durationMs = std::max(durationMs, 0);
    if (d->transitionDuration == durationMs)
        return;
    d->transitionDuration = durationMs;
    Q_EMIT transitionDurationChanged(durationMs);
}

StackView::StackViewTransitionType StackView::transitionType() const
{
    return d->transitionType;
}

void StackView::setTransitionType(StackViewTransitionType type)
{
    if (!velora::detail::acceptEnumValue(type, velora::logging::layoutCategory()))
        return;
    if (d->transitionType == type)
        return;
    d->transitionType = type;
    Q_EMIT transitionTypeChanged(type);
}

WidgetOwnership StackView::defaultItemOwnership() const
{
    return d->defaultItemOwnership;
}

void StackView::setDefaultItemOwnership(WidgetOwnership ownership)
{
    if (!velora::detail::acceptEnumValue(ownership, velora::logging::layoutCategory()))
        return;
    if (d->defaultItemOwnership == ownership)
        return;
    d->defaultItemOwnership = ownership;
    Q_EMIT defaultItemOwnershipChanged(ownership);
}

QSize StackView::sizeHint() const
{
    QSize hint = QStackedWidget::sizeHint();
    if (QWidget *current = currentItem())
        hint = hint.expandedTo(current->sizeHint());
    if (hint.width() <= 0 || hint.height() <= 0)
        return QSize(360, 240);
    return hint;
}

QSize StackView::minimumSizeHint() const
{
    QSize hint = QStackedWidget::minimumSizeHint();
    if (QWidget *current = currentItem())
        hint = hint.expandedTo(current->minimumSizeHint());
    if (hint.width() <= 0 || hint.height() <= 0)
        return QSize(120, 80);
    return hint;
}

void StackView::onThemeUpdated()
{
    update();
}

void StackView::keyPressEvent(QKeyEvent *event)
{
    const bool back = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Back
        || (event->key() == Qt::Key_Left && event->modifiers().testFlag(Qt::AltModifier));
    if (!back) {
        QStackedWidget::keyPressEvent(event);
        return;
    }
    if (d->busy) {
        event->accept();
        return;
    }
    if (depth() < 2) {
        QStackedWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    goBack();
}

void StackView::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    d->layoutStackItems();
}

} // namespace velora::collections

#include "moc_StackView.cpp"
