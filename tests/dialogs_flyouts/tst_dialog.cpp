/*
 * Runs dialogs inside a parent window and checks where they land, how they close, which signals
 * they send, how they take their theme and what happens when they or their owner are destroyed
 * midway. A slot ending in _data fills a table, and the slot of the same name runs once per row.
 * Signal order is checked by letting recordDialog write into a string list. Many tests turn
 * animation off so that state can be compared right after a call; fading ones wait in the event
 * loop. Theme and motion mode are global, so cleanup puts them back.
 */
#include "TestRunner.h"

#include "PopupTestSupport.h"

#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "dialogs_flyouts/ContentDialog.h"
#include "dialogs_flyouts/Dialog.h"
#include "dialogs_flyouts/overlay/OverlayScrim.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using velora::VeloraElement;
using velora::dialogs_flyouts::Dialog;
using velora::overlay::OverlayScrim;
using zuzezuza::test::shownWindow;
using zuzezuza::test::ThemeLoggingWidget;

namespace {

// Looks the scrim up by object name among the window's descendants, so a null result means that
// the window holds no scrim. Tests call it again after a change instead of keeping the pointer,
// since the scrim comes and goes with the dialog's state.
OverlayScrim *smokeScrimIn(QWidget *window)
{
    return window->findChild<OverlayScrim *>(QStringLiteral("DialogSmokeScrim"));
}

// Appends one entry per signal, in the order of emission. The dialog is also the context object,
// so the connections end with it, but the log is held by plain pointer and must outlive the
// dialog. Call this before connecting handlers that act on the dialog: slots run in connection
// order, so the entry for a signal is then written before anything the handler sets off.
void recordDialog(Dialog *dialog, QStringList *log)
{
    QObject::connect(dialog, &Dialog::opening, dialog, [log] { log->append(QStringLiteral("opening")); });
    QObject::connect(
        dialog, &Dialog::aboutToShow, dialog, [log] { log->append(QStringLiteral("aboutToShow")); });
    // The new state is part of the entry, which lets a log tell the change on opening from the one
    // on closing.
    QObject::connect(dialog, &Dialog::isOpenChanged, dialog,
        [log](bool open) { log->append(open ? QStringLiteral("open") : QStringLiteral("notOpen")); });
    QObject::connect(dialog, &Dialog::opened, dialog, [log] { log->append(QStringLiteral("opened")); });
    QObject::connect(dialog, &Dialog::closing, dialog, [log] { log->append(QStringLiteral("closing")); });
    QObject::connect(
        dialog, &Dialog::aboutToHide, dialog, [log] { log->append(QStringLiteral("aboutToHide")); });
    // The result code goes into the entry, so a log comparison checks both that the dialog
    // finished and with what: done(4) gives "finished:4".
    QObject::connect(dialog, &QDialog::finished, dialog,
        [log](int result) { log->append(QStringLiteral("finished:%1").arg(result)); });
    QObject::connect(dialog, &Dialog::closed, dialog, [log] { log->append(QStringLiteral("closed")); });
}

// A dialog whose layout asks for a card of 240 x 150.
void giveContent(Dialog *dialog)
{
    // With zero margins the fixed-size child alone decides what the layout asks for. The dialog
    // adds 16 on each side around the card, so its full hint is 240 + 32 by 150 + 32, the 272 x
    // 182 expected in openGrowsOnlyTinyDialogs_data.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(dialog);
    content->setFixedSize(240, 150);
    layout->addWidget(content);
}

} // namespace

// Qt Test calls the private slots by name: initTestCase once at the start, cleanup after every
// test function and data row, and a _data slot before the test it belongs to. A renamed test needs
// its _data slot renamed with it, or its QFETCH calls find no table.
class DialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void livesInOwnerWindowAndCentres_data();
    void livesInOwnerWindowAndCentres();
    void draggedDialogKeepsPlaceUnlessDim_data();
    void draggedDialogKeepsPlaceUnlessDim();
    void openGrowsOnlyTinyDialogs_data();
    void openGrowsOnlyTinyDialogs();
    void escapeFollowsClosePolicy_data();
    void escapeFollowsClosePolicy();
    void pressOnScrim_data();
    void pressOnScrim();
    void smokeScrimFollowsModalAndDim();
    void lifecycleSignalOrder_data();
    void lifecycleSignalOrder();
    void execReturnsResultAfterFade();
    void disablingAnimationFinishesClosingFade();
    void doneFromOpeningCancelsOpen();
    void reopenDuringClosingFadeTurnsFadeAround();
    void openOnShownDialogReportsOpenedOnce();
    void deleteFromSignalIsSafe_data();
    void deleteFromSignalIsSafe();
    void themeSourceOverrideIsCopied();
    void defaultThemeIsTheOwnersPlace_data();
    void defaultThemeIsTheOwnersPlace();
    void ownerDestroyedWhileOpenRejectsAtOnce_data();
    void ownerDestroyedWhileOpenRejectsAtOnce();
    void paintsCardAndShadow();
    void dialogMadeBeforeItsWindowShowsStaysClosed_data();
    void dialogMadeBeforeItsWindowShowsStaysClosed();
};

