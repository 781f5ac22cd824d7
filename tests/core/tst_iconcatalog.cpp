/*
 * Checks how icon keys are looked up, searched and drawn. An exact key gives a glyph,
 * glyphForSize() swaps that glyph for the one designed nearest to a pixel size, and paintGlyph()
 * draws the result into a rectangle snapped to device pixels. The searches are compared with the
 * full catalog and with matching rules restated in the tests. Painting is compared with the
 * painter's own drawText(), pixel by pixel. The resources are initialised first, since the tables
 * of expected glyphs are themselves filled from the catalog.
 */
#include "TestRunner.h"

#include "core/IconCatalog.h"
#include "core/Resources.h"
#include "core/Typography.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <cmath>
#include <utility>

using namespace Typography;

class IconCatalogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void catalogIsSortedAndWellFormed();
    void everyEntryResolvesToItsOwnGlyph();
    void glyphNeedsTheExactKey_data();
    void glyphNeedsTheExactKey();
    void searchKeys_data();
    void searchKeys();
    void searchWithoutWordsListsEveryKey();
    void searchOrdersByNameThenSize();
    void searchListsWordForWordMatchesFirst_data();
    void searchListsWordForWordMatchesFirst();
    void searchOfARepeatedWordCostsOneWord();
    void snapIconPixelSize_data();
    void snapIconPixelSize();
    void glyphForSize_data();
    void glyphForSize();
    void glyphForSizeOfSurrogatePairGlyph();
    void unknownKeyIsSaidOnce_data();
    void unknownKeyIsSaidOnce();
    void fontUsesSnappedSizeAndQualityStrategy();
    void paintGlyphSkipsInvalidInput_data();
    void paintGlyphSkipsInvalidInput();
    void paintGlyphAlignsAndSnaps();
    void paintGlyphDrawsWhatDrawTextDraws_data();
    void paintGlyphDrawsWhatDrawTextDraws();
};

void IconCatalogTest::initTestCase()
{
    QVERIFY(velora::initializeResources());
    // The loops over the catalog would pass without checking anything if it were empty.
    QVERIFY(!Icons::catalog().isEmpty());
}

void IconCatalogTest::catalogIsSortedAndWellFormed()
{
    const QList<Icons::IconInfo> &entries = Icons::catalog();
    // Compares each entry with the one before it, so it starts at 1. Names must ascend without
    // regard to case, and within one name the sizes must not fall: a 16 before a 20 passes, a 20
    // before a 16 fails. Equal sizes are allowed.
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const int byName = entries.at(i - 1).name.compare(entries.at(i).name, Qt::CaseInsensitive);
        QVERIFY2(byName < 0 || (byName == 0 && entries.at(i - 1).size <= entries.at(i).size),
                 qPrintable(entries.at(i).key));
    }
    // One known entry ties the fields together: its key yields the spaced, capitalised name and
    // the number 16, and its glyph equals the one found by key.
    const auto it = std::find_if(entries.begin(), entries.end(), [](const Icons::IconInfo &info) {
        return info.key == QLatin1String("ic_velora_arrow_upload_16_regular");
    });
    QVERIFY(it != entries.end());
    QCOMPARE(it->name, QStringLiteral("Arrow Upload"));
    QCOMPARE(it->size, 16);
    QCOMPARE(it->glyph(), Icons::glyph(it->key));
}

void IconCatalogTest::everyEntryResolvesToItsOwnGlyph()
{
    // Painting looks icons up without the sorted catalog: every entry must be found there too, by its key
    // alone and at its own designed size.
    for (const Icons::IconInfo &info : Icons::catalog()) {
        QCOMPARE(Icons::glyph(info.key), info.glyph());
        // Only sizes that snapping leaves alone are compared. A size of 20 stays 20, but 18 would
        // become 20, and the nearest glyph then need not be the entry's own. Entries without a
        // positive size are checked by key alone.
        if (info.size > 0 && Icons::snapIconPixelSize(info.size) == info.size)
            QCOMPARE(Icons::glyphForSize(info.key, info.size), info.glyph());
    }
}

