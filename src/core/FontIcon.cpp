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
    , d(std::make_unique<FontIconPrivate>())
{
    d->glyph = glyph;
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
    return d->glyph;
}

void FontIcon::setGlyph(const QString &glyph)
{
    if (d->glyph == glyph)
        return;
    d->glyph = glyph;
    update();
    Q_EMIT glyphChanged(d->glyph);
}

int FontIcon::iconSize() const
{
    return d->iconSize;
}

void FontIcon::setIconSize(int size)
{
    size = velora::detail::boundedExtent(size, 1);
    if (d->iconSize == size)
        return;
    d->iconSize = size;
    updateGeometry();
    update();
    Q_EMIT iconSizeChanged(d->iconSize);
}

QColor FontIcon::color() const
{
    return d->color;
}

void FontIcon::setColor(const QColor &color)
{
    if (d->color == color)
        return;
    d->color = color;
    update();
    Q_EMIT colorChanged(d->color);
}

double FontIcon::rotation() const
{
    return d->rotation;
}

void FontIcon::setRotation(double degrees)
{
    // Comparing 1 + x keeps the fuzzy comparison meaningful around zero.
    if (qFuzzyCompare(1.0 + d->rotation, 1.0 + degrees))
        return;
    d->rotation = degrees;
    update();
    Q_EMIT rotationChanged(d->rotation);
}

QColor FontIcon::resolvedColor() const
{
    if (d->color.isValid())
        return d->color;
    const Colors &colors = themeColorsRef();
    return isEnabled() ? colors.textPrimary : colors.textDisabled;
}

QSize FontIcon::sizeHint() const
{
    return QSize(d->iconSize, d->iconSize);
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
    if (d->glyph.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(resolvedColor());
    if (std::abs(d->rotation) > 1e-12) {
        const QPointF centre(width() / 2.0, height() / 2.0);
        painter.translate(centre);
        painter.rotate(d->rotation);
        painter.translate(-centre);
    }
    Typography::Icons::paintGlyph(
        painter, QRectF(0, 0, width(), height()), d->glyph, d->iconSize, Qt::AlignCenter);
}

void FontIcon::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

} // namespace velora
