#include "dialogs_flyouts/Popup.h"

#include "core/BoundedReal_p.h"
#include "core/DynamicProperty_p.h"
#include "core/EnumMember_p.h"
#include "core/FocusChain_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/Logging.h"
#include "core/SurfaceClose_p.h"
#include "core/VeloraThemeManager_p.h"
#include "dialogs_flyouts/PopupAccessibility_p.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/ModalFocusTrap_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/OverlayScrim.h"
#include "scrolling/ScrollView_p.h"

#include "core/MotionPolicy.h"
#include "core/Painting.h"
#include "core/Painting_p.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLayout>

#include <cmath>

namespace velora::dialogs_flyouts {

namespace {

constexpr char kSurfaceColorProperty[] = "veloraSurfaceColor";
constexpr char kScrimName[] = "PopupScrim";
constexpr int kShadowBandDeviceRows = 32;

// Ten rings around the card, each grown by 1 px per side and 2 px lower than the card; their
// alphas add up where they overlap.
void paintShadowRings(QPainter &painter, const QRectF &card, const Elevation::Shadow &shadow, int radius)
{
    for (int i = 0; i < 10; ++i) {
        QColor ring = shadow.color;
        ring.setAlphaF(float((1.0 - i / 10.0) * shadow.opacity * 0.35));
        painter.setBrush(ring);
        const QRectF layer(card.x() - i, card.y() + 2 - i, card.width() + 2 * i, card.height() + 2 * i);
        painter.drawRoundedRect(layer, radius + i, radius + i, Qt::AbsoluteSize);
    }
}

/*
    Each ring is an antialiased translucent fill over most of the surface, so the rings cost several
    times the card. They depend only on size, scale, colour and radius: painted once into a shared
    pixmap, a blit reproduces them where it lands on whole device pixels at the painter's own scale and
    full opacity on a raster device. Anything else is painted directly.
*/
bool paintCachedShadow(
    QPainter &painter, const QRect &card, const Elevation::Shadow &shadow, int radius, const QRect &covered)
{
    const int m = kPopupShadowMargin;
    const QPoint origin = card.topLeft() - QPoint(m, m);
    const QSize size = card.size() + QSize(2 * m, 2 * m);
    const qreal scale = painting::detail::wholePixelCopyScale(painter, QRectF(origin, size), false);
    if (scale <= 0)
        return false;
    const QSize deviceSize(qRound(size.width() * scale), qRound(size.height() * scale));
    if (deviceSize.isEmpty())
        return true;

    const QString key = QString::asprintf("velora.popup.shadow:%dx%d@%.6g:%08x:%.6g:%d", size.width(),
        size.height(), scale, shadow.color.rgba(), shadow.opacity, radius);
    const QPixmap pixmap = painting::detail::sharedPaintedPixmap(
        key, deviceSize, scale, painter.renderHints(), [&](QPainter &cachePainter) {
            cachePainter.setPen(Qt::NoPen);
            paintShadowRings(cachePainter, QRectF(m, m, card.width(), card.height()), shadow, radius);
        });
    // Where the caller paints opaquely over the shadow, blending it first changes no pixel: copy only
    // the frame of the pixmap around that area.
    const QRect inside = covered.intersected(QRect(origin, size)).translated(-origin);
    if (inside.isEmpty() || scale != std::round(scale)) {
        painter.drawPixmap(QPointF(origin), pixmap);
        return true;
    }
    const QRect pieces[] = { QRect(0, 0, size.width(), inside.top()),
        QRect(0, inside.bottom() + 1, size.width(), size.height() - inside.bottom() - 1),
        QRect(0, inside.top(), inside.left(), inside.height()),
        QRect(inside.right() + 1, inside.top(), size.width() - inside.right() - 1, inside.height()) };
    // Qt hands a blend of many rows to its GUI thread pool; for a narrow edge of the frame that hand-off
    // costs more than the blend, and far more on a busy machine. Bands of a few rows stay on this thread.
    const int bandRows = std::max(1, int(kShadowBandDeviceRows / scale));
    for (const QRect &piece : pieces) {
        for (int top = piece.top(); top <= piece.bottom(); top += bandRows) {
            const QRect band(piece.x(), top, piece.width(), std::min(bandRows, piece.bottom() - top + 1));
            if (band.isEmpty())
                continue;
            const QRectF source(
                band.x() * scale, band.y() * scale, band.width() * scale, band.height() * scale);
            painter.drawPixmap(QRectF(band.translated(origin)), pixmap, source);
        }
    }
    return true;
}

} // namespace

namespace detail {

QVariant firstThemeOverrideFrom(const QObject *start)
{
    for (const QObject *object = start; object; object = object->parent()) {
        const QVariant value = velora::detail::dynamicProperty(object, kThemeOverrideProperty);
        if (value.isValid())
            return value;
    }
    return {};
}

// Sets or removes the override on target; true when that changed it. The caller refreshes the target.
bool applyThemeOverride(QObject *target, const QVariant &value)
{
    const QVariant current = velora::detail::dynamicProperty(target, kThemeOverrideProperty);
    if (value.isValid() ? current == value : !current.isValid())
        return false;
    velora::detail::setThemeOverrideNotifiedByCaller(target, value);
    return true;
}

void refreshElementDescendants(QWidget *parent)
{
    // A refresh may rebuild or delete children; walk a guarded snapshot.
    QList<QPointer<QWidget>> children;
    for (QObject *child : parent->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            children.append(widget);
    }
    for (const QPointer<QWidget> &child : children) {
        if (!child)
            continue;
        if (auto *element = dynamic_cast<VeloraElement *>(child.data()))
            element->onThemeUpdated();
        if (child)
            refreshElementDescendants(child);
    }
}

void paintSurfaceShadow(
    QPainter &painter, const QRect &card, const Elevation::Shadow &shadow, int radius, const QRect &covered)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    if (!paintCachedShadow(painter, card, shadow, radius, covered))
        paintShadowRings(painter, QRectF(card), shadow, radius);
    painter.restore();
}

bool leaveDropDownByTab(Popup *popup, QWidget *owner, bool next)
{
    if (!popup)
        return false;
    const auto inside = [popup, owner](const QWidget *widget) {
        return widget == popup || popup->isAncestorOf(widget) || (owner && owner->isAncestorOf(widget));
    };
    // The focus moves first: a list that closes while it has the focus gives it back to the owner, which
    // a screen reader would announce on the way.
    const QPointer<Popup> guard(popup);
    if (QWidget *target = velora::detail::tabStopFrom(owner, next, inside))
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (guard)
        guard->close();
    return true;
}

} // namespace detail

