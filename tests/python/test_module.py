"""Import behaviour of _zuzezuza and the module-level types every later class builds on."""
import textwrap

import pytest
from PySide6.QtCore import QObject, QPointF

from conftest import run_python


def test_import_twice_returns_same_module(zz):
    import importlib

    again = importlib.import_module("_zuzezuza")
    assert again is zz
    assert again.velora is zz.velora
    assert again.FontRole is zz.FontRole


def test_import_fails_with_pyside_error_when_qtwidgets_is_missing():
    result = run_python(
        textwrap.dedent(
            """
            import sys

            class Blocker:
                def find_spec(self, name, path=None, target=None):
                    if name == "PySide6.QtWidgets":
                        raise ImportError("QtWidgets is not installed")
                    return None

            sys.meta_path.insert(0, Blocker())
            try:
                import _zuzezuza
            except ImportError as error:
                assert "_zuzezuza" not in sys.modules
                print("ImportError", error)
                sys.exit(3)
            """
        )
    )
    assert result.returncode == 3, result.stderr
    assert "PySide6.QtWidgets" in result.stdout


# Lists the names of the module's distinct type objects built so far: every one derives from the binding's
# base type (widgets along two paths, through QObject and QPaintDevice), so a type built twice shows twice.
BUILT_TYPES = """
import shiboken6

def built():
    found, pending = {}, [shiboken6.Shiboken.Object]
    while pending:
        for sub in type.__subclasses__(pending.pop()):
            pending.append(sub)
            if sub.__module__.partition(".")[0] == "_zuzezuza":
                found[id(sub)] = sub.__qualname__
    return sorted(found.values())
"""


def test_types_are_built_on_first_use_and_once():
    code = BUILT_TYPES + textwrap.dedent(
        """
        from PySide6 import QtWidgets
        app = QtWidgets.QApplication([])
        import _zuzezuza
        # Only the namespace that carries FontRole, whose converter every font-role property needs.
        assert built() == ["Typography"], built()
        role = _zuzezuza.velora.Label("text").property("veloraTypography")
        assert isinstance(role, _zuzezuza.FontRole), role
        def touch_all():
            found = []
            for namespace in (_zuzezuza.velora, _zuzezuza.velora.windowing):
                found += [getattr(namespace, name) for name in dir(namespace) if not name.startswith("__")]
            return [value for value in found if isinstance(value, type)]
        classes = touch_all()
        first = built()
        assert len(first) == len(set(first)), first
        again = touch_all()
        assert built() == first
        assert len(again) == len(classes) and all(a is b for a, b in zip(again, classes))
        print(len(first))
        """
    )
    result = run_python(code)
    assert result.returncode == 0, result.stderr
    # The font-role namespace, velora, velora.windowing and the 109 classes.
    assert result.stdout.split() == ["112"]


def test_dir_lists_attribute_names_and_builds_nothing():
    # The run time lists the types it has yet to build, nested ones under dotted paths that are no
    # attribute of the module.
    code = BUILT_TYPES + textwrap.dedent(
        """
        from PySide6 import QtWidgets
        import _zuzezuza
        names = dir(_zuzezuza)
        assert built() == ["Typography"], built()
        dotted = [name for name in names if "." in name]
        assert not dotted, dotted
        missing = [name for name in names if not hasattr(_zuzezuza, name)]
        assert not missing, missing
        assert {"velora", "FontRole", "setTheme", "QIntList"} <= set(names), names
        assert "Accordion" in dir(_zuzezuza.velora) and "Window" in dir(_zuzezuza.velora.windowing)
        print("ok")
        """
    )
    result = run_python(code)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["ok"]


def test_interpreter_exit_is_clean_with_some_types_unbuilt():
    # The clean-up at exit walks the type table and must skip what was never built.
    code = BUILT_TYPES + textwrap.dedent(
        """
        from PySide6 import QtWidgets
        app = QtWidgets.QApplication([])
        import _zuzezuza
        font = _zuzezuza.fontForRole(_zuzezuza.FontRole.Body)
        assert "Typography" in built() and "velora.Button" not in built(), built()
        print("ok")
        """
    )
    result = run_python(code)
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "ok"
    assert "Error" not in result.stderr


