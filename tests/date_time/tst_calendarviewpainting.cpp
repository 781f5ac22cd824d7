/*
 * Checks a calendar view in two ways: by reading the rectangles, dates and states it publishes,
 * and by rendering it into images whose pixels are measured or compared. A test with a _data slot
 * runs once for each row of it. Motion policy and theme outlive a single view, so init() switches
 * motion off, which lets a turned page be read at once, and cleanup() puts both back. The two
 * animation tests switch motion on again and show their view before they turn anything. Dates are
 * mostly fixed, so that today's own mark stays out of the way; the tests about today compute
 * theirs from the current date.
 */
#include "ContrastRatio.h"
#include "ImageComparison.h"
#include "PixelTestSupport.h"
#include "RightToLeftTestSupport.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "core/ThemeRegistry.h"
#include "core/Typography.h"
#include "date_time/CalendarView.h"
#include "date_time/CalendarView_p.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::date_time::CalendarView;
using velora::date_time::detail::calendarWeekdayLabels;

namespace {

// The view need not be shown: QWidget::render() paints it at its current size. The image is filled
// first because a new QImage holds undefined pixels, which would show wherever the view paints
// nothing and make two pictures differ by chance.
QImage rendered(CalendarView &view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

// True when prefix is a beginning of whole and the cut does not split what a reader sees as one
// character. A Hindi name cut between a consonant and its vowel sign fails here, although both
// halves are valid strings. An empty prefix is no use to the caller, which rejects empty labels
// before it asks.
bool endsOnGraphemeBoundary(const QString &whole, const QString &prefix)
{
    if (!whole.startsWith(prefix))
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    // Positions count UTF-16 units, as QString::size() does, so the prefix's length is the place
    // of the cut. The end of the whole string is a boundary as well, so a name that was not cut
    // passes.
    finder.setPosition(int(prefix.size()));
    return finder.isAtBoundary();
}

} // namespace

class CalendarViewPaintingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. With motion off, a page turn
    // or a change of level has no slide that could be caught halfway by the next read or
    // rendering.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    // Runs after each row, also when a check in it failed and returned early. Several tests set
    // the theme without a scope object, so the light theme has to be restored here or it would
    // leak into the next test.
    void cleanup()
    {
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        VeloraElement::setTheme(VeloraElement::Theme::Light);
    }

    // Pins the default layout in numbers. The content starts at y 52, the weekday row takes the 36
    // px down to 88, and six rows of 44 px fill the 264 px to the bottom of the content at 352.
    void geometry()
    {
        CalendarView view;
        QCOMPARE(view.previousButtonRect(), QRect(238, 10, 32, 32));
        QCOMPARE(view.nextButtonRect(), QRect(276, 10, 32, 32));
        QCOMPARE(view.titleButtonRect(), QRect(16, 10, 210, 32));
        QCOMPARE(view.contentRect(), QRect(0, 52, 320, 300));
        QCOMPARE(view.gridRect(), QRect(0, 88, 320, 264));
        // 320 px do not divide by seven: 7 x 45 is 315, and the five pixels left over widen the
        // first five columns to 46. The widths add up to 320 again, so the columns leave neither a
        // gap nor an overlap.
        const QList<int> widths { 46, 46, 46, 46, 46, 45, 45 };
        int x = 0;
        for (int column = 0; column < 7; ++column) {
            QCOMPARE(view.cellRect(2, column), QRect(x, 88 + 2 * 44, widths.at(column), 44));
            x += widths.at(column);
        }
        // The month and year pages share the same area in three columns and four rows. 320 is 3 x
        // 106 and two over, so the first two columns are 107 wide and the last starts at 214 with
        // 106; four rows of 75 make up the 300.
        QCOMPARE(view.contentCellRect(0, 0), QRect(0, 52, 107, 75));
        QCOMPARE(view.contentCellRect(3, 2), QRect(214, 52 + 225, 106, 75));
        view.setVisibleMonth(QDate(2024, 3, 1));
        // 1 March 2024 is a Friday, so a grid that starts on Monday begins with 26 February. Its
        // 42nd day, at row 5 and column 6, is 7 April. The days just before and just after these
        // two have no cell and get a null rectangle.
        view.setFirstDayOfWeek(Qt::Monday);
        QCOMPARE(view.dateCellRect(QDate(2024, 2, 26)), view.cellRect(0, 0));
        QVERIFY(view.dateCellRect(QDate(2024, 2, 25)).isNull());
        QVERIFY(view.dateCellRect(QDate(2024, 4, 8)).isNull());
        QCOMPARE(view.dateAt(view.cellRect(5, 6).center()), QDate(2024, 4, 7));
        const QVariantMap indicators = view.property("dateIndicatorRects").toMap();
        QCOMPARE(indicators.value(QStringLiteral("2024-03-14")).toRectF().size(), QSizeF(30, 30));
        QCOMPARE(view.property("contentIndicatorRects").toMap().value(QStringLiteral("1")).toRectF().size(),
            QSizeF(52, 52));
    }

