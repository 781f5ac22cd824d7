#include "scrolling/ScrollView.h"
#include "scrolling/ScrollView_p.h"

#include "core/EnumMember_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Logging.h"
#include "core/MotionPolicy.h"
#include "core/ParentLoop_p.h"
#include "core/QtPrivateMember_p.h"
#include "core/SaturatedArithmetic_p.h"
#include "scrolling/ScrollBar.h"
#include "scrolling/ScrollViewZoomAware.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/private/qscrollarea_p.h>

#include <algorithm>
#include <limits>

namespace velora::scrolling {

namespace {

// Fills the corner between the two native bars with nothing, so the canvas shows through.
class TransparentCornerWidget : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { }
};

bool syncsFloatingBar(QEvent::Type type)
{
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show
        || type == QEvent::LayoutRequest;
}

} // namespace

ScrollViewZoomAware::~ScrollViewZoomAware() = default;

void ScrollViewPrivate::init()
{
    q->setFrameShape(QFrame::NoFrame);
    q->setWidgetResizable(false);
    q->setAutoFillBackground(false);

    q->setHorizontalScrollBar(new ScrollBar(Qt::Horizontal, q));
    q->setVerticalScrollBar(new ScrollBar(Qt::Vertical, q));

    cornerWidget.reset(q, new TransparentCornerWidget(q));
    cornerWidget->setObjectName(QStringLiteral("VeloraScrollViewTransparentCorner"));
    cornerWidget->setAutoFillBackground(false);
    cornerWidget->setAttribute(Qt::WA_NoSystemBackground, true);
    cornerWidget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    q->setCornerWidget(cornerWidget);
    cornerRecord.add(cornerWidget, WidgetOwnership::Owned);

    floatingVerticalBar.reset(q, new ScrollBar(Qt::Vertical, q->viewport()));
    floatingVerticalBar->setObjectName(QStringLiteral("veloraScrollViewFloatingVerticalBar"));
    floatingVerticalBar->hide();

    QScrollBar *vertical = q->verticalScrollBar();
    QObject::connect(vertical, &QAbstractSlider::rangeChanged, q, [this] {
        syncFloatingScrollBar();
        updatePanGrab();
    });
    QObject::connect(q->horizontalScrollBar(), &QAbstractSlider::rangeChanged, q, [this] { updatePanGrab(); });
    updatePanGrab();
    QObject::connect(vertical, &QAbstractSlider::valueChanged, floatingVerticalBar.get(), [this](int value) {
        if (ScrollBar *bar = floatingVerticalBar; bar && bar->value() != value)
            bar->setValue(value);
    });
    // A bar the application moved into another window no longer scrolls this view.
    QObject::connect(floatingVerticalBar.get(), &QAbstractSlider::valueChanged, q, [this](int value) {
        if (floatingVerticalBar && q->verticalScrollBar()->value() != value)
            q->verticalScrollBar()->setValue(value);
    });

    // The content lives in the viewport; anywhere else it belongs to whoever put it there.
    hosted.setHoldTest([this](const QWidget *widget) { return widget->parentWidget() == q->viewport(); });

    // Pinch gestures are grabbed by updatePinchGrab() only while the user may zoom.
    q->installEventFilter(q);
    q->viewport()->installEventFilter(q);

    horizontalScrollAnimation = new QPropertyAnimation(q->horizontalScrollBar(), "value", q);
    verticalScrollAnimation = new QPropertyAnimation(vertical, "value", q);
    zoomAnimation = new QPropertyAnimation(q, "zoomFactor", q);
    QObject::connect(
        zoomAnimation, &QAbstractAnimation::finished, q, [this] { pendingZoomAnchor = QPointF(-1, -1); });

    const auto emitPosition
        = [this] { Q_EMIT q->scrollPositionChanged(q->horizontalOffset(), q->verticalOffset()); };
    QObject::connect(q->horizontalScrollBar(), &QAbstractSlider::valueChanged, q, emitPosition);
    QObject::connect(vertical, &QAbstractSlider::valueChanged, q, emitPosition);

    applyScrollPolicies();
    updateViewportPalette();
    updateCornerWidget();
}

