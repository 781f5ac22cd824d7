#include "dialogs_flyouts/overlay/ModalFocusTrap_p.h"

#include "core/KeyboardFocus_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <utility>
#include <vector>

namespace velora::overlay::detail {

namespace {

bool contains(const QWidget *surface, const QWidget *widget)
{
    return surface && widget && (widget == surface || surface->isAncestorOf(widget));
}

/// The innermost transient surface that holds \a widget, or null.
const QWidget *enclosingOverlaySurface(const QWidget *widget)
{
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->property(kOverlaySurfaceProperty).toBool())
            return w;
    }
    return nullptr;
}

/// The widget an event for \a receiver acts on: the receiver itself, or the widget owning it (a
/// shortcut or an action belongs to the widget it was made for).
const QWidget *actingWidget(const QObject *receiver)
{
    for (const QObject *o = receiver; o; o = o->parent()) {
        if (o->isWidgetType())
            return static_cast<const QWidget *>(o);
    }
    return nullptr;
}

/// The active traps in the order they were activated.
std::vector<ModalFocusTrap *> &activeTraps()
{
    static std::vector<ModalFocusTrap *> traps;
    return traps;
}

bool isTabStopIn(const QWidget *surface, const QWidget *widget)
{
    if (!contains(surface, widget) || widget->isWindow() || widget->focusProxy())
        return false;
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled()
        && (widget == surface || widget->isVisibleTo(surface));
}

} // namespace

QWidget *focusOutside(const QWidget *surface)
{
    if (!QCoreApplication::instance())
        return nullptr;
    QWidget *focus = QApplication::focusWidget();
    return focus && !contains(surface, focus) ? focus : nullptr;
}

bool focusIsWithin(const QWidget *surface)
{
    if (!QCoreApplication::instance())
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return !focus || contains(surface, focus);
}

void giveFocusBack(QWidget *target, Qt::FocusReason reason)
{
    if (target && target->isVisible() && target->isEnabled() && target->focusPolicy() != Qt::NoFocus)
        target->setFocus(reason);
}

QWidget *firstTabStopWithin(const QWidget *surface)
{
    return velora::detail::firstTabStopIn(surface);
}

bool holdsInnerTabStop(const QWidget *surface)
{
    if (!surface)
        return false;
    for (const QWidget *w = surface->nextInFocusChain(); w && w != surface; w = w->nextInFocusChain()) {
        if (isTabStopIn(surface, w))
            return true;
    }
    return false;
}

