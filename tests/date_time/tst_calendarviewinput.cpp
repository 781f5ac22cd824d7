/*
 * Drives a CalendarView with wheel, mouse and key events and checks the month, level, focus and
 * selection that result. Wheel tests describe a gesture as timed steps; sendWheel() sets the time
 * in TestClock and sends one QWheelEvent per step, so pauses are exact and need no waiting. The
 * TestClock is declared ahead of the view, so it outlives it. Motion is disabled before every
 * test, and those that need a running slide turn it on themselves. Motion mode, clock and font
 * scale are shared state, so each is reset afterwards.
 */
#include "RightToLeftTestSupport.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "core/ThemeRegistry.h"
#include "date_time/CalendarView.h"
#include "scrolling/ScrollingClock_p.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <optional>

using velora::MotionPolicy;
using velora::date_time::CalendarView;

namespace {

// A clock the test drives; 0 would read as "no gesture", so time starts later.
struct TestClock
{
    // The installed function reads the member through this object, so writing now changes the time
    // at once. The object must stay in place while installed: a copy would leave the function tied
    // to the original.
    TestClock()
    {
        velora::scrolling::detail::setScrollingClock([this] { return now; });
    }
    // An empty function takes the place of the lambda, which would otherwise refer to a dead
    // object.
    ~TestClock() { velora::scrolling::detail::setScrollingClock({}); }
    qint64 now = 100000;
};

// One wheel event: "t a-120" (angle delta at t ms), "t p-40" (pixel delta), "t b" / "t u-40" / "t e" /
// "t m-40" (phased begin, update, end, momentum), "t h-120" (horizontal angle delta only).
bool sendWheel(CalendarView &view, TestClock &clock, const QString &step, QPoint at)
{
    const QStringList parts = step.split(' ', Qt::SkipEmptyParts);
    // Step times are offsets from the fixed base, not gaps: "50 a-120" means 100050. They have to
    // rise from step to step.
    clock.now = 100000 + parts.at(0).toLongLong();
    const QChar kind = parts.at(1).at(0);
    const int value = parts.at(1).mid(1).toInt();
    QPoint angle;
    QPoint pixel;
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    switch (kind.toLatin1()) {
    case 'a':
        angle = QPoint(0, value);
        break;
    // A pixel delta comes together with an equal angle delta and no phase, so only the pixel part
    // sets such a swipe apart from a wheel step.
    case 'p':
        pixel = QPoint(0, value);
        angle = QPoint(0, value);
        break;
    case 'h':
        angle = QPoint(value, 0);
        break;
    case 'b':
        phase = Qt::ScrollBegin;
        break;
    case 'u':
        phase = Qt::ScrollUpdate;
        pixel = QPoint(0, value);
        break;
    case 'e':
        phase = Qt::ScrollEnd;
        break;
    case 'm':
        phase = Qt::ScrollMomentum;
        pixel = QPoint(0, value);
        break;
    }
    QWheelEvent event(
        QPointF(at), QPointF(view.mapToGlobal(at)), pixel, angle, Qt::NoButton, Qt::NoModifier, phase, false);
    QCoreApplication::sendEvent(&view, &event);
    return event.isAccepted();
}

// The last step is at startMs + (count - 1) * intervalMs: evenSteps(4, 160, 10, "a-30") gives the
// times 160, 170, 180 and 190. A pause between two runs is therefore counted from the last step of
// the first.
QStringList evenSteps(int count, int startMs, int intervalMs, const QString &delta)
{
    QStringList steps;
    for (int i = 0; i < count; ++i)
        steps << QStringLiteral("%1 %2").arg(startMs + i * intervalMs).arg(delta);
    return steps;
}

} // namespace

class CalendarViewInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    // Wheel gestures without a running slide: one page per notch, per touchpad gesture, or per
    // phase-less swipe until it pauses.
    void wheelGestures_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("pages");
        QTest::newRow("three notches") << QStringList { "0 a-120", "50 a-120", "100 a-120" } << 3;
        QTest::newRow("a double notch turns one page") << QStringList { "0 a-240" } << 1;
        QTest::newRow("notch up") << QStringList { "0 a120" } << -1;
        // Eight steps of -30 add up to -240, two notches' worth. Four of them make a whole notch
        // and turn the page; the rest belong to the same stream and turn nothing.
        QTest::newRow("fine wheel, one stream") << evenSteps(8, 0, 10, "a-30") << 1;
        // The first run ends at 30 ms and the second starts at 160 ms, a gap of 130 ms, after
        // which another -120 counts afresh.
        QTest::newRow("fine wheel, pause of 130 ms starts again")
            << evenSteps(4, 0, 10, "a-30") + evenSteps(4, 160, 10, "a-30") << 2;
        // The three updates up to 30 ms reach -120 and turn the page. Neither the 300 ms pause
        // before 340 ms nor the 120 units back the other way turn another, as the phased gesture
        // lasts until its end event.
        QTest::newRow("phased: one page per gesture") << QStringList { "0 b", "10 u-40", "20 u-40", "30 u-40",
            "40 u-40", "340 u-40", "350 u40", "360 u40", "370 u40", "380 e" }
                                                      << 1;
        QTest::newRow("phased: the next gesture starts afresh") << QStringList { "0 b", "10 u-40", "20 u-40",
            "30 u-40", "40 e", "50 b", "60 u-40", "70 u-40", "80 u-40" }
                                                                << 2;
        QTest::newRow("momentum never turns") << QStringList { "0 m-400", "10 m-400" } << 0;
        QTest::newRow("pixel swipe, page on the third event") << evenSteps(3, 0, 16, "p-40") << 1;
        QTest::newRow("pixel swipe, long stream stays one page") << evenSteps(12, 0, 16, "p-40") << 1;
        // Gaps run from the third step at 32 ms: 182 - 32 = 150 ms keeps the swipe going, and 253
        // - 32 = 221 ms in the next case ends it. Pixel swipes thus tolerate a longer pause than a
        // fine wheel, which starts again after 130 ms.
        QTest::newRow("pixel swipe, 150 ms pause keeps the gesture")
            << evenSteps(3, 0, 16, "p-40") + evenSteps(3, 182, 16, "p-40") << 1;
        QTest::newRow("pixel swipe, 221 ms pause ends it")
            << evenSteps(3, 0, 16, "p-40") + evenSteps(3, 253, 16, "p-40") << 2;
        // The change of direction drops the -60 collected so far, and the two steps of 60 then
        // make a notch upwards. Without that the sum would be only 60 and no page would turn.
        QTest::newRow("half notches reversed") << QStringList { "0 a-60", "20 a60", "40 a60" } << -1;
        QTest::newRow("horizontal only") << QStringList { "0 h-120", "10 h-120" } << 0;
    }
    void wheelGestures()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, pages);
        TestClock clock;
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 6, 1));
        const QPoint over = view.gridRect().center();
        // Each step must be accepted, also those that turn nothing, such as momentum and
        // horizontal ones; an ignored step would go on to a parent widget.
        for (const QString &step : std::as_const(steps))
            QVERIFY(sendWheel(view, clock, step, over));
        QCOMPARE(view.visibleMonth(), QDate(2024, 6, 1).addMonths(pages));
    }

    // While a slide runs, further notches are consumed and use up their gesture.
    void wheelDuringASlide()
    {
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        TestClock clock;
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 6, 1));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QPoint over = view.gridRect().center();
        // Only the first notch turns a page, to July; the two that meet the running slide are
        // neither obeyed nor saved up for later.
        for (const char *step : { "0 a-120", "50 a-120", "100 a-120" })
            sendWheel(view, clock, step, over);
        QCOMPARE(view.visibleMonth(), QDate(2024, 7, 1));
        QVERIFY(view.property("monthTransitionDirection").toInt() == 1);
        // The test clock stands still while the slide runs, so its end is waited for in real time.
        // The next notch, at 400 ms, then comes 300 ms after the last swallowed one and turns to
        // August.
        QTRY_COMPARE(view.property("monthTransitionDirection").toInt(), 0);
        sendWheel(view, clock, "400 a-120", over);
        QCOMPARE(view.visibleMonth(), QDate(2024, 8, 1));
    }

    // Without motion a shown view turns a page per notch too, with the slide left idle, and what it
    // publishes describes the grid it shows after every turn.
    void shownViewWithoutMotionTurnsEveryNotch()
    {
        TestClock clock;
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 1, 1));
        // Selecting 14 March must not move the visible month, as the first notch is expected to
        // lead from January to February. The day lies only in March's grid: February's reaches 13
        // March at the latest, so "selected" can be met on the second turn alone.
        view.setSelectedDate(QDate(2024, 3, 14));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QPoint over = view.gridRect().center();
        const QDate today = QDate::currentDate();
        for (int notch = 1; notch <= 3; ++notch) {
            QVERIFY(sendWheel(view, clock, QStringLiteral("%1 a-120").arg(notch * 50), over));
            const QDate month = QDate(2024, 1 + notch, 1);
            QCOMPARE(view.visibleMonth(), month);
            QCOMPARE(view.property("committedVisibleMonth").toDate(), month);
            QCOMPARE(view.property("monthTransitionDirection").toInt(), 0);
            QCOMPARE(view.property("monthTransitionProgress").toDouble(), 1.0);
            // An idle slide shows as direction 0, progress 1 and no valid month on either side;
            // values left over from a turn would fail here.
            QVERIFY(!view.property("previousVisibleMonth").toDate().isValid());
            QVERIFY(!view.property("transitionVisibleMonth").toDate().isValid());
            const QVariantMap rects = view.property("dateCellRects").toMap();
            const QVariantMap indicators = view.property("dateIndicatorRects").toMap();
            const QVariantMap states = view.property("dateVisualStates").toMap();
            QCOMPARE(rects.size(), 42);
            QCOMPARE(indicators.size(), 42);
            QCOMPARE(states.size(), 42);
            for (int i = 0; i < 42; ++i) {
                const QDate day = view.gridStartDate().addDays(i);
                const QString key = day.toString(Qt::ISODate);
                QCOMPARE(rects.value(key).toRect(), view.dateCellRect(day));
                // QRect::center() rounds to whole pixels, so both centres are taken from QRectF:
                // for a cell 40 wide at x 0 it gives 20, where QRect gives 19.
                QCOMPARE(indicators.value(key).toRectF().center(), QRectF(view.dateCellRect(day)).center());
                const QString state = day == today ? QStringLiteral("current")
                    : day == view.selectedDate()   ? QStringLiteral("selected")
                                                   : QStringLiteral("default");
                QCOMPARE(states.value(key).toString(), state);
            }
        }
    }

    // A turn moves other days under a resting pointer; the hover follows the pointer, not the old day.
    void hoverFollowsThePointerAfterATurn()
    {
        TestClock clock;
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 1, 1));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QPoint over = view.cellRect(2, 3).center();
        QCursor::setPos(view.mapToGlobal(over));
        QTest::mouseMove(&view, over);
        QVERIFY(sendWheel(view, clock, "0 a-120", over));
        QCOMPARE(view.visibleMonth(), QDate(2024, 2, 1));
        const auto render = [&view] {
            QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels; clearing them first keeps the two renders
            // comparable.
            image.fill(Qt::transparent);
            view.render(&image);
            return image;
        };
        const QImage hovered = render();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&view, &leave);
        const QImage plain = render();
        // The hover circle's edge, clear of the day number.
        const QPoint edge = view.cellRect(2, 3).center() + QPoint(0, 12);
        QVERIFY(hovered.pixelColor(edge) != plain.pixelColor(edge));
    }

    void wheelOverTheHeaderPropagates()
    {
        TestClock clock;
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 6, 1));
        QVERIFY(!sendWheel(view, clock, "0 a-120", view.titleButtonRect().center()));
        QCOMPARE(view.visibleMonth(), QDate(2024, 6, 1));
    }

    // A click acts on release over the target it was pressed on.
    void dragOffCancels()
    {
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 3, 1));
        QSignalSpy activated(&view, &CalendarView::dateActivated);
        // The press alone moves the focus to 12 March; releasing over 13 March gives up the
        // activation but leaves the focus where it is.
        QTest::mousePress(&view, Qt::LeftButton, {}, view.dateCellRect(QDate(2024, 3, 12)).center());
        QTest::mouseMove(&view, view.dateCellRect(QDate(2024, 3, 13)).center());
        QTest::mouseRelease(&view, Qt::LeftButton, {}, view.dateCellRect(QDate(2024, 3, 13)).center());
        QCOMPARE(activated.size(), 0);
        QCOMPARE(view.property("focusedDate").toDate(), QDate(2024, 3, 12));

        QTest::mousePress(&view, Qt::LeftButton, {}, view.previousButtonRect().center());
        QTest::mouseRelease(&view, Qt::LeftButton, {}, view.nextButtonRect().center());
        QCOMPARE(view.visibleMonth(), QDate(2024, 3, 1));

        QTest::mouseClick(&view, Qt::LeftButton, {}, view.dateCellRect(QDate(2024, 3, 13)).center());
        QCOMPARE(activated.size(), 1);
        QCOMPARE(view.selectedDate(), QDate(2024, 3, 13));
    }

    void navigationButtons()
    {
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 3, 1));
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.nextButtonRect().center());
        QCOMPARE(view.visibleMonth(), QDate(2024, 4, 1));
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.previousButtonRect().center());
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.previousButtonRect().center());
        QCOMPARE(view.visibleMonth(), QDate(2024, 2, 1));
        QVERIFY(!view.property("focusIndicatorVisible").toBool());
    }

    // Choosing a cell at the coarse levels goes one level finer, keeping the other part of the month.
    void coarseLevelClicks_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("newLevel");
        // Cells count row by row in 3 columns. Cell 7 is row 2, column 1, the eighth month; in the
        // year case, cell 2 is 2016 + 2 = 2018.
        QTest::newRow("month") << int(CalendarView::Month) << 7 << QDate(2024, 8, 1)
                               << int(CalendarView::Day);
        QTest::newRow("year") << int(CalendarView::Year) << 2 << QDate(2018, 3, 1)
                              << int(CalendarView::Month);
    }
    void coarseLevelClicks()
    {
        QFETCH(int, level);
        QFETCH(int, cell);
        QFETCH(QDate, month);
        QFETCH(int, newLevel);
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 3, 1));
        view.setContentLevel(CalendarView::CalendarContentLevel(level));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.contentCellRect(cell / 3, cell % 3).center());
        QCOMPARE(view.visibleMonth(), month);
        QCOMPARE(int(view.contentLevel()), newLevel);
        // The level change cuts the month slide short.
        QCOMPARE(view.property("monthTransitionDirection").toInt(), 0);
    }

    void clicksHitNothingDuringASlide()
    {
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 3, 1));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::keyClick(&view, Qt::Key_PageDown);
        // Guards the checks below: without a running slide they would not test what they are meant
        // to.
        QVERIFY(view.property("monthTransitionDirection").toInt() != 0);
        QVERIFY(!view.dateAt(view.gridRect().center()).isValid());
        QSignalSpy activated(&view, &CalendarView::dateActivated);
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.gridRect().center());
        QCOMPARE(activated.size(), 0);
        QTRY_VERIFY(view.dateAt(view.gridRect().center()).isValid());
    }

    void unhandledKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("handled");
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << false;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << false;
        QTest::newRow("Ctrl+PageDown") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << true;
    }
    void unhandledKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, handled);
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 3, 1));
        // The event is built and sent by hand so that its accepted flag can be read afterwards.
        // Events start out accepted, so false means the key was ignored.
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCoreApplication::sendEvent(&view, &event);
        QCOMPARE(event.isAccepted(), handled);
        QCOMPARE(view.visibleMonth(), handled ? QDate(2024, 4, 1) : QDate(2024, 3, 1));
    }

    // The arrows move by what they show: right to left, the next day stands at the left.
    void arrowKeysFollowTheDirection_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("days");
        for (const char *direction :
            { "left to right", "application right to left", "window right to left" }) {
            // Mirroring swaps only Left and Right: Left then leads to the next day, +1. Down stays
            // a week, 7 days, in each direction.
            const bool mirrored = QByteArray(direction) != "left to right";
            QTest::addRow("%s, Left", direction)
                << QString::fromLatin1(direction) << int(Qt::Key_Left) << (mirrored ? 1 : -1);
            QTest::addRow("%s, Right", direction)
                << QString::fromLatin1(direction) << int(Qt::Key_Right) << (mirrored ? -1 : 1);
            QTest::addRow("%s, Down", direction) << QString::fromLatin1(direction) << int(Qt::Key_Down) << 7;
        }
    }
    void arrowKeysFollowTheDirection()
    {
        QFETCH(QString, direction);
        QFETCH(int, key);
        QFETCH(int, days);
        QWidget window;
        // Filled only for the mirrored cases. Declared after the window whose address it is given,
        // it is destroyed first, while that pointer still holds.
        std::optional<zuzezuza::test::RightToLeftScope> rightToLeft;
        if (direction != QLatin1String("left to right"))
            rightToLeft.emplace(direction.startsWith(QLatin1String("application")), &window);
        auto *view = new CalendarView(&window);
        QCOMPARE(view->isRightToLeft(), rightToLeft.has_value());
        view->setVisibleMonth(QDate(2024, 3, 1));
        // 13 March 2024 is a Wednesday, so in a week starting on Saturday, Sunday or Monday both
        // neighbours lie in the same row, as the edge checks below need.
        view->setSelectedDate(QDate(2024, 3, 13));
        const QRect from = view->dateCellRect(QDate(2024, 3, 13));
        QTest::keyClick(view, Qt::Key(key));
        const QDate focused = view->property("focusedDate").toDate();
        QCOMPARE(focused, QDate(2024, 3, 13).addDays(days));
        // The focus moved to the neighbouring cell the key points at.
        const QRect to = view->dateCellRect(focused);
        // QRect::right() is the last column inside, left + width - 1, so cells that touch differ
        // by 1.
        if (key == Qt::Key_Left)
            QCOMPARE(to.right() + 1, from.left());
        else if (key == Qt::Key_Right)
            QCOMPARE(to.left(), from.right() + 1);
    }

    // A press finds the day under it also where the rows grew with a larger font scale.
    void everyCellFindsItsDay_data()
    {
        QTest::addColumn<double>("fontScale");
        QTest::newRow("font scale 1") << 1.0;
        QTest::newRow("font scale 2") << 2.0;
    }
    void everyCellFindsItsDay()
    {
        QFETCH(double, fontScale);
        velora::ThemeRegistry::instance().setFontScale(fontScale);
        // A failing QCOMPARE returns from the function at once; the guard resets the shared font
        // scale on that path too.
        const auto restore = qScopeGuard([] { velora::ThemeRegistry::instance().setFontScale(1.0); });
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 3, 1));
        const QDate start = view.gridStartDate();
        for (int i = 0; i < 42; ++i) {
            const QRect cell = view.cellRect(i / 7, i % 7);
            QCOMPARE(view.dateAt(cell.center()), start.addDays(i));
            // bottomRight() is the last pixel still inside the cell. A hit test that reckoned with
            // rows lower than the real ones would already find the day a week later here, while
            // the centre might still pass.
            QCOMPARE(view.dateAt(cell.bottomRight()), start.addDays(i));
        }
    }
};

ZUZEZUZA_TEST(CalendarViewInputTest);

#include "tst_calendarviewinput.moc"
