#pragma once

#include <QtGui/QFont>
#include <QtWidgets/QWidget>

namespace velora::detail {

/*!
    Keeps an inner part's font equal to its control's, for a control that answers the part's
    FontChange by handing it the control's font again. An application style sheet that sets a font
    resolves the part's font back to its own, as it does for any widget it matches, so the two may
    never compare equal: the FontChange that the part's setFont() sends is not answered while that
    setFont() runs, and the sheet's font stays, as it does on a stock widget.
*/
class FontMirror
{
public:
    void apply(QWidget *inner, const QFont &font)
    {
        if (m_applying || !inner || inner->font() == font)
            return;
        m_applying = true;
        inner->setFont(font);
        m_applying = false;
    }

private:
    bool m_applying = false;
};

} // namespace velora::detail
