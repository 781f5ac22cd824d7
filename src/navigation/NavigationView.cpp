/*
 * Lays out a frame of a side pane or top bar, holding header, main and footer chrome widgets,
 * around a content host that shows pages. Setters and events mark the layout dirty and run
 * updateLayout, which resolves the mode from the width, builds rectangles, mirrors them for
 * right-to-left, then starts a transition or places the children at once. The minimum size is
 * refreshed afterwards from the pane and page. Signal handlers may delete the view on the way, so
 * the layout methods return false when it is gone, and callers stop or check a QPointer. Each
 * chrome widget's ownership decides its fate when it is replaced or released.
 */
#include "navigation/NavigationView.h"
#include "navigation/NavigationView_p.h"

#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/ParentLoop_p.h"
#include "core/ScreenExtent_p.h"
#include "navigation/StackContentHost.h"
#include "navigation/StackContentHost_p.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QFocusEvent>
#include <QtGui/QResizeEvent>

#include <algorithm>
#include <utility>

namespace velora::navigation {

namespace {

// Dynamic property that marks a chrome widget as part of a floating pane. It is cleared on each
// way out of the view, so that the mark does not travel with the widget to its next owner.
constexpr char kFloatingProperty[] = "veloraNavPaneFloating";

/// The layout built from the left, placed for its direction.
void placeForDirection(NavigationViewPrivate::LayoutState &state)
{
    // The builders compute left-to-right rectangles, so that direction needs no further work. For
    // right-to-left, a 300 wide pane at x 0 in 800 wide bounds ends up at x 500, and the content
    // takes the space left of it.
    if (state.direction != Qt::RightToLeft)
        return;
    // The bounds are left out because they are the frame the other rectangles are mirrored in.
    for (QRect *rect :
        { &state.chrome, &state.content, &state.headerChrome, &state.mainChrome, &state.footerChrome }) {
        // A part without room or without a widget has an invalid rectangle. It must stay invalid,
        // since the placing code hides a chrome widget on an empty one.
        if (rect->isValid())
            *rect = velora::detail::visualRect(state.direction, state.bounds, *rect);
    }
}

} // namespace

// Two trackers report widgets that leave without being taken through this class: one for the
// application's chrome widgets, one for the view's own parts. The reports go to separate handlers
// because a lost chrome widget empties a slot and sends a signal, while a lost inner part just
// clears a pointer.
NavigationViewPrivate::NavigationViewPrivate(NavigationView *view)
    : q(view)
    , hostedChrome(view, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        handleChromeWidgetDeparted(widget, departure);
    })
    , innerWidgets(view, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        handleInnerWidgetDeparted(widget, departure);
    })
{ }

// ---- layout model ------------------------------------------------------------------------------------

int NavigationViewPrivate::modeWidth() const
{
    // A view that has no width yet is judged by its size hint, 800 wide, so that the mode asked
    // for before the first resize is not the one for width 0.
    return q->width() >= 1 ? q->width() : q->sizeHint().width();
}

// Works out the least size at which the current page still gets its own minimum beside the pane or
// under the bar. It reads paneOpen through chromeWidthForMode and, for the automatic mode,
// lastEffectiveMode, so it has to be asked again after either changes.
QSize NavigationViewPrivate::minimumSizeForPage() const
{
    // The page's own minimum, read as a layout reads it.
    QSize page(0, 0);
    const StackContentHost *host = contentHost;
    // The host is null once the application has taken it away, and the current index may have no
    // page. In both cases the page counts as 0 by 0 and the pane and the floor decide.
    if (const QWidget *widget = host ? host->pageWidget(host->currentIndex()) : nullptr) {
        const QSize hint = widget->minimumSizeHint();
        const QSizePolicy policy = widget->sizePolicy();
        // An explicit minimum wins over the hint, and an axis with an Ignored policy stays at 0.
        // The maximum caps the result: a hint of 500 with a maximum width of 400 asks for 400.
        if (policy.horizontalPolicy() != QSizePolicy::Ignored)
            page.setWidth(widget->minimumWidth() > 0 ? widget->minimumWidth() : std::max(0, hint.width()));
        if (policy.verticalPolicy() != QSizePolicy::Ignored)
            page.setHeight(
                widget->minimumHeight() > 0 ? widget->minimumHeight() : std::max(0, hint.height()));
        page = page.boundedTo(widget->maximumSize());
    }
    QSize needed;
    const int requested = int(displayMode);
    // A mode outside the range Left to Top, which is how Auto gets here, is chosen by width.
    // resolveDisplayMode makes the same test, and the two must agree.
    if (requested >= int(DisplayMode::Left) && requested <= int(DisplayMode::Top)) {
        switch (displayMode) {
        case DisplayMode::Top:
            needed = QSize(page.width(), topBarHeight + page.height());
            break;
        case DisplayMode::Left:
            needed = QSize(chromeWidthForMode(DisplayMode::Left) + page.width(), page.height());
            break;
        case DisplayMode::LeftCompact:
            needed = QSize(compactPaneWidth + page.width(), page.height());
            break;
        default: // the minimal pane floats over the page
            needed = page;
            break;
        }
    } else {
        // The width chooses the pane, so the view needs the least width whose own pane leaves the
        // page its room: the minimal pane under the compact threshold, the compact pane under the
        // expanded one, else the open pane the expanded mode brings.
        const int expandedPane = lastEffectiveMode == DisplayMode::Left
            ? chromeWidthForMode(DisplayMode::Left)
            : expandedPaneWidth;
        // Take thresholds of 640 and 1000 and panes of 48 and 320. A page of 600 fits under the
        // minimal mode and needs 600. A page of 700 gives max(640, 748) = 748, still compact. A
        // page of 960 gives 1008 with the compact pane, which already reaches the expanded mode,
        // so the answer becomes max(1000, 1280) = 1280.
        int width = page.width();
        if (width >= compactModeThresholdWidth) {
            width = std::max(compactModeThresholdWidth, compactPaneWidth + page.width());
            if (width >= expandedModeThresholdWidth)
                width = std::max(expandedModeThresholdWidth, expandedPane + page.width());
        }
        needed = QSize(width, page.height());
    }
    // The frame's own least size stays the floor.
    return needed.expandedTo(QSize(320, 240)).boundedTo(velora::detail::kMaximumSize);
}

