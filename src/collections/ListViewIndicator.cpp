/*
 * Computes, animates and paints the pills that mark selected rows. In the moving mode one pill
 * travels from indicatorFrom to indicatorTarget, placed by progress (0 to 1) and motionDirection;
 * in the reveal mode rows grow their own pill, timed by an entry in revealAnimations. Selection
 * changes, scrolling and model signals update this state, and painting derives the rectangles from
 * it afresh. Setting progress or direction emits signals whose slots may delete the view, so the
 * bool results mean that the view still exists, and a caller that gets false must return without
 * touching a member.
 */
#include "collections/ListViewRowGeometry_p.h"
#include "collections/ListView_p.h"
#include "core/MotionPolicy.h"
#include "core/StateColors_p.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace velora::collections {

QModelIndex ListViewPrivate::normalizedSelectedModelIndex() const
{
    const int row = q->selectedIndex();
    return rowIndex(row);
}

// Gives the pill's resting place on a row. A null rectangle means that no pill can be shown there:
// the index is invalid or from another model, or the row lies outside the viewport. The callers
// use this as their test for visibility.
QRectF ListViewPrivate::selectedIndicatorBaseRect(const QModelIndex &index) const
{
    QWidget *viewport = q->viewport();
    if (!index.isValid() || index.model() != q->model() || !viewport)
        return {};
    // The qualified name calls QListView's own version and bypasses any override.
    const QRect r = q->QListView::visualRect(index);
    if (!r.isValid() || !r.intersects(QRect(0, 0, viewport->width(), viewport->height())))
        return {};
    const QRectF inner = detail::listRowFillRect(r);
    if (inner.width() <= 0 || inner.height() <= 0)
        return {};
    if (topToBottom())
        return detail::listRowPillRect(inner, q->layoutDirection());
    // In a horizontal flow the pill takes 45 percent of the row's width, kept between 16 and 24: a
    // width of 40 gives 18, and 100 gives 24.
    const double length = std::max(16.0, std::min(24.0, 0.45 * inner.width()));
    // The bar is 3 high and starts 7 above the lower edge, which leaves 4 pixels below it.
    return QRectF(inner.x() + inner.width() / 2 - length / 2, inner.y() + inner.height() - 7, length, 3);
}

// The stricter test for the ends of a new motion: a hidden row can be neither start nor target.
QRectF ListViewPrivate::selectedIndicatorEndpointRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != q->model() || q->isRowHidden(index.row()))
        return {};
    return selectedIndicatorBaseRect(index);
}

ListView::IndicatorMotionDirection ListViewPrivate::classifySelectedIndicatorDirection(
    const QModelIndex &from, const QModelIndex &to) const
{
    if (!from.isValid() || !to.isValid() || from == to)
        return IndicatorMotionDirection::None;
    return selectedIndicatorDirection(from, to, selectedIndicatorBaseRect(from), selectedIndicatorBaseRect(to));
}

// Takes rectangles already measured, so that a caller who has them needn't ask the delegate for
// the row sizes again.
ListView::IndicatorMotionDirection ListViewPrivate::selectedIndicatorDirection(
    const QModelIndex &from, const QModelIndex &to, const QRectF &a, const QRectF &b) const
{
    if (!from.isValid() || !to.isValid() || from == to || a.isNull() || b.isNull())
        return IndicatorMotionDirection::None;
    const bool vertical = topToBottom();
    const double ca = vertical ? a.center().y() : a.center().x();
    const double cb = vertical ? b.center().y() : b.center().x();
    const auto forward = vertical ? IndicatorMotionDirection::Down : IndicatorMotionDirection::Right;
    const auto backward = vertical ? IndicatorMotionDirection::Up : IndicatorMotionDirection::Left;
    // qFuzzyCompare is relative and unreliable near zero, so both centres are shifted by 1 first.
    // Centres that agree, as for two rows side by side in a wrapped vertical flow, leave the
    // decision to the row numbers.
    if (!qFuzzyCompare(ca + 1, cb + 1))
        return cb > ca ? forward : backward;
    if (from.row() == to.row())
        return IndicatorMotionDirection::None;
    return to.row() > from.row() ? forward : backward;
}

