#pragma once

#include "core/Typography.h"
#include "core/VeloraThemeManager_p.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QPoint>
#include <QtCore/QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QAction;
class QFontMetrics;
QT_END_NAMESPACE

namespace velora::menus_toolbars {

class VeloraMenu;

class VeloraMenuPrivate
{
public:
    int shadowMargin = 16;
    bool translucentSurface = true;
    bool surfaceMaskApplied = false;
    int itemVerticalPadding = 8;
    int separatorHeight = 9;
    Typography::FontRole fontStyle = Typography::FontRole::Body;
    double entranceProgress = 1.0;
    // Whether the pointer moved over the menu since its last key press or its showing: the row Qt makes
    // current under a moving pointer is a hover; the one keys reach shows where Enter goes.
    bool pointerCurrent = false;
    QPoint lastPointer;
    // setVisible() placed the menu for the showing that follows.
    bool placedForShowing = false;
    // One chain-closing connection per action, dropped when the action leaves the menu.
    QHash<QAction *, QMetaObject::Connection> triggerConnections;
    // Copies the override again while the menu shows and its owners' subtree changes theme.
    std::unique_ptr<velora::detail::ThemeSourceFollower> themeFollower;
};

namespace detail {

inline constexpr char kShortcutTextProperty[] = "shortcutText";
inline constexpr char kRestoreNativeMenuAnimationsProperty[] = "_velora_restoreNativeMenuAnimations";
inline constexpr char kMenuEntranceAnimationName[] = "veloraMenuEntranceAnimation";

/// \a text with its access markers removed: "&&" shown as "&", a lone "&" dropped.
QString removeAccessMarkers(const QString &text);
/// The label of a row: the text before the first tab, access markers removed.
QString menuLabelText(const QString &text);
/// What QAction::iconText() answers when the application set none: \a text without "..." and
/// access markers, trimmed.
QString derivedIconText(QString text);
/// The icon text the application gave \a action; empty when Qt derives it from the text.
QString ownIconText(const QAction *action);
/*!
    Whether a row of a menu takes the current-row fill: an enabled row the user is on. A checked row
    shows its check mark alone; were it filled as well, two rows would look current once the user
    moves to another.
*/
constexpr bool menuRowTakesCurrentFill(bool enabled, bool current)
{
    return enabled && current;
}
/// Whether open submenus may be re-raised: not under SKIP_VISUAL_TEST, nor on headless platforms.
bool popupLayeringAllowed();
/// Appends @p menu when visible and not yet present, then its open submenus, depth first.
void appendVisibleMenuChain(QList<VeloraMenu *> &chain, VeloraMenu *menu);

} // namespace detail
} // namespace velora::menus_toolbars