// Applies the hint as the real minimum size as long as the last value set here is still in force.
// Returns false when the view was deleted during the resize this can cause.
bool NavigationViewPrivate::refreshMinimumSize()
{
    const QSize wanted = q->minimumSizeHint();
    // A minimum that differs from the one last applied here was set by someone else, and it is
    // left alone from then on.
    if (q->minimumSize() != appliedMinimumSize) {
        // The application's own minimum holds; a layout still reads the hint on an axis it left at 0.
        q->updateGeometry();
        return true;
    }
    if (wanted == appliedMinimumSize)
        return true;
    // Stored before setMinimumSize, because a resize inside that call comes back here through
    // resizeEvent. With the old value still stored, the nested call would take the view's own new
    // minimum for one set by the application.
    appliedMinimumSize = wanted;
    const QPointer<NavigationView> guard(q);
    // A view smaller than its new minimum is resized, and lays itself out again, at once.
    q->setMinimumSize(wanted);
    return !guard.isNull();
}

// An explicit mode ignores the width. Otherwise the thresholds are inclusive: with 640 and 1000, a
// width of 1000 gives Left, 999 gives LeftCompact and 639 gives LeftMinimal.
NavigationView::DisplayMode NavigationViewPrivate::resolveDisplayMode(int width) const
{
    const int requested = int(displayMode);
    if (requested >= int(DisplayMode::Left) && requested <= int(DisplayMode::Top))
        return displayMode;
    if (width >= expandedModeThresholdWidth)
        return DisplayMode::Left;
    if (width >= compactModeThresholdWidth)
        return DisplayMode::LeftCompact;
    return DisplayMode::LeftMinimal;
}

// Meant for resolved modes, which are never Auto; Auto itself would count as a side mode here.
bool NavigationViewPrivate::isSideMode(DisplayMode mode)
{
    return mode != DisplayMode::Top;
}

// The width the pane covers, which is not always the width it takes from the content: an open
// compact or minimal pane lies over the page. A closed minimal pane and the top bar have no pane
// width at all.
int NavigationViewPrivate::chromeWidthForMode(DisplayMode mode) const
{
    switch (mode) {
    case DisplayMode::Left:
    case DisplayMode::LeftCompact:
        return paneOpen ? expandedPaneWidth : compactPaneWidth;
    case DisplayMode::LeftMinimal:
        return paneOpen ? expandedPaneWidth : 0;
    default:
        return 0;
    }
}

// Takes the explicit minimum first, then the size hint, and the fallback when neither is positive.
// A null widget takes no space, whatever the fallback is.
int NavigationViewPrivate::preferredWidth(QWidget *widget, int fallback)
{
    if (!widget)
        return 0;
    if (widget->minimumWidth() > 0)
        return widget->minimumWidth();
    if (widget->sizeHint().width() > 0)
        return widget->sizeHint().width();
    return fallback;
}

int NavigationViewPrivate::preferredHeight(QWidget *widget, int fallback)
{
    if (!widget)
        return 0;
    if (widget->minimumHeight() > 0)
        return widget->minimumHeight();
    if (widget->sizeHint().height() > 0)
        return widget->sizeHint().height();
    return fallback;
}

// Fills the rectangles for a pane at the left edge. Chrome rectangles that are not set stay
// invalid, which later hides their widgets.
void NavigationViewPrivate::buildSideLayout(LayoutState &state, const QRect &r) const
{
    const int w = std::min(chromeWidthForMode(state.mode), r.width());
    bool hasPane = false;
    if (w >= 1) {
        state.chrome = QRect(r.left(), r.top(), w, r.height());
        hasPane = r.height() >= 1;
    }
    // Left pushes the content aside by the real pane width. LeftCompact reserves the compact width
    // even while the pane is open: in a 1000 wide view with panes of 48 and 320, the open pane
    // covers x 0 to 319 while the content keeps x 48 and width 952, so opening it does not reflow
    // the page.
    int offset = 0;
    if (state.mode == DisplayMode::Left)
        offset = std::max(0, w);
    else if (state.mode == DisplayMode::LeftCompact)
        offset = compactPaneWidth;
    state.content = QRect(offset, r.top(), std::max(0, r.width() - offset), r.height());
    if (state.mode == DisplayMode::LeftMinimal && paneOpen)
        state.content = r;
    if (!hasPane)
        return;
    const QRect pane = state.chrome;
    const int height = pane.height();
    QWidget *header = chrome[int(ChromeSlot::Header)].widget;
    QWidget *main = chrome[int(ChromeSlot::Main)].widget;
    QWidget *footer = chrome[int(ChromeSlot::Footer)].widget;
    // The header is served first, the footer from what is left, and main gets the rest. With
    // header 80 and footer 60, a 600 high pane leaves main 460; a pane of 100 gives the footer 20
    // and main nothing, so main is hidden.
    const int hh = std::min(preferredHeight(header, 0), height);
    const int fh = std::min(preferredHeight(footer, 0), std::max(0, height - hh));
    if (header)
        state.headerChrome = QRect(pane.left(), pane.top(), pane.width(), hh);
    if (main)
        state.mainChrome = QRect(pane.left(), pane.top() + hh, pane.width(), std::max(0, height - hh - fh));
    // QRect::bottom() is the last row inside the rectangle, so the 1 is added back to make the
    // footer end exactly at the pane's edge.
    if (footer)
        state.footerChrome = QRect(pane.left(), pane.bottom() + 1 - fh, pane.width(), fh);
}

