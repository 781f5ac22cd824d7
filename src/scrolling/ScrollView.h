#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/core/WidgetOwnership.h>

#include <QtWidgets/QScrollArea>

#include <memory>

namespace velora::scrolling {

class ScrollViewPrivate;

/*!
    The library's scrolling host: a QScrollArea over one content widget with overlay scroll bars,
    per-axis scroll modes and bar visibility, animated programmatic and mouse-wheel scrolling, scroll
    chaining, explicit content ownership and optional zoom.

    Mouse-wheel notches are animated over the theme's fast motion; a notch during an animation extends
    its target. Touchpad and phased input scroll directly. At an end, a view with a range swallows wheel
    input unless scroll chaining is on, in which case the input goes on to the parent.

    Content is released by its WidgetOwnership when it is replaced, taken or the view ends: Owned
    content is deleted, Reparented content goes back to the parent it had, Borrowed content is hidden and
    left without a parent. Content put in through QScrollArea::setWidget() counts as Owned. A widget that
    is the view itself or one of its ancestors is refused with a warning.

    Zoom scales the content about an anchor that stays in place: programmatically in either zoom mode,
    by Ctrl + wheel, pinch and native zoom gestures only while `zoomMode` is Enabled. Content that
    implements ScrollViewZoomAware is told the factor and sized from its unscaled size; other content is
    given a fixed size of its base size times the factor (not with `widgetResizable`).
*/
class VELORA_EXPORT ScrollView : public QScrollArea, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Whether the horizontal axis scrolls. Default Auto (same effect as Enabled).
    Q_PROPERTY(ScrollMode horizontalScrollMode READ horizontalScrollMode WRITE setHorizontalScrollMode NOTIFY
            horizontalScrollModeChanged)
    /// Whether the vertical axis scrolls. Default Auto.
    Q_PROPERTY(ScrollMode verticalScrollMode READ verticalScrollMode WRITE setVerticalScrollMode NOTIFY
            verticalScrollModeChanged)
    /// Horizontal bar: Disabled also stops the axis. Default Auto.
    Q_PROPERTY(ScrollBarVisibility horizontalScrollBarVisibility READ horizontalScrollBarVisibility WRITE
            setHorizontalScrollBarVisibility NOTIFY horizontalScrollBarVisibilityChanged)
    /// Vertical bar: Visible draws the overlay bar over the content's right edge. Default Auto.
    Q_PROPERTY(ScrollBarVisibility verticalScrollBarVisibility READ verticalScrollBarVisibility WRITE
            setVerticalScrollBarVisibility NOTIFY verticalScrollBarVisibilityChanged)
    /// Whether user zoom input acts. Default Disabled; programmatic zoom works in either mode.
    Q_PROPERTY(ZoomMode zoomMode READ zoomMode WRITE setZoomMode NOTIFY zoomModeChanged)
    /// Current zoom factor, within the limits. Default 1.0.
    Q_PROPERTY(double zoomFactor READ zoomFactor WRITE setZoomFactor NOTIFY zoomFactorChanged)
    /// Lower zoom limit, at least 0.01. Default 0.1.
    Q_PROPERTY(double minZoomFactor READ minZoomFactor WRITE setMinZoomFactor NOTIFY minZoomFactorChanged)
    /// Upper zoom limit, at least 0.01. Default 10.0.
    Q_PROPERTY(double maxZoomFactor READ maxZoomFactor WRITE setMaxZoomFactor NOTIFY maxZoomFactorChanged)
    /// Whether wheel input at an end goes on to the parent. Default false.
    Q_PROPERTY(bool scrollChainingEnabled READ isScrollChainingEnabled WRITE setScrollChainingEnabled NOTIFY
            scrollChainingEnabledChanged)
    /// The scrolled widget, set with ownership Owned through this property.
    Q_PROPERTY(QWidget *contentWidget READ contentWidget WRITE setContentWidget NOTIFY contentWidgetChanged)
    /// QScrollArea's property, set through this view's setter so that either order of content and
    /// resizability gives the same result.
    Q_PROPERTY(
        bool widgetResizable READ widgetResizable WRITE setWidgetResizable NOTIFY widgetResizableChanged)
    /// How the content is released. Owned when there is none.
    Q_PROPERTY(velora::WidgetOwnership contentOwnership READ contentOwnership NOTIFY contentOwnershipChanged)

public:
    enum class ScrollMode {
        Disabled = 0,
        Enabled = 1,
        Auto = 2,
    };
    Q_ENUM(ScrollMode)

    enum class ScrollBarVisibility {
        Disabled = 0,
        Auto = 1,
        Visible = 2,
        Hidden = 3,
    };
    Q_ENUM(ScrollBarVisibility)

