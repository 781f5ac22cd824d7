/*
 * Fills a widget with a rounded rectangle in one of three theme layer colours and tells its
 * descendants which colour that is. A change of appearance or theme goes through
 * publishSurfaceColor(), which writes the colour to a dynamic property and to the palette, and
 * then asks for a repaint. Painting reads the colour through surfaceColor() as well, so the fill
 * and the published value share one source.
 */
#include "layout/Card.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "core/Painting.h"
#include "core/StateColors_p.h"

#include <QtGui/QPainter>
#include <QtGui/QPalette>

namespace velora::layout {

class CardPrivate
{
public:
    Card::Appearance appearance = Card::Appearance::Layer;
    bool borderVisible = true;
};

Card::Card(QWidget *parent)
    : QFrame(parent)
    , d_ptr(std::make_unique<CardPrivate>())
{
    // The outline comes from paintEvent(), so QFrame must not draw a frame of its own.
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    publishSurfaceColor();
}

Card::~Card() = default;

Card::Appearance Card::appearance() const
{
    return d_ptr->appearance;
}

void Card::setAppearance(Appearance appearance)
{
    if (!velora::detail::acceptEnumValue(appearance, velora::logging::layoutCategory()))
        return;
    if (d_ptr->appearance == appearance)
        return;
    d_ptr->appearance = appearance;
    // Published before the signal, so a slot that reads the property or the palette already finds
    // the new colour.
    publishSurfaceColor();
    update();
    Q_EMIT appearanceChanged(appearance);
}

bool Card::isBorderVisible() const
{
    return d_ptr->borderVisible;
}

void Card::setBorderVisible(bool visible)
{
    if (d_ptr->borderVisible == visible)
        return;
    d_ptr->borderVisible = visible;
    // The border does not change the surface colour, so a repaint is enough and nothing is
    // published.
    update();
    Q_EMIT borderVisibleChanged(visible);
}

QColor Card::surfaceColor() const
{
    const Colors &colors = themeColorsRef();
    switch (d_ptr->appearance) {
    case Appearance::LayerAlt:
        return colors.bgLayerAlt;
    case Appearance::Canvas:
        return colors.bgCanvas;
    case Appearance::Layer:
        break;
    }
    return colors.bgLayer;
}

void Card::publishSurfaceColor()
{
    const QColor surface = surfaceColor();
    const QVariant published = property(kSurfaceColorProperty);
    // An equal value is left alone so that no dynamic-property event reaches listeners for nothing.
    if (!published.canConvert<QColor>() || published.value<QColor>() != surface)
        setProperty(kSurfaceColorProperty, surface);

    QPalette pal = palette();
    const QBrush brush(surface, Qt::SolidPattern);
    // All three groups are written, so children blend in an inactive window or a disabled card
    // too.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        pal.setBrush(group, QPalette::Window, brush);
        pal.setBrush(group, QPalette::Base, brush);
    }
    setPalette(pal);
}

void Card::onThemeUpdated()
{
    publishSurfaceColor();
    update();
}

void Card::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painting::RoundedSurfacePaint paint;
    paint.fill = surfaceColor();
    // A disabled card's outline fades with the text on it where the theme strokes in the text's ink.
    const Colors &colors = themeColorsRef();
    if (d_ptr->borderVisible)
        paint.border = isEnabled() ? colors.strokeCard : velora::detail::disabledStroke(colors, colors.strokeCard);
    paint.borderWidth = 1.0;
    paint.radius = themeRadius().control;
    painting::paintRoundedSurface(painter, QRectF(0, 0, width(), height()), paint);
}

} // namespace velora::layout
