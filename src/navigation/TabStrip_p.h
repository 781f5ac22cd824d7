#pragma once

#include "core/HostedWidgets_p.h"
#include "core/InnerWidget_p.h"
#include "navigation/ItemRow_p.h"
#include "navigation/TabStrip.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QColor>

QT_BEGIN_NAMESPACE
class QGraphicsOpacityEffect;
class QScrollBar;
QT_END_NAMESPACE

namespace velora::basicinput {
class Button;
}
namespace velora::textfields {
class Label;
}

namespace velora::navigation {

namespace detail {

/// The fixed metrics of the tab row, in pixels, beside those of every row.
namespace tabmetrics {
using namespace rowmetrics;
inline constexpr int RowHeight = 40;
inline constexpr int TabHeight = 32;
inline constexpr int IconBox = 24;
inline constexpr int CloseBox = 24;
inline constexpr int InnerMargin = 12;
inline constexpr int FallbackTabWidth = 160;
inline constexpr int CollapsedTabWidth = 48;
inline constexpr int CornerRadius = 4;
inline constexpr int IconPixelSize = 16;
inline constexpr int CloseGlyphPixelSize = 12;
/// A Compact tab grown far enough to show its close button.
inline constexpr int ExpandedCompactWidth = 2 * InnerMargin + IconBox + Gap + CloseBox;
} // namespace tabmetrics

/// The name a screen reader announces for a tab.
inline QString announcedTabName(const TabViewItem &item)
{
    return item.accessibleName.isEmpty() ? item.text : item.accessibleName;
}

/// The first and last enabled tab of @p tabs, -1 when there is none.
inline int firstEnabledTab(const QList<TabViewItem> &tabs)
{
    for (int i = 0; i < tabs.size(); ++i) {
        if (tabs.at(i).enabled)
            return i;
    }
    return -1;
}

inline int lastEnabledTab(const QList<TabViewItem> &tabs)
{
    for (int i = int(tabs.size()) - 1; i >= 0; --i) {
        if (tabs.at(i).enabled)
            return i;
    }
    return -1;
}

/// Paint-time data about one tab, for placing the separators.
struct TabSeparatorGeometryItem
{
    QRect rect;
    bool selected = false;
    bool filled = false;
};

/// The separators between neighbouring unselected, unfilled tabs.
QList<QRect> tabSeparatorRects(const QList<TabSeparatorGeometryItem> &items);

} // namespace detail

/*!
    The tab strip's row: tabs with their own close buttons, an add button and overflow buttons that are
    child widgets, tabs that can be dragged to new places, and a selection that the view owns (the strip
    reports what the user asks for and waits to be told). Its keyboard focus may rest on a button, and
    the arrows take it off every tab past either end of the row.
*/
class TabStripPrivate final : public ItemRowPrivate
{
public:
    using HitRecord = TabStrip::HitRecord;
    using TabRecord = TabStrip::TabRecord;
    using WidthMode = TabStrip::WidthMode;
    using CloseButtonOverlayMode = TabStrip::CloseButtonOverlayMode;

    explicit TabStripPrivate(TabStrip *strip);
    ~TabStripPrivate() override;

    void indicatorRectChanged() override;

    struct HeaderWidgets
    {
        int tabIndex = -1;
        velora::detail::InnerPart<textfields::Label> label;
        velora::detail::InnerPart<basicinput::Button> closeButton;
        QPointer<QGraphicsOpacityEffect> labelOpacity;
        QPointer<QGraphicsOpacityEffect> closeOpacity;
    };

    static HitRecord toHitRecord(const Hit &hit) { return { HitRecord::Kind(hit.kind), hit.index }; }

    /// The row and the tabs, grown with the tabs' text at larger font scales.
    int rowHeight() const { return detail::tabmetrics::RowHeight + itemTextGrowth(); }
    int tabHeight() const { return detail::tabmetrics::TabHeight + itemTextGrowth(); }

    TabStrip *const q;

    QList<TabViewItem> items;
    QList<TabRecord> records;
    QList<int> visibleIndexes;
    QRect addRect;
    QRect backRect;
    QRect forwardRect;
    // The strip's own widgets below, as long as they are its children: an application may move or
    // delete one, and its pointer is cleared at once. The strip goes on without it: a missing button
    // is not shown, and without the scroll bar that holds the overflow value the row stays at its start.
    velora::detail::HostedWidgets innerWidgets;
    velora::detail::InnerPart<QScrollBar> scrollBar;
    bool layoutDirty = true;
    mutable QHash<QString, int> titleWidths;
    QFont titleWidthsFont;
    QRect layoutRect; ///< the contents rectangle of the last layout
    bool laidOut = false; ///< a layout ran, so that layoutRect holds its rectangle
    bool scrollBarSync = false;
    int scrollValue = 0;
    /// Whether a layout brings the focused or selected tab into the row. A row scrolled on purpose
    /// (the overflow buttons, the wheel, the application) stays where it was put until its size or
    /// its font changes: the run of tabs it showed no longer fits then, and the tab the user works in
    /// could fall out of the row without any scroll of theirs.
    bool followTarget = true;
    bool followingTarget = false; ///< the reveal that a layout runs, which lays out again
    WidthMode widthMode = WidthMode::Equal;
    CloseButtonOverlayMode overlayMode = CloseButtonOverlayMode::Auto;
    bool tabsClosable = true;
    bool addButtonVisible = true;
    bool reorderEnabled = false;
    bool acceleratorsEnabled = true;
    int wheelAccumulator = 0;

