/*
 * Builds a row of tabs with its add and overflow buttons, keeps its settings and items, and
 * answers where each part lies. The state lives in TabStripPrivate. Setters that affect the
 * geometry store the value and mark the layout dirty; the geometry queries call ensureLayout()
 * first, which lays the row out only if it is dirty or its size changed, so their rectangles fit
 * the current state. Inner widgets can leave at any time: their pointers are then cleared and the
 * row goes on without them, which is why those pointers are tested before use.
 */
#include "navigation/TabStrip.h"

#include "basicinput/Button.h"
#include "navigation/TabStrip_p.h"
#include "textfields/Label.h"

#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QScrollBar>

namespace velora::navigation {

namespace {

// There is no default label, so a compiler can warn about a member left out here. A cast value
// such as 7 matches no case and ends as Equal.
TabStrip::WidthMode checkedWidthMode(TabStrip::WidthMode mode)
{
    switch (mode) {
    case TabStrip::WidthMode::Equal:
    case TabStrip::WidthMode::SizeToContent:
    case TabStrip::WidthMode::Compact:
        return mode;
    }
    return TabStrip::WidthMode::Equal;
}

TabStrip::CloseButtonOverlayMode checkedOverlayMode(TabStrip::CloseButtonOverlayMode mode)
{
    switch (mode) {
    case TabStrip::CloseButtonOverlayMode::Auto:
    case TabStrip::CloseButtonOverlayMode::OnHover:
    case TabStrip::CloseButtonOverlayMode::Always:
        return mode;
    }
    return TabStrip::CloseButtonOverlayMode::Auto;
}

} // namespace

static_assert(int(TabStrip::HitRecord::Tab) == ItemRowPrivate::ItemHit, "a tab is the row's item part");

TabStripPrivate::TabStripPrivate(TabStrip *strip)
    : ItemRowPrivate(strip, strip)
    , q(strip)
    , innerWidgets(strip, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        innerWidgetDeparted(widget, departure);
    })
{
    focusLeavesRowAtEnds = true;
}

int TabStripPrivate::scrollMinimum() const
{
    return scrollBar ? scrollBar->minimum() : 0;
}

int TabStripPrivate::scrollMaximum() const
{
    return scrollBar ? scrollBar->maximum() : 0;
}

void TabStripPrivate::innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // What the strip tied to a widget that lives on elsewhere stays with the strip; a deleted widget
    // is only an address.
    if (departure == velora::detail::HostedWidgets::Departure::Moved) {
        widget->removeEventFilter(q);
        QObject::disconnect(widget, nullptr, q, nullptr);
    }
    if (scrollBar.is(widget)) {
        scrollBar = nullptr;
        // Without the bar the range is 0 to 0, so the stored value goes back to the first tab as
        // well.
        scrollValue = 0;
    } else if (addButton.is(widget)) {
        addButton = nullptr;
    } else if (backButton.is(widget)) {
        backButton = nullptr;
    } else if (forwardButton.is(widget)) {
        forwardButton = nullptr;
    } else {
        for (HeaderWidgets &widgets : headerWidgets) {
            // An opacity effect belongs to its widget and goes with it.
            if (widgets.label.is(widget)) {
                widgets.label = nullptr;
                widgets.labelOpacity = nullptr;
            } else if (widgets.closeButton.is(widget)) {
                widgets.closeButton = nullptr;
                widgets.closeOpacity = nullptr;
            }
        }
    }
    // This only marks the row dirty, so it is not laid out while the widget is still on its way
    // out.
    q->invalidateLayout();
}

TabStripPrivate::~TabStripPrivate() = default;

int TabStripPrivate::itemCount() const
{
    return int(items.size());
}

bool TabStripPrivate::isSelectableIndex(int index) const
{
    return isValidIndex(index) && items.at(index).enabled;
}

bool TabStripPrivate::isCloseableIndex(int index) const
{
    // The strip's setting and the tab's own must both allow closing, and a disabled tab cannot be
    // closed even when its closable flag is set.
    return isSelectableIndex(index) && items.at(index).closable && tabsClosable;
}

