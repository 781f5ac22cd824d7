"""What the first control of a kind costs a process: in a fresh interpreter that has its application, the
library's resources and a plain window already on screen, the processor time of making one control,
showing it and having it paint, either as a top-level window (shown, then grabbed) or as a child of the
shown window (shown, then the event loop run until it has painted). The classes are looked up before
the clock starts: building a class costs once per process whatever comes first, and bench_module.py
measures it.

- The first FontIcon, given a raw code point, beside Qt's own first drawText of the same glyph in the
  icon family into an image: what the library adds to Qt's font work on the first glyph a process draws.
- The first ComboBox and DropDownButton (controls that draw an icon glyph) beside the first LineEdit,
  top-level and as a child; the first AutoSuggestBox beside the first LineEdit, and a second ComboBox
  beside the first, for scale.

Every process measures one kind (two ComboBoxes for the second); the kinds alternate within each round,
so that a change of machine load weighs on all of them alike. Times are medians over the rounds; each
ratio is the median of the ratios within the rounds, whose processes ran close together."""
import os
import statistics
import subprocess
import sys

RUNS = 15
ICON_KEY = "ic_velora_add_16_regular"  # a 16 px key: the FontIcon's default size draws this very glyph

PROGRAM = r"""
import sys, time
from PySide6.QtCore import QEvent, QObject, QRectF, Qt
from PySide6.QtGui import QColor, QFont, QImage, QPainter
from PySide6.QtWidgets import QApplication, QWidget
import _zuzezuza as zz

app = QApplication([])
zz.initializeResources()
window = QWidget()
window.resize(400, 300)
window.show()
for _ in range(5):
    QApplication.processEvents()
glyph = chr(int(sys.argv[1], 16))


class Painted(QObject):
    def __init__(self):
        super().__init__()
        self.paints = 0

    def eventFilter(self, watched, event):
        if event.type() == QEvent.Type.Paint:
            self.paints += 1
        return False


def make(kind, parent):
    cls = getattr(zz.velora, kind)
    control = cls(glyph, parent) if kind == "FontIcon" else cls(parent)
    if kind == "ComboBox":
        control.addItems(["First", "Second"])
    return control


def draw_text():
    start = time.process_time()
    image = QImage(32, 32, QImage.Format.Format_ARGB32_Premultiplied)
    image.fill(Qt.GlobalColor.transparent)
    painter = QPainter(image)
    font = QFont("ZuzezuZa Icons")
    font.setPixelSize(16)
    painter.setFont(font)
    painter.setPen(QColor(Qt.GlobalColor.black))
    painter.drawText(QRectF(0, 0, 32, 32), Qt.AlignmentFlag.AlignCenter, glyph)
    painter.end()
    return time.process_time() - start


def top_level(kind):
    start = time.process_time()
    control = make(kind, None)
    control.show()
    control.grab()
    spent = time.process_time() - start
    control.close()
    return spent


def child(kind):
    start = time.process_time()
    control = make(kind, window)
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


measures = sys.argv[2:]
for measure in measures:
    where, _, kind = measure.partition(":")
    if kind:
        getattr(zz.velora, kind)
times = [draw_text() if m == "drawText" else (top_level if m.startswith("top:") else child)(m.split(":")[1])
         for m in measures]
print(" ".join(f"{t:.6f}" for t in times))
"""


def report_target(measure: str, ratio: float, target: float) -> None:
    """The line that `tools/dev bench` gathers into its closing table (lower is better)."""
    print(f"TARGET\t{measure}\t{ratio:.3f}\t{target:.3f}", flush=True)


def codepoint_of(key: str) -> str:
    """The code point of @p key as hexadecimal digits, looked up in a process of its own."""
    code = f"import _zuzezuza as zz; print(format(ord(zz.iconGlyph({key!r})), 'X'))"
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    return out.stdout.strip()


def run(codepoint: str, *measures: str) -> list[float]:
    out = subprocess.run([sys.executable, "-c", PROGRAM, codepoint, *measures], capture_output=True,
                         text=True, check=True)
    return [float(value) for value in out.stdout.split()]


def main() -> int:
    codepoint = codepoint_of(ICON_KEY)
    single = ["drawText", "top:FontIcon", "top:LineEdit", "top:ComboBox", "top:DropDownButton",
              "child:LineEdit", "child:DropDownButton", "child:AutoSuggestBox"]
    samples: dict[str, list[float]] = {name: [] for name in single + ["child:ComboBox", "second ComboBox"]}
    for _ in range(RUNS):
        for name in single:
            samples[name].append(run(codepoint, name)[0])
        first, second = run(codepoint, "child:ComboBox", "child:ComboBox")
        samples["child:ComboBox"].append(first)
        samples["second ComboBox"].append(second)
    ms = {name: statistics.median(values) * 1000 for name, values in samples.items()}
    load = os.getloadavg()[0]
    print(f"processor time of the first control of a kind shown in a fresh process, median of {RUNS} runs "
          f"(load average {load:.1f} on {os.cpu_count()} processors)")
    print(f"Qt's first drawText of U+{codepoint} in the icon family  {ms['drawText']:8.1f} ms")
    for where in ("top", "child"):
        print(f"{'top-level' if where == 'top' else 'child of a shown window'}:")
        for kind in ("FontIcon", "LineEdit", "ComboBox", "DropDownButton", "AutoSuggestBox"):
            name = f"{where}:{kind}"
            if name in ms:
                extra = f"  (a second one {ms['second ComboBox']:.1f} ms)" if name == "child:ComboBox" else ""
                print(f"  first {kind:<16} {ms[name]:8.1f} ms{extra}")

    def ratio(name: str, baseline: str) -> float:
        return statistics.median(a / b for a, b in zip(samples[name], samples[baseline]))

    report_target("first FontIcon shown vs Qt's first drawText of its glyph",
                  ratio("top:FontIcon", "drawText"), 1.5)
    for where, label in (("top", "top-level"), ("child", "child")):
        for kind in ("ComboBox", "DropDownButton"):
            report_target(f"first {kind} shown vs first LineEdit, {label}",
                          ratio(f"{where}:{kind}", f"{where}:LineEdit"), 2.0)
    report_target("first AutoSuggestBox shown vs first LineEdit, child",
                  ratio("child:AutoSuggestBox", "child:LineEdit"), 3.0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
