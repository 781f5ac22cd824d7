/*
 * Checks that text controls keep working when one of their inner widgets is taken from them. A
 * table pairs a way to create a control with a way to find one inner widget and a series of calls
 * that would normally touch it; the shared helpers receive this table both to add the data rows
 * and to run them. Two longer tests cover cases that need more steps: a text edit whose editor
 * moves to another window, and a suggestion box whose list is deleted.
 */
#include "InnerWidgetTable.h"
#include "TestRunner.h"

#include "collections/ListView.h"
#include "scrolling/ScrollBar.h"
#include "textfields/AutoSuggestBox.h"
#include "textfields/LineEdit.h"
#include "textfields/NumberBox.h"
#include "textfields/PasswordBox.h"
#include "textfields/TextEdit.h"
#include "textfields/TextEdit_p.h"

#include <QtTest/QSignalSpy>

using velora::textfields::AutoSuggestBox;
using velora::textfields::InnerTextEdit;
using velora::textfields::LineEdit;
using velora::textfields::NumberBox;
using velora::textfields::PasswordBox;
using velora::textfields::TextEdit;
using zuzezuza::test::innerWidgetNamed;
using zuzezuza::test::InnerWidgetRow;

namespace {

// Seven lines, so both text edit rows work with content of more than one line.
const QString kManyLines = QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven");

// Shows the clear button and moves it: text, focus and a new size and place.
void useClearButton(QWidget *control)
{
    // The cast is unchecked, so this may only be used for controls derived from LineEdit; the
    // number box row relies on that too. The suggestion box has calls of its own.
    auto *edit = static_cast<LineEdit *>(control);
    edit->setText(QStringLiteral("text"));
    edit->setFocus(Qt::TabFocusReason);
    edit->setClearButtonSize(20);
    edit->setClearButtonOffset(QPoint(6, 1));
    // Clearing comes last, so the button's state is updated both for a filled and for an emptied
    // field.
    edit->clear();
}

// Each row gives a name, a function that creates the control, one that finds the inner widget, and
// one that uses the control. The table is built anew on each call and holds no widgets.
QList<InnerWidgetRow> textFieldRows()
{
    // The explicit QWidget * return type gives the factories one signature, so that controls of
    // different classes fit the same field of a row.
    const auto lineEdit = [](QWidget *parent) -> QWidget * { return new LineEdit(parent); };
    const auto passwordBox = [](QWidget *parent) -> QWidget * { return new PasswordBox(parent); };
    const auto numberBox = [](QWidget *parent) -> QWidget * { return new NumberBox(parent); };
    const auto suggestBox = [](QWidget *parent) -> QWidget * { return new AutoSuggestBox(parent); };
    const auto textEdit = [](QWidget *parent) -> QWidget * { return new TextEdit(parent); };
    const auto clearButton = innerWidgetNamed("veloraLineEditClearButton");
    return {
        { "line edit clear button", lineEdit, clearButton, useClearButton },
        // The shared clear button of the line edit's kin: the number box turns it on.
        { "number box clear button", numberBox, clearButton, useClearButton },
        { "password box reveal button", passwordBox, innerWidgetNamed("PasswordBoxRevealButton"),
            [](QWidget *control) {
                auto *box = static_cast<PasswordBox *>(control);
                box->setHeader(QStringLiteral("Password"));
                // Goes to Visible and back to Peek before the password is set, so both mode
                // changes and a text change reach the code that looks after the reveal button.
                box->setPasswordRevealMode(PasswordBox::Visible);
                box->setPasswordRevealMode(PasswordBox::Peek);
                box->setPassword(QStringLiteral("secret"));
            } },
        { "number box spin buttons", numberBox, innerWidgetNamed("NumberBoxSpinUpButton"),
            [](QWidget *control) {
                auto *box = static_cast<NumberBox *>(control);
                box->setSpinButtonPlacementMode(NumberBox::SpinButtonPlacementMode::Inline);
                box->setValue(3);
                // With the value at 3, a maximum of 3 leaves no room to step up, so the limit
                // affects the very button this row looks for.
                box->setMaximum(3);
                box->setSpinButtonPlacementMode(NumberBox::SpinButtonPlacementMode::Hidden);
            } },
        { "auto-suggest box query button", suggestBox, innerWidgetNamed("AutoSuggestBoxQueryButton"),
            [](QWidget *control) {
                auto *box = static_cast<AutoSuggestBox *>(control);
                box->setQueryButtonPlacement(AutoSuggestBox::QueryButtonPlacement::Left);
                box->setQueryButtonSize(20);
                box->setQueryIconVisible(false);
            } },
        { "auto-suggest box clear button", suggestBox, innerWidgetNamed("AutoSuggestBoxClearButton"),
            [](QWidget *control) {
                auto *box = static_cast<AutoSuggestBox *>(control);
                box->setText(QStringLiteral("query"));
                box->setClearButtonSize(20);
                // Set while there is text, so the change to read-only meets a filled field.
                box->setReadOnly(true);
            } },
        { "text edit editor", textEdit,
            [](QWidget *control) -> QWidget * { return control->findChild<InnerTextEdit *>(); },
            [](QWidget *control) {
                auto *edit = static_cast<TextEdit *>(control);
                edit->setPlainText(kManyLines);
                edit->setReadOnly(true);
                edit->setTabChangesFocus(true);
            } },
        { "text edit scroll bar", textEdit,
            [](QWidget *control) -> QWidget * {
                // The scroll bar comes from the control's own accessor, not from a search by
                // object name.
                return static_cast<TextEdit *>(control)->verticalScrollBar();
            },
            [](QWidget *control) { static_cast<TextEdit *>(control)->setPlainText(kManyLines); } },
    };
}

} // namespace

class TextFieldInnerWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlGoesOnWithoutAWidgetTaken_data() { zuzezuza::test::addInnerWidgetRows(textFieldRows()); }
    // Must use the same table as the data function above, or a row name would have no matching
    // entry.
    void controlGoesOnWithoutAWidgetTaken() { zuzezuza::test::runInnerWidgetRow(textFieldRows()); }
    void textEditLetsGoOfAnEditorAnotherWindowTook();
    void suggestionListGoneLeavesTheBoxWorking();
};

// The editor a focus slot moved into another window answers to that window: typing in it is not the
// field's text change, the field's focus no longer lands in it, and the field's text is its own.
void TextFieldInnerWidgetsTest::textEditLetsGoOfAnEditorAnotherWindowTook()
{
    QWidget window;
    auto *field = new TextEdit(&window);
    field->setPlainText(QStringLiteral("field"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *editor = field->findChild<InnerTextEdit *>();
    QVERIFY(editor);
    QCOMPARE(field->focusProxy(), editor);

    // Declared after the first window and so destroyed before it, taking the editor along while
    // the field still exists.
    QWidget elsewhere;
    editor->setParent(&elsewhere);
    // No events are processed in between: the field must let go of the editor during the move
    // itself.
    QCOMPARE(field->focusProxy(), nullptr);
    // The spies start after the move, so they count only what the editor does in its new window.
    const QSignalSpy fieldText(field, &TextEdit::textChanged);
    const QSignalSpy fieldCursor(field, &TextEdit::cursorPositionChanged);
    editor->setPlainText(QStringLiteral("another window's text"));
    QCOMPARE(fieldText.count(), 0);
    QCOMPARE(fieldCursor.count(), 0);

    // Neither the text nor the focus given to the field may reach the editor it has lost.
    field->setPlainText(QStringLiteral("mine"));
    field->setFocus(Qt::TabFocusReason);
    QCOMPARE(editor->toPlainText(), QStringLiteral("another window's text"));
    QVERIFY(!editor->hasFocus());
    // The field has no editor left to hold text, so "mine" is not kept and the result is empty.
    QCOMPARE(field->toPlainText(), QString());
}

// The suggestion list inside the popup may be deleted by the application (found by its name and
// deleted, say); the box still takes suggestions, opens, previews one by Down, themes and closes.
void TextFieldInnerWidgetsTest::suggestionListGoneLeavesTheBoxWorking()
{
    QWidget window;
    auto *box = new AutoSuggestBox(&window);
    box->resize(240, 32);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Deleted before any suggestions are set, so all the steps below run without the list.
    delete box->findChild<velora::collections::ListView *>(QStringLiteral("AutoSuggestBoxSuggestionList"));

    box->setFocus(Qt::TabFocusReason);
    box->setSuggestions({ QStringLiteral("apple"), QStringLiteral("apricot") });
    box->setSuggestionItemHeight(32);
    // Both suggestions begin with "ap", so the typed text matches them and the popup has reason to
    // open.
    QTest::keyClicks(box, QStringLiteral("ap"));
    QTRY_VERIFY(box->isSuggestionListOpen());
    QTest::keyClick(box, Qt::Key_Down);
    // Down previews the first suggestion in the field, so "ap" becomes "apple" although no list
    // view is there to show a current row.
    QCOMPARE(box->text(), QStringLiteral("apple"));
    // Switches the theme while the popup is open. The theme is set for the whole application, so
    // it ends on Light and Dark does not carry over into later tests.
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
    box->resize(300, 32);
    QTest::keyClick(box, Qt::Key_Escape);
    // Closing may take a few turns of the event loop, so the test waits for it.
    QTRY_VERIFY(!box->isSuggestionListOpen());
}

ZUZEZUZA_TEST(TextFieldInnerWidgetsTest);

#include "tst_innerwidgets.moc"
