import inspect
import warnings

import pytest


def _classes(namespace):
    for name in dir(namespace):
        if name.startswith("__"):
            continue
        value = getattr(namespace, name)
        if isinstance(value, type):
            yield value
            # Nested namespaces (velora.windowing) hold classes of their own.
            if not hasattr(value, "__members__"):
                yield from (cls for cls in _classes(value) if cls.__qualname__.startswith(value.__qualname__ + "."))


def _callables(zz):
    """Every module function, class and method of the module, with a name for the report."""
    # A copy: looking at the module may build its types, which adds them to its dictionary.
    for name, value in list(vars(zz).items()):
        if callable(value) and not isinstance(value, type):
            yield f"_zuzezuza.{name}", value
    for cls in {*_classes(zz.velora), zz.FontRole, zz.QIntList, zz.QPointFList}:
        yield cls.__qualname__, cls
        for name, value in vars(cls).items():
            if name.startswith("__") or isinstance(value, type):
                continue
            if inspect.isroutine(value):
                yield f"{cls.__qualname__}.{name}", value


def test_every_signature_resolves_without_warnings(zz, qapp):
    from shibokensupport.signature import get_signature

    unresolved = []
    checked = 0
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        for name, value in _callables(zz):
            try:
                get_signature(value)
            except Exception as error:  # the parser's warning, or what it turns into
                unresolved.append(f"{name}: {type(error).__name__}: {error}")
            checked += 1
    assert not unresolved, "\n".join(unresolved)
    # A broken walk that reaches nothing would pass vacuously.
    assert checked > 500


@pytest.mark.parametrize(
    "cls, needle",
    [
        ("NavigationView", "_zuzezuza.velora.NavigationView.DisplayMode"),
        ("StackView", "_zuzezuza.velora.StackView.StackViewTransitionType"),
        ("Avatar", "_zuzezuza.velora.Avatar.AvatarShape"),
        ("InfoBadge", "_zuzezuza.velora.InfoBadge.InfoBadgeStatus"),
        ("ProgressRing", "_zuzezuza.velora.ProgressRing.ProgressRingStatus"),
        ("CommandBar", "_zuzezuza.velora.CommandBar.LabelPosition"),
    ],
)
def test_keyword_properties_name_their_python_enumerations(zz, qapp, cls, needle):
    from shibokensupport.signature import get_signature

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        text = str(get_signature(getattr(zz.velora, cls)))
    assert needle in text


def _module_functions(zz):
    return sorted(
        name for name, value in list(vars(zz).items()) if inspect.isbuiltin(value) and not name.startswith("_")
    )


def test_module_functions_show_their_arguments(zz, qapp):
    from shibokensupport.signature import get_signature

    functions = _module_functions(zz)
    assert "themeUsesDarkAppearance" in functions
    wrong = []
    for name in functions:
        function = getattr(zz, name)
        expected = list(get_signature(function).parameters)
        shown = list(inspect.signature(function).parameters)
        if shown != expected:
            wrong.append(f"{name}: {shown} instead of {expected}")
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize(
    "name, shown",
    [
        ("themeUsesDarkAppearance", "themeUsesDarkAppearance(theme)"),
        ("bindProperties", "bindProperties(source, sourceProperty, target, targetProperty, mode)"),
        ("currentTheme", "currentTheme()"),
    ],
)
def test_help_shows_a_module_function_with_its_arguments(zz, qapp, name, shown):
    import pydoc

    text = pydoc.render_doc(getattr(zz, name), renderer=pydoc.plaintext)
    assert shown in text
    # The body names the types, as the signature texts spell them for Python.
    assert "velora.Theme" in pydoc.render_doc(zz.themeUsesDarkAppearance, renderer=pydoc.plaintext)


# Argument names as the module's documentation gives them, for the members whose names Python users type
# as keywords or read in help(): the underscore entry points and the binding helpers' methods.
ARGUMENT_NAMES = {
    "StateGroup._addStateChange": ["name", "target", "propertyName", "value"],
    "StateGroup._setState": ["name"],
    "AnchorSpec.setAnchor": ["sourceEdge", "target", "targetEdge", "offset"],
    "AnchorSpec.setFill": ["margins"],
    "AnchorLayout.addWidget": ["widget", "anchors"],
    "ScrollViewZoomAwareWidget.setScrollViewZoomFactor": ["factor"],
    "VeloraWidget._themeFont": ["role"],
    "CommandBar.insertPrimaryAction": ["before", "action"],
    "CommandBarFlyout.insertSecondaryAction": ["before", "action"],
    "Popup._setPositionWithAnchor": ["relativeTo", "localPos"],
    "DrawerView._setContentWidgetWithOwnership": ["widget", "ownership"],
    "Field._setEditorWithOwnership": ["widget", "ownership"],
    "FlipView._insertPageWithOwnership": ["index", "page", "ownership"],
    "SplitView._insertPaneWithOwnership": ["index", "pane", "ownership", "options"],
    "StackView._pushItemsWithOwnership": ["items", "ownership"],
    "StackView._replaceAtWithOwnership": ["index", "item", "ownership"],
    "Accordion._insertItemWithOwnership": ["index", "item", "ownership"],
    "NavigationView._setFooterChromeWidgetWithOwnership": ["widget", "ownership"],
    "NavigationView._releaseMainChromeWidgetWithOwnership": [],
    "StackContentHost._replacePageWithOwnership": ["index", "widget", "ownership"],
    "SpatialView._addWidgetWithOwnership": ["widget", "ownership"],
    "_zuzezuza.showOrUpdateToastForBinding": ["host", "anchor", "updateKey", "message", "severity", "durationMs",
                                              "placement", "margins"],
    "_zuzezuza.setAnnotatedScrollBarDetailLabelText": ["scrollBar", "offset", "text"],
    "_zuzezuza.setShimmerElementsJsonForBinding": ["shimmer", "elementsJson"],
    "_zuzezuza.bindProperties": ["source", "sourceProperty", "target", "targetProperty", "mode"],
    "_zuzezuza.shouldAnimateMotion": ["localAnimationEnabled", "kind"],
}


@pytest.mark.parametrize("path, names", ARGUMENT_NAMES.items(), ids=list(ARGUMENT_NAMES))
def test_argument_names(zz, qapp, path, names):
    from shibokensupport.signature import get_signature

    owner, _, member = path.rpartition(".")
    target = getattr(zz if owner == "_zuzezuza" else getattr(zz.velora, owner), member)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        signatures = get_signature(target)
    shown = [[p for p in s.parameters if p != "self"]
             for s in (signatures if isinstance(signatures, list) else [signatures])]
    assert names in shown


@pytest.mark.parametrize(
    "path, argument, kind",
    [
        ("StackContentHost.setCurrentIndex", "direction", int),
        ("AnchorSpec.setAnchor", "offset", int),
        ("_SpatialTextureHost.setLayer", "radius", float),
        ("_SpatialTextureHost.setLayer", "shadowOpacity", float),
    ],
)
def test_a_number_defaulting_to_zero_is_no_optional_argument(zz, qapp, path, argument, kind):
    # A default of 0 must not read as a null pointer: the argument refuses None.
    from shibokensupport.signature import get_signature

    cls, member = path.split(".")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        parameter = get_signature(getattr(getattr(zz.velora, cls), member)).parameters[argument]
    assert parameter.annotation is kind
    assert parameter.default == 0 and parameter.default is not None
