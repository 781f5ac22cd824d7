"""Every control as a screen reader hears it: read over the real accessibility bus from a second process.

Each control of the library has a row below; a new control adds its rows. A row names the control by
its object name in the probe application and, where it is a transient surface, the surface to open.
"""
from __future__ import annotations

import subprocess
from dataclasses import dataclass, field

import pytest
from gi.repository import GLib

import bus_reader as br
from bus_reader import HEARD

MASK = "\u25cf"
COMMON = {"enabled", "sensitive", "showing", "visible"}
FOCUSABLE = COMMON | {"focusable"}


@dataclass
class Row:
    control: str
    role: str
    name: str
    states: set[str]
    description: str | None = None
    absent: set[str] = field(default_factory=set)
    # Action names with their key bindings; None leaves a binding unchecked.
    actions: dict[str, str | None] = field(default_factory=dict)
    value: tuple[float, float, float] | None = None
    relations: list[tuple[str, str]] = field(default_factory=list)
    text: str | None = None
    show: str | None = None

    @property
    def id(self) -> str:
        return self.control


ROWS = [
    Row("button", "button", "Save", FOCUSABLE, description="Saves the report",
        actions={"Press": "", "SetFocus": ""}),
    Row("compound", "button", "Back up now", FOCUSABLE, description="Copies new and changed files",
        actions={"Press": "", "SetFocus": ""}),
    Row("toggle", "check box", "Bold", FOCUSABLE | {"checkable"}, absent={"checked"},
        actions={"Toggle": "", "Press": "", "SetFocus": ""}),
    Row("repeat", "button", "Next page", FOCUSABLE, actions={"Press": "", "SetFocus": ""}),
    Row("hyperlink", "link", "Read the documentation", FOCUSABLE, actions={"Press": "Space;Enter"}),
    Row("dropdown", "push button menu", "Send", FOCUSABLE | {"collapsed", "expandable", "has-popup"},
        absent={"expanded"}, actions={"ShowMenu": "Space;Enter;Alt+Down;F4"}),
    Row("split", "push button menu", "Paste", FOCUSABLE | {"collapsed", "expandable", "has-popup"},
        actions={"Press": "Space", "ShowMenu": "Alt+Down;F4"}),
    Row("togglesplit", "push button menu", "Bullets",
        FOCUSABLE | {"checkable", "collapsed", "expandable", "has-popup"}, absent={"checked"},
        actions={"Toggle": "Space", "ShowMenu": "Alt+Down;F4"}),
    Row("checkbox", "check box", "Remember me", FOCUSABLE | {"checkable", "checked"},
        actions={"Toggle": "", "Press": "", "SetFocus": ""}),
    Row("radio", "radio button", "Large", FOCUSABLE | {"checkable", "checked"},
        actions={"Toggle": "", "SetFocus": ""}),
    # The switch and the rating are named by the application; their visible texts describe them.
    Row("toggleswitch", "check box", "Wi-Fi", FOCUSABLE | {"checkable"}, description="Off",
        absent={"checked"}, actions={"SetFocus": "", "Toggle": "Space"}),
    Row("slider", "slider", "Volume", FOCUSABLE, actions={"SetFocus": "", "Increase": None, "Decrease": None},
        value=(40, 0, 100)),
    Row("rating", "slider", "Rating of the report", FOCUSABLE | {"editable"}, description="3 of 5",
        actions={"SetFocus": "", "Increase": "Up", "Decrease": "Down"}, value=(3, 0, 5)),
    Row("fonticon", "filler", "Saved", COMMON, absent={"focusable"}),
    Row("label", "label", "File name:", COMMON | {"read-only"}, relations=[("label-for", "lineedit")]),
    Row("lineedit", "text", "File name:", FOCUSABLE | {"editable"}, description="A file name",
        actions={"SetFocus": ""}, relations=[("labelled-by", "label")], text="report.txt"),
    # Named by its header; the empty box has nothing to reveal.
    Row("password", "password text", "Password", FOCUSABLE | {"editable"}, actions={"SetFocus": ""}, text=""),
    # Named by its header; its closed list is offered through the show-menu action, and its controller
    # relation names the list.
    Row("autosuggest", "text", "City", FOCUSABLE | {"editable", "collapsed", "expandable", "has-popup"},
        absent={"expanded"}, actions={"SetFocus": "", "ShowMenu": "Alt+Down;F4"},
        relations=[("controller-for", "AutoSuggestBoxSuggestionList")], text=""),
    Row("menubar", "menu bar", "Menu bar", FOCUSABLE, actions={"SetFocus": ""}),
    Row("commandbar", "tool bar", "Commands", FOCUSABLE, actions={"SetFocus": ""}),
    Row("menu", "popup menu", "", {"enabled", "sensitive"}, absent={"showing"}),
    Row("menuitem", "menu item", "New", {"enabled", "sensitive"}, actions={"Press": ""}),
    Row("VeloraAttachedToolTip", "tool tip", "Saves the report", COMMON | {"active"}, absent={"focusable"},
        relations=[("description-for", "button")], show="tooltip"),
    Row("popup", "panel", "", FOCUSABLE | {"active"}, absent={"modal"},
        actions={"SetFocus": "", "dismiss": "Escape"}, show="popup"),
    # The anchor controls the flyout, so the flyout is controlled by it.
    Row("flyout", "panel", "", FOCUSABLE | {"active"}, actions={"SetFocus": "", "dismiss": "Escape"},
        relations=[("controlled-by", "share")], show="flyout"),
    Row("teachingtip", "dialog", "", FOCUSABLE | {"active"}, actions={"SetFocus": ""},
        relations=[("description-for", "sync")], show="teachingtip"),
    Row("coachmark", "dialog", "", COMMON | {"active"}, absent={"focusable"}, actions={"dismiss": "Escape"},
        relations=[("description-for", "export")], show="coachmark"),
    # A loading area's splash is a busy pane while it covers the area.
    Row("splash", "panel", "", FOCUSABLE | {"busy"}, actions={"SetFocus": ""}, show="splash"),
    # The data grid is a read-only table; its cells are read below.
    Row("datagrid", "table", "Files", FOCUSABLE | {"read-only"}, absent={"editable", "multiselectable"},
        actions={"SetFocus": ""}),
    Row("dialog", "dialog", "", COMMON, show="dialog"),
    Row("contentdialog", "dialog", "Delete the report?", COMMON | {"modal"}, show="contentdialog"),
]

ROWS += [
    # The header is what a reader operates: an expandable button; the collapsed content is out of sight.
    Row("expander.veloraExpanderHeader", "button", "Advanced options", FOCUSABLE | {"expandable", "collapsed"},
        absent={"expanded"}, actions={"Press": "Space", "SetFocus": ""}),
    Row("expandercontent", "button", "Use a proxy", {"enabled", "sensitive"}, absent={"showing", "visible"},
        actions={"Press": "", "SetFocus": ""}),
    Row("drawer", "panel", "Navigation", FOCUSABLE | {"active", "modal"}, actions={"dismiss": "Escape"},
        show="drawer"),
]

ROWS += [
    # The calendar is a table of its header buttons and day cells; the cells are read below. The date
    # button is named by the date it shows.
    Row("calendar", "table", "Calendar", FOCUSABLE, actions={"SetFocus": ""}),
    Row("calendarpicker", "button", "2024-03-14", FOCUSABLE, description="", actions={"Press": "", "SetFocus": ""}),
    # In a form row the caption names it, and the date is heard in the description.
    Row("departure", "button", "Departure", FOCUSABLE, description="2024-03-14",
        actions={"Press": "", "SetFocus": ""}),
]


# Date and time pickers are menu buttons whose value is the text of their fields.
ROWS += [
    Row("datepicker", "push button menu", "Date picker", FOCUSABLE | {"collapsed", "expandable", "has-popup"},
        absent={"expanded"}, actions={"SetFocus": None, "Press": "Space;Enter", "ShowMenu": "Alt+Down;F4"}),
    Row("timepicker", "push button menu", "Time picker", FOCUSABLE | {"collapsed", "expandable", "has-popup"},
        absent={"expanded"}, actions={"SetFocus": None, "Press": "Space;Enter", "ShowMenu": "Alt+Down;F4"}),
]

# A chart is one object of its own role, named by its title; its description counts its series and
# points and names its keys, and two page actions step its current point.
CHART_KEYS = "Left/Right: point; Up/Down: series; Enter: activate."
CHART_ACTIONS = {"SetFocus": "", "Next Page": "", "Previous Page": ""}
ROWS += [
    Row("chart", "chart", "Weekly sales", FOCUSABLE, description=f"1 series, 7 data points. {CHART_KEYS}",
        actions=CHART_ACTIONS),
    Row("linechart", "chart", "Monthly revenue", FOCUSABLE, description=f"2 series, 24 data points. {CHART_KEYS}",
        actions=CHART_ACTIONS),
]