    QPoint pressPosition;
    QPoint dragPointer;
    int draggedIndex = -1;
    int dropTarget = -1;
    int grabOffset = 0;
    bool dragActive = false;
    QHash<int, double> dragOffsets;
    QPointer<QVariantAnimation> dragAnimation;

    QHash<int, double> revealOpacity;
    QHash<int, QPointer<QVariantAnimation>> revealAnimations;
    QHash<int, double> expansionProgress;
    QHash<int, QPointer<QVariantAnimation>> expansionAnimations;

    QList<HeaderWidgets> headerWidgets;
    velora::detail::InnerPart<basicinput::Button> addButton;
    velora::detail::InnerPart<basicinput::Button> backButton;
    velora::detail::InnerPart<basicinput::Button> forwardButton;

    // The row's items.
    int itemCount() const override;
    bool isSelectableIndex(int index) const override;
    bool isCloseableIndex(int index) const;
    bool shouldShowCloseButton(int index) const;
    bool compactExpansionTarget(int index) const;
    bool rightToLeft() const { return q->layoutDirection() == Qt::RightToLeft; }

    // Layout.
    void invalidateLayout(bool geometryChanged) override;
    bool isItemShown(int index) override;
    void revealItem(int index) override;
    QRect rowRect() const;
    int naturalTabWidth(int index, const QFontMetrics &metrics, bool reserveClose) const;
    /// The width a title takes in @p metrics' font (the one in titleWidthsFont), measured once per title:
    /// every layout sizes every tab, and shaping each title again made a step cost grow with the tab count.
    int titleWidth(const QString &text, const QFontMetrics &metrics) const;
    void updateLayout();
    void syncOverflowScrollBar(bool overflow);
    /// Stores the scroll value, clamped to the tabs, as a layout or a reveal moves it.
    void setScrollValue(int value);
    QList<int> computeVisibleIndexes(int available, const QList<int> &widths, bool overflow) const;
    QRect indicatorRectForTab(int index) const;
    const TabRecord *findRecord(int index) const;
    int visiblePosition(int index) const;

    // Painting and child widgets.
    /// The range of the overflow scroll value; 0..0 without the scroll bar that holds it.
    int scrollMinimum() const;
    int scrollMaximum() const;
    void innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    basicinput::Button *createIconButton(const QString &glyph, int pixelSize);
    void updateIconButton(
        basicinput::Button *button, const QRect &rect, const QString &glyph, int pixelSize, bool enabled);
    void updateHeaderWidgets();
    HeaderWidgets *widgetsForTabHeader(int index);
    void setHeaderWidgetOpacity(const HeaderWidgets &widgets, double opacity);
    void paintTab(QPainter &painter, const TabRecord &record) const;
    void paintDragInsertionIndicator(QPainter &painter);
    QColor tabFillColor(const TabRecord &record) const;
    QColor textColorForTab(int index) const;
    void stopRevealAnimation(int index);
    void stopCompactExpansionAnimation(int index);

    // Input and drag.
    Hit hitTest(const QPoint &point) override;
    bool isInteractiveHit(const Hit &hit) override;
    void activateHit(const Hit &hit) override;
    void selectFromUser(int index);
    void emitCloseRequested(int index);
    void clearDragState();
    int dropTargetIndexForPosition(const QPoint &position);
    double targetDragOffsetForRecord(const TabRecord &record, int target) const;
    int dragOffsetForRecord(const TabRecord &record) const;
    TabRecord visualRecordForRecord(const TabRecord &record) const;
    QHash<int, double> dragOffsetMapForTarget(int target) const;
    void setDragTargetIndex(int target);
    void animateDragOffsets(const QHash<int, double> &start, const QHash<int, double> &end);
    QRect insertionIndicatorRect() const;

protected:
    /// Hover grows and shrinks Compact tabs, which the layout places.
    void changeHoveredHit(const Hit &hit) override;
    /// Any pressed part takes the keyboard focus, and a pressed tab may start a drag.
    void pressed(const Hit &hit, const QPoint &position) override;
    /// Focus decides whether Auto and OnHover close buttons show, which the layout places.
    void focusChanged() override;
    /// The view presents the strip's parts to assistive technology.
    QWidget *accessibleControl() const override;
};

} // namespace velora::navigation
