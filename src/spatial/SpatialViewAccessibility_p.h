#pragma once

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QAccessibleInterface;
class QObject;
QT_END_NAMESPACE

/*
    In the spatial presentation every hosted widget is a window of its own inside the canvas's scene,
    so Qt's accessible tree has it under the application instead of under the view. The canvas presents
    the hosted widgets as its children, in the view's order, so that assistive technology walking the
    window meets them where the view stands. (Their own interfaces still name the application as their
    parent: Qt gives every window that parent.)
*/
namespace velora::spatial::detail {

/// Installs the canvas's factory once per process.
void ensureSpatialViewAccessibilityFactory();
QAccessibleInterface *spatialViewAccessibilityFactory(const QString &className, QObject *object);

} // namespace velora::spatial::detail
