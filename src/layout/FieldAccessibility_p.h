#pragma once

/*
    A form row lends its focus to its editor through a focus proxy, and Qt
   reports a widget with a focus proxy as focused whenever the proxy is. Only
   the editor has the focus: the row keeps its name and description (the caption
   and the helper and validation texts) but never reads as the focused object,
   which a screen reader would otherwise stop on instead of the editor.
*/
namespace velora::layout::detail {

/// Installs the factory for form rows once per process.
void ensureFieldAccessibilityFactory();

} // namespace velora::layout::detail
