/*
 * Tests how a chart view answers pointer, wheel, keyboard and assistive input, and how its
 * read-out card is filled, placed and closed. Most tests build a Chart, fill it with models, show
 * it, send events straight to the view and then compare the current point, the hover target, the
 * emitted signals and the card. The data functions name set-ups and states as strings, which the
 * matching tests turn into calls. Positions come from the view's projections, so a paint has to
 * run before a test can aim at a row. The read-out layout tests leave the view out and present
 * rows on a plain widget instead.
 */
#include "AccessibilityEventRecorder.h"
#include "ChartTestSupport.h"
#include "TestRunner.h"

#include "charts/ChartModel.h"
#include "charts/ChartReadout_p.h"
#include "charts/ChartView.h"
#include "charts/ChartViewAccessibility_p.h"
#include "charts/ChartView_p.h"
#include "textfields/Label.h"

#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QStyle>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace velora::charts;
using zuzezuza::test::NaN;
using velora::charts::detail::ChartReadout;
using velora::charts::detail::ReadoutRow;
using velora::textfields::Label;
using FontRole = Typography::FontRole;

namespace {

// Gives row i the X value start + i. With the default start a row's index and its X are the same
// number, which is why an unlabelled row 1 has the title "1" in the tests below; pointsFrom({ 6 },
// 5) is the single point (5, 6).
QList<QPointF> pointsFrom(const QList<double> &ys, double start = 0.0)
{
    QList<QPointF> points;
    for (qsizetype i = 0; i < ys.size(); ++i)
        points.append(QPointF(start + double(i), ys.at(i)));
    return points;
}

// Gives the tests the view's internal state: projections, cursor, hover target and read-out. What
// it returns belongs to the view and dies with it.
ChartViewPrivate *privateOf(ChartView *view)
{
    return ChartViewPrivate::get(view);
}

// Paints the view off screen, as the backing store would; this runs the pending projection.
void paintOnce(ChartView *view)
{
    // The image is made in device pixels and then told its ratio, so the view still paints in
    // logical coordinates: at a ratio of 2 a 488 x 320 view gets a 976 x 640 image that it fills
    // exactly.
    QImage image(view->size() * view->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(view->devicePixelRatioF());
    image.fill(Qt::transparent);
    view->render(&image);
}

// Paints at a ratio of 1 whatever the screen's ratio is, so that pixel (x, y) of the image is
// pixel (x, y) of the view and can be compared with plotRect() without scaling.
QImage rendered(ChartView *view)
{
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view->render(&image);
    return image;
}

// Events go straight to the view, so that nothing propagates to the parent and acceptance is the
// view's own answer.
bool deliver(ChartView *view, QEvent *event)
{
    // The call goes through QObject because event() is public there and protected in QWidget; it
    // is virtual, so the view's own handler still runs. Event filters and the application's
    // propagation to parents are bypassed.
    static_cast<QObject *>(view)->event(event);
    // After the handler has run only the event is read, not the view, so the helpers still return
    // properly when a slot deletes the view during the event.
    return event->isAccepted();
}

void moveTo(ChartView *view, const QPointF &point)
{
    // No button is held, so the view sees a hover move and not a drag.
    QMouseEvent event(
        QEvent::MouseMove, point, view->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    deliver(view, &event);
}

bool press(ChartView *view, const QPointF &point, Qt::MouseButton button = Qt::LeftButton)
{
    // The button is passed twice, as the one that caused the event and as the set now held, which
    // is what Qt reports for a first press.
    QMouseEvent event(
        QEvent::MouseButtonPress, point, view->mapToGlobal(point), button, button, Qt::NoModifier);
    return deliver(view, &event);
}

bool key(ChartView *view, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, code, modifiers);
    return deliver(view, &event);
}

// Sends one wheel step at the middle of the view. The horizontal delta lets a test send an event
// whose vertical delta is 0 without the event being empty.
bool wheel(ChartView *view, int deltaY, Qt::KeyboardModifiers modifiers, int deltaX = 0)
{
    const QPointF point(view->width() / 2.0, view->height() / 2.0);
    QWheelEvent event(point, view->mapToGlobal(point), QPoint(), QPoint(deltaX, deltaY), Qt::NoButton,
        modifiers, Qt::NoScrollPhase, false);
    // Events are constructed accepted. Clearing the flag first makes a true result mean that the
    // view accepted the wheel explicitly.
    event.setAccepted(false);
    return deliver(view, &event);
}

// An interface made by the factory itself, outside Qt's cache, so that it outlives its view; handed to
// the cache only to be deleted (the destructor is not public).
struct OwnInterface
{
    // May be null, since the factory returns null for an object that is not a chart view; the
    // destructor allows for that, while operator-> needs a non-null pointer.
    QAccessibleInterface *const iface;
    explicit OwnInterface(QObject *object)
        : iface(detail::chartAccessibleFactory({}, object))
    { }
    ~OwnInterface()
    {
        // Registering gives the interface an id, and deleting by that id destroys the object.
        // Until then Qt's cache does not know the interface, so the deletion of the view cannot
        // take it away.
        if (iface)
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(iface));
    }
    QAccessibleInterface *operator->() const { return iface; }
    // A copy would hold the same pointer, and the second destructor would delete the interface
    // again.
    Q_DISABLE_COPY_MOVE(OwnInterface)
};

// Flattens rows into strings that a data table can hold: a current row named North with the value
// "3 k" becomes "*North=3 k", and a row that is not current has no star.
QStringList rowTexts(const QList<ReadoutRow> &rows)
{
    QStringList texts;
    for (const ReadoutRow &row : rows)
        texts.append(
            (row.current ? QStringLiteral("*") : QString()) + row.name + QLatin1Char('=') + row.value);
    return texts;
}

/*
    A chart view shown inside a window, with the models it draws. The models are declared first, so the
    window and the view go before them.
*/
struct Chart
{
    // Holds the models by pointer so that the address given to the view stays the same when the
    // vector grows. A model's place here is also its series index in the view.
    std::vector<std::unique_ptr<ChartModel>> models;
    QWidget window;
    // Owned by the window through the parent link, not by this struct. A test may delete the view
    // early; it then leaves the window's children, and the destructor of Chart does not touch this
    // pointer. The window must stay declared above it, as the view is constructed with the
    // window's address.
    ChartView *view = nullptr;

    explicit Chart(ChartView::ChartType type, const QSize &size = QSize(488, 320))
        : view(new ChartView(type, &window))
    {
        // Leaves 20 pixels on every side: the default 488 x 320 view lies at (20, 20) in a 528 x
        // 360 window. View and window coordinates therefore differ, and a test that mixes them up
        // fails.
        window.resize(size + QSize(40, 40));
        view->setGeometry(QRect(QPoint(20, 20), size));
    }

    // Names and fills the model before the view gets it, so the view meets a complete series. Each
    // call appends one series, so the first call makes series 0, the next series 1. The returned
    // pointer is owned by this struct.
    ChartModel *add(const QList<QPointF> &points, const QString &name = {}, const QList<QString> &labels = {})
    {
        auto model = std::make_unique<ChartModel>();
        model->setName(name);
        model->setPoints(points, labels);
        view->addSeries(model.get());
        models.push_back(std::move(model));
        return models.back().get();
    }

    void show()
    {
        window.show();
        // A failed QVERIFY returns from this helper and not from the test that called it; the
        // first projection is then not made here, and the test runs on with the failure recorded.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
    }

    // Projects and lets a queued read-out sync run.
    void settle()
    {
        // The paint has to come first: it makes the projection, which may queue a sync of the
        // read-out, and processing events afterwards delivers it. In the other order that sync
        // would still be waiting when the test looks at the card.
        paintOnce(view);
        QCoreApplication::processEvents();
    }

    // Null while the view has no card, as for a sparkline, so readoutOpen() tests the pointer
    // before asking whether the card is open. The card may also be replaced, so a pointer taken
    // earlier need not be the current one.
    ChartReadout *readout() const { return privateOf(view)->readout.data(); }
    bool readoutOpen() const { return readout() && readout()->isOpen(); }

