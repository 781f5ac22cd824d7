#pragma once

#include <QtCore/QString>
#include <QtCore/QTextBoundaryFinder>

namespace velora::detail {

/*!
    The first @p count grapheme clusters of @p text (characters as the reader counts them), all of it
    when it has fewer: a cut inside a cluster would leave a lone mark, or half an emoji.
*/
inline QString leadingGraphemes(const QString &text, int count)
{
    if (text.isEmpty() || count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace velora::detail
