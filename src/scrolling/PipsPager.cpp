/*
 * Shows a row or column of page dots with optional previous and next buttons, and turns clicks and
 * keys into page changes. The page count, the selected page and the pip limit decide which pages
 * have a pip, through visiblePipCount() and firstVisiblePage(); sizes, hit testing and button
 * rectangles build on that resting layout. Two fractional offsets affect painting alone, and are
 * either snapped or animated to the values the resting layout gives. Clicks and navigation keys
 * both end in setSelectedPageIndex(), which stores the page, starts the animations, then tells
 * accessibility and the signal listeners. Setters finish their own state before emitting, because
 * a slot may call back into the pager.
 */
#include "scrolling/PipsPager.h"

#include "core/EnumMember_p.h"
#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/Logging.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/MotionPolicy.h"
#include "core/Painting_p.h"
#include "core/ScreenExtent_p.h"
#include "core/StateColors_p.h"
#include "scrolling/PipsPagerAccessibility_p.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velora::scrolling {

namespace {

enum class HitKind { None = 0, PreviousButton = 1, NextButton = 2, Pip = 3 };

// What lies under a point. The index is a page number for a pip and stays -1 for the buttons, so
// the defaulted comparison, which looks at both members, tells two pips apart and still matches a
// button with itself.
struct HitTarget
{
    HitKind kind = HitKind::None;
    int index = -1;
    bool operator==(const HitTarget &) const = default;
};

// Widget sizes beyond this are meaningless; lengths are saturated here instead of overflowing.
constexpr qint64 kMaxLength = QWIDGETSIZE_MAX;

const QString kChevronLeft = QString(QChar(0xEDD9));
const QString kChevronRight = QString(QChar(0xEDDA));
const QString kChevronUp = QString(QChar(0xEDDB));
const QString kChevronDown = QString(QChar(0xEDDC));

} // namespace

// Holds the pager's state together with its geometry, painting and animation helpers. Distances
// along the control are counted in slots, where slot 0 is the first visible pip, and become pixels
// only in pipCellRectF().
class PipsPagerPrivate
{
public:
    using PipsPagerButtonVisibility = PipsPager::PipsPagerButtonVisibility;
    using enum PipsPager::PipsPagerButtonVisibility;

    explicit PipsPagerPrivate(PipsPager *pager)
        : q(pager)
    {
    }

    PipsPager *const q;
    int pages = 5;
    int selected = 0;
    int maxVisible = 5;
    Qt::Orientation orientation = Qt::Horizontal;
    PipsPagerButtonVisibility previousVisibility = Collapsed;
    PipsPagerButtonVisibility nextVisibility = Collapsed;
    int cellSize = 12;
    int inactiveDiameter = 4;
    int selectedDiameter = 6;
    int buttonSize = 24;
    int iconSize = 8;
    bool animationEnabled = true;
    int animationDuration = 250;
    // Slot at which the selected pip is painted, from 0 to the visible count minus 1; fractional
    // while it moves.
    double selectedOffset = 0.0;
    // Page number painted at slot 0. It equals firstVisiblePage() at rest and lies between two
    // pages while the row slides.
    double windowOffset = 0.0;
    bool hovered = false;
    HitTarget hoverTarget;
    // Set by a left press and compared with the target under the pointer on release; a click
    // counts only when both are equal.
    HitTarget pressedTarget;
    // Both animations are children of the pager, created in its constructor and reused for every
    // move. They are null until then, which onThemeUpdated() checks.
    QVariantAnimation *selectionAnimation = nullptr;
    QVariantAnimation *windowAnimation = nullptr;
    // The last text updateAccessibleText() produced, kept so that it can recognise its own
    // description and leave one set by the application alone.
    QString lastAutomaticDescription;

    // The zero-page case is split off because std::clamp is undefined when its upper bound, here
    // -1, lies below the lower one.
    int clampedPageIndex(int index) const { return pages <= 0 ? 0 : std::clamp(index, 0, pages - 1); }
    // Anything but Collapsed takes up room, even while the button is not painted, so the pips do
    // not shift when a VisibleOnPointerOver button appears.
    bool reservesPrevious() const { return previousVisibility != Collapsed; }
    bool reservesNext() const { return nextVisibility != Collapsed; }

    // Size of the pips plus the reserved buttons, without any surrounding space. With the initial
    // values, five cells of 12 px give 60 x 12; reserving both 24 px buttons gives 108 x 24 when
    // horizontal and 24 x 108 when vertical.
    QSize controlSize() const
    {
        // Widened to 64 bits because the cell size times the pip count can exceed an int; the
        // result is capped before it is narrowed again.
        const qint64 c = q->visiblePipCount();
        const qint64 length = (reservesPrevious() ? buttonSize : 0) + qint64(cellSize) * c
            + (reservesNext() ? buttonSize : 0);
        const int along = int(std::min(length, kMaxLength));
        const int across = reservesPrevious() || reservesNext() ? buttonSize : cellSize;
        return orientation == Qt::Horizontal ? QSize(along, across) : QSize(across, along);
    }

