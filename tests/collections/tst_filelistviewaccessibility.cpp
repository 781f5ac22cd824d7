/*
 * Exercises the accessibility tree that a FileListView exposes: a list interface whose children
 * stand for model rows. Most checks start from an AccessibleStage, a shown view over four fixed
 * rows, and reach a row through its list interface, just as an assistive client would. From there
 * they read texts, states and rectangles, run actions while spying on the view's signals, or
 * change the model and see which row interfaces survive. Survival is tested through QAccessible
 * ids, because a pointer to a dropped interface must not be dereferenced.
 */
#include "TestRunner.h"

#include "collections/FileListView.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using velora::collections::FileListView;

namespace {

// Returns an unowned item; appendRow() hands it to the model. An invalid QVariant leaves its role
// unset, which differs from storing false: rows without RemovableRole still offer "remove", while
// rows without RetryableRole offer no "retry".
QStandardItem *fileEntry(const QString &name, int status, double progress, const QString &meta, QVariant removable = {},
    QVariant retryable = {})
{
    auto *item = new QStandardItem(name);
    item->setData(meta, FileListView::MetadataRole);
    item->setData(status, FileListView::StatusRole);
    item->setData(progress, FileListView::ProgressRole);
    if (removable.isValid())
        item->setData(removable, FileListView::RemovableRole);
    if (retryable.isValid())
        item->setData(retryable, FileListView::RetryableRole);
    return item;
}

// Exposes the protected reset calls so that a test can signal a model reset while the rows stay as
// they are. QStandardItemModel::clear() would also reset, but it empties the model.
class ResettableModel : public QStandardItemModel
{
public:
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
};

struct AccessibleStage
{
    // Declared before the view so that it outlives it: members are destroyed in reverse order.
    std::unique_ptr<ResettableModel> model = std::make_unique<ResettableModel>();
    std::unique_ptr<FileListView> view = std::make_unique<FileListView>();
    // Owned by QAccessible's cache, so it is never deleted here and is valid only while the view
    // lives.
    QAccessibleInterface *list = nullptr;

    AccessibleStage()
    {
        // The tests rely on these positions: row 0 is ready, row 1 is uploading at half, row 2 is
        // rejected and retryable, row 3 is explicitly not removable.
        model->appendRow(fileEntry(QStringLiteral("report.pdf"), 0, 0, QStringLiteral("2 MB")));
        model->appendRow(fileEntry(QStringLiteral("photo.jpg"), 1, 0.5, QString()));
        model->appendRow(fileEntry(QStringLiteral("setup.exe"), 2, 0, QStringLiteral("Blocked"), {}, true));
        model->appendRow(fileEntry(QStringLiteral("notes.txt"), 0, 0, QStringLiteral("3 KB"), false));
        view->setModel(model.get());
        view->resize(400, 400);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        list = QAccessible::queryAccessibleInterface(view.get());
        QVERIFY(list);
    }
    // Does nothing if a test has already destroyed the view through the same pointer.
    ~AccessibleStage() { view.reset(); }

    QAccessibleInterface *row(int i) const { return list->child(i); }
};

} // namespace

class FileListViewAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listShape();
    // Qt Test runs rowTexts() once for each row added by the matching _data slot; actions() is
    // driven the same way.
    void rowTexts_data();
    void rowTexts();
    void actions_data();
    void actions();
    void rowStateAndRect();
    void focusActionSelectsAndFocuses();
    void disabledItemActsNot();
    void stableIdsDroppedOnResetAndRemoval();
    void modelReplacementDropsRows();
    void otherViewsRowIsNoChild();
};

