#include "charts/ChartView_p.h"

#include "core/TextGrowth_p.h"

#include <QtGui/QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace velora::charts {

namespace {

using Renderer = detail::ChartRenderer;
using Role = Typography::FontRole;

// Widens an empty range by 5 % of its magnitude, at least 1, on both sides; an end that would
// overflow stays where it is.
void widenEmpty(double &minimum, double &maximum)
{
    if (minimum != maximum)
        return;
    const double e = std::max(1.0, 0.05 * std::abs(minimum));
    if (std::isfinite(minimum - e))
        minimum -= e;
    if (std::isfinite(maximum + e))
        maximum += e;
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

double luminance(const QColor &colour)
{
    const auto linear
        = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

QColor dataColor(const QColor &colour, const VeloraElement::Colors &colors)
{
    const QColor target = luminance(colors.bgLayerAlt) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    const double surfaces[] = { luminance(colors.bgCanvas), luminance(colors.bgLayer),
        luminance(colors.bgLayerAlt), luminance(colors.bgSolid) };
    QColor base = colour;
    base.setAlpha(255);
    for (int i = 0; i <= 32; ++i) {
        const double t = i / 32.0;
        const QColor mixed = QColor::fromRgbF(float(detail::mix(base.redF(), target.redF(), t)),
            float(detail::mix(base.greenF(), target.greenF(), t)),
            float(detail::mix(base.blueF(), target.blueF(), t)));
        const double l = luminance(mixed);
        if (std::all_of(
                std::begin(surfaces), std::end(surfaces), [l](double s) { return contrast(l, s) >= 3.1; }))
            return mixed;
    }
    return target;
}

ChartViewPrivate::Range ChartViewPrivate::xBounds() const
{
    if (!autoXRange)
        return explicitXRange;
    double minimum = 0.0;
    double maximum = 1.0;
    bool found = false;
    int rows = 0;
    for (const Series &entry : series) {
        const ChartModel *model = entry.model.data();
        if (!model || model->rowCount() == 0)
            continue;
        minimum = found ? std::min(minimum, model->minimumX()) : model->minimumX();
        maximum = found ? std::max(maximum, model->maximumX()) : model->maximumX();
        found = true;
        rows = std::max(rows, model->rowCount());
    }
    if (renderer->categories() && rows > 1) {
        // Half a category step, divided first so that ranges near the largest double stay finite.
        const double steps = 2.0 * (rows - 1);
        const double half = maximum / steps - minimum / steps;
        if (std::isfinite(minimum - half))
            minimum -= half;
        if (std::isfinite(maximum + half))
            maximum += half;
    }
    widenEmpty(minimum, maximum);
    return { minimum, maximum };
}

ChartViewPrivate::Range ChartViewPrivate::yBounds() const
{
    if (!autoYRange)
        return explicitYRange;
    double minimum = 0.0;
    double maximum = 1.0;
    bool found = false;
    for (const Series &entry : series) {
        const ChartModel *model = entry.model.data();
        if (!model || model->rowCount() == 0)
            continue;
        minimum = found ? std::min(minimum, model->minimumY()) : model->minimumY();
        maximum = found ? std::max(maximum, model->maximumY()) : model->maximumY();
        found = true;
    }
    if (renderer->includesZero()) {
        minimum = std::min(minimum, 0.0);
        maximum = std::max(maximum, 0.0);
    }
    widenEmpty(minimum, maximum);
    const int code = renderer->layout();
    if (code == Renderer::SparklineLayout || code == Renderer::RadialLayout)
        return { minimum, maximum };

    // The four grid intervals are each one round step, so that every grid value is round, not only the
    // ends: the smallest step whose four intervals, from the multiple at or below the minimum, reach the
    // maximum. The slack keeps a value that is a multiple from falling one step short by rounding.
    const double span = maximum - minimum;
    if (!std::isfinite(span) || span <= 0.0)
        return { minimum, maximum };
    constexpr double slack = 1e-9;
    for (double step = roundStep(span / 4.0, true); step > 0.0; step = nextRoundStep(step, true)) {
        const double lower = std::floor(minimum / step + slack) * step;
        const double upper = lower + 4.0 * step;
        if (!std::isfinite(lower) || !std::isfinite(upper) || upper <= lower)
            break;
        if (upper >= maximum - slack * step)
            return { lower, upper };
    }
    return { minimum, maximum };
}

QList<double> roundTicks(double from, double to, int intervals)
{
    if (intervals < 1)
        return {};
    // The slack keeps a multiple that lands a rounding error outside the range inside it.
    constexpr double slack = 1e-9;
    double least = (to - from) / (intervals + 1);
    if (!std::isfinite(least))
        least = to / (intervals + 1) - from / (intervals + 1);
    for (double step = roundStep(least, false); step > 0.0; step = nextRoundStep(step, false)) {
        const double first = std::ceil(from / step - slack);
        const double last = std::floor(to / step + slack);
        if (!std::isfinite(first) || !std::isfinite(last))
            break;
        if (last - first + 1 > intervals + 1)
            continue;
        // Counted in ints: far from zero a multiple index plus one is the same double, and the values of
        // neighbouring indexes may be too.
        QList<double> ticks;
        for (int i = 0; i <= int(last - first); ++i) {
            const double value = (first + i) * step;
            if (ticks.isEmpty() || value > ticks.constLast())
                ticks.append(value);
        }
        return ticks;
    }
    return {};
}

double nextRoundStep(double step, bool quarters)
{
    // The nudge clears the slack of roundStep, so one factor further up comes out.
    const double next = roundStep(step * (1.0 + 1e-6), quarters);
    if (next > step)
        return next;
    if (!std::isfinite(step) || !(step > 0.0) || step > 1.0)
        return 0.0;
    // Far below the smallest normal double the nudge rounds back to the step itself and powers of ten
    // are no longer exact: the least round value above the step in its own or a neighbouring decade.
    const double decade = std::floor(std::log10(step));
    double least = 0.0;
    for (double exponent = decade - 1.0; exponent <= decade + 1.0; ++exponent) {
        for (const double factor : { 1.0, 2.0, 2.5, 5.0 }) {
            if (factor == 2.5 && !quarters)
                continue;
            const double value = factor * std::pow(10.0, exponent);
            if (std::isfinite(value) && value > step && (least == 0.0 || value < least))
                least = value;
        }
    }
    return least;
}

double roundStep(double least, bool quarters)
{
    if (!std::isfinite(least) || least <= 0.0)
        return 0.0;
    const double exponent = std::floor(std::log10(least));
    const double magnitude = std::pow(10.0, exponent);
    if (!std::isfinite(magnitude) || magnitude <= 0.0)
        return 0.0;
    // The slack lets a quotient a rounding error above a round factor take that factor.
    const double reach = least * (1.0 - 1e-9);
    double step = 10.0 * magnitude;
    for (const double factor : { 1.0, 2.0, 2.5, 5.0 }) {
        if (factor == 2.5 && !quarters)
            continue;
        if (factor * magnitude >= reach) {
            step = factor * magnitude;
            break;
        }
    }
    // Ten times an inexact subnormal power of ten can fall short of the next power.
    if (step < reach)
        step = std::pow(10.0, exponent + 1.0);
    return std::isfinite(step) ? step : 0.0;
}

int ChartViewPrivate::TextBoxes::header(bool hasTitle, bool hasSubtitle) const
{
    int height = 24;
    if (hasTitle)
        height += title;
    if (hasTitle && hasSubtitle)
        height += 4;
    if (hasSubtitle)
        height += subtitle;
    return height;
}

ChartViewPrivate::TextBoxes ChartViewPrivate::textBoxes() const
{
    using velora::detail::grownHeight;
    using velora::detail::grownWidth;
    const VeloraElement &element = *q;
    TextBoxes grown;
    grown.title = grownHeight(grown.title, element, Role::Subtitle);
    grown.subtitle = grownHeight(grown.subtitle, element, Role::Caption);
    grown.label = grownHeight(grown.label, element, Role::Caption);
    for (int *width :
        { &grown.valueLabelWidth, &grown.xLabelWidth, &grown.xLabelSlot, &grown.categoryLabelWidth,
            &grown.categorySlot, &grown.laneLabelWidth, &grown.laneValueWidth, &grown.legendTextWidth }) {
        *width = grownWidth(*width, element, Role::Caption);
    }
    grown.shareText = std::max(grownHeight(grown.shareText, element, Role::Caption),
        grownHeight(grown.shareText, element, Role::BodyStrong));
    grown.shareWidth = grownWidth(grown.shareWidth, element, Role::BodyStrong);
    grown.centreText = grownHeight(grown.centreText, element, Role::Title);
    grown.centreCaption = grownHeight(grown.centreCaption, element, Role::Caption);
    grown.emptyTitle = grownHeight(grown.emptyTitle, element, Role::BodyStrong);
    // The hole is the box of the centre texts: a disc as large as they need, up to the largest disc
    // grown with their type.
    const double inner = renderer->innerRadius();
    if (inner > 0.0 && !(centerText.isEmpty() && centerCaption.isEmpty())) {
        const double widest
            = std::max(QFontMetricsF(q->themeFont(Role::Title).toQFont()).horizontalAdvance(centerText),
                QFontMetricsF(q->themeFont(Role::Caption).toQFont()).horizontalAdvance(centerCaption));
        const double needed = std::ceil((widest + 21.0) / inner);
        grown.disc = int(
            std::clamp(needed, double(grown.disc), double(grownWidth(grown.disc, element, Role::Title))));
    }
    return grown;
}

double ChartViewPrivate::shareLegendHeight(int rows, double rowHeight) const
{
    return (rowHeight + boxes.shareGrowth()) * rows + 32 + boxes.labelGrowth();
}

void ChartViewPrivate::layout()
{
    const double w = q->width();
    const double h = q->height();
    const bool hasTitle = !title.isEmpty();
    const bool hasSubtitle = !subtitle.isEmpty();
    boxes = textBoxes();
    headerHeight = boxes.header(hasTitle, hasSubtitle);
    legendRect = QRectF();

    const int code = renderer->layout();
    if (code == Renderer::SparklineLayout) {
        plotRect = QRectF(4, 4, w - 8, h - 8);
        return;
    }
    double y0 = headerHeight + 16.0;
    if (code == Renderer::CartesianLayout) {
        if (legendVisible && !series.isEmpty()) {
            const int perRow = std::max(1, int((w - 48) / boxes.legendItemWidth()));
            const int rows = std::min(2, int((series.size() + perRow - 1) / perRow));
            legendRect = QRectF(24, y0, w - 48, double(boxes.legendPitch()) * rows - 4);
            y0 += legendRect.height() + 16.0;
        }
        const double left = boxes.plotLeft();
        const double top = y0 + boxes.plotTopGap();
        plotRect = QRectF(
            left, top, std::max(w - left - 24, 24.0), std::max(h - top - boxes.plotBottomGap(), 24.0));
    } else if (code == Renderer::HorizontalLayout) {
        const double left = 24 + boxes.laneLabelWidth + 16;
        plotRect = QRectF(
            left, y0, std::max(w - left - boxes.laneValueWidth - 24, 24.0), std::max(h - y0 - 24, 24.0));
    } else {
        const double avail = std::max(h - y0 - 24, 32.0);
        const ChartModel *first = q->model();
        const int m = first ? std::min(first->rowCount(), 12) : 0;
        if (legendVisible && m > 0 && w <= 519) {
            const double legendHeight = std::min(0.48 * avail, shareLegendHeight(m, 32));
            const double s
                = std::max(std::min({ avail - legendHeight - 20, w - 48, double(boxes.disc) }), 24.0);
            plotRect = QRectF((w - s) / 2, y0, s, s);
            legendRect = QRectF(24, y0 + s + 20, w - 48, legendHeight);
        } else if (legendVisible && m > 0) {
            const double s = std::max(std::min({ 0.43 * w, avail, double(boxes.disc) }), 32.0);
            plotRect = QRectF(40, y0 + (avail - s) / 2, s, s);
            const double legendHeight = shareLegendHeight(m, 36);
            legendRect = QRectF(s + 76, y0 + std::max(0.0, (avail - legendHeight) / 2),
                std::max(w - s - 100, 32.0), std::min(legendHeight, avail));
        } else {
            const double s = std::max(std::min(avail, w - 48), 24.0);
            plotRect = QRectF((w - s) / 2, y0 + (avail - s) / 2, s, s);
        }
    }
    plotRect = plotRect.intersected(QRectF(4, 4, w - 8, h - 8));
    if (plotRect.isEmpty())
        plotRect = QRectF();
}

QSize ChartViewPrivate::centreRoom() const
{
    const double inner = renderer->innerRadius();
    if (!(inner > 0.0) || (centerText.isEmpty() && centerCaption.isEmpty()))
        return {};
    // A short text: two figures and a unit, in the type of the centre text. Painting elides to the
    // whole pixels of the hole's width less 20.
    const double text = std::ceil(QFontMetricsF(q->themeFont(Typography::FontRole::Title).toQFont())
                                      .horizontalAdvance(QStringLiteral("00 %")));
    const TextBoxes grown = textBoxes();
    const double disc = std::min((text + 21.0) / inner, double(grown.disc));
    const double y0 = grown.header(!title.isEmpty(), !subtitle.isEmpty()) + 16.0;
    // The narrow layout, the legend below the disc: the legend takes 48 % of the height below the
    // header, or what its rows need when that is less.
    const ChartModel *first = q->model();
    const int rows = first ? std::min(first->rowCount(), 12) : 0;
    double avail = disc;
    if (legendVisible && rows > 0) {
        const double legend = (32.0 + grown.shareGrowth()) * rows + 32.0 + grown.labelGrowth();
        avail = std::min((disc + 20.0) / 0.52, disc + 20.0 + legend);
    }
    return QSize(int(std::ceil(disc + 48.0)), int(std::ceil(y0 + 24.0 + avail)));
}

int ChartViewPrivate::pointBudget() const
{
    const int shared = maximumPointCount / std::max(1, int(series.size()));
    const int pixels = int(plotRect.width() * devicePixelRatio * 2);
    return std::max(16, std::min(shared, pixels));
}

QColor ChartViewPrivate::trackColor() const
{
    switch (q->effectiveTheme()) {
    case VeloraElement::Theme::HighContrast:
        // The lane lies under the bars: in the divider's full ink it left the bright data colours of
        // this theme barely apart from it.
        return q->themeColorsRef().controlAltSecondary;
    case VeloraElement::Theme::Dark:
        return QColor(0x3B, 0x3B, 0x3B);
    case VeloraElement::Theme::Light:
        break;
    }
    return QColor(0xEC, 0xEC, 0xEC);
}

detail::Context ChartViewPrivate::context(int index) const
{
    detail::Context c;
    c.plot = plotRect;
    c.xMinimum = projectedXRange.first;
    c.xMaximum = projectedXRange.second;
    c.yMinimum = projectedYRange.first;
    c.yMaximum = projectedYRange.second;
    c.devicePixelRatio = devicePixelRatio;
    c.pointBudget = pointBudget();
    c.series = index;
    c.seriesCount = std::max(1, int(series.size()));
    c.palette = palette;
    c.trackColor = trackColor();
    c.highContrast = q->effectiveTheme() == VeloraElement::Theme::HighContrast;
    return c;
}

void ChartViewPrivate::project()
{
    projectedXRange = xBounds();
    projectedYRange = yBounds();
    layout();
    devicePixelRatio = q->devicePixelRatioF();

    const VeloraElement::Colors &colors = q->themeColorsRef();
    palette.clear();
    QList<QColor> base;
    switch (q->effectiveTheme()) {
    case VeloraElement::Theme::HighContrast:
        base = colors.charts;
        break;
    case VeloraElement::Theme::Dark:
        base = { colors.accentDefault, QColor(0x5D, 0xD3, 0xC8), QColor(0xC7, 0xA6, 0xEE),
            QColor(0xF5, 0xBE, 0x65) };
        break;
    case VeloraElement::Theme::Light:
        base = { colors.accentDefault, QColor(0x00, 0x80, 0x84), QColor(0x7F, 0x56, 0xAB),
            QColor(0xA8, 0x5D, 0x00) };
        break;
    }
    for (const QColor &c : std::as_const(base))
        palette.append(dataColor(c, colors));
    for (qsizetype i = 4; i < colors.charts.size(); ++i)
        palette.append(dataColor(colors.charts.at(i), colors));
    if (palette.isEmpty())
        palette.append(dataColor(colors.accentDefault, colors));

    projections.clear();
    projections.resize(series.size());
    renderedPointCount = 0;
    if (!loading && plotRect.width() > 1 && plotRect.height() > 1 && !series.isEmpty()) {
        for (qsizetype i = 0; i < series.size(); ++i) {
            const ChartModel *model = series.at(i).model.data();
            if (!model || model->rowCount() == 0)
                continue;
            projections[i] = renderer->project(context(int(i)), *model);
            renderedPointCount += int(projections.at(i).vertices.size() + projections.at(i).shapes.size());
        }
    }
    ++projectionBuildCount;
    invalidateLayer();
    projectionDirty = false;
    frameDue = false;
    queueReadoutSync();
}

} // namespace velora::charts
