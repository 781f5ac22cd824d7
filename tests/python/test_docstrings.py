"""The headers' documentation reaches Python: help(), inspect and the stub show the same prose, and
arguments carry their names."""
import ast
import enum
import inspect
import pathlib
import pydoc
import re

import pytest


def _classes(zz):
    """Every class and namespace of the module, enumerations apart."""
    found, pending = [zz.velora, zz.Typography], [zz.velora]
    while pending:
        namespace = pending.pop()
        for name in dir(namespace):
            value = getattr(namespace, name)
            if isinstance(value, type) and not issubclass(value, enum.Enum) and not name.startswith("__") \
                    and value.__qualname__ == f"{namespace.__qualname__}.{name}":
                found.append(value)
                if not hasattr(value, "staticMetaObject") and not hasattr(value, "__copy__"):
                    pending.append(value)
    return found


README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def _own_doc(cls):
    # The type's own text; reading __doc__ would put the constructor's signature in front.
    return vars(cls).get("__doc__") or ""


@pytest.fixture(scope="module")
def stub_tree(zz):
    return ast.parse((pathlib.Path(zz.__file__).parent / "_zuzezuza.pyi").read_text(encoding="utf-8"))


def _stub_docs(tree):
    """Dotted path -> docstring of every class and function of the stub that has one."""
    docs = {}

    def walk(body, prefix):
        for node in body:
            if isinstance(node, (ast.ClassDef, ast.FunctionDef)):
                path = prefix + node.name
                if ast.get_docstring(node, clean=False):
                    docs.setdefault(path, ast.get_docstring(node, clean=True))
                if isinstance(node, ast.ClassDef):
                    walk(node.body, path + ".")

    walk(tree.body, "")
    return docs


def test_every_class_has_a_docstring_in_the_module_and_the_stub(zz, stub_tree):
    classes = _classes(zz)
    assert len(classes) > 110
    missing = [cls.__qualname__ for cls in classes if not _own_doc(cls).strip()]
    assert not missing, missing
    documented = _stub_docs(stub_tree)
    missing = [cls.__qualname__ for cls in classes if cls.__qualname__ not in documented]
    assert not missing, missing


@pytest.mark.parametrize(
    "path, sentence",
    [
        ("velora.ProgressRing", "A circular progress indicator: an arc that grows clockwise"),
        ("velora.Button", "The library's push button, and the base of its dialog"),
        ("velora.ToggleSwitch", "An on/off switch: a pill-shaped track"),
        ("velora.windowing.BackdropState", "The backdrop a window really shows."),
        ("velora.TeachingTip", "A popup that points at a target widget"),
        ("velora.VeloraWidget", "A plain widget that follows the library's theme"),
        # What a user coming from QTextEdit needs to know: a form field, whose font is its role's.
        ("velora.TextEdit", "a form field of one to a few lines, for comments and notes, not a document editor"),
        ("velora.TextEdit", "a font given with setFont() does not reach the text"),
    ],
)
def test_help_shows_the_headers_first_sentence(zz, path, sentence):
    cls = zz
    for part in path.split("."):
        cls = getattr(cls, part)
    text = " ".join(pydoc.render_doc(cls, renderer=pydoc.plaintext).replace("|", " ").split())
    assert sentence in text
    # The constructor's signature still leads, with its keywords.
    assert f"{path.rsplit('.', 1)[-1]}(self" in text


@pytest.mark.parametrize(
    "path, names, prose",
    [
        ("Expander.setExpanded", ["self", "expanded"], "The requested state"),
        ("ProgressRing.setRange", ["self", "minimum", "maximum"], "An empty or inverted range"),
        ("ProgressRing.value", ["self"], "Current value, kept within the range. Default 0."),
        ("ToggleSwitch.setVisualScale", ["self", "scale"], "Bounded to 0.5..10"),
        ("AnchorSpec.setAnchor", ["self", "sourceEdge", "target", "targetEdge", "offset"], "A None source edge"),
        ("CalendarView.setSelectedDate", ["self", "date"], "call setVisibleMonth() as well to show the date"),
        ("TextEdit.setFontRole", ["self", "role"], "again after every theme change"),
        ("TextEdit.setMaxVisibleLines", ["self", "lines"], "then keeps that height and scrolls"),
    ],
)
def test_a_documented_method_shows_its_parameter_names_and_prose(zz, path, names, prose):
    cls, member = path.split(".")
    method = getattr(getattr(zz.velora, cls), member)
    assert list(inspect.signature(method).parameters) == names
    assert prose in method.__doc__
    shown = pydoc.render_doc(method, renderer=pydoc.plaintext)
    heading = next(line for line in shown.splitlines() if line.startswith(f"{member}("))
    assert all(name in heading for name in names) and prose in shown


