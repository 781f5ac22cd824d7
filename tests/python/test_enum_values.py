import pytest
from PySide6.QtCore import QObject, Qt


def _bind(zz, mode):
    source, target = QObject(), QObject()
    source.setObjectName("a")
    return zz.bindProperties(source, "objectName", target, "objectName", mode)


# Each module function that takes an enumeration, called with a pseudo-member: PySide6 builds one of any
# integer, and it passes the binding run time's type check.
NON_MEMBER_CALLS = [
    ("setTheme", lambda zz: zz.setTheme(zz.velora.Theme(7))),
    ("themeUsesDarkAppearance", lambda zz: zz.themeUsesDarkAppearance(zz.velora.Theme(7))),
    ("fontForRole", lambda zz: zz.fontForRole(zz.FontRole(42))),
    ("setMotionMode", lambda zz: zz.setMotionMode(zz.velora.MotionMode(5))),
    ("shouldAnimateMotion", lambda zz: zz.shouldAnimateMotion(True, zz.velora.MotionKind(9))),
    ("VeloraWidget._themeFont", lambda zz: zz.velora.VeloraWidget()._themeFont(zz.FontRole(42))),
]


@pytest.mark.parametrize("name, call", NON_MEMBER_CALLS, ids=[name for name, _ in NON_MEMBER_CALLS])
def test_functions_refuse_enumeration_non_members(zzr, name, call):
    theme, mode = zzr.currentTheme(), zzr.currentMotionMode()
    with pytest.raises(TypeError, match=rf"_zuzezuza\.(velora\.)?{name}\(\).*no member"):
        call(zzr)
    assert zzr.currentTheme() == theme
    assert zzr.currentMotionMode() == mode


MEMBER_CALLS = [
    ("setTheme", lambda zz: zz.setTheme(zz.velora.Theme.Dark),
     lambda zz, result: zz.currentTheme() == zz.velora.Theme.Dark),
    ("themeUsesDarkAppearance", lambda zz: zz.themeUsesDarkAppearance(zz.velora.Theme.HighContrast),
     lambda zz, result: result is True),
    ("fontForRole", lambda zz: zz.fontForRole(zz.FontRole.Display), lambda zz, result: result.pixelSize() > 0),
    ("setMotionMode", lambda zz: zz.setMotionMode(zz.velora.MotionMode.Reduced),
     lambda zz, result: zz.currentMotionMode() == zz.velora.MotionMode.Reduced),
    ("shouldAnimateMotion", lambda zz: zz.shouldAnimateMotion(True, zz.velora.MotionKind.Transition),
     lambda zz, result: result is True),
    ("bindProperties", lambda zz: _bind(zz, zz.velora.BindingMode.TwoWay), lambda zz, result: isinstance(result, bool)),
    ("VeloraWidget._themeFont", lambda zz: zz.velora.VeloraWidget()._themeFont(zz.FontRole.Display),
     lambda zz, result: result.pixelSize() > 0),
]


@pytest.mark.parametrize("name, call, check", MEMBER_CALLS, ids=[name for name, _, _ in MEMBER_CALLS])
def test_functions_take_members(zzr, name, call, check):
    assert check(zzr, call(zzr))


@pytest.mark.parametrize(
    "cls, getter, setter, enumeration, outside",
    [
        ("Avatar", "shape", "setShape", "AvatarShape", 9),
        ("Card", "appearance", "setAppearance", "Appearance", 9),
        ("ProgressRing", "status", "setStatus", "ProgressRingStatus", 9),
        ("Breadcrumb", "breadcrumbSize", "setBreadcrumbSize", "BreadcrumbSize", 9),
        ("Breadcrumb", "overflowMode", "setOverflowMode", "OverflowMode", 9),
        ("Pivot", "overflowBehavior", "setOverflowBehavior", "OverflowBehavior", 9),
    ],
)
def test_control_setters_keep_their_value(zzr, cls, getter, setter, enumeration, outside):
    control = getattr(zzr.velora, cls)()
    before = getattr(control, getter)()
    getattr(control, setter)(getattr(getattr(zzr.velora, cls), enumeration)(outside))
    assert getattr(control, getter)() == before


