/*
 * Tests FileListView from its role fallbacks and row geometry to its commands, learned row
 * heights, motion and painting. Most tests build a Stage, send it synthetic mouse and key events,
 * and then look at the emitted signals and at the view's private state through priv(). The view
 * itself removes nothing: a command ends in removeRequested or retryRequested, and a connected
 * slot changes the model. Painting fills rowHeights and paintedProgress, which later layouts and
 * progress glides start from, so tests wait for a paint before they rely on either. Motion mode,
 * application state and layout direction are process-wide and are put back after every test.
 */
#include "ContrastRatio.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "collections/FileListView.h"
#include "collections/FileListView_p.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/VeloraElement.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <cmath>
#include <limits>
#include <memory>

using velora::MotionPolicy;
using velora::collections::FileAction;
using velora::collections::FileListView;
using FileStatus = velora::collections::FileListView::Status;
namespace fl = velora::collections::detail;

namespace {

// The deduced return type spares the tests from naming the private class. It also means that this
// definition must stand above its first use, including the decltype below.
auto priv(const FileListView *view)
{
    return velora::collections::fileListViewPrivate(view);
}

using HoverTransition = std::remove_reference_t<decltype(priv(nullptr)->hoverTransitions)>::mapped_type;

// Builds a row with status 0 for ready, 1 for uploading or 2 for rejected. An invalid removable or
// retryable leaves that role unset, so the view's fallback applies: removable, but not retryable.
// The caller owns the item until it is appended to a model.
QStandardItem *fileItem(const QString &name, int status = 0, double progress = 0.0, QVariant removable = {},
    QVariant retryable = {}, const QString &meta = QStringLiteral("1.2 MB"))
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

// A shown, active view over a model of plain ready rows (row 2 is rejected and retryable).
struct Stage
{
    std::unique_ptr<QStandardItemModel> model = std::make_unique<QStandardItemModel>();
    std::unique_ptr<FileListView> view = std::make_unique<FileListView>();

    explicit Stage(int rows = 5, QSize size = QSize(420, 400))
    {
        for (int i = 0; i < rows; ++i)
            model->appendRow(i == 2 ? fileItem(QStringLiteral("scan %1.pdf").arg(i), 2, 0, {}, true)
                                    : fileItem(QStringLiteral("photo %1.jpg").arg(i)));
        view->setModel(model.get());
        view->resize(size);
        view->show();
        // Hover and progress motion start only in an active window, so the stage waits for
        // activation before a test moves the pointer.
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
    }
    // The view goes first, while the model it shows still exists.
    ~Stage() { view.reset(); }

    QModelIndex index(int row) const { return model->index(row, 0); }
    // Computed anew from the current layout, in viewport coordinates. A point taken from it goes
    // stale when the row's height, its roles or the rows above it change.
    velora::collections::RowGeometry geometry(int row) const
    {
        return fl::rowGeometry(QRectF(view->visualRect(index(row))), index(row), view->layoutDirection());
    }
    QPoint removeButton(int row) const { return geometry(row).remove.center().toPoint(); }
    QPoint retryButton(int row) const { return geometry(row).retry.center().toPoint(); }
    QPoint textOf(int row) const { return geometry(row).text.center().toPoint(); }
};

// Sends one mouse event straight to the viewport. Qt's convention is kept for the held buttons: a
// press includes its own button, a release no longer does, and a move names no button but reports
// it as held. A move sent from here is therefore a drag; hover() sends the move without buttons.
void mouse(FileListView *view, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    Qt::MouseButtons buttons = Qt::NoButton;
    if (type == QEvent::MouseButtonPress)
        buttons = button;
    else if (type == QEvent::MouseMove)
        buttons = button;
    QWidget *vp = view->viewport();
    QMouseEvent event(type, QPointF(pos), vp->mapToGlobal(QPointF(pos)),
        type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    // Delivery is synchronous, so slots have already run when this returns, and one of them may
    // have deleted the view.
    QApplication::sendEvent(vp, &event);
}

void hover(FileListView *view, QPoint pos)
{
    QWidget *vp = view->viewport();
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), vp->mapToGlobal(QPointF(pos)), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(vp, &event);
}

// A press alone only arms a button; the command comes with the release at the same place.
void click(FileListView *view, QPoint pos)
{
    mouse(view, QEvent::MouseButtonPress, pos);
    if (view)
        mouse(view, QEvent::MouseButtonRelease, pos);
}

bool sendKey(FileListView *view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    // Events start out accepted. The flag is cleared so that true on return means that the view
    // itself took the key.
    event.setAccepted(false);
    QApplication::sendEvent(view, &event);
    return event.isAccepted();
}

void setApplicationActive(bool active)
{
    // Synchronous delivery makes the new state effective before the function returns, so callers
    // can check the view at once.
    QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(
        active ? Qt::ApplicationActive : Qt::ApplicationInactive);
}

// Counts the view's item layouts, to show that learning heights settles.
class CountingFileListView : public FileListView
{
public:
    int layouts = 0;
    void doItemsLayout() override
    {
        // Counted before the base class runs, so a layout is included whatever it does.
        ++layouts;
        FileListView::doItemsLayout();
    }
};

} // namespace

class FileListViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        velora::initializeResources();
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    }
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Full); }
    // Runs after each test function and data row, also after a failed check has left the test
    // early, so a changed global cannot reach the next one.
    void cleanup()
    {
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        setApplicationActive(true);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void roleFallbacks_data();
    void roleFallbacks();
    void construction();
    void animationEnabledProperty();
    void rowGeometry_data();
    void rowGeometry();
    void buttonClickReportsRowWithoutClick();
    void pointerCancels_data();
    void pointerCancels();
    void reentrantSlots_data();
    void reentrantSlots();
    void selectionModelSurvivesViewDeletedInSelectCurrent();
    void keyboard_data();
    void keyboard();
    void disabledViewOffersNothing();
    void modelReplacement();
    void heightsLearnedByPainting();
    void heightsConvergeWithOneRelayoutPerBurst();
    void heightsForgottenOnWidthNotHeight();
    void removedRowsForgetTheirHeights_data();
    void removedRowsForgetTheirHeights();
    void hoverDurationFollowsGate_data();
    void hoverDurationFollowsGate();
    void hoverReversesFromCurrentValue();
    void buttonChangeStartsNoTransition();
    void progressGlides();
    void motionStops_data();
    void motionStops();
    void transitionOfRemovedRowDropped();
    void painting_data();
    void painting();
    void statesStandOutInHighContrast_data();
    void statesStandOutInHighContrast();
};

