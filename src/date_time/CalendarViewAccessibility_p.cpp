/*
 * Presents the calendar to assistive technology as a table whose first three children are the
 * header buttons, followed by the day, month or year cells. A child holds just the view pointer
 * and its index and asks the table for text, rectangle, state and activation, so its answers
 * follow the view's current month and level. Child interfaces are created on demand, registered
 * with QAccessible and kept by index until the table is destroyed. A press goes back through the
 * table into the view's own navigation and selection methods. The free functions at the end
 * install the factory and send reset, focus and selection events.
 */
#include "date_time/CalendarViewAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "date_time/CalendarView.h"
#include "date_time/CalendarView_p.h"

#include <QtCore/QCoreApplication>

namespace velora::date_time::detail {

namespace {

// Children 0, 1 and 2 are the previous, title and next buttons, so this is also the offset between
// a cell number and its child index: cell 0 is child 3.
constexpr int kHeaderButtons = 3;

// Looks the text up in the "CalendarView" translation context; without a matching translation Qt
// returns the source text itself.
QString calendarText(const char *text)
{
    return QCoreApplication::translate("CalendarView", text);
}

// Stands for a position, not for a date: child 3 is the first cell whatever month is shown, and
// its text changes when the view turns the page.
class CalendarViewAccessibleChild : public QAccessibleInterface,
                                    public QAccessibleTableCellInterface,
                                    public QAccessibleActionInterface
{
public:
    CalendarViewAccessibleChild(CalendarView *view, int index)
        : m_view(view)
        , m_index(index)
    { }

    // The child count depends on the level, so a child can lose its validity while a client still
    // holds it: index 20 exists among the 45 children at Day level but not among the 15 at Month
    // level.
    bool isValid() const override
    {
        const CalendarViewAccessible *table = this->table_();
        return table && m_index >= 0 && m_index < table->childCount();
    }
    // Buttons and cells have no QObject of their own; QAccessible knows them by the id that
    // CalendarViewAccessible::child() registers.
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        const CalendarViewAccessible *table = table_();
        return table ? table->childText(m_index, kind) : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        const CalendarViewAccessible *table = table_();
        return table ? table->childRect(m_index) : QRect();
    }
    QAccessible::Role role() const override
    {
        return m_index < kHeaderButtons ? QAccessible::Button : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const CalendarViewAccessible *table = table_();
        // Covers a destroyed view as well as an index left over from a level with more cells. Past
        // this point the table exists, which implies that m_view is not null.
        if (!table || m_index < 0 || m_index >= table->childCount()) {
            state.invisible = true;
            state.invalid = true;
            return state;
        }
        const bool enabled = table->childIsEnabled(m_index);
        state.disabled = !enabled;
        state.focusable = enabled;
        // Focus and selection are reported on cells alone; the header buttons can be pressed but
        // are not marked as focused.
        if (isCell()) {
            state.selected = table->childIsSelected(m_index);
            state.focused = table->childIsFocused(m_index);
            state.selectable = enabled;
        }
        const QRect childRect = table->childRect(m_index);
        if (!m_view->isVisible() || childRect.isEmpty())
            state.invisible = true;
        // Both rectangles are in global coordinates, because childRect() has already translated
        // its result.
        const QRect viewRect(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
        if (!childRect.intersects(viewRect))
            state.offscreen = true;
        return state;
    }
    // The casts matter: with several base classes each interface lies at its own address inside
    // the object, and the caller turns the void pointer straight back into the requested type.
    // Header buttons offer no table cell interface.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::TableCellInterface && isCell())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        const CalendarViewAccessible *table = table_();
        return table && isCell() && table->childIsSelected(m_index);
    }
    // No header cells exist as children; weekday names are available through the table's
    // columnDescription() instead.
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    // Column and row undo the row-major numbering of cellAt(). At Day level index 20 is cell 17,
    // so column 17 % 7 = 3 and row 17 / 7 = 2; a header button gives -1 for both.
    int columnIndex() const override
    {
        const CalendarViewAccessible *table = table_();
        return table && isCell() ? (m_index - kHeaderButtons) % table->columnCount() : -1;
    }
    int rowIndex() const override
    {
        const CalendarViewAccessible *table = table_();
        return table && isCell() ? (m_index - kHeaderButtons) / table->columnCount() : -1;
    }
    int columnExtent() const override { return isCell() ? 1 : 0; }
    int rowExtent() const override { return isCell() ? 1 : 0; }
    QAccessibleInterface *table() const override { return parent(); }

