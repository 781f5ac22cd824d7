/*
 * Drives popups and flyouts in shown windows and checks where they are placed, what closes them,
 * which widget still gets the press that closed them, and how they stack. Expected positions rest
 * on a 16 pixel margin around the visible card, so a popup's pos() is the card's corner minus (16,
 * 16). Input goes in through clickAt(), QTest or sendEvent(); results are read from signal spies,
 * press counters and geometry. Work put off to the event loop is checked with QTRY_ macros, often
 * after a check that it has not happened yet. The functions share no state.
 */
#include "TestRunner.h"

#include "PopupTestSupport.h"

#include "core/Resources.h"
#include "dialogs_flyouts/Dialog.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/OverlayScrim.h"
#include "dialogs_flyouts/overlay/Presentation.h"

#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using velora::dialogs_flyouts::Dialog;
using velora::dialogs_flyouts::Flyout;
using velora::dialogs_flyouts::Popup;
using zuzezuza::test::CountingFlyout;
using zuzezuza::test::PressCounter;
using zuzezuza::test::shownWindow;
using zuzezuza::test::TestPopup;

namespace {

// A press and release as the platform delivers it: to the window first, then to the widget under
// the pointer, then up its parents while nobody accepts it.
void clickAt(QWidget *window, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    // The click goes to the native window, so pos is in window coordinates and Qt picks the
    // receiver itself. windowHandle() is null until the native window has been created, so the
    // window must have been shown before.
    QTest::mouseClick(window->windowHandle(), button, {}, pos);
}

Popup::CloseReason lastReason(const QSignalSpy &closing)
{
    // The last emission counts, and the reason is its first argument. Without any emission the
    // result is -1, so a comparison with the expected reason fails instead of reading from an
    // empty list.
    return closing.isEmpty() ? Popup::CloseReason(-1) : closing.last().first().value<Popup::CloseReason>();
}

// The signals a light dismiss emits on its way.
enum class DismissSignal { Closing, OpenChangedToFalse, Closed };

} // namespace

// Needed to carry the enum through a data column and QFETCH. The macro specializes a Qt template,
// so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(DismissSignal)

class PopupPlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row. The
    // body starts anew for a row, with its own window and popups.
    void centredInOverlaySurface_data();
    void centredInOverlaySurface();
    void hostResizeRecentres();
    void explicitPositionFollowsWidget();
    void explicitPositionClampedOnlyWhenPresented();
    void escapeClosesNewestOnly();
    void escapeRespectsPolicyAndWindow();
    void pressOutside_data();
    void pressOutside();
    void pressSeenOncePerPropagation();
    void consumedPress_data();
    void consumedPress();
    void deletedWhileDismissing_data();
    void deletedWhileDismissing();
    void pressReceiverDeletedWhileDismissing_data();
    void pressReceiverDeletedWhileDismissing();
    void modalScrimKeepsTheDismissingPress_data();
    void modalScrimKeepsTheDismissingPress();
    void menuOpenedFromPopup_data();
    void menuOpenedFromPopup();
    void popupOpenedFromPopup();
    void popupOpenedFromASurfaceStaysAboveIt_data();
    void popupOpenedFromASurfaceStaysAboveIt();
    void anchorDestroyed_data();
    void anchorDestroyed();
    void anchorLeavesView_data();
    void anchorLeavesView();
    void anchorMovesToAnotherWindow_data();
    void anchorMovesToAnotherWindow();
    void wheelBurstQueuesOneSync();
};

void PopupPlacementTest::initTestCase()
{
    velora::initializeResources();
    qRegisterMetaType<Popup::CloseReason>();
}

