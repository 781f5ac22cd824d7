#include "menus_toolbars/VeloraMenuBar.h"

#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Painting_p.h"
#include "core/StateColors_p.h"
#include "core/TextGrowth_p.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "menus_toolbars/VeloraMenuBarAccessibility_p.h"
#include "menus_toolbars/VeloraMenuBar_p.h"
#include "menus_toolbars/VeloraMenu_p.h"

#include <QtGui/QActionEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QShortcutEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace velora::menus_toolbars {

namespace {

/// A menu opened from the keyboard starts on its first entry, as Qt's own menu bar does, so that the
/// keyboard and a screen reader are in the menu at once.
void enterOpenMenu(QAction *open)
{
    QMenu *menu = open ? open->menu() : nullptr;
    if (!menu || !menu->isVisible() || menu->activeAction())
        return;
    const QList<QAction *> entries = menu->actions();
    const auto usable = [](const QAction *entry) {
        return entry->isVisible() && entry->isEnabled() && !entry->isSeparator();
    };
    const auto first = std::find_if(entries.cbegin(), entries.cend(), usable);
    if (first == entries.cend())
        return;
    menu->setActiveAction(*first);
    detail::notifyMenuEntryFocus(menu, *first);
}

constexpr char kAccessKeyProperty[] = "accessKey";

bool isUsable(const QAction *action)
{
    return action && action->isVisible() && action->isEnabled();
}

// The bar watches the submenus of an open menu too, for the arrows that leave them along the bar.
void watchSubmenus(QMenu *menu, QObject *watcher, int depth = 0)
{
    if (depth > 16)
        return;
    for (QAction *entry : menu->actions()) {
        if (QMenu *submenu = entry->menu(); submenu && submenu != menu) {
            submenu->installEventFilter(watcher);
            watchSubmenus(submenu, watcher, depth + 1);
        }
    }
}

// Whether \a menu is \a open or a submenu shown from one of its rows, at any depth.
bool isShownFrom(const QMenu *menu, const QMenu *open)
{
    for (int depth = 0; menu && depth <= 16; ++depth) {
        if (menu == open)
            return true;
        const QMenu *parent = nullptr;
        for (QObject *holder : menu->menuAction()->associatedObjects()) {
            const auto *candidate = qobject_cast<const QMenu *>(holder);
            if (candidate && candidate->isVisible() && candidate->activeAction() == menu->menuAction())
                parent = candidate;
        }
        menu = parent;
    }
    return false;
}

// The character a press stands for, upper-cased; null for a key that types none. Qt gives a key that
// types a character that character's code (upper-cased), in any script, and takes any printable
// character after "&" as a mnemonic; the bar's access keys reach as far.
QChar typedAccessKey(const QString &text, int key)
{
    if (!text.isEmpty())
        return text.at(0).toUpper();
    if (key <= 0 || key > 0xFFFF)
        return {};
    const QChar typed { char16_t(key) };
    return typed.isPrint() ? typed.toUpper() : QChar();
}

} // namespace

