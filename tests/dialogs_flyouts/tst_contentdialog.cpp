/*
 * Checks a modal content dialog from outside: its geometry, button bar, signals, painting,
 * accessibility and keyboard focus. Tests reach the inner widgets through small helpers that
 * search the dialog's direct children, then compare geometry, signal logs or grabbed pixels with
 * worked-out numbers. Geometry tests either lay out a hidden dialog by hand or open it over an 800
 * by 600 window, while the focus tests need that window to be active. The motion mode is global
 * state shared by the tests: those that depend on it set it before opening, and the cleanup after
 * each run puts it back.
 */
#include "TestRunner.h"

#include "PopupTestSupport.h"

#include "basicinput/Button.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "dialogs_flyouts/ContentDialog.h"
#include "textfields/Label.h"

#include "AccessibilityEventRecorder.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

using velora::VeloraElement;
using velora::basicinput::Button;
using velora::dialogs_flyouts::ContentDialog;
using velora::dialogs_flyouts::Dialog;
using velora::textfields::Label;
using zuzezuza::test::shownWindow;

namespace {

// The three buttons in bar order: primary, secondary, close.
QList<Button *> barButtons(ContentDialog &dialog)
{
    QWidget *bar = nullptr;
    for (QObject *child : dialog.children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // The bar is recognised only by its horizontal box layout, and the last match wins. A
        // content widget with a QHBoxLayout of its own would match too, so the contents used here
        // have a vertical layout or none.
        if (widget && widget->layout() && qobject_cast<QHBoxLayout *>(widget->layout()))
            bar = widget;
    }
    // The list follows the order in which the buttons became children of the bar, and the tests
    // index it as 0 primary, 1 secondary, 2 close. A dialog without a recognisable bar gives an
    // empty list.
    return bar ? bar->findChildren<Button *>(Qt::FindDirectChildrenOnly) : QList<Button *>();
}

// Found through its first button, so it is null when the bar has no button. Callers that
// dereference it at once rely on the three buttons existing even while they are hidden.
QWidget *buttonBar(ContentDialog &dialog)
{
    const QList<Button *> buttons = barButtons(dialog);
    return buttons.isEmpty() ? nullptr : buttons.first()->parentWidget();
}

// Takes the first direct child of the library's own Label type. Restricting the search to direct
// children keeps labels nested inside the content or the buttons from being returned instead.
Label *titleLabel(ContentDialog &dialog)
{
    return dialog.findChild<Label *>(QString(), Qt::FindDirectChildrenOnly);
}

// Lays out a hidden dialog. The first pass of an anchor layout refreshes its element items, which
// can ask for another pass before the geometry settles.
void layOut(ContentDialog &dialog)
{
    for (int pass = 0; pass < 2; ++pass) {
        // activate() does nothing on a layout that already counts as activated, so each pass has
        // to invalidate first.
        dialog.layout()->invalidate();
        dialog.layout()->activate();
    }
}

// A content of a caption, a field and a multi-line editor, or of the caption alone.
QWidget *formContent(bool withFields)
{
    // Created without a parent: the caller hands it straight to setContent(), which makes it a
    // child of the dialog, and it is then deleted along with the dialog.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel(QStringLiteral("Name")));
    if (withFields) {
        auto *field = new QLineEdit;
        // The object names are the link to the data rows, whose strings "field" and "editor" are
        // passed to findChild().
        field->setObjectName(QStringLiteral("field"));
        layout->addWidget(field);
        auto *editor = new QPlainTextEdit;
        editor->setObjectName(QStringLiteral("editor"));
        layout->addWidget(editor);
    }
    return content;
}

// A shown, active window for focus to land in.
std::unique_ptr<QWidget> activeWindow()
{
    auto window = shownWindow(QSize(800, 600));
    window->activateWindow();
    // A window that never becomes active only leaves a warning here; the focus comparisons in the
    // calling test are what fail afterwards, and the warning then explains why.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("window not active");
    return window;
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name plus
// "_data", so both have to be renamed together. A test with data runs once per row.
class ContentDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void newDialogShowsNothingButReservesTheBar();
    void contentFollowsTheTitle();
    void buttonsShowWithTextAndDefaultIsAccent_data();
    void buttonsShowWithTextAndDefaultIsAccent();
    void buttonBarCentresItsButtons_data();
    void buttonBarCentresItsButtons();
    void replacedContentGoesBackToCaller();
    void ownAncestorIsRefusedAsContent_data();
    void ownAncestorIsRefusedAsContent();
    void heightForWidthContentGrowsDialog();
    void titleAloneEndsAboveTheBar_data();
    void titleAloneEndsAboveTheBar();
    void growingContentGetsItsRoom_data();
    void growingContentGetsItsRoom();
    void buttonsFinishWithTheirCode_data();
    void buttonsFinishWithTheirCode();
    void slotDeletingDialogSkipsDone();
    void paintsBarOnCanvasBelowDivider();
    void accessibleNameAndModalState();
    void openingFocusesTheFirstControl_data();
    void openingFocusesTheFirstControl();
    void returnClicksTheDefaultButton_data();
    void returnClicksTheDefaultButton();
};

// Runs once before the first test, so the library's resources are set up before any of its widgets
// is built.
void ContentDialogTest::initTestCase()
{
    velora::initializeResources();
}

// Runs after each test and each data row. A failing QCOMPARE or QVERIFY returns from the test at
// once, so global state is restored here and not at the end of the tests that change it.
void ContentDialogTest::cleanup()
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
    VeloraElement::setTheme(VeloraElement::Theme::Light);
    // Deferred deletes are sent explicitly because processEvents() alone does not deliver them;
    // otherwise widgets released with deleteLater() could live on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void ContentDialogTest::newDialogShowsNothingButReservesTheBar()
{
    auto window = shownWindow(QSize(800, 600));
    ContentDialog dialog(window.get());
    QVERIFY(dialog.isSmokeEnabled());
    QVERIFY(!dialog.isDragEnabled());
    QCOMPARE(dialog.minimumWidth(), 352);
    QCOMPARE(dialog.defaultButton(), int(ContentDialog::None));
    QCOMPARE(barButtons(dialog).size(), 3);
    // The dialog has not been shown, so isVisible() would be false for its children in any case.
    // isHidden() reads the widget's own state, which is what the dialog sets.
    QVERIFY(buttonBar(dialog)->isHidden());
    for (Button *button : barButtons(dialog))
        QVERIFY(button->isHidden());
    QVERIFY(titleLabel(dialog)->isHidden());

    auto *content = new QWidget;
    dialog.setContent(content);
    QCOMPARE(dialog.content(), content);
    QCOMPARE(content->parentWidget(), &dialog);
    // The content is inset by 40 px, the card's edge at 16 plus 24 of padding, so its width is 400
    // - 2 * 40 = 320. Its height comes to 300 - 16 - 68 - 24 - 40 = 152.
    dialog.resize(400, 300);
    layOut(dialog);
    // Card from 16 to 283; the hidden 68 px bar still ends the content 24 px above it.
    QCOMPARE(content->geometry(), QRect(40, 40, 320, 300 - 16 - 68 - 24 - 40));
}

void ContentDialogTest::contentFollowsTheTitle()
{
    auto window = shownWindow(QSize(800, 600));
    ContentDialog dialog(window.get());
    auto *content = new QWidget;
    dialog.setContent(content);
    dialog.resize(400, 300);
    QSignalSpy titles(&dialog, &ContentDialog::titleChanged);

    dialog.setTitle(QStringLiteral("Save changes?"));
    // Setting the same title again must not signal, so the spy stays at 1 here and reaches 2 only
    // when the title is cleared below.
    dialog.setTitle(QStringLiteral("Save changes?"));
    QCOMPARE(titles.count(), 1);
    QCOMPARE(dialog.title(), QStringLiteral("Save changes?"));
    layOut(dialog);
    Label *title = titleLabel(dialog);
    QVERIFY(!title->isHidden());
    QCOMPARE(title->geometry().topLeft(), QPoint(40, 40));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the edge. The
    // remaining 12 px are the gap between title and content.
    QCOMPARE(content->geometry().top(), title->geometry().bottom() + 1 + 12);

    dialog.setTitle(QString());
    layOut(dialog);
    QVERIFY(title->isHidden());
    // A hidden title gives up its gap as well as its height, so the content returns to exactly 40
    // and not to 52.
    QCOMPARE(content->geometry().top(), 40);
    QCOMPARE(titles.count(), 2);
}

void ContentDialogTest::buttonsShowWithTextAndDefaultIsAccent_data()
{
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("shown");
    QTest::addColumn<int>("accent"); // index of the accent button, -1 for none

    QTest::newRow("primary default") << 1 << QStringList({ "Save", "Don't save", "Cancel" })
                                     << QList<bool>({ true, true, true }) << 0;
    // The accent style belongs to the default button even while it has no text and is hidden, so
    // index 1 is expected to be both not shown and accent.
    QTest::newRow("secondary default without text")
        << 2 << QStringList({ "Save", "", "Cancel" }) << QList<bool>({ true, false, true }) << 1;
    QTest::newRow("close default")
        << 3 << QStringList({ "", "", "Close" }) << QList<bool>({ false, false, true }) << 2;
    QTest::newRow("no default")
        << 0 << QStringList({ "Save", "", "" }) << QList<bool>({ true, false, false }) << -1;
    // A value that matches no button is stored and reported unchanged; it just leaves all three
    // buttons in the standard style.
    QTest::newRow("out of range default")
        << 7 << QStringList({ "Save", "Don't save", "Cancel" }) << QList<bool>({ true, true, true }) << -1;
}

void ContentDialogTest::buttonsShowWithTextAndDefaultIsAccent()
{
    QFETCH(int, defaultButton);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, shown);
    QFETCH(int, accent);

