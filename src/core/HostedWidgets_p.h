#pragma once

#include "core/WidgetOwnership.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace velora::detail {

/*!
    The widgets a control hosts: what it was handed through its own API (content, pages, panes,
    editors, headers), with the WidgetOwnership that says how to let each one go and the parent the
    widget had when it was handed in.

    Qt's parent is the record. A hosted widget that another parent takes (another container's
    addWidget(), a layout, setParent()) or that the application deletes is no longer the control's:
    its record is dropped at once, inside the call that moved it, and the control hears of it through
    its departure handler, where it lets go of the widget as if it had been taken — counts, indexes,
    layout, accessibility and the signals of a removal — without touching the widget. This is what
    QLayout and QSplitter do from ChildRemoved. The widget then never hears from the control again:
    take() and release() find no record, and the control's destructor leaves it alone.

    A widget is held while its parent is the host or one of the holders the control names (its own
    inner containers and the popup windows it shows hosted widgets in); a control whose widgets live
    elsewhere (a graphics proxy) replaces that test. Moving a hosted widget between those places is
    the control's own business, and so is any move made inside an InternalMove scope.

    Detection costs one event filter per hosted widget that looks at the event type and nothing else,
    and a look at the new parent on ParentChange only. The object is meant to be a member of the
    control's private part, without a Qt parent: it then goes before the control's QWidget base deletes
    the children, and with it every connection, so no handler runs for a control being destroyed.
*/
class HostedWidgets final : public QObject
{
public:
    /// How a hosted widget left without the control letting it go.
    enum class Departure {
        Moved, ///< another parent took it; the widget is alive and belongs there now
        Destroyed, ///< it is being deleted; the pointer is only an address, never to be dereferenced
    };
    /*!
        Runs once per departure, after the record is gone. For Moved, @p widget is the live QWidget
        (static_cast it); for Destroyed only its address, to find the control's own entry by. A widget
        announces its deletion from QWidget's destructor, before guarded pointers to it are cleared:
        the control's QPointers (and Qt's, like QScrollArea::widget()) may still read non-null then,
        and must be compared, not followed. The handler runs inside the call that moved the widget (the
        other container's addWidget(), say), as QStackedWidget's widgetRemoved does; it may emit the
        control's signals, and a slot may delete the control and with it this object.
    */
    using DepartureHandler = std::function<void(QObject *widget, Departure departure)>;

    explicit HostedWidgets(QWidget *host, DepartureHandler handler = {});
    ~HostedWidgets() override;
    Q_DISABLE_COPY_MOVE(HostedWidgets)

    QWidget *host() const { return m_host; }

    /// Names @p holder as a place where hosted widgets live besides the host itself.
    void addHolder(QWidget *holder);
    /// Replaces the parent test: @p test answers whether a hosted widget is still where the control put it.
    void setHoldTest(std::function<bool(const QWidget *widget)> test);
    /// Whether @p widget is where the control keeps hosted widgets (by the parent test; record or not).
    bool isHeld(const QWidget *widget) const;

    /*!
        Records @p widget with @p ownership. The former parent is the widget's parent now, so call it
        before the widget is moved in; the three-argument form names it instead. Recording a widget
        that is already recorded only updates its ownership (and former parent, when named).
    */
    void add(QWidget *widget, WidgetOwnership ownership);
    void add(QWidget *widget, WidgetOwnership ownership, QWidget *formerParent);

    bool contains(const QWidget *widget) const { return widget && m_records.contains(widget); }
    qsizetype count() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    /// The recorded widgets, in no particular order.
    QList<QWidget *> widgets() const;
    /// The ownership of a recorded widget; Owned for any other.
    WidgetOwnership ownership(const QWidget *widget) const;
    /// Changes the ownership of a recorded widget; nothing for any other.
    void setOwnership(const QWidget *widget, WidgetOwnership ownership);
    /// The parent a recorded widget had when handed in, while that parent lives.
    QWidget *formerParent(const QWidget *widget) const;

    /*!
        Drops the record of @p widget without touching the widget, and answers it when it was recorded
        and is still held; null otherwise. For controls whose taking needs steps of their own.
    */
    QWidget *forget(QWidget *widget);
    /*!
        Drops the record; a widget still held comes back hidden and without a parent, whatever its
        ownership, and is returned. Null when it was not recorded or is no longer held here.
    */
    QWidget *take(QWidget *widget);
    /*!
        Drops the record; a widget still held is hidden and disposed of by its ownership: Owned is
        deleted (null is returned), Reparented goes back to its former parent (no parent when that is
        gone), Borrowed is left without a parent; those two are returned. A widget that is not recorded
        or no longer held here is left alone, and null is returned.
    */
    QWidget *release(QWidget *widget);
    /// Hides @p widget and disposes of it by @p ownership, as release() does; for widgets not recorded.
    static QWidget *dispose(QWidget *widget, WidgetOwnership ownership, QWidget *formerParent);

    /*!
        While one lives, the control itself moves hosted widgets (into a popup window, a proxy, another
        inner container): their parent changes are not departures. Deletions still are.
    */
    class InternalMove
    {
    public:
        explicit InternalMove(HostedWidgets &hosted);
        ~InternalMove();
        Q_DISABLE_COPY_MOVE(InternalMove)

    private:
        QPointer<HostedWidgets> m_hosted;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Record
    {
        QPointer<QWidget> widget;
        QPointer<QWidget> formerParent;
        WidgetOwnership ownership = WidgetOwnership::Owned;
        QMetaObject::Connection destroyedConnection;
    };

    void drop(const QObject *key);
    void depart(QObject *widget, Departure departure);

    QWidget *const m_host;
    DepartureHandler m_handler;
    std::function<bool(const QWidget *)> m_holdTest;
    QList<QPointer<QWidget>> m_holders;
    QHash<const QObject *, Record> m_records;
    int m_internalMoves = 0;
    // The widget whose deletion the handler is hearing of. A slot may delete the control then; the
    // widget is still a child of the control's tree, and the control would delete it a second time.
    QObject *m_dying = nullptr;
};

} // namespace velora::detail
