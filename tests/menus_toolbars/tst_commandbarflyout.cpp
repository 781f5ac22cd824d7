/*
 * Opens a CommandBarFlyout in a real window, drives it with calls, keys and clicks, and checks
 * placement, content, focus and what survives a close. A test builds a Fixture, registers actions,
 * opens the flyout and reads geometry, menu rows or the focused target back, partly from its
 * private state. The expected sizes share one scheme: the widget reaches 16 px beyond the card on
 * each side, the card insets its content by 4 px, and a command is 40 px tall, so a row alone
 * gives 40 + 8 + 32 = 80 px. Checks with QTRY wait for work that may finish in a later event-loop
 * turn.
 */
#include "MenuTestSupport.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/ThemeRegistry.h"
#include "layout/Divider.h"
#include "menus_toolbars/CommandAccessibility_p.h"
#include "menus_toolbars/CommandBarFlyout.h"
#include "menus_toolbars/CommandBarFlyout_p.h"
#include "menus_toolbars/CommandPresenter_p.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

using velora::MotionPolicy;
using velora::dialogs_flyouts::Popup;
using velora::menus_toolbars::CommandBarFlyout;
using velora::menus_toolbars::CommandBarFlyoutPrivate;
using velora::menus_toolbars::detail::CommandPresenter;
using namespace zuzezuza::test;

using Mode = CommandBarFlyout::ShowMode;
using Area = CommandBarFlyoutPrivate::FocusArea;

namespace {

// A window with a focused editor (the focus before opening), an anchor button and a flyout with
// commands registered by name.
struct Fixture
{
    // The editor, anchor and flyout are children of the window and die with it, so the raw
    // pointers hold as long as window does, unless a test deletes one itself. The size limits
    // where the card may go and how many commands fit in the row. The anchor's place, (200, 100)
    // with 80x32, is part of the expected numbers in the placement tests.
    explicit Fixture(const QSize &size = QSize(800, 600))
    {
        window = std::make_unique<QWidget>();
        window->setGeometry(QRect(QPoint(0, 0), size));
        editor = new QLineEdit(window.get());
        editor->setGeometry(10, 10, 120, 30);
        anchor = new QPushButton(QStringLiteral("Anchor"), window.get());
        anchor->setGeometry(200, 100, 80, 32);
        flyout = new CommandBarFlyout(window.get());
        // Without animation an opening or closing is complete when the call returns, so tests may
        // read state, position and size on the next line.
        flyout->setAnimationEnabled(false);
        window->show();
        window->activateWindow();
        // QApplication::focusWidget() reports a widget of the active window, so the editor gets
        // focus after activation. A window that fails to activate gives a warning here, not a
        // failure; the focus checks of the test then show the consequence.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window not active");
        editor->setFocus(Qt::OtherFocusReason);
    }

    QAction *primary(const QString &text)
    {
        // The window owns the action, not the flyout. It therefore outlives a deleted flyout, and
        // the same action can be registered with a second flyout for comparison.
        auto *action = new QAction(text, window.get());
        flyout->addPrimaryAction(action);
        return action;
    }

    QAction *secondary(const QString &text)
    {
        auto *action = new QAction(text, window.get());
        flyout->addSecondaryAction(action);
        return action;
    }

    // Three short row commands and two secondary commands.
    void fill()
    {
        // With the menu expanded this gives six focus targets, indices 0 to 5: Cut, Copy, Paste,
        // More, Select all, Undo. The focus tests count their Tab and arrow steps against that
        // order.
        for (const char *text : { "Cut", "Copy", "Paste" })
            primary(QString::fromLatin1(text));
        secondary(QStringLiteral("Select all"));
        secondary(QStringLiteral("Undo"));
    }

    // The flyout pointer is not cleared when a test deletes the flyout, so neither this nor the
    // helpers built on it may be called after that.
    CommandBarFlyoutPrivate *d() const { return CommandBarFlyoutPrivate::get(flyout); }

    QWidget *focusedWidget() const { return QApplication::focusWidget(); }

    // The area and action of the focused target, as the flyout sees it.
    QPair<Area, QString> focusedTarget() const
    {
        const auto targets = d()->focusTargets();
        const int index = d()->focusTargetIndex(QApplication::focusWidget());
        if (index < 0)
            return { Area::Primary, QStringLiteral("<none>") };
        const auto &target = targets.at(index);
        return { target.area, target.action ? target.action->text() : QStringLiteral("More") };
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to whichever widget has focus, as real typing would, so they reach the flyout
        // only once focus is inside it. The window is the fallback when nothing has focus.
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window.get(), Qt::Key(key), modifiers);
    }

    QWidget *more() const
    {
        // The button exists also while it is hidden, so callers ask the result for isVisible()
        // rather than testing it for null.
        return flyout->findChild<QWidget *>(QStringLiteral("VeloraCommandBarFlyout.MoreButton"));
    }

    QList<QWidget *> visibleRows() const
    {
        QList<QWidget *> rows;
        // The list holds group separators as well as command rows, and it keeps its widgets while
        // the menu is collapsed, hence the filter on visibility. Counts taken from the result
        // include separators.
        for (QWidget *widget : std::as_const(d()->menuRowWidgets)) {
            if (widget->isVisible())
                rows.append(widget);
        }
        return rows;
    }

    std::unique_ptr<QWidget> window;
    QLineEdit *editor = nullptr;
    QPushButton *anchor = nullptr;
    CommandBarFlyout *flyout = nullptr;
};

} // namespace

// QtTest runs each private slot as a test of its own; a slot ending in _data fills the table for
// the slot it is named after, and init() and cleanup() run around each table row. Since the class
// has Q_OBJECT and is defined in a source file, the generated .moc has to be included after it at
// the end.
class CommandBarFlyoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void invocationTargetIsChecked();
    void emptyFlyoutRefusesToOpen_data();
    void emptyFlyoutRefusesToOpen();
    void sizeHintsWithoutCommands();
    void reopeningPresentsAfresh();
    void reopeningFollowsChangesMadeWhileClosed_data();
    void reopeningFollowsChangesMadeWhileClosed();
    void showModeTurnsFocusOnOpen();
    void showAtOpenFlyoutMovesIt();
    void pointPlacement_data();
    void pointPlacement();
    void setAnchorLeavesPointMode();
    void destroyedPointTargetCloses();
    void smallHostWarnsOnce();

    void openingState_data();
    void openingState();
    void groupSeparatorOnlyBetweenGroups_data();
    void groupSeparatorOnlyBetweenGroups();
    void alwaysExpandedShowsOverflowWithoutMore();
    void collapseRefusedWithoutRow();
    void rightToLeftRow();
    void longMenuScrolls();
    void checkedMenuRowShowsItsCheckMarkAlone_data();
    void checkedMenuRowShowsItsCheckMarkAlone();
    void rowWidgetsSurvivePresentationChanges();
    void fillingClosedFlyoutBuildsEachWidgetOnce();
    void relayoutMatchesFreshFlyout_data();
    void relayoutMatchesFreshFlyout();
    void buildingAgainMatchesFirstBuild_data();
    void buildingAgainMatchesFirstBuild();
    void openFlyoutRemeasuresChangedCommands_data();
    void openFlyoutRemeasuresChangedCommands();
    void surfaceIsTaggedForCommandConsumers();
    void closesWhenCommandsAreGone();
    void removedActionLeavesNoTrace();

    void commandActivation();
    void commandMayDeleteFlyoutOrAction_data();
    void commandMayDeleteFlyoutOrAction();
    void expandedChangedSlotMayDeleteFlyout();
    void nestedRecomputeIsDropped();

    void standardFocusAndTab();
    void rowAndMenuArrows();
    void rowFocusFollowsTheReadingDirection_data();
    void rowFocusFollowsTheReadingDirection();
    void downOnMoreExpandsIntoMenu();
    void transientEngagement();
    void closeTimeFocus_data();
    void closeTimeFocus();
    void focusFromAnotherWindowIsNeverRestored();
    void collapseMovesFocusToMore();
    void focusSurvivesReprojection();
    void resizeMovingTheFocusedCommandKeepsThePosition();
    void reopeningReturnsToTheCommandUsedLast_data();
    void reopeningReturnsToTheCommandUsedLast();
    void moreButtonStateFollowsEachOpening_data();
    void moreButtonStateFollowsEachOpening();
};

void CommandBarFlyoutTest::initTestCase()
{
    velora::initializeResources();
}

void CommandBarFlyoutTest::init()
{
    // Some tests leave the Dark theme or a font scale of 2.0 behind without undoing it. Theme
    // state is shared by the whole process, so it is reset before each test instead of in each
    // place that changes it.
    resetMenuThemeState();
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
}

void CommandBarFlyoutTest::cleanup()
{
    // This also runs after a test that returned early from a failed check, so the process-wide
    // motion policy does not stay Disabled for whatever runs next.
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void CommandBarFlyoutTest::invocationTargetIsChecked()
{
    Fixture f;
    f.fill();

    // ignoreMessage has to be set up before the call that warns. It swallows one matching message
    // and fails the test if none arrives, so each rejection is checked for its warning as well as
    // for the flyout staying closed.
    QTest::ignoreMessage(
        QtWarningMsg, "showAt rejected: target is null or has no window target= QWidget(0x0)");
    f.flyout->showAt(nullptr);
    QVERIFY(!f.flyout->isOpen());

    // foreign is a live widget, but its top-level window is other, not the window the flyout
    // belongs to. The refusal must leave no trace: the flyout stays closed and anchor() stays
    // null.
    QWidget other;
    other.setObjectName(QStringLiteral("other"));
    other.resize(200, 200);
    other.show();
    auto *foreign = new QWidget(&other);
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(
            QStringLiteral("^showAtPoint rejected: target belongs to another top-level window "
                           "ownerWindow= QWidget\\(.*\\) targetWindow= QWidget\\(.*\"other\"\\)$")));
    f.flyout->showAtPoint(foreign, QPoint(1, 1));
    QVERIFY(!f.flyout->isOpen());
    QVERIFY(f.flyout->anchor() == nullptr);

    // Built without a parent, this flyout has no window to open in. It gets a command and a valid
    // anchor so that the missing window, and not an empty command list or a bad target, is what it
    // reports.
    CommandBarFlyout orphan;
    orphan.addPrimaryAction(new QAction(QStringLiteral("Cut"), &orphan));
    QTest::ignoreMessage(QtWarningMsg, "showAt rejected: CommandBarFlyout has no owning window");
    orphan.showAt(f.anchor);
    QVERIFY(!orphan.isOpen());
}

