#pragma once

/*!
    Accessibility of the multi-line text field. The field is a frame around an inner editor, and the
    inner editor is what takes the focus, so it is the object a screen reader hears: it carries the
    name and description the application gave the field (or a label whose buddy the field is), reads
    as a multi-line editable text, and answers the text queries itself. The frame around it is an
    unnamed grouping that never reads as focused, although Qt counts it as focused through its focus
    proxy, so that a reader neither stops on it nor hears the name twice.
*/
namespace velora::textfields::detail {

/// Installs the factory for the field's inner editor once per process.
void ensureTextEditAccessibilityFactory();

} // namespace velora::textfields::detail