void DialogTest::initTestCase()
{
    velora::initializeResources();
}

// Undoes the global changes of the test just run: ownerDestroyedWhileOpenRejectsAtOnce may leave
// motion disabled, and smokeScrimFollowsModalAndDim leaves the dark theme set. Without this the
// outcome of a test would depend on which one ran before it.
void DialogTest::cleanup()
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
    VeloraElement::setTheme(VeloraElement::Theme::Light);
    // Deferred deletes are delivered explicitly because processEvents alone does not handle them
    // outside a running event loop. Objects given to deleteLater are thus gone before the next
    // test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Expected positions are relative to an 800 x 600 window. The dialog is centred in the published
// surface, as far as that overlaps the window, or in the whole window when there is no usable
// surface.
void DialogTest::livesInOwnerWindowAndCentres_data()
{
    QTest::addColumn<QVariant>("surface");
    QTest::addColumn<QSize>("dialogSize");
    QTest::addColumn<QPoint>("expected");

    // No surface: (800 - 300) / 2 = 250 and (600 - 200) / 2 = 200.
    QTest::newRow("whole window") << QVariant() << QSize(300, 200) << QPoint(250, 200);
    QTest::newRow("published surface")
        << QVariant(QRect(100, 50, 400, 300)) << QSize(300, 200) << QPoint(150, 100);
    // Only the part from 600 to 800 lies in the window, so the dialog is centred in a width of
    // 200: 600 + (200 - 100) / 2 = 650. Centring in the full 400 would give 750 and push it over
    // the window's edge.
    QTest::newRow("surface clipped by the window")
        << QVariant(QRect(600, 0, 400, 600)) << QSize(100, 100) << QPoint(650, 250);
    // An empty overlap is treated like a missing surface, and so is a value of the wrong type in
    // the next row: both give the whole-window position.
    QTest::newRow("surface outside the window")
        << QVariant(QRect(900, 700, 50, 50)) << QSize(300, 200) << QPoint(250, 200);
    QTest::newRow("surface not a rectangle")
        << QVariant(QStringLiteral("wide")) << QSize(300, 200) << QPoint(250, 200);
    // A dialog larger than the surface starts at the surface's near edge instead of being centred.
    // Here x stays 100, where centring would give 100 + (400 - 500) / 2 = 50; y is still centred
    // at 50 + (300 - 100) / 2 = 150. The next row has the same on the other axis.
    QTest::newRow("wider than the surface")
        << QVariant(QRect(100, 50, 400, 300)) << QSize(500, 100) << QPoint(100, 150);
    QTest::newRow("taller than the surface")
        << QVariant(QRect(100, 50, 400, 300)) << QSize(200, 400) << QPoint(200, 50);
    // Already in place when shown: nothing may move it to the window's position on the screen.
    QTest::newRow("as large as the window") << QVariant() << QSize(800, 600) << QPoint(0, 0);
}

void DialogTest::livesInOwnerWindowAndCentres()
{
    QFETCH(QVariant, surface);
    QFETCH(QSize, dialogSize);
    QFETCH(QPoint, expected);

    // Away from the screen origin, so that window and screen coordinates differ.
    auto window = shownWindow(QSize(800, 600), QPoint(100, 80));
    // For rows without a surface the value is an invalid QVariant, which leaves the property
    // unset.
    window->setProperty("veloraOverlaySurfaceRect", surface);
    auto *outer = new QWidget(window.get());
    auto *inner = new QWidget(outer);

    // The dialog is made for a widget two levels down but must attach itself to the top-level
    // window, as a child and not as a window of its own. The window then owns it, so nothing here
    // deletes it.
    auto *dialog = new Dialog(inner);
    QCOMPARE(dialog->parentWidget(), window.get());
    QVERIFY(!dialog->isWindow());
    dialog->setAnimationEnabled(false);
    dialog->resize(dialogSize);
    dialog->open();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->pos(), expected);

    // Closed and opened again, it comes back to the same place.
    dialog->done(0);
    QVERIFY(!dialog->isVisible());
    dialog->open();
    QCOMPARE(dialog->pos(), expected);
}

void DialogTest::draggedDialogKeepsPlaceUnlessDim_data()
{
    QTest::addColumn<bool>("dim");
    QTest::newRow("dim off keeps the dragged place") << false;
    QTest::newRow("dim on centres again") << true;
}

