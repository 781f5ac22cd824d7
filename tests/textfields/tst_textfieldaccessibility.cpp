/*
 * Reads text fields the way a screen reader does, through Qt's accessibility interfaces, and
 * compares the answers with what the control shows. A maker function builds a control from a text
 * and hands back the widget together with the object to query, so one data-driven test can put the
 * same boundary questions to several kinds of field. The other tests look at password masking, at
 * a line edit's name, value and state, and at edits that arrive through accessibility.
 */
#include "TestRunner.h"

#include "textfields/AutoSuggestBox.h"
#include "textfields/LineEdit.h"
#include "textfields/NumberBox.h"
#include "textfields/PasswordBox.h"
#include "textfields/TextEdit.h"

#include <QtGui/QAccessible>
#include <QtGui/QValidator>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextEdit>

#include <functional>
#include <memory>

using namespace velora::textfields;

namespace {

// A control and its object whose text interface a screen reader reads.
struct TextControl
{
    // Owns the control; reader points at this widget or at a child inside it, so it stays valid
    // only as long as widget lives.
    std::unique_ptr<QWidget> widget;
    QObject *reader = nullptr;
};

using Maker = std::function<TextControl(const QString &)>;

TextControl makePasswordBox(const QString &text)
{
    auto box = std::make_unique<PasswordBox>();
    box->setPassword(text);
    // The raw pointer is taken before the move: the initialiser list runs left to right, so
    // box.get() written after std::move(box) would already give null.
    QObject *reader = box.get();
    return { std::move(box), reader };
}

TextControl makeNumberBox(const QString &text)
{
    auto box = std::make_unique<NumberBox>();
    // The qualified call goes straight to the base class, which takes a text such as "a b" without
    // asking a validator.
    box->QLineEdit::setText(text);
    QObject *reader = box.get();
    return { std::move(box), reader };
}

TextControl makeAutoSuggestBox(const QString &text)
{
    auto box = std::make_unique<AutoSuggestBox>();
    box->setText(text);
    QObject *reader = box.get();
    return { std::move(box), reader };
}

// An application's own field: Qt offers it to the factories under its own class name first.
class DerivedLineEdit : public LineEdit
{
    Q_OBJECT
};

template<typename Edit> TextControl makeLineEdit(const QString &text)
{
    auto edit = std::make_unique<Edit>();
    edit->setText(text);
    QObject *reader = edit.get();
    return { std::move(edit), reader };
}

TextControl makeTextEdit(const QString &text)
{
    auto edit = std::make_unique<TextEdit>();
    edit->setPlainText(text);
    // The text interface is asked of the inner QTextEdit, not of the TextEdit around it; the child
    // belongs to the edit and lives as long as it does.
    QObject *reader = edit->findChild<QTextEdit *>();
    return { std::move(edit), reader };
}

} // namespace

Q_DECLARE_METATYPE(Maker)

class TextFieldAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boundaryQueriesEnd_data();
    void boundaryQueriesEnd();
    void maskedPasswordReadsAsOneWord();
    void lineEditReadsWhatItShows_data();
    void lineEditReadsWhatItShows();
    void lineEditRefusesEditsItWouldNotTake();
};

// Crosses 6 controls with 5 texts into 30 rows, each named like "number box, dots". Among the
// texts are ones that give a boundary search little to stop at: no word, nothing at all, or line
// breaks in a row and at the end.
void TextFieldAccessibilityTest::boundaryQueriesEnd_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QString>("text");

    const QList<std::pair<const char *, Maker>> controls { { "password box", makePasswordBox },
        { "number box", makeNumberBox }, { "auto-suggest box", makeAutoSuggestBox },
        { "text edit", makeTextEdit }, { "line edit", makeLineEdit<LineEdit> },
        { "derived line edit", makeLineEdit<DerivedLineEdit> } };
    // The password box shows every text as its mask, a text without any word.
    const QList<std::pair<const char *, QString>> texts { { "bullets", QString(4, QChar(0x25cf)) },
        { "dots", QStringLiteral("....") }, { "empty", QString() }, { "two words", QStringLiteral("a b") },
        { "lines", QStringLiteral("One. Two!\n\n- three -\n") } };
    for (const auto &[control, make] : controls) {
        for (const auto &[name, text] : texts)
            QTest::addRow("%s, %s", control, name) << make << text;
    }
}

// Puts 3 queries with 6 boundary types at 5 offsets, 90 calls per row. Each call has to return,
// and must then either report no piece or name a range whose text is exactly what it returned.
void TextFieldAccessibilityTest::boundaryQueriesEnd()
{
    QFETCH(Maker, make);
    QFETCH(QString, text);

    const TextControl control = make(text);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control.reader);
    QVERIFY(iface);
    QAccessibleTextInterface *reader = iface->textInterface();
    QVERIFY(reader);
    const int length = reader->characterCount();
    const QString all = reader->text(0, length);
    using Query
        = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int *, int *) const;
    for (const Query query : { &QAccessibleTextInterface::textBeforeOffset,
             &QAccessibleTextInterface::textAtOffset, &QAccessibleTextInterface::textAfterOffset }) {
        for (const QAccessible::TextBoundaryType boundary :
            { QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary }) {
            // Both ends, the middle and one step beyond each end; for an empty text these collapse
            // to -1, 0 and 1.
            for (const int offset : { -1, 0, length / 2, length, length + 1 }) {
                // -7 is no answer a query may give, so one that leaves start or end unwritten
                // fails the range check below.
                int start = -7;
                int end = -7;
                const QString piece = (reader->*query)(offset, boundary, &start, &end);
                const QString where = QStringLiteral("boundary %1, offset %2: %3..%4")
                                          .arg(int(boundary))
                                          .arg(offset)
                                          .arg(start)
                                          .arg(end);
                // -1..-1 is the answer for no such piece, and then the returned text must be empty
                // as well.
                if (start == -1 && end == -1) {
                    QVERIFY2(piece.isEmpty(), qPrintable(where));
                    continue;
                }
                QVERIFY2(0 <= start && start <= end && end <= length, qPrintable(where));
                QCOMPARE(piece, all.mid(start, end - start));
            }
        }
    }
}