@pytest.mark.parametrize(
    "name,value",
    [
        ("Caption", 0),
        ("Body", 1),
        ("BodyStrong", 2),
        ("BodyLarge", 3),
        ("BodyLargeStrong", 4),
        ("Subtitle", 5),
        ("Title", 6),
        ("TitleLarge", 7),
        ("Display", 8),
    ],
)
def test_font_role_members(zz, name, value):
    assert zz.FontRole[name].value == value
    assert zz.FontRole(value).name == name


def test_font_role_has_exactly_nine_members(zz):
    import enum

    assert issubclass(zz.FontRole, enum.IntEnum)
    assert len(zz.FontRole) == 9


def test_namespaces_cannot_be_instantiated(zz):
    with pytest.raises(TypeError):
        zz.velora()
    with pytest.raises(TypeError):
        zz.velora.windowing()


@pytest.mark.parametrize(
    "list_type,items",
    [
        ("QIntList", [1, 2, 3]),
        ("QPointFList", [QPointF(1, 2), QPointF(3.5, -4), QPointF(0, 0)]),
    ],
)
def test_opaque_list_behaves_as_a_sequence(zz, list_type, items):
    seq = getattr(zz, list_type)()
    assert len(seq) == 0
    seq.append(items[1])
    seq.push_back(items[2])
    seq.push_front(items[0])
    assert len(seq) == 3
    assert [seq[i] for i in range(3)] == items
    assert list(seq) == items
    seq[1] = items[0]
    assert seq[1] == items[0]
    with pytest.raises(IndexError):
        seq[3]
    seq.pop_back()
    assert list(seq) == items[:1] * 2
    seq.clear()
    assert len(seq) == 0


@pytest.mark.parametrize(
    "list_type,items",
    [("QIntList", [7, -1]), ("QPointFList", [QPointF(1, 2)])],
)
def test_opaque_list_is_accepted_as_variant(zz, list_type, items):
    seq = getattr(zz, list_type)()
    for item in items:
        seq.append(item)
    holder = QObject()
    holder.setProperty("values", seq)
    assert holder.property("values") == items


def test_opaque_list_rejects_wrong_item_type(zz):
    seq = zz.QIntList()
    with pytest.raises(TypeError):
        seq.append("seven")
    assert len(seq) == 0


def test_font_role_is_an_int_enum_in_every_import_order():
    # The enumeration's Python type must not depend on which enumerations were created before it.
    code = (
        "from PySide6 import QtWidgets, QtGui, QtCore\n"
        "QtCore.Qt.AlignmentFlag; QtWidgets.QSizePolicy.Policy\n"
        "import enum, _zuzezuza\n"
        "assert issubclass(_zuzezuza.FontRole, enum.IntEnum), _zuzezuza.FontRole.__mro__\n"
        "assert _zuzezuza.FontRole is _zuzezuza.Typography.FontRole\n"
        "print(len(_zuzezuza.FontRole))\n"
    )
    result = run_python(code)
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "9"


@pytest.mark.parametrize(
    "enum_name,members",
    [
        ("WidgetOwnership", {"Borrowed": 0, "Reparented": 1, "Owned": 2}),
        ("Theme", {"Light": 0, "Dark": 1, "HighContrast": 2}),
        ("MotionMode", {"Full": 0, "Reduced": 1, "Disabled": 2}),
        ("MotionKind", {"Transition": 0, "Continuous": 1}),
        ("BindingMode", {"OneWay": 0, "TwoWay": 1}),
        (
            "AnchorEdge",
            {"None_": 0, "Left": 1, "Right": 2, "Top": 3, "Bottom": 4, "HorizontalCenter": 5, "VerticalCenter": 6},
        ),
        ("SelectionMode", {"None_": 0, "Single": 1, "Multiple": 2, "Extended": 3}),
    ],
)
def test_namespace_enumerations(zz, enum_name, members):
    import enum

    enumeration = getattr(zz.velora, enum_name)
    assert issubclass(enumeration, enum.IntEnum)
    assert {member.name: member.value for member in enumeration} == members


def test_mix_in_bases_are_not_exposed(zz):
    from PySide6.QtWidgets import QWidget

    assert zz.velora.FontIcon.__bases__ == (QWidget,)
    assert not hasattr(zz.velora, "VeloraElement")
    assert not hasattr(zz.velora, "QMLPlus")


