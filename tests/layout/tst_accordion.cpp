/*
 * Runs an accordion of expanders through insertion, removal, expansion, keyboard and teardown
 * cases under QtTest. Items come from one factory that turns animation off, so a state change can
 * be checked right after the call that causes it. A signal recorder turns the accordion's signals
 * into strings, and comparing that list checks their order as well as their number. Focus and
 * height cases need a window that is really on screen, which a small fixture supplies. Cases that
 * turn on lifetime run with owned, reparented and borrowed items, because who deletes an expander
 * differs between them.
 */
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "layout/Accordion.h"
#include "layout/Expander.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

using velora::MotionPolicy;
using velora::WidgetOwnership;
using velora::layout::Accordion;
using velora::layout::Expander;

namespace {

// Without a parent argument the expander comes back unparented, so the caller must pass it to an
// accordion as Owned or delete it itself. Animation is turned off before the expanded state is
// applied, so an item created open is fully open on return.
Expander *makeExpander(const QString &text, bool expanded = false, QWidget *parent = nullptr)
{
    auto *expander = new Expander(parent);
    expander->setHeaderText(text);
    expander->setAnimationEnabled(false);
    auto *content = new QLabel(text + QStringLiteral(" content"));
    expander->setContentWidget(content, WidgetOwnership::Owned);
    expander->setExpanded(expanded);
    return expander;
}

// Finds the header by object name among the expander's descendants. The result is null if no child
// bears that name, and the callers use it unchecked, so the string has to match what the expander
// sets.
QWidget *headerOf(Expander *expander)
{
    return expander->findChild<QWidget *>(QStringLiteral("veloraExpanderHeader"));
}

// Every signal of the accordion, in the order it arrived.
class SignalLog : public QObject
{
public:
    // The recorder is the context object of each connection, so they end when it is destroyed.
    // Tests create it after their setup, which keeps the signals of the first insertions out of
    // the list.
    explicit SignalLog(Accordion &accordion)
    {
        connect(&accordion, &Accordion::countChanged, this,
            [this](int n) { lines << QStringLiteral("count %1").arg(n); });
        connect(&accordion, &Accordion::itemAdded, this,
            [this](int i, Expander *) { lines << QStringLiteral("added %1").arg(i); });
        connect(&accordion, &Accordion::itemRemoved, this,
            [this](int i, Expander *e) {
                // A null expander pointer adds a suffix, giving for example "removed 1 null", so
                // an expected "removed 0" also proves that the signal carried a live pointer.
                lines << QStringLiteral("removed %1%2").arg(i).arg(e ? "" : " null");
            });
        connect(&accordion, &Accordion::itemExpansionChanged, this,
            [this](int i, bool x) { lines << QStringLiteral("expansion %1 %2").arg(i).arg(x); });
    }
    // Tests compare the whole list, or clear it to start afresh in the middle of a test.
    QStringList lines;
};

// A shown accordion of items "0", "1", ... for focus tests.
struct ShownAccordion
{
    explicit ShownAccordion(int count)
    {
        window.resize(360, 400);
        // The stretch below the accordion takes the spare height of the window, so the accordion
        // is left at the height it asks for.
        auto *column = new QVBoxLayout(&window);
        column->addWidget(&accordion);
        column->addStretch(1);
        for (int i = 0; i < count; ++i)
            accordion.addItem(makeExpander(QString::number(i)), WidgetOwnership::Owned);
        window.show();
        window.activateWindow();
        // Kept as a flag for the test to check: a QVERIFY here would only leave the constructor,
        // and the test would run on regardless.
        active = QTest::qWaitForWindowActive(&window);
    }
    QWidget window;
    // The window owns this heap object and deletes it as its child, so the reference needs no
    // cleanup. The window must stay declared first, since members are initialized in declaration
    // order.
    Accordion &accordion = *new Accordion(&window);
    bool active = false;
};

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data feeds rows to the slot of the
// same name without that ending, which then runs once per row.
class AccordionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void startsEmpty();
    void insertionClampsAndRefuses();
    void singleModeReportsCollapsesFirst();
    void expandedInsertionCollapsesBeforeItIsAnnounced();
    void switchingToSingleKeepsTheFirst();
    void multipleModeLeavesOthersOpen();
    void heightFollowsTheExpanders();
    void keyboardMovesBetweenHeaders_data();
    void keyboardMovesBetweenHeaders();
    void tabReachesOnlyOpenContent();
    void removedItemsFollowTheirOwnership_data();
    void removedItemsFollowTheirOwnership();
    void takeItemHandsTheExpanderBack();
    void itemsAtTheAccordionsEnd_data();
    void itemsAtTheAccordionsEnd();
    void expanderDeletedElsewhere();
    void slotDeletingTheExpanderOnRemoval();
};

