/*
 * Covers a parent widget with a loading screen and keeps input from the content below until the
 * screen is hidden. Showing it hides other splashes over overlapping areas, fits it to the parent,
 * starts the reveal, installs an application-wide event filter and remembers the covered widget
 * that had the focus. Setters store their value in the private object, pass it to the child that
 * shows it and lay the content out again. dismiss() fades the splash out, with a flying logo where
 * a target allows it, and the end of the fade hides it. Hiding, by whatever route, stops the
 * animations, removes the filter and hands the focus back.
 */
#include "status_info/SplashScreen.h"

#include "core/EnumMember_p.h"
#include "core/FocusChain_p.h"
#include "core/Logging.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "status_info/SplashScreenAccessibility_p.h"
#include "status_info/SplashScreen_p.h"

#include "core/MotionPolicy.h"
#include "core/ScreenExtent_p.h"
#include "status_info/ProgressBar.h"
#include "status_info/ProgressRing.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QVariantAnimation>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <algorithm>
#include <utility>

namespace velora::status_info {

namespace {

/// Pins one or two text tokens of a child to the splash's current colours in every theme.
QJsonObject pinnedTextColors(std::initializer_list<std::pair<const char *, QColor>> tokens)
{
    // Channels are written as red, green, blue, alpha, so an opaque orange of 255, 128, 0 becomes
    // "#ff8000ff". QColor's own eight-digit form puts alpha first and would not match. The same
    // colours go under all three theme names, so the child's own theme makes no difference.
    QJsonObject colours;
    for (const auto &[key, colour] : tokens) {
        colours.insert(QLatin1String(key),
            QString::asprintf("#%02x%02x%02x%02x", colour.red(), colour.green(), colour.blue(), colour.alpha()));
    }
    return QJsonObject { { QStringLiteral("light"), colours }, { QStringLiteral("dark"), colours },
        { QStringLiteral("contrast"), colours } };
}

// Whether a shown splash of the widget's window keeps input from it.
bool coveredByAShownSplash(const QWidget *widget)
{
    // The search covers the whole window, since several splashes can be visible over separate
    // parts of it and the focus must pass over all of them.
    const QList<SplashScreen *> splashes = widget->window()->findChildren<SplashScreen *>();
    return std::any_of(splashes.cbegin(), splashes.cend(),
        [widget](const SplashScreen *splash) { return splash->isVisible() && splash->covers(widget); });
}

bool isTabReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

void prepareLabel(textfields::Label *label, const char *objectName)
{
    // Plain text makes markup in a title or status appear literally. Without a focus policy the
    // labels stay out of the tab order.
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setTextElideMode(Qt::ElideRight);
    label->setFocusPolicy(Qt::NoFocus);
}

void notifyBusyChanged(SplashScreen *splash)
{
    // The event names the state bits that changed, not their new values; a listener reads those
    // from the splash. Both showing and hiding therefore send the same event.
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(splash, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

// The callback lets the splash outlive its own parts: when one departs, innerWidgetDeparted()
// clears the pointer to it. Code that uses a part later has to test its pointer first.
SplashScreenPrivate::SplashScreenPrivate(SplashScreen *splash)
    : q(splash)
    , innerWidgets(splash,
          [this](QObject *widget, velora::detail::HostedWidgets::Departure) { innerWidgetDeparted(widget); })
{ }

void SplashScreenPrivate::createChildren()
{
    ring = new ProgressRing(q);
    ring->setObjectName(QStringLiteral("splashProgressRing"));
    ring->setFixedSize(32, 32);
    ring->setIsIndeterminate(true);
    ring->setFocusPolicy(Qt::NoFocus);

    bar = new ProgressBar(q);
    bar->setObjectName(QStringLiteral("splashProgressBar"));
    bar->setTrackThickness(2);
    bar->setFocusPolicy(Qt::NoFocus);

    brandText = new QWidget(q);
    brandText->setObjectName(QStringLiteral("splashBrandText"));

    titleLabel = new SplashScreen::BrandLabel(brandText);
    prepareLabel(titleLabel, "splashTitle");
    titleLabel->setTextColorRole(textfields::Label::Primary);
    titleLabel->setVeloraTypography(Typography::FontRole::Title);

    subtitleLabel = new SplashScreen::BrandLabel(brandText);
    prepareLabel(subtitleLabel, "splashSubtitle");
    subtitleLabel->setTextColorRole(textfields::Label::Secondary);
    subtitleLabel->setVeloraTypography(Typography::FontRole::Caption);

    statusLabel = new textfields::Label(q);
    prepareLabel(statusLabel, "splashStatusText");
    statusLabel->setTextColorRole(textfields::Label::Secondary);
    statusLabel->setVeloraTypography(Typography::FontRole::Caption);

    percentageLabel = new textfields::Label(q);
    prepareLabel(percentageLabel, "splashPercentage");
    percentageLabel->setTextColorRole(textfields::Label::Secondary);
    percentageLabel->setVeloraTypography(Typography::FontRole::Caption);

    innerWidgets.addHolder(brandText);
    for (QWidget *part : std::initializer_list<QWidget *> {
             ring, bar, brandText, titleLabel, subtitleLabel, statusLabel, percentageLabel })
        innerWidgets.add(part, WidgetOwnership::Owned);

    revealAnimation = new QVariantAnimation(q);
    revealAnimation->setObjectName(QStringLiteral("splashRevealAnimation"));
    revealAnimation->setStartValue(0.0);
    revealAnimation->setEndValue(1.0);

    opacityEffect = new QGraphicsOpacityEffect(q);
    opacityEffect->setOpacity(1.0);
    // An enabled graphics effect makes Qt render the splash and its children through an offscreen
    // image. It therefore stays off at rest and is switched on by onDismissValue() while the
    // opacity is below 1.
    opacityEffect->setEnabled(false);
    q->setGraphicsEffect(opacityEffect);

    dismissAnimation = new QPropertyAnimation(opacityEffect, "opacity", q);
    dismissAnimation->setObjectName(QStringLiteral("splashDismissAnimation"));
}

void SplashScreenPrivate::innerWidgetDeparted(QObject *widget)
{
    // Compared as objects: a widget being deleted is no longer of its own class.
    const auto is = [widget](const auto &part) { return QPointer<const QObject>(part) == widget; };
    if (is(brandText)) {
        // The brand labels go with their container, alive until a container being deleted deletes them.
        for (QPointer<SplashScreen::BrandLabel> *label : { &titleLabel, &subtitleLabel }) {
            // Both labels are dropped here, while their pointers are still set, so that no later
            // layout reaches for children of a container that is going away.
            innerWidgets.forget(*label);
            *label = nullptr;
        }
        brandText = nullptr;
    } else if (is(ring)) {
        ring = nullptr;
    } else if (is(bar)) {
        bar = nullptr;
    } else if (is(titleLabel)) {
        titleLabel = nullptr;
    } else if (is(subtitleLabel)) {
        subtitleLabel = nullptr;
    } else if (is(statusLabel)) {
        statusLabel = nullptr;
    } else if (is(percentageLabel)) {
        percentageLabel = nullptr;
    }
    // The remaining parts are placed again without the departed one.
    layoutContent();
}

bool SplashScreenPrivate::canvasIsOpaque() const
{
    return q->themeColorsRef().bgCanvas.alpha() == 255;
}

bool SplashScreenPrivate::brandedEffectsOn() const
{
    return presentation == SplashScreen::Branded && q->effectiveTheme() != VeloraElement::Theme::HighContrast;
}

// Passes the stored state on to whichever progress parts still exist. A caller leaves relayout
// false when just the percentage changed, which spares a full layout on frequent progress steps.
void SplashScreenPrivate::refreshProgress(bool relayout)
{
    if (ring) {
        ring->setIsIndeterminate(indeterminate);
        ring->setValue(progress);
    }
    if (bar) {
        bar->setIsIndeterminate(indeterminate);
        bar->setValue(progress);
    }
    // While the progress is indeterminate the stored percentage has no meaning for the user, so
    // the label is emptied; the number itself is kept.
    if (percentageLabel)
        percentageLabel->setText(indeterminate ? QString() : QString::number(progress) + QLatin1Char('%'));
    if (relayout)
        layoutContent();
}

void SplashScreenPrivate::refreshBrandColors()
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const QJsonObject overrides
        = pinnedTextColors({ { "textPrimary", colors.textPrimary }, { "textSecondary", colors.textSecondary } });
    for (SplashScreen::BrandLabel *label : { titleLabel.data(), subtitleLabel.data() }) {
        if (label)
            label->setThemeOverrides(overrides);
    }
}

// Ends the input block; called when the splash is hidden and again on destruction. The second call
// does nothing, because the filter flag and the remembered widget are cleared by the first.
void SplashScreenPrivate::releaseInput()
{
    // The filter goes before the focus is handed back: its FocusIn case would take the focus from
    // the covered widget again while the splash is visible. The application object is tested
    // because a splash can be destroyed after it.
    if (inputFilterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(q);
        inputFilterInstalled = false;
    }
    const QPointer<QWidget> previous = std::exchange(restoreFocus, nullptr);
    // The remembered widget may have been deleted, moved to another parent or window, hidden or
    // disabled while the splash was up. In those cases the focus stays where it is.
    if (!previous || !q->covers(previous) || previous->window() != q->window() || !previous->isVisible()
        || previous->testAttribute(Qt::WA_Disabled)) {
        return;
    }
    // Setting the focus in a window that is not active would gain nothing now and could change
    // where the focus lands later.
    if (q->window() != QApplication::activeWindow())
        return;
    QWidget *focus = QApplication::focusWidget();
    // The focus is moved only if nobody has it or it lies in the covered area, which includes the
    // splash itself. A control outside that the user has reached meanwhile keeps it.
    if (!focus || q->covers(focus))
        previous->setFocus(Qt::OtherFocusReason);
}

// Moves the focus to the next or previous tab stop outside the areas hidden by splashes. False
// means there is none, and the focus has not moved.
bool SplashScreenPrivate::passFocusOver(bool next)
{
    // The walk starts at the covered widget, whose place in the tab order the splash takes (the splash
    // itself joined the chain at its end when it was made), and passes over every area a splash hides.
    QWidget *from = q->parentWidget() ? q->parentWidget() : q;
    QWidget *target = velora::detail::tabStopFrom(from, next, coveredByAShownSplash);
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void SplashScreenPrivate::setTarget(QWidget *target)
{
    // The connection to the former target is dropped first; otherwise its later destruction would
    // clear the new target.
    QObject::disconnect(targetDestroyedConnection);
    transitionTarget = target;
    if (target) {
        targetDestroyedConnection = QObject::connect(target, &QObject::destroyed, q, [this] {
            // The pointer is cleared before the signal, so a slot that reads transitionTarget()
            // sees null and not a widget in the middle of its destruction.
            transitionTarget = nullptr;
            QObject::disconnect(targetDestroyedConnection);
            Q_EMIT q->transitionTargetChanged(nullptr);
        });
    }
    Q_EMIT q->transitionTargetChanged(target);
}

// The animated value is the opacity, falling from 1 to 0, and the logo's progress is its
// complement: at an opacity of 0.25 the logo has covered 0.75 of its way.
void SplashScreenPrivate::onDismissValue(double value)
{
    opacityEffect->setEnabled(value < 1.0);
    if (logoTransition)
        logoTransition->advance(1.0 - value);
}

void SplashScreenPrivate::onDismissFinished()
{
    // Hiding or showing the splash clears this flag, so an end that arrives after either neither
    // hides it nor reports a dismissal.
    if (!dismissing)
        return;
    // Hiding runs event handlers and outside code that may delete the splash, so it is checked
    // before the signal is sent.
    const QPointer<SplashScreen> guard(q);
    q->hide();
    if (guard)
        Q_EMIT q->dismissed();
}

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<SplashScreenPrivate>(this))
{
    detail::ensureSplashAccessibilityFactory();
    // The splash holds the focus only to keep keys from what it covers; nothing on it can be operated,
    // so it draws no focus indicator over the loading screen.
    setFocusPolicy(Qt::StrongFocus);
    // Mouse events the splash leaves unhandled stop here. Without this Qt would offer them to the
    // parent, which is the covered widget.
    setAttribute(Qt::WA_NoMousePropagation);
    // The children and both animations must exist before the connections below and before the
    // first layout and theme update.
    d_ptr->createChildren();

    connect(d_ptr->revealAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { d_ptr->onRevealValue(value.toDouble()); });
    connect(&MotionPolicy::instance(), &MotionPolicy::modeChanged, this,
        [this] { d_ptr->onMotionModeChanged(); });
    connect(d_ptr->dismissAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { d_ptr->onDismissValue(value.toDouble()); });
    connect(
        d_ptr->dismissAnimation, &QAbstractAnimation::finished, this, [this] { d_ptr->onDismissFinished(); });

    // This is just the starting size. The parent's later resizes are followed by the event filter,
    // which is installed on show, and showEvent() fits the splash once more.
    if (parent)
        setGeometry(0, 0, parent->width(), parent->height());
    d_ptr->refreshProgress(true);
    onThemeUpdated();
}

SplashScreen::~SplashScreen()
{
    // All three steps need the private object, which is destroyed before the QObject base would
    // drop its connections. The target's connection in particular holds a lambda that writes to
    // it.
    d_ptr->clearLogoTransition();
    d_ptr->releaseInput();
    QObject::disconnect(d_ptr->targetDestroyedConnection);
}

SplashScreen::Presentation SplashScreen::presentation() const
{
    return d_ptr->presentation;
}

void SplashScreen::setPresentation(Presentation presentation)
{
    if (!velora::detail::acceptEnumValue(presentation, velora::logging::layoutCategory()))
        return;
    // A value other than the two presentations, or the current one, changes nothing and sends no
    // signal.
    if ((presentation != Branded && presentation != Simple) || d_ptr->presentation == presentation)
        return;
    d_ptr->presentation = presentation;
    d_ptr->backgroundCache = QPixmap();
    // A running reveal is cut short and counted as complete, so the new presentation appears in
    // full at once instead of inheriting a half-finished one.
    d_ptr->revealAnimation->stop();
    d_ptr->revealProgress = 1.0;
    d_ptr->refreshBrandOpacity();
    d_ptr->clearLogoTransition();
    d_ptr->refreshProgress(true);
    Q_EMIT presentationChanged(presentation);
}

QIcon SplashScreen::icon() const
{
    return d_ptr->icon;
}

void SplashScreen::setIcon(const QIcon &icon)
{
    // QIcon has no equality operator, so the cache keys are compared. Copies of one icon count as
    // equal; the same picture loaded into a separate icon counts as a change.
    if (d_ptr->icon.cacheKey() == icon.cacheKey())
        return;
    d_ptr->icon = icon;
    d_ptr->layoutContent();
    update();
    Q_EMIT iconChanged(icon);
}

QSize SplashScreen::iconSize() const
{
    return d_ptr->iconSize;
}

void SplashScreen::setIconSize(const QSize &size)
{
    // The bounded size is what is compared, stored and announced, so asking again for a size that
    // ends in the same bounds sends no second signal.
    const QSize bounded = velora::detail::boundedExtent(size, 1);
    if (d_ptr->iconSize == bounded)
        return;
    d_ptr->iconSize = bounded;
    d_ptr->layoutContent();
    update();
    Q_EMIT iconSizeChanged(bounded);
}

QString SplashScreen::text() const
{
    return d_ptr->text;
}

void SplashScreen::setText(const QString &text)
{
    if (d_ptr->text == text)
        return;
    // The text is stored apart from the label, so the property keeps working after the label has
    // gone.
    d_ptr->text = text;
    if (d_ptr->statusLabel)
        d_ptr->statusLabel->setText(text);
    d_ptr->layoutContent();
    Q_EMIT textChanged(text);
}

QString SplashScreen::title() const
{
    return d_ptr->title;
}

void SplashScreen::setTitle(const QString &title)
{
    if (d_ptr->title == title)
        return;
    d_ptr->title = title;
    if (d_ptr->titleLabel)
        d_ptr->titleLabel->setText(title);
    d_ptr->layoutContent();
    Q_EMIT titleChanged(title);
}

QString SplashScreen::subtitle() const
{
    return d_ptr->subtitle;
}

void SplashScreen::setSubtitle(const QString &subtitle)
{
    if (d_ptr->subtitle == subtitle)
        return;
    d_ptr->subtitle = subtitle;
    if (d_ptr->subtitleLabel)
        d_ptr->subtitleLabel->setText(subtitle);
    d_ptr->layoutContent();
    Q_EMIT subtitleChanged(subtitle);
}

QWidget *SplashScreen::transitionTarget() const
{
    return d_ptr->transitionTarget.data();
}

void SplashScreen::setTransitionTarget(QWidget *target)
{
    if (target) {
        // The logo has to land on something that remains when the splash goes, so the splash
        // itself and its descendants are refused. A target that is already set is ignored too.
        if (target == this || isAncestorOf(target) || target == d_ptr->transitionTarget)
            return;
        d_ptr->setTarget(target);
        return;
    }
    if (!d_ptr->transitionTarget)
        return;
    d_ptr->setTarget(nullptr);
}

bool SplashScreen::isIndeterminate() const
{
    return d_ptr->indeterminate;
}

void SplashScreen::setIndeterminate(bool indeterminate)
{
    if (d_ptr->indeterminate == indeterminate)
        return;
    d_ptr->indeterminate = indeterminate;
    d_ptr->refreshProgress(true);
    Q_EMIT indeterminateChanged(indeterminate);
}

int SplashScreen::progress() const
{
    return d_ptr->progress;
}

// Takes a step count instead of a percentage. A total of zero or less means the amount of work is
// unknown and switches to indeterminate, leaving the last percentage stored.
void SplashScreen::setProgress(int done, int total)
{
    if (total <= 0) {
        setIndeterminate(true);
        return;
    }
    // The product is formed in 64 bits because done * 100 exceeds an int from about 21.5 million
    // on: 30000000 of 40000000 gives 3000000000 / 40000000 = 75. Division drops the fraction, so 2
    // of 3 gives 66 and 100 appears only when the work is complete. A negative count gives 0, and
    // one above the total gives 100.
    const int percent = int(std::clamp<qint64>(qint64(done) * 100 / total, 0, 100));
    const bool wasIndeterminate = d_ptr->indeterminate;
    const bool percentChanged = d_ptr->progress != percent;
    if (!wasIndeterminate && !percentChanged)
        return;
    d_ptr->indeterminate = false;
    d_ptr->progress = percent;
    // Leaving the indeterminate state fills the empty percentage label, so the layout has to
    // change; a mere change of number does not ask for it.
    d_ptr->refreshProgress(wasIndeterminate);
    const QPointer<SplashScreen> guard(this);
    if (wasIndeterminate)
        Q_EMIT indeterminateChanged(false);
    // A slot on the first signal may delete the splash or set another progress. In the second case
    // the nested call has announced the newer value, and sending this older one afterwards would
    // mislead listeners.
    if (guard && percentChanged && d_ptr->progress == percent)
        Q_EMIT progressChanged(percent);
}

bool SplashScreen::covers(const QWidget *widget) const
{
    // isAncestorOf() stops at window boundaries: dialogs and menus opened from the covered content
    // are windows of their own and keep their input.
    const QWidget *parent = parentWidget();
    // The splash is a child of the parent, so it counts as covered itself. Without a parent
    // nothing is covered, and the input filter then holds nothing back.
    return widget && parent && (widget == parent || parent->isAncestorOf(widget));
}

// Tells whether the logo can fly to the target now. The checks of setTransitionTarget() are
// repeated because either widget may have been moved since, and the target must also be visible,
// in the same window and not empty.
bool SplashScreen::hasTransitionTarget() const
{
    const QWidget *target = d_ptr->transitionTarget.data();
    return target && target != this && !isAncestorOf(target) && target->window() == window() && target->isVisible()
        && !target->contentsRect().isEmpty();
}

QSize SplashScreen::sizeHint() const
{
    return { 640, 480 };
}

QSize SplashScreen::minimumSizeHint() const
{
    return { 160, 160 };
}

void SplashScreen::onThemeUpdated()
{
    d_ptr->backgroundCache = QPixmap();
    // This attribute promises Qt that the splash paints all its pixels, so what lies below is not
    // drawn first. That holds neither for a translucent canvas nor during the fade.
    setAttribute(Qt::WA_OpaquePaintEvent, !d_ptr->dismissing && d_ptr->canvasIsOpaque());

    const VeloraElement::Colors &colors = themeColorsRef();
    const QFont caption = themeFont(Typography::FontRole::Caption).toQFont();
    const QJsonObject secondary = pinnedTextColors({ { "textSecondary", colors.textSecondary } });
    for (textfields::Label *label : { d_ptr->statusLabel.data(), d_ptr->percentageLabel.data() }) {
        if (!label)
            continue;
        label->setFont(caption);
        label->setThemeOverrides(secondary);
    }
    if (d_ptr->titleLabel)
        d_ptr->titleLabel->setFont(themeFont(Typography::FontRole::Title).toQFont());
    if (d_ptr->subtitleLabel)
        d_ptr->subtitleLabel->setFont(caption);

    // High contrast shows no reveal effect, so one that is running jumps to its end before the
    // brand opacity is refreshed.
    if (effectiveTheme() == Theme::HighContrast) {
        d_ptr->revealAnimation->stop();
        d_ptr->revealProgress = 1.0;
    }
    d_ptr->refreshBrandColors();
    d_ptr->refreshBrandOpacity();
    d_ptr->layoutContent();
    update();
}

void SplashScreen::dismiss()
{
    // A repeated call does not restart the fade, and a hidden splash has nothing to fade, so
    // dismissed() is not sent for it.
    if (d_ptr->dismissing || !isVisible())
        return;
    d_ptr->dismissing = true;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    d_ptr->revealAnimation->stop();
    // The indicators are brought to rest for the fade; showEvent() passes the stored progress
    // state on again if the splash is reused.
    if (d_ptr->ring)
        d_ptr->ring->setIsActive(false);
    if (d_ptr->bar)
        d_ptr->bar->setIsIndeterminate(false);

    // The logo flies only in the branded form, with an icon that has a valid place, a reachable
    // target and full motion. Otherwise the splash just fades.
    if (d_ptr->presentation == Branded && !d_ptr->icon.isNull() && d_ptr->isRectValid(d_ptr->iconRect)
        && hasTransitionTarget() && MotionPolicy::instance().mode() == MotionPolicy::Full) {
        auto *flight = new LogoTransition(this, window());
        // The logo is set to its starting position before it is shown, and then raised so that the
        // fading splash does not cover it.
        flight->advance(0.0);
        d_ptr->logoTransition = flight;
        flight->show();
        flight->raise();
    }

    const Animation motion = themeAnimation();
    const bool flying = !d_ptr->logoTransition.isNull();
    d_ptr->dismissAnimation->stop();
    // Starting from the current opacity avoids a visible jump. With a logo in flight the fade
    // takes the longer duration, because the same animation drives both.
    d_ptr->dismissAnimation->setStartValue(d_ptr->opacityEffect->opacity());
    d_ptr->dismissAnimation->setEndValue(0.0);
    d_ptr->dismissAnimation->setEasingCurve(flying ? motion.standard : motion.decelerate);
    // The animation object is kept when it stops, as a splash shown again uses it for its next
    // dismissal.
    velora::detail::startMotionTransition(d_ptr->dismissAnimation, flying ? motion.verySlow : motion.normal,
        true, QAbstractAnimation::KeepWhenStopped);
}

bool SplashScreen::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Every key is eaten but Tab and Shift+Tab, which leave for the controls the splash does not
        // cover: the focus must never be kept where no key does anything.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier; both go
        // backwards. With Ctrl or Alt held, Tab is eaten like any other key and the focus stays.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            d_ptr->passFocusOver(key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier));
        event->accept();
        return true;
    }
    case QEvent::FocusIn: {
        // Tab passes over the covered area, the splash included: nothing on it can be operated and it
        // shows no focus, so it is no place to stop at. Focus that comes otherwise (on show, from a
        // covered widget) stays, to keep the keys from the covered content.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The base class handles the focus change first, so that it is complete before
        // passFocusOver() starts another.
        const bool handled = QWidget::event(event);
        if (isTabReason(reason))
            d_ptr->passFocusOver(reason == Qt::TabFocusReason);
        return handled;
    }
    case QEvent::KeyRelease:
    // Accepting ShortcutOverride makes Qt deliver the key as an ordinary press instead of
    // triggering a shortcut. The press then ends in the case above.
    case QEvent::ShortcutOverride:
        event->accept();
        return true;
    case QEvent::ParentAboutToChange:
        // The flight was created for the current window, which may be a different one after the
        // move, so it ends before the parent changes.
        d_ptr->clearLogoTransition();
        break;
    case QEvent::LayoutDirectionChange:
        // The status row is laid out for the direction.
        d_ptr->layoutContent();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Sees the events of the whole application while installed. The order matters: the parent's resize
// is followed first, then everything outside the covered area is let through, then the splash and
// its children are told apart from the covered content, whose input is stopped last.
bool SplashScreen::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    QWidget *parent = parentWidget();
    if (watched == parent && type == QEvent::Resize) {
        setGeometry(0, 0, parent->width(), parent->height());
        raise();
    }

