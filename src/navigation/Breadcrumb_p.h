#pragma once

#include "navigation/Breadcrumb.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtGui/QFont>

class QFontMetrics;
class QPainter;

namespace velora::navigation {

class BreadcrumbPrivate
{
public:
    enum RecordType {
        Item = 0,
        Separator = 1,
        Overflow = 2,
    };

    /// One cell of the laid-out row.
    struct DisplayRecord
    {
        RecordType type = Item;
        int itemIndex = -1;
        /// Painted and hit-tested area; null until placed, empty when the cell got no width.
        QRect rect;
        /// The text area of an item; the whole cell otherwise.
        QRect contentRect;
        /// The width the cell asked for; the placed one may be smaller.
        int width = 0;
    };

    struct Metrics
    {
        int height;
        int contentHeight;
        int separatorWidth;
        int overflowWidth;
        int itemPadding;
        int separatorGlyphSize;
        int overflowGlyphSize;
    };

    explicit BreadcrumbPrivate(Breadcrumb *owner);

    bool isValidIndex(int index) const;
    Metrics metrics() const;
    QFont contentFont() const;
    /// The natural width of every item, measured once per change of texts or font.
    const QList<int> &naturalWidths() const;
    int naturalItemWidth(int index) const;
    /// The narrowest an item may be shrunk to so that it still shows what it is: its first few
    /// characters and an ellipsis, or all of it when that is as short. Measured with naturalWidths().
    const QList<int> &minimumWidths() const;
    qint64 requiredWidthForItems(const QList<int> &indexes, bool withOverflow) const;
    QList<int> visibleItemsForCurrentMode();
    void buildRecords(const QList<int> &visible, bool withOverflow, const QList<int> &hidden);
    /// Narrows the item records, which want more than @p space together.
    void shrinkItems(qint64 space);
    void updateLayout();
    void invalidateLayout(bool geometryChanged);
    /// Texts or fonts changed: the natural widths are measured again.
    void invalidateWidths(bool geometryChanged);
    void ensureLayout();

    bool isRecordInteractive(int record) const;
    int focusedItemIndex();
    int firstInteractiveRecord();
    int lastInteractiveRecord();
    int nextInteractiveRecord(int from, int step);
    void clampFocusedRecord();
    /// Whether the row holds anything to act on (an enabled item before the current one, or collapsed
    /// items), as of the last layout pass, whether or not the control is enabled.
    bool hasActionableRecord() const;
    /// A Tab stop exactly while the row holds something to act on, unless the application set a focus
    /// policy of its own.
    void updateFocusPolicy();
    void activateItem(int index);
    void activateRecord(int record);
    void truncateAfter(int index);
    void updateAccessibleText();
    /// After a change of the item list: layout, accessible name, structure event, itemsChanged().
    void itemsReplaced(bool resetRecords);
    void applyContentFont();

    QColor textColorForRecord(const DisplayRecord &record, int recordIndex) const;
    void paintItem(QPainter &painter, const DisplayRecord &record, int recordIndex) const;
    void paintIconRecord(QPainter &painter, const DisplayRecord &record, int recordIndex) const;
    static void paintIconGlyph(
        QPainter &painter, const QRect &rect, const QString &glyph, const QColor &color, int pixelSize);
    int recordAt(const QPoint &point);
    void setHoveredRecord(int record);
    void resetPressedRecord();
    void setFocusedRecordNotifying(int record);

    Breadcrumb *q;
    QList<BreadcrumbItem> items;
    QList<DisplayRecord> records;
    QList<int> hiddenIndexes;
    bool layoutDirty = true;
    /// The contents rectangle the row was laid out in.
    QRect laidOutRect;
    Breadcrumb::BreadcrumbSize breadcrumbSize = Breadcrumb::Standard;
    Breadcrumb::OverflowMode overflowMode = Breadcrumb::None;
    bool autoTruncateOnItemClick = false;
    Typography::FontRole standardFontRole = Typography::FontRole::Body;
    Typography::FontRole largeFontRole = Typography::FontRole::Title;
    int hoveredRecord = -1;
    int pressedRecord = -1;
    int focusedRecord = -1;
    QString lastAccessibleText;
    /// The focus policy the control last set itself; any other one is the application's and stays.
    Qt::FocusPolicy ownFocusPolicy = Qt::StrongFocus;
    bool applicationFocusPolicy = false;
    /// Counts the changes of the item list, so that an activation sees whether its slots changed it.
    quint64 itemsRevision = 0;

    mutable QList<int> widthCache;
    /// The narrowest each item is let shrink to, measured with widthCache.
    mutable QList<int> minimumWidthCache;
    mutable bool widthsDirty = true;
};

} // namespace velora::navigation
