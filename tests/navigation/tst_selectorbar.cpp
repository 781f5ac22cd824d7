/*
 * Drives a SelectorBar through its public calls, simulated mouse and key input and off-screen
 * rendering, and checks selection, signals, layout, indicator motion, painting and accessibility.
 * Most cases are rows of short words: parseItem and fill turn item words into a bar, apply runs an
 * operation word, and SelectorSignalLog or a recorder, attached after the set-up, captures what
 * the tested step alone causes. Motion mode is global, so tests whose outcome depends on it hold a
 * MotionModeScope. Tests that send pointer or focus input show the bar first, while geometry is
 * also asserted on bars that were never shown.
 */
#include "ContrastRatio.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "AccessibilityEventRecorder.h"
#include "KeyboardFocusTestSupport.h"
#include "core/MotionPolicy.h"
#include "navigation/SelectorBar.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <cmath>
#include <functional>

using velora::MotionPolicy;
using velora::navigation::SelectorBar;
using velora::navigation::SelectorBarItem;
using zuzezuza::test::AccessibilityEventRecorder;
using zuzezuza::test::contrastRatio;
using zuzezuza::test::over;
using Overflow = SelectorBar::OverflowBehavior;

namespace {

/*
    Items written as words: "a b c"; a leading "!" disables an item, "~" makes it invisible and "*" sets
    the caller's selected flag, which the bar must ignore. "_" is an empty label (48 px wide) and "L" a
    long one (clamped to 220 px), so that layouts do not depend on the font.
*/
SelectorBarItem parseItem(QString word)
{
    // Flags may be combined in any order because the loop strips them one at a time: "!*a" gives a
    // disabled item with text "a" and the selected flag set. The caller's text is taken by value,
    // so it can be eaten from the front.
    SelectorBarItem item;
    while (!word.isEmpty() && QStringLiteral("!~*").contains(word.front())) {
        const QChar flag = word.front();
        word.remove(0, 1);
        if (flag == QLatin1Char('!'))
            item.enabled = false;
        else if (flag == QLatin1Char('~'))
            item.visible = false;
        else
            item.selected = true;
    }
    // The label shorthands are compared after the flags are gone, which is what lets "~L" mean an
    // invisible long item. An "_" must become an empty string here, or the width would depend on
    // how the font draws an underscore.
    if (word == QLatin1String("_"))
        word.clear();
    else if (word == QLatin1String("L"))
        word = QString(80, QLatin1Char('W'));
    item.text = word;
    return item;
}

// Items are appended one by one through addItem, so the bar applies its own selection rule on
// each: after "a b c" item 0 is selected without any further call. An empty text adds nothing,
// which is how rows start from an empty bar.
void fill(SelectorBar &bar, const QString &itemsText)
{
    // Skipping empty parts matters for the empty text, which would otherwise split into one empty
    // word and add an item with no label.
    for (const QString &word : itemsText.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        bar.addItem(parseItem(word));
}

// The bar's signals in the order they came: "activated(1)", "selected(1)", "current(1)",
// "selection(1,true)", "count(3)", "items".
struct SelectorSignalLog
{
    // Recording begins with construction, so the log must be created after the set-up whose
    // signals are of no interest. The lambdas hold a pointer to this object, which therefore has
    // to stay where it was built.
    explicit SelectorSignalLog(SelectorBar *bar)
    {
        QObject::connect(bar, &SelectorBar::itemActivated, &context,
            [this](int i, const SelectorBarItem &) { log << QStringLiteral("activated(%1)").arg(i); });
        QObject::connect(bar, &SelectorBar::selectedIndexChanged, &context,
            [this](int i) { log << QStringLiteral("selected(%1)").arg(i); });
        QObject::connect(bar, &SelectorBar::currentChanged, &context,
            [this](int i) { log << QStringLiteral("current(%1)").arg(i); });
        // The flag is read from the item passed with the signal, so this entry also checks that
        // the copy is already up to date when the signal arrives. For index -1 the expected entry
        // is "selection(-1,false)".
        QObject::connect(
            bar, &SelectorBar::selectionChanged, &context, [this](int i, const SelectorBarItem &item) {
                log << QStringLiteral("selection(%1,%2)").arg(i).arg(item.selected ? "true" : "false");
            });
        QObject::connect(bar, &SelectorBar::itemCountChanged, &context,
            [this](int n) { log << QStringLiteral("count(%1)").arg(n); });
        QObject::connect(
            bar, &SelectorBar::itemsChanged, &context, [this] { log << QStringLiteral("items"); });
        // Hidden indexes are joined in the order received, so a list of 1, 3 and 4 is logged as
        // "overflow(1,3,4)" and a change of order would fail the comparison.
        QObject::connect(bar, &SelectorBar::overflowActivated, &context, [this](const QList<int> &hidden) {
            QStringList words;
            for (const int i : hidden)
                words << QString::number(i);
            log << QStringLiteral("overflow(%1)").arg(words.join(QLatin1Char(',')));
        });
    }

    // Receiver of all the connections above. When the log goes out of scope this object dies and
    // Qt drops the connections, so a bar that outlives the log cannot call into it.
    QObject context;
    QStringList log;
};

// The three signals that go with one change of selection, in the order required by the tests. For
// index 2 the result is "selected(2)", "current(2)", "selection(2,true)"; for -1 the last entry
// carries false, since there is no selected item.
QStringList selectionSignals(int index)
{
    return { QStringLiteral("selected(%1)").arg(index), QStringLiteral("current(%1)").arg(index),
        QStringLiteral("selection(%1,%2)").arg(index).arg(index >= 0 ? "true" : "false") };
}

// Exactly the selected index carries the selected flag in every copy the bar hands out.
bool flagsMatchSelection(const SelectorBar &bar)
{
    // With no selection the index is -1, which equals no position in the loop, so every flag has
    // to be false. The copy from selectedItem() is checked separately below because it comes
    // through another getter.
    const QList<SelectorBarItem> items = bar.items();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).selected != (i == bar.selectedIndex()))
            return false;
    }
    return bar.selectedIndex() == -1 || bar.selectedItem().selected;
}

/*
    Operations written as words: "insert 1 x", "remove 3", "disable 2", "enable 2", "hide 2", "show 2",
    "select 1", "clear-selection", "clear".
*/
void apply(SelectorBar &bar, const QString &operation)
{
    // QVERIFY and QFAIL return from this helper only. A failed operation marks the test as failed,
    // but the calling test still runs on to its own comparisons.
    const QStringList words = operation.split(QLatin1Char(' '));
    const QString &verb = words.at(0);
    // Verbs without a number, such as "clear", get -1 and do not use it. "clear-selection" is
    // written with a hyphen so that it stays one word and cannot be taken for "clear" with an
    // argument.
    const int index = words.size() > 1 ? words.at(1).toInt() : -1;
    if (verb == QLatin1String("insert"))
        QVERIFY(bar.insertItem(index, parseItem(words.at(2))));
    else if (verb == QLatin1String("remove"))
        QVERIFY(bar.removeItem(index));
    else if (verb == QLatin1String("disable") || verb == QLatin1String("enable"))
        QVERIFY(bar.setItemEnabled(index, verb == QLatin1String("enable")));
    else if (verb == QLatin1String("hide") || verb == QLatin1String("show"))
        QVERIFY(bar.setItemVisible(index, verb == QLatin1String("show")));
    else if (verb == QLatin1String("select"))
        bar.setSelectedIndex(index);
    else if (verb == QLatin1String("clear-selection"))
        bar.clearSelection();
    else if (verb == QLatin1String("clear"))
        bar.clearItems();
    else
        QFAIL(qPrintable(QStringLiteral("unknown operation ") + operation));
}

