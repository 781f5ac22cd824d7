/*
 * Checks how ScrollView zooms: limits of the factor, sizing the content from a base size that
 * stays fixed, keeping a point in place, and input by Ctrl and wheel, native gestures and pinches.
 * Input cases mostly build a ZoomFixture, send events to it and compare factor, content size and
 * offsets. The expected offsets follow one rule: the new offset is (old offset + point) times the
 * change of factor, minus the point. Time comes from zoomClockNow through a clock that
 * initTestCase() installs, so cases about the wheel pause move time by hand. Clock and motion mode
 * are shared by the process, so init() resets both and cleanupTestCase() hands them back.
 */
#include "TestRunner.h"
#include "ScrollingTestSupport.h"

#include "core/MotionPolicy.h"
#include "scrolling/ScrollView.h"
#include "scrolling/ScrollViewZoomAware.h"
#include "scrolling/ScrollingClock_p.h"

#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QPointingDevice>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGesture>
#include <QtWidgets/QScrollBar>

#include <limits>
#include <memory>

using velora::MotionPolicy;
using velora::WidgetOwnership;
using velora::scrolling::ScrollView;
using velora::scrolling::ScrollViewZoomAware;
using namespace zuzezuza::test::scrolling;

namespace {

// NaN compares false with every number, so a plain clamp by less-than and greater-than can let it
// through. That is why it gets rows of its own beside the infinities.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The time in milliseconds that the view sees. It stands still unless a case adds to it.
qint64 zoomClockNow = 10000;

// Content that answers a chosen unscaled size and records what the view tells it.
class ZoomAwareContent : public QWidget, public ScrollViewZoomAware
{
public:
    // The view scales this size in place of the widget's own size, as long as it is finite and
    // positive.
    QSizeF scrollViewUnscaledSize() const override { return unscaled; }
    // Stores the size the widget has at the moment of the call, which lets a case prove that the
    // factor is announced before the resize.
    void setScrollViewZoomFactor(double factor) override
    {
        factors.append(factor);
        sizesWhenTold.append(size());
    }

    QSizeF unscaled { 400, 300 };
    QList<double> factors;
    QList<QSize> sizesWhenTold;
};

// Builds the event by hand and sends it straight to the receiver. Delivery is synchronous, so the
// result can be compared on the next line. The same point serves as local and scene position, and
// the global one is derived from the receiver.
void sendNativeGesture(QWidget *receiver, Qt::NativeGestureType type, QPointF position, double value = 0.0)
{
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, position, position,
        receiver->mapToGlobal(position), value, QPointF());
    QCoreApplication::sendEvent(receiver, &event);
}

// Counts the gesture events that carry a pinch, to any widget: Qt delivers them only where one is grabbed.
class PinchCounter : public QObject
{
public:
    int pinches = 0;

protected:
    // Installed on the application, this sees events for every widget. One pinch can be counted
    // more than once, as an override and as the gesture itself, so only a count of zero or above
    // zero carries meaning.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Gesture || event->type() == QEvent::GestureOverride)
            && static_cast<QGestureEvent *>(event)->gesture(Qt::PinchGesture))
            ++pinches;
        // False lets the event go on, so counting does not change who handles it.
        return false;
    }
};

// Two fingers spread apart around (100, 100) of @p target, through the window system's touch path.
void spreadTwoFingers(QWidget *window, QWidget *target, QPointingDevice *device)
{
    const QPoint centre(100, 100);
    QTest::touchEvent(window, device)
        .press(0, centre - QPoint(20, 0), target)
        .press(1, centre + QPoint(20, 0), target);
    // Each step moves both fingers 8 pixels outwards, from 20 to 68 pixels off the centre, so
    // their distance grows from 40 to 136.
    for (int step = 1; step <= 6; ++step) {
        // The touch sequence is sent when the temporary object dies at the end of the statement.
        // Chaining both moves puts them into one event, as two fingers moving together would be.
        QTest::touchEvent(window, device)
            .move(0, centre - QPoint(20 + 8 * step, 0), target)
            .move(1, centre + QPoint(20 + 8 * step, 0), target);
    }
    // Releases at 68, the place of the last move (20 + 6 * 8), so letting go adds no further
    // spread.
    QTest::touchEvent(window, device)
        .release(0, centre - QPoint(68, 0), target)
        .release(1, centre + QPoint(68, 0), target);
}

