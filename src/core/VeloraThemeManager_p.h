#pragma once

#include "core/VeloraElement.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <optional>

QT_BEGIN_NAMESPACE
class QCoreApplication;
class QWidget;
QT_END_NAMESPACE

namespace velora {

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
    void notify(VeloraElement *element);
    void watchApplication();
    /// Notifies the elements of \a root's subtree whose effective theme moved away from the applied one.
    void resolveSubtree(QWidget *root);
    /// resolveSubtree() for the receiver of an event; true when a handler deleted the receiver.
    bool resolveSubtreeOf(QWidget *receiver);
    void collectChanged(QWidget *widget, VeloraElement::Theme inherited, QList<Entry> &changed) const;
    /// Marks every element of \a root's subtree as not yet themed: it records its theme at its next read.
    static void forgetAppliedThemes(QWidget *root);

    VeloraElement::Theme m_theme = VeloraElement::Theme::Light;
    QHash<VeloraElement *, quint64> m_elements; // element -> registration serial (never 0)
    quint64 m_lastSerial = 0;
    QList<Entry> m_deferredElements;
    qsizetype m_deferredIndex = 0;
    int m_generation = 0;
    QPointer<QCoreApplication> m_watchedApplication;
    bool m_overrideSeen = false; // some widget has carried "veloraThemeOverride"
    const QObject *m_notifiedByCaller = nullptr;
};

} // namespace velora