ScrollView::ScrollMode ScrollViewPrivate::modeForAxis(Axis axis) const
{
    return axis == Axis::Horizontal ? horizontalScrollMode : verticalScrollMode;
}

ScrollView::ScrollBarVisibility ScrollViewPrivate::visibilityForAxis(Axis axis) const
{
    return axis == Axis::Horizontal ? horizontalScrollBarVisibility : verticalScrollBarVisibility;
}

bool ScrollViewPrivate::isAxisEnabled(Axis axis) const
{
    return modeForAxis(axis) != ScrollMode::Disabled
        && visibilityForAxis(axis) != ScrollBarVisibility::Disabled;
}

bool ScrollViewPrivate::hasScrollableRange() const
{
    const QScrollBar *vertical = q->verticalScrollBar();
    const QScrollBar *horizontal = q->horizontalScrollBar();
    return (isAxisEnabled(Axis::Vertical) && vertical && vertical->minimum() < vertical->maximum())
        || (isAxisEnabled(Axis::Horizontal) && horizontal && horizontal->minimum() < horizontal->maximum());
}

void ScrollViewPrivate::applyAxisPolicy(Axis axis)
{
    const bool horizontal = axis == Axis::Horizontal;
    QScrollBar *bar = horizontal ? q->horizontalScrollBar() : q->verticalScrollBar();
    Qt::ScrollBarPolicy policy = Qt::ScrollBarAlwaysOff;
    if (!isAxisEnabled(axis)) {
        bar->setEnabled(false);
        bar->setValue(bar->minimum());
    } else {
        bar->setEnabled(true);
        switch (visibilityForAxis(axis)) {
        case ScrollBarVisibility::Auto:
            policy = Qt::ScrollBarAsNeeded;
            break;
        case ScrollBarVisibility::Visible:
            // The vertical bar of a Visible axis is the overlay bar over the content, not a layout bar.
            policy = horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
            break;
        case ScrollBarVisibility::Disabled:
        case ScrollBarVisibility::Hidden:
            break;
        }
    }
    if (horizontal) {
        q->setHorizontalScrollBarPolicy(policy);
    } else {
        q->setVerticalScrollBarPolicy(policy);
        syncFloatingScrollBar();
    }
}

void ScrollViewPrivate::applyScrollPolicies()
{
    applyAxisPolicy(Axis::Horizontal);
    applyAxisPolicy(Axis::Vertical);
}

void ScrollViewPrivate::syncFloatingScrollBar()
{
    ScrollBar *bar = floatingVerticalBar;
    if (!bar)
        return;
    const QScrollBar *native = q->verticalScrollBar();
    bar->setRange(native->minimum(), native->maximum());
    bar->setPageStep(native->pageStep());
    bar->setSingleStep(native->singleStep());
    if (bar->value() != native->value())
        bar->setValue(native->value());
    const bool shown = isAxisEnabled(Axis::Vertical)
        && verticalScrollBarVisibility == ScrollBarVisibility::Visible
        && native->minimum() < native->maximum();
    bar->setVisible(shown);
    positionFloatingScrollBar();
}

void ScrollViewPrivate::positionFloatingScrollBar()
{
    ScrollBar *bar = floatingVerticalBar;
    if (!bar)
        return;
    const QWidget *viewport = q->viewport();
    const int thickness = bar->thickness();
    const QRect geometry = velora::detail::visualRect(q->layoutDirection(), viewport->rect(),
        QRect(std::max(0, viewport->width() - thickness), 0, thickness, std::max(0, viewport->height())));
    if (bar->geometry() != geometry)
        bar->setGeometry(geometry);
    if (bar->isVisible())
        bar->raise();
}

