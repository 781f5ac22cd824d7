/*
 * Checks how a card publishes its surface colour, through the dynamic property veloraSurfaceColor
 * and the Window and Base palette roles, and how it paints its fill and border. publishedColor
 * reads the property back, renderCard gives an image to compare, and SurfacePropertyEvents counts
 * property changes, so a test can tell a silent republish from a real one. Expected colours are
 * read from the card's own theme colours rather than written out, so a changed palette does not
 * break the tests. The theme is shared by the whole process, which is why cleanup puts it back to
 * light after each test.
 */
#include "ContrastRatio.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "core/VeloraElement.h"
#include "layout/Card.h"

#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::VeloraElement;
using velora::layout::Card;

namespace {

// A missing property gives an invalid colour here, so a match with a valid theme colour also
// proves that the property was set.
QColor publishedColor(const QWidget &widget)
{
    return widget.property("veloraSurfaceColor").value<QColor>();
}

QImage renderCard(Card &card)
{
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined pixels. Without this fill, leftovers would
    // show wherever the card paints nothing or blends, and two renderings could differ by chance.
    image.fill(Qt::transparent);
    // Empty flags leave out the window background and the children, which render would include by
    // default, so the image holds what the card itself paints.
    card.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Counts dynamic-property events for the surface colour, which descendants may listen to.
class SurfacePropertyEvents : public QObject
{
public:
    explicit SurfacePropertyEvents(QObject *target) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The cast is valid only for this event type, so the type check has to come first.
        if (event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "veloraSurfaceColor")
            ++count;
        // Returning false lets the event go on to the card, so counting does not change its
        // behaviour.
        return false;
    }
};

} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once for each
// row. Q_OBJECT in a .cpp file needs the moc include at the end of the file.
class CardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void publishesBeforeFirstPaint_data();
    void publishesBeforeFirstPaint();
    void followsThemeSwitches();
    void followsThemeOverrideAncestor();
    void handSetPropertyAtNextPublish_data();
    void handSetPropertyAtNextPublish();
    void paintsFillAndOptionalBorder();
    void disabledBorderIsNoStronger_data();
    void disabledBorderIsNoStronger();
};

// Also runs after a failed check, which returns early from the test function and would otherwise
// leave a dark theme to the next test.
void CardTest::cleanup()
{
    VeloraElement::setTheme(VeloraElement::Theme::Light);
}

// The rows carry the name of the theme colour, because the colour itself can only be read from the
// card once the test has made one.
void CardTest::publishesBeforeFirstPaint_data()
{
    QTest::addColumn<Card::Appearance>("appearance");
    QTest::addColumn<QString>("token");
    QTest::newRow("layer") << Card::Appearance::Layer << "bgLayer";
    QTest::newRow("layer alt") << Card::Appearance::LayerAlt << "bgLayerAlt";
    QTest::newRow("canvas") << Card::Appearance::Canvas << "bgCanvas";
}

void CardTest::publishesBeforeFirstPaint()
{
    QFETCH(Card::Appearance, appearance);
    QFETCH(QString, token);

    Card card;
    QCOMPARE(card.appearance(), Card::Appearance::Layer);
    QVERIFY(card.isBorderVisible());
    QCOMPARE(publishedColor(card), card.themeColorsRef().bgLayer);

    QSignalSpy appearanceSpy(&card, &Card::appearanceChanged);
    card.setAppearance(appearance);
    const VeloraElement::Colors &colors = card.themeColorsRef();
    // Any token but the first two falls through to bgCanvas, so a row with a new token needs a
    // branch of its own here.
    const QColor expected = token == QLatin1String("bgLayer") ? colors.bgLayer
        : token == QLatin1String("bgLayerAlt")               ? colors.bgLayerAlt
                                                              : colors.bgCanvas;
    // Layer is the default, so that row sets the value already held and expects no signal.
    QCOMPARE(appearanceSpy.count(), appearance == Card::Appearance::Layer ? 0 : 1);
    QCOMPARE(card.surfaceColor(), expected);
    QCOMPARE(publishedColor(card), expected);
    QVERIFY(!card.isVisible());
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        for (const QPalette::ColorRole role : { QPalette::Window, QPalette::Base }) {
            QCOMPARE(card.palette().brush(group, role).color(), expected);
            // A brush can hold the right colour and still paint nothing, as with Qt::NoBrush, so
            // the style is checked as well.
            QCOMPARE(card.palette().brush(group, role).style(), Qt::SolidPattern);
        }
    }
    // Children inherit the surface as their window colour.
    QWidget child(&card);
    QCOMPARE(child.palette().color(QPalette::Window), expected);
}

void CardTest::followsThemeSwitches()
{
    Card card;
    card.setAppearance(Card::Appearance::LayerAlt);
    // Installed after the first setAppearance, so both counters start at zero for a card that
    // already is LayerAlt and the repeated call below must leave them there.
    SurfacePropertyEvents events(&card);
    QSignalSpy appearanceSpy(&card, &Card::appearanceChanged);

    card.setAppearance(Card::Appearance::LayerAlt);
    QCOMPARE(appearanceSpy.count(), 0);
    QCOMPARE(events.count, 0);

    VeloraElement::setTheme(VeloraElement::Theme::Dark);
    QCOMPARE(publishedColor(card), card.themeColorsRef().bgLayerAlt);
    QCOMPARE(card.palette().color(QPalette::Base), card.themeColorsRef().bgLayerAlt);
    // How many changes one theme switch makes is left open; the number serves as the base for the
    // next check.
    const int afterDark = events.count;
    QVERIFY(afterDark >= 1);

    // A broadcast that leaves the colour as it was writes nothing.
    card.onThemeUpdated();
    QCOMPARE(events.count, afterDark);

    VeloraElement::setTheme(VeloraElement::Theme::Light);
    QCOMPARE(publishedColor(card), card.themeColorsRef().bgLayerAlt);
    // Rules out that the comparison above matched two invalid colours.
    QVERIFY(publishedColor(card) != QColor());
}

