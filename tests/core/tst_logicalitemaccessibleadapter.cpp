/*
 * Checks how painted parts of a widget, which are not widgets themselves, appear to Qt
 * accessibility as children of an adapter. A strip widget holds the part records, its adapter
 * subclass answers the hooks from those records, and a factory hands that adapter to Qt when the
 * strip's interface is queried. Tests change the records and read the outcome back through Qt's
 * accessible interfaces, or raise a notification and inspect the global list that the update
 * handler fills. The factory must be installed before a strip is first queried, and the handler is
 * swapped in and out around each test run.
 */
#include "TestRunner.h"

#include "core/LogicalItemAccessibleAdapter_p.h"

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <cstring>
#include <memory>
#include <optional>

using velora::accessibility::detail::LogicalChildState;
using velora::accessibility::detail::LogicalItemAccessibleAdapter;
namespace a11ydetail = velora::accessibility::detail;

namespace {

using Presses = QList<std::pair<int, QString>>;

// One painted part as a plain record. With pressSelects false the part still receives its press
// but the selection stays as it was, which lets select() test a press that has no effect.
struct Part {
    QString name;
    QRect rect; // widget coordinates
    LogicalChildState state;
    bool pressSelects = true;
};

// Baseline for a part that can be pressed: defaultActions() expects the press action only when
// valid, enabled and focusable are all true. Fields not set here keep the defaults of
// LogicalChildState.
LogicalChildState usable(bool selectable = true)
{
    LogicalChildState state;
    state.valid = true;
    state.enabled = true;
    state.focusable = true;
    state.selectable = selectable;
    return state;
}

// A strip of painted parts, like tab headers: pressing a part makes it the selected one.
class PartStrip : public QWidget
{
    Q_OBJECT

public:
    explicit PartStrip(QList<Part> parts = {}, bool withAdapter = true)
        : parts(std::move(parts))
        , withAdapter(withAdapter)
    {
        // Larger than the parts used in the tests, so a point such as (5, 25) in childAt() misses
        // the parts while still lying inside the widget.
        resize(200, 40);
    }

    void press(int index, const QString &action)
    {
        // Recorded before any check, so tests also see actions that change nothing, such as a
        // toggle or a press on a stubborn part.
        presses.append({index, action});
        if (index < 0 || index >= parts.size() || action != QAccessibleActionInterface::pressAction())
            return;
        if (!parts[index].pressSelects)
            return;
        // Selection is exclusive: pressing part 1 while part 0 is selected sets part 1 and clears
        // part 0 in the same pass.
        for (qsizetype i = 0; i < parts.size(); ++i)
            parts[i].state.selected = i == index;
    }

    QList<Part> parts;
    // When set, replaces parts.size() as the count given to the adapter, without touching the
    // parts. This is how a test reports 0 or -3 while three parts exist.
    std::optional<int> reportedCount;
    int focusIndex = -1;
    bool selectionSupported = true;
    // False makes partStripFactory decline this widget. It is fixed at construction because Qt
    // keeps the interface from the first query, so a later change would have no effect.
    const bool withAdapter;
    Presses presses;
};

// Answers each hook from the strip's current fields and caches nothing, so a test can edit the
// strip and see the change on the next call. Once the widget is gone the hooks fall back to zero,
// empty or false values instead of reading the strip.
class PartStripAccessible : public LogicalItemAccessibleAdapter
{
public:
    explicit PartStripAccessible(PartStrip *strip)
        : LogicalItemAccessibleAdapter(strip, QAccessible::PageTabList)
    {
    }
    // Public, so that a test may own an adapter that Qt does not know.
    ~PartStripAccessible() override = default;

    using LogicalItemAccessibleAdapter::toGlobalRect;

