/*
 * Presents info bars and shimmers to assistive technology, both when it asks and when something
 * changes. The factory creates an interface for either widget, and that interface reads the
 * widget's current state at each query instead of keeping a copy. The notify functions run the
 * other way and turn a change in the widget into accessibility events, so they have to be called
 * after the change. Names, descriptions and announcements draw on the same text helpers and
 * therefore agree. The factory must be installed before Qt is asked for these interfaces, or Qt
 * supplies its generic ones.
 */
#include "status_info/StatusPresentationAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "status_info/InfoBar.h"
#include "status_info/InfoBar_p.h"
#include "status_info/Shimmer.h"

#include "basicinput/Button.h"
#include "core/LogicalItemAccessibleAdapter_p.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

namespace velora::status_info::detail {

// An identifier for matching, so it stays untranslated; localizedActionName supplies the words a
// user meets.
const QString infoBarDismissActionName = QStringLiteral("dismiss");

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("StatusPresentationAccessibility", text);
}

// A bit set in @p changed means that this state changed, not that it is now true. The receiver
// reads the new value from state().
void sendState(QWidget *widget, const QAccessible::State &changed)
{
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void sendEvent(QWidget *widget, QAccessible::Event type)
{
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

// The one condition for both offering and performing the dismiss action, so the two cannot
// disagree.
bool canDismiss(const InfoBar *bar)
{
    return bar->isOpen() && bar->isEnabled() && bar->isClosable();
}

// Speaks the severity and then the content, as in "Error: Disk full: Free some space". A bar that
// is closed or not visible says nothing. Errors are assertive and may interrupt speech; other
// severities wait their turn.
void announce(InfoBar *bar)
{
    if (!bar->isOpen() || !bar->isVisible())
        return;
    QString text = severityText(bar->severity());
    const QString content = infoBarContentText(bar);
    if (!content.isEmpty())
        text += QStringLiteral(": ") + content;
    if (text.isEmpty())
        return;
    QAccessibleAnnouncementEvent event(bar, text);
    event.setPoliteness(bar->severity() == InfoBar::Error ? QAccessible::AnnouncementPoliteness::Assertive
                                                          : QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
}

} // namespace

InfoBarAccessible::InfoBarAccessible(InfoBar *bar)
    : QAccessibleWidget(bar, QAccessible::Notification)
{ }

InfoBar *InfoBarAccessible::bar() const
{
    return static_cast<InfoBar *>(widget());
}

// The order, action before close button, defines the child indexes that child(), childCount() and
// indexOfChild() use. The list is built anew at each call, so an index holds only until a widget
// is shown, hidden or replaced.
QList<QWidget *> InfoBarAccessible::semanticChildren() const
{
    QList<QWidget *> children;
    InfoBar *infoBar = bar();
    if (!infoBar->isOpen())
        return children;
    QWidget *action = infoBar->actionWidget();
    if (action && action->isVisible())
        children.append(action);
    QWidget *close = InfoBarPrivate::get(infoBar)->closeButton;
    if (close && close->isVisible())
        children.append(close);
    return children;
}

QAccessibleInterface *InfoBarAccessible::focusChild() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    for (QWidget *entry : semanticChildren()) {
        // Focus may sit on a widget deep inside the action widget; the child reported is still the
        // action widget itself.
        if (entry == focus || entry->isAncestorOf(focus))
            return QAccessible::queryAccessibleInterface(entry);
    }
    return nullptr;
}

QAccessibleInterface *InfoBarAccessible::childAt(int x, int y) const
{
    const QList<QWidget *> children = semanticChildren();
    // Searched from the back, so the close button wins where the two overlap. Both the point and
    // rect() are in screen coordinates.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(*it);
        if (iface && iface->rect().contains(x, y))
            return iface;
    }
    return nullptr;
}

QAccessibleInterface *InfoBarAccessible::child(int index) const
{
    const QList<QWidget *> children = semanticChildren();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int InfoBarAccessible::childCount() const
{
    return int(semanticChildren().size());
}

int InfoBarAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // An interface without a widget casts to null, which the list does not contain, so the result
    // is -1.
    return int(semanticChildren().indexOf(qobject_cast<QWidget *>(child->object())));
}

QString InfoBarAccessible::text(QAccessible::Text kind) const
{
    // A text the base class finds, such as a name the application set, takes precedence over the
    // one derived from the bar.
    const QString base = QAccessibleWidget::text(kind);
    if (!base.isEmpty())
        return base;
    if (kind == QAccessible::Name)
        return infoBarContentText(bar());
    if (kind == QAccessible::Description)
        return severityText(bar()->severity());
    return base;
}

QAccessible::State InfoBarAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const bool open = bar()->isOpen();
    // The bar is no focus stop of its own; focus is reported through its children.
    state.focusable = false;
    state.focused = false;
    state.active = open;
    if (!open) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

// The base class's actions are left out, so a bar that cannot be dismissed offers none.
QStringList InfoBarAccessible::actionNames() const
{
    if (canDismiss(bar()))
        return { infoBarDismissActionName };
    return {};
}

void InfoBarAccessible::doAction(const QString &actionName)
{
    // Checked again because the bar may have closed or been disabled since the action was listed.
    if (actionName != infoBarDismissActionName || !canDismiss(bar()))
        return;
    // The same path as a user's click, so that closed() follows exactly as it does then; the bar
    // still dismisses itself once the application has taken its close button away.
    InfoBarPrivate *d = InfoBarPrivate::get(bar());
    if (QAbstractButton *close = d->closeButton)
        close->click();
    else
        d->onCloseClicked();
}

QString InfoBarAccessible::localizedActionName(const QString &actionName) const
{
    if (actionName == infoBarDismissActionName)
        return tr("Dismiss");
    return QAccessibleWidget::localizedActionName(actionName);
}

