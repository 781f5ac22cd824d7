"""The application that the bus test reads: one window with every control of the library, built as an
application would build it, on the xcb platform with accessibility on.

It takes one command per line on standard input and answers each with one line on standard output,
"ok <command>" (followed by the answer of a question such as clicks) or "error <text>", after the event
loop has handled what the command set off:

    show <surface>    opens a transient surface (tooltip, popup, flyout, teachingtip, coachmark,
                      dialog, contentdialog, drawer)
    showat <surface> <anchor>  opens the flyout or teaching tip at the named control instead
    hide <surface>    closes it again
    focus <name>      activates the window and gives the keyboard focus to the named control (or
                      surface)
    mode <mode>       sets the password box's reveal mode (Peek, Hidden, Visible)
    peek <on|off>     presses or releases the password box's reveal button
    clear <name>      empties a text field
    current <r> <c>   makes cell (r, c) the data grid's current cell, as a key press or click does
    gridreset         puts the data grid back: scrolled to the top, no current cell, cell (1, 1) selected
    open <name>       opens the list of a combo box (combo, multicombo)
    close <name>      closes it again
    openpicker <name> opens the wheel flyout of a date or time picker (datepicker, timepicker)
    closepicker <name>  closes it again
    setpassword [t]   sets the password box's password (empty without t)
    settext <name> [t]  sets the text of a line edit or text edit to the words t (empty without)
    clicks <name>     answers how often the named button was clicked since the start
    flowcurrent <r>   makes row r the flow view's current item, as an arrow key does
    flowreset         clears the flow view's selection and current item
    flowappend <n>    appends n rows to the flow view, one at a time
    flowtrim          removes every flow view row after the first six at once
    chartpoint <name> <s> <r>  makes point (s, r) the chart's current point
    chartvalue <name> answers the chart's current series, row and value text
    pickerdate [y m d]  selects a date in the date picker (none without y m d)
    pickertime <h> <m>  selects a time in the time picker
    calendardate <name> [y m d]  sets the date of a calendar date picker (none without y m d)
    numbervalue <v>   sets the number box's value
    valuetext <name>  answers the control's value text as its accessible interface gives it in process
    combocurrent <i>  makes item i the combo box's current item
    spatial <on|off>  switches the spatial view's presentation; answers the presentation it now has
    direction <d>     lays the application (app) or the window alone (window) out right to left, or
                      both left to right again (ltr)
    quit
"""
from __future__ import annotations

import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "xcb")
os.environ.setdefault("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1")

from PySide6.QtCore import QItemSelectionModel, QSize, QSocketNotifier, QTimer, QUrl  # noqa: E402
from PySide6.QtCore import QDate, QLocale, Qt, QTime  # noqa: E402
from PySide6.QtCore import QPointF  # noqa: E402
from PySide6.QtGui import QStandardItem, QStandardItemModel  # noqa: E402
from PySide6.QtGui import QAccessible, QAction, QColor  # noqa: E402
from PySide6.QtWidgets import QApplication, QHBoxLayout, QMenu, QVBoxLayout, QWidget  # noqa: E402

import _zuzezuza as zz  # noqa: E402

APP_NAME = "zuzezuza-atspi-probe"


