/*
 * Draws an icon from its catalog key and stores no pixels. Each request builds a temporary
 * FontIcon and renders it into the caller's painter. Pixmap requests end in scaledPixmap(), which
 * runs the same paint() on a transparent pixmap, so both ways give the same drawing.
 */
#include "GlyphIcon.h"

#include <zuzezuza/core/FontIcon.h>

#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QRegion>

#include <algorithm>

namespace {

class GlyphIconEngine : public QIconEngine
{
public:
    explicit GlyphIconEngine(const QString &key)
        : m_key(key)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        velora::FontIcon glyph(m_key);
        // The shorter side counts, and never less than 1: a 40 by 16 rectangle gives 16, an empty
        // one 1.
        glyph.setIconSize(std::max(1, std::min(rect.width(), rect.height())));
        glyph.setEnabled(mode != QIcon::Disabled);
        glyph.resize(rect.size());
        // Only the glyph: the widget's window background would cover what lies below the icon.
        glyph.render(painter, rect.topLeft(), QRegion(), QWidget::DrawChildren);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(m_key); }

private:
    QString m_key;
};

} // namespace

QIcon glyphIcon(const QString &key)
{
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(key));
}