// QtTest calls this after each test function and each data row, so a motion mode set by one test
// can't leak into the next through the shared policy instance.
void AccordionTest::cleanup()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

// Besides the defaults, this fixes what bad indexes give on an empty accordion: a null item,
// Borrowed as the ownership, and a refused removal, with no need for the caller to check the range
// first.
void AccordionTest::startsEmpty()
{
    Accordion accordion;
    QCOMPARE(accordion.objectName(), QStringLiteral("veloraAccordion"));
    QCOMPARE(accordion.count(), 0);
    QCOMPARE(accordion.expansionMode(), Accordion::ExpansionMode::Single);
    QCOMPARE(accordion.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(accordion.itemAt(0), nullptr);
    QCOMPARE(accordion.indexOf(nullptr), -1);
    QCOMPARE(accordion.itemOwnershipAt(-1), WidgetOwnership::Borrowed);
    QVERIFY(!accordion.removeItem(0));
    QCOMPARE(accordion.takeItem(0), nullptr);
}

void AccordionTest::insertionClampsAndRefuses()
{
    QWidget holder;
    auto *accordion = new Accordion(&holder);
    for (int i = 0; i < 3; ++i)
        QVERIFY(accordion->addItem(makeExpander(QString::number(i)), WidgetOwnership::Owned));
    SignalLog log(*accordion);

    auto *late = makeExpander(QStringLiteral("late"));
    // Index 99 is clamped to the end: with three items present the new one lands at 3, and that
    // clamped index is the one reported.
    QVERIFY(accordion->insertItem(99, late, WidgetOwnership::Owned));
    QCOMPARE(log.lines, QStringList({ "count 4", "added 3" }));
    auto *early = makeExpander(QStringLiteral("early"));
    // A negative index is clamped to 0. Every later item shifts by one, so the expander added
    // before at 3 is found at 4 below.
    QVERIFY(accordion->insertItem(-5, early, WidgetOwnership::Owned));
    QCOMPARE(accordion->indexOf(early), 0);
    QCOMPARE(accordion->indexOf(late), 4);
    QCOMPARE(accordion->itemOwnershipAt(4), WidgetOwnership::Owned);
    QCOMPARE(late->parentWidget(), accordion);
    QVERIFY(!late->isHidden());

    // Null, a second insertion and an ancestor of the accordion are refused without a signal.
    log.lines.clear();
    QVERIFY(!accordion->addItem(nullptr));
    QVERIFY(!accordion->insertItem(1, late));
    auto *outer = new Expander;
    const std::unique_ptr<Expander> outerOwner(outer);
    // Chain is now outer, holder, accordion. Adding outer as an item would make it a descendant of
    // itself, hence the refusal.
    holder.setParent(outer);
    QVERIFY(!accordion->addItem(outer));
    // The holder is a stack object and must be detached before outer is destroyed, or outer would
    // delete it as its child.
    holder.setParent(nullptr);
    QCOMPARE(accordion->count(), 5);
    QVERIFY(log.lines.isEmpty());
}

void AccordionTest::singleModeReportsCollapsesFirst()
{
    Accordion accordion;
    for (int i = 0; i < 3; ++i)
        accordion.addItem(makeExpander(QString::number(i)), WidgetOwnership::Owned);
    SignalLog log(accordion);

    accordion.itemAt(0)->setExpanded(true);
    accordion.itemAt(2)->setExpanded(true);
    // Opening item 2 first reports that item 0 closed, then that item 2 opened, so a listener
    // never sees two open items in single mode.
    QCOMPARE(log.lines, QStringList({ "expansion 0 1", "expansion 0 0", "expansion 2 1" }));
    QVERIFY(!accordion.itemAt(0)->isExpanded());
    QVERIFY(accordion.itemAt(2)->isExpanded());
}

void AccordionTest::expandedInsertionCollapsesBeforeItIsAnnounced()
{
    Accordion accordion;
    accordion.addItem(makeExpander(QStringLiteral("0")), WidgetOwnership::Owned);
    accordion.addItem(makeExpander(QStringLiteral("1"), true), WidgetOwnership::Owned);
    SignalLog log(accordion);

    auto *opened = makeExpander(QStringLiteral("2"), true);
    QVERIFY(accordion.addItem(opened, WidgetOwnership::Owned));
    // The open item already present closes before the new one is counted or announced. The
    // newcomer's own expanded state gives no expansion line, since it was open before it was
    // inserted.
    QCOMPARE(log.lines, QStringList({ "expansion 1 0", "count 3", "added 2" }));
    QVERIFY(!accordion.itemAt(1)->isExpanded());
    QVERIFY(opened->isExpanded());
}

void AccordionTest::switchingToSingleKeepsTheFirst()
{
    Accordion accordion;
    accordion.setExpansionMode(Accordion::ExpansionMode::Multiple);
    // The condition opens items 0 and 2 and leaves 1 closed, so the switch to single mode has
    // exactly one item to collapse.
    for (int i = 0; i < 3; ++i)
        accordion.addItem(makeExpander(QString::number(i), i != 1), WidgetOwnership::Owned);
    SignalLog log(accordion);
    QSignalSpy modeSpy(&accordion, &Accordion::expansionModeChanged);

    accordion.setExpansionMode(Accordion::ExpansionMode::Single);
    // The repeated call changes nothing and must not signal again, which is why the spy expects
    // one emission from two calls.
    accordion.setExpansionMode(Accordion::ExpansionMode::Single);
    QCOMPARE(modeSpy.count(), 1);
    QVERIFY(accordion.itemAt(0)->isExpanded());
    QVERIFY(!accordion.itemAt(2)->isExpanded());
    QCOMPARE(log.lines, QStringList({ "expansion 2 0" }));
}

void AccordionTest::multipleModeLeavesOthersOpen()
{
    Accordion accordion;
    accordion.setExpansionMode(Accordion::ExpansionMode::Multiple);
    for (int i = 0; i < 2; ++i)
        accordion.addItem(makeExpander(QString::number(i)), WidgetOwnership::Owned);
    accordion.itemAt(0)->setExpanded(true);
    accordion.itemAt(1)->setExpanded(true);
    QVERIFY(accordion.itemAt(0)->isExpanded());
    QVERIFY(accordion.itemAt(1)->isExpanded());
}

void AccordionTest::heightFollowsTheExpanders()
{
    ShownAccordion shown(3);
    Accordion &accordion = shown.accordion;
    // Three collapsed headers of 44 with two gaps of 4 between them make 140.
    QCOMPARE(accordion.height(), 3 * 44 + 2 * 4);
    accordion.itemAt(1)->setExpanded(true);
    const int open = accordion.itemAt(1)->height();
    QVERIFY(open > 44);
    QCOMPARE(accordion.minimumSizeHint().height(), 2 * 44 + open + 2 * 4);
    // The size hint is right at once, but the actual height follows only when the window's layout
    // has run, so this check lets events be processed. With one item open the sum is 96 plus that
    // item's height.
    QTRY_COMPARE(accordion.height(), 2 * 44 + open + 2 * 4);
}

void AccordionTest::tabReachesOnlyOpenContent()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *accordion = new Accordion(&window);
    column->addWidget(accordion);
    column->addStretch(1);
    QList<QWidget *> headers;
    QList<QPushButton *> buttons;
    for (int i = 0; i < 3; ++i) {
        auto *expander = new Expander;
        expander->setAnimationEnabled(false);
        auto *button = new QPushButton(QStringLiteral("Button %1").arg(i));
        expander->setContentWidget(button, WidgetOwnership::Owned);
        accordion->addItem(expander, WidgetOwnership::Owned);
        headers.append(headerOf(expander));
        buttons.append(button);
    }
    window.resize(360, 400);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    accordion->itemAt(1)->setExpanded(true);

    // Sends Tab to whichever widget holds the focus at that moment, not to a fixed one, and
    // records where the focus lands after each press.
    const auto walk = [](QWidget *from, int presses) {
        from->setFocus(Qt::TabFocusReason);
        QList<QWidget *> met;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            met.append(QApplication::focusWidget());
        }
        return met;
    };
    // The collapsed items' buttons are skipped; the open item's is reached after its header.
    QCOMPARE(walk(headers.at(0), 3), QList<QWidget *>({ headers.at(1), buttons.at(1), headers.at(2) }));

    // Opening another item closes the first one, whose button drops out of the chain.
    accordion->itemAt(2)->setExpanded(true);
    // Three presses from header 0 now pass header 1 directly to header 2, and only then reach a
    // button, that of the open item.
    QCOMPARE(walk(headers.at(0), 3), QList<QWidget *>({ headers.at(1), headers.at(2), buttons.at(2) }));
    QVERIFY(!buttons.at(0)->isVisible() && !buttons.at(1)->isVisible());
}