    int logicalChildCount() const override
    {
        // The override wins even when it is negative; the value goes to the adapter unclamped, and
        // childCount() expects the adapter to turn -3 into 0.
        const PartStrip *s = strip();
        return s ? s->reportedCount.value_or(int(s->parts.size())) : 0;
    }
    QAccessible::Role logicalChildRole(int) const override { return QAccessible::PageTab; }
    QString logicalChildText(int index, QAccessible::Text kind) const override
    {
        const Part *p = part(index);
        if (!p)
            return {};
        if (kind == QAccessible::Name)
            return p->name;
        if (kind == QAccessible::Description)
            return p->name + QStringLiteral(" page");
        return {};
    }
    QRect logicalChildRect(int index) const override
    {
        // Parts store widget coordinates while accessible rects are in screen coordinates, hence
        // the mapping. An index without a part gives a null rect.
        const Part *p = part(index);
        return p ? toGlobalRect(p->rect) : QRect();
    }
    LogicalChildState logicalChildState(int index) const override
    {
        const Part *p = part(index);
        return p ? p->state : LogicalChildState();
    }
    int logicalFocusChild() const override { return strip() ? strip()->focusIndex : -1; }
    void performLogicalChildAction(int index, const QString &actionName) override
    {
        // The index and action name are passed on unfiltered; PartStrip::press() records them
        // first and does the range check itself.
        if (PartStrip *s = strip())
            s->press(index, actionName);
    }
    bool logicalSelectionSupported() const override { return strip() && strip()->selectionSupported; }

private:
    // The cast holds because the constructor accepts only a PartStrip. A null widget() stays null
    // through it, so callers must test the result.
    PartStrip *strip() const { return static_cast<PartStrip *>(widget()); }
    // Single bounds check for the per-part getters, giving null for a bad index or a missing
    // strip. The pointer refers into the strip's list, so it must not be kept across a change to
    // parts.
    const Part *part(int index) const
    {
        const PartStrip *s = strip();
        return s && index >= 0 && index < s->parts.size() ? &s->parts[index] : nullptr;
    }
};

// Qt calls this with a class name and the object. Returning null leaves the lookup to go on, which
// is how a strip with withAdapter false ends up with the plain widget interface. Qt takes
// ownership of an adapter returned here.
QAccessibleInterface *partStripFactory(const QString &key, QObject *object)
{
    auto *strip = qobject_cast<PartStrip *>(object);
    if (key == QLatin1String("PartStrip") && strip && strip->withAdapter)
        return new PartStripAccessible(strip);
    return nullptr;
}

// Copy of the parts of an event that the tests compare, since the event itself need not outlive
// the handler call. The pointers are not owned and are only good while the widget under test
// exists.
struct RaisedEvent {
    QAccessible::Event type;
    QObject *object;
    QAccessibleInterface *target;
    QAccessible::State changed;
};

// Global because Qt's update handler is a plain function pointer with no place for a context
// argument. init() and cleanup() empty it so that events do not leak between tests.
QList<RaisedEvent> raised;

void recordEvent(QAccessibleEvent *event)
{
    QAccessible::State changed;
    // Only a StateChanged event is a QAccessibleStateChangeEvent, so the downcast depends on this
    // check. For other types the changed flags stay clear.
    if (event->type() == QAccessible::StateChanged)
        changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    raised.append({event->type(), event->object(), event->accessibleInterface(), changed});
}

// Turns state bits into names so that a failed comparison is readable. Names come out in the fixed
// order of the add() calls, and expected lists must follow it: "invisible" before "invalid",
// "selected" before "focusable".
QStringList flagNames(const QAccessible::State &s)
{
    QStringList names;
    const auto add = [&](bool on, const char *name) {
        if (on)
            names.append(QLatin1String(name));
    };
    add(s.disabled, "disabled");
    add(s.selected, "selected");
    add(s.focusable, "focusable");
    add(s.focused, "focused");
    add(s.readOnly, "readOnly");
    add(s.invisible, "invisible");
    add(s.offscreen, "offscreen");
    add(s.selectable, "selectable");
    add(s.linked, "linked");
    add(s.hasPopup, "hasPopup");
    add(s.invalid, "invalid");
    // Everything a part record cannot express must stay clear.
    QAccessible::State known;
    // Builds a mask from the same flags that are listed above. A flag added to one list must be
    // added to the other, or it will show up as "other" or go unnoticed.
    known.disabled = known.selected = known.focusable = known.focused = known.readOnly = true;
    known.invisible = known.offscreen = known.selectable = known.linked = known.hasPopup = true;
    known.invalid = true;
    quint64 bits = 0;
    quint64 knownBits = 0;
    // The copies below read the whole bit field as one 64-bit number, which is only right if the
    // sizes match exactly; a different size stops the build.
    static_assert(sizeof(QAccessible::State) == sizeof(quint64));
    std::memcpy(&bits, &s, sizeof bits);
    std::memcpy(&knownBits, &known, sizeof knownBits);
    // A bit outside the mask, for example checked, adds "other" and so fails any comparison that
    // does not expect it.
    if (bits & ~knownBits)
        names.append(QStringLiteral("other"));
    return names;
}

// Lets a data row name the notification to raise, so one test body covers all five functions.
enum class Notify { Structure, Selection, Focus, Name, State };

// Maps the enum to the function under test. Structure concerns the whole widget, so its index is
// ignored.
void raiseNotification(Notify kind, QWidget *widget, int index)
{
    switch (kind) {
    case Notify::Structure:
        a11ydetail::notifyLogicalItemAccessibilityStructure(widget);
        break;
    case Notify::Selection:
        a11ydetail::notifyLogicalItemAccessibilitySelection(widget, index);
        break;
    case Notify::Focus:
        a11ydetail::notifyLogicalItemAccessibilityFocus(widget, index);
        break;
    case Notify::Name:
        a11ydetail::notifyLogicalItemAccessibilityName(widget, index);
        break;
    case Notify::State:
        a11ydetail::notifyLogicalItemAccessibilityState(widget, index);
        break;
    }
}

// Three parts side by side without gaps: x 0 to 49, 50 to 99 and 100 to 159. Index 3 is therefore
// the first one past the end.
QList<Part> threeTabs()
{
    return {{QStringLiteral("Home"), QRect(0, 0, 50, 30), usable()},
            {QStringLiteral("Files"), QRect(50, 0, 50, 30), usable()},
            {QStringLiteral("Settings"), QRect(100, 0, 60, 30), usable()}};
}

} // namespace

// Needed for Notify to travel through addColumn and QFETCH. It has to stand at global scope, after
// the unnamed namespace closes and before the first use in a data function.
Q_DECLARE_METATYPE(Notify)

class LogicalItemAccessibleAdapterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void childCount_data();
    void childCount();
    void childForwardsToHooks();
    void childIsReusedUntilDeleted();
    void childState_data();
    void childState();
    void shrunkPartsLeaveChildInvalid();
    void indexOfChildRejectsForeignInterfaces();
    void childAt_data();
    void childAt();
    void focusChild_data();
    void focusChild();
    void defaultActions_data();
    void defaultActions();
    void select_data();
    void select();
    void selectionQueries();
    void selectionInterfaceFollowsSupport();
    void toGlobalRect_data();
    void toGlobalRect();
    void destroyedWidget();
    void childOfWidgetWithoutAdapter();
    void notify_data();
    void notify();
    void notifyOnPlainWidget_data();
    void notifyOnPlainWidget();
    void notifyOnNullWidget_data();
    void notifyOnNullWidget();

private:
    // Gives the adapter that Qt owns for this widget, created through the factory on the first
    // query and the same one afterwards. The result is null when Qt answers with another kind of
    // interface. Do not delete it.
    static PartStripAccessible *adapterOf(QWidget *widget)
    {
        return dynamic_cast<PartStripAccessible *>(QAccessible::queryAccessibleInterface(widget));
    }

    // Handler that was active before init(), kept so that cleanup() can put it back.
    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

void LogicalItemAccessibleAdapterTest::initTestCase()
{
    QAccessible::installFactory(partStripFactory);
}

void LogicalItemAccessibleAdapterTest::cleanupTestCase()
{
    QAccessible::removeFactory(partStripFactory);
}

// QtTest runs this before each data row, not just once per function, so every row starts with an
// empty event list.
void LogicalItemAccessibleAdapterTest::init()
{
    raised.clear();
    m_previousHandler = QAccessible::installUpdateHandler(recordEvent);
}

void LogicalItemAccessibleAdapterTest::cleanup()
{
    // Runs after a failed check too, so the recorder does not stay installed. Clearing the list
    // also drops pointers to widgets that the test has destroyed.
    QAccessible::installUpdateHandler(m_previousHandler);
    raised.clear();
}

// The count and the existing parts are set apart on purpose: three parts are present in each row,
// whatever number is reported.
void LogicalItemAccessibleAdapterTest::childCount_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("expected");

    QTest::newRow("three") << 3 << 3;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("negative") << -3 << 0;
}

void LogicalItemAccessibleAdapterTest::childCount()
{
    QFETCH(int, reported);
    QFETCH(int, expected);

    PartStrip strip(threeTabs());
    strip.reportedCount = reported;
    PartStripAccessible *adapter = adapterOf(&strip);
    QVERIFY(adapter);
    QCOMPARE(adapter->role(), QAccessible::PageTabList);

    QCOMPARE(adapter->childCount(), expected);
    QCOMPARE(adapter->child(0) != nullptr, expected > 0);
    // The index equal to the count is the first invalid one. With a reported count of 0 this is
    // child(0), which must be null although part 0 exists, so the limit is the reported count and
    // not the list.
    QVERIFY(!adapter->child(expected));
    QVERIFY(!adapter->child(-1));
}

void LogicalItemAccessibleAdapterTest::childForwardsToHooks()
{
    PartStrip strip(threeTabs());
    // Moves the strip away from the origin so that a rect left in widget coordinates would not
    // match. The expected rect uses mapToGlobal, so the test does not rely on where the window
    // really lands.
    strip.move(30, 40);
    strip.show();
    PartStripAccessible *adapter = adapterOf(&strip);
    QAccessibleInterface *files = adapter->child(1);
    QVERIFY(files);

    QVERIFY(files->isValid());
    // A part has no QObject behind it; the child is identified by its parent and index instead.
    QVERIFY(!files->object());
    QCOMPARE(files->parent(), adapter);
    QCOMPARE(adapter->indexOfChild(files), 1);
    QCOMPARE(files->role(), QAccessible::PageTab);
    QCOMPARE(files->text(QAccessible::Name), QStringLiteral("Files"));
    QCOMPARE(files->text(QAccessible::Description), QStringLiteral("Files page"));
    QCOMPARE(files->rect(), QRect(strip.mapToGlobal(QPoint(50, 0)), QSize(50, 30)));

    // Names come from the part records, so writing one through the interface must leave the text
    // alone.
    files->setText(QAccessible::Name, QStringLiteral("Other"));
    QCOMPARE(files->text(QAccessible::Name), QStringLiteral("Files"));

    // Children are leaves: no children of their own, no hit on a point inside themselves and no
    // selection interface.
    QCOMPARE(files->childCount(), 0);
    QVERIFY(!files->child(0));
    QCOMPARE(files->indexOfChild(adapter), -1);
    const QPoint inside = files->rect().center();
    QVERIFY(!files->childAt(inside.x(), inside.y()));
    QVERIFY(!files->interface_cast(QAccessible::SelectionInterface));

    QAccessibleActionInterface *actions = files->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QVERIFY(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).isEmpty());
    // Toggle is not among the offered actions, yet it must reach the hook with its name unchanged.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    // The inner parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(strip.presses, (Presses{{1, QAccessibleActionInterface::toggleAction()}}));
}

