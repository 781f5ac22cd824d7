#pragma once

#include "core/Elevation.h"
#include "core/HostedWidgets_p.h"
#include "core/InnerWidget_p.h"
#include "navigation/NavigationView.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <array>

QT_BEGIN_NAMESPACE
class QPropertyAnimation;
QT_END_NAMESPACE

namespace velora::navigation {

namespace detail {

/// Rounded to the nearest integer, halves away from zero; an empty result is QRect().
QRect interpolatedRect(const QRect &a, const QRect &b, double t);
/// A missing end is a zero-wide strip at the other end's leading edge (its right one for @p direction
/// right to left), where a pane opens from.
QRect horizontallyInterpolatedRect(
    const QRect &a, const QRect &b, double t, Qt::LayoutDirection direction = Qt::LeftToRight);
QRect offsetRevealRect(const QRect &r, const QPoint &offset, double t);

} // namespace detail

/// The light-dismiss surface under an open pane that floats over the content.
class PaneFlyoutOverlay : public QWidget
{
public:
    explicit PaneFlyoutOverlay(NavigationView *view);

    QRect surfaceRect;
    double radius = 8.0;
    QColor fill;
    QColor border;
    Elevation::Shadow shadow;
    double shadowStrength = 0.3;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void closePane();
};

/// Outlines the content area's rounded top-left corner next to a pane.
class ContentFrameOverlay : public QWidget
{
public:
    explicit ContentFrameOverlay(QWidget *parent);

