#include "navigation/Stepper.h"

#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/MotionPolicy.h"
#include "core/TextGrowth_p.h"
#include "navigation/StepButton_p.h"
#include "navigation/Stepper_p.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <utility>

namespace velora::navigation {

using accessibility::detail::notifyLogicalItemAccessibilityFocus;
using accessibility::detail::notifyLogicalItemAccessibilityName;
using accessibility::detail::notifyLogicalItemAccessibilitySelection;
using accessibility::detail::notifyLogicalItemAccessibilityState;
using accessibility::detail::notifyLogicalItemAccessibilityStructure;
using detail::StepButton;

namespace {

// Sizes at font scale 1; those that hold text grow with it (horizontalMetrics(), verticalStepHeight()).
constexpr int kHorizontalCellMinimum = 112;
constexpr int kHorizontalTrackHeight = 100;
constexpr int kHorizontalHintHeight = 104;
constexpr int kVerticalStepHeight = 64;
constexpr int kMinimumTrackWidth = 96;
constexpr int kVisibleMargin = 8;

// A state read as unsigned, so that negative values written through a cast are refused as well.
bool isKnownState(Stepper::State state)
{
    return static_cast<unsigned>(state) <= static_cast<unsigned>(Stepper::Error);
}

} // namespace

StepperItem::StepperItem(const QString &text, const QString &description)
    : text(text)
    , description(description)
{ }

bool StepperItem::operator==(const StepperItem &other) const
{
    return text == other.text && description == other.description && iconGlyph == other.iconGlyph
        && state == other.state && enabled == other.enabled && data == other.data
        && accessibleName == other.accessibleName;
}

bool StepperItem::operator!=(const StepperItem &other) const
{
    return !(*this == other);
}

StepperPrivate::StepperPrivate(Stepper *owner)
    : q(owner)
    , innerWidgets(owner, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        innerWidgetDeparted(widget, departure);
    })
{
    // Each widget has its one place: the scroll view in the stepper, the track in the scroll view's
    // viewport, a step on the track.
    innerWidgets.setHoldTest([this](const QWidget *widget) {
        const QWidget *parent = widget->parentWidget();
        if (scrollView.is(widget))
            return parent == q;
        if (track.is(widget))
            return parent && parent == viewport;
        return parent && track.is(parent);
    });
}

const QList<StepButton *> &StepperPrivate::buttons() const
{
    static const QList<StepButton *> none;
    return track ? track->buttons : none;
}

StepButton *StepperPrivate::buttonAt(int index) const
{
    return buttons().value(index);
}

void StepperPrivate::innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // A deleted widget is only an address: its own parts are gone already. What lies below it is
    // still whole and goes with it.
    const bool alive = departure == velora::detail::HostedWidgets::Departure::Moved;
    if (q->focusProxy() == widget)
        q->setFocusProxy(nullptr);
    if (scrollView.is(widget)) {
        if (viewport)
            viewport->removeEventFilter(q);
        scrollView = nullptr;
        viewport = nullptr;
        dropTrack();
    } else if (track.is(widget)) {
        if (alive)
            dropTrack();
        track = nullptr;
    } else if (track) {
        QList<StepButton *> &steps = track->buttons;
        const auto step = std::find_if(steps.begin(), steps.end(),
            [widget](const StepButton *button) { return static_cast<const QObject *>(button) == widget; });
        if (step == steps.end())
            return;
        *step = nullptr;
        if (alive) {
            widget->removeEventFilter(q);
            QObject::disconnect(widget, nullptr, q, nullptr);
        }
    }
    if (alive) {
        settle();
        return;
    }
    // A widget being deleted may be in the middle of its owner's deletion (the scroll view deletes the
    // track): the stepper settles once that is over.
    if (std::exchange(settleQueued, true))
        return;
    QMetaObject::invokeMethod(
        q,
        [this] {
            settleQueued = false;
            settle();
        },
        Qt::QueuedConnection);
}

void StepperPrivate::settle()
{
    const QPointer<Stepper> guard(q);
    refresh(false);
    relayout();
    if (guard)
        notifyLogicalItemAccessibilityStructure(q);
}

void StepperPrivate::dropTrack()
{
    if (!track)
        return;
    for (StepButton *button : std::exchange(track->buttons, {})) {
        if (!button)
            continue;
        innerWidgets.forget(button);
        button->removeEventFilter(q);
        QObject::disconnect(button, nullptr, q, nullptr);
    }
    innerWidgets.forget(track);
    track = nullptr;
}