void IconCatalogTest::glyphNeedsTheExactKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    // Exact lookup forgives nothing, unlike searchKeys(): other letter case, surrounding spaces or
    // a missing size all give an empty glyph.
    QTest::newRow("exact") << QStringLiteral("ic_velora_checkmark_16_regular") << true;
    QTest::newRow("upper case") << QStringLiteral("IC_VELORA_CHECKMARK_16_REGULAR") << false;
    QTest::newRow("spaces") << QStringLiteral(" ic_velora_checkmark_16_regular ") << false;
    QTest::newRow("stem") << QStringLiteral("ic_velora_checkmark") << false;
    QTest::newRow("empty") << QString() << false;
}

void IconCatalogTest::glyphNeedsTheExactKey()
{
    QFETCH(QString, key);
    QFETCH(bool, found);
    QCOMPARE(!Icons::glyph(key).isEmpty(), found);
}

void IconCatalogTest::searchKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("included");
    QTest::addColumn<QStringList>("excluded");
    const auto keys = [](std::initializer_list<const char *> names) {
        QStringList result;
        for (const char *name : names)
            result.append(QString::fromLatin1(name));
        return result;
    };
    QTest::newRow("one word") << QStringLiteral("checkmark")
                              << keys({"ic_velora_checkmark_16_regular",
                                       "ic_velora_checkmark_circle_12_regular"})
                              << keys({"ic_velora_dismiss_16_regular"});
    // The word "up" begins both "up" and "upload", so both icons are found. The 16 pixel key drops
    // out because none of its words begins with "20".
    QTest::newRow("words begin key words")
        << QStringLiteral("arrow up 20")
        << keys({"ic_velora_arrow_up_20_regular", "ic_velora_arrow_upload_20_regular"})
        << keys({"ic_velora_arrow_up_16_regular", "ic_velora_arrow_down_20_regular"});
    // Splits into "arrow", "up" and "20", the same words as plain lower case text with spaces.
    QTest::newRow("letter case and separators")
        << QStringLiteral(" Arrow-UP_20 ") << keys({"ic_velora_arrow_up_20_regular"})
        << keys({"ic_velora_arrow_up_24_regular"});
    // A pasted key is searched like any other text, as the five words "ic", "velora", "add", "20"
    // and "regular". The 16 pixel key has no word for "20".
    QTest::newRow("whole key") << QStringLiteral("ic_velora_add_20_regular")
                               << keys({"ic_velora_add_20_regular"}) << keys({"ic_velora_add_16_regular"});
    // Words match from their beginning only, so "rrow" does not find "arrow".
    QTest::newRow("middle of a word") << QStringLiteral("rrow") << QStringList()
                                      << keys({"ic_velora_arrow_up_20_regular"});
    QTest::newRow("no icon") << QStringLiteral("qqqq zzzz") << QStringList() << QStringList();
}

void IconCatalogTest::searchKeys()
{
    QFETCH(QString, text);
    QFETCH(QStringList, included);
    QFETCH(QStringList, excluded);
    const QStringList found = Icons::searchKeys(text);
    for (const QString &key : included)
        QVERIFY2(found.contains(key), qPrintable(key));
    for (const QString &key : excluded)
        QVERIFY2(!found.contains(key), qPrintable(key));
    // An empty list of wanted keys means that nothing at all may be found, not that anything goes.
    if (included.isEmpty())
        QCOMPARE(found, QStringList());
    // Every key found names an icon, and each word of the text begins one of the key's words.
    const QStringList words = text.toLower().split(QRegularExpression(QStringLiteral("[\\s_-]+")),
                                                   Qt::SkipEmptyParts);
    for (const QString &key : found) {
        QVERIFY2(!Icons::glyph(key).isEmpty(), qPrintable(key));
        const QStringList keyWords = key.split(QLatin1Char('_'));
        // The order of the words is not checked, and two words of the text may match the same word
        // of the key.
        for (const QString &word : words) {
            QVERIFY2(std::any_of(keyWords.begin(), keyWords.end(),
                                 [&](const QString &keyWord) { return keyWord.startsWith(word); }),
                     qPrintable(key + QLatin1Char(' ') + word));
        }
    }
}