// A 200 x 200 view over 400 x 300 content.
struct ZoomFixture
{
    // Cases that look only at factors and sizes can pass false and skip the wait for a window.
    // Offsets and touch input need the view shown.
    explicit ZoomFixture(bool shown = true)
    {
        view.resize(200, 200);
        content = new QWidget;
        content->resize(400, 300);
        view.setContentWidget(content);
        if (shown) {
            view.show();
            exposed = QTest::qWaitForWindowExposed(&view);
        }
    }

    ScrollView view;
    QWidget *content = nullptr;
    bool exposed = false;
};

} // namespace

// Here initTestCase() and cleanupTestCase() run once around the whole class, and init() before
// each case and each row.
class ScrollViewZoomTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void resetOnANewViewIsSilent();
    void zoomToClamps_data();
    void zoomToClamps();
    void limits_data();
    void limits();
    void zoomBy();
    void contentIsSizedFromItsBase_data();
    void contentIsSizedFromItsBase();
    void zoomAwareContentIsToldBeforeItIsSized();
    void unusableUnscaledSizesFallBack_data();
    void unusableUnscaledSizesFallBack();
    void hugeFactorsStayWithinWidgetLimits();
    void anchorStaysInPlace();
    void animatedZoomKeepsTheCentre();
    void ctrlWheel_data();
    void ctrlWheel();
    void nativeZoomSteps_data();
    void nativeZoomSteps();
    void wheelIsBlockedAfterANativeZoom();
    void smartZoom();
    void pinchGestureEvent_data();
    void pinchGestureEvent();
    void pinchThroughTheRecogniser();
    void pinchesAreGrabbedOnlyWhileZoomIsEnabled_data();
    void pinchesAreGrabbedOnlyWhileZoomIsEnabled();
    void resizableContentIsNotSized();
    void resizableAfterTheContent_data();
    void resizableAfterTheContent();
};

// The clock is a function without captures that reads the file's variable, so views created later
// see each change a case makes to it.
void ScrollViewZoomTest::initTestCase()
{
    velora::scrolling::detail::setScrollingClock([] { return zoomClockNow; });
}

