// The inspector's report on a tree of 2,001 plain widgets (100 forms of labels, line edits, buttons and a
// tool button) built in C++, the tree that bench_module.py builds in Python. It prints the native figure for
// scale only: widgets made from Python are the binding's subclasses, whose meta-object lookups cost more, so
// the report's walk of the Python tree costs more too; bench_module.py therefore sets its conversion beside
// the native report of its own tree, in its own process, and owns the ratio and its target.
#include "core/Resources.h"
#include "diagnostics/Inspector.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // bench_module.py loads the embedded fonts before it builds its tree, and the report measures texts:
    // both halves must measure with the same fonts, or the ratio is not the cost of the conversion alone.
    velora::initializeResources();

    // Keep in step with report_tree() in bench_module.py.
    QWidget root;
    root.resize(1200, 900);
    auto *rootLayout = new QVBoxLayout(&root);
    QAction shared(QStringLiteral("Share"));
    for (int form = 0; form < 100; ++form) {
        auto *content = new QWidget;
        auto *layout = new QFormLayout(content);
        for (int row = 0; row < 9; ++row) {
            QWidget *field = row % 3 == 0 ? static_cast<QWidget *>(new QPushButton(QStringLiteral("Apply")))
                                          : static_cast<QWidget *>(new QLineEdit);
            layout->addRow(new QLabel(QStringLiteral("Field %1 of form %2").arg(row).arg(form)), field);
        }
        auto *tool = new QToolButton;
        tool->setDefaultAction(&shared);
        layout->addRow(tool);
        rootLayout->addWidget(content);
    }
    root.show();
    QCoreApplication::processEvents();

    const velora::diagnostics::InspectorOptions options;
    qsizetype sink = velora::diagnostics::Inspector::report(&root, options).size();
    std::vector<double> samples;
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer timer;
        timer.start();
        sink += velora::diagnostics::Inspector::report(&root, options).size();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    const double median = samples[samples.size() / 2];
    std::printf("native inspector report of %lld widgets: %.2f ms (median of 9; %lld keys)\n",
        static_cast<long long>(root.findChildren<QWidget *>().size() + 1), median, static_cast<long long>(sink));
    std::printf("NATIVE_REPORT_MS\t%.4f\n", median);
    return 0;
}
