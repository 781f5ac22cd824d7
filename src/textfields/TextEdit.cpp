/*
 * Builds a multi-line text field out of three cooperating parts: a painted frame, a transparent
 * QTextEdit child that does the editing, and an overlay scroll bar that mirrors the editor's own
 * hidden bar. Text, document-size and width changes flow from the child and from resizeEvent()
 * into the private part, which works out the height; layoutChildren() then places the editor and
 * bar inside the new size. Focus, hover and border state are kept in the private part and read
 * back by paintEvent(). Setters that affect the text's look or room restyle the editor first and
 * update the height afterwards, since the height depends on the styled text. The editor and the
 * overlay bar can each disappear while the field lives on, so code tests its pointer to them
 * before use.
 */
#include "textfields/TextEdit.h"

#include "core/LayoutDirection_p.h"
#include "core/ScreenExtent_p.h"
#include "core/StateColors_p.h"
#include "menus_toolbars/TextEditingContextMenu_p.h"
#include "scrolling/ScrollBar.h"
#include "textfields/LineEdit_p.h"
#include "textfields/TextEditAccessibility_p.h"
#include "textfields/TextEdit_p.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <cmath>

namespace velora::textfields {

namespace {

const QString kEditorStyleSheet = QStringLiteral("QTextEdit { background: transparent; border: none; }");
const QString kViewportStyleSheet = QStringLiteral("background: transparent; border: none;");

// Covers the three colour groups, so the editor stays see-through over the painted frame whether
// its window is active, inactive or the field is disabled.
void setTransparentBase(QPalette &palette)
{
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Base, Qt::transparent);
        palette.setColor(group, QPalette::Window, Qt::transparent);
    }
}

} // namespace

InnerTextEdit::InnerTextEdit(TextEdit *owner)
    : QTextEdit(owner)
    , owner(owner)
{ }

InnerTextEdit::~InnerTextEdit() = default;

// Decides who gets the wheel: the editor while it can still move, and otherwise either nobody or
// the enclosing view, depending on scroll chaining.
void InnerTextEdit::wheelEvent(QWheelEvent *event)
{
    if (!owner || !event)
        return;
    // Pixel deltas, where the device sends them, win over angle deltas. A positive value scrolls
    // towards the start of the text.
    const qreal dy = event->pixelDelta().isNull() ? event->angleDelta().y() : event->pixelDelta().y();
    QScrollBar *bar = verticalScrollBar();
    // With nothing to scroll, the event is passed on even when chaining is off, so a short field
    // never blocks the wheel of the page around it.
    if (!bar || bar->minimum() >= bar->maximum()) {
        event->ignore();
        return;
    }
    const bool chaining = owner->isScrollChainingEnabled();
    // Only a push further out at an end counts: at value 0 of 0 to 60, a delta of 120 is stopped
    // here, while -120 goes on to QTextEdit and scrolls down. A purely horizontal wheel has a
    // delta of 0 and skips this test.
    if (std::abs(dy) > 1e-12
        && ((bar->value() <= bar->minimum() && dy > 0) || (bar->value() >= bar->maximum() && dy < 0))) {
        // Accepting without scrolling swallows the event; leaving it unaccepted lets Qt offer it
        // to the parent widget.
        event->setAccepted(!chaining);
        return;
    }
    QTextEdit::wheelEvent(event);
    if (!chaining)
        event->accept();
}

namespace {

// Whether @p format is the plain block format but for the line layout the field gives every block.
bool onlyLaidOut(QTextBlockFormat format)
{
    // The format is taken by value, so clearing these properties leaves the block itself
    // untouched. Anything left over, such as a list or an indent, makes the comparison fail and
    // Return keeps Qt's own handling.
    for (const int property :
        { QTextFormat::LineHeight, QTextFormat::LineHeightType, QTextFormat::BlockBottomMargin })
        format.clearProperty(property);
    return format == QTextBlockFormat();
}

} // namespace

