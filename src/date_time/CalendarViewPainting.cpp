/*
 * Computes the calendar's geometry, runs its two transitions, publishes its state as dynamic
 * properties and paints it. The rectangles follow from the view's size and the text growth stored
 * by measureTextGrowth; hit testing, painting and the published maps share them, so a cell is
 * pressed where it is drawn. The animations only write a progress value and ask for a repaint, and
 * each paint derives offsets, scale and opacity from it. A level change ends a running month slide
 * when it starts and takes precedence in painting. createAnimations has to run before a transition
 * is started or finished, since both use the animation objects directly.
 */
#include "date_time/CalendarView.h"

#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/MotionPolicy.h"
#include "core/Painting.h"
#include "core/Painting_p.h"
#include "core/SaturatedArithmetic_p.h"
#include "core/StateColors_p.h"
#include "core/TextGrowth_p.h"
#include "date_time/CalendarView_p.h"

#include <QtCore/QVariantMap>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStyle>

#include <map>
#include <utility>

namespace velora::date_time {

namespace {

// The view's geometry at font scale 1.
constexpr int kWidth = 320;
constexpr int kHeaderHeight = 52;
constexpr int kTitleHeight = 32;
constexpr int kWeekdayRowHeight = 44;
constexpr int kGridTop = 88; // the weekday row's names sit over the grid's top 8 px
constexpr int kRowHeight = 44;
// An upper bound, not the usual size: dateIndicatorRectForCell also keeps the disc 10 px smaller
// than its cell. A cell of 45 × 44, inset by 2 on each side, leaves 40 in height and so a disc of
// 30.
constexpr double kDayIndicatorSide = 34.0;
// Also an upper bound. In a view of 320 × 352 a cell is 75 high, 59 after its inset of 8, so the
// full 52 fits.
constexpr double kContentIndicatorSide = 52.0;

/*
    The parts that hold text grow with it at larger font scales: the width in proportion to the text,
    the header with the title's line, the weekday row with the weekday names' and each row of days with
    the day numbers'. At font scale 1 the view is 320 × 352.
*/
struct CalendarMetrics
{
    // Keeps a reference, not a copy: a metrics object must not outlive the growth it was made
    // from. Here each one lives within a single method.
    explicit CalendarMetrics(const detail::CalendarTextGrowth &growth)
        : growth(growth)
    { }

    int headerHeight() const { return kHeaderHeight + growth.title; }
    int titleHeight() const { return kTitleHeight + growth.title; }
    int weekdayRowHeight() const { return kWeekdayRowHeight + growth.weekdays; }
    // The grid lies below both the title and the weekday names and moves down by the growth of
    // both. With growths of 4, 2 and 3 for title, weekdays and days, it starts at 94, its rows are
    // 47 high and the view is 376 high.
    int gridTop() const { return kGridTop + growth.title + growth.weekdays; }
    int rowHeight() const { return kRowHeight + growth.days; }
    int height() const { return gridTop() + 6 * rowHeight(); }

    const detail::CalendarTextGrowth &growth;
};

QColor withOpacity(QColor color, double opacity)
{
    // Multiplies the colour's own alpha instead of replacing it, so a translucent theme colour
    // stays translucent at opacity 1.
    color.setAlphaF(color.alphaF() * qBound(0.0, opacity, 1.0));
    return color;
}

// Remainder columns: the first (total mod count) parts are one pixel wider. The offset of an index
// far outside the grid does not fit an int.
std::pair<qint64, int> remainderSpan(int total, int count, int index)
{
    // 320 over 7 columns gives a base of 45 and 5 left over: columns 0 to 4 are 46 wide, 5 and 6
    // are 45. Column 5 starts at 5 × 45 + 5 = 230, and column 6 ends exactly at 320, so neither a
    // gap nor an overlap remains.
    const int base = total / count;
    const int extra = total % count;
    return { qint64(index) * base + qMin(index, extra), base + (index < extra ? 1 : 0) };
}

// The x of a span [x, x + width) of an area seen from its other side, as QStyle::visualRect mirrors a
// rectangle, in a range where a span far outside the area still fits.
qint64 mirroredX(const QWidget &widget, qint64 areaX, int areaWidth, qint64 x, int width)
{
    if (!widget.isRightToLeft())
        return x;
    // In an area of 320 from 0, a span at 16 with width 210 moves to 320 − 16 − 210 = 94: its
    // distance to the right edge becomes the one it had to the left.
    return 2 * areaX + areaWidth - x - width;
}

QRect mirrored(const QWidget &widget, const QRect &rect)
{
    return QRect(int(mirroredX(widget, 0, widget.width(), rect.x(), rect.width())), rect.y(), rect.width(),
        rect.height());
}

// The key of a day in the inspection maps: what QDate::toString(Qt::ISODate) gives ("2024-03-14", and
// an empty string outside the years 0 … 9999), written digit by digit. A page turn keys 42 days, and
// the printf-style formatting behind toString was most of what a turn cost.
QString isoDateKey(const QDate &date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 0 || year > 9999)
        return {};
    // The string starts uninitialized, so each of its ten characters has to be written below.
    // Smaller years are padded: 987 becomes "0987".
    QString key(10, Qt::Uninitialized);
    QChar *out = key.data();
    const auto digit = [](int value) { return QChar(char16_t(u'0' + value)); };
    out[0] = digit(year / 1000);
    out[1] = digit(year / 100 % 10);
    out[2] = digit(year / 10 % 10);
    out[3] = digit(year % 10);
    out[4] = QChar(u'-');
    out[5] = digit(month / 10);
    out[6] = digit(month % 10);
    out[7] = QChar(u'-');
    out[8] = digit(day / 10);
    out[9] = digit(day % 10);
    return key;
}

} // namespace

