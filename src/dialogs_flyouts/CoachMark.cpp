/*
 * Takes a help card through its life: construction, property changes, fading in and out, and
 * painting. open() and close() set the open flag first and then drive one shared fade animation,
 * whose end reads that flag to choose between opened() and hiding with closed(). While the flag is
 * set, the mark filters the application's events, and a new card size, target or placement goes
 * through reposition(). That call leaves the card's side and the beak's offset in the private data
 * for paintEvent(). Slots and theme refreshes may close or delete the mark, so open() and close()
 * check its state again before they go on.
 */
#include "dialogs_flyouts/CoachMark.h"

#include "dialogs_flyouts/CardBeak_p.h"
#include "dialogs_flyouts/CoachMark_p.h"
#include "dialogs_flyouts/PopupAccessibility_p.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"

#include "core/MotionPolicy.h"
#include "core/ScreenExtent_p.h"
#include "core/SurfaceClose_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <algorithm>

namespace velora::dialogs_flyouts {

namespace {

constexpr int kBeakHalfWidth = 9;
// The tip ends 9 px outside the card, within the 16 px shadow margin; a beak longer than that
// margin would be cut off at the widget's edge.
constexpr int kBeakLength = 9;

QSize widgetSizeFor(const QSize &cardSize)
{
    return cardSize + QSize(2 * kPopupShadowMargin, 2 * kPopupShadowMargin);
}

} // namespace

CoachMark::CoachMark(QWidget *owner, SurfaceMode)
    : QWidget(owner, Qt::WindowFlags())
    , d_ptr(std::make_unique<CoachMarkPrivate>())
{
    d_ptr->owner = owner;
    detail::ensureTransientSurfaceAccessibilityFactory();

    d_ptr->coordinator = new overlay::OverlayCoordinator(this, this);
    connect(d_ptr->coordinator, &overlay::OverlayCoordinator::hostGeometryChanged, this, [this] {
        if (d_ptr->open)
            reposition(false);
    });
    setObjectName(QStringLiteral("CoachMark"));
    attachToOwnerTopLevel();
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);

    d_ptr->opacity = new QGraphicsOpacityEffect(this);
    d_ptr->opacity->setOpacity(0.0);
    setGraphicsEffect(d_ptr->opacity);

    d_ptr->content = new QWidget(this);
    d_ptr->content->setObjectName(QStringLiteral("CoachMarkContent"));

    // The animation writes through setFadeOpacity(), so its values are clamped and changes are
    // announced by fadeOpacityChanged().
    d_ptr->fade = new QPropertyAnimation(this, "fadeOpacity", this);
    // Reached only when a fade runs to its end, not on stop(), so a fade-out cut short by open()
    // emits no closed().
    connect(d_ptr->fade, &QAbstractAnimation::finished, this, [this] {
        if (d_ptr->open) {
            Q_EMIT opened();
            return;
        }
        const QPointer<CoachMark> self(this);
        hide();
        if (self)
            Q_EMIT closed();
    });
    d_ptr->slide = new QPropertyAnimation(this, "pos", this);

    resize(widgetSizeFor(d_ptr->cardSize));
    // A hidden widget gets its resize event only when it is shown, so the content is laid out here
    // directly.
    if (QWidget *content = contentHost())
        content->setGeometry(cardRect());
    // A child created before its window is shown would otherwise appear with the window.
    hide();
    CoachMark::onThemeUpdated();
}

CoachMark::~CoachMark()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

double CoachMark::fadeOpacity() const
{
    return d_ptr->opacity ? d_ptr->opacity->opacity() : 1.0;
}

void CoachMark::setFadeOpacity(double opacity)
{
    // The application may have replaced the effect; then there is nothing to fade.
    if (!d_ptr->opacity)
        return;
    opacity = std::clamp(opacity, 0.0, 1.0);
    // Against 0 only an exact 0 compares equal, so the small first steps of a fade-in are not
    // swallowed.
    if (qFuzzyCompare(d_ptr->opacity->opacity(), opacity))
        return;
    d_ptr->opacity->setOpacity(opacity);
    Q_EMIT fadeOpacityChanged(opacity);
}

QSize CoachMark::cardSize() const
{
    return d_ptr->cardSize;
}

void CoachMark::setCardSize(const QSize &size)
{
    // Compared after bounding: a width of -5 is stored as 0, and setting it again changes nothing
    // and emits nothing.
    const QSize card = velora::detail::boundedExtent(size);
    if (d_ptr->cardSize == card)
        return;
    d_ptr->cardSize = card;
    resize(widgetSizeFor(card));
    if (QWidget *content = contentHost())
        content->setGeometry(cardRect());
    if (d_ptr->open)
        reposition(false);
    Q_EMIT cardSizeChanged(card);
}

QWidget *CoachMark::target() const
{
    return d_ptr->target;
}

void CoachMark::setTarget(QWidget *target)
{
    if (d_ptr->target == target)
        return;
    d_ptr->target = target;
    const QPointer<CoachMark> self(this);
    detail::notifyTransientSurfaceAccessibilityRelationChanged(this);
    if (syncThemeOverrideFromSource()) {
        onThemeUpdated();
        if (!self)
            return;
    }
    if (d_ptr->open) {
        reposition(true);
        d_ptr->coordinator->raiseStack();
    }
    Q_EMIT targetChanged(target);
}

CoachMark::Placement CoachMark::placement() const
{
    return d_ptr->placement;
}

void CoachMark::setPlacement(Placement placement)
{
    if (d_ptr->placement == placement)
        return;
    d_ptr->placement = placement;
    if (d_ptr->open) {
        reposition(true);
        d_ptr->coordinator->raiseStack();
    }
    Q_EMIT placementChanged(placement);
}