// Fills the rectangles for a bar across the top, with the content below it. Space is shared out as
// in the side pane but along the width, and a bar taller than the view leaves the content a height
// of 0.
void NavigationViewPrivate::buildTopLayout(LayoutState &state, const QRect &r) const
{
    const int h = std::min(topBarHeight, r.height());
    state.chrome = QRect(r.left(), r.top(), r.width(), h);
    state.content = QRect(r.left(), r.top() + h, r.width(), std::max(0, r.height() - h));
    const QRect bar = state.chrome;
    const int width = bar.width();
    QWidget *header = chrome[int(ChromeSlot::Header)].widget;
    QWidget *main = chrome[int(ChromeSlot::Main)].widget;
    QWidget *footer = chrome[int(ChromeSlot::Footer)].widget;
    const int hw = std::min(preferredWidth(header, 0), width);
    const int fw = std::min(preferredWidth(footer, 0), std::max(0, width - hw));
    const int avail = std::max(0, width - hw - fw);
    // Main is not stretched when it states a width of its own. In a 1000 wide bar with header 200
    // and footer 100, a main widget that asks for 300 gets 300 and leaves a gap before the footer;
    // one with no minimum and no hint gets all 700.
    const int mw = std::min(preferredWidth(main, avail), avail);
    if (header)
        state.headerChrome = QRect(bar.left(), bar.top(), hw, bar.height());
    if (main)
        state.mainChrome = QRect(bar.left() + hw, bar.top(), mw, bar.height());
    if (footer)
        state.footerChrome = QRect(bar.right() + 1 - fw, bar.top(), fw, bar.height());
}

// Builds the layout for the current size and puts it into effect, animated or at once. Returns
// false when a handler of effectiveDisplayModeChanged deleted the view, after which no member may
// be touched.
bool NavigationViewPrivate::updateLayout()
{
    // Taken before currentLayout is replaced: a new transition has to start from what is on
    // screen, which in the middle of a running one is neither of its end layouts.
    const LayoutState from = currentVisualLayout();
    const bool hadLayout = currentLayout.bounds.isValid();
    LayoutState next;
    next.bounds = QRect(0, 0, q->width(), q->height());
    next.mode = resolveDisplayMode(modeWidth());
    next.direction = q->layoutDirection();
    // In the automatic mode, crossing a threshold closes the pane for the narrower modes and opens
    // it for Left. The first layout and a hidden view keep the pane state they were given. This
    // has to come before the rectangles are built, since the pane width depends on paneOpen.
    if (hadLayout && q->isVisible() && displayMode == DisplayMode::Auto && next.mode != lastEffectiveMode) {
        if (next.mode == DisplayMode::LeftCompact || next.mode == DisplayMode::LeftMinimal)
            paneOpen = false;
        else if (next.mode == DisplayMode::Left)
            paneOpen = true;
    }
    if (isSideMode(next.mode))
        buildSideLayout(next, next.bounds);
    else
        buildTopLayout(next, next.bounds);
    placeForDirection(next);
    const LayoutTransitionKind kind = transitionKind(from.mode, next.mode);
    const bool animate = shouldAnimateLayoutTransition(from, next);
    layoutDirty = false;
    // The target is stored before anything moves, so the geometry getters report where the parts
    // will end up, not where an animation has them.
    currentLayout = next;
    // Only a layout with the same pane or bar can take over a running transition's timing; a pane
    // toggled back must turn around from where it is on screen.
    const bool running = activeTransitionKind != LayoutTransitionKind::None && layoutAnimation
        && layoutAnimation->state() == QAbstractAnimation::Running;
    // The running animation keeps its time and just receives the new target, for example when a
    // chrome widget's height changed while the pane was sliding.
    if (running && toLayout.mode == next.mode && toLayout.bounds == next.bounds
        && toLayout.chrome == next.chrome) {
        toLayout = next;
    } else if (animate) {
        // An animated change for which transitionKind names no kind still needs one to run under,
        // so it is treated as a change between side layouts.
        startLayoutTransition(
            from, currentLayout, kind == LayoutTransitionKind::None ? LayoutTransitionKind::SideSide : kind);
    } else {
        // No animation: the transition state is set to finished before the children are placed, so
        // the final rectangles are what counts from here.
        activeTransitionKind = LayoutTransitionKind::None;
        layoutTransitionProgress = 1.0;
        if (layoutAnimation)
            layoutAnimation->stop();
        applyChildGeometries(currentLayout);
    }
    if (currentLayout.mode == lastEffectiveMode)
        return true;
    // Stored before the signal, so that a handler which causes another layout in the same mode
    // does not send the signal a second time.
    lastEffectiveMode = currentLayout.mode;
    const QPointer<NavigationView> guard(q);
    Q_EMIT q->effectiveDisplayModeChanged(lastEffectiveMode);
    return !guard.isNull();
}

// The usual way to apply a changed setting. Pass true when the change should also make a parent
// layout ask for the size hints again. Returns false when the view is gone; the minimum is then
// not touched.
bool NavigationViewPrivate::invalidateLayout(bool geometryChanged)
{
    layoutDirty = true;
    if (geometryChanged)
        q->updateGeometry();
    q->update();
    return updateLayout() && refreshMinimumSize();
}

bool NavigationViewPrivate::relayoutForChildren()
{
    // Every page switch of the content host asks for a layout; the view itself paints only what the
    // layout places, so a layout that keeps every part where it was leaves the screen as it is.
    const LayoutState before = currentLayout;
    // Forces a full rebuild, because the view's size, which ensureLayout goes by, does not show
    // that a child's size hint changed.
    layoutDirty = true;
    if (!updateLayout())
        return false;
    if (!(currentLayout == before))
        q->update();
    // A page switch or a page whose minimum changed changes the view's minimum.
    return refreshMinimumSize();
}

