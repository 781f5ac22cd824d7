/*
 * Drives a NumberBox through its QAccessible interfaces, much as assistive technology would, and
 * compares the outcome with the box's own getters. The small helpers fetch the value and action
 * interfaces of a box, and each test builds fresh boxes, so no box state carries over. Resources
 * are initialised once before the tests run. Event checking works separately: an update handler
 * copies events into a process-wide list, which the last test clears, fills and then searches.
 */
#include "TestRunner.h"

#include "TextFieldTestSupport.h"

#include "core/Resources.h"
#include "textfields/NumberBox.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <cmath>
#include <limits>

using velora::textfields::NumberBox;
using namespace zuzezuza::test;

namespace {

// Qt keeps the returned interface in its own cache, so callers must not delete it. It belongs to
// the box and must not be used after the box is gone.
QAccessibleInterface *accessibleOf(NumberBox &box)
{
    return QAccessible::queryAccessibleInterface(&box);
}

// Dereferences the lookup without a check, so it relies on the box having an interface;
// interfaceShape asserts that with QVERIFY.
QAccessibleValueInterface *valueOf(NumberBox &box)
{
    return accessibleOf(box)->valueInterface();
}

QAccessibleActionInterface *actionsOf(NumberBox &box)
{
    return accessibleOf(box)->actionInterface();
}

// Holds copies rather than event pointers, because the event belongs to the code that raised it
// and may be gone once the handler returns.
struct RaisedEvent
{
    QAccessible::Event type;
    QAccessible::State changed;
};

// The handler is a plain function pointer and cannot capture anything, so the list has to be
// reachable from static storage.
QList<RaisedEvent> &raisedEvents()
{
    static QList<RaisedEvent> events;
    return events;
}

// Only state change events carry a set of changed flags. The type check makes the downcast valid;
// for other types the flags stay zeroed.
void recordEvent(QAccessibleEvent *event)
{
    RaisedEvent entry { event->type(), {} };
    if (event->type() == QAccessible::StateChanged)
        entry.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    raisedEvents().append(entry);
}

} // namespace

// Qt Test runs the private slots as tests and pairs a function with its table through the _data
// suffix. Because the Q_OBJECT class lives in a .cpp file, the generated .moc has to be included
// at the end.
class NumberBoxAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void interfaceShape();
    void unboundedBoxWithoutValue();
    void stepsStopAtBounds();
    void nameFallsBackToHeader();
    void setCurrentValue_data();
    void setCurrentValue();
    void readOnlyRefusesChanges();
    void textInterface_data();
    void textInterface();
    void editsRewriteTextWithoutCommit();
    void characterRects();
    void boxRaisesItsEvents();
};

void NumberBoxAccessibilityTest::initTestCase()
{
    // A failure here makes Qt Test skip the remaining test functions.
    QVERIFY(velora::initializeResources());
}

void NumberBoxAccessibilityTest::interfaceShape()
{
    NumberBox box;
    QAccessibleInterface *iface = accessibleOf(box);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::SpinBox);
    QVERIFY(iface->valueInterface());
    QVERIFY(iface->actionInterface());
    QVERIFY(iface->textInterface());
    QVERIFY(iface->editableTextInterface());
    QVERIFY(iface->state().editable);
    QCOMPARE(actionsOf(box)->keyBindingsForAction(QAccessibleActionInterface::increaseAction()),
        QStringList { QStringLiteral("Up") });
}

void NumberBoxAccessibilityTest::unboundedBoxWithoutValue()
{
    NumberBox box;
    QAccessibleInterface *iface = accessibleOf(box);
    // Missing bounds and a missing value are reported as invalid variants, not as zero or as the
    // limits of double.
    QVERIFY(!valueOf(box)->minimumValue().isValid());
    QVERIFY(!valueOf(box)->maximumValue().isValid());
    QVERIFY(!valueOf(box)->currentValue().isValid());
    QCOMPARE(valueOf(box)->minimumStepSize().toDouble(), 1.0);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Invalid value"));
    QVERIFY(iface->state().invalid);

    // Stepping a box that has no value behaves as if it started from 0: 0 + 1 gives 1.
    actionsOf(box)->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(box.value(), 1.0);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("1"));
    QVERIFY(!iface->state().invalid);

    // With a range of 5 to 9, a step down from 0 would give -1, which the range raises to 5.
    NumberBox positive;
    positive.setRange(5, 9);
    actionsOf(positive)->doAction(QAccessibleActionInterface::decreaseAction());
    QCOMPARE(positive.value(), 5.0);
}

