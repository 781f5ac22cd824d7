/*
 * Paints one line across a widget that stretches along the line and is fixed across it. The
 * setters bound or check their value, return early when nothing changes, and otherwise store it,
 * ask for the layout or repaint it needs and emit the signal last. Painting computes the line from
 * the insets and the thickness, clears the background first on certain translucent windows, and
 * snaps the line to device pixels before filling it.
 */
#include "layout/Divider.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "core/Painting.h"
#include "core/Painting_p.h"
#include "core/ScreenExtent_p.h"
#include "layout/Card.h"
#include "windowing/BackdropState.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace velora::layout {

class DividerPrivate
{
public:
    Qt::Orientation orientation = Qt::Horizontal;
    int leadingInset = 0;
    int trailingInset = 0;
    double thickness = 1.0;
    QColor color;
};

Divider::Divider(QWidget *parent)
    : Divider(Qt::Horizontal, parent)
{ }

Divider::Divider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<DividerPrivate>())
{
    d_ptr->orientation = orientation;
    applySizePolicy();
}

Divider::~Divider() = default;

Qt::Orientation Divider::orientation() const
{
    return d_ptr->orientation;
}

void Divider::setOrientation(Qt::Orientation orientation)
{
    if (!velora::detail::acceptEnumValue(
            orientation, Qt::Horizontal, Qt::Vertical, velora::logging::layoutCategory()))
        return;
    if (d_ptr->orientation == orientation)
        return;
    d_ptr->orientation = orientation;
    // The stretching and the fixed direction swap with the orientation; without this a vertical
    // line would keep a fixed height.
    applySizePolicy();
    updateGeometry();
    update();
    Q_EMIT orientationChanged(orientation);
}

int Divider::leadingInset() const
{
    return d_ptr->leadingInset;
}

void Divider::setLeadingInset(int inset)
{
    // Bounded before the comparison, so an out-of-range value that ends up at the current inset
    // emits nothing.
    inset = velora::detail::boundedExtent(inset);
    if (d_ptr->leadingInset == inset)
        return;
    d_ptr->leadingInset = inset;
    // Insets only shorten the painted line and do not enter the size hints, so no new layout is
    // requested.
    update();
    Q_EMIT leadingInsetChanged(inset);
}

int Divider::trailingInset() const
{
    return d_ptr->trailingInset;
}

void Divider::setTrailingInset(int inset)
{
    inset = velora::detail::boundedExtent(inset);
    if (d_ptr->trailingInset == inset)
        return;
    d_ptr->trailingInset = inset;
    update();
    Q_EMIT trailingInsetChanged(inset);
}

double Divider::thickness() const
{
    return d_ptr->thickness;
}

void Divider::setThickness(double thickness)
{
    // Written as a negated test because every comparison with NaN is false, which sends NaN to 0
    // as well.
    if (!(thickness > 0.0))
        thickness = 0.0;
    thickness = std::min(thickness, double(velora::detail::kMaximumExtent));
    // Offset by 1 so that values near 0 compare by absolute rather than relative difference.
    if (qFuzzyCompare(1.0 + d_ptr->thickness, 1.0 + thickness))
        return;
    d_ptr->thickness = thickness;
    updateGeometry();
    update();
    Q_EMIT thicknessChanged(thickness);
}

QColor Divider::color() const
{
    return d_ptr->color;
}

void Divider::setColor(const QColor &color)
{
    if (d_ptr->color == color)
        return;
    d_ptr->color = color;
    update();
    Q_EMIT colorChanged(color);
}

QColor Divider::resolvedColor() const
{
    return d_ptr->color.isValid() ? d_ptr->color : themeColorsRef().strokeDivider;
}

QSize Divider::sizeHint() const
{
    const int t = reservedThickness();
    // 16 is only a preferred length, since the size policy lets the line expand; the minimum hint
    // allows it to shrink to 0.
    return d_ptr->orientation == Qt::Horizontal ? QSize(16, t) : QSize(t, 16);
}

QSize Divider::minimumSizeHint() const
{
    const int t = reservedThickness();
    return d_ptr->orientation == Qt::Horizontal ? QSize(0, t) : QSize(t, 0);
}

void Divider::onThemeUpdated()
{
    update();
}

void Divider::paintEvent(QPaintEvent *)
{
    const QColor c = resolvedColor();
    const double t = d_ptr->thickness;
    if (!(t > 0.0) || !c.isValid() || c.alpha() == 0)
        return;

    const double w = width();
    const double h = height();
    QRectF line;
    if (d_ptr->orientation == Qt::Horizontal) {
        // A width of 100 with insets of 10 and 20 leaves a line of 70 starting at x = 10; insets
        // that use up the whole width paint nothing.
        const double length = w - d_ptr->leadingInset - d_ptr->trailingInset;
        if (length <= 0)
            return;
        // The line is centred across the widget: a height of 5 and a thickness of 1 give a top of
        // 2.
        line = QRectF(d_ptr->leadingInset, (h - t) / 2.0, length, t);
    } else {
        const double length = h - d_ptr->leadingInset - d_ptr->trailingInset;
        if (length <= 0)
            return;
        line = QRectF((w - t) / 2.0, d_ptr->leadingInset, t, length);
    }

    QPainter painter(this);
    const QWidget *topLevel = window();
    if (topLevel->testAttribute(Qt::WA_TranslucentBackground)
        && windowing::windowBackdropRequiresTransparentClear(topLevel) && !sitsOnPublishedSurface()) {
        // Source stays on for the line, so its pixels carry exactly the line colour, alpha included.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Filling with transparent erases the old pixels only in Source mode; with the default
        // blending it would leave them as they are.
        painter.fillRect(rect(), Qt::transparent);
    }

    // Needs the painter's device transform, because whole device pixels may be fractions of a
    // logical one on scaled screens.
    line = painting::detail::crispLineRect(
        line, d_ptr->orientation, painting::DpiPaintMetrics(painter.deviceTransform()));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(line, c);
}

void Divider::applySizePolicy()
{
    if (d_ptr->orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

int Divider::reservedThickness() const
{
    // Rounded up so that the line fits: 1.2 reserves 2 pixels. A thickness of 0 still reserves 1,
    // although nothing is painted.
    return std::max(1, int(std::ceil(d_ptr->thickness)));
}

bool Divider::sitsOnPublishedSurface() const
{
    // The search ends below the window, so a colour published by the window itself does not count.
    // An ancestor with an invalid colour is passed over and the search goes on outwards.
    for (const QWidget *ancestor = parentWidget(); ancestor && !ancestor->isWindow();
        ancestor = ancestor->parentWidget()) {
        const QVariant value = ancestor->property(kSurfaceColorProperty);
        if (value.canConvert<QColor>() && value.value<QColor>().isValid())
            return true;
    }
    return false;
}

} // namespace velora::layout
