/*
 * Runs a CommandBar through Qt Test and checks its size hints, the packing of its commands, the
 * overflow of those that do not fit, its keyboard focus and its overflow popup. Most tests build a
 * BarWindow, which puts the bar between two line edits, change its width, direction or actions,
 * and call settle() so that posted layout work is done before geometry is read. Focus is compared
 * as a short name such as cmd0, more or row1, which lets data tables state where a key should
 * lead. The later tests delete actions or the bar itself from inside slots and then check through
 * QPointer and the bar's own lists that nothing stale is left.
 */
#include "MenuTestSupport.h"
#include "TestRunner.h"

#include "core/Resources.h"
#include "menus_toolbars/CommandBar.h"
#include "menus_toolbars/CommandBarOverflowPopup_p.h"
#include "menus_toolbars/CommandPresenter_p.h"
#include "scrolling/ScrollView.h"

#include <QtGui/QAction>
#include <QtGui/QWindow>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <functional>

using velora::menus_toolbars::CommandBar;
using namespace velora::menus_toolbars::detail;
using namespace zuzezuza::test;

namespace {

// With the labels collapsed a presenter has an empty text, so the commands need an icon that is
// not null to have something to draw and measure.
QIcon squareIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkCyan);
    return QIcon(pixmap);
}

// A window with a line edit on each side of a bar, so that Tab has somewhere to go.
struct BarWindow
{
    // Qt parent of the line edits, the bar and the actions, so its destruction frees whatever a
    // test has not already deleted. The raw pointers below do not follow such a deletion: a test
    // that deletes the bar must not use the bar pointer afterwards.
    QWidget window;
    QLineEdit *before = nullptr;
    CommandBar *bar = nullptr;
    QLineEdit *after = nullptr;
    // Kept in the order of adding, which gives the numbers in the names: primary.at(2) is cmd2. An
    // action deleted by a test stays in the list as a dangling pointer.
    QList<QAction *> primary;
    QList<QAction *> secondary;

    // Labels are collapsed unless a test asks otherwise, which keeps the commands narrow enough to
    // fit. The closing settle() carries out the layout posted by the added actions, so a test can
    // read geometry at once, even without showing the window.
    BarWindow(int primaryCount, int secondaryCount, bool collapsed = true)
    {
        window.resize(640, 400);
        before = new QLineEdit(&window);
        before->setGeometry(10, 10, 100, 30);
        bar = new CommandBar(&window);
        if (collapsed)
            bar->setLabelPosition(CommandBar::Collapsed);
        // The height of 48 px is a 40 px command between two 4 px margins. The width of 600 px
        // holds the few icon commands most tests use, so overflow starts when a test narrows the
        // bar.
        bar->setGeometry(10, 60, 600, 48);
        after = new QLineEdit(&window);
        after->setGeometry(10, 300, 100, 30);
        for (int i = 0; i < primaryCount; ++i) {
            auto *action = new QAction(squareIcon(), QStringLiteral("Command %1").arg(i), &window);
            bar->addPrimaryAction(action);
            primary.append(action);
        }
        for (int i = 0; i < secondaryCount; ++i) {
            auto *action = new QAction(QStringLiteral("Secondary %1").arg(i), &window);
            bar->addSecondaryAction(action);
            secondary.append(action);
        }
        settle();
    }

    // Does the work of one turn of the event loop without waiting for time to pass. Layout and
    // rebuild requests that were posted are delivered here, and objects released with
    // deleteLater() go away.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        // Deferred deletes need a call of their own: outside a running event loop the general call
        // above leaves them in the queue.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Waits for activation, not just exposure, because QApplication::focusWidget() stays null
    // while no window of the application is active. It returns false on a timeout, so callers wrap
    // it in QVERIFY.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget *more() const { return bar->findChild<QWidget *>(QStringLiteral("VeloraCommandBar.MoreButton")); }
    // Gives null when no popup is found, since dynamic_cast passes a null pointer through;
    // focusName() and the tests check for that.
    CommandBarOverflowPopup *popup() const
    {
        // Open, the popup lives in the window; closed, it may still sit in the bar.
        return dynamic_cast<CommandBarOverflowPopup *>(
            window.findChild<QWidget *>(QStringLiteral("VeloraCommandBar.OverflowPopup")));
    }
    // Finds the visible place of a command in the bar, or null when it has none, for instance
    // because it has overflowed. The test is isHidden() and not isVisible(), so that it also works
    // in a window that was not shown yet: a child there is not visible, but it is not hidden
    // either unless someone hid it.
    QWidget *presenterOf(QAction *action) const
    {
        const auto presenters
            = bar->findChildren<QWidget *>(QStringLiteral("VeloraCommandBar.PrimaryPresenter"));
        for (QWidget *widget : presenters) {
            auto *presenter = dynamic_cast<CommandPresenter *>(widget);
            if (presenter && presenter->action() == action && !presenter->isHidden())
                return presenter;
        }
        return nullptr;
    }
    // Turns the focus into a word that can be compared and that reads well in a failure message.
    // Widgets outside the known set give their object name, so an unexpected focus still shows up
    // as a mismatch.
    QString focusName() const
    {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("none");
        if (focus == more())
            return QStringLiteral("more");
        if (focus == before)
            return QStringLiteral("before");
        if (focus == after)
            return QStringLiteral("after");
        if (focus == bar)
            return QStringLiteral("bar");
        // Commands in the bar and rows of the popup are both CommandPresenter objects, and the
        // mode tells them apart. Rows are numbered among the focusable ones, so separators do not
        // count. A presenter that is not found in its list gives an index of -1, as in row-1 or
        // cmd-1, which matches no expectation.
        if (auto *presenter = dynamic_cast<CommandPresenter *>(focus)) {
            if (presenter->mode() == CommandPresenter::Mode::Row) {
                const QList<QWidget *> rows = popup() ? popup()->focusableRows() : QList<QWidget *>();
                return QStringLiteral("row%1").arg(rows.indexOf(focus));
            }
            return QStringLiteral("cmd%1").arg(primary.indexOf(presenter->action()));
        }
        return focus->objectName();
    }
    // The reverse of focusName() for the bar itself: cmd2 loses its first three letters and
    // becomes primary.value(2). An index out of range gives a null action. Row names are not
    // understood here, so keys() reaches a row by opening the popup instead.
    QWidget *targetNamed(const QString &name) const
    {
        if (name == QLatin1String("more"))
            return more();
        return presenterOf(primary.value(name.mid(3).toInt()));
    }
};

// Counts the focus-in events of the object it filters.
class FocusInCounter : public QObject
{
public:
    int count = 0;

protected:
    // Passes the base class result on, which is false, so that the watched object still receives
    // the event and counting does not change its behaviour.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Qt Test runs each slot ending in _data before the test of the same name and then runs that test
// once for every row. init() and cleanup() go around each of those runs. Q_OBJECT in a source file
// needs the moc output included at the end of the same file.
class CommandBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sizeHints_data();
    void sizeHints();
    void packsFromTheLeadingEdge_data();
    void packsFromTheLeadingEdge();
    void overflowSignalOnlyOnChange();
    void narrowWarningComesOnce();
    void barNotShownSaysNothingAboutItsWidth();
    void labelPositionCollapsesEveryPresenter();
    void plainWidgetActionsBecomePrimary();
    void relayoutFollowsChangedCaptions();
    void hiddenBarAnswersBeforeItsRebuild_data();
    void hiddenBarAnswersBeforeItsRebuild();
    void keys_data();
    void keys();
    void homeAndEndGoByReadingOrder_data();
    void homeAndEndGoByReadingOrder();
    void activationKeys_data();
    void activationKeys();
    void tabIntoBarFocusesRememberedCommand();
    void tabEntersAtTheFirstCommand_data();
    void tabEntersAtTheFirstCommand();
    void overflowingFocusGoesToNearestNeighbour_data();
    void overflowingFocusGoesToNearestNeighbour();
    void disabledCommandsLeaveOnlyMoreOrBar();
    void focusReturnAfterClose_data();
    void focusReturnAfterClose();
    void mouseClickOpensWithoutMovingFocus();
    void reentrantCommands_data();
    void reentrantCommands();
    void deletedActionLeavesNothingBehind_data();
    void deletedActionLeavesNothingBehind();
    void overflowSlotMayDeleteBar_data();
    void overflowSlotMayDeleteBar();
    void popupRows_data();
    void popupRows();
    void unchangedSectionsKeepRowWidgets();
    void rowKeysWrap();
    void cardPosition_data();
    void cardPosition();
    void smallSurfaceScrolls();
};