void IconCatalogTest::searchWithoutWordsListsEveryKey()
{
    // The keys built into the library are the catalog's keys, no more and no fewer.
    QStringList catalogKeys;
    for (const Icons::IconInfo &info : Icons::catalog())
        catalogKeys.append(info.key);
    QStringList all = Icons::searchKeys(QString());
    QCOMPARE(all.size(), catalogKeys.size());
    // A text of separators holds no words and must give the same list in the same order, so this
    // is compared before the sorting below.
    QCOMPARE(Icons::searchKeys(QStringLiteral(" _ - ")), all);
    // Only the contents matter here, so both lists are sorted. Comparing whole lists also catches
    // a key listed twice.
    all.sort();
    catalogKeys.sort();
    QCOMPARE(all, catalogKeys);
}

void IconCatalogTest::searchOrdersByNameThenSize()
{
    const QStringList found = Icons::searchKeys(QStringLiteral("add"));
    const qsizetype at16 = found.indexOf(QStringLiteral("ic_velora_add_16_regular"));
    const qsizetype at20 = found.indexOf(QStringLiteral("ic_velora_add_20_regular"));
    const qsizetype at48 = found.indexOf(QStringLiteral("ic_velora_add_48_regular"));
    const qsizetype circle = found.indexOf(QStringLiteral("ic_velora_add_circle_16_regular"));
    // indexOf() gives -1 for a missing key. With the first position at least 0 and the others
    // strictly rising, the chain also proves that all three were found.
    QVERIFY(at16 >= 0 && at16 < at20 && at20 < at48);
    QVERIFY2(circle < 0 || at48 < circle, "a name's sizes stay together, before the longer names");
}

void IconCatalogTest::searchListsWordForWordMatchesFirst_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first"); // empty: no key matches word for word
    QTest::newRow("name and size") << QStringLiteral("pin 20") << QStringLiteral("ic_velora_pin_20_regular");
    QTest::newRow("words in another order") << QStringLiteral("up Arrow-20")
                                            << QStringLiteral("ic_velora_arrow_up_20_regular");
    // The text names no size, so every size of the icon matches word for word and the smallest,
    // 10, comes first.
    QTest::newRow("name without size") << QStringLiteral("chevron down")
                                       << QStringLiteral("ic_velora_chevron_down_10_regular");
    QTest::newRow("whole key") << QStringLiteral("ic_velora_dismiss_24_regular")
                               << QStringLiteral("ic_velora_dismiss_24_regular");
    // "pi" and "2" only begin words such as "pin" and "20", so keys are found but none matches
    // word for word.
    QTest::newRow("beginnings only") << QStringLiteral("pi 2") << QString();
}

