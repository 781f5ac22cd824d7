#pragma once

#include <QtCore/QPointer>

#include <utility>

namespace velora::detail {

/*!
    A helper widget that a control creates for itself and deletes with itself, such as a tool tip
    that is a window of its own. Qt lists such windows among the application's top-level widgets, and
    applications delete those, so the helper may be gone before its control: the holder then reads
    empty, ensure() builds a new helper on the next use, and the destructor deletes only a helper that
    is still alive.
*/
template <typename T>
class OwnedHelper
{
public:
    OwnedHelper() = default;
    ~OwnedHelper() { reset(); }
    Q_DISABLE_COPY_MOVE(OwnedHelper)

    T *get() const { return m_helper.data(); }
    T *operator->() const { return m_helper.data(); }
    explicit operator bool() const { return !m_helper.isNull(); }

    /// The live helper, built by @p create when there is none (first use, or deleted meanwhile).
    template <typename Create>
    T *ensure(Create &&create)
    {
        if (!m_helper)
            m_helper = std::forward<Create>(create)();
        return m_helper.data();
    }

    /// Deletes the helper when it is still alive; the holder is empty afterwards.
    void reset() { delete std::exchange(m_helper, nullptr).data(); }

private:
    QPointer<T> m_helper;
};

} // namespace velora::detail
