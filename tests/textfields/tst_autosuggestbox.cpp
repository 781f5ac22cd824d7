/*
 * Drives an auto-suggest box with typed, clicked and hand-built events and checks its geometry,
 * painting, signal order and lifetime. The size and painting tests read back properties or
 * rendered pixels of a box without the fixture; the interaction tests build an AutoSuggestFixture,
 * wait until its box has the focus and compare its log with an expected sequence. The log is
 * usually cleared right before the step under test, so the expected list is what that step emits.
 * Several tests rely on one rule: handing rows to a focused box opens the list if the box holds
 * text, and leaves it closed if it is empty.
 */
#include "TestRunner.h"

#include "AutoSuggestTestSupport.h"
#include "TextFieldTestSupport.h"

#include "basicinput/Button.h"
#include "core/Resources.h"

#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using velora::basicinput::Button;
using Placement = velora::textfields::AutoSuggestBox::QueryButtonPlacement;
using namespace zuzezuza::test;

namespace {

// Finds the button by object name anywhere below the box. The callers dereference the result
// directly, so the name here must stay equal to the one the box gives its button.
Button *queryButton(const AutoSuggestBox &box)
{
    return box.findChild<Button *>(QStringLiteral("AutoSuggestBoxQueryButton"));
}

Button *clearButton(const AutoSuggestBox &box)
{
    return box.findChild<Button *>(QStringLiteral("AutoSuggestBoxClearButton"));
}

} // namespace

