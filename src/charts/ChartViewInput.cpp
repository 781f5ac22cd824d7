// The chart's interaction layer: hit test, cursor, read-out sync, current point and input handlers.

#include "charts/ChartView_p.h"
#include "core/ValueAccessibleAdapter_p.h"

#include <QtGui/QAccessible>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velora::charts {

namespace {

using Renderer = detail::ChartRenderer;

// Rounds halves away from zero, so 10.5 becomes 11. Press and move both use it, so the same
// pointer position gives the same hit and the same card position.
QPointF wholePixels(const QPointF &point)
{
    return QPointF(std::round(point.x()), std::round(point.y()));
}

} // namespace

// Finds the target nearest to the point over all projected series. Callers recognise a hit by a
// series of 0 or more; the early return keeps the series the result started with.
detail::Hit ChartViewPrivate::hitTest(const QPointF &point) const
{
    detail::Hit best;
    // Points of a shared cursor are picked by X alone at any distance; others within 12 pixels.
    best.distance = renderer->sharedCursor() ? std::numeric_limits<double>::max() : 144.0;
    // A dirty projection no longer matches the settings or data, so nothing can be hit until it
    // has been rebuilt.
    if (projectionDirty || !q->isEnabled() || loading || !plotRect.contains(point))
        return best;
    for (qsizetype i = 0; i < projections.size(); ++i) {
        // Starting from the best so far means that a series which leaves the candidate untouched
        // is not strictly nearer and is passed over.
        detail::Hit candidate = best;
        renderer->hit(point, projections.at(i), candidate);
        // Strictly nearer only, so ties go to the lower series.
        if (candidate.distance < best.distance) {
            best = candidate;
            best.series = int(i);
        }
    }
    return best;
}

