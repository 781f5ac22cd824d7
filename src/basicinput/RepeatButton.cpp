/*
 * Switches on Qt's auto-repeat at construction and keeps no times of its own: both properties read
 * and write the base button's settings.
 */
#include "basicinput/RepeatButton.h"

namespace velora::basicinput {

namespace {
constexpr int kDefaultDelay = 500;
constexpr int kDefaultInterval = 50;
} // namespace

RepeatButton::RepeatButton(QWidget *parent)
    : RepeatButton(QString(), parent)
{ }

RepeatButton::RepeatButton(const QString &text, QWidget *parent)
    : Button(text, parent)
{
    // Auto-repeat is off by default in Qt, and without it the two times have no effect.
    setAutoRepeat(true);
    setAutoRepeatDelay(kDefaultDelay);
    setAutoRepeatInterval(kDefaultInterval);
}

RepeatButton::~RepeatButton() = default;

int RepeatButton::delay() const
{
    return autoRepeatDelay();
}

void RepeatButton::setDelay(int delay)
{
    if (delay == autoRepeatDelay())
        return;
    // Stored before the signal, so a slot calling delay() sees the new value.
    setAutoRepeatDelay(delay);
    Q_EMIT delayChanged();
}

int RepeatButton::interval() const
{
    return autoRepeatInterval();
}

void RepeatButton::setInterval(int interval)
{
    if (interval == autoRepeatInterval())
        return;
    setAutoRepeatInterval(interval);
    Q_EMIT intervalChanged();
}

} // namespace velora::basicinput