void PopupPlacementTest::cleanup()
{
    // deleteLater() only posts an event, and processEvents() alone may leave such deletions
    // pending, so they are sent explicitly first. Otherwise objects of one test could still be
    // around during the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void PopupPlacementTest::centredInOverlaySurface_data()
{
    QTest::addColumn<QVariant>("surface");
    QTest::addColumn<QPoint>("expected");

    // The popup widget measures 352 x 192, the 320 x 160 card plus 16 on each side. Centred in 800
    // x 600 that gives x = (800 - 352) / 2 = 224 and y = (600 - 192) / 2 = 204.
    QTest::newRow("no property") << QVariant() << QPoint(224, 204);
    // The surface spans y from 40 to 600, so its middle is at 320 and the popup starts at 320 - 96
    // = 224.
    QTest::newRow("below a title bar") << QVariant(QRect(0, 40, 800, 560)) << QPoint(224, 224);
    QTest::newRow("as QRectF") << QVariant(QRectF(0, 40, 800, 560)) << QPoint(224, 224);
    // Only x from 400 to 800 lies within the window. The middle of that part is 600, and 600 - 176
    // = 424.
    QTest::newRow("clipped to the window") << QVariant(QRect(400, 0, 800, 600)) << QPoint(424, 204);
    // Nothing is left after clipping, so the whole window is used, as it is for a value that is no
    // rectangle.
    QTest::newRow("outside the window") << QVariant(QRect(900, 0, 100, 100)) << QPoint(224, 204);
    QTest::newRow("not a rectangle") << QVariant(QStringLiteral("wide")) << QPoint(224, 204);
}

void PopupPlacementTest::centredInOverlaySurface()
{
    QFETCH(QVariant, surface);
    QFETCH(QPoint, expected);

    auto window = shownWindow(QSize(800, 600));
    // Set before open(), so that the first placement already uses it.
    window->setProperty("veloraOverlaySurfaceRect", surface);
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    popup.open();
    QCOMPARE(popup.pos(), expected);
}

void PopupPlacementTest::hostResizeRecentres()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    popup.open();
    window->resize(1000, 800);
    // Read directly after resize(), without a turn of the event loop: (1000 - 352) / 2 = 324 and
    // (800 - 192) / 2 = 304.
    QCOMPARE(popup.pos(), QPoint(324, 304));

    // A closed popup stays where it was.
    popup.close();
    window->resize(800, 600);
    QCOMPARE(popup.pos(), QPoint(324, 304));
}

void PopupPlacementTest::explicitPositionFollowsWidget()
{
    auto window = shownWindow(QSize(800, 600));
    auto *target = new QWidget(window.get());
    target->setGeometry(100, 50, 50, 30);
    target->show();
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    popup.setPosition(target, QPoint(10, 20));
    popup.open();
    // The offset names the card's corner relative to the target: (100, 50) + (10, 20) = (110, 70),
    // and the margin of 16 takes the widget to (94, 54).
    QCOMPARE(popup.pos(), QPoint(94, 54));

    target->move(130, 50);
    // Following the target is deferred. The old position still holds right after the move, and the
    // new one, 30 further right, appears once events are processed.
    QCOMPARE(popup.pos(), QPoint(94, 54));
    QTRY_COMPARE(popup.pos(), QPoint(124, 54));

    // A null target must not move an open popup, neither to the window's origin nor back to the
    // centre. The wait gives a deferred placement the chance to show up.
    popup.setPosition(nullptr, QPoint(0, 0));
    QTest::qWait(0);
    QCOMPARE(popup.pos(), QPoint(124, 54));

    // Without a presentation transform nothing keeps the card inside the window.
    popup.setPosition(target, QPoint(900, -100));
    // The target now stands at (130, 50), so the card lands at (1030, -50) and the widget at
    // (1014, -66), beyond the 800 pixel wide window.
    QTRY_COMPARE(popup.pos(), QPoint(1014, -66));
}

void PopupPlacementTest::explicitPositionClampedOnlyWhenPresented()
{
    auto window = shownWindow(QSize(800, 600));
    window->setProperty("veloraOverlaySurfaceRect", QRect(0, 40, 800, 560));
    auto *target = new QWidget(window.get());
    target->setGeometry(100, 50, 50, 30);
    target->show();
    // Even this identity scale counts as a presentation transform: it changes no coordinates but
    // switches the clamping on.
    velora::overlay::presentation::setTransform(target, QTransform::fromScale(1.0, 1.0));

    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    popup.setPosition(target, QPoint(900, -100));
    popup.open();
    // The card (320 x 160) touches the right and top edges of the surface.
    QCOMPARE(popup.pos(), QPoint(800 - 320 - 16, 40 - 16));

    // The card at (110, 70) fits into the surface, so clamping leaves it alone and the result
    // equals the one without a transform.
    popup.setPosition(target, QPoint(10, 20));
    QTRY_COMPARE(popup.pos(), QPoint(94, 54));
}

void PopupPlacementTest::escapeClosesNewestOnly()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup first(window.get());
    TestPopup second(window.get());
    for (TestPopup *popup : { &first, &second })
        popup->setAnimationEnabled(false);
    QSignalSpy secondClosing(&second, &Popup::closing);

    first.open();
    second.open();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(first.isOpen());
    QVERIFY(!second.isOpen());
    // Escape has its own reason, distinct from the LightDismiss of a press outside.
    QCOMPARE(lastReason(secondClosing), Popup::Escape);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(!first.isOpen());

    // Opening again makes a popup the newest.
    first.open();
    second.open();
    first.close();
    first.open();
    // The order is that of the latest open(), not of construction: first was closed and reopened
    // after second, so it is the one to go.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(!first.isOpen());
    QVERIFY(second.isOpen());
}

