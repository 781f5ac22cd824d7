#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::dialogs_flyouts {

class CoachMarkPrivate;

/*!
    A help card next to a target widget, with a small beak pointing at it. It lives inside its owner's
    top-level window as a plain child widget (a target shown in another window is reached through
    global coordinates), takes no focus, has no scrim and is not closed by presses elsewhere.

    The widget is 32 px larger than the card in each dimension: a 16 px margin on every side holds the
    drawn shadow. open() places the mark beside its target (or centres it in the window without one),
    fades it in and follows the target from then on; the mark closes itself when the target is
    destroyed or scrolled or hidden out of view, and on Escape while it is the innermost transient
    surface of the window the key goes to. It copies the "veloraThemeOverride" of its target (else of
    its owner). The application puts its content into contentHost(), which covers the card.
*/
class VELORA_EXPORT CoachMark : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The fade, 0 to 1 (clamped); 0 until the mark opens.
    Q_PROPERTY(double fadeOpacity READ fadeOpacity WRITE setFadeOpacity NOTIFY fadeOpacityChanged)
    /// The visible card. Default 330 x 168; each side 0 to 16,384 pixels (negative counts as 0).
    Q_PROPERTY(QSize cardSize READ cardSize WRITE setCardSize NOTIFY cardSizeChanged)
    /// The widget pointed at, held weakly. Default none: the mark is centred without a beak.
    Q_PROPERTY(QWidget *target READ target WRITE setTarget NOTIFY targetChanged)
    /// The side of the target the card goes to. Default Auto, which means below; any other value is
    /// stored as given and places the card below as well.
    Q_PROPERTY(Placement placement READ placement WRITE setPlacement NOTIFY placementChanged)
    /// Whether the mark is open (also while it fades in). Default false.
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)

public:
    /// Accepted for compatibility; the mark always lives in its owner's window.
    enum SurfaceMode : int {
        /// Treated as SameWindowSurface.
        TopLevelSurface = 0,
        /// The mark is a child widget of its owner's window.
        SameWindowSurface = 1,
    };
    Q_ENUM(SurfaceMode)

    enum Placement : int {
        /// Below the target.
        Auto = 0,
        /// Above the target, centred on it.
        Top = 1,
        /// Below the target, centred on it.
        Bottom = 2,
        /// Left of the target, centred on it.
        Left = 3,
        /// Right of the target, centred on it.
        Right = 4,
    };
    Q_ENUM(Placement)

    /// A hidden mark of 362 x 200 shown in the window of \a owner. \a surfaceMode is ignored.
    explicit CoachMark(QWidget *owner = nullptr, SurfaceMode surfaceMode = SameWindowSurface);
    ~CoachMark() override;

    double fadeOpacity() const;
    void setFadeOpacity(double opacity);

    QSize cardSize() const;
    void setCardSize(const QSize &size);

    QWidget *target() const;
    /// While open, the mark slides to the new target.
    void setTarget(QWidget *target);

    Placement placement() const;
    /// While open, the mark slides to the new side.
    void setPlacement(Placement placement);

    bool isOpen() const;

    /// The widget the application fills; it always covers the card. None (null) once the application
    /// has given it another parent or deleted it: the mark then shows an empty card.
    QWidget *contentHost() const;
    /// Always SameWindowSurface.
    SurfaceMode surfaceMode() const;

    /// Follows the target and handles Escape while the mark is open.
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    /// Places the mark at its target (or centres it without one), shows it and fades it in; opened()
    /// follows. Nothing happens while it is open.
    void open();
    /// Fades the mark out; closed() follows once it is hidden. Nothing happens while it is closed.
    void close();
    void setOpen(bool open);

Q_SIGNALS:
    void openChanged(bool open);
    /// The fade-in finished.
    void opened();
    /// The fade-out finished and the mark is hidden.
    void closed();
    void fadeOpacityChanged(double opacity);
    void cardSizeChanged(QSize size);
    void targetChanged(QWidget *target);
    void placementChanged(velora::dialogs_flyouts::CoachMark::Placement placement);

protected:
    void paintEvent(QPaintEvent *event) override;
    /// QWidget::close() runs the mark's own close(): it fades out and emits closed().
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onThemeUpdated() override;

    void attachToOwnerTopLevel();
    bool syncThemeOverrideFromSource();
    QWidget *hostWindow() const;
    void reposition(bool animate);
    void queueTargetSync();
    void syncToTarget();
    bool handleEscape(QObject *watched);
    QRect cardRect() const;

    Q_DISABLE_COPY_MOVE(CoachMark)

    std::unique_ptr<CoachMarkPrivate> const d_ptr;
};

} // namespace velora::dialogs_flyouts
