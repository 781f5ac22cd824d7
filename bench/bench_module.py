"""Cost of the Python module: import time beside PySide6.QtWidgets alone, building every class on first use
beside that import, constructing controls from Python beside their stock PySide6 counterparts, the
inspector's report converted into Python beside the native report of the same tree, and commands with
callables on a command bar beside a tool bar. Reports ratios measured in one run; the import ratios are
taken within each fresh interpreter and their medians reported."""
import os
import statistics
import subprocess
import sys
import time

IMPORT_RUNS = 15

# One fresh interpreter times its three steps in turn: importing PySide6.QtWidgets, then the module, then
# building every class. The ratios of one interpreter share its moment of machine load.
IMPORT_STEPS = """
import time
t = time.perf_counter(); import PySide6.QtWidgets; widgets = time.perf_counter() - t
t = time.perf_counter(); import _zuzezuza as zz; module = time.perf_counter() - t
t = time.perf_counter(); [getattr(ns, n) for ns in (zz.velora, zz.velora.windowing) for n in dir(ns)]
classes = time.perf_counter() - t
print(widgets, module, classes)
"""


def import_times() -> tuple[float, float, float, float, float]:
    """Medians over fresh interpreters: seconds of importing PySide6.QtWidgets, of importing the module
    after it and of building every class after that; then the median ratios of one interpreter, of the
    two imports to the first alone and of the building to the first import."""
    widgets, module, classes, with_module, first_use = [], [], [], [], []
    for _ in range(IMPORT_RUNS):
        out = subprocess.run([sys.executable, "-c", IMPORT_STEPS], capture_output=True, text=True, check=True)
        w, m, c = (float(value) for value in out.stdout.split())
        widgets.append(w)
        module.append(m)
        classes.append(c)
        with_module.append((w + m) / w)
        first_use.append(c / w)
    return (statistics.median(widgets), statistics.median(module), statistics.median(classes),
            statistics.median(with_module), statistics.median(first_use))


def report_target(measure: str, ratio: float, target: float) -> None:
    """The line that `tools/dev bench` gathers into its closing table (lower is better)."""
    print(f"TARGET\t{measure}\t{ratio:.3f}\t{target:.3f}", flush=True)


def median_time(function, rounds: int) -> float:
    function()
    samples = []
    for _ in range(rounds):
        start = time.perf_counter()
        function()
        samples.append(time.perf_counter() - start)
    return statistics.median(samples)


def report_tree():
    """2,001 plain widgets; keep in step with bench/bench_diagnostics_report_tree.cpp, which builds it in C++."""
    from PySide6.QtGui import QAction
    from PySide6.QtWidgets import QFormLayout, QLabel, QLineEdit, QPushButton, QToolButton, QVBoxLayout, QWidget

    root = QWidget()
    root.resize(1200, 900)
    root_layout = QVBoxLayout(root)
    shared = QAction("Share", root)
    for form in range(100):
        content = QWidget()
        layout = QFormLayout(content)
        for row in range(9):
            field = QPushButton("Apply") if row % 3 == 0 else QLineEdit()
            layout.addRow(QLabel(f"Field {row} of form {form}"), field)
        tool = QToolButton()
        tool.setDefaultAction(shared)
        layout.addRow(tool)
        root_layout.addWidget(content)
    return root


def native_report_ms(module_file: str) -> float | None:
    """The native report's median from the C++ half, built beside the module (None when it is missing)."""
    build = os.path.dirname(os.path.dirname(os.path.abspath(module_file)))
    program = os.path.join(build, "bench", "bench_diagnostics_report_tree")
    if not os.access(program, os.X_OK):
        return None
    out = subprocess.run([program], capture_output=True, text=True, check=True).stdout
    print(out.splitlines()[0])
    for line in out.splitlines():
        if line.startswith("NATIVE_REPORT_MS\t"):
            return float(line.split("\t")[1])
    return None


def native_report_in_process(zz):
    """A callable that runs the library's own Inspector::report on a widget of this process and drops the
    JSON object, as the C++ half does, with no conversion into Python; None where it cannot be reached.

    The C++ half builds its tree in C++, and its plain Qt widgets are not the tree the Python half
    inspects: widgets made from Python are PySide6's subclasses, whose every metaObject() goes through
    the binding (a wrapper lookup under a lock, then the Python type's meta-object), and the report
    casts widgets and asks Qt's accessibility for names, which casts every sibling of an unnamed field.
    The report is the same; the walk costs more. So both halves run here on one tree."""
    import ctypes
    import platform

    import shiboken6

    # The report returns its QJsonObject through a hidden first argument: the x86-64 System V rule.
    if sys.platform != "linux" or platform.machine() != "x86_64":
        return None
    try:
        library = ctypes.CDLL(zz.__file__)
        report = library["_ZN6velora11diagnostics9Inspector6reportEP7QWidgetRKNS0_16InspectorOptionsE"]
        destroy = ctypes.CDLL("libQt6Core.so.6")["_ZN11QJsonObjectD1Ev"]
    except (OSError, AttributeError):
        return None
    report.restype = None
    report.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
    destroy.restype = None
    destroy.argtypes = [ctypes.c_void_p]

    class Options(ctypes.Structure):
        # velora::diagnostics::InspectorOptions, member for member.
        _fields_ = [("minimumHitWidth", ctypes.c_int), ("minimumHitHeight", ctypes.c_int),
                    ("spacingGrid", ctypes.c_int)] + [(f"check{i}", ctypes.c_bool) for i in range(7)]

    options = Options(24, 24, 4, *([True] * 7))
    result = ctypes.create_string_buffer(64)  # a QJsonObject is one pointer

    def run(widget):
        report(ctypes.addressof(result), shiboken6.getCppPointer(widget)[0], ctypes.addressof(options))
        destroy(ctypes.addressof(result))

    return run


