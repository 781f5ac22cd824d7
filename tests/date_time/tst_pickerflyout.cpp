#include "KeyboardFocusTestSupport.h"
#include "TestRunner.h"

#include "date_time/CalendarDatePicker.h"
#include "date_time/DatePicker.h"
#include "date_time/TimePicker.h"
#include "dialogs_flyouts/Popup.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>

using namespace velora;
using zuzezuza::test::focusInside;
using zuzezuza::test::FocusWindow;
using zuzezuza::test::kShiftTab;
using zuzezuza::test::kTab;
using zuzezuza::test::pressKey;

namespace {

using Maker = std::function<basicinput::Button *()>;

// The three pickers that open a flyout: the date and time pickers share theirs, the calendar date
// picker has its own.
void addPickerRows(const char *suffix, const std::function<void(QTestData &)> &columns)
{
    const QList<std::pair<const char *, Maker>> pickers {
        { "date picker", [] { return new date_time::DatePicker; } },
        { "time picker", [] { return new date_time::TimePicker; } },
        { "calendar date picker", [] { return new date_time::CalendarDatePicker; } },
    };
    for (const auto &[name, make] : pickers)
        columns(QTest::addRow("%s, %s", name, suffix) << make);
}

// The open flyout in @p window, or null.
dialogs_flyouts::Popup *openFlyout(const QWidget *window)
{
    for (dialogs_flyouts::Popup *popup : window->findChildren<dialogs_flyouts::Popup *>()) {
        if (popup->isOpen() && popup->isVisible())
            return popup;
    }
    return nullptr;
}

// A picker between two buttons of an active window, opened from the keyboard: Tab to it, then Space.
struct OpenedFromKeys
{
    explicit OpenedFromKeys(const Maker &make)
        : picker(make())
    {
        fixture.put(picker);
        if (!fixture.show())
            return;
        pressKey(kTab);
        if (QApplication::focusWidget() == picker)
            pressKey(QKeyCombination(Qt::Key_Space));
        flyout = openFlyout(fixture.window.get());
    }

    FocusWindow fixture;
    basicinput::Button *picker;
    dialogs_flyouts::Popup *flyout = nullptr;
};

// Records which widgets receive the keyboard focus, in order.
class FocusInRecorder : public QObject
{
public:
    FocusInRecorder() { qApp->installEventFilter(this); }
    QList<QObject *> received;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            received.append(watched);
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Maker)

class PickerFlyoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabGoesRoundTheOpenFlyout_data();
    void tabGoesRoundTheOpenFlyout();
    void closingGivesFocusStraightBackToThePicker_data();
    void closingGivesFocusStraightBackToThePicker();
};

void PickerFlyoutTest::tabGoesRoundTheOpenFlyout_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QKeyCombination>("key");
    addPickerRows("Tab", [](QTestData &row) { row << kTab; });
    addPickerRows("Shift+Tab", [](QTestData &row) { row << kShiftTab; });
}

/*
    While the flyout is open, Tab and Shift+Tab go round its wheels and buttons (or stay with its
    calendar) instead of leaving it open behind a control of the window.
*/
void PickerFlyoutTest::tabGoesRoundTheOpenFlyout()
{
    QFETCH(Maker, make);
    QFETCH(QKeyCombination, key);

    OpenedFromKeys opened(make);
    dialogs_flyouts::Popup *flyout = opened.flyout;
    QVERIFY(flyout);
    QVERIFY(focusInside(flyout));

    QSet<QWidget *> visited { QApplication::focusWidget() };
    for (int presses = 0; presses < 8; ++presses) {
        pressKey(key);
        QVERIFY2(focusInside(flyout), qPrintable(QStringLiteral("left after %1 presses").arg(presses + 1)));
        QVERIFY(flyout->isOpen());
        visited.insert(QApplication::focusWidget());
    }
    // The card itself is no stop; the date and time flyouts have wheels and two buttons to go round.
    QVERIFY(!visited.contains(flyout));
    if (!qobject_cast<date_time::CalendarDatePicker *>(opened.picker))
        QVERIFY(visited.size() >= 3);

    pressKey(QKeyCombination(Qt::Key_Escape));
    QVERIFY(!openFlyout(opened.fixture.window.get()));
    QCOMPARE(QApplication::focusWidget(), opened.picker);
}

void PickerFlyoutTest::closingGivesFocusStraightBackToThePicker_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QKeyCombination>("key");
    addPickerRows("Escape", [](QTestData &row) { row << QKeyCombination(Qt::Key_Escape); });
    addPickerRows("Enter", [](QTestData &row) { row << QKeyCombination(Qt::Key_Return); });
}

// A screen reader announces each focus change: closing must not pass the focus through another
// control on its way back.
void PickerFlyoutTest::closingGivesFocusStraightBackToThePicker()
{
    QFETCH(Maker, make);
    QFETCH(QKeyCombination, key);

    OpenedFromKeys opened(make);
    QVERIFY(opened.flyout);

    FocusInRecorder recorder;
    pressKey(key);
    QVERIFY(!openFlyout(opened.fixture.window.get()));
    QCOMPARE(recorder.received, QList<QObject *> { opened.picker });
}

ZUZEZUZA_TEST(PickerFlyoutTest);
#include "tst_pickerflyout.moc"
