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


def test_interpreter_exit_is_clean_after_lazy_types():
    # Touch some types and leave others unbuilt; the clean-up at exit must skip the unbuilt ones.
    result = run_python("from PySide6 import QtWidgets\nimport _zuzezuza\n_zuzezuza.velora\nprint('ok')")
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "ok"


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