// An invalid QVariant stands for a role that the model does not set. The expected columns hold
// what the view must then assume.
void FileListViewTest::roleFallbacks_data()
{
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QVariant>("progress");
    QTest::addColumn<QVariant>("removable");
    QTest::addColumn<QVariant>("retryable");
    QTest::addColumn<int>("expectedStatus");
    QTest::addColumn<double>("expectedProgress");
    QTest::addColumn<bool>("expectedRemovable");
    QTest::addColumn<bool>("expectedRetryable");
    QTest::addColumn<QString>("expectedText");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("nothing set") << QVariant() << QVariant() << QVariant() << QVariant() << 0 << 0.0 << true
                                 << false << "Ready";
    QTest::newRow("removable false") << QVariant(0) << QVariant() << QVariant(false) << QVariant() << 0 << 0.0
                                     << false << false << "Ready";
    // 99.4 rounds down to 99. The retryable flag is set but ignored, because only a rejected file
    // can be retried.
    QTest::newRow("uploading is never retryable")
        << QVariant(1) << QVariant(0.994) << QVariant() << QVariant(true) << 1 << 0.994 << true << false
        << "Uploading, 99 percent";
    // Only the text is rounded: 99.6 reads as 100 percent while the progress value stays 0.996.
    QTest::newRow("rounds half up") << QVariant(1) << QVariant(0.996) << QVariant() << QVariant() << 1 << 0.996
                                    << true << false << "Uploading, 100 percent";
    // 12.5 becomes 13; truncation or rounding to even would give 12.
    QTest::newRow("an eighth") << QVariant(1) << QVariant(0.125) << QVariant() << QVariant() << 1 << 0.125 << true
                               << false << "Uploading, 13 percent";
    QTest::newRow("rejected retryable") << QVariant(2) << QVariant() << QVariant() << QVariant(true) << 2 << 0.0
                                        << true << true << "Rejected";
    QTest::newRow("rejected without flag") << QVariant(2) << QVariant() << QVariant() << QVariant() << 2 << 0.0
                                           << true << false << "Rejected";
    // A number outside the known statuses counts as ready, as does text that is not a number in
    // the next row.
    QTest::newRow("status 3") << QVariant(3) << QVariant() << QVariant() << QVariant() << 0 << 0.0 << true << false
                              << "Ready";
    QTest::newRow("status text") << QVariant(QStringLiteral("soon")) << QVariant() << QVariant() << QVariant() << 0
                                 << 0.0 << true << false << "Ready";
    QTest::newRow("NaN progress") << QVariant(1) << QVariant(nan) << QVariant() << QVariant() << 1 << 0.0 << true
                                  << false << "Uploading, 0 percent";
    // Infinity falls back to 0 like NaN. It is not clamped to 1 as the finite 1.7 below is.
    QTest::newRow("infinite progress") << QVariant(1) << QVariant(inf) << QVariant() << QVariant() << 1 << 0.0
                                       << true << false << "Uploading, 0 percent";
    QTest::newRow("above one") << QVariant(1) << QVariant(1.7) << QVariant() << QVariant() << 1 << 1.0 << true
                               << false << "Uploading, 100 percent";
    QTest::newRow("below zero") << QVariant(1) << QVariant(-0.2) << QVariant() << QVariant() << 1 << 0.0 << true
                                << false << "Uploading, 0 percent";
}

void FileListViewTest::roleFallbacks()
{
    QFETCH(QVariant, status);
    QFETCH(QVariant, progress);
    QFETCH(QVariant, removable);
    QFETCH(QVariant, retryable);
    QFETCH(int, expectedStatus);
    QFETCH(double, expectedProgress);
    QFETCH(bool, expectedRemovable);
    QFETCH(bool, expectedRetryable);
    QFETCH(QString, expectedText);

    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("a.txt"));
    const std::pair<int, QVariant> roles[] = { { FileListView::StatusRole, status },
        { FileListView::ProgressRole, progress }, { FileListView::RemovableRole, removable },
        { FileListView::RetryableRole, retryable } };
    for (const auto &[role, value] : roles) {
        // Setting an invalid value is avoided so that the role stays truly absent from the item.
        if (value.isValid())
            item->setData(value, role);
    }
    model.appendRow(item);
    const QModelIndex index = model.index(0, 0);
    QCOMPARE(int(fl::fileStatus(index)), expectedStatus);
    QCOMPARE(fl::fileProgress(index), expectedProgress);
    QCOMPARE(fl::removable(index), expectedRemovable);
    QCOMPARE(fl::retryable(index), expectedRetryable);
    QCOMPARE(fl::statusText(index), expectedText);

    // An index without a model falls back the same way.
    QCOMPARE(fl::fileStatus(QModelIndex()), FileStatus::Ready);
    QVERIFY(fl::removable(QModelIndex()));
}

void FileListViewTest::construction()
{
    FileListView view;
    QVERIFY(view.isAnimationEnabled());
    QCOMPARE(view.accessibleName(), QStringLiteral("Files"));
    QVERIFY(view.accessibleDescription().contains(QStringLiteral("Control+R")));
    QVERIFY(!view.borderVisible());
    QVERIFY(!view.backgroundVisible());
    QVERIFY(!view.selectionIndicatorVisible());
    QCOMPARE(view.layoutMode(), QListView::Batched);
    QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    // The cast yields null for a delegate of another type, so this checks the class and not just
    // that a delegate exists.
    QVERIFY(dynamic_cast<velora::collections::FileListItemDelegate *>(view.itemDelegate()));
    QVERIFY(!priv(&view)->timer.isActive());
    // The enum leaves 256 out; the roles are plain ints any model can carry.
    QCOMPARE(int(FileListView::MetadataRole), 257);
    QCOMPARE(int(FileListView::RetryableRole), 261);
    // A null model is accepted and hooks nothing.
    view.setModel(nullptr);
    QVERIFY(priv(&view)->modelConnections.isEmpty());
}

