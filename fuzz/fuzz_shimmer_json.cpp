// Shimmer elements as JSON text: bytes parsed as the element list a Python program hands to a shimmer.
// The reader is all or nothing, clamps the shape into the four codes, keeps one element per entry in
// order, and what it returns reads back as maps that give the same elements again.
#include "FuzzSupport.h"

#include "status_info/ShimmerElementsJson_p.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QRectF>
#include <QtCore/QVariantMap>

#include <cmath>
#include <cstddef>
#include <cstdint>

using velora::status_info::ShimmerPainter;
using velora::status_info::detail::shimmerElementsFromJson;
using velora::status_info::detail::shimmerElementsToVariantList;

namespace {

// Bit-for-bit equal, so that a NaN read back from a map counts as the NaN that was stored.
bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool same(const QRectF &a, const QRectF &b)
{
    return same(a.x(), b.x()) && same(a.y(), b.y()) && same(a.width(), b.width()) && same(a.height(), b.height());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::silenceMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto elements = shimmerElementsFromJson(bytes);

    // What the reader must accept, decided independently: one array whose entries are all objects.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    bool acceptable = error.error == QJsonParseError::NoError && document.isArray();
    if (acceptable) {
        for (const QJsonValue &entry : document.array())
            acceptable = acceptable && entry.isObject();
    }
    FUZZ_CHECK(elements.has_value() == acceptable);
    if (!elements)
        return 0;

    FUZZ_CHECK(elements->size() == document.array().size());
    const QList<QVariant> maps = shimmerElementsToVariantList(*elements);
    FUZZ_CHECK(maps.size() == elements->size());
    for (qsizetype i = 0; i < elements->size(); ++i) {
        const ShimmerPainter::Element &element = elements->at(i);
        FUZZ_CHECK(element.shape >= 0 && element.shape <= 3);
        const QVariantMap map = maps.at(i).toMap();
        FUZZ_CHECK(map.size() == 3);
        FUZZ_CHECK(map.value(QStringLiteral("shape")).toInt() == element.shape);
        FUZZ_CHECK(same(map.value(QStringLiteral("rect")).toRectF(), element.rect));
        FUZZ_CHECK(same(map.value(QStringLiteral("radius")).toDouble(), element.radius));
    }
    return 0;
}
