#include "menus_toolbars/TextEditingContextMenu_p.h"

#include "core/IconCatalog.h"
#include "core/Typography.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "menus_toolbars/VeloraMenu_p.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace velora::menus_toolbars::detail {

namespace {

constexpr int kGlyphSide = Typography::IconSize::Standard;

struct StandardCommand
{
    QKeySequence::StandardKey key;
    const QString *glyph;
    QLatin1StringView iconName;
};

// In the order in which a source action is tested against them.
const std::array<StandardCommand, 7> &standardCommands()
{
    static const std::array<StandardCommand, 7> commands { {
        { QKeySequence::Undo, &Typography::Icons::Undo, QLatin1StringView("undo") },
        { QKeySequence::Redo, &Typography::Icons::Redo, QLatin1StringView("redo") },
        { QKeySequence::Cut, &Typography::Icons::Cut, QLatin1StringView("cut") },
        { QKeySequence::Copy, &Typography::Icons::Copy, QLatin1StringView("copy") },
        { QKeySequence::Paste, &Typography::Icons::Paste, QLatin1StringView("paste") },
        { QKeySequence::Delete, &Typography::Icons::Delete, QLatin1StringView("delete") },
        { QKeySequence::SelectAll, &Typography::Icons::SelectAll, QLatin1StringView("select-all") },
    } };
    return commands;
}

// Indexes into standardCommands(), so both must keep the same order. commandByPosition also relies
// on Cut, Copy, Paste and Delete being consecutive.
enum CommandIndex { Undo, Redo, Cut, Copy, Paste, Delete, SelectAll };

bool matchesStandardShortcut(const QAction *action, QKeySequence::StandardKey key)
{
    if (!action)
        return false;
    QKeySequence sequence = action->shortcut();
    if (sequence.isEmpty()) {
        const QString text = action->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        // A menu may carry its shortcut only as text after a tab, as in "Copy\tCtrl+C"; that part
        // is parsed as a native key sequence.
        if (tab >= 0)
            sequence = QKeySequence::fromString(text.mid(tab + 1).trimmed(), QKeySequence::NativeText);
    }
    if (sequence.isEmpty())
        return false;
    // A standard key can have several bindings on a platform, or none, in which case nothing
    // matches. Only an exact match counts, not a shared first key.
    const auto bindings = QKeySequence::keyBindings(key);
    return std::any_of(bindings.cbegin(), bindings.cend(),
        [&sequence](const QKeySequence &binding) { return sequence.matches(binding) == QKeySequence::ExactMatch; });
}

std::optional<int> commandByShortcut(const QAction *source)
{
    const auto &commands = standardCommands();
    for (int i = 0; i < int(commands.size()); ++i) {
        if (matchesStandardShortcut(source, commands[i].key))
            return i;
    }
    return std::nullopt;
}

std::optional<int> commandByIconName(const QAction *source)
{
    const QString name = source->icon().name();
    if (name.isEmpty())
        return std::nullopt;
    const auto &commands = standardCommands();
    for (int i = 0; i < int(commands.size()); ++i) {
        // A substring is enough, so a themed name such as "edit-undo" is recognised as undo.
        if (name.contains(commands[i].iconName, Qt::CaseInsensitive))
            return i;
    }
    return std::nullopt;
}

// Qt's standard edit menus: undo and redo, then cut, copy, paste and delete, then select all, each
// group closed by a separator. Only such a menu is read by position.
bool hasStandardLayout(const QList<QAction *> &actions)
{
    // The list starts with one open group and each separator opens another: undo, redo, separator,
    // four clipboard commands, separator, select all gives 2, 4, 1. A trailing separator only adds
    // an empty group, which does no harm.
    QList<int> groupSizes { 0 };
    for (const QAction *action : actions) {
        if (action->isSeparator())
            groupSizes.append(0);
        else
            ++groupSizes.last();
    }
    return groupSizes.size() >= 3 && groupSizes[0] == 2 && groupSizes[1] >= 4 && groupSizes[2] >= 1;
}

std::optional<int> commandByPosition(int group, int position)
{
    switch (group) {
    case 0:
        if (position == 0)
            return Undo;
        if (position == 1)
            return Redo;
        break;
    case 1:
        // Position 2 in this group gives Cut + 2, which is Paste. Further entries in a longer
        // group stay unrecognised.
        if (position >= 0 && position <= 3)
            return Cut + position;
        break;
    case 2:
        if (position == 0)
            return SelectAll;
        break;
    default:
        break;
    }
    return std::nullopt;
}

QIcon glyphIcon(const QString &glyph, const VeloraMenu *menu)
{
    const qreal ratio = std::max<qreal>(menu->devicePixelRatioF(), 1.0);
    // The pixmap is sized in device pixels while the painter works in logical ones: a side of 16
    // at ratio 1.5 would need 24 pixels. Rounding up keeps a fractional size from cutting the
    // glyph.
    const int side = std::max(1, int(std::ceil(kGlyphSide * ratio)));
    const VeloraElement::Colors colors = menu->themeColors();
    QIcon icon;
    const std::array<std::pair<QIcon::Mode, QColor>, 3> modes { {
        { QIcon::Normal, colors.textPrimary },
        { QIcon::Active, colors.textPrimary },
        { QIcon::Disabled, colors.textDisabled },
    } };
    for (const auto &[mode, color] : modes) {
        QPixmap pixmap(side, side);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(color);
        Typography::Icons::paintGlyph(
            painter, QRectF(0, 0, kGlyphSide, kGlyphSide), glyph, kGlyphSide, Qt::AlignCenter);
        // Painting must be finished before the pixmap is handed to the icon, which takes a copy.
        painter.end();
        icon.addPixmap(pixmap, mode, QIcon::Off);
    }
    return icon;
}

// Takes a snapshot of the source: later changes to it do not reach the copy. The copy belongs to
// the given parent.
QAction *copyOf(QAction *source, QObject *parent)
{
    auto *copy = new QAction(source->icon(), source->text(), parent);
    copy->setEnabled(source->isEnabled());
    copy->setCheckable(source->isCheckable());
    copy->setChecked(source->isChecked());
    copy->setShortcuts(source->shortcuts());
    copy->setShortcutContext(source->shortcutContext());
    copy->setData(source->data());
    copy->setStatusTip(source->statusTip());
    copy->setToolTip(source->toolTip());
    return copy;
}

} // namespace