Popup::Popup(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<PopupPrivate>())
{
    d_ptr->owner = parent;
    detail::ensureTransientSurfaceAccessibilityFactory();

    d_ptr->coordinator = new overlay::OverlayCoordinator(this, this);
    connect(d_ptr->coordinator, &overlay::OverlayCoordinator::hostGeometryChanged, this,
        &Popup::handleHostGeometryChanged);
    connect(
        d_ptr->coordinator, &overlay::OverlayCoordinator::hostDestroyed, this, &Popup::handleHostDestroyed);
    d_ptr->focusTrap = new overlay::detail::ModalFocusTrap(this, [this] { return d_ptr && d_ptr->modal; });

    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setContentsMargins(kPopupShadowMargin, kPopupShadowMargin, kPopupShadowMargin, kPopupShadowMargin);
    resize(352, 192);

    d_ptr->animation = new QPropertyAnimation(this, "popupProgress", this);
    connect(d_ptr->animation, &QAbstractAnimation::finished, this, [this] {
        if (d_ptr->closing)
            finalizeClosed();
        else
            finalizeOpened();
    });

    d_ptr->opacity = new QGraphicsOpacityEffect(this);
    d_ptr->opacity->setOpacity(0.0);
    setGraphicsEffect(d_ptr->opacity);
    hide();
    Popup::onThemeUpdated();

    d_ptr->themeFollower = std::make_unique<velora::detail::ThemeSourceFollower>(
        [this]() -> QObject * { return d_ptr->open || isVisible() ? themeOverrideSource() : nullptr; },
        [this] {
            if (syncThemeOverrideFromSource())
                onThemeUpdated();
        });
}

