/*
 * Exercises the popup from closed to open and back: signal order, fades, light dismiss, focus,
 * theme, scrim and painting. open() and close() emit their first three signals within the call;
 * opened and closed follow when the fade ends, which is at once if the popup's animation or global
 * motion is off. Tests therefore either switch animation off and check straight after the call, or
 * wait with the QTRY macros. The motion mode and the theme are global state shared by the tests,
 * so cleanup() puts both back.
 */
#include "TestRunner.h"

#include "PopupTestSupport.h"

#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/ThemeRegistry.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/OverlayScrim.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <limits>
#include <memory>

using velora::VeloraElement;
using velora::dialogs_flyouts::Popup;
using velora::overlay::OverlayScrim;
using zuzezuza::test::recordLifecycle;
using zuzezuza::test::shownWindow;
using zuzezuza::test::TestPopup;
using zuzezuza::test::ThemeLoggingWidget;

namespace {

// Builds its ink from its theme when made and when notified, as the library's controls build palettes.
class InkWidget : public QWidget, public VeloraElement
{
public:
    explicit InkWidget(QWidget *parent)
        : QWidget(parent)
        , ink(themeColorsRef().textPrimary)
    { }

    void onThemeUpdated() override { ink = themeColorsRef().textPrimary; }

    QColor ink;
};

// Asks the registry directly, so the expected colour does not depend on how a widget finds its
// theme.
QColor textPrimaryOf(VeloraElement::Theme theme)
{
    return velora::ThemeRegistry::instance().colors(theme).textPrimary;
}

// Reads colours of a theme the way the popup does, through an element carrying the override.
QColor layerColorOf(const char *theme)
{
    QWidget holder;
    holder.setProperty(velora::kThemeOverrideProperty, QString::fromLatin1(theme));
    // The probe is declared after its parent, so it is destroyed first and the holder never tries
    // to delete a stack object.
    ThemeLoggingWidget probe(QStringLiteral("probe"), nullptr, &holder);
    return probe.themeColorsRef().bgLayer;
}

// Points in one open and close cycle, in the order the signals fire. OpenChanged and ClosedChanged
// are the two directions of the single signal isOpenChanged.
enum class Trigger {
    Opening,
    AboutToShow,
    OpenChanged,
    Opened,
    Closing,
    AboutToHide,
    ClosedChanged,
    Closed,
};

// Runs action from the signal named by trigger.
void connectTrigger(Popup *popup, Trigger trigger, const std::function<void()> &action)
{
    // The popup is both sender and context object: a connection ends with the popup, and
    // popup.disconnect(&popup) can drop it again while leaving the signal spies connected.
    switch (trigger) {
    case Trigger::Opening:
        QObject::connect(popup, &Popup::opening, popup, action);
        break;
    case Trigger::AboutToShow:
        QObject::connect(popup, &Popup::aboutToShow, popup, action);
        break;
    case Trigger::OpenChanged:
        QObject::connect(popup, &Popup::isOpenChanged, popup, [action](bool open) {
            if (open)
                action();
        });
        break;
    case Trigger::Opened:
        QObject::connect(popup, &Popup::opened, popup, action);
        break;
    case Trigger::Closing:
        QObject::connect(popup, &Popup::closing, popup, action);
        break;
    case Trigger::AboutToHide:
        QObject::connect(popup, &Popup::aboutToHide, popup, action);
        break;
    case Trigger::ClosedChanged:
        QObject::connect(popup, &Popup::isOpenChanged, popup, [action](bool open) {
            if (!open)
                action();
        });
        break;
    case Trigger::Closed:
        QObject::connect(popup, &Popup::closed, popup, action);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Trigger)

class PopupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void defaults();
    void lifecycleWithoutAnimation();
    void lifecycleWithFade();
    void fadesThroughTheOpacityEffect_data();
    void fadesThroughTheOpacityEffect();
    void openPopupPaintsAsThroughTheEffect();
    void exitAnimationOff();
    void turningAnimationOffFinishesTheFade();
    void reopenDuringExitFade();
    void closeFromOpeningSignals_data();
    void closeFromOpeningSignals();
    void reopenFromClosingSignals_data();
    void reopenFromClosingSignals();
    void deleteFromSignals_data();
    void deleteFromSignals();
    void pendingCloseReason();
    void attachesToOwnerWindow();
    void focusRestore_data();
    void focusRestore();
    void themeOverrideCopied();
    void descendantsRefreshedParentsFirst();
    void contentFollowsMovesAfterTheCopiedOverride();
    void surfaceColorFollowsTheme();
    void scrimFollowsModalAndDim();
    void progressIsStoredUnclamped();
    void infiniteProgressIsToldApart();
    void paintsShadowAndCard_data();
    void paintsShadowAndCard();
    void cachedShadowMatchesDirectPainting_data();
    void cachedShadowMatchesDirectPainting();
    void hostDestroyedClosesWithTargetDestroyed_data();
    void hostDestroyedClosesWithTargetDestroyed();
};

void PopupTest::initTestCase()
{
    velora::initializeResources();
    // Signal spies store arguments as QVariant, so the reason type has to be known before the
    // first spy on closing is made.
    qRegisterMetaType<Popup::CloseReason>();
}

// Runs after each test function and data row, also after a failed one, so a test may change the
// global mode or theme without restoring it.
void PopupTest::cleanup()
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
    VeloraElement::setTheme(VeloraElement::Theme::Light);
    // Deferred scrim deletions and position syncs of the finished test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // processEvents() leaves deferred deletions alone, which is why they are sent explicitly
    // first.
    QCoreApplication::processEvents();
}

