#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

namespace velora::basicinput::detail {

/// "#RRGGBB", with \a withAlpha "#RRGGBBAA", in upper case.
QString colorToHex(const QColor &color, bool withAlpha);
/// Reads "#RRGGBB" or "#RRGGBBAA" (the "#" optional, any case); invalid with \a ok false otherwise.
QColor hexToColor(const QString &text, bool *ok = nullptr);

} // namespace velora::basicinput::detail