// Lays out on demand for the geometry getters, so a caller gets current values even between a
// change and the next event. Since that can send a signal, even a getter may find the view
// deleted, and false tells it to stop.
bool NavigationViewPrivate::ensureLayout()
{
    // Compares against the rectangle (0, 0, width, height) by its edges; QRect::right() and
    // bottom() are one less than the size.
    const QRect &b = currentLayout.bounds;
    if (!layoutDirty && b.left() == 0 && b.top() == 0 && b.right() == q->width() - 1
        && b.bottom() == q->height() - 1)
        return true;
    return updateLayout();
}

// Puts one layout state, final or in between, onto the real widgets. The content goes to the
// bottom of the stack, since an open compact or minimal pane has to cover it.
void NavigationViewPrivate::applyChildGeometries(const LayoutState &state)
{
    // The content is framed where it meets a pane at its leading edge.
    const bool framed = isSideMode(state.mode) && state.content.width() >= 1 && state.content.height() >= 1
        && velora::detail::visualRect(state.direction, state.bounds, state.content).left() >= 1;
    if (StackContentHost *host = contentHost) {
        host->setGeometry(state.content);
        host->setContentSurface(
            q->themeColorsRef().bgLayerOverlay, framed ? q->themeRadius().overlay : 0.0, QColor());
        host->show();
        host->lower();
    }
    // A floating pane lies over the edge where the frame would be drawn, so the frame is dropped
    // while the flyout is visible.
    const bool frameWanted = framed && !isPaneFlyoutVisible(state);
    // Indexed together with the chrome array below, so the order here must match the values of
    // ChromeSlot.
    const QRect rects[] = { state.headerChrome, state.mainChrome, state.footerChrome };
    // The pass raises the flyout surface, the chrome and the frame in this order; every page switch
    // asks for a pass, which would restack (and so repaint) the whole pane each time.
    QList<QWidget *> raised;
    if (isPaneFlyoutVisible(state))
        raised.append(paneFlyoutOverlay);
    for (int slot = 0; slot < 3; ++slot) {
        if (chrome[slot].widget && !rects[slot].isEmpty())
            raised.append(chrome[slot].widget);
    }
    if (frameWanted)
        raised.append(contentFrameOverlay);
    // Decided before the pass moves anything, and held in a member so that the steps of this pass
    // can share it. It goes back to true at the end, so that outside a pass raising is the rule.
    restackDue = !stackedOnTop(raised);
    updatePaneFlyout(state);
    for (int slot = 0; slot < 3; ++slot) {
        QWidget *widget = chrome[slot].widget;
        if (!widget)
            continue;
        // Hidden rather than given an empty geometry, so that a chrome widget without room takes
        // no focus or input.
        if (rects[slot].isEmpty()) {
            widget->hide();
            continue;
        }
        widget->setGeometry(rects[slot]);
        widget->show();
        if (restackDue)
            widget->raise();
    }
    updateContentFrame(state, frameWanted);
    restackDue = true;
}

// Tells whether the given widgets, listed from bottom to top, are already the topmost children in
// exactly that order. An empty list is in order.
bool NavigationViewPrivate::stackedOnTop(const QList<QWidget *> &widgets) const
{
    // An overlay that has not been made yet appears as null; it will need placing, so the pass has
    // to restack.
    if (widgets.contains(nullptr))
        return false;
    const QObjectList &children = q->children();
    qsizetype next = widgets.size();
    // Qt keeps child widgets in stacking order with the topmost last, so the walk runs backwards
    // through both lists. For children host, header, main and the list header, main, it matches
    // main, then header, and stops with next at 0. Objects that are not widgets and separate
    // windows take no part in the stacking and are skipped.
    for (qsizetype i = children.size() - 1; i >= 0 && next > 0; --i) {
        QObject *child = children.at(i);
        if (!child->isWidgetType() || static_cast<QWidget *>(child)->isWindow())
            continue;
        if (child != widgets.at(--next))
            return false;
    }
    return next == 0;
}

void NavigationViewPrivate::applyChildGeometries()
{
    // Places the children for the state on screen, which during a transition lies between two
    // layouts.
    applyChildGeometries(currentVisualLayout());
}

// ---- chrome slots ------------------------------------------------------------------------------------

NavigationViewPrivate::ChromeRecord &NavigationViewPrivate::chromeRecord(ChromeSlot slot)
{
    // A value outside the enumeration falls to the header, so the returned reference is always
    // valid.
    switch (slot) {
    case ChromeSlot::Main:
        return chrome[int(ChromeSlot::Main)];
    case ChromeSlot::Footer:
        return chrome[int(ChromeSlot::Footer)];
    default:
        return chrome[int(ChromeSlot::Header)];
    }
}

const NavigationViewPrivate::ChromeRecord &NavigationViewPrivate::chromeRecord(ChromeSlot slot) const
{
    return const_cast<NavigationViewPrivate *>(this)->chromeRecord(slot);
}

// Null is accepted because it means clearing the slot. Refused are the view's own parts, a widget
// whose adoption would close a parent loop, and one that already sits in another slot: two records
// for one widget would fight over its place and its release.
bool NavigationViewPrivate::canHostChromeWidget(ChromeSlot slot, QWidget *widget) const
{
    if (!widget)
        return true;
    if (velora::detail::closesParentLoop(q, widget) || widget == contentHost || widget == contentFrameOverlay
        || widget == paneFlyoutOverlay)
        return false;
    const ChromeRecord &own = chromeRecord(slot);
    for (const ChromeRecord &record : chrome) {
        if (&record != &own && record.widgetIdentity == widget)
            return false;
    }
    return true;
}