    // A disabled child offers no action at all, for example a day outside the date range or a page
    // button with no further page.
    QStringList actionNames() const override
    {
        const CalendarViewAccessible *table = table_();
        if (table && table->childIsEnabled(m_index))
            return { pressAction() };
        return {};
    }
    void doAction(const QString &actionName) override
    {
        CalendarViewAccessible *table = table_();
        // Enabled state is checked again here, since the range or the page may have changed after
        // the client read actionNames().
        if (table && actionName == pressAction() && table->childIsEnabled(m_index))
            table->activateChild(m_index);
    }
    // The title button has no key of its own, so index 1 falls through to the empty list.
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName != pressAction())
            return {};
        if (m_index == 0)
            return { QStringLiteral("PageUp") };
        if (m_index == 2)
            return { QStringLiteral("PageDown") };
        if (isCell())
            return { QStringLiteral("Enter"), QStringLiteral("Space") };
        return {};
    }

private:
    bool isCell() const { return m_index >= kHeaderButtons; }
    // Looked up afresh on each call, so no pointer to the table can go stale. QAccessibleInterface
    // is not a QObject, hence dynamic_cast; the result is null once the view is gone or if its
    // interface is of another type.
    CalendarViewAccessible *table_() const
    {
        if (!m_view)
            return nullptr;
        return dynamic_cast<CalendarViewAccessible *>(QAccessible::queryAccessibleInterface(m_view));
    }

    // Becomes null by itself when the view is destroyed, which lets the methods above return empty
    // results for a child that outlives it.
    QPointer<CalendarView> m_view;
    const int m_index;
};

} // namespace

CalendarViewAccessible::CalendarViewAccessible(CalendarView *view)
    : QAccessibleWidget(view, QAccessible::Table)
{ }

// The children belong to QAccessible's registry, so they are deleted through their ids rather than
// with delete.
CalendarViewAccessible::~CalendarViewAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

CalendarView *CalendarViewAccessible::view() const
{
    return qobject_cast<CalendarView *>(object());
}

// 7 columns by 6 rows at Day level, 3 by 4 at Month and Year level. Without a view the answer is 3
// by 4 too, but childCount() is then 0.
int CalendarViewAccessible::columnCount() const
{
    const CalendarView *v = view();
    return v && v->d_ptr->contentLevel == CalendarView::Day ? 7 : 3;
}

int CalendarViewAccessible::rowCount() const
{
    const CalendarView *v = view();
    return v && v->d_ptr->contentLevel == CalendarView::Day ? 6 : 4;
}

int CalendarViewAccessible::cellCount() const
{
    return rowCount() * columnCount();
}

// 42 + 3 = 45 at Day level and 12 + 3 = 15 at the other two. This is the upper bound against which
// the index checks in this class compare.
int CalendarViewAccessible::childCount() const
{
    return view() ? cellCount() + kHeaderButtons : 0;
}

// Returns the same interface for an index as long as it stays registered, so clients keep a stable
// identity across page and level changes. Entries above the current count remain in the cache and
// serve again when the view returns to Day level.
QAccessibleInterface *CalendarViewAccessible::child(int index) const
{
    CalendarView *v = view();
    if (!v || index < 0 || index >= childCount())
        return nullptr;
    const auto cached = m_children.constFind(index);
    if (cached != m_children.cend()) {
        // The id may have been released elsewhere, in which case the lookup gives null and a new
        // child replaces the entry.
        if (QAccessibleInterface *existing = QAccessible::accessibleInterface(*cached))
            return existing;
    }
    auto *created = new CalendarViewAccessibleChild(v, index);
    // Registration passes ownership to QAccessible and yields the id that events and the
    // destructor use.
    m_children.insert(index, QAccessible::registerAccessibleInterface(created));
    return created;
}

