/*
 * Checks the scrim a popup lays over its window: what it paints and which mouse presses it stops.
 * The paint tests work on scrims that are never shown: they set a state, render it through
 * paintedScrim() and compare the alpha of chosen pixels with the opacity times 255. The press test
 * needs real event delivery, so it shows a window with a press counter under the scrim and clicks
 * on the window itself.
 */
#include "TestRunner.h"

#include "PopupTestSupport.h"

#include "core/VeloraElement.h"
#include "dialogs_flyouts/overlay/OverlayScrim.h"

#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::overlay::OverlayScrim;
using zuzezuza::test::PressCounter;
using zuzezuza::test::shownWindow;

namespace {

// grab() renders a widget that was never shown, so no window is needed. The conversion gives every
// caller the same format with an alpha channel.
QImage paintedScrim(OverlayScrim &scrim)
{
    return scrim.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class OverlayScrimTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void paintsSmoke_data();
    void paintsSmoke();
    void customColourAndProgress();
    void progressClampsAndIgnoresTinyChanges();
    void roundedCorners();
    void spotlightStaysUnpainted();
    void modalSwallowsPresses_data();
    void modalSwallowsPresses();
};

void OverlayScrimTest::defaults()
{
    QWidget parent;
    OverlayScrim scrim(&parent, QStringLiteral("Smoke"));
    QCOMPARE(scrim.objectName(), QStringLiteral("Smoke"));
    QCOMPARE(scrim.parentWidget(), &parent);
    QCOMPARE(scrim.windowType(), Qt::Widget);
    QVERIFY(scrim.isModal());
    QVERIFY(scrim.isDim());
    QCOMPARE(scrim.opacityProgress(), 1.0);
    QVERIFY(!scrim.color().isValid());
    QCOMPARE(scrim.surfaceRadius(), 0);
    QVERIFY(!scrim.isSpotlightEnabled());
    QVERIFY(scrim.spotlightRect().isNull());
    QCOMPARE(scrim.spotlightRadius(), 8);
    QCOMPARE(scrim.focusPolicy(), Qt::NoFocus);
    QVERIFY(scrim.testAttribute(Qt::WA_NoSystemBackground));
    QVERIFY(!scrim.testAttribute(Qt::WA_TransparentForMouseEvents));

    OverlayScrim unnamed(&parent, QString());
    QVERIFY(unnamed.objectName().isEmpty());
}

void OverlayScrimTest::paintsSmoke_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<double>("opacity");
    QTest::newRow("light") << QStringLiteral("Light") << 0.4;
    QTest::newRow("dark") << QStringLiteral("Dark") << 0.6;
}

// The override sits on the parent, so the scrim has to take its theme from there. The expected
// alpha is the row's opacity on a 0 to 255 scale: 0.4 gives 102 and 0.6 gives 153, with 1 allowed
// for rounding.
void OverlayScrimTest::paintsSmoke()
{
    QFETCH(QString, theme);
    QFETCH(double, opacity);

    QWidget parent;
    parent.setProperty(velora::kThemeOverrideProperty, theme);
    OverlayScrim scrim(&parent, QString());
    scrim.resize(60, 40);
    const QImage image = paintedScrim(scrim);
    for (const QPoint &p : { QPoint(0, 0), QPoint(30, 20), QPoint(59, 39) }) {
        const QColor pixel = image.pixelColor(p);
        QCOMPARE(pixel.rgb() & 0xFFFFFF, 0u);
        QVERIFY(qAbs(pixel.alpha() - qRound(opacity * 255)) <= 1);
    }

    // Without dimming the scrim paints nothing, even while it stays modal.
    scrim.setModalAndDim(true, false);
    QCOMPARE(paintedScrim(scrim).pixelColor(30, 20).alpha(), 0);
}

void OverlayScrimTest::customColourAndProgress()
{
    QWidget parent;
    OverlayScrim scrim(&parent, QString());
    scrim.resize(20, 20);
    scrim.setColor(QColor(255, 0, 0, 128));
    scrim.setOpacityProgress(0.5);
    const QColor pixel = paintedScrim(scrim).pixelColor(10, 10);
    QCOMPARE(pixel.red(), 255);
    // Progress scales the colour's own alpha: 128 * 0.5 = 64.
    QVERIFY(qAbs(pixel.alpha() - 64) <= 1);

    // An invalid colour goes back to the smoke.
    scrim.setColor(QColor());
    scrim.setOpacityProgress(1.0);
    QVERIFY(qAbs(paintedScrim(scrim).pixelColor(10, 10).alpha() - 102) <= 1);
}

