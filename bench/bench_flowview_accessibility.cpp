// FlowView with a screen reader listening beside the same view without one: 1,000 rows appended one at a
// time to a model of 1,000 rows, then the layout pass and paint they scheduled. The listener is an
// update handler that resolves each event's interface and name, as a platform bridge does before it
// sends a signal. Only what changed is announced, so the listener should add a small share: the target
// ratio is at most 3. The event count per run is printed beside it.

#include "BenchSupport.h"
#include "collections/FlowView.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QAccessible>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using velora::collections::FlowView;

namespace {

constexpr int kRounds = 5;
constexpr int kRows = 1000;
constexpr int kAppended = 1000;

qint64 heardEvents = 0;
qint64 heardNameLength = 0;

void listen(QAccessibleEvent *event)
{
    ++heardEvents;
    if (QAccessibleInterface *iface = event->accessibleInterface())
        heardNameLength += iface->text(QAccessible::Name).size();
}

/// Milliseconds that kAppended single-row appends to a fresh view of kRows rows take.
double appendRun(bool listening)
{
    QStandardItemModel model;
    for (int i = 0; i < kRows; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("Item %1").arg(i)));
    FlowView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();

    QAccessible::setActive(listening);
    const QAccessible::UpdateHandler previous
        = QAccessible::installUpdateHandler(listening ? &listen : nullptr);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kAppended; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("Appended %1").arg(i)));
    QApplication::processEvents();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    QAccessible::installUpdateHandler(previous);
    QAccessible::setActive(false);
    return elapsed;
}

using zuzezuza::bench::median;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velora::initializeResources();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);

    appendRun(false);
    appendRun(true);
    std::vector<double> quiet;
    std::vector<double> heard;
    heardEvents = 0;
    for (int round = 0; round < kRounds; ++round) {
        quiet.push_back(appendRun(false));
        heard.push_back(appendRun(true));
    }
    const double off = median(quiet);
    const double on = median(heard);
    std::printf("FlowView, %d single-row appends to %d rows: %.1f ms without a listener, %.1f ms with one, "
                "%lld events per run\n",
        kAppended, kRows, off, on, heardEvents / kRounds);
    zuzezuza::bench::reportTarget("FlowView appends with a screen reader listening, vs none", on / off, 3.0);
    return 0;
}