void InnerTextEdit::keyPressEvent(QKeyEvent *event)
{
    // Qt's text control treats Return in an empty block whose format is not the plain one as "end this
    // list or quote": it drops the format and inserts nothing. Every block here carries the line layout,
    // so each blank line would swallow the next Return. When that layout is all the block has, the
    // paragraph starts as it would in a plain editor, with the block's format kept.
    QTextCursor cursor = textCursor();
    if (event == QKeySequence::InsertParagraphSeparator && !isReadOnly()
        && (textInteractionFlags() & Qt::TextEditable) && cursor.block().text().isEmpty()
        && cursor.blockFormat() != QTextBlockFormat() && onlyLaidOut(cursor.blockFormat())) {
        cursor.insertBlock(cursor.blockFormat(), cursor.charFormat());
        // textCursor() hands out a copy, so the caret moves into the new block only once the
        // cursor is set back.
        setTextCursor(cursor);
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// Lets QTextEdit paint first and then draws the placeholder over the empty viewport. Text being
// composed by an input method is not part of the document yet, so isEmpty() alone would leave the
// placeholder showing beneath it.
void InnerTextEdit::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    if (!owner || composing || !document()->isEmpty() || owner->placeholderText().isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.setFont(font());
    // One rendered line tall from the top of the viewport, so the vertically centred placeholder
    // sits on the first text line however tall the field is.
    const QRect rect(0, 0, viewport()->width(), detail::renderedLineHeight(this));
    velora::detail::followWidgetDirection(painter, *viewport());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, owner->placeholderText());
}

void InnerTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!event)
        return;
    const bool shown = menus_toolbars::detail::showTextEditingContextMenu(this,
        createStandardContextMenu(event->pos()), event->globalPos(),
        QStringLiteral("VeloraTextEdit.ContextMenu"));
    // When no menu was shown the event stays unaccepted and can go on to the parent widget.
    event->setAccepted(shown);
}

void InnerTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const bool wasComposing = composing;
    // Set before the base class handles the event, so a repaint it causes already sees the new
    // state. A commit or a cancelled composition arrives with an empty preedit string and ends it.
    composing = event && !event->preeditString().isEmpty();
    QTextEdit::inputMethodEvent(event);
    // Starting or cancelling a composition can leave the document empty throughout, so the
    // placeholder's change of visibility needs its own repaint.
    if (composing != wasComposing)
        viewport()->update();
}

TextEditPrivate::TextEditPrivate(TextEdit *owner)
    : q(owner)
{ }

// Starts from the field's palette, clears the backgrounds, then writes the theme's text and
// selection colours into the editor.
void TextEditPrivate::applyEditorPalette()
{
    if (!inner)
        return;
    const auto &colors = q->themeColorsRef();
    QPalette palette = q->palette();
    setTransparentBase(palette);
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Text, colors.textPrimary);
        palette.setColor(group, QPalette::PlaceholderText, velora::detail::placeholderText(colors, colors.textSecondary));
        palette.setColor(group, QPalette::Highlight, colors.accentDefault);
        palette.setColor(group, QPalette::HighlightedText, colors.textOnAccent);
    }
    // Must follow the loop, which has just given the disabled group the enabled text colours.
    palette.setColor(QPalette::Disabled, QPalette::Text, colors.textDisabled);
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, colors.textDisabled);
    inner->setPalette(palette);
}

// Brings the editor in line with the current theme and font role. The font and the style sheets
// are set only when they differ, which spares the editor a needless relayout or restyle; the block
// format comes last, once the font is in place.
void TextEditPrivate::applyThemeStyle()
{
    if (!inner)
        return;
    applyEditorPalette();
    const QFont font = q->themeFont(fontRole).toQFont();
    if (inner->font() != font)
        inner->setFont(font);
    if (inner->styleSheet() != kEditorStyleSheet)
        inner->setStyleSheet(kEditorStyleSheet);
    QWidget *viewport = inner->viewport();
    viewport->setAutoFillBackground(false);
    QPalette viewportPalette = viewport->palette();
    setTransparentBase(viewportPalette);
    viewport->setPalette(viewportPalette);
    if (viewport->styleSheet() != kViewportStyleSheet)
        viewport->setStyleSheet(kViewportStyleSheet);
    applyBlockCenterFormat();
}

