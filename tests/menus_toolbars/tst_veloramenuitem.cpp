/*
 * Tests a menu action that keeps its font in step with a theme font role. Items are mostly checked
 * on their own: starting role, change signals, and font size after the registry's scale moves. The
 * last test puts one into a menu, which is never shown, and reads the row's place from the menu's
 * own layout.
 */
#include "MenuTestSupport.h"
#include "TestRunner.h"

#include "core/Resources.h"
#include "menus_toolbars/VeloraMenu.h"
#include "menus_toolbars/VeloraMenuItem.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::menus_toolbars::VeloraMenu;
using velora::menus_toolbars::VeloraMenuItem;
using namespace zuzezuza::test;

class VeloraMenuItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void carriesTheRoleFont();
    void fontStyleEmitsOnlyOnChange();
    void followsTokenChanges();
    void isAnOrdinaryMenuRow();
};

void VeloraMenuItemTest::initTestCase()
{
    velora::initializeResources();
}

void VeloraMenuItemTest::init()
{
    // Qt Test runs this before each test function, which matters because followsTokenChanges ends
    // with the shared registry still at scale 2.0.
    resetMenuThemeState();
}

void VeloraMenuItemTest::carriesTheRoleFont()
{
    QObject owner;
    VeloraMenuItem item(QStringLiteral("&Open"), &owner);
    QCOMPARE(item.parent(), &owner);
    QCOMPARE(item.text(), QStringLiteral("&Open"));
    QCOMPARE(item.fontStyle(), Typography::FontRole::Body);
    QCOMPARE(item.font(), item.themeFont(Typography::FontRole::Body).toQFont());
    QVERIFY(!item.defaultWidget());
}

void VeloraMenuItemTest::fontStyleEmitsOnlyOnChange()
{
    VeloraMenuItem item(QStringLiteral("Open"));
    QSignalSpy spy(&item, &VeloraMenuItem::fontStyleChanged);
    QSignalSpy changed(&item, &QAction::changed);
    item.setFontStyle(Typography::FontRole::BodyStrong);
    // The repeated value must be a no-op: the two calls give one fontStyleChanged and one
    // QAction::changed.
    item.setFontStyle(Typography::FontRole::BodyStrong);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(item.font(), item.themeFont(Typography::FontRole::BodyStrong).toQFont());
    QCOMPARE(changed.count(), 1);
    // setProperty returns true only for a declared property that takes the value. It comes after
    // the count of changed, since Title alters the font again.
    QVERIFY(item.setProperty("fontStyle", QVariant::fromValue(Typography::FontRole::Title)));
    QCOMPARE(item.font().pixelSize(), item.themeFont(Typography::FontRole::Title).pixelSize);
}

void VeloraMenuItemTest::followsTokenChanges()
{
    VeloraMenuItem item(QStringLiteral("Open"));
    const int before = item.font().pixelSize();
    velora::ThemeRegistry::instance().setFontScale(2.0);
    QTRY_COMPARE(item.font().pixelSize(), item.themeFont(Typography::FontRole::Body).pixelSize);
    // The comparison above would also hold if the scale had reached neither side, so growth is
    // checked separately.
    QVERIFY(item.font().pixelSize() > before);
}

void VeloraMenuItemTest::isAnOrdinaryMenuRow()
{
    VeloraMenu menu(QStringLiteral("File"));
    // The menu is the parent because addAction does not take ownership.
    auto *item = new VeloraMenuItem(QStringLiteral("Open"), &menu);
    menu.addAction(item);
    menu.resize(menu.sizeHint());
    // No widget stands in for the row: the menu lays it out and paints it like any action.
    QVERIFY(menu.findChildren<QWidget *>().isEmpty());
    QVERIFY(menu.actionGeometry(item).isValid());
    QCOMPARE(menu.actionAt(menu.actionGeometry(item).center()), item);
}

ZUZEZUZA_TEST(VeloraMenuItemTest);
#include "tst_veloramenuitem.moc"
