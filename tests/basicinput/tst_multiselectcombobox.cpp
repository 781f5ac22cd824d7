/*
 * Exercises a multi-select combo box through its public interface, its popup, its item delegate,
 * its painted pixels and its accessibility objects. Most tests build a SelectionHost, which puts
 * one control over a fruit model in a shown window, then act on the control or its popup and
 * compare signals, selected rows, geometry or focus. Paint tests instead render a row or the
 * trigger with one distinct colour per token and measure where each colour lands. The selection
 * model may also hold cells that belong to other views, and many tests check that these survive.
 * Opening, closing and placement may take effect only when the event loop turns, so the tests wait
 * or process events before they judge.
 */
#include "ButtonTestSupport.h"
#include "ContrastRatio.h"
#include "ItemRowStateSupport.h"
#include "TestRunner.h"

#include "basicinput/MultiSelectComboBox.h"
#include "basicinput/MultiSelectComboBox_p.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "textfields/LineEdit.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyleOptionViewItem>

#include <cmath>
#include <memory>

using velora::basicinput::MultiSelectComboBox;
using velora::basicinput::MultiSelectComboBoxItemDelegate;
using velora::basicinput::MultiSelectComboBoxListView;
using velora::basicinput::MultiSelectComboBoxPopup;
using velora::basicinput::MultiSelectComboBoxTrigger;
using zuzezuza::test::boundsOf;
using zuzezuza::test::inkBounds;
using zuzezuza::test::renderWidget;

namespace {

// One listener for signals and accessibility events alike, so their relative order can be checked.
QStringList *g_trace = nullptr;
// Receives the text carried by value events. It is separate from g_trace, which records only that
// such an event happened and where it came in the order.
QStringList *g_values = nullptr;
// The handler that was installed before the current Trace, kept so that the destructor can put it
// back.
QAccessible::UpdateHandler g_previousHandler = nullptr;

// Called for each accessibility update while a Trace lives. It ignores what the tests do not
// compare, and it does not pass events on, so the previous handler hears nothing during that time.
void traceAccessibility(QAccessibleEvent *event)
{
    // Row events are logged by the item's name, for example "row Apple". The role check keeps
    // selection events of the list itself or of other widgets out of the log.
    if (g_trace && event->type() == QAccessible::Selection) {
        QAccessibleInterface *item = event->accessibleInterface();
        if (item && item->role() == QAccessible::ListItem)
            g_trace->append(QStringLiteral("row ") + item->text(QAccessible::Name));
    }
    // Value and description events count only when they come from the combo box itself, so events
    // of its inner widgets cannot disturb the compared order.
    if (g_trace && qobject_cast<MultiSelectComboBox *>(event->object())) {
        if (event->type() == QAccessible::ValueChanged) {
            g_trace->append(QStringLiteral("a11y value"));
            if (g_values)
                g_values->append(static_cast<QAccessibleValueChangeEvent *>(event)->value().toString());
        }
        else if (event->type() == QAccessible::DescriptionChanged)
            g_trace->append(QStringLiteral("a11y description"));
    }
}

// Records for as long as it is in scope. Two of them must not overlap, because both would write
// the same globals and the inner one would leave the outer with null pointers. Declare it after
// the host, so that recording stops before the control is torn down.
struct Trace
{
    Trace()
    {
        // The targets are set before the handler is installed, so no event can arrive while they
        // are still null.
        g_trace = &entries;
        g_values = &values;
        g_previousHandler = QAccessible::installUpdateHandler(&traceAccessibility);
    }
    ~Trace()
    {
        // The handler goes first and the pointers after it, the reverse of construction. Once the
        // members are gone nothing may write through the globals.
        QAccessible::installUpdateHandler(g_previousHandler);
        g_trace = nullptr;
        g_values = nullptr;
    }
    // Signals and accessibility events in the order they arrived; tests append their own signal
    // names to the same list.
    QStringList entries;
    QStringList values;
};

// Five top-level rows in two columns; row 0 has two children, so there is a parent other than the root.
std::unique_ptr<QStandardItemModel> fruitModel(const QStringList &texts = { QStringLiteral("Apple"),
                                                   QStringLiteral("Banana"), QStringLiteral("Cherry"),
                                                   QStringLiteral("Date"), QStringLiteral("Elderberry") })
{
    // Starts with no rows and two columns. The second column is what lets the tests tell a whole
    // selected row from a single selected cell.
    auto model = std::make_unique<QStandardItemModel>(0, 2);
    for (const QString &text : texts)
        model->appendRow({ new QStandardItem(text), new QStandardItem(text + QStringLiteral(" note")) });
    // Row 0 gets a 2 x 2 block of children, so there is a foreign cell to select and neighbours
    // beside and above it to check.
    QStandardItem *first = model->item(0);
    for (int i = 0; i < 2; ++i)
        first->appendRow({ new QStandardItem(QStringLiteral("child")), new QStandardItem(QStringLiteral("cell")) });
    return model;
}

// Member order matters: members are destroyed from the last to the first, so the window takes the
// control with it before the model it borrows goes away. A test that declares its own models after
// the host reverses this, and the control then outlives those models.
struct SelectionHost
{
    explicit SelectionHost(const QStringList &texts = {})
    {
        // An empty list asks for the five default fruits, so a host without rows cannot be built
        // through this argument.
        model = texts.isEmpty() ? fruitModel() : fruitModel(texts);
        window = std::make_unique<QWidget>();
        window->resize(500, 600);
        // The window owns the control as its child; the box member only watches it.
        box = new MultiSelectComboBox(window.get());
        box->setModel(model.get());
        box->move(20, 20);
        box->resize(240, 32);
        window->show();
    }

    // Looks the popup up by object name on each call and yields null when none exists, so tests
    // open the control before they use the result. The cast is unchecked and relies on no other
    // widget in the window having that name.
    MultiSelectComboBoxPopup *popup() const
    {
        return static_cast<MultiSelectComboBoxPopup *>(
            window->findChild<QWidget *>(QStringLiteral("MultiSelectComboBox.Popup")));
    }

    // A cell under row 0, that is, outside the scope of a control whose root is the top level. Row
    // and column each run from 0 to 1.
    QModelIndex child(int row, int column) const { return model->index(row, column, model->index(0, 0)); }

    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<QWidget> window;
    // Turns null by itself when a test deletes the control, which lets
    // destroyedModelOrSelectionModelWhileOpen() check that it is gone.
    QPointer<MultiSelectComboBox> box;
};

// Opaque, pairwise different colours for every token the trigger and the rows paint with, so that a
// pixel names the token it came from.
const QList<std::pair<const char *, QColor>> &paintColours()
{
    // Built once and then shared by reference. The three colours added here complete the common
    // token list and must differ from all of its entries, or a pixel could no longer be traced to
    // one token.
    static const QList<std::pair<const char *, QColor>> colours = [] {
        QList<std::pair<const char *, QColor>> all = zuzezuza::test::tokenColours();
        all << std::pair<const char *, QColor> { "textTertiary", QColor(0x00, 0x00, 0xF5) }
            << std::pair<const char *, QColor> { "controlAltSecondary", QColor(0x24, 0x00, 0x00) }
            << std::pair<const char *, QColor> { "controlAltTertiary", QColor(0x25, 0x00, 0x00) };
        return all;
    }();
    return colours;
}

// Compares names by content, not by pointer. A name that is not in the list gives an invalid
// colour, which no painted pixel matches as intended, so a misspelt token shows up as a failing
// test.
QColor paintColour(const char *name)
{
    for (const auto &[key, colour] : paintColours()) {
        if (qstrcmp(key, name) == 0)
            return colour;
    }
    return QColor();
}

// Gives the light, dark and contrast themes the same colours, so the result does not depend on
// which theme is active. The colours are written as #RRGGBB, which loses no information because
// they are opaque.
void usePaintColours(velora::VeloraElement &element)
{
    QJsonObject colours;
    for (const auto &[key, colour] : paintColours())
        colours.insert(QLatin1String(key), colour.name(QColor::HexRgb));
    element.setThemeOverrides(
        QJsonObject { { "light", colours }, { "dark", colours }, { "contrast", colours } });
}

// One row painted by the drop-down's delegate into a 240 x 36 image over white.
struct RowPainter
{
    // The delegate gets both the control and the view: the control carries the colour overrides,
    // and rowFocusRing() sets the keyboard focus property on the view.
    RowPainter()
    {
        model.appendRow(new QStandardItem(QStringLiteral("Apple")));
        usePaintColours(control);
        delegate = new MultiSelectComboBoxItemDelegate(&control, &view);
    }

