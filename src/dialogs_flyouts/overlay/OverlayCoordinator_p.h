/*
 * Keeps the state behind an overlay: weak pointers that turn null when a widget dies, a focus flag
 * and a connection handle.
 */
#pragma once

#include "dialogs_flyouts/overlay/OverlayScrim.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace velora::overlay {

class OverlayCoordinatorPrivate
{
public:
    QPointer<QWidget> surface;
    QPointer<QWidget> host;
    QPointer<OverlayScrim> scrim;
    bool focusOnOpen = true;
    QMetaObject::Connection hostDestroyedConnection;
};

} // namespace velora::overlay
