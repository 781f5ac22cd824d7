/*
 * Implements a window's title bar: it hosts one content widget between two reserved ends, works
 * out which rectangles must not start a drag, and turns mouse input elsewhere into drag,
 * double-click and context-menu signals. Changes of height, reserves, content, direction or size
 * lead to chromeGeometryChanged, after which a listener can read dragExclusionRects() again. A
 * separate record reports content that is reparented or deleted behind the bar's back. A slot may
 * delete the bar, so a guard is tested before a second signal is sent.
 */
#include "windowing/TitleBar.h"

#include "core/AnchorLayout.h"
#include "core/HostedWidgets_p.h"
#include "core/LayoutDirection_p.h"
#include "core/ParentLoop_p.h"
#include "core/ScreenExtent_p.h"
#include "windowing/BackdropState.h"
#include "windowing/ElementTree_p.h"
#include "windowing/compatibility/RuntimePlatformCapabilities_p.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace velora::windowing {

namespace {

constexpr int kDefaultHeight = 36;
// Applies to the leading end only: a reserve of 0 still insets the content by 8, a reserve of 46
// by 46, while the trailing margin may be 0.
constexpr int kMinimumContentInset = 8;
// Matched by name through the meta-object, so subclasses count too and the headers of these
// classes are not needed.
constexpr const char *kInteractiveClasses[] = {
    "QAbstractButton",
    "QAbstractSpinBox",
    "QComboBox",
    "QLineEdit",
    "QPlainTextEdit",
    "QSlider",
    "QTextEdit",
};

bool hostedWindowSurface()
{
    return compatibility::detail::runtimePlatformCapabilities().hostedWindowSurface;
}

bool opaqueTitleBar()
{
    return compatibility::detail::runtimePlatformCapabilities().opaqueTitleBar;
}

// A widget blocks dragging when it is visible within the bar, takes mouse input, and either
// accepts focus or derives from a listed class. The class list catches buttons and the like whose
// focus policy was set to none; a plain label stays draggable.
bool isDragExcluded(const QWidget *widget, const QWidget *titleBar)
{
    if (!widget || widget == titleBar || !widget->isVisibleTo(titleBar)
        || widget->testAttribute(Qt::WA_TransparentForMouseEvents))
        return false;
    if (widget->focusPolicy() != Qt::NoFocus)
        return true;
    // qt_metacast() is not const, hence the cast; it answers for the class itself and for its
    // bases.
    auto *object = const_cast<QWidget *>(widget);
    return std::any_of(std::begin(kInteractiveClasses), std::end(kInteractiveClasses),
        [object](const char *name) { return object->qt_metacast(name) != nullptr; });
}

} // namespace

class TitleBarPrivate
{
public:
    explicit TitleBarPrivate(TitleBar *q)
        : q(q)
        , hosted(q, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
            contentDeparted(widget, departure);
        })
    { }

    void anchorContent();
    void removeContentItem(const QWidget *widget);
    /// The content left without the bar letting it go: another parent took it, or it is being deleted.
    void contentDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    void emitContentChanged(QWidget *widget);
    bool isFreePoint(const QPointF &position) const;
    void emitChanged() { Q_EMIT q->chromeGeometryChanged(); }

    TitleBar *const q;
    AnchorLayout *layout = nullptr;
    QPointer<QWidget> content;
    // The content's record: a content another parent takes is no longer the bar's.
    velora::detail::HostedWidgets hosted;
    // Both reserves are logical ends, not left and right; the layout direction decides the side
    // when they are used.
    int leadingWidth = 0;
    int trailingWidth = 0;
    int height = kDefaultHeight;
    bool windowActive = false;
    // Set by a left press on a free point, cleared by the release or a double click; moves are
    // reported as a drag only while it is set.
    bool dragging = false;
};

