#pragma once

#include "core/VeloraThemeManager_p.h"
#include "dialogs_flyouts/Dialog.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QGraphicsOpacityEffect;
class QPropertyAnimation;
QT_END_NAMESPACE

namespace velora::overlay {
class OverlayCoordinator;
namespace detail {
class ModalFocusTrap;
}
}

namespace velora::dialogs_flyouts {

class DialogPrivate
{
public:
    int shadowSize = 16;
    // Set while QDialog::exec() holds the dialog modal on its own account: the flag it raised is no
    // modal request of the application's.
    bool execRaisedModality = false;
    bool dim = false;
    Dialog::ClosePolicy closePolicy = Dialog::CloseOnEscape;
    bool dragEnabled = true;
    QPoint dragPressOffset;

    QPointer<QWidget> owner;
    QPointer<QWidget> themeSource;
    overlay::OverlayCoordinator *coordinator = nullptr;
    overlay::detail::ModalFocusTrap *focusTrap = nullptr;
    // Copies the override again while the dialog shows and its owner's place changes theme.
    std::unique_ptr<velora::detail::ThemeSourceFollower> themeFollower;
    // Where focus was when the dialog opened; it goes back there when the dialog hides.
    QPointer<QWidget> focusRestoreTarget;

    bool animationEnabled = true;
    bool fadePending = false; // an entrance fade waits for showEvent, or a fade runs
    bool closing = false; // done() has started and not finished
    bool open = false;
    bool opening = false; // open() is running; re-entrancy guard
    bool openedEmitted = false;
    bool inShowEvent = false;
    bool shown = false; // between a show event and the next hide event
    bool closeAtOnce = false; // done() skips the fade: the owner is gone
    double progress = 1.0;
    int pendingResult = 0;

    QPropertyAnimation *fade = nullptr;
    QGraphicsOpacityEffect *opacity = nullptr;
    QPropertyAnimation *smokeAnimation = nullptr;

    // Size constraints kept while a fade runs.
    QSize savedSize { -1, -1 };
    QSize savedMinimumSize { 0, 0 };
    QSize savedMaximumSize { QWIDGETSIZE_MAX, QWIDGETSIZE_MAX };

    /// Gives \a dialog back the size and constraints kept for a fade that stops before its end.
    void restoreSavedSize(QWidget &dialog)
    {
        if (savedSize.width() > 0 && savedSize.height() > 0)
            dialog.resize(savedSize);
        dialog.setMinimumSize(savedMinimumSize);
        dialog.setMaximumSize(savedMaximumSize);
        savedSize = QSize(-1, -1);
    }
};

} // namespace velora::dialogs_flyouts
