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
    , d_ptr(std::make_unique<DialogPrivate>())
{
    watchOwner(parent);
    // The dialog lives in its window, away from where its owner stands: no theme change there reaches
    // it through the widget tree while it shows.
    d_ptr->themeFollower = std::make_unique<velora::detail::ThemeSourceFollower>(
        [this]() -> QObject * { return d_ptr->open || isVisible() ? themeOverrideStart() : nullptr; },
        [this] {
            if (syncThemeOverrideFromSource())
                onThemeUpdated();
        });
    d_ptr->coordinator = new overlay::OverlayCoordinator(this, this);
    connect(d_ptr->coordinator, &overlay::OverlayCoordinator::hostGeometryChanged, this,
        &Dialog::handleHostGeometryChanged);
    d_ptr->focusTrap = new overlay::detail::ModalFocusTrap(this, [this] { return d_ptr && isModal(); });

    // No window type bit: the dialog is a plain child of its host window.
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::NoDropShadowWindowHint);
    attachToOwner();
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setContentsMargins(d_ptr->shadowSize, d_ptr->shadowSize, d_ptr->shadowSize, d_ptr->shadowSize);

    d_ptr->opacity = new QGraphicsOpacityEffect(this);
    d_ptr->opacity->setOpacity(1.0);
    setGraphicsEffect(d_ptr->opacity);

    d_ptr->fade = new QPropertyAnimation(this, "animationProgress", this);
    connect(d_ptr->fade, &QAbstractAnimation::finished, this, &Dialog::handleFadeFinished);
    // A child made before its window is shown would otherwise be shown with the window, and its
    // smoke scrim would cover the window while the dialog is closed.
    hide();
    Dialog::onThemeUpdated();
}

Dialog::~Dialog()
{
    if (d_ptr->smokeAnimation) {
        d_ptr->smokeAnimation->stop();
        d_ptr->smokeAnimation->setTargetObject(nullptr);
    }
    if (overlay::OverlayScrim *scrim = d_ptr->coordinator->scrim()) {
        scrim->removeEventFilter(this);
        d_ptr->coordinator->releaseScrim(overlay::OverlayCoordinator::ScrimDeletion::Immediate);
    }
}

bool Dialog::isOpen() const
{
    return d_ptr->open;
}

double Dialog::animationProgress() const
{
    return d_ptr->progress;
}

bool Dialog::isDragEnabled() const
{
    return d_ptr->dragEnabled;
}

bool Dialog::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

bool Dialog::isSmokeEnabled() const
{
    return isModal() && d_ptr->dim;
}

bool Dialog::isModal() const
{
    // QDialog::setModal() is not virtual: the base's flag is the one state either call sets.
    return testAttribute(Qt::WA_ShowModal) && !d_ptr->execRaisedModality;
}

bool Dialog::isDim() const
{
    return d_ptr->dim;
}

Dialog::ClosePolicy Dialog::closePolicy() const
{
    return d_ptr->closePolicy;
}

int Dialog::shadowSize() const
{
    return d_ptr->shadowSize;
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
    if (d_ptr->dragEnabled == enabled)
        return;
    d_ptr->dragEnabled = enabled;
    Q_EMIT dragEnabledChanged(enabled);
}

void Dialog::setClosePolicy(ClosePolicy policy)
{
    if (!velora::detail::acceptEnumValue(policy, velora::logging::layoutCategory()))
        return;
    if (d_ptr->closePolicy == policy)
        return;
    d_ptr->closePolicy = policy;
    Q_EMIT closePolicyChanged(policy);
}

void Dialog::setAnimationEnabled(bool enabled)
{
    if (d_ptr->animationEnabled == enabled)
        return;
    d_ptr->animationEnabled = enabled;
    const QPointer<Dialog> self(this);
    Q_EMIT animationEnabledChanged(enabled);
    if (!self || enabled)
        return;
    if (d_ptr->smokeAnimation && d_ptr->smokeAnimation->state() == QAbstractAnimation::Running)
        d_ptr->smokeAnimation->setCurrentTime(d_ptr->smokeAnimation->totalDuration());
    // Jumping to the end runs the fade's end handler, which may finish (and delete) the dialog.
    if (d_ptr->fade->state() == QAbstractAnimation::Running)
        d_ptr->fade->setCurrentTime(d_ptr->fade->totalDuration());
}