void CommandBarTest::initTestCase()
{
    velora::initializeResources();
}

// Each row starts from the same theme state, whatever an earlier test set;
// barNotShownSaysNothingAboutItsWidth(), for example, switches themes.
void CommandBarTest::init()
{
    resetMenuThemeState();
}

// Undoes the application-wide direction set in homeAndEndGoByReadingOrder(). It belongs here and
// not at the end of that test, because a failing QVERIFY returns from the test early and the next
// one would then run mirrored.
void CommandBarTest::cleanup()
{
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

void CommandBarTest::sizeHints_data()
{
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("secondary");
    QTest::addColumn<bool>("dynamicOverflow");

    QTest::newRow("empty") << 0 << 0 << true;
    QTest::newRow("only secondary") << 0 << 2 << true;
    QTest::newRow("three commands") << 3 << 0 << true;
    QTest::newRow("three commands and More") << 3 << 1 << true;
    QTest::newRow("no dynamic overflow") << 3 << 0 << false;
    QTest::newRow("no dynamic overflow, More") << 3 << 1 << false;
}

// Recomputes the hints from the measured width of one command. For 40 px commands, three of them
// with More need 3 * 40 + 2 * 4 = 128, then 4 + 40 for the button, so 172, and 180 with both
// margins. The minimum is 48 when commands may overflow, which is More between its margins, and
// the full 180 when they may not.
void CommandBarTest::sizeHints()
{
    QFETCH(int, primary);
    QFETCH(int, secondary);
    QFETCH(bool, dynamicOverflow);

    BarWindow w(primary, secondary);
    w.bar->setDynamicOverflowEnabled(dynamicOverflow);
    // Icon-only commands all have the same width here, so measuring the first one is enough. With
    // no commands there is no presenter to ask.
    const int command = primary ? w.presenterOf(w.primary.at(0))->sizeHint().width() : 0;
    QVERIFY(primary == 0 || command >= 40);
    // Commands and the More button, 4 px apart, inside 4 px margins.
    int row = primary * command + std::max(0, primary - 1) * 4;
    // The gap before More exists only when a command stands in front of it: with secondary
    // commands alone the row is 40 and the hint 48.
    if (secondary > 0)
        row += (primary ? 4 : 0) + 40;
    const int hint = row > 0 ? row + 8 : 0;
    const int minimum = row == 0 ? 0 : (dynamicOverflow ? 48 : hint);
    QCOMPARE(w.bar->sizeHint(), QSize(hint, 48));
    QCOMPARE(w.bar->minimumSizeHint(), QSize(minimum, 48));
    // The window is never shown in this test, so isVisible() would be false in every case;
    // isVisibleTo() asks whether the button would show along with the bar.
    QCOMPARE(w.more()->isVisibleTo(w.bar), secondary > 0);
}

void CommandBarTest::packsFromTheLeadingEdge_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

// Places a command, a separator, a second command and More, and checks that they follow one
// another with 4 px gaps from the left edge, or mirrored from the right one.
void CommandBarTest::packsFromTheLeadingEdge()
{
    QFETCH(Qt::LayoutDirection, direction);
    BarWindow w(2, 1);
    auto *separator = new QAction(&w.window);
    separator->setSeparator(true);
    // Inserted before the second command, so the order is command, separator, command.
    w.bar->insertPrimaryAction(w.primary.at(1), separator);
    w.bar->setLayoutDirection(direction);
    w.settle();

    const QRect a = w.presenterOf(w.primary.at(0))->geometry();
    const QRect b = w.presenterOf(w.primary.at(1))->geometry();
    const QRect more = w.more()->geometry();
    const auto *divider = w.bar->findChild<QWidget *>(QStringLiteral("VeloraCommandBar.PrimarySeparator"));
    QVERIFY(divider && divider->isVisibleTo(w.bar));
    QCOMPARE(divider->width(), 9);
    QCOMPARE(a.top(), 4);
    QCOMPARE(a.height(), 40);
    if (direction == Qt::LeftToRight) {
        QCOMPARE(a.left(), 4);
        // QRect::right() is the last pixel inside the rectangle, that is left + width - 1. The 1
        // steps past it and the 4 is the gap: a command at 4 that is 40 wide has its right at 43,
        // and the divider starts at 48.
        QCOMPARE(divider->x(), a.right() + 1 + 4);
        QCOMPARE(b.left(), divider->geometry().right() + 1 + 4);
        QCOMPARE(more.left(), b.right() + 1 + 4);
    } else {
        // The same inclusive edge from the other side: in a bar 600 px wide, the first command
        // ends at pixel 595, which leaves 596 to 599 as the margin.
        QCOMPARE(a.right(), w.bar->width() - 4 - 1);
        QCOMPARE(divider->geometry().right(), a.left() - 4 - 1);
        QCOMPARE(b.right(), divider->x() - 4 - 1);
        QCOMPARE(more.right(), b.left() - 4 - 1);
    }
}

// Checks that the signal follows the content of the overflow list, not the number of layout passes
// or the length of the list.
void CommandBarTest::overflowSignalOnlyOnChange()
{
    BarWindow w(5, 0);
    QVERIFY(w.show());
    const int command = w.presenterOf(w.primary.at(0))->sizeHint().width();
    QSignalSpy spy(w.bar, &CommandBar::overflowedPrimaryActionsChanged);
    // Room for two commands and the More button.
    const int twoAndMore = 8 + 2 * command + 4 + 4 + 40;
    // The 8 is both margins, the first 4 the gap between the commands and the second the gap
    // before More; 40 px commands give 136. The count is read without settle(), so a resize of a
    // shown bar has to lay it out at once.
    w.bar->resize(twoAndMore, 48);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(w.bar->overflowedPrimaryActions(), w.primary.mid(2));
    QVERIFY(w.bar->isPrimaryActionOverflowed(w.primary.at(4)));
    QVERIFY(!w.bar->isPrimaryActionOverflowed(w.primary.at(0)));

    // A third command would need its own width and a 4 px gap; 2 px more change nothing, so no
    // signal may come.
    w.bar->resize(twoAndMore + 2, 48);
    QCOMPARE(spy.count(), 1);

    // Same length, other content.
    w.primary.at(0)->setPriority(QAction::LowPriority);
    // The changed priority reaches the layout through posted events. Two commands still fit, so
    // the list keeps its three entries, but command 0 now overflows in place of a command that was
    // added later.
    w.settle();
    QCOMPARE(spy.count(), 2);
    QVERIFY(w.bar->isPrimaryActionOverflowed(w.primary.at(0)));

    // All five fit again and More is not needed. Going back to an empty list is a change as well
    // and is announced.
    w.bar->resize(600, 48);
    QCOMPARE(spy.count(), 3);
    QVERIFY(w.bar->overflowedPrimaryActions().isEmpty());
}

// A bar keeps to a single warning, however often its width changes afterwards.
void CommandBarTest::narrowWarningComesOnce()
{
    BarWindow w(0, 1);
    QVERIFY(w.show());
    // Has to be set before the resize, and the test fails if the message does not come. The
    // numbers are 45 px less the two 4 px margins, so 37, against the 40 px of the More button.
    QTest::ignoreMessage(QtWarningMsg,
        "CommandBar geometry is narrower than its minimum More target availableWidth= 37 minimumWidth= 40");
    w.bar->resize(45, 48);
    BarWindow::settle();
    // From here on another warning of this kind fails the test. Both a still narrower bar and one
    // that was wide in between must stay silent, so a good width does not arm the warning again.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("narrower than")));
    w.bar->resize(30, 48);
    BarWindow::settle();
    w.bar->resize(600, 48);
    w.bar->resize(20, 48);
    BarWindow::settle();
}

// A page never shown keeps whatever size its host left it at (a child's 100 x 30); its bar is laid out
// all the same, by a render of the page (which lets the page pass for shown while it lays it out), a
// resize or a restyle, and is too narrow for nobody until the page shows.
void CommandBarTest::barNotShownSaysNothingAboutItsWidth()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("narrower than")));
    QWidget window;
    window.resize(640, 400);
    auto *page = new QWidget(&window);
    page->resize(100, 30);
    page->hide();
    auto *column = new QVBoxLayout(page);
    // Squeezes the bar to 100 - 2 * 31 = 38 px, of which its own margins leave 30, less than the
    // 40 px More needs.
    column->setContentsMargins(31, 0, 31, 0);
    auto *bar = new CommandBar(page);
    column->addWidget(bar);
    bar->addSecondaryAction(new QAction(QStringLiteral("Settings"), bar));
    BarWindow::settle();
    window.show();
    // Exposure is enough here, as this test does not look at the keyboard focus.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    page->grab();
    BarWindow::settle();
    // Proves that the hidden page was really laid out at the narrow width. Without this check,
    // silence could simply mean that no layout had taken place.
    QCOMPARE(bar->contentsRect().width(), 30);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
    bar->setLabelPosition(CommandBar::Collapsed);
    BarWindow::settle();

    // Shown, and still too narrow: that is worth saying.
    QTest::ignoreMessage(QtWarningMsg,
        "CommandBar geometry is narrower than its minimum More target availableWidth= 30 minimumWidth= 40");
    // The page keeps its 100 px, so the bar is as narrow as before and only being shown is new.
    // The expected message is matched before failOnWarning() looks at it, so this one warning does
    // not fail the test.
    page->show();
    BarWindow::settle();
}

