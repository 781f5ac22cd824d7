#pragma once

#include <QtGui/QAccessible>

namespace velora::status_info::detail {

/// Installs the accessibility factory of the progress bar and ring once per process; both call it from
/// their constructors.
void ensureProgressAccessibilityFactory();

/// The changed-state flags a progress control reports: busy and animated, plus disabled when asked.
QAccessible::State progressStateFlags(bool animated, bool busy, bool disabled = false);

} // namespace velora::status_info::detail
