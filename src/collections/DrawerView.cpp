/*
 * Slides a panel in along one edge of its host window, with an optional scrim and one content
 * widget that fills the panel. The position, from 0 for closed to 1 for fully open, drives the
 * layout: setPosition() stores it, and updateOverlayGeometry() turns it into a panel rectangle
 * that widget, clip, scrim and content follow. Public setters drop unchanged values, store the new
 * one, refresh what depends on it and then emit. The scrim helpers use the coordinator unchecked,
 * so the constructor creates it before anything reaches them. A signal handler may delete the
 * drawer, so code that touches it after emitting holds a QPointer guard.
 */
#include "collections/DrawerView.h"

#include "collections/DrawerViewAccessibility_p.h"
#include "collections/DrawerView_p.h"
#include "core/EnumMember_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/Logging.h"
#include "core/ParentLoop_p.h"
#include "core/ScreenExtent_p.h"
#include "dialogs_flyouts/overlay/ModalFocusTrap_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/OverlayScrim.h"
#include "dialogs_flyouts/overlay/RoundedCornerPath.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsEffect>

#include <algorithm>
#include <cmath>

namespace velora::collections {

namespace {

// Makes Qt render the drawer and its children into an offscreen pixmap with alpha before compositing
// it, so that the corners the paint pass clears to transparent show the window beneath. The image
// itself is left as it is.
class DrawerAlphaEffect : public QGraphicsEffect
{
public:
    DrawerAlphaEffect(QObject *parent, const detail::DrawerViewPrivate *drawer)
        : QGraphicsEffect(parent)
        , m_drawer(drawer)
    {
    }