void Dialog::setModal(bool modal)
{
    if (isModal() == modal)
        return;
    const bool smokeBefore = isSmokeEnabled();
    d_ptr->execRaisedModality = false;
    QDialog::setModal(modal);
    updateScrimState();
    d_ptr->focusTrap->refresh();
    const QPointer<Dialog> self(this);
    Q_EMIT modalChanged(modal);
    if (self && isSmokeEnabled() != smokeBefore)
        Q_EMIT smokeEnabledChanged(isSmokeEnabled());
}

void Dialog::setDim(bool dim)
{
    if (d_ptr->dim == dim)
        return;
    const bool smokeBefore = isSmokeEnabled();
    d_ptr->dim = dim;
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
    const double previous = d_ptr->progress;
    d_ptr->progress = velora::detail::finiteReal(progress, 0.0, 1.0);
    setSurfaceOpacity(progress);
    update();
    if (d_ptr->progress != previous)
        Q_EMIT animationProgressChanged(d_ptr->progress);
}

void Dialog::setSurfaceOpacity(double opacity)
{
    d_ptr->opacity->setOpacity(std::clamp(opacity, 0.0, 1.0));
}

void Dialog::setThemeSource(QWidget *source)
{
    if (d_ptr->themeSource == source)
        return;
    d_ptr->themeSource = source;
    if (syncThemeOverrideFromSource())
        onThemeUpdated();
}

QWidget *Dialog::ownerWidget() const
{
    if (QWidget *window = overlay::resolveOwningTopLevel(d_ptr->owner, parentWidget()))
        return window;
    return d_ptr->coordinator->host();
}

void Dialog::watchOwner(QWidget *owner)
{
    d_ptr->owner = owner;
    if (owner)
        connect(owner, &QObject::destroyed, this, &Dialog::handleOwnerDestroyed);
}

void Dialog::adoptParentAsOwner()
{
    // A dialog made without a parent and given one later belongs there, as one made with it does; the
    // window the dialog was moved into is no such place.
    QWidget *parent = parentWidget();
    if (!d_ptr->owner && parent && parent != d_ptr->coordinator->host())
        watchOwner(parent);
}

void Dialog::attachToOwner()
{
    adoptParentAsOwner();
    if (QWidget *window = ownerWidget())
        d_ptr->coordinator->attachTo(window);
}

