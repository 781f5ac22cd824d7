#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace velora::navigation {

/// One location of a Breadcrumb, held by value.
class VELORA_EXPORT BreadcrumbItem
{
public:
    BreadcrumbItem() = default;
    BreadcrumbItem(const QString &text);
    BreadcrumbItem(const QString &text, const QVariant &data, bool enabled = true,
        const QString &accessibleName = QString());

    /// The text drawn in the trail.
    QString text;
    /// Application data, never read by the control.
    QVariant data;
    /// A disabled item is drawn dimmed and cannot be activated.
    bool enabled = true;
    /// Replaces the text in the control's generated accessible name when not empty.
    QString accessibleName;
};

} // namespace velora::navigation

Q_DECLARE_METATYPE(velora::navigation::BreadcrumbItem)
