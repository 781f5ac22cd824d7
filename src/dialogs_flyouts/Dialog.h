#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QDialog>

#include <memory>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace velora::dialogs_flyouts {

class ContentDialog;
class DialogPrivate;

/*!
    The library's dialog: a QDialog that never becomes a window of its own. It lives as a frameless,
    translucent child of the window that shows its owner (the constructor's parent), centres itself in
    that window's overlay surface, paints a drawn shadow around a rounded card and fades in and out.
    A modal dialog blocks the mouse input of its window with a scrim, a dim one darkens the window.
    It takes its theme from where its owner stands, and when its owner is destroyed an open dialog
    closes at once, rejected, as a window dialog goes with its parent.

    The widget is larger than the card by the shadow margin on every side (its contents margins), so
    a layout set on the dialog lands inside the card. The QDialog result machinery keeps working:
    done() fades out first and then finishes with the result, so exec() returns after the fade.
*/
class VELORA_EXPORT Dialog : public QDialog, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Whether the dialog is open (also while it fades in). Default false.
    Q_PROPERTY(bool isOpen READ isOpen WRITE setIsOpen NOTIFY isOpenChanged)
    /// The fade, 0 (transparent) to 1 (opaque); drives the dialog's opacity. Stored as given while
    /// finite (NaN as 0, an infinity as the end it points to).
    /// Default 1; it has no change signal.
    Q_PROPERTY(double animationProgress READ animationProgress WRITE setAnimationProgress NOTIFY
            animationProgressChanged)
    /// The user may move the dialog with the left mouse button. Default true.
    Q_PROPERTY(bool dragEnabled READ isDragEnabled WRITE setDragEnabled NOTIFY dragEnabledChanged)
    /// Fades on opening and closing. Default true; the global motion policy applies as well.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)
    /// Modal and dim at once. Default false.
    Q_PROPERTY(bool smokeEnabled READ isSmokeEnabled WRITE setSmokeEnabled NOTIFY smokeEnabledChanged)
    /// A modal dialog blocks the mouse input of its window with a scrim. Default false.
    Q_PROPERTY(bool modal READ isModal WRITE setModal NOTIFY modalChanged)
    /// A dim dialog darkens its window with the theme's smoke colour. Default false.
    Q_PROPERTY(bool dim READ isDim WRITE setDim NOTIFY dimChanged)
    /// What closes the dialog by itself. Default CloseOnEscape.
    /// A value with bits that name no flag is ignored with a warning.
    /// (The type is qualified: unqualified, the Python signature text may name another class's flags.)
    Q_PROPERTY(velora::dialogs_flyouts::Dialog::ClosePolicy closePolicy READ closePolicy WRITE setClosePolicy
            NOTIFY closePolicyChanged)

public:
    /// What closes the dialog by itself, with result 0; combined into a ClosePolicy.
    enum CloseFlag {
        /// Only the program and the dialog's own controls close it; Escape is still swallowed.
        NoAutoClose = 0,
        CloseOnPressOutside = 1, ///< a press on the scrim, so only for a modal dialog
        /// The Escape key closes it.
        CloseOnEscape = 2,
    };
    Q_DECLARE_FLAGS(ClosePolicy, CloseFlag)
    Q_FLAG(ClosePolicy)

    /// A hidden dialog that lives in the window showing \a parent, its owner.
    explicit Dialog(QWidget *parent = nullptr);
    ~Dialog() override;

    bool isOpen() const;
    double animationProgress() const;
    bool isDragEnabled() const;
    bool isAnimationEnabled() const;
    bool isSmokeEnabled() const;
    /// Also set through QDialog::setModal(), which holds the one flag both calls set; the modality
    /// QDialog::exec() gives the dialog while it runs is not reported.
    bool isModal() const;
    bool isDim() const;
    ClosePolicy closePolicy() const;
    /// The transparent margin around the card that holds the shadow: 16 px.
    int shadowSize() const;

    void setIsOpen(bool open);
    void setDragEnabled(bool enabled);
    void setClosePolicy(ClosePolicy policy);
    /// Turning animation off finishes a running fade at once.
    void setAnimationEnabled(bool enabled);
    void setModal(bool modal);
    void setDim(bool dim);
    /// Sets dim, then modal.
    void setSmokeEnabled(bool enabled);
    /// Not clamped; the opacity it drives is.
    void setAnimationProgress(double progress);

    /// The widget whose theme override the dialog copies; null (the default) means the owner, the
    /// widget the dialog was made for (the window, once the owner is gone).
    void setThemeSource(QWidget *source);

