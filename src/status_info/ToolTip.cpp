/*
 * Shows a small text card in a window of its own beside a target widget, and fades it in and out.
 * A tool-tip request caught in eventFilter() refreshes the theme override, positions the window
 * and shows it; setVisible() then either fades or switches at once. Both fades share one animation
 * object, and the hiding flag tells its end handler whether the window must go away. Positions are
 * worked out for the visible card, and the shadow margin is subtracted just before the window
 * moves. Changes of text, font or margins resize the window, so positioning has to follow them.
 */
#include "status_info/ToolTip.h"

#include "core/MotionPolicy.h"
#include "core/Painting.h"
#include "core/ScreenExtent_p.h"
#include "core/StyleSheetColor_p.h"
#include "core/TextGrowth_p.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"
#include "status_info/ToolTipAccessibility_p.h"
#include "status_info/ToolTip_p.h"

#include <QtCore/QEvent>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velora::status_info {

namespace {

// Layout margins, painting and positioning all count with this value, so the card stays where
// originFor() puts it only while the three agree.
constexpr int kShadowMargin = 12;
// The card keeps this many pixels between itself and its target.
constexpr int kTargetGap = 4;
// attach() recognises the tip it made earlier by this name, which keeps a second call from
// stacking another tip on the same target.
constexpr char kAttachedObjectName[] = "VeloraAttachedToolTip";

ToolTip::Placement opposite(ToolTip::Placement placement)
{
    switch (placement) {
    case ToolTip::Above:
        return ToolTip::Below;
    case ToolTip::Below:
        return ToolTip::Above;
    case ToolTip::Left:
        return ToolTip::Right;
    case ToolTip::Right:
        return ToolTip::Left;
    }
    // Reached only by a value outside the four enumerators, since each of them returns above.
    return ToolTip::Above;
}

} // namespace

ToolTipPrivate::ToolTipPrivate(ToolTip *q)
    : q(q)
{ }

QLabel *ToolTipPrivate::ownLabel() const
{
    // The pointer clears itself when the label is deleted; the parent comparison catches a label
    // that lives on elsewhere and must no longer be restyled from here.
    return label && label->parentWidget() == q ? label.data() : nullptr;
}

// Has to run after each change of margins. The default 8, 5, 8, 7 gives contents margins of 20,
// 17, 20, 19.
void ToolTipPrivate::applyLayoutMargins()
{
    // The shadow and the padding around the label are the tip's own margins: the layout keeps none, so
    // an inspector of the window finds no values of the tip's optical padding off its grid.
    q->setContentsMargins(margins + QMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin));
}

QObject *ToolTipPrivate::themeOverrideSource() const
{
    // Both pointers are tested at call time, so a source destroyed meanwhile falls through to the
    // next one.
    return themeSource ? themeSource.data() : target ? target.data() : q->parent();
}

bool ToolTipPrivate::syncThemeOverrideFromSource()
{
    // Removed as well as set: the tip keeps no copy its source no longer carries.
    return dialogs_flyouts::detail::applyThemeOverride(
        q, dialogs_flyouts::detail::firstThemeOverrideFrom(themeOverrideSource()));
}

void ToolTipPrivate::followThemeOverride()
{
    // Shows and tool-tip requests come through here too; without the test each of them would
    // rebuild the label's style sheet and repaint.
    if (syncThemeOverrideFromSource())
        q->onThemeUpdated();
}

// Returns the top-left corner of the card, without its shadow. For an anchor at 100, 50 of 80 by
// 20 pixels and a card of 60 by 24, cx is (100 + 179) / 2 = 139, so Above gives x = 139 - 30 = 109
// and y = 50 - 4 - 24 = 22.
QPoint ToolTipPrivate::originFor(ToolTip::Placement side, const QRect &anchor, const QSize &card) const
{
    // Inclusive edges, and halves truncated towards zero, so that odd sizes lean the same way everywhere.
    const int cx = (anchor.left() + anchor.right()) / 2;
    const int cy = (anchor.top() + anchor.bottom()) / 2;
    switch (side) {
    case ToolTip::Above:
        return { cx - card.width() / 2, anchor.top() - kTargetGap - card.height() };
    case ToolTip::Below:
        // The extra 1 steps past the inclusive bottom edge: a bottom of 69 puts the card at 74 and
        // leaves the four rows 70 to 73 free.
        return { cx - card.width() / 2, anchor.bottom() + kTargetGap + 1 };
    case ToolTip::Left:
        return { anchor.left() - kTargetGap - card.width(), cy - card.height() / 2 };
    case ToolTip::Right:
        return { anchor.right() + kTargetGap + 1, cy - card.height() / 2 };
    }
    return {};
}

