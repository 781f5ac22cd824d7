#include "navigation/TabStrip.h"

#include "basicinput/Button.h"
#include "navigation/TabStrip_p.h"
#include "textfields/Label.h"

#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QScrollBar>

namespace velora::navigation {

namespace {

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
    return isSelectableIndex(index) && items.at(index).closable && tabsClosable;
}

bool TabStripPrivate::shouldShowCloseButton(int index) const
{
    if (!isCloseableIndex(index))
        return false;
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
    return index == selectedIndex || hoveredTab || focusedTab;
}

bool TabStripPrivate::compactExpansionTarget(int index) const
{
    return widthMode == WidthMode::Compact && isValidIndex(index) && index != selectedIndex
        && shouldShowCloseButton(index);
}

TabStrip::TabStrip(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<TabStripPrivate>(this))
{
    setObjectName(QStringLiteral("TabViewTabStrip"));
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    QWidget::setFont(tabFont());

    // The scroll value is an index kept in a scroll bar that is never shown, for its range and clamping.
    d->scrollBar = new QScrollBar(Qt::Horizontal, this);
    d->scrollBar->setRange(0, 0);
    d->scrollBar->setSingleStep(1);
    d->scrollBar->setPageStep(1);
    d->scrollBar->hide();
    d->innerWidgets.add(d->scrollBar, WidgetOwnership::Owned);
    connect(d->scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        d->scrollValue = value;
        if (!d->scrollBarSync)
            invalidateLayout();
    });

    d->createIndicatorAnimation(TabStripPrivate::IndicatorMotion::Slide);

    d->addButton = d->createIconButton(Typography::Icons::Add, detail::tabmetrics::IconPixelSize);
    d->backButton = d->createIconButton(Typography::Icons::ChevronLeftMed, detail::tabmetrics::IconPixelSize);
    d->forwardButton
        = d->createIconButton(Typography::Icons::ChevronRightMed, detail::tabmetrics::IconPixelSize);
    d->addButton->setAccessibleName(tr("Add tab"));
    d->backButton->setAccessibleName(tr("Scroll tabs backward"));
    d->forwardButton->setAccessibleName(tr("Scroll tabs forward"));
    connect(d->addButton, &basicinput::Button::clicked, this, [this] {
        d->activateHit({ HitRecord::AddButton, -1 });
    });
    connect(d->backButton, &basicinput::Button::clicked, this, [this] {
        d->activateHit({ HitRecord::OverflowBack, -1 });
    });
    connect(d->forwardButton, &basicinput::Button::clicked, this, [this] {
        d->activateHit({ HitRecord::OverflowForward, -1 });
    });
}

TabStrip::~TabStrip()
{
    // Children still reach the strip while QWidget tears them down: stop every animation first.
    if (d->dragAnimation)
        d->dragAnimation->stop();
    for (const auto &animation : std::as_const(d->revealAnimations)) {
        if (animation)
            animation->stop();
    }
    for (const auto &animation : std::as_const(d->expansionAnimations)) {
        if (animation)
            animation->stop();
    }
    for (const auto &widgets : std::as_const(d->headerWidgets)) {
        if (widgets.closeButton)
            widgets.closeButton->removeEventFilter(this);
    }
}

TabStrip::WidthMode TabStrip::widthMode() const
{
    return d->widthMode;
}

void TabStrip::setWidthMode(WidthMode mode)
{
    mode = checkedWidthMode(mode);
    if (d->widthMode == mode)
        return;
    d->widthMode = mode;
    invalidateLayout();
}

TabStrip::CloseButtonOverlayMode TabStrip::closeButtonOverlayMode() const
{
    return d->overlayMode;
}

void TabStrip::setCloseButtonOverlayMode(CloseButtonOverlayMode mode)
{
    mode = checkedOverlayMode(mode);
    if (d->overlayMode == mode)
        return;
    d->overlayMode = mode;
    invalidateLayout();
}

bool TabStrip::tabsClosable() const
{
    return d->tabsClosable;
}

void TabStrip::setTabsClosable(bool closable)
{
    if (d->tabsClosable == closable)
        return;
    d->tabsClosable = closable;
    invalidateLayout();
}

bool TabStrip::addButtonVisible() const
{
    return d->addButtonVisible;
}

void TabStrip::setAddButtonVisible(bool visible)
{
    if (d->addButtonVisible == visible)
        return;
    d->addButtonVisible = visible;
    invalidateLayout();
}

bool TabStrip::tabReorderEnabled() const
{
    return d->reorderEnabled;
}

void TabStrip::setTabReorderEnabled(bool enabled)
{
    if (d->reorderEnabled == enabled)
        return;
    d->reorderEnabled = enabled;
    update();
}

bool TabStrip::keyboardAcceleratorsEnabled() const
{
    return d->acceleratorsEnabled;
}

void TabStrip::setKeyboardAcceleratorsEnabled(bool enabled)
{
    d->acceleratorsEnabled = enabled;
}

