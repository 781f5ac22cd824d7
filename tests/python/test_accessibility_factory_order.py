"""The accessible role of a control does not depend on the order in which a program creates controls.

Each family of controls sets up its accessibility when its first control is made, for the rest of the
process, so every order runs in a fresh interpreter. The command popups are popups too and a number box
is a line edit too: their families could both answer for them.
"""

import json
import textwrap

import pytest

from conftest import run_python

PROGRAM = textwrap.dedent(
    """
    import json, sys
    from PySide6 import QtGui, QtWidgets
    from PySide6.QtGui import QAccessible
    import _zuzezuza as zz

    app = QtWidgets.QApplication([])
    v = zz.velora
    window = QtWidgets.QWidget()
    window.resize(640, 480)
    made = {}

    class OwnFlyout(v.Flyout):
        pass

    def command_bar():
        bar = v.CommandBar(window)
        bar.setGeometry(10, 10, 600, 48)
        bar.addSecondaryAction(QtGui.QAction("Rename", window))
        made["command bar"] = bar

    create = {
        "command bar": command_bar,
        "flyout": lambda: made.__setitem__("flyout", OwnFlyout(window)),
        "command bar flyout": lambda: made.__setitem__("command bar flyout", v.CommandBarFlyout(window)),
        "line edit": lambda: made.__setitem__("line edit", v.LineEdit(window)),
        "number box": lambda: made.__setitem__("number box", v.NumberBox(window)),
    }
    for name in sys.argv[1:]:
        create[name]()
    window.show()
    app.processEvents()
    # The bar makes its overflow popup when it first opens.
    made["command bar"].setOverflowOpen(True)
    made["overflow"] = window.findChild(QtWidgets.QWidget, "VeloraCommandBar.OverflowPopup")
    print(json.dumps({name: QAccessible.queryAccessibleInterface(widget).role().name
                      for name, widget in made.items()}))
    """
)

ORDERS = [
    ["command bar", "flyout", "command bar flyout", "line edit", "number box"],
    ["flyout", "number box", "command bar", "line edit", "command bar flyout"],
    ["command bar flyout", "line edit", "command bar", "number box", "flyout"],
]


@pytest.mark.parametrize("order", ORDERS, ids=[order[0] + " first" for order in ORDERS])
def test_roles_hold_in_every_creation_order(order):
    code = "import sys\nsys.argv[1:] = " + repr(order) + "\n" + PROGRAM
    result = run_python(code)
    assert result.returncode == 0, result.stderr
    roles = json.loads(result.stdout.strip().splitlines()[-1])
    assert roles == {
        "command bar": "ToolBar",
        "overflow": "PopupMenu",
        "command bar flyout": "PopupMenu",
        "flyout": "Pane",
        "line edit": "EditableText",
        "number box": "SpinBox",
    }