def test_signature_text_is_registered(zz):
    from shibokensupport.signature import get_signature

    assert str(get_signature(zz.resolvedMotionDuration)) == (
        "(fullDurationMs: int, localAnimationEnabled: bool, /) -> int"
    )
    constructors = [str(sig) for sig in get_signature(zz.velora.FontIcon)]
    assert any("glyph: str" in text and "iconSize: Optional[int] = None" in text for text in constructors)


# What the module exposes, by native namespace; a class added to the library without its entry here, or
# exposed without being listed, fails the facts below.
EXPOSED = {
    "velora": ["FontIcon"],
    "basicinput": ["Button", "CheckBox", "ColorPicker", "ComboBox", "CompoundButton", "DropDownButton",
                   "FileDropZone", "HyperlinkButton", "MultiSelectComboBox", "RadioButton", "RatingControl",
                   "RepeatButton", "Slider", "SplitButton", "ToggleButton", "ToggleSplitButton", "ToggleSwitch"],
    "collections": ["DataGrid", "DrawerView", "FileListView", "FlipView", "FlowView", "GridView", "ListView",
                    "SplitView", "SplitViewPaneOptions", "StackView", "Timeline", "TreeView"],
    "date_time": ["CalendarDatePicker", "CalendarView", "DatePicker", "TimePicker"],
    "dialogs_flyouts": ["CoachMark", "ContentDialog", "Dialog", "Flyout", "Popup", "TeachingTip"],
    "layout": ["Accordion", "Card", "Divider", "Expander", "Field", "ParticleBackdrop"],
    "charts": ["ChartData", "ChartModel", "ChartView", "LineChart", "AreaChart", "BarChart", "HorizontalBarChart",
               "PieChart", "DonutChart", "ScatterChart", "Sparkline"],
    "menus_toolbars": ["CommandBar", "CommandBarFlyout", "VeloraMenu", "VeloraMenuItem", "VeloraMenuBar"],
    "navigation": ["Breadcrumb", "BreadcrumbItem", "NavigationView", "Pivot", "PivotItem", "SelectorBar",
                   "SelectorBarItem", "Stepper", "StepperItem", "StackContentHost", "TabView", "TabViewItem"],
    "scrolling": ["AnnotatedScrollBar", "AnnotatedScrollBarLabel", "PipsPager", "ScrollBar", "ScrollView"],
    "textfields": ["AutoSuggestBox", "EditingCommandRouter", "Label", "LineEdit", "NumberBox", "PasswordBox",
                   "TextEdit"],
    "status_info": ["Avatar", "InfoBadge", "InfoBar", "ProgressBar", "ProgressRing", "Shimmer", "SplashScreen",
                    "Toast", "ToolTip"],
    "windowing": ["windowing.BackdropCapabilities", "windowing.BackdropState", "windowing.TitleBar",
                  "windowing.Window"],
    "spatial": ["ParticleLayer", "SpatialItem", "SpatialRuntime", "_SpatialTextureHost", "SpatialView"],
    "binding": ["AnchorLayout", "AnchorSpec", "VeloraWidget", "StateGroup", "ScrollViewZoomAwareWidget"],
}
VALUE_TYPES = ["AnchorSpec", "SplitViewPaneOptions", "ChartData", "BreadcrumbItem", "PivotItem", "SelectorBarItem",
               "StepperItem", "TabViewItem", "AnnotatedScrollBarLabel", "windowing.BackdropCapabilities",
               "windowing.BackdropState", "SpatialRuntime"]
NON_WIDGET_OBJECTS = ["AnchorLayout", "StateGroup", "ChartModel", "VeloraMenuItem", "ParticleLayer", "SpatialItem",
                      "EditingCommandRouter"]
PYSIDE_BASES = ["QObject", "QWidget", "QPushButton", "QCheckBox", "QRadioButton", "QComboBox", "QSlider",
                "QScrollBar", "QScrollArea", "QListView", "QTreeView", "QTableView", "QAbstractItemView",
                "QStackedWidget", "QDialog", "QFrame", "QLabel", "QLineEdit", "QMenu", "QMenuBar", "QWidgetAction",
                "QAbstractTableModel"]