// Puts the scroll position back after a restyle has changed the line wrapping. A view that stood
// at an end returns to that end, even if the end has moved: from 300 of 300 it goes to 420 of 420.
// A position in between keeps its value, bounded to the new range, so 200 becomes 150 when the
// maximum drops to 150.
void TextEditPrivate::restoreScrollPosition(bool hadRange, int value, bool atEnd, bool atStart)
{
    if (!inner)
        return;
    // Called for its side effect: asking for the size makes the document finish its layout, so the
    // height and the bar's range below rest on the complete text.
    inner->document()->documentLayout()->documentSize();
    updateHeightForContent();
    QScrollBar *bar = inner->verticalScrollBar();
    if (!hadRange || bar->minimum() >= bar->maximum())
        return;
    if (atEnd)
        bar->setValue(bar->maximum());
    else if (atStart)
        bar->setValue(bar->minimum());
    else
        bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

// Cuts the ties the constructor made from the editor, its scroll bar and its document layout to
// the field. Any new connection from one of these objects to the field has to be covered here too,
// as both the destructor and a change of the editor's parent rely on it.
void TextEditPrivate::releaseEditor(InnerTextEdit *editor)
{
    editor->removeEventFilter(q);
    editor->disconnect(q);
    editor->verticalScrollBar()->disconnect(q);
    editor->document()->documentLayout()->disconnect(q);
}

TextEdit::TextEdit(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<TextEditPrivate>(this))
{
    detail::ensureTextEditAccessibilityFactory();
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);

    // The editor is a child of the field, so Qt's parent ownership deletes it unless another
    // parent takes it.
    auto *inner = new InnerTextEdit(this);
    d_ptr->inner = inner;
    inner->setAcceptRichText(false);
    inner->setFrameStyle(QFrame::NoFrame);
    inner->setBackgroundRole(QPalette::NoRole);
    inner->setLineWrapMode(QTextEdit::WidgetWidth);
    inner->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The editor's own bars stay hidden but still carry the range and value; the vertical one is
    // the source the overlay bar follows.
    inner->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inner->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inner->setAutoFillBackground(false);
    setFocusPolicy(inner->focusPolicy());
    // The proxy sends focus meant for the field to the editor; eventFilter() reports the result
    // back for the frame.
    setFocusProxy(inner);

    auto *animation = new TextEditHeightAnimation(this);
    animation->setObjectName(QStringLiteral("veloraTextEditHeightAnimation"));
    // The lower bound of 1 keeps an animation step from giving the field no height.
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { d_ptr->applyHeight(std::max(1, value.toInt())); });
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
        // The last step sets the exact target, whatever the interpolated values were. A target of
        // 0 means that no height is pending, hence the reset afterwards.
        if (animation->targetHeight > 0)
            d_ptr->applyHeight(animation->targetHeight);
        animation->targetHeight = 0;
    });

    // The margin lives in the root frame format, whose change the document would offer to undo.
    inner->document()->setUndoRedoEnabled(false);
    inner->document()->setDocumentMargin(0);
    inner->document()->setUndoRedoEnabled(true);

    connect(inner, &QTextEdit::textChanged, this, [this] { d_ptr->onInnerTextChanged(); });
    connect(inner, &QTextEdit::cursorPositionChanged, this, &TextEdit::cursorPositionChanged);
    connect(inner, &QTextEdit::selectionChanged, this, &TextEdit::selectionChanged);
    connect(inner->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { d_ptr->scheduleHeightForContentUpdate(); });
    // The filter is how the field learns of the editor's focus changes, its Ctrl+Tab keys and its
    // move to another parent.
    inner->installEventFilter(this);

    auto *scrollBar = new scrolling::ScrollBar(Qt::Vertical, this);
    d_ptr->scrollBar = scrollBar;
    scrollBar->hide();
    QScrollBar *innerBar = inner->verticalScrollBar();
    // Copied by hand because the connections below only report later changes.
    scrollBar->setRange(innerBar->minimum(), innerBar->maximum());
    scrollBar->setPageStep(innerBar->pageStep());
    scrollBar->setValue(innerBar->value());
    // Either bar may go without the other: the application may take or delete the overlay bar or the
    // editor, so each side is reached afresh.
    connect(innerBar, &QScrollBar::rangeChanged, this, [this, innerBar](int minimum, int maximum) {
        if (scrolling::ScrollBar *bar = d_ptr->scrollBar) {
            bar->setRange(minimum, maximum);
            bar->setPageStep(innerBar->pageStep());
        }
        d_ptr->updateOverflowFromRange();
    });
    // The two value connections point at each other, and the comparison on each side ends the
    // loop: the editor moves to 40, the overlay follows to 40, and its signal finds the editor
    // already there.
    connect(innerBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (scrolling::ScrollBar *bar = d_ptr->scrollBar; bar && bar->value() != value)
            bar->setValue(value);
    });
    connect(scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        InnerTextEdit *editor = d_ptr->inner;
        if (editor && editor->verticalScrollBar()->value() != value)
            editor->verticalScrollBar()->setValue(value);
    });

    // Comes after the editor, animation and bars exist, because it styles the editor, reads its
    // scroll range and looks up the animation.
    onThemeUpdated();
    d_ptr->updateHeightForContent();
}

