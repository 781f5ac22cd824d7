#include "spatial/SpatialView.h"

#include "core/MotionPolicy.h"
#include "core/ParentLoop_p.h"
#include "dialogs_flyouts/Popup_p.h"
#include "layout/Card.h"
#include "scrolling/ScrollView.h"
#include "spatial/SpatialCanvas_p.h"
#include "spatial/SpatialSurfaceProxy_p.h"
#include "spatial/SpatialView_p.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtOpenGLWidgets/QOpenGLWidget>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velora::spatial {

namespace {

constexpr int kGrabRetryMs = 16;

bool embedsBadly(const QWidget *widget)
{
    return widget->testAttribute(Qt::WA_NativeWindow) || widget->testAttribute(Qt::WA_PaintOnScreen)
        || qobject_cast<const QOpenGLWidget *>(widget);
}

// Calls onThemeUpdated() on the widget and every element below it, parents first.
void refreshContentTheme(QWidget *widget)
{
    const QPointer<QWidget> guard(widget);
    if (auto *element = dynamic_cast<VeloraElement *>(widget))
        element->onThemeUpdated();
    if (guard)
        dialogs_flyouts::detail::refreshElementDescendants(guard);
}

void deleteProxy(SpatialSurfaceProxy *proxy)
{
    proxy->liftChanged = nullptr;
    if (QGraphicsScene *scene = proxy->scene())
        scene->removeItem(proxy);
    // Deleting a proxy deletes its widget: take the widget back first.
    proxy->setWidget(nullptr);
    delete proxy;
}

// The widgets of @p root's subtree that take focus, in focus chain order; a subtree's part of the
// chain stays in one piece when it is reparented.
QList<QWidget *> focusStops(QWidget *root)
{
    QList<QWidget *> stops;
    if (root->focusPolicy() != Qt::NoFocus)
        stops << root;
    for (QWidget *w = root->nextInFocusChain(); w != root && root->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus)
            stops << w;
    }
    return stops;
}

} // namespace

SpatialViewPrivate::SpatialViewPrivate(SpatialView *owner)
    : view(owner)
    , innerWidgets(owner, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        innerWidgetDeparted(widget, departure);
    })
    , hosted(owner, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        widgetDeparted(widget, departure);
    })
{
    hosted.setHoldTest([this](const QWidget *widget) { return holds(widget); });
    innerWidgets.setHoldTest([this](const QWidget *widget) {
        const QWidget *parent = widget->parentWidget();
        if (flatCard.is(widget))
            return flatScroll && parent == flatScroll->viewport();
        return parent == view;
    });
}

void SpatialViewPrivate::innerWidgetDeparted(
    QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // A deleted widget is only an address; what it carries is still whole here and leaves with it.
    const bool alive = departure == velora::detail::HostedWidgets::Departure::Moved;
    if (view->focusProxy() == widget)
        view->setFocusProxy(nullptr);
    if (canvas.is(widget)) {
        if (alive) {
            // A canvas that lives on elsewhere no longer calls into this view.
            canvas->pointerMoved = nullptr;
            canvas->resized = nullptr;
            canvas->exitRequested = nullptr;
            canvas->tabbedIn = nullptr;
            QObject::disconnect(canvas->viewport(), nullptr, view, nullptr);
        }
        canvas = nullptr;
        // The scene goes with its canvas; the hosted widgets come out of it onto the flat page, the
        // one presentation left.
        scene = nullptr;
        canvasLeaving = !alive;
        view->setSpatialEnabled(false);
        canvasLeaving = false;
        return;
    }
    if (flatScroll.is(widget)) {
        flatScroll = nullptr;
        dropFlatCard(true);
    } else if (flatCard.is(widget)) {
        dropFlatCard(alive);
    }
}