// Sets the time back as well, since a case may have moved it forward.
void ScrollViewZoomTest::init()
{
    zoomClockNow = 10000;
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

// Passing an empty function withdraws the test clock, so that nothing run later in the process is
// left with time that stands still.
void ScrollViewZoomTest::cleanupTestCase()
{
    velora::scrolling::detail::setScrollingClock({});
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

// Resetting a view that is already at 1.0 changes nothing, so neither the immediate nor the
// animated form may send a signal.
void ScrollViewZoomTest::resetOnANewViewIsSilent()
{
    ScrollView view;
    QSignalSpy spy(&view, &ScrollView::zoomFactorChanged);
    view.resetZoom();
    view.resetZoom(true);
    QCOMPARE(view.zoomFactor(), 1.0);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(view.minZoomFactor(), 0.1);
    QCOMPARE(view.maxZoomFactor(), 10.0);
}

// Finite requests are clamped to 0.1 and 10, but requests that are not finite are ignored.
// Infinity therefore leaves the factor at 1.0 and does not become the maximum.
void ScrollViewZoomTest::zoomToClamps_data()
{
    QTest::addColumn<double>("request");
    QTest::addColumn<double>("result");
    QTest::newRow("above the maximum") << 50.0 << 10.0;
    QTest::newRow("below the minimum") << 0.01 << 0.1;
    QTest::newRow("inside") << 2.5 << 2.5;
    QTest::newRow("NaN") << kNaN << 1.0;
    QTest::newRow("infinity") << kInf << 1.0;
    QTest::newRow("minus infinity") << -kInf << 1.0;
}

// Both ways to set the factor have to apply the same rule.
void ScrollViewZoomTest::zoomToClamps()
{
    QFETCH(double, request);
    QFETCH(double, result);
    ScrollView view;
    view.zoomTo(request);
    QCOMPARE(view.zoomFactor(), result);
    view.setZoomFactor(request);
    QCOMPARE(view.zoomFactor(), result);
}

// The minimum column chooses the setter under test, and the last two columns count the signals of
// each limit. A limit that passes the other one takes it along, which is why some rows expect a
// signal from both.
void ScrollViewZoomTest::limits_data()
{
    QTest::addColumn<bool>("minimum");
    QTest::addColumn<double>("limit");
    QTest::addColumn<double>("expectedMin");
    QTest::addColumn<double>("expectedMax");
    QTest::addColumn<double>("expectedFactor");
    QTest::addColumn<int>("minSignals");
    QTest::addColumn<int>("maxSignals");
    // The view starts at factor 10.
    QTest::newRow("min 0 stores 0.01") << true << 0.0 << 0.01 << 10.0 << 10.0 << 1 << 0;
    // A minimum above the maximum of 10 lifts the maximum to 20 too, and the current factor of 10
    // then rises to 20 to stay in range.
    QTest::newRow("min 20 raises the max") << true << 20.0 << 20.0 << 20.0 << 20.0 << 1 << 1;
    QTest::newRow("max 2 re-clamps") << false << 2.0 << 0.1 << 2.0 << 2.0 << 0 << 1;
    QTest::newRow("max 0.05 lowers the min") << false << 0.05 << 0.05 << 0.05 << 0.05 << 1 << 1;
    // The smallest limit stored is 0.01. As this is below the minimum of 0.1, the minimum comes
    // down with it, and the factor falls from 10 to 0.01.
    QTest::newRow("max -1 stores 0.01") << false << -1.0 << 0.01 << 0.01 << 0.01 << 1 << 1;
    QTest::newRow("NaN min ignored") << true << kNaN << 0.1 << 10.0 << 10.0 << 0 << 0;
    QTest::newRow("NaN max ignored") << false << kNaN << 0.1 << 10.0 << 10.0 << 0 << 0;
    QTest::newRow("infinite max ignored") << false << kInf << 0.1 << 10.0 << 10.0 << 0 << 0;
    QTest::newRow("infinite min ignored") << true << -kInf << 0.1 << 10.0 << 10.0 << 0 << 0;
}

void ScrollViewZoomTest::limits()
{
    QFETCH(bool, minimum);
    QFETCH(double, limit);
    QFETCH(double, expectedMin);
    QFETCH(double, expectedMax);
    QFETCH(double, expectedFactor);
    QFETCH(int, minSignals);
    QFETCH(int, maxSignals);
    ZoomFixture f(false);
    // Sets the starting factor before the spies exist, at the upper limit, where lowering the
    // maximum forces a new clamp.
    f.view.zoomTo(10.0);
    QSignalSpy minSpy(&f.view, &ScrollView::minZoomFactorChanged);
    QSignalSpy maxSpy(&f.view, &ScrollView::maxZoomFactorChanged);
    if (minimum)
        f.view.setMinZoomFactor(limit);
    else
        f.view.setMaxZoomFactor(limit);
    QCOMPARE(f.view.minZoomFactor(), expectedMin);
    QCOMPARE(f.view.maxZoomFactor(), expectedMax);
    QCOMPARE(f.view.zoomFactor(), expectedFactor);
    QCOMPARE(minSpy.count(), minSignals);
    QCOMPARE(maxSpy.count(), maxSignals);
    // The content never gets a size from a poisoned factor.
    QCOMPARE(f.content->size(), (QSizeF(400, 300) * expectedFactor).toSize().expandedTo(QSize(1, 1)));
}

// The argument multiplies the current factor, so 1.5 by 2 gives 3.0. Zero, negative numbers and
// NaN cannot be used as multipliers and leave the factor alone.
void ScrollViewZoomTest::zoomBy()
{
    ScrollView view;
    view.zoomTo(1.5);
    view.zoomBy(0);
    view.zoomBy(-2);
    view.zoomBy(kNaN);
    QCOMPARE(view.zoomFactor(), 1.5);
    view.zoomBy(2);
    QCOMPARE(view.zoomFactor(), 3.0);
}

void ScrollViewZoomTest::contentIsSizedFromItsBase_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("double") << QSize(400, 300) << 0.1 << 2.0 << QSize(800, 600);
    // 50 x 30 at 0.01 is 0.5 x 0.3, and each side is raised to at least one pixel.
    QTest::newRow("tiny factor gives 1 x 1") << QSize(50, 30) << 0.01 << 0.01 << QSize(1, 1);
    // 101 x 3 at 0.5 is 50.5 x 1.5, which rounds to 51 x 2.
    QTest::newRow("halves round away from zero") << QSize(101, 3) << 0.1 << 0.5 << QSize(51, 2);
}

void ScrollViewZoomTest::contentIsSizedFromItsBase()
{
    QFETCH(QSize, size);
    QFETCH(double, minimum);
    QFETCH(double, factor);
    QFETCH(QSize, expected);
    ScrollView view;
    // Has to come before the zoom: with the default minimum a request for 0.01 would be clamped to
    // 0.1.
    view.setMinZoomFactor(minimum);
    auto *content = new QWidget;
    content->resize(size);
    view.setContentWidget(content);
    QSignalSpy spy(&view, &ScrollView::zoomFactorChanged);
    view.zoomTo(factor);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(content->size(), expected);
    // Minimum and maximum both equal the zoomed size, which pins the content so that nothing else
    // can resize it.
    QCOMPARE(content->minimumSize(), expected);
    QCOMPARE(content->maximumSize(), expected);
    // The base stays: back to 1.0 gives the first size again.
    view.resetZoom();
    // The size is computed from the stored base and not from the current size. Going back from 51
    // x 2 by doubling would give 102 x 4 in place of 101 x 3.
    QCOMPARE(content->size(), size);
}

void ScrollViewZoomTest::zoomAwareContentIsToldBeforeItIsSized()
{
    ScrollView view;
    auto *content = new ZoomAwareContent;
    // A size unlike the one the content reports, so the next checks show which of the two the view
    // uses.
    content->resize(10, 10);
    view.setContentWidget(content);
    // The content hears the current factor as soon as it is set, even when that is 1.0.
    QCOMPARE(content->factors, QList<double> { 1.0 });
    QCOMPARE(content->size(), QSize(400, 300));
    view.zoomTo(2.0);
    QCOMPARE(content->factors.last(), 2.0);
    // When the content learned of 2.0 it still had its old size. This order lets it adapt to the
    // factor before it receives the resize.
    QCOMPARE(content->sizesWhenTold.last(), QSize(400, 300));
    QCOMPARE(content->size(), QSize(800, 600));
}

// A reported size is used only if both sides are finite and above zero. Otherwise the widget's own
// 120 x 80 is the base, which gives 240 x 160 at 2.0; a single bad side rejects the whole size, so
// the 400 in the NaN row is not used.
void ScrollViewZoomTest::unusableUnscaledSizesFallBack_data()
{
    QTest::addColumn<QSizeF>("unscaled");
    QTest::addColumn<QSize>("atTwo");
    QTest::newRow("infinite") << QSizeF(kInf, 300) << QSize(240, 160);
    QTest::newRow("NaN") << QSizeF(400, kNaN) << QSize(240, 160);
    QTest::newRow("zero") << QSizeF(0, 300) << QSize(240, 160);
    QTest::newRow("negative") << QSizeF(-5, -5) << QSize(240, 160);
    // Positive fractions are usable but raised to 1 x 1 before scaling, which doubles to 2 x 2.
    // Scaling first would have given 0.5 x 1.
    QTest::newRow("fractions under 1 are raised") << QSizeF(0.25, 0.5) << QSize(2, 2);
}

void ScrollViewZoomTest::unusableUnscaledSizesFallBack()
{
    QFETCH(QSizeF, unscaled);
    QFETCH(QSize, atTwo);
    ScrollView view;
    auto *content = new ZoomAwareContent;
    content->unscaled = unscaled;
    content->resize(120, 80);
    view.setContentWidget(content);
    view.zoomTo(2.0);
    QCOMPARE(content->size(), atTwo);
}

// 1e300 is finite and so passes as a base, but converted to int it would be out of range. The size
// has to be capped while it is still a floating-point number, one below the widget maximum.
void ScrollViewZoomTest::hugeFactorsStayWithinWidgetLimits()
{
    ScrollView view;
    view.resize(200, 200);
    auto *content = new ZoomAwareContent;
    content->unscaled = QSizeF(1e300, 1e300);
    view.setContentWidget(content);
    QCOMPARE(content->size(), QSize(QWIDGETSIZE_MAX - 1, QWIDGETSIZE_MAX - 1));
    view.scrollTo(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    // Raises the maximum first, since otherwise the request would stop at 10.
    view.setMaxZoomFactor(1e6);
    view.zoomTo(1e6);
    QCOMPARE(content->size(), QSize(QWIDGETSIZE_MAX - 1, QWIDGETSIZE_MAX - 1));
    // The zoom starts from the far end of the largest content, where the offset calculation yields
    // enormous values. They have to end inside the scroll range and not turn negative.
    QVERIFY(view.verticalOffset() >= 0);
    QVERIFY(view.verticalOffset() <= view.scrollableHeight());
    QVERIFY(view.horizontalOffset() <= view.scrollableWidth());
}

void ScrollViewZoomTest::anchorStaysInPlace()
{
    ZoomFixture f;
    f.view.setZoomMode(ScrollView::ZoomMode::Enabled);
    QCOMPARE(f.view.horizontalOffset(), 0);
    // A native zoom of value 1 doubles the factor about the event position.
    sendNativeGesture(f.view.viewport(), Qt::ZoomNativeGesture, QPointF(100, 50), 1.0);
    QCOMPARE(f.view.zoomFactor(), 2.0);
    // The content point under (100, 50) moves to (200, 100) when the factor doubles, so scrolling
    // by (100, 50) brings it back under the pointer.
    QCOMPARE(f.view.horizontalOffset(), 100);
    QCOMPARE(f.view.verticalOffset(), 50);
}

// Runs an animated zoom three times: with motion, without motion, and interrupted by new content.
void ScrollViewZoomTest::animatedZoomKeepsTheCentre()
{
    ZoomFixture f;
    QSignalSpy spy(&f.view, &ScrollView::zoomFactorChanged);
    f.view.zoomTo(2.0, true);
    // Starting the animation does not change the factor yet; the steps come with the event loop.
    QCOMPARE(f.view.zoomFactor(), 1.0);
    QTRY_COMPARE(f.view.zoomFactor(), 2.0);
    // More than one signal shows that the factor passed through values in between.
    QVERIFY(spy.count() > 1);
    QCOMPARE(f.content->size(), QSize(800, 600));

    // Without motion the animation jumps to its end in one step about the centre taken at its start.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    // Returns to a known factor and offset, so the expected offsets can be worked out from the
    // centre alone.
    f.view.zoomTo(1.0);
    f.view.scrollTo(0, 0);
    const QPointF centre(f.view.viewport()->width() / 2.0, f.view.viewport()->height() / 2.0);
    f.view.zoomTo(2.0, true);
    QCOMPARE(f.view.zoomFactor(), 2.0);
    // From offset 0, doubling about the centre moves the view by exactly the centre: 100 in a
    // viewport 200 wide.
    QCOMPARE(f.view.horizontalOffset(), qRound(centre.x()));
    QCOMPARE(f.view.verticalOffset(), qRound(centre.y()));
    MotionPolicy::instance().setMode(MotionPolicy::Full);

    // Content replacement stops a running zoom.
    f.view.zoomTo(1.0);
    f.view.zoomTo(4.0, true);
    QPropertyAnimation *zoom = nullptr;
    // The view also has animations for its scroll bars, so the zoom animation is picked out by the
    // property it drives.
    for (QPropertyAnimation *animation : f.view.findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly))
        if (animation->propertyName() == "zoomFactor")
            zoom = animation;
    QVERIFY(zoom);
    QCOMPARE(zoom->state(), QAbstractAnimation::Running);
    f.view.setContentWidget(new QWidget);
    // A zoom left running would go on to scale content it was not started for.
    QCOMPARE(zoom->state(), QAbstractAnimation::Stopped);
}

// One notch up multiplies the factor by 1.1 and one notch down divides by it, so a notch each way
// cancels out. With zoom disabled, the Ctrl key has no effect and the notch scrolls.
void ScrollViewZoomTest::ctrlWheel_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("disabled: an ordinary notch") << false << -120 << 1.0 << true;
    QTest::newRow("one notch up") << true << 120 << 1.1 << false;
    QTest::newRow("one notch down") << true << -120 << 1.0 / 1.1 << false;
}