    // Centres the control in the widget, which a layout or a caller may have made larger than the
    // size hint. For a width of 100 and a control of 60, left is 99 / 2 - 59 / 2 = 49 - 29 = 20.
    QRect controlRect() const
    {
        const QSize size = controlSize();
        const int left = (q->width() - 1) / 2 - (size.width() - 1) / 2;
        const int top = (q->height() - 1) / 2 - (size.height() - 1) / 2;
        return QRect(QPoint(left, top), size);
    }

    // Cell of a slot, which may be fractional during an animation or lie outside the visible
    // range. Right-to-left layouts count from the right edge: in a 60 px control at x = 0 with 12
    // px cells and no buttons, slot 0 starts at 60 - 0 - 12 = 48 instead of 0. The + 1 is needed
    // because QRect::right() is the last pixel inside the rectangle, not the edge after it.
    QRectF pipCellRectF(double slot) const
    {
        const QRect control = controlRect();
        const double along = (reservesPrevious() ? buttonSize : 0) + double(cellSize) * slot;
        if (orientation == Qt::Horizontal) {
            const double x = q->layoutDirection() == Qt::RightToLeft
                ? control.right() + 1 - along - cellSize
                : control.left() + along;
            return QRectF(x, control.top() + (control.height() - cellSize) / 2, cellSize, cellSize);
        }
        return QRectF(
            control.left() + (control.width() - cellSize) / 2, control.top() + along, cellSize, cellSize);
    }

    QRect pipCellRect(int slot) const { return pipCellRectF(slot).toAlignedRect(); }

    // Area spanned by the visible cells. Uniting the first and last cell works in both directions,
    // since slot 0 is the rightmost cell in a right-to-left row.
    QRect pipsClipRect() const
    {
        const int c = q->visiblePipCount();
        if (c <= 0)
            return QRect();
        return pipCellRect(0).united(pipCellRect(c - 1));
    }

    // Finds the target in the resting layout, not at the animated offsets, so a click during a
    // slide selects the page whose pip will come to rest there. A button with no page to go to is
    // not a target, although its space stays reserved.
    HitTarget hitTest(QPoint point) const
    {
        if (pages <= 0)
            return {};
        if (q->hasPreviousPage() && q->previousButtonRect().contains(point))
            return { HitKind::PreviousButton, -1 };
        if (q->hasNextPage() && q->nextButtonRect().contains(point))
            return { HitKind::NextButton, -1 };
        const int first = q->firstVisiblePage();
        const int c = q->visiblePipCount();
        for (int slot = 0; slot < c; ++slot) {
            if (q->pipHitRect(first + slot).contains(point))
                return { HitKind::Pip, first + slot };
        }
        return {};
    }

    // Pressed is tested before hovered because a pressed pip is usually hovered as well. An
    // inactive pip of 4 px becomes 3 when pressed and 5 when hovered; the lower limit keeps a 1 px
    // pip from vanishing under a press.
    int pipDiameter(int page, bool isSelected) const
    {
        const int diameter = isSelected ? selectedDiameter : inactiveDiameter;
        if (q->isEnabled()) {
            const HitTarget target { HitKind::Pip, page };
            if (pressedTarget == target)
                return std::max(1, diameter - 1);
            if (hoverTarget == target)
                return diameter + 1;
        }
        return diameter;
    }

    QColor pipColor(bool isSelected) const
    {
        const VeloraElement::Colors &colors = q->themeColorsRef();
        if (!q->isEnabled())
            return colors.textDisabled;
        return isSelected ? colors.textPrimary : colors.textSecondary;
    }

    QColor caretColor(const HitTarget &target) const
    {
        const VeloraElement::Colors &colors = q->themeColorsRef();
        if (!q->isEnabled())
            return colors.textDisabled;
        return target == pressedTarget || target == hoverTarget ? colors.textPrimary : colors.textSecondary;
    }

    // A pressed button keeps the tertiary fill even when the pointer has moved off it. The
    // transparent result matters to drawButton(), which then skips both the background and its
    // outline.
    QColor buttonFillColor(const HitTarget &target) const
    {
        if (!q->isEnabled())
            return Qt::transparent;
        const VeloraElement::Colors &colors = q->themeColorsRef();
        if (target == hoverTarget)
            return target == pressedTarget ? colors.subtleTertiary : colors.subtleSecondary;
        if (target == pressedTarget)
            return colors.subtleTertiary;
        return Qt::transparent;
    }

