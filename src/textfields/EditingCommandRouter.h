#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

QT_BEGIN_NAMESPACE
class QAction;
class QWidget;
QT_END_NAMESPACE

namespace velora::textfields {

class EditingCommandRouterPrivate;

/*!
    The standard editing commands of one window as actions with the platform's shortcuts: Undo, Redo,
    Cut, Copy, Paste, Delete and Select All. Each command acts on the library text editor (LineEdit and
    its subclasses, TextEdit) that has focus in the window, and each action is enabled exactly when that
    editor can perform it now.

    Place the actions in menus, menu bars or command bars. While they are being offered somewhere that
    takes the keyboard focus, the editor's selection is remembered, restored before the command runs,
    and focus goes back to the editor afterwards.

    One router per window: a second one for the same window stays inert (all actions disabled) until
    the first is destroyed. Without a parent the router is a child of the window.
*/
class VELORA_EXPORT EditingCommandRouter : public QObject
{
    Q_OBJECT

public:
    /// The editing commands, each with one action.
    enum class Command {
        Undo = 0, ///< Undoes the editor's last edit.
        Redo = 1, ///< Redoes the last undone edit.
        Cut = 2, ///< Moves the selected text to the clipboard.
        Copy = 3, ///< Copies the selected text to the clipboard.
        Paste = 4, ///< Inserts the clipboard's text.
        Delete = 5, ///< Removes the selected text.
        SelectAll = 6, ///< Selects all text of the editor.
    };
    Q_ENUM(Command)

    explicit EditingCommandRouter(QWidget *scopeWindow, QObject *parent = nullptr);
    ~EditingCommandRouter() override;

    /// The window served; null when none was given or it is gone.
    QWidget *scopeWindow() const;
    /// Whether a library editor of the window is being served now.
    bool hasActiveTarget() const;
    /// The command's action; null for a value outside the enumeration.
    QAction *action(Command command) const;
    /// The seven actions in command order.
    QList<QAction *> actions() const;
    /// Whether the command's action is enabled now; false for a value outside the enumeration.
    bool canExecute(Command command) const;
    /// Performs \a command on the focused editor; false when it could not run.
    bool execute(Command command);
    /// Recomputes which commands are available.
    void refresh();

Q_SIGNALS:
    /// The served editor changed: focus moved to another library editor or away from them, or the editor
    /// was destroyed. \a hasActiveTarget tells whether one is served now.
    void activeTargetChanged(bool hasActiveTarget);
    /// The action of \a command became enabled or disabled (\a enabled).
    void commandCapabilityChanged(velora::textfields::EditingCommandRouter::Command command, bool enabled);

private:
    Q_DISABLE_COPY_MOVE(EditingCommandRouter)
    friend class EditingCommandRouterPrivate;
    std::unique_ptr<EditingCommandRouterPrivate> d_ptr;
};

} // namespace velora::textfields
