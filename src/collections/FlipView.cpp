#include "collections/FlipView.h"

#include "collections/FlipViewAccessibility_p.h"
#include "collections/FlipView_p.h"
#include "collections/ItemRowLook_p.h"
#include "core/EnumMember_p.h"
#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Logging.h"
#include "core/MotionPolicy.h"
#include "core/Painting_p.h"
#include "core/ParentLoop_p.h"
#include "core/StateColors_p.h"
#include "core/Typography.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace velora::collections {

namespace detail {

QRect flipViewPreviousButtonRect(const QRect &r, Qt::Orientation orientation, Qt::LayoutDirection direction)
{
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2;
    if (orientation == Qt::Horizontal)
        return velora::detail::visualRect(
            direction, r, QRect(QPoint(r.left() + 2, cy - 14), QPoint(r.left() + 17, cy + 13)));
    return QRect(QPoint(cx - 14, r.top() + 2), QPoint(cx + 13, r.top() + 17));
}

QRect flipViewNextButtonRect(const QRect &r, Qt::Orientation orientation, Qt::LayoutDirection direction)
{
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2;
    if (orientation == Qt::Horizontal)
        return velora::detail::visualRect(
            direction, r, QRect(QPoint(r.right() - 18, cy - 14), QPoint(r.right() - 3, cy + 13)));
    return QRect(QPoint(cx - 14, r.bottom() - 18), QPoint(cx + 13, r.bottom() - 3));
}

QRect flipViewPageIndicatorRect(
    const QRect &r, Qt::Orientation orientation, int pageCount, Qt::LayoutDirection direction)
{
    if (pageCount <= 0)
        return {};
    const int length = 14 * pageCount - 8;
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2;
    if (orientation == Qt::Horizontal)
        return velora::detail::visualRect(direction, r, QRect(cx - length / 2, r.bottom() - 18, length, 6));
    return QRect(r.right() - 18, cy - length / 2, 6, length);
}

FlipViewPrivate::FlipViewPrivate(FlipView *view)
    : q(view)
    , hosted(
          view, [this](QObject *key, velora::detail::HostedWidgets::Departure departure) {
              handlePageDeparted(key, departure == velora::detail::HostedWidgets::Departure::Destroyed);
          })
{
}

bool FlipViewPrivate::slideRunning() const
{
    return slideAnimation->state() == QAbstractAnimation::Running;
}

void FlipViewPrivate::raiseOverlay()
{
    if (FlipViewOverlay *widget = overlay)
        widget->raise();
}

void FlipViewPrivate::updateOverlay()
{
    if (FlipViewOverlay *widget = overlay)
        widget->update();
}

void FlipViewPrivate::layoutPages()
{
    const QRect r = q->rect();
    const int w = r.width();
    const int h = r.height();
    const bool horizontal = orientation == Qt::Horizontal;
    // Right to left the following page lies to the left: it slides in from there.
    const int forward = q->isRightToLeft() ? -1 : 1;
    for (int i = 0; i < pages.size(); ++i) {
        QWidget *page = pages.at(i).widget.data();
        if (!page)
            continue;
        if (i == currentIndex) {
            const int shift = int(horizontal ? w * slideOffset * forward : h * slideOffset);
            page->setGeometry(
                horizontal ? QRect(r.left() + shift, r.top(), w, h) : QRect(r.left(), r.top() + shift, w, h));
            page->setVisible(true);
        } else if (i == previousIndex && std::abs(slideOffset) > 0.001) {
            const double c = i < currentIndex ? slideOffset - 1.0 : slideOffset + 1.0;
            const int shift = int(c * (horizontal ? w * forward : h));
            page->setGeometry(horizontal ? r.translated(shift, 0) : r.translated(0, shift));
            page->setVisible(true);
        } else {
            page->setVisible(false);
        }
    }
    clipPagesToOutline();
}

void FlipViewPrivate::clipPagesToOutline()
{
    // A page is a square widget of any look. Each shown page keeps to the pixels that the rounded
    // outline covers whole; outside them the view shows what lies behind it, under its own rounded
    // fill and the border. A window of its own has nothing behind it: its overlay covers the corners.
    const QRegion outside = q->isWindow()
        ? QRegion()
        : QRegion(q->rect()) - painting::detail::roundedRectInterior(q->size(), q->themeRadius().control);
    for (PageRecord &record : pages) {
        QWidget *page = record.widget.data();
        if (!page || page->isHidden())
            continue;
        const QRegion cut = outside.translated(-page->pos()) & page->rect();
        const QRegion own = record.ownMask.isEmpty() ? QRegion(page->rect()) : record.ownMask;
        const QRegion mask = cut.isEmpty() ? record.ownMask : own - cut;
        if (page->mask() != mask) {
            if (mask.isEmpty())
                page->clearMask();
            else
                page->setMask(mask);
        }
    }
}

bool FlipViewPrivate::animateSlide(int from, int to)
{
    previousIndex = from;
    slideAnimation->stop();
    slideAnimation->setStartValue(from < to ? 1.0 : -1.0);
    slideAnimation->setEndValue(0.0);
    // A slide that ends at once runs a waiting gesture flip, whose slots may delete the view.
    const QPointer<FlipView> guard(q);
    velora::detail::startMotionTransition(
        slideAnimation, q->themeAnimation().normal, true, QAbstractAnimation::KeepWhenStopped);
    if (!guard)
        return false;
    // Without motion the slide ends where it started, at offset 0, so no offset change lays the pages.
    if (!slideRunning()) {
        slideOffset = 0.0;
        layoutPages();
        q->update();
    }
    return true;
}

void FlipViewPrivate::handleSlideFinished()
{
    if (pendingFlip == 0)
        return;
    const int flip = pendingFlip;
    pendingFlip = 0;
    const QPointer<FlipView> guard(q);
    ++slideFinishDepth;
    if (flip < 0)
        q->goPrevious();
    else
        q->goNext();
    if (!guard)
        return;
    --slideFinishDepth;
    wheelTimer.restart();
}

FlipViewPrivate::PageRecord FlipViewPrivate::extract(int index, bool restoreMask)
{
    const int oldCount = int(pages.size());
    const int oldCurrent = currentIndex;
    PageRecord record = pages.takeAt(index);
    hosted.forget(record.widget.data());
    // A page in its destructor still reads as alive through its guarded pointer; it is not touched.
    if (restoreMask)
        restoreOwnMask(record);
    const QPointer<FlipView> guard(q);
    updateAfterPageRemoval(index);
    if (guard)
        notifyFlipViewAccessibilityStructureChanged(q, oldCount, oldCurrent);
    return record;
}

void FlipViewPrivate::restoreOwnMask(const PageRecord &record)
{
    if (QWidget *page = record.widget.data(); page && page->mask() != record.ownMask) {
        if (record.ownMask.isEmpty())
            page->clearMask();
        else
            page->setMask(record.ownMask);
    }
}

void FlipViewPrivate::updateAfterPageRemoval(int index)
{
    slideAnimation->stop();
    slideOffset = 0.0;
    previousIndex = -1;
    pendingFlip = 0;
    if (pages.isEmpty()) {
        currentIndex = -1;
    } else if (index < currentIndex) {
        --currentIndex;
    } else if (index == currentIndex) {
        currentIndex = std::min(currentIndex, int(pages.size()) - 1);
    }
    layoutPages();
    raiseOverlay();
    q->update();
    Q_EMIT q->currentIndexChanged(currentIndex);
}

void FlipViewPrivate::handlePageDeparted(QObject *key, bool destroyed)
{
    if (destroying)
        return;
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).key == key) {
            extract(i, !destroyed);
            return;
        }
    }
}

} // namespace detail

