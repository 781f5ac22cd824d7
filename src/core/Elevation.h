#pragma once

#include <QtGui/QColor>

/*!
    Shadow tokens. A control asks for a level through VeloraElement::themeShadow(), which picks the
    light or the dark constants by the element's appearance.
*/
namespace Elevation {

/// How far a surface floats above its background. Values outside NoShadow..VeryHigh mean no shadow.
enum class Level {
    NoShadow = 0,
    Low = 1,
    Medium = 2,
    High = 3,
    VeryHigh = 4,
};

struct Shadow
{
    int offsetX = 0;
    int offsetY = 0;
    int blurRadius = 0;
    int spreadRadius = 0;
    QColor color;
    double opacity = 0.0;
};

inline constexpr Shadow NoShadow { 0, 0, 0, 0, QColor(0, 0, 0, 0), 0.0 };

namespace Light {
inline constexpr Shadow Low { 0, 1, 2, 0, QColor(0, 0, 0), 0.1 };
inline constexpr Shadow Medium { 0, 2, 4, 0, QColor(0, 0, 0), 0.15 };
inline constexpr Shadow High { 0, 4, 8, 0, QColor(0, 0, 0), 0.2 };
inline constexpr Shadow VeryHigh { 0, 8, 16, 0, QColor(0, 0, 0), 0.25 };
} // namespace Light

namespace Dark {
inline constexpr Shadow Low { 0, 1, 2, 0, QColor(0, 0, 0), 0.3 };
inline constexpr Shadow Medium { 0, 2, 4, 0, QColor(0, 0, 0), 0.4 };
inline constexpr Shadow High { 0, 4, 8, 0, QColor(0, 0, 0), 0.5 };
inline constexpr Shadow VeryHigh { 0, 8, 16, 0, QColor(0, 0, 0), 0.6 };
} // namespace Dark

} // namespace Elevation
