#pragma once

#include <QtCore/QString>

class QAccessibleInterface;
class QObject;

namespace velora::charts::detail {

/// The accessible interface of a chart view (fixed-type charts and subclasses included); null for
/// other objects.
QAccessibleInterface *chartAccessibleFactory(const QString &key, QObject *object);
/// Installs chartAccessibleFactory once per process.
void ensureChartAccessibilityFactory();

} // namespace velora::charts::detail