    // The VisibleOnPointerOver case also answers to focus, so someone using the keyboard sees the
    // buttons without a pointer over the control.
    bool shouldPaintButton(PipsPagerButtonVisibility visibility, bool hasPage) const
    {
        if (!hasPage)
            return false;
        switch (visibility) {
        case Visible:
            return true;
        case VisibleOnPointerOver:
            return hovered || q->hasFocus();
        case Collapsed:
            break;
        }
        return false;
    }

    void drawPipAtVisualOffset(QPainter &painter, int page, double slot) const
    {
        const bool isSelected = page == selected;
        const double diameter = pipDiameter(page, isSelected);
        const QPointF centre = pipCellRectF(slot).center();
        painter.setPen(Qt::NoPen);
        painter.setBrush(pipColor(isSelected));
        painter.drawEllipse(centre, diameter / 2.0, diameter / 2.0);
    }

    // Places the selected pip by its own offset rather than by the window offset, so it can glide
    // between slots while the row behind it slides separately.
    void drawSelectedPip(QPainter &painter) const
    {
        const int c = q->visiblePipCount();
        if (c <= 0)
            return;
        drawPipAtVisualOffset(painter, selected, std::clamp(selectedOffset, 0.0, double(c - 1)));
    }

    void drawButton(QPainter &painter, const QRect &rect, bool previous) const
    {
        if (rect.isEmpty())
            return;
        const HitTarget target { previous ? HitKind::PreviousButton : HitKind::NextButton, -1 };
        const QColor fill = buttonFillColor(target);
        if (fill.alpha() > 0) {
            const int radius = q->themeRadius().control;
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(rect, radius, radius);
            velora::detail::paintStateOutline(
                painter, QRectF(rect), radius, *q, fill, q->themeColorsRef().bgCanvas);
        }
        QString glyph;
        if (orientation == Qt::Vertical) {
            glyph = previous ? kChevronUp : kChevronDown;
        } else {
            const bool rtl = q->layoutDirection() == Qt::RightToLeft;
            // Chevrons follow the screen direction, not the page order. Previous gives true !=
            // false, so left, in a left-to-right layout, and true != true, so right, in a
            // right-to-left one; next gives the opposite in each.
            glyph = previous != rtl ? kChevronLeft : kChevronRight;
        }
        painter.setPen(caretColor(target));
        Typography::Icons::paintGlyph(painter, rect, glyph, iconSize, Qt::AlignHCenter | Qt::AlignVCenter);
    }

    // Slot the selected page occupies once nothing moves. With 10 pages and 5 visible, page 7 has
    // a window starting at 5 and rests in slot 2, while page 9 has the same window and rests in
    // slot 4.
    double restingSelectedOffset() const
    {
        const int c = q->visiblePipCount();
        if (c < 1)
            return 0.0;
        return std::clamp(selected - q->firstVisiblePage(), 0, c - 1);
    }

    double restingWindowOffset() const { return q->firstVisiblePage(); }

    // Snaps to rest. The animation is stopped first, as its next tick would otherwise overwrite
    // the value set here.
    void syncSelectedOffset()
    {
        selectionAnimation->stop();
        q->setSelectedVisualOffset(restingSelectedOffset());
    }

    void syncWindowOffset()
    {
        windowAnimation->stop();
        q->setVisibleWindowOffset(restingWindowOffset());
    }

    void syncOffsets()
    {
        syncSelectedOffset();
        syncWindowOffset();
    }

    // Runs one offset from its present value to its target through the given setter, or jumps
    // straight to the target when animation is off, the duration is 0 or the two values are
    // practically equal.
    void animate(QVariantAnimation *animation, double from, double to, void (PipsPager::*setter)(double))
    {
        animation->stop();
        // 1.0 is added to both sides because qFuzzyCompare() compares relative to the operands'
        // size and is of no use when one of them is 0, a common offset here.
        if (animationEnabled && animationDuration > 0 && !qFuzzyCompare(1.0 + from, 1.0 + to)) {
            animation->setDuration(animationDuration);
            animation->setEasingCurve(q->themeAnimation().decelerate);
            (q->*setter)(from);
            animation->setStartValue(from);
            animation->setKeyValueAt(0.5, (from + to) / 2.0);
            animation->setEndValue(to);
            // KeepWhenStopped, because the private part keeps a plain pointer to the animation and
            // starts the same object again for the next move.
            velora::detail::startMotionTransition(animation, animationDuration, animationEnabled,
                QAbstractAnimation::KeepWhenStopped);
            return;
        }
        (q->*setter)(to);
    }

