#pragma once

#include <QtCore/QPoint>
#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QMenu;
class QWidget;
QT_END_NAMESPACE

namespace velora::textfields::detail {

/// Shows \a menu, a text widget's standard edit menu, as the shared themed edit menu named \a name
/// and hands it over; false only for a null menu.
bool showEditContextMenu(QWidget *widget, QMenu *menu, const QPoint &globalPos, const QString &name);

} // namespace velora::textfields::detail