void IconCatalogTest::searchListsWordForWordMatchesFirst()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    const QStringList words = text.toLower().split(QRegularExpression(QStringLiteral("[\\s_-]+")),
                                                   Qt::SkipEmptyParts);
    // Each word of the text is a whole word of the key, and the icon's name has no other word.
    const auto wordForWord = [&](const QString &key) {
        // Drops the two leading words and the trailing size and style. The key
        // ic_velora_arrow_up_20_regular has six words, and mid(2, 2) leaves "arrow" and "up".
        const QStringList keyWords = key.split(QLatin1Char('_'));
        const QStringList name = keyWords.mid(2, keyWords.size() - 4);
        // Both directions are needed. For "pin 20" the first test rejects the 16 pixel key, which
        // lacks "20". For "arrow" the second rejects an arrow upload key, whose name has a word
        // the text does not.
        return std::all_of(words.begin(), words.end(), [&](const QString &w) { return keyWords.contains(w); })
            && std::all_of(name.begin(), name.end(), [&](const QString &w) { return words.contains(w); });
    };
    // Maps each key to its place in the full listing, which then serves as the expected order
    // within both groups.
    QHash<QString, qsizetype> listed;
    const QStringList every = Icons::searchKeys(QString());
    for (qsizetype i = 0; i < every.size(); ++i)
        listed.insert(every.at(i), i);

    const QStringList found = Icons::searchKeys(text);
    QVERIFY(!found.isEmpty());
    // When even the first hit is no word-for-word match, an empty string is compared, which is
    // what the row "beginnings only" expects.
    QCOMPARE(wordForWord(found.first()) ? found.first() : QString(), first);
    // The word-for-word keys, then the others, each group in the order of the full listing.
    bool others = false;
    qsizetype previous = -1;
    for (const QString &key : found) {
        // The first key that does not match word for word opens the second group, and the order
        // check starts again from -1 because that group's places may begin lower.
        if (!wordForWord(key) && !others) {
            others = true;
            previous = -1;
        }
        // Once the second group is open, a late word-for-word key makes both sides true and fails.
        QVERIFY2(wordForWord(key) != others, qPrintable(key));
        // A key missing from the full listing counts as -1 and fails. The strict comparison also
        // rejects a key listed twice.
        QVERIFY2(listed.value(key, -1) > previous, qPrintable(key));
        previous = listed.value(key);
    }
}

void IconCatalogTest::searchOfARepeatedWordCostsOneWord()
{
    // A hundred thousand words, nearly all repeats, end and answer as the distinct words do.
    const QString repeated = QStringLiteral("arrow up ").repeated(50000);
    // The words are swapped on the right, so this also shows that their order does not change the
    // list. No time limit is set here; a search that redid the work for each repeat would show as
    // a very long run.
    QCOMPARE(Icons::searchKeys(repeated), Icons::searchKeys(QStringLiteral("up arrow")));
}

void IconCatalogTest::snapIconPixelSize_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("snapped");
    // Zero and negative requests fall back to 16, and sizes up to 12 stay as they are. Above that
    // the nearest step wins and a tie goes up: 13 becomes 12, but 14, halfway between 12 and 16,
    // becomes 16. The gaps widen later, so 43 gives 40, 44 gives 48 and 55 still gives 48. From 56
    // on the result is 64.
    const QList<std::pair<int, int>> cases = {{0, 16},  {-5, 16}, {1, 1},   {11, 11}, {12, 12}, {13, 12},
                                              {14, 16}, {17, 16}, {18, 20}, {22, 24}, {26, 28}, {30, 32},
                                              {36, 40}, {43, 40}, {44, 48}, {55, 48}, {56, 64}, {200, 64}};
    // The requested size is the row's name, so each size may appear only once to keep the names
    // distinct.
    for (const auto &[requested, snapped] : cases)
        QTest::addRow("%d", requested) << requested << snapped;
}

void IconCatalogTest::snapIconPixelSize()
{
    QFETCH(int, requested);
    // QTEST fetches the "snapped" column itself, which is why only the request is fetched above.
    QTEST(Icons::snapIconPixelSize(requested), "snapped");
}