    // Forgets targets that a change of pages, layout or enabled state may have made stale; a press
    // begun before the change then does nothing on release. It does not repaint, so callers have
    // to call update(). The hover comes back with the next mouse move.
    void clearInteractionState()
    {
        hoverTarget = {};
        pressedTarget = {};
        q->unsetCursor();
    }

    // Writes the position counting from 1, such as "3 / 5" for selected index 2 of 5 pages, or an
    // empty text without pages. It replaces the description only if that is empty or still the
    // last automatic one, so an application's own text survives page changes.
    void updateAccessibleText()
    {
        const QString text = pages > 0 ? QStringLiteral("%1 / %2").arg(selected + 1).arg(pages) : QString();
        const QString current = q->accessibleDescription();
        if (current.isEmpty() || current == lastAutomaticDescription)
            q->setAccessibleDescription(text);
        lastAutomaticDescription = text;
    }

    // The early return spares a repaint for each mouse move that stays within the same target.
    void setHoverTarget(const HitTarget &target)
    {
        if (target == hoverTarget)
            return;
        hoverTarget = target;
        if (target.kind != HitKind::None)
            q->setCursor(Qt::PointingHandCursor);
        else
            q->unsetCursor();
        q->update();
    }

    // Common tail of the setters that change geometry. Offsets jump instead of animating, since
    // their old values belong to the former layout. Pass clearsInteraction when targets may
    // appear, vanish or move to another axis, and structure when assistive technology has to read
    // the items anew.
    void layoutChanged(bool clearsInteraction, bool structure)
    {
        if (clearsInteraction)
            clearInteractionState();
        syncOffsets();
        q->updateGeometry();
        q->update();
        if (structure)
            accessibility::detail::notifyLogicalItemAccessibilityStructure(q);
    }
};

PipsPager::PipsPager(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<PipsPagerPrivate>(this))
{
    detail::ensurePipsPagerAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent()
    // could not follow the hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The theme's duration replaces the member's initial value before the animations are created
    // from it.
    d_ptr->animationDuration = themeAnimation().normal;

    d_ptr->selectionAnimation = new QVariantAnimation(this);
    d_ptr->windowAnimation = new QVariantAnimation(this);
    for (QVariantAnimation *animation : { d_ptr->selectionAnimation, d_ptr->windowAnimation }) {
        animation->setDuration(d_ptr->animationDuration);
        animation->setEasingCurve(themeAnimation().decelerate);
    }
    // Each tick goes through the public setter, which clamps the value to the current page counts,
    // repaints and emits the change.
    connect(d_ptr->selectionAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setSelectedVisualOffset(value.toDouble()); });
    connect(d_ptr->windowAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setVisibleWindowOffset(value.toDouble()); });
    d_ptr->updateAccessibleText();
}

PipsPager::~PipsPager() = default;

int PipsPager::numberOfPages() const
{
    return d_ptr->pages;
}

// Negative counts become 0, and the selection is pulled into the new range: going from 10 pages
// with 7 selected to 4 pages selects 3. The offsets snap without animation. Members, offsets and
// description are all up to date before the first notification goes out.
void PipsPager::setNumberOfPages(int pages)
{
    pages = std::max(0, pages);
    const int oldPages = d_ptr->pages;
    const int oldSelected = d_ptr->selected;
    const int selected = pages <= 0 ? 0 : std::clamp(d_ptr->selected, 0, pages - 1);
    if (pages == oldPages && selected == oldSelected)
        return;
    d_ptr->pages = pages;
    d_ptr->selected = selected;
    d_ptr->clearInteractionState();
    d_ptr->syncOffsets();
    d_ptr->updateAccessibleText();
    updateGeometry();
    update();
    // A slot connected to any of the signals below may delete the pager; the guard turns null then
    // and no member is touched afterwards.
    QPointer<PipsPager> guard(this);
    if (pages != oldPages) {
        accessibility::detail::notifyLogicalItemAccessibilityStructure(this);
        Q_EMIT numberOfPagesChanged(pages);
        if (!guard)
            return;
    }
    // A slot that selected another page has announced that page in full; the selection of this call,
    // no longer true, is not told after it.
    if (selected != oldSelected && d_ptr->selected == selected) {
        accessibility::detail::notifyLogicalItemAccessibilitySelection(this, selected);
        Q_EMIT selectedPageIndexChanged(selected);
        // The same care is needed between the two selection signals: if a slot selected another
        // page meanwhile, the pair of old and new index below would no longer be true.
        if (!guard || d_ptr->selected != selected)
            return;
        Q_EMIT selectedIndexChanged(oldSelected, selected);
    }
}