void NumberBoxAccessibilityTest::stepsStopAtBounds()
{
    NumberBox box;
    box.setRange(0, 10);
    box.setValue(10);
    const QStringList actions = actionsOf(box)->actionNames();
    // At the maximum the increase action is no longer offered. Calling it anyway, as done below,
    // must leave the value at 10.
    QVERIFY(!actions.contains(QAccessibleActionInterface::increaseAction()));
    QVERIFY(actions.contains(QAccessibleActionInterface::decreaseAction()));
    QCOMPARE(valueOf(box)->maximumValue().toDouble(), 10.0);
    actionsOf(box)->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(box.value(), 10.0);
    actionsOf(box)->doAction(QAccessibleActionInterface::decreaseAction());
    QCOMPARE(box.value(), 9.0);
}

void NumberBoxAccessibilityTest::nameFallsBackToHeader()
{
    NumberBox box;
    box.setHeader(QStringLiteral("Quantity"));
    QCOMPARE(accessibleOf(box)->text(QAccessible::Name), QStringLiteral("Quantity"));
    // The header stays set, so this shows that an explicit accessible name wins over it.
    box.setAccessibleName(QStringLiteral("Items"));
    QCOMPARE(accessibleOf(box)->text(QAccessible::Name), QStringLiteral("Items"));
}

void NumberBoxAccessibilityTest::setCurrentValue_data()
{
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<double>("expected");
    // Input that is not a finite number leaves the starting value 2 in place; infinity is not
    // clamped to the maximum. A numeric string is converted first and then clamped, so "7" becomes
    // 5 in the range 0 to 5.
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 2.0;
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << 2.0;
    QTest::newRow("string above the range") << QVariant(QStringLiteral("7")) << 5.0;
    QTest::newRow("double") << QVariant(3.0) << 3.0;
}

void NumberBoxAccessibilityTest::setCurrentValue()
{
    QFETCH(QVariant, input);
    QFETCH(double, expected);
    NumberBox box;
    box.setRange(0, 5);
    box.setValue(2);
    valueOf(box)->setCurrentValue(input);
    QCOMPARE(box.value(), expected);
}

void NumberBoxAccessibilityTest::readOnlyRefusesChanges()
{
    NumberBox box;
    box.setValue(2);
    box.setReadOnly(true);
    QAccessibleInterface *iface = accessibleOf(box);
    QVERIFY(iface->state().readOnly);
    QVERIFY(!iface->state().editable);
    QVERIFY(!actionsOf(box)->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    QVERIFY(!actionsOf(box)->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
    valueOf(box)->setCurrentValue(4.0);
    iface->setText(QAccessible::Value, QStringLiteral("9"));
    iface->editableTextInterface()->insertText(0, QStringLiteral("1"));
    iface->editableTextInterface()->deleteText(0, 1);
    iface->editableTextInterface()->replaceText(0, 1, QStringLiteral("7"));
    // Value and text are both compared, since accessible text edits change the text without
    // committing it. Checking the value alone would miss an edit that got through.
    QCOMPARE(box.value(), 2.0);
    QCOMPARE(box.text(), QStringLiteral("2"));
}

void NumberBoxAccessibilityTest::textInterface_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");
    // Equal selection columns mean that no selection is expected; their numbers are then not
    // compared. An end of -1 reads "345" from offset 2 up to the end of the text, yet selects
    // nothing. Offsets -4 and 99 are clamped to 0 and 5.
    QTest::newRow("middle") << 1 << 3 << "23" << 1 << 3;
    QTest::newRow("end below zero means the end") << 2 << -1 << "345" << 2 << 2;
    QTest::newRow("clamped") << -4 << 99 << "12345" << 0 << 5;
    QTest::newRow("end before start") << 3 << 1 << "" << 3 << 3;
}

void NumberBoxAccessibilityTest::textInterface()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    NumberBox box;
    box.setValue(12345);
    QAccessibleTextInterface *textIface = accessibleOf(box)->textInterface();
    QCOMPARE(textIface->characterCount(), 5);
    QCOMPARE(textIface->text(start, end), text);

    textIface->setSelection(0, start, end);
    // Starting from 0 makes the -1 expected for an empty selection prove that the call wrote both
    // outputs.
    int s = 0;
    int e = 0;
    textIface->selection(0, &s, &e);
    if (selectionStart == selectionEnd) {
        QCOMPARE(textIface->selectionCount(), 0);
        QCOMPARE(s, -1);
        QCOMPARE(e, -1);
    } else {
        QCOMPARE(textIface->selectionCount(), 1);
        QCOMPARE(s, selectionStart);
        QCOMPARE(e, selectionEnd);
        textIface->removeSelection(0);
        QCOMPARE(textIface->selectionCount(), 0);
    }

    // The same end column serves as a cursor position. Here -1 is clamped to 0, unlike in text(),
    // where it stands for the end.
    textIface->setCursorPosition(end);
    QCOMPARE(textIface->cursorPosition(), std::clamp(end, 0, 5));
    int attributesStart = -1;
    int attributesEnd = -1;
    // The whole text forms one run without attributes, so asking at offset 2 reports the range 0
    // to 5.
    QVERIFY(textIface->attributes(2, &attributesStart, &attributesEnd).isEmpty());
    QCOMPARE(attributesStart, 0);
    QCOMPARE(attributesEnd, 5);
}