    enum class ZoomMode {
        Disabled = 0,
        Enabled = 1,
    };
    Q_ENUM(ZoomMode)

    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    ScrollMode horizontalScrollMode() const;
    void setHorizontalScrollMode(ScrollMode mode);
    ScrollMode verticalScrollMode() const;
    void setVerticalScrollMode(ScrollMode mode);
    ScrollBarVisibility horizontalScrollBarVisibility() const;
    void setHorizontalScrollBarVisibility(ScrollBarVisibility visibility);
    ScrollBarVisibility verticalScrollBarVisibility() const;
    void setVerticalScrollBarVisibility(ScrollBarVisibility visibility);

    bool isScrollChainingEnabled() const;
    void setScrollChainingEnabled(bool enabled);

    /// How far the content is scrolled to the left, in pixels: the horizontal bar's value.
    int horizontalOffset() const;
    /// How far the content is scrolled up, in pixels: the vertical bar's value.
    int verticalOffset() const;
    /// The largest horizontal offset: the horizontal bar's maximum, 0 when the content fits.
    int scrollableWidth() const;
    /// The largest vertical offset: the vertical bar's maximum, 0 when the content fits.
    int scrollableHeight() const;

    /// Scrolls to (x, y) clamped to the range, on enabled axes only; animated over the theme's normal
    /// motion when asked.
    Q_INVOKABLE void scrollTo(int x, int y, bool animated = false);
    /// scrollTo() the present offsets plus (@p dx, @p dy); sums beyond the int range are bounded.
    Q_INVOKABLE void scrollBy(int dx, int dy, bool animated = false);

    /*!
        Makes @p widget the content, released later by @p ownership; the previous content is released by
        its own. Setting the current content again only changes the ownership. Returns false, warns and
        changes nothing when @p widget is this view, its viewport or one of its ancestors.
    */
    bool setContentWidget(QWidget *widget, velora::WidgetOwnership ownership);
    /// setContentWidget(widget, Owned).
    bool setContentWidget(QWidget *widget);
    /// setContentWidget(widget, Owned); hides QScrollArea::setWidget.
    void setWidget(QWidget *widget);
    /*!
        Hides QScrollArea::setWidgetResizable. On, the area sizes the content to the viewport and zoom
        leaves the content's size alone, also for content set earlier; off, the content takes its base
        size times the zoom factor again.
    */
    void setWidgetResizable(bool resizable);
    QWidget *contentWidget() const;
    velora::WidgetOwnership contentOwnership() const;
    /// Hands the content back hidden and without a parent, whatever its ownership; null without content.
    QWidget *takeContentWidget();
    /// takeContentWidget(); hides QScrollArea::takeWidget.
    QWidget *takeWidget();

    ZoomMode zoomMode() const;
    void setZoomMode(ZoomMode mode);
    double zoomFactor() const;
    /// Zooms about the running animation's anchor, else the viewport centre. Non-finite values are ignored.
    void setZoomFactor(double factor);
    double minZoomFactor() const;
    /// Raised to 0.01; a non-finite limit is ignored. Raises the maximum when needed, then re-clamps.
    void setMinZoomFactor(double factor);
    double maxZoomFactor() const;
    /// Raised to 0.01; a non-finite limit is ignored. Lowers the minimum when needed, then re-clamps.
    void setMaxZoomFactor(double factor);

    /// Zooms about the viewport centre; animated over the theme's normal motion when asked.
    Q_INVOKABLE void zoomTo(double factor, bool animated = false);
    /// zoomTo(multiplier × zoomFactor); nothing for a multiplier of 0 or less.
    Q_INVOKABLE void zoomBy(double factorMultiplier, bool animated = false);
    /// zoomTo(1.0).
    Q_INVOKABLE void resetZoom(bool animated = false);

    void onThemeUpdated() override;

Q_SIGNALS:
    void horizontalScrollModeChanged();
    void verticalScrollModeChanged();
    void horizontalScrollBarVisibilityChanged();
    void verticalScrollBarVisibilityChanged();
    void zoomModeChanged();
    void zoomFactorChanged();
    void minZoomFactorChanged();
    void maxZoomFactorChanged();
    void scrollChainingEnabledChanged();
    void contentWidgetChanged(QWidget *widget);
    void contentOwnershipChanged(velora::WidgetOwnership ownership);
    /// Emitted whenever either offset changes, also on every step of an animated scroll and when a range
    /// change moves an offset, with both present offsets.
    void scrollPositionChanged(int horizontalOffset, int verticalOffset);
    void widgetResizableChanged(bool resizable);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class ScrollViewPrivate;
    std::unique_ptr<ScrollViewPrivate> const d_ptr;
    Q_DISABLE_COPY_MOVE(ScrollView)
};

} // namespace velora::scrolling