void CommandBarFlyoutTest::emptyFlyoutRefusesToOpen_data()
{
    QTest::addColumn<bool>("separatorsOnly");
    QTest::addColumn<bool>("atPoint");
    // The two rows pair the two kinds of empty content with the two ways of opening, so both entry
    // points and both contents are covered without running all four combinations.
    QTest::newRow("separators, showAt") << true << false;
    QTest::newRow("invisible commands, showAtPoint") << false << true;
}

void CommandBarFlyoutTest::emptyFlyoutRefusesToOpen()
{
    QFETCH(bool, separatorsOnly);
    QFETCH(bool, atPoint);

    Fixture f;
    auto *action = f.primary(QStringLiteral("Cut"));
    auto *other = f.secondary(QStringLiteral("Undo"));
    if (separatorsOnly) {
        // A separator is an action but not a command. A flyout that holds nothing else must refuse
        // to open, just as one with hidden commands does.
        action->setSeparator(true);
        other->setSeparator(true);
    } else {
        action->setVisible(false);
        other->setVisible(false);
    }
    if (atPoint) {
        QTest::ignoreMessage(
            QtWarningMsg, "showAtPoint rejected: CommandBarFlyout has no presentable commands");
        f.flyout->showAtPoint(f.anchor, QPoint(0, 0));
    } else {
        QTest::ignoreMessage(QtWarningMsg, "showAt rejected: CommandBarFlyout has no presentable commands");
        f.flyout->showAt(f.anchor);
    }
    QVERIFY(!f.flyout->isOpen());
    QVERIFY(!f.flyout->isVisible());
}

void CommandBarFlyoutTest::sizeHintsWithoutCommands()
{
    Fixture f;
    // Both extents are one 40 px command target plus 4 px of inset on each side, 48, plus 16 px
    // outside the card on each side: 48 + 32 = 80. An empty flyout thus still reports a usable
    // size, and adding commands does not raise the minimum.
    QCOMPARE(f.flyout->sizeHint(), QSize(80, 80));
    QCOMPARE(f.flyout->minimumSizeHint(), QSize(80, 80));
    f.fill();
    QCOMPARE(f.flyout->minimumSizeHint(), QSize(80, 80));
    QCOMPARE(f.flyout->sizeHint().height(), 80); // closed: collapsed, the row alone
}

// Closing only sizes the hidden surface; every opening must place and show the rows for its own mode.
void CommandBarFlyoutTest::reopeningPresentsAfresh()
{
    Fixture f;
    f.fill();
    // The rectangles are mapped to the flyout's coordinates, so they compare between openings
    // whatever container the rows sit in.
    const auto visibleRows = [&f] {
        QList<QRect> rows;
        for (QWidget *widget : std::as_const(f.d()->menuRowWidgets)) {
            if (widget->isVisible())
                rows.append(QRect(widget->mapTo(f.flyout, QPoint(0, 0)), widget->size()));
        }
        return rows;
    };
    f.flyout->showAt(f.anchor);
    const QList<QRect> expandedRows = visibleRows();
    const QSize expandedSize = f.flyout->size();
    QCOMPARE(expandedRows.size(), 2);
    f.flyout->close();
    QCOMPARE(f.flyout->sizeHint().height(), 80); // collapsed again while closed

    // The collapsed opening in between is what could leave rows hidden or misplaced: it shows the
    // row alone, 80 px high, while the two menu rows live on as widgets. The last opening has to
    // bring them back at the same rectangles and the same total size as the first.
    f.flyout->setShowMode(Mode::Transient);
    f.flyout->showAt(f.anchor);
    QVERIFY(!f.flyout->isExpanded());
    QVERIFY(visibleRows().isEmpty());
    QCOMPARE(f.flyout->size().height(), 80);
    f.flyout->close();

    f.flyout->setShowMode(Mode::Standard);
    f.flyout->showAt(f.anchor);
    QVERIFY(f.flyout->isExpanded());
    QCOMPARE(f.flyout->size(), expandedSize);
    QCOMPARE(visibleRows(), expandedRows);
}

void CommandBarFlyoutTest::reopeningFollowsChangesMadeWhileClosed_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("window narrowed") << QStringLiteral("narrow");
    QTest::newRow("command text lengthened") << QStringLiteral("text");
    QTest::newRow("command hidden") << QStringLiteral("hide");
    QTest::newRow("always expanded") << QStringLiteral("always");
}

// An opening with nothing changed reuses the last split of the commands into row and menu; whatever
// changed while the flyout was closed must still reach that split.
void CommandBarFlyoutTest::reopeningFollowsChangesMadeWhileClosed()
{
    QFETCH(QString, change);
    Fixture f(QSize(900, 600));
    // At 900 px the six commands fit, which the first opening confirms by comparing the visible
    // list with the full one. The secondary command makes the More button appear, so that the
    // always-expanded case can see it go.
    QList<QAction *> row;
    for (int i = 0; i < 6; ++i)
        row.append(f.primary(QStringLiteral("Command %1").arg(i)));
    f.secondary(QStringLiteral("Secondary"));
    f.flyout->showAt(f.anchor);
    QCOMPARE(f.d()->visiblePrimaryActions, row);
    QVERIFY(f.more()->isVisible());
    f.flyout->close();

    QList<QAction *> expected = row;
    if (change == QLatin1String("narrow")) {
        f.window->resize(300, 600);
    } else if (change == QLatin1String("text")) {
        row.first()->setText(
            QStringLiteral("A caption far longer than any command had before it, and longer"));
    } else if (change == QLatin1String("hide")) {
        row.at(2)->setVisible(false);
        expected.removeAt(2);
    } else {
        f.flyout->setAlwaysExpanded(true);
    }
    // Delivers the resize and any queued notifications while the flyout is still closed, so the
    // opening below starts from a settled state.
    QCoreApplication::processEvents();
    f.flyout->showAt(f.anchor);
    QVERIFY(f.flyout->isOpen());
    // Hiding a command frees room, so the other five stay in the row in their order. Narrowing the
    // window to 300 px or lengthening one caption leaves too little room, so at least one command
    // has to move to the overflow list.
    if (change == QLatin1String("hide")) {
        QCOMPARE(f.d()->visiblePrimaryActions, expected);
    } else if (change == QLatin1String("always")) {
        QVERIFY(!f.more()->isVisible());
    } else {
        QVERIFY(!f.d()->overflowedPrimaryActions.isEmpty());
        QVERIFY(f.d()->visiblePrimaryActions.size() < row.size());
    }
    QVERIFY(f.flyout->width() <= f.window->width());
}

void CommandBarFlyoutTest::showModeTurnsFocusOnOpen()
{
    Fixture f;
    f.fill();
    // Setting the mode it already has emits nothing, so the two calls give one signal. The mode
    // then decides about focus: a Transient opening leaves it in the editor, a Standard one takes
    // it into the flyout.
    QSignalSpy modes(f.flyout, &CommandBarFlyout::showModeChanged);
    f.flyout->setShowMode(Mode::Transient);
    f.flyout->setShowMode(Mode::Transient);
    QCOMPARE(modes.size(), 1);
    f.flyout->showAt(f.anchor);
    QVERIFY(f.flyout->isOpen());
    QCOMPARE(f.focusedWidget(), f.editor);
    f.flyout->close();

    f.flyout->setShowMode(Mode::Standard);
    f.flyout->showAt(f.anchor);
    QVERIFY(f.flyout->isAncestorOf(f.focusedWidget()));
}

void CommandBarFlyoutTest::showAtOpenFlyoutMovesIt()
{
    Fixture f;
    f.fill();
    // Calling showAt() on an open flyout moves it to the new anchor. It must not close and reopen
    // on the way, since listeners would take the closed signal for a real dismissal; the spy has
    // to stay empty through both moves.
    QSignalSpy closed(f.flyout, &Popup::closed);
    f.flyout->showAt(f.anchor);
    const QPoint first = f.flyout->pos();

    auto *second = new QPushButton(QStringLiteral("Other"), f.window.get());
    second->setGeometry(500, 300, 80, 32);
    second->show();
    f.flyout->showAt(second);
    QVERIFY(f.flyout->isOpen());
    QCOMPARE(closed.size(), 0);
    QVERIFY(f.flyout->pos() != first);
    QCOMPARE(f.flyout->anchor(), second);

    f.flyout->showAtPoint(f.window.get(), QPoint(40, 40));
    QCOMPARE(closed.size(), 0);
    // The card goes 8 px below the requested point: (40, 40) gives a card corner at (40, 48), and
    // the widget starts 16 px up and left of it, at (24, 32). Placement by point drops the button
    // as anchor, so anchor() is null.
    QCOMPARE(f.flyout->pos(), QPoint(40 - 16, 48 - 16));
    QVERIFY(f.flyout->anchor() == nullptr);
}

void CommandBarFlyoutTest::pointPlacement_data()
{
    // Expected positions are those of the widget, 16 px up and left of the card. For the point
    // (10, 10) the card corner is (10, 18), which puts the widget at (-6, 2). Clamping keeps the
    // card 4 px inside the surface, not the widget, so negative positions are right. An expected x
    // of -1 is no position: it tells the test to derive x from the card width.
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QVariant>("surface");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("expected");

    // Collapsed Transient flyout with one row command: the card is narrow and 48 px tall.
    QTest::newRow("at the point plus the offset")
        << QSize(400, 300) << QVariant() << QPoint(10, 10) << QPoint(-6, 2);
    QTest::newRow("clamped at the left and top edges")
        << QSize(400, 300) << QVariant() << QPoint(-50, -50) << QPoint(4 - 16, 4 - 16);
    // Bottom-right: card bottom at 299 - 4, so top = 299 - 48 - 3.
    QTest::newRow("clamped at the bottom-right edges")
        << QSize(400, 300) << QVariant() << QPoint(399, 299) << QPoint(-1, 248 - 16);
    // The published rectangle takes the place of the window as the limit. Its corner (50, 40) plus
    // 4 px gives a card at (54, 44), whereas the window alone would have let the point (0, 0)
    // place it at (4, 8).
    QTest::newRow("inside the published surface")
        << QSize(400, 300) << QVariant(QRect(50, 40, 300, 200)) << QPoint(0, 0) << QPoint(54 - 16, 44 - 16);
    // The card is larger than the surface: the lower bounds win, the corner stays in view.
    QTest::newRow("card larger than the surface") << QSize(400, 300) << QVariant(QRect(100, 100, 20, 20))
                                                  << QPoint(300, 250) << QPoint(104 - 16, 104 - 16);
}

