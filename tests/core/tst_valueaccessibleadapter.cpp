/*
 * Tests the accessibility adapter for value widgets with two small widgets and an adapter subclass
 * for each: one overrides the optional hooks, the other only what is required. valueFactory() lets
 * Qt create the adapter when a test asks for a widget's interface, and the test then checks role,
 * text, state and actions through Qt's own interfaces. For the notify functions,
 * recordValueEvent() stands in as Qt's update handler and copies each event into the shared list
 * valueEvents. The factory is installed for the whole class, the handler and the empty list for
 * each test.
 */
#include "TestRunner.h"

#include "core/ValueAccessibleAdapter_p.h"

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <optional>

using velora::accessibility::detail::ValueAccessibleAdapter;
// Named apart from velora::detail, which a neighbour in a unity batch may bring in with the whole namespace.
namespace valueAccess = velora::accessibility::detail;

namespace {

// A stepped value from 0 to 10, like a rating.
class ValueDial : public QWidget
{
    Q_OBJECT

public:
    // Being focusable matters: it makes QAccessibleWidget offer the set-focus action that
    // actionNames() expects ahead of the step actions.
    ValueDial() { setFocusPolicy(Qt::StrongFocus); }

    int value = 5;
    bool readOnly = false;
    bool busy = false;
    bool animated = false;
    bool invalid = false;
    // Empty means that the adapter's default decides; a set value replaces the hook's answer.
    std::optional<bool> editable;
    // Every step request in the order it came, with its sign. An empty list shows that the adapter
    // turned an action down before it reached the widget.
    QList<int> steps;
};

// Keeps no data of its own: the variable answers are read from the dial at the moment of the call,
// so a test may change the dial's fields before or after the interface is created.
class ValueDialAccessible : public ValueAccessibleAdapter
{
public:
    explicit ValueDialAccessible(ValueDial *dial)
        : ValueAccessibleAdapter(dial, QAccessible::Slider)
    {
    }

    QVariant currentValue() const override { return dial()->value; }
    void setCurrentValue(const QVariant &value) override { dial()->value = value.toInt(); }
    QVariant maximumValue() const override { return 10; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    bool accessibleValueReadOnly() const override { return dial()->readOnly; }
    bool accessibleValueBusy() const override { return dial()->busy; }
    bool accessibleValueAnimated() const override { return dial()->animated; }
    bool accessibleValueInvalid() const override { return dial()->invalid; }
    bool accessibleValueEditable() const override
    {
        // The qualified call reaches the base implementation; an unqualified one would call this
        // override again without end.
        return dial()->editable.value_or(ValueAccessibleAdapter::accessibleValueEditable());
    }
    // Together with the hook below it decides which step actions exist: both at 5, only decrease
    // at 10, only increase at 0, none when read-only.
    bool canIncreaseAccessibleValue() const override { return !dial()->readOnly && dial()->value < 10; }
    bool canDecreaseAccessibleValue() const override { return !dial()->readOnly && dial()->value > 0; }
    // Applies no limit of its own. The adapter has to ask the two hooks above first, which the
    // rows at maximum and minimum of doAction() check.
    void changeAccessibleValueByStep(int steps) override
    {
        dial()->steps.append(steps);
        dial()->value += steps;
    }
    QString accessibleValueText() const override { return QStringLiteral("%1 of 10").arg(dial()->value); }

private:
    // The cast holds because the constructor accepts nothing but a ValueDial.
    ValueDial *dial() const { return static_cast<ValueDial *>(widget()); }
};

// Gives only what a subclass must give.
class BareValue : public QWidget
{
    Q_OBJECT
};

// Leaves out the step, text and extra state hooks, so requiredOperationsOnly() sees the adapter's
// own defaults.
class BareValueAccessible : public ValueAccessibleAdapter
{
public:
    explicit BareValueAccessible(QWidget *widget)
        : ValueAccessibleAdapter(widget, QAccessible::ProgressBar)
    {
    }