// Settles the card's size first, because the chosen side, the flip and the clamping all depend on
// it. It runs on a hidden tip before show() as well as on a visible one whose target moved.
void ToolTipPrivate::positionForTarget()
{
    if (!target)
        return;
    // A hidden tip hears a font scale change late, in the theme broadcast's deferred batches.
    applyTextFont();
    // Comes after the font, since the size hint follows the text's metrics.
    q->adjustSize();
    const QSize hint = q->sizeHint();
    // Takes the shadow off both sides of the larger of actual size and hint: a window of 100 by 44
    // holds a card of 76 by 20. The outer maximum keeps a tiny window from giving a negative size.
    const QSize card(std::max(0, std::max(q->width(), hint.width()) - 2 * kShadowMargin),
        std::max(0, std::max(q->height(), hint.height()) - 2 * kShadowMargin));

    QRect anchor = overlay::presentedRectInTopLevel(target);
    // Screen geometry and move() use global coordinates, so the window's own origin is added to
    // the rectangle.
    if (QWidget *window = compat::widgetPresentationWindow(target))
        anchor.translate(window->mapToGlobal(QPoint(0, 0)));

    QPoint origin = originFor(placement, anchor, card);
    const QPoint centre((anchor.left() + anchor.right()) / 2, (anchor.top() + anchor.bottom()) / 2);
    // The target's centre picks the screen, so a target lying across two screens is served by the
    // one holding its middle. A centre outside every screen falls back to the primary one.
    QScreen *screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all there is nothing to flip or clamp against, so the requested side is
    // used as it is.
    if (!screen) {
        q->move(origin - QPoint(kShadowMargin, kShadowMargin));
        return;
    }

    const QRect available = screen->availableGeometry();
    // The opposite side is taken only when the whole card fits there; otherwise the requested side
    // stays and is clamped below. A card 24 high above a target at the screen's top row 0 would
    // start at -28, so it opens below if there is room.
    if (!available.contains(QRect(origin, card))) {
        const QPoint flipped = originFor(opposite(placement), anchor, card);
        if (available.contains(QRect(flipped, card)))
            origin = flipped;
    }
    // std::clamp() is undefined when the upper bound lies under the lower one, as happens with a
    // card larger than the available area. The lower bound wins then, which keeps the card's left
    // or top edge on screen.
    const auto clampInto
        = [](int value, int low, int high) { return high < low ? low : std::clamp(value, low, high); };
    // right() is inclusive, hence the + 1: with columns 0 to 1919 and a card 60 wide, the last
    // allowed x is 1860 and the card ends exactly at 1919.
    origin.setX(clampInto(origin.x(), available.left(), available.right() - card.width() + 1));
    origin.setY(clampInto(origin.y(), available.top(), available.bottom() - card.height() + 1));
    q->move(origin - QPoint(kShadowMargin, kShadowMargin));
}

bool ToolTipPrivate::applyTextFont()
{
    QLabel *own = ownLabel();
    if (userFont || !own)
        return false;
    // A caption-sized body face of its own: 12 px at font scale 1, growing with the scale above it as
    // every other text does, or the tip of a large label would read at a quarter of its size.
    constexpr int kTextPixelSize = 12;
    QFont font = q->themeFont(Typography::FontRole::Body).toQFont();
    font.setWeight(QFont::Normal);
    // Rounded to whole pixels: a growth of 1.25 gives 15.
    font.setPixelSize(
        int(std::lround(kTextPixelSize * velora::detail::textWidthGrowth(*q, Typography::FontRole::Body))));
    // An equal font reports no change, which spares the callers a resize at each show and theme
    // update.
    if (own->font() == font)
        return false;
    own->setFont(font);
    return true;
}

double ToolTipPrivate::opacity() const
{
    return opacityEffect ? opacityEffect->opacity() : 1.0;
}

void ToolTipPrivate::setOpacity(double value)
{
    if (opacityEffect)
        opacityEffect->setOpacity(value);
}

