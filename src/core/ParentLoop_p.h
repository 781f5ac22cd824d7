#pragma once

#include <QtCore/QtGlobal>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace velora::detail {

/*!
    Whether \a widget is \a host or one of its ancestors, windows included (QWidget::isAncestorOf()
    stops at the first window). Made a child inside \a host, such a widget would close a loop of
    parents that Qt then walks forever.
*/
bool closesParentLoop(const QWidget *host, const QWidget *widget);

/*!
    The guard of a setter that makes \a widget a child inside \a host: true when it may; otherwise the
    warning \a refusal on the layout category, and false, and the setter changes nothing.
*/
bool acceptChildWithoutLoop(const QWidget *host, const QWidget *widget, const char *refusal);

} // namespace velora::detail
