/*
 * Lets assistive technology read and edit a password box while showing it mask characters in place
 * of a hidden password. Two paths lead out: queries answered by the accessible object that the
 * factory creates, and events passing through a process-wide update handler, which swaps
 * text-bearing ones for masked copies. Both rely on exposedPasswordText(), which looks at the
 * box's echo mode at that moment. ensurePasswordBoxAccessibility() sets up both paths and so has
 * to run first. Edits go the other way and act on the real text.
 */
#include "textfields/PasswordBoxAccessibility_p.h"

#include "core/TextBoundaryAccessibility_p.h"
#include "textfields/PasswordBox.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QStyle>

#include <mutex>

namespace velora::textfields::detail {

namespace {

// Reads go through exposed(), writes to the box's own text. The object keeps no copy of either, so
// a query reflects the box as it is at that moment.
class PasswordBoxAccessible : public QAccessibleWidget,
                              public accessibility::detail::TextBoundaryInterface,
                              public QAccessibleEditableTextInterface
{
public:
    explicit PasswordBoxAccessible(PasswordBox *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    { }

    // The casts matter: with several base classes, each may sit at a different address, and the
    // caller turns the void pointer straight back into the interface it asked for.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return exposed();
        // The base class answers first, so a name or description set by the application wins; the
        // header and the placeholder only fill in for an empty one.
        const QString base = QAccessibleWidget::text(kind);
        if (!base.isEmpty())
            return base;
        if (kind == QAccessible::Name)
            return box()->header();
        if (kind == QAccessible::Description)
            return box()->placeholderText();
        return base;
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind != QAccessible::Value || box()->isReadOnly()) {
            QAccessibleWidget::setText(kind, text);
            return;
        }
        box()->setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !box()->isReadOnly();
        state.readOnly = box()->isReadOnly();
        // Follows the echo mode, so the flag drops while the password is in clear.
        state.passwordEdit = !passwordBoxShowsText(box());
        state.selectableText = true;
        return state;
    }

    // Text interface: every offset and length refers to the exposed text, which has one character
    // per character of the password (or none without echo).
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // The offsets are zeroed beforehand, so an early return reports an empty range. Without
        // echo characterCount() is 0 and a selection in the box is withheld, in step with
        // selectionCount().
        if (selectionIndex != 0 || !box()->hasSelectedText() || characterCount() == 0)
            return;
        *startOffset = box()->selectionStart();
        *endOffset = box()->selectionEnd();
    }

    int selectionCount() const override { return box()->hasSelectedText() && characterCount() > 0 ? 1 : 0; }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            box()->deselect();
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // The end offset is exclusive, while the box takes a length: 2 to 5 becomes start 2,
        // length 3.
        if (selectionIndex == 0)
            box()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return {};
        return exposed().mid(startOffset, endOffset - startOffset);
    }

    int characterCount() const override { return int(exposed().size()); }

    QRect characterRect(int offset) const override
    {
        // Measured from the cursor, whose rectangle already includes margins and scrolling.
        const QString shown = box()->displayText();
        // displayText() holds the mask characters while the password is hidden, so the widths
        // match what is drawn. With the cursor centred at x 30, at position 2 and 7 px per
        // character, origin is 30 - 14 = 16 and offset 1 starts at 16 + 7 = 23.
        const QFontMetrics metrics = box()->fontMetrics();
        const QRect cursor = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int origin
            = cursor.center().x() - metrics.horizontalAdvance(shown.left(box()->cursorPosition()));
        const int left = origin + metrics.horizontalAdvance(shown.left(offset));
        // The offset just past the last character has nothing to measure and gets a width of 1 px.
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
        const QRect local(left, cursor.top(), width, cursor.height());
        return QRect(box()->mapToGlobal(local.topLeft()), local.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The line edit scrolls to keep its cursor visible. Going to the end first and the start
        // last lets the start win when the range is wider than the box.
        box()->setCursorPosition(endIndex);
        box()->setCursorPosition(startIndex);
    }

    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Editing goes to the real password: what is typed in is no secret to the one typing it.
    void deleteText(int startOffset, int endOffset) override
    {
        if (box()->isReadOnly() || startOffset > endOffset)
            return;
        // Exposed offsets fit the real text because masking keeps the length: 1 to 3 in "secret"
        // leaves "sret".
        box()->setText(box()->text().remove(startOffset, endOffset - startOffset));
    }

    void insertText(int offset, const QString &text) override
    {
        if (box()->isReadOnly())
            return;
        box()->setText(box()->text().insert(offset, text));
    }

    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        // Equal offsets pass and insert: 2 to 2 with "x" turns "abc" into "abxc".
        if (box()->isReadOnly() || startOffset > endOffset)
            return;
        box()->setText(box()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    PasswordBox *box() const { return static_cast<PasswordBox *>(widget()); }
    QString exposed() const { return exposedPasswordText(box(), box()->text()); }
};

QAccessibleInterface *passwordBoxFactory(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<PasswordBox *>(object))
        return new PasswordBoxAccessible(box);
    return nullptr;
}