Popup::~Popup()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool Popup::isOpen() const
{
    return d_ptr->open;
}

Popup::ClosePolicy Popup::closePolicy() const
{
    return d_ptr->closePolicy;
}

void Popup::setClosePolicy(ClosePolicy policy)
{
    if (!velora::detail::acceptEnumValue(policy, velora::logging::layoutCategory()))
        return;
    if (d_ptr->closePolicy == policy)
        return;
    d_ptr->closePolicy = policy;
    const QPointer<Popup> self(this);
    Q_EMIT closePolicyChanged(policy);
    if (self)
        detail::notifyPopupAccessibilityActionsChanged(this);
}

bool Popup::isModal() const
{
    return d_ptr->modal;
}

void Popup::setModal(bool modal)
{
    if (d_ptr->modal == modal)
        return;
    d_ptr->modal = modal;
    updateScrimState();
    d_ptr->focusTrap->refresh();
    const QPointer<Popup> self(this);
    Q_EMIT modalChanged(modal);
    if (self)
        detail::notifyPopupAccessibilityModalChanged(this);
}

bool Popup::isDim() const
{
    return d_ptr->dim;
}

void Popup::setDim(bool dim)
{
    if (d_ptr->dim == dim)
        return;
    d_ptr->dim = dim;
    updateScrimState();
    Q_EMIT dimChanged(dim);
}

bool Popup::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void Popup::setAnimationEnabled(bool enabled)
{
    if (d_ptr->animationEnabled == enabled)
        return;
    d_ptr->animationEnabled = enabled;
    const QPointer<Popup> self(this);
    Q_EMIT animationEnabledChanged(enabled);
    if (self && !enabled && d_ptr->animation->state() == QAbstractAnimation::Running)
        d_ptr->animation->setCurrentTime(d_ptr->animation->totalDuration());
}

bool Popup::isExitAnimationEnabled() const
{
    return d_ptr->exitAnimationEnabled;
}

void Popup::setExitAnimationEnabled(bool enabled)
{
    if (d_ptr->exitAnimationEnabled == enabled)
        return;
    d_ptr->exitAnimationEnabled = enabled;
    if (!enabled && d_ptr->closing && d_ptr->animation->state() == QAbstractAnimation::Running)
        d_ptr->animation->setCurrentTime(d_ptr->animation->totalDuration());
}

double Popup::popupProgress() const
{
    return d_ptr->progress;
}

void Popup::setPopupProgress(double progress)
{
    // A finite progress is kept as given; the effect bounds the opacity.
    progress = velora::detail::finiteReal(progress, 0.0, 1.0);
    if (qFuzzyCompare(d_ptr->progress, progress))
        return;
    d_ptr->progress = progress;
    d_ptr->opacity->setOpacity(progress);
    // At full opacity the effect only hands its source through, yet every repaint of anything inside
    // the popup still goes through it. Off while it changes nothing, on again for any fade.
    d_ptr->opacity->setEnabled(d_ptr->opacity->opacity() < 1.0);
    update();
    Q_EMIT popupProgressChanged(progress);
}

void Popup::setFocusOnOpenEnabled(bool enabled)
{
    d_ptr->coordinator->setFocusOnOpen(enabled);
}

void Popup::setThemeSource(QWidget *source)
{
    if (d_ptr->themeSource == source)
        return;
    d_ptr->themeSource = source;
    if (syncThemeOverrideFromSource())
        onThemeUpdated();
}

overlay::OverlayCoordinator *Popup::overlayCoordinator() const
{
    return d_ptr->coordinator;
}

