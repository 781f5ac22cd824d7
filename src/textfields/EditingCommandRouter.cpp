/*
 * Offers undo, redo, cut, copy, paste, delete and select-all as one set of actions for a window
 * and runs them on the line or text edit there that took focus last. Focus changes go through
 * classify to setTarget, which hooks the editor's signals, snapshots its selection and works out
 * which actions are enabled. While a menu or other widget that shows the actions is active, the
 * target is kept and the snapshot is not renewed by signals; execute puts the selection back
 * before it runs a command. A router must first register with its window to get shortcuts and
 * application signals. Slots may delete the router midway, so a QPointer to it is tested after
 * signals.
 */
#include "textfields/EditingCommandRouter.h"

#include "core/Logging.h"
#include "textfields/EditingCommandRouter_p.h"
#include "textfields/LineEdit.h"
#include "textfields/PasswordBox.h"
#include "textfields/TextEdit.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTextEdit>

#include <memory>
#include <type_traits>

namespace velora::textfields {

namespace {

// Line and text edits name the same editing operations alike; only Delete differs.
template<typename Editor>
bool runOnEditor(Editor *edit, EditingCommandRouter::Command command)
{
    using Command = EditingCommandRouter::Command;
    // A failed qobject_cast in execute arrives here as null; false tells it that nothing ran.
    if (!edit)
        return false;
    switch (command) {
    case Command::Undo:
        edit->undo();
        break;
    case Command::Redo:
        edit->redo();
        break;
    case Command::Cut:
        edit->cut();
        break;
    case Command::Copy:
        edit->copy();
        break;
    case Command::Paste:
        edit->paste();
        break;
    case Command::Delete:
        if constexpr (std::is_same_v<Editor, QLineEdit>) {
            edit->del();
        } else {
            // textCursor() returns a copy. The removal reaches the document through it, and
            // setting the copy back leaves the caret where the text was.
            QTextCursor cursor = edit->textCursor();
            cursor.removeSelectedText();
            edit->setTextCursor(cursor);
        }
        break;
    case Command::SelectAll:
        edit->selectAll();
        break;
    }
    return true;
}

// Set on the window and holds the router that owns it, which is how a second router for the same
// window notices the first.
constexpr char kRouterProperty[] = "_zuzezuza_editingCommandRouter";
constexpr char kScopeProperty[] = "_zuzezuza_editingCommandScope";
// Read from widgets that list one of the actions; true marks them as showing the commands.
constexpr char kPresentationProperty[] = "_zuzezuza_commandActionPresentation";

using Command = EditingCommandRouter::Command;

// The text stays untranslated here because it goes through tr() again on each language change.
struct CommandInfo
{
    const char *objectName;
    const char *text;
    QKeySequence::StandardKey key;
};

// Indexed by the numeric value of Command, and loop indexes are cast back to Command, so the rows
// must keep the enum's order. The translation context must stay the class whose tr() looks the
// texts up.
constexpr std::array<CommandInfo, EditingCommandRouterPrivate::kCommandCount> kCommands { {
    { "VeloraEditing.Undo", QT_TRANSLATE_NOOP("velora::textfields::EditingCommandRouter", "&Undo"),
        QKeySequence::Undo },
    { "VeloraEditing.Redo", QT_TRANSLATE_NOOP("velora::textfields::EditingCommandRouter", "&Redo"),
        QKeySequence::Redo },
    { "VeloraEditing.Cut", QT_TRANSLATE_NOOP("velora::textfields::EditingCommandRouter", "Cu&t"),
        QKeySequence::Cut },
    { "VeloraEditing.Copy", QT_TRANSLATE_NOOP("velora::textfields::EditingCommandRouter", "&Copy"),
        QKeySequence::Copy },
    { "VeloraEditing.Paste", QT_TRANSLATE_NOOP("velora::textfields::EditingCommandRouter", "&Paste"),
        QKeySequence::Paste },
    { "VeloraEditing.Delete", QT_TRANSLATE_NOOP("velora::textfields::EditingCommandRouter", "&Delete"),
        QKeySequence::Delete },
    { "VeloraEditing.SelectAll", QT_TRANSLATE_NOOP("velora::textfields::EditingCommandRouter", "Select &All"),
        QKeySequence::SelectAll },
} };

// Guards the array accesses: an enum value made by a cast can lie outside the table.
bool validCommand(Command command)
{
    const int value = static_cast<int>(command);
    return value >= 0 && value < EditingCommandRouterPrivate::kCommandCount;
}

const char *className(const QObject *object)
{
    return object ? object->metaObject()->className() : "none";
}

// The command a standard context menu entry stands for, judged by its shortcut; -1 when none.
int commandForEntry(const QAction *entry)
{
    QList<QKeySequence> candidates = entry->shortcuts();
    const QString text = entry->text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // An entry without a shortcut of its own may still show one after a tab: "&Copy\tCtrl+C" gives
    // "Ctrl+C", parsed in native form because that is how menus spell it.
    if (candidates.isEmpty() && tab >= 0) {
        const QKeySequence parsed
            = QKeySequence::fromString(text.mid(tab + 1).trimmed(), QKeySequence::NativeText);
        if (!parsed.isEmpty())
            candidates << parsed;
    }
    // Compares with all of the platform's bindings for a command, not just the primary one. The
    // first match in table order wins.
    for (int command = 0; command < EditingCommandRouterPrivate::kCommandCount; ++command) {
        const auto bindings = QKeySequence::keyBindings(kCommands[command].key);
        for (const QKeySequence &candidate : std::as_const(candidates)) {
            for (const QKeySequence &binding : bindings) {
                if (candidate.matches(binding) == QKeySequence::ExactMatch)
                    return command;
            }
        }
    }
    return -1;
}

} // namespace

EditingCommandRouterPrivate::EditingCommandRouterPrivate(EditingCommandRouter *router, QWidget *window)
    : QObject(router)
    , q(router)
    , scopeWindow(window)
{ }

EditingCommandRouterPrivate::~EditingCommandRouterPrivate()
{
    disconnectTarget();
    if (scopeWindow) {
        scopeWindow->removeEventFilter(this);
        // Clears the property only when it names this router, so that a rejected duplicate does
        // not unregister the one that owns the window.
        if (scopeWindow->property(kRouterProperty).value<QObject *>() == q)
            scopeWindow->setProperty(kRouterProperty, QVariant());
    }
}

void EditingCommandRouterPrivate::init()
{
    createActions();
    registerScope();
    // Only the registered router puts shortcuts on the window. Two enabled actions with the same
    // window shortcut would be ambiguous, and Qt would then trigger neither.
    if (scopeRegistered && scopeWindow) {
        for (int command = 0; command < kCommandCount; ++command) {
            actions[command]->setShortcutContext(Qt::WindowShortcut);
            actions[command]->setShortcuts(QKeySequence::keyBindings(kCommands[command].key));
            scopeWindow->addAction(actions[command]);
        }
    }
    if (scopeWindow)
        connect(scopeWindow, &QObject::destroyed, this, [this] { connectScopeLifetime(); });
    refreshStandardMetadata();
    if (scopeRegistered)
        connectApplicationState();
}

void EditingCommandRouterPrivate::createActions()
{
    for (int command = 0; command < kCommandCount; ++command) {
        auto *action = new QAction(q);
        action->setObjectName(QLatin1String(kCommands[command].objectName));
        // Disabled until refreshCapabilities finds a target that can carry the command out.
        action->setEnabled(false);
        action->setProperty(kScopeProperty, QVariant::fromValue<QObject *>(scopeWindow.data()));
        connect(action, &QAction::triggered, this,
            [this, command] { execute(static_cast<Command>(command)); });
        actions[command] = action;
    }
}

void EditingCommandRouterPrivate::registerScope()
{
    if (!scopeWindow) {
        qCWarning(logging::editingCategory) << "EditingCommandRouter requires a scope window";
        return;
    }
    QObject *owner = scopeWindow->property(kRouterProperty).value<QObject *>();
    // The first router keeps the window. A later one gets no event filter here and, in init, no
    // shortcuts or application signals.
    if (!owner || owner == q) {
        scopeWindow->setProperty(kRouterProperty, QVariant::fromValue<QObject *>(q));
        scopeWindow->installEventFilter(this);
        scopeRegistered = true;
        return;
    }
    qCWarning(logging::editingCategory)
        << "Rejecting duplicate EditingCommandRouter for window" << scopeWindow.data();
}

void EditingCommandRouterPrivate::refreshStandardMetadata()
{
    std::array<QString, kCommandCount> texts;
    for (int command = 0; command < kCommandCount; ++command)
        texts[command] = EditingCommandRouter::tr(kCommands[command].text);

    // The standard editor menu carries the platform's and the language's wording for the same commands.
    {
        // A throwaway editor that exists just to build the menu. The menu is declared after it and
        // so is destroyed first, before the probe could delete it as a child.
        QLineEdit probe;
        std::unique_ptr<QMenu> menu(probe.createStandardContextMenu());
        if (menu) {
            bool afterPaste = false;
            const auto entries = menu->actions();
            for (const QAction *entry : entries) {
                if (entry->isSeparator()) {
                    afterPaste = false;
                    continue;
                }
                int command = commandForEntry(entry);
                // An entry that matches no shortcut but directly follows Paste is taken for
                // Delete. After Cut, Copy, Paste the next unmatched entry becomes Delete; a
                // separator in between resets the flag, so the entry is skipped instead.
                if (command < 0 && afterPaste)
                    command = static_cast<int>(Command::Delete);
                if (command < 0)
                    continue;
                const QString text = entry->text();
                const qsizetype tab = text.indexOf(QLatin1Char('\t'));
                const QString label = tab >= 0 ? text.left(tab) : text;
                if (!label.isEmpty())
                    texts[command] = label;
                afterPaste = command == static_cast<int>(Command::Paste);
            }
        }
    }

    for (int command = 0; command < kCommandCount; ++command) {
        QAction *action = actions[command];
        // Replaces a text only if it is empty or still the one applied last. If "Copy" was applied
        // and the application then set "Duplicate", a language change leaves "Duplicate" alone.
        if (action->text().isEmpty() || action->text() == appliedTexts[command])
            action->setText(texts[command]);
        appliedTexts[command] = texts[command];
    }
}

// Compares pointers, so a foreign action with the same text or shortcut does not count.
bool EditingCommandRouterPrivate::listsRouterAction(const QWidget *widget) const
{
    const auto listed = widget->actions();
    for (QAction *action : listed) {
        if (std::find(actions.begin(), actions.end(), action) != actions.end())
            return true;
    }
    return false;
}

// Tells whether the widget sits in something that shows the commands, for instance a button whose
// tool bar lists one. The widget must not be null, since it is used again after the walk.
bool EditingCommandRouterPrivate::presents(QWidget *widget) const
{
    // The window itself lists every action for its shortcuts, so the walk stops below it.
    for (QWidget *w = widget; w && w != scopeWindow; w = w->parentWidget()) {
        if (listsRouterAction(w))
            return true;
    }
    QWidget *window = widget->window();
    return qobject_cast<QMenu *>(window) && listsRouterAction(window);
}

// Tells whether the user is working through a menu or other widget that shows the commands, in
// which case the editor's own focus and selection can't be relied on. Without an argument it
// starts from the current focus widget. The tests go from the focus to open popups and then to
// marked widgets in the window.
bool EditingCommandRouterPrivate::isRouterPresentationActive(QWidget *widget) const
{
    QWidget *focus = widget ? widget : QApplication::focusWidget();
    if (focus && presents(focus))
        return true;
    if (QWidget *popup = QApplication::activePopupWidget(); popup && presents(popup))
        return true;
    // Catches popups that are visible without being the active one, such as the parent menu of an
    // open submenu.
    const auto topLevels = QApplication::topLevelWidgets();
    for (QWidget *top : topLevels) {
        if (top->isVisible() && top->windowType() == Qt::Popup && presents(top))
            return true;
    }
    if (!scopeWindow)
        return false;
    // Only widgets that list one of the actions can qualify; asking the actions is far cheaper than
    // walking every widget of a large window.
    for (QAction *action : actions) {
        const auto associated = action->associatedObjects();
        for (QObject *object : associated) {
            auto *w = qobject_cast<QWidget *>(object);
            // The window is associated with each action because init added them for the shortcuts,
            // so it has to be skipped. Widgets in other windows don't count either.
            if (!w || w == scopeWindow || !w->isVisible() || !scopeWindow->isAncestorOf(w))
                continue;
            // Focus plays no part in this test: being visible and marked is enough.
            if (w->property(kPresentationProperty).toBool())
                return true;
        }
    }
    return false;
}

// Decides whether a widget can be a target and of which kind. The optional box is reset first, so
// it is non-null on return only for a password box.
EditingCommandRouterPrivate::TargetKind EditingCommandRouterPrivate::classify(
    QWidget *widget, PasswordBox **box) const
{
    if (box)
        *box = nullptr;
    // Editors in dialogs or other top-level windows are not targets, even if they belong to the
    // scope window.
    if (!widget || !scopeWindow || widget->window() != scopeWindow)
        return TargetKind::None;
    if (qobject_cast<LineEdit *>(widget)) {
        if (box)
            *box = qobject_cast<PasswordBox *>(widget);
        return TargetKind::LineEdit;
    }
    if (qobject_cast<QTextEdit *>(widget)) {
        // The focus lies on the inner QTextEdit, which becomes the target, but it counts only
        // inside a TextEdit. A bare QTextEdit gives None.
        for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
            if (qobject_cast<TextEdit *>(p))
                return TargetKind::TextEdit;
        }
    }
    return TargetKind::None;
}

