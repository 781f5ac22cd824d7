#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QObject>

namespace velora::collections {
Q_NAMESPACE_EXPORT(VELORA_EXPORT)

/// How an item view of the library selects: one value for every view, mapped one to one onto
/// QAbstractItemView's NoSelection, SingleSelection, MultiSelection and ExtendedSelection.
enum class SelectionMode : int {
    None = 0,
    Single = 1,
    Multiple = 2,
    Extended = 3,
};
Q_ENUM_NS(SelectionMode)

} // namespace velora::collections
