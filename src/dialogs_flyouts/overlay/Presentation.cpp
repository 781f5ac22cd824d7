/*
 * Works out where a widget really appears when transforms stored in dynamic properties or
 * graphics-view embeddings move it, and opens menus there. presentedTransform() composes the whole
 * chain from the widget to the final window; the point and rectangle functions map through it, and
 * the global variants add that window's screen position. Nothing is cached: each query walks the
 * parents and embeddings afresh. popupMenuAt() uses the same mapping and leaves a temporary note
 * on the menu, which presentation::menuAnchor() reads.
 */
#include "dialogs_flyouts/overlay/Presentation.h"

#include "core/DynamicProperty_p.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtWidgets/QMenu>

#include <cmath>

namespace velora::overlay {

namespace {

constexpr int kMaxEmbeddingHops = 32;
// Scaling both axes by 1e-7 gives a determinant of 1e-14, below this limit: the widget is
// flattened to almost nothing, and there is no useful way to map back.
constexpr double kMinimumDeterminant = 1e-12;

bool isUsable(const QTransform &transform)
{
    // The negated comparison also rejects a NaN determinant.
    return !(std::abs(transform.determinant()) <= kMinimumDeterminant);
}

// Writes to transform only on success, so a caller that passed an identity still has one after a
// failure.
bool usableTransformOf(const QWidget *widget, QTransform *transform)
{
    const QVariant value = velora::detail::dynamicProperty(widget, kPresentationTransformProperty);
    if (!value.isValid() || !value.canConvert<QTransform>())
        return false;
    const QTransform candidate = value.value<QTransform>();
    if (!isUsable(candidate))
        return false;
    *transform = candidate;
    return true;
}

// The nearest widget from widget up to its window that carries a usable transform.
const QWidget *transformHolder(const QWidget *widget, QTransform *transform)
{
    for (const QWidget *candidate = widget; candidate; candidate = candidate->parentWidget()) {
        if (usableTransformOf(candidate, transform))
            return candidate;
        // A window such as a dialog can have a parent widget too, but it is not drawn inside that
        // parent, so the parent's transform must not apply.
        if (candidate->isWindow())
            break;
    }
    return nullptr;
}

QPoint rounded(const QPointF &point)
{
    return QPoint(int(std::lround(point.x())), int(std::lround(point.y())));
}

QTransform offsetWithin(const QWidget *widget, const QWidget *ancestor)
{
    // mapTo() needs ancestor to be the widget itself or one of its parents. Holders and windows
    // found by walking up from the widget meet this.
    const QPoint offset = widget->mapTo(ancestor, QPoint());
    return QTransform::fromTranslate(offset.x(), offset.y());
}

// Maps widget coordinates to those of the window that finally shows the widget. QTransform products
// apply their left factor first, which is the order the presentation is built in.
QTransform presentedTransform(const QWidget *widget)
{
    QTransform result;
    if (!widget)
        return result;
    const QWidget *current = widget;
    for (int hops = 0;;) {
        const QWidget *window = current->window();
        QTransform presentation;
        // With the widget at (10, 5) in a holder that scales by 2 and sits at (100, 50) in the
        // window, the widget's point (3, 4) becomes (13, 9), then (26, 18), then (126, 68).
        if (const QWidget *holder = transformHolder(current, &presentation))
            result = result * offsetWithin(current, holder) * presentation * offsetWithin(holder, window);
        else
            result = result * offsetWithin(current, window);
        const compat::PresentationBridge bridge = compat::widgetPresentationBridge(current);
        if (!bridge.viewport)
            break;
        // The result now ends in viewport coordinates, so the next round continues from the
        // viewport as if it were the widget.
        result = result * bridge.transform;
        current = bridge.viewport;
        if (++hops >= kMaxEmbeddingHops)
            break;
    }
    return result;
}

bool isPresentationChange(const QEvent *event)
{
    // The cast is valid only because the type test comes first and short-circuits.
    return event->type() == QEvent::DynamicPropertyChange
        && static_cast<const QDynamicPropertyChangeEvent *>(event)->propertyName()
        == kPresentationTransformProperty;
}

} // namespace

QPoint presentedPointInTopLevel(const QWidget *widget, const QPoint &point)
{
    if (!widget)
        return {};
    return rounded(presentedTransform(widget).map(QPointF(point)));
}

QRect presentedRectInTopLevel(const QWidget *widget)
{
    if (!widget)
        return {};
    // Rounds outwards so that no partly covered pixel is lost: a 10 pixel wide widget at the
    // origin scaled by 1.25 covers 12.5 pixels and reports 13. A rotated widget yields its
    // bounding box.
    return presentedTransform(widget)
        .mapRect(QRectF(0, 0, widget->width(), widget->height()))
        .toAlignedRect();
}

QPoint presentedPointToGlobal(const QWidget *widget, const QPoint &point)
{
    const QWidget *window = compat::widgetPresentationWindow(widget);
    if (!window)
        return {};
    return window->mapToGlobal(presentedPointInTopLevel(widget, point));
}

QPoint localPointFromPresentedGlobal(const QWidget *widget, const QPoint &globalPoint)
{
    const QWidget *window = compat::widgetPresentationWindow(widget);
    if (!window)
        return {};
    bool invertible = false;
    const QTransform inverse = presentedTransform(widget).inverted(&invertible);
    if (!invertible)
        return {};
    // The inverse starts from the presentation window's coordinates, so the global point is
    // brought into that window first.
    return rounded(inverse.map(QPointF(window->mapFromGlobal(globalPoint))));
}

bool hasPresentedTransform(const QWidget *widget)
{
    if (!widget)
        return false;
    QTransform unused;
    return transformHolder(widget, &unused) || compat::widgetPresentationBridge(widget).viewport;
}

bool anchorGeometryMayChange(QObject *watched, QEvent *event, QWidget *anchor)
{
    if (!event || !anchor)
        return false;
    switch (event->type()) {
    // Answered before watched is examined, so a wheel event over an unrelated widget counts as
    // well.
    case QEvent::Wheel:
        return true;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::LayoutRequest:
        break;
    case QEvent::DynamicPropertyChange:
        if (!isPresentationChange(event))
            return false;
        break;
    default:
        return false;
    }

    const QWidget *watchedWidget = qobject_cast<const QWidget *>(watched);
    if (!watchedWidget)
        return false;
    const QWidget *current = anchor;
    for (int hop = 0; hop < kMaxEmbeddingHops && current; ++hop) {
        // isAncestorOf() does not look beyond one window, which is why the loop repeats the test
        // for each viewport that presents the anchor.
        if (watchedWidget == current || watchedWidget->isAncestorOf(current))
            return true;
        current = compat::widgetPresentationBridge(current).viewport;
    }
    return false;
}

bool isAnchorVisibleInTopLevel(QWidget *anchor)
{
    if (!anchor)
        return false;
    // Stays in the presentation window's coordinates through all passes, so clips from different
    // embeddings can be intersected directly.
    QRect visible = presentedRectInTopLevel(anchor);
    const QWidget *current = anchor;
    for (int pass = 0; pass < kMaxEmbeddingHops; ++pass) {
        const QWidget *window = current->window();
        for (const QWidget *widget = current; widget; widget = widget->parentWidget()) {
            if (!widget->isVisibleTo(window))
                return false;
            // An untransformed anchor covering x 90 to 109 in a parent covering 0 to 99 keeps 90
            // to 99; one starting at x 100 leaves an invalid rectangle. The walk begins with the
            // anchor itself, so an anchor without area fails at once.
            visible &= presentedRectInTopLevel(widget);
            if (!visible.isValid())
                return false;
            if (widget == window)
                break;
        }
        const compat::PresentationBridge bridge = compat::widgetPresentationBridge(current);
        // The walk tested visibility only relative to the window; whether the outermost window is
        // itself shown is settled here.
        if (!bridge.viewport)
            return window->isVisible();
        if (!bridge.visible)
            return false;
        current = bridge.viewport;
    }
    return false;
}

void popupMenuAt(QMenu *menu, QWidget *anchor, const QPoint &localPos, const QPoint &globalOffset)
{
    if (!menu || !anchor)
        return;
    // Changing window flags, setting properties and showing the menu all run event handlers that
    // may delete either object, so both are checked again between the steps.
    const QPointer<QMenu> menuGuard(menu);
    const QPointer<QWidget> anchorGuard(anchor);
    const auto alive = [&] { return menuGuard && anchorGuard; };

    if (compat::widgetPresentationBridge(anchor).viewport)
        compat::prepareNativeWidgetPopup(menu);
    if (!alive())
        return;

    if (!hasPresentedTransform(anchor)) {
        menu->popup(anchor->mapToGlobal(localPos) + globalOffset);
        return;
    }

    // Guarded, because the earlier source could be deleted while the menu opens and must not be
    // written back as a dangling pointer.
    const QPointer<QWidget> previousSource = menu->property(kPresentedMenuSourceProperty).value<QWidget *>();
    const QVariant previousPoint = menu->property(kPresentedMenuPointProperty);

    // The source is a raw pointer in a property; it must not outlive the anchor.
    const QMetaObject::Connection cleanup = QObject::connect(anchor, &QObject::destroyed, menu, [menu] {
        menu->setProperty(kPresentedMenuSourceProperty, QVariant());
        menu->setProperty(kPresentedMenuPointProperty, QVariant());
    });

    menu->setProperty(kPresentedMenuSourceProperty, QVariant::fromValue<QWidget *>(anchor));
    if (alive())
        menu->setProperty(kPresentedMenuPointProperty, localPos);
    if (alive())
        menu->popup(presentedPointToGlobal(anchor, localPos) + globalOffset);

    // Only the menu matters from here on: its old properties are put back even when the anchor is
    // gone.
    if (!menuGuard)
        return;
    // Must precede the restore. If the connection stayed, a later destruction of this anchor would
    // wipe the values put back below.
    QObject::disconnect(cleanup);
    menu->setProperty(kPresentedMenuSourceProperty,
        previousSource ? QVariant::fromValue<QWidget *>(previousSource.data()) : QVariant());
    menu->setProperty(kPresentedMenuPointProperty, previousPoint);
}

namespace presentation {

void setTransform(QWidget *widget, const QTransform &transform)
{
    if (!widget)
        return;
    // All nine elements must be finite; a single infinite or NaN entry clears the stored transform
    // rather than leaving the previous one in force.
    const qreal elements[] = { transform.m11(), transform.m12(), transform.m13(), transform.m21(),
        transform.m22(), transform.m23(), transform.m31(), transform.m32(), transform.m33() };
    bool finite = true;
    for (const qreal element : elements)
        finite = finite && std::isfinite(element);
    if (!finite || !isUsable(transform)) {
        clearTransform(widget);
        return;
    }
    widget->setProperty(kPresentationTransformProperty, QVariant::fromValue(transform));
}

void clearTransform(QWidget *widget)
{
    // Setting an invalid QVariant removes a dynamic property and still sends the change event that
    // watchers rely on.
    if (widget)
        widget->setProperty(kPresentationTransformProperty, QVariant());
}

bool hasTransform(const QWidget *widget)
{
    return hasPresentedTransform(widget);
}

QPoint mapToGlobal(const QWidget *widget, const QPoint &point)
{
    return presentedPointToGlobal(widget, point);
}

MenuAnchor menuAnchor(const QMenu *menu)
{
    if (!menu)
        return {};
    MenuAnchor anchor;
    anchor.source = menu->property(kPresentedMenuSourceProperty).value<QWidget *>();
    anchor.point = menu->property(kPresentedMenuPointProperty).toPoint();
    return anchor;
}

void popupMenu(QMenu *menu, QWidget *anchor, const QPoint &localPos, const QPoint &globalOffset)
{
    popupMenuAt(menu, anchor, localPos, globalOffset);
}

} // namespace presentation

} // namespace velora::overlay
