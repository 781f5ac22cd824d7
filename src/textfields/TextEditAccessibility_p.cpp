/*
 * Answers accessibility queries for the multi-line field with two QAccessibleWidget subclasses,
 * one for the inner editor and one for the frame around it. A factory picks between them by the
 * object's type, and it takes effect once ensureTextEditAccessibilityFactory() has installed it.
 * Neither class stores state: each query reads the live widget, so a changed text, selection or
 * read-only flag shows in the next answer. Text positions are offsets into the plain text, and
 * edits made by offset meet in replaceText(), which works through a QTextCursor on the shared
 * document.
 */
#include "textfields/TextEditAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "core/TextBoundaryAccessibility_p.h"
#include "textfields/TextEdit.h"
#include "textfields/TextEdit_p.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace velora::textfields::detail {

namespace {

// How far up from the field a label naming it as its buddy is looked for: far enough for a form row
// that keeps its caption beside the editor's host.
constexpr int kLabelSearchDepth = 3;

// The editor as a reader meets it: a widget, a text and an editable text in one object. The widget
// is looked up afresh through edit() in each method that needs it, and a null result gives an
// empty or neutral answer.
class InnerTextEditAccessible final : public QAccessibleWidget,
                                      public accessibility::detail::TextBoundaryInterface,
                                      public QAccessibleEditableTextInterface
{
public:
    explicit InnerTextEditAccessible(InnerTextEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Callers cast the returned void pointer straight back to the interface they asked for.
        // With several base classes these sit at different addresses, so the static_cast has to
        // pick the right one; returning plain "this" would hand out a wrong pointer.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The viewport is the text itself and Qt's bars are always off (the frame shows the overlay bar):
    // the editor has no children to visit, and the viewport, which lends it its focus, is not one.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        const InnerTextEdit *e = edit();
        if (!e)
            return {};
        if (kind == QAccessible::Value)
            return e->toPlainText();
        // A name or description set on the inner editor itself wins; the field is asked only when
        // that is empty.
        QString answer = QAccessibleWidget::text(kind);
        if (!answer.isEmpty())
            return answer;
        const TextEdit *field = e->owner;
        if (!field)
            return answer;
        if (kind == QAccessible::Name) {
            answer = field->accessibleName();
            if (answer.isEmpty()) {
                // The caption is the last resort for a name. Its mnemonic marker is dropped so
                // that it is not read out: "&Notes" becomes "Notes".
                if (const QLabel *label = buddyLabel())
                    answer = label->text().remove(QLatin1Char('&'));
            }
        } else if (kind == QAccessible::Description) {
            answer = field->accessibleDescription();
            if (answer.isEmpty())
                answer = field->placeholderText();
        }
        return answer;
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        InnerTextEdit *e = edit();
        // A read-only editor does not take a new value here; the request goes on to the base class
        // like any other kind of text.
        if (kind == QAccessible::Value && e && !e->isReadOnly()) {
            e->setPlainText(text);
            return;
        }
        QAccessibleWidget::setText(kind, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const InnerTextEdit *e = edit();
        if (!e)
            return s;
        s.multiLine = true;
        s.selectableText = true;
        s.readOnly = e->isReadOnly();
        s.editable = !e->isReadOnly();
        return s;
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if (match & QAccessible::Label) {
            if (QLabel *label = buddyLabel()) {
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
                // The base class may have found the same label already. Qt hands out one cached
                // interface per object, so comparing pointers is enough to keep the label from
                // being listed twice.
                const bool known = std::any_of(found.cbegin(), found.cend(),
                    [iface](const auto &relation) { return relation.first == iface; });
                if (iface && !known)
                    found.append({ iface, QAccessible::Label });
            }
        }
        return found;
    }

    // Text interface, in offsets of the plain text.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const InnerTextEdit *e = edit();
        // A text cursor holds a single selection, so index 0 is the only valid one; otherwise both
        // offsets stay 0.
        if (!e || selectionIndex != 0 || !e->textCursor().hasSelection())
            return;
        *startOffset = e->textCursor().selectionStart();
        *endOffset = e->textCursor().selectionEnd();
    }

    int selectionCount() const override
    {
        const InnerTextEdit *e = edit();
        return e && e->textCursor().hasSelection() ? 1 : 0;
    }

    // With room for one selection only, adding one replaces whatever was selected before.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        InnerTextEdit *e = edit();
        if (!e || selectionIndex != 0)
            return;
        // textCursor() returns a copy, so the change shows in the editor only after
        // setTextCursor() puts it back.
        QTextCursor cursor = e->textCursor();
        cursor.clearSelection();
        e->setTextCursor(cursor);
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        InnerTextEdit *e = edit();
        if (!e || selectionIndex != 0)
            return;
        QTextCursor cursor = e->textCursor();
        // The first position sets the anchor and the second moves the caret away from it. A
        // reversed range such as 8 to 3 still selects, with the caret at 3, and selection() then
        // reports 3 to 8.
        cursor.setPosition(clamped(startOffset));
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        e->setTextCursor(cursor);
    }

    int cursorPosition() const override
    {
        const InnerTextEdit *e = edit();
        return e ? e->textCursor().position() : 0;
    }

    void setCursorPosition(int position) override
    {
        InnerTextEdit *e = edit();
        if (!e)
            return;
        QTextCursor cursor = e->textCursor();
        cursor.setPosition(clamped(position));
        e->setTextCursor(cursor);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const InnerTextEdit *e = edit();
        if (!e)
            return {};
        const QString all = e->toPlainText();
        const int length = int(all.size());
        const int s = std::clamp(startOffset, 0, length);
        // A negative end means up to the end of the text, and an end before the start gives an
        // empty string. For "hello", (1, 3) gives "el", (3, -1) gives "lo" and (4, 2) gives
        // nothing.
        const int end = endOffset < 0 ? length : std::clamp(endOffset, s, length);
        return all.mid(s, end - s);
    }