// Puts a widget into a slot, or clears the slot with null. Returns false when the widget is
// refused, with nothing changed. With releaseOld the previous widget is disposed of by its
// ownership; without it, it is hidden and left without a parent.
bool NavigationViewPrivate::assignChromeWidget(
    ChromeSlot slot, QWidget *widget, WidgetOwnership ownership, bool releaseOld)
{
    ChromeRecord &record = chromeRecord(slot);
    // The same widget again changes its ownership and nothing else: no layout and no signal.
    if (widget && widget == record.widgetIdentity) {
        record.ownership = ownership;
        hostedChrome.setOwnership(widget, ownership);
        return true;
    }
    if (!widget && !record.widgetIdentity)
        return true;
    if (!canHostChromeWidget(slot, widget))
        return false;
    // The slot is emptied before any call that can run foreign code, so a nested call finds either
    // an empty slot or the new widget, never the one on its way out.
    const ChromeRecord old = std::exchange(record, ChromeRecord {});
    if (widget) {
        record.widget = widget;
        record.widgetIdentity = widget;
        // Read before the view becomes the parent, since a Reparented widget is to go back there
        // later.
        record.previousParent = widget->parentWidget();
        record.ownership = ownership;
        hostedChrome.add(widget, ownership);
        // QWidget::setParent hides the widget, so it has to be shown again; the layout hides it if
        // its slot has no room.
        widget->setParent(q);
        widget->show();
    }
    QPointer<NavigationView> guard(q);
    if (releaseOld)
        releaseChromeRecord(old);
    else
        transferChromeRecord(old);
    // The widget was accepted even though the view is gone, so the answer is still true.
    if (!guard)
        return true;
    invalidateLayout(false);
    if (!guard)
        return true;
    notifyChromeWidgetChanged(slot);
    return true;
}

// Empties the slot and hands the widget to the caller, hidden and without a parent. Returns null
// for an empty slot, or when another parent has already taken the widget.
QWidget *NavigationViewPrivate::takeChromeWidget(ChromeSlot slot)
{
    ChromeRecord &record = chromeRecord(slot);
    if (!record.widgetIdentity)
        return nullptr;
    const ChromeRecord old = std::exchange(record, ChromeRecord {});
    QWidget *widget = transferChromeRecord(old);
    QPointer<NavigationView> guard(q);
    invalidateLayout(false);
    if (guard)
        notifyChromeWidgetChanged(slot);
    return widget;
}

// Empties the slot and lets the recorded ownership decide what becomes of the widget. The result
// tells whether the slot was occupied.
bool NavigationViewPrivate::releaseChromeWidget(ChromeSlot slot)
{
    ChromeRecord &record = chromeRecord(slot);
    if (!record.widgetIdentity)
        return false;
    const ChromeRecord old = std::exchange(record, ChromeRecord {});
    releaseChromeRecord(old);
    QPointer<NavigationView> guard(q);
    invalidateLayout(false);
    if (guard)
        notifyChromeWidgetChanged(slot);
    return true;
}

QWidget *NavigationViewPrivate::transferChromeRecord(const ChromeRecord &record)
{
    // A widget another parent took is no longer the view's to hand out.
    QWidget *widget = hostedChrome.forget(record.widget);
    if (!widget)
        return nullptr;
    widget->setProperty(kFloatingProperty, false);
    // Hidden before it loses its parent, because a widget without one is a window and must not
    // appear on the desktop.
    widget->hide();
    widget->setParent(nullptr);
    return widget;
}

void NavigationViewPrivate::releaseChromeRecord(const ChromeRecord &record)
{
    QWidget *widget = hostedChrome.forget(record.widget);
    if (!widget)
        return;
    widget->setProperty(kFloatingProperty, false);
    velora::detail::HostedWidgets::dispose(widget, record.ownership, record.previousParent);
}

// Clears the slot of a widget that was deleted or given another parent from outside, then lays out
// again and reports the change.
void NavigationViewPrivate::handleChromeWidgetDeparted(
    QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // Compares the stored address without following it, because a deleted widget can no longer be
    // read.
    const auto found = std::find_if(chrome.begin(), chrome.end(),
        [widget](const ChromeRecord &record) { return record.widgetIdentity == widget; });
    // The methods that take or release a widget have already emptied their record by now, so a
    // report about such a widget finds no slot and ends here.
    if (found == chrome.end())
        return;
    const auto slot = ChromeSlot(found - chrome.begin());
    *found = ChromeRecord {};
    // Taken, it would have left with the mark cleared; the floating pane is this view's, not the new
    // owner's. A deleted widget is only an address.
    if (departure == velora::detail::HostedWidgets::Departure::Moved) {
        auto *moved = static_cast<QWidget *>(widget);
        if (moved->property(kFloatingProperty).toBool())
            moved->setProperty(kFloatingProperty, false);
    }
    QPointer<NavigationView> guard(q);
    invalidateLayout(false);
    if (guard)
        notifyChromeWidgetChanged(slot);
}

void NavigationViewPrivate::handleInnerWidgetDeparted(
    QObject *widget, velora::detail::HostedWidgets::Departure)
{
    // A deleted part is only an address here. The view makes no new content host (the application
    // took that one), while an overlay is made again when the layout next needs one.
    if (contentHost.is(widget))
        contentHost = nullptr;
    else if (paneFlyoutOverlay.is(widget))
        paneFlyoutOverlay = nullptr;
    else if (contentFrameOverlay.is(widget))
        contentFrameOverlay = nullptr;
    // The remaining parts are placed again, and with the host gone its page no longer counts
    // towards the minimum size.
    invalidateLayout(false);
}

