#pragma once

#include <QtCore/QStringView>

namespace velora::textfields::detail {

/// Deepest nesting of parentheses and exponents the expression reader follows.
inline constexpr int kNumberBoxExpressionDepthLimit = 128;

/*!
    Reads \a text as a number box entry. Without \a acceptsExpression the whole text must be one number
    in the C locale; with it, an arithmetic expression of + - * / ^, parentheses and unary signs is
    evaluated in double precision. True only for a complete, finite result, which is then written to
    \a value; \a value is left alone on failure and may not be null.

    Depends on QtCore only, so that it can be fuzzed and benchmarked without widgets.
*/
bool parseNumberBoxInput(QStringView text, bool acceptsExpression, double *value);

} // namespace velora::textfields::detail