void TitleBarPrivate::anchorContent()
{
    if (!content || !layout)
        return;
    AnchorLayout::Anchors anchors;
    anchors.fill = true;
    // With reserves of 0 and 138 the left and right margins are 8 and 138, or 138 and 8 in a
    // right-to-left bar.
    const int leading = std::max(leadingWidth, kMinimumContentInset);
    // The leading reserve is at the right in a right-to-left bar.
    anchors.fillMargins = q->layoutDirection() == Qt::RightToLeft ? QMargins(trailingWidth, 0, leading, 0)
                                                                  : QMargins(leading, 0, trailingWidth, 0);
    layout->addAnchoredWidget(content, anchors);
    layout->invalidate();
}

void TitleBarPrivate::removeContentItem(const QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (layout->itemAt(i)->widget() == widget) {
            // takeAt() hands the item to the caller, so it is deleted here; the widget itself is
            // not. The loop must stop, as the later indices have shifted.
            delete layout->takeAt(i);
            return;
        }
    }
}

void TitleBarPrivate::contentDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // Only the content is recorded; a deleted one may still fill the guarded pointer.
    content.clear();
    // Qt's layout drops a child that leaves; one being deleted may still be listed, and is compared only.
    removeContentItem(static_cast<const QWidget *>(widget));
    layout->invalidate();
    if (departure == velora::detail::HostedWidgets::Departure::Moved) {
        emitContentChanged(nullptr);
        return;
    }
    // A widget being deleted is still among the bar's children, and would count as a drag exclusion:
    // the exclusions are announced once it is gone.
    Q_EMIT q->contentWidgetChanged(nullptr);
    // The bar is the context object, so the queued call is dropped if the bar is destroyed first.
    QMetaObject::invokeMethod(
        q, [this] { emitChanged(); }, Qt::QueuedConnection);
}

void TitleBarPrivate::emitContentChanged(QWidget *widget)
{
    // The guard lives on the stack because a slot that deletes the bar takes this private object
    // with it.
    const QPointer<TitleBar> guard(q);
    Q_EMIT q->contentWidgetChanged(widget);
    if (guard)
        emitChanged();
}

bool TitleBarPrivate::isFreePoint(const QPointF &position) const
{
    // Rounds to the nearest pixel: with a leading reserve of 46 on the left, x = 45.4 becomes 45
    // and is excluded, while 45.6 becomes 46, just past the reserve.
    const QPoint point = position.toPoint();
    const QList<QRect> exclusions = q->dragExclusionRects();
    return std::none_of(exclusions.cbegin(), exclusions.cend(),
        [point](const QRect &rect) { return rect.contains(point); });
}

TitleBar::TitleBar(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<TitleBarPrivate>(this))
{
    // On a hosted window surface the bar counts as active whatever the window reports; event()
    // keeps to the same rule.
    d_ptr->windowActive = isActiveWindow() || hostedWindowSurface();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_OpaquePaintEvent, opaqueTitleBar());
    setAutoFillBackground(false);
    setFixedHeight(kDefaultHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    d_ptr->layout = new AnchorLayout(this);
    // During construction this runs TitleBar's own version, even when a subclass is being built.
    onThemeUpdated();
}

TitleBar::~TitleBar() = default;

int TitleBar::defaultTitleBarHeight()
{
    return kDefaultHeight;
}

int TitleBar::titleBarHeight() const
{
    return d_ptr->height;
}

void TitleBar::setTitleBarHeight(int height)
{
    height = velora::detail::boundedExtent(height, 1);
    // Compared after bounding, so requests that end at the same height emit nothing.
    if (height == d_ptr->height)
        return;
    d_ptr->height = height;
    // On a shown bar this may resize it, and resizeEvent() then announces the geometry as well;
    // listeners must bear hearing it more than once.
    setFixedHeight(height);
    updateGeometry();
    d_ptr->layout->invalidate();
    update();
    const QPointer<TitleBar> guard(this);
    Q_EMIT titleBarHeightChanged(height);
    if (guard)
        d_ptr->emitChanged();
}

int TitleBar::systemReservedLeadingWidth() const
{
    return d_ptr->leadingWidth;
}

