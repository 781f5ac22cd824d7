#include "PixelTestSupport.h"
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
#include <QtWidgets/QHeaderView>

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

/// Sets the application's direction for as long as it lives.
class ApplicationDirectionScope
{
public:
    explicit ApplicationDirectionScope(Qt::LayoutDirection direction)
    {
        QApplication::setLayoutDirection(direction);
    }
    ~ApplicationDirectionScope() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    ApplicationDirectionScope(const ApplicationDirectionScope &) = delete;
    ApplicationDirectionScope &operator=(const ApplicationDirectionScope &) = delete;
};

/// Hebrew texts whose punctuation lands at one end or the other by the paragraph's direction.
std::unique_ptr<QStandardItemModel> hebrewModel(bool empty)
{
    auto model = std::make_unique<QStandardItemModel>(0, 2);
    model->setHeaderData(0, Qt::Horizontal, QStringLiteral("\u05e9\u05dd:"));
    model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Size (KB)"));
    for (int row = 0; !empty && row < 4; ++row) {
        model->appendRow({ new QStandardItem(QStringLiteral("\u05e7\u05d5\u05d1\u05e5 %1.").arg(row)),
            new QStandardItem(QString::number(12 * row)) });
    }
    return model;
}

/// A window of @p kind showing @p model, sorted by its first column where it has a header; right to
/// left by its own direction with @p rightToLeftWindow, else by the application's.
std::unique_ptr<QWidget> hebrewWindow(Kind kind, QAbstractItemModel *model, bool rightToLeftWindow)
{
    auto window = std::make_unique<QWidget>();
    if (rightToLeftWindow)
        window->setLayoutDirection(Qt::RightToLeft);
    std::unique_ptr<QAbstractItemView> view = makeView(kind);
    view->setProperty("placeholderText",
        QStringLiteral("\u05d0\u05d9\u05df \u05e4\u05e8\u05d9\u05d8\u05d9\u05dd."));
    view->setModel(model);
    if (auto *grid = qobject_cast<velora::collections::DataGrid *>(view.get())) {
        grid->horizontalHeader()->setSortIndicatorShown(true);
        grid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    }
    view->setGeometry(0, 0, 360, 300);
    view.release()->setParent(window.get());
    window->resize(360, 300);
    return window;
}

/// Tiles without text in colours of their own, so that a mirror image of a view shows the same tiles.
std::unique_ptr<QStandardItemModel> colouredTiles(int count)
{
    auto model = std::make_unique<QStandardItemModel>();
    for (int row = 0; row < count; ++row) {
        auto *item = new QStandardItem;
        item->setBackground(QColor::fromHsv(row * 360 / count, 160, 220));
        item->setSizeHint(QSize(60, 40));
        model->appendRow(item);
    }
    return model;
}

/// @p point seen in a mirror image of a widget @p width wide.
QPoint mirroredPoint(QPoint point, int width) { return QPoint(width - 1 - point.x(), point.y()); }