void FileListViewAccessibilityTest::listShape()
{
    // A view with no model and a view with an empty model must both report no children, and
    // child(0) must give null in either case.
    FileListView empty;
    QAccessibleInterface *none = QAccessible::queryAccessibleInterface(&empty);
    QVERIFY(none);
    QCOMPARE(none->role(), QAccessible::List);
    QCOMPARE(none->childCount(), 0);
    QVERIFY(!none->child(0));
    QStandardItemModel model;
    empty.setModel(&model);
    QCOMPARE(none->childCount(), 0);
    QVERIFY(!none->child(0));

    AccessibleStage s;
    QCOMPARE(s.list->text(QAccessible::Name), QStringLiteral("Files"));
    QVERIFY(s.list->text(QAccessible::Description).startsWith(QStringLiteral("Use arrow keys")));
    QCOMPARE(s.list->childCount(), 4);
    // Valid child indexes are 0 to 3 here, so one past the end and a negative index both give
    // null.
    QVERIFY(!s.list->child(4));
    QVERIFY(!s.list->child(-1));
    QAccessibleInterface *item = s.row(1);
    QCOMPARE(item->role(), QAccessible::ListItem);
    QCOMPARE(item->parent(), s.list);
    QCOMPARE(s.list->indexOfChild(item), 1);
    QCOMPARE(item->childCount(), 0);
    // Rows have no QObject behind them, so no object's destruction can retire their interfaces;
    // the model change tests below cover when they go.
    QVERIFY(!item->object());
    // Hit testing and focus go through the same row interfaces.
    const QRect r = item->rect();
    QCOMPARE(s.list->childAt(r.center().x(), r.center().y()), item);
    // Showing the view may already have given it focus, so this makes the unfocused case certain.
    s.view->clearFocus();
    QVERIFY(!s.list->focusChild());
    s.view->setFocus();
    s.view->setCurrentIndex(s.model->index(2, 0));
    // Focus may arrive only once the window system activates the window, hence the retrying check.
    QTRY_VERIFY(s.view->hasFocus());
    QCOMPARE(s.list->focusChild(), s.row(2));
}

void FileListViewAccessibilityTest::rowTexts_data()
{
    QTest::addColumn<QString>("meta");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("accessibleText");
    QTest::addColumn<QString>("accessibleDescription");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    // The percentage comes from the 0.5 progress that rowTexts() gives every item. With no
    // metadata the description starts at the status, without a leading separator.
    QTest::newRow("status alone") << QString() << 1 << QString() << QString() << "a.bin" << "Uploading, 50 percent";
    QTest::newRow("metadata then status") << "4 MB" << 1 << QString() << QString() << "a.bin"
                                          << "4 MB. Uploading, 50 percent";
    QTest::newRow("rejected") << "Too large" << 2 << QString() << QString() << "a.bin" << "Too large. Rejected";
    // Either role replaces the generated text completely: "a.bin" and "4 MB" no longer appear.
    QTest::newRow("accessible roles win") << "4 MB" << 0 << "Annual report" << "Ready to send" << "Annual report"
                                          << "Ready to send";
}

void FileListViewAccessibilityTest::rowTexts()
{
    QFETCH(QString, meta);
    QFETCH(int, status);
    QFETCH(QString, accessibleText);
    QFETCH(QString, accessibleDescription);
    AccessibleStage s;
    QStandardItem *item = fileEntry(QStringLiteral("a.bin"), status, 0.5, meta);
    // Empty columns leave the role unset, so the row has to fall back to its display name and
    // generated description.
    if (!accessibleText.isEmpty())
        item->setData(accessibleText, Qt::AccessibleTextRole);
    if (!accessibleDescription.isEmpty())
        item->setData(accessibleDescription, Qt::AccessibleDescriptionRole);
    s.model->appendRow(item);
    // The stage already holds rows 0 to 3, so the appended item is row 4.
    QAccessibleInterface *row = s.row(4);
    QTEST(row->text(QAccessible::Name), "name");
    QTEST(row->text(QAccessible::Description), "description");
    QVERIFY(row->text(QAccessible::Value).isEmpty());
}

void FileListViewAccessibilityTest::actions_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("names");
    // The lists are compared in order, so the focus action must come first, then "remove", then
    // "retry".
    const QString focus = QAccessibleActionInterface::setFocusAction();
    QTest::newRow("ready, removable") << 0 << QStringList{ focus, QStringLiteral("remove") };
    QTest::newRow("uploading") << 1 << QStringList{ focus, QStringLiteral("remove") };
    QTest::newRow("rejected, retryable") << 2 << QStringList{ focus, QStringLiteral("remove"), QStringLiteral("retry") };
    QTest::newRow("not removable") << 3 << QStringList{ focus };
}

