/*
 * Places a widget's children by tying their edges and centres to the container, to each other or
 * to other widgets. AnchorLayoutPrivate::plan() turns the anchors into a plan free of cycles and
 * ordered so that an item follows the siblings it depends on; placeAnchoredItems() then computes
 * rectangles from that plan for a given container. setGeometry() applies them to the items, while
 * measuredSize() places one plan repeatedly in a growing container to find the size hints. Widget
 * handlers can change or delete the layout during setGeometry(), so it checks again after running
 * them.
 */
#include "core/AnchorLayout.h"
#include "core/AnchorLayout_p.h"
#include "core/VeloraElement.h"

#include "core/Logging.h"
#include "core/ParentLoop_p.h"
#include "core/QMLPlus.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace velora {

namespace {

// The probe rectangle is large enough that only constraints an item can meet in some size count.
constexpr int ProbeExtent = 1048576;
// Ends the search in measuredSize() even if the growth has not settled by then.
constexpr int MaximumGrowthSteps = 64;

// The maximum is applied after the minimum, so it wins. A hint of 30x50 with minimum 40x20 and
// maximum 100x45 gives 40x45. The last step lifts the -1 of an invalid hint to 0.
QSize effectiveItemSize(const QLayoutItem *item, bool minimum)
{
    if (!item)
        return QSize(-1, -1);
    QSize size = minimum ? item->minimumSize() : item->sizeHint();
    if (const QWidget *widget = item->widget())
        size = size.expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
    return size.expandedTo(QSize(0, 0));
}

bool isSet(const AnchorLayout::Anchor &anchor)
{
    return anchor.edge != AnchorLayout::NoEdge && anchor.target;
}

QString nameOf(const QWidget *widget, const char *fallback)
{
    if (!widget)
        return QString::fromLatin1(fallback);
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    const char *className = widget->metaObject()->className();
    return className && *className ? QString::fromLatin1(className) : QString::fromLatin1(fallback);
}

// Element widgets bring their fonts and colours up to date once before they are first measured, so
// that the first placement already sees their final size hints.
void refreshElementBeforeFirstPlacement(QWidget *widget)
{
    if (auto *element = dynamic_cast<VeloraElement *>(widget))
        element->onThemeUpdated();
}

} // namespace