void EditingCommandRouterPrivate::captureSelection()
{
    // Starts from an empty snapshot, so nothing of an earlier editor survives when there is no
    // target. A start of -1 means no selection, as in QLineEdit.
    savedCursorPosition = 0;
    savedSelectionStart = -1;
    savedSelectionLength = 0;
    savedTextCursor = QTextCursor();
    if (!target)
        return;
    if (targetKind == TargetKind::LineEdit) {
        if (auto *edit = qobject_cast<QLineEdit *>(target)) {
            savedSelectionStart = edit->selectionStart();
            savedSelectionLength = savedSelectionStart < 0 ? 0 : int(edit->selectedText().size());
            savedCursorPosition = edit->cursorPosition();
        }
    } else if (targetKind == TargetKind::TextEdit) {
        // A QTextCursor is tied to its document and moves along with edits, so it needs no
        // clamping when it is restored.
        if (auto *edit = qobject_cast<QTextEdit *>(target))
            savedTextCursor = edit->textCursor();
    }
}

void EditingCommandRouterPrivate::restoreSelection()
{
    if (!target)
        return;
    if (targetKind == TargetKind::LineEdit) {
        if (auto *edit = qobject_cast<QLineEdit *>(target)) {
            // Without a selection only the caret goes back. It is clamped because the text may
            // have become shorter: position 8 in "abc" becomes 3.
            if (savedSelectionStart < 0 || savedSelectionLength < 1)
                edit->setCursorPosition(std::clamp(savedCursorPosition, 0, int(edit->text().size())));
            else
                edit->setSelection(savedSelectionStart, savedSelectionLength);
        }
    } else if (targetKind == TargetKind::TextEdit) {
        if (auto *edit = qobject_cast<QTextEdit *>(target); edit && !savedTextCursor.isNull())
            edit->setTextCursor(savedTextCursor);
    }
}

