#pragma once

#include "core/VeloraGlobal.h"

#include <QtCore/QPointer>
#include <QtCore/Qt>
#include <QtWidgets/QWidget>

class QPainter;

namespace velora {
class VeloraElement;
}

/*
    When a control shows where the keyboard focus is. The indicator is for people who move through a
    window with the keyboard: it shows once Tab, Backtab, an arrow or a shortcut moved the focus, or a
    key was pressed, and goes while the pointer is in use, so that a click leaves no ring behind.
    Whether the keyboard or the pointer acted last is one state for the application, followed from its
    input events, so that focus handed on by code (a flyout giving it back, arrows moving it between
    buttons) shows as the user's last action did.
*/
namespace velora::detail {

/// The keyboard flag after focus arrived for @p reason: set after Tab, Backtab and shortcuts, cleared
/// after a click, and left as it was for other reasons (window activation, popups, code).
inline bool keyboardFocusAfterFocusIn(Qt::FocusReason reason, bool current)
{
    switch (reason) {
    case Qt::MouseFocusReason:
        return false;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return current;
    }
}

/// Starts following the application's key presses, pointer presses and focus changes; later calls,
/// and calls without an application, do nothing. Every element calls it when it is built.
VELORA_EXPORT void followKeyboardInteraction();

/// Whether the keyboard acted last: a key press or focus that came by keyboard sets it, a mouse, touch
/// or tablet press or focus that came by a click clears it. False until the first such event.
VELORA_EXPORT bool isKeyboardInteraction();

/// Whether @p widget shows its keyboard focus indicator: it is enabled, has the focus, and the
/// keyboard acted last. A control whose focus sits in a child asks about that child.
VELORA_EXPORT bool showsKeyboardFocus(const QWidget *widget);

/// While @p widget shows its keyboard focus, the focus indicator along the inside of @p rect in
/// @p theme's focus colours, its outer edge rounded with @p radius: for a surface that holds the
/// focus itself when nothing inside it takes focus.
VELORA_EXPORT void paintKeyboardFocus(
    QPainter &painter, const QWidget *widget, const VeloraElement &theme, const QRectF &rect, double radius);

/// The first widget at which Tab stops within @p container, the container itself included, in focus
/// chain order (enabled, visible, no window of its own, taking focus by Tab and passing it to no proxy);
/// null when there is none.
VELORA_EXPORT QWidget *firstTabStopIn(const QWidget *container);

/*!
    The keyboard focus indicator of a control whose children cover all of it (a scroll area's
    viewport, a stack's pages), drawn above them in @p theme's colours: a child of the control, as
    large as it, shown while the control has the focus, taking neither the focus nor the pointer.
*/
class VELORA_EXPORT KeyboardFocusFrame final : public QWidget
{
public:
    KeyboardFocusFrame(QWidget *control, const VeloraElement *theme);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The frame draws only while it is still the control's: moved into another window, it outlives
    // the control and its theme.
    const QPointer<QWidget> m_control;
    const VeloraElement *const m_theme;
};

} // namespace velora::detail
