/*
 * Tests what FlowView tells assistive technology: the role, name, state, geometry and actions of
 * its items, and the events it sends when focus, selection or the model changes. A test builds a
 * FlowFixture, gets the view's list interface through QAccessible or starts listening for events,
 * then changes the view or model and compares the outcome. Two ways of listening are used:
 * HeardEvents keeps the names of the items concerned, while AccessibilityEventRecorder yields
 * event kinds paired with row numbers. Listeners are created after the fixture, so events from
 * building the view are not counted.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "FlowViewTestSupport.h"

#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <iterator>
#include <tuple>

using flowtest::FlowFixture;
using flowtest::FlowView;
using velora::collections::SelectionMode;

namespace {

/*!
    Records what each accessibility event names while it exists: the event kind with the role and name
    of the object it is about (items have no QObject of their own). Qt's update handler is
    process-wide, so only one may exist at a time.
*/
class HeardEvents
{
public:
    HeardEvents()
    {
        // The entries are static and outlive any instance, so they are emptied before the handler
        // goes in and recording starts from nothing.
        heard().clear();
        m_previous = QAccessible::installUpdateHandler(&record);
    }
    ~HeardEvents()
    {
        // The earlier handler goes back first, so nothing more is recorded once the list has been
        // emptied.
        QAccessible::installUpdateHandler(m_previous);
        heard().clear();
    }
    Q_DISABLE_COPY_MOVE(HeardEvents)

    /// The names of the list items that events of \a type were about, in order.
    QStringList itemsFor(QAccessible::Event type) const
    {
        QStringList names;
        for (const auto &[kind, role, name] : std::as_const(heard())) {
            // Events about the list itself carry another role and are dropped here, so a test can
            // compare item names exactly.
            if (kind == type && role == QAccessible::ListItem)
                names.append(name);
        }
        return names;
    }
    int count(QAccessible::Event type) const
    {
        return int(std::count_if(
            heard().cbegin(), heard().cend(), [type](const auto &e) { return std::get<0>(e) == type; }));
    }
    void clear() { heard().clear(); }

private:
    using Entry = std::tuple<QAccessible::Event, QAccessible::Role, QString>;
    // Qt's update handler is a plain function pointer with no user data, so record() has to be
    // static and needs storage it can reach without an instance.
    static QList<Entry> &heard()
    {
        static QList<Entry> entries;
        return entries;
    }
    static void record(QAccessibleEvent *event)
    {
        // The role and name are copied out during the call because the event does not outlive it,
        // and a removed row could not be asked for its name later. An event without an interface
        // is stored as NoRole with an empty name, which itemsFor() then skips.
        QAccessibleInterface *iface = event->accessibleInterface();
        heard().append({ event->type(), iface ? iface->role() : QAccessible::NoRole,
            iface ? iface->text(QAccessible::Name) : QString() });
    }

    QAccessible::UpdateHandler m_previous = nullptr;
};

// Asks for the children anew on every call, so the result follows the model's present rows in
// child order.
QStringList names(QAccessibleInterface *list)
{
    QStringList found;
    for (int i = 0; i < list->childCount(); ++i)
        found.append(list->child(i)->text(QAccessible::Name));
    return found;
}

/// Accessibility switched on as a platform bridge does it, for as long as it exists.
class BridgeActive
{
public:
    BridgeActive()
        : m_was(QAccessible::isActive())
    {
        QAccessible::setActive(true);
    }
    ~BridgeActive() { QAccessible::setActive(m_was); }
    Q_DISABLE_COPY_MOVE(BridgeActive)

private:
    // Initialised before the constructor body switches accessibility on, so it holds the state
    // that the destructor has to restore.
    const bool m_was;
};

using Recorded = QList<std::pair<QAccessible::Event, int>>;

} // namespace

// QtTest runs the private slots as test functions. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per table row.
class FlowViewAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemsAreListItemsNamedByTheirText();
    void keyboardMovesFocusAndSelectionEvents();
    void selectionThroughTheInterface_data();
    void selectionThroughTheInterface();
    void pressActsAsAClick();
    void modelChangesReachTheList();
    void modelChangesAnnounceOnlyTheChangedRows_data();
    void modelChangesAnnounceOnlyTheChangedRows();
    void singleRowAppendsDoNotFloodTheBridge();
};

