// Cost of the calendar's two busiest paths beside Qt's own calendar widget, measured in the same run:
// turning to the next month and painting the result (motion disabled, so no slide is drawn), and
// 120 mouse-wheel notches over the day grid (each one a page turn on both sides). Times are medians
// of alternating rounds; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "core/MotionPolicy.h"
#include "date_time/CalendarView.h"

#include <QtGui/QImage>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>

#include <cstdio>

using velora::MotionPolicy;
using velora::date_time::CalendarView;

namespace {

void sendNotch(QWidget *target, QPoint at)
{
    QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);

    CalendarView view;
    view.setVisibleMonth(QDate(2024, 1, 1));
    view.show();
    QCalendarWidget stock;
    stock.resize(view.size());
    stock.setCurrentPage(2024, 1);
    stock.show();
    QCoreApplication::processEvents();

    QImage viewImage(view.size(), QImage::Format_ARGB32_Premultiplied);
    QImage stockImage(stock.size(), QImage::Format_ARGB32_Premultiplied);

    constexpr int kPages = 400;
    const auto [viewPageNs, stockPageNs] = zuzezuza::bench::compare(
        kPages,
        [&](int) {
            view.setVisibleMonth(view.visibleMonth().addMonths(1));
            view.render(&viewImage);
        },
        [&](int) {
            stock.showNextMonth();
            stock.render(&stockImage);
        });
    std::printf("next month + paint: calendar view %.1f us, QCalendarWidget %.1f us\n", viewPageNs / 1000.0,
        stockPageNs / 1000.0);
    zuzezuza::bench::reportTarget(
        "calendar next month + paint vs QCalendarWidget", viewPageNs / stockPageNs, 2.0);

    // The stock widget scrolls months with the wheel on its table view's viewport.
    QWidget *stockGrid = stock.findChild<QWidget *>(QStringLiteral("qt_calendar_calendarview"));
    QWidget *stockTarget = stockGrid ? static_cast<QAbstractScrollArea *>(stockGrid)->viewport() : &stock;
    const QPoint viewPoint = view.gridRect().center();
    const QPoint stockPoint = stockTarget->rect().center();
    constexpr int kNotches = 120;
    const auto [viewWheelNs, stockWheelNs] = zuzezuza::bench::compare(
        10,
        [&](int) {
            for (int i = 0; i < kNotches; ++i)
                sendNotch(&view, viewPoint);
        },
        [&](int) {
            for (int i = 0; i < kNotches; ++i)
                sendNotch(stockTarget, stockPoint);
        });
    std::printf("120 wheel notches: calendar view %.1f us, QCalendarWidget %.1f us\n", viewWheelNs / 1000.0,
        stockWheelNs / 1000.0);
    zuzezuza::bench::reportTarget(
        "calendar 120 wheel notches vs QCalendarWidget", viewWheelNs / stockWheelNs, 2.0);
    return 0;
}