void ScrollViewZoomTest::ctrlWheel()
{
    QFETCH(bool, enabled);
    QFETCH(int, delta);
    QFETCH(double, factor);
    QFETCH(bool, scrolls);
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    ZoomFixture f;
    if (enabled)
        f.view.setZoomMode(ScrollView::ZoomMode::Enabled);
    // A start away from 0 makes the old offset count in the result, which a formula that forgot it
    // would get wrong.
    f.view.scrollTo(10, 10);
    const QPointF pointer(40, 60);
    QVERIFY(deliverWheel(&f.view, pointer.toPoint(), QPoint(0, delta), Qt::ControlModifier));
    QVERIFY(qAbs(f.view.zoomFactor() - factor) < 1e-12);
    if (scrolls) {
        QVERIFY(f.view.verticalOffset() != 10);
    } else {
        // One notch up gives (10 + 40) * 1.1 - 40 = 15 across and (10 + 60) * 1.1 - 60 = 17 down.
        QCOMPARE(f.view.horizontalOffset(), qRound((10 + pointer.x()) * factor - pointer.x()));
        QCOMPARE(f.view.verticalOffset(), qRound((10 + pointer.y()) * factor - pointer.y()));
    }
}

void ScrollViewZoomTest::nativeZoomSteps_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("factor");
    QTest::newRow("lower clamp") << -0.9 << 0.5;
    QTest::newRow("upper clamp") << 5.0 << 8.0;
    QTest::newRow("plain") << 0.5 << 3.0;
    QTest::newRow("NaN") << kNaN << 2.0;
}