void CommandBarFlyoutTest::pointPlacement()
{
    QFETCH(QSize, windowSize);
    QFETCH(QVariant, surface);
    QFETCH(QPoint, point);
    QFETCH(QPoint, expected);

    Fixture f(windowSize);
    if (surface.isValid()) {
        f.window->setProperty("veloraOverlaySurfaceRect", surface);
        // The smallest card is 40 + 2 * 4 = 48 px wide. A narrower surface draws a warning, which
        // may be expected for the 20 px case alone, because ignoreMessage fails the test when
        // nothing arrives.
        if (surface.toRect().width() < 48)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("host is smaller")));
    }
    f.primary(QStringLiteral("Cut"));
    f.flyout->showAtPoint(f.window.get(), point, Mode::Transient);
    QVERIFY(f.flyout->isOpen());
    // The card's last column may be 399 - 4 = 395, so it starts at 395 - cardWidth + 1, which is
    // 399 - cardWidth - 3. The card's width is the widget's less 2 * 16, and the final 16 turns
    // the card's x into the widget's.
    if (expected.x() == -1) // right-hand clamp depends on the card width
        expected.setX(399 - (f.flyout->width() - 32) - 3 - 16);
    QCOMPARE(f.flyout->pos(), expected);
}

void CommandBarFlyoutTest::setAnchorLeavesPointMode()
{
    Fixture f;
    f.fill();
    // If the point outlived the close, the card top would be 20 + 8 = 28 and the widget's y 12.
    // The anchor covers y 100 to 131, so placement by anchor has to give 139 - 16 = 123 instead.
    f.flyout->showAtPoint(f.window.get(), QPoint(600, 20));
    f.flyout->close();
    f.flyout->setAnchor(f.anchor);
    f.flyout->open();
    // Auto placement below the anchor: card top = anchor bottom (131) + 8.
    QCOMPARE(f.flyout->y(), 139 - 16);
}

void CommandBarFlyoutTest::destroyedPointTargetCloses()
{
    Fixture f;
    f.fill();
    auto *target = new QWidget(f.window.get());
    target->setGeometry(300, 200, 50, 50);
    target->show();
    QSignalSpy closing(f.flyout, &Popup::closing);
    // The point is in the target's coordinates: (300, 200) plus (5, 5), then 8 px down, puts the
    // card corner at (305, 213) in the window.
    f.flyout->showAtPoint(target, QPoint(5, 5));
    QCOMPARE(f.flyout->pos(), QPoint(305 - 16, 213 - 16));

    // The flyout has to notice the deletion by itself and close exactly once, with a reason that
    // tells this apart from a dismissal by the user. The check polls because the close may need a
    // turn of the event loop.
    delete target;
    QTRY_VERIFY(!f.flyout->isOpen());
    QCOMPARE(closing.size(), 1);
    QCOMPARE(closing.first().first().value<Popup::CloseReason>(), Popup::TargetDestroyed);
}

void CommandBarFlyoutTest::smallHostWarnsOnce()
{
    Fixture f;
    // A surface 40 px high is 8 px short of the 48 px the smallest card needs. The card is not
    // squeezed: it stays 48 px high, 80 with the margins, and overhangs the surface.
    f.window->setProperty("veloraOverlaySurfaceRect", QRect(0, 0, 400, 40));
    QTest::ignoreMessage(QtWarningMsg,
        "CommandBarFlyout host is smaller than one minimum command target plus card insets "
        "surface= QRect(0,0 400x40) minimumExtent= 48");
    f.fill();
    f.flyout->showAt(f.anchor);
    QCOMPARE(f.flyout->height(), 48 + 32);
    // From here on a second host warning fails the test. Expanding, collapsing, expanding again
    // and resizing the window by one pixel all give the flyout a reason to lay out again, which is
    // when a repeated warning would come.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("host is smaller")));
    for (int i = 0; i < 3; ++i)
        f.flyout->setExpanded(i % 2 == 0);
    f.window->resize(f.window->width() + 1, f.window->height());
    QTRY_VERIFY(!f.d()->hostRelayoutQueued);
    QCOMPARE(f.flyout->height(), 48 + 32);
}

void CommandBarFlyoutTest::openingState_data()
{
    QTest::addColumn<int>("primaries");
    QTest::addColumn<int>("secondaries");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("moreShown");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");

    // The row alone is 80 px high. The menu alone is two rows of 40 plus 8 and the 32 px of
    // margin, 120. With both, 169 is the 80 of the row, the 88 of the menu and one pixel more. The
    // last column counts menu rows on show, so a collapsed flyout has none.
    QTest::newRow("standard: row, More and menu") << 3 << 2 << Mode::Standard << true << true << 169 << 2;
    QTest::newRow("transient: collapsed row") << 3 << 2 << Mode::Transient << false << true << 80 << 0;
    QTest::newRow("secondary only: menu alone")
        << 0 << 2 << Mode::Transient << true << false << 40 * 2 + 8 + 32 << 2;
    QTest::newRow("primary only: no menu") << 3 << 0 << Mode::Standard << false << false << 80 << 0;
}

void CommandBarFlyoutTest::openingState()
{
    QFETCH(int, primaries);
    QFETCH(int, secondaries);
    QFETCH(Mode, mode);
    QFETCH(bool, expanded);
    QFETCH(bool, moreShown);
    QFETCH(int, height);
    QFETCH(int, rows);

    Fixture f;
    for (int i = 0; i < primaries; ++i)
        f.primary(QStringLiteral("P%1").arg(i));
    for (int i = 0; i < secondaries; ++i)
        f.secondary(QStringLiteral("Secondary %1").arg(i));
    // The flyout starts collapsed, so opening it expanded emits the signal once and opening it
    // collapsed emits nothing. The spy therefore has to be in place before showAt().
    QSignalSpy changes(f.flyout, &CommandBarFlyout::expandedChanged);
    f.flyout->showAt(f.anchor, mode);

    QCOMPARE(f.flyout->isExpanded(), expanded);
    QCOMPARE(changes.size(), expanded ? 1 : 0);
    QCOMPARE(f.more()->isVisible(), moreShown);
    QCOMPARE(f.flyout->height(), height);
    QCOMPARE(f.visibleRows().size(), rows);
    const auto *row = f.flyout->findChild<QWidget *>(QStringLiteral("VeloraCommandBarFlyout.PrimaryRow"));
    QCOMPARE(row->isVisible(), primaries > 0);
    // The row begins 16 + 4 = 20 px in from the widget's corner and gives up the same 20 px on the
    // far side, hence the width less 40.
    if (primaries > 0)
        QCOMPARE(row->geometry(), QRect(20, 20, f.flyout->width() - 40, 40));

    // With no row to fall back to, or no menu, a collapse or expand request changes nothing.
    if (!moreShown) {
        changes.clear();
        f.flyout->setExpanded(!expanded);
        QCOMPARE(f.flyout->isExpanded(), expanded);
        QCOMPARE(changes.size(), 0);
    }
}

void CommandBarFlyoutTest::groupSeparatorOnlyBetweenGroups_data()
{
    QTest::addColumn<int>("secondaries");
    QTest::addColumn<int>("groupSeparators");
    QTest::newRow("overflow and secondary") << 1 << 1;
    QTest::newRow("overflow only") << 0 << 0;
}

void CommandBarFlyoutTest::groupSeparatorOnlyBetweenGroups()
{
    QFETCH(int, secondaries);
    QFETCH(int, groupSeparators);

    // The 300 px window less 4 px on each side leaves a card of 292 px, and 4 px of inset on each
    // side leave 284 for the row. Eight commands do not fit in that, so the overflow group exists;
    // whether there is a second group to separate it from depends on the secondary commands.
    Fixture f(QSize(300, 500)); // a row of at most 284 px
    for (int i = 0; i < 8; ++i)
        f.primary(QStringLiteral("Command %1").arg(i));
    for (int i = 0; i < secondaries; ++i)
        f.secondary(QStringLiteral("Secondary %1").arg(i));
    f.flyout->showAt(f.anchor);

    QVERIFY(!f.d()->overflowedPrimaryActions.isEmpty());
    const auto shown = [&f](const char *name) {
        int count = 0;
        for (QWidget *row : f.visibleRows())
            count += row->objectName() == QLatin1String(name);
        return count;
    };
    QCOMPARE(shown("VeloraCommandBarFlyout.GroupSeparator"), groupSeparators);
    QCOMPARE(shown("VeloraCommandBarFlyout.OverflowRow"), f.d()->overflowedPrimaryActions.size());
    QCOMPARE(shown("VeloraCommandBarFlyout.SecondaryRow"), secondaries);
    QVERIFY(f.more()->isVisible());
    // The widget may be wider than its window: the limit of 292 px applies to the card, and the 32
    // px of margin come on top, which allows 324.
    QVERIFY(f.flyout->width() <= 300 - 8 + 32);
}

void CommandBarFlyoutTest::alwaysExpandedShowsOverflowWithoutMore()
{
    Fixture f(QSize(300, 500));
    for (int i = 0; i < 8; ++i)
        f.primary(QStringLiteral("Command %1").arg(i));
    // Transient mode by itself would open collapsed; this setting overrides it. With no secondary
    // commands there is no group separator, so the visible menu rows match the overflowed commands
    // in number.
    f.flyout->setAlwaysExpanded(true);
    f.flyout->showAt(f.anchor, Mode::Transient);

    QVERIFY(f.flyout->isExpanded());
    QVERIFY(!f.more()->isVisible());
    QVERIFY(!f.d()->overflowedPrimaryActions.isEmpty());
    QCOMPARE(f.visibleRows().size(), f.d()->overflowedPrimaryActions.size());

    // While the setting holds, a collapse is refused and must not be announced either. With the
    // More button hidden, a user could not bring the menu back.
    QSignalSpy changes(f.flyout, &CommandBarFlyout::expandedChanged);
    f.flyout->setExpanded(false);
    QVERIFY(f.flyout->isExpanded());
    QCOMPARE(changes.size(), 0);

    // Leaving the mode brings the More button back and lets the menu collapse.
    f.flyout->setAlwaysExpanded(false);
    QVERIFY(f.more()->isVisible());
    f.flyout->setExpanded(false);
    QVERIFY(!f.flyout->isExpanded());
    QCOMPARE(changes.size(), 1);
}

