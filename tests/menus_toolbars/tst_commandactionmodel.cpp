/*
 * Checks the model that sorts the actions of a command host into a primary and a secondary
 * section. Actions arrive in two ways: through the model's own add and insert, or through the
 * widget's action list, whose events TestHost forwards. The tests watch that both lists stay in
 * step, that refused actions leave no trace in either, and that structureChanged and
 * presentationChanged come as often as expected. A host removal takes effect at once but is
 * announced from the event loop, so several tests count signals before and after the loop has run.
 */
#include "TestRunner.h"

#include "menus_toolbars/CommandActionModel_p.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtGui/QActionEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <QtWidgets/QWidgetAction>

using velora::menus_toolbars::detail::CommandActionModel;
using Section = CommandActionModel::Section;

namespace {

// A command host in miniature: its own action list feeds the model, as the bar and flyout do.
class TestHost : public QWidget
{
public:
    // The model is given its host here; the hostless case further down passes null instead.
    TestHost()
        : model(this)
    {
    }
    CommandActionModel model;

protected:
    void actionEvent(QActionEvent *event) override
    {
        // The model handles the event before the base class does. It is this forwarding that lets
        // addAction() and removeAction() on the host reach the model.
        model.handleActionEvent(event);
        QWidget::actionEvent(event);
    }
};

// A pattern may match anywhere in the message unless it starts with ^. A message announced with
// ignoreMessage() that does not come fails the test.
QRegularExpression warning(const QString &pattern)
{
    return QRegularExpression(pattern);
}

} // namespace

class CommandActionModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registrationChecks_data();
    void registrationChecks();
    void addingTwiceKeepsOneEntry();
    void movingBetweenSectionsKeepsTheAction();
    void insertionInPlace();
    void insertionBeforeAForeignActionIsRefused();
    void suppressionIsReportedOncePerLoss();
    void hostRemovalAndReadditionInOneTurn_data();
    void hostRemovalAndReadditionInOneTurn();
    void hostAdditionOfARefusedActionIsUndone();
    void destroyedActionsLeave();
    void clearingAnEmptySectionIsSilent();
    void actionFromAnotherWindowIsRefused();
};

// An empty refusal means that the action is accepted. The caption counts without its marker and
// shortcut part: "&Save\tCtrl+S" leaves "Save", while a lone "&" or two blanks leave nothing. Icon
// text can stand in for missing text, and a separator needs neither.
void CommandActionModelTest::registrationChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iconText");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<bool>("withMenu");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("caption before the tab") << "&Save\tCtrl+S" << "" << false << false << "";
    QTest::newRow("lone marker") << "&" << "" << false << false << "non-separator action has no semantic caption";
    QTest::newRow("blank") << "  " << "" << false << false << "non-separator action has no semantic caption";
    QTest::newRow("icon text only") << "" << "Go" << false << false << "";
    QTest::newRow("separator without text") << "" << "" << true << false << "";
    QTest::newRow("nested menu") << "Open" << "" << false << true << "nested menus are not supported";
}

void CommandActionModelTest::registrationChecks()
{
    QFETCH(QString, text);
    QFETCH(QString, iconText);
    QFETCH(bool, separator);
    QFETCH(bool, withMenu);
    QFETCH(QString, refusal);

    TestHost host;
    QAction action(text);
    // QAction derives its icon text from its text until one is set, so an empty cell leaves that
    // rule in force.
    if (!iconText.isEmpty())
        action.setIconText(iconText);
    action.setSeparator(separator);
    QMenu menu;
    if (withMenu)
        action.setMenu(&menu);

    QString reason;
    // The result and the reason must agree: an accepted action leaves the reason empty.
    QCOMPARE(host.model.validateForRegistration(&action, &reason), refusal.isEmpty());
    QCOMPARE(reason, refusal);
    // The expected warning has to be announced before add() runs, since Qt Test matches messages
    // as they arrive.
    if (!refusal.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg,
            warning(QStringLiteral("Command action registration rejected reason= \"%1\" action= ").arg(refusal)));
    }
    QCOMPARE(host.model.add(Section::Primary, &action), refusal.isEmpty());
    // A refused action must not end up in the host's own action list either.
    QCOMPARE(host.actions().contains(&action), refusal.isEmpty());

    QString nullReason;
    QVERIFY(!host.model.validateForRegistration(nullptr, &nullReason));
    QCOMPARE(nullReason, QStringLiteral("action is null"));
    // The caption is valid, so the refusal can only come from the type of the action.
    QWidgetAction widgetAction(nullptr);
    widgetAction.setText(QStringLiteral("Widget"));
    QVERIFY(!host.model.validateForRegistration(&widgetAction, &nullReason));
    QCOMPARE(nullReason, QStringLiteral("QWidgetAction is not supported"));
}