void CommandBarTest::labelPositionCollapsesEveryPresenter()
{
    // Starts with the labels showing, so that there is a wider size hint to compare with.
    BarWindow w(3, 0, false);
    QSignalSpy spy(w.bar, &CommandBar::labelPositionChanged);
    const int expanded = w.bar->sizeHint().width();
    w.bar->setLabelPosition(CommandBar::Collapsed);
    // Setting the same position again must not emit a second signal.
    w.bar->setLabelPosition(CommandBar::Collapsed);
    QCOMPARE(spy.count(), 1);
    for (QAction *action : std::as_const(w.primary)) {
        // presenterOf() returns nothing but CommandPresenter objects, so the static cast holds.
        // All three commands fit in 600 px, so the result is not null.
        auto *presenter = static_cast<CommandPresenter *>(w.presenterOf(action));
        QVERIFY(presenter->isPrimaryLabelCollapsed());
        // A command gets its hint as its width, but no less than 40 px.
        QCOMPARE(presenter->width(), std::max(40, presenter->sizeHint().width()));
        QVERIFY(presenter->text().isEmpty());
    }
    QVERIFY(w.bar->sizeHint().width() < expanded);
}

// Actions handed over with the ordinary QWidget call have to end up among the primary commands,
// and have to leave them again in the same way.
void CommandBarTest::plainWidgetActionsBecomePrimary()
{
    BarWindow w(0, 0);
    auto *plain = new QAction(QStringLiteral("Plain"), &w.window);
    // QWidget::addAction() is not virtual, so the call through the base pointer runs Qt's own
    // version. Qt then tells the widget by an action event, and from that the action has to become
    // a primary command.
    static_cast<QWidget *>(w.bar)->addAction(plain);
    w.settle();
    QCOMPARE(w.bar->primaryActions(), QList<QAction *> { plain });
    // Adding an action the bar already holds must not list it twice.
    w.bar->addAction(plain);
    QCOMPARE(w.bar->primaryActions().size(), 1);
    w.bar->removeAction(plain);
    w.settle();
    QVERIFY(w.bar->primaryActions().isEmpty());
    QVERIFY(!w.bar->actions().contains(plain));
}

// A new caption makes the first command wider, and the second has to move along so that the 4 px
// gap stays.
void CommandBarTest::relayoutFollowsChangedCaptions()
{
    BarWindow w(2, 0, false);
    QVERIFY(w.show());
    const int before = w.presenterOf(w.primary.at(0))->width();
    w.primary.at(0)->setText(QStringLiteral("A much longer caption than before"));
    w.settle();
    QWidget *first = w.presenterOf(w.primary.at(0));
    QVERIFY(first->width() > before);
    QCOMPARE(first->width(), first->sizeHint().width());
    QCOMPARE(w.presenterOf(w.primary.at(1))->x(), first->geometry().right() + 1 + 4);
}

void CommandBarTest::hiddenBarAnswersBeforeItsRebuild_data()
{
    QTest::addColumn<QString>("first");
    QTest::newRow("size hint") << "sizeHint";
    QTest::newRow("overflow") << "overflow";
    QTest::newRow("shown") << "show";
}

// A hidden bar rebuilds after the event loop turns; whatever is asked of it first must see every
// command added until then, placed as a bar filled while shown places them.
void CommandBarTest::hiddenBarAnswersBeforeItsRebuild()
{
    QFETCH(QString, first);
    BarWindow shown(0, 0);
    QVERIFY(shown.show());
    BarWindow hidden(0, 0);
    for (int i = 0; i < 8; ++i) {
        // Every bar gets actions of its own, so results are later compared by count, index and
        // geometry, not by action pointer.
        for (BarWindow *w : { &shown, &hidden }) {
            auto *action = new QAction(squareIcon(), QStringLiteral("Command %1").arg(i), &w->window);
            w->bar->addPrimaryAction(action);
            w->primary.append(action);
        }
    }
    hidden.bar->addSecondaryAction(new QAction(QStringLiteral("Secondary"), &hidden.window));
    shown.bar->addSecondaryAction(new QAction(QStringLiteral("Secondary"), &shown.window));
    // Narrow enough to overflow: 260 less the margins is 252, and More with its gap takes 44,
    // which leaves 208. Four commands of 40 px need 172 and five need 216, so at most four of the
    // eight fit. There is no settle() from here on, because it would do the rebuild the test wants
    // to catch undone.
    hidden.bar->resize(260, 48);
    shown.bar->resize(260, 48);

    if (first == QLatin1String("sizeHint")) {
        QCOMPARE(hidden.bar->sizeHint(), shown.bar->sizeHint());
        QCOMPARE(hidden.bar->minimumSizeHint(), shown.bar->minimumSizeHint());
    } else if (first == QLatin1String("overflow")) {
        QVERIFY(!shown.bar->overflowedPrimaryActions().isEmpty());
        QCOMPARE(hidden.bar->overflowedPrimaryActions().size(), shown.bar->overflowedPrimaryActions().size());
        QVERIFY(hidden.bar->isPrimaryActionOverflowed(hidden.primary.constLast()));
        QVERIFY(!hidden.bar->isPrimaryActionOverflowed(hidden.primary.constFirst()));
    } else {
        QVERIFY(hidden.show());
        QVERIFY(hidden.more()->isVisible());
        for (int i = 0; i < hidden.primary.size(); ++i) {
            QWidget *expected = shown.presenterOf(shown.primary.at(i));
            QWidget *actual = hidden.presenterOf(hidden.primary.at(i));
            // An overflowed command has no visible presenter, so both sides must be null for the
            // same indexes before their geometry can be compared.
            QCOMPARE(actual != nullptr, expected != nullptr);
            if (expected) {
                QCOMPARE(actual->geometry(), expected->geometry());
                QCOMPARE(actual->isVisible(), expected->isVisible());
            }
        }
    }
}