namespace detail {

// Tarjan's algorithm: returns a component number for each node, equal for nodes that reach each
// other. With 0 and 1 depending on each other and 2 on 0, the result is 0, 0, 1. Dependencies must
// be valid indexes into the list.
QList<int> stronglyConnectedComponents(const QList<QList<int>> &dependencies)
{
    const int count = int(dependencies.size());
    QList<int> component(count, -1);
    QList<int> order(count, -1);
    QList<int> lowLink(count, 0);
    QList<bool> onStack(count, false);
    std::vector<int> stack;
    // Explicit call stack of (node, next dependency to follow) replaces recursion.
    std::vector<std::pair<int, int>> calls;
    int counter = 0;
    int components = 0;

    for (int start = 0; start < count; ++start) {
        if (order[start] >= 0)
            continue;
        calls.emplace_back(start, 0);
        while (!calls.empty()) {
            auto &[node, next] = calls.back();
            // First visit: the node gets its number and joins the stack of nodes whose component
            // is still open.
            if (next == 0 && order[node] < 0) {
                order[node] = lowLink[node] = counter++;
                stack.push_back(node);
                onStack[node] = true;
            }
            const QList<int> &targets = dependencies.at(node);
            if (next < targets.size()) {
                // next is advanced before calls grows: emplace_back() may reallocate and leave
                // node and next dangling, so neither is used after it.
                const int target = targets.at(next++);
                if (order[target] < 0) {
                    calls.emplace_back(target, 0);
                } else if (onStack[target]) {
                    // A target off the stack already belongs to a finished component and must not
                    // lower this node's link.
                    lowLink[node] = std::min(lowLink[node], order[target]);
                }
                continue;
            }
            // Copied because pop_back() ends the life of the entry that node refers to.
            const int finished = node;
            calls.pop_back();
            // Nothing below this node on the stack is reachable from it, so it and the nodes above
            // it form one component.
            if (lowLink[finished] == order[finished]) {
                int member;
                do {
                    member = stack.back();
                    stack.pop_back();
                    onStack[member] = false;
                    component[member] = components;
                } while (member != finished);
                ++components;
            }
            // Hands the link up to the caller, as a recursive call would on its return.
            if (!calls.empty()) {
                const int parent = calls.back().first;
                lowLink[parent] = std::min(lowLink[parent], lowLink[finished]);
            }
        }
    }
    return component;
}

// Works on the plan and rect alone and touches no widget, so it can be run for trial sizes. The
// result is in item order, although the items are placed in plan.order.
QList<QRect> placeAnchoredItems(const AnchorPlan &plan, const QRect &rect)
{
    QList<QRect> rects(plan.items.size());

    const auto coordinate = [&](const AnchorReference &reference, int *value) {
        QRect target;
        switch (reference.kind) {
        case AnchorReference::Absent:
            return false;
        case AnchorReference::Container:
            target = rect;
            break;
        // Relies on plan.order having placed the sibling already; an unplaced one would still have
        // an empty rectangle.
        case AnchorReference::Sibling:
            target = rects.at(reference.sibling);
            break;
        case AnchorReference::Fixed:
            target = reference.fixed;
            break;
        }
        switch (reference.edge) {
        case AnchorLayout::Left:
            *value = target.x();
            break;
        // One past the last pixel, unlike QRect::right(): x = 10 and width 30 give 40, so an item
        // whose left is tied here touches its neighbour without overlap.
        case AnchorLayout::Right:
            *value = target.x() + target.width();
            break;
        case AnchorLayout::Top:
            *value = target.y();
            break;
        case AnchorLayout::Bottom:
            *value = target.y() + target.height();
            break;
        case AnchorLayout::HorizontalCenter:
            *value = target.x() + target.width() / 2;
            break;
        case AnchorLayout::VerticalCenter:
            *value = target.y() + target.height() / 2;
            break;
        default:
            return false;
        }
        return true;
    };

    // Returns position and extent along one axis.
    const auto placeAxis = [&](const AnchorReference &center, const AnchorReference &start,
                               const AnchorReference &end, int extent, int origin) -> std::pair<int, int> {
        // A centre anchor outranks both edges and keeps the item's own extent. In a container 200
        // wide, offset 10 and extent 50 give 100 + 10 - 25 = 85.
        int value = 0;
        if (coordinate(center, &value))
            return { value + center.offset - extent / 2, extent };
        int from = 0;
        int to = 0;
        const bool hasFrom = coordinate(start, &from);
        const bool hasTo = coordinate(end, &to);
        from += start.offset;
        to += end.offset;
        // Two edges stretch the item and its own extent is ignored. If they cross, say 80 and 50,
        // the extent is 0 and the position stays 80.
        if (hasFrom && hasTo)
            return { from, std::max(0, to - from) };
        if (hasFrom)
            return { from, extent };
        if (hasTo)
            return { to - extent, extent };
        // Free on this axis: the item sits at the container's start with its own extent.
        return { origin, extent };
    };

    for (const int index : plan.order) {
        const PlannedItem &item = plan.items.at(index);
        // Fill replaces the other anchors on both axes; margins larger than the container leave an
        // empty size, never a negative one.
        if (item.fill) {
            const QMargins &margins = item.fillMargins;
            rects[index] = QRect(rect.x() + margins.left(), rect.y() + margins.top(),
                std::max(0, rect.width() - margins.left() - margins.right()),
                std::max(0, rect.height() - margins.top() - margins.bottom()));
            continue;
        }
        const auto [x, width]
            = placeAxis(item.horizontalCenter, item.left, item.right, item.size.width(), rect.x());
        const auto [y, height]
            = placeAxis(item.verticalCenter, item.top, item.bottom, item.size.height(), rect.y());
        rects[index] = QRect(x, y, width, height);
    }
    return rects;
}

} // namespace detail

