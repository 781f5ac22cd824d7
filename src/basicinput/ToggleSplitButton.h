#pragma once

#include <zuzezuza/basicinput/SplitButton.h>
#include <zuzezuza/core/VeloraGlobal.h>

namespace velora::basicinput {

/*!
    A split button whose primary part toggles: a click on it flips the checked state, and a checked
    button paints in the accent colours. The secondary part still only opens the menu.
*/
class VELORA_EXPORT ToggleSplitButton : public SplitButton
{
    Q_OBJECT

public:
    explicit ToggleSplitButton(const QString &text = QString(), QWidget *parent = nullptr);
    ~ToggleSplitButton() override;

private:
    Q_DISABLE_COPY_MOVE(ToggleSplitButton)
};

} // namespace velora::basicinput
