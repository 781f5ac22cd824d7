#pragma once

#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtGui/QColor>

class QPainter;

namespace velora::status_info {

/*!
    Paints loading-placeholder shapes swept by a soft highlight band, without state of its own, so
    that any control can draw the same skeleton as Shimmer.
*/
class VELORA_EXPORT ShimmerPainter
{
public:
    /// One shape: 0 rectangle, 1 rounded rectangle, 2 ellipse, 3 pill. A negative radius selects the
    /// shape's default, 4 for a rounded rectangle and half the height for a pill.
    struct Element
    {
        int shape = 1;
        QRectF rect;
        double radius = -1.0;

        bool operator==(const Element &other) const = default;
    };

    /// Fill of the shapes, colour of the moving band, and the 1 px stroke around the shapes.
    struct Palette
    {
        QColor base;
        QColor highlight;
        QColor outline;
    };

    /// The palette for \a colors' canvas: a shade slightly off it, with a band that suits its lightness.
    static Palette paletteFromTheme(const VeloraElement::Colors &colors, bool enabled);

    /*!
        Fills \a elements with the palette's base, draws the band at \a progress (wrapped into 0..1)
        when \a animate is set, and outlines the shapes. Elements with an empty rectangle, or with
        coordinates that are not finite or lie far outside any widget, are skipped. The painter's clip
        is respected and its state is left as it was found.
    */
    static void paint(QPainter *painter, const QList<Element> &elements, const Palette &palette, double progress,
        bool animate);

    static QList<Element> imageCardElements(const QRectF &area, double radius);
    static QList<Element> avatarTextRowElements(const QRectF &area);
    static QList<Element> textBlockElements(const QRectF &area, int lines);
};

} // namespace velora::status_info
