#include "basicinput/ColorPicker_p.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace velora::basicinput {

namespace {

double clampUnit(double x)
{
    return std::clamp(x, 0.0, 1.0);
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
    m_picker->setSVFromSpectrum(s, v);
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

void ColorSpectrumWidget::paintEvent(QPaintEvent *)
{
    if (!m_picker)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, width() - 2, height() - 2);
    const double radius = m_picker->themeRadius().control;
    // Gradient brushes on the rounded shape itself: an antialiased clip path would cost more than
    // the fills it clips.
    QLinearGradient across(r.topLeft(), r.topRight());
    across.setColorAt(0.0, Qt::white);
    across.setColorAt(1.0, QColor::fromHsvF(float(m_picker->hue()), 1.0f, 1.0f, 1.0f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(across);
    painter.drawRoundedRect(r, radius, radius);
    QLinearGradient down(r.topLeft(), r.bottomLeft());
    down.setColorAt(0.0, QColor(0, 0, 0, 0));
    down.setColorAt(1.0, QColor(0, 0, 0, 255));
    painter.setBrush(down);
    painter.drawRoundedRect(r, radius, radius);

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
    m_picker->setHueFromBar(clampUnit((std::round(position.y()) - 2.0) / std::max(1, height() - 4)));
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
    QLinearGradient gradient(QPointF(2, 2), QPointF(2, 2 + r.height()));
    for (const double stop : { 0.0, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6, 1.0 })
        gradient.setColorAt(stop, QColor::fromHsvF(float(stop), 1.0f, 1.0f, 1.0f));
    painter.fillRect(r, gradient);
    if (m_picker) {
        const double y = r.y() + m_picker->hue() * r.height();
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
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
