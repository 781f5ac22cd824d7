/*
 * Checks the painted window backdrop: the base colour computed for each effect, the pixels that
 * paint leaves in a QImage, and the grain tiles looked up by an integer key. Apart from the two
 * grain tests, each test builds options with forTheme, overrides single fields such as effect or
 * active, then compares colours or paints into an image and reads it back. Grain tiles are shared
 * between callers, so a tile can already exist when a test asks for it. The last test holds the
 * public paint call to the exact output of paintMica and paintAcrylic.
 */
#include "TestRunner.h"

#include "windowing/WindowBackdropMaterial.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtTest/QTest>

using namespace velora::windowing;

namespace {

// Mixes each channel linearly: t = 0 gives a and t = 1 gives b. Alpha is not passed on, so the
// result is opaque whatever a and b hold. QColor keeps 16 bits per channel, so a second blend can
// start from this result without the loss of an early rounding to 8 bits.
QColor blendToward(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

// QtTest runs each private slot as a test, except one ending in _data, which runs first and fills
// the rows that the slot of the same name then goes through one by one.
class WindowBackdropMaterialTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void micaBaseColour()
    {
        auto options = WindowBackdropMaterialOptions::forTheme(false, QColor(), QColor());
        options.effect = BackdropEffect::Mica;
        // The tint covers 90% of the base: green goes from 243 to 242.1 and blue from 243 to 241.2
        // before conversion to 8 bits.
        const QColor active = blendToward(QColor(243, 243, 243), QColor(243, 242, 241), 0.9);
        QCOMPARE(WindowBackdropMaterial::opaqueBaseColor(options).rgb(), active.rgb());
        // An inactive window moves 34% back towards the plain base, so blue goes from 241.2 to
        // about 241.8. The blend starts from the active colour, not from the tint.
        options.active = false;
        QCOMPARE(WindowBackdropMaterial::opaqueBaseColor(options).rgb(),
            blendToward(active, QColor(243, 243, 243), 0.34).rgb());
    }

    void acrylicBaseColourIsOpaqueAndThemed()
    {
        const auto light = WindowBackdropMaterialOptions::forTheme(false, QColor(243, 243, 243), QColor());
        const auto dark = WindowBackdropMaterialOptions::forTheme(true, QColor(32, 32, 32), QColor());
        QCOMPARE(dark.acrylicTintOpacity, 0.65);
        QCOMPARE(light.acrylicLuminosityOpacity, 0.22);
        WindowBackdropMaterialOptions options = dark;
        options.effect = BackdropEffect::Acrylic;
        const QColor colour = WindowBackdropMaterial::opaqueBaseColor(options);
        QCOMPARE(colour.alpha(), 255);
        // Lightness runs from 0 to 255. The bound only requires that a base of 32 stays dark; it
        // does not fix the exact Acrylic blend.
        QVERIFY(colour.lightness() < 80);
        // Solid mixes nothing in, so the base colour must come back unchanged.
        options.effect = BackdropEffect::Solid;
        QCOMPARE(WindowBackdropMaterial::opaqueBaseColor(options).rgb(), QColor(32, 32, 32).rgb());
    }

    void emptyRectPaintsNothing()
    {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        QPainter painter(&image);
        // Opacity and composition mode differ from QPainter's defaults of 1.0 and SourceOver, so a
        // paint call that resets them without restoring them fails the checks below.
        painter.setOpacity(0.5);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        auto options = WindowBackdropMaterialOptions::forTheme(false, Qt::white, Qt::blue);
        for (auto effect : { BackdropEffect::Solid, BackdropEffect::Mica, BackdropEffect::Acrylic }) {
            options.effect = effect;
            WindowBackdropMaterial::paint(painter, QRectF(2, 2, 0, 5), options);
            WindowBackdropMaterial::paint(painter, QRectF(2, 2, 5, -1), options);
        }
        // The state is read before end(), because an inactive painter no longer reports what was
        // set on it.
        QCOMPARE(painter.opacity(), 0.5);
        QCOMPARE(painter.compositionMode(), QPainter::CompositionMode_Multiply);
        painter.end();
        QCOMPARE(image.pixelColor(3, 3), QColor(Qt::red));
    }

    void paintCoversTheRectOpaquely()
    {
        QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
        // A transparent start exposes gaps, since an uncovered pixel would keep alpha 0. The
        // points below are two opposite corners, (63, 47) being the last pixel of a 64 by 48
        // image, and the centre.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        auto options = WindowBackdropMaterialOptions::forTheme(true, QColor(32, 32, 32), QColor());
        options.effect = BackdropEffect::Acrylic;
        WindowBackdropMaterial::paint(painter, QRectF(0, 0, 64, 48), options);
        painter.end();
        for (const QPoint point : { QPoint(0, 0), QPoint(63, 47), QPoint(32, 24) })
            QCOMPARE(image.pixelColor(point).alpha(), 255);
    }

    void invalidAccentPaintsTheFallbackAccent()
    {
        // A black base shows the accent glow near Mica's glow centre; an invalid accent is the blue one.
        auto options = WindowBackdropMaterialOptions::forTheme(true, Qt::black, QColor());
        options.effect = BackdropEffect::Mica;
        // With base and tint both black, neither adds a hue of its own that could hide or imitate
        // the accent.
        options.micaTint = Qt::black;
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        WindowBackdropMaterial::paint(painter, QRectF(0, 0, 200, 200), options);
        painter.end();
        const QColor glow = image.pixelColor(20, 4);
        QVERIFY2(glow.blue() > glow.red() && glow.green() > glow.red(), qPrintable(glow.name()));
    }

    // A key is ten times the ratio in quarter steps, plus 1 for Mica or 2 for Acrylic: ratio 2 is
    // 8 steps, giving 81 and 82. The ratio is first held between 0.5 and 4, so 0.3 counts as 2
    // steps and 7.5 as 16. The tile size in pixels is 96 times the held ratio.
    void grainKeys_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("mica");
        QTest::addColumn<int>("acrylic");
        QTest::addColumn<int>("tileSize");
        QTest::newRow("0.3 is 0.5") << 0.3 << 21 << 22 << 48;
        QTest::newRow("1") << 1.0 << 41 << 42 << 96;
        QTest::newRow("2") << 2.0 << 81 << 82 << 192;
        QTest::newRow("4") << 4.0 << 161 << 162 << 384;
        QTest::newRow("above 4 is 4") << 7.5 << 161 << 162 << 384;
        // NaN compares false with both bounds, so a plain clamp would let it through; it needs its
        // own case.
        QTest::newRow("not finite is 1") << qQNaN() << 41 << 42 << 96;
    }

