#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace velora::detail {

/// Whether @p widget is @p owner or lies inside it, through windows too (a popup the owner parents).
inline bool liesInside(const QWidget *owner, const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == owner)
            return true;
    }
    return false;
}

/*!
    A widget a control made for itself and keeps a pointer to: a button, a caption, a panel, an inner
    editor, a floating bar. An application may move such a widget into another window or delete it,
    as it may a tool bar's button. The holder then reads empty: it answers the widget only while the
    widget is alive and still inside its control, so the control's layout, painting, theme updates,
    accessibility and setters skip a part that is gone, and never resize, show or delete a widget that
    another parent holds now. A part the control moves within its own tree stays held. Nothing is
    built again behind the application's back; Qt's parent deletes the widget with its control, as
    before.
*/
template<typename T> class InnerWidget
{
public:
    InnerWidget() = default;
    explicit InnerWidget(const QWidget *owner)
        : m_owner(owner)
    { }
    ~InnerWidget() { QObject::disconnect(m_destroyed); }
    Q_DISABLE_COPY_MOVE(InnerWidget)

    InnerWidget &operator=(T *widget)
    {
        hold(widget);
        return *this;
    }
    /// Holds @p widget, a part of @p owner (the control; it must outlive the holder).
    void reset(const QWidget *owner, T *widget)
    {
        m_owner = owner;
        hold(widget);
    }

    /// The widget while it lives inside the owner; null once it was deleted or another parent took it.
    T *get() const
    {
        QWidget *widget = m_widget.data();
        return widget && liesInside(m_owner, widget) ? as(widget) : nullptr;
    }
    /// The widget while it lives on outside the owner, where another parent took it; null otherwise.
    T *departed() const
    {
        QWidget *widget = m_widget.data();
        return widget && !liesInside(m_owner, widget) ? as(widget) : nullptr;
    }
    T *operator->() const { return get(); }
    operator T *() const { return get(); }

private:
    void hold(T *widget)
    {
        QObject::disconnect(m_destroyed);
        m_widget = widget;
        // The part reads empty from the moment it announces its deletion, so a control that hears of
        // it meanwhile (a child-removed event, a focus change) never reaches a half-destroyed widget.
        if (widget)
            m_destroyed = QObject::connect(widget, &QObject::destroyed, [this] { m_widget = nullptr; });
    }
    // A widget being deleted still sends events from QWidget's destructor, where it is no longer a T:
    // it reads as gone then.
    static T *as(QWidget *widget) { return dynamic_cast<T *>(widget); }

    const QWidget *m_owner = nullptr;
    QPointer<QWidget> m_widget;
    QMetaObject::Connection m_destroyed;
};

/*!
    A part a control made for itself (a child widget, a scene, a layout) and reaches by pointer, which
    an application may move or delete, where the control hears of a move itself (through its record of
    hosted widgets) rather than asking, as InnerWidget does, whether the part still lies inside it. It
    reads null once the part is deleted, like a guarded pointer,
    and is() knows the part by its address also while it is being deleted: a widget announces that from
    QWidget's destructor, when a guarded pointer of the part's own class would take it for what it no
    longer is (the sanitizer reports that cast). The control clears it when the part leaves.
*/
template <typename T>
class InnerPart
{
public:
    InnerPart() = default;
    InnerPart(T *part)
        : m_guard(part)
        , m_part(part)
    { }
    InnerPart &operator=(T *part)
    {
        m_guard = part;
        m_part = part;
        return *this;
    }

    T *data() const { return m_guard.isNull() ? nullptr : m_part; }
    T *operator->() const { return data(); }
    operator T *() const { return data(); }

    /// Whether @p object is this part, also while it is being deleted.
    bool is(const QObject *object) const { return object && !m_guard.isNull() && m_guard.data() == object; }

private:
    // Guarded as a plain object, so that reading it never casts a part that is being deleted.
    QPointer<QObject> m_guard;
    T *m_part = nullptr;
};

} // namespace velora::detail
