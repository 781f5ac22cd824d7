#include "ContrastRatio.h"
#include "KeyboardFocusTestSupport.h"
#include "PixelTestSupport.h"
#include "RightToLeftTestSupport.h"
#include "TestRunner.h"

#include "basicinput/Button.h"
#include "core/MotionPolicy.h"
#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"
#include "date_time/CalendarDatePicker.h"
#include "date_time/DatePicker.h"
#include "date_time/PickerFlyout_p.h"
#include "date_time/PickerWheel_p.h"
#include "date_time/TimePicker.h"
#include "dialogs_flyouts/Popup.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>
#include <memory>

using zuzezuza::test::focusInside;
using zuzezuza::test::FocusWindow;
using zuzezuza::test::kShiftTab;
using zuzezuza::test::kTab;
using zuzezuza::test::pressKey;

namespace {

using Maker = std::function<velora::basicinput::Button *()>;

// The three pickers that open a flyout: the date and time pickers share theirs, the calendar date
// picker has its own.
void addPickerRows(const char *suffix, const std::function<void(QTestData &)> &columns)
{
    const QList<std::pair<const char *, Maker>> pickers {
        { "date picker", [] { return new velora::date_time::DatePicker; } },
        { "time picker", [] { return new velora::date_time::TimePicker; } },
        { "calendar date picker", [] { return new velora::date_time::CalendarDatePicker; } },
    };
    for (const auto &[name, make] : pickers)
        columns(QTest::addRow("%s, %s", name, suffix) << make);
}

// The open flyout in @p window, or null.
velora::dialogs_flyouts::Popup *openFlyout(const QWidget *window)
{
    for (velora::dialogs_flyouts::Popup *popup : window->findChildren<velora::dialogs_flyouts::Popup *>()) {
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
    velora::basicinput::Button *picker;
    velora::dialogs_flyouts::Popup *flyout = nullptr;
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
    void cleanup();
    void cardSidesRunAlongTheWheels_data();
    void cardSidesRunAlongTheWheels();
    void statesStandOutInHighContrast_data();
    void statesStandOutInHighContrast();
    void tabGoesRoundTheOpenFlyout_data();
    void tabGoesRoundTheOpenFlyout();
    void closingGivesFocusStraightBackToThePicker_data();
    void closingGivesFocusStraightBackToThePicker();
    void pickerTakenIntoAWindowOfItsOwnWhileOpenPaints_data();
    void pickerTakenIntoAWindowOfItsOwnWhileOpenPaints();
    void keyOnAFocusedButtonPressesIt_data();
    void keyOnAFocusedButtonPressesIt();
    void flyoutMirrorsWithItsPicker_data();
    void flyoutMirrorsWithItsPicker();
};

void PickerFlyoutTest::cleanup()
{
    velora::ThemeRegistry::instance().resetToDefaults();
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
}

void PickerFlyoutTest::cardSidesRunAlongTheWheels_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("theme");
    const std::pair<const char *, velora::VeloraElement::Theme> themes[] = {
        { "light", velora::VeloraElement::Theme::Light },
        { "dark", velora::VeloraElement::Theme::Dark },
        { "high contrast", velora::VeloraElement::Theme::HighContrast },
    };
    for (const char *kind : { "date", "time" }) {
        for (const auto &[name, theme] : themes)
            QTest::addRow("%s, %s", kind, name) << QString::fromLatin1(kind) << int(theme);
    }
}

// The wheels paint their own layer up to the card's sides; the card's border must still frame them,
// as it frames the rest of the card (in a high-contrast theme it is all that outlines the card).
void PickerFlyoutTest::cardSidesRunAlongTheWheels()
{
    QFETCH(QString, kind);
    QFETCH(int, theme);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme(theme));
    QWidget window;
    window.resize(600, 500);
    QWidget *picker = nullptr;
    if (kind == QLatin1String("date")) {
        auto *date = new velora::date_time::DatePicker(&window);
        date->setSelectedDate(QDate(2024, 3, 8));
        picker = date;
    } else {
        auto *time = new velora::date_time::TimePicker(&window);
        time->setSelectedTime(QTime(8, 30));
        picker = time;
    }
    picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    picker->setGeometry(20, 200, 300, 32);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QMetaObject::invokeMethod(picker, "openPicker");
    velora::date_time::PickerFlyout *flyout = nullptr;
    for (QWidget *child : window.findChildren<QWidget *>()) {
        if ((flyout = dynamic_cast<velora::date_time::PickerFlyout *>(child)))
            break;
    }
    QVERIFY(flyout);
    QTRY_VERIFY(flyout->isVisible());

