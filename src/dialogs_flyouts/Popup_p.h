#pragma once

#include "dialogs_flyouts/Popup.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

QT_BEGIN_NAMESPACE
class QGraphicsOpacityEffect;
class QPropertyAnimation;
QT_END_NAMESPACE

namespace velora::dialogs_flyouts {

inline constexpr int kPopupShadowMargin = 16;

class PopupPrivate
{
public:
    bool open = false;
    bool closing = false; // an exit is under way
    bool openingInProgress = false; // set for the duration of open(); re-entrancy guard

    QPointer<QWidget> owner;
    QPointer<QWidget> themeSource;
    QPointer<QWidget> focusRestoreTarget;

    Popup::ClosePolicy closePolicy = Popup::CloseOnPressOutside | Popup::CloseOnEscape;
    bool lightDismissConsumesPress = false;
    QList<QPointer<QWidget>> passthrough;

    bool modal = false;
    bool dim = false;
    bool animationEnabled = true;
    bool exitAnimationEnabled = true;
    bool explicitPosition = false;

    QPoint explicitCardPos; // top-level coordinates
    QPointer<QWidget> relativeTo;
    QPoint localPos;

    bool positionSyncQueued = false;

    Popup::CloseReason pendingReason = Popup::Programmatic;
    bool hasPendingReason = false;

    double progress = 0.0;

    QPropertyAnimation *animation = nullptr;
    QGraphicsOpacityEffect *opacity = nullptr;
    overlay::OverlayCoordinator *coordinator = nullptr;
};

} // namespace velora::dialogs_flyouts
