#pragma once

#include <zuzezuza/dialogs_flyouts/Popup.h>

#include <QtCore/QRect>

#include <memory>

namespace velora::dialogs_flyouts {

class FlyoutPrivate;

/*!
    A popup placed next to an anchor widget: above, below, left or right of it (Auto picks below or
    above by the room there is), or centred in the window (Full). The card keeps a 4 px gap to the
    edges of the window's overlay surface unless clampToWindow is off, and the flyout follows the
    anchor while it moves. Without a live anchor shown in a window it opens centred.

    Placement settings apply at the next placement (open, anchor move, window resize); they do not
    move an open flyout by themselves.

    While a flyout that holds the keyboard focus is open, Tab and Shift+Tab go round the tab stops
    inside it; one with no tab stop inside closes on Tab and hands the focus to the control after (or
    before) its anchor. Closing gives the focus back to where it was when the flyout opened.
*/
class VELORA_EXPORT Flyout : public Popup
{
    Q_OBJECT
    /// Side of the anchor the card goes to. Default Bottom.
    /// A value that names no member is ignored with a warning.
    Q_PROPERTY(Placement placement READ placement WRITE setPlacement NOTIFY placementChanged)
    /// Gap in pixels between anchor and card, -16,384 to 16,384. Default 8.
    Q_PROPERTY(int anchorOffset READ anchorOffset WRITE setAnchorOffset NOTIFY anchorOffsetChanged)
    /// Keeps the card inside the window's overlay surface. Default true.
    Q_PROPERTY(bool clampToWindow READ clampToWindow WRITE setClampToWindow NOTIFY clampToWindowChanged)

public:
    enum Placement : int {
        /// Above the anchor, centred on it.
        Top = 0,
        /// Below the anchor, centred on it.
        Bottom = 1,
        /// Left of the anchor, centred on it.
        Left = 2,
        /// Right of the anchor, centred on it.
        Right = 3,
        /// Centred in the window's overlay surface.
        Full = 4,
        /// Below when the card fits there, else above when it fits there, else the roomier side.
        Auto = 5,
    };
    Q_ENUM(Placement)

    explicit Flyout(QWidget *parent = nullptr);
    ~Flyout() override;

    Placement placement() const;
    void setPlacement(Placement placement);

    int anchorOffset() const;
    void setAnchorOffset(int px);

    bool clampToWindow() const;
    void setClampToWindow(bool enabled);

    /// The widget the flyout is placed at, held weakly; null when none is set or it was destroyed.
    QWidget *anchor() const;
    /// Sets the widget the flyout is placed at and follows, held weakly; passing no widget clears it.
    /// An open flyout moves to it at the next placement.
    void setAnchor(QWidget *anchor);
    /// Sets the anchor (null clears it) and opens.
    void showAt(QWidget *anchor);

    /// The anchor's rectangle as presented in its window; null without an anchor shown in a window.
    QRect anchorRectInTopLevel() const;

Q_SIGNALS:
    void placementChanged(velora::dialogs_flyouts::Flyout::Placement placement);
    void anchorOffsetChanged(int px);
    void clampToWindowChanged(bool enabled);

protected:
    QPoint computePosition() const override;
    QWidget *automaticPositionAnchor() const override;
    bool focusNextPrevChild(bool next) override;

    /// Bottom when the card fits below the anchor, else Top when it fits above, else the roomier
    /// side, ties going below.
    Placement resolveAutoPlacement() const;
    /// \a cardPos moved inside the overlay surface of the anchor's window, 4 px from every edge.
    QPoint clampCardPos(const QPoint &cardPos) const;

private:
    Q_DISABLE_COPY_MOVE(Flyout)

    std::unique_ptr<FlyoutPrivate> const d_ptr;
};

} // namespace velora::dialogs_flyouts