void AccordionTest::keyboardMovesBetweenHeaders_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    // The position in the list picks the kind of obstacle, not the item index: { 3, 2 } disables
    // item 3 and hides item 2, so End has to settle on 1.
    QTest::addColumn<QList<int>>("unavailable"); // disabled at even positions in this list, hidden at odd
    QTest::addColumn<int>("expected"); // -1: the key goes on to the header

    QTest::newRow("down") << 4 << 1 << int(Qt::Key_Down) << QList<int>() << 2;
    QTest::newRow("down wraps") << 4 << 3 << int(Qt::Key_Down) << QList<int>() << 0;
    QTest::newRow("up wraps") << 4 << 0 << int(Qt::Key_Up) << QList<int>() << 3;
    QTest::newRow("down skips disabled and hidden")
        << 5 << 0 << int(Qt::Key_Down) << QList<int>({ 1, 2 }) << 3;
    QTest::newRow("home") << 4 << 2 << int(Qt::Key_Home) << QList<int>() << 0;
    QTest::newRow("home skips forward") << 4 << 3 << int(Qt::Key_Home) << QList<int>({ 0 }) << 1;
    QTest::newRow("end") << 4 << 1 << int(Qt::Key_End) << QList<int>() << 3;
    QTest::newRow("end skips backward") << 4 << 0 << int(Qt::Key_End) << QList<int>({ 3, 2 }) << 1;
    // A sole header would wrap onto itself. That counts as no move, so the key isn't consumed.
    QTest::newRow("up on the only header") << 1 << 0 << int(Qt::Key_Up) << QList<int>() << -1;
    QTest::newRow("nothing else qualifies") << 3 << 0 << int(Qt::Key_Down) << QList<int>({ 1, 2 }) << -1;
    QTest::newRow("right is not navigation") << 3 << 0 << int(Qt::Key_Right) << QList<int>() << -1;
}