// Qt Test calls the private slots in the order of their declaration, with initTestCase() first. A
// slot named like a test plus "_data" fills the table for that test, which then runs once for each
// row; the pair need not stand next to each other.
class AutoSuggestBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The theme registry and the current theme belong to the whole process, so the tests start
    // from the defaults in the light theme rather than from whatever ran before.
    void initTestCase()
    {
        velora::initializeResources();
        resetThemeState();
    }

    void sizesAreClampedAndHeaderAddsItsBand_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("expected");
        // Sizes have a lower bound of 1: zero and negative input end up there, while 40 passes
        // through unchanged.
        QTest::newRow("inputHeight 0") << QByteArray("inputHeight") << 0 << 1;
        QTest::newRow("inputHeight 40") << QByteArray("inputHeight") << 40 << 40;
        QTest::newRow("queryButtonSize -3") << QByteArray("queryButtonSize") << -3 << 1;
        QTest::newRow("clearButtonSize 0") << QByteArray("clearButtonSize") << 0 << 1;
        QTest::newRow("suggestionItemHeight -1") << QByteArray("suggestionItemHeight") << -1 << 1;
    }

    void sizesAreClampedAndHeaderAddsItsBand()
    {
        QFETCH(QByteArray, property);
        QFETCH(int, input);
        QFETCH(int, expected);
        AutoSuggestBox box;
        // setProperty() returns false for a name the class does not declare and stores it as a
        // dynamic property. Without this check a misspelt name would only show up as a confusing
        // value in the comparison below.
        QVERIFY(box.setProperty(property.constData(), input));
        QCOMPARE(box.property(property.constData()).toInt(), expected);
        QCOMPARE(box.height(), box.inputHeight());
        box.setHeader(QStringLiteral("Search"));
        // The header adds 24 px on top of the editor's own height, so an inputHeight of 40 gives a
        // box of 64 and a clamped height of 1 gives 25.
        QCOMPARE(box.height(), box.inputHeight() + 24);
        // Equal limits mean the height is fixed, so a layout cannot stretch the box away from
        // header plus editor.
        QCOMPARE(box.minimumHeight(), box.maximumHeight());
    }

    void clearSizeIsReportedThroughTheLineEditSignal()
    {
        AutoSuggestBox box;
        // The signal is taken from the base class on purpose: code that knows the box only as a
        // LineEdit must hear of the change too.
        QSignalSpy spy(&box, &velora::textfields::LineEdit::clearButtonSizeChanged);
        box.setClearButtonSize(20);
        // Setting the same size again must stay silent, which is why two calls count as one
        // signal.
        box.setClearButtonSize(20);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(clearButton(box)->width(), 20);
    }

    // Query button x, clear button right edge, text margins and the clear button's presence for the
    // button layouts of a 200 px box with 24 px buttons.
    void buttonsAndTextMargins_data()
    {
        QTest::addColumn<Placement>("placement");
        QTest::addColumn<bool>("queryVisible");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("queryX");
        QTest::addColumn<int>("clearRight");
        QTest::addColumn<bool>("clearVisible");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // The query button keeps 4 px to the right edge: 200 - 4 - 24 = 172. The clear button is
        // hidden without text but still has its place, ending at 170, and the text margin of 38
        // leaves no room for it.
        QTest::newRow("right, empty")
            << Placement::Right << true << QString() << "" << 172 << 170 << false << 8 << 38;
        // Once the clear button shows, the right margin grows by 26, from 38 to 64, which is its
        // 24 px and 2 px more.
        QTest::newRow("right, text") << Placement::Right << true << "abc"
                                     << "" << 172 << 170 << true << 8 << 64;
        // With the query button on the left, the clear button moves to the outer right place, and
        // its last column is 200 - 4 - 1 = 195. The left margin of 30 keeps the text off the query
        // button, which covers x 4 to 27.
        QTest::newRow("left, text") << Placement::Left << true << "abc"
                                    << "" << 4 << 195 << true << 30 << 38;
        QTest::newRow("left, empty") << Placement::Left << true << QString() << "" << 4 << 195 << false << 30
                                     << 8;
        // A hidden query button keeps its geometry at 172, but the layout no longer counts it: the
        // clear button takes the outer place and the right margin drops from 64 to 38.
        QTest::newRow("hidden, text") << Placement::Right << false << "abc"
                                      << "" << 172 << 195 << true << 8 << 38;
        QTest::newRow("hidden, empty")
            << Placement::Right << false << QString() << "" << 172 << 195 << false << 8 << 8;
        // Text alone is not enough for the clear button. In a read-only or disabled box it stays
        // hidden, and the margin is the same 38 as in an empty box.
        QTest::newRow("read-only") << Placement::Right << true << "abc"
                                   << "readOnly" << 172 << 170 << false << 8 << 38;
        QTest::newRow("disabled") << Placement::Right << true << "abc"
                                  << "disabled" << 172 << 170 << false << 8 << 38;
    }

    void buttonsAndTextMargins()
    {
        QFETCH(Placement, placement);
        QFETCH(bool, queryVisible);
        QFETCH(QString, text);
        QFETCH(QString, state);
        QFETCH(int, queryX);
        QFETCH(int, clearRight);
        QFETCH(bool, clearVisible);
        QFETCH(int, left);
        QFETCH(int, right);

        QWidget window;
        auto *box = new AutoSuggestBox(&window);
        box->setGeometry(0, 0, 200, 32);
        box->setText(text);
        box->setQueryButtonPlacement(placement);
        box->setQueryIconVisible(queryVisible);
        box->setReadOnly(state == QLatin1String("readOnly"));
        box->setEnabled(state != QLatin1String("disabled"));
        // isVisible() is true only when the ancestors are shown as well, so the visibility checks
        // below mean nothing before this call.
        window.show();

        QCOMPARE(queryButton(*box)->geometry(), QRect(queryX, 4, 24, 24));
        QCOMPARE(queryButton(*box)->isVisible(), queryVisible);
        // QRect counts its right edge as part of the rectangle, so a 24 px button that ends at 170
        // starts at 170 - 23 = 147.
        QCOMPARE(clearButton(*box)->geometry(), QRect(clearRight - 23, 4, 24, 24));
        QCOMPARE(clearButton(*box)->isVisible(), clearVisible);
        QCOMPARE(box->contentMargins().left(), left);
        QCOMPARE(box->contentMargins().right(), right);
    }

    // The frame by state under an optional header band, from the first matching state.
    void frameByState_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QByteArray>("fill");
        QTest::addColumn<QByteArray>("bottom");
        QTest::addColumn<int>("bottomWidth");
        QTest::newRow("rest") << QString() << "rest" << QByteArray("controlDefault")
                              << QByteArray("strokeDivider") << 1;
        QTest::newRow("hovered") << QString() << "hovered" << QByteArray("controlSecondary")
                                 << QByteArray("strokeSecondary") << 1;
        // Focus changes the line at the bottom, not the fill: it turns to the accent colour and
        // becomes two pixels thick instead of one.
        QTest::newRow("focused, header")
            << "Header"
            << "focused" << QByteArray("controlDefault") << QByteArray("accentDefault") << 2;
        // Read-only wins over focus. The box receives the same focus event as in the focused row,
        // yet keeps its own fill and a thin line without the accent.
        QTest::newRow("read-only, focused") << QString() << "readOnly" << QByteArray("controlAltSecondary")
                                            << QByteArray("strokeDefault") << 1;
        QTest::newRow("disabled, header")
            << "Header"
            << "disabled" << QByteArray("controlDisabled") << QByteArray("strokeDivider") << 1;
    }

    void frameByState()
    {
        QFETCH(QString, header);
        QFETCH(QString, state);
        QFETCH(QByteArray, fill);
        QFETCH(QByteArray, bottom);
        QFETCH(int, bottomWidth);

        AutoSuggestBox box;
        useTokenColours(box);
        box.setHeader(header);
        // Hiding the query button keeps the sampled column at x 60 clear of child widgets, so that
        // it shows the frame itself.
        box.setQueryIconVisible(false);
        box.resize(120, box.height());
        box.setReadOnly(state == QLatin1String("readOnly"));
        box.setEnabled(state != QLatin1String("disabled"));
        if (state == QLatin1String("hovered")) {
            // The box is never shown, so no pointer or focus can reach it from the window system.
            // Sending the events straight to it puts it into the state to be painted.
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QApplication::sendEvent(&box, &enter);
        }
        if (state == QLatin1String("focused") || state == QLatin1String("readOnly")) {
            QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
            QApplication::sendEvent(&box, &focusIn);
        }

        // The header takes a 20 px band and a 4 px gap, so with a header the frame starts at row
        // 24 and the image is 24 + 32 = 56 rows high.
        const int top = header.isEmpty() ? 0 : 24;
        const QImage image = renderWidget(box);
        QCOMPARE(image.height(), top + 32);
        QCOMPARE(image.pixelColor(60, top + 16), token(fill));
        QCOMPARE(image.pixelColor(60, top + 31), token(bottom));
        // The first row above the bottom line must already be fill, which pins the thickness. For
        // the focused box with a header, row 55 is accent and row 55 - 2 = 53 is controlDefault
        // again.
        QCOMPARE(image.pixelColor(60, top + 31 - bottomWidth), token(fill));
        if (!header.isEmpty()) {
            QCOMPARE(image.pixelColor(60, 22), QColor(Qt::white)); // the gap under the header band
            // The header text is drawn in textPrimary inside the 20 px band.
            bool ink = false;
            for (int y = 0; y < 20 && !ink; ++y) {
                for (int x = 0; x < 60 && !ink; ++x)
                    ink = image.pixelColor(x, y) == token("textPrimary");
            }
            QVERIFY(ink);
        }
    }

    // At a fractional scale the frame is rounded outward to whole device pixels: its bottom line covers
    // whole device rows (two at 1.5) in its own colour, not an antialiased smear into the fill.
    void frameLandsOnDevicePixels()
    {
        AutoSuggestBox box;
        useTokenColours(box);
        box.setQueryIconVisible(false);
        // An odd height is needed to reach a fraction: 33 * 1.5 = 49.5, which renderWidget()
        // rounds to an image of 50 rows. The line from 32 to 33 then runs from 48 to 49.5 and is
        // widened to rows 48 and 49, with the fill ending at row 47.
        box.setInputHeight(33);
        box.resize(120, box.height());
        const QImage image = renderWidget(box, 1.5);
        QCOMPARE(image.height(), 50);
        QCOMPARE(image.pixelColor(90, 49), token("strokeDivider"));
        QCOMPARE(image.pixelColor(90, 48), token("strokeDivider"));
        QCOMPARE(image.pixelColor(90, 47), token("controlDefault"));
    }

    void typingOpensTheListAndApplicationTextNeverDoes()
    {
        AutoSuggestFixture f;
        QVERIFY(f.ready());
        QTest::keyClicks(f.box, QStringLiteral("ap"));
        QVERIFY(f.box->isSuggestionListOpen());
        QCOMPARE(f.box->suggestions(), QStringList({ "apple", "apricot" }));
        // The text entry precedes "open:1" because the fixture logs the change first and then
        // hands over the rows, and it is those rows that open the list. The second letter finds it
        // open, so no further open entry follows.
        QCOMPARE(f.log, QStringList({ "text:a:UserInput", "open:1", "text:ap:UserInput" }));

        QTest::keyClick(f.box, Qt::Key_Backspace);
        QVERIFY(f.box->isSuggestionListOpen());
        // The first backspace leaves "a", which still matches three rows. This one empties the
        // text, the fixture answers with an empty list, and that closes the popup.
        QTest::keyClick(f.box, Qt::Key_Backspace);
        QVERIFY(!f.box->isSuggestionListOpen());

        f.log.clear();
        // Rows given to an empty box wait without opening. The setText() below then matches the
        // waiting row, and must still not open the list.
        f.box->setSuggestions({ "avocado" });
        QVERIFY(!f.box->isSuggestionListOpen());
        f.box->setText(QStringLiteral("avo"));
        QCOMPARE(f.log, QStringList({ "text:avo:ProgrammaticChange" }));
        QVERIFY(!f.box->isSuggestionListOpen());
    }

    // A key the editor ignores must not leave its mark for the application's next setText().
    void keyThatChangesNothingLeavesNoMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("keyText");
        QTest::newRow("backspace at the start") << "abc" << 0 << 32767 << int(Qt::Key_Backspace) << QString();
        QTest::newRow("delete at the end") << "abc" << 3 << 32767 << int(Qt::Key_Delete) << QString();
        QTest::newRow("letter at full length") << "abc" << 3 << 3 << int(Qt::Key_X) << "x";
    }

    // Typed into a box inside a flyout, the suggestions open above the flyout's card and are what shows
    // where the two overlap.
    void suggestionsOfABoxInAFlyoutShowAboveIt()
    {
        AutoSuggestFixture f(QSize(600, 500));
        auto *opener = new QPushButton(QStringLiteral("Find"), &f.window);
        opener->setGeometry(10, 10, 80, 32);
        opener->show();
        auto *flyout = new velora::dialogs_flyouts::Flyout(opener);
        flyout->setAnimationEnabled(false);
        flyout->setPlacement(velora::dialogs_flyouts::Flyout::Bottom);
        auto *layout = new QVBoxLayout(flyout);
        // The layout moves the box out of the window and into the flyout, so it cannot take the
        // focus until the flyout is shown. That is why the test waits for the window itself
        // instead of calling ready().
        layout->addWidget(f.box);
        auto *below = new QWidget;
        // The filler makes the card tall enough for the suggestion list to fall inside it; without
        // an overlap the stacking checks below would prove nothing.
        below->setFixedSize(280, 240);
        layout->addWidget(below);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        flyout->showAt(opener);
        QTRY_VERIFY(flyout->isVisible());
        f.box->setFocus();
        QTRY_VERIFY(f.box->hasFocus());

        // The key goes to the window's handle, not to the box, so Qt has to route it to the focus
        // widget as it does for a real key press.
        QTest::keyClick(f.window.windowHandle(), 'a');
        QTRY_VERIFY(f.box->isSuggestionListOpen());
        velora::dialogs_flyouts::Flyout *suggestions = f.popup();
        QVERIFY(suggestions && suggestions->isVisible());
        const QObjectList stack = f.window.children();
        // Sibling widgets are painted in the order of the children list, so a later index means
        // further on top.
        QVERIFY(stack.indexOf(suggestions) > stack.indexOf(flyout));
        const QRect list(f.list()->mapTo(&f.window, QPoint(0, 0)), f.list()->size());
        QVERIFY(flyout->geometry().contains(list.center()));
        // childAt() returns the topmost visible widget at a point, so this asks what the user
        // would really see in the middle of the list.
        QWidget *shown = f.window.childAt(list.center());
        QVERIFY(shown && suggestions->isAncestorOf(shown));
    }

    void keyThatChangesNothingLeavesNoMark()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, maxLength);
        QFETCH(int, key);
        QFETCH(QString, keyText);

        AutoSuggestFixture f;
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        // The rows have to be set while the box is still empty. With text in it they would open
        // the list, and the closed state checked below would be lost.
        f.box->setSuggestions({ "apple", "avocado" });
        f.box->setMaxLength(maxLength);
        f.box->setText(text);
        f.box->setCursorPosition(cursor);
        QVERIFY(!f.box->isSuggestionListOpen());
        f.log.clear();

        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText);
        QApplication::sendEvent(f.box, &press);
        QCOMPARE(f.box->text(), text);

        f.box->setText(QStringLiteral("xy"));
        // If the ignored key had left its mark, this change would be reported as UserInput and
        // could open the list that is waiting with two rows.
        QCOMPARE(f.log, QStringList({ "text:xy:ProgrammaticChange" }));
        QVERIFY(!f.box->isSuggestionListOpen());
    }

    void keyboardWalkPreviewsRowsAndRestoresTheTypedText()
    {
        AutoSuggestFixture f;
        QVERIFY(f.ready());
        QTest::keyClicks(f.box, QStringLiteral("A"));
        // The fixture compares without regard to case, so "A" matches apple, apricot and avocado.
        // The capital letter also tells the typed text apart from any row when it is restored
        // later.
        QCOMPARE(f.box->suggestions().size(), 3);
        QTest::keyClick(f.box, Qt::Key_Escape);
        QVERIFY(!f.box->isSuggestionListOpen());
        QSignalSpy returnPressed(f.box, &QLineEdit::returnPressed);

        f.log.clear();
        QTest::keyClick(f.box, Qt::Key_Down);
        QVERIFY(f.box->isSuggestionListOpen());
        QCOMPARE(f.currentRow(), 0);
        // One Down on a closed list both opens it and highlights the first row. The preview is
        // reported as ProgrammaticChange; as UserInput it would make the fixture filter by "apple"
        // and shrink the list to one row in the middle of the walk.
        QCOMPARE(f.log, QStringList({ "open:1", "chosen:apple", "text:apple:ProgrammaticChange" }));

        QTest::keyClick(f.box, Qt::Key_Down);
        QTest::keyClick(f.box, Qt::Key_Down);
        QCOMPARE(f.currentRow(), 2);
        f.log.clear();
        QTest::keyClick(f.box, Qt::Key_Down);
        QCOMPARE(f.currentRow(), 2);
        // Down on the last row does not wrap. The row is announced again, but the text already
        // equals it, so no text entry follows.
        QCOMPARE(f.log, QStringList({ "chosen:avocado" }));

        QTest::keyClick(f.box, Qt::Key_Up);
        QTest::keyClick(f.box, Qt::Key_Up);
        QCOMPARE(f.currentRow(), 0);
        QCOMPARE(f.box->text(), QStringLiteral("apple"));
        f.log.clear();
        // Up from the first row leaves the rows altogether: no row is current, the typed "A" comes
        // back, nothing is announced as chosen and the list stays open.
        QTest::keyClick(f.box, Qt::Key_Up);
        QCOMPARE(f.currentRow(), -1);
        QCOMPARE(f.box->text(), QStringLiteral("A"));
        QCOMPARE(f.log, QStringList({ "text:A:ProgrammaticChange" }));
        QVERIFY(f.box->isSuggestionListOpen());

        QTest::keyClick(f.box, Qt::Key_Down);
        QTest::keyClick(f.box, Qt::Key_Escape);
        QVERIFY(!f.box->isSuggestionListOpen());
        // Escape closes the list but keeps the previewed text; only walking up past the first row
        // brings back what was typed.
        QCOMPARE(f.box->text(), QStringLiteral("apple"));
        QCOMPARE(returnPressed.count(), 0);
    }

    void enterChoosesOrSubmits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no row, list open")
            << "ap" << 0 << int(Qt::Key_Return) << QStringList({ "open:0", "submit:ap:<none>" });
        // Two Downs from "ap" reach the second row, apricot, whose preview already put that text
        // into the box. Enter still reports the text with SuggestionChosen, then the choice, the
        // closing and the submission, in that order.
        QTest::newRow("highlighted row") << "ap" << 2 << int(Qt::Key_Enter)
                                         << QStringList({ "text:apricot:SuggestionChosen", "chosen:apricot",
                                                "open:0", "submit:apricot:apricot" });
        QTest::newRow("row equal to the text")
            << "apple" << 1 << int(Qt::Key_Return)
            << QStringList({ "text:apple:SuggestionChosen", "chosen:apple", "open:0", "submit:apple:apple" });
        QTest::newRow("never opened") << "x" << 0 << int(Qt::Key_Enter) << QStringList({ "submit:x:<none>" });
    }

    void enterChoosesOrSubmits()
    {
        QFETCH(QString, typed);
        QFETCH(int, downs);
        QFETCH(int, key);
        QFETCH(QStringList, expected);

        AutoSuggestFixture f;
        QVERIFY(f.ready());
        QSignalSpy returnPressed(f.box, &QLineEdit::returnPressed);
        QTest::keyClicks(f.box, typed);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(f.box, Qt::Key_Down);
        f.log.clear();
        QTest::keyClick(f.box, Qt::Key(key));
        QCOMPARE(f.log, expected);
        QVERIFY(!f.box->isSuggestionListOpen());
        // The box handles Enter itself and reports it through querySubmitted; the signal inherited
        // from QLineEdit must not fire as well.
        QCOMPARE(returnPressed.count(), 0);
    }

    // A slot that destroys the box cuts the choice short; nothing after it runs (and nothing crashes).
    void destroyingTheBoxStopsTheChoice_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("text change") << "text:apple:SuggestionChosen"
                                     << QStringList({ "text:apple:SuggestionChosen" });
        QTest::newRow("chosen") << "chosen:apple"
                                << QStringList({ "text:apple:SuggestionChosen", "chosen:apple" });
        QTest::newRow("closed") << "open:0"
                                << QStringList({ "text:apple:SuggestionChosen", "chosen:apple", "open:0" });
    }

    void destroyingTheBoxStopsTheChoice()
    {
        QFETCH(QString, at);
        QFETCH(QStringList, expected);

        AutoSuggestFixture f;
        QVERIFY(f.ready());
        QTest::keyClicks(f.box, QStringLiteral("ap"));
        QTest::keyClick(f.box, Qt::Key_Down);
        f.log.clear();
        // After the deletion f.box is a dangling pointer, so the checks go through guarded
        // pointers taken beforehand.
        QPointer<AutoSuggestBox> box(f.box);
        QPointer<QWidget> popup(f.popup());
        const auto destroyAt = [&] {
            if (!f.log.isEmpty() && f.log.last() == at)
                delete box.data();
        };
        // Slots run in the order they were connected. The fixture connected its logging first, so
        // the entry is already in the log when destroyAt compares it. The window serves as context
        // because it outlives the box.
        connect(f.box, &AutoSuggestBox::textChangedWithReason, &f.window, destroyAt);
        connect(f.box, &AutoSuggestBox::suggestionChosen, &f.window, destroyAt);
        connect(f.box, &AutoSuggestBox::suggestionListOpenChanged, &f.window, destroyAt);

        // Only the press: the release would go to a widget that no longer exists.
        QTest::keyPress(f.box, Qt::Key_Return);
        QVERIFY(!box);
        QCOMPARE(f.log, expected);
        // The popup outlives the box for a moment: it is hidden at once but only scheduled for
        // deletion. The call below carries out that pending deletion without returning to the
        // event loop.
        QVERIFY(popup && !popup->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!popup);
    }

    // The slot of a row click destroys the box while the list is still handling the release.
    void clickedRowMayDestroyTheBox()
    {
        AutoSuggestFixture f;
        QVERIFY(f.ready());
        QTest::keyClicks(f.box, QStringLiteral("a"));
        QVERIFY(f.box->isSuggestionListOpen());
        QPointer<velora::collections::ListView> list(f.list());
        QPointer<QWidget> popup(f.popup());
        QPointer<AutoSuggestBox> box(f.box);
        connect(f.box, &AutoSuggestBox::querySubmitted, &f.window, [&] { delete box.data(); });

        // visualRect() is in viewport coordinates, so the events must go to the viewport. Row 1 of
        // the matches for "a" is apricot.
        const QPoint row = list->visualRect(list->model()->index(1, 0)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QVERIFY(!box);
        QCOMPARE(f.log.last(), QStringLiteral("submit:apricot:apricot"));
        // The list is still inside its release handler when the box goes, so its popup must
        // survive until the deferred deletion is processed.
        QVERIFY(popup);
        QVERIFY(!popup->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!popup);
    }

    void clickedRowIsChosenAndFocusStaysInTheBox()
    {
        AutoSuggestFixture f;
        QVERIFY(f.ready());
        QTest::keyClicks(f.box, QStringLiteral("a"));
        auto *list = f.list();
        f.log.clear();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
            list->visualRect(list->model()->index(2, 0)).center());
        // A click gives the same four steps as Enter on a highlighted row, but without a preview
        // before it.
        QCOMPARE(f.log,
            QStringList(
                { "text:avocado:SuggestionChosen", "chosen:avocado", "open:0", "submit:avocado:avocado" }));
        QVERIFY(f.box->hasFocus());
    }

    void typingLeavesTheFocusAndItsRingInTheBox()
    {
        AutoSuggestFixture f;
        QVERIFY(f.ready());
        QTest::keyClicks(f.box, QStringLiteral("a"));
        QVERIFY(f.box->isSuggestionListOpen());
        auto *list = f.list();
        QVERIFY(list && list->isVisible());
        // Opening by typing highlights no row, so Enter at this point would submit the text as
        // typed.
        QVERIFY(!list->currentIndex().isValid());
        QVERIFY(f.box->hasFocus());
        QVERIFY(!list->hasFocus());
        QVERIFY(QAccessible::queryAccessibleInterface(f.box)->state().focused);
        QVERIFY(!QAccessible::queryAccessibleInterface(list)->state().focused);
        // A list that believed it had the focus would ring its whole viewport, having no current row;
        // without one, the viewport's edges are left to the card below.
        const QImage image = list->viewport()->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x : { 0, 1, 2, image.width() - 3, image.width() - 2, image.width() - 1 })
                QVERIFY2(qAlpha(image.pixel(x, y)) == 0, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
        // Walking the rows leaves the focus in the box as well.
        QTest::keyClick(f.box, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 0);
        QVERIFY(f.box->hasFocus());
        QVERIFY(!list->hasFocus());
    }

    void clearAndQueryButtons()
    {
        AutoSuggestFixture f;
        QVERIFY(f.ready());
        QTest::keyClicks(f.box, QStringLiteral("ap"));
        // Moving the focus away first gives the later focus check its meaning: the clear button
        // has to bring the focus back to the box.
        f.other->setFocus();
        QTRY_VERIFY(f.other->hasFocus());
        f.log.clear();
        // The press outside the card already closes the list (light dismiss); the click then clears.
        QTest::mouseClick(clearButton(*f.box), Qt::LeftButton);
        QCOMPARE(f.box->text(), QString());
        // Clearing by button counts as user input, so the fixture is asked for rows again, but the
        // empty text gives none and the list stays closed.
        QCOMPARE(f.log, QStringList({ "open:0", "text::UserInput" }));
        QVERIFY(f.box->hasFocus());
        QVERIFY(!clearButton(*f.box)->isVisible());

        QTest::keyClicks(f.box, QStringLiteral("b"));
        QVERIFY(f.box->isSuggestionListOpen());
        f.log.clear();
        QTest::mouseClick(queryButton(*f.box), Qt::LeftButton);
        // The list was open without a highlighted row, so the button submits the typed "b" with no
        // row, although banana was on offer.
        QCOMPARE(f.log, QStringList({ "open:0", "submit:b:<none>" }));
    }

    void setSuggestionsIgnoresAnEqualListAndClosesOnAnEmptyOne()
    {
        AutoSuggestFixture f;
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        // The typed letter matters: rows open the list here because the box has text.
        QTest::keyClicks(f.box, QStringLiteral("a"));
        QSignalSpy changed(f.box, &AutoSuggestBox::suggestionsChanged);
        f.box->setSuggestions({ "one", "two" });
        QVERIFY(f.box->isSuggestionListOpen());
        f.box->setSuggestions({ "one", "two" });
        QCOMPARE(changed.count(), 1);
        // Clearing counts as a second change and, leaving nothing to show, closes the list.
        f.box->clearSuggestions();
        QCOMPARE(changed.count(), 2);
        QVERIFY(!f.box->isSuggestionListOpen());
    }

    void keysThatOpenTheList_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << true;
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
        QTest::newRow("Up, closed") << int(Qt::Key_Up) << int(Qt::NoModifier) << false;
    }

    void keysThatOpenTheList()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        AutoSuggestFixture f;
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        f.box->setSuggestions({ "one", "two" });
        QVERIFY(!f.box->isSuggestionListOpen());
        QTest::keyClick(f.box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.box->isSuggestionListOpen(), opens);
        // F4 and Alt+Down open the list without highlighting a row, unlike a plain Down, which
        // goes to the first one. currentRow() is also -1 while no list exists, so the check holds
        // for the key that opens nothing.
        QCOMPARE(f.currentRow(), -1);
    }
};

ZUZEZUZA_TEST(AutoSuggestBoxTest);
#include "tst_autosuggestbox.moc"
