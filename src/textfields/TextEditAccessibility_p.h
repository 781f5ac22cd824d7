#pragma once

/*!
    Accessibility of the multi-line text field. The field is a frame around an inner editor, and the
    inner editor is what takes the focus, so it is the object a screen reader hears: it carries the
    name and description the application gave the field (or a label whose buddy the field is), reads
    as a multi-line editable text, and answers the text queries itself.
*/
namespace velora::textfields::detail {

/// Installs the factory for the field's inner editor once per process.
void ensureTextEditAccessibilityFactory();

} // namespace velora::textfields::detail