FlipViewOverlay::FlipViewOverlay(FlipView *view)
    : QWidget(view)
    , m_view(view)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(view->rect());
    // The view becomes a window of its own, or stops being one, without a resize.
    view->installEventFilter(this);
}

FlipViewOverlay::~FlipViewOverlay() = default;

FlipView *FlipViewOverlay::view() const
{
    QWidget *owner = m_view.data();
    return owner && parentWidget() == owner ? static_cast<FlipView *>(owner) : nullptr;
}

bool FlipViewOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ParentChange && watched == m_view.data()) {
        if (FlipView *owner = view()) {
            owner->d_ptr->clipPagesToOutline();
            update();
        }
    }
    // The buttons, their chevrons, the dots and a running slide all change sides with the direction.
    if (event->type() == QEvent::LayoutDirectionChange && watched == m_view.data()) {
        if (FlipView *owner = view()) {
            owner->d_ptr->layoutPages();
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

FlipView::FlipView(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<detail::FlipViewPrivate>(this))
{
    detail::ensureFlipViewAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);

    d_ptr->slideAnimation = new QPropertyAnimation(this, "slideOffset", this);
    const Animation tokens = themeAnimation();
    d_ptr->slideAnimation->setDuration(tokens.normal);
    d_ptr->slideAnimation->setEasingCurve(tokens.decelerate);
    connect(
        d_ptr->slideAnimation, &QAbstractAnimation::finished, this, [this] { d_ptr->handleSlideFinished(); });

    d_ptr->overlay.reset(this, new FlipViewOverlay(this));
    d_ptr->overlay->show();
}

FlipView::~FlipView()
{
    d_ptr->destroying = true;
    d_ptr->slideAnimation->stop();
    if (d_ptr->slideFinishDepth > 0) {
        d_ptr->slideAnimation->setParent(nullptr);
        d_ptr->slideAnimation->deleteLater();
    }
    for (const detail::FlipViewPrivate::PageRecord &record : std::as_const(d_ptr->pages)) {
        QWidget *page = record.widget.data();
        const WidgetOwnership ownership = d_ptr->hosted.ownership(page);
        const QPointer<QWidget> previousParent = d_ptr->hosted.formerParent(page);
        if (!d_ptr->hosted.forget(page))
            continue;
        d_ptr->restoreOwnMask(record);
        if (ownership == WidgetOwnership::Borrowed)
            page->setParent(nullptr);
        else if (ownership == WidgetOwnership::Reparented)
            page->setParent(previousParent.data());
    }
}

int FlipView::pageCount() const
{
    return int(d_ptr->pages.size());
}

QWidget *FlipView::pageAt(int index) const
{
    return isValidPageIndex(index) ? d_ptr->pages.at(index).widget.data() : nullptr;
}

WidgetOwnership FlipView::pageOwnershipAt(int index) const
{
    return isValidPageIndex(index) ? d_ptr->hosted.ownership(d_ptr->pages.at(index).widget.data())
                                   : WidgetOwnership::Borrowed;
}

int FlipView::indexOfPage(const QWidget *page) const
{
    if (!page)
        return -1;
    for (int i = 0; i < d_ptr->pages.size(); ++i) {
        if (d_ptr->pages.at(i).key == page)
            return i;
    }
    return -1;
}

bool FlipView::isValidPageIndex(int index) const
{
    return index >= 0 && index < d_ptr->pages.size();
}

bool FlipView::insertPage(int index, QWidget *page, WidgetOwnership ownership)
{
    if (!velora::detail::acceptEnumValue(ownership, velora::logging::layoutCategory()))
        return false;
    if (!page || velora::detail::closesParentLoop(this, page) || indexOfPage(page) >= 0)
        return false;
    const int oldCount = pageCount();
    const int oldCurrent = d_ptr->currentIndex;
    const int position = std::clamp(index, 0, pageCount());

    detail::FlipViewPrivate::PageRecord record;
    record.key = page;
    record.widget = page;
    record.ownMask = page->mask();
    d_ptr->hosted.add(page, ownership);
    page->setParent(this);
    d_ptr->pages.insert(position, record);

    if (d_ptr->currentIndex < 0)
        d_ptr->currentIndex = 0;
    else if (d_ptr->currentIndex >= position)
        ++d_ptr->currentIndex;
    // The page sliding out stays the same widget.
    if (d_ptr->previousIndex >= position)
        ++d_ptr->previousIndex;

    d_ptr->layoutPages();
    d_ptr->raiseOverlay();
    update();
    detail::notifyFlipViewAccessibilityStructureChanged(this, oldCount, oldCurrent);
    return true;
}

bool FlipView::insertPage(int index, QWidget *page)
{
    return insertPage(index, page, WidgetOwnership::Owned);
}

bool FlipView::addPage(QWidget *page, WidgetOwnership ownership)
{
    return insertPage(pageCount(), page, ownership);
}

bool FlipView::addPage(QWidget *page)
{
    return addPage(page, WidgetOwnership::Owned);
}

QWidget *FlipView::takePage(int index)
{
    if (!isValidPageIndex(index))
        return nullptr;
    const QPointer<QWidget> page = d_ptr->pages.at(index).widget;
    d_ptr->extract(index);
    // A slot of the removal may have given it another home meanwhile: then it is that home's.
    if (!page || page->parentWidget() != this)
        return nullptr;
    page->hide();
    page->setParent(nullptr);
    return page.data();
}

QWidget *FlipView::removePage(int index)
{
    return takePage(index);
}

bool FlipView::releasePage(int index)
{
    if (!isValidPageIndex(index))
        return false;
    QWidget *held = d_ptr->pages.at(index).widget.data();
    const WidgetOwnership ownership = d_ptr->hosted.ownership(held);
    const QPointer<QWidget> previousParent = d_ptr->hosted.formerParent(held);
    const detail::FlipViewPrivate::PageRecord record = d_ptr->extract(index);
    QWidget *page = record.widget.data();
    if (page && page->parentWidget() == this)
        velora::detail::HostedWidgets::dispose(page, ownership, previousParent.data());
    return true;
}

int FlipView::currentIndex() const
{
    return d_ptr->currentIndex;
}

void FlipView::setCurrentIndex(int index)
{
    if (d_ptr->pages.isEmpty())
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == d_ptr->currentIndex)
        return;
    const int old = d_ptr->currentIndex;
    d_ptr->currentIndex = index;
    if (!d_ptr->animateSlide(old, index))
        return;
    const QPointer<FlipView> guard(this);
    Q_EMIT currentIndexChanged(index);
    if (guard)
        detail::notifyFlipViewAccessibilityCurrentChanged(this, old);
}