namespace detail {

QString menuBarDisplayText(const QString &text)
{
    return menuLabelText(text);
}

QChar menuBarAccessKey(const QString &text, const QString &accessKey)
{
    const QString key = accessKey.trimmed();
    if (!key.isEmpty())
        return key.at(0).toUpper();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (i + 1 >= text.size())
            return {};
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

namespace {

// Deep enough for any real menu tree; a menu that is its own ancestor ends there.
constexpr int kMaxMenuDepth = 16;

enum Route : int {
    NoRoute = 0,
    ThroughBar = 1,
    Elsewhere = 2,
};

// Where Qt's shortcut lookup may find \a action live: through \a bar, through another widget, or
// nowhere (a menu nobody shows as an item).
int shortcutRoutes(const QAction *action, const QWidget *bar, int depth)
{
    int routes = NoRoute;
    const QObjectList objects = action->associatedObjects();
    for (QObject *object : objects) {
        if (object == bar)
            routes |= ThroughBar;
        else if (auto *menu = qobject_cast<QMenu *>(object))
            routes |= depth < kMaxMenuDepth ? shortcutRoutes(menu->menuAction(), bar, depth + 1) : Elsewhere;
        else
            routes |= Elsewhere;
    }
    return routes;
}

bool claims(const QAction *row, const QKeySequence &typed)
{
    const QList<QKeySequence> shortcuts = row->shortcuts();
    return std::any_of(shortcuts.cbegin(), shortcuts.cend(),
        [&typed](const QKeySequence &shortcut) { return typed.matches(shortcut) != QKeySequence::NoMatch; });
}

void collectBarFocusOnlyRows(
    const QMenu *menu, const QWidget *bar, const QKeySequence &typed, int depth, QList<QAction *> &rows)
{
    if (!menu || menu->isVisible() || depth >= kMaxMenuDepth)
        return;
    const QList<QAction *> actions = menu->actions();
    for (QAction *row : actions) {
        if (QMenu *submenu = row->menu()) {
            collectBarFocusOnlyRows(submenu, bar, typed, depth + 1, rows);
            continue;
        }
        const Qt::ShortcutContext context = row->shortcutContext();
        if (!row->isEnabled() || (context != Qt::WidgetShortcut && context != Qt::WidgetWithChildrenShortcut)
            || rows.contains(row) || !claims(row, typed))
            continue;
        if (shortcutRoutes(row, bar, 0) == ThroughBar)
            rows.append(row);
    }
}

} // namespace

QList<QAction *> barFocusOnlyShortcutRows(const QWidget *bar, const QKeyEvent &key)
{
    QList<QAction *> rows;
    if (!bar || key.key() == 0 || key.key() == Qt::Key_unknown)
        return rows;
    QList<QKeySequence> typed { QKeySequence(key.keyCombination()) };
    // Qt looks a keypad key up without its keypad modifier as well.
    if (key.modifiers().testFlag(Qt::KeypadModifier)) {
        typed.append(QKeySequence(
            QKeyCombination(key.modifiers().setFlag(Qt::KeypadModifier, false), Qt::Key(key.key()))));
    }
    const QList<QAction *> items = bar->actions();
    for (const QKeySequence &sequence : std::as_const(typed)) {
        for (const QAction *item : items)
            collectBarFocusOnlyRows(item->menu(), bar, sequence, 0, rows);
    }
    return rows;
}

} // namespace detail

VeloraMenuBarPrivate::Metrics VeloraMenuBarPrivate::metrics(const VeloraMenuBar *bar)
{
    const VeloraElement::Spacing spacing = bar->themeSpacing();
    Metrics metrics;
    // The items grow with their text at larger font scales, and the bar with them.
    const int height = velora::detail::grownHeight(spacing.controlHeight.standard, *bar, bar->fontStyle());
    metrics.minimumHeight = height;
    metrics.itemHeight = height;
    metrics.itemPadding = spacing.small;
    metrics.itemSpacing = spacing.gap.tight;
    metrics.cornerRadius = bar->themeRadius().control;
    return metrics;
}

VeloraMenuBar::VeloraMenuBar(QWidget *parent)
    : QMenuBar(parent)
    , d_ptr(std::make_unique<VeloraMenuBarPrivate>())
{
    // A desktop with a global menu would take the menus and hide this widget, and the painted bar
    // with it; the bar stays in the window everywhere.
    setNativeMenuBar(false);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    // Named so that a screen reader entering it says what it is; an application may name it otherwise.
    setAccessibleName(tr("Menu bar"));
    onThemeUpdated();
}

VeloraMenuBar::~VeloraMenuBar() = default;

Typography::FontRole VeloraMenuBar::fontStyle() const
{
    return d_ptr->fontStyle;
}

void VeloraMenuBar::setFontStyle(Typography::FontRole role)
{
    if (d_ptr->fontStyle == role)
        return;
    d_ptr->fontStyle = role;
    onThemeUpdated();
    Q_EMIT fontStyleChanged();
}

bool VeloraMenuBar::backgroundVisible() const
{
    return d_ptr->backgroundVisible;
}

bool VeloraMenuBar::isBackgroundVisible() const
{
    return d_ptr->backgroundVisible;
}

void VeloraMenuBar::setBackgroundVisible(bool visible)
{
    if (d_ptr->backgroundVisible == visible)
        return;
    d_ptr->backgroundVisible = visible;
    update();
    Q_EMIT backgroundVisibleChanged(visible);
}

QRect VeloraMenuBar::veloraActionGeometry(QAction *action) const
{
    ensureLayout();
    return d_ptr->itemLayout.value(action);
}

QAction *VeloraMenuBar::hoveredAction() const
{
    return d_ptr->hoveredAction;
}

QAction *VeloraMenuBar::focusedAction() const
{
    return d_ptr->focusedAction;
}

QAction *VeloraMenuBar::openAction() const
{
    return d_ptr->openAction;
}

void VeloraMenuBar::onThemeUpdated()
{
    if (!d_ptr)
        return;
    setFont(themeFont(d_ptr->fontStyle).toQFont());
    invalidateLayout();
    updateGeometry();
    update();
}

void VeloraMenuBar::invalidateLayout()
{
    d_ptr->layoutDirty = true;
}

void VeloraMenuBar::ensureLayout() const
{
    if (!d_ptr->layoutDirty)
        return;
    d_ptr->itemLayout.clear();
    const VeloraMenuBarPrivate::Metrics metrics = VeloraMenuBarPrivate::metrics(this);
    const QFontMetrics fontMetrics(font());
    const QRect contents = contentsRect();
    int x = contents.left();
    const int y = (std::max(height(), metrics.minimumHeight) - metrics.itemHeight) / 2 + contents.top();
    for (QAction *action : actions()) {
        if (!action->isVisible())
            continue;
        const int width = std::max(
            fontMetrics.horizontalAdvance(detail::menuBarDisplayText(action->text())) + 2 * metrics.itemPadding,
            metrics.itemHeight);
        d_ptr->itemLayout.insert(action,
            velora::detail::visualRect(layoutDirection(), contents, QRect(x, y, width, metrics.itemHeight)));
        x += width + metrics.itemSpacing;
    }
    d_ptr->layoutDirty = false;
}

QSize VeloraMenuBar::sizeHint() const
{
    ensureLayout();
    int right = 0;
    // The row's extent as laid out from the left, whichever end it runs from.
    const QRect contents = contentsRect();
    for (QAction *action : actions()) {
        if (!action->isVisible())
            continue;
        const auto found = d_ptr->itemLayout.constFind(action);
        if (found != d_ptr->itemLayout.cend())
            right = std::max(
                right, velora::detail::visualRect(layoutDirection(), contents, *found).right() + 1);
    }
    return QSize(right, VeloraMenuBarPrivate::metrics(this).minimumHeight);
}

int VeloraMenuBar::heightForWidth(int) const
{
    // Qt places a bar that stands in no layout at this height after a style change.
    return sizeHint().height();
}

QAction *VeloraMenuBar::actionAt(const QPoint &pos, bool enabledOnly) const
{
    ensureLayout();
    for (QAction *action : actions()) {
        if (!action->isVisible() || (enabledOnly && !action->isEnabled()))
            continue;
        const auto found = d_ptr->itemLayout.constFind(action);
        if (found != d_ptr->itemLayout.cend() && found->contains(pos))
            return action;
    }
    return nullptr;
}

void VeloraMenuBar::setHoveredAction(QAction *action)
{
    if (d_ptr->hoveredAction == action)
        return;
    d_ptr->hoveredAction = action;
    update();
}

void VeloraMenuBar::clearPressedAction()
{
    if (!d_ptr->pressedAction)
        return;
    d_ptr->pressedAction = nullptr;
    update();
}

void VeloraMenuBar::closeOpenMenu()
{
    if (d_ptr->openAction) {
        if (QMenu *menu = d_ptr->openAction->menu())
            menu->hide();
    }
    d_ptr->openAction = nullptr;
    d_ptr->hoveredAction = nullptr;
    d_ptr->pressedAction = nullptr;
    update();
}

QAction *VeloraMenuBar::firstEnabledAction() const
{
    const auto actionList = actions();
    const auto found = std::find_if(actionList.cbegin(), actionList.cend(), isUsable);
    return found == actionList.cend() ? nullptr : *found;
}

void VeloraMenuBar::setFocusedAction(QAction *action)
{
    if (!isUsable(action))
        action = firstEnabledAction();
    if (d_ptr->focusedAction == action)
        return;
    d_ptr->focusedAction = action;
    update();
}

QAction *VeloraMenuBar::nextEnabledAction(QAction *from, int step) const
{
    QList<QAction *> usable;
    for (QAction *action : actions()) {
        if (isUsable(action))
            usable.append(action);
    }
    const qsizetype n = usable.size();
    if (n == 0)
        return nullptr;
    qsizetype index = usable.indexOf(from);
    if (index < 0)
        index = step >= 0 ? -1 : 0;
    return usable.at((((n + index + step) % n) + n) % n);
}

void VeloraMenuBar::openMenuForAction(QAction *action)
{
    if (!isUsable(action))
        return;
    QMenu *menu = action->menu();
    if (!menu)
        return;
    if (d_ptr->openAction && d_ptr->openAction != action) {
        if (QMenu *open = d_ptr->openAction->menu())
            open->hide();
    }
    // Opening an open menu again would move it by Qt's placement without the menu's own adjustment.
    if (d_ptr->openAction == action && menu->isVisible())
        return;
    ensureLayout();
    const QRect item = d_ptr->itemLayout.value(action);
    if (!item.isValid())
        return;
    menu->installEventFilter(this);
    d_ptr->openAction = action;
    setHoveredAction(action);
    update();
    // The menu hangs from the item's leading corner.
    if (layoutDirection() == Qt::RightToLeft) {
        const QPointer<QMenu> guard(menu);
        menu->setProperty(velora::detail::kMenuOpensAtTopRightProperty, true);
        overlay::popupMenuAt(
            menu, this, QPoint(item.right() + 1, item.bottom() + 1), QPoint(-menu->sizeHint().width(), 0));
        if (guard)
            menu->setProperty(velora::detail::kMenuOpensAtTopRightProperty, QVariant());
    } else {
        overlay::popupMenuAt(menu, this, QPoint(item.left(), item.bottom() + 1), QPoint());
    }
}

void VeloraMenuBar::activateAction(QAction *action)
{
    if (!isUsable(action))
        return;
    setFocusedAction(action);
    if (action->menu()) {
        openMenuForAction(action);
        return;
    }
    closeOpenMenu();
    action->activate(QAction::Trigger);
}

bool VeloraMenuBar::activateAccessKey(QChar typed)
{
    for (QAction *action : actions()) {
        if (!isUsable(action))
            continue;
        const QVariant accessKey = action->property(kAccessKeyProperty);
        const QChar key
            = detail::menuBarAccessKey(action->text(), accessKey.isValid() ? accessKey.toString() : QString());
        if (!key.isNull() && key == typed) {
            setFocusedAction(action);
            activateAction(action);
            return true;
        }
    }
    return false;
}

bool VeloraMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *menu = qobject_cast<QMenu *>(watched);
    if (!menu)
        return QMenuBar::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        if (d_ptr->openAction && d_ptr->openAction->menu() == menu && isEnabled()) {
            // The open menu holds the pointer grab: the bar learns of the pointer through it.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint pos = mapFromGlobal(mouse->globalPosition().toPoint());
            if (!rect().contains(pos))
                break;
            if (event->type() == QEvent::MouseMove) {
                trackPointer(pos);
            } else if (actionAt(pos, true) == d_ptr->openAction) {
                // The menu closes on this press; Qt must not hand it on to the bar, which would
                // open the same menu again.
                menu->setAttribute(Qt::WA_NoMouseReplay);
                d_ptr->noReplayMenu = menu;
            }
        }
        break;
    case QEvent::KeyPress:
        return moveFromOpenMenu(menu, static_cast<QKeyEvent *>(event));
    case QEvent::Show:
        for (QAction *action : actions()) {
            if (action->menu() == menu) {
                d_ptr->openAction = action;
                setFocusedAction(action);
                setHoveredAction(action);
                update();
                watchSubmenus(menu, this);
                break;
            }
        }
        break;
    case QEvent::Hide:
    case QEvent::Close:
        // Qt decides about handing the press on while hiding, after Close and before Hide.
        if (event->type() == QEvent::Hide && d_ptr->noReplayMenu == menu) {
            menu->setAttribute(Qt::WA_NoMouseReplay, false);
            d_ptr->noReplayMenu = nullptr;
        }
        if (d_ptr->openAction && d_ptr->openAction->menu() == menu) {
            d_ptr->openAction = nullptr;
            d_ptr->hoveredAction = nullptr;
            d_ptr->pressedAction = nullptr;
            update();
        }
        break;
    default:
        break;
    }
    return false;
}

