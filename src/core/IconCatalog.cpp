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

const QHash<QString, int> &catalogIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> result;
        const QList<IconInfo> &entries = catalog();
        result.reserve(entries.size());
        for (int i = 0; i < entries.size(); ++i)
            result.insert(entries.at(i).key, i);
        return result;
    }();
    return index;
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

const QHash<QString, QList<int>> &catalogVariants()
{
    static const QHash<QString, QList<int>> variants = [] {
        QHash<QString, QList<int>> result;
        const QList<IconInfo> &entries = catalog();
        for (int i = 0; i < entries.size(); ++i) {
            if (const auto parts = parseIconKey(entries.at(i).key))
                result[parts->stem.toString()].append(i);
        }
        return result;
    }();
    return variants;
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
    const auto &index = catalogIndex();
    const auto it = index.constFind(key);
    return it == index.constEnd() ? QString() : catalog().at(*it).glyph();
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
    const auto &index = catalogIndex();
    const auto keyIt = index.constFind(nameOrGlyph);
    const bool isKey = keyIt != index.constEnd();
    const QString text = isKey ? catalog().at(*keyIt).glyph() : nameOrGlyph;
    if (pixelSize <= 0)
        return text;
    const int target = snapIconPixelSize(pixelSize);

    QString key;
    if (isKey) {
        key = nameOrGlyph;
    } else if (const auto codepoint = singleCodePoint(nameOrGlyph)) {
        const auto &aliases = aliasTargets();
        const auto aliasIt = aliases.constFind(*codepoint);
        if (aliasIt != aliases.constEnd()) {
            key = *aliasIt;
        } else {
            const auto &byCodepoint = catalogCodepointIndex();
            const auto cpIt = byCodepoint.constFind(*codepoint);
            if (cpIt != byCodepoint.constEnd())
                key = catalog().at(*cpIt).key;
        }
    }

    const auto parts = parseIconKey(key);
    if (!parts)
        return text;
    QString candidate;
    candidate.reserve(parts->stem.size() + 4 + KeySuffix.size());
    candidate.append(parts->stem).append(QLatin1Char('_')).append(QString::number(target)).append(KeySuffix);
    if (const auto it = index.constFind(candidate); it != index.constEnd())
        return catalog().at(*it).glyph();

    const auto &variants = catalogVariants();
    const auto variantIt = variants.constFind(parts->stem.toString());
    if (variantIt == variants.constEnd() || variantIt->isEmpty())
        return text;
    const QList<IconInfo> &entries = catalog();
    int best = variantIt->first();
    for (const int i : *variantIt) {
        const int size = entries.at(i).size;
        const int bestSize = entries.at(best).size;
        const int distance = std::abs(size - target);
        const int bestDistance = std::abs(bestSize - target);
        if (distance < bestDistance || (distance == bestDistance && bestSize < target && size >= target))
            best = i;
    }
    return entries.at(best).glyph();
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