void Dialog::positionInOwner()
{
    const QWidget *window = ownerWidget();
    if (!window)
        return;
    const QRect surface = overlay::overlaySurfaceRect(window);
    QPoint target = pos();
    if (d_ptr->dim || target == QPoint(0, 0) || !surface.contains(geometry())) {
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
    if (height() > 2 * d_ptr->shadowSize + 48)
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
    if (d_ptr->themeSource)
        return d_ptr->themeSource.data();
    if (d_ptr->owner)
        return d_ptr->owner.data();
    return ownerWidget();
}

void Dialog::onThemeUpdated()
{
    if (!d_ptr || !d_ptr->coordinator)
        return;
    update();
    const QPointer<Dialog> self(this);
    detail::refreshElementDescendants(this);
    if (!self)
        return;
    if (overlay::OverlayScrim *scrim = d_ptr->coordinator->scrim())
        scrim->setColor(smokeColorOf(*this));
}

void Dialog::emitOpenedIfNeeded()
{
    if (d_ptr->openedEmitted || !d_ptr->open || d_ptr->closing)
        return;
    if (d_ptr->inShowEvent) {
        // A slot may delete the dialog, which must not happen while Qt is still showing it. open()
        // reports the opening itself once show() has returned; a plain show() reports it next pass.
        if (!d_ptr->opening)
            QMetaObject::invokeMethod(this, &Dialog::emitOpenedIfNeeded, Qt::QueuedConnection);
        return;
    }
    d_ptr->openedEmitted = true;
    Q_EMIT opened();
}

void Dialog::updateScrimState()
{
    if ((d_ptr->open || isVisible()) && (isModal() || d_ptr->dim))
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
    d_ptr->coordinator->attachTo(window);
    const bool existed = d_ptr->coordinator->scrim() != nullptr;
    // ensureScrim() also moves an existing scrim back into the window.
    overlay::OverlayScrim *scrim = d_ptr->coordinator->ensureScrim(QString::fromLatin1(kSmokeScrimName));
    if (!scrim)
        return;
    if (!existed) {
        scrim->setColor(smokeColorOf(*this));
        scrim->setOpacityProgress(0.0);
        scrim->installEventFilter(this);
    }
    scrim->setSurfaceRadius(radius);
    scrim->setModalAndDim(isModal(), d_ptr->dim);
    scrim->show();

    if (!d_ptr->smokeAnimation)
        d_ptr->smokeAnimation = new QPropertyAnimation(this);
    d_ptr->smokeAnimation->stop();
    d_ptr->smokeAnimation->setTargetObject(scrim);
    d_ptr->smokeAnimation->setPropertyName("progress");
    const Animation timing = themeAnimation();
    d_ptr->smokeAnimation->setDuration(timing.normal);
    d_ptr->smokeAnimation->setStartValue(scrim->opacityProgress());
    d_ptr->smokeAnimation->setEndValue(1.0);
    d_ptr->smokeAnimation->setEasingCurve(timing.entrance);
    velora::detail::startMotionTransition(
        d_ptr->smokeAnimation, timing.normal, d_ptr->animationEnabled, QAbstractAnimation::KeepWhenStopped);
    d_ptr->coordinator->raiseStack();
}

void Dialog::hideSmokeOverlay()
{
    overlay::OverlayScrim *scrim = d_ptr->coordinator->scrim();
    if (!scrim)
        return;
    if (d_ptr->smokeAnimation) {
        d_ptr->smokeAnimation->stop();
        d_ptr->smokeAnimation->setTargetObject(nullptr);
    }
    const QPointer<QWidget> formerParent = scrim->parentWidget();
    const QRect area = scrim->geometry();
    scrim->removeEventFilter(this);
    scrim->setModalAndDim(false, false);
    d_ptr->coordinator->releaseScrim(overlay::OverlayCoordinator::ScrimDeletion::Immediate);
    if (formerParent)
        formerParent->update(area);
}

void Dialog::handleHostGeometryChanged()
{
    if (!isVisible())
        return;
    positionInOwner();
    if (overlay::OverlayScrim *scrim = d_ptr->coordinator->scrim())
        scrim->setSurfaceRadius(frameRadiusOf(d_ptr->coordinator->host()));
    d_ptr->coordinator->raiseStack();
}

void Dialog::drawShadow(QPainter &painter, const QRect &rect)
{
    detail::paintSurfaceShadow(painter, rect, themeShadow(Elevation::Level::Medium), themeRadius().overlay);
}

void Dialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int s = d_ptr->shadowSize;
    const QRect surface = rect().adjusted(s, s, -s, -s);
    drawShadow(painter, surface);
    const Colors &colors = themeColorsRef();
    const double radius = themeRadius().overlay;
    velora::painting::paintRoundedSurface(
        painter, QRectF(surface), { colors.bgLayer, colors.strokeDefault, 1.0, radius });
}