void CommandActionModelTest::addingTwiceKeepsOneEntry()
{
    TestHost host;
    QAction action(QStringLiteral("Copy"));
    QSignalSpy structure(&host.model, &CommandActionModel::structureChanged);
    QVERIFY(host.model.add(Section::Primary, &action));
    // The second add reports success, since the action is where it was asked to be, but it neither
    // lists it twice nor signals again.
    QVERIFY(host.model.add(Section::Primary, &action));
    QCOMPARE(host.model.actions(Section::Primary), QList<QAction *>{ &action });
    QCOMPARE(structure.count(), 1);
    QCOMPARE(host.actions(), QList<QAction *>{ &action });
    QVERIFY(host.model.isPresentable(&action));
}

void CommandActionModelTest::movingBetweenSectionsKeepsTheAction()
{
    TestHost host;
    QAction first(QStringLiteral("Cut")), second(QStringLiteral("Paste"));
    host.model.add(Section::Primary, &first);
    host.model.add(Section::Secondary, &second);
    // Adding an action already held by the other section moves it: it leaves Primary and goes to
    // the end of Secondary, behind Paste.
    QVERIFY(host.model.add(Section::Secondary, &first));
    QVERIFY(host.model.actions(Section::Primary).isEmpty());
    QCOMPARE(host.model.actions(Section::Secondary), (QList<QAction *>{ &second, &first }));
    // The host's list does not know sections, so the action must still be there exactly once.
    QCOMPARE(host.actions().count(&first), 1);

    // The connections moved with it: a change still reaches the host.
    QSignalSpy presentation(&host.model, &CommandActionModel::presentationChanged);
    first.setText(QStringLiteral("Cut all"));
    // Exactly one signal: none would mean a connection lost in the move, two a connection made
    // twice.
    QCOMPARE(presentation.count(), 1);
}

void CommandActionModelTest::insertionInPlace()
{
    TestHost host;
    QAction a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
    for (QAction *action : { &a, &b, &c })
        host.model.add(Section::Primary, action);
    QSignalSpy structure(&host.model, &CommandActionModel::structureChanged);

    // The order is A, B, C. Putting B before itself, or C at the end, which is what a null
    // "before" asks for, changes nothing; both calls succeed without a signal.
    QVERIFY(host.model.insert(Section::Primary, &b, &b));
    QVERIFY(host.model.insert(Section::Primary, nullptr, &c));
    QCOMPARE(structure.count(), 0);

    // C moves in front of A, giving C, A, B, and the move counts as one change, not as a removal
    // plus an addition.
    QVERIFY(host.model.insert(Section::Primary, &a, &c));
    QCOMPARE(host.model.actions(Section::Primary), (QList<QAction *>{ &c, &a, &b }));
    QCOMPARE(structure.count(), 1);
}

void CommandActionModelTest::insertionBeforeAForeignActionIsRefused()
{
    TestHost host;
    QAction primary(QStringLiteral("Primary")), action(QStringLiteral("New"));
    host.model.add(Section::Primary, &primary);
    QSignalSpy structure(&host.model, &CommandActionModel::structureChanged);
    QTest::ignoreMessage(QtWarningMsg,
        warning(QStringLiteral("^Command action insertion rejected: before action is not in secondary section "
                               "action= .* before= .*")));
    // The "before" action is known to the model, but in the other section. The refusal must come
    // before anything is changed, so the section, the host's list and the signal count all stay as
    // they were.
    QVERIFY(!host.model.insert(Section::Secondary, &primary, &action));
    QVERIFY(host.model.actions(Section::Secondary).isEmpty());
    QVERIFY(!host.actions().contains(&action));
    QCOMPARE(structure.count(), 0);
}