    // Where a row is drawn: its vertex, or the centre of the shape covering it, in whole pixels.
    QPointF anchor(int series, int row) const
    {
        // Needs a projection for the series, that is, a paint after the series was added. After a
        // change that has not been painted yet the positions are still those of the previous
        // projection.
        const detail::Projection &projection = privateOf(view)->projections.at(series);
        for (const detail::Vertex &vertex : projection.vertices) {
            if (vertex.row == row)
                return QPointF(std::round(vertex.position.x()), std::round(vertex.position.y()));
        }
        // Reached when the row has no vertex of its own, as with bars and sectors. A shape covers
        // the half-open range from firstRow to lastRow: the sector for rows 11 and 12 has firstRow
        // 11 and lastRow 13, so row 12 matches and row 13 does not.
        for (const detail::Shape &shape : projection.shapes) {
            if (shape.firstRow > row || row >= shape.lastRow)
                continue;
            // The whole pixel inside the shape nearest the centre of its bounds (a thin sector or a
            // ring segment need not contain that centre).
            const QRectF bounds = shape.path.boundingRect();
            const QPointF centre = bounds.center();
            QPointF best;
            // Starts at the largest double so that the first pixel found inside the shape wins;
            // after that a pixel has to be strictly nearer, so among equals the topmost and then
            // the leftmost one stays.
            double nearest = std::numeric_limits<double>::max();
            // int() cuts the fraction off, so the scan runs one pixel past the far edges to take
            // in bounds that end between pixels: a bottom of 99.6 is scanned down to 100.
            for (int y = int(bounds.top()); y <= int(bounds.bottom()) + 1; ++y) {
                for (int x = int(bounds.left()); x <= int(bounds.right()) + 1; ++x) {
                    const double distance = QLineF(centre, QPointF(x, y)).length();
                    if (distance < nearest && shape.path.contains(QPointF(x, y))) {
                        nearest = distance;
                        best = QPointF(x, y);
                    }
                }
            }
            return best;
        }
        // Neither a vertex nor a shape belongs to the row, as for a value that is not drawn. The
        // null point stands for "not found".
        return {};
    }
};

// The chart set-ups the tables below name.
void populate(Chart &chart, const QString &setup)
{
    // Five labels for the five rows of the first series: row 2 is "Mar", a title that many
    // expectations below rely on.
    const QList<QString> months { QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
        QStringLiteral("Apr"), QStringLiteral("May") };
    if (setup == QLatin1String("one")) {
        chart.add(pointsFrom({ 1, 2, 3, 4, 5 }), QStringLiteral("North"), months);
    } else if (setup == QLatin1String("sameX")) {
        // The two series share X 0 to 4 and cross at row 2, where both values are 3, so at that
        // row even the distance in Y cannot tell them apart. South has no labels, so its titles
        // are X values.
        chart.add(pointsFrom({ 1, 2, 3, 4, 5 }), QStringLiteral("North"), months);
        chart.add(pointsFrom({ 5, 4, 3, 2, 1 }), QStringLiteral("South"));
    } else if (setup == QLatin1String("sparseSecond")) {
        // South has points at X 0, 1 and 3 and none at 2, so at "Mar" North stands alone. South's
        // row 2 lies at X 3, which keeps row numbers and X values apart.
        chart.add(pointsFrom({ 1, 2, 3, 4, 5 }), QStringLiteral("North"), months);
        chart.add({ QPointF(0, 10), QPointF(1, 20), QPointF(3, 40) }, QStringLiteral("South"));
    } else if (setup == QLatin1String("three")) {
        chart.add(pointsFrom({ 1, 2, 3 }), QStringLiteral("A"));
        chart.add(pointsFrom({ 4, 5, 6 }), QStringLiteral("B"));
        chart.add(pointsFrom({ 7, 8, 9 }), QStringLiteral("C"));
    } else if (setup == QLatin1String("scatter")) {
        chart.add(pointsFrom({ 1, 5, 3 }), QStringLiteral("Dots"));
    } else if (setup == QLatin1String("bucketed")) {
        // 500 bars on a 400-pixel plot: one bar per ten rows.
        chart.add(pointsFrom(QList<double>(500, 5.0)), QStringLiteral("Sales"));
    } else if (setup == QLatin1String("bars")) {
        chart.add(pointsFrom({ 2, 4, 6 }), QStringLiteral("Sales"),
            { QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3") });
    } else if (setup == QLatin1String("pie")) {
        // Thirteen rows: the twelfth sector gathers rows 11 and 12, 10 of 80.
        QList<double> shares(10, 6.0);
        // Rows 0 to 9 hold 6 each, row 10 holds 10, rows 11 and 12 hold 5 each: 60 + 10 + 5 + 5 =
        // 80. Row 10 and the gathered pair thus both have a share of 10 / 80 = 12.5 %.
        shares << 10 << 5 << 5;
        chart.add(pointsFrom(shares), QStringLiteral("Share"));
    }
}

} // namespace

class ChartInteractionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pressActivatesWhatLiesUnderThePointer_data();
    void pressActivatesWhatLiesUnderThePointer();
    void cursorListsTheSeriesAtThePoint_data();
    void cursorListsTheSeriesAtThePoint();
    void noCursorWithoutADrawablePoint_data();
    void noCursorWithoutADrawablePoint();
    void rowLeftOutBySamplingIsHighlightedWhereItBelongs();
    void cursorPaintsInsideThePlotOnly_data();
    void cursorPaintsInsideThePlotOnly();

    void keysMoveAndActivate_data();
    void keysMoveAndActivate();
    void ctrlWheelZoomsAboutTheCentre_data();
    void ctrlWheelZoomsAboutTheCentre();

    void setCurrentPointValidatesAndAnnouncesOnce_data();
    void setCurrentPointValidatesAndAnnouncesOnce();
    void currentPointChangeRunsInOrder();
    void currentPointTexts_data();
    void currentPointTexts();
    void slotDeletingTheViewIsSafe_data();
    void slotDeletingTheViewIsSafe();

    void transientCursorResetsCloseTheReadout_data();
    void transientCursorResetsCloseTheReadout();
    void readoutFollowsThePointer();
    void sectorReadoutLeavesTheLegendReadable_data();
    void sectorReadoutLeavesTheLegendReadable();
    void donutReadoutLeavesTheCentreTextReadable_data();
    void donutReadoutLeavesTheCentreTextReadable();
    void readoutLayout_data();
    void readoutLayout();
    void readoutMirrorsRightToLeft_data();
    void readoutMirrorsRightToLeft();
    void readoutRowsAreReused();
    void readoutWithoutOwnerOrRowsCloses();

    void accessibleTexts();
    void pageActionsStepTheCurrentPoint_data();
    void pageActionsStepTheCurrentPoint();
    void staleOrDisabledInterfaceDoesNothing();
};

// ---- pointer ----------------------------------------------------------------------------------------

void ChartInteractionTest::pressActivatesWhatLiesUnderThePointer_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("aim"); // series, row of the point aimed at
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QList<int>>("activated"); // series, first, last; empty for a miss

    const int left = Qt::LeftButton;
    // Aims at series 1, but both series have the value 3 at row 2, so the two vertices coincide
    // and series 0 is the one activated, with the range from 2 up to but not including 3.
    QTest::newRow("shared X: ties go to the lower series")
        << int(ChartView::Line) << "sameX"
        << "" << left << QPoint(1, 2) << QPointF(0, 0) << QList<int> { 0, 2, 3 };
    // Five rows span a plot 400 pixels wide, so vertices are 100 pixels apart and an offset of 50
    // from row 1 lies exactly between rows 1 and 2. The tie goes to row 1.
    QTest::newRow("halfway between vertices: the earlier one")
        << int(ChartView::Line) << "one"
        << "" << left << QPoint(0, 1) << QPointF(50, 0) << QList<int> { 0, 1, 2 };
    // This row and the next fix the reach of a dot from both sides: 11 pixels to the side still
    // hits, 12 does not. Changing the reach means changing both.
    QTest::newRow("scatter 11 px away hits")
        << int(ChartView::Scatter) << "scatter"
        << "" << left << QPoint(0, 1) << QPointF(11, 0) << QList<int> { 0, 1, 2 };
    QTest::newRow("scatter 12 px away misses")
        << int(ChartView::Scatter) << "scatter"
        << "" << left << QPoint(0, 1) << QPointF(12, 0) << QList<int> {};
    // 500 rows in buckets of ten make 40 bars. Row 10 opens the second one, which covers rows 10
    // to 19, so the activated range is 10 to 20 with the end left out.
    QTest::newRow("bar of a ten-row bucket")
        << int(ChartView::Bar) << "bucketed"
        << "" << left << QPoint(0, 10) << QPointF(0, 0) << QList<int> { 0, 10, 20 };
    QTest::newRow("pie sector") << int(ChartView::Pie) << "pie"
                                << "" << left << QPoint(0, 3) << QPointF(0, 0) << QList<int> { 0, 3, 4 };
    // Row 0 sits on the left edge of the plot because the automatic range starts at its X, so 10
    // pixels to the left of it is already outside, although the row is the nearest one.
    QTest::newRow("left of the plot") << int(ChartView::Line) << "one"
                                      << "" << left << QPoint(0, 0) << QPointF(-10, 0) << QList<int> {};
    QTest::newRow("right button") << int(ChartView::Line) << "one"
                                  << "" << int(Qt::RightButton) << QPoint(0, 2) << QPointF(0, 0)
                                  << QList<int> {};
    QTest::newRow("disabled") << int(ChartView::Line) << "one"
                              << "disabled" << left << QPoint(0, 2) << QPointF(0, 0) << QList<int> {};
    QTest::newRow("projection pending")
        << int(ChartView::Line) << "one"
        << "pending" << left << QPoint(0, 2) << QPointF(0, 0) << QList<int> {};
    QTest::newRow("loading") << int(ChartView::Line) << "one"
                             << "loading" << left << QPoint(0, 2) << QPointF(0, 0) << QList<int> {};
}

// Presses once at a known row with the current point set to (0, 0) beforehand. A hit has to
// announce the range and the new point once each; a miss has to emit nothing, leave the current
// point alone and still close the card.
void ChartInteractionTest::pressActivatesWhatLiesUnderThePointer()
{
    QFETCH(int, type);
    QFETCH(QString, setup);
    QFETCH(QString, state);
    QFETCH(int, button);
    QFETCH(QPoint, aim);
    QFETCH(QPointF, offset);
    QFETCH(QList<int>, activated);

    Chart chart(ChartView::ChartType(type), QSize(488, 420));
    populate(chart, setup);
    chart.show();
    // Read before the state is applied below, since this aim needs the projection made by show().
    // In the disabled and pending cases the press thus lands exactly where the row was drawn.
    const QPointF point = chart.anchor(aim.x(), aim.y()) + offset;
    QVERIFY(!point.isNull());
    // A current point elsewhere, with its read-out open: a miss keeps the point and closes the card.
    chart.view->setCurrentPoint(0, 0);
    // For "pending" the title change is not followed by a paint, so the projection is still out of
    // date when the press arrives. For "loading" the view is settled before and after the switch,
    // so that a late projection is not what makes the press miss.
    if (state == QLatin1String("disabled"))
        chart.view->setEnabled(false);
    else if (state == QLatin1String("pending"))
        chart.view->setTitle(QStringLiteral("Changed"));
    else if (state == QLatin1String("loading"))
        chart.settle(), chart.view->setLoading(true), chart.settle();

    // The spies are made after the current point was set to (0, 0), so they do not count that
    // change.
    QSignalSpy ranges(chart.view, &ChartView::rangeActivated);
    QSignalSpy points(chart.view, &ChartView::currentPointChanged);
    const bool accepted = press(chart.view, point, Qt::MouseButton(button));

    // The same outcome is expected for a press off the data, for the right button and for a view
    // that is disabled, loading or waiting for its projection. Whether the press is accepted is
    // left open here.
    if (activated.isEmpty()) {
        QCOMPARE(ranges.size(), 0);
        QCOMPARE(points.size(), 0);
        QCOMPARE(chart.view->currentSeries(), 0);
        QCOMPARE(chart.view->currentRow(), 0);
        QVERIFY(!chart.readoutOpen());
        QCOMPARE(privateOf(chart.view)->hoverSeries, -1);
        return;
    }
    QVERIFY(accepted);
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.constFirst(), QVariantList({ activated.at(0), activated.at(1), activated.at(2) }));
    QCOMPARE(chart.view->currentSeries(), activated.at(0));
    // A press on a shape makes its first row current: the bucket with rows 10 to 19 gives row 10,
    // not the row nearest the pointer. None of the hits in the table is (0, 0), so the point
    // changes exactly once.
    QCOMPARE(chart.view->currentRow(), activated.at(1));
    QCOMPARE(points.size(), 1);
    QVERIFY(chart.readoutOpen());
}