bool VeloraMenuBar::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        invalidateLayout();
    // Qt makes a row's widget shortcut live while the widget its menu is an item of has the focus. Qt's
    // own bar never takes the focus, so there such a row is live only in its open menu; this bar is a
    // tab stop, and the closed menus' rows would take the key from the window's own shortcuts.
    if (event->type() == QEvent::ShortcutOverride && QApplication::focusWidget() == this)
        d_ptr->closedMenuShortcuts.hold(
            detail::barFocusOnlyShortcutRows(this, *static_cast<QKeyEvent *>(event)));
    // Qt's menu bar registers the text mnemonics of its items as window shortcuts and would open the
    // menu at its own item geometry, ignoring "accessKey"; they go through the bar's access keys.
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        if (!shortcut->key().isEmpty()) {
            const QChar typed = typedAccessKey(QString(), shortcut->key()[0].key());
            if (!typed.isNull() && activateAccessKey(typed))
                enterOpenMenu(d_ptr->openAction);
        }
        event->accept();
        return true;
    }
    return QMenuBar::event(event);
}

void VeloraMenuBar::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        QMenuBar::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        if (QAction *action = actionAt(event->position().toPoint(), true)) {
            d_ptr->pressedAction = action;
            setHoveredAction(action);
            setFocusedAction(action);
            update();
            event->accept();
            return;
        }
    }
    QMenuBar::mousePressEvent(event);
}

void VeloraMenuBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QMenuBar::mouseReleaseEvent(event);
        return;
    }
    QAction *pressed = d_ptr->pressedAction;
    QAction *released = actionAt(event->position().toPoint(), true);
    clearPressedAction();
    if (pressed && pressed == released)
        activateAction(pressed);
    event->accept();
}

void VeloraMenuBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        QMenuBar::mouseMoveEvent(event);
        return;
    }
    trackPointer(event->position().toPoint());
    event->accept();
}

bool VeloraMenuBar::moveFromOpenMenu(QMenu *menu, const QKeyEvent *key)
{
    if ((key->key() != Qt::Key_Left && key->key() != Qt::Key_Right)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !d_ptr->openAction || !isEnabled())
        return false;
    QMenu *open = d_ptr->openAction->menu();
    if (!open || !open->isVisible() || !isShownFrom(menu, open))
        return false;
    // The menu mirrors the arrows itself: towards its submenus is Right, or Left right to left. That key
    // on a row with a submenu opens it, and the other key in a submenu closes it.
    const bool towardsSubmenus = (key->key() == Qt::Key_Right) != menu->isRightToLeft();
    if (towardsSubmenus) {
        const QAction *row = menu->activeAction();
        if (row && row->menu() && row->isEnabled())
            return false;
    } else if (menu != open) {
        return false;
    }
    // Otherwise the arrow moves along the bar as it is shown, to the next item with a menu.
    const int step = (key->key() == Qt::Key_Right) != isRightToLeft() ? 1 : -1;
    QAction *next = d_ptr->openAction;
    do {
        next = nextEnabledAction(next, step);
    } while (next && next != d_ptr->openAction && !next->menu());
    if (!next || next == d_ptr->openAction)
        return false;
    const QPointer<VeloraMenuBar> self(this);
    setFocusedAction(next);
    openMenuForAction(next);
    if (self)
        enterOpenMenu(d_ptr->openAction);
    return true;
}

