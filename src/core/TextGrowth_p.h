#pragma once

#include "core/Typography.h"

namespace velora {
class VeloraElement;
}

namespace velora::detail {

/*
    Sizes that a control fixes in pixels (a row height, an input frame, a label column) are chosen to hold
    the text of a type ramp role at font scale 1. A user who asks for larger text must not get it cut, so
    such a size grows with the text above scale 1: a height by as much as the role's line height grew, a
    width in proportion to the role's pixel size, as the text's advance grows. At font scale 1 and below
    every size is the fixed one. The scale is the element's own: the global one or its theme overrides.
*/

/// How many pixels taller a line of @p role's text is for @p element than at font scale 1; 0 at scale 1
/// and below.
int lineHeightGrowth(const VeloraElement &element, Typography::FontRole role);

/// @p height, fixed for @p lines lines of @p role's text at font scale 1, grown by their growth.
int grownHeight(int height, const VeloraElement &element, Typography::FontRole role, int lines = 1);

/// The factor by which the advance of @p role's text has grown for @p element against font scale 1;
/// 1 at scale 1 and below.
double textWidthGrowth(const VeloraElement &element, Typography::FontRole role);

/// @p width, fixed for @p role's text at font scale 1, grown with its advance (rounded up).
int grownWidth(int width, const VeloraElement &element, Typography::FontRole role);

} // namespace velora::detail