void ChartInteractionTest::cursorListsTheSeriesAtThePoint_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("hover"); // pointer over the target, or the target set as the current point
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows"); // "*" marks the current row
    QTest::addColumn<bool>("readout");

    QTest::newRow("line: only the series with a point at that X")
        << int(ChartView::Line) << "sparseSecond" << true << QPoint(0, 2) << "Mar"
        << QStringList { "*North=3 k" } << true;
    // The pointer is over South's vertex at row 3, yet North is the target, because a line is
    // picked by X alone and the lower series wins where X is shared.
    QTest::newRow("line: shared X, pointer nearer the second series")
        << int(ChartView::Line) << "sameX" << true << QPoint(1, 3) << "Apr"
        << QStringList { "*North=4 k", "South=2 k" } << true;
    // Series 1 is the target, so the order is 1, 2, 0: B, then C, then round to A. The series have
    // no labels, so the title is the X value.
    QTest::newRow("line: target series first, the others in cyclic order")
        << int(ChartView::Line) << "three" << false << QPoint(1, 1) << "1"
        << QStringList { "*B=5 k", "C=8 k", "A=2 k" } << true;
    // The title is "0" and not "Jan": it comes from the target series, South, which has no labels,
    // even though North has one for the same X.
    QTest::newRow("area as line") << int(ChartView::Area) << "sameX" << false << QPoint(1, 0) << "0"
                                  << QStringList { "*South=5 k", "North=1 k" } << true;
    QTest::newRow("scatter: own series only") << int(ChartView::Scatter) << "three" << false << QPoint(2, 0)
                                              << "0" << QStringList { "*C=7 k" } << true;
    QTest::newRow("bar of one row") << int(ChartView::Bar) << "bars" << false << QPoint(0, 1) << "Q2"
                                    << QStringList { "*Sales=4 k" } << true;
    // Row 15 lies in the bucket with rows 10 to 19. The title counts rows from 1, hence 11 to 20,
    // and the row shows the mean of the bucket, 5, under the name "Mean" instead of the series
    // name.
    QTest::newRow("bar of a bucket: its mean") << int(ChartView::Bar) << "bucketed" << true << QPoint(0, 15)
                                               << "Rows 11–20" << QStringList { "*Mean=5 k" } << true;
    QTest::newRow("horizontal bar") << int(ChartView::HorizontalBar) << "bars" << false << QPoint(0, 2)
                                    << "Q3" << QStringList { "*Sales=6 k" } << true;
    // Row 12 has no sector of its own and is found through the one that gathers rows 11 and 12: 10
    // of 80 is 12.5 %. A share is written without the value suffix " k".
    QTest::newRow("pie: the gathering sector")
        << int(ChartView::Pie) << "pie" << false << QPoint(0, 12) << "Other (2 points)"
        << QStringList { "*Share=12,5%" } << true;
    QTest::newRow("donut sector") << int(ChartView::Donut) << "pie" << true << QPoint(0, 10) << "10"
                                  << QStringList { "*Share=12,5%" } << true;
    QTest::newRow("sparkline: markers, no read-out")
        << int(ChartView::Sparkline) << "one" << false << QPoint(0, 2) << "Mar"
        << QStringList { "*North=3 k" } << false;
}

// Reaches the target by hovering or as the current point, then compares the cursor that the view
// works out with the table, and the open card with that cursor. The card has to hold the same
// texts and colours as the cursor.
void ChartInteractionTest::cursorListsTheSeriesAtThePoint()
{
    QFETCH(int, type);
    QFETCH(QString, setup);
    QFETCH(bool, hover);
    QFETCH(QPoint, target);
    QFETCH(QString, title);
    QFETCH(QStringList, rows);
    QFETCH(bool, readout);

    Chart chart(ChartView::ChartType(type), QSize(488, 420));
    // A comma for the decimal point shows that percentages follow the view's locale.
    chart.view->setLocale(QLocale(QLocale::German, QLocale::Germany));
    chart.view->setValueSuffix(QStringLiteral(" k"));
    populate(chart, setup);
    chart.show();
    // Bars and sectors are projected as shapes, lines and dots as vertices. The choice decides
    // below whether a path or markers are expected and what the cursor's point refers to.
    const bool shapes = !privateOf(chart.view)->projections.at(target.x()).shapes.isEmpty();
    const QPointF anchor = chart.anchor(target.x(), target.y());
    // Points are picked by X alone, so hovering a little off the point still finds it.
    const QPointF pointer = anchor + (shapes ? QPointF() : QPointF(0, 3));
    // Hovering needs the projection that show() has made. The two ways lead to the same rows, but
    // over a shape they give a different point for the card to hang off.
    if (hover)
        moveTo(chart.view, pointer);
    else
        chart.view->setCurrentPoint(target.x(), target.y());

    const ChartViewPrivate::Cursor cursor = privateOf(chart.view)->cursor();
    QCOMPARE(cursor.title, title);
    QCOMPARE(rowTexts(cursor.rows), rows);
    // A cursor has either the outline of one shape or one marker for each listed row, not both, so
    // these two checks belong together.
    QCOMPARE(cursor.path.isEmpty(), !shapes);
    QCOMPARE(cursor.markers.size(), shapes ? 0 : rows.size());
    // The read-out hangs off the pointer over a shape, off the centre of the shape's bounds for the
    // current point, and off the target's own point on a line.
    if (shapes)
        QCOMPARE(cursor.point, hover ? pointer : cursor.path.boundingRect().center());
    else
        QCOMPARE(std::round(cursor.point.x()), anchor.x());
    // The first marker belongs to the target series, as its row is listed first, and the card
    // hangs off exactly that marker. The comparison above is rounded because anchor() returns
    // whole pixels.
    if (!shapes)
        QCOMPARE(cursor.point, cursor.markers.constFirst());

    QCOMPARE(chart.readoutOpen(), readout);
    if (!readout)
        return;
    QCOMPARE(chart.readout()->titleLabel()->text(), title);
    const QList<ChartReadout::Row> &slots = chart.readout()->rows();
    // The card may have more slots than rows, since labels of earlier, longer lists are kept
    // hidden for later use. Only the first rows.size() slots are compared.
    QVERIFY(slots.size() >= rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(slots.at(i).name->text(), cursor.rows.at(i).name);
        QCOMPARE(slots.at(i).value->text(), cursor.rows.at(i).value);
        QCOMPARE(slots.at(i).color, cursor.rows.at(i).color);
        const bool current = cursor.rows.at(i).current;
        // The current row stands out by a strong font for both name and value and by the primary
        // colour for its name; values have the primary colour in every row.
        QCOMPARE(slots.at(i).name->veloraTypography(), current ? FontRole::BodyStrong : FontRole::Caption);
        QCOMPARE(slots.at(i).value->veloraTypography(), current ? FontRole::BodyStrong : FontRole::Caption);
        QCOMPARE(slots.at(i).name->textColorRole(), current ? Label::Primary : Label::Secondary);
        QCOMPARE(slots.at(i).value->textColorRole(), Label::Primary);
    }
}

void ChartInteractionTest::noCursorWithoutADrawablePoint_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("state");

    QTest::newRow("NaN value") << int(ChartView::Line) << "nan";
    QTest::newRow("outside the X range") << int(ChartView::Line) << "zoomed";
    QTest::newRow("row no bar covers") << int(ChartView::Bar) << "nan";
    QTest::newRow("loading") << int(ChartView::Line) << "loading";
    QTest::newRow("disabled") << int(ChartView::Line) << "disabled";
    QTest::newRow("projection pending") << int(ChartView::Line) << "pending";
}

// Sets a current point that cannot be highlighted at the moment. The view still has to keep the
// point and describe it, because the text comes from the model, while cursor and card depend on
// what is drawn.
void ChartInteractionTest::noCursorWithoutADrawablePoint()
{
    QFETCH(int, type);
    QFETCH(QString, state);

    Chart chart { ChartView::ChartType(type) };
    // Row 1 has no drawable value. It is the default target below, so the "nan" state needs no
    // branch of its own; the other states use a row with a real value, so that the state alone is
    // the reason for the missing cursor.
    chart.add({ QPointF(0, 1), QPointF(1, NaN), QPointF(2, 3), QPointF(3, 4) }, QStringLiteral("North"));
    chart.show();
    int row = 1;
    if (state == QLatin1String("zoomed")) {
        // The range ends at 1.5, so row 3 at X 3 lies outside. Settling afterwards makes sure that
        // the range and not a pending projection hides the point.
        chart.view->setXRange(0, 1.5);
        chart.settle();
        row = 3;
    } else if (state == QLatin1String("loading")) {
        chart.view->setLoading(true);
        chart.settle();
        row = 2;
    } else if (state == QLatin1String("disabled")) {
        chart.view->setEnabled(false);
        row = 2;
    } else if (state == QLatin1String("pending")) {
        // No settle() follows here, unlike in the branches for zooming and loading: the projection
        // has to be still pending when the current point is set.
        chart.view->setTitle(QStringLiteral("Changed"));
        row = 2;
    }

    // The point can still be current and has its text; only the highlight and the card are missing.
    chart.view->setCurrentPoint(0, row);
    QCOMPARE(chart.view->currentRow(), row);
    QVERIFY(!chart.view->currentPointText().isEmpty());
    QVERIFY(privateOf(chart.view)->cursor().rows.isEmpty());
    QVERIFY(!chart.readoutOpen());
}

// A long series is drawn with far fewer vertices than rows. A row without a vertex can still be
// current, and its marker then has to lie where the data puts it, not on the nearest vertex that
// was kept.
void ChartInteractionTest::rowLeftOutBySamplingIsHighlightedWhereItBelongs()
{
    // The wave repeats about every 314 rows (2 pi times 50), so 100000 rows hold some 318 waves,
    // far too many to draw point by point on a plot this wide.
    Chart chart(ChartView::Line);
    QList<double> ys;
    for (int i = 0; i < 100000; ++i)
        ys.append(std::sin(i / 50.0));
    chart.add(pointsFrom(ys), QStringLiteral("Wave"));
    chart.show();
    const detail::Projection &projection = privateOf(chart.view)->projections.constFirst();
    QVERIFY(projection.vertices.size() < 10000);
    int row = 777;
    // Looks for the first row from 777 on that has no vertex. The search must end, because fewer
    // than 10000 of the 100000 rows have one, as checked above.
    while (std::any_of(projection.vertices.cbegin(), projection.vertices.cend(),
        [row](const detail::Vertex &vertex) { return vertex.row == row; }))
        ++row;

    chart.view->setCurrentPoint(0, row);
    const ChartViewPrivate::Cursor cursor = privateOf(chart.view)->cursor();
    QCOMPARE(cursor.rows.size(), 1);
    const QRectF plot = chart.view->plotRect();
    // The automatic range runs from X 0 to X 99999, the last row, so a row lies at its share of
    // the plot's width: row 777 is at 777 / 99999, a little under 0.8 % from the left.
    const double x = plot.left() + plot.width() * row / 99999.0;
    QVERIFY2(std::abs(cursor.point.x() - x) < 1e-6, qPrintable(QString::number(cursor.point.x())));
    const auto [low, high] = privateOf(chart.view)->projectedYRange;
    // Screen Y grows downwards, so the value's share of the projected range is taken off the
    // bottom edge: a value equal to low is at the bottom of the plot, one equal to high at the
    // top.
    const double y = plot.bottom() - plot.height() * (std::sin(row / 50.0) - low) / (high - low);
    QVERIFY(std::abs(cursor.point.y() - y) < 1e-6);
    QVERIFY(chart.readoutOpen());
}

void ChartInteractionTest::cursorPaintsInsideThePlotOnly_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("line") << int(ChartView::Line);
    QTest::newRow("pie") << int(ChartView::Pie);
    QTest::newRow("sparkline") << int(ChartView::Sparkline);
}

