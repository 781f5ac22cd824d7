#include "core/IconCatalog.h"

#include "core/Logging.h"
#include "core/Resources.h"
#include "core/Typography.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>

#include <algorithm>
#include <optional>
#include <cmath>

namespace Typography::Icons {

namespace {

const QString KeyPrefix = QStringLiteral("ic_velora_");
const QString KeySuffix = QStringLiteral("_regular");

// The key pattern "^(ic_velora_.+)_([0-9]+)_regular$", matched by hand: lookups run on every icon
// paint and a regular expression match costs several times the hash lookups around it.
struct KeyParts {
    QStringView stem; // prefix included
    QStringView size;
};

std::optional<KeyParts> parseIconKey(QStringView key)
{
    if (!key.startsWith(KeyPrefix) || !key.endsWith(KeySuffix))
        return std::nullopt;
    const QStringView body = key.chopped(KeySuffix.size());
    const qsizetype underscore = body.lastIndexOf(QLatin1Char('_'));
    if (underscore < 0)
        return std::nullopt;
    const QStringView size = body.sliced(underscore + 1);
    const QStringView stem = body.first(underscore);
    if (size.isEmpty() || stem.size() <= KeyPrefix.size())
        return std::nullopt;
    for (const QChar c : size) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    // "." in the pattern does not match a line break.
    if (stem.sliced(KeyPrefix.size()).contains(QLatin1Char('\n')))
        return std::nullopt;
    return KeyParts{stem, size};
}

QString humanizeName(QString text)
{
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    bool atWordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            atWordStart = true;
        } else {
            if (atWordStart)
                text[i] = c.toUpper();
            atWordStart = false;
        }
    }
    return text;
}

std::optional<QJsonObject> loadJsonObject(const QString &path, const char *openError, const char *parseError)
{
    velora::resources::ensureRegistered();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(velora::logging::typographyCategory) << openError;
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        const QString reason =
            error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a JSON object");
        qCWarning(velora::logging::typographyCategory) << parseError << reason;
        return std::nullopt;
    }
    return document.object();
}

QList<IconInfo> loadCatalog()
{
    QList<IconInfo> entries;
    const auto object = loadJsonObject(QStringLiteral(":/res/icons/ZuzezuZaIcons.json"),
                                       "Could not open the bundled Velora icon catalog",
                                       "Could not parse the bundled Velora icon catalog");
    if (!object)
        return entries;

    entries.reserve(object->size());
    for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
        IconInfo info;
        info.key = it.key();
        const double value = it.value().toDouble(0.0);
        info.codepoint = static_cast<char32_t>(static_cast<qint64>(std::trunc(value)) & 0xFFFFFFFF);
        if (const auto parts = parseIconKey(info.key)) {
            info.name = humanizeName(parts->stem.toString().remove(KeyPrefix));
            bool ok = false;
            const int size = parts->size.toInt(&ok, 10);
            info.size = ok ? size : 0;
        } else {
            info.name = humanizeName(info.key);
        }
        entries.append(std::move(info));
    }
    std::sort(entries.begin(), entries.end(), [](const IconInfo &a, const IconInfo &b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.size < b.size;
    });
    return entries;
}

QHash<char32_t, QString> loadAliasTargets()
{
    QHash<char32_t, QString> targets;
    const auto object = loadJsonObject(QStringLiteral(":/res/icons/ZuzezuZaIconAliases.json"),
                                       "Could not open the bundled Velora semantic icon aliases",
                                       "Could not parse the bundled Velora semantic icon aliases");
    if (!object)
        return targets;
    for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
        bool ok = false;
        const uint codepoint = it.key().toUInt(&ok, 16);
        if (!ok || !it.value().isString())
            continue;
        targets.insert(char32_t(codepoint), it.value().toString());
    }
    return targets;
}

const QHash<char32_t, int> &catalogCodepointIndex();

/*
    What drawing an icon needs from the catalog: each key's code point, and back. The full catalog
    (display names, sorted by them) costs a process about a fifth of a second to build, which the first
    icon painted would pay; these tables come straight from the JSON text, which is one flat object of
    plain keys and numbers, in a few milliseconds. A text of any other shape is read through catalog()
    instead, so both always agree.
*/
struct KeyTable {
    QString keys; ///< every key, one after the other; the views below point into it
    QHash<QStringView, char32_t> codepoints;
    /// The size digits of the pattern's keys, each once, by ascending value.
    QList<QStringView> sizes;
    bool uniqueCodepoints = true;
    QHash<char32_t, QStringView> keyOfCodepoint;

    std::optional<char32_t> find(QStringView key) const
    {
        const auto it = codepoints.constFind(key);
        return it == codepoints.constEnd() ? std::nullopt : std::optional<char32_t>(*it);
    }
};

QString glyphOf(char32_t codepoint)
{
    const char32_t units[] = {codepoint};
    return QString::fromUcs4(units, 1);
}