TextEdit::~TextEdit()
{
    // The children outlive this body; keep their late signals away from the private part.
    if (InnerTextEdit *editor = d_ptr->inner) {
        // The editor's wheel and paint handlers test this pointer and stop using the field once it
        // is null.
        editor->owner = nullptr;
        d_ptr->releaseEditor(editor);
    }
    if (auto *animation = detail::heightAnimationFor(this)) {
        animation->stop();
        animation->disconnect(this);
    }
    if (scrolling::ScrollBar *bar = d_ptr->scrollBar)
        bar->disconnect(this);
}

QString TextEdit::toPlainText() const
{
    return d_ptr->inner ? d_ptr->inner->toPlainText() : QString();
}

QString TextEdit::placeholderText() const
{
    return d_ptr->placeholder;
}

void TextEdit::setPlaceholderText(const QString &text)
{
    d_ptr->placeholder = text;
    if (d_ptr->inner)
        d_ptr->inner->viewport()->update();
}

bool TextEdit::isReadOnly() const
{
    return d_ptr->inner && d_ptr->inner->isReadOnly();
}

// Has no effect once the editor is gone. The frame is repainted too, since its look depends on the
// read-only state.
void TextEdit::setReadOnly(bool readOnly)
{
    if (!d_ptr->inner)
        return;
    d_ptr->inner->setReadOnly(readOnly);
    update();
}

void TextEdit::setFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void TextEdit::setFocus(Qt::FocusReason reason)
{
    if (d_ptr->inner)
        d_ptr->inner->setFocus(reason);
}

scrolling::ScrollBar *TextEdit::verticalScrollBar() const
{
    return d_ptr->scrollBar;
}

QMargins TextEdit::contentMargins() const
{
    return d_ptr->contentMargins;
}

void TextEdit::setContentMargins(const QMargins &requested)
{
    // Bounded before the comparison, so a request that ends at the current margins neither lays
    // out again nor emits the signal.
    const QMargins margins = velora::detail::boundedSignedExtent(requested);
    if (d_ptr->contentMargins == margins)
        return;
    d_ptr->contentMargins = margins;
    d_ptr->applyThemeStyle();
    // Set ahead of the height update, so that this change is applied at once instead of being
    // animated.
    if (auto *animation = detail::heightAnimationFor(this))
        animation->snapNext = true;
    d_ptr->updateHeightForContent();
    if (d_ptr->inner)
        d_ptr->inner->viewport()->update();
    Q_EMIT contentMarginsChanged();
}