void ChartInteractionTest::cursorPaintsInsideThePlotOnly()
{
    QFETCH(int, type);

    Chart chart { ChartView::ChartType(type) };
    populate(chart, QStringLiteral("one"));
    chart.show();
    // Taken before there is a current point, so that the highlight is the one difference between
    // the two pictures. Both are painted at a ratio of 1, so their pixels match the view's
    // coordinates.
    const QImage plain = rendered(chart.view);
    chart.view->setCurrentPoint(0, 2);
    const QImage highlighted = rendered(chart.view);
    QVERIFY(plain != highlighted);
    // toAlignedRect() rounds outwards, so a pixel that the plot covers only in part counts as
    // inside and may change.
    const QRect plot = chart.view->plotRect().toAlignedRect();
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (!plot.contains(x, y) && plain.pixel(x, y) != highlighted.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("changed outside the plot at %1,%2").arg(x).arg(y)));
        }
    }
    // A line chart draws the cursor line from the top of the plot; a sparkline draws only the dot.
    if (type != ChartView::Pie) {
        // Two pixels below the top of the plot, in the column of row 2. Its value 3 is the middle
        // of 1 to 5, so the dot is far below, and just the cursor line can change this pixel.
        const QPoint top(int(chart.anchor(0, 2).x()), plot.top() + 2);
        QCOMPARE(plain.pixel(top) != highlighted.pixel(top), type == ChartView::Line);
    }
}

// ---- keyboard and wheel -----------------------------------------------------------------------------

void ChartInteractionTest::keysMoveAndActivate_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("before"); // the current point, (-1, -1) for none
    QTest::addColumn<QPoint>("after");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("activated");

    // Two series of five and three rows.
    const QPoint none(-1, -1);
    QTest::newRow("Right from nothing")
        << int(Qt::Key_Right) << none << QPoint(0, 0) << true << QList<int> {};
    QTest::newRow("Right") << int(Qt::Key_Right) << QPoint(0, 2) << QPoint(0, 3) << true << QList<int> {};
    // A key that cannot move any further is still accepted, so that it does not go on to a parent
    // and do something else there.
    QTest::newRow("Right on the last row")
        << int(Qt::Key_Right) << QPoint(0, 4) << QPoint(0, 4) << true << QList<int> {};
    QTest::newRow("Left") << int(Qt::Key_Left) << QPoint(1, 2) << QPoint(1, 1) << true << QList<int> {};
    QTest::newRow("Left on row 0") << int(Qt::Key_Left) << QPoint(0, 0) << QPoint(0, 0) << true
                                   << QList<int> {};
    QTest::newRow("Left from nothing") << int(Qt::Key_Left) << none << QPoint(0, 0) << true << QList<int> {};
    QTest::newRow("Home") << int(Qt::Key_Home) << QPoint(0, 3) << QPoint(0, 0) << true << QList<int> {};
    QTest::newRow("End") << int(Qt::Key_End) << QPoint(0, 1) << QPoint(0, 4) << true << QList<int> {};
    // The first series has rows 0 to 4 and the second 0 to 2, so moving down from row 4 lands on
    // the last row of the second series, row 2.
    QTest::newRow("Down clamps the row")
        << int(Qt::Key_Down) << QPoint(0, 4) << QPoint(1, 2) << true << QList<int> {};
    QTest::newRow("Down on the last series")
        << int(Qt::Key_Down) << QPoint(1, 1) << QPoint(1, 1) << true << QList<int> {};
    QTest::newRow("Up keeps the row")
        << int(Qt::Key_Up) << QPoint(1, 2) << QPoint(0, 2) << true << QList<int> {};
    // Activation by key announces one row as a half-open range: row 2 of series 1 becomes 1, 2, 3,
    // in the same form as a press on a vertex.
    QTest::newRow("Return") << int(Qt::Key_Return) << QPoint(1, 2) << QPoint(1, 2) << true
                            << QList<int> { 1, 2, 3 };
    QTest::newRow("Space") << int(Qt::Key_Space) << QPoint(0, 4) << QPoint(0, 4) << true
                           << QList<int> { 0, 4, 5 };
    // Without a current point there is nothing to activate, so no signal comes, but the key still
    // counts as handled.
    QTest::newRow("Space without a point") << int(Qt::Key_Space) << none << none << true << QList<int> {};
    QTest::newRow("keypad Enter is passed on")
        << int(Qt::Key_Enter) << QPoint(0, 1) << QPoint(0, 1) << false << QList<int> {};
    QTest::newRow("other keys are passed on")
        << int(Qt::Key_A) << QPoint(0, 1) << QPoint(0, 1) << false << QList<int> {};
}

// Sends one key to a view that has both a current point and a hover target. Keys work from the
// current point; the hover target on row 0 must not influence the result and has to be gone after
// a handled key.
void ChartInteractionTest::keysMoveAndActivate()
{
    QFETCH(int, key);
    QFETCH(QPoint, before);
    QFETCH(QPoint, after);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, activated);

    Chart chart(ChartView::Line);
    chart.add(pointsFrom({ 1, 2, 3, 4, 5 }), QStringLiteral("North"));
    chart.add(pointsFrom({ 3, 2, 1 }), QStringLiteral("South"));
    chart.show();
    // For "none" this passes (-1, -1), which is not a valid point and leaves the view without one.
    chart.view->setCurrentPoint(before.x(), before.y());
    // A hover target is dropped by every key the view handles.
    moveTo(chart.view, chart.anchor(0, 0));
    QCOMPARE(privateOf(chart.view)->hoverSeries, 0);

    QSignalSpy ranges(chart.view, &ChartView::rangeActivated);
    // The leading :: is needed because the local variable key hides the helper function of the
    // same name.
    QCOMPARE(::key(chart.view, key), accepted);
    QCOMPARE(QPoint(chart.view->currentSeries(), chart.view->currentRow()), after);
    QCOMPARE(ranges.size(), activated.isEmpty() ? 0 : 1);
    if (!activated.isEmpty())
        QCOMPARE(ranges.constFirst(), QVariantList({ activated.at(0), activated.at(1), activated.at(2) }));
    // A key that is passed on changes nothing, so the hover target and the card are checked for
    // handled keys only.
    if (!accepted)
        return;
    QCOMPARE(privateOf(chart.view)->hoverSeries, -1);
    // The read-out stays for a current point reached by a key and goes without one.
    QCOMPARE(chart.readoutOpen(), after.x() >= 0);
    QCOMPARE(privateOf(chart.view)->keyboardCursor, after.x() >= 0);
}

void ChartInteractionTest::ctrlWheelZoomsAboutTheCentre_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");

    // Zooming in takes the width from 10 to 8, zooming out from 10 to 12.5, with the centre
    // staying at 5. The factors are 0.8 and 1.25, whose product is 1.
    const int ctrl = Qt::ControlModifier;
    // From the explicit range [0, 10]: each end 10 % of the width in, or 12.5 % out.
    QTest::newRow("in") << int(ChartView::Line) << 120 << ctrl << true << 0.9999999999999998 << 9.0;
    QTest::newRow("out") << int(ChartView::Line) << -120 << ctrl << true << -1.25 << 11.25;
    QTest::newRow("no vertical delta zooms out")
        << int(ChartView::Bar) << 0 << ctrl << true << -1.25 << 11.25;
    QTest::newRow("with Shift as well")
        << int(ChartView::Area) << 120 << int(ctrl | Qt::ShiftModifier) << true << 0.9999999999999998 << 9.0;
    // Pairs with the first row: the same step without Ctrl is not accepted, which leaves plain
    // scrolling to whatever surrounds the chart.
    QTest::newRow("without Ctrl") << int(ChartView::Line) << 120 << 0 << false << 0.0 << 10.0;
    QTest::newRow("pie") << int(ChartView::Pie) << 120 << ctrl << false << 0.0 << 10.0;
    QTest::newRow("donut") << int(ChartView::Donut) << -120 << ctrl << false << 0.0 << 10.0;
}

void ChartInteractionTest::ctrlWheelZoomsAboutTheCentre()
{
    QFETCH(int, type);
    QFETCH(int, delta);
    QFETCH(int, modifiers);
    QFETCH(bool, accepted);
    QFETCH(double, minimum);
    QFETCH(double, maximum);

    Chart chart { ChartView::ChartType(type) };
    populate(chart, QStringLiteral("one"));
    // An explicit range replaces the automatic 0 to 4 of the data, so the expected limits do not
    // depend on the points. It also gives Escape something to reset in the rows where the wheel is
    // ignored.
    chart.view->setXRange(0, 10);
    chart.show();
    // When the table gives a vertical delta of 0, the horizontal one is set to 120, so that the
    // view gets a real wheel event that has no vertical part.
    QCOMPARE(wheel(chart.view, delta, Qt::KeyboardModifiers(modifiers), delta == 0 ? 120 : 0), accepted);
    // Exact comparisons: the constants are part of the behaviour.
    QVERIFY2(chart.view->minimumX() == minimum, qPrintable(QString::number(chart.view->minimumX(), 'g', 17)));
    QVERIFY2(chart.view->maximumX() == maximum, qPrintable(QString::number(chart.view->maximumX(), 'g', 17)));

    // Escape goes back to the automatic range on a zoomed cartesian chart only, and is passed on
    // otherwise.
    const bool resets = type != ChartView::Pie && type != ChartView::Donut;
    QCOMPARE(key(chart.view, Qt::Key_Escape), resets);
    QCOMPARE(chart.view->isAutoRange(), resets);
    // On a cartesian chart the first Escape has already brought back the automatic range, so the
    // second has nothing to reset and is passed on; on a pie or donut neither is handled.
    QCOMPARE(key(chart.view, Qt::Key_Escape), false);
}

// ---- current point ----------------------------------------------------------------------------------

void ChartInteractionTest::setCurrentPointValidatesAndAnnouncesOnce_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("row");
    QTest::addColumn<QPoint>("stored");

    QTest::newRow("valid") << 1 << 2 << QPoint(1, 2);
    QTest::newRow("last row") << 0 << 4 << QPoint(0, 4);
    // There are two series, so index 2 is the first one past the end. Any invalid pair clears the
    // point altogether; it is not moved to the nearest valid one.
    QTest::newRow("series without a model") << 2 << 0 << QPoint(-1, -1);
    QTest::newRow("negative series") << -1 << 0 << QPoint(-1, -1);
    QTest::newRow("negative row") << 0 << -1 << QPoint(-1, -1);
    QTest::newRow("row past the end") << 1 << 3 << QPoint(-1, -1);
    // Adding 1 to this row would overflow an int, so a bounds check written as row + 1 <= count
    // would not hold here.
    QTest::newRow("largest row") << 0 << std::numeric_limits<int>::max() << QPoint(-1, -1);
}

