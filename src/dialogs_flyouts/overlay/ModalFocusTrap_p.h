#pragma once

#include "core/VeloraGlobal.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

namespace velora::overlay::detail {

/// The widget with keyboard focus when it lies outside \a surface (the one to give focus back to
/// when the surface closes); null when focus is nowhere or inside.
VELORA_EXPORT QWidget *focusOutside(const QWidget *surface);
/// Whether focus is on \a surface, inside it or nowhere: the cases in which closing the surface may
/// move focus back to where it was. True without an application object.
VELORA_EXPORT bool focusIsWithin(const QWidget *surface);
/// The first tab stop inside \a surface in focus-chain order (\a surface itself when it is one); null
/// when there is none.
VELORA_EXPORT QWidget *firstTabStopWithin(const QWidget *surface);
/// Whether \a surface holds a tab stop other than itself: content that Tab can walk through.
VELORA_EXPORT bool holdsInnerTabStop(const QWidget *surface);
/// Gives \a target focus when it can still take it (alive, visible, enabled, focusable).
VELORA_EXPORT void giveFocusBack(QWidget *target, Qt::FocusReason reason);
/*!
    Moves focus to the next (or previous) tab stop inside \a surface, wrapping at the ends, so that
    Tab and Backtab go round the surface instead of into the window behind it; with no tab stop
    inside, focus stays where it is. Always true: focus never leaves through the chain.
*/
VELORA_EXPORT bool moveFocusWithin(QWidget *surface, bool next);

/*!
    Keeps keyboard focus inside one modal transient surface while it is shown. Transient surfaces are
    plain children of the window behind them, so Qt's focus chain runs straight from the surface into
    that window; the trap closes the chain into a ring and stops the window behind from taking focus
    or shortcuts until the surface hides.

    The surface routes its focusNextPrevChild() here while the trap is active. The trap follows the
    surface's show and hide events by itself; refresh() re-reads \a isModal after a change of modality.
    Surfaces of the same window raised above the trapped one (a popup opened from a dialog) keep
    working.

    Of the active traps of one window only the one of the surface on top acts (of two surfaces
    neither of which is above the other, the one opened last); the others wait until it is released. A trap pulls focus back whenever it escapes, but does not chase it: when something
    keeps moving focus out in answer to the pulls (a container that hands focus on to its own child),
    the trap stops after a few pulls and looks once more when the event loop runs.
*/
class VELORA_EXPORT ModalFocusTrap : public QObject
{
    Q_OBJECT

public:
    ModalFocusTrap(QWidget *surface, std::function<bool()> isModal);
    ~ModalFocusTrap() override;

    bool isActive() const { return m_active; }
    /// Activates the trap when the surface is shown and modal, releases it otherwise.
    void refresh();
    /// Lets focus leave the surface, as its hiding does; a closing surface calls it to hand focus back
    /// before it hides.
    void release();
    /// moveFocusWithin() the surface.
    bool moveFocus(bool next);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate();
    void handleFocusChanged(QWidget *previous, QWidget *now);
    bool mayHaveFocus(const QWidget *widget) const;
    bool isOutsideInSameWindow(const QObject *receiver) const;
    bool isInCharge() const;
    void pullFocusBack();
    void endTurn();
    QWidget *firstTabStop() const;

    QPointer<QWidget> m_surface;
    std::function<bool()> m_isModal;
    QPointer<QWidget> m_lastInside;
    QMetaObject::Connection m_focusConnection;
    bool m_active = false;
    static constexpr int kPullsPerTurn = 8;
    int m_pullsThisTurn = 0;
    bool m_lookAgain = false;
    bool m_redirecting = false;
};

} // namespace velora::overlay::detail
