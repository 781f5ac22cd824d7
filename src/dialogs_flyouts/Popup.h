#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::overlay {
class OverlayCoordinator;
}

namespace velora::dialogs_flyouts {

class PopupPrivate;

/*!
    The transient surface of the library: a rounded card with a drawn shadow that lives inside its
    owner's top-level window as an ordinary child widget, never as a native popup window.

    The widget is larger than the card by a 16 px shadow margin on every side (its contents margins);
    positions computed by the placement hooks are widget positions. open() attaches the popup to the
    window that shows its owner (the constructor's parent), copies the owner's "veloraThemeOverride",
    places, shows and fades it in; closing fades it out with a CloseReason. While open, an
    application-wide event filter closes it on Escape and on a press outside the card, as the close
    policy allows; the most recently opened popup sees events first, so one Escape closes only it.
    Presses that belong to a native popup window (an open QMenu) or to a library popup opened from
    inside this one never count as outside. A popup whose owner or anchor lies inside another surface
    of the library (a flyout, a dialog) stays above that surface, also when the surface is raised again.

    A popup can follow an anchor widget (automaticPositionAnchor(), or the widget given to
    setPosition()): it moves with it, closes when the anchor disappears from view and closes with
    TargetDestroyed when the anchor, or the window the popup lives in, is destroyed.

    Modal and dim popups put a scrim under themselves. The popup publishes its card colour as
    "veloraSurfaceColor" for the widgets inside it.
*/
class VELORA_EXPORT Popup : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Whether the popup is open (also while it fades in). Default false.
    Q_PROPERTY(bool isOpen READ isOpen WRITE setIsOpen NOTIFY isOpenChanged)
    /// What closes the popup by itself. Default CloseOnPressOutside | CloseOnEscape.
    /// A value with bits that name no flag is ignored with a warning.
    /// (The type is qualified: unqualified, the Python signature text may name another class's flags.)
    Q_PROPERTY(velora::dialogs_flyouts::Popup::ClosePolicy closePolicy READ closePolicy WRITE setClosePolicy
            NOTIFY closePolicyChanged)
    /// A modal popup blocks the mouse input of its window with a scrim. Default false.
    Q_PROPERTY(bool modal READ isModal WRITE setModal NOTIFY modalChanged)
    /// A dim popup darkens its window with a scrim. Default false.
    Q_PROPERTY(bool dim READ isDim WRITE setDim NOTIFY dimChanged)
    /// Fades on opening and closing. Default true; the global motion policy applies as well.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)
    /// The fade, 0 (closed) to 1 (open), driving the popup's opacity; a finite value is not clamped (NaN
    /// reads as 0, an infinity as the end it points to).
    /// Default 0.
    Q_PROPERTY(double popupProgress READ popupProgress WRITE setPopupProgress NOTIFY popupProgressChanged)

public:
    /// What may close an open popup without a call from the program; combined into a ClosePolicy.
    enum CloseFlag {
        /// Only the program closes the popup.
        NoAutoClose = 0,
        /// A mouse press outside the card closes it (light dismiss).
        CloseOnPressOutside = 1,
        /// The Escape key closes it.
        CloseOnEscape = 2,
    };
    Q_DECLARE_FLAGS(ClosePolicy, CloseFlag)
    Q_FLAG(ClosePolicy)

    /// Why a popup closes, as passed to closing().
    enum CloseReason : int {
        /// close() or setIsOpen(false) with no other reason pending, or the anchor went out of view.
        Programmatic = 0,
        /// An action button on the surface.
        ActionButton = 1,
        /// A close button on the surface.
        CloseButton = 2,
        /// A press outside the card.
        LightDismiss = 3,
        /// The anchor, or the window the popup lives in, was destroyed.
        TargetDestroyed = 4,
        /// The Escape key.
        Escape = 5,
    };
    Q_ENUM(CloseReason)

    /// A hidden popup of 352 x 192 owned by \a parent, which it opens in the window of.
    explicit Popup(QWidget *parent = nullptr);
    ~Popup() override;

    bool isOpen() const;

    ClosePolicy closePolicy() const;
    void setClosePolicy(ClosePolicy policy);

    bool isModal() const;
    void setModal(bool modal);

    bool isDim() const;
    void setDim(bool dim);

    bool isAnimationEnabled() const;
    /// Turning animation off finishes a running fade at once.
    void setAnimationEnabled(bool enabled);

    /// Whether closing fades out. Default true; turning it off ends a running exit fade at once.
    bool isExitAnimationEnabled() const;
    /// Whether closing fades out (no change signal); turning it off ends a running exit fade at once.
    void setExitAnimationEnabled(bool enabled);

    double popupProgress() const;
    void setPopupProgress(double progress);

    /// Whether open() moves keyboard focus into the popup. Default true.
    void setFocusOnOpenEnabled(bool enabled);

    /// Whether a press outside that closes the popup is swallowed (unless it lands on a pass-through
    /// widget). Default false: the press reaches its target.
    bool lightDismissConsumesPress() const;
    /// Whether a press outside that closes the popup is swallowed instead of reaching its target.
    void setLightDismissConsumesPress(bool consume);
    /// A widget that still receives presses that close the popup while presses are swallowed.
    void addLightDismissPassthrough(QWidget *widget);
    /// Forgets every pass-through widget.
    void clearLightDismissPassthrough();