void PopupTest::defaults()
{
    TestPopup popup;
    QVERIFY(popup.isHidden());
    // The 16 px margins on each side leave a card of 320 by 160; paintsShadowAndCard() takes its
    // sample points from these numbers.
    QCOMPARE(popup.size(), QSize(352, 192));
    QCOMPARE(popup.contentsMargins(), QMargins(16, 16, 16, 16));
    QCOMPARE(popup.popupProgress(), 0.0);
    QVERIFY(!popup.isOpen());
    QCOMPARE(popup.closePolicy(), Popup::CloseOnPressOutside | Popup::CloseOnEscape);
    QVERIFY(!popup.isModal());
    QVERIFY(!popup.isDim());
    QVERIFY(popup.isAnimationEnabled());
    QVERIFY(popup.isExitAnimationEnabled());
    QVERIFY(!popup.lightDismissConsumesPress());
    QCOMPARE(popup.focusPolicy(), Qt::StrongFocus);
    QVERIFY(popup.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(popup.property(velora::overlay::kOverlaySurfaceProperty), QVariant(true));
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(popup.graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->opacity(), 0.0);
}

void PopupTest::lifecycleWithoutAnimation()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    QStringList log;
    recordLifecycle(&popup, &log);

    popup.setProperty("isOpen", true);
    QCOMPARE(log, (QStringList { "opening", "aboutToShow", "open", "opened" }));
    QVERIFY(popup.isVisible());
    QCOMPARE(popup.popupProgress(), 1.0);

    log.clear();
    popup.open();
    QVERIFY(log.isEmpty());

    popup.close();
    QCOMPARE(log, (QStringList { "closing:0", "aboutToHide", "notOpen", "closed" }));
    QVERIFY(popup.isHidden());
    QCOMPARE(popup.popupProgress(), 0.0);

    log.clear();
    // A closed popup ignores both ways of closing, so the reason given here leaves no trace
    // either.
    popup.close();
    popup.closeWithReason(Popup::CloseButton);
    QVERIFY(log.isEmpty());

    // Reusable after closing.
    popup.open();
    QVERIFY(popup.isOpen());
    popup.closeWithReason(Popup::CloseButton);
    // The log holds the reopening too. Counting back from closed passes notOpen and aboutToHide,
    // so with eight entries index 7 - 3 = 4 is the closing entry, where 2 is CloseButton.
    QCOMPARE(log.at(log.indexOf("closed") - 3), QStringLiteral("closing:2"));
}

// isOpen turns at the start of a fade, while opened and closed mark its end. In between, an
// opening popup is visible with a progress below 1, and a closing one is visible though no longer
// open.
void PopupTest::lifecycleWithFade()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    QStringList log;
    recordLifecycle(&popup, &log);

    popup.open();
    QCOMPARE(log, (QStringList { "opening", "aboutToShow", "open" }));
    QVERIFY(popup.isVisible());
    QVERIFY(popup.popupProgress() < 1.0);
    QTRY_COMPARE(log.size(), 4);
    QCOMPARE(log.last(), QStringLiteral("opened"));
    QCOMPARE(popup.popupProgress(), 1.0);
    QCOMPARE(qobject_cast<QGraphicsOpacityEffect *>(popup.graphicsEffect())->opacity(), 1.0);

    log.clear();
    popup.close();
    QCOMPARE(log, (QStringList { "closing:0", "aboutToHide", "notOpen" }));
    QVERIFY(popup.isVisible());
    QTRY_COMPARE(log.size(), 4);
    QCOMPARE(log.last(), QStringLiteral("closed"));
    QVERIFY(popup.isHidden());
    QCOMPARE(popup.popupProgress(), 0.0);
}

void PopupTest::fadesThroughTheOpacityEffect_data()
{
    QTest::addColumn<bool>("motion");
    QTest::newRow("motion on") << true;
    QTest::newRow("motion off") << false;
}