// Nothing in the plan depends on the container's size, which is what lets measuredSize() reuse it.
// Positions of widgets outside the layout are captured here, so a plan is good until one of them
// moves.
detail::AnchorPlan AnchorLayoutPrivate::plan(const AnchorLayout *q, bool minimum) const
{
    using detail::AnchorReference;

    const int count = int(items.size());
    detail::AnchorPlan result;
    result.items.resize(count);

    // Target lookups by hash instead of scanning the items: same answer (the first item of a widget),
    // without making a pass quadratic in the number of items.
    QHash<const QWidget *, int> indexOfWidget;
    indexOfWidget.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QWidget *widget = items.at(i).item->widget();
        if (widget && !indexOfWidget.contains(widget))
            indexOfWidget.insert(widget, i);
    }
    const auto itemIndex = [&](const QWidget *widget) { return indexOfWidget.value(widget, -1); };

    QList<AnchorLayout::Anchors> anchors(count);
    QList<QList<int>> dependencies(count);
    for (int i = 0; i < count; ++i) {
        const AnchorLayout::Item &entry = items.at(i);
        result.items[i].size = effectiveItemSize(entry.item, minimum);
        anchors[i] = q->currentAnchors(entry);
        // A filled item looks at the container alone, so it has no sibling dependencies and cannot
        // be part of a cycle.
        if (anchors[i].fill)
            continue;
        const AnchorLayout::Anchors &a = anchors.at(i);
        for (const AnchorLayout::Anchor *anchor :
            { &a.left, &a.right, &a.top, &a.bottom, &a.horizontalCenter, &a.verticalCenter }) {
            if (!isSet(*anchor))
                continue;
            const int target = itemIndex(anchor->target.data());
            // The container and widgets outside the layout have no item index; they need no place
            // in the order.
            if (target >= 0)
                dependencies[i].append(target);
        }
        // Left and top anchors on the same sibling are one dependency, not two.
        std::sort(dependencies[i].begin(), dependencies[i].end());
        dependencies[i].erase(
            std::unique(dependencies[i].begin(), dependencies[i].end()), dependencies[i].end());
    }

    const QList<int> component = detail::stronglyConnectedComponents(dependencies);
    // max_element() on an empty list returns its end, which must not be dereferenced.
    const int componentCount = count ? *std::max_element(component.cbegin(), component.cend()) + 1 : 0;
    QList<int> componentSize(componentCount, 0);
    for (const int c : component)
        ++componentSize[c];
    QList<bool> cyclic(componentCount, false);
    for (int i = 0; i < count; ++i) {
        // A component of one item is a cycle only if the item is anchored to itself.
        if (componentSize.at(component.at(i)) > 1 || dependencies.at(i).contains(i))
            cyclic[component.at(i)] = true;
    }

    QHash<int, qsizetype> groupOfComponent;
    for (int i = 0; i < count; ++i) {
        const int c = component.at(i);
        if (!cyclic.at(c))
            continue;
        auto group = groupOfComponent.constFind(c);
        if (group == groupOfComponent.cend()) {
            // The size before the append is the index of the group about to be added. Groups come
            // out ordered by their lowest item, which keeps the warning text stable.
            group = groupOfComponent.insert(c, result.cycles.size());
            result.cycles.append(QList<int>());
        }
        result.cycles[*group].append(i);
    }

    // Items in dependency order, the lowest index first among those ready; dependencies within one
    // cyclic group do not count.
    QList<int> waitingFor(count, 0);
    QList<QList<int>> dependents(count);
    for (int i = 0; i < count; ++i) {
        for (const int target : dependencies.at(i)) {
            // Without the links inside a component the graph has no cycles, so every item reaches
            // a count of zero and enters the order, cyclic ones included.
            if (component.at(target) == component.at(i))
                continue;
            ++waitingFor[i];
            dependents[target].append(i);
        }
    }
    // If item 0 depends on 2 while 1 and 2 are free, the order is 1, 2, 0.
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
    for (int i = 0; i < count; ++i) {
        if (waitingFor.at(i) == 0)
            ready.push(i);
    }
    result.order.reserve(count);
    while (!ready.empty()) {
        const int next = ready.top();
        ready.pop();
        result.order.append(next);
        for (const int dependent : dependents.at(next)) {
            if (--waitingFor[dependent] == 0)
                ready.push(dependent);
        }
    }

    QWidget *const host = q->parentWidget();
    QWidget *const hostWindow = host ? host->window() : nullptr;
    for (int i = 0; i < count; ++i) {
        detail::PlannedItem &planned = result.items[i];
        const AnchorLayout::Anchors &a = anchors.at(i);
        planned.fill = a.fill;
        planned.fillMargins = a.fillMargins;
        if (a.fill)
            continue;
        // Turns an anchor into a reference that placement can read without the widget. An early
        // return leaves the reference at its default, so an unset or unusable anchor does not
        // constrain the item.
        const auto reduce = [&](const AnchorLayout::Anchor &anchor) {
            AnchorReference reference;
            QWidget *const target = anchor.target.data();
            if (!isSet(anchor) || anchor.edge < AnchorLayout::Left
                || anchor.edge > AnchorLayout::VerticalCenter)
                return reference;
            if (target == host) {
                reference.kind = AnchorReference::Container;
            } else if (const int sibling = itemIndex(target); sibling >= 0) {
                // Drops an anchor inside a cycle, also one to the item itself; the item's other
                // anchors still apply.
                if (component.at(sibling) == component.at(i))
                    return reference;
                reference.kind = AnchorReference::Sibling;
                reference.sibling = sibling;
            } else if (!host) {
                return reference;
            } else if (target->parentWidget() == host) {
                // A child of the same host already has its geometry in the host's coordinates.
                reference.kind = AnchorReference::Fixed;
                reference.fixed = target->geometry();
            } else if (target->window() != hostWindow) {
                // The mapping below goes through the shared window, since mapTo() needs an
                // ancestor of the target; a target in another window has none in common.
                return reference;
            } else {
                reference.kind = AnchorReference::Fixed;
                const QPoint topLeft = host->mapFrom(hostWindow, target->mapTo(hostWindow, QPoint(0, 0)));
                reference.fixed = QRect(topLeft, target->size());
            }
            reference.edge = anchor.edge;
            reference.offset = anchor.offset;
            return reference;
        };
        planned.left = reduce(a.left);
        planned.right = reduce(a.right);
        planned.top = reduce(a.top);
        planned.bottom = reduce(a.bottom);
        planned.horizontalCenter = reduce(a.horizontalCenter);
        planned.verticalCenter = reduce(a.verticalCenter);
    }
    return result;
}

