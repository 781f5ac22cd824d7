/*
 * Chooses a raster or an OpenGL viewport for the canvas and publishes the outcome as back end,
 * renderer name and fallback reason. applyBackend() weighs settings, environment and earlier
 * failures and swaps the viewport; checkRenderer() later confirms a hardware renderer or falls
 * back to raster. Requests queued for either step are merged by a flag, so a burst leads to one
 * run. A failure is kept in cachedFailure, and while it is set applyBackend() does not try OpenGL
 * again.
 */
#include "spatial/SpatialCanvas_p.h"
#include "spatial/SpatialRuntime.h"
#include "spatial/SpatialRuntime_p.h"
#include "spatial/SpatialView_p.h"

#include <QtCore/QTimer>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QWindow>
#include <QtWidgets/QGraphicsScene>

namespace velora::spatial {

namespace {

constexpr int kGrabRetryMs = 16;
constexpr char kRendererVariable[] = "VELORA_QT_SPATIAL_RENDERER";

QString softwareDrawingReason()
{
    return SpatialView::tr("This Qt platform uses software drawing.");
}

QString initializationFailedReason()
{
    return SpatialView::tr("OpenGL initialization failed.");
}

QString softwareRendererReason()
{
    return SpatialView::tr("A hardware OpenGL renderer is unavailable.");
}

} // namespace

void SpatialViewPrivate::setBackendState(Backend backend, const QString &reason, const QString &renderer)
{
    // All three values are stored before the signal goes out, so a listener never reads a mixture,
    // and a repeated check with the same outcome emits nothing.
    if (activeBackend == backend && fallbackReason == reason && rendererName == renderer)
        return;
    activeBackend = backend;
    fallbackReason = reason;
    rendererName = renderer;
    Q_EMIT view->rendererChanged();
}

void SpatialViewPrivate::useRasterViewport()
{
    // Returning when the viewport is already raster lets each fallback path call this without
    // replacing the widget again.
    if (!canvas || !qobject_cast<QOpenGLWidget *>(canvas->viewport()))
        return;
    // setViewport deletes the OpenGL viewport together with its context.
    auto *plain = new QWidget;
    canvas->setViewport(plain);
    plain->setAttribute(Qt::WA_MouseTracking);
    view->updateProjection();
}

void SpatialViewPrivate::queueBackend(int milliseconds)
{
    // The first request fixes the delay: a call with 0 ms during a pending 16 ms retry is dropped,
    // and the pending run works with the state it finds then.
    if (backendQueued)
        return;
    backendQueued = true;
    QTimer::singleShot(milliseconds, view, [this] {
        // Cleared before the call because applyBackend() may queue its own retry during a drag;
        // with the flag still set that retry would be lost.
        backendQueued = false;
        applyBackend();
    });
}

void SpatialViewPrivate::queueCheck()
{
    if (checkQueued)
        return;
    checkQueued = true;
    QTimer::singleShot(0, view, [this] { checkRenderer(); });
}

void SpatialViewPrivate::applyBackend()
{
    if (sceneGrabbed() && view->isVisible()) {
        // A viewport switch never happens during a drag.
        queueBackend(kGrabRetryMs);
        return;
    }
    // The event type only has to be one that inspectEnvironment() accepts. The call brings
    // environmentBlocked up to date before it is read below.
    inspectEnvironment(QEvent::LayoutRequest);
    // Without its canvas the view draws no surfaces at all.
    if (!canvas) {
        setBackendState(Backend::Raster, QString(), QString());
        return;
    }

    // The variable counts only in Auto mode, so an explicit OpenGL request overrides it. Case is
    // ignored, and a value other than "raster" changes nothing.
    const bool rasterByVariable = renderMode == RenderMode::Auto
        && qEnvironmentVariable(kRendererVariable).compare(QLatin1String("raster"), Qt::CaseInsensitive) == 0;
    if (!spatialEnabled || environmentBlocked || renderMode == RenderMode::Raster || rasterByVariable) {
        useRasterViewport();
        setBackendState(Backend::Raster, QString(), QString());
        return;
    }
    if (!SpatialRuntime::supportsOpenGLDisplay()) {
        useRasterViewport();
        setBackendState(Backend::Raster, softwareDrawingReason(), QString());
        return;
    }
    // The raster decisions above also apply to a hidden view; an OpenGL attempt waits for a call
    // made while it is visible.
    if (!view->isVisible())
        return;
    if (!cachedFailure.isEmpty()) {
        useRasterViewport();
        setBackendState(Backend::Raster, cachedFailure, QString());
        return;
    }
    if (!qobject_cast<QOpenGLWidget *>(canvas->viewport())) {
        // The preflight runs once and its result is remembered either way. On failure the viewport
        // needs no replacing, since this branch is entered only with a raster one.
        if (!preflightChecked) {
            cachedFailure = SpatialRuntime::preflightFailure();
            preflightChecked = true;
            if (!cachedFailure.isEmpty()) {
                setBackendState(Backend::Raster, cachedFailure, QString());
                return;
            }
        }
        // Read before the swap, because focus held by the old viewport is lost when that widget is
        // deleted.
        const bool hadFocus = canvas->hasFocus() || canvas->viewport()->hasFocus();
        auto *glViewport = new detail::SpatialViewport(canvas);
        // Each presented frame asks for a check, so one that came too early, before the window was
        // exposed, is made up for.
        QObject::connect(glViewport, &QOpenGLWidget::frameSwapped, view, [this] { queueCheck(); });
        canvas->setViewport(glViewport);
        // After setViewport: the most recent filter runs first, and the viewport's own filter must see
        // its paint events before the canvas's viewport filter does.
        glViewport->installEventFilter(glViewport);
        glViewport->setAttribute(Qt::WA_MouseTracking);
        if (hadFocus)
            canvas->setFocus(Qt::OtherFocusReason);
        // OpenGL is reported only once the renderer check has confirmed it.
        setBackendState(Backend::Raster, QString(), QString());
        view->updateProjection();
    }
    queueCheck();
}

void SpatialViewPrivate::checkRenderer()
{
    // Cleared first, so that none of the early returns below blocks later checks.
    checkQueued = false;
    if (!canvas)
        return;
    auto *glViewport = qobject_cast<QOpenGLWidget *>(canvas->viewport());
    QWidget *window = view->window();
    // No verdict is reached before the window is exposed: the context may not exist yet, and
    // isValid() would then report a failure that gets cached.
    if (!glViewport || !canvas->isVisible() || !window->windowHandle()
        || !window->windowHandle()->isExposed())
        return;
    if (!glViewport->isValid()) {
        cachedFailure = initializationFailedReason();
        useRasterViewport();
        setBackendState(Backend::Raster, cachedFailure, QString());
        return;
    }
    QOpenGLContext *context = glViewport->context();
    // The context is compared too, because QOpenGLWidget can get a new one when it moves to
    // another top-level window, and the renderer must then be read again.
    if (activeBackend == Backend::OpenGL && context && checkedContext == context)
        return;

    QString renderer;
    glViewport->makeCurrent();
    // glGetString needs a current context. If makeCurrent() did not succeed, the renderer stays
    // empty and is classified as such.
    if (context && QOpenGLContext::currentContext() == context) {
        const auto *text = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
        renderer = text ? QString::fromLatin1(text) : QString();
    }
    glViewport->doneCurrent();

    if (detail::classifiesAsHardware(renderer)) {
        checkedContext = context;
        setBackendState(Backend::OpenGL, QString(), renderer);
        return;
    }
    cachedFailure = softwareRendererReason();
    useRasterViewport();
    setBackendState(Backend::Raster, cachedFailure, QString());
}

void SpatialViewPrivate::inspectEnvironment(QEvent::Type type)
{
    if (tearingDown)
        return;
    switch (type) {
    case QEvent::ParentChange:
        ancestorsDirty = true;
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
    case QEvent::UpdateRequest:
        break;
    default:
        return;
    }
    // The ancestor list must be rebuilt before visiblePart() reads it, or clipping would be judged
    // against the former parents.
    if (ancestorsDirty) {
        detail::rewatchAncestors(view, view, &watchedAncestors);
        ancestorsDirty = false;
    }
    bool effect = false;
    const QRect visible = detail::visiblePart(view, watchedAncestors, &effect);
    // Partial clipping does not block; only full clipping, hiding or an enabled effect does.
    const bool blocked = visible.isEmpty() || effect;
    // Only a change of state queues work, so a stream of move events costs no viewport switch. The
    // zero delay keeps the switch out of the event being delivered.
    if (blocked != environmentBlocked) {
        environmentBlocked = blocked;
        queueBackend(0);
    }
}

} // namespace velora::spatial
