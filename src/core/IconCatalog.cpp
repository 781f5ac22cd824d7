#include "core/IconCatalog.h"

#include "core/IconCatalog_p.h"
#include "core/Logging.h"
#include "core/Resources.h"
#include "core/Typography.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QStringTokenizer>
#include <QtGui/QGlyphRun>
#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QRawFont>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace Typography::Icons {

namespace {

const QString CatalogPath = QStringLiteral(":/res/icons/ZuzezuZaIcons.json");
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
    const auto object = loadJsonObject(CatalogPath,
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

/*
    What drawing an icon needs from the catalog comes from the key table built into the library, which
    was made from the same JSON when the library was built: reading the JSON here would cost the first
    icon a process paints tens of milliseconds. The full catalog (display names, sorted by them) is
    only read when someone asks for it.
*/
const detail::IconKeyTable &keyTable()
{
    static const detail::IconKeyTable &table = []() -> const detail::IconKeyTable & {
        static constexpr detail::IconKeyTable empty{};
        velora::resources::ensureRegistered();
        if (QFile::exists(CatalogPath))
            return detail::bundledIconKeys();
        // A resource tree without the catalog answers as the empty catalog does, which warns once.
        catalog();
        return empty;
    }();
    return table;
}

QString glyphOf(char32_t codepoint)
{
    const char32_t units[] = {codepoint};
    return QString::fromUcs4(units, 1);
}

/// The variant of the catalog key @p key.
std::optional<quint32> findKey(QStringView key)
{
    const auto parts = parseIconKey(key);
    if (!parts)
        return std::nullopt;
    const detail::IconKeyTable &table = keyTable();
    const auto stem = table.findStem(parts->stem.sliced(KeyPrefix.size()));
    return stem ? table.findVariant(*stem, parts->size) : std::nullopt;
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

/*
    A string that starts like a key but names no icon is drawn as its own letters, which looks like a
    deliberate label: said once per key, so that a mistyped key is found without a warning per paint.
    Keys are remembered by hash, and only so many of them, so that text from outside costs bounded
    memory.
*/
void reportUnknownKey(const QString &key)
{
    static constexpr qsizetype MaximumReported = 1024;
    static constexpr qsizetype MaximumShown = 200;
    static QMutex mutex;
    static QSet<size_t> reported;
    const size_t hash = qHash(key);
    bool last = false;
    {
        // Not held while warning: a message handler may paint, and so come back here.
        const QMutexLocker locker(&mutex);
        if (reported.size() >= MaximumReported || reported.contains(hash))
            return;
        reported.insert(hash);
        last = reported.size() == MaximumReported;
    }
    const QString shown = key.size() > MaximumShown ? key.first(MaximumShown) + QChar(0x2026) : key;
    qCWarning(velora::logging::typographyCategory,
              "Unknown icon key \"%s\": the icon catalog has no such key, so its text is drawn instead%s",
              qUtf8Printable(shown), last ? "; further unknown keys are not reported" : "");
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
    const std::optional<quint32> variant = findKey(key);
    return variant ? glyphOf(keyTable().variants[*variant].codepoint) : QString();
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
    const detail::IconKeyTable &table = keyTable();
    const std::optional<quint32> exact = findKey(nameOrGlyph);
    // Without a catalog every key misses; that was said once already.
    if (!exact && table.variantCount > 0 && nameOrGlyph.startsWith(KeyPrefix))
        reportUnknownKey(nameOrGlyph);
    const QString text = exact ? glyphOf(table.variants[*exact].codepoint) : nameOrGlyph;
    if (pixelSize <= 0)
        return text;
    const int target = snapIconPixelSize(pixelSize);

    // The icon whose sizes to choose from: the key's own, an alias target's or a catalog glyph's.
    std::optional<quint32> stem;
    if (exact) {
        stem = table.stemOf(*exact);
    } else if (const auto codepoint = singleCodePoint(nameOrGlyph)) {
        // A catalog glyph is its own icon, found in the built-in table; only other code points are read
        // from the aliases, which the first look-up parses from their JSON.
        if (const auto variant = table.findCodepoint(*codepoint)) {
            stem = table.stemOf(*variant);
        } else {
            const auto &aliases = aliasTargets();
            if (const auto aliasIt = aliases.constFind(*codepoint); aliasIt != aliases.constEnd()) {
                if (const auto parts = parseIconKey(*aliasIt))
                    stem = table.findStem(parts->stem.sliced(KeyPrefix.size()));
            }
        }
    }
    if (!stem)
        return text;

    // Sizes ascend, so the nearest one wins and, at equal distance, the first at or above the target.
    const detail::IconStem &entry = table.stems[*stem];
    std::optional<quint32> best;
    int bestSize = 0;
    for (quint32 i = entry.firstVariant; i < entry.firstVariant + entry.variantCount; ++i) {
        const int size = int(table.variants[i].size);
        if (size == target)
            return glyphOf(table.variants[i].codepoint);
        const int distance = std::abs(size - target);
        const int bestDistance = std::abs(bestSize - target);
        const bool nearer = distance < bestDistance
            || (distance == bestDistance && bestSize < target && size >= target);
        if (!best || nearer) {
            best = i;
            bestSize = size;
        }
    }
    return best ? glyphOf(table.variants[*best].codepoint) : text;
}

QStringList searchKeys(const QString &text)
{
    // The query splits into words as a key does; each query word must begin one of the key's words.
    // Repeated words count once: however long the query, an icon is then tested against at most the
    // words that begin one of its own words, and one more.
    const QString lowered = text.toLower();
    QList<QStringView> words;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= lowered.size(); ++i) {
        const bool separator = i == lowered.size() || lowered.at(i).isSpace() || lowered.at(i) == u'_'
            || lowered.at(i) == u'-';
        if (!separator)
            continue;
        if (i > start)
            words.append(QStringView(lowered).sliced(start, i - start));
        start = i + 1;
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());

    static const QList<QLatin1StringView> fixedWords
        = {QLatin1StringView("ic"), QLatin1StringView("velora"), QLatin1StringView("regular")};
    const auto beginsAnyOf = [](QStringView query, const QList<QLatin1StringView> &keyWords) {
        return std::any_of(keyWords.begin(), keyWords.end(),
                           [&](QLatin1StringView keyWord) { return keyWord.startsWith(query); });
    };
    const auto equalsAnyOf = [](QStringView query, const QList<QLatin1StringView> &keyWords) {
        return std::any_of(keyWords.begin(), keyWords.end(),
                           [&](QLatin1StringView keyWord) { return keyWord == query; });
    };

    // Keys that match word for word come first: whoever types "pin 20" means the pin, not one of the
    // many icons that show a pin beside something else.
    const detail::IconKeyTable &table = keyTable();
    QStringList wordForWord;
    QStringList others;
    QList<QLatin1StringView> nameWords;
    QList<QLatin1StringView> sizes;
    std::vector<std::array<char, 12>> sizeDigits;
    QList<QStringView> sizeWords;
    QList<QStringView> notInName;
    for (quint32 stem = 0; stem < table.stemCount; ++stem) {
        const QLatin1StringView name = table.name(stem);
        nameWords.clear();
        for (const auto part : name.tokenize(QLatin1Char('_')))
            nameWords.append(part);
        const detail::IconStem &entry = table.stems[stem];
        sizes.clear();
        sizeDigits.resize(entry.variantCount);
        for (quint32 i = 0; i < entry.variantCount; ++i) {
            std::array<char, 12> &digits = sizeDigits[i];
            const auto end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                           table.variants[entry.firstVariant + i].size).ptr;
            sizes.append(QLatin1StringView(digits.data(), end));
        }
        // A word that begins no word of the name must begin a size, which then picks the keys.
        sizeWords.clear();
        const bool stemMatches = std::all_of(words.begin(), words.end(), [&](QStringView query) {
            if (beginsAnyOf(query, nameWords) || beginsAnyOf(query, fixedWords))
                return true;
            sizeWords.append(query);
            return beginsAnyOf(query, sizes);
        });
        if (!stemMatches)
            continue;
        // Word for word: the name has no word the query lacks, and each query word is a whole word of
        // the key. Words are distinct, so at most one of them can be the size.
        notInName.clear();
        for (const QStringView query : std::as_const(words)) {
            if (!equalsAnyOf(query, nameWords) && !equalsAnyOf(query, fixedWords))
                notInName.append(query);
        }
        const bool nameCovered = notInName.size() <= 1
            && std::all_of(nameWords.begin(), nameWords.end(), [&](QLatin1StringView nameWord) {
                   return std::any_of(words.begin(), words.end(),
                                      [&](QStringView query) { return query == nameWord; });
               });
        for (quint32 i = 0; i < entry.variantCount; ++i) {
            if (!std::all_of(sizeWords.begin(), sizeWords.end(),
                             [&](QStringView query) { return sizes.at(i).startsWith(query); })) {
                continue;
            }
            const bool exact = nameCovered && (notInName.isEmpty() || notInName.front() == sizes.at(i));
            QStringList &group = exact ? wordForWord : others;
            group.append(KeyPrefix + name + QLatin1Char('_') + sizes.at(i) + KeySuffix);
        }
    }
    return wordForWord + others;
}

namespace {

/*!
    Draws @p text, one glyph of @p font, where QPainter::drawText(@p rect, @p alignment, @p text) draws
    it, as a glyph run: an icon is one glyph, and drawText() lays it out as a paragraph first, itemizing
    and shaping it, which for the first icon of a process also loads the font's shaping tables. Left to
    right the one line's box (ascent and descent high, the advance wide) is aligned in the rectangle,
    its origin truncated to the 1/64 pixel text is placed on, and the rectangle clips only where the
    box does not fit, as drawText() does. False, having drawn nothing, for what drawText() must lay out
    or draws along another path: a text of more than one glyph or one the font lacks (drawText() finds it
    in another font), right to left, an alignment other than to an edge or the centre, or a painter
    turned by other than quarter turns.
*/
bool paintSingleGlyph(
    QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, Qt::Alignment alignment)
{
    if (!singleCodePoint(text) || painter.layoutDirection() != Qt::LeftToRight
        || alignment.testAnyFlags(Qt::AlignJustify | Qt::AlignAbsolute | Qt::AlignBaseline))
        return false;
    // Turned by other than quarter turns, the two draw a glyph along different paths.
    const QTransform turn = painter.deviceTransform();
    const bool axesKept = (qFuzzyIsNull(turn.m12()) && qFuzzyIsNull(turn.m21()))
        || (qFuzzyIsNull(turn.m11()) && qFuzzyIsNull(turn.m22()));
    if (!axesKept || turn.type() == QTransform::TxProject)
        return false;
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    if (glyphs.size() != 1 || glyphs.front() == 0)
        return false;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    if (advances.size() != 1)
        return false;
    const qreal advance = advances.front().x();
    const qreal height = raw.ascent() + raw.descent();
    qreal dx = 0;
    if (alignment & Qt::AlignRight)
        dx = rect.width() - advance;
    else if (alignment & Qt::AlignHCenter)
        dx = (rect.width() - advance) / 2;
    qreal dy = 0;
    if (alignment & Qt::AlignBottom)
        dy = rect.height() - height;
    else if (alignment & Qt::AlignVCenter)
        dy = (rect.height() - height) / 2;
    // Text is placed on a grid of 1/64 pixel, its origin truncated towards zero.
    const auto onTextGrid = [](qreal v) { return qreal(qint64(v * 64)) / 64; };
    const QPointF baseline(onTextGrid(rect.x() + dx), onTextGrid(rect.y() + dy) + raw.ascent());

    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions({ QPointF(0, 0) });
    const bool clips = !rect.contains(QRectF(rect.x() + dx, rect.y() + dy, advance, height));
    if (clips) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    painter.drawGlyphRun(baseline, run);
    if (clips)
        painter.restore();
    return true;
}

} // namespace

void paintGlyph(QPainter &painter, const QRectF &rect, const QString &nameOrGlyph, int pixelSize,
                Qt::Alignment alignment)
{
    if (nameOrGlyph.isEmpty() || rect.width() <= 0 || rect.height() <= 0 || pixelSize <= 0)
        return;
    const QString text = glyphForSize(nameOrGlyph, pixelSize);
    const QFont iconFont = font(pixelSize);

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
    if (paintSingleGlyph(painter, snapped, text, iconFont, alignment))
        return;
    const QFont savedFont = painter.font();
    painter.setFont(iconFont);
    painter.drawText(snapped, int(alignment), text);
    painter.setFont(savedFont);
}

namespace detail {

namespace {

quint32 hashName(QStringView name)
{
    quint32 hash = 2166136261u;
    for (const QChar c : name)
        hash = (hash ^ quint32(c.unicode())) * 16777619u;
    return hash;
}

} // namespace

std::optional<quint32> IconKeyTable::findStem(QStringView text) const
{
    if (slotCount == 0)
        return std::nullopt;
    // Names are plain ASCII; anything else would hash a character the table never stores.
    for (const QChar c : text) {
        if (c.unicode() > 0x7E)
            return std::nullopt;
    }
    const quint32 mask = slotCount - 1;
    for (quint32 at = hashName(text) & mask;; at = (at + 1) & mask) {
        const quint32 slot = slots[at];
        if (slot == 0)
            return std::nullopt;
        if (name(slot - 1) == text)
            return slot - 1;
    }
}

std::optional<quint32> IconKeyTable::findVariant(quint32 stem, QStringView digits) const
{
    // The table's sizes are plain decimal: "020" is no key's size.
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == u'0'))
        return std::nullopt;
    bool ok = false;
    const qulonglong size = digits.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    const IconStem &entry = stems[stem];
    for (quint32 i = entry.firstVariant; i < entry.firstVariant + entry.variantCount; ++i) {
        if (variants[i].size == size)
            return i;
    }
    return std::nullopt;
}

std::optional<quint32> IconKeyTable::findCodepoint(char32_t codepoint) const
{
    const quint32 *end = byCodepoint + variantCount;
    const auto below = [this](quint32 variant, char32_t c) { return variants[variant].codepoint < c; };
    const quint32 *it = std::lower_bound(byCodepoint, end, codepoint, below);
    return it != end && variants[*it].codepoint == codepoint ? std::optional<quint32>(*it) : std::nullopt;
}

quint32 IconKeyTable::stemOf(quint32 variant) const
{
    const auto before = [](quint32 v, const IconStem &stem) { return v < stem.firstVariant; };
    const IconStem *it = std::upper_bound(stems, stems + stemCount, variant, before);
    return quint32(it - stems) - 1;
}

} // namespace detail

} // namespace Typography::Icons