void TextFieldAccessibilityTest::maskedPasswordReadsAsOneWord()
{
    PasswordBox box;
    box.setPassword(QStringLiteral("Zq7x"));
    QAccessibleTextInterface *reader = QAccessible::queryAccessibleInterface(&box)->textInterface();
    const QString mask = reader->text(0, reader->characterCount());
    QCOMPARE(mask.size(), 4);
    QVERIFY(!mask.contains(QLatin1Char('Z')));
    int start = -1;
    int end = -1;
    // The mask reads as one piece; the password's own words never show through its boundaries.
    QCOMPARE(reader->textAtOffset(1, QAccessible::WordBoundary, &start, &end), mask);
    QCOMPARE(std::pair(start, end), std::pair(0, 4));
    // -2 asks at the cursor, which setting the password left at the end.
    QCOMPARE(reader->textAtOffset(-2, QAccessible::CharBoundary, &start, &end), QString());
    // Offset 4 lies behind the last of the 4 characters, so there is no character to return and
    // the range is the empty 4..4.
    QCOMPARE(std::pair(start, end), std::pair(4, 4));
}

void TextFieldAccessibilityTest::lineEditReadsWhatItShows_data()
{
    QTest::addColumn<int>("echoModeNumber");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<bool>("password");
    const QString masked(4, QChar(QApplication::style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter)));
    QTest::newRow("normal") << int(QLineEdit::Normal) << QStringLiteral("Zq7x") << false;
    QTest::newRow("password") << int(QLineEdit::Password) << masked << true;
    QTest::newRow("password echo on edit") << int(QLineEdit::PasswordEchoOnEdit) << masked << true;
    // With no echo nothing is heard, not even the length, yet the field still has to call itself a
    // password field.
    QTest::newRow("no echo") << int(QLineEdit::NoEcho) << QString() << true;
}

// Runs one filled, labelled field through the echo modes. What is heard follows the mode, while
// role, name, description and editability must stay the same.
void TextFieldAccessibilityTest::lineEditReadsWhatItShows()
{
    QFETCH(int, echoModeNumber);
    QFETCH(QString, heard);
    QFETCH(bool, password);

    QWidget window;
    auto *caption = new QLabel(QStringLiteral("File name:"), &window);
    auto *edit = new LineEdit(&window);
    caption->setBuddy(edit);
    edit->setPlaceholderText(QStringLiteral("A file name"));
    edit->setText(QStringLiteral("Zq7x"));
    edit->setEchoMode(QLineEdit::EchoMode(echoModeNumber));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("File name:"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("A file name"));
    QCOMPARE(iface->state().passwordEdit, password);
    QVERIFY(iface->state().editable);
    QAccessibleTextInterface *reader = iface->textInterface();
    QCOMPARE(reader->characterCount(), int(heard.size()));
    QCOMPARE(reader->text(0, reader->characterCount()), heard);
    if (!heard.isEmpty())
        QCOMPARE(iface->text(QAccessible::Value), heard);
    int start = -1;
    int end = -1;
    QCOMPARE(reader->textAtOffset(0, QAccessible::WordBoundary, &start, &end), heard);
}

void TextFieldAccessibilityTest::lineEditRefusesEditsItWouldNotTake()
{
    LineEdit edit;
    edit.setText(QStringLiteral("12"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&edit);
    QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
    QVERIFY(editable);
    // The end offset is exclusive: replacing 1..2 of "12" takes out only the "2" and gives "134".
    editable->replaceText(1, 2, QStringLiteral("34"));
    QCOMPARE(edit.text(), QStringLiteral("134"));
    // Offsets beyond the text are kept within it.
    editable->insertText(99, QStringLiteral("5"));
    QCOMPARE(edit.text(), QStringLiteral("1345"));

    // Setting the validator leaves "1345" in place although it exceeds 999; only later edits are
    // measured against it. "abc" is refused and the old text stays, "7" is taken.
    edit.setValidator(new QIntValidator(0, 999, &edit));
    iface->setText(QAccessible::Value, QStringLiteral("abc"));
    QCOMPARE(edit.text(), QStringLiteral("1345"));
    iface->setText(QAccessible::Value, QStringLiteral("7"));
    QCOMPARE(edit.text(), QStringLiteral("7"));

    edit.setReadOnly(true);
    QVERIFY(iface->state().readOnly);
    QVERIFY(!iface->state().editable);
    // The interface was obtained while the field was still editable, so the refusal has to come at
    // the moment of the edit itself.
    editable->deleteText(0, 1);
    iface->setText(QAccessible::Value, QStringLiteral("8"));
    QCOMPARE(edit.text(), QStringLiteral("7"));
}

ZUZEZUZA_TEST(TextFieldAccessibilityTest);
#include "tst_textfieldaccessibility.moc"
