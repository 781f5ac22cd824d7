/*
 * Exercises the proxy that carries an embedded widget in a spatial scene, together with the
 * decoration that paints its shadow and frame. Shadow images are measured pixel by pixel on a
 * free-standing decoration, while the other tests show a real view and send events to the item's
 * proxy. Hover and press events drive one progress value, which the tests follow into the
 * decoration and the projected outline. Changes of position, rotation or visibility are followed
 * to the widget as a queued notice, and on to a flyout and a menu anchored to that widget. Many
 * checks are made twice, directly after a call and again once the event loop has run, because that
 * difference is part of what is tested.
 */
#include "SpatialViewFixture.h"
#include "TestRunner.h"

#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "menus_toolbars/VeloraMenu.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QPushButton>

using velora::MotionPolicy;
using velora::WidgetOwnership;
using velora::spatial::SpatialItem;
using velora::spatial::SpatialSurfaceDecoration;
using velora::spatial::SpatialSurfaceProxy;
using velora::spatial::SpatialView;
using zuzezuza::test::proxyOf;
using zuzezuza::test::ShownSpatialView;

namespace {

// Hands the event to the proxy through the scene, without moving a real cursor. Delivery is
// synchronous, so callers can check the proxy's state on the next line. The point (10, 10) is in
// the proxy's own coordinates and is mapped to the scene to keep both positions consistent.
void sendHover(SpatialSurfaceProxy *proxy, QEvent::Type type)
{
    QGraphicsSceneHoverEvent event(type);
    event.setScenePos(proxy->mapToScene(QPointF(10, 10)));
    event.setPos(QPointF(10, 10));
    proxy->scene()->sendEvent(proxy, &event);
}

void sendMouse(SpatialSurfaceProxy *proxy, QEvent::Type type)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    // As in Qt's own events, buttons() holds what is down after the event: the left button on a
    // press, nothing on its release, while button() names the left one both times.
    event.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
    event.setScenePos(proxy->mapToScene(QPointF(10, 10)));
    event.setPos(QPointF(10, 10));
    proxy->scene()->sendEvent(proxy, &event);
}

// QRect::right() and bottom() name the last pixel inside, one less than the edge QRectF reports. A
// QRect at x = 10 with width 100 has right() = 109, and the + 1 makes it 110. The 1.5 pixels of
// tolerance absorb rounding to whole pixels.
bool nearlyEqual(const QRect &actual, const QRectF &expected)
{
    return std::abs(actual.left() - expected.left()) <= 1.5 && std::abs(actual.top() - expected.top()) <= 1.5
        && std::abs(actual.right() + 1 - expected.right()) <= 1.5
        && std::abs(actual.bottom() + 1 - expected.bottom()) <= 1.5;
}

// Counts presentation change notices that reach a widget.
class NoticeCounter : public QObject
{
public:
    int notices = 0;

protected:
    // Only looks on: returning false lets the widget receive the event as usual. Other dynamic
    // properties raise the same event type, so the name is compared as well.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName()
                == velora::overlay::kPresentationTransformProperty)
            ++notices;
        return false;
    }
};

} // namespace