QRectF ListViewPrivate::interpolatedSelectedIndicatorRect(const QRectF &from, const QRectF &to, double t) const
{
    // The leading edge arrives at t of about 0.74, while the trailing edge sets out only at 0.18.
    // Both are clamped, so neither overshoots its end.
    const double lead = std::clamp(1.35 * t, 0.0, 1.0);
    const double trail = std::clamp((t - 0.18) / 0.82, 0.0, 1.0);
    const auto lerp = [](double a, double b, double f) { return a + (b - a) * f; };
    // Edges that a direction doesn't move keep the target's values, so across its path the pill
    // takes the target's place at once.
    double left = to.left(), top = to.top(), right = to.right(), bottom = to.bottom();
    switch (motionDirection) {
    case IndicatorMotionDirection::None:
        break;
    case IndicatorMotionDirection::Up:
        top = lerp(from.top(), to.top(), lead);
        bottom = lerp(from.bottom(), to.bottom(), trail);
        break;
    case IndicatorMotionDirection::Down:
        top = lerp(from.top(), to.top(), trail);
        bottom = lerp(from.bottom(), to.bottom(), lead);
        break;
    case IndicatorMotionDirection::Left:
        left = lerp(from.left(), to.left(), lead);
        right = lerp(from.right(), to.right(), trail);
        break;
    case IndicatorMotionDirection::Right:
        left = lerp(from.left(), to.left(), trail);
        right = lerp(from.right(), to.right(), lead);
        break;
    default:
        left = lerp(from.left(), to.left(), t);
        right = lerp(from.right(), to.right(), t);
        top = lerp(from.top(), to.top(), t);
        bottom = lerp(from.bottom(), to.bottom(), t);
        break;
    }
    // Ordering the edges keeps the width and height from going negative.
    return QRectF(std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top));
}

// Grows the pill from 35 percent to its full length around a fixed centre, and only along its long
// side. A pill 16 high is 5.6 high at p = 0 and starts 5.2 below its final top.
QRectF ListViewPrivate::revealedSelectedIndicatorRect(const QRectF &base, double p) const
{
    if (base.isNull())
        return {};
    const double s = 0.35 + 0.65 * std::clamp(p, 0.0, 1.0);
    if (topToBottom())
        return QRectF(base.x(), base.y() + base.height() / 2 - s * base.height() / 2, base.width(), s * base.height());
    return QRectF(base.x() + base.width() / 2 - s * base.width() / 2, base.y(), s * base.width(), base.height());
}

// Chooses between travelling and jumping to a new row. The pill travels only when both ends are
// visible, the direction is known, no drag is active and animation is enabled; otherwise it
// appears at the target directly.
bool ListViewPrivate::updateSelectedIndicatorForIndex(const QModelIndex &index, const QModelIndex &previous)
{
    // Each end's rectangle asks the delegate for its row's size: measured once here.
    const QRectF to = selectedIndicatorEndpointRect(index);
    if (to.isNull())
        return clearSelectedIndicatorState();
    // The target is unchanged, so a motion already under way goes on instead of starting again.
    if (indicatorTarget.isValid() && indicatorTarget == index)
        return refreshSelectedIndicatorGeometry(false);
    // The row the pill is on, or heading for, is the natural start. The caller's previous row
    // counts only while no target is tracked.
    QModelIndex candidate = indicatorTarget;
    if (!candidate.isValid() && previous.isValid())
        candidate = previous;
    IndicatorMotionDirection direction = IndicatorMotionDirection::None;
    bool animate = false;
    if (candidate.isValid())
        direction = selectedIndicatorDirection(candidate, index, selectedIndicatorEndpointRect(candidate), to);
    if (direction != IndicatorMotionDirection::None && !dragActive) {
        indicatorFrom = candidate;
        animate = indicatorAnimationEnabled;
    } else {
        indicatorFrom = QPersistentModelIndex();
        // The property still reports the direction of a change made without motion.
        if (dragActive)
            direction = IndicatorMotionDirection::None;
    }
    // The target is stored before any signal goes out, so slots that ask for the pill's rectangle
    // get the new one.
    indicatorTarget = index;
    // The direction comes first and the short circuit matters: if a slot deletes the view, the
    // animation must not be touched.
    return setSelectedIndicatorMotionDirection(direction) && startSelectedIndicatorAnimation(animate);
}