void FlowViewAccessibilityTest::itemsAreListItemsNamedByTheirText()
{
    FlowFixture f(flowtest::repeated(4, QSize(60, 30)));
    f.view->setHeaderText(QStringLiteral("Tags"));
    // The accessible text role takes precedence over the display text, so row 2 is expected as
    // "Second tag" while the other rows keep their numbers as names.
    f.model->item(2)->setData(QStringLiteral("Second tag"), Qt::AccessibleTextRole);
    f.model->item(3)->setEnabled(false);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(f.view.get());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Tags"));
    QVERIFY(list->selectionInterface());
    QCOMPARE(names(list), QStringList({ "0", "1", "Second tag", "3" }));

    QAccessibleInterface *item = list->child(1);
    QCOMPARE(item->role(), QAccessible::ListItem);
    QCOMPARE(item->parent(), list);
    QCOMPARE(list->indexOfChild(item), 1);
    // Accessibility rectangles are in screen coordinates, whereas the fixture's are relative to
    // the viewport, hence the mapping. childAt() takes screen coordinates too, so the centre of
    // this rectangle must lead back to the same item.
    QCOMPARE(item->rect(), QRect(f.view->viewport()->mapToGlobal(f.rect(1).topLeft()), f.rect(1).size()));
    QCOMPARE(list->childAt(item->rect().center().x(), item->rect().center().y()), item);
    QVERIFY(item->state().selectable);
    QVERIFY(item->state().focusable);
    QVERIFY(!item->state().selected);
    QVERIFY(list->child(3)->state().disabled);
    QVERIFY(list->child(3)->actionInterface()->actionNames().isEmpty());
    // With four rows the valid children are 0 to 3, and asking one past the end must give null.
    QVERIFY(!list->child(4));
}

void FlowViewAccessibilityTest::keyboardMovesFocusAndSelectionEvents()
{
    FlowFixture f(flowtest::repeated(6, QSize(60, 30)));
    f.view->activateWindow();
    // Window activation is asynchronous, and the focus events expected below depend on the view
    // really having the keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
    f.view->setFocus();
    QTRY_VERIFY(f.view->hasFocus());
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(f.view.get());
    HeardEvents events;
    f.view->setCurrentIndex(f.index(0));
    QTest::keyClick(f.view.get(), Qt::Key_Right);
    QCOMPARE(f.view->currentIndex().row(), 1);
    // The item the arrow key reached takes the focus, and its selection is announced on it.
    QCOMPARE(events.itemsFor(QAccessible::Focus), QStringList({ "0", "1" }));
    // Checks for containment, not equality, which leaves room for selection events about other
    // items.
    QVERIFY(events.itemsFor(QAccessible::Selection).contains(QStringLiteral("1")));
    QCOMPARE(list->focusChild(), list->child(1));
    QVERIFY(list->child(1)->state().focused);
    QVERIFY(list->child(1)->state().selected);
    QVERIFY(!list->child(0)->state().selected);

    // Without the focus the current item moves silently.
    f.view->clearFocus();
    // Emptied after the focus is dropped, so neither the earlier moves nor the loss of focus count
    // against the check below.
    events.clear();
    f.view->setCurrentIndex(f.index(4));
    QVERIFY(events.itemsFor(QAccessible::Focus).isEmpty());
    QVERIFY(!list->child(4)->state().focused);
}

void FlowViewAccessibilityTest::selectionThroughTheInterface_data()
{
    QTest::addColumn<SelectionMode>("mode");
    QTest::addColumn<QList<int>>("selectedAfterTwo");
    QTest::addColumn<bool>("multiSelectable");
    // Rows 1 and 3 are selected in turn. Single mode lets the second replace the first, leaving {
    // 3 }, whereas Multiple and Extended both add to the selection and end with { 1, 3 }.
    QTest::newRow("single") << SelectionMode::Single << QList<int> { 3 } << false;
    QTest::newRow("multiple") << SelectionMode::Multiple << QList<int> { 1, 3 } << true;
    QTest::newRow("extended") << SelectionMode::Extended << QList<int> { 1, 3 } << true;
    QTest::newRow("none") << SelectionMode::None << QList<int> {} << false;
}

