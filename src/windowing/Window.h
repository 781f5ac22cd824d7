#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/windowing/BackdropState.h>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::windowing {

class TitleBar;
class WindowPrivate;

/*!
    The library's top-level window: one application content widget under a library title bar with
    minimize, maximize and close buttons, over a backdrop that is solid, a painted Mica or Acrylic
    material, or, for Acrylic on an X11 desktop whose compositor offers blur-behind, a real blur.

    The window resolves the requested backdrop against what the platform offers and publishes the
    result on itself ("veloraWindowBackdropState" and its companions) for every widget inside; see
    windowBackdropState() and the other free queries. On Linux it keeps the native frame unless custom
    chrome is switched on (setCustomWindowChromeEnabled(), or the process-wide preference set before
    the window is built); only then are the title bar and caption buttons shown, inside a rounded
    frame with a shadow in a 16-pixel transparent margin ("veloraOverlaySurfaceRect" and
    "veloraClientSideFrameRadius" tell other surfaces where it is) whose edges and corners resize the
    window. A maximized or full-screen window has no margin.

    The content widget is not owned for deletion: a replaced one is given no parent, and one deleted
    by the application or taken by another parent reads as null.
*/
class VELORA_EXPORT Window : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The application's widget, hosted below the title bar; null by default.
    Q_PROPERTY(QWidget *contentWidget READ contentWidget WRITE setContentWidget NOTIFY contentWidgetChanged)
    /// The requested backdrop; Mica by default. backdropState() tells what is really shown.
    /// A value that names no member is ignored with a warning.
    Q_PROPERTY(velora::windowing::BackdropEffect backdropEffect READ backdropEffect WRITE setBackdropEffect
            NOTIFY backdropEffectChanged)

public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    /// The title bar, owned by the window; shown only under custom chrome. Null once the application
    /// has deleted it or given it (or the frame around it) another parent: the window makes no new one.
    TitleBar *titleBar() const;
    /// The widget below the title bar that holds the content widget, owned by the window. Null once
    /// the application has deleted it or given it (or the frame around it) another parent; the content
    /// goes with it.
    QWidget *contentHost() const;
    QWidget *contentWidget() const;
    /// Hosts @p widget below the title bar; the previous content is given no parent, not deleted. The
    /// window itself, its content host and their ancestors are refused with a warning, and so is any
    /// widget once the content host is gone.
    void setContentWidget(QWidget *widget);

    BackdropEffect backdropEffect() const;
    void setBackdropEffect(BackdropEffect effect);
    /// The backdrop really shown, resolved from the request and what the platform offers.
    BackdropState backdropState() const;
    /// What the platform offers this window, as last probed.
    BackdropCapabilities backdropCapabilities() const;
    /// Probes the platform again and resolves the backdrop; only while visible.
    void reapplySystemBackdrop();

    /// Whether the window draws its own frame, title bar and caption buttons instead of the native frame.
    bool customWindowChromeEnabled() const;
    /// Frameless window with the library's title bar and caption buttons; off by default on Linux.
    void setCustomWindowChromeEnabled(bool enabled);
    /// Whether title bar and caption buttons react to the user; true by default.
    bool isChromeInteractive() const;
    /// Turning it off also stops moving by the title bar, the caption buttons, the window menu and
    /// resizing by the frame edges.
    void setChromeInteractive(bool interactive);
    /// The visible frame rectangle in window coordinates.
    QRect chromeFrameRect() const;

    /// Tool tips of the caption buttons, kept as given; the restore text falls back to the maximize
    /// text. Until this is called the buttons show "Minimize", "Maximize" or "Restore" and "Close".
    void setCaptionButtonToolTips(const QString &minimize, const QString &maximize, const QString &close,
        const QString &restore = QString());
    /// Accessible names of the caption buttons. A name left empty, or never set, is the button's
    /// own: "Minimize", "Maximize" or "Restore" (while maximized) and "Close", translated.
    void setCaptionButtonAccessibleNames(const QString &minimize, const QString &maximize,
        const QString &close, const QString &restore = QString());

    /// Shows, raises and activates the window, as far as the platform lets it.
    void requestForegroundActivation();
    /// Resets the caption buttons and re-applies the chrome after the platform restored the window.
    void prepareForNativeRestore();

public Q_SLOTS:
    /// Emits minimizeRequested(), then minimizes the window; a window hosted inside another surface
    /// is hidden instead.
    void minimizeWindow();
    /// Restores a maximized window, emitting restoreRequested() first, or maximizes another, emitting
    /// maximizeRequested() first; the maximize button calls it. A window hosted inside another surface
    /// is maximized by filling its parent and restored to its former geometry (or to three quarters of
    /// the parent, centred).
    void toggleMaximizeRestore();
    /// Emits closeRequested(), then closes the window.
    void closeWindow();
    /// Tells the platform chrome where the title bar and its drag exclusions are, and publishes the
    /// resize border width as "veloraWindowResizeBorderWidth" (8 px under interactive custom chrome
    /// while neither maximized nor full screen, else 0). Runs whenever the title bar's geometry changes.
    void updateChromeOptions();
    /// Reserves the title bar's ends for the native leading inset and the caption buttons, and shows
    /// the title bar only under custom chrome.
    void syncTitleBarSystemInsets();
    /// Sizes the caption buttons (46 px wide each) to the title bar's height, shows them only under
    /// custom chrome and sets the maximize or restore icon.
    void syncCaptionButtons();
    /// Shows the caption buttons' symbols at full opacity while \a active, dimmed otherwise.
    void syncCaptionButtonActivation(bool active);
    /// Starts moving the window from a title-bar press at \a globalPos: through the platform's own move
    /// where it offers one, else by hand. Ignored while the chrome is not interactive or the window is
    /// maximized.
    void handleTitleBarDragStarted(QPoint globalPos);
    /// Moves a window dragged by hand so that the pressed point follows \a globalPos.
    void handleTitleBarDragMoved(QPoint globalPos);
    /// Ends a drag by hand.
    void handleTitleBarDragFinished();
    /// Runs the platform's title-bar double-click action where it has one, else
    /// toggleMaximizeRestore(). Ignored while the chrome is not interactive.
    void handleTitleBarDoubleClicked(QPoint globalPos);
    /// Opens the platform's window menu at \a globalPos while the chrome is interactive.
    void handleTitleBarContextMenuRequested(QPoint globalPos);

Q_SIGNALS:
    void backdropEffectChanged(velora::windowing::BackdropEffect effect);
    /// Emitted when the resolved backdrop changes, with the new \a state.
    void backdropStateChanged(velora::windowing::BackdropState state);
    /// Emitted by minimizeWindow() (the minimize button) before the window is minimized.
    void minimizeRequested();
    /// Emitted by toggleMaximizeRestore() before the window is maximized.
    void maximizeRequested();
    /// Emitted by toggleMaximizeRestore() before a maximized window is restored.
    void restoreRequested();
    /// Emitted by closeWindow() (the close button) before the window is closed.
    void closeRequested();
    /// Emitted by setContentWidget(), and from the event loop when the content was deleted or taken away.
    void contentWidgetChanged(QWidget *widget);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void changeEvent(QEvent *event) override;

private:
    void onThemeUpdated() override;

    friend class WindowPrivate;
    Q_DISABLE_COPY_MOVE(Window)
    std::unique_ptr<WindowPrivate> const d_ptr;
};

} // namespace velora::windowing
