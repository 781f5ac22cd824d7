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
    double selectedOffset = 0.0;
    double windowOffset = 0.0;
    bool hovered = false;
    HitTarget hoverTarget;
    HitTarget pressedTarget;
    QVariantAnimation *selectionAnimation = nullptr;
    QVariantAnimation *windowAnimation = nullptr;
    QString lastAutomaticDescription;

    int clampedPageIndex(int index) const { return pages <= 0 ? 0 : std::clamp(index, 0, pages - 1); }
    bool reservesPrevious() const { return previousVisibility != Collapsed; }
    bool reservesNext() const { return nextVisibility != Collapsed; }

    QSize controlSize() const
    {
        const qint64 c = q->visiblePipCount();
        const qint64 length = (reservesPrevious() ? buttonSize : 0) + qint64(cellSize) * c
            + (reservesNext() ? buttonSize : 0);
        const int along = int(std::min(length, kMaxLength));
        const int across = reservesPrevious() || reservesNext() ? buttonSize : cellSize;
        return orientation == Qt::Horizontal ? QSize(along, across) : QSize(across, along);
    }

    QRect controlRect() const
    {
        const QSize size = controlSize();
        const int left = (q->width() - 1) / 2 - (size.width() - 1) / 2;
        const int top = (q->height() - 1) / 2 - (size.height() - 1) / 2;
        return QRect(QPoint(left, top), size);
    }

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

    QRect pipsClipRect() const
    {
        const int c = q->visiblePipCount();
        if (c <= 0)
            return QRect();
        return pipCellRect(0).united(pipCellRect(c - 1));
    }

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
            glyph = previous != rtl ? kChevronLeft : kChevronRight;
        }
        painter.setPen(caretColor(target));
        Typography::Icons::paintGlyph(painter, rect, glyph, iconSize, Qt::AlignHCenter | Qt::AlignVCenter);
    }

    double restingSelectedOffset() const
    {
        const int c = q->visiblePipCount();
        if (c < 1)
            return 0.0;
        return std::clamp(selected - q->firstVisiblePage(), 0, c - 1);
    }

    double restingWindowOffset() const { return q->firstVisiblePage(); }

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

    void animate(QVariantAnimation *animation, double from, double to, void (PipsPager::*setter)(double))
    {
        animation->stop();
        if (animationEnabled && animationDuration > 0 && !qFuzzyCompare(1.0 + from, 1.0 + to)) {
            animation->setDuration(animationDuration);
            animation->setEasingCurve(q->themeAnimation().decelerate);
            (q->*setter)(from);
            animation->setStartValue(from);
            animation->setKeyValueAt(0.5, (from + to) / 2.0);
            animation->setEndValue(to);
            velora::detail::startMotionTransition(animation, animationDuration, animationEnabled,
                QAbstractAnimation::KeepWhenStopped);
            return;
        }
        (q->*setter)(to);
    }

    void clearInteractionState()
    {
        hoverTarget = {};
        pressedTarget = {};
        q->unsetCursor();
    }

    void updateAccessibleText()
    {
        const QString text = pages > 0 ? QStringLiteral("%1 / %2").arg(selected + 1).arg(pages) : QString();
        const QString current = q->accessibleDescription();
        if (current.isEmpty() || current == lastAutomaticDescription)
            q->setAccessibleDescription(text);
        lastAutomaticDescription = text;
    }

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
    , d(std::make_unique<PipsPagerPrivate>(this))
{
    detail::ensurePipsPagerAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    d->animationDuration = themeAnimation().normal;

    d->selectionAnimation = new QVariantAnimation(this);
    d->windowAnimation = new QVariantAnimation(this);
    for (QVariantAnimation *animation : { d->selectionAnimation, d->windowAnimation }) {
        animation->setDuration(d->animationDuration);
        animation->setEasingCurve(themeAnimation().decelerate);
    }
    connect(d->selectionAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setSelectedVisualOffset(value.toDouble()); });
    connect(d->windowAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setVisibleWindowOffset(value.toDouble()); });
    d->updateAccessibleText();
}

PipsPager::~PipsPager() = default;

int PipsPager::numberOfPages() const
{
    return d->pages;
}

