/*
 * Shows one page at a time out of an ordered list, can slide a newly chosen page in, and tracks
 * who owns each page. The records, the stacked layout and the current index describe the same
 * pages, so they are changed together and in the same order. A change of page announces the new
 * index first, then brings the page up to the current theme, shows it and, where allowed, animates
 * it. Removing or replacing a page first cuts a running slide short. Signals run slots that may
 * delete the host, which is why a guarded pointer is tested before work continues after one.
 */
#include "navigation/StackContentHost.h"
#include "navigation/StackContentHost_p.h"

#include "core/MotionPolicy.h"
#include "core/Painting.h"
#include "core/Painting_p.h"
#include "core/ParentLoop_p.h"
#include "dialogs_flyouts/overlay/RoundedCornerPath.h"
#include "navigation/NavigationPainting_p.h"
#include "windowing/BackdropState.h"

#include <QtCore/QParallelAnimationGroup>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velora::navigation {

namespace {

// Dynamic property on each stacked widget with the theme generation it was last brought up to;
// showOnlyStackWidget() compares it to skip needless catch-ups.
constexpr char kThemedGenerationProperty[] = "veloraThemedGeneration";
constexpr char kBlankPageName[] = "StackContentHostBlankPage";

// Hidden pages are not updated here until they are shown. The dynamic_cast picks out the themed
// elements and passes over plain Qt widgets; findChildren() searches recursively, so deeply nested
// elements are reached too.
void themeCatchUp(QWidget *widget)
{
    if (auto *element = dynamic_cast<VeloraElement *>(widget))
        element->onThemeUpdated();
    const QList<QWidget *> descendants = widget->findChildren<QWidget *>();
    for (QWidget *child : descendants) {
        if (auto *element = dynamic_cast<VeloraElement *>(child))
            element->onThemeUpdated();
    }
}

} // namespace

StackContentHostPrivate::StackContentHostPrivate(StackContentHost *host)
    : q(host)
    , hosted(host, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        // A page that leaves by itself, deleted or taken by another parent, comes back through
        // here so that its record goes as well.
        handlePageDeparted(widget, departure);
    })
{ }

QRect StackContentHostPrivate::pageRect() const
{
    return QRect(0, 0, q->width(), q->height());
}

// The provider is stored, not evaluated: the repaint requested here asks it through
// currentUnderlay(), and only while the owner is still the host's parent.
void StackContentHostPrivate::setUnderlayProvider(QWidget *owner, std::function<QColor()> provider)
{
    underlayOwner = owner;
    underlayProvider = std::move(provider);
    q->update();
}

QColor StackContentHostPrivate::currentUnderlay() const
{
    // Only the parent that gave it knows what it paints beneath; a translucent window cleared under
    // the host shows what lies behind the window instead.
    if (!underlayProvider || !underlayOwner || q->parentWidget() != underlayOwner
        || detail::windowClearsToTransparent(q))
        return {};
    const QColor under = underlayProvider();
    // The colour serves as an opaque base for blending, so even alpha 254 counts as unknown and
    // yields an invalid colour.
    return under.isValid() && under.alpha() == 255 ? under : QColor();
}

// A cache of one entry, keyed by both colours: repeated paints with the same pair reuse the
// blended result, and a change of either one recomputes it.
QColor StackContentHostPrivate::fillOver(const QColor &under)
{
    if (under != fillOverUnder || contentFill != fillOverFill) {
        fillOverUnder = under;
        fillOverFill = contentFill;
        // Opaque beneath, so the premultiplied pixel is the colour itself.
        fillOverResult = QColor::fromRgba(painting::detail::blendedByPainter(contentFill, under));
    }
    return fillOverResult;
}

