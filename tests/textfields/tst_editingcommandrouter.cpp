/*
 * Drives an EditingCommandRouter against library editors in a real window and checks the seven
 * editing actions it offers: enabled state, execution and signals. A typical test opens a Window,
 * focuses an editor, builds the router on that window, then changes the selection, mode or focus
 * and compares. The router takes up an editor that already has focus while it is being
 * constructed, so tests that expect a target at once must focus first. Application focus and the
 * system clipboard are shared by the tests, which is why clipboard text is set again before each
 * one.
 */
#include "TestRunner.h"

#include "TextFieldTestSupport.h"

#include "menus_toolbars/VeloraMenu.h"
#include "menus_toolbars/VeloraMenuBar.h"
#include "textfields/EditingCommandRouter.h"
#include "textfields/LineEdit.h"
#include "textfields/PasswordBox.h"
#include "textfields/TextEdit.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

using velora::textfields::EditingCommandRouter;
using velora::textfields::LineEdit;
using velora::textfields::PasswordBox;
using velora::textfields::TextEdit;
using Command = EditingCommandRouter::Command;
using namespace zuzezuza::test;

namespace {

// The text edit is a composite: keyboard focus, typing and the text cursor belong to the QTextEdit
// inside it, so tests drive that child and read results from the outer field.
QTextEdit *innerOf(TextEdit *edit)
{
    return edit->findChild<QTextEdit *>();
}

// Records the reason of every focus-in an editor receives.
class FocusReasons : public QObject
{
public:
    // In order of arrival. The presentation test looks for Qt::ShortcutFocusReason here to
    // recognise the focus that comes back after a command; focusOn() uses OtherFocusReason, so the
    // two cannot be confused.
    QList<Qt::FocusReason> reasons;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            reasons << static_cast<QFocusEvent *>(event)->reason();
        // False passes the event on. Returning true would swallow the focus-in, and the watched
        // editor would never react to gaining focus.
        return false;
    }
};

// A top-level widget holding one of each editor, a plain Qt line edit and a button. The raw
// pointers are children owned by the widget, so they are valid only as long as it lives. A test
// may delete one early, because a QObject takes itself off its parent's list.
struct Window
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    LineEdit *line = nullptr;
    PasswordBox *password = nullptr;
    TextEdit *text = nullptr;
    // Accepts text like the others but is not a library editor, so focusing it must leave the
    // router without a target.
    QLineEdit *plain = nullptr;
    QPushButton *button = nullptr;

    Window()
    {
        auto *layout = new QVBoxLayout(window.get());
        line = new LineEdit(window.get());
        password = new PasswordBox(window.get());
        text = new TextEdit(window.get());
        plain = new QLineEdit(window.get());
        button = new QPushButton(QStringLiteral("Commands"), window.get());
        // The order here is the order in the layout from top to bottom.
        const QList<QWidget *> widgets { line, password, text, plain, button };
        for (QWidget *w : widgets)
            layout->addWidget(w);
    }

    // Returns false if the window is not active before the wait times out. Qt reports a focus
    // widget only for the active window, so focusOn() cannot succeed until this has.
    bool open()
    {
        window->resize(300, 400);
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
};

// Waits until the widget itself is the application's focus widget. For a widget with a focus proxy
// that never happens, since the proxy gets the focus; pass innerOf(w.text), not w.text.
bool focusOn(QWidget *widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; });
}

// One flag per action in Command order: Undo, Redo, Cut, Copy, Paste, Delete, SelectAll. For
// example { false, false, false, true, false, false, true } means that just Copy and SelectAll are
// enabled.
QList<bool> enabledStates(const EditingCommandRouter &router)
{
    QList<bool> states;
    for (QAction *action : router.actions())
        states << action->isEnabled();
    return states;
}

} // namespace

class EditingCommandRouterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        resetThemeState();
        // A known text makes Paste available where the editor allows it, and lets a test prove
        // that a refused Copy or Cut left the clipboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
    }

    void actionsOfAFreshRouter()
    {
        // The window is never shown, so no editor has focus and the router must start with all its
        // actions disabled.
        Window w;
        // Without a second argument the window becomes the router's parent. Declared after the
        // Window, the router is destroyed first and leaves its parent, so it is not deleted twice.
        EditingCommandRouter router(w.window.get());
        QCOMPARE(router.parent(), w.window.get());
        QCOMPARE(router.scopeWindow(), w.window.get());
        // The names and keys run parallel to the Command values: index 2 is Cut in both lists and
        // in the enum. Reordering the enum breaks the comparisons in the loop.
        const QStringList names { "VeloraEditing.Undo", "VeloraEditing.Redo", "VeloraEditing.Cut",
            "VeloraEditing.Copy", "VeloraEditing.Paste", "VeloraEditing.Delete", "VeloraEditing.SelectAll" };
        const QList<QKeySequence::StandardKey> keys { QKeySequence::Undo, QKeySequence::Redo,
            QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Delete, QKeySequence::SelectAll };
        QCOMPARE(router.actions().size(), 7);
        for (int i = 0; i < 7; ++i) {
            QAction *action = router.actions().at(i);
            QCOMPARE(router.action(Command(i)), action);
            QCOMPARE(action->objectName(), names.at(i));
            QVERIFY(!action->isEnabled());
            QVERIFY(!action->text().isEmpty());
            // A standard key can have several bindings on a platform, so the whole list is
            // compared, not just the first shortcut.
            QCOMPARE(action->shortcuts(), QKeySequence::keyBindings(keys.at(i)));
            QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
            QCOMPARE(action->property("_zuzezuza_editingCommandScope").value<QObject *>(), w.window.get());
            QVERIFY(w.window->actions().contains(action));
        }
        // Valid commands are 0 to 6. The values just outside, 7 and -1, must give null instead of
        // indexing past the list, and canExecute() and execute() must answer false.
        QCOMPARE(router.action(Command(7)), nullptr);
        QCOMPARE(router.action(Command(-1)), nullptr);
        QVERIFY(!router.canExecute(Command(9)));
        QVERIFY(!router.execute(Command(9)));
        QVERIFY(!router.hasActiveTarget());
    }

    void routerWithoutWindowIsInert()
    {
        // Has to come before the constructor that prints the warning. QTest also fails the test if
        // the expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "EditingCommandRouter requires a scope window");
        EditingCommandRouter router(nullptr);
        QCOMPARE(router.parent(), nullptr);
        QVERIFY(!router.execute(Command::Copy));
        // The actions exist even without a window, so callers can still look them up and add them
        // to menus.
        QCOMPARE(router.actions().size(), 7);
    }

    void duplicateRouterStaysInertUntilTheFirstDies()
    {
        Window w;
        QVERIFY(w.open());
        QVERIFY(focusOn(w.line));
        w.line->setText(QStringLiteral("hello"));
        w.line->selectAll();
        // The explicit null parent leaves ownership with the unique_ptr, so the test decides when
        // the first router dies while the window lives on.
        auto first = std::make_unique<EditingCommandRouter>(w.window.get(), nullptr);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^Rejecting duplicate EditingCommandRouter for window")));
        // Given a child widget, the router resolves it to the same top-level window and is
        // rejected there as a duplicate.
        EditingCommandRouter second(w.line, nullptr);
        QVERIFY(first->canExecute(Command::Copy));
        QVERIFY(!second.hasActiveTarget());
        for (QAction *action : second.actions()) {
            // Two enabled actions with the same window shortcut are ambiguous in Qt and neither
            // would trigger, so the rejected router must neither keep shortcuts nor add its
            // actions to the window.
            QVERIFY(action->shortcuts().isEmpty());
            QVERIFY(!w.window->actions().contains(action));
        }
        QVERIFY(!second.execute(Command::Copy));
        first.reset();
        // The selection change would wake a live router. The second one stays inert even now that
        // the window is free: a rejected router does not take over later.
        w.line->setSelection(0, 2);
        QCOMPARE(enabledStates(second), QList<bool>(7, false));
        // The first router must clear its mark on the window when it dies, or the third one below
        // would be rejected too.
        QVERIFY(!w.window->property("_zuzezuza_editingCommandRouter").value<QObject *>());

        // A new router can claim the window and at once finds the focused line edit with "he"
        // selected, so Copy is available without any further event.
        EditingCommandRouter third(w.window.get(), nullptr);
        QVERIFY(third.hasActiveTarget());
        QVERIFY(third.canExecute(Command::Copy));
        QVERIFY(!third.action(Command::Copy)->shortcuts().isEmpty());
    }

    void lineEditCapabilities()
    {
        Window w;
        QVERIFY(w.open());
        w.line->setText(QStringLiteral("hello world"));
        QVERIFY(focusOn(w.line));
        EditingCommandRouter router(w.window.get());
        QVERIFY(router.hasActiveTarget());
        QSignalSpy changes(&router, &EditingCommandRouter::commandCapabilityChanged);

        // Selects "world", the five characters from index 6 of "hello world". Part of the text
        // stays unselected, so SelectAll remains available and is not among the reported changes.
        w.line->setSelection(6, 5);
        // Cut, Copy and Delete turn on together, reported once each in command order.
        QCOMPARE(changes.count(), 3);
        QCOMPARE(changes.at(0).at(0).value<Command>(), Command::Cut);
        QCOMPARE(changes.at(1).at(0).value<Command>(), Command::Copy);
        QCOMPARE(changes.at(2).at(0).value<Command>(), Command::Delete);
        QVERIFY(router.canExecute(Command::Paste));
        QVERIFY(router.canExecute(Command::SelectAll));

        w.line->selectAll();
        // With the whole text selected there is nothing more to select, so the command turns off.
        QVERIFY(!router.canExecute(Command::SelectAll));
        QVERIFY(router.execute(Command::Cut));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hello world"));
        QVERIFY(router.canExecute(Command::Undo));
        // Off again, this time because the cut left the field empty.
        QVERIFY(!router.canExecute(Command::SelectAll));
        QVERIFY(router.execute(Command::Undo));
        QCOMPARE(w.line->text(), QStringLiteral("hello world"));
        QVERIFY(router.canExecute(Command::Redo));

        w.line->deselect();
        w.line->setReadOnly(true);
        w.line->setSelection(0, 5);
        // Read-only leaves just the commands that do not change the text. Copy has "hello" to
        // take, and SelectAll is on because 5 of 11 characters are selected; Redo and Paste go off
        // although there is a step to redo and text on the clipboard.
        QCOMPARE(enabledStates(router), (QList<bool> { false, false, false, true, false, false, true }));

        // Nothing else may take the focus, so the disabled editor stays the target.
        const QList<QWidget *> others { w.password, w.text->focusProxy(), w.plain, w.button };
        for (QWidget *other : others)
            other->setFocusPolicy(Qt::NoFocus);
        w.line->setEnabled(false);
        QCOMPARE(enabledStates(router), QList<bool>(7, false));
    }

    void plainQLineEditIsNoTarget()
    {
        Window w;
        QVERIFY(w.open());
        w.line->setText(QStringLiteral("abc"));
        QVERIFY(focusOn(w.line));
        EditingCommandRouter router(w.window.get());
        QSignalSpy active(&router, &EditingCommandRouter::activeTargetChanged);
        QVERIFY(router.canExecute(Command::SelectAll));
        QVERIFY(focusOn(w.plain));
        // The spy was attached after the router had found the line edit, so the one signal counted
        // is the loss of the target.
        QCOMPARE(active.count(), 1);
        QCOMPARE(active.at(0).at(0).toBool(), false);
        QCOMPARE(enabledStates(router), QList<bool>(7, false));
    }

    void passwordBoxHidesItsText_data()
    {
        // The mode travels as a plain int and is cast back to the enum in the test.
        QTest::addColumn<int>("mode");
        QTest::newRow("peek") << int(PasswordBox::Peek);
        QTest::newRow("hidden") << int(PasswordBox::Hidden);
    }

    void passwordBoxHidesItsText()
    {
        QFETCH(int, mode);
        Window w;
        QVERIFY(w.open());
        w.password->setPasswordRevealMode(PasswordBox::PasswordRevealMode(mode));
        w.password->setPassword(QStringLiteral("hunter2"));
        QVERIFY(focusOn(w.password));
        EditingCommandRouter router(w.window.get());
        w.password->selectAll();
        QVERIFY(!router.canExecute(Command::Cut));
        QVERIFY(!router.canExecute(Command::Copy));
        // Delete puts nothing on the clipboard, so it stays available while the password is
        // masked.
        QVERIFY(router.canExecute(Command::Delete));

        // The keys must fail as well as the actions: the clipboard keeps the text from init(), and
        // the password is not cut.
        QTest::keySequence(w.password, QKeySequence(QKeySequence::Copy));
        QTest::keySequence(w.password, QKeySequence(QKeySequence::Cut));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("on the clipboard"));
        QCOMPARE(w.password->password(), QStringLiteral("hunter2"));

        QSignalSpy changes(&router, &EditingCommandRouter::commandCapabilityChanged);
        w.password->setPasswordRevealMode(PasswordBox::Visible);
        QVERIFY(router.canExecute(Command::Cut));
        QVERIFY(router.canExecute(Command::Copy));
        // Exactly Cut and Copy change. The selection survives the switch of mode, so Delete was on
        // before and reports nothing.
        QCOMPARE(changes.count(), 2);
        QVERIFY(router.execute(Command::Copy));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hunter2"));
    }

    void textEditCapabilities()
    {
        Window w;
        QVERIFY(w.open());
        QTextEdit *inner = innerOf(w.text);
        QVERIFY(focusOn(inner));
        EditingCommandRouter router(w.window.get());
        QVERIFY(router.hasActiveTarget());
        // Line formatting leaves nothing to undo in a fresh field.
        QCOMPARE(enabledStates(router), (QList<bool> { false, false, false, false, true, false, false }));

        QTest::keyClicks(inner, QStringLiteral("one two"));
        QVERIFY(router.canExecute(Command::Undo));
        QVERIFY(router.canExecute(Command::SelectAll));
        QTextCursor cursor = inner->textCursor();
        cursor.setPosition(0);
        // Keeping the anchor at 0 while moving to 4 selects "one " with its space, so deleting it
        // leaves exactly "two".
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        inner->setTextCursor(cursor);
        QVERIFY(router.canExecute(Command::Delete));
        QVERIFY(router.execute(Command::Delete));
        QCOMPARE(w.text->toPlainText(), QStringLiteral("two"));
        QVERIFY(router.execute(Command::SelectAll));
        QVERIFY(!router.canExecute(Command::SelectAll));
        QVERIFY(router.execute(Command::Copy));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("two"));

        w.text->setReadOnly(true);
        // All of "two" is still selected, so unlike the line edit above, SelectAll is off too and
        // Copy alone remains.
        QCOMPARE(enabledStates(router), (QList<bool> { false, false, false, true, false, false, false }));
    }

    void undoOfAPasteIntoTheTextEditTakesItBack()
    {
        Window w;
        QVERIFY(w.open());
        QTextEdit *inner = innerOf(w.text);
        QVERIFY(focusOn(inner));
        EditingCommandRouter router(w.window.get());
        w.text->setPlainText(QStringLiteral("one"));
        QTextCursor cursor = inner->textCursor();
        // The paste has to land after "one"; at the start of the text the result would be "three"
        // running into "one".
        cursor.movePosition(QTextCursor::End);
        inner->setTextCursor(cursor);
        // Several lines, so the paste adds new text blocks and still has to count as a single undo
        // step.
        QGuiApplication::clipboard()->setText(QStringLiteral("\ntwo\nthree"));

        QVERIFY(router.execute(Command::Paste));
        QCOMPARE(w.text->toPlainText(), QStringLiteral("one\ntwo\nthree"));
        QVERIFY(router.execute(Command::Undo));
        QCOMPARE(w.text->toPlainText(), QStringLiteral("one"));
        // One undo uses up the history, which also shows that setPlainText() above left no step of
        // its own.
        QVERIFY(!router.canExecute(Command::Undo));
        QVERIFY(router.canExecute(Command::Redo));
        QVERIFY(router.execute(Command::Redo));
        QCOMPARE(w.text->toPlainText(), QStringLiteral("one\ntwo\nthree"));
        QVERIFY(!router.canExecute(Command::Redo));
    }

    void frozenSnapshotWhilePresenting_data()
    {
        QTest::addColumn<QString>("surface");
        // Whether presenting the actions takes the focus from the editor, and so whether it must
        // be given back after the command.
        QTest::addColumn<bool>("takesFocus");
        QTest::newRow("button listing the action") << QStringLiteral("button") << true;
        QTest::newRow("presentation surface") << QStringLiteral("surface") << true;
        QTest::newRow("menu") << QStringLiteral("menu") << false;
        QTest::newRow("menu bar menu") << QStringLiteral("menubar") << false;
    }

    // While a surface shows the router's actions, the editor stays the target and its capabilities
    // are held as they were. Without that, opening a menu or focusing a command button would
    // disable the very commands it offers.
    void frozenSnapshotWhilePresenting()
    {
        QFETCH(QString, surface);
        QFETCH(bool, takesFocus);
        Window w;
        QVERIFY(w.open());
        w.line->setText(QStringLiteral("hello world"));
        QVERIFY(focusOn(w.line));
        EditingCommandRouter router(w.window.get());
        FocusReasons reasons;
        // Installed after the editor got its focus, so only later focus-ins are recorded.
        w.line->installEventFilter(&reasons);
        w.line->setSelection(6, 5);
        QAction *copy = router.action(Command::Copy);

        std::unique_ptr<QMenu> menu;
        if (surface == QLatin1String("button")) {
            // Listing a router action is what makes this button a presenter.
            w.button->addAction(copy);
            QVERIFY(focusOn(w.button));
        } else if (surface == QLatin1String("surface")) {
            auto *host = new QWidget(w.window.get());
            // Marks a widget that presents actions without taking focus itself.
            host->setProperty("_zuzezuza_commandActionPresentation", true);
            host->addAction(copy);
            host->show();
            // Focus goes nowhere, as when a popup that does not take focus shows the actions.
            w.line->clearFocus();
            QVERIFY(!QApplication::focusWidget());
        } else if (surface == QLatin1String("menu")) {
            menu = std::make_unique<QMenu>();
            menu->addAction(copy);
            // popup() returns at once, where exec() would block the test in the menu's own event
            // loop.
            menu->popup(w.window->mapToGlobal(QPoint(10, 10)));
            QTRY_VERIFY(QApplication::activePopupWidget() == menu.get());
        } else {
            auto *bar = new velora::menus_toolbars::VeloraMenuBar(w.window.get());
            auto *edit = new velora::menus_toolbars::VeloraMenu(QStringLiteral("Edit"), bar);
            edit->addActions(router.actions());
            bar->addMenu(edit);
            bar->show();
            edit->popup(w.window->mapToGlobal(QPoint(10, 10)));
            QTRY_VERIFY(QApplication::activePopupWidget() == edit);
        }
        // The editor may lose its selection with the focus; the snapshot keeps it.
        w.line->deselect();
        QVERIFY(router.hasActiveTarget());
        QVERIFY(router.canExecute(Command::Copy));
        QVERIFY(router.execute(Command::Copy));
        // "world" is copied although the editor's selection is gone, so the command worked from
        // the snapshot.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("world"));
        QCoreApplication::processEvents();
        // Closing one popup can uncover another, so this repeats until none is active.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QTRY_COMPARE(QApplication::focusWidget(), w.line);
        // A popup menu never took the focus away, so there is nothing to give back.
        QCOMPARE(reasons.reasons.contains(Qt::ShortcutFocusReason), takesFocus);
    }

    void reentrantDeletion_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("router from capability slot") << QStringLiteral("capability");
        QTest::newRow("router from target slot") << QStringLiteral("target");
        QTest::newRow("target before focus return") << QStringLiteral("editor");
    }

    void reentrantDeletion()
    {
        QFETCH(QString, what);
        Window w;
        QVERIFY(w.open());
        w.line->setText(QStringLiteral("hello"));
        QVERIFY(focusOn(w.line));
        // The QPointer turns null when the router is deleted, which is how the rows below see that
        // their slot ran.
        QPointer<EditingCommandRouter> router = new EditingCommandRouter(w.window.get());
        if (what == QLatin1String("capability")) {
            // Deletes the router inside its own signal. Selecting all changes several commands, so
            // the router must notice its own death and not go on to report the rest.
            connect(router, &EditingCommandRouter::commandCapabilityChanged, router,
                [&router] { delete router; });
            w.line->selectAll();
            QVERIFY(!router);
        } else if (what == QLatin1String("target")) {
            connect(router, &EditingCommandRouter::activeTargetChanged, router, [&router] { delete router; });
            QVERIFY(focusOn(w.plain));
            QVERIFY(!router);
        } else {
            w.line->selectAll();
            // Presenting Copy keeps the line edit as target while the button holds the focus.
            w.button->addAction(router->action(Command::Copy));
            QVERIFY(focusOn(w.button));
            QVERIFY(router->execute(Command::Copy));
            // The editor goes after the command ran but before the focus return is processed. The
            // pending return must then do nothing, and the focus stays on the button.
            delete w.line;
            QCoreApplication::processEvents();
            QVERIFY(router);
            QVERIFY(!router->hasActiveTarget());
            QCOMPARE(QApplication::focusWidget(), w.button);
        }
        // Runs whatever is still queued while the window exists, so a late call into a deleted
        // router would show up here.
        QCoreApplication::processEvents();
    }

    void staleFocusChecksAreDropped()
    {
        Window w;
        QVERIFY(w.open());
        QVERIFY(focusOn(w.plain));
        EditingCommandRouter router(w.window.get());
        QSignalSpy active(&router, &EditingCommandRouter::activeTargetChanged);
        // Focus leaves the window's widgets for a moment, then lands on a library editor before the
        // check runs.
        w.plain->clearFocus();
        QVERIFY(!QApplication::focusWidget());
        w.line->setFocus();
        QVERIFY(router.hasActiveTarget());
        // The second pass picks up anything the first one posted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(router.hasActiveTarget());
        // Just the gain of the target is reported; an outdated check that still ran could have
        // dropped the target and added signals.
        QCOMPARE(active.count(), 1);

        // A check still pending when its router goes is dropped with it.
        Window other;
        auto *doomed = new EditingCommandRouter(other.window.get());
        // Focus changes are application-wide, so this also concerns the router of the other
        // window, which is deleted before the event loop runs.
        w.line->clearFocus();
        delete doomed;
        QCoreApplication::processEvents();
        // The surviving router does lose its target, but only once its deferred check has run,
        // hence the wait.
        QTRY_VERIFY(!router.hasActiveTarget());
    }

    void routerBuiltBeforeAnyFocusDecidesLater()
    {
        Window w;
        QVERIFY(w.open());
        // Activating a window may already focus a child, and this test needs a start with no focus
        // at all.
        if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        EditingCommandRouter router(w.window.get());
        QVERIFY(!router.hasActiveTarget());
        w.line->setFocus();
        QTRY_VERIFY(router.hasActiveTarget());
    }

    void applicationTextsSurviveALanguageChange()
    {
        Window w;
        EditingCommandRouter router(w.window.get());
        const QString redo = router.action(Command::Redo)->text();
        router.action(Command::Undo)->setText(QStringLiteral("Take back"));
        // An empty text counts as not customised, so the default must be back once the language
        // change has been handled.
        router.action(Command::Redo)->setText(QString());
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(w.window.get(), &change);
        QCOMPARE(router.action(Command::Undo)->text(), QStringLiteral("Take back"));
        QCOMPARE(router.action(Command::Redo)->text(), redo);
        QVERIFY(router.action(Command::Delete)->text().contains(QStringLiteral("Delete")));
    }

    void windowDestroyedUnderARouterWithAnotherParent()
    {
        // Owns the router in place of the window, so the router outlives the window it serves.
        QObject owner;
        auto w = std::make_unique<Window>();
        QVERIFY(w->open());
        w->line->setText(QStringLiteral("abc"));
        QVERIFY(focusOn(w->line));
        auto *router = new EditingCommandRouter(w->window.get(), &owner);
        QVERIFY(router->canExecute(Command::SelectAll));
        w.reset();
        // The router must forget the destroyed window instead of keeping a dangling pointer, and
        // take the scope property off its actions for the same reason.
        QVERIFY(!router->scopeWindow());
        QVERIFY(!router->hasActiveTarget());
        for (QAction *action : router->actions()) {
            QVERIFY(!action->property("_zuzezuza_editingCommandScope").isValid());
            QVERIFY(!action->isEnabled());
        }
    }
};

ZUZEZUZA_TEST(EditingCommandRouterTest);
#include "tst_editingcommandrouter.moc"