// ---- Day maps ---------------------------------------------------------------------------------------

void detail::DayMapPublisher::publish(
    QObject *object, const char *name, const QStringList &keys, const QVariantList &values)
{
    // Unshared (nobody kept a copy of it), the spare map hands over its tree without copying.
    std::map<QString, QVariant> spare = std::move(m_spare).toStdMap();
    // A moved-from map has no promised content; this makes it empty again before it is filled at
    // the end.
    m_spare = QVariantMap();
    std::map<QString, QVariant> map;
    // Keys and values run in parallel, and values needs at least as many entries as keys. Without
    // keys an empty map is published, even if values holds the rectangles of 42 cells.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString &key = keys.at(i);
        // Keys of consecutive days rise with the dates, so a non-empty one belongs at the end. The
        // empty key (days without an ISO form) may come twice or out of order: it is searched for,
        // and a repeat keeps the last value, as QMap::insert does.
        if (!spare.empty() && (map.empty() || !key.isEmpty())) {
            // Taking a node out of the tree allows its key to be rewritten and the node to be
            // reused without an allocation. The hint at the end makes the insertion cheap as long
            // as the keys rise.
            auto node = spare.extract(spare.begin());
            node.key() = key;
            node.mapped() = values.at(i);
            map.insert(map.end(), std::move(node));
        } else {
            // Reached when the spare nodes have run out, as in the first publications, and for an
            // empty key once the map has entries.
            map.insert_or_assign(key, values.at(i));
        }
    }
    QVariantMap published(std::move(map));
    // The property shares its data with the local map, which is kept as m_published. Two maps thus
    // take turns: one is on show while the other waits to be refilled.
    object->setProperty(name, QVariant(published));
    // The property held the map published before; replaced, that one is ours alone again.
    m_spare = std::exchange(m_published, std::move(published));
}

// ---- Geometry ---------------------------------------------------------------------------------------

void CalendarViewPrivate::measureTextGrowth()
{
    using Role = Typography::FontRole;
    // The fields have different units: width is the full width in pixels, title, weekdays and days
    // are pixels to add, and contentAdvance is a factor. Each role has to match the font that the
    // painting code sets for the same text, or the text would outgrow its row.
    textGrowth.width = velora::detail::grownWidth(kWidth, *q, Role::Body);
    textGrowth.title = velora::detail::lineHeightGrowth(*q, Role::BodyStrong);
    textGrowth.weekdays = velora::detail::lineHeightGrowth(*q, Role::Caption);
    textGrowth.days = velora::detail::lineHeightGrowth(*q, Role::Body);
    textGrowth.contentAdvance = velora::detail::textWidthGrowth(*q, Role::BodyStrong);
}

QSize CalendarView::sizeHint() const
{
    // With no growth this is 320 × 352: the grid's top at 88 plus six rows of 44.
    return QSize(d_ptr->textGrowth.width, CalendarMetrics(d_ptr->textGrowth).height());
}

QSize CalendarView::minimumSizeHint() const
{
    // The rows of days do not shrink with the view, so a smaller height would cut off the last
    // ones.
    return sizeHint();
}

// The header reads from the leading edge: the title there, the page buttons at the trailing end.
QRect CalendarView::previousButtonRect() const
{
    // Laid out left to right and mirrored last. The 32 px button has 10 px above and below it in
    // the 52 px header; half of the title's growth keeps it centred when the header gets higher.
    return mirrored(*this, QRect(width() - 82, 10 + d_ptr->textGrowth.title / 2, 32, 32));
}

QRect CalendarView::nextButtonRect() const
{
    // Ends 12 px before the trailing edge and leaves 6 px to the previous button: in a view 320
    // wide the two span 238 to 270 and 276 to 308.
    return mirrored(*this, QRect(width() - 44, 10 + d_ptr->textGrowth.title / 2, 32, 32));
}

QRect CalendarView::titleButtonRect() const
{
    // The unmirrored left edge of the previous button. The title starts at 16 and stops 12 px
    // before that button, so its width is 238 − 28 = 210 at 320, and never less than 72.
    const int previousLeft = width() - 82;
    return mirrored(
        *this, QRect(16, 10, qMax(72, previousLeft - 28), CalendarMetrics(d_ptr->textGrowth).titleHeight()));
}

QRect CalendarView::contentRect() const
{
    // All that lies below the header, so the month and year cells stretch with the view's height,
    // unlike the rows of days.
    const int header = CalendarMetrics(d_ptr->textGrowth).headerHeight();
    return QRect(0, header, width(), height() - header);
}

QRect CalendarView::gridRect() const
{
    const CalendarMetrics metrics(d_ptr->textGrowth);
    // The height follows the row height alone: a taller view gets empty space below the grid, not
    // higher rows.
    return QRect(0, metrics.gridTop(), width(), 6 * metrics.rowHeight());
}

QRect CalendarView::cellRect(int row, int column) const
{
    // Column 0, the first day of the week, stands at the leading edge.
    const QRect grid = gridRect();
    // At width 320 without growth, row 2, column 5 lies at x = 230, y = 88 + 2 × 44 = 176 and
    // measures 45 × 44; right to left its x is 320 − 230 − 45 = 45. The sums are made in 64 bits,
    // so an index far outside the grid cannot overflow before the rectangle is saturated.
    const auto [x, w] = remainderSpan(grid.width(), 7, column);
    const int rowHeight = CalendarMetrics(d_ptr->textGrowth).rowHeight();
    return velora::detail::saturatedRect(mirroredX(*this, grid.x(), grid.width(), grid.x() + x, w),
        grid.y() + qint64(row) * rowHeight, w, rowHeight);
}

