// Two layout costs of the location strips, each against a baseline measured in the same run:
// 1. A breadcrumb of 1,000 items in Beginning mode laid out afresh (texts measured anew) at widths 300 to
//    3,000, beside measuring every text once with QFontMetrics: the fit search must not measure again.
// 2. Relayout of a stepper with 100 steps beside a QHBoxLayout of 100 QPushButtons, both resized to
//    alternating widths.
// Alternating rounds and medians; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "navigation/Breadcrumb.h"
#include "navigation/Stepper.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include <cstdio>

using velora::navigation::Breadcrumb;
using velora::navigation::BreadcrumbItem;
using velora::navigation::Stepper;
using zuzezuza::bench::compare;
using zuzezuza::bench::reportTarget;

namespace {

constexpr int kCrumbs = 1000;
constexpr int kSteps = 100;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);

    // 1. Breadcrumb fit and row at ten widths.
    QList<BreadcrumbItem> items;
    items.reserve(kCrumbs);
    for (int i = 0; i < kCrumbs; ++i)
        items.append(BreadcrumbItem(QStringLiteral("Folder %1 of the archive").arg(i)));
    Breadcrumb crumb;
    crumb.setOverflowMode(Breadcrumb::Beginning);
    crumb.resize(300, 20);
    const QFont font = crumb.font();
    long long sink = 0;

    const auto layout = [&](int i) {
        // Replacing the items drops the measured widths, so every pass measures the texts again.
        crumb.setItems(items);
        crumb.resize(300 + (i % 10) * 300, 20);
        sink += crumb.hiddenItemIndexes().size();
    };
    const auto measure = [&](int) {
        const QFontMetrics fm(font);
        for (const BreadcrumbItem &item : std::as_const(items))
            sink += fm.horizontalAdvance(item.text);
    };
    const auto [layoutNs, measureNs] = compare(200, layout, measure, 7);
    std::printf(
        "breadcrumb, 1000 items, Beginning, widths 300..3000: layout %.1f us, measuring once %.1f us\n",
        layoutNs / 1000.0, measureNs / 1000.0);
    reportTarget("breadcrumb layout / measuring every text once", layoutNs / measureNs, 3.0);

    // 2. Stepper relayout against a box layout of push buttons.
    Stepper stepper;
    for (int i = 0; i < kSteps; ++i)
        stepper.addItem(QStringLiteral("Step %1").arg(i + 1));
    stepper.resize(12000, 104);
    stepper.show();

    QWidget row;
    auto *box = new QHBoxLayout(&row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    for (int i = 0; i < kSteps; ++i)
        box->addWidget(new QPushButton(QStringLiteral("Step %1").arg(i + 1)));
    row.resize(12000, 104);
    row.show();
    QCoreApplication::processEvents();

    const auto relayoutStepper = [&](int i) { stepper.resize(12000 + (i % 2) * 400, 104); };
    const auto relayoutRow = [&](int i) {
        row.resize(12000 + (i % 2) * 400, 104);
        box->activate();
    };
    const auto [stepperNs, rowNs] = compare(400, relayoutStepper, relayoutRow, 7);
    std::printf("stepper, 100 steps: relayout %.1f us, QHBoxLayout of 100 QPushButtons %.1f us\n",
        stepperNs / 1000.0, rowNs / 1000.0);
    reportTarget("stepper relayout / QHBoxLayout of push buttons", stepperNs / rowNs, 2.0);

    std::printf("(%lld)\n", sink);
    return 0;
}
