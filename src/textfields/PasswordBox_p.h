/*
 * Holds the state behind a PasswordBox: its header, reveal mode, reveal button and the peek,
 * hover, focus and press flags, together with the sizes used to lay them out.
 */
#pragma once

#include "textfields/PasswordBox.h"
#include "textfields/LineEdit_p.h"

#include <QtCore/QRect>

namespace velora {
class AnchorLayout;
}

namespace velora::basicinput {
class Button;
}

namespace velora::textfields {

class PasswordBoxPrivate
{
public:
    static constexpr int kRevealButtonSize = 24;
    // The button and one gap take 24 + 4 = 28 px, so the 38 px text padding leaves 10 px more.
    static constexpr int kRevealButtonGap = 4;
    // Right text padding that keeps the text clear of the reveal button.
    static constexpr int kRevealTextPadding = 38;

    explicit PasswordBoxPrivate(PasswordBox *owner);

    int inputTop() const;
    QRect inputRect() const;
    int totalPreferredHeight() const;
    void updateHeight();
    bool canPeekReveal() const;
    bool allowsCopy() const;

    void initializeRevealButton();
    void updateHeaderTextMargins();
    void updateTextMargins();
    void updateEchoMode();
    void updateRevealButtonName();
    void updateRevealButtonState();
    void updateRevealButtonGeometry();
    void setPeekActive(bool active);
    void paintHeader(QPainter &painter);
    void paintInputFrame(QPainter &painter);

    PasswordBox *const q;
    QString header;
    PasswordBox::PasswordRevealMode mode = PasswordBox::Peek;
    // Members are initialised in declaration order, so q has to stay above this line; otherwise
    // the button would receive an unset pointer.
    velora::detail::InnerWidget<basicinput::Button> revealButton { q };
    AnchorLayout *layout = nullptr;
    bool peekActive = false;
    bool hovered = false;
    bool focused = false;
    bool pressed = false;
};

} // namespace velora::textfields
