/*
 * Shows a clickable header and, below it, a clip that reveals hosted content by growing from zero
 * to the content's natural height. Every height change runs through applyFraction(), which turns
 * the fraction from 0 to 1 into the heights of the clip and the expander, the chevron's angle and
 * the layoutHeightChanged signal. A toggle records the header's place in the nearest scroll area,
 * emits its signals, measures the content, and then animates or jumps to the end. Slots may delete
 * the expander during an emission, so code that goes on afterwards checks a QPointer first.
 */
#include "layout/Expander.h"

#include "basicinput/Button.h"
#include "core/EnumMember_p.h"
#include "core/FontIcon.h"
#include "core/Logging.h"
#include "core/MotionPolicy.h"
#include "core/ParentLoop_p.h"
#include "core/TextGrowth_p.h"
#include "core/Typography.h"
#include "layout/Divider.h"
#include "layout/ExpanderAccessibility_p.h"
#include "layout/Expander_p.h"
#include "textfields/Label.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

namespace velora::layout {

namespace detail {

// Only direct children are searched, so the header of another expander nested in the content is
// not returned by mistake.
QWidget *expanderHeader(const Expander *expander)
{
    if (!expander)
        return nullptr;
    return expander->findChild<QWidget *>(QLatin1String(kExpanderHeaderName), Qt::FindDirectChildrenOnly);
}

} // namespace detail

using detail::kExpanderDividerHeight;
using detail::kExpanderHeaderHeight;

// A content that departs on its own is handled alike whatever the kind of departure, so the
// callback ignores both arguments.
ExpanderPrivate::ExpanderPrivate(Expander *q)
    : q(q)
    , hosted(q, [this](QObject *, velora::detail::HostedWidgets::Departure) { handleContentDeparted(); })
{
}

void ExpanderPrivate::build()
{
    header.reset(q, new basicinput::Button(q));
    header->setObjectName(QLatin1String(detail::kExpanderHeaderName));
    header->setVeloraStyle(basicinput::Button::ButtonStyle::Subtle);
    header->setFocusVisual(true);
    header->setFixedHeight(headerHeight());
    header->setAccessibleName(headerText);

    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 0, 12, 0);
    headerLayout->setSpacing(8);

    headerLabel.reset(q, new textfields::Label(header));
    headerLabel->setObjectName(QStringLiteral("veloraExpanderHeaderText"));
    // Lets clicks on the text fall through to the header button, which does the toggling.
    headerLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerLabel->setVeloraTypography(Typography::FontRole::BodyStrong);
    headerLabel->setTextColorRole(textfields::Label::Primary);
    headerLabel->setTextElideMode(Qt::ElideRight);

    chevron.reset(q, new FontIcon(Typography::Icons::ChevronDown, header));
    chevron->setObjectName(QStringLiteral("veloraExpanderChevron"));
    chevron->setIconSize(12);
    chevron->setFixedSize(22, 22);

    // The stretch of 1 gives the label all spare width, which keeps the chevron at the trailing
    // edge.
    headerLayout->addWidget(headerLabel, 1, Qt::AlignVCenter);
    headerLayout->addWidget(chevron, 0, Qt::AlignVCenter);

    divider.reset(q, new Divider(Qt::Horizontal, q));
    divider->setObjectName(QStringLiteral("veloraExpanderDivider"));
    divider->hide();

    clip.reset(q, new QWidget(q));
    hosted.addHolder(clip);
    clip->setObjectName(QStringLiteral("veloraExpanderClip"));
    clip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    clip->setFixedHeight(0);
    // Hidden while nothing of it shows, so that collapsed content takes no focus and is not presented.
    clip->hide();
    // A content's geometry change (a field showing its validation line, a longer wrapped text, a font
    // change) reaches its parent as a layout request, which only a layout would act on.
    clip->installEventFilter(&clipWatcher);

    QObject::connect(header, &QAbstractButton::clicked, q, [this] { q->toggleExpanded(); });
    detail::initializeExpanderHeaderAccessibility(header);

