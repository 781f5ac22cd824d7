/*
 * Checks a debug overlay by laying it over a target widget and reading back its parent, geometry,
 * visibility and painted pixels. The pixel tests render the overlay alone into a transparent image
 * and count or probe colours there, so the target's own painting does not enter the result.
 * Overlays made with new belong to a parent widget on the test's stack, which frees them when the
 * test ends.
 */
#include "TestRunner.h"

#include "diagnostics/DebugOverlay.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

namespace {

// Matches exact red, green and blue values but accepts any alpha above zero, so a translucent
// pixel of the colour counts and a blended shade does not.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 0 && pixel.red() == colour.red() && pixel.green() == colour.green()
                && pixel.blue() == colour.blue())
                ++count;
        }
    }
    return count;
}

QImage paintedBy(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so without this fill stray pixels could be counted
    // as painted.
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background and the child widgets that render() draws
    // by default.
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

} // namespace

class DebugOverlayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framesItsTarget();
    void letsClicksThrough();
    void followsTheTarget();
    void paintsNothingOnceTheTargetIsGone();
    void withoutTargetOrParent();
    void explicitParentTakesTheNumbersAsTheyAre();
};

void DebugOverlayTest::framesItsTarget()
{
    QWidget window;
    window.resize(200, 150);
    auto *target = new QWidget(&window);
    target->setGeometry(20, 30, 100, 50);
    window.show();
    auto *overlay = new DebugOverlay(target, Qt::red);
    QCOMPARE(overlay->parentWidget(), &window);
    QCOMPARE(overlay->geometry(), target->geometry());
    QVERIFY(overlay->isVisible());

    const QImage image = paintedBy(*overlay);
    const auto reddish = [](const QColor &c) { return c.alpha() > 0 && c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    // A dashed frame: some of each edge is painted, some is not, and it runs on the outermost pixels.
    int top = 0;
    for (int x = 0; x < image.width(); ++x)
        top += reddish(image.pixelColor(x, 0)) ? 1 : 0;
    // The image is 100 pixels wide, so 11 to 89 red pixels pass; a solid line would give 100 and a
    // missing one 0.
    QVERIFY2(top > 10 && top < image.width() - 10, qPrintable(QString::number(top)));
    int right = 0;
    for (int y = 0; y < image.height(); ++y)
        right += reddish(image.pixelColor(image.width() - 1, y)) ? 1 : 0;
    QVERIFY(right > 5);
    QCOMPARE(image.pixelColor(50, 25).alpha(), 0);
}

void DebugOverlayTest::letsClicksThrough()
{
    QWidget window;
    window.resize(200, 150);
    auto *target = new QPushButton(QStringLiteral("Target"), &window);
    target->setGeometry(20, 30, 100, 50);
    new DebugOverlay(target, Qt::blue);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The point is the centre of the target: 20 + 100 / 2 and 30 + 50 / 2. childAt() skips widgets
    // that are transparent for mouse events, so it finds the button under the overlay.
    QCOMPARE(window.childAt(70, 55), target);
}

void DebugOverlayTest::followsTheTarget()
{
    QWidget window;
    window.resize(300, 300);
    auto *target = new QWidget(&window);
    target->setGeometry(10, 10, 50, 50);
    window.show();
    auto *overlay = new DebugOverlay(target, Qt::green);

    // No event loop runs between a change and its check, so the overlay has to react within the
    // move, resize, hide or show call itself.
    target->move(40, 60);
    QCOMPARE(overlay->geometry(), QRect(40, 60, 50, 50));
    target->resize(120, 30);
    QCOMPARE(overlay->geometry(), QRect(40, 60, 120, 30));
    target->hide();
    QVERIFY(overlay->isHidden());
    target->setGeometry(5, 6, 70, 80); // while hidden: followed again on show
    target->show();
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->geometry(), QRect(5, 6, 70, 80));
}

void DebugOverlayTest::paintsNothingOnceTheTargetIsGone()
{
    QWidget window;
    window.resize(200, 200);
    auto *target = new QWidget(&window);
    target->setGeometry(10, 10, 80, 80);
    window.show();
    auto *overlay = new DebugOverlay(target, Qt::magenta);
    // Shows that the colour is found while the target lives, which gives the zero count below its
    // meaning.
    QVERIFY(pixelsOf(paintedBy(*overlay), Qt::magenta) > 0);
    delete target;
    // The overlay is a child of the window, not of the target, so it outlives the target and keeps
    // the last geometry.
    QCOMPARE(overlay->geometry(), QRect(10, 10, 80, 80));
    QCOMPARE(pixelsOf(paintedBy(*overlay), Qt::magenta), 0);
}

void DebugOverlayTest::withoutTargetOrParent()
{
    DebugOverlay overlay(nullptr, Qt::red);
    QVERIFY(!overlay.parentWidget());
    QVERIFY(overlay.isHidden());
    QVERIFY(!overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    overlay.resize(40, 40);
    overlay.show();
    QCOMPARE(pixelsOf(paintedBy(overlay), Qt::red), 0);
}

void DebugOverlayTest::explicitParentTakesTheNumbersAsTheyAre()
{
    QWidget window;
    window.resize(300, 300);
    auto *holder = new QWidget(&window);
    holder->setGeometry(100, 100, 150, 150);
    auto *other = new QWidget(&window);
    other->setGeometry(0, 0, 100, 100);
    auto *target = new QWidget(holder);
    target->setGeometry(10, 20, 30, 40);
    window.show();
    // The target is at (10, 20) in holder but at (110, 120) in the window. The overlay takes 10
    // and 20 unmapped, although its parent is a different widget.
    auto *overlay = new DebugOverlay(target, Qt::red, other);
    QCOMPARE(overlay->parentWidget(), other);
    QCOMPARE(overlay->geometry(), QRect(10, 20, 30, 40));
}

ZUZEZUZA_TEST(DebugOverlayTest);
#include "tst_debugoverlay.moc"