def inspector_conversion(zz, app) -> None:
    from PySide6.QtWidgets import QApplication

    root = report_tree()
    root.show()
    QApplication.processEvents()
    native = native_report_in_process(zz)
    if native is None:
        print("inspectWidgetForBinding: the native report cannot be called in this process here; skipped")
        return
    # For scale only: the report of a tree built alike in C++, of plain Qt widgets, in its own process.
    native_report_ms(zz.__file__)
    # The halves alternate, five rounds, and the median round's ratio counts: a busy moment then slows
    # one round of both rather than one half alone.
    rounds = []
    for _ in range(5):
        python_ms = 1000 * median_time(
            lambda: zz.inspectWidgetForBinding(root, 24, 24, 4, True, True, True, True, True, True, True), 9)
        native_ms = 1000 * median_time(lambda: native(root), 9)
        rounds.append((python_ms / native_ms, python_ms, native_ms))
    ratio, python_ms, native_ms = sorted(rounds)[len(rounds) // 2]
    print(f"inspectWidgetForBinding of 2,001 widgets {python_ms:8.2f} ms vs native report of the same tree "
          f"{native_ms:8.2f} ms  ratio {ratio:.2f}  (target <= 1.5)")
    report_target("inspectWidgetForBinding into Python vs native report", ratio, 1.5)
    root.deleteLater()


def command_bar_callables(zz) -> None:
    from PySide6.QtWidgets import QToolBar

    def library():
        bar = zz.velora.CommandBar()
        for i in range(500):
            bar.addAction(f"Command {i}", lambda: None)
        bar.deleteLater()

    def stock():
        bar = QToolBar()
        for i in range(500):
            bar.addAction(f"Command {i}", lambda: None)
        bar.deleteLater()

    library_times, stock_times = [], []
    for _ in range(5):  # alternating rounds
        stock_times.append(median_time(stock, 1))
        library_times.append(median_time(library, 1))
    ratio = statistics.median(library_times) / statistics.median(stock_times)
    print(f"500 x CommandBar.addAction(text, callable) {statistics.median(library_times) * 1000:8.1f} ms vs "
          f"QToolBar {statistics.median(stock_times) * 1000:8.1f} ms  ratio {ratio:.2f}  (target <= 2)")
    report_target("500 x CommandBar.addAction(text, callable) vs QToolBar", ratio, 2.0)


def main() -> int:
    # Importing builds no class; the first look into velora builds all 109 (and both namespaces).
    widgets_only, module_only, classes, with_module, first_use = import_times()
    print(f"import PySide6.QtWidgets        {widgets_only * 1000:8.1f} ms")
    print(f"  ... and then import _zuzezuza {module_only * 1000:8.1f} ms  (adds {(with_module - 1) * 100:.1f} %, "
          f"target < 25 %)")
    report_target("import _zuzezuza after PySide6.QtWidgets vs alone", with_module, 1.25)
    print(f"  ... building all 109 classes on first use {classes * 1000:8.1f} ms  "
          f"({first_use * 100:.1f} % of that import, target < 50 %)")
    report_target("building every class on first use vs import PySide6.QtWidgets", first_use, 0.5)

    from PySide6.QtWidgets import QApplication, QPushButton, QWidget
    import _zuzezuza as zz

    app = QApplication.instance() or QApplication([])
    zz.initializeResources()
    pairs = [("FontIcon", QWidget)]
    if hasattr(zz.velora, "Button"):
        pairs.insert(0, ("Button", QPushButton))
    for name, stock in pairs:
        library = getattr(zz.velora, name)
        for _ in range(2):  # the first round warms up type creation
            parent = QWidget()
            start = time.perf_counter()
            for _ in range(1000):
                stock(parent)
            stock_time = time.perf_counter() - start
            parent = QWidget()
            start = time.perf_counter()
            for _ in range(1000):
                library(parent)
            library_time = time.perf_counter() - start
        ratio = library_time / stock_time
        print(f"1,000 x {name:<10} {library_time * 1000:8.1f} ms vs {stock.__name__} {stock_time * 1000:8.1f} ms"
              f"  ratio {ratio:.2f}" + ("  (target <= 2)" if name == "Button" else ""))
        # Only the button, the building block of most controls, has a target; the others are for scale.
        if name == "Button":
            report_target("1,000 x Button from Python vs QPushButton", ratio, 2.0)
    inspector_conversion(zz, app)
    command_bar_callables(zz)
    del app
    return 0


if __name__ == "__main__":
    sys.exit(main())
