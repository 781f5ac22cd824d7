#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QLoggingCategory>

/*!
    The library's six logging categories. Each is created on first use and enabled from warnings
    upward; debug and info output is off unless the application's logging rules turn it on.
*/
namespace velora::logging {
VELORA_EXPORT const QLoggingCategory &themeCategory();
VELORA_EXPORT const QLoggingCategory &typographyCategory();
VELORA_EXPORT const QLoggingCategory &windowingCategory();
VELORA_EXPORT const QLoggingCategory &layoutCategory();
VELORA_EXPORT const QLoggingCategory &editingCategory();
VELORA_EXPORT const QLoggingCategory &commandBarCategory();
} // namespace velora::logging
