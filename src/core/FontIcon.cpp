#include "core/FontIcon.h"

#include "core/IconCatalog.h"
#include "core/ScreenExtent_p.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include <cmath>

namespace velora {

FontIcon::FontIcon(const QString &glyph, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
{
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
    return m_glyph;
}

void FontIcon::setGlyph(const QString &glyph)
{
    if (m_glyph == glyph)
        return;
    m_glyph = glyph;
    update();
    Q_EMIT glyphChanged(m_glyph);
}

int FontIcon::iconSize() const
{
    return m_iconSize;
}

void FontIcon::setIconSize(int size)
{
    size = velora::detail::boundedExtent(size, 1);
    if (m_iconSize == size)
        return;
    m_iconSize = size;
    updateGeometry();
    update();
    Q_EMIT iconSizeChanged(m_iconSize);
}

QColor FontIcon::color() const
{
    return m_color;
}

void FontIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged(m_color);
}

double FontIcon::rotation() const
{
    return m_rotation;
}

void FontIcon::setRotation(double degrees)
{
    // Comparing 1 + x keeps the fuzzy comparison meaningful around zero.
    if (qFuzzyCompare(1.0 + m_rotation, 1.0 + degrees))
        return;
    m_rotation = degrees;
    update();
    Q_EMIT rotationChanged(m_rotation);
}

QColor FontIcon::resolvedColor() const
{
    if (m_color.isValid())
        return m_color;
    const Colors &colors = themeColorsRef();
    return isEnabled() ? colors.textPrimary : colors.textDisabled;
}

QSize FontIcon::sizeHint() const
{
    return QSize(m_iconSize, m_iconSize);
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
    if (m_glyph.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(resolvedColor());
    if (std::abs(m_rotation) > 1e-12) {
        const QPointF centre(width() / 2.0, height() / 2.0);
        painter.translate(centre);
        painter.rotate(m_rotation);
        painter.translate(-centre);
    }
    Typography::Icons::paintGlyph(painter, QRectF(0, 0, width(), height()), m_glyph, m_iconSize, Qt::AlignCenter);
}

void FontIcon::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

} // namespace velora