// Works out from scratch what the target allows, then changes only the actions that differ.
// Everything starts as false, so a missing or disabled target or an unregistered router turns all
// commands off.
void EditingCommandRouterPrivate::refreshCapabilities()
{
    std::array<bool, kCommandCount> can {};
    const auto set = [&can](Command command, bool value) { can[static_cast<int>(command)] = value; };
    if (scopeRegistered && targetKind != TargetKind::None && target && target->isEnabled()) {
        const bool presenting = isRouterPresentationActive();
        if (auto *edit = qobject_cast<QLineEdit *>(target); edit && targetKind == TargetKind::LineEdit) {
            // While a presentation is active the snapshot stands in for the live selection, which
            // the editor may have lost along with the focus.
            int start = savedSelectionStart;
            int length = savedSelectionLength;
            if (!presenting) {
                start = edit->selectionStart();
                length = start < 0 ? 0 : int(edit->selectedText().size());
            }
            const bool hasSelection = start >= 0 && length > 0;
            // A password that is not shown can't be cut or copied. Delete does not depend on this,
            // as it puts nothing on the clipboard.
            const bool mayExpose = !passwordBox || passwordBox->passwordRevealMode() == PasswordBox::Visible;
            if (edit->isReadOnly()) {
                set(Command::Copy, hasSelection && mayExpose);
            } else {
                set(Command::Undo, edit->isUndoAvailable());
                set(Command::Redo, edit->isRedoAvailable());
                set(Command::Cut, hasSelection && mayExpose);
                set(Command::Copy, hasSelection && mayExpose);
                const QClipboard *clipboard = QGuiApplication::clipboard();
                const QMimeData *data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
                set(Command::Paste, data && data->hasText());
                set(Command::Delete, hasSelection);
            }
            // Select-all is off for an empty text and when all of it is selected: in "abcd", start
            // 0 with length 4 turns it off, while start 1 with length 3 leaves it on.
            const QString text = edit->text();
            set(Command::SelectAll, !text.isEmpty() && !(start == 0 && length == text.size()));
        } else if (auto *edit = qobject_cast<QTextEdit *>(target);
                   edit && targetKind == TargetKind::TextEdit) {
            const QTextCursor cursor
                = presenting && !savedTextCursor.isNull() ? savedTextCursor : edit->textCursor();
            const bool hasSelection = cursor.hasSelection();
            // characterCount() includes the final paragraph separator, hence the "- 1" below:
            // "abc" counts 4, so a selection from 0 to 3 already covers everything.
            const QTextDocument *document = edit->document();
            if (edit->isReadOnly()) {
                set(Command::Copy, hasSelection);
            } else {
                set(Command::Undo, document->isUndoAvailable());
                set(Command::Redo, document->isRedoAvailable());
                set(Command::Cut, hasSelection);
                set(Command::Copy, hasSelection);
                set(Command::Delete, hasSelection);
                set(Command::Paste, edit->canPaste());
            }
            set(Command::SelectAll,
                !document->isEmpty()
                    && !(hasSelection && cursor.selectionStart() == 0
                        && cursor.selectionEnd() >= document->characterCount() - 1));
        }
    }

    // Both setEnabled and the signal run foreign slots. If one deletes the router, this object
    // goes too, and the loop must not touch its members again.
    QPointer<EditingCommandRouter> guard(q);
    for (int command = 0; command < kCommandCount; ++command) {
        if (actions[command]->isEnabled() == can[command])
            continue;
        actions[command]->setEnabled(can[command]);
        Q_EMIT q->commandCapabilityChanged(static_cast<Command>(command), can[command]);
        if (!guard)
            return;
    }
}

