#pragma once

#include "menus_toolbars/CommandActionModel_p.h"

#include <QtCore/QList>
#include <QtCore/QSet>

#include <functional>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

namespace velora::menus_toolbars::detail {

/// How a command row is measured and whether commands may leave it.
struct CommandOverflowProjectionOptions
{
    int availableWidth = 0;
    int moreWidth = 40;
    int spacing = 4;
    /// When false nothing ever overflows.
    bool dynamicOverflow = true;
    /// Count the More button in the unreduced row (shown anyway, e.g. for secondary commands).
    bool reserveMore = false;
    /// Count the More button once commands have moved to the overflow.
    bool reserveMoreWhenOverflowing = true;
};

/// The split of a row: both lists keep input order and have their separators tidied.
struct CommandOverflowProjection
{
    QList<QAction *> visible;
    QList<QAction *> overflowed;
};

/// The width an action takes in a row; 0 or less means it takes no place (no width, no gap).
using CommandWidthFunction = std::function<int(QAction *)>;

bool hasCommandRows(const QList<QAction *> &actions);
/// The section's non-null, visible and presentable actions, in section order.
QList<QAction *> visiblePresentableActions(const CommandActionModel &model, CommandActionModel::Section section);
QSet<QAction *> nonSeparatorSet(const QList<QAction *> &actions);
/*!
    \a actions restricted to \a keep: leading and trailing separators go, a run of separators shrinks
    to its first one, and a separator survives only between two kept actions.
*/
QList<QAction *> normalizedProjection(const QList<QAction *> &actions, const QSet<QAction *> &keep);
int projectedCommandWidth(const QList<QAction *> &actions, bool includeMore, int moreWidth, int spacing,
    const CommandWidthFunction &widthOf);
/*!
    Splits the primary commands of a row. When they do not fit, commands leave by rank (low
    priority first, high last) and, within a rank, from the right, until the rest fits.
*/
CommandOverflowProjection projectCommandOverflow(const QList<QAction *> &actions,
    const CommandOverflowProjectionOptions &options, const CommandWidthFunction &widthOf);

} // namespace velora::menus_toolbars::detail
