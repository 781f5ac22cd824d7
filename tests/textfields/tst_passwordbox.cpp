/*
 * Drives a password line edit the way a user would, with keys, mouse, focus changes and
 * accessibility queries, and compares its properties, geometry and pixels. Tests that need real
 * focus or a held reveal button build a Fixture, wait for ready(), put text in the box and then
 * call startPeek(); the others use a bare PasswordBox. Data-driven tests take their rows from the
 * slot of the same name ending in _data. State outside the box outlives a test: init() resets the
 * theme, cleanup() clears the clipboard, and the recorded accessibility texts are cleared by the
 * test that reads them.
 */
#include "TestRunner.h"

#include "TextFieldTestSupport.h"

#include "basicinput/Button.h"
#include "core/Resources.h"
#include "textfields/PasswordBox.h"
#include "textfields/PasswordBoxAccessibility_p.h"

#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

using velora::basicinput::Button;
using velora::textfields::PasswordBox;
using namespace zuzezuza::test;

namespace {

// A shown, active window holding one password box with focus, so that real focus changes happen.
struct Fixture
{
    // Both line edits are children of the window, which deletes them with the fixture. The second
    // one exists so that focus has somewhere else to go.
    Fixture()
    {
        box = new PasswordBox(&window);
        other = new QLineEdit(&window);
        box->setGeometry(0, 0, 200, 32);
        other->setGeometry(0, 80, 200, 32);
        window.resize(220, 120);
        window.show();
        window.activateWindow();
    }

    // Activation comes first because a widget gains keyboard focus only inside an active window.
    // Either wait may time out and give false, so callers wrap the call in QVERIFY before sending
    // input.
    bool ready()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        box->setFocus();
        return QTest::qWaitFor([this] { return box->hasFocus(); });
    }

    // Found by object name on each call; if that name changes, this returns null and the tests
    // that dereference it crash.
    Button *reveal() const { return box->findChild<Button *>(QStringLiteral("PasswordBoxRevealButton")); }

    // Presses without releasing, so the peek lasts until the test releases the button or something
    // else ends it. The box needs text first, since the button is hidden while the box is empty.
    void startPeek() const { QTest::mousePress(reveal(), Qt::LeftButton); }

    QWidget window;
    PasswordBox *box = nullptr;
    QLineEdit *other = nullptr;
};

// Each value is one row of peekEnds_data() and one case of the switch in peekEnds(); a new value
// needs both. The rows carry it as an int.
enum PeekEnd { Release, LeaveButton, FocusOut, ContextMenu, EmptyText, SetReadOnly, SetDisabled, ModeHidden };

} // namespace

// Qt Test runs the private slots in declaration order and calls init() and cleanup() around each
// data row as well as around each plain test.
class PasswordBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaults();
    void revealButtonAndPaddingFollowText();
    void holdingRevealShowsPassword();
    void peekEnds_data();
    void peekEnds();
    void revealModes();
    void headerGrowsHeightAndKeepsButtonCentred();
    void passwordPropertyAndSignals();

    void inputFrameColours_data();
    void inputFrameColours();

    void clipboardNeverGetsHiddenText_data();
    void clipboardNeverGetsHiddenText();
    void selectionDragNeedsVisibleMode_data();
    void selectionDragNeedsVisibleMode();

    void accessibleNameFromHeader();
    void revealButtonNamedByWhatItDoes();
    void accessibilityNeverReadsHiddenPassword_data();
    void accessibilityNeverReadsHiddenPassword();
};

void PasswordBoxTest::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so nothing runs without the library's
    // resources.
    QVERIFY(velora::initializeResources());
}

void PasswordBoxTest::init()
{
    resetThemeState();
}

void PasswordBoxTest::cleanup()
{
    // The clipboard is shared beyond this process's widgets, so text copied by one test must not
    // reach the next.
    QApplication::clipboard()->clear();
}

