/*
 * Turns the state that project() has computed into pixels: the card, title, axes, legend, series
 * and cursor of a chart view. A paint event projects first when needed, then paintChart() either
 * paints the card and body directly or copies a cached image of both, which paintLayer() rebuilds
 * when the key from layerKey() has changed. The cursor and the focus ring are painted after that
 * on the live painter, so moving them leaves the cached image valid. The body reads plotRect,
 * legendRect, boxes, palette and projections as layout() and project() left them, so these must be
 * current before painting starts.
 */
#include "charts/ChartView_p.h"

#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Painting.h"
#include "core/Painting_p.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>

namespace velora::charts {

namespace {

using Renderer = detail::ChartRenderer;
using Role = Typography::FontRole;

// Draws with the painter's current font, which the caller has to set first because the elision is
// measured with it.
void drawText(QPainter &painter, const QRectF &rect, int flags, const QString &text, double elideWidth)
{
    // A narrow view can make the width negative, for example a view 40 wide less margins of 48; it
    // then counts as 0.
    const QString shown
        = QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, std::max(0.0, elideWidth));
    painter.drawText(rect, flags, shown);
}

// Draws @p text centred on @p centre in a box of the size of @p box at its top, elided to the box's
// width and moved inwards as far as it must to stay 4 pixels inside a view @p viewWidth wide: the
// labels at the ends of an axis would otherwise reach over the card's edge.
void drawAxisLabel(QPainter &painter, double centre, const QRectF &box, const QString &text, double viewWidth)
{
    // The text is measured after elision, so a long label is moved by the width it really takes
    // up. The test below also keeps the bounds of std::clamp in order, which it requires. In a
    // view 200 wide a label 40 wide has its centre held between 24 and 176; one wider than the
    // view less 8 stays where it was.
    const QFontMetricsF metrics(painter.font());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, box.width()));
    const double half = metrics.horizontalAdvance(shown) / 2;
    if (viewWidth - 8 >= 2 * half)
        centre = std::clamp(centre, 4 + half, viewWidth - 4 - half);
    painter.drawText(
        QRectF(centre - box.width() / 2, box.top(), box.width(), box.height()), Qt::AlignCenter, shown);
}

} // namespace

// Five significant digits in the widget's locale: 0.25 stays as it is, while 1234567 takes the
// exponent form because it has more whole digits than that.
QString number(const QWidget *widget, double value)
{
    return widget->locale().toString(value, 'g', 5);
}

// Light leaves the switch by break and takes the return at the end, so the function has a value on
// each path. layerKey() includes the result, so a changed border repaints the layer.
QColor ChartViewPrivate::borderColor() const
{
    switch (q->effectiveTheme()) {
    case VeloraElement::Theme::HighContrast:
        return q->themeColorsRef().strokeCard;
    case VeloraElement::Theme::Dark:
        return QColor(0x40, 0x40, 0x40);
    case VeloraElement::Theme::Light:
        break;
    }
    return QColor(0xE5, 0xE5, 0xE5);
}

// Colours repeat once the palette runs out: with 4 colours, index 5 takes colour 1. The index must
// not be negative. The accent colour stands in until project() has filled the palette.
QColor ChartViewPrivate::seriesColor(int index) const
{
    if (palette.isEmpty())
        return q->themeColorsRef().accentDefault;
    return palette.at(index % palette.size());
}

void ChartView::paintEvent(QPaintEvent *)
{
    // A dirty projection waits until its frame is due; until then the previous one is painted
    // again. A changed pixel ratio does not wait, since the point budget depends on it. This runs
    // before the painter opens because project() replaces the geometry and the projections used
    // below.
    if ((d_ptr->projectionDirty && d_ptr->frameDue) || devicePixelRatioF() != d_ptr->devicePixelRatio)
        d_ptr->project();

    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);
    d_ptr->paintChart(painter);
    // Set after paintChart(), since the body applies its own fading, either directly or within the
    // copied layer. On the copying path the painter would otherwise still be at full opacity here,
    // and the cursor of a disabled view would stand out.
    if (!isEnabled())
        painter.setOpacity(0.45);
    d_ptr->paintCursor(painter);

    if (velora::detail::showsKeyboardFocus(this)) {
        const Colors &colors = themeColorsRef();
        painter.setOpacity(1.0);
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), themeRadius().overlay, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

