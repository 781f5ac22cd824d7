/*
 * Exposes a split view and its resize handles to assistive technology. A factory wraps each view
 * as a splitter and each handle as a grip with a numeric value and two step actions. The view's
 * logical children are its panes in pane order, hidden ones included, followed by its handles in
 * index order, and the lookups in both directions rely on that numbering. The wrappers keep no
 * state of their own: they read the widgets on each query. Free functions send the matching events
 * when the structure, the orientation or a handle's value changes.
 */
#include "collections/SplitViewAccessibility_p.h"

#include "collections/SplitView.h"
#include "collections/SplitViewHandle_p.h"
#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace velora::collections::detail {

namespace {

// The accessible classes are not QObjects, so they have no tr() of their own. The fixed context
// string here is the key translators' catalogues must use.
QString tr(const char *text)
{
    return QCoreApplication::translate("SplitViewAccessibility", text);
}

// Looks at direct children only, so the handles of a split view nested inside a pane are left out.
// The result is empty for a null view.
QList<SplitViewHandle *> handlesFor(const SplitView *view)
{
    QList<SplitViewHandle *> handles;
    if (!view)
        return handles;
    for (QObject *child : view->children()) {
        if (auto *handle = qobject_cast<SplitViewHandle *>(child))
            handles.append(handle);
    }
    // children() follows creation and stacking order, which raising or lowering a widget alters,
    // so the handles are sorted to keep child numbering tied to their index.
    std::stable_sort(handles.begin(), handles.end(),
                     [](const SplitViewHandle *a, const SplitViewHandle *b) { return a->index() < b->index(); });
    return handles;
}

SplitViewHandle *handleWithIndex(const SplitView *view, int index)
{
    for (SplitViewHandle *handle : handlesFor(view)) {
        if (handle->index() == index)
            return handle;
    }
    return nullptr;
}

class SplitViewAccessible : public QAccessibleWidget
{
public:
    explicit SplitViewAccessible(SplitView *view)
        : QAccessibleWidget(view, QAccessible::Splitter)
    { }

    // Null once the widget has been destroyed, since an accessible interface can outlive its
    // object. This is why the methods below test the result before using it.
    SplitView *view() const { return qobject_cast<SplitView *>(object()); }

    int childCount() const override
    {
        const SplitView *v = view();
        return v ? v->paneCount() + int(handlesFor(v).size()) : 0;
    }

    // Indexes below the pane count are panes and the rest are handles. With 3 panes and 2 handles,
    // child 1 is the second pane and child 4 is the handle with index 1 (4 - 3). A pane whose
    // widget is gone still occupies its slot but yields null.
    QAccessibleInterface *child(int index) const override
    {
        const SplitView *v = view();
        if (!v || index < 0)
            return nullptr;
        if (index < v->paneCount()) {
            QWidget *pane = v->paneAt(index);
            return pane ? QAccessible::queryAccessibleInterface(pane) : nullptr;
        }
        SplitViewHandle *handle = handleWithIndex(v, index - v->paneCount());
        return handle ? QAccessible::queryAccessibleInterface(handle) : nullptr;
    }

    // The inverse of child(): a pane gives its own index, a handle gives the pane count plus its
    // index, and anything else gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const SplitView *v = view();
        if (!v || !child)
            return -1;
        QObject *object = child->object();
        for (int i = 0; i < v->paneCount(); ++i) {
            // paneAt() returns null for a destroyed widget, so without the test on object an
            // interface that has no object would match that slot.
            if (object && v->paneAt(i) == object)
                return i;
        }
        // The owner is compared because a handle of a nested split view is not a child of this
        // one.
        if (auto *handle = qobject_cast<SplitViewHandle *>(object); handle && handle->view() == v)
            return v->paneCount() + handle->index();
        return -1;
    }

