#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

namespace velora {

/*!
    Sets the high-DPI rounding policy to pass-through so fractional screen scales are used as they are.
    Must run before the QApplication exists; afterwards it changes nothing and logs a warning.
*/
VELORA_EXPORT void prepareHighDpiApplication();

/*!
    Registers the embedded UI faces and the icon font with the font database, once per process, and
    returns whether every face registered under its expected family. Without a QGuiApplication it only
    registers the resource tree, returns false and tries the fonts again on the next call.
*/
VELORA_EXPORT bool initializeResources();

namespace resources {
/// Registers the embedded resource tree; safe to call any number of times, with or without an application.
VELORA_EXPORT void ensureRegistered();
} // namespace resources

} // namespace velora