bool TabStripPrivate::shouldShowCloseButton(int index) const
{
    if (!isCloseableIndex(index))
        return false;
    // The pointer on the close button counts as being on the tab. Otherwise the button would
    // vanish in OnHover mode as soon as the pointer reached it.
    const bool hoveredTab = (hoveredHit.kind == HitRecord::Tab || hoveredHit.kind == HitRecord::CloseButton)
        && hoveredHit.index == index;
    const bool focusedTab = q->hasFocus() && focusedItem() == index;
    switch (overlayMode) {
    case CloseButtonOverlayMode::Always:
        return true;
    case CloseButtonOverlayMode::OnHover:
        return hoveredTab || focusedTab;
    case CloseButtonOverlayMode::Auto:
        break;
    }
    // Auto adds the selected tab to the OnHover rule: with tab 2 selected and the pointer on tab
    // 4, both show their button if they can be closed.
    return index == selectedIndex || hoveredTab || focusedTab;
}

// Tells whether a Compact tab should grow to make room for its close button; the selected tab is
// left out. In Auto mode with tab 0 selected and tab 3 hovered, only 3 qualifies, unless the
// keyboard focus is on another closable tab.
bool TabStripPrivate::compactExpansionTarget(int index) const
{
    return widthMode == WidthMode::Compact && isValidIndex(index) && index != selectedIndex
        && shouldShowCloseButton(index);
}

TabStrip::TabStrip(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<TabStripPrivate>(this))
{
    setObjectName(QStringLiteral("TabViewTabStrip"));
    setAttribute(Qt::WA_Hover);
    // Without tracking, move events would arrive only while a mouse button is held, and hovering
    // is needed with none pressed.
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    QWidget::setFont(tabFont());

    // The scroll value is an index kept in a scroll bar that is never shown, for its range and clamping.
    d_ptr->scrollBar = new QScrollBar(Qt::Horizontal, this);
    d_ptr->scrollBar->setRange(0, 0);
    d_ptr->scrollBar->setSingleStep(1);
    d_ptr->scrollBar->setPageStep(1);
    d_ptr->scrollBar->hide();
    d_ptr->innerWidgets.add(d_ptr->scrollBar, WidgetOwnership::Owned);
    // The value is stored in any case, but a change made while scrollBarSync is set does not mark
    // the row dirty.
    connect(d_ptr->scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        d_ptr->scrollValue = value;
        if (!d_ptr->scrollBarSync)
            invalidateLayout();
    });

    d_ptr->createIndicatorAnimation(TabStripPrivate::IndicatorMotion::Slide);

    d_ptr->addButton = d_ptr->createIconButton(Typography::Icons::Add, detail::tabmetrics::IconPixelSize);
    d_ptr->backButton
        = d_ptr->createIconButton(Typography::Icons::ChevronLeftMed, detail::tabmetrics::IconPixelSize);
    d_ptr->forwardButton
        = d_ptr->createIconButton(Typography::Icons::ChevronRightMed, detail::tabmetrics::IconPixelSize);
    d_ptr->addButton->setAccessibleName(tr("Add tab"));
    d_ptr->backButton->setAccessibleName(tr("Scroll tabs backward"));
    d_ptr->forwardButton->setAccessibleName(tr("Scroll tabs forward"));
    // The three buttons act through activateHit(), each with its own hit kind. The index is -1
    // because no tab belongs to them.
    connect(d_ptr->addButton, &basicinput::Button::clicked, this, [this] {
        d_ptr->activateHit({ HitRecord::AddButton, -1 });
    });
    connect(d_ptr->backButton, &basicinput::Button::clicked, this, [this] {
        d_ptr->activateHit({ HitRecord::OverflowBack, -1 });
    });
    connect(d_ptr->forwardButton, &basicinput::Button::clicked, this, [this] {
        d_ptr->activateHit({ HitRecord::OverflowForward, -1 });
    });
}

TabStrip::~TabStrip()
{
    // Children still reach the strip while QWidget tears them down: stop every animation first.
    if (d_ptr->dragAnimation)
        d_ptr->dragAnimation->stop();
    for (const auto &animation : std::as_const(d_ptr->revealAnimations)) {
        if (animation)
            animation->stop();
    }
    for (const auto &animation : std::as_const(d_ptr->expansionAnimations)) {
        if (animation)
            animation->stop();
    }
    // Members are destroyed before ~QWidget deletes the children, so the close buttons outlive
    // d_ptr. Their event filter is taken off while the strip is still whole.
    for (const auto &widgets : std::as_const(d_ptr->headerWidgets)) {
        if (widgets.closeButton)
            widgets.closeButton->removeEventFilter(this);
    }
}