bool ListViewPrivate::updateSelectedIndicatorFromSelection(const QModelIndex &previous)
{
    return updateSelectedIndicatorForIndex(normalizedSelectedModelIndex(), previous);
}

// Checks the pill against the current layout. With force, a running motion is cut short and the
// pill settles on its target; without it, the motion goes on as long as both ends are visible.
bool ListViewPrivate::refreshSelectedIndicatorGeometry(bool force)
{
    if (indicatorTarget.isValid()) {
        if (selectedIndicatorBaseRect(indicatorTarget).isNull())
            return clearSelectedIndicatorState();
        if (!force && indicatorFrom.isValid() && !selectedIndicatorBaseRect(indicatorFrom).isNull()) {
            repaintSelectedIndicator();
            return true;
        }
        indicatorFrom = QPersistentModelIndex();
        return setSelectedIndicatorMotionDirection(IndicatorMotionDirection::None)
            && startSelectedIndicatorAnimation(false);
    }
    const QModelIndex selected = normalizedSelectedModelIndex();
    // With no target tracked, this adopts the selected row. It can't loop back here, because the
    // other method returns to this one only when a target is valid.
    return !selected.isValid() || updateSelectedIndicatorForIndex(selected, QModelIndex());
}

// Spares the refresh when scrolling has changed nothing that matters: the target is visible, and
// the pill either rests or still has a visible start.
bool ListViewPrivate::followScrolledIndicator()
{
    if (indicatorTarget.isValid()) {
        const bool targetShown = !selectedIndicatorBaseRect(indicatorTarget).isNull();
        const bool fromSettled = indicatorFrom.isValid()
            ? !selectedIndicatorBaseRect(indicatorFrom).isNull()
            : motionDirection == IndicatorMotionDirection::None && qFuzzyCompare(progress, 1.0);
        if (targetShown && fromSettled)
            return true;
    } else {
        // A target scrolled out of view was cleared. Once the selected row is visible again, the
        // refresh below takes it up, without motion since no previous row is given.
        const QModelIndex selected = normalizedSelectedModelIndex();
        if (!selected.isValid() || selectedIndicatorBaseRect(selected).isNull())
            return true;
    }
    return refreshSelectedIndicatorGeometry(false);
}

bool ListViewPrivate::startSelectedIndicatorAnimation(bool animate)
{
    // A former run must end first, or it could go on changing the progress set below.
    indicatorAnimation->stop();
    if (!animate) {
        if (!setSelectedIndicatorProgress(1.0))
            return false;
        repaintSelectedIndicator();
        return true;
    }
    // Going back to 0 puts the pill at its start before the first frame, where the previous run
    // had left it at 1.
    if (!setSelectedIndicatorProgress(0.0))
        return false;
    indicatorAnimation->setStartValue(0.0);
    indicatorAnimation->setEndValue(1.0);
    // Without motion the animation ends at once, and its end reports the progress.
    const QPointer<ListView> guard(q);
    velora::detail::startMotionTransition(indicatorAnimation, q->themeAnimation().normal,
        indicatorAnimationEnabled, QAbstractAnimation::KeepWhenStopped);
    // An animation that ends at once has already run its slots by now, and one of them may have
    // deleted the view.
    return !guard.isNull();
}

// Repaints only what the pill can touch: the area it was last painted in, to erase it, and the
// whole way between its ends, so that any position on it is covered.
void ListViewPrivate::repaintSelectedIndicator()
{
    QWidget *viewport = q->viewport();
    // The pill's way runs between its two ends; the antialiased edge reaches a pixel beyond.
    const auto [from, to] = selectedIndicatorEnds();
    QRect way = ((from.isNull() ? to : from) | to).toAlignedRect();
    // A null rectangle isn't widened, because the margin would turn it into a small real area at
    // the origin.
    if (!way.isNull())
        way.adjust(-1, -1, 1, 1);
    const QRect area = indicatorShown | way;
    // Painting gathers the area anew from here on.
    indicatorShown = QRect();
    if (!area.isEmpty())
        viewport->update(area);
}