    // Paints without showing a widget. State_Enabled is always passed in, so a disabled row has to
    // be expressed by the item's flags in the model, as rowPainting() and rowFocusRing() do.
    QImage paint(Qt::LayoutDirection direction, QStyle::State state)
    {
        QImage image(240, 36, QImage::Format_ARGB32_Premultiplied);
        // White is not painted by a row at rest, so it serves as the "nothing painted here" value
        // in the pixel checks.
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.direction = direction;
        option.state = QStyle::State_Enabled | state;
        option.font = control.font();
        delegate->paint(&painter, option, model.index(0, 0));
        return image;
    }

    QStandardItemModel model;
    MultiSelectComboBox control;
    MultiSelectComboBoxListView view;
    MultiSelectComboBoxItemDelegate *delegate = nullptr;
};

// Left to right returns the rectangle unchanged; right to left reflects it within the bounds. The
// check box at x = 12, 20 px wide, in a 240 px row lands at 240 - 12 - 20 = 208.
QRect mirrored(Qt::LayoutDirection direction, const QRect &bounds, const QRect &logical)
{
    return QStyle::visualRect(direction, bounds, logical);
}

} // namespace

// Each slot is one test function. A slot with the same name plus _data supplies its rows, and
// init() and cleanup() then run around each row and not just once per function.
class MultiSelectComboBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void setSelectedRowsKeepsForeignCells_data();
    void setSelectedRowsKeepsForeignCells();
    void clearSelectionKeepsForeignCells();
    void unselectableRowsAreNeverChosen();
    void notificationOrderOfOneOperation();
    void changeOfScopeCountsBeforeItsOwnSignal();
    void replacingModelAndSelectionModel();
    void destroyedModelOrSelectionModelWhileOpen_data();
    void destroyedModelOrSelectionModelWhileOpen();
    void deletedSearchedModelIsLetGoQuietly_data();
    void deletedSearchedModelIsLetGoQuietly();
    void displayText_data();
    void displayText();
    void keyboardOpensAndTriggerPressWhileOpenDoesNotReopen();
    void disabledControlNeitherOpensNorStaysOpen();
    void searchFiltersAndSelectAllTouchesVisibleRowsOnly();
    void selectAllBoxStates();
    void searchClickGivesAtMostTwoSequences();
    void popupListHeightFollowsMaximumVisibleItems();
    void accessibleControlOpenStateAndController();
    void accessibleSelectAllAndRows();
    void accessibleClearKeepsForeignSelection();
    void valueEventCarriesTheChosenTexts();
    void readerHearsThePlaceholderAndTheChoice();
    void searchListMirrorsTheSelection();
    void rowPainting_data();
    void rowPainting();
    void hoveredRowStandsOutInHighContrast_data();
    void hoveredRowStandsOutInHighContrast();
    void rowFocusRing_data();
    void rowFocusRing();
    void triggerTextAndPill_data();
    void triggerTextAndPill();
    void placeholderReadsApartFromAChoice_data();
    void placeholderReadsApartFromAChoice();
    void triggerFocusRing_data();
    void triggerFocusRing();
    void popupFitsWindow_data();
    void popupFitsWindow();
    void replacedOncePerEventLoopTurn();
    void tabLeavesPopup_data();
    void tabLeavesPopup();
    void pointerTurnsFocusVisualsOffAndKeysOn();
};

void MultiSelectComboBoxTest::initTestCase()
{
    // Done once for the whole run. A failure here stops the tests, since the controls would be
    // drawn without their resources.
    QVERIFY(velora::initializeResources());
}

// Starts each test from the same theme state, whatever the one before it left behind.
void MultiSelectComboBoxTest::init()
{
    zuzezuza::test::resetThemeState();
}

// Runs after a failed test too, so the motion mode cannot leak into the next one.
void MultiSelectComboBoxTest::cleanup()
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
}

// The current row starts at 4. It is expected to move to the first requested row, not the lowest
// one: { 3, 1, 3, 99 } gives 3. If that first row does not exist, as with { 99, 2 }, it stays at 4
// although row 2 is selected.
void MultiSelectComboBoxTest::setSelectedRowsKeepsForeignCells_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<int>("current");

    QTest::newRow("duplicates and out of range") << QList<int> { 3, 1, 3, 99 } << QList<int> { 1, 3 } << 3;
    // Nothing in scope: a foreign selection alone must not make it read a first row that is not there.
    QTest::newRow("empty") << QList<int> {} << QList<int> {} << 4;
    QTest::newRow("first row out of range") << QList<int> { 99, 2 } << QList<int> { 2 } << 4;
}

void MultiSelectComboBoxTest::setSelectedRowsKeepsForeignCells()
{
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, expected);
    QFETCH(int, current);

    SelectionHost host;
    QItemSelectionModel *selection = host.box->selectionModel();
    // Row 0 is selected beforehand and is in none of the expected lists, so each data row changes
    // something and exactly one signal is due, even when the new list is empty.
    selection->select(host.model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current index without selecting row 4, so the current row and the
    // selection can be checked apart.
    selection->setCurrentIndex(host.model->index(4, 0), QItemSelectionModel::NoUpdate);
    // Another view selected one cell under another parent.
    const QModelIndex foreignCell = host.child(1, 1);
    selection->select(foreignCell, QItemSelectionModel::Select);

    QSignalSpy changes(host.box.data(), &MultiSelectComboBox::selectionChanged);
    host.box->setSelectedRows(rows);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(host.box->selectedRows(), expected);
    QCOMPARE(host.box->selectedCount(), int(expected.size()));
    QCOMPARE(selection->currentIndex().row(), current);
    QVERIFY(selection->isSelected(foreignCell));
    // The neighbours of the foreign cell must stay unselected: child (1, 0) shows that the cell
    // was not widened to its row, and child (0, 1) that it was not widened to its column.
    QVERIFY(!selection->isSelected(host.child(1, 0)));
    QVERIFY(!selection->isSelected(host.child(0, 1)));
    // Checks that whole rows were selected across both columns, which selectedRows() alone would
    // not show.
    for (int row : expected)
        QVERIFY(selection->isRowSelected(row, QModelIndex()));
}

// Clearing and selecting all must act on the control's own scope. Clearing the shared selection
// model outright would also drop what another view selected.
void MultiSelectComboBoxTest::clearSelectionKeepsForeignCells()
{
    SelectionHost host;
    QItemSelectionModel *selection = host.box->selectionModel();
    host.box->setSelectedRows({ 0, 2 });
    const QModelIndex foreignCell = host.child(0, 1);
    selection->select(foreignCell, QItemSelectionModel::Select);

    QSignalSpy changes(host.box.data(), &MultiSelectComboBox::selectionChanged);
    host.box->clearSelection();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(host.box->selectedCount(), 0);
    // Compares the complete selection, so a leftover cell from the second column of rows 0 or 2
    // would fail here too.
    QCOMPARE(selection->selectedIndexes(), QModelIndexList { foreignCell });

    // selectAll() then adds the whole scope in one step and still leaves the cell alone.
    host.box->selectAll();
    QCOMPARE(changes.count(), 2);
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 1, 2, 3, 4 }));
    QVERIFY(selection->isSelected(foreignCell));
    QVERIFY(!selection->isSelected(host.child(0, 0)));
}

// A row counts as chosen only if it is both enabled and selectable at the moment of asking. The
// selection model may hold other rows, but the control's count, row list and isRowSelected() leave
// them out.
void MultiSelectComboBoxTest::unselectableRowsAreNeverChosen()
{
    SelectionHost host;
    // Rows 1 and 2 are barred by different flags, so both ways of making a row unavailable are
    // covered.
    host.model->item(1)->setEnabled(false);
    host.model->item(2)->setSelectable(false);
    host.box->selectAll();
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 3, 4 }));

    // Selected behind the control's back through the shared selection model: still not counted.
    host.box->selectionModel()->select(host.model->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(host.box->selectedCount(), 3);
    QVERIFY(!host.box->isRowSelected(1));
    // Both requested rows are barred, so nothing is added, while rows 0, 3 and 4 are still given
    // up. The result is an empty choice and not an ignored call.
    host.box->setSelectedRows({ 1, 2 });
    QCOMPARE(host.box->selectedCount(), 0);

    // A listener disables a row while selectAll() is announced: the count follows the new flags, not
    // the ones selectAll() read.
    const QMetaObject::Connection disabling = connect(host.box.data(), &MultiSelectComboBox::selectionChanged,
        host.box.data(), [&host] { host.model->item(4)->setEnabled(false); });
    host.box->selectAll();
    disconnect(disabling);
    // selectAll() chose 0, 3 and 4, and the listener then barred row 4, which leaves rows 0 and 3.
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 3 }));
    QCOMPARE(host.box->selectedCount(), 2);
}

