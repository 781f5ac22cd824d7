/*
 * Drives a FlowView with synthetic key, mouse, hover and wheel input and checks the current row,
 * selection, scroll position and click signals that result. Tests with several cases take them
 * from a table, build a view over items of known sizes, put it into a starting state, send the
 * events and compare what the view then reports. Expected numbers are worked out from the flow
 * layout: an 8 px margin, 8 px spacing, and items filling a band until the next one no longer
 * fits. Every test builds its own view; what they share is the process-wide motion mode, which is
 * set before and restored after each run.
 */
#include "FlowViewTestSupport.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"

#include <QtCore/QPointer>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QScrollBar>

using namespace flowtest;
using velora::collections::SelectionMode;

namespace {

// Centres: row 0 (57, 22); row 1 (97, 60), an offset item in the next band; row 2 (57, 98), aligned
// but two bands down.
const QList<QSize> kOffsetBands { QSize(100, 30), QSize(180, 30), QSize(100, 30) };
// In a 140 px view: row 0 above rows 1 and 2, whose centres lie 29 px left and right of row 0's.
const QList<QSize> kTiedBands { QSize(100, 30), QSize(41, 30), QSize(59, 30) };

} // namespace

// Qt Test runs the private slots. A slot named X_data fills the table for X, which then runs once
// per row; init and cleanup surround each of those runs, so no case inherits the motion mode of
// the one before.
class FlowViewNavigationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The tests read positions right after sending an event, so motion is turned off to keep a
    // running animation from showing them values in between.
    void init() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled); }
    // The policy is a singleton that outlives this class, so Full is put back for whatever runs
    // next in the same process.
    void cleanup() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full); }

    void arrowKeysMoveToTheNearestItem_data()
    {
        // Column names and types must agree with the QFETCH calls in the test, since Qt Test looks
        // values up by name and checks the type at run time. This is why keys are stored as int
        // and cast back to Qt::Key on use.
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<int>("viewWidth");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        // From centre (57, 22), row 1 is 40 px aside and 38 px down, about 55 px away, while row 2
        // is straight below but 76 px away. A search that favoured alignment over distance would
        // skip row 1.
        QTest::newRow("down prefers the offset item one band down")
            << kOffsetBands << 300 << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("down again") << kOffsetBands << 300 << 1 << int(Qt::Key_Down) << 2;
        QTest::newRow("up from the last band") << kOffsetBands << 300 << 2 << int(Qt::Key_Up) << 1;
        QTest::newRow("up in the first band stays") << kOffsetBands << 300 << 0 << int(Qt::Key_Up) << 0;
        QTest::newRow("down in the last band stays") << kOffsetBands << 300 << 2 << int(Qt::Key_Down) << 2;
        // Rows 1 and 2 are both 38 px down and 29 px aside, so distance cannot decide between them
        // and the smaller row number must win.
        QTest::newRow("tie goes to the lower row") << kTiedBands << 140 << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("up from the right of a band") << kTiedBands << 140 << 2 << int(Qt::Key_Up) << 0;
        QTest::newRow("left from the first row stays") << kOffsetBands << 300 << 0 << int(Qt::Key_Left) << 0;
        // Left and Right step by row number and not by position: row 1 is the first item of its
        // band, yet Left leads to row 0 in the band above.
        QTest::newRow("left follows row order across bands")
            << kOffsetBands << 300 << 1 << int(Qt::Key_Left) << 0;
        // Row 1 opens the next band, so its centre lies below and to the left of row 0's, and
        // Right still goes there because it is the next row.
        QTest::newRow("right follows row order") << kTiedBands << 140 << 0 << int(Qt::Key_Right) << 1;
        QTest::newRow("right from the last row stays") << kTiedBands << 140 << 2 << int(Qt::Key_Right) << 2;
        QTest::newRow("end") << kTiedBands << 140 << 0 << int(Qt::Key_End) << 2;
        QTest::newRow("home") << kTiedBands << 140 << 2 << int(Qt::Key_Home) << 0;
    }

    void arrowKeysMoveToTheNearestItem()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(int, viewWidth);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        FlowFixture f(sizes, QSize(viewWidth, 300));
        f.view->setCurrentIndex(f.index(start));
        QTest::keyClick(f.view.get(), Qt::Key(key));
        QCOMPARE(f.view->currentIndex().row(), expected);
        // The selection has to travel with the current row. In the cases that stay put, this also
        // shows that a key with nowhere to go does not clear it.
        QCOMPARE(f.view->selectedRows(), QList<int> { expected });
    }

    void arrowKeysFollowTheMirroredFlow_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        // In 300 px, two items of 120 px fit a band (8 + 120 + 8 + 120 = 256, within the limit of
        // 292) and a third does not. Mirrored, rows 0 and 2 are on the right and rows 1 and 3 on
        // the left.
        QTest::newRow("left goes on to the next row") << 0 << int(Qt::Key_Left) << 1;
        QTest::newRow("left from the band's end wraps to the next band") << 1 << int(Qt::Key_Left) << 2;
        QTest::newRow("right goes back") << 2 << int(Qt::Key_Right) << 1;
        QTest::newRow("right from the first row stays") << 0 << int(Qt::Key_Right) << 0;
        QTest::newRow("down stays in the column") << 1 << int(Qt::Key_Down) << 3;
        QTest::newRow("up stays in the column") << 2 << int(Qt::Key_Up) << 0;
    }

    // Right to left the flow starts at the right: the arrows go by what the user sees, Left to the item
    // on the left, which is the next one.
    void arrowKeysFollowTheMirroredFlow()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        FlowFixture f(repeated(4, QSize(120, 64)), QSize(300, 300));
        f.view->setLayoutDirection(Qt::RightToLeft);
        f.view->setCurrentIndex(f.index(start));
        const QRect before = f.rect(start);
        QTest::keyClick(f.view.get(), Qt::Key(key));
        QCOMPARE(f.view->currentIndex().row(), expected);
        const QRect after = f.rect(expected);
        // Positions can be compared sideways only within one band. Going from row 1 to row 2 wraps
        // to the next band, where the target lies further right although Left was pressed, so such
        // cases check the row alone.
        if (key == Qt::Key_Left && expected != start && after.top() == before.top())
            QVERIFY(after.right() < before.left());
        if (key == Qt::Key_Right && expected != start && after.top() == before.top())
            QVERIFY(after.left() > before.right());
    }

    void navigationWithoutRows()
    {
        QStandardItemModel model;
        FlowView view;
        view.setModel(&model);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::keyClick(&view, Qt::Key_Down);
        QVERIFY(!view.currentIndex().isValid());
        // The model is empty, so index(0, 0) is invalid. The call checks that scrollTo takes such
        // an index and that the view still reports no selection, which selectedIndex gives as -1.
        view.scrollTo(model.index(0, 0));
        QCOMPARE(view.selectedIndex(), -1);
        QVERIFY(view.selectedRows().isEmpty());
    }

    void pageKeysScrollThenStep()
    {
        // Items of 130 px sit two to a band (8 + 130 + 8 + 130 = 276, within 292), so row r is in
        // band r / 2 and bands start 68 px apart.
        FlowFixture f(repeated(40, QSize(130, 60)), QSize(300, 200));
        QScrollBar *bar = f.view->verticalScrollBar();
        f.view->setCurrentIndex(f.index(10));
        // Making row 10 current may already have scrolled to it. Going back to 0 puts the row, at
        // y 348, below the 200 px view, so that the key has scrolling to do.
        bar->setValue(0);
        QTest::keyClick(f.view.get(), Qt::Key_PageDown);
        // The step lands on row 11, which shares row 10's band. It is already visible, so the step
        // adds no scrolling of its own and the bar value below comes from the page scroll.
        QCOMPARE(f.view->currentIndex().row(), 11);
        // Row 10 starts the sixth band, at y 8 + 5 * 68, and was scrolled to the top before the step.
        QCOMPARE(bar->value(), 348);

        f.view->setCurrentIndex(f.index(30));
        QTest::keyClick(f.view.get(), Qt::Key_PageUp);
        // Row 29 is in the band above, y 960 to 1019. With a viewport 200 px high the bar stands
        // at 1087 - 200 + 1 = 888, so that band is in sight and the step does not move the bar
        // again.
        QCOMPARE(f.view->currentIndex().row(), 29);
        // Row 30 ends its band at 8 + 15 * 68 + 59; the view's bottom was brought to it.
        QCOMPARE(bar->value(), 8 + 15 * 68 + 59 - f.view->viewport()->height() + 1);
    }

    void scrollToHints_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("hint");
        QTest::addColumn<int>("expected");
        // Rows two to a band, bands 68 apart from y 8, 60 high; the viewport is 200 high.
        QTest::newRow("visible stays") << 100 << 4 << int(QAbstractItemView::EnsureVisible) << 100;
        // Row 4 is in the third band, at y 8 + 2 * 68 = 144. A view starting at 300 is past it,
        // and the shortest scroll that shows it whole puts its top at the view's top.
        QTest::newRow("above aligns its top") << 300 << 4 << int(QAbstractItemView::EnsureVisible) << 144;
        // Row 10 spans y 348 to 407. Its last pixel goes on the last visible line, 199 px below
        // the bar value, which gives 208.
        QTest::newRow("below aligns its bottom") << 0 << 10 << int(QAbstractItemView::EnsureVisible)
                                                 << 348 + 59 - 199;
        QTest::newRow("top") << 0 << 10 << int(QAbstractItemView::PositionAtTop) << 348;
        // The start of 600 lies beyond the row, so the expected 208 is reached by scrolling up;
        // the case above reaches the same value by scrolling down.
        QTest::newRow("bottom") << 600 << 10 << int(QAbstractItemView::PositionAtBottom) << 348 + 59 - 199;
        // The row's middle, (348 + 407) / 2 = 377 in integer arithmetic, goes to the middle of the
        // 200 px view, giving 277.
        QTest::newRow("centre") << 0 << 10 << int(QAbstractItemView::PositionAtCenter) << (348 + 407) / 2 - 100;
        // Row 0 ends at y 67, and putting that on the view's last line would need a bar value of
        // -132.
        QTest::newRow("clamped at the start") << 300 << 0 << int(QAbstractItemView::PositionAtBottom) << 0;
        // Row 39 starts at y 1300, but the content ends at 1300 + 60 + 8 = 1368, so the bar can go
        // no further than 1168.
        QTest::newRow("clamped at the end") << 0 << 39 << int(QAbstractItemView::PositionAtTop)
                                            << 8 + 19 * 68 + 60 + 8 - 200;
    }

    void scrollToHints()
    {
        QFETCH(int, start);
        QFETCH(int, row);
        QFETCH(int, hint);
        QFETCH(int, expected);
        FlowFixture f(repeated(40, QSize(130, 60)), QSize(300, 200));
        f.view->refreshVeloraScrollChrome();
        QScrollBar *bar = f.view->verticalScrollBar();
        // A scroll bar clamps setValue to its current range, so the starting values, up to 600,
        // hold only if the range already covers the content at this point.
        bar->setValue(start);
        f.view->scrollTo(f.index(row), QAbstractItemView::ScrollHint(hint));
        QCOMPARE(bar->value(), expected);
    }

    void clickSelectsByMode_data()
    {
        QTest::addColumn<SelectionMode>("mode");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        // A table value must have exactly the column's type, so the enumerator is turned into an
        // int here.
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("single") << SelectionMode::Single << 0 << QList<int> { 0 } << QList<int> { 1 };
        QTest::newRow("single ignores ctrl") << SelectionMode::Single << ctrl << QList<int> { 0 } << QList<int> { 1 };
        QTest::newRow("multiple without ctrl selects only it")
            << SelectionMode::Multiple << 0 << QList<int> { 0, 2 } << QList<int> { 1 };
        QTest::newRow("multiple ctrl adds") << SelectionMode::Multiple << ctrl << QList<int> { 0 }
                                            << QList<int> { 0, 1 };
        // Ctrl on a selected item takes it out of the selection, yet the test still expects row 1
        // to become current and to be reported as clicked.
        QTest::newRow("extended ctrl removes") << SelectionMode::Extended << ctrl << QList<int> { 0, 1 }
                                               << QList<int> { 0 };
        // Row 2 was selected first and row 1 is added after it, so the expected list also fixes
        // that selectedRows reports ascending rows and not the order of selection.
        QTest::newRow("extended meta adds") << SelectionMode::Extended << int(Qt::MetaModifier) << QList<int> { 2 }
                                            << QList<int> { 1, 2 };
        QTest::newRow("extended shift selects only it")
            << SelectionMode::Extended << int(Qt::ShiftModifier) << QList<int> { 0 } << QList<int> { 1 };
        QTest::newRow("none clears") << SelectionMode::None << 0 << QList<int> { 0 } << QList<int> {};
    }

    void clickSelectsByMode()
    {
        QFETCH(SelectionMode, mode);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        FlowFixture f(repeated(3, QSize(60, 30)));
        f.view->setSelectionMode(mode);
        // Selecting through the selection model goes past the view's own mode, which lets the None
        // case start with a selected row for the click to clear.
        for (int row : before)
            f.view->selectionModel()->select(f.index(row), QItemSelectionModel::Select);
        QSignalSpy clicked(f.view.get(), &FlowView::itemClicked);
        clickFlow(f.view.get(), f.centre(1), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.view->selectedRows(), after);
        // The current row follows the click in every mode, even where the clicked row ends up
        // unselected.
        QCOMPARE(f.view->currentIndex().row(), 1);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toInt(), 1);
    }

    void onlyAPressAndReleaseOnOneItemIsAClick_data()
    {
        QTest::addColumn<int>("releaseRow");
        QTest::addColumn<int>("button");
        QTest::newRow("released over another item") << 2 << int(Qt::LeftButton);
        QTest::newRow("released over a gap") << -1 << int(Qt::LeftButton);
        QTest::newRow("right button") << 1 << int(Qt::RightButton);
    }

    void onlyAPressAndReleaseOnOneItemIsAClick()
    {
        QFETCH(int, releaseRow);
        QFETCH(int, button);
        FlowFixture f(repeated(3, QSize(60, 30)));
        QSignalSpy clicked(f.view.get(), &FlowView::itemClicked);
        const Qt::MouseButton b = Qt::MouseButton(button);
        sendToFlow(f.view.get(), QEvent::MouseButtonPress, f.centre(1), b, b);
        // A releaseRow of -1 stands for a point off the items: x 4 is inside the left margin, and
        // items start at x 8.
        const QPoint releaseAt = releaseRow >= 0 ? f.centre(releaseRow) : QPoint(4, 150);
        sendToFlow(f.view.get(), QEvent::MouseButtonRelease, releaseAt, b, Qt::NoButton);
        QCOMPARE(clicked.count(), 0);
        // The right-button case requires only that itemClicked stays silent; it makes no demand on
        // the selection.
        if (b == Qt::LeftButton)
            QVERIFY(f.view->selectedRows().isEmpty());
    }

    void leftDragAcrossItemsEndsCleanly()
    {
        // QAbstractItemView::state() is protected, so a subclass is needed to see whether the base
        // class still believes a drag is going on.
        struct Probe : FlowView
        {
            bool idle() const { return state() == NoState; }
        };
        // Declared before the view so that it is destroyed after it.
        auto model = sizedModel(repeated(3, QSize(60, 30)));
        Probe view;
        view.setModel(model.get());
        view.setSelectionMode(SelectionMode::Extended);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy clicked(&view, &FlowView::itemClicked);
        const QPoint from = view.visualRect(model->index(0, 0)).center();
        const QPoint to = view.visualRect(model->index(2, 0)).center();
        sendToFlow(&view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // As in a real drag, a move names no button of its own and carries the held one in the
        // buttons argument.
        sendToFlow(&view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        sendToFlow(&view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        // The state must be back at NoState after the release; otherwise later pointer events
        // would be handled as part of the finished drag.
        QVERIFY(view.idle());
        QCOMPARE(clicked.count(), 0);
        QVERIFY(view.selectedRows().isEmpty());
        // The next click is an ordinary one.
        clickFlow(&view, to);
        QCOMPARE(view.selectedRows(), QList<int> { 2 });
    }

    void pressOnASelectionDefersToRelease_data()
    {
        QTest::addColumn<bool>("reorder");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("releaseRow");
        QTest::addColumn<QList<int>>("afterPress");
        QTest::addColumn<QList<int>>("afterRelease");
        QTest::addColumn<int>("clicks");
        QTest::newRow("click keeps only it") << true << 0 << 1 << QList<int> { 0, 1 } << QList<int> { 1 } << 1;
        QTest::newRow("ctrl click toggles it") << true << int(Qt::ControlModifier) << 1 << QList<int> { 0, 1 }
                                               << QList<int> { 0 } << 1;
        // With reordering on, the selection held back at the press is carried out at any release
        // that ends no drag, even over row 2. It is applied to the pressed row 1, and no click is
        // reported.
        QTest::newRow("released elsewhere still selects") << true << 0 << 2 << QList<int> { 0, 1 }
                                                          << QList<int> { 1 } << 0;
        QTest::newRow("without reordering the press changes nothing either")
            << false << 0 << 1 << QList<int> { 0, 1 } << QList<int> { 1 } << 1;
        // With reordering off, the release must be on the pressed item for the selection to
        // change, so both rows stay selected here.
        QTest::newRow("without reordering a stray release keeps the selection")
            << false << 0 << 2 << QList<int> { 0, 1 } << QList<int> { 0, 1 } << 0;
    }

    void pressOnASelectionDefersToRelease()
    {
        QFETCH(bool, reorder);
        QFETCH(int, modifiers);
        QFETCH(int, releaseRow);
        QFETCH(QList<int>, afterPress);
        QFETCH(QList<int>, afterRelease);
        QFETCH(int, clicks);
        FlowFixture f(repeated(3, QSize(60, 30)));
        f.view->setSelectionMode(SelectionMode::Multiple);
        f.view->setCanReorderItems(reorder);
        f.view->selectionModel()->select(f.index(0), QItemSelectionModel::Select);
        f.view->selectionModel()->select(f.index(1), QItemSelectionModel::Select);
        QSignalSpy clicked(f.view.get(), &FlowView::itemClicked);
        const auto mods = Qt::KeyboardModifiers(modifiers);
        sendToFlow(f.view.get(), QEvent::MouseButtonPress, f.centre(1), Qt::LeftButton, Qt::LeftButton, mods);
        QCOMPARE(f.view->selectedRows(), afterPress);
        // No move is sent between press and release, so no drag starts even with reordering on,
        // and the release over row 2 is not a drop.
        sendToFlow(
            f.view.get(), QEvent::MouseButtonRelease, f.centre(releaseRow), Qt::LeftButton, Qt::NoButton, mods);
        QCOMPARE(f.view->selectedRows(), afterRelease);
        QCOMPARE(clicked.count(), clicks);
    }

    void slotsMayDeleteTheView_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("pressed") << 0;
        QTest::newRow("clicked") << 1;
        QTest::newRow("itemClicked") << 2;
    }

    void slotsMayDeleteTheView()
    {
        QFETCH(int, signal);
        auto model = sizedModel(repeated(3, QSize(60, 30)));
        // QPointer turns null when the view is deleted, which lets the test see the deletion from
        // outside. Nothing else owns the view; the connected slot is what deletes it.
        QPointer<FlowView> view = new FlowView;
        view->setModel(model.get());
        view->setCanReorderItems(true);
        view->setSelectionMode(SelectionMode::Multiple);
        // Row 1 is selected beforehand so that the press lands on a selected item and its
        // selection change waits for the release, leaving the view with work to do around the
        // signals.
        view->setSelectedIndex(1);
        view->resize(300, 200);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QObject context;
        const auto destroy = [&view] { delete view.data(); };
        if (signal == 0)
            QObject::connect(view, &QAbstractItemView::pressed, &context, destroy);
        else if (signal == 1)
            QObject::connect(view, &QAbstractItemView::clicked, &context, destroy);
        else
            QObject::connect(view, &FlowView::itemClicked, &context, destroy);
        const QPoint at = view->visualRect(model->index(1, 0)).center();
        sendToFlow(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // In the pressed case the view is already gone by now, and there is nothing left to
        // receive a release.
        if (view)
            sendToFlow(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!view);
    }

    void hoverFollowsThePointer()
    {
        FlowFixture f(repeated(3, QSize(60, 30)));
        QEvent leave(QEvent::Leave);
        // The real pointer may happen to be over the new window, so a Leave comes first to give a
        // known start. The spy is created after it and counts only the changes made by the test.
        QApplication::sendEvent(f.view.get(), &leave);
        QVERIFY(!f.view->viewportHovered());
        QSignalSpy hovered(f.view.get(), &FlowView::viewportHoveredChanged);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(f.view.get(), &enter);
        // A second Enter without a Leave changes nothing, so the signal count must stay at 1.
        QApplication::sendEvent(f.view.get(), &enter);
        QVERIFY(f.view->isViewportHovered());
        QCOMPARE(hovered.count(), 1);
        QApplication::sendEvent(f.view.get(), &leave);
        QVERIFY(!f.view->viewportHovered());
        QCOMPARE(hovered.count(), 2);
    }

    void selectionAccessors()
    {
        FlowFixture f(repeated(4, QSize(60, 30)));
        f.view->setSelectionMode(SelectionMode::Multiple);
        QCOMPARE(f.view->selectedIndex(), -1);
        f.view->setSelectedIndex(2);
        QCOMPARE(f.view->selectedIndex(), 2);
        QCOMPARE(f.view->currentIndex().row(), 2);
        f.view->selectionModel()->select(f.index(0), QItemSelectionModel::Select);
        // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
        // separator between macro arguments.
        QCOMPARE(f.view->selectedRows(), (QList<int> { 0, 2 }));
        // Rows run from 0 to 3, so 4 is one past the end. Such an index clears the selection of
        // rows 0 and 2 instead of being ignored.
        f.view->setSelectedIndex(4);
        QVERIFY(f.view->selectedRows().isEmpty());
        f.view->setSelectedIndex(-1);
        QCOMPARE(f.view->selectedIndex(), -1);
    }

    void disabledViewIgnoresPointerAndWheel()
    {
        FlowFixture f(repeated(40, QSize(130, 60)), QSize(300, 200));
        f.view->setEnabled(false);
        QSignalSpy clicked(f.view.get(), &FlowView::itemClicked);
        clickFlow(f.view.get(), f.centre(1));
        QCOMPARE(clicked.count(), 0);
        // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user, which
        // scrolls down.
        QWheelEvent wheel(QPointF(50, 50), f.view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.view->viewport(), &wheel);
        QCOMPARE(f.view->verticalScrollBar()->value(), 0);
        f.view->setEnabled(true);
        // The same wheel step is sent again to the enabled view. It shows that the event is able
        // to scroll, so the unchanged bar above was due to the view being disabled.
        QWheelEvent wheelAgain(QPointF(50, 50), f.view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
            QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.view->viewport(), &wheelAgain);
        // QTRY_VERIFY keeps processing events while it waits, so scrolling that takes effect only
        // after sendEvent returns is accepted too.
        QTRY_VERIFY(f.view->verticalScrollBar()->value() > 0);
    }
};

ZUZEZUZA_TEST(FlowViewNavigationTest);

#include "tst_flowviewnavigation.moc"