bool moveFocusWithin(QWidget *surface, bool next)
{
    if (!surface)
        return false;
    QWidget *focus = QApplication::focusWidget();
    QWidget *start = contains(surface, focus) ? focus : surface;
    // The focus chain is a ring over the whole window: walking it once from inside the surface meets
    // the surface's tab stops after the ones of the window behind, which is the wrap.
    for (QWidget *w = start;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            break;
        if (isTabStopIn(surface, w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    return true;
}

ModalFocusTrap::ModalFocusTrap(QWidget *surface, std::function<bool()> isModal)
    : QObject(surface)
    , m_surface(surface)
    , m_isModal(std::move(isModal))
{
    if (surface)
        surface->installEventFilter(this);
}

ModalFocusTrap::~ModalFocusTrap()
{
    release();
}

void ModalFocusTrap::refresh()
{
    if (m_surface && m_surface->isVisible() && m_isModal && m_isModal())
        activate();
    else
        release();
}

void ModalFocusTrap::activate()
{
    if (m_active || !QCoreApplication::instance())
        return;
    m_active = true;
    m_lastInside = nullptr;
    activeTraps().push_back(this);
    qApp->installEventFilter(this);
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, &ModalFocusTrap::handleFocusChanged);
    // Surfaces focus themselves once shown; one that chose not to still may not leave the keys to the
    // window behind it.
    QTimer::singleShot(0, this, [this] {
        if (m_active && isOutsideInSameWindow(QApplication::focusWidget()))
            handleFocusChanged(nullptr, QApplication::focusWidget());
    });
}

void ModalFocusTrap::release()
{
    if (!m_active)
        return;
    m_active = false;
    std::erase(activeTraps(), this);
    disconnect(m_focusConnection);
    if (QCoreApplication::instance())
        qApp->removeEventFilter(this);
}

bool ModalFocusTrap::moveFocus(bool next)
{
    return moveFocusWithin(m_surface, next);
}

QWidget *ModalFocusTrap::firstTabStop() const
{
    return firstTabStopWithin(m_surface);
}

bool ModalFocusTrap::mayHaveFocus(const QWidget *widget) const
{
    const QWidget *surface = m_surface;
    if (!surface || contains(surface, widget))
        return true;
    // Another transient surface raised above this one, as a popup opened from inside a dialog is:
    // siblings stack in child order.
    const QWidget *other = enclosingOverlaySurface(widget);
    if (!other || !other->isVisible())
        return false;
    const QWidget *parent = surface->parentWidget();
    if (!parent || other->parentWidget() != parent)
        return !other->isAncestorOf(surface);
    const QObjectList &siblings = parent->children();
    return siblings.indexOf(const_cast<QWidget *>(other)) > siblings.indexOf(const_cast<QWidget *>(surface));
}

bool ModalFocusTrap::isOutsideInSameWindow(const QObject *receiver) const
{
    const QWidget *widget = actingWidget(receiver);
    if (!widget || !m_surface || widget->window() != m_surface->window())
        return false;
    return !mayHaveFocus(widget);
}

bool ModalFocusTrap::isInCharge() const
{
    if (!m_active || !m_surface)
        return false;
    // The trap of the surface on top acts; of two surfaces neither of which is above the other, the
    // one opened last.
    const std::vector<ModalFocusTrap *> &traps = activeTraps();
    const auto self = std::find(traps.begin(), traps.end(), this);
    const QWidget *window = m_surface->window();
    for (auto it = traps.begin(); it != traps.end(); ++it) {
        const ModalFocusTrap *other = *it;
        if (other == this || !other->m_surface || other->m_surface->window() != window
            || !mayHaveFocus(other->m_surface))
            continue;
        if (!other->mayHaveFocus(m_surface) || it > self)
            return false;
    }
    return true;
}

void ModalFocusTrap::handleFocusChanged(QWidget *, QWidget *now)
{
    if (!now || !m_surface || !isInCharge())
        return;
    if (contains(m_surface, now)) {
        m_lastInside = now;
        return;
    }
    if (m_redirecting || !isOutsideInSameWindow(now))
        return;
    // A pull made while a focus change is still being delivered lets its later receivers see focus
    // where the pull put it; one that answers by moving focus on (a subwindow passing focus to its
    // child) brings us back here one level deeper, and the two would chase each other down the stack.
    // After a few pulls in one turn of the event loop the trap stops and looks again once it runs.
    if (m_pullsThisTurn >= kPullsPerTurn) {
        m_lookAgain = true;
        return;
    }
    pullFocusBack();
}

void ModalFocusTrap::pullFocusBack()
{
    if (m_pullsThisTurn++ == 0)
        QTimer::singleShot(0, this, &ModalFocusTrap::endTurn);
    // Something behind the surface took focus (code, a click that got past the scrim, assistive
    // technology): it goes back to where it was inside.
    QWidget *target = m_lastInside;
    if (!target || !contains(m_surface, target) || !target->isVisible() || !target->isEnabled())
        target = firstTabStop();
    if (!target)
        target = m_surface;
    m_redirecting = true;
    const QPointer<ModalFocusTrap> self(this);
    target->setFocus(Qt::OtherFocusReason);
    if (self)
        m_redirecting = false;
}

void ModalFocusTrap::endTurn()
{
    m_pullsThisTurn = 0;
    // This pull runs from the event loop, so every answer to it comes while m_redirecting holds: a
    // widget that keeps taking focus back wins, and the trap waits for the next focus change.
    if (std::exchange(m_lookAgain, false) && isInCharge() && isOutsideInSameWindow(QApplication::focusWidget()))
        pullFocusBack();
}

bool ModalFocusTrap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface.data()) {
        if (event->type() == QEvent::Show)
            refresh();
        else if (event->type() == QEvent::Hide)
            release();
        return false;
    }
    // Shortcuts and mnemonics of the window behind would act on it while the surface is open.
    if (event->type() == QEvent::Shortcut && isInCharge() && isOutsideInSameWindow(watched)) {
        event->accept();
        return true;
    }
    return false;
}

} // namespace velora::overlay::detail
