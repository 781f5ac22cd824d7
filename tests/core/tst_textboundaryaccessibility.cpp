/*
 * Checks textBoundaryPiece(), which finds the piece of a text before, at or after an offset for an
 * accessibility boundary kind and writes its start and end through two pointers. The first test
 * crosses six texts, six kinds and five offsets and holds the answers to general rules: a range
 * within the text that matches the piece, or -1 twice and no text. The second compares single
 * queries with exact pieces. Kinds are cast to int in the rows and back in the tests.
 */
#include "TestRunner.h"

#include "core/TextBoundaryAccessibility_p.h"

#include <QtTest/QTest>

using velora::accessibility::detail::textBoundaryPiece;
using velora::accessibility::detail::TextPiece;

using namespace Qt::StringLiterals;

// Boundary kinds and pieces travel through the data tables as plain numbers.

namespace {

const QString kMask = QString(4, QChar(0x25cf));

// Names a kind for the row names. There is no default label, so a compiler can warn about a kind
// left out of the switch.
QString describe(QAccessible::TextBoundaryType boundary)
{
    switch (boundary) {
    case QAccessible::CharBoundary:
        return QStringLiteral("char");
    case QAccessible::WordBoundary:
        return QStringLiteral("word");
    case QAccessible::SentenceBoundary:
        return QStringLiteral("sentence");
    case QAccessible::ParagraphBoundary:
        return QStringLiteral("paragraph");
    case QAccessible::LineBoundary:
        return QStringLiteral("line");
    case QAccessible::NoBoundary:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

class TextBoundaryAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyQueryEndsWithinTheText_data();
    void everyQueryEndsWithinTheText();
    void piecesAroundAnOffset_data();
    void piecesAroundAnOffset();
};

void TextBoundaryAccessibilityTest::everyQueryEndsWithinTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundaryNumber");
    QTest::addColumn<int>("offset");

    // Texts without any word are where a boundary search that waits for a word never ends.
    const QList<std::pair<const char *, QString>> texts {
        { "mask", kMask },
        { "dots", QStringLiteral("....") },
        { "empty", QString() },
        { "two words", QStringLiteral("a b") },
        { "lines", QStringLiteral("First line. Second one!\n\n  last line\n") },
        { "leading space", QStringLiteral("  hello") },
    };
    const QList<QAccessible::TextBoundaryType> boundaries { QAccessible::CharBoundary,
        QAccessible::WordBoundary, QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
        QAccessible::LineBoundary, QAccessible::NoBoundary };
    for (const auto &[name, text] : texts) {
        const int length = int(text.size());
        // -1 asks for the end of the text, and length + 1 lies past it. For "a b" the offsets are
        // -1, 0, 1, 3 and 4; for the empty text three of them are 0.
        const QList<std::pair<const char *, int>> offsets { { "-1", -1 }, { "0", 0 },
            { "middle", length / 2 }, { "end", length }, { "beyond", length + 1 } };
        for (const QAccessible::TextBoundaryType boundary : boundaries) {
            for (const auto &[where, offset] : offsets) {
                QTest::addRow("%s, %s, %s", name, qPrintable(describe(boundary)), where)
                    << text << int(boundary) << offset;
            }
        }
    }
}

void TextBoundaryAccessibilityTest::everyQueryEndsWithinTheText()
{
    QFETCH(QString, text);
    QFETCH(int, boundaryNumber);
    const auto boundary = QAccessible::TextBoundaryType(boundaryNumber);
    QFETCH(int, offset);

    const int length = int(text.size());
    for (const TextPiece which : { TextPiece::Before, TextPiece::At, TextPiece::After }) {
        // -7 is neither "no piece" nor an index, so an output left unwritten fails the range check
        // below.
        int start = -7;
        int end = -7;
        const QString piece = textBoundaryPiece(text, offset, boundary, which, &start, &end);
        // No piece means -1 in both outputs. An empty piece is another answer: it has a position,
        // with start equal to end.
        if (start == -1) {
            QCOMPARE(end, -1);
            QVERIFY(piece.isEmpty());
            continue;
        }
        QVERIFY2(0 <= start && start <= end && end <= length,
            qPrintable(QStringLiteral("%1..%2").arg(start).arg(end)));
        QCOMPARE(piece, text.mid(start, end - start));
    }

    // An offset inside the text always has a piece at it, and it holds that offset.
    if (offset >= 0 && offset < length) {
        // The end is exclusive, so start <= offset < end says that the character at the offset
        // lies in the piece. The end of the text has no character and is left out by the
        // condition.
        int start = -1;
        int end = -1;
        textBoundaryPiece(text, offset, boundary, TextPiece::At, &start, &end);
        QVERIFY(start <= offset && offset < end);
    }
}

void TextBoundaryAccessibilityTest::piecesAroundAnOffset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundaryNumber");
    QTest::addColumn<int>("whichNumber");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("start");