void SpatialViewPrivate::dropFlatCard(bool alive)
{
    QWidget *card = flatCard;
    if (!card)
        return;
    innerWidgets.forget(card);
    flatCard = nullptr;
    flatLayout = nullptr;
    if (!alive)
        return; // the hosted widgets on it announce their own deletion
    const QList<SpatialItem *> snapshot = items;
    for (SpatialItem *item : snapshot) {
        QWidget *widget = item->d_ptr->widget;
        if (widget && widget->parentWidget() == card) {
            hosted.forget(widget);
            widgetMoved(item, widget);
        }
    }
}

void SpatialViewPrivate::showPage()
{
    QWidget *page = spatialEnabled ? static_cast<QWidget *>(canvas) : flatScroll;
    if (page)
        stack->setCurrentWidget(page);
    view->setFocusProxy(page);
}

bool SpatialViewPrivate::holds(const QWidget *widget) const
{
    // Without its flat page the view keeps a flat widget hidden in itself.
    if (QWidget *parent = widget->parentWidget())
        return parent == flatCard || (parent == view && !flatCard);
    // Embedded, the widget is a window of its own whose proxy sits in the scene. Qt leaves the proxy
    // holding a widget that another parent took, so the parent tells.
    const QGraphicsProxyWidget *proxy = widget->graphicsProxyWidget();
    return proxy && proxy->scene() == scene;
}

bool SpatialViewPrivate::gateOpen() const
{
    return view->effectiveTheme() != Theme::HighContrast
        && MotionPolicy::instance().shouldAnimate(true, MotionPolicy::Continuous);
}

bool SpatialViewPrivate::refuses(QWidget *widget) const
{
    if (velora::detail::closesParentLoop(view, widget) || view->isAncestorOf(widget)
        || widget->graphicsProxyWidget() || embedsBadly(widget))
        return true;
    const QList<QWidget *> descendants = widget->findChildren<QWidget *>();
    for (const QWidget *descendant : descendants) {
        if (embedsBadly(descendant))
            return true;
    }
    return false;
}

SpatialItem *SpatialViewPrivate::itemFor(const QObject *widget) const
{
    for (SpatialItem *item : items) {
        if (item->d_ptr->widgetIdentity == widget)
            return item;
    }
    return nullptr;
}

bool SpatialViewPrivate::sceneGrabbed() const
{
    return scene && scene->mouseGrabberItem();
}

bool SpatialViewPrivate::insertFlat(QWidget *widget)
{
    if (!flatLayout) {
        widget->setParent(view);
        return false;
    }
    // Before the trailing stretch.
    const int index = flatLayout->count() - 1;
    flatLayout->insertWidget(index, widget, 0, Qt::AlignHCenter);
    // A widget joining the page joins the end of its window's focus chain, after every control that
    // follows the view: Tab takes the page in its layout order instead, right after the page itself.
    QWidget *previous = flatScroll;
    for (int i = index - 1; i >= 0 && previous == flatScroll; --i) {
        if (QWidget *sibling = flatLayout->itemAt(i)->widget()) {
            if (const QList<QWidget *> stops = focusStops(sibling); !stops.isEmpty())
                previous = stops.last();
        }
    }
    for (QWidget *stop : focusStops(widget)) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
    return true;
}

void SpatialViewPrivate::embed(SpatialItem *item)
{
    QWidget *widget = item->d_ptr->widget;
    if (!widget)
        return;
    const velora::detail::HostedWidgets::InternalMove move(hosted);
    if (flatLayout)
        flatLayout->removeWidget(widget);
    widget->setParent(nullptr);

    auto *proxy = new SpatialSurfaceProxy;
    item->d_ptr->proxy = proxy;
    scene->addItem(proxy);
    proxy->setWidget(widget);
    // An embedded widget is a window and fills its background from its palette, which would otherwise be
    // the application's rather than the view's theme; through the proxy it takes the canvas colour.
    proxy->setPalette(view->palette());
    proxy->liftChanged = [this] { view->updateProjection(); };
    proxy->setPos(0, 0);
    proxy->setCacheMode(cacheEnabled ? QGraphicsItem::ItemCoordinateCache : QGraphicsItem::NoCache);
    widget->setVisible(item->d_ptr->visible);
    applyHostedTheme(item);
}

