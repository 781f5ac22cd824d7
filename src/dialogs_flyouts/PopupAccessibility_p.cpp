/*
 * Gives Qt's accessibility layer an interface for popups and coach marks, and sends the events
 * that tell clients when one changes. The factory picks an interface class by the object's type,
 * and both classes inherit relations and the dismiss action from one base that asks them whether
 * the surface is usable. Answers are computed from the live widget on each query, so nothing here
 * caches state. The notify functions only announce that something changed, and a client then reads
 * the new values back through the interface.
 */
#include "dialogs_flyouts/PopupAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "dialogs_flyouts/CoachMark.h"
#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/Popup.h"
#include "dialogs_flyouts/TeachingTip.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

#include <mutex>

namespace velora::dialogs_flyouts::detail {

namespace {

// All translated strings here are looked up under this context, so changing it detaches them from
// existing translation entries.
const char *const kTranslationContext = "TransientSurfaceAccessibility";

// A null widget means the surface has no related widget at the moment; callers test that before
// they look at the relation.
struct RelationTarget
{
    QWidget *widget = nullptr;
    QAccessible::Relation relation = QAccessible::Relation();
};

// The per-kind answers of a surface. Each kind of surface that reports differently from a plain pane
// gets its branch here, so the interface classes stay free of type tests.
QAccessible::Role surfaceRole(const Popup *popup)
{
    if (qobject_cast<const TeachingTip *>(popup))
        return QAccessible::HelpBalloon;
    return QAccessible::Pane;
}

// Qt reads a relation pair as what the returned widget is to the surface: a flyout is controlled by
// its anchor (Controller), while tips and marks describe their target (Described).
RelationTarget relationTargetFor(const QWidget *surface)
{
    // A flyout without an anchor falls through the remaining casts and ends at the empty result,
    // as does any surface whose target is null.
    if (const auto *flyout = qobject_cast<const Flyout *>(surface)) {
        if (QWidget *anchor = flyout->anchor())
            return { anchor, QAccessible::Controller };
    }
    if (const auto *tip = qobject_cast<const TeachingTip *>(surface)) {
        if (QWidget *target = tip->target())
            return { target, QAccessible::Described };
    }
    if (const auto *mark = qobject_cast<const CoachMark *>(surface)) {
        if (QWidget *target = mark->target())
            return { target, QAccessible::Described };
    }
    return {};
}

// Needs a non-null popup, because the fallback dereferences it. doAction() ensures this by
// checking usable() first.
void dismissSurface(Popup *popup)
{
    // A tip has no Escape reason of its own: dismissing it is a light dismiss.
    if (auto *tip = qobject_cast<TeachingTip *>(popup)) {
        tip->closeWithReason(TeachingTip::LightDismiss);
        return;
    }
    popup->closeWithReason(Popup::Escape);
}

// Surfaces that explain another widget announce the start and end of their help here as well.
void raiseOpenChangeExtras(Popup *popup, bool open)
{
    if (!qobject_cast<TeachingTip *>(popup))
        return;
    QAccessibleEvent event(popup, open ? QAccessible::ContextHelpStart : QAccessible::ContextHelpEnd);
    QAccessible::updateAccessibility(&event);
}

QString localizedDismissName()
{
    return QCoreApplication::translate(kTranslationContext, "Dismiss");
}

QString localizedPopupDismissDescription()
{
    return QCoreApplication::translate(kTranslationContext, "Closes the transient surface");
}

QString localizedCoachMarkDismissDescription()
{
    return QCoreApplication::translate(kTranslationContext, "Closes the help surface");
}

// Adds the surface's own relation to the list the base class produced, and hands that list back
// untouched when there is nothing to add.
QList<QPair<QAccessibleInterface *, QAccessible::Relation>> withRelationTarget(
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations, const QWidget *surface,
    QAccessible::Relation match)
{
    const RelationTarget target = relationTargetFor(surface);
    // The match argument is a set of flags. For a flyout with an anchor, a query for Described
    // gives Described & Controller == 0 and adds nothing, while a query for Controller or for all
    // relations adds the anchor.
    if (!target.widget || !(match & target.relation))
        return relations;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(target.widget);
    if (!iface)
        return relations;
    const QPair<QAccessibleInterface *, QAccessible::Relation> pair(iface, target.relation);
    // The base class may already have reported the same pair, and a client should not see it
    // twice.
    if (!relations.contains(pair))
        relations.append(pair);
    return relations;
}

// What popups and coach marks share: the relation to the widget they belong to and the "dismiss"
// action, offered while the surface is usable and allows it.
class TransientSurfaceAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        return withRelationTarget(QAccessibleWidget::relations(match), widget(), match);
    }

