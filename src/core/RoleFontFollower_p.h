#pragma once

#include <QtCore/QEvent>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

namespace velora::detail {

/*!
    The font of a control that follows a type ramp role: the control hands it the role's font when it is
    built and again on every theme change (a new font scale or family override), until the application
    gives the control a font of its own, which then stays. As for the button and the label, any font
    change that the follower did not make counts as the application's: the control passes its
    changeEvent() here.
*/
class RoleFontFollower
{
public:
    /// Whether the control's font is the application's, no longer the role's.
    bool isApplicationFont() const { return m_applicationFont; }

    /// Makes the font the application's, for a font property of the control's own.
    void takeApplicationFont() { m_applicationFont = true; }

    /// Sets @p font, the role's, on @p widget unless the font is the application's.
    void follow(QWidget *widget, const QFont &font)
    {
        if (m_applicationFont || widget->font() == font)
            return;
        const bool previous = m_applying;
        m_applying = true;
        widget->setFont(font);
        m_applying = previous;
    }

    /// For the control's changeEvent(): a font change the follower did not make is the application's.
    void noteChange(const QEvent *event)
    {
        if (event->type() == QEvent::FontChange && !m_applying)
            m_applicationFont = true;
    }

private:
    bool m_applicationFont = false;
    bool m_applying = false;
};

} // namespace velora::detail