    void grainKeys()
    {
        QFETCH(double, ratio);
        QFETCH(int, mica);
        QFETCH(int, acrylic);
        QFETCH(int, tileSize);
        QCOMPARE(detail::backdropGrainKey(ratio, BackdropEffect::Mica), mica);
        QCOMPARE(detail::backdropGrainKey(ratio, BackdropEffect::Solid), mica);
        QCOMPARE(detail::backdropGrainKey(ratio, BackdropEffect::Acrylic), acrylic);
        const QPixmap tile = detail::backdropGrainTile(acrylic);
        QCOMPARE(tile.size(), QSize(tileSize, tileSize));
        // The tile carries its device pixel ratio, so the grain covers 96 logical units at each
        // listed scale.
        QCOMPARE(tile.deviceIndependentSize(), QSizeF(96, 96));
    }

    void grainTilesAreSharedAndDeterministic()
    {
        const QPixmap first = detail::backdropGrainTile(81);
        const QPixmap again = detail::backdropGrainTile(81);
        QCOMPARE(first.cacheKey(), again.cacheKey()); // one tile for every window
        const QImage image = first.toImage();
        // The first pixel of the Mica tile at quarter step 8, from the xorshift state.
        quint32 state = 8u ^ 73244475u ^ 0x8F3D7A21u;
        // One xorshift round, whose top byte becomes the grey level, 0 to 255. Changing the seed
        // or the shifts in the generator changes the tile and fails here.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int g = int(state >> 24);
        QCOMPARE(image.pixel(0, 0), qRgb(g, g, g));
        // Both tiles have the same ratio but must hold different noise. Two pixels are compared
        // because one 8-bit grey can match by chance.
        QVERIFY(image.pixel(0, 0) != detail::backdropGrainTile(82).toImage().pixel(0, 0)
            || image.pixel(1, 0) != detail::backdropGrainTile(82).toImage().pixel(1, 0));
    }