// The effect rests while the popup is fully opaque; every step of a fade must still be drawn through it.
void PopupTest::fadesThroughTheOpacityEffect()
{
    QFETCH(bool, motion);
    velora::MotionPolicy::instance().setMode(
        motion ? velora::MotionPolicy::Full : velora::MotionPolicy::Disabled);
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(popup.graphicsEffect());
    QVERIFY(effect);
    QList<double> partial;
    connect(&popup, &Popup::popupProgressChanged, this, [&](double progress) {
        // The end values are left out, since the effect rests at 1. A failed check returns from
        // this lambda alone, but still marks the test as failed.
        if (progress > 0.0 && progress < 1.0) {
            partial.append(progress);
            QVERIFY(effect->isEnabled());
            QCOMPARE(effect->opacity(), progress);
        }
    });
    QSignalSpy opened(&popup, &Popup::opened);
    QSignalSpy closed(&popup, &Popup::closed);

    // The second round proves that the effect wakes up again after it has rested.
    for (int round = 0; round < 2; ++round) {
        partial.clear();
        popup.open();
        QTRY_COMPARE(opened.count(), round + 1);
        QCOMPARE(partial.isEmpty(), !motion);
        QVERIFY(!effect->isEnabled());

        partial.clear();
        popup.close();
        QTRY_COMPARE(closed.count(), round + 1);
        QCOMPARE(partial.isEmpty(), !motion);
        // Once closed, the effect stays enabled at opacity 0, ready for the first step of the next
        // fade.
        QVERIFY(effect->isEnabled());
        QCOMPARE(effect->opacity(), 0.0);
    }
}

// An open popup rests with its effect switched off. The window is grabbed in that state and again
// with the effect forced on at opacity 1; the images have to be identical, or the popup would
// visibly change when a fade ends.
void PopupTest::openPopupPaintsAsThroughTheEffect()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    popup.open();
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(popup.graphicsEffect());
    QVERIFY(effect && !effect->isEnabled());
    const QImage resting = window->grab().toImage();
    effect->setEnabled(true);
    QCOMPARE(effect->opacity(), 1.0);
    QCOMPARE(window->grab().toImage(), resting);
}

// Turning off the exit fade leaves the opening one alone: opened is still missing right after
// open(), while closed arrives inside close().
void PopupTest::exitAnimationOff()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setExitAnimationEnabled(false);
    QSignalSpy opened(&popup, &Popup::opened);
    QSignalSpy closed(&popup, &Popup::closed);

    popup.open();
    QCOMPARE(opened.count(), 0);
    QTRY_COMPARE(opened.count(), 1);
    popup.close();
    QCOMPARE(closed.count(), 1);
    QVERIFY(popup.isHidden());

    // Switching the exit fade off while it runs ends it at once.
    popup.setExitAnimationEnabled(true);
    popup.open();
    QTRY_COMPARE(opened.count(), 2);
    popup.close();
    QVERIFY(popup.isVisible());
    popup.setExitAnimationEnabled(false);
    QCOMPARE(closed.count(), 2);
    QVERIFY(popup.isHidden());
}

void PopupTest::turningAnimationOffFinishesTheFade()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    QSignalSpy opened(&popup, &Popup::opened);
    popup.open();
    // The missing signal shows that the fade is under way; setAnimationEnabled(false) then has to
    // jump to the end and emit opened before it returns.
    QCOMPARE(opened.count(), 0);
    popup.setAnimationEnabled(false);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(popup.popupProgress(), 1.0);

    // Motion switched off globally: the popup opens and closes within the calls.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    // The popup's own animation is on again, so only the global mode can make the next calls
    // finish at once.
    popup.setAnimationEnabled(true);
    QSignalSpy closed(&popup, &Popup::closed);
    popup.close();
    QCOMPARE(closed.count(), 1);
    popup.open();
    QCOMPARE(opened.count(), 2);
}

// An open() that cuts into an exit fade has to send the full opening sequence and cancel the
// pending close, so that no closed arrives later.
void PopupTest::reopenDuringExitFade()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    QStringList log;
    recordLifecycle(&popup, &log);
    popup.open();
    QTRY_VERIFY(log.contains("opened"));

    popup.close();
    QTRY_VERIFY(popup.popupProgress() < 0.9);
    const double interrupted = popup.popupProgress();
    QVERIFY(interrupted > 0.0);

    log.clear();
    popup.open();
    QCOMPARE(log, (QStringList { "opening", "aboutToShow", "open" }));
    QVERIFY(popup.isOpen());
    QVERIFY(popup.isVisible());
    QTRY_VERIFY(log.contains("opened"));
    QCOMPARE(popup.popupProgress(), 1.0);
    QVERIFY(!log.contains("closed"));
}

void PopupTest::closeFromOpeningSignals_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<bool>("duringExitFade");

    for (const bool animated : { false, true }) {
        const char *suffix = animated ? "animated" : "immediate";
        QTest::addRow("opening, %s", suffix) << Trigger::Opening << animated << false;
        QTest::addRow("aboutToShow, %s", suffix) << Trigger::AboutToShow << animated << false;
        QTest::addRow("isOpenChanged(true), %s", suffix) << Trigger::OpenChanged << animated << false;
    }
    QTest::addRow("opening during the exit fade") << Trigger::Opening << true << true;
}