// Drops no pixels: the new generation makes the next layerKey() differ from the painted one, and
// paintChart() then rebuilds the layer. project() calls this each time it runs.
void ChartViewPrivate::invalidateLayer()
{
    ++layerGeneration;
}

// Collects what the layer's pixels depend on beside the projected data, which the generation
// stands for. Anything further that paintCard() or paintBody() comes to read needs a field here or
// a call to invalidateLayer() when it changes; otherwise the old pixels stay on screen.
ChartViewPrivate::LayerKey ChartViewPrivate::layerKey(double scale) const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    LayerKey key;
    key.generation = layerGeneration;
    key.size = q->size();
    key.scale = scale;
    key.enabled = q->isEnabled();
    key.theme = q->effectiveTheme();
    key.direction = q->layoutDirection();
    key.locale = q->locale();
    // The accent colour belongs here as the fallback of seriesColor(). Colours that just the
    // cursor or the focus ring use are left out, because those are painted outside the layer.
    key.colours = { colors.bgLayer, borderColor(), colors.textPrimary, colors.textSecondary,
        colors.strokeDivider, colors.accentDefault };
    // These are the four roles that the card's texts are set in; a text in a further role needs
    // that role added here.
    for (const Role role : { Role::Caption, Role::BodyStrong, Role::Subtitle, Role::Title })
        key.fonts.append(q->themeFont(role).toQFont());
    key.radius = q->themeRadius().overlay;
    return key;
}

// Paints the card and body by copying the layer where that is exact and by direct painting
// otherwise. Both ways have to give the same picture, so whatever is added to one belongs in the
// other as well.
void ChartViewPrivate::paintChart(QPainter &painter)
{
    const QSize size = q->size();
    // Only a copy that lands on whole device pixels at the scale it was painted for reproduces
    // painting; anything else (a rotated or fractional render, a clip of the painter's own) paints
    // directly. A sparkline has no card: all of it blends with what lies behind the view, and a copy
    // of a blend rounds differently from the blend.
    const double scale = layerEnabled && renderer->layout() != detail::ChartRenderer::SparklineLayout
        ? painting::detail::wholePixelCopyScale(painter, QRectF(QPointF(0, 0), QSizeF(size)), true)
        : 0.0;
    if (scale <= 0.0 || size.isEmpty()) {
        paintCard(painter);
        paintBody(painter);
        return;
    }
    LayerKey key = layerKey(scale);
    // The key is stored even if paintLayer() then gives up. The failure is thus remembered as a
    // layerCorner of 0, and the attempt is not repeated on each paint but when something in the
    // key changes.
    if (key != layerKeyPainted) {
        layerKeyPainted = std::move(key);
        paintLayer(scale);
    }
    if (layerCorner <= 0) {
        paintCard(painter);
        paintBody(painter);
        return;
    }
    painter.drawImage(QPointF(0, 0), layer);
    // The copy is clear in the four corner squares, so the card is painted there straight onto the
    // backdrop. The clip keeps it off the body already copied, and save and restore keep that clip
    // from cutting off the cursor and the focus ring.
    painter.save();
    painter.setClipRegion(cardCorners(QRect(QPoint(0, 0), size), layerCorner));
    paintCard(painter);
    painter.restore();
}