Typography::FontRole TextEdit::fontRole() const
{
    return d_ptr->fontRole;
}

void TextEdit::setFontRole(Typography::FontRole role)
{
    if (d_ptr->fontRole == role)
        return;
    // Taken before the role changes, to tell below whether the line height really moved. With a
    // line height set explicitly, a new role can leave it as it was, and then only
    // fontRoleChanged() is emitted.
    const int lineHeightBefore = d_ptr->effectiveLineHeight();
    d_ptr->fontRole = role;
    d_ptr->applyThemeStyle();
    if (auto *animation = detail::heightAnimationFor(this))
        animation->snapNext = true;
    d_ptr->updateHeightForContent();
    if (d_ptr->inner)
        d_ptr->inner->viewport()->update();
    // A slot connected to fontRoleChanged() may delete the field; the guard keeps the code after
    // the signal from touching it.
    const QPointer<TextEdit> alive(this);
    Q_EMIT fontRoleChanged();
    if (alive && d_ptr->effectiveLineHeight() != lineHeightBefore)
        Q_EMIT layoutMetricsChanged();
}

int TextEdit::focusedBorderWidth() const
{
    return d_ptr->focusedBorderWidth;
}

void TextEdit::setFocusedBorderWidth(int width)
{
    // Bounded first, so a too-large width is stored as the limit, and asking for it again counts
    // as no change.
    width = velora::detail::boundedSignedExtent(width);
    if (d_ptr->focusedBorderWidth == width)
        return;
    d_ptr->focusedBorderWidth = width;
    update();
    Q_EMIT focusedBorderWidthChanged();
}

int TextEdit::unfocusedBorderWidth() const
{
    return d_ptr->unfocusedBorderWidth;
}

void TextEdit::setUnfocusedBorderWidth(int width)
{
    width = velora::detail::boundedSignedExtent(width);
    if (d_ptr->unfocusedBorderWidth == width)
        return;
    d_ptr->unfocusedBorderWidth = width;
    update();
    Q_EMIT unfocusedBorderWidthChanged();
}

int TextEdit::lineHeight() const
{
    return d_ptr->effectiveLineHeight();
}

int TextEdit::minVisibleLines() const
{
    return d_ptr->minVisibleLines;
}

int TextEdit::maxVisibleLines() const
{
    return d_ptr->maxVisibleLines;
}

bool TextEdit::tabChangesFocus() const
{
    return d_ptr->tabChangesFocus;
}

void TextEdit::setTabChangesFocus(bool changesFocus)
{
    if (d_ptr->tabChangesFocus == changesFocus)
        return;
    // Read in two places: the editor's own Tab handling gets the value below, and eventFilter()
    // checks the stored one before it takes Ctrl+Tab.
    d_ptr->tabChangesFocus = changesFocus;
    if (d_ptr->inner)
        d_ptr->inner->setTabChangesFocus(changesFocus);
    Q_EMIT tabChangesFocusChanged();
}

bool TextEdit::isScrollChainingEnabled() const
{
    return d_ptr->scrollChainingEnabled;
}

void TextEdit::setScrollChainingEnabled(bool enabled)
{
    if (d_ptr->scrollChainingEnabled == enabled)
        return;
    // Nothing to repaint or lay out: the editor's wheelEvent() asks for the value on each wheel
    // event.
    d_ptr->scrollChainingEnabled = enabled;
    Q_EMIT scrollChainingEnabledChanged();
}