// Lists where one key leads from one starting point. Moving along the bar stops at both ends and
// does not wrap, unlike the rows of the popup, for which see rowKeysWrap().
void CommandBarTest::keys_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");

    // Three commands and the More button; left to right they read cmd0 cmd1 cmd2 more, right to
    // left more cmd2 cmd1 cmd0.
    const auto ltr = Qt::LeftToRight;
    const auto rtl = Qt::RightToLeft;
    QTest::newRow("ltr home") << ltr << "cmd2" << int(Qt::Key_Home) << 0 << "cmd0";
    QTest::newRow("ltr end") << ltr << "cmd0" << int(Qt::Key_End) << 0 << "more";
    QTest::newRow("ltr left") << ltr << "cmd1" << int(Qt::Key_Left) << 0 << "cmd0";
    QTest::newRow("ltr left stays on first") << ltr << "cmd0" << int(Qt::Key_Left) << 0 << "cmd0";
    QTest::newRow("ltr right") << ltr << "cmd2" << int(Qt::Key_Right) << 0 << "more";
    QTest::newRow("ltr right stays on last") << ltr << "more" << int(Qt::Key_Right) << 0 << "more";
    // Up and Down are left without effect on a command; only Down on More opens the popup and
    // enters its first row.
    QTest::newRow("ltr down on command") << ltr << "cmd1" << int(Qt::Key_Down) << 0 << "cmd1";
    QTest::newRow("ltr up on command") << ltr << "cmd1" << int(Qt::Key_Up) << 0 << "cmd1";
    QTest::newRow("ltr up on more") << ltr << "more" << int(Qt::Key_Up) << 0 << "more";
    QTest::newRow("ltr down on more") << ltr << "more" << int(Qt::Key_Down) << 0 << "row0";
    QTest::newRow("ltr tab") << ltr << "cmd1" << int(Qt::Key_Tab) << 0 << "after";
    // Shift+Tab can arrive as Key_Tab with the Shift modifier or as Key_Backtab, so both forms are
    // listed. The bar is a single tab stop: Tab on cmd1 goes to the line edit after it and not to
    // cmd2.
    QTest::newRow("ltr shift tab") << ltr << "cmd1" << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << "before";
    QTest::newRow("ltr backtab") << ltr << "more" << int(Qt::Key_Backtab) << 0 << "before";
    // In the open overflow, Tab and Shift+Tab close it and leave the bar as from the More button.
    QTest::newRow("ltr tab in overflow") << ltr << "row0" << int(Qt::Key_Tab) << 0 << "after";
    QTest::newRow("ltr shift tab in overflow")
        << ltr << "row0" << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << "before";
    QTest::newRow("ltr backtab in overflow") << ltr << "row0" << int(Qt::Key_Backtab) << 0 << "before";
    // Home and End follow the order of the commands, while the arrows follow the screen. Right to
    // left, cmd0 is the rightmost target, so Home still goes there, but Left moves on from cmd0 to
    // cmd1.
    QTest::newRow("rtl home") << rtl << "cmd2" << int(Qt::Key_Home) << 0 << "cmd0";
    QTest::newRow("rtl end") << rtl << "cmd0" << int(Qt::Key_End) << 0 << "more";
    QTest::newRow("rtl left") << rtl << "cmd0" << int(Qt::Key_Left) << 0 << "cmd1";
    QTest::newRow("rtl right") << rtl << "cmd1" << int(Qt::Key_Right) << 0 << "cmd0";
    QTest::newRow("rtl right stays on last") << rtl << "cmd0" << int(Qt::Key_Right) << 0 << "cmd0";
    QTest::newRow("rtl left stays on first") << rtl << "more" << int(Qt::Key_Left) << 0 << "more";
    QTest::newRow("rtl down on command") << rtl << "cmd0" << int(Qt::Key_Down) << 0 << "cmd0";
    QTest::newRow("rtl down on more") << rtl << "more" << int(Qt::Key_Down) << 0 << "row0";
    QTest::newRow("rtl tab") << rtl << "cmd2" << int(Qt::Key_Tab) << 0 << "after";
    QTest::newRow("rtl shift tab") << rtl << "cmd2" << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << "before";
    QTest::newRow("rtl tab in overflow") << rtl << "row0" << int(Qt::Key_Tab) << 0 << "after";
    QTest::newRow("rtl backtab in overflow") << rtl << "row0" << int(Qt::Key_Backtab) << 0 << "before";
}

// Puts the focus on the start target, sends one key and compares the name of the new focus.
void CommandBarTest::keys()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);

    BarWindow w(3, 1);
    w.bar->setLayoutDirection(direction);
    QVERIFY(w.show());
    // A row exists as a focus target only while the popup is open, so it is reached as a user
    // would reach it, with Down on More.
    if (start.startsWith(QLatin1String("row"))) {
        w.more()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w.more(), Qt::Key_Down);
    } else {
        w.targetNamed(start)->setFocus(Qt::OtherFocusReason);
    }
    // Makes sure the start was reached; otherwise a row that expects no movement could pass for
    // the wrong reason.
    QCOMPARE(w.focusName(), start);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Retries while events are processed, because a move of focus may finish only after the key
    // event has been handled.
    QTRY_COMPARE(w.focusName(), expected);
    // The popup must be open exactly when the focus is expected in one of its rows; Tab out of a
    // row closes it.
    QCOMPARE(w.bar->isOverflowOpen(), expected.startsWith(QLatin1String("row")));
}

void CommandBarTest::homeAndEndGoByReadingOrder_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("applicationWide");
    QTest::addColumn<int>("secondaryCount");
    QTest::addColumn<QString>("last");
    // Without a secondary command there is no More button, since all three commands fit, and the
    // last target is then cmd2.
    for (const int secondaryCount : { 1, 0 }) {
        const QString last = secondaryCount ? QStringLiteral("more") : QStringLiteral("cmd2");
        const char *more = secondaryCount ? "with More" : "without More";
        QTest::addRow("left to right, %s", more) << false << false << secondaryCount << last;
        QTest::addRow("right to left window, %s", more) << true << false << secondaryCount << last;
        QTest::addRow("right to left application, %s", more) << true << true << secondaryCount << last;
    }
}

