#pragma once

#include "core/VeloraGlobal.h"
#include "menus_toolbars/VeloraMenu.h"

#include <QtCore/QPoint>
#include <QtCore/QString>

namespace velora::menus_toolbars::detail {

/// The compact menu that replaces a text widget's standard context menu.
class TextEditingContextMenu : public VeloraMenu
{
    Q_OBJECT

public:
    explicit TextEditingContextMenu(QWidget *parent = nullptr);
    ~TextEditingContextMenu() override;

private:
    void onThemeUpdated() override;
};

/*!
    Shows @p menu, a text widget's standard context menu, as a themed menu named @p name at
    @p globalPos: its rows trigger the original actions, the standard editing commands get glyph icons
    and, when they show none, the native text of their standard shortcut. The original menu is kept
    out of sight inside the new one; both are deleted once the menu hides. Returns false only for a
    null @p menu. Without @p target the menu has no parent.
*/
VELORA_EXPORT bool showTextEditingContextMenu(
    QWidget *target, QMenu *menu, const QPoint &globalPos, const QString &name);

} // namespace velora::menus_toolbars::detail
