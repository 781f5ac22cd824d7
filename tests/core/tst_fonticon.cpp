/*
 * Checks an icon widget from outside: the properties it stores, the signals it sends, the colour
 * it resolves and the pixels it paints. Pixel tests draw the widget into a transparent image with
 * render(), then measure that image with strongestInk() or inkBounds(), so they need no window on
 * screen. Resources are set up once before the tests, and init() resets the shared theme state
 * before each one, so a test that switches to the dark theme does not disturb the next.
 */
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "core/FontIcon.h"
#include "core/IconCatalog.h"
#include "core/Resources.h"
#include "core/ThemeRegistry.h"
#include "core/Typography.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::FontIcon;
using velora::VeloraElement;

namespace {

// The colour of the most opaque painted pixel: the pen colour, free of antialiasing blends.
QColor strongestInk(const QImage &image)
{
    // Starts fully transparent, and the strict comparison keeps the first of equally opaque
    // pixels. An image without ink therefore gives transparent black. pixel() undoes the
    // premultiplication, so the result can be compared with a pen colour.
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > qAlpha(best))
                best = pixel;
        }
    }
    return QColor::fromRgba(best);
}

// Antialiasing and premultiplication leave the strongest pixel a level or two off the pen.
bool closeRgb(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

QImage render(QWidget &widget)
{
    // The image takes the widget's current size, so a test resizes the icon before it renders.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; without the fill, leftover bytes would count as ink.
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise cover the image
    // and make the ink bounds as large as the widget.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Bounding box of the painted pixels.
QRect inkBounds(const QImage &image)
{
    // Uniting a null rectangle with a pixel gives that pixel, so no first-hit case is needed. Ink
    // at (3,5) and (7,6) gives a 5 by 2 box at (3,5); no ink leaves the box empty.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class FontIconTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void defaults();
    // Qt Test calls the slot ending in _data first to fill the table, then runs the slot of the
    // same name once for each row.
    void iconSizeIsClampedAndEmitsOnce_data();
    void iconSizeIsClampedAndEmitsOnce();
    void settersEmitOnlyOnChange();
    void colourFollowsThemeAndEnabledState();
    void themeOverrideOnParent();
    void rotationTurnsTheGlyph();
    void emptyGlyphPaintsNothing();
    void unknownKeyPaintsItsTextAndIsSaidOnce();
    void clicksPassThrough();
};

void FontIconTest::initTestCase()
{
    // If this fails, Qt Test runs none of the test functions, so missing resources show up as one
    // failure here.
    QVERIFY(velora::initializeResources());
}

void FontIconTest::init()
{
    zuzezuza::test::resetThemeState();
}

void FontIconTest::defaults()
{
    FontIcon icon(Typography::Icons::Add);
    QCOMPARE(icon.glyph(), Typography::Icons::Add);
    QCOMPARE(icon.iconSize(), 16);
    QVERIFY(!icon.color().isValid());
    QCOMPARE(icon.rotation(), 0.0);
    QCOMPARE(icon.sizeHint(), QSize(16, 16));
    QCOMPARE(icon.minimumSizeHint(), QSize(16, 16));
    QVERIFY(icon.testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(icon.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(icon.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void FontIconTest::iconSizeIsClampedAndEmitsOnce_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("stored");
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("negative") << -3 << 1;
    QTest::newRow("twenty") << 20 << 20;
}

void FontIconTest::iconSizeIsClampedAndEmitsOnce()
{
    QFETCH(int, requested);
    QFETCH(int, stored);
    FontIcon icon;
    QSignalSpy spy(&icon, &FontIcon::iconSizeChanged);
    icon.setIconSize(requested);
    // The clamped value is set again and must be silent: in the row "zero", 0 is stored as 1 and
    // signalled, then 1 changes nothing. No row may store the default 16, or the count would be 0.
    icon.setIconSize(stored);
    QCOMPARE(icon.iconSize(), stored);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), stored);
    QCOMPARE(icon.sizeHint(), QSize(stored, stored));
}

void FontIconTest::settersEmitOnlyOnChange()
{
    FontIcon icon;
    QSignalSpy glyphs(&icon, &FontIcon::glyphChanged);
    QSignalSpy colours(&icon, &FontIcon::colorChanged);
    QSignalSpy rotations(&icon, &FontIcon::rotationChanged);

    icon.setGlyph(QStringLiteral("ic_velora_add_20_regular"));
    icon.setGlyph(QStringLiteral("ic_velora_add_20_regular"));
    icon.setColor(Qt::red);
    icon.setColor(Qt::red);
    icon.setColor(QColor()); // invalid differs from any valid colour
    // Zero is already the default, so only the first 370 counts as a change.
    icon.setRotation(0.0);
    icon.setRotation(370);
    icon.setRotation(370);

    QCOMPARE(glyphs.count(), 1);
    QCOMPARE(colours.count(), 2);
    QCOMPARE(rotations.count(), 1);
    QCOMPARE(icon.rotation(), 370.0); // not normalised
}

void FontIconTest::colourFollowsThemeAndEnabledState()
{
    FontIcon icon(Typography::Icons::ChromeMaximize);
    icon.resize(24, 24);
    const auto &light = velora::ThemeRegistry::instance().colors(VeloraElement::Theme::Light);

    QCOMPARE(icon.resolvedColor(), light.textPrimary);
    QVERIFY(closeRgb(strongestInk(render(icon)), light.textPrimary));

    icon.setEnabled(false);
    QCOMPARE(icon.resolvedColor(), light.textDisabled);

    // An explicit colour wins over the theme in both the disabled and the enabled state; setting
    // an invalid colour below hands the choice back to the theme.
    icon.setColor(QColor(200, 10, 10));
    QCOMPARE(icon.resolvedColor(), QColor(200, 10, 10));
    icon.setEnabled(true);
    QCOMPARE(icon.resolvedColor(), QColor(200, 10, 10));
    QVERIFY(closeRgb(strongestInk(render(icon)), QColor(200, 10, 10)));

    icon.setColor(QColor());
    VeloraElement::setTheme(VeloraElement::Theme::Dark);
    const auto &dark = velora::ThemeRegistry::instance().colors(VeloraElement::Theme::Dark);
    QCOMPARE(icon.resolvedColor(), dark.textPrimary);
}

void FontIconTest::themeOverrideOnParent()
{
    QWidget parent;
    // The global theme stays as init() left it, so a dark colour can only come from the property
    // on the parent.
    parent.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    auto *icon = new FontIcon(Typography::Icons::Add, &parent);
    const auto &dark = velora::ThemeRegistry::instance().colors(VeloraElement::Theme::Dark);
    QCOMPARE(icon->resolvedColor(), dark.textPrimary);
}

void FontIconTest::rotationTurnsTheGlyph()
{
    // The minimise glyph is a horizontal bar; a quarter turn makes it vertical.
    FontIcon icon(Typography::Icons::ChromeMinimize);
    icon.setIconSize(32);
    // The widget is larger than the 32 pixel glyph and square, so a quarter turn does not push the
    // bar over an edge. Its middle is at x = 20, which the last check allows to miss by one pixel
    // because QRect::center() rounds.
    icon.resize(40, 40);
    icon.setColor(Qt::black);
    const QRect flat = inkBounds(render(icon));
    QVERIFY(flat.width() > flat.height() * 3);

    icon.setRotation(90);
    const QRect turned = inkBounds(render(icon));
    QVERIFY(turned.height() > turned.width() * 3);
    QVERIFY(qAbs(turned.center().x() - 20) <= 1);
}

void FontIconTest::emptyGlyphPaintsNothing()
{
    FontIcon icon;
    icon.resize(16, 16);
    QVERIFY(inkBounds(render(icon)).isEmpty());
    // An icon without a glyph still asks for its full place in a layout.
    QCOMPARE(icon.sizeHint(), QSize(16, 16));
}

void FontIconTest::unknownKeyPaintsItsTextAndIsSaidOnce()
{
    const QString key = QStringLiteral("ic_velora_no_such_glyph_24_regular");
    const QString said = QStringLiteral("Unknown icon key \"%1\": the icon catalog has no such key, so "
                                        "its text is drawn instead").arg(key);
    // Must be set before the icon exists. It swallows one matching warning and also fails the test
    // if that warning never comes.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(said));
    // Anything said beyond that once fails: repaints, a second icon with the key, a known key.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("icon key")));
    FontIcon icon(key);
    icon.setIconSize(24);
    // Wide enough for a long run of letters, while a single 24 pixel glyph would stay far below
    // the 100 pixels asked for.
    icon.resize(400, 32);
    const QRect letters = inkBounds(render(icon));
    QVERIFY2(letters.width() > 100, "the key's letters are drawn, not one glyph");
    render(icon);
    FontIcon again(key);
    again.resize(32, 32);
    render(again);
    FontIcon known(QStringLiteral("ic_velora_add_24_regular"));
    known.resize(32, 32);
    QVERIFY(!inkBounds(render(known)).isEmpty());
}

void FontIconTest::clicksPassThrough()
{
    QWidget below;
    below.resize(40, 40);
    auto *icon = new FontIcon(Typography::Icons::Add, &below);
    icon->setGeometry(0, 0, 40, 40);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    // childAt() passes over widgets that are transparent for mouse events. It passes over hidden
    // ones too, so the window has to be shown first for this result to mean anything.
    QCOMPARE(below.childAt(10, 10), nullptr);
}

ZUZEZUZA_TEST(FontIconTest);

#include "tst_fonticon.moc"