// Home goes to the first command and End to the last target in reading order, in either direction, as
// on the tab strip; the keys arrive through the window as typed.
void CommandBarTest::homeAndEndGoByReadingOrder()
{
    QFETCH(bool, rightToLeft);
    QFETCH(bool, applicationWide);
    QFETCH(int, secondaryCount);
    QFETCH(QString, last);
    if (applicationWide)
        QApplication::setLayoutDirection(Qt::RightToLeft);
    BarWindow w(3, secondaryCount);
    // The bar inherits the direction of its window. The application-wide rows set nothing on the
    // window, so both ways of becoming right to left are covered.
    if (rightToLeft && !applicationWide)
        w.window.setLayoutDirection(Qt::RightToLeft);
    QVERIFY(w.show());
    QCOMPARE(w.bar->isRightToLeft(), rightToLeft);
    const auto x = [&](const QString &name) { return w.targetNamed(name)->geometry().center().x(); };
    // Confirms on the screen that the layout is mirrored. Otherwise the key checks could pass on a
    // bar that had ignored its direction.
    QVERIFY(rightToLeft ? x(QStringLiteral("cmd0")) > x(last) : x(QStringLiteral("cmd0")) < x(last));

    // Keys sent to the QWindow go through Qt's normal delivery to the focus widget, while keys
    // sent to a widget skip that route.
    QWindow *keyboard = w.window.windowHandle();
    w.targetNamed(QStringLiteral("cmd1"))->setFocus(Qt::OtherFocusReason);
    QCOMPARE(w.focusName(), QStringLiteral("cmd1"));
    QTest::keyClick(keyboard, Qt::Key_End);
    QCOMPARE(w.focusName(), last);
    QTest::keyClick(keyboard, Qt::Key_Home);
    QCOMPARE(w.focusName(), QStringLiteral("cmd0"));
    // Pressed a second time to cover the whole way from the first target to the last; the first
    // press started in the middle.
    QTest::keyClick(keyboard, Qt::Key_End);
    QCOMPARE(w.focusName(), last);
}

void CommandBarTest::activationKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
}

// The same key has to trigger a focused command once and to open the popup on a focused More
// button. Opened from the keyboard, the popup takes the focus into its first row, in contrast to
// mouseClickOpensWithoutMovingFocus().
void CommandBarTest::activationKeys()
{
    QFETCH(int, key);
    BarWindow w(2, 1);
    QVERIFY(w.show());
    QSignalSpy triggered(w.primary.at(1), &QAction::triggered);
    w.presenterOf(w.primary.at(1))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(triggered.count(), 1);

    QSignalSpy opened(w.bar, &CommandBar::overflowOpenChanged);
    w.more()->setFocus();
    QTest::keyClick(w.more(), Qt::Key(key));
    QVERIFY(w.bar->isOverflowOpen());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(w.focusName(), QStringLiteral("row0"));
}