LIBRARY_BASES = ["Button", "SplitButton", "ListView", "LineEdit", "Popup", "Flyout", "Dialog", "Card", "ChartView"]
MODULE_FUNCTIONS = {
    "theme, motion and fonts": [
        "accentColor", "applyThemeOverridesForBinding", "applyUserTheme", "bindingBuildInfo", "currentMotionMode",
        "currentTheme", "fontForRole", "fontScale", "initializeResources", "prepareHighDpiApplication",
        "refreshWidgetThemeForBinding", "resetThemeTokens", "resolvedMotionDuration", "setAccentColor",
        "setFontScale", "setMotionMode", "setTheme", "setWidgetThemeOverridesForBinding", "shouldAnimateMotion",
        "themeRevision", "themeUsesDarkAppearance", "widgetThemeOverridesForBinding"],
    "token map": ["themeTokensForWidgetForBinding"],
    "item views": [
        "listViewSelectionMode", "setListViewSelectionMode", "listViewVerticalVeloraScrollBar",
        "listViewHorizontalVeloraScrollBar", "treeViewSelectionMode", "setTreeViewSelectionMode",
        "treeViewVerticalVeloraScrollBar", "treeViewHorizontalVeloraScrollBar", "gridViewSelectionMode",
        "setGridViewSelectionMode", "gridViewVerticalVeloraScrollBar", "flowViewSelectionMode",
        "setFlowViewSelectionMode", "flowViewVerticalVeloraScrollBar", "dataGridSelectionMode",
        "setDataGridSelectionMode", "dataGridVerticalVeloraScrollBar", "dataGridHorizontalVeloraScrollBar"],
    "control helpers": [
        "listViewSectionEnabled", "setListViewSectionEnabled", "setListViewSectionKeys",
        "clearListViewSectionKeyFunction", "setBreadcrumbTextItems", "setBreadcrumbMetadataItems",
        "setAnnotatedScrollBarDetailLabelText", "clearAnnotatedScrollBarDetailLabelProvider",
        "annotatedScrollBarHasDetailLabelProvider", "showToastForBinding", "showOrUpdateToastForBinding",
        "inspectWidgetForBinding"],
    "shimmer": ["setShimmerElementsJsonForBinding", "shimmerElementsForBinding", "clearShimmerElementsForBinding"],
    "binding": ["bindProperties"],
    "icons": ["iconGlyph", "searchIconKeys"],
}
# Controls whose native onThemeUpdated() override is private, so Python cannot hook it.
PRIVATE_THEME_HOOK = [
    "AreaChart", "AutoSuggestBox", "BarChart", "ChartView", "CoachMark", "ComboBox", "CommandBar", "CommandBarFlyout",
    "ContentDialog", "DataGrid", "Dialog", "DonutChart", "Field", "VeloraMenu", "VeloraMenuBar", "VeloraMenuItem",
    "Flyout", "HorizontalBarChart", "LineChart", "LineEdit", "MultiSelectComboBox", "NumberBox", "PasswordBox",
    "PieChart", "Popup", "ScatterChart", "Sparkline", "SpatialView", "TeachingTip", "windowing.TitleBar", "Toast",
    "ToolTip", "windowing.Window"]


def _types_in(namespace, prefix=""):
    for name in dir(namespace):
        value = getattr(namespace, name)
        if isinstance(value, type) and not name.startswith("__"):
            yield prefix + name, value


def exposed_classes(zz):
    """Every class of velora and velora.windowing by its Python path, enumerations and the namespace left out."""
    import enum

    found = dict(_types_in(zz.velora))
    found.pop("windowing")
    found.update(_types_in(zz.velora.windowing, "windowing."))
    return {name: cls for name, cls in found.items() if not issubclass(cls, enum.Enum)}


def module_facts(zz):
    import inspect

    classes = exposed_classes(zz)
    values = {name for name, cls in classes.items() if hasattr(cls, "__copy__")}
    return {
        "classes": set(classes),
        "type-creation functions": {"velora", "velora.windowing"} | {f"velora.{name}" for name in classes},
        "value types": values,
        "inheritance pairs": {(cls.__bases__[0].__name__, name) for name, cls in classes.items() if name not in values},
        "base classes": {cls.__bases__[0].__name__ for name, cls in classes.items() if name not in values},
        "module functions": {name for name, value in list(vars(zz).items()) if inspect.isbuiltin(value)},
    }