void CommandBarFlyoutTest::collapseRefusedWithoutRow()
{
    Fixture f;
    f.secondary(QStringLiteral("Undo"));
    // Before opening nothing is recorded for later.
    f.flyout->setExpanded(true);
    QVERIFY(!f.flyout->isExpanded());
    f.flyout->showAt(f.anchor);
    QVERIFY(f.flyout->isExpanded());
    // With a menu and no row, nothing would be left to show after a collapse, so the request is
    // refused while the flyout is open. Closing does reset the state, and isExpanded() is false
    // again afterwards.
    f.flyout->setExpanded(false);
    QVERIFY(f.flyout->isExpanded());
    f.flyout->close();
    QVERIFY(!f.flyout->isExpanded());
}

void CommandBarFlyoutTest::rightToLeftRow()
{
    Fixture f;
    f.fill();
    f.flyout->setLayoutDirection(Qt::RightToLeft);
    f.flyout->showAt(f.anchor, Mode::Transient);

    const QWidget *row = f.flyout->findChild<QWidget *>(QStringLiteral("VeloraCommandBarFlyout.PrimaryRow"));
    const QWidget *first = f.d()->primaryPresenters.value(f.flyout->primaryActions().first());
    const QWidget *last = f.d()->primaryPresenters.value(f.flyout->primaryActions().last());
    // QRect::right() is the last column inside the rectangle, so width() - 1 means flush with the
    // right edge. For the same reason a difference of 5 is a gap of 4 px between the last command
    // and the More button to its left.
    QCOMPARE(first->geometry().right(), row->width() - 1);
    QCOMPARE(f.more()->geometry().right(), last->geometry().left() - 5);
    // Focus targets are in reading order: the first command first, the More button last.
    QCOMPARE(f.d()->primaryFocusTargets().first().action, f.flyout->primaryActions().first());
    QCOMPARE(f.d()->primaryFocusTargets().last().area, Area::More);
}

void CommandBarFlyoutTest::longMenuScrolls()
{
    Fixture f(QSize(500, 300));
    f.primary(QStringLiteral("Cut"));
    for (int i = 0; i < 20; ++i)
        f.secondary(QStringLiteral("Secondary %1").arg(i));
    f.flyout->showAt(f.anchor);

    // Twenty rows of 40 px make 800 px, far more than the 300 px window. The card stops at its
    // maximum size while the content widget keeps its full height, so the menu has to scroll. The
    // width limit takes off 16 + 4 px on each side, so that rows do not run past the card's inset.
    const QSize maxCard = f.d()->maximumCardSize();
    QCOMPARE(f.flyout->height(), maxCard.height() + 32);
    auto *content = f.flyout->findChild<QWidget *>(QStringLiteral("VeloraCommandBarFlyout.MenuContent"));
    QCOMPARE(content->height(), 20 * 40);
    QVERIFY(content->width() <= f.flyout->width() - 40);
}

void CommandBarFlyoutTest::relayoutMatchesFreshFlyout_data()
{
    // The test matches these names by prefix and suffix: "narrow closed" and "scale closed" take
    // the same steps as "narrow" and "scale" but close the flyout first. A new name has to fit
    // that scheme or get its own branch, since the last branch takes whatever is left.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("samePixels");
    QTest::newRow("reopened unchanged") << QStringLiteral("reopen") << true;
    // Re-laid out while open, the pixels differ from a fresh flyout's with or without the shortcut;
    // the places must agree.
    QTest::newRow("window narrowed while open") << QStringLiteral("narrow") << false;
    QTest::newRow("window narrowed while closed") << QStringLiteral("narrow closed") << true;
    QTest::newRow("right to left while open") << QStringLiteral("rtl") << false;
    QTest::newRow("command text lengthened") << QStringLiteral("text") << true;
    QTest::newRow("menu row text lengthened") << QStringLiteral("menu text") << true;
    // Command heights grow with the font scale; each opening reuses the heights last measured.
    QTest::newRow("font scale raised while open") << QStringLiteral("scale") << false;
    QTest::newRow("font scale raised while closed") << QStringLiteral("scale closed") << true;
    QTest::newRow("command added while open") << QStringLiteral("add") << true;
    QTest::newRow("command hidden while open") << QStringLiteral("hide") << true;
    QTest::newRow("menu collapsed") << QStringLiteral("collapse") << true;
    QTest::newRow("collapsed, then expanded") << QStringLiteral("expand again") << true;
}

namespace {

// Every widget on show in the flyout with its place, in a comparable order.
QStringList shownPlaces(QWidget *flyout)
{
    QStringList places;
    // isVisibleTo() looks at the widgets between the child and the flyout, so the answer does not
    // depend on whether the flyout itself is on screen.
    for (QWidget *widget : flyout->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(flyout))
            continue;
        const QRect r(widget->mapTo(flyout, QPoint(0, 0)), widget->size());
        places.append(QStringLiteral("%1 %2,%3 %4x%5")
                          .arg(widget->objectName())
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height()));
    }
    // The order of the children depends on when they were created, which differs between a flyout
    // that was changed and one built afresh. Sorting removes that difference. Repeated entries
    // stay, so a surplus widget still makes the lists differ.
    places.sort();
    return places;
}

} // namespace

// A layout pass that finds nothing changed leaves the row widgets where they are. After any change,
// an open flyout must look exactly like one built afresh in that final state.
void CommandBarFlyoutTest::relayoutMatchesFreshFlyout()
{
    QFETCH(QString, change);
    QFETCH(bool, samePixels);
    Fixture f(QSize(900, 420));
    QList<QAction *> row;
    for (int i = 0; i < 6; ++i)
        row.append(f.primary(QStringLiteral("Command %1").arg(i)));
    for (int i = 0; i < 9; ++i)
        f.secondary(QStringLiteral("Secondary %1").arg(i));
    f.flyout->showAt(f.anchor);
    QVERIFY(f.flyout->isExpanded());

    bool collapsed = false;
    if (change == QLatin1String("reopen")) {
        f.flyout->close();
        f.flyout->showAt(f.anchor);
    } else if (change.startsWith(QLatin1String("narrow"))) {
        if (change.endsWith(QLatin1String("closed")))
            f.flyout->close();
        // processEvents() delivers the resize; showAt() then opens the flyout again or, if it is
        // still open, places it anew. The overflow check proves that the narrower window did
        // change the split, so that the comparison below is not between two unchanged layouts.
        f.window->resize(420, 420);
        QCoreApplication::processEvents();
        f.flyout->showAt(f.anchor);
        QVERIFY(!f.d()->overflowedPrimaryActions.isEmpty());
    } else if (change == QLatin1String("rtl")) {
        f.flyout->setLayoutDirection(Qt::RightToLeft);
    } else if (change == QLatin1String("text")) {
        row.at(1)->setText(QStringLiteral("A caption far longer than the others"));
    } else if (change == QLatin1String("menu text")) {
        f.flyout->secondaryActions().at(4)->setText(
            QStringLiteral("A secondary caption far wider than the menu was before"));
    } else if (change.startsWith(QLatin1String("scale"))) {
        // Measurements are shared between flyouts, so an outdated height could turn up in both of
        // them and still compare equal. Keeping the height from before the change and checking
        // that it grew rules that out.
        const int height = f.d()->primaryPresenters.value(row.first())->height();
        if (change.endsWith(QLatin1String("closed")))
            f.flyout->close();
        velora::ThemeRegistry::instance().setFontScale(2.0);
        QCoreApplication::processEvents();
        f.flyout->showAt(f.anchor);
        QVERIFY(f.d()->primaryPresenters.value(row.first())->height() > height);
    } else if (change == QLatin1String("add")) {
        f.primary(QStringLiteral("Added"));
    } else if (change == QLatin1String("hide")) {
        row.at(2)->setVisible(false);
    } else {
        // Both remaining changes collapse the menu, and "expand again" opens it once more, which
        // checks that a round trip leaves no difference behind.
        f.flyout->setExpanded(false);
        collapsed = change == QLatin1String("collapse");
        if (!collapsed)
            f.flyout->setExpanded(true);
    }
    QCoreApplication::processEvents();
    QVERIFY(f.flyout->isOpen());
    QCOMPARE(f.flyout->isExpanded(), !collapsed);
    // Focus is drawn; keep it out of both pictures.
    f.editor->setFocus(Qt::OtherFocusReason);
    // The picture and the places are taken before the close, because closing brings the hidden
    // surface back to its collapsed size.
    const QImage shown = f.flyout->grab().toImage();
    const QRect placed = f.flyout->geometry();
    const QStringList places = shownPlaces(f.flyout);
    f.flyout->close();

    // The second flyout shares the actions, window, anchor and direction with the first, so a
    // difference can come from the first one's history alone. Since it opens expanded, the
    // collapse has to be repeated on it where the first flyout ended collapsed.
    auto *fresh = new CommandBarFlyout(f.window.get());
    fresh->setAnimationEnabled(false);
    fresh->setLayoutDirection(f.flyout->layoutDirection());
    for (QAction *action : f.flyout->primaryActions())
        fresh->addPrimaryAction(action);
    for (QAction *action : f.flyout->secondaryActions())
        fresh->addSecondaryAction(action);
    fresh->showAt(f.anchor);
    if (collapsed)
        fresh->setExpanded(false);
    QCoreApplication::processEvents();
    f.editor->setFocus(Qt::OtherFocusReason);
    QCOMPARE(fresh->geometry(), placed);
    QCOMPARE(shownPlaces(fresh), places);
    if (samePixels)
        QCOMPARE(fresh->grab().toImage(), shown);
}

void CommandBarFlyoutTest::buildingAgainMatchesFirstBuild_data()
{
    QTest::addColumn<velora::VeloraElement::Theme>("theme");
    QTest::newRow("light") << velora::VeloraElement::Theme::Light;
    QTest::newRow("dark") << velora::VeloraElement::Theme::Dark;
}

namespace {

// Name, role and place of every accessible object under \a widget, depth first.
QStringList accessibleTree(QWidget *widget)
{
    QStringList lines;
    // The indentation puts the nesting into the text, so the same objects nested differently do
    // not compare equal. Rectangles are in screen coordinates, which works because the compared
    // flyouts open in turn at the same anchor. The walk is a std::function because it calls
    // itself.
    const std::function<void(QAccessibleInterface *, int)> walk
        = [&](QAccessibleInterface *iface, int depth) {
              if (!iface)
                  return;
              const QRect r = iface->rect();
              lines.append(QStringLiteral("%1%2 %3 %4,%5 %6x%7")
                               .arg(QString(depth, QLatin1Char(' ')), iface->text(QAccessible::Name))
                               .arg(int(iface->role()))
                               .arg(r.x())
                               .arg(r.y())
                               .arg(r.width())
                               .arg(r.height()));
              for (int i = 0; i < iface->childCount(); ++i)
                  walk(iface->child(i), depth + 1);
          };
    walk(QAccessible::queryAccessibleInterface(widget), 0);
    return lines;
}

} // namespace

