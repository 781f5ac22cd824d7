#pragma once

#include "charts/ChartModel.h"
#include "charts/ChartReadout_p.h"
#include "charts/ChartRenderer_p.h"
#include "charts/ChartView.h"

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include <memory>
#include <utility>

class QPainter;

namespace velora::charts {

class ChartViewPrivate
{
public:
    struct Series
    {
        QPointer<ChartModel> model;
        QList<QMetaObject::Connection>
            connections; ///< rowsInserted, modelReset, dataChanged, nameChanged, destroyed
    };
    using Range = std::pair<double, double>;

    /// What the cursor highlights and the read-out shows; built on demand, never stored. A cursor
    /// exists when it has rows.
    struct Cursor
    {
        QPointF point; ///< x of the cursor line and anchor of the read-out, in widget pixels
        QPainterPath path; ///< outline of a highlighted shape; empty when points are highlighted
        QString title;
        QList<detail::ReadoutRow> rows;
        QList<QPointF> markers; ///< one dot per row when points are highlighted
    };

    /// What the chart layer was painted from besides the view's own state, which advances
    /// layerGeneration instead: theme values are read live by painting, so they are compared.
    struct LayerKey
    {
        quint64 generation = 0;
        QSize size;
        double scale = 0.0;
        bool enabled = true;
        VeloraElement::Theme theme = VeloraElement::Theme::Light;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QLocale locale;
        QList<QColor> colours;
        QList<QFont> fonts;
        int radius = 0;
        bool operator==(const LayerKey &) const = default;
    };

    /*!
        The boxes the chart's texts are drawn in, and the room the layout keeps for them. At font scale 1
        they are the chart's fixed sizes; above it each grows with its text, a height by as much as the
        line height of its type grew and a width with the text's advance, so that larger text is not cut.
    */
    struct TextBoxes
    {
        int title = 28; ///< the title's line (Subtitle type)
        int subtitle = 16; ///< the subtitle's line (Caption type)
        int label = 20; ///< an axis or legend label (Caption type)
        int valueLabelWidth = 44; ///< a value axis label
        int xLabelWidth = 64; ///< a numeric X axis label
        int xLabelSlot = 80; ///< the plot width one numeric X label needs
        int categoryLabelWidth = 60; ///< a category axis label
        int categorySlot = 64; ///< the plot width one category label needs
        int laneLabelWidth = 80; ///< a horizontal bar's category
        int laneValueWidth = 56; ///< a horizontal bar's value
        int legendTextWidth = 98; ///< a legend entry's name
        int shareText = 20; ///< a row of the share table (a Caption name beside a BodyStrong share)
        int shareWidth = 60; ///< the share column of that table
        int centreText = 36; ///< a donut's centre text (Title type)
        int centreCaption = 20; ///< a donut's centre caption (Caption type)
        int emptyTitle = 20; ///< the first line of the empty state (BodyStrong type)
        int disc = 236; ///< the largest pie or donut; a donut's grows with its centre text (Title type)

        int labelGrowth() const { return label - 20; }
        int shareGrowth() const { return shareText - 20; }
        /// The height of the header above the plot and legend.
        int header(bool hasTitle, bool hasSubtitle) const;
        /// The top of the subtitle's line.
        int subtitleTop(bool hasTitle) const { return hasTitle ? 24 + title + 4 : 24; }
        int legendItemWidth() const { return legendTextWidth + 32; }
        int legendPitch() const { return label + 4; }
        /// The left edge of a cartesian plot, right of the value labels.
        int plotLeft() const { return 8 + valueLabelWidth + 12; }
        /// Room above a cartesian plot for the upper half of its top value label.
        int plotTopGap() const { return 18 + (label - 20) / 2; }
        /// Room below a cartesian plot for the X labels.
        int plotBottomGap() const { return 42 + label - 20; }
        /// The share table's heading and the gap below it.
        int shareHeading() const { return label + 8; }
    };

    explicit ChartViewPrivate(ChartView *owner);
    ~ChartViewPrivate();

    static ChartViewPrivate *get(ChartView *view) { return view ? view->d_ptr.get() : nullptr; }

    void selectRenderer(int type);
    /// Marks the projection stale. Immediately: the next paint re-projects. Otherwise the frame timer
    /// lets the paint after its next timeout re-project, so bursts of data changes cost one projection.
    void invalidate(bool immediate);
    /// A tick of the frame clock: the next frame when something changed since the last one.
    void onFrameTick();
    void stopFrameClock();
    /// Stores a changed text and invalidates; false when @p value is already stored.
    bool assignText(QString &member, const QString &value);
    void closeReadout();
    void resetTransientCursor();
    void disconnectSeries(Series &entry);
    void onDataChanged();
    void onModelReset();
    void onModelDestroyed();
    /// The shared tail of every detach path: drop projections, re-layout, clear the current point and
    /// announce the change while the view still exists.
    void seriesRemoved();

    /// One line of a donut's centre as painting draws it.
    struct CentreLine
    {
        QRectF box;
        QFont font;
        QColor colour;
        QString text; ///< elided to the width of the box
    };

