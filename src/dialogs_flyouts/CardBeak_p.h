#pragma once

#include <QtCore/QPointF>
#include <QtCore/Qt>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>

// The beak (or tail) that points from a card of the teaching tip or the coach mark towards its target.
namespace velora::dialogs_flyouts::detail {

/// How far a beak's base reaches into its card.
inline constexpr double kBeakBaseInset = 2.0;

/*!
    The triangle of a beak on the @p edge of a card whose edge line lies at @p edgeLine (a y for the top
    and bottom edges, an x for the others): its tip @p depth outside the edge line at @p along, its base
    kBeakBaseInset inside it, @p baseHalfWidth to either side of @p along. A base on the edge line
    itself would leave the card's outline running across the beak once the two are united; lying inside
    the card, the base vanishes in the union and the outline runs open from the card into the beak.
*/
inline QPolygonF beakPolygon(Qt::Edge edge, double edgeLine, double along, double baseHalfWidth, double depth)
{
    QPolygonF beak;
    switch (edge) {
    case Qt::TopEdge:
        beak << QPointF(along - baseHalfWidth, edgeLine + kBeakBaseInset)
             << QPointF(along + baseHalfWidth, edgeLine + kBeakBaseInset) << QPointF(along, edgeLine - depth);
        break;
    case Qt::BottomEdge:
        beak << QPointF(along - baseHalfWidth, edgeLine - kBeakBaseInset)
             << QPointF(along + baseHalfWidth, edgeLine - kBeakBaseInset) << QPointF(along, edgeLine + depth);
        break;
    case Qt::LeftEdge:
        beak << QPointF(edgeLine + kBeakBaseInset, along - baseHalfWidth)
             << QPointF(edgeLine + kBeakBaseInset, along + baseHalfWidth) << QPointF(edgeLine - depth, along);
        break;
    case Qt::RightEdge:
        beak << QPointF(edgeLine - kBeakBaseInset, along - baseHalfWidth)
             << QPointF(edgeLine - kBeakBaseInset, along + baseHalfWidth) << QPointF(edgeLine + depth, along);
        break;
    }
    return beak;
}

/// The half-width at its inset base of a beak @p halfWidthAtEdge wide to either side where it leaves
/// the card and @p depth deep: its sides carried on into the card along the same slope.
inline constexpr double beakBaseHalfWidth(double halfWidthAtEdge, double depth)
{
    return halfWidthAtEdge * (depth + kBeakBaseInset) / depth;
}

/// One outline of @p card and @p beak, filled and stroked as one shape.
inline QPainterPath cardWithBeak(const QPainterPath &card, const QPolygonF &beak)
{
    QPainterPath path;
    path.addPolygon(beak);
    path.closeSubpath();
    return card.united(path);
}

} // namespace velora::dialogs_flyouts::detail
