#include "TestRunner.h"

#include "collections/DataGrid.h"
#include "collections/FileListView.h"
#include "collections/FlowView.h"
#include "collections/GridView.h"
#include "collections/ListView.h"
#include "collections/SelectionMode.h"
#include "collections/Timeline.h"
#include "collections/TreeView.h"
#include "core/MotionPolicy.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

using velora::collections::SelectionMode;

namespace {

// The views that click on release, and one way of reaching each: the grid view answers a press on its
// selection (Multiple mode) itself, every other press through its base.
enum class Kind { List, FileList, Timeline, Tree, Grid, GridSelection, Flow, DataGrid };

// What happens to the rows while the button is down, the pressed one being row 2.
enum class Change { RemovePressed, InsertAbove, RemoveAbove, InsertBelow };

std::unique_ptr<QAbstractItemView> makeView(Kind kind)
{
    switch (kind) {
    case Kind::List:
        return std::make_unique<velora::collections::ListView>();
    case Kind::FileList:
        return std::make_unique<velora::collections::FileListView>();
    case Kind::Timeline:
        return std::make_unique<velora::collections::Timeline>();
    case Kind::Tree:
        return std::make_unique<velora::collections::TreeView>();
    case Kind::Grid:
    case Kind::GridSelection:
        return std::make_unique<velora::collections::GridView>();
    case Kind::Flow:
        return std::make_unique<velora::collections::FlowView>();
    case Kind::DataGrid:
        return std::make_unique<velora::collections::DataGrid>();
    }
    return {};
}

void sendTo(QAbstractItemView *view, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QWidget *viewport = view->viewport();
    QMouseEvent event(
        type, QPointF(pos), viewport->mapToGlobal(QPointF(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void click(QAbstractItemView *view, QPoint pos)
{
    sendTo(view, QEvent::MouseButtonPress, pos, Qt::LeftButton);
    sendTo(view, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Change)

class ItemViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled); }
    void cleanup() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full); }

    // A release clicks the item pressed, never a row that took its place while the button was down:
    // removed, or pushed aside by rows inserted or removed above it. Rows changed below it leave it
    // where it was, and a plain press still clicks.
    void releaseClicksOnlyThePressedItem_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("reorder");
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("clicks");
        const std::pair<const char *, Kind> kinds[] = { { "list", Kind::List },
            { "file list", Kind::FileList }, { "timeline", Kind::Timeline }, { "tree", Kind::Tree },
            { "grid", Kind::Grid }, { "flow", Kind::Flow }, { "data grid", Kind::DataGrid } };
        const std::pair<const char *, Change> changes[]
            = { { "pressed removed", Change::RemovePressed }, { "inserted above", Change::InsertAbove },
                  { "removed above", Change::RemoveAbove }, { "inserted below", Change::InsertBelow } };
        for (const auto &[kindName, kind] : kinds) {
            for (const bool reorder : { false, true }) {
                if (reorder && kind == Kind::DataGrid)
                    continue;
                for (const auto &[changeName, change] : changes) {
                    QTest::addRow("%s%s, %s", kindName, reorder ? " reordering" : "", changeName)
                        << kind << reorder << change << (change == Change::InsertBelow ? 1 : 0);
                }
            }
        }
        // A structural change ends a press on the grid's selection, which then clicks nothing at all,
        // also not a cell pressed before it.
        for (const auto &[changeName, change] : changes)
            QTest::addRow("grid selection, %s", changeName) << Kind::GridSelection << true << change << 0;
    }

    void releaseClicksOnlyThePressedItem()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, reorder);
        QFETCH(Change, change);
        QFETCH(int, clicks);

        QStandardItemModel model;
        for (int row = 0; row < 6; ++row)
            model.appendRow(new QStandardItem(QStringLiteral("Item %1").arg(row)));
        const std::unique_ptr<QAbstractItemView> view = makeView(kind);
        QVERIFY(!reorder || view->setProperty("canReorderItems", true));
        view->setModel(&model);
        view->resize(320, 400);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const QPoint pressed = view->visualRect(model.index(2, 0)).center();
        if (kind == Kind::GridSelection) {
            QVERIFY(view->setProperty("selectionMode", QVariant::fromValue(SelectionMode::Multiple)));
            // Row 3 is clicked last: the base view keeps that press, and row 3 takes row 2's place
            // when row 2 goes.
            click(view.get(), pressed);
            click(view.get(), view->visualRect(model.index(3, 0)).center());
        }
        QSignalSpy clicked(view.get(), &QAbstractItemView::clicked);
        sendTo(view.get(), QEvent::MouseButtonPress, pressed, Qt::LeftButton);
        switch (change) {
        case Change::RemovePressed:
            model.removeRow(2);
            break;
        case Change::InsertAbove:
            model.insertRow(0, new QStandardItem(QStringLiteral("New")));
            break;
        case Change::RemoveAbove:
            model.removeRow(0);
            break;
        case Change::InsertBelow:
            model.insertRow(4, new QStandardItem(QStringLiteral("New")));
            break;
        }
        QApplication::processEvents();
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        sendTo(view.get(), QEvent::MouseButtonRelease, pressed, Qt::NoButton);
        QCOMPARE(clicked.count(), clicks);
        if (clicks == 0) {
            // Nor does the release select anything the press did not.
            QCOMPARE(view->selectionModel()->selectedIndexes(), selected);
        } else {
            QCOMPARE(clicked.first().first().toModelIndex().data().toString(), QStringLiteral("Item 2"));
        }
    }
};

ZUZEZUZA_TEST(ItemViewTest);

#include "tst_itemview.moc"
