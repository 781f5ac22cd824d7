// Feeds arbitrary UTF-8 to the colour picker's hex reader. Whatever it accepts must come back unchanged
// through the writer, with and without the alpha pair.

#include "basicinput/ColorPickerHex_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    using velora::basicinput::detail::colorToHex;
    using velora::basicinput::detail::hexToColor;

    bool ok = false;
    const QColor color = hexToColor(text, &ok);
    if (ok != color.isValid())
        std::abort();
    if (!ok)
        return 0;
    bool again = false;
    if (hexToColor(colorToHex(color, true), &again) != color || !again)
        std::abort();
    QColor opaque = color;
    opaque.setAlpha(255);
    if (hexToColor(colorToHex(color, false), &again) != opaque || !again)
        std::abort();
    return 0;
}
