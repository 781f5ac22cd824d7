#include "TestRunner.h"

#include "date_time/CalendarDatePicker.h"
#include "date_time/CalendarView.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>
#include <QtTest/QTest>

using velora::date_time::CalendarDatePicker;
using velora::date_time::CalendarView;

namespace {

// Today in the zone the process runs in: TZ when it names one (the zone runs set it), else the system's.
QDate todayInProcessZone()
{
    const QByteArray name = qgetenv("TZ");
    const QTimeZone zone = name.isEmpty() ? QTimeZone::systemTimeZone() : QTimeZone(name);
    return zone.isValid() ? QDateTime::currentDateTimeUtc().toTimeZone(zone).date() : QDate();
}

} // namespace

// Run also under the zones furthest ahead of and behind UTC, where "today" differs from the UTC date
// for most of the day.
class CalendarTodayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void todayIsTheLocalDate()
    {
        const QDate before = todayInProcessZone();
        QVERIFY2(before.isValid(), "the zone named by TZ is unknown: is tzdata installed?");
        CalendarView view;
        CalendarDatePicker picker;
        const QDate after = todayInProcessZone();
        const QDate focused = view.property("focusedDate").toDate();
        QVERIFY2(focused == before || focused == after, qPrintable(focused.toString(Qt::ISODate)));
        QCOMPARE(view.visibleMonth(), QDate(focused.year(), focused.month(), 1));
        QCOMPARE(view.property("dateVisualStates").toMap().value(focused.toString(Qt::ISODate)).toString(),
            QStringLiteral("current"));
        QCOMPARE(picker.visibleMonth(), view.visibleMonth());
    }
};

ZUZEZUZA_TEST(CalendarTodayTest);

#include "tst_calendartoday.moc"
