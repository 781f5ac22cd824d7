#pragma once

#include "navigation/SelectorBar.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QVariantAnimation>
#include <QtGui/QFont>

class QFontMetrics;
class QPainter;

namespace velora::navigation {

class SelectorBar::Private
{
public:
    /// The constant sizes of the row; they follow neither the theme nor the font.
    struct Metrics
    {
        int barHeight = 44;
        int itemHeight = 36;
        int itemPadding = 16;
        int iconSize = 16;
        int iconGap = 8;
        int minimumItemWidth = 48;
        int maximumItemWidth = 220;
        int overflowButtonWidth = 40;
        int indicatorHeight = 3;
        int indicatorWidth = 20;
    };

    /// One laid-out segment.
    struct ItemRecord
    {
        int index = -1;
        QRect rect;
        /// Null when the item has no icon glyph.
        QRect iconRect;
        QRect textRect;
        /// Where the indicator sits while this segment is selected.
        QRect indicatorRect;
        bool enabled = true;
    };

    /// A pointer target: a segment with its item index, or one of the overflow buttons.
    struct HitRecord
    {
        enum Kind : int {
            None = 0,
            Item = 1,
            Back = 2,
            Forward = 3,
            More = 4,
        };
        int kind = None;
        int index = -1;

        friend bool operator==(const HitRecord &, const HitRecord &) = default;
    };

    explicit Private(SelectorBar *owner);

    static Metrics metrics() { return {}; }

    // Model and selection (SelectorBar.cpp).
    bool isValidIndex(int index) const;
    bool isSelectableIndex(int index) const;
    int firstSelectableIndex() const;
    int lastSelectableIndex() const;
    int nextSelectableIndex(int from, int step) const;
    int nearestSelectableIndex(int index) const;
    void repairFocus();
    void syncSelectedFlags();
    void setSelectedIndexInternal(int index, bool emitSignals);
    void clampSelectionAfterMutation(int hint, bool emitSignals);
    void activateItem(int index);
    void updateAccessibleText();
    void emitSelectionSignals();
    bool setItemFlag(int index, bool on, bool SelectorBarItem::*flag);

    // Layout (SelectorBarLayout.cpp).
    bool usesMoreButton() const;
    int naturalItemWidth(int index, const QFontMetrics &fm) const;
    QList<int> allVisibleItemIndexes() const;
    QList<int> computeVisibleIndexes(
        const QList<int> &candidates, int available, const QList<int> &widths, bool overflowing) const;
    void updateLayout();
    void invalidateLayout(bool geometryChanged);
    void ensureLayout();
    void scrollOverflow(int direction);
    void ensureIndexVisible(int index);
    const ItemRecord *recordForItem(int index) const;
    QRect indicatorRectForItem(int index) const;
    bool backButtonEnabled() const;
    bool forwardButtonEnabled() const;

    // Painting, indicator and input (SelectorBarPainting.cpp, SelectorBarInput.cpp).
    QFont itemFont() const;
    QFont iconFont(int pixelSize) const;
    QColor itemTextColor(int index) const;
    void paintGlyph(QPainter &painter, const QRect &rect, const QString &glyph) const;
    void paintItem(QPainter &painter, const ItemRecord &record) const;
    void paintSelectedIndicator(QPainter &painter) const;
    void paintOverflowButton(
        QPainter &painter, const QRect &rect, const QString &glyph, const HitRecord &hit, bool enabled) const;
    void configureIndicatorAnimation();
    void setAnimatedIndicatorRect(const QRect &rect);
    void animateIndicator(const QRect &from, const QRect &to);
    HitRecord hitTest(const QPoint &point);
    bool isInteractiveHit(const HitRecord &hit);
    void setHoveredHit(const HitRecord &hit);
    void clearPressedHit();
    void activateHit(const HitRecord &hit);
    void focusItem(int index);

    SelectorBar *q;
    QList<SelectorBarItem> items;
    int selectedIndex = -1;
    int focusedIndex = -1;
    OverflowBehavior overflowBehavior = OverflowBehavior::ScrollButtons;
    Typography::FontRole itemFontRole = Typography::FontRole::Body;
    QString iconFontFamily;
    QString mirroredAccessibleDescription;

    bool layoutDirty = true;
    QRect selectorRowRect;
    QRect overflowBackRect;
    QRect overflowForwardRect;
    QRect overflowMoreRect;
    QList<ItemRecord> records;
    QList<int> shownIndexes;
    QList<int> hiddenIndexes;
    int scrollAnchorIndex = 0;
    /// The label font the last layout pass measured with; painting draws with the same.
    QFont layoutFont;

    HitRecord hoveredHit;
    HitRecord pressedHit;
    QRect animatedIndicatorRect;
    QPointer<QVariantAnimation> indicatorAnimation;
};

} // namespace velora::navigation
