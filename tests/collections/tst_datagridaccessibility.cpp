/*
 * Tests what a DataGrid tells assistive technology through Qt's accessibility interfaces: its list
 * of children, cell texts, states and rectangles, selection, focus and events. Most tests build a
 * Grid, which pairs a shown DataGrid with a filled model and fixes the viewport at ten rows, so
 * that the rows in view can be worked out by hand. They change the view or the model and compare
 * what the table interface reports with lists made by expectedList. Tests about events also create
 * a ResolvedEvents recorder after their set-up; it hooks into process-wide state and puts it back
 * when it goes. Children are tracked by their accessible id wherever the interface itself may be
 * deleted in the meantime.
 */
#include "TestRunner.h"

#include "collections/DataGrid.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QAccessible>
#include <QtGui/QStandardItemModel>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <memory>
#include <utility>

using velora::collections::DataGrid;

namespace {

// Has a class name of its own, so the accessible interface is found only if the lookup climbs from
// SubGrid to its base class DataGrid.
class SubGrid : public DataGrid
{
    Q_OBJECT
};

// The tests multiply this by a row number to get a scroll bar value, so it has to equal the grid's
// real row height: row 50 is at the top when the bar stands at 50 * 36 = 1800.
constexpr int kGridRowHeight = 36;
// Unscrolled, rows 0 to 9 are in view and row 10 is the first one below. The row ranges in the
// test data are built on this number.
constexpr int kRowsInView = 10;

/// A shown grid over a model of "r.c" cells whose viewport holds exactly ten rows.
struct Grid
{
    // Declared before the model and so destroyed after it: at the end of a test the grid briefly
    // outlives its model, the situation the "model deleted" case below examines.
    std::unique_ptr<DataGrid> grid = std::make_unique<DataGrid>();
    QStandardItemModel model;

    // Builds the model, shows the grid and then corrects its height. With fewer than ten rows the
    // viewport keeps its 360 px and stays empty below the last row. A window that is not exposed
    // or a wrong height ends the process, because expected lists based on ten rows would mean
    // nothing then.
    explicit Grid(int rows = 100, int columns = 3, int width = 400)
    {
        // The columns must exist before their headers are named: QStandardItemModel refuses header
        // data for a section beyond its column count.
        model.setColumnCount(columns);
        for (int c = 0; c < columns; ++c)
            model.setHeaderData(c, Qt::Horizontal, QStringLiteral("Column %1").arg(c));
        for (int r = 0; r < rows; ++r) {
            // The text of a cell is its row and column, so the cell at row 4, column 2 reads
            // "4.2". appendRow hands the items over to the model, which deletes them.
            QList<QStandardItem *> items;
            for (int c = 0; c < columns; ++c)
                items << new QStandardItem(QStringLiteral("%1.%2").arg(r).arg(c));
            model.appendRow(items);
        }
        grid->setModel(&model);
        // The height of 100 is provisional. What the header and frame take up is known once the
        // grid is laid out; if the viewport then had 60 of the 100 px, the other 40 would be added
        // to 360 and the grid resized to 400.
        grid->resize(width, 100);
        grid->show();
        if (!QTest::qWaitForWindowExposed(grid.get()))
            qFatal("data grid not exposed");
        // The viewport is whatever the grid leaves below its header; make it exactly ten rows high.
        grid->resize(width, grid->height() - grid->viewport()->height() + kRowsInView * kGridRowHeight);
        // Lets the new size reach the viewport and the scroll ranges before the height is checked
        // and a test starts scrolling.
        QCoreApplication::processEvents();
        if (grid->viewport()->height() != kRowsInView * kGridRowHeight)
            qFatal("viewport is %d px high", grid->viewport()->height());
    }

    // Qt creates the interface at the first query, keeps it for the widget and owns it. Repeated
    // calls return the same pointer, which the tests rely on when they compare a child's parent
    // with the table.
    QAccessibleInterface *iface() const { return QAccessible::queryAccessibleInterface(grid.get()); }
    QAccessibleTableInterface *table() const { return iface()->tableInterface(); }
    QAccessibleSelectionInterface *selection() const { return iface()->selectionInterface(); }
    // Takes the row first, whereas the points in the test data are (column, row); hence calls such
    // as cell(target.y(), target.x()). Cells out of view can be asked for as well.
    QAccessibleInterface *cell(int row, int column) const { return table()->cellAt(row, column); }
    // Asked from the grid on each call, since setting another model gives a view another selection
    // model.
    QItemSelectionModel *selectionModel() const { return grid->selectionModel(); }
};

/// One child as a screen reader lists it: its role and the row and column it stands for (-1 for none).
struct Entry
{
    QAccessible::Role role;
    int row;
    int column;
    // Comparing all three fields lets QCOMPARE check whole lists of entries, and Raised builds its
    // own comparison on it.
    bool operator==(const Entry &) const = default;
};

// Turns the children into plain values in the order the table lists them, so that one comparison
// with expectedList covers their number, order, roles and places.
QList<Entry> listed(QAccessibleInterface *table)
{
    QList<Entry> entries;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface *child = table->child(i);
        // A missing child becomes an entry without a role. The list then differs from the expected
        // one, and nothing is called on a null pointer.
        if (!child) {
            entries.append({ QAccessible::NoRole, -1, -1 });
            continue;
        }
        // Cells state their own row and column. Headers offer no cell interface here, so their
        // place has to be read from their name below.
        if (QAccessibleTableCellInterface *cell = child->tableCellInterface()) {
            entries.append({ child->role(), cell->rowIndex(), cell->columnIndex() });
            continue;
        }
        // Headers are named after their section by the model: "Column c" and the row number + 1.
        const QString name = child->text(QAccessible::Name);
        // "Column 2" gives its second word, 2, and the row header "5" gives 5 - 1 = 4. A column
        // header whose name has no second word would count as column 0, so models used with this
        // function must name their columns this way.
        if (child->role() == QAccessible::ColumnHeader)
            entries.append({ child->role(), -1, name.section(QLatin1Char(' '), 1).toInt() });
        else if (child->role() == QAccessible::RowHeader)
            entries.append({ child->role(), name.toInt() - 1, -1 });
        else
            entries.append({ child->role(), -1, -1 });
    }
    return entries;
}

// Writes down the order a table should list its children in: the corner, the column headers, then
// for each row its header and its cells. Columns are logical numbers in the order they are seen,
// so rows { 0 } and columns { 2, 0 } give corner, header 2, header 0, row header 0, cell (0, 2),
// cell (0, 0). Empty lists leave just the corner.
QList<Entry> expectedList(const QList<int> &rows, const QList<int> &columns)
{
    QList<Entry> entries { { QAccessible::Pane, -1, -1 } };
    for (const int c : columns)
        entries.append({ QAccessible::ColumnHeader, -1, c });
    for (const int r : rows) {
        entries.append({ QAccessible::RowHeader, r, -1 });
        for (const int c : columns)
            entries.append({ QAccessible::Cell, r, c });
    }
    return entries;
}

// Both ends are included. range(0, 10, 3) gives 0, 1, 2, 4 and so on up to 10, which is ten
// values. The default of -1 leaves nothing out, as the tests count from 0.
QList<int> range(int from, int to, int without = -1)
{
    QList<int> values;
    for (int v = from; v <= to; ++v) {
        if (v != without)
            values.append(v);
    }
    return values;
}

// Asks Qt's registry by id, which neither creates an interface nor touches a deleted one. A kept
// pointer could not be checked like this once its interface is gone.
bool alive(QAccessible::Id id)
{
    return QAccessible::accessibleInterface(id) != nullptr;
}

/// Rows × columns of computed cells: nothing is stored, so the model can be far larger than memory.
class GeneratedModel : public QAbstractTableModel
{
public:
    GeneratedModel(int rows, int columns)
        : rows(rows)
        , columns(columns)
    {
    }

    // A valid parent has no rows or columns, as a table model must answer: its cells have no
    // children of their own.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : columns; }

    // Other roles stay empty, so the accessible name has to come from the display text, for
    // example "42949:24347". Headers are not overridden and get QAbstractItemModel's default, the
    // section number plus 1.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("%1:%2").arg(index.row()).arg(index.column());
    }

