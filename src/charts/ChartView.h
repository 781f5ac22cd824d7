#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QRectF>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::charts {

class ChartModel;
class ChartViewPrivate;

/*!
    The chart widget: up to 32 series, each held by a ChartModel, drawn as one of eight chart types in a
    themed card with a title, axes and a legend.

    The view never owns its models; a model destroyed while attached drops its series. Setting changes,
    resizes and theme changes re-project the series on the next paint, while data changes reported by
    the models are coalesced to at most one re-projection per 1000 / maximumFrameRate milliseconds. The
    projection of a series is bounded by the plot's width in device pixels and by maximumPointCount, not
    by the number of rows.

    Above font scale 1 the boxes of the title, subtitle, axis labels, legend and centre texts grow with
    their text, and the size hints with them, so that larger text is not cut; labels of horizontal bars
    that would overlap a neighbour's are left out.
*/
class VELORA_EXPORT ChartView : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// How the series are drawn. Default Line; fixed for views built with a chart type.
    Q_PROPERTY(velora::charts::ChartView::ChartType chartType READ chartType WRITE setChartType NOTIFY
            chartTypeChanged)
    /// Heading of the card. Default empty.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    /// Line under the title. Default empty.
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY subtitleChanged)
    /// Appended to value texts (axis of horizontal bars, read-out). Default empty.
    Q_PROPERTY(QString valueSuffix READ valueSuffix WRITE setValueSuffix NOTIFY valueSuffixChanged)
    /// Large text in the hole of a donut. Default empty.
    Q_PROPERTY(QString centerText READ centerText WRITE setCenterText NOTIFY centerTextChanged)
    /// Small text under the centre text of a donut. Default empty.
    Q_PROPERTY(QString centerCaption READ centerCaption WRITE setCenterCaption NOTIFY centerCaptionChanged)
    /// Shows the preparing state instead of the series. Default false.
    Q_PROPERTY(bool loading READ isLoading WRITE setLoading NOTIFY loadingChanged)
    /// Whether the value range follows the data; cleared by setYRange(). Default true.
    Q_PROPERTY(bool autoYRange READ isAutoYRange NOTIFY yRangeChanged)
    /// Whether the legend is shown. Default true.
    Q_PROPERTY(bool legendVisible READ isLegendVisible WRITE setLegendVisible NOTIFY legendVisibleChanged)
    /// Rows all series together may project; clamped to 512..65536. Default 4096.
    Q_PROPERTY(int maximumPointCount READ maximumPointCount WRITE setMaximumPointCount NOTIFY
            maximumPointCountChanged)
    /// Re-projections per second caused by data changes; clamped to 1..60. Default 30. Data that change
    /// faster than this are shown at this rate, one frame every 1000 / rate milliseconds.
    Q_PROPERTY(
        int maximumFrameRate READ maximumFrameRate WRITE setMaximumFrameRate NOTIFY maximumFrameRateChanged)
    /// Whether the X range follows the data; cleared by setXRange(). Default true.
    Q_PROPERTY(bool autoRange READ isAutoRange NOTIFY xRangeChanged)

