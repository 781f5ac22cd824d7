/*
 * Checks how an OverlayCoordinator ties a surface to a host window: it reparents the surface,
 * follows the host's size, and keeps one scrim stacked right below the surface. Tests attach first
 * and ask for the scrim afterwards, because without a host there is none to get. Much of the rest
 * is about lifetime, namely who deletes the scrim and what remains when the coordinator detaches
 * or the host dies. The free functions that find the overlay area and the owning window are tested
 * on their own.
 */
#include "TestRunner.h"

#include "PopupTestSupport.h"

#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/OverlayScrim.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

using velora::overlay::OverlayCoordinator;
using velora::overlay::OverlayScrim;
using zuzezuza::test::shownWindow;

class OverlayCoordinatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void overlaySurfaceRect_data();
    void overlaySurfaceRect();
    void marksItsSurface();
    void attachReparentsAndWatchesOnce();
    void resizeKeepsScrimAndStack_data();
    void resizeKeepsScrimAndStack();
    void ensureScrimKeepsOne();
    void raiseStackWithHiddenSurface();
    void releaseScrim();
    void detachStopsWatching();
    void hostDestroyed_data();
    void hostDestroyed();
    void scrimPressesAreForwarded();
    void owningTopLevels();
};

// Qt Test runs this after each test function and data row. It delivers pending deferred deletions,
// so widgets released with deleteLater() do not linger into the next test.
void OverlayCoordinatorTest::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void OverlayCoordinatorTest::overlaySurfaceRect_data()
{
    QTest::addColumn<QVariant>("property");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("absent") << QVariant() << QRect(0, 0, 400, 300);
    QTest::newRow("inside") << QVariant(QRect(10, 30, 380, 260)) << QRect(10, 30, 380, 260);
    // The property is clipped to the 400 by 300 window. This one spans x from -10 to 490 and y
    // from 30 to 530, which leaves x 0 to 400 and y 30 to 300, hence a height of 270.
    QTest::newRow("overhanging") << QVariant(QRect(-10, 30, 500, 500)) << QRect(0, 30, 400, 270);
    // Where nothing usable is left, here and in the two rows below, the whole window is the answer
    // instead of an empty area.
    QTest::newRow("disjoint") << QVariant(QRect(500, 0, 10, 10)) << QRect(0, 0, 400, 300);
    QTest::newRow("empty") << QVariant(QRect(10, 10, 0, 0)) << QRect(0, 0, 400, 300);
    QTest::newRow("not a rectangle") << QVariant(42) << QRect(0, 0, 400, 300);
}

void OverlayCoordinatorTest::overlaySurfaceRect()
{
    QFETCH(QVariant, property);
    QFETCH(QRect, expected);

    QWidget window;
    window.resize(400, 300);
    // For the absent row the value is an invalid QVariant, and setting that on a dynamic property
    // leaves the property unset.
    window.setProperty("veloraOverlaySurfaceRect", property);
    QCOMPARE(velora::overlay::overlaySurfaceRect(&window), expected);
    QCOMPARE(velora::overlay::overlaySurfaceRect(nullptr), QRect());
}

void OverlayCoordinatorTest::marksItsSurface()
{
    QWidget surface;
    OverlayCoordinator coordinator(&surface, nullptr);
    // The mark is set by the constructor, before any host is attached.
    QCOMPARE(surface.property("_velora_qt_overlay_surface"), QVariant(true));
    QVERIFY(coordinator.focusOnOpen());
    QVERIFY(!coordinator.host());
    QVERIFY(!coordinator.scrim());

    // Nothing to mark and nothing to attach.
    OverlayCoordinator empty(nullptr, nullptr);
    empty.attachTo(nullptr);
    QVERIFY(!empty.host());
    QVERIFY(!empty.ensureScrim(QStringLiteral("Scrim")));
}

void OverlayCoordinatorTest::attachReparentsAndWatchesOnce()
{
    auto window = shownWindow(QSize(400, 300));
    // Starts as a separate tool window, so the test can see that attaching turns it into a plain
    // child: its window type must become Qt::Widget.
    auto *surface = new QWidget(nullptr, Qt::Tool);
    OverlayCoordinator coordinator(surface, surface);
    QSignalSpy geometry(&coordinator, &OverlayCoordinator::hostGeometryChanged);

    coordinator.attachTo(window.get());
    // The second call must not start watching the host twice, or the single resize below would be
    // reported more than once.
    coordinator.attachTo(window.get());
    QCOMPARE(coordinator.host(), window.get());
    QCOMPARE(surface->parentWidget(), window.get());
    QCOMPARE(surface->windowType(), Qt::Widget);

    window->resize(410, 300);
    QCOMPARE(geometry.count(), 1);

    // Attaching again repairs a surface that was moved elsewhere.
    QWidget elsewhere;
    surface->setParent(&elsewhere);
    coordinator.attachTo(window.get());
    QCOMPARE(surface->parentWidget(), window.get());
    // Repairing the parent must not add another watcher either, so the count goes from 1 to 2 and
    // no further.
    window->resize(420, 300);
    QCOMPARE(geometry.count(), 2);
}