void AccordionTest::keyboardMovesBetweenHeaders()
{
    QFETCH(int, count);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(QList<int>, unavailable);
    QFETCH(int, expected);

    ShownAccordion shown(count);
    QVERIFY(shown.active);
    Accordion &accordion = shown.accordion;
    for (qsizetype i = 0; i < unavailable.size(); ++i) {
        Expander *item = accordion.itemAt(unavailable.at(i));
        if (i % 2 == 0)
            item->setEnabled(false);
        else
            item->hide();
    }
    QWidget *start = headerOf(accordion.itemAt(from));
    start->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(start->hasFocus());

    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // The filter is called directly because its return value, which tells whether the key was
    // consumed, can't be read from a simulated key press.
    const bool consumed = accordion.eventFilter(start, &press);
    QCOMPARE(consumed, expected >= 0);
    // When no move is expected the starting header is the target, so the same check proves that
    // the focus stayed put.
    QWidget *target = expected >= 0 ? headerOf(accordion.itemAt(expected)) : start;
    QTRY_VERIFY(target->hasFocus());

    // Through the event filter on a real key press as well.
    if (expected >= 0) {
        start->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(start->hasFocus());
        QTest::keyClick(start, Qt::Key(key));
        QTRY_VERIFY(target->hasFocus());
    }
}

void AccordionTest::removedItemsFollowTheirOwnership_data()
{
    QTest::addColumn<WidgetOwnership>("ownership");
    QTest::newRow("owned") << WidgetOwnership::Owned;
    QTest::newRow("reparented") << WidgetOwnership::Reparented;
    QTest::newRow("borrowed") << WidgetOwnership::Borrowed;
}

void AccordionTest::removedItemsFollowTheirOwnership()
{
    QFETCH(WidgetOwnership, ownership);
    QWidget formerParent;
    Accordion accordion;
    Expander *item = makeExpander(QStringLiteral("item"), false, &formerParent);
    // The guard turns null when the expander is deleted, which makes the owned case testable
    // without touching a dead pointer.
    QPointer<Expander> guard(item);
    QVERIFY(accordion.addItem(item, ownership));
    QCOMPARE(item->parentWidget(), &accordion);
    SignalLog log(accordion);

    QVERIFY(accordion.removeItem(0));
    QCOMPARE(log.lines, QStringList({ "count 0", "removed 0" }));
    QCOMPARE(accordion.count(), 0);
    switch (ownership) {
    case WidgetOwnership::Owned:
        QVERIFY(!guard);
        break;
    case WidgetOwnership::Reparented:
        QCOMPARE(item->parentWidget(), &formerParent);
        QVERIFY(item->isHidden());
        break;
    case WidgetOwnership::Borrowed:
        QCOMPARE(item->parentWidget(), nullptr);
        // A borrowed item ends up with no parent, so nobody else would free it. The reparented one
        // is deleted with its former parent.
        delete item;
        break;
    }
    // The item left the layout too.
    QCOMPARE(accordion.layout()->count(), 0);
}

