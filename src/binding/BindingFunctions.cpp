#include "BindingFunctions.h"

QList<QPointF> _zuzezuzaPointFListCarrier(const QList<QPointF> &points)
{
    return points;
}
