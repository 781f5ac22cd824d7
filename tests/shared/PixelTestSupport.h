#pragma once

#include "ThemeTestSupport.h"

#include "core/VeloraElement.h"

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

// Tests of a look that must hold in every built-in theme and at fractional device pixel ratios: the
// control painted on an opaque page as a window shows it, and its pixels read in logical coordinates.
namespace zuzezuza::test {

/// Adds the columns "theme" (the theme as an int) and "scale" (a device pixel ratio), one row per
/// built-in theme at ratios 1 and 1.5.
inline void addThemeScaleRows()
{
    using Theme = velora::VeloraElement::Theme;
    QTest::addColumn<int>("theme");
    QTest::addColumn<double>("scale");
    const std::pair<const char *, Theme> themes[]
        = { { "light", Theme::Light }, { "dark", Theme::Dark }, { "high contrast", Theme::HighContrast } };
    for (const auto &[name, theme] : themes) {
        for (const double scale : { 1.0, 1.5 })
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(name)).arg(scale)))
                << int(theme) << scale;
    }
}

/// The current row of a table made by addThemeScaleRows(): its theme, set for as long as this lives
/// (Light again afterwards), and its scale.
class ThemeScaleRow
{
public:
    ThemeScaleRow()
        : scale(*static_cast<double *>(QTest::qData("scale", qMetaTypeId<double>())))
        , m_theme(*static_cast<int *>(QTest::qData("theme", qMetaTypeId<int>())))
    { }

    const double scale;

private:
    ThemeScope m_theme;
};

/// @p widget with its children painted over the opaque @p page at device pixel ratio @p scale.
inline QImage renderOnPage(QWidget &widget, const QColor &page, double scale = 1.0)
{
    QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(page);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

/// The device pixels of @p image that the logical rectangle @p logical covers, at least one.
inline QRect devicePixels(const QImage &image, const QRectF &logical)
{
    const double ratio = image.devicePixelRatio();
    const int left = int(std::floor(logical.left() * ratio + 1e-9));
    const int top = int(std::floor(logical.top() * ratio + 1e-9));
    const int right = std::max(left + 1, int(std::ceil(logical.right() * ratio - 1e-9)));
    const int bottom = std::max(top + 1, int(std::ceil(logical.bottom() * ratio - 1e-9)));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & image.rect();
}

/// The colour of the device pixel under the logical point @p point.
inline QColor pixelAt(const QImage &image, const QPointF &point)
{
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int(std::floor(point.x() * ratio)), int(std::floor(point.y() * ratio)));
}

/// Whether two colours differ in any channel by more than @p tolerance.
inline bool differs(const QColor &a, const QColor &b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) > tolerance || std::abs(a.green() - b.green()) > tolerance
        || std::abs(a.blue() - b.blue()) > tolerance || std::abs(a.alpha() - b.alpha()) > tolerance;
}

/// The device pixels where @p a and @p b differ by more than @p tolerance (images of one size).
inline QList<QPoint> differingPixels(const QImage &a, const QImage &b, int tolerance = 8)
{
    QList<QPoint> points;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (differs(a.pixelColor(x, y), b.pixelColor(x, y), tolerance))
                points.append(QPoint(x, y));
        }
    }
    return points;
}

/// The device pixels that show ink in @p bare (differ from the opaque @p page) and that @p marked
/// changed: what a mark drawn over a control, such as its focus ring, hides of it (images of one size).
inline QList<QPoint> inkChanged(const QImage &bare, const QImage &marked, const QColor &page)
{
    QList<QPoint> points;
    for (const QPoint &p : differingPixels(bare, marked)) {
        if (differs(bare.pixelColor(p), page, 2))
            points.append(p);
    }
    return points;
}

} // namespace zuzezuza::test