// Drags by the difference between press and move, (70, 40) - (50, 50) = (20, -10), which takes the
// dialog from (250, 200) to (270, 190). Resizing the window afterwards shows whether that place is
// kept or given up for the centre.
void DialogTest::draggedDialogKeepsPlaceUnlessDim()
{
    QFETCH(bool, dim);
    auto window = shownWindow(QSize(800, 600));
    Dialog dialog(window.get());
    dialog.setAnimationEnabled(false);
    dialog.setDim(dim);
    dialog.resize(300, 200);
    dialog.open();
    QCOMPARE(dialog.pos(), QPoint(250, 200));

    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // The closed hand is shown only while the button is down; the check after the release makes
    // sure that it does not stick.
    QCOMPARE(dialog.cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(&dialog, QPoint(70, 40));
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(70, 40));
    QCOMPARE(dialog.pos(), QPoint(270, 190));
    QVERIFY(dialog.cursor().shape() != Qt::ClosedHandCursor);

    // Centred in 820 x 620, a 300 x 200 dialog stands at (260, 210). The position is compared with
    // no event loop in between, so the dialog has to react to the resize at once.
    window->resize(820, 620);
    QCOMPARE(dialog.pos(), dim ? QPoint(260, 210) : QPoint(270, 190));

    // Without dragging, a press moves nothing.
    dialog.setDragEnabled(false);
    const QPoint before = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseMove(&dialog, QPoint(90, 90));
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(90, 90));
    QCOMPARE(dialog.pos(), before);
}

// The height alone decides whether opening resizes the dialog, and then both sides go to the 272 x
// 182 hint. At 80 it still grows, while at 100 even the width of 200 is left alone although it is
// below the hint. Qt gives a new child widget a height of 30, so the first row is a dialog nobody
// has sized.
void DialogTest::openGrowsOnlyTinyDialogs_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("new child widget height grows to the hint") << 30 << QSize(272, 182);
    QTest::newRow("80 still grows") << 80 << QSize(272, 182);
    QTest::newRow("a sized dialog keeps its size") << 100 << QSize(200, 100);
}

void DialogTest::openGrowsOnlyTinyDialogs()
{
    QFETCH(int, height);
    QFETCH(QSize, expected);
    auto window = shownWindow(QSize(800, 600));
    Dialog dialog(window.get());
    dialog.setAnimationEnabled(false);
    giveContent(&dialog);
    dialog.resize(200, height);
    dialog.open();
    QCOMPARE(dialog.size(), expected);
}

void DialogTest::escapeFollowsClosePolicy_data()
{
    QTest::addColumn<Dialog::ClosePolicy>("policy");
    QTest::addColumn<bool>("closes");
    // The flag is wrapped in ClosePolicy because the type streamed into a row must be exactly the
    // type of its column; a bare enumerator would not match.
    QTest::newRow("close on escape") << Dialog::ClosePolicy(Dialog::CloseOnEscape) << true;
    QTest::newRow("no auto close") << Dialog::ClosePolicy(Dialog::NoAutoClose) << false;
    QTest::newRow("press outside only") << Dialog::ClosePolicy(Dialog::CloseOnPressOutside) << false;
}

void DialogTest::escapeFollowsClosePolicy()
{
    QFETCH(Dialog::ClosePolicy, policy);
    QFETCH(bool, closes);
    auto window = shownWindow(QSize(800, 600));
    Dialog dialog(window.get());
    dialog.setAnimationEnabled(false);
    dialog.setClosePolicy(policy);
    QSignalSpy finished(&dialog, &QDialog::finished);
    // A result that no close path here produces: 7 surviving shows that neither opening nor a
    // refused Escape writes the result, and 0 afterwards shows that Escape rejected the dialog.
    dialog.setResult(7);
    dialog.open();

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Events start out accepted. Ignoring this one first makes the check below prove that somebody
    // took the key, even where the policy keeps the dialog open; otherwise an unhandled Escape
    // would travel on to the parent window.
    escape.ignore();
    QApplication::sendEvent(&dialog, &escape);
    QVERIFY(escape.isAccepted());
    QCOMPARE(dialog.isOpen(), !closes);
    QCOMPARE(dialog.isVisible(), !closes);
    QCOMPARE(finished.count(), closes ? 1 : 0);
    QCOMPARE(dialog.result(), closes ? 0 : 7);
}

void DialogTest::pressOnScrim_data()
{
    QTest::addColumn<bool>("closeOnPressOutside");
    QTest::addColumn<bool>("animated");
    QTest::newRow("closes") << true << false;
    QTest::newRow("closes after the fade") << true << true;
    QTest::newRow("raises and focuses") << false << false;
}