PICKERS = [
    # picker, its flyout, its first wheel column with (value, minimum, maximum)
    ("datepicker", "DatePickerFlyout", "DatePickerMonthColumn", (3, 1, 12)),
    ("timepicker", "TimePickerFlyout", "TimePickerHourColumn", (9, 1, 12)),
]


@pytest.mark.parametrize("control,flyout,column,value", PICKERS, ids=[row[0] for row in PICKERS])
def test_picker_open_state_flyout_and_wheels(probe, control: str, flyout: str, column: str, value):
    app, root = probe
    picker = br.find(root, control)
    closed = br.hear(picker)
    assert not [r for r in closed.relations if r[0] in ("controller-for", "controlled-by")]
    log = br.EventLog("focus:")

    def heard_focus_on_the_picker() -> bool:
        # Until the application knows of the listener, it sends no focus events.
        app.command("focus button")
        app.command(f"focus {control}")
        br.pump(0.1)
        return any(ident(source) == ident(picker) for source in log.sources)

    try:
        br.wait_until(heard_focus_on_the_picker, f"focus events from {control}")
        log.clear()
        app.command(f"openpicker {control}")
        opened = br.wait_until(lambda: (lambda h: h if "expanded" in h.states else None)(br.hear(picker)),
                               f"{control} expanded")
        HEARD[f"{control} open"] = opened.line()
        assert "collapsed" not in opened.states
        assert [r for r in opened.relations if r[0] in ("controller-for", "controlled-by")] == [
            ("controller-for", flyout)], opened.line()
        wheel = br.hear(br.find(root, column))
        HEARD[column] = wheel.line()
        assert wheel.role == "spin button", wheel.line()
        assert wheel.value == value, wheel.line()
        # The flyout takes the focus on its way to its first wheel; neither is heard without a name.
        br.wait_until(lambda: log.sources and ident(log.sources[-1]).endswith("." + column), f"focus on {column}")
        heard = [described(source) for source in log.sources]
        HEARD[f"{control} opened"] = ", ".join(heard)
        assert not [part for part in heard if part.endswith("''")], heard
    finally:
        log.close()
        app.command(f"closepicker {control}")
    br.wait_until(lambda: "collapsed" in br.states(picker), f"{control} collapsed again")


def type_text(text: str) -> None:
    """Types through the X server's test extension, as a keyboard does."""
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True, timeout=30)


@pytest.mark.parametrize("row", ROWS, ids=lambda row: row.id)
def test_control_as_heard(probe, row: Row):
    app, root = probe
    if row.show:
        app.command(f"show {row.show}")
    try:
        node = br.find(root, row.control)
        if row.show:
            br.wait_until(lambda: "showing" in br.states(node), f"{row.control} showing")
        heard = br.hear(node)
        HEARD[row.control] = heard.line()
        assert heard.role == row.role
        assert heard.name == row.name
        if row.description is not None:
            assert heard.description == row.description
        assert row.states <= heard.states, heard.line()
        assert not (row.absent & heard.states), heard.line()
        names = [name for name, _ in heard.actions]
        assert sorted(names) == sorted(row.actions), heard.line()
        for name, binding in heard.actions:
            if row.actions[name] is not None:
                assert binding == row.actions[name], f"{name}: {heard.line()}"
        assert heard.value == row.value
        assert sorted(heard.relations) == sorted(row.relations)
        if row.text is not None:
            assert heard.text == row.text
    finally:
        if row.show:
            app.command(f"hide {row.show}")


def test_closed_surfaces_are_gone_from_view(probe):
    app, root = probe
    for surface, control in (("flyout", "flyout"), ("contentdialog", "contentdialog")):
        app.command(f"show {surface}")
        node = br.find(root, control)
        br.wait_until(lambda: "showing" in br.states(node), f"{control} showing")
        app.command(f"hide {surface}")
        br.wait_until(lambda: "showing" not in br.states(node), f"{control} hidden")
        assert "modal" not in br.states(node)
        assert "active" not in br.states(node)


def test_splash_is_busy_only_while_shown(probe):
    app, root = probe
    app.command("show splash")
    node = br.find(root, "splash")
    br.wait_until(lambda: "busy" in br.states(node), "splash busy")
    app.command("hide splash")
    br.wait_until(lambda: "busy" not in br.states(node), "splash no longer busy")


SECRET = "Zq7x"

TYPING = [
    # field, reveal mode, whether what is typed may be read back
    ("lineedit", None, True),
    ("password", "Peek", False),
    ("password", "Hidden", False),
    ("password", "Visible", True),
]


@pytest.mark.parametrize("control,mode,readable", TYPING,
                         ids=[f"{control}-{mode or 'plain'}" for control, mode, _ in TYPING])
def test_typing_events(probe, control: str, mode: str | None, readable: bool):
    app, root = probe
    if mode:
        app.command(f"mode {mode}")
    app.command(f"clear {control}")
    node = br.find(root, control)
    app.command(f"focus {control}")
    br.wait_until(lambda: "focused" in br.states(node), f"focus in {control}")
    log = br.EventLog("object:")
    try:
        type_text(SECRET)
        def all_inserts():
            found = log.of(control, "object:text-changed:insert")
            return found if len(found) >= len(SECRET) else None

        inserts = br.wait_until(all_inserts, f"{len(SECRET)} text inserts from {control}")
        typed = "".join(data for _, _, _, data in inserts)
        text = br.hear(node).text
        strings = [data for *_, data in log.events if isinstance(data, str)] + [text]
    finally:
        log.close()
        app.command(f"clear {control}")
        if mode:
            app.command("mode Peek")
    HEARD[f"typing {SECRET!r} into {control}" + (f" ({mode})" if mode else "")] = (
        f"text-changed:insert events carry {typed!r}; text reads {text!r}")
    if readable:
        assert typed == SECRET
        assert text.endswith(SECRET)
    else:
        assert typed == MASK * len(SECRET)
        assert text == MASK * len(SECRET)
        leaked = [s for s in strings if any(c in s for c in SECRET)]
        assert not leaked, leaked
        assert "password text" == br.hear(node).role


def test_reveal_button_follows_the_peek(probe):
    app, root = probe
    box = br.find(root, "password")
    app.command("focus password")
    br.wait_until(lambda: "focused" in br.states(box), "focus in the password box")
    type_text(SECRET)
    br.wait_until(lambda: br.hear(box).text == MASK * len(SECRET), "the masked password")
    button = br.find(root, "PasswordBoxRevealButton")
    try:
        br.wait_until(lambda: "showing" in br.states(button), "the reveal button")
        HEARD["password reveal button"] = br.hear(button).line()
        assert button.get_name() == "Show password"
        assert button.get_role_name() == "button"

        app.command("peek on")
        br.wait_until(lambda: button.get_name() == "Hide password", "the button named for hiding")
        # Shown on purpose: now the password may be read.
        assert br.hear(box).text == SECRET
        assert br.hear(box).role == "text"
        HEARD["password while peeking"] = br.hear(box).line()

        app.command("peek off")
        br.wait_until(lambda: button.get_name() == "Show password", "the button named for showing")
        assert br.hear(box).text == MASK * len(SECRET)
    finally:
        app.command("peek off")
        app.command("clear password")


def test_suggestion_list_leaves_the_focus_in_the_field(probe):
    """While the user types with the list open, the field alone reads as focused: the list the field
    drives by its keys never announces the focus or holds it."""
    app, root = probe
    box = br.find(root, "autosuggest")
    app.command("clear autosuggest")
    app.command("focus autosuggest")
    br.wait_until(lambda: "focused" in br.states(box), "focus in the auto-suggest box")
    log = br.EventLog("object:state-changed:focused")
    try:
        type_text("A")
        listed = br.find(root, "AutoSuggestBoxSuggestionList")
        br.wait_until(lambda: "showing" in br.states(listed), "the suggestion list")
        heard = br.hear(listed)
        HEARD["autosuggest list while typing"] = heard.line()
        assert "focused" not in heard.states, heard.line()
        assert "focused" in br.states(box)
        gains = [source.get_accessible_id() for source in focus_gains(log)]
        assert not [ident for ident in gains if ident.endswith("AutoSuggestBoxSuggestionList")], gains
    finally:
        log.close()
        press_keys("Escape")
        app.command("clear autosuggest")


OPERATIONS = [
    # control, action, what the reader hears afterwards
    ("rating", "Increase", lambda heard: heard.value[0] == 3.5),
    ("slider", "Increase", lambda heard: heard.value[0] > 40),
    ("toggleswitch", "Toggle", lambda heard: "checked" in heard.states and heard.description == "On"),
    ("checkbox", "Toggle", lambda heard: "checked" not in heard.states),
]


