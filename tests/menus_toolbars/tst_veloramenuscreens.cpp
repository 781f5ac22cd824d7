/*
 * Checks that a menu's very first popup is placed on the screen holding the requested point, with
 * that screen's pixel ratio. Each data row names an opener and an offset from the second screen's
 * corner. The menu is then opened either directly at that point or by pressing a drop-down button
 * in a window there. Both routes end in the same checks of screen, ratio and position.
 */
#include "MenuTestSupport.h"
#include "TestRunner.h"

#include "basicinput/DropDownButton.h"
#include "core/Resources.h"
#include "menus_toolbars/VeloraMenu.h"

#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

using velora::basicinput::DropDownButton;
using velora::menus_toolbars::VeloraMenu;
using namespace zuzezuza::test;

// Menus opened on the second of three screens, whose device pixel ratio is 2 (its CTest entry sets
// the screens up; elsewhere the test is skipped).
class VeloraMenuScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void firstPopupLandsOnTheScreenOfItsPoint_data();
    void firstPopupLandsOnTheScreenOfItsPoint();

private:
    QScreen *m_scaled = nullptr;
};

void VeloraMenuScreensTest::initTestCase()
{
    velora::initializeResources();
    // A skip raised in initTestCase skips every test of the class, so m_scaled is set whenever a
    // test body runs.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 3 || screens.at(1)->devicePixelRatio() != 2.0)
        QSKIP("needs three screens, the second at device pixel ratio 2");
    m_scaled = screens.at(1);
}

void VeloraMenuScreensTest::init()
{
    resetMenuThemeState();
}

void VeloraMenuScreensTest::firstPopupLandsOnTheScreenOfItsPoint_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("menu") << QStringLiteral("menu") << QPoint(100, 100);
    // The shadow margin puts the window's corner on the first screen.
    QTest::newRow("menu at the screen's leading edge") << QStringLiteral("menu") << QPoint(4, 4);
    QTest::newRow("drop-down button") << QStringLiteral("button") << QPoint(40, 40);
}

void VeloraMenuScreensTest::firstPopupLandsOnTheScreenOfItsPoint()
{
    QFETCH(QString, opener);
    QFETCH(QPoint, offset);
    const QPoint at = m_scaled->geometry().topLeft() + offset;

    // Declared before the menu, so it is destroyed after it: the button still exists when its menu
    // goes.
    std::unique_ptr<QWidget> window;
    auto menu = std::make_unique<VeloraMenu>(QStringLiteral("File"));
    menu->addAction(QStringLiteral("Open"));
    menu->addAction(QStringLiteral("Save"));
    QPoint requested = at;
    if (opener == QLatin1String("menu")) {
        menu->popup(at);
    } else {
        window = std::make_unique<QWidget>();
        window->setGeometry(QRect(at, QSize(200, 80)));
        auto *button = new DropDownButton(QStringLiteral("Pick"), window.get());
        button->setGeometry(10, 10, 120, 32);
        button->setMenu(menu.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The opener itself must be on the scaled screen, or the checks on the menu would prove
        // nothing.
        QCOMPARE(window->windowHandle()->screen(), m_scaled);
        // The button's menu is expected at its bottom pixel row, hence height minus one.
        requested = button->mapToGlobal(QPoint(0, button->height() - 1));
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    QVERIFY(QTest::qWaitForWindowExposed(menu.get()));

    QCOMPARE(menu->windowHandle()->screen(), m_scaled);
    QCOMPARE(menu->devicePixelRatio(), 2.0);
    // The window starts 16 px left of and 12 px above the requested point. With offset (4, 4) that
    // is (-12, -8) from the screen's corner.
    QCOMPARE(menu->pos(), requested - QPoint(16, 12));
    menu->hide();
}

ZUZEZUZA_TEST(VeloraMenuScreensTest);
#include "tst_veloramenuscreens.moc"
