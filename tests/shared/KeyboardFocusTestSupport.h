#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QKeyCombination>
#include <QtCore/QList>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <memory>

// Key sequences make up the data tables of keyboard tests.
Q_DECLARE_METATYPE(QKeyCombination)

namespace zuzezuza::test {

inline const QKeyCombination kTab(Qt::Key_Tab);
inline const QKeyCombination kShiftTab(Qt::ShiftModifier, Qt::Key_Backtab);

/// Presses \a key on the widget that has the keyboard focus (the active window when none has), as a
/// keyboard does; shortcuts and mnemonics see the key first.
inline void pressKey(QKeyCombination key)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

/// Makes a pointer press the last input, as a click does: keyboard focus indicators stay hidden until
/// a key is pressed or the keyboard moves the focus.
inline void usePointer()
{
    QWidget target;
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
}

/*!
    An active top-level window with a push button before and one after the place given to the control
    under test (the "before" button has the mnemonic Alt+B), in that tab order. The control is added
    with put(); the window is shown and activated by show().
*/
struct FocusWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QVBoxLayout *layout = new QVBoxLayout(window.get());
    QPushButton *before = new QPushButton(QStringLiteral("&Behind"));
    QPushButton *after = new QPushButton(QStringLiteral("After"));

    FocusWindow()
    {
        before->setObjectName(QStringLiteral("before"));
        after->setObjectName(QStringLiteral("after"));
        window->resize(640, 480);
        layout->addWidget(before);
    }

    /// Puts \a control after the "before" button, and after the controls put before it.
    void put(QWidget *control) { layout->addWidget(control); }

    /// Adds the "after" button (so that it follows every control put), shows and activates the window;
    /// false when it did not become active.
    bool show()
    {
        layout->addWidget(after);
        layout->addStretch(1);
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
};

/// Whether the widget with focus is \a surface or inside it.
inline bool focusInside(const QWidget *surface)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == surface || surface->isAncestorOf(focus));
}

} // namespace zuzezuza::test
