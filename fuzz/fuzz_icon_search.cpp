// Icon key search: arbitrary text through searchKeys(), as an application's search field would pass it.
//
// Input: byte 0 holds the text encoding (bits 0-1: UTF-16, UTF-8, Latin-1); the rest the text. The keys
// found are exactly the catalog keys of which each word of the text begins a word (checked against
// every key when the text has a few words), each found once; the text with every word repeated finds
// the same keys.
#include "FuzzSupport.h"

#include "core/IconCatalog.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Every catalog key with its words.
const QHash<QString, QStringList> &catalogKeys()
{
    static const QHash<QString, QStringList> keys = [] {
        QHash<QString, QStringList> result;
        for (const Typography::Icons::IconInfo &info : Typography::Icons::catalog())
            result.insert(info.key, info.key.split(QLatin1Char('_')));
        return result;
    }();
    return keys;
}

// Words as the search documents them: split at blanks, underscores and hyphens, in lower case.
QStringList wordsOf(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text.toLower()) {
        if (c.isSpace() || c == u'_' || c == u'-') {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

bool matches(const QStringList &keyWords, const QStringList &words)
{
    return std::all_of(words.begin(), words.end(), [&](const QString &word) {
        return std::any_of(keyWords.begin(), keyWords.end(),
                           [&](const QString &keyWord) { return keyWord.startsWith(word); });
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::silenceMessages();
    catalogKeys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return -1;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    QString text;
    switch (data[0] & 3) {
    case 0:
        // Copied, not cast: the bytes need not be aligned for UTF-16 units.
        text = QString(length / 2, Qt::Uninitialized);
        std::memcpy(text.data(), bytes, size_t(text.size()) * sizeof(QChar));
        break;
    case 1:
        text = QString::fromUtf8(bytes, length);
        break;
    default:
        text = QString::fromLatin1(bytes, length);
        break;
    }

    const QStringList found = Typography::Icons::searchKeys(text);
    const QSet<QString> foundSet(found.begin(), found.end());
    FUZZ_CHECK(foundSet.size() == found.size());
    const QStringList words = wordsOf(text);
    for (const QString &key : found) {
        const auto it = catalogKeys().constFind(key);
        FUZZ_CHECK(it != catalogKeys().constEnd() && matches(*it, words));
    }
    // Nothing is missed; a long text only has its answer checked, to keep each run short.
    if (words.size() <= 4) {
        for (auto it = catalogKeys().constBegin(); it != catalogKeys().constEnd(); ++it)
            FUZZ_CHECK(matches(it.value(), words) == foundSet.contains(it.key()));
    }
    FUZZ_CHECK(Typography::Icons::searchKeys(text + QLatin1Char(' ') + text) == found);
    return 0;
}
