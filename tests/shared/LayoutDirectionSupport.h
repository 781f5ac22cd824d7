#pragma once

#include <QtCore/QMetaType>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>

// Right to left comes to a window two ways: from the application, or set on the window alone. A
// control must behave alike in both; tests run their cases in each.
namespace zuzezuza::test {

enum class Direction { LeftToRight, RightToLeftApplication, RightToLeftWindow };

inline const char *directionName(Direction direction)
{
    switch (direction) {
    case Direction::LeftToRight:
        return "left to right";
    case Direction::RightToLeftApplication:
        return "right-to-left application";
    case Direction::RightToLeftWindow:
        return "right-to-left window";
    }
    return "";
}

inline bool isRightToLeft(Direction direction)
{
    return direction != Direction::LeftToRight;
}

/// Lays \a window (or the whole application) out in \a direction for as long as it lives; the
/// application goes back to left to right afterwards.
class DirectionScope
{
public:
    DirectionScope(Direction direction, QWidget *window)
        : m_direction(direction)
    {
        if (direction == Direction::RightToLeftApplication)
            QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        else if (direction == Direction::RightToLeftWindow && window)
            window->setLayoutDirection(Qt::RightToLeft);
    }
    ~DirectionScope()
    {
        if (m_direction == Direction::RightToLeftApplication)
            QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
    DirectionScope(const DirectionScope &) = delete;
    DirectionScope &operator=(const DirectionScope &) = delete;

private:
    Direction m_direction;
};

} // namespace zuzezuza::test

Q_DECLARE_METATYPE(zuzezuza::test::Direction)