    const QImage image = flyout->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect card = QRect(QPoint(), flyout->size()).adjusted(16, 16, -16, -16);
    const QWidget *panel = flyout->panel();
    const auto sample = [&](int x, int y) { return image.pixelColor(QPointF(x * ratio, y * ratio).toPoint()); };
    // Beside the action buttons nothing covers the card's border: that is how it looks.
    const int belowWheels = card.bottom() - 12;
    const int alongWheels = card.top() + panel->height() / 3;
    const QColor border = sample(card.left(), belowWheels);
    QVERIFY(border != sample(card.left() + 3, belowWheels));
    // Along the wheels the border lies over the wheels' own layer, so it is compared with that layer:
    // it stands out from it as much as beside the buttons it stands out from the card.
    const QColor layer = flyout->themeColorsRef().bgLayer;
    for (const int x : { card.left(), card.right() }) {
        const QColor along = sample(x, alongWheels);
        const QColor inside = sample(x == card.left() ? x + 3 : x - 3, alongWheels);
        QVERIFY2(along != inside, qPrintable(along.name(QColor::HexArgb)));
        QCOMPARE(along.rgb(), zuzezuza::test::over(flyout->themeColorsRef().strokeDefault, inside).rgb());
    }
    if (theme == int(velora::VeloraElement::Theme::HighContrast)) {
        QVERIFY(zuzezuza::test::contrastRatio(sample(card.left(), alongWheels), layer, layer) >= 3.0);
    }
}

void PickerFlyoutTest::statesStandOutInHighContrast_data()
{
    zuzezuza::test::addScaleAndTextRows(
        { QStringLiteral("date row hovered"), QStringLiteral("time next hovered"),
            QStringLiteral("date confirm hovered"), QStringLiteral("time cancel pressed") });
}

// A wheel's row and page buttons under the pointer and the flyout's subtle buttons took the
// high-contrast theme's greys, 1.3:1 hovered and 2:1 pressed on the card's black: each must show a
// line across it at 3:1 against the flyout before the pointer came to it.
void PickerFlyoutTest::statesStandOutInHighContrast()
{
    QFETCH(QString, state);
    QFETCH(double, scale);
    QFETCH(double, textScale);
    const zuzezuza::test::ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
    const zuzezuza::test::TextScaleScope text(textScale);
    // The page buttons fade in at once.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    const auto restore
        = qScopeGuard([] { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full); });
    QWidget window;
    window.resize(900, 900);
    QWidget *picker = state.startsWith(QLatin1String("date"))
        ? static_cast<QWidget *>(new velora::date_time::DatePicker(&window))
        : new velora::date_time::TimePicker(&window);
    picker->setGeometry(20, 300, picker->sizeHint().width(), picker->sizeHint().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMetaObject::invokeMethod(picker, "openPicker");
    auto *flyout = dynamic_cast<velora::date_time::PickerFlyout *>(openFlyout(&window));
    QVERIFY(flyout);
    velora::date_time::detail::PickerWheelPanel *panel = flyout->panel();
    velora::date_time::detail::PickerWheelColumn *wheel = panel->visibleColumns().first();
    const auto moveOver = [wheel](const QPoint &pos) {
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), wheel->mapToGlobal(QPointF(pos)), Qt::NoButton,
            Qt::NoButton, {});
        QApplication::sendEvent(wheel, &move);
    };
    // In the wheel's coordinates; the pointer on its selected row first, which shows the page
    // buttons and no fill.
    QRect onWheel;
    if (state.contains(QLatin1String("row")))
        onWheel = wheel->rowRect(5);
    else if (state.contains(QLatin1String("next")))
        onWheel = wheel->nextButtonRect();
    if (!onWheel.isNull())
        moveOver(wheel->rowRect(3).center());
    velora::basicinput::Button *button = nullptr;
    if (onWheel.isNull())
        button = state.contains(QLatin1String("confirm")) ? panel->confirmButton() : panel->cancelButton();
    const QColor page = panel->themeColorsRef().bgLayer;
    const QImage rest = zuzezuza::test::renderOnPage(*panel, page, scale);
    if (button) {
        button->setAttribute(Qt::WA_UnderMouse);
        button->setDown(state.endsWith(QLatin1String("pressed")));
    } else {
        moveOver(onWheel.center());
    }
    const QImage marked = zuzezuza::test::renderOnPage(*panel, page, scale);
    const QRect target = button ? button->geometry() : onWheel.translated(wheel->mapTo(panel, QPoint()));
    const QRect pixels = zuzezuza::test::devicePixels(rest, QRectF(target));
    const int run = zuzezuza::test::longestRunChangedAtContrast(rest, marked, pixels);
    QVERIFY2(run >= pixels.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(pixels.width())));
}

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
    velora::dialogs_flyouts::Popup *flyout = opened.flyout;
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
    if (!qobject_cast<velora::date_time::CalendarDatePicker *>(opened.picker))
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

