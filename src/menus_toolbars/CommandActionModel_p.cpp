/*
 * Keeps two ordered lists of actions, primary and secondary, and mirrors their members into the
 * host widget's own action list. An action is in at most one section, and each member has change
 * and destruction connections plus a cached verdict on whether it can be shown. Changes arrive
 * through the command methods or as action events of the host; the model's own edits of the host
 * are masked by a depth counter so that they do not come back as outside changes. Membership and
 * order changes emit structureChanged, while changes to an action's contents emit
 * presentationChanged.
 */
#include "menus_toolbars/CommandActionModel_p.h"

#include "core/Logging.h"
#include "menus_toolbars/VeloraMenu_p.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QActionEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <QtWidgets/QWidgetAction>

namespace velora::menus_toolbars::detail {

namespace {

constexpr char kEditingCommandScopeProperty[] = "_zuzezuza_editingCommandScope";

const char *sectionName(CommandActionModel::Section section)
{
    return section == CommandActionModel::Section::Primary ? "primary" : "secondary";
}

} // namespace

QString stripAccessMarkers(const QString &text)
{
    // Trimming makes a text of blanks count as empty, which lets commandCaption() fall back to the
    // icon text and validation reject the action if that is blank too.
    return menuLabelText(text).trimmed();
}

QString commandCaption(const QAction *action)
{
    if (!action)
        return {};
    const QString caption = stripAccessMarkers(action->text());
    return caption.isEmpty() ? stripAccessMarkers(action->iconText()) : caption;
}

CommandActionModel::CommandActionModel(QWidget *host)
    : m_host(host)
{
}

CommandActionModel::~CommandActionModel()
{
    // Cuts the connections while the lists and maps still exist; QObject's destructor would do so
    // only after these members are gone.
    for (const Connections &connections : std::as_const(m_connections)) {
        disconnect(connections.changed);
        disconnect(connections.destroyed);
    }
}

QList<QAction *> &CommandActionModel::sectionActions(Section section)
{
    return section == Section::Primary ? m_primaryActions : m_secondaryActions;
}

const QList<QAction *> &CommandActionModel::sectionActions(Section section) const
{
    return section == Section::Primary ? m_primaryActions : m_secondaryActions;
}

QList<QAction *> &CommandActionModel::otherSectionActions(Section section)
{
    return section == Section::Primary ? m_secondaryActions : m_primaryActions;
}

QList<QAction *> CommandActionModel::actions(Section section) const
{
    return sectionActions(section);
}

bool CommandActionModel::contains(Section section, QAction *action) const
{
    return action && sectionActions(section).contains(action);
}

bool CommandActionModel::isPresentable(QAction *action) const
{
    // An action that was never registered has no cached verdict and counts as not presentable.
    return action && m_presentable.value(action, false);
}

QList<QAction *> CommandActionModel::presentableActions(Section section) const
{
    QList<QAction *> result;
    for (QAction *action : sectionActions(section)) {
        if (isPresentable(action))
            result.append(action);
    }
    return result;
}

// Checks made once, on entry: the action's class and window scope. The rest is delegated to
// validateForPresentation(), which is also run on each later change.
bool CommandActionModel::validateForRegistration(QAction *action, QString *reason) const
{
    auto refuse = [reason](const char *text) {
        if (reason)
            *reason = QString::fromLatin1(text);
        return false;
    };
    if (!action)
        return refuse("action is null");
    if (qobject_cast<QWidgetAction *>(action))
        return refuse("QWidgetAction is not supported");
    const QVariant scope = action->property(kEditingCommandScopeProperty);
    // The scope is compared by top-level window, so an action scoped to another widget in the
    // host's window is accepted. Without a host or a scope property the test does not apply.
    if (m_host && scope.isValid()) {
        auto *scopeWidget = qobject_cast<QWidget *>(scope.value<QObject *>());
        if (scopeWidget && scopeWidget->window() != m_host->window())
            return refuse("window-scoped action belongs to another top-level window");
    }
    return validateForPresentation(action, reason);
}

bool CommandActionModel::validateForPresentation(QAction *action, QString *reason) const
{
    auto refuse = [reason](const char *text) {
        if (reason)
            *reason = QString::fromLatin1(text);
        return false;
    };
    if (!action)
        return refuse("action no longer exists");
    if (action->menu<QMenu *>())
        return refuse("nested menus are not supported");
    // Separators pass before the caption test because they need no text.
    if (action->isSeparator())
        return true;
    if (!commandCaption(action).isEmpty())
        return true;
    return refuse("non-separator action has no semantic caption");
}

bool CommandActionModel::add(Section section, QAction *action)
{
    // Adding a member of this section again keeps its position; insert() with a null before would
    // move it to the end.
    if (action && sectionActions(section).contains(action))
        return true;
    return insert(section, nullptr, action);
}

bool CommandActionModel::insert(Section section, QAction *before, QAction *action)
{
    QString reason;
    if (!validateForRegistration(action, &reason)) {
        warnRejected(action, reason);
        return false;
    }
    QList<QAction *> &list = sectionActions(section);
    if (before && !list.contains(before)) {
        if (logging::commandBarCategory().isWarningEnabled()) {
            qCWarning(logging::commandBarCategory)
                << "Command action insertion rejected: before action is not in" << sectionName(section)
                << "section" << "action=" << action << "before=" << before;
        }
        return false;
    }

    if (list.contains(action)) {
        // The action already stands where it was asked to go, so no signal is sent and views need
        // not rebuild.
        if (action == before || (!before && list.constLast() == action))
            return true;
        list.removeOne(action);
        // The index is looked up after the removal because removing an earlier entry shifts the
        // target. In A B C, moving A before C leaves B C, where C is now at 1, and gives B A C.
        const qsizetype at = before ? list.indexOf(before) : list.size();
        list.insert(at, action);
        Q_EMIT structureChanged();
        return true;
    }

    // Taking the action out of the other section keeps it in one list at a time. A moved action
    // retains its connections, cached verdict and host association, so only a new one is set up
    // below.
    const bool moved = otherSectionActions(section).removeOne(action);
    const qsizetype at = before ? list.indexOf(before) : list.size();
    list.insert(at, action);
    if (!moved) {
        connectAction(action);
        m_presentable.insert(action, true);
        ensureAssociated(action);
    }
    Q_EMIT structureChanged();
    return true;
}

bool CommandActionModel::remove(QAction *action)
{
    if (!action)
        return false;
    // The second removal runs only if the first finds nothing, which is enough because an action
    // is in one section at most.
    if (!m_primaryActions.removeOne(action) && !m_secondaryActions.removeOne(action))
        return false;
    disconnectAction(action);
    removeAssociation(action);
    Q_EMIT structureChanged();
    return true;
}

void CommandActionModel::clear(Section section)
{
    QList<QAction *> &list = sectionActions(section);
    if (list.isEmpty())
        return;
    // The section is emptied before the actions are detached, so code reached during the loop
    // already sees it empty. A single signal covers the whole batch.
    const QList<QAction *> former = std::exchange(list, {});
    for (QAction *action : former) {
        disconnectAction(action);
        removeAssociation(action);
    }
    Q_EMIT structureChanged();
}

void CommandActionModel::connectAction(QAction *action)
{
    // A second pair of connections would handle each change twice and leave the first pair
    // untracked.
    if (m_connections.contains(action))
        return;
    Connections connections;
    connections.changed = connect(action, &QAction::changed, this, [this, action] { handleActionChanged(action); });
    connections.destroyed =
        connect(action, &QObject::destroyed, this, [this, action] { handleActionDestroyed(action); });
    m_connections.insert(action, connections);
}

void CommandActionModel::disconnectAction(QAction *action)
{
    const auto it = m_connections.constFind(action);
    if (it != m_connections.cend()) {
        disconnect(it->changed);
        disconnect(it->destroyed);
        m_connections.erase(it);
    }
    // Verdict and warning flag go with the connections, so an action registered again later starts
    // afresh.
    m_presentable.remove(action);
    m_suppressionReported.removeAll(action);
}

void CommandActionModel::ensureAssociated(QAction *action)
{
    // QWidget treats adding an action it already holds as a removal followed by an insertion, so
    // an existing association is left alone.
    if (!m_host || !action || m_host->actions().contains(action))
        return;
    // QWidget sends its action events synchronously, within this call, so the raised depth makes
    // handleActionEvent() ignore them.
    ++m_associationDepth;
    // QWidget's own addAction: the hosts hide it behind their command API.
    m_host->QWidget::addAction(action);
    --m_associationDepth;
}

void CommandActionModel::removeAssociation(QAction *action)
{
    if (!m_host || !action || !m_host->actions().contains(action))
        return;
    ++m_associationDepth;
    m_host->QWidget::removeAction(action);
    --m_associationDepth;
}

void CommandActionModel::queueStructureChanged()
{
    // Several host removals in one pass of the event loop produce one signal. With the model as
    // context, the pending call is dropped if the model is destroyed first.
    if (m_structureChangeQueued)
        return;
    m_structureChangeQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_structureChangeQueued = false;
        Q_EMIT structureChanged();
    });
}