int StepperPrivate::horizontalCellMinimum() const
{
    return velora::detail::grownWidth(kHorizontalCellMinimum, *q, Typography::FontRole::BodyStrong);
}

int StepperPrivate::horizontalGrowth() const
{
    return textGrowth.marker + textGrowth.title + textGrowth.description;
}

int StepperPrivate::verticalStepHeight() const
{
    return kVerticalStepHeight + textGrowth.title + textGrowth.description;
}

void StepperPrivate::refresh(bool animated)
{
    const QList<StepButton *> &buttons = this->buttons();
    for (int i = 0; i < buttons.size() && i < items.size(); ++i) {
        StepButton *button = buttons.at(i);
        if (!button)
            continue;
        button->item = items.at(i);
        button->animationEnabled = animationEnabled;
        button->setEnabled(items.at(i).enabled);
        button->setChecked(i == currentIndex);
        button->refresh(animated);
    }

    int proxy = -1;
    if (currentIndex >= 0 && currentIndex < items.size() && items.at(currentIndex).enabled) {
        proxy = currentIndex;
    } else {
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).enabled) {
                proxy = i;
                break;
            }
        }
    }
    if (StepButton *button = buttons.value(proxy)) {
        q->setFocusProxy(button);
        q->setFocusPolicy(Qt::StrongFocus);
    } else {
        q->setFocusProxy(nullptr);
        q->setFocusPolicy(Qt::NoFocus);
    }
    if (track)
        track->update();
}

void StepperPrivate::relayout()
{
    if (layoutInProgress || !scrollView)
        return;
    // Without its track the stepper shows its scroll view alone.
    if (!track) {
        detail::placeWidget(scrollView, QRect(0, 0, q->width(), q->height()));
        return;
    }
    layoutInProgress = true;
    const int n = items.size();
    const bool horizontal = orientation == Qt::Horizontal;
    // Each move and resize below marks its rectangles dirty on the window one widget at a time; with the
    // track's updates held back the whole strip is marked once when they are let through again. Only on
    // screen: a grab of a page that was never shown lays the strip out while it paints, and would skip
    // the widgets held back at that moment. Updates the application holds back itself stay held back.
    const bool batched = track->isVisible() && track->updatesEnabled();
    if (batched)
        track->setUpdatesEnabled(false);

    detail::placeWidget(scrollView, QRect(0, 0, q->width(), q->height()));
    const int cellMinimum = horizontalCellMinimum();
    const int stepHeight = verticalStepHeight();
    const QSize minimum = horizontal
        ? QSize(qMax(kMinimumTrackWidth, n * cellMinimum), kHorizontalTrackHeight + horizontalGrowth())
        : QSize(kMinimumTrackWidth, qMax(1, n * stepHeight));
    track->setMinimumSize(minimum);
    const int width
        = qMax(qMax(scrollView->viewport()->width(), horizontal ? n * cellMinimum : 0), kMinimumTrackWidth);
    const int height = minimum.height();
    track->resize(width, height);

    // With no steps there is no cell to divide the width into; the track keeps its minimum size.
    const bool rightToLeft = q->layoutDirection() == Qt::RightToLeft;
    const int cell = n > 0 ? qMax(1, width / n) : 0;
    const QList<StepButton *> &buttons = track->buttons;
    for (int i = 0; i < buttons.size(); ++i) {
        StepButton *button = buttons.at(i);
        if (!button)
            continue;
        // A new number or orientation repaints the marker; a new place repaints by itself.
        const bool restyled = button->stepNumber != i + 1 || button->orientation != orientation;
        button->stepNumber = i + 1;
        button->orientation = orientation;
        const QSize before = button->size();
        if (horizontal) {
            const int slot = rightToLeft ? n - 1 - i : i;
            detail::placeWidget(button, QRect(slot * cell, 0, cell, height));
        } else {
            detail::placeWidget(button, QRect(0, i * stepHeight, width, stepHeight));
        }
        // A resize placed the labels already; otherwise orientation or direction may have changed.
        if (button->size() == before)
            button->layoutLabels();
        if (restyled)
            button->update();
    }
    q->updateGeometry();
    if (batched)
        track->setUpdatesEnabled(true); // repaints the whole track
    else
        track->update();
    layoutInProgress = false;
}

void StepperPrivate::ensureVisible(int index)
{
    if (StepButton *button = buttonAt(index); button && scrollView)
        scrollView->ensureWidgetVisible(button, kVisibleMargin, kVisibleMargin);
}