/// The messages logged while it lives, with their categories; nothing reaches the test's own log.
class LogRecorder
{
public:
    struct Entry
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogRecorder()
    {
        s_current = this;
        s_previous = qInstallMessageHandler(&LogRecorder::handle);
    }
    ~LogRecorder()
    {
        qInstallMessageHandler(s_previous);
        s_current = nullptr;
    }
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    QList<Entry> entries;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        s_current->entries.append({ type, QString::fromLatin1(context.category), text });
    }
    static inline LogRecorder *s_current = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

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

    void nullSelectionModelIsRefused_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("list") << Kind::List;
        QTest::newRow("file list") << Kind::FileList;
        QTest::newRow("timeline") << Kind::Timeline;
        QTest::newRow("tree") << Kind::Tree;
        QTest::newRow("grid") << Kind::Grid;
        QTest::newRow("flow") << Kind::Flow;
        QTest::newRow("data grid") << Kind::DataGrid;
    }

    // Qt's views dereference a null selection model; these refuse it with one warning on the views'
    // category and go on with their model, selection model and selection as they were.
    void nullSelectionModelIsRefused()
    {
        QFETCH(Kind, kind);
        QStandardItemModel model;
        for (int row = 0; row < 4; ++row)
            model.appendRow(new QStandardItem(QStringLiteral("Item %1").arg(row)));
        const std::unique_ptr<QAbstractItemView> view = makeView(kind);
        view->setModel(&model);
        view->resize(320, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QItemSelectionModel *selection = view->selectionModel();
        selection->setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
        {
            LogRecorder log;
            view->setSelectionModel(nullptr);
            QCOMPARE(log.entries.size(), 1);
            QCOMPARE(log.entries.first().type, QtWarningMsg);
            QCOMPARE(log.entries.first().category, QStringLiteral("zuzezuza.layout"));
            QVERIFY2(log.entries.first().text.contains(QLatin1String("null selection model")),
                qPrintable(log.entries.first().text));
        }
        QCOMPARE(view->model(), &model);
        QCOMPARE(view->selectionModel(), selection);
        QCOMPARE(selection->selectedIndexes(), QModelIndexList { model.index(1, 0) });
        // It goes on working: it paints, and a click selects.
        QVERIFY(!view->grab().isNull());
        click(view.get(), view->visualRect(model.index(2, 0)).center());
        QTRY_COMPARE(selection->currentIndex(), model.index(2, 0));
        QItemSelectionModel replacement(&model);
        view->setSelectionModel(&replacement);
        QCOMPARE(view->selectionModel(), &replacement);
        view->setModel(nullptr);
    }

    void rightToLeftWindowPaintsAsRightToLeftApplication_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("empty");
        // Every view shows the placeholder the same way; the grid views paint their items and headers.
        const std::pair<const char *, Kind> kinds[] = { { "list", Kind::List },
            { "file list", Kind::FileList }, { "tree", Kind::Tree }, { "grid", Kind::Grid },
            { "flow", Kind::Flow }, { "data grid", Kind::DataGrid } };
        for (const auto &[name, kind] : kinds) {
            QTest::addRow("%s placeholder", name) << kind << true;
            if (kind == Kind::Grid || kind == Kind::Flow || kind == Kind::DataGrid)
                QTest::addRow("%s", name) << kind << false;
        }
    }

    // A painter starts with the application's direction. A right-to-left window in a left-to-right
    // application shows its views as a right-to-left application does: header labels, items and
    // placeholders by the view's own direction, each where the other shows it.
    void rightToLeftWindowPaintsAsRightToLeftApplication()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, empty);
        const auto model = hebrewModel(empty);
        const auto inWindow = hebrewWindow(kind, model.get(), true);
        inWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(inWindow.get()));
        const QImage windowLevel = inWindow->grab().toImage();
        inWindow->hide();

        const ApplicationDirectionScope direction(Qt::RightToLeft);
        const auto inApplication = hebrewWindow(kind, model.get(), false);
        QCOMPARE(inApplication->layoutDirection(), Qt::RightToLeft);
        inApplication->show();
        QVERIFY(QTest::qWaitForWindowExposed(inApplication.get()));
        QCOMPARE(inApplication->grab().toImage(), windowLevel);
    }

    void reorderDragMirrorsRightToLeft_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("grid, one cell") << Kind::Grid << QList<int> {};
        QTest::newRow("grid, three cells") << Kind::GridSelection << QList<int> { 1, 2, 4 };
        QTest::newRow("flow, one item") << Kind::Flow << QList<int> {};
        QTest::newRow("flow, three items") << Kind::Flow << QList<int> { 1, 2, 4 };
    }

    // Mid-drag, the right-to-left view is the mirror image of the left-to-right one dragged the mirror
    // way: the cells sliding aside, the drop line and the floating stack, which fans out towards the
    // trailing side. Only the count badge's digits read the same way in both.
    void reorderDragMirrorsRightToLeft()
    {
        QFETCH(Kind, kind);
        QFETCH(QList<int>, selected);
        QImage frames[2];
        QPoint from;
        QPoint to;
        int width = 0;
        for (const bool rightToLeft : { false, true }) {
            // The drop at the end reorders the model: each direction starts from the same order.
            const auto model = colouredTiles(7);
            QWidget window;
            window.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            std::unique_ptr<QAbstractItemView> owned = makeView(kind);
            QAbstractItemView *view = owned.get();
            if (auto *grid = qobject_cast<velora::collections::GridView *>(view))
                grid->setCellSize(QSize(60, 40));
            view->setModel(model.get());
            QVERIFY(view->setProperty("canReorderItems", true));
            view->setGeometry(0, 0, 4 * 64 + 10, 240);
            owned.release()->setParent(&window);
            window.resize(view->size());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            if (!selected.isEmpty()) {
                QVERIFY(view->setProperty("selectionMode", QVariant::fromValue(SelectionMode::Multiple)));
                for (int row : std::as_const(selected))
                    view->selectionModel()->select(model->index(row, 0), QItemSelectionModel::Select);
            }
            if (!rightToLeft) {
                width = view->viewport()->width();
                from = view->visualRect(model->index(1, 0)).center();
                const QRect target = view->visualRect(model->index(5, 0));
                to = QPoint(target.left() + 3, target.center().y());
            }
            const auto seen = [&](QPoint p) { return rightToLeft ? mirroredPoint(p, width) : p; };
            const QPoint step(QApplication::startDragDistance() + 1, 0);
            sendTo(view, QEvent::MouseButtonPress, seen(from), Qt::LeftButton);
            sendTo(view, QEvent::MouseMove, seen(from + step), Qt::LeftButton);
            sendTo(view, QEvent::MouseMove, seen(to), Qt::LeftButton);
            QImage frame = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            frames[rightToLeft] = rightToLeft ? frame : frame.mirrored(true, false);
            sendTo(view, QEvent::MouseButtonRelease, seen(to), Qt::NoButton);
        }
        QRect differing;
        for (const QPoint &p : zuzezuza::test::differingPixels(frames[0], frames[1], 24))
            differing |= QRect(p, QSize(1, 1));
        const QString where = QStringLiteral("%1,%2 %3x%4")
                                  .arg(differing.x())
                                  .arg(differing.y())
                                  .arg(differing.width())
                                  .arg(differing.height());
        if (selected.isEmpty())
            QVERIFY2(differing.isEmpty(), qPrintable(where));
        else
            QVERIFY2(differing.width() <= 20 && differing.height() <= 20, qPrintable(where));
    }
};

ZUZEZUZA_TEST(ItemViewTest);

#include "tst_itemview.moc"