void ScrollViewZoomTest::nativeZoomSteps()
{
    QFETCH(double, value);
    QFETCH(double, factor);
    ZoomFixture f;
    f.view.zoomTo(2.0);
    f.view.setZoomMode(ScrollView::ZoomMode::Enabled);
    // These events go to the view itself, whereas anchorStaysInPlace() sends them to the viewport;
    // either receiver has to work.
    sendNativeGesture(&f.view, Qt::BeginNativeGesture, QPointF(50, 50));
    sendNativeGesture(&f.view, Qt::ZoomNativeGesture, QPointF(50, 50), value);
    sendNativeGesture(&f.view, Qt::EndNativeGesture, QPointF(50, 50));
    QCOMPARE(f.view.zoomFactor(), factor);
}

void ScrollViewZoomTest::wheelIsBlockedAfterANativeZoom()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    ZoomFixture f;
    f.view.setZoomMode(ScrollView::ZoomMode::Enabled);
    sendNativeGesture(&f.view, Qt::BeginNativeGesture, QPointF(50, 50));
    // Zooming about (0, 0) keeps the offset at 0, so any later offset can only come from the
    // wheel.
    sendNativeGesture(&f.view, Qt::ZoomNativeGesture, QPointF(0, 0), 1.0);
    // While the gesture runs, and for 350 ms after its last zoom step, the wheel is accepted and dropped.
    zoomClockNow += 1000;
    // The notch is accepted although it does nothing, which keeps it from scrolling an outer view
    // in the middle of a gesture.
    QVERIFY(deliverWheel(&f.view, QPoint(50, 50), QPoint(0, -120)));
    QCOMPARE(f.view.verticalOffset(), 0);
    sendNativeGesture(&f.view, Qt::EndNativeGesture, QPointF(50, 50));
    // The gesture ended at 11000 on the test clock, so a notch at 11349 is still dropped and one
    // at 11350 scrolls. The dropped notch does not start the pause anew.
    zoomClockNow += 349;
    QVERIFY(deliverWheel(&f.view, QPoint(50, 50), QPoint(0, -120)));
    QCOMPARE(f.view.verticalOffset(), 0);
    zoomClockNow += 1;
    QVERIFY(deliverWheel(&f.view, QPoint(50, 50), QPoint(0, -120)));
    QVERIFY(f.view.verticalOffset() > 0);

    // A gesture that did not zoom blocks nothing; a view with zoom off is never blocked.
    sendNativeGesture(&f.view, Qt::BeginNativeGesture, QPointF(50, 50));
    sendNativeGesture(&f.view, Qt::EndNativeGesture, QPointF(50, 50));
    const int before = f.view.verticalOffset();
    QVERIFY(deliverWheel(&f.view, QPoint(50, 50), QPoint(0, -120)));
    QVERIFY(f.view.verticalOffset() > before);
}

