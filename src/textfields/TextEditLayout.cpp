#include "core/MotionPolicy.h"
#include "core/ScreenExtent_p.h"
#include "scrolling/ScrollBar.h"
#include "textfields/TextEdit.h"
#include "textfields/TextEdit_p.h"

#include <QtCore/QTimer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtGui/QTextLayout>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

namespace velora::textfields {

namespace {

int fontLineSpacing(const QFont &font)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).lineSpacing()));
}

bool near(qreal a, qreal b)
{
    return std::abs(a - b) < 0.01;
}

// Restores a flag on scope exit, also when a nested call set it.
struct FlagScope
{
    FlagScope(bool &flag, bool value)
        : flag(flag)
        , old(flag)
    {
        flag = value;
    }
    ~FlagScope() { flag = old; }
    bool &flag;
    bool old;
};

} // namespace

namespace detail {

int renderedLineHeight(QTextEdit *edit)
{
    if (!edit)
        return 1;
    const int spacing = std::max(fontLineSpacing(edit->font()), 1);
    QTextDocument *document = edit->document();
    document->documentLayout()->documentSize();
    const QTextBlock block = document->firstBlock();
    if (!block.isValid())
        return spacing;
    int height = spacing;
    if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0)
        height = std::max(spacing, static_cast<int>(std::ceil(layout->lineAt(0).height())));
    QTextCursor cursor(block);
    return std::max(height, edit->cursorRect(cursor).height());
}

TextEditHeightAnimation *heightAnimationFor(TextEdit *edit)
{
    if (!edit)
        return nullptr;
    const auto animations = edit->findChildren<QVariantAnimation *>(
        QStringLiteral("veloraTextEditHeightAnimation"), Qt::FindDirectChildrenOnly);
    for (QVariantAnimation *animation : animations) {
        if (auto *height = qobject_cast<TextEditHeightAnimation *>(animation))
            return height;
    }
    return nullptr;
}

} // namespace detail

int TextEditPrivate::effectiveLineHeight() const
{
    // The type ramp gives every role the line box its text is set in; a fixed taller default made a
    // multi-line body text read as double-spaced.
    return lineHeight > 0 ? lineHeight : q->themeFont(fontRole).lineHeight;
}

int TextEditPrivate::gap() const
{
    const int spacing = inner ? fontLineSpacing(inner->font()) : 0;
    const int line = std::max(effectiveLineHeight(), 1);
    return std::max(line, spacing) - std::max(spacing, 1);
}

void TextEditPrivate::applyBlockCenterFormat()
{
    if (!inner)
        return;
    FlagScope scope(updatingFormat, true);
    const int g = gap();
    QTextDocument *document = inner->document();

    QTextFrame *root = document->rootFrame();
    QTextFrameFormat frameFormat = root->frameFormat();
    const bool frameDiffers = !near(frameFormat.topMargin(), 0) || !near(frameFormat.leftMargin(), 0)
        || !near(frameFormat.rightMargin(), 0) || !near(frameFormat.bottomMargin(), -g);
    const auto blockDiffers = [g](const QTextBlock &block) {
        const QTextBlockFormat current = block.blockFormat();
        return current.lineHeightType() != QTextBlockFormat::LineDistanceHeight
            || !near(current.lineHeight(), g) || !near(current.bottomMargin(), 0);
    };
    QTextBlock first = document->begin();
    while (first.isValid() && !blockDiffers(first))
        first = first.next();

    // Formatting is not an edit: it must never be a step of its own in the undo history. With no history
    // it is made outside it; after an edit it joins that edit, so that one undo takes both back and one
    // redo brings both again. A state reached by undo or redo was formatted when it was made; should the
    // metrics have changed since, it keeps its old spacing until the next edit, for any write now would
    // throw away every step the user could redo.
    const bool recorded = document->isUndoRedoEnabled();
    if ((frameDiffers || first.isValid()) && !(recorded && document->isRedoAvailable())) {
        const bool outside = recorded && !document->isUndoAvailable();
        if (outside)
            document->setUndoRedoEnabled(false);
        QTextCursor cursor(document);
        if (!outside)
            cursor.joinPreviousEditBlock();
        if (frameDiffers) {
            frameFormat.setProperty(QTextFormat::FrameTopMargin, 0.0);
            frameFormat.setProperty(QTextFormat::FrameBottomMargin, qreal(-g));
            frameFormat.setProperty(QTextFormat::FrameLeftMargin, 0.0);
            frameFormat.setProperty(QTextFormat::FrameRightMargin, 0.0);
            root->setFrameFormat(frameFormat);
        }
        QTextBlockFormat format;
        format.setProperty(QTextFormat::LineHeight, qreal(g));
        format.setProperty(QTextFormat::LineHeightType, int(QTextBlockFormat::LineDistanceHeight));
        format.setProperty(QTextFormat::BlockBottomMargin, 0.0);
        // Only the lines that differ, a run at a time: the blocks merged into are recorded and laid out
        // again, so a whole large document for a few pasted lines would cost their edit and its undo
        // many times what the paste itself does.
        for (QTextBlock block = first; block.isValid();) {
            QTextBlock last = block;
            while (last.next().isValid() && blockDiffers(last.next()))
                last = last.next();
            cursor.setPosition(block.position());
            cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
            cursor.mergeBlockFormat(format);
            block = last.next();
            while (block.isValid() && !blockDiffers(block))
                block = block.next();
        }
        if (!outside)
            cursor.endEditBlock();
        if (outside)
            document->setUndoRedoEnabled(true);
    }

    const int top = std::max(contentMargins.top(), 0);
    const int bottom = std::max(contentMargins.bottom(), 0);
    const int extra = std::max(0, g - top - bottom);
    inner->setMargins(std::max(contentMargins.left(), 0), top + extra / 2,
        std::max(contentMargins.right(), 0), bottom + extra - extra / 2);
}