// Ends in one of two states: a finished layer with layerCorner above 0, or a null layer with
// layerCorner 0, which tells paintChart() to paint directly.
void ChartViewPrivate::paintLayer(double scale)
{
    // The card's rounded corners are antialiased against what lies behind the view, so they are left
    // clear in the layer and painted directly over the copy. That needs squares of whole device pixels
    // around them that nothing but the card reaches, and an opaque card everywhere else.
    const QSize size = q->size();
    const int radius = std::max(0, q->themeRadius().overlay);
    int corner = 0;
    // Looks for the smallest square that clears the radius by 2 and has a whole number of device
    // pixels. With a radius of 8 and a scale of 1.25, sides 10 and 11 give 12.5 and 13.75, and 12
    // gives 15 and is taken. The 65 sides tried in a row include a multiple of 64, so a scale in
    // 64ths finds one.
    for (int side = radius + 2; side <= radius + 66 && corner == 0; ++side) {
        if (std::abs(side * scale - std::round(side * scale)) < 1e-6)
            corner = side;
    }
    // Cleared before the first return, so that giving up at any later point leaves the state for
    // direct painting.
    layerCorner = 0;
    // Two squares must fit side by side in both directions; in a smaller view they would overlap.
    if (corner == 0 || 2 * corner > size.width() || 2 * corner > size.height()) {
        layer = QImage();
        return;
    }
    const QSize pixels(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
    // The buffer is reused while size and scale stay the same; a null layer left by an earlier
    // failure has another size and is allocated anew.
    if (layer.size() != pixels || layer.devicePixelRatio() != scale) {
        layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(scale);
    }
    layer.fill(Qt::transparent);
    const QRegion corners = cardCorners(QRect(QPoint(0, 0), pixels), int(std::lround(corner * scale)));
    // True if each pixel outside the corner squares has an alpha of 255. A see-through pixel there
    // would have to blend with the backdrop, which the copy cannot reproduce exactly. Reading the
    // lines as QRgb relies on the 32-bit format chosen above.
    const auto opaqueOutside = [this, &corners] {
        for (const QRect &band : QRegion(layer.rect()) - corners) {
            for (int y = band.top(); y <= band.bottom(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
                if (std::any_of(line + band.left(), line + band.right() + 1,
                        [](QRgb pixel) { return qAlpha(pixel) != 255; })) {
                    return false;
                }
            }
        }
        return true;
    };

    QPainter content(&layer);
    // The state that a painter opened on the view starts with.
    content.setLayoutDirection(q->layoutDirection());
    content.setFont(q->font());
    content.setPen(q->palette().color(q->foregroundRole()));
    content.setBrush(q->palette().brush(q->backgroundRole()));
    // The same hint that paintEvent() sets, so that edges come out alike in the layer and in
    // direct painting.
    content.setRenderHint(QPainter::Antialiasing);
    paintCard(content);
    // The corner squares as they look with the card alone, kept in the region's order for the
    // comparison after the body is painted.
    QList<QImage> card;
    for (const QRect &square : corners)
        card.append(layer.copy(square));
    // Tested on the bare card, so a translucent card gives up before the cost of painting the
    // body.
    bool usable = opaqueOutside();
    if (usable)
        paintBody(content);
    // The painter must have let go of the image before the code below replaces it or writes to its
    // scan lines.
    content.end();
    qsizetype i = 0;
    // If the body changed a corner square, those pixels would be lost, because paintChart()
    // repaints just the card there. The layer is then given up. Both loops walk the same region,
    // so index i names the same square.
    for (const QRect &square : corners)
        usable = usable && layer.copy(square) == card.at(i++);
    if (!usable) {
        layer = QImage();
        return;
    }
    // The corners go back to fully clear. If the card's antialiased edge stayed in them, painting
    // the card over the copy would blend that edge twice and darken or thicken it.
    for (const QRect &square : corners) {
        for (int y = square.top(); y <= square.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb *>(layer.scanLine(y)) + square.left(), square.width(), QRgb(0));
    }
    // Set last, as the sign that the layer is complete and may be copied.
    layerCorner = corner;
}

// The key is reset together with the pixels: if it still matched, paintChart() would skip the
// rebuild and keep painting directly.
void ChartViewPrivate::releaseLayer()
{
    layer = QImage();
    layerKeyPainted = LayerKey();
    layerCorner = 0;
}

// Works in whatever unit the caller uses: paintChart() passes view coordinates, paintLayer()
// device pixels. QRect::right() is the last column inside the rectangle, hence the + 1: for a
// width of 100 and a side of 12 the right squares start at 88.
QRegion ChartViewPrivate::cardCorners(const QRect &bounds, int side)
{
    QRegion corners;
    corners += QRect(bounds.left(), bounds.top(), side, side);
    corners += QRect(bounds.right() + 1 - side, bounds.top(), side, side);
    corners += QRect(bounds.left(), bounds.bottom() + 1 - side, side, side);
    corners += QRect(bounds.right() + 1 - side, bounds.bottom() + 1 - side, side, side);
    return corners;
}

// Must run before paintBody(), which lowers the painter's opacity for a disabled view and leaves
// it so; the card itself keeps its full strength.
void ChartViewPrivate::paintCard(QPainter &painter) const
{
    if (renderer->layout() == detail::ChartRenderer::SparklineLayout)
        return;
    painting::paintRoundedSurface(painter, QRectF(QPointF(0, 0), QSizeF(q->size())),
        { q->themeColorsRef().bgLayer, borderColor(), 1.0, double(q->themeRadius().overlay) });
}

// Paints from back to front: texts, axes and legend, then the series over the grid, then the
// centre texts and the empty message. The painter's opacity, font, pen and brush are not restored
// for the caller.
void ChartViewPrivate::paintBody(QPainter &painter) const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const double w = q->width();
    const int code = renderer->layout();
    const bool sparkline = code == detail::ChartRenderer::SparklineLayout;

    if (!q->isEnabled())
        painter.setOpacity(0.45);

    if (!sparkline) {
        const double textWidth = w - 48;
        if (!title.isEmpty()) {
            painter.setFont(q->themeFont(Role::Subtitle).toQFont());
            painter.setPen(colors.textPrimary);
            drawText(painter, QRectF(24, 24, textWidth, boxes.title), Qt::AlignLeft | Qt::AlignVCenter, title,
                textWidth);
        }
        if (!subtitle.isEmpty()) {
            painter.setFont(q->themeFont(Role::Caption).toQFont());
            painter.setPen(colors.textSecondary);
            drawText(painter, QRectF(24, boxes.subtitleTop(!title.isEmpty()), textWidth, boxes.subtitle),
                Qt::AlignLeft | Qt::AlignVCenter, subtitle, textWidth);
        }
        paintAxes(painter);
        paintLegend(painter);
    }

    painter.save();
    // Bars and radial shapes are cut exactly at the plot. The others get 4 pixels more on each
    // side, since a stroke running along the edge has half its width outside.
    const bool tightClip = renderer->categories() || code == detail::ChartRenderer::RadialLayout;
    painter.setClipRect(tightClip ? plotRect : plotRect.adjusted(-4, -4, 4, 4));
    // project() keeps one projection for each series, empty where there are no rows, so i is the
    // series index and a series without data does not shift the others' colours.
    for (qsizetype i = 0; i < projections.size(); ++i)
        renderer->paint(painter, context(int(i)), projections.at(i));
    painter.restore();

    for (const CentreLine &line : centreLines()) {
        painter.setFont(line.font);
        painter.setPen(line.colour);
        painter.drawText(line.box, Qt::AlignCenter, line.text);
    }

    const QRectF plot = plotRect;

    // The count is also 0 when the plot is at most 1 pixel wide or high, because project() skips
    // the series then, and while loading. A sparkline shows no message.
    if (!sparkline && (renderedPointCount == 0 || loading)) {
        painter.setFont(q->themeFont(Role::BodyStrong).toQFont());
        painter.setPen(colors.textPrimary);
        // The two lines keep apart as they grow: each moves off the middle by half its growth.
        painter.drawText(plot.translated(0, -14 - (boxes.emptyTitle - 20) / 2.0), Qt::AlignCenter,
            loading ? ChartView::tr("Preparing data") : ChartView::tr("No data yet"));
        painter.setFont(q->themeFont(Role::Caption).toQFont());
        painter.setPen(colors.textSecondary);
        painter.drawText(plot.translated(0, 14 + boxes.labelGrowth() / 2.0), Qt::AlignCenter,
            loading ? ChartView::tr("The chart will appear when ready.")
                    : ChartView::tr("Add a series to see it here."));
    }
}

// Lays out the texts in the hole of a ring, already elided and with their fonts, so the caller
// just draws them. Empty texts are left out; the list is empty for a renderer without a hole,
// while loading or without points.
QList<ChartViewPrivate::CentreLine> ChartViewPrivate::centreLines() const
{
    const double inner = renderer->innerRadius();
    if (!(inner > 0) || loading || renderedPointCount == 0)
        return {};
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const QRectF plot = plotRect;
    // The hole's diameter less 10 pixels on each side: an inner radius of 0.6 in a plot 200 wide
    // leaves 100.
    const double textWidth = inner * plot.width() - 20;
    const double x = plot.left() + plot.width() / 2 - textWidth / 2;
    const double c = plot.top() + plot.height() / 2;
    QList<CentreLine> lines;
    const auto add = [&](const QString &text, Role role, const QColor &colour, const QRectF &box) {
        if (text.isEmpty())
            return;
        // The width is cut to whole pixels, which is why textBoxes() reserves 21 pixels beside the
        // text and not 20: the extra one keeps a text that just fits from being elided.
        const QFont font = q->themeFont(role).toQFont();
        const QString shown
            = QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0, int(textWidth)));
        lines.append({ box, font, colour, shown });
    };
    // The two lines stay centred together on the hole as they grow.
    const double top = c - 30 - (boxes.centreText - 36 + boxes.centreCaption - 20) / 2.0;
    // With heights of 36 and 20 the upper text spans c - 30 to c + 6 and the caption c + 8 to c +
    // 28. Each keeps its place when the other is empty.
    add(centerText, Role::Title, colors.textPrimary, QRectF(x, top, textWidth, boxes.centreText));
    add(centerCaption, Role::Caption, colors.textSecondary,
        QRectF(x, top + boxes.centreText + 2, textWidth, boxes.centreCaption));
    return lines;
}

