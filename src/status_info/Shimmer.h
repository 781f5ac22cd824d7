#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/status_info/ShimmerPainter.h>

#include <QtWidgets/QWidget>

#include <memory>

namespace velora::status_info {

class ShimmerPrivate;

/*!
    A skeleton placeholder shown while content loads: neutral shapes slightly off the window
    background, swept by a highlight band that moves from the leading edge to the trailing one and
    repeats. Right to left the whole skeleton is the mirror image of itself left to right, as the
    content it stands for is: shapes are placed from the leading edge.

    Three templates lay the shapes out from the widget's size; setElements() shows custom shapes
    instead. The band moves only while the shimmer is active, visible and enabled, its animation is
    enabled and the motion policy runs continuous animations (mode Full). An inactive shimmer paints
    nothing.
*/
class VELORA_EXPORT Shimmer : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Whether the placeholder is shown at all. Default true.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    /// Whether the band may move. Default true; the motion policy still applies.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)
    /// Position of the band within one sweep, 0..1 (wrapped). Default 0.
    Q_PROPERTY(double shimmerProgress READ shimmerProgress WRITE setShimmerProgress NOTIFY shimmerProgressChanged)
    /// Length of one sweep in milliseconds, at least 250. Default 1400.
    Q_PROPERTY(int cycleDuration READ cycleDuration WRITE setCycleDuration NOTIFY cycleDurationChanged)
    /// The layout of the shapes. Default TextBlock.
    /// A value that names no member is ignored with a warning.
    Q_PROPERTY(ShimmerTemplate shimmerTemplate READ shimmerTemplate WRITE setShimmerTemplate NOTIFY
            shimmerTemplateChanged)

public:
    /// The values of shimmerTemplate. Template shapes fill the widget less an 8 px margin and follow its size.
    enum ShimmerTemplate : int {
        /// The shapes given to setElements(); nothing without them.
        Custom = 0,
        /// One rounded rectangle, as for a picture.
        ImageCard = 1,
        /// A circle beside two lines of text.
        AvatarTextRow = 2,
        /// Three lines of text.
        TextBlock = 3,
    };
    Q_ENUM(ShimmerTemplate)

    explicit Shimmer(QWidget *parent = nullptr);
    ~Shimmer() override;

    bool isActive() const;
    void setActive(bool active);
    bool isAnimationEnabled() const;
    void setAnimationEnabled(bool enabled);
    double shimmerProgress() const;
    void setShimmerProgress(double progress);
    int cycleDuration() const;
    void setCycleDuration(int durationMs);
    ShimmerTemplate shimmerTemplate() const;
    void setShimmerTemplate(ShimmerTemplate shimmerTemplate);
    /// Whether the band's frame timer runs.
    bool isAnimationRunning() const;

    /// The custom shapes, kept also while a template is shown.
    QList<ShimmerPainter::Element> elements() const;
    /// Shows \a elements and switches to the Custom template. Their rectangles are in widget
    /// coordinates with x counted from the leading edge: right to left each shape stands at the
    /// mirrored place. elements() gives them back as they were set.
    void setElements(const QList<ShimmerPainter::Element> &elements);
    /// Forgets the custom shapes; the template stays as it is.
    void clearElements();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void activeChanged(bool active);
    void animationEnabledChanged(bool enabled);
    void shimmerProgressChanged(double progress);
    void cycleDurationChanged(int durationMs);
    void shimmerTemplateChanged(velora::status_info::Shimmer::ShimmerTemplate shimmerTemplate);
    /// Emitted after setElements(), and after clearElements() when there were shapes to forget.
    void elementsChanged();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<ShimmerPrivate> const d_ptr;
};

} // namespace velora::status_info