void FileListViewAccessibilityTest::actions()
{
    QFETCH(int, row);
    QFETCH(QStringList, names);
    AccessibleStage s;
    QAccessibleActionInterface *actions = s.row(row)->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), names);
    // Labels and key bindings are looked up by action name alone, so they are expected even on
    // rows that do not offer the action, such as "retry" on row 0.
    QCOMPARE(actions->localizedActionName(QStringLiteral("remove")), QStringLiteral("Remove file"));
    QCOMPARE(actions->localizedActionDescription(QStringLiteral("retry")),
        QStringLiteral("Requests another attempt for this file"));
    QCOMPARE(actions->keyBindingsForAction(QStringLiteral("remove")),
        (QStringList{ QStringLiteral("Delete"), QStringLiteral("Backspace") }));
    QCOMPARE(actions->keyBindingsForAction(QStringLiteral("retry")), QStringList{ QStringLiteral("Ctrl+R") });
    QVERIFY(actions->keyBindingsForAction(QAccessibleActionInterface::setFocusAction()).isEmpty());

    QSignalSpy removes(s.view.get(), &FileListView::removeRequested);
    QSignalSpy retries(s.view.get(), &FileListView::retryRequested);
    // All three are sent whatever the row offers. Row 2 must emit one signal of each kind, row 3
    // none, and the unknown name must never emit either.
    actions->doAction(QStringLiteral("remove"));
    actions->doAction(QStringLiteral("retry"));
    actions->doAction(QStringLiteral("explode"));
    QCOMPARE(removes.count(), int(names.contains(QStringLiteral("remove"))));
    QCOMPARE(retries.count(), int(names.contains(QStringLiteral("retry"))));
    if (!removes.isEmpty())
        QCOMPARE(removes.at(0).at(0).value<QModelIndex>(), s.model->index(row, 0));
}

void FileListViewAccessibilityTest::rowStateAndRect()
{
    AccessibleStage s;
    QAccessibleInterface *row = s.row(1);
    QAccessible::State state = row->state();
    QVERIFY(state.focusable && state.selectable && state.readOnly);
    QVERIFY(!state.disabled && !state.selected && !state.invisible && !state.offscreen && !state.invalid);
    const QRect local = s.view->visualRect(s.model->index(1, 0));
    // visualRect() is in viewport coordinates while accessible rectangles are in screen
    // coordinates, so the corner is mapped and the size kept.
    QCOMPARE(row->rect(), QRect(s.view->viewport()->mapToGlobal(local.topLeft()), local.size()));

    s.view->selectionModel()->select(s.model->index(1, 0), QItemSelectionModel::Select);
    QVERIFY(row->state().selected);
    s.view->hide();
    // State is returned by value, so it has to be fetched again after hiding the view.
    state = row->state();
    QVERIFY(state.invisible && state.offscreen);
    QVERIFY(row->rect().isEmpty());
}

void FileListViewAccessibilityTest::focusActionSelectsAndFocuses()
{
    AccessibleStage s;
    // A widget reports focus only in the active window, so activation has to come before the
    // action.
    s.view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
    s.row(3)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QCOMPARE(s.view->currentIndex(), s.model->index(3, 0));
    QVERIFY(s.view->selectionModel()->isSelected(s.model->index(3, 0)));
    QTRY_VERIFY(s.view->hasFocus());
    QVERIFY(s.row(3)->state().focused);

    // A slot deleting the view on the current change is survived.
    QPointer<FileListView> view(s.view.get());
    connect(s.view->selectionModel(), &QItemSelectionModel::currentChanged, this, [&] { s.view.reset(); });
    // The current row is 3, so moving to row 0 does emit currentChanged. The slot then destroys
    // the view while doAction() is still running, so the action must not touch the view after that
    // without checking it still exists.
    s.row(0)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QVERIFY(!view);
}