void IconCatalogTest::glyphForSize_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QString>("expected");

    // Expected glyphs are looked up by key, so the table needs no character codes.
    const auto key = [](const char *name) { return Icons::glyph(QString::fromLatin1(name)); };
    // Size 0 asks for no particular size and keeps the one named in the key.
    QTest::newRow("key at size 0") << QStringLiteral("ic_velora_checkmark_20_regular") << 0
                                   << key("ic_velora_checkmark_20_regular");
    QTest::newRow("key to smaller size") << QStringLiteral("ic_velora_checkmark_20_regular") << 16
                                         << key("ic_velora_checkmark_16_regular");
    // A 32 pixel design would be 8 away from 40, just as the expected 48 is; the larger one wins.
    QTest::newRow("tie prefers larger") << QStringLiteral("ic_velora_checkmark_20_regular") << 40
                                        << key("ic_velora_checkmark_48_regular");
    // When the request is above what the icon offers, the result is a smaller design. The words
    // before the size stay the same, so a filled icon stays filled.
    QTest::newRow("only smaller sizes") << QStringLiteral("ic_velora_accessible_filled_16_regular") << 48
                                        << key("ic_velora_accessible_filled_24_regular");
    // The older constants are glyph characters, not keys. They are traced to an icon when a size
    // is given and come back unchanged at size 0.
    QTest::newRow("legacy alias") << Icons::ChevronDown << 16 << key("ic_velora_chevron_down_16_regular");
    QTest::newRow("legacy alias at 0") << Icons::ChevronDown << 0 << Icons::ChevronDown;
    // A catalog glyph can be passed in place of its key and still finds the other sizes of its
    // icon.
    QTest::newRow("catalog glyph") << key("ic_velora_dismiss_20_regular") << 24
                                   << key("ic_velora_dismiss_24_regular");
    // Text that is neither a key nor a known glyph comes back untouched, so ordinary letters can
    // be drawn through the same call.
    QTest::newRow("plain word") << QStringLiteral("checkmark") << 16 << QStringLiteral("checkmark");
    QTest::newRow("unknown character") << QStringLiteral("A") << 20 << QStringLiteral("A");
    QTest::newRow("empty") << QString() << 20 << QString();
}

void IconCatalogTest::glyphForSize()
{
    QFETCH(QString, input);
    QFETCH(int, pixelSize);
    QFETCH(QString, expected);
    // A null expected text is right only for the empty input. In another row it would mean that
    // the lookup of the expected glyph came to nothing.
    QVERIFY(!expected.isNull() || input.isEmpty());
    QCOMPARE(Icons::glyphForSize(input, pixelSize), expected);
}

void IconCatalogTest::glyphForSizeOfSurrogatePairGlyph()
{
    // Catalog code points above U+FFFF arrive as a surrogate pair and must resolve like one character.
    const auto it = std::find_if(Icons::catalog().begin(), Icons::catalog().end(), [](const Icons::IconInfo &info) {
        return info.codepoint > 0xFFFF && info.size == 20;
    });
    QVERIFY(it != Icons::catalog().end());
    // QString stores UTF-16, where a code point above U+FFFF takes two units.
    QCOMPARE(it->glyph().size(), 2);
    // Cuts the 11 characters of "_20_regular" off the key, leaving the stem to which another size
    // can be added.
    const QString stem = it->key.chopped(int(qstrlen("_20_regular")));
    const QString at16 = Icons::glyph(stem + QStringLiteral("_16_regular"));
    if (at16.isEmpty())
        QSKIP("the chosen stem has no 16 px size");
    // Starts from the glyph rather than the key, so both halves of the pair have to be read as one
    // character to find the icon.
    QCOMPARE(Icons::glyphForSize(it->glyph(), 16), at16);
}

void IconCatalogTest::unknownKeyIsSaidOnce_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("unknown");
    QTest::newRow("unknown key") << QStringLiteral("ic_velora_no_such_icon_20_regular") << true;
    // The icon exists but not in this size. A key is not rounded to a neighbouring size; it counts
    // as unknown.
    QTest::newRow("size the icon lacks") << QStringLiteral("ic_velora_checkmark_40_regular") << true;
    QTest::newRow("stem without size") << QStringLiteral("ic_velora_dismiss") << true;
    QTest::newRow("known key") << QStringLiteral("ic_velora_checkmark_20_regular") << false;
    QTest::newRow("legacy glyph") << Icons::ChevronDown << false;
    // Not every text missing from the catalog is reported: a plain word is drawn as text without a
    // warning.
    QTest::newRow("plain word") << QStringLiteral("checkmark") << false;
}