@pytest.mark.parametrize("control,action,outcome", OPERATIONS, ids=[f"{c}-{a}" for c, a, _ in OPERATIONS])
def test_operated_through_the_bus(probe, control: str, action: str, outcome):
    _, root = probe
    node = br.find(root, control)
    names = [name for name, _ in br.hear(node).actions]
    assert node.get_action_iface().do_action(names.index(action))
    br.wait_until(lambda: outcome(br.hear(node)), f"{action} on {control}")


# The page actions over the bus move the current point; the value text they set is checked in process
# here and over the bus below.
CHART_STEPS = [
    # current point before, action, current point and value afterwards
    ((-1, -1), "Next Page", "0,0 North · Jan: 0"),
    ((1, 4), "Next Page", "1,5 South · Jun: 17"),
    ((1, 4), "Previous Page", "1,3 South · Apr: 15"),
    ((0, 11), "Next Page", "0,11 North · Dec: 11"),
]


@pytest.mark.parametrize("before,action,after", CHART_STEPS, ids=[f"{b}-{a}" for b, a, _ in CHART_STEPS])
def test_chart_page_actions_step_the_current_point(probe, before, action: str, after: str):
    app, root = probe
    app.command(f"chartpoint linechart {before[0]} {before[1]}")
    node = br.find(root, "linechart")
    names = [name for name, _ in br.hear(node).actions]
    assert node.get_action_iface().do_action(names.index(action))
    br.wait_until(lambda: app.ask("chartvalue linechart") == after, f"{action} from {before}")


# The probe's calendar: March 2024 from Monday 26 February, the 14th selected.
CALENDAR_CELLS = [
    # row, column, name, description, whether selected
    (0, 0, "Monday, February 26, 2024", "Outside current month", False),
    (2, 3, "Thursday, March 14, 2024", "", True),
    (5, 6, "Sunday, April 7, 2024", "Outside current month", False),
]


def test_calendar_header_and_size(probe):
    _, root = probe
    calendar = br.find(root, "calendar")
    table = calendar.get_table_iface()
    assert (table.get_n_rows(), table.get_n_columns()) == (6, 7)
    assert calendar.get_child_count() == 45
    header = [calendar.get_child_at_index(i) for i in range(3)]
    assert [(child.get_role_name(), child.get_name()) for child in header] == [
        ("button", "Previous page"), ("button", "March 2024"), ("button", "Next page")]
    assert header[1].get_description() == "Change calendar view"
    HEARD["calendar header"] = ", ".join(f"{child.get_role_name()} {child.get_name()!r}" for child in header)


@pytest.mark.parametrize("row,column,name,description,selected", CALENDAR_CELLS,
                         ids=[f"day {r},{c}" for r, c, *_ in CALENDAR_CELLS])
def test_calendar_cell_as_heard(probe, row: int, column: int, name: str, description: str, selected: bool):
    _, root = probe
    calendar = br.find(root, "calendar")
    cell = calendar.get_table_iface().get_accessible_at(row, column)
    heard = br.hear(cell)
    HEARD[f"calendar cell {row},{column}"] = heard.line()
    assert heard.role == "table cell"
    assert heard.name == name
    assert heard.description == description
    assert {"selectable", "visible", "showing"} <= heard.states, heard.line()
    assert ("selected" in heard.states) == selected, heard.line()
    assert [action for action, _ in heard.actions] == ["Press"]
    assert cell.get_index_in_parent() == 3 + 7 * row + column


# The probe's grid: 40 files in three columns, five rows in view, the size of the second file selected.
GRID_CELLS = [
    # row, column, name, whether selected
    (0, 0, "report-0.txt", False),
    (1, 1, "2 KB", True),
    (4, 2, "Text", False),
]


def test_data_grid_children_are_what_is_in_view(probe):
    _, root = probe
    grid = br.find(root, "datagrid")
    table = grid.get_table_iface()
    assert (table.get_n_rows(), table.get_n_columns()) == (40, 3)
    # The corner, three column headers, and for each row in view its header and three cells.
    children = [grid.get_child_at_index(i) for i in range(grid.get_child_count())]
    roles = [child.get_role_name() for child in children]
    assert roles[:4] == ["panel", "table column header", "table column header", "table column header"]
    assert [child.get_name() for child in children[1:4]] == ["Name", "Size", "Kind"]
    first_rows = ["table row header"] + ["table cell"] * 3
    assert roles[4:12] == first_rows * 2
    assert len(children) == 4 + 4 * 5
    HEARD["data grid children"] = ", ".join(f"{role} {child.get_name()!r}" for role, child in
                                            zip(roles[:9], children[:9]))


@pytest.mark.parametrize("row,column,name,selected", GRID_CELLS,
                         ids=[f"cell {r},{c}" for r, c, *_ in GRID_CELLS])
def test_data_grid_cell_as_heard(probe, row: int, column: int, name: str, selected: bool):
    _, root = probe
    grid = br.find(root, "datagrid")
    cell = grid.get_table_iface().get_accessible_at(row, column)
    heard = br.hear(cell)
    HEARD[f"data grid cell {row},{column}"] = heard.line()
    assert heard.role == "table cell"
    assert heard.name == name
    assert {"selectable", "read-only", "visible", "showing"} <= heard.states, heard.line()
    assert ("selected" in heard.states) == selected, heard.line()
    assert [action for action, _ in heard.actions] == ["Toggle"]
    # Its place among the table's children: after the corner and three column headers, each row in view
    # takes its header and three cells.
    assert cell.get_index_in_parent() == 4 + 4 * row + 1 + column
    header = grid.get_table_iface().get_column_header(column)
    assert header.get_role_name() == "table column header"
    assert header.get_name() == ["Name", "Size", "Kind"][column]


# Each move starts from the grid scrolled to the top with five rows in view; the others are reached by
# scrolling.
GRID_MOVES = [
    # row, column, name of the cell
    (3, 1, "4 KB"),
    (10, 0, "report-10.txt"),
    (33, 0, "report-33.txt"),
]


def described(source) -> str:
    """An event's source as "role 'name'"; the cells of a grid have no label of their own on the bus."""
    try:
        return f"{source.get_role_name()} {source.get_name()!r}"
    except (AttributeError, GLib.Error):
        return "gone"


@pytest.mark.parametrize("row,column,name", GRID_MOVES, ids=[f"cell {r},{c}" for r, c, _ in GRID_MOVES])
def test_data_grid_focus_follows_the_current_cell(probe, row: int, column: int, name: str):
    app, root = probe
    grid = br.find(root, "datagrid")
    app.command("focus datagrid")
    br.wait_until(lambda: "focused" in br.states(grid), "focus in the data grid")
    log = br.EventLog("focus:", "object:state-changed:focused", "object:state-changed:selected")
    cell_heard = f"table cell {name!r}"
    try:
        app.command(f"current {row} {column}")

        def heard(kind: str, detail1: int | None = None) -> list[str]:
            return [described(source) for (k, _, d1, _, _), source in zip(log.events, log.sources)
                    if k == kind and (detail1 is None or d1 == detail1)]

        br.wait_until(lambda: cell_heard in heard("focus:"), f"focus on {name!r}")
        # The focus went to the cell, and nothing took it after; above all not the table in its stead.
        assert heard("focus:")[-1] == cell_heard, heard("focus:")
        assert heard("object:state-changed:focused", 1)[-1] == cell_heard
        # Moving the current cell selected it, and the selected state is announced on the cell itself.
        assert cell_heard in heard("object:state-changed:selected", 1)
        cell = grid.get_table_iface().get_accessible_at(row, column)
        state = br.hear(cell)
        HEARD[f"data grid current cell {row},{column}"] = state.line()
        assert {"focused", "selected", "showing"} <= state.states, state.line()
    finally:
        log.close()
        app.command("gridreset")


def children(node) -> list:
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]




# The combo boxes: collapsed while closed; while open, expanded and the controller of their list. Qt's
# bridge does not pass expanded changes on as events, so the states are read back.
CHOOSERS = [
    # control, list the relation names
    ("combo", "ComboBoxPopupListView"),
    ("multicombo", "ListView"),
]


@pytest.mark.parametrize("control,listed", CHOOSERS, ids=[row[0] for row in CHOOSERS])
def test_combo_box_open_state_and_list(probe, control: str, listed: str):
    app, root = probe
    box = br.find(root, control)
    closed = br.hear(box)
    HEARD[f"{control} closed"] = closed.line()
    assert {"collapsed", "expandable", "has-popup"} <= closed.states, closed.line()
    assert "expanded" not in closed.states
    assert not [r for r in closed.relations if r[0] in ("controller-for", "controlled-by")]
    app.command(f"open {control}")
    try:
        opened = br.wait_until(lambda: (lambda h: h if "expanded" in h.states else None)(br.hear(box)),
                               f"{control} expanded")
        HEARD[f"{control} open"] = opened.line()
        assert "collapsed" not in opened.states
        assert [r for r in opened.relations if r[0] in ("controller-for", "controlled-by")] == [
            ("controller-for", listed)], opened.line()
    finally:
        app.command(f"close {control}")
    br.wait_until(lambda: "collapsed" in br.states(box), f"{control} collapsed again")
    assert "expanded" not in br.states(box)