int PipsPager::selectedPageIndex() const
{
    return d_ptr->selected;
}

// Clamps instead of rejecting, so an index past the end selects the last page. With 10 pages and 5
// visible, going from 0 to 1 leaves the window at 0 and moves the selected pip from slot 0 to 1;
// going from 2 to 3 keeps it in slot 2 and slides the window from 0 to 1.
void PipsPager::setSelectedPageIndex(int index)
{
    index = d_ptr->clampedPageIndex(index);
    if (index == d_ptr->selected)
        return;
    const int old = d_ptr->selected;
    d_ptr->selected = index;
    // The starting points are the offsets as painted now, not the old resting values, so a change
    // made during an animation continues from where the pips are without a jump.
    const double fromSelected = d_ptr->selectedOffset;
    const double fromWindow = d_ptr->windowOffset;
    const double toSelected = d_ptr->restingSelectedOffset();
    const double toWindow = d_ptr->restingWindowOffset();
    d_ptr->clearInteractionState();
    d_ptr->updateAccessibleText();
    d_ptr->animate(d_ptr->selectionAnimation, fromSelected, toSelected, &PipsPager::setSelectedVisualOffset);
    d_ptr->animate(d_ptr->windowAnimation, fromWindow, toWindow, &PipsPager::setVisibleWindowOffset);
    update();
    accessibility::detail::notifyLogicalItemAccessibilitySelection(this, index);
    QPointer<PipsPager> guard(this);
    Q_EMIT selectedPageIndexChanged(index);
    // A slot that selected another page has announced it in full.
    if (guard && d_ptr->selected == index)
        Q_EMIT selectedIndexChanged(old, index);
}

int PipsPager::maxVisiblePips() const
{
    return d_ptr->maxVisible;
}

// A limit of 0 is workable: visiblePipCount() is then 0 and no pips are drawn or hit, while the
// buttons and keys still change pages.
void PipsPager::setMaxVisiblePips(int count)
{
    count = velora::detail::boundedPartCount(count);
    if (count == d_ptr->maxVisible)
        return;
    d_ptr->maxVisible = count;
    d_ptr->layoutChanged(true, true);
    Q_EMIT maxVisiblePipsChanged(count);
}

Qt::Orientation PipsPager::orientation() const
{
    return d_ptr->orientation;
}

void PipsPager::setOrientation(Qt::Orientation orientation)
{
    // A refused value leaves the property and layout untouched and emits nothing.
    if (!velora::detail::acceptEnumValue(
            orientation, Qt::Horizontal, Qt::Vertical, velora::logging::layoutCategory()))
        return;
    if (orientation == d_ptr->orientation)
        return;
    d_ptr->orientation = orientation;
    d_ptr->layoutChanged(true, true);
    Q_EMIT orientationChanged(orientation);
}

PipsPager::PipsPagerButtonVisibility PipsPager::previousButtonVisibility() const
{
    return d_ptr->previousVisibility;
}

void PipsPager::setPreviousButtonVisibility(PipsPagerButtonVisibility visibility)
{
    if (!velora::detail::acceptEnumValue(visibility, velora::logging::layoutCategory()))
        return;
    if (visibility == d_ptr->previousVisibility)
        return;
    // Both flags are set because moving to or from Collapsed adds or removes the button's space
    // and moves the pips.
    d_ptr->previousVisibility = visibility;
    d_ptr->layoutChanged(true, true);
    Q_EMIT previousButtonVisibilityChanged(visibility);
}

PipsPager::PipsPagerButtonVisibility PipsPager::nextButtonVisibility() const
{
    return d_ptr->nextVisibility;
}

void PipsPager::setNextButtonVisibility(PipsPagerButtonVisibility visibility)
{
    if (!velora::detail::acceptEnumValue(visibility, velora::logging::layoutCategory()))
        return;
    if (visibility == d_ptr->nextVisibility)
        return;
    d_ptr->nextVisibility = visibility;
    d_ptr->layoutChanged(true, true);
    Q_EMIT nextButtonVisibilityChanged(visibility);
}

int PipsPager::pipCellSize() const
{
    return d_ptr->cellSize;
}

void PipsPager::setPipCellSize(int size)
{
    size = velora::detail::boundedExtent(size, 1);
    if (size == d_ptr->cellSize)
        return;
    d_ptr->cellSize = size;
    // Resizing cells keeps the same pages and items, so the hover, the press and the accessibility
    // structure can stay. The offsets are in slots and need no conversion; syncing them just ends
    // a running animation.
    d_ptr->layoutChanged(false, false);
    Q_EMIT pipCellSizeChanged(size);
}

