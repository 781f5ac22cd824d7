#pragma once

#include <QtCore/QString>
#include <QtGui/QAccessible>

namespace velora::accessibility::detail {

/// Which piece a boundary query asks for, relative to the piece that holds the offset.
enum class TextPiece { Before, At, After };

/*!
    The piece of \a text of kind \a boundary before, at or after \a offset, with its start and end.

    Offsets run from 0 to the text's length; -1 means the end of the text. An offset outside the text,
    or a piece that does not exist (before the first, after the last), gives an empty string with
    both ends -1. Otherwise 0 <= start <= end <= length and the result is the text between them.

    Words and sentences are runs between the starts and ends of items as QTextBoundaryFinder finds
    them; a text without any word (only marks or punctuation) is one piece. Lines and paragraphs end
    after their line feed. Every query does a bounded number of steps over the text.
*/
QString textBoundaryPiece(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
    TextPiece piece, int *startOffset, int *endOffset);

/*!
    The boundary queries of QAccessibleTextInterface answered from text(0, characterCount()) through
    textBoundaryPiece(), for every text interface of the library. Qt's own answers loop without end on
    texts that have no word in them, such as the mask of a password. An offset of -2 means the cursor.
*/
class TextBoundaryInterface : public QAccessibleTextInterface
{
public:
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;

private:
    QString piece(int offset, QAccessible::TextBoundaryType boundaryType, TextPiece which, int *startOffset,
        int *endOffset) const;
};

} // namespace velora::accessibility::detail
