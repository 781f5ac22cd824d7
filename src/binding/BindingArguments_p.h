#pragma once

// Helpers that only the generated wrappers include; the generator never parses this header.

#include <sbkpython.h>

#include <array>
#include <cstring>
#include <utility>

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
    Refuses None for an argument that the native function needs to be an object: sets a TypeError that
    names \a function by its full Python name and \a argument, and returns true. The binding run time
    would otherwise pass None on as a null pointer.
*/
inline bool refuseNone(PyObject *value, const char *function, const char *argument)
{
    if (value != Py_None)
        return false;
    PyErr_Format(PyExc_TypeError, "%s(): %s must not be None", function, argument);
    return true;
}

/*!
    Refuses keyword arguments for a constructor that takes none: sets a TypeError that names \a type by
    its full Python name and the first keyword given, and returns true.
*/
inline bool refuseKeywords(PyObject *keywords, const char *type)
{
    if (!keywords || PyDict_Size(keywords) == 0)
        return false;
    Py_ssize_t position = 0;
    PyObject *key = nullptr;
    PyObject *value = nullptr;
    PyDict_Next(keywords, &position, &key, &value);
    PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument %R", type, key);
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
    typographic constants used as defaults are plain values, and a number's default of 0 stays a number
    instead of the null pointer the parser makes of it. Returns false, with a Python error pending,
    when the parser's mapping cannot be reached.
*/
inline bool registerSignatureNames(PyObject *module, long iconSize, PyObject *iconFamily)
{
    static const char source[] = R"PY(
from shibokensupport.signature import mapping, parser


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


def _numbers_keep_a_zero_default(resolve):
    # The parser reads every default of 0 as a null pointer, so "direction:int=0" would come out as
    # an optional int defaulting to None, which the argument conversion refuses. In this module's
    # texts a number's 0 stays the number.
    def resolve_value(thing, valtype, line):
        if thing == "0" and valtype and line.startswith(module.__name__ + "."):
            number = mapping.type_map.get(valtype)
            if number in (int, float):
                return number(0)
        return resolve(thing, valtype, line)
    return resolve_value


parser._resolve_value = _numbers_keep_a_zero_default(parser._resolve_value)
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

namespace named_errors {

// Module functions that unpack several arguments, in the order they were found; room for more than
// the module has.
inline constexpr std::size_t kCapacity = 32;

struct Function
{
    PyCFunction call = nullptr;
    const char *name = nullptr;
};

inline std::array<Function, kCapacity> &functions()
{
    static std::array<Function, kCapacity> table;
    return table;
}

inline const char *&modulePrefix()
{
    static const char *prefix = "";
    return prefix;
}

// CPython's tuple unpacking starts its count error with the bare function name.
inline void nameFunctionInCountError(const char *name)
{
    if (!PyErr_ExceptionMatches(PyExc_TypeError))
        return;
    PyObject *type = nullptr;
    PyObject *value = nullptr;
    PyObject *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    PyObject *text = value ? PyObject_Str(value) : nullptr;
    PyObject *bytes = text ? PyUnicode_AsUTF8String(text) : nullptr;
    const char *message = bytes ? PyBytes_AsString(bytes) : nullptr;
    const std::size_t length = std::strlen(name);
    if (message && std::strncmp(message, name, length) == 0 && message[length] == ' ') {
        PyErr_Format(PyExc_TypeError, "%s%s()%s", modulePrefix(), name, message + length);
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
    } else {
        PyErr_Restore(type, value, traceback);
    }
    Py_XDECREF(bytes);
    Py_XDECREF(text);
}

template<std::size_t Index> PyObject *call(PyObject *self, PyObject *arguments, PyObject *keywords)
{
    const Function &function = functions()[Index];
    if (keywords && PyDict_Size(keywords) > 0) {
        PyErr_Format(PyExc_TypeError, "%s%s() takes no keyword arguments", modulePrefix(), function.name);
        return nullptr;
    }
    PyObject *result = function.call(self, arguments);
    if (!result)
        nameFunctionInCountError(function.name);
    return result;
}

template<std::size_t... Index>
constexpr std::array<PyCFunctionWithKeywords, sizeof...(Index)> calls(std::index_sequence<Index...>)
{
    return {{&call<Index>...}};
}

} // namespace named_errors

/*!
    Makes the module functions of \a methods that unpack several arguments name themselves with the
    module, "_zuzezuza.name()", in every argument error, as the binding run time's type errors and
    CPython's errors for the functions of none or one argument do (those go by `__module__`). CPython
    would name such a function without its module when it is given a keyword, and its tuple unpacking
    when the count is wrong. Must run before the module is created from \a methods.
*/
inline void nameModuleFunctionsInErrors(PyMethodDef *methods, const char *modulePrefix)
{
    static constexpr auto trampolines = named_errors::calls(std::make_index_sequence<named_errors::kCapacity>());
    named_errors::modulePrefix() = modulePrefix;
    std::size_t used = 0;
    for (PyMethodDef *method = methods; method && method->ml_name && used < trampolines.size(); ++method) {
        if (method->ml_flags != METH_VARARGS)
            continue;
        named_errors::functions()[used] = {method->ml_meth, method->ml_name};
        method->ml_meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(trampolines[used]));
        method->ml_flags = METH_VARARGS | METH_KEYWORDS;
        ++used;
    }
}

} // namespace velora::binding::detail