TextEditingContextMenu::TextEditingContextMenu(QWidget *parent)
    : VeloraMenu(QString(), parent)
{
}

TextEditingContextMenu::~TextEditingContextMenu() = default;

void TextEditingContextMenu::onThemeUpdated()
{
    // The shadow margin is read from d_ptr below, so a call that finds it null does nothing.
    if (!d_ptr)
        return;
    VeloraMenu::onThemeUpdated();
    setFont(themeFont(Typography::FontRole::Caption).toQFont());
    const Spacing spacing = themeSpacing();
    const int m = d_ptr->shadowMargin;
    // Half the tight gap, but at least 1: a gap of 3 gives 1 and a gap of 8 gives 4. It is added
    // above and below only; the sides keep just the shadow margin.
    const int v = spacing.gap.tight <= 3 ? 1 : spacing.gap.tight / 2;
    setContentsMargins(m, m + v, m, m + v);
    const int padding = spacing.padding.listItemV <= 3 ? 1 : spacing.padding.listItemV / 2;
    setItemLayoutMetrics(padding, spacing.gap.normal);
    updateMinimumWidth();
    updateGeometry();
    update();
}

// Returns false only for a null menu. Otherwise the themed menu takes ownership of the given one,
// so the caller must not delete it or use it after the popup has closed.
bool showTextEditingContextMenu(QWidget *target, QMenu *menu, const QPoint &globalPos, const QString &name)
{
    if (!menu)
        return false;

    auto *themed = new TextEditingContextMenu(target);
    themed->setObjectName(name);
    themed->setFontStyle(Typography::FontRole::Caption);

    // Reparenting ties the source menu's lifetime to the themed menu. The attribute and the
    // explicit hide keep this child from appearing when its new parent is shown.
    menu->setParent(themed);
    menu->setAttribute(Qt::WA_DontShowOnScreen);
    menu->hide();

    const QList<QAction *> sources = menu->actions();
    const bool standardLayout = hasStandardLayout(sources);
    const auto &commands = standardCommands();
    // Group and position are counted as hasStandardLayout counts them: a separator starts a new
    // group, and every other action takes one place.
    int group = 0;
    int position = 0;
    for (QAction *source : sources) {
        if (source->isSeparator()) {
            themed->addSeparator();
            ++group;
            position = 0;
            continue;
        }

        QAction *copy = copyOf(source, themed);
        const std::optional<int> byShortcut = commandByShortcut(source);
        const std::optional<int> byPosition
            = standardLayout ? commandByPosition(group, position) : std::optional<int>();

        // The action's own shortcut outranks its place. An icon name is not consulted here; it
        // helps only to choose the glyph.
        const std::optional<int> command = byShortcut ? byShortcut : byPosition;
        if (command && themed->shortcutTextForAction(copy).isEmpty()) {
            const QKeySequence::StandardKey key = commands[*command].key;
            const auto bindings = QKeySequence::keyBindings(key);
            // Without a platform binding the sequence may turn out empty; no text is then set. The
            // text goes into a property, so the copy gains no real shortcut from it.
            const QKeySequence sequence = bindings.isEmpty() ? QKeySequence(key) : bindings.first();
            const QString text = sequence.toString(QKeySequence::NativeText);
            if (!text.isEmpty())
                copy->setProperty(kShortcutTextProperty, text);
        }

        // The text widget's own handlers do the work.
        QObject::connect(copy, &QAction::triggered, source, [source] { source->activate(QAction::Trigger); });

        // The icon name is tried before the position, as it says more about the action. If all
        // three fail, the copy keeps the icon it took from the source.
        std::optional<int> glyph = byShortcut;
        if (!glyph)
            glyph = commandByIconName(source);
        if (!glyph)
            glyph = byPosition;
        if (glyph)
            copy->setIcon(glyphIcon(*commands[*glyph].glyph, themed));

        themed->addAction(copy);
        ++position;
    }

    // Deletion is deferred because the menu is still running its own code when it emits this
    // signal. The copies and the source menu go with it as its children.
    QObject::connect(themed, &QMenu::aboutToHide, themed, &QObject::deleteLater);

    if (target)
        overlay::popupMenuAt(themed, target, target->mapFromGlobal(globalPos), QPoint());
    else
        themed->popup(globalPos);
    return true;
}

} // namespace velora::menus_toolbars::detail