void FlipView::goNext()
{
    if (d_ptr->currentIndex < pageCount() - 1)
        setCurrentIndex(d_ptr->currentIndex + 1);
}

void FlipView::goPrevious()
{
    if (d_ptr->currentIndex > 0)
        setCurrentIndex(d_ptr->currentIndex - 1);
}

Qt::Orientation FlipView::orientation() const
{
    return d_ptr->orientation;
}

void FlipView::setOrientation(Qt::Orientation orientation)
{
    if (d_ptr->orientation == orientation)
        return;
    d_ptr->orientation = orientation;
    d_ptr->layoutPages();
    update();
    d_ptr->updateOverlay();
    const QPointer<FlipView> guard(this);
    Q_EMIT orientationChanged();
    if (guard)
        detail::notifyFlipViewAccessibilityOrientationChanged(this);
}

bool FlipView::showNavigationButtons() const
{
    return d_ptr->showNavigationButtons;
}

bool FlipView::areNavigationButtonsVisible() const
{
    return d_ptr->showNavigationButtons;
}

void FlipView::setShowNavigationButtons(bool show)
{
    if (d_ptr->showNavigationButtons == show)
        return;
    d_ptr->showNavigationButtons = show;
    update();
    d_ptr->updateOverlay();
    Q_EMIT showNavigationButtonsChanged();
}