// When a handler closes the popup while open() is still emitting, the close wins: the popup ends
// hidden, with closed sent once and no further opened.
void PopupTest::closeFromOpeningSignals()
{
    QFETCH(Trigger, trigger);
    QFETCH(bool, animated);
    QFETCH(bool, duringExitFade);

    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(animated);
    QSignalSpy opened(&popup, &Popup::opened);
    QSignalSpy closed(&popup, &Popup::closed);
    if (duringExitFade) {
        popup.open();
        QTRY_COMPARE(opened.count(), 1);
        popup.close();
        QVERIFY(popup.isVisible());
    }
    const int openedBefore = opened.count();

    // Connected after the preparation, or the first open() would be aborted too.
    connectTrigger(&popup, trigger, [&popup] { popup.close(); });
    popup.open();

    QVERIFY(!popup.isOpen());
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(popup.isHidden());
    QCOMPARE(opened.count(), openedBefore);

    // The aborted open left nothing behind: the popup opens normally again.
    popup.disconnect(&popup);
    popup.setAnimationEnabled(false);
    popup.open();
    QVERIFY(popup.isOpen());
    QVERIFY(popup.isVisible());
}

void PopupTest::reopenFromClosingSignals_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<bool>("animated");

    for (const bool animated : { false, true }) {
        const char *suffix = animated ? "animated" : "immediate";
        QTest::addRow("closing, %s", suffix) << Trigger::Closing << animated;
        QTest::addRow("aboutToHide, %s", suffix) << Trigger::AboutToHide << animated;
        QTest::addRow("isOpenChanged(false), %s", suffix) << Trigger::ClosedChanged << animated;
    }
}

// The mirror case: when a handler reopens the popup while close() is still emitting, the reopening
// wins, and the popup stays open and visible without sending closed for the interrupted close.
void PopupTest::reopenFromClosingSignals()
{
    QFETCH(Trigger, trigger);
    QFETCH(bool, animated);

    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(animated);
    QSignalSpy opened(&popup, &Popup::opened);
    QSignalSpy closed(&popup, &Popup::closed);
    popup.open();
    QTRY_COMPARE(opened.count(), 1);

    // Limits the handler to the first close; otherwise the Escape at the end would reopen the
    // popup again.
    bool reopened = false;
    connectTrigger(&popup, trigger, [&] {
        if (reopened)
            return;
        reopened = true;
        popup.open();
    });
    popup.close();

    QVERIFY(reopened);
    QVERIFY(popup.isOpen());
    QVERIFY(popup.isVisible());
    QTRY_COMPARE(popup.popupProgress(), 1.0);
    // Gives queued events one more turn, so that a late closed would show up in the count.
    QTest::qWait(0);
    QCOMPARE(closed.count(), 0);

    // The re-opened popup still has its light-dismiss filter.
    QSignalSpy closing(&popup, &Popup::closing);
    // The key goes to the window, not to the popup, so the popup has to intercept it.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QCOMPARE(closing.count(), 1);
    QCOMPARE(closing.first().first().value<Popup::CloseReason>(), Popup::Escape);
    QTRY_COMPARE(closed.count(), 1);
}

void PopupTest::deleteFromSignals_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<bool>("motionOff");

    const std::pair<const char *, Trigger> triggers[] = {
        { "opening", Trigger::Opening },
        { "aboutToShow", Trigger::AboutToShow },
        { "isOpenChanged(true)", Trigger::OpenChanged },
        { "opened", Trigger::Opened },
        { "closing", Trigger::Closing },
        { "aboutToHide", Trigger::AboutToHide },
        { "isOpenChanged(false)", Trigger::ClosedChanged },
        { "closed", Trigger::Closed },
    };
    // With motion off, an animated popup's fades end inside the calls that start them.
    const std::tuple<const char *, bool, bool> modes[] = {
        { "immediate", false, false },
        { "animated", true, false },
        { "motion off", true, true },
    };
    for (const auto &[mode, animated, motionOff] : modes) {
        for (const auto &[name, trigger] : triggers)
            QTest::addRow("%s, %s", name, mode) << trigger << animated << motionOff;
    }
}

