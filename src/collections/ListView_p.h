#pragma once

#include "collections/ItemView_p.h"
#include "collections/ListView.h"
#include "collections/ListViewDelegates.h"
#include "core/HostedWidgets_p.h"

#include <QtCore/QHash>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtGui/QFont>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QStyle;
class QVariantAnimation;
QT_END_NAMESPACE

namespace velora::collections {

namespace detail {

/// Half away from zero, as the list rounds pointer positions and offsets.
int roundHalfAway(double value);

/*!
    The drop row of a row drag: the first row other than @p dragRow whose middle, shifted by its
    current offset, lies below @p y; @p rowCount when none does. @p baseMiddle must not decrease with
    the row (true of a list's layout), so only a binary search over the unshifted rows and the rows
    that carry an offset is needed.
*/
int dropRowFor(int rowCount, int dragRow, const QHash<int, double> &offsets, int y,
    const std::function<int(int row, int shift)> &middle);

/// Target offset of @p row while @p dragRow is dragged to @p dropRow; h is how far the rows between slide.
double displacementTarget(int row, int dragRow, int dropRow, int h);

/// First and last row whose base rectangle meets the viewport, or (-1, -1).
struct RowSpan
{
    int first = -1;
    int last = -1;
    bool contains(int row) const { return first >= 0 && row >= first && row <= last; }
};

/*!
    What the default row delegate's measured size depends on, read from the row's style option once
    the delegate filled it in. The wrap width counts only while the text wraps, and the text and font
    of the selected weight only in a horizontal flow: rows differing elsewhere share one size.
*/
struct RowSizeKey
{
    QString text;
    QFont font;
    int lineHeight = 0;
    int features = 0;
    QSize decorationSize;
    int decorationPosition = 0;
    // A style sheet may size an item by its state, check state, direction or position.
    int state = 0;
    int checkState = 0;
    int direction = 0;
    int viewItemPosition = 0;
    int wrapWidth = 0;
    bool wrapBoundsValid = false;
    const QStyle *style = nullptr;
    bool leftToRight = false;
    QString selectedText;
    // Optional, as a default font would be copied from the application's under a lock for every row.
    std::optional<QFont> selectedFont;

    bool operator==(const RowSizeKey &) const = default;
};

size_t qHash(const RowSizeKey &key, size_t seed = 0);

/*!
    The row sizes the default delegate measured, so that a row whose look did not change is not laid
    out again: the item view asks for a row's size on every lookup of its rectangle. It holds a few
    dozen sizes, the rows a view shows and moves through; past that a new size takes the place of the
    oldest, so a first layout walking every row once allocates nothing. A style change of the watched
    view empties it: the style's metrics enter every size, and a replaced style may sit at the old
    one's address; so does a change of the application's fonts.
*/
class RowSizeCache : public QObject
{
public:
    explicit RowSizeCache(QWidget *view);
    ~RowSizeCache() override;

    /// The size remembered for @p key, whose qHash() is @p hash; an invalid size for none.
    QSize find(const RowSizeKey &key, size_t hash) const;
    void insert(RowSizeKey key, size_t hash, QSize measured);
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        RowSizeKey key;
        QSize size;
    };
    // Apart from the entries, so that a lookup scans one small array.
    std::vector<size_t> m_hashes;
    std::vector<Entry> m_entries;
    size_t m_oldest = 0;
};

} // namespace detail

class ListViewPrivate : public ItemViewPrivate
{
public:
    // The flow this view last followed up (scroll mode, indicator, chrome); QListView::setFlow() changes
    // the flow behind it.
    QListView::Flow appliedFlow = QListView::TopToBottom;
    using IndicatorMotionDirection = ListView::IndicatorMotionDirection;

    explicit ListViewPrivate(ListView *view);

    /// The header or footer left: another parent took it or it was deleted. Empties its slot.
    void handleEdgeWidgetDeparted(QObject *widget);

    /// The row's fill, inset in the row as the delegates draw it.
    QRect currentItemFocusRect() const override;

    ListView *const q;

    QString footerText;
    QPointer<QWidget> header;
    QPointer<QWidget> footer;
    /// The header's and footer's records; a slot empties when another parent takes its widget.
    velora::detail::HostedWidgets edgeWidgets;
    bool ownsHeader = false;
    bool ownsFooter = false;
    bool canReorder = false;
    bool dragActive = false;
    int pressedHoverRow = -1;
    int dragRow = -1;
    int dropRow = -1;
    QPoint pressPosition;
    QPoint dragPosition;
    QPixmap dragPixmap;
    QHash<int, double> dragOffsets;
    QHash<int, QVariantAnimation *> dragAnimations;
    bool applyDragOffsets = false;
    bool sectionEnabled = false;
    std::function<QString(int)> sectionKeyFunction;
    QPointer<SectionProxyDelegate> sectionProxy;
    QPointer<QAbstractItemDelegate> sectionInnerDelegate;
    QPointer<DefaultListItemDelegate> defaultDelegate;
    std::array<QMetaObject::Connection, 5> indicatorModelConnections;
    std::array<QMetaObject::Connection, 6> dragModelConnections;
    QPersistentModelIndex indicatorFrom;
    QPersistentModelIndex indicatorTarget;
    QVariantAnimation *indicatorAnimation = nullptr;
    QHash<QPersistentModelIndex, QVariantAnimation *> revealAnimations;
    double progress = 1.0;
    /// Where the moving pill may show on screen, in viewport coordinates: what paints drew of it since
    /// the last repaint it asked for. A scroll step moves the pill with the pixels: then all of the
    /// viewport counts.
    mutable QRect indicatorShown;
    IndicatorMotionDirection motionDirection = IndicatorMotionDirection::None;
    bool indicatorAnimationEnabled = true;
    bool indicatorVisible = true;
    /// Set by the destructor, whose teardown deselects: a view being destroyed reports no change of
    /// its indicator.
    bool destroying = false;
    detail::RowSizeCache rowSizes;

