#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/core/WidgetOwnership.h>

#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::collections {

namespace detail {
class DrawerViewPrivate;
}

/*!
    A panel that slides in from one edge of its top-level window, over the window's content, holding
    one content widget. A scrim behind it can dim the window and catch the mouse.

    The drawer is constructed with a parent, its interaction host, but lives as a plain child of the
    host's window; it closes at once when the host is hidden or destroyed. A drawer built without a
    parent adopts the first parent it is given as its host. The application opens and closes it with
    open(), close() or isOpen; the user opens it by dragging from the window edge, drags the panel
    back to close it, and dismisses it with Escape or a press outside it (see closePolicy).

    Content handed in under a WidgetOwnership follows it when it is replaced, taken or when the drawer
    is destroyed; takeContentWidget() always hands the widget back hidden and without a parent.
*/
class VELORA_EXPORT DrawerView : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// True once an opening transition has finished, until a closing one finishes.
    Q_PROPERTY(bool isOpen READ isOpen WRITE setIsOpen NOTIFY isOpenChanged)
    /// The window edge the panel is attached to. Default Left.
    Q_PROPERTY(velora::collections::DrawerView::DrawerEdge edge READ edge WRITE setEdge NOTIFY edgeChanged)
    /// 0 = panel fully outside, 1 = fully in; NaN counts as 0, the rest is clamped to 0..1.
    Q_PROPERTY(double position READ position WRITE setPosition NOTIFY positionChanged)
    /// Requested panel length along the edge's axis in pixels, 1 to 16,384. Default 320.
    Q_PROPERTY(int drawerLength READ drawerLength WRITE setDrawerLength NOTIFY drawerLengthChanged)
    /// Insets of the panel's area from the window's overlay surface, each 0 to 16,384. Default 0.
    Q_PROPERTY(QMargins availableMargins READ availableMargins WRITE setAvailableMargins NOTIFY
            availableMarginsChanged)
    /// The scrim catches the mouse. Default true.
    Q_PROPERTY(bool modal READ isModal WRITE setModal NOTIFY modalChanged)
    /// The scrim dims the window. Default true.
    Q_PROPERTY(bool dim READ isDim WRITE setDim NOTIFY dimChanged)
    /// Automatic closing. Default CloseOnPressOutside | CloseOnEscape. Any combination is stored as
    /// given; only the bits of the two flags act.
    Q_PROPERTY(velora::collections::DrawerView::ClosePolicy closePolicy READ closePolicy WRITE setClosePolicy
            NOTIFY closePolicyChanged)
    /// Pointer dragging from the edge and of the panel. Default true.
    Q_PROPERTY(bool interactive READ isInteractive WRITE setInteractive NOTIFY interactiveChanged)
    /// Depth of the edge band that starts an opening drag, 0 to 16,384. Default 24.
    Q_PROPERTY(int dragMargin READ dragMargin WRITE setDragMargin NOTIFY dragMarginChanged)
    /// Radius of the two corners facing into the window, 0 to 16,384. Default 8.
    Q_PROPERTY(int outerCornerRadius READ outerCornerRadius WRITE setOuterCornerRadius NOTIFY
            outerCornerRadiusChanged)
    /// Open and close are animated (under the motion policy). Default true.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)
    /// The hosted widget, handed in as Borrowed through this property.
    Q_PROPERTY(QWidget *contentWidget READ contentWidget WRITE setContentWidget NOTIFY contentWidgetChanged)
    /// How the content is disposed of when it is replaced or the drawer is destroyed; Borrowed without
    /// content. Set through setContentWidget(). Default Borrowed.
    Q_PROPERTY(velora::WidgetOwnership contentOwnership READ contentOwnership NOTIFY contentOwnershipChanged)

