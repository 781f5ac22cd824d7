/*
 * Presents a badge to assistive technology as static text whose name and value are its number, and
 * reports changes to it. The factory creates the interface for a badge, while the badge calls the
 * notify functions from its setters and event handlers. Interface and value event both ask
 * shownValue, so they agree on whether there is a number.
 */
#include "status_info/InfoBadgeAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "status_info/InfoBadge.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::status_info::detail {

namespace {

/// The number a value badge shows; empty for dots, icons and value badges without a value.
QVariant shownValue(const InfoBadge *badge)
{
    // Both tests are needed: Value mode can be set while the value is -1, and a stored number is
    // not shown in Dot or Icon mode.
    if (badge->effectiveDisplayMode() == InfoBadge::Value && badge->value() >= 0)
        return badge->value();
    return {};
}

class InfoBadgeAccessible : public QAccessibleWidget
{
public:
    explicit InfoBadgeAccessible(InfoBadge *badge)
        : QAccessibleWidget(badge, QAccessible::StaticText)
    { }

    QString text(QAccessible::Text kind) const override
    {
        const auto *badge = qobject_cast<const InfoBadge *>(object());
        if (!badge || (kind != QAccessible::Name && kind != QAccessible::Value))
            return QAccessibleWidget::text(kind);
        // The application's name replaces the number as name only: a badge named Unread with value
        // 3 has the name Unread and the value 3.
        if (kind == QAccessible::Name && !badge->accessibleName().isEmpty())
            return badge->accessibleName();
        const QVariant value = shownValue(badge);
        return value.isValid() ? QString::number(value.toInt()) : QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *infoBadgeAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *badge = qobject_cast<InfoBadge *>(object))
        return new InfoBadgeAccessible(badge);
    return nullptr;
}

} // namespace

void ensureInfoBadgeAccessibilityFactory()
{
    // Each badge constructor calls this; the static's initialiser runs just once.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(infoBadgeAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyInfoBadgeValueChanged(InfoBadge *badge)
{
    if (!badge)
        return;
    QAccessibleValueChangeEvent valueEvent(badge, shownValue(badge));
    QAccessible::updateAccessibility(&valueEvent);
    // The number also serves as the name unless the application set one, so a name change is
    // reported with the value.
    QAccessibleEvent nameEvent(badge, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameEvent);
    if (QWidget *parent = badge->parentWidget()) {
        QAccessibleEvent dataEvent(parent, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&dataEvent);
    }
}

void notifyInfoBadgeParentReordered(InfoBadge *badge)
{
    if (!badge)
        return;
    if (QWidget *parent = badge->parentWidget())
        accessibility::detail::notifyLogicalItemAccessibilityStructure(parent);
}

} // namespace velora::status_info::detail