TabStrip::WidthMode TabStrip::widthMode() const
{
    return d_ptr->widthMode;
}

void TabStrip::setWidthMode(WidthMode mode)
{
    // Corrected before the comparison, so an unknown value on a strip that is already Equal
    // changes nothing and causes no layout.
    mode = checkedWidthMode(mode);
    if (d_ptr->widthMode == mode)
        return;
    d_ptr->widthMode = mode;
    invalidateLayout();
}

TabStrip::CloseButtonOverlayMode TabStrip::closeButtonOverlayMode() const
{
    return d_ptr->overlayMode;
}

void TabStrip::setCloseButtonOverlayMode(CloseButtonOverlayMode mode)
{
    mode = checkedOverlayMode(mode);
    if (d_ptr->overlayMode == mode)
        return;
    d_ptr->overlayMode = mode;
    invalidateLayout();
}

bool TabStrip::tabsClosable() const
{
    return d_ptr->tabsClosable;
}

void TabStrip::setTabsClosable(bool closable)
{
    if (d_ptr->tabsClosable == closable)
        return;
    d_ptr->tabsClosable = closable;
    invalidateLayout();
}

bool TabStrip::addButtonVisible() const
{
    return d_ptr->addButtonVisible;
}

void TabStrip::setAddButtonVisible(bool visible)
{
    if (d_ptr->addButtonVisible == visible)
        return;
    d_ptr->addButtonVisible = visible;
    invalidateLayout();
}

bool TabStrip::tabReorderEnabled() const
{
    return d_ptr->reorderEnabled;
}

void TabStrip::setTabReorderEnabled(bool enabled)
{
    if (d_ptr->reorderEnabled == enabled)
        return;
    d_ptr->reorderEnabled = enabled;
    // Unlike the setters above, this asks for a repaint only and leaves the layout valid.
    update();
}

bool TabStrip::keyboardAcceleratorsEnabled() const
{
    return d_ptr->acceleratorsEnabled;
}

void TabStrip::setKeyboardAcceleratorsEnabled(bool enabled)
{
    d_ptr->acceleratorsEnabled = enabled;
}

Typography::FontRole TabStrip::tabFontRole() const
{
    return d_ptr->itemFontRole;
}

void TabStrip::setTabFontRole(Typography::FontRole role)
{
    if (d_ptr->setItemFontRole(role))
        QWidget::setFont(tabFont());
}

QString TabStrip::iconFontFamily() const
{
    return d_ptr->iconFontFamily;
}

void TabStrip::setIconFontFamily(const QString &family)
{
    d_ptr->setIconFontFamily(family);
}

const QList<TabViewItem> &TabStrip::items() const
{
    return d_ptr->items;
}

// Animation state is keyed by index, not by tab: going from 5 tabs to 3 drops the entries of 3 and
// 4, while those of 0 to 2 stay and apply to the tabs now at these places. The selection is
// settled before the focus, which may fall back to it.
void TabStrip::setItems(const QList<TabViewItem> &items)
{
    d_ptr->items = items;
    d_ptr->clearDragState();
    d_ptr->draggedIndex = -1;
    // keys() returns a copy, so entries can be removed from the container while the loop runs.
    for (const int index : d_ptr->revealAnimations.keys()) {
        if (!d_ptr->isValidIndex(index))
            d_ptr->stopRevealAnimation(index);
    }
    for (const int index : d_ptr->revealOpacity.keys()) {
        if (!d_ptr->isValidIndex(index))
            d_ptr->revealOpacity.remove(index);
    }
    for (const int index : d_ptr->expansionAnimations.keys()) {
        if (!d_ptr->isValidIndex(index))
            d_ptr->stopCompactExpansionAnimation(index);
    }
    for (const int index : d_ptr->expansionProgress.keys()) {
        if (!d_ptr->isValidIndex(index))
            d_ptr->expansionProgress.remove(index);
    }
    if (!d_ptr->isSelectableIndex(d_ptr->selectedIndex))
        d_ptr->selectedIndex = d_ptr->firstSelectableIndex();
    // Keeps the run's start on an existing tab: a value of 7 with 3 tabs becomes 2, and an empty
    // list gives 0.
    if (d_ptr->scrollValue >= d_ptr->items.size())
        d_ptr->scrollValue = std::max(0, int(d_ptr->items.size()) - 1);
    // Both hits hold indexes into the old list, so neither may survive it.
    d_ptr->hoveredHit = {};
    d_ptr->pressedHit = {};
    // The focus stays where it is if its target can still be used, and otherwise moves to the
    // selected tab.
    if (!d_ptr->isInteractiveHit(d_ptr->focusedHit))
        d_ptr->setFocusedItem(d_ptr->selectedIndex);
    invalidateLayout();
}