def test_stepper_steps_are_page_tabs(probe):
    _, root = probe
    stepper = br.find(root, "stepper")
    heard = br.hear(stepper)
    HEARD["stepper"] = heard.line()
    assert heard.role == "page tab list"
    assert heard.name == "Checkout"
    steps = [child for child in children(stepper) if child.get_role_name() == "page tab"]
    assert [step.get_name() for step in steps] == ["Account", "Payment", "Review"]
    # An empty description comes first, then the state, then the position.
    assert [step.get_description() for step in steps] == [
        "; Completed; Step 1 of 3", "; Pending, Current step; Step 2 of 3", "; Pending; Step 3 of 3"]
    assert [("selected" in br.states(step)) for step in steps] == [False, True, False]
    current = br.hear(steps[1])
    HEARD["stepper step 2"] = current.line()
    assert {"focusable", "selectable", "enabled"} <= current.states, current.line()
    assert sorted(name for name, _ in current.actions) == ["Press", "SetFocus"], current.line()


def test_tab_view_tabs_and_add_button(probe):
    _, root = probe
    view = br.find(root, "tabview")
    heard = br.hear(view)
    HEARD["tabview"] = heard.line()
    assert heard.role == "page tab list"
    parts = children(view)
    assert [part.get_role_name() for part in parts] == ["page tab"] * 4 + [br.hear(br.find(root, "button")).role]
    assert [part.get_name() for part in parts] == ["Report", "Inbox", "Budget", "Archive", "Add tab"]
    assert [part.get_description() for part in parts] == [
        "Item 1 of 4", "Item 2 of 4", "Item 3 of 4", "Item 4 of 4", ""]
    assert [("selected" in br.states(part)) for part in parts] == [True, False, False, False, False]
    assert all("showing" in br.states(part) for part in parts)
    selected = br.hear(parts[0])
    HEARD["tabview tab 1"] = selected.line()
    assert {"focusable", "selectable", "enabled"} <= selected.states, selected.line()
    assert selected.actions == [("Press", "Ctrl+1"), ("Close tab", "Ctrl+W")], selected.line()
    # The last enabled tab is the one Ctrl+9 selects, whatever its place.
    last_enabled = br.hear(parts[2])
    HEARD["tabview tab 3"] = last_enabled.line()
    assert last_enabled.actions == [("Press", "Ctrl+3;Ctrl+9"), ("Close tab", "")], last_enabled.line()
    disabled = br.hear(parts[3])
    assert "enabled" not in disabled.states and disabled.actions == [], disabled.line()
    add = br.hear(parts[4])
    HEARD["tabview add button"] = add.line()
    assert add.actions == [("Press", "Ctrl+T")], add.line()


def test_breadcrumb_locations_are_links(probe):
    _, root = probe
    trail = br.find(root, "breadcrumb")
    heard = br.hear(trail)
    HEARD["breadcrumb"] = heard.line()
    assert heard.role == "list"
    assert heard.name == "Home > Documents > Reports"
    parts = children(trail)
    assert [part.get_role_name() for part in parts] == ["link"] * 3
    assert [part.get_name() for part in parts] == ["Home", "Documents", "Reports"]
    assert [part.get_description() for part in parts] == [
        "Item 1 of 3", "Item 2 of 3", "Current location, Item 3 of 3"]
    assert [("selected" in br.states(part)) for part in parts] == [False, False, True]
    first, current = br.hear(parts[0]), br.hear(parts[2])
    HEARD["breadcrumb location 1"] = first.line()
    HEARD["breadcrumb current location"] = current.line()
    assert [name for name, _ in first.actions] == ["Press"], first.line()
    assert current.actions == [], current.line()


# Where the keyboard focus lands in a strip of painted parts: a screen reader reads the last focus event.
STRIP_FOCUS = [
    # control, the part heard when the control takes the focus
    ("tabview", "page tab 'Report'"),
    ("breadcrumb", "link 'Home'"),
    ("pivot", "page tab 'Sent'"),
    ("selectorbar", "page tab 'Week'"),
    ("calendar", "table cell 'Thursday, March 14, 2024'"),
]


@pytest.mark.parametrize("control,part", STRIP_FOCUS, ids=[row[0] for row in STRIP_FOCUS])
def test_focus_lands_on_a_painted_part(probe, control: str, part: str):
    app, root = probe
    log = br.EventLog("focus:")
    try:
        app.command(f"focus {control}")
        br.wait_until(lambda: log.sources and described(log.sources[-1]) == part, f"focus on {part}")
        # Nothing comes after it: Qt's own focus events for the control and its strip came first.
        br.pump(0.3)
        heard = [described(source) for source in log.sources]
    finally:
        log.close()
        app.command("focus button")
    HEARD[f"{control} focused"] = ", ".join(heard)
    assert heard[-1] == part, heard

# The header strips: a page tab list of painted page tabs, the second selected and the third disabled. The
# control describes itself by the selected item until the application writes its own text.
HEADER_STRIPS = [
    # probe name, accessible name, item names, the selected item's text
    ("pivot", "Mailbox", ["Inbox", "Sent", "Drafts"], "Sent"),
    ("selectorbar", "Period", ["Day", "Week", "Month"], "Week"),
]


@pytest.mark.parametrize("control,name,items,selected", HEADER_STRIPS, ids=[row[0] for row in HEADER_STRIPS])
def test_header_strip_items_are_page_tabs(probe, control: str, name: str, items: list, selected: str):
    _, root = probe
    strip = br.find(root, control)
    heard = br.hear(strip)
    HEARD[control] = heard.line()
    assert heard.role == "page tab list", heard.line()
    assert heard.name == name
    assert heard.description == selected
    assert FOCUSABLE <= heard.states, heard.line()
    parts = children(strip)
    assert [part.get_role_name() for part in parts] == ["page tab"] * 3
    assert [part.get_name() for part in parts] == items
    assert [part.get_description() for part in parts] == ["Item 1 of 3", "Item 2 of 3", "Item 3 of 3"]
    assert [("selected" in br.states(part)) for part in parts] == [False, True, False]
    current = br.hear(parts[1])
    HEARD[f"{control} item 2"] = current.line()
    assert {"selectable", "enabled", "showing"} <= current.states, current.line()
    assert "Press" in [action for action, _ in current.actions], current.line()
    disabled = br.hear(parts[2])
    HEARD[f"{control} item 3"] = disabled.line()
    assert "enabled" not in disabled.states, disabled.line()


def test_flow_view_items_are_heard(probe):
    _, root = probe
    flow = br.find(root, "flowview")
    heard = br.hear(flow)
    HEARD["flowview"] = heard.line()
    assert heard.role == "list"
    assert heard.name == "Colours"
    items = [child for child in children(flow) if child.get_role_name() == "list item"]
    assert [item.get_name() for item in items] == ["Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"]
    assert {"selectable", "focusable", "visible"} <= br.states(items[0])
    HEARD["flowview item 0"] = br.hear(items[0]).line()


def test_flow_view_focus_and_selection_follow_the_current_item(probe):
    app, root = probe
    flow = br.find(root, "flowview")
    app.command("focus flowview")
    br.wait_until(lambda: "focused" in br.states(flow), "focus in the flow view")
    log = br.EventLog("focus:", "object:state-changed:focused", "object:state-changed:selected")
    try:
        app.command("flowcurrent 2")

        def heard(kind: str, detail1: int | None = None) -> list[str]:
            return [described(source) for (k, _, d1, _, _), source in zip(log.events, log.sources)
                    if k == kind and (detail1 is None or d1 == detail1)]

        br.wait_until(lambda: "list item 'Blue'" in heard("focus:"), "focus on 'Blue'")
        assert heard("focus:")[-1] == "list item 'Blue'", heard("focus:")
        assert "list item 'Blue'" in heard("object:state-changed:selected", 1)
        item = flow.get_child_at_index(2)
        state = br.hear(item)
        HEARD["flowview current item"] = state.line()
        assert {"focused", "selected"} <= state.states, state.line()
        assert flow.get_selection_iface().is_child_selected(2)
    finally:
        log.close()
        app.command("flowreset")


# Text queries of a screen reader on the masked password: every boundary, at every kind of offset.
GRANULARITIES = ["CHAR", "WORD", "SENTENCE", "LINE", "PARAGRAPH"]
BOUNDARIES = ["CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END", "LINE_START", "LINE_END"]