void PasswordBoxTest::defaults()
{
    PasswordBox box;
    QCOMPARE(box.passwordRevealMode(), PasswordBox::Peek);
    QVERIFY(box.header().isEmpty());
    QCOMPARE(box.echoMode(), QLineEdit::Password);
    // Equal minimum, maximum and actual heights mean that a layout cannot stretch the box
    // vertically.
    QCOMPARE(box.height(), 32);
    QCOMPARE(box.minimumHeight(), 32);
    QCOMPARE(box.maximumHeight(), 32);
    QVERIFY(!box.isClearButtonEnabled());
    QVERIFY(!box.isFrameVisible());
    QCOMPARE(box.sizeHint().height(), 32);
    QVERIFY(box.sizeHint().width() >= 160);
    QVERIFY(box.minimumSizeHint().width() >= 120);

    Button *reveal = box.findChild<Button *>(QStringLiteral("PasswordBoxRevealButton"));
    QVERIFY(reveal);
    QCOMPARE(reveal->veloraStyle(), Button::Subtle);
    QCOMPARE(reveal->veloraLayout(), Button::IconOnly);
    QCOMPARE(reveal->veloraSize(), Button::Small);
    QCOMPARE(reveal->focusPolicy(), Qt::NoFocus);
    QCOMPARE(reveal->iconGlyph(), Typography::Icons::View);
    // The box is never shown here, so isVisible() would be false whatever the button's state;
    // isHidden() reads the button's own flag.
    QVERIFY(reveal->isHidden());
}

void PasswordBoxTest::revealButtonAndPaddingFollowText()
{
    Fixture f;
    QVERIFY(f.ready());
    QVERIFY(!f.reveal()->isVisible());
    QCOMPARE(f.box->contentMargins().right(), 8);

    QTest::keyClick(f.box, Qt::Key_A);
    QVERIFY(f.reveal()->isVisible());
    // The right margin grows from 8 to 38 px: 24 for the button, 4 between it and the edge, and 10
    // left over between text and button.
    QCOMPARE(f.box->contentMargins().right(), 38);
    // Placed at x = 200 - 4 - 24 = 172 and y = (32 - 24) / 2 = 4, so it is centred in the input's
    // height.
    QCOMPARE(f.reveal()->geometry(), QRect(200 - 4 - 24, 4, 24, 24));
}

void PasswordBoxTest::holdingRevealShowsPassword()
{
    Fixture f;
    QVERIFY(f.ready());
    f.box->setPassword(QStringLiteral("hunter2"));

    f.startPeek();
    QCOMPARE(f.box->echoMode(), QLineEdit::Normal);
    QCOMPARE(f.reveal()->iconGlyph(), Typography::Icons::Hide);
    // The button's NoFocus policy leaves focus in the box. If the press took focus away, that
    // alone would end the peek, as the focus row of peekEnds() shows.
    QVERIFY(f.box->hasFocus());

    QTest::mouseRelease(f.reveal(), Qt::LeftButton);
    QCOMPARE(f.box->echoMode(), QLineEdit::Password);
    QCOMPARE(f.reveal()->iconGlyph(), Typography::Icons::View);
    QVERIFY(f.box->hasFocus());
}

void PasswordBoxTest::peekEnds_data()
{
    QTest::addColumn<int>("end");
    QTest::newRow("release") << int(Release);
    QTest::newRow("pointer leaves the button") << int(LeaveButton);
    QTest::newRow("focus leaves the box") << int(FocusOut);
    QTest::newRow("context menu") << int(ContextMenu);
    QTest::newRow("text cleared") << int(EmptyText);
    QTest::newRow("read-only") << int(SetReadOnly);
    QTest::newRow("disabled") << int(SetDisabled);
    QTest::newRow("mode Hidden") << int(ModeHidden);
}