int PipsPager::inactivePipDiameter() const
{
    return d_ptr->inactiveDiameter;
}

void PipsPager::setInactivePipDiameter(int diameter)
{
    diameter = velora::detail::boundedExtent(diameter, 1);
    if (diameter == d_ptr->inactiveDiameter)
        return;
    // Diameters have no part in controlSize(), so a repaint is enough. Unselected pips wider than
    // the cells are cut at the edge of the pip area, but the selected one is painted without that
    // clip.
    d_ptr->inactiveDiameter = diameter;
    update();
    Q_EMIT inactivePipDiameterChanged(diameter);
}

int PipsPager::selectedPipDiameter() const
{
    return d_ptr->selectedDiameter;
}

void PipsPager::setSelectedPipDiameter(int diameter)
{
    diameter = velora::detail::boundedExtent(diameter, 1);
    if (diameter == d_ptr->selectedDiameter)
        return;
    d_ptr->selectedDiameter = diameter;
    update();
    Q_EMIT selectedPipDiameterChanged(diameter);
}

int PipsPager::navigationButtonSize() const
{
    return d_ptr->buttonSize;
}

void PipsPager::setNavigationButtonSize(int size)
{
    size = velora::detail::boundedExtent(size, 1);
    if (size == d_ptr->buttonSize)
        return;
    d_ptr->buttonSize = size;
    d_ptr->layoutChanged(false, false);
    Q_EMIT navigationButtonSizeChanged(size);
}

int PipsPager::navigationIconSize() const
{
    return d_ptr->iconSize;
}

void PipsPager::setNavigationIconSize(int size)
{
    size = velora::detail::boundedExtent(size, 1);
    if (size == d_ptr->iconSize)
        return;
    d_ptr->iconSize = size;
    update();
    Q_EMIT navigationIconSizeChanged(size);
}

bool PipsPager::isSelectionAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void PipsPager::setSelectionAnimationEnabled(bool enabled)
{
    if (enabled == d_ptr->animationEnabled)
        return;
    d_ptr->animationEnabled = enabled;
    // Ends a move in progress at its target, so the pips do not keep gliding after animation was
    // turned off.
    if (!enabled)
        d_ptr->syncOffsets();
    Q_EMIT selectionAnimationEnabledChanged(enabled);
}

int PipsPager::selectionAnimationDuration() const
{
    return d_ptr->animationDuration;
}

// Negative durations count as 0, which makes animate() jump to the target.
void PipsPager::setSelectionAnimationDuration(int durationMs)
{
    durationMs = std::max(0, durationMs);
    if (durationMs == d_ptr->animationDuration)
        return;
    d_ptr->animationDuration = durationMs;
    d_ptr->selectionAnimation->setDuration(durationMs);
    d_ptr->windowAnimation->setDuration(durationMs);
    Q_EMIT selectionAnimationDurationChanged(durationMs);
}

double PipsPager::selectedVisualOffset() const
{
    return d_ptr->selectedOffset;
}

// Moves only the painted pip; the selected page is unchanged. NaN is mapped to 0 explicitly,
// because std::clamp would let it through to the painter.
void PipsPager::setSelectedVisualOffset(double offset)
{
    // Without visible pips the upper bound would fall below the lower one.
    const int c = visiblePipCount();
    offset = c <= 0 || std::isnan(offset) ? 0.0 : std::clamp(offset, 0.0, double(c - 1));
    if (qFuzzyCompare(1.0 + offset, 1.0 + d_ptr->selectedOffset))
        return;
    d_ptr->selectedOffset = offset;
    update();
    Q_EMIT selectedVisualOffsetChanged(offset);
}

double PipsPager::visibleWindowOffset() const
{
    return d_ptr->windowOffset;
}

void PipsPager::setVisibleWindowOffset(double offset)
{
    // The highest possible first page: 5 for 10 pages with 5 visible, and 0 when all pages fit.
    const double upper = std::max(0, d_ptr->pages - visiblePipCount());
    offset = std::isnan(offset) ? 0.0 : std::clamp(offset, 0.0, upper);
    if (qFuzzyCompare(1.0 + offset, 1.0 + d_ptr->windowOffset))
        return;
    d_ptr->windowOffset = offset;
    update();
    Q_EMIT visibleWindowOffsetChanged(offset);
}

int PipsPager::visiblePipCount() const
{
    if (d_ptr->pages <= 0)
        return 0;
    return std::min(std::max(d_ptr->maxVisible, 0), d_ptr->pages);
}