def test_text_queries_on_a_masked_password_return(probe):
    from gi.repository import Atspi

    app, root = probe
    box = br.find(root, "password")
    app.command(f"setpassword {SECRET}")
    try:
        mask = MASK * len(SECRET)
        br.wait_until(lambda: br.hear(box).text == mask, "the masked password")
        length = len(mask)
        for offset in (-1, 0, length // 2, length, length + 1):
            for name in GRANULARITIES:
                got = Atspi.Text.get_string_at_offset(box, offset, getattr(Atspi.TextGranularity, name))
                assert SECRET not in (got.content or "")
                if got.start_offset >= 0:
                    assert 0 <= got.start_offset <= got.end_offset <= length
            for name in BOUNDARIES:
                kind = getattr(Atspi.TextBoundaryType, name)
                for query in (Atspi.Text.get_text_at_offset, Atspi.Text.get_text_before_offset,
                              Atspi.Text.get_text_after_offset):
                    got = query(box, offset, kind)
                    assert not any(c in (got.content or "") for c in SECRET)
        word = Atspi.Text.get_string_at_offset(box, 1, Atspi.TextGranularity.WORD)
        HEARD["password word at offset 1"] = f"{word.content!r} {word.start_offset}..{word.end_offset}"
        assert (word.content, word.start_offset, word.end_offset) == (mask, 0, length)
        box.get_editable_text_iface().copy_text(0, length)
        # A hung application would not answer (nor the queries above, within libatspi's time limit).
        app.command(f"setpassword {SECRET}")
    finally:
        app.command("setpassword")

def ident(node) -> str:
    """The accessible id of \\a node (its Qt object names from the window down), "" when it is gone."""
    try:
        return node.get_accessible_id() or ""
    except (AttributeError, GLib.Error):
        return ""


def focused_objects(root) -> list:
    """Every object below \\a root that reads as focused, \\a root included. A screen reader looking for
    the focus takes the first it meets."""
    found = []
    for node in br.walk(root):
        try:
            if "focused" in br.states(node):
                found.append(node)
        except GLib.Error:
            continue
    return found


def focus_gains(log: br.EventLog) -> list:
    """The objects that announced gaining the focus while \\a log was open, in order. Where the focus
    went is read from these events, as a screen reader follows it: more objects than the focus may read
    as focused (a table's current cell keeps the state while the table has no focus, also in the closed
    list of a combo box), so the first focused object of the tree is not always the focus."""
    return [source for (kind, _, detail1, _, _), source in zip(log.events, log.sources)
            if kind == "object:state-changed:focused" and detail1 == 1 and source is not None]


def press_keys(*keys: str) -> None:
    """Presses keys through the X server's test extension, one after the other."""
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True, timeout=30)


def click_at(node) -> None:
    """Clicks the middle of \\a node on the screen with the pointer, as a user does."""
    from gi.repository import Atspi

    box = node.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True, timeout=30)


# Multi-line fields: the object that has the focus is the one heard, so it carries what the application
# gave the field, and inside a form row the row's caption too; the frame around it is a silent grouping.
TEXT_EDITS = [
    # control, name, description, the label it is labelled by
    ("notes", "Notes", "Kept with the report", None),
    ("comments", "Comments", None, "veloraFieldCaption"),
]


@pytest.mark.parametrize("control,name,description,label", TEXT_EDITS, ids=[row[0] for row in TEXT_EDITS])
def test_text_edit_focus_is_on_the_named_editor(probe, control: str, name: str, description: str | None,
                                               label: str | None):
    app, root = probe
    frame = br.find(root, control)
    log = br.EventLog("object:state-changed:focused")
    try:
        app.command(f"focus {control}")
        editor = br.wait_until(lambda: next((s for s in focus_gains(log) if s.get_role_name() == "text"), None),
                               f"a focus event from the editor of {control}")
        heard = br.hear(editor)
        HEARD[f"{control} focused"] = heard.line()
        assert heard.name == name
        if description is not None:
            assert heard.description == description
        assert {"focusable", "focused", "editable", "multi-line"} <= heard.states, heard.line()
        assert [r for r in heard.relations if r[0] == "labelled-by"] == ([("labelled-by", label)] if label else [])
        # The editor is the only object of the field that reads as focused: not the frame around it, nor
        # the form row that hands its focus on, nor the editor's viewport.
        field = br.find(root, "commentsfield") if label else frame
        assert [ident(node) for node in focused_objects(field)] == [ident(editor)]
        # Only the editor announced the focus.
        assert {ident(source) for source in focus_gains(log)} == {ident(editor)}
        around = br.hear(frame)
        HEARD[f"{control} frame"] = around.line()
        assert (around.role, around.name, around.description) == ("panel", "", "")
        assert not ({"focused", "focusable"} & around.states), around.line()
        assert not around.relations and not around.actions, around.line()
        # The editor is the frame's child and has none of its own: its viewport is the text itself.
        assert ident(editor) in [ident(child) for child in children(frame)]
        assert editor.get_child_count() == 0
    finally:
        log.close()


# A form row never has the focus: its state is heard on the editor that has, and heard again when it
# changes.
FIELD_STATES = [
    # command that changes the row, the focused editor's description after it
    ("fieldstate required", "required\nSeen by reviewers"),
    ("fieldstate message Too short", "Too short\nSeen by reviewers"),
]


@pytest.mark.parametrize("change,after", FIELD_STATES, ids=[row[0] for row in FIELD_STATES])
def test_field_state_heard_on_its_focused_editor(probe, change: str, after: str):
    app, root = probe
    app.command("focus button")
    log = br.EventLog("object:state-changed:focused", "object:property-change:accessible-description")
    try:
        app.command("focus comments")
        editor = br.wait_until(lambda: next((s for s in focus_gains(log) if s.get_role_name() == "text"), None),
                               "a focus event from the editor of comments")
        assert br.hear(editor).description == "Seen by reviewers"
        app.command(change)
        br.wait_until(lambda: any(kind == "object:property-change:accessible-description"
                                  and ident(source) == ident(editor)
                                  for (kind, *_), source in zip(log.events, log.sources)),
                      f"a description change from the editor after {change}")
        heard = br.hear(editor)
        HEARD[f"comments after {change}"] = heard.line()
        assert heard.description == after, heard.line()
    finally:
        log.close()
        app.command("fieldstate clear")
        app.command("focus button")


def test_expander_states_follow_expansion(probe):
    _, root = probe
    header = br.find(root, "expander.veloraExpanderHeader")
    content = br.find(root, "expandercontent")
    press = [name for name, _ in br.hear(header).actions].index("Press")
    try:
        assert header.get_action_iface().do_action(press)
        br.wait_until(lambda: "expanded" in br.states(header), "the header expanded")
        assert "collapsed" not in br.states(header)
        br.wait_until(lambda: "showing" in br.states(content), "the content showing")
        HEARD["expander header, expanded"] = br.hear(header).line()
    finally:
        if "expanded" in br.states(header):
            assert header.get_action_iface().do_action(press)
    br.wait_until(lambda: "collapsed" in br.states(header), "the header collapsed")
    br.wait_until(lambda: "showing" not in br.states(content), "the content out of sight")


# Surfaces that keep the keyboard while open, opened over the focused Save button. A click on the Save
# button lands on the content dialog's scrim, which gives the dialog the focus; a walk with Tab and
# Shift+Tab stays inside; Space presses the button the walk ends on, which closes the content dialog and
# does nothing else in the drawer, which Escape closes.
MODAL_SURFACES = [
    # surface, whether a click on the Save button behind it is tried, the keys pressed after the walk
    ("contentdialog", True, ["space"]),
    ("drawer", False, ["space", "Escape"]),
]