void VeloraMenuBar::trackPointer(const QPoint &pos)
{
    setHoveredAction(actionAt(pos, false));
    QAction *hovered = d_ptr->hoveredAction;
    if (d_ptr->openAction && hovered && hovered != d_ptr->openAction && hovered->isEnabled()
        && hovered->menu()) {
        setFocusedAction(hovered);
        openMenuForAction(hovered);
    }
}

void VeloraMenuBar::leaveEvent(QEvent *event)
{
    QMenuBar::leaveEvent(event);
    if (!d_ptr->openAction)
        setHoveredAction(nullptr);
}

void VeloraMenuBar::focusInEvent(QFocusEvent *event)
{
    QMenuBar::focusInEvent(event);
    if (!d_ptr->focusedAction)
        d_ptr->focusedAction = firstEnabledAction();
    update();
    // Also when a menu closed and gave the focus back: the keyboard is on the bar's item again.
    detail::notifyMenuBarItemFocus(this, d_ptr->focusedAction);
}

void VeloraMenuBar::focusOutEvent(QFocusEvent *event)
{
    QMenuBar::focusOutEvent(event);
    clearPressedAction();
    update();
}

void VeloraMenuBar::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled()) {
        QMenuBar::keyPressEvent(event);
        return;
    }
    if (event->modifiers().testFlag(Qt::AltModifier)) {
        const QChar typed = typedAccessKey(event->text(), event->key());
        if (!typed.isNull() && activateAccessKey(typed)) {
            enterOpenMenu(d_ptr->openAction);
            event->accept();
            return;
        }
    }

    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        if (!d_ptr->focusedAction)
            break;
        activateAction(d_ptr->focusedAction);
        enterOpenMenu(d_ptr->openAction);
        event->accept();
        return;
    case Qt::Key_Escape:
        closeOpenMenu();
        event->accept();
        return;
    case Qt::Key_Home:
        setFocusedAction(firstEnabledAction());
        detail::notifyMenuBarItemFocus(this, d_ptr->focusedAction);
        event->accept();
        return;
    case Qt::Key_End:
        setFocusedAction(nextEnabledAction(firstEnabledAction(), -1));
        detail::notifyMenuBarItemFocus(this, d_ptr->focusedAction);
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The arrows go along the row as it is shown: right to left the next item stands on the left.
        const int step = (event->key() == Qt::Key_Right) != isRightToLeft() ? 1 : -1;
        setFocusedAction(nextEnabledAction(d_ptr->focusedAction, step));
        detail::notifyMenuBarItemFocus(this, d_ptr->focusedAction);
        event->accept();
        return;
    }
    default:
        break;
    }
    QMenuBar::keyPressEvent(event);
}