void FileListViewTest::animationEnabledProperty()
{
    Stage s;
    QSignalSpy spy(s.view.get(), &FileListView::animationEnabledChanged);
    // The hover starts a transition, so there is running motion for the switch to stop.
    hover(s.view.get(), s.textOf(0));
    QVERIFY(priv(s.view.get())->timer.isActive());
    s.view->setAnimationEnabled(false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    // Switching off drops running transitions at once and does not let them finish.
    QVERIFY(priv(s.view.get())->hoverTransitions.isEmpty());
    QVERIFY(!priv(s.view.get())->timer.isActive());
    // Setting the value it already has emits nothing.
    s.view->setAnimationEnabled(false);
    QCOMPARE(spy.count(), 1);
    // setProperty() returns true only for a declared property, so this also shows that the name is
    // known to the meta-object.
    QVERIFY(s.view->setProperty("animationEnabled", true));
    QCOMPARE(spy.count(), 2);
}

void FileListViewTest::rowGeometry_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QVariant>("removable");
    QTest::addColumn<bool>("retryable");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QRectF>("remove");
    QTest::addColumn<QRectF>("retry");
    QTest::addColumn<QRectF>("icon");
    QTest::addColumn<QRectF>("text");

    // Row rectangle (10, 100, 400, 64).
    const QRectF none(0, 0, 0, 0);
    // The row ends at x 410. A margin of 12 and a button of 32 put the button at 366, and centring
    // it in 64 gives y 100 + 16 = 116. The icon starts at 10 + 12 = 22, the text at 22 + 20 + 12 =
    // 54, and the text ends 8 before the button, at 358, so it is 304 wide.
    QTest::newRow("remove only") << 0 << QVariant() << false << Qt::LeftToRight << QRectF(366, 116, 32, 32) << none
                                 << QRectF(22, 122, 20, 20) << QRectF(54, 112, 304, 40);
    // Retry stands 8 before remove, at 366 - 8 - 32 = 326, and the text gives up those 40 pixels:
    // 304 - 40 = 264.
    QTest::newRow("rejected, both") << 2 << QVariant() << true << Qt::LeftToRight << QRectF(366, 116, 32, 32)
                                    << QRectF(326, 116, 32, 32) << QRectF(22, 122, 20, 20) << QRectF(54, 112, 264, 40);
    QTest::newRow("uploading never retries") << 1 << QVariant() << true << Qt::LeftToRight
                                             << QRectF(366, 116, 32, 32) << none << QRectF(22, 122, 20, 20)
                                             << QRectF(54, 112, 304, 40);
    // A lone retry button takes the place at the edge, where remove would be, and leaves no gap
    // for it.
    QTest::newRow("retry only at the edge") << 2 << QVariant(false) << true << Qt::LeftToRight << none
                                            << QRectF(366, 116, 32, 32) << QRectF(22, 122, 20, 20)
                                            << QRectF(54, 112, 304, 40);
    // Without buttons the text runs up to the margin: 398 - 54 = 344.
    QTest::newRow("no buttons") << 0 << QVariant(false) << false << Qt::LeftToRight << none << none
                                << QRectF(22, 122, 20, 20) << QRectF(54, 112, 344, 40);
    // Each rectangle is mirrored within the row: the new x is 10 + 410 - x - width, so remove
    // moves from 366 to 420 - 366 - 32 = 22 and the text from 54 to 420 - 54 - 264 = 102.
    QTest::newRow("right to left") << 2 << QVariant() << true << Qt::RightToLeft << QRectF(22, 116, 32, 32)
                                   << QRectF(62, 116, 32, 32) << QRectF(378, 122, 20, 20) << QRectF(102, 112, 264, 40);
}

void FileListViewTest::rowGeometry()
{
    QFETCH(int, status);
    QFETCH(QVariant, removable);
    QFETCH(bool, retryable);
    QFETCH(Qt::LayoutDirection, direction);
    QStandardItemModel model;
    model.appendRow(fileItem(QStringLiteral("x"), status, 0.5, removable, retryable));
    // The geometry depends on the rectangle, the index's roles and the direction alone, so no view
    // is needed.
    const auto g = fl::rowGeometry(QRectF(10, 100, 400, 64), model.index(0, 0), direction);
    QTEST(g.remove, "remove");
    QTEST(g.retry, "retry");
    QTEST(g.icon, "icon");
    QTEST(g.text, "text");
}

void FileListViewTest::buttonClickReportsRowWithoutClick()
{
    Stage s;
    QSignalSpy removes(s.view.get(), &FileListView::removeRequested);
    QSignalSpy retries(s.view.get(), &FileListView::retryRequested);
    QSignalSpy clicked(s.view.get(), &QAbstractItemView::clicked);
    QSignalSpy itemClicked(s.view.get(), &velora::collections::ListView::itemClicked);

    // Nothing is connected that would remove the row, so its index is still good for the
    // comparisons that follow.
    click(s.view.get(), s.removeButton(1));
    QCOMPARE(removes.count(), 1);
    QCOMPARE(removes.at(0).at(0).value<QModelIndex>(), s.index(1));
    // A button click makes its row current and selected, but it must not also count as a click on
    // the row, or the listeners of itemClicked would act on it too.
    QCOMPARE(s.view->currentIndex(), s.index(1));
    QVERIFY(s.view->selectionModel()->isSelected(s.index(1)));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(itemClicked.count(), 0);
    // The release clears the press, otherwise a later release could repeat the command.
    QVERIFY(!priv(s.view.get())->pressed.isValid());
    QCOMPARE(priv(s.view.get())->pressedAction, FileAction::None);

    click(s.view.get(), s.retryButton(2));
    QCOMPARE(retries.count(), 1);
    QCOMPARE(retries.at(0).at(0).value<QModelIndex>(), s.index(2));

    // A click on the text selects through the list and commands nothing.
    click(s.view.get(), s.textOf(3));
    QCOMPARE(itemClicked.count(), 1);
    QCOMPARE(removes.count(), 1);

    // The pointer shows a hand over an available button only.
    hover(s.view.get(), s.removeButton(0));
    QCOMPARE(s.view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    hover(s.view.get(), s.textOf(0));
    QCOMPARE(s.view->viewport()->cursor().shape(), Qt::ArrowCursor);
}

void FileListViewTest::pointerCancels_data()
{
    QTest::addColumn<int>("case_");
    QTest::newRow("dragged off the button") << 0;
    QTest::newRow("released on the other button") << 1;
    QTest::newRow("right button") << 2;
    QTest::newRow("role turned false meanwhile") << 3;
}

// Row 2 is used throughout because it is the one with both buttons. Each case ends with no command
// of either kind and with the press forgotten.
void FileListViewTest::pointerCancels()
{
    QFETCH(int, case_);
    Stage s;
    QSignalSpy removes(s.view.get(), &FileListView::removeRequested);
    QSignalSpy retries(s.view.get(), &FileListView::retryRequested);
    FileListView *view = s.view.get();
    switch (case_) {
    case 0:
        // The release happens over the text, so leaving the button before letting go is a way to
        // back out.
        mouse(view, QEvent::MouseButtonPress, s.removeButton(2));
        mouse(view, QEvent::MouseMove, s.textOf(2));
        mouse(view, QEvent::MouseButtonRelease, s.textOf(2));
        break;
    case 1:
        mouse(view, QEvent::MouseButtonPress, s.removeButton(2));
        // Both points are buttons of the same row, so the action has to match as well as the row.
        mouse(view, QEvent::MouseButtonRelease, s.retryButton(2));
        break;
    case 2:
        mouse(view, QEvent::MouseButtonPress, s.removeButton(2), Qt::RightButton);
        // A right press is not recorded at all, so there is nothing for its release to complete.
        QCOMPARE(priv(view)->pressedAction, FileAction::None);
        mouse(view, QEvent::MouseButtonRelease, s.removeButton(2), Qt::RightButton);
        break;
    case 3: {
        // The point is taken before the role changes. Once the row is no longer removable its
        // retry button moves to the edge, under this very point, so the release lands on retry,
        // and that must not fire either.
        const QPoint pos = s.removeButton(2);
        mouse(view, QEvent::MouseButtonPress, pos);
        QCOMPARE(priv(view)->pressedAction, FileAction::Remove);
        s.model->setData(s.index(2), false, FileListView::RemovableRole);
        mouse(view, QEvent::MouseButtonRelease, pos);
        break;
    }
    }
    QCOMPARE(removes.count(), 0);
    QCOMPARE(retries.count(), 0);
    QCOMPARE(priv(view)->pressedAction, FileAction::None);
}

void FileListViewTest::reentrantSlots_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("deleteView");
    // Three triggers with two reactions give six rows.
    for (const char *trigger : { "button", "key", "accessibility" }) {
        QTest::addRow("%s removes the row", trigger) << QString::fromLatin1(trigger) << false;
        QTest::addRow("%s deletes the view", trigger) << QString::fromLatin1(trigger) << true;
    }
}

