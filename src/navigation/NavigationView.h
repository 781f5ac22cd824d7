#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/core/WidgetOwnership.h>

#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::navigation {

class NavigationViewPrivate;
class StackContentHost;

/*!
    An adaptive application frame: a pane along the left edge (expanded, compact or hidden) or a bar
    along the top, around a content area filled by a StackContentHost. The pane or bar holds up to
    three caller-supplied chrome widgets: a header, a main widget and a footer.

    The display mode is fixed by the caller or, in Auto, chosen from the view's width: Left from the
    expanded threshold on, LeftCompact from the compact threshold on, LeftMinimal below it. In Auto a
    change of the chosen mode while the view is shown opens the pane for Left and closes it for the
    narrower modes. An open pane in LeftCompact or LeftMinimal lies over the content as a flyout that
    closes on a press beside it or on Escape.

    Changes of the layout while the view is shown and keeps its size animate under the global motion
    policy; resizes never do. Property change signals come after the new layout has been applied.

    Chrome widgets carry the boolean property "veloraNavPaneFloating", true while the pane floats
    over the content.
*/
class VELORA_EXPORT NavigationView : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The requested mode. Default Auto; a value that names no member is stored as it is and resolved
    /// like Auto.
    Q_PROPERTY(DisplayMode displayMode READ displayMode WRITE setDisplayMode NOTIFY displayModeChanged)
    /// The mode in use, never Auto.
    Q_PROPERTY(DisplayMode effectiveDisplayMode READ effectiveDisplayMode NOTIFY effectiveDisplayModeChanged)
    /// Whether the pane is open (expanded to its full width); in Auto the chosen mode sets it as it
    /// changes. Default true.
    Q_PROPERTY(bool paneOpen READ isPaneOpen WRITE setPaneOpen NOTIFY paneOpenChanged)
    /// Below this width Auto hides the pane. Default 640; 1 up to the expanded threshold minus 1.
    Q_PROPERTY(int compactModeThresholdWidth READ compactModeThresholdWidth WRITE setCompactModeThresholdWidth
            NOTIFY compactModeThresholdWidthChanged)
    /// From this width on Auto shows the expanded pane. Default 1008; above the compact threshold, and
    /// at most 16,384.
    Q_PROPERTY(int expandedModeThresholdWidth READ expandedModeThresholdWidth WRITE
            setExpandedModeThresholdWidth NOTIFY expandedModeThresholdWidthChanged)
    /// Width of the open pane. Default 320; at least the compact pane width, and at most 16,384.
    Q_PROPERTY(int expandedPaneWidth READ expandedPaneWidth WRITE setExpandedPaneWidth NOTIFY
            expandedPaneWidthChanged)
    /// Width of the closed pane in Left and LeftCompact. Default 48; 1 up to the expanded pane width.
    Q_PROPERTY(
        int compactPaneWidth READ compactPaneWidth WRITE setCompactPaneWidth NOTIFY compactPaneWidthChanged)
    /// Height of the top bar. Default 48; 40 to 16,384.
    Q_PROPERTY(int topBarHeight READ topBarHeight WRITE setTopBarHeight NOTIFY topBarHeightChanged)
    /// Layout changes may animate. Default true; switching it off ends a running change at once.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)
    /// Position of the running layout change, 0 to 1; 1 when none runs.
    Q_PROPERTY(double layoutTransitionProgress READ layoutTransitionProgress WRITE setLayoutTransitionProgress
            NOTIFY layoutTransitionProgressChanged)

