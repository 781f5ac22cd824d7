#pragma once

#include "collections/SplitView.h"
#include "collections/SplitViewState_p.h"
#include "core/HostedWidgets_p.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

namespace velora::collections::detail {

class SplitViewHandle;

class SplitViewPrivate
{
public:
    struct PaneRecord
    {
        QPointer<QWidget> widget;
        /// Never cleared: the identity that the destroyed notification still finds.
        QWidget *key = nullptr;
        SplitViewPaneLimits limits;
        QRect geometry;
    };

    struct HandlePair
    {
        int leading = -1;
        int trailing = -1;
    };

    explicit SplitViewPrivate(SplitView *view);

    static SplitViewPrivate *get(SplitView *view) { return view ? view->d_ptr.get() : nullptr; }
    static const SplitViewPrivate *get(const SplitView *view) { return view ? view->d_ptr.get() : nullptr; }

    bool horizontal() const { return orientation == Qt::Horizontal; }
    bool validPane(int index) const { return index >= 0 && index < panes.size(); }
    bool validHandle(int index) const { return index >= 0 && index < handleRects.size(); }
    int axisLength(const QSize &size) const { return horizontal() ? size.width() : size.height(); }
    int crossLength(const QSize &size) const { return horizontal() ? size.height() : size.width(); }
    /// How far along the panes' order @p point lies: from the right in a right-to-left row.
    int axisPosition(const QPoint &point) const
    {
        if (!horizontal())
            return point.y();
        return q->layoutDirection() == Qt::RightToLeft ? q->width() - 1 - point.x() : point.x();
    }
    QRect stripRect(int position, int length) const;

    QList<int> visiblePaneIndexes() const;
    int effectiveFillPaneIndex() const;
    QList<SplitViewPaneLimits> limits() const;
    /// The stored limits of a pane with the minimum size its widget sets itself along the axis counted
    /// in (a widget never becomes smaller than that); what layout passes and handle moves work with.
    SplitViewPaneLimits layoutLimits(int index) const;
    QList<SplitViewPaneLimits> layoutLimits() const;

    void updateLayout();
    /// Returns whether handle widgets were created or removed.
    bool syncAccessibilityHandles();
    /// Puts the handles into the window's Tab order where they stand on screen, between the stops
    /// of their panes, and the panes' stops in pane order.
    void syncTabOrder();
    bool handlesOnTop() const;
    /// The handle widget of strip @p index while it is still the view's child; null once the
    /// application took it away or deleted it.
    SplitViewHandle *handleWidget(qsizetype index) const;
    void updateMovedHandles(const QList<QRect> &previous);
    void updateHandle(int handle);
    void detachHandle(QWidget *handle);

    void extractPaneRecord(int index, PaneRecord &record);
    void finishPaneRemoval(int index, QWidget *widget);
    /// A pane another parent took or that was deleted: removed as if it were taken, without touching it.
    void handlePaneDeparted(QObject *key, velora::detail::HostedWidgets::Departure departure);
    /// Emits paneSizeChanged when the stored preferred length differs from @p oldPreferred.
    void emitPaneSizeIfChanged(int index, int oldPreferred);

    // Handle interaction, shared with the handle widgets and their accessible interfaces.
    int hitTestHandle(const QPoint &pos) const;
    int handleLeadingPaneIndex(int handle) const;
    int handleTrailingPaneIndex(int handle) const;
    int dragStartLength(int pane) const;
    int handleAccessibleValue(int handle) const;
    int handleAccessibleMinimum(int handle) const;
    int handleAccessibleMaximum(int handle) const;
    bool setHandleAccessibleValue(int handle, int value);
    void setHoveredHandle(int handle);
    void setResizing(bool resizing);
    void clearDragState();
    void updateCursorForHover();
    QColor handleColor(int handle) const;

    SplitView *const q;

    QList<PaneRecord> panes;
    /// The panes' ownership and former parents.
    velora::detail::HostedWidgets hosted;
    QList<QRect> handleRects;
    QList<HandlePair> handlePairs;
    QList<QPointer<QWidget>> handleWidgets;
    Qt::Orientation orientation = Qt::Horizontal;
    int handleWidth = 8;
    int handleVisualThickness = 2;
    QSize defaultSizeHint { 560, 320 };
    QSize defaultMinimumSizeHint { 160, 96 };
    int hoveredHandle = -1;
    int pressedHandle = -1;
    bool resizing = false;
    bool layoutInProgress = false;
    int dragHandle = -1;
    int dragLeadingPane = -1;
    int dragTrailingPane = -1;
    int dragStartPosition = 0;
    int dragLeadingStartLength = 0;
    int dragTrailingStartLength = 0;
    /// Advances whenever a pane record is inserted or removed, so that code resuming after a signal
    /// can tell that its pane indexes went stale.
    quint64 structureGeneration = 0;
    /// The structureGeneration the Tab order was last put right for.
    quint64 tabOrderGeneration = 0;
};

} // namespace velora::collections::detail
