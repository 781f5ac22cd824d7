// Glyph resolution and painting: arbitrary strings and sizes through glyphForSize(), glyph() and
// paintGlyph() into a small image, with the embedded icon catalog, aliases and fonts.
//
// Input: byte 0 holds the text encoding (bits 0-1: UTF-16, UTF-8, Latin-1), the device pixel ratio
// (bits 2-3) and the alignment (bits 4-7); bytes 1-4 the pixel size (a signed 32-bit little-endian
// number); bytes 5-8 the rectangle (x, y, width, height in quarter pixels, signed); the rest the text.
#include "FuzzSupport.h"

#include "core/IconCatalog.h"
#include "core/Resources.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QtEndian>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

struct Tables
{
    QSet<QString> keys;
    QHash<QString, QString> keyOfGlyph;
};

const Tables &tables()
{
    static const Tables result = [] {
        Tables t;
        for (const Typography::Icons::IconInfo &info : Typography::Icons::catalog()) {
            t.keys.insert(info.key);
            t.keyOfGlyph.insert(info.glyph(), info.key);
        }
        return t;
    }();
    return result;
}

// The stem of a catalog key: the key without "_<size>_regular".
QString stemOf(const QString &key)
{
    QString stem = key.chopped(int(sizeof("_regular")) - 1);
    return stem.left(stem.lastIndexOf(QLatin1Char('_')));
}

constexpr std::array<qreal, 4> kPixelRatios = { 1.0, 1.25, 1.5, 2.0 };
constexpr std::array<Qt::Alignment::Int, 16> kAlignments = {
    0, Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify, Qt::AlignAbsolute,
    Qt::AlignTop, Qt::AlignBottom, Qt::AlignVCenter, Qt::AlignBaseline, Qt::AlignCenter,
    Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom, Qt::AlignLeft | Qt::AlignBaseline,
    Qt::AlignRight | Qt::AlignLeft | Qt::AlignTop | Qt::AlignBottom, 0xFFFF,
};

} // namespace

// The application object is never destroyed, so fontconfig's pattern cache is still allocated at exit;
// that is not a leak of one input. Leaks found while fuzzing are reported after each input as usual.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::silenceMessages();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_glyph";
    static char *argv[] = { name, nullptr };
    // Never destroyed: the process ends right after fuzzing, and Qt's own exit handlers run after
    // function-local statics.
    new QGuiApplication(argc, argv);
    velora::initializeResources();
    tables();
    // The first text in a script that no loaded font covers makes Qt search every installed font for
    // one (seconds in a fresh process, milliseconds afterwards). Searched here, before the timed runs,
    // so that the search is not taken for a slow input: Han, Hangul, kana, Arabic, Hebrew, Thai,
    // Devanagari, Ethiopic and symbols.
    QImage warm(QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
    warm.fill(Qt::transparent);
    QPainter painter(&warm);
    const QString scripts = QString::fromUtf8("\u6868\uD55C\u3042\u30A2\u0639\u05D0\u0E01\u0915\u1200\u2603");
    for (const QChar ch : scripts)
        Typography::Icons::paintGlyph(painter, QRectF(0, 0, 32, 32), QString(ch), 16, Qt::AlignCenter);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr std::size_t kHeader = 9;
    if (size < kHeader)
        return -1;
    const std::uint8_t flags = data[0];
    std::int32_t pixelSize;
    std::memcpy(&pixelSize, data + 1, sizeof pixelSize);
    pixelSize = std::int32_t(qFromLittleEndian(quint32(pixelSize)));
    const auto quarter = [&](std::size_t i) { return qreal(std::int8_t(data[5 + i])) / 4.0; };
    const QRectF rect(quarter(0), quarter(1), quarter(2), quarter(3));
    const char *textBytes = reinterpret_cast<const char *>(data + kHeader);
    const qsizetype textSize = qsizetype(size - kHeader);

    QString text;
    switch (flags & 3) {
    case 0:
        // Copied, not cast: the bytes need not be aligned for UTF-16 units.
        text = QString(textSize / 2, Qt::Uninitialized);
        std::memcpy(text.data(), textBytes, size_t(text.size()) * sizeof(QChar));
        break;
    case 1:
        text = QString::fromUtf8(textBytes, textSize);
        break;
    default:
        text = QString::fromLatin1(textBytes, textSize);
        break;
    }

    const Tables &t = tables();
    const QString direct = Typography::Icons::glyph(text);
    FUZZ_CHECK(direct.isEmpty() != t.keys.contains(text));

    const QString resolved = Typography::Icons::glyphForSize(text, pixelSize);
    const bool isKey = t.keys.contains(text);
    if (pixelSize <= 0 || resolved == text) {
        FUZZ_CHECK(resolved == (isKey ? direct : text));
    } else {
        // Anything that resolved is a glyph of the catalog, and a key stays within its own icon.
        const auto it = t.keyOfGlyph.constFind(resolved);
        FUZZ_CHECK(it != t.keyOfGlyph.constEnd());
        if (isKey)
            FUZZ_CHECK(stemOf(*it) == stemOf(text));
    }
    const int snapped = Typography::Icons::snapIconPixelSize(pixelSize);
    FUZZ_CHECK(snapped > 0 && snapped <= 64);

    QImage image(QSize(24, 24) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPixelRatios[(flags >> 2) & 3]);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QFont before = painter.font();
    // Painting is bounded to keep each run short; resolution above saw the whole text.
    Typography::Icons::paintGlyph(painter, rect, text.left(64), pixelSize,
        Qt::Alignment(kAlignments[(flags >> 4) & 15]));
    FUZZ_CHECK(painter.font() == before);
    return 0;
}
