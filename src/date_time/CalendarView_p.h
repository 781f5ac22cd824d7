#pragma once

#include "date_time/CalendarView.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantAnimation>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <array>

class QPainter;

namespace velora::date_time {

namespace detail {

/// The seven weekday labels of the header row, indexed by Qt::DayOfWeek - 1. Short names cut to two
/// grapheme clusters while the seven stay distinct; else the narrow names when those are distinct;
/// else the full short names (the painter elides them to the cell).
VELORA_EXPORT QStringList calendarWeekdayLabels(const QLocale &locale);

/// @p locale for the calendar's numbers: its own digits (Arabic-Indic under Arabic, for one), as the
/// picker's button writes a date, and no group separator in a year.
VELORA_EXPORT QLocale calendarNumberLocale(const QLocale &locale);

enum class WheelSource { None = 0, Phased = 1, Pixel = 2, Wheel = 3 };

/// One of the inspection maps keyed by the grid's days, published anew on every page turn. The map
/// published before the current one comes back unshared once the current one replaced it in the
/// property, and the next map is built from its nodes (keys and values reassigned) instead of freeing
/// 42 nodes and allocating 42 others. A reader that kept an old map keeps it intact: implicit sharing
/// then makes the build copy it first.
class DayMapPublisher
{
public:
    /// Sets the property \a name of \a object to the map of keys.at(i) to values.at(i). The keys are
    /// those of consecutive days, as the ISO form gives them (empty for days without one).
    void publish(QObject *object, const char *name, const QStringList &keys, const QVariantList &values);

private:
    QVariantMap m_published;
    QVariantMap m_spare;
};

/// What the calendar's parts that hold text grew by at the font scale (nothing at scale 1): measured on
/// every theme change, read by the geometry and the painting.
struct CalendarTextGrowth
{
    int width = 0; ///< the view's width
    int title = 0;
    int weekdays = 0;
    int days = 0;
    double contentAdvance = 1.0; ///< the factor of a month name's or a year's advance
};

} // namespace detail

class CalendarViewPrivate
{
public:
    explicit CalendarViewPrivate(CalendarView *view)
        : q(view)
    { }

    using CalendarContentLevel = CalendarView::CalendarContentLevel;
    using enum CalendarView::CalendarContentLevel;

    CalendarView *const q;

    QDate selectedDate;
    QDate visibleMonth;
    QDate minDate;
    QDate maxDate;
    QLocale appliedLocale;
    detail::CalendarTextGrowth textGrowth;
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;
    bool firstDayOfWeekFollowsLocale = true;
    CalendarContentLevel contentLevel = Day;
    bool frameVisible = true;
    QDate focusedDate;
    bool focusIndicatorVisible = false;

    QDate hoveredDate;
    QDate pressedDate;
    QRect hoveredNavButtonRect;
    QRect pressedNavButtonRect;
    bool titleButtonHovered = false;
    bool titleButtonPressed = false;
    int hoveredMonth = -1;
    int pressedMonth = -1;
    int hoveredYear = 0;
    int pressedYear = 0;

    QDate previousVisibleMonth;
    QDate transitionVisibleMonth;
    double monthTransitionProgress = 1.0;
    int monthTransitionDirection = 0;
    QVariantAnimation *monthTransitionAnimation = nullptr;

    CalendarContentLevel previousContentLevel = Day;
    QDate previousContentVisibleMonth;
    double contentTransitionProgress = 1.0;
    int contentTransitionDirection = 0;
    QVariantAnimation *contentTransitionAnimation = nullptr;

    double wheelAccumulatedDelta = 0.0;
    int wheelLastDirection = 0;
    detail::WheelSource wheelLastSource = detail::WheelSource::None;
    bool wheelPageTurned = false;
    qint64 wheelLastEventMs = 0;

    // Weekday labels and the number form of appliedLocale, rebuilt on locale changes.
    QStringList weekdayLabels;
    QLocale numberLocale;