void ChartViewPrivate::paintAxes(QPainter &painter) const
{
    const int code = renderer->layout();
    // layout() leaves a null plotRect when nothing of the plot fits in the view; the sizes below
    // are divided by and need a plot.
    if (code == Renderer::RadialLayout || code == Renderer::SparklineLayout || plotRect.width() <= 0
        || plotRect.height() <= 0) {
        return;
    }
    const VeloraElement::Colors &colors = q->themeColorsRef();
    painter.setFont(q->themeFont(Role::Caption).toQFont());
    const QRectF plot = plotRect;
    const double labelHeight = boxes.label;
    const double w = q->width();

    if (code == Renderer::CartesianLayout) {
        const VeloraElement::Theme theme = q->effectiveTheme();
        const bool dark = theme == VeloraElement::Theme::Dark;
        // Grid lines closer than a label is tall would overlap their labels: then every second label
        // is drawn, or only the lowest and the highest, or in a plot lower than a label only the lowest.
        const double room = labelHeight - 0.5;
        int labelStride = 1;
        while (labelStride < 4 && plot.height() / 4 * labelStride < room)
            labelStride *= 2;
        for (int i = 0; i <= 4; ++i) {
            const double t = i / 4.0;
            const double y = plot.bottom() - t * plot.height();
            QColor line;
            if (theme == VeloraElement::Theme::HighContrast)
                line = colors.strokeDivider;
            else if (i == 0)
                line = dark ? QColor(0x68, 0x68, 0x68) : QColor(0xD1, 0xD1, 0xD1);
            else
                line = dark ? QColor(0x3B, 0x3B, 0x3B) : QColor(0xEC, 0xEC, 0xEC);
            painter.setPen(QPen(line, 1.0));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            // Skips the label alone; the grid line is already drawn.
            if (i % labelStride != 0 || (i > 0 && plot.height() < room))
                continue;
            painter.setPen(colors.textSecondary);
            // The same range that the series were projected with, so labels and data agree. Data
            // from 0 to 73 gets the automatic range 0 to 80 and the labels 0, 20, 40, 60 and 80.
            const double value = detail::mix(projectedYRange.first, projectedYRange.second, t);
            painter.drawText(QRectF(8, y - labelHeight / 2, boxes.valueLabelWidth, labelHeight),
                Qt::AlignRight | Qt::AlignVCenter, number(q, value));
        }
        painter.setPen(colors.textSecondary);

        if (renderer->categories()) {
            if (projections.isEmpty())
                return;
            const QList<detail::Shape> &first = projections.constFirst().shapes;
            const QList<detail::Shape> &last = projections.constLast().shapes;
            const qsizetype n = first.size();
            if (n == 0)
                return;
            const qsizetype labels = std::max(1, int(plot.width() / boxes.categorySlot));
            // Division rounded up, so that no more labels come out than fit: 12 categories with
            // room for 5 give a stride of 3 and labels at 0, 3, 6 and 9.
            const qsizetype stride = std::max<qsizetype>(1, (n + labels - 1) / labels);
            for (qsizetype j = 0; j < n; j += stride) {
                double x = first.at(j).centre.x();
                // With several series, the label stands midway between the first and the last
                // series' bars of the category; if the last has no such bar, it stays under the
                // first's.
                if (projections.size() > 1 && last.size() > j)
                    x = (x + last.at(j).centre.x()) / 2;
                drawAxisLabel(painter, x,
                    QRectF(0, plot.bottom() + 10, boxes.categoryLabelWidth, labelHeight),
                    category(first.at(j)), w);
            }
            return;
        }

        // As many labels as fit, at the multiples of the smallest round step that keeps them within that
        // count: the ends of the range are the data's own, the labels round values inside it.
        const int k = int(plot.width() / boxes.xLabelSlot);
        // Here n counts intervals, and roundTicks() may return n + 1 labels: the outer ones are
        // centred on the plot's ends, so half of each lies outside. A width of 5 slots gives 3
        // intervals.
        const int n = k >= 6 ? 6 : k >= 3 ? 3 : k == 2 ? 2 : 1;
        const ChartModel *labelled = q->model();
        const double from = projectedXRange.first;
        const double span = projectedXRange.second - from;
        // A range from 0 to 10 with n at 6 takes the step 2 and labels 0, 2, 4, 6, 8 and 10.
        for (const double v : roundTicks(from, projectedXRange.second, n)) {
            // A range wider than the largest double is measured in its scaled form.
            const double t = std::isfinite(span) ? (v - from) / span
                                                 : detail::normalized(v, from, projectedXRange.second);
            QString text = number(q, v);
            if (labelled && labelled->rowCount() > 0) {
                // The row is held to the last one, so a value beyond the data still names a valid
                // row. An empty label leaves the number in place.
                const QString label
                    = labelled->labelAt(std::min(labelled->lowerBound(v), labelled->rowCount() - 1));
                if (!label.isEmpty())
                    text = label;
            }
            drawAxisLabel(painter, plot.left() + t * plot.width(),
                QRectF(0, plot.bottom() + 10, boxes.xLabelWidth, labelHeight), text, w);
        }
        return;
    }

    // Horizontal bars: categories down the left, values at the right end of each lane; no grid.
    painter.setPen(colors.textSecondary);
    if (projections.isEmpty())
        return;
    // Lanes closer than a label is tall (the bars of several series in one lane, or many lanes) show
    // the label of the first of them: overlapping labels would leave none of them readable.
    QList<double> taken;
    // Also records y when it is free, so it must be asked once per label. For labels 16 high and
    // lanes at 10, 20 and 30, the second is refused for being 10 away, and the third is accepted
    // because the refused one was not recorded.
    const auto free = [&taken, labelHeight](double y) {
        for (const double other : std::as_const(taken)) {
            if (std::abs(other - y) < labelHeight - 0.5)
                return false;
        }
        taken.append(y);
        return true;
    };
    for (const detail::Shape &shape : projections.constFirst().shapes) {
        const double y = shape.track.center().y();
        if (!free(y))
            continue;
        // A shape that merges several rows shows their range, counted from 1. lastRow is one past
        // the end: firstRow 4 and lastRow 8 give 5–8.
        const QString text = shape.lastRow - shape.firstRow > 1
            ? ChartView::tr("%1–%2").arg(shape.firstRow + 1).arg(shape.lastRow)
            : category(shape);
        drawText(painter, QRectF(24, y - labelHeight / 2, boxes.laneLabelWidth, labelHeight),
            Qt::AlignLeft | Qt::AlignVCenter, text, boxes.laneLabelWidth);
    }
    // The values stand in their own column at the same heights as the names, which would otherwise
    // block them.
    taken.clear();
    for (const detail::Projection &projection : projections) {
        for (const detail::Shape &shape : projection.shapes) {
            const double y = shape.track.center().y();
            if (!free(y))
                continue;
            drawText(painter,
                QRectF(plot.right() + 12, y - labelHeight / 2, boxes.laneValueWidth, labelHeight),
                Qt::AlignRight | Qt::AlignVCenter, number(q, shape.value) + valueSuffix,
                boxes.laneValueWidth);
        }
    }
}