private:
    int rows;
    int columns;
};

/// What an event resolves to the moment it is raised, as a platform bridge resolves it.
struct Raised
{
    QAccessible::Event type;
    // Held as values and not as an interface pointer, so a recorded event can still be compared
    // after the view has moved on or the child has been deleted.
    Entry target;
    bool operator==(const Raised &) const = default;
};

/*
    Records the events of the given types with what each names. Qt's update handler is process-wide,
    so only one recorder may exist at a time. While one does, accessibility is on: views raise their
    events only then, and offscreen only the platform integration can switch it.
*/
class ResolvedEvents
{
public:
    // Sets the wanted types and empties the list before the handler goes in, since the handler
    // uses both from its first event on. The earlier handler and the earlier active state are kept
    // for the destructor.
    explicit ResolvedEvents(QList<QAccessible::Event> types)
    {
        wanted() = std::move(types);
        raised().clear();
        previous = QAccessible::installUpdateHandler(&record);
        // An integration may offer no accessibility object. Switching is skipped then, and the
        // check below decides whether recording can work at all.
        if (QPlatformAccessibility *platform = platformAccessibility()) {
            wasActive = platform->isActive();
            platform->setActive(true);
        }
        // With accessibility off no view would raise anything, and a test that expects an empty
        // list of events would pass without having tested anything.
        if (!QAccessible::isActive())
            qFatal("accessibility cannot be switched on");
    }

    // Restores the active state first and the handler second. The list is cleared last, so that an
    // event recorded during the switch does not stay behind in the shared list.
    ~ResolvedEvents()
    {
        if (QPlatformAccessibility *platform = platformAccessibility())
            platform->setActive(wasActive);
        QAccessible::installUpdateHandler(previous);
        raised().clear();
    }

    // A copy would restore the handler and the active state a second time, possibly over those of
    // a later recorder.
    Q_DISABLE_COPY_MOVE(ResolvedEvents)

    QList<Raised> events() const { return raised(); }
    // Drops what the set-up of a test has raised. Recording goes on.
    void clear() { raised().clear(); }

private:
    // Goes through Qt's private headers and needs a running application with its platform
    // integration loaded. The result may be null, which both callers check.
    static QPlatformAccessibility *platformAccessibility()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }

    // The update handler is a plain function pointer without room for an object, so the types and
    // the recorded events are static and shared. This is why two recorders at once would mix up
    // their data.
    static QList<QAccessible::Event> &wanted()
    {
        static QList<QAccessible::Event> types;
        return types;
    }

    static QList<Raised> &raised()
    {
        static QList<Raised> events;
        return events;
    }

    // Resolves the target while the event is being delivered. An event carries a child index, and
    // an index means another cell as soon as the view scrolls: with three columns, index 5 is cell
    // (0, 0) at the top but cell (5, 0) after scrolling down five rows.
    static void record(QAccessibleEvent *event)
    {
        if (!wanted().contains(event->type()))
            return;
        QAccessibleInterface *target = event->accessibleInterface();
        // An event that resolves to nothing is recorded without a role, and one on the table
        // itself with the table's role and -1 for both numbers. Both therefore differ from any
        // event on a cell.
        Entry entry { target ? target->role() : QAccessible::NoRole, -1, -1 };
        if (QAccessibleTableCellInterface *cell = target ? target->tableCellInterface() : nullptr) {
            entry.row = cell->rowIndex();
            entry.column = cell->columnIndex();
        }
        raised().append({ event->type(), entry });
    }

    QAccessible::UpdateHandler previous = nullptr;
    bool wasActive = false;
};

// Found by QCOMPARE, so that a failing comparison shows the events.
char *toString(const Raised &raised)
{
    // QTest allocates the returned string, and the comparison that asked for it frees it. A focus
    // event on the cell in row 10, column 0 reads "event 0x8005 on role 0x1d at (10, 0)".
    return QTest::toString(QStringLiteral("event 0x%1 on role 0x%2 at (%3, %4)")
                               .arg(int(raised.type), 0, 16)
                               .arg(int(raised.target.role), 0, 16)
                               .arg(raised.target.row)
                               .arg(raised.target.column));
}

// Expected events on cells are written row first, so test data points are passed as y, then x.
Raised raisedFor(QAccessible::Event type, int row, int column)
{
    return { type, { QAccessible::Cell, row, column } };
}

// Qt reports a child index it cannot resolve with this warning, and the event then names the table.
const QRegularExpression kUnresolvedChild(QStringLiteral("Cannot create accessible child interface"));

using Flags = QItemSelectionModel::SelectionFlags;

} // namespace