    const QString words = QStringLiteral("a b");
    QTest::newRow("word at a word") << words << 0 << int(QAccessible::WordBoundary) << int(TextPiece::At)
                                    << u"a"_s << 0;
    // The space is a piece of its own: "a b" splits into [0, 1), [1, 2) and [2, 3), so the next
    // two rows find the space, not the other letter.
    QTest::newRow("word at a space") << words << 1 << int(QAccessible::WordBoundary) << int(TextPiece::At)
                                     << u" "_s << 1;
    QTest::newRow("word after") << words << 0 << int(QAccessible::WordBoundary) << int(TextPiece::After)
                                << u" "_s << 1;
    QTest::newRow("word before") << words << 2 << int(QAccessible::WordBoundary) << int(TextPiece::Before)
                                 << u" "_s << 1;
    QTest::newRow("no word before the first")
        << words << 0 << int(QAccessible::WordBoundary) << int(TextPiece::Before) << QString() << -1;
    QTest::newRow("a mask is one word")
        << kMask << 2 << int(QAccessible::WordBoundary) << int(TextPiece::At) << kMask << 0;
    QTest::newRow("a mask is one sentence")
        << kMask << 1 << int(QAccessible::SentenceBoundary) << int(TextPiece::At) << kMask << 0;
    QTest::newRow("char of a mask") << kMask << 3 << int(QAccessible::CharBoundary) << int(TextPiece::At)
                                    << QString(QChar(0x25cf)) << 3;
    QTest::newRow("nothing after the mask")
        << kMask << 2 << int(QAccessible::WordBoundary) << int(TextPiece::After) << QString() << -1;
    // Offset -1 stands for 3, the end. No character is there, yet the answer is an empty piece at
    // 3 rather than -1.
    QTest::newRow("char at the end is empty")
        << words << -1 << int(QAccessible::CharBoundary) << int(TextPiece::At) << QString() << 3;
    QTest::newRow("char before the end")
        << words << -1 << int(QAccessible::CharBoundary) << int(TextPiece::Before) << u"b"_s << 2;

    // The lines start at 0, 4 and 8, and a break belongs to the line it ends: offset 3 is still in
    // the first.
    const QString lines = QStringLiteral("one\ntwo\nthree");
    QTest::newRow("line holds its break")
        << lines << 1 << int(QAccessible::LineBoundary) << int(TextPiece::At) << u"one\n"_s << 0;
    QTest::newRow("line at its break")
        << lines << 3 << int(QAccessible::LineBoundary) << int(TextPiece::At) << u"one\n"_s << 0;
    QTest::newRow("line before") << lines << 5 << int(QAccessible::LineBoundary) << int(TextPiece::Before)
                                 << u"one\n"_s << 0;
    // Asked with ParagraphBoundary, which splits this text at the same breaks.
    QTest::newRow("line after") << lines << 5 << int(QAccessible::ParagraphBoundary) << int(TextPiece::After)
                                << u"three"_s << 8;
    // Unlike in the character query, the end still belongs to the last line, 8 to 13.
    QTest::newRow("last line at the end")
        << lines << -1 << int(QAccessible::LineBoundary) << int(TextPiece::At) << u"three"_s << 8;
    // After a final break the end starts a new line, empty at 4.
    QTest::newRow("empty line after a final break")
        << QStringLiteral("one\n") << 4 << int(QAccessible::LineBoundary) << int(TextPiece::At) << QString()
        << 4;
    // The first sentence ends at offset 8 and the blank is at 9, so offset 12 is in the second,
    // which runs from 10 to 18.
    QTest::newRow("sentence") << QStringLiteral("Hi there. Bye now.") << 12
                              << int(QAccessible::SentenceBoundary) << int(TextPiece::At) << u"Bye now."_s
                              << 10;
    QTest::newRow("whole text") << words << 1 << int(QAccessible::NoBoundary) << int(TextPiece::At) << words
                                << 0;
    // The length is 3, so 4 is past the end and even the whole-text kind has no piece.
    QTest::newRow("beyond the text") << words << 4 << int(QAccessible::NoBoundary) << int(TextPiece::At)
                                     << QString() << -1;
}

void TextBoundaryAccessibilityTest::piecesAroundAnOffset()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, boundaryNumber);
    const auto boundary = QAccessible::TextBoundaryType(boundaryNumber);
    QFETCH(int, whichNumber);
    const auto which = TextPiece(whichNumber);
    QFETCH(QString, piece);
    QFETCH(int, start);

    int foundStart = -7;
    int foundEnd = -7;
    QCOMPARE(textBoundaryPiece(text, offset, boundary, which, &foundStart, &foundEnd), piece);
    QCOMPARE(foundStart, start);
    // The end follows from the row: "three" at 8 ends at 8 + 5 = 13, and a start of -1 expects -1.
    QCOMPARE(foundEnd, start < 0 ? -1 : start + int(piece.size()));
}

ZUZEZUZA_TEST(TextBoundaryAccessibilityTest);
#include "tst_textboundaryaccessibility.moc"