void NumberBoxAccessibilityTest::editsRewriteTextWithoutCommit()
{
    NumberBox box;
    box.setValue(12);
    QAccessibleInterface *iface = accessibleOf(box);
    // Offset 99 is clamped to 2, the end of "12", so the insertion appends. The value stays 12
    // until the input is committed.
    iface->editableTextInterface()->insertText(99, QStringLiteral("1"));
    QCOMPARE(box.text(), QStringLiteral("121"));
    QCOMPARE(box.cursorPosition(), 3);
    QCOMPARE(box.value(), 12.0);

    // The end offset is exclusive: only the "2" of "121" is replaced, and the cursor lands after
    // the new text, at 1 + 2 = 3.
    iface->editableTextInterface()->replaceText(1, 2, QStringLiteral("99"));
    QCOMPARE(box.text(), QStringLiteral("1991"));
    QCOMPARE(box.cursorPosition(), 3);
    // An end of -1 removes nothing here, so the call acts as an insertion at offset 1.
    iface->editableTextInterface()->replaceText(1, -1, QStringLiteral("-"));
    QCOMPARE(box.text(), QStringLiteral("1-991"));
    iface->editableTextInterface()->deleteText(1, 2);
    QCOMPARE(box.text(), QStringLiteral("1991"));
    QCOMPARE(box.cursorPosition(), 1);

    iface->setText(QAccessible::Value, QStringLiteral("40"));
    QCOMPARE(box.text(), QStringLiteral("40"));
    QCOMPARE(box.value(), 12.0);
    box.commitInput();
    QCOMPARE(box.value(), 40.0);
}

void NumberBoxAccessibilityTest::characterRects()
{
    QWidget window;
    // The window owns the box and deletes it when it leaves scope.
    auto *box = new NumberBox(&window);
    box->setGeometry(10, 10, 200, 32);
    box->setValue(1234);
    window.show();
    QAccessibleTextInterface *textIface = accessibleOf(*box)->textInterface();
    const QRect first = textIface->characterRect(0);
    // Offset 4 lies just past the last digit of "1234" and still has a rectangle, as a cursor can
    // stand there. Offsets 5 and -1 have none.
    const QRect last = textIface->characterRect(4);
    QVERIFY(first.isValid());
    QVERIFY(last.isValid());
    QVERIFY(last.left() > first.left());
    QVERIFY(!textIface->characterRect(5).isValid());
    QVERIFY(!textIface->characterRect(-1).isValid());
    QCOMPARE(textIface->offsetAtPoint(last.topLeft()), 4);
}

void NumberBoxAccessibilityTest::boxRaisesItsEvents()
{
    NumberBox box;
    raisedEvents().clear();
    // The handler is restored before the first assertion, because a failing QVERIFY returns at
    // once and would leave recordEvent installed.
    const auto previous = QAccessible::installUpdateHandler(&recordEvent);
    box.setHeader(QStringLiteral("Header"));
    box.setEnabled(false);
    box.setSmallChange(2);
    QAccessible::installUpdateHandler(previous);

    // Looks for at least one match, so extra events and their order do not matter.
    const auto has = [](QAccessible::Event type, auto predicate) {
        return std::any_of(raisedEvents().cbegin(), raisedEvents().cend(),
            [&](const RaisedEvent &event) { return event.type == type && predicate(event.changed); });
    };
    QVERIFY(has(QAccessible::NameChanged, [](const QAccessible::State &) { return true; }));
    // The flags say which states changed, not their new values: disabling the box also flips
    // readOnly and editable.
    QVERIFY(has(QAccessible::StateChanged, [](const QAccessible::State &changed) {
        return changed.disabled && changed.readOnly && changed.editable;
    }));
    // No value is assigned in this test, so this event has to come from one of the three setters
    // above.
    QVERIFY(has(QAccessible::ValueChanged, [](const QAccessible::State &) { return true; }));
}

ZUZEZUZA_TEST(NumberBoxAccessibilityTest);
#include "tst_numberboxaccessibility.moc"