bool CoachMark::isOpen() const
{
    return d_ptr->open;
}

QWidget *CoachMark::contentHost() const
{
    return detail::ownContentHost(this, d_ptr->content);
}

CoachMark::SurfaceMode CoachMark::surfaceMode() const
{
    return SameWindowSurface;
}

void CoachMark::setOpen(bool open)
{
    // The parameter hides the slot of the same name, so the call has to be qualified.
    if (open)
        CoachMark::open();
    else
        CoachMark::close();
}

void CoachMark::open()
{
    if (d_ptr->open)
        return;
    // Set before anything that can call back: a nested open() then returns at once, and a nested
    // close() is noticed by the checks below.
    d_ptr->open = true;
    attachToOwnerTopLevel();
    const QPointer<CoachMark> self(this);
    if (syncThemeOverrideFromSource()) {
        onThemeUpdated();
        if (!self || !d_ptr->open)
            return;
    }

    // Placed before show(), so that the mark does not appear at its old position first.
    reposition(false);
    // Also when a closing fade is interrupted: the mark fades in again from nothing.
    setFadeOpacity(0.0);
    show();
    d_ptr->coordinator->raiseStack();
    // One filter on the application sees the key presses and the events of the target and the
    // widgets around it, whichever widget they go to.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);

    const Animation timing = themeAnimation();
    d_ptr->fade->stop();
    d_ptr->fade->setDuration(timing.normal);
    d_ptr->fade->setEasingCurve(timing.decelerate);
    d_ptr->fade->setStartValue(0.0);
    d_ptr->fade->setEndValue(1.0);

    Q_EMIT openChanged(true);
    // A slot that closed the mark has already started the fade-out on this same animation; going
    // on would report the mark as open and start the animation again.
    if (!self || !d_ptr->open)
        return;
    detail::notifyCoachMarkAccessibilityOpenChanged(this, true);
    velora::detail::startMotionTransition(
        d_ptr->fade, timing.normal, true, QAbstractAnimation::KeepWhenStopped);
}

void CoachMark::closeEvent(QCloseEvent *event)
{
    velora::detail::closeThroughOwnClose(this, event);
}

void CoachMark::close()
{
    if (!d_ptr->open)
        return;
    d_ptr->open = false;
    // From here on the fading mark no longer follows its target or takes Escape.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    d_ptr->slide->stop();
    d_ptr->fade->stop();

    const Animation timing = themeAnimation();
    d_ptr->fade->setDuration(timing.normal);
    d_ptr->fade->setEasingCurve(timing.exit);
    // Starts at the current value: closing at 0.4 during the fade-in runs from 0.4 to 0 without a
    // jump to 1.
    d_ptr->fade->setStartValue(fadeOpacity());
    d_ptr->fade->setEndValue(0.0);

    const QPointer<CoachMark> self(this);
    Q_EMIT openChanged(false);
    // A slot may have reopened the mark, and its fade-in then already runs on this animation.
    if (!self || d_ptr->open)
        return;
    detail::notifyCoachMarkAccessibilityOpenChanged(this, false);
    velora::detail::startMotionTransition(
        d_ptr->fade, timing.normal, true, QAbstractAnimation::KeepWhenStopped);
}

QRect CoachMark::cardRect() const
{
    return rect().adjusted(kPopupShadowMargin, kPopupShadowMargin, -kPopupShadowMargin, -kPopupShadowMargin);
}

void CoachMark::onThemeUpdated()
{
    if (!d_ptr)
        return;
    update();
    detail::refreshElementDescendants(this);
}

void CoachMark::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (QWidget *content = contentHost())
        content->setGeometry(cardRect());
}

void CoachMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect();
    const int radius = themeRadius().overlay;

    // The shadow follows the card only; the beak casts none.
    painter.setPen(Qt::NoPen);
    detail::paintSurfaceShadow(painter, card, themeShadow(Elevation::Level::High), radius);

    // The 1 px outline runs through pixel centres so that it stays one crisp pixel wide.
    const QRectF edge = QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(edge, radius, radius);
    if (d_ptr->hasTargetGeometry) {
        // The beak leaves the card 2 × kBeakHalfWidth wide; its base lies inside the card, so that the
        // card's border does not run across it.
        const qreal b = d_ptr->beakOffset + 0.5;
        // 9 * (9 + 2) / 9 = 11: the base reaches 11 px to either side at 2 px inside the card,
        // which narrows to 9 px at the edge line.
        const double half = detail::beakBaseHalfWidth(kBeakHalfWidth, kBeakLength);
        QPolygonF beak;
        // The side says where the card sits, so the beak goes on the edge facing the target: a
        // card above it (2) gets the beak at its bottom. With the default card that edge lies at y
        // = 183.5 and the tip at 192.5, inside the widget's height of 200.
        switch (d_ptr->side) {
        case 2:
            beak = detail::beakPolygon(Qt::BottomEdge, edge.bottom(), b, half, kBeakLength);
            break;
        case 3:
            beak = detail::beakPolygon(Qt::LeftEdge, edge.left(), b, half, kBeakLength);
            break;
        case 4:
            beak = detail::beakPolygon(Qt::RightEdge, edge.right(), b, half, kBeakLength);
            break;
        default:
            beak = detail::beakPolygon(Qt::TopEdge, edge.top(), b, half, kBeakLength);
            break;
        }
        outline = detail::cardWithBeak(outline, beak);
    }

    const Colors &colors = themeColorsRef();
    painter.setBrush(colors.bgLayer);
    painter.setPen(QPen(colors.strokeDefault, 1.0));
    painter.drawPath(outline);
}

} // namespace velora::dialogs_flyouts