void TextEditPrivate::applyHeight(int height)
{
    if (height == q->height() && height == q->minimumHeight() && height == q->maximumHeight())
        return;
    q->setFixedHeight(height);
    q->updateGeometry();
}

void TextEditPrivate::updateHeightForContent()
{
    if (!inner || updatingHeight)
        return;
    FlagScope scope(updatingHeight, true);

    QTextDocument *document = inner->document();
    document->documentLayout()->documentSize();
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 0);

    const int minLines = std::max(1, minVisibleLines);
    // Without a line limit the field asks for its least height and takes what its layout gives.
    const int maxLines = maxVisibleLines == 0 ? minLines : std::max(maxVisibleLines, minLines);
    const int visible = std::max(std::min(lines, maxLines), minLines);
    const int g = gap();
    const int chrome = std::max(0, contentMargins.top() + contentMargins.bottom() - g);
    const int perLine = detail::renderedLineHeight(inner) + g;
    // Tall lines times many of them could still outgrow any screen; the field stops there and scrolls.
    const auto linesHeight = [&](int count) {
        return int(std::min<qint64>(chrome + qint64(perLine) * count, velora::detail::kMaximumExtent));
    };
    const int target = linesHeight(visible);
    const int least = std::max(linesHeight(minLines), 1);
    const bool hintChanged = std::max(target, 1) != hintHeight || least != leastHeight;
    hintHeight = std::max(target, 1);
    leastHeight = least;

    TextEditHeightAnimation *animation = detail::heightAnimationFor(q);
    filling = fillsItsRoom();
    if (filling) {
        // The layout decides the height, between the least one and any: nothing to animate, and the text
        // scrolls once it does not fit in what was given.
        if (animation) {
            animation->stop();
            animation->targetHeight = 0;
            animation->animateNext = false;
            animation->snapNext = false;
        }
        const bool released = q->maximumHeight() != QWIDGETSIZE_MAX || q->minimumHeight() != least;
        if (released) {
            q->setMinimumHeight(least);
            q->setMaximumHeight(QWIDGETSIZE_MAX);
        }
        if (hintChanged || released)
            q->updateGeometry();
        updateOverflowFromRange();
        return;
    }

    overflowing = lines > maxLines;
    if (scrolling::ScrollBar *bar = scrollBar)
        bar->setVisible(overflowing);
    if (!overflowing)
        inner->verticalScrollBar()->setValue(0);

    if (!animation) {
        applyHeight(std::max(target, 1));
        return;
    }
    const bool animate = std::exchange(animation->animateNext, false);
    const bool snap = std::exchange(animation->snapNext, false);
    if (snap) {
        animation->stop();
        animation->targetHeight = 0;
        applyHeight(std::max(target, 1));
        return;
    }
    if (animation->state() == QAbstractAnimation::Running && animation->targetHeight == target)
        return;
    animation->stop();
    if (animate && target != q->height()) {
        animation->setStartValue(q->height());
        animation->setEndValue(target);
        animation->setEasingCurve(q->themeAnimation().decelerate);
        animation->targetHeight = target;
        updatingHeight = false;
        scope.old = false;
        velora::detail::startMotionTransition(
            animation, q->themeAnimation().fast, true, QAbstractAnimation::KeepWhenStopped);
        return;
    }
    animation->targetHeight = 0;
    applyHeight(std::max(target, 1));
}

