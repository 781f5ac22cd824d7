#pragma once

// Helpers that only the generated wrappers include; the generator never parses this header.

#include <sbkpython.h>

namespace velora::binding::detail {

/*!
    Whether \a value equals one of the members of its Python enumeration.

    The binding run time only checks an enumeration argument's type, and PySide6 builds pseudo-members
    of any integer (Theme(7)) that pass that check. Objects that are no enumeration count as members:
    their type has already been checked by the caller's overload decision.
*/
inline bool isEnumerationMember(PyObject *value)
{
    PyObject *members = PyObject_GetAttrString(reinterpret_cast<PyObject *>(Py_TYPE(value)), "__members__");
    if (!members) {
        PyErr_Clear();
        return true;
    }
    PyObject *values = PyMapping_Values(members);
    Py_DECREF(members);
    if (!values) {
        PyErr_Clear();
        return true;
    }
    bool found = false;
    for (Py_ssize_t i = 0, n = PyList_Size(values); i < n && !found; ++i)
        found = PyObject_RichCompareBool(PyList_GetItem(values, i), value, Py_EQ) == 1;
    Py_DECREF(values);
    PyErr_Clear();
    return found;
}

/*!
    Refuses an enumeration argument that is no member, as a plain integer is refused: sets a TypeError
    that names \a function by its full Python name and returns true. Returns false for a member and for
    an omitted argument (null), which takes its default.
*/
inline bool refuseEnumerationNonMember(PyObject *value, const char *function)
{
    if (!value || isEnumerationMember(value))
        return false;
    PyObject *type = reinterpret_cast<PyObject *>(Py_TYPE(value));
    PyObject *typeName = PyObject_GetAttrString(type, "__qualname__");
    PyObject *number = PyNumber_Long(value);
    if (typeName && number)
        PyErr_Format(PyExc_TypeError, "%s(): %S is no member of %S", function, number, typeName);
    else
        PyErr_Format(PyExc_TypeError, "%s(): the argument is no member of its enumeration", function);
    Py_XDECREF(typeName);
    Py_XDECREF(number);
    return true;
}

/*!
    Lets the signature parser resolve the names that the generated signature texts spell as C++ does,
    for every class at once and without building any type early.

    Keyword properties and default arguments name their enumerations by their native paths, for example
    "velora.status_info.Avatar.AvatarShape", while Python shows the classes directly in velora. The
    parser evaluates an unknown name in the namespace of its mapping module, so that namespace gets a
    "velora" whose lower-case attributes that velora lacks (the native sub-namespaces hidden in Python)
    lead back to velora itself; everything else is velora's own attribute, looked up only when a
    signature asks for it. The font-role namespace is published under its native name as well; the two
    typographic constants used as defaults are plain values. Returns false, with a Python error pending,
    when the parser's mapping cannot be reached.
*/
inline bool registerSignatureNames(PyObject *module, long iconSize, PyObject *iconFamily)
{
    static const char source[] = R"PY(
from shibokensupport.signature import mapping


class _NativeNamespace:
    # velora is looked up at the first use, so that importing builds no type.
    def __init__(self, module):
        self._module = module

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        try:
            return getattr(self._module.velora, name)
        except AttributeError:
            if name.islower():
                return self
            raise

    def __repr__(self):
        return "<native paths of _zuzezuza.velora>"


mapping.velora = _NativeNamespace(module)
mapping.Typography = module.Typography
mapping.type_map["Typography.IconSize.Standard"] = icon_size
mapping.type_map["Typography.FontFamily.VeloraIcons"] = icon_family
)PY";
    PyObject *globals = PyDict_New();
    PyObject *builtins = PyImport_ImportModule("builtins");
    PyObject *size = PyLong_FromLong(iconSize);
    bool ok = globals && builtins && size && PyDict_SetItemString(globals, "__builtins__", builtins) == 0
        && PyDict_SetItemString(globals, "module", module) == 0
        && PyDict_SetItemString(globals, "icon_size", size) == 0
        && PyDict_SetItemString(globals, "icon_family", iconFamily) == 0;
    if (ok) {
        PyObject *result = PyRun_String(source, Py_file_input, globals, globals);
        ok = result != nullptr;
        Py_XDECREF(result);
    }
    Py_XDECREF(size);
    Py_XDECREF(builtins);
    Py_XDECREF(globals);
    return ok;
}

} // namespace velora::binding::detail