// QtTest runs the private slots, and a slot with a partner ending in _data once for each row that
// partner adds. Every test builds its own grid, so nothing carries over from one to the next.
class TestDataGridAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks the fixed layout of the table in two stages: first a grid without a model, then the
    // standard grid of 100 rows and 3 columns with ten rows in view.
    void tableShape()
    {
        // No model and not shown: the interfaces must exist all the same and answer with zero
        // counts and null, so that a client may query a grid before it is filled.
        SubGrid bare;
        QAccessibleInterface *empty = QAccessible::queryAccessibleInterface(&bare);
        QVERIFY(empty && empty->tableInterface() && empty->selectionInterface());
        QCOMPARE(empty->role(), QAccessible::Table);
        QCOMPARE(empty->childCount(), 0);
        QVERIFY(!empty->child(0));
        QCOMPARE(empty->tableInterface()->rowCount(), 0);
        QVERIFY(!empty->tableInterface()->cellAt(0, 0));

        Grid g;
        QAccessibleInterface *table = g.iface();
        // Showing the grid may have given it a current cell. Without one there must be no focus
        // child.
        g.selectionModel()->clearCurrentIndex();
        QVERIFY(!table->focusChild());
        // The corner, three column headers, and for each of the ten rows its header and three cells.
        QCOMPARE(table->childCount(), 1 + 3 + kRowsInView * 4);
        QCOMPARE(listed(table), expectedList(range(0, 9), { 0, 1, 2 }));
        // The index and the child must lead to each other in both directions. The children are
        // leaves without a QObject behind them, so Qt can find them again only through their
        // registered id.
        for (int i = 0; i < table->childCount(); ++i) {
            QAccessibleInterface *child = table->child(i);
            QCOMPARE(table->indexOfChild(child), i);
            QCOMPARE(child->parent(), table);
            QCOMPARE(child->childCount(), 0);
            QVERIFY(!child->object());
        }
        // With 44 children, -1 and 44 are the first indices beyond either end.
        QVERIFY(!table->child(-1));
        QVERIFY(!table->child(table->childCount()));
        // The corner shows nothing and has no area but still takes index 0, so the index
        // calculations below count it.
        QVERIFY(table->child(0)->state().invisible && table->child(0)->state().readOnly);
        QVERIFY(table->child(0)->rect().isEmpty());
        QCOMPARE(g.table()->rowCount(), 100);
        QCOMPARE(g.table()->columnCount(), 3);
        // Column 1 was named by the model. Rows have no names, so the default numbering applies
        // and row 4 is described as "5". Sections beyond either end give an empty text.
        QCOMPARE(g.table()->columnDescription(1), QStringLiteral("Column 1"));
        QCOMPARE(g.table()->rowDescription(4), QStringLiteral("5"));
        QVERIFY(g.table()->columnDescription(3).isEmpty());
        QVERIFY(g.table()->rowDescription(-1).isEmpty());
        QVERIFY(!g.table()->cellAt(100, 0));
        QVERIFY(!g.table()->cellAt(0, 3));
        QVERIFY(!g.table()->caption() && !g.table()->summary());

        // Cells name their headers, which are the table's own children.
        QAccessibleTableCellInterface *cell = g.cell(4, 2)->tableCellInterface();
        // Index 3 is the corner plus the headers of columns 0 and 1 before it. Pointers are
        // compared, so the cell must hand out the very interface the table lists and not an equal
        // one.
        QCOMPARE(cell->columnHeaderCells(), QList<QAccessibleInterface *> { table->child(3) });
        // The corner and three column headers come before row 0, and each row takes four places,
        // its header and three cells. Row 4 therefore starts at 4 + 4 * 4 = 20.
        QCOMPARE(cell->rowHeaderCells(), QList<QAccessibleInterface *> { table->child(4 + 4 * 4) });
        QCOMPARE(cell->table(), table);
        QCOMPARE(cell->rowExtent(), 1);
        QCOMPARE(cell->columnExtent(), 1);
    }

    // Each case names a change and the rows and columns the children should then stand for. The
    // columns are in the order seen on screen but keep their logical numbers, so the moved column
    // is still 2.
    void childrenFollowTheView_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QList<int>>("columns");
        QTest::newRow("as built") << QString() << range(0, 9) << QList<int> { 0, 1, 2 };
        QTest::newRow("column 2 moved to the front") << "move" << range(0, 9) << QList<int> { 2, 0, 1 };
        QTest::newRow("column 1 hidden") << "hide column" << range(0, 9) << QList<int> { 0, 2 };
        // The hidden row makes room for row 10, so there are still ten rows: 0 to 10 without 3.
        QTest::newRow("row 3 hidden") << "hide row" << range(0, 10, 3) << QList<int> { 0, 1, 2 };
        QTest::newRow("scrolled to row 50") << "scroll" << range(50, 59) << QList<int> { 0, 1, 2 };
        // At 250 px each, the columns start at 0, 250 and 500. In a grid 400 px wide column 1 is
        // cut but still partly in view, and column 2 lies outside.
        QTest::newRow("wide columns, second half cut") << "wide" << range(0, 9) << QList<int> { 0, 1 };
        // Scrolled by 300 px, column 0 has ended at 250 and is gone. Column 1 now runs from -50 to
        // 200 and column 2 starts at 200.
        QTest::newRow("scrolled right") << "wide scrolled" << range(0, 9) << QList<int> { 1, 2 };
        // Four rows fill 144 of the 360 px. The empty space below them must not be listed as
        // further rows.
        QTest::newRow("rows end above the bottom") << "short" << range(0, 3) << QList<int> { 0, 1, 2 };
    }

    // Applies one change to a fresh grid, then compares the whole list of children and checks that
    // each index still leads back to itself. The empty change of the first case matches none of
    // the branches.
    void childrenFollowTheView()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, rows);
        QFETCH(QList<int>, columns);
        Grid g(change == QLatin1String("short") ? 4 : 100);
        if (change == QLatin1String("move"))
            g.grid->horizontalHeader()->moveSection(2, 0);
        if (change == QLatin1String("hide column"))
            g.grid->setColumnHidden(1, true);
        if (change == QLatin1String("hide row"))
            g.grid->setRowHidden(3, true);
        if (change == QLatin1String("scroll"))
            g.grid->verticalScrollBar()->setValue(50 * kGridRowHeight);
        // The prefix takes in both "wide" and "wide scrolled", which differ just in the scrolling
        // at the end.
        if (change.startsWith(QLatin1String("wide"))) {
            for (int c = 0; c < 3; ++c)
                g.grid->setColumnWidth(c, 250);
            // The scroll range follows the new widths on the next turn of the event loop.
            QCoreApplication::processEvents();
            // A scroll bar cuts a value down to its range, so 300 has to be set after the range
            // has grown with the columns.
            if (change.endsWith(QLatin1String("scrolled")))
                g.grid->horizontalScrollBar()->setValue(300);
        }
        QAccessibleInterface *table = g.iface();
        QCOMPARE(listed(table), expectedList(rows, columns));
        for (int i = 0; i < table->childCount(); ++i)
            QCOMPARE(table->indexOfChild(table->child(i)), i);
        // After the move, index 1 must be column 2. The header reached through a cell of that
        // column must be the same interface as the one found by its place in the list.
        if (change == QLatin1String("move")) {
            // The header keeps its column, whatever its place.
            QAccessibleInterface *first = table->child(1);
            QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Column 2"));
            QCOMPARE(g.cell(0, 2)->tableCellInterface()->columnHeaderCells().value(0), first);
        }
    }

    // Covers the difference between the two ways to a cell: cellAt reaches any cell of the model,
    // while the list of children holds what is in view.
    void cellsOutOfViewStayReachable()
    {
        Grid g;
        g.grid->verticalScrollBar()->setValue(50 * kGridRowHeight);
        QAccessibleInterface *table = g.iface();
        QAccessibleInterface *away = g.cell(0, 0);
        QVERIFY(away);
        QCOMPARE(away->text(QAccessible::Name), QStringLiteral("0.0"));
        // Rows 50 to 59 are in view, so the cell in row 0 exists and has its text but no place in
        // the list.
        QCOMPARE(table->indexOfChild(away), -1);
        // Row 55 is the sixth row in view. Its header is at index 4 + 4 * 5 = 24 and this cell at
        // 26.
        QAccessibleInterface *inView = g.cell(55, 1);
        QCOMPARE(table->child(table->indexOfChild(inView)), inView);
        // Something that is no child of this grid is never found.
        Grid other(5);
        // These children have the same rows, columns and roles as some of this table's own. The
        // lookup must therefore go by whose child it is and not just by its place.
        QCOMPARE(table->indexOfChild(other.cell(0, 0)), -1);
        QCOMPARE(table->indexOfChild(other.iface()->child(0)), -1);
        QCOMPARE(table->indexOfChild(other.iface()->child(1)), -1);
        QCOMPARE(table->indexOfChild(nullptr), -1);
        QCOMPARE(table->indexOfChild(table), -1);
    }

    // Each case gives a change, the type reported to the table and whether the old child may live
    // on. Just an edit keeps it, since the cell then stays where it was.
    void structuralChangesDropChildren_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("announced"); // the change type the view reports, -1 for none
        QTest::addColumn<bool>("kept");
        const int data = QAccessibleTableModelChangeEvent::DataChanged;
        QTest::newRow("cell edited") << "data" << data << true;
        QTest::newRow("row inserted") << "insert row" << int(QAccessibleTableModelChangeEvent::RowsInserted)
                                      << false;
        QTest::newRow("row removed") << "remove row" << int(QAccessibleTableModelChangeEvent::RowsRemoved)
                                     << false;
        // The new column is appended as column 3 and leaves cell (5, 1) in its place, yet the old
        // child must go here too.
        QTest::newRow("column inserted")
            << "insert column" << int(QAccessibleTableModelChangeEvent::ColumnsInserted) << false;
        QTest::newRow("model reset") << "reset" << int(QAccessibleTableModelChangeEvent::ModelReset) << false;
        // The grid reports a replaced model itself, on the next turn of the event loop.
        QTest::newRow("model replaced") << "replace" << -1 << false;
        // Without assistive technology Qt's views report nothing; a child whose cell or section moved
        // must still not answer for its old place.
        QTest::newRow("row inserted, unreported") << "insert row" << -1 << false;
        QTest::newRow("column inserted, unreported") << "insert column" << -1 << false;
    }

    // Remembers the child for cell (5, 1), applies the change, reports it if the case says so, and
    // then checks that a new lookup gives a child with the right place and text. The old id must
    // be dead, or still the same after an edit.
    void structuralChangesDropChildren()
    {
        QFETCH(QString, change);
        QFETCH(int, announced);
        QFETCH(bool, kept);
        Grid g;
        const QAccessible::Id id = QAccessible::uniqueId(g.cell(5, 1));
        // Entries hold places and not texts, so the list should be the same again after a row is
        // inserted or removed: the rows in view are still 0 to 9.
        const QList<Entry> listedBefore = listed(g.iface());
        // Has the same size as the first model, so cell (5, 1) exists in it. Declared after the
        // grid, it is destroyed before it.
        QStandardItemModel replacement(100, 3);
        if (change == QLatin1String("data"))
            g.model.setData(g.model.index(5, 1), QStringLiteral("edited"));
        if (change == QLatin1String("insert row"))
            g.model.insertRow(0);
        if (change == QLatin1String("remove row"))
            g.model.removeRow(0);
        if (change == QLatin1String("insert column")) {
            // Left unnamed, the new column would be called "4", from which listed() could not read
            // its number. "Column 3" gives it 3.
            g.model.insertColumn(3);
            g.model.setHeaderData(3, Qt::Horizontal, QStringLiteral("Column 3"));
        }
        if (change == QLatin1String("reset"))
            g.model.clear();
        if (change == QLatin1String("replace")) {
            g.grid->setModel(&replacement);
            // Runs the event loop until the old child has gone. No report is made by hand in this
            // case.
            QTRY_VERIFY(!alive(id));
        }
        // No recorder switches accessibility on here, so the test hands the event to the table
        // itself, as an active view would. The child must be dropped or kept within that call,
        // before the event loop runs.
        if (announced >= 0) {
            QAccessibleTableModelChangeEvent event(
                g.grid.get(), QAccessibleTableModelChangeEvent::ModelChangeType(announced));
            g.table()->modelChange(&event);
            QCOMPARE(alive(id), kept);
        }
        // Clearing the model removes all rows and columns. Just the corner remains, and there is
        // no cell (5, 1) to look up below.
        if (change == QLatin1String("reset")) {
            QCOMPARE(listed(g.iface()), expectedList({}, {}));
            return;
        }
        // In the unreported cases the table has not been told of the change, so by this lookup at
        // the latest it has to notice that its children are out of date.
        QAccessibleInterface *now = g.cell(5, 1);
        // Compared by id: a new interface may well reuse the old one's memory.
        QCOMPARE(QAccessible::uniqueId(now) == id, kept);
        QCOMPARE(now->tableCellInterface()->rowIndex(), 5);
        QCOMPARE(now->tableCellInterface()->columnIndex(), 1);
        QCOMPARE(now->text(QAccessible::Name), g.grid->model()->index(5, 1).data().toString());
        // Every child of the view answers for its own place again.
        if (change != QLatin1String("replace")) {
            QCOMPARE(listed(g.iface()), change == QLatin1String("insert column")
                    ? expectedList(range(0, 9), { 0, 1, 2, 3 })
                    : listedBefore);
        }
        // Checked again after the whole list has been read: a dropped child must not have come
        // back, and the one kept after an edit must still be there.
        QCOMPARE(alive(id), kept);
    }

    // Children are made as a client asks for them, so walking a long table must not pile them up.
    // The test first checks that nothing is deleted before the event loop runs, then walks all the
    // rows with event loop turns in between and counts what is still alive.
    void walkingTheTableKeepsTheCacheBounded()
    {
        Grid g(1000);
        g.grid->setFocus();
        g.grid->setCurrentIndex(g.model.index(0, 1));
        QAccessibleInterface *table = g.iface();
        // Taken before any scrolling. Cell (0, 1) soon leaves the view, so it can survive the walk
        // just as the focus child and not as a cell in view.
        const QAccessible::Id focus = QAccessible::uniqueId(table->focusChild());
        QCOMPARE(table->focusChild(), g.cell(0, 1));

        // Children handed out stay alive until the event loop runs, however far the view moves meanwhile.
        QList<QAccessible::Id> pass;
        // Ten views of 44 children, with no event loop turn between them. Deleting a child in here
        // would leave a client that still holds it with a dangling pointer.
        for (int row = 0; row < 100; row += kRowsInView) {
            g.grid->verticalScrollBar()->setValue(row * kGridRowHeight);
            for (int i = 0; i < table->childCount(); ++i)
                pass.append(QAccessible::uniqueId(table->child(i)));
        }
        for (const QAccessible::Id id : std::as_const(pass))
            QVERIFY(alive(id));

        // A screen reader walking every row: each step is one turn of the event loop.
        const int visible = table->childCount();
        QSet<QAccessible::Id> made(pass.cbegin(), pass.cend());
        QAccessibleInterface *lastSeen = nullptr;
        // Moves four rows at a time, so neighbouring views share six rows. The bar ends at (1000 -
        // 10) * 36 = 35640, and in steps of 144 that makes 248 views.
        for (int value = 0; value <= g.grid->verticalScrollBar()->maximum(); value += 4 * kGridRowHeight) {
            g.grid->verticalScrollBar()->setValue(value);
            for (int i = 0; i < table->childCount(); ++i) {
                lastSeen = table->child(i);
                made.insert(QAccessible::uniqueId(lastSeen));
            }
            QCoreApplication::processEvents();
        }
        // Counts ids and not pointers, since most of the interfaces handed out during the walk
        // should have been deleted by now.
        const auto living = std::count_if(made.cbegin(), made.cend(), alive);
        // Makes sure that the walk has created far more children, over 20 * 44 = 880, than the
        // next check lets live. Otherwise that limit would prove nothing.
        QVERIFY2(made.size() > 20 * visible, qPrintable(QString::number(made.size())));
        // At most four views' worth and the focus child may remain: 4 * 44 + 1 = 177.
        QVERIFY2(living <= 4 * visible + 1,
            qPrintable(QStringLiteral("%1 of %2").arg(living).arg(made.size())));
        // What is in view and the focus child survive the trimming.
        QVERIFY(alive(focus));
        QCOMPARE(table->focusChild(), QAccessible::accessibleInterface(focus));
        // This pointer comes from the last view, which has not moved since. It can still be used
        // after the last event loop turn because children in view are kept.
        QCOMPARE(table->child(table->indexOfChild(lastSeen)), lastSeen);
    }

    // Uses a model so large that a 32-bit number per cell would not do, and checks that distant
    // cells stay apart, name themselves correctly and still get small indices in the list of
    // children.
    void logicalNumbersBeyondTheIntRange()
    {
        // 50,000 × 100,000 cells: the later cells have logical numbers far above the int range, and
        // (0, 0) and (42949, 24347) lie exactly 2^32 apart.
        GeneratedModel model(50000, 100000);
        // Declared after the model, so the grid is destroyed first and does not lose its model
        // while it is alive.
        DataGrid grid;
        grid.setModel(&model);
        grid.resize(600, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
        QAccessibleTableInterface *cells = table->tableInterface();
        QAccessibleInterface *first = cells->cellAt(0, 0);
        // A row counts as 100,001 children, its cells and its header. The distance from (0, 0) is
        // therefore 42949 * 100001 + 24347 = 4294967296, which a 32-bit number would cut to 0,
        // making both cells the same child.
        QAccessibleInterface *wrapped = cells->cellAt(42949, 24347);
        QVERIFY(first && wrapped && first != wrapped);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("0:0"));
        QCOMPARE(wrapped->text(QAccessible::Name), QStringLiteral("42949:24347"));

        QAccessibleInterface *last = cells->cellAt(49999, 99999);
        QVERIFY(last);
        QCOMPARE(last->tableCellInterface()->rowIndex(), 49999);
        QCOMPARE(last->tableCellInterface()->columnIndex(), 99999);
        // The model does not name its sections, so the headers read 49999 + 1 and 99999 + 1.
        QCOMPARE(last->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name),
            QStringLiteral("50000"));
        QCOMPARE(last->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
            QStringLiteral("100000"));

        // In view at the far corner, the reported index is still the place in the list of children.
        grid.scrollTo(model.index(49999, 99999));
        // More than the corner and a few headers, but far from five billion cells: the list holds
        // just what fits into 600 × 400 px.
        const int count = table->childCount();
        QVERIFY(count > 4 && count < 200);
        // Index 0 is the corner and -1 means not listed, so a cell in view must be above 0. It was
        // looked up before scrolling and must now be found as the same interface.
        const int at = table->indexOfChild(last);
        QVERIFY(at > 0 && at < count);
        QCOMPARE(table->child(at), last);
        for (int i = 0; i < count; ++i)
            QCOMPARE(table->indexOfChild(table->child(i)), i);
        grid.setCurrentIndex(model.index(49999, 99999));
        QCOMPARE(table->focusChild(), last);
    }

    // An empty accessibleText means that the role is not set at all, which tests the fallback to
    // the display text.
    void cellTexts_data()
    {
        QTest::addColumn<QString>("accessibleText");
        QTest::addColumn<QString>("name");
        QTest::newRow("display text") << QString() << "shown";
        QTest::newRow("accessible text wins") << "spoken" << "spoken";
    }

    // Checks which model role feeds which accessible text, for a cell and for a column header.
    void cellTexts()
    {
        QFETCH(QString, accessibleText);
        Grid g(3);
        QStandardItem *item = g.model.item(1, 1);
        item->setData(QStringLiteral("shown"), Qt::DisplayRole);
        item->setData(QStringLiteral("Due next week"), Qt::AccessibleDescriptionRole);
        // Skipped when empty, so that the item has no accessible text and not an empty one.
        if (!accessibleText.isEmpty())
            item->setData(accessibleText, Qt::AccessibleTextRole);
        g.model.setHeaderData(2, Qt::Horizontal, QStringLiteral("Third column"), Qt::AccessibleTextRole);
        g.model.setHeaderData(2, Qt::Horizontal, QStringLiteral("Sorted by"), Qt::AccessibleDescriptionRole);
        QAccessibleInterface *cell = g.cell(1, 1);
        QTEST(cell->text(QAccessible::Name), "name");
        QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("Due next week"));
        // The value stays the display text even where the accessible text has replaced the name:
        // in the second case the name is "spoken" and the value "shown".
        QCOMPARE(cell->text(QAccessible::Value), QStringLiteral("shown"));
        QVERIFY(cell->text(QAccessible::Help).isEmpty());
        // The header follows the same order as a cell: its accessible text is used instead of the
        // display name "Column 2".
        QAccessibleInterface *header = g.cell(1, 2)->tableCellInterface()->columnHeaderCells().value(0);
        QCOMPARE(header->text(QAccessible::Name), QStringLiteral("Third column"));
        QCOMPARE(header->text(QAccessible::Description), QStringLiteral("Sorted by"));
    }

    // A text may be written just when the grid has edit triggers, the item is editable and the
    // value is meant. Each of the last three cases breaks one of these conditions.
    void cellSetText_data()
    {
        QTest::addColumn<bool>("triggers");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("changed");
        QTest::newRow("value, editable") << true << true << int(QAccessible::Value) << true;
        QTest::newRow("value, no edit triggers") << false << true << int(QAccessible::Value) << false;
        QTest::newRow("value, item not editable") << true << false << int(QAccessible::Value) << false;
        QTest::newRow("name") << true << true << int(QAccessible::Name) << false;
    }

    void cellSetText()
    {
        QFETCH(bool, triggers);
        QFETCH(bool, editable);
        QFETCH(int, type);
        QFETCH(bool, changed);
        Grid g(3);
        // Without the call the grid keeps its defaults; the case with no edit triggers relies on a
        // new grid having none.
        if (triggers)
            g.grid->setEditTriggers(QAbstractItemView::DoubleClicked);
        g.model.item(0, 0)->setEditable(editable);
        QAccessibleInterface *cell = g.cell(0, 0);
        // Both conditions are needed for an editable cell, and readOnly must be the exact
        // opposite.
        QCOMPARE(bool(cell->state().editable), triggers && editable);
        QCOMPARE(bool(cell->state().readOnly), !(triggers && editable));
        cell->setText(QAccessible::Text(type), QStringLiteral("typed"));
        // A refused write must leave the original "0.0" in the model.
        QCOMPARE(g.model.item(0, 0)->text(), changed ? QStringLiteral("typed") : QStringLiteral("0.0"));
    }

    // The flags leave out Qt::ItemIsEditable, so the cell is read-only in all cases. Multi and
    // extended selection are separate states, and a cell that cannot be selected reports neither.
    void cellState_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("disabled");
        const int all = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        QTest::newRow("single") << int(QAbstractItemView::SingleSelection) << all << true << false << false
                                << false;
        QTest::newRow("multi") << int(QAbstractItemView::MultiSelection) << all << true << true << false
                               << false;
        QTest::newRow("extended") << int(QAbstractItemView::ExtendedSelection) << all << true << false << true
                                  << false;
        QTest::newRow("no selection") << int(QAbstractItemView::NoSelection) << all << false << false << false
                                      << false;
        QTest::newRow("item not selectable")
            << int(QAbstractItemView::MultiSelection) << int(Qt::ItemIsEnabled) << false << false << false
            << false;
        QTest::newRow("item disabled") << int(QAbstractItemView::SingleSelection) << int(Qt::ItemIsSelectable)
                                       << false << false << false << true;
    }

    void cellState()
    {
        QFETCH(int, mode);
        QFETCH(int, flags);
        QFETCH(bool, selectable);
        QFETCH(bool, disabled);
        Grid g(3);
        // The qualified name calls Qt's own function even if DataGrid declares one of that name,
        // so the Qt enum values from the test data apply as they are.
        g.grid->QAbstractItemView::setSelectionMode(QAbstractItemView::SelectionMode(mode));
        g.model.item(1, 1)->setFlags(Qt::ItemFlags(flags));
        QAccessibleInterface *cell = g.cell(1, 1);
        const QAccessible::State state = cell->state();
        QCOMPARE(bool(state.selectable), selectable);
        QCOMPARE(bool(state.focusable), selectable);
        QTEST(bool(state.multiSelectable), "multi");
        QTEST(bool(state.extSelectable), "extended");
        QCOMPARE(bool(state.disabled), disabled);
        QVERIFY(state.readOnly && !state.editable);
        QVERIFY(!state.invisible && !state.offscreen && !state.invalid);
        // The toggle action is offered just where it could do something. A client takes the list
        // of actions as what it may offer to the user.
        QCOMPARE(cell->actionInterface()->actionNames(),
            selectable ? QStringList { QAccessibleActionInterface::toggleAction() } : QStringList());
        QVERIFY(cell->actionInterface()
                    ->keyBindingsForAction(QAccessibleActionInterface::toggleAction())
                    .isEmpty());

        // The selection model itself refuses items that are disabled or not selectable.
        const bool pickable = (flags & Qt::ItemIsEnabled) && (flags & Qt::ItemIsSelectable);
        // Goes past the view to the selection model, which knows nothing of the selection mode.
        // With NoSelection the cell thus ends up selected although it does not count as
        // selectable, and the cell must report what is really selected.
        g.selectionModel()->setCurrentIndex(g.model.index(1, 1), QItemSelectionModel::Select);
        QVERIFY(cell->state().focused);
        QCOMPARE(bool(cell->state().selected), pickable);
        QCOMPARE(cell->tableCellInterface()->isSelected(), pickable);
        QCOMPARE(g.selection()->isSelected(cell), pickable);

        // Uses the interface fetched before these changes: it must read the model and the grid at
        // the time of the call and not keep an earlier state.
        g.model.item(1, 1)->setCheckable(true);
        g.model.item(1, 1)->setCheckState(Qt::Checked);
        QVERIFY(cell->state().checkable && cell->state().checked);
        g.grid->setEnabled(false);
        QVERIFY(cell->state().disabled);
    }

    // Invisible covers whatever keeps the cell from being seen, while offscreen is kept for a cell
    // that has merely been scrolled out. A scrolled cell also keeps its size, and a hidden row or
    // column leaves an empty rectangle.
    void cellVisibility_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("invisible");
        QTest::addColumn<bool>("offscreen");
        QTest::addColumn<bool>("emptyRect");
        QTest::newRow("in view") << QString() << false << false << false;
        QTest::newRow("scrolled out") << "scroll" << true << true << false;
        QTest::newRow("grid hidden") << "hide grid" << true << false << false;
        QTest::newRow("column hidden") << "hide column" << true << false << true;
        QTest::newRow("row hidden") << "hide row" << true << false << true;
    }

    void cellVisibility()
    {
        QFETCH(QString, change);
        Grid g;
        if (change == QLatin1String("scroll"))
            g.grid->verticalScrollBar()->setValue(50 * kGridRowHeight);
        if (change == QLatin1String("hide grid"))
            g.grid->hide();
        if (change == QLatin1String("hide column"))
            g.grid->setColumnHidden(1, true);
        if (change == QLatin1String("hide row"))
            g.grid->setRowHidden(2, true);
        // Looked up after the change, so a cell that is hidden or scrolled out must still be
        // reachable.
        QAccessibleInterface *cell = g.cell(2, 1);
        QTEST(bool(cell->state().invisible), "invisible");
        QTEST(bool(cell->state().offscreen), "offscreen");
        QTEST(cell->rect().isEmpty(), "emptyRect");
        if (change.isEmpty()) {
            // visualRect is relative to the viewport, whereas accessible rectangles are in screen
            // coordinates. The centre of the same rectangle must lead back to the cell through
            // childAt, which takes a screen position.
            const QRect expected = g.grid->visualRect(g.model.index(2, 1))
                                       .translated(g.grid->viewport()->mapToGlobal(QPoint(0, 0)));
            QCOMPARE(cell->rect(), expected);
            QCOMPARE(g.iface()->childAt(expected.center().x(), expected.center().y()), cell);
        }
    }

    // Headers are reached through a cell, which also gives access to those that are hidden or out
    // of view. Their rectangle and state are compared with the header views they stand for.
    void headers()
    {
        Grid g;
        for (int c = 0; c < 3; ++c)
            g.grid->setColumnWidth(c, 250);
        QAccessibleInterface *table = g.iface();
        QAccessibleInterface *column = g.cell(0, 0)->tableCellInterface()->columnHeaderCells().value(0);
        // With columns of 250 px, column 2 starts at 500 and so lies beyond the grid's width of
        // 400.
        QAccessibleInterface *cut = g.cell(0, 2)->tableCellInterface()->columnHeaderCells().value(0);
        QAccessibleInterface *row = g.cell(0, 0)->tableCellInterface()->rowHeaderCells().value(0);
        QCOMPARE(column->role(), QAccessible::ColumnHeader);
        QCOMPARE(row->role(), QAccessible::RowHeader);
        QVERIFY(column->isValid() && row->isValid());

        const QHeaderView *header = g.grid->horizontalHeader();
        // Column 0 is not scrolled, so its section starts at the header's own origin and is 250 px
        // wide.
        const QRect expected(header->mapToGlobal(QPoint(0, 0)), QSize(250, header->height()));
        QCOMPARE(column->rect(), expected);
        QVERIFY(column->state().readOnly && !column->state().invisible && !column->state().offscreen);
        QCOMPARE(table->childAt(expected.center().x(), expected.center().y()), column);
        // Scrolled out of the header to the right.
        QVERIFY(cut->state().invisible && cut->state().offscreen);
        // The row header is hidden: no rectangle, nothing to see, nothing found by position.
        QVERIFY(row->rect().isEmpty());
        // Hidden is not scrolled out, so the row header is invisible but not offscreen.
        QVERIFY(row->state().invisible && !row->state().offscreen);

        // Each header answers for its own view: disabling the horizontal header must not make the
        // row header look disabled.
        g.grid->horizontalHeader()->setEnabled(false);
        QVERIFY(column->state().disabled);
        QVERIFY(!row->state().disabled);

        // Shown by the application, the row header is found by position like the column header.
        g.grid->verticalHeader()->show();
        // The grid makes room for the row header during layout; its width is needed for the
        // expected size.
        QCoreApplication::processEvents();
        const QRect rowRect = row->rect();
        QCOMPARE(rowRect.size(), QSize(g.grid->verticalHeader()->width(), kGridRowHeight));
        QVERIFY(!row->state().invisible);
        QCOMPARE(table->childAt(rowRect.center().x(), rowRect.center().y()), row);
    }

    // An operation is a word with up to two numbers. For cells the column comes first, so "select
    // 2 1" means column 2, row 1. The grid has six rows, which makes row 5 the last and row 6 out
    // of range.
    void selectionByModeAndBehaviour_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QList<QPoint>>("selected"); // (column, row) of every selected cell afterwards

        const int single = QAbstractItemView::SingleSelection;
        const int multi = QAbstractItemView::MultiSelection;
        const int none = QAbstractItemView::NoSelection;
        const int items = QAbstractItemView::SelectItems;
        const int rows = QAbstractItemView::SelectRows;
        const int columns = QAbstractItemView::SelectColumns;
        // Every case starts with cell (row 0, column 0) selected.
        const QList<QPoint> start { { 0, 0 } };
        const QList<QPoint> row5 { { 0, 5 }, { 1, 5 }, { 2, 5 } };
        const QList<QPoint> column1 = { { 1, 0 }, { 1, 1 }, { 1, 2 }, { 1, 3 }, { 1, 4 }, { 1, 5 } };

        // A whole row is selected even in single mode, and it replaces the starting cell. In multi
        // mode the row is added to it.
        QTest::newRow("selectRow, single") << single << items << "selectRow 5" << true << row5;
        QTest::newRow("selectRow, multi") << multi << items << "selectRow 5" << true
                                          << (start + row5);
        QTest::newRow("selectRow, none") << none << items << "selectRow 5" << false << start;
        QTest::newRow("selectRow, out of range") << multi << items << "selectRow 6" << false << start;
        QTest::newRow("selectColumn, single") << single << items << "selectColumn 1" << true << column1;
        // NoSelection bars selecting but not removing a selection, so this succeeds where
        // selectRow is refused.
        QTest::newRow("unselectRow, none") << none << items << "unselectRow 0" << true << QList<QPoint>();
        QTest::newRow("unselectColumn, multi")
            << multi << items << "unselectColumn 0" << true << QList<QPoint>();
        QTest::newRow("select cell, items") << multi << items << "select 2 1" << true
                                            << (start + QList<QPoint> { { 2, 1 } });
        // The behaviour widens the request: asking for the cell in column 2, row 1 selects all
        // three cells of row 1.
        QTest::newRow("select cell, rows") << single << rows << "select 2 1" << true
                                           << QList<QPoint> { { 0, 1 }, { 1, 1 }, { 2, 1 } };
        QTest::newRow("select cell, columns") << single << columns << "select 2 1" << true
                                              << QList<QPoint> { { 2, 0 }, { 2, 1 }, { 2, 2 }, { 2, 3 },
                                                     { 2, 4 }, { 2, 5 } };
        QTest::newRow("select cell, none") << none << items << "select 2 1" << false << start;
        QTest::newRow("unselect cell") << multi << items << "unselect 0 0" << true << QList<QPoint>();
        QTest::newRow("toggle, single") << single << items << "toggle 2 1" << true
                                        << QList<QPoint> { { 2, 1 } };
        QTest::newRow("toggle, multi") << multi << items << "toggle 2 1" << true
                                       << (start + QList<QPoint> { { 2, 1 } });
        QTest::newRow("toggle off, multi") << multi << items << "toggle 0 0" << true << QList<QPoint>();
        QTest::newRow("toggle, rows") << multi << rows << "toggle 2 1" << true
                                      << (start + QList<QPoint> { { 0, 1 }, { 1, 1 }, { 2, 1 } });
        // The result is true just because an action returns nothing and the outcome keeps its
        // initial value. What matters in this case is that the selection has not changed.
        QTest::newRow("toggle, none") << none << items << "toggle 2 1" << true << start;
        QTest::newRow("selectAll, multi") << multi << items << "selectAll" << true
                                          << QList<QPoint> { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 }, { 1, 1 },
                                                 { 2, 1 }, { 0, 2 }, { 1, 2 }, { 2, 2 }, { 0, 3 }, { 1, 3 },
                                                 { 2, 3 }, { 0, 4 }, { 1, 4 }, { 2, 4 }, { 0, 5 }, { 1, 5 },
                                                 { 2, 5 } };
        QTest::newRow("selectAll, none") << none << items << "selectAll" << false << start;
        QTest::newRow("clear") << single << items << "clear" << true << QList<QPoint>();
    }

    // Runs one operation through the accessible interfaces, compares the selection model with the
    // expected cells, and then checks that the table's own answers about the selection agree.
    void selectionByModeAndBehaviour()
    {
        QFETCH(int, mode);
        QFETCH(int, behaviour);
        QFETCH(QString, operation);
        QFETCH(bool, result);
        QFETCH(QList<QPoint>, selected);
        Grid g(6);
        g.grid->QAbstractItemView::setSelectionMode(QAbstractItemView::SelectionMode(mode));
        g.grid->setSelectionBehavior(QAbstractItemView::SelectionBehavior(behaviour));
        // Selected through the selection model, which ignores the view's mode, so the cases with
        // NoSelection start with a selected cell too.
        g.selectionModel()->select(g.model.index(0, 0), QItemSelectionModel::Select);

        const QStringList words = operation.split(QLatin1Char(' '));
        // A missing word reads as 0, which does no harm for "selectAll" and "clear", as they use
        // neither number.
        const int a = words.value(1).toInt();
        const int b = words.value(2).toInt();
        QAccessibleTableInterface *table = g.table();
        QAccessibleSelectionInterface *selection = g.selection();
        // Stays true for "toggle", the one operation that reports nothing back.
        bool outcome = true;
        if (words[0] == QLatin1String("selectRow"))
            outcome = table->selectRow(a);
        else if (words[0] == QLatin1String("selectColumn"))
            outcome = table->selectColumn(a);
        else if (words[0] == QLatin1String("unselectRow"))
            outcome = table->unselectRow(a);
        else if (words[0] == QLatin1String("unselectColumn"))
            outcome = table->unselectColumn(a);
        else if (words[0] == QLatin1String("select"))
            outcome = selection->select(g.cell(b, a));
        else if (words[0] == QLatin1String("unselect"))
            outcome = selection->unselect(g.cell(b, a));
        else if (words[0] == QLatin1String("toggle"))
            g.cell(b, a)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        else if (words[0] == QLatin1String("selectAll"))
            outcome = selection->selectAll();
        else if (words[0] == QLatin1String("clear"))
            outcome = selection->clear();
        QCOMPARE(outcome, result);

        QList<QPoint> now;
        for (const QModelIndex &index : g.selectionModel()->selectedIndexes())
            now.append(QPoint(index.column(), index.row()));
        // The selection model promises no order, so both lists are sorted by row and then column.
        // QPoint has no order of its own.
        const auto order = [](const QPoint &l, const QPoint &r) {
            return std::pair(l.y(), l.x()) < std::pair(r.y(), r.x());
        };
        std::sort(now.begin(), now.end(), order);
        std::sort(selected.begin(), selected.end(), order);
        QCOMPARE(now, selected);
        // Toggling also makes the cell the current one, as a click would, except where selection
        // is switched off.
        if (words[0] == QLatin1String("toggle") && mode != QAbstractItemView::NoSelection)
            QCOMPARE(g.grid->currentIndex(), g.model.index(b, a));

        // The table reports the same selection.
        QCOMPARE(table->selectedCellCount(), int(selected.size()));
        QCOMPARE(selection->selectedItemCount(), int(selected.size()));
        QCOMPARE(table->selectedCells().size(), selected.size());
        for (QAccessibleInterface *cell : table->selectedCells())
            QVERIFY(cell->tableCellInterface()->isSelected());
        // Worked out from the expected cells: a row counts as selected when all three of its cells
        // are, so one selected cell in it is not enough.
        const bool row5 = selected.contains(QPoint(0, 5)) && selected.contains(QPoint(1, 5))
            && selected.contains(QPoint(2, 5));
        QCOMPARE(table->isRowSelected(5), row5);
        QCOMPARE(table->selectedRows().contains(5), row5);
        // The same for the column, over all six rows. With "selectAll" both the row and the column
        // must be reported.
        bool column1 = true;
        for (int row = 0; row < 6; ++row)
            column1 = column1 && selected.contains(QPoint(1, row));
        QCOMPARE(table->isColumnSelected(1), column1);
        QCOMPARE(table->selectedColumns().contains(1), column1);
    }

    // Targets are (column, row). Row 10 is used several times because it is just below the
    // unscrolled view, in the middle of the view when row 5 is on top, and above it when row 60
    // is.
    void focusNamesTheCurrentCell_data()
    {
        QTest::addColumn<int>("firstRow"); // the row at the top of the view before the move
        QTest::addColumn<QPoint>("target"); // (column, row) of the new current cell
        QTest::addColumn<bool>("byKey"); // moved there with the Down key from the row above
        QTest::addColumn<bool>("focused");

        QTest::newRow("in view") << 0 << QPoint(1, 2) << false << true;
        QTest::newRow("below the view") << 0 << QPoint(0, 10) << false << true;
        QTest::newRow("in a scrolled view") << 5 << QPoint(0, 10) << false << true;
        QTest::newRow("above a scrolled view") << 60 << QPoint(2, 10) << false << true;
        // From row 9, the last in view, Down moves to row 10 and makes the grid scroll. The index
        // in the event must fit the view after scrolling.
        QTest::newRow("Down past the last row in view") << 0 << QPoint(0, 10) << true << true;
        QTest::newRow("Down in a scrolled view") << 40 << QPoint(1, 45) << true << true;
        QTest::newRow("grid without focus") << 5 << QPoint(0, 10) << false << false;
    }

    // Moves the current cell once and expects exactly one focus event that resolves to the new
    // cell, or none if the grid has no keyboard focus.
    void focusNamesTheCurrentCell()
    {
        QFETCH(int, firstRow);
        QFETCH(QPoint, target);
        QFETCH(bool, byKey);
        QFETCH(bool, focused);
        // An index that leads to no child still yields an event, on the table. The warning is
        // turned into a failure, so the cause shows directly.
        QTest::failOnWarning(kUnresolvedChild);
        Grid g;
        QWidget other;
        other.show();
        // Without focus, a second window is made active, so that the grid cannot hold the keyboard
        // focus.
        QWidget *active = focused ? static_cast<QWidget *>(g.grid.get()) : &other;
        active->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(active));
        if (focused) {
            g.grid->setFocus();
            QTRY_VERIFY(g.grid->hasFocus());
        }
        // Created after the grid has received the focus, so that event is not recorded.
        ResolvedEvents recorder({ QAccessible::Focus });
        // Starts one row above the target, in row 9 for target row 10. This may scroll the view,
        // which is why the scroll bar is set afterwards.
        if (byKey)
            g.grid->setCurrentIndex(g.model.index(target.y() - 1, target.x()));
        g.grid->verticalScrollBar()->setValue(firstRow * kGridRowHeight);
        QCoreApplication::processEvents();
        // Setting the starting cell can raise a focus event of its own. From here on, just the
        // move under test counts.
        recorder.clear();

        if (byKey)
            QTest::keyClick(g.grid.get(), Qt::Key_Down);
        else
            g.grid->setCurrentIndex(g.model.index(target.y(), target.x()));

        QCOMPARE(g.grid->currentIndex(), g.model.index(target.y(), target.x()));
        const QList<Raised> expected = focused
            ? QList<Raised> { raisedFor(QAccessible::Focus, target.y(), target.x()) }
            : QList<Raised> {};
        QCOMPARE(recorder.events(), expected);
        // The cell is in view afterwards, so the table lists it and reports it as its focus.
        QAccessibleInterface *cell = g.cell(target.y(), target.x());
        // Index 0 belongs to the corner and -1 means not listed, so a cell that is in view has an
        // index above 0.
        QVERIFY(g.iface()->indexOfChild(cell) > 0);
        QCOMPARE(g.iface()->child(g.iface()->indexOfChild(cell)), cell);
        QCOMPARE(g.iface()->focusChild(), cell);
    }

    // Expected events are in the order they are raised, removals first. A cell that becomes the
    // only selected one raises Selection, while cells selected along with others raise
    // SelectionAdd.
    void selectionEventsNameTheCells_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QPoint>("cell"); // (column, row) the command applies to; (-1, -1) selects all
        QTest::addColumn<int>("command");
        QTest::addColumn<QList<Raised>>("expected");

        const int single = QAbstractItemView::SingleSelection;
        const int multi = QAbstractItemView::MultiSelection;
        const int items = QAbstractItemView::SelectItems;
        const int rows = QAbstractItemView::SelectRows;
        // Kept as int, because the type of each value in a test row must match the type its column
        // was declared with.
        const int clearAndSelect = QItemSelectionModel::ClearAndSelect;
        const int select = QItemSelectionModel::Select;
        // Every case starts with cell (0, 0) selected and the view scrolled down by five rows, so that
        // cell (0, 0) is out of view.
        QTest::newRow("single, a cell in view")
            << single << items << QPoint(1, 12) << clearAndSelect
            << QList<Raised> { raisedFor(QAccessible::SelectionRemove, 0, 0),
                   raisedFor(QAccessible::Selection, 12, 1) };
        QTest::newRow("single, a cell below the view")
            << single << items << QPoint(2, 40) << clearAndSelect
            << QList<Raised> { raisedFor(QAccessible::SelectionRemove, 0, 0),
                   raisedFor(QAccessible::Selection, 40, 2) };
        QTest::newRow("multi, a second cell")
            << multi << items << QPoint(2, 7) << select
            << QList<Raised> { raisedFor(QAccessible::SelectionAdd, 7, 2) };
        QTest::newRow("multi, the first cell again")
            << multi << items << QPoint(0, 0) << int(QItemSelectionModel::Deselect)
            << QList<Raised> { raisedFor(QAccessible::SelectionRemove, 0, 0) };
        // Single selection by rows: the starting cell is reported as removed and the three cells
        // of row 6 as added, each with an event of its own.
        QTest::newRow("rows, a row")
            << single << rows << QPoint(1, 6) << int(clearAndSelect | QItemSelectionModel::Rows)
            << QList<Raised> { raisedFor(QAccessible::SelectionRemove, 0, 0),
                   raisedFor(QAccessible::SelectionAdd, 6, 0), raisedFor(QAccessible::SelectionAdd, 6, 1),
                   raisedFor(QAccessible::SelectionAdd, 6, 2) };
        // Hundreds of cells at once are one change of the table's selection, not an event per cell.
        QTest::newRow("multi, everything")
            << multi << items << QPoint(-1, -1) << select
            << QList<Raised> { { QAccessible::SelectionWithin, { QAccessible::Table, -1, -1 } } };
    }

    // Applies one selection command to the scrolled grid and compares all the selection events it
    // raises, including their order.
    void selectionEventsNameTheCells()
    {
        QFETCH(int, mode);
        QFETCH(int, behaviour);
        QFETCH(QPoint, cell);
        QFETCH(int, command);
        QFETCH(QList<Raised>, expected);
        QTest::failOnWarning(kUnresolvedChild);
        Grid g;
        g.grid->QAbstractItemView::setSelectionMode(QAbstractItemView::SelectionMode(mode));
        g.grid->setSelectionBehavior(QAbstractItemView::SelectionBehavior(behaviour));
        g.selectionModel()->select(g.model.index(0, 0), QItemSelectionModel::Select);
        // Rows 5 to 14 are now in view. Row 12 is inside and row 40 below, and the starting cell
        // in row 0 has no place in the list of children, yet events must still name it.
        g.grid->verticalScrollBar()->setValue(5 * kGridRowHeight);
        QCoreApplication::processEvents();
        // Created after the starting cell has been selected, so the recorder holds just what the
        // command below causes.
        ResolvedEvents recorder({ QAccessible::Selection, QAccessible::SelectionAdd,
            QAccessible::SelectionRemove, QAccessible::SelectionWithin });

        // A negative column stands for selecting everything: 100 rows of 3 columns, 300 cells.
        if (cell.x() < 0)
            g.grid->selectAll();
        else
            g.selectionModel()->select(g.model.index(cell.y(), cell.x()), Flags(command));

        QCOMPARE(recorder.events(), expected);
    }

    // Read-only and editable are not opposites here: a disabled grid with edit triggers is
    // neither, as editing is set up but cannot happen now.
    void tableState_data()
    {
        QTest::addColumn<bool>("triggers");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("editable");
        QTest::newRow("defaults") << false << true << int(QAbstractItemView::SingleSelection) << true
                                  << false;
        QTest::newRow("edit triggers") << true << true << int(QAbstractItemView::MultiSelection) << false
                                       << true;
        QTest::newRow("edit triggers, disabled")
            << true << false << int(QAbstractItemView::ExtendedSelection) << false << false;
    }

    // Sets triggers, enabled state and mode explicitly, then reads the state once from the table
    // itself, not from a cell.
    void tableState()
    {
        QFETCH(bool, triggers);
        QFETCH(bool, enabled);
        QFETCH(int, mode);
        Grid g(3);
        g.grid->setEditTriggers(
            triggers ? QAbstractItemView::EditKeyPressed : QAbstractItemView::NoEditTriggers);
        g.grid->setEnabled(enabled);
        g.grid->QAbstractItemView::setSelectionMode(QAbstractItemView::SelectionMode(mode));
        const QAccessible::State state = g.iface()->state();
        QTEST(bool(state.readOnly), "readOnly");
        QTEST(bool(state.editable), "editable");
        // The two flags exclude each other, and single selection sets neither.
        QCOMPARE(bool(state.multiSelectable), mode == QAbstractItemView::MultiSelection);
        QCOMPARE(bool(state.extSelectable), mode == QAbstractItemView::ExtendedSelection);
    }

    void childrenOutliveTheirGrid_data()
    {
        QTest::addColumn<bool>("deleteGrid");
        QTest::newRow("grid deleted") << true;
        QTest::newRow("model deleted") << false;
    }

    // Takes away either the grid or its model while children are registered. Without the grid they
    // must be gone at once; without the model they must stay callable and give empty answers.
    void childrenOutliveTheirGrid()
    {
        QFETCH(bool, deleteGrid);
        auto model = std::make_unique<QStandardItemModel>(4, 2);
        auto grid = std::make_unique<DataGrid>();
        grid->setModel(model.get());
        grid->selectionModel()->select(model->index(1, 1), QItemSelectionModel::Select);
        // This pointer is usable just as long as the grid exists, so the branch that deletes the
        // grid goes by ids alone.
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid.get());
        // The children are registered with Qt, so they are looked up by id rather than held.
        const QAccessible::Id cellId = QAccessible::uniqueId(table->tableInterface()->cellAt(1, 1));
        const QAccessible::Id headerId = QAccessible::uniqueId(
            table->tableInterface()->cellAt(1, 1)->tableCellInterface()->columnHeaderCells().value(0));
        const QAccessible::Id cornerId = QAccessible::uniqueId(table->child(0));
        if (deleteGrid) {
            grid.reset();
            // The table went with its grid and took its children along.
            QVERIFY(!alive(cellId) && !alive(headerId) && !alive(cornerId));
            return;
        }
        // No event loop turn may come between this and the checks below, or the view's reset would
        // remove the children under test.
        model.reset();
        // Until the view resets itself on the next turn of the event loop the children are still there,
        // invalid rather than dangling.
        QAccessibleInterface *cell = QAccessible::accessibleInterface(cellId);
        QAccessibleInterface *header = QAccessible::accessibleInterface(headerId);
        QVERIFY(cell && header);
        {
            QVERIFY(!cell->isValid());
            QVERIFY(cell->state().invalid && cell->state().invisible);
            QVERIFY(cell->text(QAccessible::Name).isEmpty());
            QVERIFY(cell->rect().isEmpty());
            QVERIFY(cell->actionInterface()->actionNames().isEmpty());
            // The action must do nothing here, as there is no longer a cell behind it that could
            // be toggled.
            cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QVERIFY(cell->tableCellInterface()->rowHeaderCells().isEmpty());
            // The table must refuse a child that has lost its cell.
            QVERIFY(!table->selectionInterface()->select(cell));
        }
        {
            QVERIFY(!header->isValid());
            QVERIFY(header->state().invisible);
            QVERIFY(header->text(QAccessible::Name).isEmpty());
        }
        // Without a model not even the corner is listed, just as in the grid that was given no
        // model.
        QCOMPARE(table->childCount(), 0);
        QVERIFY(!table->tableInterface()->cellAt(0, 0));
        QVERIFY(!table->focusChild());
    }
};

// SubGrid and the test class use Q_OBJECT inside a source file, so their generated meta-object
// code is included below, after both classes are fully defined.
ZUZEZUZA_TEST(TestDataGridAccessibility);
#include "tst_datagridaccessibility.moc"