// Fixes the order seen from outside: the selection model speaks first, then the control forwards
// the change, then the new count, then the accessibility events. Listeners may depend on this
// order, so moving an emit inside the control has to keep it.
void MultiSelectComboBoxTest::notificationOrderOfOneOperation()
{
    SelectionHost host;
    Trace trace;
    QStringList &log = trace.entries;
    // An application selection model whose first listener is the recorder.
    QItemSelectionModel shared(host.model.get());
    // Connected before the control receives the model. Direct connections run in the order they
    // were made, so the recorder logs ahead of the control's own reaction.
    connect(&shared, &QItemSelectionModel::selectionChanged, host.box,
        [&log] { log << QStringLiteral("model selectionChanged"); });
    host.box->setSelectionModel(&shared);
    connect(host.box, &MultiSelectComboBox::selectionChanged, host.box,
        [&log] { log << QStringLiteral("selectionChanged"); });
    connect(host.box, &MultiSelectComboBox::selectedCountChanged, host.box,
        [&log](int count) { log << QStringLiteral("count %1").arg(count); });

    host.box->setSelectedRows({ 1, 3 });
    QCOMPARE(log, (QStringList { QStringLiteral("model selectionChanged"), QStringLiteral("selectionChanged"),
                      QStringLiteral("count 2"), QStringLiteral("a11y value"), QStringLiteral("a11y description") }));

    // Same texts, different selection (a foreign cell): the change is forwarded, nothing else.
    log.clear();
    // Selecting another view's cell leaves the count and the chosen texts as they were. The
    // control still forwards the change but must not announce a count, a value or a description.
    host.box->selectionModel()->select(host.child(0, 1), QItemSelectionModel::Select);
    QCOMPARE(log, (QStringList { QStringLiteral("model selectionChanged"), QStringLiteral("selectionChanged") }));
}

// When the root moves, the chosen rows of the old root fall out of scope. The new count has to be
// out before rootModelIndexChanged, so a listener of that signal already reads matching numbers.
void MultiSelectComboBoxTest::changeOfScopeCountsBeforeItsOwnSignal()
{
    SelectionHost host;
    host.box->setSelectedRows({ 0 });
    QStringList log;
    connect(host.box, &MultiSelectComboBox::selectedCountChanged, host.box,
        [&log](int count) { log << QStringLiteral("count %1").arg(count); });
    connect(host.box, &MultiSelectComboBox::rootModelIndexChanged, host.box, [&log] { log << QStringLiteral("root"); });
    connect(host.box, &MultiSelectComboBox::modelColumnChanged, host.box, [&log] { log << QStringLiteral("column"); });
    host.box->setRootModelIndex(host.model->index(0, 0));
    // Column -1 changes nothing, and the log holds a single "column" for the two calls. No further
    // count appears because it is 0 both before and after.
    host.box->setModelColumn(-1);
    host.box->setModelColumn(1);
    QCOMPARE(log, (QStringList { QStringLiteral("count 0"), QStringLiteral("root"), QStringLiteral("column") }));
    // An index of another model is ignored.
    QStandardItemModel other(1, 1);
    host.box->setRootModelIndex(other.index(0, 0));
    QCOMPARE(host.box->rootModelIndex(), host.model->index(0, 0));
}

// Covers who owns the selection model. The control replaces and disposes of the one it made
// itself, while one passed in by the application is merely let go.
void MultiSelectComboBoxTest::replacingModelAndSelectionModel()
{
    SelectionHost host;
    QSignalSpy selectionModels(host.box.data(), &MultiSelectComboBox::selectionModelChanged);
    // Null asks for the control's own selection model. That is already in use here, so there is no
    // change to announce.
    host.box->setSelectionModel(nullptr);
    QCOMPARE(selectionModels.count(), 0);

    // The own selection model is replaced with the model, after modelChanged.
    QStringList log;
    connect(host.box, &MultiSelectComboBox::modelChanged, host.box, [&log] { log << QStringLiteral("model"); });
    connect(host.box, &MultiSelectComboBox::selectionModelChanged, host.box,
        [&log] { log << QStringLiteral("selectionModel"); });
    auto second = fruitModel();
    // A weak pointer shows the deletion without keeping the object alive. The check on it waits,
    // because the control may delete the old model later than the call that replaced it.
    QPointer<QItemSelectionModel> own = host.box->selectionModel();
    host.box->setModel(second.get());
    QCOMPARE(log, (QStringList { QStringLiteral("model"), QStringLiteral("selectionModel") }));
    QCOMPARE(host.box->selectionModel()->model(), second.get());
    QTRY_VERIFY(!own);

    // An application selection model built on the next model stays, and is never deleted.
    auto third = fruitModel();
    QItemSelectionModel shared(third.get());
    QStandardItemModel unrelated;
    QItemSelectionModel foreign(&unrelated);
    // A selection model built on a different item model is refused, since its indexes would mean
    // nothing in the control's model. The control keeps the one that belongs to the second model.
    host.box->setSelectionModel(&foreign);
    QCOMPARE(host.box->selectionModel()->model(), second.get());
    host.box->setSelectionModel(nullptr);
    log.clear();
    host.box->setModel(third.get());
    host.box->setSelectionModel(&shared);
    QCOMPARE(host.box->selectionModel(), &shared);
    log.clear();
    // Moving to another model drops the application's selection model, and returning to the third
    // model does not bring it back: the control makes a new one.
    host.box->setModel(second.get());
    host.box->setModel(third.get());
    QVERIFY(host.box->selectionModel() != &shared);
    QCoreApplication::processEvents();
    // The shared object lives on the stack, so reading it here relies on the control not having
    // deleted it, even after events were processed.
    QCOMPARE(shared.model(), third.get());
}

// The number says what the listener deletes: 0 the item model, 1 the selection model, 2 the
// control itself. Searching is a separate case because the list then shows filtered rows.
void MultiSelectComboBoxTest::destroyedModelOrSelectionModelWhileOpen_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<bool>("search");
    QTest::newRow("model") << 0 << false;
    QTest::newRow("model, searching") << 0 << true;
    QTest::newRow("selection model") << 1 << false;
    QTest::newRow("selection model, searching") << 1 << true;
    QTest::newRow("control, searching") << 2 << true;
}

// The popup changes the selection, and a listener destroys an object the popup is using before
// that call returns. The control must come through each case and stay usable afterwards unless it
// was the one deleted.
void MultiSelectComboBoxTest::destroyedModelOrSelectionModelWhileOpen()
{
    QFETCH(int, what);
    QFETCH(bool, search);
    // Declared before the host so that it is destroyed after it; the control never sees this
    // pointer dangle at the end of the function.
    std::unique_ptr<QItemSelectionModel> shared;
    SelectionHost host;
    host.box->setSearchEnabled(search);
    // No parent: the one-argument constructor would make the model delete it.
    shared = std::make_unique<QItemSelectionModel>(host.model.get(), nullptr);
    host.box->setSelectionModel(shared.get());
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    // Deleted from a slot of the control's own signal, while the popup is still working.
    connect(host.box, &MultiSelectComboBox::selectionChanged, host.window.get(), [&] {
        if (what == 0)
            host.model.reset();
        else if (what == 1)
            shared.reset();
        else
            delete host.box.data();
    });
    if (search)
        QTest::keyClicks(host.popup()->searchField, QStringLiteral("an"));
    // With the search text "an" only Banana is visible, without it all five rows are. Either way
    // the selection changes, and so the listener runs in the middle of this call.
    host.popup()->setVisibleRowsSelected(true);
    QCoreApplication::processEvents();
    // Once the control is gone, nothing below may touch it, so this case ends here.
    if (what == 2) {
        QVERIFY(!host.box);
        return;
    }
    QVERIFY(host.box->selectionModel());
    QVERIFY(host.box->selectionModel() != shared.get() || what == 0);
    // Without an item model there is nothing to list, so the popup has to close. Losing only the
    // selection model does not require that.
    if (what == 0) {
        QCOMPARE(host.box->model(), nullptr);
        QVERIFY(!host.box->isOpen());
    }
    QCOMPARE(host.box->selectedCount(), 0);
    // No result is compared after these calls. They pass by coming through without a crash, with
    // no model in case 0 and with a fresh selection model in case 1.
    host.box->selectAll();
    host.box->open();
}

// The closed case matters because a search that has ended may still leave filtering state that
// refers to the model.
void MultiSelectComboBoxTest::deletedSearchedModelIsLetGoQuietly_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("popup open") << true;
    QTest::newRow("popup closed after a search") << false;
}