// The argument only decides whether a change is worth scheduling. While one is pending, further
// calls return at once, so a burst of paints queues a single update.
void StackContentHostPrivate::settleOpaque(bool opaque)
{
    if (opaque == q->testAttribute(Qt::WA_OpaquePaintEvent) || opaqueSettling)
        return;
    // Not during the paint: the widgets beneath have been given their part of it already.
    opaqueSettling = true;
    // The host is the context object, so Qt drops the queued call if the host is destroyed before
    // it is delivered.
    QMetaObject::invokeMethod(
        q,
        [this] {
            opaqueSettling = false;
            // Worked out afresh, because the fill, the parent or the window's state may have
            // changed between the paint and this call.
            const bool now = currentUnderlay().isValid() && detail::isVisibleColor(contentFill);
            if (now == q->testAttribute(Qt::WA_OpaquePaintEvent))
                return;
            q->setAttribute(Qt::WA_OpaquePaintEvent, now);
            // What lies beneath was left unpainted while the host covered it.
            if (!now && q->parentWidget())
                q->parentWidget()->update(q->geometry());
        },
        Qt::QueuedConnection);
}

// Null is accepted and becomes a blank placeholder. Refused are a widget whose adoption would
// close a parent loop and one the host already holds, since records are looked up by widget and a
// duplicate would be ambiguous.
bool StackContentHostPrivate::canHostPage(QWidget *widget) const
{
    if (!widget)
        return true;
    if (velora::detail::closesParentLoop(q, widget))
        return false;
    return q->indexOf(widget) < 0;
}

StackContentHostPrivate::PageRecord StackContentHostPrivate::makePage(
    QWidget *widget, WidgetOwnership ownership)
{
    PageRecord record;
    if (widget) {
        record.page = widget;
        record.stackWidget = widget;
        record.pageIdentity = widget;
        // Has to be read before setParent() below overwrites it; a Reparented page goes back there
        // when the host is destroyed.
        record.previousParent = widget->parentWidget();
        record.ownership = ownership;
        hosted.add(widget, ownership);
        widget->setParent(q);
    } else {
        // An empty page still gets a real widget in the layout, which keeps layout positions equal
        // to record positions. The record's page stays unset, so pageWidget() has no widget to
        // report for it.
        auto *blank = new QWidget(q);
        blank->setObjectName(QLatin1StringView(kBlankPageName));
        record.stackWidget = blank;
        record.ownership = WidgetOwnership::Owned;
        record.placeholder = true;
    }
    QWidget *stackWidget = record.stackWidget;
    stackWidget->setGeometry(pageRect());
    stackWidget->hide();
    // Stamped as current on arrival: only a theme generation that moves on after this point makes
    // showOnlyStackWidget() run a catch-up.
    stackWidget->setProperty(kThemedGenerationProperty, VeloraElement::themeGeneration());
    return record;
}

// Leaving the layout does not change a widget's parent, so it would stay visible inside the host
// without the explicit hide. Parent and ownership are left to the caller.
void StackContentHostPrivate::removeStackWidget(QWidget *widget)
{
    if (!widget)
        return;
    stackLayout->removeWidget(widget);
    widget->hide();
}

void StackContentHostPrivate::deletePlaceholder(const PageRecord &record)
{
    if (record.placeholder && record.stackWidget)
        record.stackWidget->deleteLater();
}

// Gives the page back without a parent whatever its recorded ownership, so the receiver becomes
// responsible for it. A placeholder is scheduled for deletion and yields null.
QWidget *StackContentHostPrivate::transferPage(const PageRecord &record)
{
    if (record.placeholder) {
        deletePlaceholder(record);
        return nullptr;
    }
    // A page another parent took is no longer the host's to hand out.
    QWidget *page = hosted.forget(record.page);
    if (!page)
        return nullptr;
    removeStackWidget(page);
    page->setParent(nullptr);
    // Without a parent the widget is a top-level window and must stay hidden until its new owner
    // places it.
    page->hide();
    return page;
}

// Unlike transferPage(), this returns nothing: the recorded ownership and previous parent go to
// dispose(), which settles what becomes of the page.
void StackContentHostPrivate::releasePageRecord(const PageRecord &record)
{
    if (record.placeholder) {
        deletePlaceholder(record);
        return;
    }
    QWidget *page = hosted.forget(record.page);
    if (!page)
        return;
    removeStackWidget(page);
    velora::detail::HostedWidgets::dispose(page, record.ownership, record.previousParent);
}

// A slide cut short lands at its end: the incoming page would otherwise stay where the slide left it.
void StackContentHostPrivate::snapTransition()
{
    if (!transitionGroup)
        return;
    // Goes first, since a slide still running would move the page away again after it has been
    // placed.
    discardTransitionGroup();
    if (QWidget *incoming = stackWidgetAt(currentIndex))
        incoming->setGeometry(pageRect());
    // Emits busyChanged(), whose slots may delete the host or alter the page list; callers test
    // both after this call.
    setBusy(false);
}

