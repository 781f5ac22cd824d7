#pragma once

#include "core/AnchorLayout.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

namespace velora {

namespace detail {

// An anchor reduced to where its reference rectangle comes from in a pass. Everything that does not
// depend on the rectangle being resolved in is looked up once per pass, so that measuring, which
// places the same items up to 65 times, costs one placement per step.
struct AnchorReference
{
    enum Kind : quint8 {
        Absent, // not set, invalid edge, or target unusable
        Container, // the layout's widget: the rectangle being resolved in
        Sibling, // another item, already placed in this pass
        Fixed, // any other widget, at a rectangle known before the pass
    };
    Kind kind = Absent;
    int edge = 0;
    int offset = 0;
    int sibling = -1;
    QRect fixed;
};

struct PlannedItem
{
    QSize size;
    bool fill = false;
    QMargins fillMargins;
    AnchorReference left;
    AnchorReference right;
    AnchorReference top;
    AnchorReference bottom;
    AnchorReference horizontalCenter;
    AnchorReference verticalCenter;
};

// One pass over the layout's items: sizes, reduced anchors, the order in which items are placed and the
// cyclic groups (each in ascending index order, groups ordered by their lowest index).
struct AnchorPlan
{
    QList<PlannedItem> items;
    QList<int> order;
    QList<QList<int>> cycles;
};

// Places every item of `plan` inside `rect`; one rectangle per item, in item order.
QList<QRect> placeAnchoredItems(const AnchorPlan &plan, const QRect &rect);

// Strongly connected components of a graph given as ascending dependency lists; returns each node's
// component number. Iterative, so long anchor chains cannot exhaust the stack.
QList<int> stronglyConnectedComponents(const QList<QList<int>> &dependencies);

} // namespace detail

class AnchorLayoutPrivate
{
public:
    detail::AnchorPlan plan(const AnchorLayout *q, bool minimum) const;
    QString cycleText(const detail::AnchorPlan &plan) const;
    void reportCycles(const AnchorLayout *q, const detail::AnchorPlan &plan);

    QList<AnchorLayout::Item> items;
    bool firstGeometryPass = true;
    QString lastCycleWarning;
};

} // namespace velora