void FileListViewAccessibilityTest::disabledItemActsNot()
{
    AccessibleStage s;
    QStandardItem *item = s.model->item(2);
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    QAccessibleInterface *row = s.row(2);
    QVERIFY(row->state().disabled);
    QVERIFY(!row->state().focusable);
    QVERIFY(row->actionInterface()->actionNames().isEmpty());
    QSignalSpy removes(s.view.get(), &FileListView::removeRequested);
    // Calling the actions directly shows that a disabled row refuses them, rather than merely
    // leaving them out of actionNames().
    row->actionInterface()->doAction(QStringLiteral("remove"));
    row->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QCOMPARE(removes.count(), 0);
    QVERIFY(s.view->currentIndex() != s.model->index(2, 0));
}

void FileListViewAccessibilityTest::stableIdsDroppedOnResetAndRemoval()
{
    AccessibleStage s;
    QAccessibleInterface *first = s.row(0);
    QAccessibleInterface *third = s.row(2);
    QCOMPARE(s.row(0), first);
    const QAccessible::Id firstId = QAccessible::uniqueId(first);
    const QAccessible::Id thirdId = QAccessible::uniqueId(third);
    QCOMPARE(QAccessible::accessibleInterface(firstId), first);

    // A removed row's interface goes; a moved one follows its row.
    s.model->removeRow(0);
    QVERIFY(!QAccessible::accessibleInterface(firstId));
    QCOMPARE(QAccessible::accessibleInterface(thirdId), third);
    QCOMPARE(s.list->indexOfChild(third), 1);
    QCOMPARE(s.row(1), third);
    QCOMPARE(third->text(QAccessible::Name), QStringLiteral("setup.exe"));

    // A reset drops every row; the next query builds a new one.
    s.model->setRowCount(2);
    s.model->reset();
    QVERIFY(!QAccessible::accessibleInterface(thirdId));
    QAccessibleInterface *again = s.row(1);
    QVERIFY(again);
    QCOMPARE(again->text(QAccessible::Name), QStringLiteral("setup.exe"));
    QCOMPARE(s.row(1), again);
}

void FileListViewAccessibilityTest::modelReplacementDropsRows()
{
    AccessibleStage s;
    QAccessibleInterface *old = s.row(1);
    const QAccessible::Id oldId = QAccessible::uniqueId(old);
    QStandardItemModel replacement;
    replacement.appendRow(fileEntry(QStringLiteral("new.txt"), 0, 0, QString()));
    replacement.appendRow(fileEntry(QStringLiteral("newer.txt"), 0, 0, QString()));
    s.view->setModel(&replacement);
    QAccessibleInterface *fresh = s.row(1);
    QVERIFY(!QAccessible::accessibleInterface(oldId));
    QCOMPARE(fresh->text(QAccessible::Name), QStringLiteral("newer.txt"));
    // The new model's reset reaches the cache; the old model's no longer does.
    const QAccessible::Id freshId = QAccessible::uniqueId(fresh);
    // If the view's rows still followed the old model, removing its row 0 would shift or drop the
    // cached row of the new one.
    s.model->removeRow(0);
    QCOMPARE(QAccessible::accessibleInterface(freshId), fresh);
    // clear() resets the model, which must retire the row interface.
    replacement.clear();
    QVERIFY(!QAccessible::accessibleInterface(freshId));
    // The replacement is destroyed before the stage, so the view lets go of it first.
    s.view->setModel(nullptr);
}

void FileListViewAccessibilityTest::otherViewsRowIsNoChild()
{
    AccessibleStage a;
    AccessibleStage b;
    // Both stages hold identical rows, so only the owning view can tell this row from row 1 of the
    // other list.
    QAccessibleInterface *foreign = b.row(1);
    QCOMPARE(b.list->indexOfChild(foreign), 1);
    QCOMPARE(a.list->indexOfChild(foreign), -1);
    QCOMPARE(a.list->indexOfChild(b.list), -1);
    QCOMPARE(a.list->indexOfChild(nullptr), -1);
}

ZUZEZUZA_TEST(FileListViewAccessibilityTest);

#include "tst_filelistviewaccessibility.moc"