QRect CalendarView::contentCellRect(int row, int column) const
{
    const QRect content = contentRect();
    // Both directions share out their remainder: a content area of 320 × 300 has columns of 107,
    // 107 and 106 and four rows of 75.
    const auto [x, w] = remainderSpan(content.width(), 3, column);
    const auto [y, h] = remainderSpan(content.height(), 4, row);
    return velora::detail::saturatedRect(
        mirroredX(*this, content.x(), content.width(), content.x() + x, w), content.y() + y, w, h);
}

QRect CalendarView::dateCellRect(const QDate &date) const
{
    if (!date.isValid())
        return {};
    // The distance from the grid's first day gives the cell: 17 days on is row 2, column 3. A day
    // before the grid or past its 42 cells has no rectangle.
    const qint64 index = gridStartDate().daysTo(date);
    if (index < 0 || index > 41)
        return {};
    return cellRect(int(index / 7), int(index % 7));
}

QRectF CalendarViewPrivate::dateIndicatorRectForCell(const QRectF &cell) const
{
    // The disc and ring around a day number grow with the number.
    const double largest = kDayIndicatorSide + textGrowth.days;
    const double side = qMin(largest, qMin(cell.width(), cell.height()) - 10.0);
    // A cell that is too small for a disc gets a null rectangle, centred nowhere, instead of one
    // with a negative side.
    if (side <= 0.0)
        return {};
    return QRectF(cell.center().x() - side / 2.0, cell.center().y() - side / 2.0, side, side);
}

QRectF CalendarViewPrivate::contentIndicatorRectForCell(const QRectF &cell) const
{
    // A month name or a year is wider than high: its disc grows as the text's advance does.
    const double largest = kContentIndicatorSide * textGrowth.contentAdvance;
    const double side = qMin(largest, qMin(cell.width(), cell.height()));
    if (side <= 0.0)
        return {};
    return QRectF(cell.center().x() - side / 2.0, cell.center().y() - side / 2.0, side, side);
}

// ---- Transitions ------------------------------------------------------------------------------------

void CalendarViewPrivate::createAnimations()
{
    const VeloraElement::Animation animation = q->themeAnimation();
    // The view is the parent of both animations and deletes them with itself.
    monthTransitionAnimation = new QVariantAnimation(q);
    monthTransitionAnimation->setDuration(animation.normal);
    monthTransitionAnimation->setEasingCurve(animation.decelerate);
    // Each step stores the progress, publishes it and repaints. The slide's offsets are not stored
    // but computed from the progress while painting.
    QObject::connect(
        monthTransitionAnimation, &QVariantAnimation::valueChanged, q, [this](const QVariant &value) {
            monthTransitionProgress = value.toDouble();
            q->refreshProperties();
            q->update();
        });
    QObject::connect(monthTransitionAnimation, &QVariantAnimation::finished, q, [this] {
        finishMonthTransition();
        q->refreshProperties();
        q->update();
        // Last, because cells cannot be hit while the slide counts as active: only after
        // finishMonthTransition does the day under a resting pointer get its hover.
        refreshHoverFromCursor();
    });

    contentTransitionAnimation = new QVariantAnimation(q);
    contentTransitionAnimation->setDuration(animation.normal);
    contentTransitionAnimation->setEasingCurve(animation.decelerate);
    QObject::connect(
        contentTransitionAnimation, &QVariantAnimation::valueChanged, q, [this](const QVariant &value) {
            contentTransitionProgress = value.toDouble();
            q->refreshProperties();
            q->update();
        });
    QObject::connect(contentTransitionAnimation, &QVariantAnimation::finished, q, [this] {
        // Returns to the resting state that startContentTransition also sets when there is nothing
        // to animate: full progress, no direction, no previous month, and the previous level equal
        // to the current one.
        contentTransitionProgress = 1.0;
        previousContentVisibleMonth = QDate();
        contentTransitionDirection = 0;
        previousContentLevel = contentLevel;
        q->refreshProperties();
        q->update();
    });
}

void CalendarViewPrivate::startMonthTransition(
    const QDate &from, const QDate &to, double startProgress, bool animate)
{
    // Without a real change, or while the view is hidden, there is nothing to slide; ending any
    // earlier slide leaves the view at rest.
    if (!from.isValid() || !to.isValid() || from == to || !q->isVisible()) {
        finishMonthTransition();
        return;
    }
    const int duration = q->themeAnimation().normal;
    if (animate && MotionPolicy::instance().resolvedDuration(duration, true) == 0) {
        // A slide the motion policy cuts to nothing would start and finish the animation inside this
        // call; its end state is all that remains, so take it directly. A page turned under the
        // pointer still refreshes the hover, as the animation's end does.
        finishMonthTransition();
        refreshHoverFromCursor();
        return;
    }
    // Stopping an animation midway emits no finished signal, so the handler that clears the state
    // does not run between this line and the new values below.
    monthTransitionAnimation->stop();
    previousVisibleMonth = from;
    transitionVisibleMonth = to;
    // Positive towards a later month: the old page then leaves upwards and the new one enters from
    // below.
    monthTransitionDirection = from < to ? 1 : -1;
    // Without animate the slide stays at this progress until other code moves it; at 1 it does not
    // count as active at all.
    monthTransitionProgress = qBound(0.0, startProgress, 1.0);
    if (animate) {
        monthTransitionAnimation->setStartValue(monthTransitionProgress);
        monthTransitionAnimation->setEndValue(1.0);
        velora::detail::startMotionTransition(
            monthTransitionAnimation, duration, true, QAbstractAnimation::KeepWhenStopped);
    }
}

void CalendarViewPrivate::finishMonthTransition()
{
    // Also called from the finished handler, where the animation has already stopped and this call
    // does nothing.
    monthTransitionAnimation->stop();
    monthTransitionDirection = 0;
    monthTransitionProgress = 1.0;
    previousVisibleMonth = QDate();
    transitionVisibleMonth = QDate();
}