    ContentDialog dialog;
    QSignalSpy defaults(&dialog, &ContentDialog::defaultButtonChanged);
    // The default is set before any text, so the styles checked below must hold whichever of the
    // two arrives first.
    dialog.setDefaultButton(defaultButton);
    // The default starts as None, which is 0, so the "no default" row sets the value already held
    // and no signal is expected.
    QCOMPARE(defaults.count(), defaultButton == 0 ? 0 : 1);
    QCOMPARE(dialog.defaultButton(), defaultButton);
    dialog.setPrimaryButtonText(texts.at(0));
    dialog.setSecondaryButtonText(texts.at(1));
    dialog.setCloseButtonText(texts.at(2));
    QCOMPARE(dialog.primaryButtonText(), texts.at(0));
    QCOMPARE(dialog.secondaryButtonText(), texts.at(1));
    QCOMPARE(dialog.closeButtonText(), texts.at(2));

    const QList<Button *> buttons = barButtons(dialog);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(!buttons.at(i)->isHidden(), shown.at(i));
        QCOMPARE(buttons.at(i)->veloraStyle(), i == accent ? Button::Accent : Button::Standard);
    }
    // One button with a text is enough to show the bar, and each data row supplies at least one.
    QVERIFY(!buttonBar(dialog)->isHidden());

    // A text given later shows its button, in the accent style when it is the default one.
    dialog.setSecondaryButtonText(QStringLiteral("Later"));
    QVERIFY(!buttons.at(1)->isHidden());
    QCOMPARE(buttons.at(1)->veloraStyle(), defaultButton == 2 ? Button::Accent : Button::Standard);

    // Without any text the bar goes.
    dialog.setPrimaryButtonText(QString());
    dialog.setSecondaryButtonText(QString());
    dialog.setCloseButtonText(QString());
    QVERIFY(buttonBar(dialog)->isHidden());
}