void ScrollViewPrivate::updateViewportPalette()
{
    QWidget *viewport = q->viewport();
    QPalette palette = viewport->palette();
    const QColor canvas = q->themeColorsRef().bgCanvas;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setBrush(group, QPalette::Window, canvas);
        palette.setBrush(group, QPalette::Base, canvas);
    }
    viewport->setPalette(palette);
    viewport->setAutoFillBackground(true);
}

void ScrollViewPrivate::updateCornerWidget()
{
    QWidget *corner = cornerWidget;
    if (!corner)
        return;
    corner->setAutoFillBackground(false);
    corner->setAttribute(Qt::WA_NoSystemBackground, true);
    corner->update();
}

void ScrollViewPrivate::stopAnimations()
{
    horizontalScrollAnimation->stop();
    verticalScrollAnimation->stop();
}

int ScrollViewPrivate::clampedTarget(const QScrollBar *bar, int value)
{
    return bar ? std::clamp(value, bar->minimum(), std::max(bar->minimum(), bar->maximum())) : 0;
}

void ScrollViewPrivate::animateScrollBar(
    QScrollBar *bar, QPropertyAnimation *animation, int target, bool fromWheel)
{
    if (!bar || !animation)
        return;
    if (bar->value() == target) {
        animation->stop();
        return;
    }
    animation->stop();
    animation->setTargetObject(bar);
    animation->setPropertyName("value");
    const Animation motion = q->themeAnimation();
    const int duration = fromWheel ? motion.fast : motion.normal;
    animation->setEasingCurve(motion.decelerate);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    velora::detail::startMotionTransition(animation, duration, true, QAbstractAnimation::KeepWhenStopped);
}

bool ScrollViewPrivate::handleDiscreteWheel(QWheelEvent *event)
{
    if (event->phase() != Qt::NoScrollPhase || !event->pixelDelta().isNull() || event->angleDelta().isNull())
        return false;

    const QPoint angle = event->angleDelta();
    // A delta may be INT_MIN, whose magnitude no int holds.
    const bool horizontal = angle.x() != 0 && std::abs(qint64(angle.y())) < std::abs(qint64(angle.x()));
    const Axis axis = horizontal ? Axis::Horizontal : Axis::Vertical;
    QScrollBar *bar = horizontal ? q->horizontalScrollBar() : q->verticalScrollBar();
    QPropertyAnimation *animation = horizontal ? horizontalScrollAnimation : verticalScrollAnimation;
    event->ignore();

    if (bar && isAxisEnabled(axis)) {
        // The bar's own wheel rules (lines per notch, modifiers, inversion) give the step; its value is
        // put back at once and reached through the animation instead.
        const int start = bar->value();
        const bool blocked = bar->blockSignals(true);
        QCoreApplication::sendEvent(bar, event);
        const int reached = bar->value();
        bar->setValue(start);
        bar->blockSignals(blocked);

        // In 64 bits: a range across all of int holds steps and targets no int does.
        const qint64 step = qint64(reached) - start;
        if (step != 0) {
            const bool running = animation->state() == QAbstractAnimation::Running;
            const int runningTarget = running ? clampedTarget(bar, animation->endValue().toInt()) : start;
            qint64 base = start;
            const qint64 ahead = qint64(runningTarget) - start;
            if (running && ((ahead > 0 && step > 0) || (ahead < 0 && step < 0)))
                base = runningTarget;
            const int target = clampedTarget(bar, velora::detail::saturatedInt(base + step));
            if (running && runningTarget == target) {
                event->accept();
                return true;
            }
            if (target != start)
                animateScrollBar(bar, animation, target, true);
            event->accept();
            return true;
        }
        if (scrollChainingEnabled || event->isAccepted())
            return true;
    } else if (scrollChainingEnabled) {
        return true;
    }
    if (hasScrollableRange())
        event->accept();
    return true;
}

namespace {

// The views holding the pan now: few, as only shown views with something to scroll hold it. Every
// popup asks at each hiding, for which walking the popup's children would cost more.
QList<ScrollViewPrivate *> &panGrabbingViews()
{
    static QList<ScrollViewPrivate *> views;
    return views;
}

} // namespace