    QStringList actionNames() const override
    {
        // A closed or disabled surface offers no actions, not even those of the base class. An
        // open, enabled popup that can't be dismissed still lists the base actions.
        if (!usable())
            return {};
        QStringList names = QAccessibleWidget::actionNames();
        if (canDismiss() && !names.contains(dismissAction()))
            names.append(dismissAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        // The dismiss name is handled completely here: when the surface can't be dismissed the
        // request is dropped, not passed to the base class.
        if (actionName == dismissAction()) {
            // The order matters. usable() proves that the widget still exists, and canDismiss()
            // and dismiss() dereference it without a check of their own.
            if (usable() && canDismiss())
                dismiss();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == dismissAction() && usable() && canDismiss())
            return { QStringLiteral("Escape") };
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

    QString localizedActionName(const QString &actionName) const override
    {
        if (actionName == dismissAction())
            return localizedDismissName();
        return QAccessibleWidget::localizedActionName(actionName);
    }

    QString localizedActionDescription(const QString &actionName) const override
    {
        if (actionName == dismissAction())
            return dismissDescription();
        return QAccessibleWidget::localizedActionDescription(actionName);
    }

protected:
    /// The surface exists, is open and is enabled.
    virtual bool usable() const = 0;
    // Call this and dismiss() only after usable() has returned true.
    virtual bool canDismiss() const = 0;
    virtual void dismiss() = 0;
    virtual QString dismissDescription() const = 0;
};

class PopupAccessible : public TransientSurfaceAccessible
{
public:
    // The Pane role given to the base class is only a starting value, since role() answers from
    // the popup's actual type.
    explicit PopupAccessible(Popup *popup)
        : TransientSurfaceAccessible(popup, QAccessible::Pane, QString())
    { }

    QAccessible::Role role() const override
    {
        const Popup *surface = popup();
        return surface ? surfaceRole(surface) : QAccessible::Pane;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const Popup *surface = popup();
        if (!surface)
            return state;
        const bool open = surface->isOpen();
        state.invisible = !open;
        // A closed popup must not look reachable, so whatever the base class reported for focus,
        // modality and activity is cleared, even if isModal() is true.
        if (!open) {
            state.offscreen = true;
            state.focusable = false;
            state.focused = false;
            state.modal = false;
            state.active = false;
            return state;
        }
        state.active = true;
        state.modal = surface->isModal();
        // Overwrites the base value: a disabled popup, or one with the NoFocus policy, is not
        // focusable even while open.
        state.focusable = surface->isEnabled() && surface->focusPolicy() != Qt::NoFocus;
        state.focused = surface->hasFocus();
        return state;
    }

protected:
    bool usable() const override
    {
        const Popup *surface = popup();
        return surface && surface->isOpen() && surface->isEnabled();
    }

    bool canDismiss() const override { return popup()->closePolicy().testFlag(Popup::CloseOnEscape); }
    void dismiss() override { dismissSurface(popup()); }
    QString dismissDescription() const override { return localizedPopupDismissDescription(); }

private:
    // Gives null once the object is gone, which is why state(), role() and usable() test the
    // result.
    Popup *popup() const { return qobject_cast<Popup *>(object()); }
};

class CoachMarkAccessible : public TransientSurfaceAccessible
{
public:
    explicit CoachMarkAccessible(CoachMark *mark)
        : TransientSurfaceAccessible(mark, QAccessible::HelpBalloon, QString())
    { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const CoachMark *surface = mark();
        if (!surface)
            return state;
        const bool open = surface->isOpen();
        state.invisible = !open;
        state.active = open;
        if (!open)
            state.offscreen = true;
        // A coach mark is never presented as a focus stop, open or closed, whatever the widget
        // itself reports.
        state.focusable = false;
        state.focused = false;
        return state;
    }

protected:
    bool usable() const override
    {
        const CoachMark *surface = mark();
        return surface && surface->isOpen() && surface->isEnabled();
    }

    bool canDismiss() const override { return true; }
    void dismiss() override { mark()->close(); }
    QString dismissDescription() const override { return localizedCoachMarkDismissDescription(); }

private:
    CoachMark *mark() const { return qobject_cast<CoachMark *>(object()); }
};

// Popup subclasses such as flyouts and teaching tips match the Popup cast and share its interface
// class. Null for any other object means this factory has no interface for it.
QAccessibleInterface *transientSurfaceFactory(const QString &, QObject *object)
{
    if (auto *mark = qobject_cast<CoachMark *>(object))
        return new CoachMarkAccessible(mark);
    if (auto *popup = qobject_cast<Popup *>(object))
        return new PopupAccessible(popup);
    return nullptr;
}

} // namespace

QString dismissAction()
{
    static const QString name = QStringLiteral("dismiss");
    return name;
}

// Safe to call repeatedly and from several threads: call_once lets the first call install the
// factory, and later calls do nothing.
void ensureTransientSurfaceAccessibilityFactory()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        velora::accessibility::detail::installAccessibilityFactory(transientSurfaceFactory,
            velora::accessibility::detail::AccessibilityFactoryReach::BaseClasses);
    });
}

