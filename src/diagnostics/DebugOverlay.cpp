/*
 * Draws a dashed frame over a target widget and keeps it in place by filtering the target's
 * events. Moves and resizes copy the geometry again, while show and hide are mirrored. The target
 * is held in a QPointer, which becomes null when the widget is destroyed, so later updates and
 * paints return early.
 */
#include "diagnostics/DebugOverlay.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

class DebugOverlayPrivate
{
public:
    QPointer<QWidget> target;
    QColor color;
    int lineWidth = 1;
};
DebugOverlay::DebugOverlay(QWidget *target, const QColor &color, QWidget *parent)
    : QWidget(parent ? parent : (target ? target->parentWidget() : nullptr))
    , d_ptr(std::make_unique<DebugOverlayPrivate>())
{
    d_ptr->target = target;
    d_ptr->color = color;
    if (!target)
        return;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    target->installEventFilter(this);
    updateGeometryToTarget();
    show();
}

DebugOverlay::~DebugOverlay() = default;

void DebugOverlay::updateGeometryToTarget()
{
    if (!d_ptr->target)
        return;
    setGeometry(d_ptr->target->geometry());
    raise();
}

bool DebugOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d_ptr->target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            updateGeometryToTarget();
            break;
        case QEvent::Show:
            show();
            updateGeometryToTarget();
            break;
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the target still receives the events observed here.
    return QWidget::eventFilter(watched, event);
}

void DebugOverlay::paintEvent(QPaintEvent *)
{
    if (!d_ptr->target)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(d_ptr->color), d_ptr->lineWidth, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // A 100 by 40 overlay with a 1 px line gets a 99 by 39 rectangle; at full size, half of the
    // right and bottom strokes would fall outside.
    painter.drawRect(QRectF(0, 0, width() - d_ptr->lineWidth, height() - d_ptr->lineWidth));
}
