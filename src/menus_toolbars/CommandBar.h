#pragma once

#include "core/QMLPlus.h"
#include "core/VeloraElement.h"
#include "core/VeloraGlobal.h"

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

    The bar is a single tab stop: arrow keys, Home and End rove over the visible commands and the
    More button, Down on the More button opens the popup with its first row focused, and the bar
    remembers its focused command across layout passes.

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
    /// Whether the overflow popup is open.
    Q_PROPERTY(bool overflowOpen READ isOverflowOpen WRITE setOverflowOpen NOTIFY overflowOpenChanged)
    /// Whether the bar fills its background with the canvas colour; true by default.
    Q_PROPERTY(bool backgroundVisible READ backgroundVisible WRITE setBackgroundVisible NOTIFY
            backgroundVisibleChanged)

public:
    enum LabelPosition : int {
        Collapsed = 0,
        Right = 1,
    };
    Q_ENUM(LabelPosition)

    explicit CommandBar(QWidget *parent = nullptr);
    ~CommandBar() override;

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
    /// The primary commands the last layout pass moved to the overflow popup, in order.
    QList<QAction *> overflowedPrimaryActions() const;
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
    void overflowedPrimaryActionsChanged();

protected:
    void actionEvent(QActionEvent *event) override;

private:
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(CommandBar)

    friend class CommandBarPrivate;
    std::unique_ptr<CommandBarPrivate> d;
};

} // namespace velora::menus_toolbars
