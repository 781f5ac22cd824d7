// The multi-select combo box beside stock Qt views in the same run, over 100,000 rows:
//  - selectAll() until the trigger has repainted, beside selectAll() and a viewport repaint of a
//    MultiSelection QListView on the same model;
//  - one search letter typed into the open drop-down, beside a QSortFilterProxyModel feeding a
//    QListView that gets the same fixed-string filter and repaints;
//  - selectAll() again with the drop-down open and searching, beside the stock view on the filter.
// Times are medians of a few rounds; only the ratios are meant to be compared with the 3x and 1.5x
// targets. Nothing here asserts on time.
#include "BenchSupport.h"
#include "basicinput/MultiSelectComboBox.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "textfields/LineEdit.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using velora::basicinput::MultiSelectComboBox;

namespace {

constexpr int kRounds = 5;
constexpr int kRows = 100000;

double medianNs(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < kRounds; ++i) {
        prepare();
        timer.start();
        work();
        samples.push_back(double(timer.nsecsElapsed()));
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void report(const char *what, double oursNs, double stockNs, double target)
{
    std::printf("%s\n  ours  %10.3f ms\n  stock %10.3f ms\n  ratio %.2f", what, oursNs / 1e6, stockNs / 1e6,
        oursNs / stockNs);
    if (target > 0)
        std::printf(" (target <= %.1f)", target);
    std::printf("\n");
    // After the line's end: the closing table only reads target lines that start a line.
    if (target > 0)
        zuzezuza::bench::reportTarget(
            (QByteArray("MultiSelectComboBox ") + what).constData(), oursNs / stockNs, target);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);

    QStandardItemModel model;
    QList<QStandardItem *> items;
    items.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        items.append(new QStandardItem(QStringLiteral("Entry number %1 of the list").arg(i)));
    model.invisibleRootItem()->appendRows(items);

    QWidget window;
    window.resize(800, 700);
    auto *box = new MultiSelectComboBox(&window);
    box->setGeometry(20, 20, 240, 32);
    box->setModel(&model);
    auto *view = new QListView(&window);
    view->setGeometry(300, 20, 240, 300);
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::MultiSelection);
    view->setModel(&model);
    window.show();
    QApplication::processEvents();
    QWidget *trigger = box->findChild<QWidget *>(QStringLiteral("MultiSelectComboBox.Trigger"));

    const double selectOurs = medianNs([&] { box->clearSelection(); }, [&] {
        box->selectAll();
        trigger->repaint();
    });
    const double selectStock = medianNs([&] { view->clearSelection(); }, [&] {
        view->selectAll();
        view->viewport()->repaint();
    });
    box->clearSelection();
    report("select all over 100,000 rows", selectOurs, selectStock, 3.0);

    box->setSearchEnabled(true);
    box->open();
    QApplication::processEvents();
    auto *search = window.findChild<velora::textfields::LineEdit *>(QStringLiteral("MultiSelectComboBox.Search"));
    QWidget *list = window.findChild<QWidget *>(QStringLiteral("MultiSelectComboBox.ListView"));
    if (!search || !list) {
        std::printf("the drop-down did not open\n");
        return 1;
    }
    const double searchOurs = medianNs([&] { search->clear(); }, [&] {
        search->setText(QStringLiteral("7"));
        list->repaint();
    });
    QSortFilterProxyModel proxy;
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setDynamicSortFilter(true);
    proxy.setSourceModel(&model);
    view->setModel(&proxy);
    const double searchStock = medianNs([&] { proxy.setFilterFixedString(QString()); }, [&] {
        proxy.setFilterFixedString(QStringLiteral("7"));
        view->viewport()->repaint();
    });
    report("one search letter over 100,000 rows", searchOurs, searchStock, 1.5);

    // The same select all while the drop-down is open and searching, so that its filtered list keeps
    // the selection in step; for information, there is no target.
    search->clear();
    proxy.setFilterFixedString(QString());
    QApplication::processEvents();
    const double openOurs = medianNs([&] { box->clearSelection(); }, [&] {
        box->selectAll();
        list->repaint();
        trigger->repaint();
    });
    const double openStock = medianNs([&] { view->clearSelection(); }, [&] {
        view->selectAll();
        view->viewport()->repaint();
    });
    report("select all over 100,000 rows, drop-down open and searching", openOurs, openStock, 0);
    return 0;
}
