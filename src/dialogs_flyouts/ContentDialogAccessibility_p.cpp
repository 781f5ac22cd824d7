/*
 * Builds the accessible object through which Qt describes a content dialog, and sends the events
 * that announce its changes. The object keeps no copy of title or modality but reads both from the
 * dialog at each query, so the notify functions belong after the change, when a query already
 * finds the new value.
 */
#include "dialogs_flyouts/ContentDialogAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "dialogs_flyouts/ContentDialog.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

#include <mutex>

namespace velora::dialogs_flyouts::detail {

namespace {

class ContentDialogAccessible : public QAccessibleWidget
{
public:
    explicit ContentDialogAccessible(ContentDialog *dialog)
        : QAccessibleWidget(dialog, QAccessible::Dialog)
    { }

    QString text(QAccessible::Text kind) const override
    {
        const QString base = QAccessibleWidget::text(kind);
        // Only an empty name falls back to the title; an empty description or other text stays
        // empty.
        if (base.isEmpty() && kind == QAccessible::Name)
            return dialog()->title();
        return base;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The dialog is a child widget, so Qt does not see its modality; the scrim blocks the window.
        state.modal = dialog()->isOpen() && dialog()->isModal();
        return state;
    }

private:
    ContentDialog *dialog() const { return static_cast<ContentDialog *>(widget()); }
};

QAccessibleInterface *contentDialogFactory(const QString &, QObject *object)
{
    // The cast also matches subclasses; for a null or foreign object it yields null, which
    // declines the object.
    if (auto *dialog = qobject_cast<ContentDialog *>(object))
        return new ContentDialogAccessible(dialog);
    return nullptr;
}

} // namespace

void ensureContentDialogAccessibilityFactory()
{
    static std::once_flag installed;
    std::call_once(installed,
        [] { velora::accessibility::detail::installAccessibilityFactory(contentDialogFactory); });
}

void notifyContentDialogAccessibilityTitleChanged(ContentDialog *dialog)
{
    if (!dialog || !dialog->accessibleName().isEmpty())
        return;
    QAccessibleEvent event(dialog, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void notifyContentDialogAccessibilityModalChanged(ContentDialog *dialog)
{
    if (!dialog)
        return;
    // These flags mark what changed, not its new value: modal is set here on closing too, and
    // state() then reports false.
    QAccessible::State changed;
    changed.modal = true;
    QAccessibleStateChangeEvent event(dialog, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace velora::dialogs_flyouts::detail
