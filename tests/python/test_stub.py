"""The type stub that editors read against the binding it describes: it offers None exactly where a call
takes None, and it names every type as Python code spells it."""
import ast
import builtins
import collections.abc
import enum
import pathlib
import re
import types
import typing

import pytest
from PySide6 import QtCore, QtGui, QtWidgets  # noqa: F401  the stub names all three

Parameter = collections.namedtuple("Parameter", "name annotation has_default keyword_only")


@pytest.fixture(scope="module")
def stub_text(zz):
    return (pathlib.Path(zz.__file__).parent / "_zuzezuza.pyi").read_text(encoding="utf-8")


@pytest.fixture(scope="module")
def stub(stub_text):
    """Module functions and the methods of every class, each as (dotted path, definition, is static)."""
    found = []

    def walk(body, prefix):
        for node in body:
            if isinstance(node, ast.ClassDef):
                walk(node.body, f"{prefix}{node.name}.")
            elif isinstance(node, ast.FunctionDef):
                static = any(ast.unparse(d) == "staticmethod" for d in node.decorator_list)
                found.append((prefix + node.name, node, static))

    walk(ast.parse(stub_text).body, "")
    return found


def _namespace(zz):
    import PySide6

    return {"typing": typing, "PySide6": PySide6, "_zuzezuza": zz, "builtins": builtins,
            "Iterable": collections.abc.Iterable}


def _annotation(zz, node):
    return eval(ast.unparse(node), _namespace(zz))  # noqa: S307  the stub's own annotation text


def _offers_none(annotation):
    return typing.get_origin(annotation) in (typing.Union, types.UnionType) and type(None) in typing.get_args(
        annotation)


def _plain(annotation):
    if _offers_none(annotation):
        return next(a for a in typing.get_args(annotation) if a is not type(None))
    return annotation


# Abstract argument types, and a concrete type that stands in for each.
_CONCRETE = {QtCore.QAbstractItemModel: QtGui.QStandardItemModel}


def _sample(annotation, keep):
    """A value of the annotated type that the binding converts: the first member, zero, empty or new."""
    annotation = _CONCRETE.get(_plain(annotation), _plain(annotation))
    origin = typing.get_origin(annotation)
    if origin in (typing.Union, types.UnionType):
        return _sample(typing.get_args(annotation)[0], keep)
    if origin is not None:
        return {} if issubclass(origin, collections.abc.Mapping) else []
    if annotation is typing.Any:
        return 0
    if issubclass(annotation, enum.Enum):
        return next(iter(annotation))
    value = annotation()
    keep.append(value)
    return value


def _parameters(zz, node):
    """The parameters after self, positional ones first."""
    positional = node.args.posonlyargs + node.args.args
    first_default = len(positional) - len(node.args.defaults)
    result = [Parameter(a.arg, _annotation(zz, a.annotation), i >= first_default, False)
              for i, a in enumerate(positional) if a.arg not in ("self", "cls")]
    result += [Parameter(a.arg, _annotation(zz, a.annotation), True, True) for a in node.args.kwonlyargs]
    return result


def _call_outcome(call):
    """"takes" when the call goes through, "refuses" when the argument conversion turns it down."""
    try:
        call()
    except (TypeError, ValueError):
        return "refuses"
    return "takes"


def _resolve(zz, path):
    value = zz
    for part in path.split("."):
        value = getattr(value, part)
    return value


def _instance(zz, stub, cls_path, keep):
    """An object of the class, built with the first constructor whose arguments can be made up."""
    for path, node, _ in stub:
        if path == cls_path + ".__init__":
            arguments = [_sample(p.annotation, keep) for p in _parameters(zz, node)
                         if not p.has_default and not p.keyword_only]
            try:
                value = _resolve(zz, cls_path)(*arguments)
            except TypeError:
                continue
            keep.append(value)
            return value
    raise AssertionError(f"no constructor of {cls_path} can be called")


def _is_number(annotation):
    return annotation in (int, float, bool) or (isinstance(annotation, type) and issubclass(annotation, enum.Enum))