    /*!
        Places the card's top-left corner at \a localPos of \a relativeTo (as presented in the
        top-level window) from now on, following \a relativeTo while it moves. A null widget is
        ignored; there is no way back to the automatic position.
    */
    void setPosition(QWidget *relativeTo, const QPoint &localPos);

    /// The widget whose theme override the popup copies, before its owner.
    void setThemeSource(QWidget *source);

    /// The light-dismiss filter; subclasses pass the events they do not consume on to it.
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    /// Attaches the popup to its owner's window, places, shows and fades it in, and takes the keyboard
    /// focus unless focus on open is off. Nothing happens while it is open; during a closing fade it
    /// reverses the fade.
    void open();
    /// Closes with the pending close reason, or Programmatic.
    void close();
    void setIsOpen(bool open);
    /// Closes with \a reason. Nothing happens while the popup is closed or already closing.
    void closeWithReason(velora::dialogs_flyouts::Popup::CloseReason reason);

Q_SIGNALS:
    void isOpenChanged(bool open);
    /// Emitted first when open() starts, before the popup is shown; closing it from here aborts the open.
    void opening();
    /// Emitted when the popup is fully open: when the fade-in ends, or at once without animation.
    void opened();
    /// Emitted first when a close starts, with the \a reason; opening it from here aborts the close.
    void closing(velora::dialogs_flyouts::Popup::CloseReason reason);
    /// Emitted when a close has completed and the popup is hidden; not emitted for a close that an
    /// open() during the fade-out cancelled.
    void closed();
    /// Emitted right after opening(), before the popup is shown.
    void aboutToShow();
    /// Emitted right after closing(), before isOpen becomes false.
    void aboutToHide();
    void popupProgressChanged(double progress);
    void closePolicyChanged(velora::dialogs_flyouts::Popup::ClosePolicy policy);
    void modalChanged(bool modal);
    void dimChanged(bool dim);
    void animationEnabledChanged(bool enabled);

protected:
    /// The widget position used without an explicit position: centred in the overlay surface of the
    /// owner's window, or the current position without a window.
    virtual QPoint computePosition() const;
    /// The widget followed without an explicit position; none for a plain popup.
    virtual QWidget *automaticPositionAnchor() const;

    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    /// QWidget::close() runs the popup's own close(): it fades out and reports its reason.
    void closeEvent(QCloseEvent *event) override;
    /// A modal popup keeps Tab and Shift+Tab inside itself.
    bool focusNextPrevChild(bool next) override;

    /// A reason for the next close that the light-dismiss handling does not overwrite.
    void setPendingCloseReason(CloseReason reason);
    /// Drops the pending close reason; the next plain close() uses Programmatic.
    void resetPendingCloseReason();
    /// Drops the widget that closing would give focus back to (recorded by open() with focus on open).
    void forgetFocusRestoreTarget();
    /// Starts closing with \a reason: emits closing() and aboutToHide(), clears isOpen and fades out
    /// (or completes at once). Nothing happens while closed or already closing.
    void beginClose(CloseReason reason);
    /// Ends an opening: emits opened() unless the popup is closing or closed by now.
    void finalizeOpened();
    /// Ends a closing: gives focus back when it is still inside, hides the popup, drops its scrim and
    /// emits closed(). Only clears the closing state when the popup was opened again meanwhile.
    void finalizeClosed();

    /// The window the popup opens in: the one that shows its owner, or else its current parent; none
    /// without either.
    QWidget *originalParentTopLevel() const;
    /// The widget position for the current placement: explicit or computePosition().
    QPoint resolvedPosition() const;
    /// The widget the popup follows: the live widget given to setPosition(), or
    /// automaticPositionAnchor() without an explicit position; none when there is no such widget.
    QWidget *trackedPositionAnchor() const;
    /// Where the theme override is copied from: the tracked anchor, else the theme source, else the
    /// owner, else the parent widget.
    QWidget *themeOverrideSource() const;
    /// Copies the source's theme override onto the popup and its scrim; true when that changed one.
    bool syncThemeOverrideFromSource();
    /// Re-places the popup on the next event-loop pass; repeated requests coalesce.
    void queuePositionSync();
    /// Re-places an open popup at its tracked anchor, copying the theme override again; closes it when
    /// the anchor is no longer shown. Nothing happens without an anchor.
    void syncPositionToAnchor();
    /// Shows the scrim of an open modal or dim popup under it, and drops it otherwise.
    void updateScrimState();
    /// Hides the scrim at once and deletes it later.
    void destroyScrim();
    /// Fades in from the current progress to 1 over the theme's normal duration.
    void startEnterAnimation();
    /// Fades out from the current progress to 0 over the theme's normal duration.
    void startExitAnimation();

    /// The popup's own theme refresh (surface colour, repaint, descendants, scrim). Subclasses whose
    /// onThemeUpdated() overrides the popup's call this from it.
    void applyPopupTheme();
    overlay::OverlayCoordinator *overlayCoordinator() const;

private:
    void onThemeUpdated() override;
    void handleHostGeometryChanged();
    void handleHostDestroyed();
    bool handleOutsidePress(QEvent *event);
    bool pressBelongsToOpenedSurface(const QPoint &globalPos) const;

    Q_DISABLE_COPY_MOVE(Popup)

    friend class PopupPrivate;
    std::unique_ptr<PopupPrivate> const d_ptr;
};

} // namespace velora::dialogs_flyouts

Q_DECLARE_OPERATORS_FOR_FLAGS(velora::dialogs_flyouts::Popup::ClosePolicy)