void ChartInteractionTest::setCurrentPointValidatesAndAnnouncesOnce()
{
    QFETCH(int, series);
    QFETCH(int, row);
    QFETCH(QPoint, stored);

    Chart chart(ChartView::Line);
    chart.add(pointsFrom({ 1, 2, 3, 4, 5 }), QStringLiteral("North"));
    chart.add(pointsFrom({ 3, 2, 1 }), QStringLiteral("South"));
    chart.show();
    // Starts from a point that no row of the table stores, so the first call below is a change in
    // every case, also when it clears the point.
    chart.view->setCurrentPoint(0, 1);

    zuzezuza::test::AccessibilityEventRecorder recorder;
    QSignalSpy changed(chart.view, &ChartView::currentPointChanged);
    chart.view->setCurrentPoint(series, row);
    // The repeated call must stay silent. For an invalid pair this means that the stored (-1, -1)
    // is compared and not the arguments, since otherwise clearing an already cleared point would
    // be announced again.
    chart.view->setCurrentPoint(series, row);
    QCOMPARE(QPoint(chart.view->currentSeries(), chart.view->currentRow()), stored);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.constFirst(), QVariantList({ stored.x(), stored.y() }));
    // Assistive technology hears about the change once as well, in step with the signal.
    QCOMPARE(recorder.eventsFor(chart.view, { QAccessible::ValueChanged }).size(), 1);
    QCOMPARE(privateOf(chart.view)->keyboardCursor, stored.x() >= 0);
    QCOMPARE(chart.readoutOpen(), stored.x() >= 0);
}

// Checks what a slot sees while currentPointChanged is being emitted: the card already shows the
// new point, the accessibility event has already gone out, and the accessible value is the new
// text.
void ChartInteractionTest::currentPointChangeRunsInOrder()
{
    Chart chart(ChartView::Line);
    populate(chart, QStringLiteral("one"));
    // Before the first projection there is no cursor: the read-out waits for it.
    chart.window.show();
    chart.view->setCurrentPoint(0, 1);
    QVERIFY(!chart.readoutOpen());
    // The request to show the card is remembered although no cursor can be worked out yet; the
    // first projection in settle() then opens it.
    QVERIFY(privateOf(chart.view)->keyboardCursor);
    chart.settle();
    QVERIFY(chart.readoutOpen());

    zuzezuza::test::AccessibilityEventRecorder recorder;
    bool readoutSynced = false;
    int valueEvents = 0;
    QString value;
    // The values are gathered inside the slot and compared after the call. Reading them after
    // setCurrentPoint() had returned would not show whether the updates came before or after the
    // signal.
    QObject::connect(chart.view, &ChartView::currentPointChanged, chart.view, [&] {
        readoutSynced = chart.readout()->titleLabel()->text() == QLatin1String("Mar");
        valueEvents = int(recorder.eventsFor(chart.view, { QAccessible::ValueChanged }).size());
        value = QAccessible::queryAccessibleInterface(chart.view)->text(QAccessible::Value);
    });
    chart.view->setCurrentPoint(0, 2);
    QVERIFY(readoutSynced);
    QCOMPARE(valueEvents, 1);
    QCOMPARE(value, QStringLiteral("North · Mar: 3"));
}

void ChartInteractionTest::currentPointTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("text");

    QTest::newRow("name, label and suffix") << "Revenue"
                                            << "Mar" << 2.0 << 12.5 << "Revenue · Mar: 12,5 k";
    QTest::newRow("no name") << ""
                             << "Mar" << 2.0 << 12.5 << "Mar: 12,5 k";
    // Without a label the X value stands in, and both numbers are cut to five significant digits:
    // 3.14159265 becomes 3,1416 and 1234567 becomes 1,2346E+06, with the comma of the German
    // locale.
    QTest::newRow("no label: X in five digits")
        << "Revenue"
        << "" << 3.14159265 << 1234567.0 << "Revenue · 3,1416: 1,2346E+06 k";
    QTest::newRow("NaN value") << "Revenue"
                               << "Mar" << 2.0 << NaN << "Revenue · Mar: nan k";
}

void ChartInteractionTest::currentPointTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, text);

    // The view is never shown or painted, so the text has to come from the model and the locale
    // alone.
    ChartView view;
    view.setLocale(QLocale(QLocale::German, QLocale::Germany));
    view.setValueSuffix(QStringLiteral(" k"));
    QVERIFY(view.currentPointText().isEmpty());
    ChartModel model;
    model.setName(name);
    model.setPoints({ QPointF(0, 1), QPointF(x, y) }, { QString(), label });
    view.addSeries(&model);
    view.setCurrentPoint(0, 1);
    QCOMPARE(view.currentPointText(), text);
    // A range the models cannot supply gives an empty text: the series has two rows, so row 2 is
    // past the end, and there is no series 1.
    QCOMPARE(privateOf(&view)->rangeText(0, 2, 3), QString());
    QCOMPARE(privateOf(&view)->rangeText(1, 0, 1), QString());
}

// A slot that deletes the view ends the handler that emitted; nothing touches the view afterwards.
void ChartInteractionTest::slotDeletingTheViewIsSafe_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("onRange"); // delete from rangeActivated, else from currentPointChanged

    QTest::newRow("click, point changed") << "click" << false;
    QTest::newRow("click, range activated") << "click" << true;
    QTest::newRow("Return, range activated") << "return" << true;
    QTest::newRow("Right, point changed") << "right" << false;
    QTest::newRow("page action, point changed") << "action" << false;
    QTest::newRow("setCurrentPoint") << "set" << false;
}

// Deletes the view from inside one of its own signals, through each path that can emit it, and
// then uses what is left: the pointer guard, the event queue, the accessible interface and the
// model.
void ChartInteractionTest::slotDeletingTheViewIsSafe()
{
    QFETCH(QString, trigger);
    QFETCH(bool, onRange);

    Chart chart(ChartView::Line);
    populate(chart, QStringLiteral("one"));
    chart.show();
    chart.view->setCurrentPoint(0, 1);
    // Read while the view exists. Row 3 differs from the current row 1, so a click there changes
    // the point and activates a range, and serves both click rows of the table.
    const QPointF point = chart.anchor(0, 3);
    QPointer<ChartView> watched(chart.view);
    // Made outside Qt's cache so that it is still there after the view has gone. An interface from
    // the cache would be deleted together with the view.
    const OwnInterface accessible(chart.view);
    ChartView *view = chart.view;
    // The lambda captures a plain copy of the pointer, so it does not depend on the Chart. The
    // view is deleted at once, in the middle of the emission, not through deleteLater().
    if (onRange)
        QObject::connect(view, &ChartView::rangeActivated, [view] { delete view; });
    else
        QObject::connect(view, &ChartView::currentPointChanged, [view] { delete view; });

    if (trigger == QLatin1String("click"))
        press(view, point);
    else if (trigger == QLatin1String("return"))
        key(view, Qt::Key_Return);
    else if (trigger == QLatin1String("right"))
        key(view, Qt::Key_Right);
    else if (trigger == QLatin1String("action"))
        accessible->actionInterface()->doAction(QAccessibleActionInterface::nextPageAction());
    else
        view->setCurrentPoint(0, 4);
    // Shows that the trigger really reached the slot; without this the checks below could pass on
    // a view that still exists.
    QVERIFY(watched.isNull());
    // Runs whatever the view had queued before it died. A queued call that still reached the
    // deleted view would show up here.
    QCoreApplication::processEvents();
    QVERIFY(accessible->text(QAccessible::Value).isEmpty());
    // The model outlives the view, and appending a point notifies its listeners, so this fails if
    // the view is still connected or registered with the model.
    chart.models.front()->appendPoints(pointsFrom({ 6 }, 5));
}

// ---- read-out -------------------------------------------------------------------------------------

void ChartInteractionTest::transientCursorResetsCloseTheReadout_data()
{
    QTest::addColumn<QString>("action");

    QTest::newRow("leave") << "leave";
    QTest::newRow("focus out") << "focusOut";
    QTest::newRow("press on nothing") << "pressMiss";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("hide") << "hide";
    QTest::newRow("disable") << "disable";
    QTest::newRow("new title") << "invalidate";
    QTest::newRow("resize") << "resize";
    QTest::newRow("read-out closed by itself") << "closeReadout";
    QTest::newRow("window deactivated") << "deactivate";
}

// Prepares a view that has a hover target and a current point shown through the keyboard cursor,
// applies one action that ends both, and checks that the card closes and stays closed while the
// current point itself is kept.
void ChartInteractionTest::transientCursorResetsCloseTheReadout()
{
    QFETCH(QString, action);

    Chart chart(ChartView::Line);
    populate(chart, QStringLiteral("sameX"));
    chart.show();
    // Hover and current point are set to different series and rows, (0, 3) and (1, 1), so the
    // checks can tell which one was cleared and which one stayed.
    moveTo(chart.view, chart.anchor(0, 3));
    chart.view->setCurrentPoint(1, 1);
    ChartViewPrivate *d = privateOf(chart.view);
    QCOMPARE(d->hoverSeries, 0);
    QCOMPARE(d->hoverFirstRow, 3);
    QVERIFY(d->keyboardCursor);
    QVERIFY(chart.readoutOpen());

    if (action == QLatin1String("leave")) {
        QEvent leave(QEvent::Leave);
        deliver(chart.view, &leave);
    } else if (action == QLatin1String("focusOut")) {
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        deliver(chart.view, &out);
    } else if (action == QLatin1String("pressMiss")) {
        // The point (2, 2) lies in the corner of the view, outside the plot, so the press has no
        // target.
        press(chart.view, QPointF(2, 2));
    } else if (action == QLatin1String("escape")) {
        key(chart.view, Qt::Key_Escape);
    } else if (action == QLatin1String("hide")) {
        chart.view->hide();
    } else if (action == QLatin1String("disable")) {
        chart.view->setEnabled(false);
    } else if (action == QLatin1String("invalidate")) {
        chart.view->setTitle(QStringLiteral("Changed"));
    } else if (action == QLatin1String("resize")) {
        chart.view->resize(chart.view->size() + QSize(10, 0));
    } else if (action == QLatin1String("closeReadout")) {
        chart.readout()->close();
    } else {
        // Goes to the window and not to the view, because Qt reports a change of activation to the
        // window first.
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&chart.window, &deactivate);
    }

    // Card, hover series, hover row and keyboard cursor have to go together. A hover row or
    // keyboard cursor left behind would let the next sync open the card again.
    QVERIFY(!chart.readoutOpen());
    QCOMPARE(d->hoverSeries, -1);
    QCOMPARE(d->hoverFirstRow, -1);
    QVERIFY(!d->keyboardCursor);
    QCOMPARE(QPoint(chart.view->currentSeries(), chart.view->currentRow()), QPoint(1, 1));
    // The highlight falls back to the current point, but the card stays away through the next
    // projection (coming back to the window does not bring it back).
    if (chart.view->isVisible() && chart.view->isEnabled() && !d->projectionDirty)
        QCOMPARE(privateOf(chart.view)->cursor().title, QStringLiteral("1"));
    // Activates the window and then projects and runs the queue, the steps that might reopen a
    // card; it has to stay closed until the user points at or moves to something again.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&chart.window, &activate);
    chart.settle();
    QVERIFY(!chart.readoutOpen());
}

