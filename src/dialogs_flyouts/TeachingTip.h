#pragma once

#include <zuzezuza/dialogs_flyouts/Popup.h>

#include <QtCore/QSize>

#include <memory>

namespace velora::dialogs_flyouts {

class TeachingTipPrivate;

/*!
    A popup that points at a target widget: a card placed on one of twelve sides or corners of the
    target (or on the side that has room, for Auto), with a triangular tail reaching from the card
    toward the target.

    The card holds contentHost(), a plain widget the application fills; the tip has no title or
    buttons of its own, so the application's buttons end it with closeWithReason(). The tip reports
    why it closed through its own closing(CloseReason), emitted after the popup's closing(), as the
    popup announces aboutToHide(). It follows the target while it moves, closes with Programmatic
    when the target is hidden and with TargetDestroyed when it is destroyed; the tip stays usable and
    can be shown at another target.

    Laid out right to left, the tip mirrors its placements: Left and Right name the leading and
    trailing sides, so LeftTop puts the card on the target's right with the right edges aligned. A
    placement whose card, kept inside the window, would cover the target gives way to the opposite side
    with the same alignment, or, when that covers it too, to the nearest placement that leaves the
    target free.

    Without a target the tip is centred in its owner's window like a plain popup and has no tail.
    Light dismiss (Escape, presses outside) is off by default.
*/
class VELORA_EXPORT TeachingTip : public Popup
{
    Q_OBJECT
    /// The widget the tip points at, held weakly. Default null.
    Q_PROPERTY(QWidget *target READ target WRITE setTarget NOTIFY targetChanged)
    /// Side or corner of the target the card goes to (Left and Right mirrored right to left). Default
    /// Auto: below, above, trailing or leading side, the first with room. Values are not range-checked.
    Q_PROPERTY(PreferredPlacement preferredPlacement READ preferredPlacement WRITE setPreferredPlacement
            NOTIFY preferredPlacementChanged)
    /// Gap in pixels between the target and the tail's tip (the card without a tail), 0 to 16,384.
    /// Default 4.
    Q_PROPERTY(
        int placementMargin READ placementMargin WRITE setPlacementMargin NOTIFY placementMarginChanged)
    /// Whether Escape and presses outside the tip close it, with LightDismiss. Default false.
    Q_PROPERTY(bool lightDismissEnabled READ isLightDismissEnabled WRITE setLightDismissEnabled NOTIFY
            lightDismissEnabledChanged)
    /// Whether the tail is drawn; it takes 12 px beside the card on the target's side. Default true.
    Q_PROPERTY(bool tailVisible READ isTailVisible WRITE setTailVisible NOTIFY tailVisibleChanged)

public:
    /// The side of the target, then the alignment along it: Left/Top aligns the start edges,
    /// Right/Bottom the end edges, none centres.
    enum PreferredPlacement : int {
        /// Below, above, right or left of the target, the first where the card has room; else below.
        Auto = 0,
        /// Above, centred.
        Top = 1,
        /// Above, left edges aligned.
        TopLeft = 2,
        /// Above, right edges aligned.
        TopRight = 3,
        /// Below, centred.
        Bottom = 4,
        /// Below, left edges aligned.
        BottomLeft = 5,
        /// Below, right edges aligned.
        BottomRight = 6,
        /// Left of the target, centred.
        Left = 7,
        /// Left of the target, top edges aligned.
        LeftTop = 8,
        /// Left of the target, bottom edges aligned.
        LeftBottom = 9,
        /// Right of the target, centred.
        Right = 10,
        /// Right of the target, top edges aligned.
        RightTop = 11,
        /// Right of the target, bottom edges aligned.
        RightBottom = 12,
    };
    Q_ENUM(PreferredPlacement)

    /// The popup's reasons by the same numbers, without Escape (which closes a tip as LightDismiss).
    enum CloseReason : int {
        /// close() or setIsOpen(false), or the target was hidden.
        Programmatic = 0,
        /// Passed by the application for an action button in the content.
        ActionButton = 1,
        /// Passed by the application for a close button in the content.
        CloseButton = 2,
        /// Escape or a press outside the tip, with light dismiss on.
        LightDismiss = 3,
        /// The target was destroyed.
        TargetDestroyed = 4,
    };
    Q_ENUM(CloseReason)

    /// A hidden tip of 392 x 232 (a 360 x 200 card) owned by \a parent, without a target.
    explicit TeachingTip(QWidget *parent = nullptr);
    ~TeachingTip() override;

    QWidget *target() const;
    /// A null target is allowed: the tip is then centred and has no tail.
    void setTarget(QWidget *target);

    PreferredPlacement preferredPlacement() const;
    void setPreferredPlacement(PreferredPlacement placement);

    int placementMargin() const;
    /// Bounded to 0..16,384 pixels.
    void setPlacementMargin(int margin);

    bool isLightDismissEnabled() const;
    void setLightDismissEnabled(bool enabled);

    bool isTailVisible() const;
    void setTailVisible(bool visible);

    /// The size of the card, without shadow margin and tail. Default 360 x 200.
    QSize cardSize() const;
    /// Each side bounded to -16,384..16,384 pixels.
    void setCardSize(const QSize &size);

    /// The widget inside the card that the application fills; it always covers the card. None (null)
    /// once the application has given it another parent or deleted it: the tip then shows an empty card.
    QWidget *contentHost() const;

    /// Points the tip at \a target and opens it.
    void showAt(QWidget *target);

    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    /// Closes the tip; its closing() reports \a reason.
    void closeWithReason(velora::dialogs_flyouts::TeachingTip::CloseReason reason);

Q_SIGNALS:
    /// Emitted once when a close starts, as the popup announces aboutToHide(), with the tip's \a reason:
    /// the one given to closeWithReason(), LightDismiss for a light dismiss, else Programmatic.
    void closing(velora::dialogs_flyouts::TeachingTip::CloseReason reason);
    void targetChanged(QWidget *target);
    void preferredPlacementChanged(velora::dialogs_flyouts::TeachingTip::PreferredPlacement placement);
    void placementMarginChanged(int margin);
    void lightDismissEnabledChanged(bool enabled);
    void tailVisibleChanged(bool visible);

protected:
    /// The card beside the target on the resolved side, kept 4 px inside the target window's
    /// overlay surface; centred like a plain popup without a target shown in a window.
    QPoint computePosition() const override;
    /// The target while it lives, so that the tip follows it.
    QWidget *automaticPositionAnchor() const override;

    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(TeachingTip)

    friend class TeachingTipPrivate;
    std::unique_ptr<TeachingTipPrivate> const d_ptr;
};

} // namespace velora::dialogs_flyouts