// The adapter hands out one object per index, but Qt may delete that object by id behind its back.
// The next child() call must then notice and build a new one rather than return the dead pointer.
void LogicalItemAccessibleAdapterTest::childIsReusedUntilDeleted()
{
    PartStrip strip(threeTabs());
    PartStripAccessible *adapter = adapterOf(&strip);

    QAccessibleInterface *first = adapter->child(2);
    QCOMPARE(adapter->child(2), first);
    const QAccessible::Id firstId = QAccessible::uniqueId(first);
    QCOMPARE(QAccessible::accessibleInterface(firstId), first);

    // From here on first is dangling and must not be used. Ids are compared instead of pointers
    // because a new object could land at the same address.
    QAccessible::deleteAccessibleInterface(firstId);
    QVERIFY(!QAccessible::accessibleInterface(firstId));
    QAccessibleInterface *second = adapter->child(2);
    QVERIFY(second);
    const QAccessible::Id secondId = QAccessible::uniqueId(second);
    QVERIFY(secondId != firstId);
    QCOMPARE(QAccessible::accessibleInterface(secondId), second);
    QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Settings"));

    const QAccessible::Id otherId = QAccessible::uniqueId(adapter->child(0));
    // A reset deletes the children already handed out, so pointers obtained before it are dead;
    // asking again makes fresh ones.
    adapter->resetChildCache();
    QVERIFY(!QAccessible::accessibleInterface(secondId));
    QVERIFY(!QAccessible::accessibleInterface(otherId));
    QVERIFY(adapter->child(2));
    QCOMPARE(adapter->child(2)->text(QAccessible::Name), QStringLiteral("Settings"));
}

// Each row lists the record's true fields and the Qt flags expected from them, in flagNames()
// order. Note that enabled and valid are inverted on the way: leaving both out gives "disabled"
// and "invalid".
void LogicalItemAccessibleAdapterTest::childState_data()
{
    QTest::addColumn<QStringList>("flags"); // LogicalChildState fields set to true
    QTest::addColumn<bool>("widgetVisible");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QStringList>("expected");

    const QRect box(10, 0, 40, 30);
    const QStringList none;
    QTest::newRow("plain usable part") << QStringList{"valid", "enabled"} << true << box << none;
    QTest::newRow("nothing set") << none << true << box << QStringList{"disabled", "invalid"};
    QTest::newRow("focusable and selectable")
        << QStringList{"valid", "enabled", "focusable", "selectable", "selected", "focused"} << true << box
        << QStringList{"selected", "focusable", "focused", "selectable"};
    // Disabling a part withdraws what the user could do with it, but a selection that already
    // exists is still reported.
    QTest::newRow("disabled hides focusable and selectable")
        << QStringList{"valid", "focusable", "selectable", "selected"} << true << box
        << QStringList{"disabled", "selected"};
    QTest::newRow("read-only popup link") << QStringList{"valid", "enabled", "readOnly", "hasPopup", "linked"}
                                          << true << box << QStringList{"readOnly", "linked", "hasPopup"};
    QTest::newRow("offscreen flag") << QStringList{"valid", "enabled", "offscreen"} << true << box
                                    << QStringList{"offscreen"};
    // A width of 0 counts as offscreen only while the part is visible. The rows below show that an
    // invisible part or hidden widget reports just "invisible", unless the record sets offscreen
    // itself.
    QTest::newRow("empty rect is offscreen") << QStringList{"valid", "enabled"} << true << QRect(10, 0, 0, 30)
                                             << QStringList{"offscreen"};
    QTest::newRow("invisible part with empty rect")
        << QStringList{"valid", "enabled", "invisible"} << true << QRect() << QStringList{"invisible"};
    QTest::newRow("hidden widget") << QStringList{"valid", "enabled"} << false << QRect()
                                   << QStringList{"invisible"};
    QTest::newRow("hidden widget, offscreen flag")
        << QStringList{"valid", "enabled", "offscreen"} << false << box
        << QStringList{"invisible", "offscreen"};
}

void LogicalItemAccessibleAdapterTest::childState()
{
    QFETCH(QStringList, flags);
    QFETCH(bool, widgetVisible);
    QFETCH(QRect, rect);
    QFETCH(QStringList, expected);

    // Every field is assigned, true or false, so the rows do not depend on the defaults of
    // LogicalChildState.
    LogicalChildState state;
    state.valid = flags.contains(QLatin1String("valid"));
    state.enabled = flags.contains(QLatin1String("enabled"));
    state.focusable = flags.contains(QLatin1String("focusable"));
    state.selectable = flags.contains(QLatin1String("selectable"));
    state.selected = flags.contains(QLatin1String("selected"));
    state.focused = flags.contains(QLatin1String("focused"));
    state.invisible = flags.contains(QLatin1String("invisible"));
    state.offscreen = flags.contains(QLatin1String("offscreen"));
    state.readOnly = flags.contains(QLatin1String("readOnly"));
    state.hasPopup = flags.contains(QLatin1String("hasPopup"));
    state.linked = flags.contains(QLatin1String("linked"));

    PartStrip strip({{QStringLiteral("Only"), rect, state}});
    strip.setVisible(widgetVisible);
    QAccessibleInterface *child = adapterOf(&strip)->child(0);
    // The child exists even in the row where valid is false; validity shows in its state, not in
    // whether child() returns something.
    QVERIFY(child);
    QCOMPARE(flagNames(child->state()), expected);
}

