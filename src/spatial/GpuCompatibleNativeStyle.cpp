/*
 * Runs the wrapped style's drawing on a transparent raster image whenever the painter uses Qt's
 * OpenGL engine, then draws that image at the matching place. The three draw overrides hand
 * paintNative() a lambda with the base-class call, and paintNative() decides whether it runs on
 * the caller's painter or on the image's. Options that can be copied keep the image about as small
 * as the element; for the others it reaches from the origin to the element's far corner.
 */
#include "spatial/GpuCompatibleNativeStyle_p.h"

#include <QtCore/QtEnvironmentVariables>
#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QStyleOption>

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

namespace velora::compatibility::detail {

namespace {

bool paintsThroughOpenGL(const QPainter *painter)
{
    // A null painter, or an inactive one without an engine, counts as not OpenGL, so the draw call
    // goes straight to the base style.
    return painter && painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::OpenGL2;
}

int devicePixels(double logical, double dpr)
{
    // Rounds up so that a fractional ratio cuts off no row or column: 33 at 1.5 is 49.5 and takes
    // 50 pixels.
    return int(std::ceil(logical * dpr));
}

// The copy of a translatable option, moved to the image's 4-pixel margin.
template<typename Copy> Copy translatedCopy(const QStyleOption &option, Copy copy)
{
    copy.rect = QRect(4, 4, option.rect.width(), option.rect.height());
    return copy;
}

QStyleOptionFrame frameCopy(const QStyleOption &option)
{
    const auto &frame = static_cast<const QStyleOptionFrame &>(option);
    QStyleOptionFrame copy;
    // Assigns only the QStyleOption part; the frame's own fields follow one by one.
    static_cast<QStyleOption &>(copy) = option;
    copy.lineWidth = frame.lineWidth;
    copy.midLineWidth = frame.midLineWidth;
    copy.features = frame.features;
    copy.frameShape = frame.frameShape;
    return copy;
}

QStyleOptionButton buttonCopy(const QStyleOption &option)
{
    const auto &button = static_cast<const QStyleOptionButton &>(option);
    QStyleOptionButton copy;
    static_cast<QStyleOption &>(copy) = option;
    copy.features = button.features;
    copy.text = button.text;
    copy.icon = button.icon;
    copy.iconSize = button.iconSize;
    return copy;
}

} // namespace

GpuCompatibleNativeStyle::GpuCompatibleNativeStyle(QStyle *style)
    : QProxyStyle(style)
{
    setProperty("galleryGpuCompatibleStyle", true);
}

GpuCompatibleNativeStyle::~GpuCompatibleNativeStyle() = default;

void GpuCompatibleNativeStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    // The OpenGL target already holds the scene behind the widget.
    if (element == PE_Widget && paintsThroughOpenGL(painter))
        return;
    paintNative(option, painter, [&](const QStyleOption *chosen, QPainter *target) {
        // The qualified call skips this override; a virtual one would come back here and recurse
        // without end.
        QProxyStyle::drawPrimitive(element, chosen, target, widget);
    });
}

void GpuCompatibleNativeStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    // Type and version are tested before the cast, because frameShape exists only in a
    // QStyleOptionFrame.
    if (painter && option && element == CE_ShapedFrame && paintsThroughOpenGL(painter) && option->version >= 1
        && option->type == QStyleOption::SO_Frame
        && static_cast<const QStyleOptionFrame *>(option)->frameShape == QFrame::NoFrame) {
        return;
    }
    paintNative(option, painter, [&](const QStyleOption *chosen, QPainter *target) {
        QProxyStyle::drawControl(element, chosen, target, widget);
    });
}

void GpuCompatibleNativeStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    paintNative(option, painter, [&](const QStyleOptionComplex *chosen, QPainter *target) {
        QProxyStyle::drawComplexControl(control, chosen, target, widget);
    });
}

template<typename Option, typename Draw>
void GpuCompatibleNativeStyle::paintNative(const Option *option, QPainter *painter, Draw draw) const
{
    // Without an option there is no rectangle to size an image from.
    if (!paintsThroughOpenGL(painter) || !option) {
        draw(option, painter);
        return;
    }
    const double dpr = painter->device()->devicePixelRatioF();

    // Options that can be copied exactly are painted near the image's origin; the rest keep their
    // rectangle, and the image reaches from the painter's origin to just beyond it.
    std::variant<std::monostate, QStyleOptionFrame, QStyleOptionButton, QStyleOption> copy;
    // Options of other types leave the variant at monostate, since copying them as a plain
    // QStyleOption would slice off fields the style reads.
    if (option->version >= 1 && option->type == QStyleOption::SO_Frame)
        copy = translatedCopy(*option, frameCopy(*option));
    else if (option->version >= 1 && option->type == QStyleOption::SO_Button)
        copy = translatedCopy(*option, buttonCopy(*option));
    else if (option->type == QStyleOption::SO_Default)
        copy = translatedCopy(*option, QStyleOption(*option));

    QSize pixels;
    QPointF target;
    if (copy.index() != 0) {
        // The margin is 4 logical pixels on each side: 100 by 30 at 1.25 becomes 108 by 38
        // logical, or 135 by 48 device pixels.
        pixels = QSize(
            devicePixels(option->rect.width() + 8, dpr), devicePixels(option->rect.height() + 8, dpr));
        target = QPointF(option->rect.topLeft() - QPoint(4, 4));
    } else {
        // right() is x + width - 1, so adding 5 leaves 4 pixels past the edge: x 10 and width 20
        // give 29, then 34. The target stays at (0, 0), as the option paints at its own
        // coordinates.
        pixels = QSize(devicePixels(std::max(1, option->rect.right() + 5), dpr),
            devicePixels(std::max(1, option->rect.bottom() + 5), dpr));
    }

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    // Set before painting starts, so that logical coordinates scale to the image's pixels and
    // drawImage() shows it at logical size.
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    if (qEnvironmentVariableIntValue("VELORA_QT_SPATIAL_BENCHMARK") != 0) {
        if (QStyle *applicationStyle = QApplication::style())
            applicationStyle->setProperty(
                "galleryLastNativeRasterPixels", qint64(image.width()) * image.height());
    }

    QPainter imagePainter(&image);
    // A new painter starts from defaults, so font, pen and hints are carried over. The caller's
    // transform and clip are not: they apply when the image is drawn.
    imagePainter.setFont(painter->font());
    imagePainter.setPen(painter->pen());
    imagePainter.setRenderHints(painter->renderHints(), true);
    // The visitor is instantiated for every alternative, so the inner test drops calls that would
    // not compile: no copy derives from QStyleOptionComplex.
    std::visit(
        [&](const auto &chosen) {
            using Chosen = std::decay_t<decltype(chosen)>;
            if constexpr (std::is_same_v<Chosen, std::monostate>) {
                draw(option, &imagePainter);
            } else {
                // Only plain, frame and button options are copied; a complex control never is.
                if constexpr (std::is_base_of_v<Option, Chosen>)
                    draw(&chosen, &imagePainter);
            }
        },
        copy);
    imagePainter.end();
    painter->drawImage(target, image);
}

} // namespace velora::compatibility::detail