# Setters whose rules store a value that names no member, and paint it by a fallback: it reads back as
# given, and the control still paints.
STORED = [
    ("Button", "veloraStyle", "setVeloraStyle", "ButtonStyle"),
    ("Button", "veloraSize", "setVeloraSize", "ButtonSize"),
    ("Button", "veloraLayout", "setVeloraLayout", "ButtonLayout"),
    ("Button", "interactionState", "setInteractionState", "InteractionState"),
    ("InfoBadge", "status", "setStatus", "InfoBadgeStatus"),
    ("InfoBadge", "displayMode", "setDisplayMode", "InfoBadgeDisplayMode"),
    ("TeachingTip", "preferredPlacement", "setPreferredPlacement", "PreferredPlacement"),
    ("NumberBox", "spinButtonPlacementMode", "setSpinButtonPlacementMode", "SpinButtonPlacementMode"),
    ("DatePicker", "monthFormat", "setMonthFormat", "MonthFormat"),
    ("DatePicker", "dayFormat", "setDayFormat", "DayFormat"),
    ("DatePicker", "yearFormat", "setYearFormat", "YearFormat"),
    ("TimePicker", "clockIdentifier", "setClockIdentifier", "ClockIdentifier"),
    ("NavigationView", "displayMode", "setDisplayMode", "DisplayMode"),
    ("SelectorBar", "overflowBehavior", "setOverflowBehavior", "OverflowBehavior"),
    ("StackContentHost", "transitionEffect", "setTransitionEffect", "TransitionEffect"),
    ("StackView", "transitionType", "setTransitionType", "StackViewTransitionType"),
    ("ProgressRing", "ringSize", "setRingSize", "ProgressRingSize"),
    ("InfoBar", "severity", "setSeverity", "InfoBarSeverity"),
    ("Avatar", "avatarSize", "setAvatarSize", "AvatarSize"),
    ("CoachMark", "placement", "setPlacement", "Placement"),
    ("TabView", "tabWidthMode", "setTabWidthMode", "TabWidthMode"),
    ("TabView", "closeButtonOverlayMode", "setCloseButtonOverlayMode", "CloseButtonOverlayMode"),
]


@pytest.mark.parametrize("cls, getter, setter, enumeration", STORED, ids=[f"{c[0]}.{c[2]}" for c in STORED])
def test_control_setters_store_what_their_rules_store(zzr, cls, getter, setter, enumeration):
    control = getattr(zzr.velora, cls)()
    getattr(control, setter)(getattr(getattr(zzr.velora, cls), enumeration)(9))
    assert int(getattr(control, getter)()) == 9
    control.resize(160, 48)
    assert not control.grab().isNull()


# Native constructors that need an argument before the parent; the spatial item only a view makes.
_ARGUMENTS = {"EditingCommandRouter": lambda v, holder: (holder,),
              "ParticleLayer": lambda v, holder: (v.ParticleBackdrop(holder),),
              "VeloraMenu": lambda v, holder: ("menu",), "VeloraMenuItem": lambda v, holder: ("item",)}
# The item views' own selection mode is not exposed (a module function per view takes its place).
_NOT_EXPOSED = {"selectionMode"}


def _enumeration_properties(zz, holder):
    """(class, control, property, current value) for every own writable enumeration property of a control."""
    import enum

    from PySide6.QtCore import QObject
    from PySide6.QtWidgets import QWidget

    v = zz.velora
    for namespace in (v, v.windowing):
        for name in dir(namespace):
            cls = getattr(namespace, name)
            if (not isinstance(cls, type) or issubclass(cls, enum.Enum) or name.startswith("_")
                    or hasattr(cls, "__copy__") or name in ("windowing", "SpatialItem")):
                continue
            parent = holder if issubclass(cls, QWidget) or name == "AnchorLayout" else QObject(holder)
            control = cls(*_ARGUMENTS.get(name, lambda v, holder: ())(v, holder), parent=parent)
            meta = control.metaObject()
            if meta.className() == type(control).__name__:
                meta = meta.superClass()
            if not meta.className().startswith("velora::"):
                continue
            for index in range(meta.propertyOffset(), meta.propertyCount()):
                prop = meta.property(index)
                # Qt's own enumerations are Qt's to check (and PySide6 converts them only once touched).
                if not prop.isWritable() or prop.name() in _NOT_EXPOSED or prop.typeName().startswith("Qt::"):
                    continue
                value = control.property(prop.name())
                # The library's enumerations are integer enumerations; Qt's widget enumerations are not.
                if isinstance(value, enum.IntEnum) and not isinstance(value, enum.Flag):
                    yield name, control, prop.name(), value


def test_every_enumeration_property_outside_its_members_is_survived(zzr):
    # Some setters refuse such a value, others store it and resolve it where they use it; either way
    # the control must lay out and paint, and a stored value must read back as what was given.
    from PySide6.QtWidgets import QWidget

    holder = QWidget()
    holder.resize(640, 480)
    wrong, checked = [], 0
    for name, control, prop, before in _enumeration_properties(zzr, holder):
        setter = getattr(control, "set" + prop[0].upper() + prop[1:])
        for set_outside in (lambda: setter(type(before)(97)), lambda: control.setProperty(prop, 98)):
            set_outside()
            after = control.property(prop)
            if int(after) not in (int(before), 97, 98):
                wrong.append(f"{name}.{prop}: {after!r}")
        if hasattr(control, "grab"):
            control.sizeHint()
            control.resize(240, 120)
            if control.grab().isNull():
                wrong.append(f"{name}.{prop}: paints nothing")
        checked += 1
    assert not wrong, "\n".join(wrong)
    # The walk reaches the font roles, the styles and the modes of every control.
    assert checked > 60