// Finds the animation among the bar's children by type, subclasses included, so a second
// QVariantAnimation inside the bar would make the result ambiguous. The bar keeps ownership; a bar
// without one gives null.
QVariantAnimation *indicatorAnimation(SelectorBar &bar)
{
    return bar.findChild<QVariantAnimation *>();
}

// Reads the rectangle currently drawn, which differs from selectedIndicatorGeometry() while an
// animation runs. It goes through the property system by name, so renaming the property would not
// break the build but would give a null rectangle here.
QRect indicatorProperty(const SelectorBar &bar)
{
    return bar.property("animatedIndicatorRect").toRect();
}

// The short form the indicator has while travelling: at most 16 px wide, around the same centre.
// Integer division matters: a rectangle at x 235, width 16, has right edge 250, so (235 + 250) / 2
// - 8 = 234. The pill of a 16 px indicator is thus one pixel left of the indicator itself and the
// two must not be interchanged in comparisons.
QRect pill(const QRect &rect)
{
    const int width = qMin(16, rect.width());
    return QRect((rect.left() + rect.right()) / 2 - width / 2, rect.top(), width, rect.height());
}

// Sets the motion mode for one block and puts the old one back even when a failing QCOMPARE
// returns early. Scopes may be nested, since C++ destroys them in reverse order and each restores
// the mode it found.
struct MotionModeScope
{
    // The old mode is read in the initialiser list, before the body overwrites it.
    explicit MotionModeScope(MotionPolicy::Mode mode)
        : previous(MotionPolicy::instance().mode())
    {
        MotionPolicy::instance().setMode(mode);
    }
    ~MotionModeScope() { MotionPolicy::instance().setMode(previous); }
    MotionPolicy::Mode previous;
};

