#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QObject>

namespace velora {
Q_NAMESPACE_EXPORT(VELORA_EXPORT)

/*!
    How a container treats a widget handed to it when the widget leaves the container or the container
    is destroyed.
*/
enum class WidgetOwnership {
    Borrowed = 0, ///< the widget is left without a parent and survives
    Reparented = 1, ///< the widget goes back to the parent it had when it was handed in, if that still exists
    Owned = 2, ///< the container deletes the widget
};
Q_ENUM_NS(WidgetOwnership)

} // namespace velora