bool CalendarViewPrivate::monthTransitionActive() const
{
    // The null dates, the zero direction and the progress of 1 left by finishMonthTransition each
    // suffice to make this false.
    return previousVisibleMonth.isValid() && transitionVisibleMonth.isValid() && monthTransitionDirection != 0
        && monthTransitionProgress < 1.0;
}

void CalendarViewPrivate::startContentTransition(CalendarContentLevel from, CalendarContentLevel to)
{
    // A swipe begun on one level must not go on counting towards a page of the next.
    q->resetWheelGesture();
    finishMonthTransition();
    contentTransitionAnimation->stop();
    if (from == to || !q->isVisible()) {
        previousContentLevel = to;
        previousContentVisibleMonth = QDate();
        contentTransitionDirection = 0;
        contentTransitionProgress = 1.0;
        return;
    }
    previousContentLevel = from;
    // Besides keeping the month, its validity marks the transition as running:
    // contentTransitionActive tests it.
    previousContentVisibleMonth = visibleMonth;
    // The sign follows the order of the level values; paintContent uses it to choose between
    // growing into place and shrinking into place.
    contentTransitionDirection = to > from ? 1 : -1;
    contentTransitionProgress = 0.0;
    contentTransitionAnimation->setStartValue(0.0);
    contentTransitionAnimation->setEndValue(1.0);
    velora::detail::startMotionTransition(
        contentTransitionAnimation, q->themeAnimation().normal, true, QAbstractAnimation::KeepWhenStopped);
}

bool CalendarViewPrivate::contentTransitionActive() const
{
    return previousContentVisibleMonth.isValid() && contentTransitionDirection != 0
        && contentTransitionProgress < 1.0;
}

// ---- Inspection properties --------------------------------------------------------------------------

void CalendarView::refreshProperties()
{
    // A page turn refreshes several times, and each lookup of a dynamic property by name walks the
    // meta-object first: the values published last are kept here, so only changes reach setProperty
    // (which also sends an event).
    std::size_t slot = 0;
    // The cache works by position, not by name: the calls below must all run each time and in the
    // same order. An unset slot holds an invalid variant, so the first refresh publishes each
    // value, even a null date.
    const auto set = [this, &slot](const char *name, const QVariant &value) {
        QVariant &published = d_ptr->publishedProperties[slot++];
        if (published.isValid() && published == value)
            return;
        published = value;
        setProperty(name, value);
    };
    set("focusedDate", d_ptr->focusedDate);
    set("focusIndicatorVisible", d_ptr->focusIndicatorVisible);
    set("titleText", d_ptr->titleTextForLevel(d_ptr->contentLevel, d_ptr->visibleMonth));
    set("titleButtonRect", titleButtonRect());
    set("previousButtonRect", previousButtonRect());
    set("nextButtonRect", nextButtonRect());
    set("previousButtonGlyph", Typography::Icons::Up);
    set("nextButtonGlyph", Typography::Icons::Down);
    set("gridRect", gridRect());
    set("contentRect", contentRect());
    set("previousVisibleMonth", d_ptr->previousVisibleMonth);
    set("transitionVisibleMonth", d_ptr->transitionVisibleMonth);
    set("committedVisibleMonth", d_ptr->visibleMonth);
    set("monthTransitionProgress", d_ptr->monthTransitionProgress);
    set("monthTransitionDirection", d_ptr->monthTransitionDirection);
    set("previousContentLevel", QVariant::fromValue(d_ptr->previousContentLevel));
    set("previousContentVisibleMonth", d_ptr->previousContentVisibleMonth);
    set("contentTransitionProgress", d_ptr->contentTransitionProgress);
    set("contentTransitionDirection", d_ptr->contentTransitionDirection);
    // One slot for each call of set: adding or removing a property means resizing
    // publishedProperties as well.
    Q_ASSERT(slot == d_ptr->publishedProperties.size());

    // The maps are the costly part. Their rectangles follow the size and the grid's first day, the
    // states also follow selection, focus, range and today; each is rebuilt only when what it shows moved.
    const QDate start = gridStartDate();
    const QSize size = this->size();
    // True on the first refresh and whenever the grid starts on another day. Two months can share
    // the same 42 days only if they are the same month, so a page turn normally moves it.
    const bool gridMoved = !d_ptr->dayMapsPublished || start != d_ptr->dayKeysStart;
    if (gridMoved) {
        d_ptr->dayKeysStart = start;
        d_ptr->dayKeys.clear();
        // An invalid first day leaves the list without keys, and the maps are then published
        // empty.
        for (int i = 0; i < 42 && start.isValid(); ++i)
            d_ptr->dayKeys.append(isoDateKey(start.addDays(i)));
    }
    if (gridMoved || size != d_ptr->dayRectsSize) {
        // A cell's rectangles depend on its place in the grid, not on its day: turning a page only
        // puts other keys on them.
        if (size != d_ptr->dayRectsSize || d_ptr->dayCellRectValues.isEmpty()) {
            d_ptr->dayRectsSize = size;
            d_ptr->dayCellRectValues.clear();
            d_ptr->dayIndicatorRectValues.clear();
            for (int i = 0; i < 42; ++i) {
                const QRect cell = cellRect(i / 7, i % 7);
                d_ptr->dayCellRectValues.append(cell);
                // The same inset of 2 px as in paintMonthDays, so that the published disc is the
                // one drawn at rest.
                d_ptr->dayIndicatorRectValues.append(
                    d_ptr->dateIndicatorRectForCell(QRectF(cell).adjusted(2, 2, -2, -2)));
            }
        }
        // The rectangles are listed in cell order and the keys in day order, both from the leading
        // column of the first row, so equal indices belong together.
        d_ptr->dayCellRectsMap.publish(this, "dateCellRects", d_ptr->dayKeys, d_ptr->dayCellRectValues);
        d_ptr->dayIndicatorRectsMap.publish(
            this, "dateIndicatorRects", d_ptr->dayKeys, d_ptr->dayIndicatorRectValues);
    }
    // Part of the inputs compared below, so the first refresh after midnight moves the "current"
    // state to the new day.
    const QDate today = QDate::currentDate();
    // The focused day shows only with the focus indicator; a page turn by wheel or button moves the
    // focus without it and leaves the states as they were.
    const CalendarViewPrivate::DayStateInputs inputs { start, d_ptr->selectedDate,
        d_ptr->focusIndicatorVisible ? d_ptr->focusedDate : QDate(), d_ptr->minDate, d_ptr->maxDate, today,
        d_ptr->focusIndicatorVisible };
    if (!d_ptr->dayMapsPublished || inputs != d_ptr->dayStateInputs) {
        d_ptr->dayStateInputs = inputs;
        d_ptr->dayStateValues.clear();
        // Counts the keys, not 42, so an invalid first day yields no states.
        for (qsizetype i = 0; i < d_ptr->dayKeys.size(); ++i) {
            const QDate day = start.addDays(i);
            QString state = QStringLiteral("default");
            // The first match wins, in the order in which paintMonthDays picks its look: today
            // stays "current" when it is also selected, and a selected day outside the range is
            // "disabled".
            if (!isDateSelectable(day))
                state = QStringLiteral("disabled");
            else if (day == today)
                state = QStringLiteral("current");
            else if (day == d_ptr->selectedDate)
                state = QStringLiteral("selected");
            else if (d_ptr->focusIndicatorVisible && day == d_ptr->focusedDate)
                state = QStringLiteral("focused");
            d_ptr->dayStateValues.append(state);
        }
        d_ptr->dayStatesMap.publish(this, "dateVisualStates", d_ptr->dayKeys, d_ptr->dayStateValues);
    }

    // These rectangles follow the view's size only; turning a page or changing the level leaves
    // them valid.
    if (!d_ptr->dayMapsPublished || size != d_ptr->contentRectsSize) {
        d_ptr->contentRectsSize = size;
        QVariantMap contentRects;
        QVariantMap contentIndicators;
        for (int k = 1; k <= 12; ++k) {
            const QRect cell = contentCellRect((k - 1) / 3, (k - 1) % 3);
            // The key is the cell's position from 1 to 12. On the month level that is also the
            // month's number; on the year level it is only the place on the page.
            contentRects.insert(QString::number(k), cell);
            contentIndicators.insert(
                QString::number(k), d_ptr->contentIndicatorRectForCell(QRectF(cell).adjusted(8, 8, -8, -8)));
        }
        setProperty("contentCellRects", contentRects);
        setProperty("contentIndicatorRects", contentIndicators);
    }
    // Set at the very end, since each block above reads it to tell the first publication from a
    // later one.
    d_ptr->dayMapsPublished = true;
}

