/*
 * Exercises a SpatialView from outside: hosting and removing widgets, clamped properties, the
 * switch between the spatial canvas and the flat page, keyboard travel and the choice of drawing
 * back end. Tests build their own view, bare or inside a window fixture, and judge it by its
 * public state, its signal counts and child objects such as the canvas and timers. A slot ending
 * in _data fills the rows that its namesake fetches, so column names and types must agree between
 * the two. Theme and motion mode are process-wide and influence whether a view is spatial. Several
 * effects arrive on a later turn of the event loop, so a check right after a call and one after a
 * wait prove different things.
 */
#include "KeyboardFocusTestSupport.h"
#include "SpatialViewFixture.h"
#include "TestRunner.h"

#include "layout/Card.h"
#include "scrolling/ScrollView.h"
#include "spatial/SpatialView.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtOpenGLWidgets/QOpenGLWidget>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::WidgetOwnership;
using velora::spatial::SpatialItem;
using velora::spatial::SpatialView;
using zuzezuza::test::GlobalLook;
using zuzezuza::test::proxyOf;
using zuzezuza::test::ShownSpatialView;

namespace {

// Compared as a whole with fallbackReason(), so it must match the view's text to the letter.
const QString kSoftwareDrawing = QStringLiteral("This Qt platform uses software drawing.");

// The ways a hosted item can end. Two are calls on the view; the other two are deletions that the
// view has to cope with.
enum class Removal { Take, Release, WidgetDeleted, ViewDeleted };

// How the keyboard comes into a spatial view: a key on its canvas, or Tab or Shift+Tab from a neighbour.
enum KeyboardEntry { KeyOnCanvas, TabIn, BacktabIn };

// Searches direct children only, so that a ScrollView deeper in the tree, for instance inside a
// hosted widget, is not mistaken for the view's own page. Gives null when there is none.
QWidget *flatPage(SpatialView *view)
{
    return view->findChild<velora::scrolling::ScrollView *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// The macro specialises a Qt template, so it stands outside the unnamed namespace that holds
// Removal. The types are used as test data columns, which store their values through the meta-type
// system.
Q_DECLARE_METATYPE(Removal)
Q_DECLARE_METATYPE(WidgetOwnership)
Q_DECLARE_METATYPE(VeloraElement::Theme)

// Hosting, properties, the two presentations and the back-end choice on the offscreen platform.
class SpatialViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The last column is the expected presentation. High contrast closes the gate even with full
    // motion, and reduced or disabled motion closes it even in an ordinary theme.
    void spatialGate_data()
    {
        QTest::addColumn<VeloraElement::Theme>("theme");
        QTest::addColumn<MotionPolicy::Mode>("motion");
        QTest::addColumn<bool>("spatial");
        QTest::newRow("light, full") << VeloraElement::Theme::Light << MotionPolicy::Full << true;
        QTest::newRow("dark, full") << VeloraElement::Theme::Dark << MotionPolicy::Full << true;
        QTest::newRow("high contrast") << VeloraElement::Theme::HighContrast << MotionPolicy::Full << false;
        QTest::newRow("reduced motion") << VeloraElement::Theme::Light << MotionPolicy::Reduced << false;
        QTest::newRow("no motion") << VeloraElement::Theme::Dark << MotionPolicy::Disabled << false;
    }

    void spatialGate()
    {
        QFETCH(VeloraElement::Theme, theme);
        QFETCH(MotionPolicy::Mode, motion);
        QFETCH(bool, spatial);
        // The look is set before the view is built, because the view settles its starting
        // presentation from the theme and motion mode it finds.
        GlobalLook look(theme, motion);
        SpatialView view;
        QCOMPARE(view.isSpatialEnabled(), spatial);
        // The focus proxy follows the presentation, so focus given to the view lands on the canvas
        // or on the flat page.
        QCOMPARE(view.focusProxy(), spatial ? view.findChild<QWidget *>("spatialCanvas") : flatPage(&view));

        // Asking for the spatial presentation is silent in both cases: with the gate open the view
        // has it already, and with the gate closed the request is refused.
        QSignalSpy changed(&view, &SpatialView::spatialEnabledChanged);
        view.setSpatialEnabled(true);
        QCOMPARE(view.isSpatialEnabled(), spatial);
        QCOMPARE(changed.count(), 0);
    }

    // A closed gate forces the view flat at once, with no turn of the event loop, but an opened
    // gate does not bring the spatial presentation back. A caller has to ask for it again.
    void gateClosingSwitchesFlatForGood()
    {
        GlobalLook look;
        SpatialView view;
        QVERIFY(view.isSpatialEnabled());
        QSignalSpy changed(&view, &SpatialView::spatialEnabledChanged);
        MotionPolicy::instance().setMode(MotionPolicy::Reduced);
        QVERIFY(!view.isSpatialEnabled());
        QCOMPARE(changed.count(), 1);
        // Opening the gate alone leaves the view flat; the explicit call below restores it.
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        QVERIFY(!view.isSpatialEnabled());
        view.setSpatialEnabled(true);
        QVERIFY(view.isSpatialEnabled());

        VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
        QVERIFY(!view.isSpatialEnabled());
        // The three changes are flat through reduced motion, spatial through the call and flat
        // through high contrast. Reopening the gate added none.
        QCOMPARE(changed.count(), 3);
    }

    // Each row writes one value to a fresh view and gives the value that must be stored and
    // whether the notify signal fires. Finite values out of range are clamped, while NaN and
    // infinity are refused and leave the default in place.
    void propertyLimits_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("signalled");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("distance below")
            << QByteArray("cameraDistance") << QVariant(50.0) << QVariant(100.0) << true;
        // The camera distance runs from 100 to 10000, so 20000 is stored as 10000.
        QTest::newRow("distance above")
            << QByteArray("cameraDistance") << QVariant(2e4) << QVariant(1e4) << true;
        QTest::newRow("distance NaN")
            << QByteArray("cameraDistance") << QVariant(nan) << QVariant(1000.0) << false;
        // Infinity is not clamped to the upper limit of 10000: the default of 1000 stays and
        // nothing is signalled.
        QTest::newRow("distance infinite")
            << QByteArray("cameraDistance") << QVariant(inf) << QVariant(1000.0) << false;
        QTest::newRow("distance unchanged")
            << QByteArray("cameraDistance") << QVariant(1000.0) << QVariant(1000.0) << false;
        QTest::newRow("zoom below") << QByteArray("zoom") << QVariant(0.0) << QVariant(0.1) << true;
        QTest::newRow("zoom above") << QByteArray("zoom") << QVariant(5.0) << QVariant(4.0) << true;
        QTest::newRow("zoom NaN") << QByteArray("zoom") << QVariant(nan) << QVariant(1.0) << false;
        // Each axis is clamped to 0 to 45 on its own: -5 becomes 0 and 90 becomes 45.
        QTest::newRow("tilt clamped")
            << QByteArray("maximumTilt") << QVariant(QPointF(-5, 90)) << QVariant(QPointF(0, 45)) << true;
        // One NaN coordinate rejects the whole point. The valid 3 is not stored either, and the
        // default (10, 16) remains.
        QTest::newRow("tilt with NaN")
            << QByteArray("maximumTilt") << QVariant(QPointF(nan, 3)) << QVariant(QPointF(10, 16)) << false;
        QTest::newRow("response below") << QByteArray("responseTime") << QVariant(-1) << QVariant(0) << true;
        QTest::newRow("response above")
            << QByteArray("responseTime") << QVariant(5000) << QVariant(1000) << true;
        // Frame rates are kept between 15 and 120, so a request for 1000 gives 120 and a request
        // for 1 gives 15.
        QTest::newRow("frame rate above")
            << QByteArray("maximumFrameRate") << QVariant(1000) << QVariant(120) << true;
        QTest::newRow("frame rate below")
            << QByteArray("maximumFrameRate") << QVariant(1) << QVariant(15) << true;
    }

