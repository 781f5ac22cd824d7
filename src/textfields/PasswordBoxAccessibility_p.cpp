/*
 * Adapts the line edit's accessible object to password boxes and filters accessibility events so
 * that a hidden password goes out as mask characters. The accessible class overrides the text it
 * exposes, the password flag and the fallback name, and leaves the rest to LineEditAccessible.
 * Events take a separate route through maskingUpdateHandler(), which asks maskedPasswordBoxEvent()
 * for a replacement before passing anything on. Both routes share exposedPasswordText(), so what
 * is queried and what is announced agree. The factory and the handler take effect once
 * ensurePasswordBoxAccessibility() has run.
 */
#include "textfields/PasswordBoxAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "textfields/LineEditAccessibility_p.h"
#include "textfields/PasswordBox.h"

#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QStyle>

#include <mutex>

namespace velora::textfields::detail {

namespace {

// Reads as a line edit whose text is what may be read of the password; editing goes to the real
// password: what is typed in is no secret to the one typing it.
class PasswordBoxAccessible final : public LineEditAccessible
{
public:
    explicit PasswordBoxAccessible(PasswordBox *box)
        : LineEditAccessible(box)
    { }

    QString text(QAccessible::Text kind) const override
    {
        const QString base = LineEditAccessible::text(kind);
        // The header stands in only for an empty name; other kinds of text keep the base class's
        // answer, even an empty one.
        if (base.isEmpty() && kind == QAccessible::Name)
            return box()->header();
        return base;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = LineEditAccessible::state();
        state.passwordEdit = !passwordBoxShowsText(box());
        return state;
    }

protected:
    // Read afresh from the box on each call, so a change of echo mode needs no update here.
    QString exposedText() const override { return exposedPasswordText(box(), box()->text()); }

private:
    PasswordBox *box() const { return static_cast<PasswordBox *>(widget()); }
};

QAccessibleInterface *passwordBoxFactory(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<PasswordBox *>(object))
        return new PasswordBoxAccessible(box);
    return nullptr;
}

// The handler found at installation, or null if there was none. When set, it receives the event,
// masked or not, in place of the direct delivery below.
QAccessible::UpdateHandler previousUpdateHandler = nullptr;

void maskingUpdateHandler(QAccessibleEvent *event)
{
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
    // Null for an event without an object, for other widgets and for a box in clear; such events
    // need no masking.
    auto *box = qobject_cast<PasswordBox *>(event->object());
    return box && !passwordBoxShowsText(box) ? box : nullptr;
}

} // namespace

void ensurePasswordBoxAccessibility()
{
    static std::once_flag installed;
    // Once only: installing again would make the handler its own predecessor and send each event
    // round in a loop.
    std::call_once(installed, [] {
        velora::accessibility::detail::installAccessibilityFactory(passwordBoxFactory);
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
    // The count is in UTF-16 units, as Qt's text offsets are, so a character stored as two units
    // yields two masks.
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
    // -1 means that the event carries no cursor, as with a value change; the cast further down is
    // then skipped.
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
        if (change->value().typeId() != QMetaType::QString)
            return nullptr;
        masked = std::make_unique<QAccessibleValueChangeEvent>(
            box, exposedPasswordText(box, change->value().toString()));
        break;
    }
    default:
        return nullptr;
    }
    // The insert event's constructor puts the cursor behind the inserted text, which need not be
    // where the original had it, so the original's position is restored after the child.
    masked->setChild(event->child());
    if (cursor >= 0)
        static_cast<QAccessibleTextCursorEvent *>(masked.get())->setCursorPosition(cursor);
    return masked;
}

void notifyPasswordBoxAccessibilityHeaderChanged(PasswordBox *box)
{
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
    // Marks the password flag as changed in either direction; its current value comes from
    // state().
    changed.passwordEdit = true;
    QAccessibleStateChangeEvent event(box, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace velora::textfields::detail