void TitleBar::setSystemReservedLeadingWidth(int width)
{
    width = velora::detail::boundedExtent(width);
    if (width == d_ptr->leadingWidth)
        return;
    d_ptr->leadingWidth = width;
    // The content gets its new margins before the signals go out, so a slot does not meet the old
    // anchors.
    d_ptr->anchorContent();
    const QPointer<TitleBar> guard(this);
    Q_EMIT systemReservedLeadingWidthChanged(width);
    if (guard)
        d_ptr->emitChanged();
}

int TitleBar::systemReservedTrailingWidth() const
{
    return d_ptr->trailingWidth;
}

void TitleBar::setSystemReservedTrailingWidth(int width)
{
    width = velora::detail::boundedExtent(width);
    if (width == d_ptr->trailingWidth)
        return;
    d_ptr->trailingWidth = width;
    d_ptr->anchorContent();
    const QPointer<TitleBar> guard(this);
    Q_EMIT systemReservedTrailingWidthChanged(width);
    if (guard)
        d_ptr->emitChanged();
}

QWidget *TitleBar::contentWidget() const
{
    return d_ptr->content;
}

void TitleBar::setContentWidget(QWidget *widget)
{
    if (widget == d_ptr->content.data())
        return;
    // Tested before the old content is let go, so a refused widget leaves the bar as it was.
    if (!velora::detail::acceptChildWithoutLoop(
            this, widget, "TitleBar: refused a content widget that is the bar itself or one of its ancestors"))
        return;
    // The record is dropped first, so that the bar's own setParent(nullptr) is not reported as a
    // departure. The old content is left without a parent, and its lifetime is up to the
    // application.
    if (QWidget *previous = d_ptr->hosted.forget(d_ptr->content)) {
        d_ptr->removeContentItem(previous);
        previous->setParent(nullptr);
    }
    if (!widget) {
        d_ptr->content.clear();
        d_ptr->emitContentChanged(nullptr);
        return;
    }
    // As a layout does: a widget the application did not hide shows in a shown bar, where it then
    // counts as interactive at once.
    const bool explicitlyHidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    d_ptr->content = widget;
    d_ptr->hosted.add(widget, WidgetOwnership::Borrowed);
    widget->setParent(this);
    d_ptr->anchorContent();
    if (isVisible() && !explicitlyHidden)
        widget->show();
    detail::refreshElementDescendants(widget);
    d_ptr->emitContentChanged(widget);
}

bool TitleBar::isWindowActive() const
{
    return d_ptr->windowActive;
}

QWidget *TitleBar::contentHost() const
{
    return const_cast<TitleBar *>(this);
}

QList<QRect> TitleBar::dragExclusionRects() const
{
    QList<QRect> rects;
    const int w = width();
    const int h = height();
    // Clamped to the bar: a reserve of 46 in a bar 30 wide gives a rectangle 30 wide.
    if (d_ptr->leadingWidth > 0)
        rects.append(velora::detail::visualRect(
            layoutDirection(), rect(), QRect(0, 0, std::min(d_ptr->leadingWidth, w), h)));
    if (d_ptr->trailingWidth > 0) {
        const int trailing = std::min(d_ptr->trailingWidth, w);
        // Built for left-to-right and then mapped to the layout direction: a reserve of 138 in a
        // bar 800 wide starts at x = 662 before mapping.
        rects.append(
            velora::detail::visualRect(layoutDirection(), rect(), QRect(w - trailing, 0, trailing, h)));
    }
    const QRect bounds = rect();
    // The search is recursive, so a control inside a plain container is excluded while the
    // container around it stays draggable. Nested controls may add overlapping rectangles, which
    // is fine for isFreePoint(), as one hit is enough.
    const QList<QWidget *> descendants = findChildren<QWidget *>();
    for (const QWidget *child : descendants) {
        if (!isDragExcluded(child, this))
            continue;
        const QRect mapped(child->mapTo(this, QPoint(0, 0)), child->size());
        // Empty widgets and those wholly outside the bar add nothing; partly visible ones are cut
        // to its bounds.
        if (mapped.isValid() && mapped.intersects(bounds))
            rects.append(mapped.intersected(bounds));
    }
    return rects;
}

