#pragma once

#include <zuzezuza/basicinput/Button.h>

namespace velora::basicinput {

/*!
    A button that repeats its click while held: the first repeat after `delay` (500 ms by default), then
    every `interval` (50 ms by default). Both are Qt's auto-repeat settings, passed on unchecked.
*/
class VELORA_EXPORT RepeatButton : public Button
{
    Q_OBJECT
    /// Milliseconds from the press to the first repeated click; Qt's auto-repeat delay, stored unchecked.
    /// Default 500.
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    /// Milliseconds between repeated clicks; Qt's auto-repeat interval, stored unchecked. Default 50.
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)

public:
    explicit RepeatButton(QWidget *parent);
    explicit RepeatButton(const QString &text = QString(), QWidget *parent = nullptr);
    ~RepeatButton() override;

    int delay() const;
    void setDelay(int delay);
    int interval() const;
    void setInterval(int interval);

Q_SIGNALS:
    void delayChanged();
    void intervalChanged();

private:
    Q_DISABLE_COPY_MOVE(RepeatButton)
};

} // namespace velora::basicinput