void EditingCommandRouterPrivate::disconnectTarget()
{
    if (target)
        target->removeEventFilter(this);
    for (const auto &connection : std::as_const(targetConnections))
        disconnect(connection);
    targetConnections.clear();
}

void EditingCommandRouterPrivate::setTarget(TargetKind kind, QWidget *widget, PasswordBox *box)
{
    // None drops the pointers too, so that the comparison below treats repeated calls with None as
    // no change.
    if (kind == TargetKind::None) {
        widget = nullptr;
        box = nullptr;
    }
    // The same editor again, for instance when focus returns from a menu: no reconnecting and no
    // activeTargetChanged, just a fresh snapshot and fresh states.
    if (kind == targetKind && widget == target && box == passwordBox) {
        if (!isRouterPresentationActive())
            captureSelection();
        refreshCapabilities();
        return;
    }
    // Must come before target is overwritten, because it removes the event filter from the old
    // editor.
    disconnectTarget();
    targetKind = kind;
    target = widget;
    passwordBox = box;
    connectTarget();
    captureSelection();

    const bool active = q->hasActiveTarget();
    qCDebug(logging::editingCategory) << "EditingCommandRouter targetChanged"
                             << "active=" << (active ? "true" : "false") << "target="
                             << className(target.data());
    QPointer<EditingCommandRouter> guard(q);
    // Sent before the actions are refreshed, so a slot that calls canExecute still sees the states
    // of the previous target.
    Q_EMIT q->activeTargetChanged(active);
    if (guard)
        refreshCapabilities();
}