// The expected margins follow (height - 32) / 2, rounded down: 68 gives 18, 40 gives 4, 34 gives
// 1, and 33 gives 0 because the odd pixel cannot be split evenly.
void ContentDialogTest::buttonBarCentresItsButtons_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("barHeight");
    QTest::addColumn<int>("margin");
    QTest::newRow("default") << 68 << 68 << 18;
    QTest::newRow("40") << 40 << 40 << 4;
    QTest::newRow("33 leaves no margin") << 33 << 33 << 0;
    QTest::newRow("34") << 34 << 34 << 1;
    // Zero and negative heights are not clamped to a smallest bar; the setter leaves the current
    // 68 px in place.
    QTest::newRow("0 is ignored") << 0 << 68 << 18;
    QTest::newRow("negative is ignored") << -5 << 68 << 18;
}

// The bar's own margins centre the buttons; its row's layout keeps only the 24 px ends, on the 4 px grid
// that an inspector of the application's window checks layouts against.
void ContentDialogTest::buttonBarCentresItsButtons()
{
    QFETCH(int, height);
    QFETCH(int, barHeight);
    QFETCH(int, margin);
    ContentDialog dialog;
    auto *content = new QWidget;
    dialog.setContent(content);
    dialog.resize(400, 300);
    dialog.setButtonBarHeight(height);
    QWidget *bar = buttonBar(dialog);
    // Equal minimum and maximum heights pin the bar, so the layout can neither stretch nor squeeze
    // it when the dialog is resized.
    QCOMPARE(bar->minimumHeight(), barHeight);
    QCOMPARE(bar->maximumHeight(), barHeight);
    QCOMPARE(bar->contentsMargins(), QMargins(0, margin, 0, margin));
    QCOMPARE(bar->layout()->contentsMargins(), QMargins(24, 0, 24, 0));
    layOut(dialog);
    // No button has a text here, so the bar is hidden, yet its height still counts: the content
    // ends at 300 - 16 - 68 - 24 = 192 for the default bar and at 220 for one of 40 px.
    QCOMPARE(content->geometry().bottom() + 1, 300 - 16 - barHeight - 24);
}