bool FlipView::showPageIndicator() const
{
    return d_ptr->showPageIndicator;
}

bool FlipView::isPageIndicatorVisible() const
{
    return d_ptr->showPageIndicator;
}

void FlipView::setShowPageIndicator(bool show)
{
    if (d_ptr->showPageIndicator == show)
        return;
    d_ptr->showPageIndicator = show;
    update();
    d_ptr->updateOverlay();
    Q_EMIT showPageIndicatorChanged();
}

double FlipView::slideOffset() const
{
    return d_ptr->slideOffset;
}

void FlipView::setSlideOffset(double offset)
{
    // A slide runs between one page length either way; further out no page shows, and a page length
    // times a huge offset overflows the pixel position it becomes.
    offset = std::isnan(offset) ? 0.0 : std::clamp(offset, -1.0, 1.0);
    if (qFuzzyCompare(offset, d_ptr->slideOffset))
        return;
    d_ptr->slideOffset = offset;
    d_ptr->layoutPages();
    update();
    Q_EMIT slideOffsetChanged(offset);
}

QSize FlipView::sizeHint() const
{
    return { 400, 270 };
}

QSize FlipView::minimumSizeHint() const
{
    return { 100, 60 };
}

void FlipView::onThemeUpdated()
{
    const Animation tokens = themeAnimation();
    d_ptr->slideAnimation->setDuration(tokens.normal);
    d_ptr->slideAnimation->setEasingCurve(tokens.decelerate);
    d_ptr->clipPagesToOutline();
    update();
    d_ptr->updateOverlay();
}

void FlipView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const qreal radius = themeRadius().control;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), themeColorsRef().bgSolid);
}

void FlipView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (FlipViewOverlay *overlay = d_ptr->overlay)
        overlay->setGeometry(rect());
    clearMask();
    d_ptr->layoutPages();
}

namespace {

void drawNavButton(QPainter &painter, const FlipView &view, const QRect &rect, bool isNext, bool hovered,
    bool pressed, Qt::Orientation orientation, Qt::LayoutDirection direction)
{
    const VeloraElement::Colors &colors = view.themeColorsRef();
    // Each chevron points the way its page lies: right to left the next page is to the left.
    const bool pointsRight = isNext != (direction == Qt::RightToLeft);
    QColor background = pressed ? colors.bgSolid : hovered ? colors.bgLayerAlt : colors.bgLayer;
    background.setAlpha(230);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(rect), 3, 3);
    // A theme whose three surfaces are one black (high contrast) outlines the button under the pointer.
    if (pressed || hovered)
        velora::detail::paintStateOutline(painter, QRectF(rect), 3, view, background, colors.bgLayer);
    painter.setPen(pressed || hovered ? colors.textSecondary : colors.strokeStrong);
    const QString glyph = orientation == Qt::Horizontal
        ? (pointsRight ? Typography::Icons::ChevronRight : Typography::Icons::ChevronLeft)
        : (isNext ? Typography::Icons::ChevronDown : Typography::Icons::ChevronUp);
    Typography::Icons::paintGlyph(painter, QRectF(rect), glyph, pressed ? 8 : 10, Qt::AlignCenter);
}