void EditingCommandRouterPrivate::connectTarget()
{
    if (!target)
        return;
    target->installEventFilter(this);
    targetConnections << connect(target, &QObject::destroyed, this, [this] {
        targetKind = TargetKind::None;
        // Cleared before disconnectTarget, which would otherwise call removeEventFilter on an
        // object that is being destroyed.
        target = nullptr;
        passwordBox = nullptr;
        disconnectTarget();
        QPointer<EditingCommandRouter> guard(q);
        Q_EMIT q->activeTargetChanged(false);
        if (guard)
            refreshCapabilities();
    });
    const auto snapshotAndRefresh = [this] {
        if (!isRouterPresentationActive())
            captureSelection();
        refreshCapabilities();
    };
    // A plain caret move changes no command's availability, so the snapshot alone is renewed.
    const auto snapshotOnly = [this] {
        if (!isRouterPresentationActive())
            captureSelection();
    };
    const auto refreshOnly = [this] { refreshCapabilities(); };
    if (auto *edit = qobject_cast<QLineEdit *>(target); edit && targetKind == TargetKind::LineEdit) {
        targetConnections << connect(edit, &QLineEdit::textChanged, this, snapshotAndRefresh);
        targetConnections << connect(edit, &QLineEdit::selectionChanged, this, snapshotAndRefresh);
        targetConnections << connect(edit, &QLineEdit::cursorPositionChanged, this, snapshotOnly);
        // Switching the reveal mode changes whether cut and copy are allowed without touching text
        // or selection.
        if (passwordBox)
            targetConnections
                << connect(passwordBox, &PasswordBox::passwordRevealModeChanged, this, refreshOnly);
    } else if (auto *edit = qobject_cast<QTextEdit *>(target); edit && targetKind == TargetKind::TextEdit) {
        targetConnections << connect(edit, &QTextEdit::textChanged, this, snapshotAndRefresh);
        targetConnections << connect(edit, &QTextEdit::selectionChanged, this, snapshotAndRefresh);
        targetConnections << connect(edit, &QTextEdit::cursorPositionChanged, this, snapshotOnly);
        // QLineEdit has no counterpart to these signals, so its undo and redo states are refreshed
        // on text and selection changes instead.
        targetConnections << connect(edit, &QTextEdit::undoAvailable, this, refreshOnly);
        targetConnections << connect(edit, &QTextEdit::redoAvailable, this, refreshOnly);
        targetConnections << connect(edit, &QTextEdit::copyAvailable, this, refreshOnly);
    }
}