// The popup is deleted from inside its own signal, so open(), close() and the fade must touch no
// member once an emission returns and the popup is gone. A modal popup also brings a scrim, which
// has to be cleaned up as well.
void PopupTest::deleteFromSignals()
{
    QFETCH(Trigger, trigger);
    QFETCH(bool, animated);
    QFETCH(bool, motionOff);

    if (motionOff)
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    auto window = shownWindow(QSize(800, 600));
    QPointer<TestPopup> popup = new TestPopup(window.get());
    popup->setAnimationEnabled(animated);
    popup->setModal(true);
    connectTrigger(popup, trigger, [&popup] { delete popup.data(); });

    popup->open();
    // Triggers of the opening half have deleted the popup by now or do so during this wait. For
    // those of the closing half it has to be fully open before close() starts.
    QTRY_VERIFY(!popup || popup->popupProgress() == 1.0);
    if (popup)
        popup->close();
    QTRY_VERIFY(!popup);
    // Whatever the popup had queued or left behind must not fire on freed memory.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(0);
    // Escape and a press outside are what a leftover light-dismiss filter would react to.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 5));
}

// A reason set beforehand replaces the one the close would otherwise report, for close() as well
// as for a light dismiss, and lasts for one close at most.
void PopupTest::pendingCloseReason()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    QSignalSpy closing(&popup, &Popup::closing);

    popup.open();
    popup.setPendingCloseReason(Popup::ActionButton);
    popup.close();
    QCOMPARE(closing.last().first().value<Popup::CloseReason>(), Popup::ActionButton);

    // Marked before a light dismiss, the reason survives it; open() forgets it.
    popup.setPendingCloseReason(Popup::CloseButton);
    popup.open();
    popup.close();
    QCOMPARE(closing.last().first().value<Popup::CloseReason>(), Popup::Programmatic);

    popup.open();
    popup.setPendingCloseReason(Popup::ActionButton);
    // The popup sits centred at (224, 204) in this window, so (5, 5) is outside it. Without the
    // mark this press would report LightDismiss, as the last part shows.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!popup.isOpen());
    QCOMPARE(closing.last().first().value<Popup::CloseReason>(), Popup::ActionButton);

    // Once the close completed, the next close starts from Programmatic again.
    popup.open();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(closing.last().first().value<Popup::CloseReason>(), Popup::LightDismiss);
}

// The owner is nested two levels down, yet open() moves the popup into the top-level window and
// places it relative to that, not to the owner or the panel.
void PopupTest::attachesToOwnerWindow()
{
    auto window = shownWindow(QSize(800, 600));
    auto *panel = new QWidget(window.get());
    panel->setGeometry(100, 100, 300, 200);
    auto *owner = new QWidget(panel);
    TestPopup popup(owner);
    popup.setAnimationEnabled(false);
    QCOMPARE(popup.originalParentTopLevel(), window.get());

    popup.open();
    QCOMPARE(popup.parentWidget(), window.get());
    QVERIFY(!popup.isWindow());
    // Centred in the window: (800 - 352) / 2 = 224 and (600 - 192) / 2 = 204.
    QCOMPARE(popup.pos(), QPoint(224, 204));
    QCOMPARE(window->children().last(), &popup);

    // The owner died: the popup falls back to the window it lives in.
    delete owner;
    QCOMPARE(popup.originalParentTopLevel(), window.get());
}

// afterOpening is a command that focusRestore() matches word for word; an empty one does nothing.
// An empty expectedFocus means that the focus must not return to "before", wherever else it goes.
void PopupTest::focusRestore_data()
{
    QTest::addColumn<QString>("afterOpening");
    QTest::addColumn<bool>("focusOnOpen");
    QTest::addColumn<QString>("expectedFocus");

    QTest::newRow("focus inside the popup") << QString() << true << QStringLiteral("before");
    QTest::newRow("focus moved elsewhere")
        << QStringLiteral("focus other") << true << QStringLiteral("other");
    QTest::newRow("target disabled") << QStringLiteral("disable target") << true << QString();
    QTest::newRow("target hidden") << QStringLiteral("hide target") << true << QString();
    QTest::newRow("target takes no focus") << QStringLiteral("nofocus target") << true << QString();
    QTest::newRow("focus on open off") << QString() << false << QStringLiteral("before");
}

// close() hands the focus back to the widget that had it on open, but on two conditions: the focus
// is still inside the popup, and that widget can take it. Focus that has moved to "other" stays
// there, and a target that is disabled, hidden or set to NoFocus is passed over.
void PopupTest::focusRestore()
{
    QFETCH(QString, afterOpening);
    QFETCH(bool, focusOnOpen);
    QFETCH(QString, expectedFocus);

    auto window = shownWindow(QSize(800, 600));
    auto *layout = new QVBoxLayout(window.get());
    auto *before = new QLineEdit(window.get());
    before->setObjectName(QStringLiteral("before"));
    auto *other = new QLineEdit(window.get());
    other->setObjectName(QStringLiteral("other"));
    layout->addWidget(before);
    layout->addWidget(other);
    before->show();
    other->show();
    window->activateWindow();
    // QApplication::focusWidget() reports nothing for an inactive window, so the checks have to
    // wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    before->setFocus();
    QCOMPARE(QApplication::focusWidget(), before);

    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    popup.setFocusOnOpenEnabled(focusOnOpen);
    auto *inner = new QLineEdit(&popup);
    inner->setGeometry(30, 30, 100, 24);
    popup.open();
    QCOMPARE(QApplication::focusWidget() == &popup, focusOnOpen);
    // The focus moves on to a child, so close() has to look for it in the whole popup, not just on
    // the popup itself.
    if (focusOnOpen)
        inner->setFocus();

    if (afterOpening == QLatin1String("focus other"))
        other->setFocus();
    else if (afterOpening == QLatin1String("disable target"))
        before->setEnabled(false);
    else if (afterOpening == QLatin1String("hide target"))
        before->hide();
    else if (afterOpening == QLatin1String("nofocus target"))
        before->setFocusPolicy(Qt::NoFocus);

    popup.close();
    QWidget *focus = QApplication::focusWidget();
    if (expectedFocus.isEmpty())
        QVERIFY(!focus || focus->objectName() != QLatin1String("before"));
    else
        QCOMPARE(focus ? focus->objectName() : QString(), expectedFocus);
}