void OverlayCoordinatorTest::resizeKeepsScrimAndStack_data()
{
    QTest::addColumn<QVariant>("surfaceRect");
    QTest::addColumn<QRect>("scrimAfterResize");

    QTest::newRow("whole window") << QVariant() << QRect(0, 0, 500, 400);
    // This area is meant for the size after the resize: 32 + 368 = 400. It overhangs the initial
    // 400 by 300 window, so the scrim only gets the full rectangle if its geometry is worked out
    // again.
    QTest::newRow("overlay surface") << QVariant(QRect(0, 32, 500, 368)) << QRect(0, 32, 500, 368);
}

void OverlayCoordinatorTest::resizeKeepsScrimAndStack()
{
    QFETCH(QVariant, surfaceRect);
    QFETCH(QRect, scrimAfterResize);

    auto window = shownWindow(QSize(400, 300));
    window->setProperty("veloraOverlaySurfaceRect", surfaceRect);
    auto *surface = new QWidget(window.get());
    surface->show();
    OverlayCoordinator coordinator(surface, surface);
    coordinator.attachTo(window.get());
    OverlayScrim *scrim = coordinator.ensureScrim(QStringLiteral("Scrim"));
    scrim->show();
    coordinator.raiseStack();

    auto *later = new QWidget(window.get());
    later->show();
    // Puts a foreign widget above both the scrim and the surface, so the order checked below can
    // only come from the resize stacking them again.
    later->raise();
    QSignalSpy geometry(&coordinator, &OverlayCoordinator::hostGeometryChanged);
    window->resize(500, 400);
    QCOMPARE(geometry.count(), 1);
    QCOMPARE(scrim->geometry(), scrimAfterResize);
    // Qt keeps child widgets in stacking order and raise() moves one to the end of the list, so
    // the last entry is the topmost.
    const QObjectList stack = window->children();
    QCOMPARE(stack.at(stack.size() - 2), scrim);
    QCOMPARE(stack.last(), surface);
}

void OverlayCoordinatorTest::ensureScrimKeepsOne()
{
    auto window = shownWindow(QSize(400, 300));
    // Attaching makes this stack object a child of the window. It is declared after the window and
    // so destroyed first, which takes it out of the child list before the window deletes its
    // children. Keep that order in the tests that do the same.
    QWidget surface;
    OverlayCoordinator coordinator(&surface, nullptr);
    coordinator.attachTo(window.get());
    OverlayScrim *first = coordinator.ensureScrim(QStringLiteral("A"));
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), window.get());
    QCOMPARE(first->geometry(), QRect(0, 0, 400, 300));
    // A second request returns the existing scrim and ignores the new name, so it is still called
    // A.
    QCOMPARE(coordinator.ensureScrim(QStringLiteral("B")), first);
    QCOMPARE(first->objectName(), QStringLiteral("A"));
    QCOMPARE(coordinator.scrim(), first);
}

void OverlayCoordinatorTest::raiseStackWithHiddenSurface()
{
    auto window = shownWindow(QSize(400, 300));
    auto *surface = new QWidget(window.get());
    surface->hide();
    OverlayCoordinator coordinator(surface, surface);
    coordinator.attachTo(window.get());
    OverlayScrim *scrim = coordinator.ensureScrim(QStringLiteral("Scrim"));
    // Created last, it is on top until raiseStack() lifts the scrim over it.
    auto *other = new QWidget(window.get());
    Q_UNUSED(other);

    coordinator.raiseStack();
    const QObjectList stack = window->children();
    QCOMPARE(stack.last(), scrim);
    // A hidden surface is not raised with the scrim and stays below it.
    QVERIFY(stack.indexOf(surface) < stack.indexOf(scrim));
}

void OverlayCoordinatorTest::releaseScrim()
{
    auto window = shownWindow(QSize(400, 300));
    QWidget surface;
    // Held by pointer so that the destructor can be run in the middle of the test.
    auto coordinator = std::make_unique<OverlayCoordinator>(&surface, nullptr);
    coordinator->attachTo(window.get());

    QPointer<OverlayScrim> scrim = coordinator->ensureScrim(QStringLiteral("Scrim"));
    scrim->show();
    // The deferred way forgets and hides the scrim at once but leaves the object alive until the
    // deletion event is delivered, so code still running in the scrim can finish.
    coordinator->releaseScrim(OverlayCoordinator::ScrimDeletion::Deferred);
    QVERIFY(!coordinator->scrim());
    QVERIFY(scrim);
    QVERIFY(scrim->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!scrim);

    scrim = coordinator->ensureScrim(QStringLiteral("Scrim"));
    coordinator->releaseScrim(OverlayCoordinator::ScrimDeletion::Immediate);
    QVERIFY(!scrim);
    // Releasing with no scrim left must do nothing.
    coordinator->releaseScrim(OverlayCoordinator::ScrimDeletion::Immediate);

    // The coordinator's destructor takes its scrim with it at once.
    scrim = coordinator->ensureScrim(QStringLiteral("Scrim"));
    coordinator.reset();
    QVERIFY(!scrim);
}

