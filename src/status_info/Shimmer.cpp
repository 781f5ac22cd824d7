/*
 * Paints placeholder shapes with a band that sweeps across them while a timer runs. The shapes
 * come from a template laid out for the widget's size or from the caller's own list, and pass
 * through shownElements, which mirrors them for right-to-left layouts, to the frame cache.
 * Whatever changes the shapes must also mark the mirrored copy dirty, or the old ones stay on
 * screen. The palette is a cached copy that has to be rebuilt when the theme or the enabled state
 * changes.
 */
#include "status_info/Shimmer.h"

#include "core/EnumMember_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Logging.h"
#include "status_info/ShimmerFrameCache_p.h"
#include "status_info/StatusPresentationAccessibility_p.h"

#include "core/MotionPolicy.h"

#include <QtCore/QBasicTimer>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimerEvent>
#include <QtGui/QPainter>

#include <cmath>

namespace velora::status_info {

using namespace detail;

namespace {

// Both the timer period and the time that timerEvent counts per tick, so changing it leaves the
// sweep duration alone.
constexpr int FrameInterval = 16;
// The floor in setCycleDuration also keeps the divisor in timerEvent above zero; at 250 ms a tick
// moves the band by 0.064.
constexpr int MinimumCycle = 250;

double wrap(double progress)
{
    if (!std::isfinite(progress))
        return 0.0;
    double wrapped = std::fmod(progress, 1.0);
    if (wrapped < 0.0)
        wrapped += 1.0;
    // fmod of a tiny negative value plus 1 can round to exactly 1.
    return wrapped >= 1.0 ? 0.0 : wrapped;
}

} // namespace

class ShimmerPrivate
{
public:
    explicit ShimmerPrivate(Shimmer *shimmer)
        : q(shimmer)
    { }

    // Visibility is left to updateAnimationState, because paintEvent passes this answer to the
    // frame cache as well.
    bool shouldAnimate() const
    {
        return active && MotionPolicy::instance().shouldAnimate(animationEnabled, MotionPolicy::Continuous)
            && q->isEnabled();
    }

    // Acts only when the wanted and the actual state differ, so repeated calls do not restart a
    // running timer and delay its next tick.
    void updateAnimationState()
    {
        const bool run = shouldAnimate() && q->isVisible();
        if (run && !timer.isActive())
            timer.start(FrameInterval, Qt::CoarseTimer, q);
        else if (!run && timer.isActive())
            timer.stop();
    }

    void rebuildPalette() { palette = ShimmerPainter::paletteFromTheme(q->themeColorsRef(), q->isEnabled()); }

    void rebuildTemplateElements()
    {
        // The mirrored copy derives from these shapes and is stale as soon as they change.
        mirroredDirty = true;
        // Leaves a margin of 8 pixels on each side: a 240 x 72 widget gives its template 224 x 56.
        const QRectF area(8, 8, q->width() - 16, q->height() - 16);
        switch (shimmerTemplate) {
        case Shimmer::ImageCard:
            templateElements = ShimmerPainter::imageCardElements(area, 4);
            break;
        case Shimmer::AvatarTextRow:
            templateElements = ShimmerPainter::avatarTextRowElements(area);
            break;
        case Shimmer::TextBlock:
            templateElements = ShimmerPainter::textBlockElements(area, 3);
            break;
        // The old template shapes may stay, since effectiveElements does not read them in this
        // mode.
        case Shimmer::Custom:
            break;
        }
    }

    const QList<ShimmerPainter::Element> &effectiveElements() const
    {
        return shimmerTemplate == Shimmer::Custom ? customElements : templateElements;
    }

    /*!
        The shapes where they are painted. Their x counts from the leading edge: right to left the
        skeleton is the mirror image, as the content it stands for is. The mirrored shapes are kept
        until the shapes, the width or the direction change, so that the frame cache sees one list.
    */
    const QList<ShimmerPainter::Element> &shownElements()
    {
        const QList<ShimmerPainter::Element> &elements = effectiveElements();
        if (!q->isRightToLeft())
            return elements;
        // The width is part of the test because mirroring measures from the opposite edge: in a
        // 240 pixel widget, a shape 50 wide at x 8 moves to x 182.
        if (mirroredDirty || mirroredWidth != q->width()) {
            // The list shares its data until the loop below writes to it, so the source shapes
            // remain unmirrored.
            mirrored = elements;
            const QRectF outer(q->rect());
            for (ShimmerPainter::Element &element : mirrored)
                element.rect = velora::detail::visualRect(Qt::RightToLeft, outer, element.rect);
            mirroredWidth = q->width();
            mirroredDirty = false;
        }
        return mirrored;
    }