void NavigationViewPrivate::notifyChromeWidgetChanged(ChromeSlot slot)
{
    // Read at the moment of sending rather than passed in, so the signal carries the slot's
    // present widget even if a handler changed it during the layout.
    QWidget *widget = chromeRecord(slot).widget;
    switch (slot) {
    case ChromeSlot::Main:
        Q_EMIT q->mainChromeWidgetChanged(widget);
        break;
    case ChromeSlot::Footer:
        Q_EMIT q->footerChromeWidgetChanged(widget);
        break;
    default:
        Q_EMIT q->headerChromeWidgetChanged(widget);
        break;
    }
}

// ---- NavigationView ----------------------------------------------------------------------------------

NavigationView::NavigationView(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<NavigationViewPrivate>(this))
{
    // The animation writes to the property by its name, so the string must stay equal to the name
    // of the declared property.
    d_ptr->layoutAnimation = new QPropertyAnimation(this, "layoutTransitionProgress", this);
    d_ptr->contentHost = new StackContentHost(this);
    d_ptr->innerWidgets.add(d_ptr->contentHost, WidgetOwnership::Owned);
    setAttribute(Qt::WA_Hover);
    // A frame around the pane and the page: it has no keys of its own, so Tab goes past it to them.
    setFocusPolicy(Qt::NoFocus);
    // The minimum follows the pane and the current page from here on, as long as the application sets
    // none of its own.
    d_ptr->appliedMinimumSize = minimumSizeHint();
    // Must be the same value as appliedMinimumSize: refreshMinimumSize recognises the view's own
    // minimum by that equality, and a difference would stop it from following the page.
    setMinimumSize(d_ptr->appliedMinimumSize);
    connect(d_ptr->contentHost, &StackContentHost::currentIndexChanged, this,
        [this] { d_ptr->refreshMinimumSize(); });
    d_ptr->contentHost->setTransitionAnimationEnabled(true);
    // Under the content lies the view's own backdrop colour: the host paints over it opaquely, so that
    // a page switch repaints the page alone.
    StackContentHostPrivate::get(d_ptr->contentHost)->setUnderlayProvider(this, [this] {
        return d_ptr->backdropFill();
    });
    d_ptr->watchWindow();
    connect(d_ptr->layoutAnimation, &QAbstractAnimation::finished, this,
        [this] { d_ptr->finishLayoutTransition(); });
}

NavigationView::~NavigationView()
{
    // Event filters go first, so that no application or window event reaches a view that is being
    // taken apart.
    d_ptr->setPaneFlyoutEscFilter(false);
    if (d_ptr->watchedWindow)
        d_ptr->watchedWindow->removeEventFilter(this);
    if (d_ptr->layoutAnimation) {
        // Disconnected before it is stopped, so that finishLayoutTransition cannot run during
        // destruction.
        d_ptr->layoutAnimation->disconnect(this);
        d_ptr->layoutAnimation->stop();
    }
    // Borrowed widgets are set free and Reparented ones return to their former parent, or to none
    // if that has been deleted. Owned ones stay children, and QWidget's destructor deletes them.
    for (NavigationViewPrivate::ChromeRecord &record : d_ptr->chrome) {
        if (QWidget *widget = d_ptr->hostedChrome.forget(record.widget)) {
            widget->setProperty(kFloatingProperty, false);
            if (record.ownership == WidgetOwnership::Borrowed)
                widget->setParent(nullptr);
            else if (record.ownership == WidgetOwnership::Reparented)
                widget->setParent(record.previousParent ? record.previousParent.data() : nullptr);
        }
        record = NavigationViewPrivate::ChromeRecord {};
    }
    // The host goes before the private part so that page signals never reach a half-destroyed view;
    // one the application has moved elsewhere is no longer the view's to delete.
    if (StackContentHost *host = std::exchange(d_ptr->contentHost, nullptr)) {
        d_ptr->innerWidgets.forget(host);
        delete host;
    }
}

NavigationView::DisplayMode NavigationView::displayMode() const
{
    return d_ptr->displayMode;
}

// When the new mode changes the effective one, effectiveDisplayModeChanged comes first, during the
// layout, and displayModeChanged after it. The guard covers a handler of the first that deletes
// the view.
void NavigationView::setDisplayMode(DisplayMode mode)
{
    if (d_ptr->displayMode == mode)
        return;
    d_ptr->displayMode = mode;
    QPointer<NavigationView> guard(this);
    d_ptr->invalidateLayout(true);
    if (guard)
        Q_EMIT displayModeChanged(mode);
}

NavigationView::DisplayMode NavigationView::effectiveDisplayMode() const
{
    // Computed from the present width instead of read from the last layout, so it can be ahead of
    // the last effectiveDisplayModeChanged signal.
    return d_ptr->resolveDisplayMode(d_ptr->modeWidth());
}

bool NavigationView::isPaneOpen() const
{
    return d_ptr->paneOpen;
}

void NavigationView::setPaneOpen(bool open)
{
    if (d_ptr->paneOpen == open)
        return;
    // The state is kept in every mode, though the top bar has no use for it. In Left mode the pane
    // width is part of the minimum size, which invalidateLayout refreshes.
    d_ptr->paneOpen = open;
    QPointer<NavigationView> guard(this);
    d_ptr->invalidateLayout(false);
    if (guard)
        Q_EMIT paneOpenChanged(open);
}

int NavigationView::compactModeThresholdWidth() const
{
    return d_ptr->compactModeThresholdWidth;
}

void NavigationView::setCompactModeThresholdWidth(int width)
{
    // Keeps the value from 1 to one below the expanded threshold: with that at 1000, a request for
    // 1200 gives 999. To raise both thresholds past the old expanded one, set the expanded one
    // first.
    width = std::min(width, d_ptr->expandedModeThresholdWidth - 1);
    if (width <= 0)
        width = 1;
    if (d_ptr->compactModeThresholdWidth == width)
        return;
    d_ptr->compactModeThresholdWidth = width;
    QPointer<NavigationView> guard(this);
    d_ptr->invalidateLayout(true);
    if (guard)
        Q_EMIT compactModeThresholdWidthChanged(width);
}

