/*
 * Checks what a CalendarView tells assistive technology by comparing the roles, texts, states,
 * actions and events of its accessible interface. The table's children are three header parts
 * followed by the cells of the current level, so cell n is child 3 + n throughout. MarchFixture
 * supplies a view with a known grid, press() drives children through their action interface, and
 * an AccessibilityEventRecorder is created just before the changes whose events are counted. The
 * views are local to the tests; the motion mode is shared, so it is set before and reset after
 * each one.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "core/MotionPolicy.h"
#include "date_time/CalendarView.h"

#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::MotionPolicy;
using velora::date_time::CalendarView;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// An English view of March 2024 with Monday first: the grid runs from 26 February to 7 April.
struct MarchFixture
{
    // Locale and first weekday are fixed here so that texts and positions do not depend on the
    // machine's settings. 1 March 2024 is a Friday, so with Monday first it has offset 4 from 26
    // February and is child 3 + 4 = 7.
    MarchFixture()
    {
        view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        view.setFirstDayOfWeek(Qt::Monday);
        view.setVisibleMonth(QDate(2024, 3, 1));
        table = QAccessible::queryAccessibleInterface(&view);
    }
    QAccessibleTableInterface *tableInterface() const { return table->tableInterface(); }
    // The index counts the table's children, not its cells. The child is used unchecked, so it
    // must exist at the current level: the Month level ends at 14.
    QString childText(int index, QAccessible::Text kind = QAccessible::Name) const
    {
        return table->child(index)->text(kind);
    }
    CalendarView view;
    // Qt's accessibility cache owns the interface and deletes it along with the view, so the
    // fixture must not delete it.
    QAccessibleInterface *table = nullptr;
};

// Calls the press action without asking whether the child offers it, which lets
// disabledNextButton() check that a disabled child does nothing. The child must have an action
// interface.
void press(QAccessibleInterface *child)
{
    child->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class CalendarViewAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The policy is one process-wide instance. With motion disabled, level and month changes can
    // be checked right after the call that makes them, without waiting for an animation.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void dayLevelTable()
    {
        MarchFixture f;
        QCOMPARE(f.table->role(), QAccessible::Table);
        QCOMPARE(f.table->text(QAccessible::Name), QStringLiteral("Calendar"));
        QCOMPARE(f.table->childCount(), 45);
        QCOMPARE(f.tableInterface()->rowCount(), 6);
        QCOMPARE(f.tableInterface()->columnCount(), 7);
        QCOMPARE(f.tableInterface()->columnDescription(0), QStringLiteral("Monday"));
        QCOMPARE(f.tableInterface()->columnDescription(6), QStringLiteral("Sunday"));
        QCOMPARE(f.childText(0), QStringLiteral("Previous page"));
        QCOMPARE(f.childText(1), QStringLiteral("March 2024"));
        QCOMPARE(f.childText(1, QAccessible::Description), QStringLiteral("Change calendar view"));
        QCOMPARE(f.childText(2), QStringLiteral("Next page"));
        QCOMPARE(f.table->child(0)->role(), QAccessible::Button);
        QAccessibleInterface *first = f.table->child(3);
        QCOMPARE(first->role(), QAccessible::Cell);
        QCOMPARE(first->text(QAccessible::Name),
            QLocale(QLocale::English, QLocale::UnitedStates)
                .toString(QDate(2024, 2, 26), QLocale::LongFormat));
        QCOMPARE(first->text(QAccessible::Description), QStringLiteral("Outside current month"));
        QCOMPARE(f.table->child(3 + 4)->text(QAccessible::Description), QString());
        QAccessibleTableCellInterface *cell = f.tableInterface()->cellAt(2, 3)->tableCellInterface();
        QCOMPARE(cell->rowIndex(), 2);
        QCOMPARE(cell->columnIndex(), 3);
        QCOMPARE(f.table->child(0)->actionInterface()->keyBindingsForAction(
                     QAccessibleActionInterface::pressAction()),
            QStringList { "PageUp" });
        QVERIFY(!f.table->child(1)->tableCellInterface());
    }

    void todayIsDescribed()
    {
        const QDate today = QDate::currentDate();
        CalendarView view;
        view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        view.setVisibleMonth(today);
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&view);
        const int index = 3 + int(view.gridStartDate().daysTo(today));
        QCOMPARE(table->child(index)->text(QAccessible::Description), QStringLiteral("Today"));
        // Shown from the previous month, today lies outside it.
        view.setVisibleMonth(today.addMonths(-1));
        const qint64 offset = view.gridStartDate().daysTo(today);
        // The grid has offsets 0 to 41, and late in a month today falls beyond the previous
        // month's six weeks. If that month has 31 days and starts in the first column, offset 41
        // is the 11th of the next month, so from the 12th on there is no cell to check.
        if (offset <= 41)
            QCOMPARE(table->child(3 + int(offset))->text(QAccessible::Description),
                QStringLiteral("Today, Outside current month"));
    }

    void coarseLevels()
    {
        MarchFixture f;
        f.view.setSelectedDate(QDate(2024, 3, 5));
        f.view.setContentLevel(CalendarView::Month);
        QCOMPARE(f.table->childCount(), 15);
        QCOMPARE(f.tableInterface()->columnCount(), 3);
        QCOMPARE(f.tableInterface()->rowCount(), 4);
        QCOMPARE(f.tableInterface()->columnDescription(0), QString());
        QCOMPARE(f.childText(3 + 2), QStringLiteral("March"));
        QVERIFY(f.table->child(3 + 2)->state().selected);
        QCOMPARE(f.tableInterface()->selectedCellCount(), 1);

        // Year level: the selected cell is the visible year's place on its page, also below year 0.
        f.view.setContentLevel(CalendarView::Year);
        // Pages hold 12 years and start at multiples of 12: 2024 is on the page from 168 * 12 =
        // 2016, at place 8.
        QCOMPARE(f.childText(1), QStringLiteral("2016 - 2027"));
        QCOMPARE(f.childText(3), QStringLiteral("2016"));
        QVERIFY(f.table->child(3 + 8)->state().selected);
        // The page start is rounded down, not towards zero: year -5 belongs to the page from -12
        // and stands at place 7. Rounding towards zero would put it on the page that starts at 0.
        f.view.setVisibleMonth(QDate(-5, 3, 1));
        QCOMPARE(f.childText(3), QStringLiteral("-12"));
        QVERIFY(f.table->child(3 + 7)->state().selected);
        f.view.setVisibleMonth(QDate(5, 3, 1));
        QVERIFY(f.table->child(3)->state().disabled); // year 0
    }

    // Follows one path through the levels: title to Month, title to Year, a year back to Month, a
    // month back to Day. Each choice replaces one part of the visible month and keeps the other,
    // so 2017 gives March 2017 and November then gives November 2017.
    void pressActions()
    {
        MarchFixture f;
        QAccessibleInterface *title = f.table->child(1);
        press(title);
        QCOMPARE(f.view.contentLevel(), CalendarView::Month);
        press(title);
        QCOMPARE(f.view.contentLevel(), CalendarView::Year);
        press(f.table->child(3 + 1)); // 2017
        QCOMPARE(f.view.contentLevel(), CalendarView::Month);
        QCOMPARE(f.view.visibleMonth(), QDate(2017, 3, 1));
        press(f.table->child(3 + 10)); // November
        QCOMPARE(f.view.contentLevel(), CalendarView::Day);
        QCOMPARE(f.view.visibleMonth(), QDate(2017, 11, 1));
        QSignalSpy activated(&f.view, &CalendarView::dateActivated);
        // The child that was November a moment ago is now a day: with Monday first, the grid of
        // November 2017 starts on 30 October, and offset 10 is 9 November.
        press(f.table->child(3 + 10));
        QCOMPARE(activated.size(), 1);
        QCOMPARE(f.view.selectedDate(), f.view.gridStartDate().addDays(10));
        press(f.table->child(2));
        QCOMPARE(f.view.visibleMonth(), QDate(2017, 12, 1));
    }

    void disabledNextButton()
    {
        MarchFixture f;
        f.view.setMaxDate(QDate(2024, 3, 20));
        QAccessibleInterface *next = f.table->child(2);
        QVERIFY(next->state().disabled);
        QVERIFY(next->actionInterface()->actionNames().isEmpty());
        press(next);
        QCOMPARE(f.view.visibleMonth(), QDate(2024, 3, 1));
        QVERIFY(f.table->child(3 + 30)->state().disabled); // 27 March
        QVERIFY(!f.table->child(3 + 20)->state().disabled); // 17 March
    }

    // Cached children keep their index: one past the Month level's 15 is invalid there.
    void cachedChildrenAcrossLevels()
    {
        MarchFixture f;
        // Child 40 is cell 37, which exists among 42 days but not among 12 months. Child 5 is cell
        // 2 at both levels: 28 February first, March after the change.
        QAccessibleInterface *late = f.table->child(40);
        QAccessibleInterface *early = f.table->child(5);
        QVERIFY(late->isValid());
        f.view.setContentLevel(CalendarView::Month);
        QCOMPARE(f.table->child(40), nullptr);
        QVERIFY(!late->isValid());
        QVERIFY(late->state().invalid);
        QCOMPARE(f.table->child(5), early);
        QCOMPARE(early->text(QAccessible::Name), QStringLiteral("March"));
        f.view.setContentLevel(CalendarView::Day);
        QVERIFY(late->isValid());
        QCOMPARE(f.table->indexOfChild(late), 40);
    }

    void valueAndSelectionEvents()
    {
        MarchFixture f;
        QCOMPARE(f.table->text(QAccessible::Value), QStringLiteral("March 2024"));
        AccessibilityEventRecorder recorder;
        f.view.setSelectedDate(QDate(2024, 3, 12));
        const QString longText = f.view.locale().toString(QDate(2024, 3, 12), QLocale::LongFormat);
        QCOMPARE(f.table->text(QAccessible::Value), longText);
        // The selected cell has no object of its own: its Selection event carries none.
        QCOMPARE(recorder.eventsFor(nullptr, { QAccessible::Selection }),
            QList<QAccessible::Event> { QAccessible::Selection });
        QCOMPARE(recorder.eventsFor(&f.view, { QAccessible::ValueChanged }).size(), 1);
        recorder.clear();
        f.view.setVisibleMonth(QDate(2024, 4, 1));
        QCOMPARE(recorder.eventsFor(&f.view, { QAccessible::TableModelChanged }).size(), 1);
        recorder.clear();
        f.view.setSelectedDate(QDate());
        // With the selection cleared there is no cell to announce, and the Selection event comes
        // from the view itself, unlike the one above. Whole lists are compared, so the order of
        // the two events counts too.
        QCOMPARE(recorder.eventsFor(&f.view, { QAccessible::Selection, QAccessible::ValueChanged }),
            (QList<QAccessible::Event> { QAccessible::Selection, QAccessible::ValueChanged }));
    }

    void focusFollowsTheKeyboard()
    {
        MarchFixture f;
        f.view.setSelectedDate(QDate(2024, 3, 12));
        QCOMPARE(f.table->focusChild(), nullptr);
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.activateWindow();
        f.view.setFocus();
        QTRY_VERIFY(f.view.hasFocus());
        AccessibilityEventRecorder recorder;
        QTest::keyClick(&f.view, Qt::Key_Right);
        QCOMPARE(f.table->focusChild(), f.table->child(3 + 16));
        QVERIFY(f.table->child(3 + 16)->state().focused);
        QCOMPARE(recorder.eventsFor(nullptr, { QAccessible::Focus }).size(), 1);
    }

    // Qt raises the focus event of the table itself after focusInEvent(); the day must come after it,
    // as a screen reader reads the last focus event it hears.
    void dayIsHeardAfterTheTableTakesTheFocus()
    {
        MarchFixture f;
        f.view.setSelectedDate(QDate(2024, 3, 12));
        f.view.show();
        f.view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.view));
        // The view may already hold the focus from being shown; dropping it makes the setFocus()
        // below a real focus change that raises events.
        f.view.clearFocus();
        AccessibilityEventRecorder recorder;
        f.view.setFocus(Qt::TabFocusReason);
        const QList<std::pair<QAccessible::Event, int>> table { { QAccessible::Focus, -1 } };
        const QList<std::pair<QAccessible::Event, int>> heard { { QAccessible::Focus, -1 },
            { QAccessible::Focus, 3 + 15 } };
        // Checked at once, before the event loop runs, only the table's own event, index -1, is
        // there. The retried check lets the loop run, and the event for 12 March, child 18,
        // follows.
        QCOMPARE(recorder.partEventsFor(&f.view, { QAccessible::Focus }), table);
        QTRY_COMPARE(recorder.partEventsFor(&f.view, { QAccessible::Focus }), heard);
    }
};

ZUZEZUZA_TEST(CalendarViewAccessibilityTest);

#include "tst_calendarviewaccessibility.moc"
