#pragma once

/*!
    Window width breakpoints for adaptive layouts; VeloraElement::themeBreakpoint() maps them to pixels
    (640, 1007 and 1920). Any other value reads as Medium.
*/
namespace Breakpoints {

enum class Breakpoint {
    Small = 0,
    Medium = 1,
    Large = 2,
};

} // namespace Breakpoints
