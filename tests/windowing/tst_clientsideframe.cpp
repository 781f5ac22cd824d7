/*
 * Checks the frame a window draws for itself when it has custom chrome: shadow, fill, stroke,
 * rounded mask and the zones that catch resizing. Some tests show a real window and compare
 * geometry and published properties; others hand paint options to paintClientSideFrame() or render
 * the edge overlay into an image and read single pixels. strokeOnly() gives the paint tests a bare
 * starting point to which each adds what it examines. Coordinates are logical, except in images
 * with a pixel ratio, whose pixels are addressed in device units.
 */
#include "TestRunner.h"

#include "core/VeloraElement.h"
#include "windowing/ClientSideFrame.h"
#include "windowing/ClientSideFrameEdgeOverlay.h"
#include "windowing/Window.h"
#include "windowing/Window_p.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace velora::windowing;
using velora::VeloraElement;

namespace {

QWidget *frameHost(Window &window)
{
    return window.findChild<QWidget *>(QStringLiteral("veloraWindowFrameHost"));
}

ClientSideFrameEdgeOverlay *edgeOverlay(Window &window)
{
    // The search runs by name over plain widgets; the cast holds only as long as the widget of
    // that name is an overlay.
    return static_cast<ClientSideFrameEdgeOverlay *>(
        window.findChild<QWidget *>(QStringLiteral("veloraWindowFrameEdgeOverlay")));
}

// A frame with neither shadow nor fill: only the stroke (and the material, when asked) shows.
ClientSideFramePaintOptions strokeOnly(const QRect &window, const QRect &frame)
{
    ClientSideFramePaintOptions options;
    options.windowRect = window;
    options.frameRect = frame;
    options.stroke = QColor(255, 0, 0);
    options.radius = 8.0;
    options.shadow = { 0, 0, 0, 0, QColor(0, 0, 0), 0.0 };
    options.material
        = WindowBackdropMaterialOptions::forTheme(false, QColor(243, 243, 243), QColor(0, 95, 184));
    options.material.effect = BackdropEffect::Mica;
    return options;
}

} // namespace

class ClientSideFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The theme is process-wide, and windowPaintsItsFrame() leaves it dark, so it is set back
    // after each test.
    void cleanup() { VeloraElement::setTheme(VeloraElement::Theme::Light); }

    void customChromeFrameShape()
    {
        Window window;
        window.setCustomWindowChromeEnabled(true);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A margin of 16 on each side leaves 800 - 32 = 768 by 600 - 32 = 568; the same rectangle
        // is published as a property for others to read.
        QCOMPARE(window.chromeFrameRect(), QRect(16, 16, 768, 568));
        QCOMPARE(window.property("veloraOverlaySurfaceRect").toRect(), QRect(16, 16, 768, 568));
        QCOMPARE(window.property("veloraClientSideFrameRadius").toDouble(), 8.0);
        QWidget *host = frameHost(window);
        QCOMPARE(host->property("veloraClientSideFrameRadius").toDouble(), 8.0);

        // Corner diameter 16: the very corner is cut, a point inside the arc and the straight edges stay.
        const QRegion mask = host->mask();
        QCOMPARE(mask.boundingRect(), QRect(0, 0, 768, 568));
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(1, 1)));
        QVERIFY(mask.contains(QPoint(4, 4)));
        QVERIFY(mask.contains(QPoint(8, 0)));
        QVERIFY(mask.contains(QPoint(0, 8)));
        QVERIFY(!mask.contains(QPoint(767, 567)));

        // Each zone takes the margin and 8 pixels inside the frame.
        ClientSideFrameEdgeOverlay *overlay = edgeOverlay(window);
        QVERIFY(overlay->isVisible());
        QVERIFY(overlay->isResizeInputEnabled());
        QCOMPARE(overlay->hitZoneThickness(), 8);
        // In zone order: top, bottom, left, right, then the corners top-left, top-right,
        // bottom-left, bottom-right. A band is 16 of margin plus 8 inside, 24 in all, so the far
        // bands start at 800 - 24 = 776 and 600 - 24 = 576. A QRect built from two points includes
        // both.
        const QRect expected[8] = {
            QRect(QPoint(24, 0), QPoint(775, 23)),
            QRect(QPoint(24, 576), QPoint(775, 599)),
            QRect(QPoint(0, 24), QPoint(23, 575)),
            QRect(QPoint(776, 24), QPoint(799, 575)),
            QRect(QPoint(0, 0), QPoint(23, 23)),
            QRect(QPoint(776, 0), QPoint(799, 23)),
            QRect(QPoint(0, 576), QPoint(23, 599)),
            QRect(QPoint(776, 576), QPoint(799, 599)),
        };
        for (int i = 0; i < 8; ++i) {
            QWidget *zone = overlay->hitZone(i);
            QCOMPARE(zone->objectName(), QStringLiteral("veloraWindowResizeHitZone%1").arg(i));
            // The zones are children of the window, not of the overlay, so hiding the overlay does
            // not hide them by itself.
            QCOMPARE(zone->parentWidget(), &window);
            QVERIFY(zone->isVisible());
            QCOMPARE(zone->geometry(), expected[i]);
        }

        // The caption buttons sit in the top band: the zones leave them free.
        QWidget *captions = window.findChild<QWidget *>(QStringLiteral("veloraWindowCaptionButtonHost"));
        // A point near the top right end of the caption buttons. It falls within the geometry of
        // the top or the top-right zone, depending on the exact button layout, and the widget
        // found there must still be the close button.
        const QPoint closeTop = captions->mapTo(&window, QPoint(captions->width() - 10, 2));
        QVERIFY(overlay->hitZone(5)->geometry().contains(closeTop)
            || overlay->hitZone(0)->geometry().contains(closeTop));
        QCOMPARE(window.childAt(closeTop)->objectName(), QStringLiteral("veloraWindowCloseButton"));
    }

    void maximizedWindowHasNoFrame()
    {
        Window window;
        window.setCustomWindowChromeEnabled(true);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Makes sure there is a mask to lose; otherwise the empty mask checked after maximizing
        // would prove nothing.
        QVERIFY(!frameHost(window)->mask().isEmpty());

        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        // The window state and the layout that follows from it arrive through events, so these
        // values are waited for instead of read at once.
        QTRY_COMPARE(window.property("veloraOverlaySurfaceRect").toRect(), window.rect());
        QCOMPARE(window.chromeFrameRect(), window.rect());
        QCOMPARE(window.property("veloraClientSideFrameRadius").toDouble(), 0.0);
        // An empty region means no mask at all, so the host shows its full rectangle.
        QVERIFY(frameHost(window)->mask().isEmpty());
        QVERIFY(!edgeOverlay(window)->isVisible());
        QVERIFY(!edgeOverlay(window)->hitZone(0)->isVisible());

        window.showNormal();
        QTRY_COMPARE(window.property("veloraClientSideFrameRadius").toDouble(), 8.0);
        QVERIFY(edgeOverlay(window)->hitZone(3)->isVisible());
    }

    // Without custom chrome the surface is the whole window with radius 0, and the overlay stays
    // hidden.
    void nativeFrameWindowHasNone()
    {
        Window window;
        window.resize(400, 520);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.property("veloraOverlaySurfaceRect").toRect(), window.rect());
        QCOMPARE(window.property("veloraClientSideFrameRadius").toDouble(), 0.0);
        QVERIFY(!edgeOverlay(window)->isVisible());
    }

    void frameMask_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QList<QPoint>>("inside");
        QTest::addColumn<QList<QPoint>>("outside");
        QTest::newRow("diameter 16") << QSize(768, 568) << 8.0
                                     << QList<QPoint> { { 4, 4 }, { 8, 0 }, { 0, 8 } }
                                     << QList<QPoint> { { 0, 0 }, { 1, 1 }, { 767, 0 }, { 767, 567 } };
        // Five pixels high: the corners shrink to a diameter of 5.
        QTest::newRow("five high") << QSize(100, 5) << 8.0 << QList<QPoint> { { 2, 0 }, { 0, 2 }, { 97, 4 } }
                                   << QList<QPoint> { { 0, 0 }, { 99, 0 }, { 0, 4 }, { 99, 4 } };
        // A radius this small rounds nothing: two opposite corner pixels are expected inside, and
        // no point is listed as outside.
        QTest::newRow("below one pixel")
            << QSize(100, 50) << 0.6 << QList<QPoint> { { 0, 0 }, { 99, 49 } } << QList<QPoint> {};
    }

    void frameMask()
    {
        QFETCH(QSize, size);
        QFETCH(double, radius);
        QFETCH(QList<QPoint>, inside);
        QFETCH(QList<QPoint>, outside);
        const QRegion mask = detail::clientSideFrameMask(size, radius);
        // Rounding may cut only corners; whatever the radius, the mask has to reach all four sides
        // of the size.
        QCOMPARE(mask.boundingRect(), QRect(QPoint(0, 0), size));
        for (const QPoint &point : inside)
            QVERIFY2(mask.contains(point), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
        for (const QPoint &point : outside)
            QVERIFY2(
                !mask.contains(point), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
    }

    void hitZoneBands_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<int>("thickness");
        QTest::addColumn<QRect>("top");
        QTest::addColumn<QRect>("left");

        // The band shrinks to half of a small frame, and to one pixel below 4.
        QTest::newRow("wide") << QRect(10, 10, 80, 40) << 8 << QRect(QPoint(18, 0), QPoint(81, 17))
                              << QRect(QPoint(0, 18), QPoint(17, 41));
        // Half of 5 is 2, so the top band ends at 10 + 2 - 1 = 11. The frame's rows are 10 to 14,
        // which leaves the left zone the single row 12 between the top and bottom bands.
        QTest::newRow("five high") << QRect(10, 10, 80, 5) << 8 << QRect(QPoint(12, 0), QPoint(87, 11))
                                   << QRect(QPoint(0, 12), QPoint(11, 12));
        QTest::newRow("three high") << QRect(10, 10, 80, 3) << 8 << QRect(QPoint(11, 0), QPoint(88, 10))
                                    << QRect(QPoint(0, 11), QPoint(10, 11));
        QTest::newRow("thin band") << QRect(10, 10, 80, 40) << 1 << QRect(QPoint(11, 0), QPoint(88, 10))
                                   << QRect(QPoint(0, 11), QPoint(10, 48));
    }

    void hitZoneBands()
    {
        QFETCH(QRect, frame);
        QFETCH(int, thickness);
        QFETCH(QRect, top);
        QFETCH(QRect, left);
        QWidget host;
        host.resize(100, 60);
        // The overlay is declared after its host and so destroyed first, before the host would
        // delete its children.
        ClientSideFrameEdgeOverlay overlay(&host);
        overlay.setGeometry(host.rect());
        overlay.setFrameVisualRect(frame);
        overlay.setResizeInputEnabled(true, thickness);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(overlay.hitZone(0)->geometry(), top);
        QCOMPARE(overlay.hitZone(2)->geometry(), left);
        QVERIFY(overlay.hitZone(0)->isVisible());
        // The overlay lets the mouse pass through; the zones are the widgets that take it.
        QVERIFY(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));

        overlay.setResizeInputEnabled(false, thickness);
        QVERIFY(!overlay.hitZone(0)->isVisible());
    }

    void overlayPaintsAVisibleStroke()
    {
        ClientSideFrameEdgeOverlay overlay;
        overlay.resize(100, 60);
        overlay.setFrameVisualRect(QRect(10, 10, 80, 40));
        // Alpha 10 would hardly show; the overlay raises it to the 58 checked below.
        overlay.setFrameStroke(QColor(0, 0, 255, 10));
        QImage image(overlay.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        overlay.render(&image);
        QCOMPARE(image.pixelColor(50, 10).alpha(), 0); // radius 0 draws nothing

        overlay.setFrameRadius(8.0);
        // render() paints on top of what is there, so the image is emptied before the second look.
        image.fill(Qt::transparent);
        overlay.render(&image);
        QCOMPARE(image.pixelColor(50, 10).alpha(), 58);
        QCOMPARE(image.pixelColor(50, 10).blue(), 255);
        // Row 10 is the frame's top edge, row 30 its middle, where the overlay must stay empty.
        QCOMPARE(image.pixelColor(50, 30).alpha(), 0);
    }

    void overlayCornersCarryTheEdgeWeight_data()
    {
        QTest::addColumn<QColor>("stroke");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("radius");
        // What the straight edge must show: 255 for an opaque stroke at each scale, and 58 for
        // alpha 12, the same value that alpha 10 is raised to in the test above.
        QTest::addColumn<int>("edgeAlpha");
        QTest::newRow("opaque") << QColor(255, 255, 255) << 1.0 << 8.0 << 255;
        QTest::newRow("faint stroke raised") << QColor(0, 0, 0, 12) << 1.0 << 8.0 << 58;
        QTest::newRow("small radius") << QColor(255, 255, 255) << 1.0 << 4.0 << 255;
        QTest::newRow("scale 1.25") << QColor(255, 255, 255) << 1.25 << 8.0 << 255;
        QTest::newRow("scale 2") << QColor(255, 255, 255) << 2.0 << 8.0 << 255;
    }

    void overlayCornersCarryTheEdgeWeight()
    {
        // Every device row of a corner holds one pixel as strong as the straight edge, as every row of
        // the left edge does, and none is stronger: the arc neither fades nor doubles.
        QFETCH(QColor, stroke);
        QFETCH(double, scale);
        QFETCH(double, radius);
        QFETCH(int, edgeAlpha);
        ClientSideFrameEdgeOverlay overlay;
        overlay.resize(100, 60);
        overlay.setFrameVisualRect(QRect(10, 10, 80, 40));
        overlay.setFrameStroke(stroke);
        overlay.setFrameRadius(radius);
        QImage image(QSize(100, 60) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        overlay.render(&image);

        // Device coordinates of the frame's outermost pixels, rounded the way the stroke is
        // expected to snap. At scale 1.25 the left edge 12.5 becomes 13 and the right edge 112.5
        // becomes 113, so the last column is 112.
        const int left = int(std::lround(10 * scale));
        const int top = left;
        const int right = int(std::lround(90 * scale)) - 1;
        const int bottom = int(std::lround(50 * scale)) - 1;
        QCOMPARE(image.pixelColor(left, (top + bottom) / 2).alpha(), edgeAlpha);
        // Covers the corner arc plus the stroke width and one spare pixel: radius 8 gives 10 at
        // scale 1 and ceil(11.25) + 1 = 13 at scale 1.25.
        const int box = int(std::ceil((radius + 1) * scale)) + 1;
        // Walks box pixels from a corner in one direction and returns the highest alpha, so a line
        // is judged by its best pixel, wherever the arc crosses it.
        const auto strongest = [&](int x0, int y0, int dx, int dy) {
            int best = 0;
            for (int i = 0; i < box; ++i)
                best = std::max(best, image.pixelColor(x0 + dx * i, y0 + dy * i).alpha());
            return best;
        };
        for (int i = 0; i < box; ++i) {
            const QString where = QStringLiteral("corner line %1").arg(i);
            // Rows from the top-left and bottom-right corners, columns from the other two.
            for (const int found : { strongest(left, top + i, 1, 0), strongest(right, bottom - i, -1, 0),
                     strongest(right - i, top, 0, 1), strongest(left + i, bottom, 0, -1) }) {
                // One step of alpha is allowed for rounding; a faded arc falls below that, and
                // doubled coverage of a faint stroke rises above it.
                QVERIFY2(std::abs(found - edgeAlpha) <= 1,
                    qPrintable(where + QStringLiteral(": strongest pixel %1").arg(found)));
            }
        }
        // The straight runs outside the corners are untouched: one full pixel, nothing inside it.
        QCOMPARE(image.pixelColor(50 * scale, top).alpha(), edgeAlpha);
        // One logical pixel further in, the stroke has ended: at scale 1.25 that is the next
        // device row, at scale 2 two rows down.
        QCOMPARE(image.pixelColor(50 * scale, top + int(std::lround(scale))).alpha(), 0);
    }

    void compositedFillAlpha_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("alpha");
        QTest::newRow("acrylic dark") << true << int(BackdropEffect::Acrylic) << 142;
        QTest::newRow("acrylic light") << false << int(BackdropEffect::Acrylic) << 164;
        QTest::newRow("mica dark") << true << int(BackdropEffect::Mica) << 188;
        QTest::newRow("mica light") << false << int(BackdropEffect::Mica) << 214;
    }

    void compositedFillAlpha()
    {
        QFETCH(bool, dark);
        QFETCH(int, effect);
        QFETCH(int, alpha);
        ClientSideFramePaintOptions options = strokeOnly(QRect(0, 0, 200, 120), QRect(16, 16, 168, 88));
        options.fill = QColor(40, 40, 40);
        options.darkAppearance = dark;
        options.compositedSurface = true;
        options.effect = BackdropEffect(effect);
        QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
        // Starting from opaque white shows that the fill replaces what lies beneath: blended over
        // white, the centre would have alpha 255, not 142.
        image.fill(Qt::white);
        QPainter painter(&image);
        paintClientSideFrame(painter, options);
        painter.end();
        QCOMPARE(image.pixelColor(100, 60).alpha(), alpha);
        QCOMPARE(image.pixelColor(2, 2).alpha(), 0); // the margin is cleared, not painted over
    }

    void shadowLiesInTheMargin()
    {
        ClientSideFramePaintOptions options = strokeOnly(QRect(0, 0, 200, 120), QRect(16, 16, 168, 88));
        options.shadow = { 0, 8, 16, 0, QColor(0, 0, 0), 0.6 };
        // No fill() comes first, as the frame paint sets every pixel of the window, margin
        // included.
        QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        paintClientSideFrame(painter, options);
        painter.end();
        // The frame ends before row 104 (16 + 88), so these rows lie 4 and 9 further down: the
        // shadow grows weaker outwards and is gone by the window's last row, 119.
        QVERIFY(image.pixelColor(100, 108).alpha() > image.pixelColor(100, 113).alpha());
        QVERIFY(image.pixelColor(100, 113).alpha() > 0);
        QCOMPARE(image.pixelColor(100, 119).alpha(), 0);
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
    }

    void frameCoversWhateverLayBeneath_data()
    {
        QTest::addColumn<QString>("surface");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("opacity");
        // Four surfaces at four scales make 16 rows; the four rows after them vary radius, opacity
        // and a scale below 1.
        const QList<double> scales { 1.0, 1.25, 1.5, 2.0 };
        for (const QString &surface : { QStringLiteral("opaque"), QStringLiteral("translucent"),
                 QStringLiteral("composited"), QStringLiteral("painted") }) {
            for (double scale : scales)
                QTest::addRow("%s x%g", qPrintable(surface), scale) << surface << scale << 8.0 << 1.0;
        }
        QTest::newRow("opaque, square") << QStringLiteral("opaque") << 1.0 << 0.0 << 1.0;
        QTest::newRow("opaque, radius 12.5 x1.5") << QStringLiteral("opaque") << 1.5 << 12.5 << 1.0;
        QTest::newRow("opaque, half opacity") << QStringLiteral("opaque") << 1.0 << 8.0 << 0.5;
        QTest::newRow("opaque x0.5") << QStringLiteral("opaque") << 0.5 << 8.0 << 1.0;
    }

    void frameCoversWhateverLayBeneath()
    {
        // A frame paint owns every pixel of the window: painted over an earlier frame or anything else, it
        // leaves what it leaves over a cleared image.
        QFETCH(QString, surface);
        QFETCH(double, scale);
        QFETCH(double, radius);
        QFETCH(double, opacity);
        ClientSideFramePaintOptions options = strokeOnly(QRect(0, 0, 260, 180), QRect(16, 16, 228, 148));
        options.stroke = QColor(0, 0, 0, 20);
        options.radius = radius;
        options.shadow = { 0, 8, 16, 0, QColor(0, 0, 0), 0.25 };
        options.fill
            = surface == QLatin1String("translucent") ? QColor(243, 243, 243, 200) : QColor(243, 243, 243);
        options.compositedSurface = surface == QLatin1String("composited");
        options.paintedSurface = surface == QLatin1String("painted");
        const auto paint = [&](const QImage &beneath) {
            QImage image = beneath;
            QPainter painter(&image);
            painter.setOpacity(opacity);
            paintClientSideFrame(painter, options);
            return image;
        };
        const QSize device(int(std::ceil(260 * scale)), int(std::ceil(180 * scale)));
        QImage cleared(device, QImage::Format_ARGB32_Premultiplied);
        cleared.setDevicePixelRatio(scale);
        cleared.fill(Qt::transparent);
        QImage noise = cleared;
        for (int y = 0; y < noise.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x)
                line[x] = qRgba((x * 37 + y * 11) & 255, (x * 5 + y * 53) & 255, (x ^ y) & 255, 255);
        }
        const QImage expected = paint(cleared);
        const QImage result = paint(noise);
        // Exact equality, without tolerance: one leftover pixel or a half covered edge fails the
        // row.
        QCOMPARE(result, expected);
        // The same again over an earlier frame of another look.
        QImage earlier = cleared;
        {
            ClientSideFramePaintOptions other = options;
            other.fill = QColor(20, 20, 20);
            // The larger radius puts the earlier arc in another place, so its antialiased corner
            // pixels would show if the second paint left them.
            other.radius = radius + 3;
            QPainter painter(&earlier);
            paintClientSideFrame(painter, other);
        }
        QCOMPARE(paint(earlier), expected);
    }

    void largeFrameShadowMatchesTheRings_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::addColumn<bool>("dark");
        QTest::newRow("opaque light") << false << false;
        QTest::newRow("composited dark") << true << true;
    }

    void largeFrameShadowMatchesTheRings()
    {
        // A near-identity shear makes the painter paint every ring itself; the plain painter lays the
        // shadow out from a small rendition. Both must give the same pixels.
        QFETCH(bool, composited);
        QFETCH(bool, dark);
        ClientSideFramePaintOptions options = strokeOnly(QRect(0, 0, 420, 300), QRect(16, 16, 388, 268));
        options.shadow = { 0, 8, 16, 0, QColor(0, 0, 0), 0.6 };
        options.fill = QColor(200, 200, 200);
        options.compositedSurface = composited;
        options.darkAppearance = dark;
        const auto paint = [&](const QTransform &transform) {
            QImage image(420, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setTransform(transform);
            paintClientSideFrame(painter, options);
            return image;
        };
        const QImage sliced = paint(QTransform());
        // Over 420 pixels the shear moves a point by about 0.0000004 pixels, too little to change
        // the picture by itself.
        const QImage rings = paint(QTransform(1, 1e-9, 1e-9, 1, 0, 0));
        // The frame itself is painted differently under a shear (its edges are not snapped); the
        // shadow around it, and under a translucent frame, is compared.
        const QRect frameEdge = options.frameRect.adjusted(-1, -1, 1, 1);
        const QRect inside = options.frameRect.adjusted(10, 10, -10, -10); // clear of the rounded stroke
        int worst = 0;
        for (int y = 0; y < sliced.height(); ++y) {
            for (int x = 0; x < sliced.width(); ++x) {
                // Composited frames are compared inside as well, where the shadow shows through;
                // 10 pixels in, the radius of 8 and the stroke are passed. An opaque frame hides
                // its shadow, so its inside is left out.
                if (frameEdge.contains(x, y) && !(composited && inside.contains(x, y)))
                    continue;
                const QRgb a = sliced.pixel(x, y);
                const QRgb b = rings.pixel(x, y);
                const int difference
                    = std::max({ std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                        std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
                worst = std::max(worst, difference);
            }
        }
        // Up to 2 steps of 255 per channel are accepted, as the two ways of painting round
        // differently.
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
        // Row 290 lies 6 below the frame's end at 284; without this check two images with no
        // shadow at all would agree and pass.
        QVERIFY(qAlpha(sliced.pixel(210, 290)) > 0); // the shadow below the frame is there
    }

    void strokeLandsOnDevicePixels_data()
    {
        QTest::addColumn<bool>("painted");
        QTest::newRow("painted material") << true;
        QTest::newRow("plain fill") << false;
    }

    void strokeLandsOnDevicePixels()
    {
        QFETCH(bool, painted);
        ClientSideFramePaintOptions options = strokeOnly(QRect(0, 0, 160, 100), QRect(16, 16, 100, 60));
        options.paintedSurface = painted;
        QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2.0);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintClientSideFrame(painter, options);
        painter.end();
        const QColor red(255, 0, 0);
        const int y = 90; // device row in the middle of the left edge
        // At pixel ratio 2 the frame from x 16 to 116 covers device columns 32 to 231, and a
        // stroke of one logical pixel takes two of them: 32 and 33 on the left, 230 and 231 on the
        // right. Nothing may bleed into 31 or 232.
        QCOMPARE(image.pixelColor(31, y).alpha(), 0);
        QCOMPARE(image.pixelColor(32, y), red);
        QCOMPARE(image.pixelColor(33, y), red);
        QVERIFY(image.pixelColor(34, y) != red);
        QCOMPARE(image.pixelColor(231, y), red); // right edge: device x 232 is outside the frame
        QCOMPARE(image.pixelColor(230, y), red);
        QCOMPARE(image.pixelColor(232, y).alpha(), 0);
    }

    // The window is not shown: render() paints it straight into the image. It is then not the
    // active window, hence themeBackdrop(false).
    void windowPaintsItsFrame()
    {
        VeloraElement::setTheme(VeloraElement::Theme::Dark);
        Window window;
        window.setCustomWindowChromeEnabled(true);
        window.setBackdropEffect(BackdropEffect::Solid);
        window.resize(400, 520);
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        window.render(&image);
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
        QCOMPARE(image.pixelColor(200, 300).rgb(), window.themeBackdrop(false).rgb());

        window.setBackdropEffect(BackdropEffect::Mica);
        image.fill(Qt::transparent);
        window.render(&image);
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
        // Mica has to come out as opaque as the solid backdrop, so the colour tells whether the
        // effect took hold.
        QCOMPARE(image.pixelColor(200, 300).alpha(), 255);
        QVERIFY(image.pixelColor(200, 300).rgb() != window.themeBackdrop(false).rgb());
    }
};

ZUZEZUZA_TEST(ClientSideFrameTest);
#include "tst_clientsideframe.moc"