// Follows the pointer from one row to another, off the plot and back. One card is reused and
// updated while the view lives; it must not take the focus or the mouse away from the chart.
void ChartInteractionTest::readoutFollowsThePointer()
{
    Chart chart(ChartView::Line);
    populate(chart, QStringLiteral("sameX"));
    chart.show();
    const QPointF first = chart.anchor(0, 1);
    moveTo(chart.view, first);
    QVERIFY(chart.readoutOpen());
    QCOMPARE(chart.readout()->titleLabel()->text(), QStringLiteral("Feb"));
    QCOMPARE(chart.readout()->focusPolicy(), Qt::NoFocus);
    // If the card took mouse events, a pointer over it would leave the chart, which would close
    // the card, and the two could alternate.
    QVERIFY(chart.readout()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!chart.readout()->hasFocus());
    QVERIFY(!chart.readout()->isAnimationEnabled());
    // The view alone decides when to close the card. A popup that closed itself on outside clicks
    // would react to presses on the chart too.
    QCOMPARE(chart.readout()->closePolicy(), velora::dialogs_flyouts::Popup::NoAutoClose);
    ChartReadout *card = chart.readout();

    moveTo(chart.view, chart.anchor(0, 3));
    QCOMPARE(chart.readout(), card);
    QCOMPARE(chart.readout()->titleLabel()->text(), QStringLiteral("Apr"));
    // Over the plot but outside it there is no target: the card closes.
    moveTo(chart.view, QPointF(2, 2));
    QVERIFY(!chart.readoutOpen());
    QCOMPARE(privateOf(chart.view)->hoverSeries, -1);

    // A sparkline never shows a card, even for its current point.
    Chart spark(ChartView::Sparkline, QSize(220, 56));
    populate(spark, QStringLiteral("one"));
    spark.show();
    moveTo(spark.view, spark.anchor(0, 1));
    // The hover target is set as on any other chart, which shows that the missing card is due to
    // the chart type and not to a missed point.
    QCOMPARE(privateOf(spark.view)->hoverSeries, 0);
    QVERIFY(spark.readout() == nullptr);

    // A card deleted behind the view's back is made again on the next need.
    delete chart.readout();
    moveTo(chart.view, first);
    QVERIFY(chart.readoutOpen());
}

void ChartInteractionTest::sectorReadoutLeavesTheLegendReadable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("size");
    QTest::newRow("donut, legend beside") << int(ChartView::Donut) << QSize(676, 420);
    QTest::newRow("donut, legend below") << int(ChartView::Donut) << QSize(400, 560);
    QTest::newRow("pie, legend beside") << int(ChartView::Pie) << QSize(676, 420);
    QTest::newRow("pie, legend below") << int(ChartView::Pie) << QSize(400, 560);
    // A card about as tall as the ring leaves little room beside the legend.
    QTest::newRow("donut, small card") << int(ChartView::Donut) << QSize(520, 300);
}

// The legend lists every share; the card for one sector repeats one of them and must not hide it.
void ChartInteractionTest::sectorReadoutLeavesTheLegendReadable()
{
    QFETCH(int, type);
    QFETCH(QSize, size);
    Chart chart(ChartView::ChartType(type), size);
    chart.add(pointsFrom({ 520, 310, 240, 130 }), QStringLiteral("Used"),
        { QStringLiteral("Photos"), QStringLiteral("Video"), QStringLiteral("Documents"), QStringLiteral("Other") });
    chart.show();
    // Rounded outwards, so that a card touching a part of a pixel of the legend counts as an
    // overlap. An empty legend would let every check below pass, hence the next line.
    const QRect legend = chart.view->legendRect().toAlignedRect();
    QVERIFY(!legend.isEmpty());
    // The pointer over a sector, and the sector as the current point (the card then sits by the sector's
    // middle rather than by the pointer).
    for (const bool current : { false, true }) {
        for (int row = 0; row < 4; ++row) {
            if (current) {
                // Moving off the plot drops the hover target first. While one is set, the view
                // takes its cursor from there and not from the current point, and the second round
                // would only repeat the first.
                moveTo(chart.view, QPointF(2, 2));
                chart.view->setCurrentPoint(0, row);
            } else {
                moveTo(chart.view, chart.anchor(0, row));
            }
            QCoreApplication::processEvents();
            QVERIFY(chart.readoutOpen());
            ChartReadout *readout = chart.readout();
            // The popup widget has 16 pixels around the visible card on every side, so the card
            // starts at (16, 16) in it and is 32 pixels smaller each way. The rectangle is then
            // moved from window to view coordinates to be compared with the legend.
            const QRect card(
                chart.view->mapFrom(&chart.window, readout->mapTo(&chart.window, QPoint(16, 16))),
                readout->size() - QSize(32, 32));
            const QString where
                = QStringLiteral("%1 row %2: card %3,%4 %5x%6")
                      .arg(current ? QStringLiteral("current") : QStringLiteral("hovered"))
                      .arg(row).arg(card.x()).arg(card.y()).arg(card.width()).arg(card.height());
            QVERIFY2(!card.intersects(legend),
                qPrintable(QStringLiteral("%1 over the legend %2,%3 %4x%5")
                               .arg(where).arg(legend.x()).arg(legend.y()).arg(legend.width())
                               .arg(legend.height())));
            // Nor does it hide the sector it describes, wherever a place inside the view clear of the
            // legend leaves the sector free.
            const QRegion sector(privateOf(chart.view)->cursor().path.toFillPolygon().toPolygon());
            // Tries every whole-pixel place for a card of this size that keeps 16 pixels from the
            // view's edges, and stops at the first that touches neither legend nor sector. It does
            // not ask where the view should have put the card, only whether a better place
            // existed.
            bool freePlace = false;
            for (int y = 16; !freePlace && y <= size.height() - card.height() - 16; ++y) {
                for (int x = 16; !freePlace && x <= size.width() - card.width() - 16; ++x) {
                    const QRect place(QPoint(x, y), card.size());
                    freePlace = !place.intersects(legend) && !sector.intersects(place);
                }
            }
            const QRect bounds = sector.boundingRect();
            // Covering the sector is a failure only if a free place was found. In a small view the
            // card may have to overlap the sector, but never the legend, which was checked without
            // such a condition.
            QVERIFY2(!freePlace || !sector.intersects(card),
                qPrintable(QStringLiteral("%1 over its sector %2,%3 %4x%5")
                               .arg(where).arg(bounds.x()).arg(bounds.y()).arg(bounds.width())
                               .arg(bounds.height())));
        }
    }
}

void ChartInteractionTest::donutReadoutLeavesTheCentreTextReadable_data()
{
    zuzezuza::test::addThemeScaleRows();
}