void CommandActionModel::warnRejected(QAction *action, const QString &reason) const
{
    if (logging::commandBarCategory().isWarningEnabled()) {
        qCWarning(logging::commandBarCategory)
            << "Command action registration rejected" << "reason=" << reason << "action=" << action;
    }
}

void CommandActionModel::warnSuppressed(QAction *action, const QString &reason)
{
    // Each action is reported once per period of suppression; handleActionChanged() clears the
    // entry when the action becomes presentable again.
    if (m_suppressionReported.contains(action))
        return;
    m_suppressionReported.append(action);
    if (logging::commandBarCategory().isWarningEnabled()) {
        qCWarning(logging::commandBarCategory)
            << "Registered command action suppressed from presentation" << "reason=" << reason << "action=" << action;
    }
}

void CommandActionModel::handleActionChanged(QAction *action)
{
    if (!m_connections.contains(action))
        return;
    QString reason;
    const bool presentable = validateForPresentation(action, &reason);
    const bool old = m_presentable.value(action, false);
    // A suppressed action stays in its section and keeps its place; only presentableActions()
    // leaves it out until its verdict changes back.
    if (presentable != old) {
        m_presentable.insert(action, presentable);
        if (presentable)
            m_suppressionReported.removeAll(action);
        else
            warnSuppressed(action, reason);
    }
    // Sent even if the verdict is unchanged, since the caption, icon or enabled state may be what
    // changed.
    Q_EMIT presentationChanged();
}

