/*
 * Presents a stepper to assistive technology as a page-tab list and its step buttons as the page
 * tabs. The stepper's interface keeps no copy of the steps: it reads items, geometry and focus
 * from the live stepper on each call. A button's interface finds the stepper's interface and its
 * own index there, then passes the question or action on. An action ends as a click or a focus
 * change on the real button. Qt reaches both classes through the factory at the end, so that has
 * to be installed first.
 */
#include "navigation/StepperAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "navigation/StepButton_p.h"
#include "navigation/Stepper.h"
#include "navigation/Stepper_p.h"

#include <QtCore/QPointer>

namespace velora::navigation {

using accessibility::detail::LogicalChildState;
using detail::StepButton;

StepperAccessible::StepperAccessible(Stepper *stepper)
    : LogicalItemAccessibleAdapter(stepper, QAccessible::PageTabList)
{ }

StepperAccessible::~StepperAccessible() = default;

Stepper *StepperAccessible::stepper() const
{
    // Null once the widget is deleted, and already while ~QWidget runs, because the object is no
    // longer a Stepper by then. Callers therefore test the result each time.
    return qobject_cast<Stepper *>(widget());
}

StepButton *StepperAccessible::button(int index) const
{
    const Stepper *s = stepper();
    return s ? s->d_ptr->buttonAt(index) : nullptr;
}

QAccessibleInterface *StepperAccessible::child(int index) const
{
    StepButton *b = button(index);
    // Qt caches the interface and owns it, so the caller must not delete it.
    return b ? QAccessible::queryAccessibleInterface(b) : nullptr;
}

int StepperAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const Stepper *s = stepper();
    if (!s || !child)
        return -1;
    return s->d_ptr->indexOfButton(child->object());
}

int StepperAccessible::logicalChildCount() const
{
    const Stepper *s = stepper();
    return s ? s->itemCount() : 0;
}

QAccessible::Role StepperAccessible::logicalChildRole(int) const
{
    return QAccessible::PageTab;
}

// The name falls back to the title. The description joins the item's own description, its status
// and its position: index 1 of 4 steps, completed, current and described as "Payment", gives
// "Payment; Completed, Current step; Step 2 of 4" before translation. Other kinds of text are
// empty.
QString StepperAccessible::logicalChildText(int index, QAccessible::Text kind) const
{
    const Stepper *s = stepper();
    if (!s)
        return QString();
    const StepperItem item = s->itemAt(index);
    if (kind == QAccessible::Name)
        return item.accessibleName.isEmpty() ? item.text : item.accessibleName;
    if (kind != QAccessible::Description)
        return QString();

    QString status;
    switch (item.state) {
    case Stepper::Completed:
        status = Stepper::tr("Completed");
        break;
    case Stepper::Error:
        status = Stepper::tr("Error");
        break;
    default:
        status = Stepper::tr("Pending");
        break;
    }
    const QString separator = QStringLiteral(", ");
    if (index == s->currentIndex())
        status += separator + Stepper::tr("Current step");
    if (!item.enabled)
        status += separator + Stepper::tr("Unavailable");
    const QString position = Stepper::tr("Step %1 of %2").arg(index + 1).arg(s->itemCount());
    return QStringList { item.description, status, position }.join(QStringLiteral("; "));
}

QRect StepperAccessible::logicalChildRect(int index) const
{
    const Stepper *s = stepper();
    return s ? toGlobalRect(s->itemGeometry(index)) : QRect();
}

LogicalChildState StepperAccessible::logicalChildState(int index) const
{
    LogicalChildState state;
    state.enabled = true;
    state.focusable = true;
    state.selectable = true;
    const Stepper *s = stepper();
    const StepButton *b = button(index);
    // Callers must test valid before the other flags: this early return leaves enabled, focusable
    // and selectable true although there is no such step.
    if (!s || !b || index >= s->itemCount())
        return state;
    state.valid = true;
    state.enabled = s->isEnabled() && s->itemAt(index).enabled;
    state.focusable = state.enabled;
    state.selected = index == s->currentIndex();
    state.focused = b->hasFocus();
    state.invisible = !s->isVisible();
    // Step and viewport are compared in global coordinates, as each has its own origin. A viewport
    // 300 wide at global x 100 covers 100 to 399: a step starting at 390 still counts as on
    // screen, one starting at 400 is offscreen.
    if (const QAbstractScrollArea *scrollView = s->d_ptr->scrollView) {
        const QWidget *viewport = scrollView->viewport();
        const QRect viewportRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
        state.offscreen = !toGlobalRect(s->itemGeometry(index)).intersects(viewportRect);
    }
    return state;
}

int StepperAccessible::logicalFocusChild() const
{
    const Stepper *s = stepper();
    if (!s)
        return -1;
    const QList<StepButton *> &buttons = s->d_ptr->buttons();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i) && buttons.at(i)->hasFocus())
            return i;
    }
    return -1;
}

QStringList StepperAccessible::logicalChildActions(int index) const
{
    const LogicalChildState state = logicalChildState(index);
    if (state.valid && state.enabled)
        return { QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction() };
    return {};
}

