/*
 * Lets accessibility clients see the widgets embedded in the canvas's scene as children of the
 * canvas. The factory wraps a SpatialCanvas in an interface whose child count, child lookup, index
 * search, hit test and focus query all start from the same helper list of embedded widgets, so
 * they agree on membership and order. That list is rebuilt for each query and nothing is stored
 * here, so a change to the view's items shows at the next one.
 */
#include "spatial/SpatialViewAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "spatial/SpatialCanvas_p.h"
#include "spatial/SpatialSurfaceProxy_p.h"
#include "spatial/SpatialView_p.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::spatial::detail {

namespace {

class SpatialCanvasAccessible final : public QAccessibleWidget
{
public:
    explicit SpatialCanvasAccessible(SpatialCanvas *canvas)
        : QAccessibleWidget(canvas)
    { }

    // Tab may end on the canvas: it is heard by the view's name, unless it has one of its own.
    QString text(QAccessible::Text kind) const override
    {
        QString value = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && value.isEmpty()) {
            if (const SpatialView *owner = view())
                value = owner->accessibleName();
        }
        return value;
    }

    int childCount() const override { return int(hosted().size()); }

    // An index holds only until the view's items change. With three embedded widgets 0 to 2
    // resolve, while -1 and 3 give null.
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> widgets = hosted();
        return index >= 0 && index < widgets.size() ? QAccessible::queryAccessibleInterface(widgets.at(index))
                                                    : nullptr;
    }

    // Only the embedded top widgets are listed, so a button inside one of them gives -1, as do a
    // null interface and an object that is no widget.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        auto *widget = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
        return widget ? int(hosted().indexOf(widget)) : -1;
    }

    // Hit tests go through the scene, which knows where each surface is projected.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const SpatialCanvas *view = canvas();
        if (!view)
            return nullptr;
        const QPoint point = view->viewport()->mapFromGlobal(QPoint(x, y));
        // The topmost item need not be a proxy, so the walk climbs until it meets one. That first
        // proxy decides: a nested one, such as Qt creates for a popup, holds a widget outside the
        // list and ends the search with null.
        for (QGraphicsItem *item = view->itemAt(point); item; item = item->parentItem()) {
            if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(item)) {
                QWidget *widget = proxy->widget();
                return hosted().contains(widget) ? QAccessible::queryAccessibleInterface(widget) : nullptr;
            }
        }
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        for (QWidget *widget : hosted()) {
            // focusWidget() also names a widget that merely would receive the focus, so hasFocus()
            // has to confirm it. The result is the focused descendant itself, not the embedded
            // widget around it.
            QWidget *focus = widget->focusWidget();
            if (focus && focus->hasFocus())
                return QAccessible::queryAccessibleInterface(focus);
        }
        return nullptr;
    }

private:
    SpatialCanvas *canvas() const { return dynamic_cast<SpatialCanvas *>(widget()); }

    SpatialView *view() const
    {
        const SpatialCanvas *view = canvas();
        return view ? qobject_cast<SpatialView *>(view->parentWidget()) : nullptr;
    }

    // The widgets embedded in the canvas's scene, in the view's order; none in the flat presentation,
    // where they are ordinary children of the flat page.
    QList<QWidget *> hosted() const
    {
        QList<QWidget *> widgets;
        SpatialView *owner = view();
        if (!owner)
            return widgets;
        for (SpatialItem *item : std::as_const(SpatialViewPrivate::get(owner)->items)) {
            const SpatialItemPrivate *data = SpatialViewPrivate::itemData(item);
            // An item counts only while its proxy really embeds its widget; either pointer may be
            // null.
            if (data->widget && data->proxy && data->proxy->widget() == data->widget)
                widgets.append(data->widget);
        }
        return widgets;
    }
};

} // namespace

QAccessibleInterface *spatialViewAccessibilityFactory(const QString &, QObject *object)
{
    // The object's type decides, not the class name passed in. Null leaves the object to Qt's
    // other factories.
    if (auto *canvas = dynamic_cast<SpatialCanvas *>(object))
        return new SpatialCanvasAccessible(canvas);
    return nullptr;
}

void ensureSpatialViewAccessibilityFactory()
{
    // The initialiser of a local static runs once, even when threads race for it, so repeated
    // calls install one factory.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(spatialViewAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velora::spatial::detail