void PickerFlyoutTest::pickerTakenIntoAWindowOfItsOwnWhileOpenPaints_data()
{
    QTest::addColumn<Maker>("make");
    addPickerRows("open", [](QTestData &) { });
}

// Taken out of its window while its flyout is open, the picker is a window of its own: what reaches
// its screen is what a full rendering of it shows.
void PickerFlyoutTest::pickerTakenIntoAWindowOfItsOwnWhileOpenPaints()
{
    QFETCH(Maker, make);

    OpenedFromKeys opened(make);
    QVERIFY(opened.flyout);
    opened.picker->setParent(nullptr);
    const std::unique_ptr<QWidget> picker(opened.picker);
    picker->show();
    QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
    picker->repaint();
    const QImage screen = picker->screen()->grabWindow(picker->winId()).toImage();
    QCOMPARE(screen.convertToFormat(QImage::Format_RGB32),
        picker->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void PickerFlyoutTest::keyOnAFocusedButtonPressesIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QKeyCombination>("key");
    for (const char *kind : { "date", "time" }) {
        for (const bool confirm : { false, true }) {
            for (const auto &[name, key] : { std::pair { "Return", Qt::Key_Return },
                     std::pair { "Enter", Qt::Key_Enter }, std::pair { "Space", Qt::Key_Space } }) {
                QTest::addRow("%s, %s on %s", kind, name, confirm ? "Confirm" : "Cancel")
                    << QString::fromLatin1(kind) << confirm << QKeyCombination(key);
            }
        }
    }
}

// Outside a dialog a button leaves Return to its window: on the flyout's Cancel, Return would have
// confirmed the pending value. A key that presses a focused button presses the one that has the focus.
void PickerFlyoutTest::keyOnAFocusedButtonPressesIt()
{
    QFETCH(QString, kind);
    QFETCH(bool, confirm);
    QFETCH(QKeyCombination, key);
    const bool date = kind == QLatin1String("date");
    OpenedFromKeys opened(date ? Maker([] { return new velora::date_time::DatePicker; })
                               : Maker([] { return new velora::date_time::TimePicker; }));
    QVERIFY(opened.flyout);
    pressKey(QKeyCombination(Qt::Key_Down)); // the pending value moves away from the picker's
    auto *pickerFlyout = dynamic_cast<velora::date_time::PickerFlyout *>(opened.flyout);
    QVERIFY(pickerFlyout);
    velora::date_time::detail::PickerWheelPanel *panel = pickerFlyout->panel();
    QWidget *button = confirm ? panel->confirmButton() : panel->cancelButton();
    for (int presses = 0; presses < 8 && QApplication::focusWidget() != button; ++presses)
        pressKey(kTab);
    QCOMPARE(QApplication::focusWidget(), button);

    pressKey(key);
    QTRY_VERIFY(!openFlyout(opened.fixture.window.get()));
    const QVariant value = opened.picker->property(date ? "selectedDate" : "selectedTime");
    QCOMPARE(date ? value.toDate().isValid() : value.toTime().isValid(), confirm);
    QCOMPARE(QApplication::focusWidget(), opened.picker);
}

void PickerFlyoutTest::flyoutMirrorsWithItsPicker_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("application");
    for (const char *kind : { "date", "time" }) {
        QTest::addRow("%s, application right to left", kind) << QString::fromLatin1(kind) << true;
        QTest::addRow("%s, window right to left", kind) << QString::fromLatin1(kind) << false;
    }
}