// The centre text says what the ring adds up to; the card for one sector, whether the pointer is over
// the sector or the keys made it current, must not hide any of it.
void ChartInteractionTest::donutReadoutLeavesTheCentreTextReadable()
{
    // Lives for the whole test and supplies the scale for the rendering below.
    const zuzezuza::test::ThemeScaleRow row;
    for (const QSize &size : { QSize(520, 300), QSize(676, 420), QSize(400, 560), QSize(300, 420) }) {
        Chart chart(ChartView::Donut, size);
        chart.view->setTitle(QStringLiteral("Storage"));
        chart.add(pointsFrom({ 520, 310, 240, 130 }), QStringLiteral("Used"),
            { QStringLiteral("Photos"), QStringLiteral("Video"), QStringLiteral("Documents"),
                QStringLiteral("Other") });
        chart.show();
        const QColor page = chart.view->themeColorsRef().bgCanvas;
        // Settles before rendering, so a change of text or a queued sync is in the picture. The
        // whole window is drawn, as the card lies over the chart and has to be in the picture too.
        const auto shot = [&] {
            chart.settle();
            return zuzezuza::test::renderOnPage(chart.window, page, row.scale);
        };
        // The centre's ink: what a picture with the texts has that one without them has not.
        const QImage bare = shot();
        chart.view->setCenterText(QStringLiteral("1.2 TB"));
        chart.view->setCenterCaption(QStringLiteral("of 2 TB used"));
        const QImage labelled = shot();
        // Collects the pixels that the two texts changed. These are compared one by one later, so
        // the centre's position and the font need not be known here.
        QList<QPoint> ink = zuzezuza::test::differingPixels(labelled, bare, 24);
        // With no ink at all the loops below would find nothing hidden and pass, so the texts must
        // have left a clear trace first.
        QVERIFY(ink.size() > 50);

        // Compares each ink pixel of the current picture with the one taken without a card. A
        // sector's highlight does not matter as long as it stays off the text.
        const auto check = [&](const QString &how) {
            QVERIFY2(chart.readoutOpen(), qPrintable(how));
            const QImage now = shot();
            // Asked again because taking the picture settles the view, which could close the card;
            // a closed card hides nothing, and the count would then prove nothing.
            QVERIFY2(chart.readoutOpen(), qPrintable(how));
            int hidden = 0;
            for (const QPoint &point : std::as_const(ink))
                hidden
                    += zuzezuza::test::differs(now.pixelColor(point), labelled.pixelColor(point), 24) ? 1 : 0;
            QVERIFY2(hidden == 0,
                qPrintable(QStringLiteral("%1 x %2, %3: %4 of %5 pixels of the centre text covered")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(how)
                               .arg(hidden)
                               .arg(ink.size())));
        };
        // The keys: focus, then Right steps from sector to sector.
        chart.view->setFocus(Qt::TabFocusReason);
        // There is no current point at first, so the first Right goes to sector 0 and the next
        // ones step on, one sector for each turn of the loop.
        for (int sector = 0; sector < 4; ++sector) {
            key(chart.view, Qt::Key_Right);
            QCOMPARE(chart.view->currentRow(), sector);
            check(QStringLiteral("sector %1 current").arg(sector));
            // A failed check inside the lambda returns from the lambda alone, so the test has to
            // ask for the failure and stop by itself.
            if (QTest::currentTestFailed())
                return;
        }
        // The pointer over each sector.
        for (int sector = 0; sector < 4; ++sector) {
            moveTo(chart.view, chart.anchor(0, sector));
            check(QStringLiteral("pointer over sector %1").arg(sector));
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void ChartInteractionTest::readoutLayout_data()
{
    QTest::addColumn<QSize>("owner");
    QTest::addColumn<QStringList>("rows"); // name=value; the first is current
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<int>("placed");
    QTest::addColumn<QString>("more");
    QTest::addColumn<int>("cardWidth");
    QTest::addColumn<QString>("x"); // "right", "left" of the anchor or "16"
    QTest::addColumn<QString>("y"); // "centred", "top" or "bottom" clamp
    QTest::addColumn<bool>("stacked");

    const QStringList three { "North=1", "South=2", "East=3" };
    const QStringList two { "North=1", "South=2" };
    // Of three rows one fits and two are counted in the line below it. The three heights 150, 155
    // and 156 pin down the limit: one pixel makes the difference between one and two rows.
    QTest::newRow("150 tall: one row, the others counted")
        << QSize(600, 150) << three << QPointF(100, 75) << 1 << "2 more series" << 224 << "right"
        << "centred" << false;
    QTest::newRow("155 tall: one row at most")
        << QSize(600, 155) << two << QPointF(100, 75) << 1 << "1 more series" << 224 << "right"
        << "centred" << false;
    QTest::newRow("156 tall: two rows")
        << QSize(600, 156) << two << QPointF(100, 75) << 2 << "" << 224 << "right"
        << "centred" << false;
    // The card keeps 16 pixels from both edges, so 200 - 32 = 168 are left for it. Beside the
    // anchor it would run from 36 to 204, past the limit of 184, and it is moved back to 16.
    QTest::newRow("200 wide") << QSize(200, 300) << two << QPointF(20, 150) << 2 << "" << 168 << "16"
                              << "centred" << false;
    // To the right the card would begin at 580 + 16 = 596 and end at 820, outside the owner, so it
    // opens to the left, at 580 - 224 - 16 = 340.
    QTest::newRow("anchor near the right edge")
        << QSize(600, 300) << two << QPointF(580, 150) << 2 << "" << 224 << "left"
        << "centred" << false;
    QTest::newRow("anchor left of the owner")
        << QSize(600, 300) << two << QPointF(-40, 150) << 2 << "" << 224 << "16"
        << "centred" << false;
    QTest::newRow("anchor near the top")
        << QSize(600, 300) << two << QPointF(100, 3) << 2 << "" << 224 << "right"
        << "top" << false;
    // The anchor's Y of 299.5 is rounded to 300. Centred on it, half of the card would hang below
    // the owner, so its lower edge is held 16 pixels above the bottom.
    QTest::newRow("anchor near the bottom")
        << QSize(600, 300) << two << QPointF(100, 299.5) << 2 << "" << 224 << "right"
        << "bottom" << false;
    QTest::newRow("long name beside a long value stacks")
        << QSize(200, 400) << QStringList { "A rather long name of a series=1,234,567.89 thousand" }
        << QPointF(100, 200) << 1 << "" << 168 << "16"
        << "centred" << true;
    QTest::newRow("never wider than 360")
        << QSize(1200, 400) << QStringList { QString(60, QLatin1Char('n')) + "=1" } << QPointF(100, 200) << 1
        << "" << 360 << "right"
        << "centred" << false;
}

// Presents rows on a bare widget that stands in for a chart, so that size and anchor can be chosen
// freely. Then it checks the card's size, the number of rows shown, their places inside the card
// and the card's place in the owner.
void ChartInteractionTest::readoutLayout()
{
    QFETCH(QSize, owner);
    QFETCH(QStringList, rows);
    QFETCH(QPointF, anchor);
    QFETCH(int, placed);
    QFETCH(QString, more);
    QFETCH(int, cardWidth);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(bool, stacked);

    QWidget window;
    window.resize(owner + QSize(60, 60));
    auto *host = new QWidget(&window);
    host->setGeometry(QRect(QPoint(30, 30), owner));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QList<ReadoutRow> entries;
    for (const QString &row : rows) {
        const QStringList parts = row.split(QLatin1Char('='));
        // The first entry is the current one, because the list is still empty when its row is
        // built.
        entries.append({ parts.at(0), parts.at(1), QColor(Qt::red), entries.isEmpty() });
    }
    // Declared after the window and so destroyed before it; the card has then left its parent by
    // the time the window deletes its children.
    ChartReadout readout(host);
    readout.present(QStringLiteral("Title"), entries, anchor);
    QCoreApplication::processEvents();
    QVERIFY(readout.isOpen());

    // Size of the visible card, without the 16 pixels around it on either side: a widget 256
    // pixels wide holds a card of 224.
    const int width = readout.width() - 32;
    const int bottom = readout.height() - 32;
    QCOMPARE(width, cardWidth);
    int visible = 0;
    // Counts visible names and not slots, as the list may hold slots that are not shown.
    for (const ChartReadout::Row &row : readout.rows())
        visible += row.name->isVisible() ? 1 : 0;
    QCOMPARE(visible, placed);
    QCOMPARE(readout.moreLabel()->isVisible(), !more.isEmpty());
    if (!more.isEmpty())
        QCOMPARE(readout.moreLabel()->text(), more);
    // Everything stays inside the card.
    for (const QWidget *child : readout.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // In the widget's coordinates the card begins at X 16 and ends at 16 + width. With 16
        // pixels of padding inside, children may take up X 32 up to width: 32 to 224 for a card of
        // 224.
        if (child->isVisible())
            QVERIFY(QRect(32, 28, width - 32, bottom).contains(child->geometry()));
    }

    const ChartReadout::Row &first = readout.rows().constFirst();
    if (stacked) {
        // Stacked, the value stands on a line of its own under the name, 16 pixels in from the
        // padding's edge at 32.
        QCOMPARE(first.value->x(), 48);
        QVERIFY(first.value->y() > first.name->geometry().bottom());
    } else {
        QCOMPARE(first.value->geometry().right() + 1, width);
        QCOMPARE(first.value->y(), first.name->y());
        QVERIFY(first.value->alignment().testFlag(Qt::AlignRight));
    }

    const QPoint card = host->mapFrom(&window, readout.mapTo(&window, QPoint(16, 16)));
    // The card is placed from whole pixels, so the expectation rounds the anchor in the same way
    // before it works out the distances.
    const int ax = int(std::round(anchor.x()));
    const int ay = int(std::round(anchor.y()));
    if (x == QLatin1String("right"))
        QCOMPARE(card.x(), ax + 16);
    else if (x == QLatin1String("left"))
        QCOMPARE(card.x(), ax - width - 16);
    else
        QCOMPARE(card.x(), 16);
    // The middle of the card is level with the anchor unless that would bring its top closer than
    // 16 pixels to the owner's top edge.
    if (y == QLatin1String("centred"))
        QCOMPARE(card.y(), std::max(16, ay - bottom / 2));
    else if (y == QLatin1String("top"))
        QCOMPARE(card.y(), 16);
    else
        QCOMPARE(card.y(), owner.height() - bottom - 16);
}

void ChartInteractionTest::readoutMirrorsRightToLeft_data()
{
    QTest::addColumn<bool>("application"); // the application right to left, else only the chart
    QTest::addColumn<QPointF>("anchor"); // left to right; mirrored for the right-to-left card
    QTest::addColumn<bool>("avoid"); // an area just past the anchor to keep clear

    for (const bool application : { false, true }) {
        const char *setting = application ? "application" : "chart";
        QTest::addRow("%s, beside the anchor", setting) << application << QPointF(100, 150) << false;
        // At 560 the card would start at 576, and hardly anything is left of the 600 pixels, so it
        // has to open on the other side; the mirrored case does so at the opposite edge.
        QTest::addRow("%s, flipped at the trailing edge", setting)
            << application << QPointF(560, 150) << false;
        QTest::addRow("%s, off an area", setting) << application << QPointF(200, 150) << true;
    }
}

// Right to left the card is the mirror of itself left to right: swatches lead and values trail, and it
// opens on the anchor's leading side, in a right-to-left application as beside a right-to-left chart.
void ChartInteractionTest::readoutMirrorsRightToLeft()
{
    QFETCH(bool, application);
    QFETCH(QPointF, anchor);
    QFETCH(bool, avoid);
    const QSize owner(600, 300);

    struct Shot
    {
        QRect card; ///< in the owner's pixels
        int width = 0;
        QList<QRect> parts; ///< the shown labels, in the card widget's pixels
        QList<Qt::Alignment> alignments;
    };
    // Builds the same card once for the given direction and notes its geometry. The result goes
    // out through a reference because QVERIFY returns without a value, which only a function
    // returning void allows.
    const auto shoot = [&](bool rightToLeft, Shot &shot) {
        // The application's direction is global, so it is kept here and put back at the end of the
        // lambda for the run that follows.
        const Qt::LayoutDirection saved = QGuiApplication::layoutDirection();
        if (rightToLeft && application)
            QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        QWidget window;
        window.resize(owner + QSize(60, 60));
        auto *host = new QWidget(&window);
        host->setGeometry(QRect(QPoint(30, 30), owner));
        // Here only the host is right to left while the application is not, so the card has to
        // take its direction from the chart beside which it opens.
        if (rightToLeft && !application)
            host->setLayoutDirection(Qt::RightToLeft);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto place = [&](const QRect &rect) {
            // QRect::right() is the last pixel inside, hence the extra 1: in an owner 600 wide, an
            // area from 208 with a width of 240 has right() 447 and is mirrored to 600 - 447 - 1 =
            // 152.
            return rightToLeft
                ? QRect(owner.width() - rect.right() - 1, rect.y(), rect.width(), rect.height())
                : rect;
        };
        QList<QRegion> areas;
        // The area starts 8 pixels past the anchor, takes up the full height and is 240 wide. For
        // the anchor at 200 it covers 208 to 447, where the card would otherwise open at 216, and
        // no move up or down gets round it.
        if (avoid)
            areas.append(QRegion(place(QRect(int(anchor.x()) + 8, 0, 240, owner.height()))));
        // The anchor is a coordinate and not a pixel with a width, so it is mirrored without the
        // extra 1: 200 becomes 400.
        const QPointF at = rightToLeft ? QPointF(owner.width() - anchor.x(), anchor.y()) : anchor;

        ChartReadout readout(host);
        readout.present(QStringLiteral("Mar"),
            { { QStringLiteral("North"), QStringLiteral("1,234"), Qt::red, true },
                { QStringLiteral("South"), QStringLiteral("56"), Qt::blue, false } },
            at, areas);
        QCoreApplication::processEvents();
        QVERIFY(readout.isOpen());
        QCOMPARE(readout.layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        shot.width = readout.width();
        shot.card = QRect(
            host->mapFrom(&window, readout.mapTo(&window, QPoint(16, 16))), readout.size() - QSize(32, 32));
        // Both runs create their labels in the same order, so the part at index i is the same
        // label in both lists and can be compared directly.
        for (const Label *label : readout.findChildren<Label *>(Qt::FindDirectChildrenOnly)) {
            if (!label->isVisible())
                continue;
            shot.parts.append(label->geometry());
            // Turns an alignment that depends on the direction into the side where the text is
            // actually seen, so that the two runs can be compared by sight and not by flags.
            shot.alignments.append(QStyle::visualAlignment(label->layoutDirection(), label->alignment()));
        }
        QGuiApplication::setLayoutDirection(saved);
    };

    Shot ltr;
    shoot(false, ltr);
    Shot rtl;
    shoot(true, rtl);
    // A failure inside the lambda ended just the lambda. The shots may then be incomplete, and
    // comparing them would add misleading failures.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(rtl.width, ltr.width);
    QCOMPARE(rtl.card,
        QRect(owner.width() - ltr.card.right() - 1, ltr.card.y(), ltr.card.width(), ltr.card.height()));
    QCOMPARE(rtl.parts.size(), ltr.parts.size());
    for (qsizetype i = 0; i < ltr.parts.size(); ++i) {
        const QRect &l = ltr.parts.at(i);
        // Labels are measured in the card widget's own pixels, so they are mirrored about its
        // width, not the owner's.
        QCOMPARE(rtl.parts.at(i), QRect(ltr.width - l.right() - 1, l.y(), l.width(), l.height()));
        // A text that leads left to right leads right to left too: it stands at the other side.
        constexpr Qt::Alignment sides = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter;
        const Qt::Alignment horizontal = ltr.alignments.at(i) & sides;
        // Left and right change places and centred text stays as it is. Vertical flags were masked
        // out above, as mirroring does not affect them.
        const Qt::Alignment mirrored = horizontal == Qt::AlignLeft ? Qt::AlignRight
            : horizontal == Qt::AlignRight                         ? Qt::AlignLeft
                                                                   : horizontal;
        QCOMPARE(rtl.alignments.at(i) & sides, mirrored);
    }
}

// Presents three times on one card to show that labels and swatches are kept where possible: the
// slot list does not shrink, and a swatch is drawn anew when its colour changes.
void ChartInteractionTest::readoutRowsAreReused()
{
    QWidget window;
    window.resize(700, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChartReadout readout(&window);
    const QList<ReadoutRow> three { { "A", "1", Qt::red, true }, { "B", "2", Qt::green, false },
        { "C", "3", Qt::blue, false } };
    readout.present(QStringLiteral("One"), three, QPointF(100, 100));
    const QList<ChartReadout::Row> before = readout.rows();
    QCOMPARE(before.size(), 3);
    // A pixmap's cache key changes when it is replaced or painted on, so an equal key later proves
    // that the swatch was not drawn again.
    const qint64 swatch = before.at(1).swatch->pixmap().cacheKey();
    QCOMPARE(before.at(1).swatch->pixmap().size(), QSize(8, 8) * readout.devicePixelRatioF());

    // Moving between points of the same series: same labels, same pixmaps.
    readout.present(QStringLiteral("Two"), three, QPointF(120, 100));
    QCOMPARE(readout.rows().at(1).name, before.at(1).name);
    QCOMPARE(readout.rows().at(1).swatch->pixmap().cacheKey(), swatch);

    // Fewer rows hide the spare slots; a new colour draws a new swatch.
    readout.present(QStringLiteral("Three"), { { "A", "1", Qt::red, true }, { "B", "2", Qt::yellow, false } },
        QPointF(120, 100));
    // The third slot stays in the list with its labels hidden, ready for a longer list, so the
    // number of slots says nothing about the number of rows shown.
    QCOMPARE(readout.rows().size(), 3);
    QVERIFY(!readout.rows().at(2).name->isVisible());
    QVERIFY(!readout.rows().at(2).swatch->isVisible());
    QVERIFY(readout.rows().at(1).swatch->pixmap().cacheKey() != swatch);
    QCOMPARE(readout.rows().at(1).color, QColor(Qt::yellow));
    // Pixel (4, 4) lies well inside the 8 x 8 swatch, away from edges that may be blended with the
    // background.
    QCOMPARE(readout.rows().at(1).swatch->pixmap().toImage().pixelColor(4, 4), QColor(Qt::yellow));
}

void ChartInteractionTest::readoutWithoutOwnerOrRowsCloses()
{
    QWidget window;
    window.resize(700, 500);
    auto *owner = new QWidget(&window);
    owner->setGeometry(0, 0, 600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // On the heap and watched, because deleting the owner below may or may not delete the card
    // with it.
    auto *readout = new ChartReadout(owner);
    QPointer<ChartReadout> alive(readout);
    readout->present(QStringLiteral("Title"), { { "A", "1", Qt::red, true } }, QPointF(10, 10));
    QVERIFY(readout->isOpen());
    // An open card given an empty list has nothing to show and closes; it does not stay open with
    // its title alone.
    readout->present(QStringLiteral("Title"), {}, QPointF(10, 10));
    QVERIFY(!readout->isOpen());

    readout->present(QStringLiteral("Title"), { { "A", "1", Qt::red, true } }, QPointF(10, 10));
    QVERIFY(readout->isOpen());
    delete owner;
    QCoreApplication::processEvents();
    // Both outcomes are allowed. If the card went with its owner there is nothing left to check;
    // if it survived, it must refuse to open without an owner, and the test has to delete it.
    if (alive) {
        readout->present(QStringLiteral("Title"), { { "A", "1", Qt::red, true } }, QPointF(10, 10));
        QVERIFY(!readout->isOpen());
        delete readout;
    }
}

// ---- accessibility ----------------------------------------------------------------------------------

void ChartInteractionTest::accessibleTexts()
{
    Chart chart(ChartView::Line);
    chart.show();
    // The same interface is asked throughout the test, so its texts have to be worked out from the
    // view at each call and not stored when it was made.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(chart.view);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Chart);
    QVERIFY(accessible->text(QAccessible::Name).isEmpty());
    QCOMPARE(accessible->text(QAccessible::Description),
        QStringLiteral("0 series, 0 data points. Left/Right: point; Up/Down: series; Enter: activate."));

    chart.view->setTitle(QStringLiteral("Sales"));
    chart.add(pointsFrom(QList<double>(10, 1.0)), QStringLiteral("North"));
    chart.add(pointsFrom(QList<double>(5, 2.0)), QStringLiteral("South"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Sales"));
    QCOMPARE(accessible->text(QAccessible::Description),
        QStringLiteral("2 series, 15 data points. Left/Right: point; Up/Down: series; Enter: activate."));
    QVERIFY(accessible->text(QAccessible::Value).isEmpty());
    chart.view->setCurrentPoint(1, 3);
    // South has no labels, so the point is named by its X: row 3 has X 3 and the value 2.
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("South · 3: 2"));
    // Qt's AT-SPI bridge carries no value text for a chart: the current point leads the description.
    QCOMPARE(accessible->text(QAccessible::Description),
        QStringLiteral(
            "South · 3: 2. 2 series, 15 data points. Left/Right: point; Up/Down: series; Enter: activate."));

    // Texts set on the widget take the place of the title and of the summary. The current point
    // still leads the description, and goes away when the point is cleared.
    chart.view->setAccessibleName(QStringLiteral("Quarterly sales"));
    chart.view->setAccessibleDescription(QStringLiteral("By region"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Quarterly sales"));
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("South · 3: 2. By region"));
    chart.view->setCurrentPoint(-1, -1);
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("By region"));

    // Fixed-type charts are charts too.
    Chart pie(ChartView::Pie);
    QCOMPARE(QAccessible::queryAccessibleInterface(pie.view)->role(), QAccessible::Chart);
}

void ChartInteractionTest::pageActionsStepTheCurrentPoint_data()
{
    QTest::addColumn<QString>("setup"); // row counts of the series, "" for none
    QTest::addColumn<QPoint>("before");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QPoint>("after");

    const QPoint none(-1, -1);
    QTest::newRow("next from nothing") << "5,3" << none << true << QPoint(0, 0);
    // Without a current point both directions start at the first row of the first series; previous
    // does not begin at the end.
    QTest::newRow("previous from nothing") << "5,3" << none << false << QPoint(0, 0);
    QTest::newRow("next") << "5,3" << QPoint(1, 0) << true << QPoint(1, 1);
    QTest::newRow("previous") << "5,3" << QPoint(0, 3) << false << QPoint(0, 2);
    QTest::newRow("next on the last row") << "5,3" << QPoint(1, 2) << true << QPoint(1, 2);
    QTest::newRow("previous on row 0") << "5,3" << QPoint(0, 0) << false << QPoint(0, 0);
    QTest::newRow("no series") << "" << none << true << none;
    // The first step aims at row 0 of series 0, which does not exist here, and the action does not
    // look further to the second series.
    QTest::newRow("empty first series") << "0,3" << none << true << none;
}

void ChartInteractionTest::pageActionsStepTheCurrentPoint()
{
    QFETCH(QString, setup);
    QFETCH(QPoint, before);
    QFETCH(bool, next);
    QFETCH(QPoint, after);

    Chart chart(ChartView::Line);
    // Skipping empty parts makes the setup "" give no series at all, while "0,3" gives an empty
    // series followed by one with three rows.
    for (const QString &count : setup.split(QLatin1Char(','), Qt::SkipEmptyParts))
        chart.add(pointsFrom(QList<double>(count.toInt(), 1.0)));
    chart.show();
    chart.view->setCurrentPoint(before.x(), before.y());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(chart.view);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions);
    const QStringList names = actions->actionNames();
    // Only the last two names are compared: the base class may list actions of its own before
    // them, depending on the widget.
    QCOMPARE(names.mid(names.size() - 2),
        QStringList({ QAccessibleActionInterface::nextPageAction(),
            QAccessibleActionInterface::previousPageAction() }));

    // Made after the starting point was set, so that the events heard come from the action alone.
    zuzezuza::test::AccessibilityEventRecorder recorder;
    actions->doAction(next ? QAccessibleActionInterface::nextPageAction()
                           : QAccessibleActionInterface::previousPageAction());
    QCOMPARE(QPoint(chart.view->currentSeries(), chart.view->currentRow()), after);
    // Announced only when the point really moved.
    const QList<QAccessible::Event> heard = after != before
        ? QList<QAccessible::Event> { QAccessible::ValueChanged, QAccessible::DescriptionChanged }
        : QList<QAccessible::Event> {};
    // Both events are expected, value first, because the current point is part of the value and
    // also leads the description.
    QCOMPARE(recorder.eventsFor(chart.view, { QAccessible::ValueChanged, QAccessible::DescriptionChanged }),
        heard);
}

// Keeps an interface and its action part beyond the view's life. While the view is disabled, and
// after it was deleted, they have to answer with nothing and do nothing.
void ChartInteractionTest::staleOrDisabledInterfaceDoesNothing()
{
    auto *view = new ChartView;
    ChartModel model;
    model.setPoints(pointsFrom({ 1, 2, 3 }));
    view->addSeries(&model);
    const OwnInterface accessible(view);
    QVERIFY(accessible.iface);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    // The factory serves chart views only; for another QObject, here a model, it returns null so
    // that Qt can go on to other factories.
    QVERIFY(detail::chartAccessibleFactory({}, &model) == nullptr);

    // Disabled: no page actions, and no action at all works, the base ones included.
    view->setEnabled(false);
    QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::nextPageAction()));
    actions->doAction(QAccessibleActionInterface::nextPageAction());
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    QCOMPARE(view->currentRow(), -1);
    view->setEnabled(true);
    // The names follow the view's state at each call, so enabling it again brings the page actions
    // back through the same interface.
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::previousPageAction()));

    // Title and current point are set so that name and value have content beforehand; the empty
    // texts after the deletion then come from the missing view and not from missing data.
    view->setTitle(QStringLiteral("Gone"));
    view->setCurrentPoint(0, 1);
    delete view;
    QVERIFY(accessible->text(QAccessible::Name).isEmpty());
    QVERIFY(accessible->text(QAccessible::Description).isEmpty());
    QVERIFY(accessible->text(QAccessible::Value).isEmpty());
    QVERIFY(actions->actionNames().isEmpty());
    // The action part belongs to the interface and not to the view, so the pointer is still valid
    // here, and each action has to notice by itself that its view is gone.
    actions->doAction(QAccessibleActionInterface::nextPageAction());
    actions->doAction(QAccessibleActionInterface::setFocusAction());
}

ZUZEZUZA_TEST(ChartInteractionTest);

#include "tst_chartinteraction.moc"