void IconCatalogTest::unknownKeyIsSaidOnce()
{
    QFETCH(QString, input);
    QFETCH(bool, unknown);
    if (unknown) {
        const QString said = QStringLiteral("Unknown icon key \"%1\": the icon catalog has no such key, "
                                            "so its text is drawn instead").arg(input);
        // Expects exactly this text and fails if it never comes. Because a key is reported once,
        // the unknown keys in these rows must not have been painted by an earlier test in the same
        // run.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(said));
    }
    // Anything said beyond that once fails, and so does painting and resolving the text again.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("icon key")));
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // Two sizes of the same text: the warning belongs to the key, so the second size must stay
    // silent.
    Icons::paintGlyph(painter, QRectF(0, 0, 24, 24), input, 20);
    Icons::paintGlyph(painter, QRectF(0, 0, 24, 24), input, 16);
    if (unknown) {
        QCOMPARE(Icons::glyphForSize(input, 24), input);
        // Looking a key up is a question, not a use: it answers empty and says nothing.
        QVERIFY(Icons::glyph(input).isEmpty());
    }
}

void IconCatalogTest::fontUsesSnappedSizeAndQualityStrategy()
{
    // The request of 18 is snapped to 20, as the pixel size below confirms.
    const QFont font = Icons::font(18);
    QCOMPARE(font.family(), velora::fontcompat::IconFamily);
    QCOMPARE(font.pixelSize(), 20);
    QCOMPARE(font.hintingPreference(), QFont::PreferVerticalHinting);
    // The whole mask is compared as one number, so a lost flag fails as surely as an added one.
    QCOMPARE(int(font.styleStrategy()), 0x8C0);
}

void IconCatalogTest::paintGlyphSkipsInvalidInput_data()
{
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("pixelSize");
    // Each row spoils one argument and leaves the others usable, so a failure points to the check
    // that let it through.
    QTest::newRow("empty glyph") << QString() << QRectF(0, 0, 16, 16) << 16;
    QTest::newRow("zero width") << Icons::Add << QRectF(0, 0, 0, 16) << 16;
    QTest::newRow("zero height") << Icons::Add << QRectF(0, 0, 16, 0) << 16;
    QTest::newRow("zero size") << Icons::Add << QRectF(0, 0, 16, 16) << 0;
}