void EditingCommandRouterPrivate::connectApplicationState()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &EditingCommandRouterPrivate::handleFocusChanged);
    QClipboard *clipboard = qobject_cast<QGuiApplication *>(qApp) ? QGuiApplication::clipboard() : nullptr;
    // Whether Paste is possible depends on the clipboard, which can change while the editor stays
    // as it is.
    if (clipboard)
        connect(clipboard, &QClipboard::dataChanged, this, [this] { refreshCapabilities(); });
    // A widget that had focus before the router existed sends no focusChanged, so it is handled
    // right away.
    if (QCoreApplication::instance() && QApplication::focusWidget())
        handleFocusChanged(nullptr, QApplication::focusWidget());
    else
        postFocusCheck();
}

// Runs when the window is destroyed. The actions live on with the router, so their pointer to the
// window is cleared, and scopeRegistered is reset before setTarget so that the refresh in there
// disables them all.
void EditingCommandRouterPrivate::connectScopeLifetime()
{
    for (QAction *action : actions)
        action->setProperty(kScopeProperty, QVariant());
    scopeRegistered = false;
    scopeWindow = nullptr;
    setTarget(TargetKind::None);
}

// Looks at the focus once control is back in the event loop. Each newer focus decision raises
// focusGeneration and so cancels a waiting check: one queued as 5 finds 6 and returns.
void EditingCommandRouterPrivate::postFocusCheck()
{
    const int generation = ++focusGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != focusGeneration)
            return;
        QWidget *focus = QApplication::focusWidget();
        PasswordBox *box = nullptr;
        const TargetKind kind = classify(focus, &box);
        if (scopeWindow && kind != TargetKind::None)
            setTarget(kind, focus, box);
        else if (!isRouterPresentationActive(focus))
            setTarget(TargetKind::None);
    });
}