// Relies on layout() leaving legendRect empty when no legend is to be shown. The radial layout
// lists the shapes of the first projection with their shares; the others list the series in at
// most two rows.
void ChartViewPrivate::paintLegend(QPainter &painter) const
{
    if (legendRect.width() <= 0 || legendRect.height() <= 0)
        return;
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const QFont caption = q->themeFont(Role::Caption).toQFont();
    painter.setFont(caption);
    const QRectF legend = legendRect;
    // Each entry is laid out from the left; right to left its parts are mirrored (the texts align to
    // the painter's direction on their own), so that the swatch leads.
    const Qt::LayoutDirection direction = q->layoutDirection();

    if (renderer->layout() == Renderer::RadialLayout) {
        if (projections.isEmpty())
            return;
        painter.setPen(colors.textSecondary);
        const QRectF heading(legend.left(), legend.top(), legend.width(), boxes.label);
        painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, ChartView::tr("Source"));
        painter.drawText(heading, Qt::AlignRight | Qt::AlignVCenter, ChartView::tr("Share"));
        const QList<detail::Shape> &shapes = projections.constFirst().shapes;
        const double least = 16.0 + boxes.shareGrowth();
        double rowHeight = (legend.height() - boxes.shareHeading()) / std::max<qsizetype>(1, shapes.size());
        // Rows share the height below the heading within limits: with no text growth, 200 pixels
        // for 4 rows would be 50 each and are held to 36, while crowded rows stay at 16.
        rowHeight = rowHeight > least ? std::min(rowHeight, 36.0 + boxes.shareGrowth()) : least;
        const double text = boxes.shareText;
        const double shareWidth = boxes.shareWidth;
        const double nameWidth = std::max(0, int(legend.width() - 20 - shareWidth));
        const QFont strong = q->themeFont(Role::BodyStrong).toQFont();
        for (qsizetype i = 0; i < shapes.size(); ++i) {
            const detail::Shape &shape = shapes.at(i);
            const double y = legend.top() + boxes.shareHeading() + i * rowHeight;
            const auto place
                = [&](const QRectF &rect) { return velora::detail::visualRect(direction, legend, rect); };
            painter.setPen(Qt::NoPen);
            painter.setBrush(seriesColor(shape.colorIndex));
            painter.drawRoundedRect(place(QRectF(legend.left(), y + (text - 8) / 2, 8, 8)), 2, 2);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(colors.textPrimary);
            drawText(painter, place(QRectF(legend.left() + 20, y, nameWidth, text)),
                Qt::AlignLeft | Qt::AlignVCenter, category(shape), nameWidth);
            // The share is set in the strong font, and the caption font returns after it for the
            // next row's name.
            painter.setFont(strong);
            // The value is a fraction of the whole: 0.256 is shown as 25.6%.
            painter.drawText(place(QRectF(legend.right() - shareWidth, y, shareWidth, text)),
                Qt::AlignRight | Qt::AlignVCenter,
                q->locale().toString(shape.value * 100, 'f', 1) + QLatin1Char('%'));
            painter.setFont(caption);
        }
        return;
    }

    const double itemWidth = boxes.legendItemWidth();
    const double pitch = boxes.legendPitch();
    const double label = boxes.label;
    // The markers keep their size and stay centred on the growing line.
    const double centre = boxes.labelGrowth() / 2.0;
    // The same division as in layout(), whose legend width is w - 48. The two must stay in step,
    // or the rows reserved there will not match the entries placed here.
    const int perRow = std::max(1, int(legend.width() / itemWidth));
    // layout() makes the legend 4 pixels lower than its rows' pitches together, so one row is
    // lower than a pitch and two are higher.
    const int capacity = legend.height() > pitch ? 2 * perRow : perRow;
    const int count = int(series.size());
    const int shown = std::min(count, capacity);
    const bool mirrored = direction == Qt::RightToLeft;
    for (int i = 0; i < shown; ++i) {
        // Right to left, the first entry takes the rightmost column: column 3 when a row holds 4.
        const int column = mirrored ? perRow - 1 - i % perRow : i % perRow;
        const double x = legend.left() + itemWidth * column;
        const double y = legend.top() + pitch * (i / perRow);
        const QRectF cell(x, y, itemWidth, label);
        const auto place
            = [&](const QRectF &rect) { return velora::detail::visualRect(direction, cell, rect); };
        QString text;
        // When the entries do not fit, the last cell counts the rest, including the series it
        // replaces: 11 series in 8 cells show 7 and then +4 series.
        if (i == capacity - 1 && count > capacity) {
            text = ChartView::tr("+%1 series").arg(count - i);
        } else {
            const QColor colour = seriesColor(i);
            switch (renderer->legendMarker()) {
            case Renderer::BoxMarker:
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawRoundedRect(place(QRectF(x + 2, y + centre + 5, 12, 10)), 2, 2);
                break;
            case Renderer::DotMarker:
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawEllipse(place(QRectF(x + 4.5, y + centre + 6.5, 7, 7)));
                break;
            case Renderer::LineMarker: {
                QPen pen(colour, 2.0);
                pen.setStyle(detail::seriesPenStyle(i));
                painter.setPen(pen);
                // From the leading end, so that a dashed pattern starts there.
                painter.drawLine(QPointF(velora::detail::visualX(direction, cell, x), y + centre + 10),
                    QPointF(velora::detail::visualX(direction, cell, x + 16), y + centre + 10));
                break;
            }
            default:
                break;
            }
            painter.setBrush(Qt::NoBrush);
            const ChartModel *model = series.at(i).model.data();
            text = model ? model->name() : QString();
        }
        painter.setPen(colors.textSecondary);
        drawText(painter, place(QRectF(x + 24, y, boxes.legendTextWidth, label)),
            Qt::AlignLeft | Qt::AlignVCenter, text, boxes.legendTextWidth);
    }
}

