#include "core/StyleSheetColor_p.h"

namespace velora::detail {

QString styleSheetColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // 0.004 × 255 = 1.02: truncated or rounded, the parser lands on 1.
    const QString alpha = rgb.alpha() == 1 ? QStringLiteral("0.004") : QString::number(rgb.alpha());
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(rgb.red()).arg(rgb.green()).arg(rgb.blue()).arg(alpha);
}

} // namespace velora::detail
