/*
 * Checks that six kinds of control report the right accessible role whatever order they are
 * created in. The test function runs in two passes: the first starts this same executable again
 * for the current data row with an environment variable set, and judges it by how it exits. The
 * second pass, inside that child, creates the controls in the order of the row and compares their
 * roles. Rows carry plain names which a map turns into constructor calls, so the spelling has to
 * agree in both places.
 */
#include "TestRunner.h"

#include "basicinput/DropDownButton.h"
#include "core/Resources.h"
#include "dialogs_flyouts/Flyout.h"
#include "menus_toolbars/CommandBar.h"
#include "menus_toolbars/CommandBarFlyout.h"
#include "textfields/LineEdit.h"
#include "textfields/NumberBox.h"

#include <QtCore/QProcess>
#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>
#include <map>

using namespace zuzezuza::test;

namespace {

// Set for the fresh process that runs one creation order; the test itself starts that process.
constexpr char kOrderChild[] = "ZUZEZUZA_ACCESSIBILITY_ORDER_CHILD";

// Gives -1 for a null object or a missing interface. The comparisons below expect real roles, so
// either case shows up as an ordinary mismatch and not as a crash.
int roleOf(QObject *object)
{
    QAccessibleInterface *iface = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    return iface ? int(iface->role()) : -1;
}

} // namespace

// Every family installs its accessibility factory when its first control is made, and the factories
// live as long as the process: only a fresh process per creation order shows which interface a
// control gets in that order. Controls whose families' factories could both answer are in every order:
// the command popups are popups too, a number box is a line edit too.
class AccessibilityFactoryOrderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { velora::initializeResources(); }
    void rolesHoldInEveryCreationOrder_data();
    void rolesHoldInEveryCreationOrder();
};

// Each row lists all six names, since the checks use all six controls. The line edit comes before
// the number box in two rows and after it in the other two.
void AccessibilityFactoryOrderTest::rolesHoldInEveryCreationOrder_data()
{
    QTest::addColumn<QStringList>("order");
    const QString bar = QStringLiteral("command bar");
    const QString popup = QStringLiteral("flyout");
    const QString commandFlyout = QStringLiteral("command bar flyout");
    const QString edit = QStringLiteral("line edit");
    const QString number = QStringLiteral("number box");
    const QString dropDown = QStringLiteral("drop-down button");
    QTest::newRow("command bar first") << QStringList { bar, popup, commandFlyout, edit, number, dropDown };
    QTest::newRow("flyout first") << QStringList { popup, bar, number, commandFlyout, dropDown, edit };
    QTest::newRow("command bar flyout first")
        << QStringList { commandFlyout, edit, bar, dropDown, number, popup };
    QTest::newRow("number box first") << QStringList { number, dropDown, edit, popup, commandFlyout, bar };
}

void AccessibilityFactoryOrderTest::rolesHoldInEveryCreationOrder()
{
    QFETCH(QStringList, order);

    // The variable marks the child. Without this test the child would start a child of its own,
    // and so on without end.
    if (!qEnvironmentVariableIsSet(kOrderChild)) {
        QProcess child;
        // Starting from the system environment hands settings such as the choice of platform
        // plugin on to the child.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kOrderChild), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // Both output streams are merged so that the failure message below holds whatever the
        // child printed.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Qt Test takes "function:tag" as a request for one data row, so the child runs just the
        // order at hand.
        const QString row
            = QStringLiteral("rolesHoldInEveryCreationOrder:") + QString::fromLatin1(QTest::currentDataTag());
        const QString source = QStringLiteral("tst_accessibilityfactoryorder");
        child.start(QCoreApplication::applicationFilePath(), { source, row });
        QVERIFY(child.waitForStarted());
        // Two minutes instead of the 30 seconds QProcess waits by default.
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        // The parent stops here. Creating controls in it would install factories that stay for the
        // rest of its process.
        return;
    }

    QWidget window;
    window.resize(640, 480);
    velora::menus_toolbars::CommandBar *commandBar = nullptr;
    QWidget *plainFlyout = nullptr;
    QWidget *commandBarFlyout = nullptr;
    QWidget *lineEdit = nullptr;
    QWidget *numberBox = nullptr;
    QWidget *dropDownButton = nullptr;
    // The lambdas only run when the loop below calls them, so the order of this table has no
    // influence. They store the new control in the variables above by reference.
    const std::map<QString, std::function<void()>> create {
        { QStringLiteral("command bar"),
            [&] {
                commandBar = new velora::menus_toolbars::CommandBar(&window);
                commandBar->setGeometry(10, 10, 600, 48);
                commandBar->addSecondaryAction(new QAction(QStringLiteral("Rename"), &window));
            } },
        { QStringLiteral("flyout"), [&] { plainFlyout = new velora::dialogs_flyouts::Flyout(&window); } },
        { QStringLiteral("command bar flyout"),
            [&] { commandBarFlyout = new velora::menus_toolbars::CommandBarFlyout(&window); } },
        { QStringLiteral("line edit"), [&] { lineEdit = new velora::textfields::LineEdit(&window); } },
        { QStringLiteral("number box"), [&] { numberBox = new velora::textfields::NumberBox(&window); } },
        { QStringLiteral("drop-down button"),
            [&] {
                dropDownButton = new velora::basicinput::DropDownButton(QStringLiteral("Sort"), &window);
            } },
    };
    // at() throws for a name missing from the table, where operator[] would insert an empty
    // function.
    for (const QString &control : std::as_const(order))
        create.at(control)();

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The bar makes its overflow popup when it first opens, after every factory above is installed.
    commandBar->setOverflowOpen(true);
    QWidget *overflow = window.findChild<QWidget *>(QStringLiteral("VeloraCommandBar.OverflowPopup"));
    QVERIFY(overflow);

    // Qt makes an interface at the first query for an object and caches it, so roles are asked for
    // once all controls exist.
    QCOMPARE(roleOf(commandBar), int(QAccessible::ToolBar));
    QCOMPARE(roleOf(overflow), int(QAccessible::PopupMenu));
    QCOMPARE(roleOf(commandBarFlyout), int(QAccessible::PopupMenu));
    QCOMPARE(roleOf(plainFlyout), int(QAccessible::Pane));
    QCOMPARE(roleOf(lineEdit), int(QAccessible::EditableText));
    QCOMPARE(roleOf(numberBox), int(QAccessible::SpinBox));
    QCOMPARE(roleOf(dropDownButton), int(QAccessible::ButtonMenu));
}

ZUZEZUZA_TEST(AccessibilityFactoryOrderTest);
#include "tst_accessibilityfactoryorder.moc"