// The first entry goes to cmd0. After the arrow key has moved to cmd1, leaving the bar and coming
// back returns to cmd1.
void CommandBarTest::tabIntoBarFocusesRememberedCommand()
{
    BarWindow w(3, 0);
    QVERIFY(w.show());
    w.before->setFocus();
    QTest::keyClick(w.before, Qt::Key_Tab);
    QTRY_COMPARE(w.focusName(), QStringLiteral("cmd0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(w.focusName(), QStringLiteral("cmd1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(w.focusName(), QStringLiteral("after"));

    // A layout pass while focus is elsewhere keeps the remembered command and leaves focus alone.
    w.bar->resize(500, 48);
    QCOMPARE(w.focusName(), QStringLiteral("after"));
    // Coming back from the other side also goes to the remembered command and not to the last one.
    QTest::keyClick(w.after, Qt::Key_Backtab);
    QTRY_COMPARE(w.focusName(), QStringLiteral("cmd1"));
}

// Covers entry from both sides, with and without More, and after a layout in which no command was
// visible. In every row the first stop has to be cmd0.
void CommandBarTest::tabEntersAtTheFirstCommand_data()
{
    QTest::addColumn<int>("secondaryCount");
    QTest::addColumn<bool>("narrowFirst");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("backwards");

    const auto ltr = Qt::LeftToRight;
    QTest::newRow("with secondary commands") << 1 << false << ltr << false;
    // A pass made while the bar was too narrow for its commands left only the More button to enter.
    QTest::newRow("with secondary commands, narrow at first") << 1 << true << ltr << false;
    QTest::newRow("every command overflowed at first") << 0 << true << ltr << false;
    QTest::newRow("shift+tab from after the bar") << 1 << true << ltr << true;
    // The More button is the leftmost target of a right-to-left bar; its first command is the rightmost.
    QTest::newRow("right to left") << 1 << false << Qt::RightToLeft << false;
    QTest::newRow("right to left, shift+tab") << 1 << true << Qt::RightToLeft << true;
}

// Checks that an early, too narrow layout does not settle where Tab will enter: as long as the
// user has not chosen a target, entry belongs to the first command.
void CommandBarTest::tabEntersAtTheFirstCommand()
{
    QFETCH(int, secondaryCount);
    QFETCH(bool, narrowFirst);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, backwards);

    BarWindow w(3, secondaryCount);
    w.bar->setLayoutDirection(direction);
    // At 60 px the bar has 52 px inside its margins. A command and More need at least 40 + 4 + 40
    // = 84, so only More fits and all commands overflow.
    if (narrowFirst)
        w.bar->resize(60, 48);
    QVERIFY(w.show());
    w.bar->resize(600, 48);
    // All commands must be back in the bar before the entry is tested.
    QCOMPARE(w.bar->overflowedPrimaryActions(), QList<QAction *>());

    const Qt::Key in = backwards ? Qt::Key_Backtab : Qt::Key_Tab;
    const Qt::Key out = backwards ? Qt::Key_Tab : Qt::Key_Backtab;
    QWidget *from = backwards ? w.after : w.before;
    from->setFocus();
    // The bar never takes the focus on the way in: handed on, it would be heard after its command.
    FocusInCounter barFocus;
    // An event filter sees events before the bar does, so even a focus that is passed on at once
    // is counted.
    w.bar->installEventFilter(&barFocus);
    QTest::keyClick(from, in);
    QTRY_COMPARE(w.focusName(), QStringLiteral("cmd0"));
    // Only the way in is counted; the steps that follow are checked by focus name alone.
    w.bar->removeEventFilter(&barFocus);
    QCOMPARE(barFocus.count, 0);
    // One stop: the same key leaves the bar on the far side, the other one comes back to it.
    QTest::keyClick(QApplication::focusWidget(), in);
    QCOMPARE(w.focusName(), backwards ? QStringLiteral("before") : QStringLiteral("after"));
    QTest::keyClick(QApplication::focusWidget(), out);
    QTRY_COMPARE(w.focusName(), QStringLiteral("cmd0"));
    // From cmd0 the opposite key leaves the bar on the side the test started from, which shows
    // that the other commands are no tab stops of their own.
    QTest::keyClick(QApplication::focusWidget(), out);
    QCOMPARE(w.focusName(), backwards ? QStringLiteral("after") : QStringLiteral("before"));
}

void CommandBarTest::overflowingFocusGoesToNearestNeighbour_data()
{
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("fitting");
    QTest::addColumn<QString>("expected");

    QTest::newRow("earlier neighbour") << 2 << 2 << "cmd1";
    QTest::newRow("later neighbour when none earlier") << 0 << 2 << "cmd1";
    QTest::newRow("more when none left") << 1 << 0 << "more";
}

// Narrows the bar until the focused command overflows, and checks where the focus goes. Earlier
// neighbours come first, then later ones, then More.
void CommandBarTest::overflowingFocusGoesToNearestNeighbour()
{
    QFETCH(int, focused);
    QFETCH(int, fitting);
    QFETCH(QString, expected);

    BarWindow w(4, 0);
    if (focused == 0) {
        // The first command is the one to leave: it has the lowest priority.
        w.primary.at(0)->setPriority(QAction::LowPriority);
        w.settle();
    }
    QVERIFY(w.show());
    const int command = w.presenterOf(w.primary.at(1))->sizeHint().width();
    w.presenterOf(w.primary.at(focused))->setFocus();
    // Room for the wanted number of commands, each with a gap, and for More. With 40 px commands,
    // two give 8 + 2 * 44 + 40 = 136 and none gives 48.
    w.bar->resize(8 + fitting * (command + 4) + 40, 48);
    // When command 0 is the focused one, it overflows first for its low priority and command 3
    // follows, which leaves cmd1 as its nearest neighbour.
    QCOMPARE(w.bar->overflowedPrimaryActions().size(), 4 - fitting);
    QVERIFY(w.bar->isPrimaryActionOverflowed(w.primary.at(focused)));
    QCOMPARE(w.focusName(), expected);
    w.settle();
    // Read again after the posted work, because a later pass must not move the focus a second
    // time.
    QCOMPARE(w.focusName(), expected);
}

// Follows the fallbacks for focus: the bar itself when no command is enabled and there is no More,
// then More, then a command once More goes away.
void CommandBarTest::disabledCommandsLeaveOnlyMoreOrBar()
{
    BarWindow w(2, 0);
    for (QAction *action : std::as_const(w.primary))
        action->setEnabled(false);
    w.settle();
    QVERIFY(w.show());
    w.before->setFocus();
    QTest::keyClick(w.before, Qt::Key_Tab);
    QTRY_COMPARE(w.focusName(), QStringLiteral("bar"));

    auto *secondary = new QAction(QStringLiteral("Secondary"), &w.window);
    w.bar->addSecondaryAction(secondary);
    w.settle();
    // The focus was on the bar only for want of a better target, so it moves to More as soon as
    // the new secondary command brings the button up.
    QTRY_COMPARE(w.focusName(), QStringLiteral("more"));

    // The More button losing its reason to exist while focused: the nearest allowed command.
    w.primary.at(0)->setEnabled(true);
    w.settle();
    w.more()->setFocus();
    w.bar->removeCommandAction(secondary);
    w.settle();
    // Command 1 is still disabled, so cmd0 is the one place left to go.
    QTRY_COMPARE(w.focusName(), QStringLiteral("cmd0"));
}

void CommandBarTest::focusReturnAfterClose_data()
{
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("expected");

    QTest::newRow("row activation") << "row"
                                    << "more";
    QTest::newRow("escape") << "escape"
                            << "more";
    QTest::newRow("setOverflowOpen(false)") << "property"
                                            << "more";
    QTest::newRow("more click") << "click"
                                << "more";
    QTest::newRow("press on more") << "press more"
                                   << "more";
    // In this row and the next the focus is already elsewhere, or goes there with the press
    // itself, and closing must not pull it back to More.
    QTest::newRow("press elsewhere") << "press elsewhere"
                                     << "after";
    QTest::newRow("layout pass") << "layout"
                                 << "after";
}

// Opens the popup, closes it in one of seven ways and checks where the focus ends. Whatever the
// way, exactly two open signals may come, one with true and one with false.
void CommandBarTest::focusReturnAfterClose()
{
    QFETCH(QString, close);
    QFETCH(QString, expected);

    BarWindow w(1, 2);
    QVERIFY(w.show());
    QSignalSpy openSpy(w.bar, &CommandBar::overflowOpenChanged);
    QSignalSpy triggered(w.secondary.at(0), &QAction::triggered);
    w.bar->setOverflowOpen(true);
    QVERIFY(w.bar->isOverflowOpen());
    QCOMPARE(openSpy.count(), 1);
    QCOMPARE(openSpy.at(0).at(0).toBool(), true);
    QCOMPARE(w.focusName(), QStringLiteral("row0"));

    // Taken as a position in the window, because the mouse events below are sent to the window and
    // not to the button.
    const QPoint moreCentre = w.more()->mapTo(&w.window, w.more()->rect().center());
    if (close == QLatin1String("row")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(triggered.count(), 1);
    } else if (close == QLatin1String("escape")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (close == QLatin1String("property")) {
        // The focus is first moved away, so that finding it on More afterwards shows that closing
        // put it there.
        w.after->setFocus();
        w.bar->setOverflowOpen(false);
    } else if (close == QLatin1String("click")) {
        w.after->setFocus();
        static_cast<QAbstractButton *>(w.more())->click();
    } else if (close == QLatin1String("press more")) {
        // Press and release are sent apart, since the press alone has to close the popup and the
        // state in between is checked.
        QTest::mousePress(w.window.windowHandle(), Qt::LeftButton, {}, moreCentre);
        QVERIFY(!w.bar->isOverflowOpen());
        QTest::mouseRelease(w.window.windowHandle(), Qt::LeftButton, {}, moreCentre);
        // The click that follows the press must not reopen the popup.
        w.settle();
        QVERIFY(!w.bar->isOverflowOpen());
    } else if (close == QLatin1String("press elsewhere")) {
        const QPoint inEdit = w.after->mapTo(&w.window, w.after->rect().center());
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, inEdit);
    } else if (close == QLatin1String("layout")) {
        w.after->setFocus();
        // The single primary command fits, so without secondary commands the popup has nothing to
        // show and the next layout pass has to close it.
        w.bar->clearSecondaryActions();
        w.settle();
    }
    QTRY_VERIFY(!w.bar->isOverflowOpen());
    QCOMPARE(openSpy.count(), 2);
    QCOMPARE(openSpy.at(1).at(0).toBool(), false);
    w.settle();
    // Compared after another settle(), so that a focus change still waiting in the queue would
    // show.
    QCOMPARE(w.focusName(), expected);
}

// A click on More leaves the focus on the button, so no row looks chosen to a mouse user. Down
// then enters the popup that is already open, and does not toggle it.
void CommandBarTest::mouseClickOpensWithoutMovingFocus()
{
    BarWindow w(1, 2);
    QVERIFY(w.show());
    const QPoint moreCentre = w.more()->mapTo(&w.window, w.more()->rect().center());
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, moreCentre);
    QVERIFY(w.bar->isOverflowOpen());
    QCOMPARE(w.focusName(), QStringLiteral("more"));

    QTest::keyClick(w.more(), Qt::Key_Down);
    QVERIFY(w.bar->isOverflowOpen());
    QCOMPARE(w.focusName(), QStringLiteral("row0"));

    // A second mouse click opens without focus again: the press flag is reset after every click.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!w.bar->isOverflowOpen());
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, moreCentre);
    QVERIFY(w.bar->isOverflowOpen());
    QCOMPARE(w.focusName(), QStringLiteral("more"));
}

void CommandBarTest::reentrantCommands_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("deletes its action") << "action";
    QTest::newRow("removes itself") << "remove";
    QTest::newRow("deletes the bar") << "bar";
    QTest::newRow("deletes the bar, row clicked") << "bar click";
    QTest::newRow("bar deleted while open, outside a command") << "direct";
}