// On open the popup becomes a child of the window, which has no override, so the owner's Dark
// would be lost unless it is copied to the popup. Content and scrim have to follow the copy.
void PopupTest::themeOverrideCopied()
{
    auto window = shownWindow(QSize(800, 600));
    auto *owner = new QWidget(window.get());
    owner->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    TestPopup popup(owner);
    popup.setAnimationEnabled(false);
    popup.setModal(true);
    QStringList log;
    new ThemeLoggingWidget(QStringLiteral("content"), &log, &popup);

    popup.open();
    QCOMPARE(popup.property(velora::kThemeOverrideProperty), QVariant(QStringLiteral("Dark")));
    QVERIFY(log.contains("content"));
    QCOMPARE(popup.property("veloraSurfaceColor").value<QColor>(), layerColorOf("Dark"));
    QCOMPARE(popup.effectiveTheme(), VeloraElement::Theme::Dark);
    OverlayScrim *scrim = popup.overlayCoordinator()->scrim();
    QVERIFY(scrim);
    QCOMPARE(scrim->property(velora::kThemeOverrideProperty), QVariant(QStringLiteral("Dark")));

    // Removed from the owner, it leaves the popup and its scrim at the next open.
    popup.close();
    // An invalid QVariant removes a dynamic property, so the copy has to be removed as well, not
    // left with its old value.
    owner->setProperty(velora::kThemeOverrideProperty, QVariant());
    popup.open();
    QVERIFY(!popup.property(velora::kThemeOverrideProperty).isValid());
    QVERIFY(!popup.overlayCoordinator()->scrim()->property(velora::kThemeOverrideProperty).isValid());
    QCOMPARE(popup.property("veloraSurfaceColor").value<QColor>(), layerColorOf("Light"));

    // A theme source comes before the owner.
    auto *source = new QWidget(window.get());
    source->setProperty(velora::kThemeOverrideProperty, QStringLiteral("HighContrast"));
    popup.setThemeSource(source);
    QCOMPARE(popup.property(velora::kThemeOverrideProperty), QVariant(QStringLiteral("HighContrast")));
}

// The refresh runs depth first, in child order: b follows its parent a, and c is reached through a
// plain widget that logs nothing. A walk level by level would give a, d, b, c.
void PopupTest::descendantsRefreshedParentsFirst()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    QStringList log;
    auto *a = new ThemeLoggingWidget(QStringLiteral("a"), &log, &popup);
    new ThemeLoggingWidget(QStringLiteral("b"), &log, a);
    auto *plain = new QWidget(&popup);
    new ThemeLoggingWidget(QStringLiteral("c"), &log, plain);
    new ThemeLoggingWidget(QStringLiteral("d"), &log, &popup);

    auto *source = new QWidget(window.get());
    source->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    log.clear();
    popup.setThemeSource(source);
    QCOMPARE(log, (QStringList { "a", "b", "c", "d" }));

    // The same source again, or a source that changes nothing, refreshes nothing.
    log.clear();
    popup.setThemeSource(source);
    auto *sameTheme = new QWidget(window.get());
    sameTheme->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    popup.setThemeSource(sameTheme);
    QVERIFY(log.isEmpty());
}

void PopupTest::contentFollowsMovesAfterTheCopiedOverride()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    // The content leaves the popup for the window during the test. Declared after both, it is
    // destroyed before either parent could delete it.
    auto content = std::make_unique<InkWidget>(&popup);
    auto *source = new QWidget(window.get());
    source->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    popup.setThemeSource(source);
    QCOMPARE(content->ink, textPrimaryOf(VeloraElement::Theme::Dark));

    // Taken out of the popup into the Light window, it draws in the Light theme again.
    content->setParent(window.get());
    // After construction ink changes through onThemeUpdated() alone, so the move itself has to
    // lead to a notification; the wait lets it arrive through the event loop.
    QTRY_COMPARE(content->ink, textPrimaryOf(VeloraElement::Theme::Light));
}

