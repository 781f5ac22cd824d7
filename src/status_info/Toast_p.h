#pragma once

#include "status_info/Toast.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

QT_BEGIN_NAMESPACE
class QFrame;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QPropertyAnimation;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;
QT_END_NAMESPACE

namespace velora {
class FontIcon;
}
namespace velora::basicinput {
class Button;
}
namespace velora::layout {
class Card;
}
namespace velora::overlay {
class OverlayCoordinator;
}
namespace velora::textfields {
class Label;
}

namespace velora::status_info {

inline constexpr char kToastStackOrderProperty[] = "_veloraToastStackOrder";
inline constexpr char kManagedToastProperty[] = "_veloraManagedToast";
inline constexpr int kToastShadowMargin = 16;

namespace detail {

/*!
    The caption of \a action's button: the icon text the application set, else the text without
    "...", with access markers removed once. Empty for no action.
*/
QString toastActionCaption(const QAction *action);

} // namespace detail

class ToastPrivate
{
public:
    explicit ToastPrivate(Toast *toast);

    static ToastPrivate *get(Toast *toast) { return toast->d.get(); }
    static const ToastPrivate *get(const Toast *toast) { return toast->d.get(); }

    void buildChildren();
    void applyPalette();
    void updateMessageWrapping();
    void updatePointerInteraction();
    void syncActionButton();
    void onActionClicked();
    void startAnimation(double target);
    void dropFinishConnection();
    void updatePresentationPosition();
    void restartDurationTimer();
    void pauseDurationTimer();
    void resumeDurationTimer();
    void requestDismiss(Toast::DismissReason reason, bool immediate);
    void finalizeDismiss();
    void onHostDestroyed();
    void syncAccessibleName();
    void announceAccessibility();
    QString accessibleAnnouncementText() const;
    void rebuildSurfaceCache(const QSize &deviceSize, qreal dpr);

    QString severityGlyph() const;
    QColor severityForeground() const;
    QColor severityBackground() const;
    bool hasLiveAction() const { return !action.isNull(); }
    bool actionShown() const;
    QWidget *liveHost() const;

    Toast *const q;

    QString title;
    QString message;
    Toast::Severity severity = Toast::Informational;
    Toast::Placement placement = Toast::Top;
    QMargins placementMargins { 16, 16, 16, 16 };
    int duration = 2200;
    bool animationEnabled = true;
    QPointer<QAction> action;
    QMetaObject::Connection actionChangedConnection;
    QMetaObject::Connection actionDestroyedConnection;
    bool closable = false;
    bool pauseOnHover = false;
    QString updateKey;
    bool open = false;
    double progress = 0.0;

    bool deleteWhenDismissed = false;
    bool dismissing = false;
    bool actionInProgress = false;
    bool positioned = false;
    bool timerPaused = false;
    int remainingMs = 0;
    double slideStartProgress = 0.0;
    double slideDistance = 0.0;
    double slideOffset = 0.0;
    bool slideActive = true;
    QPointF basePosition;
    QPoint endPosition { 0, 0 };
    QSize cardSize { -1, -1 };
    QString lastAutoAccessibleName;
    Toast::DismissReason dismissReason = Toast::Programmatic;
    QColor surfaceFill;
    QColor surfaceBorder;
    QPixmap surfaceCache;

    QFrame *card = nullptr;
    QHBoxLayout *cardRow = nullptr;
    layout::Card *badge = nullptr;
    FontIcon *icon = nullptr;
    QVBoxLayout *textColumn = nullptr;
    textfields::Label *titleLabel = nullptr;
    textfields::Label *messageLabel = nullptr;
    QWidget *actionRow = nullptr;
    basicinput::Button *actionButton = nullptr;
    basicinput::Button *closeButton = nullptr;
    QGraphicsOpacityEffect *opacity = nullptr;
    QPropertyAnimation *presentation = nullptr;
    QVariantAnimation *positionAnimation = nullptr;
    QTimer *timer = nullptr;
    QMetaObject::Connection finishConnection;
    overlay::OverlayCoordinator *coordinator = nullptr;
};

} // namespace velora::status_info