def _arguments_with_none(parameters, index, keep):
    """Positional and keyword arguments with None for parameter @p index and ordinary values for the
    parameters that need one."""
    positional = [p for p in parameters if not p.keyword_only]
    if parameters[index].keyword_only:
        required = [_sample(p.annotation, keep) for p in positional if not p.has_default]
        return required, {parameters[index].name: None}
    last = max([index] + [i for i, p in enumerate(positional) if not p.has_default])
    return [None if i == index else _sample(p.annotation, keep) for i, p in enumerate(positional[:last + 1])], {}


def test_classes_take_none_where_the_stub_offers_it(zzr, stub):
    """Every constructor and method argument typed "| None" takes None, and every argument with a
    default that is typed as a number, a bool or an enumeration refuses it before the native call."""
    wrong = []
    checked = collections.Counter()
    for path, node, static in stub:
        owner_path, _, name = path.rpartition(".")
        if not owner_path:
            continue  # module functions are checked on their own
        parameters = _parameters(zzr, node)
        for index, (argument, annotation, has_default, _) in enumerate(parameters):
            offered = _offers_none(annotation)
            if not offered and not (has_default and _is_number(annotation)):
                continue
            keep = []
            if name == "__init__":
                function = _resolve(zzr, owner_path)
            elif static:
                function = _resolve(zzr, path)
            else:
                function = getattr(_instance(zzr, stub, owner_path, keep), name)
            positional, keywords = _arguments_with_none(parameters, index, keep)
            try:
                outcome = _call_outcome(lambda: keep.append(function(*positional, **keywords)))
            except AttributeError:
                continue  # a read-only property among the keywords takes no value at all
            checked[offered] += 1
            if outcome != ("takes" if offered else "refuses"):
                wrong.append(f"{path}: {argument} typed {annotation}: None {outcome}")
    assert not wrong, "\n".join(sorted(set(wrong)))
    # A walk that reached nothing would pass vacuously: the constructors' parents and the keyword
    # properties of string and object types offer None, the numeric and enumeration ones refuse it.
    assert checked[True] > 150 and checked[False] > 400, checked


def test_module_functions_take_none_exactly_where_the_stub_offers_it(zzr, stub):
    """An object argument of a module function takes None when the stub offers it and refuses it
    otherwise; the other arguments get ordinary values."""
    wrong, checked = [], set()
    for path, node, _ in stub:
        if "." in path or path.startswith("_"):
            continue
        parameters = _parameters(zzr, node)
        for index, (argument, annotation, _, _) in enumerate(parameters):
            plain = _plain(annotation)
            if not (isinstance(plain, type) and issubclass(plain, QtCore.QObject)):
                continue
            keep = []
            arguments = [None if i == index else _sample(p.annotation, keep) for i, p in enumerate(parameters)]
            outcome = _call_outcome(lambda: getattr(zzr, path)(*arguments))
            checked.add(path)
            if outcome != ("takes" if _offers_none(annotation) else "refuses"):
                wrong.append(f"{path}({argument}): None {outcome}, stub {ast.unparse(node.args)}")
    assert not wrong, "\n".join(wrong)
    # The token map's widget takes None; the theme refresh and the inspector refuse it.
    assert {"themeTokensForWidgetForBinding", "refreshWidgetThemeForBinding", "inspectWidgetForBinding",
            "listViewSelectionMode", "showToastForBinding", "bindProperties"} <= checked


def test_token_map_of_none_matches_its_stub(zzr, stub):
    (node,) = [node for path, node, _ in stub if path == "themeTokensForWidgetForBinding"]
    (widget,) = _parameters(zzr, node)
    assert _offers_none(widget.annotation) and issubclass(_plain(widget.annotation), QtWidgets.QWidget)
    assert zzr.themeTokensForWidgetForBinding(None)["theme"] == int(zzr.velora.Theme.Light)


def test_stub_has_no_native_spelling(stub_text):
    native = [line.strip() for line in stub_text.splitlines() if "::" in line]
    assert not native, "\n".join(native[:20])


SIGNAL_COMMENT = re.compile(r"^\s*(\w+)\s*: typing\.ClassVar\[Signal\] = \.\.\. # (.*)$", re.M)