// Takes a record out and leaves the page's fate to the caller, who has to transfer or release it.
// False means that nothing was removed. True may be returned with the host already gone, because
// the last step emits a signal.
bool StackContentHostPrivate::extractPage(int index, PageRecord *out)
{
    QPointer<StackContentHost> guard(q);
    snapTransition();
    if (!guard || index < 0 || index >= pages.size())
        return false;
    PageRecord record = pages.takeAt(index);
    removeStackWidget(record.stackWidget);
    *out = record;
    // The record has been copied out by now, so the caller still has it if a slot deletes the host
    // during this call.
    finishPageRemoval(index);
    return true;
}

void StackContentHostPrivate::finishPageRemoval(int index)
{
    QPointer<StackContentHost> guard(q);
    normalizeCurrentIndexAfterRemoval(index);
    if (!guard)
        return;
    if (QWidget *widget = stackWidgetAt(currentIndex)) {
        stackLayout->setCurrentWidget(widget);
        widget->show();
    } else {
        showOnlyStackWidget(nullptr);
    }
}

// Keeps the index on the same page where possible. With three pages and index 2, removing page 0
// gives 1, the same page at its new place; removing page 2 itself gives min(2, 1) = 1, the new
// last page. Removing the last remaining page gives -1.
void StackContentHostPrivate::normalizeCurrentIndexAfterRemoval(int removed)
{
    const int old = currentIndex;
    if (pages.isEmpty())
        currentIndex = -1;
    else if (removed == currentIndex)
        currentIndex = std::min(removed, int(pages.size()) - 1);
    else if (removed < currentIndex)
        currentIndex = currentIndex - 1;
    // Compares numbers, not pages: removing page 1 of three while it is current leaves 1, so the
    // following page appears without a signal.
    if (currentIndex != old)
        Q_EMIT q->currentIndexChanged(currentIndex);
}

// Returns the widget held by the layout, which for a placeholder is its blank one. Index -1 is a
// normal input and gives null, meaning that no page shows.
QWidget *StackContentHostPrivate::stackWidgetAt(int index) const
{
    if (index < 0 || index >= pages.size())
        return nullptr;
    return pages.at(index).stackWidget;
}

// Removing the stacked layout's current widget makes the layout show another one; the host decides
// what shows.
void StackContentHostPrivate::syncLayoutCurrent()
{
    // QStackedLayout ignores a request to show no page, so at index -1 the widget it settled on is
    // hidden instead.
    if (QWidget *widget = stackWidgetAt(currentIndex))
        stackLayout->setCurrentWidget(widget);
    else if (QWidget *shown = stackLayout->currentWidget())
        shown->hide();
}

// The common end of every page change: the widget is caught up with the theme, made current, put
// back at its resting place and raised. Null hides whatever shows. Theme handlers can run
// arbitrary code, so both the host and the widget may be gone when this returns.
void StackContentHostPrivate::showOnlyStackWidget(QWidget *widget)
{
    if (!widget) {
        if (QWidget *current = stackLayout->currentWidget())
            current->hide();
        q->update();
        return;
    }
    QPointer<QWidget> guarded(widget);
    QPointer<StackContentHost> guard(q);
    const int generation = VeloraElement::themeGeneration();
    // A missing property reads as 0, so validity is tested separately in case the generation
    // itself is 0.
    if (widget->property(kThemedGenerationProperty).toInt() != generation
        || !widget->property(kThemedGenerationProperty).isValid()) {
        themeCatchUp(widget);
        if (!guard || !guarded)
            return;
        widget->setProperty(kThemedGenerationProperty, generation);
    }
    if (stackLayout->currentWidget() != widget)
        stackLayout->setCurrentWidget(widget);
    if (widget->geometry() != pageRect())
        widget->setGeometry(pageRect());
    if (!widget->isVisible())
        widget->show();
    widget->raise();
    q->update();
}