int NavigationView::expandedModeThresholdWidth() const
{
    return d_ptr->expandedModeThresholdWidth;
}

void NavigationView::setExpandedModeThresholdWidth(int width)
{
    // Stays at least one above the compact threshold, so the compact mode keeps a range of widths.
    // To lower both below the old compact value, set the compact one first.
    width = std::max(velora::detail::boundedExtent(width), d_ptr->compactModeThresholdWidth + 1);
    if (d_ptr->expandedModeThresholdWidth == width)
        return;
    d_ptr->expandedModeThresholdWidth = width;
    QPointer<NavigationView> guard(this);
    d_ptr->invalidateLayout(true);
    if (guard)
        Q_EMIT expandedModeThresholdWidthChanged(width);
}

int NavigationView::expandedPaneWidth() const
{
    return d_ptr->expandedPaneWidth;
}

void NavigationView::setExpandedPaneWidth(int width)
{
    // Never narrower than the compact pane, so that opening the pane cannot shrink it. When both
    // widths grow, set this one before the compact width.
    width = std::max(velora::detail::boundedExtent(width), d_ptr->compactPaneWidth);
    if (d_ptr->expandedPaneWidth == width)
        return;
    d_ptr->expandedPaneWidth = width;
    QPointer<NavigationView> guard(this);
    d_ptr->invalidateLayout(true);
    if (guard)
        Q_EMIT expandedPaneWidthChanged(width);
}

int NavigationView::compactPaneWidth() const
{
    return d_ptr->compactPaneWidth;
}

void NavigationView::setCompactPaneWidth(int width)
{
    // Limited to the range from 1 to the expanded width, so a closed compact pane never disappears
    // entirely.
    width = std::max(1, std::min(width, d_ptr->expandedPaneWidth));
    if (d_ptr->compactPaneWidth == width)
        return;
    d_ptr->compactPaneWidth = width;
    QPointer<NavigationView> guard(this);
    d_ptr->invalidateLayout(true);
    if (guard)
        Q_EMIT compactPaneWidthChanged(width);
}

int NavigationView::topBarHeight() const
{
    return d_ptr->topBarHeight;
}

void NavigationView::setTopBarHeight(int height)
{
    height = velora::detail::boundedExtent(height, 40);
    if (d_ptr->topBarHeight == height)
        return;
    d_ptr->topBarHeight = height;
    QPointer<NavigationView> guard(this);
    d_ptr->invalidateLayout(true);
    if (guard)
        Q_EMIT topBarHeightChanged(height);
}

bool NavigationView::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void NavigationView::setAnimationEnabled(bool enabled)
{
    if (d_ptr->animationEnabled == enabled)
        return;
    d_ptr->animationEnabled = enabled;
    QPointer<NavigationView> guard(this);
    // Turning animation off ends a transition already under way; turning it on moves nothing by
    // itself.
    if (!enabled)
        d_ptr->stopLayoutTransition();
    if (guard)
        Q_EMIT animationEnabledChanged(enabled);
}

StackContentHost *NavigationView::contentHost() const
{
    // Null once the host has been deleted or moved to another parent; the view does not make a new
    // one.
    return d_ptr->contentHost;
}

// The pane or the top bar, whichever the mode has. Like the other geometry getters it brings the
// layout up to date first and returns the end position of a transition.
QRect NavigationView::chromeGeometry() const
{
    if (!d_ptr->ensureLayout())
        return {};
    return d_ptr->currentLayout.chrome;
}

// Empty in the Top mode, and also for a closed minimal pane, which has no width.
QRect NavigationView::paneGeometry() const
{
    if (!d_ptr->ensureLayout())
        return {};
    return NavigationViewPrivate::isSideMode(d_ptr->currentLayout.mode) ? d_ptr->currentLayout.chrome
                                                                        : QRect();
}

QRect NavigationView::topBarGeometry() const
{
    if (!d_ptr->ensureLayout())
        return {};
    return d_ptr->currentLayout.mode == DisplayMode::Top ? d_ptr->currentLayout.chrome : QRect();
}

QRect NavigationView::contentGeometry() const
{
    if (!d_ptr->ensureLayout())
        return {};
    return d_ptr->currentLayout.content;
}

QRect NavigationView::headerChromeGeometry() const
{
    if (!d_ptr->ensureLayout())
        return {};
    return d_ptr->currentLayout.headerChrome;
}

QRect NavigationView::mainChromeGeometry() const
{
    if (!d_ptr->ensureLayout())
        return {};
    return d_ptr->currentLayout.mainChrome;
}

QRect NavigationView::footerChromeGeometry() const
{
    if (!d_ptr->ensureLayout())
        return {};
    return d_ptr->currentLayout.footerChrome;
}

QWidget *NavigationView::headerChromeWidget() const
{
    return d_ptr->chromeRecord(ChromeSlot::Header).widget;
}

WidgetOwnership NavigationView::headerChromeWidgetOwnership() const
{
    return d_ptr->chromeRecord(ChromeSlot::Header).ownership;
}

void NavigationView::setHeaderChromeWidget(QWidget *widget)
{
    // The present widget keeps its ownership here, while the overload with an ownership updates
    // it. Replacing a widget through this setter does not delete the old one: it is left hidden
    // without a parent, for the application to keep or delete.
    if (widget == d_ptr->chromeRecord(ChromeSlot::Header).widgetIdentity)
        return;
    d_ptr->assignChromeWidget(ChromeSlot::Header, widget, WidgetOwnership::Owned, false);
}