// A borrowed model that the application deletes goes without a word from the control, which then takes
// the next model and searches it as it did the first.
void MultiSelectComboBoxTest::deletedSearchedModelIsLetGoQuietly()
{
    QFETCH(bool, open);
    SelectionHost host;
    host.box->setSearchEnabled(true);
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    QTest::keyClicks(host.popup()->searchField, QStringLiteral("an"));
    if (!open) {
        host.box->close();
        QTRY_VERIFY(!host.box->isOpen());
    }

    // The pattern matches a message with at least one character, so from here to the end of the
    // test a warning is a failure. It is set after the opening and typing, which are not under
    // test here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    host.model.reset();
    QCoreApplication::processEvents();
    QCOMPARE(host.box->model(), nullptr);
    QVERIFY(!host.box->isOpen());

    // Three names chosen so that the next search separates them: "i" occurs in Kiwi and Lime but
    // not in Mango.
    const std::unique_ptr<QStandardItemModel> next
        = fruitModel({ QStringLiteral("Kiwi"), QStringLiteral("Lime"), QStringLiteral("Mango") });
    host.box->setModel(next.get());
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    MultiSelectComboBoxPopup *popup = host.popup();
    // Typing adds to whatever the field holds. Had the earlier "an" remained, the search would be
    // for more than "i" and would find neither of the expected rows.
    QTest::keyClicks(popup->searchField, QStringLiteral("i"));
    // Rows are read through the view's own model and root index, because a searching list does not
    // need to show the source model directly.
    const QAbstractItemModel *shown = popup->listView->model();
    QVERIFY(shown);
    QStringList rows;
    for (int row = 0; row < shown->rowCount(popup->listView->rootIndex()); ++row)
        rows << shown->index(row, 0, popup->listView->rootIndex()).data().toString();
    QCOMPARE(rows, (QStringList { QStringLiteral("Kiwi"), QStringLiteral("Lime") }));
    // Selecting through the filter must reach the new source model: the two visible rows are
    // chosen and Mango is not.
    popup->setVisibleRowsSelected(true);
    QCOMPARE(host.box->selectedCount(), 2);
}

// The choice between texts and summary depends on the width. "Apple" and "Pear" are joined at 400
// px, while 20 px is too narrow for both and gives "2 selected". The row of 100000 covers a choice
// far too large to be shown as joined text.
void MultiSelectComboBoxTest::displayText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing") << 0 << 200 << QStringLiteral("Pick");
    QTest::newRow("two fit") << 2 << 400 << QStringLiteral("Apple\u3001Pear");
    QTest::newRow("two too wide") << 2 << 20 << QStringLiteral("2 selected");
    QTest::newRow("many") << 100000 << 200 << QStringLiteral("100000 selected");
}

// The control is never shown here, so displayTextForWidth() has to work from the given width and
// not from the widget's size.
void MultiSelectComboBoxTest::displayText()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(QString, expected);

    QStringList texts { QStringLiteral("Apple"), QStringLiteral("Pear") };
    // For 0 and 2 the two fruits serve as they are; larger counts get one generated row for each
    // selected item.
    if (count > 2) {
        texts.clear();
        for (int i = 0; i < count; ++i)
            texts << QStringLiteral("Item %1").arg(i);
    }
    QStandardItemModel model;
    for (const QString &text : texts)
        model.appendRow(new QStandardItem(text));
    MultiSelectComboBox box;
    box.setPlaceholderText(QStringLiteral("Pick"));
    box.setModel(&model);
    if (count > 0)
        box.selectAll();
    QCOMPARE(box.selectedCount(), count);
    QCOMPARE(box.displayTextForWidth(width), expected);
    // The accessible value is empty when nothing is chosen. The placeholder is display text and
    // must not be reported as a value.
    QCOMPARE(box.accessibleValueText().isEmpty(), count == 0);
}

// Opening from the keyboard puts focus and the current row in the list. The second half guards the
// trigger: pressing it while the popup is open closes the popup, and the same click must not then
// open it again.
void MultiSelectComboBoxTest::keyboardOpensAndTriggerPressWhileOpenDoesNotReopen()
{
    SelectionHost host;
    host.box->setFocus();
    QTest::keyClick(host.box, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(host.box->isOpen());
    QVERIFY(host.popup()->listView->property("veloraKeyboardFocusVisible").toBool());
    QTRY_VERIFY(host.popup()->listView->hasFocus());
    QCOMPARE(host.popup()->listView->currentIndex().row(), 0);

    // Tab closes and moves on.
    QTest::keyClick(host.popup()->listView, Qt::Key_Tab);
    QTRY_VERIFY(!host.box->isOpen());

    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    QWidget *trigger = host.box->findChild<QWidget *>(QStringLiteral("MultiSelectComboBox.Trigger"));
    QTest::mouseClick(trigger, Qt::LeftButton, {}, QPoint(20, 16));
    QTRY_VERIFY(!host.box->isOpen());
    // A reopening queued by the click would run here, so the check that follows also catches a
    // delayed one.
    QCoreApplication::processEvents();
    QVERIFY(!host.box->isOpen());
    // The guard against reopening must cover only the click that closed the popup; the next click
    // opens it as usual.
    QTest::mouseClick(trigger, Qt::LeftButton, {}, QPoint(20, 16));
    QTRY_VERIFY(host.box->isOpen());
}

void MultiSelectComboBoxTest::disabledControlNeitherOpensNorStaysOpen()
{
    SelectionHost host;
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    // Disabling has to close an open popup, or the user could go on changing the selection of a
    // disabled control.
    host.box->setEnabled(false);
    QTRY_VERIFY(!host.box->isOpen());
    host.box->open();
    // Gives a delayed opening the chance to happen, so that the check does not pass merely by
    // being early.
    QCoreApplication::processEvents();
    QVERIFY(!host.box->isOpen());
}

// With a search active, selecting or deselecting all concerns the listed rows, and the choice
// among hidden rows is kept. The typed "ap" finds Apple and Grape, so the match ignores case and
// may lie inside a word; Pear is hidden.
void MultiSelectComboBoxTest::searchFiltersAndSelectAllTouchesVisibleRowsOnly()
{
    SelectionHost host({ QStringLiteral("Apple"), QStringLiteral("Grape"), QStringLiteral("Pear") });
    host.box->setSearchEnabled(true);
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    MultiSelectComboBoxPopup *popup = host.popup();
    QTest::keyClicks(popup->searchField, QStringLiteral("ap"));
    QCOMPARE(popup->listView->model()->rowCount(popup->listView->rootIndex()), 2);

    QSignalSpy changes(host.box.data(), &MultiSelectComboBox::selectionChanged);
    popup->selectAllBox->click();
    // Two rows are added by one click, yet listeners hear of one change.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 1 }));
    QCOMPARE(popup->selectAllBox->checkState(), Qt::Checked);

    // Ctrl+A in the list with the box checked deselects the visible rows only.
    host.box->setSelectedRows({ 0, 1, 2 });
    popup->listView->setFocus();
    QTest::keyClick(popup->listView, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(host.box->selectedRows(), (QList<int> { 2 }));

    QTest::keyClicks(popup->searchField, QStringLiteral("zzz"));
    QCOMPARE(popup->listView->placeholderText(), QStringLiteral("No results"));
    QVERIFY(!popup->selectAllBox->isEnabled());
    // An empty result keeps 56 px for the message; sizing by rows alone would give a height of
    // zero.
    QCOMPARE(popup->listView->height(), 56);

    host.box->close();
    // Closing ends the search, so the next opening lists all rows again.
    QTRY_VERIFY(popup->searchField->text().isEmpty());
}

// The box is derived from the selection: none chosen is unchecked, some is partly checked, all is
// checked.
void MultiSelectComboBoxTest::selectAllBoxStates()
{
    SelectionHost host({ QStringLiteral("One"), QStringLiteral("Two") });
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    QCheckBox *box = host.popup()->selectAllBox;
    QVERIFY(box->isEnabled());
    QCOMPARE(box->checkState(), Qt::Unchecked);
    host.box->setSelectedRows({ 1 });
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    // A click on a partly checked box selects the rest and does not clear. Only a click on a fully
    // checked box clears.
    box->click();
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 1 }));
    QCOMPARE(box->checkState(), Qt::Checked);
    box->click();
    QCOMPARE(host.box->selectedCount(), 0);
    QCOMPARE(box->checkState(), Qt::Unchecked);
}