void EditingCommandRouterPrivate::handleFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old);
    // Focus may be null just for a moment while it moves between widgets or windows, so the target
    // is not dropped until the posted check sees where it ends up.
    if (!now) {
        postFocusCheck();
        return;
    }
    PasswordBox *box = nullptr;
    const TargetKind kind = classify(now, &box);
    if (scopeWindow && kind != TargetKind::None) {
        ++focusGeneration;
        setTarget(kind, now, box);
        return;
    }
    // Focus went to a menu or bar that shows the commands: the target is kept. The generation is
    // not raised, so a check already queued still runs.
    if (presents(now))
        return;
    ++focusGeneration;
    setTarget(TargetKind::None);
}

bool EditingCommandRouterPrivate::execute(Command command)
{
    // Noted before anything runs, because the command itself may close the menu or move the focus,
    // and the answer is needed again at the end.
    const bool presenting = isRouterPresentationActive();
    if (presenting)
        restoreSelection();
    refreshCapabilities();
    // The range test has to come first, as the next condition indexes the array. The states were
    // refreshed just above, so a command that has become impossible is refused even if its action
    // looked enabled.
    if (!validCommand(command) || !actions[static_cast<int>(command)]->isEnabled() || !scopeRegistered
        || targetKind == TargetKind::None || !target)
        return false;

    // Slots that run during the command may destroy the editor as well as the router, so both are
    // held by QPointer.
    QPointer<QWidget> guarded = target;
    QPointer<EditingCommandRouter> router(q);
    const bool ran = targetKind == TargetKind::LineEdit ? runOnEditor(qobject_cast<QLineEdit *>(guarded), command)
                                                        : runOnEditor(qobject_cast<QTextEdit *>(guarded), command);
    if (!ran)
        return false;
    // A slot of the editor's signals may have deleted the router.
    if (!router)
        return true;
    qCDebug(logging::editingCategory) << "EditingCommandRouter execute"
                             << "command=" << static_cast<int>(command) << "target="
                             << className(guarded.data());
    // Taken even while a presentation is active, because the command has changed the selection.
    // After a cut, for example, the old range no longer exists, and restoring it next time would
    // select other text.
    captureSelection();
    refreshCapabilities();
    if (!router)
        return true;

    if (presenting) {
        // Gives the focus back to the editor, deferred so that the menu or button that triggered
        // the command can finish first.
        QTimer::singleShot(0, this, [this, guarded] {
            if (!guarded || !scopeWindow || guarded->window() != scopeWindow || !guarded->isEnabled())
                return;
            // Focus has meanwhile gone to an unrelated widget, so it is left there.
            if (QWidget *focus = QApplication::focusWidget(); focus && !isRouterPresentationActive(focus))
                return;
            PasswordBox *box = nullptr;
            const TargetKind kind = classify(guarded, &box);
            if (kind == TargetKind::None)
                return;
            // Cancels a queued focus check, which could otherwise act on the state from before
            // this change.
            ++focusGeneration;
            QPointer<QObject> self(this);
            guarded->setFocus(Qt::ShortcutFocusReason);
            // setFocus reports the focus change at once, and slots reached that way may delete the
            // router or the editor.
            if (self && guarded)
                setTarget(kind, guarded, box);
        });
    }
    return true;
}