bool ListViewPrivate::setSelectedIndicatorProgress(double p)
{
    p = std::clamp(p, 0.0, 1.0);
    // Adding 1 makes the comparison work at 0 as well. An unchanged value emits nothing.
    if (qFuzzyCompare(1 + progress, 1 + p))
        return true;
    progress = p;
    // During destruction the value is still stored, but no slot is called on a half-destroyed
    // view.
    if (destroying)
        return true;
    const QPointer<ListView> guard(q);
    Q_EMIT q->selectedIndicatorProgressChanged();
    return !guard.isNull();
}

bool ListViewPrivate::setSelectedIndicatorMotionDirection(IndicatorMotionDirection direction)
{
    if (motionDirection == direction)
        return true;
    motionDirection = direction;
    if (destroying)
        return true;
    const QPointer<ListView> guard(q);
    Q_EMIT q->selectedIndicatorMotionDirectionChanged();
    return !guard.isNull();
}

// Returns to the state without a pill: no ends, no direction, and progress at 1, which stands for
// rest.
bool ListViewPrivate::clearSelectedIndicatorState()
{
    indicatorAnimation->stop();
    clearMultiSelectedIndicatorState();
    indicatorFrom = QPersistentModelIndex();
    indicatorTarget = QPersistentModelIndex();
    if (!setSelectedIndicatorMotionDirection(IndicatorMotionDirection::None)
        || !setSelectedIndicatorProgress(1.0))
        return false;
    // The whole viewport is repainted, as reveals on several rows may have been dropped too.
    q->viewport()->update();
    return true;
}

void ListViewPrivate::clearMultiSelectedIndicatorState()
{
    // The hash is emptied before the first animation stops, so anything that runs as a result
    // finds no entry for an animation about to be deleted.
    const auto animations = std::exchange(revealAnimations, {});
    for (QVariantAnimation *animation : animations) {
        if (animation) {
            animation->stop();
            animation->deleteLater();
        }
    }
}

// A row without an entry has finished its reveal or never had one, and shows its full pill.
double ListViewPrivate::multiSelectedIndicatorProgress(const QModelIndex &index) const
{
    const auto it = revealAnimations.constFind(QPersistentModelIndex(index));
    if (it == revealAnimations.cend() || !it.value())
        return 1.0;
    return it.value()->currentValue().toDouble();
}

void ListViewPrivate::startMultiSelectedIndicatorReveal(const QModelIndex &index)
{
    if (!index.isValid() || index.column() != 0 || !indicatorAnimationEnabled)
        return;
    // A persistent index keeps pointing to the same item while rows move, so the animation stays
    // with its row.
    const QPersistentModelIndex key(index);
    if (revealAnimations.value(key))
        return;
    const VeloraElement::Animation tokens = q->themeAnimation();
    auto *animation = new QVariantAnimation(q);
    animation->setDuration(tokens.fast);
    animation->setEasingCurve(tokens.decelerate);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Registered before the start, because a transition that ends at once runs the finished
    // handler, which looks for this entry.
    revealAnimations.insert(key, animation);
    QObject::connect(animation, &QVariantAnimation::valueChanged, q, [this] { q->viewport()->update(); });
    QObject::connect(animation, &QVariantAnimation::finished, q, [this, key, animation] {
        // The row may have been deselected and selected again meanwhile. Only this animation's own
        // entry is removed, not that of a newer one under the same key.
        if (revealAnimations.value(key) == animation)
            revealAnimations.remove(key);
        animation->deleteLater();
        q->viewport()->update();
    });
    velora::detail::startMotionTransition(animation, tokens.fast, indicatorAnimationEnabled,
        QAbstractAnimation::KeepWhenStopped);
}

