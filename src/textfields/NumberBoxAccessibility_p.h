#pragma once

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QAccessibleInterface;
class QObject;
QT_END_NAMESPACE

namespace velora::textfields::detail {

/// A spin-box interface with value, text and editable-text access for a NumberBox; null otherwise.
QAccessibleInterface *numberBoxAccessibilityFactory(const QString &className, QObject *object);
/// Installs numberBoxAccessibilityFactory once per process.
void ensureNumberBoxAccessibilityFactory();

} // namespace velora::textfields::detail
