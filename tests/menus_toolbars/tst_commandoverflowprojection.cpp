/*
 * Checks how a row of commands is split between what stays visible and what overflows when the
 * width runs out, and the helpers that tidy separators and add up widths. The Row fixture builds
 * real actions from a short string and turns result lists back into one, so most cases read as
 * text in and text out. Its width function looks up a per-letter table and counts its calls. The
 * Row owns the actions and is captured by that function, so it has to outlive both the function
 * and the lists.
 */
#include "TestRunner.h"

#include "menus_toolbars/CommandOverflowProjection_p.h"

#include <QtGui/QAction>
#include <QtTest/QTest>

#include <memory>
#include <vector>

using namespace velora::menus_toolbars::detail;

namespace {

// A row described by letters: "A".."Z" are commands (width 40 unless a width is given), "|" is a
// separator, "~" a null entry. Priorities: lower-case letter = low, "!" after a letter = high.
class Row
{
public:
    explicit Row(const QString &spec)
    {
        for (qsizetype i = 0; i < spec.size(); ++i) {
            const QChar c = spec.at(i);
            if (c == QLatin1Char('~')) {
                list.append(nullptr);
                continue;
            }
            if (c == QLatin1Char('!')) {
                // Changes the entry just added, so "!" needs a real action before it; at the start
                // or after "~" there is nothing to dereference.
                list.constLast()->setPriority(QAction::HighPriority);
                continue;
            }
            auto action = std::make_unique<QAction>();
            if (c == QLatin1Char('|')) {
                action->setSeparator(true);
            } else {
                // Upper-casing keeps the priority out of the text: "AbCDE" is described as "ACD"
                // and "BE", and widths are looked up by the capital letter.
                action->setText(QString(c.toUpper()));
                if (c.isLower())
                    action->setPriority(QAction::LowPriority);
            }
            // The raw pointer is taken before the move, which leaves the unique_ptr null.
            list.append(action.get());
            owned.push_back(std::move(action));
        }
    }

    // Dereferences each entry, so it suits results, from which nulls must already be gone, and not
    // the input list.
    QString describe(const QList<QAction *> &actions) const
    {
        QString text;
        for (QAction *action : actions)
            text += action->isSeparator() ? QStringLiteral("|") : action->text();
        return text;
    }

    QList<QAction *> list;
    QHash<QString, int> widths;
    int calls = 0;

    CommandWidthFunction widthOf()
    {
        return [this](QAction *action) {
            // Counted before the early return, so nulls and separators would show up in the total
            // as well.
            ++calls;
            if (!action || action->isSeparator())
                return 0;
            return widths.value(action->text(), 40);
        };
    }

private:
    std::vector<std::unique_ptr<QAction>> owned;
};

} // namespace

class CommandOverflowProjectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void projection_data();
    void projection();
    void normalization_data();
    void normalization();
    void widthOfARow();
    void widthIsMeasuredAfresh();
    void commandRows();
};

void CommandOverflowProjectionTest::projection_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("available");
    QTest::addColumn<bool>("dynamic");
    QTest::addColumn<bool>("reserveMore");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("overflowed");

    // Five commands need 5 * 40 + 4 * 4 = 216. With the More button (40) and its gap (4), four
    // need 216 and three need 172, so D and E leave.
    QTest::newRow("rightmost leave first") << "ABCDE" << 200 << true << false << "ABC" << "DE";
    QTest::newRow("low priority leaves first") << "AbCDE" << 200 << true << false << "ACD" << "BE";
    // D and then C leave although E stands further right; the overflow still lists them in row
    // order.
    QTest::newRow("high priority leaves last") << "ABCDE!" << 200 << true << false << "ABE" << "CD";
    QTest::newRow("fits: only tidied") << "|Ab|CD" << 400 << true << false << "AB|CD" << "";
    QTest::newRow("no dynamic overflow") << "ABCDE" << 10 << false << false << "ABCDE" << "";
    // A goes first as low priority, then C, since B and More fill 40 + 4 + 40 = 84 exactly. The
    // separator ends up between the overflowed commands and is trimmed from the visible side.
    QTest::newRow("separators follow their commands") << "a|BC" << 84 << true << false << "B" << "A|C";
    QTest::newRow("no width at all") << "ABC" << 0 << true << false << "" << "ABC";
    // ABCD alone would fit exactly at 172, but the reserved button pushes it to 216, so D leaves.
    QTest::newRow("More reserved up front") << "ABCD" << 172 << true << true << "ABC" << "D";
    QTest::newRow("nulls are skipped") << "~A~B~" << 84 << true << false << "AB" << "";
}