// Right to left the flyout reads from the right as its picker's face does: the first wheel and the
// confirm button at the right, the card's right edge on the picker's, the band rounded at its outer ends.
void PickerFlyoutTest::flyoutMirrorsWithItsPicker()
{
    QFETCH(QString, kind);
    QFETCH(bool, application);
    FocusWindow fixture;
    zuzezuza::test::RightToLeftScope rightToLeft(application, fixture.window.get());
    velora::basicinput::Button *picker = nullptr;
    if (kind == QLatin1String("date"))
        picker = new velora::date_time::DatePicker;
    else
        picker = new velora::date_time::TimePicker;
    fixture.put(picker);
    QVERIFY(fixture.show());
    QVERIFY(picker->isRightToLeft());
    QMetaObject::invokeMethod(picker, "openPicker");
    velora::dialogs_flyouts::Popup *flyout = openFlyout(fixture.window.get());
    QVERIFY(flyout);
    QVERIFY(flyout->isRightToLeft());
    auto *pickerFlyout = dynamic_cast<velora::date_time::PickerFlyout *>(flyout);
    QVERIFY(pickerFlyout);
    velora::date_time::detail::PickerWheelPanel *panel = pickerFlyout->panel();

    const QList<velora::date_time::detail::PickerWheelColumn *> wheels = panel->visibleColumns();
    QCOMPARE(wheels.size(), 3);
    QCOMPARE(wheels.first()->geometry().right(), panel->width() - 1);
    QCOMPARE(wheels.last()->geometry().left(), 0);
    for (qsizetype i = 0; i + 1 < wheels.size(); ++i)
        QCOMPARE(wheels.at(i + 1)->geometry().right() + 2, wheels.at(i)->geometry().left());
    QCOMPARE(wheels.first()->property("selectedRowRightInset").toInt(), 4);
    QCOMPARE(wheels.first()->property("selectedRowLeftInset").toInt(), 0);
    QCOMPARE(wheels.last()->property("selectedRowLeftInset").toInt(), 4);
    QCOMPARE(wheels.last()->property("selectedRowRightInset").toInt(), 0);

    const QRect confirm = panel->confirmButton()->geometry();
    const QRect cancel = panel->cancelButton()->geometry();
    QCOMPARE(confirm.right(), panel->width() - 1 - 4);
    QCOMPARE(cancel.left(), 4);
    QVERIFY(cancel.right() < confirm.left());

    const int cardRight = panel->mapToGlobal(QPoint(panel->width() - 1, 0)).x();
    QCOMPARE(cardRight, picker->mapToGlobal(QPoint(picker->width() - 1, 0)).x());

    // Turned back while open, the flyout follows.
    picker->setLayoutDirection(Qt::LeftToRight);
    QCOMPARE(wheels.first()->geometry().left(), 0);
    QCOMPARE(panel->confirmButton()->geometry().left(), 4);
    QCOMPARE(panel->mapToGlobal(QPoint()).x(), picker->mapToGlobal(QPoint()).x());
}

ZUZEZUZA_TEST(PickerFlyoutTest);
#include "tst_pickerflyout.moc"
