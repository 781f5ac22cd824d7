/*
 * Holds the chart widget's settings and series, computes its size hints and decides when it has to
 * be projected and painted again. Setters ignore a value that changes nothing; otherwise they
 * store it, invalidate the view and emit their signal last. Changes made through the view ask for
 * a repaint at once, while signals from the models are paced by a frame clock. Either way the
 * cached geometry is marked stale and the hover state and read-out are dropped. Because slots may
 * delete the view, code that must go on after a signal guards itself with a QPointer.
 */
#include "charts/ChartView.h"

#include "charts/ChartReadout_p.h"
#include "charts/ChartRenderers_p.h"
#include "charts/ChartViewAccessibility_p.h"
#include "charts/ChartView_p.h"
#include "core/TextGrowth_p.h"

#include <QtCore/QEvent>
#include <QtCore/QThread>

#include <algorithm>
#include <cmath>

namespace velora::charts {

namespace {

constexpr int kMaximumSeries = 32;

// Relies on Line being the first and Sparkline the last of consecutive values; selectRenderer()
// uses a passed type as an array index.
bool isChartType(int type)
{
    return type >= ChartView::Line && type <= ChartView::Sparkline;
}

// The strict comparison rules out an empty range, which would map every value to the middle of the
// plot.
bool isUsableRange(double minimum, double maximum)
{
    return std::isfinite(minimum) && std::isfinite(maximum) && minimum < maximum;
}

} // namespace

ChartViewPrivate::ChartViewPrivate(ChartView *owner)
    : q(owner)
    , renderer(detail::makeLineRenderer())
{
    // A frame clock that ticks while changes keep coming, so that frames come one interval after the
    // last frame rather than one interval after the first change that followed it: counted from the
    // change, data arriving about as fast as the frames beat with them and every other frame is lost.
    // Precise, since a coarse timer may fire 5 % late on every tick.
    frameTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameTimer, &QTimer::timeout, q, [this] { onFrameTick(); });
}

// Runs once per interval while the clock is active. A change since the last tick leads to one
// frame however many changes there were; one quiet tick is tolerated, and the second in a row
// stops the timer.
void ChartViewPrivate::onFrameTick()
{
    if (!changeSinceFrame) {
        // One quiet interval may only be a sample that came a little late; the clock stops after two.
        if (++quietFrames >= 2)
            frameTimer.stop();
        return;
    }
    changeSinceFrame = false;
    quietFrames = 0;
    // When the projection is already up to date there is nothing to draw, but the clock keeps
    // running.
    if (projectionDirty) {
        frameDue = true;
        q->update();
    }
}

void ChartViewPrivate::stopFrameClock()
{
    frameTimer.stop();
    // Forgetting the pending change keeps it from being counted as new when the clock next starts.
    changeSinceFrame = false;
    quietFrames = 0;
}

ChartViewPrivate::~ChartViewPrivate() = default;

void ChartViewPrivate::selectRenderer(int type)
{
    using Factory = std::unique_ptr<detail::ChartRenderer> (*)();
    // The order must follow the values of ChartType, because the type itself is the index.
    static constexpr Factory factories[] = { detail::makeLineRenderer, detail::makeAreaRenderer,
        detail::makeBarRenderer, detail::makeHorizontalBarRenderer, detail::makePieRenderer,
        detail::makeDonutRenderer, detail::makeScatterRenderer, detail::makeSparklineRenderer };
    // A value that names no chart type keeps both the renderer and the type, so that the type the
    // view reports is always the one it draws.
    if (!isChartType(type))
        return;
    renderer = factories[type]();
    chartType = ChartView::ChartType(type);
}

void ChartViewPrivate::closeReadout()
{
    if (readout)
        readout->close();
}

void ChartViewPrivate::resetHover()
{
    hoverSeries = -1;
    hoverFirstRow = -1;
}

// Hover positions are row numbers, which may mean other data after a change, so they go together
// with the read-out that shows them.
void ChartViewPrivate::resetTransientCursor()
{
    resetHover();
    keyboardCursor = false;
    closeReadout();
}

