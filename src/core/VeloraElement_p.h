#pragma once

#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace velora {

struct VeloraElement::ThemeOverrideCache
{
    QJsonObject overrides;
    ThemeRegistry::ExtendedSnapshot resolved;
    int revisionSeen = -1; // -1: resolve on the next read
};

class VeloraElementPrivate
{
public:
    // The element's own token overrides and what they resolve to; built with the first override.
    std::unique_ptr<VeloraElement::ThemeOverrideCache> overrides;
    // The effective theme the element's derived state (palette, style sheet, cached colours) was built
    // with: taken at the first read of the theme after construction or after a notification, -1 before.
    // The theme manager compares it when the widget moves or an ancestor's override changes.
    qint8 appliedTheme = -1;
};

} // namespace velora