bool NavigationView::setHeaderChromeWidget(QWidget *widget, WidgetOwnership ownership)
{
    // False means the widget was refused and the old one is still in place. On success the old
    // widget is disposed of by its own recorded ownership, not by the one passed here.
    return d_ptr->assignChromeWidget(ChromeSlot::Header, widget, ownership, true);
}

QWidget *NavigationView::takeHeaderChromeWidget()
{
    return d_ptr->takeChromeWidget(ChromeSlot::Header);
}

bool NavigationView::releaseHeaderChromeWidget()
{
    return d_ptr->releaseChromeWidget(ChromeSlot::Header);
}

QWidget *NavigationView::mainChromeWidget() const
{
    return d_ptr->chromeRecord(ChromeSlot::Main).widget;
}

WidgetOwnership NavigationView::mainChromeWidgetOwnership() const
{
    return d_ptr->chromeRecord(ChromeSlot::Main).ownership;
}

void NavigationView::setMainChromeWidget(QWidget *widget)
{
    if (widget == d_ptr->chromeRecord(ChromeSlot::Main).widgetIdentity)
        return;
    // The new widget becomes Owned, and the old one is handed back to the application instead of
    // being disposed of, as for the header.
    d_ptr->assignChromeWidget(ChromeSlot::Main, widget, WidgetOwnership::Owned, false);
}

bool NavigationView::setMainChromeWidget(QWidget *widget, WidgetOwnership ownership)
{
    return d_ptr->assignChromeWidget(ChromeSlot::Main, widget, ownership, true);
}

QWidget *NavigationView::takeMainChromeWidget()
{
    return d_ptr->takeChromeWidget(ChromeSlot::Main);
}

bool NavigationView::releaseMainChromeWidget()
{
    return d_ptr->releaseChromeWidget(ChromeSlot::Main);
}

QWidget *NavigationView::footerChromeWidget() const
{
    return d_ptr->chromeRecord(ChromeSlot::Footer).widget;
}

WidgetOwnership NavigationView::footerChromeWidgetOwnership() const
{
    return d_ptr->chromeRecord(ChromeSlot::Footer).ownership;
}

void NavigationView::setFooterChromeWidget(QWidget *widget)
{
    if (widget == d_ptr->chromeRecord(ChromeSlot::Footer).widgetIdentity)
        return;
    // As for the other two slots, a refused widget leaves the footer unchanged, and this overload
    // does not report it.
    d_ptr->assignChromeWidget(ChromeSlot::Footer, widget, WidgetOwnership::Owned, false);
}

bool NavigationView::setFooterChromeWidget(QWidget *widget, WidgetOwnership ownership)
{
    return d_ptr->assignChromeWidget(ChromeSlot::Footer, widget, ownership, true);
}

QWidget *NavigationView::takeFooterChromeWidget()
{
    return d_ptr->takeChromeWidget(ChromeSlot::Footer);
}

bool NavigationView::releaseFooterChromeWidget()
{
    return d_ptr->releaseChromeWidget(ChromeSlot::Footer);
}

QSize NavigationView::sizeHint() const
{
    return QSize(800, 600);
}

QSize NavigationView::minimumSizeHint() const
{
    // Changes with the page, the pane and the mode; refreshMinimumSize compares it with the
    // applied value to find out whether the real minimum has to follow.
    return d_ptr->minimumSizeForPage();
}

void NavigationView::onThemeUpdated()
{
    // Called while the bases are built, before the private part exists.
    if (!d_ptr)
        return;
    if (d_ptr->contentHost)
        d_ptr->contentHost->onThemeUpdated();
    for (const NavigationViewPrivate::ChromeRecord &record : d_ptr->chrome) {
        if (record.widget)
            record.widget->update();
    }
    // The host's surface colour and corner radius are handed over while the children are placed,
    // so a new theme needs a layout pass even when no rectangle changes.
    d_ptr->invalidateLayout(false);
}

bool NavigationView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // False means the view was deleted during the layout, so the base class must not be called
        // on it.
        if (!d_ptr->relayoutForChildren())
            return true;
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        update();
        // The colour under the content follows the activation too.
        if (d_ptr->contentHost)
            d_ptr->contentHost->update();
        break;
    case QEvent::ParentChange:
        // A new parent can mean a new window, and the event filter has to move to it.
        d_ptr->watchWindow();
        break;
    case QEvent::LayoutDirectionChange:
        // The rectangles are stored already mirrored, so a new direction needs them built again; a
        // repaint would not do.
        d_ptr->invalidateLayout(false);
        break;
    case QEvent::FocusIn:
        // The frame has no keys of its own: focus the application hands to it goes on to the first
        // place Tab would stop at, and a screen reader hears that place rather than the frame.
        if (hasFocus()) {
            if (QWidget *stop = velora::detail::firstTabStopIn(this)) {
                // The original reason is passed on, so the receiving widget can still tell Tab
                // from a click. Without a stop inside, the focus stays on the frame.
                stop->setFocus(static_cast<QFocusEvent *>(event)->reason());
                accessibility::detail::notifyAccessibilityFocusedPartLater(this);
            }
        }
        break;
    case QEvent::DynamicPropertyChange:
        // A view that is its own window carries the backdrop properties itself.
        if (isWindow() && d_ptr->contentHost)
            d_ptr->contentHost->update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void NavigationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->inResize = true;
    // Reset only while the view still exists: a handler may have deleted it during the layout, and
    // the flag with it.
    if (d_ptr->invalidateLayout(false))
        d_ptr->inResize = false;
}

void NavigationView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // ParentChange is sent to the reparented widget alone, so when an ancestor was moved to
    // another window, this is where the view catches up.
    d_ptr->watchWindow();
    d_ptr->invalidateLayout(false);
}

} // namespace velora::navigation