// Works out what to highlight and what the card says: the hovered target if there is one, else the
// current point. A result without rows means there is nothing to show, and syncReadout() then
// closes the card.
ChartViewPrivate::Cursor ChartViewPrivate::cursor() const
{
    Cursor cursor;
    if (loading || !q->isEnabled() || projectionDirty)
        return cursor;
    int s = hoverSeries;
    int r = hoverFirstRow;
    if (s < 0) {
        s = currentSeries;
        r = currentRow;
        if (s < 0)
            return cursor;
    }
    if (s >= projections.size() || r < 0)
        return cursor;
    const detail::Projection &projection = projections.at(s);
    const ChartModel *model = q->seriesModel(s);
    const int code = renderer->layout();

    if (code == Renderer::RadialLayout || renderer->categories()) {
        // A shape covers the half-open range from firstRow up to lastRow, so one with 8 and 12
        // matches rows 8 to 11. Any row inside it finds the shape, even when several rows were
        // merged into one.
        const auto shape = std::find_if(projection.shapes.cbegin(), projection.shapes.cend(),
            [r](const detail::Shape &candidate) { return candidate.firstRow <= r && r < candidate.lastRow; });
        if (shape == projection.shapes.cend())
            return cursor;
        const int covered = shape->lastRow - shape->firstRow;
        // The card follows the pointer while hovering; for the current point it is placed at the
        // shape's centre.
        cursor.point = hoverSeries >= 0 ? hoverPosition : shape->centre;
        cursor.title = category(*shape);
        detail::ReadoutRow row;
        row.color = seriesColor(shape->colorIndex);
        row.current = true;
        if (code == Renderer::RadialLayout) {
            // With 15 rows the twelfth slice stands for rows 11 to 14, so the title becomes "Other
            // (4 points)". A slice of one row keeps its category.
            if (covered > 1)
                cursor.title = ChartView::tr("Other (%1 points)").arg(covered);
            row.name = ChartView::tr("Share");
            // The value of a slice is a fraction of the total: 0.425 is shown as 42.5%.
            row.value = q->locale().toString(shape->value * 100, 'f', 1) + QLatin1Char('%');
        } else {
            // A bar over several rows shows their mean, so it is labelled as such instead of with
            // the series name.
            row.name = covered == 1 ? (model ? model->name() : QString()) : ChartView::tr("Mean");
            row.value = number(q, shape->value) + valueSuffix;
        }
        cursor.rows.append(row);
        cursor.path = shape->path;
        return cursor;
    }

    QPointF point;
    double x = 0.0;
    double y = 0.0;
    const auto vertex = std::find_if(projection.vertices.cbegin(), projection.vertices.cend(),
        [r](const detail::Vertex &candidate) { return candidate.row == r; });
    if (vertex != projection.vertices.cend()) {
        point = vertex->position;
        x = vertex->value.x();
        y = vertex->value.y();
    } else {
        // A row that sampling left out is still highlighted where it would have been drawn.
        if (!model || r >= model->rowCount())
            return cursor;
        const QPointF value = model->pointAt(r);
        x = value.x();
        y = value.y();
        point = context(s).map(x, y);
    }
    // A gap in the data, or a point outside an explicit range, has no place in the plot and gives
    // no cursor.
    if (!std::isfinite(point.y()) || !plotRect.contains(point))
        return cursor;
    cursor.title = model ? model->labelAt(r) : QString();
    if (cursor.title.isEmpty())
        cursor.title = number(q, x);

    const qsizetype n = projections.size();
    const bool shared = renderer->sharedCursor();
    // The target series first, then the others in cyclic order.
    for (qsizetype k = 0; k < n; ++k) {
        // With four series and target 2 the order is 2, 3, 0, 1.
        const int i = int((s + k) % n);
        if (i != s && !shared)
            continue;
        QPointF position = point;
        double value = y;
        if (i != s) {
            const QList<detail::Vertex> &vertices = projections.at(i).vertices;
            // Another series joins only with a vertex at exactly the same X. One that has no such
            // row, or whose row sampling left out, is omitted from the card rather than
            // interpolated.
            const auto same = std::find_if(vertices.cbegin(), vertices.cend(),
                [x](const detail::Vertex &candidate) { return candidate.value.x() == x; });
            if (same == vertices.cend())
                continue;
            position = same->position;
            value = same->value.y();
        }
        const ChartModel *rowModel = q->seriesModel(i);
        cursor.rows.append({ rowModel ? rowModel->name() : QString(), number(q, value) + valueSuffix,
            seriesColor(i), i == s });
        // Rows and markers are appended together, so equal indexes belong to the same series.
        cursor.markers.append(position);
    }
    cursor.point = point;
    return cursor;
}

// Brings the card in line with hover and current point; call it after changing either. A current
// point alone opens the card only while keyboardCursor is set, which setCurrentPoint() does and a
// pointer move undoes.
void ChartViewPrivate::syncReadout()
{
    Cursor shown;
    if (q->isVisible() && renderer->layout() != Renderer::SparklineLayout
        && (hoverSeries >= 0 || keyboardCursor)) {
        shown = cursor();
    }
    if (shown.rows.isEmpty()) {
        closeReadout();
        return;
    }
    if (!readout) {
        readout = new detail::ChartReadout(q);
        // However the card closes, the highlight falls back to the current point and the card stays
        // closed until the pointer finds a target or the current point is set again.
        QObject::connect(readout.data(), &dialogs_flyouts::Popup::closed, q, [this] {
            resetHover();
            keyboardCursor = false;
            q->update();
        });
    }
    // A pie's legend already lists every share and a donut's centre text sums them up; the card for
    // one sector must hide neither, and should not hide the sector it describes either.
    QList<QRegion> avoid;
    if (renderer->layout() == Renderer::RadialLayout) {
        QRegion centre;
        for (const CentreLine &line : centreLines()) {
            // Measures the text instead of taking the whole line box, so the card may still cover
            // the unused part of the hole. The margin is 2 pixels on each side.
            centre += QFontMetricsF(line.font)
                          .boundingRect(line.box, Qt::AlignCenter, line.text)
                          .toAlignedRect()
                          .adjusted(-2, -2, 2, 2);
        }
        avoid = { QRegion(legendRect.toAlignedRect()), centre,
            QRegion(shown.path.toFillPolygon().toPolygon()) };
    }
    readout->present(shown.title, shown.rows, shown.point, avoid);
}