void FlowViewAccessibilityTest::selectionThroughTheInterface()
{
    QFETCH(SelectionMode, mode);
    QFETCH(QList<int>, selectedAfterTwo);
    QFETCH(bool, multiSelectable);

    FlowFixture f(flowtest::repeated(5, QSize(60, 30)));
    f.view->setSelectionMode(mode);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(f.view.get());
    QCOMPARE(bool(list->state().multiSelectable), multiSelectable);
    QAccessibleSelectionInterface *selection = list->selectionInterface();
    QVERIFY(selection);
    const bool selectable = mode != SelectionMode::None;
    // select() reports whether the request was accepted, so in None mode both calls must return
    // false and leave nothing selected.
    QCOMPARE(selection->select(list->child(1)), selectable);
    QCOMPARE(selection->select(list->child(3)), selectable);
    QCOMPARE(f.view->selectedRows(), selectedAfterTwo);
    QCOMPARE(selection->selectedItemCount(), int(selectedAfterTwo.size()));
    for (const int row : selectedAfterTwo)
        QVERIFY(selection->isSelected(list->child(row)));

    if (selectable) {
        QVERIFY(selection->unselect(list->child(3)));
        QVERIFY(!f.view->selectedRows().contains(3));
    }
    // Clearing must succeed even when nothing is selected, as in None mode, or in Single mode
    // after row 3 was unselected above.
    QVERIFY(selection->clear());
    QVERIFY(f.view->selectedRows().isEmpty());
}

void FlowViewAccessibilityTest::pressActsAsAClick()
{
    FlowFixture f(flowtest::repeated(3, QSize(60, 30)));
    QSignalSpy clicked(f.view.get(), &FlowView::itemClicked);
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(f.view.get())->child(2);
    QCOMPARE(
        item->actionInterface()->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    // The press must have the full effect of a click: one itemClicked carrying row 2, which also
    // becomes the current and the selected row.
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toInt(), 2);
    QCOMPARE(f.view->currentIndex().row(), 2);
    QCOMPARE(f.view->selectedRows(), QList<int> { 2 });
}

void FlowViewAccessibilityTest::modelChangesReachTheList()
{
    FlowFixture f(flowtest::repeated(3, QSize(60, 30)));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(f.view.get());
    // Fetched while row 2 still exists, so that the same pointer can be questioned after the row
    // is removed.
    QAccessibleInterface *last = list->child(2);
    HeardEvents events;
    f.model->appendRow(new QStandardItem(QStringLiteral("new")));
    QCOMPARE(events.itemsFor(QAccessible::ObjectCreated), QStringList { "new" });
    QCOMPARE(names(list).last(), QStringLiteral("new"));
    f.model->item(1)->setText(QStringLiteral("renamed"));
    QCOMPARE(events.itemsFor(QAccessible::NameChanged), QStringList { "renamed" });

    events.clear();
    f.model->removeRows(0, 3);
    // The names are read inside the event handler, so this also requires the removed items to be
    // still able to give their current text when they are announced.
    QCOMPARE(events.itemsFor(QAccessible::ObjectDestroyed), QStringList({ "0", "renamed", "2" }));
    QCOMPARE(list->childCount(), 1);
    // An item interface handed out before stays safe to ask once its row is gone.
    QVERIFY(last->state().invalid);
    QCOMPARE(last->text(QAccessible::Name), QString());
}

