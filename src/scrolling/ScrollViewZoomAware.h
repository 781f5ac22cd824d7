#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QSizeF>

namespace velora::scrolling {

/*!
    The optional zoom interface of a ScrollView's content widget, implemented beside QWidget. A zooming
    view takes scrollViewUnscaledSize() as the content's size at factor 1.0 when both extents are
    positive, calls setScrollViewZoomFactor() with each new factor and then fixes the content's size to
    that base size times the factor.
*/
class VELORA_EXPORT ScrollViewZoomAware
{
public:
    virtual ~ScrollViewZoomAware();
    /// The content's size at factor 1.0; a non-positive or non-finite extent means "use my size".
    virtual QSizeF scrollViewUnscaledSize() const = 0;
    /// The factor about to be applied.
    virtual void setScrollViewZoomFactor(double factor) = 0;
};

} // namespace velora::scrolling