    animation = new QVariantAnimation(q);
    // Each animation step takes the same path as a jump, so both leave the same geometry behind.
    QObject::connect(animation, &QVariantAnimation::valueChanged, q,
        [this](const QVariant &value) { applyFraction(value.toDouble()); });
    QObject::connect(animation, &QAbstractAnimation::finished, q, [this] { handleAnimationFinished(); });
    QObject::connect(&MotionPolicy::instance(), &MotionPolicy::modeChanged, q,
        [this] { handleMotionPolicyChanged(); });

    updateChildGeometry();
}

int ExpanderPrivate::headerHeight() const
{
    return velora::detail::grownHeight(kExpanderHeaderHeight, *q, Typography::FontRole::BodyStrong);
}

// Measures the height the content wants at the expander's present width, or 0 without content or
// clip. The widget's own height-for-width comes first, then that of its layout, and the size hint
// last.
int ExpanderPrivate::naturalContentHeight()
{
    QWidget *widget = content.data();
    // Content that left with a clip the application took is measured no more.
    if (!widget || !clip)
        return 0;
    const int width = q->width();
    widget->ensurePolished();
    // The content must have its final width before its layout is activated, or wrapped text would
    // be laid out for the old one.
    widget->resize(std::max(0, width), std::max(1, widget->height()));
    QLayout *layout = widget->layout();
    if (layout) {
        layout->invalidate();
        layout->activate();
    }
    int height = 0;
    if (widget->hasHeightForWidth())
        height = widget->heightForWidth(width);
    else if (layout && layout->hasHeightForWidth())
        height = layout->totalHeightForWidth(width);
    else
        height = widget->sizeHint().height();
    return std::max(0, height);
}

int ExpanderPrivate::currentContentHeight() const
{
    // Rounded to the nearest pixel: a natural height of 101 at fraction 0.5 gives 50.5 and so 51.
    return int(std::lround(double(naturalHeight) * fraction));
}

// Stacks header, divider and clip from the top using the stored natural height and fraction,
// without measuring anything. Each part is checked for null because it may have been deleted or
// taken from outside.
void ExpanderPrivate::updateChildGeometry()
{
    const int width = q->width();
    const int contentHeight = currentContentHeight();
    const int top = headerHeight();
    if (basicinput::Button *button = header) {
        button->setFixedHeight(top);
        button->setGeometry(0, 0, width, top);
    }
    if (Divider *line = divider) {
        line->setGeometry(0, top, width, kExpanderDividerHeight);
        line->setVisible(contentHeight > 0);
    }
    QWidget *clipWidget = clip;
    if (!clipWidget)
        return;
    clipWidget->setGeometry(0, top + kExpanderDividerHeight, width, std::max(0, contentHeight));
    // The content keeps its full height while the clip cuts it off: at a natural height of 200 and
    // a fraction of 0.25, the clip is 50 high and shows the top quarter. Content is therefore not
    // laid out anew at every step.
    if (QWidget *widget = content.data())
        widget->setGeometry(0, 0, width, std::max(0, naturalHeight));
}

// Sets the transition's position and brings everything that depends on it in line. It ends by
// emitting a signal when the total height changed, so the expander may be gone when it returns and
// callers must guard themselves.
void ExpanderPrivate::applyFraction(double value)
{
    fraction = std::clamp(value, 0.0, 1.0);
    const int contentHeight = currentContentHeight();
    const int total = detail::expanderTotalHeight(contentHeight, headerHeight());
    if (QWidget *clipWidget = clip) {
        clipWidget->setFixedHeight(std::max(0, contentHeight));
        // isHidden() tells the clip's own flag, whereas isVisible() would also be false while the
        // expander's window is not shown.
        if (clipWidget->isHidden() == (fraction > 0.0))
            clipWidget->setVisible(fraction > 0.0);
    }
    if (q->minimumHeight() != total || q->maximumHeight() != total)
        q->setFixedHeight(total);
    updateChildGeometry();
    q->updateGeometry();
    if (FontIcon *icon = chevron)
        icon->setRotation(180.0 * fraction);

    if (total == lastReportedHeight)
        return;
    // Stored before the emission, so a slot that leads back here with the same height does not
    // report it twice.
    lastReportedHeight = total;
    const QPointer<Expander> guard(q);
    Q_EMIT q->layoutHeightChanged(total);
    if (guard)
        synchronizeViewportLayout();
}