def test_every_signal_comment_names_python_types(zz, stub_text):
    """Each argument type in a signal's comment is a Python expression that names a real type."""
    unresolved, seen = [], 0
    for name, comment in SIGNAL_COMMENT.findall(stub_text):
        for arguments in re.findall(r"\w+(\((?:[^()]|\([^()]*\))*\))", comment) or [comment]:
            seen += 1
            try:
                eval(f"(lambda *types: types){arguments}", _namespace(zz))  # noqa: S307
            except Exception as error:
                unresolved.append(f"{name}: {comment}: {type(error).__name__}: {error}")
    assert not unresolved, "\n".join(unresolved)
    assert seen > 500


@pytest.mark.parametrize(
    "signal, comment",
    [
        ("displayModeChanged", "displayModeChanged(_zuzezuza.velora.NavigationView.DisplayMode)"),
        ("orientationChanged", "orientationChanged(PySide6.QtCore.Qt.Orientation)"),
        ("overflowActivated", "overflowActivated(typing.List[int])"),
        ("itemActivated", "itemActivated(int, _zuzezuza.velora.BreadcrumbItem)"),
        ("largeFontRoleChanged", "largeFontRoleChanged(_zuzezuza.Typography.FontRole)"),
        ("backdropStateChanged", "backdropStateChanged(_zuzezuza.velora.windowing.BackdropState)"),
    ],
)
def test_signal_comment_spelling(stub_text, signal, comment):
    assert (signal, comment) in SIGNAL_COMMENT.findall(stub_text)


def _classes_of(zz):
    """Every class of velora and velora.windowing, enumerations left out."""
    found, pending = [], [zz.velora]
    while pending:
        namespace = pending.pop()
        for name in dir(namespace):
            value = getattr(namespace, name)
            if not isinstance(value, type) or name.startswith("__") or issubclass(value, enum.Enum):
                continue
            if value.__qualname__ == f"{namespace.__qualname__}.{name}":
                found.append(value)
                if not hasattr(value, "staticMetaObject") and not hasattr(value, "__copy__"):
                    pending.append(value)  # a namespace
    return found


def test_every_constructor_keyword_of_the_stub_is_accepted(zzr, stub):
    """Each keyword-only argument of each constructor in the stub takes a value of its type."""
    refused, checked = [], 0
    for path, node, _ in stub:
        if not path.endswith(".__init__"):
            continue
        cls_path = path[: -len(".__init__")]
        parameters = _parameters(zzr, node)
        for parameter in (p for p in parameters if p.keyword_only):
            keep = []
            required = [_sample(p.annotation, keep) for p in parameters if not p.keyword_only and not p.has_default]
            value = _sample(parameter.annotation, keep)
            try:
                keep.append(_resolve(zzr, cls_path)(*required, **{parameter.name: value}))
            except (AttributeError, TypeError) as error:
                refused.append(f"{cls_path}({parameter.name}=...): {error}")
            checked += 1
    assert not refused, "\n".join(refused)
    assert checked > 500


def _library_properties(cls):
    """The settable properties a class declares or takes from the library classes it derives from: all
    but those of its first Qt base, and but those whose Python setter is that base's (the item views'
    own selectionMode, which Python does not reach)."""
    meta = cls.staticMetaObject
    qt_base = next(base for base in cls.__mro__ if base.__module__.startswith("PySide6."))
    names = []
    for i in range(qt_base.staticMetaObject.propertyCount(), meta.propertyCount()):
        name = meta.property(i).name()
        setter = "set" + name[:1].upper() + name[1:]
        if meta.property(i).isWritable() and callable(getattr(cls, setter, None)) \
                and getattr(cls, setter) is not getattr(qt_base, setter, None):
            names.append(name)
    return names


def _help_signatures(cls):
    from shibokensupport.signature import get_signature

    found = get_signature(cls)
    return found if isinstance(found, list) else [found]


