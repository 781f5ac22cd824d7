/*
 * Presents a FlipView to assistive technology as a layered pane whose children are its pages and
 * whose value is the current page, counted from 1. The accessible object stores no page state;
 * queries and actions go back to the view, so answers follow its present state. Changes travel the
 * other way through the notify functions, which must run after the view has taken its new state.
 * Two of them also take the earlier index, and one the earlier count, to work out which events are
 * due.
 */
#include "collections/FlipViewAccessibility_p.h"

#include "collections/FlipView.h"
#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/SaturatedArithmetic_p.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QApplication>

namespace velora::collections::detail {

namespace {

bool previousAvailable(int count, int current)
{
    Q_UNUSED(count);
    return current > 0;
}

// With three pages this holds for index 0 and 1 but not 2. The lower bound matters for -1, which
// would otherwise pass the upper test whenever there are pages.
bool nextAvailable(int count, int current)
{
    return current >= 0 && current < count - 1;
}

// Index 0 becomes 1, while -1 becomes an invalid QVariant, so an empty view reports no value
// instead of page 0.
QVariant valueFor(int current)
{
    return current >= 0 ? QVariant(current + 1) : QVariant();
}

class FlipViewAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit FlipViewAccessible(FlipView *view)
        : QAccessibleWidget(view, QAccessible::LayeredPane)
    {
    }

    // Null once the widget is gone, since an accessible object can still be queried then; callers
    // test the result first.
    FlipView *view() const { return qobject_cast<FlipView *>(object()); }

    // Returns the page that holds the focus, not the focused widget inside it. Focus on the view
    // itself or outside it gives null.
    QAccessibleInterface *focusChild() const override
    {
        const FlipView *v = view();
        QWidget *focus = QApplication::focusWidget();
        if (!v || !focus)
            return nullptr;
        for (int i = 0; i < v->pageCount(); ++i) {
            QWidget *page = v->pageAt(i);
            // isAncestorOf() is false for the widget itself, so a page that has the focus directly
            // needs its own test.
            if (page && (page == focus || page->isAncestorOf(focus)))
                return QAccessible::queryAccessibleInterface(page);
        }
        return nullptr;
    }

    // Takes screen coordinates, as rect() does. Pages reported invisible are skipped because they
    // may cover the same area; where visible ones overlap, the higher index wins.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const FlipView *v = view();
        if (!v)
            return nullptr;
        for (int i = v->pageCount() - 1; i >= 0; --i) {
            QWidget *page = v->pageAt(i);
            QAccessibleInterface *iface = page ? QAccessible::queryAccessibleInterface(page) : nullptr;
            if (!iface || iface->state().invisible)
                continue;
            if (iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }

    // Can be null even for an index below childCount(), because pageAt() returns null for a
    // destroyed page whose entry still counts.
    QAccessibleInterface *child(int index) const override
    {
        const FlipView *v = view();
        QWidget *page = v ? v->pageAt(index) : nullptr;
        return page ? QAccessible::queryAccessibleInterface(page) : nullptr;
    }

    int childCount() const override
    {
        const FlipView *v = view();
        return v ? v->pageCount() : 0;
    }

    int indexOfChild(const QAccessibleInterface *iface) const override
    {
        const FlipView *v = view();
        if (!iface || !v)
            return -1;
        for (int i = 0; i < v->pageCount(); ++i) {
            // The null test keeps a destroyed page from matching an interface whose object is null
            // too.
            if (v->pageAt(i) && v->pageAt(i) == iface->object())
                return i;
        }
        return -1;
    }

    QString text(QAccessible::Text t) const override
    {
        const QString base = QAccessibleWidget::text(t);
        const FlipView *v = view();
        // Text supplied by the base class wins; only an empty Value text is filled in, and only
        // when there is a current page.
        if (!base.isEmpty() || t != QAccessible::Value || !v || v->currentIndex() < 0)
            return base;
        const int current = v->currentIndex() + 1;
        const int count = v->pageCount();
        QString name;
        if (QWidget *page = v->pageAt(v->currentIndex())) {
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(page))
                name = iface->text(QAccessible::Name);
        }
        // The name is substituted last because arg() also scans text already inserted: a page
        // title containing "%2" would otherwise swallow the count.
        if (!name.isEmpty()) {
            return QCoreApplication::translate("FlipViewAccessibility", "Page %1 of %2: %3")
                .arg(current)
                .arg(count)
                .arg(name);
        }
        return QCoreApplication::translate("FlipViewAccessibility", "Page %1 of %2").arg(current).arg(count);
    }

    // The value interface is a second base with its own address inside the object, so the cast
    // must be made before the pointer turns into void.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // On the first of three pages only the increase action is listed, in the middle both, and with
    // a single page none.
    QStringList actionNames() const override
    {
        const FlipView *v = view();
        if (!v || !v->isEnabled())
            return {};
        QStringList names;
        if (previousAvailable(v->pageCount(), v->currentIndex()))
            names << decreaseAction();
        if (nextAvailable(v->pageCount(), v->currentIndex()))
            names << increaseAction();
        return names;
    }

