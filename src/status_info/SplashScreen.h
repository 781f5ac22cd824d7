#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::status_info {

class SplashScreenPrivate;

/*!
    A start-up overlay for a widget that is still loading. Create it as a child of the widget it hides
    (usually a window's content): it keeps itself the size of its parent and above the parent's other
    children, and while it is shown it swallows pointer, wheel, touch, key and shortcut input meant for
    anything inside the parent and holds the keyboard focus, which goes back to where it was on hide.
    The focus is held only to keep keys away: nothing on the splash can be operated and it shows no
    focus indicator, so Tab and Shift+Tab pass over the area it covers to the controls around it.
    Widgets of other windows (dialogs, menus, tool windows opened from the covered content) keep their
    input.

    Branded shows the logo with title, subtitle, status line, percentage and a thin progress bar over an
    accent-tinted background that fades the brand in; Simple shows the logo, a small progress ring, the
    status line and the percentage. dismiss() fades the splash out and, in the branded presentation
    under full motion, flies the logo into transitionTarget().

    Showing a splash hides every other shown splash of the same window whose parent is the same widget
    as its own or an ancestor or descendant of it; each of those reports replaced().
*/
class VELORA_EXPORT SplashScreen : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Branded (default) or Simple.
    Q_PROPERTY(Presentation presentation READ presentation WRITE setPresentation NOTIFY presentationChanged)
    /// The application logo; a null icon shows none.
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon NOTIFY iconChanged)
    /// Upper bound of the logo; each side 1 to 16,384 pixels. Default 96 x 96.
    Q_PROPERTY(QSize iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)
    /// The status line.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /// Title of the branded presentation.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    /// Subtitle of the branded presentation.
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY subtitleChanged)
    /// Where the logo flies on dismiss; reads null once that widget is gone.
    Q_PROPERTY(QWidget *transitionTarget READ transitionTarget WRITE setTransitionTarget NOTIFY
            transitionTargetChanged)
    /// Percent done, 0 to 100; set through setProgress().
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)
    /// Whether progress is unknown. Default true.
    Q_PROPERTY(bool indeterminate READ isIndeterminate WRITE setIndeterminate NOTIFY indeterminateChanged)

public:
    enum Presentation : int {
        Branded = 0,
        Simple = 1,
    };
    Q_ENUM(Presentation)

    explicit SplashScreen(QWidget *parent = nullptr);
    ~SplashScreen() override;

    Presentation presentation() const;
    void setPresentation(Presentation presentation);
    QIcon icon() const;
    void setIcon(const QIcon &icon);
    QSize iconSize() const;
    void setIconSize(const QSize &size);
    QString text() const;
    void setText(const QString &text);
    QString title() const;
    void setTitle(const QString &title);
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    QWidget *transitionTarget() const;
    /// The splash itself or a widget inside it is ignored.
    void setTransitionTarget(QWidget *target);
    bool isIndeterminate() const;
    void setIndeterminate(bool indeterminate);
    int progress() const;

    /// Percent done = done x 100 / total, clamped to 0..100; a total of 0 or less makes the progress
    /// indeterminate and keeps the last percent.
    void setProgress(int done, int total);

    /// Whether @p widget is the parent or lies inside it, within the parent's window.
    bool covers(const QWidget *widget) const;
    /// Whether the transition target is alive, outside the splash, in the same window, visible and
    /// has a non-empty contents rectangle.
    bool hasTransitionTarget() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

public Q_SLOTS:
    /// Fades the splash out, then hides it and emits dismissed(). Ignored while hidden or dismissing.
    void dismiss();

Q_SIGNALS:
    void presentationChanged(velora::status_info::SplashScreen::Presentation presentation);
    void iconChanged(const QIcon &icon);
    void iconSizeChanged(const QSize &size);
    void textChanged(const QString &text);
    void titleChanged(const QString &title);
    void subtitleChanged(const QString &subtitle);
    void transitionTargetChanged(QWidget *target);
    void progressChanged(int progress);
    void indeterminateChanged(bool indeterminate);
    /// The dismiss fade finished and the splash hid itself.
    void dismissed();
    /// A newer splash over the same area was shown and hid this one.
    void replaced();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class BrandLabel;
    class LogoTransition;

    Q_DISABLE_COPY_MOVE(SplashScreen)
    friend class SplashScreenPrivate;
    std::unique_ptr<SplashScreenPrivate> const d_ptr;
};

} // namespace velora::status_info
