#pragma once

#include "core/VeloraElement.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QCoreApplication;
class QWidget;
QT_END_NAMESPACE

namespace velora {

class VeloraThemeManager;

namespace detail {
/// The theme that \a object's own "veloraThemeOverride" selects; none when it has no valid one.
std::optional<VeloraElement::Theme> themeOverrideOn(const QObject *object);
/// The theme that the first valid override on \a object or its ancestors selects, else the global one.
VeloraElement::Theme themeOfPlace(const QObject *object);
/*!
    Sets \a target's "veloraThemeOverride" to \a value (an invalid value removes it) for a caller that
    then notifies the elements of \a target's subtree itself, as a transient surface does when it copies
    the override of its source: the manager leaves them to it instead of notifying them twice.
*/
void setThemeOverrideNotifiedByCaller(QObject *target, const QVariant &value);

/*!
    Keeps a transient surface (a popup, a menu, a tool tip) in step with the theme override of the
    widget it copies it from, which lies elsewhere in the tree than the surface itself. While it lives,
    the theme manager calls \a follow whenever an override is set, changed or removed on the widget
    that \a source returns or on one of its ancestors, or that widget moves with its subtree; \a source
    returns null while the surface is not shown, and \a follow copies the override again.
*/
class ThemeSourceFollower
{
public:
    ThemeSourceFollower(std::function<QObject *()> source, std::function<void()> follow);
    ~ThemeSourceFollower();
    Q_DISABLE_COPY_MOVE(ThemeSourceFollower)

private:
    friend class velora::VeloraThemeManager;
    const std::function<QObject *()> m_source;
    const std::function<void()> m_follow;
};
} // namespace detail

/*!
    Holds the global theme and every live element, and broadcasts changes to them.

    Broadcasts walk a copy of the element set, check membership before every call and stop as soon as a
    handler started a newer broadcast (the generation moved on), so handlers may create or delete
    elements and switch the theme again. Membership is checked by registration serial, not by address
    alone: an element created at the address of one deleted during the broadcast is not mistaken for it.

    A widget's effective theme also changes when it moves or an ancestor's override changes, which no
    element sees itself. The manager watches the application's events for the two that say so (a new
    parent, the override property set or removed) and re-resolves the subtree they concern: an element
    whose effective theme now differs from the one it last built its state with is notified, once.
    Until some widget carries an override, a move cannot change any effective theme and is passed by.
    A move is re-resolved on the next turn of the event loop, before anything paints, and not from the
    ParentChange event: QWidget::setParent() is still running then, and a handler may delete the moved
    widget or its new parent. Surfaces that copy an override (detail::ThemeSourceFollower) follow both
    kinds of change the same way, after the elements.
*/
class VeloraThemeManager : public QObject
{
    Q_OBJECT

public:
    /// Elements still waiting for notification are handled this many per timer tick.
    static constexpr int kDeferredBatchSize = 8;
    static constexpr int kDeferredBatchIntervalMs = 1;

    /// Null once the manager has been destroyed at exit; elements that outlive it skip registration.
    static VeloraThemeManager *instance();
    ~VeloraThemeManager() override;

    void registerElement(VeloraElement *element);
    void unregisterElement(VeloraElement *element);

    VeloraElement::Theme theme() const { return m_theme; }
    int generation() const { return m_generation; }

    /// Stores the theme and notifies every element at once.
    void setTheme(VeloraElement::Theme theme);
    /// Stores the theme and notifies visible elements at once, hidden ones in batches.
    void setThemeDeferred(VeloraElement::Theme theme);
    void notifyVisibleThenDeferred();
    void setThemeOverrideNotifiedByCaller(QObject *target, const QVariant &value);
    /*!
        Called when \a element reads a theme other than the one it built its state with, as a refresh
        called on it directly between a move and its re-resolve does: that state may now be built with
        a theme it is about to leave, so the re-resolve notifies it even if it ends where it started.
    */
    void noteReadOfPassingTheme(const VeloraElement *element);
    void registerFollower(detail::ThemeSourceFollower *follower);
    void unregisterFollower(detail::ThemeSourceFollower *follower);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        VeloraElement *element;
        quint64 serial;
    };

    VeloraThemeManager();
    int startBroadcast();
    void notifyDeferredBatch(int generation);
    bool isLive(const Entry &entry) const { return m_elements.value(entry.element) == entry.serial; }
    bool isPassingThrough(const Entry &entry) const
    {
        return !m_passingThrough.isEmpty() && m_passingThrough.value(entry.element) == entry.serial;
    }
    void notify(VeloraElement *element);
    void watchApplication();
    /// Notifies the elements of \a root's subtree whose effective theme moved away from the applied one.
    void resolveSubtree(QWidget *root);
    /// resolveSubtree() (or, for a caller that notifies, forgetAppliedThemes()) and followSourcesIn()
    /// for the receiver of an override change; true when a handler deleted the receiver.
    bool resolveOverrideChangeOn(QWidget *receiver, bool notifiedByCaller);
    /// Remembers a moved widget, to re-resolve its subtree on the next turn of the event loop.
    void queueMovedSubtree(QWidget *root);
    void resolveMovedSubtrees();
    /// Lets every follower whose source lies in \a root's subtree copy its override again.
    void followSourcesIn(const QObject *root);
    void collectChanged(QWidget *widget, VeloraElement::Theme inherited, QList<Entry> &changed) const;

    /// Marks every element of \a root's subtree as not yet themed: it records its theme at its next read.
    static void forgetAppliedThemes(QWidget *root);

    VeloraElement::Theme m_theme = VeloraElement::Theme::Light;
    QHash<VeloraElement *, quint64> m_elements; // element -> registration serial (never 0)
    quint64 m_lastSerial = 0;
    QList<Entry> m_deferredElements;
    qsizetype m_deferredIndex = 0;
    int m_generation = 0;
    // Moved widgets waiting to be re-resolved, in the order they moved, and an index against doubles.
    QList<QPointer<QWidget>> m_movedRoots;
    QHash<const QWidget *, QPointer<QWidget>> m_movedIndex;
    qsizetype m_movedCompactAt = 64; // dead entries are dropped when the list grows to this size
    bool m_movesQueued = false;
    QHash<const VeloraElement *, quint64> m_passingThrough; // by noteReadOfPassingTheme(), by serial
    QHash<detail::ThemeSourceFollower *, quint64> m_followers; // follower -> registration serial
    QPointer<QCoreApplication> m_watchedApplication;
    bool m_overrideSeen = false; // some widget has carried "veloraThemeOverride"
    const QObject *m_notifiedByCaller = nullptr;
};

} // namespace velora
