/*
 * Holds a scrim's paint and input state; the initial values give full dimming without a spotlight.
 */
#pragma once

#include <QtCore/QRect>
#include <QtGui/QColor>

namespace velora::overlay {

class OverlayScrimPrivate
{
public:
    bool modal = true;
    bool dim = true;
    double progress = 1.0;
    QColor color;
    int surfaceRadius = 0;
    bool spotlightEnabled = false;
    QRect spotlightRect;
    int spotlightRadius = 8;
};

} // namespace velora::overlay