// Creates the one animation that serves both directions. Without an opacity effect the pointer
// stays null, and the callers test it to show or hide at once instead.
void ToolTipPrivate::ensureAnimation()
{
    if (opacityAnimation || !opacityEffect)
        return;
    opacityAnimation = new QPropertyAnimation(opacityEffect, "opacity", q);
    // Qt emits finished() for an animation that reaches its end, not for one stopped on the way,
    // so whoever calls stopAnimation() must settle the opacity and the hiding flag itself.
    QObject::connect(opacityAnimation, &QAbstractAnimation::finished, q, [this] { onAnimationFinished(); });
}

void ToolTipPrivate::stopAnimation()
{
    if (opacityAnimation)
        opacityAnimation->stop();
}

void ToolTipPrivate::startShowAnimation()
{
    ensureAnimation();
    // Cleared before the fade starts, or a fade-out turned round would end by hiding the window.
    hiding = false;
    if (!opacityAnimation) {
        // The qualified call changes the real visibility; a plain setVisible() would enter
        // ToolTip::setVisible() again and recurse.
        q->QWidget::setVisible(true);
        return;
    }
    opacityAnimation->stop();
    double from = 0.0;
    if (q->isVisible()) {
        // A fade-out in progress turns round where it stands.
        from = opacity();
        if (from >= 0.999) {
            setOpacity(1.0);
            return;
        }
    } else {
        // Made transparent before the window appears, so that its first frame does not flash at
        // full strength.
        setOpacity(0.0);
        q->QWidget::setVisible(true);
    }
    const VeloraElement::Animation motion = q->themeAnimation();
    opacityAnimation->setStartValue(from);
    opacityAnimation->setEndValue(1.0);
    opacityAnimation->setEasingCurve(motion.decelerate);
    // The animation must survive its end, because opacityAnimation is a plain pointer that the
    // next fade uses again.
    velora::detail::startMotionTransition(
        opacityAnimation, motion.fast, animationEnabled, QAbstractAnimation::KeepWhenStopped);
}

void ToolTipPrivate::startHideAnimation()
{
    // Nothing is on screen to fade, so the state is simply set to that of a completed fade-out.
    if (!q->isVisible()) {
        stopAnimation();
        hiding = false;
        setOpacity(0.0);
        return;
    }
    ensureAnimation();
    if (!opacityAnimation) {
        q->QWidget::setVisible(false);
        return;
    }
    // The window stays visible until the fade ends; this flag is what makes onAnimationFinished()
    // hide it.
    hiding = true;
    opacityAnimation->stop();
    const double from = opacity();
    // A tip that is practically transparent already is hidden without running an animation.
    if (from <= 0.001) {
        finishHideAnimation();
        return;
    }
    const VeloraElement::Animation motion = q->themeAnimation();
    opacityAnimation->setStartValue(from);
    opacityAnimation->setEndValue(0.0);
    opacityAnimation->setEasingCurve(motion.accelerate);
    velora::detail::startMotionTransition(
        opacityAnimation, motion.fast, animationEnabled, QAbstractAnimation::KeepWhenStopped);
}

// The common end of a fade-out, whether it ran to its end, had nothing left to fade, or was cut
// short by setAnimationEnabled(false).
void ToolTipPrivate::finishHideAnimation()
{
    hiding = false;
    setOpacity(0.0);
    q->QWidget::setVisible(false);
}

void ToolTipPrivate::onAnimationFinished()
{
    if (hiding)
        finishHideAnimation();
    else
        setOpacity(1.0);
}

ToolTip::ToolTip(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<ToolTipPrivate>(this))
{
    detail::ensureToolTipAccessibilityFactory();
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    compat::prepareNativeWidgetPopup(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // Keeps the target's window active. Activating the tip would deactivate that window, and
    // eventFilter() hides the tip on WindowDeactivate.
    setAttribute(Qt::WA_ShowWithoutActivating);

    d_ptr->opacityEffect = new QGraphicsOpacityEffect(this);
    d_ptr->opacityEffect->setOpacity(0.0);
    setGraphicsEffect(d_ptr->opacityEffect);

    // The label must exist before the calls below, as the font, the margins and the theme colours
    // are applied to it or around it.
    d_ptr->label = new QLabel(this);
    d_ptr->applyTextFont();
    d_ptr->label->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d_ptr->label);
    d_ptr->applyLayoutMargins();
    onThemeUpdated();

    // The source is null while the tip is hidden, so nothing is followed then; setVisible() and
    // each tool-tip request catch up through followThemeOverride().
    d_ptr->themeFollower = std::make_unique<velora::detail::ThemeSourceFollower>(
        [this]() -> QObject * { return isVisible() ? d_ptr->themeOverrideSource() : nullptr; },
        [this] { d_ptr->followThemeOverride(); });
}

