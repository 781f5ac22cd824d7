/*
 * Tests the open flyout from inside: how its columns step, which rows they offer, what they report
 * to accessibility and where the card is placed. The tests share a fixture that sets up a picker,
 * shows its window and opens the flyout before the test body runs. Columns change a pending time
 * held by the flyout, and the expected results are read from there. Nothing here confirms, so the
 * picker's own selection is expected to stay as it was.
 */
#include "TestRunner.h"

#include "date_time/TimePicker.h"
#include "date_time/TimePickerFlyout_p.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using velora::date_time::TimePicker;
using velora::date_time::TimePickerColumn;
using velora::date_time::TimePickerFlyout;

namespace {

// A shown 600 × 500 window with one en_US picker holding @p selected, its flyout open.
struct OpenPicker
{
    // The increment is set before the selected time so that the time is snapped to it, and the
    // geometry before opening because the flyout is placed by it. Rows that compare with the
    // original time must use one that lies on the increment.
    OpenPicker(TimePicker::ClockIdentifier clock, int increment, const QTime &selected,
        const QRect &pickerRect = QRect(20, 200, 260, 32))
    {
        window.resize(600, 500);
        picker = new TimePicker(&window);
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        picker->setClockIdentifier(clock);
        picker->setMinuteIncrement(increment);
        picker->setSelectedTime(selected);
        picker->setGeometry(pickerRect);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        picker->openPicker();
        // Looked up after openPicker, since the flyout need not exist earlier.
        flyout = static_cast<TimePickerFlyout *>(
            window.findChild<QWidget *>(QStringLiteral("TimePickerFlyout")));
    }

    QAccessibleValueInterface *value(TimePicker::TimeField field) const
    {
        return QAccessible::queryAccessibleInterface(flyout->column(field))->valueInterface();
    }

    QWidget window;
    QPointer<TimePicker> picker;
    // A plain pointer, usable as long as the picker is not deleted; no test here deletes it.
    TimePickerFlyout *flyout = nullptr;
};

} // namespace

class TimePickerFlyoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A step stays inside its own field. Hours wrap within their half of the day on the
    // twelve-hour clock, minutes wrap without carrying into the hour, and the period does not
    // wrap.
    void wheelArithmetic_data()
    {
        QTest::addColumn<int>("clock");
        QTest::addColumn<int>("increment");
        QTest::addColumn<QTime>("pending");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QTime>("expected"); // the pending time itself when the step is refused
        const int twelve = TimePicker::TwelveHourClock, twentyFour = TimePicker::TwentyFourHourClock;
        const int hour = TimePicker::Hour, minute = TimePicker::Minute, period = TimePicker::Period;
        QTest::newRow("11 AM to 12 AM keeps the period")
            << twelve << 1 << QTime(11, 30) << hour << 1 << QTime(0, 30);
        QTest::newRow("12 AM back to 11 AM") << twelve << 1 << QTime(0, 30) << hour << -1 << QTime(11, 30);
        // Hour 23 reads 11 PM; one step gives 12 PM, which is 12:00 and not midnight.
        QTest::newRow("11 PM to 12 PM") << twelve << 1 << QTime(23, 0) << hour << 1 << QTime(12, 0);
        QTest::newRow("AM to PM") << twelve << 1 << QTime(0, 30) << period << 1 << QTime(12, 30);
        QTest::newRow("PM does not wrap") << twelve << 1 << QTime(12, 30) << period << 1 << QTime(12, 30);
        QTest::newRow("PM back to AM") << twelve << 1 << QTime(12, 30) << period << -1 << QTime(0, 30);
        // A period step that overshoots is refused as a whole. It is not shortened to the one step
        // that would reach PM.
        QTest::newRow("period refuses two steps") << twelve << 1 << QTime(1, 0) << period << 2 << QTime(1, 0);
        QTest::newRow("24-hour midnight wrap")
            << twentyFour << 1 << QTime(23, 15) << hour << 1 << QTime(0, 15);
        QTest::newRow("minute wraps, hour stays")
            << twentyFour << 15 << QTime(10, 45) << minute << 1 << QTime(10, 0);
        // 2 minus 5 is -3, which wraps to 57 while the hour stays 10.
        QTest::newRow("minute page up") << twentyFour << 1 << QTime(10, 2) << minute << -5 << QTime(10, 57);
    }
    void wheelArithmetic()
    {
        QFETCH(int, clock);
        QFETCH(int, increment);
        QFETCH(QTime, pending);
        QFETCH(int, field);
        QFETCH(int, delta);
        QFETCH(QTime, expected);
        OpenPicker fixture(TimePicker::ClockIdentifier(clock), increment, pending);
        TimePickerColumn *column = fixture.flyout->column(TimePicker::TimeField(field));
        // An expected time equal to the starting one marks a refused step. shiftBy is called even
        // then, because it must itself leave the pending time alone.
        QCOMPARE(column->canShiftBy(delta), expected != pending);
        column->shiftBy(delta);
        QCOMPARE(fixture.flyout->pendingTime(), expected);
        QCOMPARE(fixture.picker->selectedTime(), pending);
    }

    void periodRowsShowOnlyTheOtherPeriod_data()
    {
        QTest::addColumn<QTime>("pending");
        QTest::addColumn<int>("otherOffset");
        QTest::newRow("morning") << QTime(9, 0) << 1;
        QTest::newRow("afternoon") << QTime(15, 0) << -1;
    }
    // AM stands above PM, so the other period is one row below in the morning and one above in the
    // afternoon. The loop runs to three rows each way to show that everything further out is
    // blank.
    void periodRowsShowOnlyTheOtherPeriod()
    {
        QFETCH(QTime, pending);
        QFETCH(int, otherOffset);
        OpenPicker fixture(TimePicker::TwelveHourClock, 1, pending);
        TimePickerColumn *period = fixture.flyout->column(TimePicker::Period);
        QCOMPARE(period->property("visibleItemCount").toInt(), 2);
        for (int offset = -3; offset <= 3; ++offset) {
            const bool other = offset == otherOffset;
            // The current row is drawn as enabled but cannot be selected, since it is already the
            // chosen one.
            QCOMPARE(period->isRowSelectable(offset), other);
            QCOMPARE(period->isRowTextEnabled(offset), other || offset == 0);
            QCOMPARE(period->displayTextForOffset(offset).isEmpty(), !other && offset != 0);
        }
        QCOMPARE(period->displayTextForOffset(otherOffset),
            pending.hour() < 12 ? QStringLiteral("PM") : QStringLiteral("AM"));
    }

    // With an increment of 30 the wheel holds only 00 and 30, so two rows either way is a full
    // turn back to the current 30. Such repeats keep their text but are disabled; one row down is
    // 00 and stays enabled.
    void repeatedMinuteRowsAreDisabled()
    {
        OpenPicker fixture(TimePicker::TwelveHourClock, 30, QTime(8, 30));
        TimePickerColumn *minute = fixture.flyout->column(TimePicker::Minute);
        QCOMPARE(minute->displayTextForOffset(2), QStringLiteral("30"));
        QVERIFY(!minute->isRowTextEnabled(2));
        QVERIFY(!minute->isRowTextEnabled(-2));
        QCOMPARE(minute->displayTextForOffset(1), QStringLiteral("00"));
        QVERIFY(minute->isRowTextEnabled(1));
    }

    void accessibleValues_data()
    {
        QTest::addColumn<int>("clock");
        QTest::addColumn<int>("increment");
        QTest::addColumn<QTime>("pending");
        QTest::addColumn<int>("field");
        // Given in the column's own scale: 1 to 12 for a twelve-hour hour, and 0 or 1 for the
        // period.
        QTest::addColumn<int>("requested");
        QTest::addColumn<QTime>("expected");
        const int twelve = TimePicker::TwelveHourClock, twentyFour = TimePicker::TwentyFourHourClock;
        const int hour = TimePicker::Hour, minute = TimePicker::Minute, period = TimePicker::Period;
        QTest::newRow("minute to zero") << twelve << 1 << QTime(10, 20) << minute << 0 << QTime(10, 0);
        QTest::newRow("52 clamps to 45") << twelve << 15 << QTime(10, 0) << minute << 52 << QTime(10, 45);
        // 38 is 7 away from 45 and 8 from 30, so it goes up; 37 in the next row is 7 away from 30
        // and goes down.
        QTest::newRow("38 rounds to 45") << twelve << 15 << QTime(10, 0) << minute << 38 << QTime(10, 45);
        QTest::newRow("37 rounds to 30") << twelve << 15 << QTime(10, 0) << minute << 37 << QTime(10, 30);
        // The hour is read within the current half of the day, so 12 set in the afternoon gives
        // 12:10.
        QTest::newRow("12-hour hour 12 in the PM")
            << twelve << 1 << QTime(15, 10) << hour << 12 << QTime(12, 10);
        // 40 is first cut to the maximum of 12, and 12 in the morning is hour 0.
        QTest::newRow("hour clamps to 12") << twelve << 1 << QTime(3, 10) << hour << 40 << QTime(0, 10);
        QTest::newRow("24-hour hour") << twentyFour << 1 << QTime(3, 10) << hour << 23 << QTime(23, 10);
        QTest::newRow("period") << twelve << 1 << QTime(3, 10) << period << 1 << QTime(15, 10);
    }
    void accessibleValues()
    {
        QFETCH(int, clock);
        QFETCH(int, increment);
        QFETCH(QTime, pending);
        QFETCH(int, field);
        QFETCH(int, requested);
        QFETCH(QTime, expected);
        OpenPicker fixture(TimePicker::ClockIdentifier(clock), increment, pending);
        fixture.value(TimePicker::TimeField(field))->setCurrentValue(requested);
        QCOMPARE(fixture.flyout->pendingTime(), expected);
    }

    void columnsReadAsSpinBoxes()
    {
        // Hour 0 must be reported as 12, both as text and as number, because the range starts at
        // 1.
        OpenPicker fixture(TimePicker::TwelveHourClock, 15, QTime(0, 45));
        QAccessibleInterface *hour
            = QAccessible::queryAccessibleInterface(fixture.flyout->column(TimePicker::Hour));
        QCOMPARE(hour->role(), QAccessible::SpinBox);
        QCOMPARE(hour->text(QAccessible::Name), QStringLiteral("Hour"));
        QCOMPARE(hour->text(QAccessible::Value), QStringLiteral("12"));
        QCOMPARE(hour->valueInterface()->currentValue().toInt(), 12);
        QCOMPARE(hour->valueInterface()->minimumValue().toInt(), 1);
        QCOMPARE(hour->valueInterface()->maximumValue().toInt(), 12);
        QAccessibleValueInterface *minute = fixture.value(TimePicker::Minute);
        // The maximum is the last step that can be chosen, 45 for an increment of 15, and not 59.
        QCOMPARE(minute->maximumValue().toInt(), 45);
        QCOMPARE(minute->minimumStepSize().toInt(), 15);
        QAccessibleValueInterface *period = fixture.value(TimePicker::Period);
        QCOMPARE(period->currentValue().toInt(), 0);
        auto *periodActions
            = QAccessible::queryAccessibleInterface(fixture.flyout->column(TimePicker::Period))
                  ->actionInterface();
        // AM is the first of two values that do not wrap, so only the increase action may be
        // offered.
        QVERIFY(!periodActions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
        QVERIFY(periodActions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("pickerRect");
        QTest::addColumn<bool>("surfaceProperty");
        QTest::addColumn<int>("cardBottom"); // -1: the selected row sits on the picker's centre line
        QTest::newRow("centred") << QRect(20, 200, 260, 32) << false << -1;
        // Centred on the picker, the card would run past the bottom of the window, so it is moved
        // up. Its last pixel row is 495 of 0 to 499, which leaves four rows free; the 400-pixel
        // surface in the next row ends at 395 by the same margin.
        QTest::newRow("bottom of the window") << QRect(20, 460, 260, 32) << false << 495;
        QTest::newRow("bottom of the overlay surface") << QRect(20, 400, 260, 32) << true << 395;
    }
    void placement()
    {
        QFETCH(QRect, pickerRect);
        QFETCH(bool, surfaceProperty);
        QFETCH(int, cardBottom);
        OpenPicker fixture(TimePicker::TwelveHourClock, 1, QTime(9, 0), pickerRect);
        if (surfaceProperty) {
            // The property is set after the flyout has been placed, so the layout has to be
            // refreshed for the smaller surface to count.
            fixture.window.setProperty("veloraOverlaySurfaceRect", QRect(0, 0, 600, 400));
            fixture.flyout->refreshLayout();
        }
        // The flyout widget extends 16 pixels beyond the card on each side, so a card at x 20
        // means a flyout at x 4.
        const QRect card = fixture.flyout->geometry().adjusted(16, 16, -16, -16);
        QCOMPARE(card.left(), 20);
        // The row centre is measured from the top of the card. For the picker at 200 with height
        // 32 it has to land on y 215.
        if (cardBottom < 0)
            QCOMPARE(card.top() + fixture.flyout->panel()->selectedRowCenterY(), pickerRect.center().y());
        else
            QCOMPARE(card.bottom(), cardBottom);
        // The flyout follows the picker while open.
        if (cardBottom < 0) {
            // The move may reach the flyout only after events are processed, so the check below is
            // retried.
            fixture.picker->move(40, 150);
            QTRY_COMPARE(fixture.flyout->geometry().left() + 16, 40);
        }
    }
};

ZUZEZUZA_TEST(TimePickerFlyoutTest);

#include "tst_timepickerflyout.moc"