void Dialog::mousePressEvent(QMouseEvent *event)
{
    const bool drag = d_ptr->dragEnabled && event->button() == Qt::LeftButton;
    if (drag) {
        d_ptr->dragPressOffset = event->position().toPoint();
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
        move(parentWidget()->mapFromGlobal(event->globalPosition().toPoint()) - d_ptr->dragPressOffset);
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
        if (d_ptr->closePolicy.testFlag(CloseOnEscape))
            done(0);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Dialog::eventFilter(QObject *watched, QEvent *event)
{
    overlay::OverlayScrim *scrim = d_ptr->coordinator->scrim();
    if (!scrim || watched != scrim)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        event->accept();
        if (d_ptr->closePolicy.testFlag(CloseOnPressOutside)) {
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
    if (d_ptr->opening || (d_ptr->open && !d_ptr->closing))
        return;

    // Re-opened during the closing fade: the close is abandoned and the fade turns around.
    const bool resumeFade = d_ptr->closing && d_ptr->fade->state() == QAbstractAnimation::Running;
    if (resumeFade) {
        d_ptr->fade->stop();
        d_ptr->restoreSavedSize(*this);
    }

    d_ptr->closing = false;
    d_ptr->opening = true;
    d_ptr->openedEmitted = false;
    const QPointer<Dialog> self(this);
    // A slot may delete the dialog or finish it with done(); either ends the opening here.
    const auto openSurvives = [&] {
        if (!self)
            return false;
        if (d_ptr->closing) {
            d_ptr->opening = false;
            if (d_ptr->fade->state() != QAbstractAnimation::Running)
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
    }

    if (syncThemeOverrideFromSource()) {
        onThemeUpdated();
        if (!self)
            return;
    }
    attachToOwner();
    prepareSurfaceSize();

    if (d_ptr->animationEnabled && !isVisible()) {
        d_ptr->fadePending = true;
        setAnimationProgress(0.0);
    } else if (!(resumeFade && d_ptr->animationEnabled)) {
        setSurfaceOpacity(1.0);
    }
    // No window-modality request: the dialog is a child widget, for which Qt ignores it, and the
    // scrim is what blocks the window.

    if (!isVisible())
        d_ptr->focusRestoreTarget = overlay::detail::focusOutside(this);
    show();
    if (!openSurvives())
        return;
    updateScrimState();
    d_ptr->coordinator->raiseStack();
    setFocus(Qt::ActiveWindowFocusReason);

    if (resumeFade && d_ptr->animationEnabled && isVisible()) {
        startEntranceFade(d_ptr->progress);
    } else if (!d_ptr->animationEnabled
        || (!d_ptr->fadePending && d_ptr->fade->state() != QAbstractAnimation::Running)) {
        // Already shown (or not animated): there is no fade whose end would report the opening.
        d_ptr->fadePending = false;
        setAnimationProgress(1.0);
        emitOpenedIfNeeded();
    }
    if (self)
        d_ptr->opening = false;
}

int Dialog::exec()
{
    const QPointer<Dialog> self(this);
    open();
    if (!self)
        return 0;
    if (d_ptr->open || isVisible()) {
        // QDialog::exec() makes the dialog modal while it runs and puts the old flag back after it: no
        // request of the application's, which isModal() leaves out.
        const bool raised = !testAttribute(Qt::WA_ShowModal);
        d_ptr->execRaisedModality = raised;
        const int result = QDialog::exec();
        if (self) {
            // Made modal meanwhile by the application, whose request QDialog::exec() just undid.
            if (raised && !d_ptr->execRaisedModality)
                QDialog::setModal(true);
            d_ptr->execRaisedModality = false;
            hideSmokeOverlay();
        }
        return result;
    }
    return QDialog::result();
}

void Dialog::done(int result)
{
    if (d_ptr->closing)
        return;
    if (!d_ptr->open && !isVisible() && !d_ptr->opening) {
        QDialog::done(result);
        return;
    }

    d_ptr->closing = true;
    d_ptr->pendingResult = result;
    const QPointer<Dialog> self(this);
    const auto closeSurvives = [&] { return self && d_ptr->closing; };

    Q_EMIT closing();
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
    }

    if (d_ptr->animationEnabled && !d_ptr->closeAtOnce && isVisible()) {
        d_ptr->fade->stop();
        if (!d_ptr->fadePending) {
            d_ptr->savedSize = size();
            d_ptr->savedMinimumSize = minimumSize();
            d_ptr->savedMaximumSize = maximumSize();
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            d_ptr->fadePending = true;
            setAnimationProgress(1.0);
        }
        const Animation timing = themeAnimation();
        d_ptr->fade->setDuration(timing.normal);
        d_ptr->fade->setStartValue(d_ptr->progress);
        d_ptr->fade->setEndValue(0.0);
        d_ptr->fade->setEasingCurve(timing.exit);
        velora::detail::startMotionTransition(
            d_ptr->fade, timing.normal, d_ptr->animationEnabled, QAbstractAnimation::KeepWhenStopped);
        return;
    }

    setSurfaceOpacity(0.0);
    QDialog::done(result);
    if (!self)
        return;
    setSurfaceOpacity(1.0);
    if (!d_ptr->opening)
        d_ptr->closing = false;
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
    d_ptr->owner = nullptr;
    if (isWithinOwner(d_ptr->focusRestoreTarget))
        d_ptr->focusRestoreTarget = nullptr;
    if (!d_ptr->open && !isVisible())
        return;
    // What the dialog was about is gone: it closes without a fade, so nothing stays on the window.
    if (d_ptr->fade->state() == QAbstractAnimation::Running) {
        if (d_ptr->closing) {
            // The close already decided on a result; finishing the fade finishes the dialog.
            d_ptr->fade->setCurrentTime(d_ptr->fade->totalDuration());
            return;
        }
        d_ptr->fade->stop();
        d_ptr->restoreSavedSize(*this);
    }
    d_ptr->fadePending = false;
    const QPointer<Dialog> self(this);
    d_ptr->closeAtOnce = true;
    done(QDialog::Rejected);
    if (self)
        d_ptr->closeAtOnce = false;
}

void Dialog::startEntranceFade(double from)
{
    d_ptr->fadePending = true;
    d_ptr->savedSize = size();
    d_ptr->savedMinimumSize = minimumSize();
    d_ptr->savedMaximumSize = maximumSize();
    const Animation timing = themeAnimation();
    d_ptr->fade->stop();
    d_ptr->fade->setDuration(timing.normal);
    d_ptr->fade->setStartValue(from);
    d_ptr->fade->setEndValue(1.0);
    d_ptr->fade->setEasingCurve(timing.entrance);
    velora::detail::startMotionTransition(
        d_ptr->fade, timing.normal, d_ptr->animationEnabled, QAbstractAnimation::KeepWhenStopped);
}

void Dialog::handleFadeFinished()
{
    if (d_ptr->closing) {
        const QSize taken = d_ptr->savedSize;
        d_ptr->savedSize = QSize(-1, -1);
        d_ptr->fadePending = false;
        d_ptr->closing = false;
        const QPointer<Dialog> self(this);
        QDialog::done(d_ptr->pendingResult);
        if (!self)
            return;
        if (taken.width() > 0 && taken.height() > 0)
            resize(taken);
        setMinimumSize(d_ptr->savedMinimumSize);
        setMaximumSize(d_ptr->savedMaximumSize);
        setSurfaceOpacity(1.0);
        Q_EMIT closed();
        return;
    }
    if (d_ptr->savedSize.width() > 0 && d_ptr->savedSize.height() > 0) {
        resize(d_ptr->savedSize);
        setMinimumSize(d_ptr->savedMinimumSize);
        setMaximumSize(d_ptr->savedMaximumSize);
    }
    d_ptr->fadePending = false;
    d_ptr->savedSize = QSize(-1, -1);
    emitOpenedIfNeeded();
}

void Dialog::showEvent(QShowEvent *event)
{
    // QDialog::show() sends another show event to a dialog that is already shown (open() and exec()
    // both show); only the first one starts the dialog's shown state.
    if (d_ptr->shown) {
        QDialog::showEvent(event);
        return;
    }
    d_ptr->shown = true;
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
    d_ptr->coordinator->raiseStack();
    updateScrimState();
    d_ptr->inShowEvent = true;
    beginShownState();
    if (self)
        d_ptr->inShowEvent = false;
}

void Dialog::beginShownState()
{
    if (!d_ptr->animationEnabled || !d_ptr->fadePending) {
        d_ptr->fadePending = false;
        setAnimationProgress(1.0);
        if (d_ptr->open)
            emitOpenedIfNeeded();
        return;
    }
    d_ptr->closing = false;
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
    d_ptr->shown = false;
    hideSmokeOverlay();
    // Qt would hand the focus of a hidden dialog to the next widget of the window; it goes back to
    // where it was before the dialog opened instead.
    const QPointer<QWidget> target = d_ptr->focusRestoreTarget;
    d_ptr->focusRestoreTarget = nullptr;
    if (!event->spontaneous() && overlay::detail::focusIsWithin(this))
        overlay::detail::giveFocusBack(target, Qt::PopupFocusReason);
    QDialog::hideEvent(event);
}

bool Dialog::focusNextPrevChild(bool next)
{
    if (d_ptr->focusTrap->isActive())
        return d_ptr->focusTrap->moveFocus(next);
    return QDialog::focusNextPrevChild(next);
}

} // namespace velora::dialogs_flyouts