    /// Where the band stands in a sweep as painted: right to left it runs from the right.
    double shownProgress() const { return q->isRightToLeft() ? wrap(1.0 - progress) : progress; }

    Shimmer *const q;
    bool active = true;
    bool animationEnabled = true;
    // Counted in reading direction, from 0 to below 1; only painting reverses it, so right to left
    // 0.25 is shown at 0.75.
    double progress = 0.0;
    int cycleDuration = 1400;
    Shimmer::ShimmerTemplate shimmerTemplate = Shimmer::TextBlock;
    QList<ShimmerPainter::Element> customElements;
    QList<ShimmerPainter::Element> templateElements;
    QList<ShimmerPainter::Element> mirrored;
    // No widget has this width, so the first right-to-left paint computes the mirror.
    int mirroredWidth = -1;
    bool mirroredDirty = true;
    ShimmerPainter::Palette palette;
    // Rasterised shapes, kept while shapes, palette and scale stay: a tick only moves the band.
    detail::ShimmerFrameCache frameCache;
    QBasicTimer timer;
};

Shimmer::Shimmer(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<ShimmerPrivate>(this))
{
    ensureStatusPresentationAccessibilityFactory();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    d_ptr->rebuildPalette();
    d_ptr->rebuildTemplateElements();
    connect(&MotionPolicy::instance(), &MotionPolicy::modeChanged, this, [this] {
        const bool wasRunning = d_ptr->timer.isActive();
        d_ptr->updateAnimationState();
        update();
        // Sent only if the timer started or stopped; a mode change may leave this widget as it
        // was.
        if (wasRunning != d_ptr->timer.isActive())
            notifyShimmerAccessibilityAnimationChanged(this);
    });
}

// Defined here because deleting the private object needs its complete type.
Shimmer::~Shimmer() = default;

bool Shimmer::isActive() const
{
    return d_ptr->active;
}

void Shimmer::setActive(bool active)
{
    if (d_ptr->active == active)
        return;
    d_ptr->active = active;
    d_ptr->updateAnimationState();
    update();
    notifyShimmerAccessibilityActiveChanged(this);
    Q_EMIT activeChanged(active);
}

bool Shimmer::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void Shimmer::setAnimationEnabled(bool enabled)
{
    if (d_ptr->animationEnabled == enabled)
        return;
    d_ptr->animationEnabled = enabled;
    d_ptr->updateAnimationState();
    update();
    notifyShimmerAccessibilityAnimationChanged(this);
    Q_EMIT animationEnabledChanged(enabled);
}

double Shimmer::shimmerProgress() const
{
    return d_ptr->progress;
}

void Shimmer::setShimmerProgress(double progress)
{
    const double wrapped = wrap(progress);
    // qFuzzyCompare does not work well against 0, hence the shift by 1. The wrapped value is
    // compared, so setting 1.0 while at 0 changes nothing.
    if (qFuzzyCompare(1.0 + wrapped, 1.0 + d_ptr->progress))
        return;
    d_ptr->progress = wrapped;
    update();
    Q_EMIT shimmerProgressChanged(wrapped);
}

int Shimmer::cycleDuration() const
{
    return d_ptr->cycleDuration;
}

void Shimmer::setCycleDuration(int durationMs)
{
    // Raised before the comparison, so 100 and 250 count as the same setting. A running sweep
    // keeps its position and takes the new pace at its next tick.
    durationMs = std::max(MinimumCycle, durationMs);
    if (d_ptr->cycleDuration == durationMs)
        return;
    d_ptr->cycleDuration = durationMs;
    d_ptr->updateAnimationState();
    Q_EMIT cycleDurationChanged(durationMs);
}

Shimmer::ShimmerTemplate Shimmer::shimmerTemplate() const
{
    return d_ptr->shimmerTemplate;
}

void Shimmer::setShimmerTemplate(ShimmerTemplate shimmerTemplate)
{
    // Turned away before it is stored, since rebuildTemplateElements has no case for an unknown
    // template and would leave the previous shapes in place.
    if (!velora::detail::acceptEnumValue(shimmerTemplate, velora::logging::layoutCategory()))
        return;
    if (d_ptr->shimmerTemplate == shimmerTemplate)
        return;
    d_ptr->shimmerTemplate = shimmerTemplate;
    // The caller's own shapes are kept, so returning to Custom shows them again.
    d_ptr->rebuildTemplateElements();
    updateGeometry();
    update();
    Q_EMIT shimmerTemplateChanged(shimmerTemplate);
}

bool Shimmer::isAnimationRunning() const
{
    return d_ptr->timer.isActive();
}

QList<ShimmerPainter::Element> Shimmer::elements() const
{
    return d_ptr->customElements;
}

void Shimmer::setElements(const QList<ShimmerPainter::Element> &elements)
{
    // Stored before the template signal below, so a slot that calls elements() already gets the
    // new list.
    d_ptr->customElements = elements;
    d_ptr->mirroredDirty = true;
    // A slot on the first signal may delete the widget, in which case nothing after it may run.
    const QPointer<Shimmer> guard(this);
    if (d_ptr->shimmerTemplate != Custom) {
        d_ptr->shimmerTemplate = Custom;
        Q_EMIT shimmerTemplateChanged(Custom);
        if (!guard)
            return;
    }
    updateGeometry();
    update();
    Q_EMIT elementsChanged();
}

void Shimmer::clearElements()
{
    if (d_ptr->customElements.isEmpty())
        return;
    // The template setting stays: under Custom the widget goes blank, under a template the picture
    // does not change.
    d_ptr->customElements.clear();
    d_ptr->mirroredDirty = true;
    update();
    Q_EMIT elementsChanged();
}

QSize Shimmer::sizeHint() const
{
    switch (d_ptr->shimmerTemplate) {
    case ImageCard:
        return QSize(240, 140);
    case AvatarTextRow:
        return QSize(240, 56);
    // Custom shapes get the same hint as TextBlock, whatever area they cover.
    default:
        return QSize(240, 72);
    }
}

QSize Shimmer::minimumSizeHint() const
{
    return QSize(32, 24);
}

void Shimmer::onThemeUpdated()
{
    d_ptr->rebuildPalette();
    update();
}

// At the default 1400 ms each tick adds 16 / 1400, about 0.0114, so a sweep takes 87.5 ticks.
// Every tick of this timer emits shimmerProgressChanged.
void Shimmer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != d_ptr->timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // A fixed step per tick: the band keeps its pace through timer jitter.
    d_ptr->progress = wrap(d_ptr->progress + double(FrameInterval) / double(d_ptr->cycleDuration));
    update();
    Q_EMIT shimmerProgressChanged(d_ptr->progress);
}

void Shimmer::paintEvent(QPaintEvent *)
{
    // An inactive widget paints nothing, and its translucent background lets the parent show
    // through.
    if (!d_ptr->active)
        return;
    QPainter painter(this);
    d_ptr->frameCache.paint(
        &painter, d_ptr->shownElements(), d_ptr->palette, d_ptr->shownProgress(), d_ptr->shouldAnimate());
}

void Shimmer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Template shapes are computed for one size. Under Custom this only marks the mirror dirty.
    d_ptr->rebuildTemplateElements();
}

void Shimmer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The widget counts as visible by now, so a timer held back during setup can start.
    d_ptr->updateAnimationState();
}

void Shimmer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    d_ptr->updateAnimationState();
}

void Shimmer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The enabled state feeds both the palette and shouldAnimate, so both are brought up to date
    // before the repaint.
    if (event->type() == QEvent::EnabledChange) {
        d_ptr->rebuildPalette();
        d_ptr->updateAnimationState();
        update();
        notifyShimmerAccessibilityEnabledChanged(this);
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        // The shapes themselves stay valid when the direction changes; only the mirrored copy and
        // the way the band runs depend on it.
        d_ptr->mirroredDirty = true;
        update();
    }
}

} // namespace velora::status_info