void PopupPlacementTest::escapeRespectsPolicyAndWindow()
{
    auto windowA = shownWindow(QSize(400, 300), QPoint(0, 0));
    auto windowB = shownWindow(QSize(400, 300), QPoint(420, 0));
    TestPopup inA(windowA.get());
    TestPopup inB(windowB.get());
    TestPopup noEscape(windowB.get());
    for (TestPopup *popup : { &inA, &inB, &noEscape }) {
        popup->setAnimationEnabled(false);
        // Smaller than the default size so that the popups fit into windows of 400 x 300.
        popup->resize(200, 120);
    }
    noEscape.setClosePolicy(Popup::CloseOnPressOutside);

    inA.open();
    inB.open();
    // Escape typed into window A is for A's popup, although B's opened later.
    QTest::keyClick(windowA.get(), Qt::Key_Escape);
    QVERIFY(!inA.isOpen());
    QVERIFY(inB.isOpen());

    // The newest popup does not take Escape: the key goes on to the next one.
    noEscape.open();
    QTest::keyClick(windowB.get(), Qt::Key_Escape);
    QVERIFY(noEscape.isOpen());
    QVERIFY(!inB.isOpen());
}

void PopupPlacementTest::pressOutside_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("targetPresses");

    const int both = Popup::CloseOnPressOutside | Popup::CloseOnEscape;
    // The popup is centred: widget (224, 204) to (576, 396), card (240, 220) to (560, 380).
    QTest::newRow("on another widget") << QPoint(50, 50) << Qt::LeftButton << both << true << 1;
    QTest::newRow("right button") << QPoint(50, 50) << Qt::RightButton << both << true << 1;
    // x = 230 is inside the popup widget but left of the card, which starts at 240. The margin
    // counts as outside, so the popup closes; the counter is not under this point and stays at 0.
    QTest::newRow("on the shadow margin") << QPoint(230, 300) << Qt::LeftButton << both << true << 0;
    QTest::newRow("inside the card") << QPoint(400, 300) << Qt::LeftButton << both << false << 0;
    // The card's top left pixel belongs to the card, so this is the boundary case that must not
    // close it.
    QTest::newRow("on the card's edge") << QPoint(240, 220) << Qt::LeftButton << both << false << 0;
    QTest::newRow("policy without presses")
        << QPoint(50, 50) << Qt::LeftButton << int(Popup::CloseOnEscape) << false << 1;
}

void PopupPlacementTest::pressOutside()
{
    QFETCH(QPoint, pos);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, policy);
    QFETCH(bool, closes);
    QFETCH(int, targetPresses);

    auto window = shownWindow(QSize(800, 600));
    auto *target = new PressCounter(window.get());
    target->setGeometry(0, 0, 100, 100);
    target->show();
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    popup.setClosePolicy(Popup::ClosePolicy(policy));
    QSignalSpy closing(&popup, &Popup::closing);
    popup.open();

    clickAt(window.get(), pos, button);
    // closes is compared with the closed state right after the click, which works because
    // animation is off.
    QCOMPARE(!popup.isOpen(), closes);
    if (closes)
        QCOMPARE(lastReason(closing), Popup::LightDismiss);
    QCOMPARE(target->presses, targetPresses);
}

void PopupPlacementTest::pressSeenOncePerPropagation()
{
    auto window = shownWindow(QSize(800, 600));
    // Plain widgets ignore presses, so the press travels from the child to the window.
    auto *outer = new QWidget(window.get());
    outer->setGeometry(0, 0, 200, 200);
    auto *inner = new QWidget(outer);
    inner->setGeometry(10, 10, 50, 50);
    outer->show();
    inner->show();
    TestPopup popup(window.get());
    QSignalSpy closing(&popup, &Popup::closing);
    QSignalSpy closed(&popup, &Popup::closed);
    popup.open();

    clickAt(window.get(), QPoint(20, 20));
    QCOMPARE(closing.count(), 1);
    // Closing may take a while here since animation is not switched off. The press must not start
    // it again at the window after the child has passed it on, neither during the fade nor in the
    // extra turn of the event loop.
    QTRY_COMPARE(closed.count(), 1);
    QTest::qWait(0);
    QCOMPARE(closing.count(), 1);
}

