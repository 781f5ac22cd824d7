#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QWidgetAction>

#include <memory>

namespace velora::menus_toolbars {

class VeloraMenuItemPrivate;

/*!
    A menu action that carries a type ramp role and keeps its font (QAction::font()) on that role's
    theme font. It sets no default widget, so menus show it as an ordinary row; VeloraMenu paints every
    row in the menu's own font whatever the action's font.
*/
class VELORA_EXPORT VeloraMenuItem : public QWidgetAction, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The type ramp role of the action's font; Body by default.
    Q_PROPERTY(Typography::FontRole fontStyle READ fontStyle WRITE setFontStyle NOTIFY fontStyleChanged)

public:
    explicit VeloraMenuItem(const QString &text, QObject *parent = nullptr);
    ~VeloraMenuItem() override;

    Typography::FontRole fontStyle() const;
    void setFontStyle(Typography::FontRole role);

Q_SIGNALS:
    void fontStyleChanged();

private:
    Q_DISABLE_COPY_MOVE(VeloraMenuItem)

    void onThemeUpdated() override;

    std::unique_ptr<VeloraMenuItemPrivate> const d_ptr;
};

} // namespace velora::menus_toolbars
