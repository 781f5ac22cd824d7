#include "ButtonTestSupport.h"
#include "TestRunner.h"

#include "basicinput/MultiSelectComboBox.h"
#include "basicinput/MultiSelectComboBox_p.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "textfields/LineEdit.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

using velora::basicinput::MultiSelectComboBox;
using velora::basicinput::MultiSelectComboBoxPopup;

namespace {

// One listener for signals and accessibility events alike, so their relative order can be checked.
QStringList *g_trace = nullptr;
QAccessible::UpdateHandler g_previousHandler = nullptr;

void traceAccessibility(QAccessibleEvent *event)
{
    if (g_trace && qobject_cast<MultiSelectComboBox *>(event->object())) {
        if (event->type() == QAccessible::ValueChanged)
            g_trace->append(QStringLiteral("a11y value"));
        else if (event->type() == QAccessible::DescriptionChanged)
            g_trace->append(QStringLiteral("a11y description"));
    }
}

struct Trace
{
    Trace()
    {
        g_trace = &entries;
        g_previousHandler = QAccessible::installUpdateHandler(&traceAccessibility);
    }
    ~Trace()
    {
        QAccessible::installUpdateHandler(g_previousHandler);
        g_trace = nullptr;
    }
    QStringList entries;
};

// Five top-level rows in two columns; row 0 has two children, so there is a parent other than the root.
std::unique_ptr<QStandardItemModel> fruitModel(const QStringList &texts = { QStringLiteral("Apple"),
                                                   QStringLiteral("Banana"), QStringLiteral("Cherry"),
                                                   QStringLiteral("Date"), QStringLiteral("Elderberry") })
{
    auto model = std::make_unique<QStandardItemModel>(0, 2);
    for (const QString &text : texts)
        model->appendRow({ new QStandardItem(text), new QStandardItem(text + QStringLiteral(" note")) });
    QStandardItem *first = model->item(0);
    for (int i = 0; i < 2; ++i)
        first->appendRow({ new QStandardItem(QStringLiteral("child")), new QStandardItem(QStringLiteral("cell")) });
    return model;
}

struct Host
{
    explicit Host(const QStringList &texts = {})
    {
        model = texts.isEmpty() ? fruitModel() : fruitModel(texts);
        window = std::make_unique<QWidget>();
        window->resize(500, 600);
        box = new MultiSelectComboBox(window.get());
        box->setModel(model.get());
        box->move(20, 20);
        box->resize(240, 32);
        window->show();
    }

    MultiSelectComboBoxPopup *popup() const
    {
        return static_cast<MultiSelectComboBoxPopup *>(
            window->findChild<QWidget *>(QStringLiteral("MultiSelectComboBox.Popup")));
    }

    QModelIndex child(int row, int column) const { return model->index(row, column, model->index(0, 0)); }

    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<QWidget> window;
    QPointer<MultiSelectComboBox> box;
};

QList<int> sortedRows(const QModelIndexList &indexes)
{
    QList<int> rows;
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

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
};

void MultiSelectComboBoxTest::initTestCase()
{
    QVERIFY(velora::initializeResources());
}

void MultiSelectComboBoxTest::init()
{
    zuzezuza::test::resetThemeState();
}

void MultiSelectComboBoxTest::cleanup()
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
}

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

    Host host;
    QItemSelectionModel *selection = host.box->selectionModel();
    selection->select(host.model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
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
    QVERIFY(!selection->isSelected(host.child(1, 0)));
    QVERIFY(!selection->isSelected(host.child(0, 1)));
    for (int row : expected)
        QVERIFY(selection->isRowSelected(row, QModelIndex()));
}

void MultiSelectComboBoxTest::clearSelectionKeepsForeignCells()
{
    Host host;
    QItemSelectionModel *selection = host.box->selectionModel();
    host.box->setSelectedRows({ 0, 2 });
    const QModelIndex foreignCell = host.child(0, 1);
    selection->select(foreignCell, QItemSelectionModel::Select);

    QSignalSpy changes(host.box.data(), &MultiSelectComboBox::selectionChanged);
    host.box->clearSelection();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(host.box->selectedCount(), 0);
    QCOMPARE(selection->selectedIndexes(), QModelIndexList { foreignCell });

    // selectAll() then adds the whole scope in one step and still leaves the cell alone.
    host.box->selectAll();
    QCOMPARE(changes.count(), 2);
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 1, 2, 3, 4 }));
    QVERIFY(selection->isSelected(foreignCell));
    QVERIFY(!selection->isSelected(host.child(0, 0)));
}

void MultiSelectComboBoxTest::unselectableRowsAreNeverChosen()
{
    Host host;
    host.model->item(1)->setEnabled(false);
    host.model->item(2)->setSelectable(false);
    host.box->selectAll();
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 3, 4 }));

    // Selected behind the control's back through the shared selection model: still not counted.
    host.box->selectionModel()->select(host.model->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(host.box->selectedCount(), 3);
    QVERIFY(!host.box->isRowSelected(1));
    host.box->setSelectedRows({ 1, 2 });
    QCOMPARE(host.box->selectedCount(), 0);
}