// A client may hold a child while the widget loses parts, with no notification or cache reset in
// between. The held object must stay usable and report itself invalid.
void LogicalItemAccessibleAdapterTest::shrunkPartsLeaveChildInvalid()
{
    PartStrip strip(threeTabs());
    strip.show();
    PartStripAccessible *adapter = adapterOf(&strip);
    QAccessibleInterface *last = adapter->child(2);
    QVERIFY(last->isValid());

    strip.parts.resize(1);
    QVERIFY(!last->isValid());
    QCOMPARE(flagNames(last->state()), (QStringList{"invisible", "invalid"}));
    // The child still knows its index 2, although child(2) is now null because only one part is
    // left.
    QCOMPARE(adapter->indexOfChild(last), 2);
    QVERIFY(!adapter->child(2));
    QVERIFY(!adapter->isSelected(last));
    // Selecting a part that has vanished must fail before any press reaches the widget.
    QVERIFY(!adapter->select(last));
    QVERIFY(strip.presses.isEmpty());
}

void LogicalItemAccessibleAdapterTest::indexOfChildRejectsForeignInterfaces()
{
    PartStrip strip(threeTabs());
    PartStrip other(threeTabs());
    PartStripAccessible *adapter = adapterOf(&strip);

    QCOMPARE(adapter->indexOfChild(nullptr), -1);
    QCOMPARE(adapter->indexOfChild(adapter), -1);
    // The other strip's child has index 1 as well, so matching by index alone would wrongly accept
    // it; the owner has to match too.
    QCOMPARE(adapter->indexOfChild(adapterOf(&other)->child(1)), -1);
    QCOMPARE(adapter->indexOfChild(adapter->child(1)), 1);
    QVERIFY(!adapter->isSelected(adapterOf(&other)->child(1)));
}

// The parts cover x 0 to 39, 30 to 69, 80 to 119 (invisible) and 100 to 119, each with y 0 to 19.
// Point (39, 19) is thus the last pixel of part 0 and also inside part 1, which wins; (75, 5)
// falls in the gap.
void LogicalItemAccessibleAdapterTest::childAt_data()
{
    QTest::addColumn<QPoint>("point"); // widget coordinates
    QTest::addColumn<int>("expected"); // -1: none

    QTest::newRow("first part") << QPoint(5, 5) << 0;
    QTest::newRow("overlap, higher index wins") << QPoint(35, 5) << 1;
    QTest::newRow("right edge of first, inside second") << QPoint(39, 19) << 1;
    QTest::newRow("bottom-right corner of second") << QPoint(69, 19) << 1;
    QTest::newRow("between parts") << QPoint(75, 5) << -1;
    QTest::newRow("below all parts") << QPoint(5, 25) << -1;
    QTest::newRow("invisible part alone") << QPoint(85, 5) << -1;
    QTest::newRow("visible part over invisible one") << QPoint(105, 5) << 3;
}

void LogicalItemAccessibleAdapterTest::childAt()
{
    QFETCH(QPoint, point);
    QFETCH(int, expected);

    LogicalChildState hidden = usable();
    hidden.invisible = true;
    PartStrip strip({{QStringLiteral("A"), QRect(0, 0, 40, 20), usable()},
                     {QStringLiteral("B"), QRect(30, 0, 40, 20), usable()},
                     {QStringLiteral("C"), QRect(80, 0, 40, 20), hidden},
                     {QStringLiteral("D"), QRect(100, 0, 20, 20), usable()}});
    strip.move(20, 30);
    strip.show();
    PartStripAccessible *adapter = adapterOf(&strip);

    // childAt() takes screen coordinates, so the widget point is mapped first.
    const QPoint global = strip.mapToGlobal(point);
    QAccessibleInterface *hit = adapter->childAt(global.x(), global.y());
    QCOMPARE(hit ? adapter->indexOfChild(hit) : -1, expected);
}

void LogicalItemAccessibleAdapterTest::focusChild_data()
{
    QTest::addColumn<int>("focusIndex");
    QTest::addColumn<bool>("expectChild");

    QTest::newRow("none") << -1 << false;
    QTest::newRow("second") << 1 << true;
    QTest::newRow("past the end") << 3 << false;
}

void LogicalItemAccessibleAdapterTest::focusChild()
{
    QFETCH(int, focusIndex);
    QFETCH(bool, expectChild);

    PartStrip strip(threeTabs());
    strip.focusIndex = focusIndex;
    PartStripAccessible *adapter = adapterOf(&strip);
    // Comparing pointers works because child() returns the same object for an index until it is
    // deleted. Index 3 lies past the three parts and must give null like -1.
    QCOMPARE(adapter->focusChild(), expectChild ? adapter->child(focusIndex) : nullptr);
}