// ---- Painting ---------------------------------------------------------------------------------------

void CalendarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A painter starts with the application's direction; the texts follow the view's own.
    painter.setLayoutDirection(layoutDirection());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const VeloraElement::Colors &colors = themeColorsRef();
    const double radius = themeRadius().control;
    const QRectF surface(rect());

    // The background comes first and without a stroke; the frame is drawn after the content, so
    // that no cell or divider covers it.
    painting::paintRoundedSurface(painter, surface, { colors.bgLayer, QColor(), 0.0, radius });

    painter.save();
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), radius, radius);
    // Keeps the header's divider and the cells out of the rounded corners. The restore below lifts
    // the clip again, so the frame and the focus ring are drawn whole.
    painter.setClipPath(frame);
    d_ptr->paintHeader(painter);
    d_ptr->paintContent(painter);
    painter.restore();

    if (d_ptr->frameVisible)
        painting::paintRoundedSurface(painter, surface, { QColor(), d_ptr->ink().stroke, 1.0, radius });
    // No day in view can take the focus (the range lies elsewhere): the whole calendar shows it.
    if (!d_ptr->focusedDate.isValid())
        velora::detail::paintKeyboardFocus(painter, this, *this, surface, radius);
}

CalendarViewPrivate::Ink CalendarViewPrivate::ink() const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    // The last field tells the painting code whether to show hover and press. It is needed because
    // the hover state can still be set while the view is disabled.
    if (q->isEnabled()) {
        // Days of the months around the shown one must not pass for its own, also where every text
        // token has the primary ink.
        return { colors.textPrimary, velora::detail::lesserText(colors, colors.textTertiary),
            colors.accentDefault, colors.textOnAccent, colors.textAccentPrimary, colors.strokeDefault,
            colors.strokeDivider, true };
    }
    return { colors.textDisabled, colors.textDisabled, colors.accentDisabled, colors.textOnAccent,
        colors.textDisabled, velora::detail::disabledStroke(colors, colors.strokeDefault),
        velora::detail::disabledStroke(colors, colors.strokeDivider), false };
}