// A slot may remove the row or delete the view while the view is still inside the handler that
// emitted the signal. Whichever way the command came in, the handler must not touch the row or
// itself afterwards unless they still exist.
void FileListViewTest::reentrantSlots()
{
    QFETCH(QString, trigger);
    QFETCH(bool, deleteView);
    Stage s;
    // Becomes null when the stage's view is deleted, which is how the test sees the deletion.
    QPointer<FileListView> view(s.view.get());
    QStandardItemModel *model = s.model.get();
    int requests = 0;
    // The model is the context object, as it outlives the view that the slot may delete.
    connect(view, &FileListView::removeRequested, model, [&](const QModelIndex &index) {
        ++requests;
        if (deleteView)
            s.view.reset();
        else
            model->removeRow(index.row());
    });

    const auto fire = [&](int row) {
        if (trigger == QLatin1String("button")) {
            click(view, s.removeButton(row));
        } else if (trigger == QLatin1String("key")) {
            // Keys act on the current row, so it is set first.
            view->setCurrentIndex(s.index(row));
            sendKey(view, Qt::Key_Delete);
        } else {
            // This path goes around the event handlers and calls the row's own action interface.
            QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view.data());
            QVERIFY(list);
            QAccessibleInterface *item = list->child(row);
            QVERIFY(item && item->actionInterface());
            item->actionInterface()->doAction(QStringLiteral("remove"));
        }
    };
    // The first request takes the stage from five rows to four; the second, again for row 1, hits
    // what used to be row 2 and leaves three.
    fire(1);
    QCOMPARE(requests, 1);
    if (deleteView) {
        QVERIFY(!view);
        return;
    }
    QVERIFY(view);
    QCOMPARE(model->rowCount(), 4);
    // The view keeps working on the rows that are left.
    fire(1);
    QCOMPARE(requests, 2);
    QCOMPARE(model->rowCount(), 3);
    QVERIFY(!priv(view)->pressed.isValid());
    // Grabbing paints the remaining rows, which would show up stale state kept for the removed
    // ones.
    QVERIFY(!view->grab().isNull());
}

// Pressing a button makes its row current, and a slot on currentChanged can delete the view at
// that moment. The selection model is then still emitting, so it must not die together with the
// view.
void FileListViewTest::selectionModelSurvivesViewDeletedInSelectCurrent()
{
    Stage s;
    QPointer<QItemSelectionModel> selection(s.view->selectionModel());
    QPointer<FileListView> view(s.view.get());
    QSignalSpy removes(view.data(), &FileListView::removeRequested);
    connect(selection, &QItemSelectionModel::currentChanged, this, [&] { s.view.reset(); });
    // A press without a release is enough, because the row becomes current on the press.
    mouse(view, QEvent::MouseButtonPress, s.removeButton(3));
    QVERIFY(!view);
    QCOMPARE(removes.count(), 0);
    // Still alive after the call; its release is deferred, not leaked.
    QVERIFY(selection);
    // The model belongs to the stage and is still there, so the index stays comparable after the
    // view has gone.
    QCOMPARE(selection->currentIndex(), s.index(3));
    // The deferred release needs the event loop, which this check runs while it waits.
    QTRY_VERIFY(!selection);

    // Without deletion the guard gives the selection model back to the view.
    Stage again;
    // The same guard, called directly: afterwards the view must own its selection model again, or
    // nothing would free it.
    QItemSelectionModel *kept = again.view->selectionModel();
    velora::collections::FileListViewInteraction::selectCurrent(again.view.get(), again.index(2));
    QCOMPARE(kept->parent(), again.view.get());
    QCOMPARE(again.view->currentIndex(), again.index(2));
}

// The consumed column separates two ways of doing nothing: a key that is not a command is left for
// others, while a command key on a disabled row is taken without effect.
void FileListViewTest::keyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("itemEnabled");
    QTest::addColumn<int>("removes");
    QTest::addColumn<int>("retries");
    QTest::addColumn<bool>("consumed");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << false << true << 1 << 0 << true;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << false << true << 1 << 0 << true;
    // Auto-repeat is refused, so holding the key cannot run through the list as rows disappear.
    QTest::newRow("held Delete") << int(Qt::Key_Delete) << none << true << true << 0 << 0 << false;
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << true
                                  << 0 << 0 << false;
    // Consumed although nothing is requested, so the key does not go on to trigger something
    // elsewhere.
    QTest::newRow("Delete on disabled item") << int(Qt::Key_Delete) << none << false << false << 0 << 0 << true;
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << true << 0 << 1
                            << true;
    QTest::newRow("Ctrl+Shift+R") << int(Qt::Key_R) << (Qt::ControlModifier | Qt::ShiftModifier) << false << true
                                  << 0 << 0 << false;
    QTest::newRow("Ctrl+R on disabled item") << int(Qt::Key_R) << Qt::KeyboardModifiers(Qt::ControlModifier) << false
                                             << false << 0 << 0 << true;
}

void FileListViewTest::keyboard()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, itemEnabled);
    Stage s;
    QStandardItem *item = s.model->item(2);
    if (!itemEnabled)
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    // Goes through the selection model because the view's own setCurrentIndex() refuses a disabled
    // item. NoUpdate makes the row current without selecting it, which shows that the keys follow
    // the current row.
    s.view->selectionModel()->setCurrentIndex(s.index(2), QItemSelectionModel::NoUpdate);
    QSignalSpy removes(s.view.get(), &FileListView::removeRequested);
    QSignalSpy retries(s.view.get(), &FileListView::retryRequested);
    const bool consumed = sendKey(s.view.get(), key, modifiers, autoRepeat);
    // The count is cast because QTEST needs the same type as the int column.
    QTEST(int(removes.count()), "removes");
    QTEST(int(retries.count()), "retries");
    QTEST(consumed, "consumed");
    if (!removes.isEmpty())
        QCOMPARE(removes.at(0).at(0).value<QModelIndex>(), s.index(2));
}