void CommandActionModel::handleActionDestroyed(QAction *action)
{
    // The signal comes from QObject's destructor, when the QAction part is already gone. The
    // pointer therefore serves only as a key for lookups here, and the host association is not
    // touched.
    m_pendingRemovals.remove(action);
    const bool wasMember = m_primaryActions.removeOne(action) || m_secondaryActions.removeOne(action);
    disconnectAction(action);
    if (wasMember)
        Q_EMIT structureChanged();
}

void CommandActionModel::handleActionEvent(QActionEvent *event)
{
    if (!event || m_associationDepth > 0 || !event->action())
        return;
    if (event->type() == QEvent::ActionRemoved)
        handleHostRemoval(event->action());
    else if (event->type() == QEvent::ActionAdded)
        handleHostAddition(event->action(), event->before());
}

// Drops the action at once but remembers its place and state until the event loop runs again, so
// that a removal followed directly by an addition counts as one move within the host.
void CommandActionModel::handleHostRemoval(QAction *action)
{
    Section section = Section::Primary;
    qsizetype index = m_primaryActions.indexOf(action);
    if (index < 0) {
        section = Section::Secondary;
        index = m_secondaryActions.indexOf(action);
    }
    if (index < 0)
        return;

    PendingRemoval pending;
    pending.action = action;
    pending.section = section;
    pending.index = int(index);
    pending.presentable = m_presentable.value(action, false);
    pending.suppressionReported = m_suppressionReported.contains(action);
    // The serial ties each expiry timer to its own removal. If an action is removed, restored and
    // removed again before the timers fire, the first timer finds serial 2 instead of 1 and leaves
    // the newer record alone.
    pending.serial = ++m_removalSerial;
    m_pendingRemovals.insert(action, pending);

    sectionActions(section).removeAt(index);
    disconnectAction(action);
    // The signal is delayed so that views do not rebuild in the middle of a removal and
    // re-addition.
    queueStructureChanged();

    const quint64 serial = pending.serial;
    QTimer::singleShot(0, this, [this, action, serial] {
        const auto it = m_pendingRemovals.constFind(action);
        if (it != m_pendingRemovals.cend() && it->serial == serial)
            m_pendingRemovals.erase(it);
    });
}

void CommandActionModel::handleHostAddition(QAction *action, QAction *before)
{
    if (m_primaryActions.contains(action) || m_secondaryActions.contains(action))
        return;

    const auto pendingIt = m_pendingRemovals.constFind(action);
    if (pendingIt != m_pendingRemovals.cend()) {
        const PendingRemoval pending = *pendingIt;
        m_pendingRemovals.erase(pendingIt);
        if (pending.action == action) {
            QList<QAction *> &list = sectionActions(pending.section);
            // Restores the former section and index, whatever position the host gave the action.
            // The bound covers a list that has shrunk meanwhile: index 5 with three entries left
            // becomes 3, an append.
            list.insert(qBound(qsizetype(0), qsizetype(pending.index), list.size()), action);
            connectAction(action);
            m_presentable.insert(action, pending.presentable);
            if (pending.suppressionReported)
                m_suppressionReported.append(action);
            Q_EMIT structureChanged();
            return;
        }
    }

    QString reason;
    if (!validateForRegistration(action, &reason)) {
        warnRejected(action, reason);
        // The host has already accepted the action, so a rejected one is taken out again to keep
        // the host's list and the model in step.
        removeAssociation(action);
        return;
    }
    // An action new to the model joins the primary section. If before is null or is not a primary
    // action, the index is -1 and the action goes to the end.
    const qsizetype at = before ? m_primaryActions.indexOf(before) : -1;
    m_primaryActions.insert(at >= 0 ? at : m_primaryActions.size(), action);
    connectAction(action);
    m_presentable.insert(action, true);
    Q_EMIT structureChanged();
}

} // namespace velora::menus_toolbars::detail