// The value of the event picks the target: 1 goes to factor 2.0 and 0 returns to 1.0. Motion is
// off so that the factor can be read straight after each event.
void ScrollViewZoomTest::smartZoom()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    ZoomFixture f;
    f.view.setZoomMode(ScrollView::ZoomMode::Enabled);
    sendNativeGesture(&f.view, Qt::SmartZoomNativeGesture, QPointF(50, 50), 1.0);
    QCOMPARE(f.view.zoomFactor(), 2.0);
    sendNativeGesture(&f.view, Qt::SmartZoomNativeGesture, QPointF(50, 50), 0.0);
    QCOMPARE(f.view.zoomFactor(), 1.0);
    // With the maximum at 1.5 the target of 2.0 is out of reach, and the zoom stops at the limit.
    f.view.setMaxZoomFactor(1.5);
    sendNativeGesture(&f.view, Qt::SmartZoomNativeGesture, QPointF(50, 50), 1.0);
    QCOMPARE(f.view.zoomFactor(), 1.5);

    // With zoom off the gestures take their normal course.
    f.view.setZoomMode(ScrollView::ZoomMode::Disabled);
    sendNativeGesture(&f.view, Qt::SmartZoomNativeGesture, QPointF(50, 50), 0.0);
    // Had the event been handled, its value of 0 would have brought the factor back to 1.0.
    QCOMPARE(f.view.zoomFactor(), 1.5);
}

