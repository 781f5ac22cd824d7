/*
 * Checks what assistive technology can read from and do with a Stepper. Many tests compare two
 * routes to the same step: the logical-child calls on the stepper's own interface, addressed by
 * index, and the interface of the step's button widget. AccessibleStepperFixture supplies a shown,
 * active stepper for most of them; the lifetime tests build theirs on the heap so that it can be
 * deleted mid-test. Event tests create an AccessibilityEventRecorder before the change they
 * observe and clear it between changes. The motion mode is state shared by the whole process, so
 * it is set before each test and put back after it.
 */
#include "AccessibilityEventRecorder.h"
#include "KeyboardFocusTestSupport.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "navigation/StepButton_p.h"
#include "navigation/Stepper.h"
#include "navigation/StepperAccessibility_p.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using velora::MotionPolicy;
using velora::navigation::Stepper;
using velora::navigation::StepperAccessible;
using velora::navigation::StepperItem;
using velora::navigation::detail::StepButton;
using velora::navigation::detail::StepTrack;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

struct AccessibleStepperFixture
{
    explicit AccessibleStepperFixture(int steps, QSize size = QSize(600, 104))
    {
        // The default width of 600 divides evenly among three steps, which the rectangle check in
        // bothPathsReportTheSameState() relies on.
        stepper.resize(size);
        for (int i = 0; i < steps; ++i)
            stepper.addItem(QStringLiteral("Step %1").arg(i + 1));
        stepper.show();
        stepper.activateWindow();
        // Widgets get the keyboard focus only in an active window, so the tests that check
        // hasFocus() need this wait first.
        QVERIFY(QTest::qWaitForWindowActive(&stepper));
    }

    // Gives null if the registered interface is of another type, because dynamic_cast then fails.
    // The const_cast is there because queryAccessibleInterface() takes a non-const object while
    // this accessor is const.
    StepperAccessible *iface() const
    {
        return dynamic_cast<StepperAccessible *>(
            QAccessible::queryAccessibleInterface(const_cast<Stepper *>(&stepper)));
    }
    // The index must name an existing step. The button is looked up anew on each call, so after
    // items were added or removed the index means the step's present position.
    StepButton *button(int index) const { return stepper.findChild<StepTrack *>()->buttons.at(index); }
    QAccessibleInterface *buttonIface(int index) const
    {
        return QAccessible::queryAccessibleInterface(button(index));
    }

    Stepper stepper;
};

} // namespace

class StepperAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The mode belongs to a singleton and outlives the test. QtTest runs cleanup() even after a
    // failed check, so Full is restored for whatever runs next.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void rolesAndChildren()
    {
        AccessibleStepperFixture f(3);
        StepperAccessible *iface = f.iface();
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::PageTabList);
        QCOMPARE(iface->childCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *child = iface->child(i);
            // This compares pointers, not contents. QAccessible keeps one registered interface per
            // object, so child(i) has to hand out the button's own interface and not a second one
            // made for the occasion.
            QCOMPARE(child, f.buttonIface(i));
            QCOMPARE(child->role(), QAccessible::PageTab);
            QCOMPARE(child->parent(), static_cast<QAccessibleInterface *>(iface));
            QCOMPARE(iface->indexOfChild(child), i);
            QCOMPARE(child->childCount(), 0);
        }
        // One past the last step has no child. Neither null nor the stepper's own interface counts
        // as a child, so both look up as -1.
        QCOMPARE(iface->child(3), nullptr);
        QCOMPARE(iface->indexOfChild(nullptr), -1);
        QCOMPARE(iface->indexOfChild(QAccessible::queryAccessibleInterface(&f.stepper)), -1);
    }

    void descriptionsNameStateAndPosition_data()
    {
        // A description has three parts joined by "; ": the item's own description, its state
        // words and its position. An empty first part keeps its separator, so step 1 reads ";
        // Pending, Unavailable; Step 1 of 3" while step 3 starts with "Card details".
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        // Step 1 disabled and pending, step 2 current and completed, step 3 in error with a description
        // and an accessible name of its own.
        QTest::newRow("disabled pending") << 0 << "Step 1"
                                          << "; Pending, Unavailable; Step 1 of 3";
        QTest::newRow("current completed") << 1 << "Step 2"
                                           << "; Completed, Current step; Step 2 of 3";
        QTest::newRow("named error") << 2 << "Payment step"
                                     << "Card details; Error; Step 3 of 3";
        // Index 3 is one past the end of three steps. The name is empty, yet the description is
        // still put together from the index, giving position 4 of 3.
        QTest::newRow("outside") << 3 << ""
                                 << "; Pending; Step 4 of 3";
    }

    void descriptionsNameStateAndPosition()
    {
        QFETCH(int, step);
        QFETCH(QString, name);
        QFETCH(QString, description);
        AccessibleStepperFixture f(3);
        f.stepper.setItemEnabled(0, false);
        f.stepper.setItemState(1, Stepper::Completed);
        f.stepper.setCurrentIndex(1);
        // setItem() takes a whole item, so the present one is read first and only three of its
        // fields are changed; the title "Step 3" stays and must give way to the accessible name.
        StepperItem third = f.stepper.itemAt(2);
        third.state = Stepper::Error;
        third.description = QStringLiteral("Card details");
        third.accessibleName = QStringLiteral("Payment step");
        QVERIFY(f.stepper.setItem(2, third));

        StepperAccessible *iface = f.iface();
        QCOMPARE(iface->logicalChildText(step, QAccessible::Name), name);
        QCOMPARE(iface->logicalChildText(step, QAccessible::Description), description);
        QVERIFY(iface->logicalChildText(step, QAccessible::Help).isEmpty());
        // The row for index 3 has no button to ask, so it is checked by the logical route alone.
        if (step < 3) {
            // Both ways of reaching the step say the same.
            QAccessibleInterface *child = f.buttonIface(step);
            QCOMPARE(child->text(QAccessible::Name), name);
            QCOMPARE(child->text(QAccessible::Description), description);
        }
    }

    void bothPathsReportTheSameState()
    {
        AccessibleStepperFixture f(3);
        f.stepper.setItemEnabled(2, false);
        f.stepper.setCurrentIndex(1);
        // Step 1 is both current and focused and step 2 is disabled, so the loop below sees a
        // plain, a selected and a disabled step in one pass.
        f.button(1)->setFocus();
        QTRY_VERIFY(f.button(1)->hasFocus());
        StepperAccessible *iface = f.iface();
        QCOMPARE(iface->focusChild(), f.buttonIface(1));
        for (int i = 0; i < 3; ++i) {
            const auto logical = iface->logicalChildState(i);
            const QAccessible::State state = f.buttonIface(i)->state();
            QVERIFY(logical.valid);
            QCOMPARE(state.disabled, !logical.enabled);
            QCOMPARE(state.selected, i == 1);
            QCOMPARE(state.focused, i == 1);
            QCOMPARE(state.focusable, i != 2);
            QCOMPARE(state.selectable, i != 2);
            QCOMPARE(state.invalid, false);
            // Both routes must list the same action names in the same order, since the string
            // lists are compared element by element.
            QCOMPARE(f.buttonIface(i)->actionInterface()->actionNames(), iface->logicalChildActions(i));
        }
        QCOMPARE(iface->logicalChildActions(0),
            QStringList(
                { QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction() }));
        QVERIFY(iface->logicalChildActions(2).isEmpty());
        // The rectangle is in screen coordinates, hence mapToGlobal(). Each of the three steps
        // gets 600 / 3 = 200 pixels of the width.
        QCOMPARE(iface->logicalChildRect(0), QRect(f.stepper.mapToGlobal(QPoint(0, 0)), QSize(200, 100)));
        // An index outside the steps gives an empty rectangle and a state marked not valid, so
        // callers can ask without checking the count first.
        QCOMPARE(iface->logicalChildRect(3), QRect());
        QVERIFY(!iface->logicalChildState(3).valid);
    }

    void actionsPressAndFocus()
    {
        AccessibleStepperFixture f(3);
        QSignalSpy requests(&f.stepper, &Stepper::stepRequested);
        f.buttonIface(2)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QTRY_VERIFY(f.button(2)->hasFocus());
        f.buttonIface(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        f.iface()->performLogicalChildAction(0, QStringLiteral("unknown"));
        // Of the three actions only the press on step 2 emits a request; focusing a step and an
        // unknown action name emit none. Nobody answers the request here, so the current index
        // stays at -1: a press asks and does not select.
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests.first().at(0).toInt(), 2);
        QCOMPARE(f.stepper.currentIndex(), -1);
    }

    void selectingSucceedsOnlyWhenTheApplicationAnswers_data()
    {
        // The request count tells the two refusals apart: an ignored request was still sent once,
        // while a disabled stepper sends none even though a slot is ready to answer.
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("requests");
        QTest::newRow("answered") << true << true << true << 1;
        QTest::newRow("ignored") << false << true << false << 1;
        QTest::newRow("disabled stepper") << true << false << false << 0;
    }

    void selectingSucceedsOnlyWhenTheApplicationAnswers()
    {
        QFETCH(bool, answer);
        QFETCH(bool, enabled);
        QFETCH(bool, selected);
        QFETCH(int, requests);
        AccessibleStepperFixture f(3);
        f.stepper.setCurrentIndex(0);
        f.stepper.setEnabled(enabled);
        // The connection is direct, as both ends live in one thread, so the slot changes the index
        // before select() returns and select() can report the outcome.
        if (answer)
            connect(&f.stepper, &Stepper::stepRequested, &f.stepper, &Stepper::setCurrentIndex);
        QSignalSpy spy(&f.stepper, &Stepper::stepRequested);
        QAccessibleSelectionInterface *selection = f.iface()->selectionInterface();
        QVERIFY(selection);
        QCOMPARE(selection->select(f.buttonIface(2)), selected);
        QCOMPARE(spy.count(), requests);
        QCOMPARE(f.stepper.currentIndex(), selected ? 2 : 0);
        // Unselecting is refused whether or not step 0 is still current: in the answered row the
        // current step is 2 by now, in the other two rows it is 0.
        QVERIFY(!selection->unselect(f.buttonIface(0)));
        QCOMPARE(f.stepper.currentIndex(), selected ? 2 : 0);
    }

    void selectingWhileTheApplicationDeletesTheStepper()
    {
        auto *stepper = new Stepper;
        stepper->addItem(QStringLiteral("One"));
        stepper->addItem(QStringLiteral("Two"));
        // The slot deletes the stepper while setLogicalChildSelected() is still running. That call
        // must notice this and return false without touching the stepper again, and iface must not
        // be used afterwards.
        connect(stepper, &Stepper::stepRequested, stepper, [stepper] { delete stepper; });
        auto *iface = dynamic_cast<StepperAccessible *>(QAccessible::queryAccessibleInterface(stepper));
        QVERIFY(iface);
        QVERIFY(!iface->setLogicalChildSelected(1, true));
    }

    void stepButtonOutlivingItsStepper()
    {
        auto *stepper = new Stepper;
        stepper->addItem(QStringLiteral("One"));
        QPointer<StepButton> button = stepper->findChild<StepTrack *>()->buttons.at(0);
        // Without a parent the button is no longer deleted along with the stepper. The QPointer
        // then shows that it really survived.
        button->setParent(nullptr);
        delete stepper;
        QVERIFY(button);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button.data());
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::PageTab);
        QVERIFY(iface->state().invalid);
        QVERIFY(iface->state().invisible);
        QCOMPARE(iface->parent(), nullptr);
        QVERIFY(iface->text(QAccessible::Name).isEmpty());
        QVERIFY(iface->text(QAccessible::Description).isEmpty());
        QVERIFY(iface->actionInterface()->actionNames().isEmpty());
        // The press has no stepper left to ask; what is tested is that the call returns.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(iface->actionInterface()
                    ->keyBindingsForAction(QAccessibleActionInterface::pressAction())
                    .isEmpty());
        // Detached from its parent, the button has no owner but this test.
        delete button.data();
    }

    void scrolledAndHiddenStepsAreReported()
    {
        AccessibleStepperFixture f(10, QSize(300, 120));
        StepperAccessible *iface = f.iface();
        QVERIFY(!iface->logicalChildState(0).offscreen);
        QVERIFY(iface->logicalChildState(9).offscreen);
        // A scroll bar limits its value to its maximum, so a number this large simply means the
        // far end, whatever the width of ten steps.
        f.stepper.findChild<QScrollArea *>()->horizontalScrollBar()->setValue(100000);
        QTRY_VERIFY(!iface->logicalChildState(9).offscreen);
        QVERIFY(iface->logicalChildState(0).offscreen);
        QVERIFY(f.buttonIface(0)->state().offscreen);

        // Hiding the stepper makes each step invisible, including those that were in view after
        // scrolling.
        f.stepper.hide();
        for (int i = 0; i < 10; ++i)
            QVERIFY(f.buttonIface(i)->state().invisible);
    }

    // Tab enters at the focus proxy, which passes the focus on to the first step; the last focus
    // assistive technology hears of is the step that has it.
    void tabEntryAnnouncesTheStepThatHasTheFocus()
    {
        zuzezuza::test::FocusWindow fixture;
        auto *stepper = new Stepper;
        for (const char *title : { "Account", "Payment", "Shipping" })
            stepper->addItem(QString::fromLatin1(title));
        stepper->setCurrentIndex(2);
        fixture.put(stepper);
        QVERIFY(fixture.show());
        // The focus is set before the recorder exists, so this change leaves no event behind and
        // the last one recorded stems from the Tab key.
        fixture.before->setFocus();
        AccessibilityEventRecorder recorder;
        zuzezuza::test::pressKey(zuzezuza::test::kTab);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && focused != stepper->focusProxy());
        QTRY_COMPARE(recorder.last(QAccessible::Focus).object, focused);
    }

    void eventsReachTheStepsThemselves()
    {
        AccessibleStepperFixture f(3);
        AccessibilityEventRecorder recorder;
        f.stepper.addItem(QStringLiteral("Four"));
        QVERIFY(recorder.eventsFor(&f.stepper).contains(QAccessible::ObjectReorder));

        recorder.clear();
        QVERIFY(f.stepper.setItemState(1, Stepper::Completed));
        QCOMPARE(recorder.eventsFor(f.button(1), { QAccessible::NameChanged, QAccessible::StateChanged }),
            QList<QAccessible::Event>({ QAccessible::NameChanged, QAccessible::StateChanged }));

        recorder.clear();
        f.stepper.setCurrentIndex(2);
        // A new current step is announced on its button. With no current step there is no button
        // to name, so the event below goes to the stepper itself.
        QCOMPARE(recorder.eventsFor(f.button(2), { QAccessible::Selection }).size(), 1);
        recorder.clear();
        f.stepper.setCurrentIndex(-1);
        QCOMPARE(recorder.eventsFor(&f.stepper, { QAccessible::Selection }).size(), 1);

        recorder.clear();
        f.button(3)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.button(3)->hasFocus());
        // At least one, because the number of focus events for a single change is not fixed here.
        QVERIFY(recorder.eventsFor(f.button(3), { QAccessible::Focus }).size() >= 1);

        recorder.clear();
        f.stepper.removeItem(0);
        f.stepper.clearItems();
        // One event per call: removeItem() leaves three of the four steps, and clearItems()
        // reports dropping those three with a single reorder.
        QCOMPARE(recorder.eventsFor(&f.stepper, { QAccessible::ObjectReorder }).size(), 2);
    }
};

ZUZEZUZA_TEST(StepperAccessibilityTest);
#include "tst_stepperaccessibility.moc"
