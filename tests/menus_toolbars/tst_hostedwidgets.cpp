#include "TestRunner.h"

#include "menus_toolbars/CommandBar.h"
#include "menus_toolbars/CommandBarFlyout.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using velora::menus_toolbars::CommandBar;
using velora::menus_toolbars::CommandBarFlyout;

namespace {

constexpr const char kBarPresenterName[] = "VeloraCommandBar.PrimaryPresenter";
constexpr const char kBarMoreName[] = "VeloraCommandBar.MoreButton";
constexpr const char kBarOverflowRowName[] = "VeloraCommandBar.OverflowRow";

constexpr const char kFlyoutPresenterName[] = "VeloraCommandBarFlyout.PrimaryPresenter";
constexpr const char kFlyoutMoreName[] = "VeloraCommandBarFlyout.MoreButton";
constexpr const char kFlyoutRowName[] = "VeloraCommandBarFlyout.SecondaryRow";
constexpr const char kFlyoutPrimaryRowName[] = "VeloraCommandBarFlyout.PrimaryRow";
constexpr const char kFlyoutDividerName[] = "VeloraCommandBarFlyout.PrimaryMenuDivider";
constexpr const char kFlyoutScrollViewName[] = "VeloraCommandBarFlyout.ScrollView";
constexpr const char kFlyoutMenuContentName[] = "VeloraCommandBarFlyout.MenuContent";

QList<QWidget *> barWidgetsNamed(CommandBar *bar, const char *name)
{
    return bar->findChildren<QWidget *>(QLatin1StringView(name), Qt::FindDirectChildrenOnly);
}

/// The shown widgets of the application named @p name: a popup lives in its window's overlay.
QList<QWidget *> shownWidgetsNamed(const char *name)
{
    QList<QWidget *> found;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1StringView(name) && widget->isVisible())
            found.append(widget);
    }
    return found;
}

QList<QWidget *> flyoutWidgetsNamed(CommandBarFlyout *flyout, const char *name)
{
    return flyout->findChildren<QWidget *>(QLatin1StringView(name));
}

/// A flyout in @p window with three commands in its row and two in its menu, anchored to @p anchor.
CommandBarFlyout *flyoutWithCommands(QWidget &window, QPushButton *&anchor)
{
    window.resize(800, 600);
    anchor = new QPushButton(QStringLiteral("Anchor"), &window);
    anchor->setGeometry(200, 100, 80, 32);
    auto *flyout = new CommandBarFlyout(&window);
    flyout->setAnimationEnabled(false);
    for (const char *text : { "Cut", "Copy", "Paste" })
        flyout->addPrimaryAction(new QAction(QString::fromLatin1(text), &window));
    for (const char *text : { "Select all", "Undo" })
        flyout->addSecondaryAction(new QAction(QString::fromLatin1(text), &window));
    return flyout;
}

/// Takes @p target into a window of its own as it gets the focus, as an application's focus slot
/// may; the window and the widget go when the returned object does.
std::unique_ptr<QWidget> takeOnFocus(QObject *context, QWidget *target)
{
    auto other = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(other.get());
    const QMetaObject::Connection steal = QObject::connect(
        qApp, &QApplication::focusChanged, context, [column, target](QWidget *, QWidget *now) {
            if (now == target)
                column->addWidget(now);
        });
    // Focused already, it would have been taken as it got the focus.
    if (target->hasFocus())
        column->addWidget(target);
    else
        target->setFocus(Qt::TabFocusReason);
    QObject::disconnect(steal);
    return other;
}

} // namespace

class MenusHostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandBarSurvivesItsWidgetsLeaving_data();
    void commandBarSurvivesItsWidgetsLeaving();
    void commandBarFlyoutSurvivesItsWidgetsLeaving_data();
    void commandBarFlyoutSurvivesItsWidgetsLeaving();
    void commandBarFlyoutGoesOnWithoutAContainer_data();
    void commandBarFlyoutGoesOnWithoutAContainer();
};

