#pragma once

#include "dialogs_flyouts/Dialog.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <functional>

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

/*!
    Watches the place a dialog takes its theme from, that widget and its ancestors: the dialog lives in
    its window, away from that place, so no theme change there reaches it by the widget tree. Calls
    changed() when an override on the chain is set or removed, or a widget of the chain moves.
*/
class DialogPlaceWatch : public QObject
{
public:
    explicit DialogPlaceWatch(QObject *parent)
        : QObject(parent)
    { }
    /// Watches \a place and its ancestors from now on, instead of the chain watched so far.
    void watch(const QObject *place);
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::function<void()> changed;

private:
    QList<QPointer<QObject>> m_chain;
};

class DialogPrivate
{
public:
    int shadowSize = 16;
    bool modal = false;
    bool dim = false;
    Dialog::ClosePolicy closePolicy = Dialog::CloseOnEscape;
    bool dragEnabled = true;
    QPoint dragPressOffset;

    QPointer<QWidget> owner;
    QPointer<QWidget> themeSource;
    overlay::OverlayCoordinator *coordinator = nullptr;
    overlay::detail::ModalFocusTrap *focusTrap = nullptr;
    DialogPlaceWatch *placeWatch = nullptr;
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
