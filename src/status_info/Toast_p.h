#pragma once

#include "core/HostedWidgets_p.h"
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

    static ToastPrivate *get(Toast *toast) { return toast->d_ptr.get(); }
    static const ToastPrivate *get(const Toast *toast) { return toast->d_ptr.get(); }

    void buildChildren();
    /*!
        One of the toast's own widgets (the card, the badge and its icon, a label, the action row and
        its button, the close button) left without the toast letting it go: the application gave it
        another parent or deleted it. The toast forgets it, and what it holds, at once and goes on
        without it.
    */
    void innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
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
    /// Sizes and places every open toast of \a host at \a placement's edge, all stacks of it.
    static void syncEdge(QWidget *host, Toast::Placement placement, bool animate);
    /// The oldest toast of the first stack at \a placement's edge of \a host; null when none is open.
    static Toast *firstOfEdge(QWidget *host, Toast::Placement placement);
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

    QPointer<QFrame> card;
    // The card's layouts, which go with the card.
    QPointer<QHBoxLayout> cardRow;
    QPointer<QVBoxLayout> textColumn;
    QPointer<layout::Card> badge;
    QPointer<FontIcon> icon;
    QPointer<textfields::Label> titleLabel;
    QPointer<textfields::Label> messageLabel;
    QPointer<QWidget> actionRow;
    QPointer<basicinput::Button> actionButton;
    QPointer<basicinput::Button> closeButton;
    // The widgets above while they are the toast's: each pointer is null once the application has
    // given its widget (or one holding it) another parent or deleted it.
    velora::detail::HostedWidgets innerWidgets;
    QGraphicsOpacityEffect *opacity = nullptr;
    QPropertyAnimation *presentation = nullptr;
    QVariantAnimation *positionAnimation = nullptr;
    QTimer *timer = nullptr;
    QMetaObject::Connection finishConnection;
    overlay::OverlayCoordinator *coordinator = nullptr;
};

} // namespace velora::status_info