    // Right to left the calendar reads as a printed one does: the first weekday at the right, the title
    // at the right and the page buttons at the left, each rectangle the mirror image of its left-to-right
    // one.
    void mirrorsRightToLeft_data()
    {
        QTest::addColumn<bool>("application");
        zuzezuza::test::addRightToLeftRows();
    }
    // Compares each rectangle with the mirrored one of a left-to-right view of the same width. The
    // rows decide whether the direction comes from the application or from the window, and the
    // view has to follow both.
    void mirrorsRightToLeft()
    {
        QFETCH(bool, application);
        CalendarView ltr;
        ltr.setLayoutDirection(Qt::LeftToRight);
        QWidget window;
        zuzezuza::test::RightToLeftScope rightToLeft(application, &window);
        auto *view = new CalendarView(&window);
        QVERIFY(view->isRightToLeft());
        const int width = view->width();
        QCOMPARE(width, ltr.width());
        // The mirrored left edge is the width less the old right end. The title button at x 16 and
        // 210 wide moves to 320 - 16 - 210 = 94, and the next button from 276 to 320 - 276 - 32 =
        // 12.
        const auto mirror = [width](const QRect &rect) {
            return QRect(width - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
        };
        QCOMPARE(view->titleButtonRect(), mirror(ltr.titleButtonRect()));
        QCOMPARE(view->previousButtonRect(), mirror(ltr.previousButtonRect()));
        QCOMPARE(view->nextButtonRect(), mirror(ltr.nextButtonRect()));
        QVERIFY(view->nextButtonRect().right() < view->previousButtonRect().left());
        QVERIFY(view->previousButtonRect().right() < view->titleButtonRect().left());
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 7; ++column)
                QCOMPARE(view->cellRect(row, column), mirror(ltr.cellRect(row, column)));
        }
        // Column 0 is still the first weekday, only its place has changed. QRect::right() is the
        // last pixel inside the rectangle, hence width - 1 and not width for a cell that touches
        // the edge.
        QCOMPARE(view->cellRect(0, 0).right(), width - 1);
        QCOMPARE(view->cellRect(0, 6).left(), 0);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column)
                QCOMPARE(view->contentCellRect(row, column), mirror(ltr.contentCellRect(row, column)));
        }

        // Days and pointer agree: the first day of the grid is under a press at the right.
        view->setFirstDayOfWeek(Qt::Monday);
        // The week start and month are set after the direction, so the maps published as
        // properties have to be filled from mirrored cells. They are read beside the methods
        // because the two could disagree if one of them kept old geometry.
        view->setVisibleMonth(QDate(2024, 3, 1));
        const QRect first = view->dateCellRect(QDate(2024, 2, 26));
        QCOMPARE(first, view->cellRect(0, 0));
        QCOMPARE(view->dateAt(first.center()), QDate(2024, 2, 26));
        QCOMPARE(view->property("dateCellRects").toMap().value(QStringLiteral("2024-02-26")).toRect(), first);
        QCOMPARE(view->property("titleButtonRect").toRect(), view->titleButtonRect());

        // Turned back, the view publishes its left-to-right geometry again.
        view->setLayoutDirection(Qt::LeftToRight);
        // The properties have to be republished by the change of direction alone: nothing here
        // sets a month or date in between that would refresh them.
        QCOMPARE(view->property("titleButtonRect").toRect(), ltr.titleButtonRect());
        QCOMPARE(view->property("dateCellRects").toMap().value(QStringLiteral("2024-02-26")).toRect(),
            ltr.cellRect(0, 0));
        QCOMPARE(view->property("contentCellRects").toMap().value(QStringLiteral("1")).toRect(),
            ltr.contentCellRect(0, 0));
    }

    // A painter opened on the view starts with the application's direction: a view right to left in a
    // left-to-right application must paint what the same view paints in a right-to-left application,
    // with its title at the leading edge.
    void rightToLeftPaintsOnePicture()
    {
        // Builds the view under one of the two scopes and returns its picture with the title
        // rectangle, both by value, since window and view are gone when the lambda returns.
        // Locale, month and selection are fixed so that direction is the one thing that differs
        // between the calls.
        const auto render = [](bool application) {
            QWidget window;
            zuzezuza::test::RightToLeftScope rightToLeft(application, &window);
            auto *view = new CalendarView(&window);
            view->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            view->setVisibleMonth(QDate(2024, 3, 1));
            view->setSelectedDate(QDate(2024, 3, 13));
            // As on screen: a rendering into an image would open the painter with the view's direction.
            return std::pair { view->grab().toImage(), view->titleButtonRect() };
        };
        const auto [inWindow, title] = render(false);
        const auto [inApplication, applicationTitle] = render(true);
        QCOMPARE(applicationTitle, title);
        // The two pictures have to agree in each pixel, so one label drawn with the painter's
        // direction instead of the view's is enough to fail.
        QCOMPARE(inWindow, inApplication);

        // The title's ink ends 12 px inside the title button's trailing (right) edge.
        const QColor ground = inWindow.pixelColor(title.center().x(), title.top() + 1);
        int inkLeft = -1;
        int inkRight = -1;
        // Goes through the columns from left to right. The first column with a pixel unlike the
        // background sets inkLeft, and each later one moves inkRight on; one such pixel settles a
        // column, so the inner loop stops there. Both stay -1 when nothing was drawn.
        for (int x = title.left(); x <= title.right(); ++x) {
            for (int y = title.top(); y <= title.bottom(); ++y) {
                if (inWindow.pixelColor(x, y) != ground) {
                    inkLeft = inkLeft < 0 ? x : inkLeft;
                    inkRight = x;
                    break;
                }
            }
        }
        QVERIFY(inkRight >= 0);
        // For a title button from x 94 to 303 the ink should end near 291; three pixels either way
        // allow for the side bearing of the last glyph. The check on inkLeft then rules out text
        // that begins at the left padding, which would mean left alignment or a title filling the
        // whole button.
        QVERIFY2(qAbs(inkRight - (title.right() - 12)) <= 3, qPrintable(QString::number(inkRight)));
        QVERIFY(inkLeft > title.left() + 12 + 20);
    }

    // The weekday row stays readable in real locales: seven distinct labels, never cut inside a cluster.
    void weekdayLabels_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
            { "en_US", "de_DE", "ar_EG", "he_IL", "pl_PL", "pt_BR", "hu_HU", "vi_VN", "hi_IN" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // The labels come in Monday-first order whatever day the locale's week starts on, so day
    // numbers 1 to 7 map to indexes 0 to 6. The set drops duplicates: fewer than seven entries
    // means that two columns would read the same.
    void weekdayLabels()
    {
        QFETCH(QString, name);
        const QLocale locale(name);
        const QStringList labels = calendarWeekdayLabels(locale);
        QCOMPARE(labels.size(), 7);
        QCOMPARE(QSet<QString>(labels.cbegin(), labels.cend()).size(), 7);
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
            const QString label = labels.at(day - 1);
            QVERIFY2(!label.isEmpty(), qPrintable(name));
            const QString shortName = locale.standaloneDayName(day, QLocale::ShortFormat);
            const QString narrow = locale.standaloneDayName(day, QLocale::NarrowFormat);
            // Two forms are accepted: the locale's own narrow name, or the beginning of its short
            // name cut between whole characters. A label made up in some other way fails even when
            // it is distinct.
            QVERIFY2(label == narrow || endsOnGraphemeBoundary(shortName, label),
                qPrintable(QStringLiteral("%1: %2 from %3").arg(name, label, shortName)));
        }
    }

    // Where two-character cuts collide, the plain cut would show the same label twice.
    void twoCharacterCutsCollide_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("pt_BR") << "pt_BR";
        QTest::newRow("hu_HU") << "hu_HU";
        QTest::newRow("vi_VN") << "vi_VN";
    }
    // Shows first that the locale really has the problem, then that the labels avoid it. In pt_BR
    // Wednesday and Thursday, quarta and quinta, both begin with "qu".
    void twoCharacterCutsCollide()
    {
        QFETCH(QString, name);
        const QLocale locale(name);
        QSet<QString> naive;
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
            naive.insert(locale.standaloneDayName(day, QLocale::ShortFormat).left(2));
        // Guards the test itself: should the locale data change so that the plain cuts become
        // distinct, the row fails here instead of passing without testing a collision.
        QVERIFY(naive.size() < 7);
        const QStringList labels = calendarWeekdayLabels(locale);
        QCOMPARE(QSet<QString>(labels.cbegin(), labels.cend()).size(), 7);
    }

    // Checks which state wins when a day has several. Today counts as "current" even while it is
    // selected, a day outside the range is "disabled", and another selected day is "selected"
    // until the keyboard moves on.
    void visualStates()
    {
        const QDate today = QDate::currentDate();
        CalendarView view;
        // The days used below have cells on whatever date the test runs. Even a month of 31 days
        // after a full leading week leaves 42 - 38 = 4 cells behind its last day, and the test
        // looks two days ahead of today at most.
        view.setVisibleMonth(today);
        view.setDateRange(today.addDays(-3), today.addDays(5));
        view.setSelectedDate(today.addDays(2));
        view.setSelectedDate(today);
        const QVariantMap states = view.property("dateVisualStates").toMap();
        QCOMPARE(states.value(today.toString(Qt::ISODate)).toString(), QStringLiteral("current"));
        for (auto it = states.cbegin(); it != states.cend(); ++it) {
            const QDate day = QDate::fromString(it.key(), Qt::ISODate);
            // Both ends of the range belong to it. The comparison works in both directions: days
            // outside must be disabled, and days inside must not be, whatever other state they
            // have.
            const bool outside = day < today.addDays(-3) || day > today.addDays(5);
            QCOMPARE(it.value().toString() == QStringLiteral("disabled"), outside);
        }
        view.setSelectedDate(today.addDays(1));
        QCOMPARE(view.property("dateVisualStates")
                     .toMap()
                     .value(today.addDays(1).toString(Qt::ISODate))
                     .toString(),
            QStringLiteral("selected"));
        // The key moves on from the selected day, tomorrow, to the day after it, whose state must
        // then be "focused".
        QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(view.property("dateVisualStates")
                     .toMap()
                     .value(today.addDays(2).toString(Qt::ISODate))
                     .toString(),
            QStringLiteral("focused"));
    }

    // The day maps are keyed exactly as QDate::toString(Qt::ISODate) keys the grid's days, also where
    // years need padding, the grid crosses a year or leap day, or runs into years without an ISO form
    // (those days share the empty key, the last one's value winning as in QMap::insert). Each turn
    // builds its maps from the nodes of maps published before, with more or fewer keys than it needs;
    // a map a reader kept must stay as it was.
    void dayMapKeys_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("firstDay");
        QTest::newRow("leap February") << QDate(2024, 2, 1) << int(Qt::Monday);
        QTest::newRow("across new year") << QDate(2023, 12, 1) << int(Qt::Sunday);
        QTest::newRow("century without leap day") << QDate(1900, 3, 1) << int(Qt::Saturday);
        QTest::newRow("padded year") << QDate(987, 6, 1) << int(Qt::Monday);
        QTest::newRow("year 1 after year -1") << QDate(1, 1, 1) << int(Qt::Monday);
        QTest::newRow("negative year") << QDate(-5, 7, 1) << int(Qt::Wednesday);
        QTest::newRow("year 9999 into 10000") << QDate(9999, 12, 1) << int(Qt::Monday);
    }
    // Rebuilds the expected maps with plain inserts from the view's first grid day and cell
    // rectangles, and compares them with the published ones after each turn. In the negative year
    // the 42 days share one empty key, so the map holds a single entry, that of the last cell.
    void dayMapKeys()
    {
        QFETCH(QDate, month);
        QFETCH(int, firstDay);
        CalendarView view;
        view.setFirstDayOfWeek(Qt::DayOfWeek(firstDay));
        const QDate selected = month.addDays(3);
        view.setSelectedDate(selected);
        // Reads the view's grid when it is called, so it has to be called after the month is set.
        // It knows two states, "selected" and "default", which is enough because the rows lie far
        // from today.
        const auto expected = [&view, selected](bool states) {
            QVariantMap map;
            for (int i = 0; i < 42; ++i) {
                const QDate day = view.gridStartDate().addDays(i);
                map.insert(day.toString(Qt::ISODate),
                    !states               ? QVariant(view.cellRect(i / 7, i % 7))
                        : day == selected ? QVariant(QStringLiteral("selected"))
                                          : QVariant(QStringLiteral("default")));
            }
            return map;
        };
        view.setVisibleMonth(month.addMonths(-2));
        // The kept map and its expectation are both taken before the turns, as expected() would
        // describe another month later. The comparison after the loop then shows that reusing
        // nodes did not write into a map that a reader still shares.
        const QVariantMap kept = view.property("dateCellRects").toMap();
        const QVariantMap keptExpected = expected(false);
        // The steps go forwards, back and over two months at once, so a map is refilled from one
        // with other keys, and near the years without an ISO form also from one with another
        // number of keys.
        for (const int turn : { -1, 0, 1, 0, 1, -1 }) {
            view.setVisibleMonth(month.addMonths(turn));
            QCOMPARE(view.property("dateCellRects").toMap(), expected(false));
            QCOMPARE(view.property("dateIndicatorRects").toMap().keys(), expected(false).keys());
            QCOMPARE(view.property("dateVisualStates").toMap(), expected(true));
        }
        QCOMPARE(kept, keptExpected);
    }

    void disabledLooksDisabled_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("level");
        const std::pair<const char *, VeloraElement::Theme> themes[] = {
            { "light", VeloraElement::Theme::Light },
            { "dark", VeloraElement::Theme::Dark },
            { "high contrast", VeloraElement::Theme::HighContrast },
        };
        const std::pair<const char *, CalendarView::CalendarContentLevel> levels[] = {
            { "days", CalendarView::Day },
            { "months", CalendarView::Month },
            { "years", CalendarView::Year },
        };
        // Three themes by three levels give nine rows, named like "dark, months".
        for (const auto &[themeName, theme] : themes) {
            for (const auto &[levelName, level] : levels)
                QTest::addRow("%s, %s", themeName, levelName) << int(theme) << int(level);
        }
    }

    // A disabled calendar that looked like an enabled one would invite clicks it ignores: every part,
    // the title, the arrows, the numbers and the marks of today and the selection, is fainter.
    void disabledLooksDisabled()
    {
        QFETCH(int, theme);
        QFETCH(int, level);
        VeloraElement::setTheme(VeloraElement::Theme(theme));
        CalendarView view;
        view.setVisibleMonth(QDate::currentDate());
        // Keeps the selection in the shown month but apart from today, so that both marks are in
        // the picture: on the 31st it is the 28th, on the 15th the 18th.
        view.setSelectedDate(QDate::currentDate().addDays(QDate::currentDate().day() > 15 ? -3 : 3));
        view.setContentLevel(CalendarView::CalendarContentLevel(level));
        const QColor page = view.themeColorsRef().bgLayer;
        // Renders afresh on each call, so the same lambda measures the view before and after it is
        // disabled. The image is filled with the page colour because contrast is measured against
        // it.
        const auto strongest = [&view, &page](const QRect &area) {
            QImage image(view.size(), QImage::Format_ARGB32);
            image.fill(page);
            view.render(&image);
            return zuzezuza::test::strongestContrast(image, area, page);
        };
        // The header strip ends above the content at y 52, and the content is taken in by two
        // pixels on each side to keep the edge of the view out of the measurement. A strong frame
        // line could otherwise hide that the numbers did not fade.
        const QRect header(0, 0, view.width(), 50);
        const QRect content = view.contentRect().adjusted(2, 2, -2, -2);
        const double enabledHeader = strongest(header);
        const double enabledContent = strongest(content);
        view.setEnabled(false);
        const double disabledHeader = strongest(header);
        const double disabledContent = strongest(content);
        // Fainter has a floor as well: above 1.2 a disabled part can still be made out, so
        // painting nothing at all does not pass.
        QVERIFY2(disabledHeader < enabledHeader && disabledHeader > 1.2,
            qPrintable(QStringLiteral("header %1 vs %2").arg(disabledHeader).arg(enabledHeader)));
        QVERIFY2(disabledContent < enabledContent && disabledContent > 1.2,
            qPrintable(QStringLiteral("content %1 vs %2").arg(disabledContent).arg(enabledContent)));
    }

    void neighbouringMonthsReadAsLesser_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << int(VeloraElement::Theme::Light);
        QTest::newRow("dark") << int(VeloraElement::Theme::Dark);
        QTest::newRow("high contrast") << int(VeloraElement::Theme::HighContrast);
    }

    // The days of the previous and the next month share the grid with the shown month's: they must
    // not pass for its own, also where every text token has one ink.
    void neighbouringMonthsReadAsLesser()
    {
        QFETCH(int, theme);
        VeloraElement::setTheme(VeloraElement::Theme(theme));
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 5, 1));
        const QColor page = view.themeColorsRef().bgLayer;
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(page);
        view.render(&image);
        // 30 April and 30 May: the same digits, one day of each kind, none of them today or selected.
        const double outside
            = zuzezuza::test::strongestContrast(image, view.dateCellRect(QDate(2024, 4, 30)), page);
        const double inside
            = zuzezuza::test::strongestContrast(image, view.dateCellRect(QDate(2024, 5, 30)), page);
        // The outside day has to stay visible, and the day of the shown month needs a quarter more
        // contrast: at 4:1 outside, inside must exceed 5:1.
        QVERIFY2(outside > 1.5 && inside > outside * 1.25,
            qPrintable(QStringLiteral("outside %1, inside %2").arg(outside).arg(inside)));
    }

    void statesStandOutInHighContrast_data()
    {
        zuzezuza::test::addScaleAndTextRows({ QStringLiteral("day hovered"), QStringLiteral("day pressed"),
            QStringLiteral("month hovered"), QStringLiteral("year pressed"), QStringLiteral("title hovered"),
            QStringLiteral("title pressed"), QStringLiteral("previous hovered"),
            QStringLiteral("next pressed") });
    }

    // Days, months and years under the pointer, and the title and page buttons, took the high-contrast
    // theme's greys, 1.3:1 hovered and 2:1 pressed on the calendar's black: each must show its shape
    // at 3:1 against the calendar at rest, in at least as many pixels as its width and height.
    void statesStandOutInHighContrast()
    {
        QFETCH(QString, state);
        QFETCH(double, scale);
        QFETCH(double, textScale);
        const zuzezuza::test::ThemeScope theme(int(VeloraElement::Theme::HighContrast));
        const zuzezuza::test::TextScaleScope text(textScale);
        CalendarView view;
        view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Far from today, whose accent disc would hide the states.
        view.setVisibleMonth(QDate(1990, 3, 1));
        if (state.startsWith(QLatin1String("month")))
            view.setContentLevel(CalendarView::Month);
        else if (state.startsWith(QLatin1String("year")))
            view.setContentLevel(CalendarView::Year);
        // The text scale may change the size the view asks for, so it is applied before a
        // rectangle is read.
        view.resize(view.sizeHint());
        QRectF shape;
        if (state.startsWith(QLatin1String("day"))) {
            shape = view.property("dateIndicatorRects").toMap().value(QStringLiteral("1990-03-14")).toRectF();
        } else if (state.startsWith(QLatin1String("month")) || state.startsWith(QLatin1String("year"))) {
            // March, or the third year of the page.
            shape = view.property("contentIndicatorRects").toMap().value(QStringLiteral("3")).toRectF();
        } else if (state.startsWith(QLatin1String("title"))) {
            shape = view.titleButtonRect();
        } else {
            const QRect button = state.startsWith(QLatin1String("previous")) ? view.previousButtonRect()
                                                                             : view.nextButtonRect();
            // A page button shows its state in a shape 4 px inside its 32 px rectangle, so 24 px
            // square.
            shape = QRectF(button).adjusted(4, 4, -4, -4);
        }
        QVERIFY(!shape.isEmpty());
        const QColor page = view.themeColorsRef().bgLayer;
        const QImage rest = zuzezuza::test::renderOnPage(view, page, scale);
        const QPointF at = shape.center();
        // The events are sent straight to the view, so neither a shown window nor the real pointer
        // is needed. A press follows a move, as it would from a mouse, and no release is sent: the
        // button is still down when the second picture is taken.
        QMouseEvent move(
            QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
        if (state.endsWith(QLatin1String("pressed"))) {
            QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &press);
        }
        const QImage marked = zuzezuza::test::renderOnPage(view, page, scale);
        // One pixel is added around the shape for smoothed edges, and the area is converted to
        // device pixels, since the pictures grow with the scale. For a day's 30 px disc at scale 1
        // that is about 32 x 32, so roughly 64 changed pixels are required.
        const QRect pixels = zuzezuza::test::devicePixels(rest, shape.adjusted(-1, -1, 1, 1));
        const int changed = zuzezuza::test::pixelsChangedAtContrast(rest.copy(pixels), marked.copy(pixels));
        QVERIFY2(changed >= pixels.width() + pixels.height(),
            qPrintable(
                QStringLiteral("%1 of %2 x %3").arg(changed).arg(pixels.width()).arg(pixels.height())));
    }

    void frameFollowsFrameVisible()
    {
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 3, 1));
        const QImage framed = rendered(view);
        view.setFrameVisible(false);
        const QImage frameless = rendered(view);
        // Pixel (160, 0) is in the middle of the top edge, clear of the corners, where the frame
        // is the thing that can differ.
        QVERIFY(frameless.pixelColor(160, 0) != framed.pixelColor(160, 0));
    }

    // The numbers are written in the locale's own digits, as the picker's button writes the date.
    void numbersFollowTheLocaleDigits()
    {
        CalendarView view;
        const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
        view.setLocale(arabic);
        view.setVisibleMonth(QDate(2024, 3, 1));
        // QLocale::toString() puts a group separator into 2024, which a year does not have, so it
        // is removed before the comparison.
        QVERIFY(view.property("titleText").toString().endsWith(arabic.toString(2024).remove(arabic.groupSeparator())));
        QVERIFY(!view.property("titleText").toString().contains(QLatin1String("2024")));

        // Day 14 is drawn as the locale writes 14: painting that text over the cell changes no pixel.
        const QImage image = rendered(view);
        const QRectF indicator
            = view.property("dateIndicatorRects").toMap().value(QStringLiteral("2024-03-14")).toRectF();
        QVERIFY(!indicator.isEmpty());
        // Clears the day's indicator on a copy and writes the text again with the font, pen,
        // alignment and render hints a plain day is expected to use. A difference in one of these
        // would change pixels even for the right digits.
        const auto repainted = [&](const QString &text) {
            QImage copy = image;
            QPainter painter(&copy);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            painter.fillRect(indicator, view.themeColorsRef().bgLayer);
            painter.setFont(view.themeFont(Typography::FontRole::Body).toQFont());
            painter.setPen(view.themeColorsRef().textPrimary);
            painter.drawText(indicator, Qt::AlignCenter, text);
            return copy;
        };
        QCOMPARE(zuzezuza::test::maxChannelDifference(repainted(arabic.toString(14)), image), 0);
        // The counter-check: Latin digits have to change the picture, otherwise the zero above
        // would say nothing about which digits were drawn.
        QVERIFY(zuzezuza::test::maxChannelDifference(repainted(QStringLiteral("14")), image) > 0);

        // The year page holds twelve years, and 2024 falls on the one from 2016 to 2027. Both ends
        // must use the locale's digits.
        view.setContentLevel(CalendarView::Year);
        QCOMPARE(view.property("titleText").toString(),
            QStringLiteral("%1 - %2").arg(arabic.toString(2016).remove(arabic.groupSeparator()),
                arabic.toString(2027).remove(arabic.groupSeparator())));
    }

    // Quick page turns restart the slide from the last target; the title and month change at once.
    void slidesRestartFromTheLastTarget()
    {
        // init() switched motion off, and a hidden view changes at once, so both the policy and a
        // shown window are needed for a slide to exist.
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        CalendarView view;
        view.setVisibleMonth(QDate(2024, 3, 1));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::keyClick(&view, Qt::Key_PageDown);
        QTest::keyClick(&view, Qt::Key_PageDown);
        QCOMPARE(view.visibleMonth(), QDate(2024, 5, 1));
        // The second key comes while March slides to April. The new slide starts from April, the
        // month last aimed at, and not from March, where the first one began.
        QCOMPARE(view.property("previousVisibleMonth").toDate(), QDate(2024, 4, 1));
        QCOMPARE(view.property("transitionVisibleMonth").toDate(), QDate(2024, 5, 1));
        QCOMPARE(view.property("monthTransitionDirection").toInt(), 1);
        QCOMPARE(view.property("titleText").toString().right(4), QStringLiteral("2024"));
        QTest::keyClick(&view, Qt::Key_PageUp);
        QCOMPARE(view.property("monthTransitionDirection").toInt(), -1);
        // At the end of the slide the direction returns to 0 and the previous month becomes an
        // invalid date, which is how a reader can tell that the view is at rest.
        QTRY_COMPARE(view.property("monthTransitionDirection").toInt(), 0);
        QVERIFY(!view.property("previousVisibleMonth").toDate().isValid());
    }

    void levelZoomDirection_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("direction");
        QTest::newRow("to a coarser level") << int(CalendarView::Day) << int(CalendarView::Month) << 1;
        QTest::newRow("to a finer level") << int(CalendarView::Year) << int(CalendarView::Month) << -1;
        QTest::newRow("year to day is finer") << int(CalendarView::Year) << int(CalendarView::Day) << -1;
    }
    // The direction is 1 towards a coarser level and -1 towards a finer one, also when a level is
    // skipped as from years to days. It is 0 while nothing moves.
    void levelZoomDirection()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, direction);
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        CalendarView view;
        view.setContentLevel(CalendarView::CalendarContentLevel(from));
        // Hidden, the level changes at once.
        QCOMPARE(view.property("contentTransitionDirection").toInt(), 0);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setContentLevel(CalendarView::CalendarContentLevel(to));
        QCOMPARE(view.property("contentTransitionDirection").toInt(), direction);
        QCOMPARE(view.property("previousContentLevel").value<CalendarView::CalendarContentLevel>(),
            CalendarView::CalendarContentLevel(from));
        // Waits for the zoom to run out. Progress has to stay at 1.0 then, so that the new level
        // is the one fully shown.
        QTRY_COMPARE(view.property("contentTransitionDirection").toInt(), 0);
        QCOMPARE(view.property("contentTransitionProgress").toDouble(), 1.0);
    }
};

ZUZEZUZA_TEST(CalendarViewPaintingTest);

#include "tst_calendarviewpainting.moc"