// The one entry point for changes that affect geometry. An immediate call makes a frame due now;
// otherwise a visible view waits for the clock, and a hidden one only keeps the dirty flag until
// showEvent() invalidates it again.
void ChartViewPrivate::invalidate(bool immediate)
{
    projectionDirty = true;
    // Painting reads the models' names and labels live, so even a change that re-projects only with
    // the next frame shows on the next paint.
    invalidateLayer();
    resetTransientCursor();
    q->updateGeometry();
    if (immediate) {
        frameDue = true;
        q->update();
    } else if (q->isVisible()) {
        changeSinceFrame = true;
        // A running timer is left alone: restarting it with each change would push the frame back
        // for as long as data kept arriving. The interval is a whole number of milliseconds, so a
        // rate of 60 gives 16.
        if (!frameTimer.isActive()) {
            quietFrames = 0;
            frameTimer.start(std::max(1, 1000 / maximumFrameRate));
        }
    }
}

// Returns whether the text changed, which tells the setter to emit its signal after the view has
// been invalidated.
bool ChartViewPrivate::assignText(QString &member, const QString &value)
{
    if (member == value)
        return false;
    member = value;
    invalidate(true);
    return true;
}

void ChartViewPrivate::disconnectSeries(Series &entry)
{
    for (const QMetaObject::Connection &connection : std::as_const(entry.connections))
        QObject::disconnect(connection);
    entry.connections.clear();
}

void ChartViewPrivate::onDataChanged()
{
    invalidate(false);
}

void ChartViewPrivate::onModelReset()
{
    invalidate(false);
    // The current point may name a row that is gone after a reset. This comes last because it can
    // emit a signal.
    q->setCurrentPoint(-1, -1);
}

void ChartViewPrivate::onModelDestroyed()
{
    // QObject clears its guarded pointers before it emits destroyed(), so the dead model is
    // recognised by its null entry. Walking backwards keeps removeAt() from shifting entries not
    // yet visited.
    for (qsizetype i = series.size() - 1; i >= 0; --i) {
        if (series.at(i).model.isNull()) {
            disconnectSeries(series[i]);
            series.removeAt(i);
        }
    }
    seriesRemoved();
}

// Common end of each removal; the entry must already be disconnected and out of the list.
void ChartViewPrivate::seriesRemoved()
{
    // Removal shifts the series behind the gap to new indexes, so the cached projections no longer
    // belong to them.
    projections.clear();
    invalidate(true);
    // A slot on currentPointChanged may delete the view, and this private state with it.
    ChartView *view = q;
    const QPointer<ChartView> alive(view);
    view->setCurrentPoint(-1, -1);
    if (alive)
        Q_EMIT view->modelChanged();
}

// Names what a shape covers, using the labels of the first series whichever series the shape
// belongs to.
QString ChartViewPrivate::category(const detail::Shape &shape) const
{
    const ChartModel *first = q->model();
    if (!first)
        return {};
    // lastRow is exclusive, so a difference of 1 is a single row. It shows its label or, when that
    // is empty, its X value.
    if (shape.lastRow - shape.firstRow < 2) {
        const QString label = first->labelAt(shape.firstRow);
        return label.isEmpty() ? number(q, first->pointAt(shape.firstRow).x()) : label;
    }
    // Rows are shown counting from 1: firstRow 3 and lastRow 6 cover rows 3 to 5 and read "Rows
    // 4–6".
    if (renderer->categories())
        return ChartView::tr("Rows %1–%2").arg(shape.firstRow + 1).arg(shape.lastRow);
    // A sector over several rows is the twelfth one, which gathers the remainder in
    // projectSectors().
    return ChartView::tr("Other");
}

