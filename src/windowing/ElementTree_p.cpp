/*
 * Walks the direct children from a guarded list and recurses, so elements may change the tree
 * during their own refresh.
 */
#include "windowing/ElementTree_p.h"

#include "core/VeloraElement.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace velora::windowing::detail {

void refreshElementDescendants(QWidget *root)
{
    if (!root)
        return;
    // Guarded copies first: an element's refresh may add or delete children.
    QList<QPointer<QWidget>> children;
    for (QObject *child : root->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            children.append(widget);
    }
    for (const QPointer<QWidget> &widget : std::as_const(children)) {
        if (!widget)
            continue;
        if (auto *element = dynamic_cast<VeloraElement *>(widget.data()))
            element->onThemeUpdated();
        // The refresh just run may have deleted this widget, so the pointer is tested again before
        // descending.
        if (widget)
            refreshElementDescendants(widget);
    }
}

} // namespace velora::windowing::detail