    double radius = 0.0;
    QColor border;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class NavigationViewPrivate
{
public:
    using DisplayMode = NavigationView::DisplayMode;
    using ChromeSlot = NavigationView::ChromeSlot;
    using LayoutTransitionKind = NavigationView::LayoutTransitionKind;

    struct LayoutState
    {
        QRect bounds;
        QRect chrome;
        QRect content;
        QRect headerChrome;
        QRect mainChrome;
        QRect footerChrome;
        DisplayMode mode = DisplayMode::Left;
        /// Right to left every rectangle is mirrored in the bounds: the pane stands at the right.
        Qt::LayoutDirection direction = Qt::LeftToRight;

        bool operator==(const LayoutState &) const = default;
    };

    struct ChromeRecord
    {
        QPointer<QWidget> widget;
        QWidget *widgetIdentity = nullptr;
        QPointer<QWidget> previousParent;
        WidgetOwnership ownership = WidgetOwnership::Borrowed;
    };

    explicit NavigationViewPrivate(NavigationView *view);

    // Layout model.
    DisplayMode resolveDisplayMode(int width) const;
    static bool isSideMode(DisplayMode mode);
    int chromeWidthForMode(DisplayMode mode) const;
    static int preferredWidth(QWidget *widget, int fallback);
    static int preferredHeight(QWidget *widget, int fallback);
    void buildSideLayout(LayoutState &state, const QRect &bounds) const;
    void buildTopLayout(LayoutState &state, const QRect &bounds) const;
    // A pass that changes the effective mode emits effectiveDisplayModeChanged(). Each answers whether
    // the view survived it: after false, a slot has deleted it and nothing may touch it.
    bool updateLayout();
    bool invalidateLayout(bool geometryChanged);
    /// Lays the children out again when one of them asks for it, repainting the view only when a
    /// part of it moved.
    bool relayoutForChildren();
    bool ensureLayout();
    void applyChildGeometries(const LayoutState &state);
    void applyChildGeometries();
    int modeWidth() const;
    /// The least size at which the pane (or the bar) and the current page's minimum fit side by side.
    QSize minimumSizeForPage() const;
    /// Keeps the view's own minimum size on its minimum size hint, unless the application set another;
    /// false when the view was deleted meanwhile.
    bool refreshMinimumSize();

    // Chrome slots.
    ChromeRecord &chromeRecord(ChromeSlot slot);
    const ChromeRecord &chromeRecord(ChromeSlot slot) const;
    bool canHostChromeWidget(ChromeSlot slot, QWidget *widget) const;
    bool assignChromeWidget(ChromeSlot slot, QWidget *widget, WidgetOwnership ownership, bool releaseOld);
    QWidget *takeChromeWidget(ChromeSlot slot);
    bool releaseChromeWidget(ChromeSlot slot);
    QWidget *transferChromeRecord(const ChromeRecord &record);
    void releaseChromeRecord(const ChromeRecord &record);
    /// A chrome widget left without the view letting it go: another parent took it, or it is being
    /// deleted. Its slot empties as if it had been taken.
    void handleChromeWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    /// One of the view's own parts (the content host, an overlay) left without the view letting it go:
    /// the view goes on without it.
    void handleInnerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    void notifyChromeWidgetChanged(ChromeSlot slot);

    // Transitions.
    static LayoutTransitionKind transitionKind(DisplayMode from, DisplayMode to);
    bool shouldAnimateLayoutTransition(const LayoutState &from, const LayoutState &to) const;
    void startLayoutTransition(const LayoutState &from, const LayoutState &to, LayoutTransitionKind kind);
    void stopLayoutTransition();
    void finishLayoutTransition();
    LayoutState currentVisualLayout() const;
    static LayoutState interpolatedLayout(
        const LayoutState &from, const LayoutState &to, double progress, LayoutTransitionKind kind);

    // Flyout, frame and painting.
    /// The colour the view paints its area with, or an invalid one when it leaves it to the window's
    /// painted material or paints nothing.
    QColor backdropFill() const;
    /// Follows the window's backdrop properties, which set the colour under the content host: the host
    /// paints opaquely, so a repaint of the window behind it does not reach it.
    void watchWindow();
    bool isPaneFlyoutVisible(const LayoutState &state) const;
    void updatePaneFlyout(const LayoutState &state);
    void updateContentFrame(const LayoutState &state, bool wanted);
    /// True when @p widgets (none null) already lie on top of the view's other children, bottom to top
    /// in this order: raising them again would change nothing but make Qt repaint each of them whole.
    bool stackedOnTop(const QList<QWidget *> &widgets) const;
    /// Cleared while a layout pass finds its widgets stacked as it would stack them.
    bool restackDue = true;
    void setChromeWidgetsFloating(bool floating);
    void setPaneFlyoutEscFilter(bool install);
    bool escapeBelongsToView(QObject *receiver) const;
    /// Whether @p widget is a chrome widget of the pane, inside one, or the surface under the pane.
    bool isInsidePane(const QWidget *widget) const;

    NavigationView *const q;
    LayoutState currentLayout;
    bool layoutDirty = true;
    bool inResize = false;
    DisplayMode displayMode = DisplayMode::Auto;
    DisplayMode lastEffectiveMode = DisplayMode::Left;
    bool paneOpen = true;
    int compactModeThresholdWidth = 640;
    int expandedModeThresholdWidth = 1008;
    int expandedPaneWidth = 320;
    int compactPaneWidth = 48;
    int topBarHeight = 48;
    bool animationEnabled = true;
    QPropertyAnimation *layoutAnimation = nullptr;
    double layoutTransitionProgress = 1.0;
    LayoutTransitionKind activeTransitionKind = LayoutTransitionKind::None;
    LayoutState fromLayout;
    LayoutState toLayout;
    std::array<ChromeRecord, 3> chrome;
    // The chrome widgets handed in, as long as they are the view's children.
    velora::detail::HostedWidgets hostedChrome;
    // The view's own parts, as long as they are its children: an application may move or delete one,
    // and the pointers below are cleared at once when it does.
    velora::detail::HostedWidgets innerWidgets;
    velora::detail::InnerPart<StackContentHost> contentHost;
    velora::detail::InnerPart<ContentFrameOverlay> contentFrameOverlay;
    velora::detail::InnerPart<PaneFlyoutOverlay> paneFlyoutOverlay;
    bool paneFlyoutEscFilterInstalled = false;
    QPointer<QWidget> watchedWindow;
    // The minimum size the view last gave itself; another value was set by the application.
    QSize appliedMinimumSize;
};

} // namespace velora::navigation
