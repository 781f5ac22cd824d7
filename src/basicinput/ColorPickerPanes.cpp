#include "basicinput/ColorPicker_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/Painting_p.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velora::basicinput {

namespace {

double clampUnit(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

/*
    Antialiased gradient fills of a few hundred lines are spread by Qt's raster engine over its painting
    threads, and waiting for those threads costs more than the fill itself, the more so on a busy
    machine. The spectrum and the hue strip are therefore images, blitted in one piece and made again
    only when what they show changes; the spectrum's pixels are computed directly.
*/
qreal devicePixelRatioOf(const QPainter &painter, const QWidget *widget)
{
    const QPaintDevice *device = painter.device();
    return std::max<qreal>(1.0, device ? device->devicePixelRatio() : widget->devicePixelRatio());
}

// A step on the hue bar that leaves [0, 1] re-enters from the other end; 1 itself stays 1.
double wrapHue(double h)
{
    if (h < 0.0)
        return h + 1.0;
    if (h > 1.0)
        return h - 1.0;
    return h;
}

// The panes take the keyboard focus one by one; each shows it in the picker's colours.
void paintKeyboardFocus(QPainter &painter, const QWidget *pane, const ColorPicker &picker)
{
    if (!velora::detail::showsKeyboardFocus(pane))
        return;
    const VeloraElement::Colors &colors = picker.themeColorsRef();
    painting::detail::paintFocusIndicator(painter, QRectF(pane->rect()), picker.themeRadius().control,
        colors.strokeFocusOuter, colors.strokeFocusInner);
}

/*
    The spectrum's bottom edge is black, as is a high-contrast theme's page, where the square merged
    with the page: there it keeps its bounds in sight with a ring in the theme's strong stroke, as every
    surface of that theme is outlined, laid in the pixel the square keeps free around it.
*/
void paintSpectrumOutline(QPainter &painter, const QWidget *spectrum, const ColorPicker &picker)
{
    if (picker.effectiveTheme() != VeloraElement::Theme::HighContrast)
        return;
    // Hugging the square's rounded edge from outside.
    painting::paintRoundedSurface(painter, QRectF(spectrum->rect()),
        { QColor(), picker.themeColorsRef().strokeStrong, 1.0, picker.themeRadius().control + 1.0 });
}

} // namespace

ColorSpectrumWidget::ColorSpectrumWidget(ColorPicker *picker)
    : QWidget(picker)
    , m_picker(picker)
{
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
}

ColorSpectrumWidget::~ColorSpectrumWidget() = default;

void ColorSpectrumWidget::pick(const QPointF &position)
{
    const double s = clampUnit((std::round(position.x()) - 1.0) / std::max(1, width() - 2));
    const double v = 1.0 - clampUnit((std::round(position.y()) - 1.0) / std::max(1, height() - 2));
    // A slot of the colour change may delete the picker, and this square with it.
    const QPointer<ColorSpectrumWidget> self(this);
    m_picker->setSVFromSpectrum(s, v);
    if (self)
        update();
}

void ColorSpectrumWidget::mousePressEvent(QMouseEvent *event)
{
    // The marker is the pointer while dragging.
    setCursor(Qt::BlankCursor);
    if (m_picker)
        pick(event->position());
}

void ColorSpectrumWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_picker && event->buttons().testFlag(Qt::LeftButton))
        pick(event->position());
}

void ColorSpectrumWidget::mouseReleaseEvent(QMouseEvent *)
{
    setCursor(Qt::CrossCursor);
}

void ColorSpectrumWidget::keyPressEvent(QKeyEvent *event)
{
    if (!m_picker) {
        QWidget::keyPressEvent(event);
        return;
    }
    const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? 0.05 : 0.01;
    double s = m_picker->saturation();
    double v = m_picker->value();
    switch (event->key()) {
    case Qt::Key_Left:
        s -= step;
        break;
    case Qt::Key_Right:
        s += step;
        break;
    case Qt::Key_Up:
        v += step;
        break;
    case Qt::Key_Down:
        v -= step;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    m_picker->setSVFromSpectrum(clampUnit(s), clampUnit(v));
    event->accept();
}

const QImage &ColorSpectrumWidget::square(const QSize &size, double radius, qreal dpr)
{
    const QSize pixels = (QSizeF(size) * dpr).toSize();
    const float hue = float(m_picker->hue());
    if (m_shape.size() != pixels || m_shape.devicePixelRatio() != dpr || m_shapeRadius != radius) {
        // The rounded shape as coverage, antialiased like the fill it stands for.
        m_shape = QImage(pixels, QImage::Format_Alpha8);
        m_shape.setDevicePixelRatio(dpr);
        m_shape.fill(0);
        QPainter shape(&m_shape);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setPen(Qt::NoPen);
        shape.setBrush(Qt::black);
        shape.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
        m_shapeRadius = radius;
        m_squareHue = -1;
    }
    if (m_squareHue == hue && m_square.size() == pixels)
        return m_square;

    // White to the hue across, then darkened towards black downwards: the two gradients of the
    // square, sampled at pixel centres.
    m_square = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_square.setDevicePixelRatio(dpr);
    const QColor pure = QColor::fromHsvF(hue, 1.0f, 1.0f, 1.0f);
    const int width = pixels.width();
    const int height = pixels.height();
    std::vector<float> across(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        const float t = (x + 0.5f) / width;
        across[size_t(x) * 3] = 255.0f + (pure.red() - 255.0f) * t;
        across[size_t(x) * 3 + 1] = 255.0f + (pure.green() - 255.0f) * t;
        across[size_t(x) * 3 + 2] = 255.0f + (pure.blue() - 255.0f) * t;
    }
    for (int y = 0; y < height; ++y) {
        const float light = 1.0f - (y + 0.5f) / height;
        const uchar *coverage = m_shape.constScanLine(y);
        auto *line = reinterpret_cast<QRgb *>(m_square.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float scale = light * coverage[x] / 255.0f;
            const float *c = &across[size_t(x) * 3];
            line[x] = qRgba(
                int(c[0] * scale + 0.5f), int(c[1] * scale + 0.5f), int(c[2] * scale + 0.5f), coverage[x]);
        }
    }
    m_squareHue = hue;
    return m_square;
}

void ColorSpectrumWidget::paintEvent(QPaintEvent *)
{
    if (!m_picker)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, width() - 2, height() - 2);
    if (r.width() >= 1 && r.height() >= 1) {
        painter.drawImage(r.topLeft(),
            square(r.size().toSize(), m_picker->themeRadius().control, devicePixelRatioOf(painter, this)));
    }
    paintSpectrumOutline(painter, this, *m_picker);

    // The marker is kept whole inside the square: at a saturation or brightness at the edge, its
    // centre stops short by its own reach (radius and half the pen) instead of being cut in half.
    constexpr double markerRadius = 6.0;
    constexpr double markerPen = 2.0;
    const QRectF room = r.adjusted(markerRadius + markerPen / 2, markerRadius + markerPen / 2,
        -(markerRadius + markerPen / 2), -(markerRadius + markerPen / 2));
    QPointF centre(
        r.x() + m_picker->saturation() * r.width(), r.y() + (1.0 - m_picker->value()) * r.height());
    if (room.isValid())
        centre = QPointF(std::clamp(centre.x(), room.left(), room.right()),
            std::clamp(centre.y(), room.top(), room.bottom()));
    painter.setPen(QPen(Qt::white, markerPen));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, markerRadius, markerRadius);
    paintKeyboardFocus(painter, this, *m_picker);
}

