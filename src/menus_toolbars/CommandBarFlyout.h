#pragma once

#include "dialogs_flyouts/Flyout.h"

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
        Standard = 0,
        Transient = 1,
    };
    Q_ENUM(ShowMode)

    explicit CommandBarFlyout(QWidget *parent = nullptr);
    ~CommandBarFlyout() override;

    // QWidget's action list feeds the primary section; these keep an action in one section only.
    void addAction(QAction *action);
    void insertAction(QAction *before, QAction *action);
    void removeAction(QAction *action);

    bool addPrimaryAction(QAction *action);
    bool addSecondaryAction(QAction *action);
    bool insertPrimaryAction(QAction *before, QAction *action);
    bool insertSecondaryAction(QAction *before, QAction *action);
    bool removeCommandAction(QAction *action);
    void clearPrimaryActions();
    void clearSecondaryActions();
    QList<QAction *> primaryActions() const;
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
    void showAt(QWidget *anchor, ShowMode mode);
    /// Opens with the card's corner at \a localPosition of \a relativeTo, kept inside the window.
    void showAtPoint(QWidget *relativeTo, const QPoint &localPosition);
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
    std::unique_ptr<CommandBarFlyoutPrivate> d;
};

} // namespace velora::menus_toolbars