// The hover lift, the press freeze, the presentation notices and the shadow and frame decoration.
class SpatialSurfaceProxyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shadowImagesAreCapped_data()
    {
        QTest::addColumn<QSizeF>("surface");
        QTest::addColumn<double>("deviceRatio");
        QTest::addColumn<QSize>("imageSize");
        // The image covers the surface plus 32 on the left, top and right and 40 below: 100 + 64 =
        // 164 and 50 + 72 = 122. A device ratio of 2 doubles both. In the last row 2064 x 1072 is
        // scaled by 1536 / 2064, and 1072 * 0.744 rounds to 798.
        QTest::newRow("100 x 50 at 1") << QSizeF(100, 50) << 1.0 << QSize(164, 122);
        QTest::newRow("100 x 50 at 2") << QSizeF(100, 50) << 2.0 << QSize(328, 244);
        // s = 1536 / 2064: the longer side stays at 1536 device pixels.
        QTest::newRow("2000 x 1000 at 2") << QSizeF(2000, 1000) << 2.0 << QSize(1536, 798);
    }

    void shadowImagesAreCapped()
    {
        QFETCH(QSizeF, surface);
        QFETCH(double, deviceRatio);
        QFETCH(QSize, imageSize);
        SpatialSurfaceDecoration decoration(nullptr);
        decoration.reshape(surface, 4);
        decoration.intensity = 1;
        // The painter only supplies the device ratio here. The target is 8 x 8 in each row, yet
        // the images take their size from the surface.
        QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(deviceRatio);
        QPainter painter(&target);
        decoration.paint(&painter, nullptr, nullptr);
        painter.end();
        QCOMPARE(decoration.restingShadow.size(), imageSize);
        QCOMPARE(decoration.liftedShadow.size(), imageSize);
        // The cap may lower the images' ratio below that of the target but must not raise it.
        QVERIFY(decoration.restingShadow.devicePixelRatio() <= deviceRatio);

        // A new size or radius drops the images; painting rebuilds them.
        decoration.reshape(surface, 6);
        QVERIFY(decoration.restingShadow.isNull());
        QVERIFY(decoration.liftedShadow.isNull());
    }

    void shadowLeavesTheSurfaceClear()
    {
        SpatialSurfaceDecoration decoration(nullptr);
        decoration.reshape(QSizeF(100, 50), 4);
        decoration.rebuildShadows(1.0);
        const QImage &resting = decoration.restingShadow;
        const QImage &lifted = decoration.liftedShadow;
        // Image coordinates are surface coordinates moved by 32.
        QCOMPARE(qAlpha(resting.pixel(32 + 50, 32 + 25)), 0);
        // The point (2, 2) lies inside the rounded corner: it is about 2.8 from the corner's
        // centre at (4, 4), less than the radius of 4. So the clear area must reach into the
        // corners, not just the middle.
        QCOMPARE(qAlpha(resting.pixel(32 + 2, 32 + 2)), 0);
        // Three pixels under the bottom edge at y = 50, where the shadow should show. Alpha runs
        // to 255, so the bound of 95 is about 37 %.
        const int below = qAlpha(resting.pixel(32 + 50, 32 + 53));
        QVERIFY(below > 0);
        // Key and contact shadow together stay below 37 % opacity.
        QVERIFY(below <= 95);
        // The lifted shadow lies lower: farther below it is the stronger one.
        QVERIFY(qAlpha(lifted.pixel(32 + 50, 32 + 70)) > qAlpha(resting.pixel(32 + 50, 32 + 70)));
        // The outermost corner has faded to nothing, so the shadow is not cut off there by the
        // image's edge.
        QCOMPARE(qAlpha(resting.pixel(0, 0)), 0);
    }

    void decorationTakesNoInput()
    {
        SpatialSurfaceDecoration decoration(nullptr);
        decoration.reshape(QSizeF(100, 50), 4);
        QCOMPARE(decoration.boundingRect(), QRectF(-32, -32, 164, 122));
        // The scene finds items under a point by their shape, so an empty one lets events pass to
        // what lies below, although the bounding rectangle is large.
        QVERIFY(decoration.shape().isEmpty());
        QCOMPARE(decoration.acceptedMouseButtons(), Qt::NoButton);
        QVERIFY(!decoration.acceptHoverEvents());

        // In the scene, a press on the surface still reaches the widget below the decoration.
        ShownSpatialView f;
        auto *button = new QPushButton(QStringLiteral("Press"));
        button->setFixedSize(100, 50);
        SpatialItem *item = f.view->addWidget(button, WidgetOwnership::Owned);
        // Makes the decoration visible. Without this the click would prove nothing, since a hidden
        // item takes no input anyway.
        item->setSurfaceIntensity(1);
        QVERIFY(f.show());
        QVERIFY(proxyOf(item)->decoration->isVisible());
        QSignalSpy clicked(button, &QPushButton::clicked);
        // The point is in viewport coordinates and must fall on the button, so it depends on where
        // the view places a new item.
        QTest::mouseClick(f.canvas()->viewport(), Qt::LeftButton, {}, QPoint(300, 200));
        QCOMPARE(clicked.count(), 1);
    }

    void decorationFollowsItemAndTheme()
    {
        ShownSpatialView f;
        SpatialItem *item = f.host();
        SpatialSurfaceDecoration *decoration = proxyOf(item)->decoration;
        QVERIFY(!decoration->isVisible());
        item->setSurfaceIntensity(0.5);
        QVERIFY(decoration->isVisible());
        QCOMPARE(decoration->intensity, 0.5);
        QCOMPARE(decoration->surfaceRect, QRectF(0, 0, 100, 50));
        QCOMPARE(decoration->radius, double(f.view->themeRadius().control));
        QVERIFY(!decoration->dark);
        QCOMPARE(decoration->highlightColor, f.view->themeColors().grey10);
        QCOMPARE(decoration->edgeColor, f.view->themeColors().grey190);

        // The embedded widget, a window of its own, fills its background with the view's canvas colour.
        QCOMPARE(item->widget()->palette().color(QPalette::Window), f.view->themeColors().bgCanvas);

        // Nothing is called on the item here: the theme change alone has to reach the decoration
        // and the widget's palette. The expected colours are read again from the view, so they are
        // those of the dark theme.
        velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
        QVERIFY(decoration->dark);
        QCOMPARE(decoration->edgeColor, f.view->themeColors().grey190);
        QCOMPARE(item->widget()->palette().color(QPalette::Window), f.view->themeColors().bgCanvas);
        QVERIFY(f.view->themeColors().bgCanvas.lightness() < 128);
        // A negative intensity counts as nothing to show and hides the decoration just as the
        // initial state does.
        item->setSurfaceIntensity(-1);
        QVERIFY(!decoration->isVisible());
    }

    void hoverLift_data()
    {
        QTest::addColumn<double>("intensity");
        QTest::addColumn<double>("lift");
        QTest::addColumn<MotionPolicy::Mode>("motion");
        QTest::addColumn<double>("target");
        QTest::addColumn<bool>("atOnce");
        // Progress runs to 1 as soon as either intensity or lift is above 0. With both at 0 there
        // is nothing to animate and it stays at 0. The last column tells whether the target is
        // reached within the hover event itself, as it is with motion disabled.
        QTest::newRow("nothing to show") << 0.0 << 0.0 << MotionPolicy::Full << 0.0 << true;
        QTest::newRow("frame only, full motion") << 0.6 << 0.0 << MotionPolicy::Full << 1.0 << false;
        QTest::newRow("lift only, reduced motion") << 0.0 << 8.0 << MotionPolicy::Reduced << 1.0 << false;
        QTest::newRow("lift, no motion") << 0.0 << 8.0 << MotionPolicy::Disabled << 1.0 << true;
    }

    void hoverLift()
    {
        QFETCH(double, intensity);
        QFETCH(double, lift);
        QFETCH(MotionPolicy::Mode, motion);
        QFETCH(double, target);
        QFETCH(bool, atOnce);
        ShownSpatialView f;
        SpatialItem *item = f.host();
        item->setSurfaceIntensity(intensity);
        item->setHoverLift(lift);
        QVERIFY(f.show());
        // Taken before any hover, as the base for the lifted outline and for the return to rest.
        const QRectF rest = item->projectedPolygon().boundingRect();
        // The blocked signal also means that the proxy cannot have been told of the new mode; the
        // hover that follows must still obey it.
        MotionPolicy::instance().blockSignals(true); // keep the view spatial under any mode
        MotionPolicy::instance().setMode(motion);
        MotionPolicy::instance().blockSignals(false);
        SpatialSurfaceProxy *proxy = proxyOf(item);

        QElapsedTimer clock;
        clock.start();
        sendHover(proxy, QEvent::GraphicsSceneHoverEnter);
        QVERIFY(proxy->hovered);
        if (atOnce) {
            QCOMPARE(proxy->hoverProgress, target);
        } else {
            // Directly after the event an animated row is still short of its target; only the
            // event loop carries it on. The time limits are upper bounds with room for a slow
            // machine, tighter for reduced motion.
            QVERIFY(proxy->hoverProgress < target);
            QTRY_COMPARE(proxy->hoverProgress, target);
            QVERIFY(clock.elapsed() < (motion == MotionPolicy::Full ? 1000 : 500));
        }
        QCOMPARE(proxy->decoration->progress, target);
        // The lift moves the outline straight up: 8 at progress 1 gives 8 pixels. In the
        // frame-only row progress also reaches 1, but a lift of 0 leaves the outline in place.
        QCOMPARE(item->projectedPolygon().boundingRect(), rest.translated(0, -target * lift));

        sendHover(proxy, QEvent::GraphicsSceneHoverLeave);
        QTRY_COMPARE(proxy->hoverProgress, 0.0);
        QCOMPARE(item->projectedPolygon().boundingRect(), rest);
        // The policy is shared by the whole process, so the next row or test must find full motion
        // again. Signals are no longer blocked here.
        MotionPolicy::instance().setMode(MotionPolicy::Full);
    }

    void pressFreezesTheLift_data()
    {
        QTest::addColumn<bool>("leaveBeforeRelease");
        QTest::addColumn<double>("settled");
        // The settled value is the hover state at the time of release: 1 if the pointer is still
        // over the surface, 0 if it left during the press.
        QTest::newRow("released over the surface") << false << 1.0;
        QTest::newRow("released after leaving") << true << 0.0;
    }

    void pressFreezesTheLift()
    {
        QFETCH(bool, leaveBeforeRelease);
        QFETCH(double, settled);
        ShownSpatialView f;
        SpatialItem *item = f.host();
        item->setHoverLift(10);
        QVERIFY(f.show());
        SpatialSurfaceProxy *proxy = proxyOf(item);
        sendHover(proxy, QEvent::GraphicsSceneHoverEnter);
        // Lets the animation get under way, so that the press can catch it between its ends.
        QTest::qWait(20);
        sendMouse(proxy, QEvent::GraphicsSceneMousePress);
        QVERIFY(proxy->pressed);
        QCOMPARE(proxy->hoverAnimation.state(), QAbstractAnimation::Stopped);
        const double frozen = proxy->hoverProgress;
        // Long enough for a running animation to move on, so an unchanged value shows that the
        // press really stopped it.
        QTest::qWait(60);
        QCOMPARE(proxy->hoverProgress, frozen);
        if (leaveBeforeRelease)
            sendHover(proxy, QEvent::GraphicsSceneHoverLeave);
        // Leaving during the press must not move the surface either. The proxy only takes account
        // of it on release, when progress runs to its settled value.
        QCOMPARE(proxy->hoverProgress, frozen);
        sendMouse(proxy, QEvent::GraphicsSceneMouseRelease);
        QVERIFY(!proxy->pressed);
        QTRY_COMPARE(proxy->hoverProgress, settled);
    }

    void presentationNoticeOncePerBurst()
    {
        ShownSpatialView f;
        SpatialItem *item = f.host();
        QVERIFY(f.show());
        // Showing the view may have queued a notice already. It is delivered here, before the
        // counter is installed, so that it is not counted with the burst below.
        QCoreApplication::processEvents();
        NoticeCounter counter;
        QWidget *widget = item->widget();
        widget->installEventFilter(&counter);

        item->setPosition(QVector3D(10, 0, 0));
        item->setRotation(QVector3D(0, 20, 0));
        item->setVisible(false);
        item->setVisible(true);
        // Four changes and still no notice: they are only queued. The event loop then delivers one
        // for the whole burst, and the further wait shows that no second one follows.
        QCOMPARE(counter.notices, 0);
        QTRY_COMPARE(counter.notices, 1);
        QTest::qWait(20);
        QCOMPARE(counter.notices, 1);
        // An event only: the surface never sets the property.
        QVERIFY(!widget->property(velora::overlay::kPresentationTransformProperty).isValid());

        // A notice whose proxy has lost its widget meanwhile is dropped.
        item->setPosition(QVector3D(20, 0, 0));
        // The position change just above has a notice pending when the widget leaves its proxy.
        // The count must stay at 1, and the widget now belongs to the test, which deletes it.
        QWidget *taken = f.view->takeWidget(item);
        QTest::qWait(20);
        QCOMPARE(counter.notices, 1);
        delete taken;
    }

    void flyoutFollowsATiltedSurface()
    {
        ShownSpatialView f;
        auto *button = new QPushButton(QStringLiteral("Anchor"));
        button->setFixedSize(100, 50);
        SpatialItem *item = f.view->addWidget(button, WidgetOwnership::Owned);
        item->setRotation(QVector3D(0, 30, 0));
        QVERIFY(f.show());

        velora::dialogs_flyouts::Flyout flyout(f.window.get());
        // Without animation the flyout's position is final once set, so the comparisons of pos()
        // below do not catch it on its way.
        flyout.setAnimationEnabled(false);
        flyout.showAt(button);
        QVERIFY(nearlyEqual(flyout.anchorRectInTopLevel(), item->projectedPolygon().boundingRect()));
        const QPoint before = flyout.pos();

        item->setRotation(QVector3D(0, -30, 20));
        item->setPosition(QVector3D(60, 40, 0));
        const QRectF moved = item->projectedPolygon().boundingRect();
        // Checked before the event loop runs: the anchor rectangle is already up to date at this
        // point, and only the flyout's own position waits for the notice.
        QVERIFY(nearlyEqual(flyout.anchorRectInTopLevel(), moved));
        // The flyout learns of the tilt from the surface's notice once the event loop runs.
        QTRY_VERIFY(flyout.pos() != before);
        const QPoint placed = flyout.pos();
        // The flyout has to come to rest after one move; a further change here would mean that it
        // keeps placing itself anew.
        QTest::qWait(30);
        QCOMPARE(flyout.pos(), placed);
    }

    void menuOpensAtTheTiltedPlace()
    {
        ShownSpatialView f;
        auto *button = new QPushButton(QStringLiteral("Menu"));
        button->setFixedSize(100, 50);
        SpatialItem *item = f.view->addWidget(button, WidgetOwnership::Owned);
        QVERIFY(f.show());
        velora::menus_toolbars::VeloraMenu menu(QStringLiteral("Actions"));
        menu.addAction(QStringLiteral("First"));

        // The menu opens at the anchor's bottom-left corner as the surface presents it: the fourth corner
        // of the projected outline. Its window keeps the same offset from that corner, tilted or not.
        const auto offsetFromCorner = [&] {
            // The point (0, 50) is the bottom-left corner of the 100 x 50 button in its own
            // coordinates. The menu is closed again after measuring so that the second call opens
            // it afresh.
            velora::overlay::popupMenuAt(&menu, button, QPoint(0, 50), QPoint());
            const QPoint corner = f.view->mapToGlobal(item->projectedPolygon().at(3).toPoint());
            const QPoint offset = menu.pos() - corner;
            menu.close();
            return offset;
        };
        const QPoint flat = offsetFromCorner();
        // After a quarter turn the fourth corner is no longer the bottom-left of the outline's
        // bounding box. A menu placed by that box would therefore miss the corner and fail the
        // comparison.
        item->setRotation(QVector3D(0, 0, 90));
        item->setPosition(QVector3D(-100, 0, 0));
        const QPoint tilted = offsetFromCorner();
        // Two pixels, both axes added up, allow for the projected corner being rounded to whole
        // pixels.
        QVERIFY2((tilted - flat).manhattanLength() <= 2,
            qPrintable(QStringLiteral("offset %1,%2 before the tilt, %3,%4 after")
                           .arg(flat.x())
                           .arg(flat.y())
                           .arg(tilted.x())
                           .arg(tilted.y())));
    }
};

ZUZEZUZA_TEST(SpatialSurfaceProxyTest);
#include "tst_spatialsurfaceproxy.moc"
