#pragma once

// Python-facing mirrors of the library's enumerations, with the same members and values, so that
// conversions are plain casts. The library's own enumerations are not exposed.
namespace velora::binding {

enum Theme {
    Light = 0,
    Dark = 1,
    HighContrast = 2,
};

enum MotionMode {
    Full = 0,
    Reduced = 1,
    Disabled = 2,
};

enum MotionKind {
    Transition = 0,
    Continuous = 1,
};

} // namespace velora::binding