void ScrollViewPrivate::setPanGrabbed(bool grab)
{
    if (grab == panGrabbed)
        return;
    panGrabbed = grab;
    if (grab) {
        panGrabbingViews().append(this);
        q->viewport()->grabGesture(Qt::PanGesture);
    } else {
        panGrabbingViews().removeOne(this);
        q->viewport()->ungrabGesture(Qt::PanGesture);
    }
}

void ScrollViewPrivate::releasePanGrabsWithin(QWidget *root)
{
    if (!root)
        return;
    const QList<ScrollViewPrivate *> views = panGrabbingViews();
    for (ScrollViewPrivate *view : views) {
        if (root->isAncestorOf(view->q))
            view->setPanGrabbed(false);
    }
}

void ScrollViewPrivate::updatePinchGrab()
{
    // A grab makes Qt's gesture recognition look at every event of every widget inside the grabbing one,
    // moves and resizes included; a view the user cannot zoom has no use for pinches.
    const bool grab = zoomMode == ZoomMode::Enabled;
    for (QWidget *widget : { static_cast<QWidget *>(q), q->viewport(), content.data() }) {
        if (!widget)
            continue;
        if (grab)
            widget->grabGesture(Qt::PinchGesture);
        else
            widget->ungrabGesture(Qt::PinchGesture);
    }
}

void ScrollViewPrivate::updatePanGrab()
{
    // A pan over a view with nothing to scroll moves nothing, yet the grab sends every event of every
    // widget inside through gesture recognition and keeps the pan from an enclosing view that could scroll.
    // A hidden view is panned by nobody: grabbed only once shown, the widgets inside show without it
    // (Qt shows them before it tells the view), and a popup hiding its content lets go first.
    const QScrollBar *horizontal = q->horizontalScrollBar();
    const QScrollBar *vertical = q->verticalScrollBar();
    const bool scrollable =
        horizontal->maximum() > horizontal->minimum() || vertical->maximum() > vertical->minimum();
    setPanGrabbed(scrollable && q->isVisible());
}

void ScrollViewPrivate::observeContentWidget(
    QWidget *widget, QWidget *previousParent, WidgetOwnership ownership, bool emitSignals)
{
    const QPointer<QWidget> oldContent = content;
    const WidgetOwnership oldOwnership = contentOwnership;
    // The base area filters its widget through this same object: leave the filter of a widget it holds.
    if (oldContent && oldContent != widget && oldContent != q->QScrollArea::widget())
        oldContent->removeEventFilter(q);

    if (oldContent && oldContent != widget)
        hosted.forget(oldContent);
    content = widget;
    contentOwnership = ownership;
    if (widget)
        hosted.add(widget, ownership, previousParent);
    zoomAwareContent = nullptr;
    if (widget) {
        zoomAwareContent = dynamic_cast<ScrollViewZoomAware *>(widget);
        widget->installEventFilter(q);
        if (zoomMode == ZoomMode::Enabled)
            widget->grabGesture(Qt::PinchGesture);
        widget->setAttribute(Qt::WA_AcceptTouchEvents, true);
    }
    contentSizeFixed = false;
    if (widget) {
        contentMinimumSize = widget->minimumSize();
        contentMaximumSize = widget->maximumSize();
    }
    captureContentBaseSize();
    applyZoomToContent();
    syncFloatingScrollBar();

    if (!emitSignals)
        return;
    const QPointer<ScrollView> guard(q);
    if (oldContent.data() != widget)
        Q_EMIT q->contentWidgetChanged(widget);
    if (guard && oldOwnership != ownership && contentOwnership == ownership && content == widget)
        Q_EMIT q->contentOwnershipChanged(ownership);
}

void ScrollViewPrivate::synchronizeContentWidget(bool emitSignals)
{
    if (settingContent)
        return;
    QWidget *current = q->QScrollArea::widget();
    if (current != content.data())
        observeContentWidget(current, nullptr, WidgetOwnership::Owned, emitSignals);
}