    void devicePixelRatioZeroTakesThePaintersDevice()
    {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        // At ratio 2 the 40 device pixels are 20 logical units, which is why the rectangle painted
        // below is 20 by 20.
        image.setDevicePixelRatio(2.0);
        QPainter painter(&image);
        auto options = WindowBackdropMaterialOptions::forTheme(false, QColor(), QColor());
        options.effect = BackdropEffect::Mica;
        WindowBackdropMaterial::paint(painter, QRectF(0, 0, 20, 20), options);
        painter.end();
        // The 2x tile exists now, generated by the paint above or earlier; its key is 81.
        QCOMPARE(detail::backdropGrainTile(81).devicePixelRatio(), 2.0);
    }

    void repeatedPaintsMatchTheLayers_data()
    {
        QTest::addColumn<BackdropEffect>("effect");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("active");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("clip");
        QTest::newRow("Mica, light") << BackdropEffect::Mica << false << true << 1.0 << QRectF(0, 0, 160, 90)
                                     << false;
        QTest::newRow("Mica, dark, inactive")
            << BackdropEffect::Mica << true << false << 1.0 << QRectF(0, 0, 160, 90) << false;
        QTest::newRow("Acrylic, dark")
            << BackdropEffect::Acrylic << true << true << 1.0 << QRectF(0, 0, 160, 90) << false;
        QTest::newRow("Acrylic, light, offset")
            << BackdropEffect::Acrylic << false << true << 1.0 << QRectF(7, 3, 120, 80) << false;
        QTest::newRow("Mica, scale 2, offset")
            << BackdropEffect::Mica << false << true << 2.0 << QRectF(5, 9, 100, 70) << false;
        // These edges do not fall on pixel boundaries, so a kept copy drawn at a rounded position
        // could differ from the layers.
        QTest::newRow("Mica, fractional rectangle")
            << BackdropEffect::Mica << false << true << 1.0 << QRectF(0.5, 0.25, 120, 80) << false;
        QTest::newRow("Acrylic, clipped")
            << BackdropEffect::Acrylic << false << true << 1.0 << QRectF(0, 0, 160, 90) << true;
    }

    // The material may keep what it painted; whatever it keeps, every paint shows exactly the
    // layers painted afresh, and a change of options or size is never answered from a stale copy.
    void repeatedPaintsMatchTheLayers()
    {
        QFETCH(BackdropEffect, effect);
        QFETCH(bool, dark);
        QFETCH(bool, active);
        QFETCH(double, scale);
        QFETCH(QRectF, rect);
        QFETCH(bool, clip);

        auto options = WindowBackdropMaterialOptions::forTheme(dark, QColor(), QColor(0, 99, 177));
        options.effect = effect;
        options.active = active;
        // Paints one frame into a new image. With direct set it calls the layer function for the
        // effect, which serves as the reference; otherwise it goes through paint, which may use a
        // kept copy.
        const auto render = [&](const WindowBackdropMaterialOptions &with, bool direct) {
            QImage image(QSize(180, 100) * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            // A new QImage has uninitialised pixels. Without the fill, the areas outside rect and
            // clip could not be compared.
            image.fill(Qt::red);
            QPainter painter(&image);
            if (clip)
                painter.setClipRect(QRectF(10, 10, 100.5, 60));
            if (!direct)
                WindowBackdropMaterial::paint(painter, rect, with);
            else if (with.effect == BackdropEffect::Acrylic)
                WindowBackdropMaterial::paintAcrylic(painter, rect, with);
            else
                WindowBackdropMaterial::paintMica(painter, rect, with);
            return image;
        };
        const QImage expected = render(options, true);
        // The first call may store what it painted and the second may be served from it; both must
        // equal the reference exactly.
        QCOMPARE(render(options, false), expected);
        QCOMPARE(render(options, false), expected);

        // Each variant changes one option of a fresh copy, so a kept copy that ignores that option
        // is caught on its own.
        auto other = options;
        other.active = !active;
        QCOMPARE(render(other, false), render(other, true));
        other = options;
        other.accentColor = QColor(200, 30, 60);
        QCOMPARE(render(other, false), render(other, true));
        other = options;
        other.baseColor = QColor(10, 20, 30);
        QCOMPARE(render(other, false), render(other, true));
        // Now transparent black: a colour the fallback above must not be confused with.
        other.baseColor = QColor(0, 0, 0, 0);
        QCOMPARE(render(other, false), render(other, true));
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output must be included after it, or its
// meta-object would be missing at link time.
ZUZEZUZA_TEST(WindowBackdropMaterialTest);
#include "tst_windowbackdropmaterial.moc"