void VeloraMenuBar::paintEvent(QPaintEvent *)
{
    ensureLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Colors colors = themeColors();
    if (d_ptr->backgroundVisible)
        painter.fillRect(rect(), colors.bgCanvas);
    painter.setFont(font());
    // A painter starts with the application's direction; item texts read by the bar's.
    painter.setLayoutDirection(layoutDirection());
    const int textAlignment
        = int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter));

    const VeloraMenuBarPrivate::Metrics metrics = VeloraMenuBarPrivate::metrics(this);
    for (QAction *action : actions()) {
        if (!action->isVisible())
            continue;
        const QRect item = d_ptr->itemLayout.value(action);
        if (!item.isValid() || !item.intersects(rect()))
            continue;
        QColor background;
        QColor text = colors.textDisabled;
        if (action->isEnabled()) {
            if (action == d_ptr->pressedAction)
                background = colors.subtleTertiary;
            else if (action == d_ptr->openAction || action == d_ptr->hoveredAction)
                background = colors.subtleSecondary;
            text = colors.textPrimary;
        }
        if (background.isValid() && background.alpha() > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(background);
            painter.drawRoundedRect(QRectF(item), metrics.cornerRadius, metrics.cornerRadius);
            painter.setBrush(Qt::NoBrush);
            // Where the fill is lost on the bar (high contrast), the item is outlined instead.
            velora::detail::paintStateOutline(
                painter, QRectF(item), metrics.cornerRadius, *this, background, colors.bgCanvas);
        }
        painter.setPen(text);
        painter.drawText(item.adjusted(metrics.itemPadding, 0, -metrics.itemPadding, 0),
            textAlignment | Qt::TextSingleLine, detail::menuBarDisplayText(action->text()));
        if (action == d_ptr->focusedAction && velora::detail::showsKeyboardFocus(this)) {
            painting::detail::paintFocusIndicator(painter, QRectF(item), metrics.cornerRadius,
                colors.strokeFocusOuter, colors.strokeFocusInner);
        }
    }
}

void VeloraMenuBar::resizeEvent(QResizeEvent *event)
{
    QMenuBar::resizeEvent(event);
    invalidateLayout();
}

void VeloraMenuBar::actionEvent(QActionEvent *event)
{
    QAction *action = event->action();
    if (event->type() == QEvent::ActionAdded && action) {
        if (QMenu *menu = action->menu())
            menu->installEventFilter(this);
        if (!d_ptr->changeConnections.contains(action)) {
            d_ptr->changeConnections.insert(action, connect(action, &QAction::changed, this, [this, action] {
                if (QMenu *menu = action->menu())
                    menu->installEventFilter(this);
                invalidateLayout();
                updateGeometry();
                update();
            }));
        }
    } else if (event->type() == QEvent::ActionRemoved && action) {
        disconnect(d_ptr->changeConnections.take(action));
        if (QMenu *menu = action->menu())
            menu->removeEventFilter(this);
        d_ptr->itemLayout.remove(action);
        for (QAction **state :
            { &d_ptr->hoveredAction, &d_ptr->pressedAction, &d_ptr->focusedAction, &d_ptr->openAction }) {
            if (*state == action)
                *state = nullptr;
        }
    }
    QMenuBar::actionEvent(event);
    invalidateLayout();
    updateGeometry();
    update();
}

} // namespace velora::menus_toolbars
