/*
 * Draws a vertical scroll track with text labels at chosen offsets and turns mouse, wheel and key
 * input into scroll requests. Input handlers go through requestScrollTo(), which adds
 * scrollRequested() to valueChanged(); setValue() and updates from the connected view emit
 * valueChanged() alone, so the view's own scrolling is not sent back to it. Layout, painting and
 * pointer mapping share trackRect(), so they agree on where an offset lies. The label layout is
 * cached in the private part and rebuilt by visibleLabelLayout() once a dirty flag is set or the
 * size differs.
 */
#include "scrolling/AnnotatedScrollBar.h"

#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/OwnedHelper_p.h"
#include "core/Painting_p.h"
#include "core/ScreenExtent_p.h"
#include "core/TextGrowth_p.h"
#include "core/Typography.h"
#include "scrolling/AnnotatedScrollBarAccessibility_p.h"
#include "scrolling/ScrollView.h"
#include "status_info/ToolTip.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velora::scrolling {

AnnotatedScrollBarLabel::AnnotatedScrollBarLabel(const QString &text, int offset, const QString &detailText)
    : text(text)
    , offset(offset)
    , detailText(detailText)
{
}

// The detail text counts too, so setLabels() treats a list that differs in nothing but a detail
// text as a change.
bool AnnotatedScrollBarLabel::operator==(const AnnotatedScrollBarLabel &other) const
{
    return offset == other.offset && text == other.text && detailText == other.detailText;
}

bool AnnotatedScrollBarLabel::operator!=(const AnnotatedScrollBarLabel &other) const
{
    return !(*this == other);
}

namespace {

// Brings a 64-bit result back into int range instead of letting it wrap: 2147483647 + 20 gives
// 2147483647. Wheel and key handlers compute their targets in qint64 for this reason.
int saturated(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// In double: the span of a range near the int limits does not fit an int.
double offsetY(const QRectF &track, int minimum, int maximum, int offset)
{
    // An empty range or a track without height has no scale to divide by, so every offset lands in
    // the middle of the track.
    if (track.height() <= 0 || minimum == maximum)
        return track.center().y();
    const double span = double(maximum) - double(minimum);
    // Offsets outside the range are held at the nearer end. With a track from 18.5 of height 498
    // and a range of 0 to 1000, offset 250 gives 18.5 + 498 * 250 / 1000 = 143, and offset 1500
    // gives the bottom, 516.5.
    return track.top() + track.height() * (double(std::clamp(offset, minimum, maximum)) - minimum) / span;
}

QSize atLeastOne(const QSize &size)
{
    return velora::detail::boundedExtent(size, 1);
}

} // namespace

// Holds the bar's state, its cached label layout and the detail tip. The caches are refreshed from
// const methods of the bar, which is possible because they live behind its pointer.
class AnnotatedScrollBarPrivate
{
public:
    using VisibleLabel = AnnotatedScrollBar::VisibleLabel;

    explicit AnnotatedScrollBarPrivate(AnnotatedScrollBar *bar)
        : q(bar)
    {
    }

    // Common tail of the metric setters. Pass true when the size hints themselves change, so that
    // the parent layout asks for them again; otherwise a new label layout and a repaint are
    // enough. The metric must be stored first, since slots of layoutMetricsChanged() may read it.
    void applyLayoutMetricChange(bool geometry)
    {
        layoutDirty = true;
        if (geometry)
            q->updateGeometry();
        q->update();
        Q_EMIT q->layoutMetricsChanged();
    }

    status_info::ToolTip *ensureDetailTip();
    void hideDetail();
    void showDetail(const QString &text, const QPoint &local);
    void updateDetailForPosition(const QPoint &position);