def test_no_method_shows_a_nameless_argument(zz):
    """The run time's fallback text signature names a single argument "object"; every method with one
    signature shows its own names instead."""
    nameless, checked = [], 0
    for cls in _classes(zz):
        for name, value in vars(cls).items():
            if name.startswith("__") or not inspect.ismethoddescriptor(value):
                continue
            try:
                parameters = inspect.signature(value).parameters
            except ValueError:
                continue  # overloads: their docstring lists each signature
            checked += 1
            if "object" in parameters:
                nameless.append(f"{cls.__qualname__}.{name}")
    assert not nameless, nameless
    assert checked > 1000


def test_overloads_are_listed_with_names_and_types(zz):
    doc = zz.velora.Button.setIconGlyph.__doc__
    assert "setIconGlyph(self, glyph: str, pixelSize: int" in doc
    assert "setIconGlyph(self, glyph: QChar" in doc
    assert "Shows glyph (a character of the icon font" in doc


@pytest.mark.parametrize(
    "get, expected",
    [
        (lambda v: v.ProgressRing.ProgressRingSize, ["The values of the `ringSize` property.", "Medium = 1"]),
        (lambda v: v.Theme, ["The global theme", "HighContrast = 2"]),
        (lambda v: v.SelectionMode, ["None_ = 0"]),
        (lambda v: v.TabViewItem.iconGlyph, ["One icon-font glyph shown before the title"]),
        (lambda v: v.ProgressRing, ["Properties:", "value (int): Current value", "Signals:",
                                    "valueChanged: Emitted when the `value` property changes."]),
        (lambda v: v.InfoBar, ["actionWidget (QWidget): A widget shown as the bar's action"]),
    ],
    ids=["enumeration", "binding enumeration", "None member", "field", "properties and signals", "filled gap"],
)
def test_enumerations_fields_properties_and_signals_are_documented(zz, get, expected):
    target = get(zz.velora)
    text = _own_doc(target) if isinstance(target, type) else target.__doc__
    for part in expected:
        assert part in text, text


def test_module_functions_carry_their_documentation(zz):
    doc = zz.showToastForBinding.__doc__
    assert "or None (nothing shown)" in doc
    assert "durationMs" in pydoc.render_doc(zz.showToastForBinding, renderer=pydoc.plaintext)
    undocumented = [name for name, value in vars(zz).items()
                    if inspect.isbuiltin(value) and not name.startswith("_") and "\n\n" not in (value.__doc__ or "")]
    assert not undocumented, undocumented


def test_stub_docstrings_are_the_modules(zz, stub_tree):
    """The stub carries the prose help() shows, for classes, methods and module functions alike."""
    documented = _stub_docs(stub_tree)
    assert len(documented) > 1500
    different = []
    for path, text in documented.items():
        target = zz
        for part in path.split("."):
            target = getattr(target, part, None) or getattr(target, "_" + part, None)
        if target is None:
            different.append(f"{path}: not in the module")
            continue
        runtime = _own_doc(target) if isinstance(target, type) else target.__doc__
        if inspect.cleandoc(text) not in inspect.cleandoc(runtime or ""):
            different.append(path)
    assert not different, different[:20]


