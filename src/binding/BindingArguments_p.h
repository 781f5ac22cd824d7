#pragma once

// Helpers that only the generated wrappers include; the generator never parses this header.

#include <sbkpython.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

namespace signature_text {

// Splits at the commas outside brackets: "a:QMap[QString, QVariant],b:int" is two arguments.
inline std::vector<std::string_view> topLevelArguments(std::string_view list)
{
    std::vector<std::string_view> result;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (c == '[' || c == '(')
            ++depth;
        else if (c == ']' || c == ')')
            --depth;
        else if (c == ',' && depth == 0) {
            result.push_back(list.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < list.size())
        result.push_back(list.substr(start));
    return result;
}

// Only defaults that Python's own text-signature reader evaluates without the module's names.
inline bool isPlainLiteral(std::string_view value)
{
    if (value == "None" || value == "True" || value == "False")
        return true;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return true;
    std::size_t i = (!value.empty() && value.front() == '-') ? 1 : 0;
    if (i == value.size())
        return false;
    for (; i < value.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(value[i])) && value[i] != '.')
            return false;
    }
    return true;
}

inline std::string withoutPrefix(std::string_view text, std::string_view prefix)
{
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, prefix.size()) == prefix) {
            i += prefix.size();
            continue;
        }
        result += text[i++];
    }
    return result;
}

} // namespace signature_text

/*!
    Gives each module function of \a methods the docstring from which Python derives
    `__text_signature__`, built from the generator's signature texts \a signatures
    ("module.name(arg:Type=default)->Result", one a line, overloads numbered "n:").

    help() and inspect read the arguments of a built-in function only from that docstring; the binding
    run time sets none, so Python would show "(object, /)". The docstring's body repeats the typed
    signature. A function with overloads, or with a default Python cannot read on its own, keeps no text
    signature (a wrong one would be worse), only the typed lines. Must run before anything asked for the
    texts; the strings live as long as the process, as the method table does.
*/
inline void installModuleFunctionTextSignatures(
    PyMethodDef *methods, std::string_view signatures, std::string_view modulePrefix)
{
    std::vector<std::string_view> allLines;
    for (std::size_t start = 0; start < signatures.size();) {
        const std::size_t end = std::min(signatures.find('\n', start), signatures.size());
        if (end > start)
            allLines.push_back(signatures.substr(start, end - start));
        start = end + 1;
    }
    static std::deque<std::string> texts;
    for (PyMethodDef *method = methods; method && method->ml_name; ++method) {
        if (method->ml_doc || method->ml_name[0] == '_')
            continue;
        const std::string wanted = std::string(modulePrefix) + method->ml_name + "(";
        std::vector<std::string_view> lines;
        for (std::string_view text : allLines) {
            if (const auto colon = text.find(':'); colon != std::string_view::npos && colon < text.find('(')
                && colon > 0 && std::isdigit(static_cast<unsigned char>(text.front())))
                text.remove_prefix(colon + 1);
            if (text.substr(0, wanted.size()) == wanted)
                lines.push_back(text);
        }
        if (lines.empty())
            continue;
        std::string plain = method->ml_name;
        std::string typed;
        bool readable = lines.size() == 1;
        for (const std::string_view line : lines) {
            const std::size_t open = line.find('(');
            const std::size_t close = line.rfind(')');
            if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
                readable = false;
                continue;
            }
            std::string typedArguments;
            std::string plainArguments;
            for (std::string_view argument :
                signature_text::topLevelArguments(line.substr(open + 1, close - open - 1))) {
                const std::size_t nameEnd = argument.find(':');
                const std::string_view name = argument.substr(0, nameEnd);
                std::string_view type;
                std::string_view value;
                if (nameEnd != std::string_view::npos) {
                    type = argument.substr(nameEnd + 1);
                    if (const std::size_t equals = type.find('='); equals != std::string_view::npos) {
                        value = type.substr(equals + 1);
                        type = type.substr(0, equals);
                    }
                }
                if (!typedArguments.empty()) {
                    typedArguments += ", ";
                    plainArguments += ", ";
                }
                typedArguments += std::string(name);
                plainArguments += std::string(name);
                if (!type.empty())
                    typedArguments += ": " + signature_text::withoutPrefix(type, modulePrefix);
                if (!value.empty()) {
                    typedArguments += " = " + std::string(value);
                    plainArguments += "=" + std::string(value);
                    readable = readable && signature_text::isPlainLiteral(value);
                }
            }
            std::string result(line.substr(close + 1));
            if (result.substr(0, 2) == "->")
                result = " -> "
                    + signature_text::withoutPrefix(std::string_view(result).substr(2), modulePrefix);
            typed += std::string(method->ml_name) + "(" + typedArguments + ")" + result + "\n";
            plain += "(" + plainArguments + ")";
        }
        std::string doc = readable ? plain + "\n--\n\n" + typed : typed;
        doc.pop_back(); // the last line's newline
        texts.push_back(std::move(doc));
        method->ml_doc = texts.back().c_str();
    }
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

/// The same for the generator's plain table of texts, ended by a null.
inline void installModuleFunctionTextSignatures(
    PyMethodDef *methods, const char *const *signatures, std::string_view modulePrefix)
{
    std::string joined;
    for (const char *const *line = signatures; line && *line; ++line)
        joined.append(*line).append(1, '\n');
    installModuleFunctionTextSignatures(methods, joined, modulePrefix);
}

/// The same for the generator's compressed texts (zlib, lines joined by newlines).
inline void installModuleFunctionTextSignatures(
    PyMethodDef *methods, const unsigned char *compressed, std::size_t size, std::string_view modulePrefix)
{
    PyObject *zlib = PyImport_ImportModule("zlib");
    PyObject *input = zlib
        ? PyBytes_FromStringAndSize(reinterpret_cast<const char *>(compressed), static_cast<Py_ssize_t>(size))
        : nullptr;
    PyObject *text = input ? PyObject_CallMethod(zlib, "decompress", "O", input) : nullptr;
    char *data = nullptr;
    Py_ssize_t length = 0;
    if (text && PyBytes_AsStringAndSize(text, &data, &length) == 0)
        installModuleFunctionTextSignatures(
            methods, std::string_view(data, static_cast<std::size_t>(length)), modulePrefix);
    Py_XDECREF(text);
    Py_XDECREF(input);
    Py_XDECREF(zlib);
    PyErr_Clear(); // only help() texts are at stake, never the import
}

} // namespace velora::binding::detail