// Presses the scrim at a point outside the dialog, which is centred at (250, 200), and above a
// widget that counts presses. In every row the press must stop at the scrim; the close policy then
// decides between rejecting the dialog and bringing it to the front.
void DialogTest::pressOnScrim()
{
    QFETCH(bool, closeOnPressOutside);
    QFETCH(bool, animated);
    auto window = shownWindow(QSize(800, 600));
    window->activateWindow();
    auto *below = new zuzezuza::test::PressCounter(window.get());
    below->setGeometry(0, 0, 100, 100);
    below->show();
    auto *dialog = new Dialog(window.get());
    dialog->setAnimationEnabled(animated);
    dialog->setModal(true);
    dialog->setFocusPolicy(Qt::StrongFocus);
    if (closeOnPressOutside)
        dialog->setClosePolicy(Dialog::CloseOnPressOutside | Dialog::CloseOnEscape);
    dialog->resize(300, 200);
    // As with Escape, a preset result makes the change to 0 visible when the press rejects the
    // dialog.
    dialog->setResult(5);
    dialog->open();
    // Lets an opening fade finish first. Without animation the progress is already 1.0 and the
    // wait ends at once.
    QTRY_VERIFY(dialog->animationProgress() == 1.0);
    // Takes the focus away from the dialog, so that finding it there again later can only come
    // from the press.
    below->setFocus();
    QSignalSpy finished(dialog, &QDialog::finished);

    // A guarded pointer, because the scrim may be deleted while mousePress is still running; the
    // release is sent only if it has survived.
    QPointer<OverlayScrim> scrim = smokeScrimIn(window.get());
    QVERIFY(scrim);
    // The press that closes the dialog removes the scrim it lands on.
    QTest::mousePress(scrim, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    if (scrim)
        QTest::mouseRelease(scrim, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(below->presses, 0);
    if (closeOnPressOutside) {
        // With animation the dialog stays visible until the fade ends, and the result, the single
        // finished signal and the missing scrim are checked after that.
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialog->result(), 0);
        QVERIFY(!smokeScrimIn(window.get()));
    } else {
        QVERIFY(dialog->isOpen());
        QCOMPARE(finished.count(), 0);
        QVERIFY(dialog->hasFocus());
        // Qt keeps sibling widgets in stacking order, the topmost last, so being the last child
        // means that the dialog was raised.
        QCOMPARE(window->children().constLast(), dialog);
    }
}

// Smoke stands for dim and modal together, while the scrim exists as long as the open dialog is
// dim. The test switches the flags one by one and follows both the change signals and the scrim.
void DialogTest::smokeScrimFollowsModalAndDim()
{
    auto window = shownWindow(QSize(800, 600));
    // A fractional frame radius is rounded for the scrim: 7.5 becomes the 8 checked below.
    window->setProperty("veloraClientSideFrameRadius", 7.5);
    Dialog dialog(window.get());
    dialog.setAnimationEnabled(false);

    QStringList log;
    connect(&dialog, &Dialog::dimChanged, this, [&](bool on) { log << QStringLiteral("dim:%1").arg(on); });
    connect(
        &dialog, &Dialog::modalChanged, this, [&](bool on) { log << QStringLiteral("modal:%1").arg(on); });
    connect(&dialog, &Dialog::smokeEnabledChanged, this,
        [&](bool on) { log << QStringLiteral("smoke:%1").arg(on); });
    // One call switches both flags, so three signals are expected, with the combined one last,
    // when both parts have already changed.
    dialog.setSmokeEnabled(true);
    QCOMPARE(log, QStringList({ "dim:1", "modal:1", "smoke:1" }));
    QVERIFY(dialog.isSmokeEnabled());
    // Closed: no scrim yet.
    QVERIFY(!smokeScrimIn(window.get()));

    dialog.open();
    OverlayScrim *scrim = smokeScrimIn(window.get());
    QVERIFY(scrim);
    QVERIFY(scrim->isVisible() && scrim->isModal() && scrim->isDim());
    QCOMPARE(scrim->surfaceRadius(), 8);
    QCOMPARE(scrim->opacityProgress(), 1.0);
    // A lower index means further back: the scrim has to lie beneath the dialog, or it would cover
    // the card and take its clicks.
    QVERIFY(window->children().indexOf(scrim) < window->children().indexOf(&dialog));

    log.clear();
    // Dropping modal ends smoke but leaves dim on, so no dim signal may appear. The scrim is
    // checked through the old pointer, hence the open dialog has to update the one it has and not
    // replace it.
    dialog.setModal(false);
    QCOMPARE(log, QStringList({ "modal:0", "smoke:0" }));
    QVERIFY(scrim->isDim() && !scrim->isModal());

    // The scrim's smoke follows the dialog's theme.
    VeloraElement::setTheme(VeloraElement::Theme::Dark);
    // Read after the theme switch, so the expected colour is the dark one. The opacity is carried
    // as the alpha of the base colour.
    VeloraElement::Smoke smoke = dialog.themeSmoke();
    QColor expected = smoke.baseColor;
    expected.setAlphaF(float(smoke.opacity));
    QCOMPARE(scrim->color(), expected);

    // Modal is already off at this point, so without dim there is nothing left for a scrim to do.
    // Switching dim back on while the dialog is open must bring one back without reopening.
    dialog.setDim(false);
    QVERIFY(!smokeScrimIn(window.get()));
    dialog.setDim(true);
    QVERIFY(smokeScrimIn(window.get()));
    dialog.done(0);
    QVERIFY(!smokeScrimIn(window.get()));
}

void DialogTest::lifecycleSignalOrder_data()
{
    QTest::addColumn<bool>("animated");
    QTest::newRow("animated") << true;
    QTest::newRow("not animated") << false;
}

// Checks the full signal sequence of one open and one close. With animation each half splits in
// two: the state change is reported at once, while opened, finished and closed wait for the end of
// the fade.
void DialogTest::lifecycleSignalOrder()
{
    QFETCH(bool, animated);
    auto window = shownWindow(QSize(800, 600));
    Dialog dialog(window.get());
    dialog.setAnimationEnabled(animated);
    QStringList log;
    recordDialog(&dialog, &log);

    dialog.open();
    QVERIFY(dialog.isOpen() && dialog.isVisible());
    if (animated) {
        QCOMPARE(log, QStringList({ "opening", "aboutToShow", "open" }));
        // The fade has not advanced yet when open returns; the fourth entry, opened, arrives from
        // the event loop.
        QCOMPARE(dialog.animationProgress(), 0.0);
        QTRY_COMPARE(log.size(), 4);
    }
    QCOMPARE(log, QStringList({ "opening", "aboutToShow", "open", "opened" }));
    QCOMPARE(dialog.animationProgress(), 1.0);

    log.clear();
    dialog.done(4);
    // isOpen changes as soon as closing starts, whereas isVisible stays true through the fade.
    // Code that needs the dialog off the screen has to look at the second.
    QVERIFY(!dialog.isOpen());
    if (animated) {
        QCOMPARE(log, QStringList({ "closing", "aboutToHide", "notOpen" }));
        QVERIFY(dialog.isVisible());
        QTRY_VERIFY(!dialog.isVisible());
    }
    // Compared as soon as the dialog is found hidden, so finished and closed may not lag behind
    // the hiding.
    QCOMPARE(log, QStringList({ "closing", "aboutToHide", "notOpen", "finished:4", "closed" }));
    QCOMPARE(dialog.result(), 4);

    // Finishing a closed dialog only runs the plain QDialog bookkeeping.
    log.clear();
    dialog.done(6);
    QCOMPARE(log, QStringList({ "finished:6" }));
}

// exec blocks in its own event loop, so the dialog is closed from the opened handler, which runs
// inside that loop. Animation stays on: exec must not return when done is called but only after
// the fade, and by then the log is complete, the progress is back at 0 and the scrim is gone.
void DialogTest::execReturnsResultAfterFade()
{
    auto window = shownWindow(QSize(800, 600));
    Dialog dialog(window.get());
    dialog.setDim(true);
    QStringList log;
    recordDialog(&dialog, &log);
    connect(&dialog, &Dialog::opened, this, [&] { dialog.done(9); });

    QCOMPARE(dialog.exec(), 9);
    // Skips the entries from the opening half, which lifecycleSignalOrder already covers.
    QCOMPARE(log.mid(log.indexOf("closing")),
        QStringList({ "closing", "aboutToHide", "notOpen", "finished:9", "closed" }));
    QCOMPARE(dialog.animationProgress(), 0.0);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!smokeScrimIn(window.get()));
}