    QVariant currentValue() const override { return 42; }
    void setCurrentValue(const QVariant &) override { }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
    // Not read-only, so the missing step actions in requiredOperationsOnly() come from the
    // defaults and not from a locked value.
    bool accessibleValueReadOnly() const override { return false; }
};

// Qt passes the class name of the object as key, which the Q_OBJECT macro in both widgets
// provides; the name check is what makes the casts valid. Null tells Qt to look elsewhere. Qt
// caches the returned interface and owns it, so the tests never delete one.
QAccessibleInterface *valueFactory(const QString &key, QObject *object)
{
    if (key == QLatin1String("ValueDial"))
        return new ValueDialAccessible(static_cast<ValueDial *>(object));
    if (key == QLatin1String("BareValue"))
        return new BareValueAccessible(static_cast<BareValue *>(object));
    return nullptr;
}

// A copy of what a test needs from an event, because the event object itself need not outlive the
// call to the handler.
struct ValueEvent {
    QAccessible::Event type;
    QObject *object;
    // -1 when the event concerns the widget as a whole and not one of its children.
    int child;
    QAccessibleInterface *target;
    // Filled for ValueChanged only, just as the next field is filled for StateChanged only;
    // otherwise they stay empty.
    QVariant value;
    QAccessible::State changed;
};

// Global because Qt's update handler is a plain function pointer and gets no context through which
// it could reach the test object.
QList<ValueEvent> valueEvents;

// Picks the event subclass by type(), so the casts are valid only if the sender built the class
// that belongs to the type. Text notifications use the plain event class, which is why they must
// not carry these types.
void recordValueEvent(QAccessibleEvent *event)
{
    ValueEvent record{event->type(), event->object(), event->child(), event->accessibleInterface(), {}, {}};
    if (event->type() == QAccessible::ValueChanged)
        record.value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    if (event->type() == QAccessible::StateChanged)
        record.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    valueEvents.append(record);
}

// Hands out Qt's constant identifier, the one doAction() takes, and not the translated name meant
// for display.
const QString &increase()
{
    return QAccessibleActionInterface::increaseAction();
}

const QString &decrease()
{
    return QAccessibleActionInterface::decreaseAction();
}

} // namespace

class ValueAccessibleAdapterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void interfaces();
    void text_data();
    void text();
    void state_data();
    void state();
    void actionNames_data();
    void actionNames();
    void doAction_data();
    void doAction();
    void keyBindings_data();
    void keyBindings();
    void requiredOperationsOnly();
    void notifyValue();
    void notifyState();
    void notifyText_data();
    void notifyText();
    void notifyTextRefusesTypesWithOwnEvent_data();
    void notifyTextRefusesTypesWithOwnEvent();
    void notifyOnNullWidget();

private:
    // The handler that was active before the current test; cleanup() puts it back.
    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

void ValueAccessibleAdapterTest::initTestCase()
{
    // Must come before the first query for a widget, since Qt would otherwise build its standard
    // interface and keep that one in its cache.
    QAccessible::installFactory(valueFactory);
}

void ValueAccessibleAdapterTest::cleanupTestCase()
{
    QAccessible::removeFactory(valueFactory);
}

void ValueAccessibleAdapterTest::init()
{
    valueEvents.clear();
    m_previousHandler = QAccessible::installUpdateHandler(recordValueEvent);
}

void ValueAccessibleAdapterTest::cleanup()
{
    // Restored before the list is emptied, so that nothing can be recorded in between and leak
    // into the next test.
    QAccessible::installUpdateHandler(m_previousHandler);
    valueEvents.clear();
}

void ValueAccessibleAdapterTest::interfaces()
{
    ValueDial dial;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&dial);
    // Proves that the factory's adapter answers and not Qt's standard widget interface.
    auto *adapter = dynamic_cast<ValueDialAccessible *>(iface);
    QVERIFY(adapter);
    QCOMPARE(iface->role(), QAccessible::Slider);

    // One object serves all three interfaces. The casts yield the address of the matching base
    // part, which differs from the adapter's own address under multiple inheritance.
    QCOMPARE(iface->valueInterface(), static_cast<QAccessibleValueInterface *>(adapter));
    QCOMPARE(iface->actionInterface(), static_cast<QAccessibleActionInterface *>(adapter));
    QVERIFY(!iface->selectionInterface());
    QVERIFY(!iface->textInterface());

