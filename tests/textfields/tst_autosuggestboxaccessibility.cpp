/*
 * Checks what assistive technology sees of the auto-suggest box: its states, actions, name, text
 * interface, relation to the list and the events it sends. State is read through the box's
 * accessible interface, while an AccessibilityEventRecorder collects events for comparison by
 * object and type. Most tests turn off the fixture's automatic answers and set the rows
 * themselves. The order of setText() and setSuggestions() decides the outcome there: rows set
 * after the text open the list, rows set on an empty box leave it closed.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "AutoSuggestTestSupport.h"
#include "TextFieldTestSupport.h"

#include "core/Resources.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>

using namespace zuzezuza::test;

namespace {

// Qt caches the interface and owns it, so callers must not delete it.
QAccessibleInterface *accessibleOf(AutoSuggestBox *box)
{
    return QAccessible::queryAccessibleInterface(box);
}

QString showMenu()
{
    return QAccessibleActionInterface::showMenuAction();
}

// A StateChanged event carries the flags that changed, not their new values. These are the ones
// that flip when a box without rows receives some.
QAccessible::State popupStates()
{
    QAccessible::State s;
    s.expandable = true;
    s.hasPopup = true;
    s.supportsAutoCompletion = true;
    return s;
}

// Both flags are set because opening turns one on and the other off. The same pair therefore
// describes closing as well.
QAccessible::State openStates()
{
    QAccessible::State s;
    s.expanded = true;
    s.collapsed = true;
    return s;
}

} // namespace

class AutoSuggestBoxAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        velora::initializeResources();
        resetThemeState();
    }

    void popupStatesAndShowMenuAction()
    {
        AutoSuggestFixture f;
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        QAccessibleInterface *iface = accessibleOf(f.box);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QVERIFY(iface->textInterface());
        QVERIFY(iface->editableTextInterface());
        QAccessible::State s = iface->state();
        // Without rows there is nothing to expand, so the box is not even reported as collapsed,
        // and the menu action is absent.
        QVERIFY(!s.hasPopup && !s.expandable && !s.collapsed && !s.expanded);
        QVERIFY(s.editable && s.focusable && s.selectableText);
        QVERIFY(!iface->actionInterface()->actionNames().contains(showMenu()));

        // The box is empty, so the rows make it expandable but leave the list closed.
        f.box->setSuggestions({ "one", "two" });
        s = iface->state();
        QVERIFY(s.hasPopup && s.expandable && s.supportsAutoCompletion && s.collapsed && !s.expanded);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QCOMPARE(actions->actionNames().count(showMenu()), 1);
        QCOMPARE(actions->keyBindingsForAction(showMenu()), QStringList({ "Alt+Down", "F4" }));

        actions->doAction(showMenu());
        QVERIFY(f.box->isSuggestionListOpen());
        s = iface->state();
        QVERIFY(s.expanded && !s.collapsed);

        f.box->setReadOnly(true);
        s = iface->state();
        QVERIFY(s.readOnly && !s.editable);
        f.box->setEnabled(false);
        // Disabling the box withdraws the action although the two rows are still set.
        QVERIFY(!iface->actionInterface()->actionNames().contains(showMenu()));
    }

    void headerNamesTheBoxUnlessNamed()
    {
        AutoSuggestBox box;
        // The recorder has to exist before the header is set, or it would miss the first name
        // change.
        AccessibilityEventRecorder recorder;
        QAccessibleInterface *iface = accessibleOf(&box);
        box.setHeader(QStringLiteral("City"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("City"));
        QCOMPARE(recorder.eventsFor(&box, { QAccessible::NameChanged }).size(), 1);

        box.setAccessibleName(QStringLiteral("Destination"));
        // Drops whatever setting the explicit name has sent, so that the check below concerns the
        // header alone. The explicit name wins, so a new header does not change the name and must
        // not announce one.
        recorder.clear();
        box.setHeader(QStringLiteral("Town"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Destination"));
        QVERIFY(recorder.eventsFor(&box, { QAccessible::NameChanged }).isEmpty());
    }

    void textInterface()
    {
        AutoSuggestBox box;
        box.resize(200, 32);
        QAccessibleInterface *iface = accessibleOf(&box);
        QAccessibleTextInterface *text = iface->textInterface();
        QAccessibleEditableTextInterface *edit = iface->editableTextInterface();

        box.setText(QStringLiteral("abc"));
        QCOMPARE(text->text(1, -1), QStringLiteral("bc"));
        // Offsets outside the text are clamped instead of rejected: -5 becomes 0 and 99 becomes 3.
        // An end of -1, as above, means the end of the text.
        QCOMPARE(text->text(-5, 99), QStringLiteral("abc"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("abc"));

        text->setSelection(0, 1, 99);
        int start = 0;
        int end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1, 3));
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);

        box.setText(QStringLiteral("abcdef"));
        // The end is clamped here too, so "cdef" goes and the cursor stands at 2, where the
        // deletion began.
        edit->deleteText(2, 100);
        QCOMPARE(box.text(), QStringLiteral("ab"));
        QCOMPARE(text->cursorPosition(), 2);
        edit->insertText(1, QStringLiteral("XY"));
        QCOMPARE(box.text(), QStringLiteral("aXYb"));
        QCOMPARE(text->cursorPosition(), 3);
        // The end offset is exclusive: "aX" is replaced, "Yb" stays, and the cursor lands behind
        // the inserted "z".
        edit->replaceText(0, 2, QStringLiteral("z"));
        QCOMPARE(box.text(), QStringLiteral("zYb"));
        QCOMPARE(text->cursorPosition(), 1);

        box.setReadOnly(true);
        // The accessible route must respect read-only just as the keyboard does; both writes are
        // dropped.
        edit->insertText(0, QStringLiteral("no"));
        iface->setText(QAccessible::Value, QStringLiteral("no"));
        QCOMPARE(box.text(), QStringLiteral("zYb"));

        QCOMPARE(text->characterRect(-1), QRect());
        // With three characters, offset 3 is the end of the text and still has a rectangle, while
        // 4 lies beyond it.
        QCOMPARE(text->characterRect(4), QRect());
        // The end of the text: from the first column whose cursor position is the end to the box's edge.
        const QRect endRect = text->characterRect(3);
        QVERIFY(endRect.isValid());
        QCOMPARE(endRect.right(), box.mapToGlobal(QPoint(box.width() - 1, 0)).x());
        QCOMPARE(box.cursorPositionAt(box.mapFromGlobal(QPoint(endRect.left(), 16))), 3);
        // One pixel further left the nearest cursor position is 2 again, which proves that the
        // rectangle starts at the first possible column.
        QCOMPARE(box.cursorPositionAt(box.mapFromGlobal(QPoint(endRect.left() - 1, 16))), 2);
    }

    void valueWrittenByAssistiveTechnologyIsProgrammatic()
    {
        AutoSuggestFixture f;
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        f.box->setSuggestions({ "one" });
        accessibleOf(f.box)->setText(QAccessible::Value, QStringLiteral("o"));
        // The value did not come from the keyboard, so it is reported as the application's own
        // change and the waiting row does not pop up.
        QCOMPARE(f.log, QStringList({ "text:o:ProgrammaticChange" }));
        QVERIFY(!f.box->isSuggestionListOpen());
    }

    // The list lives in the window while it is shown; relations and reorder events must still find it.
    void listIsReachedWhileShown()
    {
        AutoSuggestFixture f;
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        f.box->setText(QStringLiteral("o"));
        f.box->setSuggestions({ "one", "two" });
        QVERIFY(f.box->isSuggestionListOpen());
        // Shows why the relation cannot be found by searching the box's children: at this moment
        // the list is not below the box.
        QVERIFY(!f.box->isAncestorOf(f.list()));

        const auto relations = accessibleOf(f.box)->relations(QAccessible::Controlled);
        QCOMPARE(relations.size(), 1);
        QCOMPARE(relations.first().first->object(), f.list());
        QCOMPARE(relations.first().second, QAccessible::Controlled);
        // The box is not controlled by its own list.
        QVERIFY(accessibleOf(f.box)->relations(QAccessible::Controller).isEmpty());

        AccessibilityEventRecorder recorder;
        f.box->setSuggestions({ "three" });
        QCOMPARE(recorder.eventsFor(f.list(), { QAccessible::ObjectReorder }).size(), 1);
    }

    void notificationsInOrder()
    {
        AutoSuggestFixture f;
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        f.box->setText(QStringLiteral("o"));
        AccessibilityEventRecorder recorder;
        // Limits the comparison to these types, so that other events, such as those for text and
        // cursor, do not disturb the expected order.
        const QList<QAccessible::Event> ours { QAccessible::StateChanged, QAccessible::ActionChanged,
            QAccessible::ActiveDescendantChanged, QAccessible::NameChanged };

        f.box->setSuggestions({ "one", "two" });
        // First the box gains its popup, then the menu action appears, and last the list opens,
        // because the box already holds text.
        QCOMPARE(recorder.eventsFor(f.box, ours),
            QList<QAccessible::Event>(
                { QAccessible::StateChanged, QAccessible::ActionChanged, QAccessible::StateChanged }));
        QCOMPARE(recorder.stateChanges(f.box), QList<QAccessible::State>({ popupStates(), openStates() }));
        QCOMPARE(recorder.eventsFor(f.list(), { QAccessible::ObjectReorder }).size(), 1);

        recorder.clear();
        QTest::keyClick(f.box, Qt::Key_Down);
        QTest::keyClick(f.box, Qt::Key_Down);
        QTest::keyClick(f.box, Qt::Key_Down);
        // Three presses on two rows move the highlight twice; the third stays on the last row and
        // must not be announced.
        QCOMPARE(recorder.eventsFor(f.box, { QAccessible::ActiveDescendantChanged }).size(), 2);

        recorder.clear();
        QTest::keyClick(f.box, Qt::Key_Escape);
        // Closing sends a single state change. The rows remain, so neither the popup flags nor the
        // actions change.
        QCOMPARE(recorder.eventsFor(f.box, ours), QList<QAccessible::Event>({ QAccessible::StateChanged }));
        QCOMPARE(recorder.stateChanges(f.box), QList<QAccessible::State>({ openStates() }));
    }
};

ZUZEZUZA_TEST(AutoSuggestBoxAccessibilityTest);
#include "tst_autosuggestboxaccessibility.moc"