// Switching animation off in the middle of a closing fade has to complete it on the spot: hidden,
// closed sent once, and the caller's size and size limits back in place.
void DialogTest::disablingAnimationFinishesClosingFade()
{
    auto window = shownWindow(QSize(800, 600));
    Dialog dialog(window.get());
    dialog.setMinimumSize(150, 120);
    dialog.setMaximumSize(500, 400);
    dialog.resize(300, 200);
    dialog.open();
    QSignalSpy opened(&dialog, &Dialog::opened);
    QVERIFY(opened.wait());

    QSignalSpy closed(&dialog, &Dialog::closed);
    dialog.done(0);
    QVERIFY(dialog.isVisible());
    // The dialog lifts its minimum size for the length of the fade. Whatever ends a fade has to
    // put the limits back, which is why they are checked again below.
    QCOMPARE(dialog.minimumSize(), QSize(0, 0));
    // No event loop runs between this call and the checks, so the rest of the closing must happen
    // inside the setter.
    dialog.setAnimationEnabled(false);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(dialog.minimumSize(), QSize(150, 120));
    QCOMPARE(dialog.maximumSize(), QSize(500, 400));
    QCOMPARE(dialog.size(), QSize(300, 200));
}

// Closing from the first signal of open stops the opening before the dialog is shown. The closing
// signals and finished:1 still arrive, but neither aboutToShow nor isOpenChanged does, since the
// dialog never became open.
void DialogTest::doneFromOpeningCancelsOpen()
{
    auto window = shownWindow(QSize(800, 600));
    Dialog dialog(window.get());
    QStringList log;
    recordDialog(&dialog, &log);
    // Connected after recordDialog, so "opening" is logged before the entries that this nested
    // done adds.
    connect(&dialog, &Dialog::opening, this, [&] { dialog.done(1); });
    int shows = 0;
    connect(&dialog, &Dialog::aboutToShow, this, [&] { ++shows; });

    dialog.open();
    QCOMPARE(log, QStringList({ "opening", "closing", "aboutToHide", "finished:1", "closed" }));
    QCOMPARE(shows, 0);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.isOpen());
    QCOMPARE(dialog.result(), 1);
}

