#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QRectF>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::status_info {

class ProgressRingPrivate;

/*!
    A circular progress indicator: an arc that grows clockwise from 12 o'clock with an integer value
    (determinate), or a 105-degree arc that spins clockwise once per cycle (indeterminate), optionally
    over a full background circle. It shows nothing but that circle until it is made active.

    The spin runs on a 16 ms timer only while the ring is active, visible, enabled, indeterminate and
    running, its own animation switch is on and the motion policy allows continuous motion.
*/
class VELORA_EXPORT ProgressRing : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Whether the arc is shown at all. Default false.
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    /// The ring's own animation switch; turning it off puts the arc back at 12 o'clock. Default true.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)
    /// Whether the arc spins instead of showing a value. Default true.
    Q_PROPERTY(
        bool isIndeterminate READ isIndeterminate WRITE setIsIndeterminate NOTIFY isIndeterminateChanged)
    /// Lower end of the range. Default 0.
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum NOTIFY minimumChanged)
    /// Upper end of the range; always above the minimum. Default 100.
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)
    /// Current value, kept within the range. Default 0.
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    /// Diameter step: Small 16, Medium 32, Large 64 pixels; any other value is stored and measures 32.
    /// Default Medium.
    Q_PROPERTY(ProgressRingSize ringSize READ ringSize WRITE setRingSize NOTIFY ringSizeChanged)
    /// Pen width of the arc in pixels, above 0 and at most 16,384 (others ignored, larger bounded).
    /// Default 3.
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    /// Running, or paused or failed (recoloured, not spinning). Default Running.
    /// A value that names no member is ignored with a warning.
    Q_PROPERTY(ProgressRingStatus status READ status WRITE setStatus NOTIFY statusChanged)
    /// Whether the full track circle is painted under the arc, also while inactive. Default false.
    Q_PROPERTY(bool backgroundVisible READ backgroundVisible WRITE setBackgroundVisible NOTIFY
            backgroundVisibleChanged)

public:
    enum ProgressRingSize : int {
        Small = 0,
        Medium = 1,
        Large = 2,
    };
    Q_ENUM(ProgressRingSize)

    enum ProgressRingStatus : int {
        /// The accent colour; an indeterminate arc spins.
        Running = 0,
        /// The theme's caution colour; the arc stands still.
        Paused = 1,
        /// The theme's critical colour; the arc stands still.
        Error = 2,
    };
    Q_ENUM(ProgressRingStatus)

    explicit ProgressRing(QWidget *parent = nullptr);
    ~ProgressRing() override;

    bool isActive() const;
    void setIsActive(bool active);
    bool isAnimationEnabled() const;
    void setAnimationEnabled(bool enabled);
    bool isIndeterminate() const;
    void setIsIndeterminate(bool indeterminate);

    int minimum() const;
    int maximum() const;
    int value() const;
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    /// An empty or inverted range becomes minimum .. minimum + 1, or INT_MAX - 1 .. INT_MAX at the top.
    void setRange(int minimum, int maximum);
    void setValue(int value);

    ProgressRingSize ringSize() const;
    void setRingSize(ProgressRingSize size);
    double strokeWidth() const;
    /// Values of 0 or less and values that are not finite are ignored.
    void setStrokeWidth(double width);
    ProgressRingStatus status() const;
    void setStatus(ProgressRingStatus status);
    bool backgroundVisible() const;
    /// The same as backgroundVisible().
    bool isBackgroundVisible() const;
    void setBackgroundVisible(bool visible);

    /// Where the value lies in the range, 0 to 1; exact over the whole int range.
    double progressRatio() const;
    /// Whether the spin timer runs.
    bool isAnimationRunning() const;
    /// The side of the ring in pixels for the current ring size.
    int diameterForSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void isActiveChanged(bool active);
    void animationEnabledChanged(bool enabled);
    void isIndeterminateChanged(bool indeterminate);
    void minimumChanged(int minimum);
    void maximumChanged(int maximum);
    void valueChanged(int value);
    void ringSizeChanged(velora::status_info::ProgressRing::ProgressRingSize size);
    void strokeWidthChanged(double width);
    void statusChanged(velora::status_info::ProgressRing::ProgressRingStatus status);
    void backgroundVisibleChanged(bool visible);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(ProgressRing)
    friend class ProgressRingPrivate;
    std::unique_ptr<ProgressRingPrivate> const d_ptr;
};

} // namespace velora::status_info