// Defined here because unique_ptr needs the complete ToolTipPrivate type to delete it.
ToolTip::~ToolTip() = default;

ToolTip *ToolTip::attach(QWidget *target, const QString &text, Placement placement)
{
    if (!target)
        return nullptr;
    // Direct children only, so that a tip attached to a widget nested inside the target is not
    // taken for the target's own.
    auto *tip = target->findChild<ToolTip *>(QLatin1String(kAttachedObjectName), Qt::FindDirectChildrenOnly);
    if (!tip) {
        tip = new ToolTip(target);
        tip->setObjectName(QLatin1String(kAttachedObjectName));
    }
    // The text goes first: setTarget() copies it to a new target, while for an unchanged target
    // setText() has already written it.
    tip->setText(text);
    tip->setTarget(target, placement);
    return tip;
}

QString ToolTip::text() const
{
    return d_ptr->text;
}

void ToolTip::setText(const QString &text)
{
    // Without its label the tip shows nothing, while the target still gets its tip.
    QLabel *label = d_ptr->ownLabel();
    // Compared before the text is stored. The label and the target are written even for an equal
    // text, but accessibility hears only of a real change.
    const bool changed = text != d_ptr->text;
    d_ptr->text = text;
    if (label)
        label->setText(text);
    if (d_ptr->target)
        d_ptr->target->setToolTip(text);
    adjustSize();
    if (changed)
        detail::notifyToolTipAccessibilityTextChanged(this);
}

QMargins ToolTip::margins() const
{
    return d_ptr->margins;
}

void ToolTip::setMargins(const QMargins &requested)
{
    // Bounded before the comparison, so a request beyond the limit that ends at the current value
    // emits no signal.
    const QMargins margins = velora::detail::boundedSignedExtent(requested);
    if (d_ptr->margins == margins)
        return;
    d_ptr->margins = margins;
    d_ptr->applyLayoutMargins();
    adjustSize();
    Q_EMIT marginsChanged();
}

void ToolTip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // QWidget::setFont() is not virtual: a font the application set on the tip through it is the
    // text's as well. The application's default font leaves the text's own size alone.
    if (event->type() != QEvent::FontChange || !d_ptr || !testAttribute(Qt::WA_SetFont))
        return;
    QLabel *label = d_ptr->ownLabel();
    if (!label || label->font() == font())
        return;
    label->setFont(font());
    adjustSize();
}

void ToolTip::setFont(const QFont &font)
{
    // Raised before the font is passed on, so that any applyTextFont() call made meanwhile already
    // leaves the label alone.
    d_ptr->userFont = true;
    QWidget::setFont(font);
    if (QLabel *label = d_ptr->ownLabel())
        label->setFont(font);
    adjustSize();
}

void ToolTip::setThemeSource(QWidget *source)
{
    if (d_ptr->themeSource == source)
        return;
    d_ptr->themeSource = source;
    d_ptr->followThemeOverride();
}

void ToolTip::setTarget(QWidget *target, Placement placement)
{
    if (d_ptr->target == target && d_ptr->placement == placement)
        return;
    const bool targetChanged = d_ptr->target != target;
    // The filter comes off before the pointer is overwritten, as the old target cannot be reached
    // afterwards.
    if (d_ptr->target)
        d_ptr->target->removeEventFilter(this);
    d_ptr->target = target;
    d_ptr->placement = placement;
    d_ptr->followThemeOverride();
    if (target) {
        target->setToolTip(text());
        target->installEventFilter(this);
    }
    // A change of placement alone leaves the described widget the same, so it is not announced.
    if (targetChanged)
        detail::notifyToolTipAccessibilityTargetChanged(this);
}

bool ToolTip::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void ToolTip::setAnimationEnabled(bool enabled)
{
    if (d_ptr->animationEnabled == enabled)
        return;
    d_ptr->animationEnabled = enabled;
    if (!enabled) {
        // Read before anything is reset: a fade-out under way must end hidden, while other states
        // jump to full or zero opacity.
        const bool wasHiding = d_ptr->hiding;
        d_ptr->stopAnimation();
        if (wasHiding)
            d_ptr->finishHideAnimation();
        else
            d_ptr->setOpacity(isVisible() ? 1.0 : 0.0);
    }
    Q_EMIT animationEnabledChanged(enabled);
}

int ToolTip::shadowMargin() const
{
    return kShadowMargin;
}