// Moves from the present fraction to the target, either at once or by animation. Both ways end in
// finishTransitionAt(), directly or through the animation's finished signal.
void ExpanderPrivate::runTransitionTo(double target, bool animate)
{
    const bool enabled = animate && animationEnabled;
    if (!MotionPolicy::instance().shouldAnimate(enabled, MotionPolicy::Transition)) {
        finishTransitionAt(target);
        return;
    }
    // A reversal half-way takes less than a full swing: the time follows the distance left.
    const VeloraElement::Animation timing = q->themeAnimation();
    const double distance = std::abs(target - fraction);
    // If fast were 100 and normal 200, a full swing would take 200 and a reversal from the middle
    // 150.
    const int duration = int(std::lround(timing.fast + (timing.normal - timing.fast) * distance));
    {
        // Changing the values or the time of the animation can emit valueChanged, which would
        // apply a fraction from a half-configured animation.
        const QSignalBlocker blocker(animation);
        animation->setStartValue(fraction);
        animation->setEndValue(target);
        animation->setEasingCurve(timing.standard);
        animation->setCurrentTime(0);
    }
    velora::detail::startMotionTransition(animation, duration, enabled, QAbstractAnimation::KeepWhenStopped);
}

void ExpanderPrivate::finishTransitionAt(double value)
{
    const QPointer<Expander> guard(q);
    applyFraction(value);
    if (!guard)
        return;
    Q_EMIT q->expansionTransitionFinished(expanded);
    if (guard)
        finishViewportTransition();
}

void ExpanderPrivate::handleAnimationFinished()
{
    // The target follows the expanded flag, so the fraction ends at exactly 0 or 1.
    finishTransitionAt(expanded ? 1.0 : 0.0);
}

void ExpanderPrivate::handleMotionPolicyChanged()
{
    // Also reached when animationEnabled changes. Only a running transition needs a new decision:
    // it goes on from its current fraction or jumps to the end.
    if (animation->state() != QAbstractAnimation::Running)
        return;
    animation->stop();
    runTransitionTo(expanded ? 1.0 : 0.0, animationEnabled);
}

void ExpanderPrivate::handleContentLayoutRequest()
{
    // Collapsed or collapsing content is measured again when it next expands.
    if (!expanded || !content)
        return;
    const int height = naturalContentHeight();
    // Measuring lays the content out again, which asks the clip once more: this measurement answers it.
    if (QWidget *clipWidget = clip)
        QCoreApplication::removePostedEvents(clipWidget, QEvent::LayoutRequest);
    // With the height unchanged there is nothing to report, but the content still has to be put
    // back to its full size, since measuring may have resized it.
    if (height == naturalHeight) {
        updateChildGeometry();
        return;
    }
    naturalHeight = height;
    // The fraction stays as it is, so content that grows during an expansion scales the current
    // height without restarting the animation.
    applyFraction(fraction);
}

bool ExpanderClipWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && watched == d->clip.get())
        d->handleContentLayoutRequest();
    // The watcher only observes; the clip still receives the event.
    return false;
}

// Drops the record of the content and resets the ownership to Borrowed, without hiding, moving or
// deleting the widget. Returns the widget for the caller to deal with, or null when there is none
// left to handle.
QWidget *ExpanderPrivate::forgetContent()
{
    QWidget *held = hosted.forget(content.data());
    // Content inside a clip the application took went with it: it is the other window's now.
    if (!clip)
        held = nullptr;
    content = nullptr;
    ownership = WidgetOwnership::Borrowed;
    return held;
}