// Measurements are shared between flyouts: a flyout built when every command was measured before
// places, paints and reports exactly what the first one, measuring everything, did.
void CommandBarFlyoutTest::buildingAgainMatchesFirstBuild()
{
    QFETCH(velora::VeloraElement::Theme, theme);
    velora::VeloraElement::setTheme(theme);
    Fixture f(QSize(700, 520));
    // The test builds its own flyouts. From here the fixture serves for its window, editor and
    // anchor alone; its flyout pointer and the helpers that use it are no longer valid.
    delete f.flyout;
    QList<QAction *> primary;
    QList<QAction *> secondary;
    for (int i = 0; i < 10; ++i) {
        primary.append(new QAction(QStringLiteral("Command %1...").arg(i), f.window.get()));
        // arg() replaces both place markers, so for i = 3 the caption is "Secondary &3", a tab and
        // "Ctrl+3". Mnemonics, tab-separated shortcut text, trailing dots and one real shortcut
        // make sure that different kinds of text pass through the shared measurements.
        secondary.append(new QAction(QStringLiteral("Secondary &%1\tCtrl+%1").arg(i), f.window.get()));
    }
    primary.at(3)->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    // Nothing measured yet: the first flyout shapes every text itself.
    Q_EMIT static_cast<QGuiApplication *>(QCoreApplication::instance())->fontDatabaseChanged();

    struct Picture
    {
        QRect geometry;
        QStringList places;
        QImage image;
        QStringList accessible;
    };
    // Deleting the flyout at the end means that the next build cannot reuse its widgets, just the
    // measurements that outlive it. The actions belong to the window and survive. Focus moves to
    // the editor before the recording, so no focus indicator gets into the image.
    const auto build = [&] {
        auto *flyout = new CommandBarFlyout(f.window.get());
        flyout->setAnimationEnabled(false);
        for (QAction *action : std::as_const(primary))
            flyout->addPrimaryAction(action);
        for (QAction *action : std::as_const(secondary))
            flyout->addSecondaryAction(action);
        flyout->showAt(f.anchor);
        QCoreApplication::processEvents();
        f.editor->setFocus(Qt::OtherFocusReason);
        const Picture picture { flyout->geometry(), shownPlaces(flyout), flyout->grab().toImage(),
            accessibleTree(flyout) };
        delete flyout;
        return picture;
    };
    const Picture first = build();
    // Guards against a hollow success: two nearly empty flyouts would also compare equal. Twenty
    // commands and their containers have to give more than twenty visible places.
    QVERIFY(first.places.size() > 20);
    const Picture again = build();
    QCOMPARE(again.geometry, first.geometry);
    QCOMPARE(again.places, first.places);
    QCOMPARE(again.accessible, first.accessible);
    QCOMPARE(again.image, first.image);
}

void CommandBarFlyoutTest::checkedMenuRowShowsItsCheckMarkAlone_data()
{
    addThemeScaleRows();
}

// Only the row the pointer or the keys are on takes the current-row fill, as in the library's menus: a
// checked command shows its check mark alone, so that two rows never look current at once.
void CommandBarFlyoutTest::checkedMenuRowShowsItsCheckMarkAlone()
{
    const ThemeScaleRow row;
    Fixture f;
    f.fill();
    QAction *wrap = f.secondary(QStringLiteral("Word wrap"));
    wrap->setCheckable(true);
    wrap->setChecked(true);
    f.flyout->showAt(f.anchor);
    QVERIFY(f.flyout->isOpen());
    QVERIFY(f.d()->expanded);

    const auto rowOf = [&f](const QString &text) -> QWidget * {
        for (QWidget *widget : f.visibleRows()) {
            // A separator in the list is not a presenter; the cast gives null for it and the row
            // is passed over.
            auto *presenter = dynamic_cast<CommandPresenter *>(widget);
            if (presenter && presenter->action() && presenter->action()->text() == text)
                return presenter;
        }
        return nullptr;
    };
    QWidget *checked = rowOf(QStringLiteral("Word wrap"));
    QWidget *plain = rowOf(QStringLiteral("Undo"));
    auto *current = static_cast<CommandPresenter *>(rowOf(QStringLiteral("Select all")));
    QVERIFY(checked && plain && current);
    // The pointer is on another row.
    current->setInteractionState(CommandPresenter::Hover);

    const velora::VeloraElement::Colors colors = current->themeColors();
    // The lambdas below hold image by reference, so assigning a new rendering makes them read the
    // new picture. The card colour is sampled once, from the plain row in this first picture, and
    // serves as the reference for the later ones too.
    QImage image = renderOnPage(*f.flyout, colors.bgSolid, row.scale);
    // Right of the caption, where only the row's own fill can be.
    const auto fillOf = [&](QWidget *widget) {
        return pixelAt(
            image, QPointF(widget->mapTo(f.flyout, QPoint(widget->width() - 8, widget->height() / 2))));
    };
    const QColor card = fillOf(plain);
    const auto inked = [&](QWidget *widget, const QRect &logical) {
        // The rectangle comes in the row's own logical pixels; it is moved to the flyout's
        // coordinates and then scaled to the image. A single pixel beyond the threshold of 40
        // counts as ink. The fill check uses 2, so a faint fill is not mistaken for a drawn mark.
        const QRect pixels
            = devicePixels(image, QRectF(logical.translated(widget->mapTo(f.flyout, QPoint()))));
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                if (differs(image.pixelColor(x, y), card, 40))
                    return true;
            }
        }
        return false;
    };
    const QColor currentFill = fillOf(current);
    // Shows first that the hover fill can be told from the card at all. Without this, the checked
    // row would match the card even if no row were ever filled, and the next check would prove
    // nothing.
    QVERIFY2(differs(currentFill, card, 2), qPrintable(currentFill.name()));
    QCOMPARE(fillOf(checked).name(QColor::HexArgb), card.name(QColor::HexArgb));
    // The check mark tells the checked row apart.
    QVERIFY(inked(checked, QRect(12, (checked->height() - 16) / 2, 16, 16)));

    // With the keyboard on the checked row, it shows the focus indicator as any row does, still
    // without the fill.
    current->setInteractionState(CommandPresenter::Rest);
    checked->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(checked->hasFocus());
    image = renderOnPage(*f.flyout, colors.bgSolid, row.scale);
    QCOMPARE(fillOf(checked).name(QColor::HexArgb), card.name(QColor::HexArgb));
    // The focus indicator is looked for in a 3 px strip at the row's right edge, leaving out 4 px
    // at the top and bottom. The fill is sampled 8 px in from that edge, clear of the strip, so
    // the indicator cannot pass for a fill.
    QVERIFY(inked(checked, QRect(checked->width() - 3, 4, 3, checked->height() - 8)));
    QVERIFY(!inked(plain, QRect(plain->width() - 3, 4, 3, plain->height() - 8)));

    // The pointer on the checked row fills it as any row.
    static_cast<CommandPresenter *>(checked)->setInteractionState(CommandPresenter::Hover);
    image = renderOnPage(*f.flyout, colors.bgSolid, row.scale);
    QCOMPARE(fillOf(checked).name(QColor::HexArgb), currentFill.name(QColor::HexArgb));
}

void CommandBarFlyoutTest::rowWidgetsSurvivePresentationChanges()
{
    Fixture f;
    f.fill();
    f.flyout->showAt(f.anchor);
    QAction *cut = f.flyout->primaryActions().first();
    // A QPointer turns null when its widget is deleted, which lets the test tell a widget that was
    // replaced but still lives from one that is gone.
    const QPointer<QWidget> presenter = f.d()->primaryPresenters.value(cut);
    const QPointer<QWidget> row = f.d()->menuRowWidgets.first();

    QSignalSpy presented(
        &f.d()->model, &velora::menus_toolbars::detail::CommandActionModel::presentationChanged);
    // A new text changes the presentation, not the structure: one signal arrives, the same
    // presenter shows the new caption, and both the flyout and its menu rows stay as they were.
    cut->setText(QStringLiteral("Cut out"));
    QTRY_COMPARE(presented.size(), 1);
    QVERIFY(f.flyout->isOpen());
    QCOMPARE(f.d()->primaryPresenters.value(cut), presenter.data());
    QCOMPARE(static_cast<CommandPresenter *>(presenter.data())->caption(), QStringLiteral("Cut out"));
    QCOMPARE(f.d()->menuRowWidgets.first(), row.data());

    // A structural change builds new widgets and retires the old ones later, not at once.
    f.primary(QStringLiteral("Delete"));
    // The old presenter is still alive at this point, so the new one cannot have been given its
    // address, and unequal pointers really mean two widgets.
    QVERIFY(f.d()->primaryPresenters.value(cut) != presenter.data());
    QVERIFY(f.d()->primaryPresenters.value(cut)->isVisible());
    QVERIFY(presenter);
    QVERIFY(!presenter->isVisible());
    QTRY_VERIFY(!presenter);
    QVERIFY(row); // the menu rows kept their specs
}

namespace {

// Counts the widgets that appear as children of the watched objects.
class ChildCounter : public QObject
{
public:
    int added = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // When ChildAdded arrives the child may still be under construction, so it is asked for
        // nothing but isWidgetType(), which is already reliable then. Returning false lets the
        // event go on to the watched object.
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++added;
        return false;
    }
};

} // namespace