void FileListViewTest::disabledViewOffersNothing()
{
    Stage s;
    QSignalSpy removes(s.view.get(), &FileListView::removeRequested);
    // The enabled case comes first, so the refusals below are not simply what the function answers
    // for every index.
    QVERIFY(fl::commandEnabled(s.view.get(), s.index(0)));
    // Another model's index, and a child row, are not the view's rows.
    QStandardItemModel other;
    other.appendRow(fileItem(QStringLiteral("o")));
    QVERIFY(!fl::commandEnabled(s.view.get(), other.index(0, 0)));
    s.model->item(0)->appendRow(fileItem(QStringLiteral("child")));
    QVERIFY(!fl::commandEnabled(s.view.get(), s.model->index(0, 0, s.index(0))));

    // The position is read while the view is enabled, so the later click surely aims at the
    // button.
    const QPoint button = s.removeButton(0);
    s.view->setEnabled(false);
    QCOMPARE(priv(s.view.get())->actionAt(s.index(0), button), FileAction::None);
    click(s.view.get(), button);
    // Qt already withholds mouse events from a disabled widget. The direct call shows that the
    // command makes its own check.
    fl::invokeCommand(s.view.get(), s.index(0), FileAction::Remove);
    QCOMPARE(removes.count(), 0);
}

void FileListViewTest::modelReplacement()
{
    Stage s;
    FileListView *view = s.view.get();
    // The hover that follows carries no held button, yet the press stays recorded; both must be
    // there for the replacement to clear.
    mouse(view, QEvent::MouseButtonPress, s.removeButton(1));
    hover(view, s.removeButton(1));
    QVERIFY(priv(view)->hovered.isValid());
    QVERIFY(priv(view)->pressed.isValid());

    QStandardItemModel replacement;
    replacement.appendRow(fileItem(QStringLiteral("new.txt"), 1, 0.2));
    view->setModel(&replacement);
    QVERIFY(!priv(view)->hovered.isValid());
    QVERIFY(!priv(view)->pressed.isValid());
    QCOMPARE(priv(view)->pressedAction, FileAction::None);
    QCOMPARE(priv(view)->hoveredAction, FileAction::None);

    // The old model's signals no longer reach the view.
    view->viewport()->repaint();
    // Put in by hand so that there is exactly one entry, whether or not the repaint has recorded
    // it. The old model's changes must leave it alone.
    priv(view)->paintedProgress.insert(replacement.index(0, 0), 0.2);
    // With the old connections still in place this would be taken as progress and the removal as a
    // lost row.
    s.model->setData(s.index(0), 0.9, FileListView::ProgressRole);
    s.model->removeRow(0);
    QVERIFY(priv(view)->progressTransitions.isEmpty());
    QCOMPARE(priv(view)->paintedProgress.size(), 1);

    // A reset forgets the pointer state too.
    hover(view, view->visualRect(replacement.index(0, 0)).center());
    QVERIFY(priv(view)->hovered.isValid());
    // clear() is announced as a model reset, not as removed rows, so it takes a different path
    // from removeRow().
    replacement.clear();
    QVERIFY(!priv(view)->hovered.isValid());
    // The replacement is destroyed before the stage's view, so it is taken off the view first.
    view->setModel(nullptr);
}