// Lists each cycle as item index and name, such as "[0:a, 1:b] [3:c, 4:d]"; empty when there is no
// cycle.
QString AnchorLayoutPrivate::cycleText(const detail::AnchorPlan &plan) const
{
    QStringList groups;
    for (const QList<int> &cycle : plan.cycles) {
        QStringList members;
        for (const int index : cycle) {
            const QWidget *widget = items.at(index).item->widget();
            members.append(QStringLiteral("%1:%2").arg(index).arg(nameOf(widget, "layout-item")));
        }
        groups.append(QLatin1Char('[') + members.join(QLatin1String(", ")) + QLatin1Char(']'));
    }
    return groups.join(QLatin1Char(' '));
}

// The same cycles are reported once, not at every pass. Clearing the text when they are gone lets
// them be reported again if they return.
void AnchorLayoutPrivate::reportCycles(const AnchorLayout *q, const detail::AnchorPlan &plan)
{
    const QString text = cycleText(plan);
    if (text.isEmpty()) {
        lastCycleWarning.clear();
        return;
    }
    if (text == lastCycleWarning)
        return;
    lastCycleWarning = text;
    qCWarning(velora::logging::layoutCategory).noquote()
        << "AnchorLayout on" << nameOf(q->parentWidget(), "no-parent")
        << "ignored cyclic sibling anchors:" << text;
}

AnchorLayout::AnchorLayout(QWidget *parent)
    : QLayout(parent)
    , d_ptr(std::make_unique<AnchorLayoutPrivate>())
{
    setContentsMargins(0, 0, 0, 0);
    // Anchors place every item; the style's spacing would play no part and only read as off the grid.
    setSpacing(0);
}

// The layout owns its items. Each leaves the list before it is deleted, so the list does not hold
// a dangling pointer. Deleting a widget's item does not delete the widget.
AnchorLayout::~AnchorLayout()
{
    while (!d_ptr->items.isEmpty())
        delete d_ptr->items.takeFirst().item;
}

