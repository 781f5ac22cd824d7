#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::status_info {

class ProgressBarPrivate;

/*!
    A linear progress indicator: a thin rounded track on a 1 px rail, centred in the widget. Determinate,
    the track fills in proportion to `value` within [`minimum`, `maximum`]; indeterminate, a segment
    sweeps from left to right once per cycle. Paused and error states recolour the track and stop the
    sweep.

    The sweep runs on a 16 ms timer only while the bar is visible, enabled, indeterminate, neither
    paused nor in error, and the motion policy allows continuous motion. Values and ranges that move by
    less than 0.001 count as unchanged.
*/
class VELORA_EXPORT ProgressBar : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Whether the bar sweeps instead of showing a value. Default false.
    Q_PROPERTY(
        bool isIndeterminate READ isIndeterminate WRITE setIsIndeterminate NOTIFY isIndeterminateChanged)
    /// Lower end of the range. Default 0.
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum NOTIFY minimumChanged)
    /// Upper end of the range; always above the minimum. Default 100.
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)
    /// Current value, kept within the range; a value that is not finite becomes the minimum. Default 0.
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    /// Paints the track in the caution colour and stops the sweep. Default false.
    Q_PROPERTY(bool showPaused READ showPaused WRITE setShowPaused NOTIFY showPausedChanged)
    /// Paints the track in the critical colour and stops the sweep; wins over paused. Default false.
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    /// Width of the painted band in pixels, 1 to 16,384 (others ignored, larger bounded); a narrower
    /// widget uses its own width. Default 220.
    Q_PROPERTY(int barWidth READ barWidth WRITE setBarWidth NOTIFY barWidthChanged)
    /// Height of the track in pixels, above 0 and at most 16,384 (others ignored, larger bounded).
    /// Default 3.
    Q_PROPERTY(double trackThickness READ trackThickness WRITE setTrackThickness NOTIFY trackThicknessChanged)
    /// Whether the 1 px rail under the track is painted. Default true.
    Q_PROPERTY(bool railVisible READ railVisible WRITE setRailVisible NOTIFY railVisibleChanged)

public:
    explicit ProgressBar(QWidget *parent = nullptr);
    ~ProgressBar() override;

    bool isIndeterminate() const;
    void setIsIndeterminate(bool indeterminate);

    double minimum() const;
    double maximum() const;
    double value() const;
    /// setRange(minimum, maximum()).
    void setMinimum(double minimum);
    /// setRange(minimum(), maximum); a maximum at or below the minimum becomes minimum + 1.
    void setMaximum(double maximum);
    /// Ignored when a bound is not finite; an empty or inverted range becomes minimum .. minimum + 1.
    void setRange(double minimum, double maximum);
    void setValue(double value);

    bool showPaused() const;
    void setShowPaused(bool paused);
    bool showError() const;
    void setShowError(bool error);

    int barWidth() const;
    /// Values of 0 or less are ignored.
    void setBarWidth(int width);
    double trackThickness() const;
    /// Values of 0 or less and values that are not finite are ignored.
    void setTrackThickness(double thickness);
    bool railVisible() const;
    void setRailVisible(bool visible);

    /// Where the value lies in the range, 0 to 1.
    double progressRatio() const;
    /// The value rounded to a whole number, halves away from zero.
    QString progressText() const;
    /// Whether the sweep timer runs.
    bool isAnimationRunning() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void isIndeterminateChanged(bool indeterminate);
    void minimumChanged(double minimum);
    void maximumChanged(double maximum);
    void valueChanged(double value);
    void showPausedChanged(bool paused);
    void showErrorChanged(bool error);
    void barWidthChanged(int width);
    void trackThicknessChanged(double thickness);
    void railVisibleChanged(bool visible);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(ProgressBar)
    friend class ProgressBarPrivate;
    std::unique_ptr<ProgressBarPrivate> const d_ptr;
};

} // namespace velora::status_info