// Starts a peek, ends it in the one way the row names, then expects the masked echo mode and the
// View icon, whichever way was used.
void PasswordBoxTest::peekEnds()
{
    QFETCH(int, end);
    Fixture f;
    QVERIFY(f.ready());
    f.box->setPassword(QStringLiteral("hunter2"));
    f.startPeek();
    QCOMPARE(f.box->echoMode(), QLineEdit::Normal);

    switch (end) {
    case Release:
        QTest::mouseRelease(f.reveal(), Qt::LeftButton);
        break;
    case LeaveButton: {
        // The event is sent directly, without moving a pointer, and the mouse button is still
        // down: leaving is enough to end the peek.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.reveal(), &leave);
        break;
    }
    case FocusOut:
        f.other->setFocus();
        QTRY_VERIFY(!f.box->hasFocus());
        break;
    case ContextMenu: {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), f.box->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(f.box, &event);
        // The menu is a top-level window of its own, so it is looked up among the application's
        // windows. Left open, a popup would go on taking the input meant for later tests.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(widget))
                menu->close();
        }
        break;
    }
    case EmptyText:
        f.box->clear();
        break;
    case SetReadOnly:
        f.box->setReadOnly(true);
        break;
    case SetDisabled:
        f.box->setEnabled(false);
        break;
    case ModeHidden:
        f.box->setPasswordRevealMode(PasswordBox::Hidden);
        break;
    }
    QCOMPARE(f.box->echoMode(), QLineEdit::Password);
    QCOMPARE(f.reveal()->iconGlyph(), Typography::Icons::View);

    // Peek does not come back by itself, and a refused box cannot start it.
    if (end == EmptyText || end == SetReadOnly || end == SetDisabled || end == ModeHidden) {
        QVERIFY(f.reveal()->isHidden());
        // A hidden button cannot be clicked with simulated mouse input, so its signal is emitted
        // by hand. This checks that the box itself refuses to peek and doesn't rely on the button
        // being out of reach.
        Q_EMIT f.reveal()->pressed();
        QCOMPARE(f.box->echoMode(), QLineEdit::Password);
    }
}

void PasswordBoxTest::revealModes()
{
    PasswordBox box;
    box.setPassword(QStringLiteral("x"));
    QSignalSpy spy(&box, &PasswordBox::passwordRevealModeChanged);
    Button *reveal = box.findChild<Button *>(QStringLiteral("PasswordBoxRevealButton"));
    // Peek mode with text in the box offers the button. Without the password set above, it would
    // be hidden in each mode and the later checks would prove nothing.
    QVERIFY(!reveal->isHidden());

    box.setPasswordRevealMode(PasswordBox::Visible);
    QCOMPARE(box.echoMode(), QLineEdit::Normal);
    QVERIFY(reveal->isHidden());
    QCOMPARE(box.contentMargins().right(), 8);

    box.setPasswordRevealMode(PasswordBox::Hidden);
    QCOMPARE(box.echoMode(), QLineEdit::Password);
    QVERIFY(reveal->isHidden());
    // Setting the current mode again must stay silent: Peek to Visible and Visible to Hidden make
    // two signals, and this call adds none.
    box.setPasswordRevealMode(PasswordBox::Hidden);
    QCOMPARE(spy.count(), 2);

    box.setPasswordRevealMode(PasswordBox::Peek);
    QCOMPARE(box.echoMode(), QLineEdit::Password);
    QVERIFY(!reveal->isHidden());
    QCOMPARE(box.contentMargins().right(), 38);
}

void PasswordBoxTest::headerGrowsHeightAndKeepsButtonCentred()
{
    PasswordBox box;
    box.resize(200, 32);
    box.setPassword(QStringLiteral("x"));
    box.show();
    QSignalSpy spy(&box, &PasswordBox::headerChanged);

    box.setHeader(QStringLiteral("Password"));
    QCOMPARE(spy.count(), 1);
    // The header adds 28 px above the 32 px input, 60 in all. The same 28 appears as the top text
    // margin, which keeps the text in the lower part.
    QCOMPARE(box.height(), 60);
    QCOMPARE(box.sizeHint().height(), 60);
    QCOMPARE(box.textMargins(), QMargins(0, 28, 0, 0));
    Button *reveal = box.findChild<Button *>(QStringLiteral("PasswordBoxRevealButton"));
    // The button is centred in the input and not in the whole widget: y = 28 + 4 = 32, which
    // leaves 4 px below it in a height of 60.
    QCOMPARE(reveal->geometry(), QRect(200 - 4 - 24, 28 + 4, 24, 24));

    box.setHeader(QStringLiteral("Password"));
    QCOMPARE(spy.count(), 1);
    box.setHeader(QString());
    QCOMPARE(box.height(), 32);
    QCOMPARE(reveal->geometry(), QRect(200 - 4 - 24, 4, 24, 24));
}