// How far the current page's dot reaches beyond the others on every side where colour alone does not
// tell them apart: a 10 px dot among 6 px ones.
constexpr int kCurrentDotGrowth = 2;
// Room between the dots and the edge of the capsule they sit on; the grown current dot keeps some too.
constexpr int kDotBackingPadding = 5;

} // namespace

void FlipViewOverlay::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // Moved into another window, the overlay has no view to draw the frame and buttons of.
    FlipView *owner = view();
    if (!owner)
        return;
    const detail::FlipViewPrivate &d = *owner->d_ptr;
    const VeloraElement::Colors &colors = owner->themeColorsRef();
    const qreal k = owner->themeRadius().control;
    const QRectF full(0, 0, width(), height());
    const QRectF inner(0.5, 0.5, width() - 1, height() - 1);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Outside the outline the view's mask shows what lies behind it; nothing lies behind a window.
    if (owner->isWindow()) {
        QPainterPath corners;
        corners.addRect(full);
        QPainterPath rounded;
        rounded.addRoundedRect(inner, k, k);
        painter.setPen(Qt::NoPen);
        painter.fillPath(corners.subtracted(rounded), colors.bgCanvas);
    }

    QPen border(colors.strokeDefault, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, k, k);

    const int count = int(d.pages.size());
    if (d.buttonsActive()) {
        if (d.previousButtonActive())
            drawNavButton(painter, *owner, d.previousButtonRect(), false, d.prevHovered, d.prevPressed,
                d.orientation, owner->layoutDirection());
        if (d.nextButtonActive())
            drawNavButton(painter, *owner, d.nextButtonRect(), true, d.nextHovered, d.nextPressed,
                d.orientation, owner->layoutDirection());
    }
    if (d.showPageIndicator && count >= 2) {
        const QRect indicator = detail::flipViewPageIndicatorRect(
            owner->rect(), d.orientation, count, owner->layoutDirection());
        if (!indicator.isNull()) {
            painter.setPen(Qt::NoPen);
            // The dots lie over the page, a picture of any colour: laid straight on it, a mid tone took
            // them below 3:1. They sit on an opaque capsule of the buttons' surface instead, so that
            // their contrast is the theme's, whatever the page shows.
            QColor surface = colors.bgLayer;
            surface.setAlpha(255);
            const QRectF backing = QRectF(indicator).adjusted(
                -kDotBackingPadding, -kDotBackingPadding, kDotBackingPadding, kDotBackingPadding);
            const qreal capsule = std::min(backing.width(), backing.height()) / 2;
            painter.setBrush(surface);
            painter.drawRoundedRect(backing, capsule, capsule);
            // Where the two inks do not stand 3:1 apart on that surface (a high-contrast theme gives
            // every text token one ink), the current dot cannot differ from the others by colour alone:
            // it grows as well, about the same centre.
            using velora::detail::blendedOver;
            const double apart = velora::detail::contrastRatio(
                blendedOver(colors.textPrimary, surface), blendedOver(colors.textTertiary, surface));
            const int grow = apart < 3.0 ? kCurrentDotGrowth : 0;
            for (int i = 0; i < count; ++i) {
                const QPoint step = d.orientation == Qt::Horizontal ? QPoint(14 * i, 0) : QPoint(0, 14 * i);
                // The first page's dot stands at the leading end, as the pips of a pager do.
                const QRect dot = velora::detail::visualRect(
                    owner->layoutDirection(), indicator, QRect(indicator.topLeft() + step, QSize(6, 6)));
                const bool current = i == d.currentIndex;
                painter.setBrush(current ? colors.textPrimary : colors.textTertiary);
                painter.drawEllipse(current ? dot.adjusted(-grow, -grow, grow, grow) : dot);
            }
        }
    }
    if (velora::detail::showsKeyboardFocus(owner))
        painting::detail::paintFocusIndicator(
            painter, full, k, colors.strokeFocusOuter, colors.strokeFocusInner);
}

} // namespace velora::collections
