#pragma once

namespace velora::collections::detail {

/// Installs the data grid's accessibility factory once per process; every DataGrid constructor calls it.
void ensureDataGridAccessibilityFactory();

} // namespace velora::collections::detail
