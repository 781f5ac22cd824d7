/*
 * Keeps a flyout's placement settings and its anchor out of the public header.
 */
#pragma once

#include "dialogs_flyouts/Flyout.h"

#include <QtCore/QPointer>

namespace velora::dialogs_flyouts {

class FlyoutPrivate
{
public:
    Flyout::Placement placement = Flyout::Bottom;
    int anchorOffset = 8;
    bool clampToWindow = true;
    // Becomes null by itself when the widget is destroyed.
    QPointer<QWidget> anchor;
};

} // namespace velora::dialogs_flyouts
