/*
 * Each accessor holds its category in a function-local static, so the first call builds it,
 * guarded by C++ against two threads arriving together, and it works even during static
 * initialisation. Later calls return the same object, which is why callers may keep the reference.
 */
#include "core/Logging.h"

namespace velora::logging {

const QLoggingCategory &themeCategory()
{
    static const QLoggingCategory category("zuzezuza.theme", QtWarningMsg);
    return category;
}

const QLoggingCategory &typographyCategory()
{
    static const QLoggingCategory category("zuzezuza.typography", QtWarningMsg);
    return category;
}

const QLoggingCategory &windowingCategory()
{
    static const QLoggingCategory category("zuzezuza.windowing", QtWarningMsg);
    return category;
}

const QLoggingCategory &layoutCategory()
{
    static const QLoggingCategory category("zuzezuza.layout", QtWarningMsg);
    return category;
}

const QLoggingCategory &editingCategory()
{
    static const QLoggingCategory category("zuzezuza.editing", QtWarningMsg);
    return category;
}

const QLoggingCategory &commandBarCategory()
{
    static const QLoggingCategory category("zuzezuza.commandbar", QtWarningMsg);
    return category;
}

} // namespace velora::logging