QWidget *ScrollViewPrivate::releaseContentWidget(bool allowDelete, bool allowReparent)
{
    synchronizeContentWidget(false);
    const auto clearState = [this] {
        content = nullptr;
        zoomAwareContent = nullptr;
        contentBaseSize = QSizeF(-1.0, -1.0);
        contentOwnership = WidgetOwnership::Owned;
    };
    QWidget *widget = content.data();
    if (!widget) {
        clearState();
        return nullptr;
    }
    const WidgetOwnership ownership = contentOwnership;
    const QPointer<QWidget> previousParent = hosted.formerParent(widget);
    if (!hosted.forget(widget)) {
        // No longer in the viewport: it is someone else's, and stays as it is.
        forgetBaseWidget();
        clearState();
        return nullptr;
    }
    widget->removeEventFilter(q);
    // What the view grabbed goes back with the widget.
    if (zoomMode == ZoomMode::Enabled)
        widget->ungrabGesture(Qt::PinchGesture);
    settingContent = true;
    q->QScrollArea::takeWidget();
    settingContent = false;
    clearState();

    WidgetOwnership disposal = WidgetOwnership::Borrowed;
    if (ownership == WidgetOwnership::Owned && allowDelete)
        disposal = WidgetOwnership::Owned;
    else if (ownership == WidgetOwnership::Reparented && allowReparent)
        disposal = WidgetOwnership::Reparented;
    return detail::HostedWidgets::dispose(widget, disposal, previousParent);
}

void ScrollViewPrivate::forgetBaseWidget()
{
    // QScrollArea lets go of its widget only by reparenting it (takeWidget()) or by deleting it (the
    // next setWidget()); a widget another parent took must keep that parent, so only the area's
    // pointer is cleared. Otherwise the area would go on moving and sizing it, and delete it later.
    velora::detail::qtPrivateMember(q, &QScrollAreaPrivate::widget) = nullptr;
}

void ScrollViewPrivate::forgetCornerWidget(const QObject *corner)
{
    // The base area keeps a plain pointer of its own to the corner widget: it would go on placing a
    // widget another window holds, and reach a deleted one. Only that pointer is cleared.
    QWidget *&areaCorner = velora::detail::qtPrivateMember(q, &QAbstractScrollAreaPrivate::cornerWidget);
    if (areaCorner == corner)
        areaCorner = nullptr;
}

void ScrollViewPrivate::onContentDeparted(QObject *widget, detail::HostedWidgets::Departure departure)
{
    // The filter is the view's own and would go on reading the widget's input elsewhere; the gesture
    // grab and the size limits may be the new owner's by now and stay.
    if (departure == detail::HostedWidgets::Departure::Moved)
        static_cast<QWidget *>(widget)->removeEventFilter(q);
    // A widget being deleted still fills the area's guarded pointer, and would be adopted again.
    if (q->QScrollArea::widget() == widget)
        forgetBaseWidget();
    const WidgetOwnership oldOwnership = contentOwnership;
    content = nullptr;
    zoomAwareContent = nullptr;
    contentBaseSize = QSizeF(-1.0, -1.0);
    contentSizeFixed = false;
    contentOwnership = WidgetOwnership::Owned;
    stopZoomAnimation();
    // The base area resets its bars to an empty range on a resizable pass.
    q->QScrollArea::setWidgetResizable(q->widgetResizable());
    syncFloatingScrollBar();

    const QPointer<ScrollView> guard(q);
    Q_EMIT q->contentWidgetChanged(nullptr);
    if (guard && oldOwnership != WidgetOwnership::Owned && !content)
        Q_EMIT q->contentOwnershipChanged(WidgetOwnership::Owned);
}

ScrollView::ScrollView(QWidget *parent)
    : QScrollArea(parent)
    , d_ptr(std::make_unique<ScrollViewPrivate>(this))
{
    d_ptr->init();
    // The viewport covers the view: its keyboard focus shows above the content.
    new velora::detail::KeyboardFocusFrame(this, this);
}

