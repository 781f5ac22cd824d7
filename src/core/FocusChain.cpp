#include "core/FocusChain_p.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QStyleHints>

namespace velora::detail {

QWidget *tabStopFrom(QWidget *from, bool next, const std::function<bool(const QWidget *)> &skip)
{
    if (!from)
        return nullptr;
    QWidget *const window = from->window();
    const Qt::FocusPolicy wanted
        = QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls ? Qt::TabFocus
                                                                                       : Qt::StrongFocus;
    // A chain that does not lead back to where it started must still end: no walk is longer than the
    // window has widgets.
    qsizetype steps = window->findChildren<QWidget *>().size() + 1;
    for (QWidget *w = from; steps > 0; --steps) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return nullptr;
        if ((w->focusPolicy() & wanted) == wanted && !w->focusProxy() && w->window() == window
            && w->isVisibleTo(window) && w->isEnabled() && !(skip && skip(w)))
            return w;
    }
    return nullptr;
}

} // namespace velora::detail