Typography::FontRole TabStrip::tabFontRole() const
{
    return d->itemFontRole;
}

void TabStrip::setTabFontRole(Typography::FontRole role)
{
    if (d->setItemFontRole(role))
        QWidget::setFont(tabFont());
}

QString TabStrip::iconFontFamily() const
{
    return d->iconFontFamily;
}

void TabStrip::setIconFontFamily(const QString &family)
{
    d->setIconFontFamily(family);
}

const QList<TabViewItem> &TabStrip::items() const
{
    return d->items;
}

void TabStrip::setItems(const QList<TabViewItem> &items)
{
    d->items = items;
    d->clearDragState();
    d->draggedIndex = -1;
    for (const int index : d->revealAnimations.keys()) {
        if (!d->isValidIndex(index))
            d->stopRevealAnimation(index);
    }
    for (const int index : d->revealOpacity.keys()) {
        if (!d->isValidIndex(index))
            d->revealOpacity.remove(index);
    }
    for (const int index : d->expansionAnimations.keys()) {
        if (!d->isValidIndex(index))
            d->stopCompactExpansionAnimation(index);
    }
    for (const int index : d->expansionProgress.keys()) {
        if (!d->isValidIndex(index))
            d->expansionProgress.remove(index);
    }
    if (!d->isSelectableIndex(d->selectedIndex))
        d->selectedIndex = d->firstSelectableIndex();
    if (d->scrollValue >= d->items.size())
        d->scrollValue = std::max(0, int(d->items.size()) - 1);
    d->hoveredHit = {};
    d->pressedHit = {};
    if (!d->isInteractiveHit(d->focusedHit))
        d->setFocusedItem(d->selectedIndex);
    invalidateLayout();
}

int TabStrip::selectedIndex() const
{
    return d->selectedIndex;
}

void TabStripPrivate::invalidateLayout(bool)
{
    // The strip refreshes its geometry with every layout change, whatever the row asks for.
    q->invalidateLayout();
}

void TabStrip::invalidateLayout()
{
    d->layoutDirty = true;
    updateGeometry();
    update();
}

void TabStrip::ensureLayout()
{
    // A hidden strip hears of a resize only when it is shown, so its size is checked here too.
    const bool resized = d->layoutRect != contentsRect();
    if (!d->layoutDirty && !resized)
        return;
    if (resized && d->laidOut)
        d->followTarget = true;
    d->updateLayout();
    // The run of tabs was chosen for another width or font: the tab the user works in is brought
    // back into it, whole, as a change of the selection would bring it.
    if (d->followTarget && !d->followingTarget) {
        d->followingTarget = true;
        ensureSelectedTabVisible();
        d->followingTarget = false;
    }
}

int TabStrip::rowHeight() const
{
    return d->rowHeight();
}

QRect TabStrip::tabGeometry(int index)
{
    ensureLayout();
    const TabRecord *record = d->findRecord(index);
    return record ? record->tabRect : QRect();
}

QRect TabStrip::closeButtonGeometry(int index)
{
    ensureLayout();
    const TabRecord *record = d->findRecord(index);
    return record && record->closeVisible ? record->closeRect : QRect();
}

QRect TabStrip::addButtonGeometry()
{
    ensureLayout();
    return d->addRect;
}

QRect TabStrip::overflowBackGeometry()
{
    ensureLayout();
    return d->backRect;
}

QRect TabStrip::overflowForwardGeometry()
{
    ensureLayout();
    return d->forwardRect;
}

QList<int> TabStrip::visibleTabIndexes()
{
    ensureLayout();
    return d->visibleIndexes;
}

std::optional<TabStrip::TabRecord> TabStrip::recordForTab(int index)
{
    ensureLayout();
    const TabRecord *record = d->findRecord(index);
    return record ? std::optional<TabRecord>(*record) : std::nullopt;
}

TabStrip::HitRecord TabStrip::hoveredHit() const
{
    return TabStripPrivate::toHitRecord(d->hoveredHit);
}

TabStrip::HitRecord TabStrip::pressedHit() const
{
    return TabStripPrivate::toHitRecord(d->pressedHit);
}

TabStrip::HitRecord TabStrip::focusedHit() const
{
    return TabStripPrivate::toHitRecord(d->focusedHit);
}

bool TabStrip::isDragActive() const
{
    return d->dragActive;
}

int TabStrip::draggedIndex() const
{
    return d->draggedIndex;
}

int TabStrip::dropTargetIndex() const
{
    return d->dropTarget;
}

QRect TabStrip::dragInsertionIndicatorRect()
{
    ensureLayout();
    return d->insertionIndicatorRect();
}

QSize TabStrip::sizeHint() const
{
    return QSize(640, d->rowHeight());
}

QSize TabStrip::minimumSizeHint() const
{
    return QSize(3 * detail::tabmetrics::ButtonWidth, d->rowHeight());
}

} // namespace velora::navigation
