/*
 * Checks how widgets hosted in a SpatialView are placed, projected in perspective and tilted by
 * the pointer. Qt Test runs the private slots, calling a slot that ends in _data first to fill the
 * rows its partner reads with QFETCH. Most geometry tests host a widget, change item or view
 * properties and compare projectedPolygon() with corners worked out beforehand. The pointer tests
 * send synthetic events through movePointer() and watch the timer named spatialMotionTimer.
 * pointerIgnored() also changes the process-wide motion policy and puts it back before its checks.
 */
#include "SpatialViewFixture.h"
#include "TestRunner.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <limits>

using velora::WidgetOwnership;
using velora::spatial::SpatialItem;
using velora::spatial::SpatialView;
using zuzezuza::test::GlobalLook;
using zuzezuza::test::proxyOf;
using zuzezuza::test::sameQuad;
using zuzezuza::test::ShownSpatialView;

namespace {

// Corners start at the surface's own top-left and go on to its top-right, so a turned surface
// still begins with that corner: a quarter turn about z lists (325, 150) first. The polygon stays
// open, with four points and no repeat of the first.
QPolygonF quad(std::initializer_list<QPointF> corners)
{
    return QPolygonF(QList<QPointF>(corners));
}

// Sends the move straight to the viewport, where a QGraphicsView takes its mouse events, without
// moving the real cursor. `sendEvent` returns after the handlers have run, so a caller can check
// an unsmoothed tilt on the next line. The position is in viewport coordinates.
void movePointer(QGraphicsView *canvas, const QPointF &position, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, position, canvas->viewport()->mapToGlobal(position), Qt::NoButton,
        buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas->viewport(), &move);
}

// A hosted widget whose hiding moves its own item back into view while the projection runs.
class ReenteringWidget : public QWidget
{
public:
    // A QPointer, so a hide that arrives after the item has been destroyed finds null instead of a
    // dangling address.
    QPointer<SpatialItem> item;
    // Lets the test tell that the handler really ran.
    int hides = 0;

protected:
    void hideEvent(QHideEvent *event) override
    {
        ++hides;
        if (item)
            item->setPosition(QVector3D());
        QWidget::hideEvent(event);
    }
};

} // namespace