void Popup::setIsOpen(bool open)
{
    if (open)
        Popup::open();
    else
        Popup::close();
}

void Popup::close()
{
    beginClose(d_ptr->hasPendingReason ? d_ptr->pendingReason : Programmatic);
}

void Popup::closeWithReason(CloseReason reason)
{
    beginClose(reason);
}

void Popup::closeEvent(QCloseEvent *event)
{
    velora::detail::closeThroughOwnClose(this, event);
}

void Popup::forgetFocusRestoreTarget()
{
    d_ptr->focusRestoreTarget = nullptr;
}

void Popup::setPendingCloseReason(CloseReason reason)
{
    if (!velora::detail::acceptEnumValue(reason, velora::logging::layoutCategory()))
        return;
    d_ptr->pendingReason = reason;
    d_ptr->hasPendingReason = true;
}

void Popup::resetPendingCloseReason()
{
    d_ptr->pendingReason = Programmatic;
    d_ptr->hasPendingReason = false;
}

void Popup::open()
{
    if (d_ptr->openingInProgress || (d_ptr->open && !d_ptr->closing))
        return;

    d_ptr->openingInProgress = true;
    d_ptr->animation->stop();
    d_ptr->closing = false;
    resetPendingCloseReason();
    d_ptr->focusRestoreTarget = nullptr;

    if (d_ptr->coordinator->focusOnOpen())
        d_ptr->focusRestoreTarget = overlay::detail::focusOutside(this);

    d_ptr->coordinator->attachTo(originalParentTopLevel());
    if (syncThemeOverrideFromSource())
        onThemeUpdated();

    const QPointer<Popup> self(this);
    // A slot may delete the popup, or close it (which aborts this open); either ends the open here.
    const auto openSurvives = [&] {
        if (!self)
            return false;
        const bool animating = d_ptr->animation->state() == QAbstractAnimation::Running;
        if (!d_ptr->openingInProgress) {
            if (d_ptr->closing && !animating)
                d_ptr->closing = false;
            return false;
        }
        if (d_ptr->closing) {
            d_ptr->openingInProgress = false;
            if (!animating)
                d_ptr->closing = false;
            return false;
        }
        return true;
    };

    Q_EMIT opening();
    if (!openSurvives())
        return;
    Q_EMIT aboutToShow();
    if (!openSurvives())
        return;

    if (!d_ptr->open) {
        d_ptr->open = true;
        Q_EMIT isOpenChanged(true);
        if (!openSurvives())
            return;
        detail::notifyPopupAccessibilityOpenChanged(this, true);
        if (!self)
            return;
    }

    ensurePolished();
    if (QLayout *popupLayout = layout()) {
        popupLayout->activate();
        const QSize hint = popupLayout->totalSizeHint();
        if (hint.width() > 0 && hint.height() > 0)
            resize(hint);
    }

    move(resolvedPosition());
    show();
    d_ptr->coordinator->raiseStack();
    if (d_ptr->coordinator->focusOnOpen())
        setFocus(Qt::PopupFocusReason);
    // Installing again moves the filter to the front: the newest popup sees events first.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    updateScrimState();

    if (d_ptr->animationEnabled) {
        startEnterAnimation();
        if (self)
            d_ptr->openingInProgress = false;
        return;
    }
    setPopupProgress(1.0);
    if (!openSurvives())
        return;
    Q_EMIT opened();
    if (self)
        d_ptr->openingInProgress = false;
}

