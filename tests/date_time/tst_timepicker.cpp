/*
 * Drives the time picker through its public calls, key and mouse input and its accessible
 * interface. Slots that need no window build a bare picker on the stack; slots that need focus or
 * an open flyout use a shown window holding one picker. Much of it turns on two values: a selected
 * time, which may be invalid, and an internal time that time() falls back on when nothing is
 * selected. Where the order of signals matters, a log collects their names, and it is created
 * after the setup calls so that their signals stay out. Table-driven slots take their rows from
 * the function of the same name ending in _data.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "date_time/TimePicker.h"
#include "date_time/TimePickerFlyout_p.h"

#include <QtCore/QPointer>
#include <QtCore/QTimeZone>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using velora::date_time::TimePicker;
using velora::date_time::TimePickerFlyout;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// A shown window with one picker in it, in en_US.
struct TimePickerWindow
{
    // The window must be active before keys are sent: confirmSignals waits for a column to become
    // the focus widget, and Qt reports a focus widget only for an active window.
    TimePickerWindow()
    {
        window.resize(600, 500);
        picker = new TimePicker(&window);
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        picker->setGeometry(20, 200, 260, 32);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // The search goes down from the window, so it works after the picker has been deleted and then
    // gives null, which deletionFromSlots relies on. The cast is unchecked and rests on the object
    // name alone.
    TimePickerFlyout *flyout() const
    {
        return static_cast<TimePickerFlyout *>(
            window.findChild<QWidget *>(QStringLiteral("TimePickerFlyout")));
    }

    QWidget window;
    // The window owns the picker as its child. The guarded pointer turns null when a test deletes
    // the picker early, so tests can ask whether it is still there.
    QPointer<TimePicker> picker;
};

// Names of the picker's signals in the order they came.
struct TimeSignalLog
{
    // The slots capture this while their connections last as long as the picker. The log must
    // therefore not be copied or moved, and it must be alive whenever the picker emits.
    explicit TimeSignalLog(TimePicker *picker)
    {
        // Builds a slot that takes no arguments, which Qt accepts for signals that carry some.
        // Only the pointer to the name is kept, so callers must pass string literals.
        const auto log = [this](const char *name) {
            return [this, name] { entries.append(QString::fromLatin1(name)); };
        };
        QObject::connect(picker, &TimePicker::selectedTimeChanged, picker, log("selected"));
        QObject::connect(picker, &TimePicker::timeChanged, picker, log("time"));
        QObject::connect(picker, &TimePicker::minuteIncrementChanged, picker, log("increment"));
        // One signal gives two different entries, so a log shows opening and closing apart.
        QObject::connect(picker, &TimePicker::dropDownOpenChanged, picker,
            [this](bool open) { entries.append(open ? QStringLiteral("open") : QStringLiteral("closed")); });
    }
    QStringList entries;
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a _data function exists. Each test
// creates its own picker, so no picker state passes from one to the next.
class TimePickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Also run under real time zones by pickers_zones.sh; the internal time is the zone's wall clock.
    void startsFromTheZonesClock()
    {
        // An empty or unset TZ means the system zone is used for the expected time.
        const QByteArray named = qgetenv("TZ");
        const QTimeZone zone = named.isEmpty() ? QTimeZone::systemTimeZone() : QTimeZone(named);
        QVERIFY(zone.isValid());
        // Qt must have taken up the named zone as the system zone; otherwise the picker and the
        // expected time would come from different clocks.
        if (!named.isEmpty())
            QCOMPARE(QTimeZone::systemTimeZoneId(), named);
        // The clock is read before and after the picker is built, because the minute can turn in
        // between. With 10:59:59.9 before and 11:00:00.1 after, both 10:59 and 11:00 are accepted.
        const QTime before = QDateTime::currentDateTimeUtc().toTimeZone(zone).time();
        TimePicker picker;
        const QTime after = QDateTime::currentDateTimeUtc().toTimeZone(zone).time();
        const QTime time = picker.time();
        QVERIFY(time.isValid());
        QCOMPARE(time.second(), 0);
        QCOMPARE(time.msec(), 0);
        // Cuts the seconds off instead of rounding, so 10:59:59 counts as 10:59, as the picker is
        // expected to do.
        const auto minuteOf = [](const QTime &t) { return QTime(t.hour(), t.minute()); };
        QVERIFY2(time == minuteOf(before) || time == minuteOf(after), qPrintable(time.toString()));
        QVERIFY(!picker.selectedTime().isValid());
        QCOMPARE(picker.minuteIncrement(), 1);
        QCOMPARE(picker.clockIdentifier(), TimePicker::TwelveHourClock);
        // The internal time is valid here, yet the fields stay empty, because they show a selected
        // time or a placeholder and there is neither.
        for (auto field : { TimePicker::Hour, TimePicker::Minute, TimePicker::Period })
            QVERIFY(picker.fieldDisplayText(field).isEmpty());
        QVERIFY(picker.sizeHint().width() >= 242);
        QCOMPARE(picker.minimumSizeHint().width(), 242);
    }

    // Minutes go to the nearest multiple of the increment within the same hour, and a tie goes up.
    // The last multiple below 60 is the ceiling: with 15, minute 53 is nearer to 60 than to 45 but
    // still gives 45.
    void snapsToTheIncrement_data()
    {
        QTest::addColumn<int>("increment");
        QTest::addColumn<QTime>("input");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("seconds dropped") << 15 << QTime(10, 52, 30, 5) << QTime(10, 45);
        QTest::newRow("never into the next hour") << 15 << QTime(10, 53) << QTime(10, 45);
        // Minute 5 is equally far from 0 and 10 and goes to 10; in the next row minute 4 falls
        // back to 0.
        QTest::newRow("tie goes up") << 10 << QTime(10, 5) << QTime(10, 10);
        QTest::newRow("below the tie") << 10 << QTime(10, 4) << QTime(10, 0);
        QTest::newRow("closer to zero") << 15 << QTime(10, 7) << QTime(10, 0);
        QTest::newRow("closer to fifteen") << 15 << QTime(10, 8) << QTime(10, 15);
        QTest::newRow("every minute") << 1 << QTime(23, 59, 59, 999) << QTime(23, 59);
        // The only steps are 0 and 59. Minute 30 is 30 away from the first and 29 from the second,
        // so it goes to 59.
        QTest::newRow("increment 59") << 59 << QTime(10, 30) << QTime(10, 59);
        // The steps end at 56, since 63 would leave the hour, so 58 goes down to 56.
        QTest::newRow("increment 7") << 7 << QTime(6, 58) << QTime(6, 56);
    }
    void snapsToTheIncrement()
    {
        QFETCH(int, increment);
        QFETCH(QTime, input);
        QFETCH(QTime, expected);
        TimePicker picker;
        // The increment comes first so that the time is snapped as it is set;
        // raisingTheIncrementResnaps covers the opposite order.
        picker.setMinuteIncrement(increment);
        picker.setSelectedTime(input);
        QCOMPARE(picker.selectedTime(), expected);
        QCOMPARE(picker.time(), expected);
        // While a time is selected, time() returns it and hides what setTime stores. The selection
        // is cleared so that the snapping in setTime itself can be seen.
        picker.clearSelectedTime();
        picker.setTime(input);
        QCOMPARE(picker.time(), expected);
    }

    // The increment is held within 1 to 59; requests outside go to the nearer end and are not
    // rejected.
    void clampsTheIncrement_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("stored");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -5 << 1;
        QTest::newRow("ninety") << 90 << 59;
        QTest::newRow("fifteen") << 15 << 15;
    }
    void clampsTheIncrement()
    {
        QFETCH(int, requested);
        QFETCH(int, stored);
        TimePicker picker;
        QSignalSpy spy(&picker, &TimePicker::minuteIncrementChanged);
        picker.setMinuteIncrement(requested);
        QCOMPARE(picker.minuteIncrement(), stored);
        // The signal follows the stored value, not the request. A new picker already has 1, so 0
        // and -5 change nothing and send nothing, while 90 is stored as 59 and sends one signal.
        QCOMPARE(spy.count(), stored == 1 ? 0 : 1);
    }

    // With steps of 20, minute 29 is 9 away from 20 and 11 from 40, so an existing selection of
    // 9:29 must move to 9:20.
    void raisingTheIncrementResnaps()
    {
        TimePicker picker;
        picker.setSelectedTime(QTime(9, 29));
        TimeSignalLog log(&picker);
        AccessibilityEventRecorder recorder;
        // Starts at -1 so that a signal that never came can be told from one that came before the
        // accessibility event, which would leave 0.
        int valueEventsAtSignal = -1;
        connect(&picker, &TimePicker::minuteIncrementChanged, this,
            [&] { valueEventsAtSignal = recorder.eventsFor(&picker, { QAccessible::ValueChanged }).size(); });
        picker.setMinuteIncrement(20);
        QCOMPARE(picker.selectedTime(), QTime(9, 20));
        // The increment is announced before the two time signals that result from it. The count
        // below also requires the accessible value event to have been sent by the time of that
        // first signal.
        QCOMPARE(log.entries, (QStringList { "increment", "selected", "time" }));
        QCOMPARE(valueEventsAtSignal, 1);
    }

    void internalAndSelectedTime()
    {
        TimePicker picker;
        picker.setSelectedTime(QTime(8, 15));
        TimeSignalLog log(&picker);
        // With a selection in place the new internal time is stored silently, and time() goes on
        // returning 8:15.
        picker.setTime(QTime(14, 40));
        QVERIFY(log.entries.isEmpty());
        QCOMPARE(picker.time(), QTime(8, 15));
        // Clearing brings out the stored 14:40. Only the selected signal is expected, although
        // time() now returns another value.
        picker.clearSelectedTime();
        QCOMPARE(log.entries, QStringList { "selected" });
        QCOMPARE(picker.time(), QTime(14, 40));
        // An invalid internal time is ignored and 14:40 stays. An invalid selected time means no
        // selection, which is already the state, so neither call sends a signal.
        picker.setTime(QTime());
        picker.setSelectedTime(QTime());
        QCOMPARE(log.entries, QStringList { "selected" });
        QCOMPARE(picker.time(), QTime(14, 40));
        // Nothing is selected now, so the internal time is the effective one and changing it is
        // announced.
        picker.setTime(QTime(6, 0));
        QCOMPARE(log.entries, (QStringList { "selected", "time" }));
    }

    // Hours 0 and 12 both read 12 on the twelve-hour clock, where the hour has no leading zero.
    // The 24-hour clock pads the hour to two digits, and minutes are padded on both.
    void segmentTexts_data()
    {
        QTest::addColumn<int>("clock");
        QTest::addColumn<QTime>("time");
        // Holds hour, minute and period texts in that order. An empty last entry marks a 24-hour
        // row and tells the test to expect two segments instead of three.
        QTest::addColumn<QStringList>("texts");
        const int twelve = TimePicker::TwelveHourClock, twentyFour = TimePicker::TwentyFourHourClock;
        QTest::newRow("midnight") << twelve << QTime(0, 5) << QStringList { "12", "05", "AM" };
        QTest::newRow("noon") << twelve << QTime(12, 5) << QStringList { "12", "05", "PM" };
        QTest::newRow("morning") << twelve << QTime(7, 5) << QStringList { "7", "05", "AM" };
        QTest::newRow("evening") << twelve << QTime(19, 50) << QStringList { "7", "50", "PM" };
        QTest::newRow("24-hour morning") << twentyFour << QTime(7, 5) << QStringList { "07", "05", "" };
        QTest::newRow("24-hour midnight") << twentyFour << QTime(0, 0) << QStringList { "00", "00", "" };
    }
    void segmentTexts()
    {
        QFETCH(int, clock);
        QFETCH(QTime, time);
        QFETCH(QStringList, texts);
        TimePicker picker;
        picker.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        picker.setClockIdentifier(TimePicker::ClockIdentifier(clock));
        picker.setSelectedTime(time);
        QCOMPARE(
            (QStringList { picker.fieldDisplayText(TimePicker::Hour),
                picker.fieldDisplayText(TimePicker::Minute), picker.fieldDisplayText(TimePicker::Period) }),
            texts);
        // The picker is never shown here, so it is given its preferred size before its segments
        // are read.
        picker.resize(picker.sizeHint());
        QCOMPARE(picker.fieldSegments().size(), texts.last().isEmpty() ? 2 : 3);
        // The accessible value joins the visible texts with spaces, such as "12 05 AM". The list
        // is cut to two entries for the 24-hour clock, or the expected text would end in a stray
        // space.
        QCOMPARE(QAccessible::queryAccessibleInterface(&picker)->text(QAccessible::Value),
            QStringList(texts.mid(0, texts.last().isEmpty() ? 2 : 3)).join(QLatin1Char(' ')));
    }

    // The time is selected before the locale changes, so the text already on display has to be
    // replaced, in both directions.
    void periodTextsFollowTheLocale()
    {
        TimePicker picker;
        picker.setSelectedTime(QTime(15, 0));
        QSignalSpy spy(&picker, &TimePicker::localeChanged);
        const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
        picker.setLocale(korean);
        QCOMPARE(picker.fieldDisplayText(TimePicker::Period), korean.pmText());
        // Makes sure that the Korean text differs from the English one; if they were equal, the
        // comparison above would prove nothing.
        QVERIFY(picker.fieldDisplayText(TimePicker::Period) != QStringLiteral("PM"));
        QVERIFY(!spy.isEmpty());
        picker.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(picker.fieldDisplayText(TimePicker::Period), QStringLiteral("PM"));
    }

    // A field value outside the enumeration must leave the picker as it was and send no signal,
    // and reading it gives an empty text or left alignment.
    void fieldArgumentsOutsideTheEnumeration()
    {
        TimePicker picker;
        QSignalSpy spy(&picker, &TimePicker::placeholderTextChanged);
        const auto bad = TimePicker::TimeField(5);
        picker.setPlaceholderText(bad, QStringLiteral("x"));
        picker.setFieldTextAlignment(bad, Qt::AlignRight);
        QCOMPARE(spy.count(), 0);
        QVERIFY(picker.placeholderText(bad).isEmpty());
        QCOMPARE(picker.fieldTextAlignment(bad), Qt::Alignment(Qt::AlignLeft));
        // One horizontal flag is kept: when right and centre are both given, centre wins. A value
        // with no horizontal flag, such as AlignTop below, leaves the earlier alignment in place.
        picker.setFieldTextAlignment(TimePicker::Hour, Qt::AlignRight | Qt::AlignHCenter);
        QCOMPARE(picker.fieldTextAlignment(TimePicker::Hour), Qt::Alignment(Qt::AlignHCenter));
        picker.setFieldTextAlignment(TimePicker::Hour, Qt::AlignTop);
        QCOMPARE(picker.fieldTextAlignment(TimePicker::Hour), Qt::Alignment(Qt::AlignHCenter));
        picker.setPlaceholderText(TimePicker::Minute, QStringLiteral("minute"));
        QCOMPARE(picker.fieldDisplayText(TimePicker::Minute), QStringLiteral("minute"));
        // The count covers the whole test, so this one signal belongs to the minute placeholder
        // and the call with the bad field added none.
        QCOMPARE(spy.count(), 1);
    }

    // The face measures its fields once and keeps the widths: every change of what a field can show
    // must measure again, so that the picker is laid out as a new one with the same settings.
    void fieldWidthsFollowWhatTheFieldsShow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("placeholder") << "placeholder";
        QTest::newRow("locale") << "locale";
        QTest::newRow("font") << "font";
    }
    void fieldWidthsFollowWhatTheFieldsShow()
    {
        QFETCH(QString, change);
        const auto apply = [&change](TimePicker &picker) {
            if (change == QLatin1String("placeholder")) {
                // No time is selected in this test, so the placeholder is what the period field
                // shows and its length affects the width.
                picker.setPlaceholderText(TimePicker::Period, QStringLiteral("morning or afternoon"));
            } else if (change == QLatin1String("locale")) {
                picker.setLocale(QLocale(QLocale::Latvian, QLocale::Latvia));
            } else {
                QFont font = picker.font();
                // Must differ from the 50 pixels set by prepare, or the change would have no
                // effect on the layout.
                font.setPixelSize(70);
                picker.setFont(font);
            }
        };
        // Large enough that the widest text of a field, not the least width, decides its width.
        const auto prepare = [](TimePicker &picker) {
            picker.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            QFont font = picker.font();
            font.setPixelSize(50);
            picker.setFont(font);
        };
        // The size the picker asks for and its segments when given more room than that.
        const auto layout = [](TimePicker &picker) {
            picker.resize(600, picker.sizeHint().height());
            // The size hint goes in as the first rectangle, so one list comparison covers both the
            // requested size and the segments.
            QList<QRect> rects { QRect(QPoint(), picker.sizeHint()) };
            for (const TimePicker::FieldSegment &segment : picker.fieldSegments())
                rects.append(segment.rect);
            return rects;
        };
        TimePicker changed;
        prepare(changed);
        // This call matters beyond its result: it makes the picker measure its fields before the
        // change. Without it no old widths would exist, and a picker that never measured again
        // would still pass.
        const QList<QRect> before = layout(changed);
        apply(changed);
        TimePicker fresh;
        prepare(fresh);
        apply(fresh);
        // Guards the test itself: a change that left the layout alone could not show whether the
        // widths were measured again.
        QVERIFY(layout(fresh) != before);
        QCOMPARE(layout(changed), layout(fresh));
    }

    // Alt+Down, a click and a direct call must all fail to open a disabled picker. Once it is
    // enabled, plain Down still does nothing, while F4 opens it.
    void disabledPickerStaysClosed()
    {
        TimePickerWindow fixture;
        fixture.picker->setEnabled(false);
        QTest::keyClick(fixture.picker.data(), Qt::Key_Down, Qt::AltModifier);
        QTest::mouseClick(fixture.picker.data(), Qt::LeftButton);
        fixture.picker->openPicker();
        QVERIFY(!fixture.picker->isDropDownOpen());
        fixture.picker->setEnabled(true);
        QTest::keyClick(fixture.picker.data(), Qt::Key_Down);
        QVERIFY(!fixture.picker->isDropDownOpen());
        QTest::keyClick(fixture.picker.data(), Qt::Key_F4);
        QVERIFY(fixture.picker->isDropDownOpen());
    }

    void confirmSignals()
    {
        TimePickerWindow fixture;
        // Sets only the internal time, so the flyout opens at 10:20 with nothing selected yet.
        fixture.picker->setTime(QTime(10, 20));
        TimeSignalLog log(fixture.picker.data());
        fixture.picker->openPicker();
        // The button is looked up once and clicked again after reopening, which requires the
        // flyout to survive a close.
        auto *confirm = fixture.flyout()->findChild<QPushButton *>(QStringLiteral("TimePickerConfirmButton"));
        QCOMPARE(confirm->accessibleName(), QStringLiteral("Confirm time"));
        // Confirming the shown time selects it without changing the effective time.
        confirm->click();
        QCOMPARE(log.entries, (QStringList { "open", "selected", "closed" }));
        QCOMPARE(fixture.picker->selectedTime(), QTime(10, 20));
        log.entries.clear();
        // 10:20 is selected by now, so confirming it again changes nothing and only opening and
        // closing are logged.
        fixture.picker->openPicker();
        confirm->click();
        QCOMPARE(log.entries, (QStringList { "open", "closed" }));
        // A moved wheel gives both signals before the close.
        log.entries.clear();
        fixture.picker->openPicker();
        QWidget *hour = fixture.flyout()->findChild<QWidget *>(QStringLiteral("TimePickerHourColumn"));
        // Focus may arrive only after events have been processed, so the check is repeated until
        // it does or time runs out.
        QTRY_COMPARE(QApplication::focusWidget(), hour);
        // Down moves the hour from 10 to 11 in the flyout, and Return confirms it, which changes
        // both the selected and the effective time.
        QTest::keyClick(hour, Qt::Key_Down);
        QTest::keyClick(hour, Qt::Key_Return);
        QCOMPARE(fixture.picker->selectedTime(), QTime(11, 20));
        QCOMPARE(log.entries, (QStringList { "open", "selected", "time", "closed" }));
    }

    void dismissDropsThePendingTime_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("press outside") << "outside";
        QTest::newRow("escape") << "escape";
        QTest::newRow("disabled") << "disable";
    }
    void dismissDropsThePendingTime()
    {
        QFETCH(QString, route);
        TimePickerWindow fixture;
        fixture.picker->setSelectedTime(QTime(10, 20));
        fixture.picker->openPicker();
        QWidget *hour = fixture.flyout()->findChild<QWidget *>(QStringLiteral("TimePickerHourColumn"));
        QTest::keyClick(hour, Qt::Key_Down);
        // Proves that there is a pending change to drop. If the key had done nothing, the final
        // check for 10:20 would pass without testing anything.
        QCOMPARE(fixture.flyout()->pendingTime(), QTime(11, 20));
        // The point lies near the lower right corner of the 600 × 500 window, clear of the picker,
        // which ends at x 279.
        if (route == QLatin1String("outside"))
            QTest::mouseClick(&fixture.window, Qt::LeftButton, Qt::NoModifier, QPoint(590, 490));
        else if (route == QLatin1String("escape"))
            QTest::keyClick(hour, Qt::Key_Escape);
        else
            fixture.picker->setEnabled(false);
        QTRY_VERIFY(!fixture.picker->isDropDownOpen());
        QCOMPARE(fixture.picker->selectedTime(), QTime(10, 20));
    }

    void clockSwitchRebuildsAnOpenFlyout()
    {
        TimePickerWindow fixture;
        fixture.picker->openPicker();
        QWidget *period = fixture.flyout()->findChild<QWidget *>(QStringLiteral("TimePickerPeriodColumn"));
        QVERIFY(period->isVisible());
        fixture.picker->setClockIdentifier(TimePicker::TwentyFourHourClock);
        QVERIFY(fixture.picker->isDropDownOpen());
        // isHidden looks at the column's own state, whereas isVisible would also be false if a
        // parent were hidden.
        QVERIFY(period->isHidden());
        // Hour and minute share the card, which keeps its minimum width, with one divider between them.
        QWidget *hour = fixture.flyout()->findChild<QWidget *>(QStringLiteral("TimePickerHourColumn"));
        QWidget *minute = fixture.flyout()->findChild<QWidget *>(QStringLiteral("TimePickerMinuteColumn"));
        QTRY_COMPARE(hour->width() + 1 + minute->width(), 242);
        // QRect::right is left plus width minus one, so a card 242 wide that starts at 0 ends at
        // 241.
        QCOMPARE(minute->geometry().right(), 241);
        QCOMPARE(QAccessible::queryAccessibleInterface(hour)->valueInterface()->maximumValue().toInt(), 23);
    }

    void deletionFromSlots_data()
    {
        QTest::addColumn<QString>("signalName");
        QTest::newRow("selected time during confirm") << "selected";
        QTest::newRow("drop-down opened") << "opened";
        QTest::newRow("drop-down closed") << "closed";
    }
    // A slot may delete the picker while the picker is emitting. Whatever code sent the signal
    // must then finish without touching the picker or its flyout.
    void deletionFromSlots()
    {
        QFETCH(QString, signalName);
        TimePickerWindow fixture;
        TimePicker *picker = fixture.picker;
        const auto destroy = [picker] { delete picker; };
        if (signalName == QLatin1String("selected"))
            connect(picker, &TimePicker::selectedTimeChanged, this, destroy);
        else
            connect(picker, &TimePicker::dropDownOpenChanged, this, [destroy, signalName](bool open) {
                // Deleting an open picker also announces the close, as destroyedWhileOpen checks.
                // Reacting to one value only keeps the "opened" case from deleting the picker a
                // second time from inside its own destruction.
                if (open == (signalName == QLatin1String("opened")))
                    destroy();
            });
        picker->openPicker();
        // In the "opened" case the picker is already gone here. The other two need Return, which
        // selects the time and then closes the flyout.
        if (fixture.picker) {
            QWidget *hour = fixture.flyout()->findChild<QWidget *>(QStringLiteral("TimePickerHourColumn"));
            QTest::keyClick(hour, Qt::Key_Return);
        }
        QVERIFY(!fixture.picker);
        QVERIFY(!fixture.flyout());
    }

    void destroyedWhileOpen()
    {
        TimePickerWindow fixture;
        fixture.picker->openPicker();
        QPointer<QWidget> flyout = fixture.flyout();
        // Created after opening, so the one signal it counts is the close sent during destruction.
        QSignalSpy spy(fixture.picker.data(), &TimePicker::dropDownOpenChanged);
        delete fixture.picker;
        // No events are processed after the delete, so the flyout has to go together with the
        // picker and not at some later time.
        QVERIFY(!flyout);
        QCOMPARE(spy.count(), 1);
    }

    void rootDescribesThePicker()
    {
        TimePicker picker;
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&picker);
        QCOMPARE(root->role(), QAccessible::ButtonMenu);
        QCOMPARE(root->text(QAccessible::Name), QStringLiteral("Time picker"));
        QCOMPARE(root->text(QAccessible::Value), QStringLiteral("No time selected"));
        AccessibilityEventRecorder recorder;
        picker.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        picker.setSelectedTime(QTime(13, 5));
        // Drops the events caused by the locale and the selection, leaving those of the clock
        // switch.
        recorder.clear();
        picker.setClockIdentifier(TimePicker::TwentyFourHourClock);
        // 13:05 reads "1 05 PM" before the switch and "13 05" after it, so value and description
        // both change, and the value event must come first.
        QCOMPARE(recorder.eventsFor(&picker, { QAccessible::ValueChanged, QAccessible::DescriptionChanged }),
            (QList<QAccessible::Event> { QAccessible::ValueChanged, QAccessible::DescriptionChanged }));
        QCOMPARE(root->text(QAccessible::Value), QStringLiteral("13 05"));
        QCOMPARE(root->text(QAccessible::Description), QStringLiteral("13 05"));
    }
};

ZUZEZUZA_TEST(TimePickerTest);

#include "tst_timepicker.moc"
