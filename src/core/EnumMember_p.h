#pragma once

#include <QtCore/QFlags>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaEnum>

#include <source_location>
#include <type_traits>

namespace velora::detail {

/*!
    Whether \a value is one of the members of its enumeration, as the meta-object system lists them.

    A scoped enumeration still holds any integer of its underlying type: Python builds pseudo-members
    such as Theme(7), and QObject::setProperty() converts any integer. Setters ask this before they
    store, so a getter never reports a value that names nothing.
*/
template<typename E>
requires std::is_enum_v<E>
bool isEnumMember(E value)
{
    return QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value)) != nullptr;
}

/// Whether every bit of \a value belongs to one of the flag's members (an empty set counts).
template<typename E> bool isEnumMember(QFlags<E> value)
{
    const QMetaEnum meta = QMetaEnum::fromType<QFlags<E>>();
    int known = 0;
    for (int i = 0; i < meta.keyCount(); ++i)
        known |= meta.value(i);
    return (value.toInt() & ~known) == 0;
}

/// For the few enumerations that are not registered with the meta-object system: a contiguous range.
template<typename E>
requires std::is_enum_v<E>
constexpr bool isEnumMember(E value, E first, E last)
{
    using U = std::underlying_type_t<E>;
    return static_cast<U>(first) <= static_cast<U>(value) && static_cast<U>(value) <= static_cast<U>(last);
}

/*!
    The guard of an enumeration setter: true when \a member holds; otherwise a warning on \a category
    that names the setter and the refused \a value, and false, and the setter changes nothing.
*/
inline bool acceptEnumValue(bool member, const QLoggingCategory &category, long long value,
    std::source_location where = std::source_location::current())
{
    if (!member)
        qCWarning(category, "%s: ignored %lld, which is no member of the enumeration", where.function_name(),
            value);
    return member;
}

template<typename E>
requires std::is_enum_v<E>
bool acceptEnumValue(
    E value, const QLoggingCategory &category, std::source_location where = std::source_location::current())
{
    return acceptEnumValue(isEnumMember(value), category, static_cast<long long>(value), where);
}

template<typename E>
requires std::is_enum_v<E>
bool acceptEnumValue(E value, E first, E last, const QLoggingCategory &category,
    std::source_location where = std::source_location::current())
{
    return acceptEnumValue(isEnumMember(value, first, last), category, static_cast<long long>(value), where);
}

template<typename E>
bool acceptEnumValue(QFlags<E> value, const QLoggingCategory &category,
    std::source_location where = std::source_location::current())
{
    return acceptEnumValue(isEnumMember(value), category, value.toInt(), where);
}

} // namespace velora::detail