void ContentDialogTest::replacedContentGoesBackToCaller()
{
    ContentDialog dialog;
    // Held in a QPointer so that a dialog that deleted the replaced widget would show up as a null
    // pointer below, not as a dangling one.
    QPointer<QWidget> first = new QLabel(QStringLiteral("first"));
    dialog.setContent(first);
    auto *second = new QLabel(QStringLiteral("second"));
    dialog.setContent(second);
    QVERIFY(first);
    QVERIFY(!first->parent());
    QCOMPARE(dialog.content(), second);
    // The old widget has to leave the layout too, not just the parent; an item left behind would
    // go on placing a widget that the dialog no longer owns.
    QCOMPARE(dialog.layout()->indexOf(first), -1);

    dialog.setContent(nullptr);
    QVERIFY(!dialog.content());
    QVERIFY(!second->parent());
    QCOMPARE(dialog.layout()->indexOf(second), -1);
    // Both widgets came back without a parent, so nothing else deletes them.
    delete first;
    delete second;

    // A content widget deleted elsewhere is no content.
    auto *gone = new QWidget;
    dialog.setContent(gone);
    delete gone;
    QVERIFY(!dialog.content());
}

void ContentDialogTest::ownAncestorIsRefusedAsContent_data()
{
    QTest::addColumn<bool>("itself"); // else the window the dialog lives in
    QTest::newRow("itself") << true;
    QTest::newRow("its window") << false;
}

void ContentDialogTest::ownAncestorIsRefusedAsContent()
{
    QFETCH(bool, itself);
    QWidget window;
    // Owned by the window on the stack, which deletes the dialog and, through it, the content that
    // was kept.
    auto *dialog = new ContentDialog(&window);
    auto *content = new QLabel(QStringLiteral("kept"));
    dialog->setContent(content);
    // Accepting either widget would place it below itself in the parent chain, a loop that the
    // widget tree cannot hold.
    QWidget *refused = itself ? static_cast<QWidget *>(dialog) : dialog->parentWidget();
    QVERIFY(refused);
    // Remembered to show that a refusal leaves the widget where it was, and is not a reparenting
    // that was half undone.
    QWidget *const refusedParent = refused->parentWidget();
    // Has to be set up before the call. It swallows the expected warning, and it also makes the
    // test fail if that exact text is never logged.
    QTest::ignoreMessage(QtWarningMsg,
        "ContentDialog: refused a content widget that is the dialog itself or one of its ancestors");
    dialog->setContent(refused);
    QCOMPARE(dialog->content(), content);
    QCOMPARE(content->parentWidget(), dialog);
    QCOMPARE(refused->parentWidget(), refusedParent);
}

void ContentDialogTest::heightForWidthContentGrowsDialog()
{
    auto window = shownWindow(QSize(800, 600));
    ContentDialog dialog(window.get());
    // Without the animation the geometry can be checked straight after open(), with no waiting.
    dialog.setAnimationEnabled(false);
    auto *body = new QLabel(QStringLiteral("A long message that has to wrap onto several lines when the "
                                           "dialog is narrow, so that its height depends on its width. ")
            .repeated(4));
    body->setWordWrap(true);
    dialog.setContent(body);
    dialog.setPrimaryButtonText(QStringLiteral("OK"));
    // Deliberately too low for the wrapped text: open() has to raise the height above 200 while
    // the width stays at 400, since the text's height is worked out from that width.
    dialog.resize(400, 200);
    dialog.open();
    QVERIFY(dialog.height() > 200);
    QVERIFY(body->height() >= body->heightForWidth(body->width()));
    QCOMPARE(dialog.width(), 400);
    // The layout's record of the item and the widget's real geometry must agree. If the widget had
    // been moved without the layout knowing, the next layout pass would shift it again.
    QCOMPARE(dialog.layout()->itemAt(dialog.layout()->indexOf(body))->geometry(), body->geometry());
}

void ContentDialogTest::titleAloneEndsAboveTheBar_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<bool>("buttons");
    QTest::newRow("one line") << QStringLiteral("Delete the file?") << false << true;
    QTest::newRow("wrapped") << QStringLiteral(
        "Möchten Sie die Änderungen am Quartalsbericht speichern, bevor "
        "Sie die Anwendung schließen?")
                             << false << true;
    QTest::newRow("while fading in") << QStringLiteral("Delete the file?") << true << true;
    QTest::newRow("without buttons") << QStringLiteral("Delete the file?") << false << false;
}