@pytest.mark.parametrize(
    "change, read, named",
    [
        (lambda zz: zz.setAccentColor("#c0ffee"), lambda zz: zz.accentColor().name(), "accent"),
        (lambda zz: zz.setFontScale(1.5), lambda zz: zz.fontScale(), "font scale"),
        (lambda zz: zz.applyThemeOverridesForBinding({"radius": {"control": 9}}),
         lambda zz: zz.themeTokensForWidgetForBinding(None)["radius"], "radii"),
        (lambda zz: zz.applyThemeOverridesForBinding({"font": {"family": "Serif"}}),
         lambda zz: zz.fontForRole(zz.FontRole.Body).family(), "font family"),
    ],
    ids=["accent", "font scale", "radii", "font family"],
)
def test_reset_theme_tokens_documents_each_token_it_puts_back(zz, qapp, change, read, named):
    zz.resetThemeTokens()
    built_in = read(zz)
    change(zz)
    assert read(zz) != built_in
    zz.resetThemeTokens()
    assert read(zz) == built_in
    shown = " ".join(pydoc.render_doc(zz.resetThemeTokens, renderer=pydoc.plaintext).split())
    assert named in shown, shown


def _underscore_methods(zz):
    """"Class._name" for every method with a leading underscore that a class of the module declares,
    classes below velora named from there ("windowing.TitleBar")."""
    found = set()
    for cls in _classes(zz):
        for name, value in vars(cls).items():
            if name.startswith("_") and not name.startswith("__") and callable(value) \
                    and not isinstance(value, type):
                found.add(f"{cls.__qualname__.removeprefix('velora.')}.{name}")
    return found


def test_readme_lists_every_underscore_method(zz):
    """The README's brief of the module names each method whose native operation Python reaches under a
    name of its own, in its table of class and names, and nothing the module lacks."""
    section = README.read_text(encoding="utf-8").split("## The Python module in brief", 1)[1]
    section = section.split("\n## ", 1)[0]
    listed = set()
    for row in re.finditer(r"^\| `([\w.]+)` \| (.*) \|$", section, re.M):
        listed |= {f"{row.group(1)}.{name}" for name in re.findall(r"`(_\w+)`", row.group(2))}
    module = _underscore_methods(zz)
    assert len(module) > 40
    assert not module - listed, f"not in the README: {sorted(module - listed)}"
    assert not listed - module, f"in the README, not in the module: {sorted(listed - module)}"


def _mentioned_members(zz):
    """(docstring owner, "Class.member", found) for every "Class.member(" of the module's docstrings;
    found tells whether Python has it on that class, the module's or Qt's."""
    from PySide6 import QtCore, QtGui, QtWidgets

    classes = {}
    for cls in _classes(zz):
        classes.setdefault(cls.__qualname__.rpartition(".")[2], []).append(cls)
    mention = re.compile(r"(?<![\w.])((?:[A-Za-z_]\w*\.)*[A-Z]\w*)\.([A-Za-z_]\w*)\(")
    targets = [(cls.__qualname__, _own_doc(cls)) for cls in _classes(zz)]
    # Read through the class: a static method's own object carries the text of staticmethod.
    targets += [(f"{cls.__qualname__}.{name}", getattr(cls, name).__doc__ or "") for cls in _classes(zz)
                for name, value in vars(cls).items()
                if not name.startswith("__") and (callable(value) or isinstance(value, staticmethod))
                and not isinstance(value, type)]
    targets += [(name, value.__doc__ or "") for name, value in vars(zz).items() if inspect.isbuiltin(value)]
    for owner, text in targets:
        for found in mention.finditer(text):
            name = found.group(1).rpartition(".")[2]
            candidates = classes.get(name) or [getattr(m, name) for m in (QtWidgets, QtGui, QtCore)
                                               if isinstance(getattr(m, name, None), type)]
            yield owner, f"{found.group(1)}.{found.group(2)}", \
                any(hasattr(cls, found.group(2)) for cls in candidates)


def test_every_method_a_docstring_names_exists_in_python(zz):
    """help() and the stub name the members Python has: a C++ member that Python reaches under a name of
    its own is named by that name (SpatialView._addWidgetWithOwnership, not addWidget)."""
    mentions = list(_mentioned_members(zz))
    assert len(mentions) > 5
    missing = [f"{owner}: {mentioned}" for owner, mentioned, found in mentions if not found]
    assert not missing, missing
    shown = _own_doc(zz.velora.SpatialItem)
    assert "SpatialView._addWidgetWithOwnership()" in shown, shown