// The slot of a popup row destroys the row's action, the bar or both while the key or mouse event
// is still being handled. The code that called it must then not touch what is gone.
void CommandBarTest::reentrantCommands()
{
    QFETCH(QString, what);
    BarWindow w(1, 2);
    QVERIFY(w.show());
    // These pointers become null when their object dies, which makes them fit for checking
    // afterwards; w.bar would dangle.
    QPointer<CommandBar> bar(w.bar);
    QPointer<QAction> action(w.secondary.at(0));
    // The window is the context object, as it outlives the bar and the action in every row. The
    // last branch serves both rows whose name starts with bar; the row named direct never triggers
    // the action.
    connect(action, &QAction::triggered, &w.window, [&] {
        if (what == QLatin1String("action"))
            delete action.data();
        else if (what == QLatin1String("remove"))
            w.bar->removeCommandAction(action);
        else
            delete w.bar;
    });
    w.bar->setOverflowOpen(true);
    QPointer<CommandBarOverflowPopup> popup(w.popup());
    QVERIFY(popup);
    // Deleting an open bar has to take the popup along. The Escape key that follows would run into
    // anything the popup had left behind for handling keys.
    if (what == QLatin1String("direct")) {
        delete w.bar;
        QVERIFY(!popup);
        QTest::keyClick(&w.window, Qt::Key_Escape);
        return;
    }
    if (what == QLatin1String("bar click")) {
        QWidget *row = popup->focusableRows().constFirst();
        QTest::mouseClick(
            w.window.windowHandle(), Qt::LeftButton, {}, row->mapTo(&w.window, row->rect().center()));
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    w.settle();
    // The second call picks up events that were posted while the first one was carrying out
    // deferred deletes.
    w.settle();
    if (what.startsWith(QLatin1String("bar"))) {
        QVERIFY(!bar);
        QVERIFY(!popup);
        return;
    }
    QVERIFY(bar);
    QVERIFY(!bar->isOverflowOpen());
    // Two secondary commands less the one that was deleted or removed.
    QCOMPARE(bar->secondaryActions().size(), 1);
    bar->setOverflowOpen(true);
    QVERIFY(bar->isOverflowOpen());
    // The popup object survives closing and is used again, so the pointer taken earlier still
    // holds. Its rows have to match the command that remains.
    QCOMPARE(popup->focusableRows().size(), 1);
}

void CommandBarTest::overflowSlotMayDeleteBar_data()
{
    // What changes the overflowed commands of a crowded bar, each through another path to the layout.
    // (A resize or a font change announces it inside Qt's own event delivery, which touches the widget
    // after its handlers: a slot cannot delete the bar there.)
    QTest::addColumn<bool>("shown");
    QTest::addColumn<std::function<void(BarWindow &)>>("change");
    const auto add
        = [](BarWindow &w) { w.bar->addPrimaryAction(new QAction(QStringLiteral("New"), &w.window)); };
    QTest::newRow("command added to a shown bar") << true << std::function<void(BarWindow &)>(add);
    // Taking away the first command makes room for an overflowed one, so the list gets shorter and
    // is announced.
    QTest::newRow("command removed") << true << std::function<void(BarWindow &)>([](BarWindow &w) {
        w.bar->removeCommandAction(w.primary.at(0));
    });
    // While the bar is hidden, the new command waits for its layout until the size hint is asked
    // for. The signal then comes from inside sizeHint(), and the bar is deleted there.
    QTest::newRow("hidden bar settled by its size hint")
        << false << std::function<void(BarWindow &)>([add](BarWindow &w) {
               add(w);
               w.bar->sizeHint();
           });
}

// Connects a slot that deletes the bar as soon as its overflow changes, then makes one change. The
// code that emits the signal must not use the bar once the slot has returned.
void CommandBarTest::overflowSlotMayDeleteBar()
{
    QFETCH(bool, shown);
    QFETCH(std::function<void(BarWindow &)>, change);
    BarWindow w(8, 1, false);
    // Leaves 292 px inside the margins and 248 beside More, enough for five commands at the least
    // width of 40 px. So at least three of the eight overflow from the start.
    w.bar->resize(300, 48);
    if (shown)
        QVERIFY(w.show());
    else
        w.bar->hide();
    // Lets the overflow caused by the setup be announced before the slot is connected, so that
    // only the tested change is counted.
    w.settle();
    QPointer<CommandBar> bar = w.bar;
    int announced = 0;
    // The context is the window and not the bar, because the bar is deleted inside the slot.
    connect(w.bar, &CommandBar::overflowedPrimaryActionsChanged, &w.window, [&] {
        ++announced;
        delete bar.data();
    });
    change(w);
    w.settle();
    QCOMPARE(announced, 1);
    QVERIFY(bar.isNull());
}

void CommandBarTest::deletedActionLeavesNothingBehind_data()
{
    QTest::addColumn<int>("doomedIndex"); // into the primary commands; -1 for the secondary one
    QTest::newRow("focused visible command") << 0;
    QTest::newRow("overflowed command") << 5;
    QTest::newRow("secondary command") << -1;
}

// Deletes an action without telling the bar first and checks the bar twice: at once, while its
// clean-up may still be waiting in the event queue, and again after further use.
void CommandBarTest::deletedActionLeavesNothingBehind()
{
    QFETCH(int, doomedIndex);
    BarWindow w(6, 1);
    // At this width at most four commands fit beside More, so command 5 has overflowed and command
    // 0 is visible.
    w.bar->resize(260, 48);
    QVERIFY(w.show());
    w.settle();
    QVERIFY(w.bar->isPrimaryActionOverflowed(w.primary.at(5)));
    QWidget *focused = w.presenterOf(w.primary.at(0));
    QVERIFY(focused);
    focused->setFocus(Qt::TabFocusReason);

    QAction *doomed = doomedIndex >= 0 ? w.primary.at(doomedIndex) : w.secondary.at(0);
    // Kept as a mere address to compare with after the deletion; it must not be dereferenced.
    const QAction *address = doomed;
    delete doomed;
    // Looks at the presenters in the bar and at the popup's rows together. Widgets that are not
    // presenters, such as separators, pass, and so do hidden presenters; a presenter on show
    // without an action fails.
    const auto shownPresentersHaveActions = [&w] {
        QList<QWidget *> shown
            = w.bar->findChildren<QWidget *>(QStringLiteral("VeloraCommandBar.PrimaryPresenter"));
        if (CommandBarOverflowPopup *popup = w.popup())
            shown += popup->rowWidgets();
        return std::all_of(shown.cbegin(), shown.cend(), [](QWidget *widget) {
            auto *presenter = dynamic_cast<CommandPresenter *>(widget);
            return !presenter || presenter->isHidden() || presenter->action();
        });
    };
    // Before the event loop turns, nothing the bar hands out or shows may name the deleted action.
    QVERIFY(!w.bar->isPrimaryActionOverflowed(address));
    QVERIFY(!w.bar->overflowedPrimaryActions().contains(const_cast<QAction *>(address)));
    QVERIFY(shownPresentersHaveActions());

    // Keys rove over the commands, the bar lays itself out again and its popup opens.
    QWidget *focus = QApplication::focusWidget();
    // The deletion may not leave the window without focus, even when the focused command itself
    // was the one deleted.
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_End);
    // A still narrower bar forces a new layout before settle(). It also leaves commands in the
    // overflow, so the popup has rows to show even when the secondary command is the deleted one.
    w.bar->resize(200, 48);
    w.bar->setOverflowOpen(true);
    QVERIFY(w.bar->isOverflowOpen());
    QVERIFY(shownPresentersHaveActions());
    w.settle();
    // Six primary commands and a secondary one less the deleted action, whichever list it came
    // from.
    QCOMPARE(w.bar->primaryActions().size() + w.bar->secondaryActions().size(), 6);
    QVERIFY(shownPresentersHaveActions());
}

// Rows are expected by object name and in order: the overflowed commands first, then the secondary
// ones, with a group separator between them only when both sides have commands.
void CommandBarTest::popupRows_data()
{
    QTest::addColumn<int>("overflowed");
    QTest::addColumn<int>("secondary");
    QTest::addColumn<bool>("separatorOnly");
    QTest::addColumn<QStringList>("rows");

    const QString row = QStringLiteral("VeloraCommandBar.OverflowRow");
    const QString group = QStringLiteral("VeloraCommandBar.OverflowGroupSeparator");
    QTest::newRow("both sections") << 2 << 1 << false << QStringList { row, row, group, row };
    QTest::newRow("only overflowed") << 2 << 0 << false << QStringList { row, row };
    QTest::newRow("only secondary") << 0 << 2 << false << QStringList { row, row };
    QTest::newRow("separator-only section")
        << 2 << 0 << true << QStringList { row, row, QStringLiteral("VeloraCommandBar.OverflowSeparator") };
}