// A dialog that asks its question in the title alone opened so short that the title lay under the
// button bar.
void ContentDialogTest::titleAloneEndsAboveTheBar()
{
    QFETCH(QString, title);
    QFETCH(bool, animated);
    QFETCH(bool, buttons);
    // The mode is set before the dialog is opened, so that the opening runs fully animated or
    // without motion as the row asks.
    velora::MotionPolicy::instance().setMode(
        animated ? velora::MotionPolicy::Full : velora::MotionPolicy::Disabled);
    auto window = shownWindow(QSize(800, 600));
    ContentDialog dialog(window.get());
    dialog.setTitle(title);
    if (buttons) {
        dialog.setPrimaryButtonText(QStringLiteral("Delete"));
        dialog.setCloseButtonText(QStringLiteral("Cancel"));
    }
    // The spy has to exist before open(), because without motion the signal is already emitted
    // during that call.
    QSignalSpy opened(&dialog, &Dialog::opened);
    dialog.open();
    QTRY_COMPARE(opened.count(), 1);

    Label *label = titleLabel(dialog);
    QWidget *bar = buttonBar(dialog);
    QVERIFY(label && label->isVisible());
    QVERIFY(bar);
    QCOMPARE(bar->isVisible(), buttons);
    // Measured from the height the text needs at its actual width, not from the label's rectangle,
    // so a label squeezed by the layout cannot make the title seem shorter than it is. The next
    // check then demands that the label has that height.
    const int titleBottom = label->geometry().top() + label->heightForWidth(label->width());
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    // As far above the bar's place as a content would end: 24 px.
    QVERIFY2(titleBottom + 24 <= bar->geometry().top(),
        qPrintable(QStringLiteral("title ends at %1, bar starts at %2")
                       .arg(titleBottom)
                       .arg(bar->geometry().top())));
    // The bar ends where the card ends, with only the shadow margin below it. This holds for the
    // row without buttons as well, where the hidden bar still keeps its place.
    QCOMPARE(bar->geometry().bottom() + 1, dialog.height() - dialog.shadowSize());
}

void ContentDialogTest::growingContentGetsItsRoom_data()
{
    QTest::addColumn<bool>("animated");
    // Extra height allowed over the opened height, in pixels, or -1 for no limit. The 5 px of the
    // last row are meant to be used up in full before growth stops.
    QTest::addColumn<int>("room");
    QTest::newRow("shown at once") << false << -1;
    QTest::newRow("while fading in") << true << -1;
    QTest::newRow("up to the maximum height") << false << 5;
}

// A content that showed an error line after a check kept the height it opened with: its field
// overlapped the check box below until the application called adjustSize().
void ContentDialogTest::growingContentGetsItsRoom()
{
    QFETCH(bool, animated);
    QFETCH(int, room);
    velora::MotionPolicy::instance().setMode(
        animated ? velora::MotionPolicy::Full : velora::MotionPolicy::Disabled);
    auto window = shownWindow(QSize(800, 600));
    ContentDialog dialog(window.get());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *field = new QLineEdit;
    auto *error = new QLabel(QStringLiteral("Enter an amount between 1 and 100."));
    auto *toggle = new QCheckBox(QStringLiteral("Remember this amount"));
    column->addWidget(field);
    column->addWidget(error);
    column->addWidget(toggle);
    // Hidden before the content is handed over, so the height the dialog opens with does not
    // include this line.
    error->hide();
    dialog.setContent(content);
    dialog.setTitle(QStringLiteral("Set the amount"));
    dialog.setPrimaryButtonText(QStringLiteral("Save"));
    QSignalSpy opened(&dialog, &Dialog::opened);
    dialog.open();
    // Without motion open() must have finished by now. In the animated row the signal may still be
    // pending, which lets the error line appear in the middle of the fade.
    QVERIFY(animated || opened.count() == 1);
    const int openedHeight = dialog.height();
    if (room >= 0)
        dialog.setMaximumHeight(openedHeight + room);

    error->show();
    QTRY_COMPARE(opened.count(), 1);
    if (room >= 0) {
        QTRY_COMPARE(dialog.height(), openedHeight + room);
    } else {
        // Retried because a layout change is handled through posted events, so the new height may
        // need a few turns of the event loop.
        QTRY_VERIFY(content->height() >= content->minimumSizeHint().height());
        // Both edges are inclusive rows, so a strict comparison means that the widgets do not
        // share even one row of pixels.
        QVERIFY(toggle->geometry().top() > error->geometry().bottom());
        QVERIFY(error->geometry().top() > field->geometry().bottom());
    }
    // Grown, the dimmed dialog is centred in its window again.
    QCOMPARE(dialog.y(), (600 - dialog.height()) / 2);
    QCOMPARE(dialog.layout()->itemAt(dialog.layout()->indexOf(content))->geometry(), content->geometry());
}

// The result is what exec() returns: 1 and 0 are QDialog's Accepted and Rejected, each with its
// own signal, while 2 is neither. An empty outcome therefore means that only finished() is
// expected.
void ContentDialogTest::buttonsFinishWithTheirCode_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("primary accepts") << 0 << 1 << "accepted";
    QTest::newRow("secondary only finishes") << 1 << 2 << "";
    QTest::newRow("close rejects") << 2 << 0 << "rejected";
}

