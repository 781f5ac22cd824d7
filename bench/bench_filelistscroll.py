"""A FileListView scrolled the way an application scrolls it from Python: an 800 x 600 top-level view over a
QStandardItemModel, the vertical bar moved by its single step or the viewport sent wheel notches, then the
event loop run until the viewport has painted. Beside it a stock QListView with word wrap over the same model,
stepped alike and in turn. Reports the share of the viewport that paint events cover per step (a view that
moves its pixels paints only the uncovered strip) and the time of a step, as ratios to the stock view."""
import statistics
import sys
import time

STEPS = 40
ROUNDS = 5


def report_target(measure: str, ratio: float, target: float) -> None:
    """The line that `tools/dev bench` gathers into its closing table (lower is better)."""
    print(f"TARGET\t{measure}\t{ratio:.3f}\t{target:.3f}", flush=True)


def main() -> int:
    from PySide6.QtCore import QEvent, QObject, QPoint, QPointF, Qt
    from PySide6.QtGui import QStandardItem, QStandardItemModel, QWheelEvent
    from PySide6.QtWidgets import QApplication, QListView

    import _zuzezuza as zz

    app = QApplication.instance() or QApplication([])
    zz.initializeResources()
    FileListView = zz.velora.FileListView

    class PaintCounter(QObject):
        """Pixels of the paint events one widget receives, and how many it received."""

        def __init__(self, widget):
            super().__init__()
            self.widget = widget
            self.pixels = 0
            self.paints = 0
            widget.installEventFilter(self)

        def eventFilter(self, watched, event):
            if event.type() == QEvent.Type.Paint:
                for rect in event.region():
                    self.pixels += rect.width() * rect.height()
                self.paints += 1
            return False

    def make_model(rows: int, wrapping: bool, metadata: bool) -> QStandardItemModel:
        model = QStandardItemModel()
        items = []
        for i in range(rows):
            name = (f"Quarterly report {i} with a long descriptive name that wraps onto a second line.pdf"
                    if wrapping and i % 3 == 0 else f"photo {i}.jpg")
            item = QStandardItem(name)
            if metadata:
                item.setData(f"{i % 977 + 12} KB", FileListView.DataRole.MetadataRole)
                item.setData(1 if i % 50 == 0 else 0, FileListView.DataRole.StatusRole)
                item.setData(0.4, FileListView.DataRole.ProgressRole)
            items.append(item)
        model.invisibleRootItem().appendRows(items)
        return model

    def make_view(library: bool, model, font):
        if library:
            view = FileListView()
        else:
            view = QListView()
            view.setWordWrap(True)
            view.setVerticalScrollMode(QListView.ScrollMode.ScrollPerPixel)
            view.setFont(font)
        view.setModel(model)
        view.resize(800, 600)
        view.show()
        QApplication.processEvents()
        return view

    def settle(counter, before: int) -> None:
        for _ in range(200):
            if counter.paints != before:
                break
            QApplication.processEvents()

    def scroll_step(view, counter, wheel: bool) -> None:
        bar = view.verticalScrollBar()
        viewport = view.viewport()
        if bar.value() + 3 * bar.singleStep() >= bar.maximum():
            # A jump back to the top repaints everything; it is not a step.
            before = counter.paints
            bar.setValue(0)
            settle(counter, before)
            QApplication.processEvents()
        before = counter.paints
        if wheel:
            centre = QPointF(viewport.rect().center())
            event = QWheelEvent(centre, QPointF(viewport.mapToGlobal(centre.toPoint())), QPoint(),
                                QPoint(0, -120), Qt.MouseButton.NoButton, Qt.KeyboardModifier.NoModifier,
                                Qt.ScrollPhase.NoScrollPhase, False)
            QApplication.sendEvent(viewport, event)
        else:
            bar.setValue(bar.value() + bar.singleStep())
        settle(counter, before)

    def measure(view, counter, wheel: bool) -> tuple[float, float, float]:
        """Seconds per step, the share of the viewport painted per step, and the painted pixels over the
        pixels the steps uncovered (the strip a view that moves its pixels must paint), over STEPS steps."""
        viewport = view.viewport()
        area = viewport.width() * viewport.height()
        bar = view.verticalScrollBar()
        pixels = 0
        uncovered = 0
        spent = 0.0
        for _ in range(STEPS):
            counter.pixels = 0
            start = time.perf_counter()
            before = bar.value()
            scroll_step(view, counter, wheel)
            spent += time.perf_counter() - start
            pixels += counter.pixels
            uncovered += min(abs(bar.value() - before), viewport.height()) * viewport.width()
        return spent / STEPS, pixels / STEPS / area, pixels / max(uncovered, 1)

    font = FileListView().font()
    cases = [
        ("2,000 short names, single steps", 2000, False, False, False),
        ("20,000 wrapping names with metadata, single steps", 20000, True, True, False),
        ("20,000 wrapping names with metadata, wheel notches", 20000, True, True, True),
    ]
    print(f"FileListView beside QListView with word wrap, 800 x 600, medians of {ROUNDS} rounds of {STEPS} steps")
    for label, rows, wrapping, metadata, wheel in cases:
        model = make_model(rows, wrapping, metadata)
        views = [make_view(True, model, font), make_view(False, model, font)]
        counters = [PaintCounter(view.viewport()) for view in views]
        # The file list learns the heights of taller rows as they first show: one pass over the list
        # first, so that the steps measure scrolling rather than that learning.
        for view, counter in zip(views, counters):
            measure(view, counter, wheel)
        times = [[], []]
        shares = [[], []]
        strips = [[], []]
        for _ in range(ROUNDS):
            for index in (0, 1):
                spent, share, strip = measure(views[index], counters[index], wheel)
                times[index].append(spent)
                shares[index].append(share)
                strips[index].append(strip)
        ours_share, stock_share = statistics.median(shares[0]), statistics.median(shares[1])
        ours_strip, stock_strip = statistics.median(strips[0]), statistics.median(strips[1])
        ours_time, stock_time = statistics.median(times[0]), statistics.median(times[1])
        print(f"{label}: share of the viewport painted per step FileListView {ours_share:.2f}, QListView "
              f"{stock_share:.2f}; painted over uncovered {ours_strip:.2f} vs {stock_strip:.2f}; "
              f"step {ours_time * 1e3:.2f} ms vs {stock_time * 1e3:.2f} ms")
        # The steps differ in length between the views (their single steps differ), so the painted area is
        # compared with what each step uncovered.
        report_target(f"FileListView {label}: painted / uncovered vs QListView", ours_strip / max(stock_strip, 1e-6),
                      2.0)
        for view in views:
            view.hide()
            view.deleteLater()
        QApplication.processEvents()
    return 0


if __name__ == "__main__":
    sys.exit(main())
