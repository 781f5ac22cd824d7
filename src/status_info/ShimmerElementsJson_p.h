#pragma once

#include "status_info/ShimmerPainter.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVariant>

#include <optional>

namespace velora::status_info::detail {

/*!
    Reads a shimmer's custom elements from JSON text: one array of objects, each with the optional
    members "shape" (a whole number, clamped into the four shape codes; default 1), "x", "y", "width",
    "height" (numbers; default 0) and "radius" (a number; default -1, the shape's own radius). Members of
    another type take their defaults and unknown members are ignored.

    All or nothing: text that is no JSON array, or an entry that is no object, gives no list at all, so a
    caller never applies half of what it was given.
*/
std::optional<QList<ShimmerPainter::Element>> shimmerElementsFromJson(const QByteArray &json);

/// One map per element, with exactly the keys "shape" (int), "rect" (QRectF) and "radius" (double).
QList<QVariant> shimmerElementsToVariantList(const QList<ShimmerPainter::Element> &elements);

} // namespace velora::status_info::detail
