/*
 * Drives CalendarDatePicker through its public interface and through simulated clicks and keys,
 * and checks its dates, signal order, shown text, accessible text, popup geometry and lifetime.
 * Tests that open the calendar build a Host, which shows a window with a picker in it; tests of
 * plain state use a picker that is never shown. The calendar does not exist before the first
 * opening, so a test opens the picker first and then asks it for the CalendarView. Motion mode,
 * layout direction and font scale belong to the whole process, so whatever a test changes there is
 * put back before the next one runs.
 */
#include "AccessibilityEventRecorder.h"
#include "RightToLeftTestSupport.h"
#include "TestRunner.h"

#include "core/IconCatalog.h"
#include "core/MotionPolicy.h"
#include "core/ThemeRegistry.h"
#include "core/Typography.h"
#include "date_time/CalendarDatePicker.h"
#include "date_time/CalendarView.h"
#include "diagnostics/Inspector.h"
#include "layout/Field.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QAccessible>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QWidget>

using velora::MotionPolicy;
using velora::date_time::CalendarDatePicker;
using velora::date_time::CalendarView;

namespace {

// The name, description and value a reader hears of @p widget.
QStringList heard(QWidget &widget)
{
    // A widget without an accessible interface gives an empty list, so a comparison with three
    // expected strings fails instead of dereferencing null.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&widget);
    if (!iface)
        return {};
    return { iface->text(QAccessible::Name), iface->text(QAccessible::Description),
        iface->text(QAccessible::Value) };
}

// A shown window with a picker at @p pickerPos.
struct Host
{
    // The window owns the picker as its child, so the raw pointer stays valid until the window
    // goes or a test deletes the picker itself. The locale is fixed to en_US so that results do
    // not depend on the machine's settings.
    explicit Host(QSize windowSize = QSize(800, 600), QPoint pickerPos = QPoint(20, 20))
    {
        window.resize(windowSize);
        picker = new CalendarDatePicker(&window);
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        picker->move(pickerPos);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The card's rectangle in window coordinates: the popup less its 16 px shadow margin.
    QRect cardInWindow() const
    {
        // The calendar's parent is the popup, which also holds the shadow. Going through global
        // coordinates gives the right answer whether or not the popup is a window of its own. A
        // popup of 360 by 392 yields a card of 328 by 360, as 16 px go on each side.
        QWidget *popup = picker->calendarView()->parentWidget();
        const QPoint topLeft = window.mapFromGlobal(popup->mapToGlobal(QPoint(16, 16)));
        return QRect(topLeft, popup->size() - QSize(32, 32));
    }
    QWidget window;
    CalendarDatePicker *picker = nullptr;
};

} // namespace

class CalendarDatePickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so every case
    // starts with motion disabled. A test that needs animation has to set the mode itself.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    // Runs after a failed test too, so the disabled mode does not leak into other tests in the
    // same process.
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    // The calendar view is null here, not merely hidden: constructing a picker must not build a
    // calendar.
    void defaults()
    {
        CalendarDatePicker picker;
        QCOMPARE(picker.text(), QString());
        QVERIFY(picker.date().isNull());
        QVERIFY(picker.minDate().isNull());
        QVERIFY(picker.maxDate().isNull());
        QCOMPARE(picker.iconGlyph(), Typography::Icons::Calendar);
        QCOMPARE(picker.veloraLayout(), CalendarDatePicker::IconAfter);
        QCOMPARE(picker.focusPolicy(), Qt::TabFocus);
        QVERIFY(picker.sizeHint().width() >= 120);
        QCOMPARE(picker.calendarView(), nullptr);
        QVERIFY(!picker.isCalendarOpen());
    }