int StepperPrivate::indexOfButton(const QObject *object) const
{
    if (!object)
        return -1;
    return int(buttons().indexOf(object));
}

void StepperPrivate::activate(StepButton *button)
{
    const int index = indexOfButton(button);
    if (index < 0 || !q->isEnabled() || !items.at(index).enabled)
        return;
    Q_EMIT q->stepRequested(index);
}

bool StepperPrivate::handleKey(int index, QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (StepButton *button = buttonAt(index); button && !event->isAutoRepeat())
            button->click();
        return true;
    }
    const bool rightToLeft = q->layoutDirection() == Qt::RightToLeft;
    int start = 0;
    int step = 0;
    if (orientation == Qt::Horizontal && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        step = (key == Qt::Key_Right) != rightToLeft ? 1 : -1;
        start = index + step;
    } else if (orientation == Qt::Vertical && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        step = key == Qt::Key_Down ? 1 : -1;
        start = index + step;
    } else if (key == Qt::Key_Home) {
        start = 0;
        step = 1;
    } else if (key == Qt::Key_End) {
        start = items.size() - 1;
        step = -1;
    } else {
        return false;
    }
    for (int i = start; i >= 0 && i < items.size(); i += step) {
        StepButton *button = buttonAt(i);
        if (!items.at(i).enabled || !button)
            continue;
        button->setFocus(Qt::TabFocusReason);
        ensureVisible(i);
        break;
    }
    return true;
}

bool StepperPrivate::enterByTab(int index, Qt::FocusReason reason)
{
    const bool fromStep = focusHandover == buttonAt(index);
    focusHandover = nullptr;
    if (fromStep || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason))
        return false;
    // Qt's tab chain holds the stepper's own place before its steps, and Tab from the widget before it
    // lands on that place, so on the focus proxy: the steps before the current one would be passed
    // over, while Backtab, which skips a compound widget's own place, enters at the last step and visits
    // them all. Tab coming in at the proxy goes on to the first enabled step, so that both keys visit
    // the same steps in one order.
    int entry = index;
    if (reason == Qt::TabFocusReason && q->focusProxy() == buttonAt(index)) {
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).enabled && buttonAt(i)) {
                entry = i;
                break;
            }
        }
    }
    ensureVisible(entry);
    if (entry == index)
        return false;
    const QPointer<StepButton> entered = buttonAt(entry);
    if (!entered)
        return false;
    entered->setFocus(reason);
    // Qt announces the focus of the proxy it set out to focus after this move has announced the step
    // that has it; the step is announced once more, so that assistive technology ends where the focus is.
    QMetaObject::invokeMethod(
        q,
        [this, entered] {
            if (entered && entered->hasFocus())
                notifyLogicalItemAccessibilityFocus(q, indexOfButton(entered));
        },
        Qt::QueuedConnection);
    return true;
}

void StepperPrivate::emitStructureChanged(int previousCurrent)
{
    const int count = items.size();
    const int current = currentIndex;
    const QPointer<Stepper> guard(q);
    Q_EMIT q->itemCountChanged(count);
    if (!guard)
        return;
    Q_EMIT q->itemsChanged();
    // A slot that made another step current has announced it; the older value is not told after it.
    if (guard && current != previousCurrent && currentIndex == current)
        Q_EMIT q->currentIndexChanged(current);
}

Stepper::Stepper(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<StepperPrivate>(this))
{
    d_ptr->textGrowth = detail::StepGrowth(*this);
    auto *scrollView = new detail::StepScrollView(this);
    d_ptr->scrollView = scrollView;
    scrollView->viewport()->setAutoFillBackground(false);
    scrollView->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    scrollView->setFocusPolicy(Qt::NoFocus);
    scrollView->setWidgetResizable(true);
    scrollView->setFrameShape(QFrame::NoFrame);

    auto *track = new detail::StepTrack(this);
    d_ptr->track = track;
    scrollView->setContentWidget(track);
    track->setAutoFillBackground(false);
    scrollView->viewport()->installEventFilter(this);
    d_ptr->viewport = scrollView->viewport();
    d_ptr->innerWidgets.add(scrollView, WidgetOwnership::Owned);
    d_ptr->innerWidgets.add(track, WidgetOwnership::Owned);
    detail::ensureStepperAccessibilityFactory();
    connect(&MotionPolicy::instance(), &MotionPolicy::modeChanged, this, [this] { d_ptr->refresh(false); });
    setFocusPolicy(Qt::NoFocus);
}