// Defers the update to the next turn of the event loop and merges requests made until then into
// one. Without keyboardCursor there is nothing to refresh.
void ChartViewPrivate::queueReadoutSync()
{
    if (!keyboardCursor || readoutSyncQueued)
        return;
    readoutSyncQueued = true;
    QTimer::singleShot(0, q, [this] {
        // Cleared before the update, so that a request made during it is queued again instead of
        // being lost.
        readoutSyncQueued = false;
        syncReadout();
    });
}

// Describes the first row of the range only; the end is not used. Series "Sales", label "Mar",
// value 12 and suffix "%" give "Sales · Mar: 12%". The row check also makes the text empty for a
// cleared current point, whose row is -1.
QString ChartViewPrivate::rangeText(int series, int first, int) const
{
    const ChartModel *model = q->seriesModel(series);
    if (!model || first < 0 || first >= model->rowCount())
        return {};
    const QPointF point = model->pointAt(first);
    QString label = model->labelAt(first);
    if (label.isEmpty())
        label = number(q, point.x());
    const QString name = model->name();
    const QString prefix = name.isEmpty() ? QString() : name + QStringLiteral(" \u00B7 ");
    return prefix + label + QStringLiteral(": ") + number(q, point.y()) + valueSuffix;
}

void ChartView::setCurrentPoint(int series, int row)
{
    const ChartModel *target = seriesModel(series);
    const bool valid = target && row >= 0 && row < target->rowCount();
    if (!valid) {
        series = -1;
        row = -1;
    }
    // Set before the comparison below, so that setting the same point again reopens a card that
    // was closed.
    d_ptr->keyboardCursor = valid;
    if (series == d_ptr->currentSeries && row == d_ptr->currentRow) {
        d_ptr->syncReadout();
        return;
    }
    // Both indexes are stored before anything is notified, so listeners that query the view
    // already see the new point.
    d_ptr->currentSeries = series;
    d_ptr->currentRow = row;
    d_ptr->syncReadout();
    update();
    // Assistive technology or a slot may delete the view.
    const QPointer<ChartView> alive(this);
    accessibility::detail::notifyValueAccessibilityValueText(this, currentPointText());
    if (alive)
        Q_EMIT currentPointChanged(series, row);
}

int ChartView::currentSeries() const
{
    return d_ptr->currentSeries;
}

int ChartView::currentRow() const
{
    return d_ptr->currentRow;
}

QString ChartView::currentPointText() const
{
    return d_ptr->rangeText(d_ptr->currentSeries, d_ptr->currentRow, d_ptr->currentRow + 1);
}

void ChartView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && !d_ptr->projectionDirty) {
        const QPointF point = wholePixels(event->position());
        const detail::Hit hit = d_ptr->hitTest(point);
        if (hit.series >= 0) {
            // The hover state is set first, because setCurrentPoint() updates the card and
            // cursor() prefers the hovered position.
            d_ptr->hoverSeries = hit.series;
            d_ptr->hoverFirstRow = hit.firstRow;
            d_ptr->hoverPosition = point;
            event->accept();
            const QPointer<ChartView> alive(this);
            // A bar or slice over several rows makes its first row current, while rangeActivated
            // reports the whole range.
            setCurrentPoint(hit.series, hit.firstRow);
            if (alive)
                Q_EMIT rangeActivated(hit.series, hit.firstRow, hit.lastRow);
            return;
        }
    }
    // A press on nothing leaves the current point as it is.
    d_ptr->resetTransientCursor();
    // The base class ignores the press, so it travels on to the parent widget.
    QWidget::mousePressEvent(event);
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    // From here on only a hovered target keeps the card open. Over empty space it closes, although
    // cursor() still falls back to the current point for the highlight.
    d_ptr->keyboardCursor = false;
    const QPointF point = wholePixels(event->position());
    const detail::Hit hit = d_ptr->hitTest(point);
    d_ptr->hoverSeries = hit.series;
    d_ptr->hoverFirstRow = hit.series >= 0 ? hit.firstRow : -1;
    d_ptr->hoverPosition = point;
    d_ptr->syncReadout();
    update();
    QWidget::mouseMoveEvent(event);
}

