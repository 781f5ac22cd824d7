/*
 * Turns JSON text into the element list that ShimmerPainter draws, and such a list into variant
 * maps for callers that work with QVariant. The two directions use different layouts: the reader
 * takes flat x, y, width and height numbers, while the writer gives one rectangle under a single
 * key, so its maps are not input for the reader.
 */
#include "status_info/ShimmerElementsJson_p.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QRectF>
#include <QtCore/QVariantMap>

#include <algorithm>

namespace velora::status_info::detail {

std::optional<QList<ShimmerPainter::Element>> shimmerElementsFromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // An empty array passes this test and gives an empty list, which a caller can tell apart from
    // the nullopt of unreadable text.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;

    const QJsonArray entries = document.array();
    QList<ShimmerPainter::Element> elements;
    elements.reserve(entries.size());
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject object = entry.toObject();
        ShimmerPainter::Element element;
        // toInt gives the default for fractions, numbers outside int and every other type alike.
        element.shape = std::clamp(object.value(QLatin1String("shape")).toInt(1), 0, 3);
        // Sizes are not checked here: an entry without a width becomes an element of width 0,
        // which stays in the list and is left out only when the shapes are built for painting.
        element.rect = QRectF(object.value(QLatin1String("x")).toDouble(0.0),
            object.value(QLatin1String("y")).toDouble(0.0), object.value(QLatin1String("width")).toDouble(0.0),
            object.value(QLatin1String("height")).toDouble(0.0));
        element.radius = object.value(QLatin1String("radius")).toDouble(-1.0);
        elements.append(element);
    }
    return elements;
}

QList<QVariant> shimmerElementsToVariantList(const QList<ShimmerPainter::Element> &elements)
{
    QList<QVariant> maps;
    maps.reserve(elements.size());
    for (const ShimmerPainter::Element &element : elements) {
        maps.append(QVariantMap {
            {QStringLiteral("shape"), element.shape},
            {QStringLiteral("rect"), element.rect},
            {QStringLiteral("radius"), element.radius},
        });
    }
    return maps;
}

} // namespace velora::status_info::detail