public Q_SLOTS:
    /// Attaches, sizes, shows and fades the dialog in; opened() follows when the fade ends.
    void open() override;
    /// Opens the dialog and waits until it is finished; returns the result given to done().
    int exec() override;
    /// Fades the dialog out, then finishes it with \a result (QDialog::done).
    void done(int result) override;

Q_SIGNALS:
    void isOpenChanged(bool open);
    /// Emitted first when open() starts, before the dialog is shown; calling done() from here cancels
    /// the opening.
    void opening();
    /// Emitted when the dialog is fully open: when the fade-in ends, or once shown without animation.
    void opened();
    /// Emitted first when done() starts closing an open or showing dialog; opening it again from here
    /// cancels the close.
    void closing();
    /// Emitted when the close has completed: after the fade-out and after QDialog's finished(),
    /// accepted() or rejected().
    void closed();
    /// Emitted right after opening(), before isOpen becomes true.
    void aboutToShow();
    /// Emitted right after closing(), before isOpen becomes false.
    void aboutToHide();
    void dragEnabledChanged(bool enabled);
    void animationEnabledChanged(bool enabled);
    void smokeEnabledChanged(bool enabled);
    void modalChanged(bool modal);
    void dimChanged(bool dim);
    void closePolicyChanged(velora::dialogs_flyouts::Dialog::ClosePolicy policy);
    void animationProgressChanged(double progress);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    /// A modal dialog keeps Tab and Shift+Tab inside itself.
    bool focusNextPrevChild(bool next) override;

    /// The window that hosts the dialog: the one showing the owner, else the parent, else the last host.
    QWidget *ownerWidget() const;
    /// Makes the dialog a child of ownerWidget(), when there is one.
    void attachToOwner();
    /// Centres the dialog in the owner's overlay surface unless the user put it somewhere inside.
    void positionInOwner();
    /// Grows a dialog still at its tiny initial height to its size hint.
    void prepareSurfaceSize();
    /// Copies the theme source's override onto the dialog; true when that changed it.
    bool syncThemeOverrideFromSource();
    /// Emits opened() once per opening, when the dialog is open and not closing.
    void emitOpenedIfNeeded();
    /// Sets the opacity of the whole dialog, bounded to 0 .. 1, without changing animationProgress.
    void setSurfaceOpacity(double opacity);
    /// Shows the scrim of a modal or dim dialog in the owner's window (when that window is shown) and
    /// fades it in.
    void showSmokeOverlay();
    /// Removes the scrim at once, without a fade.
    void hideSmokeOverlay();
    /// Shows the scrim while the dialog is open or visible and modal or dim, and removes it otherwise.
    void updateScrimState();
    /// The layered drawn shadow around the card \a rect.
    void drawShadow(QPainter &painter, const QRect &rect);

private:
    // The content dialog's theme refresh extends this one, which stays out of reach of other subclasses.
    friend class ContentDialog;
    void onThemeUpdated() override;
    void handleHostGeometryChanged();
    void handleFadeFinished();
    void handleOwnerDestroyed(QObject *owner);
    void watchOwner(QWidget *owner);
    void adoptParentAsOwner();
    QObject *themeOverrideStart() const;
    void startEntranceFade(double from);
    void beginShownState();

    Q_DISABLE_COPY_MOVE(Dialog)

    std::unique_ptr<DialogPrivate> const d_ptr;
};

} // namespace velora::dialogs_flyouts

Q_DECLARE_OPERATORS_FOR_FLAGS(velora::dialogs_flyouts::Dialog::ClosePolicy)