void MenusHostedWidgetsTest::commandBarSurvivesItsWidgetsLeaving_data()
{
    QTest::addColumn<QByteArray>("widgetName");
    QTest::addColumn<bool>("movedFirst");
    QTest::newRow("command, moved then deleted") << QByteArray(kBarPresenterName) << true;
    QTest::newRow("command, deleted") << QByteArray(kBarPresenterName) << false;
    QTest::newRow("More button, moved then deleted") << QByteArray(kBarMoreName) << true;
    QTest::newRow("More button, deleted") << QByteArray(kBarMoreName) << false;
    QTest::newRow("overflow row, moved then deleted") << QByteArray(kBarOverflowRowName) << true;
    QTest::newRow("overflow row, deleted") << QByteArray(kBarOverflowRowName) << false;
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
    const bool overflowRow = widgetName == kBarOverflowRowName;
    if (overflowRow) {
        bar->setOverflowOpen(true);
        QTRY_VERIFY(bar->isOverflowOpen());
    }
    QTRY_VERIFY(!shownWidgetsNamed(widgetName.constData()).isEmpty());
    QWidget *target = shownWidgetsNamed(widgetName.constData()).constFirst();

    auto other = std::make_unique<QWidget>();
    (new QVBoxLayout(other.get()))->addWidget(new QWidget);
    if (movedFirst && overflowRow) {
        other = takeOnFocus(this, target);
        QCOMPARE(target->window(), other.get());
    } else if (movedFirst) {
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
    bar->setOverflowOpen(false);
    QTRY_VERIFY(!bar->isOverflowOpen());
    bar->setOverflowOpen(true);
    QTRY_VERIFY(bar->isOverflowOpen());
    QTRY_COMPARE(shownWidgetsNamed(kBarOverflowRowName).size(), 1);
    bar->setOverflowOpen(false);
    delete bar;
}

void MenusHostedWidgetsTest::commandBarFlyoutSurvivesItsWidgetsLeaving_data()
{
    QTest::addColumn<QByteArray>("widgetName");
    QTest::addColumn<bool>("movedFirst");
    for (const char *name : { kFlyoutPresenterName, kFlyoutMoreName, kFlyoutRowName }) {
        QTest::addRow("%s, moved then deleted", name) << QByteArray(name) << true;
        QTest::addRow("%s, deleted", name) << QByteArray(name) << false;
    }
}

// The same for the flyout's row of commands, its More button and its menu rows, while it is open.
void MenusHostedWidgetsTest::commandBarFlyoutSurvivesItsWidgetsLeaving()
{
    QFETCH(QByteArray, widgetName);
    QFETCH(bool, movedFirst);

    QWidget window;
    QPushButton *anchor = nullptr;
    auto *flyout = flyoutWithCommands(window, anchor);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    flyout->showAt(anchor);
    QTRY_VERIFY(flyout->isOpen());
    QTRY_COMPARE(flyoutWidgetsNamed(flyout, kFlyoutRowName).size(), 2);
    QWidget *target = flyoutWidgetsNamed(flyout, widgetName.constData()).constFirst();
    QTRY_VERIFY(target->isVisible());

    if (movedFirst) {
        std::unique_ptr<QWidget> other = takeOnFocus(this, target);
        QCOMPARE(target->window(), other.get());
    } else {
        delete target;
    }

    for (const Qt::Key key : { Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_End, Qt::Key_Home }) {
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClick(focus, key);
    }
    QCoreApplication::processEvents();
    flyout->close();
    QTRY_VERIFY(!flyout->isOpen());
    flyout->showAt(anchor);
    QTRY_VERIFY(flyout->isOpen());
    QTRY_COMPARE(flyoutWidgetsNamed(flyout, kFlyoutPresenterName).size(), 3);
    QTRY_COMPARE(flyoutWidgetsNamed(flyout, kFlyoutRowName).size(), 2);
    QTRY_COMPARE(flyoutWidgetsNamed(flyout, kFlyoutMoreName).size(), 1);
    flyout->setExpanded(false);
    flyout->setExpanded(true);
    QTRY_VERIFY(flyoutWidgetsNamed(flyout, kFlyoutRowName).constFirst()->isVisible());
    delete flyout;
}

void MenusHostedWidgetsTest::commandBarFlyoutGoesOnWithoutAContainer_data()
{
    QTest::addColumn<QByteArray>("containerName");
    QTest::addColumn<bool>("kept");
    // What the flyout still shows without the container, and what the container holds.
    QTest::addColumn<QByteArray>("shownName");
    QTest::addColumn<QByteArray>("heldName");
    const struct
    {
        const char *container;
        const char *shown;
        const char *held;
    } rows[] = {
        { kFlyoutPrimaryRowName, kFlyoutRowName, kFlyoutPresenterName },
        { kFlyoutScrollViewName, kFlyoutPresenterName, kFlyoutRowName },
        { kFlyoutMenuContentName, kFlyoutPresenterName, kFlyoutRowName },
        { kFlyoutDividerName, kFlyoutRowName, "" },
    };
    for (const auto &row : rows) {
        QTest::addRow("%s, kept elsewhere", row.container)
            << QByteArray(row.container) << true << QByteArray(row.shown) << QByteArray(row.held);
        QTest::addRow("%s, deleted", row.container)
            << QByteArray(row.container) << false << QByteArray(row.shown) << QByteArray(row.held);
    }
}

// The application takes one of the containers the flyout made for itself (the row of commands, the
// divider, the menu's scroll view or its content) into another window, or deletes it. The flyout goes
// on with the other parts; a container kept elsewhere is left as that window has it, and so is
// everything in it, through new commands, a relayout and the flyout's own deletion.
void MenusHostedWidgetsTest::commandBarFlyoutGoesOnWithoutAContainer()
{
    QFETCH(QByteArray, containerName);
    QFETCH(bool, kept);
    QFETCH(QByteArray, shownName);
    QFETCH(QByteArray, heldName);

    QWidget window;
    QPushButton *anchor = nullptr;
    auto *flyout = flyoutWithCommands(window, anchor);
    window.show();
    flyout->showAt(anchor);
    QTRY_VERIFY(flyout->isOpen());
    QTRY_COMPARE(flyoutWidgetsNamed(flyout, kFlyoutRowName).size(), 2);
    QWidget *container = flyout->findChild<QWidget *>(QLatin1StringView(containerName));
    QVERIFY(container);

    QList<QPointer<QWidget>> held;
    QList<QRect> heldGeometry;
    if (!heldName.isEmpty()) {
        for (QWidget *widget : container->findChildren<QWidget *>(QLatin1StringView(heldName))) {
            held.append(widget);
            heldGeometry.append(widget->geometry());
        }
        QVERIFY(!held.isEmpty());
    }
    auto other = std::make_unique<QWidget>();
    const QPointer<QWidget> taken(container);
    QRect placed;
    if (kept) {
        container->setParent(other.get());
        container->setGeometry(3, 4, 150, 40);
        // A size the flyout fixed goes with the widget.
        placed = container->geometry();
        other->show();
    } else {
        delete container;
    }

    flyout->addPrimaryAction(new QAction(QStringLiteral("Share"), &window));
    flyout->addSecondaryAction(new QAction(QStringLiteral("Redo"), &window));
    static_cast<velora::VeloraElement *>(flyout)->onThemeUpdated();
    flyout->setExpanded(false);
    flyout->setExpanded(true);
    for (const Qt::Key key : { Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_End, Qt::Key_Home }) {
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClick(focus, key);
    }
    flyout->close();
    QTRY_VERIFY(!flyout->isOpen());
    flyout->showAt(anchor);
    QTRY_VERIFY(flyout->isOpen());
    flyout->setExpanded(true);
    QTRY_VERIFY(!flyoutWidgetsNamed(flyout, shownName.constData()).isEmpty());
    QTRY_VERIFY(flyoutWidgetsNamed(flyout, shownName.constData()).constFirst()->isVisible());

    if (kept) {
        QCOMPARE(taken->geometry(), placed);
        for (qsizetype i = 0; i < held.size(); ++i) {
            QVERIFY(held.at(i));
            QCOMPARE(held.at(i)->geometry(), heldGeometry.at(i));
        }
    }
    delete flyout;
    QCoreApplication::processEvents();
    QCOMPARE(taken.isNull(), !kept);
    for (const QPointer<QWidget> &widget : std::as_const(held))
        QCOMPARE(widget.isNull(), !kept);
}

ZUZEZUZA_TEST(MenusHostedWidgetsTest);

#include "tst_hostedwidgets.moc"
