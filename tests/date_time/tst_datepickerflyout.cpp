/*
 * Drives a date picker and its drop-down of month, day and year wheels in a shown window, and
 * checks the pending date, the painting, the accessibility output and the placement. A test sets
 * up the picker first, opens it, and then acts on the wheels it gets from the flyout. The wheels
 * change a pending date that the flyout holds, and the picker's own date follows on commit.
 * Painting tests watch paint events or compare images, while accessibility tests read interfaces
 * and recorded events. Global theme changes are undone at the end of the test that makes them,
 * since the tests share one process.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "KeyboardFocusTestSupport.h"
#include "date_time/DatePicker.h"
#include "date_time/DatePickerFlyout_p.h"
#include "date_time/TimePicker.h"
#include "diagnostics/Inspector.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using velora::VeloraElement;
using velora::date_time::DatePicker;
using velora::date_time::DatePickerFlyout;
using velora::date_time::PickerColumn;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// A shown 600 × 500 window with one picker in it, in en_US.
struct FlyoutPickerWindow
{
    // The locale is fixed because tests compare English texts such as "February" and "March 7
    // 2024", which would otherwise follow the machine's settings. The wait for activation comes
    // last, so that tests start with a window that can take the keyboard focus.
    explicit FlyoutPickerWindow(const QRect &pickerRect = QRect(20, 200, 300, 32))
    {
        window.resize(600, 500);
        picker = new DatePicker(&window);
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        picker->setGeometry(pickerRect);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Searches by object name through all descendants of the window, so the flyout is found
    // whether its parent is the picker or the window. The result is null if nothing has that name.
    // The cast is unchecked and relies on the name belonging to a DatePickerFlyout.
    DatePickerFlyout *open()
    {
        picker->openPicker();
        return static_cast<DatePickerFlyout *>(
            window.findChild<QWidget *>(QStringLiteral("DatePickerFlyout")));
    }

    // Owns the picker as a child widget, so the picker goes when the window does; the QPointer
    // beside it deletes nothing.
    QWidget window;
    QPointer<DatePicker> picker;
};

// The widgets that received a paint event since the last clear.
class PaintCounter : public QObject
{
public:
    // A set, so several paints of one widget count once; tests ask whether a widget was painted,
    // not how often.
    QSet<QObject *> painted;

protected:
    // Notes the paint before the widget handles it, and returns false so that the event still
    // reaches the widget and the picture stays as it would be without the filter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched);
        return false;
    }
};

// For widgets whose accessible interface offers a value, as the wheels do; neither step is checked
// for null. Qt keeps ownership of the interface, so callers must not delete it.
QAccessibleValueInterface *valueOf(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->valueInterface();
}

} // namespace

// Qt Test runs the private slots as tests, calls init() before each data row, and takes the rows
// of a test from the slot of the same name ending in _data. Each test builds its own window, so no
// picker state passes from one row to the next.
class DatePickerFlyoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pictures compared here hold no keyboard focus indicator.
    void init() { zuzezuza::test::usePointer(); }

    void wheelArithmetic_data()
    {
        QTest::addColumn<QDate>("pending");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QDate>("expected");
        // The enum values are kept as int to match the "field" column, and the test casts them
        // back to DateField.
        const int month = DatePicker::Month, day = DatePicker::Day, year = DatePicker::Year;
        // 31 January plus one month would be 31 February, so the day is cut to the last one that
        // exists, 29 in 2024.
        QTest::newRow("month into a leap February") << QDate(2024, 1, 31) << month << 1 << QDate(2024, 2, 29);
        QTest::newRow("year from 29 February") << QDate(2024, 2, 29) << year << 1 << QDate(2025, 2, 28);
        QTest::newRow("day wraps in the month") << QDate(2024, 2, 29) << day << 1 << QDate(2024, 2, 1);
        QTest::newRow("day wraps backwards") << QDate(2024, 4, 1) << day << -1 << QDate(2024, 4, 30);
        // Wheels wrap without carrying into the next field: December plus one is January of the
        // same year, just as 29 February plus one day is 1 February.
        QTest::newRow("month keeps the year") << QDate(2024, 12, 15) << month << 1 << QDate(2024, 1, 15);
        // 10 + 5 = 15 wraps to month 3, and March has a 31st, so the day is kept although the step
        // passes over shorter months.
        QTest::newRow("page down in months") << QDate(2024, 10, 31) << month << 5 << QDate(2024, 3, 31);
        // Years stop at the ends instead of wrapping. An expected date equal to the pending one
        // marks a step that must be refused.
        QTest::newRow("year 1 is the floor") << QDate(1, 6, 1) << year << -1 << QDate(1, 6, 1);
        QTest::newRow("year 9999 is the ceiling") << QDate(9999, 6, 1) << year << 1 << QDate(9999, 6, 1);
    }
    void wheelArithmetic()
    {
        QFETCH(QDate, pending);
        QFETCH(int, field);
        QFETCH(int, delta);
        QFETCH(QDate, expected);
        FlyoutPickerWindow fixture;
        // The widest range used here, so that in the other rows the calendar alone decides the
        // result and not a range end.
        fixture.picker->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
        fixture.picker->setSelectedDate(pending);
        DatePickerFlyout *flyout = fixture.open();
        QCOMPARE(flyout->pendingDate(), pending);
        PickerColumn *column = flyout->column(DatePicker::DateField(field));
        // Ties the query to the action: canShiftBy() must be true exactly when the step would
        // change the date. In the two year-limit rows it must be false, and shiftBy() must then
        // leave the date alone.
        QCOMPARE(column->canShiftBy(delta), expected != pending);
        column->shiftBy(delta);
        QCOMPARE(flyout->pendingDate(), expected);
        // The picker moves only on confirm.
        QCOMPARE(fixture.picker->selectedDate(), pending);
    }

    void rowsOutsideTheRangeAreRefused()
    {
        FlyoutPickerWindow fixture;
        fixture.picker->setDateRange(QDate(2024, 3, 15), QDate(2024, 12, 31));
        fixture.picker->setSelectedDate(QDate(2024, 5, 10));
        DatePickerFlyout *flyout = fixture.open();
        PickerColumn *month = flyout->column(DatePicker::Month);
        // Offsets count from the selected row, so from May -3 is February. A refused row still has
        // its text; it is just not selectable.
        QCOMPARE(month->displayTextForOffset(-3), QStringLiteral("February"));
        QVERIFY(!month->isRowSelectable(-3));
        QVERIFY(!month->isRowSelectable(-2)); // 10 March is before the 15th
        QVERIFY(!month->isRowTextEnabled(-2));
        // One row up is 10 April, the first month going back that keeps the 10th inside a range
        // starting on 15 March.
        QVERIFY(month->isRowSelectable(-1));
        // Up, a wheel step back and a click on the March row all stop at April.
        month->setFocus();
        // From 10 May the first Up reaches 10 April. The second would give 10 March, before the
        // minimum, so the date stays where it is.
        QTest::keyClick(month, Qt::Key_Up);
        QCOMPARE(flyout->pendingDate(), QDate(2024, 4, 10));
        QTest::keyClick(month, Qt::Key_Up);
        QTest::mouseRelease(month, Qt::LeftButton, Qt::NoModifier, month->rowRect(1).center());
        QCOMPARE(flyout->pendingDate(), QDate(2024, 4, 10));
        // A confirmed pending date outside the range cannot happen; a confirm only closes.
        flyout->commit();
        // April was reached on the wheels alone, so finding it in the picker shows that commit()
        // hands over the pending date.
        QCOMPARE(fixture.picker->selectedDate(), QDate(2024, 4, 10));
    }

    // A step repaints the wheels whose rows show something else: the one that moved, and another only
    // where the step changes its texts or which of its rows the range allows.
    void stepRepaintsTheWheelsThatChange_data()
    {
        QTest::addColumn<QDate>("minimum");
        QTest::addColumn<QDate>("pending");
        QTest::addColumn<int>("dayFormat");
        QTest::addColumn<int>("field");
        // One flag per wheel in the order month, day, year, the same order as the list the test
        // loops over.
        QTest::addColumn<QList<bool>>("repainted");
        const int plain = DatePicker::DayInteger;
        const int weekday = DatePicker::DayIntegerWithAbbreviatedWeekday;
        QTest::newRow("day far from the range ends")
            << QDate(1900, 1, 1) << QDate(2024, 6, 14) << plain << int(DatePicker::Day)
            << QList<bool> { false, true, false };
        // On 14 April the March row stands for 14 March, a day before the minimum. The step to the
        // 15th makes it 15 March, which is allowed, so the month wheel must repaint although its
        // texts stay the same.
        QTest::newRow("day that lets a month row into the range")
            << QDate(2024, 3, 15) << QDate(2024, 4, 14) << plain << int(DatePicker::Day)
            << QList<bool> { true, true, false };
        // 14 June 2024 is a Friday and 14 July a Sunday, so the weekday in the day rows changes
        // with the month. The year row below works alike: 14 June 2025 is a Saturday.
        QTest::newRow("month under days with weekdays")
            << QDate(1900, 1, 1) << QDate(2024, 6, 14) << weekday << int(DatePicker::Month)
            << QList<bool> { true, true, false };
        QTest::newRow("year under days with weekdays")
            << QDate(1900, 1, 1) << QDate(2024, 6, 14) << weekday << int(DatePicker::Year)
            << QList<bool> { false, true, true };
    }
    void stepRepaintsTheWheelsThatChange()
    {
        QFETCH(QDate, minimum);
        QFETCH(QDate, pending);
        QFETCH(int, dayFormat);
        QFETCH(int, field);
        QFETCH(QList<bool>, repainted);
        FlyoutPickerWindow fixture;
        fixture.picker->setDateRange(minimum, QDate(2100, 12, 31));
        fixture.picker->setDayFormat(DatePicker::DayFormat(dayFormat));
        fixture.picker->setSelectedDate(pending);
        DatePickerFlyout *flyout = fixture.open();
        const QList<DatePicker::DateField> fields { DatePicker::Month, DatePicker::Day, DatePicker::Year };
        PaintCounter counter;
        for (DatePicker::DateField each : fields)
            flyout->column(each)->installEventFilter(&counter);
        // Opening paints the wheels too. Waiting for all three and then clearing keeps those
        // paints from being taken for effects of the step.
        QTRY_VERIFY(counter.painted.size() == 3);
        counter.painted.clear();

        flyout->column(DatePicker::DateField(field))->shiftBy(1);
        QTRY_VERIFY(counter.painted.contains(flyout->column(DatePicker::DateField(field))));
        // Delivers the repaints still queued after the stepped wheel's own, so that a wheel
        // missing from the set really was not asked to repaint.
        QCoreApplication::processEvents();
        for (qsizetype i = 0; i < fields.size(); ++i)
            QCOMPARE(counter.painted.contains(flyout->column(fields.at(i))), repainted.at(i));
    }

    // Wheels that stepped, and were painted after each step, show exactly what the wheels of a picker
    // opened at the reached date show, whether their rows are copied from the shared cache or painted in
    // place; so do wheels whose picker changed its day format after the steps.
    void steppedWheelsMatchFreshWheels_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("weekdaysAfterSteps");
        for (const auto theme :
            { VeloraElement::Theme::Light, VeloraElement::Theme::Dark, VeloraElement::Theme::HighContrast }) {
            // Three themes, two ratios and the format change on or off give twelve rows.
            for (const qreal ratio : { 1.0, 2.0 }) {
                QTest::addRow("theme %d at %g", int(theme), ratio) << int(theme) << ratio << false;
                QTest::addRow("theme %d at %g, weekdays after steps", int(theme), ratio)
                    << int(theme) << ratio << true;
            }
        }
    }
    void steppedWheelsMatchFreshWheels()
    {
        QFETCH(int, theme);
        QFETCH(qreal, ratio);
        QFETCH(bool, weekdaysAfterSteps);
        VeloraElement::setTheme(VeloraElement::Theme(theme));
        // The theme is shared by all widgets. The guard sets it back even when a failed comparison
        // returns early, so later tests do not run in this row's theme.
        const auto restoreTheme = qScopeGuard([] { VeloraElement::setTheme(VeloraElement::Theme::Light); });
        const QList<DatePicker::DateField> fields { DatePicker::Month, DatePicker::Day, DatePicker::Year };
        // Paints a wheel into an image of its own at the wanted ratio, whatever the screen's is.
        // The image has size × ratio pixels, and setting the ratio on it lets the wheel paint in
        // its usual coordinates.
        const auto render = [ratio](QWidget *column, bool inPlace) {
            QImage image(column->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            // A new QImage has undefined content; without the fill, pixels the wheel leaves alone
            // could differ between two equal renderings.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            if (inPlace)
                painter.setClipRect(column->rect()); // no row is copied under a clip of the painter's own
            // Leaves out DrawWindowBackground, which is among the default flags, so the image
            // holds what the wheel paints itself.
            column->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };

        FlyoutPickerWindow stepped;
        // The minimum lies close to the dates stepped through, so the wheels also have refused
        // rows to draw and to update.
        stepped.picker->setDateRange(QDate(2024, 3, 15), QDate(2100, 12, 31));
        stepped.picker->setSelectedDate(QDate(2024, 5, 10));
        DatePickerFlyout *flyout = stepped.open();
        QVERIFY(flyout);
        // Steps that come back to the picker's date, so that the change of format keeps the pending date.
        const QList<std::pair<DatePicker::DateField, int>> steps { { DatePicker::Day, 1 },
            { DatePicker::Day, 1 }, { DatePicker::Month, -1 }, { DatePicker::Year, 1 },
            { DatePicker::Year, -1 }, { DatePicker::Month, 1 }, { DatePicker::Day, -1 },
            { DatePicker::Day, -1 } };
        // The path is 10 May 2024, 11 May, 12 May, 12 April, 12 April 2025, then back over 12
        // April 2024, 12 May and 11 May to 10 May. The check at i == 4 runs before the fifth step,
        // so it sees the farthest point.
        for (qsizetype i = 0; i < steps.size(); ++i) {
            // Each step is painted before the next; the last one leaves its rows unpainted, still waiting
            // for the repaint it asked for when the format changes.
            if (i == 4)
                QCOMPARE(flyout->pendingDate(), QDate(2025, 4, 12));
            if (i > 0) {
                for (DatePicker::DateField each : fields)
                    render(flyout->column(each), false);
                QCoreApplication::processEvents();
            }
            flyout->column(steps.at(i).first)->shiftBy(steps.at(i).second);
        }
        QCOMPARE(flyout->pendingDate(), QDate(2024, 5, 10));
        if (weekdaysAfterSteps)
            stepped.picker->setDayFormat(DatePicker::DayIntegerWithAbbreviatedWeekday);

        FlyoutPickerWindow fresh;
        fresh.picker->setDateRange(QDate(2024, 3, 15), QDate(2100, 12, 31));
        // Set before opening, so these wheels have shown no other format and can serve as the
        // reference.
        if (weekdaysAfterSteps)
            fresh.picker->setDayFormat(DatePicker::DayIntegerWithAbbreviatedWeekday);
        fresh.picker->setSelectedDate(QDate(2024, 5, 10));
        DatePickerFlyout *freshFlyout = fresh.open();
        QVERIFY(freshFlyout);
        for (DatePicker::DateField field : fields) {
            // The reference is painted in place, without copied rows. Fresh wheels are compared
            // with it first, so a fault in copying shows up apart from one left behind by the
            // steps.
            const QImage expected = render(freshFlyout->column(field), true);
            QCOMPARE(render(freshFlyout->column(field), false), expected);
            QCOMPARE(render(flyout->column(field), false), expected);
            // A grab uses the widget's own device pixel ratio and background, which the renderings
            // above do not cover.
            QCOMPARE(flyout->column(field)->grab().toImage(), freshFlyout->column(field)->grab().toImage());
        }
    }

    // While the flyout lies over the picker, the face under its opaque wheels is not painted again;
    // anything that lets the face show through counts nothing as hidden.
    void wheelsHideTheFaceBeneath_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("hides");
        QTest::newRow("open") << QStringLiteral("open") << true;
        QTest::newRow("fading in") << QStringLiteral("fading") << false;
        QTest::newRow("picker raised above") << QStringLiteral("raised") << false;
        // The mask covers the flyout's whole rectangle and cuts nothing off, yet the result must
        // be empty: having a mask at all is enough.
        QTest::newRow("masked flyout") << QStringLiteral("masked") << false;
        QTest::newRow("closed") << QStringLiteral("closed") << false;
    }
    void wheelsHideTheFaceBeneath()
    {
        QFETCH(QString, condition);
        QFETCH(bool, hides);
        FlyoutPickerWindow fixture;
        fixture.picker->setSelectedDate(QDate(2024, 6, 14));
        DatePickerFlyout *flyout = fixture.open();
        QVERIFY(flyout);
        if (condition == QLatin1String("fading"))
            flyout->setPopupProgress(0.5);
        else if (condition == QLatin1String("raised"))
            fixture.picker->raise();
        else if (condition == QLatin1String("masked"))
            flyout->setMask(QRegion(flyout->rect()));
        else if (condition == QLatin1String("closed"))
            flyout->cancel();

        const QRegion hidden
            = velora::date_time::detail::pickerAreaUnderWheels(fixture.picker, flyout->panel());
        // The area must be empty as a whole in these cases, not just smaller.
        if (!hides) {
            QVERIFY(hidden.isEmpty());
            return;
        }
        QRegion expected;
        for (DatePicker::DateField field : { DatePicker::Month, DatePicker::Day, DatePicker::Year }) {
            QWidget *column = flyout->column(field);
            // The picker is a direct child of the window, so subtracting its position from the
            // wheel's place in the window gives picker coordinates. The cut with the picker's
            // rectangle drops the parts of a wheel that reach above or below it.
            expected
                += QRect(column->mapTo(&fixture.window, QPoint()) - fixture.picker->pos(), column->size())
                & fixture.picker->rect();
        }
        QCOMPARE(hidden, expected);
        // The card is narrower than the picker: the picker's right end and the gaps between wheels show.
        QVERIFY(!(QRegion(fixture.picker->rect()) - hidden).isEmpty());
    }

    // Only painting onto the screen leaves the hidden face out; a grab paints all of it.
    void grabOfAnOpenPickerShowsTheWholeFace()
    {
        FlyoutPickerWindow fixture;
        fixture.picker->setSelectedDate(QDate(2024, 6, 14));
        // Taken before opening as the reference; the open picker's face must look the same, so any
        // part left out shows as a difference.
        const QImage closed = fixture.picker->grab().toImage();
        DatePickerFlyout *flyout = fixture.open();
        QVERIFY(flyout);
        const QRegion hidden
            = velora::date_time::detail::pickerAreaUnderWheels(fixture.picker, flyout->panel());
        QVERIFY(!hidden.isEmpty());
        QCOMPARE(fixture.picker->grab().toImage(), closed);
        // So does a grab of only a part that the wheels hide.
        const QRect underWheel = *hidden.begin();
        QCOMPARE(fixture.picker->grab(underWheel).toImage(), closed.copy(underWheel));
    }

    // The window's screen leaves the picker's face out only under the wheels: after steps of the wheels
    // and a repaint of the pressed picker it shows what a full rendering of the window shows.
    void screenMatchesAFullRenderingWhileOpen()
    {
        FlyoutPickerWindow fixture;
        fixture.picker->setSelectedDate(QDate(2024, 6, 14));
        DatePickerFlyout *flyout = fixture.open();
        QVERIFY(flyout);
        // Waits until the opening has finished, because during the fade the wheels do not count as
        // hiding the face.
        QTRY_VERIFY(flyout->isOpen() && flyout->popupProgress() == 1.0);
        PaintCounter counter;
        fixture.picker->installEventFilter(&counter);
        for (DatePicker::DateField field : { DatePicker::Day, DatePicker::Month, DatePicker::Year }) {
            flyout->column(field)->shiftBy(1);
            // repaint() paints at once, so the steps reach the screen one by one instead of being
            // merged into a single later update.
            for (DatePicker::DateField each : { DatePicker::Month, DatePicker::Day, DatePicker::Year })
                flyout->column(each)->repaint();
        }
        // Shows that repainting the wheels also painted the picker beneath them. Without that, the
        // comparison below would not test what happens to the face during these repaints.
        QVERIFY(counter.painted.contains(fixture.picker.data()));
        // The pressed state changes the face while the wheels lie over it; painting it must not
        // spoil them on the screen.
        fixture.picker->setDown(true);
        fixture.picker->repaint();
        const QImage screen = fixture.window.screen()->grabWindow(fixture.window.winId()).toImage();
        // The screen picture is what earlier partial paints left behind, while the grab paints the
        // window anew. Both are brought to one format without alpha, so that colours alone decide.
        QCOMPARE(screen.convertToFormat(QImage::Format_RGB32),
            fixture.window.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void columnValuesForAssistiveTechnology()
    {
        FlyoutPickerWindow fixture;
        fixture.picker->setDateRange(QDate(2024, 3, 15), QDate(2025, 8, 20));
        fixture.picker->setSelectedDate(QDate(2024, 4, 10));
        DatePickerFlyout *flyout = fixture.open();
        PickerColumn *month = flyout->column(DatePicker::Month);
        PickerColumn *day = flyout->column(DatePicker::Day);
        PickerColumn *year = flyout->column(DatePicker::Year);
        QAccessibleInterface *dayIface = QAccessible::queryAccessibleInterface(day);
        QCOMPARE(dayIface->role(), QAccessible::SpinBox);
        QCOMPARE(dayIface->text(QAccessible::Name), QStringLiteral("Day"));
        QCOMPARE(dayIface->text(QAccessible::Value), QStringLiteral("10"));
        QCOMPARE(valueOf(day)->minimumValue().toInt(), 1);
        // Limits follow the pending date: April ends on the 30th. The months run from 3 to 12,
        // because 2024 holds the minimum in March but not the maximum, which lies in 2025.
        QCOMPARE(valueOf(day)->maximumValue().toInt(), 30);
        QCOMPARE(valueOf(month)->minimumValue().toInt(), 3);
        QCOMPARE(valueOf(month)->maximumValue().toInt(), 12);
        QCOMPARE(valueOf(year)->maximumValue().toInt(), 2025);

        AccessibilityEventRecorder recorder;
        // Too large a value is cut to the limit, 40 to 30, and reported once by the wheel that
        // changed. Text that is no number, tried below, changes nothing.
        valueOf(day)->setCurrentValue(40);
        QCOMPARE(flyout->pendingDate(), QDate(2024, 4, 30));
        QCOMPARE(recorder.eventsFor(day, { QAccessible::ValueChanged }).size(), 1);
        QVERIFY(recorder.eventsFor(month, { QAccessible::ValueChanged }).isEmpty());
        valueOf(day)->setCurrentValue(QStringLiteral("not a number"));
        QCOMPARE(flyout->pendingDate(), QDate(2024, 4, 30));

        // In the minimum's month the day starts at the minimum's day, and the month offers no decrease.
        valueOf(month)->setCurrentValue(1);
        // Month 1 is cut to 3, the first allowed month, and the 30th stays because 30 March is
        // after the minimum.
        QCOMPARE(flyout->pendingDate(), QDate(2024, 3, 30));
        QCOMPARE(valueOf(day)->minimumValue().toInt(), 15);
        auto *monthActions = QAccessible::queryAccessibleInterface(month)->actionInterface();
        QVERIFY(!monthActions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
        QVERIFY(monthActions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        // Later values lie further down the wheel, so Down increases and Up decreases.
        QCOMPARE(monthActions->keyBindingsForAction(QAccessibleActionInterface::increaseAction()),
            QStringList { QStringLiteral("Down") });
        QCOMPARE(monthActions->keyBindingsForAction(QAccessibleActionInterface::decreaseAction()),
            QStringList { QStringLiteral("Up") });
        monthActions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(flyout->pendingDate(), QDate(2024, 4, 30));

        // A year step that changes month and day too reports each of them.
        recorder.clear();
        // The range and date change while the flyout exists, and the wheel pointers from above are
        // used again after reopening, so the test relies on the same wheels being kept.
        fixture.picker->setDateRange(QDate(2020, 1, 1), QDate(2030, 12, 31));
        fixture.picker->setSelectedDate(QDate(2024, 2, 29));
        fixture.picker->openPicker();
        recorder.clear();
        // 29 February 2024 becomes 28 February 2025: day and year change and report once each,
        // while the month stays February and must be silent.
        year->shiftBy(1);
        QCOMPARE(recorder.eventsFor(day, { QAccessible::ValueChanged }).size(), 1);
        QCOMPARE(recorder.eventsFor(year, { QAccessible::ValueChanged }).size(), 1);
        QVERIFY(recorder.eventsFor(month, { QAccessible::ValueChanged }).isEmpty());
    }

    void rootDescribesThePicker()
    {
        FlyoutPickerWindow fixture;
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(fixture.picker.data());
        QCOMPARE(root->role(), QAccessible::ButtonMenu);
        QCOMPARE(root->text(QAccessible::Name), QStringLiteral("Date picker"));
        QCOMPARE(root->text(QAccessible::Value), QStringLiteral("No date selected"));
        // Qt's AT-SPI bridge carries no value text for a menu button: the description holds it, and
        // every change of the value is also a change of the description.
        QCOMPARE(root->text(QAccessible::Description), QStringLiteral("No date selected"));
        AccessibilityEventRecorder recorder;
        fixture.picker->setSelectedDate(QDate(2024, 3, 7));
        QCOMPARE(root->text(QAccessible::Value), QStringLiteral("March 7 2024"));
        QCOMPARE(root->text(QAccessible::Description), QStringLiteral("March 7 2024"));
        // The lists must match exactly, so a missing, repeated or extra event of these two kinds
        // fails too.
        QCOMPARE(recorder.eventsFor(
                     fixture.picker.data(), { QAccessible::ValueChanged, QAccessible::DescriptionChanged }),
            (QList<QAccessible::Event> { QAccessible::ValueChanged, QAccessible::DescriptionChanged }));
        fixture.picker->setYearVisible(false);
        QCOMPARE(root->text(QAccessible::Value), QStringLiteral("March 7"));
        fixture.picker->setAccessibleName(QStringLiteral("Birthday"));
        QCOMPARE(root->text(QAccessible::Name), QStringLiteral("Birthday"));
        fixture.picker->setAccessibleDescription(QStringLiteral("Printed on the card"));
        // The value comes first and the text set by the application follows it, so setting a
        // description does not push the date out.
        QCOMPARE(root->text(QAccessible::Description), QStringLiteral("March 7. Printed on the card"));
        QVERIFY(root->state().collapsed);
        QVERIFY(root->state().hasPopup);
        QVERIFY(!root->state().expanded);

        auto *actions = root->actionInterface();
        QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::showMenuAction()),
            (QStringList { QStringLiteral("Alt+Down"), QStringLiteral("F4") }));
        fixture.picker->setEnabled(false);
        QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // A client may call an action that is not offered. On a disabled picker the call must do
        // nothing, not just be missing from the names.
        actions->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!fixture.picker->isDropDownOpen());
        fixture.picker->setEnabled(true);
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        QVERIFY(fixture.picker->isDropDownOpen());
        QVERIFY(root->state().expanded);
        QVERIFY(!root->state().collapsed);
    }

    void rootNamesItsOpenFlyout()
    {
        FlyoutPickerWindow fixture;
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(fixture.picker.data());
        QVERIFY(root->relations(QAccessible::Controlled).isEmpty());
        // The second open matters: the flyout then already lives in the window, not in the picker.
        for (int round = 0; round < 2; ++round) {
            AccessibilityEventRecorder recorder;
            // Renaming between the rounds shows that the flyout's name follows the picker's at the
            // next opening instead of staying as it was at the first.
            if (round == 1)
                fixture.picker->setAccessibleName(QStringLiteral("Arrival"));
            DatePickerFlyout *flyout = fixture.open();
            // The flyout takes the focus before its first wheel does: it is heard by its picker's name.
            QCOMPARE(QAccessible::queryAccessibleInterface(flyout)->text(QAccessible::Name),
                round == 0 ? QStringLiteral("Date picker") : QStringLiteral("Arrival"));
            const auto relations = root->relations(QAccessible::Controlled);
            QCOMPARE(relations.size(), 1);
            QCOMPARE(relations.at(0).first->object(), flyout);
            QCOMPARE(relations.at(0).second, QAccessible::Controlled);
            // Drops the events of opening, so that the list below holds those of closing alone.
            recorder.clear();
            flyout->cancel();
            QCOMPARE(recorder.surfaceEvents(fixture.picker.data()),
                (QList<QAccessible::Event> { QAccessible::StateChanged, QAccessible::ActionChanged }));
            const auto change = recorder.firstStateChange(fixture.picker.data()).changed;
            // The flags in "changed" mark which states flipped, not their new values; closing must
            // flip both.
            QVERIFY(change.expanded && change.collapsed);
            QVERIFY(root->relations(QAccessible::Controlled).isEmpty());
        }
    }

    void inspectorFindsNothingAboutOpenPickers()
    {
        // The fixture holds one picker, so this test builds a wider window with room for two side
        // by side.
        QWidget window;
        window.resize(900, 600);
        auto *date = new DatePicker(&window);
        date->setGeometry(20, 200, 300, 32);
        date->setSelectedDate(QDate(2026, 9, 30));
        date->setDayFormat(DatePicker::DayIntegerWithAbbreviatedWeekday);
        auto *time = new velora::date_time::TimePicker(&window);
        time->setGeometry(420, 200, 260, 32);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        date->openPicker();
        time->openPicker();
        QStringList found;
        for (const auto &finding : velora::diagnostics::inspectFindings(&window, {})) {
            // Findings are kept when their path names a picker, and all are gathered before the
            // check so that a failure prints the whole list.
            if (finding.path.contains(QLatin1String("Picker")))
                found.append(
                    finding.code + QLatin1Char(' ') + finding.path + QLatin1Char(' ') + finding.message);
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("pickerRect");
        // An empty rectangle means the window gets no surface property, and the window itself is
        // then the limit.
        QTest::addColumn<QRect>("surface");
        QTest::addColumn<bool>("clamp");
        QTest::addColumn<int>("cardLeft");
        // "centre" puts the selected row on the picker's centre line; a number is the card's last row.
        QTest::addColumn<QString>("vertical");
        QTest::newRow("room around") << QRect(20, 200, 300, 32) << QRect() << true << 20 << "centre";
        // The window is 500 high, so its last row is 499; a card ending at 495 leaves a gap of 4.
        // With a surface 450 high the same gap gives 445.
        QTest::newRow("bottom edge") << QRect(20, 460, 300, 32) << QRect() << true << 20 << "495";
        QTest::newRow("overlay surface")
            << QRect(20, 400, 300, 32) << QRect(0, 0, 600, 450) << true << 20 << "445";
        // The surface reaches past the window, so the window's edge counts and the result is 495
        // again, not 895.
        QTest::newRow("surface past the window")
            << QRect(20, 460, 300, 32) << QRect(0, 0, 900, 900) << true << 20 << "495";
        QTest::newRow("right edge") << QRect(500, 200, 90, 32) << QRect() << true << 300 << "centre";
        // The card would start at 0 with its picker; the gap of 4 pushes it to 4.
        QTest::newRow("left edge") << QRect(0, 200, 300, 32) << QRect() << true << 4 << "centre";
        // Without clamping the card keeps the picker's left edge and centre line, even close to
        // the window's corner.
        QTest::newRow("unclamped") << QRect(500, 460, 90, 32) << QRect() << false << 500 << "centre";
    }
    void placement()
    {
        QFETCH(QRect, pickerRect);
        QFETCH(QRect, surface);
        QFETCH(bool, clamp);
        QFETCH(int, cardLeft);
        QFETCH(QString, vertical);
        FlyoutPickerWindow fixture(pickerRect);
        if (surface.isValid())
            fixture.window.setProperty("veloraOverlaySurfaceRect", surface);
        fixture.picker->openPicker();
        auto *flyout = static_cast<DatePickerFlyout *>(
            fixture.window.findChild<QWidget *>(QStringLiteral("DatePickerFlyout")));
        flyout->setClampToWindow(clamp);
        // The flyout was placed when it opened, before the clamp setting changed, so the layout
        // has to be worked out again.
        flyout->refreshLayout();
        // The flyout widget is 16 larger than its card on each side; the expected positions are
        // those of the card.
        const QRect card = flyout->geometry().adjusted(16, 16, -16, -16);
        QCOMPARE(card.left(), cardLeft);
        if (vertical == QLatin1String("centre"))
            QCOMPARE(card.top() + flyout->panel()->selectedRowCenterY(), pickerRect.center().y());
        else
            QCOMPARE(card.bottom(), vertical.toInt());
    }
};

ZUZEZUZA_TEST(DatePickerFlyoutTest);

#include "tst_datepickerflyout.moc"