void CalendarViewPrivate::paintHeader(QPainter &painter)
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const double radius = q->themeRadius().control;
    const Ink paint = ink();
    // Pressed wins over hovered. A default QColor is invalid, which stands for no fill at all.
    const QColor titleFill = titleButtonPressed ? colors.subtleTertiary
        : titleButtonHovered                    ? colors.subtleSecondary
                                                : QColor();
    if (titleFill.isValid() && paint.interactive) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(titleFill);
        painter.drawRoundedRect(QRectF(q->titleButtonRect()), radius, radius);
        velora::detail::paintStateOutline(
            painter, QRectF(q->titleButtonRect()), radius, *q, titleFill, colors.bgLayer);
    }
    // The title does not slide: it is drawn at offset 0 and full opacity from the first frame on,
    // for the month the page is moving to.
    const QDate titleDate = contentTransitionActive() ? visibleMonth : transitionTargetVisibleMonth();
    paintTitleForLevel(painter, contentLevel, titleDate, 0.0, 1.0);
    paintNavButton(painter, q->previousButtonRect(), Typography::Icons::Up);
    paintNavButton(painter, q->nextButtonRect(), Typography::Icons::Down);

    painter.setPen(QPen(paint.divider, 1.0));
    painter.setBrush(Qt::NoBrush);
    // The last pixel row of the header, 51 without growth. The added half pixel puts the 1 px pen
    // in the middle of that row, so antialiasing does not smear it over two.
    const int dividerY = CalendarMetrics(textGrowth).headerHeight() - 1;
    painter.drawLine(QPointF(0, dividerY + 0.5), QPointF(q->width(), dividerY + 0.5));
}

void CalendarViewPrivate::paintTitleForLevel(
    QPainter &painter, CalendarContentLevel level, const QDate &date, double offset, double opacity)
{
    if (!date.isValid())
        return;
    const QString text = titleTextForLevel(level, date);
    // An inset of 12 px on both sides keeps the text clear of the hover fill's edge. A title 210
    // wide leaves 186 for the text, and a longer one is elided.
    const QRect area = q->titleButtonRect().adjusted(12, 0, -12, 0).translated(0, qRound(offset));
    painter.setFont(q->themeFont(Typography::FontRole::BodyStrong).toQFont());
    painter.setPen(withOpacity(ink().text, opacity));
    painter.drawText(area, QStyle::visualAlignment(q->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter),
        QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, area.width()));
}

void CalendarViewPrivate::paintNavButton(QPainter &painter, const QRect &rect, const QString &glyph)
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const Ink paint = ink();
    // The stored rectangle has to equal the button's current one exactly. After a resize an old
    // one matches neither button, and no fill is left behind.
    const QColor fill = rect == pressedNavButtonRect ? colors.subtleTertiary
        : rect == hoveredNavButtonRect               ? colors.subtleSecondary
                                                     : QColor();
    if (fill.isValid() && paint.interactive) {
        const double radius = q->themeRadius().control;
        // The fill is 24 px wide and high, smaller than the 32 px that react to the pointer.
        const QRectF button = QRectF(rect).adjusted(4, 4, -4, -4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(button, radius, radius);
        velora::detail::paintStateOutline(painter, button, radius, *q, fill, colors.bgLayer);
    }
    painter.setPen(paint.text);
    painter.setBrush(Qt::NoBrush);
    Typography::Icons::paintGlyph(painter, QRectF(rect), glyph, 10, Qt::AlignCenter);
}

void CalendarViewPrivate::paintContent(QPainter &painter)
{
    if (contentTransitionActive()) {
        // Only the new level is drawn; the old one is gone from the first frame. Halfway, at p =
        // 0.5, the scale is 0.97 or 1.03 depending on the direction, and the opacity 0.96.
        const double p = qBound(0.0, contentTransitionProgress, 1.0);
        const double scale = contentTransitionDirection < 1 ? 0.94 + 0.06 * p : 1.06 - 0.06 * p;
        const double opacity = 0.92 + 0.08 * p;
        const QRectF content(q->contentRect());
        painter.save();
        // A level that starts at 1.06 is larger than its area and would otherwise be drawn over
        // the header.
        painter.setClipRect(content, Qt::IntersectClip);
        // Read from the last call back: the centre goes to the origin, the content is scaled there
        // and then moved back, so it grows or shrinks around its middle.
        painter.translate(content.center());
        painter.scale(scale, scale);
        painter.translate(-content.center());
        paintContentLevel(painter, contentLevel, visibleMonth, 0.0, opacity);
        painter.restore();
        return;
    }
    // The day level handles its own slide in paintDayContent, because its weekday names have to
    // stay in place while the days move.
    if (monthTransitionActive() && contentLevel != Day) {
        const double h = q->contentRect().height();
        const double p = monthTransitionProgress;
        painter.save();
        painter.setClipRect(q->contentRect(), Qt::IntersectClip);
        // The two pages are always one height apart, so they meet edge to edge. Moving to a later
        // month with a height of 300 and p = 0.25, the old page stands at −75 and the new one at
        // 225.
        paintContentLevel(
            painter, contentLevel, previousVisibleMonth, -monthTransitionDirection * p * h, 1.0);
        paintContentLevel(painter, contentLevel, transitionTargetVisibleMonth(),
            monthTransitionDirection * (1.0 - p) * h, 1.0);
        painter.restore();
        return;
    }
    paintContentLevel(painter, contentLevel, visibleMonth, 0.0, 1.0);
}

void CalendarViewPrivate::paintContentLevel(
    QPainter &painter, CalendarContentLevel level, const QDate &date, double offset, double opacity)
{
    switch (level) {
    case Day:
        paintDayContent(painter, date, offset, opacity);
        break;
    case Month:
        paintMonthContent(painter, date, offset, opacity);
        break;
    case Year:
        paintYearContent(painter, date, offset, opacity);
        break;
    }
}

void CalendarViewPrivate::paintDayContent(QPainter &painter, const QDate &date, double offset, double opacity)
{
    painter.save();
    painter.setOpacity(opacity);
    painter.translate(0, offset);
    // Drawn before the clip to the grid is set, since most of the weekday row lies above the grid.
    paintWeekdays(painter);
    if (!monthTransitionActive()) {
        paintMonthDays(painter, date, 0.0, 1.0);
    } else {
        const double h = q->gridRect().height();
        const double p = monthTransitionProgress;
        // Without the clip the days that slide out at the top would run across the weekday names
        // and the header.
        painter.setClipRect(q->gridRect(), Qt::IntersectClip);
        paintMonthDays(painter, previousVisibleMonth, -monthTransitionDirection * p * h, 1.0);
        paintMonthDays(
            painter, transitionTargetVisibleMonth(), monthTransitionDirection * (1.0 - p) * h, 1.0);
    }
    painter.restore();
}

