/*
 * Paints a single icon glyph centred in the widget and turns each property change into the repaint
 * or relayout it needs. The setters return early on an equal value; otherwise they store, schedule
 * the update and emit last, so a connected slot already reads the new state. The colour is worked
 * out at paint time from the explicit colour, the theme and the enabled state, so a theme or
 * enabled change needs no more than update().
 */
#include "core/FontIcon.h"

#include "core/IconCatalog.h"
#include "core/ScreenExtent_p.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include <cmath>

namespace velora {

class FontIconPrivate
{
public:
    QString glyph;
    int iconSize = 16;
    QColor color;
    double rotation = 0.0;
};

FontIcon::FontIcon(const QString &glyph, QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<FontIconPrivate>())
{
    d_ptr->glyph = glyph;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
}

FontIcon::FontIcon(QWidget *parent)
    : FontIcon(QString(), parent)
{
}

FontIcon::~FontIcon() = default;

QString FontIcon::glyph() const
{
    return d_ptr->glyph;
}

void FontIcon::setGlyph(const QString &glyph)
{
    if (d_ptr->glyph == glyph)
        return;
    d_ptr->glyph = glyph;
    update();
    Q_EMIT glyphChanged(d_ptr->glyph);
}

int FontIcon::iconSize() const
{
    return d_ptr->iconSize;
}

void FontIcon::setIconSize(int size)
{
    // Bounded before the comparison, so a request below the range is judged by the value it ends
    // as: with 1 stored, asking for 0 emits nothing.
    size = velora::detail::boundedExtent(size, 1);
    if (d_ptr->iconSize == size)
        return;
    d_ptr->iconSize = size;
    // sizeHint() is derived from this value alone, so the other setters can leave the layout be.
    updateGeometry();
    update();
    Q_EMIT iconSizeChanged(d_ptr->iconSize);
}

QColor FontIcon::color() const
{
    return d_ptr->color;
}

void FontIcon::setColor(const QColor &color)
{
    if (d_ptr->color == color)
        return;
    d_ptr->color = color;
    update();
    Q_EMIT colorChanged(d_ptr->color);
}

double FontIcon::rotation() const
{
    return d_ptr->rotation;
}

void FontIcon::setRotation(double degrees)
{
    // Comparing 1 + x keeps the fuzzy comparison meaningful around zero.
    if (qFuzzyCompare(1.0 + d_ptr->rotation, 1.0 + degrees))
        return;
    d_ptr->rotation = degrees;
    update();
    Q_EMIT rotationChanged(d_ptr->rotation);
}

QColor FontIcon::resolvedColor() const
{
    if (d_ptr->color.isValid())
        return d_ptr->color;
    const Colors &colors = themeColorsRef();
    return isEnabled() ? colors.textPrimary : colors.textDisabled;
}

QSize FontIcon::sizeHint() const
{
    return QSize(d_ptr->iconSize, d_ptr->iconSize);
}

QSize FontIcon::minimumSizeHint() const
{
    return sizeHint();
}

void FontIcon::onThemeUpdated()
{
    update();
}

void FontIcon::paintEvent(QPaintEvent *)
{
    if (d_ptr->glyph.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(resolvedColor());
    if (std::abs(d_ptr->rotation) > 1e-12) {
        // The painter applies these calls to the glyph in reverse: centre to origin, turn, then
        // back. In a 16 by 16 widget the point (8, 8) stays put; without the shifts the glyph
        // would swing about the top-left corner.
        const QPointF centre(width() / 2.0, height() / 2.0);
        painter.translate(centre);
        painter.rotate(d_ptr->rotation);
        painter.translate(-centre);
    }
    Typography::Icons::paintGlyph(
        painter, QRectF(0, 0, width(), height()), d_ptr->glyph, d_ptr->iconSize, Qt::AlignCenter);
}

void FontIcon::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

} // namespace velora