// Without a page to come from, as after index -1, the new one appears at once. The size test keeps
// a slide from running in a host that has no area.
bool StackContentHostPrivate::canAnimate(QWidget *from, QWidget *to, bool animated) const
{
    return animated && transitionAnimationEnabled && q->isVisible() && q->width() >= 1 && q->height() >= 1
        && from && to && from != to;
}

QPoint StackContentHostPrivate::transitionStartOffset(const QRect &rect, int direction) const
{
    const int sign = direction < 0 ? -1 : 1;
    // At least one pixel: an extent of 1 would round 0.28 down to 0 and leave nothing to animate.
    auto distance = [](int extent) { return std::max(1, int(std::lround(0.28 * extent))); };
    switch (transitionEffect) {
    case TransitionEffect::SlideFromLeft:
        return QPoint(-sign * distance(rect.width()), 0);
    case TransitionEffect::SlideFromBottom:
        return QPoint(0, sign * distance(rect.height()));
    }
    return QPoint();
}

// The member is cleared before anything else, so code reached from here sees no slide running.
// Disconnecting before stop() keeps a late finished signal from reaching finishTransition().
void StackContentHostPrivate::discardTransitionGroup()
{
    QParallelAnimationGroup *group = std::exchange(transitionGroup, nullptr);
    if (!group)
        return;
    group->disconnect(q);
    group->stop();
    // Deferred, because this can run inside the group's own finished signal, where deleting it
    // directly would destroy the sender.
    group->deleteLater();
}

// The emission comes last and may delete the host, so nothing is touched after it here.
void StackContentHostPrivate::setBusy(bool value)
{
    if (busy == value)
        return;
    busy = value;
    Q_EMIT q->busyChanged(busy);
}

void StackContentHostPrivate::finishTransition(int index, const QPointer<QWidget> &widget)
{
    discardTransitionGroup();
    // The index is checked for range only; the guarded pointer, captured when the slide began,
    // turns null if the page was deleted. Either case ends with no page showing.
    QWidget *target = (index >= 0 && index < pages.size()) ? widget.data() : nullptr;
    QPointer<StackContentHost> guard(q);
    // Uses the present pageRect(), which also covers a resize that happened during the slide.
    showOnlyStackWidget(target);
    if (guard)
        setBusy(false);
}

// The widget may be halfway through its destruction, so its address is compared and nothing is
// called on it.
void StackContentHostPrivate::handlePageDeparted(QObject *widget, velora::detail::HostedWidgets::Departure)
{
    // Found by identity: a page being deleted no longer reads as itself through its guarded pointer.
    const int index = q->indexOf(static_cast<QWidget *>(widget));
    if (index < 0)
        return;
    // The record goes before the slide is cut short: the snap places the current page, and a page
    // another parent took keeps the geometry it has there. The stacked layout dropped it by itself.
    pages.removeAt(index);
    QPointer<StackContentHost> guard(q);
    snapTransition();
    if (guard)
        finishPageRemoval(index);
}

// With release set, each page is disposed of by its ownership; without it, the pages end up hidden
// and parentless, and whoever holds pointers to them must take care of them.
void StackContentHostPrivate::clearPagesImpl(bool release)
{
    QPointer<StackContentHost> guard(q);
    snapTransition();
    if (!guard)
        return;
    // The list is emptied before any page is handled, so code called back in the loop sees a host
    // without pages, and a departure report finds no record to remove twice.
    const QList<PageRecord> former = std::exchange(pages, {});
    for (const PageRecord &record : former) {
        if (release)
            releasePageRecord(record);
        else
            transferPage(record);
        if (!guard)
            return;
    }
    if (currentIndex != -1) {
        currentIndex = -1;
        Q_EMIT q->currentIndexChanged(-1);
    }
}