void notifyPopupAccessibilityOpenChanged(Popup *popup, bool open)
{
    if (!popup)
        return;
    QAccessible::State changed;
    // Bits in a state change event name what changed, not the new value. They are therefore true
    // for opening and closing alike, and clients read the result from state(), which follows
    // isOpen().
    changed.invisible = true;
    changed.active = true;
    // A popup that isn't modal reports modal as false both open and closed, so that bit stays
    // clear for it.
    changed.modal = popup->isModal();
    QAccessibleStateChangeEvent stateEvent(popup, changed);
    QAccessible::updateAccessibility(&stateEvent);
    // The action list is empty while closed, so opening or closing changes it too.
    QAccessibleEvent actionEvent(popup, QAccessible::ActionChanged);
    QAccessible::updateAccessibility(&actionEvent);
    raiseOpenChangeExtras(popup, open);
}

void notifyPopupAccessibilityModalChanged(Popup *popup)
{
    // A closed popup reports modal as false whatever its setting, so a change made then is
    // invisible to clients. The open notification covers it later.
    if (!popup || !popup->isOpen())
        return;
    QAccessible::State changed;
    changed.modal = true;
    QAccessibleStateChangeEvent event(popup, changed);
    QAccessible::updateAccessibility(&event);
}

void notifyPopupAccessibilityActionsChanged(Popup *popup)
{
    // While closed the action list is empty under any close policy, so there is no change to
    // announce.
    if (!popup || !popup->isOpen())
        return;
    QAccessibleEvent event(popup, QAccessible::ActionChanged);
    QAccessible::updateAccessibility(&event);
}

void notifyTransientSurfaceAccessibilityRelationChanged(QWidget *surface)
{
    if (!surface)
        return;
    accessibility::detail::notifyLogicalItemAccessibilityStructure(surface);
}

void notifyCoachMarkAccessibilityOpenChanged(CoachMark *mark, bool open)
{
    if (!mark)
        return;
    QAccessible::State changed;
    changed.invisible = true;
    changed.active = true;
    QAccessibleStateChangeEvent stateEvent(mark, changed);
    QAccessible::updateAccessibility(&stateEvent);
    QAccessibleEvent actionEvent(mark, QAccessible::ActionChanged);
    QAccessible::updateAccessibility(&actionEvent);
    QAccessibleEvent helpEvent(mark, open ? QAccessible::ContextHelpStart : QAccessible::ContextHelpEnd);
    QAccessible::updateAccessibility(&helpEvent);
    // The mark never reports focus, so no focus change would draw a client to it; the alert does
    // that on opening. Closing needs none.
    if (open) {
        QAccessibleEvent alertEvent(mark, QAccessible::Alert);
        QAccessible::updateAccessibility(&alertEvent);
    }
}

} // namespace velora::dialogs_flyouts::detail