GENERATOR = pathlib.Path(__file__).resolve().parents[2] / "src" / "binding" / "generate_docs.py"


@pytest.fixture
def docs_generator():
    import importlib.util

    spec = importlib.util.spec_from_file_location("generate_docs_under_test", GENERATOR)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def _shelf_sources(folder, prose):
    """A header, type system and generated wrapper of one class, velora::demo::Shelf, whose class comment
    is @p prose; its addBook(book, ownership) is _addBookWithOwnership in Python."""
    header = folder / "src" / "demo" / "Shelf.h"
    header.parent.mkdir(parents=True)
    header.write_text("namespace velora::demo {\n/*!\n    " + prose + "\n*/\n"
                      "class Shelf : public QWidget\n{\npublic:\n"
                      "    void addBook(QWidget *book, velora::WidgetOwnership ownership);\n"
                      "    int count() const;\n};\n}\n", encoding="utf-8")
    typesystem = folder / "typesystem.xml"
    typesystem.write_text(
        '<typesystem package="_zuzezuza"><namespace-type name="velora"><namespace-type name="demo">'
        '<object-type name="Shelf"><modify-function signature="addBook(QWidget*,velora::WidgetOwnership)" '
        'rename="_addBookWithOwnership"/></object-type></namespace-type></namespace-type></typesystem>',
        encoding="utf-8")
    generated = folder / "generated"
    generated.mkdir()
    (generated / "velora_demo_shelf_wrapper.cpp").write_text(
        'static PyType_Spec Sbk_velora_demo_Shelf_spec = {\n    "1:_zuzezuza.velora.Shelf",\n};\n'
        'static const char *velora_demo_Shelf_SignatureStrings[] = {\n'
        '    "_zuzezuza.velora.Shelf._addBookWithOwnership(self,book:PySide6.QtWidgets.QWidget,'
        'ownership:_zuzezuza.velora.WidgetOwnership)",\n'
        '    "_zuzezuza.velora.Shelf.count(self)->int",\n    nullptr}; // Sentinel\n'
        'Shiboken::AutoDecRef Sbk_velora_demo_Shelf_Type_bases(PyTuple_Pack(1,\n'
        '    reinterpret_cast<PyObject *>(Shiboken::Module::get(SbkPySide6_QtWidgetsTypeStructs[SBK_QWidget_IDX]))));\n'
        '_Sbk_velora_demo_Shelf_Type = Shiboken::ObjectType::introduceWrapperType(\n'
        '    module, "Shelf", "velora::demo::Shelf*", &Sbk_velora_demo_Shelf_spec, nullptr);\n',
        encoding="utf-8")
    return [str(folder / "src"), str(typesystem), str(generated), str(folder / "docs.cpp"),
            str(folder / "docs.json")]


@pytest.mark.parametrize(
    "prose, shown, refused",
    [
        ("Fill it with Shelf::addBook(); Shelf::count() and Shelf::setFocus() work as named.",
         "Fill it with Shelf._addBookWithOwnership(); Shelf.count() and Shelf.setFocus() work as named.",
         None),
        ("Shelf::burn() empties it.", None, "velora.Shelf: mentions Shelf.burn(), which the Python class "
                                            "velora.Shelf lacks"),
        ("Copy it with Cupboard::copy().", None, "velora.Shelf: mentions Cupboard.copy(), and Python has no "
                                                  "class Cupboard"),
    ],
    ids=["renamed, own and Qt members", "missing member", "missing class"],
)
def test_generator_names_python_members_or_fails(docs_generator, tmp_path, capsys, prose, shown, refused):
    import json

    arguments = _shelf_sources(tmp_path, prose)
    status = docs_generator.main(["generate_docs.py", *arguments])
    if refused:
        assert status == 1
        assert refused in capsys.readouterr().err
        assert not pathlib.Path(arguments[4]).exists()
    else:
        assert status == 0, capsys.readouterr().err
        assert shown in json.loads(pathlib.Path(arguments[4]).read_text(encoding="utf-8"))["velora.Shelf"]["text"]