HueBarWidget::HueBarWidget(ColorPicker *picker)
    : QWidget(picker)
    , m_picker(picker)
{
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
}

HueBarWidget::~HueBarWidget() = default;

void HueBarWidget::pick(const QPointF &position)
{
    // A slot of the colour change may delete the picker, and this strip with it.
    const QPointer<HueBarWidget> self(this);
    m_picker->setHueFromBar(clampUnit((std::round(position.y()) - 2.0) / std::max(1, height() - 4)));
    if (self)
        update();
}

void HueBarWidget::mousePressEvent(QMouseEvent *event)
{
    setCursor(Qt::BlankCursor);
    if (m_picker)
        pick(event->position());
}

void HueBarWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_picker && event->buttons().testFlag(Qt::LeftButton))
        pick(event->position());
}

void HueBarWidget::mouseReleaseEvent(QMouseEvent *)
{
    setCursor(Qt::ArrowCursor);
}

void HueBarWidget::keyPressEvent(QKeyEvent *event)
{
    if (!m_picker) {
        QWidget::keyPressEvent(event);
        return;
    }
    const double step = (event->modifiers().testFlag(Qt::ShiftModifier) ? 10.0 : 1.0) / 359.0;
    double h = m_picker->hue();
    switch (event->key()) {
    case Qt::Key_Home:
        h = 0.0;
        break;
    case Qt::Key_End:
        h = 1.0;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        h = wrapHue(h - step);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        h = wrapHue(h + step);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    m_picker->setHueFromBar(h);
    event->accept();
}

void HueBarWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 2, width() - 4, height() - 4);
    const qreal dpr = devicePixelRatioOf(painter, this);
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_strip.size() != pixels || m_strip.devicePixelRatio() != dpr) {
        m_strip = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_strip.setDevicePixelRatio(dpr);
        m_strip.fill(Qt::transparent);
        QPainter strip(&m_strip);
        strip.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(QPointF(2, 2), QPointF(2, 2 + r.height()));
        for (const double stop : { 0.0, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6, 1.0 })
            gradient.setColorAt(stop, QColor::fromHsvF(float(stop), 1.0f, 1.0f, 1.0f));
        strip.fillRect(r, gradient);
    }
    painter.drawImage(QPointF(0, 0), m_strip);
    if (m_picker) {
        const double y = r.y() + m_picker->hue() * r.height();
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        paintKeyboardFocus(painter, this, *m_picker);
    }
}

ColorPreviewPaneWidget::ColorPreviewPaneWidget(ColorPicker *picker)
    : QWidget(picker)
    , m_picker(picker)
{ }

ColorPreviewPaneWidget::~ColorPreviewPaneWidget() = default;

void ColorPreviewPaneWidget::paintEvent(QPaintEvent *)
{
    if (!m_picker)
        return;
    // Everything here lies on whole pixels, so it is painted without antialiasing, which would only
    // send the half-pixel swatch edges down the slow path: the outline covers those pixels anyway.
    QPainter painter(this);
    constexpr int cell = 6;
    for (int y = 0; y <= height() - 1; y += cell) {
        for (int x = 0; x <= width() - 1; x += cell) {
            const bool even = (x / cell + y / cell) % 2 == 0;
            painter.fillRect(QRect(x, y, cell, cell), even ? QColor(Qt::white) : QColor(224, 224, 224));
        }
    }
    painter.fillRect(rect().adjusted(1, 1, -1, -1), m_picker->color());
    painter.setPen(QPen(QColor(0, 0, 0, 60), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace velora::basicinput
