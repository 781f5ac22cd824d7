/*
 * Decides which actions of a command row stay visible and which move to an overflow list when the
 * row is too narrow. projectCommandOverflow starts with every command kept, measures the tidied
 * row and, while it is too wide, takes commands out of the kept set one at a time and measures
 * again. Both lists are built from the same input by normalizedProjection, so a separator can
 * appear in both.
 */
#include "menus_toolbars/CommandOverflowProjection_p.h"

#include "menus_toolbars/CommandActionModel_p.h"

#include <QtGui/QAction>

#include <algorithm>

namespace velora::menus_toolbars::detail {

namespace {

struct OverflowCandidate
{
    QAction *action = nullptr;
    int position = 0;
    int rank = 1;
};

// Ranks are sorted ascending by projectCommandOverflow, so the lowest one leaves the row first.
int priorityRank(const QAction *action)
{
    switch (action->priority()) {
    case QAction::LowPriority:
        return 0;
    case QAction::HighPriority:
        return 2;
    default:
        return 1;
    }
}

} // namespace

bool hasCommandRows(const QList<QAction *> &actions)
{
    return std::any_of(actions.cbegin(), actions.cend(), [](QAction *a) { return a && !a->isSeparator(); });
}

QSet<QAction *> nonSeparatorSet(const QList<QAction *> &actions)
{
    QSet<QAction *> set;
    for (QAction *action : actions) {
        if (action && !action->isSeparator())
            set.insert(action);
    }
    return set;
}

QList<QAction *> normalizedProjection(const QList<QAction *> &actions, const QSet<QAction *> &keep)
{
    QList<QAction *> result;
    QAction *pendingSeparator = nullptr;
    for (QAction *action : actions) {
        if (!action)
            continue;
        if (action->isSeparator()) {
            // A separator is only held back here and written out once a kept command follows,
            // which drops trailing ones; while the result is empty, a leading one is not even
            // held.
            if (!pendingSeparator && !result.isEmpty())
                pendingSeparator = action;
            continue;
        }
        if (!keep.contains(action))
            continue;
        if (pendingSeparator)
            result.append(std::exchange(pendingSeparator, nullptr));
        result.append(action);
    }
    return result;
}

int projectedCommandWidth(const QList<QAction *> &actions, bool includeMore, int moreWidth, int spacing,
    const CommandWidthFunction &widthOf)
{
    // 64-bit sums: widths come from the host and are not bounded.
    qint64 count = 0;
    qint64 sum = 0;
    if (widthOf) {
        for (QAction *action : actions) {
            const int width = widthOf(action);
            if (width > 0) {
                ++count;
                sum += width;
            }
        }
    }
    if (includeMore) {
        ++count;
        sum += moreWidth;
    }
    // Gaps lie only between neighbours: two actions of 50 and a More button of 40 with spacing 4
    // give 140 + 2 * 4 = 148.
    if (count >= 2)
        sum += (count - 1) * qint64(spacing);
    return int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

CommandOverflowProjection projectCommandOverflow(const QList<QAction *> &actions,
    const CommandOverflowProjectionOptions &options, const CommandWidthFunction &widthOf)
{
    QSet<QAction *> keep = nonSeparatorSet(actions);
    CommandOverflowProjection projection;
    projection.visible = normalizedProjection(actions, keep);
    if (!options.dynamicOverflow
        || projectedCommandWidth(projection.visible, options.reserveMore, options.moreWidth, options.spacing, widthOf)
            <= options.availableWidth) {
        return projection;
    }

    QList<OverflowCandidate> candidates;
    for (int position = 0; position < actions.size(); ++position) {
        QAction *action = actions.at(position);
        if (action && !action->isSeparator())
            candidates.append({action, position, priorityRank(action)});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const OverflowCandidate &a, const OverflowCandidate &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.position > b.position;
    });

    QSet<QAction *> overflowSet;
    // Each round rebuilds the row from the full list, because removing a command can also drop a
    // separator. Three normal commands of 50 with spacing 4 take 158; with 150 available the
    // rightmost leaves, and 50 + 50 + 40 + 8 = 148 fits. If no round fits, every command ends up
    // overflowed and the visible list is empty.
    for (const OverflowCandidate &candidate : std::as_const(candidates)) {
        keep.remove(candidate.action);
        overflowSet.insert(candidate.action);
        projection.visible = normalizedProjection(actions, keep);
        if (projectedCommandWidth(projection.visible, options.reserveMoreWhenOverflowing, options.moreWidth,
                options.spacing, widthOf)
            <= options.availableWidth) {
            break;
        }
    }
    // Commands were taken out in rank order; projecting the set over the input restores the row's
    // order.
    projection.overflowed = normalizedProjection(actions, overflowSet);
    return projection;
}

QList<QAction *> visiblePresentableActions(const CommandActionModel &model, CommandActionModel::Section section)
{
    QList<QAction *> result;
    for (QAction *action : model.actions(section)) {
        if (action && action->isVisible() && model.isPresentable(action))
            result.append(action);
    }
    return result;
}

} // namespace velora::menus_toolbars::detail