public:
    enum class DisplayMode : int {
        Auto = 0,
        Left = 1,
        LeftCompact = 2,
        LeftMinimal = 3,
        Top = 4,
    };
    Q_ENUM(DisplayMode)

    /// The three places of the pane or bar that hold a chrome widget.
    enum class ChromeSlot : int {
        Header = 0, ///< At the start of the pane or bar.
        Main = 1, ///< Between header and footer.
        Footer = 2, ///< At the end of the pane or bar.
    };
    Q_ENUM(ChromeSlot)

    /// The kind of an animated layout change.
    enum class LayoutTransitionKind : int {
        None = 0, ///< No layout change runs.
        SideTop = 1, ///< Between the top bar and one of the side modes.
        SideSide = 2, ///< Between two side modes, or the pane opening or closing within one.
    };
    Q_ENUM(LayoutTransitionKind)

    explicit NavigationView(QWidget *parent = nullptr);
    /// Borrowed chrome widgets are left without parent, Reparented ones go back to their former
    /// parent; Owned ones go with the view, as do the content host's Owned pages.
    ~NavigationView() override;

    DisplayMode displayMode() const;
    void setDisplayMode(DisplayMode mode);
    DisplayMode effectiveDisplayMode() const;
    bool isPaneOpen() const;
    void setPaneOpen(bool open);
    int compactModeThresholdWidth() const;
    void setCompactModeThresholdWidth(int width);
    int expandedModeThresholdWidth() const;
    void setExpandedModeThresholdWidth(int width);
    int expandedPaneWidth() const;
    void setExpandedPaneWidth(int width);
    int compactPaneWidth() const;
    void setCompactPaneWidth(int width);
    int topBarHeight() const;
    void setTopBarHeight(int height);
    bool isAnimationEnabled() const;
    void setAnimationEnabled(bool enabled);
    double layoutTransitionProgress() const;
    /// Limited to 0..1; shows a running layout change at that position.
    void setLayoutTransitionProgress(double progress);

    /// The page host of the content area; pages are added to it directly. Null once the application
    /// has deleted it or given it another parent: the view then shows no content and makes no new host.
    StackContentHost *contentHost() const;

    // Geometry of the layout being reached (not the picture of a running change), in view coordinates.

    /// The pane or the top bar; null when there is none.
    QRect chromeGeometry() const;
    /// The pane in the side modes, else null.
    QRect paneGeometry() const;
    /// The bar in Top, else null.
    QRect topBarGeometry() const;
    /// The content area, where the content host lies.
    QRect contentGeometry() const;
    /// The header chrome widget's place; null while the slot is empty or there is no pane or bar.
    QRect headerChromeGeometry() const;
    /// The main chrome widget's place; null while the slot is empty or there is no pane or bar.
    QRect mainChromeGeometry() const;
    /// The footer chrome widget's place; null while the slot is empty or there is no pane or bar.
    QRect footerChromeGeometry() const;

    // Chrome slots. A slot refuses the view, its ancestors, its content host and overlays, and a
    // widget held by another slot. The one-argument setters take the widget Owned and detach the
    // previous one (hidden, without parent: the caller owns it); the two-argument setters release the
    // previous one by its own ownership. Setting the held widget again only changes its ownership. A
    // chrome widget that another parent takes, or that is deleted, empties its slot as if taken.

    /// The header chrome widget; null while the slot is empty. The view keeps it.
    QWidget *headerChromeWidget() const;
    /// How the view treats the header widget when it leaves; Borrowed while the slot is empty.
    WidgetOwnership headerChromeWidgetOwnership() const;
    void setHeaderChromeWidget(QWidget *widget);
    /// Puts \a widget in the header slot under \a ownership (no widget empties it); false when the slot
    /// refuses it. The previous widget is hidden and released by its own ownership.
    bool setHeaderChromeWidget(QWidget *widget, WidgetOwnership ownership);
    /// Removes the header and returns it detached; null for an empty slot.
    QWidget *takeHeaderChromeWidget();
    /// Removes the header and releases it by its ownership; false for an empty slot.
    bool releaseHeaderChromeWidget();

    /// The main chrome widget; null while the slot is empty. The view keeps it.
    QWidget *mainChromeWidget() const;
    /// How the view treats the main widget when it leaves; Borrowed while the slot is empty.
    WidgetOwnership mainChromeWidgetOwnership() const;
    void setMainChromeWidget(QWidget *widget);
    /// Puts \a widget in the main slot under \a ownership (no widget empties it); false when the slot
    /// refuses it. The previous widget is hidden and released by its own ownership.
    bool setMainChromeWidget(QWidget *widget, WidgetOwnership ownership);
    /// Removes the main widget and returns it detached (hidden, without parent; the caller owns it);
    /// null for an empty slot.
    QWidget *takeMainChromeWidget();
    /// Removes the main widget and releases it by its ownership; false for an empty slot.
    bool releaseMainChromeWidget();

    /// The footer chrome widget; null while the slot is empty. The view keeps it.
    QWidget *footerChromeWidget() const;
    /// How the view treats the footer widget when it leaves; Borrowed while the slot is empty.
    WidgetOwnership footerChromeWidgetOwnership() const;
    void setFooterChromeWidget(QWidget *widget);
    /// Puts \a widget in the footer slot under \a ownership (no widget empties it); false when the slot
    /// refuses it. The previous widget is hidden and released by its own ownership.
    bool setFooterChromeWidget(QWidget *widget, WidgetOwnership ownership);
    /// Removes the footer and returns it detached (hidden, without parent; the caller owns it); null for
    /// an empty slot.
    QWidget *takeFooterChromeWidget();
    /// Removes the footer and releases it by its ownership; false for an empty slot.
    bool releaseFooterChromeWidget();

    QSize sizeHint() const override;
    /// At least 320 x 240, and room for the current page's own minimum beside the pane the display
    /// mode gives it (under the top bar in Top; in Auto, at the least width whose pane leaves the page
    /// its room). The view keeps its minimum size on this hint until the application sets another.
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void onThemeUpdated() override;

Q_SIGNALS:
    void displayModeChanged(velora::navigation::NavigationView::DisplayMode mode);
    void effectiveDisplayModeChanged(velora::navigation::NavigationView::DisplayMode mode);
    void paneOpenChanged(bool open);
    void compactModeThresholdWidthChanged(int width);
    void expandedModeThresholdWidthChanged(int width);
    void expandedPaneWidthChanged(int width);
    void compactPaneWidthChanged(int width);
    void topBarHeightChanged(int height);
    void animationEnabledChanged(bool enabled);
    /// The slot's new widget, null when it was emptied; after the old widget has left.
    void headerChromeWidgetChanged(QWidget *widget);
    /// The main slot's new widget, null when it was emptied; after the old widget has left.
    void mainChromeWidgetChanged(QWidget *widget);
    /// The footer slot's new widget, null when it was emptied; after the old widget has left.
    void footerChromeWidgetChanged(QWidget *widget);
    void layoutTransitionProgressChanged(double progress);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(NavigationView)

    friend class NavigationViewPrivate;
    std::unique_ptr<NavigationViewPrivate> const d_ptr;
    friend class PaneFlyoutOverlay;
};

} // namespace velora::navigation
