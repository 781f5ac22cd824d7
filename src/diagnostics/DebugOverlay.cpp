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
    , d(std::make_unique<DebugOverlayPrivate>())
{
    d->target = target;
    d->color = color;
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
    if (!d->target)
        return;
    setGeometry(d->target->geometry());
    raise();
}

bool DebugOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->target) {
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
    return QWidget::eventFilter(watched, event);
}

void DebugOverlay::paintEvent(QPaintEvent *)
{
    if (!d->target)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(d->color), d->lineWidth, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0, 0, width() - d->lineWidth, height() - d->lineWidth));
}