// Puts a new page, or a placeholder for null, in the same position. The current index keeps its
// value, so no index signal is sent even if the visible page is exchanged. The old page is settled
// last, once its successor is in place.
bool StackContentHostPrivate::replacePageImpl(
    int index, QWidget *widget, WidgetOwnership ownership, bool releaseOld, QWidget **out)
{
    if (index < 0 || index >= pages.size() || !canHostPage(widget))
        return false;
    QPointer<StackContentHost> guard(q);
    snapTransition();
    // A busyChanged slot may have deleted the host or shortened the list since the first check.
    if (!guard || index >= pages.size())
        return false;
    // A copy, not a reference: this slot in the list is overwritten below while the old record is
    // still needed.
    const PageRecord old = pages.at(index);
    removeStackWidget(old.stackWidget);
    const PageRecord fresh = makePage(widget, ownership);
    pages[index] = fresh;
    stackLayout->insertWidget(index, fresh.stackWidget);
    if (index == currentIndex) {
        stackLayout->setCurrentWidget(fresh.stackWidget);
        fresh.stackWidget->setGeometry(pageRect());
        fresh.stackWidget->show();
    } else {
        fresh.stackWidget->hide();
        // Taking out and inserting widgets can make the layout pick another current one, so the
        // host's choice is restored.
        syncLayoutCurrent();
    }
    if (releaseOld) {
        releasePageRecord(old);
    } else {
        QWidget *detached = transferPage(old);
        if (out)
            *out = detached;
    }
    return true;
}

// ---- StackContentHost ------------------------------------------------------------------------------

StackContentHost::StackContentHost(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<StackContentHostPrivate>(this))
{
    d_ptr->stackLayout = new QStackedLayout;
    d_ptr->stackLayout->setStackingMode(QStackedLayout::StackOne);
    d_ptr->stackLayout->setContentsMargins(0, 0, 0, 0);
    // Only one page shows at a time; the style's spacing would only read as an off-grid value.
    d_ptr->stackLayout->setSpacing(0);
    // The host takes ownership of the layout here, so the destructor does not delete it.
    setLayout(d_ptr->stackLayout);
    onThemeUpdated();
}

// QWidget's destructor deletes whatever children remain, so pages the host does not own have to be
// detached before it runs. Owned pages and placeholders are left as children and go with the host.
StackContentHost::~StackContentHost()
{
    if (QParallelAnimationGroup *group = std::exchange(d_ptr->transitionGroup, nullptr)) {
        group->disconnect(this);
        group->stop();
    }
    // With the list empty, a departure reported during teardown finds no record and does nothing.
    const QList<StackContentHostPrivate::PageRecord> records = std::exchange(d_ptr->pages, {});
    for (const StackContentHostPrivate::PageRecord &record : records) {
        if (record.placeholder)
            continue;
        QWidget *page = d_ptr->hosted.forget(record.page);
        if (!page)
            continue;
        switch (record.ownership) {
        case WidgetOwnership::Borrowed:
            d_ptr->stackLayout->removeWidget(page);
            page->setParent(nullptr);
            break;
        case WidgetOwnership::Reparented:
            d_ptr->stackLayout->removeWidget(page);
            // The previous parent is held by a guarded pointer; if it has been destroyed, the page
            // is left without a parent.
            page->setParent(record.previousParent ? record.previousParent.data() : nullptr);
            break;
        case WidgetOwnership::Owned:
            break;
        }
    }
}

int StackContentHost::count() const
{
    return int(d_ptr->pages.size());
}

int StackContentHost::currentIndex() const
{
    return d_ptr->currentIndex;
}

bool StackContentHost::busy() const
{
    return d_ptr->busy;
}

StackContentHost::TransitionEffect StackContentHost::transitionEffect() const
{
    return d_ptr->transitionEffect;
}

void StackContentHost::setTransitionEffect(TransitionEffect effect)
{
    if (d_ptr->transitionEffect == effect)
        return;
    d_ptr->transitionEffect = effect;
    Q_EMIT transitionEffectChanged(effect);
}

bool StackContentHost::transitionAnimationEnabled() const
{
    return d_ptr->transitionAnimationEnabled;
}

void StackContentHost::setTransitionAnimationEnabled(bool enabled)
{
    if (d_ptr->transitionAnimationEnabled == enabled)
        return;
    d_ptr->transitionAnimationEnabled = enabled;
    // Switching animation off during a slide lands the current page at once rather than letting
    // the slide run out.
    if (!enabled && d_ptr->transitionGroup)
        d_ptr->finishTransition(d_ptr->currentIndex, d_ptr->stackWidgetAt(d_ptr->currentIndex));
}

QWidget *StackContentHost::pageWidget(int index) const
{
    if (index < 0 || index >= d_ptr->pages.size())
        return nullptr;
    return d_ptr->pages.at(index).page;
}

