#pragma once

#include <QtCore/private/qobject_p.h>

namespace velora::detail {

/*!
    A field of the private part of a Qt base class, such as the widget a Qt container keeps a pointer
    of its own to (QComboBox's editor): a control lets go of a hosted widget there when Qt offers no
    call that does so without deleting or reparenting it.

    Qt exports no type information for its private classes. The undefined-behaviour sanitizer checks
    the dynamic type of every object reached through a polymorphic class, and its check of a Qt
    private class would need that information to link; the access is made here, where the check is
    off, so that only this one line goes unchecked.
*/
template<typename Private, typename Field>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize("vptr")))
#endif
inline Field &
qtPrivateMember(QObject *object, Field Private::*field)
{
    return static_cast<Private *>(QObjectPrivate::get(object))->*field;
}

} // namespace velora::detail