// The list has its own selection while searching, and a click there replaces row 2 by row 0. This
// may reach the control as a deselection and a selection, but not as more than two changes.
void MultiSelectComboBoxTest::searchClickGivesAtMostTwoSequences()
{
    SelectionHost host;
    host.box->setSearchEnabled(true);
    host.box->setSelectedRows({ 2 });
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    MultiSelectComboBoxPopup *popup = host.popup();
    QTest::keyClicks(popup->searchField, QStringLiteral("e"));
    // Created after the typing, so signals caused by filtering would not be counted.
    QSignalSpy changes(host.box.data(), &MultiSelectComboBox::selectionChanged);
    QItemSelectionModel *listSelection = popup->listView->selectionModel();
    // A click in an extended-style list replaces the list selection: one deselect and one select part.
    listSelection->select(popup->listView->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(changes.count() >= 1 && changes.count() <= 2);
    // A further change that was only queued would arrive here and push the count above two.
    QCoreApplication::processEvents();
    QVERIFY(changes.count() <= 2);
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0 }));
}

// The height is whole rows of 36 px: six visible rows by default give 216, and two give 72. A new
// maximum applies to an open popup at once. The lowest accepted maximum is 1, so 0 is raised to
// it.
void MultiSelectComboBoxTest::popupListHeightFollowsMaximumVisibleItems()
{
    QStringList texts;
    for (int i = 0; i < 20; ++i)
        texts << QStringLiteral("Row %1").arg(i);
    SelectionHost host(texts);
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    QCOMPARE(host.popup()->listView->height(), 216);
    host.box->setMaximumVisibleItems(2);
    QCOMPARE(host.popup()->listView->height(), 72);
    host.box->setMaximumVisibleItems(0);
    QCOMPARE(host.box->maximumVisibleItems(), 1);
}

// The open state, the relation to the list and the value must agree with what is on screen. The
// relation exists only while the popup is open, since there is no list to point at otherwise.
void MultiSelectComboBoxTest::accessibleControlOpenStateAndController()
{
    SelectionHost host;
    host.box->setPlaceholderText(QStringLiteral("Pick"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(host.box.data());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ButtonMenu);
    QVERIFY(iface->state().collapsed);
    QVERIFY(iface->relations(QAccessible::Controlled).isEmpty());
    // The placeholder is set but nothing is chosen, so the value stays empty.
    QCOMPARE(iface->text(QAccessible::Value), QString());

    // Opens the popup the way assistive software does, without mouse or keyboard events.
    iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(host.box->isOpen());
    QVERIFY(iface->state().expanded);
    // The box controls the list: the list is what the box is the controller for, never its controller.
    QVERIFY(iface->relations(QAccessible::Controller).isEmpty());
    const auto relations = iface->relations(QAccessible::Controlled);
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), host.popup()->listView);
    QCOMPARE(relations.first().second, QAccessible::Controlled);
    host.box->setIsOpen(false);
    QTRY_VERIFY(iface->state().collapsed);
    QVERIFY(!iface->state().expanded);
    QVERIFY(iface->relations(QAccessible::Controlled).isEmpty());
    host.box->setIsOpen(true);
    QTRY_VERIFY(iface->state().expanded);

    host.box->setSelectedRows({ 0, 1 });
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Apple\u3001Banana"));
}

// The accessible interfaces must keep to the same rules as the mouse and keyboard, so row 3, which
// is disabled, cannot be chosen through them.
void MultiSelectComboBoxTest::accessibleSelectAllAndRows()
{
    SelectionHost host;
    host.model->item(3)->setEnabled(false);
    host.box->setSelectedRows({ 0 });
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    QAccessibleInterface *selectAll = QAccessible::queryAccessibleInterface(host.popup()->selectAllBox);
    QCOMPARE(selectAll->role(), QAccessible::CheckBox);
    // One of the four available rows is chosen, hence the mixed state; pressing then selects rows
    // 0, 1, 2 and 4.
    QVERIFY(selectAll->state().checkStateMixed);
    selectAll->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 1, 2, 4 }));

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(host.popup()->listView);
    QCOMPARE(list->role(), QAccessible::List);
    // One child per top-level row. Neither the second column nor the children of row 0 appear as
    // items.
    QCOMPARE(list->childCount(), 5);
    QAccessibleInterface *disabledRow = list->child(3);
    // A disabled row may offer no action interface at all or one with no actions. Both tell a
    // reader that nothing can be done with it.
    QVERIFY(disabledRow->actionInterface() == nullptr || disabledRow->actionInterface()->actionNames().isEmpty());
    QAccessibleSelectionInterface *selection = list->selectionInterface();
    QVERIFY(selection);
    // A refused selection must also return false, so the caller learns that nothing happened.
    QVERIFY(!selection->select(disabledRow));
    QVERIFY(selection->unselect(list->child(1)));
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 2, 4 }));
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Apple"));
}

void MultiSelectComboBoxTest::accessibleClearKeepsForeignSelection()
{
    SelectionHost host;
    host.box->setSelectedRows({ 1, 2 });
    const QModelIndex foreignCell = host.child(0, 1);
    host.box->selectionModel()->select(foreignCell, QItemSelectionModel::Select);
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(host.popup()->listView);
    // The call reports success once the listed rows are deselected. Another view's cell, which
    // this list does not show, is not part of that.
    QVERIFY(list->selectionInterface()->clear());
    QCOMPARE(host.box->selectedCount(), 0);
    QVERIFY(host.box->selectionModel()->isSelected(foreignCell));
}

// The value is built from the model's current texts, so a data change in a chosen row is announced
// although the selection itself did not change.
void MultiSelectComboBoxTest::valueEventCarriesTheChosenTexts()
{
    SelectionHost host;
    Trace trace;
    host.box->setSelectedRows({ 0, 1 });
    // A chosen row renamed: the value follows the model, not the texts read at selection time.
    host.model->item(1)->setText(QStringLiteral("Blueberry"));
    // A row that is not chosen changes nothing that is announced.
    host.model->item(4)->setText(QStringLiteral("Fig"));
    // Exactly two values: the selection and the renaming of row 1. A third would mean that
    // renaming the unchosen row 4 was announced as well.
    QCOMPARE(trace.values,
        (QStringList { QStringLiteral("Apple\u3001Banana"), QStringLiteral("Apple\u3001Blueberry") }));
    QCOMPARE(host.box->accessibleValueText(), QStringLiteral("Apple\u3001Blueberry"));
    QCOMPARE(host.box->displayTextForWidth(1000), QStringLiteral("Apple\u3001Blueberry"));
}