    // A client may act on an outdated list of names; goPrevious() and goNext() do nothing at the
    // ends, so availability is not tested again.
    void doAction(const QString &name) override
    {
        FlipView *v = view();
        if (!v || !v->isEnabled())
            return;
        if (name == decreaseAction())
            v->goPrevious();
        else if (name == increaseAction())
            v->goNext();
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        const FlipView *v = view();
        if (!v)
            return {};
        const bool horizontal = v->orientation() == Qt::Horizontal;
        // The keys the view takes: right to left the next page lies to the left.
        const bool mirrored = horizontal && v->isRightToLeft();
        if (name == decreaseAction())
            return { !horizontal ? QStringLiteral("Up")
                    : mirrored   ? QStringLiteral("Right")
                                 : QStringLiteral("Left") };
        if (name == increaseAction())
            return { !horizontal ? QStringLiteral("Down")
                    : mirrored   ? QStringLiteral("Left")
                                 : QStringLiteral("Right") };
        return {};
    }

    QString localizedActionName(const QString &name) const override
    {
        if (name == decreaseAction())
            return QCoreApplication::translate("FlipViewAccessibility", "Previous page");
        if (name == increaseAction())
            return QCoreApplication::translate("FlipViewAccessibility", "Next page");
        return QAccessibleWidget::localizedActionName(name);
    }

    QString localizedActionDescription(const QString &name) const override
    {
        if (name == decreaseAction())
            return QCoreApplication::translate("FlipViewAccessibility", "Shows the previous page");
        if (name == increaseAction())
            return QCoreApplication::translate("FlipViewAccessibility", "Shows the next page");
        return QAccessibleWidget::localizedActionDescription(name);
    }

    QVariant currentValue() const override
    {
        const FlipView *v = view();
        return v ? valueFor(v->currentIndex()) : QVariant();
    }

    // A value of 3 selects index 2, and 0 or text that is no number ends up at the first page.
    // Subtracting in 64 bits keeps the smallest int from overflowing before the result is brought
    // back into int range.
    void setCurrentValue(const QVariant &value) override
    {
        FlipView *v = view();
        // Pages count from 1 here; any int a client sends names a page, the ends for those beyond.
        if (v && v->isEnabled() && v->pageCount() > 0)
            v->setCurrentIndex(velora::detail::saturatedInt(qint64(value.toInt()) - 1));
    }

    // Five pages give the range 1 to 5; an empty view has neither bound, in line with its invalid
    // current value.
    QVariant maximumValue() const override
    {
        const FlipView *v = view();
        return v && v->pageCount() > 0 ? QVariant(v->pageCount()) : QVariant();
    }

    QVariant minimumValue() const override
    {
        const FlipView *v = view();
        return v && v->pageCount() > 0 ? QVariant(1) : QVariant();
    }

    // Pages step by one, which equals the minimum, and an empty view has no step either.
    QVariant minimumStepSize() const override { return minimumValue(); }
};

void raise(FlipView *view, QAccessible::Event type)
{
    QAccessibleEvent event(view, type);
    QAccessible::updateAccessibility(&event);
}

void raiseValue(FlipView *view)
{
    QAccessibleValueChangeEvent event(view, valueFor(view->currentIndex()));
    QAccessible::updateAccessibility(&event);
}

} // namespace

// Matching by cast also covers subclasses, whatever class name is passed. Null for other objects
// lets Qt go on to ask other factories.
QAccessibleInterface *flipViewAccessibilityFactory(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    if (auto *view = qobject_cast<FlipView *>(object))
        return new FlipViewAccessible(view);
    return nullptr;
}

// The static initialiser runs once, so repeated calls do not register the factory again.
void ensureFlipViewAccessibilityFactory()
{
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(flipViewAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// The old count and index must be read before the pages change. Inserting ahead of the current
// page in a view of three at index 0 gives count 4 and index 1: the value changes and the previous
// action appears, so both events follow the structure notice.
void notifyFlipViewAccessibilityStructureChanged(FlipView *view, int oldCount, int oldCurrent)
{
    if (!view)
        return;
    accessibility::detail::notifyLogicalItemAccessibilityStructure(view);
    const int count = view->pageCount();
    const int current = view->currentIndex();
    // A changed count alone is enough, because the maximum and the "of N" in the spoken text
    // change with it.
    if (count != oldCount || current != oldCurrent)
        raiseValue(view);
    if (view->isEnabled()
        && (previousAvailable(oldCount, oldCurrent) != previousAvailable(count, current)
            || nextAvailable(oldCount, oldCurrent) != nextAvailable(count, current)))
        raise(view, QAccessible::ActionChanged);
}

// Applies the present count to both indexes, so it suits moves within an unchanged list. Among
// five pages, going from index 0 to 1 also raises ActionChanged, while 1 to 2 raises only the
// value event.
void notifyFlipViewAccessibilityCurrentChanged(FlipView *view, int oldCurrent)
{
    if (!view)
        return;
    const int count = view->pageCount();
    const int current = view->currentIndex();
    if (current == oldCurrent)
        return;
    raiseValue(view);
    if (view->isEnabled()
        && (previousAvailable(count, oldCurrent) != previousAvailable(count, current)
            || nextAvailable(count, oldCurrent) != nextAvailable(count, current)))
        raise(view, QAccessible::ActionChanged);
}

// The actions stay the same but their keys switch between Left/Right and Up/Down. With no action
// available, or a disabled view, there are no bindings to announce.
void notifyFlipViewAccessibilityOrientationChanged(FlipView *view)
{
    if (!view || !view->isEnabled())
        return;
    const int count = view->pageCount();
    const int current = view->currentIndex();
    if (previousAvailable(count, current) || nextAvailable(count, current))
        raise(view, QAccessible::ActionChanged);
}

} // namespace velora::collections::detail
