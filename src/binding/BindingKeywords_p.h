#pragma once

// Constructor keywords and argument errors, for the generated wrappers only; the generator never parses
// this header.

#include <sbkpython.h>

namespace velora::binding::detail {

namespace keywords {

// The binding run time sets a keyword property through the object's "set<Name>" method and knows no
// other way: a property whose setter Python reaches under a name of its own (_setTarget) or not at all
// (a read-only property) is refused with an error that names neither the cause nor the remedy. This
// code gives such properties a route of their own, leaves the unsettable ones out of the constructor
// signatures (and so out of the stub), and makes the run time's argument errors of this module name
// the parameters and suggest the nearest keyword.
inline constexpr char source[] = R"PY(
import difflib
import inspect
import re

from shibokensupport.signature import get_signature
from shibokensupport.signature.mapping import namespace

_routes = {}


def route_keyword(cls, keyword, method, ownership):
    # Routed keywords are applied after the native constructor and the other keywords, in the order
    # the routes were declared.
    routes = _routes.setdefault(cls, {})
    routes[keyword] = (method, ownership)
    if len(routes) > 1:
        return
    native_init = cls.__init__

    def __init__(self, *args, **kwargs):
        routed = [(kwargs.pop(name), method, ownership)
                  for name, (method, ownership) in routes.items() if name in kwargs]
        native_init(self, *args, **kwargs)
        for value, method, ownership in routed:
            if ownership in module.velora.WidgetOwnership.__members__:
                getattr(self, method)(value, module.velora.WidgetOwnership[ownership])
            elif ownership:
                getattr(self, method)(value, getattr(self, ownership)())
            else:
                getattr(self, method)(value)

    __init__.__qualname__ = f"{cls.__qualname__}.__init__"
    __init__.__doc__ = native_init.__doc__
    cls.__init__ = __init__


def _routed(cls, name):
    return any(name in _routes.get(base, ()) for base in cls.__mro__)


def _setter(name):
    return "set" + name[:1].upper() + name[1:]


def settable(cls, name):
    """Whether a constructor keyword that names a property of cls takes a value: the run time calls
    the setter of a writable property."""
    if _routed(cls, name):
        return True
    meta = getattr(cls, "staticMetaObject", None)
    index = meta.indexOfProperty(name) if meta is not None else -1
    writable = index < 0 or meta.property(index).isWritable()
    return writable and callable(getattr(cls, _setter(name), None))


def _split_top_level(text):
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "([":
            depth += 1
        elif c in ")]":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


def _resolve_class(path):
    parts = path.split(".")
    if parts[0] != module.__name__:
        return None
    value = module
    for part in parts[1:]:
        value = getattr(value, part, None)
    return value if isinstance(value, type) else None


def _without_unsettable_keywords(line):
    found = re.match(r"^((?:\d+:)?)([\w.]+)\((.*)\)(.*)$", line)
    if not found or "*:KeywordOnly=None" not in found.group(3):
        return line
    cls = _resolve_class(found.group(2))
    if cls is None:
        return line
    arguments = _split_top_level(found.group(3))
    star = arguments.index("*:KeywordOnly=None")
    kept = arguments[:star + 1] + [a for a in arguments[star + 1:] if settable(cls, a.split(":", 1)[0])]
    if len(kept) == star + 1:
        kept.pop()
    return f"{found.group(1)}{found.group(2)}({','.join(kept)}){found.group(4)}"


def pyside_type_init(type_key, sig_strings):
    sig_strings = [_without_unsettable_keywords(line) for line in sig_strings]
    return original_type_init(type_key, sig_strings)


def _without_self(signature):
    parameters = [p for p in signature.parameters.values() if p.name not in ("self", "cls")]
    return signature.replace(parameters=parameters, return_annotation=inspect.Signature.empty)


def _named_signatures(function, func_name):
    signatures = get_signature(function)
    if signatures is None and func_name.endswith(".__init__"):
        signatures = get_signature(_resolve_class(func_name[:-len(".__init__")]))
    if signatures is None:
        return None
    return signatures if isinstance(signatures, list) else [signatures]


def _meta_names(cls):
    meta = getattr(cls, "staticMetaObject", None)
    if meta is None:
        return {}, []
    properties = {}
    for i in range(meta.propertyCount()):
        prop = meta.property(i)
        properties[prop.name()] = prop
    signals = []
    for i in range(meta.methodCount()):
        method = meta.method(i)
        if method.methodType() == method.MethodType.Signal:
            signals.append(bytes(method.name()).decode())
    return properties, signals


def _closeness(word, candidate):
    # A misspelt keyword is often the last words of a longer name: "stlye" for "veloraStyle".
    word = word.lower()
    pieces = re.split(r"(?=[A-Z])", candidate)
    tails = ["".join(pieces[i:]).lower() for i in range(len(pieces))]
    return max(difflib.SequenceMatcher(None, word, tail).ratio() for tail in tails)


def nearest(word, candidates):
    scored = sorted(((_closeness(word, c), c) for c in set(candidates) if c != word), reverse=True)
    return scored[0][1] if scored and scored[0][0] >= 0.7 else None


_KEYWORD = re.compile(r"'(\w+)' is not a Qt property or a signal$|unsupported keyword '(\w+)'$")


def _explain_keyword(func_name, message):
    found = _KEYWORD.search(message)
    if not found or not func_name.endswith(".__init__"):
        return None
    word = found.group(1) or found.group(2)
    cls = _resolve_class(func_name[:-len(".__init__")])
    if cls is None:
        return None
    properties, signals = _meta_names(cls)
    if word in properties and not settable(cls, word):
        return (f"{func_name}(): '{word}' is a read-only property of {cls.__name__}; "
                f"it cannot be given to the constructor")
    candidates = [name for name in properties if settable(cls, name)] + signals
    for signature in _named_signatures(cls, func_name) or []:
        candidates += [p for p in signature.parameters if p not in ("self", "cls")]
    suggestion = nearest(word, candidates)
    text = f"{func_name}(): '{word}' is not a Qt property or a signal of {cls.__name__}"
    return f"{text} (did you mean '{suggestion}'?)" if suggestion else text


def seterror_argument(args, func_name, info):
    error, message = original_seterror_argument(args, func_name, info)
    try:
        explained = _explain_keyword(func_name, message)
        if explained:
            return error, explained
        head, marker, _ = message.partition("\nSupported signatures:")
        if not marker:
            head, marker, _ = message.partition("\nFound signature:")
        if marker:
            signatures = _named_signatures(eval(func_name, namespace), func_name)  # noqa: S307
            if signatures:
                lines = [f"  {func_name}{_without_self(s)}" for s in signatures]
                return error, "\n".join([head, marker.strip()] + lines)
    except Exception:
        pass  # the run time's own message is still right, only less helpful
    return error, message
)PY";

// Run at import: it only hooks the run time, and compiles the code above the first time a signature of
// this module is read, one of its argument errors is explained or a type adds a route.
inline constexpr char bootstrap[] = R"PY(
from shibokensupport.signature import errorhandler, parser

_support = None


def support():
    global _support
    if _support is None:
        _support = {"__builtins__": __builtins__, "module": module,
                    "original_type_init": original_type_init,
                    "original_seterror_argument": original_seterror_argument}
        exec(compile(source, "<_zuzezuza keyword support>", "exec"), _support)
    return _support


def route_keyword(*arguments):
    return support()["route_keyword"](*arguments)


original_type_init = parser.pyside_type_init
original_seterror_argument = errorhandler.seterror_argument
prefix = module.__name__ + "."


def pyside_type_init(type_key, sig_strings):
    if any(line.startswith(prefix) for line in sig_strings):
        return support()["pyside_type_init"](type_key, sig_strings)
    return original_type_init(type_key, sig_strings)


def seterror_argument(args, func_name, info):
    if func_name.startswith(prefix):
        return support()["seterror_argument"](args, func_name, info)
    return original_seterror_argument(args, func_name, info)


parser.pyside_type_init = pyside_type_init
errorhandler.seterror_argument = seterror_argument
)PY";

