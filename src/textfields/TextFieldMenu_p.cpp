#include "textfields/TextFieldMenu_p.h"

#include <QtWidgets/QMenu>

namespace velora::textfields::detail {

bool showEditContextMenu(QWidget *widget, QMenu *menu, const QPoint &globalPos, const QString &name)
{
    Q_UNUSED(widget);
    // Stand-in until the shared themed edit menu is available: the plain menu, deleted once closed.
    if (!menu)
        return false;
    menu->setObjectName(name);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    return true;
}

} // namespace velora::textfields::detail