// Opening again while the dialog fades out must continue from the current progress and not start
// over from 0. The interrupted close then never finishes: the log goes from "notOpen" straight to
// "opening", with no finished or closed in between.
void DialogTest::reopenDuringClosingFadeTurnsFadeAround()
{
    auto window = shownWindow(QSize(800, 600));
    Dialog dialog(window.get());
    dialog.setMinimumSize(150, 120);
    dialog.resize(300, 200);
    QStringList log;
    recordDialog(&dialog, &log);
    dialog.open();
    QTRY_VERIFY(log.contains("opened"));

    log.clear();
    dialog.done(3);
    // Waits until the fade has visibly started; the check that the value is still above 0 makes
    // sure that it has not run out, which would turn this into an ordinary reopening.
    QTRY_VERIFY(dialog.animationProgress() < 0.95);
    const double turnedAt = dialog.animationProgress();
    QVERIFY(turnedAt > 0.0);
    dialog.open();
    // The size limits lifted for the closing fade have to be back as soon as open returns, not
    // only when the new fade ends.
    QCOMPARE(dialog.minimumSize(), QSize(150, 120));
    QVERIFY(dialog.isOpen());
    QVERIFY2(dialog.animationProgress() >= turnedAt,
        qPrintable(QStringLiteral("%1 < %2").arg(dialog.animationProgress()).arg(turnedAt)));

    QTRY_COMPARE(log.constLast(), QStringLiteral("opened"));
    QCOMPARE(log,
        QStringList({ "closing", "aboutToHide", "notOpen", "opening", "aboutToShow", "open", "opened" }));
    QCOMPARE(dialog.animationProgress(), 1.0);
    // Gives a leftover end of the old closing fade time to fire. It would hide the dialog or
    // lengthen the log beyond its seven entries.
    QTest::qWait(300);
    QVERIFY(dialog.isVisible());
    QCOMPARE(log.size(), 7);
    QCOMPARE(dialog.minimumSize(), QSize(150, 120));
    QCOMPARE(dialog.size(), QSize(300, 200));
}

// A dialog shown with plain show has no fade left to run, so open reports opened directly,
// although animation is on. A second open on the open dialog must stay silent, also after a wait
// for late signals.
void DialogTest::openOnShownDialogReportsOpenedOnce()
{
    auto window = shownWindow(QSize(800, 600));
    Dialog dialog(window.get());
    dialog.show();
    QSignalSpy opened(&dialog, &Dialog::opened);
    dialog.open();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(dialog.animationProgress(), 1.0);
    dialog.open();
    QTest::qWait(300);
    QCOMPARE(opened.count(), 1);
}

// Builds 16 rows, eight signals with and without animation. The names are matched by the chain of
// comparisons in the test, whose last branch takes whatever is left as closed, so a new name needs
// a branch there too.
void DialogTest::deleteFromSignalIsSafe_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<bool>("animated");
    for (const bool animated : { false, true }) {
        const char *suffix = animated ? " animated" : "";
        for (const char *signal : { "opening", "aboutToShow", "isOpenChanged", "opened", "closing",
                 "aboutToHide", "finished", "closed" }) {
            QTest::addRow("%s%s", signal, suffix) << QByteArray(signal) << animated;
        }
    }
}

// Deletes the dialog from a handler of the signal named by the row. After emitting a signal the
// dialog may no longer exist, so open, done and the end of a fade must not touch its members
// without checking.
void DialogTest::deleteFromSignalIsSafe()
{
    QFETCH(QByteArray, signal);
    QFETCH(bool, animated);
    auto window = shownWindow(QSize(800, 600));
    // Becomes null when the dialog is deleted. Every later step tests it, because the row decides
    // whether the dialog dies in open, during a fade or in done.
    QPointer<Dialog> dialog = new Dialog(window.get());
    dialog->setAnimationEnabled(animated);
    dialog->setSmokeEnabled(true);
    // The dialog is deleted right inside the emission.
    const auto killNow = [&] { delete dialog.data(); };
    if (signal == "opening")
        connect(dialog.data(), &Dialog::opening, this, killNow);
    else if (signal == "aboutToShow")
        connect(dialog.data(), &Dialog::aboutToShow, this, killNow);
    else if (signal == "isOpenChanged")
        connect(dialog.data(), &Dialog::isOpenChanged, this, killNow);
    else if (signal == "opened")
        connect(dialog.data(), &Dialog::opened, this, killNow);
    else if (signal == "closing")
        connect(dialog.data(), &Dialog::closing, this, killNow);
    else if (signal == "aboutToHide")
        connect(dialog.data(), &Dialog::aboutToHide, this, killNow);
    else if (signal == "finished")
        connect(dialog.data(), &QDialog::finished, this, killNow);
    else
        connect(dialog.data(), &Dialog::closed, this, killNow);

    dialog->open();
    // Rows for the early signals have lost the dialog by now. In the animated opened row it dies
    // during this wait, which is why the condition accepts a null pointer too.
    if (dialog)
        QTRY_VERIFY(!dialog || dialog->animationProgress() == 1.0);
    if (dialog)
        dialog->done(0);
    // With animation, finished and closed are sent only after the fade, so the deletion may still
    // be ahead. The scrim is a child of the window and not of the dialog, hence the check that it
    // goes as well.
    QTRY_VERIFY(!dialog);
    QVERIFY(!smokeScrimIn(window.get()));
}