@pytest.mark.parametrize("surface,click_behind,keys", MODAL_SURFACES, ids=[row[0] for row in MODAL_SURFACES])
def test_modal_surface_keeps_the_keyboard(probe, surface: str, click_behind: bool, keys: list[str]):
    app, root = probe
    opener = br.find(root, "button")
    app.command("focus button")
    br.wait_until(lambda: "focused" in br.states(opener), "focus on the opener")
    clicks = app.ask("clicks button")
    log = br.EventLog("object:state-changed:focused")

    def inside(node) -> bool:
        return f".{surface}." in ident(node) or ident(node).endswith(f".{surface}")

    def strayed() -> list[str]:
        return [ident(node) for node in focus_gains(log) if not inside(node)]

    app.command(f"show {surface}")
    try:
        br.wait_until(lambda: any(inside(s) for s in focus_gains(log)), f"focus inside {surface}")
        if click_behind:
            click_at(opener)
            br.pump(0.3)
            assert not strayed(), strayed()
            assert app.ask("clicks button") == clicks
        walked = []
        for key in ["Tab"] * 4 + ["shift+Tab"] * 4:
            before = len(focus_gains(log))
            press_keys(key)
            br.wait_until(lambda: len(focus_gains(log)) > before, f"focus moved by {key}")
            walked.append(focus_gains(log)[-1])
        HEARD[f"Tab and Shift+Tab in {surface}"] = " -> ".join(described(node) for node in walked)
        # The walk meets more than one stop, all inside; nothing behind the surface announced the focus.
        stops = {(ident(node), node.get_name()) for node in walked}
        assert len(stops) >= 2, HEARD[f"Tab and Shift+Tab in {surface}"]
        assert not strayed(), strayed()
        assert "focused" not in br.states(opener)

        for key in keys[:-1]:
            press_keys(key)
            br.pump(0.3)
            assert not strayed(), strayed()
        assert app.ask("clicks button") == clicks

        press_keys(keys[-1])
        br.wait_until(lambda: "focused" in br.states(opener), "focus back on the opener")
        assert ident(focus_gains(log)[-1]) == ident(opener)
        assert app.ask("clicks button") == clicks
    finally:
        log.close()
        app.command(f"hide {surface}")


# Tab and Shift+Tab into a command bar land on one of its commands, and that command is the last thing
# heard: the bar hands its focus on without a focus event of its own after the command's.
BAR_ENTRIES = [
    # key, the control the key is pressed on
    ("Tab", "menubar"),
    ("shift+Tab", "share"),
]


@pytest.mark.parametrize("key,start", BAR_ENTRIES, ids=[key for key, _ in BAR_ENTRIES])
def test_tab_into_the_command_bar_is_heard_on_its_command(probe, key: str, start: str):
    app, root = probe
    bar = br.find(root, "commandbar")
    origin = br.find(root, start)
    app.command(f"focus {start}")
    br.wait_until(lambda: "focused" in br.states(origin), f"focus on {start}")
    log = br.EventLog("object:state-changed:focused")
    try:
        press_keys(key)
        br.wait_until(lambda: any(".commandbar." in ident(s) for s in focus_gains(log)), f"{key} into the bar")
        br.pump(0.3)
        gains = focus_gains(log)
        HEARD[f"{key} into the command bar"] = ", ".join(described(source) for source in gains)
        landed = gains[-1]
        assert ".commandbar." in ident(landed), HEARD[f"{key} into the command bar"]
        assert (landed.get_role_name(), landed.get_name()) == ("button", "Cut")
        assert "focused" in br.states(landed)
        # The bar itself never announced the focus, nor reads as focused.
        assert ident(bar) not in [ident(source) for source in gains], HEARD[f"{key} into the command bar"]
        assert "focused" not in br.states(bar)
    finally:
        log.close()


# Tab leaves the grid for the next control, Shift+Tab for the one before; the grid keeps neither (the
# arrow keys move between cells). Ctrl+Tab and Ctrl+Shift+Tab are the next and the previous tab of the
# window's tab view, as in every tabbed application, wherever the focus is.
GRID_EXITS = [
    # key, the control that takes the focus
    ("Tab", "veloraExpanderHeader"),
    ("shift+Tab", "sync"),
]


@pytest.mark.parametrize("key,lands", GRID_EXITS, ids=[key for key, _ in GRID_EXITS])
def test_tab_leaves_the_data_grid(probe, key: str, lands: str):
    app, root = probe
    grid = br.find(root, "datagrid")
    app.command("focus datagrid")
    br.wait_until(lambda: "focused" in br.states(grid), "focus in the data grid")
    app.command("current 2 1")
    log = br.EventLog("object:state-changed:focused")
    try:
        press_keys(key)
        left = br.wait_until(lambda: next((s for s in focus_gains(log) if ".datagrid" not in ident(s)), None),
                             f"{key} out of the data grid")
        HEARD[f"{key} from the data grid"] = f"focus on {described(left)} ({ident(left).rsplit('.', 1)[-1]})"
        assert ident(left).endswith("." + lands), ident(left)
        assert "focused" in br.states(left)
        assert "focused" not in br.states(grid)
        # Nothing took the focus after it, above all not the grid or one of its cells.
        assert ident(focus_gains(log)[-1]) == ident(left)
    finally:
        log.close()
        app.command("gridreset")


# Boundary queries of a screen reader on texts without a word in them: each answers within the text.
WORDLESS = [
    # control, text
    ("lineedit", "...."),
    ("lineedit", MASK * 4),
    ("lineedit", ""),
    ("notes", "...."),
    ("notes", MASK * 4 + " ...."),
]