void FileListViewTest::heightsLearnedByPainting()
{
    QStandardItemModel model;
    model.appendRow(fileItem(QStringLiteral("short.txt")));
    model.appendRow(fileItem(QStringLiteral("upload.txt"), 1, 0.4));
    model.appendRow(fileItem(QStringLiteral("a very long file name that cannot fit on one line of this narrow list "
                                            "and therefore has to wrap over several lines.pdf")));
    model.appendRow(fileItem(QString(), 0, 0, {}, {}, QString()));
    FileListView view;
    view.setModel(&model);
    view.resize(320, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // A row starts at the default height. Its real need is found when it is painted and applied in
    // a later layout, hence the wait.
    QTRY_VERIFY(view.visualRect(model.index(2, 0)).height() > 64);
    QCOMPARE(view.visualRect(model.index(0, 0)).height(), 64);
    QCOMPARE(view.visualRect(model.index(1, 0)).height(), 72);
    // Learned heights are kept to a multiple of 4.
    QCOMPARE(view.visualRect(model.index(2, 0)).height() % 4, 0);
    // Empty name and metadata: the status text alone, still the default height.
    QCOMPARE(view.visualRect(model.index(3, 0)).height(), 64);
    // Only a height that differs from the default of 64 is stored: the plain row has no entry, the
    // uploading one has 72.
    QVERIFY(!priv(&view)->rowHeights.contains(model.index(0, 0)));
    QCOMPARE(priv(&view)->rowHeights.value(model.index(1, 0)), 72);
}

// Painting can report new heights, a new height causes a layout, and a layout causes painting. The
// test shows that this loop comes to rest, and that many reports from one paint share a single
// layout.
void FileListViewTest::heightsConvergeWithOneRelayoutPerBurst()
{
    QStandardItemModel model;
    for (int i = 0; i < 30; ++i)
        model.appendRow(fileItem(QStringLiteral("a long name number %1 that wraps onto a second line here.txt").arg(i)));
    CountingFileListView view;
    view.setModel(&model);
    view.resize(300, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *d = priv(&view);
    // Both conditions matter: heights have been learned, and no flush is waiting to apply them.
    QTRY_VERIFY(!d->rowHeights.isEmpty() && !d->layoutFlushPending);
    // The flush only schedules the layout; let it run.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    // Painting again with the same heights changes nothing: no flush, no layout.
    const int settled = view.layouts;
    for (int i = 0; i < 5; ++i) {
        view.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    QVERIFY(!d->layoutFlushPending);
    QCOMPARE(view.layouts, settled);

    // A burst: every visible row reports a new height in one paint pass; one flush, one layout.
    d->forgetHeights();
    // repaint() paints before it returns, so the reports of the visible rows gather here while the
    // queued flush cannot run yet.
    view.viewport()->repaint();
    QVERIFY(d->layoutFlushPending);
    QVERIFY(d->pendingHeightRows.size() > 3);
    // Memory and pending set were both empty before this paint, so equal sizes mean that each
    // learned row is waiting for the flush.
    QCOMPARE(d->pendingHeightRows.size(), d->rowHeights.size());
    const int before = view.layouts;
    QTRY_VERIFY(!d->layoutFlushPending);
    QTRY_COMPARE(view.layouts, before + 1);
    // The layout's own repaint learns the same heights again and must not ask for another layout.
    for (int i = 0; i < 5; ++i) {
        view.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    QCOMPARE(view.layouts, before + 1);

    // A flush whose rows have all gone does not lay out.
    d->forgetHeights();
    view.viewport()->repaint();
    // The rows vanish between the report and the flush, so the flush finds its pending rows gone.
    model.clear();
    const int cleared = view.layouts;
    QTRY_VERIFY(!d->layoutFlushPending);
    QCoreApplication::processEvents();
    QVERIFY(view.layouts - cleared <= 1); // the model's own reset may lay out once
}

void FileListViewTest::heightsForgottenOnWidthNotHeight()
{
    Stage s(5, QSize(260, 400));
    // A height is stored only when it is not the default, so row 0 gets a name that wraps.
    s.model->setData(s.index(0), QStringLiteral("a name long enough to wrap in a narrow view.txt"), Qt::DisplayRole);
    auto *d = priv(s.view.get());
    QTRY_VERIFY(!d->rowHeights.isEmpty());
    // Wrapping depends on the width alone, so a change in height keeps what was learned.
    s.view->resize(260, 300);
    QVERIFY(!d->rowHeights.isEmpty());
    // At 300 pixels the text may wrap differently, so the stored heights are wrong at once and
    // have to be learned anew.
    s.view->resize(300, 300);
    QVERIFY(d->rowHeights.isEmpty());
    QTRY_VERIFY(!d->rowHeights.isEmpty());
    // A theme can change fonts and spacing, so it also discards the heights.
    s.view->onThemeUpdated();
    QVERIFY(d->rowHeights.isEmpty());
}

void FileListViewTest::removedRowsForgetTheirHeights_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("one row at a time") << 0 << 1;
    // Heights are stored for 100 of the 200 rows, so this range of 150 is longer than the memory,
    // while the next one, of 20, is shorter. Both must give the same kind of result.
    QTest::newRow("a range larger than the memory") << 10 << 150;
    QTest::newRow("a middle range") << 40 << 20;
}

void FileListViewTest::removedRowsForgetTheirHeights()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QStandardItemModel model;
    for (int i = 0; i < 200; ++i)
        model.appendRow(fileItem(QString::number(i)));
    // The view is not shown, so no paint adds heights to those entered by hand.
    FileListView view;
    view.setModel(&model);
    auto *d = priv(&view);
    // Even rows get 68 plus their number, and the row's text is the same number. An entry can thus
    // be checked against its own row after the rows have moved: the row named 42 must still have
    // 110.
    for (int i = 0; i < 200; i += 2)
        d->rowHeights.insert(model.index(i, 0), 68 + i);
    // The first row to be removed is also waiting for a flush, so the pending set has something to
    // forget.
    d->pendingHeightRows.insert(model.index(first, 0));

    QSet<QString> removedNames;
    // The names are collected first, as the rows cannot be asked once they are gone.
    for (int i = first; i < first + count; ++i)
        removedNames.insert(model.item(i)->text());
    if (count == 1) {
        for (int i = 0; i < 20; ++i) {
            // After each removal the next row moves up to 0, so twenty rounds take the rows named
            // 0 to 19.
            removedNames.insert(model.item(0)->text());
            model.removeRow(0);
        }
    } else {
        model.removeRows(first, count);
    }
    for (auto it = d->rowHeights.cbegin(); it != d->rowHeights.cend(); ++it) {
        QVERIFY(it.key().isValid());
        const int original = it.key().data().toString().toInt();
        QVERIFY(!removedNames.contains(it.key().data().toString()));
        QCOMPARE(it.value(), 68 + original);
    }
    // Counts the even names that are left. Removing 10 to 159 leaves five below 10 and twenty from
    // 160 on, so 25 entries must remain.
    int expected = 0;
    for (int i = 0; i < model.rowCount(); ++i)
        expected += model.item(i)->text().toInt() % 2 == 0 ? 1 : 0;
    QCOMPARE(d->rowHeights.size(), expected);
    QVERIFY(d->pendingHeightRows.isEmpty());
}

// A duration of 0 means that no transition may be created at all. Reduced motion still fades, but
// in 50 ms where full motion takes 160.
void FileListViewTest::hoverDurationFollowsGate_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("animationEnabled");
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<int>("duration");
    QTest::newRow("full") << int(MotionPolicy::Full) << true << true << 160;
    QTest::newRow("reduced") << int(MotionPolicy::Reduced) << true << true << 50;
    QTest::newRow("disabled policy") << int(MotionPolicy::Disabled) << true << true << 0;
    QTest::newRow("property off") << int(MotionPolicy::Full) << false << true << 0;
    QTest::newRow("inactive window") << int(MotionPolicy::Full) << true << false << 0;
}

void FileListViewTest::hoverDurationFollowsGate()
{
    QFETCH(int, mode);
    QFETCH(bool, animationEnabled);
    QFETCH(bool, windowActive);
    QFETCH(int, duration);
    Stage s;
    QWidget other;
    // A second window takes the activation away before the pointer moves.
    if (!windowActive) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!s.view->isActiveWindow());
    }
    MotionPolicy::instance().setMode(MotionPolicy::Mode(mode));
    s.view->setAnimationEnabled(animationEnabled);
    auto *d = priv(s.view.get());
    hover(s.view.get(), s.textOf(1));
    // The row is recorded as hovered even without motion, so it can be painted at full emphasis
    // straight away.
    QCOMPARE(d->hovered, QPersistentModelIndex(s.index(1)));
    if (duration == 0) {
        QVERIFY(d->hoverTransitions.isEmpty());
        QVERIFY(!d->timer.isActive());
        return;
    }
    QCOMPARE(d->hoverTransitions.value(s.index(1)).duration, duration);
    QCOMPARE(d->hoverTransitions.value(s.index(1)).to, 1.0);
    QVERIFY(d->timer.isActive());
    QCOMPARE(d->timer.interval(), 16);
    QCOMPARE(d->timer.timerType(), Qt::PreciseTimer);
    // The timer must stop by itself once the last transition has ended, otherwise an idle view
    // would keep waking up.
    QTRY_VERIFY(!d->timer.isActive());
    QVERIFY(d->hoverTransitions.isEmpty());
}

void FileListViewTest::hoverReversesFromCurrentValue()
{
    Stage s;
    auto *d = priv(s.view.get());
    hover(s.view.get(), s.textOf(0));
    // Waits until row 0 is fully lit, so its fade-out starts from exactly 1.0.
    QTRY_VERIFY(!d->timer.isActive());
    hover(s.view.get(), s.textOf(1));
    // A reference into the hash, good only until the next insertion. It is last used before the
    // next hover, which adds or replaces entries.
    auto &fadingOut = d->hoverTransitions[s.index(0)];
    QCOMPARE(fadingOut.from, 1.0);
    QCOMPARE(fadingOut.to, 0.0);
    // A quarter into the fade-out, 1 - (1 - 0.75^3) = 0.42 of the emphasis is left; a slow machine may
    // be a little further on when it looks.
    fadingOut.start -= fadingOut.duration / 4;
    // The start was moved back by 160 / 4 = 40 ms, which stands in for waiting.
    const double left = fadingOut.value(d->clock.elapsed());
    QVERIFY(left > 0.0 && left < 0.43);
    hover(s.view.get(), s.textOf(0));
    const auto back = d->hoverTransitions.value(s.index(0));
    QCOMPARE(back.to, 1.0);
    // Picked up where the fade-out was, not from zero or from full emphasis.
    QVERIFY(back.from > 0.0);
    // More time may pass between reading left and the hover, and a fade-out only falls, so the new
    // start can be lower but not higher.
    QVERIFY(back.from <= left + 1e-9);
    // Leaving row 1 sends it back towards 0, so two rows are in motion at once.
    QCOMPARE(d->hoverTransitions.value(s.index(1)).to, 0.0);

    // The eased value: cubic ease-out, at its ends outside the span.
    const HoverTransition t{ 0.2, 1.0, 100, 100 };
    QCOMPARE(t.value(50), 0.2);
    QCOMPARE(t.value(250), 1.0);
    // Halfway through, the eased share is 1 - 0.5^3 = 0.875, which gives 0.2 + 0.8 * 0.875 = 0.9.
    QVERIFY(std::abs(t.value(150) - (0.2 + 0.8 * (1 - 0.125))) < 1e-9);
    // A duration of zero gives the end value even before the start time, with no division by zero.
    QCOMPARE((HoverTransition{ 0.0, 1.0, 100, 0 }).value(0), 1.0);
}

