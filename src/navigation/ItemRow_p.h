#pragma once

#include "core/Typography.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QVariantAnimation>
#include <QtGui/QFont>

QT_BEGIN_NAMESPACE
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWidget;
QT_END_NAMESPACE

namespace velora {
class VeloraElement;
}

namespace velora::navigation {

namespace detail {

/// Sizes in pixels that every row shares.
namespace rowmetrics {
/// The overflow and add buttons.
inline constexpr int ButtonWidth = 40;
inline constexpr int MinimumItemWidth = 48;
inline constexpr int MaximumItemWidth = 220;
inline constexpr int IndicatorThickness = 3;
/// Between an item's icon and its text (and the tab's text and close button).
inline constexpr int Gap = 8;
} // namespace rowmetrics

} // namespace detail

/*!
    What the pivot, the selector bar and the tab strip share: items laid out in a row, at most one of
    them selected; the part under the pointer, the pressed part and the part holding the keyboard focus;
    clicks that act on release over the part they pressed; arrows, Home and End that move the keyboard
    focus without selecting, Space and Enter that then activate the focused part; revealing the focused
    item; and the selection indicator travelling between items.

    Each row says which items can be selected, lays them out, hit-tests them and decides what activating
    a part does. A fix made here reaches every row.
*/
class ItemRowPrivate
{
public:
    enum HitKind : int {
        NoHit = 0,
        ItemHit = 1,
    };

    /// A part of the row: nothing, an item with its index, or one of the row's own parts (its buttons),
    /// which each row numbers from 2 on.
    struct Hit
    {
        int kind = NoHit;
        int index = -1;

        friend bool operator==(const Hit &, const Hit &) = default;
    };

    /// How the selection indicator gets from the old item to the new one.
    enum class IndicatorMotion {
        /// At once.
        Jump,
        /// Across, when both ends are laid out.
        Slide,
        /// Shrinks to a pill under the old item, slides to the new one and widens there.
        Pill,
    };

    ItemRowPrivate(QWidget *control, VeloraElement *element);
    virtual ~ItemRowPrivate();
    Q_DISABLE_COPY_MOVE(ItemRowPrivate)

    // The items, as the row defines them (ItemRow.cpp).
    virtual int itemCount() const = 0;
    virtual bool isSelectableIndex(int index) const = 0;
    bool isValidIndex(int index) const;
    int firstSelectableIndex() const;
    int lastSelectableIndex() const;
    /// The next selectable item from @p from in the direction of @p step (only its sign counts); an
    /// invalid @p from starts just outside the end the walk comes from. Nothing wraps around: past the
    /// end the walk stays on @p from when that can be selected (else on the first selectable item), or,
    /// in a row whose focus leaves at its ends, answers -1.
    int nextSelectableIndex(int from, int step) const;

    // Layout, which each row owns.
    virtual void invalidateLayout(bool geometryChanged) = 0;
    /// Whether the item is in the part of the row that is shown; brings the layout up to date.
    virtual bool isItemShown(int index) = 0;
    /// Scrolls the row so that the item is shown (what the row does with an invalid index is its own).
    virtual void revealItem(int index) = 0;

    // Properties shared by every row; the setters answer whether the value changed.
    /// Keeps a role outside the ramp as given; itemFont() then gives Body.
    bool setItemFontRole(Typography::FontRole role);
    /// Blank means the library's icon font.
    bool setIconFontFamily(const QString &family);
    QFont itemFont() const;
    QFont iconFont(int pixelSize) const;
    /// How much taller the items' line of text is at a larger font scale than at scale 1: the row and
    /// its items grow by as much.
    int itemTextGrowth() const;
    /// MaximumItemWidth grown with the items' text at larger font scales.
    int maximumItemWidth() const;

    // Parts under the pointer (ItemRowInput.cpp).
    virtual Hit hitTest(const QPoint &point) = 0;
    virtual bool isInteractiveHit(const Hit &hit) = 0;
    /// What a click on, or Space over, an interactive part does. It may end with the control deleted.
    virtual void activateHit(const Hit &hit) = 0;
    /// A part that is not interactive is hovered as nothing.
    void setHoveredHit(const Hit &hit);
    void clearPressedHit();

    // Keyboard focus.
    /// The item holding the keyboard focus, -1 when a button or nothing holds it.
    int focusedItem() const;
    /// Bookkeeping only, for changes of the item list.
    void setFocusedItem(int index);
    /// Moves the keyboard focus to a selectable item (or, in a row whose focus leaves at its ends, to
    /// none for -1), reveals it and announces it. Refocusing the focused item reveals it again when it
    /// was scrolled away.
    void focusItem(int index);
    /// Whether the row shows which part holds the keyboard focus: the keyboard brought it there.
    bool showsFocusRing() const;

    // Event handlers of the control; false leaves the event to QWidget. A click or a key that activates
    // may end with the control deleted: the control touches nothing after a true answer.
    bool mousePress(QMouseEvent *event);
    bool mouseMove(QMouseEvent *event);
    bool mouseRelease(QMouseEvent *event);
    void leave();
    bool keyPress(QKeyEvent *event);
    void focusIn(QFocusEvent *event);
    void focusOut();

    // The selection indicator (ItemRowPainting.cpp).
    /// For a row whose indicator moves; the animation is a child of the control.
    void createIndicatorAnimation(IndicatorMotion motion);
    /// The theme's fast duration and decelerating curve; again after every theme change.
    void configureIndicatorAnimation();
    bool isIndicatorMoving() const;
    void moveIndicator(const QRect &from, const QRect &to);
    /// Stores and repaints.
    void setIndicatorRect(const QRect &rect);
    /// A layout pass puts the indicator under the selected item unless it is on its way there.
    void settleIndicator(const QRect &rect);
    void paintSelectionIndicator(QPainter &painter) const;

    /// An icon glyph in the row's icon font family, centred in @p rect in the painter's pen.
    void paintGlyph(QPainter &painter, const QRect &rect, const QString &glyph, int pixelSize) const;
    /// The keyboard focus indicator, inside @p rect.
    void paintFocusRing(QPainter &painter, const QRect &rect, int radius) const;

    QWidget *const control;
    VeloraElement *const element;
    int selectedIndex = -1;
    Hit hoveredHit;
    Hit pressedHit;
    Hit focusedHit;
    Typography::FontRole itemFontRole = Typography::FontRole::Body;
    QString iconFontFamily;
    QRect indicatorRect;
    QPointer<QVariantAnimation> indicatorAnimation;
    IndicatorMotion indicatorMotion = IndicatorMotion::Jump;

    // What the rows' rules differ in.
    /// Past the last or before the first item the arrows take the keyboard focus off every item.
    bool focusLeavesRowAtEnds = false;
    /// Control+Tab and Control+Shift+Tab select the next or previous item.
    bool controlTabSelects = false;

protected:
    /// Stores the new hovered part and repaints; a row that lays out by hover does more.
    virtual void changeHoveredHit(const Hit &hit);
    /// A left press on an interactive part: an item takes the keyboard focus.
    virtual void pressed(const Hit &hit, const QPoint &position);
    /// The keyboard focus moved, came or went.
    virtual void focusChanged();
    /// The widget whose accessibility interface presents the row's items.
    virtual QWidget *accessibleControl() const;
    virtual void indicatorRectChanged();
    /// The indicator animation ran to its end.
    virtual void indicatorArrived();
};

} // namespace velora::navigation