Stepper::~Stepper()
{
    // Children outlive the private object; none of their events may reach the stepper meanwhile.
    if (d_ptr->viewport)
        d_ptr->viewport->removeEventFilter(this);
    for (StepButton *button : d_ptr->buttons()) {
        if (button)
            button->removeEventFilter(this);
    }
}

int Stepper::addItem(const StepperItem &item)
{
    const int index = itemCount();
    return insertItem(index, item) ? index : -1;
}

int Stepper::addItem(const QString &text)
{
    return addItem(StepperItem(text));
}

bool Stepper::insertItem(int index, const StepperItem &item)
{
    if (index < 0 || index > d_ptr->items.size() || !isKnownState(item.state))
        return false;
    const int previousCurrent = d_ptr->currentIndex;

    d_ptr->items.insert(index, item);
    // Without its track the stepper keeps the item and shows no step for it.
    if (detail::StepTrack *track = d_ptr->track) {
        auto *button = new StepButton(track, this);
        button->setObjectName(QStringLiteral("stepperStep"));
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, [this, button] { d_ptr->activate(button); });
        track->buttons.insert(index, button);
        d_ptr->innerWidgets.add(button, WidgetOwnership::Owned);
        // Qt puts a new widget last in its window's tab chain, after the widgets that follow the
        // stepper; Tab and Backtab must meet the steps in their order.
        const QList<StepButton *> &buttons = track->buttons;
        if (StepButton *before = buttons.value(index - 1)) {
            QWidget::setTabOrder(before, button);
        } else if (StepButton *after = index == 0 ? buttons.value(1) : nullptr) {
            QWidget::setTabOrder(after, button);
            QWidget::setTabOrder(button, after);
        }
        button->show();
    }
    if (previousCurrent >= index)
        ++d_ptr->currentIndex;

    d_ptr->refresh(false);
    d_ptr->relayout();
    notifyLogicalItemAccessibilityStructure(this);
    d_ptr->emitStructureChanged(previousCurrent);
    return true;
}

bool Stepper::setItem(int index, const StepperItem &item)
{
    if (index < 0 || index >= d_ptr->items.size() || !isKnownState(item.state)
        || d_ptr->items.at(index) == item)
        return false;
    d_ptr->items[index] = item;
    d_ptr->refresh(true);
    notifyLogicalItemAccessibilityName(this, index);
    notifyLogicalItemAccessibilityState(this, index);
    Q_EMIT itemsChanged();
    return true;
}

bool Stepper::setItemState(int index, State state)
{
    StepperItem item = itemAt(index);
    item.state = state;
    return setItem(index, item);
}

bool Stepper::setItemEnabled(int index, bool enabled)
{
    StepperItem item = itemAt(index);
    item.enabled = enabled;
    return setItem(index, item);
}

bool Stepper::removeItem(int index)
{
    if (index < 0 || index >= d_ptr->items.size())
        return false;
    const int previousCurrent = d_ptr->currentIndex;
    // Destroyed at once, also when this runs inside the button's own click: Qt's click handling
    // checks for the button's deletion before touching it again.
    if (d_ptr->track) {
        StepButton *button = d_ptr->track->buttons.takeAt(index);
        d_ptr->innerWidgets.forget(button);
        delete button;
    }
    d_ptr->items.removeAt(index);
    if (index == d_ptr->currentIndex)
        d_ptr->currentIndex = -1;
    else if (index < d_ptr->currentIndex)
        --d_ptr->currentIndex;

    d_ptr->refresh(false);
    d_ptr->relayout();
    notifyLogicalItemAccessibilityStructure(this);
    d_ptr->emitStructureChanged(previousCurrent);
    return true;
}

void Stepper::clearItems()
{
    if (d_ptr->items.isEmpty())
        return;
    if (d_ptr->track) {
        const QList<StepButton *> buttons = std::exchange(d_ptr->track->buttons, {});
        for (StepButton *button : buttons)
            d_ptr->innerWidgets.forget(button);
        qDeleteAll(buttons);
    }
    d_ptr->items.clear();
    const int previousCurrent = std::exchange(d_ptr->currentIndex, -1);

    d_ptr->refresh(false);
    d_ptr->relayout();
    notifyLogicalItemAccessibilityStructure(this);
    d_ptr->emitStructureChanged(previousCurrent);
}

StepperItem Stepper::itemAt(int index) const
{
    return d_ptr->items.value(index);
}

QList<StepperItem> Stepper::items() const
{
    return d_ptr->items;
}

int Stepper::itemCount() const
{
    return d_ptr->items.size();
}

int Stepper::currentIndex() const
{
    return d_ptr->currentIndex;
}