// Emphasis belongs to the row as a whole. Moving between its text and its buttons changes
// hoveredAction but must not make the row fade again.
void FileListViewTest::buttonChangeStartsNoTransition()
{
    Stage s;
    auto *d = priv(s.view.get());
    hover(s.view.get(), s.textOf(2));
    // The fade from entering the row has to finish first, or its transition would be mistaken for
    // one started by the button.
    QTRY_VERIFY(!d->timer.isActive());
    hover(s.view.get(), s.removeButton(2));
    QCOMPARE(d->hoveredAction, FileAction::Remove);
    QVERIFY(d->hoverTransitions.isEmpty());
    QVERIFY(!d->timer.isActive());
    hover(s.view.get(), s.retryButton(2));
    QCOMPARE(d->hoveredAction, FileAction::Retry);
    QVERIFY(d->hoverTransitions.isEmpty());
}

void FileListViewTest::progressGlides()
{
    QStandardItemModel model;
    model.appendRow(fileItem(QStringLiteral("up.bin"), 1, 0.30));
    // Forty plain rows push the last one out of the 300 pixel high viewport, so it is not painted
    // until the view scrolls.
    for (int i = 0; i < 40; ++i)
        model.appendRow(fileItem(QStringLiteral("r%1").arg(i)));
    model.appendRow(fileItem(QStringLiteral("far.bin"), 1, 0.10));
    FileListView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    auto *d = priv(&view);
    const QModelIndex up = model.index(0, 0);
    // A glide starts from the value last painted, so the first paint has to happen before the
    // model changes.
    QTRY_VERIFY(d->paintedProgress.contains(up));
    QCOMPARE(d->paintedProgress.value(up), 0.30);

    // A difference of 1e-14 counts as no change and starts nothing.
    model.setData(up, 0.30000000000001, FileListView::ProgressRole);
    QVERIFY(d->progressTransitions.isEmpty());
    QVERIFY(!d->timer.isActive());

    model.setData(up, 0.60, FileListView::ProgressRole);
    const auto glide = d->progressTransitions.value(up);
    QCOMPARE(glide.from, 0.30);
    QCOMPARE(glide.to, 0.60);
    QCOMPARE(glide.duration, 160);
    QVERIFY(d->timer.isActive());
    QTRY_VERIFY(!d->timer.isActive());
    // The last frame may be painted after the timer has stopped, so the final value is waited for.
    QTRY_COMPARE(d->paintedProgress.value(up), 0.60);

    // A row never painted starts nothing.
    const QModelIndex far = model.index(41, 0);
    // There is no painted value to start from, and nobody would see the movement.
    model.setData(far, 0.9, FileListView::ProgressRole);
    QVERIFY(!d->progressTransitions.contains(far));
    // Scrolling the uploading row out forgets what was painted for it.
    view.scrollToBottom();
    QTRY_VERIFY(!d->paintedProgress.contains(up));
    // When it scrolls into view the row is painted directly at 0.9, the value set while it was
    // hidden.
    QTRY_COMPARE(d->paintedProgress.value(far), 0.9);
}

void FileListViewTest::motionStops_data()
{
    QTest::addColumn<QString>("cause");
    for (const char *cause : { "window deactivated", "application inactive", "hidden", "width changed", "disabled",
             "model reset", "theme", "policy mode" })
        QTest::newRow(cause) << QString::fromLatin1(cause);
}

void FileListViewTest::motionStops()
{
    QFETCH(QString, cause);
    Stage s;
    auto *d = priv(s.view.get());
    // Every cause below acts on the running fade that this starts.
    hover(s.view.get(), s.textOf(1));
    QVERIFY(d->timer.isActive());
    QWidget other;
    if (cause == QLatin1String("window deactivated")) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else if (cause == QLatin1String("application inactive")) {
        setApplicationActive(false);
    } else if (cause == QLatin1String("hidden")) {
        s.view->hide();
        // A hidden view gets no further pointer moves, so the hovered row is forgotten as well.
        QVERIFY(!d->hovered.isValid());
    } else if (cause == QLatin1String("width changed")) {
        s.view->resize(s.view->width() + 20, s.view->height());
    } else if (cause == QLatin1String("disabled")) {
        s.view->setEnabled(false);
    } else if (cause == QLatin1String("model reset")) {
        s.model->clear();
    } else if (cause == QLatin1String("theme")) {
        s.view->onThemeUpdated();
    } else {
        // Reduced still allows a short fade, but a change of mode drops what is already running.
        MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    }
    // Checked without waiting: the fade has to be cut off, not left to run out.
    QVERIFY(!d->timer.isActive());
    QVERIFY(d->hoverTransitions.isEmpty());
    QVERIFY(d->progressTransitions.isEmpty());
    QVERIFY(d->paintedProgress.isEmpty());
    if (cause == QLatin1String("window deactivated") || cause == QLatin1String("application inactive"))
        QVERIFY(d->hovered.isValid()); // painted at full emphasis from now on
    if (cause == QLatin1String("window deactivated")) {
        // Nothing animates in an inactive window.
        hover(s.view.get(), s.textOf(3));
        QVERIFY(!d->timer.isActive());
    }
}

void FileListViewTest::transitionOfRemovedRowDropped()
{
    Stage s;
    auto *d = priv(s.view.get());
    hover(s.view.get(), s.textOf(3));
    QVERIFY(d->hoverTransitions.contains(s.index(3)));
    // This row holds the only transition, so losing it must also stop the timer.
    s.model->removeRow(3);
    QVERIFY(d->hoverTransitions.isEmpty());
    QVERIFY(!d->timer.isActive());
}

// The first two scenes compare a row before and after hovering; the progress scenes look for the
// filled part of the track.
void FileListViewTest::painting_data()
{
    QTest::addColumn<QString>("scene");
    for (const char *scene : { "hover plate", "disabled item", "progress ltr", "progress rtl", "progress empty",
             "progress full" })
        QTest::newRow(scene) << QString::fromLatin1(scene);
}