// Painted on the live painter after the layer, so that a moving cursor does not rebuild it. It has
// two forms: the outline of a shape when cursor() gives a path, or else markers on the points.
void ChartViewPrivate::paintCursor(QPainter &painter) const
{
    const Cursor shown = cursor();
    if (shown.rows.isEmpty())
        return;
    const VeloraElement::Colors &colors = q->themeColorsRef();
    painter.save();
    painter.setClipRect(plotRect);
    if (shown.path.isEmpty()) {
        // The guide line runs through the full plot height at the shared position; a sparkline
        // shows its markers without it.
        if (renderer->sharedCursor() && renderer->layout() != Renderer::SparklineLayout) {
            QPen line(colors.textTertiary, 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
            painter.setPen(line);
            painter.drawLine(QPointF(shown.point.x(), plotRect.top()),
                QPointF(shown.point.x(), plotRect.top() + plotRect.height()));
        }
        // The ring in the card's colour sets the marker apart from the line it sits on.
        painter.setPen(QPen(colors.bgLayer, 2.0));
        for (qsizetype i = 0; i < shown.markers.size(); ++i) {
            // Marker i takes its colour from row i, so cursor() must give at least as many rows as
            // markers, in the same order.
            painter.setBrush(shown.rows.at(i).color);
            painter.drawEllipse(QRectF(shown.markers.at(i) - QPointF(4.5, 4.5), QSizeF(9, 9)));
        }
    } else {
        painter.setPen(QPen(colors.textPrimary, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shown.path);
    }
    painter.restore();
}

} // namespace velora::charts