// The scale factor of a pinch event is already the step since the event before. It is used as it
// stands and not divided by the last one: 1.25 after 2.0 zooms by 1.25, not by 0.625. A zero in
// either field makes the step 1.
void ScrollViewZoomTest::pinchGestureEvent_data()
{
    QTest::addColumn<double>("last");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("factor");
    QTest::newRow("scale step") << 1.0 << 1.5 << 1.5;
    QTest::newRow("each event's own step") << 2.0 << 1.25 << 1.25;
    QTest::newRow("last scale 0 zooms by 1") << 0.0 << 1.5 << 1.0;
    QTest::newRow("scale 0 zooms by 1") << 1.0 << 0.0 << 1.0;
}

void ScrollViewZoomTest::pinchGestureEvent()
{
    QFETCH(double, last);
    QFETCH(double, scale);
    QFETCH(double, factor);
    ZoomFixture f;
    f.view.setZoomMode(ScrollView::ZoomMode::Enabled);
    // Made by hand and delivered without the recogniser, so that only the view's handling of the
    // event is tested.
    QPinchGesture pinch;
    pinch.setLastScaleFactor(last);
    pinch.setScaleFactor(scale);
    pinch.setChangeFlags(QPinchGesture::ScaleFactorChanged);
    // The centre of a pinch is in global coordinates. Placed on the viewport's top left corner, it
    // keeps the offset at 0 whatever the factor.
    pinch.setCenterPoint(f.view.viewport()->mapToGlobal(QPointF(0, 0)));
    QGestureEvent event({ &pinch });
    // Clears the accepted state first, so the check afterwards can succeed only if the view
    // accepted the gesture.
    event.ignore(&pinch);
    QCoreApplication::sendEvent(f.view.viewport(), &event);
    QVERIFY(event.isAccepted(&pinch));
    QCOMPARE(f.view.zoomFactor(), factor);
    QCOMPARE(f.view.horizontalOffset(), 0);
}

void ScrollViewZoomTest::pinchThroughTheRecogniser()
{
    ZoomFixture f;
    f.view.setZoomMode(ScrollView::ZoomMode::Enabled);
    // The test owns the device it makes; it is registered with the window system until deleted.
    const std::unique_ptr<QPointingDevice> ownedDevice(QTest::createTouchDevice());
    QPointingDevice *device = ownedDevice.get();
    spreadTwoFingers(&f.view, f.content, device);
    // The recogniser reports each event's own scale step (finger distance over the previous distance)
    // and starts the gesture on the second move: the steps multiply up to the spread from there,
    // 56 px to 136 px.
    QTRY_VERIFY(f.view.zoomFactor() > 1.0);
    // The steps form a chain, 72/56 * 88/72 * 104/88 * 120/104 * 136/120, in which all but 136/56
    // cancels, about 2.43. The tolerance covers the rounding of the separate divisions.
    QVERIFY2(qAbs(f.view.zoomFactor() - 136.0 / 56.0) < 1e-9, qPrintable(QString::number(f.view.zoomFactor())));
}

// The first four columns switch the steps of the case on or off, and zooms says whether a pinch
// may arrive at the end. Together the rows check that grabbing follows both the zoom mode and the
// content, including content that comes late or leaves.
void ScrollViewZoomTest::pinchesAreGrabbedOnlyWhileZoomIsEnabled_data()
{
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("disableAgain");
    QTest::addColumn<bool>("newContent");
    QTest::addColumn<bool>("takeContent");
    QTest::addColumn<bool>("zooms");
    QTest::newRow("zoom never enabled") << false << false << false << false << false;
    QTest::newRow("enabled, then disabled") << true << true << false << false << false;
    QTest::newRow("content set while enabled") << true << false << true << false << true;
    QTest::newRow("content set after disabling") << true << true << true << false << false;
    QTest::newRow("content taken out of a zooming view") << true << false << false << true << false;
}

