#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

namespace velora::status_info {

class ToastPrivate;

/*!
    A transient notification card that floats over a top-level window: a severity badge, an optional
    title, a message, an optional action button made from a QAction and an optional close button, on a
    rounded surface with a soft shadow painted in the 16 px margin around the card.

    present() attaches the toast to the anchor's window, fades and slides it in and starts its
    duration timer; the toast then fades out when the timer runs out, its action or close button is
    used, or dismiss() is called, and reports why through dismissedWithReason(). Open toasts of one
    window and placement form a stack ordered by age, the oldest at the window edge; a stack re-lays
    itself whenever a member comes, goes or changes size. Stacks of one edge that would overlap (wide
    cards at large text sizes) stand one below the other instead.

    showToast() and showOrUpdateToast() create managed toasts: they delete themselves after their
    dismissal, and a stack keeps at most maximumVisible() of them, evicting the oldest at once.
*/
class VELORA_EXPORT Toast : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Bold first line; empty hides it. With a title the message turns secondary.
    /// Default empty.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    /// The toast's text, wrapped within the card. Default empty.
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    /// Badge glyph and colours, and how urgently the toast is announced. Default Informational.
    /// A value that names no member is ignored with a warning.
    Q_PROPERTY(Severity severity READ severity WRITE setSeverity NOTIFY severityChanged)
    /// Where in its window the toast stacks. Default Top.
    /// A value that names no member is ignored with a warning.
    Q_PROPERTY(Placement placement READ placement WRITE setPlacement NOTIFY placementChanged)
    /// Distance of the card from the overlay surface's edges, each side 0 to 16,384 pixels (negative
    /// parts become 0). Default 16.
    Q_PROPERTY(QMargins placementMargins READ placementMargins WRITE setPlacementMargins NOTIFY
            placementMarginsChanged)
    /// Milliseconds the open toast stays; 0 keeps it until dismissed, negative is stored as 0.
    /// Default 2200.
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    /// Fade, slide and stack moves; off shows and hides at once. Default true.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)
    /// Shown as the action button; not owned. A destroyed action is forgotten.
    /// Default no action.
    Q_PROPERTY(QAction *action READ action WRITE setAction NOTIFY actionChanged)
    /// Whether the close button is shown. Default false.
    Q_PROPERTY(bool closable READ isClosable WRITE setClosable NOTIFY closableChanged)
    /// Whether the timer waits while the pointer rests on the toast. Default false.
    Q_PROPERTY(bool pauseOnHoverEnabled READ isPauseOnHoverEnabled WRITE setPauseOnHoverEnabled NOTIFY
            pauseOnHoverEnabledChanged)
    /// The key by which showOrUpdateToast() finds this toast again.
    /// Default empty.
    Q_PROPERTY(QString updateKey READ updateKey WRITE setUpdateKey NOTIFY updateKeyChanged)
    /// Whether the toast is presented: true from present() until its fade-out has ended. Default false.
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    /// 0 (invisible) to 1 (fully shown); driven by the fade.
    /// Default 0; it has no change signal.
    Q_PROPERTY(double toastProgress READ toastProgress WRITE setToastProgress NOTIFY toastProgressChanged)

public:
    enum Severity : int {
        /// Neutral information; announced politely.
        Informational = 0,
        /// A success; announced politely.
        Success = 1,
        /// A warning; announced politely.
        Warning = 2,
        /// An error; announced assertively.
        Error = 3,
    };
    Q_ENUM(Severity)

    /// The values of placement. Start is the left side of a left-to-right window, the right side of a
    /// right-to-left one.
    enum Placement : int {
        /// Top edge, start side.
        TopStart = 0,
        /// Top edge, centred.
        Top = 1,
        /// Top edge, end side.
        TopEnd = 2,
        /// Bottom edge, start side.
        BottomStart = 3,
        /// Bottom edge, centred.
        Bottom = 4,
        /// Bottom edge, end side.
        BottomEnd = 5,
    };
    Q_ENUM(Placement)

    /// Why a toast was dismissed, as passed to dismissedWithReason().
    enum DismissReason : int {
        /// dismiss() called by the application outside its action.
        Programmatic = 0,
        /// The duration ran out.
        TimedOut = 1,
        /// The action button was clicked, or dismiss() was called while the action ran.
        ActionInvoked = 2,
        /// A newer managed toast pushed it out of a full stack; it closed at once, without a fade.
        Evicted = 3,
        /// The close button was clicked.
        CloseButton = 4,
    };
    Q_ENUM(DismissReason)

    /// A hidden toast owned by \a parent until present() makes it a child of the window it shows on.
    explicit Toast(QWidget *parent = nullptr);
    ~Toast() override;