ChartView::ChartView(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<ChartViewPrivate>(this))
{
    detail::ensureChartAccessibilityFactory();
    // Without tracking, Qt reports mouse moves only while a button is held, and hovering would go
    // unnoticed.
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Fixes the type for the life of the view: once typeLocked is set, setChartType() does nothing.
ChartView::ChartView(ChartType type, QWidget *parent)
    : ChartView(parent)
{
    d_ptr->selectRenderer(type);
    d_ptr->typeLocked = true;
}

ChartView::~ChartView()
{
    // No model signal may reach the view while it is torn down.
    for (ChartViewPrivate::Series &entry : d_ptr->series)
        d_ptr->disconnectSeries(entry);
    // Deleting a null pointer is harmless, so this also covers a view that never created a
    // read-out.
    delete d_ptr->readout.data();
}

ChartView::ChartType ChartView::chartType() const
{
    return d_ptr->chartType;
}

void ChartView::setChartType(ChartType type)
{
    if (d_ptr->typeLocked || !isChartType(type) || type == d_ptr->chartType)
        return;
    // The renderer is replaced first because the size hints and the projection that follow depend
    // on its layout.
    d_ptr->selectRenderer(type);
    updateGeometry();
    d_ptr->invalidate(true);
    Q_EMIT chartTypeChanged(type);
}

QString ChartView::title() const
{
    return d_ptr->title;
}

void ChartView::setTitle(const QString &title)
{
    // The other text setters work the same way: an equal text causes neither a repaint nor a
    // signal.
    if (d_ptr->assignText(d_ptr->title, title))
        Q_EMIT titleChanged(title);
}

QString ChartView::subtitle() const
{
    return d_ptr->subtitle;
}

void ChartView::setSubtitle(const QString &subtitle)
{
    if (d_ptr->assignText(d_ptr->subtitle, subtitle))
        Q_EMIT subtitleChanged(subtitle);
}

QString ChartView::valueSuffix() const
{
    return d_ptr->valueSuffix;
}

void ChartView::setValueSuffix(const QString &suffix)
{
    if (d_ptr->assignText(d_ptr->valueSuffix, suffix))
        Q_EMIT valueSuffixChanged(suffix);
}

QString ChartView::centerText() const
{
    return d_ptr->centerText;
}

void ChartView::setCenterText(const QString &text)
{
    if (d_ptr->assignText(d_ptr->centerText, text))
        Q_EMIT centerTextChanged(text);
}

QString ChartView::centerCaption() const
{
    return d_ptr->centerCaption;
}

void ChartView::setCenterCaption(const QString &caption)
{
    if (d_ptr->assignText(d_ptr->centerCaption, caption))
        Q_EMIT centerCaptionChanged(caption);
}

bool ChartView::isLoading() const
{
    return d_ptr->loading;
}

void ChartView::setLoading(bool loading)
{
    if (d_ptr->loading == loading)
        return;
    d_ptr->loading = loading;
    d_ptr->invalidate(true);
    Q_EMIT loadingChanged(loading);
}

bool ChartView::isLegendVisible() const
{
    return d_ptr->legendVisible;
}

void ChartView::setLegendVisible(bool visible)
{
    if (d_ptr->legendVisible == visible)
        return;
    d_ptr->legendVisible = visible;
    d_ptr->invalidate(true);
    Q_EMIT legendVisibleChanged(visible);
}

int ChartView::maximumPointCount() const
{
    return d_ptr->maximumPointCount;
}

void ChartView::setMaximumPointCount(int count)
{
    // Clamping before the comparison means that asking for 100 while the count is 512 is no
    // change.
    count = std::clamp(count, 512, 65536);
    if (d_ptr->maximumPointCount == count)
        return;
    d_ptr->maximumPointCount = count;
    d_ptr->invalidate(true);
    Q_EMIT maximumPointCountChanged(count);
}

int ChartView::maximumFrameRate() const
{
    return d_ptr->maximumFrameRate;
}

void ChartView::setMaximumFrameRate(int rate)
{
    rate = std::clamp(rate, 1, 60);
    if (d_ptr->maximumFrameRate == rate)
        return;
    d_ptr->maximumFrameRate = rate;
    // Restarting applies the new interval to a running clock; an idle one picks it up with the
    // next data change. Nothing is invalidated, as the rate affects only the pace.
    if (d_ptr->frameTimer.isActive())
        d_ptr->frameTimer.start(std::max(1, 1000 / rate));
    Q_EMIT maximumFrameRateChanged(rate);
}

// Returns true when the model is shown afterwards, including when it already was; that case emits
// nothing. A null model, one living in another thread or one beyond the limit is refused.
bool ChartView::addSeries(ChartModel *model)
{
    if (!model || model->thread() != thread())
        return false;
    // The search comes before the limit, so a model already present is accepted even when the list
    // is full.
    for (const ChartViewPrivate::Series &entry : std::as_const(d_ptr->series)) {
        if (entry.model == model)
            return true;
    }
    if (d_ptr->series.size() >= kMaximumSeries)
        return false;
    ChartViewPrivate::Series entry;
    entry.model = model;
    ChartViewPrivate *p = d_ptr.get();
    // The lambdas capture the raw private pointer. QObject would cut these connections only after
    // d_ptr is gone, so they are stored here for the destructor and the removal functions to cut
    // in time.
    entry.connections = {
        connect(model, &QAbstractItemModel::rowsInserted, this, [p] { p->onDataChanged(); }),
        connect(model, &QAbstractItemModel::modelReset, this, [p] { p->onModelReset(); }),
        connect(model, &QAbstractItemModel::dataChanged, this, [p] { p->onDataChanged(); }),
        connect(model, &ChartModel::nameChanged, this, [p] { p->onDataChanged(); }),
        connect(model, &QObject::destroyed, this, [p] { p->onModelDestroyed(); }),
    };
    d_ptr->series.append(std::move(entry));
    d_ptr->invalidate(true);
    Q_EMIT modelChanged();
    return true;
}

bool ChartView::removeSeries(ChartModel *model)
{
    // addSeries() admits a model only once, so the first match is the only one. Nothing of the
    // view is touched after seriesRemoved(), whose signals may have deleted it.
    for (qsizetype i = 0; i < d_ptr->series.size(); ++i) {
        if (d_ptr->series.at(i).model.data() != model)
            continue;
        d_ptr->disconnectSeries(d_ptr->series[i]);
        d_ptr->series.removeAt(i);
        d_ptr->seriesRemoved();
        return true;
    }
    return false;
}

void ChartView::clearSeries()
{
    if (d_ptr->series.isEmpty())
        return;
    // The connection handles live in the entries, so they must be used before the list is cleared.
    for (ChartViewPrivate::Series &entry : d_ptr->series)
        d_ptr->disconnectSeries(entry);
    d_ptr->series.clear();
    d_ptr->seriesRemoved();
}

void ChartView::setModel(ChartModel *model)
{
    if (!model) {
        clearSeries();
        return;
    }
    // A model from another thread is refused before anything is cleared, so the present series
    // stay.
    if (model->thread() != thread()
        || (d_ptr->series.size() == 1 && d_ptr->series.constFirst().model == model))
        return;
    // clearSeries() emits signals whose slots may delete the view or the new model, so both are
    // checked before the model is added. Replacing a series therefore emits modelChanged() twice,
    // once for the removal and once for the addition.
    const QPointer<ChartView> alive(this);
    const QPointer<ChartModel> kept(model);
    clearSeries();
    if (alive && kept)
        addSeries(model);
}

ChartModel *ChartView::model() const
{
    return seriesModel(0);
}

// Returns null for an index outside the list, so model() works on an empty view.
ChartModel *ChartView::seriesModel(int series) const
{
    if (series < 0 || series >= d_ptr->series.size())
        return nullptr;
    return d_ptr->series.at(series).model.data();
}

int ChartView::seriesCount() const
{
    return int(d_ptr->series.size());
}

void ChartView::setXRange(double minimum, double maximum)
{
    // An unusable range is ignored and the present one stays in force.
    if (!isUsableRange(minimum, maximum))
        return;
    // The same numbers still count as a change while the range is automatic, because they switch
    // it to explicit.
    if (!d_ptr->autoXRange && d_ptr->explicitXRange == ChartViewPrivate::Range(minimum, maximum))
        return;
    d_ptr->autoXRange = false;
    d_ptr->explicitXRange = { minimum, maximum };
    d_ptr->invalidate(true);
    Q_EMIT xRangeChanged();
}

void ChartView::resetXRange()
{
    if (d_ptr->autoXRange)
        return;
    // The explicit range keeps its last numbers; setting it to them again still takes effect
    // because autoXRange is now true.
    d_ptr->autoXRange = true;
    d_ptr->invalidate(true);
    Q_EMIT xRangeChanged();
}

bool ChartView::isAutoRange() const
{
    return d_ptr->autoXRange;
}

double ChartView::minimumX() const
{
    return d_ptr->xBounds().first;
}

double ChartView::maximumX() const
{
    return d_ptr->xBounds().second;
}

void ChartView::setYRange(double minimum, double maximum)
{
    // The same rules as for setXRange() apply, with the Y range's own flag and signal.
    if (!isUsableRange(minimum, maximum))
        return;
    if (!d_ptr->autoYRange && d_ptr->explicitYRange == ChartViewPrivate::Range(minimum, maximum))
        return;
    d_ptr->autoYRange = false;
    d_ptr->explicitYRange = { minimum, maximum };
    d_ptr->invalidate(true);
    Q_EMIT yRangeChanged();
}

void ChartView::resetYRange()
{
    if (d_ptr->autoYRange)
        return;
    d_ptr->autoYRange = true;
    d_ptr->invalidate(true);
    Q_EMIT yRangeChanged();
}

bool ChartView::isAutoYRange() const
{
    return d_ptr->autoYRange;
}

double ChartView::minimumY() const
{
    return d_ptr->yBounds().first;
}

double ChartView::maximumY() const
{
    return d_ptr->yBounds().second;
}

QRectF ChartView::plotRect() const
{
    return d_ptr->plotRect;
}

QRectF ChartView::legendRect() const
{
    return d_ptr->legendRect;
}

int ChartView::renderedPointCount() const
{
    return d_ptr->renderedPointCount;
}

quint64 ChartView::projectionBuildCount() const
{
    return d_ptr->projectionBuildCount;
}

// The extra room the text needs beyond the base sizes. A default-constructed TextBoxes holds the
// measures at scale 1, so subtracting it leaves only the growth, which the size hints add to their
// fixed numbers.
QSize ChartViewPrivate::textGrowth() const
{
    const TextBoxes grown = textBoxes();
    const TextBoxes fixed;
    const bool hasTitle = !title.isEmpty();
    const bool hasSubtitle = !subtitle.isEmpty();
    QSize growth(0, grown.header(hasTitle, hasSubtitle) - fixed.header(hasTitle, hasSubtitle));
    switch (renderer->layout()) {
    case detail::ChartRenderer::CartesianLayout:
        growth.rwidth() += grown.plotLeft() - fixed.plotLeft();
        growth.rheight()
            += grown.plotTopGap() - fixed.plotTopGap() + grown.plotBottomGap() - fixed.plotBottomGap();
        // At most two legend lines are allowed for: five series with a pitch 4 pixels larger add
        // 8, not 20.
        if (legendVisible && !series.isEmpty())
            growth.rheight()
                += int(std::min<qsizetype>(2, series.size())) * (grown.legendPitch() - fixed.legendPitch());
        break;
    case detail::ChartRenderer::HorizontalLayout:
        growth.rwidth()
            += grown.laneLabelWidth - fixed.laneLabelWidth + grown.laneValueWidth - fixed.laneValueWidth;
        break;
    case detail::ChartRenderer::RadialLayout: {
        int legendWidth = 0;
        // The limit of 12 matches the number of sectors projectSectors() can produce.
        if (const ChartModel *first = q->model(); legendVisible && first && first->rowCount() > 0) {
            growth.rheight() += std::min(first->rowCount(), 12) * grown.shareGrowth() + grown.labelGrowth();
            // The share table beside the disc holds names 260 pixels wide at scale 1.
            legendWidth = velora::detail::grownWidth(260, *q, Typography::FontRole::Caption) - 260
                + grown.shareWidth - fixed.shareWidth;
        }
        // A larger disc takes at most 43 % of the width, and a taller band below the header.
        const int discWidth = int(std::ceil(grown.disc / 0.43)) - 676 - legendWidth;
        // discWidth is what the disc still lacks after the legend's growth. A disc of 400 needs
        // ceil(400 / 0.43) = 931, which is 255 more than 676; if the legend adds 40, the disc adds
        // 215 and the total is 255.
        growth += QSize(legendWidth + std::max(0, discWidth), grown.disc - fixed.disc);
        break;
    }
    default:
        // A sparkline shows no text.
        return {};
    }
    return growth;
}

QSize ChartView::sizeHint() const
{
    // A sparkline has a fixed size that ignores text growth, as it shows no text.
    if (d_ptr->chartType == Sparkline)
        return QSize(220, 56);
    return QSize(676, 420) + d_ptr->textGrowth();
}

QSize ChartView::minimumSizeHint() const
{
    if (d_ptr->chartType == Sparkline)
        return QSize(32, 20);
    // A donut's centre text needs a hole of some size, and the disc shrinks with the height left by
    // the header and the legend below it.
    return (QSize(240, 220) + d_ptr->textGrowth()).expandedTo(d_ptr->centreRoom());
}

bool ChartView::hasHeightForWidth() const
{
    return d_ptr->renderer->layout() == detail::ChartRenderer::RadialLayout && d_ptr->legendVisible;
}

// Up to a width of 519 the height is the sum of header, disc, legend and margins, but never less
// than the size hint. At scale 1 with a title, 5 rows, a width of 300 and grown.disc at least 252,
// that is 68 + 252 + 180 + 76 = 576.
int ChartView::heightForWidth(int width) const
{
    if (!hasHeightForWidth() || width > 519)
        return sizeHint().height();
    const ChartModel *first = model();
    const int rows = first ? std::min(first->rowCount(), 12) : 0;
    const ChartViewPrivate::TextBoxes grown = d_ptr->textBoxes();
    const ChartViewPrivate::TextBoxes fixed;
    int legend = rows * (36 + grown.shareGrowth());
    if (rows > 0)
        legend += grown.labelGrowth();
    const bool hasTitle = !d_ptr->title.isEmpty();
    const bool hasSubtitle = !d_ptr->subtitle.isEmpty();
    // These are the header heights at scale 1; the growth of the title and subtitle is added
    // afterwards.
    int header = 40;
    if (hasTitle)
        header = hasSubtitle ? 88 : 68;
    else if (hasSubtitle)
        header = 60;
    header += grown.header(hasTitle, hasSubtitle) - fixed.header(hasTitle, hasSubtitle);
    // The inner maximum keeps the bounds in order for std::clamp. Any width below 72 gives the
    // smallest disc, 24.
    const int disc = std::clamp(width - 48, 24, std::max(24, grown.disc));
    return std::max(sizeHint().height(), header + disc + legend + 76);
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The geometry is in widget pixels, so a new size makes it stale; waiting for the frame clock
    // would show it at the old size.
    d_ptr->invalidate(true);
}

void ChartView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Data that arrived while the view was hidden started no clock, so the view catches up here.
    d_ptr->invalidate(true);
}

void ChartView::hideEvent(QHideEvent *event)
{
    // projectionDirty stays as it is, so that a hidden view catches up when it is shown again.
    d_ptr->stopFrameClock();
    d_ptr->resetTransientCursor();
    // A hidden chart keeps no copy of its pixels; the first paint after showing repaints them anyway.
    d_ptr->releaseLayer();
    QWidget::hideEvent(event);
}

void ChartView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Disabling only ends hovering and the keyboard cursor; the geometry stays valid.
        if (!isEnabled())
            d_ptr->resetTransientCursor();
        break;
    // Number formats, mirroring and text sizes feed into the layout, so a repaint alone would not
    // be enough.
    case QEvent::LocaleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::FontChange:
        d_ptr->invalidate(true);
        break;
    case QEvent::LanguageChange:
        // The chart's texts are translated while painting.
        d_ptr->invalidateLayer();
        update();
        break;
    default:
        break;
    }
}

void ChartView::onThemeUpdated()
{
    // d_ptr is empty until the QWidget base has been built, so a call that early has nothing to
    // update.
    if (!d_ptr)
        return;
    d_ptr->invalidate(true);
}

} // namespace velora::charts
