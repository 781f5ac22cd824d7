#include "diagnostics/DebugOverlay.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

DebugOverlay::DebugOverlay(QWidget *target, const QColor &color, QWidget *parent)
    : QWidget(parent ? parent : (target ? target->parentWidget() : nullptr))
    , m_target(target)
    , m_color(color)
{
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
    if (!m_target)
        return;
    setGeometry(m_target->geometry());
    raise();
}

bool DebugOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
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
    if (!m_target)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(m_color), m_lineWidth, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0, 0, width() - m_lineWidth, height() - m_lineWidth));
}