    AnnotatedScrollBar *const q;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    int pageStep = 0;
    QSize preferredSize { 97, 535 };
    QSize minimumBarSize { 48, 96 };
    int verticalPadding = 17;
    QSize caretSize { 14, 16 };
    int labelColumnWidth = 31;
    /// The column the size hint last asked for; a font scale changes it.
    int laidOutColumnWidth = 31;
    // The column at the current font scale. labelColumnWidth keeps the unscaled setting, which is
    // what the public getter returns.
    int shownColumnWidth(const VeloraElement &bar) const
    {
        return velora::detail::grownWidth(labelColumnWidth, bar, Typography::FontRole::Body);
    }
    int labelLineHeight = 20;
    int minimumLabelSpacing = 20;
    int indicatorWidth = 29;
    int indicatorThickness = 3;
    int lineStepFallback = 16;
    QList<AnnotatedScrollBarLabel> labels;
    /// Label indices stable-sorted by offset; rebuilt on first layout after a label change.
    std::vector<int> labelOrder;
    // Separate from layoutDirty because the order depends on the labels alone: a resize or a new
    // range moves labels without sorting them again.
    bool labelOrderDirty = true;
    QList<VisibleLabel> visibleLabels;
    bool layoutDirty = true;
    /// The label font, built once per theme change instead of once per paint.
    QFont labelFont;
    // The widget size the cached layout was made for; the invalid start value matches no real
    // size.
    QSize layoutSize { -1, -1 };
    std::function<QString(int)> detailLabelProvider;
    // A window of its own, so an application that deletes its top-level widgets may delete it first.
    velora::detail::OwnedHelper<status_info::ToolTip> detailTip;
    // Tracks what the bar last asked for, apart from the tip window, which may have been deleted
    // by then.
    bool detailVisible = false;
    QString detailLabelText;
    bool hovered = false;
    bool pressed = false;
    QPointer<ScrollView> scrollView;
    // Handles of the connections made by connectToScrollView(), kept so that
    // disconnectScrollView() can undo exactly those and leave the application's own connections
    // alone.
    QList<QMetaObject::Connection> scrollViewConnections;
    QColor textColor;
    QColor caretColor;
    QColor indicatorColor;
    QColor indicatorActiveColor;
    QColor disabledColor;
};

AnnotatedScrollBar::AnnotatedScrollBar(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<AnnotatedScrollBarPrivate>(this))
{
    detail::ensureAnnotatedScrollBarAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Moves must arrive with no button held, because hovering alone updates the detail tip.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    d_ptr->ensureDetailTip();
    // The colours and the label font have no useful defaults; this call fills them, and it needs
    // the private part to exist.
    onThemeUpdated();
}

AnnotatedScrollBar::~AnnotatedScrollBar()
{
    // The handlers read the private part, so they are cut off while it still exists rather than
    // left to the base class destructor, which runs after the members are gone.
    disconnectScrollView();
    if (d_ptr->detailTip)
        d_ptr->detailTip->hide();
}

// ---- range and value ----

int AnnotatedScrollBar::minimum() const
{
    return d_ptr->minimum;
}

int AnnotatedScrollBar::maximum() const
{
    return d_ptr->maximum;
}

// A minimum above the current maximum swaps the two ends: with a range of 0 to 10, setMinimum(50)
// gives 10 to 50.
void AnnotatedScrollBar::setMinimum(int minimum)
{
    setRange(minimum, d_ptr->maximum);
}

void AnnotatedScrollBar::setMaximum(int maximum)
{
    setRange(d_ptr->minimum, maximum);
}

// Accepts the ends in either order and pulls the value into the new range. Range and value are
// both stored before anything is announced, so a slot of rangeChanged() already reads a value that
// fits.
void AnnotatedScrollBar::setRange(int a, int b)
{
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    if (low == d_ptr->minimum && high == d_ptr->maximum)
        return;
    d_ptr->minimum = low;
    d_ptr->maximum = high;
    const int clamped = std::clamp(d_ptr->value, low, high);
    const bool valueChangedNow = clamped != d_ptr->value;
    d_ptr->value = clamped;
    // Label positions are fractions of the range, so a new range moves them even though the labels
    // and their order stay the same.
    d_ptr->layoutDirty = true;
    updateGeometry();
    update();
    detail::notifyAnnotatedScrollBarRangeChanged(this);
    if (valueChangedNow)
        detail::notifyAnnotatedScrollBarValueChanged(this);
    // A slot of rangeChanged() may delete the bar; the guard then keeps valueChanged() from being
    // emitted on a dead object. The local copies are used for the same reason.
    QPointer<AnnotatedScrollBar> guard(this);
    Q_EMIT rangeChanged(low, high);
    if (guard && valueChangedNow)
        Q_EMIT valueChanged(clamped);
}

int AnnotatedScrollBar::value() const
{
    return d_ptr->value;
}

// Stores the clamped value through a reference to the private part's field, then repaints and
// tells assistive technology. It returns false when clamping leaves the value as it was, and the
// callers then emit nothing, which also ends the echo between the bar and a connected view.
static bool setValueInternal(AnnotatedScrollBar *bar, int &stored, int value, int minimum, int maximum)
{
    const int clamped = std::clamp(value, minimum, maximum);
    if (clamped == stored)
        return false;
    stored = clamped;
    bar->update();
    detail::notifyAnnotatedScrollBarValueChanged(bar);
    return true;
}

void AnnotatedScrollBar::setValue(int value)
{
    if (setValueInternal(this, d_ptr->value, value, d_ptr->minimum, d_ptr->maximum))
        Q_EMIT valueChanged(d_ptr->value);
}

void AnnotatedScrollBar::setValueFromExternal(int value)
{
    setValue(value);
}

// The path for user input. It announces the new value first and then asks for the scroll, which
// the connected view carries out. A request that clamps to the current value, such as paging down
// at the maximum, emits neither signal.
void AnnotatedScrollBar::requestScrollTo(int value)
{
    if (!setValueInternal(this, d_ptr->value, value, d_ptr->minimum, d_ptr->maximum))
        return;
    // Copied before the first signal, since a slot may set another value or delete the bar; both
    // signals then carry the same number.
    const int current = d_ptr->value;
    QPointer<AnnotatedScrollBar> guard(this);
    Q_EMIT valueChanged(current);
    if (guard)
        Q_EMIT scrollRequested(current);
}

int AnnotatedScrollBar::pageStep() const
{
    return d_ptr->pageStep;
}

void AnnotatedScrollBar::setPageStep(int pageStep)
{
    // A negative step becomes 0, which means no page size is known: lineStep() then works from the
    // range instead.
    pageStep = std::max(0, pageStep);
    if (pageStep == d_ptr->pageStep)
        return;
    d_ptr->pageStep = pageStep;
    d_ptr->layoutDirty = true;
    update();
    Q_EMIT pageStepChanged(pageStep);
}

// Distance of one arrow key press or wheel event: a tenth of the page, else a twentieth of the
// range, else the fallback when the range is empty. The result is at least 1, so input can move
// the value. A page of 200 gives 20 and a page of 19 gives 1; with no page, a range of 0 to 1000
// gives 50.
int AnnotatedScrollBar::lineStep() const
{
    if (d_ptr->pageStep > 0)
        return d_ptr->pageStep >= 20 ? d_ptr->pageStep / 10 : 1;
    // The span of a range near the int limits does not fit an int.
    const qint64 span = qint64(d_ptr->maximum) - d_ptr->minimum;
    // The quotient fits an int even for the widest range, as 4294967295 / 20 is about 215 million.
    if (span > 0)
        return span >= 40 ? int(span / 20) : 1;
    return d_ptr->lineStepFallback;
}

// ---- layout metrics ----

int AnnotatedScrollBar::verticalPadding() const
{
    return d_ptr->verticalPadding;
}

void AnnotatedScrollBar::setVerticalPadding(int padding)
{
    // Bounded before the comparison, so a request that ends up at the current value causes no
    // layout and no signal. The other metric setters keep the same order.
    padding = velora::detail::boundedSignedExtent(padding);
    if (padding == d_ptr->verticalPadding)
        return;
    d_ptr->verticalPadding = padding;
    d_ptr->applyLayoutMetricChange(false);
}

int AnnotatedScrollBar::labelColumnWidth() const
{
    return d_ptr->labelColumnWidth;
}

void AnnotatedScrollBar::setLabelColumnWidth(int width)
{
    width = velora::detail::boundedSignedExtent(width);
    if (width == d_ptr->labelColumnWidth)
        return;
    d_ptr->labelColumnWidth = width;
    d_ptr->applyLayoutMetricChange(false);
}

int AnnotatedScrollBar::labelLineHeight() const
{
    return d_ptr->labelLineHeight;
}

void AnnotatedScrollBar::setLabelLineHeight(int height)
{
    height = velora::detail::boundedExtent(height, 1);
    if (height == d_ptr->labelLineHeight)
        return;
    d_ptr->labelLineHeight = height;
    d_ptr->applyLayoutMetricChange(false);
}

int AnnotatedScrollBar::minimumLabelSpacing() const
{
    return d_ptr->minimumLabelSpacing;
}

void AnnotatedScrollBar::setMinimumLabelSpacing(int spacing)
{
    spacing = velora::detail::boundedExtent(spacing);
    if (spacing == d_ptr->minimumLabelSpacing)
        return;
    d_ptr->minimumLabelSpacing = spacing;
    d_ptr->applyLayoutMetricChange(false);
}

int AnnotatedScrollBar::indicatorWidth() const
{
    return d_ptr->indicatorWidth;
}

void AnnotatedScrollBar::setIndicatorWidth(int width)
{
    width = velora::detail::boundedSignedExtent(width);
    if (width == d_ptr->indicatorWidth)
        return;
    d_ptr->indicatorWidth = width;
    d_ptr->applyLayoutMetricChange(false);
}

int AnnotatedScrollBar::indicatorThickness() const
{
    return d_ptr->indicatorThickness;
}

void AnnotatedScrollBar::setIndicatorThickness(int thickness)
{
    thickness = velora::detail::boundedSignedExtent(thickness);
    if (thickness == d_ptr->indicatorThickness)
        return;
    d_ptr->indicatorThickness = thickness;
    d_ptr->applyLayoutMetricChange(false);
}

QSize AnnotatedScrollBar::preferredSize() const
{
    return d_ptr->preferredSize;
}

void AnnotatedScrollBar::setPreferredSize(const QSize &size)
{
    const QSize s = atLeastOne(size);
    if (s == d_ptr->preferredSize)
        return;
    // This size feeds sizeHint() directly, hence the true below, which makes the parent layout ask
    // again.
    d_ptr->preferredSize = s;
    d_ptr->applyLayoutMetricChange(true);
}

QSize AnnotatedScrollBar::minimumBarSize() const
{
    return d_ptr->minimumBarSize;
}

void AnnotatedScrollBar::setMinimumBarSize(const QSize &size)
{
    const QSize s = atLeastOne(size);
    if (s == d_ptr->minimumBarSize)
        return;
    d_ptr->minimumBarSize = s;
    d_ptr->applyLayoutMetricChange(true);
}

QSize AnnotatedScrollBar::caretSize() const
{
    return d_ptr->caretSize;
}

void AnnotatedScrollBar::setCaretSize(const QSize &size)
{
    const QSize s = atLeastOne(size);
    if (s == d_ptr->caretSize)
        return;
    d_ptr->caretSize = s;
    d_ptr->applyLayoutMetricChange(false);
}

int AnnotatedScrollBar::lineStepFallback() const
{
    return d_ptr->lineStepFallback;
}

void AnnotatedScrollBar::setLineStepFallback(int step)
{
    step = std::max(1, step);
    if (step == d_ptr->lineStepFallback)
        return;
    d_ptr->lineStepFallback = step;
    // Nothing drawn or measured depends on the fallback, so the signal is emitted without a new
    // layout or a repaint.
    Q_EMIT layoutMetricsChanged();
}

// ---- labels ----

QList<AnnotatedScrollBarLabel> AnnotatedScrollBar::labels() const
{
    return d_ptr->labels;
}

// Marks both caches stale after a change of the label list. The order cache holds indices into
// that list, so leaving it alone after a removal would make the next layout read past the end. The
// caller emits labelsChanged() afterwards.
static void labelsChangedNow(AnnotatedScrollBar *bar, bool &dirty, bool &orderDirty)
{
    dirty = true;
    orderDirty = true;
    bar->update();
    detail::notifyAnnotatedScrollBarStructureChanged(bar);
}

void AnnotatedScrollBar::setLabels(const QList<AnnotatedScrollBarLabel> &labels)
{
    if (labels == d_ptr->labels)
        return;
    d_ptr->labels = labels;
    labelsChangedNow(this, d_ptr->layoutDirty, d_ptr->labelOrderDirty);
    Q_EMIT labelsChanged();
}

// Appends without looking for duplicates and signals once per call; setLabels() replaces the whole
// list with a single signal. The label may have any offset, because the layout sorts.
void AnnotatedScrollBar::addLabel(const AnnotatedScrollBarLabel &label)
{
    d_ptr->labels.append(label);
    labelsChangedNow(this, d_ptr->layoutDirty, d_ptr->labelOrderDirty);
    Q_EMIT labelsChanged();
}

void AnnotatedScrollBar::clearLabels()
{
    if (d_ptr->labels.isEmpty())
        return;
    d_ptr->labels.clear();
    labelsChangedNow(this, d_ptr->layoutDirty, d_ptr->labelOrderDirty);
    Q_EMIT labelsChanged();
}

// Copies the labels that survived the spacing rule, in order from top to bottom. They can be fewer
// than labels() when some would crowd others.
QList<AnnotatedScrollBarLabel> AnnotatedScrollBar::visibleLabels() const
{
    QList<AnnotatedScrollBarLabel> result;
    const QList<VisibleLabel> &layout = visibleLabelLayout();
    result.reserve(layout.size());
    for (const VisibleLabel &label : layout)
        result.append(AnnotatedScrollBarLabel(label.text, label.offset, label.detailText));
    return result;
}

int AnnotatedScrollBar::visibleLabelCount() const
{
    return int(visibleLabelLayout().size());
}

// Chooses and places the labels that fit, and caches the result until it is marked dirty or the
// size changes. The returned reference points to that cache, so a later rebuild changes its
// contents: copy what is needed before emitting a signal or calling code that may alter the bar.
const QList<AnnotatedScrollBar::VisibleLabel> &AnnotatedScrollBar::visibleLabelLayout() const
{
    if (!d_ptr->layoutDirty && d_ptr->layoutSize == size())
        return d_ptr->visibleLabels;

    const QRectF track = trackRect();
    // The labels' column, lines and spacing grow with their text at larger font scales.
    const QRect column(
        0, qRound(track.top()), std::min(d_ptr->shownColumnWidth(*this), width()), qRound(track.height()));
    // Sorts indices instead of the labels, so labels() keeps the application's order and each
    // visible label can report its index in it. Labels with equal offsets stay in list order.
    if (d_ptr->labelOrderDirty) {
        const qsizetype count = d_ptr->labels.size();
        d_ptr->labelOrder.resize(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            d_ptr->labelOrder[size_t(i)] = int(i);
        const auto byOffset
            = [this](int a, int b) { return d_ptr->labels.at(a).offset < d_ptr->labels.at(b).offset; };
        // Labels are often supplied in ascending order, and the check then costs one pass instead
        // of a sort.
        if (!std::is_sorted(d_ptr->labelOrder.begin(), d_ptr->labelOrder.end(), byOffset))
            std::stable_sort(d_ptr->labelOrder.begin(), d_ptr->labelOrder.end(), byOffset);
        d_ptr->labelOrderDirty = false;
    }
    // A candidate is a position in the offset order, measured only when the walk below looks at it.
    struct Candidate
    {
        int index;
        double y;
        int top;
    };
    // The same growth is added to the line height and to the spacing, so the room left between
    // neighbouring lines stays as set when the font scale rises.
    const int growth = velora::detail::lineHeightGrowth(*this, Typography::FontRole::Body);
    const int lineHeight = d_ptr->labelLineHeight + growth;
    const int spacing = d_ptr->minimumLabelSpacing + growth;
    // The line is centred on its offset's y and rounded to whole pixels: y 100 with a line height
    // of 20 gives a top of 90.
    const auto candidateAt = [&](size_t position) {
        const int index = d_ptr->labelOrder[position];
        const double y = offsetY(track, d_ptr->minimum, d_ptr->maximum, d_ptr->labels.at(index).offset);
        return Candidate { index, y, qRound(y - lineHeight / 2.0) };
    };
    // The middle pixel row of the line; for a top of 90 and a height of 20 it is (90 + 109) / 2 =
    // 99.
    const auto centre = [lineHeight](const Candidate &c) { return (c.top + (c.top + lineHeight - 1)) / 2; };
    const auto crowds = [&centre, spacing](const Candidate &a, const Candidate &b) {
        // Centres exactly the spacing apart do not crowd. The subtraction is done in 64 bits so
        // that two far apart positions cannot overflow.
        return std::abs(qint64(centre(a)) - centre(b)) < spacing;
    };

    // The first and the last candidate are accepted before those between, which are visited in
    // ascending order. Positions, and so centres, never fall as the offset grows: the accepted labels
    // nearest to a candidate are the last one accepted before it and the last candidate, and the next
    // candidate clear of the previous one is found by bisection rather than by visiting every label,
    // so that thousands of labels cost little more than the few that are kept.
    std::vector<Candidate> kept;
    const size_t count = d_ptr->labelOrder.size();
    if (count > 0) {
        const size_t lastIndex = count - 1;
        const Candidate first = candidateAt(0);
        const Candidate last = candidateAt(lastIndex);
        kept.push_back(first);
        // A single label is both first and last and must not be kept twice. When the last one
        // crowds the first, the first wins.
        const bool lastAccepted = lastIndex > 0 && !crowds(first, last);
        if (lastAccepted)
            kept.push_back(last);
        Candidate previous = first;
        size_t from = 1;
        while (from < lastIndex) {
            // Finds the first position clear of the previous label. With a spacing of 20 and
            // centres 99, 109, 119, 129 and 199, the search from position 1 tests 119 (clear),
            // then 109 (crowded) and settles on 119. The next search, from position 3, finds 129
            // crowded, reaches the last position and ends the walk; 99, 119 and 199 are kept.
            size_t low = from;
            size_t high = lastIndex;
            while (low < high) {
                const size_t middle = low + (high - low) / 2;
                if (crowds(previous, candidateAt(middle)))
                    low = middle + 1;
                else
                    high = middle;
            }
            // Only the last label is left, and whether it is kept was decided before the walk.
            if (low >= lastIndex)
                break;
            const Candidate candidate = candidateAt(low);
            // Every later candidate lies as close to the last one or closer.
            if (lastAccepted && crowds(last, candidate))
                break;
            kept.push_back(candidate);
            previous = candidate;
            from = low + 1;
        }
    }
    QList<VisibleLabel> accepted;
    accepted.reserve(qsizetype(kept.size()));
    for (const Candidate &candidate : kept) {
        const AnnotatedScrollBarLabel &label = d_ptr->labels.at(candidate.index);
        accepted.append({ label.text, label.offset, label.detailText, candidate.index, candidate.y,
            QRect(column.x(), candidate.top, column.width(), lineHeight) });
    }
    // The last label was pushed second, so the kept ones are put back in order from top to bottom.
    // Adding 1.0 lets the fuzzy comparison work for a y of 0, and positions that count as equal
    // fall back to the label index.
    std::stable_sort(accepted.begin(), accepted.end(), [](const VisibleLabel &a, const VisibleLabel &b) {
        if (qFuzzyCompare(1.0 + a.y, 1.0 + b.y))
            return a.index < b.index;
        return a.y < b.y;
    });
    d_ptr->visibleLabels = std::move(accepted);
    d_ptr->layoutDirty = false;
    // Recorded with the cache so that a size change is noticed even when the layout is queried
    // before the resize event arrives.
    d_ptr->layoutSize = size();
    return d_ptr->visibleLabels;
}

// ---- detail ----

void AnnotatedScrollBar::setDetailLabelProvider(std::function<QString(int)> provider)
{
    d_ptr->detailLabelProvider = std::move(provider);
    // Removing the provider hides a detail that is showing, even one taken from a label. The next
    // pointer move may show the label's own text again.
    if (!d_ptr->detailLabelProvider && d_ptr->detailVisible) {
        d_ptr->detailVisible = false;
        d_ptr->detailLabelText.clear();
        if (d_ptr->detailTip)
            d_ptr->detailTip->hide();
    }
}

void AnnotatedScrollBar::clearDetailLabelProvider()
{
    setDetailLabelProvider({});
}

bool AnnotatedScrollBar::hasDetailLabelProvider() const
{
    return bool(d_ptr->detailLabelProvider);
}

QString AnnotatedScrollBar::detailLabelText() const
{
    return d_ptr->detailLabelText;
}

bool AnnotatedScrollBar::isDetailLabelVisible() const
{
    return d_ptr->detailVisible;
}

// Widens a label's clickable area by 4 pixels on the left, top and bottom and by 8 on the right,
// towards the track. A label at (0, 90) sized 31 by 20 then answers for x from -4 to 38 and y from
// 86 to 113.
static QRect labelHitRect(const QRect &rect)
{
    return rect.adjusted(-4, -4, 8, 4);
}

// Widened areas of neighbours may overlap; the first match, which is the upper label, wins.
// Returns the position in the layout, not the index in labels(), or -1 when the point is on no
// label.
static int labelIndexAt(const QList<AnnotatedScrollBar::VisibleLabel> &layout, const QPoint &point)
{
    for (qsizetype i = 0; i < layout.size(); ++i) {
        if (labelHitRect(layout.at(i).rect).contains(point))
            return int(i);
    }
    return -1;
}

// ---- scroll view ----

void AnnotatedScrollBar::connectToScrollView(ScrollView *view)
{
    const auto synchronise = [this] {
        ScrollView *connected = d_ptr->scrollView;
        QScrollBar *bar = connected ? connected->verticalScrollBar() : nullptr;
        if (!bar)
            return;
        // The range must come first. With an old range of 0 to 0, a value of 300 would be clamped
        // to 0 if it were set before the new range.
        setRange(bar->minimum(), bar->maximum());
        setPageStep(bar->pageStep());
        setValueFromExternal(bar->value());
    };
    // The same view again is read afresh without connecting twice, which would run each handler
    // two times per change.
    if (view && view == d_ptr->scrollView) {
        synchronise();
        return;
    }
    disconnectScrollView();
    if (!view)
        return;
    d_ptr->scrollView = view;
    synchronise();
    QScrollBar *bar = view->verticalScrollBar();
    if (bar) {
        d_ptr->scrollViewConnections.append(connect(bar, &QScrollBar::rangeChanged, this, synchronise));
        d_ptr->scrollViewConnections.append(connect(bar, &QScrollBar::valueChanged, this, [this, bar](int v) {
            // Sets the value without scrollRequested(), so a scroll that began in the view does
            // not return to it as a request. The scroll position handler below may deliver the
            // same number again, and that second call changes nothing.
            setValueFromExternal(v);
            setPageStep(bar->pageStep());
        }));
    }
    d_ptr->scrollViewConnections.append(
        connect(view, &ScrollView::scrollPositionChanged, this, [this, view](int, int v) {
            setValueFromExternal(v);
            if (QScrollBar *vertical = view->verticalScrollBar())
                setPageStep(vertical->pageStep());
        }));
    d_ptr->scrollViewConnections.append(
        connect(this, &AnnotatedScrollBar::scrollRequested, view, [this, view](int offset) {
            // The current horizontal offset is passed along so that a request from this vertical
            // bar leaves the sideways position alone.
            if (d_ptr->scrollView == view)
                view->scrollTo(view->horizontalOffset(), offset, false);
        }));
    // By the time destroyed() is emitted the QPointer is already null; what remains is to drop the
    // stored connection handles.
    d_ptr->scrollViewConnections.append(
        connect(view, &QObject::destroyed, this, [this] { disconnectScrollView(); }));
}

void AnnotatedScrollBar::disconnectScrollView()
{
    for (const QMetaObject::Connection &connection : std::as_const(d_ptr->scrollViewConnections))
        disconnect(connection);
    d_ptr->scrollViewConnections.clear();
    d_ptr->scrollView.clear();
}

ScrollView *AnnotatedScrollBar::connectedScrollView() const
{
    return d_ptr->scrollView;
}

// ---- geometry ----

QRectF AnnotatedScrollBar::trackRect() const
{
    const double w = width();
    const double h = height();
    const double half = d_ptr->indicatorThickness / 2.0;
    // On a bar too short for its padding, both ends meet in the middle: a height of 20 gives top
    // and bottom 10. The zero height is what offsetY() and offsetAtPosition() test for before
    // dividing.
    const double top = std::min(d_ptr->verticalPadding + half, h / 2.0);
    const double bottom = std::max(h - d_ptr->verticalPadding - half, top);
    const double x = std::max(w - d_ptr->indicatorWidth, 0.0);
    return QRectF(x, top, std::min(w, double(d_ptr->indicatorWidth)), bottom - top);
}

double AnnotatedScrollBar::yForOffset(int offset) const
{
    return offsetY(trackRect(), d_ptr->minimum, d_ptr->maximum, offset);
}

// The inverse of yForOffset(). Points above or below the track count as its ends, so a drag past
// them stays at the minimum or maximum. With a track of 498 pixels and a range of 0 to 1000, y 143
// gives 124.5 / 498 * 1000 = 250; one pixel covers about two units, so the pointer cannot reach
// every value.
int AnnotatedScrollBar::offsetAtPosition(const QPoint &position) const
{
    const QRectF track = trackRect();
    if (track.height() <= 0 || d_ptr->minimum == d_ptr->maximum)
        return d_ptr->minimum;
    const double y = std::clamp(double(position.y()), track.top(), track.top() + track.height());
    const double span = double(d_ptr->maximum) - double(d_ptr->minimum);
    const qint64 value
        = qint64(d_ptr->minimum) + qint64(std::llround((y - track.top()) / track.height() * span));
    return std::clamp(saturated(value), d_ptr->minimum, d_ptr->maximum);
}

// Must use the same rectangle as paintEvent(), or callers would be told a place where the
// indicator is not drawn.
QPointF AnnotatedScrollBar::indicatorCenter() const
{
    const QRectF track = trackRect();
    const QRectF rect(track.right() - d_ptr->indicatorWidth,
        yForOffset(d_ptr->value) - d_ptr->indicatorThickness / 2.0, d_ptr->indicatorWidth,
        d_ptr->indicatorThickness);
    return rect.center();
}

// Adds just the width the column gained from the font scale: if a column of 31 grows to 40, a
// preferred width of 97 becomes 106.
QSize AnnotatedScrollBar::sizeHint() const
{
    return d_ptr->preferredSize + QSize(d_ptr->shownColumnWidth(*this) - d_ptr->labelColumnWidth, 0);
}

QSize AnnotatedScrollBar::minimumSizeHint() const
{
    return d_ptr->minimumBarSize;
}

// ---- theme and painting ----

void AnnotatedScrollBar::onThemeUpdated()
{
    // Theme broadcasts may arrive while the private part is being built or torn down.
    if (!d_ptr)
        return;
    const Colors &colors = themeColorsRef();
    d_ptr->textColor = colors.textPrimary;
    d_ptr->caretColor = effectiveThemeUsesDarkAppearance() ? QColor::fromRgbF(1, 1, 1, 0.54)
                                                       : QColor::fromRgbF(0, 0, 0, 0.45);
    d_ptr->indicatorColor = colors.accentDefault;
    d_ptr->indicatorActiveColor = colors.accentSecondary;
    d_ptr->disabledColor = colors.textDisabled;
    d_ptr->labelFont = themeFont(Typography::FontRole::Body).toQFont();
    d_ptr->labelFont.setHintingPreference(QFont::PreferVerticalHinting);
    d_ptr->labelFont.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    // The growth of the label lines comes from the font, so positions and the choice of visible
    // labels may change with the theme.
    d_ptr->layoutDirty = true;
    // The parent layout is disturbed only when the column really changed width; a mere change of
    // colours ends in a repaint.
    if (const int column = d_ptr->shownColumnWidth(*this); column != d_ptr->laidOutColumnWidth) {
        d_ptr->laidOutColumnWidth = column;
        updateGeometry();
    }
    if (d_ptr->detailTip)
        static_cast<VeloraElement *>(d_ptr->detailTip.get())->onThemeUpdated();
    update();
}

void AnnotatedScrollBar::paintEvent(QPaintEvent *)
{
    // Fetched before painting starts, since this call may rebuild the layout.
    const QList<VisibleLabel> &layout = visibleLabelLayout();
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);

    const bool enabled = isEnabled();
    const QColor text = enabled ? d_ptr->textColor : d_ptr->disabledColor;
    const QColor caret = enabled ? d_ptr->caretColor : d_ptr->disabledColor;
    // Disabled wins over hover and press. The pressed state keeps the active colour during a drag
    // even if hover has been cleared.
    const QColor indicator = !enabled ? d_ptr->disabledColor
        : (d_ptr->hovered || d_ptr->pressed) ? d_ptr->indicatorActiveColor
                                     : d_ptr->indicatorColor;

    painter.setFont(d_ptr->labelFont);
    painter.setPen(text);
    for (const VisibleLabel &label : layout)
        // The labels stand beside the track, which keeps its side in either direction.
        painter.drawText(label.rect, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, label.text);

    const int w = width();
    const int caretX = std::max(w - d_ptr->caretSize.width(), 0);
    const int caretWidth = std::min(w, d_ptr->caretSize.width());
    const QRect topCaret(caretX, 0, caretWidth, d_ptr->caretSize.height());
    // The row is kept at 0 or below it, so on a bar shorter than the caret the glyph starts at the
    // top edge. At a height of 535 it starts at 535 - 1 - 16 = 518.
    const QRect bottomCaret(
        caretX, std::max(height() - 1 - d_ptr->caretSize.height(), 0), caretWidth, d_ptr->caretSize.height());
    painter.setPen(caret);
    Typography::Icons::paintGlyph(painter, topCaret, Typography::Icons::FlipViewPrevV, 8, Qt::AlignCenter);
    Typography::Icons::paintGlyph(painter, bottomCaret, Typography::Icons::FlipViewNextV, 8, Qt::AlignCenter);

    const QRectF track = trackRect();
    // Drawn after labels and carets, so it stays visible where they overlap. Its width is measured
    // back from the track's right side and half its thickness lies on either side of the value's
    // y.
    const QRectF bar(track.right() - d_ptr->indicatorWidth,
        yForOffset(d_ptr->value) - d_ptr->indicatorThickness / 2.0, d_ptr->indicatorWidth,
        d_ptr->indicatorThickness);
    const double radius = d_ptr->indicatorThickness / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(indicator);
    painter.drawRoundedRect(bar, radius, radius);

    if (velora::detail::showsKeyboardFocus(this)) {
        const Colors &colors = themeColorsRef();
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), themeRadius().control, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

// ---- input ----

status_info::ToolTip *AnnotatedScrollBarPrivate::ensureDetailTip()
{
    return detailTip.ensure([this] {
        auto *tip = new status_info::ToolTip(q);
        tip->setAnimationEnabled(false);
        tip->setMargins(QMargins(12, 9, 12, 11));
        QFont tipFont(Typography::FontFamily::UIText);
        tipFont.setWeight(QFont::Weight(600));
        tipFont.setPixelSize(14);
        tip->setFont(tipFont);
        tip->hide();
        return tip;
    });
}

void AnnotatedScrollBarPrivate::hideDetail()
{
    detailVisible = false;
    detailLabelText.clear();
    if (detailTip)
        detailTip->hide();
}

// Beside the bar's right edge at the offset's height, kept on the screen.
void AnnotatedScrollBarPrivate::showDetail(const QString &text, const QPoint &local)
{
    // State is stored before the tip is touched, so the bar's getters describe the detail being
    // shown.
    detailVisible = true;
    detailLabelText = text;
    status_info::ToolTip *tip = ensureDetailTip();
    tip->setText(text);
    const QPoint global = q->mapToGlobal(local);
    const QSize size = tip->sizeHint();
    // The point may lie on no screen, for example when the window is partly dragged off; the
    // primary screen then supplies the limits.
    QScreen *screen = QGuiApplication::screenAt(global);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    int x = global.x() + 8;
    int y = global.y() - size.height() / 2;
    if (screen && screen->availableGeometry().isValid()) {
        const QRect available = screen->availableGeometry();
        // QRect's bottom is its last row, hence the + 1. The outer maximum is applied last, so a
        // tip taller than the screen keeps its top visible.
        y = std::max(std::min(y, available.bottom() + 1 - size.height()), available.top());
        // With no room on the right, the tip moves to the left of the point. If the screen ends at
        // x 1920 and the bar's edge is at 1900, a tip 60 wide would reach 1968 and is placed at
        // 1832 instead.
        if (global.x() + size.width() + 8 > available.right() + 1)
            x = global.x() - size.width() - 8;
    }
    tip->resize(size);
    tip->move(x, y);
    tip->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        tip->raise();
}

// Chooses the detail for a pointer position. On a label it takes the label's offset and its detail
// text, or its title when that is empty; elsewhere it takes the offset under the pointer. A
// provider overrides both, and an empty result hides the tip.
void AnnotatedScrollBarPrivate::updateDetailForPosition(const QPoint &position)
{
    if (!q->isEnabled()) {
        hideDetail();
        return;
    }
    const QList<VisibleLabel> &layout = q->visibleLabelLayout();
    const int index = labelIndexAt(layout, position);
    int offset = 0;
    QString text;
    if (index >= 0) {
        const VisibleLabel &label = layout.at(index);
        // Label offsets are not limited when they are set, so the signal and the provider are
        // given a value within the range.
        offset = std::clamp(label.offset, minimum, maximum);
        text = label.detailText.isEmpty() ? label.text : label.detailText;
    } else {
        offset = q->offsetAtPosition(position);
    }
    // Offset and text are already copied out of the layout here, so a slot that changes the labels
    // does no harm to them. The signal is emitted even when no text follows, and a slot may delete
    // the bar.
    QPointer<AnnotatedScrollBar> guard(q);
    Q_EMIT q->detailLabelRequested(offset);
    if (!guard)
        return;
    if (detailLabelProvider)
        text = detailLabelProvider(offset);
    if (text.isEmpty())
        hideDetail();
    else
        showDetail(text, QPoint(q->width(), qRound(q->yForOffset(offset))));
}

void AnnotatedScrollBar::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint position = event->position().toPoint();
    setFocus(Qt::MouseFocusReason);
    d_ptr->hovered = true;
    // From here on mouse moves scroll as well, until the button is released or the bar is
    // disabled.
    d_ptr->pressed = true;
    QPointer<AnnotatedScrollBar> guard(this);
    const QList<VisibleLabel> &layout = visibleLabelLayout();
    const int index = labelIndexAt(layout, position);
    if (index >= 0) {
        // A copy, because slots of labelActivated() may change the labels and so replace the
        // layout the reference points to.
        const VisibleLabel label = layout.at(index);
        Q_EMIT labelActivated(label.offset, label.text);
        // A slot may have deleted the bar.
        if (!guard)
            return;
        // A label scrolls to its own offset, wherever in its area it was clicked. labelActivated()
        // has been emitted even if the bar already stood there, in which case no scroll is
        // requested.
        requestScrollTo(label.offset);
    } else {
        requestScrollTo(offsetAtPosition(position));
    }
    if (!guard)
        return;
    event->accept();
    // Done after the scroll so that the detail reflects any change the slots made to the labels or
    // the range.
    d_ptr->updateDetailForPosition(position);
    if (guard)
        update();
}

void AnnotatedScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint position = event->position().toPoint();
    d_ptr->hovered = true;
    QPointer<AnnotatedScrollBar> guard(this);
    // Without a press, a move just refreshes the hover state and the detail.
    if (d_ptr->pressed)
        requestScrollTo(offsetAtPosition(position));
    if (!guard)
        return;
    event->accept();
    d_ptr->updateDetailForPosition(position);
    if (guard)
        update();
}

void AnnotatedScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the detail is updated, as that emits a signal and its slots should not find a
    // drag still running.
    d_ptr->pressed = false;
    const QPoint position = event->position().toPoint();
    event->accept();
    // A drag may end outside the bar; the detail is then hidden, since no offset is being pointed
    // at any more.
    if (rect().contains(position)) {
        QPointer<AnnotatedScrollBar> guard(this);
        d_ptr->updateDetailForPosition(position);
        if (!guard)
            return;
    } else {
        d_ptr->hideDetail();
    }
    update();
}

// Moves one line step per event, whatever the size of the delta. A positive delta means rolling
// up, towards smaller offsets.
void AnnotatedScrollBar::wheelEvent(QWheelEvent *event)
{
    if (!isEnabled() || event->angleDelta().y() == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    const qint64 step = lineStep();
    const qint64 target
        = event->angleDelta().y() > 0 ? qint64(d_ptr->value) - step : qint64(d_ptr->value) + step;
    const int before = d_ptr->value;
    QPointer<AnnotatedScrollBar> guard(this);
    requestScrollTo(saturated(target));
    if (!guard)
        return;
    // Accepted even at either end of the range, so a surrounding scroll area does not start moving
    // when the bar can go no further.
    event->accept();
    // The layout may have moved under a resting pointer only through slots of this change; without
    // a change the detail shown is still right.
    if (d_ptr->value != before) {
        d_ptr->updateDetailForPosition(event->position().toPoint());
    }
}

void AnnotatedScrollBar::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const qint64 value = d_ptr->value;
    const qint64 line = lineStep();
    // A page is at least one line. With a page step of 0 and a range of 0 to 1000, Page Up and
    // Page Down move by 50, the same as the arrows.
    const qint64 page = std::max<qint64>(line, d_ptr->pageStep);
    qint64 target = 0;
    switch (event->key()) {
    case Qt::Key_Home:
        target = d_ptr->minimum;
        break;
    case Qt::Key_End:
        target = d_ptr->maximum;
        break;
    case Qt::Key_Up:
        target = value - line;
        break;
    case Qt::Key_Down:
        target = value + line;
        break;
    case Qt::Key_PageUp:
        target = value - page;
        break;
    case Qt::Key_PageDown:
        target = value + page;
        break;
    default:
        // Other keys go to the base class unaccepted, so shortcuts and parent widgets can still
        // use them.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Targets may lie past either end, or past the int limits; they are saturated here and clamped
    // to the range by the request.
    requestScrollTo(saturated(target));
}

// The pressed state is left alone, as the release event is what ends a drag.
void AnnotatedScrollBar::leaveEvent(QEvent *event)
{
    d_ptr->hovered = false;
    d_ptr->hideDetail();
    update();
    QWidget::leaveEvent(event);
}

void AnnotatedScrollBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->layoutDirty = true;
    // The tip was placed from the old size and would now stand beside the wrong spot; the next
    // pointer move shows it again.
    if (d_ptr->detailVisible)
        d_ptr->hideDetail();
}

void AnnotatedScrollBar::changeEvent(QEvent *event)
{
    // A bar disabled in the middle of a drag forgets the press, so moves do not scroll once it is
    // enabled again.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        d_ptr->hovered = false;
        d_ptr->pressed = false;
        d_ptr->hideDetail();
    }
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

} // namespace velora::scrolling
