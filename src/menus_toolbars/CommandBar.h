#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QAction;
class QActionEvent;
QT_END_NAMESPACE

namespace velora::menus_toolbars {

class CommandBarPrivate;

/*!
    A horizontal bar of QAction commands. Primary commands show as buttons (separators as short
    vertical dividers) packed from the leading edge; secondary commands never show in the bar. When
    the primary commands do not fit, the lowest-priority ones move behind the More button at the
    trailing end of the visible commands, whose popup lists them above the secondary commands.

    The bar is a single tab stop: Tab lands on its remembered command (at first its first one), arrow
    keys, Home and End rove over the visible commands and the More button (Left and Right as the bar
    shows them, Home to the first command and End to the last target in reading order, in either
    direction), Down on the More button
    opens the popup with its first row focused, and the bar remembers its focused command across
    layout passes. The bar takes the focus itself only while it shows no command.

    Actions added with the plain QWidget interface become primary commands.
*/
class VELORA_EXPORT CommandBar : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Whether command buttons show their label beside the icon (Right, the default) or icon only.
    Q_PROPERTY(
        LabelPosition labelPosition READ labelPosition WRITE setLabelPosition NOTIFY labelPositionChanged)
    /// Whether commands that do not fit move behind the More button; true by default.
    Q_PROPERTY(bool dynamicOverflowEnabled READ isDynamicOverflowEnabled WRITE setDynamicOverflowEnabled
            NOTIFY dynamicOverflowEnabledChanged)
    /// Whether the overflow popup is open. Opening (which focuses its first row) is ignored while the bar
    /// is hidden or no More button shows. Default false.
    Q_PROPERTY(bool overflowOpen READ isOverflowOpen WRITE setOverflowOpen NOTIFY overflowOpenChanged)
    /// Whether the bar fills its background with the canvas colour; true by default.
    Q_PROPERTY(bool backgroundVisible READ backgroundVisible WRITE setBackgroundVisible NOTIFY
            backgroundVisibleChanged)

public:
    enum LabelPosition : int {
        /// a command with an icon shows only the icon, with its label as tooltip when it has no tooltip of
        /// its own; a command without an icon keeps its label
        Collapsed = 0,
        Right = 1, ///< the label beside the icon
    };
    Q_ENUM(LabelPosition)

    explicit CommandBar(QWidget *parent = nullptr);
    ~CommandBar() override;

    /// Adds @p action as a primary command, like addPrimaryAction(); nothing happens when it already is
    /// a primary or secondary command. From Python, the forms that take a text create the action, owned
    /// by the bar, add it the same way and return it.
    void addAction(QAction *action);
    /// Inserts @p action as a primary command before @p before, or at the end when @p before is not a
    /// primary command; nothing happens when @p action already is a command.
    void insertAction(QAction *before, QAction *action);
    /// Removes @p action from whichever section lists it, else from the widget's plain action list.
    void removeAction(QAction *action);

    /*!
        Appends @p action to the primary commands, or moves it there from the secondary ones; true
        without a change when it already is a primary command. The bar does not own the action.
        Refused (false, with a warning) for null, a QWidgetAction, an action with a submenu, an action
        that is neither a separator nor has text or icon text, and an editing command of another window.
    */
    bool addPrimaryAction(QAction *action);
    /// Appends @p action to the secondary commands, or moves it there from the primary ones; the rules
    /// of addPrimaryAction() apply.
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
    /// The primary commands the last layout pass moved to the overflow popup, in order.
    QList<QAction *> overflowedPrimaryActions() const;
    /// Whether the last layout pass moved @p action to the overflow popup.
    bool isPrimaryActionOverflowed(const QAction *action) const;

    LabelPosition labelPosition() const;
    void setLabelPosition(LabelPosition position);

    bool isDynamicOverflowEnabled() const;
    void setDynamicOverflowEnabled(bool enabled);

    bool isOverflowOpen() const;

    bool backgroundVisible() const;
    void setBackgroundVisible(bool visible);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void setOverflowOpen(bool open);

Q_SIGNALS:
    void labelPositionChanged(velora::menus_toolbars::CommandBar::LabelPosition position);
    void dynamicOverflowEnabledChanged(bool enabled);
    void overflowOpenChanged(bool open);
    void backgroundVisibleChanged(bool visible);
    /// After a layout pass that changed overflowedPrimaryActions().
    void overflowedPrimaryActionsChanged();

protected:
    void actionEvent(QActionEvent *event) override;

private:
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(CommandBar)

    friend class CommandBarPrivate;
    std::unique_ptr<CommandBarPrivate> d_ptr;
};

} // namespace velora::menus_toolbars