// Starting from the row with everything set, each further row takes away one condition, and any
// one missing is enough to remove the press action. Selectable is not set in these states, so the
// action does not depend on it.
void LogicalItemAccessibleAdapterTest::defaultActions_data()
{
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("focusable");
    QTest::addColumn<bool>("hasPress");

    QTest::newRow("valid enabled focusable") << true << true << true << true;
    QTest::newRow("not focusable") << true << true << false << false;
    QTest::newRow("disabled") << true << false << true << false;
    QTest::newRow("invalid") << false << true << true << false;
}

void LogicalItemAccessibleAdapterTest::defaultActions()
{
    QFETCH(bool, valid);
    QFETCH(bool, enabled);
    QFETCH(bool, focusable);
    QFETCH(bool, hasPress);

    LogicalChildState state;
    state.valid = valid;
    state.enabled = enabled;
    state.focusable = focusable;
    PartStrip strip({{QStringLiteral("Only"), QRect(0, 0, 20, 20), state}});
    QAccessibleInterface *child = adapterOf(&strip)->child(0);
    QCOMPARE(child->actionInterface()->actionNames(),
             hasPress ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList());
}

// The index refers to the part list built in select(). Pressed and result are separate columns
// because row 5 gets its press and still fails: success is judged by the selection after the
// press, not by having sent it. Row 0 is pressed again although it is already selected.
void LogicalItemAccessibleAdapterTest::select_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("result");

    QTest::newRow("selectable part") << 1 << true << true;
    QTest::newRow("already selected part") << 0 << true << true;
    QTest::newRow("not selectable") << 2 << false << false;
    QTest::newRow("disabled") << 3 << false << false;
    QTest::newRow("invalid") << 4 << false << false;
    QTest::newRow("press does not select") << 5 << true << false;
}

void LogicalItemAccessibleAdapterTest::select()
{
    QFETCH(int, index);
    QFETCH(bool, pressed);
    QFETCH(bool, result);

    LogicalChildState selected = usable();
    selected.selected = true;
    LogicalChildState disabled = usable();
    disabled.enabled = false;
    LogicalChildState invalid = usable();
    invalid.valid = false;
    // Shared by all parts, since selecting goes by index and geometry plays no role.
    const QRect r(0, 0, 10, 10);
    PartStrip strip({{QStringLiteral("selected"), r, selected},
                     {QStringLiteral("selectable"), r, usable()},
                     {QStringLiteral("plain"), r, usable(false)},
                     {QStringLiteral("disabled"), r, disabled},
                     {QStringLiteral("invalid"), r, invalid},
                     {QStringLiteral("stubborn"), r, usable(), false}});
    PartStripAccessible *adapter = adapterOf(&strip);
    QAccessibleSelectionInterface *selection = adapter->selectionInterface();
    QVERIFY(selection);

    QCOMPARE(selection->select(adapter->child(index)), result);
    // The whole list is compared, so the press must arrive exactly once and for the right index.
    const Presses press{{index, QAccessibleActionInterface::pressAction()}};
    QCOMPARE(strip.presses, pressed ? press : Presses());
    if (result) {
        // Part 0 starts out selected. After part 1 is pressed the strip clears part 0, so a single
        // item is left.
        QCOMPARE(selection->selectedItems(), QList<QAccessibleInterface *>{adapter->child(index)});
        QVERIFY(selection->isSelected(adapter->child(index)));
    }
}

void LogicalItemAccessibleAdapterTest::selectionQueries()
{
    LogicalChildState selected = usable();
    selected.selected = true;
    const QRect r(0, 0, 10, 10);
    PartStrip strip({{QStringLiteral("a"), r, usable()},
                     {QStringLiteral("b"), r, selected},
                     {QStringLiteral("c"), r, usable()},
                     {QStringLiteral("d"), r, selected}});
    PartStripAccessible *adapter = adapterOf(&strip);
    QAccessibleSelectionInterface *selection = adapter->selectionInterface();

    QCOMPARE(selection->selectedItemCount(), 2);
    const QList<QAccessibleInterface *> both{adapter->child(1), adapter->child(3)};
    QCOMPARE(selection->selectedItems(), both);
    // The argument counts selected items, not parts: parts 1 and 3 are selected, so selected item
    // 1 is part 3.
    QCOMPARE(selection->selectedItem(1), adapter->child(3));
    QVERIFY(selection->isSelected(adapter->child(1)));
    QVERIFY(!selection->isSelected(adapter->child(0)));
    QVERIFY(!selection->isSelected(nullptr));

    // Selection changes only by pressing a part, so operations with no matching press are refused.
    // The checks at the end confirm that none of these calls pressed anything or altered the two
    // selected parts.
    QVERIFY(!selection->unselect(adapter->child(1)));
    QVERIFY(!selection->select(nullptr));
    QVERIFY(!selection->select(adapter));
    QVERIFY(!selection->selectAll());
    QVERIFY(!selection->clear());
    QVERIFY(strip.presses.isEmpty());
    QCOMPARE(selection->selectedItemCount(), 2);
}