void AnchorLayout::addAnchoredWidget(QWidget *widget, const Anchors &anchors)
{
    QWidget *const host = parentWidget();
    // Reparenting the layout's widget or an ancestor of it under that widget would loop forever.
    if (!widget || detail::closesParentLoop(host, widget))
        return;
    if (host && widget->parent() != host)
        widget->setParent(host);
    // currentAnchors() prefers the element's own anchors, so setting those of the item alone would
    // have no effect.
    if (auto *element = dynamic_cast<QMLPlus *>(widget))
        element->anchors() = anchors;
    // Adding a widget again replaces its anchors and keeps its place instead of creating a second
    // item.
    if (const int index = getWidgetIndex(widget); index >= 0) {
        d_ptr->items[index].anchors = anchors;
    } else {
        auto *item = new QWidgetItem(widget);
        addItem(item);
        // addItem() is virtual, so the anchors are written only if the new item really is the last
        // one.
        if (!d_ptr->items.isEmpty() && d_ptr->items.constLast().item == item)
            d_ptr->items.last().anchors = anchors;
    }
    invalidate();
}

// Takes ownership. The item starts without anchors and so sits at the container's top left corner
// in its own size.
void AnchorLayout::addItem(QLayoutItem *item)
{
    if (!item)
        return;
    d_ptr->items.append(Item { item, Anchors() });
    invalidate();
}

QSize AnchorLayout::minimumSize() const
{
    return measuredSize(true);
}

void AnchorLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (d_ptr->items.isEmpty())
        return;

    const QPointer<AnchorLayout> self(this);
    if (d_ptr->firstGeometryPass) {
        // Cleared before the foreign code runs, so a nested setGeometry() does not start this pass
        // again.
        d_ptr->firstGeometryPass = false;
        QList<QPointer<QWidget>> widgets;
        for (const Item &entry : std::as_const(d_ptr->items)) {
            if (QWidget *widget = entry.item->widget())
                widgets.append(widget);
        }
        // Polishing and theme refreshes run foreign code that may change or delete the layout.
        for (const QPointer<QWidget> &widget : std::as_const(widgets)) {
            if (widget)
                widget->ensurePolished();
            if (widget)
                refreshElementBeforeFirstPlacement(widget);
            if (!self)
                return;
        }
    }

    // Computed after the refresh, which may have changed size hints and anchors. This is the pass
    // that reports cycles; measuring does not.
    const QList<QRect> rects = resolveGeometries(contentsRect(), false, true);
    // Remembers which item each rectangle was computed for, so the loop can notice a list that
    // changed under it. The pointers are compared, not followed.
    QList<QLayoutItem *> placed;
    placed.reserve(d_ptr->items.size());
    for (const Item &entry : std::as_const(d_ptr->items))
        placed.append(entry.item);
    for (qsizetype i = 0; i < rects.size(); ++i) {
        // Move and resize handlers of the widgets may take items out or delete this layout; the rest of
        // the pass is then left to the next activation.
        if (!self || i >= d_ptr->items.size() || d_ptr->items.at(i).item != placed.at(i))
            return;
        Item &entry = d_ptr->items[i];
        // Keeps the stored copy in step with anchors that an element widget changed itself. entry
        // must not be used after the setGeometry() call below, as handlers may have changed the
        // list.
        entry.anchors = currentAnchors(entry);
        if (QWidget *widget = entry.item->widget())
            widget->setGeometry(rects.at(i));
        else
            entry.item->setGeometry(rects.at(i));
    }
}

QLayoutItem *AnchorLayout::itemAt(int index) const
{
    if (index < 0 || index >= d_ptr->items.size())
        return nullptr;
    return d_ptr->items.at(index).item;
}

// Ownership passes to the caller, and the indexes of later items move down by one.
QLayoutItem *AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= d_ptr->items.size())
        return nullptr;
    QLayoutItem *item = d_ptr->items.takeAt(index).item;
    invalidate();
    return item;
}

int AnchorLayout::count() const
{
    return int(d_ptr->items.size());
}

// The preferred size is measured separately and may come out smaller on either axis, so the
// minimum is its floor.
QSize AnchorLayout::sizeHint() const
{
    return measuredSize(false).expandedTo(minimumSize());
}