void MultiSelectComboBoxTest::notificationOrderOfOneOperation()
{
    Host host;
    Trace trace;
    QStringList &log = trace.entries;
    // An application selection model whose first listener is the recorder.
    QItemSelectionModel shared(host.model.get());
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
    host.box->selectionModel()->select(host.child(0, 1), QItemSelectionModel::Select);
    QCOMPARE(log, (QStringList { QStringLiteral("model selectionChanged"), QStringLiteral("selectionChanged") }));
}

void MultiSelectComboBoxTest::changeOfScopeCountsBeforeItsOwnSignal()
{
    Host host;
    host.box->setSelectedRows({ 0 });
    QStringList log;
    connect(host.box, &MultiSelectComboBox::selectedCountChanged, host.box,
        [&log](int count) { log << QStringLiteral("count %1").arg(count); });
    connect(host.box, &MultiSelectComboBox::rootModelIndexChanged, host.box, [&log] { log << QStringLiteral("root"); });
    connect(host.box, &MultiSelectComboBox::modelColumnChanged, host.box, [&log] { log << QStringLiteral("column"); });
    host.box->setRootModelIndex(host.model->index(0, 0));
    host.box->setModelColumn(-1);
    host.box->setModelColumn(1);
    QCOMPARE(log, (QStringList { QStringLiteral("count 0"), QStringLiteral("root"), QStringLiteral("column") }));
    // An index of another model is ignored.
    QStandardItemModel other(1, 1);
    host.box->setRootModelIndex(other.index(0, 0));
    QCOMPARE(host.box->rootModelIndex(), host.model->index(0, 0));
}

void MultiSelectComboBoxTest::replacingModelAndSelectionModel()
{
    Host host;
    QSignalSpy selectionModels(host.box.data(), &MultiSelectComboBox::selectionModelChanged);
    host.box->setSelectionModel(nullptr);
    QCOMPARE(selectionModels.count(), 0);

    // The own selection model is replaced with the model, after modelChanged.
    QStringList log;
    connect(host.box, &MultiSelectComboBox::modelChanged, host.box, [&log] { log << QStringLiteral("model"); });
    connect(host.box, &MultiSelectComboBox::selectionModelChanged, host.box,
        [&log] { log << QStringLiteral("selectionModel"); });
    auto second = fruitModel();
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
    host.box->setSelectionModel(&foreign);
    QCOMPARE(host.box->selectionModel()->model(), second.get());
    host.box->setSelectionModel(nullptr);
    log.clear();
    host.box->setModel(third.get());
    host.box->setSelectionModel(&shared);
    QCOMPARE(host.box->selectionModel(), &shared);
    log.clear();
    host.box->setModel(second.get());
    host.box->setModel(third.get());
    QVERIFY(host.box->selectionModel() != &shared);
    QCoreApplication::processEvents();
    QCOMPARE(shared.model(), third.get());
}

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

void MultiSelectComboBoxTest::destroyedModelOrSelectionModelWhileOpen()
{
    QFETCH(int, what);
    QFETCH(bool, search);
    std::unique_ptr<QItemSelectionModel> shared;
    Host host;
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
    host.popup()->setVisibleRowsSelected(true);
    QCoreApplication::processEvents();
    if (what == 2) {
        QVERIFY(!host.box);
        return;
    }
    QVERIFY(host.box->selectionModel());
    QVERIFY(host.box->selectionModel() != shared.get() || what == 0);
    if (what == 0) {
        QCOMPARE(host.box->model(), nullptr);
        QVERIFY(!host.box->isOpen());
    }
    QCOMPARE(host.box->selectedCount(), 0);
    host.box->selectAll();
    host.box->open();
}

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

void MultiSelectComboBoxTest::displayText()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(QString, expected);

    QStringList texts { QStringLiteral("Apple"), QStringLiteral("Pear") };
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
    QCOMPARE(box.accessibleValueText().isEmpty(), count == 0);
}

void MultiSelectComboBoxTest::keyboardOpensAndTriggerPressWhileOpenDoesNotReopen()
{
    Host host;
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
    QCoreApplication::processEvents();
    QVERIFY(!host.box->isOpen());
    QTest::mouseClick(trigger, Qt::LeftButton, {}, QPoint(20, 16));
    QTRY_VERIFY(host.box->isOpen());
}

void MultiSelectComboBoxTest::disabledControlNeitherOpensNorStaysOpen()
{
    Host host;
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    host.box->setEnabled(false);
    QTRY_VERIFY(!host.box->isOpen());
    host.box->open();
    QCoreApplication::processEvents();
    QVERIFY(!host.box->isOpen());
}

