#pragma once

#include "PixelTestSupport.h"
#include "RecordingDevice.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <limits>

namespace zuzezuza::test {

// Values outside the finite range that the chart tests feed to models, renderers and views.
inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();
inline constexpr int IntMax = std::numeric_limits<int>::max();

/// How many device pixels of @p image inside the logical @p area differ from @p background: the ink
/// of what is drawn there.
inline int inkIn(const QImage &image, const QRectF &area, const QColor &background)
{
    const QRect pixels = devicePixels(image, area);
    int ink = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ink += differs(image.pixelColor(x, y), background, 24) ? 1 : 0;
    }
    return ink;
}

/// A text as painted: what was drawn, the box its line takes (ascent to descent), and the clip in force.
struct PaintedText
{
    QString text;
    QRectF line;
    QRectF clip; ///< null without a clip
};

/// Records the texts a widget paints, with the clip each is drawn under, instead of drawing anything.
class TextRecordingEngine : public QPaintEngine
{
public:
    TextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        const QTransform transform = painter()->worldTransform();
        const QRectF line(
            origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        const QRectF clip
            = painter()->hasClipping() ? transform.mapRect(painter()->clipBoundingRect()) : QRectF();
        texts.append({ item.text(), transform.mapRect(line), clip });
    }

    QList<PaintedText> texts;
};

/// The texts @p widget paints, each with its line box and clip, in the widget's coordinates.
inline QList<PaintedText> paintedTexts(QWidget &widget)
{
    RecordingDevice<TextRecordingEngine> device(widget.size());
    widget.render(&device);
    return device.engine.texts;
}

} // namespace zuzezuza::test
