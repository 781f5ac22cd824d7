#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::status_info {

class ToolTipPrivate;

/*!
    The library's themed tool tip: a frameless, translucent tool-tip window holding one line of text on
    a rounded card with a soft shadow. It fades in and out and places itself beside its target.

    attach() gives any widget a tip that replaces Qt's native tool tip for it: the tip is shown on the
    target's tool-tip requests and hidden when the target is pressed, left, hidden or deactivated. A
    tip can also be shown and moved by hand, as the slider does with its value tip.

    The text is 12 pixels high at font scale 1 and grows with the font scale above it, as every text
    of the library does, until the application sets a font of its own with setFont().

    The window extends shadowMargin() pixels beyond the visible card on every side for the shadow.
*/
class VELORA_EXPORT ToolTip : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Space between the card edge and the text, each side -16,384 to 16,384 pixels. Default 8, 5, 8, 7
    /// (left, top, right, bottom).
    Q_PROPERTY(QMargins margins READ margins WRITE setMargins NOTIFY marginsChanged)
    /// Whether showing and hiding fade. Default true; the motion policy still applies.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)

public:
    /// The side of the target the card opens on; it flips to the opposite side when only that fits.
    enum Placement : int {
        /// Above the target.
        Above = 0,
        /// Below the target.
        Below = 1,
        /// Left of the target.
        Left = 2,
        /// Right of the target.
        Right = 3,
    };
    Q_ENUM(Placement)

    explicit ToolTip(QWidget *parent = nullptr);
    ~ToolTip() override;

    /*!
        The tip attached to \a target, created as its child on first use and destroyed with it. Sets
        the text and placement each time; null for a null target.
    */
    static ToolTip *attach(QWidget *target, const QString &text, Placement placement = Above);

    /// The one line of text the tip shows. Default empty.
    QString text() const;
    /// Also becomes the target's tool-tip text, so that the target asks for a tip at all.
    void setText(const QString &text);

    QMargins margins() const;
    void setMargins(const QMargins &margins);

    /// The font of the window and its text; kept over theme and font scale changes. A font set through
    /// QWidget::setFont() reaches the text too.
    void setFont(const QFont &font);

    /// The tip follows \a source's theme override instead of its target's (a weak reference).
    void setThemeSource(QWidget *source);

    /// The widget the tip describes and opens beside (a weak reference); used by attach().
    void setTarget(QWidget *target, Placement placement);

    bool isAnimationEnabled() const;
    void setAnimationEnabled(bool enabled);

    /// Transparent margin around the card that holds the shadow: 12 px.
    int shadowMargin() const;

    /// Fades in or out; the window is hidden when a fade-out ends.
    void setVisible(bool visible) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void marginsChanged();
    void animationEnabledChanged(bool enabled);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(ToolTip)
    friend class ToolTipPrivate;
    std::unique_ptr<ToolTipPrivate> const d_ptr;
};

} // namespace velora::status_info