/*
    The bus carries no text values: a reader knows the box by its placeholder and hears the chosen texts
    in its description, told of every change of them, also one that keeps their number. What the
    application set itself stays.
*/
void MultiSelectComboBoxTest::readerHearsThePlaceholderAndTheChoice()
{
    SelectionHost host;
    host.box->setPlaceholderText(QStringLiteral("Fruit"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(host.box.data());
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Fruit"));
    QCOMPARE(iface->text(QAccessible::Description), QString());

    Trace trace;
    // Choosing Apple fills the description. The trace is then emptied, so what it holds later can
    // only come from the change to Banana, which keeps the count at 1.
    host.box->setSelectedRows({ 0 });
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Apple"));
    trace.entries.clear();
    host.box->setSelectedRows({ 1 });
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Banana"));
    QVERIFY(trace.entries.contains(QStringLiteral("a11y description")));

    // Row 1 is still chosen, yet the texts set by the application win over both the placeholder
    // and the list of chosen items.
    host.box->setAccessibleName(QStringLiteral("Toppings"));
    host.box->setAccessibleDescription(QStringLiteral("Added to every order"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Toppings"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Added to every order"));
}

// While searching, the list keeps a selection of its own that has to follow the shared one in both
// directions of change, additions and removals, and also after the popup was closed for a time.
void MultiSelectComboBoxTest::searchListMirrorsTheSelection()
{
    SelectionHost host;
    host.box->setSearchEnabled(true);
    QItemSelectionModel *selection = host.box->selectionModel();
    host.box->setSelectedRows({ 0, 1, 3 });
    // A single cell of another column, selected by another view, marks its row in the list too.
    selection->select(host.model->index(2, 1), QItemSelectionModel::Select);
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    MultiSelectComboBoxPopup *popup = host.popup();
    QTest::keyClicks(popup->searchField, QStringLiteral("e")); // all but Banana
    QAbstractItemModel *listed = popup->listView->model();
    auto listedSelection = [popup, listed] {
        QStringList texts;
        // selectedRows() returns a row only when all its columns are selected, so Cherry is
        // reported because the list marks the row as a whole and not just the one cell.
        for (const QModelIndex &index : popup->listView->selectionModel()->selectedRows())
            texts << index.data().toString();
        // Selected rows come back in no promised order, so both sides are compared alphabetically.
        texts.sort();
        return texts;
    };
    QCOMPARE(listed->rowCount(popup->listView->rootIndex()), 4);
    QCOMPARE(listedSelection(),
        (QStringList { QStringLiteral("Apple"), QStringLiteral("Cherry"), QStringLiteral("Date") }));

    // Changes from outside while open show at once, with one accessibility event per listed row.
    Trace trace;
    // Replaces the whole choice at once: rows 0 and 3 go, rows 1 and 4 come. Only Elderberry is
    // left to show, because Banana does not contain "e".
    host.box->setSelectedRows({ 1, 4 });
    QCOMPARE(listedSelection(), QStringList { QStringLiteral("Elderberry") });
    QStringList rows = trace.entries.filter(QStringLiteral("row "));
    rows.sort();
    // Apple, Date and Elderberry changed and are listed; Banana changed but is filtered out; the cell
    // of Cherry went too, but it is not in the listed column.
    const QStringList expectedRows { QStringLiteral("row Apple"), QStringLiteral("row Date"),
        QStringLiteral("row Elderberry") };
    QCOMPARE(rows, expectedRows);

    // Changed while closed: the next opening shows the selection as it is then.
    host.box->close();
    QTRY_VERIFY(!host.box->isOpen());
    // The list gets no chance to follow this while it is closed, so opening has to copy the
    // selection anew and must not show Elderberry again.
    host.box->setSelectedRows({ 0 });
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    QCOMPARE(listedSelection(), QStringList { QStringLiteral("Apple") });
    QCOMPARE(popup->selectAllBox->checkState(), Qt::PartiallyChecked);
}

// Each state names the token that should fill the check box. The disabled row is also selected and
// hovered, to show that being disabled overrides both.
void MultiSelectComboBoxTest::rowPainting_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("fill");

    for (Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        const char *side = direction == Qt::LeftToRight ? "ltr" : "rtl";
        QTest::addRow("%s rest", side) << direction << false << false << true << "controlAltSecondary";
        QTest::addRow("%s hovered", side) << direction << false << true << true << "controlAltTertiary";
        QTest::addRow("%s selected", side) << direction << true << false << true << "accentDefault";
        QTest::addRow("%s selected hovered", side) << direction << true << true << true << "accentSecondary";
        QTest::addRow("%s disabled selected hovered", side)
            << direction << true << true << false << "controlDisabled";
    }
}

void MultiSelectComboBoxTest::rowPainting()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, selected);
    QFETCH(bool, hovered);
    QFETCH(bool, enabled);
    QFETCH(QString, fill);

    RowPainter row;
    row.model.item(0)->setEnabled(enabled);
    QStyle::State state;
    if (selected)
        state |= QStyle::State_Selected;
    if (hovered)
        state |= QStyle::State_MouseOver;
    const QImage image = row.paint(direction, state);

    // The 20 px box sits 12 px in from the leading edge and 8 px down a 36 px row.
    const QRect box = mirrored(direction, image.rect(), QRect(12, 8, 20, 20));
    const QColor fillColour = paintColour(fill.toLatin1().constData());
    const QRect fillBounds = boundsOf(image, fillColour);
    // Checked from both sides: the fill may not leave the 20 px box, and it must cover at least
    // the 16 px square inside it, which leaves room for the border and rounded corners.
    QVERIFY(box.contains(fillBounds));
    QVERIFY(fillBounds.contains(box.adjusted(2, 2, -2, -2)));
    // The check mark is the only other ink inside the box.
    const QRect mark = inkBounds(image, fillColour, box.adjusted(3, 3, -3, -3));
    QCOMPARE(!mark.isEmpty(), selected);

    // Hover paints the row behind an enabled row only.
    const QColor rowBackground = hovered && enabled ? paintColour("subtleSecondary") : QColor(Qt::white);
    // A point in the middle of the row and above the text, so it shows the row's background and no
    // glyph.
    QCOMPARE(QColor::fromRgba(image.pixel(120, 4)), rowBackground);

    // The text starts 8 px after the box, on the leading side.
    const QRect text = inkBounds(image, rowBackground, QRect(34, 6, 172, 24));
    QVERIFY(!text.isEmpty());
    // The text begins at 12 + 20 + 8 = 40, or ends at 239 - 40 = 199 when mirrored. The 4 px of
    // slack allow for the blank edge of the first glyph.
    if (direction == Qt::LeftToRight) {
        QVERIFY2(text.left() >= 40 && text.left() <= 44, qPrintable(QString::number(text.left())));
    } else {
        QVERIFY2(text.right() <= 199 && text.right() >= 195, qPrintable(QString::number(text.right())));
    }
}

void MultiSelectComboBoxTest::hoveredRowStandsOutInHighContrast_data()
{
    zuzezuza::test::addScaleAndTextRows();
}

// The row under the pointer took the high-contrast theme's hover grey, 1.3:1 on the card's black: it
// must show a line across the row at 3:1 against the row at rest. (A chosen row shows its check box.)
void MultiSelectComboBoxTest::hoveredRowStandsOutInHighContrast()
{
    QFETCH(double, scale);
    QFETCH(double, textScale);
    // Theme and text scale are set before the control is built and are undone when these scopes
    // end, after the host is destroyed.
    const zuzezuza::test::ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
    const zuzezuza::test::TextScaleScope text(textScale);
    SelectionHost host;
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    MultiSelectComboBoxListView *list = host.popup()->listView;
    // Row 1 is used, which is neither the current first row nor chosen, so the mark found is due
    // to hovering. It must run across at least half of the measured width.
    const auto [run, width] = zuzezuza::test::rowStateRun(
        *list, 1, QStringLiteral("hovered"), list->themeColorsRef().bgLayer, scale);
    QVERIFY2(run >= width / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(width)));
}

// The ring needs both an enabled row and focus that is shown for the keyboard. The focus state
// itself is set in all three cases.
void MultiSelectComboBoxTest::rowFocusRing_data()
{
    QTest::addColumn<bool>("keyboardVisible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("ring");

    QTest::newRow("keyboard") << true << true << true;
    QTest::newRow("pointer") << false << true << false;
    QTest::newRow("disabled row") << true << false << false;
}

void MultiSelectComboBoxTest::rowFocusRing()
{
    QFETCH(bool, keyboardVisible);
    QFETCH(bool, enabled);
    QFETCH(bool, ring);

    RowPainter row;
    row.model.item(0)->setEnabled(enabled);
    // The delegate learns from this property of the view whether focus should be visible; the
    // popup tests read the same property on the real list.
    row.view.setProperty("veloraKeyboardFocusVisible", keyboardVisible);
    const QImage image = row.paint(Qt::LeftToRight, QStyle::State_HasFocus);
    // The focus ring along the inside of the row rectangle, which is inset 4 px across and 2 px down:
    // two rows of the outer colour, one of the inner.
    for (const int y : { 2, 3 })
        QCOMPARE(QColor::fromRgba(image.pixel(120, y)) == paintColour("strokeFocusOuter"), ring);
    QCOMPARE(QColor::fromRgba(image.pixel(120, 4)) == paintColour("strokeFocusInner"), ring);
    // The line just outside the inset rectangle must remain unpainted, so the ring does not spill
    // into the neighbouring row.
    QCOMPARE(QColor::fromRgba(image.pixel(120, 1)), QColor(Qt::white));
}

void MultiSelectComboBoxTest::triggerTextAndPill_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("extraWidth"); // 0: 240 wide; else the text area is the summary's width plus this
    QTest::addColumn<bool>("pill");

    // Two short names fit a 240 px trigger when joined. The four long ones do not, so the trigger
    // falls back to the summary in a pill.
    const QStringList fit { QStringLiteral("Apple"), QStringLiteral("Pear") };
    const QStringList wide { QStringLiteral("Elderberry"), QStringLiteral("Blackcurrant"),
        QStringLiteral("Gooseberry"), QStringLiteral("Huckleberry") };
    for (Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        const char *side = direction == Qt::LeftToRight ? "ltr" : "rtl";
        QTest::addRow("%s placeholder", side) << direction << QStringList() << 0 << false;
        QTest::addRow("%s joined", side) << direction << fit << 0 << false;
        QTest::addRow("%s pill", side) << direction << wide << 0 << true;
        // The pill wants the summary's width plus 16 px of padding, and this case gives it only 8
        // px more than the summary, so the text must be elided.
        QTest::addRow("%s elided pill", side) << direction << wide << 8 << true;
    }
}