void CalendarViewPrivate::paintWeekdays(QPainter &painter)
{
    painter.setFont(q->themeFont(Typography::FontRole::Caption).toQFont());
    painter.setPen(ink().text);
    const QFontMetrics metrics(painter.font());
    const CalendarMetrics rows(textGrowth);
    for (int i = 0; i < 7; ++i) {
        // Weekdays count from 1 for Monday to 7 for Sunday, as in QDate. With a week that starts
        // on Sunday, column 0 gives (0 + 7 − 1) % 7 + 1 = 7 and column 1 gives 1.
        const int day = (i + firstDayOfWeek - 1) % 7 + 1;
        // Only the column's x and width are used; the height comes from the weekday row. This way
        // the names stand over their days, also right to left.
        const QRect cell = q->cellRect(0, i);
        const QRect area(cell.x(), rows.headerHeight(), cell.width(), rows.weekdayRowHeight());
        // A missing label yields an empty string, not an access outside the list.
        const QString label = weekdayLabels.value(day - 1);
        painter.drawText(area, Qt::AlignCenter, metrics.elidedText(label, Qt::ElideRight, area.width() - 2));
    }
}

void CalendarViewPrivate::paintMonthDays(QPainter &painter, const QDate &month, double offset, double opacity)
{
    // Each day of a month leads to the same page; an invalid date draws nothing.
    const QDate first = month.isValid() ? QDate(month.year(), month.month(), 1) : QDate();
    if (!first.isValid())
        return;
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const Ink paint = ink();
    painter.save();
    painter.setOpacity(opacity);
    painter.setFont(q->themeFont(Typography::FontRole::Body).toQFont());
    // Goes back to the first weekday on or before the 1st. 1 March 2024 is a Friday (5); with
    // weeks from Monday that is (5 − 1 + 7) % 7 = 4 days back, to 26 February. The added 7 keeps
    // the remainder from going negative when the month starts on an earlier weekday.
    const QDate start = first.addDays(-((first.dayOfWeek() - firstDayOfWeek + 7) % 7));
    const QDate today = QDate::currentDate();
    // Two separate signs: this one gives the focused day the same fill as a hovered one, while
    // keyboardFocus below draws the ring around it.
    const bool showFocus = focusIndicatorVisible && q->hasFocus();
    const bool keyboardFocus = velora::detail::showsKeyboardFocus(q);
    for (int i = 0; i < 42; ++i) {
        const QDate day = start.addDays(i);
        // The slide's offset is added to the rectangle itself and not to the painter, so both
        // pages can be drawn with the same transformation.
        const QRectF cell = QRectF(q->cellRect(i / 7, i % 7)).adjusted(2, 2, -2, -2).translated(0, offset);
        const QRectF indicator = dateIndicatorRectForCell(cell);
        const bool inMonth = day.month() == first.month() && day.year() == first.year();
        const bool selectable = q->isDateSelectable(day);
        const bool selected = day == selectedDate;
        const bool isToday = day == today;
        const bool pressed = day == pressedDate;
        const bool hovered = day == hoveredDate;
        const bool focused = showFocus && day == focusedDate;
        QColor text = inMonth ? paint.text : paint.outside;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::NoPen);
        if (!selectable) {
            text = colors.textDisabled;
            // A selected day can lie outside the range; it keeps its ring so that the selection
            // can still be seen.
            if (selected) {
                painter.setPen(QPen(paint.accent, 1.5));
                painter.drawEllipse(indicator.adjusted(1, 1, -1, -1));
                text = paint.selectedText;
            }
        } else if (isToday) {
            // Today keeps the filled disc even when it is selected, pressed or hovered: the
            // branches exclude each other, and this one comes first among the selectable days.
            painter.setBrush(paint.accent);
            painter.drawEllipse(indicator);
            text = paint.onAccent;
        } else if (selected) {
            painter.setPen(QPen(paint.accent, 1.5));
            // The stroke reaches 0.75 px to either side of the ellipse, so an inset of 1 keeps it
            // within the indicator.
            painter.drawEllipse(indicator.adjusted(1, 1, -1, -1));
            text = paint.selectedText;
        } else if ((pressed || hovered || focused) && paint.interactive) {
            const QColor fill = pressed ? colors.subtleTertiary : colors.subtleSecondary;
            painter.setBrush(fill);
            painter.drawEllipse(indicator);
            velora::detail::paintStateOutline(
                painter, indicator, indicator.width() / 2.0, *q, fill, colors.bgLayer);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(text);
        painter.drawText(indicator, Qt::AlignCenter, numberLocale.toString(day.day()));
        // Drawn after the number and outside the branches above, so the ring also shows on today,
        // on the selected day and on one that cannot be selected.
        if (keyboardFocus && day == focusedDate)
            paintKeyboardFocus(painter, indicator);
    }
    painter.restore();
}

