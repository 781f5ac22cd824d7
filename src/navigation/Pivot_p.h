#pragma once

#include "navigation/Pivot.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QFont>

QT_BEGIN_NAMESPACE
class QFontMetrics;
class QPainter;
QT_END_NAMESPACE

namespace velora::navigation {

namespace detail {

/// The fixed metrics of the pivot row, in pixels.
namespace pivotmetrics {
inline constexpr int RowHeight = 44;
inline constexpr int HeaderHeight = 36;
inline constexpr int HorizontalPadding = 16;
inline constexpr int IconSize = 16;
inline constexpr int IconGap = 8;
inline constexpr int MinHeaderWidth = 48;
inline constexpr int MaxHeaderWidth = 220;
inline constexpr int OverflowButtonWidth = 40;
inline constexpr int IndicatorThickness = 3;
} // namespace pivotmetrics

/// The header holding the pivot's keyboard focus segment, -1 for none; kept while the control has no
/// keyboard focus, so callers that announce it check QWidget::hasFocus() themselves.
int pivotFocusedIndex(const Pivot *pivot);

/// Activates the header as a click would (itemActivated(), then the selection); nothing for a header
/// that cannot be selected. A slot may delete the pivot: the caller must not touch it afterwards
/// without a guard.
void activatePivotHeader(Pivot *pivot, int index);

/// The item of the header under @p point in widget coordinates, -1 over a button or nothing; brings the
/// layout up to date first.
int pivotHeaderAt(const Pivot *pivot, const QPoint &point);

} // namespace detail

class Pivot::Private
{
public:
    enum HitKind {
        NoHit = 0,
        HeaderHit = 1,
        BackHit = 2,
        ForwardHit = 3,
        MoreHit = 4,
    };

    /// What lies under a point: a header with its item, an overflow button, or nothing.
    struct HitRecord
    {
        int kind = NoHit;
        int itemIndex = -1;
    };

    /// One laid-out header.
    struct HeaderRecord
    {
        int itemIndex = -1;
        /// The cell: painted, hit-tested and reported by itemHeaderGeometry().
        QRect rect;
        /// Null when the item has no icon glyph.
        QRect iconRect;
        QRect textRect;
        /// Where the selection bar is drawn when this header is selected.
        QRect indicatorRect;
        bool enabled = true;
    };

    explicit Private(Pivot *owner);

    // The layout is a cache: the const queries of the control bring it up to date as well.
    static Private *get(const Pivot *pivot) { return pivot->d.get(); }

    // Model.
    bool isValidIndex(int index) const;
    bool isSelectableIndex(int index) const;
    int firstEnabledIndex() const;
    int lastEnabledIndex() const;
    int nextEnabledIndex(int from, int step) const;
    bool setSelectedIndexInternal(int index, bool emitSignals);
    void activateHeader(int index);
    void clampSelectedIndexAfterMutation(int preferred);
    void ensureSelectedHeaderVisible();
    /// After a change of the items: the selection event and the selection signals, when @p changed.
    void reportSelection(bool changed);
    void updateAccessibleText();

    // Layout.
    QFont itemFont() const;
    QFont iconFont(int pixelSize) const;
    int naturalHeaderWidth(int index, const QFontMetrics &fm) const;
    QList<int> computeVisibleIndexes(int available, const QList<int> &widths, bool windowed) const;
    void updateLayout();
    void invalidateLayout(bool geometryChanged);
    void ensureLayout();
    void scrollOverflow(int direction);
    const HeaderRecord *recordForItem(int index);
    bool backAvailable() const;
    bool forwardAvailable() const;

    // Painting and input.
    QColor headerTextColor(int index) const;
    QColor overflowButtonColor(const HitRecord &hit, bool available) const;
    void paintBackground(QPainter &painter) const;
    void paintHeader(QPainter &painter, const HeaderRecord &record) const;
    void paintOverflowButton(QPainter &painter, const QRect &rect, const QString &glyph, const HitRecord &hit,
        bool available) const;
    void paintIcon(QPainter &painter, const QRect &rect, const QString &glyph) const;
    HitRecord hitTest(const QPoint &point);
    bool isInteractiveHit(const HitRecord &hit) const;
    static bool sameHit(const HitRecord &a, const HitRecord &b);
    void setHoveredHit(const HitRecord &hit);
    void clearPressedHit();
    void activateHit(const HitRecord &hit);
    void focusItem(int index);

    Pivot *const q;
    QList<PivotItem> items;
    QList<HeaderRecord> records;
    QList<int> visibleIndexes;
    QList<int> hiddenIndexes;
    QRect headerRowRect;
    QRect backButtonRect;
    QRect forwardButtonRect;
    QRect moreButtonRect;
    bool layoutDirty = true;
    int firstVisibleIndex = 0;
    int selectedIndex = -1;
    int focusedIndex = -1;
    OverflowBehavior overflowBehavior = ScrollButtons;
    Typography::FontRole itemFontRole = Typography::FontRole::Body;
    QString iconFontFamily;
    HitRecord hoveredHit;
    HitRecord pressedHit;
    QString lastAccessibleDescription;
};

} // namespace velora::navigation