bool EditingCommandRouterPrivate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scopeWindow && event->type() == QEvent::LanguageChange) {
        refreshStandardMetadata();
    } else if (watched == target) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // A disabled action's shortcut does not fire, so the key press reaches the editor,
            // which would handle it by itself. Swallowing it here keeps cut and copy off a
            // password that isn't shown.
            if (passwordBox && passwordBox->passwordRevealMode() != PasswordBox::Visible) {
                auto *key = static_cast<QKeyEvent *>(event);
                if (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy)) {
                    key->accept();
                    return true;
                }
            }
            break;
        }
        // These changes have no signal among those connected in connectTarget, so they are picked
        // up as events.
        case QEvent::EnabledChange:
        case QEvent::ReadOnlyChange:
            refreshCapabilities();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Any widget of the window will do, because window() leads to its top level. Without a parent the
// router belongs to that window and is deleted with it.
EditingCommandRouter::EditingCommandRouter(QWidget *scopeWindow, QObject *parent)
    : QObject(parent ? parent : (scopeWindow ? scopeWindow->window() : nullptr))
    , d_ptr(
          std::make_unique<EditingCommandRouterPrivate>(this, scopeWindow ? scopeWindow->window() : nullptr))
{
    // Called after d_ptr is set, because init can reach setTarget, which calls hasActiveTarget on
    // the public object, and that reads d_ptr.
    d_ptr->init();
}

EditingCommandRouter::~EditingCommandRouter()
{
    // The private object is also a QObject child of the router. Deleting it here takes it off the
    // child list before ~QObject deletes the children, so it is freed once.
    d_ptr.reset();
}

QWidget *EditingCommandRouter::scopeWindow() const
{
    return d_ptr->scopeWindow;
}

bool EditingCommandRouter::hasActiveTarget() const
{
    return d_ptr->scopeRegistered && d_ptr->targetKind != EditingCommandRouterPrivate::TargetKind::None
        && d_ptr->target;
}

// Returns null for a value outside the table.
QAction *EditingCommandRouter::action(Command command) const
{
    return validCommand(command) ? d_ptr->actions[static_cast<int>(command)] : nullptr;
}

QList<QAction *> EditingCommandRouter::actions() const
{
    return QList<QAction *>(d_ptr->actions.begin(), d_ptr->actions.end());
}

// Gives the state found by the last refresh and does not look at the editor itself.
bool EditingCommandRouter::canExecute(Command command) const
{
    const QAction *commandAction = action(command);
    return commandAction && commandAction->isEnabled();
}

bool EditingCommandRouter::execute(Command command)
{
    return d_ptr->execute(command);
}

// For changes that none of the connected signals or watched events report.
void EditingCommandRouter::refresh()
{
    d_ptr->refreshCapabilities();
}

} // namespace velora::textfields