// Ends the hosting of the content according to its ownership and returns the ownership it had.
// With deleteOwned false an Owned widget is only hidden; with giveBackReparented false a
// Reparented one is left without a parent.
WidgetOwnership ExpanderPrivate::releaseContent(bool deleteOwned, bool giveBackReparented)
{
    const WidgetOwnership oldOwnership = ownership;
    // Looked up before forgetContent(), which clears the content pointer used as the key here.
    const QPointer<QWidget> previousParent = hosted.formerParent(content.data());
    QWidget *widget = forgetContent();
    if (!widget)
        return oldOwnership;

    widget->hide();
    switch (oldOwnership) {
    case WidgetOwnership::Owned:
        // Not deleted here means the expander itself is ending: the content stays in the clip and goes
        // with it as a Qt child.
        if (deleteOwned)
            delete widget;
        break;
    case WidgetOwnership::Reparented:
        // The former parent is held by a QPointer, so if it has been deleted meanwhile the content
        // simply ends up without a parent.
        widget->setParent(giveBackReparented ? previousParent.data() : nullptr);
        break;
    case WidgetOwnership::Borrowed:
        widget->setParent(nullptr);
        break;
    }
    return oldOwnership;
}

void ExpanderPrivate::handleContentDeparted()
{
    const WidgetOwnership oldOwnership = ownership;
    forgetContent();
    naturalHeight = 0;
    const QPointer<Expander> guard(q);
    applyFraction(0.0);
    if (!guard)
        return;
    Q_EMIT q->contentWidgetChanged(nullptr);
    // The content is checked again because a slot of contentWidgetChanged may have set a new one,
    // which has then reported its own ownership.
    if (guard && oldOwnership != WidgetOwnership::Borrowed && !content)
        Q_EMIT q->contentOwnershipChanged(WidgetOwnership::Borrowed);
}

// Remembers where the header stands in the viewport of the nearest enclosing scroll area, so that
// it can be held there while the height changes. Must run before any height changes. Without a
// scroll area no anchor is set, and the later viewport steps do nothing.
void ExpanderPrivate::beginViewportTransition()
{
    // A new number makes the delayed cleanup of an earlier transition recognise that it is out of
    // date.
    ++transitionGeneration;
    clearViewportAnchor();

    QScrollArea *area = nullptr;
    for (QWidget *ancestor = q->parentWidget(); ancestor && !area; ancestor = ancestor->parentWidget())
        area = qobject_cast<QScrollArea *>(ancestor);
    scrollArea = area;
    scrollBar = area ? area->verticalScrollBar() : nullptr;
    const QWidget *anchor = header;
    if (!area || !area->viewport() || !scrollBar || !anchor)
        return;

    anchorActive = true;
    anchorOffset = area->viewport()->mapFromGlobal(anchor->mapToGlobal(QPoint(0, 0))).y();
    const auto restore = [this] { restoreViewportAnchor(); };
    // The layout may change the range or the value of the scroll bar at any step, and either would
    // move the header away from its place.
    rangeConnection = QObject::connect(scrollBar.data(), &QScrollBar::rangeChanged, q, restore);
    valueConnection = QObject::connect(scrollBar.data(), &QScrollBar::valueChanged, q, restore);
}

void ExpanderPrivate::restoreViewportAnchor()
{
    if (!anchorActive || anchorGuard)
        return;
    QScrollArea *area = scrollArea.data();
    QScrollBar *bar = scrollBar.data();
    const QWidget *anchor = header;
    if (!area || !area->viewport() || !bar || !area->widget() || !anchor)
        return;
    QWidget *contentWidget = area->widget();
    const int y = contentWidget->isAncestorOf(anchor)
        ? anchor->mapTo(contentWidget, QPoint(0, 0)).y()
        : contentWidget->mapFromGlobal(anchor->mapToGlobal(QPoint(0, 0))).y();
    // A header at y = 500 in the scrolled content with an offset of 120 needs a scroll value of
    // 380. If the bar ends at 300, the result is 300 and the header cannot be held exactly.
    const int value = qBound(bar->minimum(), y - anchorOffset, bar->maximum());
    if (value == bar->value())
        return;
    // setValue() raises valueChanged, which leads back here.
    const QPointer<Expander> guard(q);
    anchorGuard = true;
    bar->setValue(value);
    // The flag belongs to the expander's private data, which is gone if a slot of the scroll bar
    // deleted the expander.
    if (guard)
        anchorGuard = false;
}