void Popup::beginClose(CloseReason reason)
{
    const bool active = d_ptr->open || isVisible() || d_ptr->animation->state() != QAbstractAnimation::Stopped
        || d_ptr->openingInProgress;
    if (d_ptr->closing || !active)
        return;

    d_ptr->animation->stop();
    d_ptr->closing = true;
    d_ptr->pendingReason = reason;
    d_ptr->hasPendingReason = true;

    const QPointer<Popup> self(this);
    const auto closeSurvives = [&] { return self && d_ptr->closing; };

    Q_EMIT closing(reason);
    if (!closeSurvives())
        return;
    Q_EMIT aboutToHide();
    if (!closeSurvives())
        return;

    if (d_ptr->open) {
        d_ptr->open = false;
        Q_EMIT isOpenChanged(false);
        if (!closeSurvives() || d_ptr->open)
            return;
        detail::notifyPopupAccessibilityOpenChanged(this, false);
        if (!self)
            return;
    }

    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);

    if (d_ptr->animationEnabled && d_ptr->exitAnimationEnabled && isVisible()) {
        startExitAnimation();
        return;
    }
    setPopupProgress(0.0);
    if (self)
        finalizeClosed();
}

void Popup::finalizeOpened()
{
    if (d_ptr->closing || !d_ptr->open)
        return;
    const QPointer<Popup> self(this);
    Q_EMIT opened();
    if (self)
        d_ptr->openingInProgress = false;
}

void Popup::finalizeClosed()
{
    if (d_ptr->open) {
        d_ptr->closing = false;
        return;
    }
    // An open() interrupted by this close still has to see that it was closed.
    if (!d_ptr->openingInProgress)
        d_ptr->closing = false;

    const bool mayRestoreFocus = overlay::detail::focusIsWithin(this);

    const QPointer<QWidget> target = d_ptr->focusRestoreTarget;
    d_ptr->focusRestoreTarget = nullptr;
    const QPointer<Popup> self(this);
    // Focus goes back before the popup hides: hiding the widget that has it would first pass it on to
    // the window's next tab stop, and assistive technology would announce that control on the way.
    if (mayRestoreFocus) {
        d_ptr->focusTrap->release();
        overlay::detail::giveFocusBack(target, Qt::PopupFocusReason);
        if (!self)
            return;
    }
    // Scroll views inside would hear of the hiding only after everything in them was hidden.
    scrolling::ScrollViewPrivate::releasePanGrabsWithin(this);
    hide();
    if (!self)
        return;
    destroyScrim();

    Q_EMIT closed();
    if (self)
        resetPendingCloseReason();
}

void Popup::startEnterAnimation()
{
    const Animation timing = themeAnimation();
    d_ptr->animation->setDuration(timing.normal);
    d_ptr->animation->setStartValue(d_ptr->progress);
    d_ptr->animation->setEndValue(1.0);
    d_ptr->animation->setEasingCurve(timing.entrance);
    velora::detail::startMotionTransition(
        d_ptr->animation, timing.normal, d_ptr->animationEnabled, QAbstractAnimation::KeepWhenStopped);
}

void Popup::startExitAnimation()
{
    const Animation timing = themeAnimation();
    d_ptr->animation->setDuration(timing.normal);
    d_ptr->animation->setStartValue(d_ptr->progress);
    d_ptr->animation->setEndValue(0.0);
    d_ptr->animation->setEasingCurve(timing.exit);
    velora::detail::startMotionTransition(
        d_ptr->animation, timing.normal, d_ptr->animationEnabled, QAbstractAnimation::KeepWhenStopped);
}

void Popup::handleHostDestroyed()
{
    // The popup is the host's child and is deleted right after this: report the close now, without
    // a fade that could never finish and without handing focus back inside the dying window.
    const bool active = d_ptr->open || d_ptr->closing || d_ptr->openingInProgress || isVisible();
    if (!active)
        return;
    d_ptr->focusRestoreTarget = nullptr;
    const QPointer<Popup> self(this);
    if (!d_ptr->closing) {
        if (!d_ptr->hasPendingReason)
            setPendingCloseReason(TargetDestroyed);
        close();
        if (!self)
            return;
    }
    if (d_ptr->closing && d_ptr->animation->state() == QAbstractAnimation::Running)
        d_ptr->animation->setCurrentTime(d_ptr->animation->totalDuration());
}