def test_every_font_role_outside_the_ramp_is_kept_and_announced(zzr):
    # The ramp shows such a role as Body, so each font role stores it as given, from a setter call and
    # from setProperty alike, and announces the change.
    from PySide6.QtWidgets import QWidget

    holder = QWidget()
    wrong, checked = [], []
    for name, control, prop, before in _enumeration_properties(zzr, holder):
        if not isinstance(before, zzr.FontRole):
            continue
        meta = control.metaObject()
        notify = meta.property(meta.indexOfProperty(prop)).notifySignal().name().data().decode()
        changes = []
        getattr(control, notify).connect(lambda *args, changes=changes: changes.append(args))
        setter = getattr(control, "set" + prop[0].upper() + prop[1:])
        setter(zzr.FontRole(9))
        stored = [int(control.property(prop))]
        control.setProperty(prop, -1)
        stored.append(int(control.property(prop)))
        if stored != [9, -1] or len(changes) != 2:
            wrong.append(f"{name}.{prop}: {stored}, {len(changes)} notifications")
        checked.append(f"{name}.{prop}")
    assert not wrong, "\n".join(wrong)
    # The walk reaches the item rows', the buttons', the menus' and the info bar's roles.
    assert {"Pivot.itemFontRole", "SelectorBar.itemFontRole", "TabView.tabFontRole", "Button.fontRole",
            "Breadcrumb.largeFontRole", "VeloraMenuItem.fontStyle", "InfoBar.messageFontRole"} <= set(checked)


def test_binding_mode_outside_its_members_binds_one_way(zzr):
    # Any mode other than TwoWay binds as OneWay: the target follows, the source does not.
    source, target = QObject(), QObject()
    assert zzr.bindProperties(source, "objectName", target, "objectName", zzr.velora.BindingMode(4))
    source.setObjectName("a")
    assert target.objectName() == "a"
    target.setObjectName("b")
    assert source.objectName() == "a"


def _filled(zz, name, add, count, size):
    """A view of the given size holding count plain widgets, each added by the method named add."""
    from PySide6.QtWidgets import QWidget

    view = getattr(zz.velora, name)()
    view.resize(*size)
    for _ in range(count):
        getattr(view, add)(QWidget(view), zz.velora.WidgetOwnership.Owned)
    return view


def _stack_view_slides_nowhere(zz, view):
    # The incoming item starts in place instead of beside the view; only the opacities change.
    from PySide6.QtWidgets import QWidget

    zz.setMotionMode(zz.velora.MotionMode.Full)
    view.resize(400, 300)
    view.setTransitionDuration(10000)
    first, second = QWidget(), QWidget()
    view._pushItemWithOwnership(first, zz.velora.WidgetOwnership.Owned)
    view._pushItemWithOwnership(second, zz.velora.WidgetOwnership.Owned)
    return view.busy() and second.pos().x() == 0 and second.pos().y() == 0


def _split_view_stacks_vertically(zz, view):
    # Panes one above the other: the second starts below the first, at the left edge.
    first, second = view.paneGeometry(0), view.paneGeometry(1)
    return second.left() == 0 and second.top() > first.bottom() and second.width() == 200


def _flip_view_steps_with_down(zz, view):
    from PySide6.QtCore import QEvent
    from PySide6.QtGui import QKeyEvent
    from PySide6.QtWidgets import QApplication

    for key in (Qt.Key.Key_Right, Qt.Key.Key_Down):
        QApplication.sendEvent(view, QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier))
    return view.currentIndex() == 1


@pytest.mark.parametrize(
    "make, behaves",
    [
        (lambda zz: zz.velora.StackView(), _stack_view_slides_nowhere),
        (lambda zz: _filled(zz, "SplitView", "_addPaneWithOwnership", 2, (200, 600)), _split_view_stacks_vertically),
        (lambda zz: _filled(zz, "FlipView", "_addPageWithOwnership", 3, (400, 300)), _flip_view_steps_with_down),
    ],
    ids=["StackView", "SplitView", "FlipView"],
)
def test_orientation_outside_its_members_is_kept(zzr, make, behaves):
    # Qt.Orientation(3) names no single member: it is stored as given and counts as vertical (the split
    # and flip views) or slides nowhere (the stack view).
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    view = make(zzr)
    changes = []
    view.orientationChanged.connect(lambda *args: changes.append(args))
    view.setOrientation(Qt.Orientation(3))
    assert view.orientation().value == 3
    assert len(changes) == 1
    assert behaves(zzr, view)
    assert not view.grab().isNull()