    // Reports the direct child that holds the focus, not the focused widget itself. If a line edit
    // deep inside a pane has the focus, the pane is returned. The same goes for a handle of a
    // nested split view, which fails the owner test and is then found through its enclosing pane.
    QAccessibleInterface *focusChild() const override
    {
        const SplitView *v = view();
        QWidget *focus = QApplication::focusWidget();
        if (!v || !focus)
            return nullptr;
        if (auto *handle = qobject_cast<SplitViewHandle *>(focus); handle && handle->view() == v)
            return QAccessible::queryAccessibleInterface(handle);
        for (int i = 0; i < v->paneCount(); ++i) {
            QWidget *pane = v->paneAt(i);
            if (pane && (pane == focus || pane->isAncestorOf(focus)))
                return QAccessible::queryAccessibleInterface(pane);
        }
        return nullptr;
    }

    // Takes screen coordinates, the same system that rect() of an interface uses.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const SplitView *v = view();
        if (!v)
            return nullptr;
        const auto hit = [x, y](QObject *object) -> QAccessibleInterface * {
            QAccessibleInterface *iface = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
            if (iface && !iface->state().invisible && iface->rect().contains(x, y))
                return iface;
            return nullptr;
        };
        // Handles are tried before panes, so a handle wins where the two overlap. Both lists are
        // walked from the last entry to the first.
        const QList<SplitViewHandle *> handles = handlesFor(v);
        for (auto it = handles.crbegin(); it != handles.crend(); ++it) {
            if (QAccessibleInterface *iface = hit(*it))
                return iface;
        }
        for (int i = v->paneCount() - 1; i >= 0; --i) {
            if (QAccessibleInterface *iface = hit(v->paneAt(i)))
                return iface;
        }
        return nullptr;
    }
};

// Tries the pane's explicit accessible name, then the name its own interface reports, then a
// numbered fallback that counts from 1, so index 0 reads "Pane 1".
QString paneName(const SplitView *view, int index)
{
    if (QWidget *pane = view->paneAt(index)) {
        QString name = pane->accessibleName();
        if (name.isEmpty()) {
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(pane))
                name = iface->text(QAccessible::Name);
        }
        if (!name.isEmpty())
            return name;
    }
    return tr("Pane %1").arg(index + 1);
}

class SplitViewHandleAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SplitViewHandleAccessible(SplitViewHandle *handle)
        : QAccessibleWidget(handle, QAccessible::Grip)
    { }

    SplitViewHandle *handle() const { return qobject_cast<SplitViewHandle *>(object()); }

    QString text(QAccessible::Text t) const override
    {
        // A text set on the handle widget itself takes precedence over the generated ones.
        const QString base = QAccessibleWidget::text(t);
        if (!base.isEmpty())
            return base;
        const SplitViewHandle *h = handle();
        const SplitView *v = h ? h->view() : nullptr;
        if (!v)
            return {};
        if (t == QAccessible::Name) {
            // Both names go into a single arg() call so that they are substituted in one pass.
            // With chained calls, a pane name containing "%2" would be taken for a placeholder.
            return tr("Resize %1 and %2")
                .arg(paneName(v, h->leadingPaneIndex()), paneName(v, h->trailingPaneIndex()));
        }
        if (t == QAccessible::Value)
            return tr("%1 pixels").arg(h->currentValue());
        return {};
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const SplitViewHandle *h = handle();
        s.focusable = h && h->isEnabled() && h->focusPolicy() != Qt::NoFocus;
        s.focused = h && h->hasFocus();
        s.sizeable = h && h->isEnabled();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed because the result travels as void pointer: the value interface is a
        // second base class and sits at a different address from this object.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Offers only the directions that still have room. With a range of 48 to 300, a value of 48
    // offers just the increase action, and a value of 100 offers both.
    QStringList actionNames() const override
    {
        const SplitViewHandle *h = handle();
        if (!h || !h->isEnabled())
            return {};
        const int value = h->currentValue();
        QStringList names;
        if (h->minimumValue() < value)
            names.append(decreaseAction());
        if (value < h->maximumValue())
            names.append(increaseAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        SplitViewHandle *h = handle();
        if (!h || !h->isEnabled())
            return;
        // The step of 8 equals that of the plain arrow keys. A negative step shrinks the leading
        // pane.
        if (name == decreaseAction())
            h->stepBy(-8);
        else if (name == increaseAction())
            h->stepBy(8);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        const SplitViewHandle *h = handle();
        const SplitView *v = h ? h->view() : nullptr;
        if (!v)
            return {};
        const bool horizontal = v->orientation() == Qt::Horizontal;
        QString key;
        if (name == increaseAction())
            key = horizontal ? QStringLiteral("Right") : QStringLiteral("Down");
        else if (name == decreaseAction())
            key = horizontal ? QStringLiteral("Left") : QStringLiteral("Up");
        else
            return {};
        // The plain key moves by 8 pixels and the Shift variant by 1.
        return { key, QStringLiteral("Shift+") + key };
    }

    QString localizedActionName(const QString &name) const override
    {
        if (name == decreaseAction())
            return tr("Move splitter backward");
        if (name == increaseAction())
            return tr("Move splitter forward");
        return QAccessibleWidget::localizedActionName(name);
    }

    QString localizedActionDescription(const QString &name) const override
    {
        if (name == decreaseAction())
            return tr("Makes the leading pane smaller");
        if (name == increaseAction())
            return tr("Makes the leading pane larger");
        return QAccessibleWidget::localizedActionDescription(name);
    }

    QVariant currentValue() const override
    {
        const SplitViewHandle *h = handle();
        return h ? QVariant(h->currentValue()) : QVariant();
    }

    void setCurrentValue(const QVariant &value) override
    {
        if (SplitViewHandle *h = handle())
            h->setValue(value.toInt());
    }

    QVariant maximumValue() const override
    {
        const SplitViewHandle *h = handle();
        return h ? QVariant(h->maximumValue()) : QVariant();
    }

    QVariant minimumValue() const override
    {
        const SplitViewHandle *h = handle();
        return h ? QVariant(h->minimumValue()) : QVariant();
    }

    // One pixel, finer than the 8 pixels of the step actions, because a value can be set directly.
    QVariant minimumStepSize() const override { return handle() ? QVariant(1) : QVariant(); }
};

} // namespace