QAccessible::UpdateHandler previousUpdateHandler = nullptr;

void maskingUpdateHandler(QAccessibleEvent *event)
{
    // The replacement lives until this function returns, so it outlasts the delivery below. Null
    // means that the original goes on.
    const std::unique_ptr<QAccessibleEvent> masked = maskedPasswordBoxEvent(event);
    QAccessibleEvent *delivered = masked ? masked.get() : event;
    if (previousUpdateHandler) {
        previousUpdateHandler(delivered);
        return;
    }
    // Qt hands an event to the platform bridge only while no update handler is installed, so the
    // handler steps aside for the one event it passes on.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(delivered);
    QAccessible::installUpdateHandler(maskingUpdateHandler);
}

PasswordBox *hiddenPasswordBox(const QAccessibleEvent *event)
{
    auto *box = qobject_cast<PasswordBox *>(event->object());
    return box && !passwordBoxShowsText(box) ? box : nullptr;
}

} // namespace

void ensurePasswordBoxAccessibility()
{
    static std::once_flag installed;
    // A second run would store maskingUpdateHandler as its own predecessor, and it would then call
    // itself without end.
    std::call_once(installed, [] {
        QAccessible::installFactory(passwordBoxFactory);
        previousUpdateHandler = QAccessible::installUpdateHandler(maskingUpdateHandler);
    });
}

bool passwordBoxShowsText(const PasswordBox *box)
{
    return box && box->echoMode() == QLineEdit::Normal;
}

QString exposedPasswordText(const PasswordBox *box, const QString &text)
{
    if (!box || passwordBoxShowsText(box))
        return text;
    if (box->echoMode() == QLineEdit::NoEcho)
        return {};
    const QChar mask(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box));
    // One mask per character keeps offsets and lengths usable: "abc" becomes three masks. A style
    // that answers 0 gets an asterisk instead.
    return QString(text.size(), mask.isNull() ? QChar(u'*') : mask);
}

std::unique_ptr<QAccessibleEvent> maskedPasswordBoxEvent(QAccessibleEvent *event)
{
    if (!event)
        return nullptr;
    PasswordBox *box = hiddenPasswordBox(event);
    if (!box)
        return nullptr;
    std::unique_ptr<QAccessibleEvent> masked;
    int cursor = -1;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto *insert = static_cast<QAccessibleTextInsertEvent *>(event);
        masked = std::make_unique<QAccessibleTextInsertEvent>(
            box, insert->changePosition(), exposedPasswordText(box, insert->textInserted()));
        cursor = insert->cursorPosition();
        break;
    }
    case QAccessible::TextRemoved: {
        auto *remove = static_cast<QAccessibleTextRemoveEvent *>(event);
        masked = std::make_unique<QAccessibleTextRemoveEvent>(
            box, remove->changePosition(), exposedPasswordText(box, remove->textRemoved()));
        cursor = remove->cursorPosition();
        break;
    }
    case QAccessible::TextUpdated: {
        auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        masked = std::make_unique<QAccessibleTextUpdateEvent>(box, update->changePosition(),
            exposedPasswordText(box, update->textRemoved()),
            exposedPasswordText(box, update->textInserted()));
        cursor = update->cursorPosition();
        break;
    }
    case QAccessible::ValueChanged: {
        auto *change = static_cast<QAccessibleValueChangeEvent *>(event);
        // Only string values are masked; a value of another type goes on unchanged.
        if (change->value().typeId() != QMetaType::QString)
            return nullptr;
        masked = std::make_unique<QAccessibleValueChangeEvent>(
            box, exposedPasswordText(box, change->value().toString()));
        break;
    }
    default:
        return nullptr;
    }
    // The constructors above are not given the original's child or cursor, so both are copied
    // over. The cast holds because cursor leaves -1 only for the three text events, which derive
    // from QAccessibleTextCursorEvent.
    masked->setChild(event->child());
    if (cursor >= 0)
        static_cast<QAccessibleTextCursorEvent *>(masked.get())->setCursorPosition(cursor);
    return masked;
}

void notifyPasswordBoxAccessibilityHeaderChanged(PasswordBox *box)
{
    // An accessible name takes precedence over the header in text(), so the reported name has not
    // changed.
    if (!box || !box->accessibleName().isEmpty())
        return;
    QAccessibleEvent event(box, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void notifyPasswordBoxAccessibilityEchoChanged(PasswordBox *box)
{
    if (!box)
        return;
    QAccessible::State changed;
    // The bit says which state changed, not its new value, so it is set for showing and hiding
    // alike; state() gives the new value.
    changed.passwordEdit = true;
    QAccessibleStateChangeEvent event(box, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace velora::textfields::detail