// Brings the reveals in line with the selection in three steps: drop entries that no longer hold,
// drop the deselected rows, then start reveals for newly selected rows on screen.
void ListViewPrivate::syncMultiSelectedIndicators(const QItemSelection &selected, const QItemSelection &deselected)
{
    QItemSelectionModel *selection = q->selectionModel();
    if (!usesRevealSelectedIndicators() || !selection) {
        clearMultiSelectedIndicatorState();
        return;
    }
    const auto drop = [this](QHash<QPersistentModelIndex, QVariantAnimation *>::iterator it) {
        if (QVariantAnimation *animation = it.value()) {
            animation->stop();
            animation->deleteLater();
        }
        // Erasing returns the next valid iterator, which the loops below need in order to go on.
        return revealAnimations.erase(it);
    };
    for (auto it = revealAnimations.begin(); it != revealAnimations.end();) {
        const QPersistentModelIndex &key = it.key();
        if (!key.isValid() || key.model() != q->model() || !selection->isSelected(key))
            it = drop(it);
        else
            ++it;
    }
    // Walk ranges rather than indexes(): a select-all of many rows is one range, and only the rows
    // on screen get a reveal.
    for (const QItemSelectionRange &range : deselected) {
        if (revealAnimations.isEmpty())
            break;
        for (auto it = revealAnimations.begin(); it != revealAnimations.end();) {
            if (range.contains(it.key()))
                it = drop(it);
            else
                ++it;
        }
    }
    if (!selected.isEmpty()) {
        const detail::RowSpan span = visibleRows();
        for (const QItemSelectionRange &range : selected) {
            // Rows are represented by column 0, so a range that starts further right or lies under
            // another parent marks none of them. A negative first row means that nothing is
            // visible.
            if (range.left() > 0 || range.parent() != q->rootIndex() || span.first < 0)
                continue;
            // Clips the range to the screen: a selection of rows 0 to 9999 with 40 to 52 visible
            // starts 13 reveals.
            const int first = std::max(range.top(), span.first);
            const int last = std::min(range.bottom(), span.last);
            for (int row = first; row <= last; ++row) {
                const QModelIndex index = range.model()->index(row, 0, range.parent());
                if (index.isValid() && selection->isSelected(index))
                    startMultiSelectedIndicatorReveal(index);
            }
        }
    }
    if (!selection->hasSelection())
        clearMultiSelectedIndicatorState();
    q->viewport()->update();
}

// Keeps the five connections in fixed slots. disconnectSelectedIndicatorModel has to run before
// the next call, or the handles to the earlier model's connections are overwritten.
void ListViewPrivate::connectSelectedIndicatorModel(QAbstractItemModel *model)
{
    if (!model)
        return;
    const auto clear = [this] { clearSelectedIndicatorState(); };
    const auto refresh = [this] {
        // A moved row changes the pill's place at once, so the forced refresh settles it there
        // instead of continuing a way measured in the old layout.
        if (usesMovingSelectedIndicator())
            refreshSelectedIndicatorGeometry(true);
        else
            q->viewport()->update();
    };
    indicatorModelConnections[0] = QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, q, clear);
    indicatorModelConnections[1] = QObject::connect(model, &QAbstractItemModel::modelReset, q, clear);
    // Clears while the rows still exist, so the pill isn't left pointing at a removed row.
    indicatorModelConnections[2] = QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, q, clear);
    indicatorModelConnections[3] = QObject::connect(model, &QAbstractItemModel::rowsMoved, q, refresh);
    indicatorModelConnections[4] = QObject::connect(model, &QAbstractItemModel::layoutChanged, q, refresh);
}

void ListViewPrivate::disconnectSelectedIndicatorModel()
{
    for (QMetaObject::Connection &connection : indicatorModelConnections) {
        // Disconnecting an empty handle does nothing, so this may be called before any model was
        // connected or twice in a row.
        QObject::disconnect(connection);
        connection = {};
    }
}

void ListViewPrivate::paintIndicatorRect(QPainter &painter, const QRectF &rect, double opacity) const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    if (rect.width() <= 0 || rect.height() <= 0 || !colors.accentDefault.isValid())
        return;
    // Half the thin side gives fully rounded ends: the width in a vertical flow, the height in a
    // horizontal one.
    const double radius = topToBottom() ? rect.width() / 2 : rect.height() / 2;
    QColor fill = velora::detail::selectionMarkColor(colors, q->isEnabled());
    // Opacity scales the colour's own alpha, so a mark colour of 0.8 at opacity 0.5 is drawn at
    // 0.4.
    fill.setAlphaF(fill.alphaF() * std::clamp(opacity, 0.0, 1.0));
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillPath(path, fill);
    painter.restore();
}