    QString title() const;
    void setTitle(const QString &title);
    QString message() const;
    void setMessage(const QString &message);
    Severity severity() const;
    void setSeverity(Severity severity);
    Placement placement() const;
    void setPlacement(Placement placement);
    QMargins placementMargins() const;
    void setPlacementMargins(const QMargins &margins);
    int duration() const;
    void setDuration(int durationMs);
    bool isAnimationEnabled() const;
    void setAnimationEnabled(bool enabled);
    QAction *action() const;
    void setAction(QAction *action);
    bool isClosable() const;
    void setClosable(bool closable);
    bool isPauseOnHoverEnabled() const;
    void setPauseOnHoverEnabled(bool enabled);
    QString updateKey() const;
    void setUpdateKey(const QString &key);
    bool isOpen() const;
    double toastProgress() const;
    /// Sets the fade progress, clamped to 0..1 (NaN as 0), and moves the slide with it.
    void setToastProgress(double progress);

    /// Whether \a placement is at the top edge: TopStart, Top or TopEnd.
    static bool isTopPlacement(Placement placement) { return placement < BottomStart; }
    /// Whether \a placement is on the start side: TopStart or BottomStart.
    static bool isStartPlacement(Placement placement) { return placement == TopStart || placement == BottomStart; }
    /// Whether \a placement is on the end side: TopEnd or BottomEnd.
    static bool isEndPlacement(Placement placement) { return placement == TopEnd || placement == BottomEnd; }

    /*!
        Shows the toast on \a anchor's window, taking the theme override found from \a anchor upward,
        and starts its timer. Presenting an open toast on the same window keeps its place and progress
        and restarts the timer. False for a null or window-less anchor, or when a slot closed or
        deleted the toast while it was being presented.
    */
    bool present(QWidget *anchor);
    /// Fades the toast out; reports ActionInvoked when called while its action runs.
    void dismiss();

    /*!
        Creates a managed toast on \a widget's window and presents it at \a widget; the oldest managed
        toasts of that window and placement beyond maximumVisible() are dismissed at once with
        Evicted. Null when \a widget is null or window-less, or the toast did not survive.
    */
    static Toast *showToast(QWidget *widget, const QString &message, Severity severity = Informational,
        int durationMs = 2200, Placement placement = Top, const QMargins &margins = QMargins(16, 16, 16, 16));
    /*!
        Updates the newest open managed toast of that window and placement whose updateKey() is
        \a updateKey in place (message, severity, duration, margins; its timer starts over), or shows
        a new one that carries the key. An empty key always shows a new toast.
    */
    static Toast *showOrUpdateToast(QWidget *widget, const QString &updateKey, const QString &message,
        Severity severity = Informational, int durationMs = 2200, Placement placement = Top,
        const QMargins &margins = QMargins(16, 16, 16, 16));
    /// The most managed toasts one stack keeps after showToast(), 1 to 1,024. Default 3.
    static int maximumVisible();
    /// Values of 0 or less become 1, larger ones 1,024; open toasts are not evicted by a change.
    static void setMaximumVisible(int count);

    /// The open toasts among \a host's direct children with \a placement, oldest first.
    static QList<Toast *> openToastsFor(QWidget *host, Placement placement);
    /// The managed toasts of that stack, oldest first.
    static QList<Toast *> managedOpenToastsFor(QWidget *host, Placement placement);
    /// Moves every toast of that stack to its place, oldest first, and the stacks beside it at the same
    /// edge of \a host with it, which make room for one another.
    static void relayoutHostStack(QWidget *host, Placement placement);

    /// Distance of this toast's card from its stack's edge position: the older cards plus 8 px gaps.
    int stackOffset() const;
    /*!
        The top-left the toast belongs at in its host; its current position without a host. A stack
        whose cards would come within 8 px of a stack before it at the same edge (in the order start,
        centre, end) stands below that stack, or above it at the bottom edge, so that stacks never
        overlap.
    */
    QPoint resolvedEndPosition() const;
    /// Sizes the toast and moves it to its place, smoothly when \a animate and motion allow it.
    void syncGeometry(bool animate);
    /// Re-lays the card and the toast's stack after its content changed.
    void refreshStackGeometry();
    /// The size of the visible card, without the shadow margin; 220 x 52 before the first layout.
    QSize visibleCardSizeHint() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void titleChanged(const QString &title);
    void messageChanged(const QString &message);
    void severityChanged(velora::status_info::Toast::Severity severity);
    void placementChanged(velora::status_info::Toast::Placement placement);
    void placementMarginsChanged(const QMargins &margins);
    void durationChanged(int durationMs);
    void animationEnabledChanged(bool enabled);
    void actionChanged(QAction *action);
    void closableChanged(bool closable);
    void pauseOnHoverEnabledChanged(bool enabled);
    void updateKeyChanged(const QString &key);
    void isOpenChanged(bool open);
    /// Emitted by present() once the toast is shown, before its fade-in ends; right after
    /// isOpenChanged(true) for a toast that was closed.
    void presented();
    /// A managed toast was updated in place by showOrUpdateToast().
    void updated();
    /// Emitted when a dismissal has completed (after the fade-out) and the toast is hidden, after
    /// isOpenChanged(false).
    void dismissed();
    /// Emitted right after dismissed(), with the \a reason. A managed toast then deletes itself
    /// (deferred) unless it was presented again.
    void dismissedWithReason(velora::status_info::Toast::DismissReason reason);
    void toastProgressChanged(double progress);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(Toast)
    std::unique_ptr<ToastPrivate> const d_ptr;
    friend class ToastPrivate;
};

} // namespace velora::status_info