void SpatialViewPrivate::applyHostedTheme(SpatialItem *item)
{
    QWidget *widget = item->d_ptr->widget;
    if (!widget)
        return;
    if (item->d_ptr->managesTheme) {
        applyingThemeOverride = true;
        widget->setProperty(kThemeOverrideProperty, int(view->effectiveTheme()));
        applyingThemeOverride = false;
    }
    refreshContentTheme(widget);
}

void SpatialViewPrivate::emitCountNow()
{
    countChangeQueued = false;
    Q_EMIT view->itemCountChanged(int(items.size()));
}

void SpatialViewPrivate::widgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    SpatialItem *item = itemFor(widget);
    if (!item)
        return;
    if (departure == velora::detail::HostedWidgets::Departure::Destroyed)
        widgetDestroyed(item);
    else
        widgetMoved(item, static_cast<QWidget *>(widget));
}

void SpatialViewPrivate::widgetMoved(SpatialItem *item, QWidget *widget)
{
    if (tearingDown || !items.removeOne(item))
        return;
    SpatialItemPrivate *data = item->d_ptr.get();
    widget->removeEventFilter(view);
    data->view = nullptr;
    data->widget = nullptr;
    data->widgetIdentity = nullptr;
    // Qt's proxy keeps a widget another parent took, and keeps it off the screen there: it lets go
    // of it only through setWidget(nullptr).
    if (data->proxy) {
        deleteProxy(data->proxy);
        data->proxy = nullptr;
    }
    // What the view wrote into the widget goes, as when it is taken; the theme is its new owner's.
    if (data->managesTheme) {
        widget->setProperty(kThemeOverrideProperty, QVariant());
        refreshContentTheme(widget);
    }
    // Inside the call that moved it: the item goes on the next turn, as for a deleted widget.
    item->deleteLater();
    emitCountNow();
}

void SpatialViewPrivate::widgetDestroyed(SpatialItem *item)
{
    if (tearingDown || !items.removeOne(item))
        return;
    SpatialItemPrivate *data = item->d_ptr.get();
    if (QWidget *widget = data->widget)
        widget->removeEventFilter(view);
    data->view = nullptr;
    data->widget = nullptr;
    data->widgetIdentity = nullptr;
    // The proxy deletes itself with its embedded widget; it must not call back into the view meanwhile.
    if (data->proxy)
        data->proxy->liftChanged = nullptr;
    item->deleteLater();
    if (!countChangeQueued) {
        countChangeQueued = true;
        QTimer::singleShot(0, view, [this] {
            if (countChangeQueued)
                emitCountNow();
        });
    }
}

