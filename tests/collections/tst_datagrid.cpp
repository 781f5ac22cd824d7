/*
 * Drives a DataGrid with events and model changes and checks what it reports, signals and paints,
 * in places against a stock QTableView over the same model. A test with a _data() function runs
 * once per row added there, and QFETCH finds the columns by name, so names and types must agree in
 * both. Paint tests let pending work finish, install or empty a GridPaintRecorder, make one change
 * and then look at the gathered region. The grid defers part of its work to the event loop, so the
 * order of processing, clearing and checking matters.
 */
#include "AccessibilityEventRecorder.h"
#include "DataGridTestSupport.h"
#include "TestRunner.h"

#include "scrolling/ScrollBar.h"
#include "windowing/BackdropState.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <map>
#include <tuple>

using namespace datagridtest;
using velora::collections::SelectionMode;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

/// Collects the regions the viewport is asked to repaint.
class GridPaintRecorder : public QObject
{
public:
    explicit GridPaintRecorder(QWidget *target)
    {
        target->installEventFilter(this);
    }
    QRegion region;

protected:
    // A filter sees the paint event before the target does, and returning false lets the target
    // paint as usual. Regions add up over several paints until a caller empties them.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region |= static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// A move with no button held is a plain hover. It is sent directly to the viewport, so the result
// does not depend on where the real pointer is.
void moveMouse(DataGrid *grid, QPoint pos)
{
    QWidget *vp = grid->viewport();
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), vp->mapToGlobal(QPointF(pos)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &event);
}

// visualRect() is in viewport coordinates, so the click goes to the viewport and not to the grid,
// whose origin lies above the column header. The cell has to be scrolled into view.
void clickCell(DataGrid *grid, int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint pos = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, pos);
}

/*
    A data grid beside a stock QTableView of the same geometry over one model, in one window, with what
    the viewport and the column header of each repaint. A change that repaints nothing shows only by
    waiting for a paint: a third widget of the window is repainted after it, in the same pass.
*/
struct RepaintPair
{
    // Declared before the window so that it is destroyed after it, and with it after both views
    // that use the model.
    std::unique_ptr<QStandardItemModel> model = table(1000, 3);
    QWidget window;
    DataGrid *grid = new DataGrid(&window);
    QTableView *stock = new QTableView(&window);
    QWidget *marker = new QWidget(&window);
    // The recorders are initialised from the widgets, so they have to stay declared below them.
    GridPaintRecorder gridCells { grid->viewport() };
    GridPaintRecorder gridHeader { grid->horizontalHeader()->viewport() };
    GridPaintRecorder stockCells { stock->viewport() };
    GridPaintRecorder stockHeader { stock->horizontalHeader()->viewport() };
    GridPaintRecorder markerPaints { marker };

    RepaintPair()
    {
        // From here the stock table loses its frame, scroll bars, grid lines and row header, so
        // that its viewport gets the same size and cell positions as the grid's. Without that the
        // repainted regions could not be compared.
        stock->setFrameStyle(0);
        stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        stock->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        stock->setShowGrid(false);
        stock->verticalHeader()->hide();
        // The section sizes are copied from the grid instead of written as numbers, so the pair
        // stays aligned if the grid's defaults change. This comes before the model is set, so the
        // new sections start at these sizes.
        stock->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
        stock->horizontalHeader()->setDefaultSectionSize(grid->horizontalHeader()->defaultSectionSize());
        stock->horizontalHeader()->setFixedHeight(grid->horizontalHeader()->height());
        grid->setModel(model.get());
        stock->setModel(model.get());
        grid->setGeometry(0, 0, 500, 400);
        stock->setGeometry(500, 0, 500, 400);
        marker->setGeometry(0, 400, 10, 10);
        // Two tables of 500 x 400 side by side fill the width of 1000; the extra 10 pixels below
        // them hold the marker, which overlaps neither.
        window.resize(1000, 410);
    }

    bool shown()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        // Past the deferred work of the first show.
        return settled();
    }

    /// Runs until everything asked to repaint so far has painted, then forgets what it painted.
    bool settled()
    {
        // The regions are emptied after the wait, not before it, since the paints waited for here
        // would otherwise count towards the next change.
        const bool done = painted();
        for (GridPaintRecorder *r : { &gridCells, &gridHeader, &stockCells, &stockHeader, &markerPaints })
            r->region = QRegion();
        return done;
    }

    /// Runs until everything asked to repaint so far has painted.
    bool painted()
    {
        // Posted events go first, so that updates they ask for are already pending when the marker
        // is marked dirty. The marker's region is emptied next, otherwise an earlier paint would
        // end the wait at once. The result is false when the marker has not painted before the
        // wait times out.
        QCoreApplication::sendPostedEvents();
        markerPaints.region = QRegion();
        marker->update();
        return QTest::qWaitFor([this] { return !markerPaints.region.isEmpty(); });
    }
};

/// Counts the roles asked of each cell, as a model in Python answers them: one data() call per role.
class RoleCountingModel : public QAbstractTableModel
{
public:
    // Keyed by row, column and role. It is mutable because data(), which is const, does the
    // counting.
    mutable std::map<std::tuple<int, int, int>, int> asked;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 8;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A key seen for the first time starts at 0, so the count after this line is the number of
        // requests made so far, including those for roles that get no value.
        ++asked[{ index.row(), index.column(), role }];
        if (role == Qt::DisplayRole)
            return QStringLiteral("%1,%2").arg(index.row()).arg(index.column());
        // Row 1 has a fill of its own and row 2 a text colour of its own, so the two can be
        // checked apart; row 0 has neither.
        if (role == Qt::BackgroundRole && index.row() == 1)
            return QColor(Qt::yellow);
        if (role == Qt::ForegroundRole && index.row() == 2)
            return QColor(Qt::darkRed);
        return {};
    }
};

} // namespace

class DataGridTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshGrid()
    {
        DataGrid grid;
        QCOMPARE(grid.objectName(), QStringLiteral("ZuzezuZaDataGrid"));
        QHeaderView *columns = grid.horizontalHeader();
        QHeaderView *rows = grid.verticalHeader();
        QCOMPARE(columns->height(), 36);
        QCOMPARE(columns->defaultSectionSize(), 120);
        QCOMPARE(columns->minimumSectionSize(), 56);
        QVERIFY(columns->sectionsMovable());
        QVERIFY(rows->isHidden());
        QCOMPARE(rows->defaultSectionSize(), 36);
        QCOMPARE(rows->sectionResizeMode(0), QHeaderView::Fixed);
        QVERIFY(!grid.showGrid() && !grid.wordWrap() && !grid.alternatingRowColors());
        QVERIFY(!grid.isCornerButtonEnabled());
        QCOMPARE(grid.frameStyle(), 0);
        QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectItems);
        // DataGrid has a selectionMode() of its own that hides the one of the base class, so Qt's
        // value needs the qualified call. The next check reads the grid's own mode.
        QCOMPARE(grid.QAbstractItemView::selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(grid.selectionMode(), SelectionMode::Single);
        QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
        QCOMPARE(grid.horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
        // Qt's own bars stay off because the Velora bars checked below show the scroll position in
        // their place.
        QCOMPARE(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(grid.isBorderVisible() && grid.isBackgroundVisible() && !grid.isScrollChainingEnabled());
        QVERIFY(grid.placeholderText().isEmpty() && !grid.isShowingPlaceholder());
        QVERIFY(grid.hasMouseTracking() && grid.viewport()->hasMouseTracking());
        QCOMPARE(
            grid.verticalVeloraScrollBar()->objectName(), QStringLiteral("veloraDataGridVerticalScrollBar"));
        QCOMPARE(grid.horizontalVeloraScrollBar()->objectName(),
            QStringLiteral("veloraDataGridHorizontalScrollBar"));

        // The header defaults have to reach the sections a model creates, so the sizes are checked
        // again on a real row and column.
        auto model = table(3, 2);
        grid.setModel(model.get());
        QCOMPARE(grid.rowHeight(0), 36);
        QCOMPARE(grid.columnWidth(0), 120);
        QCOMPARE(columns->sectionResizeMode(0), QHeaderView::Interactive);
    }

    void settersEmitOncePerChange_data()
    {
        // The values differ from the defaults that freshGrid() checks. A value equal to the
        // default would make the first write a change of nothing, and no signal would come.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("placeholderText")
            << QByteArray("placeholderText") << QVariant(QStringLiteral("Nothing"));
        QTest::newRow("borderVisible") << QByteArray("borderVisible") << QVariant(false);
        QTest::newRow("backgroundVisible") << QByteArray("backgroundVisible") << QVariant(false);
        QTest::newRow("scrollChainingEnabled") << QByteArray("scrollChainingEnabled") << QVariant(true);
        QTest::newRow("selectionMode")
            << QByteArray("selectionMode") << QVariant::fromValue(SelectionMode::Extended);
    }

    void settersEmitOncePerChange()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, value);
        DataGrid grid;
        // Going through the meta-object lets one test body serve properties of different types,
        // and also checks that the property is declared with a notify signal.
        const QMetaProperty property = grid.metaObject()->property(grid.metaObject()->indexOfProperty(name));
        QVERIFY(property.isValid() && property.hasNotifySignal());
        QSignalSpy spy(&grid, property.notifySignal());
        const QVariant initial = property.read(&grid);
        QVERIFY(property.write(&grid, value));
        // The second write repeats the value and must stay silent, so the count below is 1 and not
        // 2.
        QVERIFY(property.write(&grid, value));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(property.read(&grid), value);
        // Writing the first value back is a change again and brings the count to 2, which shows
        // that the signal is not sent just once in the grid's life.
        QVERIFY(property.write(&grid, initial));
        QCOMPARE(spy.count(), 2);
    }

    void selectionModeMapsOntoQt_data()
    {
        // Single has no row because a fresh grid already has it; the test body covers it by
        // switching back at the end.
        QTest::addColumn<SelectionMode>("mode");
        QTest::addColumn<QAbstractItemView::SelectionMode>("qtMode");
        QTest::newRow("None") << SelectionMode::None << QAbstractItemView::NoSelection;
        QTest::newRow("Multiple") << SelectionMode::Multiple << QAbstractItemView::MultiSelection;
        QTest::newRow("Extended") << SelectionMode::Extended << QAbstractItemView::ExtendedSelection;
    }

    void selectionModeMapsOntoQt()
    {
        QFETCH(SelectionMode, mode);
        QFETCH(QAbstractItemView::SelectionMode, qtMode);
        DataGrid grid;
        grid.setSelectionMode(mode);
        QCOMPARE(grid.QAbstractItemView::selectionMode(), qtMode);
        // Returning to Single shows that the mapping also works from a mode other than the
        // default.
        grid.setSelectionMode(SelectionMode::Single);
        QCOMPARE(grid.QAbstractItemView::selectionMode(), QAbstractItemView::SingleSelection);
    }

    void selectionModeFollowsTheStockSetter_data()
    {
        QTest::addColumn<QAbstractItemView::SelectionMode>("qtMode");
        QTest::addColumn<SelectionMode>("mode");
        QTest::addColumn<QAbstractItemView::SelectionMode>("applied");
        QTest::newRow("NoSelection") << QAbstractItemView::NoSelection << SelectionMode::None
                                     << QAbstractItemView::NoSelection;
        QTest::newRow("MultiSelection") << QAbstractItemView::MultiSelection << SelectionMode::Multiple
                                        << QAbstractItemView::MultiSelection;
        QTest::newRow("ExtendedSelection") << QAbstractItemView::ExtendedSelection << SelectionMode::Extended
                                           << QAbstractItemView::ExtendedSelection;
        // Contiguous selection has no mode of its own in the grid. It is reported as Extended, and
        // setting Extended afterwards turns Qt's mode into ExtendedSelection, which is why the
        // applied value differs from the one set.
        QTest::newRow("ContiguousSelection")
            << QAbstractItemView::ContiguousSelection << SelectionMode::Extended
            << QAbstractItemView::ExtendedSelection;
    }

    // QAbstractItemView's setter is not virtual: called through the base, the grid's own mode must
    // still report what Qt applies, and setting the grid's mode afterwards must reach Qt.
    void selectionModeFollowsTheStockSetter()
    {
        QFETCH(QAbstractItemView::SelectionMode, qtMode);
        QFETCH(SelectionMode, mode);
        QFETCH(QAbstractItemView::SelectionMode, applied);
        DataGrid grid;
        QSignalSpy changed(&grid, &DataGrid::selectionModeChanged);
        // The cast picks the setter of the base class, as code that holds a plain
        // QAbstractItemView pointer would.
        static_cast<QAbstractItemView &>(grid).setSelectionMode(qtMode);
        QCOMPARE(grid.selectionMode(), mode);
        QCOMPARE(grid.property("selectionMode").value<SelectionMode>(), mode);

        // The grid already reports this mode, yet the call must not return early without telling
        // Qt: in the contiguous case Qt's mode still has to change to extended.
        grid.setSelectionMode(mode);
        QCOMPARE(grid.QAbstractItemView::selectionMode(), applied);
        // The reported mode is the same before and after the setter, so it has nothing to
        // announce. The switch to Single below is the first call that changes it, hence one signal
        // at the end.
        QCOMPARE(changed.count(), 0);
        grid.setSelectionMode(SelectionMode::Single);
        QCOMPARE(grid.QAbstractItemView::selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(grid.selectionMode(), SelectionMode::Single);
        QCOMPARE(changed.count(), 1);
    }

    // As in a QTableView: with sorting on, a click on a column header sorts by that column, and a
    // second click on it reverses the order.
    void headerClickSorts()
    {
        // The names are stored as b, c, a, which is neither ascending nor descending, so a click
        // that sorts nothing cannot pass.
        QStandardItemModel model(3, 2);
        const QStringList names { QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a") };
        for (int r = 0; r < 3; ++r) {
            model.setItem(r, 0, new QStandardItem(QString::number(r)));
            model.setItem(r, 1, new QStandardItem(names.at(r)));
        }
        DataGrid grid;
        grid.setModel(&model);
        grid.setSortingEnabled(true);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView *header = grid.horizontalHeader();
        QVERIFY(header->sectionsClickable());
        // A point 20 pixels into the section keeps clear of its edge, where a press would start a
        // resize instead of a sort.
        const QPoint onSecond(header->sectionViewportPosition(1) + 20, header->height() / 2);
        // Reads the texts anew on each call, since sorting moves the items between rows.
        const auto column = [&model] {
            QStringList texts;
            for (int r = 0; r < model.rowCount(); ++r)
                texts.append(model.item(r, 1)->text());
            return texts;
        };

        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onSecond);
        QCOMPARE(header->sortIndicatorSection(), 1);
        // The direction of the first click is taken from the header and not prescribed. The test
        // asks that the rows agree with the indicator, and that the second click turns both round.
        const Qt::SortOrder first = header->sortIndicatorOrder();
        QStringList expected { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
        if (first == Qt::DescendingOrder)
            std::reverse(expected.begin(), expected.end());
        QCOMPARE(column(), expected);

        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onSecond);
        QVERIFY(header->sortIndicatorOrder() != first);
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(column(), expected);
    }

    // Clicks in every mode and behaviour: what ends up selected. Ctrl+click is the second click in
    // each case, so the modes that keep earlier selections show it.
    void selectionByModeAndBehaviour_data()
    {
        // The clicks go to row 1, column 1 and then to row 3, column 2 of a model with 5 rows and
        // 3 columns. A selected row counts as 3 cells, so two kept rows give 6. Whole rows are
        // listed apart, which is why the cases that select single items expect an empty list
        // there.
        QTest::addColumn<SelectionMode>("mode");
        QTest::addColumn<QAbstractItemView::SelectionBehavior>("behaviour");
        QTest::addColumn<Qt::KeyboardModifiers>("secondModifiers");
        QTest::addColumn<int>("selectedCells");
        QTest::addColumn<QList<int>>("selectedRows");

        const auto items = QAbstractItemView::SelectItems;
        const auto rows = QAbstractItemView::SelectRows;
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        QTest::newRow("none, items") << SelectionMode::None << items << ctrl << 0 << QList<int> {};
        QTest::newRow("none, rows") << SelectionMode::None << rows << ctrl << 0 << QList<int> {};
        QTest::newRow("single, items") << SelectionMode::Single << items << ctrl << 1 << QList<int> {};
        QTest::newRow("single, rows") << SelectionMode::Single << rows << ctrl << 3 << QList<int> { 3 };
        // In this mode a plain click toggles its cell and leaves the others alone, so the second
        // click needs no Ctrl to keep the first.
        QTest::newRow("multiple, items") << SelectionMode::Multiple << items << none << 2 << QList<int> {};
        QTest::newRow("multiple, rows")
            << SelectionMode::Multiple << rows << none << 6 << QList<int> { 1, 3 };
        QTest::newRow("extended, items") << SelectionMode::Extended << items << ctrl << 2 << QList<int> {};
        QTest::newRow("extended, rows")
            << SelectionMode::Extended << rows << ctrl << 6 << QList<int> { 1, 3 };
        // Without Ctrl the second click replaces the first selection: row 3 with its 3 cells is
        // left.
        QTest::newRow("extended, rows, plain click")
            << SelectionMode::Extended << rows << none << 3 << QList<int> { 3 };
    }

    void selectionByModeAndBehaviour()
    {
        QFETCH(SelectionMode, mode);
        QFETCH(QAbstractItemView::SelectionBehavior, behaviour);
        QFETCH(Qt::KeyboardModifiers, secondModifiers);
        QFETCH(int, selectedCells);
        QFETCH(QList<int>, selectedRows);

        auto model = table(5, 3);
        DataGrid grid;
        // Wide enough for three columns of 120 and high enough for the header and five rows of 36,
        // so both clicked cells are in view without scrolling.
        grid.resize(420, 300);
        grid.setModel(model.get());
        grid.setSelectionMode(mode);
        grid.setSelectionBehavior(behaviour);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        clickCell(&grid, 1, 1);
        clickCell(&grid, 3, 2, secondModifiers);

        QCOMPARE(grid.selectionModel()->selectedIndexes().size(), selectedCells);
        QList<int> rows;
        // selectedRows() returns a row when the whole of it is selected, so single cells add
        // nothing here.
        for (const QModelIndex &index : grid.selectionModel()->selectedRows())
            rows.append(index.row());
        // The selection model gives no promise about the order of its rows, so they are sorted
        // before the comparison.
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, selectedRows);
    }

    void placeholderShowing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("rootOnEmptyChild");
        QTest::addColumn<bool>("showing");
        const QString text = QStringLiteral("No records");
        // A row count of -1 stands for no model at all, which differs from a model with 0 rows.
        QTest::newRow("no model") << text << -1 << -1 << false << true;
        QTest::newRow("no text") << QString() << -1 << -1 << false << false;
        QTest::newRow("rows but no columns") << text << 4 << 0 << false << true;
        QTest::newRow("columns but no rows") << text << 0 << 3 << false << true;
        QTest::newRow("one cell") << text << 1 << 1 << false << false;
        // The root index does not count: the model's own top level decides.
        QTest::newRow("root on an empty child") << text << 2 << 2 << true << false;
    }

    void placeholderShowing()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(bool, rootOnEmptyChild);
        QFETCH(bool, showing);
        DataGrid grid;
        grid.setPlaceholderText(text);
        std::unique_ptr<QStandardItemModel> model;
        // The model is created outside the grid and kept by the test until the end, since the grid
        // does not delete a model it is given.
        if (rows >= 0) {
            model = std::make_unique<QStandardItemModel>(rows, columns);
            grid.setModel(model.get());
        }
        if (rootOnEmptyChild) {
            // The item has no children, so with it as root the grid has no cells to show, while
            // the top level still has 2 x 2. The column must be combined with at least one row and
            // one column, as the index would otherwise be invalid.
            model->setItem(0, 0, new QStandardItem(QStringLiteral("parent")));
            grid.setRootIndex(model->index(0, 0));
        }
        QCOMPARE(grid.isShowingPlaceholder(), showing);
    }

    // The text is wrapped and centred 32 px inside the viewport, in the tertiary text colour.
    void placeholderPainting()
    {
        DataGrid grid;
        grid.resize(260, 240);
        grid.setBorderVisible(false);
        grid.setPlaceholderText(QStringLiteral("Nothing to show here yet, add a record to begin"));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The text colour is laid over the grid's background first, because the grabbed image
        // holds the blended result and not the theme colour itself.
        const QColor tertiary = over(grid.themeColors().textTertiary, grid.themeColors().bgLayer);
        const QImage image = grabImage(grid.viewport());
        // The viewport is 260 wide, so an inset of 32 on both sides leaves 196 for the text. The
        // sentence has to be too long for that, or the check for more than one line would fail.
        const QRect vp = grid.viewport()->rect();
        const QRect text = boundsOf(image, vp, tertiary, 40);
        QVERIFY(!text.isEmpty());
        QVERIFY2(vp.adjusted(32, 32, -32, -32).contains(text),
            qPrintable(QStringLiteral("text at %1,%2 %3x%4")
                           .arg(text.x())
                           .arg(text.y())
                           .arg(text.width())
                           .arg(text.height())));
        // More than one line: the text wraps instead of running out of the inset.
        QVERIFY(text.height() > QFontMetrics(grid.themeFont(Typography::FontRole::Body).toQFont()).height());
        // Three pixels of slack are allowed, since the bounds come from the painted glyphs and
        // these do not fill their line boxes evenly.
        QVERIFY(std::abs(text.center().x() - vp.center().x()) <= 3);
        QVERIFY(std::abs(text.center().y() - vp.center().y()) <= 3);

        auto model = table(1, 1);
        // One cell is enough to end the placeholder, so no pixel of its colour may be left inside
        // the inset.
        grid.setModel(model.get());
        QCOMPARE(countNear(grabImage(grid.viewport()), vp.adjusted(32, 32, -32, -32), tertiary, 10), 0);
    }

    void automaticDescription_data()
    {
        // Both cases run through the same steps. An empty application description lets the grid
        // describe itself by its placeholder; a set one must survive unchanged and cause no event.
        QTest::addColumn<QString>("applicationDescription");
        QTest::newRow("no description of the application") << QString();
        QTest::newRow("description set by the application") << QStringLiteral("Customer records");
    }

    void automaticDescription()
    {
        QFETCH(QString, applicationDescription);
        AccessibilityEventRecorder recorder;
        DataGrid grid;
        grid.setAccessibleDescription(applicationDescription);
        const bool automatic = applicationDescription.isEmpty();
        const QString text = QStringLiteral("No records");
        const auto descriptionEvents
            = [&] { return recorder.eventsFor(&grid, { QAccessible::DescriptionChanged }).size(); };
        // Setting the description above can raise an event of its own, so the recorder is emptied
        // before the counting starts.
        recorder.clear();

        // The grid has no model yet, so the placeholder shows as soon as it has a text and becomes
        // the description: the first event.
        grid.setPlaceholderText(text);
        QCOMPARE(grid.accessibleDescription(), automatic ? text : applicationDescription);
        QCOMPARE(descriptionEvents(), automatic ? 1 : 0);

        QStandardItemModel model;
        // An empty model in place of none leaves the placeholder showing the same text, so no
        // second event may follow.
        grid.setModel(&model);
        QCOMPARE(descriptionEvents(), automatic ? 1 : 0);
        // The first row hides the placeholder, and the automatic description is withdrawn with it:
        // the second event.
        model.appendRow(new QStandardItem(QStringLiteral("first")));
        QCOMPARE(grid.accessibleDescription(), automatic ? QString() : applicationDescription);
        QCOMPARE(descriptionEvents(), automatic ? 2 : 0);

        // A change of text while no placeholder shows changes nothing.
        grid.setPlaceholderText(QStringLiteral("Empty"));
        // Replacing the item changes data but not the number of rows, so whether the placeholder
        // shows does not change.
        model.setItem(0, 0, new QStandardItem(QStringLiteral("edited")));
        QCOMPARE(descriptionEvents(), automatic ? 2 : 0);

        // The grid is empty again and takes the text that was set while the placeholder was
        // hidden, Empty and not No records: the third event.
        model.removeRow(0);
        QCOMPARE(grid.accessibleDescription(), automatic ? QStringLiteral("Empty") : applicationDescription);
        QCOMPARE(descriptionEvents(), automatic ? 3 : 0);
    }

    // Once the application sets its own description while an automatic one shows, that one stays.
    void applicationDescriptionReplacesAutomaticOne()
    {
        // The placeholder text comes first, so the grid already describes itself when the
        // application sets a description. From then on neither a new text nor a model may touch
        // Orders.
        DataGrid grid;
        grid.setPlaceholderText(QStringLiteral("No records"));
        grid.setAccessibleDescription(QStringLiteral("Orders"));
        grid.setPlaceholderText(QStringLiteral("Still nothing"));
        auto model = table(1, 1);
        grid.setModel(model.get());
        QCOMPARE(grid.accessibleDescription(), QStringLiteral("Orders"));
        // Cleared by the application: the grid takes the description over again.
        grid.setAccessibleDescription(QString());
        // The model had a cell, so the cleared description had nothing to take over until the
        // model goes. The text that then appears is the latest one, set while the application's
        // description was in force.
        grid.setModel(nullptr);
        QCOMPARE(grid.accessibleDescription(), QStringLiteral("Still nothing"));
    }

    void modelResetNotice_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("notices");
        // The notice is sent once for a burst of changes: two replacements in a row give 1.
        // Putting the first model back still counts as a replacement, while setting the model the
        // grid already has does not.
        QTest::newRow("visible grid") << QStringLiteral("visible") << 1;
        QTest::newRow("hidden grid") << QStringLiteral("hidden") << 0;
        QTest::newRow("replaced twice before the notice") << QStringLiteral("twice") << 1;
        QTest::newRow("replaced and put back") << QStringLiteral("back") << 1;
        QTest::newRow("grid deleted before the notice") << QStringLiteral("gridDeleted") << 0;
        QTest::newRow("same model again") << QStringLiteral("same") << 0;
    }

    // The grid's own deferred notice, counted after the call returns (Qt's own events come earlier).
    void modelResetNotice()
    {
        QFETCH(QString, scenario);
        QFETCH(int, notices);
        AccessibilityEventRecorder recorder;
        auto first = table(3, 3);
        auto second = table(4, 2);
        auto third = table(2, 2);
        auto grid = std::make_unique<DataGrid>();
        // The guard becomes null when the grid is destroyed, which the last check uses to confirm
        // that the scenario really deleted it.
        QPointer<DataGrid> guard(grid.get());
        grid->setModel(first.get());
        if (scenario != QLatin1String("hidden")) {
            grid->show();
            QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        }
        // The first setModel() and the show leave deferred work behind. It is run here and its
        // events are dropped, so that the counts below belong to the scenario.
        QCoreApplication::processEvents();
        recorder.clear();

        if (scenario == QLatin1String("same")) {
            grid->setModel(first.get());
        } else {
            grid->setModel(second.get());
            if (scenario == QLatin1String("twice"))
                grid->setModel(third.get());
            if (scenario == QLatin1String("back"))
                grid->setModel(first.get());
        }
        // Kept apart because grid.reset() empties the smart pointer, while the recorded events are
        // still looked up by this address afterwards.
        const QObject *target = grid.get();
        // Events raised within setModel() are counted before the loop turns and subtracted later.
        // What remains is the deferred notice.
        const int immediate = recorder.eventsFor(target, { QAccessible::TableModelChanged }).size();
        // Deleted while the notice is still pending: the deferred call must then drop out without
        // reaching the grid.
        if (scenario == QLatin1String("gridDeleted"))
            grid.reset();
        // Two passes, so that work posted during the first also gets its turn and an unwanted
        // second notice would be counted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(recorder.eventsFor(target, { QAccessible::TableModelChanged }).size() - immediate,
            qsizetype(notices));
        QCOMPARE(guard.isNull(), scenario == QLatin1String("gridDeleted"));
    }

    // A model deleted while shown, and before the notice of its own arrival, leaves a grid that shows
    // its placeholder and describes itself by it.
    void modelDeletedWhileShown()
    {
        AccessibilityEventRecorder recorder;
        DataGrid grid;
        grid.setPlaceholderText(QStringLiteral("Gone"));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        auto model = table(20, 3);
        grid.setModel(model.get());
        // The model has cells, so the placeholder is hidden and the automatic description is
        // empty. This makes its return after the deletion visible.
        QVERIFY(grid.accessibleDescription().isEmpty());
        // The event loop has not run since setModel(), so the notice of this model's arrival is
        // still waiting when the model goes.
        model.reset();
        const auto notices
            = [&] { return recorder.eventsFor(&grid, { QAccessible::TableModelChanged }).size(); };
        // Taken after the deletion, so that events raised by it directly are left out and the
        // deferred notice alone is counted.
        const qsizetype before = notices();
        QCOMPARE(grid.model(), nullptr);
        QVERIFY(grid.isShowingPlaceholder());
        QCOMPARE(grid.accessibleDescription(), QStringLiteral("Gone"));
        // The pending notice runs here, with the model already gone.
        QCoreApplication::processEvents();
        // The grid still paints and scrolls after the loss.
        grid.repaint();
        QVERIFY(!grid.verticalVeloraScrollBar()->isVisible());
        // The notice of a model that is gone when its turn comes reports a reset to no model.
        QCOMPARE(notices() - before, qsizetype(1));
    }

    void modelChangeRepaintsAsTheStockTable_data()
    {
        // The numbers select the case in the switch of the test, with 4 reaching its default
        // branch. The two flags state what the stock table repaints, and the grid has to match it.
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("repaintsCells");
        QTest::addColumn<bool>("repaintsHeader");
        QTest::newRow("cell off screen") << 0 << false << false;
        QTest::newRow("cell on screen") << 1 << true << false;
        QTest::newRow("cells on and off screen") << 2 << true << false;
        // The base view lays its items out again for a header change, which repaints all it shows.
        QTest::newRow("column header") << 3 << true << true;
        QTest::newRow("sort") << 4 << true << true;
    }

    // A model change repaints what QTableView repaints for it: nothing for cells out of view, only the
    // changed cells in view, and what a sort moved; the column header only when its sections changed.
    void modelChangeRepaintsAsTheStockTable()
    {
        QFETCH(int, change);
        QFETCH(bool, repaintsCells);
        QFETCH(bool, repaintsHeader);
        RepaintPair pair;
        // shown() also drops the paints of the first show, so the regions start empty here.
        QVERIFY(pair.shown());
        QStandardItemModel &model = *pair.model;
        switch (change) {
        case 0:
            // The tables are 400 high with rows of 36, so about ten rows are in view and row 900
            // is far below them.
            model.item(900, 1)->setText(QStringLiteral("changed"));
            break;
        case 1:
            model.item(2, 1)->setText(QStringLiteral("changed"));
            break;
        case 2:
            // The signal is emitted by hand to get one range that starts in view and ends outside
            // it. No data changes: a view has to repaint on the signal alone.
            Q_EMIT model.dataChanged(model.index(3, 1), model.index(950, 2));
            break;
        case 3:
            model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Renamed"));
            break;
        default:
            // The ids in column 0 of a large model change places, so the visible rows get other
            // contents, and the sort also touches the header.
            model.sort(0, Qt::DescendingOrder);
            break;
        }
        // A sort lays the items out again on a later turn of the event loop.
        if (repaintsCells)
            QTRY_VERIFY(!pair.stockCells.region.isEmpty());
        // The wait is on the stock table, not on the grid. A grid that fails to repaint is then
        // caught by the comparison below and not by a timeout here.
        if (repaintsHeader)
            QTRY_VERIFY(!pair.stockHeader.region.isEmpty());
        // The first pass paints what is pending, the second what that pass asked for in turn. In
        // the cases that expect nothing, the marker's paint is the sign that a repaint would have
        // happened by now.
        QVERIFY(pair.painted());
        QVERIFY(pair.painted());
        // The stock table is held to the expected flags first. Otherwise two views that both
        // repaint nothing would pass as equal.
        QCOMPARE(!pair.stockCells.region.isEmpty(), repaintsCells);
        QCOMPARE(!pair.stockHeader.region.isEmpty(), repaintsHeader);
        // The regions are in the coordinates of their own viewports, and RepaintPair gives both
        // the same size and section sizes, so they can be compared directly.
        QCOMPARE(pair.gridCells.region, pair.stockCells.region);
        QCOMPARE(pair.gridHeader.region, pair.stockHeader.region);
    }

    // A paint asks the model each role of a cell once, the fill's and the ink's among them; the cells
    // still show the model's background and text colour.
    void paintAsksEachRoleOncePerCell()
    {
        RoleCountingModel model;
        DataGrid grid;
        // Three columns of 120 and eight rows of 36 below the header need 360 x 324, so the whole
        // model is in view and the single paint covers its 24 cells.
        grid.resize(420, 400);
        grid.setModel(&model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Showing the grid has already asked for roles. The counts are dropped so that they cover
        // the one paint made by grab().
        model.asked.clear();
        const QImage image = grid.viewport()->grab().toImage();
        // With an empty map the loop below would check nothing and pass.
        QVERIFY(!model.asked.empty());
        for (const auto &[key, count] : model.asked) {
            const auto [row, column, role] = key;
            QVERIFY2(count == 1,
                qPrintable(QStringLiteral("role %1 of cell %2,%3 asked %4 times")
                               .arg(role)
                               .arg(row)
                               .arg(column)
                               .arg(count)));
        }
        // The loop shows that no role is asked twice; this shows that the fill, the ink and the
        // text are asked at all. Cell 0,0 has no colours of its own, so the question must be put
        // before the answer is known.
        for (const int role : { int(Qt::BackgroundRole), int(Qt::ForegroundRole), int(Qt::DisplayRole) })
            QVERIFY(model.asked.count({ 0, 0, role }));
        const QRect yellowCell = grid.visualRect(model.index(1, 0));
        // Sampled 3 pixels below the top edge of the cell, where the fill shows clear of the text
        // in the middle.
        QVERIFY(near(image.pixelColor(yellowCell.center().x(), yellowCell.top() + 3), QColor(Qt::yellow), 8));
        const QRect redCell = grid.visualRect(model.index(2, 0));
        // The edges of letters blend with the background, so one pixel near the model's colour is
        // enough, within a wide tolerance.
        QVERIFY(countNear(image, redCell, QColor(Qt::darkRed), 40) > 0);
    }

    void hoverRepaintsRowBandsOnly_data()
    {
        // The row under the pointer at the start is painted again when it loses the hover, and the
        // new row when it gains it. Where the pointer goes to no row, the old one is left as the
        // single band.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // -1: the pointer leaves the grid; -2: below the last row
        QTest::addColumn<QList<int>>("bands");
        QTest::newRow("row 2 to row 3") << 2 << 3 << QList<int> { 2, 3 };
        QTest::newRow("row 1 to row 4") << 1 << 4 << QList<int> { 1, 4 };
        QTest::newRow("leaving the grid") << 2 << -1 << QList<int> { 2 };
        QTest::newRow("below the last row") << 4 << -2 << QList<int> { 4 };
    }

    void hoverRepaintsRowBandsOnly()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, bands);
        auto model = table(5, 2);
        DataGrid grid;
        grid.resize(300, 400);
        grid.setModel(model.get());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const auto rowPoint = [&](int row) { return QPoint(20, grid.rowViewportPosition(row) + 10); };
        moveMouse(&grid, rowPoint(from));
        // The paint of the first hover has to be over before the recorder is installed, or it
        // would be counted as part of the move.
        QCoreApplication::processEvents();

        GridPaintRecorder paints(grid.viewport());
        if (to == -1) {
            QEvent leave(QEvent::Leave);
            // The leave goes to the grid itself, while the moves go to its viewport.
            QApplication::sendEvent(&grid, &leave);
        } else {
            // Five rows of 36 end at 180, and the viewport is more than 300 high, so a point 5
            // pixels above its lower edge lies below the last row.
            moveMouse(&grid, to == -2 ? QPoint(20, grid.viewport()->height() - 5) : rowPoint(to));
        }
        QTRY_VERIFY(!paints.region.isEmpty());
        // The bands are one pixel larger at the top and at the bottom. Row 2 starts at 72, so its
        // band begins at 71 and is 38 high.
        QRegion expected;
        for (const int row : bands)
            expected |= QRect(
                0, grid.rowViewportPosition(row) - 1, grid.viewport()->width(), grid.rowHeight(row) + 2);
        // Subtracting the bands leaves what was painted elsewhere, which must be nothing. This
        // alone would accept a paint that is too small, so the next loop checks for coverage.
        QVERIFY2((paints.region - expected).isEmpty(), "repainted outside the hover bands");
        // The point is 2 pixels from the right edge at half the row's height. The two columns end
        // at 240 of 300, so this also shows that the hover band goes on past the last column.
        for (const int row : bands)
            QVERIFY(paints.region.contains(
                QPoint(grid.viewport()->width() - 2, grid.rowViewportPosition(row) + 18)));
    }

    void wheelChaining_data()
    {
        // With chaining on, a wheel event that cannot move the grid any further is left
        // unaccepted, so that a parent can scroll instead. As long as the grid can move, it takes
        // the event in either setting.
        QTest::addColumn<bool>("chaining");
        QTest::addColumn<bool>("atTop");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("moves");
        QTest::newRow("chaining, up at the top") << true << true << 120 << false << false;
        QTest::newRow("chaining, down at the bottom") << true << false << -120 << false << false;
        QTest::newRow("chaining, down from the top") << true << true << -120 << true << true;
        QTest::newRow("chaining, up from the middle") << true << false << 120 << true << true;
        QTest::newRow("no chaining, down from the top") << false << true << -120 << true << true;
    }

    void wheelChaining()
    {
        QFETCH(bool, chaining);
        QFETCH(bool, atTop);
        QFETCH(int, delta);
        QFETCH(bool, accepted);
        QFETCH(bool, moves);
        auto model = table(100, 3);
        DataGrid grid;
        grid.resize(400, 300);
        grid.setModel(model.get());
        grid.setScrollChainingEnabled(chaining);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Qt's own bar is hidden but still holds the range and the position, so it is read through
        // the base class.
        QScrollBar *native = grid.QAbstractScrollArea::verticalScrollBar();
        // Without a range to scroll, the cases that expect movement would fail and the others
        // would prove nothing.
        QVERIFY(native->maximum() > 0);
        // Away from the top, the direction picks the start: up (120) begins in the middle with
        // room to move, down (-120) begins at the bottom with none.
        if (!atTop)
            native->setValue(delta > 0 ? native->maximum() / 2 : native->maximum());
        const int before = native->value();
        const QPointF pos(50, 50);
        // The pixel delta is left empty and the angle delta is 120, one notch of an ordinary mouse
        // wheel.
        QWheelEvent event(pos, grid.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event starts out accepted, so a refusal is visible: the grid has to call ignore()
        // itself.
        event.setAccepted(true);
        QApplication::sendEvent(grid.viewport(), &event);
        QCOMPARE(event.isAccepted(), accepted);
        QCOMPARE(native->value() != before, moves);
        // Checked in the cases without movement too: the visible bar must agree with Qt's hidden
        // one at once.
        QCOMPARE(grid.verticalVeloraScrollBar()->value(), native->value());
    }

    void f2Editing_data()
    {
        // A fresh grid has no edit triggers, so the second case shows that F2 opens no editor
        // until the application asks for it.
        QTest::addColumn<bool>("trigger");
        QTest::addColumn<bool>("editing");
        QTest::newRow("with the key trigger") << true << true;
        QTest::newRow("without triggers") << false << false;
    }

    void f2Editing()
    {
        QFETCH(bool, trigger);
        QFETCH(bool, editing);
        auto model = table(3, 3);
        DataGrid grid;
        grid.resize(400, 300);
        grid.setModel(model.get());
        if (trigger)
            grid.setEditTriggers(QAbstractItemView::EditKeyPressed);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(model->index(1, 1));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        // The event starts out ignored, so finding it accepted later means that the grid took the
        // key.
        press.setAccepted(false);
        QApplication::sendEvent(&grid, &press);
        // The default delegate edits text in a QLineEdit that is a child of the viewport, so
        // finding one there means that an editor is open.
        QCOMPARE(grid.viewport()->findChild<QLineEdit *>() != nullptr, editing);
        // The key must not move the current cell, whether or not it starts editing.
        QCOMPARE(grid.currentIndex(), model->index(1, 1));
        if (editing)
            QVERIFY(press.isAccepted());
    }

    void backgroundOffMakesPalettesTransparent()
    {
        DataGrid grid;
        const QColor layer = grid.themeColors().bgLayer;
        // Checked with the background on first, so that the transparency below is known to come
        // from the setter.
        QCOMPARE(grid.viewport()->palette().color(QPalette::Base), layer);
        grid.setBackgroundVisible(false);
        // The grid, its viewport and its column header have palettes of their own. One left opaque
        // would still cover what lies behind the grid.
        for (QWidget *w : { static_cast<QWidget *>(&grid), grid.viewport(),
                 static_cast<QWidget *>(grid.horizontalHeader()) }) {
            for (const QPalette::ColorRole role :
                { QPalette::Base, QPalette::AlternateBase, QPalette::Window })
                QCOMPARE(w->palette().color(role).alpha(), 0);
        }
        // The header's button colour is the exception and keeps its theme value when the
        // background is off.
        QCOMPARE(grid.horizontalHeader()->palette().color(QPalette::Button), grid.themeColors().bgLayerAlt);
    }

    // A theme switch re-applies palettes and fonts: cells in Body, headers in Caption at weight 600.
    void themeSwitchReappliesPaletteAndFonts()
    {
        // Created before the switch, so its palettes and fonts were set for the earlier theme and
        // must be applied again.
        DataGrid grid;
        velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
        // The theme is shared by the whole process. The guard also runs when a failed check
        // returns early, so later tests do not start in the dark theme.
        const auto restore
            = qScopeGuard([] { velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light); });
        // Read after the switch, so these are the dark values the palettes should now hold.
        const velora::VeloraElement::Colors dark = grid.themeColors();
        QCOMPARE(grid.viewport()->palette().color(QPalette::Base), dark.bgLayer);
        QCOMPARE(grid.palette().color(QPalette::Text), dark.textPrimary);
        QCOMPARE(grid.palette().color(QPalette::Disabled, QPalette::Text), dark.textDisabled);
        QCOMPARE(grid.palette().color(QPalette::Highlight), dark.subtleSecondary);
        QCOMPARE(grid.horizontalHeader()->palette().color(QPalette::ButtonText), dark.textSecondary);
        const velora::VeloraElement::FontStyle body = grid.themeFont(Typography::FontRole::Body);
        const velora::VeloraElement::FontStyle caption = grid.themeFont(Typography::FontRole::Caption);
        QCOMPARE(grid.font().pixelSize(), body.pixelSize);
        QCOMPARE(grid.font().family(), body.family);
        QCOMPARE(grid.horizontalHeader()->font().pixelSize(), caption.pixelSize);
        QCOMPARE(grid.horizontalHeader()->font().weight(), QFont::DemiBold);
        QCOMPARE(grid.verticalHeader()->font().weight(), QFont::DemiBold);
    }

    void transparentClear_data()
    {
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<bool>("composited");
        QTest::addColumn<int>("preserveOn"); // 0 nowhere, 1 the grid, 2 its viewport
        QTest::addColumn<bool>("cleared");
        // The viewport is cleared when the window is translucent, the backdrop is composited and
        // no preserve property is set. The other rows change one of these conditions at a time.
        QTest::newRow("composited translucent window") << true << true << 0 << true;
        QTest::newRow("preserved on the grid") << true << true << 1 << false;
        QTest::newRow("preserved on the viewport") << true << true << 2 << false;
        QTest::newRow("opaque backdrop") << true << false << 0 << false;
        QTest::newRow("window not translucent") << false << true << 0 << false;
    }

    void transparentClear()
    {
        QFETCH(bool, translucent);
        QFETCH(bool, composited);
        QFETCH(int, preserveOn);
        QFETCH(bool, cleared);
        QWidget window;
        window.setAttribute(Qt::WA_TranslucentBackground, translucent);
        velora::windowing::BackdropState state;
        state.surfaceMode = composited ? velora::windowing::BackdropSurfaceMode::CompositedTransparent
                                       : velora::windowing::BackdropSurfaceMode::SolidOpaque;
        // Published on the window and not on the grid, so the grid has to find the state through
        // the window it sits in.
        velora::windowing::publishWindowBackdropState(&window, state);
        auto *grid = new DataGrid(&window);
        window.resize(200, 160);
        grid->resize(200, 160);
        // A grid with its own background would fill the viewport, and neither clearing nor leaving
        // it alone could be seen. The frame is switched off as well.
        grid->setBackgroundVisible(false);
        grid->setBorderVisible(false);
        if (preserveOn == 1)
            grid->setProperty("veloraPreserveParentSurface", true);
        if (preserveOn == 2)
            grid->viewport()->setProperty("veloraPreserveParentSurface", true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage image(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        // Red marks pixels that nobody touched, and the format has an alpha channel so that
        // cleared pixels can be told from painted ones.
        image.fill(Qt::red);
        // The flags leave out DrawWindowBackground, so Qt does not fill the image from the palette
        // first and what changes comes from the paint code.
        grid->viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        // Alpha 0 in the middle means that the red was wiped out, not painted over.
        QCOMPARE(middle.alpha() == 0, cleared);
        if (!cleared)
            QCOMPARE(middle, QColor(Qt::red));
    }

    // The frame covers header and cells and stays between them and the overlay bars.
    void frameAndBarsStacking()
    {
        // Twelve columns of 120 make 1440 and a hundred rows of 36 make 3600, both larger than the
        // grid, so both bars are needed.
        auto model = table(100, 12);
        DataGrid grid;
        grid.resize(400, 300);
        grid.setModel(model.get());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTRY_VERIFY(
            grid.verticalVeloraScrollBar()->isVisible() && grid.horizontalVeloraScrollBar()->isVisible());
        QWidget *frame = nullptr;
        // The frame is found by its traits, a child that lets the mouse through and covers the
        // whole grid. Setting either trait differently in the grid would make the search come back
        // empty.
        for (QObject *child : grid.children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (w && w->testAttribute(Qt::WA_TransparentForMouseEvents) && w->geometry() == grid.rect())
                frame = w;
        }
        QVERIFY(frame && frame->isVisible());
        QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
        // Sibling widgets are painted in the order of the child list, so a later position means
        // closer to the viewer.
        const QObjectList order = grid.children();
        const auto at = [&](QObject *o) { return order.indexOf(o); };
        QVERIFY(at(frame) > at(grid.viewport()) && at(frame) > at(grid.horizontalHeader()));
        QVERIFY(at(grid.verticalVeloraScrollBar()) > at(frame));
        QVERIFY(at(grid.horizontalVeloraScrollBar()) > at(frame));
        // The vertical bar starts just below the column header.
        QCOMPARE(grid.verticalVeloraScrollBar()->y(), grid.viewport()->y() + 2);

        // The border is toggled both ways, since the frame must come back after being hidden and
        // not just go away.
        grid.setBorderVisible(false);
        QVERIFY(!frame->isVisible());
        grid.setBorderVisible(true);
        QVERIFY(frame->isVisible());
    }

    // Rows added in a burst leave the bars placed from the final range once the loop turns.
    void barsFollowModelChanges()
    {
        QStandardItemModel model(2, 2);
        DataGrid grid;
        grid.resize(400, 300);
        grid.setModel(&model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Work deferred by the show runs first, so the bar is checked in its settled state: two
        // rows of 36 fit into 300.
        QCoreApplication::processEvents();
        QVERIFY(!grid.verticalVeloraScrollBar()->isVisible());
        for (int i = 0; i < 40; ++i)
            model.appendRow({ new QStandardItem(QString::number(i)), new QStandardItem(QString::number(i)) });
        // The 42 rows now need 1512 pixels. The bar is placed on a later turn of the loop, so the
        // test waits for it.
        QTRY_VERIFY(grid.verticalVeloraScrollBar()->isVisible());
        QCOMPARE(grid.verticalVeloraScrollBar()->maximum(),
            grid.QAbstractScrollArea::verticalScrollBar()->maximum());
        // Rows 2 to 41 go, which leaves the two from the start; the bar must vanish again when the
        // range shrinks.
        model.removeRows(2, 40);
        QTRY_VERIFY(!grid.verticalVeloraScrollBar()->isVisible());
    }
};

ZUZEZUZA_TEST(DataGridTest);
#include "tst_datagrid.moc"