def _expected_pairs(zz):
    # The expected pairs name their base by the Part's lists; the base itself is read from the class, so
    # only a class missing from the lists, or a base outside them, changes the set.
    classes = exposed_classes(zz)
    return {(classes[name].__bases__[0].__name__, name) for name in classes if name not in VALUE_TYPES}


@pytest.mark.parametrize(
    "fact, number, expected",
    [
        ("classes", 109, lambda zz: {name for names in EXPOSED.values() for name in names}),
        ("type-creation functions", 111, lambda zz: {"velora", "velora.windowing"}
         | {f"velora.{name}" for names in EXPOSED.values() for name in names}),
        ("value types", 12, lambda zz: set(VALUE_TYPES)),
        ("inheritance pairs", 97, _expected_pairs),
        ("base classes", len(PYSIDE_BASES) + len(LIBRARY_BASES), lambda zz: set(PYSIDE_BASES + LIBRARY_BASES)),
        ("module functions", 59, lambda zz: {name for names in MODULE_FUNCTIONS.values() for name in names}),
    ],
)
def test_module_facts(zz, fact, number, expected):
    derived = module_facts(zz)[fact]
    wanted = expected(zz)
    assert len(wanted) == number
    assert derived - wanted == set(), f"{fact}: exposed but not listed"
    assert wanted - derived == set(), f"{fact}: listed but not exposed"


def test_every_object_type_has_one_base_and_widgets_are_widgets(zz):
    from PySide6.QtCore import QObject
    from PySide6.QtWidgets import QWidget

    classes = exposed_classes(zz)
    for name, cls in classes.items():
        assert len(cls.__bases__) == 1, name
        if name in VALUE_TYPES:
            continue
        assert issubclass(cls, QObject), name
        assert issubclass(cls, QWidget) == (name not in NON_WIDGET_OBJECTS), name


def test_module_attributes(zz):
    import inspect

    others = {name for name, value in list(vars(zz).items())
              if not name.startswith("__") and not inspect.isbuiltin(value)}
    # Typography holds the same FontRole for the signature texts, which name it by its native path.
    assert others == {"velora", "FontRole", "QIntList", "QPointFList", "Typography"}


def test_enumerations_are_int_enumerations_except_the_close_flags(zz):
    # The dialog's close flags combine as the popup's and the drawer's do.
    import enum

    flags, plain = [], []
    for name, cls in exposed_classes(zz).items():
        for member_name, member in vars(cls).items():
            if isinstance(member, type) and issubclass(member, enum.Enum):
                (flags if issubclass(member, enum.Flag) else plain).append((f"{name}.{member_name}", member))
    assert sorted({member.__qualname__ for _, member in flags}) == [
        "velora.Dialog.CloseFlag", "velora.DrawerView.CloseFlag", "velora.Popup.CloseFlag"]
    assert all(issubclass(member, enum.IntFlag) for _, member in flags)
    not_int = [name for name, member in plain if not issubclass(member, enum.IntEnum)]
    assert not not_int
    combined = zz.velora.Popup.CloseFlag.CloseOnEscape | zz.velora.Popup.CloseFlag.CloseOnPressOutside
    assert isinstance(combined, zz.velora.Popup.CloseFlag)


def test_theme_hook_is_visible_except_where_it_stays_private(zz):
    classes = exposed_classes(zz)
    assert set(PRIVATE_THEME_HOOK) <= set(classes)
    hooked = {name for name, cls in classes.items() if hasattr(cls, "onThemeUpdated")}
    assert hooked & set(PRIVATE_THEME_HOOK) == set()
    assert len(hooked) == 55
    assert hasattr(classes["VeloraWidget"], "_onThemeUpdated")
    assert not hasattr(classes["VeloraWidget"], "onThemeUpdated")