void CalendarViewPrivate::paintMonthContent(
    QPainter &painter, const QDate &date, double offset, double opacity)
{
    // An invalid date shows the current year here, whereas the title and the days stay empty.
    const QDate d = date.isValid() ? date : QDate::currentDate();
    const QDate today = QDate::currentDate();
    const QLocale locale = q->QWidget::locale();
    painter.save();
    painter.setOpacity(opacity);
    painter.translate(0, offset);
    painter.setFont(q->themeFont(Typography::FontRole::BodyStrong).toQFont());
    const QFontMetrics metrics(painter.font());
    const bool keyboardFocus = velora::detail::showsKeyboardFocus(q);
    for (int i = 0; i < 12; ++i) {
        const int m = i + 1;
        const QRectF cell = QRectF(q->contentCellRect(i / 3, i % 3)).adjusted(8, 8, -8, -8);
        const QString name = locale.standaloneMonthName(m, QLocale::ShortFormat);
        QRectF indicator = contentIndicatorRectForCell(cell);
        // Long month names (Arabic, for one) would spill out of the circle: it grows into a pill.
        const double needed = qMin(cell.width(), metrics.horizontalAdvance(name) + 16.0);
        if (needed > indicator.width())
            indicator.adjust(-(needed - indicator.width()) / 2.0, 0, (needed - indicator.width()) / 2.0, 0);
        // The colour of a month outside the range, which also gets no fill or ring. Only a
        // selectable month replaces it.
        QColor text = q->themeColorsRef().textDisabled;
        if (q->isMonthSelectable(d.year(), m)) {
            const bool current = today.year() == d.year() && today.month() == m;
            const bool selected
                = selectedDate.isValid() && selectedDate.year() == d.year() && selectedDate.month() == m;
            paintContentCellChrome(
                painter, indicator, current, selected, hoveredMonth == m, pressedMonth == m);
            text = contentCellTextColor(current, selected);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(text);
        // Drawn in the cell and not in the indicator, so a name is elided only when it exceeds the
        // whole cell.
        painter.drawText(cell, Qt::AlignCenter, metrics.elidedText(name, Qt::ElideRight, int(cell.width())));
        // A null focused date has month 0 and so matches no cell.
        if (keyboardFocus && focusedDate.year() == d.year() && focusedDate.month() == m)
            paintKeyboardFocus(painter, indicator);
    }
    painter.restore();
}

void CalendarViewPrivate::paintYearContent(
    QPainter &painter, const QDate &date, double offset, double opacity)
{
    const QDate d = date.isValid() ? date : QDate::currentDate();
    const int today = QDate::currentDate().year();
    // The page that holds the year, which need not be its first cell; yearAt counts from the same
    // start.
    const int start = CalendarView::yearPageStart(d.year());
    painter.save();
    painter.setOpacity(opacity);
    painter.translate(0, offset);
    painter.setFont(q->themeFont(Typography::FontRole::BodyStrong).toQFont());
    const bool keyboardFocus = velora::detail::showsKeyboardFocus(q);
    for (int i = 0; i < 12; ++i) {
        const int year = start + i;
        const QRectF cell = QRectF(q->contentCellRect(i / 3, i % 3)).adjusted(8, 8, -8, -8);
        const QRectF indicator = contentIndicatorRectForCell(cell);
        QColor text = q->themeColorsRef().textDisabled;
        if (q->isYearSelectable(year)) {
            const bool current = today == year;
            // The selected day's year alone decides, so the mark stays on whichever month the day
            // lies in.
            const bool selected = selectedDate.isValid() && selectedDate.year() == year;
            paintContentCellChrome(
                painter, indicator, current, selected, hoveredYear == year, pressedYear == year);
            text = contentCellTextColor(current, selected);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(text);
        painter.drawText(cell, Qt::AlignCenter, numberLocale.toString(year));
        if (keyboardFocus && focusedDate.year() == year)
            paintKeyboardFocus(painter, indicator);
    }
    painter.restore();
}

void CalendarViewPrivate::paintContentCellChrome(
    QPainter &painter, const QRectF &rect, bool current, bool selected, bool hovered, bool pressed)
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const Ink paint = ink();
    // Clears what the cell before left on the painter: after a selected cell, for one, its accent
    // pen would outline the next fill.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    // A circle on the square indicator, a pill on a widened one.
    auto shape = [&painter](const QRectF &r) {
        // Half of the shorter side rounds a square into a circle and a wider rectangle into a
        // pill.
        const double radius = qMin(r.width(), r.height()) / 2.0;
        painter.drawRoundedRect(r, radius, radius);
    };
    if (current) {
        painter.setBrush(paint.accent);
        shape(rect);
    } else if ((hovered || pressed) && paint.interactive) {
        // Hover and press come before the selection here, unlike in the day grid: a selected month
        // or year under the pointer shows the fill instead of its ring, while its text colour
        // stays that of a selected cell.
        const QColor fill = pressed ? colors.subtleTertiary : colors.subtleSecondary;
        painter.setBrush(fill);
        shape(rect);
        velora::detail::paintStateOutline(
            painter, rect, qMin(rect.width(), rect.height()) / 2.0, *q, fill, colors.bgLayer);
    } else if (selected) {
        painter.setPen(QPen(paint.accent, 1.5));
        shape(rect.adjusted(1, 1, -1, -1));
    }
}

void CalendarViewPrivate::paintKeyboardFocus(QPainter &painter, const QRectF &indicator) const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const double grow = painting::detail::kFocusIndicatorWidth;
    // Grown by the width of the focus line on each side, so that the ring surrounds the disc
    // instead of covering its edge.
    const QRectF ring = indicator.adjusted(-grow, -grow, grow, grow);
    painting::detail::paintFocusIndicator(painter, ring, qMin(ring.width(), ring.height()) / 2.0,
        colors.strokeFocusOuter, colors.strokeFocusInner);
}

QColor CalendarViewPrivate::contentCellTextColor(bool current, bool selected) const
{
    // The current month or year wins over the selected one, as in paintContentCellChrome: its text
    // stands on the filled accent shape and needs the colour meant for it.
    const Ink paint = ink();
    if (current)
        return paint.onAccent;
    if (selected)
        return paint.selectedText;
    return paint.text;
}

} // namespace velora::date_time