int TabStrip::selectedIndex() const
{
    return d_ptr->selectedIndex;
}

void TabStripPrivate::invalidateLayout(bool)
{
    // The strip refreshes its geometry with every layout change, whatever the row asks for.
    q->invalidateLayout();
}

void TabStrip::invalidateLayout()
{
    d_ptr->layoutDirty = true;
    // The size hints depend on the row height, so a parent layout has to ask for them again.
    updateGeometry();
    update();
}

void TabStrip::ensureLayout()
{
    // A hidden strip hears of a resize only when it is shown, so its size is checked here too.
    const bool resized = d_ptr->layoutRect != contentsRect();
    if (!d_ptr->layoutDirty && !resized)
        return;
    // The first layout also differs from the stored rectangle but is no resize, hence the test of
    // laidOut.
    if (resized && d_ptr->laidOut)
        d_ptr->followTarget = true;
    d_ptr->updateLayout();
    // The run of tabs was chosen for another width or font: the tab the user works in is brought
    // back into it, whole, as a change of the selection would bring it.
    if (d_ptr->followTarget && !d_ptr->followingTarget) {
        // Scrolling to the tab may lead back into this function; the flag lets such an inner call
        // lay out the row without starting another round.
        d_ptr->followingTarget = true;
        ensureSelectedTabVisible();
        d_ptr->followingTarget = false;
    }
}

int TabStrip::rowHeight() const
{
    return d_ptr->rowHeight();
}

QRect TabStrip::tabGeometry(int index)
{
    ensureLayout();
    const TabRecord *record = d_ptr->findRecord(index);
    return record ? record->tabRect : QRect();
}

QRect TabStrip::closeButtonGeometry(int index)
{
    ensureLayout();
    const TabRecord *record = d_ptr->findRecord(index);
    return record && record->closeVisible ? record->closeRect : QRect();
}

QRect TabStrip::addButtonGeometry()
{
    ensureLayout();
    return d_ptr->addRect;
}

QRect TabStrip::overflowBackGeometry()
{
    ensureLayout();
    return d_ptr->backRect;
}

QRect TabStrip::overflowForwardGeometry()
{
    ensureLayout();
    return d_ptr->forwardRect;
}

QList<int> TabStrip::visibleTabIndexes()
{
    ensureLayout();
    return d_ptr->visibleIndexes;
}

std::optional<TabStrip::TabRecord> TabStrip::recordForTab(int index)
{
    ensureLayout();
    const TabRecord *record = d_ptr->findRecord(index);
    // Hands out a copy, because a later layout may replace the record the pointer refers to.
    return record ? std::optional<TabRecord>(*record) : std::nullopt;
}

TabStrip::HitRecord TabStrip::hoveredHit() const
{
    return TabStripPrivate::toHitRecord(d_ptr->hoveredHit);
}

TabStrip::HitRecord TabStrip::pressedHit() const
{
    return TabStripPrivate::toHitRecord(d_ptr->pressedHit);
}

TabStrip::HitRecord TabStrip::focusedHit() const
{
    return TabStripPrivate::toHitRecord(d_ptr->focusedHit);
}

bool TabStrip::isDragActive() const
{
    return d_ptr->dragActive;
}

int TabStrip::draggedIndex() const
{
    return d_ptr->draggedIndex;
}

int TabStrip::dropTargetIndex() const
{
    return d_ptr->dropTarget;
}

QRect TabStrip::dragInsertionIndicatorRect()
{
    ensureLayout();
    return d_ptr->insertionIndicatorRect();
}

QSize TabStrip::sizeHint() const
{
    return QSize(640, d_ptr->rowHeight());
}

QSize TabStrip::minimumSizeHint() const
{
    // The least width is three button widths, however many tabs there are: tabs that do not fit
    // are reached by scrolling and do not force the strip wider.
    return QSize(3 * detail::tabmetrics::ButtonWidth, d_ptr->rowHeight());
}

} // namespace velora::navigation