void DialogTest::themeSourceOverrideIsCopied()
{
    auto window = shownWindow(QSize(800, 600));
    window->setProperty(velora::kThemeOverrideProperty, QStringLiteral("HighContrast"));
    auto *sourceParent = new QWidget(window.get());
    // The override sits on the parent of the source, so it is found only by searching up the
    // chain, and it differs from the window's value to show which of the two was copied.
    sourceParent->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    auto *source = new QWidget(sourceParent);

    Dialog dialog(window.get());
    dialog.setAnimationEnabled(false);
    QStringList log;
    auto *child = new ThemeLoggingWidget(QStringLiteral("child"), &log, &dialog);
    new ThemeLoggingWidget(QStringLiteral("grandchild"), &log, child);

    // Opening copies the owner window's override.
    dialog.open();
    QCOMPARE(dialog.property(velora::kThemeOverrideProperty).toString(), QStringLiteral("HighContrast"));
    // Only the first two entries are compared, which leaves room for more notifications while
    // opening. The later changes must tell each widget exactly once, parent before child.
    QCOMPARE(log.mid(0, 2), QStringList({ "child", "grandchild" }));

    log.clear();
    dialog.setThemeSource(source);
    QCOMPARE(dialog.property(velora::kThemeOverrideProperty).toString(), QStringLiteral("Dark"));
    QCOMPARE(dialog.effectiveTheme(), VeloraElement::Theme::Dark);
    QCOMPARE(log, QStringList({ "child", "grandchild" }));

    // A source without an override anywhere up its chain clears the copy.
    log.clear();
    QWidget loose;
    dialog.setThemeSource(&loose);
    QVERIFY(!dialog.property(velora::kThemeOverrideProperty).isValid());
    QCOMPARE(log, QStringList({ "child", "grandchild" }));
}

void DialogTest::defaultThemeIsTheOwnersPlace_data()
{
    QTest::addColumn<bool>("content");
    QTest::newRow("dialog") << false;
    QTest::newRow("content dialog") << true;
}

// Moved into its window, the dialog still belongs where it was made: inside a dark panel of a light
// window it is dark, as the other popups made there are.
void DialogTest::defaultThemeIsTheOwnersPlace()
{
    // The owner sits in a dark panel of a light window, so the dialog's parent and its theme
    // source disagree: the parent must be the window while the theme must come from the panel.
    QFETCH(bool, content);
    auto window = shownWindow(QSize(800, 600));
    window->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Light"));
    auto *panel = new QWidget(window.get());
    panel->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    auto *owner = new QPushButton(QStringLiteral("Delete"), panel);
    panel->show();

    QPointer<Dialog> dialog = content ? new velora::dialogs_flyouts::ContentDialog(owner) : new Dialog(owner);
    dialog->setAnimationEnabled(false);
    dialog->resize(300, 200);
    dialog->open();
    QCOMPARE(dialog->parentWidget(), window.get());
    QCOMPARE(dialog->effectiveTheme(), VeloraElement::Theme::Dark);
    // The card begins 16 inside the dialog, so (150, 40) lies on the card's background, 24 below
    // its top edge.
    const QImage image = dialog->grab().toImage();
    QCOMPARE(QColor(image.pixel(150, 40)), dialog->themeColorsRef().bgLayer);
    QVERIFY(dialog->effectiveThemeUsesDarkAppearance());

    // It follows its place while open, though it stands elsewhere in the widget tree.
    panel->setProperty(velora::kThemeOverrideProperty, QStringLiteral("HighContrast"));
    QCOMPARE(dialog->effectiveTheme(), VeloraElement::Theme::HighContrast);
    // An invalid QVariant removes the panel's override, and the search goes on to the next one up,
    // the window's Light.
    panel->setProperty(velora::kThemeOverrideProperty, QVariant());
    QCOMPARE(dialog->effectiveTheme(), VeloraElement::Theme::Light);

    // Once its owner is gone the dialog takes its window's theme.
    dialog->done(0);
    delete panel;
    QVERIFY(dialog);
    dialog->open();
    QCOMPARE(dialog->effectiveTheme(), VeloraElement::Theme::Light);
    delete dialog.data();
}

void DialogTest::ownerDestroyedWhileOpenRejectsAtOnce_data()
{
    QTest::addColumn<bool>("content");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<bool>("closing");
    QTest::addColumn<bool>("modalLoop");
    QTest::addColumn<int>("result");
    // An int copy of the enumerator, because the value streamed into a row must have the column's
    // type.
    const int rejected = QDialog::Rejected;
    QTest::newRow("open") << false << false << false << false << rejected;
    QTest::newRow("fading in") << false << true << false << false << rejected;
    QTest::newRow("content dialog fading in") << true << true << false << false << rejected;
    // done(2) has already set the result when the owner goes, so the dialog finishes early but
    // with 2, not as rejected.
    QTest::newRow("closing fade keeps its result") << true << true << true << false << 2;
    QTest::newRow("exec returns") << true << true << false << true << rejected;
}