// Searches the children created so far. One that belongs to a larger level is reported as absent:
// key 20 gives -1 while 15 children exist.
int CalendarViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key() < childCount() ? it.key() : -1;
    }
    return -1;
}

// Takes global coordinates, as childRect() returns them. A point that hits neither a button nor a
// cell, such as one on the weekday row, gives null.
QAccessibleInterface *CalendarViewAccessible::childAt(int x, int y) const
{
    const QPoint global(x, y);
    for (int i = 0; i < childCount(); ++i) {
        if (childRect(i).contains(global))
            return child(i);
    }
    return nullptr;
}

QAccessibleInterface *CalendarViewAccessible::focusChild() const
{
    const int cell = focusedCellIndex();
    return cell >= 0 ? child(cell + kHeaderButtons) : nullptr;
}

QString CalendarViewAccessible::text(QAccessible::Text kind) const
{
    const CalendarView *v = view();
    if (!v)
        return {};
    switch (kind) {
    case QAccessible::Name:
        return v->accessibleName().isEmpty() ? calendarText("Calendar") : v->accessibleName();
    case QAccessible::Description:
        return v->accessibleDescription();
    case QAccessible::Value:
        // The value is the chosen date, or the header title while nothing is chosen.
        if (v->d_ptr->selectedDate.isValid())
            return v->QWidget::locale().toString(v->d_ptr->selectedDate, QLocale::LongFormat);
        return v->property("titleText").toString();
    default:
        return QAccessibleWidget::text(kind);
    }
}

QAccessible::State CalendarViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (const CalendarView *v = view()) {
        state.focusable = v->isEnabled();
        state.selectable = v->isEnabled();
        state.focused = v->hasFocus();
    }
    return state;
}

// Without this branch tableInterface() would return null, and
// notifyCalendarViewAccessibilitySelection() could not find the selected cell.
void *CalendarViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *CalendarViewAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *CalendarViewAccessible::summary() const
{
    return nullptr;
}

// Numbers cells row by row after the header buttons. At Month level row 2, column 1 gives child 3
// + 2 * 3 + 1 = 10, which is cell 7, August.
QAccessibleInterface *CalendarViewAccessible::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    return child(kHeaderButtons + row * columnCount() + column);
}

// At most one cell is selected. Since that never amounts to a row or column, the row and column
// queries below report none.
int CalendarViewAccessible::selectedCellCount() const
{
    return selectedCellIndex() >= 0 ? 1 : 0;
}

QList<QAccessibleInterface *> CalendarViewAccessible::selectedCells() const
{
    const int cell = selectedCellIndex();
    if (cell < 0)
        return {};
    if (QAccessibleInterface *iface = child(cell + kHeaderButtons))
        return { iface };
    return {};
}

QString CalendarViewAccessible::columnDescription(int column) const
{
    const CalendarView *v = view();
    if (!v || v->d_ptr->contentLevel != CalendarView::Day || column < 0 || column >= 7)
        return {};
    // Qt numbers weekdays 1 for Monday to 7 for Sunday, so the sum is shifted to 0..6 for the
    // modulo and back. With Sunday first, column 0 gives (0 + 7 - 1) % 7 + 1 = 7 and column 1
    // gives (1 + 7 - 1) % 7 + 1 = 1.
    const int day = (column + v->d_ptr->firstDayOfWeek - 1) % 7 + 1;
    return v->QWidget::locale().standaloneDayName(day, QLocale::LongFormat);
}

QString CalendarViewAccessible::rowDescription(int) const
{
    return {};
}

int CalendarViewAccessible::selectedColumnCount() const
{
    return 0;
}

int CalendarViewAccessible::selectedRowCount() const
{
    return 0;
}