// Restyles the field while keeping the reader's place: it notes the scroll position, applies the
// theme, updates the height and then restores the position.
void TextEdit::onThemeUpdated()
{
    if (!d_ptr || !d_ptr->inner)
        return;
    QScrollBar *bar = d_ptr->inner->verticalScrollBar();
    // Must be read before the restyle, which can change the range. Without a range the value
    // equals both ends at once, so the two flags below count only when there is one.
    const bool hadRange = bar->minimum() < bar->maximum();
    const int value = bar->value();
    const bool atEnd = hadRange && value >= bar->maximum();
    const bool atStart = hadRange && value <= bar->minimum();

    d_ptr->applyThemeStyle();
    if (auto *animation = detail::heightAnimationFor(this))
        animation->snapNext = true;
    d_ptr->updateHeightForContent();

    // The palette is applied once more after control returns to the event loop. With the field as
    // context object, the call is dropped if the field is deleted first.
    QTimer::singleShot(0, this, [this] {
        d_ptr->applyEditorPalette();
        if (d_ptr->inner)
            d_ptr->inner->viewport()->update();
    });
    d_ptr->restoreScrollPosition(hadRange, value, atEnd, atStart);
    // The new font may wrap differently once the editor has its final width; settle once more then.
    if (hadRange) {
        QTimer::singleShot(0, this,
            [this, value, atEnd, atStart] { d_ptr->restoreScrollPosition(true, value, atEnd, atStart); });
    }
    update();
}

// Watches the editor on the field's behalf. Focus events are only noted and still reach the
// editor; the Ctrl+Tab keys are consumed.
bool TextEdit::eventFilter(QObject *watched, QEvent *event)
{
    // An editor another parent took is no longer the field's: it keeps none of the field's ties.
    if (d_ptr && event->type() == QEvent::ParentChange && watched == d_ptr->inner.departed()) {
        auto *departed = static_cast<InnerTextEdit *>(watched);
        d_ptr->releaseEditor(departed);
        // A proxy left in place would keep sending the field's focus to an editor that now belongs
        // elsewhere.
        if (focusProxy() == departed)
            setFocusProxy(nullptr);
        return false;
    }
    if (d_ptr && watched == d_ptr->inner
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        d_ptr->focused = event->type() == QEvent::FocusIn;
        update();
    }
    // While Tab types a tab, Ctrl+Tab and Ctrl+Shift+Tab move the focus on: without them the keyboard
    // could not leave the editor. The editor claims them against shortcuts (a tab view's next tab) too.
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (d_ptr && watched == d_ptr->inner && keyEvent && !d_ptr->tabChangesFocus) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // The keypad flag is masked out, so it cannot spoil the exact comparison of modifiers
        // below.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab
            && (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press
            // instead of triggering a shortcut. The focus moves only on that key press, so one
            // stroke moves it once.
            event->accept();
            // Forward needs Key_Tab without Shift. Ctrl+Shift+Tab goes backward whether it arrives
            // as Key_Backtab or as Key_Tab with Shift held.
            if (event->type() == QEvent::KeyPress)
                focusNextPrevChild(key->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TextEdit::focusInEvent(QFocusEvent *event)
{
    d_ptr->focused = true;
    update();
    QWidget::focusInEvent(event);
}

void TextEdit::focusOutEvent(QFocusEvent *event)
{
    d_ptr->focused = false;
    update();
    QWidget::focusOutEvent(event);
}

void TextEdit::enterEvent(QEnterEvent *event)
{
    // Kept only for the frame: paintEvent() passes it on as part of the state that selects the
    // look.
    d_ptr->hovered = true;
    update();
    QWidget::enterEvent(event);
}

void TextEdit::leaveEvent(QEvent *event)
{
    d_ptr->hovered = false;
    update();
    QWidget::leaveEvent(event);
}

// Paints the frame alone; the text and placeholder are drawn by the editor on top of it.
void TextEdit::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    detail::FrameState state;
    state.disabled = !isEnabled();
    state.readOnly = d_ptr->inner && d_ptr->inner->isReadOnly();
    state.focused = d_ptr->focused;
    state.hovered = d_ptr->hovered;
    auto look = detail::frameLook(themeColorsRef(), effectiveThemeUsesDarkAppearance(), state,
        d_ptr->focusedBorderWidth, d_ptr->unfocusedBorderWidth);
    // A read-only field still takes the focus, by Tab too, to select and copy: it keeps its read-only
    // fill and shows the focus with the editable field's accent line, or the keyboard would land on a
    // field that looks exactly as it did.
    if (state.readOnly && state.focused && !state.disabled) {
        detail::FrameState editable = state;
        editable.readOnly = false;
        const auto focusedLook = detail::frameLook(themeColorsRef(), effectiveThemeUsesDarkAppearance(),
            editable, d_ptr->focusedBorderWidth, d_ptr->unfocusedBorderWidth);
        // Only the bottom line is borrowed from the editable look; the rest of the read-only look
        // stays.
        look.bottom = focusedLook.bottom;
        look.bottomWidth = focusedLook.bottomWidth;
    }
    detail::paintFrame(painter, QRectF(rect()), look, themeRadius().control, false);
    painter.end();
    QWidget::paintEvent(event);
}

void TextEdit::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // Equal old and new sizes make resizeEvent() place the children again, mirrored for the
        // new direction, without scheduling a height update for a width that did not change.
        QResizeEvent unchanged(size(), size());
        resizeEvent(&unchanged);
    }
}