// A window dialog goes with its parent. This one lives in its window, so when the widget it was made
// for is destroyed an open dialog finishes once, rejected, without a fade and without its scrim.
void DialogTest::ownerDestroyedWhileOpenRejectsAtOnce()
{
    QFETCH(bool, content);
    QFETCH(bool, animated);
    QFETCH(bool, closing);
    QFETCH(bool, modalLoop);
    QFETCH(int, result);
    velora::MotionPolicy::instance().setMode(
        animated ? velora::MotionPolicy::Full : velora::MotionPolicy::Disabled);
    auto window = shownWindow(QSize(800, 600));
    auto *behind = new QPushButton(QStringLiteral("Behind"), window.get());
    // Covers the window's centre, (400, 300), which the centred 300 x 200 dialog also covers.
    // Later childAt finds this button only if neither the dialog nor its scrim is in the way.
    behind->setGeometry(350, 280, 100, 40);
    behind->show();
    QPointer<QWidget> panel = new QWidget(window.get());
    panel->setGeometry(0, 0, 200, 600);
    auto *owner = new QPushButton(QStringLiteral("Delete"), panel);
    panel->show();

    QPointer<Dialog> dialog = content ? new velora::dialogs_flyouts::ContentDialog(owner) : new Dialog(owner);
    dialog->setSmokeEnabled(true);
    dialog->setAnimationEnabled(animated);
    dialog->resize(300, 200);
    QStringList log;
    recordDialog(dialog, &log);

    if (modalLoop) {
        // Fires once exec has started its event loop, so the owner is destroyed while exec is
        // waiting; exec must then return by itself.
        QTimer::singleShot(0, panel, [&panel] { delete panel.data(); });
        QCOMPARE(dialog->exec(), QDialog::Rejected);
    } else {
        dialog->open();
        QVERIFY(dialog->isVisible());
        if (closing)
            dialog->done(2);
        delete panel.data();
    }

    QVERIFY(dialog);
    // The filtered list must hold exactly one entry, which checks the count and the result
    // together.
    QCOMPARE(
        log.filter(QStringLiteral("finished")), QStringList { QStringLiteral("finished:%1").arg(result) });
    QVERIFY(!dialog->isOpen());
    QVERIFY(!dialog->isVisible());
    // The scrim object may still exist after the owner is gone, as long as it is hidden.
    QVERIFY(!smokeScrimIn(window.get()) || !smokeScrimIn(window.get())->isVisible());
    QCOMPARE(window->childAt(400, 300), behind);
    QCOMPARE(log.last(), QStringLiteral("closed"));
    // Nothing finishes it a second time.
    QCoreApplication::processEvents();
    QCOMPARE(log.filter(QStringLiteral("finished")).size(), 1);
    delete dialog.data();
}

void DialogTest::paintsCardAndShadow()
{
    auto window = shownWindow(QSize(800, 600));
    Dialog dialog(window.get());
    dialog.setAnimationEnabled(false);
    dialog.resize(300, 200);
    dialog.open();
    // Converted so that the alpha of a pixel can be read. In the 200 high dialog the card runs
    // from 16 to 184; the shadow is sampled at 192 and at 8, both 8 away from the card, and the
    // corner must be fully transparent.
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(QColor(image.pixel(150, 100)), dialog.themeColorsRef().bgLayer);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // The shadow reaches further below the card than above it.
    QVERIFY(qAlpha(image.pixel(150, 200 - 16 + 8)) > qAlpha(image.pixel(150, 16 - 8)));
}

void DialogTest::dialogMadeBeforeItsWindowShowsStaysClosed_data()
{
    QTest::addColumn<bool>("content");
    QTest::newRow("dialog") << false;
    QTest::newRow("content dialog") << true;
}

// Qt shows the children of a window along with it unless they were hidden explicitly, so a dialog
// made earlier has to keep itself and its scrim out of that. The button at the centre, (300, 200),
// shows that nothing invisible to the other checks lies on top.
void DialogTest::dialogMadeBeforeItsWindowShowsStaysClosed()
{
    QFETCH(bool, content);
    QWidget window;
    window.resize(600, 400);
    auto *button = new QPushButton(QStringLiteral("Behind"), &window);
    button->setGeometry(250, 180, 100, 40);
    QPointer<Dialog> dialog = content ? new velora::dialogs_flyouts::ContentDialog(&window) : new Dialog(&window);
    dialog->setSmokeEnabled(true);
    // A plain child would be shown with its window; a closed dialog and its scrim must not be.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->isOpen());
    QCOMPARE(window.childAt(300, 200), button);
    QVERIFY(!window.findChild<QWidget *>(QStringLiteral("DialogSmokeScrim")) ||
        !window.findChild<QWidget *>(QStringLiteral("DialogSmokeScrim"))->isVisible());

    // Staying closed must not become permanent: an explicit open still shows the dialog.
    dialog->setAnimationEnabled(false);
    dialog->open();
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isOpen());
}

ZUZEZUZA_TEST(DialogTest);
#include "tst_dialog.moc"