    // Windows and other objects that are not widgets become null here, and covers() answers false
    // for null.
    QWidget *widget = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
    if (!isVisible() || !covers(widget))
        return QWidget::eventFilter(watched, event);

    if (widget == this) {
        // The splash's other events go on to event(), which deals with keys and focus itself.
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

    QWidget *flight = d_ptr->logoTransition.data();
    // A sibling that is shown or raised would lie above the splash, so the splash is raised again,
    // and the logo above it. The logo is left out of the test, and the splash's own events
    // returned earlier, so these raises do not set each other off.
    if (widget != flight && widget->parentWidget() == parent && (type == QEvent::Show || type == QEvent::ZOrderChange)) {
        raise();
        if (flight)
            flight->raise();
    }

    switch (type) {
    // Accepted before the splash's children are let through, so shortcuts are held back for them
    // as well as for the covered content.
    case QEvent::ShortcutOverride:
        event->accept();
        return true;
    default:
        break;
    }

    if (isAncestorOf(widget))
        return QWidget::eventFilter(watched, event);

    switch (type) {
    case QEvent::FocusIn:
        // Tab into the covered area goes on to the controls beyond it, as from the splash itself.
        if (const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            isTabReason(reason) && d_ptr->passFocusOver(reason == Qt::TabFocusReason))
            return QWidget::eventFilter(watched, event);
        // Only an empty slot is filled, so if several covered widgets ask for the focus in turn,
        // the first one gets it back at the end.
        if (!d_ptr->restoreFocus)
            d_ptr->restoreFocus = widget;
        setFocus(Qt::OtherFocusReason);
        // Qt announces the covered widget's focus once this event is handled, after the splash's own:
        // the splash is announced again, last, as what has the focus.
        accessibility::detail::notifyAccessibilityFocusedPartLater(this);
        return QWidget::eventFilter(watched, event);
    // Returning true ends delivery before the covered widget sees the event, and accepting it
    // marks it as handled.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        event->accept();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void SplashScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->layoutContent();
}

void SplashScreen::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, as when a minimised window is restored. The
    // splash was already active, so its reveal and dismissal are not reset.
    if (event->spontaneous()) {
        QWidget::showEvent(event);
        return;
    }

    const QPointer<SplashScreen> guard(this);
    QList<QPointer<SplashScreen>> hidden;
    if (QWidget *parent = parentWidget()) {
        // Areas are related when one parent is the other or contains it, in either direction.
        // Splashes over separate parts of the window can stay side by side.
        const auto related = [parent](const QWidget *other) {
            return other == parent || other->isAncestorOf(parent) || parent->isAncestorOf(other);
        };
        // The splashes are collected before the first is hidden, because hiding runs outside code
        // that may delete widgets and so invalidate a list of plain pointers.
        QList<QPointer<SplashScreen>> older;
        for (SplashScreen *other : window()->findChildren<SplashScreen *>()) {
            if (other != this && other->isVisible() && other->parentWidget() && related(other->parentWidget()))
                older.append(other);
        }
        for (const QPointer<SplashScreen> &other : std::as_const(older)) {
            if (!other)
                continue;
            // The older splash is hidden before this one looks for the focused widget. It can then
            // hand the focus back to the covered content, where this splash finds it and remembers
            // it for its own end.
            other->hide();
            if (!guard)
                return;
            hidden.append(other);
        }
    }

    QWidget::showEvent(event);
    d_ptr->dismissing = false;
    d_ptr->clearLogoTransition();
    d_ptr->dismissAnimation->stop();
    d_ptr->opacityEffect->setEnabled(false);
    // A finished dismissal leaves the opacity at 0, so a splash shown again would be faded out as
    // soon as the effect is enabled.
    d_ptr->opacityEffect->setOpacity(1.0);

    setAttribute(Qt::WA_OpaquePaintEvent, d_ptr->canvasIsOpaque());

    if (QWidget *parent = parentWidget())
        setGeometry(0, 0, parent->width(), parent->height());
    raise();
    d_ptr->refreshProgress(true);
    d_ptr->startReveal();

    if (!d_ptr->inputFilterInstalled) {
        QWidget *focus = QApplication::focusWidget();
        // The splash is covered by its own definition and has to be excluded, or it would later
        // try to give the focus back to itself.
        if (focus != this && covers(focus))
            d_ptr->restoreFocus = focus;
        QCoreApplication::instance()->installEventFilter(this);
        d_ptr->inputFilterInstalled = true;
    }

    QWidget *focus = QApplication::focusWidget();
    // The focus is taken only from the covered area or when nobody has it; a control elsewhere in
    // the application is not interrupted.
    if (!focus || covers(focus))
        setFocus(Qt::OtherFocusReason);

    notifyBusyChanged(this);

    // The signal waits until this splash is fully set up, so a slot finds the replacement in
    // place. A slot may delete either splash, hence both checks.
    for (const QPointer<SplashScreen> &other : std::as_const(hidden)) {
        if (other)
            Q_EMIT other->replaced();
        if (!guard)
            return;
    }
}

void SplashScreen::hideEvent(QHideEvent *event)
{
    // Minimising the window also sends a hide event, but the splash remains logically shown, so
    // its filter and animations are left alone.
    if (event->spontaneous()) {
        QWidget::hideEvent(event);
        return;
    }
    d_ptr->revealAnimation->stop();
    d_ptr->dismissAnimation->stop();
    d_ptr->clearLogoTransition();
    // The cached images are released while the splash is hidden.
    d_ptr->backgroundCache = QPixmap();
    d_ptr->sheenImage = QImage();
    d_ptr->dismissing = false;
    if (d_ptr->ring)
        d_ptr->ring->setIsActive(false);
    // The input is released on this path too when the splash is hidden without dismiss(), so the
    // covered content does not stay blocked.
    d_ptr->releaseInput();
    QWidget::hideEvent(event);
    notifyBusyChanged(this);
}

} // namespace velora::status_info