// The override sits on the grandparent with a plain widget in between, so looking at the direct
// parent alone would miss it. The card without a parent stays on the global light theme and serves
// as the contrast.
void CardTest::followsThemeOverrideAncestor()
{
    QWidget host;
    host.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    QWidget middle(&host);
    Card card(&middle);
    Card plain;
    QCOMPARE(card.effectiveTheme(), VeloraElement::Theme::Dark);
    QCOMPARE(publishedColor(card), card.themeColorsRef().bgLayer);
    QVERIFY(publishedColor(card) != publishedColor(plain));
}

void CardTest::handSetPropertyAtNextPublish_data()
{
    QTest::addColumn<QVariant>("handSet");
    QTest::addColumn<bool>("keptAsSet");
    const QColor layer = Card().surfaceColor();
    QTest::newRow("other colour") << QVariant(QColor(Qt::red)) << false;
    QTest::newRow("number") << QVariant(42) << false;
    QTest::newRow("text that is no colour") << QVariant(QStringLiteral("surface")) << false;
    // HexArgb writes the alpha too, so the text of a translucent surface does not read back as
    // opaque.
    QTest::newRow("name of the same colour") << QVariant(layer.name(QColor::HexArgb)) << true;
}

// A value set by hand survives the next publish only if it reads as the colour the card would
// write, whatever its type. The number 42 and the text "surface" do not, and are replaced by a
// QColor.
void CardTest::handSetPropertyAtNextPublish()
{
    QFETCH(QVariant, handSet);
    QFETCH(bool, keptAsSet);

    Card card;
    card.setProperty("veloraSurfaceColor", handSet);
    card.onThemeUpdated();
    const QVariant after = card.property("veloraSurfaceColor");
    if (keptAsSet) {
        // The type shows whether the text itself is still there or a QColor has taken its place.
        QCOMPARE(after.metaType(), handSet.metaType());
        QCOMPARE(after, handSet);
    } else {
        QCOMPARE(after.metaType(), QMetaType::fromType<QColor>());
        QCOMPARE(after.value<QColor>(), card.surfaceColor());
    }
}

void CardTest::paintsFillAndOptionalBorder()
{
    Card card;
    card.resize(60, 40);
    QSignalSpy borderSpy(&card, &Card::borderVisibleChanged);
    const QImage bordered = renderCard(card);
    card.setBorderVisible(false);
    // Repeats the value just set and must not add a second signal.
    card.setBorderVisible(false);
    QCOMPARE(borderSpy.count(), 1);
    const QImage plain = renderCard(card);

    const QColor fill = card.surfaceColor();
    // (30, 20) is the centre of the 60 by 40 card, which the border must not reach.
    QCOMPARE(QColor::fromRgba(plain.pixel(30, 20)).rgba(), QColor::fromRgba(bordered.pixel(30, 20)).rgba());
    QCOMPARE(plain.convertToFormat(QImage::Format_ARGB32).pixelColor(30, 20).rgba(), fill.rgba());
    // The left edge, halfway down: only the border differs.
    QVERIFY(plain.pixel(0, 20) != bordered.pixel(0, 20));
    QCOMPARE(plain.convertToFormat(QImage::Format_ARGB32).pixelColor(0, 20).rgba(), fill.rgba());

    // Whatever the frame shape, no frame line is drawn over the surface.
    card.setFrameShape(QFrame::Box);
    // The image in plain was taken with the border off, so a 3 px frame line would show up as a
    // difference along the edges.
    card.setLineWidth(3);
    QCOMPARE(renderCard(card), plain);
}

void CardTest::disabledBorderIsNoStronger_data()
{
    zuzezuza::test::addThemeRows();
}

// A disabled card, an expander's for one, must not outline itself more strongly than its dimmed text:
// where the theme strokes cards in the ink of text, the outline takes the disabled ink as the text does.
void CardTest::disabledBorderIsNoStronger()
{
    QFETCH(int, theme);
    const zuzezuza::test::ThemeScope themeScope(theme);
    Card card;
    card.resize(60, 40);
    const QColor page = card.themeColorsRef().bgCanvas;
    // Measures a strip 2 px wide and 8 px high on the left edge, rows 16 to 23. That is around
    // half the height of 40 and clear of the corners, so the outline is what gives the strongest
    // contrast with the page.
    const auto edge = [&card, &page] {
        QImage image(card.size(), QImage::Format_ARGB32);
        image.fill(page);
        card.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return zuzezuza::test::strongestContrast(image, QRect(0, 16, 2, 8), page);
    };
    const double enabled = edge();
    card.setEnabled(false);
    const double disabled = edge();
    QVERIFY2(disabled <= enabled, qPrintable(QStringLiteral("%1 > %2").arg(disabled).arg(enabled)));
    const auto &colors = card.themeColorsRef();
    if (colors.strokeCard.rgba() == colors.textPrimary.rgba())
        QVERIFY2(disabled < enabled, qPrintable(QStringLiteral("%1, %2").arg(disabled).arg(enabled)));
}

ZUZEZUZA_TEST(CardTest);
#include "tst_card.moc"