// Centres the window on the selected page, then pushes it back inside the pages. With 10 pages and
// 5 visible, page 1 gives min(5, -1) and so 0, page 5 gives min(5, 3) = 3, and page 9 gives min(5,
// 7) = 5. An even count puts the selected page just after the middle: with 4 visible, page 5
// starts the window at 3 and sits in the third slot.
int PipsPager::firstVisiblePage() const
{
    const int c = visiblePipCount();
    if (c <= 0)
        return 0;
    return std::max(0, std::min(d_ptr->pages - c, d_ptr->selected - c / 2));
}

bool PipsPager::hasPreviousPage() const
{
    return d_ptr->pages > 0 && d_ptr->selected > 0;
}

bool PipsPager::hasNextPage() const
{
    return d_ptr->pages > 0 && d_ptr->selected < d_ptr->pages - 1;
}

// Returns false at the first page, where nothing happens; there is no wrapping round to the last.
bool PipsPager::goToPreviousPage()
{
    if (!hasPreviousPage())
        return false;
    setSelectedPageIndex(d_ptr->selected - 1);
    return true;
}

bool PipsPager::goToNextPage()
{
    if (!hasNextPage())
        return false;
    setSelectedPageIndex(d_ptr->selected + 1);
    return true;
}

// Gives an empty rectangle for a page outside the window. The cell is the one at rest, whatever
// the window offset is during an animation.
QRect PipsPager::pipHitRect(int pageIndex) const
{
    const int first = firstVisiblePage();
    const int c = visiblePipCount();
    if (pageIndex < first || qint64(pageIndex) >= qint64(first) + c)
        return QRect();
    return d_ptr->pipCellRect(pageIndex - first);
}

QRect PipsPager::previousButtonRect() const
{
    if (!d_ptr->reservesPrevious())
        return QRect();
    const QRect control = d_ptr->controlRect();
    const QRect rect(control.topLeft(), QSize(d_ptr->buttonSize, d_ptr->buttonSize));
    // Mirrors the rectangle within the control for right-to-left layouts: in a 108 px wide control
    // a 24 px button at 0 moves to 84. A vertical pager is not mirrored, as its order runs from
    // top to bottom either way.
    if (d_ptr->orientation == Qt::Horizontal)
        return QStyle::visualRect(layoutDirection(), control, rect);
    return rect;
}

QRect PipsPager::nextButtonRect() const
{
    if (!d_ptr->reservesNext())
        return QRect();
    const QRect control = d_ptr->controlRect();
    const QSize square(d_ptr->buttonSize, d_ptr->buttonSize);
    if (d_ptr->orientation == Qt::Horizontal) {
        // Computed for left-to-right first, 107 + 1 - 24 = 84 in a 108 px control starting at 0,
        // and then mirrored like the previous button.
        const QRect rect(QPoint(control.right() + 1 - d_ptr->buttonSize, control.top()), square);
        return QStyle::visualRect(layoutDirection(), control, rect);
    }
    return QRect(QPoint(control.left(), control.bottom() + 1 - d_ptr->buttonSize), square);
}

QSize PipsPager::sizeHint() const
{
    return d_ptr->controlSize();
}

QSize PipsPager::minimumSizeHint() const
{
    return d_ptr->controlSize();
}

void PipsPager::onThemeUpdated()
{
    // Theme broadcasts may arrive while the private part is being built or torn down.
    if (!d_ptr || !d_ptr->selectionAnimation)
        return;
    // Only the curve follows the theme. The duration is left alone, so a value set through
    // setSelectionAnimationDuration() outlives a theme change.
    d_ptr->selectionAnimation->setEasingCurve(themeAnimation().decelerate);
    d_ptr->windowAnimation->setEasingCurve(themeAnimation().decelerate);
    update();
}

