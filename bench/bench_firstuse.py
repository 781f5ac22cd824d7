"""What the first control of a kind costs a process: in a fresh interpreter that has its application and a
plain window already on screen, the processor time of making one control, showing it and running the event
loop until it has painted. The first ComboBox and the first AutoSuggestBox are measured beside the first
LineEdit (the cost an application pays once for its first page), and a second ComboBox beside the first
for scale. Runs alternate between the kinds; figures are medians."""
import statistics
import subprocess
import sys

RUNS = 7

PROGRAM = r"""
import sys, time
from PySide6.QtCore import QEvent, QObject
from PySide6.QtWidgets import QApplication, QWidget
import _zuzezuza as zz

app = QApplication([])
zz.initializeResources()
window = QWidget()
window.resize(400, 300)
window.show()
for _ in range(5):
    QApplication.processEvents()


class Painted(QObject):
    def __init__(self):
        super().__init__()
        self.paints = 0

    def eventFilter(self, watched, event):
        if event.type() == QEvent.Type.Paint:
            self.paints += 1
        return False


def first_show(kind):
    start = time.process_time()
    control = getattr(zz.velora, kind)(window)
    painted = Painted()
    control.installEventFilter(painted)
    control.move(10, 10)
    control.show()
    for _ in range(200):
        if painted.paints:
            break
        QApplication.processEvents()
    spent = time.process_time() - start
    control.removeEventFilter(painted)
    return spent


times = [first_show(kind) for kind in sys.argv[1:]]
print(" ".join(f"{t:.6f}" for t in times))
"""


def report_target(measure: str, ratio: float, target: float) -> None:
    """The line that `tools/dev bench` gathers into its closing table (lower is better)."""
    print(f"TARGET\t{measure}\t{ratio:.3f}\t{target:.3f}", flush=True)


def run(*kinds: str) -> list[float]:
    out = subprocess.run([sys.executable, "-c", PROGRAM, *kinds], capture_output=True, text=True, check=True)
    return [float(value) for value in out.stdout.split()]


def main() -> int:
    samples: dict[str, list[float]] = {"LineEdit": [], "ComboBox": [], "AutoSuggestBox": [], "second": []}
    for _ in range(RUNS):
        samples["LineEdit"].append(run("LineEdit")[0])
        first, second = run("ComboBox", "ComboBox")
        samples["ComboBox"].append(first)
        samples["second"].append(second)
        samples["AutoSuggestBox"].append(run("AutoSuggestBox")[0])
    ms = {kind: statistics.median(values) * 1000 for kind, values in samples.items()}
    print(f"processor time of the first control of a kind shown in a fresh process, median of {RUNS} runs")
    print(f"first LineEdit        {ms['LineEdit']:8.1f} ms")
    print(f"first ComboBox        {ms['ComboBox']:8.1f} ms  (a second one {ms['second']:.1f} ms)")
    print(f"first AutoSuggestBox  {ms['AutoSuggestBox']:8.1f} ms")
    report_target("first ComboBox shown vs first LineEdit", ms["ComboBox"] / ms["LineEdit"], 3.0)
    report_target("first AutoSuggestBox shown vs first LineEdit", ms["AutoSuggestBox"] / ms["LineEdit"], 3.0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
