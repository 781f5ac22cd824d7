/*
 * Drives a CalendarView through its setters and through simulated keys and clicks, then checks the
 * outcome through getters, dynamic properties and recorded signals. Much of the input sits in
 * tables whose rows carry the start state, the action and the expected result; dates given as text
 * pass through dateOf, which also reads negative years. Signal counts are checked with QSignalSpy,
 * and the order across different signals with SignalLog. The tests build their own views, so the
 * state they share is the motion policy, which is switched off before a test and on again after
 * it.
 */
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "date_time/CalendarView.h"
#include "date_time/CalendarView_p.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::MotionPolicy;
using velora::date_time::CalendarView;

namespace {

// Records the order in which the view's notify signals arrive.
struct SignalLog
{
    // Recording starts with construction, so create the log after the setup calls or their signals
    // end up in the order too. The lambdas capture this, which ties the log to its place in
    // memory.
    explicit SignalLog(CalendarView &view)
    {
        QObject::connect(
            &view, &CalendarView::selectedDateChanged, &context, [this] { order << "selected"; });
        QObject::connect(&view, &CalendarView::visibleMonthChanged, &context, [this] { order << "month"; });
        QObject::connect(&view, &CalendarView::minDateChanged, &context, [this] { order << "min"; });
        QObject::connect(&view, &CalendarView::maxDateChanged, &context, [this] { order << "max"; });
        QObject::connect(
            &view, &CalendarView::firstDayOfWeekChanged, &context, [this] { order << "firstDay"; });
        QObject::connect(&view, &CalendarView::localeChanged, &context, [this] { order << "locale"; });
        QObject::connect(&view, &CalendarView::contentLevelChanged, &context, [this] { order << "level"; });
        QObject::connect(&view, &CalendarView::dateActivated, &context, [this] { order << "activated"; });
    }
    // The connections end with the log.
    QObject context;
    // Tags in order of arrival. Repeats are kept, so a signal that fires twice makes the
    // comparison with the expected list fail.
    QStringList order;
};

// Turns a table cell into a date. An empty cell gives an invalid date, which the tests use for an
// open bound or a cleared selection.
QDate dateOf(const QString &iso)
{
    // The ISO parser takes no leading minus, so the sign is cut off and put back on the year:
    // "-0005-07-04" is parsed as 0005-07-04 and returned as QDate(-5, 7, 4).
    if (iso.startsWith(u'-')) {
        const QDate positive = QDate::fromString(iso.mid(1), Qt::ISODate);
        return QDate(-positive.year(), positive.month(), positive.day());
    }
    return iso.isEmpty() ? QDate() : QDate::fromString(iso, Qt::ISODate);
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data: the latter fills a table and
// the former runs once per row. QFETCH finds a column by the name and type of its variable, so
// renaming one side without the other breaks the test at run time.
class CalendarViewModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row. The policy is reached through a shared
    // instance, so the mode set here also holds for code outside this class until cleanup runs.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    // Qt Test calls this after a failed check as well, so a failure does not leave motion disabled
    // for later tests. It sets Full outright and does not restore whatever mode was set before.
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    // A new view has no selection, yet the focus is on today and the month shown is today's,
    // stored as its first day.
    void defaults()
    {
        CalendarView view;
        QCOMPARE(view.size(), QSize(320, 352));
        QVERIFY(!view.selectedDate().isValid());
        const QDate today = QDate::currentDate();
        QCOMPARE(view.visibleMonth(), QDate(today.year(), today.month(), 1));
        QCOMPARE(view.property("focusedDate").toDate(), today);
        QCOMPARE(view.contentLevel(), CalendarView::Day);
        QVERIFY(view.isFrameVisible());
        // Compared with the view's own locale instead of a fixed weekday, so the check holds on
        // machines with any regional setting.
        QCOMPARE(view.firstDayOfWeek(), view.locale().firstDayOfWeek());
    }

    // Bad and boundary input of the selection: clamped into the range, invalid clears.
    void selectedDateInput_data()
    {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");
        QTest::newRow("inside") << "2024-03-01"
                                << "2024-03-10"
                                << "2024-03-05"
                                << "2024-03-05";
        QTest::newRow("after max clamps") << "2024-03-01"
                                          << "2024-03-10"
                                          << "2024-03-15"
                                          << "2024-03-10";
        QTest::newRow("before min clamps") << "2024-03-01"
                                           << "2024-03-10"
                                           << "2024-02-01"
                                           << "2024-03-01";
        QTest::newRow("invalid clears") << ""
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("year 1") << ""
                                << ""
                                << "0001-01-01"
                                << "0001-01-01";
        QTest::newRow("year 9999") << ""
                                   << ""
                                   << "9999-12-31"
                                   << "9999-12-31";
    }
    // Stores one input and expects one notification that carries the stored value, not the
    // requested one: 15 March with a maximum of 10 March is announced as 10 March.
    void selectedDateInput()
    {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, input);
        QFETCH(QString, stored);
        CalendarView view;
        view.setDateRange(dateOf(min), dateOf(max));
        // The starting selection has to differ from the expected result, or the set below would
        // change nothing and the spy would stay empty. With a minimum of 1 March it is 3 March,
        // which none of the bounded rows expect.
        view.setSelectedDate(min.isEmpty() ? QDate(2000, 6, 6) : dateOf(min).addDays(2));
        QSignalSpy spy(&view, &CalendarView::selectedDateChanged);
        view.setSelectedDate(input.isEmpty() ? QDate() : dateOf(input));
        QCOMPARE(view.selectedDate(), dateOf(stored));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toDate(), dateOf(stored));
        // The same input again resolves to the date already stored, so the count must stay at one.
        // This covers clamped input too: 15 March becomes 10 March a second time without a signal.
        view.setSelectedDate(input.isEmpty() ? QDate() : dateOf(input));
        QCOMPARE(spy.size(), 1);
    }

    // Years before 1 are accepted for the selection and the month alike, and the month is still
    // reduced to its first day.
    void negativeYearSelection()
    {
        CalendarView view;
        const QDate date(-5, 6, 1);
        view.setSelectedDate(date);
        QCOMPARE(view.selectedDate(), date);
        view.setVisibleMonth(QDate(-5, 6, 20));
        QCOMPARE(view.visibleMonth(), QDate(-5, 6, 1));
    }

    void visibleMonthInput_data()
    {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");
        QTest::newRow("reduced to the first") << ""
                                              << ""
                                              << "2024-05-20"
                                              << "2024-05-01";
        // The range limits the month, not its first day: the result is 1 March although the
        // minimum is 10 March, because part of March lies in the range.
        QTest::newRow("before the range") << "2024-03-10"
                                          << "2024-08-01"
                                          << "2023-01-15"
                                          << "2024-03-01";
        QTest::newRow("after the range") << "2024-03-10"
                                         << "2024-08-01"
                                         << "2025-01-15"
                                         << "2024-08-01";
        QTest::newRow("year 1") << ""
                                << ""
                                << "0001-01-31"
                                << "0001-01-01";
        QTest::newRow("year 9999") << ""
                                   << ""
                                   << "9999-12-31"
                                   << "9999-12-01";
        QTest::newRow("negative year") << ""
                                       << ""
                                       << "-0005-07-04"
                                       << "-0005-07-01";
    }
    // After the input is reduced and clamped, setting the stored month again must be silent. The
    // spy is created late so that it sees just this second call.
    void visibleMonthInput()
    {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, input);
        QFETCH(QString, stored);
        CalendarView view;
        view.setDateRange(dateOf(min), dateOf(max));
        view.setVisibleMonth(dateOf(input));
        QCOMPARE(view.visibleMonth(), dateOf(stored));
        QSignalSpy spy(&view, &CalendarView::visibleMonthChanged);
        view.setVisibleMonth(dateOf(stored));
        QCOMPARE(spy.size(), 0);
    }

    void invalidVisibleMonthIsTheCurrentMonth()
    {
        CalendarView view;
        // Moves away from the current month first. A new view already shows it, so without this
        // step the test would pass even if the invalid date were ignored.
        view.setVisibleMonth(QDate(2001, 2, 3));
        view.setVisibleMonth(QDate());
        const QDate today = QDate::currentDate();
        QCOMPARE(view.visibleMonth(), QDate(today.year(), today.month(), 1));
    }

    // The grid starts on the last chosen weekday that is not after the first of the month. 1 March
    // 2024 is a Friday, so with Monday leading the grid begins four days earlier, on 26 February.
    void gridStartFollowsFirstDay_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("start");
        QTest::newRow("Monday, April 2024 starts on a Monday")
            << int(Qt::Monday) << QDate(2024, 4, 1) << QDate(2024, 4, 1);
        QTest::newRow("Sunday, April 2024") << int(Qt::Sunday) << QDate(2024, 4, 1) << QDate(2024, 3, 31);
        QTest::newRow("Monday, March 2024") << int(Qt::Monday) << QDate(2024, 3, 1) << QDate(2024, 2, 26);
        // QDate has no year 0, so the day before 1 January of year 1 is 31 December of year -1. 1
        // January of year 1 is a Monday, which puts a leading Sunday just there.
        QTest::newRow("year 1 reaches back over year 0")
            << int(Qt::Sunday) << QDate(1, 1, 1) << QDate(-1, 12, 31);
    }
    void gridStartFollowsFirstDay()
    {
        QFETCH(int, firstDay);
        QFETCH(QDate, month);
        QFETCH(QDate, start);
        CalendarView view;
        view.setFirstDayOfWeek(Qt::DayOfWeek(firstDay));
        view.setVisibleMonth(month);
        QCOMPARE(view.gridStartDate(), start);
        QCOMPARE(view.gridStartDate().dayOfWeek(), firstDay);
    }

    // Pages are 12-aligned by floor division, so negative years get pages of their own.
    void yearPages_data()
    {
        // Rounding toward zero would put -5 on the page of 0. Floor division gives -5 / 12 = -1
        // and so page -12, while -13 gives -2 and page -24.
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("start");
        QTest::newRow("2024") << 2024 << 2016;
        QTest::newRow("2027") << 2027 << 2016;
        QTest::newRow("2028") << 2028 << 2028;
        QTest::newRow("5") << 5 << 0;
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("-1") << -1 << -12;
        QTest::newRow("-5") << -5 << -12;
        QTest::newRow("-12") << -12 << -12;
        QTest::newRow("-13") << -13 << -24;
    }
    // Checks the page arithmetic by itself and then through the title at the Year level, where a
    // page covers twelve years: 2024 gives "2016 - 2027".
    void yearPages()
    {
        QFETCH(int, year);
        QFETCH(int, start);
        QCOMPARE(CalendarView::yearPageStart(year), start);
        CalendarView view;
        view.setVisibleMonth(QDate(year, 3, 1));
        view.setContentLevel(CalendarView::Year);
        QCOMPARE(view.property("titleText").toString(), QStringLiteral("%1 - %2").arg(start).arg(start + 11));
    }

    // Year 0 does not exist in QDate, so it stays unselectable even without a range. With a range,
    // a month or year counts as selectable when part of it lies inside: March and May 2024 pass
    // with bounds of 10 March and 2 May, February and June do not.
    void yearZeroIsNeverSelectable()
    {
        CalendarView view;
        QVERIFY(!view.isYearSelectable(0));
        QVERIFY(view.isYearSelectable(1));
        QVERIFY(view.isYearSelectable(-1));
        QVERIFY(!view.isMonthSelectable(0, 5));
        view.setDateRange(QDate(2024, 3, 10), QDate(2024, 5, 2));
        QVERIFY(!view.isMonthSelectable(2024, 2));
        QVERIFY(view.isMonthSelectable(2024, 3));
        QVERIFY(view.isMonthSelectable(2024, 5));
        QVERIFY(!view.isMonthSelectable(2024, 6));
        QVERIFY(!view.isYearSelectable(2023));
        QVERIFY(view.isYearSelectable(2024));
    }

    // Page turns at each level, across year 0 and at the ends of the range.
    void pageTurns_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QDate>("to");
        // The level sets the size of a page turn: one month at Day, one year at Month and twelve
        // years at Year.
        QTest::newRow("day next") << int(CalendarView::Day) << QDate(2024, 1, 1) << 1 << QDate(2024, 2, 1);
        QTest::newRow("day back over year 0")
            << int(CalendarView::Day) << QDate(1, 1, 1) << -1 << QDate(-1, 12, 1);
        QTest::newRow("month next") << int(CalendarView::Month) << QDate(2024, 3, 1) << 1
                                    << QDate(2025, 3, 1);
        QTest::newRow("month back over year 0")
            << int(CalendarView::Month) << QDate(1, 3, 1) << -1 << QDate(-1, 3, 1);
        QTest::newRow("year page next")
            << int(CalendarView::Year) << QDate(2024, 3, 1) << 1 << QDate(2036, 3, 1);
        // The missing year 0 is not counted. Seven steps lead from -5 to 3 and five more to 8,
        // where plain addition would give 7. The next row is the same trip backwards, from 5 to
        // -8.
        QTest::newRow("year page from negative")
            << int(CalendarView::Year) << QDate(-5, 3, 1) << 1 << QDate(8, 3, 1);
        QTest::newRow("year page to negative")
            << int(CalendarView::Year) << QDate(5, 3, 1) << -1 << QDate(-8, 3, 1);
        // With no range set, 9999 is not a ceiling: twelve more years give 10011.
        QTest::newRow("year page past 9999")
            << int(CalendarView::Year) << QDate(9999, 3, 1) << 1 << QDate(10011, 3, 1);
    }
    // The sign of delta picks the key and its size is not used; how far the month moves is up to
    // the view and its level.
    void pageTurns()
    {
        QFETCH(int, level);
        QFETCH(QDate, from);
        QFETCH(int, delta);
        QFETCH(QDate, to);
        CalendarView view;
        view.setVisibleMonth(from);
        view.setContentLevel(CalendarView::CalendarContentLevel(level));
        QTest::keyClick(&view, delta > 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
        QCOMPARE(view.visibleMonth(), to);
        // The page start must be a multiple of 12 after the turn as well, on both sides of year 0.
        QCOMPARE(CalendarView::yearPageStart(view.visibleMonth().year()) % 12, 0);
    }

    // A turn beyond the range is clamped to the range, and what happens depends on whether that
    // leaves a different month.
    void pageTurnPastTheRangeChangesNothing()
    {
        CalendarView view;
        view.setDateRange(QDate(2024, 1, 10), QDate(2024, 3, 20));
        view.setVisibleMonth(QDate(2024, 3, 1));
        QSignalSpy spy(&view, &CalendarView::visibleMonthChanged);
        // April lies past the maximum of 20 March, so the target is clamped back to March, the
        // month already shown, and no signal is due.
        QTest::keyClick(&view, Qt::Key_PageDown);
        QCOMPARE(view.visibleMonth(), QDate(2024, 3, 1));
        view.setContentLevel(CalendarView::Year);
        // Twelve years back from March 2024 is far before the minimum, so the view stops at
        // January 2024. That is a real change, hence the single signal counted below.
        QTest::keyClick(&view, Qt::Key_PageUp);
        QCOMPARE(view.visibleMonth(), QDate(2024, 1, 1));
        QCOMPARE(spy.size(), 1);
    }

    // 31 January plus a month keeps the day as far as February has one.
    void pageKeepsTheDayOfMonth_data()
    {
        QTest::addColumn<QDate>("focus");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("leap year") << QDate(2024, 1, 31) << QDate(2024, 2, 29);
        QTest::newRow("common year") << QDate(2023, 1, 31) << QDate(2023, 2, 28);
        QTest::newRow("mid month") << QDate(2023, 1, 15) << QDate(2023, 2, 15);
    }
    // A page turn moves the focused day along with the month and turns the focus indicator on, as
    // the key came from the keyboard. From 31 January the focus lands on 29 February in 2024 and
    // on 28 February in 2023.
    void pageKeepsTheDayOfMonth()
    {
        QFETCH(QDate, focus);
        QFETCH(QDate, expected);
        CalendarView view;
        // Gives the focus a known start: the selected day takes the focus when its month is shown.
        // Without it the start would depend on today's date.
        view.setSelectedDate(focus);
        view.setVisibleMonth(focus);
        QTest::keyClick(&view, Qt::Key_PageDown);
        QCOMPARE(view.property("focusedDate").toDate(), expected);
        QVERIFY(view.property("focusIndicatorVisible").toBool());
    }

    void rangeRepair_data()
    {
        QTest::addColumn<QString>("startMin");
        QTest::addColumn<QString>("startMax");
        QTest::addColumn<bool>("setMin");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        // The trailing underscore is needed because signals is a macro in Qt. The QFETCH variable
        // has to carry the same name.
        QTest::addColumn<QStringList>("signals_");
        // A maximum below the minimum gives way to it: 1 March is requested, 10 March is stored,
        // and the minimum stays as it was without a signal.
        QTest::newRow("max before min is raised") << "2024-03-10"
                                                  << "2024-03-20" << false << "2024-03-01"
                                                  << "2024-03-10"
                                                  << "2024-03-10" << QStringList { "max" };
        // A minimum above the maximum wins and takes the maximum with it, leaving a range of one
        // day, 1 May. March then falls outside, so the view moves to May and announces that before
        // the two bounds.
        QTest::newRow("min after max drags max") << "2024-03-10"
                                                 << "2024-03-20" << true << "2024-05-01"
                                                 << "2024-05-01"
                                                 << "2024-05-01" << QStringList { "month", "min", "max" };
        QTest::newRow("invalid min unbounds") << "2024-03-10"
                                              << "2024-03-20" << true << ""
                                              << ""
                                              << "2024-03-20" << QStringList { "min" };
    }
    // Sets one bound of an existing range and checks both bounds plus the exact signals, so an
    // extra notification for an unchanged bound fails too.
    void rangeRepair()
    {
        QFETCH(QString, startMin);
        QFETCH(QString, startMax);
        QFETCH(bool, setMin);
        QFETCH(QString, value);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QStringList, signals_);
        CalendarView view;
        view.setDateRange(dateOf(startMin), dateOf(startMax));
        view.setVisibleMonth(QDate(2024, 3, 1));
        // Created after the range and month are in place, so the list holds just what the setter
        // under test emits.
        SignalLog log(view);
        if (setMin)
            view.setMinDate(dateOf(value));
        else
            view.setMaxDate(dateOf(value));
        QCOMPARE(view.minDate(), dateOf(min));
        QCOMPARE(view.maxDate(), dateOf(max));
        QCOMPARE(log.order, signals_);
    }

    // The emission orders a listener relies on; nested signals come first.
    void emissionOrder()
    {
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 3, 1));
        view.setSelectedDate(QDate(2024, 3, 15));
        {
            SignalLog log(view);
            // The new range shuts out both the selection, 15 March, and the month shown. The
            // selection moves to the nearest bound, 2 April, the month follows, and the bounds are
            // announced last.
            view.setDateRange(QDate(2024, 4, 2), QDate(2024, 4, 30));
            QCOMPARE(log.order, (QStringList { "selected", "month", "min", "max" }));
            QCOMPARE(view.selectedDate(), QDate(2024, 4, 2));
        }
        {
            SignalLog log(view);
            // Moving the focus from 2 to 3 April emits nothing in the log; Return then selects the
            // focused day and activates it.
            QTest::keyClick(&view, Qt::Key_Right);
            QTest::keyClick(&view, Qt::Key_Return);
            QCOMPARE(log.order, (QStringList { "selected", "activated" }));
            QCOMPARE(view.selectedDate(), QDate(2024, 4, 3));
        }
        {
            // A day of the next month in the grid brings its month along.
            view.setDateRange(QDate(), QDate());
            // Lies in May whichever weekday leads: the grid for April 2024 starts between 26 March
            // and 1 April, and 41 days later is between 6 and 12 May.
            const QDate nextMonthDay = view.gridStartDate().addDays(41);
            SignalLog log(view);
            QTest::mouseClick(&view, Qt::LeftButton, {}, view.dateCellRect(nextMonthDay).center());
            QCOMPARE(log.order, (QStringList { "selected", "month", "activated" }));
            QCOMPARE(view.visibleMonth(), QDate(2024, 5, 1));
        }
        {
            view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            // Lets the locale lead the first day, so the switch from Sunday in the United States
            // to Monday in Germany is a change to announce.
            view.resetFirstDayOfWeek();
            SignalLog log(view);
            view.setLocale(QLocale(QLocale::German, QLocale::Germany));
            QCOMPARE(log.order, (QStringList { "firstDay", "locale" }));
            QCOMPARE(view.firstDayOfWeek(), Qt::Monday);
        }
    }

    // A click on a day outside the range must neither select nor activate it nor move the month. 5
    // March is in the month shown but before the minimum of 10 March.
    void activationOfAnUnselectableDateChangesNothing()
    {
        CalendarView view;
        view.setDateRange(QDate(2024, 3, 10), QDate(2024, 3, 20));
        view.setVisibleMonth(QDate(2024, 3, 1));
        SignalLog log(view);
        const QRect outside = view.dateCellRect(QDate(2024, 3, 5));
        QTest::mouseClick(&view, Qt::LeftButton, {}, outside.center());
        QVERIFY(log.order.isEmpty());
        QVERIFY(!view.selectedDate().isValid());
    }

    void firstDayOfWeekInput_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("expected");
        QTest::newRow("Sunday") << int(Qt::Sunday) << int(Qt::Sunday);
        QTest::newRow("9 follows the locale") << 9 << int(Qt::Monday);
        QTest::newRow("0 follows the locale") << 0 << int(Qt::Monday);
    }
    // A value outside Monday to Sunday, 1 to 7, is replaced by the day the locale gives at that
    // moment. That day is then kept like an explicit choice and survives a later change of locale.
    void firstDayOfWeekInput()
    {
        QFETCH(int, day);
        QFETCH(int, expected);
        CalendarView view;
        view.setLocale(QLocale(QLocale::German, QLocale::Germany));
        // Saturday differs from every expected day, so a rejected value that left the old day in
        // place would be noticed.
        view.setFirstDayOfWeek(Qt::Saturday);
        view.setFirstDayOfWeek(Qt::DayOfWeek(day));
        QCOMPARE(int(view.firstDayOfWeek()), expected);
        // Either way the locale no longer leads.
        view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(int(view.firstDayOfWeek()), expected);
    }

    // Setting the day that is already in effect emits nothing, but it must still be recorded as an
    // explicit choice. The switch to a Sunday locale shows this: Monday stays until
    // resetFirstDayOfWeek hands the lead back to the locale.
    void unchangedFirstDayStillStopsFollowing()
    {
        CalendarView view;
        view.setLocale(QLocale(QLocale::German, QLocale::Germany));
        QSignalSpy spy(&view, &CalendarView::firstDayOfWeekChanged);
        view.setFirstDayOfWeek(Qt::Monday);
        QCOMPARE(spy.size(), 0);
        QSignalSpy localeSpy(&view, &CalendarView::localeChanged);
        view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(view.firstDayOfWeek(), Qt::Monday);
        QCOMPARE(localeSpy.size(), 1);
        view.resetFirstDayOfWeek();
        QCOMPARE(view.firstDayOfWeek(), Qt::Sunday);
        view.setLocale(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(view.firstDayOfWeek(), Qt::Monday);
    }

    // A child widget without a locale of its own takes the parent's. The change has to reach the
    // first weekday and the month name in the title, with a single localeChanged. The parent owns
    // the view and deletes it.
    void localeFromTheParentPropagates()
    {
        QWidget parent;
        parent.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        auto *view = new CalendarView(&parent);
        QSignalSpy spy(view, &CalendarView::localeChanged);
        parent.setLocale(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(view->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(view->property("titleText").toString().split(' ').first(),
            QLocale(QLocale::German).standaloneMonthName(view->visibleMonth().month()));
    }

    // Clicks on the title go from Day to Month to Year and back to Day, while the title goes from
    // month and year to the year alone and then to the twelve-year page.
    void titleCyclesTheLevels()
    {
        CalendarView view;
        view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        view.setVisibleMonth(QDate(2024, 3, 1));
        QCOMPARE(view.property("titleText").toString(), QStringLiteral("March 2024"));
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.titleButtonRect().center());
        QCOMPARE(view.contentLevel(), CalendarView::Month);
        QCOMPARE(view.property("titleText").toString(), QStringLiteral("2024"));
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.titleButtonRect().center());
        QCOMPARE(view.property("titleText").toString(), QStringLiteral("2016 - 2027"));
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.titleButtonRect().center());
        QCOMPARE(view.contentLevel(), CalendarView::Day);
    }

    // Arrow focus walks over unselectable days, at most 80 of them, and follows with the month.
    void arrowFocus_data()
    {
        QTest::addColumn<QDate>("max");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("focus");
        QTest::addColumn<QDate>("month");
        // A week after 25 March is 1 April, past the maximum, and no later day is selectable
        // either, so neither focus nor month moves.
        QTest::newRow("down at the range end stays")
            << QDate(2024, 3, 28) << QDate(2024, 3, 25) << int(Qt::Key_Down) << QDate(2024, 3, 25)
            << QDate(2024, 3, 1);
        QTest::newRow("right into the next month")
            << QDate() << QDate(2024, 3, 31) << int(Qt::Key_Right) << QDate(2024, 4, 1) << QDate(2024, 4, 1);
        QTest::newRow("down inside the range")
            << QDate(2024, 3, 28) << QDate(2024, 3, 20) << int(Qt::Key_Down) << QDate(2024, 3, 27)
            << QDate(2024, 3, 1);
        // Seven days before 3 March 2024 is 25 February, as that February has 29 days. The month
        // shown follows the focus.
        QTest::newRow("up into the previous month")
            << QDate() << QDate(2024, 3, 3) << int(Qt::Key_Up) << QDate(2024, 2, 25) << QDate(2024, 2, 1);
    }
    void arrowFocus()
    {
        QFETCH(QDate, max);
        QFETCH(QDate, start);
        QFETCH(int, key);
        QFETCH(QDate, focus);
        QFETCH(QDate, month);
        CalendarView view;
        // An invalid maximum leaves the range open, as in the rows that cross into another month.
        view.setMaxDate(max);
        view.setSelectedDate(start);
        view.setVisibleMonth(start);
        QTest::keyClick(&view, Qt::Key(key));
        QCOMPARE(view.property("focusedDate").toDate(), focus);
        QCOMPARE(view.visibleMonth(), month);
    }

    // Keys keep working on days while months are shown: Down moves the focus by a week, from 5 to
    // 12 March, and Enter selects and activates that day without going back to the Day level.
    void enterAtCoarseLevelsActivatesTheFocusedDay()
    {
        CalendarView view;
        view.setSelectedDate(QDate(2024, 3, 5));
        view.setVisibleMonth(QDate(2024, 3, 1));
        view.setContentLevel(CalendarView::Month);
        QTest::keyClick(&view, Qt::Key_Down);
        QSignalSpy spy(&view, &CalendarView::dateActivated);
        QTest::keyClick(&view, Qt::Key_Enter);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(view.selectedDate(), QDate(2024, 3, 12));
        QCOMPARE(view.contentLevel(), CalendarView::Month);
    }

    // The focused day is repaired after month and range changes: the selection, else today, else none.
    void focusRepair()
    {
        CalendarView view;
        view.setSelectedDate(QDate(2024, 3, 15));
        view.setVisibleMonth(QDate(2024, 3, 1));
        // Puts the focus on a day other than the selection and turns the indicator on, so the
        // steps below show that both are put back.
        QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(view.property("focusedDate").toDate(), QDate(2024, 3, 16));
        // Neither the selection nor today lies in this month, so no day has the focus.
        view.setVisibleMonth(QDate(1990, 9, 1));
        QVERIFY(!view.property("focusedDate").toDate().isValid());
        view.setVisibleMonth(QDate(2024, 3, 1));
        QCOMPARE(view.property("focusedDate").toDate(), QDate(2024, 3, 15));
        // The range moves the selection from 15 to 20 March, and the focus goes with it. The
        // indicator stays off, since this was not a keyboard move.
        view.setDateRange(QDate(2024, 3, 20), QDate(2024, 3, 31));
        QCOMPARE(view.property("focusedDate").toDate(), QDate(2024, 3, 20));
        QVERIFY(!view.property("focusIndicatorVisible").toBool());
    }

    // A listener may delete the view while it is still handling the click. The selection signal
    // comes first, with month and activation handling to follow, so after emitting it the view
    // must check that it still exists before touching its members.
    void deletingTheViewFromDateActivated()
    {
        auto *view = new CalendarView;
        view->setVisibleMonth(QDate(2024, 3, 1));
        // Becomes null when the view is destroyed, so the result can be checked without using the
        // dangling pointer.
        QPointer<CalendarView> guard(view);
        QObject::connect(view, &CalendarView::selectedDateChanged, view, [view] { delete view; });
        QTest::mouseClick(view, Qt::LeftButton, {}, view->dateCellRect(QDate(2024, 3, 12)).center());
        QVERIFY(!guard);
    }
};

ZUZEZUZA_TEST(CalendarViewModelTest);

#include "tst_calendarview.moc"