    // Ranges, layout and projection.
    /// The text boxes for the view's fonts now.
    TextBoxes textBoxes() const;
    Range xBounds() const;
    Range yBounds() const;
    void layout();
    /// The height of a share table of @p rows rows of @p rowHeight pixels at font scale 1, grown with
    /// the text boxes of the last layout.
    double shareLegendHeight(int rows, double rowHeight) const;
    /// The smallest size whose hole holds a short centre text whole, for the present header, legend
    /// and rows; empty when the chart has no hole or no centre text.
    QSize centreRoom() const;
    /// How much more room than at font scale 1 the texts of the chart take, for the size hints.
    QSize textGrowth() const;
    void project();
    detail::Context context(int series) const;
    int pointBudget() const;
    QColor trackColor() const;

    // Painting.
    /// Everything below the cursor and the focus ring: copied from the layer where a copy lands exactly
    /// as painting would, after repainting the layer when what it shows has changed; else painted.
    void paintChart(QPainter &painter);
    /// Repaints @c layer at @p scale device pixels per pixel and sets @c layerCorner.
    void paintLayer(double scale);
    /// Frees the layer; the next paint repaints it.
    void releaseLayer();
    /// The four squares of @p side pixels in the corners of @p bounds.
    static QRegion cardCorners(const QRect &bounds, int side);
    void paintCard(QPainter &painter) const;
    /// Header, axes, legend, series, centre texts and the empty state, over the card.
    void paintBody(QPainter &painter) const;
    LayerKey layerKey(double scale) const;
    /// The layer no longer shows the view's state; called wherever that state changes.
    void invalidateLayer();
    /// The centre text and caption in the hole of the last projection; none without a hole, while
    /// loading, without drawn data, or for an empty text.
    QList<CentreLine> centreLines() const;
    void paintAxes(QPainter &painter) const;
    void paintLegend(QPainter &painter) const;
    QColor borderColor() const;
    QColor seriesColor(int index) const;

    // Cursor, input and read-out.
    void resetHover();
    /// What lies under @p point (whole pixels); series -1 when nothing does.
    detail::Hit hitTest(const QPointF &point) const;
    Cursor cursor() const;
    void paintCursor(QPainter &painter) const;
    void syncReadout();
    void queueReadoutSync();
    QString category(const detail::Shape &shape) const;
    /// The text of row @p first of @p series; empty when there is no such row.
    QString rangeText(int series, int first, int last) const;

    ChartView *q = nullptr;
    QList<Series> series;
    QList<detail::Projection> projections;
    QList<QColor> palette;
    std::unique_ptr<detail::ChartRenderer> renderer;
    QPointer<detail::ChartReadout> readout;
    QTimer frameTimer; ///< the frame clock: repeats while changes come, stops after two quiet ticks
    ChartView::ChartType chartType = ChartView::Line;
    QString title;
    QString subtitle;
    QString valueSuffix;
    QString centerText;
    QString centerCaption;
    bool typeLocked = false;
    bool legendVisible = true;
    bool autoXRange = true;
    bool autoYRange = true;
    bool projectionDirty = true;
    bool frameDue = true;
    bool loading = false;
    bool keyboardCursor = false;
    bool readoutSyncQueued = false;
    bool changeSinceFrame = false; ///< a model changed since the last tick of the frame clock
    int quietFrames = 0; ///< ticks in a row without a change
    Range projectedXRange { 0.0, 1.0 };
    Range projectedYRange { 0.0, 1.0 };
    Range explicitXRange { 0.0, 1.0 };
    Range explicitYRange { 0.0, 1.0 };
    double devicePixelRatio = 0.0;
    double headerHeight = 24.0;
    TextBoxes boxes; ///< the text boxes of the last layout
    int maximumPointCount = 4096;
    int maximumFrameRate = 30;
    int currentSeries = -1;
    int currentRow = -1;
    int hoverSeries = -1;
    int hoverFirstRow = -1;
    int renderedPointCount = 0;
    quint64 projectionBuildCount = 0;
    QRectF plotRect;
    QRectF legendRect;
    QPointF hoverPosition;
    QImage layer; ///< the card and body in device pixels, the card's corners left clear
    LayerKey layerKeyPainted; ///< what @c layer was painted from
    /// Side of the corner squares painted directly over the copy; 0 when the layer cannot be copied
    /// (painted over the corners, or a card that is not opaque), so that the view paints directly.
    int layerCorner = 0;
    quint64 layerGeneration = 0;
    bool layerEnabled = true; ///< false paints every frame directly (a reference for tests)
};

/// The display colour of a palette colour: unchanged when it contrasts 3.1:1 with the four surface
/// tokens of @p colors, otherwise mixed toward black (light surfaces) or white in steps of 1/32.
QColor dataColor(const QColor &colour, const VeloraElement::Colors &colors);
/// Relative luminance of sRGB (WCAG 2).
double luminance(const QColor &colour);
/// The number format of every chart text: the widget's locale, up to five significant digits.
QString number(const QWidget *widget, double value);
/// The smallest round step of at least @p least: 1, 2 or 5 times a power of ten, and 2.5 times one when
/// @p quarters. 0 when @p least is not a positive finite number or no finite round step is that large.
double roundStep(double least, bool quarters);
/// The round step next above @p step, as roundStep() makes them; 0 when there is no larger finite one.
/// Always above @p step, also for a subnormal one, so that a search that advances by it ends.
double nextRoundStep(double step, bool quarters);
/// The values from @p from to @p to where the axis puts at most @p intervals + 1 labels: the multiples
/// of the smallest round step (1, 2 or 5 times a power of ten) that keeps within that count.
QList<double> roundTicks(double from, double to, int intervals);

} // namespace velora::charts