    QAccessibleValueInterface *value = iface->valueInterface();
    // Writing through the interface changes the dial, and the text is built from the new value
    // rather than from a stored one.
    value->setCurrentValue(7);
    QCOMPARE(value->currentValue(), QVariant(7));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("7 of 10"));
}

// Only the value text comes from the adapter's hook; name and description are the properties set
// on the widget.
void ValueAccessibleAdapterTest::text_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("value") << int(QAccessible::Value) << QStringLiteral("5 of 10");
    QTest::newRow("name") << int(QAccessible::Name) << QStringLiteral("Volume");
    QTest::newRow("description") << int(QAccessible::Description) << QStringLiteral("Playback volume");
}

void ValueAccessibleAdapterTest::text()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);

    ValueDial dial;
    dial.setAccessibleName(QStringLiteral("Volume"));
    dial.setAccessibleDescription(QStringLiteral("Playback volume"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&dial)->text(QAccessible::Text(kind)), expected);
}

// Editable needs three things at once: not read-only, an enabled widget, and a hook that does not
// say no. The rows switch them off one at a time and show that busy, animated and invalid have no
// influence on it.
void ValueAccessibleAdapterTest::state_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("editableHook"); // what the hook answers; -1: the default
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<bool>("invalid");
    QTest::addColumn<bool>("expectEditable");

    const int byDefault = -1;
    QTest::newRow("editable by default") << false << byDefault << true << false << false << false << true;
    QTest::newRow("read-only by default") << true << byDefault << true << false << false << false << false;
    QTest::newRow("read-only beats editable hook") << true << 1 << true << false << false << false << false;
    QTest::newRow("editable hook false") << false << 0 << true << false << false << false << false;
    QTest::newRow("disabled widget") << false << 1 << false << false << false << false << false;
    QTest::newRow("busy") << false << byDefault << true << true << false << false << true;
    QTest::newRow("animated") << false << byDefault << true << false << true << false << true;
    QTest::newRow("invalid") << false << byDefault << true << false << false << true << true;
    QTest::newRow("busy animated invalid read-only")
        << true << byDefault << true << true << true << true << false;
}

void ValueAccessibleAdapterTest::state()
{
    QFETCH(bool, readOnly);
    QFETCH(int, editableHook);
    QFETCH(bool, enabled);
    QFETCH(bool, busy);
    QFETCH(bool, animated);
    QFETCH(bool, invalid);
    QFETCH(bool, expectEditable);

    ValueDial dial;
    dial.readOnly = readOnly;
    // -1 leaves the optional empty, so the default hook is in use; 0 and 1 become false and true.
    if (editableHook >= 0)
        dial.editable = editableHook == 1;
    dial.setEnabled(enabled);
    dial.busy = busy;
    dial.animated = animated;
    dial.invalid = invalid;
    // A widget that was never shown reports itself as invisible, and the last check below would
    // fail.
    dial.show();

    const QAccessible::State state = QAccessible::queryAccessibleInterface(&dial)->state();
    QCOMPARE(bool(state.readOnly), readOnly);
    QCOMPARE(bool(state.editable), expectEditable);
    QCOMPARE(bool(state.busy), busy);
    QCOMPARE(bool(state.animated), animated);
    QCOMPARE(bool(state.invalid), invalid);
    // The widget's own flags pass through.
    QCOMPARE(bool(state.disabled), !enabled);
    QVERIFY(!state.invisible);
}

void ValueAccessibleAdapterTest::actionNames_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("steps"); // after the widget's own actions

    // The order is part of the contract: increase comes before decrease.
    QTest::newRow("middle") << 5 << false << QStringList{increase(), decrease()};
    QTest::newRow("maximum") << 10 << false << QStringList{decrease()};
    QTest::newRow("minimum") << 0 << false << QStringList{increase()};
    QTest::newRow("read-only") << 5 << true << QStringList();
}