void TitleBar::refreshChromeExclusions()
{
    // Lets a caller announce a change the bar does not watch for, such as a nested control being
    // shown or hidden.
    d_ptr->emitChanged();
}

QSize TitleBar::sizeHint() const
{
    return QSize(320, d_ptr->height);
}

QSize TitleBar::minimumSizeHint() const
{
    return QSize(0, d_ptr->height);
}

bool TitleBar::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) {
        // A hosted surface keeps the bar active through a WindowDeactivate too.
        const bool active = type == QEvent::WindowActivate || hostedWindowSurface();
        if (active != d_ptr->windowActive) {
            d_ptr->windowActive = active;
            const QPointer<TitleBar> guard(this);
            Q_EMIT windowActiveChanged(active);
            // The bar is gone, so neither its members nor the base class may be touched.
            if (!guard)
                return true;
        }
        update();
    }
    if (type == QEvent::LayoutDirectionChange) {
        // The margins are physical sides and have to be swapped for the new direction.
        d_ptr->anchorContent();
        // The reserves changed ends, and the drag exclusions with them.
        const QPointer<TitleBar> guard(this);
        const bool result = QWidget::event(event);
        if (guard)
            d_ptr->emitChanged();
        return result;
    }
    return QWidget::event(event);
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        && d_ptr->isFreePoint(event->position())) {
        const QPoint global = event->globalPosition().toPoint();
        if (event->button() == Qt::LeftButton) {
            d_ptr->dragging = true;
            Q_EMIT dragStarted(global);
        } else {
            Q_EMIT contextMenuRequested(global);
        }
        // Accepting keeps the press from travelling on to the parent widget.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    // The position is not tested: a drag that began on a free point ends wherever the button is
    // released.
    if (event->button() == Qt::LeftButton && d_ptr->dragging) {
        d_ptr->dragging = false;
        Q_EMIT dragFinished();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && d_ptr->isFreePoint(event->position())) {
        // The release that closes the double click then emits no dragFinished.
        d_ptr->dragging = false;
        Q_EMIT doubleClicked(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (d_ptr->dragging) {
        Q_EMIT dragMoved(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TitleBar::paintEvent(QPaintEvent *)
{
    const bool opaque = opaqueTitleBar();
    if (windowBackdropUsesPaintedMaterial(window()) && !opaque)
        return; // the window's material shows through

    QPainter painter(this);
    QColor fill = windowChromeBackdropFill(*this, window(), d_ptr->windowActive);
    // The constructor set WA_OpaquePaintEvent from this same capability, so the whole bar has to
    // be painted: the fill falls back to the theme's colour and loses its translucency.
    if (opaque) {
        if (!fill.isValid())
            fill = themeBackdrop(d_ptr->windowActive);
        fill.setAlpha(255);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), fill);
        return;
    }
    if (!fill.isValid()) {
        // Source mode replaces the pixels; blending a transparent colour over them would change
        // nothing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        return;
    }
    // A window without this property reads as 0 and gets square corners.
    const double radius = std::max(0.0, window()->property("veloraClientSideFrameRadius").toDouble());
    if (radius > 0.0) {
        // Only the top corners follow the frame: the rounded rectangle reaches below the bar.
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // With height 36 and radius 8 the path is 44 high, so its bottom corners curve between 36
        // and 44, below what the bar shows.
        path.addRoundedRect(QRectF(0, 0, width(), height() + radius), radius, radius);
        painter.fillPath(path, fill);
    } else {
        painter.fillRect(rect(), fill);
    }
}

void TitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The trailing reserve and the clipping of the exclusions depend on the bar's size.
    d_ptr->emitChanged();
}

void TitleBar::onThemeUpdated()
{
    detail::refreshElementDescendants(this);
    // The bar stores no colours: paintEvent() asks for the fill each time, so a repaint is enough
    // for the bar itself.
    update();
}

} // namespace velora::windowing
