#pragma once

#include "diagnostics/Inspector.h"

namespace velora::diagnostics::detail {

QString categoryName(InspectorCategory category);
/// Segments from the root to the widget joined by "/"; "qt_" widgets give none.
QString widgetPath(QWidget *widget, QWidget *root);
InspectorFinding finding(QWidget *widget, QWidget *root, const QString &code, InspectorCategory category,
    const QString &message, const QJsonObject &details);

} // namespace velora::diagnostics::detail