public:
    enum ChartType : int {
        Line = 0, ///< each series as a line through its points
        Area = 1, ///< each series as a line with the area down to zero filled
        Bar = 2, ///< vertical bars, one per row and series (the mean of a run of rows when they do not fit)
        HorizontalBar = 3, ///< horizontal bars, one per row and series, like Bar
        /// the first series' rows as slices sized by their share of its positive total; rows past the
        /// eleventh share a twelfth slice
        Pie = 4,
        Donut = 5, ///< a pie with a hole, which shows centerText and centerCaption
        Scatter = 6, ///< each point as a marker, without lines
        Sparkline = 7, ///< a line filling the widget, without header, axes or legend, a dot on its last point
    };
    Q_ENUM(ChartType)

    /// A line chart whose type can be changed.
    explicit ChartView(QWidget *parent = nullptr);
    /// A chart of @p type whose type cannot be changed afterwards. A value that names no chart type
    /// gives a locked line chart.
    explicit ChartView(ChartType type, QWidget *parent = nullptr);
    ~ChartView() override;

    ChartType chartType() const;
    /// Ignored on a view built with a chart type and for values that name no chart type.
    void setChartType(ChartType type);
    QString title() const;
    void setTitle(const QString &title);
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    QString valueSuffix() const;
    void setValueSuffix(const QString &suffix);
    QString centerText() const;
    void setCenterText(const QString &text);
    QString centerCaption() const;
    void setCenterCaption(const QString &caption);
    bool isLoading() const;
    void setLoading(bool loading);
    bool isLegendVisible() const;
    void setLegendVisible(bool visible);
    int maximumPointCount() const;
    void setMaximumPointCount(int count);
    int maximumFrameRate() const;
    void setMaximumFrameRate(int rate);

    /// Attaches @p model as a further series. False for a null model, a model of another thread and
    /// a 33rd series; true when it is attached afterwards, also when it already was.
    bool addSeries(velora::charts::ChartModel *model);
    /// Detaches the first series of @p model; false when none is attached.
    bool removeSeries(velora::charts::ChartModel *model);
    /// Detaches every series; the current point is cleared and modelChanged emitted. Nothing happens
    /// without series.
    void clearSeries();
    /// Makes @p model the only series; null detaches every series.
    void setModel(velora::charts::ChartModel *model);
    /// The first series' model.
    velora::charts::ChartModel *model() const;
    /// Null for an index out of range and for a series whose model no longer exists.
    velora::charts::ChartModel *seriesModel(int series) const;
    /// The number of attached series, 0 to 32.
    int seriesCount() const;

    /// An explicit X range; ignored unless both ends are finite and @p minimum is below @p maximum.
    void setXRange(double minimum, double maximum);
    /// Lets the X range follow the data again.
    void resetXRange();
    bool isAutoRange() const;
    /// The X range for the current data and settings.
    double minimumX() const;
    /// The upper end of the X range; see minimumX().
    double maximumX() const;
    /// An explicit value range; the same rules as setXRange().
    void setYRange(double minimum, double maximum);
    /// Lets the value range follow the data again.
    void resetYRange();
    bool isAutoYRange() const;
    /// The lower end of the value range: the one set by setYRange(), else the data's Y range (with zero
    /// for bar and area charts) rounded out to four round grid steps on charts with a value axis.
    double minimumY() const;
    /// The upper end of the value range; see minimumY().
    double maximumY() const;

    /// The current point, moved by the arrow keys and set by a click on a point or bar; shown by the
    /// cursor and the read-out and read by assistive technology. An index pair that names no row of an
    /// attached series clears it to (-1, -1).
    void setCurrentPoint(int series, int row);
    /// The series of the current point; -1 without one.
    int currentSeries() const;
    /// The row of the current point; -1 without one.
    int currentRow() const;
    /// "Series · label: value" of the current point (the series name part only when it has a name,
    /// the X value when the row has no label); empty without a current point.
    QString currentPointText() const;

    /// The plot and legend areas of the last layout; all zero before the first.
    QRectF plotRect() const;
    /// The legend area of the last layout; empty when no legend is drawn.
    QRectF legendRect() const;
    /// Vertices and shapes of the last projection over all series.
    int renderedPointCount() const;
    /// How many projections were built since construction.
    quint64 projectionBuildCount() const;

    /// 676 x 420, and 220 x 56 for a sparkline; larger above font scale 1.
    QSize sizeHint() const override;
    /// 240 x 220, and 32 x 20 for a sparkline; larger above font scale 1. A donut with a centre text or caption asks for enough
    /// room that its hole holds a short centre text (such as "43 %") whole, for its present title,
    /// subtitle and legend rows.
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    /// True for pie and donut charts with a visible legend.
    bool hasHeightForWidth() const override;

Q_SIGNALS:
    void chartTypeChanged(velora::charts::ChartView::ChartType type);
    void titleChanged(const QString &title);
    void subtitleChanged(const QString &subtitle);
    void valueSuffixChanged(const QString &suffix);
    void centerTextChanged(const QString &text);
    void centerCaptionChanged(const QString &caption);
    void loadingChanged(bool loading);
    void legendVisibleChanged(bool visible);
    void maximumPointCountChanged(int count);
    void maximumFrameRateChanged(int rate);
    /// When setXRange() sets a new explicit X range or resetXRange() returns to the automatic one; not
    /// when the data moves the automatic range.
    void xRangeChanged();
    /// When setYRange() sets a new explicit value range or resetYRange() returns to the automatic one;
    /// not when the data moves the automatic range.
    void yRangeChanged();
    /// The set of series changed.
    void modelChanged();
    /// After the current point changed; (-1, -1) when it was cleared.
    void currentPointChanged(int series, int row);
    /// A row range was activated by a click or by Space or Return; @p last is the row after the range.
    void rangeActivated(int series, int first, int last);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class ChartViewPrivate;

    // Private so that Python subclasses do not hook it.
    void onThemeUpdated() override;

    std::unique_ptr<ChartViewPrivate> const d_ptr;

    Q_DISABLE_COPY_MOVE(ChartView)
};

} // namespace velora::charts