// Filling a closed flyout one command at a time must not rebuild every row per command, yet what it
// reports and shows at once must be the complete set.
void CommandBarFlyoutTest::fillingClosedFlyoutBuildsEachWidgetOnce()
{
    Fixture f(QSize(400, 600));
    ChildCounter counter;
    QWidget *row = f.flyout->findChild<QWidget *>(QStringLiteral("VeloraCommandBarFlyout.PrimaryRow"));
    QWidget *content = f.flyout->findChild<QWidget *>(QStringLiteral("VeloraCommandBarFlyout.MenuContent"));
    // Counting starts after the fixture has constructed the flyout, so children made during
    // construction do not add to the number.
    row->installEventFilter(&counter);
    content->installEventFilter(&counter);

    const QSize emptyHint = f.flyout->sizeHint();
    for (int i = 0; i < 12; ++i)
        f.primary(QStringLiteral("Command %1").arg(i));
    for (int i = 0; i < 12; ++i)
        f.secondary(QStringLiteral("Secondary %1").arg(i));
    // Asked before any event is processed, the size already counts every command.
    const QSize filledHint = f.flyout->sizeHint();
    QVERIFY(filledHint.width() > emptyHint.width());

    f.flyout->showAt(f.anchor);
    QVERIFY(f.flyout->isOpen());
    // An overflowed command keeps its presenter in the row and gets a menu row besides, so twelve
    // presenters exist however narrow the window is. One build thus adds 12 widgets to the row,
    // and to the menu one for each overflowed command, one separator and 12 secondary rows.
    // Rebuilding for each added command would count far more.
    QCOMPARE(f.d()->primaryPresenters.size(), 12);
    QVERIFY(!f.d()->overflowedPrimaryActions.isEmpty()); // a narrow window: some move into the menu
    const int rows = f.d()->menuRowWidgets.size();
    QCOMPARE(rows, f.d()->overflowedPrimaryActions.size() + 1 + 12); // a group separator between
    QCOMPARE(f.visibleRows().size(), rows);
    QCOMPARE(counter.added, 12 + rows);

    // A structural change of the open flyout still rebuilds at once.
    f.primary(QStringLiteral("Late"));
    QCOMPARE(f.d()->primaryPresenters.size(), 13);
    QVERIFY(f.d()->primaryPresenters.value(f.flyout->primaryActions().constLast()) != nullptr);
}

void CommandBarFlyoutTest::openFlyoutRemeasuresChangedCommands_data()
{
    QTest::addColumn<bool>("inMenu");
    QTest::addColumn<bool>("shortcut");
    QTest::newRow("row command text") << false << false;
    QTest::newRow("menu row text") << true << false;
    QTest::newRow("menu row shortcut") << true << true;
}

// Widths are kept between layout passes: a change to a command must reach the layout at once, and a
// presenter built afresh for the same command must measure the same.
void CommandBarFlyoutTest::openFlyoutRemeasuresChangedCommands()
{
    QFETCH(bool, inMenu);
    QFETCH(bool, shortcut);
    Fixture f;
    f.fill();
    f.flyout->showAt(f.anchor);
    QVERIFY(f.flyout->isExpanded());
    QAction *action = inMenu ? f.flyout->secondaryActions().last() : f.flyout->primaryActions().first();
    auto *presenter = static_cast<CommandPresenter *>(
        inMenu ? f.d()->menuRowWidgets.last() : f.d()->primaryPresenters.value(action));
    // Confirms that the last menu row widget really stands for the last secondary action, since
    // the cast above is unchecked and the list can also hold separators.
    QCOMPARE(presenter->action(), action);
    const int hint = presenter->sizeHint().width();
    const int card = f.flyout->width();

    if (shortcut)
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Alt+F12")));
    else
        action->setText(QStringLiteral("A caption far longer than any command had before"));

    // No event is processed between the change and these checks, so the layout has to follow
    // within the setter itself. fresh belongs to no flyout and measures the action as it is now;
    // equal hints show that the width kept from before was given up.
    QVERIFY(presenter->sizeHint().width() > hint);
    const CommandPresenter fresh(action, presenter->mode(), {});
    QCOMPARE(presenter->sizeHint(), fresh.sizeHint());
    // For a menu row this holds because the changed row is now the widest: the menu takes its
    // width, and the row is exactly as wide as its own hint.
    QCOMPARE(presenter->width(), presenter->sizeHint().width());
    QVERIFY(f.flyout->width() > card);

    f.flyout->close();
    // Reopening without a structural change keeps the widgets, so the presenter pointer may still
    // be used here.
    f.flyout->showAt(f.anchor);
    QCOMPARE(presenter->width(), presenter->sizeHint().width());
}

void CommandBarFlyoutTest::surfaceIsTaggedForCommandConsumers()
{
    using namespace velora::menus_toolbars::detail;
    Fixture f;
    const auto roleOf = [&f](const char *name) {
        // Without a name the flyout itself is asked. The tags are read from a flyout that has no
        // commands and was not opened, so they have to be there from construction on.
        QObject *object = name ? f.flyout->findChild<QWidget *>(QLatin1String(name)) : f.flyout;
        return object->property(kCommandAccessibleRoleProperty).toInt();
    };
    QCOMPARE(roleOf(nullptr), int(CommandAccessibleRole::PopupSurface));
    QCOMPARE(roleOf("VeloraCommandBarFlyout.PrimaryRow"), int(CommandAccessibleRole::PrimaryRow));
    QCOMPARE(roleOf("VeloraCommandBarFlyout.MenuContent"), int(CommandAccessibleRole::MenuContent));
    // The editing command router finds command surfaces by this property.
    QCOMPARE(f.flyout->property("_zuzezuza_commandActionPresentation"), QVariant(true));
    QCOMPARE(f.flyout->accessibleName(), QStringLiteral("Command bar flyout"));
}

void CommandBarFlyoutTest::closesWhenCommandsAreGone()
{
    Fixture f;
    f.fill();
    f.flyout->showAt(f.anchor);
    QSignalSpy closed(f.flyout, &Popup::closed);
    // Without primary commands the flyout can still show its menu and so stays open. Once the
    // secondary ones go too, nothing is left to show: it closes once, and focus returns to the
    // editor that had it before the opening.
    f.flyout->clearPrimaryActions();
    QTRY_VERIFY(f.flyout->isExpanded()); // the menu is now the only content
    QVERIFY(f.flyout->isOpen());
    f.flyout->clearSecondaryActions();
    QTRY_COMPARE(closed.size(), 1);
    QVERIFY(!f.flyout->isOpen());
    QCOMPARE(f.focusedWidget(), f.editor);
}

void CommandBarFlyoutTest::removedActionLeavesNoTrace()
{
    Fixture f(QSize(300, 500));
    for (int i = 0; i < 8; ++i)
        f.primary(QStringLiteral("Command %1").arg(i));
    auto *undo = f.secondary(QStringLiteral("Undo"));
    f.flyout->showAt(f.anchor);
    QAction *overflowed = f.d()->overflowedPrimaryActions.last();
    QAction *visible = f.d()->visiblePrimaryActions.first();

    for (QAction *action : { overflowed, visible, undo }) {
        // The qualified call removes the action through the base class, as code that knows the
        // flyout just as a QWidget would. The lists are checked directly after it, with no event
        // processed, because the caller may delete the action next and a list entry would then
        // dangle.
        f.flyout->QWidget::removeAction(action);
        QVERIFY(!f.d()->visiblePrimaryActions.contains(action));
        QVERIFY(!f.d()->overflowedPrimaryActions.contains(action));
        QVERIFY(!f.d()->menuSecondaryActions.contains(action));
    }
}

void CommandBarFlyoutTest::commandActivation()
{
    Fixture f;
    f.fill();
    QAction *cut = f.flyout->primaryActions().first();
    QSignalSpy triggered(cut, &QAction::triggered);
    QSignalSpy closing(f.flyout, &Popup::closing);
    f.flyout->showAt(f.anchor);

    // A disabled command is not triggered and leaves the flyout open.
    cut->setEnabled(false);
    // Calling activateCommand() directly, instead of clicking, shows that the function itself
    // refuses a disabled command, whatever the widget does with mouse events.
    f.d()->activateCommand(cut);
    QCOMPARE(triggered.size(), 0);
    QVERIFY(f.flyout->isOpen());

    cut->setEnabled(true);
    QTest::mouseClick(f.d()->primaryPresenters.value(cut), Qt::LeftButton);
    QCOMPARE(triggered.size(), 1);
    QVERIFY(!f.flyout->isOpen());
    QCOMPARE(closing.size(), 1);
    // A command that runs makes the flyout close itself, which counts as Programmatic. Listeners
    // can thus tell it from Escape and from a destroyed target.
    QCOMPARE(closing.first().first().value<Popup::CloseReason>(), Popup::Programmatic);
}

void CommandBarFlyoutTest::commandMayDeleteFlyoutOrAction_data()
{
    QTest::addColumn<bool>("deleteFlyout");
    QTest::newRow("deletes the flyout") << true;
    QTest::newRow("deletes its own action") << false;
}

void CommandBarFlyoutTest::commandMayDeleteFlyoutOrAction()
{
    QFETCH(bool, deleteFlyout);

    Fixture f;
    f.fill();
    QAction *undo = f.flyout->secondaryActions().last();
    QPointer<CommandBarFlyout> flyout = f.flyout;
    QPointer<QAction> action = undo;
    // The slot runs inside the click, while the flyout's own activation code is still on the
    // stack; that code must not use either object after the trigger without checking it. The
    // window owns the actions, so deleting the flyout leaves the action alive, and exactly one of
    // the two pointers ends up null.
    connect(undo, &QAction::triggered, f.window.get(), [&] {
        if (deleteFlyout)
            delete flyout.data();
        else
            delete action.data();
    });
    f.flyout->showAt(f.anchor);
    QWidget *row = f.d()->menuRowWidgets.last();
    QTest::mouseClick(row, Qt::LeftButton);

    QCOMPARE(flyout.isNull(), deleteFlyout);
    QCOMPARE(action.isNull(), !deleteFlyout);
    // After the flyout was deleted the fixture's pointer to it dangles, so its private state is
    // read in the other case alone. undo itself is deleted here and serves as an address to search
    // for; it must not be dereferenced.
    if (!deleteFlyout) {
        QVERIFY(!flyout->isOpen());
        QVERIFY(!f.d()->menuSecondaryActions.contains(undo));
        QTRY_COMPARE(f.d()->menuSecondaryActions.size(), 1);
    }
}

void CommandBarFlyoutTest::expandedChangedSlotMayDeleteFlyout()
{
    Fixture f;
    f.fill();
    QPointer<CommandBarFlyout> flyout = f.flyout;
    // An opening in Standard mode emits this signal from within showAt(), so the flyout is
    // destroyed while its own opening code is still running. That code has to notice and return
    // without touching its members.
    connect(f.flyout, &CommandBarFlyout::expandedChanged, f.window.get(), [&](bool expanded) {
        if (expanded)
            delete flyout.data();
    });
    f.flyout->showAt(f.anchor);
    QVERIFY(flyout.isNull());
}