void FlowViewAccessibilityTest::modelChangesAnnounceOnlyTheChangedRows_data()
{
    QTest::addColumn<std::function<void(QStandardItemModel *)>>("change");
    // Pairs an event kind with the row it concerns, in the expected order.
    QTest::addColumn<Recorded>("heard");

    using Change = std::function<void(QStandardItemModel *)>;
    // One event for the list itself (-1): what a screen reader is told of a change too large to tell
    // row by row.
    const Recorded once { { QAccessible::TableModelChanged, -1 } };
    // The model starts with 200 rows, numbered 0 to 199, so the appended one is row 200.
    QTest::newRow("append one") << Change([](QStandardItemModel *m) { m->appendRow(new QStandardItem("x")); })
                                << Recorded { { QAccessible::ObjectCreated, 200 } };
    QTest::newRow("insert two in the middle")
        << Change([](QStandardItemModel *m) { m->insertRows(50, 2); })
        << Recorded { { QAccessible::ObjectCreated, 50 }, { QAccessible::ObjectCreated, 51 } };
    // Removed rows are reported by their numbers before the removal, so 7 and 8 are expected, not
    // 7 twice.
    QTest::newRow("remove two")
        << Change([](QStandardItemModel *m) { m->removeRows(7, 2); })
        << Recorded { { QAccessible::ObjectDestroyed, 7 }, { QAccessible::ObjectDestroyed, 8 } };
    // Two rows are told one by one while 150 collapse into a single event. The table fixes the
    // behaviour at these sizes, not the exact point where it switches.
    QTest::newRow("insert many") << Change([](QStandardItemModel *m) { m->insertRows(10, 150); }) << once;
    QTest::newRow("remove many") << Change([](QStandardItemModel *m) { m->removeRows(10, 150); }) << once;
    QTest::newRow("reset") << Change([](QStandardItemModel *m) { m->clear(); }) << once;
    QTest::newRow("sort") << Change([](QStandardItemModel *m) { m->sort(0, Qt::DescendingOrder); }) << once;
    QTest::newRow("rename all") << Change([](QStandardItemModel *m) {
        // Each setText() would otherwise emit its own dataChanged. Blocking them and emitting one
        // signal over the whole range presents the renaming as a single large change.
        QSignalBlocker blocker(m);
        for (int row = 0; row < m->rowCount(); ++row)
            m->item(row)->setText(QStringLiteral("renamed %1").arg(row));
        // The signal below is emitted by the model itself and would be swallowed if the blocker
        // were still in force.
        blocker.unblock();
        Q_EMIT m->dataChanged(m->index(0, 0), m->index(m->rowCount() - 1, 0));
    }) << once;
}

void FlowViewAccessibilityTest::modelChangesAnnounceOnlyTheChangedRows()
{
    QFETCH(const std::function<void(QStandardItemModel *)>, change);
    QFETCH(const Recorded, heard);
    FlowFixture f(flowtest::repeated(200, QSize(60, 30)));
    const BridgeActive bridge;
    zuzezuza::test::AccessibilityEventRecorder events;
    change(f.model.get());
    // The lists must match exactly, so an extra event, a missing one or a different order fails
    // the case.
    QCOMPARE(events.partEventsFor(f.view.get()), heard);
}

void FlowViewAccessibilityTest::singleRowAppendsDoNotFloodTheBridge()
{
    constexpr int kRows = 1000;
    FlowFixture f(flowtest::repeated(kRows, QSize(60, 30)));
    const BridgeActive bridge;
    zuzezuza::test::AccessibilityEventRecorder events;
    for (int i = 0; i < kRows; ++i)
        f.model->appendRow(new QStandardItem(QStringLiteral("appended %1").arg(i)));

    const Recorded heard = events.partEventsFor(f.view.get());
    // Allows 20 events per append on average. Announcing every row again on each append would give
    // 1001 + 1002 + ... + 2000 = 1,500,500 events, far above the limit.
    QVERIFY2(heard.size() <= 20000, qPrintable(QString::number(heard.size())));
    Recorded created;
    std::copy_if(heard.cbegin(), heard.cend(), std::back_inserter(created),
        [](const auto &event) { return event.first == QAccessible::ObjectCreated; });
    // Each append must announce one new row. The numbering continues after the 1000 existing rows,
    // so the first is row 1000 and the last row 1999.
    QCOMPARE(created.size(), kRows);
    QCOMPARE(created.first().second, kRows);
    QCOMPARE(created.last().second, 2 * kRows - 1);
}

ZUZEZUZA_TEST(FlowViewAccessibilityTest);
#include "tst_flowviewaccessibility.moc"