public:
    enum class DrawerEdge {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };
    Q_ENUM(DrawerEdge)

    /// The ways the drawer closes by itself, combined in closePolicy.
    enum CloseFlag : int {
        NoAutoClose = 0, ///< Neither Escape nor an outside press closes the drawer.
        CloseOnPressOutside = 1, ///< A press outside the panel closes an enabled drawer.
        CloseOnEscape = 2, ///< Escape closes the visible drawer; the key is consumed.
    };
    Q_DECLARE_FLAGS(ClosePolicy, CloseFlag)
    Q_FLAG(ClosePolicy)

    explicit DrawerView(QWidget *parent = nullptr);
    ~DrawerView() override;

    bool isOpen() const;
    void setIsOpen(bool open);
    DrawerEdge edge() const;
    void setEdge(DrawerEdge edge);
    double position() const;
    void setPosition(double position);
    int drawerLength() const;
    void setDrawerLength(int length);
    QMargins availableMargins() const;
    void setAvailableMargins(const QMargins &margins);
    bool isModal() const;
    void setModal(bool modal);
    bool isDim() const;
    void setDim(bool dim);
    ClosePolicy closePolicy() const;
    void setClosePolicy(ClosePolicy policy);
    bool isInteractive() const;
    void setInteractive(bool interactive);
    int dragMargin() const;
    void setDragMargin(int margin);
    int outerCornerRadius() const;
    void setOuterCornerRadius(int radius);
    bool isAnimationEnabled() const;
    void setAnimationEnabled(bool enabled);

    QWidget *contentWidget() const;
    velora::WidgetOwnership contentOwnership() const;
    /// Same as setContentWidget(widget, WidgetOwnership::Borrowed).
    void setContentWidget(QWidget *widget);
    /*!
        Hosts \a widget (null removes the content) and disposes of the previous content by its
        ownership. False, with nothing changed, for the drawer itself or an ancestor of it.
    */
    bool setContentWidget(QWidget *widget, velora::WidgetOwnership ownership);
    /// Hands the content back hidden and without a parent, whatever its ownership; null without one.
    QWidget *takeContentWidget();

    /// The panel's last computed rectangle, in the window's coordinates.
    QRect panelGeometry() const;
    /// The rectangle the content covers, in the drawer's coordinates.
    QRect contentGeometry() const;
    /// The scrim's rectangle, in the window's coordinates; null without a window.
    QRect scrimGeometry() const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// Repaints the panel and the scrim.
    void onThemeUpdated() override;

public Q_SLOTS:
    /// Shows the drawer and slides the panel in (at once without animation). Nothing while it is already
    /// opening, or open and fully in.
    void open();
    /// Slides the panel out (at once without animation), then hides the drawer and gives focus back to
    /// the widget that had it before opening when focus was inside. Nothing while it is hidden and
    /// closed, or already closing.
    void close();

Q_SIGNALS:
    void isOpenChanged(bool open);
    void edgeChanged(velora::collections::DrawerView::DrawerEdge edge);
    void positionChanged(double position);
    void drawerLengthChanged(int length);
    void availableMarginsChanged(QMargins margins);
    void modalChanged(bool modal);
    void dimChanged(bool dim);
    void closePolicyChanged(velora::collections::DrawerView::ClosePolicy policy);
    void interactiveChanged(bool interactive);
    void dragMarginChanged(int margin);
    void outerCornerRadiusChanged(int radius);
    void animationEnabledChanged(bool enabled);
    void contentWidgetChanged(QWidget *widget);
    void contentOwnershipChanged(velora::WidgetOwnership ownership);
    /// Emitted when a hidden drawer is about to be shown, by open() or at the start of an edge drag.
    void aboutToShow();
    /// Emitted when close() starts, also when a released drag closes the drawer; not when the host is
    /// hidden or destroyed.
    void aboutToHide();
    /// Emitted when an opening has finished, after isOpenChanged(true); again when a drag leaves an open
    /// drawer open.
    void opened();
    /// Emitted last when a closing has finished and the drawer is hidden, after isOpenChanged(false) when
    /// it was open.
    void closed();

protected:
    /// QWidget::close() runs the drawer's own close(): the panel slides out before the drawer hides.
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    /// A modal drawer keeps Tab and Shift+Tab inside itself.
    bool focusNextPrevChild(bool next) override;

private:
    Q_DISABLE_COPY_MOVE(DrawerView)
    friend class detail::DrawerViewPrivate;
    std::unique_ptr<detail::DrawerViewPrivate> const d_ptr;
};

} // namespace velora::collections

Q_DECLARE_OPERATORS_FOR_FLAGS(velora::collections::DrawerView::ClosePolicy)
