/*
 * Provides a graphics view that passes keys, focus, pointer and size changes on to optional
 * callbacks, and an OpenGL widget that repaints when more of it comes into sight. The widget's
 * event handlers only note what happened and queue one check. That check refreshes the list of
 * watched ancestors if needed, compares the visible area with the last one, and asks for an update
 * that ends in paintGL().
 */
#include "spatial/SpatialCanvas_p.h"

#include "spatial/SpatialViewAccessibility_p.h"
#include "spatial/SpatialView_p.h"

#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtOpenGL/QOpenGLPaintDevice>
#include <QtWidgets/QGraphicsEffect>

#include <algorithm>
#include <cmath>

namespace velora::spatial::detail {

QRect visiblePart(const QWidget *widget, const QList<QPointer<QWidget>> &ancestors, bool *effectSeen)
{
    // A hidden widget starts out empty, and no intersection can make it larger.
    QRect visible = widget->isVisible() ? widget->rect() : QRect();
    for (const QPointer<QWidget> &ancestor : ancestors) {
        if (!ancestor)
            continue;
        // Brings the ancestor's area into widget coordinates: a widget 60 wide at x -20 sees the
        // ancestor begin at 20, so 40 columns remain. mapFrom() needs a true ancestor, so the list
        // must be current.
        visible &= QRect(widget->mapFrom(ancestor.data(), QPoint(0, 0)), ancestor->size());
        // The flag is only ever raised, so the caller has to start it at false.
        if (effectSeen && ancestor->graphicsEffect() && ancestor->graphicsEffect()->isEnabled())
            *effectSeen = true;
    }
    return visible;
}

void rewatchAncestors(QObject *filter, const QWidget *watched, QList<QPointer<QWidget>> *ancestors)
{
    // After a reparent the former ancestors are known from this list alone, so their filters go
    // before it is cleared.
    for (const QPointer<QWidget> &ancestor : std::as_const(*ancestors)) {
        if (ancestor)
            ancestor->removeEventFilter(filter);
    }
    ancestors->clear();
    for (QObject *parent = watched->parent(); parent; parent = parent->parent()) {
        if (auto *ancestor = qobject_cast<QWidget *>(parent)) {
            ancestors->append(ancestor);
            ancestor->installEventFilter(filter);
        }
    }
}

SpatialCanvas::SpatialCanvas(QWidget *parent)
    : QGraphicsView(parent)
{
    ensureSpatialViewAccessibilityFactory();
    setObjectName(QStringLiteral("spatialCanvas"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent() reports
    // just the others.
    setAttribute(Qt::WA_MouseTracking);
    viewport()->setAttribute(Qt::WA_MouseTracking);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

SpatialCanvas::~SpatialCanvas()
{
    pointerMoved = nullptr;
    resized = nullptr;
    exitRequested = nullptr;
    tabbedIn = nullptr;
}

bool SpatialCanvas::event(QEvent *event)
{
    // Caught here because QWidget::event() uses Tab and Backtab to move the focus. Without a
    // callback the keys keep their usual meaning.
    if (event->type() == QEvent::KeyPress && exitRequested) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            exitRequested();
            return true;
        }
    }
    return QGraphicsView::event(event);
}

void SpatialCanvas::focusInEvent(QFocusEvent *event)
{
    QGraphicsView::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Passes true for Tab and false for Backtab, so the receiver can tell the direction.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && tabbedIn)
        tabbedIn(reason == Qt::TabFocusReason);
}

void SpatialCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton && pointerMoved) {
        const double x = std::lround(event->position().x());
        const double y = std::lround(event->position().y());
        const double w = std::max(1, viewport()->width());
        const double h = std::max(1, viewport()->height());
        // Maps the viewport to -1..1 with 0 in the middle: at a width of 400, x 0 gives -1, 200
        // gives 0 and 300 gives 0.5. The lower bound of 1 above prevents a division by zero.
        pointerMoved(QPointF(2 * x / w - 1, 2 * y / h - 1));
    }
    QGraphicsView::mouseMoveEvent(event);
}

void SpatialCanvas::leaveEvent(QEvent *event)
{
    // Reports the centre, as if the pointer rested in the middle.
    if (pointerMoved)
        pointerMoved(QPointF(0, 0));
    QWidget::leaveEvent(event);
}

void SpatialCanvas::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (resized)
        resized();
}

SpatialViewport::SpatialViewport(SpatialCanvas *canvas)
    : QOpenGLWidget(nullptr)
    , view(canvas)
{
    // The previous frame is not kept, so paintGL() has to paint the whole area each time.
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
}

SpatialViewport::~SpatialViewport()
{
    for (const QPointer<QWidget> &ancestor : std::as_const(watchedAncestors)) {
        if (ancestor)
            ancestor->removeEventFilter(this);
    }
}

bool SpatialViewport::event(QEvent *event)
{
    observeExposureEvent(event->type());
    return QOpenGLWidget::event(event);
}

bool SpatialViewport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Paint && directRepaint) {
        // The canvas's viewport handling would paint through QGraphicsView::paintEvent; the OpenGL
        // widget must paint itself through paintGL() here.
        directRepaint = false;
        return QOpenGLWidget::event(event);
    }
    observeExposureEvent(event->type());
    return QObject::eventFilter(watched, event);
}

void SpatialViewport::observeExposureEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::ParentChange:
        filtersDirty = true;
        break;
    case QEvent::Hide:
        // Reset at once, not in the queued check: a hide and show before that check would
        // otherwise look like no change and bring no repaint.
        lastVisibleRect = QRect();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        break;
    default:
        return;
    }
    // A burst of moves and resizes shares one check, which sees the final geometry.
    if (exposureQueued)
        return;
    exposureQueued = true;
    QTimer::singleShot(0, this, [this] { checkExposure(); });
}

void SpatialViewport::checkExposure()
{
    // Cleared first, so that events from here on can queue another check.
    exposureQueued = false;
    if (filtersDirty) {
        rewatchAncestors(this, this, &watchedAncestors);
        filtersDirty = false;
    }
    const QRect visible = visiblePart(this, watchedAncestors, nullptr);
    // Only newly visible area counts: going from columns 0..59 to 0..99 leaves 60..99 and
    // repaints, while shrinking leaves nothing.
    const QRegion uncovered = QRegion(visible) - QRegion(lastVisibleRect);
    lastVisibleRect = visible;
    if (!uncovered.isEmpty()) {
        directRepaint = true;
        update();
    }
}

void SpatialViewport::paintGL()
{
    const double dpr = devicePixelRatioF();
    const QSize pixels(int(std::lround(width() * dpr)), int(std::lround(height() * dpr)));
    QOpenGLPaintDevice device(pixels);
    device.setDevicePixelRatio(dpr);
    QPainter painter(&device);
    painter.setRenderHints(view->renderHints(), true);
    painter.fillRect(rect(), view->backgroundBrush());
    // Draws the scene directly, without passing through the view's paintEvent().
    view->render(&painter, QRectF(0, 0, width(), height()), view->viewport()->rect(), Qt::KeepAspectRatio);
}

} // namespace velora::spatial::detail
