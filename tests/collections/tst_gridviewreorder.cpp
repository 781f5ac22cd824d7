/*
 * Exercises drag-to-reorder in GridView, first as slot arithmetic and then as whole gestures. The
 * arithmetic tests hand made-up rectangles to the detail functions and need no view. The gesture
 * tests send a press, moves and a release to a shown view, then read the model's order, the
 * reordered signal, painted rectangles or grabbed pixels. A slot is a gap among the cells that
 * stay behind, so n such cells give n + 1 slots. Target points are taken from the resting layout,
 * which is what slots are measured against, not from the shifted preview.
 */
#include "GridViewTestSupport.h"
#include "TestRunner.h"

#include "collections/GridView_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QPointer>
#include <QtCore/QStringListModel>
#include <QtCore/QVariantAnimation>
#include <QtTest/QSignalSpy>
#include <QtGui/QRegion>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>

using namespace gridtest;
using velora::collections::SelectionMode;
namespace detail = velora::collections::detail;

namespace {

// Gives a point lying exactly on a slot: the middle of the left edge of the cell it precedes, or
// of the last cell's right edge when the slot comes after them all. `remaining` holds the rows
// that are not dragged, in order, and must not be empty. With rows 1 and 2 dragged out of six it
// is 0, 3, 4, 5, so slot 1 is the left edge of row 3 and slot 4 the right edge of row 5.
QPoint gridSlotPoint(const GridFixture &f, const QList<int> &remaining, int slot)
{
    if (slot < remaining.size()) {
        const QRect r = f.rect(remaining.at(slot));
        return QPoint(r.left(), (r.top() + r.bottom()) / 2);
    }
    const QRect r = f.rect(remaining.last());
    return QPoint(r.right(), (r.top() + r.bottom()) / 2);
}

// The move goes one pixel past Qt's drag distance, so the gesture counts as a drag and not as a
// click. A move event names no button of its own; the held left button appears only in the button
// state.
void gridBeginDrag(GridView *view, QPoint from)
{
    sendToGrid(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendToGrid(view, QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 1, 0), Qt::NoButton,
        Qt::LeftButton);
}

// Needs a press first. After a bare press, a move longer than the drag distance starts the drag
// itself, which the "press" rows of structuralChangeCancels() depend on.
void gridMoveTo(GridView *view, QPoint to)
{
    sendToGrid(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
}
void gridRelease(GridView *view, QPoint at)
{
    sendToGrid(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Measures drag feedback by counting viewport pixels close to the accent colour. Each channel may
// be off by up to 29, so an accent red of 100 accepts 71 to 129, which leaves room for blended
// edges. Zero means that neither the indicator nor an accent-coloured badge is showing.
int gridAccentPixels(GridView *view)
{
    const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor accent = view->themeColors().accentDefault;
    // A selected cell's outline is the accent too; it is the view's, not a drag's.
    QRegion selection;
    // A view that was never given a model has no selection model.
    if (view->selectionModel()) {
        for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
            selection += view->visualRect(index);
    }
    int hits = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (selection.contains(QPoint(x, y)))
                continue;
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - accent.red()) < 30 && std::abs(c.green() - accent.green()) < 30
                && std::abs(c.blue() - accent.blue()) < 30)
                ++hits;
        }
    }
    return hits;
}

// Finds the running preview by the animations parented directly to the view. Animations that
// belong to child widgets, such as the scroll bars, are left out.
QList<QVariantAnimation *> slides(GridView *view)
{
    return view->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly);
}

// QStandardItemModel cannot move rows itself; this one announces a move of its last row to the front.
class GridMovingModel : public QStandardItemModel
{
public:
    // Only the signals and the persistent indexes change; the items keep their order. At least two
    // rows are needed, because beginMoveRows() refuses to move a row onto its own place.
    void announceMove()
    {
        const int last = rowCount() - 1;
        beginMoveRows(QModelIndex(), last, last, QModelIndex(), 0);
        endMoveRows();
    }
};

// Remembers where each row was last painted.
class GridRecordingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Mutable because paint() is const. The key is the row alone, so this suits a flat model, and
    // a later paint of the same row replaces the earlier one. Tests clear it before the repaint
    // they want to examine.
    mutable QHash<int, QRect> painted;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The option's rectangle is where the view wants the cell drawn, so during a drag it is
        // the preview place and not the resting one.
        painted.insert(index.row(), option.rect);
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// Two cells of 112 x 112 side by side with 4 px spacing.
detail::GridSlotRects twoCells()
{
    // Cell 0 spans x 0 to 111 and cell 1 spans 116 to 227, because QRect's right edge is
    // inclusive. The mid-height is (0 + 111) / 2 = 55, the y that the slot tests use.
    return { 2, [](int k) { return QRect(k * 116, 0, 112, 112); } };
}

} // namespace