// Fits the editor and the overlay bar into the field's current size.
void TextEditPrivate::layoutChildren()
{
    if (!inner)
        return;
    QWidget *viewport = inner->viewport();
    const QRect cursor = inner->cursorRect();
    // Notes, before the geometry changes, a caret that is in view but taller than the viewport. If
    // the viewport grows enough, say from 12 to 40 pixels for a caret of 20, the caret is then
    // scrolled fully into view. A caret the user scrolled away from is left alone.
    const bool cursorShown = cursor.height() > viewport->height() && cursor.intersects(viewport->rect());
    const int width = q->width();
    const int height = q->height();
    const int thickness = scrollBar ? scrollBar->thickness() : 0;
    // Right to left the bar stands at the left edge, as Qt's own does.
    const Qt::LayoutDirection direction = q->layoutDirection();
    // The editor gives up the bar's width only while the bar is shown: at width 200 and thickness
    // 12 it gets 188, otherwise the full 200. isHidden() is asked rather than isVisible(), which
    // would also be false while the field itself is not shown yet.
    inner->setGeometry(velora::detail::visualRect(direction, q->rect(),
        QRect(0, 0, width - (scrollBar && !scrollBar->isHidden() ? thickness : 0), height)));
    if (cursorShown && viewport->height() >= cursor.height())
        inner->ensureCursorVisible();
    // Placed even while hidden, so the bar is already in position when it appears. It keeps 2
    // pixels clear at the top and bottom.
    if (scrolling::ScrollBar *bar = scrollBar)
        bar->setGeometry(velora::detail::visualRect(
            direction, q->rect(), QRect(width - thickness, 2, thickness, height - 4)));
}

QSize TextEdit::sizeHint() const
{
    // QWidget::setSizePolicy() tells the widget nothing; the layout asks for the hint after it.
    if (d_ptr->filling != d_ptr->fillsItsRoom())
        d_ptr->scheduleHeightForContentUpdate();
    return QSize(QWidget::sizeHint().width(), d_ptr->hintHeight);
}

QSize TextEdit::minimumSizeHint() const
{
    if (d_ptr->filling != d_ptr->fillsItsRoom())
        d_ptr->scheduleHeightForContentUpdate();
    // A filling field may be squeezed down to its least height and scrolls inside it; otherwise
    // the minimum equals the hint, so a layout cannot cut into the lines.
    return QSize(QWidget::minimumSizeHint().width(), d_ptr->filling ? d_ptr->leastHeight : d_ptr->hintHeight);
}

void TextEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!d_ptr->inner)
        return;
    d_ptr->layoutChildren();
    // Only a new width can change the wrapping and so the number of lines. A height-only resize,
    // such as a step of the height animation, schedules nothing; a filling field just checks again
    // whether its text still fits.
    if (event->size().width() != event->oldSize().width())
        d_ptr->scheduleHeightForContentUpdate();
    else if (d_ptr->filling)
        d_ptr->updateOverflowFromRange();
}

} // namespace velora::textfields