void AccordionTest::takeItemHandsTheExpanderBack()
{
    QWidget formerParent;
    Accordion accordion;
    accordion.addItem(makeExpander(QStringLiteral("0")), WidgetOwnership::Owned);
    accordion.addItem(makeExpander(QStringLiteral("1"), false, &formerParent), WidgetOwnership::Reparented);
    SignalLog log(accordion);

    // Taking an item passes it to the caller even though it was added as Owned, so the unique
    // pointer is its sole owner from here on.
    std::unique_ptr<Expander> first(accordion.takeItem(0));
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), nullptr);
    QVERIFY(first->isHidden());
    // A reparented item is taken too, not given back.
    std::unique_ptr<Expander> second(accordion.takeItem(0));
    QCOMPARE(second->parentWidget(), nullptr);
    // Both removals report index 0, since the second item moved up once the first was taken.
    QCOMPARE(log.lines, QStringList({ "count 1", "removed 0", "count 0", "removed 0" }));

    // A taken expander no longer talks to the accordion.
    first->setExpanded(true);
    QCOMPARE(log.lines.size(), 4);
}

void AccordionTest::itemsAtTheAccordionsEnd_data()
{
    QTest::addColumn<WidgetOwnership>("ownership");
    QTest::newRow("owned") << WidgetOwnership::Owned;
    QTest::newRow("reparented") << WidgetOwnership::Reparented;
    QTest::newRow("borrowed") << WidgetOwnership::Borrowed;
}

void AccordionTest::itemsAtTheAccordionsEnd()
{
    QFETCH(WidgetOwnership, ownership);
    // Declared outside the inner block so that it outlives the accordion, which gives a reparented
    // item back to it on destruction.
    QWidget formerParent;
    Expander *item = makeExpander(QStringLiteral("item"), false, &formerParent);
    QPointer<Expander> guard(item);
    bool removedReported = false;
    {
        Accordion accordion;
        accordion.addItem(item, ownership);
        connect(&accordion, &Accordion::itemRemoved, this, [&] { removedReported = true; });
    }
    // Destroying the accordion settles its items by ownership but does so silently: itemRemoved is
    // for removals during its lifetime.
    QVERIFY(!removedReported);
    switch (ownership) {
    case WidgetOwnership::Owned:
        QVERIFY(!guard);
        break;
    case WidgetOwnership::Reparented:
        QCOMPARE(item->parentWidget(), &formerParent);
        break;
    case WidgetOwnership::Borrowed:
        QCOMPARE(item->parentWidget(), nullptr);
        delete item;
        break;
    }
}

void AccordionTest::expanderDeletedElsewhere()
{
    Accordion accordion;
    for (int i = 0; i < 3; ++i)
        accordion.addItem(makeExpander(QString::number(i)), WidgetOwnership::Owned);
    SignalLog log(accordion);
    Expander *middle = accordion.itemAt(1);
    delete middle;
    // An expander deleted from outside drops out of the accordion with a count change alone. No
    // itemRemoved follows, and the item after it moves from index 2 to 1.
    QCOMPARE(log.lines, QStringList({ "count 2" }));
    QCOMPARE(accordion.count(), 2);
    QCOMPARE(accordion.itemAt(1)->headerText(), QStringLiteral("2"));
    QCOMPARE(accordion.indexOf(middle), -1);
}

void AccordionTest::slotDeletingTheExpanderOnRemoval()
{
    Accordion accordion;
    accordion.addItem(makeExpander(QStringLiteral("0")), WidgetOwnership::Reparented);
    accordion.addItem(makeExpander(QStringLiteral("1")), WidgetOwnership::Owned);
    SignalLog log(accordion);
    // Connected after the recorder, so on each removal the line is logged while the expander still
    // exists, and only then is it deleted.
    connect(&accordion, &Accordion::itemRemoved, this, [](int, Expander *item) { delete item; });

    // The slot has deleted the expander by the time takeItem returns, so the caller must get null
    // and not a dangling pointer.
    QCOMPARE(accordion.takeItem(0), nullptr);
    // This item is Owned, so the accordion would delete it itself. It has to notice that the slot
    // already did, or it would be freed twice.
    QVERIFY(accordion.removeItem(0));
    QCOMPARE(accordion.count(), 0);
    // Deleted inside the slot, the expanders leave no second report behind.
    QCOMPARE(log.lines, QStringList({ "count 1", "removed 0", "count 0", "removed 0" }));
}

ZUZEZUZA_TEST(AccordionTest);
#include "tst_accordion.moc"
