// Feeds arbitrary bytes to the number box's input reader. The first byte chooses the mode (bit 0:
// expressions on) and the text encoding of the rest (bit 1: UTF-16, else UTF-8), so that both readers
// and the whole Unicode range of digits and spaces are reached. A successful read must be finite.

#include "textfields/NumberBoxExpression_p.h"

#include <QtCore/QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool acceptsExpression = data[0] & 1;
    const bool utf16 = data[0] & 2;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    // A copy, so that the UTF-16 units are aligned.
    const QByteArray copy(bytes, length);
    const QString text = utf16
        ? QString::fromUtf16(reinterpret_cast<const char16_t *>(copy.constData()), length / 2)
        : QString::fromUtf8(copy);

    double value = 0;
    using velora::textfields::detail::parseNumberBoxInput;
    if (parseNumberBoxInput(text, acceptsExpression, &value) && !std::isfinite(value))
        std::abort();
    return 0;
}
