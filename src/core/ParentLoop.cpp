/*
 * Climbs the parentWidget() chain from the host, so a candidate that is the host or sits above it
 * is refused.
 */
#include "core/ParentLoop_p.h"

#include "core/Logging.h"

#include <QtWidgets/QWidget>

namespace velora::detail {

bool closesParentLoop(const QWidget *host, const QWidget *widget)
{
    // With no widget there is nothing to loop, so null passes the guard.
    if (!widget)
        return false;
    for (const QWidget *w = host; w; w = w->parentWidget()) {
        if (w == widget)
            return true;
    }
    return false;
}

bool acceptChildWithoutLoop(const QWidget *host, const QWidget *widget, const char *refusal)
{
    if (!closesParentLoop(host, widget))
        return true;
    qCWarning(logging::layoutCategory, "%s", refusal);
    return false;
}

} // namespace velora::detail