void ListViewPrivate::paintSelectedIndicator(QPainter &painter) const
{
    QItemSelectionModel *selection = q->selectionModel();
    if (!indicatorVisible || !q->themeColorsRef().accentDefault.isValid() || !selection)
        return;
    if (usesMovingSelectedIndicator()) {
        const QRectF rect = q->selectedIndicatorRect();
        paintIndicatorRect(painter, rect, 1.0);
        // Remembers where the pill was drawn, with a pixel for the soft edge, for
        // repaintSelectedIndicator to erase later. Areas add up because several paints may come
        // between two repaints.
        if (!rect.isEmpty())
            indicatorShown |= rect.toAlignedRect().adjusted(-1, -1, 1, 1);
        return;
    }
    if (!usesRevealSelectedIndicators() || !selection->hasSelection())
        return;
    // Only rows on screen can carry a pill; the picture equals a walk over the whole selection.
    const detail::RowSpan span = visibleRows();
    for (int row = span.first; span.first >= 0 && row <= span.last; ++row) {
        const QModelIndex index = rowIndex(row);
        if (!index.isValid() || !selection->isSelected(index))
            continue;
        const double p = multiSelectedIndicatorProgress(index);
        // The same value drives length and opacity, so the pill fades in while it grows.
        paintIndicatorRect(painter, q->selectedIndicatorRectForRow(row, p), p);
    }
}

QRectF ListView::selectedIndicatorRect() const
{
    return selectedIndicatorRect(d_ptr->progress);
}

// Returns start and target of the pill's way. A null first rectangle means the pill rests at the
// second, and two null ones mean there is no pill.
std::pair<QRectF, QRectF> ListViewPrivate::selectedIndicatorEnds() const
{
    if (!indicatorVisible || !usesMovingSelectedIndicator() || !indicatorTarget.isValid())
        return {};
    const QRectF to = selectedIndicatorBaseRect(indicatorTarget);
    if (to.isNull() || !indicatorFrom.isValid() || motionDirection == IndicatorMotionDirection::None)
        return {QRectF(), to};
    return {selectedIndicatorBaseRect(indicatorFrom), to};
}

QRectF ListView::selectedIndicatorRect(double progress) const
{
    const auto [from, to] = d_ptr->selectedIndicatorEnds();
    if (from.isNull())
        return to;
    const double t = std::clamp(progress, 0.0, 1.0);
    // The ends return the measured rectangles themselves, so a resting pill carries no rounding
    // from the interpolation.
    if (qFuzzyCompare(t + 1, 2.0))
        return to;
    if (qFuzzyCompare(t + 1, 1.0))
        return from;
    return d_ptr->interpolatedSelectedIndicatorRect(from, to, t);
}

QRectF ListView::selectedIndicatorRectForRow(int row, double progress) const
{
    QItemSelectionModel *selection = selectionModel();
    const QModelIndex index = d_ptr->rowIndex(row);
    if (!d_ptr->indicatorVisible || !index.isValid() || !selection || !selection->isSelected(index))
        return {};
    // The moving pill measures its own ends; a row without a base rectangle shows none either way.
    if (d_ptr->usesMovingSelectedIndicator())
        return index == QModelIndex(d_ptr->indicatorTarget) ? selectedIndicatorRect(progress) : QRectF();
    if (d_ptr->usesRevealSelectedIndicators())
        return d_ptr->revealedSelectedIndicatorRect(d_ptr->selectedIndicatorBaseRect(index), progress);
    return {};
}

// Uses the progress of the moment: that of the travelling pill, or that of the row's own reveal.
QRectF ListView::selectedIndicatorRectForRow(int row) const
{
    if (!d_ptr->indicatorVisible)
        return {};
    if (d_ptr->usesMovingSelectedIndicator())
        return row == selectedIndex() ? selectedIndicatorRect() : QRectF();
    const QModelIndex index = d_ptr->rowIndex(row);
    if (!index.isValid())
        return {};
    return selectedIndicatorRectForRow(row, d_ptr->multiSelectedIndicatorProgress(index));
}

} // namespace velora::collections