// A press only arms a target; the page changes on release. Presses that hit nothing go to the base
// class, which by default leaves them to the parent widget.
void PipsPager::mousePressEvent(QMouseEvent *event)
{
    if (isEnabled() && event->button() == Qt::LeftButton) {
        const HitTarget target = d_ptr->hitTest(event->position().toPoint());
        if (target.kind != HitKind::None) {
            d_ptr->pressedTarget = target;
            setFocus(Qt::MouseFocusReason);
            update();
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void PipsPager::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const HitTarget pressed = d_ptr->pressedTarget;
    const HitTarget released = d_ptr->hitTest(event->position().toPoint());
    // Cleared before acting, since changing the page runs slots that may re-enter or even delete
    // the pager. After the switch only the event is touched, for the same reason.
    d_ptr->pressedTarget = {};
    update();
    // Releasing over anything other than the pressed target cancels the click, though the event is
    // still accepted.
    if (pressed.kind != HitKind::None && pressed == released) {
        switch (pressed.kind) {
        case HitKind::PreviousButton:
            goToPreviousPage();
            break;
        case HitKind::NextButton:
            goToNextPage();
            break;
        case HitKind::Pip:
            setSelectedPageIndex(pressed.index);
            break;
        case HitKind::None:
            break;
        }
    }
    event->accept();
}

void PipsPager::mouseMoveEvent(QMouseEvent *event)
{
    if (isEnabled())
        d_ptr->setHoverTarget(d_ptr->hitTest(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

// Home and End jump to the ends, and arrow keys step along the pager's own axis. Arrows of the
// other axis go to the base class so that a parent can use them. An arrow at the first or last
// page is still accepted although nothing changes.
void PipsPager::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled() || d_ptr->pages <= 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool horizontal = d_ptr->orientation == Qt::Horizontal;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Home:
        setSelectedPageIndex(0);
        break;
    case Qt::Key_End:
        setSelectedPageIndex(d_ptr->pages - 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!horizontal) {
            QWidget::keyPressEvent(event);
            return;
        }
        // Left goes back in a left-to-right layout (true != false), but forward in a right-to-left
        // one (true != true), matching the mirrored pips.
        if ((event->key() == Qt::Key_Left) != rtl)
            goToPreviousPage();
        else
            goToNextPage();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (horizontal) {
            QWidget::keyPressEvent(event);
            return;
        }
        if (event->key() == Qt::Key_Up)
            goToPreviousPage();
        else
            goToNextPage();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PipsPager::focusInEvent(QFocusEvent *event)
{
    // Repaints for the focus indicator and for buttons that are VisibleOnPointerOver, which focus
    // also reveals.
    update();
    QWidget::focusInEvent(event);
    if (d_ptr->pages > 0)
        accessibility::detail::notifyLogicalItemAccessibilityFocus(this, d_ptr->selected);
}

void PipsPager::focusOutEvent(QFocusEvent *event)
{
    // Drops the armed target, so a release that arrives after the focus has gone does not change
    // the page.
    d_ptr->pressedTarget = {};
    update();
    QWidget::focusOutEvent(event);
}

void PipsPager::enterEvent(QEnterEvent *event)
{
    d_ptr->hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PipsPager::leaveEvent(QEvent *event)
{
    // Repainting is needed even if no target was under the pointer, because the hovered flag alone
    // can show or hide the buttons.
    d_ptr->hovered = false;
    d_ptr->hoverTarget = {};
    unsetCursor();
    update();
    QWidget::leaveEvent(event);
}

// Paints the unselected pips inside the clip, then the selected pip over them, then the buttons
// and finally the focus indicator around the whole widget.
void PipsPager::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int c = visiblePipCount();
    if (c > 0) {
        painter.save();
        painter.setClipRect(d_ptr->pipsClipRect(), Qt::ReplaceClip);
        // Page p is painted at slot p - w. For w = 1.5, 5 visible and 10 pages, the loop runs from
        // page 0 at slot -1.5 to page 8 at slot 6.5; the clip cuts off what sticks out of the row,
        // so pips slide in and out at its ends.
        const double w = d_ptr->windowOffset;
        // Only the pips around the window are visited, so the cost does not grow with the page count.
        const qint64 from = std::max<qint64>(0, qint64(std::floor(w)) - 1);
        const qint64 to = std::min<qint64>(qint64(d_ptr->pages) - 1, qint64(std::ceil(c + w)) + 1);
        for (qint64 page = from; page <= to; ++page) {
            // The selected page is left out here because drawSelectedPip() paints it at its own
            // offset; otherwise it would show twice during a move.
            if (page != d_ptr->selected)
                d_ptr->drawPipAtVisualOffset(painter, int(page), double(page) - w);
        }
        painter.restore();
        // Comes after restore(), so an enlarged selected pip is not cut by the clip.
        d_ptr->drawSelectedPip(painter);
    }
    if (d_ptr->shouldPaintButton(d_ptr->previousVisibility, hasPreviousPage()))
        d_ptr->drawButton(painter, previousButtonRect(), true);
    if (d_ptr->shouldPaintButton(d_ptr->nextVisibility, hasNextPage()))
        d_ptr->drawButton(painter, nextButtonRect(), false);
    if (velora::detail::showsKeyboardFocus(this)) {
        const Colors &colors = themeColorsRef();
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), themeRadius().control, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

// Disabling or mirroring the widget makes the stored targets invalid, so both cases drop them. A
// change of direction needs no new offsets or size hint: slots stay the same and only
// pipCellRectF() and the button rectangles place them differently.
void PipsPager::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        d_ptr->clearInteractionState();
        update();
        accessibility::detail::notifyLogicalItemAccessibilityState(this, -1);
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        d_ptr->clearInteractionState();
        update();
    }
}

} // namespace velora::scrolling
