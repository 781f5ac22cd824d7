#pragma once

#include "core/VeloraGlobal.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::date_time {

class CalendarView;

namespace detail {

/*!
    A calendar view as assistive technology sees it: a table whose children are the previous-page,
    title and next-page buttons (0, 1, 2) followed by the cells of the current level, row by row.
    Child interfaces are created on first request and cached by index; a cached child always
    describes what its index means now and reports itself invalid once the index no longer exists.
*/
class VELORA_EXPORT CalendarViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CalendarViewAccessible(CalendarView *view);
    ~CalendarViewAccessible() override;

    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    QString childText(int index, QAccessible::Text kind) const;
    QRect childRect(int index) const;
    bool childIsEnabled(int index) const;
    bool childIsSelected(int index) const;
    bool childIsFocused(int index) const;
    void activateChild(int index);
    int selectedCellIndex() const;
    int focusedCellIndex() const;
    int cellCount() const;
    QDate dayForCell(int cell) const;
    int monthForCell(int cell) const;
    int yearForCell(int cell) const;

    CalendarView *view() const;

private:
    mutable QHash<int, QAccessible::Id> m_children;
};

VELORA_EXPORT QAccessibleInterface *calendarViewAccessibilityFactory(const QString &key, QObject *object);
VELORA_EXPORT void ensureCalendarViewAccessibilityFactory();

/// The cells changed meaning (month, range, first day, level, locale).
VELORA_EXPORT void notifyCalendarViewAccessibilityReset(CalendarView *view);
/// The focused cell moved while it is shown.
VELORA_EXPORT void notifyCalendarViewAccessibilityFocus(CalendarView *view);
/// The selection changed: a selection event for the selected cell (or the table), then the value.
VELORA_EXPORT void notifyCalendarViewAccessibilitySelection(CalendarView *view);

} // namespace detail
} // namespace velora::date_time
