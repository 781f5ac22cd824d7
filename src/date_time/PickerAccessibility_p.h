#pragma once

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QAccessibleInterface;
class QObject;
class QWidget;
QT_END_NAMESPACE

/*
    Date and time pickers are presented as menu buttons whose value is the text of their visible
    fields, also heard in their description, and the wheel columns of their flyouts as spin boxes. The
    interfaces keep no state; every answer is read from the picker or from the column's host interface.
*/
namespace velora::date_time::detail {

/// Installs the picker factory once per process.
void ensurePickerAccessibilityFactory();
/// Installs the factory and makes sure \a picker is presented by it, also when Qt cached another
/// interface for it while its button part was being built.
void ensurePickerRootAccessibility(QWidget *picker);
QAccessibleInterface *pickerAccessibilityFactory(const QString &className, QObject *object);

/// The picker's spoken value: its visible field texts joined by spaces, or that nothing is selected.
QString pickerRootValueText(const QWidget *picker);

/// A value change carrying the picker's value text, then a change of the description that holds it.
void notifyPickerRootValueChanged(QWidget *picker);
/// A state change of expanded and collapsed, then an action change.
void notifyPickerRootPopupChanged(QWidget *picker);
/// A value change carrying the column's current value; nothing for a widget that is no wheel column.
void notifyPickerColumnValueChanged(QWidget *column);

} // namespace velora::date_time::detail