void ValueAccessibleAdapterTest::actionNames()
{
    QFETCH(int, value);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, steps);

    ValueDial dial;
    dial.value = value;
    dial.readOnly = readOnly;
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(&dial)->actionInterface();
    // A focusable widget brings its set-focus action first.
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::setFocusAction()} + steps);
}

// Rows with an empty list are refusals: a step past the end of the range, an action the adapter
// doesn't know, and a known name in the wrong case, as names are matched exactly.
void ValueAccessibleAdapterTest::doAction_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("steps");

    QTest::newRow("increase") << 5 << increase() << QList<int>{1};
    QTest::newRow("decrease") << 5 << decrease() << QList<int>{-1};
    QTest::newRow("increase at maximum") << 10 << increase() << QList<int>();
    QTest::newRow("decrease at minimum") << 0 << decrease() << QList<int>();
    QTest::newRow("other action") << 5 << QAccessibleActionInterface::pressAction() << QList<int>();
    QTest::newRow("unknown action") << 5 << QStringLiteral("Frobnicate") << QList<int>();
    QTest::newRow("wrong case") << 5 << increase().toUpper() << QList<int>();
}

void ValueAccessibleAdapterTest::doAction()
{
    QFETCH(int, value);
    QFETCH(QString, action);
    QFETCH(QList<int>, steps);

    ValueDial dial;
    dial.value = value;
    QAccessible::queryAccessibleInterface(&dial)->actionInterface()->doAction(action);
    // Compares the recorded requests rather than the value, which shows that one action causes
    // exactly one step of +1 or -1.
    QCOMPARE(dial.steps, steps);
}

void ValueAccessibleAdapterTest::keyBindings_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("increase") << 5 << increase() << QStringList{QStringLiteral("Up")};
    QTest::newRow("decrease") << 5 << decrease() << QStringList{QStringLiteral("Down")};
    // The key stays bound at the end of the range, although actionNames() no longer lists the
    // action there. Bindings depend on the action's name alone.
    QTest::newRow("increase at maximum") << 10 << increase() << QStringList{QStringLiteral("Up")};
    QTest::newRow("decrease at minimum") << 0 << decrease() << QStringList{QStringLiteral("Down")};
    QTest::newRow("set focus") << 5 << QAccessibleActionInterface::setFocusAction() << QStringList();
}

void ValueAccessibleAdapterTest::keyBindings()
{
    QFETCH(int, value);
    QFETCH(QString, action);
    QFETCH(QStringList, expected);

    ValueDial dial;
    dial.value = value;
    QCOMPARE(QAccessible::queryAccessibleInterface(&dial)->actionInterface()->keyBindingsForAction(action),
             expected);
}

void ValueAccessibleAdapterTest::requiredOperationsOnly()
{
    BareValue bare;
    bare.show();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&bare);
    QVERIFY(dynamic_cast<BareValueAccessible *>(iface));
    QAccessibleActionInterface *actions = iface->actionInterface();

    // The widget takes no focus, so QAccessibleWidget offers no action either.
    QVERIFY(actions->actionNames().isEmpty());
    // Neither action is on offer without the step hooks, and asking for one anyway has to return
    // quietly.
    actions->doAction(increase());
    actions->doAction(decrease());
    QCOMPARE(iface->valueInterface()->currentValue(), QVariant(42));
    QCOMPARE(actions->keyBindingsForAction(increase()), QStringList{QStringLiteral("Up")});
    QCOMPARE(actions->keyBindingsForAction(decrease()), QStringList{QStringLiteral("Down")});
    // Without a text hook the adapter falls back to the current value as text, so 42 reads "42".
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("42"));

    const QAccessible::State state = iface->state();
    // Follows from accessibleValueReadOnly() returning false on an enabled widget; the other flags
    // default to off.
    QVERIFY(state.editable);
    QVERIFY(!state.readOnly);
    QVERIFY(!state.busy);
    QVERIFY(!state.animated);
    QVERIFY(!state.invalid);
}

