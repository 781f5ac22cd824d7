#pragma once

#include "core/QMLPlus.h"
#include "core/VeloraElement.h"
#include "core/VeloraGlobal.h"
#include "windowing/BackdropState.h"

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
    by the application reads as null.
*/
class VELORA_EXPORT Window : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The application's widget, hosted below the title bar; null by default.
    Q_PROPERTY(QWidget *contentWidget READ contentWidget WRITE setContentWidget)
    /// The requested backdrop; Mica by default. backdropState() tells what is really shown.
    Q_PROPERTY(velora::windowing::BackdropEffect backdropEffect READ backdropEffect WRITE setBackdropEffect
            NOTIFY backdropEffectChanged)

public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    TitleBar *titleBar() const;
    QWidget *contentHost() const;
    QWidget *contentWidget() const;
    /// Hosts @p widget below the title bar; the previous content is given no parent, not deleted. The
    /// window itself, its content host and their ancestors are refused with a warning.
    void setContentWidget(QWidget *widget);

    BackdropEffect backdropEffect() const;
    void setBackdropEffect(BackdropEffect effect);
    BackdropState backdropState() const;
    BackdropCapabilities backdropCapabilities() const;
    /// Probes the platform again and resolves the backdrop; only while visible.
    void reapplySystemBackdrop();

    bool customWindowChromeEnabled() const;
    /// Frameless window with the library's title bar and caption buttons; off by default on Linux.
    void setCustomWindowChromeEnabled(bool enabled);
    /// Whether title bar and caption buttons react to the user; true by default.
    bool isChromeInteractive() const;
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
    void minimizeWindow();
    void toggleMaximizeRestore();
    void closeWindow();
    void updateChromeOptions();
    void syncTitleBarSystemInsets();
    void syncCaptionButtons();
    void syncCaptionButtonActivation(bool active);
    void handleTitleBarDragStarted(QPoint globalPos);
    void handleTitleBarDragMoved(QPoint globalPos);
    void handleTitleBarDragFinished();
    void handleTitleBarDoubleClicked(QPoint globalPos);
    void handleTitleBarContextMenuRequested(QPoint globalPos);

Q_SIGNALS:
    void backdropEffectChanged(velora::windowing::BackdropEffect effect);
    void backdropStateChanged(velora::windowing::BackdropState state);
    void minimizeRequested();
    void maximizeRequested();
    void restoreRequested();
    void closeRequested();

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
    std::unique_ptr<WindowPrivate> const d;
};

} // namespace velora::windowing