void PopupPlacementTest::consumedPress_data()
{
    QTest::addColumn<QString>("passthrough");
    QTest::addColumn<int>("targetPresses");

    QTest::newRow("no pass-through") << QString() << 0;
    QTest::newRow("pass-through under the press") << QStringLiteral("target") << 1;
    // The press at (50, 50) is received by target, a child of container. Letting a container
    // through therefore covers the widgets inside it.
    QTest::newRow("pass-through around the press") << QStringLiteral("container") << 1;
    QTest::newRow("pass-through elsewhere") << QStringLiteral("elsewhere") << 0;
    QTest::newRow("pass-through destroyed") << QStringLiteral("destroyed") << 0;
    // The hidden widget's geometry does contain the press, so the row fails if only rectangles are
    // compared and visibility is not.
    QTest::newRow("pass-through hidden") << QStringLiteral("hidden") << 0;
}

void PopupPlacementTest::consumedPress()
{
    QFETCH(QString, passthrough);
    QFETCH(int, targetPresses);

    auto window = shownWindow(QSize(800, 600));
    auto *container = new QWidget(window.get());
    container->setGeometry(0, 0, 150, 150);
    auto *target = new PressCounter(container);
    target->setGeometry(10, 10, 100, 100);
    auto *elsewhere = new QWidget(window.get());
    elsewhere->setGeometry(0, 500, 100, 100);
    auto *hidden = new QWidget(window.get());
    hidden->setGeometry(0, 0, 100, 100);
    container->show();
    target->show();
    elsewhere->show();
    hidden->hide();

    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    popup.setLightDismissConsumesPress(true);
    // A null entry has to be harmless. It is added in every row, and in the row without a
    // pass-through it must not let the press through.
    popup.addLightDismissPassthrough(nullptr);
    if (passthrough == QLatin1String("target"))
        popup.addLightDismissPassthrough(target);
    else if (passthrough == QLatin1String("container"))
        popup.addLightDismissPassthrough(container);
    else if (passthrough == QLatin1String("elsewhere"))
        popup.addLightDismissPassthrough(elsewhere);
    else if (passthrough == QLatin1String("hidden"))
        popup.addLightDismissPassthrough(hidden);
    else if (passthrough == QLatin1String("destroyed")) {
        auto *gone = new QWidget(window.get());
        gone->setGeometry(0, 0, 200, 200);
        gone->show();
        popup.addLightDismissPassthrough(gone);
        // Deleted while still on the list and before the popup opens. Its area covered the press,
        // so a leftover entry must neither be dereferenced nor matched by its old geometry.
        delete gone;
    }
    popup.open();

    clickAt(window.get(), QPoint(50, 50));
    QVERIFY(!popup.isOpen());
    QCOMPARE(target->presses, targetPresses);

    // Cleared, the list lets nothing through any more.
    popup.clearLightDismissPassthrough();
    popup.open();
    clickAt(window.get(), QPoint(50, 50));
    QVERIFY(!popup.isOpen());
    // The count is the total of both clicks, so an unchanged value means that the second press was
    // swallowed. In the target row it stays at 1.
    QCOMPARE(target->presses, targetPresses);
}

void PopupPlacementTest::deletedWhileDismissing_data()
{
    QTest::addColumn<bool>("consume");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<int>("targetPresses");

    QTest::newRow("press passes") << false << false << 1;
    QTest::newRow("press swallowed") << true << false << 0;
    QTest::newRow("pass-through") << true << false << 1;
    // Consuming is off in this row, yet the widget gets no press: modality alone keeps it away.
    QTest::newRow("modal") << false << true << 0;
}

void PopupPlacementTest::deletedWhileDismissing()
{
    QFETCH(bool, consume);
    QFETCH(bool, modal);
    QFETCH(int, targetPresses);

    auto window = shownWindow(QSize(800, 600));
    auto *target = new PressCounter(window.get());
    target->setGeometry(0, 0, 100, 100);
    target->show();
    // QPointer turns null when the popup is deleted, which is how the test can tell afterwards.
    // The window is the parent and deletes the popup should the slot not have run.
    QPointer<TestPopup> popup = new TestPopup(window.get());
    popup->setAnimationEnabled(false);
    popup->setModal(modal);
    popup->setLightDismissConsumesPress(consume);
    if (QByteArray(QTest::currentDataTag()) == "pass-through")
        popup->addLightDismissPassthrough(target);
    // Deletes the sender in the middle of its own signal, so the dismissing code must not touch
    // the popup once closing has been emitted.
    connect(popup, &Popup::closing, popup, [&popup] { delete popup.data(); });
    popup->open();

    // The press is decided as configured, although the popup is gone by then.
    clickAt(window.get(), QPoint(50, 50));
    QVERIFY(!popup);
    QCOMPARE(target->presses, targetPresses);
}