QList<int> CalendarViewAccessible::selectedColumns() const
{
    return {};
}

QList<int> CalendarViewAccessible::selectedRows() const
{
    return {};
}

bool CalendarViewAccessible::isColumnSelected(int) const
{
    return false;
}

bool CalendarViewAccessible::isRowSelected(int) const
{
    return false;
}

// Row and column selection is refused by returning false, here and in the three methods below; a
// client chooses a cell through its press action.
bool CalendarViewAccessible::selectRow(int)
{
    return false;
}

bool CalendarViewAccessible::selectColumn(int)
{
    return false;
}

bool CalendarViewAccessible::unselectRow(int)
{
    return false;
}

bool CalendarViewAccessible::unselectColumn(int)
{
    return false;
}

// Nothing needs updating: children store an index and work out the rest when asked.
void CalendarViewAccessible::modelChange(QAccessibleTableModelChangeEvent *) { }

// Counts days from the first one shown, so cell 41 is the last; other numbers give an invalid
// date, which isDateSelectable() rejects.
QDate CalendarViewAccessible::dayForCell(int cell) const
{
    const CalendarView *v = view();
    if (!v || cell < 0 || cell > 41)
        return {};
    return v->gridStartDate().addDays(cell);
}

int CalendarViewAccessible::monthForCell(int cell) const
{
    return cell >= 0 && cell <= 11 ? cell + 1 : -1;
}

// With a page that starts at 2016, cell 8 is 2024. An invalid cell gives 0, a year that
// isYearSelectable() refuses.
int CalendarViewAccessible::yearForCell(int cell) const
{
    const CalendarView *v = view();
    if (!v || cell < 0 || cell > 11)
        return 0;
    return CalendarView::yearPageStart(v->d_ptr->visibleMonth.year()) + cell;
}

// What counts as selected depends on the level: the chosen date at Day level, but the visible
// month or year at the others, where September is cell 8. A chosen date outside the 42 days shown
// gives -1.
int CalendarViewAccessible::selectedCellIndex() const
{
    const CalendarView *v = view();
    if (!v)
        return -1;
    switch (v->d_ptr->contentLevel) {
    case CalendarView::Day: {
        const QDate selected = v->d_ptr->selectedDate;
        if (!selected.isValid() || !v->dateInGrid(selected))
            return -1;
        return int(v->gridStartDate().daysTo(selected));
    }
    case CalendarView::Month:
        return v->d_ptr->visibleMonth.month() - 1;
    case CalendarView::Year:
        return v->d_ptr->visibleMonth.year() - CalendarView::yearPageStart(v->d_ptr->visibleMonth.year());
    }
    return -1;
}

// At Month and Year level there is no separate focused cell, so the selected one stands in. At Day
// level the position comes from the view's focusedDate property. Without keyboard focus on the
// view the result is -1.
int CalendarViewAccessible::focusedCellIndex() const
{
    const CalendarView *v = view();
    if (!v || !v->hasFocus())
        return -1;
    if (v->d_ptr->contentLevel != CalendarView::Day)
        return selectedCellIndex();
    const QDate focused = v->property("focusedDate").toDate();
    if (!focused.isValid() || !v->dateInGrid(focused))
        return -1;
    return int(v->gridStartDate().daysTo(focused));
}

bool CalendarViewAccessible::childIsSelected(int index) const
{
    return index >= kHeaderButtons && index - kHeaderButtons == selectedCellIndex();
}

bool CalendarViewAccessible::childIsFocused(int index) const
{
    return index >= kHeaderButtons && index - kHeaderButtons == focusedCellIndex();
}

