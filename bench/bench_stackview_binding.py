"""A stack view's push and pop from Python on a deep stack, beside a QStackedWidget driven from Python in
the same process: what the binding adds to the native steps (bench_stackview.cpp measures those).

Both stacks hold 5,000 plain pages. A push is the view's _pushItemWithOwnership(page, Owned) beside the
stacked widget's addWidget and setCurrentWidget; a pop is the view's pop() beside removeWidget,
setCurrentIndex of the new top and deleteLater of the page. Deferred deletes are flushed inside the timed
pop on both sides. The sides alternate, seven rounds of a hundred pairs; the median round's ratio counts."""
import statistics
import sys
import time

DEPTH = 5000
PAIRS = 100
ROUNDS = 7


def report_target(measure: str, ratio: float, target: float) -> None:
    """The line that `tools/dev bench` gathers into its closing table (lower is better)."""
    print(f"TARGET\t{measure}\t{ratio:.3f}\t{target:.3f}", flush=True)


def main() -> int:
    from PySide6.QtCore import QCoreApplication, QEvent
    from PySide6.QtWidgets import QApplication, QStackedWidget, QWidget
    import _zuzezuza as zz

    app = QApplication.instance() or QApplication([])
    v = zz.velora
    owned = v.WidgetOwnership.Owned

    def flush():
        QCoreApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)

    view = v.StackView()
    view.resize(800, 600)
    view.setTransitionType(v.StackView.StackViewTransitionType.Immediate)
    view._pushItemsWithOwnership([QWidget() for _ in range(DEPTH)], owned)
    view.show()
    stack = QStackedWidget()
    stack.resize(800, 600)
    for _ in range(DEPTH):
        stack.addWidget(QWidget())
    stack.setCurrentIndex(DEPTH - 1)
    stack.show()
    QApplication.processEvents()

    def library(pairs):
        pushing = popping = 0.0
        for _ in range(pairs):
            page = QWidget()
            start = time.perf_counter()
            view._pushItemWithOwnership(page, owned)
            pushing += time.perf_counter() - start
            del page  # the view holds it now
            start = time.perf_counter()
            view.pop()
            flush()
            popping += time.perf_counter() - start
        return pushing, popping

    def stock(pairs):
        pushing = popping = 0.0
        for _ in range(pairs):
            page = QWidget()
            start = time.perf_counter()
            stack.addWidget(page)
            stack.setCurrentWidget(page)
            pushing += time.perf_counter() - start
            start = time.perf_counter()
            stack.removeWidget(page)
            stack.setCurrentIndex(stack.count() - 1)
            page.deleteLater()
            flush()
            popping += time.perf_counter() - start
        return pushing, popping

    library(PAIRS // 10)
    stock(PAIRS // 10)
    rounds = []
    for _ in range(ROUNDS):
        own, plain = library(PAIRS), stock(PAIRS)
        rounds.append((own[0] / plain[0], own[1] / plain[1], own, plain))
    push_ratio = statistics.median(r[0] for r in rounds)
    pop_ratio = statistics.median(r[1] for r in rounds)
    ms = lambda side, half: statistics.median(r[side][half] for r in rounds) / PAIRS * 1000  # noqa: E731
    print(f"from Python at depth {DEPTH:,}, ms per step (median of {ROUNDS} rounds of {PAIRS})")
    print(f"push  StackView {ms(2, 0):7.3f}  QStackedWidget {ms(3, 0):7.3f}  ratio {push_ratio:.2f}")
    print(f"pop   StackView {ms(2, 1):7.3f}  QStackedWidget {ms(3, 1):7.3f}  ratio {pop_ratio:.2f}")
    report_target("StackView push from Python at depth 5,000 vs QStackedWidget", push_ratio, 1.2)
    report_target("StackView pop from Python at depth 5,000 vs QStackedWidget", pop_ratio, 1.2)
    view.close()
    stack.close()
    del app
    return 0


if __name__ == "__main__":
    sys.exit(main())
