/*
 * Holds the working state behind EditingCommandRouter: the window it serves, the editor currently
 * targeted, one slot per command for actions and texts, and a remembered selection. The target is
 * a kind plus a guarded widget pointer, with a separate pointer for a password box. As a QObject
 * with its own eventFilter(), it can watch other objects as well as receive signals.
 */
#pragma once

#include "textfields/EditingCommandRouter.h"

#include <QtCore/QPointer>
#include <QtGui/QTextCursor>

#include <array>

namespace velora::textfields {

class PasswordBox;

class EditingCommandRouterPrivate : public QObject
{
    Q_OBJECT

public:
    enum class TargetKind { None = 0, LineEdit = 1, TextEdit = 2 };
    // Equals the number of Command members, whose values run from 0 to 6; a new command needs this
    // raised, as both per-command arrays take their size from it.
    static constexpr int kCommandCount = 7;

    EditingCommandRouterPrivate(EditingCommandRouter *router, QWidget *window);
    ~EditingCommandRouterPrivate() override;

    void init();
    void registerScope();
    void createActions();
    void refreshStandardMetadata();
    bool isRouterPresentationActive(QWidget *widget = nullptr) const;
    void refreshCapabilities();
    void setTarget(TargetKind kind, QWidget *widget = nullptr, PasswordBox *box = nullptr);
    void connectTarget();
    void disconnectTarget();
    void connectApplicationState();
    void connectScopeLifetime();
    void handleFocusChanged(QWidget *old, QWidget *now);
    bool execute(EditingCommandRouter::Command command);
    void captureSelection();
    void restoreSelection();

    /// How \a widget would be served; None when it is not a library editor of the window.
    TargetKind classify(QWidget *widget, PasswordBox **box) const;
    bool listsRouterAction(const QWidget *widget) const;
    bool presents(QWidget *widget) const;
    bool presentsFocus(QWidget *widget) const;
    void postFocusCheck();

    bool eventFilter(QObject *watched, QEvent *event) override;

    EditingCommandRouter *const q;
    // Turns null by itself when the window is destroyed, so test it before use.
    QPointer<QWidget> scopeWindow;
    TargetKind targetKind = TargetKind::None;
    QPointer<QWidget> target;
    QPointer<PasswordBox> passwordBox;
    std::array<QAction *, kCommandCount> actions {};
    std::array<QString, kCommandCount> appliedTexts;
    QList<QMetaObject::Connection> targetConnections;
    QTextCursor savedTextCursor;
    int savedSelectionStart = -1;
    int savedSelectionLength = 0;
    int savedCursorPosition = 0;
    int focusGeneration = 0;
    bool scopeRegistered = false;
};

} // namespace velora::textfields
