/*
 * Converts between colours and hex text with alpha as the last pair, so text written with alpha
 * reads back to the same 8-bit channels.
 */
#include "basicinput/ColorPickerHex_p.h"

namespace velora::basicinput {

namespace detail {

QString colorToHex(const QColor &color, bool withAlpha)
{
    // Pads to two digits: channel 10 gives "0A", which keeps the text at a fixed length.
    const auto pair
        = [](int channel) { return QStringLiteral("%1").arg(channel, 2, 16, QLatin1Char('0')).toUpper(); };
    QString text = QStringLiteral("#%1%2%3").arg(pair(color.red()), pair(color.green()), pair(color.blue()));
    if (withAlpha)
        text += pair(color.alpha());
    return text;
}

QColor hexToColor(const QString &text, bool *ok)
{
    // Cleared first, so that every early return reports failure.
    if (ok)
        *ok = false;
    const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    if (digits.size() != 6 && digits.size() != 8)
        return {};
    // Alpha starts at 255: six digits fill only three channels and give an opaque colour.
    int channels[4] = { 0, 0, 0, 255 };
    for (int i = 0; i < digits.size() / 2; ++i) {
        const QStringView part = QStringView(digits).mid(2 * i, 2);
        // toInt() would also take a sign; only two hex digits form a channel.
        for (QChar c : part) {
            const char16_t u = c.unicode();
            if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
                return {};
        }
        channels[i] = part.toInt(nullptr, 16);
    }
    if (ok)
        *ok = true;
    return QColor(channels[0], channels[1], channels[2], channels[3]);
}

} // namespace detail

} // namespace velora::basicinput