inline PyObject *&globals()
{
    static PyObject *dictionary = nullptr;
    return dictionary;
}

} // namespace keywords

/*!
    Installs the keyword routes, the constructor signatures without unsettable keywords and the
    explained argument errors for \a module. Returns false, with a Python error pending, when the
    binding run time's signature support cannot be reached.
*/
inline bool installKeywordSupport(PyObject *module)
{
    PyObject *globals = PyDict_New();
    PyObject *builtins = PyImport_ImportModule("builtins");
    PyObject *source = PyUnicode_FromString(keywords::source);
    bool ok = globals && builtins && source && PyDict_SetItemString(globals, "__builtins__", builtins) == 0
        && PyDict_SetItemString(globals, "module", module) == 0
        && PyDict_SetItemString(globals, "source", source) == 0;
    if (ok) {
        PyObject *result = PyRun_String(keywords::bootstrap, Py_file_input, globals, globals);
        ok = result != nullptr;
        Py_XDECREF(result);
    }
    Py_XDECREF(source);
    Py_XDECREF(builtins);
    if (ok)
        keywords::globals() = globals; // kept for the routes, which types add when they are built
    else
        Py_XDECREF(globals);
    return ok;
}

/*!
    Lets the constructor of \a type take the property \a keyword: the value goes to the Python method
    \a method once the object exists. A second argument is passed when \a ownership is given: the
    velora.WidgetOwnership member of that name, or else what the object's method of that name answers.
    For properties whose setter Python reaches under another name.
*/
inline void routePropertyKeyword(PyTypeObject *type, const char *keyword, const char *method,
                                 const char *ownership = nullptr)
{
    PyObject *route = keywords::globals() ? PyDict_GetItemString(keywords::globals(), "route_keyword") : nullptr;
    PyObject *result = route ? PyObject_CallFunction(route, "Ossz", reinterpret_cast<PyObject *>(type), keyword,
                                                     method, ownership)
                             : nullptr;
    if (!result)
        PyErr_Clear(); // the keyword stays refused, as the run time refuses it; building the type goes on
    Py_XDECREF(result);
}

} // namespace velora::binding::detail