void CommandBarFlyoutTest::nestedRecomputeIsDropped()
{
    Fixture f(QSize(300, 500));
    for (int i = 0; i < 8; ++i)
        f.primary(QStringLiteral("Command %1").arg(i));
    f.secondary(QStringLiteral("Undo"));
    int nested = 0;
    connect(f.flyout, &CommandBarFlyout::expandedChanged, f.window.get(), [&](bool expanded) {
        // nested is declared after the fixture and is therefore already out of scope when the
        // window is destroyed, so the slot must return here before it touches the counter.
        if (!expanded)
            return; // the collapse when the window goes away at the end
        ++nested;
        // A failing QVERIFY in a lambda returns from the lambda alone, not from the test, though
        // the failure is still recorded.
        QVERIFY(f.d()->recomputing);
        f.flyout->setAlwaysExpanded(true); // its re-presentation is dropped, not run inside
        QVERIFY(f.d()->recomputing);
    });
    // The expansion is announced in the middle of a recompute. The slot's setAlwaysExpanded() is
    // stored at once, but its layout pass is dropped, so isAlwaysExpanded() already holds right
    // after this call while the More button may still be on show. The count of 1 shows that the
    // slot did not cause a second expansion.
    f.flyout->showAt(f.anchor);
    QCOMPARE(nested, 1);
    QVERIFY(!f.d()->recomputing);
    QVERIFY(f.flyout->isAlwaysExpanded());
    // The dropped pass is caught up by the relayout that follows opening.
    QTRY_VERIFY(!f.more()->isVisible());
    QVERIFY(f.flyout->isExpanded());
    QCOMPARE(nested, 1);
}

void CommandBarFlyoutTest::standardFocusAndTab()
{
    Fixture f;
    f.fill();
    f.flyout->showAt(f.anchor);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Cut")));

    // Tab goes through the row, the More button and the menu, then wraps from Undo to Cut, so
    // focus stays inside the open flyout.
    const QList<QPair<Area, QString>> walk { { Area::Primary, QStringLiteral("Copy") },
        { Area::Primary, QStringLiteral("Paste") }, { Area::More, QStringLiteral("More") },
        { Area::Menu, QStringLiteral("Select all") }, { Area::Menu, QStringLiteral("Undo") },
        { Area::Primary, QStringLiteral("Cut") } };
    for (const auto &expected : walk) {
        f.key(Qt::Key_Tab);
        QCOMPARE(f.focusedTarget(), expected);
    }
    // Going backwards wraps as well, from the first command to the last menu row. Both forms of
    // the key are sent, Tab with Shift and Backtab, because either can reach a widget.
    f.key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Menu, QStringLiteral("Undo")));
    f.key(Qt::Key_Backtab);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Menu, QStringLiteral("Select all")));
}

void CommandBarFlyoutTest::rowAndMenuArrows()
{
    Fixture f;
    f.fill();
    f.flyout->showAt(f.anchor);

    // The arrows stop at the ends of the row: Left on Cut and Right on More leave focus where it
    // is. Home and End jump between these two, with More counting as the end.
    f.key(Qt::Key_Left);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Cut")));
    f.key(Qt::Key_End);
    QCOMPARE(f.focusedTarget().first, Area::More);
    f.key(Qt::Key_Right);
    QCOMPARE(f.focusedTarget().first, Area::More);
    f.key(Qt::Key_Home);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Cut")));
    f.key(Qt::Key_Right);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Copy")));

    f.key(Qt::Key_Down); // expanded: into the menu
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Menu, QStringLiteral("Select all")));
    // The menu wraps, unlike the row: Up on its first row goes to the last, and Down on the last
    // returns to the first. Left does nothing there, so it must not leak focus back into the row.
    f.key(Qt::Key_Up);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Menu, QStringLiteral("Undo")));
    f.key(Qt::Key_Down);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Menu, QStringLiteral("Select all")));
    f.key(Qt::Key_End);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Menu, QStringLiteral("Undo")));
    f.key(Qt::Key_Left);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Menu, QStringLiteral("Undo")));

    // Return on a menu row runs its command and closes.
    QSignalSpy triggered(f.flyout->secondaryActions().last(), &QAction::triggered);
    f.key(Qt::Key_Return);
    QCOMPARE(triggered.size(), 1);
    QVERIFY(!f.flyout->isOpen());
}

void CommandBarFlyoutTest::rowFocusFollowsTheReadingDirection_data()
{
    QTest::addColumn<QString>("direction");
    QTest::newRow("left to right") << QStringLiteral("ltr");
    QTest::newRow("flyout right to left") << QStringLiteral("flyout rtl");
    QTest::newRow("application right to left") << QStringLiteral("application rtl");
}

// The flyout opens on its first command whichever way the row runs; Tab walks it in reading order
// and the arrows move to the neighbour on the screen.
void CommandBarFlyoutTest::rowFocusFollowsTheReadingDirection()
{
    QFETCH(QString, direction);
    // The application's direction is shared by the whole process. A guard restores it even when a
    // failed check returns early, and since it is declared before the fixture it does so after the
    // window is gone.
    struct DirectionGuard
    {
        ~DirectionGuard() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
    } guard;
    Fixture f;
    f.fill();
    if (direction == QLatin1String("flyout rtl"))
        f.flyout->setLayoutDirection(Qt::RightToLeft);
    else if (direction == QLatin1String("application rtl"))
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const bool rightToLeft = direction != QLatin1String("ltr");
    // In the application case the direction changes after the flyout was created, so this also
    // checks that a flyout without a direction of its own follows the application.
    QCOMPARE(f.flyout->layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    f.flyout->showAt(f.anchor);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Cut")));

    const QList<QPair<Area, QString>> reading { { Area::Primary, QStringLiteral("Copy") },
        { Area::Primary, QStringLiteral("Paste") }, { Area::More, QStringLiteral("More") } };
    for (const auto &expected : reading) {
        f.key(Qt::Key_Tab);
        QCOMPARE(f.focusedTarget(), expected);
    }
    f.key(Qt::Key_Home);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Cut")));

    // The arrow pointing the way the row reads walks the same targets, each one further along the
    // screen; the other arrow comes back, and neither goes past an end.
    const Qt::Key onward = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
    const Qt::Key back = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
    const auto screenX = [] { return QApplication::focusWidget()->mapToGlobal(QPoint(0, 0)).x(); };
    f.key(back);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Cut")));
    for (const auto &expected : reading) {
        const int before = screenX();
        f.key(onward);
        QCOMPARE(f.focusedTarget(), expected);
        QVERIFY2(rightToLeft ? screenX() < before : screenX() > before, qPrintable(expected.second));
    }
    f.key(onward);
    QCOMPARE(f.focusedTarget().first, Area::More);
    f.key(back);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Paste")));
    f.flyout->close();
}

void CommandBarFlyoutTest::downOnMoreExpandsIntoMenu()
{
    Fixture f;
    f.fill();
    f.flyout->showAt(f.anchor, Mode::Transient);
    f.flyout->setFocus(Qt::TabFocusReason); // keyboard focus entering engages and moves to a command
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Cut")));

    // Collapsed: Down on a row command opens nothing, and no arrow lets focus wander out of the row.
    for (int key : { Qt::Key_Down, Qt::Key_Up }) {
        f.key(key);
        QVERIFY(!f.flyout->isExpanded());
        QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Cut")));
    }

    // From the More button one press of Down does both steps, opening the menu and moving to its
    // first row.
    f.key(Qt::Key_End);
    f.key(Qt::Key_Down);
    QVERIFY(f.flyout->isExpanded());
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Menu, QStringLiteral("Select all")));
}

void CommandBarFlyoutTest::transientEngagement()
{
    Fixture f;
    f.fill();
    f.flyout->showAt(f.anchor, Mode::Transient);
    // A Transient flyout leaves focus with the editor until focus is deliberately moved into it,
    // which is what focusEngaged records. Up to then it must not consume typing, as the letter
    // sent below shows by arriving in the editor.
    QCOMPARE(f.focusedWidget(), f.editor);
    QVERIFY(!f.d()->focusEngaged);

    // Keys go to the application widget.
    f.key(Qt::Key_A);
    QCOMPARE(f.editor->text(), QStringLiteral("a"));
    QVERIFY(f.flyout->isOpen());

    // A click on More before engagement only expands.
    QTest::mouseClick(f.more(), Qt::LeftButton);
    QVERIFY(f.flyout->isExpanded());
    QVERIFY(!f.d()->focusEngaged);
    // focusedTarget() reports Primary when focus is outside the flyout, so this passes wherever
    // focus is except in the menu, which is the one place the click must not send it.
    QVERIFY(f.focusedTarget().first != Area::Menu);

    // Keyboard activation after engagement expands and moves into the menu.
    f.flyout->setExpanded(false);
    f.flyout->setFocus(Qt::TabFocusReason);
    QVERIFY(f.d()->focusEngaged);
    f.key(Qt::Key_End);
    QCOMPARE(f.focusedTarget().first, Area::More);
    f.key(Qt::Key_Space);
    QVERIFY(f.flyout->isExpanded());
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Menu, QStringLiteral("Select all")));
}

void CommandBarFlyoutTest::closeTimeFocus_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("restored");

    // How the flyout closes decides about focus. A command or Escape gives it back to the widget
    // that had it before the opening. A press outside has already put it somewhere new, so giving
    // it back would undo the user's choice.
    QTest::newRow("standard, command") << Mode::Standard << QStringLiteral("command") << true;
    QTest::newRow("standard, escape in the menu") << Mode::Standard << QStringLiteral("escape") << true;
    QTest::newRow("transient, mouse command") << Mode::Transient << QStringLiteral("command") << true;
    QTest::newRow("standard, press outside") << Mode::Standard << QStringLiteral("outside") << false;
    QTest::newRow("transient, press outside") << Mode::Transient << QStringLiteral("outside") << false;
}

