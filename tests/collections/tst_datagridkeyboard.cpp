/*
 * Sends real key presses to a focused data grid and checks where the keyboard focus and the
 * current cell end up. Each test puts a fresh grid between two focusable neighbours named "before"
 * and "after", sets a starting cell, presses one navigation key and then reads the focus widget
 * and the current index. Qt Test runs a test function once per row of its _data function, so the
 * expected results live in those tables. The window has to be shown and the grid focused before a
 * key is sent.
 */
#include "DataGridTestSupport.h"
#include "KeyboardFocusTestSupport.h"
#include "TestRunner.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

using namespace datagridtest;
using zuzezuza::test::FocusWindow;
using zuzezuza::test::pressKey;

namespace {

/// The grid between the two buttons of \a fixture: 30 rows of three columns, five rows in view.
DataGrid *gridIn(FocusWindow &fixture, QStandardItemModel *model)
{
    auto *grid = new DataGrid;
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(model);
    // The height is one 36 px header plus five 36 px rows, 216 px in all. The page step
    // expectations depend on it.
    grid->setFixedSize(420, 36 + 5 * 36);
    fixture.put(grid);
    return grid;
}

// Answers "nothing" when no widget has focus, so that a failed comparison names the situation. A
// focused widget without an object name gives an empty string.
QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("nothing");
}

} // namespace

class DataGridKeyboardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void focusLeavesTheGrid_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("lands");
        QTest::newRow("Tab") << QKeyCombination(Qt::Key_Tab) << QStringLiteral("after");
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so both are sent.
        QTest::newRow("Shift+Tab") << QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab)
                                   << QStringLiteral("before");
        QTest::newRow("Ctrl+Tab") << QKeyCombination(Qt::ControlModifier, Qt::Key_Tab)
                                  << QStringLiteral("after");
        QTest::newRow("Ctrl+Shift+Tab") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier,
            Qt::Key_Backtab) << QStringLiteral("before");
    }

    void focusLeavesTheGrid()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(QString, lands);
        auto model = table(30, 3);
        FocusWindow fixture;
        DataGrid *grid = gridIn(fixture, model.get());
        QVERIFY(fixture.show());
        // From any cell, the last one included: the base view would walk on from cell to cell and wrap.
        for (const QModelIndex &from : { model->index(0, 0), model->index(12, 1), model->index(29, 2) }) {
            // The key pressed in the previous pass moved the focus to a neighbour, so it has to be
            // brought back for each starting cell.
            grid->setFocus(Qt::OtherFocusReason);
            QVERIFY(grid->hasFocus());
            grid->setCurrentIndex(from);
            pressKey(key);
            QCOMPARE(focusName(), lands);
            // Leaving must not move the current cell: a Tab treated as cell navigation would turn
            // (12, 1) into (12, 2).
            QCOMPARE(grid->currentIndex(), from);
        }
    }

    void keysStillMoveBetweenCells_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        // Every move starts from cell (10, 1); five rows are in view.
        QTest::newRow("Right") << QKeyCombination(Qt::Key_Right) << 10 << 2;
        QTest::newRow("Left") << QKeyCombination(Qt::Key_Left) << 10 << 0;
        QTest::newRow("Down") << QKeyCombination(Qt::Key_Down) << 11 << 1;
        QTest::newRow("Up") << QKeyCombination(Qt::Key_Up) << 9 << 1;
        QTest::newRow("Home") << QKeyCombination(Qt::Key_Home) << 10 << 0;
        QTest::newRow("End") << QKeyCombination(Qt::Key_End) << 10 << 2;
        QTest::newRow("Ctrl+Home") << QKeyCombination(Qt::ControlModifier, Qt::Key_Home) << 0 << 0;
        QTest::newRow("Ctrl+End") << QKeyCombination(Qt::ControlModifier, Qt::Key_End) << 29 << 2;
        // With five rows to a page, row 10 goes to 10 + 5 = 15, and PageUp to 10 - 5 = 5.
        QTest::newRow("PageDown") << QKeyCombination(Qt::Key_PageDown) << 15 << 1;
        QTest::newRow("PageUp") << QKeyCombination(Qt::Key_PageUp) << 5 << 1;
    }

    void keysStillMoveBetweenCells()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(int, row);
        QFETCH(int, column);
        auto model = table(30, 3);
        FocusWindow fixture;
        DataGrid *grid = gridIn(fixture, model.get());
        // The window has to be up before the grid is focused, because hasFocus() is true only in
        // the active window.
        QVERIFY(fixture.show());
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(model->index(10, 1));
        // Puts rows 10 to 14 in view, so that a page step starts from a known scroll position.
        grid->scrollTo(model->index(10, 1), QAbstractItemView::PositionAtTop);
        pressKey(key);
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->currentIndex().column(), column);
        // A page is what is in view: allow the row of a page step to be off by the partly shown one.
        QVERIFY2(std::abs(grid->currentIndex().row() - row)
                <= (key.key() == Qt::Key_PageDown || key.key() == Qt::Key_PageUp ? 1 : 0),
            qPrintable(QString::number(grid->currentIndex().row())));
    }

    // A "lands" value of "grid" means that focus stays inside the grid, in an editor; other values
    // are the object name of the neighbour reached. At the two ends the next cell equals the
    // starting one.
    void editorTabMovesOnAndOutAtTheEnds_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("lands");
        QTest::addColumn<int>("nextRow");
        QTest::addColumn<int>("nextColumn");
        QTest::newRow("Tab inside a row") << 3 << 0 << true << QStringLiteral("grid") << 3 << 1;
        // Column 2 is the last of three, so Tab goes on from (3, 2) to (4, 0).
        QTest::newRow("Tab to the next row") << 3 << 2 << true << QStringLiteral("grid") << 4 << 0;
        QTest::newRow("Tab in the last cell") << 29 << 2 << true << QStringLiteral("after") << 29 << 2;
        QTest::newRow("Shift+Tab inside a row") << 3 << 1 << false << QStringLiteral("grid") << 3 << 0;
        QTest::newRow("Shift+Tab in the first cell") << 0 << 0 << false << QStringLiteral("before") << 0 << 0;
    }

    void editorTabMovesOnAndOutAtTheEnds()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, forward);
        QFETCH(QString, lands);
        QFETCH(int, nextRow);
        QFETCH(int, nextColumn);
        auto model = table(30, 3);
        FocusWindow fixture;
        DataGrid *grid = gridIn(fixture, model.get());
        // Only the edit key opens an editor here. A mere change of current cell does not, so an
        // editor found after Tab was opened by the Tab handling itself.
        grid->setEditTriggers(QAbstractItemView::EditKeyPressed);
        QVERIFY(fixture.show());
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(model->index(row, column));
        pressKey(QKeyCombination(Qt::Key_F2));
        // The view hands focus to the editor it opens, so the focus widget is the editor. The cast
        // gives null if F2 opened none, and the check below ends the test before it is used.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(QStringLiteral("edited"));

        pressKey(
            forward ? QKeyCombination(Qt::Key_Tab) : QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab));
        // The edit is kept either way.
        QCOMPARE(model->index(row, column).data().toString(), QStringLiteral("edited"));
        QCOMPARE(grid->currentIndex(), model->index(nextRow, nextColumn));
        if (lands == QStringLiteral("grid")) {
            // Moved on to edit the next cell.
            QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));
            QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        } else {
            QCOMPARE(focusName(), lands);
            // Item views delete a closed editor later, through the event loop, so one that still
            // exists but is hidden also counts as closed.
            QVERIFY(!grid->viewport()->findChild<QLineEdit *>()
                || !grid->viewport()->findChild<QLineEdit *>()->isVisible());
        }
    }
};

ZUZEZUZA_TEST(DataGridKeyboardTest);
#include "tst_datagridkeyboard.moc"
