#pragma once

#include "core/Typography.h"
#include "menus_toolbars/ShortcutLookupHold_p.h"

#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QMenu>

QT_BEGIN_NAMESPACE
class QAction;
class QKeyEvent;
QT_END_NAMESPACE

namespace velora::menus_toolbars {

class VeloraMenuBar;

class VeloraMenuBarPrivate
{
public:
    // Item metrics, computed from the theme at each use.
    struct Metrics
    {
        int minimumHeight = 32;
        int itemHeight = 32;
        int itemPadding = 8;
        int itemSpacing = 4;
        int cornerRadius = 4;
    };

    static Metrics metrics(const VeloraMenuBar *bar);

    Typography::FontRole fontStyle = Typography::FontRole::Body;
    bool backgroundVisible = true;
    mutable QHash<QAction *, QRect> itemLayout;
    mutable bool layoutDirty = true;
    QAction *hoveredAction = nullptr;
    QAction *pressedAction = nullptr;
    QAction *focusedAction = nullptr;
    QAction *openAction = nullptr;
    // The open menu told not to pass its closing press on to the bar.
    QPointer<QMenu> noReplayMenu;
    // One change connection per action, dropped when the action leaves the bar.
    QHash<QAction *, QMetaObject::Connection> changeConnections;
    // Rows of closed menus kept out of the shortcut lookup of a key pressed on the focused bar.
    detail::ShortcutLookupHold closedMenuShortcuts;
};

namespace detail {

/// An item's text: the text before the first tab, "&&" shown as "&", other mnemonic marks dropped.
QString menuBarDisplayText(const QString &text);
/*!
    The access key of an item, upper-cased: the first character of @p accessKey trimmed when that is not
    empty, else the character after the first "&" of @p text that is not part of an "&&" pair; a null
    character when there is none.
*/
QChar menuBarAccessKey(const QString &text, const QString &accessKey);
/*!
    The rows of \a bar's closed menus (submenus included) that Qt's shortcut lookup would find live for
    \a key only because \a bar holds the focus: enabled rows with a widget or widget-with-children
    shortcut context whose every way to a widget climbs their menus up to \a bar. Qt's own menu bar
    never holds the focus, so there such a row is live only while its menu is open.
*/
QList<QAction *> barFocusOnlyShortcutRows(const QWidget *bar, const QKeyEvent &key);

} // namespace detail
} // namespace velora::menus_toolbars