    void rangeClampsAndOrders()
    {
        CalendarDatePicker picker;
        // The range is set before the date, so 1 March falls below the minimum and is stored as 10
        // March.
        picker.setDateRange(QDate(2024, 3, 10), QDate(2024, 3, 20));
        picker.setDate(QDate(2024, 3, 1));
        QCOMPARE(picker.date(), QDate(2024, 3, 10));
        QStringList order;
        connect(&picker, &CalendarDatePicker::dateChanged, this, [&] { order << "date"; });
        connect(&picker, &CalendarDatePicker::minDateChanged, this, [&] { order << "min"; });
        connect(&picker, &CalendarDatePicker::maxDateChanged, this, [&] { order << "max"; });
        // The bounds are reversed on purpose. The minimum wins and the maximum is raised to it,
        // leaving the single day 1 May; the date, 10 March, then lies below the range and moves to
        // 1 May as well. All three values change, so three signals are due, the date's first.
        picker.setDateRange(QDate(2024, 5, 1), QDate(2024, 4, 1));
        QCOMPARE(picker.minDate(), QDate(2024, 5, 1));
        QCOMPARE(picker.maxDate(), QDate(2024, 5, 1));
        QCOMPARE(picker.date(), QDate(2024, 5, 1));
        QCOMPARE(order, (QStringList { "date", "min", "max" }));
        order.clear();
        // A null date is not clamped into the range: the picker becomes empty although its range
        // holds just 1 May, and the bounds send no signals.
        picker.clearDate();
        QCOMPARE(order, QStringList { "date" });
        QVERIFY(picker.date().isNull());
    }

