// The date picker beside stock Qt widgets of the same role, in the same run:
//  - a later opening of the date picker's wheel flyout (layout and first paint) beside
//    QComboBox::showPopup with 31 items;
//  - one wheel step with a repaint of the three wheels beside QSpinBox::stepBy with a repaint.
// Times are medians of alternating rounds; only the ratios are meant to be compared with the 2x targets.
// Nothing here asserts on time.

#include "BenchSupport.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "date_time/DatePicker.h"
#include "date_time/DatePickerFlyout_p.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSpinBox>

#include <cstdio>

using velora::date_time::DatePicker;
using velora::date_time::DatePickerFlyout;

namespace {

void report(const char *what, double oursNs, double stockNs, const char *stock, double target)
{
    std::printf("%s\n  ours  %10.3f us\n  %-5s %10.3f us\n  ratio %.2f (target <= %.1f)\n", what,
        oursNs / 1e3, stock, stockNs / 1e3, oursNs / stockNs, target);
    zuzezuza::bench::reportTarget(
        (QByteArray("Pickers bench: ") + what).constData(), oursNs / stockNs, target);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);

    QWidget window;
    window.resize(900, 700);
    auto *picker = new DatePicker(&window);
    picker->setGeometry(20, 300, 300, 32);
    picker->setSelectedDate(QDate(2026, 3, 14));
    auto *combo = new QComboBox(&window);
    combo->setGeometry(400, 300, 200, 32);
    for (int day = 1; day <= 31; ++day)
        combo->addItem(QString::number(day));
    auto *spin = new QSpinBox(&window);
    spin->setGeometry(400, 400, 120, 32);
    spin->setRange(0, 1000000);
    window.show();
    QApplication::processEvents();

    // The first opening builds the flyout; the measured ones reuse it.
    picker->openPicker();
    QApplication::processEvents();
    picker->closePicker();
    combo->showPopup();
    QApplication::processEvents();
    combo->hidePopup();
    QApplication::processEvents();

    const auto [openOurs, openStock] = zuzezuza::bench::compare(
        200,
        [&](int) {
            picker->openPicker();
            QApplication::processEvents();
            picker->closePicker();
            QApplication::processEvents();
        },
        [&](int) {
            combo->showPopup();
            QApplication::processEvents();
            combo->hidePopup();
            QApplication::processEvents();
        });
    report("later opening of the date flyout beside a 31-item combo popup", openOurs, openStock, "Qt", 2.0);

    picker->openPicker();
    QApplication::processEvents();
    auto *flyout
        = static_cast<DatePickerFlyout *>(window.findChild<QWidget *>(QStringLiteral("DatePickerFlyout")));
    const auto [stepOurs, stepStock] = zuzezuza::bench::compare(
        2000,
        [&](int i) {
            flyout->column(DatePicker::Day)->shiftBy(i % 2 ? -1 : 1);
            for (auto field : { DatePicker::Month, DatePicker::Day, DatePicker::Year })
                flyout->column(field)->repaint();
        },
        [&](int i) {
            spin->stepBy(i % 2 ? -1 : 1);
            spin->repaint();
        });
    report("one wheel step with a repaint of three wheels beside a spin box step", stepOurs, stepStock, "Qt",
        2.0);
    picker->closePicker();
    return 0;
}
