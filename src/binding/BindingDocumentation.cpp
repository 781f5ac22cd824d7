/*
 * Attaches docstrings to Python types and module functions from a static table sorted by path.
 * Each lookup is a binary search on the path, followed by a check of the kind. A type gets its own
 * docstring first, then its methods and fields get theirs through the static tables it was made
 * from, then the enumerations directly inside it. A failed lookup or assignment clears the Python
 * error and keeps the old docstring, so missing documentation does not stop a type from being
 * built.
 */
#include "BindingDocumentation_p.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

using velora::binding::detail::documentation::entries;
using velora::binding::detail::documentation::entryCount;
using velora::binding::detail::documentation::Entry;
using velora::binding::detail::documentation::Kind;

const Entry *first()
{
    return entries;
}

const Entry *last()
{
    return entries + entryCount;
}

// The search lands on the first path not less than the wanted one, which may be another path or
// the end of the table, hence both tests after it. Only that one entry is examined, so a path must
// not be listed under two kinds.
const Entry *find(std::string_view path, Kind kind)
{
    const Entry *found = std::lower_bound(first(), last(), path,
        [](const Entry &entry, std::string_view wanted) { return std::string_view(entry.path) < wanted; });
    return found != last() && found->path == path && found->kind == kind ? found : nullptr;
}

// The path of a type as the table spells it: its qualified name below the module.
std::string tablePath(PyTypeObject *type)
{
    std::string path;
    if (PyObject *name = PyObject_GetAttrString(reinterpret_cast<PyObject *>(type), "__qualname__")) {
        if (PyObject *bytes = PyUnicode_AsUTF8String(name)) {
            path = PyBytes_AsString(bytes);
            Py_DECREF(bytes);
        }
        Py_DECREF(name);
    }
    // Either call above can leave an error pending. It is dropped here, and the empty path tells
    // the caller to skip the type.
    PyErr_Clear();
    return path;
}

void setDoc(PyObject *object, const char *text)
{
    PyObject *doc = PyUnicode_FromString(text);
    if (!doc || PyObject_SetAttrString(object, "__doc__", doc) != 0)
        PyErr_Clear(); // the object keeps its old docstring; building the type goes on
    Py_XDECREF(doc);
}

} // namespace

void zuzezuzaDocumentType(PyTypeObject *type)
{
    const std::string path = tablePath(type);
    if (path.empty())
        return;
    if (const Entry *own = find(path, Kind::Class))
        setDoc(reinterpret_cast<PyObject *>(type), own->text);
    // The closing dot keeps the members of a type such as velora.ButtonBar from matching
    // velora.Button.
    const std::string prefix = path + '.';
    // The method and field tables are the generated static arrays the type was made from; their
    // descriptors read the docstring from them at each access.
    auto *methods = static_cast<PyMethodDef *>(PyType_GetSlot(type, Py_tp_methods));
    // The text is stored as a pointer, not copied, which works because the table's strings are
    // static.
    for (; methods && methods->ml_name; ++methods) {
        if (const Entry *entry = find(prefix + methods->ml_name, Kind::Method); entry && !methods->ml_doc)
            methods->ml_doc = entry->text;
    }
    auto *fields = static_cast<PyGetSetDef *>(PyType_GetSlot(type, Py_tp_getset));
    for (; fields && fields->name; ++fields) {
        if (const Entry *entry = find(prefix + fields->name, Kind::Field); entry && !fields->doc)
            fields->doc = entry->text;
    }
    PyErr_Clear();
    // Sorting puts all paths with one prefix side by side, so the loop can stop at the first path
    // without it.
    const Entry *entry = std::lower_bound(first(), last(), std::string_view(prefix),
        [](const Entry &e, std::string_view wanted) { return std::string_view(e.path) < wanted; });
    for (; entry != last() && std::string_view(entry->path).substr(0, prefix.size()) == prefix; ++entry) {
        const std::string_view name = std::string_view(entry->path).substr(prefix.size());
        // Below velora.Button, the path velora.Button.Shape leaves Shape and is handled, while
        // velora.Button.Inner.Mode leaves Inner.Mode, whose dot marks it as a nested type's
        // member.
        if (entry->kind != Kind::Enumeration || name.find('.') != std::string_view::npos)
            continue;
        if (PyObject *enumeration = PyObject_GetAttrString(reinterpret_cast<PyObject *>(type), std::string(name).c_str())) {
            setDoc(enumeration, entry->text);
            Py_DECREF(enumeration);
        }
        PyErr_Clear();
    }
}

void zuzezuzaDocumentModuleFunctions(PyMethodDef *methods)
{
    for (; methods && methods->ml_name; ++methods) {
        if (const Entry *entry = find(methods->ml_name, Kind::Method); entry && !methods->ml_doc)
            methods->ml_doc = entry->text;
    }
}