void ensureSplitViewAccessibilityFactory()
{
    // The static initialiser runs once per process, so later calls install nothing.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(splitViewAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// The accessibility framework takes ownership of the returned interface. Null for other objects
// leaves them to other factories.
QAccessibleInterface *splitViewAccessibilityFactory(const QString &, QObject *object)
{
    if (!object)
        return nullptr;
    if (auto *view = dynamic_cast<SplitView *>(object))
        return new SplitViewAccessible(view);
    if (auto *handle = dynamic_cast<SplitViewHandle *>(object))
        return new SplitViewHandleAccessible(handle);
    return nullptr;
}

void notifySplitViewAccessibilityStructureChanged(SplitView *view)
{
    // handlesFor() copes with null by itself; this check keeps a null view away from the
    // notification call.
    if (!view)
        return;
    accessibility::detail::notifyLogicalItemAccessibilityStructure(view);
    for (SplitViewHandle *handle : handlesFor(view))
        handle->resetSemanticSnapshot();
}

// The action names stay the same, but their key bindings switch between Left/Right and Up/Down, so
// clients are told to read the actions again.
void notifySplitViewAccessibilityOrientationChanged(SplitView *view)
{
    for (SplitViewHandle *handle : handlesFor(view)) {
        QAccessibleEvent changed(handle, QAccessible::ActionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void notifySplitViewAccessibilityHandleValueChanged(SplitView *view, int handleIndex)
{
    SplitViewHandle *handle = handleWithIndex(view, handleIndex);
    if (!handle)
        return;
    bool actionsChanged = false;
    // The two results are independent: the return value decides on the value event and the out
    // parameter on the action event, so either can be sent without the other.
    if (handle->consumeSemanticChange(&actionsChanged)) {
        QAccessibleValueChangeEvent value(handle, QVariant(handle->currentValue()));
        QAccessible::updateAccessibility(&value);
    }
    if (actionsChanged) {
        QAccessibleEvent changed(handle, QAccessible::ActionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void notifySplitViewAccessibilityAllHandleValuesChanged(SplitView *view)
{
    for (SplitViewHandle *handle : handlesFor(view))
        notifySplitViewAccessibilityHandleValueChanged(view, handle->index());
}

} // namespace velora::collections::detail