void PipsPager::setNumberOfPages(int pages)
{
    pages = std::max(0, pages);
    const int oldPages = d->pages;
    const int oldSelected = d->selected;
    const int selected = pages <= 0 ? 0 : std::clamp(d->selected, 0, pages - 1);
    if (pages == oldPages && selected == oldSelected)
        return;
    d->pages = pages;
    d->selected = selected;
    d->clearInteractionState();
    d->syncOffsets();
    d->updateAccessibleText();
    updateGeometry();
    update();
    QPointer<PipsPager> guard(this);
    if (pages != oldPages) {
        accessibility::detail::notifyLogicalItemAccessibilityStructure(this);
        Q_EMIT numberOfPagesChanged(pages);
        if (!guard)
            return;
    }
    // A slot that selected another page has announced that page in full; the selection of this call,
    // no longer true, is not told after it.
    if (selected != oldSelected && d->selected == selected) {
        accessibility::detail::notifyLogicalItemAccessibilitySelection(this, selected);
        Q_EMIT selectedPageIndexChanged(selected);
        if (!guard || d->selected != selected)
            return;
        Q_EMIT selectedIndexChanged(oldSelected, selected);
    }
}

int PipsPager::selectedPageIndex() const
{
    return d->selected;
}

void PipsPager::setSelectedPageIndex(int index)
{
    index = d->clampedPageIndex(index);
    if (index == d->selected)
        return;
    const int old = d->selected;
    d->selected = index;
    const double fromSelected = d->selectedOffset;
    const double fromWindow = d->windowOffset;
    const double toSelected = d->restingSelectedOffset();
    const double toWindow = d->restingWindowOffset();
    d->clearInteractionState();
    d->updateAccessibleText();
    d->animate(d->selectionAnimation, fromSelected, toSelected, &PipsPager::setSelectedVisualOffset);
    d->animate(d->windowAnimation, fromWindow, toWindow, &PipsPager::setVisibleWindowOffset);
    update();
    accessibility::detail::notifyLogicalItemAccessibilitySelection(this, index);
    QPointer<PipsPager> guard(this);
    Q_EMIT selectedPageIndexChanged(index);
    // A slot that selected another page has announced it in full.
    if (guard && d->selected == index)
        Q_EMIT selectedIndexChanged(old, index);
}

int PipsPager::maxVisiblePips() const
{
    return d->maxVisible;
}

void PipsPager::setMaxVisiblePips(int count)
{
    count = velora::detail::boundedPartCount(count);
    if (count == d->maxVisible)
        return;
    d->maxVisible = count;
    d->layoutChanged(true, true);
    Q_EMIT maxVisiblePipsChanged(count);
}

Qt::Orientation PipsPager::orientation() const
{
    return d->orientation;
}

void PipsPager::setOrientation(Qt::Orientation orientation)
{
    if (!velora::detail::acceptEnumValue(
            orientation, Qt::Horizontal, Qt::Vertical, velora::logging::layoutCategory()))
        return;
    if (orientation == d->orientation)
        return;
    d->orientation = orientation;
    d->layoutChanged(true, true);
    Q_EMIT orientationChanged(orientation);
}

PipsPager::PipsPagerButtonVisibility PipsPager::previousButtonVisibility() const
{
    return d->previousVisibility;
}

void PipsPager::setPreviousButtonVisibility(PipsPagerButtonVisibility visibility)
{
    if (!velora::detail::acceptEnumValue(visibility, velora::logging::layoutCategory()))
        return;
    if (visibility == d->previousVisibility)
        return;
    d->previousVisibility = visibility;
    d->layoutChanged(true, true);
    Q_EMIT previousButtonVisibilityChanged(visibility);
}

PipsPager::PipsPagerButtonVisibility PipsPager::nextButtonVisibility() const
{
    return d->nextVisibility;
}

void PipsPager::setNextButtonVisibility(PipsPagerButtonVisibility visibility)
{
    if (!velora::detail::acceptEnumValue(visibility, velora::logging::layoutCategory()))
        return;
    if (visibility == d->nextVisibility)
        return;
    d->nextVisibility = visibility;
    d->layoutChanged(true, true);
    Q_EMIT nextButtonVisibilityChanged(visibility);
}

int PipsPager::pipCellSize() const
{
    return d->cellSize;
}

void PipsPager::setPipCellSize(int size)
{
    size = velora::detail::boundedExtent(size, 1);
    if (size == d->cellSize)
        return;
    d->cellSize = size;
    d->layoutChanged(false, false);
    Q_EMIT pipCellSizeChanged(size);
}