// Null is turned away first, as a placeholder's record has no identity and must not be mistaken
// for a match.
int StackContentHost::indexOf(QWidget *widget) const
{
    if (!widget)
        return -1;
    for (int i = 0; i < d_ptr->pages.size(); ++i) {
        if (d_ptr->pages.at(i).pageIdentity == widget)
            return i;
    }
    return -1;
}

// An index out of range also reads as Borrowed, so check it against count() where the difference
// matters.
WidgetOwnership StackContentHost::pageOwnershipAt(int index) const
{
    if (index < 0 || index >= d_ptr->pages.size())
        return WidgetOwnership::Borrowed;
    return d_ptr->pages.at(index).ownership;
}

// An index equal to count() appends. The new page stays hidden, even the first one in an empty
// host: the index remains -1 until setCurrentIndex() chooses a page.
bool StackContentHost::insertPage(int index, QWidget *widget, WidgetOwnership ownership)
{
    if (index < 0 || index > count() || !d_ptr->canHostPage(widget))
        return false;
    const StackContentHostPrivate::PageRecord record = d_ptr->makePage(widget, ownership);
    d_ptr->pages.insert(index, record);
    d_ptr->stackLayout->insertWidget(index, record.stackWidget);
    record.stackWidget->hide();
    // Follows the page that shows: with index 1, inserting at 0 or 1 makes it 2, and inserting at
    // 2 leaves it. No signal is sent, as the visible page is the same.
    if (d_ptr->currentIndex >= index)
        ++d_ptr->currentIndex;
    d_ptr->syncLayoutCurrent();
    return true;
}

bool StackContentHost::insertPage(int index, QWidget *widget)
{
    return insertPage(index, widget, WidgetOwnership::Owned);
}

bool StackContentHost::replacePage(int index, QWidget *widget, WidgetOwnership ownership)
{
    return d_ptr->replacePageImpl(index, widget, ownership, true, nullptr);
}

// Null has two meanings: the replacement was refused, or the old entry had no page to give back,
// such as a placeholder.
QWidget *StackContentHost::replacePage(int index, QWidget *widget)
{
    QWidget *old = nullptr;
    if (!d_ptr->replacePageImpl(index, widget, WidgetOwnership::Owned, false, &old))
        return nullptr;
    return old;
}

QWidget *StackContentHost::takePage(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QPointer<StackContentHost> guard(this);
    StackContentHostPrivate::PageRecord record;
    if (!d_ptr->extractPage(index, &record))
        return nullptr;
    if (!guard) {
        // The host went away from a slot; the page is the caller's now.
        if (QWidget *page = record.page; page && !record.placeholder) {
            page->setParent(nullptr);
            return page;
        }
        return nullptr;
    }
    return d_ptr->transferPage(record);
}

bool StackContentHost::releasePage(int index)
{
    if (index < 0 || index >= count())
        return false;
    QPointer<StackContentHost> guard(this);
    StackContentHostPrivate::PageRecord record;
    // An index checked above can still fail here, because cutting the slide short runs slots that
    // may change the list.
    if (!d_ptr->extractPage(index, &record))
        return false;
    if (guard)
        d_ptr->releasePageRecord(record);
    return true;
}

bool StackContentHost::movePage(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return false;
    d_ptr->pages.move(from, to);
    QWidget *moved = d_ptr->pages.at(to).stackWidget;
    d_ptr->stackLayout->removeWidget(moved);
    // The widget was removed first, so the target counts positions without it, just as
    // QList::move() does, and both orders stay equal.
    d_ptr->stackLayout->insertWidget(to, moved);
    // The visible page keeps showing while its number follows. With index 2, moving page 3 to 1
    // pushes it to 3, and moving page 0 to 2 pulls it to 1.
    int &current = d_ptr->currentIndex;
    if (from == current)
        current = to;
    else if (from > current && to <= current)
        current = current + 1;
    else if (from < current && to >= current)
        current = current - 1;
    d_ptr->syncLayoutCurrent();
    return true;
}

void StackContentHost::clearPages()
{
    d_ptr->clearPagesImpl(false);
}

void StackContentHost::releaseAllPages()
{
    d_ptr->clearPagesImpl(true);
}

