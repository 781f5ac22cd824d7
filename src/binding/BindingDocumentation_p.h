#pragma once

// The docstrings of the module, written at build time from the public headers' documentation comments
// into a table of static strings. The generated wrappers never include this header: each type's
// initialisation declares zuzezuzaDocumentType() itself (see the type system's "velora_documented").

#include <sbkpython.h>

#include <cstddef>

namespace velora::binding::detail::documentation {

enum class Kind : unsigned char {
    Class,
    Enumeration,
    Method,
    Field,
};

/// One docstring: the Python path of what it documents, relative to the module ("velora.Button",
/// "velora.Button.setIconGlyph", "setTheme"). A method's text starts with its text signature.
struct Entry
{
    const char *path;
    Kind kind;
    const char *text;
};

// Sorted by path; defined in the generated table.
extern const Entry entries[];
extern const std::size_t entryCount;

} // namespace velora::binding::detail::documentation

/*!
    Gives \a type, its methods, its data fields and its enumerations their docstrings. Called once per
    type, when the binding run time builds it; a type the table does not know keeps what it has.
*/
void zuzezuzaDocumentType(PyTypeObject *type);

/// Gives the module functions of \a methods their docstrings; runs before the module is created.
void zuzezuzaDocumentModuleFunctions(PyMethodDef *methods);