int PipsPager::inactivePipDiameter() const
{
    return d->inactiveDiameter;
}

void PipsPager::setInactivePipDiameter(int diameter)
{
    diameter = velora::detail::boundedExtent(diameter, 1);
    if (diameter == d->inactiveDiameter)
        return;
    d->inactiveDiameter = diameter;
    update();
    Q_EMIT inactivePipDiameterChanged(diameter);
}

int PipsPager::selectedPipDiameter() const
{
    return d->selectedDiameter;
}

void PipsPager::setSelectedPipDiameter(int diameter)
{
    diameter = velora::detail::boundedExtent(diameter, 1);
    if (diameter == d->selectedDiameter)
        return;
    d->selectedDiameter = diameter;
    update();
    Q_EMIT selectedPipDiameterChanged(diameter);
}

int PipsPager::navigationButtonSize() const
{
    return d->buttonSize;
}

void PipsPager::setNavigationButtonSize(int size)
{
    size = velora::detail::boundedExtent(size, 1);
    if (size == d->buttonSize)
        return;
    d->buttonSize = size;
    d->layoutChanged(false, false);
    Q_EMIT navigationButtonSizeChanged(size);
}

int PipsPager::navigationIconSize() const
{
    return d->iconSize;
}

void PipsPager::setNavigationIconSize(int size)
{
    size = velora::detail::boundedExtent(size, 1);
    if (size == d->iconSize)
        return;
    d->iconSize = size;
    update();
    Q_EMIT navigationIconSizeChanged(size);
}

bool PipsPager::isSelectionAnimationEnabled() const
{
    return d->animationEnabled;
}

void PipsPager::setSelectionAnimationEnabled(bool enabled)
{
    if (enabled == d->animationEnabled)
        return;
    d->animationEnabled = enabled;
    if (!enabled)
        d->syncOffsets();
    Q_EMIT selectionAnimationEnabledChanged(enabled);
}

int PipsPager::selectionAnimationDuration() const
{
    return d->animationDuration;
}

void PipsPager::setSelectionAnimationDuration(int durationMs)
{
    durationMs = std::max(0, durationMs);
    if (durationMs == d->animationDuration)
        return;
    d->animationDuration = durationMs;
    d->selectionAnimation->setDuration(durationMs);
    d->windowAnimation->setDuration(durationMs);
    Q_EMIT selectionAnimationDurationChanged(durationMs);
}

double PipsPager::selectedVisualOffset() const
{
    return d->selectedOffset;
}

void PipsPager::setSelectedVisualOffset(double offset)
{
    // Without visible pips the upper bound would fall below the lower one.
    const int c = visiblePipCount();
    offset = c <= 0 || std::isnan(offset) ? 0.0 : std::clamp(offset, 0.0, double(c - 1));
    if (qFuzzyCompare(1.0 + offset, 1.0 + d->selectedOffset))
        return;
    d->selectedOffset = offset;
    update();
}

double PipsPager::visibleWindowOffset() const
{
    return d->windowOffset;
}

void PipsPager::setVisibleWindowOffset(double offset)
{
    const double upper = std::max(0, d->pages - visiblePipCount());
    offset = std::isnan(offset) ? 0.0 : std::clamp(offset, 0.0, upper);
    if (qFuzzyCompare(1.0 + offset, 1.0 + d->windowOffset))
        return;
    d->windowOffset = offset;
    update();
}

int PipsPager::visiblePipCount() const
{
    if (d->pages <= 0)
        return 0;
    return std::min(std::max(d->maxVisible, 0), d->pages);
}

int PipsPager::firstVisiblePage() const
{
    const int c = visiblePipCount();
    if (c <= 0)
        return 0;
    return std::max(0, std::min(d->pages - c, d->selected - c / 2));
}

bool PipsPager::hasPreviousPage() const
{
    return d->pages > 0 && d->selected > 0;
}

bool PipsPager::hasNextPage() const
{
    return d->pages > 0 && d->selected < d->pages - 1;
}

bool PipsPager::goToPreviousPage()
{
    if (!hasPreviousPage())
        return false;
    setSelectedPageIndex(d->selected - 1);
    return true;
}

bool PipsPager::goToNextPage()
{
    if (!hasNextPage())
        return false;
    setSelectedPageIndex(d->selected + 1);
    return true;
}

