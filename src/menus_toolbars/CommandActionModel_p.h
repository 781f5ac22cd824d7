#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QAction;
class QActionEvent;
class QWidget;
QT_END_NAMESPACE

namespace velora::menus_toolbars::detail {

/*!
    The caption of a command: the text before the first tab, access markers removed ("&&" reads
    "&"), trimmed.
*/
QString stripAccessMarkers(const QString &text);

/// The caption a command model uses for validation: the stripped text, else the stripped icon text.
QString commandCaption(const QAction *action);

/*!
    The primary and secondary commands of one command host, kept in step with the host's own
    action list. The model owns neither the host nor the actions; it refuses what cannot be
    presented, reports suppressions once per loss, and tells the host when the sections or the
    presentation of their actions changed.
*/
class CommandActionModel : public QObject
{
    Q_OBJECT

public:
    enum class Section {
        Primary = 0,
        Secondary = 1,
    };

    explicit CommandActionModel(QWidget *host);
    ~CommandActionModel() override;

    QList<QAction *> actions(Section section) const;
    bool contains(Section section, QAction *action) const;
    bool isPresentable(QAction *action) const;
    QList<QAction *> presentableActions(Section section) const;

    bool add(Section section, QAction *action);
    bool insert(Section section, QAction *before, QAction *action);
    bool remove(QAction *action);
    void clear(Section section);

    bool validateForRegistration(QAction *action, QString *reason) const;
    bool validateForPresentation(QAction *action, QString *reason) const;

    /// The host's actionEvent() passes every action event here.
    void handleActionEvent(QActionEvent *event);

Q_SIGNALS:
    void structureChanged();
    void presentationChanged();

private:
    struct Connections
    {
        QMetaObject::Connection changed;
        QMetaObject::Connection destroyed;
    };

    struct PendingRemoval
    {
        QPointer<QAction> action;
        Section section = Section::Primary;
        int index = 0;
        bool presentable = false;
        bool suppressionReported = false;
        quint64 serial = 0;
    };

    QList<QAction *> &sectionActions(Section section);
    const QList<QAction *> &sectionActions(Section section) const;
    QList<QAction *> &otherSectionActions(Section section);

    void connectAction(QAction *action);
    void disconnectAction(QAction *action);
    void ensureAssociated(QAction *action);
    void removeAssociation(QAction *action);
    void queueStructureChanged();
    void warnRejected(QAction *action, const QString &reason) const;
    void warnSuppressed(QAction *action, const QString &reason);
    void handleActionChanged(QAction *action);
    void handleActionDestroyed(QAction *action);
    void handleHostRemoval(QAction *action);
    void handleHostAddition(QAction *action, QAction *before);

    QPointer<QWidget> m_host;
    QList<QAction *> m_primaryActions;
    QList<QAction *> m_secondaryActions;
    QHash<QAction *, Connections> m_connections;
    QHash<QAction *, bool> m_presentable;
    QHash<QAction *, PendingRemoval> m_pendingRemovals;
    QList<QAction *> m_suppressionReported;
    quint64 m_removalSerial = 0;
    int m_associationDepth = 0;
    bool m_structureChangeQueued = false;
};

} // namespace velora::menus_toolbars::detail
