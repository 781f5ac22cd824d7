#include "TestRunner.h"

#include "menus_toolbars/CommandBar.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using velora::menus_toolbars::CommandBar;

namespace {

constexpr const char kBarPresenterName[] = "VeloraCommandBar.PrimaryPresenter";
constexpr const char kBarMoreName[] = "VeloraCommandBar.MoreButton";

QList<QWidget *> barWidgetsNamed(CommandBar *bar, const char *name)
{
    return bar->findChildren<QWidget *>(QLatin1StringView(name), Qt::FindDirectChildrenOnly);
}

} // namespace

class MenusHostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandBarSurvivesItsWidgetsLeaving_data();
    void commandBarSurvivesItsWidgetsLeaving();
};

void MenusHostedWidgetsTest::commandBarSurvivesItsWidgetsLeaving_data()
{
    QTest::addColumn<QByteArray>("widgetName");
    QTest::addColumn<bool>("movedFirst");
    QTest::newRow("command, moved then deleted") << QByteArray(kBarPresenterName) << true;
    QTest::newRow("command, deleted") << QByteArray(kBarPresenterName) << false;
    QTest::newRow("More button, moved then deleted") << QByteArray(kBarMoreName) << true;
    QTest::newRow("More button, deleted") << QByteArray(kBarMoreName) << false;
}

// An application's focus slot takes one of the bar's own widgets into another window, which then goes
// with it (or deletes the widget outright). The bar's keyboard handling, its layout and its deletion
// must not reach the widget again, and the bar shows every command and its More button once more.
void MenusHostedWidgetsTest::commandBarSurvivesItsWidgetsLeaving()
{
    QFETCH(QByteArray, widgetName);
    QFETCH(bool, movedFirst);

    QWidget window;
    window.resize(600, 100);
    auto *bar = new CommandBar(&window);
    bar->setGeometry(0, 0, 600, 48);
    for (const char *text : { "Add", "Edit", "Delete" })
        bar->addPrimaryAction(new QAction(QString::fromLatin1(text), &window));
    bar->addSecondaryAction(new QAction(QStringLiteral("Settings"), &window));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(barWidgetsNamed(bar, kBarPresenterName).size(), 3);
    QWidget *target = barWidgetsNamed(bar, widgetName.constData()).constFirst();
    QTRY_VERIFY(target->isVisible());

    auto other = std::make_unique<QWidget>();
    (new QVBoxLayout(other.get()))->addWidget(new QWidget);
    if (movedFirst) {
        const QMetaObject::Connection steal = connect(
            qApp, &QApplication::focusChanged, this, [&](QWidget *, QWidget *now) {
                if (now && now->objectName() == QLatin1StringView(widgetName) && now->parentWidget() == bar) {
                    target = now;
                    other->layout()->addWidget(now);
                }
            });
        bar->setFocus(Qt::TabFocusReason);
        if (widgetName == kBarMoreName)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QObject::disconnect(steal);
        QCOMPARE(target->window(), other.get());
    } else {
        delete target;
    }
    other.reset();

    // The keys, the focus and a layout pass all walk the bar's widgets.
    bar->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : { Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_End, Qt::Key_Home })
        QTest::keyClick(QApplication::focusWidget(), key);
    bar->resize(560, 48);
    QTRY_COMPARE(barWidgetsNamed(bar, kBarPresenterName).size(), 3);
    QTRY_COMPARE(barWidgetsNamed(bar, kBarMoreName).size(), 1);
    QTRY_VERIFY(barWidgetsNamed(bar, kBarMoreName).constFirst()->isVisible());
    bar->setOverflowOpen(true);
    QTRY_VERIFY(bar->isOverflowOpen());
    bar->setOverflowOpen(false);
    delete bar;
}

ZUZEZUZA_TEST(MenusHostedWidgetsTest);

#include "tst_hostedwidgets.moc"