    // The effect paints nothing outside its source, so no margin is added, and the padding asked
    // for in draw() leaves the pixmap at the source's size.
    QRectF boundingRectFor(const QRectF &rect) const override { return rect; }

protected:
    void draw(QPainter *painter) override
    {
        // Receives the pixmap's top left corner in device coordinates, which is where it has to be
        // drawn once the transform is reset.
        QPoint offset;
        const QPixmap pixmap
            = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
        if (pixmap.isNull())
            return;
        // Device coordinates: draw without the painter's transform, as Qt's own effects do. The clip is
        // set in the panel's coordinates first and stays where it lands on the device. (A widget mask
        // would not do: the pixmap of a masked widget starts at its mask, not at the widget's corner.)
        painter->save();
        // Intersecting keeps the clip the painter came with; replacing it could paint outside the
        // region being updated.
        if (m_drawer->clippedToArea)
            painter->setClipRect(m_drawer->visibleArea, Qt::IntersectClip);
        painter->setWorldTransform(QTransform());
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    // Borrowed, and read at each draw, so a clip changed by updateClipMask() takes effect with the
    // next paint.
    const detail::DrawerViewPrivate *m_drawer;
};

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(double value)
{
    return int(std::lround(value));
}

} // namespace

namespace detail {

// The callback ignores which widget left and how, since the drawer hosts one content widget and
// resets the same state in either case.
DrawerViewPrivate::DrawerViewPrivate(DrawerView *view)
    : q(view)
    , hosted(view, [this](QObject *, velora::detail::HostedWidgets::Departure) { handleContentDeparted(); })
{
}

double DrawerViewPrivate::normalizedPosition(double value)
{
    // NaN has to be caught first: its comparisons are false, so std::clamp would hand it back and
    // it would reach the geometry. Infinities need no test, as they clamp to 0 or 1.
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

// An absolute tolerance suits values between 0 and 1, where a relative one would fail near 0. On a
// panel 400 pixels long, 0.0001 is 0.04 of a pixel.
bool DrawerViewPrivate::fuzzyEqual(double a, double b)
{
    return std::abs(a - b) <= 0.0001;
}

// Looks for the window through the interaction host and the parent first and falls back on the
// coordinator's host. The result can be null, which callers have to handle.
QWidget *DrawerViewPrivate::resolveTopLevelWidget() const
{
    if (QWidget *window = overlay::resolveOwningTopLevel(interactionHost, q->parentWidget()))
        return window;
    return coordinator ? coordinator->host() : nullptr;
}

bool DrawerViewPrivate::eventBelongsToDrawerTopLevel(QObject *object) const
{
    QWidget *window = resolveTopLevelWidget();
    // The null test comes first so that a drawer without a window does not match an object that
    // has none either.
    return window && window == overlay::eventTopLevel(object);
}

bool DrawerViewPrivate::isInteractionHostVisible() const
{
    QWidget *window = resolveTopLevelWidget();
    if (!window || !interactionHost)
        return false;
    if (interactionHost == window)
        return window->isVisible();
    // isVisibleTo() asks only about the widgets between host and window, so a host inside a window
    // that is not shown yet still counts as visible. When the host is the window itself, its own
    // visibility decides.
    return interactionHost->isVisibleTo(window);
}

bool DrawerViewPrivate::eventHidesInteractionHost(QObject *object, QEvent *event) const
{
    if (!event || event->type() != QEvent::Hide || !interactionHost)
        return false;
    auto *widget = qobject_cast<QWidget *>(object);
    // Hiding an ancestor takes the host off the screen as well, so the event need not be addressed
    // to the host itself.
    return widget && (widget == interactionHost || widget->isAncestorOf(interactionHost));
}

void DrawerViewPrivate::ensureAttachedToTopLevel()
{
    if (QWidget *window = resolveTopLevelWidget())
        coordinator->attachTo(window);
}

void DrawerViewPrivate::ensureApplicationEventFilter()
{
    // The flag keeps the filter to one installation. Without an application object it stays false,
    // so a later call can still install the filter.
    if (applicationFilterInstalled || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(q);
    applicationFilterInstalled = true;
}

void DrawerViewPrivate::removeApplicationEventFilter()
{
    if (!applicationFilterInstalled)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(q);
    // Cleared even when the application object is already gone, as there is then nothing left to
    // remove the filter from.
    applicationFilterInstalled = false;
}

QRect DrawerViewPrivate::baseRect(QWidget *window) const
{
    if (window)
        return overlay::overlaySurfaceRect(window);
    // Without a window the preferred size at the origin stands in, so that the rectangles derived
    // from it are still usable.
    return QRect(QPoint(0, 0), q->sizeHint());
}

// The base rectangle less the margins, cut back so that at least one pixel remains each way.
// Negative margins count as 0, and top and left are served before bottom and right. With a base
// 100 wide and left and right margins of 70, left stays 70, right becomes min(70, 99 - 70) = 29,
// and one column is left.
QRect DrawerViewPrivate::availableRect() const
{
    const QRect base = baseRect(resolveTopLevelWidget());
    if (base.isEmpty())
        return base;
    const int w1 = base.width() - 1;
    const int h1 = base.height() - 1;
    const int top = std::max(0, std::min(availableMargins.top(), h1));
    const int left = std::max(0, std::min(availableMargins.left(), w1));
    const int bottom = std::max(0, std::min(availableMargins.bottom(), h1 - top));
    const int right = std::max(0, std::min(availableMargins.right(), w1 - left));
    return base.adjusted(left, top, -right, -bottom);
}

// Caps the length at the room across the edge without changing the stored value, so a drawer of
// 400 in a space of 300 is 300 long and regains its length when the space grows. The result is at
// least 1, even for an empty area.
int DrawerViewPrivate::effectiveDrawerLength() const
{
    const QRect a = availableRect();
    const bool horizontal = edge == DrawerView::DrawerEdge::Left || edge == DrawerView::DrawerEdge::Right;
    int extent = horizontal ? a.width() : a.height();
    if (extent <= 0)
        extent = 1;
    return std::max(1, std::min(drawerLength, extent));
}

// The panel's place at position 1. QRect built from two points includes both corners, hence the
// one pixel corrections: with a length of 320, a Left panel starting at 0 spans columns 0 to 319,
// and a Right panel in an area ending at 799 spans 480 to 799.
QRect DrawerViewPrivate::openPanelRect() const
{
    const QRect a = availableRect();
    const int l = effectiveDrawerLength();
    switch (edge) {
    case DrawerView::DrawerEdge::Left:
        return QRect(QPoint(a.left(), a.top()), QPoint(a.left() + l - 1, a.bottom()));
    case DrawerView::DrawerEdge::Right:
        return QRect(QPoint(a.right() - l + 1, a.top()), QPoint(a.right(), a.bottom()));
    case DrawerView::DrawerEdge::Top:
        return QRect(QPoint(a.left(), a.top()), QPoint(a.right(), a.top() + l - 1));
    case DrawerView::DrawerEdge::Bottom:
        return QRect(QPoint(a.left(), a.bottom() - l + 1), QPoint(a.right(), a.bottom()));
    }
    return {};
}

// Moves the open rectangle out over its edge and leaves its size alone, so sliding does not resize
// the content. For a Left panel 320 wide at 0.25, 80 pixels are open and the shift is 80 - 320 =
// -240; a Right panel shifts by +240. At 0 the panel lies wholly outside the available area.
QRect DrawerViewPrivate::panelRectForPosition(double p) const
{
    const QRect r = openPanelRect();
    const bool horizontal = edge == DrawerView::DrawerEdge::Left || edge == DrawerView::DrawerEdge::Right;
    const int c = horizontal ? r.width() : r.height();
    const int o = roundHalfAway(c * normalizedPosition(p));
    switch (edge) {
    case DrawerView::DrawerEdge::Left:
        return r.translated(o - c, 0);
    case DrawerView::DrawerEdge::Right:
        return r.translated(c - o, 0);
    case DrawerView::DrawerEdge::Top:
        return r.translated(0, o - c);
    case DrawerView::DrawerEdge::Bottom:
        return r.translated(0, c - o);
    }
    return r;
}

void DrawerViewPrivate::updateOverlayGeometry()
{
    const QRect r = panelRectForPosition(position);
    const bool hasScrim = coordinator && coordinator->scrim();
    // With a scrim present the work goes on even for an unchanged rectangle: a small step in
    // position may round to the same pixels and still change the scrim's opacity, and the window
    // may have been resized.
    if (r == panelGeometry && !hasScrim)
        return;
    if (r != panelGeometry) {
        // Stored ahead of setGeometry(), which can deliver a resize event at once and run code
        // that should see the new value.
        panelGeometry = r;
        if (q->parentWidget() && q->geometry() != r)
            q->setGeometry(r);
        // Has to follow setGeometry(), because it reads the widget's geometry. A move without a
        // change of size brings no resize event, so the clip would go stale during a slide if it
        // were left to resizeEvent().
        updateClipMask();
    }
    updateScrimGeometry();
    updateScrimOpacity();
    updateContentGeometry();
}

// Lets the content cover the whole drawer, in the drawer's coordinates. The second test also
// catches a content widget that was moved or resized by someone else while the drawer kept its
// size.
void DrawerViewPrivate::updateContentGeometry()
{
    const QRect r = q->rect();
    const bool contentDiffers = contentWidget && contentWidget->geometry() != r;
    if (r == contentGeometry && !contentDiffers)
        return;
    contentGeometry = r;
    if (contentDiffers)
        contentWidget->setGeometry(r);
}

void DrawerViewPrivate::updateClipMask()
{
    // The rounded corners come from the transparent clear under the alpha effect, never from a mask.
    q->clearMask();
    // A panel that slides in or is dragged keeps to the available area: over the margins the
    // application keeps for other things it neither shows (the alpha effect clips it) nor counts as
    // the panel for presses.
    const QRect panel = q->geometry();
    // Translated into the panel's own coordinates, as the effect needs it. With an available area
    // starting at 50 and a panel 300 wide at -100, columns 50 to 199 overlap and become 150 to 299
    // of the panel.
    const QRect inside = availableRect().intersected(panel).translated(-panel.topLeft());
    // Without a parent the geometry is in screen coordinates and cannot be compared with the
    // available area, so such a drawer is not clipped.
    const bool clipped = q->parentWidget() && inside != q->rect();
    if (clipped == clippedToArea && inside == visibleArea)
        return;
    clippedToArea = clipped;
    visibleArea = inside;
    // The clip takes effect only while painting, so a new one needs a repaint even if the widget's
    // size is the same.
    q->update();
}

// Rounds the two corners that face away from the drawer's edge: top right and bottom right for a
// Left drawer. The radius is held to half the shorter side so that the arcs cannot overlap; a
// radius of 12 on a strip 10 wide becomes 5.
QPainterPath DrawerViewPrivate::outerRoundedPanelPath(const QRectF &r) const
{
    const qreal radius = std::min<qreal>(outerCornerRadius, std::min(r.width(), r.height()) / 2.0);
    using E = DrawerView::DrawerEdge;
    const bool tl = edge == E::Right || edge == E::Bottom;
    const bool tr = edge == E::Left || edge == E::Bottom;
    const bool br = edge == E::Left || edge == E::Top;
    const bool bl = edge == E::Right || edge == E::Top;
    return overlay::roundedCornerRectPath(r, radius, tl, tr, br, bl);
}

void DrawerViewPrivate::updateScrimState()
{
    // Changing modal or dim on a closed, hidden drawer must not bring up a scrim, so the new
    // values are only stored until the drawer is in use.
    if (!q->isVisible() && !isOpen && !dragging)
        return;
    QWidget *window = resolveTopLevelWidget();
    if (!window)
        return;
    if (!modal && !dim) {
        destroyScrim();
        return;
    }
    coordinator->attachTo(window);
    overlay::OverlayScrim *scrim = coordinator->ensureScrim(QStringLiteral("DrawerViewScrim"));
    if (!scrim)
        return;
    scrim->setModalAndDim(modal, dim);
    // Set before show(), so that a scrim created halfway through a slide appears at the strength
    // of the current position.
    updateScrimOpacity();
    scrim->show();
    raiseOverlayStack();
}

void DrawerViewPrivate::updateScrimGeometry()
{
    QWidget *window = resolveTopLevelWidget();
    // Recorded whether or not a scrim exists; empty when there is no window to cover.
    scrimGeometry = window ? baseRect(window) : QRect();
    if (overlay::OverlayScrim *scrim = coordinator->scrim())
        scrim->setGeometry(scrimGeometry);
}

void DrawerViewPrivate::updateScrimOpacity()
{
    if (overlay::OverlayScrim *scrim = coordinator->scrim())
        scrim->setOpacityProgress(position);
}

void DrawerViewPrivate::destroyScrim()
{
    coordinator->releaseScrim(overlay::OverlayCoordinator::ScrimDeletion::Deferred);
}

void DrawerViewPrivate::raiseOverlayStack()
{
    coordinator->raiseStack();
}

// Records the new content together with the parent it came from, which a Reparented widget needs
// for its way back. A null widget resets the ownership to Borrowed, whatever was passed in.
void DrawerViewPrivate::observeContentWidget(
    QWidget *widget, QWidget *previousParent, WidgetOwnership ownership)
{
    contentWidget = widget;
    if (!widget) {
        contentOwnership = WidgetOwnership::Borrowed;
        return;
    }
    contentOwnership = ownership;
    hosted.add(widget, ownership, previousParent);
}

// Runs when the content leaves without the drawer having released it. The fields are reset before
// any signal, so that handlers see an empty drawer, and the ownership signal is left out if it was
// Borrowed already.
void DrawerViewPrivate::handleContentDeparted()
{
    const WidgetOwnership old = contentOwnership;
    contentWidget = nullptr;
    contentOwnership = WidgetOwnership::Borrowed;
    updateContentGeometry();
    notifyDrawerViewAccessibilityContentChanged(q);
    const QPointer<DrawerView> guard(q);
    Q_EMIT q->contentWidgetChanged(nullptr);
    if (guard && old != WidgetOwnership::Borrowed)
        Q_EMIT q->contentOwnershipChanged(WidgetOwnership::Borrowed);
}

// Detaches the content and decides its fate. Replacing the content or destroying the drawer passes
// true for both flags, so Owned and Reparented widgets are disposed of as such;
// takeContentWidget() passes false for both, which treats the widget as Borrowed and leaves it to
// the caller.
QWidget *DrawerViewPrivate::releaseContentWidget(bool deleteOwned, bool restoreParent)
{
    const WidgetOwnership ownership = contentOwnership;
    // Looked up before forget() ends the hosting, and guarded because that parent may itself be
    // deleted.
    const QPointer<QWidget> previousParent = hosted.formerParent(contentWidget.data());
    QWidget *widget = hosted.forget(contentWidget.data());
    contentWidget = nullptr;
    contentOwnership = WidgetOwnership::Borrowed;
    if (!widget)
        return nullptr;
    WidgetOwnership disposal = WidgetOwnership::Borrowed;
    if (ownership == WidgetOwnership::Owned && deleteOwned)
        disposal = WidgetOwnership::Owned;
    else if (ownership == WidgetOwnership::Reparented && restoreParent)
        disposal = WidgetOwnership::Reparented;
    return velora::detail::HostedWidgets::dispose(widget, disposal, previousParent.data());
}

} // namespace detail

DrawerView::DrawerView(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<detail::DrawerViewPrivate>(this))
{
    d_ptr->interactionHost = parent;
    d_ptr->hostAssigned = parent != nullptr;
    detail::ensureDrawerViewAccessibilityFactory();

    d_ptr->coordinator = new overlay::OverlayCoordinator(this, this);
    connect(d_ptr->coordinator, &overlay::OverlayCoordinator::hostGeometryChanged, this, [this] {
        // A drawer that is closed and hidden does not follow changes of the host's geometry.
        if (!isVisible() && !d_ptr->isOpen && !d_ptr->dragging)
            return;
        if (d_ptr->isInteractionHostVisible())
            d_ptr->updateOverlayGeometry();
        else
            d_ptr->deactivateForHiddenHost();
    });
    connect(d_ptr->coordinator, &overlay::OverlayCoordinator::scrimPressed, this, [this](QPoint globalPos) {
        // The press arrives in global coordinates. One that falls within the panel does not count
        // as outside, even though the scrim reported it.
        if (isVisible() && d_ptr->shouldCloseOnOutsidePress() && !d_ptr->isPointInsidePanel(globalPos))
            close();
    });

    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setGraphicsEffect(new DrawerAlphaEffect(this, d_ptr.get()));
    setFocusPolicy(Qt::StrongFocus);
    // The drawer takes the focus itself when it opens; its content covers all of it.
    new velora::detail::KeyboardFocusFrame(this, this);
    // The trap asks for the modal state through the callback, so setModal() has to store the new
    // value before it refreshes the trap.
    d_ptr->focusTrap = new overlay::detail::ModalFocusTrap(this, [this] { return d_ptr && d_ptr->modal; });
    resize(sizeHint());
    // An explicit hide keeps Qt from showing the drawer along with its parent.
    hide();

    // The property is found by name at run time; renaming it would stop the slide without a
    // compile error.
    d_ptr->positionAnimation = new QPropertyAnimation(this, "position", this);
    connect(d_ptr->positionAnimation, &QAbstractAnimation::finished, this,
        [this] { d_ptr->handleAnimationFinished(); });

    d_ptr->ensureApplicationEventFilter();
    if (QWidget *window = d_ptr->resolveTopLevelWidget())
        d_ptr->coordinator->attachTo(window);
    onThemeUpdated();
}

DrawerView::~DrawerView()
{
    // The effect reads the private part's clip while it paints; it goes first.
    setGraphicsEffect(nullptr);
    d_ptr->removeApplicationEventFilter();
    d_ptr->stopAnimation();
    // The drawer can be deleted from within its own handling of the finished signal. Detaching the
    // animation keeps QObject from deleting it as a child while it is still emitting; it goes
    // later, from the event loop.
    if (d_ptr->animationFinishDepth > 0) {
        d_ptr->positionAnimation->setParent(nullptr);
        d_ptr->positionAnimation->deleteLater();
    }
    d_ptr->destroyScrim();
    d_ptr->releaseContentWidget(true, true);
}

bool DrawerView::isOpen() const
{
    return d_ptr->isOpen;
}

void DrawerView::setIsOpen(bool open)
{
    if (open)
        this->open();
    else
        close();
}

DrawerView::DrawerEdge DrawerView::edge() const
{
    return d_ptr->edge;
}

void DrawerView::setEdge(DrawerEdge edge)
{
    if (!velora::detail::acceptEnumValue(edge, velora::logging::layoutCategory()))
        return;
    if (d_ptr->edge == edge)
        return;
    d_ptr->edge = edge;
    d_ptr->updateOverlayGeometry();
    // Called besides updateOverlayGeometry(), which skips the clip when the rectangle stays the
    // same. That happens when a panel as long as the area switches from Left to Right; the rounded
    // corners then still change sides, hence update() as well.
    d_ptr->updateClipMask();
    // The edge decides which axis of the size hints carries the drawer's length.
    updateGeometry();
    update();
    Q_EMIT edgeChanged(edge);
}

double DrawerView::position() const
{
    return d_ptr->position;
}

void DrawerView::setPosition(double position)
{
    const double value = detail::DrawerViewPrivate::normalizedPosition(position);
    // Compared with the stored value, not the last one requested, so a run of tiny steps is not
    // lost: it takes effect once the sum exceeds the tolerance.
    if (detail::DrawerViewPrivate::fuzzyEqual(value, d_ptr->position))
        return;
    d_ptr->position = value;
    d_ptr->updateOverlayGeometry();
    update();
    Q_EMIT positionChanged(value);
}

int DrawerView::drawerLength() const
{
    return d_ptr->drawerLength;
}

void DrawerView::setDrawerLength(int length)
{
    length = velora::detail::boundedExtent(length, 1);
    if (d_ptr->drawerLength == length)
        return;
    d_ptr->drawerLength = length;
    d_ptr->updateOverlayGeometry();
    updateGeometry();
    Q_EMIT drawerLengthChanged(length);
}

QMargins DrawerView::availableMargins() const
{
    return d_ptr->availableMargins;
}

void DrawerView::setAvailableMargins(const QMargins &margins)
{
    const QMargins value = velora::detail::boundedExtent(margins);
    if (d_ptr->availableMargins == value)
        return;
    d_ptr->availableMargins = value;
    d_ptr->updateOverlayGeometry();
    // The available area can change while the panel stays put, as when only the right margin of a
    // Left drawer changes, so the clip is checked separately.
    d_ptr->updateClipMask();
    updateGeometry();
    Q_EMIT availableMarginsChanged(value);
}

bool DrawerView::isModal() const
{
    return d_ptr->modal;
}

void DrawerView::setModal(bool modal)
{
    if (d_ptr->modal == modal)
        return;
    d_ptr->modal = modal;
    d_ptr->updateScrimState();
    d_ptr->focusTrap->refresh();
    detail::notifyDrawerViewAccessibilityModalChanged(this);
    Q_EMIT modalChanged(modal);
}

bool DrawerView::isDim() const
{
    return d_ptr->dim;
}

void DrawerView::setDim(bool dim)
{
    if (d_ptr->dim == dim)
        return;
    d_ptr->dim = dim;
    d_ptr->updateScrimState();
    Q_EMIT dimChanged(dim);
}

DrawerView::ClosePolicy DrawerView::closePolicy() const
{
    return d_ptr->closePolicy;
}

void DrawerView::setClosePolicy(ClosePolicy policy)
{
    if (d_ptr->closePolicy == policy)
        return;
    d_ptr->closePolicy = policy;
    detail::notifyDrawerViewAccessibilityActionsChanged(this);
    Q_EMIT closePolicyChanged(policy);
}

bool DrawerView::isInteractive() const
{
    return d_ptr->interactive;
}

void DrawerView::setInteractive(bool interactive)
{
    if (d_ptr->interactive == interactive)
        return;
    d_ptr->interactive = interactive;
    // Stops a drag in progress, which would otherwise go on although the drawer no longer accepts
    // one.
    if (!interactive)
        d_ptr->cancelDrag();
    Q_EMIT interactiveChanged(interactive);
}

int DrawerView::dragMargin() const
{
    return d_ptr->dragMargin;
}

void DrawerView::setDragMargin(int margin)
{
    margin = velora::detail::boundedExtent(margin);
    if (d_ptr->dragMargin == margin)
        return;
    d_ptr->dragMargin = margin;
    Q_EMIT dragMarginChanged(margin);
}

int DrawerView::outerCornerRadius() const
{
    return d_ptr->outerCornerRadius;
}

void DrawerView::setOuterCornerRadius(int radius)
{
    radius = velora::detail::boundedExtent(radius);
    if (d_ptr->outerCornerRadius == radius)
        return;
    d_ptr->outerCornerRadius = radius;
    d_ptr->updateClipMask();
    d_ptr->updateContentGeometry();
    update();
    Q_EMIT outerCornerRadiusChanged(radius);
}

bool DrawerView::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void DrawerView::setAnimationEnabled(bool enabled)
{
    if (d_ptr->animationEnabled == enabled)
        return;
    d_ptr->animationEnabled = enabled;
    const QPointer<DrawerView> guard(this);
    Q_EMIT animationEnabledChanged(enabled);
    // The state is read again after the signal, since a handler may have deleted the drawer or
    // switched animation back on. Otherwise a slide under way is brought to its end at once.
    if (!guard || d_ptr->animationEnabled || !d_ptr->animationRunning())
        return;
    d_ptr->completeTransitionAtOnce();
}

QWidget *DrawerView::contentWidget() const
{
    return d_ptr->contentWidget.data();
}

WidgetOwnership DrawerView::contentOwnership() const
{
    return d_ptr->contentOwnership;
}

void DrawerView::setContentWidget(QWidget *widget)
{
    setContentWidget(widget, WidgetOwnership::Borrowed);
}

// Returns false, with nothing changed, for an invalid ownership or a widget whose adoption would
// close a loop of parents. Passing the current content again only changes its ownership, and
// passing null removes the content.
bool DrawerView::setContentWidget(QWidget *widget, WidgetOwnership ownership)
{
    if (!velora::detail::acceptEnumValue(ownership, velora::logging::layoutCategory()))
        return false;
    if (velora::detail::closesParentLoop(this, widget))
        return false;
    if (widget && widget == d_ptr->contentWidget) {
        if (ownership != d_ptr->contentOwnership) {
            d_ptr->contentOwnership = ownership;
            Q_EMIT contentOwnershipChanged(ownership);
        }
        return true;
    }
    if (!widget && !d_ptr->contentWidget)
        return true;

    const WidgetOwnership old = d_ptr->contentOwnership;
    if (widget) {
        // Guarded: the previous parent may be the old content, deleted below.
        const QPointer<QWidget> previousParent = widget->parentWidget();
        // Take the new widget in before the old content goes: it may live inside Owned old content.
        widget->setParent(this);
        d_ptr->releaseContentWidget(true, true);
        d_ptr->observeContentWidget(widget, previousParent.data(), ownership);
        // The content covers the whole drawer, so a background of its own would fill the rounded
        // corners that must stay transparent.
        widget->setAutoFillBackground(false);
        widget->setAttribute(Qt::WA_NoSystemBackground);
        widget->setAttribute(Qt::WA_TranslucentBackground);
        widget->clearMask();
        widget->setGeometry(d_ptr->contentGeometry);
        // setParent() hides a widget, so content given to a visible drawer has to be shown again.
        widget->setVisible(isVisible());
    } else {
        d_ptr->releaseContentWidget(true, true);
        d_ptr->observeContentWidget(nullptr, nullptr, ownership);
    }

    d_ptr->updateContentGeometry();
    detail::notifyDrawerViewAccessibilityContentChanged(this);
    const QPointer<DrawerView> guard(this);
    Q_EMIT contentWidgetChanged(widget);
    // Compares the ownership held now rather than the argument, because a handler of the first
    // signal may have changed the content again.
    if (guard && d_ptr->contentOwnership != old)
        Q_EMIT contentOwnershipChanged(d_ptr->contentOwnership);
    return true;
}

// Hands the content over without deleting it or returning it to its former parent, and gives null
// when there is none.
QWidget *DrawerView::takeContentWidget()
{
    const WidgetOwnership old = d_ptr->contentOwnership;
    QWidget *widget = d_ptr->releaseContentWidget(false, false);
    if (!widget)
        return nullptr;
    d_ptr->updateContentGeometry();
    detail::notifyDrawerViewAccessibilityContentChanged(this);
    const QPointer<DrawerView> guard(this);
    Q_EMIT contentWidgetChanged(nullptr);
    if (guard && old != WidgetOwnership::Borrowed)
        Q_EMIT contentOwnershipChanged(WidgetOwnership::Borrowed);
    return widget;
}

// The rectangle as the position places it, including any part that lies beyond the available area.
QRect DrawerView::panelGeometry() const
{
    return d_ptr->panelGeometry;
}

QRect DrawerView::contentGeometry() const
{
    return d_ptr->contentGeometry;
}

QRect DrawerView::scrimGeometry() const
{
    return d_ptr->scrimGeometry;
}

QSize DrawerView::sizeHint() const
{
    // The -1 values lose every comparison below, so a drawer without content gets its own figures.
    // A Left drawer of length 320 gives 320 x 480, and with content asking for 200 x 600 it gives
    // 320 x 600.
    const QSize content = d_ptr->contentWidget ? d_ptr->contentWidget->sizeHint() : QSize(-1, -1);
    if (d_ptr->edge == DrawerEdge::Left || d_ptr->edge == DrawerEdge::Right)
        return { std::max(d_ptr->drawerLength, content.width()), std::max(480, content.height()) };
    return { std::max(480, content.width()), std::max(d_ptr->drawerLength, content.height()) };
}

QSize DrawerView::minimumSizeHint() const
{
    const QSize content = d_ptr->contentWidget ? d_ptr->contentWidget->minimumSizeHint() : QSize(-1, -1);
    // The minimum across the edge depends on the drawer's length alone: 320 gives 120 and 30 gives
    // 48. The content's minimum counts only along the edge.
    const int m = std::clamp(d_ptr->drawerLength, 48, 120);
    if (d_ptr->edge == DrawerEdge::Left || d_ptr->edge == DrawerEdge::Right)
        return { m, std::max(120, content.height()) };
    return { std::max(120, content.width()), m };
}

void DrawerView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (rect().isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source mode replaces pixels. Filling with transparent in the normal mode would leave the old
    // ones in place, and the corners would not clear.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // This dynamic property leaves out the surface and its border but not the clearing, so the
    // area stays transparent behind the content.
    if (property("veloraSkipSurfacePaint").toBool())
        return;

    const QPainterPath fill = d_ptr->outerRoundedPanelPath(QRectF(0, 0, width(), height()));
    // Inset by half a pixel so that the pen, one pixel wide and centred on the path, stays inside
    // the widget: at a width of 320 the path runs from 0.5 to 319.5 and the stroke covers 0 to
    // 320.
    const QPainterPath border = d_ptr->outerRoundedPanelPath(QRectF(0.5, 0.5, width() - 1, height() - 1));
    const Colors &colors = themeColorsRef();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.bgLayer);
    painter.drawPath(fill);
    painter.setPen(QPen(colors.strokeDefault, 1.0, Qt::SolidLine));
    painter.drawPath(border);
}

// Keeps content and clip in step with sizes that do not come from updateOverlayGeometry(), such as
// a direct resize().
void DrawerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->updateContentGeometry();
    d_ptr->updateClipMask();
}

void DrawerView::onThemeUpdated()
{
    update();
    // The scrim exists only while it is needed, so a theme change is passed on just when there is
    // one.
    if (overlay::OverlayScrim *scrim = d_ptr->coordinator->scrim())
        scrim->onThemeUpdated();
}

} // namespace velora::collections