    // An empty format selects the locale's short format, and a null date selects the placeholder
    // whatever the format is. The en_US expectation is computed through QLocale, so it follows the
    // locale data of the Qt in use, while the German one is spelled out.
    void displayText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        QTest::newRow("format") << "yyyy-MM-dd" << de << "" << QDate(2024, 3, 10) << "2024-03-10";
        QTest::newRow("locale short, en_US")
            << "" << us << "" << QDate(2024, 3, 10) << us.toString(QDate(2024, 3, 10), QLocale::ShortFormat);
        QTest::newRow("locale short, de_DE") << "" << de << "" << QDate(2024, 3, 10) << "10.03.24";
        QTest::newRow("placeholder") << "yyyy" << us << "Pick a date" << QDate() << "Pick a date";
    }
    void displayText()
    {
        QFETCH(QString, format);
        QFETCH(QLocale, locale);
        QFETCH(QString, placeholder);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        CalendarDatePicker picker;
        picker.setLocale(locale);
        picker.setDisplayFormat(format);
        picker.setPlaceholderText(placeholder);
        picker.setDate(date);
        QCOMPARE(picker.displayText(), text);
        // text() is what fits on the control and displayText() is the whole string. They agree
        // here because nothing has narrowed the picker; narrowerThanItsHintShowsTheStartOfItsDate
        // covers the case where they differ.
        QCOMPARE(picker.text(), text);
    }

    // What a reader hears: the name (the application's, else the whole shown text), the description
    // and the value. The date is heard once: in the name while nothing else names the picker.
    void heardByItsNameAndDate()
    {
        zuzezuza::test::AccessibilityEventRecorder recorder;
        CalendarDatePicker picker;
        picker.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker.setDate(QDate(2024, 3, 10));
        // With no name given, the date serves as the name, and the description stays empty so that
        // the date is not repeated there.
        QCOMPARE(heard(picker), (QStringList { "2024-03-10", "", "2024-03-10" }));
        recorder.clear();
        picker.setDate(QDate(2024, 3, 11));
        QCOMPARE(heard(picker), (QStringList { "2024-03-11", "", "2024-03-11" }));
        // The date is the name at this point, so a new date has to be announced as a new name too.
        QVERIFY(recorder.eventsFor(&picker).contains(QAccessible::NameChanged));
        // The picker writes no name of its own: a form row or the application may give one.
        QCOMPARE(picker.accessibleName(), QString());

        picker.setAccessibleName(QStringLiteral("Departure"));
        picker.setAccessibleDescription(QStringLiteral("The day the flight leaves"));
        // Once the picker has a name of its own, the date moves to the front of the description,
        // joined to the application's text by a full stop and a space.
        QCOMPARE(heard(picker),
            (QStringList { "Departure", "2024-03-11. The day the flight leaves", "2024-03-11" }));
        recorder.clear();
        picker.setDate(QDate(2024, 3, 12));
        QCOMPARE(picker.accessibleName(), QStringLiteral("Departure"));
        QCOMPARE(heard(picker),
            (QStringList { "Departure", "2024-03-12. The day the flight leaves", "2024-03-12" }));
        // The new date alters both the value and the start of the description, so both events are
        // due, the value's first. The filter leaves other events out of the comparison.
        QCOMPARE(recorder.eventsFor(&picker, { QAccessible::ValueChanged, QAccessible::DescriptionChanged }),
            (QList<QAccessible::Event> { QAccessible::ValueChanged, QAccessible::DescriptionChanged }));

        // Without a date the placeholder describes the named picker, and there is no value.
        picker.setPlaceholderText(QStringLiteral("Pick a date"));
        picker.clearDate();
        QCOMPARE(heard(picker), (QStringList { "Departure", "Pick a date. The day the flight leaves", "" }));
    }

    void namedByTheCaptionOfItsField_data()
    {
        // 0 left to right, 1 a right-to-left application, 2 a right-to-left window.
        QTest::addColumn<int>("direction");
        QTest::newRow("left to right") << 0;
        QTest::newRow("right-to-left application") << 1;
        QTest::newRow("right-to-left window") << 2;
    }
    // A picker in a form row is named by the row's caption, as every editor there is, and keeps its date
    // as the value through later changes of either.
    void namedByTheCaptionOfItsField()
    {
        QFETCH(int, direction);
        if (direction == 1)
            QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // The guard restores the direction on every way out, including the early return of a
        // failed check. Being declared before the window, it runs after the window has been
        // destroyed.
        const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        QWidget window;
        if (direction == 2)
            window.setLayoutDirection(Qt::RightToLeft);
        auto *column = new QHBoxLayout(&window);
        auto *fieldWidget = new velora::layout::Field;
        column->addWidget(fieldWidget);
        velora::layout::Field &field = *fieldWidget;
        field.setLabelText(QStringLiteral("Departure"));
        field.setHelperText(QStringLiteral("Local time"));
        auto *picker = new CalendarDatePicker;
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setDate(QDate(2024, 3, 14));
        // Owned hands the picker to the field. The pointer kept here remains usable because the
        // field does not replace its editor before takeEditor().
        QVERIFY(field.setEditor(picker, velora::WidgetOwnership::Owned));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(picker->isRightToLeft(), direction != 0);
        QCOMPARE(heard(*picker), (QStringList { "Departure", "2024-03-14. Local time", "2024-03-14" }));

        // Date and caption change one after the other, to show that the name follows the label and
        // the description follows the date without setting the editor again.
        picker->setDate(QDate(2024, 3, 15));
        field.setLabelText(QStringLiteral("Return"));
        QCOMPARE(heard(*picker), (QStringList { "Return", "2024-03-15. Local time", "2024-03-15" }));

        // Given back, the picker is heard by its date again.
        QWidget *taken = field.takeEditor();
        QCOMPARE(taken, picker);
        QCOMPARE(heard(*picker), (QStringList { "2024-03-15", "", "2024-03-15" }));
        // takeEditor() returns ownership to the caller, so the test has to delete the picker.
        delete taken;
    }

    // A width of 0 leaves the picker unconstrained. The other rows force it below its hint, once
    // with the placeholder, which must be cut in the same way as a date.
    void narrowerThanItsHintShowsTheStartOfItsDate_data()
    {
        QTest::addColumn<int>("width"); // 0: the size hint
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("whole");
        QTest::newRow("at its hint") << 0 << QDate(2026, 12, 22) << "22 Dec 2026";
        QTest::newRow("90 px") << 90 << QDate(2026, 12, 22) << "22 Dec 2026";
        QTest::newRow("70 px") << 70 << QDate(2026, 12, 22) << "22 Dec 2026";
        QTest::newRow("placeholder, 70 px") << 70 << QDate() << "Pick a date";
    }
    // An application may size the picker below its hint. The date is then cut at its end, never at its
    // start, where "22 Dec 2026" read as "2 Dec 2026".
    void narrowerThanItsHintShowsTheStartOfItsDate()
    {
        QFETCH(int, width);
        QFETCH(QDate, date);
        QFETCH(QString, whole);
        QWidget window;
        window.resize(300, 100);
        auto *picker = new CalendarDatePicker(&window);
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        picker->setDisplayFormat(QStringLiteral("d MMM yyyy"));
        picker->setPlaceholderText(QStringLiteral("Pick a date"));
        picker->setDate(date);
        // Taken before the width is fixed and compared again below: the hint must be measured from
        // the whole text, not from the shortened one, or a picker once narrowed would never ask
        // for its full width again.
        const QSize hint = picker->sizeHint();
        if (width > 0)
            picker->setFixedWidth(width);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(picker->width(), width > 0 ? width : hint.width());

        QCOMPARE(picker->sizeHint(), hint);
        QCOMPARE(picker->displayText(), whole);
        // Shortening concerns only what is painted, so a reader still hears the whole date.
        QCOMPARE(heard(*picker).value(0), whole);
        const QString shown = picker->text();
        if (width == 0) {
            QCOMPARE(shown, whole);
        } else {
            // Dropping the closing ellipsis must leave a prefix of the whole text. For example "22
            // De…" becomes "22 De", which starts "22 Dec 2026", while a text cut at its front,
            // such as "2 Dec 2026", fails both conditions.
            QVERIFY2(shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1)), qPrintable(shown));
        }

        // Nothing is drawn beneath the focus ring's band at the leading edge, inside the border.
        const QImage image = picker->grab().toImage();
        // The reference colour is taken near the top edge, halfway across, where no text is
        // expected. The loop compares columns 1 to 3 with it, leaving out column 0 for the border
        // and six rows at the top and bottom for the rounded corners.
        const QColor face = image.pixelColor(image.width() / 2, 2);
        for (int y = 6; y < image.height() - 6; ++y) {
            for (int x = 1; x < 4; ++x)
                QVERIFY2(image.pixelColor(x, y) == face,
                    qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
        }

        // Room again: the whole date.
        picker->setFixedWidth(hint.width());
        QCOMPARE(picker->text(), whole);
    }

    void squeezedByALayoutShowsTheWholeDate_data()
    {
        QTest::addColumn<double>("fontScale");
        QTest::newRow("font scale 1") << 1.0;
        QTest::newRow("font scale 2") << 2.0;
        QTest::newRow("font scale 4") << 4.0;
    }
    // A layout squeezes a control to its explicit minimum width before its size hint. At font scale 1
    // that minimum is 120 px; above it, it grows with the text, also for a picker shown before the
    // scale changed, so the date is never cut to "17 F…".
    void squeezedByALayoutShowsTheWholeDate()
    {
        QFETCH(double, fontScale);
        // The font scale belongs to the shared theme registry, so it is reset even when a check
        // fails.
        const auto restore = qScopeGuard([] { velora::ThemeRegistry::instance().setFontScale(1.0); });
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto *picker = new CalendarDatePicker;
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        picker->setDisplayFormat(QStringLiteral("d MMM yyyy"));
        picker->setDate(QDate(1983, 2, 17));
        row->addWidget(picker);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The scale changes after the window is shown on purpose, since a minimum width computed
        // only at construction would pass at scale 1 and fail at 2 and 4.
        velora::ThemeRegistry::instance().setFontScale(fontScale);
        window.resize(1, window.height()); // as narrow as the layout lets it be
        // The layout reacts to the new scale and size through events, hence the retrying
        // comparisons. The window settles first, then the picker inside it.
        QTRY_COMPARE(window.width(), window.minimumSizeHint().width());
        QTRY_COMPARE(picker->width(), picker->minimumWidth());

        if (fontScale == 1.0)
            QCOMPARE(picker->minimumWidth(), 120);
        else
            QVERIFY(picker->minimumWidth() > 120);
        QCOMPARE(picker->displayText(), QStringLiteral("17 Feb 1983"));
        QCOMPARE(picker->text(), picker->displayText());
    }

    // The picker starts with a German locale, whose week begins on Monday. "emitted" counts
    // signals from the setter alone: setting Monday changes nothing visible and sends none, and 9
    // is no weekday and resolves to Monday, which sends none either.
    void firstDayOfWeek_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("emitted");
        QTest::newRow("the locale's own day still stops following")
            << int(Qt::Monday) << int(Qt::Monday) << 0;
        QTest::newRow("out of range means the locale's") << 9 << int(Qt::Monday) << 0;
        QTest::newRow("Wednesday") << int(Qt::Wednesday) << int(Qt::Wednesday) << 1;
    }
    void firstDayOfWeek()
    {
        QFETCH(int, day);
        QFETCH(int, expected);
        QFETCH(int, emitted);
        CalendarDatePicker picker;
        picker.setLocale(QLocale(QLocale::German, QLocale::Germany));
        QSignalSpy spy(&picker, &CalendarDatePicker::firstDayOfWeekChanged);
        picker.setFirstDayOfWeek(Qt::DayOfWeek(day));
        QCOMPARE(int(picker.firstDayOfWeek()), expected);
        QCOMPARE(spy.size(), emitted);
        picker.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // The switch to en_US shows that the setter ended the following of the locale. Even the
        // out-of-range 9 keeps the Monday it resolved to, where a picker still following would
        // answer Sunday.
        QCOMPARE(int(picker.firstDayOfWeek()), expected);
        // Only the reset makes the picker follow its locale again, which is en_US by now and gives
        // Sunday.
        picker.resetFirstDayOfWeek();
        QCOMPARE(picker.firstDayOfWeek(), Qt::Sunday);
    }

    void opensOnTheRightMonthAndSynchronises()
    {
        Host host;
        const QDate today = QDate::currentDate();
        // No date is set, so the visible month comes from today brought into the range. With the
        // maximum three months back, that is the maximum's month, reported as its first day.
        host.picker->setMaxDate(today.addMonths(-3));
        QCOMPARE(
            host.picker->visibleMonth(), QDate(today.addMonths(-3).year(), today.addMonths(-3).month(), 1));
        host.picker->setDateRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
        host.picker->openCalendar();
        QTRY_VERIFY(host.picker->isCalendarOpen());
        CalendarView *view = host.picker->calendarView();
        QVERIFY(view);
        // Today is later than the range, so it is brought back to 31 December 2024 and the
        // calendar opens on December. This expectation needs a system clock that stands in
        // December 2024 or later.
        QCOMPARE(view->visibleMonth(), QDate(2024, 12, 1));
        QCOMPARE(view->maxDate(), QDate(2024, 12, 31));
        QVERIFY(!view->isFrameVisible());
        // The view sits 20 px into the popup, 16 px of shadow margin plus 4 px inside the card.
        // Its 320 by 352 px with 4 px on each side make the card of 328 by 360 that placement()
        // expects.
        QCOMPARE(view->geometry(), QRect(20, 20, 320, 352));
        QCOMPARE(view->locale(), host.picker->locale());
        // Changes while open reach the calendar, which keeps its month.
        view->setVisibleMonth(QDate(2024, 6, 1));
        host.picker->setDate(QDate(2024, 9, 9));
        QCOMPARE(view->selectedDate(), QDate(2024, 9, 9));
        // The selection moved to September while June stays in view: a date set from outside must
        // not turn the page under the user.
        QCOMPARE(view->visibleMonth(), QDate(2024, 6, 1));
        host.picker->setFirstDayOfWeek(Qt::Thursday);
        QCOMPARE(view->firstDayOfWeek(), Qt::Thursday);
        QCOMPARE(view->visibleMonth(), QDate(2024, 6, 1));
    }

    void pickingADayCommitsAndCloses()
    {
        Host host;
        host.picker->setDateRange(QDate(2024, 3, 5), QDate(2024, 3, 25));
        host.picker->openCalendar();
        QTRY_VERIFY(host.picker->isCalendarOpen());
        CalendarView *view = host.picker->calendarView();
        // Focus reaches the calendar some time after opening, so the test waits for it before
        // sending input. The signals are connected after this, which keeps the opening itself out
        // of the recorded order.
        QTRY_VERIFY(view->hasFocus());
        QStringList order;
        connect(host.picker, &CalendarDatePicker::dateChanged, this, [&] { order << "date"; });
        connect(host.picker, &CalendarDatePicker::calendarOpenChanged, this,
            [&](bool open) { order << (open ? "open" : "closed"); });
        // An unselectable day does nothing, and the calendar stays open.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->dateCellRect(QDate(2024, 3, 2)).center());
        QVERIFY(host.picker->isCalendarOpen());
        QVERIFY(order.isEmpty());
        QTest::mouseClick(view, Qt::LeftButton, {}, view->dateCellRect(QDate(2024, 3, 14)).center());
        QCOMPARE(host.picker->date(), QDate(2024, 3, 14));
        QTRY_VERIFY(!host.picker->isCalendarOpen());
        // The date is committed before the calendar reports closing, so a listener to
        // calendarOpenChanged already reads the new date.
        QCOMPARE(order, (QStringList { "date", "closed" }));
    }

    void keyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Down") << int(Qt::Key_Down) << true;
        QTest::newRow("Up") << int(Qt::Key_Up) << false;
    }
    void keyboard()
    {
        QFETCH(int, key);
        QFETCH(bool, opens);
        Host host;
        host.picker->setFocus();
        QTest::keyClick(host.picker, Qt::Key(key));
        // Checked without waiting: the open state has to change while the key is being handled,
        // and Up must leave it alone.
        QCOMPARE(host.picker->isCalendarOpen(), opens);
        if (!opens)
            return;
        // Focus goes into the calendar; Escape there closes and gives it back.
        CalendarView *view = host.picker->calendarView();
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!host.picker->isCalendarOpen());
    }

    void disabledPickerNeitherOpensNorStaysOpen()
    {
        Host host;
        host.picker->setEnabled(false);
        host.picker->openCalendar();
        QVERIFY(!host.picker->isCalendarOpen());
        // Refusing to open comes before the calendar is built, so a disabled picker has no view at
        // all.
        QCOMPARE(host.picker->calendarView(), nullptr);
        host.picker->setEnabled(true);
        host.picker->setCalendarOpen(true);
        QTRY_VERIFY(host.picker->isCalendarOpen());
        host.picker->setEnabled(false);
        QTRY_VERIFY(!host.picker->isCalendarOpen());
    }

    // A press on the control while its calendar is open dismisses it; the click completing on
    // release must not open it again. The next click opens as usual.
    void pressOnTheControlWhileOpenDoesNotReopen()
    {
        Host host;
        host.picker->openCalendar();
        QTRY_VERIFY(host.picker->isCalendarOpen());
        QSignalSpy openSpy(host.picker, &CalendarDatePicker::calendarOpenChanged);
        const QPoint inside = host.picker->rect().center();
        QTest::mouseClick(host.picker, Qt::LeftButton, {}, inside);
        // Lets queued work run, so that a reopening posted for later would show up in the checks
        // below.
        QCoreApplication::processEvents();
        QVERIFY(!host.picker->isCalendarOpen());
        // Exactly one change, the closing. A calendar that closed and opened again would have sent
        // more.
        QCOMPARE(openSpy.size(), 1);
        QTest::mouseClick(host.picker, Qt::LeftButton, {}, inside);
        QTRY_VERIFY(host.picker->isCalendarOpen());
    }

    // The card opens below, its top the offset past the anchor's bottom edge as a flyout's, or above
    // when it does not fit below and there is more room above, and stays 4 px inside the window's
    // overlay surface: the whole window, or the frame a window with a client-side frame publishes.
    void placement_data()
    {
        // An invalid surface rectangle stands for the whole window. The rows named "pinned" use
        // windows smaller than the card of 328 by 360, so no side has room for it.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("surface");
        QTest::addColumn<QPoint>("pickerPos");
        QTest::addColumn<QString>("expect");
        QTest::newRow("below") << QSize(800, 600) << QRect() << QPoint(20, 20) << "below";
        QTest::newRow("above near the bottom") << QSize(800, 600) << QRect() << QPoint(20, 540) << "above";
        QTest::newRow("near the right edge") << QSize(800, 600) << QRect() << QPoint(740, 20) << "right";
        QTest::newRow("window smaller than the card") << QSize(200, 200) << QRect() << QPoint(10, 10) << "pinned";
        QTest::newRow("right edge of a framed window")
            << QSize(800, 600) << QRect(24, 24, 752, 552) << QPoint(700, 40) << "right";
        QTest::newRow("framed window smaller than the card")
            << QSize(300, 300) << QRect(24, 24, 252, 252) << QPoint(40, 40) << "pinned";
    }
    void placement()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, surface);
        QFETCH(QPoint, pickerPos);
        QFETCH(QString, expect);
        Host host(window, pickerPos);
        // The property has to be on the window before the calendar opens, because the card is
        // placed from it at that moment.
        if (surface.isValid())
            host.window.setProperty("veloraOverlaySurfaceRect", surface);
        else
            surface = QRect(QPoint(0, 0), window);
        host.picker->openCalendar();
        QTRY_VERIFY(host.picker->isCalendarOpen());
        const QRect card = host.cardInWindow();
        const QRect anchor = host.picker->geometry();
        QCOMPARE(card.size(), QSize(328, 360));
        if (expect == "below") {
            // QRect::bottom() is the last row inside the rectangle, so adding 4 leaves three free
            // rows between picker and card.
            QCOMPARE(card.top(), anchor.bottom() + 4);
            QCOMPARE(card.left(), anchor.left());
        } else if (expect == "above") {
            // Adding 1 turns the card's last row into its outer edge, so four rows stay free. With
            // the picker at y 540 the card ends on row 535 and starts at 176.
            QCOMPARE(card.bottom() + 1, anchor.top() - 4);
        } else if (expect == "right") {
            // For a window 800 px wide the card's last column is 795. For the framed surface,
            // whose last column is 775, it is 771.
            QCOMPARE(card.right() + 1, surface.right() + 1 - 4);
        } else {
            // The card keeps its size and is held at the leading corner, at (4, 4) in the plain
            // window and (28, 28) in the framed one, and runs over the far edges.
            QCOMPARE(card.topLeft(), surface.topLeft() + QPoint(4, 4));
        }
    }

    // Right to left the calendar opens mirrored with its picker, its card on the picker's right edge.
    void rightToLeftCalendarOpensFromThePickersRight_data()
    {
        QTest::addColumn<bool>("application");
        zuzezuza::test::addRightToLeftRows();
    }
    void rightToLeftCalendarOpensFromThePickersRight()
    {
        QFETCH(bool, application);
        // The picker stands at x 400 so that the card has room to extend to its left. With a
        // picker 120 px wide the card would span columns 192 to 519, clear of the window's margin,
        // and no shift hides the alignment being tested.
        Host host(QSize(800, 600), QPoint(400, 20));
        // The direction turns after the picker has been shown, so the picker must take it up as a
        // change and not only at construction.
        zuzezuza::test::RightToLeftScope rightToLeft(application, &host.window);
        QVERIFY(host.picker->isRightToLeft());
        host.picker->openCalendar();
        QTRY_VERIFY(host.picker->isCalendarOpen());
        QVERIFY(host.picker->calendarView()->isRightToLeft());
        const QRect card = host.cardInWindow();
        QCOMPARE(card.right(), host.picker->geometry().right());
        QCOMPARE(card.top(), host.picker->geometry().bottom() + 4);

        // Turned back while open, the calendar follows.
        host.picker->setLayoutDirection(Qt::LeftToRight);
        // A direction set on the picker itself outranks the one inherited from the window or the
        // application. The open calendar must take it over and move its card to the picker's left
        // edge.
        QVERIFY(!host.picker->calendarView()->isRightToLeft());
        QCOMPARE(host.cardInWindow().left(), host.picker->geometry().left());
    }

    void deletingThePickerFromItsSignals_data()
    {
        QTest::addColumn<bool>("fromDateChanged");
        QTest::newRow("dateChanged") << true;
        QTest::newRow("calendarOpenChanged") << false;
    }
    void deletingThePickerFromItsSignals()
    {
        QFETCH(bool, fromDateChanged);
        Host host;
        host.picker->openCalendar();
        QTRY_VERIFY(host.picker->isCalendarOpen());
        // The QPointer turns null when the picker dies, which makes the deletion observable and
        // the second delete harmless. After it host.picker dangles and must not be used; the
        // window has already dropped the child.
        QPointer<CalendarDatePicker> guard(host.picker);
        CalendarView *view = host.picker->calendarView();
        if (fromDateChanged) {
            connect(host.picker, &CalendarDatePicker::dateChanged, host.picker, [&] { delete guard.data(); });
        } else {
            connect(host.picker, &CalendarDatePicker::calendarOpenChanged, host.picker, [&](bool open) {
                if (!open)
                    delete guard.data();
            });
        }
        view->setFocus();
        // Return picks the calendar's current day. The picker had no date, so this sends
        // dateChanged and then closes the calendar, and either signal destroys the picker in the
        // middle of its own call. The picker must not touch its members after such an emission.
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!guard);
    }

    // The inspector's checks (clipped text, names, hit areas, focus order) find nothing in a calendar
    // and its pickers, in a left-to-right and a right-to-left locale.
    void inspectorFindsNothing_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("ar_EG") << QLocale(QLocale::Arabic, QLocale::Egypt);
    }
    void inspectorFindsNothing()
    {
        QFETCH(QLocale, locale);
        QWidget window;
        window.setLocale(locale);
        // Setting a locale does not turn a widget's layout, so the direction is set separately.
        // The children have neither of their own and inherit both from the window.
        window.setLayoutDirection(locale.textDirection());
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(8);
        auto *view = new CalendarView;
        // Two days ahead, so that today and the selected day are different cells and both looks
        // are inspected.
        view->setSelectedDate(QDate::currentDate().addDays(2));
        row->addWidget(view);
        auto *empty = new CalendarDatePicker;
        empty->setPlaceholderText(QStringLiteral("Pick a date"));
        row->addWidget(empty);
        auto *dated = new CalendarDatePicker;
        dated->setDate(QDate(2024, 3, 14));
        row->addWidget(dated);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList found;
        for (const velora::diagnostics::InspectorFinding &finding :
            velora::diagnostics::inspectFindings(&window, velora::diagnostics::InspectorOptions()))
            found << finding.code + QStringLiteral(": ") + finding.path + QStringLiteral(": ")
                    + finding.message;
        // The findings are joined into the failure message, one to a line with code, path and
        // text, so a failed run names every offending widget at once.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

ZUZEZUZA_TEST(CalendarDatePickerTest);

#include "tst_calendardatepicker.moc"