QString InfoBarAccessible::localizedActionDescription(const QString &actionName) const
{
    if (actionName == infoBarDismissActionName)
        return tr("Dismisses the notification");
    return QAccessibleWidget::localizedActionDescription(actionName);
}

ShimmerAccessible::ShimmerAccessible(Shimmer *shimmer)
    : QAccessibleWidget(shimmer, QAccessible::Animation)
{ }

Shimmer *ShimmerAccessible::shimmer() const
{
    return static_cast<Shimmer *>(widget());
}

QString ShimmerAccessible::text(QAccessible::Text kind) const
{
    const QString base = QAccessibleWidget::text(kind);
    if (!base.isEmpty())
        return base;
    if (kind == QAccessible::Name)
        return tr("Loading");
    if (kind == QAccessible::Description)
        return tr("Content is loading");
    return base;
}

QAccessible::State ShimmerAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const Shimmer *s = shimmer();
    state.focusable = false;
    state.focused = false;
    state.readOnly = true;
    state.animated = s->isAnimationRunning();
    // Busy follows activity, not movement: an active, enabled shimmer whose animation stands still
    // is still busy.
    state.busy = s->isActive() && s->isEnabled();
    if (!s->isActive())
        state.invisible = true;
    return state;
}

QStringList ShimmerAccessible::actionNames() const
{
    return {};
}

// Matches by type and ignores the key, so subclasses are covered too. Null lets Qt try its other
// factories.
QAccessibleInterface *statusPresentationAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *bar = qobject_cast<InfoBar *>(object))
        return new InfoBarAccessible(bar);
    if (auto *shimmer = qobject_cast<Shimmer *>(object))
        return new ShimmerAccessible(shimmer);
    return nullptr;
}

void ensureStatusPresentationAccessibilityFactory()
{
    // A static local is initialised once, even with concurrent callers, so repeated calls install
    // nothing more.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(statusPresentationAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString infoBarDismissAccessibleName()
{
    return tr("Dismiss notification");
}

QString severityText(int severity)
{
    switch (severity) {
    case InfoBar::Informational:
        return tr("Informational");
    case InfoBar::Success:
        return tr("Success");
    case InfoBar::Warning:
        return tr("Warning");
    case InfoBar::Error:
        return tr("Error");
    default:
        return {};
    }
}

QString infoBarContentText(const InfoBar *bar)
{
    if (!bar)
        return {};
    const QString title = bar->title();
    const QString message = bar->message();
    if (!title.isEmpty() && !message.isEmpty())
        return title + QStringLiteral(": ") + message;
    return title.isEmpty() ? message : title;
}

void notifyInfoBarAccessibilityOpenChanged(InfoBar *bar)
{
    if (!bar)
        return;
    // These are the three states that state() derives from isOpen(). The bar must already hold its
    // new open state, because announce() reads it and stays silent for a closing bar.
    QAccessible::State changed;
    changed.invisible = true;
    changed.offscreen = true;
    changed.active = true;
    sendState(bar, changed);
    sendEvent(bar, QAccessible::ActionChanged);
    accessibility::detail::notifyLogicalItemAccessibilityStructure(bar);
    announce(bar);
}

void notifyInfoBarAccessibilityContentChanged(InfoBar *bar)
{
    if (!bar)
        return;
    // A name set by the application hides the content from text(), so the name has not changed
    // then. The new content is still announced.
    if (bar->accessibleName().isEmpty())
        sendEvent(bar, QAccessible::NameChanged);
    announce(bar);
}

void notifyInfoBarAccessibilitySeverityChanged(InfoBar *bar)
{
    if (!bar)
        return;
    // As with the name: the severity serves as the description only while the application has set
    // none.
    if (bar->accessibleDescription().isEmpty())
        sendEvent(bar, QAccessible::DescriptionChanged);
    announce(bar);
}

// Being closable decides both the dismiss action and the close button among the children, so both
// are reported. A closed bar offers neither.
void notifyInfoBarAccessibilityDismissChanged(InfoBar *bar)
{
    if (!bar || !bar->isOpen())
        return;
    sendEvent(bar, QAccessible::ActionChanged);
    accessibility::detail::notifyLogicalItemAccessibilityStructure(bar);
}

void notifyInfoBarAccessibilityStructureChanged(InfoBar *bar)
{
    if (!bar || !bar->isOpen())
        return;
    accessibility::detail::notifyLogicalItemAccessibilityStructure(bar);
}

void notifyInfoBarAccessibilityEnabledChanged(InfoBar *bar)
{
    if (!bar)
        return;
    QAccessible::State changed;
    changed.disabled = true;
    sendState(bar, changed);
    // A closed bar has no dismiss action, so enabling or disabling it alters none.
    if (bar->isOpen())
        sendEvent(bar, QAccessible::ActionChanged);
}

void notifyShimmerAccessibilityActiveChanged(Shimmer *shimmer)
{
    if (!shimmer)
        return;
    // Activity decides busy and invisible in state(); the animation may start or stop along with
    // it.
    QAccessible::State changed;
    changed.busy = true;
    changed.animated = true;
    changed.invisible = true;
    sendState(shimmer, changed);
}

void notifyShimmerAccessibilityAnimationChanged(Shimmer *shimmer)
{
    if (!shimmer)
        return;
    // Busy is left out because it does not depend on whether the animation runs.
    QAccessible::State changed;
    changed.animated = true;
    sendState(shimmer, changed);
}

void notifyShimmerAccessibilityEnabledChanged(Shimmer *shimmer)
{
    if (!shimmer)
        return;
    QAccessible::State changed;
    changed.busy = true;
    changed.animated = true;
    sendState(shimmer, changed);
}

} // namespace velora::status_info::detail
