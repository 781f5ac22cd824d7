#include "dialogs_flyouts/Dialog.h"

#include "core/BoundedReal_p.h"
#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "dialogs_flyouts/Dialog_p.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/ModalFocusTrap_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/OverlayScrim.h"

#include "core/MotionPolicy.h"
#include "core/Painting.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLayout>

#include <algorithm>
#include <cmath>

namespace velora::dialogs_flyouts {

namespace {

constexpr char kSmokeScrimName[] = "DialogSmokeScrim";
constexpr char kFrameRadiusProperty[] = "veloraClientSideFrameRadius";

int frameRadiusOf(const QWidget *window)
{
    if (!window)
        return 0;
    const double radius = window->property(kFrameRadiusProperty).toDouble();
    return int(std::lround(std::max(0.0, radius)));
}

QColor smokeColorOf(const VeloraElement &element)
{
    const VeloraElement::Smoke smoke = element.themeSmoke();
    QColor color = smoke.baseColor;
    color.setAlphaF(float(smoke.opacity));
    return color;
}

} // namespace

Dialog::Dialog(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
    , d(std::make_unique<DialogPrivate>())
{
    watchOwner(parent);
    // The dialog lives in its window, away from where its owner stands: no theme change there reaches
    // it through the widget tree while it shows.
    d->themeFollower = std::make_unique<velora::detail::ThemeSourceFollower>(
        [this]() -> QObject * { return d->open || isVisible() ? themeOverrideStart() : nullptr; },
        [this] {
            if (syncThemeOverrideFromSource())
                onThemeUpdated();
        });
    d->coordinator = new overlay::OverlayCoordinator(this, this);
    connect(d->coordinator, &overlay::OverlayCoordinator::hostGeometryChanged, this,
        &Dialog::handleHostGeometryChanged);
    d->focusTrap = new overlay::detail::ModalFocusTrap(this, [this] { return d && isModal(); });

    // No window type bit: the dialog is a plain child of its host window.
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::NoDropShadowWindowHint);
    attachToOwner();
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setContentsMargins(d->shadowSize, d->shadowSize, d->shadowSize, d->shadowSize);

    d->opacity = new QGraphicsOpacityEffect(this);
    d->opacity->setOpacity(1.0);
    setGraphicsEffect(d->opacity);

    d->fade = new QPropertyAnimation(this, "animationProgress", this);
    connect(d->fade, &QAbstractAnimation::finished, this, &Dialog::handleFadeFinished);
    // A child made before its window is shown would otherwise be shown with the window, and its
    // smoke scrim would cover the window while the dialog is closed.
    hide();
    Dialog::onThemeUpdated();
}

Dialog::~Dialog()
{
    if (d->smokeAnimation) {
        d->smokeAnimation->stop();
        d->smokeAnimation->setTargetObject(nullptr);
    }
    if (overlay::OverlayScrim *scrim = d->coordinator->scrim()) {
        scrim->removeEventFilter(this);
        d->coordinator->releaseScrim(overlay::OverlayCoordinator::ScrimDeletion::Immediate);
    }
}

bool Dialog::isOpen() const
{
    return d->open;
}

double Dialog::animationProgress() const
{
    return d->progress;
}

bool Dialog::isDragEnabled() const
{
    return d->dragEnabled;
}

bool Dialog::isAnimationEnabled() const
{
    return d->animationEnabled;
}

bool Dialog::isSmokeEnabled() const
{
    return isModal() && d->dim;
}

bool Dialog::isModal() const
{
    // QDialog::setModal() is not virtual: the base's flag is the one state either call sets.
    return testAttribute(Qt::WA_ShowModal) && !d->execRaisedModality;
}

bool Dialog::isDim() const
{
    return d->dim;
}

Dialog::ClosePolicy Dialog::closePolicy() const
{
    return d->closePolicy;
}

int Dialog::shadowSize() const
{
    return d->shadowSize;
}

void Dialog::setIsOpen(bool open)
{
    if (open)
        this->open();
    else
        done(0);
}

void Dialog::setDragEnabled(bool enabled)
{
    if (d->dragEnabled == enabled)
        return;
    d->dragEnabled = enabled;
    Q_EMIT dragEnabledChanged(enabled);
}

void Dialog::setClosePolicy(ClosePolicy policy)
{
    if (!velora::detail::acceptEnumValue(policy, velora::logging::layoutCategory()))
        return;
    if (d->closePolicy == policy)
        return;
    d->closePolicy = policy;
    Q_EMIT closePolicyChanged(policy);
}

void Dialog::setAnimationEnabled(bool enabled)
{
    if (d->animationEnabled == enabled)
        return;
    d->animationEnabled = enabled;
    const QPointer<Dialog> self(this);
    Q_EMIT animationEnabledChanged(enabled);
    if (!self || enabled)
        return;
    if (d->smokeAnimation && d->smokeAnimation->state() == QAbstractAnimation::Running)
        d->smokeAnimation->setCurrentTime(d->smokeAnimation->totalDuration());
    // Jumping to the end runs the fade's end handler, which may finish (and delete) the dialog.
    if (d->fade->state() == QAbstractAnimation::Running)
        d->fade->setCurrentTime(d->fade->totalDuration());
}

void Dialog::setModal(bool modal)
{
    if (isModal() == modal)
        return;
    const bool smokeBefore = isSmokeEnabled();
    d->execRaisedModality = false;
    QDialog::setModal(modal);
    updateScrimState();
    d->focusTrap->refresh();
    const QPointer<Dialog> self(this);
    Q_EMIT modalChanged(modal);
    if (self && isSmokeEnabled() != smokeBefore)
        Q_EMIT smokeEnabledChanged(isSmokeEnabled());
}

void Dialog::setDim(bool dim)
{
    if (d->dim == dim)
        return;
    const bool smokeBefore = isSmokeEnabled();
    d->dim = dim;
    updateScrimState();
    const QPointer<Dialog> self(this);
    Q_EMIT dimChanged(dim);
    if (self && isSmokeEnabled() != smokeBefore)
        Q_EMIT smokeEnabledChanged(isSmokeEnabled());
}

void Dialog::setSmokeEnabled(bool enabled)
{
    const QPointer<Dialog> self(this);
    setDim(enabled);
    if (self)
        setModal(enabled);
}

void Dialog::setAnimationProgress(double progress)
{
    const double previous = d->progress;
    d->progress = velora::detail::finiteReal(progress, 0.0, 1.0);
    setSurfaceOpacity(progress);
    update();
    if (d->progress != previous)
        Q_EMIT animationProgressChanged(d->progress);
}

void Dialog::setSurfaceOpacity(double opacity)
{
    d->opacity->setOpacity(std::clamp(opacity, 0.0, 1.0));
}

void Dialog::setThemeSource(QWidget *source)
{
    if (d->themeSource == source)
        return;
    d->themeSource = source;
    if (syncThemeOverrideFromSource())
        onThemeUpdated();
}

QWidget *Dialog::ownerWidget() const
{
    if (QWidget *window = overlay::resolveOwningTopLevel(d->owner, parentWidget()))
        return window;
    return d->coordinator->host();
}

void Dialog::watchOwner(QWidget *owner)
{
    d->owner = owner;
    if (owner)
        connect(owner, &QObject::destroyed, this, &Dialog::handleOwnerDestroyed);
}

void Dialog::adoptParentAsOwner()
{
    // A dialog made without a parent and given one later belongs there, as one made with it does; the
    // window the dialog was moved into is no such place.
    QWidget *parent = parentWidget();
    if (!d->owner && parent && parent != d->coordinator->host())
        watchOwner(parent);
}

void Dialog::attachToOwner()
{
    adoptParentAsOwner();
    if (QWidget *window = ownerWidget())
        d->coordinator->attachTo(window);
}

void Dialog::positionInOwner()
{
    const QWidget *window = ownerWidget();
    if (!window)
        return;
    const QRect surface = overlay::overlaySurfaceRect(window);
    QPoint target = pos();
    if (d->dim || target == QPoint(0, 0) || !surface.contains(geometry())) {
        target = surface.topLeft()
            + QPoint((surface.width() - width()) / 2, (surface.height() - height()) / 2);
    }
    const auto clampAxis = [](int value, int extent, int start, int end) {
        if (extent > end - start + 1)
            return start;
        return std::clamp(value, start, end - extent + 1);
    };
    target.setX(clampAxis(target.x(), width(), surface.left(), surface.right()));
    target.setY(clampAxis(target.y(), height(), surface.top(), surface.bottom()));
    if (target != pos())
        move(target);
}

void Dialog::prepareSurfaceSize()
{
    ensurePolished();
    const QList<QWidget *> descendants = findChildren<QWidget *>();
    for (QWidget *widget : descendants)
        widget->ensurePolished();
    if (QLayout *dialogLayout = layout()) {
        dialogLayout->invalidate();
        dialogLayout->activate();
    }
    // Only a dialog still at the tiny size of a new child widget grows; a sized one is respected.
    if (height() > 2 * d->shadowSize + 48)
        return;
    QSize wanted = sizeHint();
    const QSize minimumHint = minimumSizeHint();
    if (minimumHint.width() > 0 && minimumHint.height() > 0)
        wanted = wanted.expandedTo(minimumHint);
    wanted = wanted.expandedTo(minimumSize());
    if (wanted.width() <= 0 || wanted.height() <= 0)
        return;
    const QSize grown = size().expandedTo(wanted).expandedTo(minimumSize()).boundedTo(maximumSize());
    if (grown != size())
        resize(grown);
}

bool Dialog::syncThemeOverrideFromSource()
{
    adoptParentAsOwner();
    return detail::applyThemeOverride(this, detail::firstThemeOverrideFrom(themeOverrideStart()));
}

QObject *Dialog::themeOverrideStart() const
{
    // The dialog is moved into its window, but it belongs where its owner stands: a dialog made for a
    // widget in a dark panel of a light window is dark.
    if (d->themeSource)
        return d->themeSource.data();
    if (d->owner)
        return d->owner.data();
    return ownerWidget();
}

void Dialog::onThemeUpdated()
{
    if (!d || !d->coordinator)
        return;
    update();
    const QPointer<Dialog> self(this);
    detail::refreshElementDescendants(this);
    if (!self)
        return;
    if (overlay::OverlayScrim *scrim = d->coordinator->scrim())
        scrim->setColor(smokeColorOf(*this));
}

void Dialog::emitOpenedIfNeeded()
{
    if (d->openedEmitted || !d->open || d->closing)
        return;
    if (d->inShowEvent) {
        // A slot may delete the dialog, which must not happen while Qt is still showing it. open()
        // reports the opening itself once show() has returned; a plain show() reports it next pass.
        if (!d->opening)
            QMetaObject::invokeMethod(this, &Dialog::emitOpenedIfNeeded, Qt::QueuedConnection);
        return;
    }
    d->openedEmitted = true;
    Q_EMIT opened();
}

void Dialog::updateScrimState()
{
    if ((d->open || isVisible()) && (isModal() || d->dim))
        showSmokeOverlay();
    else
        hideSmokeOverlay();
}

void Dialog::showSmokeOverlay()
{
    QWidget *window = ownerWidget();
    if (!window || !window->isVisible())
        return;
    const int radius = frameRadiusOf(window);
    d->coordinator->attachTo(window);
    const bool existed = d->coordinator->scrim() != nullptr;
    // ensureScrim() also moves an existing scrim back into the window.
    overlay::OverlayScrim *scrim = d->coordinator->ensureScrim(QString::fromLatin1(kSmokeScrimName));
    if (!scrim)
        return;
    if (!existed) {
        scrim->setColor(smokeColorOf(*this));
        scrim->setOpacityProgress(0.0);
        scrim->installEventFilter(this);
    }
    scrim->setSurfaceRadius(radius);
    scrim->setModalAndDim(isModal(), d->dim);
    scrim->show();

    if (!d->smokeAnimation)
        d->smokeAnimation = new QPropertyAnimation(this);
    d->smokeAnimation->stop();
    d->smokeAnimation->setTargetObject(scrim);
    d->smokeAnimation->setPropertyName("progress");
    const Animation timing = themeAnimation();
    d->smokeAnimation->setDuration(timing.normal);
    d->smokeAnimation->setStartValue(scrim->opacityProgress());
    d->smokeAnimation->setEndValue(1.0);
    d->smokeAnimation->setEasingCurve(timing.entrance);
    velora::detail::startMotionTransition(
        d->smokeAnimation, timing.normal, d->animationEnabled, QAbstractAnimation::KeepWhenStopped);
    d->coordinator->raiseStack();
}

void Dialog::hideSmokeOverlay()
{
    overlay::OverlayScrim *scrim = d->coordinator->scrim();
    if (!scrim)
        return;
    if (d->smokeAnimation) {
        d->smokeAnimation->stop();
        d->smokeAnimation->setTargetObject(nullptr);
    }
    const QPointer<QWidget> formerParent = scrim->parentWidget();
    const QRect area = scrim->geometry();
    scrim->removeEventFilter(this);
    scrim->setModalAndDim(false, false);
    d->coordinator->releaseScrim(overlay::OverlayCoordinator::ScrimDeletion::Immediate);
    if (formerParent)
        formerParent->update(area);
}

void Dialog::handleHostGeometryChanged()
{
    if (!isVisible())
        return;
    positionInOwner();
    if (overlay::OverlayScrim *scrim = d->coordinator->scrim())
        scrim->setSurfaceRadius(frameRadiusOf(d->coordinator->host()));
    d->coordinator->raiseStack();
}

void Dialog::drawShadow(QPainter &painter, const QRect &rect)
{
    detail::paintSurfaceShadow(painter, rect, themeShadow(Elevation::Level::Medium), themeRadius().overlay);
}

void Dialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int s = d->shadowSize;
    const QRect surface = rect().adjusted(s, s, -s, -s);
    drawShadow(painter, surface);
    const Colors &colors = themeColorsRef();
    const double radius = themeRadius().overlay;
    velora::painting::paintRoundedSurface(
        painter, QRectF(surface), { colors.bgLayer, colors.strokeDefault, 1.0, radius });
}

