#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace velora::detail {

/*!
    A part a control made for itself (a child widget, a scene, a layout) and reaches by pointer, which
    an application may move or delete. It reads null once the part is deleted, like a guarded pointer,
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
