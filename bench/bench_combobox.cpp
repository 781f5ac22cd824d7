// The combo box and colour picker beside their stock Qt counterparts in the same run:
//  - opening the list over 100,000 items (ComboBox::showPopup beside QComboBox::showPopup on the same
//    model), the first opening after the model was set and later openings;
//  - repeated sizeHint() over 1,000 items;
//  - setColor() followed by a repaint of the whole control, beside QColorDialog::setCurrentColor().
// Times are medians of a few rounds; only the ratios are meant to be compared with the 2x, 1.5x and 2x
// targets. Nothing here asserts on time.

#include "BenchSupport.h"
#include "basicinput/ColorPicker.h"
#include "basicinput/ComboBox.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using velora::basicinput::ColorPicker;
using velora::basicinput::ComboBox;

namespace {

constexpr int kRounds = 7;

double medianNs(const std::function<void()> &work, int rounds = kRounds)
{
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        work();
        samples.push_back(double(timer.nsecsElapsed()));
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

QStandardItemModel *makeModel(int rows, QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    QList<QStandardItem *> items;
    items.reserve(rows);
    for (int i = 0; i < rows; ++i)
        items.append(new QStandardItem(QStringLiteral("Entry number %1 of the list").arg(i)));
    model->invisibleRootItem()->appendRows(items);
    return model;
}

void report(const char *what, double oursNs, double stockNs, const char *stock, double target)
{
    std::printf("%s\n  ours  %10.3f ms\n  %-5s %10.3f ms\n  ratio %.2f (target <= %.1f)\n", what,
        oursNs / 1e6, stock, stockNs / 1e6, oursNs / stockNs, target);
    zuzezuza::bench::reportTarget(
        (QByteArray("ComboBox bench: ") + what).constData(), oursNs / stockNs, target);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);

    QWidget window;
    window.resize(800, 700);
    auto *ours = new ComboBox(&window);
    ours->setGeometry(20, 20, 200, 32);
    auto *stock = new QComboBox(&window);
    stock->setGeometry(240, 20, 200, 32);
    window.show();
    QApplication::processEvents();

    // Opening over 100,000 items: the first opening measures every item, later ones reuse that.
    constexpr int kItems = 100000;
    std::vector<double> firstOurs, firstStock;
    for (int round = 0; round < 3; ++round) {
        QObject holder;
        QStandardItemModel *model = makeModel(kItems, &holder);
        ours->setModel(model);
        stock->setModel(model);
        QElapsedTimer timer;
        timer.start();
        ours->showPopup();
        QApplication::processEvents();
        firstOurs.push_back(double(timer.nsecsElapsed()));
        ours->hidePopup();
        timer.start();
        stock->showPopup();
        QApplication::processEvents();
        firstStock.push_back(double(timer.nsecsElapsed()));
        stock->hidePopup();
        QApplication::processEvents();
        ours->setModel(new QStandardItemModel(ours));
        stock->setModel(new QStandardItemModel(stock));
    }
    std::sort(firstOurs.begin(), firstOurs.end());
    std::sort(firstStock.begin(), firstStock.end());
    report("first opening over 100,000 items (median of 3)", firstOurs[1], firstStock[1], "Qt", 2.0);

    QStandardItemModel *model = makeModel(kItems, &window);
    ours->setModel(model);
    stock->setModel(model);
    ours->showPopup();
    ours->hidePopup();
    stock->showPopup();
    stock->hidePopup();
    const double reopenOurs = medianNs([&] {
        ours->showPopup();
        QApplication::processEvents();
        ours->hidePopup();
    });
    const double reopenStock = medianNs([&] {
        stock->showPopup();
        QApplication::processEvents();
        stock->hidePopup();
    });
    report("later openings over 100,000 items, open and close", reopenOurs, reopenStock, "Qt", 2.0);

    // Repeated size hints over 1,000 items.
    QStandardItemModel *small = makeModel(1000, &window);
    ours->setModel(small);
    stock->setModel(small);
    constexpr int kHints = 1000000;
    int sink = 0;
    const double hintOurs = medianNs([&] {
        for (int i = 0; i < kHints; ++i)
            sink += ours->sizeHint().width();
    });
    const double hintStock = medianNs([&] {
        for (int i = 0; i < kHints; ++i)
            sink += stock->sizeHint().width();
    });
    report("1,000,000 sizeHint() calls over 1,000 items", hintOurs, hintStock, "Qt", 1.5);

    // setColor with a repaint of the whole control.
    ColorPicker picker;
    picker.resize(340, 500);
    picker.show();
    QColorDialog dialog;
    dialog.setOptions(
        QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons | QColorDialog::ShowAlphaChannel);
    dialog.show();
    QApplication::processEvents();
    constexpr int kColours = 200;
    const auto colourAt
        = [](int i) { return QColor::fromHsv((i * 37) % 360, 40 + i % 200, 60 + i % 190, 255); };
    const double colourOurs = medianNs([&] {
        for (int i = 0; i < kColours; ++i) {
            picker.setColor(colourAt(i));
            picker.repaint();
        }
    });
    const double colourStock = medianNs([&] {
        for (int i = 0; i < kColours; ++i) {
            dialog.setCurrentColor(colourAt(i));
            dialog.repaint();
        }
    });
    report("200 x setColor + repaint", colourOurs, colourStock, "dialog", 2.0);
    // Where the time goes: the same without the repaints (informational, no target).
    const double setOurs = medianNs([&] {
        for (int i = 0; i < kColours; ++i)
            picker.setColor(colourAt(kColours - i));
    });
    const double setStock = medianNs([&] {
        for (int i = 0; i < kColours; ++i)
            dialog.setCurrentColor(colourAt(kColours - i));
    });
    std::printf("  without repaint: ours %.3f ms, dialog %.3f ms\n", setOurs / 1e6, setStock / 1e6);
    // BENCH_PARTS=1 adds the repaint cost of each visible part of the picker.
    if (qEnvironmentVariableIsSet("BENCH_PARTS")) {
        for (QWidget *child : picker.findChildren<QWidget *>()) {
            if (!child->isVisible())
                continue;
            const double ns = medianNs([&] {
                for (int i = 0; i < kColours; ++i)
                    child->repaint();
            });
            std::printf("    %-40s %-30s %8.3f ms\n", child->metaObject()->className(),
                qPrintable(child->objectName()), ns / 1e6);
        }
    }
    return sink == 42 ? 1 : 0;
}