class Probe(QWidget):
    def __init__(self) -> None:
        super().__init__()
        v = zz.velora
        B = v.Button
        self.setWindowTitle("Accessibility probe")
        self.resize(1100, 800)
        self.controls: dict[str, QWidget] = {}
        layout = QVBoxLayout(self)

        def add(name: str, widget: QWidget, row: QHBoxLayout) -> QWidget:
            widget.setObjectName(name)
            self.controls[name] = widget
            row.addWidget(widget)
            return widget

        def menu_with(*entries: str) -> QMenu:
            menu = QMenu(self)
            for entry in entries:
                menu.addAction(entry)
            return menu

        buttons = QHBoxLayout()
        layout.addLayout(buttons)
        save = add("button", B("Save"), buttons)
        # Clicks on the button behind a modal surface are counted: none may reach it while it is covered.
        self.clicks: dict[str, int] = {"button": 0}
        save.clicked.connect(lambda: self.clicks.update(button=self.clicks["button"] + 1))
        add("compound", v.CompoundButton("Back up now", "Copies new and changed files"), buttons)
        add("toggle", v.ToggleButton("Bold"), buttons)
        add("repeat", v.RepeatButton("Next page"), buttons)
        add("hyperlink", v.HyperlinkButton("Read the documentation", QUrl("https://example.org/docs")), buttons)
        add("dropdown", v.DropDownButton("Send"), buttons).setMenu(menu_with("Send now", "Send later"))
        add("split", v.SplitButton("Paste"), buttons).setMenu(menu_with("Keep formatting", "Text only"))
        add("togglesplit", v.ToggleSplitButton("Bullets"), buttons).setMenu(menu_with("Disc", "Square"))
        buttons.addStretch(1)

        toggles = QHBoxLayout()
        layout.addLayout(toggles)
        add("checkbox", v.CheckBox("Remember me", checked=True), toggles)
        add("radio", v.RadioButton("Large", checked=True), toggles)
        add("toggleswitch", v.ToggleSwitch(onContent="On", offContent="Off", accessibleName="Wi-Fi"), toggles)
        add("slider", v.Slider(minimum=0, maximum=100, value=40, accessibleName="Volume"), toggles)
        add("rating", v.RatingControl(value=3, caption="3 of 5", accessibleName="Rating of the report"), toggles)
        add("fonticon", v.FontIcon("ic_velora_save_20_regular", iconSize=20, accessibleName="Saved"), toggles)
        toggles.addStretch(1)

        fields = QHBoxLayout()
        layout.addLayout(fields)
        caption = add("label", v.Label("File name:"), fields)
        line_edit = add("lineedit", v.LineEdit(text="report.txt", placeholderText="A file name"), fields)
        caption.setBuddy(line_edit)
        add("password", v.PasswordBox(header="Password", minimumWidth=220), fields)
        add("autosuggest", v.AutoSuggestBox(header="City", suggestions=["Amsterdam", "Athens"], minimumWidth=220),
            fields)
        fields.addStretch(1)

        # Multi-line text, choosers and a flow of items, each reached through the object it focuses.
        readers = QHBoxLayout()
        layout.addLayout(readers)
        notes = add("notes", v.TextEdit(minimumWidth=160), readers)
        notes.setAccessibleName("Notes")
        notes.setAccessibleDescription("Kept with the report")
        comments = v.Field(labelText="Comments", helperText="Seen by reviewers")
        comments.setObjectName("commentsfield")
        comments_edit = v.TextEdit(minimumWidth=160)
        comments_edit.setObjectName("comments")
        comments._setEditorWithOwnership(comments_edit, v.WidgetOwnership.Owned)
        self.controls["comments"] = comments_edit
        self.comments_field = comments
        readers.addWidget(comments)
        combo = add("combo", v.ComboBox(accessibleName="Size"), readers)
        combo.addItems(["Small", "Medium", "Large"])
        fruits = QStandardItemModel(self)
        for text in ("Apple", "Banana", "Cherry"):
            fruits.appendRow(QStandardItem(text))
        # Named by its placeholder; its choice is what it describes.
        multi = add("multicombo", v.MultiSelectComboBox(placeholderText="Fruit"), readers)
        multi.setModel(fruits)
        multi.setSelectedRows([1])
        multi.setFixedWidth(180)
        colours = QStandardItemModel(self)
        for text in ("Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"):
            colours.appendRow(QStandardItem(text))
        flow = add("flowview", v.FlowView(headerText="Colours", defaultItemSize=QSize(72, 32)), readers)
        flow.setModel(colours)
        flow.setFixedSize(260, 140)
        self.fruits, self.colours = fruits, colours
        readers.addStretch(1)

        menus = QHBoxLayout()
        layout.addLayout(menus)
        bar = add("menubar", v.VeloraMenuBar(), menus)
        file_menu = v.VeloraMenu("&File", bar)
        file_menu.setObjectName("menu")
        new_item = v.VeloraMenuItem("New", file_menu)
        new_item.setObjectName("menuitem")
        file_menu.addAction(new_item)
        file_menu.addAction("Open")
        bar.addMenu(file_menu)
        self.controls["menu"] = file_menu
        # A command bar after the menu bar in the Tab order, with two commands of its own.
        commands = add("commandbar", v.CommandBar(accessibleName="Commands"), menus)
        for text in ("Cut", "Paste"):
            commands.addPrimaryAction(QAction(text, commands))
        commands.setFixedWidth(360)
        menus.addStretch(1)

        anchors = QHBoxLayout()
        layout.addLayout(anchors)
        share = add("share", B("Share"), anchors)
        export = add("export", B("Export"), anchors)
        sync = add("sync", B("Sync now"), anchors)
        # A small loading area of its own, so that its splash covers nothing the other rows use.
        loading = add("splashpanel", QWidget(), anchors)
        loading.setFixedSize(160, 100)
        anchors.addStretch(1)

        tables = QHBoxLayout()
        layout.addLayout(tables)
        files = QStandardItemModel(40, 3, self)
        files.setHorizontalHeaderLabels(["Name", "Size", "Kind"])
        for row in range(40):
            for column, text in enumerate((f"report-{row}.txt", f"{row + 1} KB", "Text")):
                files.setItem(row, column, QStandardItem(text))
        grid = add("datagrid", v.DataGrid(accessibleName="Files"), tables)
        grid.setModel(files)
        grid.setFixedSize(420, 36 + 5 * 36)
        grid.selectionModel().select(files.index(1, 1), QItemSelectionModel.SelectionFlag.Select)
        self.files = files
        # Item views named by the header they show; out of the Tab order, which the grid's exits follow.
        headed = (("listview", v.ListView, "Recent files"), ("gridview", v.GridView, "Photos"),
                  ("treeview", v.TreeView, "Folders"))
        for name, kind, header in headed:
            entries = QStandardItemModel(self)
            for text in ("Alpha", "Beta"):
                entries.appendRow(QStandardItem(text))
            view = add(name, kind(headerText=header), tables)
            view.setModel(entries)
            view.setFixedSize(160, 140)
            view.setFocusPolicy(Qt.FocusPolicy.NoFocus)
        tables.addStretch(1)

        # An expander, collapsed, with a button in its content; and a modal drawer over the window.
        panels = QHBoxLayout()
        layout.addLayout(panels)
        expander = add("expander", v.Expander(headerText="Advanced options", animationEnabled=False), panels)
        expander_body = QWidget()
        QVBoxLayout(expander_body).addWidget(B("Use a proxy", objectName="expandercontent"))
        expander._setContentWidgetWithOwnership(expander_body, v.WidgetOwnership.Owned)
        expander.setFixedWidth(320)
        # March 2024 with Monday first and the 14th selected; and a date button showing that day.
        calendar = add("calendar", v.CalendarView(locale=QLocale(QLocale.Language.English,
                                                                 QLocale.Country.UnitedStates)), panels)
        calendar.setFirstDayOfWeek(Qt.DayOfWeek.Monday)
        calendar.setVisibleMonth(QDate(2024, 3, 1))
        calendar.setSelectedDate(QDate(2024, 3, 14))
        add("calendarpicker", v.CalendarDatePicker(displayFormat="yyyy-MM-dd", date=QDate(2024, 3, 14)), panels)
        panels.addStretch(1)

        # A number box holding 30 of 0..100, and a date button in a form row, named by the row's caption.
        entries = QHBoxLayout()
        layout.addLayout(entries)
        number = add("numberbox", v.NumberBox(header="Copies"), entries)
        number.setRange(0, 100)
        number.setValue(30)
        departure = v.Field(labelText="Departure")
        departure.setObjectName("departurefield")
        departure_picker = v.CalendarDatePicker(displayFormat="yyyy-MM-dd", date=QDate(2024, 3, 14))
        departure_picker.setObjectName("departure")
        departure._setEditorWithOwnership(departure_picker, v.WidgetOwnership.Owned)
        self.controls["departure"] = departure_picker
        entries.addWidget(departure)
        entries.addStretch(1)

        # A stepper of three steps, the first completed and the second current.
        steps = QHBoxLayout()
        layout.addLayout(steps)
        stepper = add("stepper", v.Stepper(accessibleName="Checkout", animationEnabled=False), steps)
        for text in ("Account", "Payment", "Review"):
            stepper.addItem(text)
        stepper.setItemState(0, v.Stepper.State.Completed)
        stepper.setCurrentIndex(1)
        stepper.setFixedSize(420, 104)
        # A tab view whose last tab is disabled, so that Ctrl+9 picks the third.
        tabs = add("tabview", v.TabView(), steps)
        for text in ("Report", "Inbox", "Budget"):
            tabs.addTab(text)
        tabs.addTab(v.TabViewItem("Archive", "", True, False))
        tabs.setSelectedIndex(0)
        tabs.setFixedSize(600, 40)
        steps.addStretch(1)
        # A selector bar of three segments, the second selected and the third disabled.
        selectors = QHBoxLayout()
        layout.addLayout(selectors)
        selector = add("selectorbar", v.SelectorBar(accessibleName="Period"), selectors)
        for text in ("Day", "Week", "Month"):
            selector.addItem(text)
        selector.setItemEnabled(2, False)
        selector.setSelectedIndex(1)
        selector.setFixedSize(360, 44)
        selectors.addStretch(1)

        # A pivot of three headers, the second selected and the third disabled.
        pivots = QHBoxLayout()
        layout.addLayout(pivots)
        pivot = add("pivot", v.Pivot(accessibleName="Mailbox"), pivots)
        for header, enabled in (("Inbox", True), ("Sent", True), ("Drafts", False)):
            pivot.addItem(v.PivotItem(header, "", enabled))
        pivot.setSelectedIndex(1)
        pivot.setFixedWidth(420)
        pivots.addStretch(1)
        # Date and time pickers, each opening its wheel flyout on command.
        pickers = QHBoxLayout()
        layout.addLayout(pickers)
        add("datepicker", v.DatePicker(selectedDate=QDate(2026, 3, 14)), pickers)
        add("timepicker", v.TimePicker(selectedTime=QTime(9, 45), minuteIncrement=15), pickers)
        trail = add("breadcrumb", v.Breadcrumb(), pickers)
        for text in ("Home", "Documents", "Reports"):
            trail.appendItem(text)
        trail.setFixedWidth(260)
        # A chart, one object named by its title; the model is its child, as views never own models.
        chart = add("chart", v.Sparkline(title="Weekly sales"), pickers)
        sales = v.ChartModel(chart)
        sales.setPoints([QPointF(day, value) for day, value in enumerate((3, 5, 4, 8, 6, 9, 7))])
        chart.addSeries(sales)
        pickers.addStretch(1)
        # A line chart of two series, whose current point the reader steps with the page actions.
        charts = QHBoxLayout()
        layout.addLayout(charts)
        revenue = add("linechart", v.LineChart(title="Monthly revenue"), charts)
        revenue.setFixedSize(480, 260)
        for name, values in (("North", range(12)), ("South", range(12, 24))):
            model = v.ChartModel(revenue)
            model.setName(name)
            model.setPoints([QPointF(month, value) for month, value in enumerate(values)],
                            ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"])
            revenue.addSeries(model)
        # A navigation view with a pane entry and a page, and a spatial view hosting two buttons.
        navigation = add("navview", v.NavigationView(displayMode=v.NavigationView.DisplayMode.Left), charts)
        navigation.setAnimationEnabled(False)
        navigation._setMainChromeWidgetWithOwnership(B("Inbox", objectName="navpane"), v.WidgetOwnership.Owned)
        navigation.contentHost()._insertPageWithOwnership(0, B("Reply", objectName="navpage"),
                                                          v.WidgetOwnership.Owned)
        navigation.contentHost().setCurrentIndex(0, 0, False)
        navigation.setFixedSize(420, 260)
        spatial = add("spatial", v.SpatialView(), charts)
        for name in ("Play", "Pause"):
            spatial._addWidgetWithOwnership(B(name, objectName=f"spatial{name.lower()}"), v.WidgetOwnership.Owned)
        spatial.setFixedSize(320, 260)
        charts.addStretch(1)
        layout.addStretch(1)

        # Surfaces, opened on command. Each is built the way the gallery builds it.
        self.surfaces: dict[str, object] = {}
        tip = v.ToolTip.attach(self.controls["button"], "Saves the report")
        tip.setAnimationEnabled(False)
        self.surfaces["tooltip"] = tip

        popup = v.Popup(self, animationEnabled=False)
        popup.setObjectName("popup")
        popup.resize(200, 120)
        self.surfaces["popup"] = popup

        flyout = v.Flyout(share, placement=v.Flyout.Placement.Bottom, animationEnabled=False)
        flyout.setObjectName("flyout")
        inner = QVBoxLayout(flyout)
        inner.addWidget(v.Label("Anyone with the link can view the report."))
        self.surfaces["flyout"] = flyout

        teaching = v.TeachingTip(sync, animationEnabled=False)
        teaching.setObjectName("teachingtip")
        teaching_body = QVBoxLayout(teaching.contentHost())
        teaching_body.addWidget(v.Label("Changes stay on this device until you sync them."))
        self.surfaces["teachingtip"] = teaching

        mark = v.CoachMark(export)
        mark.setObjectName("coachmark")
        mark._setTarget(export)
        mark_body = QVBoxLayout(mark.contentHost())
        mark_body.addWidget(v.Label("Save the report as a PDF."))
        self.surfaces["coachmark"] = mark

        splash = v.SplashScreen(loading, presentation=v.SplashScreen.Presentation.Simple, text="Loading")
        splash.setObjectName("splash")
        splash.hide()
        self.surfaces["splash"] = splash

        drawer = v.DrawerView(self, animationEnabled=False, accessibleName="Navigation")
        drawer.setObjectName("drawer")
        drawer_body = QWidget()
        drawer_layout = QVBoxLayout(drawer_body)
        drawer_layout.addWidget(B("Home", objectName="drawerhome"))
        drawer_layout.addWidget(B("Settings", objectName="drawersettings"))
        drawer._setContentWidgetWithOwnership(drawer_body, v.WidgetOwnership.Owned)
        self.surfaces["drawer"] = drawer

        # Dialogs are made when they are needed, as applications do.
        self.factories = {"dialog": self.make_dialog, "contentdialog": self.make_content_dialog}
        # The colour picker is tall: it has a window of its own, made when a test first needs it.
        self.color_window: QWidget | None = None

    def make_dialog(self):
        dialog = zz.velora.Dialog(self, animationEnabled=False)
        dialog.setObjectName("dialog")
        body = QVBoxLayout(dialog)
        body.addWidget(zz.velora.Label("Rename file"))
        return dialog

    def make_content_dialog(self):
        dialog = zz.velora.ContentDialog(self, title="Delete the report?", primaryButtonText="Delete",
                                         closeButtonText="Cancel", animationEnabled=False)
        dialog.setObjectName("contentdialog")
        return dialog

    def show_color_window(self) -> None:
        if self.color_window is None:
            self.color_window = QWidget()
            self.color_window.setObjectName("colorwindow")
            self.color_window.setWindowTitle("Colour")
            picker = zz.velora.ColorPicker(self.color_window, alphaEnabled=True)
            picker.setObjectName("colorpicker")
            picker.setColor(QColor(0, 120, 215, 200))
            QVBoxLayout(self.color_window).addWidget(picker)
            self.controls["colorpicker"] = picker
            self.controls["spectrum"] = picker.findChild(QWidget, "ColorPicker.Spectrum")
        self.color_window.show()
        self.color_window.activateWindow()
        self.color_window.raise_()
        self.controls["spectrum"].setFocus()

    # --- commands --------------------------------------------------------------------------------

    def show_surface(self, name: str, anchor: str | None = None) -> None:
        if name in self.factories and name not in self.surfaces:
            self.surfaces[name] = self.factories[name]()
        surface = self.surfaces[name]
        if name in ("tooltip", "splash"):
            surface.show()
        elif name in ("flyout", "teachingtip"):
            anchor = anchor or {"flyout": "share", "teachingtip": "sync"}[name]
            surface._showAt(self.controls[anchor])
        elif name == "coachmark":
            motion = zz.currentMotionMode()
            zz.setMotionMode(zz.velora.MotionMode.Disabled)
            surface.open()
            zz.setMotionMode(motion)
        else:
            surface.open()

    def hide_surface(self, name: str) -> None:
        surface = self.surfaces[name]
        if name in ("tooltip", "splash"):
            surface.hide()
        elif name in ("dialog", "contentdialog"):
            surface.done(0)
        else:
            surface.close()

    def run(self, line: str) -> str | None:
        words = line.split()
        verb, args = words[0], words[1:]
        if verb == "show":
            self.show_surface(args[0])
        elif verb == "showat":
            self.show_surface(args[0], args[1])
        elif verb == "hide":
            self.hide_surface(args[0])
        elif verb == "focus":
            self.activateWindow()
            self.raise_()
            (self.controls.get(args[0]) or self.surfaces[args[0]]).setFocus()
        elif verb == "mode":
            box = self.controls["password"]
            box.setPasswordRevealMode(getattr(zz.velora.PasswordBox.PasswordRevealMode, args[0]))
        elif verb == "peek":
            button = self.controls["password"].findChild(QWidget, "PasswordBoxRevealButton")
            (button.pressed if args[0] == "on" else button.released).emit()
        elif verb == "clear":
            self.controls[args[0]].clear()
        elif verb == "current":
            self.controls["datagrid"].setCurrentIndex(self.files.index(int(args[0]), int(args[1])))
        elif verb == "gridreset":
            grid = self.controls["datagrid"]
            grid.scrollToTop()
            grid.selectionModel().clearCurrentIndex()
            grid.selectionModel().select(self.files.index(1, 1),
                                         QItemSelectionModel.SelectionFlag.ClearAndSelect)
        elif verb == "open":
            box = self.controls[args[0]]
            box.open() if args[0] == "multicombo" else box.showPopup()
        elif verb == "close":
            box = self.controls[args[0]]
            box.setIsOpen(False) if args[0] == "multicombo" else box.hidePopup()
        elif verb == "openpicker":
            self.controls[args[0]].openPicker()
        elif verb == "closepicker":
            self.controls[args[0]].closePicker()
        elif verb == "setpassword":
            self.controls["password"].setPassword(args[0] if args else "")
        elif verb == "settext":
            control = self.controls[args[0]]
            text = " ".join(args[1:])
            control.setPlainText(text) if isinstance(control, zz.velora.TextEdit) else control.setText(text)
        elif verb == "fieldstate":
            # The comments row's state: "required", "message <text>" or "clear".
            field = self.comments_field
            if args[0] == "required":
                field.setRequired(True)
            elif args[0] == "message":
                field.setValidationMessage(" ".join(args[1:]))
            else:
                field.setRequired(False)
                field.setValidationMessage("")
        elif verb == "clicks":
            return str(self.clicks[args[0]])
        elif verb == "flowcurrent":
            self.controls["flowview"].setCurrentIndex(self.colours.index(int(args[0]), 0))
        elif verb == "flowreset":
            flow = self.controls["flowview"]
            flow.selectionModel().clear()
        elif verb == "flowappend":
            for i in range(int(args[0])):
                self.colours.appendRow(QStandardItem(f"Added {i}"))
        elif verb == "flowtrim":
            self.colours.removeRows(6, self.colours.rowCount() - 6)
        elif verb == "chartpoint":
            self.controls[args[0]].setCurrentPoint(int(args[1]), int(args[2]))
        elif verb == "pickerdate":
            picker = self.controls["datepicker"]
            picker.setSelectedDate(QDate(*map(int, args))) if args else picker.clearSelectedDate()
        elif verb == "calendardate":
            picker = self.controls[args[0]]
            picker.setDate(QDate(*map(int, args[1:]))) if args[1:] else picker.clearDate()
        elif verb == "numbervalue":
            self.controls["numberbox"].setValue(float(args[0]))
        elif verb == "pickertime":
            self.controls["timepicker"].setSelectedTime(QTime(*map(int, args)))
        elif verb == "valuetext":
            # What the control's accessible interface answers as its value in process.
            return QAccessible.queryAccessibleInterface(self.controls[args[0]]).text(QAccessible.Text.Value)
        elif verb == "combocurrent":
            self.controls["combo"].setCurrentIndex(int(args[0]))
        elif verb == "spatial":
            self.controls["spatial"].setSpatialEnabled(args[0] == "on")
            return "on" if self.controls["spatial"].isSpatialEnabled() else "off"
        elif verb == "chartvalue":
            # What the chart's accessible interface answers as its value (Qt's bus bridge carries value
            # texts only for numeric values).
            chart = self.controls[args[0]]
            value = QAccessible.queryAccessibleInterface(chart).text(QAccessible.Text.Value)
            return f"{chart.currentSeries()},{chart.currentRow()} {value}"
        elif verb == "colorwindow":
            if args[0] == "show":
                self.show_color_window()
            elif self.color_window is not None:
                self.color_window.hide()
                self.activateWindow()
        elif verb == "colorsv":
            self.controls["colorpicker"].setSVFromSpectrum(float(args[0]), float(args[1]))
        elif verb == "direction":
            QApplication.setLayoutDirection(
                Qt.LayoutDirection.RightToLeft if args[0] == "app" else Qt.LayoutDirection.LeftToRight)
            if args[0] == "window":
                self.setLayoutDirection(Qt.LayoutDirection.RightToLeft)
            else:
                self.unsetLayoutDirection()
        elif verb == "quit":
            QApplication.quit()
        else:
            raise ValueError(f"unknown command {verb}")
        return None


def main() -> int:
    zz.prepareHighDpiApplication()
    app = QApplication(sys.argv)
    app.setApplicationName(APP_NAME)
    zz.initializeResources()
    probe = Probe()
    probe.show()

    notifier = QSocketNotifier(sys.stdin.fileno(), QSocketNotifier.Type.Read)

    def answer(text: str) -> None:
        sys.stdout.write(text + "\n")
        sys.stdout.flush()

    def on_input() -> None:
        line = sys.stdin.readline()
        if not line:
            QApplication.quit()
            return
        line = line.strip()
        if not line:
            return
        try:
            result = probe.run(line)
        except Exception as error:  # noqa: BLE001 (reported to the reader, which fails the test)
            answer(f"error {line}: {error!r}")
            return
        reply = f"ok {line}" if result is None else f"ok {line} {result}"
        # Answered once the events the command raised have been handled and sent.
        QTimer.singleShot(0, lambda: answer(reply))

    notifier.activated.connect(on_input)
    QTimer.singleShot(0, lambda: answer("ready"))
    return app.exec()


if __name__ == "__main__":
    sys.exit(main())