void CommandOverflowProjectionTest::projection()
{
    QFETCH(QString, row);
    QFETCH(int, available);
    QFETCH(bool, dynamic);
    QFETCH(bool, reserveMore);
    QFETCH(QString, visible);
    QFETCH(QString, overflowed);

    Row actions(row);
    CommandOverflowProjectionOptions options;
    options.availableWidth = available;
    options.dynamicOverflow = dynamic;
    options.reserveMore = reserveMore;
    const CommandOverflowProjection result = projectCommandOverflow(actions.list, options, actions.widthOf());
    QCOMPARE(actions.describe(result.visible), visible);
    QCOMPARE(actions.describe(result.overflowed), overflowed);
}

void CommandOverflowProjectionTest::normalization_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("keep");
    QTest::addColumn<QString>("expected");

    QTest::newRow("edges and runs") << "|A||B|" << "AB" << "A|B";
    // Both separators around the dropped B survive next to each other and have to merge into one.
    QTest::newRow("dropped command between") << "A|B|C" << "AC" << "A|C";
    QTest::newRow("dropped before a separator") << "AB|C" << "AC" << "A|C";
    QTest::newRow("nothing kept") << "|A|" << "" << "";
}

void CommandOverflowProjectionTest::normalization()
{
    QFETCH(QString, row);
    QFETCH(QString, keep);
    QFETCH(QString, expected);

    Row actions(row);
    QSet<QAction *> kept;
    for (QAction *action : actions.list) {
        // Separators are left out of the kept set, so the function under test has to decide about
        // them from their neighbours.
        if (action && !action->isSeparator() && keep.contains(action->text()))
            kept.insert(action);
    }
    QCOMPARE(actions.describe(normalizedProjection(actions.list, kept)), expected);
}

void CommandOverflowProjectionTest::widthOfARow()
{
    Row actions(QStringLiteral("ABC"));
    // A command of zero width adds no gap either: 40 + 4 + 40 = 84, and More brings 4 + 40 for
    // 128. With no commands, More stands alone at 40 without a gap.
    actions.widths.insert(QStringLiteral("B"), 0);
    QCOMPARE(projectedCommandWidth(actions.list, false, 40, 4, actions.widthOf()), 84);
    QCOMPARE(projectedCommandWidth(actions.list, true, 40, 4, actions.widthOf()), 128);
    QCOMPARE(projectedCommandWidth({}, true, 40, 4, actions.widthOf()), 40);
    QCOMPARE(projectedCommandWidth({}, false, 40, 4, actions.widthOf()), 0);
    // An empty width function is accepted and gives 0 rather than being called.
    QCOMPARE(projectedCommandWidth(actions.list, false, 40, 4, {}), 0);

    // Host-supplied widths are not bounded; the sum saturates instead of wrapping.
    actions.widths.insert(QStringLiteral("A"), std::numeric_limits<int>::max());
    actions.widths.insert(QStringLiteral("C"), std::numeric_limits<int>::max());
    QCOMPARE(projectedCommandWidth(actions.list, false, 40, 4, actions.widthOf()), std::numeric_limits<int>::max());
}

void CommandOverflowProjectionTest::widthIsMeasuredAfresh()
{
    Row actions(QStringLiteral("ABCDE"));
    CommandOverflowProjectionOptions options;
    options.availableWidth = 200;
    // The result is dropped because the number of width calls is what matters: the reduced rows
    // are measured again instead of subtracting from the first total.
    projectCommandOverflow(actions.list, options, actions.widthOf());
    // Unreduced row (5), then rows of 4 and 3 commands.
    QCOMPARE(actions.calls, 5 + 4 + 3);
}

void CommandOverflowProjectionTest::commandRows()
{
    Row separators(QStringLiteral("||~"));
    // Neither separators nor a null count as a command.
    QVERIFY(!hasCommandRows(separators.list));
    QVERIFY(nonSeparatorSet(separators.list).isEmpty());
    Row mixed(QStringLiteral("|A"));
    QVERIFY(hasCommandRows(mixed.list));
    QCOMPARE(nonSeparatorSet(mixed.list).size(), 1);

    CommandActionModel model(nullptr);
    QAction shown(QStringLiteral("Shown")), hidden(QStringLiteral("Hidden"));
    // A hidden action stays in the model but is left out of the visible list.
    hidden.setVisible(false);
    model.add(CommandActionModel::Section::Primary, &shown);
    model.add(CommandActionModel::Section::Primary, &hidden);
    QCOMPARE(visiblePresentableActions(model, CommandActionModel::Section::Primary), QList<QAction *>{ &shown });
}

ZUZEZUZA_TEST(CommandOverflowProjectionTest);
#include "tst_commandoverflowprojection.moc"
