"""Cost of the Python module: import time beside PySide6.QtWidgets alone, and constructing controls
from Python beside their stock PySide6 counterparts. Reports ratios measured in one run."""
import statistics
import subprocess
import sys
import time

IMPORT_RUNS = 7


def import_time(statement: str) -> float:
    code = f"import time; t = time.perf_counter(); {statement}; print(time.perf_counter() - t)"
    samples = []
    for _ in range(IMPORT_RUNS):
        out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
        samples.append(float(out.stdout.strip()))
    return statistics.median(samples)


def report_target(measure: str, ratio: float, target: float) -> None:
    """The line that `tools/dev bench` gathers into its closing table (lower is better)."""
    print(f"TARGET\t{measure}\t{ratio:.3f}\t{target:.3f}", flush=True)


def main() -> int:
    widgets_only = import_time("import PySide6.QtWidgets")
    with_module = import_time("import PySide6.QtWidgets; import _zuzezuza")
    added = (with_module - widgets_only) / widgets_only
    print(f"import PySide6.QtWidgets        {widgets_only * 1000:8.1f} ms")
    print(f"  ... and then import _zuzezuza {with_module * 1000:8.1f} ms  (adds {added * 100:.1f} %, target < 25 %)")
    report_target("import _zuzezuza after PySide6.QtWidgets vs alone", with_module / widgets_only, 1.25)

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
    del app
    return 0


if __name__ == "__main__":
    sys.exit(main())
