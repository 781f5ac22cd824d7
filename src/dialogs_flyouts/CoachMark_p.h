#pragma once

#include "dialogs_flyouts/CoachMark.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsOpacityEffect>

QT_BEGIN_NAMESPACE
class QPropertyAnimation;
QT_END_NAMESPACE

namespace velora::overlay {
class OverlayCoordinator;
}

namespace velora::dialogs_flyouts {

class CoachMarkPrivate
{
public:
    QPointer<QWidget> owner;
    QPointer<QWidget> target;
    // The application may move or delete it: only a child of the mark is laid out as its content.
    QPointer<QWidget> content;
    overlay::OverlayCoordinator *coordinator = nullptr;

    QSize cardSize { 330, 168 };
    CoachMark::Placement placement = CoachMark::Auto;
    bool open = false;
    bool targetSyncQueued = false;

    // Written by each placement and read by paintEvent().
    bool hasTargetGeometry = false;
    int side = 1; // 1 below the target, 2 above, 3 right of it, 4 left of it
    int beakOffset = 0; // along the card edge that faces the target, in widget coordinates

    QPointer<QGraphicsOpacityEffect> opacity; // gone when the application replaces the effect
    QPropertyAnimation *fade = nullptr;
    QPropertyAnimation *slide = nullptr;
};

} // namespace velora::dialogs_flyouts