void SpatialViewPrivate::keyboardExit()
{
    view->setSpatialEnabled(false);
    const QList<SpatialItem *> snapshot = items;
    for (SpatialItem *item : snapshot) {
        QWidget *widget = item->d_ptr->widget;
        if (!widget)
            continue;
        QList<QWidget *> candidates { widget };
        candidates += widget->findChildren<QWidget *>();
        for (QWidget *candidate : candidates) {
            if (candidate->isEnabled() && candidate->isVisible() && candidate->focusPolicy() != Qt::NoFocus) {
                candidate->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
}

bool SpatialViewPrivate::hasFocusCandidate() const
{
    // What the keyboard exit looks for, as far as it can be told before the widgets are on the flat page.
    for (const SpatialItem *item : items) {
        QWidget *widget = item->d_ptr->widget;
        if (!widget || !item->d_ptr->visible)
            continue;
        QList<QWidget *> candidates { widget };
        candidates += widget->findChildren<QWidget *>();
        for (const QWidget *candidate : std::as_const(candidates)) {
            if (candidate->isEnabled() && candidate->focusPolicy() != Qt::NoFocus
                && (candidate == widget || candidate->isVisibleTo(widget)))
                return true;
        }
    }
    return false;
}

void SpatialViewPrivate::tabbedIn(bool next)
{
    // The canvas is a stop of its own only while nothing hosted takes the focus. Otherwise the keyboard
    // goes on into the hosted widgets, as Tab on the canvas would take it, and Shift+Tab arriving from
    // after the view takes the last of them: the stops of the flat page are then met in one order by Tab
    // and in exactly the reverse one by Shift+Tab. On the next turn, so that the focus the canvas just
    // took is settled and announced before it moves on.
    if (!hasFocusCandidate())
        return;
    QTimer::singleShot(0, view, [this, next] {
        if (!spatialEnabled || !canvas || !canvas->hasFocus())
            return;
        if (next) {
            keyboardExit();
            return;
        }
        // Hiding the focused canvas would hand the focus on to the first stop after it, which a screen
        // reader would announce on the way to the last.
        canvas->clearFocus();
        view->setSpatialEnabled(false);
        // The flat page's stops follow the page in the focus chain (see insertFlat()); the last of them
        // is where Shift+Tab from after the view lands.
        QWidget *last = nullptr;
        QWidget *page = flatScroll;
        for (QWidget *w = page ? page->nextInFocusChain() : nullptr; w && w != page && flatCard;
             w = w->nextInFocusChain()) {
            if (flatCard->isAncestorOf(w) && w->isEnabled() && w->isVisible() && !w->focusProxy()
                && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                last = w;
        }
        if (last)
            last->setFocus(Qt::BacktabFocusReason);
    });
}

SpatialView::SpatialView(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<SpatialViewPrivate>(this))
{
    d_ptr->spatialEnabled = d_ptr->gateOpen();
    d_ptr->pendingSpatial = d_ptr->spatialEnabled;

    d_ptr->stack = new QStackedLayout(this);
    d_ptr->stack->setContentsMargins(0, 0, 0, 0);
    // One page shows at a time; a style's spacing would only put the layout off the spacing grid.
    d_ptr->stack->setSpacing(0);

    auto *canvas = new detail::SpatialCanvas(this);
    d_ptr->canvas = canvas;
    d_ptr->scene = new QGraphicsScene(canvas);
    canvas->setScene(d_ptr->scene);

    auto *flatScroll = new scrolling::ScrollView(this);
    d_ptr->flatScroll = flatScroll;
    flatScroll->setFrameShape(QFrame::NoFrame);
    // The page takes the focus by a click (for scrolling keys), not by Tab. As the view's focus proxy a
    // Tab stop would make the view one too, and Qt's focus chain may hold the view after its page's
    // widgets: Tab would go from the last of them through the view back to the page and its first.
    flatScroll->setFocusPolicy(Qt::ClickFocus);
    auto *flatCard = new layout::Card;
    d_ptr->flatCard = flatCard;
    flatCard->setAppearance(layout::Card::Appearance::Canvas);
    flatCard->setBorderVisible(false);
    d_ptr->flatLayout = new QVBoxLayout(flatCard);
    d_ptr->flatLayout->setContentsMargins(24, 24, 24, 24);
    d_ptr->flatLayout->setSpacing(20);
    d_ptr->flatLayout->addStretch(0);
    flatScroll->setWidgetResizable(true);
    flatScroll->setWidget(flatCard);

    d_ptr->stack->addWidget(canvas);
    d_ptr->stack->addWidget(flatScroll);
    d_ptr->innerWidgets.add(canvas, WidgetOwnership::Owned);
    d_ptr->innerWidgets.add(flatScroll, WidgetOwnership::Owned);
    d_ptr->innerWidgets.add(flatCard, WidgetOwnership::Owned);
    QWidget *page = d_ptr->spatialEnabled ? static_cast<QWidget *>(canvas) : flatScroll;
    d_ptr->stack->setCurrentWidget(page);

    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(page);

    d_ptr->motionTimer = new QTimer(this);
    d_ptr->motionTimer->setObjectName(QStringLiteral("spatialMotionTimer"));
    d_ptr->motionTimer->setTimerType(Qt::PreciseTimer);
    d_ptr->motionTimer->setInterval(17);
    connect(d_ptr->motionTimer, &QTimer::timeout, this, [this] { d_ptr->motionTick(); });

    d_ptr->modeChangeTimer = new QTimer(this);
    d_ptr->modeChangeTimer->setObjectName(QStringLiteral("spatialModeChangeTimer"));
    d_ptr->modeChangeTimer->setSingleShot(true);
    connect(
        d_ptr->modeChangeTimer, &QTimer::timeout, this, [this] { setSpatialEnabled(d_ptr->pendingSpatial); });

    canvas->pointerMoved = [this](const QPointF &position) { d_ptr->pointerMoved(position); };
    canvas->resized = [this] {
        updateProjection();
        d_ptr->queueCheck();
    };
    canvas->exitRequested = [this] { d_ptr->keyboardExit(); };
    canvas->tabbedIn = [this](bool next) { d_ptr->tabbedIn(next); };

    connect(&MotionPolicy::instance(), &MotionPolicy::modeChanged, this, [this] {
        if (!d_ptr->gateOpen())
            setSpatialEnabled(false);
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { d_ptr->motionReset(); });

    onThemeUpdated();
    d_ptr->applyBackend();
}

SpatialView::~SpatialView()
{
    d_ptr->tearingDown = true;
    d_ptr->motionTimer->stop();
    d_ptr->modeChangeTimer->stop();
    if (detail::SpatialCanvas *canvas = d_ptr->canvas) {
        canvas->pointerMoved = nullptr;
        canvas->resized = nullptr;
        canvas->exitRequested = nullptr;
        canvas->tabbedIn = nullptr;
    }
    // Each item's destructor detaches it with its ownership applied, silently while tearing down.
    while (!d_ptr->items.isEmpty())
        delete d_ptr->items.constLast();
    for (const QPointer<QWidget> &ancestor : std::as_const(d_ptr->watchedAncestors)) {
        if (ancestor)
            ancestor->removeEventFilter(this);
    }
}

SpatialItem *SpatialView::addWidget(QWidget *widget, WidgetOwnership ownership)
{
    if (!widget)
        return nullptr;
    if (SpatialItem *existing = d_ptr->itemFor(widget))
        return existing;
    if (d_ptr->refuses(widget))
        return nullptr;
    const int ownershipValue = int(ownership);
    if (ownershipValue < 0 || ownershipValue > 2)
        return nullptr;

    auto *item = new SpatialItem(this);
    SpatialItemPrivate *data = item->d_ptr.get();
    data->widget = widget;
    data->widgetIdentity = widget;
    data->formerParent = widget->parent();
    data->ownership = ownership;
    data->managesTheme = !widget->property(kThemeOverrideProperty).isValid();

    if (!widget->testAttribute(Qt::WA_Resized)) {
        const QSize hint = widget->sizeHint();
        if (hint.width() >= 0 && hint.height() >= 0)
            widget->resize(hint);
    }

    d_ptr->items.append(item);
    widget->installEventFilter(this);
    d_ptr->hosted.add(widget, ownership);

    if (d_ptr->spatialEnabled) {
        d_ptr->embed(item);
    } else {
        const velora::detail::HostedWidgets::InternalMove move(d_ptr->hosted);
        if (d_ptr->insertFlat(widget))
            widget->show();
        d_ptr->applyHostedTheme(item);
    }

    const QPointer<SpatialItem> guard(item);
    updateProjection();
    d_ptr->emitCountNow();
    return guard.data();
}

QWidget *SpatialView::detachItem(SpatialItem *item, bool applyOwnership)
{
    if (!item || item->d_ptr->view != this || !d_ptr->items.removeOne(item))
        return nullptr;
    SpatialItemPrivate *data = item->d_ptr.get();
    data->view = nullptr;
    item->setParent(nullptr);

    // A widget the view no longer holds is not in the list; the record goes before the view moves it.
    QPointer<QWidget> widget = data->widget;
    if (widget) {
        widget->removeEventFilter(this);
        d_ptr->hosted.forget(widget);
    }
    data->widgetIdentity = nullptr;
    if (data->proxy) {
        deleteProxy(data->proxy);
        data->proxy = nullptr;
    }
    if (widget) {
        if (d_ptr->flatLayout)
            d_ptr->flatLayout->removeWidget(widget);
        widget->hide();
        widget->setParent(nullptr);
        if (applyOwnership) {
            switch (data->ownership) {
            case WidgetOwnership::Owned:
                delete widget.data();
                break;
            case WidgetOwnership::Reparented:
                if (QObject *former = data->formerParent) {
                    if (auto *formerWidget = qobject_cast<QWidget *>(former))
                        widget->setParent(formerWidget);
                    else
                        widget->QObject::setParent(former);
                }
                break;
            case WidgetOwnership::Borrowed:
                break;
            }
        }
        if (widget && data->managesTheme) {
            widget->setProperty(kThemeOverrideProperty, QVariant());
            refreshContentTheme(widget);
        }
    }
    if (!d_ptr->tearingDown)
        d_ptr->emitCountNow();
    return widget.data();
}

QWidget *SpatialView::takeWidget(SpatialItem *item)
{
    if (!item || item->d_ptr->view != this)
        return nullptr;
    const QPointer<SpatialItem> itemGuard(item);
    const QPointer<QWidget> widget = item->d_ptr->widget;
    detachItem(item, false);
    delete itemGuard.data();
    return widget.data();
}

void SpatialView::releaseItem(SpatialItem *item)
{
    if (item && item->d_ptr->view == this && d_ptr->items.contains(item))
        delete item;
}

QList<SpatialItem *> SpatialView::items() const
{
    return d_ptr->items;
}

int SpatialView::itemCount() const
{
    return int(d_ptr->items.size());
}

bool SpatialView::isSpatialEnabled() const
{
    return d_ptr->spatialEnabled;
}

void SpatialView::setSpatialEnabled(bool enabled)
{
    // Without its canvas the view has the flat presentation only.
    const bool request = enabled && d_ptr->canvas && d_ptr->gateOpen();
    d_ptr->pendingSpatial = request;
    d_ptr->modeChangeTimer->stop();
    if (request == d_ptr->spatialEnabled)
        return;
    if (d_ptr->sceneGrabbed() && isVisible()) {
        // Never tear a surface away from under a drag: retry until the grab has ended.
        d_ptr->modeChangeTimer->start(kGrabRetryMs);
        return;
    }

    d_ptr->motionTimer->stop();
    d_ptr->targetPointer = QPointF();
    d_ptr->currentPointer = QPointF();
    d_ptr->spatialEnabled = request;

    const QList<SpatialItem *> snapshot = d_ptr->items;
    const velora::detail::HostedWidgets::InternalMove move(d_ptr->hosted);
    if (request) {
        for (SpatialItem *item : snapshot)
            d_ptr->embed(item);
    } else {
        for (SpatialItem *item : snapshot) {
            if (SpatialSurfaceProxy *proxy = item->d_ptr->proxy) {
                deleteProxy(proxy);
                item->d_ptr->proxy = nullptr;
            }
            if (QWidget *widget = item->d_ptr->widget; widget && d_ptr->insertFlat(widget))
                widget->setVisible(item->d_ptr->visible);
        }
    }

    if (d_ptr->canvasLeaving) {
        // The canvas being deleted is still a child here: the stack would hide it, and a focus proxy
        // among the children puts the view before its first child in the focus chain, which would
        // link the dying canvas back in. The page comes up once the canvas is gone.
        QTimer::singleShot(0, this, [this] { d_ptr->showPage(); });
    } else {
        d_ptr->showPage();
    }

    d_ptr->queueBackend(0);
    updateProjection();
    Q_EMIT spatialEnabledChanged(d_ptr->spatialEnabled);
}

double SpatialView::cameraDistance() const
{
    return d_ptr->cameraDistance;
}

void SpatialView::setCameraDistance(double distance)
{
    if (!std::isfinite(distance))
        return;
    distance = std::clamp(distance, 100.0, 10000.0);
    if (distance == d_ptr->cameraDistance)
        return;
    d_ptr->cameraDistance = distance;
    updateProjection();
    Q_EMIT cameraDistanceChanged(distance);
}

double SpatialView::zoom() const
{
    return d_ptr->zoom;
}

void SpatialView::setZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return;
    zoom = std::clamp(zoom, 0.1, 4.0);
    if (zoom == d_ptr->zoom)
        return;
    d_ptr->zoom = zoom;
    updateProjection();
    Q_EMIT zoomChanged(zoom);
}

bool SpatialView::isPointerTrackingEnabled() const
{
    return d_ptr->pointerTrackingEnabled;
}

void SpatialView::setPointerTrackingEnabled(bool enabled)
{
    if (enabled == d_ptr->pointerTrackingEnabled)
        return;
    d_ptr->pointerTrackingEnabled = enabled;
    if (!enabled)
        d_ptr->motionReset();
    Q_EMIT pointerTrackingEnabledChanged(enabled);
}

QPointF SpatialView::maximumTilt() const
{
    return d_ptr->maximumTilt;
}

void SpatialView::setMaximumTilt(const QPointF &degrees)
{
    if (!std::isfinite(degrees.x()) || !std::isfinite(degrees.y()))
        return;
    const QPointF clamped(std::clamp(degrees.x(), 0.0, 45.0), std::clamp(degrees.y(), 0.0, 45.0));
    if (clamped == d_ptr->maximumTilt)
        return;
    d_ptr->maximumTilt = clamped;
    updateProjection();
    Q_EMIT maximumTiltChanged(clamped);
}

int SpatialView::responseTime() const
{
    return d_ptr->responseTime;
}

void SpatialView::setResponseTime(int milliseconds)
{
    milliseconds = std::clamp(milliseconds, 0, 1000);
    if (milliseconds == d_ptr->responseTime)
        return;
    d_ptr->responseTime = milliseconds;
    Q_EMIT responseTimeChanged(milliseconds);
}

int SpatialView::maximumFrameRate() const
{
    return d_ptr->maximumFrameRate;
}

void SpatialView::setMaximumFrameRate(int framesPerSecond)
{
    framesPerSecond = std::clamp(framesPerSecond, 15, 120);
    if (framesPerSecond == d_ptr->maximumFrameRate)
        return;
    // 1000 / fps rounded up, so the timer never runs faster than the limit.
    d_ptr->motionTimer->setInterval((framesPerSecond + 999) / framesPerSecond);
    d_ptr->maximumFrameRate = framesPerSecond;
    Q_EMIT maximumFrameRateChanged(framesPerSecond);
}

bool SpatialView::isCacheEnabled() const
{
    return d_ptr->cacheEnabled;
}

void SpatialView::setCacheEnabled(bool enabled)
{
    if (enabled == d_ptr->cacheEnabled)
        return;
    d_ptr->cacheEnabled = enabled;
    for (SpatialItem *item : std::as_const(d_ptr->items)) {
        if (SpatialSurfaceProxy *proxy = item->d_ptr->proxy)
            proxy->setCacheMode(enabled ? QGraphicsItem::ItemCoordinateCache : QGraphicsItem::NoCache);
    }
    Q_EMIT cacheEnabledChanged(enabled);
}

SpatialView::RenderMode SpatialView::renderMode() const
{
    return d_ptr->renderMode;
}

void SpatialView::setRenderMode(RenderMode mode)
{
    const int value = int(mode);
    if (value < 0 || value > 2 || mode == d_ptr->renderMode)
        return;
    d_ptr->renderMode = mode;
    d_ptr->cachedFailure.clear();
    d_ptr->preflightChecked = false;
    d_ptr->queueBackend(0);
    Q_EMIT renderModeChanged(mode);
}

SpatialView::Backend SpatialView::activeBackend() const
{
    return d_ptr->activeBackend;
}

QString SpatialView::rendererName() const
{
    return d_ptr->rendererName;
}

QString SpatialView::fallbackReason() const
{
    return d_ptr->fallbackReason;
}

QSize SpatialView::sizeHint() const
{
    return QSize(720, 480);
}

bool SpatialView::event(QEvent *event)
{
    const QPointer<SpatialView> guard(this);
    const QEvent::Type type = event->type();
    const bool result = QWidget::event(event);
    if (guard && d_ptr->canvas)
        d_ptr->inspectEnvironment(type);
    return result;
}

bool SpatialView::eventFilter(QObject *watched, QEvent *event)
{
    d_ptr->inspectEnvironment(event->type());
    if (d_ptr->tearingDown)
        return QWidget::eventFilter(watched, event);

    if (!d_ptr->applyingThemeOverride && event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == kThemeOverrideProperty) {
        // An application that sets its own override takes the widget over; removing it hands it back.
        if (SpatialItem *item = d_ptr->itemFor(watched)) {
            item->d_ptr->managesTheme = !watched->property(kThemeOverrideProperty).isValid();
            d_ptr->applyHostedTheme(item);
        }
    }

    if (!d_ptr->projecting && event->type() == QEvent::LayoutRequest && !d_ptr->layoutUpdateQueued) {
        d_ptr->layoutUpdateQueued = true;
        QTimer::singleShot(0, this, [this] {
            d_ptr->layoutUpdateQueued = false;
            updateProjection();
        });
    }
    return false;
}

void SpatialView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d_ptr->queueBackend(0);
}

void SpatialView::hideEvent(QHideEvent *event)
{
    d_ptr->motionReset();
    if (QGraphicsItem *grabber = d_ptr->scene ? d_ptr->scene->mouseGrabberItem() : nullptr)
        grabber->ungrabMouse();
    if (d_ptr->spatialEnabled == d_ptr->pendingSpatial)
        d_ptr->modeChangeTimer->stop();
    else
        d_ptr->modeChangeTimer->start(0);
    d_ptr->queueBackend(0);
    QWidget::hideEvent(event);
}

void SpatialView::onThemeUpdated()
{
    // Reached from the element base while the view is still being built.
    if (!d_ptr || !d_ptr->modeChangeTimer)
        return;
    const QColor canvasColor = themeColorsRef().bgCanvas;
    QPalette themed = palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        themed.setBrush(group, QPalette::Window, canvasColor);
        themed.setBrush(group, QPalette::Base, canvasColor);
    }
    setPalette(themed);
    setAutoFillBackground(true);

    if (d_ptr->flatCard)
        d_ptr->flatCard->onThemeUpdated();
    if (d_ptr->flatScroll)
        d_ptr->flatScroll->viewport()->setPalette(themed);
    if (d_ptr->canvas)
        d_ptr->canvas->setBackgroundBrush(canvasColor);
    for (SpatialItem *item : std::as_const(d_ptr->items)) {
        if (SpatialSurfaceProxy *proxy = item->d_ptr->proxy)
            proxy->setPalette(themed);
    }

    const QList<SpatialItem *> snapshot = d_ptr->items;
    for (SpatialItem *item : snapshot)
        d_ptr->applyHostedTheme(item);
    updateProjection();
    if (!d_ptr->gateOpen())
        setSpatialEnabled(false);
}

} // namespace velora::spatial
