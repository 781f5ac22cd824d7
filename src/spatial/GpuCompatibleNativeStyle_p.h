#pragma once

#include <QtWidgets/QProxyStyle>

namespace velora::compatibility::detail {

/*!
    Adapts a platform-native style to painters that draw through Qt's OpenGL paint engine. Native
    styles may paint with calls that engine does not support, so under OpenGL every element is
    painted by the raster engine into a transparent image, which the OpenGL painter then draws; the
    window background and frameless shaped frames are skipped there, as the OpenGL target already
    holds what lies beneath. Under any other engine the style is transparent.

    Sets its dynamic property "galleryGpuCompatibleStyle" to true. While the environment variable
    VELORA_QT_SPATIAL_BENCHMARK holds a non-zero integer, every image records its pixel count in the
    application style's property "galleryLastNativeRasterPixels".
*/
class GpuCompatibleNativeStyle : public QProxyStyle
{
    Q_OBJECT

public:
    /// Wraps \a style, which the proxy takes as its base style and owns.
    explicit GpuCompatibleNativeStyle(QStyle *style);
    ~GpuCompatibleNativeStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;

private:
    template<typename Option, typename Draw>
    void paintNative(const Option *option, QPainter *painter, Draw draw) const;
};

} // namespace velora::compatibility::detail