void ToolTip::setVisible(bool visible)
{
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // While shown for a target the tip watches everything that could move or hide that target.
        application->removeEventFilter(this);
        if (visible && d_ptr->target)
            application->installEventFilter(this);
    }
    // Follows the request and not the window, which stays visible during a fade-out. It is stored
    // before the notification because the accessible state is read from it.
    if (d_ptr->reportedVisible != visible) {
        d_ptr->reportedVisible = visible;
        detail::notifyToolTipAccessibilityVisibilityChanged(this);
    }
    if (visible) {
        d_ptr->followThemeOverride();
        if (d_ptr->applyTextFont())
            adjustSize();
        if (d_ptr->animationEnabled) {
            d_ptr->startShowAnimation();
        } else {
            // Stopped first, or a fade still running would overwrite the opacity set below.
            d_ptr->stopAnimation();
            d_ptr->hiding = false;
            d_ptr->setOpacity(1.0);
            QWidget::setVisible(true);
        }
    } else if (d_ptr->animationEnabled) {
        d_ptr->startHideAnimation();
    } else {
        d_ptr->stopAnimation();
        d_ptr->hiding = false;
        d_ptr->setOpacity(0.0);
        QWidget::setVisible(false);
    }
}

// Receives the target's events through the target's own filter and, while shown, events of other
// objects through the application's. That is why the watched object is compared before the
// target's events are handled.
bool ToolTip::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *target = d_ptr->target;
    if (target && isVisible() && overlay::anchorGeometryMayChange(watched, event, target)) {
        if (overlay::isAnchorVisibleInTopLevel(target))
            d_ptr->positionForTarget();
        else
            hide();
    }
    if (target && watched == target) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            // The event is not consumed, so a press that hides the tip still does its work in the
            // target.
            hide();
            break;
        case QEvent::ToolTip:
            // Consumed even when nothing is shown, so Qt's own tip never appears for the target.
            if (!text().isEmpty() && target->isEnabled()) {
                // The theme comes before the position, as it can change the text size, and the
                // position before show(), so that the tip does not appear at its old place and
                // jump.
                d_ptr->followThemeOverride();
                d_ptr->positionForTarget();
                show();
                raise();
            }
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ToolTip::paintEvent(QPaintEvent *)
{
    const int cardWidth = width() - 2 * kShadowMargin;
    const int cardHeight = height() - 2 * kShadowMargin;
    if (cardWidth <= 0 || cardHeight <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int radius = themeRadius().control;

    // Ten widening layers, 2 px lower than the card, fade the shadow out over 10 px.
    const Elevation::Shadow shadow = themeShadow(Elevation::Level::Medium);
    // Layer 0 has the card's size and 0.35 of the shadow's opacity; layer 9 is 9 pixels wider on
    // each side with 0.035. The layers overlap, so the shadow is densest next to the card. With
    // the 2-pixel offset it reaches 11 pixels below the card, just inside the 12-pixel margin.
    for (int i = 0; i < 10; ++i) {
        QColor layer = shadow.color;
        layer.setAlphaF(float((1.0 - i / 10.0) * shadow.opacity * 0.35));
        painter.setBrush(layer);
        painter.drawRoundedRect(
            QRectF(kShadowMargin - i, kShadowMargin + 2 - i, cardWidth + 2 * i, cardHeight + 2 * i),
            radius + i, radius + i);
    }

    painting::paintRoundedSurface(painter, QRectF(kShadowMargin, kShadowMargin, cardWidth, cardHeight),
        { d_ptr->fillColor, d_ptr->borderColor, 1.0, double(radius) });
}

void ToolTip::onThemeUpdated()
{
    // Theme broadcasts can reach the tip while it is built or torn down.
    if (!d_ptr)
        return;
    const Colors &colors = themeColorsRef();
    d_ptr->fillColor = colors.bgLayer;
    d_ptr->borderColor = colors.strokeDivider;
    d_ptr->textColor = colors.textPrimary;
    if (QLabel *label = d_ptr->ownLabel()) {
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                 .arg(velora::detail::styleSheetColor(d_ptr->textColor)));
    }
    // The font scale may have changed with the tokens: the card takes the text's new size.
    if (d_ptr->applyTextFont()) {
        adjustSize();
        // A card that grew has to be placed again, or one opened above would reach into its
        // target. A hidden tip is placed at its next request.
        if (isVisible())
            d_ptr->positionForTarget();
    }
    update();
}

} // namespace velora::status_info
