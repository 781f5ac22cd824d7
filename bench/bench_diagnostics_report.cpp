// The inspector walks a whole window. This reports one report on a tree of about 5,000 widgets
// (forms of labels, buttons, line edits, tool buttons and nested scroll areas) beside a bare walk
// that only collects the same widgets and asks each for its accessibility interface.
#include "BenchSupport.h"
#include "diagnostics/Inspector.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

template<typename F>
double millis(F &&f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> samples)
{
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

volatile qsizetype sink = 0;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QWidget root;
    root.resize(1200, 900);
    auto *rootLayout = new QVBoxLayout(&root);
    QAction shared(QStringLiteral("&Share"));
    for (int form = 0; form < 128; ++form) {
        auto *area = new QScrollArea;
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *layout = new QFormLayout(content);
        layout->setSpacing(6);
        for (int row = 0; row < 12; ++row) {
            layout->addRow(new QLabel(QStringLiteral("Field number %1 of form %2").arg(row).arg(form)),
                row % 3 == 0 ? static_cast<QWidget *>(new QPushButton(QStringLiteral("Apply")))
                             : static_cast<QWidget *>(new QLineEdit));
        }
        auto *tool = new QToolButton;
        tool->setDefaultAction(&shared);
        layout->addRow(tool);
        auto *inner = new QScrollArea;
        inner->setWidget(new QLabel(QStringLiteral("Nested")));
        layout->addRow(inner);
        area->setWidget(content);
        rootLayout->addWidget(area);
    }
    root.show();
    QCoreApplication::processEvents();
    const qsizetype widgets = root.findChildren<QWidget *>().size() + 1;

    const velora::diagnostics::InspectorOptions options;
    const auto report = [&] { sink = sink + velora::diagnostics::Inspector::report(&root, options).size(); };
    const auto walk = [&] {
        QList<QWidget *> all { &root };
        all.append(root.findChildren<QWidget *>());
        for (QWidget *widget : std::as_const(all)) {
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget))
                sink = sink + int(iface->role());
        }
    };
    report();
    walk();
    // Rounds alternate between the two and each side's median is taken, so that a busy machine slows
    // both alike rather than whichever ran while it was busy.
    std::vector<double> reports;
    std::vector<double> walks;
    for (int round = 0; round < 15; ++round) {
        reports.push_back(millis(report));
        walks.push_back(millis(walk));
    }
    const double reportMs = median(reports);
    const double walkMs = median(walks);
    std::printf("tree of %lld widgets: report %.1f ms, bare walk with interfaces %.1f ms, ratio %.2f (target <= 3)\n",
        static_cast<long long>(widgets), reportMs, walkMs, reportMs / walkMs);
    zuzezuza::bench::reportTarget("Inspector report vs bare walk with interfaces", reportMs / walkMs, 3.0);
    return 0;
}
