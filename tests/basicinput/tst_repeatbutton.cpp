/*
 * Tests a button that keeps clicking while it is held. One test works through the delay and
 * interval settings without a window; the other shows the button, holds the mouse on it and times
 * the clicks. Both lean on the defaults of 500 ms and 50 ms.
 */
#include "TestRunner.h"

#include "basicinput/RepeatButton.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::basicinput::RepeatButton;

class RepeatButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void delayAndInterval();
    void repeatsWhileHeld();
};

void RepeatButtonTest::delayAndInterval()
{
    RepeatButton button(QStringLiteral("+"));
    QVERIFY(button.autoRepeat());
    QCOMPARE(button.delay(), 500);
    QCOMPARE(button.interval(), 50);

    QSignalSpy delaySpy(&button, &RepeatButton::delayChanged);
    QSignalSpy intervalSpy(&button, &RepeatButton::intervalChanged);
    // Setting the value already held must emit nothing, so both spies stay empty.
    button.setDelay(500);
    button.setInterval(50);
    QCOMPARE(delaySpy.count(), 0);
    QCOMPARE(intervalSpy.count(), 0);

    button.setDelay(300);
    button.setInterval(-5); // passed to Qt unchecked
    QCOMPARE(delaySpy.count(), 1);
    QCOMPARE(intervalSpy.count(), 1);
    QCOMPARE(button.autoRepeatDelay(), 300);
    QCOMPARE(button.autoRepeatInterval(), -5);

    // Qt's own setters are the same settings.
    button.setAutoRepeatDelay(700);
    QCOMPARE(button.delay(), 700);
}

void RepeatButtonTest::repeatsWhileHeld()
{
    QWidget window;
    auto *button = new RepeatButton(QStringLiteral("+"), &window);
    button->resize(40, 32);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QElapsedTimer held;
    QList<qint64> clicks;
    connect(button, &RepeatButton::clicked, &window, [&] { clicks << held.elapsed(); });
    held.start();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 16));
    // Pressing alone emits no click, so the fourth click is due after about 500 + 3 * 50 = 650 ms;
    // the macro keeps the event loop running for the repeat timer.
    QTRY_VERIFY_WITH_TIMEOUT(clicks.size() >= 4, 3000);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 16));

    // The first repeat waits for the delay; the following ones come much faster.
    QVERIFY2(clicks.first() >= 450, qPrintable(QString::number(clicks.first())));
    // Averages two gaps and leaves out the first click with its long delay.
    const qint64 spacing = (clicks.at(3) - clicks.at(1)) / 2;
    QVERIFY2(spacing < 250, qPrintable(QString::number(spacing)));
}

ZUZEZUZA_TEST(RepeatButtonTest);
#include "tst_repeatbutton.moc"