void FileListViewTest::painting()
{
    QFETCH(QString, scene);
    const bool rtl = scene == QLatin1String("progress rtl");
    QStandardItemModel model;
    double progress = 0.5;
    if (scene == QLatin1String("progress empty"))
        progress = 0.0;
    else if (scene == QLatin1String("progress full"))
        progress = 1.0;
    model.appendRow(fileItem(QStringLiteral("a.bin"), 1, progress));
    model.appendRow(fileItem(QStringLiteral("b.bin")));
    if (scene == QLatin1String("disabled item"))
        model.item(1)->setFlags(model.item(1)->flags() & ~Qt::ItemIsEnabled);
    FileListView view;
    // Without animation a grab shows the final state and not some frame of a fade.
    view.setAnimationEnabled(false);
    view.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // An uploading row is laid out at 64 until it has been painted. The geometry below is right
    // only after it has grown to 72.
    QTRY_COMPARE(view.visualRect(model.index(0, 0)).height(), 72);
    const velora::VeloraElement::Colors colors = view.themeColors();

    if (scene == QLatin1String("hover plate") || scene == QLatin1String("disabled item")) {
        const QRect row = view.visualRect(model.index(1, 0));
        // Four pixels in is before the icon, which starts at 12, so the probe sees the row's
        // background and no glyph.
        const QPoint probe(row.left() + 4, row.center().y());
        const QColor before = view.viewport()->grab().toImage().pixelColor(probe);
        hover(&view, row.center());
        const QColor after = view.viewport()->grab().toImage().pixelColor(probe);
        // One comparison serves both scenes: hovering must change an enabled row and must leave a
        // disabled one as it was.
        QCOMPARE(after != before, scene == QLatin1String("hover plate"));
        return;
    }

    // Look for the accent fill along two columns of the track: a quarter and three quarters across.
    const auto g = fl::rowGeometry(QRectF(view.visualRect(model.index(0, 0))), model.index(0, 0), view.layoutDirection());
    const QImage image = view.viewport()->grab().toImage();
    // The image is in device pixels and the geometry in logical ones, so coordinates are
    // multiplied by the ratio.
    const double dpr = image.devicePixelRatio();
    // Scans one column over the height of the text area, so the test does not depend on where the
    // track lies in it. A channel may be off by up to 7, which allows for blending. The fraction
    // counts from the left in both directions.
    const auto accentAt = [&](double fraction) {
        const int x = int((g.text.left() + g.text.width() * fraction) * dpr);
        for (int y = int(g.text.top() * dpr); y < int(g.text.bottom() * dpr); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colors.accentDefault.red()) < 8 && std::abs(c.green() - colors.accentDefault.green()) < 8
                && std::abs(c.blue() - colors.accentDefault.blue()) < 8)
                return true;
        }
        return false;
    };
    // Leading means nearest to where the fill begins, which is the right side in a right-to-left
    // layout. At 0.5 the leading quarter is filled and the trailing one is not; at 0 neither is,
    // and at 1 both are.
    const bool leading = accentAt(rtl ? 0.75 : 0.25);
    const bool trailing = accentAt(rtl ? 0.25 : 0.75);
    QCOMPARE(leading, progress > 0.0);
    QCOMPARE(trailing, progress >= 1.0);
    QCOMPARE(priv(&view)->paintedProgress.value(model.index(0, 0)), progress);
}

void FileListViewTest::statesStandOutInHighContrast_data()
{
    // The test also fetches scale and textScale, so each state is run with the combinations that
    // the helper adds.
    zuzezuza::test::addScaleAndTextRows({ QStringLiteral("hovered row"), QStringLiteral("pressed row"),
        QStringLiteral("selected row"), QStringLiteral("hovered button"), QStringLiteral("pressed button") });
}

// The high-contrast theme's hover and selection fills are greys barely off its black (1.3:1, pressed
// 2:1), and a hovered button's fill is the hovered row's own: a row, and a button on a hovered row, in
// each state must still show a line across it at 3:1 against itself at rest.
void FileListViewTest::statesStandOutInHighContrast()
{
    QFETCH(QString, state);
    QFETCH(double, scale);
    QFETCH(double, textScale);
    // Theme and text scale are set before the stage exists, so the view is built under them, and
    // they last until it has been destroyed.
    const zuzezuza::test::ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
    const zuzezuza::test::TextScaleScope text(textScale);
    Stage s(4, QSize(480, 600));
    FileListView *view = s.view.get();
    view->setAnimationEnabled(false);
    const QColor page = view->themeColorsRef().bgLayer;
    // Rows learn their heights as they paint, and are laid out again after it.
    QRect settled;
    // Renders once per attempt and succeeds when row 1 has kept its rectangle since the last
    // attempt and no flush is waiting. The first attempt compares with an empty rectangle, so at
    // least two renders take place.
    QTRY_VERIFY([&] {
        zuzezuza::test::renderOnPage(*view, page, scale);
        const QRect now = view->visualRect(s.index(1));
        const bool same = now == settled && !priv(view)->layoutFlushPending;
        settled = now;
        return same;
    }());
    const bool button = state.endsWith(QLatin1String("button"));
    // The images show the whole view, while row and button rectangles are relative to the
    // viewport, so they are shifted by its position.
    const QPoint offset = view->viewport()->pos();
    const QRect area = button ? s.geometry(1).remove.toAlignedRect().translated(offset)
                              : view->visualRect(s.index(1)).translated(offset);
    QVERIFY(!area.isEmpty());
    // A button's state shows on its row under the pointer.
    if (button)
        hover(view, s.textOf(1));
    // For a button state the row is already hovered here, so the comparison shows the button's
    // change and not the row's.
    const QImage rest = zuzezuza::test::renderOnPage(*view, page, scale);
    const QPoint at = button ? s.removeButton(1) : s.textOf(1);
    if (state.startsWith(QLatin1String("selected")))
        view->setSelectedIndex(1);
    else
        hover(view, at);
    // The pointer is over the target before it is pressed, as it would be in use. The press is
    // held while the second image is rendered.
    if (state.startsWith(QLatin1String("pressed")))
        mouse(view, QEvent::MouseButtonPress, at);
    const QImage marked = zuzezuza::test::renderOnPage(*view, page, scale);
    // Released over another row, so the press ends without a command.
    if (state.startsWith(QLatin1String("pressed")))
        mouse(view, QEvent::MouseButtonRelease, s.textOf(3));
    const QRect pixels = zuzezuza::test::devicePixels(rest, QRectF(area));
    const int run = zuzezuza::test::longestRunChangedAtContrast(rest, marked, pixels);
    // The changed line must span at least half the target: a button 32 pixels wide needs a run of
    // 16.
    QVERIFY2(run >= pixels.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(pixels.width())));
}

ZUZEZUZA_TEST(FileListViewTest);

#include "tst_filelistview.moc"