@pytest.mark.parametrize("control,text", WORDLESS, ids=[f"{c} {t!r}" for c, t in WORDLESS])
def test_text_queries_without_words_return(probe, control: str, text: str):
    from gi.repository import Atspi

    app, root = probe
    reader = br.find(root, control)
    if reader.get_text_iface() is None:
        # A multi-line field is read through its editor.
        reader = next(child for child in children(reader) if child.get_text_iface() is not None)
    before = br.hear(reader).text
    app.command(f"settext {control} {text}".rstrip())
    try:
        br.wait_until(lambda: br.hear(reader).text == text, f"the text of {control}")
        length = len(text)
        for offset in (0, length // 2, length, length + 1):
            for name in BOUNDARIES:
                kind = getattr(Atspi.TextBoundaryType, name)
                for query in (Atspi.Text.get_text_at_offset, Atspi.Text.get_text_before_offset,
                              Atspi.Text.get_text_after_offset):
                    got = query(reader, offset, kind)
                    if got.start_offset >= 0:
                        assert 0 <= got.start_offset <= got.end_offset <= length, (name, offset)
                        assert got.content == text[got.start_offset:got.end_offset], (name, offset)
        # A hung application would not answer (nor the queries above, within libatspi's time limit).
        app.ask("clicks button")
    finally:
        app.command(f"settext {control} {before}".rstrip())


# A value that is a text (a date, a time, a chart point) is heard in the description, as Qt's bridge
# publishes values only as numbers: read with the control when it takes the focus, and announced by a
# description change when it changes.
VALUE_TEXTS = [
    # control, command that changes the value, command that sets the value before (and puts it back), the
    # description before and after
    ("datepicker", "pickerdate 2024 3 15", "pickerdate 2026 3 14", "March 14 2026", "March 15 2024"),
    ("datepicker", "pickerdate", "pickerdate 2026 3 14", "March 14 2026", "No date selected"),
    ("timepicker", "pickertime 13 30", "pickertime 9 45", "9 45 AM", "1 30 PM"),
    ("departure", "calendardate departure 2024 3 15", "calendardate departure 2024 3 14", "2024-03-14",
     "2024-03-15"),
    ("linechart", "chartpoint linechart 0 2", "chartpoint linechart -1 -1",
     f"2 series, 24 data points. {CHART_KEYS}", f"North · Mar: 2. 2 series, 24 data points. {CHART_KEYS}"),
]


@pytest.mark.parametrize("control,change,restore,before,after", VALUE_TEXTS,
                         ids=[f"{row[0]} {row[1]}" for row in VALUE_TEXTS])
def test_value_text_heard_on_focus_and_change(probe, control: str, change: str, restore: str, before: str,
                                              after: str):
    app, root = probe
    node = br.find(root, control)
    app.command(restore)
    app.command("focus button")
    log = br.EventLog("object:state-changed:focused", "object:property-change:accessible-description")
    try:
        app.command(f"focus {control}")
        br.wait_until(lambda: focus_gains(log) and ident(focus_gains(log)[-1]) == ident(node),
                      f"focus on {control}")
        focused = br.hear(node)
        HEARD[f"{control} focused"] = focused.line()
        assert focused.description == before, focused.line()
        app.command(change)
        br.wait_until(lambda: log.of(control, "object:property-change:accessible-description"),
                      f"a description change from {control}")
        changed = br.hear(node)
        HEARD[f"{control} after {change}"] = changed.line()
        assert changed.description == after, changed.line()
        # The value text the control gives in process is what leads the description.
        assert after.startswith(app.ask(f"valuetext {control}"))
    finally:
        log.close()
        app.command(restore)
        app.command("focus button")


def test_closed_combo_box_choice_is_read_from_its_selection(probe):
    app, root = probe
    box = br.find(root, "combo")
    # Qt's bridge sends the selection change of a combo box with its value change, which only a reader
    # listening to more than selection changes (as screen readers do) is sent.
    log = br.EventLog("object:")

    def choice() -> str:
        selected = box.get_selection_iface()
        return selected.get_selected_child(0).get_name() if selected.get_n_selected_children() else ""

    try:
        assert "collapsed" in br.states(box)
        assert box.get_name() == "Size"
        assert [child.get_name() for child in children(box)] == ["Small", "Medium", "Large"]
        assert choice() == "Small"
        app.command("combocurrent 1")
        br.wait_until(lambda: log.of("combo", "object:selection-changed"), "a selection change from the combo box")
        assert choice() == "Medium"
        HEARD["combo closed, its choice"] = f"{br.hear(box).line()} selected={choice()!r}"
        assert "collapsed" in br.states(box)
    finally:
        log.close()
        app.command("combocurrent 0")


def hosted_in(view) -> list[str]:
    """The object names of the spatial view's hosted buttons found by walking down from \a view, in order."""
    names = [ident(node).rsplit(".", 1)[-1] for node in br.walk(view)]
    return [name for name in names if name in ("spatialplay", "spatialpause")]


# The spatial view's hosted widgets are found inside the view in either presentation, in their order; in
# the spatial one each is a window of its own inside the scene, which Qt's tree hangs under the
# application.
@pytest.mark.parametrize("presentation", ["on", "off"])
def test_spatial_view_hosted_widgets_are_under_the_view(probe, presentation: str):
    app, root = probe
    try:
        assert app.ask(f"spatial {presentation}") == presentation
        view = br.find(root, "spatial")
        br.wait_until(lambda: hosted_in(view) == ["spatialplay", "spatialpause"],
                      f"the hosted buttons under the view ({presentation})")
        HEARD[f"spatial view, presentation {presentation}"] = " > ".join(
            described(node) for node in br.walk(view) if described(node) != "filler ''")
    finally:
        app.ask("spatial on")


# Tab and Shift+Tab into the spatial view go on into its hosted buttons, the first for Tab and the last for
# Shift+Tab, which the screen reader hears take the focus: the view has no stop of its own before them.
# The view's neighbours in the window's Tab order: before it the navigation view, whose focus goes to its
# pane entry and then by Tab to its page; after it the window's first control.
@pytest.mark.parametrize("keys,start,hosted", [(("Tab", "Tab"), "navview", "spatialplay"),
                                              (("shift+Tab",), "button", "spatialpause")], ids=["Tab", "Shift+Tab"])
def test_keyboard_into_the_spatial_view_reaches_a_hosted_widget(probe, keys: tuple, start: str, hosted: str):
    app, root = probe
    try:
        assert app.ask("spatial on") == "on"
        app.command(f"focus {start}")
        view = br.find(root, "spatial")
        log = br.EventLog("object:state-changed:focused")
        try:
            press_keys(*keys)
            gained = br.wait_until(
                lambda: next((s for s in reversed(focus_gains(log)) if ident(s).endswith(hosted)), None),
                f"{hosted} gaining the focus")
            HEARD[f"spatial view, {keys[-1]} into it"] = " > ".join(described(s) for s in focus_gains(log))
            br.wait_until(lambda: [ident(node) for node in focused_objects(view)] == [ident(gained)],
                          f"{hosted} the only focused object of the view")
        finally:
            log.close()
    finally:
        app.ask("spatial on")


# An item view with no name of its own is heard by the header it shows; a multi-select box by its
# placeholder, and its choice in the description (the bus carries no text values).
NAMED_BY_TEXT = [
    # control, name, description (None: not looked at)
    ("listview", "Recent files", None),
    ("gridview", "Photos", None),
    ("treeview", "Folders", None),
    ("flowview", "Colours", None),
    ("multicombo", "Fruit", "Banana"),
]


ITEM_ROLES = {"list item", "table cell", "table column header", "table row header", "tree item"}


def item_view(root, object_name: str):
    """The item view named \\a object_name in Qt. Qt's bridge gives a named view its name as its id, while
    its items keep the id of the view's object: the view is found as their parent."""
    node = br.find(root, object_name)
    while node.get_role_name() in ITEM_ROLES:
        node = node.get_parent()
    return node


@pytest.mark.parametrize("control,name,description", NAMED_BY_TEXT, ids=[row[0] for row in NAMED_BY_TEXT])
def test_control_is_named_by_the_text_it_shows(probe, control: str, name: str, description: str | None):
    _, root = probe
    heard = br.hear(item_view(root, control))
    HEARD[f"{control} by its text"] = heard.line()
    assert heard.name == name, heard.line()
    if description is not None:
        assert heard.description == description, heard.line()


def test_navigation_view_hands_focus_on(probe):
    app, root = probe
    log = br.EventLog("object:state-changed:focused")
    try:
        app.command("focus navview")
        br.wait_until(lambda: focus_gains(log), "focus given to the navigation view")
        br.pump(0.3)
        gained = focus_gains(log)
        HEARD["focus given to the navigation view"] = ", ".join(described(node) for node in gained)
        # The last object heard is the pane's entry, not the unnamed frame.
        assert ident(gained[-1]).rsplit(".", 1)[-1] == "navpane", [ident(node) for node in gained]
    finally:
        log.close()
        app.command("focus button")


def test_navigation_view_is_no_tab_stop(probe):
    app, root = probe
    view = br.find(root, "navview")
    assert "focusable" not in br.states(view)
    chart = br.find(root, "linechart")
    app.command("focus linechart")
    br.wait_until(lambda: "focused" in br.states(chart), "focus on the chart")
    br.pump(0.3)
    log = br.EventLog("object:state-changed:focused")
    try:
        press_keys("Tab")
        br.wait_until(lambda: focus_gains(log), "focus moved by Tab")
        br.pump(0.3)
        gained = focus_gains(log)
        # Straight to the pane's entry: nothing silent in between.
        HEARD["Tab into the navigation view"] = ", ".join(described(node) for node in gained)
        assert [ident(node).rsplit(".", 1)[-1] for node in gained] == ["navpane"]
    finally:
        log.close()
        app.command("focus button")


# libatspi drops a children-changed signal whose signature is not its own, so a reader never learns that
# a surface's children changed. A surface moved to another anchor announces its children again.
@pytest.mark.parametrize("surface", ["flyout", "teachingtip"])
def test_children_changes_reach_the_reader(probe, surface: str):
    app, root = probe
    log = br.EventLog("object:children-changed")
    signals = br.SignalLog("org.a11y.atspi.Event.Object", "ChildrenChanged")
    anchors = ["export", "sync" if surface == "flyout" else "share"]
    try:
        def reanchored() -> list:
            # Until the application knows of the listener, it sends no children changes.
            anchors.reverse()
            app.command(f"showat {surface} {anchors[0]}")
            app.command(f"hide {surface}")
            br.pump(0.1)
            return signals.signatures

        br.wait_until(reanchored, f"children changes of the {surface} at another anchor")
        br.pump(0.3)
        assert set(signals.signatures) == {"(siiva{sv})"}, signals.signatures
        assert log.events, "libatspi handed on no children change"
    finally:
        signals.close()
        log.close()


# Rows added to a flow view one at a time are announced one at a time: one "add" for each new row, and
# none for the rows already there (which once made a screen reader's work grow with the square of the
# rows). A removal of a few rows announces each of them.
def test_flow_view_announces_only_the_rows_that_change(probe):
    app, root = probe
    flow = br.find(root, "flowview")
    log = br.EventLog("object:children-changed")

    def changes(detail: str) -> list:
        return [event for event in log.of("flowview", f"object:children-changed:{detail}")]

    try:
        # Until the application knows of the listener it sends no children changes: one row first.
        br.wait_until(lambda: (app.command("flowappend 1"), app.command("flowtrim"), changes("add"))[-1],
                      "a children change from the flow view")
        br.pump(0.3)
        log.clear()
        app.command("flowappend 20")
        br.wait_until(lambda: len(changes("add")) >= 20, "an add for each appended row")
        br.pump(0.3)
        # Each add names an appended row, by its place among the children as the reader finds it (Qt's
        # bridge counts that place from one).
        appended = [i + 1 for i, child in enumerate(children(flow)) if child.get_name().startswith("Added")]
        assert len(appended) == 20
        assert sorted(d1 for _, d1, _, _ in changes("add")) == appended, changes("add")
        app.command("flowtrim")
        br.wait_until(lambda: len(changes("remove")) >= 20, "a remove for each removed row")
        br.pump(0.3)
        assert len(changes("remove")) == 20, changes("remove")
        assert len(changes("add")) == 20, changes("add")
        HEARD["flow view, 20 rows appended and removed"] = f"{len(changes('add'))} add, {len(changes('remove'))} remove"
    finally:
        log.close()
        app.command("flowtrim")


# An open list leaves with Tab for the control after its box, with Shift+Tab for the one before, as in
# Qt's own combo box; the list closes on the way.
LIST_EXITS = [
    # box, key, object name of the control that takes the focus
    ("combo", "Tab", "multicombo"),
    ("combo", "shift+Tab", "comments"),
    ("multicombo", "Tab", "flowview"),
    ("multicombo", "shift+Tab", "combo"),
]


@pytest.mark.parametrize("control,key,lands", LIST_EXITS, ids=[f"{c} {k}" for c, k, _ in LIST_EXITS])
def test_tab_leaves_an_open_list(probe, control: str, key: str, lands: str):
    app, root = probe
    box = br.find(root, control)
    app.command(f"focus {control}")
    br.wait_until(lambda: "focused" in br.states(box), f"focus on {control}")
    log = br.EventLog("object:state-changed:focused")
    try:
        app.command(f"open {control}")
        br.wait_until(lambda: "expanded" in br.states(box), f"{control} open")
        br.wait_until(lambda: any(ident(s) != ident(box) for s in focus_gains(log)), "focus in the list")
        log.clear()
        press_keys(key)
        left = br.wait_until(lambda: next((s for s in focus_gains(log) if f".{lands}" in ident(s)), None),
                             f"{key} to {lands}")
        br.pump(0.3)
        HEARD[f"{key} in the open {control}"] = f"focus on {described(left)} ({ident(left).rsplit('.', 1)[-1]})"
        assert "collapsed" in br.states(box)
        # Nothing took the focus after it: not the list, not the window's first control.
        assert ident(focus_gains(log)[-1]) == ident(left), [ident(s) for s in focus_gains(log)]
    finally:
        log.close()
        app.command(f"close {control}")
        app.command("focus button")


# The list of a combo box takes the focus itself, as in Qt's own combo box: the card around it is heard
# neither as a focus of its own nor as an unnamed pane on the way in, left to right or right to left
# (the application's direction or the window's alone).
@pytest.mark.parametrize("direction", ["ltr", "app", "window"])
def test_open_list_is_the_first_focus(probe, direction: str):
    app, root = probe
    box = br.find(root, "combo")
    app.command(f"direction {direction}")
    app.command("focus combo")
    br.wait_until(lambda: "focused" in br.states(box), "focus on combo")
    log = br.EventLog("object:state-changed:focused")
    try:
        app.command("open combo")
        br.wait_until(lambda: "expanded" in br.states(box), "combo open")
        br.wait_until(lambda: any(ident(s) != ident(box) for s in focus_gains(log)), "focus in the list")
        br.pump(0.3)
        gained = [s for s in focus_gains(log) if ident(s) != ident(box)]
        HEARD[f"combo opened, {direction}"] = " -> ".join(described(s) for s in gained)
        assert gained and all(".ComboBoxPopupListView" in ident(s) for s in gained), [ident(s) for s in gained]
    finally:
        log.close()
        app.command("close combo")
        app.command("direction ltr")
        app.command("focus button")


# A splash holds the keyboard only while it has nothing to let it go to: Tab and Shift+Tab leave it for
# the controls after and before the area it covers.
SPLASH_EXITS = [("Tab", "datagrid"), ("shift+Tab", "sync")]


@pytest.mark.parametrize("key,lands", SPLASH_EXITS, ids=[key for key, _ in SPLASH_EXITS])
def test_tab_leaves_the_splash(probe, key: str, lands: str):
    app, root = probe
    app.command("show splash")
    splash = br.find(root, "splash")
    log = br.EventLog("object:state-changed:focused")
    try:
        app.command("focus splash")
        br.wait_until(lambda: focus_gains(log) and ident(focus_gains(log)[-1]) == ident(splash), "focus on the splash")
        log.clear()
        press_keys(key)
        left = br.wait_until(lambda: focus_gains(log) and focus_gains(log)[-1], f"{key} out of the splash")
        br.pump(0.3)
        HEARD[f"{key} from the splash"] = f"focus on {described(left)} ({ident(left).rsplit('.', 1)[-1]})"
        assert ident(focus_gains(log)[-1]).endswith("." + lands), ident(focus_gains(log)[-1])
        assert "focused" not in br.states(splash)
    finally:
        log.close()
        app.command("hide splash")
        app.command("focus button")


# The menu bar is heard at every step of the keyboard: its item when it takes the focus and when a menu
# gives the focus back, and the menu's first entry as soon as Down opens it.
def test_menu_bar_keyboard_is_heard(probe):
    app, root = probe
    bar = br.find(root, "menubar")
    app.command("focus button")
    log = br.EventLog("focus:", "object:state-changed:focused")

    def heard() -> list[str]:
        return [described(source) for (kind, _, _, _, _), source in zip(log.events, log.sources) if kind == "focus:"]

    try:
        app.command("focus menubar")
        br.wait_until(lambda: heard() and heard()[-1] == "menu item 'File'", "focus on the File item")
        press_keys("Down")
        br.wait_until(lambda: heard()[-1] == "menu item 'New'", "focus on the first entry of the File menu")
        press_keys("Escape")
        br.wait_until(lambda: heard()[-1] == "menu item 'File'", "focus back on the File item")
        HEARD["menu bar by keyboard"] = " -> ".join(heard())
        assert br.hear(bar).name == "Menu bar"
    finally:
        log.close()
        app.command("focus button")


# After the keyboard exit to the flat page, Tab walks the hosted widgets in their order and leaves the
# view after the last; it never comes back round to the first.
def test_tab_walks_the_flat_spatial_page_and_leaves(probe):
    app, root = probe
    log = br.EventLog("object:state-changed:focused")
    try:
        assert app.ask("spatial on") == "on"
        app.command("focus spatial")
        br.pump(0.3)
        walked = []
        for _ in range(4):
            before = len(focus_gains(log))
            press_keys("Tab")
            br.wait_until(lambda: len(focus_gains(log)) > before, "focus moved by Tab")
            walked.append(ident(focus_gains(log)[-1]).rsplit(".", 1)[-1])
            if walked[-1] not in ("spatialplay", "spatialpause"):
                break
        HEARD["Tab through the flat spatial page"] = " -> ".join(walked)
        assert walked[:2] == ["spatialplay", "spatialpause"], walked
        assert walked[2] not in ("spatialplay", "spatialpause", "spatial"), walked
    finally:
        log.close()
        app.ask("spatial on")
        app.command("focus button")


# An arrow key on the colour picker's spectrum moves its marker: the reader hears the spectrum's own value
# change, once, with its new value text leading the description, besides the channel fields whose texts
# the step changed. Its value is its brightness, which Left and Right leave as it is.
@pytest.mark.parametrize("key,heard,brightness", [("Right", "Saturation 51%, brightness 50%", 50),
                                                   ("Left", "Saturation 49%, brightness 50%", 50),
                                                   ("Up", "Saturation 50%, brightness 51%", 51),
                                                   ("Down", "Saturation 50%, brightness 49%", 49)],
                         ids=["Right", "Left", "Up", "Down"])
def test_spectrum_step_is_heard(probe, key: str, heard: str, brightness: int):
    app, root = probe
    app.command("colorwindow show")
    log = br.EventLog("object:")
    try:
        app.command("colorsv 0.5 0.5")
        spectrum = br.find(root, "ColorPicker.Spectrum")
        br.wait_until(lambda: "focused" in br.states(spectrum), "the focus on the spectrum")
        log.clear()
        press_keys(key)
        br.wait_until(lambda: log.of("Spectrum", "object:property-change:accessible-description"),
                      "a description change from the spectrum")
        # The fields' changes come first; a late second value change would come with the description.
        br.pump(0.3)
        kinds = [kind for kind, *_ in log.of("Spectrum")]
        assert kinds.count("object:property-change:accessible-value") == 1, kinds
        after = br.hear(spectrum)
        HEARD[f"spectrum after {key}"] = after.line()
        assert after.description == heard, after.line()
        assert after.value == (brightness, 0, 100), after.line()
    finally:
        log.close()
        app.command("colorwindow hide")


# A step starts from the number the user sees: over 30, typing 42 and pressing Up gives 43, and that is
# the value the reader hears, once.
def test_number_box_steps_from_the_typed_number(probe):
    app, root = probe
    box = br.find(root, "numberbox")
    app.command("numbervalue 30")
    log = br.EventLog("object:property-change:accessible-value")
    try:
        app.command("focus numberbox")
        br.wait_until(lambda: "focused" in br.states(box), "the focus on the number box")
        press_keys("ctrl+a")
        type_text("42")
        br.wait_until(lambda: br.hear(box).text == "42", "the typed number")
        assert br.hear(box).value == (30, 0, 100)
        log.clear()
        press_keys("Up")
        br.wait_until(lambda: br.hear(box).value == (43, 0, 100), "the value stepped from the typed number")
        heard = br.hear(box)
        HEARD["numberbox after typing 42 and Up"] = heard.line()
        assert heard.text == "43", heard.line()
        br.pump(0.3)
        assert len(log.of("numberbox")) == 1, log.of("numberbox")
    finally:
        log.close()
        app.command("numbervalue 30")
        app.command("focus button")
