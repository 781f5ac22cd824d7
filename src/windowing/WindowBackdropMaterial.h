#pragma once

#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/windowing/BackdropState.h>

#include <QtCore/QRectF>
#include <QtGui/QColor>

QT_BEGIN_NAMESPACE
class QPainter;
class QPixmap;
QT_END_NAMESPACE

namespace velora::windowing {

/// The look of a painted material. forTheme() fills the tints of the light or dark theme.
struct VELORA_EXPORT WindowBackdropMaterialOptions
{
    BackdropEffect effect = BackdropEffect::Solid;
    QColor baseColor;
    QColor accentColor;
    QColor micaTint;
    double micaOpacity = 0.9;
    QColor acrylicTint;
    double acrylicTintOpacity = 0.6;
    double acrylicLuminosityOpacity = 0.22;
    int acrylicBlurRadius = 30;
    bool darkAppearance = false;
    bool active = true;
    /// 0 takes the ratio of the painter's device.
    double devicePixelRatio = 0.0;

    static WindowBackdropMaterialOptions forTheme(
        bool darkAppearance, const QColor &baseColor, const QColor &accentColor);
};

/*!
    Paints an emulated Mica or Acrylic material into any rectangle: an opaque base colour from the
    theme, a few faint light layers tinted by the accent, and a procedural grain. Grain tiles are made
    once per scale and effect and shared by every window of the process.
*/
class VELORA_EXPORT WindowBackdropMaterial
{
public:
    static void paint(QPainter &painter, const QRectF &rect, const WindowBackdropMaterialOptions &options);
    static void paintNormal(
        QPainter &painter, const QRectF &rect, const WindowBackdropMaterialOptions &options);
    static void paintMica(
        QPainter &painter, const QRectF &rect, const WindowBackdropMaterialOptions &options);
    static void paintAcrylic(
        QPainter &painter, const QRectF &rect, const WindowBackdropMaterialOptions &options);
    /// The opaque colour the material starts from before its light layers and grain.
    static QColor opaqueBaseColor(const WindowBackdropMaterialOptions &options);
};

namespace detail {
/// The cache key of the grain tile for a device ratio and effect.
VELORA_EXPORT int backdropGrainKey(double devicePixelRatio, BackdropEffect effect);
/// The shared grain tile for @p key, generated on first use.
VELORA_EXPORT QPixmap backdropGrainTile(int key);
} // namespace detail

} // namespace velora::windowing