void MultiSelectComboBoxTest::triggerTextAndPill()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QStringList, texts);
    QFETCH(int, extraWidth);
    QFETCH(bool, pill);

    QStandardItemModel model;
    // Without texts the model still gets one row that stays unchosen, so the placeholder appears
    // for lack of a choice and not for lack of rows.
    for (const QString &text : texts.isEmpty() ? QStringList { QStringLiteral("Apple") } : texts)
        model.appendRow(new QStandardItem(text));
    QWidget window;
    window.setLayoutDirection(direction);
    auto *box = new MultiSelectComboBox(&window);
    box->setPlaceholderText(QStringLiteral("Pick fruit"));
    box->setModel(&model);
    if (!texts.isEmpty())
        box->selectAll();
    auto *trigger = static_cast<MultiSelectComboBoxTrigger *>(
        box->findChild<QWidget *>(QStringLiteral("MultiSelectComboBox.Trigger")));
    QVERIFY(trigger);
    usePaintColours(*trigger);

    const QString summary = QStringLiteral("%1 selected").arg(texts.size());
    const QFontMetricsF metrics(box->font());
    // The text area runs from 11 px to 33 px before the far edge (chevron and its gap).
    const int summaryWidth = int(std::ceil(metrics.horizontalAdvance(summary)));
    // The 43 px are the parts beside the text area: 11 before it and 32 after it. A 240 px trigger
    // has a text area from 11 to 207, which is 197 px or 240 - 43.
    const int width = extraWidth == 0 ? 240 : summaryWidth + extraWidth + 43;
    box->setGeometry(0, 0, width, 32);
    window.resize(width, 32);
    window.show();
    QTRY_COMPARE(trigger->width(), width);
    QCOMPARE(trigger->textArea(), QRect(QPoint(11, 0), QPoint(width - 33, 31)));
    const QRect area = mirrored(direction, trigger->rect(), trigger->textArea());

    const QImage image = renderWidget(*trigger);
    // Only the pill is filled with this colour, so an empty result means that plain text was
    // drawn.
    const QRect pillFill = boundsOf(image, paintColour("controlSecondary"));
    QCOMPARE(!pillFill.isEmpty(), pill);
    if (!pill) {
        // Text alone, starting at the leading edge of the text area.
        const QRect ink = inkBounds(image, paintColour("controlDefault"), area.adjusted(0, 6, 0, -6));
        QVERIFY(!ink.isEmpty());
        if (direction == Qt::LeftToRight)
            QVERIFY2(ink.left() >= 11 && ink.left() <= 14, qPrintable(QString::number(ink.left())));
        else
            QVERIFY2(ink.right() <= area.right() && ink.right() >= area.right() - 3,
                qPrintable(QString::number(ink.right())));
        return;
    }
    // The pill (its 1 px border included) hugs the leading edge, is 22 px high and centred vertically.
    const QRect pillRect
        = inkBounds(image, paintColour("controlDefault"), QRect(area.left(), 6, area.width(), 20));
    if (direction == Qt::LeftToRight)
        QCOMPARE(pillRect.left(), area.left());
    else
        QCOMPARE(pillRect.right(), area.right());
    // A 22 px pill in a 32 px trigger covers y = 5 to 26. Without its border lines the fill runs
    // from 6 to 25.
    QCOMPARE(pillFill.top(), 6);
    QCOMPARE(pillFill.bottom(), 25);
    // The pill grows with its text up to the text area. In the elided case the wanted width is the
    // summary plus 16 but the area is the summary plus 8, so the area decides.
    const int expectedWidth = std::min(summaryWidth + 16, area.width());
    QVERIFY2(std::abs(pillRect.width() - expectedWidth) <= 1,
        qPrintable(QStringLiteral("%1 vs %2").arg(pillRect.width()).arg(expectedWidth)));
    // Its text keeps 8 px of padding on both ends, also when the summary has to be elided to do so.
    const QRect ink = inkBounds(image, paintColour("controlSecondary"),
        QRect(pillRect.left() + 4, pillRect.top() + 5, pillRect.width() - 8, pillRect.height() - 10));
    QVERIFY(!ink.isEmpty());
    // One pixel less than the 8 px of padding is accepted on each side, for the soft edges of the
    // glyphs.
    QVERIFY2(ink.left() >= pillRect.left() + 7 && ink.right() <= pillRect.right() - 7,
        qPrintable(QStringLiteral("ink %1..%2 in pill %3..%4")
                       .arg(ink.left()).arg(ink.right()).arg(pillRect.left()).arg(pillRect.right())));
}

void MultiSelectComboBoxTest::placeholderReadsApartFromAChoice_data()
{
    zuzezuza::test::addThemeRows();
}

// An empty box and one holding a choice of the same text differ in ink, in every theme: the high-contrast
// theme gives tertiary and primary text one ink, and the placeholder looked like a chosen item.
void MultiSelectComboBoxTest::placeholderReadsApartFromAChoice()
{
    QFETCH(int, theme);
    // Must come before the control, so the box is built and painted in the theme under test.
    const zuzezuza::test::ThemeScope scope(theme);
    const QString text = QStringLiteral("Choose fruit");
    QStandardItemModel model;
    model.appendRow(new QStandardItem(text));
    MultiSelectComboBox box;
    box.setPlaceholderText(text);
    box.setModel(&model);
    box.resize(240, 32);
    auto *trigger = static_cast<MultiSelectComboBoxTrigger *>(
        box.findChild<QWidget *>(QStringLiteral("MultiSelectComboBox.Trigger")));
    QVERIFY(trigger);
    // Both images are drawn on the theme's page colour, so partly transparent fills blend as they
    // would in a window.
    const QColor page = box.themeColors().bgCanvas;
    const QImage empty = zuzezuza::test::renderOnPage(box, page);
    box.selectAll();
    QCOMPARE(box.selectedCount(), 1);
    const QImage chosen = zuzezuza::test::renderOnPage(box, page);

    // One text at one place: the pixel where the choice inks most is the same glyph part in both.
    const QColor surface = chosen.pixelColor(trigger->textArea().topLeft() + QPoint(0, 3));
    const QRect area = trigger->textArea().adjusted(0, 4, 0, -4);
    QPoint strongest;
    // A contrast ratio cannot be below 1, so the first real ink beats this start value. If there
    // is none, it stays at 1 and the next check fails before the point is used.
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double ratio = zuzezuza::test::contrastRatio(chosen.pixelColor(x, y), surface);
            if (ratio > best) {
                best = ratio;
                strongest = QPoint(x, y);
            }
        }
    }
    // Makes sure a clearly inked pixel was found. Comparing the two images at a faint edge would
    // say little about the colours of the texts.
    QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("the choice reaches only %1:1").arg(best)));
    const double apart
        = zuzezuza::test::contrastRatio(empty.pixelColor(strongest), chosen.pixelColor(strongest));
    QVERIFY2(apart >= 1.5,
        qPrintable(QStringLiteral("placeholder %1 and choice %2 stand only %3:1 apart")
                       .arg(empty.pixelColor(strongest).name(), chosen.pixelColor(strongest).name())
                       .arg(apart)));
}

// Both rows give the control focus; only the reason for it decides whether the ring is drawn.
void MultiSelectComboBoxTest::triggerFocusRing_data()
{
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("ring");
    QTest::newRow("pointer") << Qt::MouseFocusReason << false;
    QTest::newRow("keyboard") << Qt::TabFocusReason << true;
}

void MultiSelectComboBoxTest::triggerFocusRing()
{
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, ring);

    SelectionHost host;
    // On the stack but a child of the window. It is declared after the host, so it is destroyed
    // first and leaves the window before the window deletes its children.
    QLineEdit other(host.window.get());
    other.move(20, 100);
    other.show();
    host.window->activateWindow();
    // Focus is only given inside an active window, so the focus waits below would time out without
    // this.
    QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
    auto *trigger = static_cast<MultiSelectComboBoxTrigger *>(
        host.box->findChild<QWidget *>(QStringLiteral("MultiSelectComboBox.Trigger")));
    usePaintColours(*trigger);
    // Takes the focus away from the box to get a reference image that surely has no ring.
    other.setFocus();
    QTRY_VERIFY(other.hasFocus());
    const QImage unfocused = renderWidget(*trigger);
    host.box->setFocus(reason);
    QTRY_VERIFY(host.box->hasFocus());
    const QImage focused = renderWidget(*trigger);
    // The focus ring along the edge once the keyboard brought the focus; the inside is untouched.
    for (const QPoint &onRing : { QPoint(120, 1), QPoint(1, 16), QPoint(238, 16), QPoint(120, 30) })
        QCOMPARE(focused.pixel(onRing) != unfocused.pixel(onRing), ring);
    QCOMPARE(focused.pixel(120, 4), unfocused.pixel(120, 4));
}