QRect PipsPager::pipHitRect(int pageIndex) const
{
    const int first = firstVisiblePage();
    const int c = visiblePipCount();
    if (pageIndex < first || qint64(pageIndex) >= qint64(first) + c)
        return QRect();
    return d->pipCellRect(pageIndex - first);
}

QRect PipsPager::previousButtonRect() const
{
    if (!d->reservesPrevious())
        return QRect();
    const QRect control = d->controlRect();
    const QRect rect(control.topLeft(), QSize(d->buttonSize, d->buttonSize));
    if (d->orientation == Qt::Horizontal)
        return QStyle::visualRect(layoutDirection(), control, rect);
    return rect;
}

QRect PipsPager::nextButtonRect() const
{
    if (!d->reservesNext())
        return QRect();
    const QRect control = d->controlRect();
    const QSize square(d->buttonSize, d->buttonSize);
    if (d->orientation == Qt::Horizontal) {
        const QRect rect(QPoint(control.right() + 1 - d->buttonSize, control.top()), square);
        return QStyle::visualRect(layoutDirection(), control, rect);
    }
    return QRect(QPoint(control.left(), control.bottom() + 1 - d->buttonSize), square);
}

QSize PipsPager::sizeHint() const
{
    return d->controlSize();
}

QSize PipsPager::minimumSizeHint() const
{
    return d->controlSize();
}

void PipsPager::onThemeUpdated()
{
    // Theme broadcasts may arrive while the private part is being built or torn down.
    if (!d || !d->selectionAnimation)
        return;
    d->selectionAnimation->setEasingCurve(themeAnimation().decelerate);
    d->windowAnimation->setEasingCurve(themeAnimation().decelerate);
    update();
}

void PipsPager::mousePressEvent(QMouseEvent *event)
{
    if (isEnabled() && event->button() == Qt::LeftButton) {
        const HitTarget target = d->hitTest(event->position().toPoint());
        if (target.kind != HitKind::None) {
            d->pressedTarget = target;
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
    const HitTarget pressed = d->pressedTarget;
    const HitTarget released = d->hitTest(event->position().toPoint());
    d->pressedTarget = {};
    update();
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
        d->setHoverTarget(d->hitTest(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void PipsPager::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled() || d->pages <= 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool horizontal = d->orientation == Qt::Horizontal;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Home:
        setSelectedPageIndex(0);
        break;
    case Qt::Key_End:
        setSelectedPageIndex(d->pages - 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!horizontal) {
            QWidget::keyPressEvent(event);
            return;
        }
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
    update();
    QWidget::focusInEvent(event);
    if (d->pages > 0)
        accessibility::detail::notifyLogicalItemAccessibilityFocus(this, d->selected);
}

void PipsPager::focusOutEvent(QFocusEvent *event)
{
    d->pressedTarget = {};
    update();
    QWidget::focusOutEvent(event);
}

void PipsPager::enterEvent(QEnterEvent *event)
{
    d->hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PipsPager::leaveEvent(QEvent *event)
{
    d->hovered = false;
    d->hoverTarget = {};
    unsetCursor();
    update();
    QWidget::leaveEvent(event);
}

void PipsPager::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int c = visiblePipCount();
    if (c > 0) {
        painter.save();
        painter.setClipRect(d->pipsClipRect(), Qt::ReplaceClip);
        const double w = d->windowOffset;
        // Only the pips around the window are visited, so the cost does not grow with the page count.
        const qint64 from = std::max<qint64>(0, qint64(std::floor(w)) - 1);
        const qint64 to = std::min<qint64>(qint64(d->pages) - 1, qint64(std::ceil(c + w)) + 1);
        for (qint64 page = from; page <= to; ++page) {
            if (page != d->selected)
                d->drawPipAtVisualOffset(painter, int(page), double(page) - w);
        }
        painter.restore();
        d->drawSelectedPip(painter);
    }
    if (d->shouldPaintButton(d->previousVisibility, hasPreviousPage()))
        d->drawButton(painter, previousButtonRect(), true);
    if (d->shouldPaintButton(d->nextVisibility, hasNextPage()))
        d->drawButton(painter, nextButtonRect(), false);
    if (velora::detail::showsKeyboardFocus(this)) {
        const Colors &colors = themeColorsRef();
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), themeRadius().control, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

void PipsPager::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        d->clearInteractionState();
        update();
        accessibility::detail::notifyLogicalItemAccessibilityState(this, -1);
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        d->clearInteractionState();
        update();
    }
}

} // namespace velora::scrolling