void PasswordBoxTest::passwordPropertyAndSignals()
{
    PasswordBox box;
    QSignalSpy spy(&box, &PasswordBox::passwordChanged);
    // setProperty() returns true only for a declared property; for an unknown name it would add a
    // dynamic one and return false.
    QVERIFY(box.setProperty("password", QStringLiteral("abc")));
    QCOMPARE(box.password(), QStringLiteral("abc"));
    QCOMPARE(box.text(), QStringLiteral("abc"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("abc"));
    // The call by name succeeds only while setPassword() is a slot or marked invokable, so this
    // fixes that part of its interface.
    QVERIFY(QMetaObject::invokeMethod(&box, "setPassword", Q_ARG(QString, QStringLiteral("d"))));
    QCOMPARE(box.password(), QStringLiteral("d"));
}

void PasswordBoxTest::inputFrameColours_data()
{
    // The fill and bottom columns hold token names, which token() resolves inside the test, so no
    // colour values are written here.
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<QByteArray>("bottom");

    QTest::newRow("rest") << QString() << false << QByteArray("controlDefault")
                          << QByteArray("strokeDivider");
    QTest::newRow("pressed") << QString() << true << QByteArray("controlTertiary")
                             << QByteArray("strokeSecondary");
    QTest::newRow("rest under a header")
        << QStringLiteral("Header") << false << QByteArray("controlDefault") << QByteArray("strokeDivider");
}

void PasswordBoxTest::inputFrameColours()
{
    QFETCH(QString, header);
    QFETCH(bool, pressed);
    QFETCH(QByteArray, fill);
    QFETCH(QByteArray, bottom);

    PasswordBox box;
    useTokenColours(box);
    box.setHeader(header);
    // Only the width is set; the height is taken from the box because the header has already
    // changed it.
    box.resize(120, box.height());
    const int top = header.isEmpty() ? 0 : 28;
    // The press stays held during rendering, since the pressed colours apply only while the button
    // is down. It lands halfway down the 32 px input, below any header.
    if (pressed)
        QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(10, top + 16));

    const QImage image = renderWidget(box);
    QCOMPARE(QColor(image.pixel(60, top + 16)), token(fill));
    // The input's last row is top + 31, or 59 under a header. The row above it must still have the
    // fill colour, so the bottom line is exactly one pixel thick.
    QCOMPARE(QColor(image.pixel(60, top + 31)), token(bottom));
    QCOMPARE(QColor(image.pixel(60, top + 30)), token(fill));
    if (!header.isEmpty()) {
        QCOMPARE(QColor(image.pixel(60, 24)), QColor(Qt::white)); // gap between header and input
        // Looks for one non-white pixel in the area above the gap, which shows that the header
        // text is drawn without depending on the font's exact glyphs.
        bool headerInk = false;
        for (int x = 0; x < 60 && !headerInk; ++x) {
            for (int y = 0; y < 20 && !headerInk; ++y)
                headerInk = QColor(image.pixel(x, y)) != QColor(Qt::white);
        }
        QVERIFY(headerInk);
    }
    if (pressed)
        QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(10, top + 16));
}

void PasswordBoxTest::clipboardNeverGetsHiddenText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("peek");
    QTest::addColumn<bool>("copies");

    QTest::newRow("hidden") << int(PasswordBox::Hidden) << false << false;
    QTest::newRow("peek, masked") << int(PasswordBox::Peek) << false << false;
    // The password is readable on screen in this row and still may not be copied: permission
    // follows the reveal mode, not the echo mode.
    QTest::newRow("peek, peeking") << int(PasswordBox::Peek) << true << false;
    QTest::newRow("visible") << int(PasswordBox::Visible) << false << true;
}

