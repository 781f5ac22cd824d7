/*
 * Checks the list of rectangles that tells the compositor where to blur behind a window. Each data
 * row sets properties on an unshown 400 by 300 widget, asks for the list and rebuilds a region
 * from it, whose bounds and corners are compared.
 */
#include "TestRunner.h"

#include "windowing/compatibility/LinuxCompositorBlur_p.h"
#include "windowing/compatibility/WindowChromeCompat.h"

#include <QtGui/QRegion>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

namespace blur = velora::compatibility::detail;

namespace {

// Reads the list as x, y, width and height per rectangle. An incomplete group at the end is
// dropped, and an empty list gives an empty region.
QRegion regionOf(const QList<long> &items)
{
    QRegion region;
    for (qsizetype i = 0; i + 3 < items.size(); i += 4)
        region |= QRect(int(items[i]), int(items[i + 1]), int(items[i + 2]), int(items[i + 3]));
    return region;
}

} // namespace

// Which part of a window the blur-behind property names, without an X server: the quadruples are
// computed from the window's properties alone.
class BlurRegionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void regionFromTheWindow_data()
    {
        QTest::addColumn<bool>("frameless");
        QTest::addColumn<QVariant>("surface");
        QTest::addColumn<QVariant>("radius");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<bool>("rounded");

        QTest::newRow("plain window: all of it, square")
            << false << QVariant() << QVariant() << QRect(0, 0, 400, 300) << false;
        // The inset comes off both sides: 400 - 2 * 16 = 368 wide and 300 - 2 * 16 = 268 high.
        QTest::newRow("frameless: inset by 16, radius 8")
            << true << QVariant() << QVariant() << QRect(16, 16, 368, 268) << true;
        QTest::newRow("published surface and radius")
            << true << QVariant(QRect(10, 20, 200, 100)) << QVariant(6.2) << QRect(10, 20, 200, 100) << true;
        QTest::newRow("radius 0 published")
            << true << QVariant(QRect(10, 20, 200, 100)) << QVariant(0.0) << QRect(10, 20, 200, 100) << false;
        // From x 300 only 100 of the 300 pixels fit into 400, and from y 200 only 100 fit into
        // 300.
        QTest::newRow("surface clipped to the window") << false << QVariant(QRect(300, 200, 300, 300))
                                                       << QVariant(0.0) << QRect(300, 200, 100, 100) << false;
        QTest::newRow("surface outside: the whole window")
            << false << QVariant(QRect(500, 500, 10, 10)) << QVariant(0.0) << QRect(0, 0, 400, 300) << false;
    }

    void regionFromTheWindow()
    {
        QFETCH(bool, frameless);
        QFETCH(QVariant, surface);
        QFETCH(QVariant, radius);
        QFETCH(QRect, bounds);
        QFETCH(bool, rounded);
        QWidget window;
        window.setWindowFlag(Qt::FramelessWindowHint, frameless);
        window.resize(400, 300);
        // An invalid variant stands for a property that was never set, which is what the rows on
        // defaults need.
        if (surface.isValid())
            window.setProperty("veloraOverlaySurfaceRect", surface);
        if (radius.isValid())
            window.setProperty("veloraClientSideFrameRadius", radius);
        const QList<long> items = blur::kwinBlurRegionData(&window);
        QCOMPARE(items.size() % 4, 0);
        const QRegion region = regionOf(items);
        QCOMPARE(region.boundingRect(), bounds);
        // A rounded region misses its corner pixels, while its straight edges still reach the full
        // bounds compared above.
        QCOMPARE(region.contains(bounds.topLeft()), !rounded);
        QCOMPARE(region.contains(bounds.bottomRight()), !rounded);
        QVERIFY(region.contains(bounds.center()));
        // A square region is a single group of 4 numbers; rounding takes more than one rectangle.
        QCOMPARE(items.size() > 4, rounded);
    }

    void emptyWindowHasNoRegion()
    {
        QWidget window;
        window.resize(0, 0);
        QVERIFY(blur::kwinBlurRegionData(&window).isEmpty());
        // A null window is answered with an empty list, the same as a window without area.
        QVERIFY(blur::kwinBlurRegionData(nullptr).isEmpty());
    }

    void offX11NothingIsProbedOrWritten()
    {
        // These tests run offscreen: no probe, no property, no activation.
        QWidget window;
        window.resize(100, 100);
        const blur::LinuxBackdropProbe probe = blur::queryLinuxBackdropCapabilities();
        QVERIFY(!probe.onX11 && !probe.x11LibraryUsable && !probe.compositorActive);
        QVERIFY(!blur::setKWinBlurBehind(&window, true));
        QVERIFY(!blur::x11WindowHasAlphaSurface(&window));
        QVERIFY(!blur::requestPlatformForegroundActivation(&window));
        QVERIFY(!blur::findKWinBlurRegionUpdater(&window));
    }
};

ZUZEZUZA_TEST(BlurRegionTest);
#include "tst_blurregion.moc"