// Every gesture test builds its own view and model. The state they have in common is the motion
// policy, which init() and cleanup() set around each data row.
class GridViewReorderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With motion off, cells stand at their preview places right after a move, so rectangles and
    // pixels can be compared without waiting. The one test that counts slides turns motion on for
    // itself.
    void init() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled); }
    // The policy is a shared instance, so the setting would otherwise outlast the test.
    void cleanup() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full); }

    void previewColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<int>("expected");
        // Three pitches of 116 take 348 of the 360 px and a fourth does not fit. A cap of 0 means
        // no cap, as this row and "too narrow" show.
        QTest::newRow("fits three") << 360 << 116 << 0 << 3;
        QTest::newRow("capped") << 360 << 116 << 2 << 2;
        QTest::newRow("cap above fit") << 360 << 116 << 5 << 3;
        // Not even one pitch fits in 100 px, yet the preview keeps one column.
        QTest::newRow("too narrow") << 100 << 116 << 0 << 1;
        // Cell width and spacing are unclamped: a pitch of zero or less must not divide by zero.
        QTest::newRow("zero pitch") << 360 << 0 << 0 << 1;
        // The cap of 3 only lowers a result, so it does not lift this one above a single column.
        QTest::newRow("negative pitch") << 360 << -8 << 3 << 1;
    }

    void previewColumns()
    {
        QFETCH(int, width);
        QFETCH(int, pitch);
        QFETCH(int, maxColumns);
        QFETCH(int, expected);
        QCOMPARE(detail::gridPreviewColumns(width, pitch, maxColumns), expected);
    }

    void hysteresisFromCellSize_data()
    {
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<double>("expected");
        // 6.72 is 0.06 x 112. The other rows pin the limits: 0.06 x 20 = 1.2 is raised to 4, and
        // 0.06 x 300 = 18 is lowered to 10.
        QTest::newRow("default") << QSize(112, 112) << 6.72;
        QTest::newRow("small") << QSize(20, 200) << 4.0;
        QTest::newRow("large") << QSize(400, 300) << 10.0;
        QTest::newRow("empty") << QSize(0, 0) << 4.0;
    }

    void hysteresisFromCellSize()
    {
        QFETCH(QSize, cell);
        QFETCH(double, expected);
        // qFuzzyCompare() is relative and unsuited to zero, but no expected value falls below 4.
        QVERIFY(qFuzzyCompare(detail::gridDropHysteresis(cell), expected));
    }

    // Between neighbouring slots the indicator waits until the new one is more than h nearer.
    void indicatorHesitatesOnlyBetweenNeighbours_data()
    {
        // A current slot of -1 means that no slot has been chosen yet, so the nearest one wins
        // outright: at x 57, slot 1 is 54 px away and slot 0 is 57.
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("expected");
        // Slot 0 sits at x 0, slot 1 at x 111 (and 116), slot 2 at x 227, all at mid-height.
        QTest::newRow("plain nearest") << -1 << 57 << 1;
        // Slot 1 is 111 - 58 = 53 px away and slot 0 is 58. Being 5 px nearer is not enough
        // against 6.72.
        QTest::newRow("stays within h") << 0 << 58 << 0;
        // One pixel on, the distances are 52 and 59, and a gain of 7 px beats 6.72.
        QTest::newRow("moves beyond h") << 0 << 59 << 1;
        // The same margin on the way back: slot 0 is 53 px away against 58, a gain of only 5,
        // while at x 52 the gain is 7.
        QTest::newRow("back stays") << 1 << 53 << 1;
        QTest::newRow("back moves") << 1 << 52 << 0;
        // Slots 0 and 2 are not neighbours, so the margin plays no part.
        QTest::newRow("jump of two") << 0 << 227 << 2;
    }

    void indicatorHesitatesOnlyBetweenNeighbours()
    {
        QFETCH(int, current);
        QFETCH(int, x);
        QFETCH(int, expected);
        // At y 55 the pointer is at mid-height, so the distances are purely horizontal.
        QCOMPARE(detail::gridStabilizedSlot(twoCells(), QPointF(x, 55), current, 6.72), expected);
    }

    // The search that stops at far lines finds what a look at every candidate finds, ties included.
    void slotSearchMatchesFullScan()
    {
        // With three columns these counts give a single cell, a part-filled first line, two full
        // lines plus one cell, and four full lines.
        for (int count : { 1, 2, 7, 12 }) {
            const detail::GridSlotRects rects { count, [](int k) { return QRect((k % 3) * 116, (k / 3) * 116, 112, 112); } };
            // The sweep runs past the cells on all sides: twelve of them end at x 343 and y 459.
            for (int y = -130; y <= 520; y += 13) {
                for (int x = -40; x <= 400; x += 11) {
                    const QPointF p(x, y);
                    double best = std::numeric_limits<double>::max();
                    int expected = 0;
                    for (int k = 0; k < count; ++k) {
                        const QRect r = rects.rectOf(k);
                        const int mid = (r.top() + r.bottom()) / 2;
                        const double d1 = std::hypot(p.x() - r.left(), p.y() - mid);
                        // The comparison is strict, so on a tie the slot found first, which is the
                        // lower one, is kept. The search under test must settle ties the same way.
                        if (d1 < best) {
                            best = d1;
                            expected = k;
                        }
                        // The slot after cell k lies on its right edge as well as on the left edge
                        // of cell k + 1. At the end of a line those are two distant points for one
                        // slot, and the nearer counts.
                        const double d2 = std::hypot(p.x() - r.right(), p.y() - mid);
                        if (d2 < best) {
                            best = d2;
                            expected = k + 1;
                        }
                    }
                    QCOMPARE(detail::gridSlotAt(rects, p), expected);
                }
            }
        }
    }

    void slotGeometryEdges()
    {
        // Without cells the search answers slot 0, but that slot has no position, so its distance
        // is the largest double. The rectangle function is not given a valid index to answer here.
        const detail::GridSlotRects none { 0, [](int) { return QRect(); } };
        QCOMPARE(detail::gridSlotAt(none, QPointF(40, 40)), 0);
        QCOMPARE(detail::gridSlotDistance(none, QPointF(40, 40), 0), std::numeric_limits<double>::max());
        QCOMPARE(detail::gridSlotDistance(twoCells(), QPointF(0, 55), 0), 0.0);
        QCOMPARE(detail::gridSlotDistance(twoCells(), QPointF(227, 55), 2), 0.0);
        // Two cells have slots 0 to 2, so slot 3 is out of range and gets the same largest
        // distance.
        QCOMPARE(detail::gridSlotDistance(twoCells(), QPointF(0, 55), 3), std::numeric_limits<double>::max());
    }

    void drops_data()
    {
        // `slot` counts among the cells that are not dragged, while `from` and `to` are rows of
        // the whole model: where the pressed cell was and where it ends up.
        QTest::addColumn<SelectionMode>("mode");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::newRow("one cell to the front")
            << SelectionMode::Single << QList<int> {} << 4 << 0
            << QStringList { "4", "0", "1", "2", "3", "5" } << 4 << 0 << QList<int> {};
        // Rows 0, 3, 4 and 5 stay, so slot 4 is the very end. The two dragged rows land at 4 and 5
        // in their old order, and the pressed row 1 is the one reported at 4.
        QTest::newRow("two selected to slot 4")
            << SelectionMode::Multiple << QList<int> { 1, 2 } << 1 << 4
            << QStringList { "0", "3", "4", "5", "1", "2" } << 1 << 4 << QList<int> { 4, 5 };
        // Qt's multiple selection toggles the unselected cell on the press itself.
        QTest::newRow("unselected press drags only itself")
            << SelectionMode::Multiple << QList<int> { 0, 5 } << 2 << 0
            << QStringList { "2", "0", "1", "3", "4", "5" } << 2 << 0 << QList<int> { 0, 1, 5 };
        // Five cells stay, so slot 5 is the right edge of the last one.
        QTest::newRow("to the end")
            << SelectionMode::Extended << QList<int> { 0 } << 0 << 5
            << QStringList { "1", "2", "3", "4", "5", "0" } << 0 << 5 << QList<int> { 5 };
    }

    // Performs one whole drag per row and checks the model, the single signal, the selection and
    // the current index. The selection must follow the cells and not their row numbers: selected
    // rows 1 and 2 become 4 and 5.
    void drops()
    {
        QFETCH(SelectionMode, mode);
        QFETCH(QList<int>, selected);
        QFETCH(int, source);
        QFETCH(int, slot);
        QFETCH(QStringList, expected);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, selectedAfter);
        GridFixture f(6);
        f.view->setCanReorderItems(true);
        f.view->setSelectionMode(mode);
        for (int row : selected)
            f.view->selectionModel()->select(f.model->index(row, 0), QItemSelectionModel::Select);
        // Repeats the rule the view is held to: a press on a selected cell drags the whole
        // selection, and any other press drags that cell alone. Single selection always drags one.
        QList<int> dragged = selected.contains(source) && mode != SelectionMode::Single ? selected : QList<int> { source };
        QList<int> remaining;
        for (int r = 0; r < 6; ++r) {
            if (!dragged.contains(r))
                remaining << r;
        }
        QSignalSpy reordered(f.view.get(), &GridView::itemReordered);
        const QPoint target = gridSlotPoint(f, remaining, slot);
        gridBeginDrag(f.view.get(), f.centre(source));
        gridMoveTo(f.view.get(), target);
        gridRelease(f.view.get(), target);
        QCOMPARE(order(*f.model), expected);
        QCOMPARE(reordered.count(), 1);
        QCOMPARE(reordered.first().at(0).toInt(), from);
        QCOMPARE(reordered.first().at(1).toInt(), to);
        // The Single row has no selection to state, so its list is empty and is not compared.
        if (mode != SelectionMode::Single)
            QCOMPARE(f.view->selectedRows(), selectedAfter);
        QCOMPARE(f.view->currentIndex().row(), to);
    }

    // A press on a selected cell cannot know yet whether a drag will follow, so the toggle waits
    // for the release. Without movement the release then deselects row 3 and reports one click.
    void pressOnSelectionTogglesOnRelease()
    {
        GridFixture f(6);
        f.view->setCanReorderItems(true);
        f.view->setSelectionMode(SelectionMode::Multiple);
        for (int row : { 1, 3, 4 })
            f.view->selectionModel()->select(f.model->index(row, 0), QItemSelectionModel::Select);
        QSignalSpy clicked(f.view.get(), &GridView::itemClicked);
        sendToGrid(f.view.get(), QEvent::MouseButtonPress, f.centre(3), Qt::LeftButton, Qt::LeftButton);
        // The press leaves the selection alone so that all three can be dragged.
        QCOMPARE(f.view->selectedRows(), (QList<int> { 1, 3, 4 }));
        gridRelease(f.view.get(), f.centre(3));
        QCOMPARE(f.view->selectedRows(), (QList<int> { 1, 4 }));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toInt(), 3);
    }

    // Rows move among the children of the root index; the rest of the model stays as it was.
    void dropUnderRootIndex()
    {
        // The numbered rows are children of B, so a drop that used the top level by mistake would
        // disturb A, B and C, which are compared separately.
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("A")));
        auto *folder = new QStandardItem(QStringLiteral("B"));
        for (int i = 0; i < 6; ++i)
            folder->appendRow(new QStandardItem(QString::number(i)));
        model.appendRow(folder);
        model.appendRow(new QStandardItem(QStringLiteral("C")));
        GridFixture f(0);
        f.view->setModel(&model);
        f.view->setRootIndex(folder->index());
        f.view->setCanReorderItems(true);
        // The view shows the other model by now, so the fixture's own can go.
        f.model.reset();
        const auto rect = [&](int row) { return f.view->visualRect(model.index(row, 0, folder->index())); };
        QSignalSpy reordered(f.view.get(), &GridView::itemReordered);
        const QRect first = rect(0);
        const QPoint target(first.left(), (first.top() + first.bottom()) / 2);
        gridBeginDrag(f.view.get(), rect(4).center());
        gridMoveTo(f.view.get(), target);
        gridRelease(f.view.get(), target);
        QCOMPARE(order(model, folder->index()), (QStringList { "4", "0", "1", "2", "3", "5" }));
        QCOMPARE(order(model), (QStringList { "A", "B", "C" }));
        QCOMPARE(reordered.count(), 1);
        // The current index must be the moved cell under the folder, not row 0 of the top level.
        QCOMPARE(f.view->currentIndex(), model.index(0, 0, folder->index()));
        f.view->setModel(nullptr);
    }

    // Press and drag hold row numbers; any other structural change under the root ends them.
    void structuralChangeCancels_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("dragging");
        QTest::addColumn<bool>("cancels");
        // Seven changes that cancel and one that does not, each in both phases, make 16 rows.
        for (bool dragging : { false, true }) {
            const char *phase = dragging ? "drag" : "press";
            for (const char *change : { "insert", "remove", "move", "sort", "reset", "model", "root" })
                QTest::addRow("%s during %s", change, phase) << QString::fromLatin1(change) << dragging << true;
            QTest::addRow("other parent during %s", phase) << QStringLiteral("other") << dragging << false;
        }
    }

    // Starts a press or a drag, changes the model or the view, then carries the gesture on as if
    // nothing had happened. A cancelled gesture must leave the drop without effect; an unrelated
    // change must let it go through.
    void structuralChangeCancels()
    {
        QFETCH(QString, change);
        QFETCH(bool, dragging);
        QFETCH(bool, cancels);
        GridFixture f(0);
        GridMovingModel model;
        for (int i = 0; i < 6; ++i) {
            auto *item = new QStandardItem(QString::number(i));
            item->setSizeHint(QSize(60, 40));
            model.appendRow(item);
        }
        f.view->setModel(&model);
        f.view->setCanReorderItems(true);
        const auto rect = [&](int row) { return f.view->visualRect(model.index(row, 0)); };
        // Gives row 5 a child, so that "root" has something to show and "other" inserts below a
        // parent that is not the view's root.
        model.item(5)->appendRow(new QStandardItem(QStringLiteral("child")));
        QStandardItemModel replacement;
        QSignalSpy reordered(f.view.get(), &GridView::itemReordered);
        const QRect first = rect(0);
        const QPoint target(first.left(), (first.top() + first.bottom()) / 2);
        const QPoint start = rect(4).center();
        if (dragging) {
            gridBeginDrag(f.view.get(), start);
            gridMoveTo(f.view.get(), target);
        } else {
            sendToGrid(f.view.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        }
        // Taken before the change, so that a later count of zero proves the feedback went away and
        // not that it was never drawn.
        const int accentBefore = gridAccentPixels(f.view.get());
        if (change == QLatin1String("insert"))
            model.insertRow(0, new QStandardItem(QStringLiteral("new")));
        else if (change == QLatin1String("remove"))
            model.removeRow(4);
        else if (change == QLatin1String("move"))
            model.announceMove();
        else if (change == QLatin1String("sort"))
            model.sort(0, Qt::DescendingOrder);
        else if (change == QLatin1String("reset"))
            model.clear();
        else if (change == QLatin1String("model"))
            f.view->setModel(&replacement);
        else if (change == QLatin1String("root"))
            f.view->setRootIndex(model.index(5, 0));
        else
            model.item(5)->appendRow(new QStandardItem(QStringLiteral("second child")));
        // Read after the change, so the later comparison sees only what the drop did. For "sort"
        // this is already the descending order.
        const QStringList before = order(model);
        if (dragging && cancels) {
            // The indicator and floating image go at once.
            QVERIFY(accentBefore > 0);
            QCOMPARE(gridAccentPixels(f.view.get()), 0);
        }
        // After a bare press this move is far enough to start a drag, so it also shows that the
        // press was forgotten. The extra pixel keeps it different from the last position.
        gridMoveTo(f.view.get(), target + QPoint(1, 0));
        gridRelease(f.view.get(), target + QPoint(1, 0));
        QCOMPARE(reordered.count(), cancels ? 0 : 1);
        if (cancels)
            QCOMPARE(order(model), before);
        // Both models here are declared after the fixture and so are destroyed before the view.
        f.view->setModel(nullptr);
    }

    // QStringListModel is not a QStandardItemModel. A full drag over it must leave the strings as
    // they were, emit nothing and leave no feedback behind.
    void otherModelsAreLeftAlone()
    {
        QStringListModel model(QStringList { "0", "1", "2", "3" });
        GridView view;
        view.setCellSize(QSize(60, 40));
        view.setCanReorderItems(true);
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy reordered(&view, &GridView::itemReordered);
        const QRect first = view.visualRect(model.index(0, 0));
        const QPoint target(first.left(), first.center().y());
        gridBeginDrag(&view, view.visualRect(model.index(3, 0)).center());
        gridMoveTo(&view, target);
        gridRelease(&view, target);
        QCOMPARE(model.stringList(), (QStringList { "0", "1", "2", "3" }));
        QCOMPARE(reordered.count(), 0);
        QCOMPARE(gridAccentPixels(&view), 0);
    }

    // The feedback has to vanish as soon as reordering is switched off, before the release, and
    // the release that follows must not drop anything.
    void turningReorderOffMidDragClearsFeedback()
    {
        GridFixture f(6);
        f.view->setCanReorderItems(true);
        QSignalSpy reordered(f.view.get(), &GridView::itemReordered);
        const QRect first = f.rect(0);
        const QPoint target(first.left(), (first.top() + first.bottom()) / 2);
        gridBeginDrag(f.view.get(), f.centre(4));
        gridMoveTo(f.view.get(), target);
        QVERIFY(gridAccentPixels(f.view.get()) > 0);
        f.view->setCanReorderItems(false);
        QCOMPARE(gridAccentPixels(f.view.get()), 0);
        gridRelease(f.view.get(), target);
        QCOMPARE(reordered.count(), 0);
        QCOMPARE(order(*f.model), (QStringList { "0", "1", "2", "3", "4", "5" }));
    }

    // The floating image carries a count badge only when more than one cell is dragged.
    void countBadgeOnlyForSeveral_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("badge");
        QTest::newRow("one") << QList<int> {} << false;
        QTest::newRow("three") << QList<int> { 0, 2, 4 } << true;
        QTest::newRow("five") << QList<int> { 0, 1, 2, 3, 4 } << true;
    }

    void countBadgeOnlyForSeveral()
    {
        QFETCH(QList<int>, selected);
        QFETCH(bool, badge);
        GridFixture f(8, QSize(4 * 64 + 10, 400));
        f.view->setCanReorderItems(true);
        f.view->setSelectionMode(SelectionMode::Multiple);
        for (int row : selected)
            f.view->selectionModel()->select(f.model->index(row, 0), QItemSelectionModel::Select);
        // Park the pointer low in the view, clear of the drop indicator.
        const QPoint park(100, 300);
        // Row 2 belongs to both selections, so pressing it drags them whole. Without a selection,
        // row 5 is dragged alone.
        gridBeginDrag(f.view.get(), f.centre(selected.isEmpty() ? 5 : 2));
        gridMoveTo(f.view.get(), park);
        // The stack shows at most three layers, each adding 4 px: three and five cells both give 2
        // extra layers, and one cell gives none.
        const int extra = selected.isEmpty() ? 0 : std::min(int(selected.size()), 3) - 1;
        const int w = f.rect(0).width() + 4 * extra;
        const int h = f.rect(0).height() + 4 * extra;
        // The stack is centred on the pointer and the badge sits at its top right. For a 60 x 40
        // cell with 2 extra layers the stack is 68 x 48 with its corner at (66, 276), which puts
        // the badge centre at (122, 287).
        const QPoint badgeCentre = park - QPoint(w / 2, h / 2) + QPoint(w - 12, 11);
        const QImage image = f.view->viewport()->grab().toImage();
        const QColor accent = f.view->themeColors().accentDefault;
        const QColor seen = image.pixelColor(badgeCentre);
        const bool isAccent = std::abs(seen.red() - accent.red()) < 50 && std::abs(seen.green() - accent.green()) < 50
            && std::abs(seen.blue() - accent.blue()) < 50;
        // The badge's number takes the text-on-accent colour; sample beside it.
        const QColor beside = image.pixelColor(badgeCentre + QPoint(-7, 0));
        const bool besideAccent = std::abs(beside.red() - accent.red()) < 50
            && std::abs(beside.green() - accent.green()) < 50 && std::abs(beside.blue() - accent.blue()) < 50;
        // Either sample may fall on the number, so one accent hit is enough for a badge. Without a
        // badge both samples must miss.
        QCOMPARE(isAccent || besideAccent, badge);
        gridRelease(f.view.get(), park);
    }

    void stackStaysWholeAtTheEdges_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("top") << QPoint(130, 2);
        QTest::newRow("top left corner") << QPoint(1, 1);
        QTest::newRow("right edge") << QPoint(4 * 64 + 8, 150);
    }

    // A stack dragged to the view's edge would be cut by the edge and the frame drawn over it, and its
    // count badge with it: the stack stays inside the frame and is drawn over it.
    void stackStaysWholeAtTheEdges()
    {
        QFETCH(QPoint, pointer);
        GridFixture f(8, QSize(4 * 64 + 10, 300));
        f.view->setCanReorderItems(true);
        f.view->setSelectionMode(SelectionMode::Multiple);
        for (int row : { 0, 2, 4 })
            f.view->selectionModel()->select(f.model->index(row, 0), QItemSelectionModel::Select);
        gridBeginDrag(f.view.get(), f.centre(2));
        gridMoveTo(f.view.get(), pointer);
        // Grabbed while the drag is still on, since the release takes the stack away.
        const QImage image = f.view->viewport()->grab().toImage();
        gridRelease(f.view.get(), pointer);

        // Three items stack two layers deep, 4 px apart; the stack's badge sits 2 px inside its top-right
        // corner. Where the stack lies, it lies whole inside the frame.
        const QSize stack = f.rect(0).size() + QSize(8, 8);
        // One pixel is taken off each side for the frame.
        const QRect inside = image.rect().adjusted(1, 1, -1, -1);
        QPoint topLeft = pointer - QPoint(stack.width() / 2, stack.height() / 2);
        // The right edge of a QRect is inclusive, hence the + 1 before the stack's width is taken
        // off. With the pointer at (1, 1) and a 68 x 48 stack, the centred corner (-33, -23) is
        // clamped to (1, 1), and the badge starts at (47, 3).
        topLeft.setX(std::clamp(topLeft.x(), inside.left(), inside.right() + 1 - stack.width()));
        topLeft.setY(std::clamp(topLeft.y(), inside.top(), inside.bottom() + 1 - stack.height()));
        const QRect badge(topLeft.x() + stack.width() - 22, topLeft.y() + 2, 20, 20);
        QVERIFY(inside.contains(badge));
        const QColor accent = f.view->themeColors().accentDefault;
        // Inside the badge, clear of its number and its ring, the badge colour shows.
        for (const QPoint &offset : { QPoint(-6, 0), QPoint(6, 0), QPoint(0, -6), QPoint(0, 6) }) {
            const QColor seen = image.pixelColor(badge.center() + offset);
            QVERIFY2(std::abs(seen.red() - accent.red()) < 60 && std::abs(seen.green() - accent.green()) < 60
                    && std::abs(seen.blue() - accent.blue()) < 60,
                qPrintable(seen.name()));
        }
    }

    // A zero pitch gives a one-column preview instead of a division by zero.
    void zeroPitchDragsSafely()
    {
        GridFixture f(6);
        f.view->setCanReorderItems(true);
        const QRect first = f.rect(0);
        gridBeginDrag(f.view.get(), f.centre(3));
        // A width of -4 plus the 4 px spacing makes the pitch zero. It is set after the drag has
        // begun, so the press still meets an ordinary layout, and `first` keeps the old rectangle
        // for the moves.
        f.view->setCellSize(QSize(-4, 40));
        gridMoveTo(f.view.get(), QPoint(first.left(), first.center().y()));
        // The other edge of the cell asks for a second slot, so the preview is worked out again
        // with the zero pitch.
        gridMoveTo(f.view.get(), QPoint(first.right(), first.center().y()));
        gridRelease(f.view.get(), QPoint(first.right(), first.center().y()));
        QCOMPARE(f.model->rowCount(), 6);
    }

    // Only cells on or near the screen slide; a slot equal to the current targets starts nothing new.
    void previewAnimatesOnlyNearTheScreen()
    {
        // Overrides init(), because without motion there would be no slides to count.
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
        GridFixture f(400);
        f.view->setCanReorderItems(true);
        f.view->setSelectionMode(SelectionMode::Multiple);
        // Dragging the first and the last row shifts every row between them by one place.
        for (int row : { 0, 399 })
            f.view->selectionModel()->select(f.model->index(row, 0), QItemSelectionModel::Select);
        // Rows 0 and 399 are dragged, so the left edge of row 2 is slot 1, right after row 1. The
        // drop therefore gives 1, 0, 399, 2 and so on.
        const QRect second = f.rect(2);
        const QPoint target(second.left(), (second.top() + second.bottom()) / 2);
        gridBeginDrag(f.view.get(), f.centre(0));
        gridMoveTo(f.view.get(), target);
        const int running = int(slides(f.view.get()).size());
        // Four columns of about seven visible rows, plus a band of one row on either side.
        QVERIFY(running > 0);
        // Four columns by about nine lines make roughly 36 slides. Animating every shifted row
        // would give close to 400.
        QVERIFY2(running < 60, qPrintable(QString::number(running)));
        // One pixel further is still the same slot, so the number of slides must not grow.
        gridMoveTo(f.view.get(), target + QPoint(1, 1));
        QCOMPARE(int(slides(f.view.get()).size()), running);
        gridRelease(f.view.get(), target);
        QCOMPARE(f.model->index(1, 0).data().toString(), QStringLiteral("0"));
        QCOMPARE(f.model->index(2, 0).data().toString(), QStringLiteral("399"));
    }

    // Rows far from the screen when the slot changed are painted at their places once scrolled to.
    void farRowsPaintAtTheirPreviewPlaces()
    {
        GridFixture f(400);
        GridRecordingDelegate delegate;
        f.view->setItemDelegate(&delegate);
        f.view->setCanReorderItems(true);
        f.view->setSelectionMode(SelectionMode::Multiple);
        for (int row : { 0, 399 })
            f.view->selectionModel()->select(f.model->index(row, 0), QItemSelectionModel::Select);
        const QRect second = f.rect(2);
        const QPoint target(second.left(), (second.top() + second.bottom()) / 2);
        gridBeginDrag(f.view.get(), f.centre(0));
        gridMoveTo(f.view.get(), target);
        // The qualified call asks for Qt's own scroll bar of the view.
        QScrollBar *bar = f.view->QAbstractScrollArea::verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        // Drops what was painted before scrolling; repaint() then paints at once, so the record is
        // complete on the next line.
        delegate.painted.clear();
        f.view->viewport()->repaint();
        int checked = 0;
        for (auto it = delegate.painted.cbegin(); it != delegate.painted.cend(); ++it) {
            const int row = it.key();
            // Row 1 moves forward to place 0 instead of back, and the dragged rows are at the
            // ends, so only rows that shift by exactly one place are compared.
            if (row < 2 || row >= 398)
                continue;
            // Rows 1 to 398 make room for the two dragged rows at places 1 and 2.
            QCOMPARE(it.value(), f.rect(row + 1));
            ++checked;
        }
        // Guards against a loop that compared nothing.
        QVERIFY(checked > 10);
        gridRelease(f.view.get(), target);
        // The delegate is destroyed before the fixture's view, so the view has to let go of it
        // first.
        f.view->setItemDelegate(nullptr);
    }

    // Mid-drag every cell has a place of its own: the dragged ones wait, dimmed, where they will land,
    // and no cell that makes room is painted into a place a dragged cell still holds.
    void previewGivesEveryCellItsOwnPlace()
    {
        GridFixture f(8, QSize(3 * 64 + 10, 300));
        GridRecordingDelegate delegate;
        f.view->setItemDelegate(&delegate);
        f.view->setCanReorderItems(true);
        f.view->setSelectionMode(SelectionMode::Multiple);
        for (int row : { 1, 2, 5 })
            f.view->selectionModel()->select(f.model->index(row, 0), QItemSelectionModel::Select);
        // The resting places are noted before the drag; the preview must hand out exactly these,
        // each once.
        QList<QRect> places;
        for (int row = 0; row < 8; ++row)
            places << f.rect(row);
        gridBeginDrag(f.view.get(), f.centre(2));
        // The slot after the first cell: rows 1, 2 and 5 take places 1 to 3, rows 3 and 4 move to 4 and 5.
        gridMoveTo(
            f.view.get(), QPoint(places.at(0).right(), (places.at(0).top() + places.at(0).bottom()) / 2));
        delegate.painted.clear();
        f.view->viewport()->repaint();
        // Reads as place to row: place 3 holds dragged row 5, and places 4 and 5 hold rows 3 and
        // 4, which moved up to make room.
        const QList<int> finalOrder { 0, 1, 2, 5, 3, 4, 6, 7 };
        for (int place = 0; place < 8; ++place)
            QCOMPARE(delegate.painted.value(finalOrder.at(place)), places.at(place));

        // The ghost veil lies on the landing places of the dragged cells, not on the cells that
        // moved into their old places.
        const QImage image = f.view->viewport()->grab().toImage();
        const QColor back = f.view->themeColors().bgLayer;
        // The strongest departure from the background inside a cell (clear of the drop indicator's
        // dots at its edge): the ink of its text.
        const auto inked = [&](const QRect &cell) {
            const QRect r = cell.adjusted(4, 4, -4, -4);
            int strongest = 0;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    strongest = std::max(strongest,
                        std::abs(c.red() - back.red()) + std::abs(c.green() - back.green())
                            + std::abs(c.blue() - back.blue()));
                }
            }
            return strongest;
        };
        // Row 4 now stands in row 5's old place at full strength; row 5 waits in place 3 behind the veil.
        QVERIFY2(inked(places.at(5)) > 2 * inked(places.at(3)),
            qPrintable(QStringLiteral("%1 vs %2").arg(inked(places.at(5))).arg(inked(places.at(3)))));
        gridRelease(f.view.get(), places.at(0).center());
        f.view->setItemDelegate(nullptr);
    }

    // A slot of the reordered signal deletes the view while the view is still handling the
    // release. The rows have been moved by then, so the model must show the new order and the view
    // must not use itself after the signal.
    void deletingReorderSlot()
    {
        auto model = letters(6);
        auto *view = new GridView;
        view->setCellSize(QSize(60, 40));
        view->setCanReorderItems(true);
        view->setModel(model.get());
        view->resize(300, 200);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QPointer<GridView> guard(view);
        // The view is also the context object, so the connection ends with it.
        connect(view, &GridView::itemReordered, view, [view] { delete view; });
        const QRect first = view->visualRect(model->index(0, 0));
        const QPoint target(first.left(), (first.top() + first.bottom()) / 2);
        gridBeginDrag(view, view->visualRect(model->index(4, 0)).center());
        gridMoveTo(view, target);
        gridRelease(view, target);
        QVERIFY(!guard);
        QCOMPARE(order(*model), (QStringList { "4", "0", "1", "2", "3", "5" }));
    }

    // The drop moves the rows through the model, whose slots may delete the view halfway; the move
    // still completes in the model, and nothing of the view is touched afterwards.
    void modelSlotDeletingTheView_data()
    {
        QTest::addColumn<bool>("onRemoval");
        QTest::newRow("rowsRemoved") << true;
        QTest::newRow("rowsInserted") << false;
    }

    // Deletes the view from inside the model's own signals, either between the removal and the
    // insertion of the row or just after the insertion. The removed row must still be put back,
    // and no reordered signal may follow.
    void modelSlotDeletingTheView()
    {
        QFETCH(bool, onRemoval);
        auto model = letters(6);
        auto *view = new GridView;
        view->setCellSize(QSize(60, 40));
        view->setCanReorderItems(true);
        view->setModel(model.get());
        view->resize(300, 200);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QPointer<GridView> guard(view);
        QSignalSpy reordered(view, &GridView::itemReordered);
        // Goes through the guarded pointer, so a further call after the view is gone would delete
        // null, which does nothing.
        const auto destroy = [&guard] { delete guard.data(); };
        if (onRemoval)
            connect(model.get(), &QAbstractItemModel::rowsRemoved, view, destroy);
        else
            connect(model.get(), &QAbstractItemModel::rowsInserted, view, destroy);
        const QRect first = view->visualRect(model->index(0, 0));
        const QPoint target(first.left(), (first.top() + first.bottom()) / 2);
        gridBeginDrag(view, view->visualRect(model->index(4, 0)).center());
        gridMoveTo(view, target);
        gridRelease(view, target);
        QVERIFY(!guard);
        // The spy outlives its sender and keeps its count, so it can still be read here.
        QCOMPARE(reordered.count(), 0);
        QCOMPARE(order(*model), (QStringList { "4", "0", "1", "2", "3", "5" }));
    }
};

ZUZEZUZA_TEST(GridViewReorderTest);

#include "tst_gridviewreorder.moc"