// Finds the first match; a null widget matches the first item that holds no widget.
int AnchorLayout::getWidgetIndex(const QWidget *widget) const
{
    for (qsizetype i = 0; i < d_ptr->items.size(); ++i) {
        if (d_ptr->items.at(i).item->widget() == widget)
            return int(i);
    }
    return -1;
}

// An element's own anchors win over those stored with the item.
AnchorLayout::Anchors AnchorLayout::currentAnchors(const Item &item) const
{
    if (QWidget *widget = item.item ? item.item->widget() : nullptr) {
        if (auto *element = dynamic_cast<QMLPlus *>(widget))
            return element->anchors();
    }
    return item.anchors;
}

QList<QRect> AnchorLayout::resolveGeometries(const QRect &rect, bool minimum, bool warn) const
{
    const detail::AnchorPlan plan = d_ptr->plan(this, minimum);
    if (warn)
        d_ptr->reportCycles(this, plan);
    return detail::placeAnchoredItems(plan, rect);
}

// Starts from the largest item on each axis and grows the container until the enforced constraints
// hold. The margins are added at the end, because placement happens inside contentsRect().
QSize AnchorLayout::measuredSize(bool minimum) const
{
    const QMargins margins = contentsMargins();
    const QSize marginSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    if (d_ptr->items.isEmpty())
        return marginSize;

    // Nothing can change between the placements below, so one plan serves them all.
    const detail::AnchorPlan plan = d_ptr->plan(this, minimum);
    int width = 0;
    int height = 0;
    for (const detail::PlannedItem &item : plan.items) {
        width = std::max(width, item.size.width());
        height = std::max(height, item.size.height());
    }

    // Only the constraints that an item meets in the probe are enforced, so an item that its anchors
    // put partly outside its parent does not make the layout grow.
    struct Bounds
    {
        bool width, height, left, top, right, bottom;
    };
    const QList<QRect> probe = detail::placeAnchoredItems(plan, QRect(0, 0, ProbeExtent, ProbeExtent));
    QList<Bounds> bounds(plan.items.size());
    for (qsizetype i = 0; i < plan.items.size(); ++i) {
        const QRect &p = probe.at(i);
        const QSize &size = plan.items.at(i).size;
        // An item with a left offset of -10 has x = -10 in the probe, so its left bound is not
        // enforced. Otherwise it would ask for 10 more pixels at each step and never be satisfied.
        bounds[i] = Bounds { p.width() >= size.width(), p.height() >= size.height(), p.x() >= 0, p.y() >= 0,
            p.x() + p.width() <= ProbeExtent, p.y() + p.height() <= ProbeExtent };
    }

    // Repeated because growing moves the items too. An item 100 wide with its left on the
    // container's centre takes the width through 100, 150, 175, 187, 193, 196, 198 and 199, where
    // it fits.
    for (int step = 0; step < MaximumGrowthSteps; ++step) {
        const QList<QRect> rects = detail::placeAnchoredItems(plan, QRect(0, 0, width, height));
        int growWidth = 0;
        int growHeight = 0;
        for (qsizetype i = 0; i < rects.size(); ++i) {
            const QRect &r = rects.at(i);
            const QSize &size = plan.items.at(i).size;
            const Bounds &b = bounds.at(i);
            // A stretched item narrower than its size needs the difference: size 100 between edges
            // inset by 10 gets 80 in a width of 100, so the width grows by 20.
            if (b.width)
                growWidth = std::max(growWidth, size.width() - r.width());
            if (b.left)
                growWidth = std::max(growWidth, -r.x());
            if (b.right)
                growWidth = std::max(growWidth, r.x() + r.width() - width);
            if (b.height)
                growHeight = std::max(growHeight, size.height() - r.height());
            if (b.top)
                growHeight = std::max(growHeight, -r.y());
            if (b.bottom)
                growHeight = std::max(growHeight, r.y() + r.height() - height);
        }
        // Both amounts start at 0 and can only rise, so the container never shrinks between steps.
        if (growWidth <= 0 && growHeight <= 0)
            break;
        width += growWidth;
        height += growHeight;
    }
    return QSize(width + marginSize.width(), height + marginSize.height());
}

} // namespace velora

#include "moc_AnchorLayout.cpp"
