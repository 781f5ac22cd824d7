/*
 * Holds the process-wide capability record in a function-local static, built with its defaults on
 * first use and changed in place afterwards.
 */
#include "windowing/compatibility/RuntimePlatformCapabilities_p.h"

namespace velora::compatibility::detail {

RuntimePlatformCapabilities &runtimePlatformCapabilities()
{
    static RuntimePlatformCapabilities capabilities;
    return capabilities;
}

void setRuntimePlatformCapabilities(const RuntimePlatformCapabilities &capabilities)
{
    runtimePlatformCapabilities() = capabilities;
}

} // namespace velora::compatibility::detail