void CommandBarTest::popupRows()
{
    QFETCH(int, overflowed);
    QFETCH(int, secondary);
    QFETCH(bool, separatorOnly);
    QFETCH(QStringList, rows);

    BarWindow w(0, 0);
    QList<QAction *> first;
    QList<QAction *> second;
    for (int i = 0; i < overflowed; ++i)
        first.append(new QAction(QStringLiteral("O%1").arg(i), &w.window));
    for (int i = 0; i < secondary; ++i)
        second.append(new QAction(QStringLiteral("S%1").arg(i), &w.window));
    if (separatorOnly) {
        // The group divider needs commands on both sides; a section of separators has none.
        auto *separator = new QAction(&w.window);
        separator->setSeparator(true);
        second.append(separator);
    }
    // Built directly, so that its sections can be set by hand without making a bar overflow. It is
    // declared after the window and is therefore destroyed before it.
    CommandBarOverflowPopup popup(w.bar, nullptr, {}, {}, {});
    // The editing command router recognises command surfaces by this property.
    QCOMPARE(popup.property("_zuzezuza_commandActionPresentation"), QVariant(true));
    popup.setSections(first, second);
    QStringList names;
    // rowWidgets() also returns the separators, which is why their names appear in the expected
    // lists.
    for (QWidget *widget : popup.rowWidgets())
        names.append(widget->objectName());
    QCOMPARE(names, rows);
}

// Setting equal sections again has to keep the very same row widgets, since new ones would lose
// the focus. When a section really changes, the focus stays at its index.
void CommandBarTest::unchangedSectionsKeepRowWidgets()
{
    BarWindow w(0, 3);
    QVERIFY(w.show());
    w.bar->setOverflowOpen(true);
    CommandBarOverflowPopup *popup = w.popup();
    QVERIFY(popup);
    popup->focusRowAt(1);
    const QList<QWidget *> before = popup->rowWidgets();
    popup->setSections({}, w.secondary);
    QCOMPARE(popup->rowWidgets(), before);
    QCOMPARE(w.focusName(), QStringLiteral("row1"));

    // The focused row's command is gone: the row now at its index takes focus.
    w.bar->removeCommandAction(w.secondary.at(1));
    w.settle();
    QVERIFY(w.bar->isOverflowOpen());
    QCOMPARE(popup->focusableRows().size(), 2);
    QCOMPARE(w.focusName(), QStringLiteral("row1"));
    // The name row1 is the same before and after, so the action is what shows that the next
    // command has moved up into the focused place.
    QCOMPARE(static_cast<CommandPresenter *>(QApplication::focusWidget())->action(), w.secondary.at(2));
}

// In the popup, Up on the first row goes to the last and Down on the last goes to the first. End
// and Home jump there directly.
void CommandBarTest::rowKeysWrap()
{
    BarWindow w(0, 3);
    QVERIFY(w.show());
    w.bar->setOverflowOpen(true);
    QCOMPARE(w.focusName(), QStringLiteral("row0"));
    // While open, the popup carries its commands, so that their shortcuts reach it.
    CommandBarOverflowPopup *popup = w.popup();
    QCOMPARE(popup->actions(), w.secondary);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(w.focusName(), QStringLiteral("row2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(w.focusName(), QStringLiteral("row0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(w.focusName(), QStringLiteral("row2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QCOMPARE(w.focusName(), QStringLiteral("row0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!w.bar->isOverflowOpen());
    // The closed popup must give up its actions; with them it would go on offering their shortcuts
    // next to the bar.
    QVERIFY(popup->actions().isEmpty());
}

// The expected point is the top left of the popup, shadow included. In the first row the anchor
// ends at 300 + 40 = 340, so the card starts at 340 - 188 = 152 and the popup at 136. Vertically
// the card starts at 10 + 40 + 4 = 54 and the popup at 38.
void CommandBarTest::cardPosition_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("card");
    QTest::addColumn<QRect>("surface");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QPoint>("expected");

    const QRect surface(0, 0, 400, 300);
    // Card right edge flush with the anchor's, 4 px below it; the 16 px shadow margin comes off.
    QTest::newRow("below") << QRect(300, 10, 40, 40) << QSize(188, 100) << surface << false
                           << QPoint(340 - 188 - 16, 54 - 16);
    // Mirrored, the left edges line up instead: the card starts at 60 and the popup at 44.
    QTest::newRow("below, right to left")
        << QRect(60, 10, 40, 40) << QSize(188, 100) << surface << true << QPoint(60 - 16, 54 - 16);
    // Below the anchor the card would run from 284 to 384 on a surface 300 px high. Above it the
    // card starts at 240 - 4 - 100 = 136, and the popup at 120.
    QTest::newRow("above when below is short") << QRect(300, 240, 40, 40) << QSize(188, 100) << surface
                                               << false << QPoint(340 - 188 - 16, 240 - 4 - 100 - 16);
    // Lined up on the right, the card would start at 50 - 188 = -138, so it is held at 4. The
    // popup then starts at -12, as the shadow may reach past the surface.
    QTest::newRow("kept 4 px from the left edge")
        << QRect(10, 10, 40, 40) << QSize(188, 100) << surface << false << QPoint(4 - 16, 54 - 16);
    // The card cannot keep 4 px on both sides: the upper bound would be 400 - 4 - 600 = -204,
    // below the lower bound of 4. The lower one has to win, so that the start of the card stays in
    // view.
    QTest::newRow("card wider than the surface: lower bound wins")
        << QRect(300, 10, 40, 40) << QSize(600, 100) << surface << false << QPoint(4 - 16, 54 - 16);
    QTest::newRow("card taller than the surface: lower bound wins")
        << QRect(300, 10, 40, 40) << QSize(188, 500) << surface << false << QPoint(340 - 188 - 16, 4 - 16);
}

void CommandBarTest::cardPosition()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, card);
    QFETCH(QRect, surface);
    QFETCH(bool, rightToLeft);
    QFETCH(QPoint, expected);
    QCOMPARE(overflowPopupCardPosition(anchor, card, surface, 4, rightToLeft), expected);
}

// Twelve rows do not fit into a window 200 px high, so the card takes the height there is and the
// rows scroll inside it.
void CommandBarTest::smallSurfaceScrolls()
{
    BarWindow w(0, 12);
    w.window.resize(640, 200);
    QVERIFY(w.show());
    w.bar->setOverflowOpen(true);
    CommandBarOverflowPopup *popup = w.popup();
    QVERIFY(popup && popup->isOpen());
    // The card gets 200 - 2 * 4 = 192 px, and the 16 px shadow above and below makes 224 for the
    // popup, which is more than the window itself.
    QTRY_COMPARE(popup->height(), 200 - 8 + 32);
    // Takes the shadow off on each side, which leaves the card from 4 to 195, with 4 px free at
    // either end.
    const QRect card = popup->geometry().adjusted(16, 16, -16, -16);
    QCOMPARE(card.top(), 4);
    QCOMPARE(card.bottom(), 200 - 1 - 4);
    QVERIFY(popup->scrollView()->verticalScrollBar()->maximum() > 0);

    // The last row comes into view through the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(w.focusName(), QStringLiteral("row11"));
    // The focus alone does not prove that the row can be seen; the scroll bar must have moved away
    // from the top as well.
    QVERIFY(popup->scrollView()->verticalScrollBar()->value() > 0);
}

ZUZEZUZA_TEST(CommandBarTest);
#include "tst_commandbar.moc"