ScrollView::~ScrollView()
{
    panGrabbingViews().removeOne(d_ptr.get());
    d_ptr->stopAnimations();
    d_ptr->zoomAnimation->stop();
    d_ptr->releaseContentWidget(true, true);
}

ScrollView::ScrollMode ScrollView::horizontalScrollMode() const
{
    return d_ptr->horizontalScrollMode;
}

void ScrollView::setHorizontalScrollMode(ScrollMode mode)
{
    if (!velora::detail::acceptEnumValue(mode, velora::logging::layoutCategory()))
        return;
    if (d_ptr->horizontalScrollMode == mode)
        return;
    d_ptr->horizontalScrollMode = mode;
    d_ptr->applyAxisPolicy(ScrollViewPrivate::Axis::Horizontal);
    Q_EMIT horizontalScrollModeChanged();
}

ScrollView::ScrollMode ScrollView::verticalScrollMode() const
{
    return d_ptr->verticalScrollMode;
}

void ScrollView::setVerticalScrollMode(ScrollMode mode)
{
    if (!velora::detail::acceptEnumValue(mode, velora::logging::layoutCategory()))
        return;
    if (d_ptr->verticalScrollMode == mode)
        return;
    d_ptr->verticalScrollMode = mode;
    d_ptr->applyAxisPolicy(ScrollViewPrivate::Axis::Vertical);
    Q_EMIT verticalScrollModeChanged();
}

ScrollView::ScrollBarVisibility ScrollView::horizontalScrollBarVisibility() const
{
    return d_ptr->horizontalScrollBarVisibility;
}

void ScrollView::setHorizontalScrollBarVisibility(ScrollBarVisibility visibility)
{
    if (!velora::detail::acceptEnumValue(visibility, velora::logging::layoutCategory()))
        return;
    if (d_ptr->horizontalScrollBarVisibility == visibility)
        return;
    d_ptr->horizontalScrollBarVisibility = visibility;
    d_ptr->applyAxisPolicy(ScrollViewPrivate::Axis::Horizontal);
    Q_EMIT horizontalScrollBarVisibilityChanged();
}

ScrollView::ScrollBarVisibility ScrollView::verticalScrollBarVisibility() const
{
    return d_ptr->verticalScrollBarVisibility;
}

void ScrollView::setVerticalScrollBarVisibility(ScrollBarVisibility visibility)
{
    if (!velora::detail::acceptEnumValue(visibility, velora::logging::layoutCategory()))
        return;
    if (d_ptr->verticalScrollBarVisibility == visibility)
        return;
    d_ptr->verticalScrollBarVisibility = visibility;
    d_ptr->applyAxisPolicy(ScrollViewPrivate::Axis::Vertical);
    Q_EMIT verticalScrollBarVisibilityChanged();
}

bool ScrollView::isScrollChainingEnabled() const
{
    return d_ptr->scrollChainingEnabled;
}

void ScrollView::setScrollChainingEnabled(bool enabled)
{
    if (d_ptr->scrollChainingEnabled == enabled)
        return;
    d_ptr->scrollChainingEnabled = enabled;
    Q_EMIT scrollChainingEnabledChanged();
}

int ScrollView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int ScrollView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

int ScrollView::scrollableWidth() const
{
    return horizontalScrollBar()->maximum();
}

int ScrollView::scrollableHeight() const
{
    return verticalScrollBar()->maximum();
}

void ScrollView::scrollTo(int x, int y, bool animated)
{
    QScrollBar *horizontal = horizontalScrollBar();
    QScrollBar *vertical = verticalScrollBar();
    const int targetX = d_ptr->isAxisEnabled(ScrollViewPrivate::Axis::Horizontal)
        ? ScrollViewPrivate::clampedTarget(horizontal, x)
        : horizontal->value();
    const int targetY = d_ptr->isAxisEnabled(ScrollViewPrivate::Axis::Vertical)
        ? ScrollViewPrivate::clampedTarget(vertical, y)
        : vertical->value();
    if (animated) {
        d_ptr->animateScrollBar(horizontal, d_ptr->horizontalScrollAnimation, targetX, false);
        d_ptr->animateScrollBar(vertical, d_ptr->verticalScrollAnimation, targetY, false);
        return;
    }
    d_ptr->stopAnimations();
    horizontal->setValue(targetX);
    vertical->setValue(targetY);
}

