#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

namespace velora::detail {

/*!
    \a color as style-sheet text "rgba(r, g, b, a)" with the components as integers 0..255.

    Qt's style-sheet parser reads an alpha of 0 or 1 in rgba() as a fraction of 1, so a written 1
    would come back fully opaque; that one alpha is written as a fraction that reads back as 1/255.
*/
QString styleSheetColor(const QColor &color);

} // namespace velora::detail
