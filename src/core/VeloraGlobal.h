#pragma once

#include <QtCore/qglobal.h>

// The library and the Python module are one shared object; the library is compiled once with hidden
// visibility and only what carries this macro is part of the native interface.
#if defined(VELORA_BUILD_LIBRARY)
#define VELORA_EXPORT Q_DECL_EXPORT
#else
#define VELORA_EXPORT Q_DECL_IMPORT
#endif