void LogicalItemAccessibleAdapterTest::selectionInterfaceFollowsSupport()
{
    PartStrip strip(threeTabs());
    PartStripAccessible *adapter = adapterOf(&strip);
    // interface_cast returns a void pointer, so the exact base address matters. The inner cast
    // moves to the interface's own subobject before the type is dropped; casting the adapter
    // straight to void could give another address.
    QCOMPARE(adapter->interface_cast(QAccessible::SelectionInterface),
             static_cast<void *>(static_cast<QAccessibleSelectionInterface *>(adapter)));

    // Support is asked for on each call, so turning it off takes effect at once on the same
    // adapter, while the action interface stays available.
    strip.selectionSupported = false;
    QVERIFY(!adapter->interface_cast(QAccessible::SelectionInterface));
    QCOMPARE(adapter->interface_cast(QAccessible::ActionInterface),
             static_cast<void *>(static_cast<QAccessibleActionInterface *>(adapter)));
}

// A rect from two corners can be inside out: (10, 5) to (4, 8) has width -5, and (10, 5) to (14,
// 2) has height -2. Both must become a null rect; merely shifting them would keep the negative
// size and fail isNull().
void LogicalItemAccessibleAdapterTest::toGlobalRect_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("mapped");

    QTest::newRow("ordinary") << QRect(10, 5, 20, 10) << true;
    QTest::newRow("single pixel") << QRect(0, 0, 1, 1) << true;
    QTest::newRow("right before left") << QRect(QPoint(10, 5), QPoint(4, 8)) << false;
    QTest::newRow("bottom above top") << QRect(QPoint(10, 5), QPoint(14, 2)) << false;
    QTest::newRow("null") << QRect() << false;
}

void LogicalItemAccessibleAdapterTest::toGlobalRect()
{
    QFETCH(QRect, rect);
    QFETCH(bool, mapped);

    // No parts are needed, because the mapping depends only on the widget's position.
    PartStrip strip;
    strip.move(70, 90);
    strip.show();
    const QRect global = adapterOf(&strip)->toGlobalRect(rect);
    if (mapped)
        QCOMPARE(global, QRect(strip.mapToGlobal(rect.topLeft()), rect.size()));
    else
        QVERIFY(global.isNull());
}

void LogicalItemAccessibleAdapterTest::destroyedWidget()
{
    // The strip keeps its default of having an adapter in Qt too. A child looks for its adapter
    // through the widget's interface, so without this it would already be invalid before the
    // widget is deleted.
    auto *strip = new PartStrip(threeTabs());
    strip->show();
    // An adapter Qt does not own outlives the widget; so does the child it handed out.
    auto adapter = std::make_unique<PartStripAccessible>(strip);
    QAccessibleInterface *child = adapter->child(1);
    QVERIFY(child->isValid());
    const QAccessible::Id childId = QAccessible::uniqueId(child);

    // Both the adapter and the child are still alive after this and must answer with empty values
    // instead of reaching for the deleted widget.
    delete strip;
    QVERIFY(!child->isValid());
    QVERIFY(!child->parent());
    QCOMPARE(child->text(QAccessible::Name), QString());
    QVERIFY(child->rect().isNull());
    QCOMPARE(child->role(), QAccessible::NoRole);
    QCOMPARE(flagNames(child->state()), (QStringList{"invisible", "invalid"}));
    QAccessibleActionInterface *actions = child->actionInterface();
    QVERIFY(actions->actionNames().isEmpty());
    QVERIFY(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).isEmpty());
    // Has no result to compare; the point is that the call returns without touching the strip.
    actions->doAction(QAccessibleActionInterface::pressAction());

    QCOMPARE(adapter->childCount(), 0);
    QVERIFY(!adapter->child(0));
    // Unlike a child whose part vanished, which keeps its index, a child of a destroyed widget no
    // longer belongs to the adapter.
    QCOMPARE(adapter->indexOfChild(child), -1);
    QVERIFY(adapter->toGlobalRect(QRect(0, 0, 10, 10)).isNull());

    // The adapter takes its children with it, so child is dangling now and only the saved id may
    // be used.
    adapter.reset();
    QVERIFY(!QAccessible::accessibleInterface(childId));
}

void LogicalItemAccessibleAdapterTest::childOfWidgetWithoutAdapter()
{
    // Qt answers for this widget with its plain widget interface, so a child finds no adapter.
    PartStrip strip(threeTabs(), false);
    strip.show();
    QAccessibleInterface *own = QAccessible::queryAccessibleInterface(&strip);
    QVERIFY(own);
    QVERIFY(!dynamic_cast<LogicalItemAccessibleAdapter *>(own));

    // Lives on the stack and is unknown to Qt, so the child it creates cannot be led back to it.
    PartStripAccessible adapter(&strip);
    QAccessibleInterface *child = adapter.child(0);
    QVERIFY(child);
    QVERIFY(!child->isValid());
    // The parent is whatever interface Qt gives for the widget, not the adapter that made the
    // child. Part 0 itself is valid, so the invalid answers come only from the failed lookup.
    QCOMPARE(child->parent(), own);
    QCOMPARE(child->text(QAccessible::Name), QString());
    QCOMPARE(child->role(), QAccessible::NoRole);
    QCOMPARE(flagNames(child->state()), (QStringList{"invisible", "invalid"}));
}