void StepperAccessible::performLogicalChildAction(int index, const QString &actionName)
{
    // The state is read afresh, since the step may have been disabled or removed after the client
    // fetched the action names. Names other than press and set focus do nothing.
    const LogicalChildState state = logicalChildState(index);
    StepButton *b = button(index);
    if (!state.valid || !state.enabled || !b)
        return;
    // Slots of the click run before it returns and may delete the stepper, so nothing of it may be
    // read afterwards.
    if (actionName == QAccessibleActionInterface::pressAction())
        b->click();
    else if (actionName == QAccessibleActionInterface::setFocusAction())
        b->setFocus(Qt::OtherFocusReason);
}

bool StepperAccessible::setLogicalChildSelected(int index, bool selected)
{
    if (!selected)
        return false;
    const LogicalChildState state = logicalChildState(index);
    if (!state.valid || !state.enabled)
        return false;
    // The application answers the request during the click, or not at all; it may also delete the
    // stepper there.
    const QPointer<Stepper> guard(stepper());
    performLogicalChildAction(index, QAccessibleActionInterface::pressAction());
    // The guard is a local and is tested first, as the stepper may be gone. If step 0 was current
    // and the application ignored a press on step 2, the index is still 0 and the result is false.
    return guard && guard->currentIndex() == index;
}

StepButtonAccessible::StepButtonAccessible(StepButton *button)
    : QAccessibleWidget(button, QAccessible::PageTab, QString())
{ }

// The index is set before the first return, so callers never read it undefined. The cast gives
// null when the interface Qt holds for the stepper is of another class, and callers treat that
// like a missing stepper.
StepperAccessible *StepButtonAccessible::stepperInterface(int *index) const
{
    *index = -1;
    const auto *b = static_cast<const StepButton *>(widget());
    Stepper *s = b ? b->stepper.data() : nullptr;
    if (!s)
        return nullptr;
    auto *iface = dynamic_cast<StepperAccessible *>(QAccessible::queryAccessibleInterface(s));
    if (iface)
        *index = iface->indexOfChild(this);
    return iface;
}

QAccessibleInterface *StepButtonAccessible::parent() const
{
    int index = -1;
    return stepperInterface(&index);
}

// A step is a leaf. These overrides keep QAccessibleWidget from listing widgets inside the button,
// and childCount() must stay 0 as long as child() gives null.
QAccessibleInterface *StepButtonAccessible::child(int) const
{
    return nullptr;
}

QAccessibleInterface *StepButtonAccessible::childAt(int, int) const
{
    return nullptr;
}

int StepButtonAccessible::childCount() const
{
    return 0;
}

int StepButtonAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QString StepButtonAccessible::text(QAccessible::Text kind) const
{
    int index = -1;
    const StepperAccessible *iface = stepperInterface(&index);
    return iface ? iface->logicalChildText(index, kind) : QString();
}

QAccessible::State StepButtonAccessible::state() const
{
    QAccessible::State result;
    int index = -1;
    const StepperAccessible *iface = stepperInterface(&index);
    const LogicalChildState part = iface ? iface->logicalChildState(index) : LogicalChildState();
    if (!part.valid) {
        result.invalid = true;
        result.invisible = true;
        return result;
    }
    result.disabled = !part.enabled;
    result.selected = part.selected;
    result.focusable = part.enabled && part.focusable;
    result.focused = part.focused;
    result.invisible = part.invisible;
    result.offscreen = part.offscreen;
    // logicalChildState() leaves selectable true for a disabled step, so the test of enabled is
    // what clears it here.
    result.selectable = part.enabled && part.selectable;
    return result;
}

QStringList StepButtonAccessible::actionNames() const
{
    int index = -1;
    const StepperAccessible *iface = stepperInterface(&index);
    return iface ? iface->logicalChildActions(index) : QStringList();
}

void StepButtonAccessible::doAction(const QString &actionName)
{
    int index = -1;
    if (StepperAccessible *iface = stepperInterface(&index))
        iface->performLogicalChildAction(index, actionName);
}

QStringList StepButtonAccessible::keyBindingsForAction(const QString &actionName) const
{
    int index = -1;
    const StepperAccessible *iface = stepperInterface(&index);
    return iface ? iface->logicalChildKeyBindings(index, actionName) : QStringList();
}

namespace detail {

// The choice goes by the object, not by the class name. A null result tells the caller that this
// factory has no interface for the object.
QAccessibleInterface *stepperAccessibilityFactory(const QString &, QObject *object)
{
    if (!object)
        return nullptr;
    if (auto *stepper = qobject_cast<Stepper *>(object))
        return new StepperAccessible(stepper);
    if (auto *button = dynamic_cast<StepButton *>(object))
        return new StepButtonAccessible(button);
    return nullptr;
}

void ensureStepperAccessibilityFactory()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    velora::accessibility::detail::installAccessibilityFactory(stepperAccessibilityFactory);
}

} // namespace detail

} // namespace velora::navigation