void MultiSelectComboBoxTest::searchFiltersAndSelectAllTouchesVisibleRowsOnly()
{
    Host host({ QStringLiteral("Apple"), QStringLiteral("Grape"), QStringLiteral("Pear") });
    host.box->setSearchEnabled(true);
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    MultiSelectComboBoxPopup *popup = host.popup();
    QTest::keyClicks(popup->searchField, QStringLiteral("ap"));
    QCOMPARE(popup->listView->model()->rowCount(popup->listView->rootIndex()), 2);

    QSignalSpy changes(host.box.data(), &MultiSelectComboBox::selectionChanged);
    popup->selectAllBox->click();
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
    QCOMPARE(popup->listView->height(), 56);

    host.box->close();
    QTRY_VERIFY(popup->searchField->text().isEmpty());
}

void MultiSelectComboBoxTest::selectAllBoxStates()
{
    Host host({ QStringLiteral("One"), QStringLiteral("Two") });
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    QCheckBox *box = host.popup()->selectAllBox;
    QVERIFY(box->isEnabled());
    QCOMPARE(box->checkState(), Qt::Unchecked);
    host.box->setSelectedRows({ 1 });
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    box->click();
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 1 }));
    QCOMPARE(box->checkState(), Qt::Checked);
    box->click();
    QCOMPARE(host.box->selectedCount(), 0);
    QCOMPARE(box->checkState(), Qt::Unchecked);
}

void MultiSelectComboBoxTest::searchClickGivesAtMostTwoSequences()
{
    Host host;
    host.box->setSearchEnabled(true);
    host.box->setSelectedRows({ 2 });
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    MultiSelectComboBoxPopup *popup = host.popup();
    QTest::keyClicks(popup->searchField, QStringLiteral("e"));
    QSignalSpy changes(host.box.data(), &MultiSelectComboBox::selectionChanged);
    QItemSelectionModel *listSelection = popup->listView->selectionModel();
    // A click in an extended-style list replaces the list selection: one deselect and one select part.
    listSelection->select(popup->listView->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(changes.count() >= 1 && changes.count() <= 2);
    QCoreApplication::processEvents();
    QVERIFY(changes.count() <= 2);
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0 }));
}

void MultiSelectComboBoxTest::popupListHeightFollowsMaximumVisibleItems()
{
    QStringList texts;
    for (int i = 0; i < 20; ++i)
        texts << QStringLiteral("Row %1").arg(i);
    Host host(texts);
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    QCOMPARE(host.popup()->listView->height(), 216);
    host.box->setMaximumVisibleItems(2);
    QCOMPARE(host.popup()->listView->height(), 72);
    host.box->setMaximumVisibleItems(0);
    QCOMPARE(host.box->maximumVisibleItems(), 1);
}

void MultiSelectComboBoxTest::accessibleControlOpenStateAndController()
{
    Host host;
    host.box->setPlaceholderText(QStringLiteral("Pick"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(host.box.data());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ButtonMenu);
    QVERIFY(iface->state().collapsed);
    QVERIFY(iface->relations(QAccessible::Controller).isEmpty());
    QCOMPARE(iface->text(QAccessible::Value), QString());

    iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(host.box->isOpen());
    QVERIFY(iface->state().expanded);
    const auto relations = iface->relations(QAccessible::Controller);
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), host.popup()->listView);

    host.box->setSelectedRows({ 0, 1 });
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Apple\u3001Banana"));
}

void MultiSelectComboBoxTest::accessibleSelectAllAndRows()
{
    Host host;
    host.model->item(3)->setEnabled(false);
    host.box->setSelectedRows({ 0 });
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    QAccessibleInterface *selectAll = QAccessible::queryAccessibleInterface(host.popup()->selectAllBox);
    QCOMPARE(selectAll->role(), QAccessible::CheckBox);
    QVERIFY(selectAll->state().checkStateMixed);
    selectAll->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 1, 2, 4 }));

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(host.popup()->listView);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), 5);
    QAccessibleInterface *disabledRow = list->child(3);
    QVERIFY(disabledRow->actionInterface() == nullptr || disabledRow->actionInterface()->actionNames().isEmpty());
    QAccessibleSelectionInterface *selection = list->selectionInterface();
    QVERIFY(selection);
    QVERIFY(!selection->select(disabledRow));
    QVERIFY(selection->unselect(list->child(1)));
    QCOMPARE(host.box->selectedRows(), (QList<int> { 0, 2, 4 }));
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Apple"));

}

void MultiSelectComboBoxTest::accessibleClearKeepsForeignSelection()
{
    Host host;
    host.box->setSelectedRows({ 1, 2 });
    const QModelIndex foreignCell = host.child(0, 1);
    host.box->selectionModel()->select(foreignCell, QItemSelectionModel::Select);
    host.box->open();
    QTRY_VERIFY(host.box->isOpen());
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(host.popup()->listView);
    QVERIFY(list->selectionInterface()->clear());
    QCOMPARE(host.box->selectedCount(), 0);
    QVERIFY(host.box->selectionModel()->isSelected(foreignCell));
}

ZUZEZUZA_TEST(MultiSelectComboBoxTest);
#include "tst_multiselectcombobox.moc"