    // Works through the meta-object so that one body serves all the properties. A property named
    // in a row therefore needs a notify signal, or the spy would have nothing to attach to.
    void propertyLimits()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        QFETCH(bool, signalled);
        SpatialView view;
        const QMetaProperty meta = view.metaObject()->property(view.metaObject()->indexOfProperty(property));
        QSignalSpy spy(&view, meta.notifySignal());
        // For a declared, writable property setProperty() reports success even if the setter
        // discards the value, so the stored value is compared separately.
        QVERIFY(view.setProperty(property, input));
        QCOMPARE(view.property(property), stored);
        QCOMPARE(spy.count(), signalled ? 1 : 0);
    }

    // The interval is 1000 ms divided by the rate and rounded up, so the timer cannot outrun the
    // limit. For 120 this is 8.33, hence 9 ms; 8 ms would give 125 frames a second. For 15 it is
    // 66.7, hence 67.
    void frameRateSetsTimerInterval_data()
    {
        QTest::addColumn<int>("framesPerSecond");
        QTest::addColumn<int>("interval");
        QTest::newRow("120") << 120 << 9;
        // The clamp comes before the division: 1000 frames a second would otherwise give 1 ms.
        QTest::newRow("1000 clamps to 120") << 1000 << 9;
        QTest::newRow("15") << 15 << 67;
        QTest::newRow("30") << 30 << 34;
    }

    void frameRateSetsTimerInterval()
    {
        QFETCH(int, framesPerSecond);
        QFETCH(int, interval);
        SpatialView view;
        auto *timer = view.findChild<QTimer *>(QStringLiteral("spatialMotionTimer"));
        QVERIFY(timer);
        // The starting interval matches 60 frames a second, as 16.67 is rounded up to 17.
        QCOMPARE(timer->interval(), 17);
        view.setMaximumFrameRate(framesPerSecond);
        QCOMPARE(timer->interval(), interval);
    }

    // The strings serve both as row names and as keys for the chain of comparisons in
    // refusedWidgets(). A kind added here without a branch there would offer a plain, acceptable
    // widget and fail.
    void refusedWidgets_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : { "null", "the view", "an ancestor", "a child of the view",
                 "a widget with a proxy", "a native window", "an on-screen painter", "an OpenGL widget",
                 "a descendant OpenGL widget", "a descendant native window", "ownership 3", "ownership -1" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // Each row spoils either the widget or the ownership value, then checks that addWidget()
    // returns null and leaves no trace: no item, no signal and no change of parent.
    void refusedWidgets()
    {
        QFETCH(QString, kind);
        GlobalLook look;
        QWidget window;
        // The view is a child of the window, which makes the window an ancestor that the view
        // cannot host without enclosing itself.
        auto *view = new SpatialView(&window);
        QGraphicsScene otherScene;
        // Keeps the default candidate alive and deletes it at the end, also in rows that offer
        // another widget instead.
        std::unique_ptr<QWidget> loose = std::make_unique<QWidget>();
        QWidget *candidate = loose.get();
        auto ownership = WidgetOwnership::Borrowed;
        // In the proxy row the other scene's proxy takes ownership of the widget, so the smart
        // pointer has to let go while candidate still points to it. The two descendant rows place
        // the offending widget two levels down, so looking at direct children would not be enough
        // to find it.
        if (kind == "null")
            candidate = nullptr;
        else if (kind == "the view")
            candidate = view;
        else if (kind == "an ancestor")
            candidate = &window;
        else if (kind == "a child of the view")
            candidate = new QWidget(view);
        else if (kind == "a widget with a proxy")
            otherScene.addWidget(loose.release());
        else if (kind == "a native window")
            candidate->setAttribute(Qt::WA_NativeWindow);
        else if (kind == "an on-screen painter")
            candidate->setAttribute(Qt::WA_PaintOnScreen);
        else if (kind == "an OpenGL widget")
            loose.reset(candidate = new QOpenGLWidget);
        else if (kind == "a descendant OpenGL widget")
            new QOpenGLWidget(new QWidget(candidate));
        else if (kind == "a descendant native window")
            (new QWidget(new QWidget(candidate)))->setAttribute(Qt::WA_NativeWindow);
        else if (kind == "ownership 3")
            ownership = WidgetOwnership(3);
        else if (kind == "ownership -1")
            ownership = WidgetOwnership(-1);

        QSignalSpy count(view, &SpatialView::itemCountChanged);
        // Read before the call for the comparison at the end. The null row has no parent to read.
        const QObject *parentBefore = candidate ? candidate->parent() : nullptr;
        QCOMPARE(view->addWidget(candidate, ownership), nullptr);
        QCOMPARE(view->itemCount(), 0);
        QCOMPARE(count.count(), 0);
        if (candidate)
            QCOMPARE(candidate->parent(), parentBefore);
    }

    // A widget has at most one item in a view. Adding it again returns the existing item, even
    // with a different ownership, and neither the count nor the signal reacts.
    void addingTwiceGivesTheSameItem()
    {
        GlobalLook look;
        SpatialView view;
        QWidget widget;
        QSignalSpy count(&view, &SpatialView::itemCountChanged);
        SpatialItem *item = view.addWidget(&widget, WidgetOwnership::Borrowed);
        QVERIFY(item);
        QCOMPARE(count.count(), 1);
        // The signal carries the new count. takeFirst() also empties the spy, so the check after
        // the second call starts from zero.
        QCOMPARE(count.takeFirst().at(0).toInt(), 1);
        QCOMPARE(view.addWidget(&widget, WidgetOwnership::Owned), item);
        QCOMPARE(view.itemCount(), 1);
        QCOMPARE(count.count(), 0);
        QCOMPARE(item->parent(), &view);
        QCOMPARE(item->widget(), &widget);
        // The widget lives on the stack, so it is taken back before the locals are destroyed.
        // Taking never deletes, whatever the ownership.
        view.takeWidget(item);
    }

    // Null and items of another view are ignored by takeWidget() and releaseItem(). Both views are
    // watched, because a careless call could damage the item's real home while the called view
    // looks untouched.
    void foreignAndNullItems()
    {
        GlobalLook look;
        SpatialView view;
        SpatialView other;
        QWidget widget;
        SpatialItem *foreign = other.addWidget(&widget, WidgetOwnership::Owned);
        QSignalSpy count(&view, &SpatialView::itemCountChanged);
        QSignalSpy otherCount(&other, &SpatialView::itemCountChanged);
        QCOMPARE(view.takeWidget(nullptr), nullptr);
        QCOMPARE(view.takeWidget(foreign), nullptr);
        view.releaseItem(nullptr);
        view.releaseItem(foreign);
        QCOMPARE(other.items(), QList<SpatialItem *> { foreign });
        QCOMPARE(foreign->widget(), &widget);
        QCOMPARE(count.count(), 0);
        QCOMPARE(otherCount.count(), 0);
        // This stack widget was added as Owned, so it has to be taken and not released: a release
        // would delete it.
        other.takeWidget(foreign);
    }

    // Builds 24 rows from four removals, three ownerships and two presentations, and derives the
    // expected outcome from rules.
    void ownershipOnRemoval_data()
    {
        QTest::addColumn<Removal>("removal");
        QTest::addColumn<WidgetOwnership>("ownership");
        QTest::addColumn<bool>("spatial");
        QTest::addColumn<bool>("survives");
        QTest::addColumn<bool>("backWithParent");
        QTest::addColumn<int>("countSignalsAtOnce");

        // The third field is the number of count signals seen right after the removal. It is 0 for
        // a deleted widget because that signal comes later, and 0 for a deleted view because that
        // one never signals.
        const struct
        {
            const char *name;
            Removal removal;
            int countSignals;
        } removals[] = { { "take", Removal::Take, 1 }, { "release", Removal::Release, 1 },
            { "widget deleted", Removal::WidgetDeleted, 0 }, { "view deleted", Removal::ViewDeleted, 0 } };
        const struct
        {
            const char *name;
            WidgetOwnership ownership;
        } ownerships[] = { { "Borrowed", WidgetOwnership::Borrowed },
            { "Reparented", WidgetOwnership::Reparented }, { "Owned", WidgetOwnership::Owned } };
        for (const auto &removal : removals) {
            for (const auto &owner : ownerships) {
                for (const bool spatial : { false, true }) {
                    // Ownership takes effect when an item is released or its view is destroyed.
                    // Taking a widget hands it to the caller regardless of ownership.
                    const bool applies
                        = removal.removal == Removal::Release || removal.removal == Removal::ViewDeleted;
                    // For example, release with Owned deletes the widget, while take with Owned
                    // leaves it alive. A widget that was deleted itself is gone in all three
                    // ownerships.
                    const bool survives = removal.removal != Removal::WidgetDeleted
                        && !(applies && owner.ownership == WidgetOwnership::Owned);
                    // The former parent gets its widget back only for Reparented, and only where
                    // ownership takes effect. In the other rows a surviving widget ends without a
                    // parent.
                    const bool backWithParent = applies && owner.ownership == WidgetOwnership::Reparented;
                    QTest::addRow("%s, %s, %s", removal.name, owner.name, spatial ? "spatial" : "flat")
                        << removal.removal << owner.ownership << spatial << survives << backWithParent
                        << removal.countSignals;
                }
            }
        }
    }

    // Removes one shown item in the row's way, checks the result at once, then lets deferred
    // deletions run and checks again.
    void ownershipOnRemoval()
    {
        QFETCH(Removal, removal);
        QFETCH(WidgetOwnership, ownership);
        QFETCH(bool, spatial);
        QFETCH(bool, survives);
        QFETCH(bool, backWithParent);
        QFETCH(int, countSignalsAtOnce);

        ShownSpatialView f;
        f.view->setSpatialEnabled(spatial);
        QVERIFY(f.show());
        // The former parent belongs to the window and not to the view, so it is still there to
        // receive the widget after the view is deleted.
        auto *former = new QWidget(f.window.get());
        // The guarded pointers turn null on deletion, which is how the test tells which objects
        // survive.
        QPointer<QWidget> widget = new QPushButton(QStringLiteral("Hosted"), former);
        QPointer<SpatialItem> item = f.view->addWidget(widget, ownership);
        QVERIFY(item);
        QVERIFY(widget->isVisible());
        // Hosting a widget without a theme override writes the current theme into it as an
        // integer.
        QCOMPARE(widget->property(velora::kThemeOverrideProperty).toInt(), int(VeloraElement::Theme::Light));

        // A second, guarded pointer, because the last case deletes the view and the checks below
        // have to know that.
        QPointer<SpatialView> view = f.view;
        QSignalSpy count(f.view, &SpatialView::itemCountChanged);
        switch (removal) {
        case Removal::Take:
            QCOMPARE(f.view->takeWidget(item), widget.data());
            break;
        case Removal::Release:
            f.view->releaseItem(item);
            break;
        case Removal::WidgetDeleted:
            // The item outlives its widget until control returns to the event loop. Code holding
            // the item in between must expect widget() to be null.
            delete widget.data();
            QVERIFY(item); // deleted later
            QVERIFY(!item->widget());
            break;
        case Removal::ViewDeleted:
            delete f.view;
            break;
        }
        QCOMPARE(count.count(), countSignalsAtOnce);
        if (view)
            QCOMPARE(view->itemCount(), 0);
        QCOMPARE(bool(widget), survives);
        if (widget) {
            // A widget without a parent is a window of its own, so it has to come back hidden or
            // it would stay on the screen.
            QVERIFY(widget->isHidden());
            QCOMPARE(widget->parent(), backWithParent ? former : nullptr);
            QVERIFY(!widget->graphicsProxyWidget());
            // Only the override the view wrote is removed.
            QVERIFY(!widget->property(velora::kThemeOverrideProperty).isValid());
        }

        // processEvents() does not carry out deferred deletions by itself, so they are sent
        // explicitly before the item is expected to be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(!item);
        // A deleted widget yields its single count signal on this turn. In the other cases no
        // further signal may follow.
        QCOMPARE(count.count(), removal == Removal::WidgetDeleted ? 1 : countSignalsAtOnce);
        // Survivors without a parent belong to the test now. Where the widget is already gone this
        // deletes null, which does nothing.
        delete widget.data();
    }

    // Covers a Reparented widget whose old parent dies while it is hosted: the release must notice
    // this, leave the widget alive and give it no parent.
    void reparentedWidgetWithoutFormerParent()
    {
        GlobalLook look;
        SpatialView view;
        auto *former = new QWidget;
        QPointer<QWidget> widget = new QWidget(former);
        SpatialItem *item = view.addWidget(widget, WidgetOwnership::Reparented);
        QVERIFY(item);
        // Hosting has already taken the widget out of its old parent, so this deletion does not
        // reach it.
        delete former;
        QVERIFY(widget);
        view.releaseItem(item);
        QVERIFY(widget);
        QCOMPARE(widget->parent(), nullptr);
        delete widget.data();
    }

    // Deletions of hosted widgets change the count at once but share one deferred signal, so
    // listeners see the final number and not each step.
    void widgetsDeletedTogetherSignalOnce()
    {
        GlobalLook look;
        SpatialView view;
        auto *a = new QWidget;
        auto *b = new QWidget;
        auto *c = new QWidget;
        view.addWidget(a, WidgetOwnership::Owned);
        view.addWidget(b, WidgetOwnership::Owned);
        view.addWidget(c, WidgetOwnership::Owned);
        QSignalSpy count(&view, &SpatialView::itemCountChanged);
        delete a;
        delete b;
        // The view's list is already right here, before any signal.
        QCOMPARE(view.itemCount(), 1);
        QCOMPARE(view.items().constFirst()->widget(), c);
        QCOMPARE(count.count(), 0);
        QTRY_COMPARE(count.count(), 1);
        // The one signal reports 1, the count after both deletions, and not the 2 that applied in
        // between.
        QCOMPARE(count.takeFirst().at(0).toInt(), 1);
        // Another turn of the loop shows that no second signal is queued for the other deletion.
        QTest::qWait(20);
        QCOMPARE(count.count(), 0);

        // An addition in between emits at once and cancels the deferred emission.
        delete c;
        // The count goes from 1 to 0 and back to 1. The addition reports it directly, so the
        // signal pending for the deletion has nothing left to say.
        view.addWidget(new QWidget, WidgetOwnership::Owned);
        QCOMPARE(count.count(), 1);
        QTest::qWait(20);
        QCOMPARE(count.count(), 1);
    }

    // A change of presentation moves the widgets to another parent, which would tear a slider out
    // of the user's hand. The request is therefore held back and retried by a timer until the
    // mouse grab ends.
    void switchWaitsForDragToEnd()
    {
        ShownSpatialView f;
        auto *slider = new QSlider(Qt::Horizontal);
        // The item lies at the centre of the canvas. The fixed size makes sure that a press at
        // (300, 200) hits the slider.
        slider->setFixedSize(200, 30);
        SpatialItem *item = f.view->addWidget(slider, WidgetOwnership::Owned);
        QVERIFY(f.show());
        QWidget *viewport = f.canvas()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(300, 200));
        // Guards the premise of the test: without a grab the switch would not be held back and the
        // checks below would mean nothing.
        QVERIFY(f.canvas()->scene()->mouseGrabberItem());

        QSignalSpy switched(f.view, &SpatialView::spatialEnabledChanged);
        f.view->setSpatialEnabled(false);
        auto *retry = f.view->findChild<QTimer *>(QStringLiteral("spatialModeChangeTimer"));
        QVERIFY(retry->isActive());
        QCOMPARE(retry->interval(), 16);
        // At an interval of 16 ms this leaves room for about three retries, all of which must find
        // the drag still going on.
        QTest::qWait(50);
        QVERIFY(f.view->isSpatialEnabled());
        QVERIFY(proxyOf(item));

        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(300, 200));
        QTRY_VERIFY_WITH_TIMEOUT(!f.view->isSpatialEnabled(), 200);
        QCOMPARE(switched.count(), 1);
        // In the flat presentation the slider sits directly in the page's card instead of in a
        // graphics proxy.
        QCOMPARE(slider->parentWidget(), f.view->findChild<velora::layout::Card *>());
    }

    // Hiding the view ends the mouse grab at once, but the switch itself still comes from the
    // pending retry. A caller that hides the view cannot count on it being flat immediately.
    void hidingAppliesADeferredSwitch()
    {
        ShownSpatialView f;
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setFixedSize(200, 30);
        f.view->addWidget(slider, WidgetOwnership::Owned);
        QVERIFY(f.show());
        QTest::mousePress(f.canvas()->viewport(), Qt::LeftButton, {}, QPoint(300, 200));
        f.view->setSpatialEnabled(false);
        QVERIFY(f.view->isSpatialEnabled());
        f.view->hide();
        QVERIFY(!f.canvas()->scene()->mouseGrabberItem());
        QVERIFY(f.view->isSpatialEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!f.view->isSpatialEnabled(), 100);

        // A later call with the applied value cancels a pending switch.
        f.view->show();
        f.view->setSpatialEnabled(true);
        QTest::mousePress(f.canvas()->viewport(), Qt::LeftButton, {}, QPoint(300, 200));
        // The first call is held back by the drag. The second asks for the presentation still in
        // force, which withdraws the request instead of queueing another.
        f.view->setSpatialEnabled(false);
        f.view->setSpatialEnabled(true);
        QVERIFY(!f.view->findChild<QTimer *>(QStringLiteral("spatialModeChangeTimer"))->isActive());
        QTest::mouseRelease(f.canvas()->viewport(), Qt::LeftButton, {}, QPoint(300, 200));
        // Longer than two retry intervals, so a request that was still pending after the release
        // would have shown itself.
        QTest::qWait(40);
        QVERIFY(f.view->isSpatialEnabled());
    }

    // A new render mode also waits for the drag. The fallback reason tells which mode is in force:
    // Auto reports software drawing here, while Raster reports nothing.
    void renderModeSwitchWaitsForDrag()
    {
        ShownSpatialView f;
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setFixedSize(200, 30);
        f.view->addWidget(slider, WidgetOwnership::Owned);
        QVERIFY(f.show());
        // The back end is chosen some time after showing, so the test waits for that before it
        // starts the drag.
        QTRY_COMPARE(f.view->fallbackReason(), kSoftwareDrawing);
        QTest::mousePress(f.canvas()->viewport(), Qt::LeftButton, {}, QPoint(300, 200));
        f.view->setRenderMode(SpatialView::RenderMode::Raster);
        QTest::qWait(60);
        QCOMPARE(f.view->fallbackReason(), kSoftwareDrawing);
        QTest::mouseRelease(f.canvas()->viewport(), Qt::LeftButton, {}, QPoint(300, 200));
        QTRY_VERIFY_WITH_TIMEOUT(f.view->fallbackReason().isEmpty(), 200);
    }

    // Item order decides the order on the flat page, and it must survive being moved to the canvas
    // and back.
    void flatPageKeepsItemOrder()
    {
        ShownSpatialView f;
        QList<QWidget *> widgets;
        for (int i = 0; i < 3; ++i) {
            widgets << new QLabel(QStringLiteral("Widget %1").arg(i));
            f.view->addWidget(widgets.last(), WidgetOwnership::Owned);
        }
        // Goes flat, spatial and flat again, so the widgets enter the page twice. A page that
        // failed to clear or refill its layout properly would show a wrong count or order below.
        f.view->setSpatialEnabled(false);
        f.view->setSpatialEnabled(true);
        f.view->setSpatialEnabled(false);
        QVERIFY(f.show());
        auto *card = f.view->findChild<velora::layout::Card *>();
        QVERIFY(card);
        QCOMPARE(card->appearance(), velora::layout::Card::Appearance::Canvas);
        QVERIFY(!card->isBorderVisible());
        QBoxLayout *column = qobject_cast<QBoxLayout *>(card->layout());
        QCOMPARE(column->count(), 4); // the widgets and the trailing stretch
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(column->itemAt(i)->widget(), widgets.at(i));
            QCOMPARE(column->itemAt(i)->alignment(), Qt::AlignHCenter);
            QVERIFY(widgets.at(i)->isVisible());
        }
        QVERIFY(widgets.at(0)->y() < widgets.at(1)->y());
        // While flat, the projected polygon is simply the widget's place in the view's
        // coordinates, with no camera involved.
        QCOMPARE(f.view->items().at(1)->projectedPolygon().boundingRect().topLeft(),
            QPointF(widgets.at(1)->mapTo(f.view, QPoint(0, 0))));
    }

    // Embedded widgets are windows of their own, which Qt's accessible tree puts under the application;
    // the canvas lists them, so that assistive technology finds them inside the view.
    void canvasPresentsTheHostedWidgets()
    {
        ShownSpatialView f;
        QList<QWidget *> widgets;
        for (const char *text : { "Play", "Pause", "Stop" }) {
            widgets << new QPushButton(QString::fromLatin1(text));
            f.view->addWidget(widgets.last(), WidgetOwnership::Owned);
        }
        // The canvas lists the widgets only while the view is spatial, as the end of the test
        // shows.
        f.view->setSpatialEnabled(true);
        QVERIFY(f.show());
        QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(f.canvas());
        QCOMPARE(canvas->childCount(), 3);
        // Tab may end on the canvas: it answers with the view's name, or with its own.
        f.view->setAccessibleName(QStringLiteral("Floor plan"));
        // The canvas borrows the view's name as long as it has none of its own; a name set on the
        // canvas wins.
        QCOMPARE(canvas->text(QAccessible::Name), QStringLiteral("Floor plan"));
        f.canvas()->setAccessibleName(QStringLiteral("Rooms"));
        QCOMPARE(canvas->text(QAccessible::Name), QStringLiteral("Rooms"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(canvas->child(i)->object(), widgets.at(i));
            QCOMPARE(canvas->indexOfChild(canvas->child(i)), i);
        }
        // The valid indexes are 0 to 2. Index 3 gives null, and an interface that is no child
        // gives -1.
        QVERIFY(!canvas->child(3));
        QCOMPARE(canvas->indexOfChild(QAccessible::queryAccessibleInterface(f.window.get())), -1);

        // Found where the surfaces are drawn: all three lie at the centre, nothing at the corner.
        const QPoint centre = f.canvas()->viewport()->mapToGlobal(QPoint(300, 200));
        QAccessibleInterface *hit = canvas->childAt(centre.x(), centre.y());
        // The three buttons overlap at the centre, so the test accepts whichever one is hit.
        QVERIFY(hit && widgets.contains(hit->object()));
        const QPoint corner = f.canvas()->viewport()->mapToGlobal(QPoint(2, 2));
        QVERIFY(!canvas->childAt(corner.x(), corner.y()));

        widgets.at(1)->setFocus();
        QTRY_VERIFY(widgets.at(1)->hasFocus());
        QCOMPARE(canvas->focusChild()->object(), widgets.at(1));

        // Releasing the first item moves the others down by one: the former child 1 is now child
        // 0.
        f.view->releaseItem(f.view->items().at(0));
        QCOMPARE(canvas->childCount(), 2);
        QCOMPARE(canvas->child(0)->object(), widgets.at(1));
        // In the flat presentation they are ordinary children of the page.
        f.view->setSpatialEnabled(false);
        QCOMPARE(canvas->childCount(), 0);
    }

    // Visibility belongs to the item and is carried over to whatever presents it: the widget when
    // flat, the proxy when spatial.
    void flatItemVisibilityShowsAndHidesTheWidget()
    {
        GlobalLook look;
        SpatialView view;
        view.setSpatialEnabled(false);
        view.show();
        auto *widget = new QWidget;
        SpatialItem *item = view.addWidget(widget, WidgetOwnership::Owned);
        QVERIFY(widget->isVisible());
        item->setVisible(false);
        QVERIFY(widget->isHidden());
        // A hidden item covers no area, so its polygon is empty rather than the last known place.
        QVERIFY(item->projectedPolygon().isEmpty());
        view.setSpatialEnabled(true);
        QVERIFY(!proxyOf(item)->isVisible());
        // Coming back from the canvas must not show the widget again, since the item was never
        // made visible.
        view.setSpatialEnabled(false);
        QVERIFY(widget->isHidden());
    }

    // The view keeps the theme override of a widget up to date as long as the application has not
    // set one. Control can change hands in both directions while the widget is hosted.
    void themeOverrideHandOver()
    {
        GlobalLook look;
        SpatialView view;
        auto *managed = new QWidget;
        auto *own = new QWidget;
        // The application's values are strings here and the view's are integers, so the checks can
        // tell who wrote the property last.
        own->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Light"));
        SpatialItem *managedItem = view.addWidget(managed, WidgetOwnership::Owned);
        SpatialItem *ownItem = view.addWidget(own, WidgetOwnership::Owned);
        QCOMPARE(
            managed->property(velora::kThemeOverrideProperty), QVariant(int(VeloraElement::Theme::Light)));

        VeloraElement::setTheme(VeloraElement::Theme::Dark);
        QCOMPARE(
            managed->property(velora::kThemeOverrideProperty), QVariant(int(VeloraElement::Theme::Dark)));
        QCOMPARE(own->property(velora::kThemeOverrideProperty), QVariant(QStringLiteral("Light")));

        // The application takes the managed widget over, then hands the other one back.
        managed->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Light"));
        // Setting an invalid variant removes a dynamic property. The view notices and at once
        // fills in the current theme, Dark.
        own->setProperty(velora::kThemeOverrideProperty, QVariant());
        QCOMPARE(own->property(velora::kThemeOverrideProperty), QVariant(int(VeloraElement::Theme::Dark)));
        // The theme moves away and back so that the view has a real change to react to. Had it
        // still managed the first widget, the integer for Dark would now stand there.
        VeloraElement::setTheme(VeloraElement::Theme::Light);
        VeloraElement::setTheme(VeloraElement::Theme::Dark);
        QCOMPARE(managed->property(velora::kThemeOverrideProperty), QVariant(QStringLiteral("Light")));

        QWidget *taken = view.takeWidget(managedItem);
        // On removal the application's value stays, while an override written by the view is
        // cleared, as the second widget shows.
        QCOMPARE(taken->property(velora::kThemeOverrideProperty), QVariant(QStringLiteral("Light")));
        delete taken;
        taken = view.takeWidget(ownItem);
        QVERIFY(!taken->property(velora::kThemeOverrideProperty).isValid());
        delete taken;
    }

    // Escape, Tab and Shift+Tab on the canvas lead to the flat page. An ordinary key such as A
    // leaves the presentation as it is.
    void keyboardExit_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("tab") << int(Qt::Key_Tab) << true;
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << true;
        QTest::newRow("other key") << int(Qt::Key_A) << false;
    }

    void keyboardExit()
    {
        QFETCH(int, key);
        QFETCH(bool, leaves);
        ShownSpatialView f;
        f.view->addWidget(new QLabel(QStringLiteral("Caption")), WidgetOwnership::Owned);
        auto *form = new QWidget;
        auto *layout = new QVBoxLayout(form);
        // The label takes no focus and this button is disabled, so the line edit is the first
        // widget that can receive the keyboard.
        auto *disabled = new QPushButton(QStringLiteral("Disabled"));
        disabled->setEnabled(false);
        auto *edit = new QLineEdit;
        layout->addWidget(disabled);
        layout->addWidget(edit);
        f.view->addWidget(form, WidgetOwnership::Owned);
        QVERIFY(f.show());
        f.canvas()->setFocus();

        QTest::keyClick(f.canvas(), Qt::Key(key));
        QCOMPARE(f.view->isSpatialEnabled(), !leaves);
        if (leaves) {
            // Asks the window and not the application, so the check does not depend on the window
            // being active.
            QCOMPARE(f.window->focusWidget(), edit);
            QCOMPARE(f.view->focusProxy(), flatPage(f.view));
        }
    }

    // The flat page's widgets come back into the window's Tab order where the view stands, in their
    // layout order, not after the controls that follow the view.
    void keyboardExitKeepsTheLayoutOrderForTab()
    {
        ShownSpatialView f;
        auto *after = new QPushButton(QStringLiteral("After"), f.window.get());
        // Beyond the view, whose canvas is 600 wide, so that the two do not overlap.
        after->move(650, 20);
        // A caption that takes no focus, a button, and a form whose fields take it.
        f.view->addWidget(new QLabel(QStringLiteral("Caption")), WidgetOwnership::Owned);
        QList<QWidget *> hosted { new QPushButton(QStringLiteral("Hosted")) };
        f.view->addWidget(hosted.last(), WidgetOwnership::Owned);
        auto *form = new QWidget;
        auto *layout = new QVBoxLayout(form);
        for (int i = 0; i < 2; ++i) {
            hosted << new QLineEdit;
            layout->addWidget(hosted.last());
        }
        f.view->addWidget(form, WidgetOwnership::Owned);
        QVERIFY(f.show());
        f.canvas()->setFocus();

        QTest::keyClick(f.canvas(), Qt::Key_Escape);
        QVERIFY(!f.view->isSpatialEnabled());
        QCOMPARE(f.window->focusWidget(), hosted.at(0));
        // Three presses of Tab go through the two fields and then out to the neighbour. Shift+Tab
        // from there must come back to the last field and not to the first hosted widget.
        for (QWidget *next : { hosted.at(1), hosted.at(2), static_cast<QWidget *>(after) }) {
            QTest::keyClick(f.window->focusWidget(), Qt::Key_Tab);
            QCOMPARE(f.window->focusWidget(), next);
        }
        QTest::keyClick(after, Qt::Key_Backtab);
        QCOMPARE(f.window->focusWidget(), hosted.at(2));
    }

    // However the page was built and however the keyboard came in, Tab walks the flat page in its layout
    // order and leaves the view after the last hosted widget, and Shift+Tab walks the same stops
    // backwards: the canvas, which a key on it would leave for the hosted widgets at once, is no stop of
    // its own while a hosted widget takes the focus.
    void tabWalksTheFlatPageOnceAndLeaves_data()
    {
        // True means that the view is filled while it has no window and is put into one
        // afterwards, so its widgets join the window's Tab chain all together.
        QTest::addColumn<bool>("builtApart");
        QTest::addColumn<int>("entry");
        QTest::newRow("Tab on the canvas") << false << int(KeyOnCanvas);
        QTest::newRow("Tab on the canvas, view filled, then put in its window") << true << int(KeyOnCanvas);
        QTest::newRow("Tab into the view") << false << int(TabIn);
        QTest::newRow("Shift+Tab into the view") << false << int(BacktabIn);
    }

    // The first pass enters a spatial view in the row's way and turns it flat. Both directions are
    // then walked again on the flat page, and the stops must be the same.
    void tabWalksTheFlatPageOnceAndLeaves()
    {
        QFETCH(bool, builtApart);
        QFETCH(int, entry);
        GlobalLook look;
        zuzezuza::test::FocusWindow window;
        auto *view = new SpatialView;
        view->setFixedSize(400, 300);
        if (!builtApart)
            window.put(view);
        // A caption that takes no focus, two buttons, and a form whose fields take it.
        view->addWidget(new QLabel(QStringLiteral("Caption")), WidgetOwnership::Owned);
        QList<QWidget *> hosted;
        for (const char *name : { "Send", "Archive" }) {
            hosted << new QPushButton(QString::fromLatin1(name));
            view->addWidget(hosted.last(), WidgetOwnership::Owned);
        }
        auto *form = new QWidget;
        auto *layout = new QVBoxLayout(form);
        for (int i = 0; i < 2; ++i) {
            hosted << new QLineEdit;
            layout->addWidget(hosted.last());
        }
        view->addWidget(form, WidgetOwnership::Owned);
        if (builtApart)
            window.put(view);
        QVERIFY(window.show());
        QVERIFY(view->isSpatialEnabled());

        // Each key press, then the turn of the event loop on which the canvas hands the focus on. A walk
        // that comes back to where it was would never get there: it is cut off after the window's widget
        // count.
        const auto walk = [&window](QKeyCombination key, QWidget *from, QWidget *to) {
            from->setFocus(Qt::OtherFocusReason);
            QList<QWidget *> stops { from };
            for (qsizetype n = window.window->findChildren<QWidget *>().size(); n > 0 && stops.last() != to;
                 --n) {
                zuzezuza::test::pressKey(key);
                QCoreApplication::processEvents();
                stops << QApplication::focusWidget();
            }
            return stops;
        };
        // Walks from the last neighbour to the first and reverses the result, so that one expected
        // list serves both directions.
        const auto backward = [&] {
            QList<QWidget *> stops = walk(zuzezuza::test::kShiftTab, window.after, window.before);
            std::reverse(stops.begin(), stops.end());
            return stops;
        };
        // Six stops: the neighbour before, Send, Archive, the two fields and the neighbour after.
        // The caption and the canvas must not appear.
        const QList<QWidget *> expected
            = QList<QWidget *> { window.before } + hosted + QList<QWidget *> { window.after };
        switch (entry) {
        case KeyOnCanvas:
            view->findChild<QGraphicsView *>(QStringLiteral("spatialCanvas"))->setFocus(Qt::TabFocusReason);
            zuzezuza::test::pressKey(zuzezuza::test::kTab);
            QVERIFY(!view->isSpatialEnabled());
            QCOMPARE(QApplication::focusWidget(), hosted.first());
            // This walk starts at the first hosted widget, so mid(1) drops the neighbour before
            // the view from the expected list.
            QCOMPARE(walk(zuzezuza::test::kTab, hosted.first(), window.after), expected.mid(1));
            break;
        case TabIn:
            QCOMPARE(walk(zuzezuza::test::kTab, window.before, window.after), expected);
            break;
        case BacktabIn:
            QCOMPARE(backward(), expected);
            break;
        }
        QVERIFY(!view->isSpatialEnabled());
        QCOMPARE(walk(zuzezuza::test::kTab, window.before, window.after), expected);
        QCOMPARE(backward(), expected);
    }

    // With nothing hosted that takes the focus, the canvas is the view's stop: it keeps the focus Tab
    // gave it, and the view stays spatial until a key on the canvas leaves.
    void canvasIsTheStopWithoutHostedStops()
    {
        GlobalLook look;
        zuzezuza::test::FocusWindow window;
        auto *view = new SpatialView;
        view->setFixedSize(400, 300);
        window.put(view);
        view->addWidget(new QLabel(QStringLiteral("Caption")), WidgetOwnership::Owned);
        QVERIFY(window.show());
        window.before->setFocus(Qt::OtherFocusReason);
        zuzezuza::test::pressKey(zuzezuza::test::kTab);
        // Lets the turn pass on which the canvas would hand the focus on, so that finding it still
        // there is a real result.
        QCoreApplication::processEvents();
        QWidget *canvas = view->findChild<QGraphicsView *>(QStringLiteral("spatialCanvas"));
        QCOMPARE(QApplication::focusWidget(), canvas);
        QVERIFY(view->isSpatialEnabled());
    }

    // Destroying the view deletes its Owned widgets without announcing a count, so listeners are
    // not called by a view that is half gone.
    void destroyingTheViewIsSilent()
    {
        GlobalLook look;
        auto *view = new SpatialView;
        QPointer<QWidget> owned = new QWidget;
        view->addWidget(owned, WidgetOwnership::Owned);
        QSignalSpy count(view, &SpatialView::itemCountChanged);
        delete view;
        QCOMPARE(count.count(), 0);
        QVERIFY(!owned);
    }

    // Back end on the offscreen platform, which draws in software.

    void backendStates_data()
    {
        QTest::addColumn<SpatialView::RenderMode>("mode");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("reason");
        const auto Auto = SpatialView::RenderMode::Auto;
        const auto OpenGL = SpatialView::RenderMode::OpenGL;
        QTest::newRow("auto") << Auto << QByteArray() << kSoftwareDrawing;
        QTest::newRow("raster mode") << SpatialView::RenderMode::Raster << QByteArray() << QString();
        QTest::newRow("opengl mode") << OpenGL << QByteArray() << kSoftwareDrawing;
        QTest::newRow("auto, variable raster") << Auto << QByteArray("raster") << QString();
        QTest::newRow("auto, variable in capitals") << Auto << QByteArray("RASTER") << QString();
        QTest::newRow("auto, variable mixed case") << Auto << QByteArray("Raster") << QString();
        QTest::newRow("auto, variable opengl ignored") << Auto << QByteArray("opengl") << kSoftwareDrawing;
        // An explicit OpenGL mode outranks the variable, so the attempt is made and the reason for
        // falling back is reported.
        QTest::newRow("opengl mode ignores variable") << OpenGL << QByteArray("raster") << kSoftwareDrawing;
    }

    void backendStates()
    {
        QFETCH(SpatialView::RenderMode, mode);
        QFETCH(QByteArray, variable);
        QFETCH(QString, reason);
        // Set before the view is built, so the view finds it whenever it looks.
        if (!variable.isEmpty())
            qputenv("VELORA_QT_SPATIAL_RENDERER", variable);
        // A failed comparison returns from the slot early. The guard clears the variable on that
        // path too; otherwise the next row would inherit it.
        const auto unset = qScopeGuard([] { qunsetenv("VELORA_QT_SPATIAL_RENDERER"); });

        ShownSpatialView f;
        // Before it is shown, the view draws in raster and gives no reason, whatever the row asks
        // for later.
        QCOMPARE(f.view->activeBackend(), SpatialView::Backend::Raster);
        QCOMPARE(f.view->fallbackReason(), QString());
        QSignalSpy renderer(f.view, &SpatialView::rendererChanged);
        f.view->setRenderMode(mode);
        QVERIFY(f.show());
        QTest::qWait(20);
        QCOMPARE(f.view->fallbackReason(), reason);
        QCOMPARE(f.view->activeBackend(), SpatialView::Backend::Raster);
        QCOMPARE(f.view->rendererName(), QString());
        // The back end stays raster, so the signal here stands for the reason text appearing. Rows
        // with an empty reason see no change and no signal.
        QCOMPARE(renderer.count(), reason.isEmpty() ? 0 : 1);
        QVERIFY(!qobject_cast<QOpenGLWidget *>(f.canvas()->viewport()));

        // Flat shows no reason; the software reason is not sticky.
        f.view->setSpatialEnabled(false);
        QTRY_COMPARE(f.view->fallbackReason(), QString());
        f.view->setSpatialEnabled(true);
        QTRY_COMPARE(f.view->fallbackReason(), reason);
        // The reason appeared, was cleared by going flat and appeared again, which makes three
        // signals. The count would be lower if the first refusal were remembered for good.
        QCOMPARE(renderer.count(), reason.isEmpty() ? 0 : 3);
    }

    // A value outside the enumeration is dropped, and Auto is already set, so neither call
    // signals. The last call shows that the spy does react to a real change.
    void renderModeOutsideEnumerationIgnored()
    {
        GlobalLook look;
        SpatialView view;
        QSignalSpy spy(&view, &SpatialView::renderModeChanged);
        view.setRenderMode(SpatialView::RenderMode(3));
        view.setRenderMode(SpatialView::RenderMode::Auto);
        QCOMPARE(view.renderMode(), SpatialView::RenderMode::Auto);
        QCOMPARE(spy.count(), 0);
        view.setRenderMode(SpatialView::RenderMode::OpenGL);
        QCOMPARE(spy.count(), 1);
    }

    // Ancestors can rule out an attempt at OpenGL. The reason is then empty, because nothing was
    // tried and refused, and the software text returns as soon as the obstacle is gone.
    void ancestorsBlockTheBackend()
    {
        ShownSpatialView f;
        // Two levels are put between window and view so that the effect sits on a grandparent,
        // beyond the view's direct parent.
        auto *clip = new QWidget(f.window.get());
        clip->setGeometry(0, 0, 700, 450);
        auto *panel = new QWidget(clip);
        panel->setGeometry(0, 0, 700, 450);
        f.view->setParent(panel);
        f.view->setGeometry(0, 0, 600, 400);
        QVERIFY(f.show());
        QTRY_COMPARE(f.view->fallbackReason(), kSoftwareDrawing);

        auto *effect = new QGraphicsOpacityEffect;
        clip->setGraphicsEffect(effect);
        panel->resize(701, 450); // any inspected event of an ancestor
        QTRY_COMPARE(f.view->fallbackReason(), QString());
        // A disabled effect no longer counts as an obstacle although it is still installed. The
        // resize back to 700 gives the view an ancestor event on which to look again.
        effect->setEnabled(false);
        panel->resize(700, 450);
        QTRY_COMPARE(f.view->fallbackReason(), kSoftwareDrawing);

        // Scrolled completely out of the clipping ancestor, then partly back.
        f.view->move(0, 450);
        QTRY_COMPARE(f.view->fallbackReason(), QString());
        f.view->move(0, 300);
        QTRY_COMPARE(f.view->fallbackReason(), kSoftwareDrawing);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc code is included here, after the
// definition it depends on.
ZUZEZUZA_TEST(SpatialViewTest);
#include "tst_spatialview.moc"