void CommandBarFlyoutTest::closeTimeFocus()
{
    QFETCH(Mode, mode);
    QFETCH(QString, how);
    QFETCH(bool, restored);

    Fixture f;
    f.fill();
    QSignalSpy closing(f.flyout, &Popup::closing);
    f.flyout->showAt(f.anchor, mode);
    // Made after the commands, the editor is the tab stop that follows them.
    auto *elsewhere = new QLineEdit(f.window.get());
    // When the focused widget is hidden, Qt passes focus on to the next tab stop, so a flyout that
    // hid first and restored focus afterwards would land here for a moment. The place is also
    // clear of the flyout, so a click on it counts as a press outside.
    elsewhere->setGeometry(600, 500, 100, 30);
    elsewhere->show();
    // A screen reader announces every widget focus lands on while the flyout closes.
    QList<QPointer<QWidget>> focusedOnTheWay;
    const QMetaObject::Connection watch
        = connect(qApp, &QApplication::focusChanged, this, [&](QWidget *, QWidget *now) {
              // isAncestorOf() is false for null, so a moment with no focus widget at all is
              // recorded too, as a null entry. Moves within the flyout are left out.
              if (!f.flyout->isAncestorOf(now))
                  focusedOnTheWay.append(now);
          });

    if (how == QLatin1String("command")) {
        QTest::mouseClick(f.d()->primaryPresenters.value(f.flyout->primaryActions().at(1)), Qt::LeftButton);
    } else if (how == QLatin1String("escape")) {
        f.key(Qt::Key_End);
        f.key(Qt::Key_Down);
        QCOMPARE(f.focusedTarget().first, Area::Menu);
        f.key(Qt::Key_Escape);
        QCOMPARE(closing.first().first().value<Popup::CloseReason>(), Popup::Escape);
    } else {
        QTest::mouseClick(elsewhere, Qt::LeftButton);
    }
    QTRY_VERIFY(!f.flyout->isVisible());
    // A light dismiss leaves focus where the press put it.
    QWidget *const expected = restored ? static_cast<QWidget *>(f.editor) : elsewhere;
    QCOMPARE(f.focusedWidget(), expected);
    // The slot refers to the fixture and to the local list, and focus changes again when the
    // window is destroyed, so it has to be disconnected before they go out of scope.
    disconnect(watch);
    // The list must hold one entry, the final widget: focus left the flyout in a single step, with
    // no stop on another widget or on none.
    QCOMPARE(focusedOnTheWay, QList<QPointer<QWidget>>({ expected }));
}

void CommandBarFlyoutTest::focusFromAnotherWindowIsNeverRestored()
{
    Fixture f;
    f.fill();
    QWidget other;
    auto *otherEdit = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    otherEdit->setFocus();
    QCOMPARE(QApplication::focusWidget(), otherEdit);

    f.flyout->showAt(f.anchor, Mode::Transient);
    // At the time of opening, focus belongs to another top-level window, so nothing is remembered.
    // Otherwise closing would pull the user out of the window in use.
    QVERIFY(f.d()->focusBeforeOpen.isNull());
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.flyout->setFocus(Qt::TabFocusReason);
    f.key(Qt::Key_Escape);
    QVERIFY(!f.flyout->isOpen());
    QVERIFY(QApplication::focusWidget() != otherEdit);
}

void CommandBarFlyoutTest::collapseMovesFocusToMore()
{
    Fixture f;
    f.fill();
    f.flyout->showAt(f.anchor);
    f.key(Qt::Key_End);
    f.key(Qt::Key_Down);
    QCOMPARE(f.focusedTarget().first, Area::Menu);
    // The focused menu row is about to be hidden, and Qt would hand focus to some other tab stop.
    // It goes to the More button, the control that opens the menu again, within the call itself.
    f.flyout->setExpanded(false);
    QCOMPARE(QApplication::focusWidget(), f.more());
}

void CommandBarFlyoutTest::focusSurvivesReprojection()
{
    Fixture f;
    f.fill();
    f.flyout->showAt(f.anchor);
    // Two steps put focus on Paste, which is neither the first target nor the command changed
    // below. A new presentation that sent focus back to the start or to the changed command would
    // therefore be noticed.
    f.key(Qt::Key_Right);
    f.key(Qt::Key_Right);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Paste")));

    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Paste")));

    // Text changes re-present too: focus stays on the command it was on.
    f.flyout->primaryActions().first()->setText(QStringLiteral("Cut it"));
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Paste")));
    f.key(Qt::Key_Home);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, QStringLiteral("Cut it")));
}

void CommandBarFlyoutTest::resizeMovingTheFocusedCommandKeepsThePosition()
{
    Fixture f;
    for (int i = 0; i < 6; ++i)
        f.primary(QStringLiteral("Command %1").arg(i));
    f.secondary(QStringLiteral("Undo"));
    f.flyout->showAt(f.anchor);
    QAction *last = f.flyout->primaryActions().last();
    f.key(Qt::Key_End);
    f.key(Qt::Key_Left);
    QCOMPARE(f.focusedTarget(), qMakePair(Area::Primary, last->text()));
    // The six row commands have indices 0 to 5, More has 6 and Undo 7, so the position kept here
    // is 5.
    const int position = f.d()->focusTargetIndex(QApplication::focusWidget());

    // The window narrows: the focused command moves into the menu one event-loop turn later.
    f.window->resize(320, f.window->height());
    QTRY_VERIFY(f.d()->overflowedPrimaryActions.contains(last));
    const auto targets = f.d()->focusTargets();
    // Focus keeps its index rather than following the command into the menu. The minimum covers a
    // target list that has become shorter than the old index.
    const int expected = std::min<int>(position, targets.size() - 1);
    QCOMPARE(f.d()->focusTargetIndex(QApplication::focusWidget()), expected);
    QVERIFY(targets.at(expected).action != last);
}

void CommandBarFlyoutTest::reopeningReturnsToTheCommandUsedLast_data()
{
    // tabs is the index of the target that has focus at the close: 2 is Paste, 3 More, 5 Undo.
    // More has no action to remember, and a command hidden in the meantime cannot take focus, so
    // both cases fall back to the first command.
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("hiddenWhileClosed");
    QTest::addColumn<Area>("area");
    QTest::addColumn<QString>("focused");
    // Targets in order: Cut, Copy, Paste, More, Select all, Undo.
    QTest::newRow("row command") << 2 << QString() << Area::Primary << QStringLiteral("Paste");
    QTest::newRow("menu row") << 5 << QString() << Area::Menu << QStringLiteral("Undo");
    QTest::newRow("More button has no command") << 3 << QString() << Area::Primary << QStringLiteral("Cut");
    QTest::newRow("command hidden since")
        << 2 << QStringLiteral("Paste") << Area::Primary << QStringLiteral("Cut");
    QTest::newRow("first target stays first")
        << 0 << QStringLiteral("Copy") << Area::Primary << QStringLiteral("Cut");
}

void CommandBarFlyoutTest::reopeningReturnsToTheCommandUsedLast()
{
    QFETCH(int, tabs);
    QFETCH(QString, hiddenWhileClosed);
    QFETCH(Area, area);
    QFETCH(QString, focused);
    Fixture f;
    f.fill();
    f.flyout->showAt(f.anchor);
    for (int i = 0; i < tabs; ++i)
        f.key(Qt::Key_Tab);
    // The flyout is closed without running anything, so the command used last is the one that had
    // focus when it closed.
    f.flyout->close();
    QVERIFY(!f.flyout->isVisible());

    const QList<QAction *> actions = f.flyout->primaryActions() + f.flyout->secondaryActions();
    for (QAction *action : actions) {
        if (action->text() == hiddenWhileClosed)
            action->setVisible(false);
    }
    f.flyout->showAt(f.anchor);
    QCOMPARE(f.focusedTarget(), qMakePair(area, focused));
}

namespace {

QString expansionOf(QWidget *more)
{
    // Reads the state that assistive tools are given, not the flyout's own flag, so the two cannot
    // silently drift apart. The words come in a fixed order, which lets callers compare results as
    // plain strings.
    const QAccessible::State state = QAccessible::queryAccessibleInterface(more)->state();
    QStringList words;
    if (state.expandable)
        words.append(QStringLiteral("expandable"));
    if (state.expanded)
        words.append(QStringLiteral("expanded"));
    if (state.collapsed)
        words.append(QStringLiteral("collapsed"));
    return words.join(QLatin1Char(' '));
}

// What a screen reader would hear of the More button each time it is shown.
class ShownExpansionRecorder : public QObject
{
public:
    QStringList shown;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An event filter runs before the watched widget handles the event, so this captures the
        // state at the moment the button appears. A state corrected after showing would leave the
        // outdated text in the list.
        if (event->type() == QEvent::Show)
            shown.append(expansionOf(static_cast<QWidget *>(watched)));
        return false;
    }
};

} // namespace

// The More button is told its state once per opening, not at every close: what it reports while
// shown must equal a fresh flyout's, already when it appears.
void CommandBarFlyoutTest::moreButtonStateFollowsEachOpening_data()
{
    // The four rows are the full set of mode pairs. The repeated modes matter as well, since a
    // close lies between the openings and the state must be right even when the second opening
    // equals the first.
    QTest::addColumn<Mode>("first");
    QTest::addColumn<Mode>("second");
    QTest::newRow("expanded, then collapsed") << Mode::Standard << Mode::Transient;
    QTest::newRow("collapsed, then expanded") << Mode::Transient << Mode::Standard;
    QTest::newRow("expanded twice") << Mode::Standard << Mode::Standard;
    QTest::newRow("collapsed twice") << Mode::Transient << Mode::Transient;
}

void CommandBarFlyoutTest::moreButtonStateFollowsEachOpening()
{
    QFETCH(Mode, first);
    QFETCH(Mode, second);
    Fixture f;
    f.fill();
    f.flyout->showAt(f.anchor, first);
    QVERIFY(f.more()->isVisible());
    f.flyout->close();

    ShownExpansionRecorder recorder;
    f.more()->installEventFilter(&recorder);
    f.flyout->showAt(f.anchor, second);
    QVERIFY(f.more()->isVisible());
    const QString reopened = expansionOf(f.more());
    // The recorder was installed after the first close, so it saw the second opening alone. One
    // entry equal to the later reading means that the button was shown once and had its final
    // state from the start.
    QCOMPARE(recorder.shown, QStringList { reopened });
    f.flyout->close();

    auto *fresh = new CommandBarFlyout(f.window.get());
    fresh->setAnimationEnabled(false);
    for (QAction *action : f.flyout->primaryActions())
        fresh->addPrimaryAction(action);
    for (QAction *action : f.flyout->secondaryActions())
        fresh->addSecondaryAction(action);
    fresh->showAt(f.anchor, second);
    auto *freshMore = fresh->findChild<QWidget *>(QStringLiteral("VeloraCommandBarFlyout.MoreButton"));
    QVERIFY(freshMore->isVisible());
    QCOMPARE(reopened, expansionOf(freshMore));
    // The word "expandable" does not contain "expanded", so the search finds the expanded state
    // alone and is false for a collapsed button that can be expanded.
    QCOMPARE(reopened.contains(QLatin1String("expanded")), second == Mode::Standard);
}

ZUZEZUZA_TEST(CommandBarFlyoutTest);
#include "tst_commandbarflyout.moc"