    // What the inspection properties were last published as (refreshProperties()): the simple values in
    // publication order, and what the day and content maps were built from.
    std::array<QVariant, 19> publishedProperties;
    struct DayStateInputs
    {
        QDate gridStart, selected, focused, minDate, maxDate, today;
        bool focusIndicatorVisible = false;
        bool operator==(const DayStateInputs &) const = default;
    };
    DayStateInputs dayStateInputs;
    bool dayMapsPublished = false;
    QDate dayKeysStart;
    QStringList dayKeys;
    QSize dayRectsSize;
    QVariantList dayCellRectValues;
    QVariantList dayIndicatorRectValues;
    QVariantList dayStateValues;
    detail::DayMapPublisher dayCellRectsMap;
    detail::DayMapPublisher dayIndicatorRectsMap;
    detail::DayMapPublisher dayStatesMap;
    QSize contentRectsSize;

    // Model (CalendarView.cpp)
    QDate normalizeDateForRange(const QDate &date) const;
    QDate boundedMonthForRange(const QDate &date) const;
    QDate shiftedVisibleMonthFrom(const QDate &from, int delta) const;
    QDate transitionTargetVisibleMonth() const;
    void enforceSelectedDateInRange();
    void repairFocusInGrid();
    void moveMonth(int delta, bool showFocus);
    void moveYear(int delta);
    void moveYearPage(int delta);
    void clearContentInteractionState();
    QString titleTextForLevel(CalendarContentLevel level, const QDate &date) const;

    // Transitions and painting (CalendarViewPainting.cpp)
    void measureTextGrowth();
    void createAnimations();
    void startMonthTransition(const QDate &from, const QDate &to, double startProgress, bool animate);
    void finishMonthTransition();
    bool monthTransitionActive() const;
    void startContentTransition(CalendarContentLevel from, CalendarContentLevel to);
    bool contentTransitionActive() const;
    QRectF dateIndicatorRectForCell(const QRectF &cell) const;
    QRectF contentIndicatorRectForCell(const QRectF &cell) const;
    void paintHeader(QPainter &painter);
    void paintTitleForLevel(
        QPainter &painter, CalendarContentLevel level, const QDate &date, double offset, double opacity);
    void paintNavButton(QPainter &painter, const QRect &rect, const QString &glyph);
    void paintContent(QPainter &painter);
    void paintContentLevel(
        QPainter &painter, CalendarContentLevel level, const QDate &date, double offset, double opacity);
    void paintDayContent(QPainter &painter, const QDate &date, double offset, double opacity);
    void paintWeekdays(QPainter &painter);
    void paintMonthDays(QPainter &painter, const QDate &month, double offset, double opacity);
    void paintMonthContent(QPainter &painter, const QDate &date, double offset, double opacity);
    void paintYearContent(QPainter &painter, const QDate &date, double offset, double opacity);
    void paintContentCellChrome(
        QPainter &painter, const QRectF &rect, bool current, bool selected, bool hovered, bool pressed);
    QColor contentCellTextColor(bool current, bool selected) const;
    /// The keyboard focus ring around the indicator circle (or pill) of the focused cell.
    void paintKeyboardFocus(QPainter &painter, const QRectF &indicator) const;
    /// The text and mark colours of the view's state: those of a disabled view are the theme's disabled
    /// ones throughout, so that it does not look like one that takes input.
    struct Ink
    {
        QColor text;
        QColor outside;
        QColor accent;
        QColor onAccent;
        QColor selectedText;
        QColor stroke;
        QColor divider;
        bool interactive = true;
    };
    Ink ink() const;

    // Input (CalendarViewInput.cpp)
    QRect navigationButtonAt(const QPoint &pos) const;
    bool adjustedTransitionHitPosition(const QPoint &pos, const QRect &area, QPoint *out) const;
    int contentCellIndexAt(const QPoint &pos) const;
    int monthAt(const QPoint &pos) const;
    int yearAt(const QPoint &pos) const;
    bool updateHoverStateAt(const QPoint &pos);
    void clearHoverState();
    void refreshHoverFromCursor();
};

} // namespace velora::date_time
