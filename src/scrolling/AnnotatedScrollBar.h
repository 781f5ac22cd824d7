#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace velora::scrolling {

class ScrollView;
namespace detail {
class AnnotatedScrollBarAccessible;
}

/// One label of an AnnotatedScrollBar: a short text shown at an offset of the bar's range, and an
/// optional longer text for the detail tip.
struct VELORA_EXPORT AnnotatedScrollBarLabel
{
    AnnotatedScrollBarLabel() = default;
    AnnotatedScrollBarLabel(const QString &text, int offset, const QString &detailText = QString());

    /// The short text drawn in the label column.
    QString text;
    /// Where the label sits, as a value of the bar's range (placed at the nearest end when outside it).
    /// Default 0.
    int offset = 0;
    /// The detail tip's text over this label; when empty, the tip shows the label's text.
    QString detailText;

    bool operator==(const AnnotatedScrollBarLabel &other) const;
    bool operator!=(const AnnotatedScrollBarLabel &other) const;
};

class AnnotatedScrollBarPrivate;

/*!
    A vertical scrubber for long content: its own integer range and value, a column of short labels at
    chosen offsets (labels that would crowd each other are dropped, the smallest and largest offsets
    always win), an accent indicator for the value, caret glyphs at both ends and a detail tip beside the
    bar for the offset under the pointer. Mouse, wheel and keys report the wanted offset through
    scrollRequested(). Connected to a ScrollView it scrolls the view and follows it; values that come
    from the view never raise scrollRequested(), so there is no feedback loop.

    Assistive technology sees a scroll bar with a value and one pressable link per label.
*/
class VELORA_EXPORT AnnotatedScrollBar : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Lower end of the range. Set above the maximum, the value becomes the maximum and the old maximum
    /// the minimum. Default 0.
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum NOTIFY rangeChanged)
    /// Upper end of the range. Set below the minimum, the value becomes the minimum and the old minimum
    /// the maximum. Default 0.
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum NOTIFY rangeChanged)
    /// Clamped into minimum..maximum. Default 0.
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    /// At least 0. Default 0; a connected view copies its own.
    Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep NOTIFY pageStepChanged)
    /// Returned by sizeHint(). Default 97 x 535; each side 1 to 16,384.
    Q_PROPERTY(QSize preferredSize READ preferredSize WRITE setPreferredSize NOTIFY layoutMetricsChanged)
    /// Returned by minimumSizeHint(). Default 48 x 96; each side 1 to 16,384.
    Q_PROPERTY(QSize minimumBarSize READ minimumBarSize WRITE setMinimumBarSize NOTIFY layoutMetricsChanged)
    /// Default 14 x 16; each side 1 to 16,384.
    Q_PROPERTY(QSize caretSize READ caretSize WRITE setCaretSize NOTIFY layoutMetricsChanged)
    /// Space above and below the track, -16,384 to 16,384. Default 17.
    Q_PROPERTY(int verticalPadding READ verticalPadding WRITE setVerticalPadding NOTIFY layoutMetricsChanged)
    /// Default 31; -16,384 to 16,384. At larger font scales the column grows with the labels' text.
    Q_PROPERTY(
        int labelColumnWidth READ labelColumnWidth WRITE setLabelColumnWidth NOTIFY layoutMetricsChanged)
    /// Default 20; 1 to 16,384. At larger font scales a line grows with the labels' text.
    Q_PROPERTY(int labelLineHeight READ labelLineHeight WRITE setLabelLineHeight NOTIFY layoutMetricsChanged)
    /// Labels whose centres are closer are dropped. Default 20; 0 to 16,384. At larger font scales the
    /// spacing grows with the labels' lines.
    Q_PROPERTY(int minimumLabelSpacing READ minimumLabelSpacing WRITE setMinimumLabelSpacing NOTIFY
            layoutMetricsChanged)
    /// Default 29; -16,384 to 16,384.
    Q_PROPERTY(int indicatorWidth READ indicatorWidth WRITE setIndicatorWidth NOTIFY layoutMetricsChanged)
    /// Default 3; -16,384 to 16,384.
    Q_PROPERTY(int indicatorThickness READ indicatorThickness WRITE setIndicatorThickness NOTIFY
            layoutMetricsChanged)
    /// The line step without page step and range. Default 16; at least 1.
    Q_PROPERTY(
        int lineStepFallback READ lineStepFallback WRITE setLineStepFallback NOTIFY layoutMetricsChanged)