void Dialog::mousePressEvent(QMouseEvent *event)
{
    const bool drag = d->dragEnabled && event->button() == Qt::LeftButton;
    if (drag) {
        d->dragPressOffset = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
    QDialog::mousePressEvent(event);
    // The base handler ignores presses; a drag keeps its press so that it is not passed to the window.
    if (drag)
        event->accept();
}

void Dialog::mouseMoveEvent(QMouseEvent *event)
{
    if (cursor().shape() == Qt::ClosedHandCursor && parentWidget()) {
        move(parentWidget()->mapFromGlobal(event->globalPosition().toPoint()) - d->dragPressOffset);
        event->accept();
    }
    QDialog::mouseMoveEvent(event);
}

void Dialog::mouseReleaseEvent(QMouseEvent *event)
{
    if (cursor().shape() == Qt::ClosedHandCursor)
        unsetCursor();
    QDialog::mouseReleaseEvent(event);
}

void Dialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (d->closePolicy.testFlag(CloseOnEscape))
            done(0);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Dialog::eventFilter(QObject *watched, QEvent *event)
{
    overlay::OverlayScrim *scrim = d->coordinator->scrim();
    if (!scrim || watched != scrim)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        event->accept();
        if (d->closePolicy.testFlag(CloseOnPressOutside)) {
            if (isVisible())
                done(0);
        } else if (isVisible()) {
            raise();
            setFocus(Qt::MouseFocusReason);
        }
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        event->accept();
        if (isVisible()) {
            raise();
            setFocus(Qt::MouseFocusReason);
        }
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void Dialog::open()
{
    if (d->opening || (d->open && !d->closing))
        return;

    // Re-opened during the closing fade: the close is abandoned and the fade turns around.
    const bool resumeFade = d->closing && d->fade->state() == QAbstractAnimation::Running;
    if (resumeFade) {
        d->fade->stop();
        d->restoreSavedSize(*this);
    }

    d->closing = false;
    d->opening = true;
    d->openedEmitted = false;
    const QPointer<Dialog> self(this);
    // A slot may delete the dialog or finish it with done(); either ends the opening here.
    const auto openSurvives = [&] {
        if (!self)
            return false;
        if (d->closing) {
            d->opening = false;
            if (d->fade->state() != QAbstractAnimation::Running)
                d->closing = false;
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
    if (!d->open) {
        d->open = true;
        Q_EMIT isOpenChanged(true);
        if (!openSurvives())
            return;
    }

    if (syncThemeOverrideFromSource()) {
        onThemeUpdated();
        if (!self)
            return;
    }
    attachToOwner();
    prepareSurfaceSize();

    if (d->animationEnabled && !isVisible()) {
        d->fadePending = true;
        setAnimationProgress(0.0);
    } else if (!(resumeFade && d->animationEnabled)) {
        setSurfaceOpacity(1.0);
    }
    // No window-modality request: the dialog is a child widget, for which Qt ignores it, and the
    // scrim is what blocks the window.

    if (!isVisible())
        d->focusRestoreTarget = overlay::detail::focusOutside(this);
    show();
    if (!openSurvives())
        return;
    updateScrimState();
    d->coordinator->raiseStack();
    setFocus(Qt::ActiveWindowFocusReason);

    if (resumeFade && d->animationEnabled && isVisible()) {
        startEntranceFade(d->progress);
    } else if (!d->animationEnabled
        || (!d->fadePending && d->fade->state() != QAbstractAnimation::Running)) {
        // Already shown (or not animated): there is no fade whose end would report the opening.
        d->fadePending = false;
        setAnimationProgress(1.0);
        emitOpenedIfNeeded();
    }
    if (self)
        d->opening = false;
}

int Dialog::exec()
{
    const QPointer<Dialog> self(this);
    open();
    if (!self)
        return 0;
    if (d->open || isVisible()) {
        // QDialog::exec() makes the dialog modal while it runs and puts the old flag back after it: no
        // request of the application's, which isModal() leaves out.
        const bool raised = !testAttribute(Qt::WA_ShowModal);
        d->execRaisedModality = raised;
        const int result = QDialog::exec();
        if (self) {
            // Made modal meanwhile by the application, whose request QDialog::exec() just undid.
            if (raised && !d->execRaisedModality)
                QDialog::setModal(true);
            d->execRaisedModality = false;
            hideSmokeOverlay();
        }
        return result;
    }
    return QDialog::result();
}

void Dialog::done(int result)
{
    if (d->closing)
        return;
    if (!d->open && !isVisible() && !d->opening) {
        QDialog::done(result);
        return;
    }

    d->closing = true;
    d->pendingResult = result;
    const QPointer<Dialog> self(this);
    const auto closeSurvives = [&] { return self && d->closing; };

    Q_EMIT closing();
    if (!closeSurvives())
        return;
    Q_EMIT aboutToHide();
    if (!closeSurvives())
        return;
    if (d->open) {
        d->open = false;
        Q_EMIT isOpenChanged(false);
        if (!closeSurvives() || d->open)
            return;
    }

    if (d->animationEnabled && !d->closeAtOnce && isVisible()) {
        d->fade->stop();
        if (!d->fadePending) {
            d->savedSize = size();
            d->savedMinimumSize = minimumSize();
            d->savedMaximumSize = maximumSize();
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            d->fadePending = true;
            setAnimationProgress(1.0);
        }
        const Animation timing = themeAnimation();
        d->fade->setDuration(timing.normal);
        d->fade->setStartValue(d->progress);
        d->fade->setEndValue(0.0);
        d->fade->setEasingCurve(timing.exit);
        velora::detail::startMotionTransition(
            d->fade, timing.normal, d->animationEnabled, QAbstractAnimation::KeepWhenStopped);
        return;
    }

    setSurfaceOpacity(0.0);
    QDialog::done(result);
    if (!self)
        return;
    setSurfaceOpacity(1.0);
    if (!d->opening)
        d->closing = false;
    Q_EMIT closed();
}

void Dialog::handleOwnerDestroyed(QObject *owner)
{
    // The owner is half destroyed: only its address is compared from here on.
    const auto isWithinOwner = [owner](const QObject *object) {
        for (; object; object = object->parent()) {
            if (object == owner)
                return true;
        }
        return false;
    };
    // An owner that holds the dialog deletes it next; there is nothing left to close.
    if (isWithinOwner(parent()))
        return;
    d->owner = nullptr;
    if (isWithinOwner(d->focusRestoreTarget))
        d->focusRestoreTarget = nullptr;
    if (!d->open && !isVisible())
        return;
    // What the dialog was about is gone: it closes without a fade, so nothing stays on the window.
    if (d->fade->state() == QAbstractAnimation::Running) {
        if (d->closing) {
            // The close already decided on a result; finishing the fade finishes the dialog.
            d->fade->setCurrentTime(d->fade->totalDuration());
            return;
        }
        d->fade->stop();
        d->restoreSavedSize(*this);
    }
    d->fadePending = false;
    const QPointer<Dialog> self(this);
    d->closeAtOnce = true;
    done(QDialog::Rejected);
    if (self)
        d->closeAtOnce = false;
}

void Dialog::startEntranceFade(double from)
{
    d->fadePending = true;
    d->savedSize = size();
    d->savedMinimumSize = minimumSize();
    d->savedMaximumSize = maximumSize();
    const Animation timing = themeAnimation();
    d->fade->stop();
    d->fade->setDuration(timing.normal);
    d->fade->setStartValue(from);
    d->fade->setEndValue(1.0);
    d->fade->setEasingCurve(timing.entrance);
    velora::detail::startMotionTransition(
        d->fade, timing.normal, d->animationEnabled, QAbstractAnimation::KeepWhenStopped);
}

void Dialog::handleFadeFinished()
{
    if (d->closing) {
        const QSize taken = d->savedSize;
        d->savedSize = QSize(-1, -1);
        d->fadePending = false;
        d->closing = false;
        const QPointer<Dialog> self(this);
        QDialog::done(d->pendingResult);
        if (!self)
            return;
        if (taken.width() > 0 && taken.height() > 0)
            resize(taken);
        setMinimumSize(d->savedMinimumSize);
        setMaximumSize(d->savedMaximumSize);
        setSurfaceOpacity(1.0);
        Q_EMIT closed();
        return;
    }
    if (d->savedSize.width() > 0 && d->savedSize.height() > 0) {
        resize(d->savedSize);
        setMinimumSize(d->savedMinimumSize);
        setMaximumSize(d->savedMaximumSize);
    }
    d->fadePending = false;
    d->savedSize = QSize(-1, -1);
    emitOpenedIfNeeded();
}

void Dialog::showEvent(QShowEvent *event)
{
    // QDialog::show() sends another show event to a dialog that is already shown (open() and exec()
    // both show); only the first one starts the dialog's shown state.
    if (d->shown) {
        QDialog::showEvent(event);
        return;
    }
    d->shown = true;
    const QPointer<Dialog> self(this);
    if (syncThemeOverrideFromSource()) {
        onThemeUpdated();
        if (!self)
            return;
    }
    attachToOwner();
    positionInOwner();
    // QDialog centres an unplaced dialog on its parent in global coordinates, which is wrong for a
    // child widget; the dialog has just placed itself.
    if (ownerWidget())
        setAttribute(Qt::WA_Moved);
    QDialog::showEvent(event);
    d->coordinator->raiseStack();
    updateScrimState();
    d->inShowEvent = true;
    beginShownState();
    if (self)
        d->inShowEvent = false;
}

void Dialog::beginShownState()
{
    if (!d->animationEnabled || !d->fadePending) {
        d->fadePending = false;
        setAnimationProgress(1.0);
        if (d->open)
            emitOpenedIfNeeded();
        return;
    }
    d->closing = false;
    const QPointer<Dialog> self(this);
    QList<QPointer<QWidget>> descendants;
    for (QWidget *widget : findChildren<QWidget *>())
        descendants.append(widget);
    for (const QPointer<QWidget> &widget : descendants) {
        if (!widget)
            continue;
        widget->ensurePolished();
        if (auto *element = dynamic_cast<VeloraElement *>(widget.data()))
            element->onThemeUpdated();
        if (widget && widget->layout())
            widget->layout()->activate();
    }
    if (!self)
        return;
    if (layout())
        layout()->activate();
    startEntranceFade(0.0);
}

void Dialog::hideEvent(QHideEvent *event)
{
    d->shown = false;
    hideSmokeOverlay();
    // Qt would hand the focus of a hidden dialog to the next widget of the window; it goes back to
    // where it was before the dialog opened instead.
    const QPointer<QWidget> target = d->focusRestoreTarget;
    d->focusRestoreTarget = nullptr;
    if (!event->spontaneous() && overlay::detail::focusIsWithin(this))
        overlay::detail::giveFocusBack(target, Qt::PopupFocusReason);
    QDialog::hideEvent(event);
}

bool Dialog::focusNextPrevChild(bool next)
{
    if (d->focusTrap->isActive())
        return d->focusTrap->moveFocus(next);
    return QDialog::focusNextPrevChild(next);
}

} // namespace velora::dialogs_flyouts
