#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <utility>

namespace velora::detail {

/*!
    A helper widget that a control creates for itself and deletes with itself, such as a tool tip
    that is a window of its own. Qt lists such windows among the application's top-level widgets, and
    applications delete those, or give them another parent, so the helper may be gone or someone
    else's before its control goes: the holder then reads empty, ensure() builds a new helper on the
    next use, and the destructor deletes only a helper that is still alive and still has the parent it
    was built with.
*/
template <typename T>
class OwnedHelper
{
public:
    OwnedHelper() = default;
    ~OwnedHelper() { reset(); }
    Q_DISABLE_COPY_MOVE(OwnedHelper)

    /// The helper while it lives under the parent it was built with; null otherwise.
    T *get() const
    {
        T *helper = m_helper.data();
        return helper && helper->parentWidget() == m_parent ? helper : nullptr;
    }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// The live helper, built by @p create when there is none (first use, deleted or taken meanwhile).
    template <typename Create>
    T *ensure(Create &&create)
    {
        if (!get()) {
            m_helper = std::forward<Create>(create)();
            m_parent = m_helper ? m_helper->parentWidget() : nullptr;
        }
        return m_helper.data();
    }

    /// Deletes the helper when it is still the control's; the holder is empty afterwards.
    void reset()
    {
        T *helper = get();
        m_helper = nullptr;
        delete helper;
    }

private:
    QPointer<T> m_helper;
    // Compared, never followed: the parent the helper was built with (often the control itself).
    const QWidget *m_parent = nullptr;
};

} // namespace velora::detail