void PopupTest::surfaceColorFollowsTheme()
{
    TestPopup popup;
    QCOMPARE(popup.property("veloraSurfaceColor").value<QColor>(), layerColorOf("Light"));
    VeloraElement::setTheme(VeloraElement::Theme::Dark);
    QCOMPARE(popup.property("veloraSurfaceColor").value<QColor>(), layerColorOf("Dark"));
}

// The scrim exists only while the popup is open and is modal or dim. These checks switch both
// flags during one opening and follow the scrim from creation through reuse to deletion.
void PopupTest::scrimFollowsModalAndDim()
{
    auto window = shownWindow(QSize(800, 600));
    window->setProperty("veloraOverlaySurfaceRect", QRect(0, 40, 800, 560));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    popup.setModal(true);
    QVERIFY(!popup.overlayCoordinator()->scrim());

    popup.open();
    QPointer<OverlayScrim> scrim = popup.overlayCoordinator()->scrim();
    QVERIFY(scrim);
    QCOMPARE(scrim->objectName(), QStringLiteral("PopupScrim"));
    QCOMPARE(scrim->parentWidget(), window.get());
    QCOMPARE(scrim->geometry(), QRect(0, 40, 800, 560));
    QVERIFY(scrim->isVisible());
    QVERIFY(scrim->isModal());
    QVERIFY(!scrim->isDim());
    const QObjectList stack = window->children();
    // Children are stacked in list order, so the scrim lies directly under the popup and above all
    // the rest.
    QCOMPARE(stack.at(stack.size() - 2), scrim.data());
    QCOMPARE(stack.last(), &popup);

    popup.setDim(true);
    // Dim is set before modal is cleared, so one flag is on throughout and the same scrim has to
    // survive.
    popup.setModal(false);
    QCOMPARE(popup.overlayCoordinator()->scrim(), scrim.data());
    QVERIFY(scrim->isDim());
    QVERIFY(scrim->testAttribute(Qt::WA_TransparentForMouseEvents));

    popup.setDim(false);
    QVERIFY(!popup.overlayCoordinator()->scrim());
    // The coordinator lets go of the scrim and it is hidden at once, but the object itself is
    // deleted later from the event loop, hence the wait.
    QVERIFY(scrim->isHidden());
    QTRY_VERIFY(!scrim);

    popup.setModal(true);
    scrim = popup.overlayCoordinator()->scrim();
    QVERIFY(scrim && scrim->isVisible());
    popup.close();
    QVERIFY(!popup.overlayCoordinator()->scrim());
    QTRY_VERIFY(!scrim);
}

void PopupTest::progressIsStoredUnclamped()
{
    TestPopup popup;
    QSignalSpy changed(&popup, &Popup::popupProgressChanged);
    popup.setPopupProgress(1.5);
    QCOMPARE(popup.popupProgress(), 1.5);
    // The effect limits its opacity to 0 through 1, so the overshoot remains visible in
    // popupProgress() alone.
    QCOMPARE(qobject_cast<QGraphicsOpacityEffect *>(popup.graphicsEffect())->opacity(), 1.0);
    // This is a different double, as neighbours near 1.5 are about 2.2e-16 apart, but too close to
    // count as a change, so the signal count stays at 1.
    popup.setPopupProgress(1.5 + 1e-15);
    QCOMPARE(changed.count(), 1);
}

// Non-finite values, unlike 1.5, are not stored: plus infinity becomes 1, minus infinity and NaN
// become 0.
void PopupTest::infiniteProgressIsToldApart()
{
    TestPopup popup;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(popup.graphicsEffect());
    QSignalSpy changed(&popup, &Popup::popupProgressChanged);
    popup.setPopupProgress(std::numeric_limits<double>::infinity());
    QCOMPARE(popup.popupProgress(), 1.0);
    QCOMPARE(effect->opacity(), 1.0);
    popup.setPopupProgress(-std::numeric_limits<double>::infinity());
    QCOMPARE(popup.popupProgress(), 0.0);
    QCOMPARE(effect->opacity(), 0.0);
    // Back to 1 first, since NaN would otherwise turn 0 into 0 and prove nothing.
    popup.setPopupProgress(1.0);
    popup.setPopupProgress(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(popup.popupProgress(), 0.0);
    QCOMPARE(changed.count(), 4);
}

void PopupTest::paintsShadowAndCard_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("Light");
    QTest::newRow("dark") << QStringLiteral("Dark");
}