/// The members of @p text, a JSON object of string keys and non-negative integers, into @p table;
/// false when the text has any other shape (escapes, other values, repeated keys).
bool scanKeys(const QByteArray &text, KeyTable &table)
{
    const char *at = text.constBegin();
    const char *const end = text.constEnd();
    const auto skipSpace = [&] {
        while (at != end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t'))
            ++at;
    };
    const auto expect = [&](char c) {
        skipSpace();
        if (at == end || *at != c)
            return false;
        ++at;
        return true;
    };
    if (!expect('{'))
        return false;
    // The views are made once the keys text stops growing.
    QList<std::pair<qsizetype, qsizetype>> spans;
    QList<char32_t> values;
    skipSpace();
    if (at != end && *at == '}') {
        ++at;
    } else {
        for (;;) {
            if (!expect('"'))
                return false;
            const qsizetype start = table.keys.size();
            while (at != end && *at != '"') {
                const uchar c = uchar(*at);
                if (c == '\\' || c < 0x20 || c >= 0x80)
                    return false;
                table.keys.append(QLatin1Char(char(c)));
                ++at;
            }
            if (at == end)
                return false;
            ++at;
            if (!expect(':'))
                return false;
            skipSpace();
            qint64 value = 0;
            const char *digits = at;
            while (at != end && *at >= '0' && *at <= '9' && at - digits < 10)
                value = value * 10 + (*at++ - '0');
            const bool moreNumber
                = at != end && ((*at >= '0' && *at <= '9') || *at == '.' || *at == 'e' || *at == 'E');
            if (at == digits || moreNumber)
                return false;
            spans.append({start, table.keys.size() - start});
            values.append(char32_t(value & 0xFFFFFFFF));
            skipSpace();
            if (at != end && *at == ',') {
                ++at;
                continue;
            }
            if (!expect('}'))
                return false;
            break;
        }
    }
    skipSpace();
    if (at != end)
        return false;
    table.codepoints.reserve(spans.size());
    QHash<QStringView, int> sizeValues;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const QStringView key = QStringView(table.keys).sliced(spans.at(i).first, spans.at(i).second);
        if (table.codepoints.contains(key))
            return false;
        table.codepoints.insert(key, values.at(i));
        if (const auto parts = parseIconKey(key); parts && !sizeValues.contains(parts->size)) {
            bool ok = false;
            const int size = parts->size.toInt(&ok, 10);
            if (!ok)
                return false;
            sizeValues.insert(parts->size, size);
        }
    }
    table.sizes = sizeValues.keys();
    std::sort(table.sizes.begin(), table.sizes.end(), [&](QStringView a, QStringView b) {
        const int x = sizeValues.value(a);
        const int y = sizeValues.value(b);
        return x != y ? x < y : a < b;
    });
    table.keyOfCodepoint.reserve(spans.size());
    for (auto it = table.codepoints.constBegin(); it != table.codepoints.constEnd(); ++it) {
        if (table.keyOfCodepoint.contains(it.value()))
            table.uniqueCodepoints = false;
        table.keyOfCodepoint.insert(it.value(), it.key());
    }
    return true;
}

const KeyTable &keyTable()
{
    static const KeyTable table = [] {
        KeyTable result;
        velora::resources::ensureRegistered();
        QFile file(QStringLiteral(":/res/icons/ZuzezuZaIcons.json"));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            result.keys.reserve(text.size());
            if (scanKeys(text, result))
                return result;
        }
        // Any other shape, or a text that does not open: the full catalog reads it (and warns).
        result = KeyTable();
        const QList<IconInfo> &entries = catalog();
        qsizetype length = 0;
        for (const IconInfo &info : entries)
            length += info.key.size();
        result.keys.reserve(length);
        for (const IconInfo &info : entries)
            result.keys.append(info.key);
        QHash<QStringView, int> sizeValues;
        qsizetype start = 0;
        for (const IconInfo &info : entries) {
            const QStringView key = QStringView(result.keys).sliced(start, info.key.size());
            start += info.key.size();
            result.codepoints.insert(key, info.codepoint);
            if (const auto parts = parseIconKey(key))
                sizeValues.insert(parts->size, info.size);
        }
        result.sizes = sizeValues.keys();
        std::sort(result.sizes.begin(), result.sizes.end(), [&](QStringView a, QStringView b) {
            const int x = sizeValues.value(a);
            const int y = sizeValues.value(b);
            return x != y ? x < y : a < b;
        });
        // The code point index of the catalog decides between keys that share a code point.
        result.uniqueCodepoints = false;
        return result;
    }();
    return table;
}

const QHash<char32_t, int> &catalogCodepointIndex()
{
    static const QHash<char32_t, int> index = [] {
        QHash<char32_t, int> result;
        const QList<IconInfo> &entries = catalog();
        result.reserve(entries.size());
        for (int i = 0; i < entries.size(); ++i)
            result.insert(entries.at(i).codepoint, i);
        return result;
    }();
    return index;
}