void ScrollView::scrollBy(int dx, int dy, bool animated)
{
    // In 64 bits: offsets near the int limits plus a large delta must not wrap.
    const auto sum = [](int a, int b) {
        return int(std::clamp<qint64>(
            qint64(a) + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    scrollTo(sum(horizontalOffset(), dx), sum(verticalOffset(), dy), animated);
}

bool ScrollView::setContentWidget(QWidget *widget, velora::WidgetOwnership ownership)
{
    if (!velora::detail::acceptEnumValue(ownership, velora::logging::layoutCategory()))
        return false;
    // The content lives in the viewport: the viewport, this view and their ancestors would close a loop.
    if (!velora::detail::acceptChildWithoutLoop(viewport(), widget,
            "ScrollView: refused a content widget that is the view itself, its viewport or one of its "
            "ancestors"))
        return false;
    d_ptr->synchronizeContentWidget(true);
    if (widget == d_ptr->content.data()) {
        if (widget && d_ptr->contentOwnership != ownership) {
            d_ptr->contentOwnership = ownership;
            Q_EMIT contentOwnershipChanged(ownership);
        }
        return true;
    }

    const WidgetOwnership oldOwnership = d_ptr->contentOwnership;
    // Guarded: releasing the old content may delete it (the widget's parent can live inside that content).
    const QPointer<QWidget> previousParent = widget ? widget->parentWidget() : nullptr;
    d_ptr->stopZoomAnimation();
    // A widget from inside the old content would go with it when that is deleted: lift it out first.
    if (widget && d_ptr->content && d_ptr->content->isAncestorOf(widget))
        widget->setParent(nullptr);
    d_ptr->releaseContentWidget(true, true);
    if (widget) {
        d_ptr->settingContent = true;
        QScrollArea::setWidget(widget);
        d_ptr->settingContent = false;
    }
    d_ptr->observeContentWidget(widget, previousParent, ownership, false);

    const QPointer<ScrollView> guard(this);
    Q_EMIT contentWidgetChanged(widget);
    // A slot may have set other content meanwhile; its own signals then describe the state.
    if (guard && ownership != oldOwnership && d_ptr->content.data() == widget
        && d_ptr->contentOwnership == ownership)
        Q_EMIT contentOwnershipChanged(ownership);
    return true;
}

bool ScrollView::setContentWidget(QWidget *widget)
{
    return setContentWidget(widget, WidgetOwnership::Owned);
}

void ScrollView::setWidget(QWidget *widget)
{
    setContentWidget(widget, WidgetOwnership::Owned);
}

bool ScrollViewPrivate::announceWidgetResizable()
{
    const bool resizable = q->widgetResizable();
    if (resizable == announcedWidgetResizable)
        return true;
    announcedWidgetResizable = resizable;
    const QPointer<ScrollView> guard(q);
    Q_EMIT q->widgetResizableChanged(resizable);
    return !guard.isNull();
}

void ScrollView::setWidgetResizable(bool resizable)
{
    QScrollArea::setWidgetResizable(resizable);
    d_ptr->applyZoomToContent();
    d_ptr->announceWidgetResizable();
}

QWidget *ScrollView::contentWidget() const
{
    d_ptr->synchronizeContentWidget(true);
    return d_ptr->content.data();
}

velora::WidgetOwnership ScrollView::contentOwnership() const
{
    d_ptr->synchronizeContentWidget(true);
    return d_ptr->contentOwnership;
}

QWidget *ScrollView::takeContentWidget()
{
    d_ptr->synchronizeContentWidget(true);
    const WidgetOwnership oldOwnership = d_ptr->contentOwnership;
    QWidget *widget = d_ptr->releaseContentWidget(false, false);
    if (!widget)
        return nullptr;
    const QPointer<ScrollView> guard(this);
    Q_EMIT contentWidgetChanged(nullptr);
    if (guard && oldOwnership != WidgetOwnership::Owned && !d_ptr->content)
        Q_EMIT contentOwnershipChanged(WidgetOwnership::Owned);
    return widget;
}

QWidget *ScrollView::takeWidget()
{
    return takeContentWidget();
}

void ScrollView::onThemeUpdated()
{
    d_ptr->updateViewportPalette();
    d_ptr->updateCornerWidget();
    update();
    viewport()->update();
}

bool ScrollView::event(QEvent *event)
{
    d_ptr->synchronizeContentWidget(true);
    if (d_ptr->isZoomEvent(event) && d_ptr->handleZoomEvent(event, this))
        return true;
    const QPointer<ScrollView> guard(this);
    const QEvent::Type type = event->type();
    const bool result = QScrollArea::event(event);
    if (!guard)
        return result;
    d_ptr->synchronizeContentWidget(true);
    if (type == QEvent::Show || type == QEvent::Hide)
        d_ptr->updatePanGrab();
    // QScrollArea::setWidgetResizable() is not virtual: turned on through the base class, the zoom's
    // fixed size is lifted at the next layout pass instead.
    if (syncsFloatingBar(type) && d_ptr->contentSizeFixed && widgetResizable())
        d_ptr->applyZoomToContent();
    // Announced late for the same reason; a slot may delete the view.
    if (syncsFloatingBar(type) && !d_ptr->announceWidgetResizable())
        return result;
    // Right to left the bar stands at the left edge, as Qt's own does.
    if (syncsFloatingBar(type) || type == QEvent::LayoutDirectionChange)
        d_ptr->syncFloatingScrollBar();
    return result;
}

bool ScrollView::eventFilter(QObject *watched, QEvent *event)
{
    d_ptr->synchronizeContentWidget(true);
    const bool ours
        = watched == this || watched == viewport() || (d_ptr->content && watched == d_ptr->content.data());
    if (ours) {
        if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            if (d_ptr->handleZoomWheel(wheel, watched))
                return true;
            if (d_ptr->shouldSuppressScrollWheel()) {
                wheel->accept();
                return true;
            }
        } else if (d_ptr->isZoomEvent(event) && d_ptr->handleZoomEvent(event, watched)) {
            return true;
        }
    }
    const QEvent::Type type = event->type();
    const bool tracked = watched == viewport() || (d_ptr->content && watched == d_ptr->content.data());
    const QPointer<ScrollView> guard(this);
    const bool result = QScrollArea::eventFilter(watched, event);
    if (guard && tracked && syncsFloatingBar(type))
        d_ptr->syncFloatingScrollBar();
    return result;
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (d_ptr->handleZoomWheel(event, this))
        return;
    if (d_ptr->shouldSuppressScrollWheel()) {
        event->accept();
        return;
    }
    if (d_ptr->handleDiscreteWheel(event))
        return;
    d_ptr->stopAnimations();
    QScrollArea::wheelEvent(event);
    if (!d_ptr->scrollChainingEnabled && !event->isAccepted() && d_ptr->hasScrollableRange())
        event->accept();
}

bool ScrollView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show: {
        const bool result = QScrollArea::viewportEvent(event);
        d_ptr->syncFloatingScrollBar();
        return result;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (d_ptr->handleZoomWheel(wheel, viewport()))
            return true;
        if (d_ptr->shouldSuppressScrollWheel()) {
            wheel->accept();
            return true;
        }
        return QScrollArea::viewportEvent(event);
    }
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        if (d_ptr->handleZoomEvent(event, viewport()))
            return true;
        return QScrollArea::viewportEvent(event);
    default: {
        const QEvent::Type type = event->type();
        const bool result = QScrollArea::viewportEvent(event);
        if (type == QEvent::Move || type == QEvent::LayoutRequest)
            d_ptr->syncFloatingScrollBar();
        return result;
    }
    }
}

} // namespace velora::scrolling
