#include "core/TextBoundaryAccessibility_p.h"

#include <QtCore/QTextBoundaryFinder>

namespace velora::accessibility::detail {

namespace {

struct Span
{
    int start = -1;
    int end = -1;
    bool exists() const { return start >= 0; }
};

bool isLineBreak(QChar c)
{
    return c == QChar::LineFeed || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The line holding position; a line ends after its line break, the last one at the text's end (after
// a final line break that is an empty line).
Span lineAt(const QString &text, int position)
{
    const int length = int(text.size());
    int start = position;
    while (start > 0 && !isLineBreak(text.at(start - 1)))
        --start;
    int end = position;
    while (end < length && !isLineBreak(text.at(end)))
        ++end;
    if (end < length)
        ++end;
    return { start, end };
}

// Positions that bound pieces of the given kind: for words only the starts and ends of words, so that
// a run of spaces or marks is one piece; for the other kinds every boundary the finder reports.
bool bounds(const QTextBoundaryFinder &finder, QTextBoundaryFinder::BoundaryType type)
{
    if (type != QTextBoundaryFinder::Word)
        return true;
    return finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
}

// The piece holding position. Each scan moves the finder strictly in one direction and stops at the
// text's ends, where the finder reports -1; 0 and the length always bound a piece.
Span finderPieceAt(const QString &text, int position, QTextBoundaryFinder::BoundaryType type)
{
    const int length = int(text.size());
    if (position >= length)
        return { length, length };
    QTextBoundaryFinder finder(type, text);
    int start = 0;
    finder.setPosition(position);
    if (finder.isAtBoundary() && bounds(finder, type)) {
        start = position;
    } else {
        for (int p = finder.toPreviousBoundary(); p > 0; p = finder.toPreviousBoundary()) {
            if (bounds(finder, type)) {
                start = p;
                break;
            }
        }
    }
    int end = length;
    finder.setPosition(start);
    for (int p = finder.toNextBoundary(); p > start && p < length; p = finder.toNextBoundary()) {
        if (bounds(finder, type)) {
            end = p;
            break;
        }
    }
    return { start, end };
}

Span pieceAt(const QString &text, int position, QAccessible::TextBoundaryType boundary)
{
    switch (boundary) {
    case QAccessible::CharBoundary:
        return finderPieceAt(text, position, QTextBoundaryFinder::Grapheme);
    case QAccessible::WordBoundary:
        return finderPieceAt(text, position, QTextBoundaryFinder::Word);
    case QAccessible::SentenceBoundary:
        return finderPieceAt(text, position, QTextBoundaryFinder::Sentence);
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        return lineAt(text, position);
    case QAccessible::NoBoundary:
        break;
    }
    return { 0, int(text.size()) };
}

} // namespace

QString textBoundaryPiece(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
    TextPiece piece, int *startOffset, int *endOffset)
{
    const int length = int(text.size());
    if (offset == -1)
        offset = length;
    Span span;
    if (offset >= 0 && offset <= length) {
        span = pieceAt(text, offset, boundary);
        if (piece == TextPiece::Before)
            span = span.start > 0 && boundary != QAccessible::NoBoundary
                ? pieceAt(text, span.start - 1, boundary)
                : Span {};
        else if (piece == TextPiece::After)
            span = span.end < length && boundary != QAccessible::NoBoundary
                ? pieceAt(text, span.end, boundary)
                : Span {};
    }
    if (startOffset)
        *startOffset = span.start;
    if (endOffset)
        *endOffset = span.end;
    return span.exists() ? text.mid(span.start, span.end - span.start) : QString();
}

QString TextBoundaryInterface::piece(int offset, QAccessible::TextBoundaryType boundaryType, TextPiece which,
    int *startOffset, int *endOffset) const
{
    if (offset == -2)
        offset = cursorPosition();
    return textBoundaryPiece(text(0, characterCount()), offset, boundaryType, which, startOffset, endOffset);
}

QString TextBoundaryInterface::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return piece(offset, boundaryType, TextPiece::Before, startOffset, endOffset);
}

QString TextBoundaryInterface::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return piece(offset, boundaryType, TextPiece::At, startOffset, endOffset);
}

QString TextBoundaryInterface::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return piece(offset, boundaryType, TextPiece::After, startOffset, endOffset);
}

} // namespace velora::accessibility::detail