void ValueAccessibleAdapterTest::notifyValue()
{
    ValueDial dial;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&dial);

    // 3.5 differs from the dial's value of 5, so the check on the recorded value shows that the
    // event carries the argument and does not ask the widget.
    valueAccess::notifyValueAccessibilityValue(&dial, QVariant(3.5));

    QCOMPARE(valueEvents.size(), 1);
    QCOMPARE(valueEvents.first().type, QAccessible::ValueChanged);
    QCOMPARE(valueEvents.first().object, &dial);
    QCOMPARE(valueEvents.first().child, -1);
    // Qt keeps one interface per object, so the event leads back to the same pointer the query
    // returned.
    QCOMPARE(valueEvents.first().target, iface);
    QCOMPARE(valueEvents.first().value, QVariant(3.5));
}

void ValueAccessibleAdapterTest::notifyState()
{
    ValueDial dial;
    QAccessible::State changed;
    // Neither flag is set on the dial itself: the event passes on the caller's flags. The
    // comparison of the full state at the end also rules out extra ones.
    changed.checked = true;
    changed.busy = true;

    valueAccess::notifyValueAccessibilityState(&dial, changed);

    QCOMPARE(valueEvents.size(), 1);
    QCOMPARE(valueEvents.first().type, QAccessible::StateChanged);
    QCOMPARE(valueEvents.first().object, &dial);
    QCOMPARE(valueEvents.first().child, -1);
    QVERIFY(valueEvents.first().changed == changed);
}

// The two types that need no data beyond the type and therefore fit the plain event class.
void ValueAccessibleAdapterTest::notifyText_data()
{
    QTest::addColumn<QAccessible::Event>("type");

    QTest::newRow("name") << QAccessible::NameChanged;
    QTest::newRow("description") << QAccessible::DescriptionChanged;
}

void ValueAccessibleAdapterTest::notifyText()
{
    QFETCH(QAccessible::Event, type);

    ValueDial dial;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&dial);

    valueAccess::notifyValueAccessibilityText(&dial, type);

    QCOMPARE(valueEvents.size(), 1);
    QCOMPARE(valueEvents.first().type, type);
    QCOMPARE(valueEvents.first().object, &dial);
    QCOMPARE(valueEvents.first().child, -1);
    QCOMPARE(valueEvents.first().target, iface);
}

// Qt has a dedicated event class for each of these types, and a handler may cast to it as
// recordValueEvent() does. A plain event of such a type would break that cast, so the function
// sends nothing.
void ValueAccessibleAdapterTest::notifyTextRefusesTypesWithOwnEvent_data()
{
    QTest::addColumn<QAccessible::Event>("type");

    QTest::newRow("value") << QAccessible::ValueChanged;
    QTest::newRow("state") << QAccessible::StateChanged;
    QTest::newRow("text inserted") << QAccessible::TextInserted;
    QTest::newRow("caret") << QAccessible::TextCaretMoved;
    QTest::newRow("table model") << QAccessible::TableModelChanged;
    QTest::newRow("announcement") << QAccessible::Announcement;
}

void ValueAccessibleAdapterTest::notifyTextRefusesTypesWithOwnEvent()
{
    QFETCH(QAccessible::Event, type);

    ValueDial dial;
    valueAccess::notifyValueAccessibilityText(&dial, type);
    QVERIFY(valueEvents.isEmpty());
}

void ValueAccessibleAdapterTest::notifyOnNullWidget()
{
    QAccessible::State changed;
    // A flag is set so that the silence can only come from the null widget and not from an empty
    // change.
    changed.readOnly = true;
    valueAccess::notifyValueAccessibilityValue(nullptr, QVariant(1));
    valueAccess::notifyValueAccessibilityState(nullptr, changed);
    valueAccess::notifyValueAccessibilityText(nullptr, QAccessible::NameChanged);
    QVERIFY(valueEvents.isEmpty());
}

// Needs the .moc include after it, since this .cpp defines its Q_OBJECT classes itself.
ZUZEZUZA_TEST(ValueAccessibleAdapterTest);
#include "tst_valueaccessibleadapter.moc"