@pytest.mark.parametrize("shown_by", ["stub", "help"])
def test_every_settable_property_is_a_constructor_keyword(zzr, stub, shown_by):
    """The other direction: each property that a class or one of its library bases declares and Python
    can set is an argument of every constructor signature, in the stub and in help()."""
    signatures = collections.defaultdict(list)
    for path, node, _ in stub:
        if path.endswith(".__init__"):
            arguments = node.args.posonlyargs + node.args.args + node.args.kwonlyargs
            signatures[path[: -len(".__init__")]].append({a.arg for a in arguments})
    missing, inherited = [], 0
    for cls in _classes_of(zzr):
        if getattr(cls, "staticMetaObject", None) is None or cls.__qualname__ not in signatures:
            continue
        if shown_by == "help":
            signatures[cls.__qualname__] = [set(s.parameters) for s in _help_signatures(cls)]
        base_properties = cls.__mro__[1].staticMetaObject.propertyCount()
        for name in _library_properties(cls):
            inherited += cls.staticMetaObject.indexOfProperty(name) < base_properties
            for names in signatures[cls.__qualname__]:
                if name not in names:
                    missing.append(f"{cls.__qualname__}.{name}")
    assert not missing, "\n".join(sorted(set(missing)))
    # Derived charts, buttons, pickers, popups, text fields and list views take their bases' properties.
    assert inherited > 250, inherited


@pytest.mark.parametrize(
    "cls, keyword, value, getter",
    [
        ("BarChart", "title", lambda v: "Sales", "title"),
        ("DonutChart", "centerText", lambda v: "42 %", "centerText"),
        ("AutoSuggestBox", "clearButtonEnabled", lambda v: True, "isClearButtonEnabled"),
        ("CalendarDatePicker", "veloraStyle", lambda v: v.Button.ButtonStyle.Accent, "veloraStyle"),
    ],
)
def test_an_inherited_keyword_of_the_stub_reaches_the_base_property(zzr, stub, cls, keyword, value, getter):
    node = next(node for path, node, _ in stub if path == f"velora.{cls}.__init__")
    assert keyword in {a.arg for a in node.args.kwonlyargs}
    control = getattr(zzr.velora, cls)(**{keyword: value(zzr.velora)})
    assert getattr(control, getter)() == value(zzr.velora)
    control.deleteLater()


def _stub_fields(stub_text):
    """The annotated fields of each class of the stub (signals left out), by dotted class path."""
    fields = {}

    def walk(body, prefix):
        for node in body:
            if isinstance(node, ast.ClassDef):
                path = f"{prefix}{node.name}"
                fields[path] = {n.target.id: n.annotation for n in node.body
                                if isinstance(n, ast.AnnAssign) and "ClassVar" not in ast.unparse(n.annotation)}
                walk(node.body, path + ".")

    walk(ast.parse(stub_text).body, "")
    return {path: found for path, found in fields.items() if found}


def test_value_type_fields_are_in_the_stub_with_their_types(zzr, stub_text):
    """Every data field of a value type is declared in the stub and nothing else is; a value read from
    the binding is of the declared type."""
    runtime = {}
    for cls in _classes_of(zzr):
        names = [n for n, v in vars(cls).items() if type(v).__name__ == "getset_descriptor" and not n.startswith("_")]
        if names:
            runtime[cls.__qualname__] = (cls, names)
    declared = _stub_fields(stub_text)
    assert set(declared) == set(runtime)
    wrong = []
    for path, (cls, names) in runtime.items():
        if list(declared[path]) != names:
            wrong.append(f"{path}: stub {list(declared[path])}, binding {names}")
            continue
        sample = cls()
        for name in names:
            annotation = _annotation(zzr, declared[path][name])
            if annotation is not typing.Any and not isinstance(getattr(sample, name), annotation):
                wrong.append(f"{path}.{name}: {getattr(sample, name)!r} is no {annotation}")
    assert not wrong, "\n".join(wrong)
    assert {"velora.TabViewItem", "velora.windowing.BackdropState"} <= set(runtime)
    assert len([n for _, names in runtime.values() for n in names]) >= 12


@pytest.mark.parametrize("name", ["showToastForBinding", "showOrUpdateToastForBinding"])
def test_toast_functions_are_typed_as_giving_none_without_a_toast(zzr, stub, name):
    (node,) = [node for path, node, _ in stub if path == name]
    returned = _annotation(zzr, node.returns)
    assert _offers_none(returned) and _plain(returned) is zzr.velora.Toast
    keep = []
    arguments = [_sample(p.annotation, keep) for p in _parameters(zzr, node)]
    arguments[0] = arguments[1] = None
    assert getattr(zzr, name)(*arguments) is None