bool TextEditPrivate::fillsItsRoom() const
{
    return maxVisibleLines == 0 || (q->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag);
}

void TextEditPrivate::updateOverflowFromRange()
{
    if (!filling || !inner)
        return;
    const QScrollBar *range = inner->verticalScrollBar();
    overflowing = range->minimum() < range->maximum();
    scrolling::ScrollBar *bar = scrollBar;
    if (!bar || bar->isHidden() != overflowing)
        return;
    bar->setVisible(overflowing);
    // The editor gives the bar its room at once: the height stays, so no resize would follow.
    layoutChildren();
}

void TextEditPrivate::scheduleHeightForContentUpdate()
{
    if (!inner || inner->composing || heightUpdateScheduled)
        return;
    heightUpdateScheduled = true;
    QTimer::singleShot(0, q, [this] {
        heightUpdateScheduled = false;
        updateHeightForContent();
    });
}

void TextEditPrivate::onInnerTextChanged()
{
    if (updatingFormat || !inner)
        return;
    if (TextEditHeightAnimation *animation = detail::heightAnimationFor(q)) {
        animation->animateNext = q->isVisible() && inner->hasFocus() && !animation->programmaticChange
            && !inner->composing;
    }
    applyBlockCenterFormat();
    if (!inner->composing)
        scheduleHeightForContentUpdate();
    Q_EMIT q->textChanged();
}

void TextEditPrivate::replaceText(const QString *text)
{
    if (!inner)
        return;
    const QString current = inner->toPlainText();
    if (text ? current == *text : current.isEmpty())
        return;
    TextEditHeightAnimation *animation = detail::heightAnimationFor(q);
    {
        bool unused = false;
        FlagScope scope(animation ? animation->programmaticChange : unused, true);
        if (text)
            inner->setPlainText(*text);
        else
            inner->clear();
    }
    applyBlockCenterFormat();
    if (animation)
        animation->snapNext = true;
    updateHeightForContent();
}

TextEditHeightAnimation::~TextEditHeightAnimation() = default;

void TextEdit::setPlainText(const QString &text)
{
    d_ptr->replaceText(&text);
}

void TextEdit::clear()
{
    d_ptr->replaceText(nullptr);
}

void TextEdit::setLineHeight(int height)
{
    height = std::min(height, velora::detail::kMaximumExtent);
    if (height <= 0 || height == d_ptr->lineHeight)
        return;
    const int before = d_ptr->effectiveLineHeight();
    d_ptr->lineHeight = height;
    if (height == before)
        return;
    d_ptr->applyBlockCenterFormat();
    if (auto *animation = detail::heightAnimationFor(this))
        animation->snapNext = true;
    d_ptr->updateHeightForContent();
    Q_EMIT layoutMetricsChanged();
}

void TextEdit::setMinVisibleLines(int lines)
{
    lines = std::min(lines, velora::detail::kMaximumPartCount);
    if (lines <= 0)
        return;
    // No line limit (0) stays no limit.
    const bool limited = d_ptr->maxVisibleLines > 0;
    if (lines == d_ptr->minVisibleLines) {
        if (!limited || d_ptr->maxVisibleLines >= lines)
            return;
        d_ptr->maxVisibleLines = lines;
    } else {
        d_ptr->minVisibleLines = lines;
        if (limited)
            d_ptr->maxVisibleLines = std::max(d_ptr->maxVisibleLines, lines);
    }
    if (auto *animation = detail::heightAnimationFor(this))
        animation->snapNext = true;
    d_ptr->updateHeightForContent();
    Q_EMIT layoutMetricsChanged();
}

void TextEdit::setMaxVisibleLines(int lines)
{
    lines = std::min(lines, velora::detail::kMaximumPartCount);
    if (lines < 0 || (lines == 0 && d_ptr->maxVisibleLines == 0))
        return;
    if (lines == 0) {
        d_ptr->maxVisibleLines = 0;
    } else if (lines == d_ptr->maxVisibleLines) {
        if (d_ptr->minVisibleLines <= lines)
            return;
        d_ptr->minVisibleLines = lines;
    } else {
        d_ptr->maxVisibleLines = lines;
        d_ptr->minVisibleLines = std::min(d_ptr->minVisibleLines, lines);
    }
    if (auto *animation = detail::heightAnimationFor(this))
        animation->snapNext = true;
    d_ptr->updateHeightForContent();
    Q_EMIT layoutMetricsChanged();
}

} // namespace velora::textfields