void CommandActionModelTest::suppressionIsReportedOncePerLoss()
{
    TestHost host;
    QAction action(QStringLiteral("Open"));
    QMenu menu;
    host.model.add(Section::Primary, &action);
    QSignalSpy presentation(&host.model, &CommandActionModel::presentationChanged);

    const auto suppressed = warning(QStringLiteral(
        "^Registered command action suppressed from presentation reason= \"nested menus are not supported\""));
    QTest::ignoreMessage(QtWarningMsg, suppressed);
    action.setMenu(&menu);
    QVERIFY(!host.model.isPresentable(&action));
    // Suppression hides a command without unregistering it: it keeps its place in the section and
    // is missing from the presentable list alone.
    QVERIFY(host.model.contains(Section::Primary, &action));
    QVERIFY(host.model.presentableActions(Section::Primary).isEmpty());

    action.setText(QStringLiteral("Open file")); // still suppressed: no second warning
    QTest::failOnWarning(suppressed);
    action.setMenu(static_cast<QMenu *>(nullptr));
    QVERIFY(host.model.isPresentable(&action));
    // Three changes, three signals: the menu set, the text changed and the menu taken away,
    // whether or not the action was presentable at the time.
    QCOMPARE(presentation.count(), 3);

    // The action was presentable again in between, so losing that a second time warns anew. A
    // message announced here does not trip failOnWarning().
    QTest::ignoreMessage(QtWarningMsg, warning(QStringLiteral("suppressed from presentation")));
    action.setMenu(&menu);
    QVERIFY(!host.model.isPresentable(&action));
}

void CommandActionModelTest::hostRemovalAndReadditionInOneTurn_data()
{
    QTest::addColumn<bool>("sameTurn");
    QTest::newRow("same event-loop turn") << true;
    QTest::newRow("after the event loop ran") << false;
}

// Removing an action from the host and adding it back within one turn must restore its old place.
// Once the loop has run, the same addition counts as a new command.
void CommandActionModelTest::hostRemovalAndReadditionInOneTurn()
{
    QFETCH(bool, sameTurn);
    TestHost host;
    QAction p(QStringLiteral("P")), s1(QStringLiteral("S1")), s2(QStringLiteral("S2")), s3(QStringLiteral("S3"));
    host.model.add(Section::Primary, &p);
    for (QAction *action : { &s1, &s2, &s3 })
        host.model.add(Section::Secondary, action);
    QSignalSpy structure(&host.model, &CommandActionModel::structureChanged);

    host.removeAction(&s2);
    // The list is already right here, although the signal about it is still to come.
    QCOMPARE(host.model.actions(Section::Secondary), (QList<QAction *>{ &s1, &s3 }));
    QCOMPARE(structure.count(), 0); // the removal notice is coalesced onto the event loop
    if (!sameTurn)
        QTRY_COMPARE(structure.count(), 1);
    host.addAction(&s2);

    if (sameTurn) {
        // This one signal comes from the addition; the pending notice of the removal follows from
        // the event loop and makes it 2.
        QCOMPARE(structure.count(), 1); // at once, and once more after the turn
        QCOMPARE(host.model.actions(Section::Secondary), (QList<QAction *>{ &s1, &s2, &s3 }));
        QTRY_COMPARE(structure.count(), 2);
    } else {
        // The removal was announced while waiting above, so the addition brings the count to 2.
        // The old place is forgotten by now, and S2 goes to the end of Primary as any action added
        // through the host does.
        QCOMPARE(structure.count(), 2);
        QCOMPARE(host.model.actions(Section::Secondary), (QList<QAction *>{ &s1, &s3 }));
        QCOMPARE(host.model.actions(Section::Primary), (QList<QAction *>{ &p, &s2 }));
    }
    QVERIFY(host.model.isPresentable(&s2));
    // One more run of the loop shows that no late notice is left over.
    QCoreApplication::processEvents();
    QCOMPARE(structure.count(), 2);
}

