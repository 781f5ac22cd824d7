/*
 * Times the hover fades and progress changes of rows, held in two tables keyed by persistent index
 * and measured on one clock, which must be started first. setHovered and progressChanged add
 * transitions and start the timer; tick has stepTable request repaints and drop entries that ended
 * or left the viewport, then stops the timer once both tables are empty. Where motion is not
 * allowed, the duration is 0 and values jump to their end.
 */
#include "collections/FileListView_p.h"

#include "core/MotionPolicy.h"

#include <QtCore/QtNumeric>

namespace velora::collections {

namespace {

constexpr int kTransitionMs = 160;

} // namespace

// The distance still to go shrinks with the cube of the time left. From 0.2 to 0.6, halfway
// through, remaining is 0.5, its cube 0.125, and the result 0.2 + 0.4 * 0.875 = 0.55. A zero
// duration or a time past the end gives the end value.
double FileListViewPrivate::Transition::value(qint64 now) const
{
    double remaining = 0.0;
    if (duration > 0) {
        const double t = double(now - start) / double(duration);
        if (t <= 0.0)
            remaining = 1.0;
        else if (t <= 1.0)
            remaining = 1.0 - t;
    }
    return from + (to - from) * (1.0 - remaining * remaining * remaining);
}

bool FileListViewPrivate::animationAllowed() const
{
    return animationEnabled && q->isVisible() && q->isEnabled() && q->isActiveWindow()
        && MotionPolicy::instance().shouldAnimate(true, MotionPolicy::Transition);
}

int FileListViewPrivate::duration() const
{
    if (!animationAllowed())
        return 0;
    return MotionPolicy::instance().resolvedDuration(kTransitionMs, true);
}

bool FileListViewPrivate::isLive(const QPersistentModelIndex &row) const
{
    return row.isValid() && row.model() == q->model() && q->visualRect(row).intersects(q->viewport()->rect());
}

void FileListViewPrivate::stepTable(QHash<QPersistentModelIndex, Transition> &table, qint64 now)
{
    const bool allowed = animationAllowed();
    for (auto it = table.begin(); it != table.end();) {
        // A row out of sight needs no last frame, so it goes without a repaint.
        if (!isLive(it.key())) {
            it = table.erase(it);
            continue;
        }
        q->viewport()->update(q->visualRect(it.key()));
        // Erased after the repaint request, so the row gets one last frame at its end value.
        if (allowed && now - it->start < it->duration)
            ++it;
        else
            it = table.erase(it);
    }
}

void FileListViewPrivate::tick()
{
    const qint64 now = clock.elapsed();
    stepTable(progressTransitions, now);
    stepTable(hoverTransitions, now);
    if (progressTransitions.isEmpty() && hoverTransitions.isEmpty())
        timer.stop();
}

void FileListViewPrivate::setHovered(const QModelIndex &index, const QPoint &viewportPos)
{
    const FileAction action = actionAt(index, viewportPos);
    const QPersistentModelIndex row(index);
    if (hovered == row && hoveredAction == action)
        return;
    hoveredAction = action;
    if (hovered == row) {
        // Only the button under the pointer changed; the delegate paints its plate from hoveredAction.
        if (index.isValid())
            q->viewport()->update(q->visualRect(index));
        return;
    }
    const qint64 now = clock.elapsed();
    const int length = duration();
    // A fade already running is taken over at its present value, so turning back does not jump: a
    // row left halfway through its fade in starts fading out from 0.875, not from 1.
    const auto fade = [&](const QPersistentModelIndex &target, double resting, double to) {
        const auto running = hoverTransitions.constFind(target);
        const double from = running != hoverTransitions.cend() ? running->value(now) : resting;
        hoverTransitions.insert(target, Transition{ from, to, now, length });
    };
    if (hovered.isValid())
        fade(hovered, 1.0, 0.0);
    hovered = row;
    if (hovered.isValid())
        fade(hovered, 0.0, 1.0);

    const qint64 later = clock.elapsed();
    // Stepping at once requests the first repaint of both rows. With a duration of 0 it also
    // erases the new entries, so the timer is not started for them.
    stepTable(progressTransitions, later);
    stepTable(hoverTransitions, later);
    if (progressTransitions.isEmpty() && hoverTransitions.isEmpty())
        timer.stop();
    if (!hoverTransitions.isEmpty())
        timer.start();
}

void FileListViewPrivate::progressChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    const qint64 now = clock.elapsed();
    for (auto it = paintedProgress.begin(); it != paintedProgress.end();) {
        const QPersistentModelIndex &row = it.key();
        if (!isLive(row)) {
            progressTransitions.remove(row);
            it = paintedProgress.erase(it);
            continue;
        }
        const int r = row.row();
        if (row.parent() == topLeft.parent() && topLeft.row() <= r && r <= bottomRight.row()) {
            const auto running = progressTransitions.constFind(row);
            const double from = running != progressTransitions.cend() ? running->value(now) : it.value();
            const double to = detail::fileProgress(row);
            const int length = duration();
            // Adding 1 keeps the comparison usable near 0, where qFuzzyCompare's relative
            // tolerance vanishes. Removing the entry stops an older transition from running on
            // towards an outdated value.
            if (qFuzzyCompare(1.0 + from, 1.0 + to) || length <= 0)
                progressTransitions.remove(row);
            else
                progressTransitions.insert(row, Transition{ from, to, now, length });
            q->viewport()->update(q->visualRect(row));
        }
        ++it;
    }
    if (!progressTransitions.isEmpty())
        timer.start();
}

// A pruned row has no start value left, so progressChanged skips it until it is recorded again.
// Its transitions are left for stepTable to drop.
void FileListViewPrivate::pruneScrolledOut()
{
    paintedProgress.removeIf([this](const std::pair<const QPersistentModelIndex &, double &> &entry) {
        return !isLive(entry.first);
    });
}

void FileListViewPrivate::stopMotion()
{
    timer.stop();
    progressTransitions.clear();
    hoverTransitions.clear();
    paintedProgress.clear();
    if (QWidget *viewport = q->viewport())
        viewport->update();
}

} // namespace velora::collections