void ContentDialogTest::buttonsFinishWithTheirCode()
{
    QFETCH(int, button);
    QFETCH(int, result);
    QFETCH(QString, outcome);
    auto window = shownWindow(QSize(800, 600));
    ContentDialog dialog(window.get());
    dialog.setPrimaryButtonText(QStringLiteral("Save"));
    dialog.setSecondaryButtonText(QStringLiteral("Don't save"));
    dialog.setCloseButtonText(QStringLiteral("Cancel"));
    // All the slots append to one list, so the comparison covers the order of the signals and not
    // just their number. The secondary button must give secondaryClicked, closing, finished:2,
    // closed.
    QStringList log;
    connect(&dialog, &ContentDialog::primaryButtonClicked, this, [&] { log << "primaryClicked"; });
    connect(&dialog, &ContentDialog::secondaryButtonClicked, this, [&] { log << "secondaryClicked"; });
    connect(&dialog, &ContentDialog::closeButtonClicked, this, [&] { log << "closeClicked"; });
    connect(&dialog, &Dialog::closing, this, [&] { log << "closing"; });
    connect(&dialog, &QDialog::accepted, this, [&] { log << "accepted"; });
    connect(&dialog, &QDialog::rejected, this, [&] { log << "rejected"; });
    connect(&dialog, &QDialog::finished, this,
        [&](int code) { log << QStringLiteral("finished:%1").arg(code); });
    connect(&dialog, &Dialog::closed, this, [&] { log << "closed"; });

    Button *target = barButtons(dialog).at(button);
    // exec() blocks in its own event loop, so the click has to come from inside it. Connecting it
    // to opened() also makes sure the button is on screen when it is clicked.
    connect(&dialog, &Dialog::opened, this, [target] { QTest::mouseClick(target, Qt::LeftButton); });
    QCOMPARE(dialog.exec(), result);

    const QString clicked = QStringList({ "primaryClicked", "secondaryClicked", "closeClicked" }).at(button);
    QStringList expected({ clicked, "closing" });
    // accepted or rejected comes after closing and before finished, so it is inserted at this
    // point and left out for the secondary button.
    if (!outcome.isEmpty())
        expected << outcome;
    expected << QStringLiteral("finished:%1").arg(result) << "closed";
    QCOMPARE(log, expected);
}

void ContentDialogTest::slotDeletingDialogSkipsDone()
{
    auto window = shownWindow(QSize(800, 600));
    // On the heap because the slot deletes it, and in a QPointer so that the deletion can be
    // observed afterwards.
    QPointer<ContentDialog> dialog = new ContentDialog(window.get());
    dialog->setAnimationEnabled(false);
    dialog->setPrimaryButtonText(QStringLiteral("Delete me"));
    // The deletion happens while the dialog is still emitting the signal, so the code that resumes
    // after the emission must not touch the dialog or call done() on it.
    connect(dialog.data(), &ContentDialog::primaryButtonClicked, this, [&] { delete dialog.data(); });
    dialog->open();
    QTest::mouseClick(barButtons(*dialog).at(0), Qt::LeftButton);
    QVERIFY(!dialog);
}

void ContentDialogTest::paintsBarOnCanvasBelowDivider()
{
    auto window = shownWindow(QSize(800, 600));
    ContentDialog dialog(window.get());
    dialog.setAnimationEnabled(false);
    dialog.setTitle(QStringLiteral("Title"));
    dialog.setCloseButtonText(QStringLiteral("Close"));
    dialog.resize(400, 300);
    dialog.open();
    const VeloraElement::Colors colors = dialog.themeColors();
    // Bar position and grabbed image are both in the dialog's coordinates. The samples use x = 30,
    // which lies between the card's edge at 16 and the 40 where title and buttons begin, so no
    // text or button is hit.
    const int barTop = buttonBar(dialog)->geometry().top();
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(QColor(image.pixel(30, barTop - 10)), colors.bgLayer);
    QCOMPARE(QColor(image.pixel(30, barTop + 10)), colors.bgCanvas);
    // The divider is translucent over the canvas.
    const QColor divider = colors.strokeDivider;
    // Blends one colour channel of the divider over the canvas. With an alpha of 0.1, for example,
    // a channel of 0 over one of 240 gives 0 * 0.1 + 240 * 0.9 = 216.
    const auto over = [&](int under, int top) {
        return qRound(top * divider.alphaF() + under * (1.0 - divider.alphaF()));
    };
    const QColor line(over(colors.bgCanvas.red(), divider.red()),
        over(colors.bgCanvas.green(), divider.green()), over(colors.bgCanvas.blue(), divider.blue()));
    const QColor painted(image.pixel(30, barTop));
    // One step of difference per channel is allowed, since the painter may round the blend
    // differently from qRound().
    QVERIFY2(qAbs(painted.red() - line.red()) <= 1 && qAbs(painted.blue() - line.blue()) <= 1,
        qPrintable(painted.name()));
    // The row just below must differ, which shows that the line is a single pixel high and not a
    // band of that colour.
    QVERIFY(painted != QColor(image.pixel(30, barTop + 1)));

    // Without buttons the whole card is the layer colour.
    dialog.setCloseButtonText(QString());
    const QImage plain = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(QColor(plain.pixel(30, barTop + 10)), colors.bgLayer);
}