// Brings the layouts up to the scrolled content to the new height at once and then corrects the
// scroll position. Does nothing unless an anchor is active.
void ExpanderPrivate::synchronizeViewportLayout()
{
    if (!anchorActive)
        return;
    QScrollArea *area = scrollArea.data();
    if (!area || !area->viewport() || !area->widget())
        return;
    QWidget *contentWidget = area->widget();
    // The layouts between the expander and the scroll area's content would otherwise follow the new
    // height only on their next posted layout request, one frame behind the anchor.
    for (QWidget *ancestor = q->parentWidget(); ancestor && ancestor != contentWidget;
         ancestor = ancestor->parentWidget()) {
        if (QLayout *layout = ancestor->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
    if (QLayout *layout = contentWidget->layout()) {
        layout->invalidate();
        // The content is at least as high as the viewport: a viewport of 400 and a minimum of 650
        // give 650, a minimum of 300 gives 400.
        const int height = std::max(area->viewport()->height(), layout->minimumSize().height());
        if (height != contentWidget->height())
            contentWidget->resize(contentWidget->width(), height);
        layout->activate();
    }
    // Comes last, because the header's position and the scroll range are right only after the
    // layouts have run.
    restoreViewportAnchor();
}

void ExpanderPrivate::finishViewportTransition()
{
    const QPointer<Expander> guard(q);
    synchronizeViewportLayout();
    if (!guard)
        return;
    const quint64 generation = transitionGeneration;
    // Runs once more after control returns to the event loop, to catch layout changes made
    // meanwhile, and only then lets go of the anchor. The captured number keeps it from clearing
    // the anchor of a newer transition, and q as context cancels it when the expander is
    // destroyed.
    QTimer::singleShot(0, q, [this, generation] {
        if (!anchorActive || generation != transitionGeneration)
            return;
        const QPointer<Expander> guard(q);
        synchronizeViewportLayout();
        if (guard)
            clearViewportAnchor();
    });
}

// Also called when no anchor was ever set; disconnecting an empty connection has no effect.
void ExpanderPrivate::clearViewportAnchor()
{
    QObject::disconnect(rangeConnection);
    QObject::disconnect(valueConnection);
    rangeConnection = {};
    valueConnection = {};
    anchorActive = false;
    anchorGuard = false;
    scrollArea = nullptr;
    scrollBar = nullptr;
}

Expander::Expander(QWidget *parent)
    : Card(parent)
    , d_ptr(std::make_unique<ExpanderPrivate>(this))
{
    setObjectName(QStringLiteral("veloraExpander"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(d_ptr->headerHeight());
    // Runs after d_ptr is set, so calls that reach the expander while its parts are created find
    // its data.
    d_ptr->build();
}

Expander::~Expander()
{
    d_ptr->animation->stop();
    d_ptr->clearViewportAnchor();
    // Must happen before the base destructors delete the child widgets, or Borrowed and Reparented
    // content would be deleted along with the clip.
    d_ptr->releaseContent(false, true);
}

QString Expander::headerText() const
{
    return d_ptr->headerText;
}

void Expander::setHeaderText(const QString &text)
{
    if (d_ptr->headerText == text)
        return;
    d_ptr->headerText = text;
    if (textfields::Label *label = d_ptr->headerLabel)
        label->setText(text);
    if (basicinput::Button *button = d_ptr->header)
        button->setAccessibleName(text);
    updateGeometry();
    Q_EMIT headerTextChanged(text);
}

QWidget *Expander::contentWidget() const
{
    return d_ptr->content.data();
}

velora::WidgetOwnership Expander::contentOwnership() const
{
    return d_ptr->ownership;
}

// Returns false and changes nothing for an invalid ownership, a missing clip or a widget that
// would close a parent loop. Otherwise the new content goes straight to the height of the current
// state, without a transition, and the signals come last.
bool Expander::setContentWidget(QWidget *widget, velora::WidgetOwnership ownership)
{
    if (!velora::detail::acceptEnumValue(ownership, velora::logging::layoutCategory()))
        return false;
    QWidget *clip = d_ptr->clip;
    // Without its clip, which the application took or deleted, the expander has nowhere to show content.
    if (widget && !clip) {
        qCWarning(velora::logging::layoutCategory, "Expander::setContentWidget: the content clip is gone");
        return false;
    }
    // The content lives in the clip: the clip, this expander and their ancestors would close a loop.
    if (velora::detail::closesParentLoop(clip, widget))
        return false;
    if (widget && widget == d_ptr->content.data()) {
        if (d_ptr->ownership != ownership) {
            d_ptr->ownership = ownership;
            Q_EMIT contentOwnershipChanged(ownership);
        }
        return true;
    }
    if (!widget && !d_ptr->content) {
        if (d_ptr->ownership != ownership) {
            d_ptr->ownership = ownership;
            Q_EMIT contentOwnershipChanged(ownership);
        }
        return true;
    }

    const WidgetOwnership oldOwnership = d_ptr->ownership;
    // Taken before setParent(), after which the clip would be recorded as the parent to return to.
    const QPointer<QWidget> previousParent = widget ? widget->parentWidget() : nullptr;
    // The new content moves into the clip before the old one is released: it may live inside an Owned
    // old content, which would otherwise take it along when deleted.
    if (widget)
        widget->setParent(clip);
    d_ptr->releaseContent(true, true);

    if (widget) {
        d_ptr->content = widget;
        d_ptr->ownership = ownership;
        d_ptr->hosted.add(widget, ownership, previousParent.data());
        // Only the two directions change: a word-wrapped label keeps its height-for-width flag, by which
        // it is measured.
        QSizePolicy policy = widget->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Preferred);
        policy.setVerticalPolicy(QSizePolicy::Fixed);
        widget->setSizePolicy(policy);
        widget->show();
    } else {
        d_ptr->ownership = WidgetOwnership::Borrowed;
    }

    const QPointer<Expander> guard(this);
    // Collapsed content is not measured here; the next expansion does that.
    d_ptr->naturalHeight = d_ptr->expanded ? d_ptr->naturalContentHeight() : 0;
    d_ptr->applyFraction(d_ptr->expanded ? 1.0 : 0.0);
    if (!guard)
        return true;
    Q_EMIT contentWidgetChanged(d_ptr->content.data());
    if (guard && d_ptr->ownership != oldOwnership)
        Q_EMIT contentOwnershipChanged(d_ptr->ownership);
    return true;
}

bool Expander::setContentWidget(QWidget *widget)
{
    return setContentWidget(widget, WidgetOwnership::Borrowed);
}

// Hands the content back hidden and without a parent whatever its ownership, and deletes nothing.
// Returns null without content, or when the content left together with its clip.
QWidget *Expander::takeContentWidget()
{
    QWidget *widget = d_ptr->content.data();
    if (!widget)
        return nullptr;
    const WidgetOwnership oldOwnership = d_ptr->ownership;
    widget = d_ptr->forgetContent();
    if (widget) {
        widget->hide();
        widget->setParent(nullptr);
    }
    d_ptr->naturalHeight = 0;
    const QPointer<Expander> guard(this);
    d_ptr->applyFraction(0.0);
    if (guard)
        Q_EMIT contentWidgetChanged(nullptr);
    if (guard && oldOwnership != WidgetOwnership::Borrowed)
        Q_EMIT contentOwnershipChanged(WidgetOwnership::Borrowed);
    return widget;
}

bool Expander::isExpanded() const
{
    return d_ptr->expanded;
}

void Expander::setExpanded(bool expanded)
{
    setExpandedAnimated(expanded, d_ptr->animationEnabled);
}

// Stores the new state first, so slots already see it, then emits expandedChanged and
// expansionTransitionStarted before the transition moves any height. A repeated request for the
// current state does nothing and emits nothing.
void Expander::setExpandedAnimated(bool expanded, bool animated)
{
    if (d_ptr->expanded == expanded)
        return;
    d_ptr->expanded = expanded;
    d_ptr->beginViewportTransition();
    // Focus must not stay in content that is about to be hidden; the header is where it came from.
    if (!expanded) {
        const QWidget *focus = QApplication::focusWidget();
        const QWidget *clip = d_ptr->clip;
        basicinput::Button *button = d_ptr->header;
        if (focus && clip && button && clip->isAncestorOf(focus))
            button->setFocus(Qt::OtherFocusReason);
    }
    detail::notifyExpanderAccessibilityExpandedChanged(this);

    const QPointer<Expander> guard(this);
    Q_EMIT expandedChanged(expanded);
    if (!guard)
        return;
    Q_EMIT expansionTransitionStarted(expanded);
    // A slot that reversed the request has run its own transition already.
    if (!guard || d_ptr->expanded != expanded)
        return;

    // Stopping does not finish, so no finished handling runs for the abandoned transition.
    d_ptr->animation->stop();
    // Expanding measures every time, since the content may have changed while collapsed.
    // Collapsing keeps the known height and measures only if there is none.
    if (expanded || d_ptr->naturalHeight <= 0)
        d_ptr->naturalHeight = d_ptr->naturalContentHeight();
    // Applies the new natural height at the present fraction, so the transition starts from a
    // matching geometry even when it reverses half-way.
    d_ptr->applyFraction(d_ptr->fraction);
    if (guard)
        d_ptr->runTransitionTo(expanded ? 1.0 : 0.0, animated);
}

void Expander::toggleExpanded()
{
    setExpanded(!d_ptr->expanded);
}

bool Expander::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void Expander::setAnimationEnabled(bool enabled)
{
    if (d_ptr->animationEnabled == enabled)
        return;
    d_ptr->animationEnabled = enabled;
    const QPointer<Expander> guard(this);
    Q_EMIT animationEnabledChanged(enabled);
    if (guard)
        d_ptr->handleMotionPolicyChanged();
}

QSize Expander::sizeHint() const
{
    // The label's own hint follows the elided text it shows; the header asks for the whole text.
    const textfields::Label *label = d_ptr->headerLabel;
    const int textWidth = label
        ? std::max(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(d_ptr->headerText))
        : 0;
    // A text width of 300 asks for 360, while a width of 100 stays at the floor of 240. Wider
    // content raises the result further.
    int width = std::max(240, textWidth + 60);
    if (QWidget *widget = d_ptr->content.data())
        width = std::max(width, widget->sizeHint().width());
    return { width, detail::expanderTotalHeight(d_ptr->currentContentHeight(), d_ptr->headerHeight()) };
}

QSize Expander::minimumSizeHint() const
{
    // The width may shrink to 0 because the header text is elided; the height is the one currently
    // shown, which follows a running transition.
    return { 0, detail::expanderTotalHeight(d_ptr->currentContentHeight(), d_ptr->headerHeight()) };
}

void Expander::onThemeUpdated()
{
    Card::onThemeUpdated();
    // Theme broadcasts can reach the element while the expander is still being built.
    if (!d_ptr)
        return;
    if (basicinput::Button *button = d_ptr->header)
        button->onThemeUpdated();
    if (textfields::Label *label = d_ptr->headerLabel)
        label->onThemeUpdated();
    if (FontIcon *icon = d_ptr->chevron)
        icon->onThemeUpdated();
    if (Divider *line = d_ptr->divider)
        line->onThemeUpdated();
    // The header grows with its text at larger font scales, and the expander with it.
    if (minimumHeight() != detail::expanderTotalHeight(d_ptr->currentContentHeight(), d_ptr->headerHeight()))
        d_ptr->applyFraction(d_ptr->fraction);
}

void Expander::changeEvent(QEvent *event)
{
    Card::changeEvent(event);
    // The header text is a label with a colour of its own, which a disabled state does not reach.
    textfields::Label *label = d_ptr ? d_ptr->headerLabel.get() : nullptr;
    // The event can arrive before the label exists, hence the check for null.
    if (event->type() == QEvent::EnabledChange && label)
        label->setTextColorRole(isEnabled() ? textfields::Label::Primary : textfields::Label::Disabled);
}

void Expander::resizeEvent(QResizeEvent *event)
{
    Card::resizeEvent(event);
    // applyFraction() itself resizes the expander in height, so measuring only on a change of
    // width keeps a transition from measuring again at each step.
    const bool widthChanged = event->oldSize().width() != event->size().width();
    if (widthChanged && d_ptr->content) {
        const QPointer<Expander> guard(this);
        d_ptr->naturalHeight = d_ptr->naturalContentHeight();
        d_ptr->applyFraction(d_ptr->fraction);
        if (!guard)
            return;
    }
    d_ptr->updateChildGeometry();
}

} // namespace velora::layout