void OverlayScrimTest::progressClampsAndIgnoresTinyChanges()
{
    QWidget parent;
    OverlayScrim scrim(&parent, QString());
    scrim.setOpacityProgress(1.5);
    QCOMPARE(scrim.opacityProgress(), 1.0);
    scrim.setProperty("progress", -2.0);
    QCOMPARE(scrim.opacityProgress(), 0.0);
    // A step of 0.00005 is too small to be taken, so the value stays at 0.
    scrim.setOpacityProgress(0.00005);
    QCOMPARE(scrim.opacityProgress(), 0.0);
    scrim.setOpacityProgress(0.5);
    QCOMPARE(scrim.property("progress").toDouble(), 0.5);
    // Starting from 0.5 proves that NaN really moves the value to 0.
    scrim.setOpacityProgress(qQNaN());
    QCOMPARE(scrim.opacityProgress(), 0.0);

    scrim.setSurfaceRadius(-4);
    QCOMPARE(scrim.surfaceRadius(), 0);
    // Unlike the surface radius, this one is kept as given, negative or not.
    scrim.setSpotlightRadius(-4);
    QCOMPARE(scrim.spotlightRadius(), -4);
    scrim.setProperty("spotlightRect", QRect(1, 2, 3, 4));
    QCOMPARE(scrim.spotlightRect(), QRect(1, 2, 3, 4));
}

void OverlayScrimTest::roundedCorners()
{
    QWidget parent;
    OverlayScrim scrim(&parent, QString());
    scrim.resize(60, 40);
    scrim.setSurfaceRadius(12);
    const QImage image = paintedScrim(scrim);
    // The centre of the corner pixel is about 16 px from the arc's centre at (12, 12), beyond the
    // radius of 12.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(59, 39).alpha(), 0);
    QVERIFY(image.pixelColor(30, 20).alpha() > 90);
}

void OverlayScrimTest::spotlightStaysUnpainted()
{
    QWidget parent;
    OverlayScrim scrim(&parent, QString());
    scrim.resize(200, 100);
    scrim.setSpotlightRect(QRect(10, 10, 100, 50));
    QVERIFY(paintedScrim(scrim).pixelColor(50, 30).alpha() > 90);

    scrim.setSpotlightEnabled(true);
    const QImage image = paintedScrim(scrim);
    QCOMPARE(image.pixelColor(50, 30).alpha(), 0);
    // This point is 2 px inside the left edge but halfway down, where the corner rounding does not
    // reach.
    QCOMPARE(image.pixelColor(12, 35).alpha(), 0);
    // The hole's corners are rounded with radius 8: the corner pixel stays dimmed.
    QVERIFY(image.pixelColor(10, 10).alpha() > 50);
    QVERIFY(image.pixelColor(150, 80).alpha() > 90);

    // An inverted rectangle is no spotlight.
    scrim.setSpotlightRect(QRect(QPoint(110, 60), QPoint(10, 10)));
    // The width is 10 - 110 + 1 = -99, so the old hole must vanish although the spotlight is still
    // enabled.
    QVERIFY(paintedScrim(scrim).pixelColor(50, 30).alpha() > 90);
}

void OverlayScrimTest::modalSwallowsPresses_data()
{
    QTest::addColumn<bool>("modal");
    QTest::newRow("modal") << true;
    QTest::newRow("dimming only") << false;
}

void OverlayScrimTest::modalSwallowsPresses()
{
    QFETCH(bool, modal);

    auto window = shownWindow(QSize(300, 200));
    auto *below = new PressCounter(window.get());
    below->setGeometry(0, 0, 300, 200);
    below->show();
    auto *scrim = new OverlayScrim(window.get(), QStringLiteral("Scrim"));
    scrim->setGeometry(0, 0, 300, 200);
    scrim->setModalAndDim(modal, true);
    scrim->show();
    QSignalSpy pressed(scrim, &OverlayScrim::pressed);

    // Clicks go to the native window so that Qt picks the receiving widget itself; sent to a
    // widget, they would bypass the stacking and the mouse transparency under test.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(40, 50));
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, QPoint(60, 50));
    QCOMPARE(below->presses, modal ? 0 : 2);
    // A modal scrim swallows both buttons but reports the left one alone.
    QCOMPARE(pressed.count(), modal ? 1 : 0);
    if (modal)
        QCOMPARE(pressed.first().first().toPoint(), window->mapToGlobal(QPoint(40, 50)));
}

ZUZEZUZA_TEST(OverlayScrimTest);
#include "tst_overlayscrim.moc"