// An index out of range selects no page. The index is stored and announced before the page
// appears, so slots already read the new value, and a slot that selects another page takes
// precedence over this call.
void StackContentHost::setCurrentIndex(int index, int direction, bool animated)
{
    if (index < 0 || index >= count())
        index = -1;
    if (index == d_ptr->currentIndex)
        return;
    QPointer<StackContentHost> guard(this);
    if (d_ptr->transitionGroup) {
        d_ptr->discardTransitionGroup();
        d_ptr->setBusy(false);
        if (!guard)
            return;
        // The interrupted page is first put at its resting place, otherwise it would keep the
        // offset the slide had reached.
        d_ptr->showOnlyStackWidget(d_ptr->stackWidgetAt(d_ptr->currentIndex));
        if (!guard)
            return;
        // Slots and theme handlers may have removed pages meanwhile, so the request is measured
        // against the list again.
        if (index >= count())
            index = -1;
    }
    QPointer<QWidget> from = d_ptr->stackWidgetAt(d_ptr->currentIndex);
    d_ptr->currentIndex = index;
    Q_EMIT currentIndexChanged(index);
    if (!guard || d_ptr->currentIndex != index)
        return; // a slot deleted the host or moved on to another page
    QPointer<QWidget> to = d_ptr->stackWidgetAt(index);
    if (!to) {
        d_ptr->showOnlyStackWidget(nullptr);
        return;
    }
    if (!d_ptr->canAnimate(from, to, animated)) {
        d_ptr->showOnlyStackWidget(to);
        return;
    }
    const QRect rect = d_ptr->pageRect();
    const QPoint offset = d_ptr->transitionStartOffset(rect, direction);
    // Hides the outgoing page and settles the new one before it is offset. Only the incoming page
    // moves; the outgoing one merely decided whether to animate.
    d_ptr->showOnlyStackWidget(to);
    if (!guard || !to)
        return;
    to->setGeometry(rect.translated(offset));
    to->show();
    to->raise();
    auto *group = new QParallelAnimationGroup(this);
    auto *slide = new QPropertyAnimation(to, "pos", group);
    const Animation animation = themeAnimation();
    slide->setStartValue(to->pos());
    // The same origin as pageRect(), where every page rests.
    slide->setEndValue(QPoint(0, 0));
    slide->setDuration(animation.normal);
    slide->setEasingCurve(animation.decelerate);
    // Stored before busyChanged() is sent, so that a slot which changes pages can find this slide
    // and cancel it.
    d_ptr->transitionGroup = group;
    d_ptr->setBusy(true);
    // If a slot discarded this slide or started another, the local pointer is out of date and must
    // not be started.
    if (!guard || d_ptr->transitionGroup != group)
        return;
    // Connected before the start, so the end is noticed even if the group finishes immediately.
    connect(group, &QAbstractAnimation::finished, this,
        [this, index, to] { d_ptr->finishTransition(index, to); });
    velora::detail::startMotionTransitionGroup(
        group, d_ptr->transitionAnimationEnabled, QAbstractAnimation::KeepWhenStopped);
}

void StackContentHost::setContentSurface(const QColor &fill, double topLeftRadius, const QColor &border)
{
    // NaN and negative radii become 0, a square corner.
    const double radius = std::isnan(topLeftRadius) ? 0.0 : std::max(0.0, topLeftRadius);
    // The 1 is added because qFuzzyCompare() compares relative to the operands and does not work
    // against 0, a common radius.
    if (fill == d_ptr->contentFill && border == d_ptr->contentBorder
        && qFuzzyCompare(1 + d_ptr->topLeftRadius, 1 + radius))
        return;
    d_ptr->contentFill = fill;
    d_ptr->contentBorder = border;
    d_ptr->topLeftRadius = radius;
    setAutoFillBackground(false);
    update();
}

QColor StackContentHost::contentFill() const
{
    return d_ptr->contentFill;
}

QColor StackContentHost::contentBorder() const
{
    return d_ptr->contentBorder;
}

double StackContentHost::topLeftRadius() const
{
    return d_ptr->topLeftRadius;
}

void StackContentHost::onThemeUpdated()
{
    setAutoFillBackground(false);
    update();
}