void CommandActionModelTest::hostAdditionOfARefusedActionIsUndone()
{
    TestHost host;
    QWidgetAction widgetAction(nullptr);
    widgetAction.setText(QStringLiteral("Zoom"));
    QSignalSpy structure(&host.model, &CommandActionModel::structureChanged);
    QTest::ignoreMessage(QtWarningMsg,
        warning(QStringLiteral("^Command action registration rejected reason= \"QWidgetAction is not supported\"")));
    // This path goes past add(): Qt has already put the action in the widget's list when the model
    // hears of it, so refusing means taking it out again.
    host.addAction(&widgetAction);
    QVERIFY(!host.actions().contains(&widgetAction));
    QVERIFY(host.model.actions(Section::Primary).isEmpty());
    QCOMPARE(structure.count(), 0);

    // An ordinary action added to the host by the application becomes a primary command, placed
    // in front of the event's "before" action.
    QAction first(QStringLiteral("First")), inserted(QStringLiteral("Inserted"));
    host.addAction(&first);
    // QWidget::insertAction() takes the "before" action first and the new one second.
    host.insertAction(&first, &inserted);
    QCOMPARE(host.model.actions(Section::Primary), (QList<QAction *>{ &inserted, &first }));
}

void CommandActionModelTest::destroyedActionsLeave()
{
    TestHost host;
    auto *listed = new QAction(QStringLiteral("Listed"));
    QAction kept(QStringLiteral("Kept"));
    host.model.add(Section::Primary, listed);
    host.model.add(Section::Primary, &kept);
    QSignalSpy structure(&host.model, &CommandActionModel::structureChanged);

    // Qt removes a dying action from its widgets first: it leaves through the host's removal.
    delete listed;
    QCOMPARE(host.model.actions(Section::Primary), QList<QAction *>{ &kept });
    // The list was right straight after the delete, but the signal is waited for because a removal
    // through the host is announced from the event loop.
    QTRY_COMPARE(structure.count(), 1);

    // Without a host nothing lists the action: it leaves through its own destruction, at once.
    CommandActionModel hostless(nullptr);
    auto *unlisted = new QAction(QStringLiteral("Unlisted"));
    QVERIFY(hostless.add(Section::Secondary, unlisted));
    QSignalSpy hostlessStructure(&hostless, &CommandActionModel::structureChanged);
    delete unlisted;
    // Checked without running the event loop, in contrast to the case with a host above.
    QCOMPARE(hostlessStructure.count(), 1);
    QVERIFY(hostless.actions(Section::Secondary).isEmpty());
}

void CommandActionModelTest::clearingAnEmptySectionIsSilent()
{
    TestHost host;
    QSignalSpy structure(&host.model, &CommandActionModel::structureChanged);
    host.model.clear(Section::Secondary);
    QCOMPARE(structure.count(), 0);

    QAction a(QStringLiteral("A")), b(QStringLiteral("B"));
    host.model.add(Section::Secondary, &a);
    host.model.add(Section::Secondary, &b);
    // Resets the spy, so that the two additions are not counted with the clearing.
    structure.clear();
    host.model.clear(Section::Secondary);
    // One signal covers both actions, and the host's list is emptied along with the section.
    QCOMPARE(structure.count(), 1);
    QVERIFY(host.actions().isEmpty());
    // An action the model does not hold is not presentable, however valid it is in itself.
    QVERIFY(!host.model.isPresentable(&a));
}

void CommandActionModelTest::actionFromAnotherWindowIsRefused()
{
    TestHost host;
    QWidget otherWindow;
    // A child of the host shares its top-level window, so an action scoped to it belongs here.
    QWidget ownChild(&host);
    QAction foreign(QStringLiteral("Undo")), own(QStringLiteral("Redo")), notAWidget(QStringLiteral("Copy"));
    // fromValue() is told the type QObject * so that the property holds a plain object pointer; a
    // widget pointer would otherwise be stored under its own type.
    foreign.setProperty("_zuzezuza_editingCommandScope", QVariant::fromValue<QObject *>(&otherWindow));
    own.setProperty("_zuzezuza_editingCommandScope", QVariant::fromValue<QObject *>(&ownChild));
    // A scope that is no widget has no window to compare, so it must not stand in the way of the
    // action.
    QObject plain;
    notAWidget.setProperty("_zuzezuza_editingCommandScope", QVariant::fromValue<QObject *>(&plain));

    // Just one warning is announced, for the action scoped to the other window; the two that
    // follow are accepted.
    QTest::ignoreMessage(QtWarningMsg,
        warning(QStringLiteral("reason= \"window-scoped action belongs to another top-level window\"")));
    QVERIFY(!host.model.add(Section::Primary, &foreign));
    QVERIFY(host.model.add(Section::Primary, &own));
    QVERIFY(host.model.add(Section::Primary, &notAWidget));
}

ZUZEZUZA_TEST(CommandActionModelTest);
#include "tst_commandactionmodel.moc"