public:
    /// A label kept by the layout, with where it is drawn.
    struct VisibleLabel
    {
        QString text;
        int offset = 0;
        QString detailText;
        int index = -1; ///< position in labels()
        double y = 0.0;
        QRect rect;
    };

    explicit AnnotatedScrollBar(QWidget *parent = nullptr);
    ~AnnotatedScrollBar() override;

    int minimum() const;
    int maximum() const;
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    /// The smaller bound becomes the minimum.
    void setRange(int a, int b);
    int value() const;
    void setValue(int value);
    /// The path of values coming from a connected view; the same as setValue().
    void setValueFromExternal(int value);
    /// Sets the value and, when it changed, emits scrollRequested(): the path of all user input.
    void requestScrollTo(int value);
    int pageStep() const;
    void setPageStep(int pageStep);
    /// A tenth of the page step, else a twentieth of the range, else lineStepFallback; at least 1.
    int lineStep() const;

    QSize preferredSize() const;
    void setPreferredSize(const QSize &size);
    QSize minimumBarSize() const;
    void setMinimumBarSize(const QSize &size);
    QSize caretSize() const;
    void setCaretSize(const QSize &size);
    int verticalPadding() const;
    void setVerticalPadding(int padding);
    int labelColumnWidth() const;
    void setLabelColumnWidth(int width);
    int labelLineHeight() const;
    void setLabelLineHeight(int height);
    int minimumLabelSpacing() const;
    void setMinimumLabelSpacing(int spacing);
    int indicatorWidth() const;
    void setIndicatorWidth(int width);
    int indicatorThickness() const;
    void setIndicatorThickness(int thickness);
    int lineStepFallback() const;
    void setLineStepFallback(int step);

    /// Every label, in the order given, shown or not.
    QList<AnnotatedScrollBarLabel> labels() const;
    /// Replaces every label; nothing happens when the list equals the present one.
    void setLabels(const QList<AnnotatedScrollBarLabel> &labels);
    /// Appends @p label.
    void addLabel(const AnnotatedScrollBarLabel &label);
    /// Removes every label; nothing happens without labels.
    void clearLabels();
    /// The labels the layout keeps, top to bottom.
    QList<AnnotatedScrollBarLabel> visibleLabels() const;
    /// Number of visibleLabels().
    int visibleLabelCount() const;

    /// Text for the detail tip of an offset, used instead of the label texts; empty text hides the tip.
    /// An empty function removes the provider and hides the tip.
    void setDetailLabelProvider(std::function<QString(int)> provider);
    /// Removes the provider and hides the tip; the label texts are used again.
    void clearDetailLabelProvider();
    /// Whether a detail provider is installed.
    bool hasDetailLabelProvider() const;
    /// The text the detail tip shows; empty while it is hidden.
    QString detailLabelText() const;
    /// Whether the detail tip is shown.
    bool isDetailLabelVisible() const;

    /// Follows and drives @p view's vertical scrolling; null disconnects. A second view replaces the first.
    void connectToScrollView(ScrollView *view);
    /// Stops following and driving the connected view, if any; the bar keeps its range, value and labels.
    void disconnectScrollView();
    /// Null once the view is gone.
    ScrollView *connectedScrollView() const;

    /// The value under @p position along the track.
    int offsetAtPosition(const QPoint &position) const;
    /// Centre of the value indicator, in the bar's coordinates.
    QPointF indicatorCenter() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    /// Emitted when the range changes, before valueChanged() when the value had to be clamped into it.
    void rangeChanged(int minimum, int maximum);
    void valueChanged(int value);
    void pageStepChanged(int pageStep);
    void layoutMetricsChanged();
    /// Emitted when the label list changes through setLabels(), addLabel() or clearLabels().
    void labelsChanged();
    /// Emitted before the detail tip is updated for the pointer: @p offset is the offset of the label
    /// under the pointer (clamped into the range), else the offset at the pointer's height. A slot may
    /// install a provider that answers for it.
    void detailLabelRequested(int offset);
    /// Emitted after valueChanged() when user input (mouse, wheel, keys, assistive technology) or
    /// requestScrollTo() changed the value; @p offset is the new value. Never for values set through
    /// setValue() or coming from a connected view.
    void scrollRequested(int offset);
    /// Emitted when a label is pressed with the left button or through assistive technology, with the
    /// label's own offset and text, before the bar scrolls to it.
    void labelActivated(int offset, const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRectF trackRect() const;
    double yForOffset(int offset) const;
    /// The kept labels with their positions, top to bottom; brings the layout up to date.
    const QList<VisibleLabel> &visibleLabelLayout() const;

    friend class detail::AnnotatedScrollBarAccessible;
    friend class AnnotatedScrollBarPrivate;
    std::unique_ptr<AnnotatedScrollBarPrivate> const d_ptr;
    Q_DISABLE_COPY_MOVE(AnnotatedScrollBar)
};

} // namespace velora::scrolling