const QHash<char32_t, QString> &aliasTargets()
{
    static const QHash<char32_t, QString> targets = loadAliasTargets();
    return targets;
}

// The single code point of a one-character string (one UTF-16 unit or one surrogate pair).
std::optional<char32_t> singleCodePoint(const QString &text)
{
    if (text.size() == 1 && !text.at(0).isSurrogate())
        return text.at(0).unicode();
    if (text.size() == 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(text.at(0), text.at(1));
    return std::nullopt;
}

} // namespace

QString IconInfo::glyph() const
{
    const char32_t units[] = {codepoint};
    return QString::fromUcs4(units, 1);
}

const QList<IconInfo> &catalog()
{
    static const QList<IconInfo> entries = loadCatalog();
    return entries;
}

QString glyph(const QString &key)
{
    const std::optional<char32_t> codepoint = keyTable().find(key);
    return codepoint ? glyphOf(*codepoint) : QString();
}

int snapIconPixelSize(int pixelSize)
{
    if (pixelSize <= 0)
        return 16;
    if (pixelSize < 12)
        return pixelSize;
    static constexpr int steps[] = {12, 16, 20, 24, 28, 32, 40, 48, 64};
    int best = steps[0];
    for (const int step : steps) {
        // Iterating upwards with <= makes the larger step win a tie.
        if (std::abs(step - pixelSize) <= std::abs(best - pixelSize))
            best = step;
    }
    return best;
}

QFont font(int pixelSize)
{
    QFont result(velora::fontcompat::IconFamily);
    result.setPixelSize(snapIconPixelSize(pixelSize));
    result.setHintingPreference(QFont::PreferVerticalHinting);
    result.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias
                                                 | QFont::NoSubpixelAntialias));
    return result;
}

QString glyphForSize(const QString &nameOrGlyph, int pixelSize)
{
    const KeyTable &table = keyTable();
    const std::optional<char32_t> exact = table.find(nameOrGlyph);
    const QString text = exact ? glyphOf(*exact) : nameOrGlyph;
    if (pixelSize <= 0)
        return text;
    const int target = snapIconPixelSize(pixelSize);

    QStringView key;
    QString aliasKey;
    if (exact) {
        key = nameOrGlyph;
    } else if (const auto codepoint = singleCodePoint(nameOrGlyph)) {
        const auto &aliases = aliasTargets();
        const auto aliasIt = aliases.constFind(*codepoint);
        if (aliasIt != aliases.constEnd()) {
            aliasKey = *aliasIt;
            key = aliasKey;
        } else if (table.uniqueCodepoints) {
            key = table.keyOfCodepoint.value(*codepoint);
        } else {
            const auto &byCodepoint = catalogCodepointIndex();
            const auto cpIt = byCodepoint.constFind(*codepoint);
            if (cpIt != byCodepoint.constEnd()) {
                aliasKey = catalog().at(*cpIt).key;
                key = aliasKey;
            }
        }
    }

    const auto parts = parseIconKey(key);
    if (!parts)
        return text;
    const auto sized = [&](QStringView size) {
        QString candidate;
        candidate.reserve(parts->stem.size() + 1 + size.size() + KeySuffix.size());
        candidate.append(parts->stem).append(QLatin1Char('_')).append(size).append(KeySuffix);
        return table.find(candidate);
    };
    if (const auto found = sized(QString::number(target)))
        return glyphOf(*found);

    // The stem's sizes by ascending value, as the catalog orders them.
    std::optional<char32_t> best;
    int bestSize = 0;
    for (const QStringView digits : table.sizes) {
        const auto found = sized(digits);
        if (!found)
            continue;
        const int size = digits.toInt();
        const int distance = std::abs(size - target);
        const int bestDistance = std::abs(bestSize - target);
        const bool nearer = distance < bestDistance
            || (distance == bestDistance && bestSize < target && size >= target);
        if (!best || nearer) {
            best = found;
            bestSize = size;
        }
    }
    return best ? glyphOf(*best) : text;
}

void paintGlyph(QPainter &painter, const QRectF &rect, const QString &nameOrGlyph, int pixelSize,
                Qt::Alignment alignment)
{
    if (nameOrGlyph.isEmpty() || rect.width() <= 0 || rect.height() <= 0 || pixelSize <= 0)
        return;
    const QString text = glyphForSize(nameOrGlyph, pixelSize);
    const QFont savedFont = painter.font();
    painter.setFont(font(pixelSize));

    QRectF snapped = rect;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (dpr > 0) {
        // Whole device pixels keep the glyph's hinted stems sharp at fractional scales.
        const auto snap = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
        const qreal left = snap(rect.left());
        const qreal top = snap(rect.top());
        snapped = QRectF(left, top, snap(rect.x() + rect.width()) - left, snap(rect.y() + rect.height()) - top);
    }

    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignHCenter;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    painter.drawText(snapped, int(alignment), text);
    painter.setFont(savedFont);
}

} // namespace Typography::Icons
