#pragma once

#include <zuzezuza/navigation/Stepper.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace velora::navigation {

/// One step of a Stepper, held by value. A text converts to a pending, enabled step with that title.
class VELORA_EXPORT StepperItem
{
public:
    StepperItem() = default;
    StepperItem(const QString &text, const QString &description = QString());

    /// Title, shown below (horizontal) or beside (vertical) the marker.
    QString text;
    /// Second, smaller line; not shown while empty.
    QString description;
    /// Icon-font glyph shown in the marker instead of the step number.
    QString iconGlyph;
    /// Pending (the default), Completed or Error.
    Stepper::State state = Stepper::Pending;
    /// A disabled step can neither be activated nor focused.
    bool enabled = true;
    /// Application data, never shown.
    QVariant data;
    /// Accessible name of the step; empty means the title.
    QString accessibleName;

    bool operator==(const StepperItem &other) const;
    bool operator!=(const StepperItem &other) const;
};

} // namespace velora::navigation

Q_DECLARE_METATYPE(velora::navigation::StepperItem)