// Takes one of three paths: a window cleared to transparent, no visible fill, or a fill over what
// lies beneath. The last one has a shortcut for when the colour beneath is known and the parent's
// painting was skipped.
void StackContentHost::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const bool fillVisible = detail::isVisibleColor(d_ptr->contentFill);
    if (detail::windowClearsToTransparent(this)) {
        d_ptr->settleOpaque(false);
        if (!fillVisible && !isWindow())
            return;
        // Source mode replaces pixels; drawn with SourceOver, a transparent fill would leave the
        // previous contents in place.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(event->rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (!fillVisible)
            return;
    } else if (!fillVisible) {
        d_ptr->settleOpaque(false);
        if (!windowing::windowBackdropUsesPaintedMaterial(window()))
            painter.fillRect(rect(), themeColorsRef().bgLayer);
        return;
    }
    QColor under = d_ptr->currentUnderlay();
    d_ptr->settleOpaque(under.isValid());
    // The attribute changes only after the paint. If it is still set while the colour has become
    // unknown, nothing was painted beneath this time, so the last known colour stands in.
    if (under.isValid())
        d_ptr->lastUnderlay = under;
    else if (testAttribute(Qt::WA_OpaquePaintEvent))
        under = d_ptr->lastUnderlay;
    painter.setRenderHint(QPainter::Antialiasing);
    const bool borderVisible = detail::isVisibleColor(d_ptr->contentBorder);
    const detail::CrispStroke stroke = detail::crispStroke(painter, QRectF(rect()), 1.0, borderVisible);
    const QRectF surface = stroke.rect;
    // Held to half the shorter side: a radius of 40 on a 60 by 50 surface becomes 25.
    const double k = std::min(d_ptr->topLeftRadius, std::min(surface.width(), surface.height()) / 2);
    // The rounded corner is the leading one: top right in a right-to-left layout.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QPainterPath outline
        = overlay::roundedCornerRectPath(surface, k, !rightToLeft, rightToLeft, false, false);
    if (outline.isEmpty())
        return;
    const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent) && under.isValid();
    const QTransform device = painter.deviceTransform();
    bool invertible = false;
    const QTransform toLogical = device.inverted(&invertible);
    // Translation and scaling keep rectangles upright, which the corner's mapping to device pixels
    // and back relies on. Rotated or sheared painters take the two-layer path below.
    if (opaque && !borderVisible && invertible && device.type() <= QTransform::TxScale) {
        // Nothing beneath was painted. The fill already blended over the colour beneath goes down in
        // one opaque pass; the corner, where the arc's edge blends, gets both layers as before, on
        // whole device pixels so that the clip's edge blends nothing.
        painter.fillPath(outline, d_ptr->fillOver(under));
        if (k > 0) {
            const QPointF origin = device.map(rightToLeft ? surface.topRight() : surface.topLeft());
            // Two logical pixels beyond the radius, rounded up to whole device pixels: radius 8 at
            // scale 1.25 gives ceil(12.5) = 13.
            const double side = std::ceil((k + 2) * device.m11());
            const QRectF corner
                = toLogical.mapRect(QRectF(std::round(origin.x()) - (rightToLeft ? side : 0.0),
                    std::round(origin.y()), side, std::ceil((k + 2) * device.m22())));
            painter.save();
            painter.setClipRect(corner, Qt::IntersectClip);
            painter.fillRect(corner, under);
            painter.fillPath(outline, d_ptr->contentFill);
            painter.restore();
        }
    } else if (opaque) {
        // Nothing beneath was painted, and the border's outer half lies outside the fill.
        painter.fillRect(painting::DpiPaintMetrics(device).alignedOuterRect(QRectF(rect())), under);
        painter.fillPath(outline, d_ptr->contentFill);
    } else {
        painter.fillPath(outline, d_ptr->contentFill);
    }
    // Drawn last, so that the fill does not cover the inner half of the line.
    if (borderVisible)
        detail::strokeOutline(painter, surface, k, { !rightToLeft, rightToLeft, false, false },
            d_ptr->contentBorder, stroke.penWidth);
}

void StackContentHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // During a slide the animation positions the page, and finishTransition() gives it the new
    // size at the end.
    if (d_ptr->busy)
        return;
    if (QWidget *current = d_ptr->stackLayout->currentWidget())
        current->setGeometry(d_ptr->pageRect());
}

} // namespace velora::navigation