void Stepper::setCurrentIndex(int index)
{
    if (index < -1 || index >= d_ptr->items.size() || index == d_ptr->currentIndex)
        return;
    d_ptr->currentIndex = index;
    d_ptr->refresh(true);
    if (index >= 0)
        d_ptr->ensureVisible(index);
    notifyLogicalItemAccessibilitySelection(this, index);
    Q_EMIT currentIndexChanged(index);
}

Qt::Orientation Stepper::orientation() const
{
    return d_ptr->orientation;
}

void Stepper::setOrientation(Qt::Orientation orientation)
{
    if ((orientation != Qt::Horizontal && orientation != Qt::Vertical) || orientation == d_ptr->orientation)
        return;
    d_ptr->orientation = orientation;
    d_ptr->relayout();
    Q_EMIT orientationChanged(orientation);
}

bool Stepper::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void Stepper::setAnimationEnabled(bool enabled)
{
    if (enabled == d_ptr->animationEnabled)
        return;
    d_ptr->animationEnabled = enabled;
    d_ptr->refresh(false);
    Q_EMIT animationEnabledChanged(enabled);
}

QRect Stepper::itemGeometry(int index) const
{
    const StepButton *button = d_ptr->buttonAt(index);
    if (!button)
        return QRect();
    return QRect(button->mapTo(this, QPoint(0, 0)), button->size());
}

QSize Stepper::sizeHint() const
{
    const int n = d_ptr->items.size();
    const int cell = d_ptr->horizontalCellMinimum();
    const int step = d_ptr->verticalStepHeight();
    if (d_ptr->orientation == Qt::Horizontal)
        return QSize(qMax(cell, n * cell), kHorizontalHintHeight + d_ptr->horizontalGrowth());
    // Up to 360 px of steps at font scale 1, and as many steps as those hold above it.
    return QSize(velora::detail::grownWidth(320, *this, Typography::FontRole::BodyStrong),
        qMax(step, qMin(n * step, 360 * step / kVerticalStepHeight)));
}

QSize Stepper::minimumSizeHint() const
{
    return d_ptr->orientation == Qt::Horizontal
        ? QSize(kMinimumTrackWidth, kHorizontalHintHeight + d_ptr->horizontalGrowth())
        : QSize(kMinimumTrackWidth, d_ptr->verticalStepHeight());
}

bool Stepper::eventFilter(QObject *watched, QEvent *event)
{
    if (d_ptr && d_ptr->viewport && watched == d_ptr->viewport && event->type() == QEvent::Resize) {
        d_ptr->relayout();
    } else if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut
                   || event->type() == QEvent::KeyPress)
        && qobject_cast<basicinput::Button *>(watched)) {
        // Only focus and keys concern the stepper; the moves and resizes of a relayout pass by.
        const int index = d_ptr->indexOfButton(watched);
        if (index >= 0) {
            if (event->type() == QEvent::FocusIn) {
                if (d_ptr->enterByTab(index, static_cast<QFocusEvent *>(event)->reason()))
                    return true; // the step Tab entered at took the focus and announced it
                notifyLogicalItemAccessibilityFocus(this, index);
            } else if (event->type() == QEvent::FocusOut) {
                d_ptr->focusHandover = QApplication::focusWidget(); // already the widget receiving it
            } else if (d_ptr->handleKey(index, static_cast<QKeyEvent *>(event))) {
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Stepper::onThemeUpdated()
{
    // Theme broadcasts may reach the stepper while it is still being built.
    if (!d_ptr)
        return;
    d_ptr->refresh(false);
    // A new font scale grows or shrinks the steps.
    const detail::StepGrowth growth(*this);
    if (growth.marker != d_ptr->textGrowth.marker || growth.title != d_ptr->textGrowth.title
        || growth.description != d_ptr->textGrowth.description) {
        d_ptr->textGrowth = growth;
        d_ptr->relayout();
    }
}

void Stepper::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->relayout();
}

void Stepper::hideEvent(QHideEvent *event)
{
    d_ptr->refresh(false);
    QWidget::hideEvent(event);
}

void Stepper::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (!d_ptr)
        return;
    if (event->type() == QEvent::LayoutDirectionChange) {
        d_ptr->relayout();
        // A vertical step keeps its place but draws its marker on the other side.
        for (StepButton *button : d_ptr->buttons()) {
            if (button)
                button->update();
        }
    } else if (event->type() == QEvent::EnabledChange)
        d_ptr->refresh(false);
}

} // namespace velora::navigation