void PasswordBoxTest::clipboardNeverGetsHiddenText()
{
    QFETCH(int, mode);
    QFETCH(bool, peek);
    QFETCH(bool, copies);

    Fixture f;
    QVERIFY(f.ready());
    f.box->setPasswordRevealMode(PasswordBox::PasswordRevealMode(mode));
    f.box->setPassword(QStringLiteral("hunter2"));
    if (peek) {
        f.startPeek();
        QCOMPARE(f.box->echoMode(), QLineEdit::Normal);
    }

    for (const auto key : { QKeySequence::Copy, QKeySequence::Cut }) {
        // A known text makes a refusal visible. With an empty clipboard, a refused copy would look
        // the same as one that put an empty string there.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        f.box->selectAll();
        // A platform can bind several shortcuts to one command, and each of them has to respect
        // the mode.
        for (const QKeySequence &binding : QKeySequence::keyBindings(key)) {
            const QKeyCombination combination = binding[0];
            QTest::keyClick(f.box, combination.key(), combination.keyboardModifiers());
            // Restores the selection for the next shortcut. After a successful cut the box is
            // empty, so a further shortcut finds nothing to take and the clipboard keeps the first
            // result.
            f.box->selectAll();
        }
        QCOMPARE(
            QApplication::clipboard()->text(), copies ? QStringLiteral("hunter2") : QStringLiteral("before"));
        if (key == QKeySequence::Cut && copies)
            f.box->setPassword(QStringLiteral("hunter2"));
    }
    // The refused commands leave the password alone.
    if (!copies)
        QCOMPARE(f.box->password(), QStringLiteral("hunter2"));
}

void PasswordBoxTest::selectionDragNeedsVisibleMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("dragArmed");
    QTest::newRow("peeking") << int(PasswordBox::Peek) << false;
    QTest::newRow("visible") << int(PasswordBox::Visible) << true;
}

void PasswordBoxTest::selectionDragNeedsVisibleMode()
{
    QFETCH(int, mode);
    QFETCH(bool, dragArmed);

    Fixture f;
    QVERIFY(f.ready());
    f.box->setPasswordRevealMode(PasswordBox::PasswordRevealMode(mode));
    f.box->setPassword(QStringLiteral("hunter2 hunter2"));
    f.box->setDragEnabled(true);
    if (mode == PasswordBox::Peek)
        f.startPeek();
    // Both rows show plain text at this point, so any difference below comes from the reveal mode.
    QCOMPARE(f.box->echoMode(), QLineEdit::Normal);

    // A press inside the selection keeps it only while a drag of it is armed.
    f.box->selectAll();
    QTest::mousePress(f.box, Qt::LeftButton, {}, QPoint(20, 16));
    // QLineEdit keeps the selection on such a press while it waits for a drag to begin; otherwise
    // the press moves the cursor and clears the selection.
    QCOMPARE(f.box->hasSelectedText(), dragArmed);
    // The caller's own setting still reads true after a refused drag, so the box must not switch
    // it off for good.
    QVERIFY(f.box->dragEnabled());
    QTest::mouseRelease(f.box, Qt::LeftButton, {}, QPoint(20, 16));
}

