// Cost of one drag step of a split view handle (mouse move, layout pass with the panes' own layouts,
// painting) beside a stock QSplitter whose handle is dragged over the same panes: five panes of 50
// labels each, laid out at the same lengths. The paint is measured twice: what the step made dirty,
// painted as the event loop paints it, and a repaint of the whole window. Times are medians of a few
// rounds; only the ratios are meant to be compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"
#include "collections/SplitView.h"
#include "core/Resources.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using velora::collections::SplitView;

namespace {

constexpr int kPanes = 5;
constexpr int kChildren = 50;
constexpr int kSteps = 300;
constexpr int kRounds = 5;

QWidget *makePane(int index)
{
    auto *pane = new QWidget;
    auto *column = new QVBoxLayout(pane);
    column->setSpacing(0);
    column->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < kChildren; ++i)
        column->addWidget(new QLabel(QStringLiteral("Pane %1, item %2").arg(index).arg(i)));
    return pane;
}

void send(QWidget *target, QEvent::Type type, const QPoint &local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

enum class Paint { Dirty, Full };

// One round: kSteps moves of the handle back and forth by up to 20 px. Dirty delivers the posted
// layout and update requests after each move, as the event loop would; Full also repaints the whole
// window. Returns ns per step.
double dragRound(QWidget &window, QWidget *target, const QPoint &grip, Paint paint)
{
    QCoreApplication::sendPostedEvents();
    send(target, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    QElapsedTimer timer;
    timer.start();
    for (int step = 0; step < kSteps; ++step) {
        const int offset = (step % 40) - 20;
        send(target, QEvent::MouseMove, grip + QPoint(offset, 0), Qt::NoButton, Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        if (paint == Paint::Full)
            window.repaint();
    }
    const qint64 elapsed = timer.nsecsElapsed();
    send(target, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::sendPostedEvents();
    return double(elapsed) / kSteps;
}

using zuzezuza::bench::median;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    const QSize size(1400, 900);

    QWidget splitWindow;
    splitWindow.resize(size);
    auto *view = new SplitView(&splitWindow);
    view->setGeometry(QRect(QPoint(), size));
    for (int i = 0; i < kPanes; ++i)
        view->addPane(makePane(i));
    splitWindow.show();

    QWidget stockWindow;
    stockWindow.resize(size);
    auto *splitter = new QSplitter(Qt::Horizontal, &stockWindow);
    splitter->setGeometry(QRect(QPoint(), size));
    splitter->setHandleWidth(view->handleWidth());
    for (int i = 0; i < kPanes; ++i)
        splitter->addWidget(makePane(i));
    stockWindow.show();
    QApplication::processEvents();

    // The same lengths as the view's panes, so that both move the same pixels.
    QList<int> lengths;
    for (int i = 0; i < kPanes; ++i)
        lengths.append(view->paneGeometry(i).width());
    splitter->setSizes(lengths);
    QApplication::processEvents();
    for (int i = 0; i < kPanes; ++i) {
        const QRect stock = splitter->widget(i)->geometry();
        if (stock != view->paneGeometry(i)) {
            std::printf("note: splitter pane %d is %d px at x %d, the view's %d px at x %d\n", i, stock.width(),
                        stock.x(), view->paneGeometry(i).width(), view->paneGeometry(i).x());
        }
    }

    // The handle between the second and the third pane, in both.
    const QPoint viewGrip = view->handleGeometry(1).center();
    QSplitterHandle *handle = splitter->handle(2);
    const QPoint stockGrip = handle->rect().center();

    // Each kind of painting is warmed (fonts, glyph caches, backing stores) and then timed in a phase of
    // its own, so that one does not leave pending updates to the other.
    std::vector<double> viewDirty, viewFull, stockDirty, stockFull;
    for (Paint paint : { Paint::Dirty, Paint::Full }) {
        dragRound(splitWindow, view, viewGrip, paint);
        dragRound(stockWindow, handle, stockGrip, paint);
        for (int round = 0; round < kRounds; ++round) {
            (paint == Paint::Dirty ? viewDirty : viewFull).push_back(dragRound(splitWindow, view, viewGrip, paint));
            (paint == Paint::Dirty ? stockDirty : stockFull)
                .push_back(dragRound(stockWindow, handle, stockGrip, paint));
        }
    }

    std::printf("One drag step, %d panes of %d labels, %dx%d px, %d steps per round, median of %d rounds\n", kPanes,
                kChildren, size.width(), size.height(), kSteps, kRounds);
    std::printf("%-12s %24s %24s\n", "widget", "ns/step, dirty painted", "ns/step, full repaint");
    std::printf("%-12s %24.0f %24.0f\n", "SplitView", median(viewDirty), median(viewFull));
    std::printf("%-12s %24.0f %24.0f\n", "QSplitter", median(stockDirty), median(stockFull));
    std::printf("ratio SplitView/QSplitter, move + layout pass + painting of what changed: %.2f (target <= 1.5)\n",
                median(viewDirty) / median(stockDirty));
    zuzezuza::bench::reportTarget(
        "SplitView drag step, dirty painted, vs QSplitter", median(viewDirty) / median(stockDirty), 1.5);
    // No target: a whole-window repaint is not what a drag step paints; it shows the painting's share.
    std::printf("ratio SplitView/QSplitter, move + layout pass + whole-window repaint: %.2f\n",
                median(viewFull) / median(stockFull));
    return 0;
}