    int characterCount() const override
    {
        const InnerTextEdit *e = edit();
        // The document counts the separator that closes its last paragraph, which is not part of
        // the plain text: "abc" counts 4 and gives 3, an empty document counts 1 and gives 0.
        return e ? std::max(0, e->document()->characterCount() - 1) : 0;
    }

    QRect characterRect(int offset) const override
    {
        const InnerTextEdit *e = edit();
        // The offset just past the last character is allowed, as the caret can stand there.
        if (!e || offset < 0 || offset > characterCount())
            return {};
        QTextCursor cursor(e->document());
        cursor.setPosition(offset);
        QRect rect = e->cursorRect(cursor);
        const QString all = e->toPlainText();
        // cursorRect() is only as wide as the caret, so the character's advance replaces its
        // width, with at least 1 pixel for characters that have none. A line break or the end of
        // the text keeps the caret's width.
        if (offset < all.size() && all.at(offset) != QLatin1Char('\n'))
            rect.setWidth(std::max(1, e->fontMetrics().horizontalAdvance(all.at(offset))));
        return QRect(e->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const InnerTextEdit *e = edit();
        if (!e)
            return -1;
        const QPoint local = e->viewport()->mapFromGlobal(point);
        // cursorForPosition() would answer with the nearest character even for a point outside, so
        // such points are turned away first.
        if (!e->viewport()->rect().contains(local))
            return -1;
        return e->cursorForPosition(local).position();
    }

    void scrollToSubstring(int startIndex, int) override
    {
        InnerTextEdit *e = edit();
        if (!e)
            return;
        // A separate cursor is used to measure, so scrolling leaves the user's caret and selection
        // alone.
        QTextCursor cursor(e->document());
        cursor.setPosition(clamped(startIndex));
        const QRect rect = e->cursorRect(cursor);
        QScrollBar *bar = e->verticalScrollBar();
        // The rectangle is relative to the viewport, so its overshoot is the distance to scroll: a
        // top of -30 with the bar at 100 moves it to 70. A place already in view causes no
        // movement.
        if (rect.top() < 0)
            bar->setValue(bar->value() + rect.top());
        else if (rect.bottom() > e->viewport()->height())
            bar->setValue(bar->value() + rect.bottom() - e->viewport()->height());
    }

    // Reports the whole text as one run without attributes, whatever offset is asked for.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Editable text interface.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }

    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        InnerTextEdit *e = edit();
        // A cursor on the document edits it regardless of the widget's state, so read-only and
        // disabled have to be checked here, for insertText() and deleteText() too.
        if (!e || e->isReadOnly() || !e->isEnabled())
            return;
        QTextCursor cursor(e->document());
        const int start = clamped(startOffset);
        cursor.setPosition(start);
        // An end before the start collapses to the start, so (5, 2) inserts at 5 and removes
        // nothing. Inserting over a selection replaces it, and unlike setPlainText() it keeps the
        // undo history.
        cursor.setPosition(std::max(start, clamped(endOffset)), QTextCursor::KeepAnchor);
        cursor.insertText(text);
    }

private:
    InnerTextEdit *edit() const { return qobject_cast<InnerTextEdit *>(object()); }
    // The upper bound is the end of the text, itself a valid caret position. QTextCursor ignores a
    // position out of range and would stay where it was.
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }

    // A label whose buddy is the field (form rows point their caption at the field, not at the inner
    // editor), found among the field's near ancestors.
    QLabel *buddyLabel() const
    {
        const InnerTextEdit *e = edit();
        TextEdit *field = e ? e->owner.data() : nullptr;
        if (!field)
            return nullptr;
        QWidget *ancestor = field->parentWidget();
        // Starts at the field's parent and climbs at most three levels, stopping early at a
        // window. Each level searches its whole subtree, so a label close to the field is found
        // before one further out.
        for (int depth = 0; ancestor && depth < kLabelSearchDepth;
             ++depth, ancestor = ancestor->parentWidget()) {
            const auto labels = ancestor->findChildren<QLabel *>();
            for (QLabel *label : labels) {
                if (label->buddy() == field || label->buddy() == e)
                    return label;
            }
        }
        return nullptr;
    }
};

// The frame around the inner editor: a plain grouping that the editor and the overlay bar sit in.
// Its name, description and label are heard on the editor, which has the focus; repeated here they
// would be spoken twice on the way in, and the frame would seem to have the focus its proxy has.
class TextEditFrameAccessible final : public QAccessibleWidget
{
public:
    explicit TextEditFrameAccessible(TextEdit *edit)
        : QAccessibleWidget(edit, QAccessible::Grouping)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name || kind == QAccessible::Description)
            return {};
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = false;
        s.focusable = false;
        return s;
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        // Takes only the label bit out of the request; other relations are still answered by the
        // base class.
        return QAccessibleWidget::relations(match & ~QAccessible::Label);
    }

    QStringList actionNames() const override { return {}; }
};

// Matches by cast and not by the class name passed in, so subclasses are served too. Null means
// that the object is neither of the two.
QAccessibleInterface *textEditAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *edit = qobject_cast<InnerTextEdit *>(object))
        return new InnerTextEditAccessible(edit);
    if (auto *edit = qobject_cast<TextEdit *>(object))
        return new TextEditFrameAccessible(edit);
    return nullptr;
}

} // namespace

void ensureTextEditAccessibilityFactory()
{
    // A local static is initialised once, even with several threads calling, so repeated calls do
    // not install the factory again.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(textEditAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velora::textfields::detail