void PopupTest::paintsShadowAndCard()
{
    QFETCH(QString, theme);

    auto window = shownWindow(QSize(800, 600));
    window->setProperty(velora::kThemeOverrideProperty, theme);
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    popup.open();

    const QImage image = popup.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor card = image.pixelColor(176, 96);
    QCOMPARE(card, layerColorOf(theme.toLatin1().constData()));

    // The shadow is heavier below the card (each ring sits 2 px lower) and absent in the far corner.
    const int belowAlpha = image.pixelColor(176, 192 - 16 + 2).alpha();
    // The card covers rows 16 to 175. Row 178 is the third below it and row 14 the second above
    // it, so the lower sample has to be heavier although it lies farther out.
    const int aboveAlpha = image.pixelColor(176, 16 - 2).alpha();
    QVERIFY2(belowAlpha > aboveAlpha, qPrintable(QStringLiteral("%1 vs %2").arg(belowAlpha).arg(aboveAlpha)));
    QVERIFY(aboveAlpha > 0);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(351, 191).alpha(), 0);
}

void PopupTest::cachedShadowMatchesDirectPainting_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("light, 1x") << QStringLiteral("Light") << 1.0;
    QTest::newRow("dark, 2x") << QStringLiteral("Dark") << 2.0;
}

// Paints the popup once with the cached shadow and once with direct drawing, then compares pixel
// by pixel. A cached shadow made for another theme, size or pixel ratio would show up as a
// difference.
void PopupTest::cachedShadowMatchesDirectPainting()
{
    QFETCH(QString, theme);
    QFETCH(qreal, dpr);

    auto window = shownWindow(QSize(800, 600));
    window->setProperty(velora::kThemeOverrideProperty, theme);
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    popup.resize(301, 153);
    popup.open();

    // Sized in device pixels: at a ratio of 2 the popup's 301 by 153 becomes 602 by 306. The fill
    // is needed because a new QImage holds uninitialised pixels.
    const auto image = [&] {
        QImage result(popup.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        result.setDevicePixelRatio(dpr);
        result.fill(Qt::transparent);
        return result;
    };
    // A raster image takes the shared pixmap; a picture records the rings themselves.
    QImage cached = image();
    // Empty flags leave out the window background and the children, so just the popup's own
    // painting is compared.
    popup.render(&cached, QPoint(), QRegion(), QWidget::RenderFlags());
    QPicture picture;
    popup.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    QImage direct = image();
    {
        QPainter painter(&direct);
        painter.drawPicture(0, 0, picture);
    }

    int worst = 0;
    for (int y = 0; y < cached.height(); ++y) {
        for (int x = 0; x < cached.width(); ++x) {
            const QRgb a = cached.pixel(x, y);
            const QRgb b = direct.pixel(x, y);
            worst = std::max({ worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
        }
    }
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest channel difference %1").arg(worst)));
    // The card ends at y = 153 - 16 = 137, so this point lies in the shadow below it. Without the
    // check two empty images would match too.
    QVERIFY(cached.pixelColor(QPoint(150, 140) * dpr).alpha() > 0);
}

// fadingOut closes the popup with CloseButton first, so that the window dies in the middle of the
// exit fade.
void PopupTest::hostDestroyedClosesWithTargetDestroyed_data()
{
    QTest::addColumn<bool>("animated");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<bool>("fadingOut");

    QTest::newRow("immediate") << false << false << false;
    QTest::newRow("fading in") << true << false << false;
    QTest::newRow("modal with scrim") << true << true << false;
    QTest::newRow("fading out") << true << true << true;
}

// Destroying the window takes the popup along, which still has to announce its close on the way:
// closing is sent, then closed, exactly once and as the last signal. A close already under way
// keeps its own reason.
void PopupTest::hostDestroyedClosesWithTargetDestroyed()
{
    QFETCH(bool, animated);
    QFETCH(bool, modal);
    QFETCH(bool, fadingOut);

    auto window = shownWindow(QSize(800, 600));
    auto *before = new QLineEdit(window.get());
    before->setFocus();
    // Owned by the line edit at first; open() moves it into the window, as attachesToOwnerWindow()
    // shows, so it dies as the window's child.
    QPointer<TestPopup> popup = new TestPopup(before);
    popup->setAnimationEnabled(animated);
    popup->setModal(modal);
    QStringList log;
    recordLifecycle(popup, &log);
    popup->open();
    if (fadingOut) {
        QTRY_VERIFY(log.contains("opened"));
        popup->closeWithReason(Popup::CloseButton);
    }

    // Reset while log is still alive, since the popup's signals are written to it during the
    // destruction.
    window.reset();
    QVERIFY(!popup);
    const int closing = log.indexOf(QRegularExpression("closing:.*"));
    QVERIFY(closing >= 0);
    // 2 is the CloseButton of the interrupted fade; 4 is reported when the end of the host is the
    // cause.
    QCOMPARE(log.at(closing), fadingOut ? QStringLiteral("closing:2") : QStringLiteral("closing:4"));
    QCOMPARE(log.count("closed"), 1);
    QCOMPARE(log.last(), QStringLiteral("closed"));
    QTest::qWait(0);
}

ZUZEZUZA_TEST(PopupTest);
#include "tst_popup.moc"