void IconCatalogTest::paintGlyphSkipsInvalidInput()
{
    QFETCH(QString, glyph);
    QFETCH(QRectF, rect);
    QFETCH(int, pixelSize);
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // An unusual font, so that an icon font left behind on the painter would be noticed even when
    // nothing is drawn.
    const QFont before(QStringLiteral("Serif"), 31);
    painter.setFont(before);
    Icons::paintGlyph(painter, rect, glyph, pixelSize, Qt::AlignCenter);
    QCOMPARE(painter.font(), before);
    // Painting has to end before the image is compared.
    painter.end();
    QCOMPARE(image, [] {
        QImage empty(24, 24, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }());
}

// Bounding box of the painted (non-transparent) pixels.
static QRect glyphInkBounds(const QImage &image)
{
    // Stays null, and so empty, when nothing was painted; otherwise it grows by one pixel at a
    // time. Coordinates are device pixels, whatever the image's pixel ratio.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

void IconCatalogTest::paintGlyphAlignsAndSnaps()
{
    // Four times as wide as the 16 pixel glyph, so left and centred placement lie far apart.
    QImage image(64, 24, QImage::Format_ARGB32_Premultiplied);
    // Clears the image first, so one image serves several alignments. The painter is local and has
    // finished by the time the caller measures the ink.
    const auto paint = [&](Qt::Alignment alignment) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        const QFont before = painter.font();
        Icons::paintGlyph(painter, QRectF(0, 0, 64, 24), Icons::ChromeMaximize, 16, alignment);
        // A failed QCOMPARE returns from the lambda only; the test is marked as failed, but the
        // checks after the call still run.
        QCOMPARE(painter.font(), before);
    };

    paint(Qt::AlignLeft);
    const QRect left = glyphInkBounds(image);
    QVERIFY(!left.isEmpty());
    // A centred 16 pixel glyph would have its box start at (64 - 16) / 2 = 24, well beyond this
    // limit.
    QVERIFY2(left.left() < 8, "left alignment keeps the glyph at the left edge");
    QVERIFY2(qAbs(left.center().y() - 12) <= 2, "the glyph is centred vertically");

    paint({});
    const QRect centred = glyphInkBounds(image);
    QVERIFY2(qAbs(centred.center().x() - 32) <= 2, "an empty alignment centres the glyph");

    // At a device pixel ratio of 1.5 the rectangle x = 0.5, width 10 becomes 0.666…–10.666….
    QImage hiDpi(48, 48, QImage::Format_ARGB32_Premultiplied);
    hiDpi.setDevicePixelRatio(1.5);
    hiDpi.fill(Qt::transparent);
    QPainter painter(&hiDpi);
    painter.setPen(Qt::black);
    Icons::paintGlyph(painter, QRectF(0.5, 0.5, 10, 10), Icons::ChromeMaximize, 10, Qt::AlignLeft | Qt::AlignTop);
    painter.end();
    // The left edge at 0.5 is 0.75 device pixels, which snaps to 1. Unsnapped, the box would begin
    // inside column 0 and antialiasing could leave ink there.
    QVERIFY(glyphInkBounds(hiDpi).left() >= 1);
}

void IconCatalogTest::paintGlyphDrawsWhatDrawTextDraws_data()
{
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<qreal>("rotation");
    // The first two are glyph characters, the third is a key that has to be resolved, and the last
    // is ordinary text that is no icon.
    const std::pair<const char *, QString> glyphs[] = { { "add", Icons::Add },
        { "maximize", Icons::ChromeMaximize }, { "key", QStringLiteral("ic_velora_arrow_upload_20_regular") },
        { "letters", QStringLiteral("Ab") } };
    // The narrow rectangle is 9 wide, less than the smallest size of 12, so glyphs that do not fit
    // are compared too.
    const std::pair<const char *, QRectF> rects[] = { { "square", QRectF(0, 0, 16, 16) },
        { "fractional", QRectF(0.5, 0.25, 17.3, 15.7) }, { "wide", QRectF(3, 2, 40, 24) },
        { "narrow", QRectF(1, 1, 9, 30) } };
    // In a right-to-left painter, drawText() mirrors plain left alignment to the right;
    // AlignAbsolute prevents that. The last entry also names no vertical alignment, which leaves
    // that to the default.
    const std::pair<const char *, int> alignments[] = { { "centre", int(Qt::AlignCenter) },
        { "top left", int(Qt::AlignLeft | Qt::AlignTop) },
        { "bottom right", int(Qt::AlignRight | Qt::AlignBottom) },
        { "left", int(Qt::AlignLeft | Qt::AlignVCenter) },
        { "absolute left", int(Qt::AlignLeft | Qt::AlignAbsolute) } };
    // Four glyphs, four sizes, four rectangles, five alignments and three ratios make 960
    // combinations. Each is painted in two directions and at two turns, 3840 rows in all, so
    // anything added here multiplies the running time.
    for (const auto &[glyphName, glyph] : glyphs) {
        for (const int pixelSize : { 12, 16, 20, 32 }) {
            for (const auto &[rectName, rect] : rects) {
                for (const auto &[alignmentName, alignment] : alignments) {
                    for (const qreal ratio : { 1.0, 1.5, 2.0 }) {
                        for (const bool rightToLeft : { false, true }) {
                            QTest::addRow("%s %d px, %s, %s, ratio %g%s", glyphName, pixelSize, rectName,
                                alignmentName, ratio, rightToLeft ? ", right to left" : "")
                                << glyph << pixelSize << rect << alignment << ratio << rightToLeft << 0.0;
                        }
                        // A font icon turns its painter about its centre.
                        for (const qreal rotation : { 90.0, 30.0 }) {
                            QTest::addRow("%s %d px, %s, %s, ratio %g, turned %g", glyphName, pixelSize,
                                rectName, alignmentName, ratio, rotation)
                                << glyph << pixelSize << rect << alignment << ratio << false << rotation;
                        }
                    }
                }
            }
        }
    }
}

// paintGlyph() draws the glyph of an icon without laying it out as text; every pixel is the one the
// painter's own drawText() of that glyph, in the icon font, into the snapped rectangle gives, at any
// scale, direction and turn of the painter.
void IconCatalogTest::paintGlyphDrawsWhatDrawTextDraws()
{
    QFETCH(QString, glyph);
    QFETCH(int, pixelSize);
    QFETCH(QRectF, rect);
    QFETCH(int, alignment);
    QFETCH(qreal, ratio);
    QFETCH(bool, rightToLeft);
    QFETCH(qreal, rotation);
    // Both ways of drawing share one setup of image, direction, pen and transform, so a difference
    // in the result can only come from the drawing call.
    const auto paint = [&](bool asText) {
        // The size is in device pixels: at a ratio of 1.5 the 64 by 48 area needs 96 by 72.
        QImage image(QSize(64, 48) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        painter.setPen(QColor(20, 40, 200));
        // Turns about (32, 24), the middle of the logical area. Points pass through these calls in
        // reverse order: moved to the origin, turned, then moved back.
        painter.translate(32, 24);
        painter.rotate(rotation);
        painter.translate(-32, -24);
        if (!asText) {
            Icons::paintGlyph(painter, rect, glyph, pixelSize, Qt::Alignment(alignment));
        } else {
            // Rounds to the nearest device pixel and converts back. With ratio 1.5, 0.5 becomes
            // 0.75, rounds to 1 and returns as 0.666….
            const auto snap = [ratio](qreal v) { return std::round(v * ratio) / ratio; };
            // Both edges are snapped, not the width. At ratio 1.5 the fractional rectangle ends at
            // 17.8, which is 26.7 device pixels, rounds to 27 and gives 18.
            const QRectF snapped(QPointF(snap(rect.left()), snap(rect.top())),
                QPointF(snap(rect.x() + rect.width()), snap(rect.y() + rect.height())));
            // As paintGlyph(): a missing horizontal or vertical alignment centres.
            Qt::Alignment flags(alignment);
            if (!(flags & Qt::AlignHorizontal_Mask))
                flags |= Qt::AlignHCenter;
            if (!(flags & Qt::AlignVertical_Mask))
                flags |= Qt::AlignVCenter;
            painter.setFont(Icons::font(pixelSize));
            // The key has to be resolved first; drawText() would otherwise write out its letters.
            painter.drawText(snapped, int(flags), Icons::glyphForSize(glyph, pixelSize));
        }
        return image;
    };
    const QImage text = paint(true);
    // A glyph larger than its rectangle may be clipped away, and a turned one may leave the image; any
    // other shows.
    if (rect.width() >= pixelSize && rect.height() >= pixelSize && rotation == 0)
        QVERIFY(text != [&] {
            // Already in device pixels, so the size is not multiplied by the ratio again.
            QImage empty(text.size(), text.format());
            empty.setDevicePixelRatio(ratio);
            empty.fill(Qt::transparent);
            return empty;
        }());
    // Compared without tolerance, so one differing pixel fails the row.
    QCOMPARE(paint(false), text);
}

ZUZEZUZA_TEST(IconCatalogTest);

#include "tst_iconcatalog.moc"