bool CalendarViewAccessible::childIsEnabled(int index) const
{
    const CalendarView *v = view();
    if (!v || !v->isEnabled() || index < 0 || index >= childCount())
        return false;
    switch (index) {
    case 0:
        // A page button counts as enabled when turning the page would change the visible month; an
        // unchanged result means there is nowhere to go in that direction.
        return v->shiftedVisibleMonth(-1) != v->d_ptr->visibleMonth;
    case 1:
        return true;
    case 2:
        return v->shiftedVisibleMonth(1) != v->d_ptr->visibleMonth;
    default:
        break;
    }
    const int cell = index - kHeaderButtons;
    switch (v->d_ptr->contentLevel) {
    case CalendarView::Day:
        return v->isDateSelectable(dayForCell(cell));
    case CalendarView::Month:
        return v->isMonthSelectable(v->d_ptr->visibleMonth.year(), monthForCell(cell));
    case CalendarView::Year:
        return v->isYearSelectable(yearForCell(cell));
    }
    return false;
}

QString CalendarViewAccessible::childText(int index, QAccessible::Text kind) const
{
    const CalendarView *v = view();
    if (!v || index < 0 || index >= childCount())
        return {};
    // Other kinds, such as help or accelerator, have no text here.
    if (kind != QAccessible::Name && kind != QAccessible::Description && kind != QAccessible::Value)
        return {};
    const bool description = kind == QAccessible::Description;
    switch (index) {
    case 0:
        return kind == QAccessible::Name ? calendarText("Previous page") : QString();
    case 1:
        return description ? calendarText("Change calendar view") : v->property("titleText").toString();
    case 2:
        return kind == QAccessible::Name ? calendarText("Next page") : QString();
    default:
        break;
    }
    const int cell = index - kHeaderButtons;
    const QLocale locale = v->QWidget::locale();
    switch (v->d_ptr->contentLevel) {
    case CalendarView::Day: {
        const QDate day = dayForCell(cell);
        // Name and value of a day are the same long date; what sets the day apart goes into the
        // description.
        if (!description)
            return locale.toString(day, QLocale::LongFormat);
        QStringList parts;
        if (day == QDate::currentDate())
            parts.append(calendarText("Today"));
        // The year is compared too, so that equal month numbers in different years do not match.
        // Today's date shown as part of a neighbouring month reads "Today, Outside current month".
        if (day.month() != v->d_ptr->visibleMonth.month() || day.year() != v->d_ptr->visibleMonth.year())
            parts.append(calendarText("Outside current month"));
        return parts.join(QStringLiteral(", "));
    }
    case CalendarView::Month:
        return description ? QString() : locale.standaloneMonthName(monthForCell(cell), QLocale::LongFormat);
    case CalendarView::Year:
        return description ? QString() : QString::number(yearForCell(cell));
    }
    return {};
}

// Takes the local rectangle from the view's own geometry methods, then moves it to global
// coordinates. Child 10 is cell 7: row 1, column 0 among the days, but row 2, column 1 among
// months or years.
QRect CalendarViewAccessible::childRect(int index) const
{
    const CalendarView *v = view();
    if (!v || index < 0 || index >= childCount())
        return {};
    QRect local;
    if (index == 0) {
        local = v->previousButtonRect();
    } else if (index == 1) {
        local = v->titleButtonRect();
    } else if (index == 2) {
        local = v->nextButtonRect();
    } else {
        const int cell = index - kHeaderButtons;
        local = v->d_ptr->contentLevel == CalendarView::Day ? v->cellRect(cell / 7, cell % 7)
                                                        : v->contentCellRect(cell / 3, cell % 3);
    }
    return local.translated(v->mapToGlobal(QPoint(0, 0)));
}