// Item placement, the projection of surfaces onto the canvas and the pointer-driven tilt.
class SpatialItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows give an input, the value held afterwards and whether the notify signal fires. They
    // start from a new item's defaults, so a limit that lands on the default gives no signal:
    // surfaceIntensity -1 is clamped to 0, which it already holds. A NaN in one component rejects
    // the whole value: pivot (0, NaN) keeps (0.5, 0.5) and does not take the 0.
    void setterLimits_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("signalled");
        const float nanf = std::numeric_limits<float>::quiet_NaN();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Angles are reduced by whole turns: 370 - 360 = 10, -190 + 360 = 170 and 540 - 720 =
        // -180. A half turn can come out with either sign, as the next row shows with 900 - 720 =
        // 180. Both agree with rounding the number of turns to the nearest even integer, since 1.5
        // and 2.5 both give 2.
        QTest::newRow("rotation reduced") << QByteArray("rotation") << QVariant(QVector3D(370, -190, 540))
                                          << QVariant(QVector3D(10, 170, -180)) << true;
        QTest::newRow("rotation 900 is 180") << QByteArray("rotation") << QVariant(QVector3D(900, 0, 0))
                                             << QVariant(QVector3D(180, 0, 0)) << true;
        QTest::newRow("rotation 360 is unchanged")
            << QByteArray("rotation") << QVariant(QVector3D(360, -720, 0)) << QVariant(QVector3D(0, 0, 0))
            << false;
        QTest::newRow("rotation NaN")
            << QByteArray("rotation") << QVariant(QVector3D(nanf, 0, 0)) << QVariant(QVector3D()) << false;
        QTest::newRow("position") << QByteArray("position") << QVariant(QVector3D(1, 2, 3))
                                  << QVariant(QVector3D(1, 2, 3)) << true;
        QTest::newRow("position NaN")
            << QByteArray("position") << QVariant(QVector3D(0, 0, nanf)) << QVariant(QVector3D()) << false;
        // Numbers out of range are clamped, not refused: 0 becomes 0.05 and 10 becomes 8. Only NaN
        // leaves the old scale in place.
        QTest::newRow("scale 0") << QByteArray("scale") << QVariant(0.0) << QVariant(0.05) << true;
        QTest::newRow("scale 10") << QByteArray("scale") << QVariant(10.0) << QVariant(8.0) << true;
        QTest::newRow("scale NaN") << QByteArray("scale") << QVariant(nan) << QVariant(1.0) << false;
        // Each component is limited to 0 to 1 separately: -1 rises to 0 and 2 falls to 1.
        QTest::newRow("pivot") << QByteArray("pivot") << QVariant(QPointF(-1, 2)) << QVariant(QPointF(0, 1))
                               << true;
        QTest::newRow("pivot NaN") << QByteArray("pivot") << QVariant(QPointF(0, nan))
                                   << QVariant(QPointF(0.5, 0.5)) << false;
        QTest::newRow("intensity -1")
            << QByteArray("surfaceIntensity") << QVariant(-1.0) << QVariant(0.0) << false;
        QTest::newRow("intensity 2") << QByteArray("surfaceIntensity") << QVariant(2.0) << QVariant(1.0)
                                     << true;
        QTest::newRow("lift 20") << QByteArray("hoverLift") << QVariant(20.0) << QVariant(16.0) << true;
        QTest::newRow("lift NaN") << QByteArray("hoverLift") << QVariant(nan) << QVariant(0.0) << false;
        QTest::newRow("visible") << QByteArray("visible") << QVariant(false) << QVariant(false) << true;
    }

    // Looks the property up by name, so one body serves every row, and spies on the notify signal
    // that the meta-object gives for it.
    void setterLimits()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        QFETCH(bool, signalled);
        GlobalLook look;
        SpatialView view;
        QWidget widget;
        SpatialItem *item = view.addWidget(&widget, WidgetOwnership::Borrowed);
        const QMetaProperty meta
            = item->metaObject()->property(item->metaObject()->indexOfProperty(property));
        QSignalSpy spy(item, meta.notifySignal());
        // `setProperty` returns true when a declared property accepts the type, even if the setter
        // then refuses the value. The NaN rows therefore pass here and are judged by the checks
        // that follow.
        QVERIFY(item->setProperty(property, input));
        QCOMPARE(item->property(property), stored);
        // The signal carries the stored value, not the input: for scale 10 it must deliver 8.
        QCOMPARE(spy.count(), signalled ? 1 : 0);
        if (signalled)
            QCOMPARE(spy.at(0).at(0), stored);
        // The widget lives on the stack and is only borrowed, so it leaves the view before both go
        // out of scope.
        view.takeWidget(item);
    }

    void projection_data()
    {
        QTest::addColumn<QVector3D>("position");
        QTest::addColumn<QVector3D>("rotation");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("pivot");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPolygonF>("expected");

        // A 100 x 50 widget; the canvas's centre is (300, 200); camera distance 1000.
        const QVector3D none;
        const QPointF centre(0.5, 0.5);
        QTest::newRow("defaults: natural size, centred")
            << none << none << 1.0 << centre << 1.0
            << quad({ { 250, 175 }, { 350, 175 }, { 350, 225 }, { 250, 225 } });
        // The perspective factor is 1000 / (1000 - z). At z 500 it is 2, so the half-width of 50
        // becomes 100 and x runs from 200 to 400.
        QTest::newRow("z 500 doubles") << QVector3D(0, 0, 500) << none << 1.0 << centre << 1.0
                                       << quad({ { 200, 150 }, { 400, 150 }, { 400, 250 }, { 200, 250 } });
        QTest::newRow("zoom 2 doubles") << none << none << 1.0 << centre << 2.0
                                        << quad({ { 200, 150 }, { 400, 150 }, { 400, 250 }, { 200, 250 } });
        // y grows downwards: the surface's centre moves to (340, 180), which gives x 290 to 390
        // and y 155 to 205.
        QTest::newRow("moved") << QVector3D(40, -20, 0) << none << 1.0 << centre << 1.0
                               << quad({ { 290, 155 }, { 390, 155 }, { 390, 205 }, { 290, 205 } });
        // The pivot is the point that sits at the canvas's centre. With pivot (0, 0) the top-left
        // corner lies at (300, 200) and the doubled surface, 200 x 100, extends right and down
        // from it.
        QTest::newRow("scale 2 about the top-left pivot")
            << none << none << 2.0 << QPointF(0, 0) << 1.0
            << quad({ { 300, 200 }, { 500, 200 }, { 500, 300 }, { 300, 300 } });
        // A positive turn about z is clockwise on screen: the top-left corner, at (-50, -25) from
        // the centre, goes to (25, -50), which is (325, 150).
        QTest::newRow("quarter turn about z")
            << none << QVector3D(0, 0, 90) << 1.0 << centre << 1.0
            << quad({ { 325, 150 }, { 325, 250 }, { 275, 250 }, { 275, 150 } });
        // Perspective: the left edge turns toward the camera and grows.
        QTest::newRow("60 degrees about y")
            << none << QVector3D(0, 60, 0) << 1.0 << centre << 1.0
            << quad({ { 273.87, 173.87 }, { 323.96, 176.04 }, { 323.96, 223.96 }, { 273.87, 226.13 } });
    }

    // The view is shown first, so the setters act on a live surface. The outline is read without
    // running the event loop in between, so it must already reflect all five changes.
    void projection()
    {
        QFETCH(QVector3D, position);
        QFETCH(QVector3D, rotation);
        QFETCH(double, scale);
        QFETCH(QPointF, pivot);
        QFETCH(double, zoom);
        QFETCH(QPolygonF, expected);
        ShownSpatialView f;
        SpatialItem *item = f.host();
        QVERIFY(f.show());
        item->setPosition(position);
        item->setRotation(rotation);
        item->setScale(scale);
        item->setPivot(pivot);
        f.view->setZoom(zoom);
        const QPolygonF outline = item->projectedPolygon();
        QVERIFY2(sameQuad(outline, expected), qPrintable(QDebug::toString(outline)));
        QVERIFY(proxyOf(item)->isVisible());
    }

    // The limit lies one unit in front of the camera. z 998 leaves a distance of 2 and still
    // projects, enlarged 500 times; z 999 leaves 1 and is refused, as is z 1500 beyond the camera.
    void unprojectableSurfacesHide_data()
    {
        QTest::addColumn<double>("z");
        QTest::addColumn<bool>("shown");
        QTest::newRow("z 998") << 998.0 << true;
        QTest::newRow("z 999 at the camera plane") << 999.0 << false;
        QTest::newRow("z 1500 behind the camera") << 1500.0 << false;
    }

    void unprojectableSurfacesHide()
    {
        QFETCH(double, z);
        QFETCH(bool, shown);
        ShownSpatialView f;
        SpatialItem *item = f.host();
        QVERIFY(f.show());
        item->setPosition(QVector3D(0, 0, float(z)));
        QCOMPARE(proxyOf(item)->isVisible(), shown);
        // Outline and proxy must agree: a surface that cannot be projected reports no polygon, not
        // its last corners.
        QCOMPARE(item->projectedPolygon().isEmpty(), !shown);
        // The item itself was never set invisible, so moving it back must be enough to show the
        // surface again.
        item->setPosition(QVector3D());
        QVERIFY(proxyOf(item)->isVisible());
        QVERIFY(sameQuad(
            item->projectedPolygon(), quad({ { 250, 175 }, { 350, 175 }, { 350, 225 }, { 250, 225 } })));
    }

    // Without width there is nothing to project, so the proxy hides although the item was not told
    // to. The zoom change follows the resize, so a projection with the new 100 x 50 size is due
    // before the last check.
    void zeroWidthSurfaceHidesUntilItGrows()
    {
        ShownSpatialView f;
        auto *widget = new QWidget;
        widget->resize(0, 40);
        SpatialItem *item = f.view->addWidget(widget, WidgetOwnership::Owned);
        QVERIFY(f.show());
        QVERIFY(!proxyOf(item)->isVisible());
        widget->resize(100, 50);
        f.view->setZoom(1.5);
        QVERIFY(proxyOf(item)->isVisible());
    }

    // Larger z is nearer the camera, so `back` at 100 must stack above `front` at -50, even though
    // `front` was hosted later. The proxy's z value is the item's z, and QGraphicsScene paints
    // higher z values on top, falling back on insertion order only for equal ones.
    void nearerSurfacesStackAbove()
    {
        ShownSpatialView f;
        SpatialItem *back = f.host();
        SpatialItem *front = f.host();
        back->setPosition(QVector3D(0, 0, 100));
        front->setPosition(QVector3D(0, 0, -50));
        QCOMPARE(proxyOf(back)->zValue(), 100.0);
        QCOMPARE(proxyOf(front)->zValue(), -50.0);
        QVERIFY(proxyOf(back)->zValue() > proxyOf(front)->zValue());
    }

    void projectingBlocksReentry()
    {
        ShownSpatialView f;
        auto *widget = new ReenteringWidget;
        widget->setFixedSize(100, 50);
        SpatialItem *item = f.view->addWidget(widget, WidgetOwnership::Owned);
        widget->item = item;
        QVERIFY(f.show());
        // Hiding the surface hides the widget, whose handler moves the item back; the projection that
        // handler asks for does not run inside the running one, so the surface stays hidden.
        item->setPosition(QVector3D(0, 0, 999));
        // Shows that the reentrant call was really made; without it the surface would be hidden
        // simply because of z 999.
        QVERIFY(widget->hides > 0);
        // The handler's value wins, which needs the outer setter to store its position before it
        // projects. Only the nested projection is dropped, not the nested change.
        QCOMPARE(item->position(), QVector3D());
        QVERIFY(!proxyOf(item)->isVisible());
    }

    void outlineIsEmptyWithoutASurface()
    {
        ShownSpatialView f;
        SpatialItem *hidden = f.host();
        hidden->setVisible(false);
        QVERIFY(hidden->projectedPolygon().isEmpty());

        SpatialItem *orphan = f.host();
        QPointer<QWidget> widget = orphan->widget();
        // The item outlives its widget for a while, since its own deletion waits for the event
        // loop. No events are processed before the checks, so the raw `orphan` pointer can still
        // be used.
        delete widget.data();
        QVERIFY(!orphan->widget());
        QVERIFY(orphan->projectedPolygon().isEmpty());
    }

    void detachedItemStoresAndSignals()
    {
        GlobalLook look;
        SpatialView view;
        QWidget widget;
        QPointer<SpatialItem> item = view.addWidget(&widget, WidgetOwnership::Borrowed);
        // An item kept alive past its removal: the destroyed widget leaves it detached until deleted later.
        QWidget *doomed = new QWidget;
        QPointer<SpatialItem> detached = view.addWidget(doomed, WidgetOwnership::Borrowed);
        delete doomed;
        // The item must survive the widget's destruction, or the spy and the calls below would
        // have nothing to work on.
        QVERIFY(detached);
        QSignalSpy scale(detached.data(), &SpatialItem::scaleChanged);
        detached->setScale(2);
        QCOMPARE(detached->scale(), 2.0);
        QCOMPARE(scale.count(), 1);
        QVERIFY(detached->projectedPolygon().isEmpty());
        view.takeWidget(item);
    }

    // The x of maximumTilt limits the turn about the horizontal axis and y the turn about the
    // vertical one, both reached at the canvas's edge. In the right edge row the surface's left
    // side has x = -50 cos 45 = -35.36 and z = 35.36, so it lies at 300 - 35.36 x 1000 / 964.64 =
    // 263.35.
    void pointerTilt_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QPointF>("maximumTilt");
        QTest::addColumn<QPolygonF>("expected");
        // The right edge turns the scene about the vertical axis: the left edge comes nearer.
        QTest::newRow("right edge, 45 degrees")
            << QPointF(600, 200) << QPointF(0, 45)
            << quad({ { 263.35, 174.08 }, { 334.15, 175.85 }, { 334.15, 224.15 }, { 263.35, 225.92 } });
        // The top edge tips the top away from the viewer.
        QTest::newRow("top edge, 45 degrees")
            << QPointF(300, 0) << QPointF(45, 0)
            << quad({ { 250.87, 182.63 }, { 349.13, 182.63 }, { 350.9, 218.0 }, { 249.1, 218.0 } });
        QTest::newRow("centre") << QPointF(300, 200) << QPointF(45, 45)
                                << quad({ { 250, 175 }, { 350, 175 }, { 350, 225 }, { 250, 225 } });
    }

    // Moves the pointer once without smoothing and once with it, since both ways must end at the
    // same outline.
    void pointerTilt()
    {
        QFETCH(QPointF, pointer);
        QFETCH(QPointF, maximumTilt);
        QFETCH(QPolygonF, expected);
        ShownSpatialView f;
        SpatialItem *item = f.host();
        f.view->setMaximumTilt(maximumTilt);
        QVERIFY(f.show());
        auto *timer = f.view->findChild<QTimer *>(QStringLiteral("spatialMotionTimer"));

        // Immediate with no smoothing; the timer never runs.
        f.view->setResponseTime(0);
        movePointer(f.canvas(), pointer);
        QVERIFY(!timer->isActive());
        QVERIFY2(sameQuad(item->projectedPolygon(), expected),
            qPrintable(QDebug::toString(item->projectedPolygon())));

        // Smoothed: the timer runs until the tilt has settled at the same place.
        movePointer(f.canvas(), QPointF(300, 200));
        f.view->setResponseTime(30);
        movePointer(f.canvas(), pointer);
        // The centre row asks for no tilt, so there is no motion under way to check.
        if (pointer != QPointF(300, 200)) {
            QVERIFY(timer->isActive());
            QVERIFY(!sameQuad(item->projectedPolygon(), expected, 0.5));
        }
        // QTRY_VERIFY runs the event loop while it waits, which is what lets the timer fire.
        QTRY_VERIFY(!timer->isActive());
        QVERIFY(sameQuad(item->projectedPolygon(), expected));

        // Leaving the canvas eases back to rest.
        QEvent leave(QEvent::Leave);
        // The leave event goes to the canvas itself, whereas the moves go to its viewport.
        QApplication::sendEvent(f.canvas(), &leave);
        QTRY_VERIFY(!timer->isActive());
        QVERIFY(sameQuad(
            item->projectedPolygon(), quad({ { 250, 175 }, { 350, 175 }, { 350, 225 }, { 250, 225 } })));
    }

    void pointerIgnored_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("button held") << QStringLiteral("button held");
        QTest::newRow("tracking off") << QStringLiteral("tracking off");
        QTest::newRow("flat") << QStringLiteral("flat");
        QTest::newRow("reduced motion") << QStringLiteral("reduced motion");
        QTest::newRow("inactive window") << QStringLiteral("inactive window");
    }

    void pointerIgnored()
    {
        QFETCH(QString, situation);
        ShownSpatialView f;
        SpatialItem *item = f.host();
        f.view->setResponseTime(0);
        QVERIFY(f.show());
        const QPolygonF rest = item->projectedPolygon();
        Qt::MouseButtons buttons = Qt::NoButton;
        std::unique_ptr<QWidget> other;
        if (situation == "button held") {
            buttons = Qt::LeftButton;
        } else if (situation == "tracking off") {
            f.view->setPointerTrackingEnabled(false);
        } else if (situation == "flat") {
            // Ends switched off, after passing through on again, so the pointer is also ignored
            // when the flat state is entered a second time.
            f.view->setSpatialEnabled(false);
            f.view->setSpatialEnabled(true);
            f.view->setSpatialEnabled(false);
        } else if (situation == "reduced motion") {
            // Keep the view spatial while the policy forbids continuous motion.
            velora::MotionPolicy::instance().blockSignals(true);
            velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Reduced);
            velora::MotionPolicy::instance().blockSignals(false);
        } else if (situation == "inactive window") {
            other = std::make_unique<QWidget>();
            other->show();
            other->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(other.get()));
        }
        // The top-right corner calls for tilt about both axes, so a move that got through would
        // change the outline.
        movePointer(f.canvas(), QPointF(600, 0), buttons);
        // Restored ahead of the checks, because a failing check returns from the function and
        // would leave Reduced set for later tests.
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
        // The flat row ends with the spatial mode off, so it skips the outline and is judged by
        // the timer alone.
        if (f.view->isSpatialEnabled())
            QCOMPARE(item->projectedPolygon(), rest);
        QVERIFY(!f.view->findChild<QTimer *>(QStringLiteral("spatialMotionTimer"))->isActive());
    }

    void motionReset_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("hidden") << QStringLiteral("hidden");
        QTest::newRow("application state") << QStringLiteral("application state");
        QTest::newRow("tracking switched off") << QStringLiteral("tracking switched off");
    }

    void motionReset()
    {
        QFETCH(QString, cause);
        ShownSpatialView f;
        SpatialItem *item = f.host();
        // The lift is 0 on a new item, so a value below its ceiling of 16 is set to have hover in
        // play as well as tilt.
        item->setHoverLift(8);
        f.view->setResponseTime(0);
        QVERIFY(f.show());
        const QPolygonF rest = item->projectedPolygon();
        movePointer(f.canvas(), QPointF(0, 0));
        QVERIFY(item->projectedPolygon() != rest);
        // Sets the hover state directly on the proxy, so the test does not depend on a real
        // pointer resting over it.
        proxyOf(item)->hoverProgress = 1;
        proxyOf(item)->hovered = true;

        if (cause == "hidden") {
            f.view->hide();
            f.view->show();
        } else if (cause == "application state") {
            // What the platform reports when another application takes over.
            Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        } else {
            f.view->setPointerTrackingEnabled(false);
        }
        // No event loop runs after the tracking and application state causes, so their reset has
        // to be immediate and not eased.
        QCOMPARE(proxyOf(item)->hoverProgress, 0.0);
        QVERIFY(!proxyOf(item)->hovered);
        QVERIFY(sameQuad(item->projectedPolygon(), rest, 0.0));
    }
};

// The class is declared in a source file, so its generated meta-object code is included below;
// without it the test slots could not be found.
ZUZEZUZA_TEST(SpatialItemTest);
#include "tst_spatialitem.moc"
