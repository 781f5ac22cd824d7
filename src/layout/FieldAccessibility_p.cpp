/*
 * Supplies the accessible interface for Field widgets: a factory, installed on the first request,
 * answers Field objects with an interface that masks the focused flag and answers others with
 * null.
 */
#include "layout/FieldAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "layout/Field.h"

#include <QtWidgets/QAccessibleWidget>

namespace velora::layout::detail {

namespace {

class FieldAccessible final : public QAccessibleWidget
{
public:
    explicit FieldAccessible(Field *field)
        : QAccessibleWidget(field)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Cleared after the base class has filled in the state, so the other flags pass through
        // unchanged.
        s.focused = false;
        return s;
    }
};

QAccessibleInterface *fieldAccessibilityFactory(const QString &, QObject *object)
{
    // The cast also matches subclasses of Field, so they get this interface too.
    if (auto *field = qobject_cast<Field *>(object))
        return new FieldAccessible(field);
    return nullptr;
}

} // namespace

void ensureFieldAccessibilityFactory()
{
    // The static's initializer runs on the first call only, even with concurrent callers, so
    // constructing further fields installs nothing more.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(fieldAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velora::layout::detail