# Native constructors that need an argument before the parent.
REQUIRED_ARGUMENTS = {
    "EditingCommandRouter": lambda v, holder: (holder,),
    "ParticleLayer": lambda v, holder: (v.ParticleBackdrop(holder),),
    "VeloraMenu": lambda v, holder: ("menu",),
    "VeloraMenuItem": lambda v, holder: ("item",),
}
# Every object type but the spatial item, which only a spatial view makes.
CONSTRUCTIBLE = sorted(name for names in EXPOSED.values() for name in names
                       if name not in VALUE_TYPES and name != "SpatialItem")
WIDGETS = [name for name in CONSTRUCTIBLE if name not in NON_WIDGET_OBJECTS]


def _class(v, name):
    namespace, _, short = name.rpartition(".")
    return getattr(v.windowing if namespace else v, short)


def _construct(v, class_name, holder, cls=None, /, **keywords):
    from PySide6.QtCore import QObject

    cls = cls or _class(v, class_name)
    parent = holder if class_name not in NON_WIDGET_OBJECTS or class_name == "AnchorLayout" else QObject(holder)
    arguments = REQUIRED_ARGUMENTS.get(class_name, lambda v, holder: ())(v, holder)
    return cls(*arguments, parent=parent, **keywords), parent


# The item views' own selection mode is not exposed (a module function per view takes its place).
NOT_EXPOSED_PROPERTIES = {"selectionMode"}


def _own_properties(obj):
    """The writable properties the native class declares itself."""
    meta = obj.metaObject()
    if meta.className() == type(obj).__name__:
        meta = meta.superClass()  # the meta-object PySide6 adds for an object made from Python
    if not meta.className().startswith("velora::"):
        return []
    return [meta.property(i) for i in range(meta.propertyOffset(), meta.propertyCount())
            if meta.property(i).isWritable() and meta.property(i).name() not in NOT_EXPOSED_PROPERTIES]


def _another_value(current, type_name):
    import enum

    if isinstance(current, bool):
        return not current
    if isinstance(current, enum.Enum):
        return next((member for member in type(current) if member != current), None)
    if type_name in ("int", "double"):
        return current + 1
    if type_name == "QString":
        return current + "kw"
    return None


@pytest.mark.parametrize("name", CONSTRUCTIBLE)
def test_constructor_takes_parent_and_own_properties_by_keyword(zzr, name):
    from PySide6.QtWidgets import QWidget
    from shibokensupport.signature import get_signature

    v, holder = zzr.velora, QWidget()
    plain, parent = _construct(v, name, holder)
    assert plain.parent() is parent
    keyword_only = {parameter.name for signature in [get_signature(_class(v, name))]
                    for text in (signature if isinstance(signature, list) else [signature])
                    for parameter in text.parameters.values() if parameter.kind == parameter.KEYWORD_ONLY}
    tried = []
    for prop in _own_properties(plain):
        value = _another_value(plain.property(prop.name()), prop.typeName())
        if value is None:
            continue
        assert prop.name() in keyword_only
        made, _ = _construct(v, name, holder, **{prop.name(): value})
        tried.append(prop.name())
        # Some values are refused by the control itself (an index with no items); one must be taken.
        if made.property(prop.name()) == value:
            break
    else:
        assert not tried, f"no own property of {name} was set by keyword: {tried}"


@pytest.mark.parametrize("name", WIDGETS)
def test_python_overrides_are_called_from_the_native_side(zzr, name):
    from PySide6.QtCore import QSize
    from PySide6.QtWidgets import QWidget

    v, holder = zzr.velora, QWidget()
    base = _class(v, name)
    hook = "_onThemeUpdated" if name == "VeloraWidget" else "onThemeUpdated"
    calls = []

    def size_hint(self):
        calls.append("sizeHint")
        return QSize(123, 45)

    def theme_updated(self):
        calls.append(hook)
        native = getattr(base, hook, None)
        if native:
            native(self)

    probe_class = type(f"Probe{base.__name__}", (base,), {"sizeHint": size_hint, hook: theme_updated})
    probe, _ = _construct(v, name, holder, probe_class)
    probe.adjustSize()
    zzr.refreshWidgetThemeForBinding(holder)
    assert "sizeHint" in calls
    # A private native hook never reaches the Python method of the same name.
    assert (hook in calls) == hasattr(base, hook)
    assert hasattr(base, hook) or name in PRIVATE_THEME_HOOK or "Zoom" in name or "Texture" in name