    bool usesMovingSelectedIndicator() const { return chrome.selectionMode() == SelectionMode::Single; }
    bool usesRevealSelectedIndicators() const
    {
        const SelectionMode mode = chrome.selectionMode();
        return mode == SelectionMode::Multiple || mode == SelectionMode::Extended;
    }
    bool topToBottom() const { return q->QListView::flow() != QListView::LeftToRight; }
    QModelIndex rowIndex(int row) const;
    int rowCount() const;

    // chrome
    void applyThemeStyle() override;
    void layoutHeader();
    void layoutFooter();
    void updateViewportMargins();
    /// False when a slot on headerChanged() or footerChanged() deleted the view.
    bool installEdgeWidget(bool top, QWidget *widget);
    void setEdgeText(bool top, const QString &text);
    detail::RowSpan visibleRows() const;

    // indicator
    QRectF selectedIndicatorBaseRect(const QModelIndex &index) const;
    QRectF interpolatedSelectedIndicatorRect(const QRectF &from, const QRectF &to, double t) const;
    QRectF revealedSelectedIndicatorRect(const QRectF &base, double p) const;
    IndicatorMotionDirection classifySelectedIndicatorDirection(const QModelIndex &from, const QModelIndex &to) const;
    /// As classifySelectedIndicatorDirection(), with the ends' base rectangles @p a and @p b already at hand.
    IndicatorMotionDirection selectedIndicatorDirection(const QModelIndex &from, const QModelIndex &to,
        const QRectF &a, const QRectF &b) const;
    /// The base rectangle of a row the pill may start or end on; null for any other.
    QRectF selectedIndicatorEndpointRect(const QModelIndex &index) const;
    /// The moving pill's ends as drawn: where it starts, null while it does not move, and where it
    /// goes, null while it does not show.
    std::pair<QRectF, QRectF> selectedIndicatorEnds() const;
    // The indicator's state changes emit the view's progress and direction signals. Each answers
    // whether the view survived them: after false, a slot has deleted it and nothing may touch it.
    bool updateSelectedIndicatorForIndex(const QModelIndex &index, const QModelIndex &previous);
    bool updateSelectedIndicatorFromSelection(const QModelIndex &previous);
    bool refreshSelectedIndicatorGeometry(bool force);
    /// After a scroll step: refreshes the indicator only when the step changed its state (an end
    /// scrolled in or out of view); a pill that stays in view moved with its row's pixels.
    bool followScrolledIndicator();
    bool startSelectedIndicatorAnimation(bool animate);
    /// Repaints where the moving pill showed and where it goes: the two ends of its way and what
    /// lies between them, not the whole viewport.
    void repaintSelectedIndicator();
    bool setSelectedIndicatorProgress(double p);
    bool setSelectedIndicatorMotionDirection(IndicatorMotionDirection direction);
    bool clearSelectedIndicatorState();
    void clearMultiSelectedIndicatorState();
    double multiSelectedIndicatorProgress(const QModelIndex &index) const;
    void startMultiSelectedIndicatorReveal(const QModelIndex &index);
    void syncMultiSelectedIndicators(const QItemSelection &selected, const QItemSelection &deselected);
    void connectSelectedIndicatorModel(QAbstractItemModel *model);
    void disconnectSelectedIndicatorModel();
    void paintSelectedIndicator(QPainter &painter) const;
    void paintIndicatorRect(QPainter &painter, const QRectF &rect, double opacity) const;
    QModelIndex normalizedSelectedModelIndex() const;

    // pointer and drag
    void updatePressedHoverRow(int row);
    void paintPressedHoverFeedback(QPainter &painter) const;
    QPixmap renderItemPixmap(int row) const;
    int dropIndicatorRow(const QPoint &point) const;
    /// How far the rows between slide while the row @p dragged (its base rectangle) is dragged.
    int dragPitch(const QRect &dragged) const;
    void updateDragDisplacement();
    void clearDragAnimations();
    /// False when the view did not survive the indicator's signals.
    bool cancelDrag();
    void connectDragModel(QAbstractItemModel *model);
    void paintDropLine(QPainter &painter);
    bool dropDragged();

    // sections
    void installSectionProxy();
    bool isPointInSectionHeader(const QPoint &point) const;
    int sectionBandHeight() const;
};

} // namespace velora::collections