// Press and release happen at the same point, given in the widget's own coordinates, so positions
// from itemGeometry() and the overflow getters can be passed unchanged.
void click(QWidget *widget, const QPoint &position, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(widget, button, Qt::NoModifier, position);
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus "_data"
// first to fill its table. Because the class has Q_OBJECT and lives in a .cpp file, its moc output
// has to be included after it, at the end.
class SelectorBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "before" prepares the bar silently, "operation" is the one step under test, "selected" the
    // index expected afterwards and "signalsAfter" the complete log of that step. An empty
    // "before" leaves the selection as filling the bar made it.
    void selectionInvariants_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("signalsAfter");

        // Shared tails of the expected logs. They come after the selection signals, so a slot on
        // the count or the items already sees the final selection; operations that keep the number
        // of items end with "items" alone.
        const QStringList counted3 { QStringLiteral("count(3)"), QStringLiteral("items") };
        const QStringList counted4 { QStringLiteral("count(4)"), QStringLiteral("items") };
        const QStringList counted5 { QStringLiteral("count(5)"), QStringLiteral("items") };
        const QStringList items { QStringLiteral("items") };

        QTest::newRow("first item of an empty bar is selected")
            << ""
            << ""
            << "insert 0 *a" << 0 << selectionSignals(0) + QStringList { "count(1)", "items" };
        // The item is added and counted but cannot be selected, so the index stays at -1 and no
        // selection signal is expected for a change that did not take place.
        QTest::newRow("disabled first item selects nothing")
            << ""
            << ""
            << "insert 0 !a" << -1 << QStringList { "count(1)", "items" };
        QTest::newRow("enabling the only item selects it") << "!a"
                                                           << ""
                                                           << "enable 0" << 0 << selectionSignals(0) + items;
        QTest::newRow("showing the only item selects it") << "~a"
                                                          << ""
                                                          << "show 0" << 0 << selectionSignals(0) + items;
        // The same item remains selected, but its index moves from 1 to 2 and listeners hold
        // indexes, so the three signals are still due. The "*" on the new item also checks that a
        // caller's flag cannot take the selection over.
        QTest::newRow("insert before the selection shifts it")
            << "a b"
            << "select 1"
            << "insert 0 *x" << 2 << selectionSignals(2) + counted3;
        QTest::newRow("insert at the selection shifts it")
            << "a b"
            << "select 1"
            << "insert 1 x" << 2 << selectionSignals(2) + counted3;
        // Here neither the selected item nor its index changes, so the log holds nothing but the
        // count and the items, again in spite of the flag on the new item.
        QTest::newRow("insert after the selection keeps it") << "a b"
                                                             << "select 0"
                                                             << "insert 1 *x" << 0 << counted3;
        // An insert ends a cleared selection: the bar looks for a selectable item starting at the
        // insert position, which is the new item itself.
        QTest::newRow("empty selection then insert selects the new item")
            << "a b c"
            << "clear-selection"
            << "insert 1 x" << 1 << selectionSignals(1) + counted4;
        // The list becomes a, !x, b, c. Index 1 is refused and the search goes on upwards, so b at
        // 2 is chosen and not a at 0, though both are one step away.
        QTest::newRow("empty selection then disabled insert selects the nearest")
            << "a b c"
            << "clear-selection"
            << "insert 1 !x" << 2 << selectionSignals(2) + counted4;
        // The new item is last and invisible, so there is nothing further on and the search turns
        // back to c at index 2.
        QTest::newRow("empty selection then hidden insert at the end looks back")
            << "a b c"
            << "clear-selection"
            << "insert 3 ~x" << 2 << selectionSignals(2) + counted4;
        // The next item takes the removed one's index: a different item is selected, so it is announced.
        QTest::newRow("remove selected 3 of 6: the next item takes index 3")
            << "a b !c d e f"
            << "select 3"
            << "remove 3" << 3 << selectionSignals(3) + counted5;
        // After the removal the list is a, b, !c, !e, f. Index 3 now holds the disabled e, so the
        // search continues to f at 4.
        QTest::newRow("remove selected 3 of 6: index 3 is disabled, 4 wins")
            << "a b !c d !e f"
            << "select 3"
            << "remove 3" << 4 << selectionSignals(4) + counted5;
        // After the removal the list is a, b, !c, !e, !f. Indexes 3 and 4 are refused, then the
        // search walks down from 2, which is refused as well, and ends at 1.
        QTest::newRow("remove selected 3 of 6: 3, 4 and 2 refused, 1 wins")
            << "a b !c d !e !f"
            << "select 3"
            << "remove 3" << 1 << selectionSignals(1) + counted5;
        // Both f at 4 and c at 2 are selectable and equally far from 3; the higher index has to
        // win because the search runs forward before it runs back.
        QTest::newRow("remove selected 3 of 6: 4 found before 2")
            << "a b c d !e f"
            << "select 3"
            << "remove 3" << 4 << selectionSignals(4) + counted5;
        // Five items remain but none can be selected, so the result is -1, announced like any
        // other change of selection with "selection(-1,false)" at its end.
        QTest::newRow("remove the only selectable item")
            << "!a !b !c d !e !f"
            << "select 3"
            << "remove 3" << -1 << selectionSignals(-1) + counted5;
        // Counterpart of the insert case: c stays selected while its index drops from 2 to 1, and
        // the new index is announced.
        QTest::newRow("remove before the selection shifts it")
            << "a b c"
            << "select 2"
            << "remove 0" << 1 << selectionSignals(1) + QStringList { "count(2)", "items" };
        QTest::newRow("remove after the selection keeps it")
            << "a b c"
            << "select 0"
            << "remove 2" << 0 << QStringList { "count(2)", "items" };
        QTest::newRow("disable the selected last item looks back")
            << "a b c"
            << "select 2"
            << "disable 2" << 1 << selectionSignals(1) + items;
        QTest::newRow("hide the selected last item looks back")
            << "a !b c"
            << "select 2"
            << "hide 2" << 0 << selectionSignals(0) + items;
        // The forward search runs to the end before any look back. With 2 disabled, d at index 3
        // wins although a at index 0 is nearer to 1, so the rule is direction first and not
        // smallest distance.
        QTest::newRow("disable the selected middle item looks forward first")
            << "a b !c d"
            << "select 1"
            << "disable 1" << 3 << selectionSignals(3) + items;
        // The item is still in the list, only invisible, so the selection goes to -1 without a
        // count signal.
        QTest::newRow("hide the only selectable item clears the selection")
            << "a !b"
            << "select 0"
            << "hide 0" << -1 << selectionSignals(-1) + items;
        QTest::newRow("disable an item that is not selected") << "a b"
                                                              << "select 0"
                                                              << "disable 1" << 0 << items;
        QTest::newRow("clear items") << "a b"
                                     << "select 1"
                                     << "clear" << -1
                                     << selectionSignals(-1) + QStringList { "count(0)", "items" };
        // Nothing was selected before, so clearing must not announce -1 a second time; compare the
        // row above, where the selection signals are present.
        QTest::newRow("clear items without a selection")
            << "!a !b"
            << ""
            << "clear" << -1 << QStringList { "count(0)", "items" };
    }

    // The bar is not shown here: the selection rules have to hold without a window or a layout
    // pass.
    void selectionInvariants()
    {
        QFETCH(QString, items);
        QFETCH(QString, before);
        QFETCH(QString, operation);
        QFETCH(int, selected);
        QFETCH(QStringList, signalsAfter);

        SelectorBar bar;
        fill(bar, items);
        if (!before.isEmpty())
            apply(bar, before);
        // Created between the two steps so that the signals of filling and of "before" stay out of
        // the comparison.
        SelectorSignalLog log(&bar);
        apply(bar, operation);
        QCOMPARE(bar.selectedIndex(), selected);
        QCOMPARE(log.log, signalsAfter);
        // Checked in every row because an insert or removal moves items, and a flag left behind at
        // an old index would not show in selectedIndex().
        QVERIFY(flagsMatchSelection(bar));
    }

    // A row's name is also the key under which the test finds its operation, so both lists must be
    // changed together. "result" is false in all rows: a refused call and a call that changes
    // nothing report the same.
    void badInputChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("result");

        // Each row runs against "a !b ~c d" with item 0 selected.
        for (const char *name : { "insert -1", "insert 5", "remove -1", "remove 4", "text 4", "text same",
                 "glyph same", "name same", "data same", "enable unchanged", "visible unchanged", "select -1",
                 "select disabled", "select hidden", "select 9", "select selected", "itemSelected disabled",
                 "itemSelected hidden", "itemSelected selected", "itemDeselected other", "itemDeselected -1",
                 "overflow same", "font role same", "icon family blank", "icon family padded default" })
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }

    void badInputChangesNothing()
    {
        QFETCH(QString, operation);
        QFETCH(bool, result);

        SelectorBar bar;
        fill(bar, QStringLiteral("a !b ~c d"));
        // Item 3 gets a glyph, data and a name so that the "same" rows have a stored value to
        // repeat. This must come before itemsBefore is taken and before the log is attached.
        bar.setItemIconGlyph(3, QStringLiteral("x"));
        bar.setItemData(3, 7);
        bar.setItemAccessibleName(3, QStringLiteral("Dee"));
        const QList<SelectorBarItem> itemsBefore = bar.items();
        SelectorSignalLog log(&bar);
        // The log does not listen to these three signals, so they get spies of their own. The
        // counts are added up later, as each has to be zero.
        QSignalSpy overflowSpy(&bar, &SelectorBar::overflowBehaviorChanged);
        QSignalSpy roleSpy(&bar, &SelectorBar::itemFontRoleChanged);
        QSignalSpy familySpy(&bar, &SelectorBar::iconFontFamilyChanged);

        // All operations are built for each row but one is run. The lambdas refer to the local bar
        // and are called while it is alive. Setters without a return value are wrapped to return
        // false, which lets one comparison serve both kinds.
        const QHash<QString, std::function<bool()>> operations {
            { "insert -1", [&] { return bar.insertItem(-1, QStringLiteral("x")); } },
            { "insert 5", [&] { return bar.insertItem(5, QStringLiteral("x")); } },
            { "remove -1", [&] { return bar.removeItem(-1); } },
            { "remove 4", [&] { return bar.removeItem(4); } },
            { "text 4", [&] { return bar.setItemText(4, QStringLiteral("x")); } },
            { "text same", [&] { return bar.setItemText(0, QStringLiteral("a")); } },
            { "glyph same", [&] { return bar.setItemIconGlyph(3, QStringLiteral("x")); } },
            { "name same", [&] { return bar.setItemAccessibleName(3, QStringLiteral("Dee")); } },
            { "data same", [&] { return bar.setItemData(3, 7); } },
            { "enable unchanged", [&] { return bar.setItemEnabled(0, true); } },
            { "visible unchanged", [&] { return bar.setItemVisible(2, false); } },
            { "select -1",
                [&] {
                    // -1 is treated as an invalid index and not as a request to deselect; item 0
                    // stays selected. Removing the selection takes clearSelection() or
                    // setItemSelected() with false.
                    bar.setSelectedIndex(-1);
                    return false;
                } },
            { "select disabled",
                [&] {
                    bar.setSelectedIndex(1);
                    return false;
                } },
            { "select hidden",
                [&] {
                    bar.setSelectedIndex(2);
                    return false;
                } },
            { "select 9",
                [&] {
                    bar.setSelectedIndex(9);
                    return false;
                } },
            { "select selected",
                [&] {
                    bar.setSelectedIndex(0);
                    return false;
                } },
            { "itemSelected disabled", [&] { return bar.setItemSelected(1, true); } },
            { "itemSelected hidden", [&] { return bar.setItemSelected(2, true); } },
            { "itemSelected selected", [&] { return bar.setItemSelected(0, true); } },
            { "itemDeselected other", [&] { return bar.setItemSelected(3, false); } },
            { "itemDeselected -1", [&] { return bar.setItemSelected(-1, false); } },
            { "overflow same",
                [&] {
                    // The bar was not given a behaviour before, so silence here also pins
                    // ScrollButtons as the initial value.
                    bar.setOverflowBehavior(Overflow::ScrollButtons);
                    return false;
                } },
            { "font role same",
                [&] {
                    bar.setItemFontRole(Typography::FontRole::Body);
                    return false;
                } },
            { "icon family blank",
                [&] {
                    // A blank name stands for the default family, which is already in use, so
                    // there is no change to announce.
                    bar.setIconFontFamily(QStringLiteral("  \t"));
                    return false;
                } },
            { "icon family padded default",
                [&] {
                    // The surrounding space is trimmed before the comparison with the current
                    // family; comparing first would emit a signal for the same name.
                    bar.setIconFontFamily(QLatin1Char(' ') + Typography::FontFamily::VeloraIcons);
                    return false;
                } },
        };
        // Needed before the call below: value() returns an empty std::function for an unknown key,
        // and calling that throws instead of giving a readable failure.
        QVERIFY(operations.contains(operation));
        QCOMPARE(operations.value(operation)(), result);

        QCOMPARE(bar.selectedIndex(), 0);
        QCOMPARE(log.log, QStringList());
        // Any single emission makes the sum positive, so one comparison covers all three spies.
        QCOMPARE(overflowSpy.count() + roleSpy.count() + familySpy.count(), 0);
        QCOMPARE(bar.itemCount(), 4);
        const QList<SelectorBarItem> itemsAfter = bar.items();
        for (int i = 0; i < itemsAfter.size(); ++i) {
            QCOMPARE(itemsAfter.at(i).text, itemsBefore.at(i).text);
            QCOMPARE(itemsAfter.at(i).enabled, itemsBefore.at(i).enabled);
            QCOMPARE(itemsAfter.at(i).visible, itemsBefore.at(i).visible);
            QCOMPARE(itemsAfter.at(i).selected, itemsBefore.at(i).selected);
        }
        QCOMPARE(bar.iconFontFamily(), Typography::FontFamily::VeloraIcons);
    }

    // Covers the getters' answers when there is nothing to return, and the setters' return values,
    // which say whether something changed.
    void defaultItemsAndSetters()
    {
        SelectorBar bar;
        // Asked of an empty bar: the getter has to cope with index -1 and return an item that is
        // not selected.
        QVERIFY(!bar.selectedItem().selected);
        fill(bar, QStringLiteral("a b"));
        // One index below the range, the first one past the end of two items, and one far outside.
        // Each gives a default item, enabled and visible with no text or data, so a caller cannot
        // tell it from a real blank item by its flags.
        for (const int index : { -1, 2, 50 }) {
            const SelectorBarItem item = bar.itemAt(index);
            QVERIFY(item.text.isEmpty() && item.enabled && item.visible && !item.selected
                && !item.data.isValid());
        }
        bar.clearSelection();
        QVERIFY(bar.selectedItem().text.isEmpty());
        // Item 0 was selected by filling and then cleared, so deselecting 1 changes nothing and
        // returns false. Selecting it returns true once and false when repeated.
        QVERIFY(!bar.setItemSelected(1, false));
        QVERIFY(bar.setItemSelected(1, true));
        QVERIFY(!bar.setItemSelected(1, true));
        // Explicit deselection leaves -1 even though both items are selectable; the search for a
        // replacement belongs to removing, disabling, hiding and inserting.
        QVERIFY(bar.setItemSelected(1, false));
        QCOMPARE(bar.selectedIndex(), -1);

        QSignalSpy family(&bar, &SelectorBar::iconFontFamilyChanged);
        bar.setIconFontFamily(QStringLiteral("  Custom Icons "));
        QCOMPARE(bar.iconFontFamily(), QStringLiteral("Custom Icons"));
        // A blank name falls back to the default. Since a custom family was set just before, this
        // is a real change, and the signal must carry the resolved family and not the blank text.
        bar.setIconFontFamily(QStringLiteral(" "));
        QCOMPARE(bar.iconFontFamily(), Typography::FontFamily::VeloraIcons);
        QCOMPARE(family.count(), 2);
        QCOMPARE(family.at(1).at(0).toString(), Typography::FontFamily::VeloraIcons);

        QSignalSpy items(&bar, &SelectorBar::itemsChanged);
        // A new item has invalid data, so setting an invalid QVariant is no change. That leaves
        // the four calls that follow to account for exactly four itemsChanged signals.
        QVERIFY(bar.setItemData(0, QVariant()) == false);
        QVERIFY(bar.setItemData(0, 3));
        QVERIFY(bar.setItemIconGlyph(0, QStringLiteral("g")));
        QVERIFY(bar.setItemText(0, QStringLiteral("A")));
        QVERIFY(bar.setItemAccessibleName(0, QStringLiteral("Alpha")));
        QCOMPARE(items.count(), 4);
        QCOMPARE(bar.itemAt(0).data.toInt(), 3);
    }

    // "input" is a list of steps separated by ", ", each a verb followed by segment indexes or key
    // names. The bar holds a, a disabled b and c, with 0 selected at the start.
    void activationSignalOrder_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("expected");

        // itemActivated comes before the selection signals, so a slot on it runs ahead of every
        // listener to the selection change.
        const QStringList toTwo = QStringList { "activated(2)" } + selectionSignals(2);
        QTest::newRow("click another segment") << "click 2" << toTwo;
        // Activating the segment that is already selected is silent, without even an "activated"
        // entry; the Home and Enter row checks the same from the keyboard.
        QTest::newRow("click the selected segment") << "click 0" << QStringList();
        QTest::newRow("click a disabled segment") << "click 1" << QStringList();
        QTest::newRow("right button") << "right 2" << QStringList();
        QTest::newRow("arrows skip the disabled segment, then space") << "key Right Space" << toTwo;
        QTest::newRow("arrows alone move only the focus") << "key Right End" << QStringList();
        // End goes to segment 2 and both Right presses leave it there. If the arrows wrapped
        // round, the second would not end on 2 and Return would log something else.
        QTest::newRow("right arrow stops at the last segment") << "key End Right Right Return" << toTwo;
        QTest::newRow("home then enter on the selected") << "key Home Enter" << QStringList();
        QTest::newRow("press on one, release on another") << "drag 0 2" << QStringList();
        // The press on 2 moves the keyboard segment there, while the release over 0 activates
        // nothing. Space then activates 2, and this is what proves where the keyboard segment was.
        QTest::newRow("press moves the focus segment") << "drag 2 0, key Space" << toTwo;
        // Leaving the bar drops the pending press, so a later release does nothing even over the
        // segment that was pressed.
        QTest::newRow("press, leave, come back, release") << "leave 2" << QStringList();
    }

    void activationSignalOrder()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, expected);

        MotionModeScope motion(MotionPolicy::Disabled);
        SelectorBar bar;
        bar.resize(400, 44);
        fill(bar, QStringLiteral("a !b c"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.setFocus();
        SelectorSignalLog log(&bar);
        // Asks for the geometry on every call instead of keeping points, so each step aims at the
        // layout as it is at that moment.
        const auto centre = [&bar](int index) { return bar.itemGeometry(index).center(); };
        for (const QString &step : input.split(QStringLiteral(", "))) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words.at(0) == QLatin1String("click")) {
                click(&bar, centre(words.at(1).toInt()));
            } else if (words.at(0) == QLatin1String("right")) {
                click(&bar, centre(words.at(1).toInt()), Qt::RightButton);
            } else if (words.at(0) == QLatin1String("drag")) {
                QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, centre(words.at(1).toInt()));
                QTest::mouseMove(&bar, centre(words.at(2).toInt()));
                QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, centre(words.at(2).toInt()));
            } else if (words.at(0) == QLatin1String("leave")) {
                const QPoint at = centre(words.at(1).toInt());
                QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, at);
                // The Leave event is sent directly, since moving the simulated pointer out would
                // depend on the window system to deliver one.
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(&bar, &leave);
                QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, at);
            } else {
                // Reached for any verb other than the four above, in practice "key"; mid(1) below
                // drops that word and leaves the key names.
                static const QHash<QString, Qt::Key> keys { { "Right", Qt::Key_Right },
                    { "Left", Qt::Key_Left }, { "Home", Qt::Key_Home }, { "End", Qt::Key_End },
                    { "Space", Qt::Key_Space }, { "Return", Qt::Key_Return }, { "Enter", Qt::Key_Enter } };
                for (const QString &key : words.mid(1))
                    QTest::keyClick(&bar, keys.value(key));
            }
        }
        QCOMPARE(log.log, expected);
    }

    // In a right-to-left layout the next item lies to the left, so Left from index 1 must reach 2.
    // Space then turns the keyboard segment into the selection, which makes it observable.
    void keysFollowTheLayoutDirection()
    {
        MotionModeScope motion(MotionPolicy::Disabled);
        SelectorBar bar;
        bar.setLayoutDirection(Qt::RightToLeft);
        fill(bar, QStringLiteral("a b c"));
        bar.setSelectedIndex(1);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QTest::keyClick(&bar, Qt::Key_Left);
        QTest::keyClick(&bar, Qt::Key_Space);
        QCOMPARE(bar.selectedIndex(), 2);

        // Space without a selectable focus segment is left to the parent.
        bar.clearItems();
        bar.addItem(parseItem(QStringLiteral("!x")));
        // Events start out as accepted, so the bar has to ignore this one explicitly for the check
        // to pass. It is built by hand because QTest::keyClick gives no access to the event
        // afterwards.
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &space);
        QVERIFY(!space.isAccepted());
    }

    // "lands" is the object name of the widget that must have the focus at the end, one on each
    // side of the bar.
    void tabEntersAndLeaves_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("lands");
        QTest::newRow("Tab") << zuzezuza::test::kTab << "after";
        QTest::newRow("Shift+Tab") << zuzezuza::test::kShiftTab << "before";
    }

    void tabEntersAndLeaves()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(QString, lands);

        zuzezuza::test::FocusWindow f;
        auto *bar = new SelectorBar;
        fill(*bar, QStringLiteral("a b c"));
        f.put(bar);
        QVERIFY(f.show());
        // From the widget before the bar one Tab must reach the bar. Its three segments count as a
        // single tab stop, with the arrows moving between them.
        f.before->setFocus();
        zuzezuza::test::pressKey(zuzezuza::test::kTab);
        QCOMPARE(QApplication::focusWidget(), bar);
        // The arrows move inside the bar; Tab and Shift+Tab leave it.
        zuzezuza::test::pressKey(QKeyCombination(Qt::Key_Right));
        QCOMPARE(QApplication::focusWidget(), bar);
        // Starts over from outside so that the tested key follows directly on entering the bar:
        // Tab then goes on to "after", Shift+Tab returns to "before".
        f.before->setFocus();
        zuzezuza::test::pressKey(zuzezuza::test::kTab);
        zuzezuza::test::pressKey(key);
        QCOMPARE(QApplication::focusWidget()->objectName(), lands);
    }

    // Three signals times two kinds of input make six rows; the seventh covers a selection change
    // caused by editing the list and not by the user.
    void slotDeletingTheBar_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("trigger");
        for (const char *signal : { "itemActivated", "selectedIndexChanged", "selectionChanged" }) {
            for (const char *trigger : { "click", "key" })
                QTest::addRow("%s from %s", signal, trigger) << signal << trigger;
        }
        QTest::newRow("selectedIndexChanged from a removal") << "selectedIndexChanged"
                                                             << "remove";
    }

    // A slot may delete the bar while one of its methods is still running. After each emission the
    // bar must therefore check that it still exists before it touches a member or emits the next
    // signal.
    void slotDeletingTheBar()
    {
        QFETCH(QString, signal);
        QFETCH(QString, trigger);

        // Full motion is chosen so that the selection change may start the indicator animation,
        // whose timer could outlive a careless deletion.
        MotionModeScope motion(MotionPolicy::Full);
        QWidget window;
        window.resize(400, 60);
        // The QPointer turns null when the bar is deleted. Deleting the child early is fine for
        // the window, as QObject removes it from its parent's list.
        QPointer<SelectorBar> bar = new SelectorBar(&window);
        bar->resize(400, 44);
        fill(*bar, QStringLiteral("a b c"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto destroy = [&bar] { delete bar.data(); };
        if (signal == QLatin1String("itemActivated"))
            connect(bar, &SelectorBar::itemActivated, &window, destroy);
        else if (signal == QLatin1String("selectedIndexChanged"))
            connect(bar, &SelectorBar::selectedIndexChanged, &window, destroy);
        else
            connect(bar, &SelectorBar::selectionChanged, &window, destroy);
        if (trigger == QLatin1String("click")) {
            click(bar, bar->itemGeometry(1).center());
        } else if (trigger == QLatin1String("key")) {
            // Right only moves the keyboard segment to 1 and emits none of the connected signals,
            // so the bar is still there for the Space press.
            QTest::keyClick(bar, Qt::Key_Right);
            // Only the press: the bar is gone before a release could reach it.
            QTest::keyPress(bar, Qt::Key_Space);
        } else {
            // Item 0 is selected, so b moves up to index 0 and is announced as newly selected; the
            // slot then deletes the bar in the middle of removeItem().
            bar->removeItem(0);
        }
        // Also proves that the slot ran at all: if the signal were not emitted, the bar would
        // still exist.
        QVERIFY(bar.isNull());
        QTest::qWait(1); // a stray timer of the deleted bar would fire here
    }

    // "hidden" holds both invisible items and items pushed out by lack of room. "segments" has one
    // entry per item, with a null rectangle for each that is not shown. The row words give fixed
    // widths, 48 and 220 px, so the numbers can be checked by hand.
    void layoutWindows_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<int>("width");
        QTest::addColumn<Overflow>("behavior");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<QList<QRect>>("segments");
        QTest::addColumn<QList<QRect>>("buttons"); // back, forward, More

        const QRect none;
        const QList<int> noneHidden;
        // Five visible segments of 48 px need exactly 240, so the limit is inclusive and no button
        // appears. The invisible item 2 takes no room: item 3 starts at 96, right after item 1.
        QTest::newRow("exact fit") << "_ _ ~_ _ _ _" << 240 << Overflow::ScrollButtons << ""
                                   << QList<int> { 0, 1, 3, 4, 5 } << QList<int> { 2 }
                                   << QList<QRect> { { 0, 4, 48, 36 }, { 48, 4, 48, 36 }, none,
                                          { 96, 4, 48, 36 }, { 144, 4, 48, 36 }, { 192, 4, 48, 36 } }
                                   << QList<QRect> { none, none, none };
        // Two buttons of 40 px leave 720 of 800. Three segments take 660 and a fourth would need
        // 880, so 3 and 4 are out. The 60 px left over stay empty in front of the forward button.
        QTest::newRow("scroll buttons")
            << "L L L L L" << 800 << Overflow::ScrollButtons << "" << QList<int> { 0, 1, 2 }
            << QList<int> { 3, 4 }
            << QList<QRect> { { 40, 4, 220, 36 }, { 260, 4, 220, 36 }, { 480, 4, 220, 36 }, none, none }
            << QList<QRect> { { 0, 4, 40, 36 }, { 760, 4, 40, 36 }, none };
        // A single button at the end leaves 760, still room for three segments only. With no back
        // button the first one starts at 0 instead of 40.
        QTest::newRow("more button") << "L L L L L" << 800 << Overflow::MoreButton << ""
                                     << QList<int> { 0, 1, 2 } << QList<int> { 3, 4 }
                                     << QList<QRect> { { 0, 4, 220, 36 }, { 220, 4, 220, 36 },
                                            { 440, 4, 220, 36 }, none, none }
                                     << QList<QRect> { none, none, { 760, 4, 40, 36 } };
        QTest::newRow("value outside the enumeration lays out as scroll buttons")
            << "L L L L L" << 800 << Overflow(7) << "" << QList<int> { 0, 1, 2 } << QList<int> { 3, 4 }
            << QList<QRect> { { 40, 4, 220, 36 }, { 260, 4, 220, 36 }, { 480, 4, 220, 36 }, none, none }
            << QList<QRect> { { 0, 4, 40, 36 }, { 760, 4, 40, 36 }, none };
        // The buttons take 80 of 100 px, so the segment is cut to the remaining 20. At least one
        // segment is shown even though it does not fit, and the buttons appear although no other
        // item exists.
        QTest::newRow("a single segment wider than the row is cut")
            << "L" << 100 << Overflow::ScrollButtons << "" << QList<int> { 0 } << noneHidden
            << QList<QRect> { { 40, 4, 20, 36 } }
            << QList<QRect> { { 0, 4, 40, 36 }, { 60, 4, 40, 36 }, none };
        // Item 4 lies outside the first window, so the window is moved to start with it. It is not
        // filled up from the left, though 720 px would have room for two more.
        QTest::newRow("the selected segment starts the window")
            << "L L L L L" << 800 << Overflow::ScrollButtons << "select 4" << QList<int> { 4 }
            << QList<int> { 0, 1, 2, 3 } << QList<QRect> { none, none, none, none, { 40, 4, 220, 36 } }
            << QList<QRect> { { 0, 4, 40, 36 }, { 760, 4, 40, 36 }, none };
        // One button leaves 560: items 0 and 2 take 440, and 3 would need 660. The hidden list
        // merges the invisible 1 and the overflowing 3 in index order.
        QTest::newRow("hidden items are listed with the overflow")
            << "L ~L L L" << 600 << Overflow::MoreButton << "" << QList<int> { 0, 2 } << QList<int> { 1, 3 }
            << QList<QRect> { { 0, 4, 220, 36 }, none, { 220, 4, 220, 36 }, none }
            << QList<QRect> { none, none, { 560, 4, 40, 36 } };
        // Each rectangle is mirrored as width - x - own width: the first segment goes from 40 to
        // 800 - 40 - 220 = 540, and the back button from 0 to 760.
        QTest::newRow("right to left")
            << "L L L L L" << 800 << Overflow::ScrollButtons << "rtl" << QList<int> { 0, 1, 2 }
            << QList<int> { 3, 4 }
            << QList<QRect> { { 540, 4, 220, 36 }, { 320, 4, 220, 36 }, { 100, 4, 220, 36 }, none, none }
            << QList<QRect> { { 760, 4, 40, 36 }, { 0, 4, 40, 36 }, none };
        QTest::newRow("right to left without buttons")
            << "_ _" << 200 << Overflow::ScrollButtons << "rtl" << QList<int> { 0, 1 } << noneHidden
            << QList<QRect> { { 152, 4, 48, 36 }, { 104, 4, 48, 36 } } << QList<QRect> { none, none, none };
        QTest::newRow("a taller widget keeps the row at the top")
            << "_ _" << 200 << Overflow::ScrollButtons << "tall" << QList<int> { 0, 1 } << noneHidden
            << QList<QRect> { { 0, 4, 48, 36 }, { 48, 4, 48, 36 } } << QList<QRect> { none, none, none };
    }

    // Geometry is read straight after the changes, without showing the bar or running the event
    // loop, so the getters have to bring the layout up to date themselves.
    void layoutWindows()
    {
        QFETCH(QString, items);
        QFETCH(int, width);
        QFETCH(Overflow, behavior);
        QFETCH(QString, before);
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, hidden);
        QFETCH(QList<QRect>, segments);
        QFETCH(QList<QRect>, buttons);

        SelectorBar bar;
        bar.resize(width, before == QLatin1String("tall") ? 120 : 44);
        bar.setOverflowBehavior(behavior);
        QCOMPARE(bar.overflowBehavior(), behavior);
        fill(bar, items);
        if (before == QLatin1String("rtl"))
            bar.setLayoutDirection(Qt::RightToLeft);
        else if (before.startsWith(QLatin1String("select")))
            apply(bar, before);
        QCOMPARE(bar.visibleItemIndexes(), shown);
        QCOMPARE(bar.hiddenItemIndexes(), hidden);
        for (int i = 0; i < segments.size(); ++i) {
            QCOMPARE(bar.itemGeometry(i), segments.at(i));
            // An indicator rectangle exists for each segment shown, selected or not, and for no
            // other; this is what lets the indicator be given a target before it moves.
            QCOMPARE(bar.selectedIndicatorGeometry(i).isNull(), segments.at(i).isNull());
        }
        QCOMPARE(bar.overflowBackGeometry(), buttons.at(0));
        QCOMPARE(bar.overflowForwardGeometry(), buttons.at(1));
        QCOMPARE(bar.overflowGeometry(), buttons.at(2));
        // The row keeps its 44 px height in the tall case too, where the widget is 120 px high.
        QCOMPARE(bar.selectorRowGeometry(), QRect(0, 0, width, 44));
        // Painting reads only the records: any layout, whatever the stored behaviour, paints.
        QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
        // No pixel is compared; the point is that painting gets through every layout, including
        // the one for a behaviour value outside the enumeration.
        bar.render(&image);
    }

    void indicatorGeometry()
    {
        SelectorBar bar;
        bar.resize(400, 44);
        // The centre is (left + right) / 2 rounded down. The first segment covers 0 to 219, so its
        // centre is 109 and a 20 px indicator starts at 99. The second covers 220 to 267, centre
        // 243, and its 16 px indicator starts at 235. Vertically, 3 px at the bottom of a segment
        // from 4 to 40 gives 37.
        fill(bar, QStringLiteral("L _ ~L"));
        bar.addItem(SelectorBarItem(QString(), QStringLiteral("g")));
        // 20 px centred at the bottom of a wide segment, narrower on narrow ones.
        QCOMPARE(bar.selectedIndicatorGeometry(0), QRect(99, 37, 20, 3));
        QCOMPARE(bar.selectedIndicatorGeometry(1), QRect(235, 37, 16, 3));
        QCOMPARE(bar.itemGeometry(3), QRect(268, 4, 56, 36));
        QCOMPARE(bar.selectedIndicatorGeometry(3), QRect(285, 37, 20, 3));
        QCOMPARE(bar.selectedIndicatorGeometry(2), QRect());
        // With no animation running, the drawn rectangle has to equal the computed one for the
        // selected segment.
        QCOMPARE(indicatorProperty(bar), bar.selectedIndicatorGeometry(0));
    }

    void scrollAndFocusKeepTheSelectionShown()
    {
        MotionModeScope motion(MotionPolicy::Disabled);
        SelectorBar bar;
        bar.resize(800, 44);
        fill(bar, QStringLiteral("L L L L L"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Both points can be taken once, because the buttons keep their places while the segments
        // between them scroll.
        const QPoint back = bar.overflowBackGeometry().center();
        const QPoint forward = bar.overflowForwardGeometry().center();

        // The forward button would move the window past the selected segment: the window stays on it.
        click(&bar, forward);
        QCOMPARE(bar.visibleItemIndexes(), (QList<int> { 0, 1, 2 }));

        bar.setSelectedIndex(4);
        QCOMPARE(bar.visibleItemIndexes(), QList<int> { 4 });
        click(&bar, back);
        QCOMPARE(bar.visibleItemIndexes(), (QList<int> { 3, 4 }));
        click(&bar, back);
        QCOMPARE(bar.visibleItemIndexes(), (QList<int> { 2, 3, 4 }));
        // The window starts at 2 by now. One step further it would start at 1 and hold 1, 2 and 3,
        // losing the selected 4, so it goes back to starting at the selection.
        click(&bar, back);
        QCOMPARE(bar.visibleItemIndexes(), QList<int> { 4 });

        // Keyboard focus moving out of the window takes the window along; the selection stays.
        bar.setFocus();
        // Two rules meet here: the window normally keeps the selected segment in view, but the
        // keyboard segment has priority once it moves.
        QTest::keyClick(&bar, Qt::Key_Home);
        QVERIFY(bar.visibleItemIndexes().contains(0));
        QCOMPARE(bar.selectedIndex(), 4);
        QTest::keyClick(&bar, Qt::Key_Space);
        QCOMPARE(bar.selectedIndex(), 0);
        QCOMPARE(bar.visibleItemIndexes().first(), 0);

        // A scroll button at the end of its road is disabled: hovering and clicking it do nothing.
        SelectorSignalLog log(&bar);
        // The window starts at 0, so the back button has nowhere to go. The hover comes first
        // because a button under the pointer could otherwise react before the click.
        QTest::mouseMove(&bar, back);
        click(&bar, back);
        QCOMPARE(bar.visibleItemIndexes().first(), 0);
        QCOMPARE(log.log, QStringList());
    }

    // The segment with the keyboard focus is always shown, even when the selected one then is not.
    void focusedSegmentIsShown_data()
    {
        QTest::addColumn<Overflow>("overflow");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("focused");
        // The first window holds 0, 1 and 2, so the third press is the one that steps outside it,
        // onto 3.
        const QList<int> right { Qt::Key_Right, Qt::Key_Right, Qt::Key_Right };
        QTest::newRow("End into the overflow")
            << Overflow::ScrollButtons << 0 << QList<int> { Qt::Key_End } << 4;
        QTest::newRow("End behind the More button")
            << Overflow::MoreButton << 0 << QList<int> { Qt::Key_End } << 4;
        QTest::newRow("Home back to the start")
            << Overflow::ScrollButtons << 4 << QList<int> { Qt::Key_Home } << 0;
        QTest::newRow("Right past the window") << Overflow::ScrollButtons << 0 << right << 3;
    }

    void focusedSegmentIsShown()
    {
        QFETCH(Overflow, overflow);
        QFETCH(int, selected);
        QFETCH(QList<int>, keys);
        QFETCH(int, focused);
        MotionModeScope motion(MotionPolicy::Disabled);
        SelectorBar bar;
        bar.setOverflowBehavior(overflow);
        bar.resize(800, 44);
        fill(bar, QStringLiteral("L L L L L"));
        bar.setSelectedIndex(selected);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // The keys go directly to the widget, so the test does not depend on the window system
        // giving it the focus.
        for (const int key : std::as_const(keys))
            QTest::keyClick(&bar, Qt::Key(key));
        QVERIFY(bar.visibleItemIndexes().contains(focused));
        QVERIFY(bar.itemGeometry(focused).isValid());
        // Moving by keyboard must not select. The Space that follows selects the keyboard segment
        // and so confirms its index, which has no getter used here.
        QCOMPARE(bar.selectedIndex(), selected);
        QTest::keyClick(&bar, Qt::Key_Space);
        QCOMPARE(bar.selectedIndex(), focused);
    }

    void moreButtonReportsHiddenIndexes()
    {
        SelectorBar bar;
        bar.resize(600, 44);
        bar.setOverflowBehavior(Overflow::MoreButton);
        fill(bar, QStringLiteral("L ~L L L L"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        SelectorSignalLog log(&bar);
        // The button leaves 560 px, enough for items 0 and 2. The signal lists the invisible item
        // 1 along with 3 and 4, so a receiver that builds a menu has to check visibility itself.
        click(&bar, bar.overflowGeometry().center());
        QCOMPARE(log.log, QStringList { "overflow(1,3,4)" });
    }

    void indicatorMovement()
    {
        MotionModeScope motion(MotionPolicy::Full);
        SelectorBar bar;
        bar.resize(400, 44);
        fill(bar, QStringLiteral("L _ _"));
        // The same animation object is kept for the whole test, so the pointer stays valid through
        // each restart.
        QVariantAnimation *animation = indicatorAnimation(bar);
        QVERIFY(animation);
        // Targets are read in advance for all three segments; selecting does not change the
        // layout, so they hold for the whole test.
        const QRect first = bar.selectedIndicatorGeometry(0);
        const QRect second = bar.selectedIndicatorGeometry(1);
        const QRect third = bar.selectedIndicatorGeometry(2);

        // A hidden bar jumps.
        bar.setSelectedIndex(1);
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        QCOMPARE(indicatorProperty(bar), second);

        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.setSelectedIndex(0);
        QCOMPARE(animation->state(), QAbstractAnimation::Running);
        // The pill leaves from under the old segment, passes its 16 px form under the new one at 0.55
        // and widens there.
        QCOMPARE(indicatorProperty(bar), pill(second));
        QCOMPARE(animation->keyValueAt(0.0).toRect(), pill(second));
        QCOMPARE(animation->keyValueAt(0.55).toRect(), pill(first));
        // The end value is the full 20 px form, whereas the key at 0.55 is the 16 px pill at the
        // same place. What remains of the run is used for widening.
        QCOMPARE(animation->endValue().toRect(), first);
        QCOMPARE(animation->duration(), 150);

        // A new selection on the way restarts from the previously selected segment, not mid-flight.
        animation->setCurrentTime(70);
        // At 70 of 150 ms the progress is about 0.47, short of 0.55, so the indicator is between
        // the two pills. Setting the time by hand makes this independent of the machine's speed.
        QVERIFY(indicatorProperty(bar) != pill(second));
        bar.setSelectedIndex(2);
        QCOMPARE(indicatorProperty(bar), pill(first));
        QCOMPARE(animation->keyValueAt(0.55).toRect(), pill(third));
        QTRY_COMPARE(indicatorProperty(bar), third);

        // Clearing removes it at once; selecting from nothing grows from the pill of the new segment.
        bar.clearSelection();
        QCOMPARE(indicatorProperty(bar), QRect());
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        bar.setSelectedIndex(0);
        QCOMPARE(indicatorProperty(bar), pill(first));
        QTRY_COMPARE(indicatorProperty(bar), first);

        // With motion disabled the indicator jumps.
        MotionModeScope disabled(MotionPolicy::Disabled);
        // The inner scope overrides Full for the last step. At the end the scopes unwind in
        // reverse, back to Full and then to the mode found at the start.
        bar.setSelectedIndex(1);
        QCOMPARE(indicatorProperty(bar), second);
    }

    // The animation's target is computed when it starts. An insert on the way shifts the segment,
    // so the indicator has to be corrected once the run is over.
    void indicatorFollowsTheListAfterItsAnimation()
    {
        MotionModeScope motion(MotionPolicy::Full);
        SelectorBar bar;
        bar.resize(400, 44);
        fill(bar, QStringLiteral("_ _ _"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.setSelectedIndex(2);
        QCOMPARE(indicatorAnimation(bar)->state(), QAbstractAnimation::Running);
        // The segment moves while the indicator is on its way to where it was.
        bar.insertItem(0, QStringLiteral("L"));
        // The segment moved from x 96 to 316, and its indicator from 111 to 331. The animation
        // still heads for the first of these, so stopping there would leave the indicator under
        // the wrong segment.
        QCOMPARE(bar.selectedIndex(), 3);
        QVERIFY(bar.itemGeometry(0).isValid()); // a layout pass while the indicator still moves
        QTRY_COMPARE(indicatorAnimation(bar)->state(), QAbstractAnimation::Stopped);
        QTRY_COMPARE(indicatorProperty(bar), bar.selectedIndicatorGeometry(3));
    }

    void painting_data()
    {
        zuzezuza::test::addThemeRows();
    }

    // The selection bar is in the accent while the bar takes input; a disabled bar keeps it where it
    // is but fainter against the layer, as its labels are.
    void painting()
    {
        QFETCH(int, theme);
        // Set before the bar is created, so that the bar takes its colours from the row's theme
        // right away.
        const zuzezuza::test::ThemeScope themeScope(theme);
        MotionModeScope motion(MotionPolicy::Disabled);
        SelectorBar bar;
        bar.resize(400, 44);
        fill(bar, QStringLiteral("L _"));
        const QRect indicator = bar.selectedIndicatorGeometry(0);
        // A reference into the bar, so the expected colours are those the bar itself holds for
        // this theme.
        const auto &colors = bar.themeColorsRef();
        const auto barColour = [&](bool enabled) {
            bar.setEnabled(enabled);
            QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            bar.render(&image);
            // QCOMPARE expands to a plain return, which a lambda returning QColor cannot contain,
            // hence the inner lambda. The point lies above the segments, which start at y 4, and
            // to the right of them, as they end at 268, so it shows the layer alone.
            [&] { QCOMPARE(image.pixelColor(QPoint(390, 2)), colors.bgLayer); }();
            return image.pixelColor(indicator.center());
        };
        const QColor enabled = barColour(true);
        const QColor disabled = barColour(false);
        QCOMPARE(enabled, colors.accentDefault);
        // Two steps of tolerance per channel allow for rounding when a colour is blended into the
        // premultiplied image; the enabled colour is compared exactly.
        const QColor expected = over(colors.accentDisabled, colors.bgLayer);
        QVERIFY2(std::abs(disabled.red() - expected.red()) <= 2 && std::abs(disabled.green() - expected.green()) <= 2
                && std::abs(disabled.blue() - expected.blue()) <= 2,
            qPrintable(disabled.name()));
        QVERIFY(contrastRatio(disabled, colors.bgLayer) < contrastRatio(enabled, colors.bgLayer));
    }

    void disabledBarDimsItsButtons()
    {
        MotionModeScope motion(MotionPolicy::Disabled);
        // Builds a new bar on each call, so nothing such as a hover or scroll position carries
        // over between the images. Three 220 px segments in 400 px always overflow, which
        // guarantees that the button exists.
        const auto forwardButton = [](bool barEnabled, int selected) {
            SelectorBar bar;
            bar.resize(400, 44);
            fill(bar, QStringLiteral("L L L"));
            bar.setSelectedIndex(selected);
            bar.setEnabled(barEnabled);
            QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
            bar.render(&image);
            return image.copy(bar.overflowForwardGeometry());
        };
        // Scrolled to the end, the forward button is disabled by the strip's state.
        const QImage dimmed = forwardButton(true, 2);
        // The first check shows that the two states look different at all. Without it the equality
        // below would also hold if the button were drawn alike in both.
        QVERIFY(forwardButton(true, 0) != dimmed);
        QCOMPARE(forwardButton(false, 0), dimmed);
    }

    // As long as the caller sets no description, the bar supplies one: the accessible name of the
    // selected item if there is one, otherwise its text, and nothing without a selection.
    void accessibleDescriptionFollowsTheSelection()
    {
        SelectorBar bar;
        fill(bar, QStringLiteral("Mail Files"));
        QCOMPARE(bar.accessibleDescription(), QStringLiteral("Mail"));
        bar.setItemAccessibleName(1, QStringLiteral("All files"));
        bar.setSelectedIndex(1);
        QCOMPARE(bar.accessibleDescription(), QStringLiteral("All files"));
        bar.clearSelection();
        QCOMPARE(bar.accessibleDescription(), QString());
        // From here on the caller's text has priority, and a later selection change must not
        // overwrite it.
        bar.setAccessibleDescription(QStringLiteral("Sections"));
        bar.setSelectedIndex(0);
        QCOMPARE(bar.accessibleDescription(), QStringLiteral("Sections"));
    }

    // Rows list the events in order. Changes to the list announce the reorder before the
    // selection, so that an index is looked up in the new list; hiding the selected item announces
    // the selection before the state.
    void accessibilityNotifications_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QList<QAccessible::Event>>("events");

        using A = QAccessible;
        QTest::newRow("insert that moves the selection")
            << "insert 0 x" << QList<A::Event> { A::ObjectReorder, A::Selection };
        // Item 1 stays selected at its index, so the reorder stands alone.
        QTest::newRow("insert after the selection") << "insert 3 x" << QList<A::Event> { A::ObjectReorder };
        QTest::newRow("remove the selected")
            << "remove 1" << QList<A::Event> { A::ObjectReorder, A::Selection };
        QTest::newRow("clear") << "clear" << QList<A::Event> { A::ObjectReorder, A::Selection };
        QTest::newRow("text") << "text" << QList<A::Event> { A::NameChanged };
        QTest::newRow("disable another") << "disable 2" << QList<A::Event> { A::StateChanged };
        QTest::newRow("hide the selected") << "hide 1" << QList<A::Event> { A::Selection, A::StateChanged };
        // Selecting by program also moves the keyboard segment, and with the focus in the bar that
        // is announced too. The row below moves the keyboard segment alone and expects no
        // selection event.
        QTest::newRow("select while focused")
            << "focus, select 2" << QList<A::Event> { A::Selection, A::Focus };
        QTest::newRow("keyboard focus moving") << "focus, key" << QList<A::Event> { A::Focus };
    }

    void accessibilityNotifications()
    {
        QFETCH(QString, operation);
        QFETCH(QList<QAccessible::Event>, events);

        MotionModeScope motion(MotionPolicy::Disabled);
        SelectorBar bar;
        fill(bar, QStringLiteral("a b c"));
        bar.setSelectedIndex(1);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // "focus" is recognised as the first step only, since it belongs to the set-up and has to
        // be finished before recording starts.
        QStringList steps = operation.split(QStringLiteral(", "));
        if (steps.first() == QLatin1String("focus")) {
            // Qt announces the focus change itself; only what follows is recorded.
            steps.removeFirst();
            // A widget has the focus only while its window is active, so activation is awaited
            // before setFocus() is called and checked.
            bar.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&bar));
            bar.setFocus(Qt::TabFocusReason);
            QVERIFY(bar.hasFocus());
        } else {
            // The shown window may have received the focus by itself; without this a focus event
            // could turn up in rows that do not expect one.
            bar.clearFocus();
        }
        // Created after the bar is filled, selected and focused, so the events of those steps are
        // not recorded.
        AccessibilityEventRecorder recorder;
        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("text"))
                bar.setItemText(0, QStringLiteral("A"));
            else if (step == QLatin1String("key"))
                QTest::keyClick(&bar, Qt::Key_Right);
            else
                apply(bar, step);
        }
        // The five kinds that occur in the rows. Qt sends others of its own, for example for
        // showing a window, which would make an unfiltered comparison depend on the platform.
        const QList<QAccessible::Event> ours { QAccessible::ObjectReorder, QAccessible::Selection,
            QAccessible::Focus, QAccessible::NameChanged, QAccessible::StateChanged };
        QCOMPARE(recorder.eventsWithPartsFor(&bar, ours), events);
    }
};

ZUZEZUZA_TEST(SelectorBarTest);

#include "tst_selectorbar.moc"
