#pragma once

#include <zuzezuza/dialogs_flyouts/Flyout.h>

#include <QtCore/QList>
#include <QtCore/QPoint>

#include <memory>

QT_BEGIN_NAMESPACE
class QAction;
class QActionEvent;
QT_END_NAMESPACE

namespace velora::menus_toolbars {

class CommandBarFlyoutPrivate;

/*!
    A transient surface offering QAction commands next to a widget or at a point: a row of command
    buttons and, below it, a menu with the row's overflowed commands and the secondary commands.

    Standard mode takes keyboard focus and opens with the menu expanded; Transient mode leaves focus
    where it is and opens collapsed, with a More button that expands the menu. Activating a command
    triggers its action and closes the flyout. The flyout must have a parent in the window it is
    shown in.
*/
class VELORA_EXPORT CommandBarFlyout : public dialogs_flyouts::Flyout
{
    Q_OBJECT
    /// Whether opening takes focus and expands the menu. Default Standard.
    Q_PROPERTY(ShowMode showMode READ showMode WRITE setShowMode NOTIFY showModeChanged)
    /// Whether the menu is shown; changes only while the flyout is open. Default false.
    Q_PROPERTY(bool expanded READ isExpanded WRITE setExpanded NOTIFY expandedChanged)
    /// The menu can never collapse and no More button shows. Default false.
    Q_PROPERTY(bool alwaysExpanded READ isAlwaysExpanded WRITE setAlwaysExpanded NOTIFY alwaysExpandedChanged)

public:
    enum class ShowMode {
        Standard = 0, ///< opening takes keyboard focus and expands the menu
        Transient = 1, ///< opening leaves focus where it is and the menu collapsed behind a More button
    };
    Q_ENUM(ShowMode)

    explicit CommandBarFlyout(QWidget *parent = nullptr);
    ~CommandBarFlyout() override;

    // QWidget's action list feeds the primary section; these keep an action in one section only.
    /// Adds @p action as a primary command, like addPrimaryAction(); nothing happens when it already is
    /// a primary or secondary command. From Python, the forms that take a text create the action, owned
    /// by the flyout, add it the same way and return it.
    void addAction(QAction *action);
    /// Inserts @p action as a primary command before @p before, or at the end when @p before is not a
    /// primary command; nothing happens when @p action already is a command.
    void insertAction(QAction *before, QAction *action);
    /// Removes @p action from whichever section lists it, else from the widget's plain action list.
    void removeAction(QAction *action);

    /*!
        Appends @p action to the primary commands (the row of buttons), or moves it there from the
        secondary ones; true without a change when it already is a primary command. The flyout does
        not own the action. Refused (false, with a warning) for null, a QWidgetAction, an action with a
        submenu, an action that is neither a separator nor has text or icon text, and an editing
        command of another window.
    */
    bool addPrimaryAction(QAction *action);
    /// Appends @p action to the secondary commands (the menu), or moves it there from the primary
    /// ones; the rules of addPrimaryAction() apply.
    bool addSecondaryAction(QAction *action);
    /// Inserts or moves @p action before @p before among the primary commands (at the end for null
    /// @p before); false, with a warning, when @p before is not a primary command, or as for
    /// addPrimaryAction().
    bool insertPrimaryAction(QAction *before, QAction *action);
    /// Inserts or moves @p action before @p before among the secondary commands (at the end for null
    /// @p before); false, with a warning, when @p before is not a secondary command, or as for
    /// addPrimaryAction().
    bool insertSecondaryAction(QAction *before, QAction *action);
    /// Removes @p action from its section without deleting it; false when it is no command here.
    bool removeCommandAction(QAction *action);
    /// Removes every primary command; the actions are not deleted.
    void clearPrimaryActions();
    /// Removes every secondary command; the actions are not deleted.
    void clearSecondaryActions();
    /// The primary commands in order, hidden and overflowed ones included.
    QList<QAction *> primaryActions() const;
    /// The secondary commands in order.
    QList<QAction *> secondaryActions() const;

    ShowMode showMode() const;
    void setShowMode(ShowMode mode);

    bool isExpanded() const;
    bool isAlwaysExpanded() const;
    void setAlwaysExpanded(bool expanded);

    /// Anchors the flyout to \a anchor and leaves point placement.
    void setAnchor(QWidget *anchor);
    /// Opens at \a anchor (or re-presents and moves an open flyout); refused with a warning for a
    /// target outside the flyout's window or without commands.
    void showAt(QWidget *anchor);
    /// Sets showMode to \a mode (it stays set, also when the call is refused), then showAt(\a anchor).
    void showAt(QWidget *anchor, ShowMode mode);
    /// Opens with the card's corner at \a localPosition of \a relativeTo, kept inside the window.
    void showAtPoint(QWidget *relativeTo, const QPoint &localPosition);
    /// Sets showMode to \a mode (it stays set, also when the call is refused), then showAtPoint().
    void showAtPoint(QWidget *relativeTo, const QPoint &localPosition, ShowMode mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    /// Acts only on an open flyout that has menu rows; a collapse needs a row to fall back to.
    void setExpanded(bool expanded);

Q_SIGNALS:
    void showModeChanged(velora::menus_toolbars::CommandBarFlyout::ShowMode mode);
    void expandedChanged(bool expanded);
    void alwaysExpandedChanged(bool expanded);

protected:
    void actionEvent(QActionEvent *event) override;
    QPoint computePosition() const override;
    QWidget *automaticPositionAnchor() const override;

private:
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(CommandBarFlyout)

    friend class CommandBarFlyoutPrivate;
    std::unique_ptr<CommandBarFlyoutPrivate> d_ptr;
};

} // namespace velora::menus_toolbars
