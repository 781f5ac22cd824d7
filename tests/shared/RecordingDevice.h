#pragma once

#include <QtCore/QSize>
#include <QtGui/QPaintDevice>

namespace zuzezuza::test {

/// A paint device of a given size in logical pixels, at 96 dpi and ratio 1, that paints through an
/// engine of type @p Engine: what is painted on it is what the engine records.
template<typename Engine> class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(const QSize &size = QSize(400, 400))
        : m_size(size)
    { }
    QPaintEngine *paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
    mutable Engine engine;

private:
    QSize m_size;
};

} // namespace zuzezuza::test