void OverlayCoordinatorTest::detachStopsWatching()
{
    auto window = shownWindow(QSize(400, 300));
    QWidget surface;
    OverlayCoordinator coordinator(&surface, nullptr);
    QSignalSpy geometry(&coordinator, &OverlayCoordinator::hostGeometryChanged);
    coordinator.attachTo(window.get());
    // Detaching forgets the host, so the resize below goes unreported and no new scrim can be
    // made.
    coordinator.detach();
    QVERIFY(!coordinator.host());
    window->resize(500, 300);
    QCOMPARE(geometry.count(), 0);
    QVERIFY(!coordinator.ensureScrim(QStringLiteral("Scrim")));
}

void OverlayCoordinatorTest::hostDestroyed_data()
{
    QTest::addColumn<bool>("surfaceMovedOut");
    QTest::newRow("surface dies with the host") << false;
    QTest::newRow("surface moved out of the host") << true;
}

void OverlayCoordinatorTest::hostDestroyed()
{
    QFETCH(bool, surfaceMovedOut);

    auto window = shownWindow(QSize(400, 300));
    QWidget outside;
    // The surface starts outside the host and becomes its child on attaching. In one row it is
    // moved back before the host dies and survives; in the other it is deleted with the host,
    // which the QPointer shows.
    QPointer<QWidget> surface = new QWidget(&outside);
    OverlayCoordinator coordinator(surface, nullptr);
    int hostDestroyedCount = 0;
    bool forgotten = false;
    connect(&coordinator, &OverlayCoordinator::hostDestroyed, &coordinator, [&] {
        ++hostDestroyedCount;
        // Recorded inside the handler, because the host and scrim must already be forgotten when
        // the signal is sent, not just some time later.
        forgotten = !coordinator.host() && !coordinator.scrim();
    });
    coordinator.attachTo(window.get());
    QCOMPARE(surface->parentWidget(), window.get());
    QPointer<OverlayScrim> scrim = coordinator.ensureScrim(QStringLiteral("Scrim"));
    if (surfaceMovedOut)
        surface->setParent(&outside);

    // Destroys the host directly, so the signal has to have come once by the next line, with no
    // event loop in between.
    window.reset();
    QCOMPARE(hostDestroyedCount, 1);
    QVERIFY(forgotten);
    QVERIFY(!scrim);
    QCOMPARE(bool(surface), surfaceMovedOut);
    // A coordinator without host keeps working.
    QVERIFY(!coordinator.ensureScrim(QStringLiteral("Scrim")));
    // Must be harmless without a host, even in the row where the surface is gone as well.
    coordinator.raiseStack();
}

void OverlayCoordinatorTest::scrimPressesAreForwarded()
{
    auto window = shownWindow(QSize(400, 300));
    QWidget surface;
    OverlayCoordinator coordinator(&surface, nullptr);
    coordinator.attachTo(window.get());
    OverlayScrim *scrim = coordinator.ensureScrim(QStringLiteral("Scrim"));
    scrim->show();
    QSignalSpy pressed(&coordinator, &OverlayCoordinator::scrimPressed);
    QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(12, 34));
    QCOMPARE(pressed.count(), 1);
    // The click is given in the scrim's own coordinates, but the signal carries the global
    // position. Press and release together count as one.
    QCOMPARE(pressed.first().first().toPoint(), scrim->mapToGlobal(QPoint(12, 34)));
}

void OverlayCoordinatorTest::owningTopLevels()
{
    auto window = shownWindow(QSize(400, 300));
    auto *child = new QLineEdit(window.get());
    QWidget other;
    QPointer<QWidget> owner = child;

    // The owner wins over the fallback: the child's window is returned although another widget is
    // offered. The fallback counts only when the owner is null.
    QCOMPARE(velora::overlay::resolveOwningTopLevel(owner, &other), window.get());
    QCOMPARE(velora::overlay::resolveOwningTopLevel(nullptr, &other), &other);
    QCOMPARE(velora::overlay::resolveOwningTopLevel(nullptr, nullptr), nullptr);

    QCOMPARE(velora::overlay::eventTopLevel(child), window.get());
    // A plain QObject has no window of its own, so the answer comes from the widget that has
    // focus.
    QObject plain;
    child->show();
    window->activateWindow();
    // The child only becomes the application's focus widget while its window is active, so this
    // wait has to come before setFocus().
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    child->setFocus();
    QCOMPARE(velora::overlay::eventTopLevel(&plain), window.get());
    child->clearFocus();
    // With no focus widget the result is null, even though the window is still there.
    QCOMPARE(velora::overlay::eventTopLevel(&plain), nullptr);
}

ZUZEZUZA_TEST(OverlayCoordinatorTest);
#include "tst_overlaycoordinator.moc"