// Performs the press of a button or cell. Focus is requested before the view changes, and a
// disabled or out-of-range child does nothing.
void CalendarViewAccessible::activateChild(int index)
{
    CalendarView *v = view();
    if (!v || !childIsEnabled(index))
        return;
    if (index == 0 || index == 2) {
        v->setFocus(Qt::OtherFocusReason);
        v->navigatePage(index == 0 ? -1 : 1, true);
        return;
    }
    if (index == 1) {
        v->setFocus(Qt::OtherFocusReason);
        v->switchToParentContentLevel();
        return;
    }
    const int cell = index - kHeaderButtons;
    switch (v->d_ptr->contentLevel) {
    case CalendarView::Day: {
        const QDate day = dayForCell(cell);
        // Must be read before setFocus(). A widget that already has focus gets no new focus event,
        // so the move to another day then has to be announced explicitly below.
        const bool hadFocus = v->hasFocus();
        v->d_ptr->focusIndicatorVisible = true;
        // The focused day is stored and the properties refreshed before any notification, because
        // focusedCellIndex() reads the focusedDate property to find the cell.
        v->d_ptr->focusedDate = day;
        v->refreshProperties();
        v->setFocus(Qt::OtherFocusReason);
        if (hadFocus)
            notifyCalendarViewAccessibilityFocus(v);
        // Comes last, and the view is not used afterwards: activation can run connected slots, and
        // one of them may delete the view.
        v->activateDate(day);
        break;
    }
    case CalendarView::Month: {
        v->setFocus(Qt::OtherFocusReason);
        // setVisibleMonth() can emit visibleMonthChanged(), and a connected slot may delete the
        // view; the guard is then null and the level change is skipped.
        QPointer<CalendarView> guard(v);
        v->setVisibleMonth(QDate(v->d_ptr->visibleMonth.year(), monthForCell(cell), 1));
        if (guard)
            v->setContentLevel(CalendarView::Day);
        break;
    }
    case CalendarView::Year: {
        v->setFocus(Qt::OtherFocusReason);
        QPointer<CalendarView> guard(v);
        // Keeps the month and replaces the year: with March 2024 visible, pressing 2026 asks for 1
        // March 2026. The view then goes one level down to Month, not straight to Day.
        v->setVisibleMonth(QDate(yearForCell(cell), v->d_ptr->visibleMonth.month(), 1));
        if (guard)
            v->setContentLevel(CalendarView::Month);
        break;
    }
    }
}

// The class name is ignored because qobject_cast also accepts subclasses of CalendarView. Null for
// another object leaves it to other factories.
QAccessibleInterface *calendarViewAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<CalendarView *>(object))
        return new CalendarViewAccessible(view);
    return nullptr;
}

void ensureCalendarViewAccessibilityFactory()
{
    // A static local is initialised once, even with concurrent callers, so repeated calls do not
    // install the factory again.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(calendarViewAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// The notifications below build events, and the focus and selection ones also child interfaces; with
// nobody to hear them (no bridge, no update handler) a page turn or a click should not pay for that.
void notifyCalendarViewAccessibilityReset(CalendarView *view)
{
    if (!view || !accessibility::detail::accessibilityEventsHeard())
        return;
    // Resets the whole table, as a level change alters the number of rows and columns as well as
    // the content.
    QAccessibleTableModelChangeEvent event(view, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}

// Used by activateChild() when the focused day changes while the view itself keeps the focus.
void notifyCalendarViewAccessibilityFocus(CalendarView *view)
{
    accessibility::detail::notifyAccessibilityFocusedPart(view);
}

// Sends two events: a selection event, then a value change on the view carrying the chosen date as
// text, or an empty string when there is none.
void notifyCalendarViewAccessibilitySelection(CalendarView *view)
{
    if (!view || !accessibility::detail::accessibilityEventsHeard())
        return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *tableInterface = table ? table->tableInterface() : nullptr;
    const QList<QAccessibleInterface *> selected
        = tableInterface ? tableInterface->selectedCells() : QList<QAccessibleInterface *>();
    // With a date outside the shown days there is no selected cell to name, so the selection event
    // goes to the view itself.
    if (!selected.isEmpty()) {
        QAccessibleEvent event(selected.first(), QAccessible::Selection);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleEvent event(view, QAccessible::Selection);
        QAccessible::updateAccessibility(&event);
    }
    const QDate date = view->selectedDate();
    QAccessibleValueChangeEvent value(
        view, date.isValid() ? view->locale().toString(date, QLocale::LongFormat) : QString());
    QAccessible::updateAccessibility(&value);
}

} // namespace velora::date_time::detail