void PasswordBoxTest::accessibleNameFromHeader()
{
    PasswordBox box;
    // One interface is kept throughout, so each name must be worked out when asked for. An
    // explicit accessible name wins over the header, and the placeholder serves as the
    // description.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->text(QAccessible::Name).isEmpty());
    box.setHeader(QStringLiteral("Password"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Password"));
    box.setAccessibleName(QStringLiteral("Account password"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Account password"));
    box.setPlaceholderText(QStringLiteral("At least 12 characters"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("At least 12 characters"));
}

void PasswordBoxTest::revealButtonNamedByWhatItDoes()
{
    Fixture f;
    QVERIFY(f.ready());
    f.box->setPassword(QStringLiteral("hunter2"));
    // The name is read from the same interface before, during and after the peek, and must change
    // with it.
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(f.reveal());
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Show password"));
    f.startPeek();
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Hide password"));
    QTest::mouseRelease(f.reveal(), Qt::LeftButton);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Show password"));
}

namespace {

// The texts a text event carries, after the password box's masking, as they would leave the process.
QStringList deliveredTexts(QAccessibleEvent *event)
{
    // A null result means the event passes unchanged. Otherwise the returned event is read, and
    // its owner must live until the texts have been taken from it.
    std::unique_ptr<QAccessibleEvent> masked = velora::textfields::detail::maskedPasswordBoxEvent(event);
    QAccessibleEvent *delivered = masked ? masked.get() : event;
    switch (delivered->type()) {
    case QAccessible::TextInserted:
        return { static_cast<QAccessibleTextInsertEvent *>(delivered)->textInserted() };
    case QAccessible::TextRemoved:
        return { static_cast<QAccessibleTextRemoveEvent *>(delivered)->textRemoved() };
    case QAccessible::TextUpdated: {
        auto *update = static_cast<QAccessibleTextUpdateEvent *>(delivered);
        return { update->textRemoved(), update->textInserted() };
    }
    case QAccessible::ValueChanged:
        return { static_cast<QAccessibleValueChangeEvent *>(delivered)->value().toString() };
    // Other events yield an empty list, so recording them adds nothing.
    default:
        return {};
    }
}

QStringList &recordedTexts()
{
    // An update handler is a plain function pointer with no room for user data, so the record is
    // static. It survives from one data row to the next.
    static QStringList texts;
    return texts;
}

void recordTexts(QAccessibleEvent *event)
{
    // While installed, this handler takes the place of the one before it, so the masking has to be
    // applied here, through deliveredTexts().
    recordedTexts() << deliveredTexts(event);
}

} // namespace

void PasswordBoxTest::accessibilityNeverReadsHiddenPassword_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("peek");
    QTest::addColumn<bool>("shown");
    QTest::newRow("peek mode, not peeking") << int(PasswordBox::Peek) << false << false;
    QTest::newRow("hidden mode") << int(PasswordBox::Hidden) << false << false;
    // Unlike the clipboard, accessibility follows what is on screen: during a peek the plain text
    // may be read.
    QTest::newRow("peeking") << int(PasswordBox::Peek) << true << true;
    QTest::newRow("visible mode") << int(PasswordBox::Visible) << false << true;
}

void PasswordBoxTest::accessibilityNeverReadsHiddenPassword()
{
    QFETCH(int, mode);
    QFETCH(bool, peek);
    QFETCH(bool, shown);

    Fixture f;
    QVERIFY(f.ready());
    f.box->setPasswordRevealMode(PasswordBox::PasswordRevealMode(mode));
    // Peeking needs a non-empty box. The letter appears in neither later text, so a leak of this
    // first password can be recognised too.
    f.box->setPassword(QStringLiteral("x"));
    if (peek)
        f.startPeek();
    QCOMPARE(f.box->echoMode() == QLineEdit::Normal, shown);

    recordedTexts().clear();
    // The handler is process-wide. No check that could return early stands between installing it
    // and restoring the previous one.
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(recordTexts);
    QTest::keyClicks(f.box, QStringLiteral("Zq7"));
    QTest::keyClick(f.box, Qt::Key_Backspace);
    // Typing, deleting and replacing the whole text cover insertions, removals and updates.
    f.box->setPassword(QStringLiteral("Wv9"));
    QAccessible::installUpdateHandler(previous);

    const QString password = f.box->password();
    QCOMPARE(password, QStringLiteral("Wv9"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.box);
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    // The length is not hidden: the character count is the real one in both the masked and the
    // shown rows.
    QCOMPARE(text->characterCount(), 3);
    QCOMPARE(iface->state().passwordEdit, !shown);
    const QString exposed = text->text(0, text->characterCount());
    QStringList readable = recordedTexts();
    readable << exposed << iface->text(QAccessible::Value);
    int start = 0;
    int end = 0;
    // Reading by line is a separate way to reach the text, so it is checked along with the range
    // and value queries.
    readable << text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    // Without this, a run that recorded no events would pass the search for leaked characters with
    // the events untested.
    QVERIFY(!recordedTexts().isEmpty());
    if (shown) {
        QCOMPARE(exposed, password);
        // Each typed key may arrive in an event of its own, so the pieces are joined before
        // looking for the whole sequence.
        QVERIFY(recordedTexts().join(QString()).contains(QStringLiteral("Zq7")));
        return;
    }
    for (const QString &seen : std::as_const(readable)) {
        // Characters are checked one at a time so that a partial leak fails as well. The set
        // covers the first password, the typed keys and the final password.
        for (const QChar c : QStringLiteral("Zq7xWv9")) {
            QVERIFY2(!seen.contains(c), qPrintable(QStringLiteral("'%1' in '%2'").arg(c).arg(seen)));
        }
    }
    QCOMPARE(exposed.size(), 3);
}

// The moc output is included after this because a Q_OBJECT class defined in a .cpp file needs its
// meta-object code in the same file.
ZUZEZUZA_TEST(PasswordBoxTest);
#include "tst_passwordbox.moc"