void PopupPlacementTest::pressReceiverDeletedWhileDismissing_data()
{
    QTest::addColumn<DismissSignal>("signal");
    QTest::addColumn<bool>("passthrough");

    const std::pair<const char *, DismissSignal> emitted[] = {
        { "closing", DismissSignal::Closing },
        { "isOpenChanged(false)", DismissSignal::OpenChangedToFalse },
        { "closed", DismissSignal::Closed },
    };
    // Makes six rows, three signals with and without a pass-through. The signals come at different
    // points of the dismissal, so the widget disappears at a different stage in each case.
    for (const auto &[name, signal] : emitted) {
        QTest::addRow("%s, press passes", name) << signal << false;
        QTest::addRow("%s, pass-through", name) << signal << true;
    }
}

void PopupPlacementTest::pressReceiverDeletedWhileDismissing()
{
    QFETCH(DismissSignal, signal);
    QFETCH(bool, passthrough);

    auto window = shownWindow(QSize(800, 600));
    QPointer<PressCounter> target = new PressCounter(window.get());
    target->setGeometry(0, 0, 100, 100);
    target->show();
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    if (passthrough) {
        popup.setLightDismissConsumesPress(true);
        popup.addLightDismissPassthrough(target);
    }
    // The reference is to the QPointer, which becomes null with the deletion, so a second call
    // would delete a null pointer and do nothing.
    const auto deleteTarget = [&target] { delete target.data(); };
    switch (signal) {
    case DismissSignal::Closing:
        connect(&popup, &Popup::closing, &popup, deleteTarget);
        break;
    case DismissSignal::OpenChangedToFalse:
        connect(&popup, &Popup::isOpenChanged, &popup, [deleteTarget](bool open) {
            // The signal is also emitted with true by open(). Without the condition the widget
            // would be gone before the press is sent.
            if (!open)
                deleteTarget();
        });
        break;
    case DismissSignal::Closed:
        connect(&popup, &Popup::closed, &popup, deleteTarget);
        break;
    }
    // Connected after the deleting slot, so for closing the spy runs second. It still gets its
    // turn because the popup, the sender, stays alive.
    QSignalSpy closing(&popup, &Popup::closing);
    popup.open();

    // Sent to the widget itself, as synthesized input is: the light dismiss sees it on its way there,
    // and Qt must not go on to deliver it once a slot deleted the widget.
    QTest::mousePress(target.data(), Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(!target);
    QVERIFY(!popup.isOpen());
    QCOMPARE(lastReason(closing), Popup::LightDismiss);
}

void PopupPlacementTest::modalScrimKeepsTheDismissingPress_data()
{
    // In the animated row the popup is still fading after the press, in the other it closes during
    // it. The widget below must not see the press in either.
    QTest::addColumn<bool>("animated");
    QTest::newRow("fading out") << true;
    QTest::newRow("closing at once") << false;
}

void PopupPlacementTest::modalScrimKeepsTheDismissingPress()
{
    QFETCH(bool, animated);

    auto window = shownWindow(QSize(800, 600));
    auto *target = new PressCounter(window.get());
    target->setGeometry(0, 0, 100, 100);
    target->show();
    TestPopup popup(window.get());
    popup.setAnimationEnabled(animated);
    popup.setModal(true);
    QSignalSpy closing(&popup, &Popup::closing);
    QSignalSpy closed(&popup, &Popup::closed);
    popup.open();
    // Waits for the opening to finish so that the press meets a fully shown popup and not one
    // halfway through its animation.
    QTRY_COMPARE(popup.popupProgress(), 1.0);

    clickAt(window.get(), QPoint(50, 50));
    QCOMPARE(lastReason(closing), Popup::LightDismiss);
    // Only once closed has been emitted is the count meaningful: a press passed on late, during
    // the fade, would show up here.
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(target->presses, 0);

    // With the popup gone, presses reach the widget again.
    clickAt(window.get(), QPoint(50, 50));
    QCOMPARE(target->presses, 1);
}

void PopupPlacementTest::menuOpenedFromPopup_data()
{
    QTest::addColumn<bool>("parented");
    QTest::newRow("menu parented inside the popup") << true;
    QTest::newRow("menu without parent") << false;
}

void PopupPlacementTest::menuOpenedFromPopup()
{
    QFETCH(bool, parented);

    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    auto *button = new QWidget(&popup);
    button->setGeometry(40, 40, 80, 30);
    // Owns the menu only in the row without a parent. The other menu belongs to the button and is
    // deleted with it, so it must not be put in here as well.
    std::unique_ptr<QMenu> ownMenu;
    QMenu *menu = nullptr;
    if (parented) {
        menu = new QMenu(button);
    } else {
        ownMenu = std::make_unique<QMenu>();
        menu = ownMenu.get();
    }
    QAction *item = menu->addAction(QStringLiteral("Item"));
    QSignalSpy triggered(item, &QAction::triggered);
    popup.open();

    // The menu lies outside the card: pressing on it must not count as outside.
    const QPoint menuPos = window->mapToGlobal(QPoint(600, 60));
    menu->popup(menuPos);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // Makes sure the menu is the active popup widget. Otherwise the click below would not exercise
    // a press on an open menu.
    QCOMPARE(QApplication::activePopupWidget(), menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QCOMPARE(triggered.count(), 1);
    QVERIFY(popup.isOpen());

    // Escape closes the open menu, not the popup; the next Escape is the popup's.
    menu->popup(menuPos);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(popup.isOpen());
    // Sent to the window this time, as the menu is closed and the key is meant for the popup.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(!popup.isOpen());
}

void PopupPlacementTest::popupOpenedFromPopup()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup outer(window.get());
    outer.setAnimationEnabled(false);
    auto *opener = new QWidget(&outer);
    opener->setGeometry(40, 40, 80, 30);
    // Its parent is a widget inside outer, and this link is what makes it count as opened from
    // there. Position plays no part, since the two cards do not overlap.
    TestPopup inner(opener);
    inner.setAnimationEnabled(false);
    inner.resize(200, 100);
    // The inner card (168 x 68) lies outside the outer card (240, 220) to (560, 380).
    inner.setPosition(window.get(), QPoint(600, 420));
    TestPopup unrelated(window.get());
    unrelated.setAnimationEnabled(false);
    unrelated.resize(200, 100);
    unrelated.setPosition(window.get(), QPoint(20, 420));

    outer.open();
    inner.open();
    // The point is in the inner card, which spans (600, 420) to (768, 488), and outside the outer
    // one. A plain test against the outer card would close it.
    clickAt(window.get(), QPoint(650, 450));
    QVERIFY(inner.isOpen());
    QVERIFY(outer.isOpen());

    // A popup not opened from inside the outer one is outside it.
    unrelated.open();
    // This card spans (20, 420) to (188, 488), so the press is inside unrelated but outside the
    // other two. Both close with a single press.
    clickAt(window.get(), QPoint(60, 450));
    QVERIFY(unrelated.isOpen());
    QVERIFY(!inner.isOpen());
    QVERIFY(!outer.isOpen());
}

void PopupPlacementTest::popupOpenedFromASurfaceStaysAboveIt_data()
{
    QTest::addColumn<bool>("dialogOutside");
    QTest::addColumn<QString>("inner");
    for (const bool dialog : { false, true }) {
        const QByteArray outside = dialog ? "in a dialog: " : "in a popup: ";
        QTest::newRow(outside + "popup") << dialog << "popup";
        QTest::newRow(outside + "flyout") << dialog << "flyout";
        QTest::newRow(outside + "modal popup") << dialog << "modal";
    }
}

// A popup opened from a widget inside another surface (suggestions from a box in a flyout, a list from a
// combo box in a dialog) lies above that surface and is what shows where they overlap, also after the
// surface raised itself again: when the window is resized, and when the application raises it.
void PopupPlacementTest::popupOpenedFromASurfaceStaysAboveIt()
{
    QFETCH(bool, dialogOutside);
    QFETCH(QString, inner);
    auto window = shownWindow(QSize(800, 600));
    std::unique_ptr<QWidget> outer;
    if (dialogOutside) {
        auto *dialog = new Dialog(window.get());
        dialog->setAnimationEnabled(false);
        dialog->resize(400, 300);
        outer.reset(dialog);
    } else {
        auto *popup = new TestPopup(window.get());
        popup->setAnimationEnabled(false);
        popup->resize(400, 300);
        outer.reset(popup);
    }
    auto *opener = new QPushButton(QStringLiteral("Open"), outer.get());
    opener->setGeometry(40, 40, 120, 32);

    std::unique_ptr<Popup> popup;
    if (inner == QLatin1String("flyout")) {
        auto *flyout = new Flyout(opener);
        flyout->setAnimationEnabled(false);
        flyout->setPlacement(Flyout::Bottom);
        flyout->resize(240, 120);
        popup.reset(flyout);
    } else {
        auto *plain = new TestPopup(opener);
        plain->setAnimationEnabled(false);
        plain->setModal(inner == QLatin1String("modal"));
        plain->resize(240, 120);
        // The card starts at (300, 260), so the widget covers (284, 244) to (524, 364). That is
        // within the outer popup, which at 400 x 300 is centred at (200, 150) to (600, 450).
        plain->setPosition(window.get(), QPoint(300, 260));
        popup.reset(plain);
    }

    if (auto *dialog = qobject_cast<Dialog *>(outer.get()))
        dialog->open();
    else
        static_cast<Popup *>(outer.get())->open();
    QTRY_VERIFY(opener->isVisible());
    if (auto *flyout = qobject_cast<Flyout *>(popup.get()))
        flyout->showAt(opener);
    else
        popup->open();
    QTRY_VERIFY(popup->isVisible());

    const auto stacksAbove = [&] {
        // The order of a widget's children is their stacking order, with later ones on top. Both
        // surfaces have to be direct children of the window for this, although the inner one was
        // created with the opener as its parent.
        const QObjectList stack = window->children();
        const auto above = stack.indexOf(popup.get()) > stack.indexOf(outer.get());
        const auto *scrim = window->findChild<velora::overlay::OverlayScrim *>(
            QStringLiteral("PopupScrim"), Qt::FindDirectChildrenOnly);
        // The scrim is there only in the modal case. It too has to lie above the outer surface, or
        // that surface would stay clickable beside the modal popup.
        return above && (!scrim || stack.indexOf(scrim) > stack.indexOf(outer.get()));
    };
    const auto showsOnTop = [&] {
        const QRect card = popup->geometry().adjusted(16, 16, -16, -16);
        // childAt() returns the innermost visible child at the point, which may be something
        // inside the popup, so descendants are accepted too.
        QWidget *shown = window->childAt(card.center());
        return shown == popup.get() || popup->isAncestorOf(shown);
    };
    // Without an overlap the popup would show at its own centre whatever the order, and
    // showsOnTop() would prove nothing.
    QVERIFY(popup->geometry().intersects(outer->geometry()));
    QVERIFY(stacksAbove());
    QVERIFY(showsOnTop());

    window->resize(820, 620);
    QVERIFY(stacksAbove());
    QVERIFY(showsOnTop());
    // Plain raise() moves the widget to the end of the window's children, above the popup. The
    // checks follow without an event loop in between, so the popup has to be put back on top at
    // once.
    outer->raise();
    QVERIFY(stacksAbove());
    QVERIFY(showsOnTop());
}

void PopupPlacementTest::anchorDestroyed_data()
{
    QTest::addColumn<bool>("flyout");
    QTest::addColumn<bool>("animated");

    QTest::newRow("flyout anchor") << true << false;
    QTest::newRow("flyout anchor, fading") << true << true;
    QTest::newRow("explicit position") << false << false;
}

void PopupPlacementTest::anchorDestroyed()
{
    QFETCH(bool, flyout);
    QFETCH(bool, animated);

    auto window = shownWindow(QSize(800, 600));
    auto *anchor = new QWidget(window.get());
    anchor->setGeometry(100, 100, 80, 30);
    anchor->show();

    std::unique_ptr<Popup> popup;
    if (flyout) {
        auto *fly = new Flyout(window.get());
        popup.reset(fly);
        fly->setAnimationEnabled(animated);
        fly->showAt(anchor);
    } else {
        auto *plain = new TestPopup(window.get());
        popup.reset(plain);
        plain->setAnimationEnabled(animated);
        plain->setPosition(anchor, QPoint(0, 30));
        plain->open();
    }
    QSignalSpy closing(popup.get(), &Popup::closing);
    QSignalSpy closed(popup.get(), &Popup::closed);

    delete anchor;
    // closing has to come during the deletion itself, while closed may follow after the fade,
    // hence the plain comparison here and the retrying one below.
    QCOMPARE(closing.count(), 1);
    QCOMPARE(lastReason(closing), Popup::TargetDestroyed);
    QTRY_COMPARE(closed.count(), 1);
    if (flyout)
        QVERIFY(!static_cast<Flyout *>(popup.get())->anchor());
}

void PopupPlacementTest::anchorLeavesView_data()
{
    QTest::addColumn<bool>("scroll");
    QTest::newRow("scrolled out of its viewport") << true;
    QTest::newRow("hidden") << false;
}

void PopupPlacementTest::anchorLeavesView()
{
    QFETCH(bool, scroll);

    auto window = shownWindow(QSize(800, 600));
    auto *area = new QScrollArea(window.get());
    area->setGeometry(0, 0, 400, 300);
    auto *content = new QWidget;
    content->resize(380, 2000);
    auto *anchor = new QWidget(content);
    anchor->setGeometry(10, 10, 80, 30);
    area->setWidget(content);
    area->show();

    Flyout flyout(window.get());
    flyout.setAnimationEnabled(false);
    QSignalSpy closing(&flyout, &Popup::closing);
    flyout.showAt(anchor);
    QVERIFY(flyout.isOpen());

    if (scroll)
        area->verticalScrollBar()->setValue(1000);
    else
        anchor->hide();
    // The anchor is checked later from the event loop, so the flyout is still open directly after
    // the change.
    QVERIFY(flyout.isOpen());
    QTRY_VERIFY(!flyout.isOpen());
    QCOMPARE(lastReason(closing), Popup::Programmatic);
}

void PopupPlacementTest::anchorMovesToAnotherWindow_data()
{
    QTest::addColumn<bool>("explicitPosition"); // a popup placed at a point of the anchor, else a flyout at it
    QTest::addColumn<bool>("movePanel"); // otherwise the anchor itself
    QTest::addColumn<bool>("ownerGoesAlong");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("flyout, anchor moved") << false << false << false << false;
    QTest::newRow("flyout, its panel moved") << false << true << false << false;
    QTest::newRow("explicit position, anchor moved") << true << false << false << false;
    QTest::newRow("explicit position, its panel moved") << true << true << false << false;
    QTest::newRow("flyout moved along with its owner") << false << true << true << true;
}

void PopupPlacementTest::anchorMovesToAnotherWindow()
{
    QFETCH(bool, explicitPosition);
    QFETCH(bool, movePanel);
    QFETCH(bool, ownerGoesAlong);
    QFETCH(bool, staysOpen);

    auto first = shownWindow(QSize(600, 400));
    auto second = shownWindow(QSize(600, 400), QPoint(700, 0));
    auto *panel = new QWidget(first.get());
    panel->setGeometry(0, 0, 300, 300);
    auto *anchor = new QWidget(panel);
    anchor->setGeometry(50, 50, 80, 30);
    panel->show();
    // The owner decides the outcome. If the panel owns the flyout and moves, both change windows
    // together; if the first window owns it, the anchor leaves without it.
    QWidget *owner = ownerGoesAlong ? panel : first.get();
    QPointer<Popup> flyout = explicitPosition ? new Popup(owner) : new Flyout(owner);
    flyout->setAnimationEnabled(false);
    flyout->resize(200, 100);
    if (explicitPosition) {
        flyout->setPosition(anchor, QPoint(10, 10));
        flyout->open();
    } else {
        static_cast<Flyout *>(flyout.data())->showAt(anchor);
    }
    QVERIFY(flyout->isOpen());

    QWidget *moved = movePanel ? panel : anchor;
    moved->setParent(second.get());
    // setParent() hides a widget, so it is shown again before events are processed. Otherwise a
    // hidden anchor could be the cause of closing instead of the change of window.
    moved->show();
    if (staysOpen) {
        QTRY_COMPARE(flyout->parentWidget(), second.get());
        QVERIFY(flyout->isOpen());
    } else {
        QTRY_VERIFY(!flyout->isOpen());
        // A flyout that closes stays with its owner's window and does not follow the anchor.
        QCOMPARE(flyout->window(), first.get());
    }
}

void PopupPlacementTest::wheelBurstQueuesOneSync()
{
    auto window = shownWindow(QSize(800, 600));
    auto *anchor = new QWidget(window.get());
    anchor->setGeometry(100, 100, 80, 30);
    auto *elsewhere = new QWidget(window.get());
    elsewhere->setGeometry(500, 500, 80, 30);
    anchor->show();
    elsewhere->show();
    CountingFlyout flyout(window.get());
    flyout.setAnimationEnabled(false);
    flyout.showAt(anchor);
    // Opening places the flyout too, so the counter starts from zero only now.
    flyout.placements = 0;

    for (int i = 0; i < 20; ++i) {
        QWheelEvent wheel(QPointF(5, 5), elsewhere->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent directly and without returning to the event loop, so the 20 events form one burst.
        // They go to a sibling of the anchor, since a wheel event anywhere may scroll something
        // that moves it.
        QCoreApplication::sendEvent(elsewhere, &wheel);
    }
    QCOMPARE(flyout.placements, 0);
    QTRY_COMPARE(flyout.placements, 1);
    QTest::qWait(0);
    // One more turn of the event loop would bring out a second queued placement.
    QCOMPARE(flyout.placements, 1);
}

ZUZEZUZA_TEST(PopupPlacementTest);
#include "tst_popupplacement.moc"
