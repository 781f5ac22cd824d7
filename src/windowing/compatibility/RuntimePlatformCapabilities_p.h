#pragma once

#include "core/VeloraGlobal.h"

namespace velora::compatibility::detail {

/*!
    Platform facts the host application may adjust once, before it builds windows and menus. The
    record keeps thirteen flags in a fixed order; the reserved ones are read by nothing in the
    library. Changing the record later only affects what is read afterwards.
*/
struct RuntimePlatformCapabilities
{
    /// Default of the custom chrome option of new library windows.
    bool preferCustomWindowChrome = false;
    bool reserved1 = false;
    bool reserved2 = false;
    bool reserved3 = false;
    bool reserved4 = false;
    bool reserved5 = false;
    bool reserved6 = false;
    bool reserved7 = false;
    bool reserved8 = true;
    /// Menus get a translucent window with a painted shadow in a 16-pixel margin and an entrance
    /// animation; without it they are opaque and shaped by a rounded window mask.
    bool translucentPopupMenus = true;
    /// Library windows are hosted in another surface instead of being native top-level windows.
    bool hostedWindowSurface = false;
    /// The title bar paints an opaque background.
    bool opaqueTitleBar = false;
    /// Library windows cache their painted surface in a pixmap.
    bool cachePaintedSurface = false;
};

/// The process-wide record. GUI thread only; it is not synchronised.
VELORA_EXPORT RuntimePlatformCapabilities &runtimePlatformCapabilities();
/// Copies every flag of @p capabilities into the process-wide record.
VELORA_EXPORT void setRuntimePlatformCapabilities(const RuntimePlatformCapabilities &capabilities);

} // namespace velora::compatibility::detail