// An index with no part does not suppress the event; it is raised on the widget instead. Hence 3,
// 7 and -1 all expect the target -1.
void LogicalItemAccessibleAdapterTest::notify_data()
{
    QTest::addColumn<Notify>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QAccessible::Event>("type");
    QTest::addColumn<int>("target"); // child index, -1: the adapter itself

    QTest::newRow("structure") << Notify::Structure << 0 << QAccessible::ObjectReorder << -1;
    QTest::newRow("selection") << Notify::Selection << 1 << QAccessible::Selection << 1;
    QTest::newRow("selection, index -1") << Notify::Selection << -1 << QAccessible::Selection << -1;
    QTest::newRow("selection, past the end") << Notify::Selection << 3 << QAccessible::Selection << -1;
    QTest::newRow("focus") << Notify::Focus << 2 << QAccessible::Focus << 2;
    QTest::newRow("focus, index -1") << Notify::Focus << -1 << QAccessible::Focus << -1;
    QTest::newRow("name") << Notify::Name << 0 << QAccessible::NameChanged << 0;
    QTest::newRow("name, past the end") << Notify::Name << 7 << QAccessible::NameChanged << -1;
    QTest::newRow("state") << Notify::State << 1 << QAccessible::StateChanged << 1;
    QTest::newRow("state, index -1") << Notify::State << -1 << QAccessible::StateChanged << -1;
}

void LogicalItemAccessibleAdapterTest::notify()
{
    QFETCH(Notify, kind);
    QFETCH(int, index);
    QFETCH(QAccessible::Event, type);
    QFETCH(int, target);

    PartStrip strip(threeTabs());
    strip.show();
    PartStripAccessible *adapter = adapterOf(&strip);
    // Created beforehand so that the last check can show that no notification, not even a
    // structure change, replaces a child already handed out.
    QAccessibleInterface *existing = adapter->child(1);
    // Drops whatever showing the strip or creating the child may have raised, so that exactly one
    // event is expected afterwards.
    raised.clear();

    raiseNotification(kind, &strip, index);

    QCOMPARE(raised.size(), 1);
    const RaisedEvent &event = raised.first();
    QCOMPARE(event.type, type);
    // An event for the widget carries its QObject. One for a part has no object and can only be
    // recognised by the child interface.
    if (target < 0) {
        QCOMPARE(event.object, &strip);
        QCOMPARE(event.target, adapter);
    } else {
        QVERIFY(!event.object);
        QCOMPARE(event.target, adapter->child(target));
    }
    if (type == QAccessible::StateChanged) {
        // The event names every flag that may have changed, not the ones that did, so the list is
        // the same for each index. It follows flagNames() order and leaves out linked and invalid.
        const QStringList changed{"disabled", "selected", "focusable", "focused", "readOnly",
                                  "invisible", "offscreen", "selectable", "hasPopup"};
        QCOMPARE(flagNames(event.changed), changed);
    }
    QCOMPARE(adapter->child(1), existing);
}

// The functions also accept a widget without an adapter. There are no children to address then, so
// even index 0 or 1 ends up as an event on the widget itself.
void LogicalItemAccessibleAdapterTest::notifyOnPlainWidget_data()
{
    QTest::addColumn<Notify>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QAccessible::Event>("type");

    QTest::newRow("structure") << Notify::Structure << 0 << QAccessible::ObjectReorder;
    QTest::newRow("selection") << Notify::Selection << 0 << QAccessible::Selection;
    QTest::newRow("selection, index -1") << Notify::Selection << -1 << QAccessible::Selection;
    QTest::newRow("focus") << Notify::Focus << 1 << QAccessible::Focus;
    QTest::newRow("name") << Notify::Name << 0 << QAccessible::NameChanged;
    QTest::newRow("state") << Notify::State << 0 << QAccessible::StateChanged;
}

void LogicalItemAccessibleAdapterTest::notifyOnPlainWidget()
{
    QFETCH(Notify, kind);
    QFETCH(int, index);
    QFETCH(QAccessible::Event, type);

    QWidget plain;
    QAccessibleInterface *own = QAccessible::queryAccessibleInterface(&plain);
    QVERIFY(own);
    raised.clear();

    raiseNotification(kind, &plain, index);

    QCOMPARE(raised.size(), 1);
    QCOMPARE(raised.first().type, type);
    QCOMPARE(raised.first().object, &plain);
    QCOMPARE(raised.first().target, own);
}

void LogicalItemAccessibleAdapterTest::notifyOnNullWidget_data()
{
    QTest::addColumn<Notify>("kind");

    QTest::newRow("structure") << Notify::Structure;
    QTest::newRow("selection") << Notify::Selection;
    QTest::newRow("focus") << Notify::Focus;
    QTest::newRow("name") << Notify::Name;
    QTest::newRow("state") << Notify::State;
}

// A null widget must raise nothing and must not crash, both for an index that could name a part
// and for -1.
void LogicalItemAccessibleAdapterTest::notifyOnNullWidget()
{
    QFETCH(Notify, kind);
    raiseNotification(kind, nullptr, 0);
    raiseNotification(kind, nullptr, -1);
    QVERIFY(raised.isEmpty());
}

// The moc include that follows is needed because the Q_OBJECT classes are defined in this .cpp and
// not in a header.
ZUZEZUZA_TEST(LogicalItemAccessibleAdapterTest);
#include "tst_logicalitemaccessibleadapter.moc"
