#pragma once

namespace velora::status_info::detail {

/// Installs the splash screen's accessibility factory once per process; called by every splash constructor.
void ensureSplashAccessibilityFactory();

} // namespace velora::status_info::detail