bool Popup::focusNextPrevChild(bool next)
{
    if (d_ptr->focusTrap->isActive())
        return d_ptr->focusTrap->moveFocus(next);
    return QWidget::focusNextPrevChild(next);
}

QWidget *Popup::originalParentTopLevel() const
{
    return overlay::resolveOwningTopLevel(d_ptr->owner, parentWidget());
}

QWidget *Popup::trackedPositionAnchor() const
{
    if (d_ptr->explicitPosition)
        return d_ptr->relativeTo;
    return automaticPositionAnchor();
}

QWidget *Popup::themeOverrideSource() const
{
    if (QWidget *anchor = trackedPositionAnchor())
        return anchor;
    if (d_ptr->themeSource)
        return d_ptr->themeSource;
    if (d_ptr->owner)
        return d_ptr->owner;
    return parentWidget();
}

bool Popup::syncThemeOverrideFromSource()
{
    bool changed = detail::applyThemeOverride(this, detail::firstThemeOverrideFrom(themeOverrideSource()));
    if (overlay::OverlayScrim *scrim = d_ptr->coordinator->scrim())
        changed = detail::applyThemeOverride(scrim, detail::firstThemeOverrideFrom(this)) || changed;
    return changed;
}

void Popup::onThemeUpdated()
{
    if (!d_ptr || !d_ptr->coordinator)
        return;
    applyPopupTheme();
}

void Popup::applyPopupTheme()
{
    const QColor surface = themeColorsRef().bgLayer;
    if (property(kSurfaceColorProperty).value<QColor>() != surface)
        setProperty(kSurfaceColorProperty, surface);
    update();

    const QPointer<Popup> self(this);
    detail::refreshElementDescendants(this);
    if (!self)
        return;
    if (overlay::OverlayScrim *scrim = d_ptr->coordinator->scrim())
        scrim->onThemeUpdated();
}

void Popup::updateScrimState()
{
    if (!(d_ptr->open || isVisible()) || !(d_ptr->modal || d_ptr->dim)) {
        destroyScrim();
        return;
    }
    QWidget *host = d_ptr->coordinator->host();
    if (!host)
        host = originalParentTopLevel();
    if (!host)
        return;
    d_ptr->coordinator->attachTo(host);

    overlay::OverlayScrim *scrim = d_ptr->coordinator->ensureScrim(QString::fromLatin1(kScrimName));
    if (!scrim)
        return;
    scrim->setModalAndDim(d_ptr->modal, d_ptr->dim);
    detail::applyThemeOverride(scrim, detail::firstThemeOverrideFrom(this));
    scrim->show();
    d_ptr->coordinator->raiseStack();
}

void Popup::destroyScrim()
{
    d_ptr->coordinator->releaseScrim(overlay::OverlayCoordinator::ScrimDeletion::Deferred);
}

void Popup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const int radius = themeRadius().overlay;
    const int m = kPopupShadowMargin;
    const Colors &colors = themeColorsRef();
    const QRect card(m, m, width() - 2 * m, height() - 2 * m);
    // An opaque card hides the shadow everywhere inside its rounded corners and border.
    const int inset = std::max(radius, 0) + 2;
    const QRect covered
        = colors.bgLayer.alpha() == 255 ? card.adjusted(inset, inset, -inset, -inset) : QRect();
    detail::paintSurfaceShadow(painter, card, themeShadow(Elevation::Level::High), radius, covered);

    velora::painting::paintRoundedSurface(
        painter, QRectF(m, m, width() - 2 * m, height() - 2 * m), detail::popupCardPaint(*this));
    // A surface with nothing inside to focus takes the focus itself.
    velora::detail::paintKeyboardFocus(painter, this, *this, QRectF(card), radius);
}

painting::RoundedSurfacePaint detail::popupCardPaint(const VeloraElement &element)
{
    const VeloraElement::Colors &colors = element.themeColorsRef();
    return { colors.bgLayer, colors.strokeDefault, 1.0, double(element.themeRadius().overlay) };
}

} // namespace velora::dialogs_flyouts