void ChartView::leaveEvent(QEvent *event)
{
    // As with a press on nothing, the current point itself stays.
    d_ptr->resetTransientCursor();
    update();
    QWidget::leaveEvent(event);
}

void ChartView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ChartView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    d_ptr->resetTransientCursor();
    update();
}

void ChartView::wheelEvent(QWheelEvent *event)
{
    // Ignoring the event lets a surrounding scroll area scroll. Pies and donuts have no X axis to
    // zoom.
    if (!event->modifiers().testFlag(Qt::ControlModifier)
        || d_ptr->renderer->layout() == Renderer::RadialLayout) {
        event->ignore();
        return;
    }
    event->accept();
    // Zooming in on 0 to 100 gives 10 to 90, and zooming out from there gives 0 to 100 again. The
    // result is an explicit range, so the view stops following the data until Escape or
    // resetXRange().
    const double a = minimumX();
    const double b = maximumX();
    // The window keeps its centre: each end moves 10 % of the width in, or 12.5 % out. The inward
    // constant is 1 - 0.9 as computed in doubles, so that zooming in and back out meet again.
    if (event->angleDelta().y() > 0)
        setXRange(0.9 * a + 0.09999999999999998 * b, 0.09999999999999998 * a + 0.9 * b);
    else
        setXRange(1.125 * a - 0.125 * b, 1.125 * b - 0.125 * a);
}

// Navigation keys only compute a target series and row; the clamp to the model's rows happens
// once, at the end. Space, Return and Escape are finished inside the switch.
void ChartView::keyPressEvent(QKeyEvent *event)
{
    int s = std::max(d_ptr->currentSeries, 0);
    int r = std::max(d_ptr->currentRow, 0);
    switch (event->key()) {
    case Qt::Key_Left:
        r = std::max(r - 1, 0);
        break;
    case Qt::Key_Right:
        // Without a current point the first press selects row 0 instead of skipping to row 1.
        r = d_ptr->currentRow < 0 ? 0 : r + 1;
        break;
    case Qt::Key_Home:
        r = 0;
        break;
    case Qt::Key_End:
        // Stands for the last row; the final clamp turns it into rowCount() - 1.
        r = std::numeric_limits<int>::max();
        break;
    case Qt::Key_Up:
        s = std::max(s - 1, 0);
        break;
    case Qt::Key_Down:
        // Without series this gives -1, for which seriesModel() is null, so the key has no effect.
        s = std::min(s + 1, seriesCount() - 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return: {
        event->accept();
        d_ptr->resetHover();
        // Reopens the card at the current point, if there is one, before the range is reported.
        d_ptr->keyboardCursor = d_ptr->currentRow >= 0;
        d_ptr->syncReadout();
        if (d_ptr->currentRow >= 0)
            Q_EMIT rangeActivated(d_ptr->currentSeries, d_ptr->currentRow, d_ptr->currentRow + 1);
        return;
    }
    case Qt::Key_Escape:
        d_ptr->resetTransientCursor();
        // Escape is used up only when it has a zoom to undo. Otherwise it goes on to the parent,
        // where it can close a dialog, for example.
        if (d_ptr->renderer->layout() != Renderer::RadialLayout && !d_ptr->autoXRange) {
            event->accept();
            resetXRange();
        } else {
            QWidget::keyPressEvent(event);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A hovered target would take precedence in cursor() and hide the point chosen by key.
    d_ptr->resetHover();
    // Changing to a shorter series keeps the row as far as possible: row 9 becomes row 4 in a
    // series of five. An empty model gives -1, which clears the current point.
    if (const ChartModel *model = seriesModel(s))
        setCurrentPoint(s, std::min(r, model->rowCount() - 1));
}

} // namespace velora::charts
