#pragma once

#include "core/Painting.h"
#include "core/VeloraThemeManager_p.h"
#include "dialogs_flyouts/Popup.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <memory>
#include <utility>

QT_BEGIN_NAMESPACE
class QGraphicsOpacityEffect;
class QPainter;
class QPropertyAnimation;
QT_END_NAMESPACE

namespace velora::overlay::detail {
class ModalFocusTrap;
}

namespace velora::dialogs_flyouts {

inline constexpr int kPopupShadowMargin = 16;

// Shared with the dialogs, which are transient surfaces without being popups.
namespace detail {

/// The first valid "veloraThemeOverride" on \a start or its ancestors; invalid when none has one.
QVariant firstThemeOverrideFrom(const QObject *start);
/// Sets \a value as \a target's override, or removes it for an invalid value; true when that changed it.
/// The caller then runs \a target's onThemeUpdated(), which refreshes its element descendants.
bool applyThemeOverride(QObject *target, const QVariant &value);
/// Calls onThemeUpdated() on every element below \a parent, parents before their children.
void refreshElementDescendants(QWidget *parent);
/// The drawn shadow of a transient surface around \a card, which lies 16 px inside the widget. The
/// caller paints \a covered opaquely afterwards, so the shadow may leave it untouched.
void paintSurfaceShadow(QPainter &painter, const QRect &card, const Elevation::Shadow &shadow, int radius,
    const QRect &covered = QRect());
/// The card of a popup, 16 px inside the widget, in \a element's tokens. Content that paints itself
/// opaquely over the card's edge paints this card's border over it again.
painting::RoundedSurfacePaint popupCardPaint(const VeloraElement &element);
/*!
    Tab (\a next) or Shift+Tab inside the drop-down \a popup of \a owner, as in Qt's own combo box: the
    focus moves to the tab stop after (or before) the owner, passing over the owner's own parts and the
    popup, and the popup closes. Without such a stop the popup only closes and gives the focus back.
    Always handled: the popup's focusNextPrevChild() returns this.
*/
bool leaveDropDownByTab(Popup *popup, QWidget *owner, bool next);

/*!
    The content host of a card (the coach mark's, the teaching tip's) while it is still \a card's child.
    The application may give it another parent or delete it; the card then neither places it nor hands
    it out again, and paints itself without it.
*/
inline QWidget *ownContentHost(const QWidget *card, const QPointer<QWidget> &host)
{
    return host && host->parentWidget() == card ? host.data() : nullptr;
}

/*!
    Runs \a step of an event filter, which may close a popup and so run slots that delete anything, and
    returns whether \a step handled the event or \a watched, the event's receiver, is gone by then: Qt
    delivers an event on to its receiver unless a filter reports it handled, deleted or not.
*/
template<typename Step>
bool handledOrReceiverDeleted(QObject *watched, Step &&step)
{
    const QPointer<QObject> receiver(watched);
    const bool handled = std::forward<Step>(step)();
    return handled || !receiver;
}

} // namespace detail

class PopupPrivate
{
public:
    static PopupPrivate *get(Popup *popup) { return popup->d_ptr.get(); }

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
    overlay::detail::ModalFocusTrap *focusTrap = nullptr;
    // Copies the override again while the popup shows and its source's subtree changes theme.
    std::unique_ptr<velora::detail::ThemeSourceFollower> themeFollower;
};

} // namespace velora::dialogs_flyouts