void MultiSelectComboBoxTest::popupFitsWindow_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("boxTop");
    QTest::addColumn<bool>("search");
    QTest::addColumn<bool>("below");
    QTest::addColumn<int>("listHeight");

    // Twenty rows, six visible: 216 px of list plus 44 px of chrome (padding and the select-all box).
    // Below the anchor: window bottom - anchor bottom - 3; above it: anchor top - 4.
    QTest::newRow("fits below") << 600 << 250 << false << true << 216;
    // 150 px left for the list below, less above: four rows.
    QTest::newRow("shrinks below") << 269 << 40 << false << true << 144;
    // Below the anchor 301 - 72 - 3 = 226 px are free. Less 44 px of chrome this is 182, enough
    // for five rows of 36, so the expected four show that the search field is deducted as well.
    QTest::newRow("search field counts as chrome") << 301 << 40 << true << true << 144;
    // 169 - 72 - 3 leaves 94 px, and 50 of them are for the list: one row of 36 px.
    QTest::newRow("one row when tight") << 169 << 40 << false << true << 36;
    // The anchor ends at 562, so only 35 px are free below, less than the chrome alone. Above it
    // are 526 px, enough for all six rows.
    QTest::newRow("above when below is short") << 600 << 530 << false << false << 216;
    // Above the anchor 200 - 4 - 44 = 152 px remain for the list, which is four whole rows. Below
    // it there would be 21 px, less than one row.
    QTest::newRow("shrinks above") << 300 << 200 << false << false << 144;
}

// The popup shrinks its list in whole rows before it leaves the window, and it changes sides when
// the space below is too short.
void MultiSelectComboBoxTest::popupFitsWindow()
{
    QFETCH(int, windowHeight);
    QFETCH(int, boxTop);
    QFETCH(bool, search);
    QFETCH(bool, below);
    QFETCH(int, listHeight);

    QStringList texts;
    for (int i = 0; i < 20; ++i)
        texts << QStringLiteral("Row %1").arg(i);
    SelectionHost host(texts);
    host.box->setSearchEnabled(search);
    host.window->resize(500, windowHeight);
    host.box->move(20, boxTop);
    // Placement is computed from the window's size, so the new height has to be in effect before
    // the popup opens.
    QTRY_COMPARE(host.window->height(), windowHeight);
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    MultiSelectComboBoxPopup *popup = host.popup();
    QCOMPARE(popup->listView->height(), listHeight);
    using velora::dialogs_flyouts::Flyout;
    QCOMPARE(popup->placement(), below ? Flyout::Bottom : Flyout::Top);
    // The card (16 px inside the popup) lies on the chosen side of the control and inside the window.
    QTRY_VERIFY(popup->isVisible());
    // The popup widget is 16 px larger than the visible card on each side, and that margin may
    // overlap the control or the window's edge. Only the card is held to the limits.
    const QRect card = popup->geometry().adjusted(16, 16, -16, -16);
    const QRect anchor = host.box->geometry();
    if (below)
        QVERIFY(card.top() >= anchor.bottom());
    else
        QVERIFY(card.bottom() < anchor.top());
    QVERIFY(host.window->rect().contains(card));
}

// Moving the anchor or resizing the window asks for a new placement, and requests within one turn
// of the event loop are merged into one. This avoids repeated layout work while a window is being
// dragged or resized.
void MultiSelectComboBoxTest::replacedOncePerEventLoopTurn()
{
    SelectionHost host;
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    MultiSelectComboBoxPopup *popup = host.popup();
    QCoreApplication::processEvents();
    const QPoint start = popup->pos();

    // Many anchor moves in one turn: nothing moves until the loop turns, then the popup follows the last.
    for (int step = 1; step <= 5; ++step)
        host.box->move(20 + 10 * step, 20);
    QCOMPARE(popup->pos(), start);
    QCoreApplication::processEvents();
    // The box went from x = 20 to 70 in five steps, and the popup makes up the whole 50 px at
    // once.
    QCOMPARE(popup->pos(), start + QPoint(50, 0));

    // A marker queued after the first trigger of a turn runs after its one re-placement: the popup
    // moved aside there is left alone by the later triggers of the same turn.
    const QPoint aside(1, 1);
    host.box->move(80, 20);
    QMetaObject::invokeMethod(popup, [popup, aside] { popup->move(aside); }, Qt::QueuedConnection);
    for (int step = 1; step <= 4; ++step)
        host.box->move(80 + 10 * step, 20);
    host.window->resize(520, 600);
    QCoreApplication::processEvents();
    // If each request had queued its own placement, a later one would have run after the marker
    // and moved the popup away from (1, 1).
    QCOMPARE(popup->pos(), aside);

    // The next turn places it again.
    host.box->move(20, 20);
    QCoreApplication::processEvents();
    QCOMPARE(popup->pos(), start);
}

// Three starting points in the popup, each left in both directions. Going backwards is tried as
// Tab with Shift and as Backtab, because both forms of the key event can arrive.
void MultiSelectComboBoxTest::tabLeavesPopup_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("forward");

    for (const char *from : { "MultiSelectComboBox.Search", "MultiSelectComboBox.SelectAll",
             "MultiSelectComboBox.ListView" }) {
        QTest::addRow("%s tab", from) << QString::fromLatin1(from) << int(Qt::Key_Tab) << false << true;
        QTest::addRow("%s shift+tab", from) << QString::fromLatin1(from) << int(Qt::Key_Tab) << true << false;
        QTest::addRow("%s backtab", from)
            << QString::fromLatin1(from) << int(Qt::Key_Backtab) << true << false;
    }
}

// Tab inside the popup acts as if it were pressed on the control: the popup closes and focus goes
// to the control's neighbour in the window, not to another widget of the popup.
void MultiSelectComboBoxTest::tabLeavesPopup()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(bool, forward);

    auto model = fruitModel();
    QWidget window;
    window.resize(500, 600);
    // Tab order follows the order of creation, so making the line edits before and after the box
    // is what places them on either side of it. Their positions play no part.
    auto *before = new QLineEdit(&window);
    before->setGeometry(20, 20, 200, 28);
    auto *box = new MultiSelectComboBox(&window);
    box->setGeometry(20, 60, 240, 32);
    auto *after = new QLineEdit(&window);
    after->setGeometry(20, 500, 200, 28);
    box->setModel(model.get());
    box->setSearchEnabled(true);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    box->setFocus(Qt::TabFocusReason);
    box->open();
    QTRY_VERIFY(box->isOpen());
    auto *origin = window.findChild<QWidget *>(from);
    QVERIFY(origin);
    // Puts the focus on the widget under test, wherever opening had placed it, so each case starts
    // from a known point.
    origin->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(origin->hasFocus());
    QTest::keyClick(origin, Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QTRY_VERIFY(!box->isOpen());
    // Waits for the focus too, because it may settle only after the popup reports that it is
    // closed.
    QTRY_COMPARE(QApplication::focusWidget(), forward ? static_cast<QWidget *>(after) : before);
}

// Follows one popup through a series of inputs and reads the list's property after each. The steps
// build on each other: the last check only means something because the key before it turned the
// visuals on.
void MultiSelectComboBoxTest::pointerTurnsFocusVisualsOffAndKeysOn()
{
    SelectionHost host;
    host.box->setSearchEnabled(true);
    host.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
    QWidget *trigger = host.box->findChild<QWidget *>(QStringLiteral("MultiSelectComboBox.Trigger"));

    // Opened with the pointer: no keyboard focus visuals.
    QTest::mouseClick(trigger, Qt::LeftButton, {}, QPoint(20, 16));
    QTRY_VERIFY(host.box->isOpen());
    MultiSelectComboBoxPopup *popup = host.popup();
    auto visible = [popup] { return popup->listView->property("veloraKeyboardFocusVisible").toBool(); };
    QVERIFY(!visible());
    QTRY_VERIFY(popup->searchField->hasFocus());

    // Down in the search field moves into the list with the visuals on.
    QTest::keyClick(popup->searchField, Qt::Key_Down);
    QVERIFY(visible());
    QTRY_VERIFY(popup->listView->hasFocus());

    // A press in the list turns them off; the next key in the list turns them on again.
    const QRect firstRow = popup->listView->visualRect(popup->listView->model()->index(0, 0));
    QTest::mousePress(popup->listView->viewport(), Qt::LeftButton, {}, firstRow.center());
    // Checked after the press and again after the release, so the visuals go off at once and the
    // release does not bring them back.
    QVERIFY(!visible());
    QTest::mouseRelease(popup->listView->viewport(), Qt::LeftButton, {}, firstRow.center());
    QVERIFY(!visible());
    // Clicking a row toggles it but does not close the popup, since more rows may be chosen.
    QVERIFY(host.box->isOpen());
    QTest::keyClick(popup->listView, Qt::Key_Down);
    QVERIFY(visible());

    // A press on the popup outside the list leaves them as they are.
    QTest::mousePress(popup->selectAllBox, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(visible());
}

// The test class is declared in this source file, so its generated meta-object code has to be
// included here, below the class, for the slots to be found and run.
ZUZEZUZA_TEST(MultiSelectComboBoxTest);
#include "tst_multiselectcombobox.moc"