@pytest.mark.parametrize("name", CONSTRUCTIBLE)
def test_unknown_constructor_keyword_names_the_class(zzr, name):
    from PySide6.QtWidgets import QWidget

    v = zzr.velora
    with pytest.raises(AttributeError, match=rf"^_zuzezuza\.velora\.{name}\.__init__\(\): 'noSuchKeyword'"):
        _construct(v, name, QWidget(), None, noSuchKeyword=1)


# Value types whose constructors take no keyword at all.
KEYWORDLESS_VALUE_TYPES = ["AnchorSpec", "SplitViewPaneOptions", "ChartData", "SpatialRuntime",
                           "windowing.BackdropState", "windowing.BackdropCapabilities"]


@pytest.mark.parametrize("name", KEYWORDLESS_VALUE_TYPES)
def test_value_type_refuses_an_unknown_keyword(zz, name):
    import re

    cls = zz.velora
    for part in name.split("."):
        cls = getattr(cls, part)
    message = rf"^_zuzezuza\.velora\.{re.escape(name)}\(\) got an unexpected keyword argument 'minimumSize'$"
    with pytest.raises(TypeError, match=message):
        cls(minimumSize=300)
    with pytest.raises(TypeError, match=message):
        cls(cls(), minimumSize=300)


def test_module_function_errors_name_the_module(zz, qapp):
    import inspect
    import pickle

    functions = {name: value for name, value in list(vars(zz).items()) if inspect.isbuiltin(value)}
    assert len(functions) == 59
    wrong = []
    for name, function in sorted(functions.items()):
        if function.__module__ != "_zuzezuza" or pickle.loads(pickle.dumps(function)) is not function:
            wrong.append(f"{name}: module {function.__module__}")
        # No module function takes twelve arguments or any keyword; neither call reaches native code.
        for arguments, keywords in (((None,) * 12, {}), ((), {"unknownKeyword": 1})):
            try:
                function(*arguments, **keywords)
                wrong.append(f"{name}{arguments}{keywords} was accepted")
            except TypeError as error:
                if not str(error).startswith(f"_zuzezuza.{name}()"):
                    wrong.append(f"{name}: {error}")
    assert not wrong, "\n".join(wrong)
    with pytest.raises(TypeError, match=r"^_zuzezuza\.setListViewSectionKeys\(\) expected 2 arguments, got 1$"):
        zz.setListViewSectionKeys(None)


def test_qt_enumerations_in_signals_convert_before_python_touches_qt():
    # A fresh interpreter that never looks at PySide's Qt namespace: the first emission of each signal
    # carrying one of its enumerations must still reach the Python slot, as that enumeration.
    result = run_python(textwrap.dedent(
        """
        from PySide6 import QtWidgets
        app = QtWidgets.QApplication([])
        import _zuzezuza
        v = _zuzezuza.velora
        cases = [(v.SplitView, "orientation"), (v.StackView, "orientation"), (v.Divider, "orientation"),
                 (v.PipsPager, "orientation"), (v.Stepper, "orientation"), (v.CalendarView, "firstDayOfWeek"),
                 (v.CalendarDatePicker, "firstDayOfWeek"), (v.Label, "textElideMode")]
        received, widgets = set(), []
        for cls, name in cases:
            widget = cls()
            widgets.append(widget)
            signal = getattr(widget, name + "Changed")
            signal.connect(lambda value, key=f"{cls.__name__}.{name}": received.add((key, type(value).__name__)))
            for value in (1, 2):
                widget.setProperty(name, value)
        toggle = v.ToggleButton()
        toggle.checkStateChanged.connect(lambda state: received.add(("ToggleButton.checkState", type(state).__name__)))
        toggle.setCheckable(True)
        toggle.setChecked(True)
        enums = {"orientation": "Orientation", "firstDayOfWeek": "DayOfWeek", "textElideMode": "TextElideMode"}
        expected = {(f"{cls.__name__}.{name}", enums[name]) for cls, name in cases}
        expected.add(("ToggleButton.checkState", "CheckState"))
        print("missing", sorted(expected - received))
        """))
    assert "missing []" in result.stdout, result.stdout + result.stderr
