/*
 * Drives a date picker and its flyout from outside, through setters, keys, clicks and deletion,
 * and checks dates, signals and focus. Tests of the date model and the field layout use a bare
 * picker, while those that open the flyout use PickerWindow, because the flyout becomes a child of
 * the window and needs it active for the focus. Changes made in the flyout stay in its pending
 * date until they are confirmed; confirming writes them to the picker and then closes. The picker
 * may be deleted by a slot in the middle of this, which is why the fixture holds it in a guarded
 * pointer.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "date_time/DatePicker.h"
#include "date_time/DatePickerFlyout_p.h"

#include <QtCore/QPointer>
#include <QtCore/QTimeZone>

#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <memory>

using velora::date_time::DatePicker;
using velora::date_time::DatePickerFlyout;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// The zone the process runs in: the one TZ names when it is set, which must then be the system zone.
QTimeZone zoneUnderTest()
{
    // An unset and an empty TZ are treated alike: the system zone is taken. Otherwise the name
    // must be a known zone and also the one Qt uses as the system zone; if either fails, an
    // invalid zone comes back and the caller's first check fails, so the test cannot pass under a
    // zone it did not mean.
    const QByteArray named = qgetenv("TZ");
    if (named.isEmpty())
        return QTimeZone::systemTimeZone();
    const QTimeZone zone(named);
    return zone.isValid() && QTimeZone::systemTimeZoneId() == named ? zone : QTimeZone();
}

// A shown window with one picker in it, in en_US.
struct PickerWindow
{
    // The window is 600 x 500, with room below and above the picker for the flyout and free space
    // at the corners for a press outside. The constructor waits until the window is active, since
    // focus is not given to widgets in an inactive one.
    PickerWindow()
    {
        window.resize(600, 500);
        picker = new DatePicker(&window);
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        picker->setGeometry(20, 200, 300, 32);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Looks the flyout up by object name each time, so the result follows its life: null before
    // the first opening and after the picker has gone. The cast rests on that name being used for
    // the flyout alone.
    DatePickerFlyout *flyout() const
    {
        return static_cast<DatePickerFlyout *>(
            window.findChild<QWidget *>(QStringLiteral("DatePickerFlyout")));
    }

    QWidget window;
    // The window owns the picker as its child. Some tests delete the picker themselves; the
    // QPointer then turns null, so they can ask whether it is still there.
    QPointer<DatePicker> picker;
};

// Names of the picker's signals in the order they came, with the accessibility events raised for
// the picker before each of them.
struct DateSignalLog
{
    // The connected lambdas write through this log's address, so the log must stay where it is and
    // must outlive the last signal it may hear. An open picker reports closing when it is
    // destroyed, so the drop-down has to be closed before the log goes out of scope.
    explicit DateSignalLog(DatePicker *picker)
    {
        const auto log = [this](const char *name) {
            // Makes one slot for each name that ignores the signal's arguments; the drop-down
            // signal has its own lambda because its argument decides between "open" and "closed".
            return [this, name] { entries.append(QString::fromLatin1(name)); };
        };
        QObject::connect(picker, &DatePicker::selectedDateChanged, picker, log("selected"));
        QObject::connect(picker, &DatePicker::dateChanged, picker, log("date"));
        QObject::connect(picker, &DatePicker::minimumDateChanged, picker, log("minimum"));
        QObject::connect(picker, &DatePicker::maximumDateChanged, picker, log("maximum"));
        QObject::connect(picker, &DatePicker::dropDownOpenChanged, picker,
            [this](bool open) { entries.append(open ? QStringLiteral("open") : QStringLiteral("closed")); });
    }
    QStringList entries;
};

} // namespace

class DatePickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Also run under real time zones by pickers_zones.sh; "today" is the zone's own date.
    void startsFromTheZonesToday()
    {
        // A zone that does not match TZ stops the test here, before its date is compared with the
        // picker's.
        const QTimeZone zone = zoneUnderTest();
        QVERIFY(zone.isValid());
        QDate today;
        DatePicker *made = nullptr;
        // Retried when the zone's midnight passes while the picker is built.
        for (int attempt = 0; attempt < 2 && !made; ++attempt) {
            // Reads the zone's date before and after the picker is built. If they differ, the
            // picker may have taken either day, so it is thrown away and built again; a second
            // midnight right after the first is not to be expected.
            today = QDateTime::currentDateTimeUtc().toTimeZone(zone).date();
            made = new DatePicker;
            if (QDateTime::currentDateTimeUtc().toTimeZone(zone).date() != today) {
                delete made;
                made = nullptr;
            }
        }
        QVERIFY(made);
        // Ownership passes to the smart pointer before the checks that follow, as a failed check
        // returns from the function.
        std::unique_ptr<DatePicker> owner(made);
        DatePicker &picker = *made;
        // A new picker has no selection, yet date() is already today: the two are separate values.
        // The fields show the selection, so their texts are empty, and the range reaches a hundred
        // years either way.
        QVERIFY(!picker.selectedDate().isValid());
        QCOMPARE(picker.date(), today);
        QCOMPARE(picker.minimumDate(), today.addYears(-100));
        QCOMPARE(picker.maximumDate(), today.addYears(100));
        for (auto field : { DatePicker::Month, DatePicker::Day, DatePicker::Year })
            QVERIFY(picker.fieldDisplayText(field).isEmpty());
        QVERIFY(picker.sizeHint().width() >= 296);
        QCOMPARE(picker.objectName(), QStringLiteral("DatePicker"));
    }

    void dateModelSignals_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("signalNames");
        QTest::addColumn<QDate>("selected");
        QTest::addColumn<QDate>("date");
        // Each row starts from 10 May 2024 as both selection and date. The action is a small
        // command, a verb followed by ISO dates, and the list names the signals it must raise in
        // their order.
        const QDate start(2024, 5, 10);
        const QDate today = QDate::currentDate();
        QTest::newRow("select beyond the range clamps")
            << "select 3000-01-01" << QStringList { "selected", "date" } << today.addYears(100)
            << today.addYears(100);
        QTest::newRow("same date again") << "select 2024-05-10" << QStringList() << start << start;
        QTest::newRow("invalid selection clears")
            << "select invalid" << QStringList { "selected" } << QDate() << start;
        QTest::newRow("clear keeps the date") << "clear" << QStringList { "selected" } << QDate() << start;
        QTest::newRow("invalid date ignored") << "date invalid" << QStringList() << start << start;
        QTest::newRow("empty range ignored") << "range invalid" << QStringList() << start << start;
        // The selection of 10 May lies before the new range and moves to its first day. The range
        // signals come first, so a slot that hears the new selection can already read the range it
        // belongs to.
        QTest::newRow("range moves the selection")
            << "range 2024-06-01 2024-07-01" << QStringList { "minimum", "maximum", "selected", "date" }
            << QDate(2024, 6, 1) << QDate(2024, 6, 1);
        // 1900 lies before the minimum of a hundred years ago. The maximum stops at the minimum
        // instead of pushing it down, so no "minimum" is logged, and the selection is pulled to
        // that one remaining day.
        QTest::newRow("maximum before minimum")
            << "maximum 1900-01-01" << QStringList { "maximum", "selected", "date" } << today.addYears(-100)
            << today.addYears(-100);
        QTest::newRow("invalid minimum ignored") << "minimum invalid" << QStringList() << start << start;
    }
    void dateModelSignals()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, signalNames);
        QFETCH(QDate, selected);
        QFETCH(QDate, date);
        DatePicker picker;
        picker.setSelectedDate(QDate(2024, 5, 10));
        // Connected after the starting selection, so that the log holds nothing but what the
        // action causes.
        DateSignalLog log(&picker);
        const QStringList words = action.split(QLatin1Char(' '));
        // value() gives an empty string for a missing word, where at() would assert. "range
        // invalid" thus yields two invalid dates, one from the word that is no date and one from
        // the absent second word.
        const auto dateAt = [&](int i) { return QDate::fromString(words.value(i), Qt::ISODate); };
        if (words.at(0) == QLatin1String("select"))
            picker.setSelectedDate(dateAt(1));
        else if (words.at(0) == QLatin1String("clear"))
            picker.clearSelectedDate();
        else if (words.at(0) == QLatin1String("date"))
            picker.setDate(dateAt(1));
        else if (words.at(0) == QLatin1String("range"))
            picker.setDateRange(dateAt(1), dateAt(2));
        else if (words.at(0) == QLatin1String("maximum"))
            picker.setMaximumDate(dateAt(1));
        else if (words.at(0) == QLatin1String("minimum"))
            picker.setMinimumDate(dateAt(1));
        QCOMPARE(log.entries, signalNames);
        QCOMPARE(picker.selectedDate(), selected);
        QCOMPARE(picker.date(), date);
        // Holds for all rows, also those that asked for an invalid or crossed range: the minimum
        // is not later than the maximum.
        QVERIFY(picker.minimumDate() <= picker.maximumDate());
    }

    // A screen reader should have been told of the new value by the time application code reacts
    // to it. The slot looks into the recorder at the moment of the signal, so an event raised
    // afterwards would leave the string empty and fail.
    void valueEventPrecedesTheSignal()
    {
        DatePicker picker;
        picker.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        AccessibilityEventRecorder recorder;
        QString heard;
        connect(&picker, &DatePicker::selectedDateChanged, this, [&] {
            const auto events = recorder.eventsFor(&picker, { QAccessible::ValueChanged });
            heard = events.isEmpty() ? QString() : QStringLiteral("value");
        });
        picker.setSelectedDate(QDate(2024, 3, 7));
        QCOMPARE(heard, QStringLiteral("value"));
    }

    // Month and day can be hidden, but the year is then the last field left. Hiding it is refused
    // without a signal, as nothing has changed, so the picker keeps one segment to show.
    void lastVisibleFieldStays()
    {
        DatePicker picker;
        QSignalSpy yearSpy(&picker, &DatePicker::yearVisibleChanged);
        picker.setMonthVisible(false);
        picker.setDayVisible(false);
        picker.setYearVisible(false);
        QVERIFY(picker.isYearVisible());
        QCOMPARE(yearSpy.count(), 0);
        QCOMPARE(picker.visibleFieldCount(), 1);
        QCOMPARE(picker.fieldSegments().size(), 1);
    }

    void formatsFields_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("format");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        // Short names for the field numbers keep the rows below readable. Each row passes its own
        // date to the formatter, so no selection is needed.
        const int month = DatePicker::Month, day = DatePicker::Day, year = DatePicker::Year;
        QTest::newRow("full month") << month << int(DatePicker::FullMonthName) << QDate(2024, 3, 7)
                                    << "March";
        QTest::newRow("short month") << month << int(DatePicker::AbbreviatedMonthName) << QDate(2024, 3, 7)
                                     << "Mar";
        QTest::newRow("numeric month") << month << int(DatePicker::NumericMonth) << QDate(2024, 3, 7) << "3";
        QTest::newRow("two-digit month")
            << month << int(DatePicker::TwoDigitMonth) << QDate(2024, 3, 7) << "03";
        QTest::newRow("day") << day << int(DatePicker::DayInteger) << QDate(2024, 3, 7) << "7";
        QTest::newRow("two-digit day") << day << int(DatePicker::TwoDigitDay) << QDate(2024, 3, 7) << "07";
        // 7 January 2024 is a Sunday. The other day rows use 7 March, whose one digit shows
        // whether a zero is put in front.
        QTest::newRow("day with weekday")
            << day << int(DatePicker::DayIntegerWithAbbreviatedWeekday) << QDate(2024, 1, 7) << "7 (Sun)";
        QTest::newRow("year") << year << int(DatePicker::FullYear) << QDate(2005, 1, 1) << "2005";
        QTest::newRow("two-digit year") << year << int(DatePicker::TwoDigitYear) << QDate(2005, 1, 1) << "05";
        // Two digits are the year's remainder by 100, padded: 2005 gives 05, and year 1 gives 01
        // and not a lone 1.
        QTest::newRow("two-digit year 1") << year << int(DatePicker::TwoDigitYear) << QDate(1, 1, 1) << "01";
        // A format outside the enumeration gives an empty text, and so does an invalid date in the
        // row after it.
        QTest::newRow("unknown format") << month << 9 << QDate(2024, 3, 7) << "";
        QTest::newRow("invalid date") << year << int(DatePicker::FullYear) << QDate() << "";
    }
    void formatsFields()
    {
        QFETCH(int, field);
        QFETCH(int, format);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        DatePicker picker;
        picker.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // One number goes to all three setters, although it is meant for the field of the row
        // alone. The other two formats have no effect on the result, because formatField() is
        // asked for that single field.
        picker.setMonthFormat(DatePicker::MonthFormat(format));
        picker.setDayFormat(DatePicker::DayFormat(format));
        picker.setYearFormat(DatePicker::YearFormat(format));
        QCOMPARE(picker.formatField(DatePicker::DateField(field), date), expected);
    }

    // The selection is made before the locale changes, so the shown month has to be translated
    // again without a new date. The check against "March" keeps the test from passing on a locale
    // that fell back to English.
    void monthNamesFollowTheLocale()
    {
        DatePicker picker;
        picker.setSelectedDate(QDate(2024, 3, 7));
        QSignalSpy localeSpy(&picker, &DatePicker::localeChanged);
        picker.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(picker.fieldDisplayText(DatePicker::Month), QStringLiteral("March"));
        const QLocale polish(QLocale::Polish, QLocale::Poland);
        picker.setLocale(polish);
        QCOMPARE(picker.fieldDisplayText(DatePicker::Month), polish.monthName(3, QLocale::LongFormat));
        QVERIFY(picker.fieldDisplayText(DatePicker::Month) != QStringLiteral("March"));
        QVERIFY(!localeSpy.isEmpty());
        // Only the last signal is looked at, since the first setLocale() may or may not be a
        // change, depending on the locale the test runs in.
        QCOMPARE(localeSpy.last().at(0).value<QLocale>(), polish);
    }

    // Right to left the fields keep their order and run from the right, as the locale reads them.
    void fieldsRunFromTheRightRightToLeft()
    {
        QWidget window;
        // Locale and direction are set on the window alone; the picker has to take both over from
        // its parent.
        window.setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
        window.setLayoutDirection(Qt::RightToLeft);
        auto *picker = new DatePicker(&window);
        picker->resize(296, 32);
        picker->setSelectedDate(QDate(2024, 3, 7));
        QCOMPARE(picker->locale().language(), QLocale::Arabic);
        // The list stays in reading order, month, day and year, while the places on the screen run
        // the other way: the first segment touches the right edge of the field surface and each
        // later one lies further left.
        const auto segments = picker->fieldSegments();
        QCOMPARE(segments.size(), 3);
        QCOMPARE(segments.at(0).field, DatePicker::Month);
        QCOMPARE(segments.at(1).field, DatePicker::Day);
        QCOMPARE(segments.at(2).field, DatePicker::Year);
        QCOMPARE(segments.at(0).rect.right(), picker->fieldSurfaceRect().right());
        QVERIFY(segments.at(0).rect.left() > segments.at(1).rect.left());
        QVERIFY(segments.at(1).rect.left() > segments.at(2).rect.left());
        QCOMPARE(picker->fieldDisplayText(DatePicker::Month),
            QLocale(QLocale::Arabic, QLocale::Egypt).monthName(3));
    }

    // Without long texts the fields keep least widths of 134, 80 and 80, together 294. The two
    // pixels left in a picker 296 wide go to the month and the day, one each: 135 + 81 + 80 is 296
    // again.
    void fieldWidthsHaveFloors()
    {
        DatePicker picker;
        picker.resize(296, 40);
        QCOMPARE(picker.preferredFieldWidth(DatePicker::Month), 134);
        QCOMPARE(picker.preferredFieldWidth(DatePicker::Day), 80);
        QCOMPARE(picker.preferredFieldWidth(DatePicker::Year), 80);
        const auto segments = picker.fieldSegments();
        QCOMPARE(segments.at(0).rect, QRect(0, 0, 135, picker.fieldSurfaceRect().height()));
        QCOMPARE(segments.at(1).rect.width(), 81);
        QCOMPARE(segments.at(2).rect.width(), 80);
        // A long placeholder widens its field and the picker.
        picker.setPlaceholderText(DatePicker::Day, QString(40, QLatin1Char('W')));
        QVERIFY(picker.preferredFieldWidth(DatePicker::Day) > 80);
        QVERIFY(picker.sizeHint().width() > 296);
    }

    // An enumeration value can be made from any number. With 5, which names no field, the setters
    // change nothing and raise no signal, and the getters answer with an empty text or left
    // alignment.
    void fieldArgumentsOutsideTheEnumeration()
    {
        DatePicker picker;
        QSignalSpy spy(&picker, &DatePicker::placeholderTextChanged);
        const auto bad = DatePicker::DateField(5);
        picker.setPlaceholderText(bad, QStringLiteral("x"));
        picker.setFieldTextAlignment(bad, Qt::AlignRight);
        QCOMPARE(spy.count(), 0);
        QVERIFY(picker.placeholderText(bad).isEmpty());
        QCOMPARE(picker.fieldTextAlignment(bad), Qt::Alignment(Qt::AlignLeft));
        QVERIFY(picker.fieldDisplayText(bad).isEmpty());
        // A field keeps the horizontal part of an alignment. A vertical flag alone leaves none, so
        // it falls back to left, and AlignRight with AlignTop is stored as AlignRight.
        picker.setFieldTextAlignment(DatePicker::Month, Qt::AlignVCenter);
        QCOMPARE(picker.fieldTextAlignment(DatePicker::Month), Qt::Alignment(Qt::AlignLeft));
        picker.setFieldTextAlignment(DatePicker::Month, Qt::AlignRight | Qt::AlignTop);
        QCOMPARE(picker.fieldTextAlignment(DatePicker::Month), Qt::Alignment(Qt::AlignRight));
    }

    void keysOpen_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("opens");
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << true << true;
        QTest::newRow("F4") << int(Qt::Key_F4) << 0 << true << true;
        QTest::newRow("return") << int(Qt::Key_Return) << 0 << true << true;
        QTest::newRow("enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << true;
        QTest::newRow("alt down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true << true;
        // Down opens the picker together with Alt and does nothing alone, so the modifier has to
        // be looked at and not just the key.
        QTest::newRow("down alone") << int(Qt::Key_Down) << 0 << true << false;
        QTest::newRow("disabled") << int(Qt::Key_Space) << 0 << false << false;
    }
    void keysOpen()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        QFETCH(bool, opens);
        PickerWindow fixture;
        fixture.picker->setEnabled(enabled);
        QSignalSpy spy(fixture.picker.data(), &DatePicker::dropDownOpenChanged);
        QTest::keyClick(fixture.picker.data(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(fixture.picker->isDropDownOpen(), opens);
        // Besides the state, the signal is counted: a key that opened the picker twice, or opened
        // and closed it, would raise it more often than once.
        QCOMPARE(spy.count(), opens ? 1 : 0);
    }

    void confirmFromTheKeyboard()
    {
        PickerWindow fixture;
        fixture.picker->setSelectedDate(QDate(2024, 5, 10));
        DateSignalLog log(fixture.picker);
        fixture.picker->openPicker();
        QVERIFY(fixture.picker->isDropDownOpen());
        DatePickerFlyout *flyout = fixture.flyout();
        QVERIFY(flyout && flyout->isVisible());
        // Opening moves the flyout into the window; the first visible column has the focus.
        QCOMPARE(flyout->parentWidget(), &fixture.window);
        QWidget *month = flyout->findChild<QWidget *>(QStringLiteral("DatePickerMonthColumn"));
        // The focus may arrive after openPicker() has returned, so it is waited for. Without it
        // the keys below would not show that the keyboard works straight after opening.
        QTRY_COMPARE(QApplication::focusWidget(), month);
        // Down turns the month wheel from May to June. The picker still has 10 May until Return
        // confirms, which gives 10 June.
        QTest::keyClick(month, Qt::Key_Down);
        QCOMPARE(fixture.picker->selectedDate(), QDate(2024, 5, 10));
        QTest::keyClick(month, Qt::Key_Return);
        QCOMPARE(fixture.picker->selectedDate(), QDate(2024, 6, 10));
        // The new date is reported before the drop-down closes, so a slot for the closing can
        // already read the chosen date.
        QCOMPARE(log.entries, (QStringList { "open", "selected", "date", "closed" }));
        QVERIFY(!flyout->isVisible());
    }

    void cancelKeepsTheDate_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("escape") << "escape";
        QTest::newRow("cancel button") << "button";
        QTest::newRow("close slot") << "slot";
        QTest::newRow("disabled while open") << "disable";
        QTest::newRow("press outside") << "outside";
    }
    // Each route closes a flyout whose pending date has been moved to 10 June. The picker must
    // report closing once and keep 10 May.
    void cancelKeepsTheDate()
    {
        QFETCH(QString, route);
        PickerWindow fixture;
        fixture.picker->setSelectedDate(QDate(2024, 5, 10));
        fixture.picker->openPicker();
        DatePickerFlyout *flyout = fixture.flyout();
        QWidget *month = flyout->findChild<QWidget *>(QStringLiteral("DatePickerMonthColumn"));
        QTest::keyClick(month, Qt::Key_Down);
        QSignalSpy openSpy(fixture.picker.data(), &DatePicker::dropDownOpenChanged);
        if (route == QLatin1String("escape"))
            QTest::keyClick(month, Qt::Key_Escape);
        else if (route == QLatin1String("button"))
            flyout->findChild<QPushButton *>(QStringLiteral("DatePickerCancelButton"))->click();
        else if (route == QLatin1String("slot"))
            fixture.picker->closePicker();
        else if (route == QLatin1String("disable"))
            fixture.picker->setEnabled(false);
        else
            QTest::mouseClick(&fixture.window, Qt::LeftButton, Qt::NoModifier, QPoint(590, 490));
        // Waited for, because a route may close the flyout only after the event that started it
        // has been handled.
        QTRY_VERIFY(!fixture.picker->isDropDownOpen());
        QCOMPARE(openSpy.count(), 1);
        QCOMPARE(fixture.picker->selectedDate(), QDate(2024, 5, 10));
        // The next open starts again from the picker's date.
        if (route != QLatin1String("disable")) {
            // The same flyout is used again, so the June date it held before must be replaced when
            // it opens. The disabled picker is left out, as it does not open.
            fixture.picker->openPicker();
            QCOMPARE(flyout->pendingDate(), QDate(2024, 5, 10));
        }
    }

    void confirmButtonAppliesThePendingDate()
    {
        PickerWindow fixture;
        fixture.picker->openPicker();
        DatePickerFlyout *flyout = fixture.flyout();
        QCOMPARE(flyout->pendingDate(), QDate::currentDate());
        auto *confirm = flyout->findChild<QPushButton *>(QStringLiteral("DatePickerConfirmButton"));
        QCOMPARE(confirm->accessibleName(), QStringLiteral("Confirm date"));
        // The name is changed while the flyout is open, so it has to reach the existing button at
        // once and not wait for the next opening.
        fixture.picker->setConfirmButtonAccessibleName(QStringLiteral("Take it"));
        QCOMPARE(confirm->accessibleName(), QStringLiteral("Take it"));
        QSignalSpy selected(fixture.picker.data(), &DatePicker::selectedDateChanged);
        QSignalSpy date(fixture.picker.data(), &DatePicker::dateChanged);
        confirm->click();
        // Nothing was selected: the shown date becomes the selection, the date itself stays.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(date.count(), 0);
        QCOMPARE(fixture.picker->selectedDate(), QDate::currentDate());
        QVERIFY(!fixture.picker->isDropDownOpen());
    }

    void openingNeedsAnEnabledPicker()
    {
        PickerWindow fixture;
        fixture.picker->setEnabled(false);
        fixture.picker->openPicker();
        QVERIFY(!fixture.picker->isDropDownOpen());
        // Refused opening does not even create the flyout. Once enabled, a plain click on the
        // picker is enough to open it.
        QVERIFY(!fixture.flyout());
        fixture.picker->setEnabled(true);
        QTest::mouseClick(fixture.picker.data(), Qt::LeftButton);
        QVERIFY(fixture.picker->isDropDownOpen());
    }

    void deletionFromSlots_data()
    {
        QTest::addColumn<QString>("signalName");
        QTest::newRow("selected date during confirm") << "selected";
        QTest::newRow("date during confirm") << "date";
        QTest::newRow("drop-down opened") << "opened";
        QTest::newRow("drop-down closed") << "closed";
    }
    void deletionFromSlots()
    {
        QFETCH(QString, signalName);
        PickerWindow fixture;
        fixture.picker->setSelectedDate(QDate(2024, 5, 10));
        DatePicker *picker = fixture.picker;
        // Deletes the picker from within its own signal, while the code that raised it is still on
        // the stack. After that signal returns, neither the picker nor the flyout may touch a
        // member of the deleted object.
        const auto destroy = [picker] { delete picker; };
        if (signalName == QLatin1String("selected"))
            connect(picker, &DatePicker::selectedDateChanged, this, destroy);
        else if (signalName == QLatin1String("date"))
            connect(picker, &DatePicker::dateChanged, this, destroy);
        else
            connect(picker, &DatePicker::dropDownOpenChanged, this, [destroy, signalName](bool open) {
                // "opened" waits for true and "closed" for false, so one signal serves both rows
                // and the deletion happens once.
                if (open == (signalName == QLatin1String("opened")))
                    destroy();
            });
        picker->openPicker();
        // In the "opened" row the picker has already gone when openPicker() returns, so there is
        // no wheel left to press keys on. In the other rows Return confirms and sets off the
        // signal in question.
        if (fixture.picker) {
            DatePickerFlyout *flyout = fixture.flyout();
            QWidget *month = flyout->findChild<QWidget *>(QStringLiteral("DatePickerMonthColumn"));
            QTest::keyClick(month, Qt::Key_Down);
            QTest::keyClick(month, Qt::Key_Return);
        }
        QVERIFY(!fixture.picker);
        // The flyout had become a child of the window, which is still alive, so the picker has to
        // take it along when it is destroyed.
        QVERIFY(!fixture.flyout());
    }

    // Deletes an open picker directly and not from a slot. The flyout must be gone at once,
    // without a turn of the event loop, and listeners hear one last signal with false, so that
    // they do not go on believing it open.
    void destroyedWhileOpen()
    {
        PickerWindow fixture;
        fixture.picker->openPicker();
        QPointer<DatePickerFlyout> flyout = fixture.flyout();
        QVERIFY(flyout);
        QSignalSpy spy(fixture.picker.data(), &DatePicker::dropDownOpenChanged);
        delete fixture.picker;
        QVERIFY(!flyout);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
    }

    // A change of the picker rebuilds its open flyout; the keys must still move a wheel afterwards,
    // the first one shown, and not land on the flyout's frame where they do nothing.
    void refreshedFlyoutKeepsAWheelFocused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("focusedColumn");
        QTest::addColumn<QDate>("afterDown");
        const QString month = QStringLiteral("DatePickerMonthColumn");
        // The expected date tells which wheel took the key: with the month focused, Down leads
        // from 10 May to 10 June, and with the month hidden the day wheel comes first and leads to
        // 11 May.
        QTest::newRow("format") << "format" << month << QDate(2024, 6, 10);
        QTest::newRow("range") << "range" << month << QDate(2024, 6, 10);
        QTest::newRow("month hidden")
            << "hide month" << QStringLiteral("DatePickerDayColumn") << QDate(2024, 5, 11);
    }
    void refreshedFlyoutKeepsAWheelFocused()
    {
        QFETCH(QString, change);
        QFETCH(QString, focusedColumn);
        QFETCH(QDate, afterDown);
        PickerWindow fixture;
        fixture.picker->setSelectedDate(QDate(2024, 5, 10));
        fixture.picker->openPicker();
        DatePickerFlyout *flyout = fixture.flyout();
        // Lets the focus of the opening settle before the change, so that it does not arrive later
        // and hide a focus lost by the rebuilding.
        QTRY_VERIFY(QApplication::focusWidget());
        if (change == QLatin1String("format"))
            fixture.picker->setMonthFormat(DatePicker::AbbreviatedMonthName);
        else if (change == QLatin1String("range"))
            fixture.picker->setDateRange(QDate(2020, 1, 1), QDate(2030, 1, 1));
        else
            fixture.picker->setMonthVisible(false);
        QVERIFY(fixture.picker->isDropDownOpen());
        // The column is looked up again after the change and the key goes to whatever has the
        // focus, as it would from a real keyboard.
        QTRY_COMPARE(QApplication::focusWidget(), flyout->findChild<QWidget *>(focusedColumn));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(flyout->pendingDate(), afterDown);
    }

    // Changes the picker under an open flyout, which has to follow at once and stay open: a hidden
    // field takes its wheel away and must not make the flyout wider.
    void refreshesAnOpenFlyout()
    {
        PickerWindow fixture;
        fixture.picker->setSelectedDate(QDate(2024, 5, 10));
        fixture.picker->openPicker();
        DatePickerFlyout *flyout = fixture.flyout();
        QWidget *day = flyout->findChild<QWidget *>(QStringLiteral("DatePickerDayColumn"));
        const int withDay = flyout->width();
        fixture.picker->setDayVisible(false);
        QVERIFY(day->isHidden());
        QVERIFY(flyout->width() <= withDay);
        // A new range resets the pending date from the clamped selection.
        QWidget *month = flyout->findChild<QWidget *>(QStringLiteral("DatePickerMonthColumn"));
        QTest::keyClick(month, Qt::Key_Down);
        // The wheel has just moved the pending date to 10 June. The new range ends on 1 May, so
        // the selection of 10 May is clamped to that day, and the pending date has to follow the
        // selection instead of keeping June.
        fixture.picker->setDateRange(QDate(2024, 1, 1), QDate(2024, 5, 1));
        QCOMPARE(fixture.picker->selectedDate(), QDate(2024, 5, 1));
        QCOMPARE(flyout->pendingDate(), QDate(2024, 5, 1));
        QVERIFY(fixture.picker->isDropDownOpen());
    }
};

ZUZEZUZA_TEST(DatePickerTest);

#include "tst_datepicker.moc"