void ScrollViewZoomTest::pinchesAreGrabbedOnlyWhileZoomIsEnabled()
{
    QFETCH(bool, enable);
    QFETCH(bool, disableAgain);
    QFETCH(bool, newContent);
    QFETCH(bool, takeContent);
    QFETCH(bool, zooms);
    ZoomFixture f;
    if (enable)
        f.view.setZoomMode(ScrollView::ZoomMode::Enabled);
    if (disableAgain)
        f.view.setZoomMode(ScrollView::ZoomMode::Disabled);
    // The fingers go to the view and its content, unless a later step puts another widget in their
    // place.
    QWidget *window = &f.view;
    QWidget *target = f.content;
    if (newContent) {
        target = new QWidget;
        target->resize(400, 300);
        f.view.setContentWidget(target);
    }
    std::unique_ptr<QWidget> taken;
    if (takeContent) {
        // Taking the content hands it to the caller, so the pointer owns and deletes it.
        taken.reset(f.view.takeContentWidget());
        // Large enough for the whole gesture, whose fingers end at x = 32 and x = 168.
        taken->resize(200, 200);
        taken->show();
        QVERIFY(QTest::qWaitForWindowExposed(taken.get()));
        // Released content is a window of its own, and the touch goes there. No pinch may show up,
        // so the view has to give up its grab when it lets go of a widget.
        window = target = taken.get();
    }

    PinchCounter counter;
    qApp->installEventFilter(&counter);
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    spreadTwoFingers(window, target, device.get());
    // Gives pending events a chance to arrive before the counter is taken off.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&counter);
    // Without a grab no widget is handed a pinch, so no widget runs recognition for it either.
    QCOMPARE(counter.pinches > 0, zooms);
    QCOMPARE(f.view.zoomFactor() > 1.0, zooms);
}

// With widgetResizable on, the scroll area decides the size of the content. The factor is still
// stored, but the content is not pinned to a zoomed size, which would show as a maximum of 800 x
// 600.
void ScrollViewZoomTest::resizableContentIsNotSized()
{
    ScrollView view;
    view.setWidgetResizable(true);
    view.resize(200, 200);
    auto *content = new QWidget;
    content->resize(400, 300);
    view.setContentWidget(content);
    view.zoomTo(2.0);
    QCOMPARE(view.zoomFactor(), 2.0);
    QVERIFY(content->maximumSize() != QSize(800, 600));
}

// The property row changes the setting through the meta object and not by a direct call, and the
// view must react to it in the same way. The zoomed row starts from content that is already
// scaled.
void ScrollViewZoomTest::resizableAfterTheContent_data()
{
    QTest::addColumn<bool>("throughProperty");
    QTest::addColumn<double>("zoom");
    QTest::newRow("setter") << false << 1.0;
    QTest::newRow("property") << true << 1.0;
    QTest::newRow("zoomed content") << false << 1.5;
}

// Content given before widgetResizable is turned on is sized to the viewport as content given after
// it is, as in a QScrollArea; turned off again, the content takes its zoomed base size back.
void ScrollViewZoomTest::resizableAfterTheContent()
{
    QFETCH(bool, throughProperty);
    QFETCH(double, zoom);
    ScrollView view;
    view.resize(800, 300);
    auto *content = new QWidget;
    // A minimum size of the content's own, set before the view pins the size, shows below whether
    // the view restores it.
    content->setMinimumSize(10, 10);
    content->resize(202, 83);
    view.setContentWidget(content);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.zoomTo(zoom);
    // At 1.5 this is 303 x 125, the height rounded up from 124.5.
    const QSize zoomed(qRound(202 * zoom), qRound(83 * zoom));
    QCOMPARE(content->size(), zoomed);

    if (throughProperty)
        QVERIFY(view.setProperty("widgetResizable", true));
    else
        view.setWidgetResizable(true);
    QVERIFY(view.widgetResizable());
    // The limits that held the content at its zoomed size must be lifted, or it could not follow
    // the viewport.
    QCOMPARE(content->minimumSize(), QSize(10, 10));
    QCOMPARE(content->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QTRY_COMPARE(content->size(), view.viewport()->size());
    // A second size shows that the content keeps following the viewport and was not fitted just
    // once.
    view.resize(600, 250);
    QTRY_COMPARE(content->size(), view.viewport()->size());

    view.setWidgetResizable(false);
    // The base is still 202 x 83: sizes the content had while following the viewport must not
    // replace it.
    QCOMPARE(content->size(), zoomed);
}

ZUZEZUZA_TEST(ScrollViewZoomTest);

#include "tst_scrollviewzoom.moc"