void ContentDialogTest::accessibleNameAndModalState()
{
    auto window = shownWindow(QSize(800, 600));
    ContentDialog dialog(window.get());
    dialog.setAnimationEnabled(false);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&dialog);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Dialog);
    QVERIFY(iface->text(QAccessible::Name).isEmpty());

    zuzezuza::test::AccessibilityEventRecorder events;
    dialog.setTitle(QStringLiteral("Delete the report?"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Delete the report?"));
    dialog.setAccessibleName(QStringLiteral("Confirm deletion"));
    // Once an explicit accessible name is set, it wins over the title, so a later title change
    // must not show through.
    dialog.setTitle(QStringLiteral("Delete it?"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Confirm deletion"));
    dialog.setAccessibleName(QString());

    // Modal only while it is open and blocks its window.
    QVERIFY(!iface->state().modal);
    // Drops the events of the name changes above, so the first state change found after open()
    // comes from the opening itself.
    events.clear();
    dialog.open();
    QVERIFY(iface->state().modal);
    QVERIFY(events.firstStateChange(&dialog).changed.modal);
    // Switching modality while the dialog is open must reach the accessible state at once in both
    // directions, not only at the next opening.
    dialog.setModal(false);
    QVERIFY(!iface->state().modal);
    dialog.setModal(true);
    QVERIFY(iface->state().modal);
    events.clear();
    dialog.done(0);
    QTRY_VERIFY(!dialog.isVisible());
    QVERIFY(!iface->state().modal);
    QVERIFY(events.firstStateChange(&dialog).changed.modal);

    // On a closed dialog this setting does not alter the modal state, which is already false, so
    // no state change may be announced. InvalidEvent is the type expected when none was recorded.
    events.clear();
    dialog.setModal(false);
    QCOMPARE(events.firstStateChange(&dialog).type, QAccessible::InvalidEvent);
}

void ContentDialogTest::openingFocusesTheFirstControl_data()
{
    QTest::addColumn<bool>("withContent");
    QTest::addColumn<bool>("withFields");
    QTest::addColumn<QString>("primaryText");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("focused");
    // The column is declared as int and Qt Test insists on the exact type when a row is filled, so
    // the enum values are converted first.
    const int none = ContentDialog::None;
    const int close = ContentDialog::Close;
    QTest::newRow("first field of the content") << true << true << "Save" << none << "field";
    QTest::newRow("field before the default button") << true << true << "Save" << close << "field";
    QTest::newRow("content without a tab stop") << true << false << "Save" << none << "primary";
    QTest::newRow("no content") << false << false << "Save" << none << "primary";
    QTest::newRow("no primary button") << false << false << "" << none << "close";
    QTest::newRow("default button first") << false << false << "Discard" << close << "close";
    QTest::newRow("default button after a content without a tab stop")
        << true << false << "Discard" << close << "close";
    QTest::newRow("default primary") << false << false << "Discard" << int(ContentDialog::Primary)
                                     << "primary";
    // The secondary button gets no text in this test and stays hidden, so focus falls through to
    // the first button that is shown.
    QTest::newRow("default on a hidden button")
        << false << false << "Discard" << int(ContentDialog::Secondary) << "primary";
}

// As in a QDialog, a keyboard user starts in the content, else on the default button, else on the
// first button, not on the frame; Return then runs the button that has the focus.
void ContentDialogTest::openingFocusesTheFirstControl()
{
    QFETCH(bool, withContent);
    QFETCH(bool, withFields);
    QFETCH(QString, primaryText);
    QFETCH(int, defaultButton);
    QFETCH(QString, focused);
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    auto window = activeWindow();
    // Takes the focus before the dialog opens, so the expected widget can only have it if opening
    // moved it there.
    auto *outside = new QLineEdit(window.get());
    outside->show();
    outside->setFocus();
    ContentDialog dialog(window.get());
    if (withContent)
        dialog.setContent(formContent(withFields));
    dialog.setPrimaryButtonText(primaryText);
    dialog.setCloseButtonText(QStringLiteral("Keep editing"));
    dialog.setDefaultButton(defaultButton);
    QStringList log;
    connect(&dialog, &ContentDialog::primaryButtonClicked, this, [&] { log << "primary"; });
    connect(&dialog, &ContentDialog::closeButtonClicked, this, [&] { log << "close"; });
    dialog.open();
    QVERIFY(dialog.isOpen());

    // Only primary and close can be expected among the buttons, hence index 0 or 2. For "field"
    // this choice is replaced by the lookup below.
    QWidget *expected = barButtons(dialog).at(focused == QLatin1String("primary") ? 0 : 2);
    if (focused == QLatin1String("field"))
        expected = dialog.findChild<QWidget *>(QStringLiteral("field"));
    QVERIFY(expected);
    QTRY_COMPARE(QApplication::focusWidget(), expected);

    if (focused != QLatin1String("field")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The data strings double as log entries: focus on "close", for example, must log exactly
        // one "close" and no click on the default button as well.
        QCOMPARE(log, QStringList { focused });
        QTRY_VERIFY(!dialog.isOpen());
        // The second opening must choose the same control again, and not stay with where the focus
        // went while the dialog was closed.
        dialog.open();
        QTRY_COMPARE(QApplication::focusWidget(), expected);
    }

    // Focus moved on inside stays when the open dialog is opened again.
    QWidget *last = barButtons(dialog).at(2);
    // In the "field" rows this moves focus off the widget that opening would choose, so a repeated
    // open() that reset the focus would be noticed.
    last->setFocus(Qt::TabFocusReason);
    dialog.open();
    QCOMPARE(QApplication::focusWidget(), last);
}

void ContentDialogTest::returnClicksTheDefaultButton_data()
{
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("clicked");
    const int primary = ContentDialog::Primary;
    const int enter = Qt::Key_Enter;
    const int ret = Qt::Key_Return;
    QTest::newRow("field passes Return on") << primary << "field" << ret << "primary";
    QTest::newRow("keypad Enter") << primary << "field" << enter << "primary";
    QTest::newRow("close as default") << int(ContentDialog::Close) << "field" << ret << "close";
    // An empty "clicked" means that Return has no effect on the dialog: nothing is logged and it
    // stays open.
    QTest::newRow("default on a hidden button") << int(ContentDialog::Secondary) << "field" << ret << "";
    QTest::newRow("no default button") << int(ContentDialog::None) << "field" << ret << "";
    QTest::newRow("multi-line editor keeps Return") << primary << "editor" << ret << "";
    // The focused button takes precedence over the default one: with primary as default and focus
    // on close, only "close" may be logged.
    QTest::newRow("focused button clicks itself") << primary << "close" << ret << "close";
}

void ContentDialogTest::returnClicksTheDefaultButton()
{
    QFETCH(int, defaultButton);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, clicked);
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    auto window = activeWindow();
    ContentDialog dialog(window.get());
    dialog.setContent(formContent(true));
    dialog.setPrimaryButtonText(QStringLiteral("Save"));
    dialog.setCloseButtonText(QStringLiteral("Cancel"));
    dialog.setDefaultButton(defaultButton);
    QStringList log;
    connect(&dialog, &ContentDialog::primaryButtonClicked, this, [&] { log << "primary"; });
    connect(&dialog, &ContentDialog::secondaryButtonClicked, this, [&] { log << "secondary"; });
    connect(&dialog, &ContentDialog::closeButtonClicked, this, [&] { log << "close"; });
    dialog.open();

    // "close" names a bar button, not an object in the content, so it is picked by index; the
    // other values are object names given by formContent().
    QWidget *target = focus == QLatin1String("close") ? barButtons(dialog).at(2)
                                                      : dialog.findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // A real keypad Enter arrives with the keypad modifier, so the simulated key carries it too.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, Qt::Key(key), modifiers);

    QCOMPARE(log, clicked.isEmpty() ? QStringList() : QStringList { clicked });
    // Any clicked button closes the dialog, so it must still be open exactly when no click was
    // expected.
    QTRY_COMPARE(dialog.isOpen(), clicked.isEmpty());
    // An empty editor has one block and Return adds a second. This shows that the key did its work
    // in the editor and was not just swallowed on the way.
    if (focus == QLatin1String("editor"))
        QCOMPARE(static_cast<QPlainTextEdit *>(target)->blockCount(), 2);
}

// The test class is declared in a .cpp file, so its moc output has to be included at the end,
// after the full class definition.
ZUZEZUZA_TEST(ContentDialogTest);
#include "tst_contentdialog.moc"
